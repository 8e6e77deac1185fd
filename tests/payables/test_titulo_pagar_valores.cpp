// The net value of a title on a given local day, and the title number as the banks take it.
#include "payables/U_Titulo_Pagar_Detalhe.h"

#include "tests/support/Screen.h"

#include <gtest/gtest.h>

namespace {

using core::TDateTime;
using titulo_pagar::ValoresLiquido;

TDateTime dia(int d) { return TDateTime::fromParts(2026, 3, d); }  // March 2026: the 7th a Saturday, the 9th a Monday

TEST(ValorLiquidoTitulo, ChargesDiscountsAndTheWeekendRule) {
    // Due on Saturday the 7th, it costs 1000 on Monday the 9th. On Tuesday the days count from the
    // 7th, not from Monday: 1000 + 20 + 3 × 1 = 1023.
    const ValoresLiquido vencidoSabado{.valor = 1000, .multa = 20, .moraDiaria = 1, .vencimentoOriginal = dia(7)};
    ValoresLiquido vencidoDomingo = vencidoSabado;
    vencidoDomingo.vencimentoOriginal = dia(8);
    // The last discount day is included: on the 9th, 10 % of 500 comes off and leaves 450. With
    // the limit on the 8th the full 500 is due.
    const ValoresLiquido percentual{.valor = 500, .desconto = 10, .descontoPercentual = true, .dataDesconto = dia(9),
                                    .vencimentoOriginal = dia(20)};
    ValoresLiquido percentualOntem = percentual;
    percentualOntem.dataDesconto = dia(8);
    // The daily discount runs over the days left to the due date, 9th to 19th: 2 × 10 = 20,
    // besides the fixed 50.
    const ValoresLiquido doisDescontos{.valor = 1000, .desconto = 50, .descontoDiario = 2, .descontoPercentual = false,
                                       .dataDesconto = dia(9), .vencimentoOriginal = dia(19)};
    ValoresLiquido abatido = doisDescontos;
    // An abatement of 100 leaves 900, and then only one discount applies: the fixed 50 if there is
    // one, otherwise the daily 20.
    abatido.abatimento = 100;
    ValoresLiquido abatidoSemDesconto = abatido;
    abatidoSemDesconto.desconto = 0;
    const ValoresLiquido comTaxa{.valor = 1000, .valorJuros = 7, .taxaBoleto = 3.5, .vencimentoOriginal = dia(20)};
    // On the 10th this title would cost 1023 if it were open; being settled makes it 0.
    ValoresLiquido baixado = vencidoSabado;
    baixado.baixado = true;
    const ValoresLiquido semVencimento{.valor = 100, .multa = 5};
    const ValoresLiquido descontoMaior{.valor = 100, .desconto = 150, .descontoPercentual = false, .dataDesconto = dia(20),
                                       .vencimentoOriginal = dia(20)};
    ValoresLiquido abatimentoMaior = semVencimento;
    abatimentoMaior.abatimento = 300;
    const ValoresLiquido taxaNegativa{.valor = 100, .taxaBoleto = -10, .vencimentoOriginal = dia(20)};
    // Three days at 0.3333 give 100.9999, which must come out as 101.00; the tolerance of 1e-9
    // would reject the unrounded sum.
    const ValoresLiquido fracoes{.valor = 100, .moraDiaria = 0.3333, .vencimentoOriginal = dia(6)};
    // The day is passed in with each case, so no result depends on the machine's clock. The
    // weekend rule covers only the Monday right after the due date: due on the 7th and paid on
    // Monday the 23rd, all 16 days count.
    const struct {
        const char* nome;
        ValoresLiquido valores;
        TDateTime hoje;
        double esperado;
    } casos[] = {
        {"due on Saturday, paid Monday: no charges", vencidoSabado, dia(9), 1000},
        {"due on Sunday, paid Monday: no charges", vencidoDomingo, dia(9), 1000},
        {"due on Saturday, paid Tuesday: the fine and 3 days of interest", vencidoSabado, dia(10), 1023},
        {"due on Saturday, paid Sunday: the fine and 1 day", vencidoSabado, dia(8), 1021},
        {"10 % discount up to today", percentual, dia(9), 450},
        {"10 % discount that ended yesterday", percentualOntem, dia(9), 500},
        {"discount and daily discount, no abatement: both", doisDescontos, dia(9), 1000 - 50 - 2 * 10},
        {"with an abatement only the discount", abatido, dia(9), 900 - 50},
        {"with an abatement and no discount, the daily discount", abatidoSemDesconto, dia(9), 900 - 20},
        {"slip fee and interest value", comTaxa, dia(9), 1010.5},
        {"settled", baixado, dia(10), 0},
        {"no due date: late from the start", semVencimento, dia(9), 105},
        {"due on a Saturday two weeks before the Monday: 16 days late", vencidoSabado, dia(23), 1000 + 20 + 16},
        {"due on a Sunday a week before the Monday: 8 days late", vencidoDomingo, dia(16), 1000 + 20 + 8},
        {"a discount larger than the value stops at zero", descontoMaior, dia(9), 0},
        {"an abatement larger than the value stops at zero", abatimentoMaior, dia(9), 0},
        {"interest in fractions of a cent: rounded to cents", fracoes, dia(9), 101.00},
        {"a slip fee below zero takes nothing off", taxaNegativa, dia(9), 100},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_NEAR(titulo_pagar::ValorLiquido(c.valores, c.hoje), c.esperado, 1e-9);
    }
}

TEST(NumeroTitulo, SymbolsBecomeFullStopsAndAccentsGo) {
    // In "NF$123@Ã" the two symbols become full stops and the letter loses its tilde, giving
    // "NF.123.A". Each symbol gives its own stop, so six make six. Cedilla, Ñ, spaces, hyphens and
    // slashes stay as typed.
    const struct {
        const char* digitado;
        const char* gravado;
    } casos[] = {
        {"NF$123@Ã", "NF.123.A"},
        {"ª´º~^`", "......"},
        {"ÀÁÂÄ-ÈÉÊË-ÌÍÎÏ-ÒÓÔÕÖ-ÙÚÛÜ", "AAAA-EEEE-IIII-OOOOO-UUUU"},
        {"àáâãä/èéêë/ìíîï/òóôõö/ùúûü", "aaaaa/eeee/iiii/ooooo/uuuu"},
        {"ÇçÑñ 12-3/A", "ÇçÑñ 12-3/A"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        EXPECT_EQ(titulo_pagar::NormalizaNumeroTitulo(QString::fromUtf8(c.digitado)), QString::fromUtf8(c.gravado));
    }
}

}  // namespace
