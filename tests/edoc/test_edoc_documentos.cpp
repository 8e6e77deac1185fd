// The manager's commercial documents of a selection, its certificates and the undo of a
// loading list's billing, with the reclassification it posts and the retained ICMS-ST it gives back.
#include "GerenciadorEDoc.h"

#include "fakes/WebhooksPeer.h"
#include "frame/U_DataModule_Library.h"
#include "frame/U_DocumentosCTe.h"
#include "frame/U_DocumentosNFe.h"
#include "frame/U_GeracaoBoletos.h"
#include "platform/core/Exceptions.h"

#include <QFileInfo>

namespace {

// Fixture for calling the manager's routines directly on a form that has no selection opened in
// it. The form is created after the base fixture is set up and released before that is torn down,
// so it lives wholly within the base's lifetime.
class Documentos : public GerenciadorEDoc {
protected:
    void SetUp() override {
        GerenciadorEDoc::SetUp();
        f.reset(ui::CreateForm<TF_eDoc>(nullptr));
    }
    void TearDown() override {
        // Released by hand here, because left to the member's own destructor the form would go
        // only after the base TearDown had run.
        f.reset();
        GerenciadorEDoc::TearDown();
    }
    // Loading list `romaneio` with one order whose item came from a stock account of a product with an
    // EFD item type; `lote` gives the item its lot of another product.
    void romaneioComContaCorrente(int romaneio, bool lote) {
        // The rows go in from the referenced to the referring: item type, material, products,
        // order, stock account, item, lot. Nearly all take the id 9601, so one number in a test
        // can mean the loading list, the order or the item, depending on the column.
        sql(QStringLiteral("INSERT INTO palun_fis.tipo_item_efd (id_tipo_item_efd, codigo, descricao) VALUES (9601, '04', 'Produto acabado')"));
        sql(QStringLiteral("INSERT INTO palun_mat.material (codigo_material, nome, id_tipo_item_efd) VALUES (9601, 'Boi casado', 9601)"));
        sql(QStringLiteral("INSERT INTO palun_ven.produto (sequencial_produto, codigo_material, descricao) VALUES (9601, 9601, 'Boi casado')"));
        // The product used for the lot alone. It shares material 9601 with the item's product, so
        // both lead to the same EFD item type.
        sql(QStringLiteral("INSERT INTO palun_ven.produto (sequencial_produto, codigo_material, descricao) VALUES (9602, 9601, 'Dianteiro bovino')"));
        sql(QStringLiteral("INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, sequencial_romaneio) VALUES (9601, 1, :1)"), {romaneio});
        sql(QStringLiteral("INSERT INTO palun_ven.conta_corrente_produto (sequencial_conta_corrente, sequencial_produto) VALUES (9601, 9601)"));
        // The last column is what ties the item to stock account 9601; without it the item would
        // be an ordinary one.
        sql(QStringLiteral("INSERT INTO palun_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, "
                           "seq_conta_corrente_entrada) VALUES (9601, 9601, 9601, 9601)"));
        // The lot is optional so that a test can first see the list without one and then add the
        // same row itself.
        if (lote)
            sql(QStringLiteral("INSERT INTO palun_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, sequencial_produto, peso, "
                               "codigo_almoxarifado) VALUES (9601, 9601, 9602, 40, 7)"));
    }
    // Side connections log in with the session's parameters, as after DBSync.
    void webhooks(fakes::WebhooksPeer& peer) {
        qputenv("PALUN_DATABASE_ROLEPASSWORD", testing_support::TestDatabase::secrets().rolePassword.toLatin1());
        // The parameters reuse the location of the test's own connection, so a side connection
        // reaches the same database as the test and sees what it has committed.
        DataModule_Library->Database1.setParams(
            {QStringLiteral("SERVER NAME=") + banco->conn().location(), QStringLiteral("USER NAME=COMPRAS"),
             QStringLiteral("PASSWORD=") + testing_support::TestDatabase::password(QStringLiteral("COMPRAS"))});
        peer.start();
        // This is an UPDATE, so row 1 of integracao_api must exist beforehand. Its user and
        // password are the pair the test hands to the peer's constructor; the three have to change
        // together.
        sql(QStringLiteral("UPDATE palun_mat.integracao_api SET url = :1, usuario = 'palun_compras', senha = 'senha' WHERE id_integracao_api = 1"),
            {peer.baseUrl()});
    }
    // Held with a deleter of its own, so reset() hands the form to screen::Liberador instead of
    // using a plain delete.
    std::unique_ptr<TF_eDoc, screen::Liberador> f;
};

// The fixture's rows are built up one condition at a time: no list, a list without lots, a list
// with a lot, and last the lot with its material's item type taken away. The answer is true in the
// third state alone.
TEST_F(Documentos, ALoadingListHasAReclassificationOnlyWithStockAccountItemsThatHaveLots) {
    EXPECT_FALSE(f->existeItemContaCorrenteRomaneio(9601));
    romaneioComContaCorrente(9601, false);
    EXPECT_FALSE(f->existeItemContaCorrenteRomaneio(9601)) << "no lot rows";
    sql(QStringLiteral("INSERT INTO palun_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, sequencial_produto, peso, "
                       "codigo_almoxarifado) VALUES (9601, 9601, 9602, 40, 7)"));
    EXPECT_TRUE(f->existeItemContaCorrenteRomaneio(9601));
    // The second routine is asked at the one point where the first says yes, so the two are seen
    // to agree on a list that has a reclassification.
    EXPECT_TRUE(f->romaneioPossuiReclassificacao(9601));
    EXPECT_FALSE(f->existeItemContaCorrenteRomaneio(9602)) << "another loading list";
    // Both the item's product and the lot's product use this material, so the case shows that the
    // type is needed but not through which of the two products it is found.
    sql(QStringLiteral("UPDATE palun_mat.material SET id_tipo_item_efd = NULL WHERE codigo_material = 9601"));
    EXPECT_FALSE(f->existeItemContaCorrenteRomaneio(9601)) << "a material without its EFD item type";
}

TEST_F(Documentos, TheBillingReclassificationIsPostedOnlyWhenTheListHasOneAndAFailureRaisesThePlatformsText) {
    // The peer stands in for the platform over HTTP and keeps the requests it receives, so the
    // test can count them and look into their bodies.
    fakes::WebhooksPeer peer(QStringLiteral("palun_compras"), QStringLiteral("senha"));
    webhooks(peer);
    peer.accept(QStringLiteral("/reclassificacao"));
    // Without stock-account items nothing is asked of the platform.
    f->enviarReclassificacaoWebhooks(QStringLiteral("9601"), QStringLiteral("D"));
    // Text that is no number has to be taken quietly: no exception and no request. The check below
    // covers this call and the one before it, made while list 9601 did not exist yet.
    f->enviarReclassificacaoWebhooks(QStringLiteral("não é número"), QStringLiteral("D"));
    EXPECT_TRUE(peer.requests().empty());
    romaneioComContaCorrente(9601, true);
    // The billing variant is called here and the plain one elsewhere in the test. The operation
    // 'D' must reach the platform as "delete", and the document is ROM followed by the list's
    // number, so 9601 gives ROM9601.
    f->enviarReclassificacaoFaturamento(QStringLiteral("9601"), QStringLiteral("D"));
    // An ASSERT, because the next lines index the first request and would read past the end of an
    // empty list.
    ASSERT_EQ(peer.requests().size(), 1u);
    EXPECT_TRUE(peer.requests()[0].body.contains("\"operacao\":\"delete\"")) << peer.requests()[0].body.toStdString();
    EXPECT_TRUE(peer.requests()[0].body.contains("\"documento\":\"ROM9601\"")) << peer.requests()[0].body.toStdString();
    // The reply is HTTP 200 with an error in its body, so the routine has to judge the outcome by
    // the status field and not by the HTTP code alone.
    peer.answer(QStringLiteral("/reclassificacao"), 200, R"({"status":"error","message":"estoque bloqueado"})");
    try {
        f->enviarReclassificacaoWebhooks(QStringLiteral("9601"), QStringLiteral("D"));
        // Reached only when the call returns normally; a plain try block would otherwise let a
        // missing exception pass unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const core::Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Erro ao comunicar com o WebHooks \r"))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("estoque bloqueado"))) << e.Message().toStdString();
    }
    // The resource without an address: not configured, nothing posted.
    sql(QStringLiteral("UPDATE palun_mat.integracao_api SET url = NULL WHERE id_integracao_api = 1"));
    // The count is taken afresh, since the earlier posts stay in the peer's list; what matters is
    // that this call adds none.
    const size_t antes = peer.requests().size();
    f->enviarReclassificacaoWebhooks(QStringLiteral("9601"), QStringLiteral("D"));
    EXPECT_EQ(peer.requests().size(), antes);
    peer.stop();
}

// Available units are worked out as the quantity bought minus what the remaining exit notes used.
// The routine gets the exit note being undone and one purchase invoice, and must leave the rows of
// other invoices alone.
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
    // Every row starts with 0 units available, so a value other than 0 later on can only have been
    // written by the restore.
    for (const Linha& l : {Linha{1, 9611, 1, 30}, Linha{2, 9611, 2, 50}, Linha{3, 9612, 1, 4}, Linha{4, 9612, 2, 5}})
        sql(QStringLiteral("INSERT INTO palun_ven.controle_icmsst_retido (id_controle_icmsst_retido, sequencial_nota_entrada, codigo_material, "
                           "sequencial_nota_saida, unidades_utilizadas, unidades_disponiveis) VALUES (:1, :2, 10, :3, :4, 0)"),
            {l.id, l.compra, l.saida, l.utilizadas});
    // Reads on the test's connection. The value 6 seen before the rollback below shows that this
    // read takes in changes not yet committed.
    const auto disponiveis = [&](int id) {
        return core::VarToFloat(db::selectValue(
            banco->conn(), QStringLiteral("SELECT unidades_disponiveis FROM palun_ven.controle_icmsst_retido WHERE id_controle_icmsst_retido = :1"), {id}));
    };
    // Exit note 2's row of invoice 9611 only: exit note 1's row of 9611 gets 100 - 30; that of 9612 stays.
    f->restaurarControleICMSSTRetido(QStringLiteral("2"), QStringLiteral("9611"));
    // Exit note 2's row with its 50 units still exists at this point, yet the result is 100 - 30 =
    // 70 and not 20. The restore itself leaves out the note being undone and does not rely on its
    // rows having been deleted first.
    EXPECT_EQ(disponiveis(1), 70);
    // Row 3 belongs to invoice 9612, which this call did not name, so it keeps its starting 0.
    EXPECT_EQ(disponiveis(3), 0);
    // Inside a transaction the routines leave the commit to the caller: a rollback takes both back.
    BaseDeDados().StartTransaction();
    f->restaurarControleICMSSTRetido(QStringLiteral("2"), QStringLiteral("9612"));
    // The restore takes one purchase invoice at a time, whereas the delete takes the exit note
    // alone and removes its rows for both invoices.
    f->excluirControleICMSSTRetido(2);
    // Invoice 9612 bought 10 units and exit note 1 used 4 of them, which leaves 6.
    EXPECT_EQ(disponiveis(3), 6);
    BaseDeDados().Rollback();
    EXPECT_EQ(disponiveis(3), 0);
    // Exit note 2 has one row for each of the two invoices, so a count of 2 means the rollback
    // brought back both deleted rows.
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_ven.controle_icmsst_retido WHERE sequencial_nota_saida = 2")), 2);
    // Outside one each commits at once.
    f->restaurarControleICMSSTRetido(QStringLiteral("2"), QStringLiteral("9612"));
    f->excluirControleICMSSTRetido(2);
    EXPECT_EQ(disponiveis(3), 6);
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_ven.controle_icmsst_retido WHERE sequencial_nota_saida = 2")), 0);
}

