// The routines of the invoice items: the automatic tax lines, the stock quantity, the unit value.
#include "server/Registry.h"
#include "tests/support/Screen.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using testing_support::TestDatabase;

namespace {

// Reduces one demo invoice to four known items and one manual tax line. A test calls gera() to run
// the routine and compares linhas(), the stored tax lines as text, with sums worked out from those
// items.
class RotinasItemEntrada : public ::testing::Test {
protected:
    void SetUp() override {
        c = tdb.connect();
        nota = db::selectValue(*c, QStringLiteral("SELECT MIN(sequencial_nota_entrada) FROM palun_mat.nota_entrada")).toDouble();
        // The demo items go first, so that the sums come from the four items below alone.
        sql(QStringLiteral("DELETE FROM palun_mat.item_entrada WHERE sequencial_nota_entrada = :1"), {nota});
        sql(QStringLiteral("INSERT INTO palun_fis.situacao_tributaria (codigo_situacao_tributaria, descricao, "
                           "codigo_tipo_tributacao) VALUES ('991', 'Outras', 3)"));
        // Two taxed items on CFOP 1101 at 12%, one on 1101 with another situation, one on 2101.
        item(1, 1101, "000", 12, 100, 12, 1);
        item(2, 1101, "000", 12, 50, 6, 1);
        item(3, 1101, "991", 0, 30, 0, 1);
        // Its 14 of tax is not credited (last argument 0), so its line must show 0 as credited
        // tax.
        item(4, 2101, "000", 7, 200, 14, 0);
        sql(QStringLiteral("INSERT INTO palun_mat.tributacao_entrada (sequencial_tributacao_entrada, sequencial_nota_entrada, "
                           "codigo_tipo_imposto, codigo_tipo_tributacao, base_calculo, origem) VALUES (9001, :1, 8, 1, 77, 'M')"),
            {nota});
    }
    void sql(const QString& s, const QList<db::Variant>& v = {}) { db::execSql(*c, s, v); }
    void item(int n, int cfop, const char* cst, double aliquota, double base, double icms, int credita) {
        // Nine columns take eight values: :6 is used twice, so valor_total equals the tax base.
        // Item 2 gets the key 90002, which the first test updates.
        sql(QStringLiteral("INSERT INTO palun_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, "
                           "codigo_natureza_operacao, codigo_situacao_tributaria, icms, base_calculo_icms, valor_icms_nfe, "
                           "credita_icms, valor_total) VALUES (:1, :2, :3, :4, :5, :6, :7, :8, :6)"),
            {90000 + n, nota, cfop, QLatin1String(cst), aliquota, base, icms, credita});
    }
    QStringList linhas() {
        QStringList l;
        // Null columns join as empty text, so the manual line reads 8/1///77//M. A null origem is
        // shown as A. Ordering by the joined text fixes the order for the comparison.
        auto st = c->prepare(QStringLiteral(
            "SELECT codigo_tipo_imposto || '/' || codigo_tipo_tributacao || '/' || codigo_natureza_operacao || '/' || "
            "aliquota || '/' || base_calculo || '/' || imposto_creditado || '/' || NVL(origem,'A') "
            "FROM palun_mat.tributacao_entrada WHERE sequencial_nota_entrada = :1 ORDER BY 1"));
        // Bind positions count from 0, so position 0 fills :1.
        st->bind(0, nota);
        st->execute();
        while (st->fetch()) l << st->value(0).toString();
        return l;
    }
    void gera() {
        db::execSql(*c, QStringLiteral("BEGIN palun_mat.pkg_tributacao_entrada.gera_tributacao_item(:1); COMMIT; END;"), {nota});
    }
    // Demo data is needed because the tests pick an existing invoice and material. Declared before
    // c, the database outlives the connection.
    TestDatabase tdb{TestDatabase::Content::WithDemoData};
    std::unique_ptr<db::Connection> c;
    double nota = 0;
};

TEST_F(RotinasItemEntrada, AutomaticLinesAreSummedPerTaxTypeCfopAndRateAndManualLinesStay) {
    // Items 1 and 2 share CFOP and rate: 100 + 50 = 150 of base and 12 + 6 = 18 credited. Item 3
    // has the same CFOP but tax type 3, so it keeps its own line.
    const QStringList esperadas{QStringLiteral("1/1/1101/12/150/18/A"), QStringLiteral("1/1/2101/7/200/0/A"),
                                QStringLiteral("1/3/1101/0/30/0/A"), QStringLiteral("8/1///77//M")};
    gera();
    EXPECT_EQ(linhas(), esperadas);
    // Regenerating replaces the automatic lines, it does not add to them.
    sql(QStringLiteral("UPDATE palun_mat.item_entrada SET base_calculo_icms = 60, valor_icms_nfe = 7.2 "
                       "WHERE sequencial_item_entrada = 90002"));
    gera();
    // Now 100 + 60 = 160 and 12 + 7.2 = 19.2, which the engine writes with a decimal comma.
    EXPECT_EQ(linhas().first(), QStringLiteral("1/1/1101/12/160/19,2/A"));
    // Three automatic lines and the manual one; adding instead of replacing would give seven.
    EXPECT_EQ(linhas().size(), 4);
}

TEST_F(RotinasItemEntrada, StockQuantityConvertsByTheMaterialsUnits) {
    // A material whose own unit is UN, so that 5 UN must come back unchanged.
    const int material =
        db::selectValue(*c, QStringLiteral("SELECT MIN(codigo_material) FROM palun_mat.material WHERE codigo_unidade_medida = 'UN'"))
            .toInt();
    sql(QStringLiteral("INSERT INTO palun_mat.conversao_unidade (codigo_material, codigo_unidade_medida, fator_conversao) "
                       "VALUES (:1, 'PCT', 12)"),
        {material});
    // The quantity is 5 in each case: PCT gives 5 x 12 = 60, the unit's letter case does not
    // matter, and KG, with no factor for this material, gives 0.
    const struct {
        const char* unidade;
        double esperada;
    } casos[] = {{"UN", 5}, {"un", 5}, {"PCT", 60}, {"KG", 0}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.unidade);
        EXPECT_DOUBLE_EQ(db::selectValue(*c,
                                         QStringLiteral("SELECT PALUN_MAT.PKG_CONTA_CORRENTE_ESTOQUE.QUANTIDADE_CONVERTIDA(:1, 5, :2) "
                                                        "FROM DUAL"),
                                         {material, QLatin1String(k.unidade)})
                             .toDouble(),
                         k.esperada);
    }
}

}  // namespace
