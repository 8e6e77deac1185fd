// The weighted digit sums shared by the slip pack and the frame's check digits.
#include "platform/core/DigitosModulo.h"

#include <QString>
#include <gtest/gtest.h>

TEST(DigitosModulo, Modulo10) {
    const struct {
        const char* numero;
        int digito;
    } casos[] = {
        {"005712345", 7},             // Itaú's agency and account example
        {"00571234511012345678", 8},  // Itaú's nosso-número DAC example
        {"0", 0},
        {"", 0},
        {"0057.12345", 7},            // a separator takes no weight
        {"9", 1},                     // 18 -> 1 + 8 = 9
    };
    for (const auto& c : casos) EXPECT_EQ(core::DigitoModulo10(QString::fromLatin1(c.numero)), c.digito) << c.numero;
}

TEST(DigitosModulo, SomaModulo11) {
    const struct {
        const char* numero;
        int peso, soma;
    } casos[] = {
        {"1900000000002", 7, 69},  // Bradesco's manual: remainder 3, digit 8
        {"123456789", 9, 9 * 2 + 8 * 3 + 7 * 4 + 6 * 5 + 5 * 6 + 4 * 7 + 3 * 8 + 2 * 9 + 1 * 2},
        {"1111111111", 9, 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 2 + 3},
        {"12-3", 7, 3 * 2 + 2 * 3 + 1 * 4},
    };
    for (const auto& c : casos) EXPECT_EQ(core::SomaPesosModulo11(QString::fromLatin1(c.numero), c.peso), c.soma) << c.numero;
}

TEST(DigitosModulo, SoDigitos) {
    const struct {
        const char16_t* texto;
        bool so;
    } casos[] = {
        {u"0123456789", true}, {u"7", true},    {u"", false},       {u" 1", false},      {u"1 ", false},
        {u"12-3", false},      {u"1.0", false}, {u"+1", false},     {u"\u0661\u0662", false},  // Arabic-Indic digits
        {u"\uFF11", false},                                                                // a full-width one
    };
    for (const auto& c : casos) EXPECT_EQ(core::SoDigitos(QString::fromUtf16(c.texto)), c.so) << QString::fromUtf16(c.texto).toStdString();
}
