/*
 * Lists payable titles by company, situation and one typed search field, and opens the detail form
 * that inserts, changes or deletes them. A search handler restores or keeps the query text, fills
 * the parameters and opens the query. Its BeforeOpen handler then switches the marked CRITERIO
 * blocks of the SQL on or off to match those parameters and the search box. The detail form works
 * on the same cached query through the shared data source, so the list and the detail share one
 * current row. The parameters must be set before the open, because the handler chooses the blocks
 * from their values.
 */
#include "payables/U_Titulo_Pagar.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/C_ToolBarFrame.h"
#include "payables/U_Titulo_Pagar_DataPagamento.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "payables/U_Titulo_Pagar_SQL.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/report/Report.h"
#include "platform/ui/Application.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdControls.h"

#include <QGridLayout>
#include <QHBoxLayout>

// Set by whoever creates the form; the destructor clears it.
TF_Titulo_Pagar* F_Titulo_Pagar = nullptr;

namespace {

const QString kSim = QStringLiteral("S");
const QString kNao = QStringLiteral("N");

// Search field list: item -> parameter, and how its value is taken.
enum class Tipo { Texto, Numero, Data };
// One searchable field. Its position in kCampos matters as much as its contents: the index is the
// combo box item, the number of the SQL block and the index tested in ComboBox1Change.
struct CampoPesquisa {
    const char* item;
    // Name of the query parameter that receives the typed value.
    const char* parametro;
    // Chooses the conversion of the typed text in aplicaPesquisa; only Texto values can get
    // wildcards.
    Tipo tipo;
};
// Keep the order in step with the CRITERIO-nn markers of the list's SQL and with the index test in
// ComboBox1Change. Inserting a row in the middle shifts the block of each later field: Valor, at
// index 9, uses CRITERIO-09 and would move to CRITERIO-10.
const CampoPesquisa kCampos[] = {
    {"Numero_Titulo", "NUMERO_TITULO", Tipo::Texto},
    {"Sequencial_Titulo_Pagar", "CHAVE", Tipo::Numero},
    {"Codigo_Especie", "CODIGO_ESPECIE", Tipo::Texto},
    {"Numero_Titulo_Banco", "NUMERO_TITULO_BANCO", Tipo::Texto},
    {"Favorecido", "FAVORECIDO", Tipo::Texto},
    {"Nome_Fantasia_Fornecedor", "NOME_FANTASIA", Tipo::Texto},
    {"Data_Emissao", "DATA_EMISSAO", Tipo::Data},
    {"Data_Vencimento", "DATA_VENCIMENTO", Tipo::Data},
    {"Data_Baixa", "DATA_BAIXA", Tipo::Data},
    {"Valor", "VALOR", Tipo::Numero},
    {"Código Fornecedor", "CODIGO_FORNECEDOR", Tipo::Texto},
    {"No. Ordem Venda", "NUMERO_ORDEM_VENDA", Tipo::Texto},
    {"No. Referência Frigorifico", "NUMERO_REFERENCIA_FRIGORIFICO", Tipo::Texto},
    {"No. Referência Cliente", "NUMERO_REFERENCIA_CLIENTE", Tipo::Texto},
};

// The first three become LIKE with wildcards added to the value; the other six are the comparison
// operators of kOperadoresValor.
const QStringList kOperadoresTexto = {QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                                      QStringLiteral("="),        QStringLiteral("<"),        QStringLiteral("<="),
                                      QStringLiteral(">"),        QStringLiteral(">="),       QStringLiteral("<>")};
// Offered for numbers and dates, and also the list that aplicaPesquisa checks before it writes a
// comparison operator into the SQL, for text fields too.
const QStringList kOperadoresValor = {QStringLiteral("="), QStringLiteral("<"),  QStringLiteral("<="),
                                      QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<>")};

// Builds the block marker from a field index, padded to two digits: 1 gives "CRITERIO-01" and 12
// gives "CRITERIO-12". The padding keeps the marker of field 1 from also matching those of fields
// 10 to 13.
QString bloco(int item) { return QStringLiteral("CRITERIO-%1").arg(item, 2, 10, QLatin1Char('0')); }

QString dataTexto(const db::Field& f) { return f.AsString(); }

}  // namespace

// The order matters. The queries and data sources come first because the controls bind to them,
// and the layout needs the controls. The events are wired last, so the initial setChecked calls on
// the boxes reach no handler.
TF_Titulo_Pagar::TF_Titulo_Pagar(QWidget* owner) : TF_EntryGrid2(owner, QStringLiteral("F_Titulo_Pagar")) {
    setCaption(QStringLiteral("Título a Pagar"));
    criaConsultas();
    criaComponentes();
    montaTela();
    ligaEventos();
    resize(1002, 632);
}

TF_Titulo_Pagar::~TF_Titulo_Pagar() {
    // Clears the global only if it still points at this instance, so destroying a second list does
    // not disconnect the one in use.
    if (F_Titulo_Pagar == this) F_Titulo_Pagar = nullptr;
}

// The unique_ptr members own the queries, while the public raw pointers are views of the same
// objects that the detail form and other callers use. Those pointers must not be deleted or kept
// longer than this form.
void TF_Titulo_Pagar::criaConsultas() {
    Q_TituloPagar = consultas::Cria(q_titulo_, QStringLiteral("Q_TituloPagar"), titulo_pagar_sql::Lista);
    Q_Empresa = consultas::Cria(q_empresa_, QStringLiteral("Q_Empresa"), titulo_pagar_sql::Empresa);
    Q_BloqueiaAlteracaoTitulo =
        consultas::Cria(q_bloqueia_, QStringLiteral("Q_BloqueiaAlteracaoTitulo"), titulo_pagar_sql::BloqueiaAlteracaoTitulo);
    Q_Ocorrencias = consultas::Cria(q_ocorrencias_, QStringLiteral("Q_Ocorrencias"), titulo_pagar_sql::Ocorrencias);
    Q_ValidaEmpresa = consultas::Cria(q_valida_, QStringLiteral("Q_ValidaEmpresa"), titulo_pagar_sql::ValidaEmpresa);
    update_ = std::make_unique<db::UpdateSql>(QStringLiteral("UpdateSQL1"));
    UpdateSQL1 = update_.get();
    UpdateSQL1->InsertSQL().setText(titulo_pagar_sql::Inclusao);
    UpdateSQL1->ModifySQL().setText(titulo_pagar_sql::Alteracao);
    UpdateSQL1->DeleteSQL().setText(titulo_pagar_sql::Exclusao);
    // With cached updates, a post stays in the client until the updates are applied; the three
    // statements of UpdateSQL1 then write the insert, change or deletion. B_NovoClick relies on
    // this when it checks UpdatesPending.
    Q_TituloPagar->setCachedUpdates(true);
    Q_TituloPagar->setUpdateObject(UpdateSQL1);
    ds_titulo_ = std::make_unique<db::DataSource>(QStringLiteral("DS_TituloPagar"), Q_TituloPagar);
    DS_TituloPagar = ds_titulo_.get();
    ds_empresa_ = std::make_unique<db::DataSource>(QStringLiteral("DS_Empresa"), Q_Empresa);
    DS_Empresa = ds_empresa_.get();
    MainTable = Q_TituloPagar;
    // This handler runs on each open, whoever asks for it, so callers that only set parameters and
    // call Open get the same block selection as the search button.
    Q_TituloPagar->BeforeOpen = [this](db::DataSet& d) { Q_TituloPagarBeforeOpen(d); };
    Q_TituloPagar->AfterOpen = [this](db::DataSet& d) { Q_TituloPagarAfterOpen(d); };
    registraRegras();
}

void TF_Titulo_Pagar::criaComponentes() {
    B_Recibo = CriaBotao(ToolBar1, QStringLiteral("B_Recibo"), QStringLiteral("&Recibo"),
                         QStringLiteral("Imprime o recibo de pagamento"));
    B_Recibo->setFontColor(ui::clNavy);
    B_Recibo->setFontStyle(ui::fsBold);
    B_SolicitacaoCheque = CriaBotao(ToolBar1, QStringLiteral("B_SolicitacaoCheque"), QStringLiteral("Solicitação de C&heque"),
                                    QStringLiteral("Solicitação de cheque"));
    // Starts hidden, although ligaEventos still wires its click.
    B_SolicitacaoCheque->hide();

    Panel1 = new ui::Panel(this, QStringLiteral("Panel1"));
    Label_Empresa = new ui::Label(Panel1, QStringLiteral("Label_Empresa"), QStringLiteral("E&mpresa"));
    Combo_Empresa = new ui::DBLookupComboBox(Panel1, QStringLiteral("Combo_Empresa"));
    Combo_Empresa->setListSource(DS_Empresa);
    Combo_Empresa->setKeyField(QStringLiteral("CODIGO_EMPRESA"));
    Combo_Empresa->setListField(QStringLiteral("RAZAO_SOCIAL"));
    GroupBox1 = new ui::GroupBox(Panel1, QStringLiteral("GroupBox1"));
    Label_Campo = new ui::Label(GroupBox1, QStringLiteral("Label_Campo"), QStringLiteral("&Campo"));
    ComboBox1 = new ui::ComboBox(GroupBox1, QStringLiteral("ComboBox1"));
    ComboBox1->setStyle(ui::csDropDownList);
    QStringList itens;
    // Filled in table order, so ItemIndex can be used directly as an index into kCampos. The
    // labels hold accented text, hence fromUtf8.
    for (const CampoPesquisa& c : kCampos) itens << QString::fromUtf8(c.item);
    ComboBox1->setItems(itens);
    ComboBox1->setItemIndex(0);
    Label_Operador = new ui::Label(GroupBox1, QStringLiteral("Label_Operador"), QStringLiteral("&Operador"));
    ComboBox2 = new ui::ComboBox(GroupBox1, QStringLiteral("ComboBox2"));
    ComboBox2->setStyle(ui::csDropDownList);
    ComboBox2->setItems(kOperadoresTexto);
    ComboBox2->setItemIndex(0);
    Label_Conteudo = new ui::Label(GroupBox1, QStringLiteral("Label_Conteudo"), QStringLiteral("Co&nteúdo"));
    Word_Search = new ui::Edit(GroupBox1, QStringLiteral("Word_Search"));
    B_Pesquisa = new ui::SpeedButton(GroupBox1, QStringLiteral("B_Pesquisa"), QStringLiteral("Pesquisar"));
    B_Pesquisa->setHint(QStringLiteral("Pesquisar (F9)"));
    RB_Maiusculas = new ui::RadioButton(GroupBox1, QStringLiteral("RB_Maiusculas"), QStringLiteral("&Maiúsculas"));
    RB_Minusculas = new ui::RadioButton(GroupBox1, QStringLiteral("RB_Minusculas"), QStringLiteral("Mi&núsculas"));
    RB_Identico = new ui::RadioButton(GroupBox1, QStringLiteral("RB_Identico"), QStringLiteral("&Idêntico"));
    RB_Maiusculas->setChecked(true);
    CB_Abertos = new ui::CheckBox(GroupBox1, QStringLiteral("CB_Abertos"), QStringLiteral("Abertos"));
    // With only this box ticked, the first search takes the "open, not settled, not overdue" case
    // of BeforeOpen, which turns on CRITERIO-A and CRITERIO-B.
    CB_Abertos->setChecked(true);
    CB_Abertos->setFontColor(ui::clNavy);
    CB_Liquidados = new ui::CheckBox(GroupBox1, QStringLiteral("CB_Liquidados"), QStringLiteral("Liquidados"));
    CB_Vencidos = new ui::CheckBox(GroupBox1, QStringLiteral("CB_Vencidos"), QStringLiteral("Vencidos"));
    CB_Vencidos->setFontColor(ui::clRed);
    CB_PagFor = new ui::CheckBox(GroupBox1, QStringLiteral("CB_PagFor"), QStringLiteral("PagFor"));

    DBGrid1 = new ui::DBGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DS_TituloPagar);
    DBGrid1->setReadOnly(true);
    DBGrid1->setMultiSelect(true);
    struct Coluna {
        const char* campo;
        const char* titulo;
        int largura;  // 0: the grid's default
    };
    // The field names must match columns returned by the list's query; the order here is the order
    // on screen.
    static const Coluna colunas[] = {
        {"CODIGO_EMPRESA", "Empresa", 46},
        {"SEQUENCIAL_TITULO_PAGAR", "Chave", 59},
        {"CODIGO_ESPECIE", "Espécie", 0},
        {"NUMERO_TITULO", "Número", 93},
        {"CODIGO_FORNECEDOR", "Fornecedor", 70},
        {"RAZAO_SOCIAL_FORNECEDOR", "Favorecido", 280},
        {"DATA_VENCIMENTO", "Vencimento", 63},
        {"CIFRA", "Moeda", 40},
        {"VALOR", "Valor", 68},
        {"SITUACAO", "Situação", 67},
        {"RETORNO", "PagFor", 40},
        {"VALOR_ATUALIZADO", "Valor Atualizado", 89},
        {"VALOR_PAGO", "Valor Pago", 81},
        {"NUMERO_TITULO_BANCO", "Nº Título Banco", 93},
        {"DATA_VENCIMENTO_ORIGINAL", "Vencto Original", 82},
        {"DATA_BAIXA", "Liquidação", 0},
        {"CODIGO_TIPO_BAIXA", "Tipo Baixa", 0},
        {"DESCRICAO_MODALIDADE_PAGAMENTO", "Modalidade Pagamento", 199},
        {"CODIGO_BANCO_PAGAMENTO", "Banco Pagamento", 98},
        {"CODIGO_AGENCIA_PAGAMENTO", "Agência Pagamento", 107},
        {"NUMERO_CONTA_PAGAMENTO", "Conta Corrente Pagamento", 140},
        {"DOCUMENTO_PAGAMENTO", "Documento Pagamento", 139},
        {"NUMERO_ORDEM_VENDA", "No. Ordem Venda", 109},
        {"NUMERO_REFERENCIA_FRIGORIFICO", "No. Referência Frigorífico", 144},
        {"NUMERO_REFERENCIA_CLIENTE", "No. Frigorífico Cliente", 155},
    };
    // A width of 0 is passed as 64. These are starting widths, since the search and the company
    // choice both fit the columns to their contents after opening.
    for (const Coluna& c : colunas) {
        ui::GridColumn& col = DBGrid1->addColumn(QLatin1String(c.campo), QString::fromUtf8(c.titulo), c.largura > 0 ? c.largura : 64);
        if (QLatin1String(c.campo) == QLatin1String("RETORNO")) col.setAlignment(Qt::AlignCenter);
    }
    // Gives the base entry form the grid it is to work with.
    Grid = DBGrid1;
}

