// The item arithmetic against figures worked out by hand.
#include "items/CalculoItemEntrada.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace {

using namespace calculo_item;

// The server's round as the database gives it: halves away from zero.
const Arredonda servidor = [](double v, int casas) { return casas == 2 ? r2(v) : v; };

// Two rules live side by side and must not be swapped: RedondaValores sends a half to the even
// neighbour, r2 sends it away from zero. 0.125 is exact in binary, so it is a true half and tells
// them apart: 0.12 against 0.13.
TEST(RoundingOfItems, EachRoundingKeepsItsOwnRuleForHalves) {
    EXPECT_DOUBLE_EQ(RedondaValores(0.125, 2), 0.12);
    EXPECT_DOUBLE_EQ(r2(0.125), 0.13);
    EXPECT_DOUBLE_EQ(servidor(0.125, 2), 0.13);
    // Together with 0.125 this shows the even rule in both directions: 0.125 goes down to 0.12,
    // 0.135 goes up to 0.14.
    EXPECT_DOUBLE_EQ(RedondaValores(0.135, 2), 0.14);
    // Away from zero, not upwards: rounding upwards would give -0.12.
    EXPECT_DOUBLE_EQ(r2(-0.125), -0.13);
    EXPECT_DOUBLE_EQ(r2(2.675), 2.68) << "the decimal value, not its binary neighbour";
}

// One line of an item and what the calculation must report for it, including whether the typed
// discount has to be replaced.
struct CasoLinha {
    const char* nome;
    LinhaValor linha;
    double mercadoria;
    bool excedeu;
    // Empty means the calculation reports no discount value; 0.0 means the discount is reset. The
    // two are different outcomes, so they must not be merged into a plain 0.
    std::optional<double> desconto;
};

TEST(LineValueOfAnItem, GoodsFollowUnitValueQuantityAndDiscount) {
    // Only the line total is rounded, not the goods after the discount: 3.333 × 10 = 33.33, less
    // 10 % is 29.997. In the rounding case 0.3333 × 3 = 0.9999 becomes 1.00. When a percentage and
    // a value are both given, the percentage sets the goods (30 × 50 % = 15), yet the value of 40
    // is still compared with the total of 30, flagged and reset.
    const CasoLinha casos[] = {
        {"no discount", {.valorUnitarioItem = 2.5, .quantidadeConversao = 12}, 30, false, std::nullopt},
        {"percentage", {.valorUnitarioItem = 3.333, .quantidadeConversao = 10, .percentualDesconto = 10}, 29.997, false, std::nullopt},
        {"discount value", {.valorUnitarioItem = 10, .quantidadeConversao = 3, .valorDesconto = 5}, 25, false, 5.0},
        {"discount above the total is reset", {.valorUnitarioItem = 10, .quantidadeConversao = 3, .valorDesconto = 40}, 30, true, 0.0},
        {"a percentage wins over the value",
         {.valorUnitarioItem = 10, .quantidadeConversao = 3, .percentualDesconto = 50, .valorDesconto = 40}, 15, true, 0.0},
        {"line total rounded by the server", {.valorUnitarioItem = 0.3333, .quantidadeConversao = 3}, 1.0, false, std::nullopt},
        {"zero total keeps the goods", {.valorUnitarioItem = 0, .quantidadeConversao = 3, .valorMercadoria = 77}, 77, false, std::nullopt},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const ResultadoLinhaValor r = ValorTotalItem(c.linha, servidor);
        EXPECT_NEAR(r.valorMercadoria, c.mercadoria, 1e-9);
        EXPECT_EQ(r.descontoMaiorQueTotal, c.excedeu);
        // Compared as optionals, so an absent discount and a discount of 0 do not pass for each
        // other.
        EXPECT_EQ(r.valorDesconto, c.desconto);
    }
}

