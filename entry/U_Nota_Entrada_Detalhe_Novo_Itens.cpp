// The items tab of the invoice detail: the item query with its update object and events, the
// grid, the add, modify and delete buttons, the selection and the search.
#include "entry/U_Nota_Entrada_Detalhe_Novo.h"

#include "frame/forms/ApoioFormulario.h"
#include "entry/U_Nota_Entrada_Detalhe_Novo_ItensSQL.h"
#include "entry/U_Nota_Entrada_Novo.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/core/Exceptions.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Menus.h"

using namespace apoio_formulario;

namespace {

// Keeps the invoice's items in one query with cached updates, shown in a banded grid and edited
// through the item screen. The statements are set first, then the events and the grid, and
// abreItens loads the rows of the current invoice. A post of a complete item applies it to the
// database, recalculates the invoice, spreads rounding remainders and regenerates the tax lines.
// Ticking a row also posts it, so vSelecao marks such posts and scans and keeps the item rules out
// of them. Deletion works on the ticked rows, one at a time.
struct FormatoCampos {
    const char* formato;
    std::initializer_list<const char*> campos;
};

// Applied by name when the query opens; a name the query does not have is skipped, so the table
// may list more fields than the statement returns. With ",0.0000" a quantity of 2.5 shows as
// 2.5000.
const FormatoCampos kFormatosItem[] = {
    {"###,###,##0.00",
     {"VALOR_TOTAL", "I.VALOR_TOTAL", "VALOR_IPI", "VALOR_MERCADORIA", "ICMS", "IPI", "PERCENTUAL_DESCONTO", "PERCENTUAL_ACRESCIMO",
      "VALOR_DESCONTO", "VALOR_ACRESCIMO", "VALOR_BASE_DEPRECIACAO_BEM", "VALOR_DEPRECIACAO_ACUMULADA", "BASE_CALCULO_ICMS_ST",
      "VALOR_ICMS_ST", "VALOR_ICMS_NFE", "BASE_CALCULO_ICMS", "VALOR_FRETE", "VALOR_IPI_NFE", "BASE_CALCULO_IPI",
      "BASE_CALCULO_COFINS", "VALOR_PIS_NFE", "VALOR_COFINS_NFE", "BASE_CALCULO_PIS", "BASE_CALCULO_ISS", "VALOR_ISS",
      "DESPESAS_ACESSORIAS", "DESPESAS_ADUANEIRAS", "IOF", "BASE_CALCULO_IMPORTACAO", "VALOR_IMPOSTO_IMPORTACAO",
      "BASE_CALCULO_ICMS_ST_RETIDO", "DESCONTO_NOTA", "VALOR_ICMS_ST_RETIDO", "IMPRIME_OBS_VALOR_ICMS",
      "IMPRIME_OBS_BASE_CALCULO_ICMS", "DIFAL_BASE_ICMS_DESTINO", "DIFAL_VALOR_ICMS_INICIO", "DIFAL_VALOR_ICMS_DESTINO",
      "DIFAL_VALOR_COMBATE_POBREZA", "BASE_DIFERENCIAL_ALIQUOTA", "DIFERENCIAL_ALIQUOTA", "VALOR_DESONERACAO",
      "VALOR_ICMS_DESTACADO_NFE", "VALOR_DIFERENCIAL_ALIQUOTA"}},
    {",0.0000", {"QUANTIDADE_UND", "ICMS_DIFERIDO"}},
    {"###,###,##0.0000", {"QUANTIDADE_CONVERSAO", "REDUCAO_ICMS", "ALIQUOTA_REDUCAO_ICMS_ST"}},
    {"###,##0.0000000", {"VALOR_UNITARIO"}},
    {"###,##0.000000", {"CUSTO_MEDIO"}},
    {",0.0000000", {"VALOR_UNITARIO_ITEM"}},
    {",0.00", {"PERCENTUAL_DESCONTO_ITEM", "VALOR_DESCONTO_ITEM", "TAXA_DEPRECIACAO_BEM", "VALOR_ORIGINAL_CIAP_BEM"}},
    {",0.000", {"VALOR_BASE_CIAP_BEM"}},
    {"#0.00",
     {"ALIQUOTA_ICMS_ST", "CREDITO_PRESUMIDO_PIS_COFINS", "ALIQUOTA_ICMS_INTERNO", "ALIQUOTA_ISS", "ALIQUOTA_ICMS_ST_RETIDO",
      "ALIQUOTA_RED_ICMS_ST_RETIDO", "IMPRIME_OBS_ALIQUOTA_ICMS", "IMPRIME_OBS_ALIQUOTA_REDUCAO", "IMPORT_VALOR_ADICIONAL_RENOV",
      "DIFAL_ALIQUOTA_ICMS_DESTINO", "DIFAL_PERCENTUAL_PARTILHA", "DIFAL_ALIQUOTA_REDUCAO_DESTINO",
      "DIFAL_ALIQUOTA_INTERESTADUAL", "DIFAL_PERCENTUAL_POBREZA", "ALIQUOTA_DESONERACAO", "ALIQUOTA_ESTADO_ORIGEM"}},
    {"#0.0000", {"ALIQUOTA_PERCENTUAL_PIS", "ALIQUOTA_PERCENTUAL_COFINS"}},
};

// The item rows that AfterInsert starts at 0.
const char* const kZeroNovoItem[] = {
    "valor_unitario_item", "percentual_desconto_item", "valor_desconto_item", "valor_mercadoria", "aplicacao_direta",
    "valor_base_depreciacao_bem", "vida_util_bem", "taxa_depreciacao_bem", "valor_depreciacao_acumulada", "valor_base_ciap_bem",
    "valor_original_ciap_bem", "gerar_ciap_bem", "CREDITA_ICMS_ST", "BASE_CALCULO_ICMS_ST", "ALIQUOTA_ICMS_ST",
    "ALIQUOTA_REDUCAO_ICMS_ST", "VALOR_ICMS_ST", "DESPESAS_ACESSORIAS", "TRIBUTACAO_ALTERADA_MANUAL", "ALIQUOTA_PERCENTUAL_PIS",
    "ALIQUOTA_PERCENTUAL_COFINS", "CREDITO_PRESUMIDO_PIS_COFINS", "VALOR_PIS_NFE", "VALOR_COFINS_NFE", "BASE_CALCULO_PIS",
    "BASE_CALCULO_COFINS", "VALOR_ISS", "ALIQUOTA_ISS", "BASE_CALCULO_ISS", "BASE_CALCULO_IMPORTACAO", "VALOR_IMPOSTO_IMPORTACAO",
    "DESPESAS_ADUANEIRAS", "IOF", "DESTACA_IPI_BASE_CALCULO_ICMS", "DESCONTO_NOTA", "VALOR_ICMS_ST_RETIDO", "IMPRIME_OBS_LIVROS",
    "IMPORT_VALOR_ADICIONAL_RENOV", "NAO_CONSIDERA_DESCONTO", "LIBERADO_VALOR_ICMS_NFE1", "LIBERADO_VALOR_IPI_NFE1",
    "LIBERADO_VALOR_PIS_NFE1", "LIBERADO_VALOR_COFINS_NFE1", "LIBERADO_VALOR_ISS1", "LIBERA_RETENCAO_PRINCIPAL",
    "LIBERA_RETENCAO_ADICIONAL", "BASE_DIFERENCIAL_ALIQUOTA", "LIBERA_BASE_DIF_ALIQUOTA", "ICMS_DIFERIDO",
    "ALIQUOTA_DESONERACAO", "VALOR_DESONERACAO", "LIBERA_VALOR_DESONERACAO1", "VALOR_ICMS_DESTACADO_NFE",
    "ALIQUOTA_ESTADO_ORIGEM", "VALOR_DIFERENCIAL_ALIQUOTA", "PREV_POSSUI_CONTRIBUICAO"};

}  // namespace

