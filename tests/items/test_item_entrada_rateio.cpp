// The invoice's own splits typed through the screens: the items' shares of the header discount
// and expenses add up to the header to the cent, whether the header was typed before the items
// or after them, no share passes its item, the item that takes the rest has its ICMS computed
// with it, and every item's unit cost is the same in both orders.
#include "items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/ui/StdControls.h"
#include "tests/items/ItemTelaFixture.h"
#include "tests/support/entry/NotaEntradaDetalheFixture.h"

#include <cmath>
#include <vector>

namespace {

long long centavos(double v) { return std::llround(v * 100); }

QString numero(double v) { return QString::number(v, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')); }

// One item as stored.
struct ItemGravado {
    double mercadoria = 0, desconto = 0, despesas = 0, acrescimo = 0, base = 0, icms = 0, unitario = 0;
};

struct CasoRateio {
    const char* nome;
    std::vector<double> itens;  // goods of each item (quantity 1), in the order typed
    double desconto, despesas;
    std::vector<double> descontos, despesasItens;  // the shares by hand, in the order typed
    std::vector<double> custos;                     // unit costs by hand; empty: only the same in both orders
    double totalCabecalho = 0;                      // a products total other than the items' sum (0: their sum)
};

void PrintTo(const CasoRateio& c, std::ostream* os) { *os << c.nome; }

class RateioNotaBase : public testing_item::TelaItem {
protected:
    // An open invoice with no items and its header amounts still 0.
    double notaVazia(int numero) {
        return testing_support::grava(banco->conn(),
                                      {.sequencial = 9300.0 + numero % 100, .numero = numero, .valorTotal = 0, .totalProdutos = 0});
    }
    static void cabecalho(TF_Nota_Entrada_Detalhe_Novo& d, double total, double desconto, double despesas) {
        digita(d.DBEdit7, numero(total));
        digita(d.DBEdit8, numero(desconto));
        digita(d.DBEdit9, numero(despesas));
    }
    // An item of supplies typed on the item screen: one gallon at `valor`, CFOP 1101, ICMS at 18 %
    // credited (or of situation 090, not taxed).
    void digitaItem(TF_Nota_Entrada_Detalhe_Novo& d, double valor, bool tributado = true) {
        bool mostrou = false;
        modal().expect(QStringLiteral("F_Nota_Entrada_Detalhe_Item_Novo"), [&](ui::Form& f) {
            mostrou = true;
            auto& t = static_cast<TF_Nota_Entrada_Detalhe_Item_Novo&>(f);
            digita(t.DBEdit1, QStringLiteral("4"));
            digita(t.DBEdit13, QStringLiteral("1"));
            digita(t.DBEdit3, numero(valor));
            digita(t.DBEdit18, QStringLiteral("1101"));
            digita(t.DBEdit20, tributado ? QStringLiteral("000") : QStringLiteral("090"));
            if (tributado) {
                digita(t.DBEdit4, QStringLiteral("18"));
                if (!t.cbIcms->Checked()) screen::click(t.cbIcms);
            }
            digita(t.DBEdit38, QStringLiteral("003"));
            screen::click(t.B_Grava);
            EXPECT_FALSE(t.isVisible()) << errors.join(QStringLiteral(" | ")).toStdString();
        });
        screen::click(d.b_add_item);
        EXPECT_TRUE(mostrou);
    }
    static void sai(TF_Nota_Entrada_Detalhe_Novo& d, ui::ScriptedDialogs& caixas) {
        if (d.MainTable->UpdatesPending() || RegistroAlterado(d.MainTable)) caixas.expect(QStringLiteral("Dados alterados"), ui::mrYes);
        screen::click(d.B_Sair);
    }
    std::vector<ItemGravado> gravados(double nota) {
        std::vector<ItemGravado> r;
        auto st = banco->conn().prepare(QStringLiteral(
            "SELECT valor_mercadoria, desconto_nota, despesas_acessorias, acrescimo_nota, base_calculo_icms, valor_icms_nfe, "
            "valor_unitario FROM palun_mat.item_entrada WHERE sequencial_nota_entrada = :1 ORDER BY sequencial_item_entrada"));
        st->bind(0, nota);
        st->execute();
        while (st->fetch())
            r.push_back({st->value(0).toDouble(), st->value(1).toDouble(), st->value(2).toDouble(), st->value(3).toDouble(),
                         st->value(4).toDouble(), st->value(5).toDouble(), st->value(6).toDouble()});
        return r;
    }
};

class RateioNota : public RateioNotaBase, public ::testing::WithParamInterface<CasoRateio> {};

TEST_P(RateioNota, TheSharesAddUpToTheHeaderAndTheCostsAreTheSameWhicheverIsTypedFirst) {
    const CasoRateio& c = GetParam();
    double soma = 0;
    for (double v : c.itens) soma += v;
    const double total = c.totalCabecalho != 0 ? c.totalCabecalho : soma;
    const double antes = notaVazia(5301), depois = notaVazia(5302);
    std::vector<double> custosSemDesconto[2];
    abreLista();
    // The header first, then the items.
    posiciona(antes);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        cabecalho(d, total, c.desconto, c.despesas);
        for (double v : c.itens) digitaItem(d, v);
        sai(d, dialogs());
    });
    const std::vector<ItemGravado> primeiro = gravados(antes);
    // The items first, then the header.
    posiciona(depois);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        for (double v : c.itens) digitaItem(d, v);
        cabecalho(d, total, c.desconto, c.despesas);
        sai(d, dialogs());
    });
    const std::vector<ItemGravado> segundo = gravados(depois);
    // The discount back to 0 on both.
    for (double nota : {antes, depois}) {
        posiciona(nota);
        altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
            digita(d.DBEdit8, QStringLiteral("0"));
            sai(d, dialogs());
        });
        for (const ItemGravado& i : gravados(nota)) custosSemDesconto[nota == antes ? 0 : 1].push_back(i.unitario);
    }

    ASSERT_EQ(primeiro.size(), c.itens.size());
    ASSERT_EQ(segundo.size(), c.itens.size());
    for (const auto* gravado : {&primeiro, &segundo}) {
        SCOPED_TRACE(gravado == &primeiro ? "header first" : "header after");
        long long descontos = 0, despesas = 0;
        for (size_t k = 0; k < gravado->size(); ++k) {
            SCOPED_TRACE(k);
            const ItemGravado& i = (*gravado)[k];
            descontos += centavos(i.desconto);
            despesas += centavos(i.despesas);
            EXPECT_EQ(centavos(i.desconto), centavos(c.descontos[k]));
            EXPECT_EQ(centavos(i.despesas), centavos(c.despesasItens[k]));
            EXPECT_EQ(centavos(i.acrescimo), centavos(i.despesas)) << "ACRESCIMO_NOTA follows DESPESAS_ACESSORIAS";
            EXPECT_LE(i.desconto, i.mercadoria);
            EXPECT_GE(i.desconto, 0);
            // The ICMS as a fresh computation gives it with the item's shares.
            const double base = std::round((i.mercadoria + i.despesas - i.desconto) * 100) / 100;
            EXPECT_EQ(centavos(i.base), centavos(base));
            EXPECT_EQ(centavos(i.icms), std::llround(base * 18));
            if (!c.custos.empty()) {
                EXPECT_NEAR(i.unitario, c.custos[k], 1e-9);
            }
        }
        if (c.totalCabecalho == 0) {
            EXPECT_EQ(descontos, centavos(c.desconto));
            EXPECT_EQ(despesas, centavos(c.despesas));
        }
    }
    for (size_t k = 0; k < c.itens.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(primeiro[k].unitario, segundo[k].unitario, 1e-9) << "unit cost by the order of typing";
        EXPECT_NEAR(custosSemDesconto[0][k], custosSemDesconto[1][k], 1e-9) << "unit cost with the discount back to 0";
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
}