// The reverse of the line value: the discount is put back before dividing by the quantity. By
// percentage, 90 / 0.90 / 3 = 33.33…; by value, (90 + 10) / 4 = 25. A 100 % discount would make
// the first divisor 0, so no unit value is returned, just as with quantity 0.
TEST(LineValueOfAnItem, UnitValueFromTheGoodsOnlyWhenThereIsSomethingToDivideBy) {
    const struct {
        const char* nome;
        LinhaValor linha;
        std::optional<double> unitario;
    } casos[] = {
        {"percentage", {.quantidadeConversao = 3, .percentualDesconto = 10, .valorMercadoria = 90}, 100.0 / 3},
        {"discount value", {.quantidadeConversao = 4, .valorDesconto = 10, .valorMercadoria = 90}, 25.0},
        {"a typed unit value stays", {.valorUnitarioItem = 2, .quantidadeConversao = 4, .valorMercadoria = 90}, std::nullopt},
        {"no goods", {.quantidadeConversao = 4}, std::nullopt},
        {"quantity 0", {.quantidadeConversao = 0, .valorMercadoria = 90}, std::nullopt},
        {"a 100 % discount", {.quantidadeConversao = 2, .percentualDesconto = 100, .valorMercadoria = 90}, std::nullopt},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto u = ValorUnitarioItem(c.linha);
        // Presence is compared first and stops the test on a mismatch; after it, the check on u
        // alone is enough to dereference both sides.
        ASSERT_EQ(u.has_value(), c.unitario.has_value());
        if (u) {
            EXPECT_NEAR(*u, *c.unitario, 1e-9);
        }
    }
    // The three amounts are simply added: 100 + 10 + 5.
    EXPECT_DOUBLE_EQ(ValorTotal(100, 10, 5), 115);
}

// 100.00 of goods on an invoice of 200.00 with 20.00 discount and 10.00 expenses; own freight
// 5.00, IPI 10 % (10.00), ICMS 12 %, PIS 1.65 and COFINS 7.60, all credited; 10 in stock.
LinhaCusto linhaCompleta() {
    // valorIpi is the amount and ipi the rate; they coincide only because the goods are 100.
    // Designated initialisers must follow the order in which LinhaCusto declares its fields.
    return {.valorMercadoria = 100, .totalProdutosNota = 200, .descontosNota = 20, .despesasAcessoriasNota = 10,
            .valorFrete = 5, .valorIpi = 10, .ipi = 10, .icms = 12, .valorPis = 1.65, .valorCofins = 7.6,
            .creditaIpi = 1, .creditaIcms = 1, .creditaPis = 1, .creditaCofins = 1, .quantidadeUnd = 10};
}

// The apportioned value is for the whole line: the 10 units in stock play no part here and divide
// only later, in CustoUnitario.
TEST(UnitCostOfAnItem, TheValuedLineTakesSharesFreightAndCredits) {
    // share 50 %: discount 10, expenses 5; ICMS on 90 = 10.80;
    // 100 + 10 − 10 − 10.80 − 1.65 − 7.60 − 10 + 5 + 5 = 79.95
    const RateioLinha r = RateiaValoresNotaItem(linhaCompleta());
    // A percentage, not a fraction: 100 of goods over 200 of products on the invoice. The same 50
    // % is applied to the invoice's discount of 20 and its expenses of 10.
    EXPECT_DOUBLE_EQ(r.share, 50);
    EXPECT_DOUBLE_EQ(r.desconto, 10);
    EXPECT_DOUBLE_EQ(r.despesas, 5);
    // The credit is taken on the goods less the discount share, 100 − 10 = 90; expenses and
    // freight do not enter this base.
    EXPECT_DOUBLE_EQ(r.creditoIcms, 10.8);
    // The IPI is added as a cost and taken out again as a credit, so it nets to nothing in this
    // line.
    EXPECT_DOUBLE_EQ(r.valor, 79.95);
}