// Posts and deletes stay in the query's cache until ApplyUpdates sends them through the three
// statements set here. Code that changes an item must therefore apply it, or a reopening of the
// query loses the change.
void TF_Nota_Entrada_Detalhe_Novo::criaConsultasItens() {
    Q_Item_Entrada->SQL().setText(itens_entrada_sql::Itens);
    Upd_Item_Entrada = std::make_unique<db::UpdateSql>(QStringLiteral("Upd_Item_Entrada"));
    Upd_Item_Entrada->InsertSQL().setText(itens_entrada_sql::Inclusao());
    Upd_Item_Entrada->ModifySQL().setText(itens_entrada_sql::Alteracao());
    Upd_Item_Entrada->DeleteSQL().setText(itens_entrada_sql::Exclusao);
    Q_Item_Entrada->setCachedUpdates(true);
    // The query gets a bare pointer while the form owns the object, so Upd_Item_Entrada must stay
    // alive as long as the query may apply updates.
    Q_Item_Entrada->setUpdateObject(Upd_Item_Entrada.get());
}

void TF_Nota_Entrada_Detalhe_Novo::ligaEventosItens() {
    db::Query& q = *Q_Item_Entrada;
    // Every insert or edit starts as a real item change. A tick raises vSelecao again through the
    // field's OnChange, and MarcaItens raises it after calling Edit, because an earlier value
    // would be lost here.
    q.BeforeInsert = [this](db::DataSet&) { vSelecao = false; };
    q.BeforeEdit = [this](db::DataSet&) { vSelecao = false; };
    q.AfterInsert = [this](db::DataSet& d) { Q_Item_EntradaAfterInsert(d); };
    q.AfterEdit = [this](db::DataSet& d) { Q_Item_EntradaAfterEdit(d); };
    q.BeforePost = [this](db::DataSet& d) { Q_Item_EntradaBeforePost(d); };
    q.AfterPost = [this](db::DataSet& d) { Q_Item_EntradaAfterPost(d); };
    q.BeforeDelete = [this](db::DataSet& d) { Q_Item_EntradaBeforeDelete(d); };
    q.AfterDelete = [this](db::DataSet& d) { Q_Item_EntradaAfterDelete(d); };
    // Only the current item's order items are at hand: another row's level closes first.
    q.BeforeScroll = [this](db::DataSet&) { grd_ItensEntrada->CollapseAllRows(); };
    q.AfterScroll = [this](db::DataSet& d) { Q_Item_EntradaAfterScroll(d); };
    q.AfterOpen = [this](db::DataSet& d) { Q_Item_EntradaAfterOpen(d); };

    b_add_item->OnClick = [this](QObject* s) { b_add_itemClick(s); };
    b_modifica_item->OnClick = [this](QObject* s) { b_modifica_itemClick(s); };
    b_exclui_item->OnClick = [this](QObject* s) { b_exclui_itemClick(s); };
    cbCampoPesq->OnSelect = [this](QObject* s) { cbCampoPesqClick(s); };
    edtPesq->OnChange = [this](QObject* s) { edtPesqChange(s); };
    // Double click, like the menu entries below, goes through the button, so the enabled test in
    // the button's handler covers these routes too.
    grd_ItensEntrada->OnDblClick = [this](QObject*) { b_modifica_item->Click(); };
    b_MarcarTodos->OnClick = [this](QObject*) { MarcaItens(1); };
    b_DesmarcarTodos->OnClick = [this](QObject*) { MarcaItens(0); };

    PopupMenu4 = new ui::PopupMenu(this, QStringLiteral("PopupMenu4"));
    auto* adiciona = new ui::MenuItem(PopupMenu4, QStringLiteral("Adiciona3"), QStringLiteral("Adiciona"), QKeySequence(Qt::Key_Insert));
    auto* modifica = new ui::MenuItem(PopupMenu4, QStringLiteral("Modifica3"), QStringLiteral("Modifica"), QKeySequence(Qt::Key_Return));
    auto* exclui = new ui::MenuItem(PopupMenu4, QStringLiteral("Exclui3"), QStringLiteral("Exclui"), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    adiciona->OnClick = [this](QObject*) { b_add_item->Click(); };
    modifica->OnClick = [this](QObject*) { b_modifica_item->Click(); };
    exclui->OnClick = [this](QObject*) { b_exclui_item->Click(); };
    new ui::MenuItem(PopupMenu4, QStringLiteral("N4"), QStringLiteral("-"));
    new ui::MenuItem(PopupMenu4, QStringLiteral("Seleciona1"), QStringLiteral("Seleciona"));
    grd_ItensEntrada->setPopupMenu(PopupMenu4);

    grd_ItensEntrada->setDataSource(DS_Item_Entrada.get());
    // One band per tax; values with two decimals, rates and reductions with four.
    const int produto = grd_ItensEntrada->addBand(QStringLiteral("Produto"));
    const int geral = grd_ItensEntrada->addBand(QString());
    const int icms = grd_ItensEntrada->addBand(QStringLiteral("ICMS"));
    const int st = grd_ItensEntrada->addBand(QStringLiteral("ST"));
    const int ipi = grd_ItensEntrada->addBand(QStringLiteral("IPI"));
    const int difal = grd_ItensEntrada->addBand(QStringLiteral("DIFAL"));
    const int pis = grd_ItensEntrada->addBand(QStringLiteral("PIS/PASEP"));
    const int cofins = grd_ItensEntrada->addBand(QStringLiteral("COFINS"));
    // The selection box is the grid's only input: '1' ticked, '0' not, posted at once; every other
    // column is read-only.
    grd_ItensEntrada->setReadOnly(false);
    // The tick column comes first and sits in the product band, so it stays in sight with the
    // frozen product columns.
    auto& sel = grd_ItensEntrada->addColumn(QStringLiteral("SELECIONADO"), QStringLiteral(" "), 24);
    sel.setKind(ui::ColumnKind::CheckBox);
    sel.setCheckValues(QStringLiteral("1"), QStringLiteral("0"));
    sel.setImmediatePost(true);
    sel.setBand(produto);
    // Read-only while the item itself is being edited or inserted.
    DS_Item_Entrada->OnStateChange = [this](db::DataSource&) {
        const db::DataSetState estado = Q_Item_Entrada->State();
        // The column is looked up by field and tested on each state change, so the handler does
        // nothing if the grid lacks it.
        if (ui::GridColumn* c = grd_ItensEntrada->columnByField(QStringLiteral("SELECIONADO")))
            c->setReadOnly(estado == db::DataSetState::Edit || estado == db::DataSetState::Insert);
    };
    // Valor and Taxa give the column its own number format, Livre sets none, and Oculta creates
    // the column hidden.
    enum Formato { Livre, Valor, Taxa, Oculta };
    struct Coluna {
        const char *campo, *titulo;
        int largura, banda;
        Formato formato;
    };
    // The order here is the order in which the columns are created. ICMS appears twice: hidden in
    // the general band and visible as the rate in the ICMS band, so a lookup by that field name
    // has two candidates.
    const Coluna colunas[] = {
        {"CODIGO_MATERIAL", "Código", 60, produto, Livre},
        {"NOME_MATERIAL", "Nome", 220, produto, Livre},
        {"CODIGO_MATERIAL_FORNECEDOR", "Cód. Fabricante", 90, geral, Livre},
        {"NOTA_REMESSA", "Nota Remessa", 80, geral, Livre},
        {"CODIGO_ALMOXARIFADO", "Almox.", 50, geral, Livre},
        {"QUANTIDADE_CONVERSAO", "Quantidade", 80, geral, Livre},
        {"CODIGO_UNIDADE_MEDIDA", "Und", 40, geral, Livre},
        {"VALOR_UNITARIO_ITEM", "Unitário", 90, geral, Livre},
        {"VALOR_TOTAL", "Valor Total", 90, geral, Livre},
        {"ICMS", "ICMS", 60, geral, Oculta},
        {"PERCENTUAL_DESCONTO", "% Desconto", 70, geral, Livre},
        {"VALOR_DESCONTO", "Desconto", 70, geral, Livre},
        {"PERCENTUAL_ACRESCIMO", "% Acréscimo", 70, geral, Livre},
        {"VALOR_ACRESCIMO", "Acréscimo", 70, geral, Livre},
        {"VALOR_UNITARIO", "Custo Médio", 90, geral, Livre},
        {"SEQUENCIAL_ITEM_ENTRADA", "Sequencial", 60, geral, Oculta},
        {"CODIGO_NATUREZA_OPERACAO", "CFOP", 50, geral, Livre},
        {"CODIGO_CONTA_CONTABIL", "Conta Contábil", 90, geral, Livre},
        {"CODIGO_SITUACAO_TRIBUTARIA", "CST", 40, icms, Livre},
        {"BASE_CALCULO_ICMS", "Base Cálculo", 80, icms, Valor},
        {"ICMS", "Alíquota", 60, icms, Taxa},
        {"REDUCAO_ICMS", "Redução", 60, icms, Taxa},
        {"VALOR_ICMS_NFE", "Valor Imposto", 80, icms, Valor},
        {"VALOR_ICMS_ISENTAS", "Isentas", 80, icms, Valor},
        {"VALOR_ICMS_OUTRAS", "Outras", 80, icms, Valor},
        {"BASE_CALCULO_ICMS_ST", "Base Cálculo", 80, st, Valor},
        {"ALIQUOTA_ICMS_ST", "Alíquota Interna", 70, st, Taxa},
        {"ALIQUOTA_REDUCAO_ICMS_ST", "Redução", 60, st, Taxa},
        {"VALOR_ICMS_ST", "Valor Imposto", 80, st, Valor},
        {"SITUACAO_TRIBUTARIA_IPI", "CST", 40, ipi, Livre},
        {"BASE_CALCULO_IPI", "Base Cálculo", 80, ipi, Valor},
        {"IPI", "Alíquota", 60, ipi, Taxa},
        {"VALOR_IPI_NFE", "Valor Imposto", 80, ipi, Valor},
        {"VALOR_IPI_ISENTAS", "Isentas", 80, ipi, Valor},
        {"VALOR_IPI_OUTRAS", "Outras", 80, ipi, Valor},
        {"DIFAL_BASE_ICMS_DESTINO", "Base Cálculo", 80, difal, Valor},
        {"DIFAL_ALIQUOTA_ICMS_DESTINO", "Alíquota Interna", 70, difal, Taxa},
        {"DIFAL_ALIQUOTA_REDUCAO_DESTINO", "Redução", 60, difal, Taxa},
        {"DIFAL_ALIQUOTA_INTERESTADUAL", "Alíquota ICMS", 70, difal, Taxa},
        {"DIFAL_VALOR_ICMS_INICIO", "Valor Remetente", 80, difal, Valor},
        {"DIFAL_VALOR_ICMS_DESTINO", "Valor Destinatário", 90, difal, Valor},
        {"DIFAL_VALOR_COMBATE_POBREZA", "Fundo Combate Pobreza", 110, difal, Valor},
        {"SITUACAO_TRIBUTARIA_PIS", "CST", 40, pis, Livre},
        {"BASE_CALCULO_PIS", "Base Cálculo", 80, pis, Valor},
        {"ALIQUOTA_PERCENTUAL_PIS", "Alíquota", 60, pis, Taxa},
        {"BASE_PIS_MI", "MI", 70, pis, Valor},
        {"BASE_PIS_NT", "NT", 70, pis, Valor},
        {"BASE_PIS_EX", "EX", 70, pis, Valor},
        {"BASE_CREDITO_PIS", "Base Crédito", 80, pis, Valor},
        {"VALOR_CREDITO_PIS", "Valor Crédito", 80, pis, Valor},
        {"SITUACAO_TRIBUTARIA_COFINS", "CST", 40, cofins, Livre},
        {"BASE_CALCULO_COFINS", "Base Cálculo", 80, cofins, Valor},
        {"ALIQUOTA_PERCENTUAL_COFINS", "Alíquota", 60, cofins, Taxa},
        {"BASE_COFINS_MI", "MI", 70, cofins, Valor},
        {"BASE_COFINS_NT", "NT", 70, cofins, Valor},
        {"BASE_COFINS_EX", "EX", 70, cofins, Valor},
        {"BASE_CREDITO_COFINS", "Base Crédito", 80, cofins, Valor},
        {"VALOR_CREDITO_COFINS", "Valor Crédito", 80, cofins, Valor},
    };
    for (const Coluna& c : colunas) {
        // The titles carry accents and are read as UTF-8; field names are plain ASCII.
        ui::GridColumn& g = grd_ItensEntrada->addColumn(QLatin1String(c.campo), QString::fromUtf8(c.titulo), c.largura);
        g.setBand(c.banda);
        g.setReadOnly(true);
        // The part after the semicolon formats negatives: -3.5 shows as -3.50 here and as -3.5000
        // in a rate column.
        if (c.formato == Valor) g.setDisplayFormat(QStringLiteral(",0.00;-,0.00"));
        if (c.formato == Taxa) g.setDisplayFormat(QStringLiteral(",0.0000;-0.0000"));
        if (c.formato == Oculta) g.setVisible(false);
    }
    // The product stays in sight while the taxes scroll.
    grd_ItensEntrada->setFrozenBand(produto);
}

// The item query of the invoice being shown; vSelecao keeps the query's rules still meanwhile.
void TF_Nota_Entrada_Detalhe_Novo::abreItens() {
    // The previous value is put back instead of plain false, so a caller that is itself holding
    // vSelecao keeps it.
    const bool antes = vSelecao;
    vSelecao = true;
    // Closed before the parameter changes, so that opening runs the statement again for this
    // invoice rather than keeping the old rows.
    Q_Item_Entrada->Close();
    Q_Item_Entrada->ParamByName(QStringLiteral("sequencial_nota_entrada")).setValue(campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value());
    Q_Item_Entrada->Open();
    vSelecao = antes;
    // Opening with vSelecao raised makes the scroll handler return early, so the order items of
    // the first row are loaded here by hand.
    reabreItensOrdemCompra();
}

// ---- buttons ----

void TF_Nota_Entrada_Detalhe_Novo::b_add_itemClick(QObject*) {
    if (!b_add_item->isEnabled()) return;
    if (!emEdicao()) lista().Edit();
    // Grava runs before the item screen opens, and the invoice is then put back in edit for the
    // work that follows. The item screen receives the same query as the grid, so inserting there
    // fires the events wired above.
    Grava();
    lista().Edit();
    F_Nota_Entrada_Detalhe_Item_Novo->NovoRegistro(*Q_Item_Entrada);
    habilitaDesabilitaCampos();
    // Rows are read again from the database, so the grid shows what was applied and an item left
    // in the cache disappears.
    abreItens();
}

void TF_Nota_Entrada_Detalhe_Novo::b_modifica_itemClick(QObject*) {
    if (!b_modifica_item->isEnabled()) return;
    // Abort ends the click without a message when there is no item to modify.
    if (Q_Item_Entrada->IsEmpty()) core::Abort();
    TF_Nota_Entrada_Detalhe_Item_Novo& tela = *F_Nota_Entrada_Detalhe_Item_Novo;
    // The item screen is shared with insertion, so its controls are set for this use: the
    // warehouse stays open, while the material and its search button are closed because an
    // existing item keeps its material.
    tela.DBEdit11->setEnabled(true);
    tela.b_almoxarifado->setEnabled(true);
    Q_Item_Entrada->FieldByName(QStringLiteral("CODIGO_MATERIAL")).setReadOnly(true);
    tela.b_fornecedor->setEnabled(false);
    vNotaImportadaXML = false;
    tela.AlteraRegistro(*Q_Item_Entrada);
    // The lock belongs to this visit only; the field object outlives it, and a later insert has to
    // write the material.
    Q_Item_Entrada->FieldByName(QStringLiteral("CODIGO_MATERIAL")).setReadOnly(false);
    abreItens();
}

// Counts by walking the rows, then returns to the starting one. vSelecao stops the scroll handler
// from reloading order items for each row passed, and the disabled controls keep the grid still.
int TF_Nota_Entrada_Detalhe_Novo::QuantidadeItensSelecionados() {
    int n = 0;
    const int atual = Q_Item_Entrada->RecNo();
    Q_Item_Entrada->DisableControls();
    vSelecao = true;
    for (Q_Item_Entrada->First(); !Q_Item_Entrada->Eof(); Q_Item_Entrada->Next())
        if (Q_Item_Entrada->FieldByName(QStringLiteral("SELECIONADO")).AsInteger() == 1) ++n;
    // RecNo is not positive when there is no current row, so there is no position to restore.
    if (atual > 0) Q_Item_Entrada->setRecNo(atual);
    vSelecao = false;
    Q_Item_Entrada->EnableControls();
    return n;
}

void TF_Nota_Entrada_Detalhe_Novo::b_exclui_itemClick(QObject*) {
    if (!b_exclui_item->isEnabled() || Q_Item_Entrada->IsEmpty()) return;
    const int selecionados = QuantidadeItensSelecionados();
    // An invoice imported from XML is deleted whole or not at all: with 5 items, 3 ticked are
    // refused and 5 go on. This comes before the test for no selection, so an imported invoice
    // with no ticks gets this message.
    if (Numero(campo(QStringLiteral("IMPORTADA"))) == 1 && selecionados != Q_Item_Entrada->RecordCount()) {
        ui::MessageDlg(QStringLiteral("Atenção! \r\nSelecione Todos os itens para realizar a exclusão.\r\nNão é permitido excluir itens "
                                      "individuais quando a Nota Fiscal for importada por XML"),
                       ui::mtWarning, ui::mbOK);
        return;
    }
    if (selecionados == 0) {
        ui::MessageDlg(QStringLiteral("Não há ítens selecionados!"), ui::mtInformation, ui::mbOK);
        return;
    }
    if (ui::MessageDlg(QStringLiteral("Deseja excluir todos os registros selecionados?"), ui::mtConfirmation,
                       ui::mbYes | ui::mbNo) != ui::mrYes)
        return;
    db::Database& base = Q_Item_Entrada->database();
    // The handler below turns the controls back on for any failure, including the abort raised
    // when the user answers No to a question in BeforeDelete.
    Q_Item_Entrada->DisableControls();
    try {
        Q_Item_Entrada->First();
        while (!Q_Item_Entrada->Eof()) {
            if (Q_Item_Entrada->FieldByName(QStringLiteral("SELECIONADO")).AsInteger() != 1) {
                Q_Item_Entrada->Next();
                continue;
            }
            // No Next follows, because after a delete the cursor already stands on the row that
            // took its place. With rows 1 and 2 ticked, deleting 1 leaves the cursor on 2; a Next
            // would jump over it.
            Q_Item_Entrada->Delete();
            // Each item is applied, committed and dropped from the cache before the next one. If
            // the user refuses at the third item, the first two remain deleted.
            Q_Item_Entrada->ApplyUpdates();
            if (base.InTransaction()) base.Commit();
            Q_Item_Entrada->CommitUpdates();
        }
    } catch (...) {
        Q_Item_Entrada->EnableControls();
        throw;
    }
    Q_Item_Entrada->EnableControls();
}

// Writes 1 or 0 into each row's tick. The ticks are posted to the cache and not applied to the
// database.
void TF_Nota_Entrada_Detalhe_Novo::MarcaItens(int Valor) {
    const int atual = Q_Item_Entrada->RecNo();
    Q_Item_Entrada->DisableControls();
    try {
        for (Q_Item_Entrada->First(); !Q_Item_Entrada->Eof(); Q_Item_Entrada->Next()) {
            Q_Item_Entrada->Edit();
            // Must follow Edit, whose BeforeEdit handler lowers the flag. A row that already holds
            // the value posts with no difference in SELECIONADO, so AfterPost then depends on
            // vSelecao to leave the item alone.
            vSelecao = true;
            Q_Item_Entrada->FieldByName(QStringLiteral("SELECIONADO")).setValue(Valor);
            Q_Item_Entrada->Post();
        }
    } catch (...) {
        if (atual > 0) Q_Item_Entrada->setRecNo(atual);
        Q_Item_Entrada->EnableControls();
        vSelecao = false;
        throw;
    }
    // The return to the starting row happens while vSelecao is still raised, so it does not reload
    // the order items; the flag is lowered last.
    if (atual > 0) Q_Item_Entrada->setRecNo(atual);
    Q_Item_Entrada->EnableControls();
    vSelecao = false;
}

void TF_Nota_Entrada_Detalhe_Novo::cbCampoPesqClick(QObject*) {
    // A search text typed for one field means nothing for the other. Clearing may fire the change
    // handler, which returns at once on an empty text.
    edtPesq->Clear();
    FocaSePuder(edtPesq);
}

void TF_Nota_Entrada_Detalhe_Novo::edtPesqChange(QObject*) {
    const QString texto = edtPesq->Text();
    if (texto.isEmpty() || !Q_Item_Entrada->Active()) return;
    const core::Variant nota = campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value();
    // Names are found by their beginning in any letter case, so "par" reaches "PARAFUSO".
    const int opcoes = db::loCaseInsensitive | db::loPartialKey;
    // Entry 0 of the list searches by material code and the others by name.
    if (cbCampoPesq->ItemIndex() == 0) {
        bool ok = false;
        const double codigo = texto.trimmed().toDouble(&ok);
        // A text that is not a number, such as "12a", is wiped, since the code column cannot match
        // it.
        if (!ok) {
            edtPesq->Clear();
            return;
        }
        // The values follow the order of the field names in the key: first the invoice, then the
        // code.
        Q_Item_Entrada->Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA;CODIGO_MATERIAL"), QVariantList{nota, codigo}, opcoes);
    } else {
        Q_Item_Entrada->Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA;NOME_MATERIAL"), QVariantList{nota, texto}, opcoes);
    }
}

// ---- dataset events ----

void TF_Nota_Entrada_Detalhe_Novo::Q_Item_EntradaAfterInsert(db::DataSet& d) {
    // Fills a new item with its starting values and sets the item screen for typing. It undoes the
    // locks left by a modification or by an earlier post, since screen and query are shared.
    TF_Nota_Entrada_Detalhe_Item_Novo& tela = *F_Nota_Entrada_Detalhe_Item_Novo;
    auto f = [&](const char* c) -> db::Field& { return d.FieldByName(QLatin1String(c)); };
    const core::Variant nota = campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value();
    const core::Variant categoria = campo(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).Value();
    Q_Item_Entrada->ParamByName(QStringLiteral("sequencial_nota_entrada")).setValue(nota);
    f("CODIGO_MATERIAL").setReadOnly(false);
    tela.b_fornecedor->setEnabled(true);
    tela.DBEdit11->setEnabled(true);
    tela.b_almoxarifado->setEnabled(true);
    auto cat = consultas::Abre(QStringLiteral("SELECT /*PRG #1754*/ credita_ipi, credita_icms FROM palun_mat.categoria_nota_entrada "
                                 "WHERE sequencial_categoria_entrada = :categoria"),
                  {{QStringLiteral("categoria"), categoria}});
    // Whether the item credits ICMS and IPI comes from the invoice's category. If the category is
    // not found, ICMS starts credited and IPI does not.
    f("CREDITA_ICMS").setValue(cat->IsEmpty() ? 1.0 : Numero(cat->FieldByName(QStringLiteral("credita_icms"))));
    f("CREDITA_IPI").setValue(cat->IsEmpty() ? 0.0 : Numero(cat->FieldByName(QStringLiteral("credita_ipi"))));
    f("credita_pis").setValue(0);
    f("credita_cofins").setValue(0);
    f("sequencial_nota_entrada").setValue(nota);
    // The key is taken from the sequence now, before the item is saved, so the rest of the screen
    // can already refer to it.
    f("sequencial_item_entrada").setValue(ProximaSequencia(QStringLiteral("palun_mat.sq_item_entrada")));
    // FieldByName is used without a test, so names added to kZeroNovoItem must exist in the item
    // query. The next loop tests with FindField first, because its fields may be absent.
    for (const char* c : kZeroNovoItem) f(c).setValue(0);
    for (const char* c : {"calcular_depreciacao", "TPVIA_TRANSPORTE_INTERMEDIARIO", "IMPORT_TIPO_INTERMEDIADOR"})
        if (d.FindField(QLatin1String(c))) f(c).setValue(1);
    f("CREDITA_DIFERENCIAL_ALIQUOTA")
        .setValue(BuscaCampo(QStringLiteral("PALUN_MAT.CATEGORIA_NOTA_ENTRADA"), QStringLiteral("CREDITA_DIFERENCIAL_ALIQUOTA"),
                             QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), {}, categoria));
    // An inactive configuration query counts as country 0, which satisfies no comparison with
    // 5860.
    const double paisEmpresa =
        F_Nota_Entrada_Novo->Q_ConfigPalun->Active() ? Numero(F_Nota_Entrada_Novo->Q_ConfigPalun->FieldByName(QStringLiteral("CODIGO_PAIS_EMPRESA"))) : 0;
    // Code 003 is set when the party's country is not 55, or when the company's country is 5860
    // whatever the party's. Country 55 with another company country leaves the IPI situation
    // blank.
    if (Numero(campo(QStringLiteral("codigo_pais"))) != 55 || paisEmpresa == 5860) f("SITUACAO_TRIBUTARIA_IPI").setValue(QStringLiteral("003"));
    if (Numero(campo(QStringLiteral("importacao"))) == 1) {
        f("TIPO_DI").setValue(0);
        tela.cxDBRadioGroup2->setItemIndex(0);
    }
    // The newest item of this invoice, by highest sequence, lends its CFOP and CST to the next
    // one, which saves retyping. The first item of an invoice finds no row and gets neither.
    auto ultimo = consultas::Abre(QStringLiteral("SELECT /*PRG #1754*/ CODIGO_NATUREZA_OPERACAO, CODIGO_SITUACAO_TRIBUTARIA FROM PALUN_MAT.ITEM_ENTRADA "
                                    "WHERE SEQUENCIAL_NOTA_ENTRADA = :nota ORDER BY SEQUENCIAL_ITEM_ENTRADA DESC FETCH FIRST 1 ROWS ONLY"),
                     {{QStringLiteral("nota"), nota}});
    if (!ultimo->IsEmpty()) {
        if (!ultimo->Fields(0).IsNull()) {
            f("codigo_natureza_operacao").setValue(ultimo->Fields(0).Value());
            // Writing the field does not leave the edit, so the CFOP's exit handler is called by
            // hand, after the value is in place. The CST is written later and so is not
            // overwritten by that call.
            tela.DBEdit18Exit(tela.DBEdit18);
        }
        if (!ultimo->Fields(1).IsNull()) f("codigo_situacao_tributaria").setValue(ultimo->Fields(1).Value());
    }
    f("SITUACAO_TRIBUTARIA_PIS").setValue(QStringLiteral("70"));
    f("SITUACAO_TRIBUTARIA_COFINS").setValue(QStringLiteral("70"));
    // AfterPost may have made the material read-only after the item before, so it is opened again,
    // with its normal colour, for the new one.
    tela.DBEdit1->setReadOnly(false);
    tela.DBEdit1->setEnabled(true);
    tela.DBEdit1->setColor(ui::clWindow);
    tela.b_fornecedor->setEnabled(true);
    // Options 1 and 2 of the group show the intermediary's field; any other choice hides it.
    const bool intermediador = tela.rgTipoIntermediador->ItemIndex() == 1 || tela.rgTipoIntermediador->ItemIndex() == 2;
    tela.DBIntermediador->setVisible(intermediador);
}

