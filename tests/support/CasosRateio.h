#pragma once
// The awkward splits every place that divides money is run over: the rows it stores must add up
// to the total in cents, none below zero, a row of weight 0 keeping 0 while another has weight.
#include <gtest/gtest.h>

#include <QList>
#include <QString>

#include <cmath>

namespace testing_support {

struct CasoRateio {
    const char* nome;
    double total;
    QList<double> pesos;  // the rows' weights (values, percentages) as the place reads them
};

inline QList<CasoRateio> casosRateio() {
    QList<double> treze;
    for (int i = 1; i <= 13; ++i) treze << (i * i % 11 + 0.37 * i);
    return {
        {"100,00 em 3", 100.00, {1, 1, 1}},
        {"0,01 em 7", 0.01, QList<double>(7, 1.0)},
        {"1.000.000,01 em 13 desiguais", 1000000.01, treze},
        {"50/50/0 de 100,03", 100.03, {50, 50, 0}},
        {"pesos que somam 0", 100.00, {0, 0, 0}},
        {"33,33 x 3", 1000.00, {33.33, 33.33, 33.33}},
    };
}

inline long long emCentavos(double v) { return std::llround(v * 100); }

// The stored rows of one split against its case.
inline void confereRateio(const CasoRateio& c, const QList<double>& linhas) {
    SCOPED_TRACE(c.nome);
    ASSERT_EQ(linhas.size(), c.pesos.size());
    bool algumPeso = false;
    for (double p : c.pesos) algumPeso = algumPeso || p > 0;
    long long soma = 0;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        EXPECT_GE(linhas[i], 0) << "row " << i;
        EXPECT_NEAR(linhas[i] * 100, double(emCentavos(linhas[i])), 1e-6) << "row " << i << " holds a fraction of a cent";
        if (algumPeso && !(c.pesos[i] > 0)) {
            EXPECT_EQ(emCentavos(linhas[i]), 0) << "row " << i << " had no weight";
        }
        soma += emCentavos(linhas[i]);
    }
    EXPECT_EQ(soma, emCentavos(c.total));
}

}  // namespace testing_support
