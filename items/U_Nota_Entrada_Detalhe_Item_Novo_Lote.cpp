// The item's batches and their validity: the tab "Lote Validade", the batches transferred to the
// item, the total in the stock unit and the rules that keep it equal to the item's quantity.
#include "items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "frame/U_Consultas.h"
#include "items/U_Nota_Entrada_Detalhe_Item_Novo_Satelites.h"

#include "frame/forms/ApoioFormulario.h"
#include "frame/U_Global_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/ServerHooks.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PageControl.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace apoio_formulario;

namespace {

// Keeps the batches of an item in a cached query edited through a grid, and compares their
// converted total with the item's quantity. montaAbaLoteControles creates the queries and
// controls, ligaEventosLote then attaches the handlers, and MontaAbaLote or GeraLotesItem loads
// the rows of the current item. A posted or deleted row goes through GravaSateliteAgora before the
// total is queried again, because the total is computed by the database. ClickAdiciona and the Tag
// of Q_LoteValidade carry state between the buttons and the dataset events: the first relaxes the
// checks for a new blank row, the second allows the insert.
const QString kModificaLote = QStringLiteral(
    "update PALUN_MAT.LOTE_VALIDADE set SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO, QUANTIDADE = :QUANTIDADE, "
    "DATA_VALIDADE = :DATA_VALIDADE, NUMERO_LOTE_FABRICA = :NUMERO_LOTE_FABRICA, DOCUMENTO = :DOCUMENTO, "
    "REFERENCIA = :REFERENCIA, REFERENCIA2 = :REFERENCIA2 where ID_LOTE_VALIDADE = :OLD_ID_LOTE_VALIDADE");
// Writes the date alone, so a change to any other column would not reach the table. MontaAbaLote
// chooses between this text and the one above, in step with the columns it opens for typing. Both
// find the row by the id it had before the edit, through the OLD_ prefix.
const QString kModificaValidade =
    QStringLiteral("update PALUN_MAT.LOTE_VALIDADE set DATA_VALIDADE = :DATA_VALIDADE where ID_LOTE_VALIDADE = :OLD_ID_LOTE_VALIDADE");

// Refuses the post with the message, the grid on the column.
[[noreturn]] void recusaLote(ui::DBGrid* grade, int coluna, const QString& texto) {
    ui::MessageDlg(texto, ui::mtError, ui::mbOK);
    if (coluna >= 0) grade->setSelectedIndex(coluna);
    core::Abort();
}

}  // namespace