void TF_Nota_Entrada_Detalhe_Novo::Q_Item_EntradaAfterEdit(db::DataSet& d) {
    const double paisEmpresa =
        F_Nota_Entrada_Novo->Q_ConfigPalun->Active() ? Numero(F_Nota_Entrada_Novo->Q_ConfigPalun->FieldByName(QStringLiteral("CODIGO_PAIS_EMPRESA"))) : 0;
    // Fills the IPI situation only where it is still blank, so a code chosen earlier survives the
    // edit. Here both countries must differ from the tested codes: a company with 5860 gets no
    // default, unlike on insertion.
    if (Numero(campo(QStringLiteral("codigo_pais"))) != 55 && paisEmpresa != 5860 &&
        d.FieldByName(QStringLiteral("SITUACAO_TRIBUTARIA_IPI")).AsString().isEmpty())
        d.FieldByName(QStringLiteral("SITUACAO_TRIBUTARIA_IPI")).setValue(QStringLiteral("003"));
}

// Lines whose origin is 'A' or null count as automatic and are rebuilt; lines with any other
// origin stay. Call it after the item rows are applied.
void TF_Nota_Entrada_Detalhe_Novo::RegeneraTributacao(const core::Variant& SequencialNota) {
    // One block: the delete of the automatic lines and their regeneration commit together, and a
    // failure of either leaves the invoice's lines as they were.
    consultas::Executa(QStringLiteral("BEGIN\n delete /*PRG# 4488*/ palun_mat.tributacao_entrada where SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota\n"
                           "  and nvl(origem,'A') = 'A' ;\n palun_mat.pkg_tributacao_entrada.gera_tributacao_item(:sequencial_nota);\n"
                           "  COMMIT; \nEND;"),
            {{QStringLiteral("sequencial_nota"), SequencialNota}});
}