// The company sits at the left of the top panel and the search group takes the remaining width;
// the grid gets the height left below. In the group, row 0 holds the labels, row 1 the inputs and
// row 2 the case and situation boxes across all four columns.
void TF_Titulo_Pagar::montaTela() {
    auto* topo = new QHBoxLayout(Panel1);
    topo->setContentsMargins(6, 4, 6, 4);
    auto* empresa = new QVBoxLayout;
    empresa->addWidget(Label_Empresa);
    empresa->addWidget(Combo_Empresa);
    empresa->addStretch(1);
    Combo_Empresa->setMinimumWidth(300);
    topo->addLayout(empresa);
    auto* busca = new QGridLayout(GroupBox1);
    busca->setContentsMargins(6, 4, 6, 4);
    busca->addWidget(Label_Campo, 0, 0);
    busca->addWidget(Label_Operador, 0, 1);
    busca->addWidget(Label_Conteudo, 0, 2);
    busca->addWidget(ComboBox1, 1, 0);
    busca->addWidget(ComboBox2, 1, 1);
    busca->addWidget(Word_Search, 1, 2);
    busca->addWidget(B_Pesquisa, 1, 3);
    auto* caixa = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{RB_Maiusculas, RB_Minusculas, RB_Identico}) caixa->addWidget(w);
    caixa->addSpacing(16);
    for (QWidget* w : std::initializer_list<QWidget*>{CB_Abertos, CB_Liquidados, CB_Vencidos, CB_PagFor}) caixa->addWidget(w);
    caixa->addStretch(1);
    busca->addLayout(caixa, 2, 0, 1, 4);
    // Column 2 holds the search text, so that box absorbs the spare width when the window grows.
    busca->setColumnStretch(2, 1);
    ComboBox1->setMinimumWidth(170);
    Word_Search->setMinimumWidth(200);
    topo->addWidget(GroupBox1, 1);
    Corpo->addWidget(Panel1);
    Corpo->addWidget(DBGrid1, 1);
}

