// The item arithmetic against figures worked out by hand.
#include "items/CalculoItemEntrada.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace calculo_item;

// The server's round as the database gives it: halves away from zero.
const Arredonda servidor = [](double v, int casas) { return casas == 2 ? r2(v) : v; };

TEST(RoundingOfItems, EachRoundingKeepsItsOwnRuleForHalves) {
    EXPECT_DOUBLE_EQ(RedondaValores(0.125, 2), 0.12);
    EXPECT_DOUBLE_EQ(r2(0.125), 0.13);
    EXPECT_DOUBLE_EQ(servidor(0.125, 2), 0.13);
    EXPECT_DOUBLE_EQ(RedondaValores(0.135, 2), 0.14);
    EXPECT_DOUBLE_EQ(r2(-0.125), -0.13);
    EXPECT_DOUBLE_EQ(r2(2.675), 2.68) << "the decimal value, not its binary neighbour";
}

struct CasoLinha {
    const char* nome;
    LinhaValor linha;
    double mercadoria;
    bool excedeu;
    std::optional<double> desconto;
};

TEST(LineValueOfAnItem, GoodsFollowUnitValueQuantityAndDiscount) {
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
        EXPECT_EQ(r.valorDesconto, c.desconto);
    }
}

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
        ASSERT_EQ(u.has_value(), c.unitario.has_value());
        if (u) {
            EXPECT_NEAR(*u, *c.unitario, 1e-9);
        }
    }
    EXPECT_DOUBLE_EQ(ValorTotal(100, 10, 5), 115);
}

// 100.00 of goods on an invoice of 200.00 with 20.00 discount and 10.00 expenses; own freight
// 5.00, IPI 10 % (10.00), ICMS 12 %, PIS 1.65 and COFINS 7.60, all credited; 10 in stock.
LinhaCusto linhaCompleta() {
    return {.valorMercadoria = 100, .totalProdutosNota = 200, .descontosNota = 20, .despesasAcessoriasNota = 10,
            .valorFrete = 5, .valorIpi = 10, .ipi = 10, .icms = 12, .valorPis = 1.65, .valorCofins = 7.6,
            .creditaIpi = 1, .creditaIcms = 1, .creditaPis = 1, .creditaCofins = 1, .quantidadeUnd = 10};
}

TEST(UnitCostOfAnItem, TheValuedLineTakesSharesFreightAndCredits) {
    // share 50 %: discount 10, expenses 5; ICMS on 90 = 10.80;
    // 100 + 10 − 10 − 10.80 − 1.65 − 7.60 − 10 + 5 + 5 = 79.95
    const RateioLinha r = RateiaValoresNotaItem(linhaCompleta());
    EXPECT_DOUBLE_EQ(r.share, 50);
    EXPECT_DOUBLE_EQ(r.desconto, 10);
    EXPECT_DOUBLE_EQ(r.despesas, 5);
    EXPECT_DOUBLE_EQ(r.creditoIcms, 10.8);
    EXPECT_DOUBLE_EQ(r.valor, 79.95);
}

TEST(UnitCostOfAnItem, ValuationOverTheChain) {
    LinhaCusto reduzida{.valorMercadoria = 100, .totalProdutosNota = 100, .icms = 12, .reducaoIcms = 100, .creditaIcms = 1,
                        .quantidadeUnd = 4};
    LinhaCusto reducaoParcial = reduzida;
    reducaoParcial.reducaoIcms = 33.33;
    reducaoParcial.icms = 18;
    LinhaCusto retido{.valorMercadoria = 50, .totalProdutosNota = 50, .valorIcmsStRetido = 7, .creditaIcmsSt = 1, .quantidadeUnd = 5};
    LinhaCusto stProprio = retido;
    stProprio.valorIcmsSt = 5;
    LinhaCusto semEstoque{.valorMercadoria = 50, .totalProdutosNota = 50};
    // A price complement of the same material: 20.00 more, no quantity of its own.
    LinhaCusto complemento{.valorMercadoria = 20, .totalProdutosNota = 20};
    const struct {
        const char* nome;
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

TEST(UnitCostOfAnItem, TheComplementChainStopsOnAnInvoiceMetBefore) {
    // 1 is complemented by 2, 2 by 3, and 3 (wrongly) by 1 again.
    const std::map<double, double> seguinte{{1, 2}, {2, 3}, {3, 1}};
    const auto proxima = [&](const NotaCadeia& n) -> std::optional<NotaCadeia> {
        auto it = seguinte.find(n.sequencial);
        if (it == seguinte.end()) return std::nullopt;
        return NotaCadeia{.sequencial = it->second, .empresa = 1, .parceiro = 7};
    };
    const auto cadeia = PercorreCadeia({.sequencial = 1, .empresa = 1, .parceiro = 7}, proxima);
    ASSERT_EQ(cadeia.size(), 3u);
    EXPECT_EQ(cadeia[2].sequencial, 3);
    EXPECT_EQ(PercorreCadeia({.sequencial = 9, .empresa = 1}, proxima).size(), 1u) << "an invoice nothing complements";
}

// 100.00 of goods with 5.00 expenses, 10.00 discount share and 3.00 freight.
ImpostosSituacao impostos() {
    return {.tipoIpi = 1, .tipoPisCofins = 1, .valorMercadoria = 100, .despesas = 5, .desconto = 10, .valorFrete = 3,
            .valorIpi = 7, .ipi = 10, .baseIpi = 1, .valorIpiNfe = 1, .basePis = 1, .baseCofins = 1, .aliquotaPis = 1.65,
            .aliquotaCofins = 7.6, .valorPis = 1, .valorCofins = 1, .baseIss = 1, .aliquotaIss = 5, .valorIss = 1};
}

TEST(TaxesOfASituation, BasesAndValuesByTypeAndFlags) {
    const AtualizaImpostos tudo{true, true, true, true, true, true, true};
    const AtualizaImpostos nada{};
    auto naoTributado = impostos();
    naoTributado.tipoIpi = 2;
    naoTributado.tipoPisCofins = 2;
    auto semDesconto = impostos();
    semDesconto.naoConsideraDesconto = true;
    auto complemento = impostos();
    complemento.notaComplemento = true;
    auto liminar = impostos();
    liminar.valorIcmsDestacado = 12;
    liminar.liminar = ImpostosSituacao::Liminar{.icmsPis = true, .icmsCofins = true};
    const struct {
        const char* nome;
        ImpostosSituacao in;
        AtualizaImpostos flags;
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
    const IcmsDesonerado d = CalculaIcmsDesonerado(1000, 12, 10);
    EXPECT_DOUBLE_EQ(d.valorIcms, 108);
    EXPECT_DOUBLE_EQ(d.valorDesonerado, 12);
    // 104.17 × 12 % less 10 % relief: 11.25036 → 11.25; 1.25004 → 1.25
    const IcmsDesonerado m = CalculaIcmsDesonerado(104.17, 12, 10);
    EXPECT_DOUBLE_EQ(m.valorIcms, 11.25);
    EXPECT_DOUBLE_EQ(m.valorDesonerado, 1.25);
}

}  // namespace