// ---- "Documentos" and "Certificados" ----

// What the documents' outside units were asked.
namespace registro {
// One list shared by the trade bill, slip and certificate recorders, so comparing it whole checks
// which of them were called, with what, and in which order. A test that runs several steps clears
// it between them.
QStringList pedidos;
// Borrowed from the fixture's database in SetUp and not owned here. The recorders are free
// functions without a fixture to ask, so they reach the connection through this pointer.
db::Connection* conexao = nullptr;
// Lists the numbers stored under key `n` at the moment of the call, in ascending order, so the
// result does not depend on how they were inserted: 23302 and 23301 give "23301,23302". It has to
// be read inside the recorder, as the rows are gone once the click returns.
QString chave(int n) {
    return db::selectValue(*conexao, QStringLiteral("SELECT LISTAGG(numero, ',') WITHIN GROUP (ORDER BY numero) FROM palun.clausula_in WHERE chave = :1"),
                           {n})
        .toString();
}
// Stands in for the trade bill print. The query text it receives is turned into a short label by
// comparing it with the form's known texts; an unknown text is logged as it is, so a failing
// comparison shows the query itself. Returning true tells the caller that the print went well.
bool duplicatas(double empresa, const QString& sql) {
    const QString texto = sql == TF_eDoc::textoImpressaoDuplicata()          ? QStringLiteral("nota")
                          : sql == TF_eDoc::textoImpressaoDuplicataMetodoC() ? QStringLiteral("pedido")
                          : sql == TF_eDoc::textoDuplicataMarchant()         ? QStringLiteral("marchant")
                          : sql == TF_eDoc::textoDuplicataSemTitulo()        ? QStringLiteral("sem título")
                                                                             : sql;
    // Text and ids go in through one two-argument call, which fills both places at once; chained
    // calls would treat a percent sign and digit inside the query as another place to fill. The
    // ids come from key 8.
    pedidos << QStringLiteral("duplicatas %1 %2 [%3]").arg(empresa).arg(texto, chave(8));
    return true;
}
// Stands in for the slip run and reports success. The ids come from key 9, and the entry tells a
// preview from a send, as in "boletos 1 visualizar [23301]".
bool boletos(const TGeracaoBoletos& g) {
    pedidos << QStringLiteral("boletos %1 %2 [%3]").arg(g.Empresa).arg(g.Visualizar ? QStringLiteral("visualizar") : QStringLiteral("enviar"), chave(9));
    return true;
}
}  // namespace registro

