// The cancellation dialog, opened from the manager's "Cancela": the justification alone outside
// the billing of loading lists; with reader-shipped boxes the motive, the closed reception, the
// destination order and the transfer of the boxes (to a local order and to one only on the master
// database), undone when the dialog is left without a confirmation.
#include "edoc/U_ExportacaoProdutosExpedidos.h"
#include "edoc/U_eDoc.h"
#include "edoc/U_eDocCancelamento.h"
#include "tests/edoc/ExpedicaoLeitor.h"
#include "tests/edoc/GerenciadorEDoc.h"

#include "platform/core/Exceptions.h"
#include "platform/db/DataSource.h"
#include "platform/ui/Grid.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

namespace {

// Passed to the fake in SetUp so that it refuses the cancellation for this key; this is what the
// tests on list 8501 meet after a confirmed dialog.
const QString kChaveDialogo8201 = QStringLiteral("35261211222333000181550010000045011000045017");
// Expected by cancelaRomaneio when the step ended with OK: the dialog was confirmed, but the
// refused cancellation makes the manager report this error.
const QString kErroCancelamento = QStringLiteral("Ocorreu um erro durante o cancelamento da NFe.");
// Has 26 characters, clear of the 15-character minimum, so in the tests that type it the length
// check is not what stops OK.
const QString kJustificativa = QStringLiteral("Cliente desistiu da compra");

// Fixture for both ways into the dialog: a single invoice through the inherited gerencia, and a
// loading list through cancelaRomaneio. Tests on a list hand over a step that drives the dialog,
// then look at `dados` and count boxes in the database after the manager has closed. The steps run
// inside nested modal windows, so an expected window or message has to be registered before the
// click that raises it.
class CancelamentoDialogo : public GerenciadorEDoc {
protected:
    void SetUp() override {
        // The base goes first because the lines below already use its database and its fake
        // service.
        GerenciadorEDoc::SetUp();
        expedicao::semeia(banco->conn());
        // The manager cancels 9001; the loading list's invoices it refuses, so nothing of theirs is cancelled.
        fake.resultado(QStringLiteral("nfe"), chaveDaNota(9001), resultado("AUTORIZADA", "100", "Autorizado o uso da NF-e"));
        // The refusal also makes the undo observable: boxes moved before OK must return to their
        // orders because no cancellation followed.
        fake.recusaCancelamento(QStringLiteral("nfe"), kChaveDialogo8201, "EXCEPTION|EspdManNFeException|Rejeição: Prazo de cancelamento superior ao previsto");
        // Counted from the database clock, so the invoice's age does not depend on when the suite
        // runs. TRUNC drops the time, which leaves it between 24 and 48 hours old.
        sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET data_emissao = TRUNC(SYSDATE) - 1 WHERE id_nota_fiscal = 9001"));
    }
    // Boxes are tied to order items, not to the order, hence the join. With `remoto` the suffix
    // @MASTER lands on both tables, since one arg() call replaces both %1, and the count is taken
    // over the database link; otherwise %1 becomes empty and the local tables are read. A transfer
    // to a master order is therefore seen only with `remoto` set.
    int caixas(int pedido, bool remoto = false) {
        return banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_ven.item_pedido_lote%1 l JOIN palun_ven.item_pedido%1 i "
                                           "ON i.sequencial_item_pedido = l.sequencial_item_pedido WHERE i.sequencial_pedido = :1")
                                .arg(remoto ? QStringLiteral("@MASTER") : QString()),
                            {pedido});
    }
    // A second invoice of list 8501 whose order has reader-shipped boxes, and a third one without.
    void outrasNotas() {
        expedicao::pedido(banco->conn(), {}, 8005, 8501, {{80051, 8101}});
        // A single box, against the three of order 8001. The different counts let the
        // shared-destination test tell whose boxes came back.
        expedicao::caixa(banco->conn(), {}, 80501, 80051, 8101, 900501, 18.0);
        expedicao::pedido(banco->conn(), {}, 8006, 8501, {{80061, 8103}});
        // Together with the lack of a box, this makes 8006 the order without reader-shipped items,
        // so its invoice 4503 must stay out of the dialog's grid.
        sql(QStringLiteral("UPDATE palun_ven.item_pedido SET modo_embarque = 'C' WHERE sequencial_item_pedido = 80061"));
        // Each tuple is invoice id, document number and order. The outgoing note's key is the
        // invoice id plus 100, so 8202 gets note 8302; both inserts must use the same sum, because
        // nota_fiscal.sequencial_nota points to nota_saida.sequencial_nota_saida.
        for (const auto& [nota, numero, pedido] : {std::tuple{8202, 4502, 8005}, std::tuple{8203, 4503, 8006}}) {
            sql(QStringLiteral("INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, emitente, situacao, forma_emissao, numero_documento, "
                               "serie, especie, tipo_documento, sequencial_nota, data_criacao) VALUES (:1, 1, 1, 'A', 1, :2, '1', 'NFE', 1, :3, DATE '2026-12-10')"),
                {nota, numero, nota + 100});
            // The list number 8501 in this row is what places the invoice on the loading list,
            // next to the one that is already seeded.
            sql(QStringLiteral("INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, sequencial_pedido, id_nota_fiscal, "
                               "sequencial_romaneio) VALUES (:1, 1, :2, :3, :4, 8501)"),
                {nota + 100, numero, pedido, nota});
        }
    }
    // A closed reception of invoice 8301 (and an open one).
    void recepcoes() {
        // Filling data_encerramento is what makes 8801 closed. The insert for 8802 leaves the
        // column out, so it stays null and that reception counts as open.
        sql(QStringLiteral("INSERT INTO palun_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, tipo_recepcao, data_recepcao, data_encerramento, "
                           "sequencial_nota_saida) VALUES (8801, 1, 'N', DATE '2026-12-12', DATE '2026-12-12', 8301)"));
        sql(QStringLiteral("INSERT INTO palun_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, tipo_recepcao, data_recepcao, "
                           "sequencial_nota_saida) VALUES (8802, 1, 'N', DATE '2026-12-12', 8301)"));
        // The item takes its reception's number as its own id: :1 appears twice in the statement,
        // while one value is bound.
        for (int r : {8801, 8802})
            sql(QStringLiteral("INSERT INTO palun_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, sequencial_produto) VALUES (:1, :1, 8101)"),
                {r});
    }
    // The manager on loading list 8501 with every note ticked; "Cancela" confirmed; `passo` drives the dialog.
    void cancelaRomaneio(const std::function<void(TF_eDocCancelamento&)>& passo, bool confirmado = false, int lista = 8501) {
        // gerenciarRomaneio takes no argument; the list to open reaches it through this table.
        sql(QStringLiteral("INSERT INTO palun.clausula_in (chave, numero) VALUES (14, :1)"), {lista});
        TF_eDoc* tela = ui::CreateForm<TF_eDoc>(nullptr);
        modal().expect(QStringLiteral("F_eDoc"), [&](ui::Form&) {
            TF_eDoc& f = *tela;
            screen::click(f.b_SelecionarTodos);
            dialogs().expect(QStringLiteral("Deseja realmente Cancelar esta(s) NFe(s)?"), ui::mrYes);
            modal().expect(QStringLiteral("F_eDocCancelamento"), [&](ui::Form& d) {
                passo(static_cast<TF_eDocCancelamento&>(d));
                // Registered after the step has run, so it comes behind the messages the step
                // itself expected.
                if (confirmado) dialogs().expect(kErroCancelamento);
            });
            screen::click(f.btnCancela);
            // Copied while the manager still exists; the form is freed below, and the tests read
            // the result after that.
            dados = f.vDadosCancelamento;
            screen::click(f.B_Sair);
        });
        tela->gerenciarRomaneio();
        // Created without an owner, so it has to be released here.
        ui::Free(tela);
    }
    // The destination typed and the boxes moved by the dialog's button.
    void transfereParaDestino(TF_eDocCancelamento& d, int destino, const QString& foto = {}) {
        // Has to come before the typing: the destination edit is disabled until this motive is
        // chosen.
        screen::click(d.rdbNovoFaturamento);
        screen::typeAndLeave(d.edtPedidoDestino, QString::number(destino));
        modal().expect(QStringLiteral("F_ExportacaoProdutosExpedidos"), [&](ui::Form& t) {
            EXPECT_EQ(static_cast<TF_ExportacaoProdutosExpedidos&>(t).Q_Destino.RecordCount(), 3);
            if (!foto.isEmpty()) screen::snapshot(&t, foto);
            screen::click(static_cast<TF_ExportacaoProdutosExpedidos&>(t).B_Sair);
        });
        dialogs().expect(QStringLiteral("Transferência Concluída"));
        screen::click(d.btnTranferenciaExpedicao);
        // The tick is the dialog's own record that the boxes have moved; it stays off when a
        // destination is refused.
        EXPECT_TRUE(d.ckbRealizaTransferencia->Checked());
    }

    // What the dialog handed to the manager in the latest cancelaRomaneio call; a test that calls
    // it in a loop must check it within each pass.
    TDadosCancelamento dados;
};

