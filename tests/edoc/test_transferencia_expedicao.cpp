// The transfer of shipped boxes between orders, locally and on the master database: the four
// pairs of databases, a failing move that rolls both files back, the label-control rows, the
// boxes a target order cannot take, and the composite origin that is moved by hand.
#include "edoc/U_ExportacaoProdutosExpedidos.h"
#include "frame/forms/NumEdit.h"
#include "tests/edoc/ExpedicaoLeitor.h"
#include "tests/support/frame/LibraryOnDatabase.h"
#include "tests/support/Screen.h"

#include "platform/core/Exceptions.h"
#include "platform/ui/Grid.h"
#include "platform/ui/StdControls.h"

#include <memory>

namespace {

// Gives each test its own seeded database beside the screen support, with helpers that count rows
// on either database and drive the form. Orders 8001 and 8002 are used as local ones, 8003 and
// 8004 as orders of the master.
class TransferenciaExpedicao : public screen::ScreenTest {
protected:
    // The screen support is set up first and the database is built on top of it. GoogleTest makes
    // a new fixture object for each test, so boxes moved in one test are back in place for the
    // next.
    void SetUp() override {
        screen::ScreenTest::SetUp();
        banco = std::make_unique<testing_frame::LibraryOnDatabase>();
        expedicao::semeia(banco->conn());
    }
    void TearDown() override {
        // Released in the reverse order of SetUp, while the screen support still exists.
        banco.reset();
        screen::ScreenTest::TearDown();
    }
    void sql(const QString& texto, const QList<db::Variant>& valores = {}) { db::execSql(banco->conn(), texto, valores); }
    int conta(const QString& texto, const QList<db::Variant>& valores = {}) { return banco->conta(texto, valores); }
    // The suffix for a table name: "@MASTER" reaches the table through the database link, an empty
    // string stays on the local one.
    QString link(bool remoto) const { return remoto ? QStringLiteral("@MASTER") : QString(); }
    // Box lots of an order, in the database that holds it.
    int caixas(int pedido, bool remoto) {
        return conta(QStringLiteral("SELECT COUNT(*) FROM palun_ven.item_pedido_lote%1 l JOIN palun_ven.item_pedido%1 i "
                                    "ON i.sequencial_item_pedido = l.sequencial_item_pedido WHERE i.sequencial_pedido = :1")
                         .arg(link(remoto)),
                     {pedido});
    }
    // One row's values.
    QList<db::Variant> linha(const QString& texto, const QList<db::Variant>& valores) {
        auto st = banco->conn().prepare(texto);
        for (int i = 0; i < valores.size(); ++i) st->bind(i, valores[i]);
        st->execute();
        QList<db::Variant> r;
        if (st->fetch())
            for (int i = 0; i < st->columnCount(); ++i) r << st->value(i);
        return r;
    }
    // Counts by box number alone, whatever the orders, so a row left over from an earlier move of
    // the same box would be counted as well.
    int controles(int numeroCaixa) { return conta(QStringLiteral("SELECT COUNT(*) FROM palun_ven.controle_etiqueta WHERE numero_caixa = :1"), {numeroCaixa}); }

