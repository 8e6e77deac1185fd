// The NF-e / CT-e access key against the document typed on the invoice.
#include "frame/Rotinas.h"
#include "frame/U_Global_Library_Servicos.h"

#include "platform/core/Format.h"

namespace {

const QString kFimLinha = QStringLiteral("\r\n");

// Positions count from 1, as in the key's layout: numero(Chave, 21, 2) reads mid(20, 2), the
// model.
int numero(const QString& chave, int posicao, int tamanho) { return chave.mid(posicao - 1, tamanho).toInt(); }

}  // namespace

QString ValidaChaveAcesso(const QString& Chave, int UF, const QString& CNPJ, core::TDateTime DataEmissao, int Modelo,
                          int Serie, int Numero, const QString& CNPJAlternativo) {
    if (Chave.size() != 44) return QStringLiteral("Chave de Acesso deve possuir 44 dígitos") + kFimLinha;
    // The last digit must equal the modulo 11 check digit of the first 43.
    if (SomenteNumeros(Chave) != Chave || DigitoModulo11(Chave.left(43), 9, false) != Chave.right(1))
        return QStringLiteral("Chave de Acesso Inválida!") + kFimLinha;
    // Without a CNPJ just the key itself is checked, not the invoice's data.
    if (CNPJ.isEmpty()) return {};

    QString linhas;
    // Differences are gathered so that the user sees them all in one message.
    const auto diverge = [&linhas](const char* texto) { linhas += QString::fromUtf8(texto) + kFimLinha; };
    if (numero(Chave, 1, 2) != UF) diverge("   Estado inválido");
    // These offsets count from 0: an issue date in March 2024 needs "24" at 2 and "03" at 4.
    if (Chave.mid(4, 2) != core::FormatDateTime(QStringLiteral("MM"), DataEmissao)) diverge("   Mês Inválido");
    if (Chave.mid(2, 2) != core::FormatDateTime(QStringLiteral("YY"), DataEmissao)) diverge("   Ano Inválido");

    // Series 890 to 899: issued by the fiscal authority on the issuer's behalf.
    const int serieChave = numero(Chave, 23, 3);
    const QString emitente = Chave.mid(6, 14);
    const QString alternativo = SomenteNumeros(CNPJAlternativo);
    // The key holds 14 digits for the issuer, so a CPF of 11 is padded with three zeros before
    // comparing. A match with either document is enough.
    if (!(serieChave >= 890 && serieChave <= 899) && emitente != ZerosEsquerda(SomenteNumeros(CNPJ), 14) &&
        (alternativo.isEmpty() || emitente != ZerosEsquerda(alternativo, 14)))
        diverge("   CNPJ/CPF inválido");

    if (numero(Chave, 21, 2) != Modelo) diverge("   Modelo inválido");
    if (serieChave != Serie) diverge("   Série inválida");
    if (numero(Chave, 26, 9) != Numero) diverge("   Número inválido");

    if (linhas.isEmpty()) return {};
    return QStringLiteral("Divergencia entre Chave de Acesso e Informação Digitada na Nota: ") + kFimLinha + linhas +
           QStringLiteral("Por Favor Corrija a Informação e Tente Novamente!");
}
