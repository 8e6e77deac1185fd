// ICMS of a purchase-invoice item: shares, remainder on the largest item, base, value, country 5860.
#include "items/ICMSItemEntrada.h"
#include "platform/db/Database.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// The arguments of one call, with the defaults of a plain taxed item.
struct Item {
    // The rate, the reduction and the base are both input and output. An untaxed item, for
    // instance, comes back with rate and reduction 0, so the tests check these fields after the
    // call too.
    double aliquota = 18, reducao = 0, base = 0;
    double descontoNota = 0, valorMercadoria = 100, totalProdutos = 100, despesasNota = 0, frete = 0, ipiBase = 0;
    int tipoTributacao = 1, ajustaRateio = 0;
    // Results start at -1, which none of the expected shares or taxes equals, so a field the call
    // left alone can be told from one it set to 0.
    double descontoRateado = -1, despesasRateadas = -1, valorICMS = -1;
    int atualizaBase = 0, calculaValor = 1;
    double nota = 1, item = 1;
    int naoConsideraDesconto = 0, st090 = 0;
    double diferido = 0, descontoItem = 0;
    int modalidade = 0;
    double pauta = 0;

    // Runs the calculation on the fields themselves, so results replace inputs. A second call on
    // the same object starts from the base the first one left, and with atualizaBase 0 a base
    // other than 0 is kept.
    Item& calcula() {
        CalculaICMSItemEntrada(aliquota, reducao, base, descontoNota, valorMercadoria, totalProdutos, despesasNota, frete,
                               ipiBase, tipoTributacao, ajustaRateio, descontoRateado, despesasRateadas, valorICMS,
                               atualizaBase, calculaValor, nota, item, naoConsideraDesconto, st090, diferido,
                               descontoItem, modalidade, pauta);
        return *this;
    }
};

class ICMSItem : public ::testing::Test {
protected:
    void SetUp() override {
        conn_ = database_.connect();
        // Puts the test connection behind the name Data_Base, through which the calculation
        // reaches the stored items, invoices and configuration. It must be attached before the
        // first call.
        base_.attach(conn_.get());
        // The two invoices differ in their currency index. Index 1 matches the moeda_nacional that
        // pais() sets, so invoice 1 is in national currency and invoice 2 is not.
        sql("insert into palun_mat.nota_entrada (sequencial_nota_entrada, codigo_indice) values (1, 1)");
        sql("insert into palun_mat.nota_entrada (sequencial_nota_entrada, codigo_indice) values (2, 2)");
    }
    void TearDown() override { base_.detach(); }
    void sql(const char* texto, const QVariantList& valores = {}) {
        db::execSql(*conn_, QString::fromUtf8(texto), valores);
    }
    void item(double sequencial, double nota, double valorTotal) {
        sql("insert into palun_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, valor_total) "
            "values (:1, :2, :3)",
            {sequencial, nota, valorTotal});
    }
    // Stores the shares of an item as saving it would. The adjustment of a later item reads them
    // to find what is left of the invoice amounts.
    void gravaRateio(double sequencial, double desconto, double despesas) {
        sql("update palun_mat.item_entrada set desconto_nota = :1, despesas_acessorias = :2 where sequencial_item_entrada = :3",
            {desconto, despesas, sequencial});
    }
    void pais(int codigo) {
        // Updates the configuration row already in the test database; it inserts none.
        sql("update palun.config_palun set codigo_pais_empresa = :1, moeda_nacional = 1", {codigo});
    }

    testing_support::TestDatabase database_;
    // Declared after database_ and before base_, so destruction runs the other way: the name goes
    // first, then the connection, then the database.
    std::unique_ptr<db::Connection> conn_;
    db::Database base_{QStringLiteral("Data_Base")};
};