void TF_Titulo_Pagar::ligaEventos() {
    B_Novo->OnClick = [this](QObject* s) { B_NovoClick(s); };
    B_Pesquisa->OnClick = [this](QObject* s) { B_PesquisaClick(s); };
    Combo_Empresa->OnSelect = [this](QObject* s) { Combo_EmpresaCloseUp(s); };
    ComboBox1->OnSelect = [this](QObject* s) { ComboBox1Change(s); };
    CB_PagFor->OnClick = [this](QObject* s) { CB_PagForClick(s); };
    CB_Liquidados->OnClick = [this](QObject* s) { CB_LiquidadosClick(s); };
    DBGrid1->OnDblClick = [this](QObject* s) { B_AlteraClick(s); };
    // The menu item gives the search its F9 shortcut, which the hint of B_Pesquisa announces; both
    // call the same handler.
    auto* pesquisa = new ui::MenuItem(PopupMenu1, QStringLiteral("Pesquisa1"), QStringLiteral("Pesquisa"));
    pesquisa->setShortCut(QKeySequence(Qt::Key_F9));
    pesquisa->OnClick = [this](QObject* s) { B_PesquisaClick(s); };
    B_Recibo->OnClick = [this](QObject* s) { B_ReciboClick(s); };
    B_SolicitacaoCheque->OnClick = [this](QObject* s) { B_SolicitacaoChequeClick(s); };
    // Colours the text of a row from the row's own values, not from the query's fields, because
    // the grid paints rows other than the current one.
    DBGrid1->OnGetCellStyle = [this](const ui::GridRow& row, ui::GridColumn*, ui::CellStyle& estilo) {
        if (row.isGroup()) return;
        // The Active test comes before GetBookmark, so no bookmark is asked of a closed query.
        // While the grid has focus, the current row is white and skips the due-date colours.
        if (DBGrid1->hasFocus() && Q_TituloPagar->Active() && row.bookmark() == Q_TituloPagar->GetBookmark()) {
            estilo.fontColor = ui::clWhite;
            return;
        }
        // A settled title has a DATA_BAIXA and keeps the default colour.
        if (!row.value(QStringLiteral("DATA_BAIXA")).isNull()) return;
        const db::Variant vencimento = row.value(QStringLiteral("DATA_VENCIMENTO"));
        // Only the date part counts, and the comparison is strict: a title due yesterday is red,
        // one due today is still blue, and one without a due date is blue.
        const bool vencido = !vencimento.isNull() && core::VarToDateTime(vencimento).datePart() < core::Date();
        estilo.fontColor = vencido ? ui::clRed : ui::clBlue;
    };
}