void TF_Nota_Entrada_Detalhe_Item_Novo::montaAbaLoteControles() {
    // The first half lists the item's own batches, the second those transferred to it, with the
    // quantity taken from the transfer. NOT EXISTS drops from the first half a batch that also has
    // a transfer to the same item: batch 7 of item 50 with a transfer to item 50 appears once,
    // with the transferred quantity. ORDER BY 4 sorts by ID_LOTE_VALIDADE, the fourth column, so
    // columns inserted before it would change the order.
    Q_LoteValidade = consultas::Nova(QStringLiteral("Q_LoteValidade"),
        QStringLiteral("SELECT /*PRG #1757*/ PR.CODIGO_PRODUTO, PR.DESCRICAO, U.DESCRICAO DESCRICAO_UNIDADE_MEDIDA, LV.ID_LOTE_VALIDADE, "
                       "LV.SEQUENCIAL_ITEM_ENTRADA, LV.SEQUENCIAL_PRODUTO, LV.QUANTIDADE, LV.DATA_VALIDADE, LV.NUMERO_LOTE_FABRICA, "
                       "LV.DOCUMENTO, LV.REFERENCIA, LV.REFERENCIA2, LV.ID_ITEM_COMPRA, LV.ID_DEVOLUCAO_CLIENTE_ITEM, "
                       "LV.ETIQUETA_IMPRESSA FROM PALUN_MAT.LOTE_VALIDADE LV "
                       "LEFT JOIN PALUN_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = LV.SEQUENCIAL_PRODUTO "
                       "LEFT JOIN PALUN_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = PR.CODIGO_UNIDADE_MEDIDA "
                       "WHERE LV.SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA AND NOT EXISTS (SELECT 1 FROM "
                       "palun_mat.lote_validade_transferencia lvt WHERE lvt.id_lote_validade = lv.id_lote_validade "
                       "AND lvt.sequencial_item_entrada = lv.sequencial_item_entrada) "
                       "UNION ALL "
                       "SELECT PR.CODIGO_PRODUTO, PR.DESCRICAO, U.DESCRICAO DESCRICAO_UNIDADE_MEDIDA, LV.ID_LOTE_VALIDADE, "
                       "NVL(LV.SEQUENCIAL_ITEM_ENTRADA,LVT.SEQUENCIAL_ITEM_ENTRADA) SEQUENCIAL_ITEM_ENTRADA, LV.SEQUENCIAL_PRODUTO, "
                       "LVT.QUANTIDADE, LV.DATA_VALIDADE, LV.NUMERO_LOTE_FABRICA, LV.DOCUMENTO, LV.REFERENCIA, LV.REFERENCIA2, "
                       "LV.ID_ITEM_COMPRA, LV.ID_DEVOLUCAO_CLIENTE_ITEM, LV.ETIQUETA_IMPRESSA "
                       "FROM PALUN_MAT.LOTE_VALIDADE_TRANSFERENCIA LVT "
                       "INNER JOIN PALUN_MAT.LOTE_VALIDADE LV ON LV.ID_LOTE_VALIDADE = LVT.ID_LOTE_VALIDADE "
                       "LEFT JOIN PALUN_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = LV.SEQUENCIAL_PRODUTO "
                       "LEFT JOIN PALUN_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = PR.CODIGO_UNIDADE_MEDIDA "
                       "WHERE LVT.SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA ORDER BY 4"));
    // A query with joins and a UNION has no single table to write to, so the insert, update and
    // delete on LOTE_VALIDADE are given explicitly. Product code, description and unit are display
    // columns and are left out of them.
    Upd_LoteValidade = std::make_unique<db::UpdateSql>(QStringLiteral("Upd_LoteValidade"));
    Upd_LoteValidade->InsertSQL().setText(
        QStringLiteral("insert into PALUN_MAT.LOTE_VALIDADE (ID_LOTE_VALIDADE, SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_PRODUTO, QUANTIDADE, "
                       "DATA_VALIDADE, NUMERO_LOTE_FABRICA, DOCUMENTO, REFERENCIA, REFERENCIA2) values (:ID_LOTE_VALIDADE, "
                       ":SEQUENCIAL_ITEM_ENTRADA, :SEQUENCIAL_PRODUTO, :QUANTIDADE, :DATA_VALIDADE, :NUMERO_LOTE_FABRICA, "
                       ":DOCUMENTO, :REFERENCIA, :REFERENCIA2)"));
    Upd_LoteValidade->DeleteSQL().setText(
        QStringLiteral("delete from PALUN_MAT.LOTE_VALIDADE where ID_LOTE_VALIDADE = :OLD_ID_LOTE_VALIDADE"));
    Upd_LoteValidade->ModifySQL().setText(kModificaLote);
    // With cached updates a Post stays in memory until it is applied. That is why AfterPost and
    // AfterDelete call GravaSateliteAgora at once.
    Q_LoteValidade->setCachedUpdates(true);
    Q_LoteValidade->setUpdateObject(Upd_LoteValidade.get());
    // Each quantity is converted before the sum, since batches may be of products in different
    // units. UNION ALL matters here: two batches of 10 must add up to 20, and a plain UNION would
    // merge the equal rows into one 10. With no batches the query still returns one row, holding
    // null.
    Q_TotalLote = consultas::Nova(QStringLiteral("Q_TotalLote"),
        QStringLiteral("SELECT /*PRG #1757*/ SUM(QUANTIDADE) QUANTIDADE FROM (SELECT "
                       "PALUN_VEN.PKG_CONTA_CORRENTE_PRODUTO.QUANTIDADE_CONVERTIDA(SEQUENCIAL_PRODUTO,QUANTIDADE) QUANTIDADE "
                       "FROM PALUN_MAT.LOTE_VALIDADE WHERE SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA UNION ALL SELECT "
                       "PALUN_VEN.PKG_CONTA_CORRENTE_PRODUTO.QUANTIDADE_CONVERTIDA(LV.SEQUENCIAL_PRODUTO,LVT.QUANTIDADE) QUANTIDADE "
                       "FROM PALUN_MAT.LOTE_VALIDADE LV, PALUN_MAT.LOTE_VALIDADE_TRANSFERENCIA LVT "
                       "WHERE LV.ID_LOTE_VALIDADE = LVT.ID_LOTE_VALIDADE AND LVT.SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA)"));
    DS_LoteValidade = std::make_unique<db::DataSource>(QStringLiteral("DS_LoteValidade"), Q_LoteValidade.get());
    DS_TotalLote = std::make_unique<db::DataSource>(QStringLiteral("DS_TotalLote"), Q_TotalLote.get());

    // The cast is unchecked, so the tab must already have a QVBoxLayout. The grid must exist as
    // well, since it is only configured here.
    auto* l = static_cast<QVBoxLayout*>(TabLoteValidade->layout());
    grdLoteValidade->setReadOnly(false);
    grdLoteValidade->setDataSource(DS_LoteValidade.get());
    struct Coluna {
        const char *campo, *titulo;
        int largura;
        bool editavel;
    };
    // The position in this table is the column index that other methods use as a bare number: 4 is
    // the quantity, 5 the validity, 6 the factory batch number and 9 REFERENCIA2. Reordering or
    // inserting a column means changing MontaAbaLote, the checks before posting, the column-exit
    // handler and the display format below.
    const Coluna colunas[] = {{"ID_LOTE_VALIDADE", "Nº Lote", 60, false},       {"CODIGO_PRODUTO", "Código", 60, false},
                              {"DESCRICAO", "Produto", 200, false},            {"DESCRICAO_UNIDADE_MEDIDA", "Unidade", 70, true},
                              {"QUANTIDADE", "Qtde", 80, true},                {"DATA_VALIDADE", "Validade", 80, true},
                              {"NUMERO_LOTE_FABRICA", "N° Lote Fábrica", 110, true}, {"DOCUMENTO", "At./Cert.", 80, true},
                              {"REFERENCIA", "Pureza", 70, true},              {"REFERENCIA2", "Germinação", 70, true}};
    for (const Coluna& c : colunas)
        grdLoteValidade->addColumn(QLatin1String(c.campo), QString::fromUtf8(c.titulo), c.largura).setReadOnly(!c.editavel);
    grdLoteValidade->Columns(4).setDisplayFormat(QStringLiteral("###,###,##0.000"));
    auto* rodape = new QWidget(TabLoteValidade);
    auto* lr = new QHBoxLayout(rodape);
    lr->setContentsMargins(0, 0, 0, 0);
    b_AdicionaLote = new ui::Button(rodape, QStringLiteral("b_AdicionaLote"), QStringLiteral("Adiciona"));
    b_ModificaLote = new ui::Button(rodape, QStringLiteral("b_ModificaLote"), QStringLiteral("Modifica"));
    b_ExcluiLote = new ui::Button(rodape, QStringLiteral("b_ExcluiLote"), QStringLiteral("Exclui   "));
    lr->addWidget(b_AdicionaLote);
    lr->addWidget(b_ModificaLote);
    lr->addWidget(b_ExcluiLote);
    lr->addStretch(1);
    PnlTotalLote = new ui::Panel(rodape, QStringLiteral("PnlTotalLote"));
    auto* lt = new QHBoxLayout(PnlTotalLote);
    lt->setContentsMargins(4, 2, 4, 2);
    lt->addWidget(new ui::Label(PnlTotalLote, {}, QStringLiteral("Total do Lote")));
    DBTextTotalLote = new ui::DBText(PnlTotalLote, QStringLiteral("DBTextTotalLote"));
    DBTextTotalLote->setDataSource(DS_TotalLote.get());
    DBTextTotalLote->setDataField(QStringLiteral("QUANTIDADE"));
    DBTextTotalLote->setMinimumWidth(90);
    lt->addWidget(DBTextTotalLote);
    DBTextUnidadeLote = new ui::DBText(PnlTotalLote, QStringLiteral("DBTextUnidadeLote"));
    // Unlike the total beside it, this text gets no data source here. It shows a column of the
    // item, not of the batches, and is added to controlesItem_ with the item's other bound
    // controls.
    DBTextUnidadeLote->setDataField(QStringLiteral("CODIGO_UNIDADE_MEDIDA"));
    controlesItem_.push_back(DBTextUnidadeLote);
    lt->addWidget(DBTextUnidadeLote);
    lr->addWidget(PnlTotalLote);
    l->addWidget(rodape);
    PopupMenuLote = new ui::PopupMenu(this, QStringLiteral("PopupMenuLote"));
    auto* adiciona = new ui::MenuItem(PopupMenuLote, QStringLiteral("AdicionaLote"), QStringLiteral("Adiciona"), QKeySequence(Qt::Key_Insert));
    auto* exclui = new ui::MenuItem(PopupMenuLote, QStringLiteral("ExcluiLote"), QStringLiteral("Exclui"), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // The menu items have keyboard shortcuts and are not disabled along with the buttons, so each
    // checks its button first. Otherwise Insert or Ctrl+Delete would work while the button is
    // greyed out.
    adiciona->OnClick = [this](QObject* s) { if (b_AdicionaLote->isEnabled()) b_AdicionaLoteClick(s); };
    exclui->OnClick = [this](QObject* s) { if (b_ExcluiLote->isEnabled()) b_ExcluiLoteClick(s); };
    grdLoteValidade->setPopupMenu(PopupMenuLote);
}

// Must run after montaAbaLoteControles, because it dereferences the buttons, the query and the
// grid created there.
void TF_Nota_Entrada_Detalhe_Item_Novo::ligaEventosLote() {
    b_AdicionaLote->OnClick = [this](QObject* s) { b_AdicionaLoteClick(s); };
    b_ModificaLote->OnClick = [this](QObject* s) { b_ModificaLoteClick(s); };
    b_ExcluiLote->OnClick = [this](QObject* s) { b_ExcluiLoteClick(s); };
    Q_LoteValidade->BeforeInsert = [this](db::DataSet& d) { Q_LoteValidadeBeforeInsert(d); };
    Q_LoteValidade->BeforePost = [this](db::DataSet& d) { Q_LoteValidadeBeforePost(d); };
    grdLoteValidade->OnColExit = [this](ui::GridColumn& c) { grdLoteValidadeColExit(c); };
    Q_LoteValidade->AfterPost = [this](db::DataSet& d) { Q_LoteValidadeAfterPost(d); };
    Q_LoteValidade->AfterDelete = [this](db::DataSet&) {
        // The deletion is passed on before the total is reopened; in the opposite order the sum
        // would still include the deleted batch.
        GravaSateliteAgora(*Q_LoteValidade);
        Q_TotalLote->Close();
        Q_TotalLote->Open();
    };
}

// Loads both queries for the current item, closing each one first so that it runs again with the
// new key. The key appears twice in each SQL text and is set once by name. It also serves to
// refresh the list after rows were written by other statements.
void TF_Nota_Entrada_Detalhe_Item_Novo::ReabreLotes() {
    for (db::Query* q : {Q_LoteValidade.get(), Q_TotalLote.get()}) {
        q->Close();
        q->ParamByName(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).setValue(campo(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).Value());
        q->Open();
    }
}

void TF_Nota_Entrada_Detalhe_Item_Novo::MontaAbaLote() {
    ReabreLotes();
    // Resets the mark left by the add button, so the next edit gets the full checks.
    ClickAdiciona = false;
    const bool recepcao = campoNota(QStringLiteral("ORIGEM")).AsString() == QLatin1String("R");
    // For a note with ORIGEM "R" only the validity may be changed. The update text, the buttons
    // and the column flags below all follow this one test and have to stay in agreement.
    Upd_LoteValidade->ModifySQL().setText(recepcao ? kModificaValidade : kModificaLote);
    b_AdicionaLote->setEnabled(!recepcao);
    b_ExcluiLote->setEnabled(!recepcao);
    b_ModificaLote->setEnabled(true);
    for (int i = 0; i < grdLoteValidade->ColumnCount(); ++i) {
        // With ORIGEM "R" column 5 alone is open; otherwise columns 3 to 9 are. Column 4, the
        // quantity, is thus read-only in the first case and editable in the second, while columns
        // 0 to 2 are read-only in both. This overrides the flags given when the grid was built.
        const bool editavel = i == 5 || (!recepcao && i >= 3);
        grdLoteValidade->Columns(i).setReadOnly(!editavel);
    }
}

// Creates the batches of an item that has none. It does nothing if the item does not use batch
// validity, if the note is a transfer, or if its SITUACAO is "C" or "R";
// VerificaTotalLoteFechamento skips its check under the same conditions, so the two tests must be
// changed together.
void TF_Nota_Entrada_Detalhe_Item_Novo::GeraLotesItem() {
    const QString sit = campoNota(QStringLiteral("SITUACAO")).AsString();
    if (campo(QStringLiteral("UTILIZA_LOTE_VALIDADE")).AsString() != QLatin1String("S") ||
        Numero(campoNota(QStringLiteral("TRANSFERENCIA"))) != 0 || sit == QLatin1String("C") || sit == QLatin1String("R"))
        return;
    grdLoteValidade->setEnabled(true);
    const bool recepcao = campoNota(QStringLiteral("ORIGEM")).AsString() == QLatin1String("R");
    b_AdicionaLote->setEnabled(!recepcao);
    b_ExcluiLote->setEnabled(!recepcao);
    b_ModificaLote->setEnabled(!recepcao);
    ReabreLotes();
    // Batches already present, own or transferred, are kept, so calling this again does not
    // generate a second set.
    if (!Q_LoteValidade->IsEmpty()) return;
    // The block commits by itself, so the generated batches remain even if the edit of the item is
    // cancelled later. The list is reopened afterwards because the rows were made in the database
    // and not through the query.
    consultas::Executa(QStringLiteral("BEGIN palun_mat.pkg_lote_validade.gera_lote_validade(:sequencial_item_entrada, :codigo_material); COMMIT; END;"),
            {{QStringLiteral("sequencial_item_entrada"), campo(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).Value()},
             {QStringLiteral("codigo_material"), campo(QStringLiteral("CODIGO_MATERIAL")).Value()}});
    ReabreLotes();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_AdicionaLoteClick(QObject*) {
    // Set before anything is posted: the new row starts with quantity 0 and no date or batch
    // number, which BeforePost would refuse otherwise.
    ClickAdiciona = true;
    if (!itemEmEdicao()) return;
    // The item is saved before a batch takes its SEQUENCIAL_ITEM_ENTRADA, then put back in edit so
    // the user can go on with it.
    Grava();
    item().Edit();
    // Opens the way for the Append below; with Tag 0 the BeforeInsert handler aborts it.
    Q_LoteValidade->setTag(1);
    const core::Variant material = campo(QStringLiteral("CODIGO_MATERIAL")).Value();
    const QString sql =
        QuantidadeProdutosCaixaUnitaria() <= 1
            ? QStringLiteral("SELECT P.Codigo_Produto \"Código\", P.Descricao \"Descrição\", U.Descricao \"Unidade Medida\" "
                             "FROM palun_ven.produto P, palun_mat.unidade_medida U where p.codigo_material = :material "
                             "AND u.codigo_unidade_medida = p.codigo_unidade_medida AND p.descricao like :wordsearch")
            : QStringLiteral("SELECT pr.codigo_produto \"Codigo\", pr.descricao \"Descrição\", u.descricao \"Unidade Medida\" "
                             "FROM palun_mat.material M, palun_ven.produto PR, palun_mat.unidade_medida U "
                             "WHERE m.codigo_unidade_medida <> pr.codigo_unidade_medida AND m.codigo_material = pr.codigo_material "
                             "AND m.codigo_material = :material AND u.codigo_unidade_medida = pr.codigo_unidade_medida "
                             "AND pr.descricao like :wordsearch");
    const core::Variant produto = PesquisaGlobal(sql, 1, true, {{QStringLiteral("material"), material}});
    if (!core::VarIsNull(produto)) {
        // Fetches the product and the new batch id in one go. The fields are read by position
        // below, so the order of this select matters: 0 is the product key and 4 the id from the
        // sequence. An id is used up even if the row is not stored in the end.
        auto p = consultas::Abre(QStringLiteral("Select P.Sequencial_Produto, P.Codigo_Produto, P.Descricao, U.Descricao \"Unidade Medida\", "
                                     "palun_mat.sq_lote_validade.nextval ID_Lote_Validade From Palun_Ven.Produto P, "
                                     "Palun_Mat.Unidade_Medida U Where P.Codigo_Produto = :Codigo_Produto "
                                     "AND U.Codigo_Unidade_Medida = P.Codigo_Unidade_Medida"),
                      {{QStringLiteral("Codigo_Produto"), produto}});
        if (!p->IsEmpty()) {
            db::Query& q = *Q_LoteValidade;
            q.Last();
            q.Append();
            q.FieldByName(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).setValue(campo(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).Value());
            q.FieldByName(QStringLiteral("ID_LOTE_VALIDADE")).setValue(p->Fields(4).Value());
            q.FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).setValue(p->Fields(0).Value());
            // The product code is a display column but must be filled in: AfterPost deletes a row
            // that has none.
            q.FieldByName(QStringLiteral("CODIGO_PRODUTO")).setValue(p->Fields(1).Value());
            q.FieldByName(QStringLiteral("DESCRICAO")).setValue(p->Fields(2).Value());
            q.FieldByName(QStringLiteral("DESCRICAO_UNIDADE_MEDIDA")).setValue(p->Fields(3).Value());
            // A placeholder until the user types the quantity. Rows still at 0 are removed by
            // VerificaTotalLoteFechamento.
            q.FieldByName(QStringLiteral("QUANTIDADE")).setValue(0);
            q.Post();
            ReabreLotes();
            q.Locate(QStringLiteral("CODIGO_PRODUTO"), produto);
            // The list is sorted by batch id, so this stops at the highest one.
            q.Last();
        }
    }
    if (!Q_LoteValidade->IsEmpty()) {
        FocaSePuder(grdLoteValidade);
        grdLoteValidade->setSelectedIndex(4);
    }
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_ModificaLoteClick(QObject*) {
    ClickAdiciona = false;
    // On a closed or empty query nothing happens, as there is no row to edit.
    if (Q_LoteValidade->Active() && !Q_LoteValidade->IsEmpty()) Q_LoteValidade->Edit();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_ExcluiLoteClick(QObject*) {
    if (!Q_LoteValidade->Active() || Q_LoteValidade->IsEmpty()) return;
    if (ui::MessageDlg(QStringLiteral("Deseja excluir registro?"), ui::mtConfirmation, ui::mbYes | ui::mbNo) != ui::mrYes) return;
    // AfterDelete does the rest: it passes the deletion on and refreshes the total.
    Q_LoteValidade->Delete();
}

// Refuses inserts that do not come from the add button, such as one started by the grid itself,
// since those rows would have no product or id.
void TF_Nota_Entrada_Detalhe_Item_Novo::Q_LoteValidadeBeforeInsert(db::DataSet& d) {
    if (d.Tag() == 0) core::Abort();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Q_LoteValidadeBeforePost(db::DataSet& d) {
    // Skipped for a row just added, which is still blank. The null test on the date comes before
    // its comparison, so a missing date gets its own message.
    if (!ClickAdiciona) {
        if (Numero(d.FieldByName(QStringLiteral("QUANTIDADE"))) == 0)
            recusaLote(grdLoteValidade, 4, QStringLiteral("Quantidade do Lote não pode ser zero! "));
        if (d.FieldByName(QStringLiteral("DATA_VALIDADE")).IsNull())
            recusaLote(grdLoteValidade, 5, QStringLiteral("Data de Validade não pode ser nula! "));
        if (d.FieldByName(QStringLiteral("NUMERO_LOTE_FABRICA")).IsNull())
            recusaLote(grdLoteValidade, 6, QStringLiteral("Número do Lote não pode ser nulo! "));
        // The comparison includes the time and uses the server's clock, not the workstation's. A
        // validity of today at 00:00 is already below a server time of 14:30 and is refused;
        // tomorrow is accepted.
        if (d.FieldByName(QStringLiteral("DATA_VALIDADE")).AsDateTime().value <= db::serverNow().value)
            recusaLote(grdLoteValidade, 5, QStringLiteral("Data de Validade tem que ser maior que a Data Atual !"));
    }
    // Checked for added rows as well: a batch without this key would not belong to the item and
    // would not be found by the query.
    if (d.FieldByName(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).IsNull())
        recusaLote(grdLoteValidade, -1, QStringLiteral("Sequencial Item Entrada não pode ser nulo !"));
}

// Leaving a column of the batch grid stores the row typed; a row without product goes away.
void TF_Nota_Entrada_Detalhe_Item_Novo::grdLoteValidadeColExit(ui::GridColumn& coluna) {
    db::DataSet& d = *Q_LoteValidade;
    const db::DataSetState estado = d.State();
    const bool emEdicao = estado == db::DataSetState::Edit || estado == db::DataSetState::Insert;
    // With no rows there is nothing to store, so the exit is stopped. A row being inserted is let
    // through.
    if (d.IsEmpty() && estado != db::DataSetState::Insert) core::Abort();
    const int i = coluna.Index();
    if (i == 6 || i == 9) {
        if (d.FieldByName(QStringLiteral("CODIGO_PRODUTO")).IsNull()) {
            // A row still being inserted is not in the dataset yet and can only be cancelled; an
            // existing one is deleted, which also runs AfterDelete.
            if (estado == db::DataSetState::Insert) d.Cancel();
            else d.Delete();
            core::Abort();
        }
        if (emEdicao) d.Post();
    } else if ((i == 4 || i == 5) && estado == db::DataSetState::Edit) {
        // Quantity and validity are typed before the batch number, so the row is posted here only
        // once all three are filled. With the number still missing, posting would bring up the
        // error from BeforePost while the user is on the way to that column.
        if (!d.FieldByName(QStringLiteral("DATA_VALIDADE")).IsNull() && !d.FieldByName(QStringLiteral("QUANTIDADE")).IsNull() &&
            !d.FieldByName(QStringLiteral("NUMERO_LOTE_FABRICA")).IsNull())
            d.Post();
    }
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Q_LoteValidadeAfterPost(db::DataSet& d) {
    if (d.FieldByName(QStringLiteral("CODIGO_PRODUTO")).IsNull()) {
        d.Delete();
        core::Abort();
    }
    GravaSateliteAgora(*Q_LoteValidade);
    Q_TotalLote->Close();
    Q_TotalLote->Open();
    // Only an excess is reported here, because batches are entered one at a time. With an item
    // quantity of 100, batches of 60 and 30 pass, and 60 and 50 give the message. The row has
    // already been passed to GravaSateliteAgora by then, so the Abort stops what would follow the
    // post.
    if (Numero(Q_TotalLote->Fields(0)) > Numero(campo(QStringLiteral("QUANTIDADE_UND")))) {
        ui::MessageDlg(QStringLiteral("Quantidade do Lote não pode ser maior que a Quantidade da Nota !"), ui::mtError, ui::mbOK);
        core::Abort();
    }
}

// Tells whether the item may be closed, true also when the batch rule does not apply to it. The
// total is queried afresh and must equal the item's quantity: with 100 expected, 90 is refused
// just as 110 is. On refusal the item is put in edit so it can be corrected.
bool TF_Nota_Entrada_Detalhe_Item_Novo::VerificaTotalLoteFechamento() {
    const QString sit = campoNota(QStringLiteral("SITUACAO")).AsString();
    if (campo(QStringLiteral("UTILIZA_LOTE_VALIDADE")).AsString() != QLatin1String("S") ||
        Numero(campoNota(QStringLiteral("TRANSFERENCIA"))) != 0 || sit == QLatin1String("C") || sit == QLatin1String("R"))
        return true;
    ReabreLotes();
    if (Numero(Q_TotalLote->Fields(0)) != Numero(campo(QStringLiteral("QUANTIDADE_UND")))) {
        ui::MessageDlg(QStringLiteral("Quantidade da Nota divergente da Quantidade do Lote!"), ui::mtError, ui::mbOK);
        if (!itemEmEdicao()) item().Edit();
        return false;
    }
    if (Q_LoteValidade->State() == db::DataSetState::Edit || Q_LoteValidade->State() == db::DataSetState::Insert)
        Q_LoteValidade->Post();
    // Clears out the rows that were added but never given a quantity. It runs after the comparison
    // has passed, so a refused closing leaves them in the grid to be filled in.
    consultas::Executa(QStringLiteral("DELETE FROM PALUN_MAT.LOTE_VALIDADE WHERE QUANTIDADE = 0 AND SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA"),
            {{QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"), campo(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).Value()}});
    return true;
}