    // The cancellation's call: the form opens modally, moves what it moves, and is closed.
    bool transfereCancelamento(int origem, int destino, const std::function<void(TF_ExportacaoProdutosExpedidos&)>& passo = {}) {
        auto* f = ui::CreateForm<TF_ExportacaoProdutosExpedidos>(nullptr);
        // Registered before SetarPedidoOrigemDestino, because that call opens the form modally and
        // does not return until this handler has closed it.
        modal().expect(QStringLiteral("F_ExportacaoProdutosExpedidos"), [&](ui::Form& form) {
            auto& t = static_cast<TF_ExportacaoProdutosExpedidos&>(form);
            if (passo) passo(t);
            screen::click(t.B_Sair);
        });
        f->SetarPedidoOrigemDestino(origem, destino);
        // Read before the form is freed, as the flag is a member of it.
        const bool feito = f->vFinalizadaTransferencia;
        ui::Free(f);
        return feito;
    }
    // Takes the orders in the same sense as the original transfer: origem is where the boxes came
    // from and gets them back.
    bool desfaz(int origem, int destino) {
        auto* f = ui::CreateForm<TF_ExportacaoProdutosExpedidos>(nullptr);
        const bool ok = f->DesfazerTransferenciaPedidoOrigemDestino(origem, destino);
        ui::Free(f);
        return ok;
    }
    // The form opened by hand on two orders, all items.
    std::unique_ptr<TF_ExportacaoProdutosExpedidos, screen::Liberador> abre(int origem, int destino) {
        std::unique_ptr<TF_ExportacaoProdutosExpedidos, screen::Liberador> f(ui::CreateForm<TF_ExportacaoProdutosExpedidos>(nullptr));
        screen::show(*f);
        screen::typeAndLeave(f->nedtPedOrigem, QString::number(origem));
        screen::typeAndLeave(f->Edt_ItemOrigem, QStringLiteral("0"));
        screen::typeAndLeave(f->nedtPedDestino, QString::number(destino));
        screen::typeAndLeave(f->Edt_ItemDestino, QStringLiteral("0"));
        return f;
    }

