// The routines of an item's assets, CIAP instalments and batches, the items generated from the
// delivered purchase orders, the registration of an asset-controlled item's units after it is
// stored, and the fiscal-book views of the items.
#include "platform/core/Exceptions.h"
#include "tests/support/Screen.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using testing_support::TestDatabase;

namespace {

// Works on one invoice of the demo data, the one with the lowest sequential, after removing its
// items. Tests add their own rows through item() and read results back as text through linhas().
class RotinasBensLotes : public ::testing::Test {
protected:
    void SetUp() override {
        c = tdb.connect();
        nota = db::selectValue(*c, QStringLiteral("SELECT MIN(sequencial_nota_entrada) FROM palun_mat.nota_entrada")).toDouble();
        // Several tests compare the complete item list of the invoice, so demo items left here
        // would show up as extra rows.
        sql(QStringLiteral("DELETE FROM palun_mat.item_entrada WHERE sequencial_nota_entrada = :1"), {nota});
    }
    void sql(const QString& s, const QList<db::Variant>& v = {}) { db::execSql(*c, s, v); }
    db::Variant valor(const QString& s, const QList<db::Variant>& v = {}) { return db::selectValue(*c, s, v); }
    // Returns the first column of every row as text. Callers join several columns with slashes
    // inside the SQL, so one string checks a whole row; a null shows as nothing between two
    // slashes, and decimals carry a comma.
    QStringList linhas(const QString& s, const QList<db::Variant>& v = {}) {
        QStringList l;
        auto st = c->prepare(s);
        for (int i = 0; i < v.size(); ++i) st->bind(i, v[i]);
        st->execute();
        while (st->fetch()) l << st->value(0).toString();
        return l;
    }
    // An item of the invoice; the invoice's category is set apart.
    void item(double seq, double quantidade, const QString& extra = {}, const QString& valores = {}) {
        // Both fragments are spliced into the statement as they are, so each must begin with a
        // comma and they must name as many columns as values. Every item gets material 4,
        // warehouse 1 and a unit price of 250, which the expected texts below rely on.
        sql(QStringLiteral("INSERT INTO palun_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, codigo_material, "
                           "codigo_almoxarifado, quantidade_und, valor_unitario_item%1) VALUES (:1, :2, 4, 1, :3, 250%2)")
                .arg(extra, valores),
            {seq, nota, quantidade});
    }
    // Changes the category row itself, found through the invoice. Call it before item(), because
    // the units are registered while the item is being stored, under the operation set at that
    // moment.
    void categoriaPatrimonio(const char* operacao) {
        sql(QStringLiteral("UPDATE palun_mat.categoria_nota_entrada SET controle_patrimonial = 1, operacao_controle_patrimonial = :1 "
                           "WHERE sequencial_categoria_entrada = (SELECT sequencial_categoria_entrada FROM palun_mat.nota_entrada "
                           "WHERE sequencial_nota_entrada = :2)"),
            {QLatin1String(operacao), nota});
    }
    // Must stay above the connection, so that it is destroyed after it.
    TestDatabase tdb{TestDatabase::Content::WithDemoData};
    std::unique_ptr<db::Connection> c;
    double nota = 0;
};

TEST_F(RotinasBensLotes, InstalmentsAreNumberedFromOneAndTheLastTakesTheRemainder) {
    // All cases reuse item 77, so each run must replace the instalments of the one before. With
    // 100 in 3 and a proposal of 33.333, two instalments take 66.666 and the last gets 33.334. A
    // proposal of 0 means equal shares, 10 / 2 = 5. A proposal of 50 uses up the credit in two,
    // leaving 0 for the third, which is still accepted.
    struct Caso {
        int parcelas;
        double credito, proposta;
        QStringList esperadas;
    } casos[] = {{3, 100, 33.333, {QStringLiteral("1:33,333"), QStringLiteral("2:33,333"), QStringLiteral("3:33,334")}},
                 {2, 10, 0, {QStringLiteral("1:5"), QStringLiteral("2:5")}},
                 {1, 7.5, 7.5, {QStringLiteral("1:7,5")}},
                 {3, 100, 50, {QStringLiteral("1:50"), QStringLiteral("2:50"), QStringLiteral("3:0")}}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.parcelas);
        db::execSql(*c, QStringLiteral("BEGIN PALUN_MAT.PKG_ITEM_ENTRADA_BEM_CIAP.GERAR_PARCELA_ITEM_ENTRADA(:1, :2, :3, :4); END;"),
                    {77, caso.parcelas, caso.credito, caso.proposta});
        EXPECT_EQ(linhas(QStringLiteral("SELECT numero_parcela || ':' || TO_CHAR(valor) FROM palun_mat.item_entrada_bem_ciap "
                                        "WHERE sequencial_item_entrada = 77 ORDER BY numero_parcela")),
                  caso.esperadas);
        EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT SUM(valor) FROM palun_mat.item_entrada_bem_ciap WHERE sequencial_item_entrada = 77"))
                             .toDouble(),
                         caso.credito);
    }
    // The count of 49 is what gets refused: a proposal of 0 was accepted above, and 48 instalments
    // are used for an asset further down.
    EXPECT_THROW(db::execSql(*c, QStringLiteral("BEGIN PALUN_MAT.PKG_ITEM_ENTRADA_BEM_CIAP.GERAR_PARCELA_ITEM_ENTRADA(77, 49, 10, 0); END;")),
                 core::EDatabaseError);
    // 60 twice leaves -20 for the third of a credit of 100: refused, the instalments stay as they were.
    EXPECT_THROW(db::execSql(*c, QStringLiteral("BEGIN PALUN_MAT.PKG_ITEM_ENTRADA_BEM_CIAP.GERAR_PARCELA_ITEM_ENTRADA(77, 3, 100, 60); END;")),
                 core::EDatabaseError);
    // These are the rows of the last entry in casos, so reordering or extending that table changes
    // what is expected here.
    EXPECT_EQ(linhas(QStringLiteral("SELECT TO_CHAR(valor) FROM palun_mat.item_entrada_bem_ciap WHERE sequencial_item_entrada = 77 "
                                    "ORDER BY numero_parcela")),
              (QStringList{QStringLiteral("50"), QStringLiteral("50"), QStringLiteral("0")}));
}

