// The physical-reception comparison of an invoice (PPL_DIVERGENCIA_NOTA, read with TABLE(...)):
// what each source brings per invoice material, components counted for their material, the
// difference and the weight beyond the material's tolerance.
#include "tests/support/TestDatabase.h"

#include "platform/core/Variant.h"
#include "platform/db/Connection.h"

#include <gtest/gtest.h>

using testing_support::TestDatabase;

namespace {

// Builds an invoice with a carcass and boxes, records what was received, returned or adjusted, and
// reads one material's row of the comparison as "column=value" texts. SetUp makes the materials,
// products, composition and invoice 801; each test then adds the reception header 901 itself, so
// the state before any delivery can be checked as well. The comparison works by material while
// receptions are entered by product, and the product rows and the composition connect the two.
class DivergenciaRecepcao : public ::testing::Test {
protected:
    void SetUp() override {
        c = tdb.connect();
        // The carcass (2% tolerance), a cut that is its component, and packaging.
        sql("INSERT INTO palun_mat.material (codigo_material, nome, quebra_peso) VALUES (601, 'Carcaça', 2)");
        sql("INSERT INTO palun_mat.material (codigo_material, nome) VALUES (602, 'Dianteiro')");
        sql("INSERT INTO palun_mat.material (codigo_material, nome) VALUES (603, 'Caixa')");
        // The numbers run in parallel: products 701, 702 and 703 stand for materials 601, 602 and
        // 603.
        sql("INSERT INTO palun_ven.produto (sequencial_produto, codigo_material, descricao) VALUES (701, 601, 'Carcaça')");
        sql("INSERT INTO palun_ven.produto (sequencial_produto, codigo_material, descricao) VALUES (702, 602, 'Dianteiro')");
        sql("INSERT INTO palun_ven.produto (sequencial_produto, codigo_material, descricao) VALUES (703, 603, 'Caixa')");
        // Product 702 is a component of 701, so a cut received counts for the carcass material
        // 601.
        sql("INSERT INTO palun_ven.composicao (id_composicao, sequencial_produto_pai, sequencial_produto_filho) VALUES (1, 701, 702)");
        // Invoice number 4410, series 1 and the supplier are what a reception repeats to be
        // matched with this invoice; the key 801 is not stored there.
        sql("INSERT INTO palun_mat.nota_entrada (sequencial_nota_entrada, nota_entrada, serie, codigo_fornecedor, codigo_empresa) "
            "VALUES (801, 4410, '1', 1, 1)");
        // 10 carcasses of 1000 kg, 40 boxes.
        sql("INSERT INTO palun_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, codigo_material, "
            "codigo_unidade_medida, quantidade, quantidade_und) VALUES (811, 801, 601, 'KG', 1000, 10)");
        // Measured in units, the quantity is itself the count of 40. The carcass line is in KG, so
        // there the quantity is the weight and quantidade_und holds the 10 pieces.
        sql("INSERT INTO palun_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, codigo_material, "
            "codigo_unidade_medida, quantidade) VALUES (812, 801, 603, 'UN', 40)");
    }
    void sql(const char* s, const QList<db::Variant>& v = {}) { db::execSql(*c, QString::fromUtf8(s), v); }
    // Each line goes under reception 901, whose header the test inserts separately.
    void recebe(int id, int produto, double quantidade, double peso) {
        db::execSql(*c, QStringLiteral("INSERT INTO palun_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, "
                                       "sequencial_produto, quantidade, peso) VALUES (:1, 901, :2, :3, :4)"),
                    {id, produto, quantidade, peso});
    }
    // material: columns as "name=value" for the ones asked.
    QStringList linha(int material, const QStringList& colunas) {
        auto st = c->prepare(QStringLiteral("SELECT * FROM TABLE(PALUN_MAT.PKG_NOTA_ENTRADA.PPL_DIVERGENCIA_NOTA(:SEQ)) PPL "
                                            "WHERE PPL.CODIGO_MATERIAL = :MAT"));
        st->bind(0, 801);
        st->bind(1, material);
        st->execute();
        QStringList l;
        // A material without a row gives an empty list, which is how a test proves that it is not
        // listed.
        if (!st->fetch()) return l;
        for (const QString& col : colunas) {
            // Columns are looked up by name without regard to case, because SELECT * fixes neither
            // their position nor the spelling the driver reports.
            int i = 0;
            while (i < st->columnCount() && st->column(i).name.compare(col, Qt::CaseInsensitive) != 0) ++i;
            // A name that is not in the result gives "?", so a misspelt column fails the
            // comparison instead of reading past the last column.
            l << col + QLatin1Char('=') + (i < st->columnCount() ? core::VarToStr(st->value(i)) : QStringLiteral("?"));
        }
        return l;
    }
    TestDatabase tdb{TestDatabase::Content::WithDemoData};
    std::unique_ptr<db::Connection> c;
};

TEST_F(DivergenciaRecepcao, EachSourceCountsForItsMaterialAndTheDifferenceBeyondToleranceNeedsAdjusting) {
    // The entity is taken from supplier 1, the invoice's own, so that the reception is recognised
    // as belonging to it.
    sql("INSERT INTO palun_ven.recepcao_produto (id_recepcao_produto, id_entidade, numero_nota_entrada, serie) "
        "SELECT 901, id_entidade, 4410, '1' FROM palun_mat.fornecedor WHERE codigo_fornecedor = 1");
    recebe(1, 701, 9, 930);  // carcasses
    // Added to the 9 carcasses, the cut makes 10 pieces and 930 + 40 = 970 kg for material 601.
    recebe(2, 702, 1, 40);   // a cut received for the tenth carcass
    recebe(3, 703, 40, 0);
    // 5 kg taken off on entry by a stock adjustment.
    sql("INSERT INTO palun_mat.conta_corrente_estoque_ajuste (id_ajuste, codigo_material, sequencial_nota_entrada, tipo_ajuste, "
        "quantidade, peso) VALUES (1, 601, 801, 'E', 0, 5)");
    // The order here is the order of the texts returned, so it must agree with the expected list
    // below.
    const QStringList colunas{QStringLiteral("QTDE_NOTA"),       QStringLiteral("PESO_NOTA"),     QStringLiteral("QTDE_RECEPCAO"),
                              QStringLiteral("PESO_RECEPCAO"),   QStringLiteral("PESO_AJUSTE_ENTRADA"),
                              QStringLiteral("DIFERENCA_QTDE"),  QStringLiteral("DIFERENCA_PESO"),
                              QStringLiteral("TOLERANCIA"),      QStringLiteral("DIFERENCA_AJUSTE_MANUAL")};
    // 970 - 5 against 1000: 35 kg short, 20 kg of them within the 2%.
    EXPECT_EQ(linha(601, colunas),
              (QStringList{"QTDE_NOTA=10", "PESO_NOTA=1000", "QTDE_RECEPCAO=10", "PESO_RECEPCAO=970", "PESO_AJUSTE_ENTRADA=5",
                           "DIFERENCA_QTDE=0", "DIFERENCA_PESO=-35", "TOLERANCIA=2", "DIFERENCA_AJUSTE_MANUAL=15"}));
    // With 15 kg beyond the tolerance, the row also says in words how to resolve it; just a part
    // of that text is fixed here.
    EXPECT_TRUE(linha(601, {QStringLiteral("COMO_RESOLVER")}).value(0).contains(QStringLiteral("acima da tolerância")));
    // The boxes agree, 40 against 40, so there is nothing to adjust and the advice stays empty.
    EXPECT_EQ(linha(603, {QStringLiteral("QTDE_NOTA"), QStringLiteral("QTDE_RECEPCAO"), QStringLiteral("DIFERENCA_AJUSTE_MANUAL"),
                          QStringLiteral("COMO_RESOLVER")}),
              (QStringList{"QTDE_NOTA=40", "QTDE_RECEPCAO=40", "DIFERENCA_AJUSTE_MANUAL=0", "COMO_RESOLVER="}));
    // The component is no row of its own.
    EXPECT_TRUE(linha(602, {QStringLiteral("QTDE_NOTA")}).isEmpty());
}

// The first check runs before any reception exists: 1000 kg are missing, and the 2% tolerance
// covers 20 of them, leaving 980 to adjust. The invoices and the reception are added after it and
// change the same row.
TEST_F(DivergenciaRecepcao, ReturnsAndComplementsChangeWhatShouldHaveComeIn) {
    // Nothing received yet: the whole invoice is missing.
    EXPECT_EQ(linha(601, {QStringLiteral("DIFERENCA_PESO"), QStringLiteral("DIFERENCA_AJUSTE_MANUAL")}),
              (QStringList{"DIFERENCA_PESO=-1000", "DIFERENCA_AJUSTE_MANUAL=980"}));
    // 200 kg sent back on an issued return invoice, 20 kg more invoiced by a complement; a
    // return invoice not issued yet does not count.
    sql("INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, situacao) VALUES (951, 1, 77, 'I')");
    sql("INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, situacao) VALUES (952, 1, 78, 'D')");
    sql("INSERT INTO palun_mat.nota_devolucao (id_nota_devolucao, sequencial_nota_saida) VALUES (961, 951)");
    sql("INSERT INTO palun_mat.nota_devolucao (id_nota_devolucao, sequencial_nota_saida) VALUES (962, 952)");
    sql("INSERT INTO palun_mat.entrada_nota_devolucao (sequencial_nota_entrada, id_nota_devolucao) VALUES (801, 961)");
    // Both returns are tied to entry invoice 801, so the status of the outgoing invoice is what
    // sets them apart.
    sql("INSERT INTO palun_mat.entrada_nota_devolucao (sequencial_nota_entrada, id_nota_devolucao) VALUES (801, 962)");
    sql("INSERT INTO palun_ven.item_saida_produto (sequencial_nota_saida, sequencial_produto, quantidade, peso) VALUES (951, 701, 2, 200)");
    // If this return counted too, PESO_DEVOLUCAO would be 300 instead of 200.
    sql("INSERT INTO palun_ven.item_saida_produto (sequencial_nota_saida, sequencial_produto, quantidade, peso) VALUES (952, 701, 1, 100)");
    // The complement is an entry invoice of its own that refers to the first by supplier, number
    // 4410 and series, not by its key.
    sql("INSERT INTO palun_mat.nota_entrada (sequencial_nota_entrada, nota_entrada, serie, codigo_fornecedor, nota_complemento, "
        "serie_complemento) VALUES (802, 4411, '1', 1, 4410, '1')");
    // The extra 20 kg come with 0 pieces, so they change the expected weight and not the expected
    // count.
    sql("INSERT INTO palun_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, codigo_material, "
        "codigo_unidade_medida, quantidade, quantidade_und) VALUES (821, 802, 601, 'KG', 20, 0)");
    sql("INSERT INTO palun_ven.recepcao_produto (id_recepcao_produto, id_entidade, numero_nota_entrada, serie) "
        "SELECT 901, id_entidade, 4410, '1' FROM palun_mat.fornecedor WHERE codigo_fornecedor = 1");
    // What should have come in is 10 - 2 = 8 pieces and 1000 - 200 + 20 = 820 kg, exactly this
    // delivery, so both differences below are 0.
    recebe(1, 701, 8, 820);
    EXPECT_EQ(linha(601, {QStringLiteral("PESO_DEVOLUCAO"), QStringLiteral("PESO_COMPLEMENTO"), QStringLiteral("DIFERENCA_QTDE"),
                          QStringLiteral("DIFERENCA_PESO"), QStringLiteral("DIFERENCA_AJUSTE_MANUAL")}),
              (QStringList{"PESO_DEVOLUCAO=200", "PESO_COMPLEMENTO=20", "DIFERENCA_QTDE=0", "DIFERENCA_PESO=0",
                           "DIFERENCA_AJUSTE_MANUAL=0"}));
}

}  // namespace
