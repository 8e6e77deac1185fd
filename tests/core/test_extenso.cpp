#include "platform/core/Extenso.h"

#include <gtest/gtest.h>

namespace {

TEST(Extenso, AmountsInWords) {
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

}  // namespace