TEST_F(RotinasBensLotes, AStoredAssetItemRegistersItsUnitsWithSeriesRowsOnce) {
    categoriaPatrimonio("A");
    // Quantity 3 starting at code 40 must give assets 40, 41 and 42, each valued at the unit price
    // of 250 and not at the total of 750.
    item(501, 3, QStringLiteral(", codigo_bem_inicial, descricao_bem, taxa_depreciacao_bem"), QStringLiteral(", 40, 'Balança', 10"));
    // In the invoice's company.
    EXPECT_EQ(linhas(QStringLiteral("SELECT b.codigo_bem || '/' || b.descricao || '/' || b.valor_aquisicao FROM palun_fis.bem b, "
                                    "palun_mat.nota_entrada n WHERE b.sequencial_item_entrada = 501 AND n.sequencial_nota_entrada = :1 "
                                    "AND b.codigo_empresa = n.codigo_empresa ORDER BY b.codigo_bem"),
                     {nota}),
              (QStringList{QStringLiteral("40/Balança/250"), QStringLiteral("41/Balança/250"), QStringLiteral("42/Balança/250")}));
    // The join goes through id_bem, so this counts series rows that are linked to an asset, not
    // merely present.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM palun_mat.item_entrada_bem e, palun_fis.bem b WHERE e.id_bem = b.id_bem "
                                   "AND e.sequencial_item_entrada = 501"))
                  .toInt(),
              3);
    // A later update of the item registers nothing more.
    sql(QStringLiteral("UPDATE palun_mat.item_entrada SET descricao_bem = 'Balança digital' WHERE sequencial_item_entrada = 501"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM palun_fis.bem WHERE sequencial_item_entrada = 501")).toInt(), 3);

    // Without asset data, under another operation or without asset control nothing is registered.
    item(502, 2, QStringLiteral(", codigo_bem_inicial"), QStringLiteral(", 60"));
    // The order matters: item 502 was stored while the operation was still A, so it tests the
    // missing description. Item 503 has both code and description and is stored under R.
    categoriaPatrimonio("R");
    item(503, 2, QStringLiteral(", codigo_bem_inicial, descricao_bem"), QStringLiteral(", 70, 'Mesa'"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM palun_fis.bem WHERE sequencial_item_entrada IN (502, 503)")).toInt(), 0);
}

TEST_F(RotinasBensLotes, TheScreensAssetCallsPrepareSeriesRemoveAndRenumberAssets) {
    auto bloco = [&](const QString& s, const QList<db::Variant>& v) { db::execSql(*c, s, v); };
    // Prepares two series rows with no asset yet. INCLUIR_BEM later attaches assets to them, and
    // EXCLUIR_BEM must bring them back to this same state.
    bloco(QStringLiteral("BEGIN PALUN_MAT.PKG_ITEM_ENTRADA.GERA_ITEM_ENTRADA_BEM(:1, :2); END;"), {600, 2});
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM palun_mat.item_entrada_bem WHERE sequencial_item_entrada = 600 AND id_bem IS NULL"))
                  .toInt(),
              2);
    // 27 values bound by position, with empty strings and invalid Variants holding the places of
    // arguments left out. Adding or removing one means changing the loop bound below as well.
    QList<db::Variant> args{nota, 2, 600, QStringLiteral("Notebook"), QString(), db::Variant(), db::Variant(), db::Variant(), 3500,
                            3500, 5, 20, 0, QString(), QString(), QString(), db::Variant(), QString(), QStringLiteral("900"), 100, 1,
                            1.65, 1, 7.6, QString(), 48, 100};
    QString marcas;
    // Builds the list ":1, :2" up to ":27", with no comma before the first marker.
    for (int i = 1; i <= 27; ++i) marcas += (i > 1 ? QStringLiteral(", :") : QStringLiteral(":")) + QString::number(i);
    bloco(QStringLiteral("BEGIN PALUN_MAT.PKG_ITEM_ENTRADA.INCLUIR_BEM(%1); END;").arg(marcas), args);
    // The starting code is passed as the text "900" and counted up once per prepared row, giving
    // 900 and 901. Ordering by the series row shows that the codes follow the order in which the
    // rows were prepared.
    EXPECT_EQ(linhas(QStringLiteral("SELECT b.codigo_bem || '/' || b.numero_parcela_ciap || '/' || b.aliquota_cofins FROM "
                                    "palun_mat.item_entrada_bem e, palun_fis.bem b WHERE b.id_bem = e.id_bem AND "
                                    "e.sequencial_item_entrada = 600 ORDER BY e.id_item_entrada_bem")),
              (QStringList{QStringLiteral("900/48/7,6"), QStringLiteral("901/48/7,6")}));
    bloco(QStringLiteral("BEGIN PALUN_MAT.PKG_ITEM_ENTRADA.EXCLUIR_BEM(:1); END;"), {600});
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM palun_fis.bem WHERE sequencial_item_entrada = 600")).toInt(), 0);
    // Removing the assets keeps the series rows and only clears their link, so the count is 2
    // again.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM palun_mat.item_entrada_bem WHERE sequencial_item_entrada = 600 AND id_bem IS NULL"))
                  .toInt(),
              2);
}

TEST_F(RotinasBensLotes, ProductQuantitiesConvertToTheMaterialsStockUnit) {
    // The four products share material 2 and differ in unit and in quantidade_caixa, which 803 and
    // 804 leave null.
    sql(QStringLiteral("INSERT INTO palun_ven.produto (sequencial_produto, codigo_material, descricao, codigo_unidade_medida, "
                       "quantidade_caixa) VALUES (801, 2, 'Caixa avulsa', 'UN', 1)"));
    sql(QStringLiteral("INSERT INTO palun_ven.produto (sequencial_produto, codigo_material, descricao, codigo_unidade_medida, "
                       "quantidade_caixa) VALUES (802, 2, 'Fardo de 25', 'FD', 25)"));
    sql(QStringLiteral("INSERT INTO palun_ven.produto (sequencial_produto, codigo_material, descricao, codigo_unidade_medida) "
                       "VALUES (803, 2, 'Caixa de 50', 'CX')"));
    sql(QStringLiteral("INSERT INTO palun_ven.produto (sequencial_produto, codigo_material, descricao, codigo_unidade_medida) "
                       "VALUES (804, 2, 'Palete', 'PL')"));
    // 802 multiplies by its own quantidade_caixa, 2 x 25 = 50. 803 has none, yet 3 must give 150,
    // so its factor of 50 has to come from outside that column. 804 has no factor to be found and
    // 999 is not one of the products added here: both give 0, neither an error nor the quantity
    // unchanged.
    const struct {
        int produto;
        double quantidade, esperado;
    } casos[] = {{801, 6, 6}, {802, 2, 50}, {803, 3, 150}, {804, 1, 0}, {999, 4, 0}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.produto);
        EXPECT_DOUBLE_EQ(
            valor(QStringLiteral("SELECT PALUN_VEN.PKG_CONTA_CORRENTE_PRODUTO.QUANTIDADE_CONVERTIDA(:1, :2) FROM DUAL"),
                  {caso.produto, caso.quantidade})
                .toDouble(),
            caso.esperado);
    }
    // The batches prepared for an item without any: one empty row for the unit product.
    db::execSql(*c, QStringLiteral("BEGIN palun_mat.pkg_lote_validade.gera_lote_validade(:1, :2); END;"), {901, 2});
    // Repeated on purpose: the item already has its batch row by now, so the second call must not
    // add another.
    db::execSql(*c, QStringLiteral("BEGIN palun_mat.pkg_lote_validade.gera_lote_validade(:1, :2); END;"), {901, 2});
    EXPECT_EQ(linhas(QStringLiteral("SELECT sequencial_produto || '/' || quantidade FROM palun_mat.lote_validade "
                                    "WHERE sequencial_item_entrada = 901")),
              QStringList{QStringLiteral("801/0")});
}