    std::unique_ptr<testing_frame::LibraryOnDatabase> banco;
};

// Reads the replication switch from the session's package state. A switch that was not touched has
// no entry and counts as 0, the same as one that was turned off again.
int modoReplicacao(db::Connection& c, bool remoto) {
    // PALUN.PKG_RPL keeps the master's switch apart; a block reads it through the link's procedure name.
    const QString chave = remoto ? QStringLiteral("PALUN.PKG_RPL.REPLICATION_MODE@MASTER") : QStringLiteral("PALUN.PKG_RPL.REPLICATION_MODE");
    const auto& estado = c.session().packageState;
    auto it = estado.find(chave);
    return it == estado.end() ? 0 : it->second.toInt();
}

// One direction to test. The two flags must agree with the database that holds each order, because
// the checks build their table names from them.
struct Par {
    const char* nome;
    int origem, destino;
    bool origemRemota, destinoRemoto;
    int itemDestino101;  // the target item of product 101
};

// Moves three boxes and undoes the move for the four combinations of databases. The pairs share
// one database, so each undo must restore the state fully: order 8001 is the origin of the first
// pair and again of the second.
TEST_F(TransferenciaExpedicao, EveryPairOfDatabasesMovesTheBoxesAndBackWithOneControlRowPerBox) {
    const Par pares[] = {
        {"LOCAL->LOCAL", 8001, 8002, false, false, 80021},
        {"LOCAL->REMOTO", 8001, 8003, false, true, 80031},
        {"REMOTO->LOCAL", 8004, 8002, true, false, 80021},
        {"REMOTO->REMOTO", 8004, 8003, true, true, 80031},
    };
    for (const Par& p : pares) {
        SCOPED_TRACE(p.nome);
        const QString so = link(p.origemRemota), sd = link(p.destinoRemoto);
        // Highest lot id on the target's database before the move. It tells a move in place from a
        // copy, which would have raised it.
        const qint64 maiorAntes = db::selectValue(banco->conn(), QStringLiteral("SELECT NVL(MAX(id_item_pedido_lote), 0) FROM palun_ven.item_pedido_lote%1").arg(sd)).toLongLong();
        EXPECT_TRUE(transfereCancelamento(p.origem, p.destino));
        EXPECT_EQ(caixas(p.origem, p.origemRemota), 0);
        // Stops the test here if the boxes did not arrive, since the checks below read the rows of
        // those boxes.
        ASSERT_EQ(caixas(p.destino, p.destinoRemoto), 3);
        // Each box on the target item of its product; the target items shipped, with their totals.
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_ven.item_pedido_lote%1 WHERE sequencial_item_pedido = :1").arg(sd), {p.itemDestino101}), 2);
        EXPECT_EQ(db::selectValue(banco->conn(), QStringLiteral("SELECT peso_expedido FROM palun_ven.item_pedido%1 WHERE sequencial_item_pedido = :1").arg(sd),
                                  {p.itemDestino101})
                      .toDouble(),
                  40.25);
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_ven.item_pedido%1 WHERE sequencial_pedido = :1 AND expedido = 1").arg(sd), {p.destino}), 2);
        // Between two databases a lot cannot simply be given another item, so it is copied; within
        // one database its row is kept and changed.
        if (p.origemRemota != p.destinoRemoto) {
            // A copy with a new id of the target's sequence, the listed columns copied and the rest as a new box.
            EXPECT_GT(db::selectValue(banco->conn(), QStringLiteral("SELECT MIN(id_item_pedido_lote) FROM palun_ven.item_pedido_lote%1").arg(sd)).toLongLong(),
                      0);
            // The copy is found by its box number, which survives the move while the id changes.
            // Order 8001 brings box 900002 and order 8004 brings box 900402.
            const auto valores = linha(
                                             QStringLiteral("SELECT id_lote, peso, data_producao, quantidade, peso_embalagem, distribuido, codigo_almoxarifado, "
                                                            "sequencial_conta_corrente, id_item_saida_produto, liberado, usuario_criacao, id_item_pedido_lote "
                                                            "FROM palun_ven.item_pedido_lote%1 WHERE numero_caixa = :1")
                                                 .arg(sd),
                                             {p.origemRemota ? 900402 : 900002});
            // An empty list would make the indexes below invalid, so the test stops unless the
            // twelve selected columns are there.
            ASSERT_EQ(valores.size(), 12);
            EXPECT_EQ(valores[0].toInt(), 77);
            EXPECT_EQ(valores[1].toDouble(), 19.75);
            // Compares the first ten characters, which leaves out a time of day if the text has
            // one.
            EXPECT_EQ(core::VarToStr(valores[2]).left(10), QStringLiteral("01/12/2026"));
            EXPECT_EQ(valores[3].toInt(), 1);
            EXPECT_EQ(valores[4].toDouble(), 0.35);
            EXPECT_EQ(valores[5].toInt(), 1);
            EXPECT_EQ(valores[6].toInt(), 3);
            // The links to the current account and to the product output start empty on the copy.
            EXPECT_TRUE(valores[7].isNull());
            EXPECT_TRUE(valores[8].isNull());
            EXPECT_EQ(valores[9].toInt(), 1);
            EXPECT_EQ(core::VarToStr(valores[10]), QStringLiteral("COMPRAS"));
            // The copy must not carry the id of its source lot; the two numbers cover the local
            // and the master origin.
            EXPECT_NE(valores[11].toLongLong(), 80102);
            EXPECT_NE(valores[11].toLongLong(), 80402);
        } else {
            // Moved in place: the same ids, the consistency rows rewritten for the target order.
            EXPECT_EQ(db::selectValue(banco->conn(), QStringLiteral("SELECT NVL(MAX(id_item_pedido_lote), 0) FROM palun_ven.item_pedido_lote%1").arg(sd))
                          .toLongLong(),
                      maiorAntes);
            EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_ven.consistencia_item_recepcao%1 WHERE sequencial_pedido = :1").arg(sd), {p.destino}), 3);
        }
        // The origin's category keeps no consistency rows for the boxes that left it.
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_ven.consistencia_item_recepcao%1 WHERE sequencial_pedido = :1").arg(so), {p.origem}), 0);
        // Both switches are checked for each pair, also for the local one, so a move that leaves
        // replication switched on in either database is noticed.
        EXPECT_EQ(modoReplicacao(banco->conn(), false), 0);
        EXPECT_EQ(modoReplicacao(banco->conn(), true), 0);
        // The control rows are counted in the local table without a link, also when both orders
        // are on the master.
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_ven.controle_etiqueta WHERE sequencial_pedido_origem = :1 AND sequencial_pedido_destino = :2"),
                        {p.origem, p.destino}),
                  3);