// Leaves the form usable without being shown: the detail exists, is bound to the query and has its
// MainTable, which is what a caller needs to insert or change a title.
void TF_Titulo_Pagar::FormCreate(QObject* Sender) {
    TF_EntryGrid2::FormCreate(Sender);
    F_Titulo_Pagar_Detalhe = ui::CreateForm<TF_Titulo_Pagar_Detalhe>(this);
    F_Titulo_Pagar_Detalhe->LigaDados(DS_TituloPagar);
    F_Titulo_Pagar_Detalhe->MainTable = Q_TituloPagar;
    // Created only if none exists yet, but FormDestroy frees whichever instance the global points
    // at.
    if (!F_Titulo_Pagar_DataPagamento) F_Titulo_Pagar_DataPagamento = ui::CreateForm<TF_Titulo_Pagar_DataPagamento>(this);
    MainTable = Q_TituloPagar;
    v_origem = QStringLiteral("O");
    // Keeps the text as it stands before a search changes it. BeforeOpen switches blocks and
    // aplicaPesquisa overwrites operators in the live text, so B_PesquisaClick needs this copy to
    // start again from.
    sql_titulo_pagar = Q_TituloPagar->SQL().Text();
    Q_BloqueiaAlteracaoTitulo->Close();
    Q_BloqueiaAlteracaoTitulo->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setValue(EmpresaAtual());
    Q_BloqueiaAlteracaoTitulo->Open();
}