TEST_F(ICMSItem, DiscountSharedByItemsWithTheRemainderOnTheLargest) {
    // Items of 1.00, 1.00 and 1.50; an invoice discount of 1.00 and expenses of 0.10.
    item(1, 1, 1.00);
    item(2, 1, 1.00);
    item(3, 1, 1.50);
    // Plain shares of the discount are 1.00 / 3.50 = 0.29 twice and 1.50 / 3.50 = 0.43, together
    // 1.01. The cent too many comes off the largest item, which gets 0.42. The expenses of 0.03,
    // 0.03 and 0.04 already add up to 0.10 and need no correction.
    const struct {
        double sequencial, valor, desconto, despesas;
    } passos[] = {{1, 1.00, 0.29, 0.03}, {2, 1.00, 0.29, 0.03}, {3, 1.50, 0.42, 0.04}};
    for (const auto& p : passos) {
        Item i;
        i.item = p.sequencial;
        i.valorMercadoria = p.valor;
        i.totalProdutos = 3.50;
        i.descontoNota = 1.00;
        i.despesasNota = 0.10;
        i.ajustaRateio = 1;
        i.aliquota = 12;
        i.calcula();
        EXPECT_DOUBLE_EQ(i.descontoRateado, p.desconto) << "item " << p.sequencial;
        EXPECT_DOUBLE_EQ(i.despesasRateadas, p.despesas) << "item " << p.sequencial;
        EXPECT_DOUBLE_EQ(i.base, p.valor + p.despesas - p.desconto);
        // Has to happen before the next item is computed, since the remainder for item 3 is worked
        // out from the stored shares of items 1 and 2.
        gravaRateio(p.sequencial, i.descontoRateado, i.despesasRateadas);
    }
    // Computed again with the others stored, the largest item keeps its corrected share.
    Item i;
    i.item = 3;
    i.valorMercadoria = 1.50;
    i.totalProdutos = 3.50;
    i.descontoNota = 1.00;
    i.despesasNota = 0.10;
    i.ajustaRateio = 1;
    i.aliquota = 12;
    i.calcula();
    // The others hold 0.29 + 0.29 = 0.58, which leaves 0.42. The 0.42 already stored for item 3
    // must not be counted among them, or the rest would come out wrong.
    EXPECT_DOUBLE_EQ(i.descontoRateado, 0.42);
    EXPECT_DOUBLE_EQ(i.base, 1.12);
    EXPECT_DOUBLE_EQ(i.valorICMS, 0.13);  // 1.12 x 12 % = 0.1344
    // Without the adjustment each item has its plain share.
    i.ajustaRateio = 0;
    // The base is still the 1.12 of the previous call and is kept as an input, so just the
    // discount share is checked here.
    i.calcula();
    EXPECT_DOUBLE_EQ(i.descontoRateado, 0.43);
}

TEST_F(ICMSItem, RemainderStaysWhenTheItemIsNotTheLargestOrAloneOrNothingIsShared) {
    item(1, 1, 1.00);
    item(3, 1, 1.50);
    // Passed by reference and corrected in place. Each call below must leave them as they were,
    // which lets one variable serve several cases.
    double desconto = 0.29, despesas = 0;
    AjustaDiferencaRateio(desconto, despesas, 1, 1, 0, 1.00, 1.00, 2.50);  // item 3 is the largest
    EXPECT_DOUBLE_EQ(desconto, 0.29);
    AjustaDiferencaRateio(desconto, despesas, 1, 3, 0, 0, 1.50, 2.50);      // nothing to share
    EXPECT_DOUBLE_EQ(desconto, 0.29);
    item(5, 2, 9.00);
    AjustaDiferencaRateio(desconto, despesas, 2, 5, 0, 1.00, 9.00, 9.00);   // no other item
    EXPECT_DOUBLE_EQ(desconto, 0.29);
    desconto = 0.43;
    // The stored 1.00 and 1.50 plus this item's 1.50 make 4.00 of a products total of 4.50. While
    // the items do not add up to the total, the difference may belong to one not entered yet, so
    // no remainder is assigned.
    AjustaDiferencaRateio(desconto, despesas, 1, 4, 0, 1.00, 1.50, 4.50);   // an item still missing
    EXPECT_DOUBLE_EQ(desconto, 0.43);
}

TEST_F(ICMSItem, TheItemBeingTypedTakesTheRestUpToItsValueAndLeavesTheOthersTheirs) {
    // Stored items of 0.01 each with no share; the item typed (0.02, not stored yet) is the largest.
    item(1, 1, 0.01);
    item(2, 1, 0.01);
    Item i;
    i.item = 3;
    i.valorMercadoria = 0.02;
    i.totalProdutos = 0.04;
    i.descontoNota = 0.04;
    i.despesasNota = 0.03;
    i.ajustaRateio = 1;
    i.calcula();
    // The plain share is 0.02 and the other items hold none, so the whole 0.04 would fall to this
    // item. The discount stops at the goods value of 0.02.
    EXPECT_DOUBLE_EQ(i.descontoRateado, 0.02) << "no discount share beyond the item's value";
    // Expenses have no such limit: the item takes all 0.03, more than its own value. The base is
    // then 0.02 + 0.03 - 0.02 = 0.03.
    EXPECT_DOUBLE_EQ(i.despesasRateadas, 0.03) << "its own share and the rest";
    EXPECT_DOUBLE_EQ(i.base, 0.03);
}

