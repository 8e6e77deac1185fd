// The payable titles grid of an import of the older layouts: a CT-e's titles added and deleted
// by hand (buttons and pop-up menu), the supplier of a title searched or typed and checked.
#include "xmlimport/DeParaAnterior.h"

#include "frame/Recusa.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdControls.h"
#include "xmlimport/ImportacaoApoio.h"

namespace {

// Lets the callers ask for Edit just when the row is not being changed already, so that a title
// still being inserted goes on as an insertion.
bool editandoDeParaAnteriorTitulos(const db::DataSet& t) { return t.State() == db::DataSetState::Edit || t.State() == db::DataSetState::Insert; }

// F3 in a grid clicks the button of its selected column.
void botaoPorF3(ui::DBGrid* grade) {
    // The column is read when the key is pressed, not when the handler is set, so it follows the
    // user's selection. Columns of other kinds and buttons without a handler are passed over.
    grade->OnKeyDown = [grade](QObject*, int& Key, Qt::KeyboardModifiers) {
        if (Key != Qt::Key_F3) return;
        ui::GridColumn* c = grade->SelectedColumn();
        if (c && c->Kind() == ui::ColumnKind::Button && c->OnButtonClick) c->OnButtonClick(*c);
    };
}

}  // namespace

// Connects buttons, menus, grid columns and dataset events to the methods of the form. The grids,
// columns and datasets must exist already, since each one is used here without a null test.
void TF_DE_PARA_Produtos_Anterior::ligaEdicao() {
    Novo1->setVisible(false);  // Insert belongs to the titles' menu
    B_OrdemCompra->OnClick = [this](QObject* s) { B_OrdemCompraClick(s); };
    B_LimpaOC->OnClick = [this](QObject* s) { B_LimpaOCClick(s); };

    sbInserirTitulo->OnClick = [this](QObject* s) { sbInserirTituloClick(s); };
    sbExcluirTitulo->OnClick = [this](QObject* s) { sbExcluirTituloClick(s); };
    Adiciona1->OnClick = [this](QObject* s) { Adiciona1Click(s); };
    Exclui1->OnClick = [this](QObject* s) { Exclui1Click(s); };
    Modifica1->setVisible(false);
    cxGrid2DBTableView1->setPopupMenu(PopupMenu2);
    cxGrid2DBTableView1->columnByField(QStringLiteral("Fornecedor"))->OnButtonClick = [this](ui::GridColumn&) {
        cxGrid2DBTableView1FornedeorPropertiesButtonClick(cxGrid2DBTableView1);
    };
    // Hangs on the field and not on the grid's button, so a supplier typed by hand and one picked
    // from the search get the same check and description.
    RxMTitulos->FieldByName(QStringLiteral("Fornecedor")).OnChange = [this](db::Field& f) { RxMTitulosfornecedorChange(f); };
    botaoPorF3(cxGrid2DBTableView1);

    // The oldest form ends here: the cost distribution wired below belongs to the newer ones.
    if (Antiga) return;
    RxMemoryData->AfterScroll = [this](db::DataSet&) { RxMemoryDataAfterScroll(); };
    BIncluirDistribuicao->OnClick = [this](QObject* s) { BIncluirDistribuicaoClick(s); };
    BExcluirDistribuicao->OnClick = [this](QObject* s) { BExcluirDistribuicaoClick(s); };
    ui::DBGrid* g = cxGridDBDistribuicaoFinanceira;
    g->columnByField(QStringLiteral("CodigoContaContabil"))->OnButtonClick = [this, g](ui::GridColumn&) {
        cxGrid5DBCodigoContaContabilPropertiesButtonClick(g);
    };
    g->columnByField(QStringLiteral("CodigoObjetoCusto"))->OnButtonClick = [this, g](ui::GridColumn&) {
        cxGrid5DBCodObjetoCustoPropertiesButtonClick(g);
    };
    botaoPorF3(g);
    g->columnByField(QStringLiteral("Valor"))->setDisplayFormat(QStringLiteral(",0.00"));
    db::MemTable& d = *RxMDistribuicaoCusto;
    d.FieldByName(QStringLiteral("CodigoContaContabil")).OnChange = [this](db::Field& f) { RxMDistribuicaoCustoCodigoContaContabilChange(f); };
    d.FieldByName(QStringLiteral("CodigoObjetoCusto")).OnChange = [this](db::Field& f) { RxMDistribuicaoCustoCodigoObjetoCustoChange(f); };
    d.BeforePost = [this](db::DataSet&) { RxMDistribuicaoCustoBeforePost(); };
    d.OnFilterRecord = [this](db::DataSet& t, bool& aceita) { RxMDistribuicaoCustoFilterRecord(t, aceita); };
    // The format is set after an opening and also right below, which covers a table that is
    // already open.
    d.AfterOpen = [](db::DataSet& t) { t.FieldByName(QStringLiteral("Valor")).setDisplayFormat(QStringLiteral(",0.00")); };
    d.FieldByName(QStringLiteral("Valor")).setDisplayFormat(QStringLiteral(",0.00"));
    // The save's copy gets no description handler: it would edit the grid's row inside the save's walk.
    RxMDistribuicaoCustoAux->OnFilterRecord = [this](db::DataSet& t, bool& aceita) { RxMDistribuicaoCustoAuxFilterRecord(t, aceita); };
}