// Fixture for the "Documentos" and "Certificados" buttons on the demo's loading list. It swaps the
// handlers for trade bills, slips and certificates for recorders, so a test sees what would have
// been printed without any printing.
class DocumentosLista : public GerenciadorEDoc {
protected:
    void SetUp() override {
        GerenciadorEDoc::SetUp();
        registro::pedidos.clear();
        registro::conexao = &banco->conn();
        // The handlers are shared by the whole program. Each Define call returns the one that was
        // set before, which must be kept so that TearDown can put it back for later tests.
        duplicatasAntes = DefineImpressaoDuplicatas(&registro::duplicatas);
        boletosAntes = DefineGeracaoBoletos(&registro::boletos);
        certificadoAntes = DefineMostraCertificado([this](const TNotaCertificado& n) {
            registro::pedidos << QStringLiteral("certificado %1 %2 %3 %4 %5").arg(n.SequencialNotaSaida).arg(n.NotaSaida).arg(n.EmpresaNota).arg(n.NomeFirma, n.CidadeFirma);
        });
        // The demo's loading list as its send leaves it: both notes authorised (the trade bill's layout is the demo's standard one).
        sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'A' WHERE id_nota_fiscal IN (23201, 23202)"));
    }
    void TearDown() override {
        // The recorders come off before the base fixture ends, because they query through a
        // connection that belongs to it.
        DefineImpressaoDuplicatas(duplicatasAntes);
        DefineGeracaoBoletos(boletosAntes);
        DefineMostraCertificado(std::move(certificadoAntes));
        GerenciadorEDoc::TearDown();
    }
    // "Documentos" on the demo's loading list, every note ticked; the log's lines.
    QString documentos(const std::function<void(TF_eDoc&)>& antes = {}) {
        QString texto;
        gerenciaRomaneio({23001}, [&](TF_eDoc& f) {
            screen::click(f.b_SelecionarTodos);
            // `antes` runs after the ticking and before the click, which is the place to register
            // the dialogs and previews the click will open.
            if (antes) antes(f);
            screen::click(f.btnDocumentos);
            texto = log(f);
            EXPECT_TRUE(f.btnDocumentos->isEnabled()) << "the buttons come back on";
        });
        // Keys 7, 8 and 9 hold the id lists while the documents are being made. The check sits in
        // this helper so that each run through it, refused or complete, also proves that no list
        // is left behind for the next one.
        EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun.clausula_in WHERE chave IN (7, 8, 9)")), 0);
        return texto;
    }
    void remessa(const char* tipo) {
        // An empty text is stored as NULL, meaning an account without a remittance type. The
        // pointer itself is read and must not be null.
        sql(QStringLiteral("UPDATE palun_fin.conta_corrente SET tipo_remessa = :1 WHERE sequencial_conta_corrente = 1"),
            {*tipo ? db::Variant(QString::fromLatin1(tipo)) : db::Variant()});
    }
    ImprimeDuplicatasFn duplicatasAntes = nullptr;
    GeraBoletosFn boletosAntes = nullptr;
    MostraCertificadoFn certificadoAntes;
};

