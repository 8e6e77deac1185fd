// The manager's commercial documents of a selection, its certificates and the undo of a
// loading list's billing, with the reclassification it posts and the retained ICMS-ST it gives back.
#include "GerenciadorEDoc.h"

#include "fakes/WebhooksPeer.h"
#include "frame/U_DataModule_Library.h"
#include "platform/core/Exceptions.h"

namespace {

class Documentos : public GerenciadorEDoc {
protected:
    void SetUp() override {
        GerenciadorEDoc::SetUp();
        f.reset(ui::CreateForm<TF_eDoc>(nullptr));
    }
    void TearDown() override {
        f.reset();
        GerenciadorEDoc::TearDown();
    }
    // Loading list `romaneio` with one order whose item came from a stock account of a product with an
    // EFD item type; `lote` gives the item its lot of another product.
    void romaneioComContaCorrente(int romaneio, bool lote) {
        sql(QStringLiteral("INSERT INTO palun_fis.tipo_item_efd (id_tipo_item_efd, codigo, descricao) VALUES (9601, '04', 'Produto acabado')"));
        sql(QStringLiteral("INSERT INTO palun_mat.material (codigo_material, nome, id_tipo_item_efd) VALUES (9601, 'Boi casado', 9601)"));
        sql(QStringLiteral("INSERT INTO palun_ven.produto (sequencial_produto, codigo_material, descricao) VALUES (9601, 9601, 'Boi casado')"));
        sql(QStringLiteral("INSERT INTO palun_ven.produto (sequencial_produto, codigo_material, descricao) VALUES (9602, 9601, 'Dianteiro bovino')"));
        sql(QStringLiteral("INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, sequencial_romaneio) VALUES (9601, 1, :1)"), {romaneio});
        sql(QStringLiteral("INSERT INTO palun_ven.conta_corrente_produto (sequencial_conta_corrente, sequencial_produto) VALUES (9601, 9601)"));
        sql(QStringLiteral("INSERT INTO palun_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, "
                           "seq_conta_corrente_entrada) VALUES (9601, 9601, 9601, 9601)"));
        if (lote)
            sql(QStringLiteral("INSERT INTO palun_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, sequencial_produto, peso, "
                               "codigo_almoxarifado) VALUES (9601, 9601, 9602, 40, 7)"));
    }
    // Side connections log in with the session's parameters, as after DBSync.
    void webhooks(fakes::WebhooksPeer& peer) {
        qputenv("PALUN_DATABASE_ROLEPASSWORD", testing_support::TestDatabase::secrets().rolePassword.toLatin1());
        DataModule_Library->Database1.setParams(
            {QStringLiteral("SERVER NAME=") + banco->conn().location(), QStringLiteral("USER NAME=COMPRAS"),
             QStringLiteral("PASSWORD=") + testing_support::TestDatabase::password(QStringLiteral("COMPRAS"))});
        peer.start();
        sql(QStringLiteral("UPDATE palun_mat.integracao_api SET url = :1, usuario = 'palun_compras', senha = 'senha' WHERE id_integracao_api = 1"),
            {peer.baseUrl()});
    }
    std::unique_ptr<TF_eDoc, screen::Liberador> f;
};

TEST_F(Documentos, ALoadingListHasAReclassificationOnlyWithStockAccountItemsThatHaveLots) {
    EXPECT_FALSE(f->existeItemContaCorrenteRomaneio(9601));
    romaneioComContaCorrente(9601, false);
    EXPECT_FALSE(f->existeItemContaCorrenteRomaneio(9601)) << "no lot rows";
    sql(QStringLiteral("INSERT INTO palun_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, sequencial_produto, peso, "
                       "codigo_almoxarifado) VALUES (9601, 9601, 9602, 40, 7)"));
    EXPECT_TRUE(f->existeItemContaCorrenteRomaneio(9601));
    EXPECT_TRUE(f->romaneioPossuiReclassificacao(9601));
    EXPECT_FALSE(f->existeItemContaCorrenteRomaneio(9602)) << "another loading list";
    sql(QStringLiteral("UPDATE palun_mat.material SET id_tipo_item_efd = NULL WHERE codigo_material = 9601"));
    EXPECT_FALSE(f->existeItemContaCorrenteRomaneio(9601)) << "a material without its EFD item type";
}

TEST_F(Documentos, TheBillingReclassificationIsPostedOnlyWhenTheListHasOneAndAFailureRaisesThePlatformsText) {
    fakes::WebhooksPeer peer(QStringLiteral("palun_compras"), QStringLiteral("senha"));
    webhooks(peer);
    peer.accept(QStringLiteral("/reclassificacao"));
    // Without stock-account items nothing is asked of the platform.
    f->enviarReclassificacaoWebhooks(QStringLiteral("9601"), QStringLiteral("D"));
    f->enviarReclassificacaoWebhooks(QStringLiteral("não é número"), QStringLiteral("D"));
    EXPECT_TRUE(peer.requests().empty());
    romaneioComContaCorrente(9601, true);
    f->enviarReclassificacaoFaturamento(QStringLiteral("9601"), QStringLiteral("D"));
    ASSERT_EQ(peer.requests().size(), 1u);
    EXPECT_TRUE(peer.requests()[0].body.contains("\"operacao\":\"delete\"")) << peer.requests()[0].body.toStdString();
    EXPECT_TRUE(peer.requests()[0].body.contains("\"documento\":\"ROM9601\"")) << peer.requests()[0].body.toStdString();
    peer.answer(QStringLiteral("/reclassificacao"), 200, R"({"status":"error","message":"estoque bloqueado"})");
    try {
        f->enviarReclassificacaoWebhooks(QStringLiteral("9601"), QStringLiteral("D"));
        ADD_FAILURE() << "no error";
    } catch (const core::Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Erro ao comunicar com o WebHooks \n"))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("estoque bloqueado"))) << e.Message().toStdString();
    }
    // The resource without an address: not configured, nothing posted.
    sql(QStringLiteral("UPDATE palun_mat.integracao_api SET url = NULL WHERE id_integracao_api = 1"));
    const size_t antes = peer.requests().size();
    f->enviarReclassificacaoWebhooks(QStringLiteral("9601"), QStringLiteral("D"));
    EXPECT_EQ(peer.requests().size(), antes);
    peer.stop();
}

TEST_F(Documentos, RetainedICMSSTIsGivenBackPerPurchaseInvoiceAndStaysInTheCallersTransaction) {
    // Purchase invoices 9611 and 9612 bought 100 and 10 units of material 10; exit note 1 used 30 and 4 of
    // them, exit note 2 used 50 and 5.
    for (int compra : {9611, 9612})
        sql(QStringLiteral("INSERT INTO palun_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, nota_entrada, serie, codigo_fornecedor, "
                           "situacao, origem) VALUES (:1, 1, :1, '1', 1, 'A', 'M')"),
            {compra});
    sql(QStringLiteral("INSERT INTO palun_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, codigo_material, quantidade) "
                       "VALUES (96111, 9611, 10, 100)"));
    sql(QStringLiteral("INSERT INTO palun_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, codigo_material, quantidade) "
                       "VALUES (96121, 9612, 10, 10)"));
    struct Linha {
        int id, compra, saida;
        double utilizadas;
    };
    for (const Linha& l : {Linha{1, 9611, 1, 30}, Linha{2, 9611, 2, 50}, Linha{3, 9612, 1, 4}, Linha{4, 9612, 2, 5}})
        sql(QStringLiteral("INSERT INTO palun_ven.controle_icmsst_retido (id_controle_icmsst_retido, sequencial_nota_entrada, codigo_material, "
                           "sequencial_nota_saida, unidades_utilizadas, unidades_disponiveis) VALUES (:1, :2, 10, :3, :4, 0)"),
            {l.id, l.compra, l.saida, l.utilizadas});
    const auto disponiveis = [&](int id) {
        return core::VarToFloat(db::selectValue(
            banco->conn(), QStringLiteral("SELECT unidades_disponiveis FROM palun_ven.controle_icmsst_retido WHERE id_controle_icmsst_retido = :1"), {id}));
    };
    // Exit note 2's row of invoice 9611 only: exit note 1's row of 9611 gets 100 - 30; that of 9612 stays.
    f->restaurarControleICMSSTRetido(QStringLiteral("2"), QStringLiteral("9611"));
    EXPECT_EQ(disponiveis(1), 70);
    EXPECT_EQ(disponiveis(3), 0);
    // Inside a transaction the routines leave the commit to the caller: a rollback takes both back.
    BaseDeDados().StartTransaction();
    f->restaurarControleICMSSTRetido(QStringLiteral("2"), QStringLiteral("9612"));
    f->excluirControleICMSSTRetido(2);
    EXPECT_EQ(disponiveis(3), 6);
    BaseDeDados().Rollback();
    EXPECT_EQ(disponiveis(3), 0);
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_ven.controle_icmsst_retido WHERE sequencial_nota_saida = 2")), 2);
    // Outside one each commits at once.
    f->restaurarControleICMSSTRetido(QStringLiteral("2"), QStringLiteral("9612"));
    f->excluirControleICMSSTRetido(2);
    EXPECT_EQ(disponiveis(3), 6);
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_ven.controle_icmsst_retido WHERE sequencial_nota_saida = 2")), 0);
}

}  // namespace