        // The undo brings every box back and cancels the control rows.
        EXPECT_TRUE(desfaz(p.origem, p.destino));
        EXPECT_EQ(caixas(p.origem, p.origemRemota), 3);
        EXPECT_EQ(caixas(p.destino, p.destinoRemoto), 0);
        // Counts the whole table and not just this pair, so a row left by an earlier pair would
        // fail here too.
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_ven.controle_etiqueta")), 0);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// Makes the transfer fail halfway, when one box has already been copied, and checks that neither
// database keeps a part of it.
TEST_F(TransferenciaExpedicao, AFailingMoveRollsBothFilesBackAndLeavesReplicationOff) {
    // The master's next lot id is taken already: the second box's copy fails.
    const qint64 proximo = db::selectValue(banco->conn(), QStringLiteral("SELECT palun_ven.sq_item_pedido_lote.NEXTVAL@MASTER FROM dual")).toLongLong();
    // The blocking lot hangs on an item of another order, so it does not disturb the count of
    // boxes on order 8003 below.
    expedicao::caixa(banco->conn(), QStringLiteral("@MASTER"), int(proximo + 2), 80042, 8102, 999999, 1.0);
    auto f = abre(8001, 8003);
    screen::click(f->btnOrigemDestinoTodos);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(caixas(8001, false), 3);
    // The first box had been copied before the failure, so zero here means that its insert was
    // rolled back.
    EXPECT_EQ(caixas(8003, true), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_ven.consistencia_item_recepcao WHERE sequencial_pedido = 8001")), 3);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_ven.controle_etiqueta")), 0);
    // The failure must not skip the switching off: a switch left on would affect later work in the
    // same session.
    EXPECT_EQ(modoReplicacao(banco->conn(), false), 0);
    EXPECT_EQ(modoReplicacao(banco->conn(), true), 0);
    EXPECT_FALSE(banco->conn().inTransaction());
    // The lists show the boxes where they are.
    EXPECT_EQ(f->Q_Origem.RecordCount(), 3);
    EXPECT_EQ(f->Q_Destino.RecordCount(), 0);
}

