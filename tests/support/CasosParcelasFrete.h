#pragma once
// A carrier's instalment rules over an amount and the titles they make, computed by hand: shares
// rounded to cents with halves away from zero, the last instalment taking the rest, no title for
// a share of 0. The invoice's freight titles and the import's CT-e titles are both run over it.
#include <vector>

namespace testing_support {

struct RegraParcelaFrete {
    int numero;
    double percentual;
};

struct CasoParcelasFrete {
    const char* nome;
    double total;
    std::vector<RegraParcelaFrete> regras;  // instalment numbers from 1; instalment n falls due 10 × n days on
    std::vector<double> titulos;            // the titles' values in due-date order
};

inline std::vector<CasoParcelasFrete> casosParcelasFrete() {
    return {
        // Ties to even gave 50.00 + 50.00 and a title of 0.01 at 0 %.
        {"50/50/0 de 100,01", 100.01, {{1, 50}, {2, 50}, {3, 0}}, {50.01, 50.00}},
        {"50/50 de 2,25", 2.25, {{1, 50}, {2, 50}}, {1.13, 1.12}},
        {"30/30/40 de 100,01", 100.01, {{1, 30}, {2, 30}, {3, 40}}, {30.00, 30.00, 40.01}},
        {"terços de 100,00", 100.00, {{1, 33.333}, {2, 33.333}, {3, 33.334}}, {33.33, 33.33, 33.34}},
        {"0/100 de 500,00", 500.00, {{1, 0}, {2, 100}}, {500.00}},
    };
}

}  // namespace testing_support
