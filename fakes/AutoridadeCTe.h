#pragma once
// The authority's first gate for the freight documents the fake manager receives as TX2: a CT-e
// of any layout (from "incluirCTe" to the next one), an MDF-e (from "incluirenviMDFe" to
// "salvarenviMDFe") and an NFS-e RPS (the lines between "INCLUIRRPS" and the e-mail lines, with
// its FATURA and SERVICO groups). Each rule answers with the authority's public code and text:
// the access key's check digit and its parts against the document, the parties' CNPJ and CPF,
// the fields every layout requires; the RPS its always-written fields, its number and series,
// and its services against its instalments. The digit rules are the NF-e gate's own.
#include <QString>
#include <QStringList>

namespace fakes {

class AutoridadeCTe {
public:
    struct Parecer {
        QString cstat = QStringLiteral("100");
        QString motivo;
        QString chave, versao;
        bool autorizado() const { return cstat == QLatin1String("100"); }
    };
    static Parecer examinaCTe(const QString& texto);
    static Parecer examinaMDFe(const QString& texto);
    // One RPS: its lines (the block and the groups after it), the generic pattern or Birigui's.
    static Parecer examinaRPS(const QStringList& linhas);
};

}  // namespace fakes