TEST_F(CancelamentoDialogo, OutsideLoadingListBillingOnlyTheJustificationIsAskedAndTheMotiveIsWithdrawal) {
    gerencia(9001, [&](TF_eDoc& f) {
        dialogs().expect(QStringLiteral("Deseja realmente Cancelar esta(s) NFe(s)?"), ui::mrYes);
        modal().expect(QStringLiteral("F_eDocCancelamento"), [&](ui::Form& form) {
            auto& d = static_cast<TF_eDocCancelamento&>(form);
            EXPECT_EQ(d.Caption(), QStringLiteral("Cancelamento"));
            EXPECT_EQ(d.B_Sair->Caption(), QStringLiteral("&OK"));
            EXPECT_EQ(d.SpeedButton3->Caption(), QStringLiteral("&Sair"));
            EXPECT_TRUE(d.pnlJustificativa->isVisible());
            // The panels for motive, reception, destination and the grid of documents belong to
            // the billing of loading lists, so a single invoice opened directly shows none of
            // them.
            for (QWidget* w : std::initializer_list<QWidget*>{d.pnlMotivoCancelamento, d.pnlRecepcaoFisica, d.pnlPedidoDestino, d.pnlDocumentosItensLeitor})
                EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
            screen::snapshot(&d, QStringLiteral("edoc_cancelamento"));
            screen::type(d.MemoJustificativaCancelamento, kJustificativa);
            screen::click(d.B_Sair);
        });
        screen::click(f.btnCancela);
        EXPECT_EQ(f.vDadosCancelamento.justificativa, kJustificativa);
        // Nobody chose a motive here: "D" is what the dialog hands back while its motive panel is
        // hidden, with zero for the reception and the destination.
        EXPECT_EQ(f.vDadosCancelamento.motivo, QStringLiteral("D"));
        EXPECT_EQ(f.vDadosCancelamento.id_recepcao_produto, 0);
        EXPECT_EQ(f.vDadosCancelamento.sequencial_pedido_destino, 0);
        EXPECT_TRUE(f.vDadosCancelamento.cancelamento_nota);
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(CancelamentoDialogo, AJustificationOfFifteenCharactersPassesAndFourteenIsRefused) {
    struct Caso {
        const char* texto;
        bool aceita;
    };
    // The limit is inclusive: "Erro de digitaç" has 4+1+2+1+7 = 15 characters and passes, one less
    // is refused. The pairs with a line break show that it counts as one character; if it counted
    // as two, "Erro de\ndigita" would reach 15 and be accepted.
    const Caso casos[] = {{"Erro de digitaç", true}, {"Erro de digita", false}, {"Erro de\ndigita", false}, {"Erro de\ndigitaç", true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        // A case that passes cancels 9001, so the invoice is set back before the next one starts.
        sql(QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'A' WHERE id_nota_fiscal = 9001"));
        gerencia(9001, [&](TF_eDoc& f) {
            dialogs().expect(QStringLiteral("Deseja realmente Cancelar esta(s) NFe(s)?"), ui::mrYes);
            modal().expect(QStringLiteral("F_eDocCancelamento"), [&](ui::Form& form) {
                auto& d = static_cast<TF_eDocCancelamento&>(form);
                d.MemoJustificativaCancelamento->setText(QString::fromUtf8(c.texto));
                if (!c.aceita) {
                    dialogs().expect(QStringLiteral("A justificativa deve conter mais de 15 caracteres!"));
                    screen::click(d.B_Sair);
                    EXPECT_TRUE(d.isVisible());
                    // The refusal leaves the dialog open, so it needs Sair to end; without it the
                    // modal window would not close.
                    screen::click(d.SpeedButton3);
                    return;
                }
                screen::click(d.B_Sair);
            });
            screen::click(f.btnCancela);
            EXPECT_EQ(f.vDadosCancelamento.cancelamento_nota, c.aceita);
            // The text comes back even when the dialog was left without confirming, so
            // cancelamento_nota is the field that tells whether to go on.
            EXPECT_EQ(f.vDadosCancelamento.justificativa, QString::fromUtf8(c.texto));
        });
    }
}

TEST_F(CancelamentoDialogo, TwoInvoicesWithReaderBoxesListTheirRowsAndOkNamesTheFirstWithoutAReception) {
    outrasNotas();
    recepcoes();
    // Turns on the demand for a closed reception; the messages below that name a document depend
    // on it.
    sql(QStringLiteral("UPDATE palun_ven.parametros SET exige_recepcao_cancelamento = 1 WHERE codigo_empresa = 1"));
    cancelaRomaneio([&](TF_eDocCancelamento& d) {
        EXPECT_TRUE(d.vNotaFaturamento);
        EXPECT_TRUE(d.vVariosDocumentosComLeitor);
        EXPECT_EQ(d.vQtdNfeSelecComLeitor, 2);
        EXPECT_TRUE(d.pnlDocumentosItensLeitor->isVisible());
        // With more than one invoice holding reader boxes, the reception is filled per row in the
        // grid, and the panel for a single reception stays hidden.
        EXPECT_FALSE(d.pnlRecepcaoFisica->isVisible());
        db::DataSet& q = *d.dtsDocumentosComLeitor->dataSet();
        ASSERT_EQ(q.RecordCount(), 2);  // the invoice without reader boxes is not listed
        QStringList documentos;
        for (q.First(); !q.Eof(); q.Next()) documentos << q.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString();
        EXPECT_EQ(documentos, (QStringList{QStringLiteral("4501"), QStringLiteral("4502")}));
        EXPECT_TRUE(d.cxGrid2Level1NotasFat->Columns(1).Visible());
        // Column 2 takes the destination order. It is hidden under the withdrawal motive and
        // appears once new billing is chosen.
        EXPECT_FALSE(d.cxGrid2Level1NotasFat->Columns(2).Visible());
        screen::snapshot(&d, QStringLiteral("edoc_cancelamento_documentos"));
        // Typed before the first OK, so that a missing justification cannot be what stops it.
        screen::type(d.MemoJustificativaCancelamento, kJustificativa);
        // Nothing filled: the first row is named.
        dialogs().expect(QStringLiteral("é obrigatório informar uma Recepção Física encerrada para Documento Nº 4501"));
        screen::click(d.B_Sair);
        // A reception typed in the grid is checked as the edit's: the open one is refused and cleared.
        q.First();
        q.Edit();
        dialogs().expect(QStringLiteral("Documento Nº 4501, não será possível cancelar a Nota porque a Recepção Física informada não foi Encerrado!"));
        // The check runs while the value is being set, not at Post: the message is shown and
        // EAbort breaks off the assignment. The Cancel that follows drops the row's edit state so
        // that the next attempt starts afresh.
        EXPECT_THROW(q.FieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO")).setValue(8802), core::EAbort);
        q.Cancel();
        // A negative number is refused as in the edit (the field itself takes numbers only).
        q.Edit();
        dialogs().expect(QStringLiteral("Número de recepção física inválido!"));
        EXPECT_THROW(q.FieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO")).setValue(-5), core::EAbort);
        q.Cancel();
        q.First();
        q.Edit();
        q.FieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO")).setValue(8801);
        q.Post();
        // With 8801 accepted on the first row, OK moves on to the next row lacking a reception,
        // which shows that the rows are checked in order.
        dialogs().expect(QStringLiteral("é obrigatório informar uma Recepção Física encerrada para Documento Nº 4502"));
        screen::click(d.B_Sair);
        EXPECT_TRUE(d.isVisible());
        screen::click(d.SpeedButton3);
    });
    EXPECT_FALSE(dados.cancelamento_nota);
    EXPECT_EQ(dados.motivo, QStringLiteral("D"));
}

TEST_F(CancelamentoDialogo, ADestinationOnAShippedListWithBoxesOfOtherOrdersIsClearedAndNothingMoves) {
    expedicao::romaneio(banco->conn(), {}, 8503, 1);
    expedicao::pedido(banco->conn(), {}, 8007, 8503, {{80071, 8101}});
    expedicao::pedido(banco->conn(), {}, 8008, 8503, {{80081, 8101}});
    // The destination 8007 has no boxes of its own; this one belongs to 8008 on the same list
    // 8503. Boxes of a neighbouring order are thus enough to refuse 8007.
    expedicao::caixa(banco->conn(), {}, 80801, 80081, 8101, 900801, 10.0);
    cancelaRomaneio([&](TF_eDocCancelamento& d) {
        EXPECT_FALSE(d.vVariosDocumentosComLeitor);
        EXPECT_TRUE(d.pnlMotivoCancelamento->isVisible());
        EXPECT_TRUE(d.pnlPedidoDestino->isVisible());
        EXPECT_FALSE(d.edtPedidoDestino->isEnabled());
        screen::click(d.rdbNovoFaturamento);
        EXPECT_TRUE(d.edtPedidoDestino->isEnabled());
        EXPECT_TRUE(d.btnTranferenciaExpedicao->isVisible());
        dialogs().expect(QStringLiteral("Não é possível cancelar a Nota porque o Pedido informado possui Romaneio Expedido! Por favor, verifique!"));
        screen::typeAndLeave(d.edtPedidoDestino, QStringLiteral("8007"));
        EXPECT_EQ(d.edtPedidoDestino->Text(), QString());
        EXPECT_FALSE(d.ckbRealizaTransferencia->Checked());
        // Bad numbers are refused before anything is read.
        for (const char* texto : {"abc", "-5", "12345678901"}) {
            dialogs().expect(QStringLiteral("Número de pedido inválido!"));
            screen::typeAndLeave(d.edtPedidoDestino, QString::fromUtf8(texto));
            EXPECT_TRUE(d.edtPedidoDestino->hasFocus());
            // Emptied before the next text and before Sair, so that no refused number is left
            // behind in the edit.
            d.edtPedidoDestino->Clear();
        }
        screen::click(d.SpeedButton3);
    });
    EXPECT_EQ(caixas(8001), 3);
    // A completed transfer leaves one row per box in this table, so zero rows confirms that
    // nothing was moved.
    EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_ven.controle_etiqueta")), 0);
}

TEST_F(CancelamentoDialogo, LeavingWithSairAfterATransferBringsTheBoxesBackFromALocalOrAMasterOrder) {
    // The second pass starts from the same origin and needs its three boxes again, so it also
    // relies on the undo of the first.
    for (const auto& [destino, remoto] : {std::pair{8002, false}, std::pair{8003, true}}) {
        SCOPED_TRACE(destino);
        // The bindings are copied into captures of their own because a C++17 lambda cannot capture
        // structured bindings directly.
        cancelaRomaneio([&, destino = destino, remoto = remoto](TF_eDocCancelamento& d) {
            transfereParaDestino(d, destino);
            EXPECT_EQ(caixas(8001), 0);
            EXPECT_EQ(caixas(destino, remoto), 3);
            // The control rows are kept in the local database even when the destination is on the
            // master, hence no @MASTER here.
            EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_ven.controle_etiqueta WHERE sequencial_pedido_destino = :1"), {destino}), 3);
            screen::type(d.MemoJustificativaCancelamento, kJustificativa);
            screen::click(d.SpeedButton3);
        });
        EXPECT_EQ(caixas(8001), 3);
        EXPECT_EQ(caixas(destino, remoto), 0);
        EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_ven.controle_etiqueta")), 0);
        EXPECT_FALSE(dados.cancelamento_nota);
        EXPECT_EQ(dados.motivo, QStringLiteral("N"));
        // The destination is still reported although the boxes are back, so a non-zero number does
        // not mean that a transfer stands.
        EXPECT_EQ(dados.sequencial_pedido_destino, destino);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(CancelamentoDialogo, OkAfterATransferHandsTheDestinationBackAndTheManagerUndoesTheMoveUntilTheCancellationExists) {
    // OK keeps the boxes at the destination and passes the decision to the manager. The fake then
    // refuses the cancellation, the error message appears, and the manager returns the boxes from
    // the master order.
    cancelaRomaneio(
        [&](TF_eDocCancelamento& d) {
            transfereParaDestino(d, 8003);
            screen::type(d.MemoJustificativaCancelamento, kJustificativa);
            screen::click(d.B_Sair);
            EXPECT_TRUE(d.vConfirma);
        },
        true);
    // True means that the dialog was confirmed, not that the invoice was cancelled: here the
    // cancellation itself failed.
    EXPECT_TRUE(dados.cancelamento_nota);
    EXPECT_EQ(dados.motivo, QStringLiteral("N"));
    EXPECT_EQ(dados.sequencial_pedido_destino, 8003);
    EXPECT_EQ(dados.id_recepcao_produto, 0);
    EXPECT_EQ(caixas(8001), 3);
    EXPECT_EQ(caixas(8003, true), 0);
}

TEST_F(CancelamentoDialogo, AnUndoThatFailsKeepsTheDialogOpenAndTheOldDestinationInTheEdit) {
    cancelaRomaneio([&](TF_eDocCancelamento& d) {
        transfereParaDestino(d, 8002);
        // The origin turns composite: its boxes can no longer go back by themselves.
        sql(QStringLiteral("UPDATE palun_ven.produto SET romaneio_composicao = 1 WHERE sequencial_produto = 8101"));
        dialogs().expect(QStringLiteral("restaram itens da expedição pra serem transferidos"));
        d.edtPedidoDestino->Clear();
        screen::typeAndLeave(d.edtPedidoDestino, QStringLiteral("8003"));
        // The edit goes back to 8002 because the boxes are still there; showing 8003 would lose
        // track of where the undo must fetch them.
        EXPECT_EQ(d.edtPedidoDestino->Text(), QStringLiteral("8002"));
        EXPECT_EQ(caixas(8002), 3);
        // Neither does the motive change nor leaving.
        dialogs().expect(QStringLiteral("restaram itens da expedição pra serem transferidos"));
        screen::click(d.rdbDesistenciaVenda);
        EXPECT_TRUE(d.rdbNovoFaturamento->Checked());
        dialogs().expect(QStringLiteral("restaram itens da expedição pra serem transferidos"));
        screen::click(d.SpeedButton3);
        EXPECT_TRUE(d.isVisible());
        // With the flag restored the undo works again, so this last Sair can move the boxes back
        // and close the dialog.
        sql(QStringLiteral("UPDATE palun_ven.produto SET romaneio_composicao = 0 WHERE sequencial_produto = 8101"));
        screen::click(d.SpeedButton3);
    });
    EXPECT_EQ(caixas(8001), 3);
    EXPECT_EQ(caixas(8002), 0);
}

// Same round trip as with list 8501, on the demo data: list 7501, origin 7001, one local and one
// master destination.
TEST_F(CancelamentoDialogo, TheDemoInvoicesBoxesGoToTheLocalAndToTheMasterOrderAndBack) {
    for (const auto& [destino, remoto] : {std::pair{7002, false}, std::pair{7003, true}}) {
        SCOPED_TRACE(destino);
        cancelaRomaneio(
            [&, destino = destino, remoto = remoto](TF_eDocCancelamento& d) {
                EXPECT_EQ(d.vQtdNfeSelecComLeitor, 1);
                // An empty name skips the snapshot, so the picture is taken in the master pass
                // alone.
                transfereParaDestino(d, destino, remoto ? QStringLiteral("edoc_transferencia_demo_mestre") : QString());
                EXPECT_EQ(caixas(7001), 0);
                EXPECT_EQ(caixas(destino, remoto), 3);
                EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_ven.controle_etiqueta WHERE sequencial_pedido_origem = 7001")), 3);
                screen::click(d.SpeedButton3);
            },
            false, 7501);
        EXPECT_EQ(caixas(7001), 3);
        EXPECT_EQ(caixas(destino, remoto), 0);
        EXPECT_EQ(banco->conta(QStringLiteral("SELECT COUNT(*) FROM palun_ven.controle_etiqueta")), 0);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(CancelamentoDialogo, EachListedInvoiceMovesItsBoxesFromItsRowAndGetsBackOnlyItsOwnFromASharedDestination) {
    outrasNotas();
    // `linha` counts from zero in the order of the dataset. The cursor is left on that row, which
    // transfereLinha relies on.
    const auto destinoDaLinha = [](TF_eDocCancelamento& d, int linha, int destino) {
        db::DataSet& q = *d.dtsDocumentosComLeitor->dataSet();
        q.First();
        for (int i = 0; i < linha; ++i) q.Next();
        q.Edit();
        q.FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO_DESTINO")).setValue(destino);
        q.Post();
    };
    // Moves the boxes of the dataset's current row, so the right row must be selected beforehand.
    // Unlike transfereParaDestino it does not check the number of rows in the window, because the
    // two invoices have three boxes and one.
    const auto transfereLinha = [&](TF_eDocCancelamento& d) {
        modal().expect(QStringLiteral("F_ExportacaoProdutosExpedidos"), [&](ui::Form& t) {
            screen::click(static_cast<TF_ExportacaoProdutosExpedidos&>(t).B_Sair);
        });
        dialogs().expect(QStringLiteral("Transferência Concluída"));
        ui::GridColumn& botao = d.cxGrid2Level1NotasFat->Columns(4);
        botao.OnButtonClick(botao);
    };
    cancelaRomaneio(
        [&](TF_eDocCancelamento& d) {
            screen::click(d.rdbNovoFaturamento);
            ASSERT_TRUE(d.pnlDocumentosItensLeitor->isVisible());
            EXPECT_TRUE(d.vVariosDocumentosComLeitor);
            // With several documents the dialog's own transfer button gives way to the button in
            // column 4 of each row.
            EXPECT_FALSE(d.btnTranferenciaExpedicao->isVisible());
            EXPECT_TRUE(d.cxGrid2Level1NotasFat->Columns(2).Visible());
            EXPECT_TRUE(d.cxGrid2Level1NotasFat->Columns(4).Visible());
            db::DataSet& q = *d.dtsDocumentosComLeitor->dataSet();
            destinoDaLinha(d, 0, 8002);
            transfereLinha(d);
            EXPECT_EQ(q.FieldByName(QStringLiteral("FINALIZADA_TRANFERENCIA_PEDIDO")).AsInteger(), 1);
            EXPECT_EQ(caixas(8002), 3);
            // Another destination typed on the row: Enter moves the boxes back from the first.
            destinoDaLinha(d, 0, 8003);
            // Enter must be pressed in the destination column with the grid focused; posting the
            // new value through the dataset is followed by this key to set off the undo.
            d.cxGrid2Level1NotasFat->setSelectedIndex(2);
            ASSERT_TRUE(screen::focus(d.cxGrid2Level1NotasFat));
            screen::press(Qt::Key_Return);
            EXPECT_EQ(caixas(8001), 3);
            EXPECT_EQ(caixas(8002), 0);
            q.First();
            // The flag falls back to 0 with the undo, so the row needs a new transfer to 8003
            // before OK can accept it.
            EXPECT_EQ(q.FieldByName(QStringLiteral("FINALIZADA_TRANFERENCIA_PEDIDO")).AsInteger(), 0);
            transfereLinha(d);
            EXPECT_EQ(caixas(8003, true), 3);
            screen::type(d.MemoJustificativaCancelamento, kJustificativa);
            // The second row still has no destination.
            dialogs().expect(QStringLiteral("é obrigatório informar um Pedido de Destino para Documento Nº 4502"));
            screen::click(d.B_Sair);
            // Both rows share one destination, which then holds the boxes of both origins.
            destinoDaLinha(d, 1, 8003);
            // A destination alone is not enough: the box of order 8005 has not moved yet, so OK is
            // refused until the row's transfer is done.
            dialogs().expect(QStringLiteral("restaram itens da expedição"));
            screen::click(d.B_Sair);
            transfereLinha(d);
            // Three boxes from 8001 plus one from 8005, now together in order 8003 on the master.
            EXPECT_EQ(caixas(8003, true), 4);
            screen::click(d.B_Sair);
        },
        true);
    EXPECT_TRUE(dados.cancelamento_nota);
    EXPECT_EQ(dados.motivo, QStringLiteral("N"));
    // No cancellation followed: every row's boxes are back at its own order.
    EXPECT_EQ(caixas(8001), 3);
    // The undo tells the mixed boxes apart by origin: of the four in 8003, three return to 8001
    // and one to 8005, which a return by destination alone could not do.
    EXPECT_EQ(caixas(8005), 1);
    EXPECT_EQ(caixas(8002) + caixas(8003, true), 0);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
