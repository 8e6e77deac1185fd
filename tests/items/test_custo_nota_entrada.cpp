// The unit cost of an imported item: the arithmetic of one invoice, the truncation, and the walk
// over the chain of complementary invoices on a context without a screen.
#include "items/U_CustoNotaEntrada.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "tests/support/frame/LibraryOnDatabase.h"
#include "tests/support/NotasEntrada.h"
#include "tests/support/Screen.h"

#include <gtest/gtest.h>

using namespace custo_nota_entrada;

namespace {

// Checks the cost arithmetic in layers, from pure functions up to a run on stored invoices. The
// first tests pass plain numbers to the truncation, to the cost of one item and to the
// depreciation base. The fixture then stores an invoice and its complement, opens the heading and
// item rows as queries and hands them to the costing in a context whose DIFAL steps are
// replaceable functions. The costing leaves its result in the open item row, and the tests read it
// back from there, so a context has to be built before each run.
TEST(TruncaDuasCasas, KeepsTheHundredthsAsASmallInteger) {
    // A value a hair under a hundredth counts as that hundredth: 12.3399999 gives 12.34, where a
    // bare cut would give 12.33. 0.999 is not near enough and falls to 0.99. Negative values are
    // cut towards zero, so -1.555 gives -1.55 and not -1.56.
    const struct {
        double x, esperado;
    } casos[] = {{12.3456, 12.34}, {12.3399999, 12.34}, {-1.555, -1.55}, {33.3333333, 33.33}, {0.999, 0.99}, {7, 7}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.x);
        EXPECT_DOUBLE_EQ(TruncaDuasCasas(c.x), c.esperado);
    }
}

struct CasoCusto {
    // Becomes the suffix of the generated test name, so it must be unique in the list and hold
    // just letters, digits and underscores.
    const char* nome;
    ValoresItem x;
    double percentual, desconto, total;
};

class CustoDeUmItem : public ::testing::TestWithParam<CasoCusto> {};

TEST_P(CustoDeUmItem, SharesOfTheInvoiceAndCreditedTaxes) {
    const CasoCusto& c = GetParam();
    const Custo r = CustoItem(c.x);
    EXPECT_DOUBLE_EQ(r.percentual, c.percentual);
    EXPECT_DOUBLE_EQ(r.desconto, c.desconto);
    EXPECT_DOUBLE_EQ(r.total, c.total);
}

// One item of quantity 1 with no taxes or credits, to which a case adds what it needs. A totalNota
// of 0 stands for an invoice without a products total: the share is then expected to be 0 instead
// of a division by zero.
ValoresItem base(double mercadoria, double totalNota) {
    ValoresItem x;
    x.QUANTIDADE_UND = 1;
    x.VALOR_MERCADORIA = mercadoria;
    x.TOTAL_PRODUTOS_NOTA = totalNota;
    return x;
}