// The default account's remittance type picks one of three paths: PA runs the slip service, SM
// uses the screen's own documents, and another value does nothing. The CT-e tab is tried with all
// three, the loading list with the first two kinds besides SM.
TEST_F(DocumentosLista, TheDefaultAccountsRemittanceDecidesWhoPrintsEvenOnTheCTeTab) {
    // The slip service's run, which here finds no address set for it.
    const auto plug = QStringLiteral("Serviço de boletos não configurado (endereço).");
    remessa("PA");
    EXPECT_TRUE(documentos().contains(plug));
    EXPECT_TRUE(registro::pedidos.isEmpty());
    int dialogos = 0;
    // Taken by reference, because replacing a member of this shared object is what makes the form
    // call the counter below.
    auto& servicos = ServicosDocumentosCTe();
    const auto mostraAntes = servicos.MostraDocumentos;
    servicos.MostraDocumentos = [&] { ++dialogos; };
    gerenciaCTe({9201}, [&](TF_eDoc& f) {
        screen::click(f.btnDocumentos);
        EXPECT_TRUE(log(f).contains(plug)) << log(f).toStdString();
    });
    EXPECT_EQ(dialogos, 0) << "the slip service only";
    // Another remittance does nothing at all; the standard one shows the CT-e's documents dialog.
    remessa("XX");
    // Nothing at all means an empty log too, not merely that no document was made.
    EXPECT_EQ(documentos(), QString());
    gerenciaCTe({9201}, [&](TF_eDoc& f) { screen::click(f.btnDocumentos); });
    EXPECT_EQ(dialogos, 0);
    EXPECT_TRUE(registro::pedidos.isEmpty());
    remessa("SM");
    gerenciaCTe({9201}, [&](TF_eDoc& f) { screen::click(f.btnDocumentos); });
    EXPECT_EQ(dialogos, 1);
    // The counter refers to a local variable, so it must not stay installed after the test. The
    // checks above are EXPECTs, which carry on after a failure, so this line is still reached.
    servicos.MostraDocumentos = mostraAntes;
}

TEST_F(DocumentosLista, TradeBillsGoToTheTradeBillPrintAndSlipsToTheSlipRun) {
    // One card-collected order (a trade bill), one collected by slip.
    sql(QStringLiteral("UPDATE palun_ven.pedido SET id_especie_cobranca = 23001 WHERE sequencial_pedido = 23002"));
    documentos();
    // Order 23002 belongs to exit note 23302 and order 23001 to 23301. The selection is split by
    // how each order is collected, and the trade bills go out before the slips.
    EXPECT_EQ(registro::pedidos, (QStringList{QStringLiteral("duplicatas 1 nota [23302]"), QStringLiteral("boletos 1 visualizar [23301]")}));
    // Every exit note collected as a trade bill: no slip.
    registro::pedidos.clear();
    sql(QStringLiteral("UPDATE palun_ven.pedido SET id_especie_cobranca = 23001 WHERE sequencial_pedido IN (23001, 23002)"));
    documentos();
    // With both notes collected as trade bills the slip run is not called, not even with an empty
    // list.
    EXPECT_EQ(registro::pedidos, QStringList{QStringLiteral("duplicatas 1 nota [23301,23302]")});
    // No layout configured: no trade bill either.
    registro::pedidos.clear();
    // Both orders are still collected as trade bills here, so switching the layout off must not
    // send them to the slips instead.
    sql(QStringLiteral("UPDATE palun.config_palun SET imprime_duplicata = NULL"));
    documentos();
    EXPECT_TRUE(registro::pedidos.isEmpty());
}

// On the demo, a card-collected order's trade bill is previewed on the standard layout, its note's
// title in it; the other note goes to the slips.
TEST_F(DocumentosLista, OnTheDemoATradeBillIsPreviewed) {
    // Guards the demo's data: the preview below depends on the standard layout, and a changed
    // setting would otherwise show up as a puzzling missing preview.
    EXPECT_EQ(db::selectValue(banco->conn(), QStringLiteral("SELECT imprime_duplicata FROM palun.config_palun")).toString(), QStringLiteral("PADRAO"));
    // Puts the real trade bill print back for this test alone. The saved handler is copied and not
    // moved, since TearDown sets it once more.
    DefineImpressaoDuplicatas(duplicatasAntes);
    sql(QStringLiteral("UPDATE palun_ven.pedido SET id_especie_cobranca = 23001 WHERE sequencial_pedido = 23002"));
    bool previa = false;
    documentos([&](TF_eDoc&) {
        modal().expect(QStringLiteral("F_Preview"), [&](ui::Form& p) {
            previa = true;
            screen::snapshot(&p, QStringLiteral("edoc_duplicata_previa"));
            p.Close();
        });
    });
    EXPECT_TRUE(previa) << "no trade bill preview";
    // The trade bill leaves no entry because its recorder is out; the slip recorder is still in
    // place and gets the other note.
    EXPECT_EQ(registro::pedidos, QStringList{QStringLiteral("boletos 1 visualizar [23301]")});
}

TEST_F(DocumentosLista, AnUnknownTradeBillLayoutStopsBeforeAnySlipAndARoutineLayoutEndsInItsErrorBox) {
    sql(QStringLiteral("UPDATE palun_ven.pedido SET id_especie_cobranca = 23001 WHERE sequencial_pedido = 23002"));
    sql(QStringLiteral("UPDATE palun.config_palun SET imprime_duplicata = 'Duplicata_Nova'"));
    // The setting was stored as 'Duplicata_Nova' but is shown in capitals, so the layout is
    // compared and reported in upper case.
    dialogs().expect(QStringLiteral("Layout de Duplicata (DUPLICATA_NOVA) não homologado para o eDoc! Verifique os parametros de configuração do sistema."));
    documentos();
    EXPECT_TRUE(registro::pedidos.isEmpty());
    // A routine's name: there is no such routine among the library's exports; the slips still follow.
    sql(QStringLiteral("UPDATE palun.config_palun SET imprime_duplicata = 'ex_edoc_impressao_duplicata_wendolar'"));
    // This failure is reported and passed over: unlike the unknown layout above, which ends the
    // run, it lets the other note's slip go out.
    dialogs().expect(QStringLiteral("Não foi possível executar a impressão da(s) duplicata(s)!"));
    documentos();
    EXPECT_EQ(registro::pedidos, QStringList{QStringLiteral("boletos 1 visualizar [23301]")});
}

