#pragma once
// The authority's first gate for the freight documents the fake manager receives as TX2: a CT-e
// (from "incluirCTe" to the next one), an MDF-e (from "incluirenviMDFe" to "salvarenviMDFe") and
// an NFS-e RPS (the lines between "INCLUIRRPS" and the e-mail lines, with its FATURA and SERVICO
// groups). The authority takes only the CT-e of layout 4.00: an older one is refused by its
// version. A CT-e 4.00 is written as XML from its keys (each key the field's element name and
// its field number, "cCT_6"; one table per layout gives the number's place) and validated against
// cte_v4.00.xsd, its road modal against cteModalRodoviario_v4.00.xsd (the MDF-e 3.00 likewise
// against mdfe_v3.00.xsd and its modal); then each rule answers with the authority's public code
// and text: the access key's check digit and its parts against the document, the parties' CNPJ
// and CPF, the fields every layout requires; the RPS its always-written fields, its number and
// series, and its services against its instalments. The digit rules are the NF-e gate's own.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace fakes {

class AutoridadeCTe {
public:
    // The folder that holds "cte/cte_v4.00.xsd" and "mdfe/mdfe_v3.00.xsd" with their modal
    // schemas; empty: no schema validation (the rules still apply).
    explicit AutoridadeCTe(QString pastaEsquemas = {});

    struct Parecer {
        QString cstat = QStringLiteral("100");
        QString motivo;
        QString chave, versao;
        QString xml;  // the document as written for the schema (empty without schemas)
        bool autorizado() const { return cstat == QLatin1String("100"); }
    };
    Parecer examinaCTe(const QString& texto) const;
    Parecer examinaMDFe(const QString& texto) const;
    // One RPS: its lines (the block and the groups after it), the generic pattern or Birigui's.
    static Parecer examinaRPS(const QStringList& linhas);

    // An event of a document ("cte", "mdfe", "nfe" or "nfce"): its type ("110111" the cancellation,
    // "110112" the closing, "110114" a driver's inclusion, "110140" the NF-e's EPEC), the
    // document's key, the moment with its zone, the environment and the detail's values by their
    // path inside it ("nProt", "condutor/xNome", "dest/vNF"). It is written as the authority
    // receives it (the event's sequence 1, the emitter from the key) and validated against the
    // event's schema and its detail's (215 either; the NF-e's schemas hold the detail inside the
    // event, and the EPEC's detail is judged by e110140_v1.00.xsd as well).
    struct Evento {
        QString kind, tipo, chave, dhEvento;
        int tpAmb = 2;
        QList<QPair<QString, QString>> detalhe;
    };
    Parecer examinaEvento(const Evento& e) const;

private:
    QString pasta_;
};

}  // namespace fakes