const std::vector<double> seteItens(7, 14.29);

INSTANTIATE_TEST_SUITE_P(
    Casos, RateioNota,
    ::testing::Values(
        CasoRateio{"the largest typed last takes the rest", {1.00, 1.00, 1.50}, 1.00, 0, {0.29, 0.29, 0.42}, {0, 0, 0}, {}},
        CasoRateio{"the largest typed first takes the rest", {1.50, 1.00, 1.00}, 1.00, 0, {0.42, 0.29, 0.29}, {0, 0, 0}, {}},
        CasoRateio{"seven equal items: the first takes the rest of both",
                   seteItens,
                   1.00,
                   1.00,
                   {0.16, 0.14, 0.14, 0.14, 0.14, 0.14, 0.14},
                   {0.16, 0.14, 0.14, 0.14, 0.14, 0.14, 0.14},
                   {}},
        CasoRateio{"the rest on the item of 33.34 with its ICMS", {33.33, 33.33, 33.34}, 10.00, 0, {3.33, 3.33, 3.34}, {0, 0, 0}, {}},
        // 100 − 10 less the ICMS credited on 90 (16.20), in both orders.
        CasoRateio{"one item at 18 % with a discount", {100.00}, 10.00, 0, {10.00}, {0}, {73.80}},
        CasoRateio{"a header total other than the items' gets no rest", {1.00, 1.00, 1.50}, 1.00, 0, {0.28, 0.28, 0.42}, {0, 0, 0},
                   {}, 3.60}),
    [](const ::testing::TestParamInfo<CasoRateio>& i) {
        std::string s;
        for (const char* p = i.param.nome; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) s += *p;
        return s;
    });

