// CPF and CNPJ check digits, with published valid numbers and the same numbers mistyped.
#include "platform/core/DocumentoFiscal.h"

#include <gtest/gtest.h>

namespace {

TEST(DocumentoFiscal, CpfCheckDigits) {
    struct Caso {
        const char* numero;
        bool valido;
    };
    const Caso casos[] = {
        {"52998224725", true},     {"529.982.247-25", true}, {"52998224724", false}, {"52998224735", false},
        {"5299822472", false},     {"529982247250", false},  {"11111111111", false}, {"", false},
        {"00000000191", true},
    };
    for (const Caso& c : casos) EXPECT_EQ(core::CpfValido(QLatin1String(c.numero)), c.valido) << c.numero;
}

TEST(DocumentoFiscal, CnpjCheckDigits) {
    struct Caso {
        const char* numero;
        bool valido;
    };
    const Caso casos[] = {
        {"11222333000181", true},       {"11.222.333/0001-81", true}, {"11222333000182", false}, {"11222333000191", false},
        {"1122233300018", false},       {"00000000000000", false},    {"60746948000112", true},  {"", false},
    };
    for (const Caso& c : casos) EXPECT_EQ(core::CnpjValido(QLatin1String(c.numero)), c.valido) << c.numero;
}

// Only the shape: a key with a wrong check digit still has it.
TEST(DocumentoFiscal, AccessKeyShapeIsFortyFourDigits) {
    const QString chave = QStringLiteral("35261211222333000181550010000001031000007218");
    struct Caso {
        QString chave;
        bool valida;
    };
    const Caso casos[] = {
        {chave, true},
        {chave.left(43) + QLatin1Char('9'), true},
        {chave.left(43), false},
        {chave + QLatin1Char('0'), false},
        {chave.left(43) + QLatin1Char('\n'), false},
        {chave + QLatin1Char('\n'), false},  // a trailing line break is not part of a key
        {QLatin1Char(' ') + chave.mid(1), false},
        {chave.left(20) + QChar(0x0663) + chave.mid(21), false},  // an Arabic-Indic digit
        {QString(), false},
    };
    for (const Caso& c : casos) EXPECT_EQ(core::FormatoChaveAcesso(c.chave), c.valida) << c.chave.toStdString();
}

}  // namespace
