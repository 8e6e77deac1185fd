/*
 * Pins the wording of money amounts, in Portuguese through TExtenso and in Spanish through
 * ExtensoEspanhol. Each test walks a table and compares the UTF-8 text exactly, so accents, commas
 * and letter case all count. Both languages give an empty text for a negative amount, but for zero
 * only the Portuguese one does.
 */
#include "platform/core/Extenso.h"

#include <gtest/gtest.h>

namespace {

TEST(Extenso, AmountsInWords) {
    // What joins the thousands to the rest depends on the rest: 2100 takes "e" before "cem", while
    // 1234.78 takes a comma because "duzentos e trinta e quatro" has its own "e".
    const struct {
        double valor;
        const char* texto;
    } casos[] = {
        {0, ""},
        {-5, ""},
        {0.01, "um centavo"},
        {0.5, "cinquenta centavos"},
        {1, "um real"},
        {2.01, "dois reais e um centavo"},
        {100, "cem reais"},
        {101, "cento e um reais"},
        {1000, "mil reais"},
        {1234.78, "mil, duzentos e trinta e quatro reais e setenta e oito centavos"},
        {2100, "dois mil e cem reais"},
        {15017.3, "quinze mil e dezessete reais e trinta centavos"},
        {1000000, "um milhão de reais"},
        {2500000, "dois milhões e quinhentos mil reais"},
        {1234.5, "mil, duzentos e trinta e quatro reais e cinquenta centavos"},
        {2.5, "dois reais e cinquenta centavos"},
        {21345.67, "vinte e um mil, trezentos e quarenta e cinco reais e sessenta e sete centavos"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor);
        core::TExtenso e;
        e.Value = c.valor;
        EXPECT_EQ(e.Text().toStdString(), c.texto);
    }
}

// Spanish words: "UN" before the currency and "MIL", "DE" after round millions, cents in hundredths.
TEST(Extenso, SpanishAmountsInWords) {
    // 0.015 is stored slightly below the tie, so rounding the binary value would give 01/100; the
    // last row asks for 02/100.
    const struct {
        double valor;
        const char* texto;
    } casos[] = {
        {-1, ""},
        {0, "CERO GUARANÍES"},
        {0.5, "CERO GUARANÍES CON 50/100"},
        {1, "UN GUARANÍ"},
        {11, "ONCE GUARANÍES"},
        {16, "DIECISÉIS GUARANÍES"},
        {21, "VEINTIÚN GUARANÍES"},
        {22, "VEINTIDÓS GUARANÍES"},
        {31, "TREINTA Y UN GUARANÍES"},
        {100, "CIEN GUARANÍES"},
        {101, "CIENTO UN GUARANÍES"},
        {555, "QUINIENTOS CINCUENTA Y CINCO GUARANÍES"},
        {1000, "MIL GUARANÍES"},
        {1001, "MIL UN GUARANÍES"},
        {21000, "VEINTIÚN MIL GUARANÍES"},
        {100000, "CIEN MIL GUARANÍES"},
        {1000000, "UN MILLÓN DE GUARANÍES"},
        {2500000, "DOS MILLONES QUINIENTOS MIL GUARANÍES"},
        {21000000, "VEINTIÚN MILLONES DE GUARANÍES"},
        {1500000000, "MIL QUINIENTOS MILLONES DE GUARANÍES"},
        {1234567.89, "UN MILLÓN DOSCIENTOS TREINTA Y CUATRO MIL QUINIENTOS SESENTA Y SIETE GUARANÍES CON 89/100"},
        {0.015, "CERO GUARANÍES CON 02/100"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor);
        // The caller supplies both forms of the currency: 1 takes the singular, zero the plural.
        EXPECT_EQ(core::ExtensoEspanhol(c.valor, QStringLiteral("GUARANÍ"), QStringLiteral("GUARANÍES")).toStdString(), c.texto);
    }
}

}  // namespace
