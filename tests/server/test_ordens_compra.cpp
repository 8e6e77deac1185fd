// The purchase-order routines an invoice relies on: the items generated from one order, the
// order's payment-forms text and what an invoice's account lists are restricted by.
#include "platform/core/Exceptions.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using testing_support::TestDatabase;

namespace {

// Each test starts from one demo invoice emptied of items, delivered orders and references, plus
// two orders without items. The tests add the rows they need and call the server routines through
// the same session, so what they see depends on their own inserts and not on the demo data.
class RotinasOrdemCompra : public ::testing::Test {
protected:
    void SetUp() override {
        c = tdb.connect();
        // The lowest demo invoice is borrowed rather than inserted, so its supplier, company and
        // other columns are whatever the demo data holds. The deletes that follow are what make
        // its contents known.
        nota = db::selectValue(*c, QStringLiteral("SELECT MIN(sequencial_nota_entrada) FROM palun_mat.nota_entrada")).toDouble();
        sql(QStringLiteral("DELETE FROM palun_mat.item_entrada WHERE sequencial_nota_entrada = :1"), {nota});
        sql(QStringLiteral("DELETE FROM palun_mat.ordem_compra_entregue WHERE sequencial_nota_entrada = :1"), {nota});
        sql(QStringLiteral("DELETE FROM palun_mat.nota_entrada_documentos WHERE sequencial_nota_entrada = :1"), {nota});
        // The two orders share company and year and differ in key and number (881 is 2026/41, 882
        // is 2026/42), so a routine that ignored the number would mix their items.
        sql(QStringLiteral("INSERT INTO palun_mat.ordem_compra (sequencial_ordem_compra, codigo_empresa, ano_ordem_compra, "
                           "numero_ordem_compra) VALUES (881, 1, 2026, 41)"));
        sql(QStringLiteral("INSERT INTO palun_mat.ordem_compra (sequencial_ordem_compra, codigo_empresa, ano_ordem_compra, "
                           "numero_ordem_compra) VALUES (882, 1, 2026, 42)"));
    }
    void sql(const QString& s, const QList<db::Variant>& v = {}) { db::execSql(*c, s, v); }
    QStringList linhas(const QString& s, const QList<db::Variant>& v = {}) {
        QStringList l;
        auto st = c->prepare(s);
        // Bind positions count from 0, while the placeholders in the statements are written from
        // :1.
        for (int i = 0; i < v.size(); ++i) st->bind(i, v[i]);
        st->execute();
        while (st->fetch()) l << st->value(0).toString();
        return l;
    }
    // The year is fixed at 2026 to match the orders made in SetUp. The caller must pass the key
    // and number of the same order (881 with 41, 882 with 42), because the row carries both.
    void itemCompra(double ordem, int numero, int material, int aprovado, double quantidade, double recebida, double unitario) {
        sql(QStringLiteral("INSERT INTO palun_mat.item_compra (sequencial_ordem_compra, ano_ordem_compra, numero_ordem_compra, "
                           "codigo_material, aprovado, quantidade, quantidade_recebida, valor_unitario) VALUES (:1, 2026, :2, :3, :4, :5, :6, :7)"),
            {ordem, numero, material, aprovado, quantidade, recebida, unitario});
    }
    db::Variant referenciada() {
        return db::selectValue(*c, QStringLiteral("SELECT palun_mat.pkg_nota_entrada.verificanotareferenciada(:1) FROM dual"), {nota});
    }
    // The database is declared before the session, so the session is destroyed first and never
    // outlives the database it is connected to.
    TestDatabase tdb{TestDatabase::Content::WithDemoData};
    std::unique_ptr<db::Connection> c;
    double nota = 0;
};

TEST_F(RotinasOrdemCompra, OneOrdersOpenItemsBecomeTheInvoicesItemsAtWhatIsLeftToReceive) {
    // Order 41: 8 of 10 still to come; fully received; not approved. Order 42 is another order.
    itemCompra(881, 41, 5, 1, 10, 2, 0.9);
    // Nothing is left to receive (4 - 4 = 0), so this material must yield no invoice item, not one
    // with quantity zero.
    itemCompra(881, 41, 3, 1, 4, 4, 18);
    itemCompra(881, 41, 2, 0, 100, 0, 2.35);
    itemCompra(882, 42, 4, 1, 3, 0, 96);
    db::execSql(*c, QStringLiteral("BEGIN palun_mat.pkg_item_entrada.gera_item_entrada(:1, :2, :3); END;"), {nota, 2026.0, 41.0});
    // The server itself turns the numbers into text, hence the decimal comma and the missing
    // leading zero: 10 - 2 = 8 left at 0.9 gives 8 x 0.9 = 7.2, read as "5/8/,9/7,2".
    const QString itens = QStringLiteral("SELECT codigo_material || '/' || quantidade_conversao || '/' || valor_unitario_item || '/' || "
                                         "valor_total FROM palun_mat.item_entrada WHERE sequencial_nota_entrada = :1 ORDER BY codigo_material");
    EXPECT_EQ(linhas(itens, {nota}), QStringList{QStringLiteral("5/8/,9/7,2")});
    // Asked again, the material already on the invoice is not doubled.
    db::execSql(*c, QStringLiteral("BEGIN palun_mat.pkg_item_entrada.gera_item_entrada(:1, :2, :3); END;"), {nota, 2026.0, 41.0});
    EXPECT_EQ(linhas(itens, {nota}).size(), 1);
    // An invoice that does not exist is an error, not a silent nothing.
    EXPECT_THROW(db::execSql(*c, QStringLiteral("BEGIN palun_mat.pkg_item_entrada.gera_item_entrada(:1, :2, :3); END;"),
                             {-5.0, 2026.0, 41.0}),
                 core::EDatabaseError);
}

TEST_F(RotinasOrdemCompra, PaymentFormsAreTheInstalmentsDaysInOrder) {
    // The instalments go in as 2, 1, 3, so a text that merely followed the order of insertion
    // would read 60/30/90.
    for (auto [parcela, dias] : {std::pair{2, 60}, std::pair{1, 30}, std::pair{3, 90}})
        sql(QStringLiteral("INSERT INTO palun_mat.ordem_compra_forma_pagamento (ano_ordem_compra, numero_ordem_compra, parcela, dias) "
                           "VALUES (2026, 41, :1, :2)"),
            {parcela, dias});
    auto texto = [&](int numero) {
        return db::selectValue(*c, QStringLiteral("SELECT palun_mat.pkg_ordem_compra.concatena_forma_pagamento(:1, 2026) FROM dual"),
                               {numero});
    };
    EXPECT_EQ(texto(41).toString(), QStringLiteral("30/60/90 DIAS"));
    // Order 42 has no instalments: the answer is null, not a bare " DIAS" with nothing before it.
    EXPECT_TRUE(texto(42).isNull());
}

TEST_F(RotinasOrdemCompra, AnInvoiceIsRestrictedByItsReferencedInvoicesElseByItsOrdersMaterialGroups) {
    EXPECT_EQ(referenciada().toInt(), 0);
    itemCompra(881, 41, 5, 1, 10, 0, 1);
    // The group is cleared explicitly because the material comes from the demo data and may
    // already have one.
    sql(QStringLiteral("UPDATE palun_mat.material SET codigo_grupo = NULL WHERE codigo_material = 5"));
    sql(QStringLiteral("INSERT INTO palun_mat.ordem_compra_entregue (sequencial_ordem_compra, sequencial_nota_entrada) VALUES (881, :1)"),
        {nota});
    EXPECT_EQ(referenciada().toInt(), 0);  // an order whose materials have no group
    sql(QStringLiteral("UPDATE palun_mat.material SET codigo_familia = 1, codigo_grupo = 1 WHERE codigo_material = 5"));
    EXPECT_EQ(referenciada().toInt(), 2);
    // The order linked above stays in place, so the change from 2 to 1 shows that a referenced
    // invoice takes precedence over the orders' material groups.
    sql(QStringLiteral("INSERT INTO palun_mat.nota_entrada_documentos (id_nota_entrada_documentos, sequencial_nota_entrada, "
                       "nota_entrada_relacionada, tipo) VALUES (99001, :1, :2, 'E')"),
        {nota, nota + 1});
    EXPECT_EQ(referenciada().toInt(), 1);
}

}  // namespace