TEST_F(DocumentosLista, TheTradeBillTextFollowsTheBusinessLineAndTheMarchantOrders) {
    sql(QStringLiteral("UPDATE palun_ven.pedido SET id_especie_cobranca = 23001"));
    // Inserted only when missing, as the loop below updates this row and would silently change
    // nothing if it were not there.
    sql(QStringLiteral("INSERT INTO palun_ven.romaneio (sequencial_romaneio, codigo_empresa) SELECT 23001, 1 FROM dual "
                       "WHERE NOT EXISTS (SELECT 1 FROM palun_ven.romaneio WHERE sequencial_romaneio = 23001)"));
    sql(QStringLiteral("INSERT INTO palun_fin.representante (codigo_representante, id_entidade, nome_fantasia, tipo_comissao, composicao_comissao) "
                       "VALUES (9711, 9711, 'Agente', 1, NULL)"));
    // Only one of the two orders gets the agent, yet the expected entry names both notes, so one
    // order's agent settles the text for the whole run.
    sql(QStringLiteral("UPDATE palun_ven.pedido SET codigo_representante = 9711 WHERE sequencial_pedido = 23001"));
    // Each row sets every column the choice depends on, so no case inherits from the one before.
    // The marchant text comes up in two ways: the list is distributed with 'C', or the agent is
    // the client with commission type 3 and composition 'R'. The third row also has type 3, but
    // without the composition or the client, and so falls to the business line.
    const struct {
        const char* ramo;
        const char* distribuir;
        int tipoComissao;
        const char* composicao;  // null: the agent is not the client
        const char* texto;
    } casos[] = {
        {"Abate de bovinos", nullptr, 1, nullptr, "nota"},
        {"FRIG", nullptr, 1, nullptr, "pedido"},
        {"SOAP", "N", 3, nullptr, "sem título"},
        {"FRIG", "C", 1, nullptr, "marchant"},
        {"frig", nullptr, 3, "R", "marchant"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        registro::pedidos.clear();
        sql(QStringLiteral("UPDATE palun_fis.empresa SET ramo_atividade = :1 WHERE codigo_empresa = 1"), {QString::fromUtf8(c.ramo)});
        sql(QStringLiteral("UPDATE palun_ven.romaneio SET distribuir = :1 WHERE sequencial_romaneio = 23001"),
            {c.distribuir ? db::Variant(QLatin1String(c.distribuir)) : db::Variant()});
        // The flag :3 is 1 when the row has a composition. The agent then takes the entity of
        // order 23001's client, which makes the two the same; otherwise it goes back to its own
        // entity 9711.
        sql(QStringLiteral("UPDATE palun_fin.representante SET tipo_comissao = :1, composicao_comissao = :2, id_entidade = "
                           "CASE WHEN :3 = 1 THEN (SELECT c.id_entidade FROM palun_fin.cliente c JOIN palun_ven.pedido p ON p.codigo_cliente = c.codigo_cliente "
                           "WHERE p.sequencial_pedido = 23001) ELSE 9711 END WHERE codigo_representante = 9711"),
            {c.tipoComissao, c.composicao ? db::Variant(QLatin1String(c.composicao)) : db::Variant(), c.composicao ? 1 : 0});
        documentos();
        EXPECT_EQ(registro::pedidos, QStringList{QStringLiteral("duplicatas 1 %1 [23301,23302]").arg(QString::fromUtf8(c.texto))});
    }
}

TEST_F(DocumentosLista, OnlyAuthorisedOrContingencyNotesHaveTheirDocumentsAndCertificates) {
    // A typing note in normal form is refused (after the trade bills), one typed in FS-DA passes.
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'D', forma_emissao = 1 WHERE id_nota_fiscal = 23201"));
    // The message gives the note's printed number. The same note is 23201 in the e-doc table,
    // 23301 as an exit note and 4601 on paper, and the tests use all three.
    const QString recusa = QStringLiteral("Não é permitido a impressão dos Documentos da(s) nota(s) 4601 pois somente é permitido a impressão de "
                                          "Documentos de notas fiscais Autorizadas ou Emitidas em Contingência! ");
    dialogs().expect(recusa);
    documentos();
    // The other note is authorised, but one refused note stops the whole selection, so it gets no
    // slip either.
    EXPECT_TRUE(registro::pedidos.isEmpty());
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET forma_emissao = 5 WHERE id_nota_fiscal = 23201"));
    documentos();
    EXPECT_EQ(registro::pedidos, QStringList{QStringLiteral("boletos 1 visualizar [23301,23302]")});
    // Certificates: the same check, then the dialog for each note.
    registro::pedidos.clear();
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET forma_emissao = 1 WHERE id_nota_fiscal = 23201"));
    gerenciaRomaneio({23001}, [&](TF_eDoc& f) {
        screen::click(f.b_SelecionarTodos);
        dialogs().expect(recusa);
        // The handler is called directly so that the abort reaches the check; through
        // screen::click, as in documentos(), the refusal is seen only as its dialog.
        EXPECT_THROW(f.BtnCertificadosClick(nullptr), core::EAbort);
        // The status changes while the form stays open and the next call passes without a reload,
        // so the check must read the database and not the rows loaded on opening.
        sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'A' WHERE id_nota_fiscal = 23201"));
        f.BtnCertificadosClick(nullptr);
        screen::click(f.b_DesmarcarTodos);
        dialogs().expect(QStringLiteral("Atenção! Selecione uma nota para prosseguir! "));
        EXPECT_THROW(f.BtnCertificadosClick(nullptr), core::EAbort);
    });
    // Two entries from three calls: the refused one and the one with nothing ticked stop before
    // the first certificate.
    EXPECT_EQ(registro::pedidos, (QStringList{QStringLiteral("certificado 23301 4601 1 Frigorífico Vale do Paranapanema Ltda Presidente Prudente - SP"),
                                              QStringLiteral("certificado 23302 4602 1 Frigorífico Vale do Paranapanema Ltda Presidente Prudente - SP")}));
}

TEST_F(DocumentosLista, SettledTitlesAreNotReprintedAndTheVoucherAndThePendingStubsArePreviewed) {
    // The titles are found through the exit notes, and both notes are settled, so no slip remains
    // to be printed.
    sql(QStringLiteral("UPDATE palun_fin.titulo_receber SET data_baixa = TRUNC(SYSDATE) WHERE sequencial_titulo_receber IN "
                       "(SELECT sequencial_titulo_receber FROM palun_fin.relacionamento_titulo_receber WHERE sequencial_nota_saida IN (23301, 23302))"));
    // The second note took back goods of an earlier note: its voucher; an older invoice of the same client has its stub pending.
    sql(QStringLiteral("INSERT INTO palun_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, nota_entrada, serie, codigo_fornecedor, situacao, "
                       "origem, voucher_utilizado, valor_total) VALUES (9721, 1, 9721, '1', 1, 'A', 'M', 0, 120.50)"));
    // This row links the returned goods, entry note 9721, to exit note 23302, and through it the
    // voucher becomes part of that note's documents.
    sql(QStringLiteral("INSERT INTO palun_ven.boletim_ocorrencia_dev (id_boletim_ocorrencia_dev, sequencial_nota_saida, opcao_devolucao, "
                       "sequencial_nota_entrada) VALUES (9721, 23302, 'C', 9721)"));
    sql(QStringLiteral("UPDATE palun_ven.parametros SET imprime_canhoto_pendente_fat = 1, canhoto_pendente_dias = 5 WHERE codigo_empresa = 1"));
    // Issued 9 days ago against a limit of 5, so its stub counts as pending. The client is copied
    // from note 23301, which makes it the same client as on the loading list.
    sql(QStringLiteral("INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, especie, serie, codigo_cliente, "
                       "data_emissao) SELECT 9722, 1, 4400, 'NFE', '1', codigo_cliente, TRUNC(SYSDATE) - 9 FROM palun_mat.nota_saida "
                       "WHERE sequencial_nota_saida = 23301"));
    QStringList previstos;
    documentos([&](TF_eDoc&) {
        dialogs().expect(QStringLiteral("Os Títulos a Receber estão baixados! Para reimprimir os boletos precisa ser feito direto no programa de "
                                        "Títulos a Receber."));
        for (const char* titulo : {"VOUCHER DE DEVOLUÇÃO", "NOTAS FISCAIS COM CANHOTO PENDENTE"}) {
            const QString esperado = QString::fromUtf8(titulo);
            // The title is captured by value because the handler runs during the click, long after
            // this turn of the loop has ended. Both previews are the same form, so one handler is
            // registered for each.
            modal().expect(QStringLiteral("F_Preview"), [&previstos, esperado](ui::Form& preview) {
                previstos << esperado;
                preview.Close();
            });
        }
    });
    EXPECT_TRUE(registro::pedidos.isEmpty());
    // Each handler adds one entry when its preview opens, so two entries mean that both previews
    // came up.
    EXPECT_EQ(previstos.size(), 2);
}

// ---- "Desfazer Faturamento" ----

class DesfazFaturamento : public DocumentosLista {
protected:
    // The manager on the demo's loading list; `passo` ticks and clicks.
    void naLista(const std::function<void(TF_eDoc&)>& passo) {
        gerenciaRomaneio({23001}, [&](TF_eDoc& f) { passo(f); });
    }
    int titulos(int saida) {
        // Each demo note has one title after billing and none after the undo, so the tests use
        // this count to tell whether a note was undone.
        return banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_fin.relacionamento_titulo_receber WHERE sequencial_nota_saida = :1"), {saida});
    }
    void reentrega(int pedido) {
        // A re-delivery takes both marks: the flag on the order and a control row for list 23001
        // in status 'F'.
        sql(QStringLiteral("UPDATE palun_ven.pedido SET reentrega = 1 WHERE sequencial_pedido = :1"), {pedido});
        sql(QStringLiteral("INSERT INTO palun_ven.controle_reentrega (sequencial_pedido, sequencial_romaneio, situacao) VALUES (:1, 23001, 'F')"), {pedido});
    }
};

TEST_F(DesfazFaturamento, OnlyTypingNotesOrReDeliveriesOrBilledOrdersMayHaveTheirBillingUndone) {
    const QString recusa = QStringLiteral("Somente é permitido Desfazer o faturamento de notas fiscais em digitaçao!");
    naLista([&](TF_eDoc& f) {
        screen::click(f.b_SelecionarTodos);
        // The notes are authorised, so the refusal comes before the confirmation question; a
        // question asked here would be an unexpected dialog.
        dialogs().expect(recusa);
        screen::click(f.btnDesfazer);
        screen::click(f.b_DesmarcarTodos);
        dialogs().expect(QStringLiteral("Selecione uma nota para prosseguir!"));
        screen::click(f.btnDesfazer);
    });
    // Re-delivery in 'A' passes; so does a note whose order was billed; the same note without either is refused.
    reentrega(23001);
    sql(QStringLiteral("UPDATE palun_mat.nota_saida SET sequencial_pedido_faturado = 23002 WHERE sequencial_nota_saida = 23302"));
    naLista([&](TF_eDoc& f) {
        screen::click(f.b_SelecionarTodos);
        // Calls the check by itself. Going through the button would ask for confirmation and
        // really undo the billing, which the last line of the test needs intact.
        EXPECT_NO_THROW(f.verificaSelecaoFaturamento(f.selecionarNFe()));
    });
    sql(QStringLiteral("UPDATE palun_ven.pedido SET reentrega = 0 WHERE sequencial_pedido = 23001"));
    // Note 23302 still has its billed order and would pass, but 23301 has lost what let it
    // through, and one such note refuses the whole selection.
    sql(QStringLiteral("UPDATE palun_ven.controle_reentrega SET situacao = 'X'"));
    naLista([&](TF_eDoc& f) {
        screen::click(f.b_SelecionarTodos);
        dialogs().expect(recusa);
        EXPECT_THROW(f.verificaSelecaoFaturamento(f.selecionarNFe()), core::EAbort);
    });
    EXPECT_EQ(titulos(23301) + titulos(23302), 2) << "nothing undone";
}

TEST_F(DesfazFaturamento, UnselectedReDeliveryOrdersAreAskedAboutAndNoChangesNothing) {
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'D' WHERE id_nota_fiscal IN (23201, 23202)"));
    reentrega(23001);
    reentrega(23002);
    // A third re-delivery order of the list, without its note on the screen.
    sql(QStringLiteral("INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, sequencial_romaneio, reentrega) VALUES (9731, 1, 23001, 1)"));
    // This order belongs to the list but has no note to tick, so it is the one re-delivery left
    // out of the selection and brings up the second question.
    sql(QStringLiteral("INSERT INTO palun_ven.controle_reentrega (sequencial_pedido, sequencial_romaneio, situacao) VALUES (9731, 23001, 'F')"));
    naLista([&](TF_eDoc& f) {
        screen::click(f.b_SelecionarTodos);
        dialogs().expect(QStringLiteral("Deseja desfazer o faturamento da(s) nota(s) selecionada(s)?"), ui::mrYes);
        // The second question comes after the first was answered yes, and No here must still leave
        // everything as it was, with the buttons usable again.
        dialogs().expect(QStringLiteral("Atenção! Este Romaneio possui pedidos de Reentrega que não foram selecionados. Deseja continuar?"), ui::mrNo);
        screen::click(f.btnDesfazer);
        EXPECT_TRUE(f.btnEnvia->isEnabled());
    });
    EXPECT_EQ(titulos(23301) + titulos(23302), 2);
    // The list is opened anew and the same two questions return, since the first round changed
    // nothing. Both are now answered yes, and both notes lose their titles.
    naLista([&](TF_eDoc& f) {
        screen::click(f.b_SelecionarTodos);
        dialogs().expect(QStringLiteral("Deseja desfazer o faturamento da(s) nota(s) selecionada(s)?"), ui::mrYes);
        dialogs().expect(QStringLiteral("Atenção! Este Romaneio possui pedidos de Reentrega que não foram selecionados. Deseja continuar?"), ui::mrYes);
        dialogs().expect(QStringLiteral("Processamento Concluído!"));
        screen::click(f.btnDesfazer);
        EXPECT_TRUE(f.btnEnvia->isEnabled());
    });
    EXPECT_EQ(titulos(23301) + titulos(23302), 0);
}

// The ticked rows are undone one by one, each in its own transaction. The second is made to fail
// on purpose, to show that the first stays undone and the second stays whole.
TEST_F(DesfazFaturamento, EachRowIsItsOwnTransactionAndGivesBackTheRetainedICMSSTOfItsOwnExitNote) {
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'D' WHERE id_nota_fiscal IN (23201, 23202)"));
    // Purchase invoice 9741 bought 100 units of material 10: exit notes 23301 and 23302 used 30 and 20, another exit note 9742 used 10.
    sql(QStringLiteral("INSERT INTO palun_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, nota_entrada, serie, codigo_fornecedor, situacao, "
                       "origem) VALUES (9741, 1, 9741, '1', 1, 'A', 'M')"));
    sql(QStringLiteral("INSERT INTO palun_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, codigo_material, quantidade) "
                       "VALUES (97411, 9741, 10, 100)"));
    struct Linha {
        int id, saida;
        double utilizadas;
    };
    // Row 1 belongs to an exit note outside the selection. It survives both undos, so its
    // available units show what each one gave back.
    for (const Linha& l : {Linha{1, 9742, 10}, Linha{2, 23301, 30}, Linha{3, 23302, 20}})
        sql(QStringLiteral("INSERT INTO palun_ven.controle_icmsst_retido (id_controle_icmsst_retido, sequencial_nota_entrada, codigo_material, "
                           "sequencial_nota_saida, unidades_utilizadas, unidades_disponiveis) VALUES (:1, 9741, 10, :2, :3, 0)"),
            {l.id, l.saida, l.utilizadas});
    const auto controles = [&](int saida) {
        return banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_ven.controle_icmsst_retido WHERE sequencial_nota_saida = :1"), {saida});
    };
    // The second row's order has a settled title: its undo fails and is rolled back; the first row stays undone.
    sql(QStringLiteral("UPDATE palun_fin.titulo_receber SET data_baixa = TRUNC(SYSDATE) WHERE sequencial_titulo_receber IN "
                       "(SELECT sequencial_titulo_receber FROM palun_fin.relacionamento_titulo_receber WHERE sequencial_nota_saida = 23302)"));
    naLista([&](TF_eDoc& f) {
        screen::click(f.b_SelecionarTodos);
        dialogs().expect(QStringLiteral("Deseja desfazer o faturamento da(s) nota(s) selecionada(s)?"), ui::mrYes);
        try {
            // Called directly so that the exception reaches the catch below. No closing message is
            // registered, because the run ends at the failing row.
            f.btnDesfazerClick(nullptr);
            ADD_FAILURE() << "no error";
        } catch (const core::Exception& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("título a receber baixado"))) << e.Message().toStdString();
        }
        EXPECT_TRUE(f.btnEnvia->isEnabled());
        // The failure must not leave the second row's transaction open, or later work on this
        // connection would join it.
        EXPECT_FALSE(BaseDeDados().InTransaction());
    });
    EXPECT_EQ(titulos(23301), 0);
    EXPECT_EQ(controles(23301), 0);
    EXPECT_EQ(titulos(23302), 1);
    EXPECT_EQ(controles(23302), 1);
    // Note 23301's 30 units are no longer counted, while 23302's 20 still are because its undo was
    // rolled back: 100 - 10 - 20 = 70.
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT unidades_disponiveis FROM palun_ven.controle_icmsst_retido WHERE id_controle_icmsst_retido = 1")),
              100 - 10 - 20)
        << "the other exit notes' rows got back what 23301 had used";
    // With the title open again, the second row's own exit note gives its units back too.
    sql(QStringLiteral("UPDATE palun_fin.titulo_receber SET data_baixa = NULL"));
    naLista([&](TF_eDoc& f) {
        screen::click(f.b_SelecionarTodos);
        dialogs().expect(QStringLiteral("Deseja desfazer o faturamento da(s) nota(s) selecionada(s)?"), ui::mrYes);
        dialogs().expect(QStringLiteral("Processamento Concluído!"));
        screen::click(f.btnDesfazer);
    });
    EXPECT_EQ(controles(23302), 0);
    // With both notes undone, only the outside note's 10 units are taken off: 100 - 10 = 90.
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT unidades_disponiveis FROM palun_ven.controle_icmsst_retido WHERE id_controle_icmsst_retido = 1")), 90);
}

}  // namespace