TEST_F(ICMSItem, BaseAndValueByTheItemsKind) {
    // A country other than 5860, so the tax is computed on top of the base instead of being taken
    // out of it.
    pais(1058);
    // Applies the changes of one case to a default item and computes it. The auto return type
    // drops the reference that calcula() gives, so the table holds copies and not references to
    // the local item.
    const auto caso = [](auto ajusta) {
        Item i;
        ajusta(i);
        return i.calcula();
    };
    // Some rows traced: a reduction of 33.335 % of 100 is rounded to 33.34, so the base is 66.66
    // and the tax 11.9988, or 12.00. Goods of 90 with an item discount of 10 count as 100; the
    // invoice share of 10 brings the base back to 90. With st090 an untaxed item keeps its rate:
    // 200 x 12 % = 24, half of it deferred, leaves 12.
    const struct {
        const char* nome;
        Item obtido;
        double aliquota, reducao, base, valor;
    } casos[] = {
        {"taxed, base 0 computed with AtualizaBase 0", caso([](Item&) {}), 18, 0, 100, 18},
        {"taxed, base 500 kept", caso([](Item& i) { i.base = 500; }), 18, 0, 500, 90},
        {"taxed, base 500 recomputed", caso([](Item& i) { i.base = 500; i.atualizaBase = 1; }), 18, 0, 100, 18},
        {"taxed, goods value 0 keeps the base",
         caso([](Item& i) { i.base = 500; i.atualizaBase = 1; i.valorMercadoria = 0; }), 18, 0, 500, 90},
        {"reduction", caso([](Item& i) { i.reducao = 10; }), 18, 10, 90, 16.2},
        {"reduction rounded before it is taken off", caso([](Item& i) { i.reducao = 33.335; }), 18, 33.335, 66.66, 12},
        {"IPI, freight and expenses enter the base",
         caso([](Item& i) { i.ipiBase = 7; i.frete = 5; i.despesasNota = 20; }), 18, 0, 132, 23.76},
        {"discount share leaves the base", caso([](Item& i) { i.descontoNota = 10; }), 18, 0, 90, 16.2},
        {"discount share kept in the base", caso([](Item& i) { i.descontoNota = 10; i.naoConsideraDesconto = 1; }), 18, 0,
         100, 18},
        {"item discount counts in the goods value",
         caso([](Item& i) { i.valorMercadoria = 90; i.descontoItem = 10; i.descontoNota = 10; }), 18, 0, 90, 16.2},
        {"list price", caso([](Item& i) { i.modalidade = 1; i.pauta = 150; }), 18, 0, 150, 27},
        {"list price 0 falls back to the goods", caso([](Item& i) { i.modalidade = 1; }), 18, 0, 100, 18},
        {"deferred half", caso([](Item& i) { i.diferido = 50; }), 18, 0, 100, 9},
        {"deferred fully", caso([](Item& i) { i.diferido = 100; }), 18, 0, 100, 0},
        {"untaxed", caso([](Item& i) { i.tipoTributacao = 2; i.reducao = 10; }), 0, 0, 100, 0},
        {"untaxed, base rounded half to even", caso([](Item& i) { i.tipoTributacao = 2; i.valorMercadoria = 10.125; }), 0,
         0, 10.12, 0},
        {"090: base and rate as given",
         caso([](Item& i) { i.tipoTributacao = 2; i.st090 = 1; i.base = 200; i.aliquota = 12; i.diferido = 50; }), 12, 0,
         200, 12},
        {"value left alone", caso([](Item& i) { i.calculaValor = 0; }), 18, 0, 100, -1},
        {"no products total: shares of 0",
         caso([](Item& i) { i.totalProdutos = 0; i.descontoNota = 10; i.despesasNota = 5; }), 18, 0, 100, 18},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_DOUBLE_EQ(c.obtido.aliquota, c.aliquota);
        EXPECT_DOUBLE_EQ(c.obtido.reducao, c.reducao);
        EXPECT_DOUBLE_EQ(c.obtido.base, c.base);
        EXPECT_DOUBLE_EQ(c.obtido.valorICMS, c.valor);
    }
    const Item semTotal = caso([](Item& i) { i.totalProdutos = 0; i.descontoNota = 10; i.despesasNota = 5; });
    // Starting from -1, an exact 0 shows that the shares were written, without dividing by the
    // products total of 0.
    EXPECT_EQ(semTotal.descontoRateado, 0);
    EXPECT_EQ(semTotal.despesasRateadas, 0);
}

TEST_F(ICMSItem, Country5860TaxIsContainedInTheAmount) {
    pais(5860);
    // The given amount includes the tax, so the base is the amount / (1 + rate): 11000 / 1.10 =
    // 10000 with a tax of 1000. In national currency 11000.6 / 1.10 = 10000.55 becomes 10001, and
    // its tax of 1000.1 becomes 1000. Deferral halves the tax and leaves the reduced base alone.
    const struct {
        const char* nome;
        double nota, base, aliquota, diferido, baseFinal, valor;
    } casos[] = {
        {"national currency: no decimals", 1, 11000, 10, 0, 10000, 1000},
        {"national currency, rounded to units", 1, 11000.6, 10, 0, 10001, 1000},
        {"other currency: two decimals", 2, 110.55, 10, 0, 100.50, 10.05},
        {"rate 0", 1, 500, 0, 0, 500, 0},
        {"deferral after the base is reduced", 1, 11000, 10, 50, 10000, 500},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Item i;
        // The invoice selects the currency, and with it the rounding: whole units for invoice 1,
        // cents for invoice 2.
        i.nota = c.nota;
        i.base = c.base;
        i.aliquota = c.aliquota;
        i.diferido = c.diferido;
        i.calcula();
        // The base is replaced although atualizaBase is 0, unlike the taxed item of the other
        // country, whose given base of 500 is kept.
        EXPECT_DOUBLE_EQ(i.base, c.baseFinal);
        EXPECT_DOUBLE_EQ(i.valorICMS, c.valor);
    }
}

}  // namespace
