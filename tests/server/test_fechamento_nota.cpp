// The routines a close and a reopen run besides the validation: the invoice's item lines in the
// observation of its payable titles, between their markers, and taken out again.
#include "tests/support/TestDatabase.h"

#include "platform/core/Variant.h"
#include "platform/db/Connection.h"

#include <gtest/gtest.h>

using testing_support::TestDatabase;

namespace {

class ItensObservacaoTitulo : public ::testing::Test {
protected:
    void SetUp() override {
        c = tdb.connect();
        sql("INSERT INTO palun_mat.material (codigo_material, nome) VALUES (601, 'Carcaça')");
        sql("INSERT INTO palun_mat.nota_entrada (sequencial_nota_entrada, nota_entrada, serie, codigo_fornecedor, codigo_empresa) "
            "VALUES (801, 4410, '1', 1, 1)");
        sql("INSERT INTO palun_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, codigo_material, "
            "codigo_unidade_medida, quantidade) VALUES (811, 801, 601, 'KG', 1000)");
        // Its own title, with a remark of the user's; another invoice's title.
        sql("INSERT INTO palun_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, sequencial_nota_entrada, valor, observacao) "
            "VALUES (71, 1, 801, 100, 'Pagar em [ITENS NF] dinheiro')");
        sql("INSERT INTO palun_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, valor, observacao) VALUES (72, 1, 50, 'outra')");
    }
    void sql(const char* s) { db::execSql(*c, QString::fromUtf8(s)); }
    void bloco(const char* rotina) {
        db::execSql(*c, QStringLiteral("BEGIN\n PALUN.PKG_RPL.ENABLE_REPLICATION_MODE; \n PALUN_FIN.PKG_TITULO_PAGAR.%1(:SEQUENCIAL_NOTA);\n"
                                       " PALUN.PKG_RPL.DISABLE_REPLICATION_MODE; \nEND;")
                            .arg(QLatin1String(rotina)),
                    {801});
    }
    QString observacao(int titulo) {
        return core::VarToStr(db::selectValue(
            *c, QStringLiteral("SELECT observacao FROM palun_fin.titulo_pagar WHERE sequencial_titulo_pagar = :1"), {titulo}));
    }
    TestDatabase tdb{TestDatabase::Content::WithDemoData};
    std::unique_ptr<db::Connection> c;
};

TEST_F(ItensObservacaoTitulo, TheItemsBlockIsWrittenOnceAndTakenOutLeavingTheUsersText) {
    // A marker typed by the user is no block: only the exact pair of markers is.
    const QString texto = QStringLiteral("Pagar em [ITENS NF] dinheiro");
    bloco("CONCATENA_ITENS_OBS_TITULO");
    const QString comItens = texto + QStringLiteral("\n[ITENS NF]\n601 - Carcaça: 1000 KG\n[/ITENS NF]");
    EXPECT_EQ(observacao(71), comItens);
    // Closing again replaces the block; the other invoice's title is not touched.
    bloco("CONCATENA_ITENS_OBS_TITULO");
    EXPECT_EQ(observacao(71), comItens);
    EXPECT_EQ(observacao(72), QStringLiteral("outra"));
    bloco("APAGAR_ITENS_OBS_TITULO");
    EXPECT_EQ(observacao(71), texto);
    EXPECT_EQ(db::selectValue(*c, QStringLiteral("SELECT PALUN.PKG_RPL.IS_REPLICATION_MODE FROM DUAL")).toInt(), 0);
}

}  // namespace