TEST_F(RotinasBensLotes, TheItemsOfAnInvoiceComeFromItsDeliveredOrdersPendingItems) {
    sql(QStringLiteral("INSERT INTO palun_mat.ordem_compra_entregue (sequencial_ordem_compra, sequencial_nota_entrada) VALUES (71, :1)"),
        {nota});
    // Approved with 8 of 10 to receive; fully received; not approved; a material already on the invoice.
    const char* const itens[] = {"(71, 5, 1, 10, 2, 0.9)", "(71, 3, 1, 4, 4, 18)", "(71, 2, 0, 100, 0, 2.35)",
                                 "(71, 4, 1, 3, 0, 96)"};
    // The values are order, material, approved, quantity, received and unit price. Only material 5
    // should be generated: 10 - 2 = 8 pending at 0.9 makes 7.2.
    for (const char* i : itens)
        sql(QStringLiteral("INSERT INTO palun_mat.item_compra (sequencial_ordem_compra, codigo_material, aprovado, quantidade, "
                           "quantidade_recebida, valor_unitario) VALUES %1")
                .arg(QLatin1String(i)));
    // Puts material 4 on the invoice before the generation runs. Its order line still has 3
    // pending, so it is skipped only because the material is already there.
    item(990, 3);
    db::execSql(*c, QStringLiteral("BEGIN palun_mat.pkg_item_entrada.gera_item_entrada(:1); END;"), {nota});
    // The row of material 4 is the one stored by item(), with conversion quantity and total still
    // empty, which shows that the routine did not touch it. The price 0.9 appears as ",9" because
    // the text conversion drops the leading zero.
    EXPECT_EQ(linhas(QStringLiteral("SELECT codigo_material || '/' || codigo_almoxarifado || '/' || quantidade_conversao || '/' || "
                                    "valor_unitario_item || '/' || valor_total FROM palun_mat.item_entrada "
                                    "WHERE sequencial_nota_entrada = :1 ORDER BY codigo_material"),
                     {nota}),
              (QStringList{QStringLiteral("4/1//250/"), QStringLiteral("5/1/8/,9/7,2")}));
}