// The values of the rows in a chain are added up and then divided by the stock quantity; a
// quantity of 0 counts as 1, so neither an empty chain nor a line without stock divides by zero.
TEST(UnitCostOfAnItem, ValuationOverTheChain) {
    // A reduction of 100 % would leave a base of 0 and hence no credit; this case fixes that the
    // full 100 is used instead, for a credit of 12.
    LinhaCusto reduzida{.valorMercadoria = 100, .totalProdutosNota = 100, .icms = 12, .reducaoIcms = 100, .creditaIcms = 1,
                        .quantidadeUnd = 4};
    // The credit is rounded to cents before it is deducted: 18 % of 66.67 is 12.0006, taken as
    // 12.00. Unrounded, the unit cost would be 21.99985 and miss the tolerance.
    LinhaCusto reducaoParcial = reduzida;
    reducaoParcial.reducaoIcms = 33.33;
    reducaoParcial.icms = 18;
    // The retained ST of 7 enters the cost because valorIcmsSt is left at its default.
    LinhaCusto retido{.valorMercadoria = 50, .totalProdutosNota = 50, .valorIcmsStRetido = 7, .creditaIcmsSt = 1, .quantidadeUnd = 5};
    LinhaCusto stProprio = retido;
    // Once the line has ST of its own, that amount replaces the retained one: 5 is added, not 5 +
    // 7.
    stProprio.valorIcmsSt = 5;
    LinhaCusto semEstoque{.valorMercadoria = 50, .totalProdutosNota = 50};
    // A price complement of the same material: 20.00 more, no quantity of its own.
    LinhaCusto complemento{.valorMercadoria = 20, .totalProdutosNota = 20};
    const struct {
        const char* nome;
        // Order matters to the reader of a case: the complement is listed first, and the quantity
        // still comes from the invoice after it. 20 + 79.95 = 99.95, divided by 10, gives 9.995.
        std::vector<LinhaCusto> cadeia;
        double custo;
    } casos[] = {
        {"an invoice alone", {linhaCompleta()}, 7.995},
        {"invoice and its price complement (complement valued first)", {complemento, linhaCompleta()}, 9.995},
        {"stock quantity 0 divides by 1", {semEstoque}, 50},
        {"no row valued divides 0 by 1", {}, 0},
        {"a 100 % reduction is credited on the unreduced value", {reduzida}, 22},  // (100 − 12) / 4
        {"a partial reduction credits on the reduced base", {reducaoParcial}, 22},  // base 66.67: 12.00 → 88 / 4
        {"retained ST counts without own ST", {retido}, 11.4},                      // (50 + 7) / 5
        {"own ST only, the retained left out", {stProprio}, 11},                    // (50 + 5) / 5
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_NEAR(CustoUnitario(c.cadeia), c.custo, 1e-9);
    }
}

// The links form a ring, so a walk that did not remember the invoices already met would never end.
TEST(UnitCostOfAnItem, TheComplementChainStopsOnAnInvoiceMetBefore) {
    // 1 is complemented by 2, 2 by 3, and 3 (wrongly) by 1 again.
    const std::map<double, double> seguinte{{1, 2}, {2, 3}, {3, 1}};
    // Stands for the lookup of the complementing invoice: an empty result ends the chain. Company
    // and partner stay the same for each link, so only the sequence can tell the invoices apart.
    const auto proxima = [&](const NotaCadeia& n) -> std::optional<NotaCadeia> {
        auto it = seguinte.find(n.sequencial);
        if (it == seguinte.end()) return std::nullopt;
        return NotaCadeia{.sequencial = it->second, .empresa = 1, .parceiro = 7};
    };
    const auto cadeia = PercorreCadeia({.sequencial = 1, .empresa = 1, .parceiro = 7}, proxima);
    // The starting invoice is part of the result and is not repeated when 3 leads back to it: 1,
    // 2, 3. The size is asserted first because cadeia[2] is read next.
    ASSERT_EQ(cadeia.size(), 3u);
    EXPECT_EQ(cadeia[2].sequencial, 3);
    // No entry for 9, so the chain holds just the invoice it started from.
    EXPECT_EQ(PercorreCadeia({.sequencial = 9, .empresa = 1}, proxima).size(), 1u) << "an invoice nothing complements";
}

// 100.00 of goods with 5.00 expenses, 10.00 discount share and 3.00 freight.
ImpostosSituacao impostos() {
    // The bases and most values start at 1, a figure none of the full calculations gives, so a
    // field that still reads 1 was left untouched. Goods 100 + expenses 5 − discount 10 + freight
    // 3 make the usual base of 98; ISS leaves the freight out and works on 95.
    return {.tipoIpi = 1, .tipoPisCofins = 1, .valorMercadoria = 100, .despesas = 5, .desconto = 10, .valorFrete = 3,
            .valorIpi = 7, .ipi = 10, .baseIpi = 1, .valorIpiNfe = 1, .basePis = 1, .baseCofins = 1, .aliquotaPis = 1.65,
            .aliquotaCofins = 7.6, .valorPis = 1, .valorCofins = 1, .baseIss = 1, .aliquotaIss = 5, .valorIss = 1};
}

