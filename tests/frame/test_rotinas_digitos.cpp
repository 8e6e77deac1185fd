// Check digits of utility bills, bank accounts and NF-e access keys.
#include "frame/Rotinas.h"
#include "frame/U_Global_Library_Servicos.h"

#include <gtest/gtest.h>

namespace {

// The text with the digit at position (1-based) moved one up.
QString umDigitoAcima(const QString& texto, int posicao) {
    // The length stays the same and 9 wraps to 0, so the digit at posicao always changes: "195"
    // with posicao 2 gives "105".
    QString r = texto;
    r[posicao - 1] = QChar(u'0' + (r[posicao - 1].unicode() - u'0' + 1) % 10);
    return r;
}

// Each typed line has 48 characters, so block b starts at b * 12 and its digit stands at b * 12 +
// 11. Worked for the first block, 84670000001: weights 2 and 1 alternate from the right and the
// digits of each product are added, 2 + 7 + 3 + 4 + 7 = 23, so 7 is needed to reach 30.
TEST(Digitos, UtilityBillBlocks) {
    // Typed lines of utility bills: four blocks of 11 digits, each followed by its digit
    // (value-type digit 6 or 7: modulo 10).
    const QString contas[] = {QStringLiteral("846700000017435900240209024050002435842210108119"),
                              QStringLiteral("836200000005667800481000180975657313001589636081")};
    for (const QString& linha : contas) {
        SCOPED_TRACE(testing::Message() << linha.toStdString());
        for (int b = 0; b < 4; ++b) {
            const QString bloco = linha.mid(b * 12, 11);
            const int digito = linha[b * 12 + 11].unicode() - u'0';
            EXPECT_EQ(DigitoArrecadacao(bloco, 10), digito) << linha.toStdString() << " block " << b;
            // Position 6 has weight 1, so one step up moves the sum by one modulo 10 and the digit
            // has to change.
            EXPECT_NE(DigitoArrecadacao(umDigitoAcima(bloco, 6), 10), digito);
        }
        // The bar code's general digit (position 4) over the other 43 digits.
        QString barras;
        for (int b = 0; b < 4; ++b) barras += linha.mid(b * 12, 11);
        // The 44 digits without the block digits are the bar code; leaving out index 3 gives the
        // 43 that its general digit covers.
        EXPECT_EQ(DigitoArrecadacao(barras.left(3) + barras.mid(4), 10), barras[3].unicode() - u'0');
    }
    // With modulo 11 the weights rise from 2, starting at the right. "28" sums to 22 and "37" to
    // 23: remainders 0 and 1 both give 0. "19" sums to 21, remainder 10, and gives 11 - 10 = 1.
    // The punctuated case takes its expected value from the function itself, so it checks only
    // that punctuation has no effect.
    const struct {
        const char* numero;
        int modulo, digito;
    } casos[] = {
        {"0000000000", 10, 0},     {"1", 10, 8},           {"5", 10, 9},            {"12.34-5", 10, DigitoArrecadacao(QStringLiteral("12345"), 10)},
        {"01230067896", 11, 0},    {"1", 11, 9},           {"28", 11, 0},           {"37", 11, 0},
        {"19", 11, 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.numero << " mod " << c.modulo);
        EXPECT_EQ(DigitoArrecadacao(QString::fromUtf8(c.numero), c.modulo), c.digito) << c.numero << " mod " << c.modulo;
    }
}

TEST(Digitos, Modulo11AndBankAccount) {
    const struct {
        const char* numero;
        int pesoMaximo;
        // When true, the remainder itself is expected instead of the digit: "10" and not "1" for
        // "19".
        bool resto;
        const char* esperado;
    } casos[] = {
        {"28", 9, false, "0"},   // weighted sum 22: a multiple of 11
        {"28", 9, true, "0"},
        {"37", 9, false, "0"},   // remainder 1
        {"19", 9, false, "1"},   // remainder 10
        {"19", 9, true, "10"},
        {"55", 9, false, "8"},
        {"1000", 3, false, "8"},  // weights 2, 3, 2, 3: 1 x 3 = 3
        {"12a", 9, false, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.numero);
        EXPECT_EQ(DigitoModulo11(QString::fromUtf8(c.numero), c.pesoMaximo, c.resto), QString::fromUtf8(c.esperado))
            << c.numero;
    }

    // "1234" gives 8 + 9 + 8 + 5 = 30, remainder 8, so 11 - 8 = 3. Leading zeros add nothing, and
    // remainders 0 ("14", sum 11) and 1 ("6", sum 12) give "0". A hyphen empties the whole result
    // instead of being skipped.
    const struct {
        const char* numero;
        const char* digito;
    } contas[] = {{"1234", "3"}, {"0001234", "3"}, {"123", "6"}, {"5", "1"},
                  {"14", "0"},   {"6", "0"},       {"", ""},     {"12-3", ""}};
    for (const auto& c : contas) {
        SCOPED_TRACE(testing::Message() << c.numero);
        EXPECT_EQ(DigitoContaBancaria(QString::fromUtf8(c.numero)), QString::fromUtf8(c.digito)) << c.numero;
    }
}

// ---- access keys ----

const QString kLinhaFinal = QStringLiteral("Por Favor Corrija a Informação e Tente Novamente!");
// The comparison is exact, so the unaccented first word and the blank before the line break belong
// to the expected text.
const QString kCabecalho = QStringLiteral("Divergencia entre Chave de Acesso e Informação Digitada na Nota: \r\n");

// SP, January 2024, CNPJ 12345678000195, model 55, series 1, number 12345.
const QString kChave = QStringLiteral("35240112345678000195550010000123451234567892");
// PR, March 2024, series 890 (issued by the fiscal authority), number 77.
const QString kChave890 = QStringLiteral("41240312345678000195558900000000771000000010");

struct CasoChave {
    const char* caso;
    QString chave;
    int uf;
    QString cnpj;
    core::TDateTime emissao;
    int modelo, serie, numero;
    // A second CNPJ that the key's issuer may match when cnpj does not.
    QString alternativo;
    QStringList linhas;  // empty: consistent
    QString resultado;   // when not built from linhas
};

TEST(ChaveAcesso, MessagesPerDivergence) {
    const auto jan24 = core::TDateTime::fromParts(2024, 1, 15);
    // The key holds year and month but no day. Against kChave this date differs in the month
    // alone, which is why "every field" expects no year line.
    const auto mar24 = core::TDateTime::fromParts(2024, 3, 2);
    const QString cnpj = QStringLiteral("12345678000195");
    const QString outro = QStringLiteral("99888777000166");
    const CasoChave casos[] = {
        {"consistent", kChave, 35, cnpj, jan24, 55, 1, 12345, {}, {}, {}},
        {"punctuated CNPJ", kChave, 35, QStringLiteral("12.345.678/0001-95"), jan24, 55, 1, 12345, {}, {}, {}},
        {"43 digits", kChave.left(43), 35, cnpj, jan24, 55, 1, 12345, {}, {},
         QStringLiteral("Chave de Acesso deve possuir 44 dígitos\r\n")},
        {"check digit off", umDigitoAcima(kChave, 44), 35, cnpj, jan24, 55, 1, 12345, {}, {},
         QStringLiteral("Chave de Acesso Inválida!\r\n")},
        {"a letter", kChave.left(43) + QLatin1Char('X'), 35, cnpj, jan24, 55, 1, 12345, {}, {},
         QStringLiteral("Chave de Acesso Inválida!\r\n")},
        {"no CNPJ: only the key is checked", kChave, 41, QString(), mar24, 57, 9, 1, {}, {}, {}},
        {"state", kChave, 41, cnpj, jan24, 55, 1, 12345, {}, {"   Estado inválido"}, {}},
        {"month", kChave, 35, cnpj, core::TDateTime::fromParts(2024, 2, 1), 55, 1, 12345, {}, {"   Mês Inválido"}, {}},
        {"year", kChave, 35, cnpj, core::TDateTime::fromParts(2023, 1, 1), 55, 1, 12345, {}, {"   Ano Inválido"}, {}},
        {"every field", kChave, 41, outro, mar24, 57, 2, 54321, {},
         {"   Estado inválido", "   Mês Inválido", "   CNPJ/CPF inválido", "   Modelo inválido", "   Série inválida",
          "   Número inválido"},
         {}},
        {"issuer is the alternative", kChave, 35, outro, jan24, 55, 1, 12345, cnpj, {}, {}},
        {"issuer is neither", kChave, 35, outro, jan24, 55, 1, 12345, QStringLiteral("11111111000111"),
         {"   CNPJ/CPF inválido"}, {}},
        {"series 890: no issuer line", kChave890, 41, outro, mar24, 55, 890, 77, outro, {}, {}},
        {"series 890, other number", kChave890, 41, outro, mar24, 55, 890, 78, {}, {"   Número inválido"}, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.caso);
        QString esperado = c.resultado;
        // A case with neither resultado nor linhas keeps an empty expectation, which is the result
        // for a key that agrees with the note.
        if (esperado.isEmpty() && !c.linhas.isEmpty()) esperado = kCabecalho + c.linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n") + kLinhaFinal;
        EXPECT_EQ(ValidaChaveAcesso(c.chave, c.uf, c.cnpj, c.emissao, c.modelo, c.serie, c.numero, c.alternativo), esperado)
            << c.caso;
    }
}

}  // namespace