void TF_Titulo_Pagar::FormDestroy(QObject* Sender) {
    TF_EntryGrid2::FormDestroy(Sender);
    TF_Titulo_Pagar_Detalhe* d = F_Titulo_Pagar_Detalhe;
    // The global is cleared before the form is freed, so code that runs during the release finds
    // null instead of a form being destroyed. The payment-date form below is treated the same way.
    F_Titulo_Pagar_Detalhe = nullptr;
    if (d) ui::Free(d);
    TF_Titulo_Pagar_DataPagamento* p = F_Titulo_Pagar_DataPagamento;
    F_Titulo_Pagar_DataPagamento = nullptr;
    if (p) ui::Free(p);
}

void TF_Titulo_Pagar::FormShow(QObject* Sender) {
    Q_Empresa->Close();
    Q_Empresa->Open();
    // Key 0 stands for no company filter: BeforeOpen turns on CRITERIO-E only when EMPRESA is not
    // 0.
    Combo_Empresa->setKeyValue(0);
    ComboBox1->setItemIndex(0);
    // Called directly so that the operator list matches field 0 before the first search, without
    // relying on setItemIndex to raise an event.
    ComboBox1Change(ComboBox1);
    B_PesquisaClick(B_Pesquisa);
    const db::Variant recibo = BuscaConfiguracao(QStringLiteral("Recibo_Titulo_Pagar"));
    // The receipt button appears only when the setting is exactly 1; a null setting hides it.
    B_Recibo->setVisible(!core::VarIsNull(recibo) && core::VarToFloat(recibo) == 1);
    titulo = false;
    // Replaces the "O" set in FormCreate, so a form that was created but not shown keeps "O".
    v_origem = QStringLiteral("T");
    TF_EntryGrid2::FormShow(Sender);
}

// Copies the screen's choices into the parameters that BeforeOpen reads. It does not set
// RETORNO_PAGFOR, which B_PesquisaClick adds itself.
void TF_Titulo_Pagar::parametrosSituacao() {
    db::Query& q = *Q_TituloPagar;
    const db::Variant empresa = Combo_Empresa->KeyValue();
    // No company chosen counts as 0, that is, no company filter.
    q.ParamByName(QStringLiteral("EMPRESA")).setAsFloat(core::VarIsNull(empresa) ? 0 : core::VarToFloat(empresa));
    q.ParamByName(QStringLiteral("USUARIO")).setAsString(UsuarioBanco());
    // Resets a key left by an earlier search or caller. Without this, BeforeOpen would go on
    // listing that single title and ignore the situation boxes.
    q.ParamByName(QStringLiteral("CHAVE")).setAsFloat(0);
    q.ParamByName(QStringLiteral("ABERTO")).setAsString(CB_Abertos->Checked() ? kSim : kNao);
    q.ParamByName(QStringLiteral("LIQUIDADO")).setAsString(CB_Liquidados->Checked() ? kSim : kNao);
    q.ParamByName(QStringLiteral("VENCIDO")).setAsString(CB_Vencidos->Checked() ? kSim : kNao);
}

void TF_Titulo_Pagar::B_PesquisaClick(QObject*) {
    ui::HourGlass espera;
    db::Query& q = *Q_TituloPagar;
    q.Close();
    // Going back to the stored text restores the "=" signs that aplicaPesquisa may have replaced.
    // Otherwise a line already turned into LIKE would have no "=" left for the next operator to
    // replace.
    q.SQL().setText(sql_titulo_pagar);
    parametrosSituacao();
    q.ParamByName(QStringLiteral("RETORNO_PAGFOR")).setAsFloat(CB_PagFor->Checked() ? 1 : 0);
    q.Open();
    DBGrid1->FitColumnsToContents();  // no title or value cut
}

void TF_Titulo_Pagar::Combo_EmpresaCloseUp(QObject*) {
    Q_TituloPagar->Close();
    parametrosSituacao();
    Q_TituloPagar->Open();
    DBGrid1->FitColumnsToContents();
}