namespace {

// ---- the loading list's billing-date control, its spreadsheet and the chosen e-doc printer ----

TEST_F(DocumentosLista, WithTheBillingDateControlOnAClosedDayStopsSendingCancellingAndResolvingBeforeAnyRequest) {
    // The notes' date carries a time while the closed day below has none, so it is the day that
    // has to match.
    sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET forma_emissao = 1, data_saida = TO_DATE('10/03/2026 14:30', 'DD/MM/YYYY HH24:MI') "
                       "WHERE id_nota_fiscal IN (23201, 23202)"));
    // Emptied first, so that the single row inserted next is the one that decides whether the day
    // is open.
    sql(QStringLiteral("DELETE FROM palun_fis.controle_data_faturamento"));
    sql(QStringLiteral("INSERT INTO palun_fis.controle_data_faturamento (codigo_empresa, data_faturamento, situacao) "
                       "VALUES (1, TO_DATE('10/03/2026', 'DD/MM/YYYY'), 'F')"));
    const QString fechada = QStringLiteral("Operação não permitida! A Data de Faturamento escolhida está Fechada! ");
    gerenciaRomaneio({23001}, [&](TF_eDoc& f) {
        // The form's date and company are set by hand to those of the closed day; the check on the
        // loading list works with them.
        f.vDataFaturamento = QStringLiteral("10/03/2026");
        f.vCodigoEmpresa = 1;
        // Off: nothing checked.
        EXPECT_NO_THROW(f.verificarDataFaturamentoRomaneio());
        f.vParametroDataFaturamento = 1;
        screen::click(f.b_SelecionarTodos);
        const QString antes = log(f);
        // The three handlers share one signature, so a member pointer can go through them. The
        // dialog is registered again in each turn because each button shows its own.
        for (auto botao : {&TF_eDoc::btnEnviaClick, &TF_eDoc::btnCancelaClick, &TF_eDoc::btnResolveClick}) {
            dialogs().expect(fechada);
            EXPECT_THROW((f.*botao)(nullptr), core::EAbort);
        }
        // Comparing the whole log catches a send that began before the check stopped it.
        EXPECT_EQ(log(f), antes) << "nothing was sent";
        sql(QStringLiteral("UPDATE palun_fis.controle_data_faturamento SET situacao = 'A'"));
        EXPECT_NO_THROW(f.verificarDataFaturamentoRomaneio());
        // A note in contingency is not checked.
        sql(QStringLiteral("UPDATE palun_fis.controle_data_faturamento SET situacao = 'F'"));
        sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET forma_emissao = 5 WHERE id_nota_fiscal IN (23201, 23202)"));
        // The form of issue comes from the rows this query has loaded, so it is reopened after the
        // UPDATE. The day's status needed no reload a few lines above, as it is read at each
        // check.
        f.Q_Romaneio.Close();
        f.Q_Romaneio.Open();
        EXPECT_NO_THROW(f.verificarDataFaturamentoRomaneio());
    });
}