void TF_Nota_Entrada_Detalhe_Novo::Q_Item_EntradaAfterPost(db::DataSet& d) {
    const db::Field& selecionado = d.FieldByName(QStringLiteral("SELECIONADO"));
    // A changed tick shows as a difference between the old and new SELECIONADO, and such a post
    // ends here without touching the item or the invoice.
    if (core::VarToStr(selecionado.OldValue()) != core::VarToStr(selecionado.Value())) return;
    // An incomplete item stays in the cache: it needs a material, a unit price above zero and a
    // merchandise value above zero before it is applied and the invoice recalculated.
    if (vSelecao || d.FieldByName(QStringLiteral("CODIGO_MATERIAL")).IsNull() ||
        Numero(d.FieldByName(QStringLiteral("VALOR_UNITARIO_ITEM"))) <= 0 || Numero(d.FieldByName(QStringLiteral("VALOR_MERCADORIA"))) <= 0)
        return;
    TF_Nota_Entrada_Detalhe_Item_Novo& tela = *F_Nota_Entrada_Detalhe_Item_Novo;
    // Applied first, so that the totals, the rounding and the tax block below work with the item
    // in the database; CommitUpdates then clears the cache so the row is not sent twice.
    Q_Item_Entrada->ApplyUpdates();
    Q_Item_Entrada->CommitUpdates();
    if (!DBEdit8->isEnabled()) tela.configurarCampoDesconto(0, 0, QStringLiteral("S"));
    AtualizaValorNota();
    Valor_Total(this);
    const bool grade = core::VarToStr(BuscaConfiguracao(QStringLiteral("compra_grade"))) == QLatin1String("1");
    // Once the item is saved its material is fixed, unless the compra_grade setting is 1, which
    // leaves the material and its search open.
    tela.DBEdit1->setReadOnly(!grade);
    tela.b_fornecedor->setEnabled(grade);
    const core::Variant dataCusto = BuscaConfiguracao(QStringLiteral("Data_Sistema_Custo_NE"));
    const db::Field& entrada = campo(QStringLiteral("Data_Entrada"));
    // The entry date is closed when the cost date is later than it: a cost date one day after the
    // entry date disables the edit, and equal dates leave it enabled. If either is null the edit
    // stays enabled.
    DBDateEdit1->setEnabled(!(!core::VarIsNull(dataCusto) && !entrada.IsNull() &&
                              core::VarToDateTime(dataCusto).value > entrada.AsDateTime().value));
    // With this item the invoice may be complete: the rest of the shares that the item could not
    // take goes to the other items.
    const double despesas = Numero(campo(QStringLiteral("DESPESAS_ACESSORIAS"))), desconto = descontoARatear();
    // Skipped when there is neither expense nor discount to spread. When it runs it comes before
    // the tax lines are generated, so they are built after the shares have settled.
    if (despesas > 0 || desconto > 0)
        AjustaArredondamentoRateio(Numero(campo(QStringLiteral("sequencial_nota_entrada"))), despesas, desconto);
    // The tax lines are rebuilt for the whole invoice and not just this item, since the adjustment
    // above may have changed other items.
    RegeneraTributacao(campo(QStringLiteral("sequencial_nota_entrada")).Value());
    // Reopened with this item's key, so the item screen lists the series of the item just saved.
    tela.Q_SeriePlaca->Close();
    tela.Q_SeriePlaca->ParamByName(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).setValue(d.FieldByName(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).Value());
    tela.Q_SeriePlaca->Open();
    // Repeated because the rounding and the regenerated taxes came after the first update of the
    // invoice's value.
    AtualizaValorNota();
}

