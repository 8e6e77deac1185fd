#pragma once
// The fiscal authority's first gate for an NF-e (model 55) or NFC-e (65), as the manager and the
// authority apply it to a TX2 document: the document's XML is written from its keys (each key the
// layout's element name and field id, "CNF_B03" is cNF in ide), in the order and nesting of the
// official schema, with a placeholder signature; the XML is validated against the schema
// (nfe_v4.00.xsd in "<folder>/nfe", by default the project's own copy), then the authority's rules
// apply, one table of rows each with its published code and text, in the environment the
// authority serves and by its clock. Duplicates and voided numbers are the caller's (the fake
// manager remembers what it authorised).
#include "fakes/Esquemas.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace fakes {

class AutoridadeNFe {
public:
    // The folder that holds "nfe/nfe_v4.00.xsd"; one without it: no schema validation (the rules still apply).
    explicit AutoridadeNFe(QString pastaEsquemas = fakes::pastaEsquemas());
    QString pastaEsquemas() const { return pasta_; }
    void pastaEsquemas(const QString& pasta) { pasta_ = pasta; }
    // The environment the authority serves (tpAmb: 1 production, 2 homologation; 2 unless set).
    void ambiente(int tpAmb) { ambiente_ = tpAmb; }
    int ambiente() const { return ambiente_; }
    // The authority's clock: set to `agora` from now on, running on, or standing at it when
    // `parado`; invalid: the real clock.
    void relogio(const QDateTime& agora, bool parado = false);
    QDateTime agora() const;
    // The published codes of the rules, in the order they apply.
    static QStringList codigosDasRegras();

    struct Parecer {
        QString cstat = QStringLiteral("100");
        QString motivo = QStringLiteral("Autorizado o uso da NF-e");
        QString xml;                   // the NFe element as written (empty when it could not be written)
        QString chave, modelo, serie, numero, emitente, uf, tpEmis, dhEmi, tpAmb;
        QDateTime recebimento;  // when the manager received it (set by the manager)
        // An NF-e of emission type 4: the detail of its EPEC event by path ("dest/vNF"), as the
        // note gives it.
        QList<QPair<QString, QString>> epec;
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
    int ambiente_ = 2;
    qint64 deslocamento_ = 0;  // milliseconds from the real clock
    QDateTime parado_;         // the time the clock stands at, when it stands
};

}  // namespace fakes