void TF_Titulo_Pagar::ComboBox1Change(QObject*) {
    const int i = ComboBox1->ItemIndex();
    // These are the indexes of the number and date fields of kCampos: 1 is the key, 6 to 8 the
    // three dates and 9 the value. Keep the test in line with the table's tipo column, or a number
    // could be offered "Contendo".
    const bool valor = i == 1 || (i >= 6 && i <= 9);
    ComboBox2->setItems(valor ? kOperadoresValor : kOperadoresTexto);
    // Replacing the items calls for a new selection: "Contendo" for text, "=" for numbers and
    // dates.
    ComboBox2->setItemIndex(0);
}

// Ticking PagFor selects open plus overdue and drops settled, which BeforeOpen turns into
// CRITERIO-A, with CRITERIO-R from PagFor itself. Unticking it leaves the other boxes alone. The
// list changes only at the next search.
void TF_Titulo_Pagar::CB_PagForClick(QObject*) {
    if (marcandoSituacao_ || !CB_PagFor->Checked()) return;
    // Changing a box from code can raise its click handler; the flag makes both handlers return at
    // once while one of them is setting boxes.
    marcandoSituacao_ = true;
    CB_Abertos->setChecked(true);
    CB_Vencidos->setChecked(true);
    CB_Liquidados->setChecked(false);
    marcandoSituacao_ = false;
}

// The other half of the exclusion: ticking settled clears PagFor, but open and overdue stay as the
// user left them.
void TF_Titulo_Pagar::CB_LiquidadosClick(QObject*) {
    if (marcandoSituacao_ || !CB_Liquidados->Checked()) return;
    marcandoSituacao_ = true;
    CB_PagFor->setChecked(false);
    marcandoSituacao_ = false;
}

// Applies the one typed criterion. For field 9 with ">=" and "100", VALOR is bound to 100,
// CRITERIO-09 is turned on and the "=" on its lines becomes ">=". Runs only from BeforeOpen, after
// the blocks have been turned off, so its block is not switched off again.
void TF_Titulo_Pagar::aplicaPesquisa(db::Query& q) {
    const int item = ComboBox1->ItemIndex();
    // ItemIndex is -1 when nothing is selected; the open then goes on without a typed criterion.
    if (item < 0 || item >= int(std::size(kCampos))) return;
    const CampoPesquisa& campo = kCampos[item];
    QString valor = Word_Search->Text().trimmed();
    // Only the typed value changes case; the column side of the comparison is left as the SQL has
    // it. With RB_Identico the text goes as typed.
    if (RB_Maiusculas->isChecked()) valor = valor.toUpper();
    else if (RB_Minusculas->isChecked()) valor = valor.toLower();
    const QString operador = ComboBox2->Text();
    db::Param& p = q.ParamByName(QLatin1String(campo.parametro));
    switch (campo.tipo) {
    case Tipo::Numero: p.setAsFloat(core::StrToFloat(valor)); break;
    case Tipo::Data: p.setAsDateTime(core::StrToDate(valor)); break;
    default:
        // The wildcards go into the bound value, not the SQL: "abc" becomes "%abc%" for Contendo,
        // "abc%" for Iniciado and "%abc" for Finalizado.
        if (operador == QLatin1String("Contendo")) valor = QLatin1Char('%') + valor + QLatin1Char('%');
        else if (operador == QLatin1String("Iniciado")) valor += QLatin1Char('%');
        else if (operador == QLatin1String("Finalizado")) valor = QLatin1Char('%') + valor;
        p.setAsString(valor);
    }
    const QString nome = bloco(item);
    AtivaBlocoSQL(q, {nome}, true);
    // The operator comes from the fixed list only; the value is always a parameter.
    const bool like = operador == QLatin1String("Contendo") || operador == QLatin1String("Iniciado")
                      || operador == QLatin1String("Finalizado");
    // An operator outside the lists is not written into the text, so the block keeps its "=".
    if (!like && !kOperadoresValor.contains(operador)) return;
    QStringList linhas = q.SQL().lines();
    // Only lines carrying this field's marker are rewritten, so each of them must write its
    // comparison with "=", and any other "=" placed on such a line is at risk of being replaced
    // too.
    for (QString& l : linhas)
        if (l.contains(nome)) l = SubstituiTexto(l, QStringLiteral("="), like ? QStringLiteral("LIKE") : operador);
    q.SQL().setLines(linhas);
}

