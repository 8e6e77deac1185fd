#pragma once
// The fiscal authority's first gate for an NF-e (model 55) or NFC-e (65), as the manager and the
// authority apply it to a TX2 document: the document's XML is written from its keys (each key the
// layout's element name and field id, "CNF_B03" is cNF in ide), in the order and nesting of the
// official schema, with a placeholder signature; the XML is validated against the schema
// (nfe_v4.00.xsd in "<folder>/nfe") when a folder is given, then the authority's first rules
// apply, each with its public code and text. Duplicates and voided numbers are the caller's
// (the fake manager remembers what it authorised).
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace fakes {

class AutoridadeNFe {
public:
    // The folder that holds "nfe/nfe_v4.00.xsd"; empty: no schema validation (the rules still apply).
    explicit AutoridadeNFe(QString pastaEsquemas = {});
    QString pastaEsquemas() const { return pasta_; }
    // The folder named by the environment variable PALUN_FAKE_ESQUEMAS, empty when unset.
    static QString pastaDoAmbiente();

    struct Parecer {
        QString cstat = QStringLiteral("100");
        QString motivo = QStringLiteral("Autorizado o uso da NF-e");
        QString xml;                   // the NFe element as written (empty when it could not be written)
        QString chave, modelo, serie, numero, emitente, uf, tpEmis, dhEmi, tpAmb;
        bool autorizado() const { return cstat == QLatin1String("100"); }
    };
    // One document: the lines from "INCLUIR" to "SALVAR" (either may be left out).
    Parecer examina(const QString& documento) const;
    // The XML of a document, without validating it ("erro" gets a field the layout has no place for).
    QString escreve(const QString& documento, QString* erro = nullptr) const;
    // The schema's first message about an XML text, empty when it is valid; `raiz` the schema file
    // under "<folder>/nfe" ("nfe_v4.00.xsd", "procNFe_v4.00.xsd").
    QString valida(const QString& xml, const QString& raiz = QStringLiteral("nfe_v4.00.xsd")) const;
    // nfeProc: the document with its authorisation protocol.
    static QString comProtocolo(const Parecer& p, const QString& protocolo, const QString& dhRecbto);

    static bool cnpjValido(const QString& cnpj);
    static bool cpfValido(const QString& cpf);
    static int digitoChave(const QString& chave43);

private:
    QString pasta_;
};

}  // namespace fakes