// Moves three selected boxes, sends one back and then declines a second return, following the
// control rows through these steps.
TEST_F(TransferenciaExpedicao, SelectedBoxesEachKeepAControlRowAndABoxMovedBackCancelsIt) {
    auto f = abre(8001, 8002);
    ASSERT_EQ(f->Q_Origem.RecordCount(), 3);
    // With no boxes on the target there is nothing to send back, so just the forward button is
    // enabled.
    EXPECT_TRUE(f->btnOrigemDestino->isEnabled());
    EXPECT_FALSE(f->btnDestinoOrigem->isEnabled());
    f->cxGridOrigemDBTableView1->SelectAll();
    // The answer is prepared before the click, because the question is asked while the click is
    // being handled.
    dialogs().expect(QStringLiteral("Deseja transferir as caixas selecionadas"), ui::IDYES);
    screen::click(f->btnOrigemDestino);
    EXPECT_EQ(caixas(8002, false), 3);
    for (int caixa : {900001, 900002, 900003}) EXPECT_EQ(controles(caixa), 1) << caixa;
    // Stays 0 after a move of selected boxes, even though the selection held the entire list.
    // After the button that moves everything, another test expects 1.
    EXPECT_EQ(f->nTodos, 0);
    screen::snapshot(f.get(), QStringLiteral("edoc_transferencia_expedicao"));
    // One box back with "<": its row goes, the others stay.
    ASSERT_EQ(f->Q_Destino.RecordCount(), 3);
    f->Q_Destino.Locate(QStringLiteral("NUMERO_CAIXA"), 900002);
    // Clears what is left of a selection first, so that the next click sends back a single box.
    f->cxGridDestinoDBTableView1->ClearSelection();
    // Rows count from zero, so this is the second of the three boxes, 900002, the same one the
    // dataset was placed on.
    f->cxGridDestinoDBTableView1->selectRow(1);
    dialogs().expect(QStringLiteral("Deseja transferir as caixas selecionadas"), ui::IDYES);
    screen::click(f->btnDestinoOrigem);
    EXPECT_EQ(caixas(8001, false), 1);
    EXPECT_EQ(controles(900002), 0);
    // The sum covers both remaining boxes: the return must cancel the row of the box that moved
    // and no other.
    EXPECT_EQ(controles(900001) + controles(900003), 2);
    // Answering No moves nothing.
    f->cxGridDestinoDBTableView1->selectRow(0);
    dialogs().expect(QStringLiteral("Deseja transferir as caixas selecionadas"), ui::IDNO);
    screen::click(f->btnDestinoOrigem);
    // Two boxes were on the target before the question and two must still be there after the No.
    EXPECT_EQ(caixas(8002, false), 2);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// A partial transfer: the box whose product exists on the target moves, and the two others stay
// with their consistency rows and get no control row.
TEST_F(TransferenciaExpedicao, ABoxWhoseProductTheTargetLacksStaysIsNamedOnceAndKeepsItsRows) {
    // Order 8002 without product 101: its two boxes stay.
    sql(QStringLiteral("DELETE FROM palun_ven.item_pedido WHERE sequencial_item_pedido = 80021"));
    // Prepared before the form opens, although the message appears on the click that moves the
    // boxes.
    dialogs().expect(QStringLiteral("Os seguintes produtos não estão cadastrados no pedido destino e não puderam ser transferidos."));
    auto f = abre(8001, 8002);
    screen::click(f->btnOrigemDestinoTodos);
    ASSERT_FALSE(dialogs().messages().isEmpty());
    const QString texto = dialogs().messages().last().text;
    // Two boxes of this product stay behind, yet its name may appear just once in the message.
    EXPECT_EQ(texto.count(QStringLiteral("PICANHA")), 1) << texto.toStdString();
    // The product of box 900003 did move, so it must not be listed among those refused.
    EXPECT_FALSE(texto.contains(QStringLiteral("ALCATRA")));
    EXPECT_EQ(caixas(8001, false), 2);
    EXPECT_EQ(caixas(8002, false), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM palun_ven.consistencia_item_recepcao WHERE sequencial_pedido = 8001 AND numero_caixa IN (900001, 900002)")), 2);
    EXPECT_EQ(controles(900001) + controles(900002), 0);
    EXPECT_EQ(controles(900003), 1);
    // The flag is set by the button that moves everything, even though two boxes were left behind.
    EXPECT_EQ(f->nTodos, 1);
}

// With a composite product on the origin the automatic transfer does not run. The form stays open
// for moves by hand, and what was moved that way blocks the later undo.
TEST_F(TransferenciaExpedicao, ACompositeOriginOpensForMovesByHandAndItsUndoRefusesWhileTheDestinationHoldsBoxes) {
    sql(QStringLiteral("UPDATE palun_ven.produto SET romaneio_composicao = 1 WHERE sequencial_produto = 8101"));
    // These checks run inside the modal form, before any box is moved by hand. Finding no boxes on
    // the target shows that opening the form moved nothing.
    const bool feito = transfereCancelamento(8001, 8002, [&](TF_ExportacaoProdutosExpedidos& t) {
        EXPECT_TRUE(t.vSimilarComposicao);
        EXPECT_EQ(caixas(8002, false), 0);
        // The orders were given by the cancellation, so the origin's search is locked while the
        // item fields stay open for the choice by hand.
        EXPECT_TRUE(t.Edt_ItemOrigem->isEnabled());
        EXPECT_TRUE(t.b_item_origem->isEnabled());
        EXPECT_FALSE(t.btnPsqPedOrigem->isEnabled());
        EXPECT_FALSE(t.nedtPedOrigem->isEnabled() && t.btnPsqPedDestino->isEnabled());
        // The origin's whole list is refused; item by item it moves.
        dialogs().expect(QStringLiteral("O Pedido Origem possui itens com produto composto! É necessário transferir item a item!"));
        // Zero asks for the whole list and brings the refusal prepared above; product 102 is then
        // accepted in the same field.
        screen::typeAndLeave(t.Edt_ItemOrigem, QStringLiteral("0"));
        screen::typeAndLeave(t.Edt_ItemOrigem, QStringLiteral("102"));
        screen::typeAndLeave(t.Edt_ItemDestino, QStringLiteral("102"));
        // This button moves what the lists currently show, here the single box of product 102.
        screen::click(t.btnOrigemDestinoTodos);
    });
    EXPECT_FALSE(feito);  // product 101's boxes are still on the origin
    EXPECT_EQ(caixas(8002, false), 1);
    dialogs().expect(QStringLiteral("Não é possível prosseguir com o Cancelamento porque restaram itens da expedição"));
    // The undo refuses and returns false while the target still holds a box, and the check after
    // it confirms that this box was not moved.
    EXPECT_FALSE(desfaz(8001, 8002));
    EXPECT_EQ(caixas(8002, false), 1);
}

// Each case types one bad value and expects its message, with the focus kept in the field so that
// the user can correct it.
TEST_F(TransferenciaExpedicao, BadNumbersAndUnknownOrdersAreRefusedWithTheFocusBack) {
    // campo is the object name of the field, by which the loop finds the control on the form.
    struct Caso {
        const char* campo;
        const char* texto;
        const char* mensagem;
    };
    // The long number does not fit a 32-bit integer, whose largest value is 2147483647, and must
    // get the same message as a negative one. 7777 is a well-formed number for which no order is
    // found.
    const Caso casos[] = {
        {"nedtPedOrigem", "-8001", "Número de pedido inválido!"},
        {"nedtPedOrigem", "123456789012", "Número de pedido inválido!"},
        {"nedtPedOrigem", "7777", "Pedido Inexistente ou já Faturado!"},
        {"nedtPedDestino", "7777", "Pedido Inexistente, Cancelado ou já Faturado!"},
        {"nedtPedDestino", "8001", "Pedido de Origem e Destino iguais, verifique!"},
        {"Edt_ItemOrigem", "-1", "Código de produto inválido!"},
        {"Edt_ItemOrigem", "999", "Item Pedido inexistente!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        // A new form per case, so no value or open list is carried over from the previous refusal.
        std::unique_ptr<TF_ExportacaoProdutosExpedidos, screen::Liberador> f(ui::CreateForm<TF_ExportacaoProdutosExpedidos>(nullptr));
        screen::show(*f);
        // The other fields need a valid origin first: the equal-orders case compares the target
        // with 8001, and the item cases look for the product in that order.
        if (QLatin1String(c.campo) != QLatin1String("nedtPedOrigem")) screen::typeAndLeave(f->nedtPedOrigem, QStringLiteral("8001"));
        auto* edit = screen::find<TNumEdit>(f.get(), QLatin1String(c.campo));
        dialogs().expect(QString::fromUtf8(c.mensagem));
        screen::typeAndLeave(edit, QString::fromUtf8(c.texto));
        EXPECT_TRUE(edit->hasFocus());
        // A refused origin must not open the origin's list. The other cases are let off, because
        // their valid origin 8001 may have opened it.
        EXPECT_FALSE(f->Q_Origem.Active() && QLatin1String(c.campo) == QLatin1String("nedtPedOrigem"));
    }
    // The refusals are expected as dialogs; none of them may also be reported as an error.
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