void TF_Nota_Entrada_Detalhe_Novo::Q_Item_EntradaBeforeDelete(db::DataSet& d) {
    // The row was ticked to be deleted, which may have left the flag raised; a deletion is a real
    // item change and must not be taken for a tick.
    vSelecao = false;
    // The key is read while the row still exists; the questions and the deletions below use it.
    const core::Variant item = d.FieldByName(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).Value();
    TF_Nota_Entrada_Detalhe_Item_Novo& tela = *F_Nota_Entrada_Detalhe_Item_Novo;
    // The questions come first: an item kept by a "No" keeps its additions, series, split and
    // instalments too.
    if (!consultas::Abre(QStringLiteral("SELECT /*PRG #1754*/ 1 FROM PALUN_MAT.LOTE_VALIDADE WHERE SEQUENCIAL_ITEM_ENTRADA = :item "
                           "AND ETIQUETA_IMPRESSA = 1"),
            {{QStringLiteral("item"), item}})
             ->IsEmpty() &&
        ui::MessageDlg(QStringLiteral("Atenção!Existem etiquetas impressas para o lote de validade!Se confirmar a exclusão as etiquetas "
                                      "deverão ser substituídas!Deseja continuar?"),
                       ui::mtConfirmation, ui::mbYes | ui::mbNo) != ui::mrYes)
        core::Abort();
    // The adjustment is looked up by material and invoice, not by item, so two items with the same
    // material both raise this question.
    if (!consultas::Abre(QStringLiteral("SELECT /*PRG #1754*/ 1 FROM palun_mat.conta_corrente_estoque_ajuste WHERE codigo_material = :material "
                           "AND sequencial_nota_entrada = :nota"),
            {{QStringLiteral("material"), d.FieldByName(QStringLiteral("codigo_material")).Value()},
             {QStringLiteral("nota"), campo(QStringLiteral("sequencial_nota_entrada")).Value()}})
             ->IsEmpty() &&
        ui::MessageDlg(QStringLiteral("Atenção! Este item possui ajuste de recepção física, e caso seja excluído o ajuste será excluído "
                                      "também. Deseja Continuar?"),
                       ui::mtConfirmation, ui::mbYes | ui::mbNo) != ui::mrYes)
        core::Abort();
    // The dependent rows go before the item, whose own delete is applied later by
    // b_exclui_itemClick. The table name is put into the text because SQL cannot bind a table name
    // as a parameter.
    for (const char* tabela : {"PALUN_MAT.ITEM_ENTRADA_ADICAO", "PALUN_MAT.ITEM_ENTRADA_BEM", "PALUN_FIS.LOCALIZACAO_BEM"})
        consultas::Executa(QStringLiteral("BEGIN\n  DELETE FROM %1 WHERE SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA;\n  COMMIT; \nEND;")
                    .arg(QLatin1String(tabela)),
                {{QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"), item}});
    tela.excluirCiapItem(core::VarToFloat(item));
    // With the discount edit disabled, the item's discount is passed as a negative amount: an item
    // with 15 sends -15, while a post sends 0. It must be read here, before the row goes.
    if (!DBEdit8->isEnabled())
        tela.configurarCampoDesconto(0, -Numero(d.FieldByName(QStringLiteral("valor_desconto_item"))), QStringLiteral("S"));
}

void TF_Nota_Entrada_Detalhe_Novo::Q_Item_EntradaAfterDelete(db::DataSet& d) {
    // The count no longer includes the deleted row, so 0 means the invoice has just lost its last
    // item, and the DIFAL titles go with it.
    if (d.RecordCount() == 0)
        ExcluiTitulosDifal(Numero(campo(QStringLiteral("Codigo_Empresa"))), Numero(campo(QStringLiteral("sequencial_nota_entrada"))));
}

void TF_Nota_Entrada_Detalhe_Novo::Q_Item_EntradaAfterScroll(db::DataSet& d) {
    // Counting, ticking and opening move through rows with the flag raised; returning here spares
    // them a reload for each row.
    if (vSelecao) return;
    // The query can scroll before the item screen has been created, hence the test.
    if (F_Nota_Entrada_Detalhe_Item_Novo)
        F_Nota_Entrada_Detalhe_Item_Novo->Edit1->setText(d.FieldByName(QStringLiteral("Codigo_Material_Fornecedor")).AsString());
    reabreItensOrdemCompra();  // its scroll shows or hides the history button
}

void TF_Nota_Entrada_Detalhe_Novo::Q_Item_EntradaAfterOpen(db::DataSet& d) {
    // A tick changes only the selection: the post that follows runs none of the item's rules.
    d.FieldByName(QStringLiteral("SELECIONADO")).OnChange = [this](db::Field&) { vSelecao = true; };
    for (const FormatoCampos& f : kFormatosItem)
        for (const char* c : f.campos)
            if (db::Field* campoItem = d.FindField(QLatin1String(c))) campoItem->setDisplayFormat(QLatin1String(f.formato));
    // The format belongs to the field and so to the whole column, but it is decided from the row
    // current at opening. With a composition, 2.5 boxes show as 2.50; without one the column has
    // no decimals.
    if (db::Field* caixa = d.FindField(QStringLiteral("QUANTIDADE_CAIXA")))
        caixa->setDisplayFormat(Numero(d.FieldByName(QStringLiteral("POSSUI_COMPOSICAO"))) != 0 ? QStringLiteral(",0.00")
                                                                                                 : QStringLiteral(",0"));
    // The item screen's controls showed the row before these formats: they show it again.
    d.DisableControls();
    d.EnableControls();
}