// 999 items of 0.01 and 1 % off (0.10): every plain share rounds to 0.00, so the rest is the
// whole discount; no item takes more than its 0.01, and ten items end with a cent each.
TEST_F(RateioNotaBase, NoItemIsDiscountedBeyondItsValueWhenTheRestPassesOn) {
    constexpr int kItens = 999;
    auto nota = [&](int numero, double desconto, int gravados) {
        const double seq = testing_support::grava(
            banco->conn(), {.sequencial = 9390.0 + numero % 10, .numero = numero, .valorTotal = 9.99 - desconto, .totalProdutos = 9.99});
        sql(QStringLiteral("UPDATE palun_mat.nota_entrada SET descontos = :1 WHERE sequencial_nota_entrada = :2"), {desconto, seq});
        for (int k = 0; k < gravados; ++k) {
            testing_support::ItemEntrada i = testing_detalhe::suprimento(60000.0 + numero % 10 * 1000 + k, 0.01, 1);
            testing_support::grava(banco->conn(), seq, i);
        }
        sql(QStringLiteral("UPDATE palun_mat.item_entrada SET desconto_nota = 0, despesas_acessorias = 0 WHERE sequencial_nota_entrada = :1"),
            {seq});
        return seq;
    };
    // The discount on the header first, the last item typed; the items first, the discount typed.
    const double antes = nota(5391, 0.10, kItens - 1), depois = nota(5392, 0, kItens);
    abreLista();
    posiciona(antes);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        digitaItem(d, 0.01, false);
        sai(d, dialogs());
    });
    posiciona(depois);
    altera([&](TF_Nota_Entrada_Detalhe_Novo& d) {
        digita(d.DBEdit8, QStringLiteral("0,10"));
        sai(d, dialogs());
    });
    for (double n : {antes, depois}) {
        SCOPED_TRACE(n == antes ? "header first" : "header after");
        const std::vector<ItemGravado> itens = gravados(n);
        ASSERT_EQ(itens.size(), size_t(kItens));
        long long soma = 0;
        int comCentavo = 0;
        for (const ItemGravado& i : itens) {
            soma += centavos(i.desconto);
            EXPECT_GE(centavos(i.desconto), 0);
            EXPECT_LE(centavos(i.desconto), 1);
            comCentavo += centavos(i.desconto) == 1;
            EXPECT_NEAR(i.unitario, 0.01, 1e-9) << "its own goods net of its own share of 0.00";
        }
        EXPECT_EQ(soma, 10);
        EXPECT_EQ(comCentavo, 10);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral(" | ")).toStdString();
}

}  // namespace