INSTANTIATE_TEST_SUITE_P(
    Casos, CustoDeUmItem,
    ::testing::Values(
        // 300 of 900: the share is truncated to 33.33 and the discount of 90 is R2(29.997) = 30.00.
        CasoCusto{"parte_truncada", [] { auto x = base(300, 900); x.DESCONTOS_NOTA = 90; return x; }(), 33.33, 30.00, 270.00},
        // ICMS credited with a reduction of 100 %: the base is 0, so the credit is on the unreduced value.
        CasoCusto{"reducao_total", [] { auto x = base(1000, 1000); x.CREDITA_ICMS = 1; x.ICMS = 12; x.REDUCAO_ICMS = 100; return x; }(),
                  100, 0, 880.00},
        // Retained ST counts only when credited and no ST was charged.
        CasoCusto{"st_retido", [] { auto x = base(100, 0); x.CREDITA_ICMS_ST = 1; x.VALOR_ICMS_ST_RETIDO = 7.5; return x; }(), 0, 0, 107.50},
        CasoCusto{"st_retido_sem_credito", [] { auto x = base(100, 0); x.VALOR_ICMS_ST_RETIDO = 7.5; return x; }(), 0, 0, 100.00},
        CasoCusto{"ipi_pis_cofins", [] {
                      auto x = base(200, 200);
                      // The charged IPI of 10 is added and credited again, so it cancels out.
                      // Freight and the rate difference are rounded to cents before they are
                      // added, 4.444 to 4.44 and 2.005 to 2.01, which brings the total to 187.95.
                      x.VALOR_IPI = 10, x.IPI = 5, x.CREDITA_IPI = 1, x.CREDITA_PIS = 1, x.VALOR_PIS_NFE = 3.3, x.CREDITA_COFINS = 1,
                      x.VALOR_COFINS_NFE = 15.2, x.VALOR_FRETE = 4.444, x.VALOR_DIFERENCIAL_ALIQUOTA = 2.005;
                      return x;
                  }(),
                  100, 0, 200 + 10 - 10 - 3.3 - 15.2 + 4.44 + 2.01}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(BaseDepreciacao, KeptUnlessAPairChangedOrItIsEmpty) {
    ParesValores iguais;
    // Both sets start equal, so the single field changed below is the one pair that differs.
    ParesValores mudou = iguais;
    mudou.Custo_medio_unit_new = 1;
    // The flag decides first: with false the result is Null although a base of 50 was given and a
    // pair changed.
    EXPECT_TRUE(core::VarIsNull(BaseDepreciacao(false, 50.0, mudou, 100, 10)));
    EXPECT_DOUBLE_EQ(core::VarToFloat(BaseDepreciacao(true, 50.0, iguais, 100, 10)), 50);
    // A changed pair discards the old 50 and computes 100 - 10 = 90.
    EXPECT_DOUBLE_EQ(core::VarToFloat(BaseDepreciacao(true, 50.0, mudou, 100, 10)), 90);
    // An empty base is computed even with equal pairs, and the result is not held at zero: 100 -
    // 130 = -30.
    EXPECT_DOUBLE_EQ(core::VarToFloat(BaseDepreciacao(true, core::Variant(), iguais, 100, 130)), -30);
}

// Two invoices of supplier 1: 5001 with ten units of material 4 at 100.00, and 5002, a price
// complement of 50.00 to it.
class CadeiaComplementar : public ::testing::Test {
protected:
    void SetUp() override {
        screen::ensureApplication();
        banco = std::make_unique<testing_frame::LibraryOnDatabase>();
        testing_support::grava(banco->conn(), {.sequencial = 9501, .numero = 5001, .totalProdutos = 1000},
                               {{.sequencial = 95011, .material = 4, .quantidade = 10, .valorTotal = 1000, .quantidadeUnd = 10,
                                 .valorMercadoria = 1000}});
        // The link to the origin is by invoice number and series, not by sequencial. The quantity
        // of 0 matters: this item has no divisor of its own, so its unit cost has to come from the
        // quantity of invoice 5001.
        testing_support::grava(banco->conn(),
                               {.sequencial = 9502, .numero = 5002, .totalProdutos = 50, .notaComplemento = 5001,
                                .serieComplemento = QStringLiteral("1")},
                               {{.sequencial = 95021, .material = 4, .quantidade = 0, .valorTotal = 50, .quantidadeUnd = 0,
                                 .valorMercadoria = 50}});
        // With the ICMS credit off on both items, nothing is taken off the goods values, and the
        // expected costs are plain sums of 1000 and 50.
        db::execSql(banco->conn(), QStringLiteral("UPDATE palun_mat.item_entrada SET credita_icms = 0 WHERE sequencial_item_entrada "
                                                  "IN (95011, 95021)"));
    }
    void TearDown() override { banco.reset(); }
    // The context of one item, its row in edit; the DIFAL step answers no difference.
    std::unique_ptr<ContextoCusto> contexto(double nota, double item) {
        cabecalho = std::make_unique<db::Query>(QStringLiteral("H"));
        cabecalho->setDatabaseName(QStringLiteral("Data_Base"));
        // The states and the DIFAL form are constants in the SELECT. Both states are equal, so the
        // real DIFAL functions used in the last test find no interstate difference either.
        cabecalho->SQL().setText(QStringLiteral("SELECT n.*, 'SP' UF_EMPRESA, 'SP' UF_CLIENTE_FORNECEDOR, 'U' FORMA_CALCULO_DIFAL "
                                                "FROM palun_mat.nota_entrada n WHERE n.sequencial_nota_entrada = :n"));
        cabecalho->ParamByName(QStringLiteral("n")).setValue(nota);
        cabecalho->Open();
        linha = std::make_unique<db::Query>(QStringLiteral("R"));
        linha->setDatabaseName(QStringLiteral("Data_Base"));
        linha->SQL().setText(QStringLiteral("SELECT i.*, 0 CODIGO_EMPRESA, 0 TOTAL_PRODUTOS_NOTA, 0 DESCONTOS_NOTA, 0 DESPESAS_ACESSORIAS_NOTA, "
                                            "0 FRETE_NOTA FROM palun_mat.item_entrada i WHERE i.sequencial_item_entrada = :i"));
        linha->ParamByName(QStringLiteral("i")).setValue(item);
        linha->Open();
        // The costing writes VALOR_UNITARIO into this row, so it has to be in edit before the
        // context is used.
        linha->Edit();
        auto c = std::make_unique<ContextoCusto>();
        // The context gets bare pointers to queries owned by the fixture. The next call of this
        // method replaces both queries, so an earlier context must not be costed after it.
        c->item = linha.get();
        c->cabecalho = cabecalho.get();
        c->codigoMaterial = 4;
        c->BuscaFormaCalculoDifal = [](const EntradaFormaDifal&) { return QStringLiteral("U"); };
        c->CalculaDifal = [](const QString&, const EntradaDifal&) { return ResultadoDifal{}; };
        return c;
    }
    // Reads the row of the latest context, whichever context variable the test still holds.
    double custo() { return linha->FieldByName(QStringLiteral("VALOR_UNITARIO")).AsFloat(); }

    std::unique_ptr<testing_frame::LibraryOnDatabase> banco;
    std::unique_ptr<db::Query> cabecalho, linha;
};

TEST_F(CadeiaComplementar, TheComplementIsCostedWithItsOriginOverTheFirstInvoicesQuantity) {
    auto c = contexto(9502, 95021);
    AtualizaCustoNotaEntrada(*c, nullptr);
    // (1000 + 50) / 10 = 105: the values of both invoices over the ten units of the origin.
    EXPECT_DOUBLE_EQ(custo(), 105.0);
    EXPECT_DOUBLE_EQ(c->pares.Custo_medio_unit_new, 105.0);
    // The origin costed alone: its own line over its own quantity.
    auto o = contexto(9501, 95011);
    // The walk also goes forward from an origin to its complements, so the 50 of invoice 5002 is
    // included here and the cost is 105, not 100.
    AtualizaCustoNotaEntrada(*o, nullptr);
    EXPECT_DOUBLE_EQ(custo(), 105.0) << "the complement that follows it is summed as well";
}

TEST_F(CadeiaComplementar, AnItemWithoutQuantityAloneCostsItsWholeValue) {
    // Without the link, 9502 has no origin to lend a quantity. Its 0 is taken as 1, and 50 / 1 =
    // 50.
    db::execSql(banco->conn(), QStringLiteral("UPDATE palun_mat.nota_entrada SET nota_complemento = NULL WHERE sequencial_nota_entrada = 9502"));
    auto c = contexto(9502, 95021);
    AtualizaCustoNotaEntrada(*c, nullptr);
    EXPECT_DOUBLE_EQ(custo(), 50.0);
}

TEST_F(CadeiaComplementar, AChainThatComesBackToAnInvoiceEnds) {
    // Closes a loop, 5002 to 5001 and back to 5002. A walk that did not remember the invoices
    // already visited would go round without end or add their values again.
    db::execSql(banco->conn(), QStringLiteral("UPDATE palun_mat.nota_entrada SET nota_complemento = 5002, serie_complemento = '1' "
                                              "WHERE sequencial_nota_entrada = 9501"));
    auto c = contexto(9502, 95021);
    AtualizaCustoNotaEntrada(*c, nullptr);
    // Each invoice counted once; the walk back ends on the costed invoice itself, whose quantity
    // of 0 becomes 1.
    EXPECT_DOUBLE_EQ(custo(), 1050.0);
}

TEST_F(CadeiaComplementar, TheEntryTaxChecksGiveTheDifalStepWhenTheCallerGivesNone) {
    auto c = contexto(9502, 95021);
    c->BuscaFormaCalculoDifal = FormaDifalDasRegras;
    c->CalculaDifal = DifalDaForma;
    AtualizaCustoNotaEntrada(*c, nullptr);
    EXPECT_DOUBLE_EQ(custo(), 105.0) << "no rate difference on the items";
}

}  // namespace
