// The server routines of an invoice item's financial distribution: the lines an apportionment
// table makes, the lines brought to the stored item, and the ledger account of a commitment.
#include "platform/core/Exceptions.h"
#include "tests/support/CasosRateio.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <tuple>

using testing_support::TestDatabase;

namespace {

// Writes distribution lines for one invoice item, calls the server routine under test in a PL/SQL
// block and reads the lines back as one text. SetUp leaves the chosen invoice with a single item,
// 880, worth 90 plus 10 of freight, and linha adds lines that belong to it by invoice, material
// and warehouse. From there the routines split what is left, scale the lines to the item or move
// them by a change in discount or expenses. The last test is apart from the lines and looks up
// accounts.
class DistribuicaoEntrada : public ::testing::Test {
protected:
    void SetUp() override {
        c = tdb.connect();
        // Any invoice of the demo data will do; the lowest number is taken so that the choice is
        // the same each time.
        nota = db::selectValue(*c, QStringLiteral("SELECT MIN(sequencial_nota_entrada) FROM palun_mat.nota_entrada")).toDouble();
        // Other items of the invoice would take part in the sums, so they are removed before item
        // 880 goes in.
        sql(QStringLiteral("DELETE FROM palun_mat.item_entrada WHERE sequencial_nota_entrada = :1"), {nota});
        sql(QStringLiteral("INSERT INTO palun_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, codigo_material, "
                           "codigo_almoxarifado, valor_total, valor_frete) VALUES (880, :1, 4, 1, 90, 10)"),
            {nota});
    }
    void sql(const QString& s, const QList<db::Variant>& v = {}) { db::execSql(*c, s, v); }
    QString valor(const QString& s, const QList<db::Variant>& v = {}) { return db::selectValue(*c, s, v).toString(); }
    // The cost object is left out and stays null, which linhas shows as "-".
    void linha(int id, int empenho, double v) {
        sql(QStringLiteral("INSERT INTO palun_mat.objeto_custo_item_entrada (id_objeto_custo_item_entrada, sequencial_nota_entrada, "
                           "codigo_material, codigo_almoxarifado, codigo_empenho, valor) VALUES (:1, :2, 4, 1, :3, :4)"),
            {id, nota, empenho, v});
    }
    QString linhas() {
        // Gives one text such as "700:-=10.00 701:10=30.00": commitment, cost object, value.
        // Ordering by commitment makes it comparable, and the format keeps two decimals even for
        // zero.
        return valor(QStringLiteral("SELECT LISTAGG(codigo_empenho || ':' || NVL(TO_CHAR(codigo_objeto_custo), '-') || '=' || "
                                    "TO_CHAR(valor, 'FM9990.00'), ' ') WITHIN GROUP (ORDER BY codigo_empenho) "
                                    "FROM palun_mat.objeto_custo_item_entrada WHERE sequencial_nota_entrada = :1"),
                     {nota});
    }
    TestDatabase tdb{TestDatabase::Content::WithDemoData};
    std::unique_ptr<db::Connection> c;
    double nota = 0;
};

TEST_F(DistribuicaoEntrada, ATableSplitsWhatTheItemStillHasAndTheLastRowTakesTheRounding) {
    // This line already takes 10 of the item's 100, so the table has 90 left to split.
    linha(900001, 700, 10);
    sql(QStringLiteral("INSERT INTO palun_ger.tabela_rateio (id_tabela_rateio, descricao) VALUES (5, 'Abate e desossa')"));
    // 33.333% of 90 is 29.9997, rounded to 30.00. The last row gets the rest, 90 - 30 = 60.00,
    // rather than its own rounded 66.667%.
    for (const auto& [id, empenho, objeto, percentual] : {std::tuple{1, 701, 10, 33.333}, std::tuple{2, 702, 20, 66.667}})
        sql(QStringLiteral("INSERT INTO palun_ger.tabela_rateio_item (id_tabela_rateio_item, id_tabela_rateio, codigo_empenho, "
                           "codigo_objeto_custo, percentual) VALUES (:1, 5, :2, :3, :4)"),
            {id, empenho, objeto, percentual});
    const QString bloco = QStringLiteral("BEGIN palun_ger.pkg_tabela_rateio_item.incluir_distribuicao_entrada(:1, 1, 4, :2); COMMIT; END;");
    sql(bloco, {6, nota});  // no such table
    // An unknown table number raises no error and leaves the existing line as it was.
    EXPECT_EQ(linhas(), QStringLiteral("700:-=10.00"));
    sql(bloco, {5, nota});
    EXPECT_EQ(linhas(), QStringLiteral("700:-=10.00 701:10=30.00 702:20=60.00")) << "90 left of 100 (value and freight)";
}

TEST_F(DistribuicaoEntrada, TheLinesFollowTheStoredItemInProportion) {
    // The lines hold 30 + 10 = 40 against an item of 100, so each is multiplied by 2.5, giving 75
    // and 25.
    linha(900001, 700, 30);
    linha(900002, 701, 10);
    sql(QStringLiteral("BEGIN PALUN_MAT.PKG_ITEM_ENTRADA.atualizar_distribuicao_financ(880); COMMIT; END;"));
    EXPECT_EQ(linhas(), QStringLiteral("700:-=75.00 701:-=25.00"));
    // The lines now add up to the item, so a second call must leave them alone.
    sql(QStringLiteral("BEGIN PALUN_MAT.PKG_ITEM_ENTRADA.atualizar_distribuicao_financ(880); COMMIT; END;"));
    EXPECT_EQ(linhas(), QStringLiteral("700:-=75.00 701:-=25.00")) << "nothing left to follow";
}

// The stored lines of the item, by id.
QList<double> linhasGravadas(db::Connection& c, double nota) {
    QList<double> v;
    // Ordering by id returns the values in the order of the weights, because the lines are
    // numbered 900001 + i.
    auto st = c.prepare(QStringLiteral("SELECT valor FROM palun_mat.objeto_custo_item_entrada WHERE sequencial_nota_entrada = :1 "
                                       "ORDER BY id_objeto_custo_item_entrada"));
    // Binding counts from 0, so index 0 fills the placeholder :1.
    st->bind(0, nota);
    st->execute();
    while (st->fetch()) v << st->value(0).toDouble();
    return v;
}

TEST_F(DistribuicaoEntrada, TheLinesBroughtToTheItemAddUpToItInCentsAndNoneGoesBelowZero) {
    for (const testing_support::CasoRateio& caso : testing_support::casosRateio()) {
        // The lines of the previous case share the invoice and would be scaled along with the new
        // ones.
        sql(QStringLiteral("DELETE FROM palun_mat.objeto_custo_item_entrada WHERE sequencial_nota_entrada = :1"), {nota});
        // Freight is set to 0 so that the item is worth exactly the case's total.
        sql(QStringLiteral("UPDATE palun_mat.item_entrada SET valor_total = :1, valor_frete = 0 WHERE sequencial_item_entrada = 880"),
            {caso.total});
        // Each weight is stored as the line's starting value; the routine then has to turn these
        // into shares of the total.
        for (qsizetype i = 0; i < caso.pesos.size(); ++i) linha(int(900001 + i), int(700 + i), caso.pesos[i]);
        sql(QStringLiteral("BEGIN PALUN_MAT.PKG_ITEM_ENTRADA.atualizar_distribuicao_financ(880); COMMIT; END;"));
        testing_support::confereRateio(caso, linhasGravadas(*c, nota));
    }
}

TEST_F(DistribuicaoEntrada, AChangedShareMovesTheLinesInCentsWithoutALineBelowZero) {
    // After the item come the old discount and old expenses, then the new discount and new
    // expenses. The routine works on the difference between the pairs.
    const QString bloco = QStringLiteral("BEGIN PALUN_MAT.PKG_ITEM_ENTRADA.atualizar_distribuicao_financ(880, :1, :2, :3, :4); COMMIT; END;");
    linha(900001, 700, 50.02);
    linha(900002, 701, 50.02);
    linha(900003, 702, 0);
    // The discount share up by 0.01: one cent off a line that has one, none off the line of 0.
    sql(bloco, {1.00, 0, 1.01, 0});
    // The lines held 100.04 and now hold 100.03; the whole cent came off 701, since half a cent
    // cannot be stored.
    EXPECT_EQ(linhas(), QStringLiteral("700:-=50.02 701:-=50.01 702:-=0.00"));
    // Expenses of 0.03 more go in proportion.
    sql(bloco, {0, 0, 0, 0.03});
    // The 0.03 is split as 0.02 and 0.01 between the two equal lines, and the line of 0 gets no
    // share. The total is now 100.06.
    EXPECT_EQ(linhas(), QStringLiteral("700:-=50.04 701:-=50.02 702:-=0.00"));
    // More discount than the lines hold is refused and changes nothing.
    EXPECT_THROW(sql(bloco, {0, 0, 100.07, 0}), core::EDatabaseError);
    // A discount of 100.07 is one cent more than the 100.06 held, so this checks the limit itself.
    EXPECT_EQ(linhas(), QStringLiteral("700:-=50.04 701:-=50.02 702:-=0.00"));
}

TEST_F(DistribuicaoEntrada, ACommitmentPostsToItsOwnAccountElseToTheLedgerAccountOfItsNumber) {
    sql(QStringLiteral("INSERT INTO palun_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao) VALUES (61, 1, 3101, 'Fretes')"));
    // The account's number, 720, equals a commitment's code below; its key, 62, is different so
    // that the two cannot be confused.
    sql(QStringLiteral("INSERT INTO palun_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao) VALUES (62, 1, 720, 'Manutenção')"));
    sql(QStringLiteral("INSERT INTO palun_ger.empenho (codigo_empenho, descricao, codigo_conta_contabil) VALUES (710, 'Fretes', 61)"));
    sql(QStringLiteral("INSERT INTO palun_ger.empenho (codigo_empenho, descricao) VALUES (720, 'Manutenção')"));
    // Commitment 730 has no account of its own, and no ledger account bears its number.
    sql(QStringLiteral("INSERT INTO palun_ger.empenho (codigo_empenho, descricao) VALUES (730, 'Sem conta')"));
    const QString conta = QStringLiteral("SELECT palun_fin.procura_conta_empenho(:1, 1, 10) FROM dual");
    // The commitment names account key 61, but the answer is that account's number, 3101.
    EXPECT_EQ(valor(conta, {710}), QStringLiteral("3101"));
    EXPECT_EQ(valor(conta, {720}), QStringLiteral("720"));
    EXPECT_EQ(valor(conta, {730}), QString());
    EXPECT_EQ(valor(QStringLiteral("SELECT palun_fin.procura_conta_empenho(720, 2, 10) FROM dual")), QStringLiteral("720"))
        << "a branch posts to its head company's account";
    EXPECT_EQ(valor(QStringLiteral("SELECT palun_fin.procura_conta_empenho(720, 99, 10) FROM dual")), QString()) << "an unrelated company's";
}

}  // namespace