// Chooses the WHERE blocks for this open. The rights, company and PagFor blocks come first, then
// the typed search, then either the key or the situation.
void TF_Titulo_Pagar::Q_TituloPagarBeforeOpen(db::DataSet&) {
    db::Query& q = *Q_TituloPagar;
    // The text still holds the blocks of the previous open when the caller did not restore it, as
    // in Combo_EmpresaCloseUp, so the selection starts with all of them off.
    AtivaBlocoSQL(q, titulo_pagar_sql::Blocos, false);
    // The day comes from the server, so a wrong clock on the workstation does not change which
    // titles the query treats as overdue.
    q.ParamByName(QStringLiteral("HOJE")).setAsDateTime(DataHoraServidor().datePart());
    const QString usuario = UsuarioBanco().trimmed();
    q.ParamByName(QStringLiteral("USUARIO")).setAsString(usuario);

    std::unique_ptr<db::Query> func = std::make_unique<consultas::Consulta>(titulo_pagar_sql::VisualizaTitulos);
    func->ParamByName(QStringLiteral("USUARIO")).setAsString(usuario);
    func->Open();
    // No row, or a 0 in the first column, turns on the restrictive block CRITERIO-U: a user
    // without a setting gets the narrower list.
    const bool soOsSeus = func->IsEmpty() || func->Fields(0).AsFloat() == 0;
    func->Close();
    QStringList ligados;
    if (soOsSeus) ligados << QStringLiteral("CRITERIO-U");
    // Added for each user, whatever the permission query returned.
    ligados << QStringLiteral("CRITERIO-U2");
    if (q.ParamByName(QStringLiteral("EMPRESA")).AsFloat() != 0) ligados << QStringLiteral("CRITERIO-E");
    if (q.ParamByName(QStringLiteral("RETORNO_PAGFOR")).AsFloat() == 1) ligados << QStringLiteral("CRITERIO-R");
    AtivaBlocoSQL(q, ligados, true);

    // The typed search first: a key typed there lists that title whatever the boxes say.
    if (!Word_Search->Text().trimmed().isEmpty()) aplicaPesquisa(q);
    // Tested after aplicaPesquisa because a typed key is bound to CHAVE there; a caller may also
    // have set it beforehand. The return skips the situation blocks, but the rights and company
    // blocks above stay on.
    if (q.ParamByName(QStringLiteral("CHAVE")).AsFloat() != 0) {
        AtivaBlocoSQL(q, {QStringLiteral("CRITERIO-01")}, true);
        return;
    }
    const bool a = q.ParamByName(QStringLiteral("ABERTO")).AsString() == kSim;
    const bool l = q.ParamByName(QStringLiteral("LIQUIDADO")).AsString() == kSim;
    const bool v = q.ParamByName(QStringLiteral("VENCIDO")).AsString() == kSim;
    QStringList situacao;
    // Each handled combination of open (a), settled (l) and overdue (v) has its own blocks; for
    // example, open plus settled gives CRITERIO-F and overdue alone gives A with C. All three
    // ticked, or none, match no branch and add no situation filter.
    if (a && !l && !v) situacao = {QStringLiteral("CRITERIO-A"), QStringLiteral("CRITERIO-B")};
    else if (a && l && !v) situacao = {QStringLiteral("CRITERIO-F")};
    else if (a && !l && v) situacao = {QStringLiteral("CRITERIO-A")};
    else if (!a && l && !v) situacao = {QStringLiteral("CRITERIO-D")};
    else if (!a && l && v) situacao = {QStringLiteral("CRITERIO-C")};
    else if (!a && !l && v) situacao = {QStringLiteral("CRITERIO-A"), QStringLiteral("CRITERIO-C")};
    AtivaBlocoSQL(q, situacao, true);
}

// The formats are set after each open. FindField allows a listed column to be absent from the
// result, in which case it is skipped. Amounts show two decimals and exchange rates four.
void TF_Titulo_Pagar::Q_TituloPagarAfterOpen(db::DataSet& d) {
    for (const char* c : {"VALOR", "VALOR_TITULO", "Valor_Pago", "VALOR_LIQUIDO", "DESPESAS", "ABATIMENTO", "DESCONTO", "MULTA",
                          "MORA_DIARIA", "JUROS_MULTA", "JUROS_MORA", "DESCONTO_DIARIO", "VALOR_JUROS", "VALOR_CARTEIRA",
                          "TAXA_BOLETO", "VALOR_ATUALIZADO", "VALOR_TOTAL", "VALOR_ATUALIZADO_DOLAR", "VALOR_LIQUIDO_DOLAR"})
        if (db::Field* f = d.FindField(QLatin1String(c))) f->setDisplayFormat(QStringLiteral(",0.00"));
    for (const char* c : {"VALOR_FECHAMENTO_CAMBIO", "VALOR_CAMBIO", "COTACAO_HOJE"})
        if (db::Field* f = d.FindField(QLatin1String(c))) f->setDisplayFormat(QStringLiteral(",0.0000"));
    // The controls already bound (the invoice's title detail) showed the row before these formats.
    d.DisableControls();
    // Ending the disabled state makes the bound controls read the row again, now with the formats
    // in place.
    d.EnableControls();
}

void TF_Titulo_Pagar::B_NovoClick(QObject*) {
    F_Titulo_Pagar_Detalhe->AtivaOuDesativa = true;
    // Enabled for a new title only; B_AlteraClick disables it before a change.
    F_Titulo_Pagar_Detalhe->b_parcela->setEnabled(true);
    F_Titulo_Pagar_Detalhe->NovoRegistro(*MainTable);
    // A saved title is shown as the server lists it: its currency, situation and other read
    // columns come only from the list's query.
    db::Query& q = *Q_TituloPagar;
    // True only when the detail left a stored row: not still inserting or editing, and with
    // nothing waiting in the update cache. A cancelled insert on an empty list stops at IsEmpty.
    // After a cancel with rows present, the current title is simply read again.
    if (q.Active() && q.State() == db::DataSetState::Browse && !q.IsEmpty() && !q.UpdatesPending()) {
        const double chave = q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsFloat();
        if (chave > 0) mostraTitulo(chave);
    }
}