// ---- payable titles ----

void TF_DE_PARA_Produtos_Anterior::sbInserirTituloClick(QObject*) {
    if (TipoDocumentoXML != QLatin1String("CTe")) return;
    // The new title starts from the document's own data: its emission date as due date, and the
    // sender as supplier. The user then corrects it in the grid.
    importacao::incluiTitulo(*RxMTitulos, DataEmissao, codFornec, L_Remetente->Caption());
    FocaControle(cxGrid2DBTableView1);
}

// Deletes the current title without asking. The test for an empty table comes first, as there
// would be no row to delete.
void TF_DE_PARA_Produtos_Anterior::sbExcluirTituloClick(QObject*) {
    if (TipoDocumentoXML != QLatin1String("CTe") || RxMTitulos->IsEmpty()) return;
    RxMTitulos->Delete();
}

// The menu does what its buttons do, and nothing while they are disabled (carrier rules).
void TF_DE_PARA_Produtos_Anterior::Adiciona1Click(QObject*) {
    if (sbInserirTitulo->isEnabled()) sbInserirTitulo->Click();
}

void TF_DE_PARA_Produtos_Anterior::Exclui1Click(QObject*) {
    if (sbExcluirTitulo->isEnabled()) sbExcluirTitulo->Click();
}

// Picks the supplier of the current title from the search. The tests come before the search, so no
// list opens for a choice that could not be written.
void TF_DE_PARA_Produtos_Anterior::cxGrid2DBTableView1FornedeorPropertiesButtonClick(QObject*) {
    if (RxMTitulos->IsEmpty() || cxGrid2DBTableView1->ReadOnly()) return;
    const QString codigo = montaPesquisa(6);
    if (codigo.isEmpty()) return;
    // Writing the code below fires RxMTitulosfornecedorChange, which fills in the name. The row is
    // left unposted.
    if (!editandoDeParaAnteriorTitulos(*RxMTitulos)) RxMTitulos->Edit();
    RxMTitulos->FieldByName(QStringLiteral("Fornecedor")).setAsString(codigo);
}

// Fills RazaoSocial from the supplier table whenever the code of a title changes. A null, zero or
// negative code returns early and keeps the name already in the row, such as the one incluiTitulo
// takes from the document.
void TF_DE_PARA_Produtos_Anterior::RxMTitulosfornecedorChange(db::Field& Sender) {
    // A title of an issuer that is no supplier comes with code 0: nothing to describe.
    if (Sender.IsNull() || !(Sender.AsFloat() > 0)) return;
    auto q = consultas::Abre(QStringLiteral("SELECT RAZAO_SOCIAL FROM PALUN_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR"),
                              {{"CODIGO_FORNECEDOR", Sender.AsFloat()}}, QStringLiteral("Q_Linha"));
    if (q->IsEmpty()) {
        // The newer forms put the note's number first, as in "123 - Fornecedor não existe!"; the
        // oldest one shows the message alone.
        Recusa((Antiga ? QString() : nNF + QStringLiteral(" - ")) + QStringLiteral("Fornecedor não existe!"), QStringLiteral("Títulos"),
               ui::MB_ICONINFORMATION, nullptr);
    }
    // The change can come from a row that is not in edition, and the name can be written just in
    // one that is.
    if (!editandoDeParaAnteriorTitulos(*RxMTitulos)) RxMTitulos->Edit();
    RxMTitulos->FieldByName(QStringLiteral("RazaoSocial")).setAsString(q->Fields(0).AsString());
}