TEST_F(RotinasBensLotes, TheFiscalBookViewsSplitAnItemByTaxationTypeAndCredit) {
    // ICMS situation 040 sends the 120 to the exempt column, while IPI situation 049 sends the
    // same 120 to the others column. The item also takes PIS credit, with its base and value
    // given.
    item(1001, 1, QStringLiteral(", codigo_situacao_tributaria, situacao_tributaria_ipi, valor_total, credita_pis, base_calculo_pis, "
                                 "valor_pis_nfe"),
         QStringLiteral(", '040', '049', 120, 1, 120, 1.98"));
    // The contrast case: situation 000, no IPI situation and no PIS credit, so every column
    // checked below must be 0 and not null.
    item(1002, 1, QStringLiteral(", codigo_situacao_tributaria, valor_total"), QStringLiteral(", '000', 80"));
    // ORDER BY 1 sorts the joined text, not the number. That is enough here because both ids have
    // four digits.
    EXPECT_EQ(linhas(QStringLiteral("SELECT id_item_nota || '/' || valor_icms_isentas || '/' || valor_icms_outras || '/' || "
                                    "valor_ipi_isentas || '/' || valor_ipi_outras FROM palun_fis.v_nota_entrada_icms "
                                    "WHERE sequencial_nota_entrada = :1 ORDER BY 1"),
                     {nota}),
              (QStringList{QStringLiteral("1001/120/0/0/120"), QStringLiteral("1002/0/0/0/0")}));
    // Item 1001 has PIS data but none for COFINS, so its COFINS base must stay 0: one credit does
    // not imply the other.
    EXPECT_EQ(linhas(QStringLiteral("SELECT id_item_nota || '/' || base_pis_mi || '/' || valor_pis_mi || '/' || base_cofins_mi "
                                    "FROM palun_fis.v_nota_entrada_pis_cofins WHERE sequencial_nota_entrada = :1 ORDER BY 1"),
                     {nota}),
              (QStringList{QStringLiteral("1001/120/1,98/0"), QStringLiteral("1002/0/0/0")}));
}

}  // namespace