// The search runs with the filters on screen, so a title that falls outside them is not found and
// the list keeps the row it opened on.
void TF_Titulo_Pagar::mostraTitulo(double chave) {
    B_PesquisaClick(B_Pesquisa);
    Q_TituloPagar->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), chave);
}

void TF_Titulo_Pagar::B_AlteraClick(QObject*) {
    db::Query& q = *Q_TituloPagar;
    if (!q.Active() || q.IsEmpty()) return;
    auto campo = [&q](const char* nome) -> db::Field& { return q.FieldByName(QLatin1String(nome)); };
    // Read again for the company of the current title, since the list can mix companies and
    // FormCreate loaded the setting of the session's company.
    Q_BloqueiaAlteracaoTitulo->Close();
    Q_BloqueiaAlteracaoTitulo->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setValue(campo("CODIGO_EMPRESA").Value());
    Q_BloqueiaAlteracaoTitulo->Open();
    const bool permite = !Q_BloqueiaAlteracaoTitulo->IsEmpty()
                         && Q_BloqueiaAlteracaoTitulo->FieldByName(QStringLiteral("ALTERA_TITULO_PAGAR")).AsFloat() != 0;
    // Taken before the detail opens, as the current row may be another one, or changed, once it
    // closes.
    const double chave = campo("SEQUENCIAL_TITULO_PAGAR").AsFloat();
    // A title with neither an approval nor a visto can be edited by anyone who reaches it;
    // otherwise the company must have ALTERA_TITULO_PAGAR other than 0. When refused, the detail
    // still opens, with AtivaOuDesativa false and without starting an edit.
    if ((campo("EXISTE_APROVACAO").AsFloat() <= 0 && campo("EXISTE_VISTO").AsFloat() <= 0) || permite) {
        F_Titulo_Pagar_Detalhe->AtivaOuDesativa = true;
        // Built before the edit starts, so the log text holds the old values.
        Log_Palun = QStringLiteral("Chave: ") + campo("SEQUENCIAL_TITULO_PAGAR").AsString() + QStringLiteral("; Emissao: ")
                    + dataTexto(campo("DATA_EMISSAO")) + QStringLiteral("; Vencimento: ") + dataTexto(campo("DATA_VENCIMENTO"))
                    + QStringLiteral("; Valor: ") + core::FormatFloat(QStringLiteral("###,###,##0.00"), campo("VALOR").AsFloat())
                    + QStringLiteral("; Baixa: ") + dataTexto(campo("DATA_BAIXA")) + QStringLiteral("; Valor Pago: ")
                    + core::FormatFloat(QStringLiteral("###,###,##0.00"), campo("VALOR_PAGO").AsFloat())
                    + QStringLiteral("; Local de cobrança: ") + campo("CODIGO_EMPRESA_LOCAL").AsString();
        F_Titulo_Pagar_Detalhe->b_parcela->setEnabled(false);
        F_Titulo_Pagar_Detalhe->AlteraRegistro(*MainTable);
    } else {
        F_Titulo_Pagar_Detalhe->AtivaOuDesativa = false;
        F_Titulo_Pagar_Detalhe->ShowModal();
    }
    db::Query& total = *F_Titulo_Pagar_Detalhe->Q_Total;
    // The totals are read again for the same key after the detail closes, whichever branch ran.
    total.Close();
    total.ParamByName(QStringLiteral("Chave")).setAsFloat(chave);
    total.Open();
}

void TF_Titulo_Pagar::B_ExcluiClick(QObject*) {
    db::Query& q = *Q_TituloPagar;
    if (!q.Active() || q.IsEmpty()) return;
    auto campo = [&q](const char* nome) -> db::Field& { return q.FieldByName(QLatin1String(nome)); };
    F_Titulo_Pagar_Detalhe->AtivaOuDesativa = true;
    // The text is gathered before the deletion, while the row's fields can still be read.
    Log_Palun = QStringLiteral("Número: ") + campo("NUMERO_TITULO").AsString() + QStringLiteral("; Emissao: ")
                + dataTexto(campo("DATA_EMISSAO")) + QStringLiteral("; Vencimento: ") + dataTexto(campo("DATA_VENCIMENTO"))
                + QStringLiteral("; Valor: ") + core::FormatFloat(QStringLiteral("###,###,##0.00"), campo("VALOR").AsFloat())
                + QStringLiteral("; Baixa: ") + dataTexto(campo("DATA_BAIXA")) + QStringLiteral("; Valor Pago: ")
                + core::FormatFloat(QStringLiteral("###,###,##0.00"), campo("VALOR_PAGO").AsFloat());
    F_Titulo_Pagar_Detalhe->ExcluiRegistro(*MainTable);
}