TEST_F(DocumentosLista, TheChosenEdocPrinterOnlyWhenTheManagerPrintsAndOneIsPicked) {
    gerenciaRomaneio({23001}, [&](TF_eDoc& f) {
        // Ticking the box loads the user's printers: the list is filled after it.
        f.chkUtilizarGerenciador->setChecked(true);
        // Replaces the loaded printers with a fixed pair, so the test does not depend on what is
        // installed on the machine.
        f.ComboBoxImpressoras->clear();
        f.ComboBoxImpressoras->addItems({QStringLiteral("Selecione"), QStringLiteral("Elgin i9")});
        f.ComboBoxImpressoras->setCurrentIndex(1);
        EXPECT_EQ(f.impressoraEdocSelecionada(), QStringLiteral("Elgin i9"));
        f.ComboBoxImpressoras->setCurrentIndex(0);
        // The first entry is the prompt and not a printer, so it must come back as an empty name,
        // never as "Selecione".
        EXPECT_EQ(f.impressoraEdocSelecionada(), QString());
        // The printer is picked again before the box is cleared, so the empty result can only be
        // due to the box.
        f.ComboBoxImpressoras->setCurrentIndex(1);
        f.chkUtilizarGerenciador->setChecked(false);
        EXPECT_EQ(f.impressoraEdocSelecionada(), QString());
    });
}

}  // namespace

namespace {

TEST_F(DocumentosLista, PlanilhaWritesTheLoadingListsGridToAWorkbook) {
    const QString destino = dir.filePath(QStringLiteral("romaneio.xlsx"));
    gerenciaRomaneio({23001}, [&](TF_eDoc& f) {
        // Answers the save dialog with the test's own path. It has to be registered before the
        // click, which opens the dialog and waits for its answer.
        dialogs().expectFile(QStringLiteral("Exportar dados do grid"), destino);
        dialogs().expect(QStringLiteral("Exportação do grid concluída."));
        screen::click(f.btnPlanilhaRomaneio);
    });
    // The size of a missing file is 0, so this one check covers both that the workbook was written
    // and that it is not empty.
    EXPECT_TRUE(QFileInfo(destino).size() > 0);
}

}  // namespace