// Each case changes one thing in the same input, so a difference from the first row shows what
// that setting does.
TEST(TaxesOfASituation, BasesAndValuesByTypeAndFlags) {
    // Positional, one entry for each update flag; a flag added to the struct would stay off here
    // until this list is extended.
    const AtualizaImpostos tudo{true, true, true, true, true, true, true};
    const AtualizaImpostos nada{};
    auto naoTributado = impostos();
    // Type 2 is the untaxed side of both settings. IPI then gets a base of 105, the goods and
    // expenses without discount or freight, while PIS and COFINS keep their base of 98 and lose
    // only their values.
    naoTributado.tipoIpi = 2;
    naoTributado.tipoPisCofins = 2;
    auto semDesconto = impostos();
    // Leaves the discount out of the IPI base, 100 + 5 + 3 = 108, and out of the ISS base, 100 + 5
    // = 105. PIS and COFINS still deduct it and stay at 98.
    semDesconto.naoConsideraDesconto = true;
    auto complemento = impostos();
    // The bases of a complement are kept as they came in, but the values are worked out again from
    // them: 1 × 1.65 % = 0.0165 and 1 × 7.6 % = 0.076.
    complemento.notaComplemento = true;
    auto liminar = impostos();
    // The highlighted ICMS leaves both bases, 98 − 12 = 86, hence 1.419 and 6.536. The IPI and ISS
    // bases are not affected.
    liminar.valorIcmsDestacado = 12;
    liminar.liminar = ImpostosSituacao::Liminar{.icmsPis = true, .icmsCofins = true};
    const struct {
        const char* nome;
        ImpostosSituacao in;
        AtualizaImpostos flags;
        // With the flags off, an untaxed situation still forces the IPI rate and the PIS and
        // COFINS values to 0, while the IPI value keeps its 1. The flags therefore protect bases
        // and values only where the situation does not exclude the tax.
        double ipi, baseIpi, valorIpi, basePis, valorPis, baseCofins, valorCofins, baseIss, valorIss;
    } casos[] = {
        {"taxed, everything updated", impostos(), tudo, 10, 98, 9.8, 98, 1.617, 98, 7.448, 95, 4.75},
        {"not taxed: IPI in its own base, rates and values 0", naoTributado, tudo, 0, 105, 0, 98, 0, 98, 0, 95, 4.75},
        {"every flag off keeps bases and values", impostos(), nada, 10, 1, 1, 1, 1, 1, 1, 1, 1},
        {"every flag off still zeroes what the situation excludes", naoTributado, nada, 0, 1, 1, 1, 0, 1, 0, 1, 1},
        {"discount left out of IPI and ISS, not of PIS/COFINS", semDesconto, tudo, 10, 108, 10.8, 98, 1.617, 98, 7.448, 105, 5.25},
        {"a complement keeps its PIS/COFINS bases", complemento, tudo, 10, 98, 9.8, 1, 0.0165, 1, 0.076, 95, 4.75},
        {"an injunction takes the highlighted ICMS out", liminar, tudo, 10, 98, 9.8, 86, 1.419, 86, 6.536, 95, 4.75},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const ImpostosSituacao r = CalculaImpostosSituacao(c.in, c.flags);
        EXPECT_NEAR(r.ipi, c.ipi, 1e-9);
        EXPECT_NEAR(r.baseIpi, c.baseIpi, 1e-9);
        // The expected IPI value is held against valorIpiNfe, not against the input's valorIpi of
        // 7, which is a separate field.
        EXPECT_NEAR(r.valorIpiNfe, c.valorIpi, 1e-9);
        EXPECT_NEAR(r.basePis, c.basePis, 1e-9);
        EXPECT_NEAR(r.valorPis, c.valorPis, 1e-9);
        EXPECT_NEAR(r.baseCofins, c.baseCofins, 1e-9);
        EXPECT_NEAR(r.valorCofins, c.valorCofins, 1e-9);
        EXPECT_NEAR(r.baseIss, c.baseIss, 1e-9);
        EXPECT_NEAR(r.valorIss, c.valorIss, 1e-9);
    }
}

TEST(TaxesOfASituation, RelievedIcmsRoundsHalvesToEven) {
    // The ICMS of 1000 × 12 % = 120 is split by the 10 % relief: 12 is relieved and 108 stays due.
    const IcmsDesonerado d = CalculaIcmsDesonerado(1000, 12, 10);
    EXPECT_DOUBLE_EQ(d.valorIcms, 108);
    EXPECT_DOUBLE_EQ(d.valorDesonerado, 12);
    // 104.17 × 12 % less 10 % relief: 11.25036 → 11.25; 1.25004 → 1.25
    const IcmsDesonerado m = CalculaIcmsDesonerado(104.17, 12, 10);
    // Each part is rounded on its own from 12.5004, and the two still add up to 12.50.
    EXPECT_DOUBLE_EQ(m.valorIcms, 11.25);
    EXPECT_DOUBLE_EQ(m.valorDesonerado, 1.25);
}

