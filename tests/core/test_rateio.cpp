/*
 * Calls the two cent-splitting functions with tables of named cases and compares the results in
 * whole cents. RateiaCentavos divides a total by weights, and its results are also held to rules
 * that need no expected list, such as the exact sum. RateiaComResto starts from given parts and
 * moves the leftover onto them, first by a single index and later by a list of positions with
 * limits.
 */
#include "platform/core/Rateio.h"

#include <gtest/gtest.h>

#include <cmath>

using core::RateiaCentavos;
using core::RateiaComResto;

namespace {

// Rounding, not truncation, is needed here: 0.29 * 100 is 28.999999999999996 in binary, which a
// plain cast would turn into 28.
long long centavos(double v) { return std::llround(v * 100); }

struct CasoRateio {
    const char* nome;
    double total;
    QList<double> pesos;
    QList<double> esperado;  // empty: only the invariants are checked
};

TEST(Rateio, MaiorRestoEmCentavos) {
    QList<double> noventaENove(99, 1.0);
    QList<double> pesosMisturados;
    // Every seventh weight, starting at index 0, is zero and the other 84 run from 0.02 to 0.98.
    // The case has no expected list, so the sum and sign rules judge its result.
    for (int i = 0; i < 99; ++i) pesosMisturados << (i % 7 == 0 ? 0.0 : 0.01 * (i + 1));
    // A leftover cent goes to the largest fraction, and to the first row on a tie. For 1.00 over
    // {1, 1, 2.1} the shares are 24.39, 24.39 and 51.22 cents: the whole parts give 24 + 24 + 51 =
    // 99, and the missing cent makes the first share 25.
    const CasoRateio casos[] = {
        {"linha zero", 100.00, {50, 0, 50}, {50.00, 0, 50.00}},
        {"linha zero no fim", 10.00, {3, 3, 3, 0}, {3.34, 3.33, 3.33, 0}},
        {"linha minúscula", 100.00, {99.99, 0.01}, {99.99, 0.01}},
        {"linha minúscula entre grandes", 0.05, {1000, 0.01, 1000}, {0.03, 0, 0.02}},
        {"uma linha", 123.45, {7}, {123.45}},
        {"não divide", 100.00, {1, 1, 1}, {33.34, 33.33, 33.33}},
        {"empate de frações vai para a primeira", 1.00, {1, 1, 2.1}, {0.25, 0.24, 0.51}},
        {"total negativo", -10.00, {1, 1, 1}, {-3.34, -3.33, -3.33}},
        {"sem peso positivo", 50.00, {0, 0}, {0, 0}},
        {"peso negativo não recebe", 10.00, {-5, 5, 5}, {0, 5.00, 5.00}},
        {"total zero", 0, {1, 2}, {0, 0}},
        {"99 linhas iguais", 100.00, noventaENove, {}},
        {"99 linhas com zeros e minúsculas", 1234.56, pesosMisturados, {}},
        {"centavos do binário", 0.3, {0.1, 0.2}, {0.10, 0.20}},
        {"empate que o binário desfaz vai para a primeira", 50.00, {99.99, 0.01}, {50.00, 0}},
    };
    for (const CasoRateio& c : casos) {
        SCOPED_TRACE(c.nome);
        const QList<double> partes = RateiaCentavos(c.total, c.pesos);
        ASSERT_EQ(partes.size(), c.pesos.size());
        long long soma = 0;
        for (qsizetype i = 0; i < partes.size(); ++i) {
            soma += centavos(partes[i]);
            EXPECT_DOUBLE_EQ(partes[i], std::round(partes[i] * 100) / 100) << "share " << i << " not in cents";
            if (c.total >= 0) {
                EXPECT_GE(partes[i], 0) << "share " << i;
            }
            // Written as a negation so that zero and negative weights both require a share of
            // exactly 0.
            if (!(c.pesos[i] > 0)) {
                EXPECT_EQ(partes[i], 0) << "share " << i;
            }
            if (!c.esperado.isEmpty()) {
                EXPECT_EQ(centavos(partes[i]), centavos(c.esperado[i])) << "share " << i;
            }
        }
        bool algumPeso = false;
        for (double p : c.pesos) algumPeso = algumPeso || p > 0;
        // With no positive weight nothing is distributed, so the sum must be 0 even for a total of
        // 50.00.
        EXPECT_EQ(soma, algumPeso ? centavos(c.total) : 0);
    }
}

TEST(Rateio, NoventaENoveLinhasIguaisDiferemDeUmCentavoNoMaximo) {
    const QList<double> partes = RateiaCentavos(100.00, QList<double>(99, 1.0));
    long long menor = 1 << 30, maior = 0;
    for (double p : partes) menor = std::min(menor, centavos(p)), maior = std::max(maior, centavos(p));
    // 10000 cents are 99 * 101 + 1, so one row gets 102 and the others 101.
    EXPECT_EQ(menor, 101);
    EXPECT_EQ(maior, 102);
}


TEST(Rateio, UmaParteComORestoNuncaPassaParaOOutroSinal) {
    const struct {
        const char* nome;
        double total;
        QList<double> partes;
        // Index of the part that takes the leftover first; -1 means the last one.
        qsizetype resto;
        QList<double> esperado;
    } casos[] = {
        {"a última com o resto", 1000.00, {333.30, 333.30, 333.30}, -1, {333.30, 333.30, 333.40}},
        {"o resto em outra posição", 100.01, {30.00, 30.00, 40.00}, 0, {30.01, 30.00, 40.00}},
        {"a última de 0 % ficaria negativa", 100.03, {50.02, 50.02, 0}, -1, {50.02, 50.01, 0}},
        {"partes todas 0: a última leva tudo", 100.00, {0, 0, 0}, -1, {0, 0, 100.00}},
        {"partes com frações de centavo", 10.00, {3.333, 3.333, 3.333}, -1, {3.33, 3.33, 3.34}},
        {"uma parte só", 7.77, {1}, -1, {7.77}},
        {"total negativo", -10.00, {-3.33, -3.33, -3.33}, -1, {-3.33, -3.33, -3.34}},
        {"total negativo que passaria", -0.01, {-0.01, -0.01}, -1, {-0.01, 0}},
        {"parte negativa entre positivas", 10.00, {-1, 5, 5}, -1, {0, 5.00, 5.00}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const QList<double> partes = RateiaComResto(c.total, c.partes, c.resto);
        ASSERT_EQ(partes.size(), c.esperado.size());
        long long soma = 0;
        for (qsizetype i = 0; i < partes.size(); ++i) {
            soma += centavos(partes[i]);
            EXPECT_EQ(centavos(partes[i]), centavos(c.esperado[i])) << "share " << i;
            EXPECT_FALSE(c.total >= 0 ? partes[i] < 0 : partes[i] > 0) << "share " << i;
        }
        EXPECT_EQ(soma, centavos(c.total));
    }
    EXPECT_TRUE(RateiaComResto(10, {}).isEmpty());
}

}  // namespace

namespace {

// With limits the leftover may not fit: for 0.10, position 3 takes 0.05 and the others 0.01 each,
// so 0.02 stays undistributed. That is why the loop below compares the parts but not their sum.
TEST(Rateio, ORestoPelaOrdemDentroDosLimites) {
    const struct {
        const char* nome;
        double total;
        QList<double> partes;
        // Positions in the order in which they are offered the leftover.
        QList<qsizetype> ordem;
        // Upper bound for each part; an empty list sets no bound.
        QList<double> limites;
        QList<double> esperado;
    } casos[] = {
        {"a primeira da ordem leva o resto", 1.00, {0.29, 0.29, 0.43}, {2, 0, 1}, {}, {0.29, 0.29, 0.42}},
        {"o resto que passa do limite vai às seguintes, o que sobra fica de fora", 0.10, {0, 0, 0, 0}, {3, 0, 1, 2}, {0.01, 0.01, 0.01, 0.05},
         {0.01, 0.01, 0.01, 0.05}},
        {"nenhuma parte abaixo de 0", 0.00, {0.02, 0.03}, {0, 1}, {}, {0, 0}},
        {"um resto que nenhuma cabe fica de fora", 1.00, {0, 0}, {0, 1}, {0.10, 0.20}, {0.10, 0.20}},
        {"uma posição fora da lista é ignorada", 0.05, {0.01, 0.01}, {7, 1}, {}, {0.01, 0.04}},
        {"total negativo, o espelho", -1.00, {-0.29, -0.29, -0.43}, {2, 0, 1}, {}, {-0.29, -0.29, -0.42}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const QList<double> partes = RateiaComResto(c.total, c.partes, c.ordem, c.limites);
        ASSERT_EQ(partes.size(), c.esperado.size());
        for (qsizetype i = 0; i < partes.size(); ++i) EXPECT_EQ(centavos(partes[i]), centavos(c.esperado[i])) << "share " << i;
    }
}

}  // namespace