// The credit rate comes back as a fraction ready to multiply with, not as a percentage.
TEST(PisCofinsOfAnItem, CreditRateAndInjunctionBases) {
    EXPECT_DOUBLE_EQ(AliquotaCreditoPisCofins(50, 1.65), 0.00825) << "half of 1.65 %";
    // A first argument of 0 means the full rate, not a credit of nothing.
    EXPECT_DOUBLE_EQ(AliquotaCreditoPisCofins(0, 1.65), 0.0165);
    EXPECT_DOUBLE_EQ(AliquotaCreditoPisCofins(0, 0), 0) << "no tax remark";
    // Each tax has its own switches. In the second case both bases lose the ICMS of 120, but only
    // COFINS also loses the fund's 20: 1000 − 120 = 880 and 1000 − 120 − 20 = 860.
    const struct {
        const char* nome;
        ImpostosSituacao::Liminar liminar;
        double icms, pis, cofins;
    } casos[] = {
        {"ICMS out of PIS only", {.icmsPis = true}, 120, 880, 1000},
        {"ICMS out of both and the fund out of COFINS", {.icmsPis = true, .icmsCofins = true, .fecpCofins = true, .valorCombatePobreza = 20},
         120, 880, 860},
        {"never below zero", {.icmsPis = true, .icmsCofins = true}, 1200, 0, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // An ICMS above the base, 1200 against 1000, gives 0 and not −200, since a negative base
        // would turn the tax into a credit.
        const BasesPisCofins b = BasesPisCofinsLiminar(1000, c.liminar, c.icms);
        EXPECT_DOUBLE_EQ(b.pis, c.pis);
        EXPECT_DOUBLE_EQ(b.cofins, c.cofins);
    }
}

// Besides the amounts, the situation returned is checked, because several outcomes share the same
// zeros and only the situation tells a refusal from a plain absence of tax.
TEST(DifalSplit, BasesValuesAndRefusalsByForm) {
    using S = ResultadoPartilha::Situacao;
    // The server's single-base figures: the base itself and the difference on it.
    int perguntas = 0;
    // Plays the server's part and counts the calls. On 1000 with a difference of 18 − 12 = 6 it
    // gives a base of 1000 and a value of 60.
    const DifalServidor porFora = [&](char, double base, double diferencial, double, double) {
        ++perguntas;
        return std::pair{base, r2(base * diferencial / 100)};
    };
    // Double base: 1000 less 12 % is 880, and 880 / (1 − 0.20) = 1100. Of that, 20 % is 220; less
    // the 120 of the origin it leaves 100, of which 20 (2 % of 1000) is poverty and 80 the
    // destination's. At a rate of 99 the poverty rate leaves the divisor: 880 / 0.01 = 88000. At
    // 100 the divisor would be 0, so the case is refused.
    const struct {
        const char* nome;
        EntradaPartilha e;
        // A difference of exactly 0 still counts as Calculado and keeps its base: 18 reduced by a
        // third is 12, equal to the interstate rate. Only a rate below it becomes
        // AliquotaDestinoMenor, with the base zeroed too.
        S situacao;
        // The poverty amount is never split between the states. Without a share, and with a share
        // of 0 or 100, the whole difference goes to the destination. On 6.25 at half, the
        // destination gets 3.125 rounded to 3.12 and the origin the rest, 3.13, so no cent is
        // lost. A reduction of 10 % lowers both parts: 18 becomes 16.2, so 4.2 % gives 42, and
        // poverty falls from 20 to 18.
        double base, inicio, destino, pobreza;
    } casos[] = {
        {"double base with poverty: 880 over 0.80",
         {.forma = 'D', .baseIcms = 1000, .valorMercadoria = 1000, .aliquotaDestino = 18, .aliquotaInterestadual = 12,
          .percentualPobreza = 2.0},
         S::Calculado, 1100, 0, 80, 20},
        {"destination 99 drops the poverty rate from the divisor",
         {.forma = 'D', .baseIcms = 1000, .valorMercadoria = 1000, .aliquotaDestino = 99, .aliquotaInterestadual = 12,
          .percentualPobreza = 2.0},
         S::Calculado, 88000, 0, 86980, 20},
        {"destination 100 with poverty leaves nothing to divide by",
         {.forma = 'D', .baseIcms = 1000, .valorMercadoria = 1000, .aliquotaDestino = 100, .aliquotaInterestadual = 12,
          .percentualPobreza = 2.0},
         S::AliquotaDestinoInvalida, 0, 0, 0, 0},
        {"a half share splits the value between the states",
         {.forma = 'D', .baseIcms = 1000, .valorMercadoria = 1000, .aliquotaDestino = 18, .aliquotaInterestadual = 12,
          .percentualPartilha = 50.0, .percentualPobreza = 2.0},
         S::Calculado, 1100, 40, 40, 20},
        {"double base without reduction or poverty takes the server's (a negative poverty counts as 0)",
         {.forma = 'D', .baseIcms = 1000, .valorMercadoria = 1000, .aliquotaDestino = 18, .aliquotaInterestadual = 12,
          .percentualPobreza = -1.0},
         S::Calculado, 1000, 0, 60, 0},
        {"single base: the server's base and value",
         {.forma = 'U', .baseIcms = 1000, .valorMercadoria = 1000, .aliquotaDestino = 18, .aliquotaInterestadual = 12,
          .percentualPartilha = 0.0},
         S::Calculado, 1000, 0, 60, 0},
        {"single base, half share of 6.25: the origin takes the cent the destination's even rounding leaves",
         {.forma = 'U', .baseIcms = 104.17, .valorMercadoria = 104.17, .aliquotaDestino = 18, .aliquotaInterestadual = 12,
          .percentualPartilha = 50.0},
         S::Calculado, 104.17, 3.13, 3.12, 0},
        {"no form at all is the double base",
         {.baseIcms = 1000, .valorMercadoria = 1000, .aliquotaDestino = 18, .aliquotaInterestadual = 12, .percentualPobreza = 2.0},
         S::Calculado, 1100, 0, 80, 20},
        {"single base reduced by 10 %",
         {.forma = 'U', .baseIcms = 1000, .valorMercadoria = 1000, .aliquotaDestino = 18, .aliquotaInterestadual = 12,
          .percentualPobreza = 2.0, .reducaoDestino = 10},
         S::Calculado, 1000, 0, 42, 18},
        {"no destination rate: zeros and the warning",
         {.forma = 'D', .baseIcms = 1000, .valorMercadoria = 1000, .aliquotaDestino = 0, .aliquotaInterestadual = 12},
         S::FaltaAliquotaDestino, 0, 0, 0, 0},
        {"no interstate rate: zeros, no warning",
         {.forma = 'D', .baseIcms = 1000, .valorMercadoria = 1000, .aliquotaDestino = 18, .aliquotaInterestadual = 0},
         S::Zerado, 0, 0, 0, 0},
        // Never below zero: a share outside 0-100 is refused, a destination rate under the
        // interstate one (by its reduction or as it is) leaves no difference.
        {"a share over 100 is refused",
         {.forma = 'U', .baseIcms = 1000, .valorMercadoria = 1000, .aliquotaDestino = 18, .aliquotaInterestadual = 12,
          .percentualPartilha = 130.0},
         S::PartilhaInvalida, 0, 0, 0, 0},
        {"a negative share is refused",
         {.forma = 'D', .baseIcms = 1000, .valorMercadoria = 1000, .aliquotaDestino = 18, .aliquotaInterestadual = 12,
          .percentualPartilha = -10.0},
         S::PartilhaInvalida, 0, 0, 0, 0},
        {"a share of 100 is the whole value to the destination",
         {.forma = 'U', .baseIcms = 1000, .valorMercadoria = 1000, .aliquotaDestino = 18, .aliquotaInterestadual = 12,
          .percentualPartilha = 100.0},
         S::Calculado, 1000, 0, 60, 0},
        {"single base reduced by 50 % below the interstate rate: no difference",
         {.forma = 'U', .baseIcms = 1000, .valorMercadoria = 1000, .aliquotaDestino = 18, .aliquotaInterestadual = 12,
          .reducaoDestino = 50},
         S::AliquotaDestinoMenor, 0, 0, 0, 0},
        {"double base reduced below the interstate rate: no difference",
         {.forma = 'D', .baseIcms = 1000, .valorMercadoria = 1000, .aliquotaDestino = 18, .aliquotaInterestadual = 12,
          .percentualPobreza = 2.0, .reducaoDestino = 50},
         S::AliquotaDestinoMenor, 0, 0, 0, 0},
        {"a destination rate under the interstate one: no difference",
         {.forma = 'U', .baseIcms = 1000, .valorMercadoria = 1000, .aliquotaDestino = 7, .aliquotaInterestadual = 12},
         S::AliquotaDestinoMenor, 0, 0, 0, 0},
        {"reduced to exactly the interstate rate: a difference of 0",
         {.forma = 'U', .baseIcms = 1000, .valorMercadoria = 1000, .aliquotaDestino = 18, .aliquotaInterestadual = 12,
          .reducaoDestino = 100.0 / 3},
         S::Calculado, 1000, 0, 0, 0},
        {"no goods: nothing at all",
         {.forma = 'D', .baseIcms = 1000, .valorMercadoria = 0, .aliquotaDestino = 18, .aliquotaInterestadual = 12},
         S::SemValorMercadoria, 0, 0, 0, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const ResultadoPartilha r = CalculaPartilhaDifal(c.e, porFora, servidor);
        EXPECT_EQ(r.situacao, c.situacao);
        EXPECT_NEAR(r.baseDestino, c.base, 1e-9);
        EXPECT_NEAR(r.valorInicio, c.inicio, 1e-9);
        EXPECT_NEAR(r.valorDestino, c.destino, 1e-9);
        EXPECT_NEAR(r.valorPobreza, c.pobreza, 1e-9);
        // Holds for the refused cases as well: their amounts must be 0, not leftovers of a
        // calculation that was broken off.
        for (double v : {r.baseDestino, r.valorInicio, r.valorDestino, r.valorPobreza}) EXPECT_GE(v, 0);
    }
    // The loop has run up the count with its own cases, so it starts again before the single call
    // that is measured.
    perguntas = 0;
    CalculaPartilhaDifal(casos[0].e, porFora, servidor);
    // A double base with poverty must not ask the server, whose figures know nothing of the
    // poverty rate passed over here.
    EXPECT_EQ(perguntas, 0) << "the double base with poverty is computed here";
}

// The method chooses the steps and the item's situation the formula. The outcome is one of three:
// set a relief, clear the one there is, or leave it alone.
TEST(IcmsRelief, TheBillingMethodAndTheSituationDecide) {
    using A = AjusteDesoneracao::Acao;
    // Relief 10 % on a base of 1000, goods 1000; eligible unless the case says otherwise.
    auto base = [](std::string metodo) {
        // Fields not named here keep their defaults: no SUFRAMA, no resolution, no current relief.
        // A case that depends on one of them has to set it.
        return EntradaDesoneracao{.metodo = std::move(metodo), .elegivel = true, .tipoTributacao = 2, .aliquota = 10,
                                  .valorMercadoria = 1000, .baseIcms = 1000};
    };
    // The input is taken by value, changed and returned, so a change made for one case cannot
    // reach another.
    auto com = [](EntradaDesoneracao e, const std::function<void(EntradaDesoneracao&)>& f) {
        f(e);
        return e;
    };
    // Three formulas appear, on goods and base of 1000. F1 is the plain rate: 10 % = 100. F2
    // grosses the value up first: 1000 / 0.9 × 0.1 = 111.11. F3 also takes in the reduction: (1 −
    // 0.12 × 0.6) × 1000 / 0.88 − 1000 = 54.55. A relief of 100 % would make the divisor of F2
    // zero, so nothing is changed.
    const struct {
        const char* nome;
        EntradaDesoneracao e;
        // Limpa is expected only where valorAtual holds a relief to remove; an ineligible item
        // whose relief is already 0 gives Nada, so no needless change is made to it.
        A acao;
        double valor;
        // Under METODO_M a valid SUFRAMA comes before the public body: the second case sets both
        // and gets 7, not 8. An expired one is passed over, and the tax type then gives 9.
        int motivo;
        // True in the cases that set a relief through a resolution; those by F1 carry no code.
        bool codigo;
    } casos[] = {
        {"M: a public body without SUFRAMA gets F1 with motive 8, no code",
         com(base("METODO_M"), [](auto& e) { e.orgaoPublico = true, e.elegivel = false; }), A::Define, 100, 8, false},
        {"M: a SUFRAMA valid on the entry date gets motive 7",
         com(base("METODO_M"), [](auto& e) { e.suframa = e.suframaValida = true, e.orgaoPublico = true; }), A::Define, 100, 7, false},
        {"M: an expired SUFRAMA leaves it to the tax type (T 2, no resolution: F1, motive 9)",
         com(base("METODO_M"), [](auto& e) { e.suframa = true; }), A::Define, 100, 9, false},
        {"M: T 2 with a resolution: F2 with the code",
         com(base("METODO_M"), [](auto& e) { e.resolucao = 1; }), A::Define, 1000 / 0.9 * 0.1, 9, true},
        {"M: T 1 deferred: F2", com(base("METODO_M"), [](auto& e) { e.tipoTributacao = 1, e.resolucao = 1, e.diferimento = 1; }),
         A::Define, 1000 / 0.9 * 0.1, 9, true},
        {"M: T 1 without deferral nor reduction type clears",
         com(base("METODO_M"), [](auto& e) { e.tipoTributacao = 1, e.resolucao = 1, e.valorAtual = 5; }), A::Limpa, 0, 0, false},
        {"E: T 1, reduction type 1, A 12, R 40: F3",
         com(base("METODO_E"), [](auto& e) { e.tipoTributacao = 1, e.resolucao = 1, e.tipoReducao = 1, e.aliquota = 12, e.reducao = 40; }),
         A::Define, (1 - 0.12 * 0.6) * 1000 / 0.88 - 1000, 9, true},
        {"E has no SUFRAMA step: a public body still goes by the tax type",
         com(base("METODO_E"), [](auto& e) { e.orgaoPublico = true, e.resolucao = 1; }), A::Define, 1000 / 0.9 * 0.1, 9, true},
        {"H: without a resolution nothing changes", com(base("METODO_H"), [](auto& e) { e.valorAtual = 5; }), A::Nada, 0, 0, false},
        {"E: not eligible clears a relief", com(base("METODO_E"), [](auto& e) { e.elegivel = false, e.valorAtual = 50; }), A::Limpa, 0, 0,
         false},
        {"E: not eligible leaves a zero relief alone", com(base("METODO_E"), [](auto& e) { e.elegivel = false; }), A::Nada, 0, 0, false},
        {"P: a SUFRAMA on the invoice never changes the relief",
         com(base("METODO_P"), [](auto& e) { e.suframa = e.suframaValida = true, e.resolucao = 1, e.valorAtual = 5; }), A::Nada, 0, 0, false},
        {"O without SUFRAMA: as E", com(base("METODO_O"), [](auto& e) { e.resolucao = 1; }), A::Define, 1000 / 0.9 * 0.1, 9, true},
        {"another method: nothing", com(base("METODO_A"), [](auto& e) { e.resolucao = 1, e.valorAtual = 5; }), A::Nada, 0, 0, false},
        {"a relief of 100 % leaves nothing to divide by", com(base("METODO_E"), [](auto& e) { e.resolucao = 1, e.aliquota = 100; }),
         A::Nada, 0, 0, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const AjusteDesoneracao a = DecideDesoneracao(c.e);
        EXPECT_EQ(a.acao, c.acao);
        // Value, motive and code mean something only when a relief is set; for the other actions
        // the table's 0, 0 and false are fillers and are not compared.
        if (c.acao != A::Define) continue;
        EXPECT_NEAR(a.valor, c.valor, 1e-9);
        EXPECT_EQ(a.motivo, c.motivo);
        EXPECT_EQ(a.comCodigo, c.codigo);
    }
}

TEST(SocialSecurityWithholding, TotalsLessSubcontractorsAndProcesses) {
    // The first three figures make the principal, 300 − 50 − 100 = 150, and the last two the
    // additional, 40 − 10 = 30; a deduction from one does not touch the other.
    const TotaisPrevidencia t = TotalizaPrevidencia(300, 50, 100, 40, 10);
    EXPECT_DOUBLE_EQ(t.principal, 150);
    EXPECT_DOUBLE_EQ(t.adicional, 30);
    // The sum of the two net amounts, 150 + 30, not of the gross ones.
    EXPECT_DOUBLE_EQ(t.geral, 180);
    EXPECT_DOUBLE_EQ(TotalizaPrevidencia(0, 0, 0, 0, 0).geral, 0);
}

}  // namespace
