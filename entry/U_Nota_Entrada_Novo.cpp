/*
 * Drives the main window of purchase invoices: it lists them by company, situation and period and
 * hands the chosen one to the detail form. The constructor creates the queries, then the widgets
 * bound to them, then the layout. FormCreate checks that the screen is enabled and creates the
 * detail, and FormShow sets the parameters before the base class shows the list. Q_Nota_Entrada is
 * shared by the grid, the buttons and the detail, which adds, changes and deletes on its current
 * row. FormDestroy undoes the session flag and releases the detail.
 */
#include "entry/U_Nota_Entrada_Novo.h"

#include "edoc/U_eDoc.h"
#include "frame/U_Consultas.h"
#include "xmlimport/U_Dados_XML_Novo.h"

#include "entry/MarcacaoLinhas.h"
#include "entry/U_Nota_Entrada_Novo_Detalhe.h"
#include "entry/U_Nota_Entrada_Novo_SQL.h"
#include "entry/U_Nota_Entrada_Novo_Documentos_SQL.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/C_DetailGrid2.h"
#include "platform/core/Exceptions.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/StoredProc.h"
#include "platform/db/UpdateSql.h"
#include "platform/dotmatrix/RDprint.h"
#include "platform/ui/Dialogs.h"
#include "printing/layouts/U_Impressao_Nota_Entrada.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMetaObject>

TF_Nota_Entrada_Novo* F_Nota_Entrada_Novo = nullptr;
bool vImportacaoMultiCTe = false;

namespace {

// Colour names the server answers for the situation captions.
QColor corPorNome(const QString& nome) {
    // Built once, at the first call, and kept for later ones. Only the names listed here are
    // understood.
    static const std::pair<const char*, QColor> cores[] = {
        {"clWindowText", ui::clWindowText}, {"clBlack", ui::clBlack},   {"clRed", ui::clRed},
        {"clMaroon", ui::clMaroon},         {"clGreen", ui::clGreen},   {"clBlue", ui::clBlue},
        {"clNavy", ui::clNavy},             {"clOlive", ui::clOlive},   {"clPurple", ui::clPurple},
        {"clTeal", ui::clTeal},             {"clGray", ui::clGray},     {"clFuchsia", ui::clFuchsia},
        {"clLime", ui::clLime},             {"clAqua", ui::clAqua},     {"clSilver", ui::clSilver}};
    // Case does not matter, so "CLRED" and "clRed" give the same colour.
    for (const auto& [n, c] : cores)
        if (nome.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return c;
    // An empty or unknown name falls back to the normal text colour, so a caption stays readable
    // whatever the server answers.
    return ui::clWindowText;
}

// The separator takes a tag from the same numbering as the buttons: the one with tag 3 stands
// between B_Exclui with 2 and btnLocaliza with 4. The toolbar is its parent and therefore deletes
// it.
ui::Bevel* divisor(ui::ToolBar* barra, const QString& nome, int tag) {
    auto* b = new ui::Bevel(barra, nome);
    b->setFrameShape(QFrame::VLine);
    b->setFixedWidth(8);
    b->setTag(tag);
    barra->add(b);
    return b;
}

}  // namespace

TF_Nota_Entrada_Novo::TF_Nota_Entrada_Novo(QWidget* owner) : TF_EntryGrid2(owner, QStringLiteral("F_Nota_Entrada_Novo")) {
    setCaption(QStringLiteral("Notas Entrada"));
    // The queries must exist before criaComponentes, which binds the combo and the grid to their
    // data sources, and the widgets must exist before montaTela places them.
    criaConsultas();
    criaRegistro();
    criaComponentes();
    montaTela();
    resize(1180, 640);
}

TF_Nota_Entrada_Novo::~TF_Nota_Entrada_Novo() {
    // Cleared only when the global still means this instance, so a newer form keeps its pointer.
    if (F_Nota_Entrada_Novo == this) F_Nota_Entrada_Novo = nullptr;
}

// The key chosen in the combo wins; with none, the current row of the open company query counts.
// The result 0 means that no company is selected, which is what empresaNaoSelecionada tests.
double TF_Nota_Entrada_Novo::EmpresaSelecionada() const {
    const core::Variant v = Combo_Empresa->KeyValue();
    if (!core::VarIsNull(v)) return core::VarToFloat(v);
    if (Q_Empresa->Active() && !Q_Empresa->IsEmpty()) return Q_Empresa->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat();
    return 0;
}

// Only creates and connects the objects; nothing is opened here. The public pointers such as
// DS_Empresa do not own anything: the members with a trailing underscore do, and they must live as
// long as the widgets use them.
void TF_Nota_Entrada_Novo::criaConsultas() {
    Q_Nota_Entrada = consultas::Cria(q_nota_entrada_, QStringLiteral("Q_Nota_Entrada"), nota_entrada_sql::Lista);
    Q_Empresa = consultas::Cria(q_empresa_, QStringLiteral("Q_Empresa"), nota_entrada_sql::Empresa);
    Q_NotaEntradaParametro = consultas::Cria(q_parametro_, QStringLiteral("Q_NotaEntradaParametro"), nota_entrada_sql::Parametro);
    Q_ConfigPalun = consultas::Cria(q_config_, QStringLiteral("Q_ConfigPalun"), nota_entrada_sql::ConfigPalun);
    qryFluxoEntrada = consultas::Cria(q_fluxo_, QStringLiteral("qryFluxoEntrada"), nota_entrada_sql::FluxoEntrada);
    Q_BuscaNFOrigem = consultas::Cria(q_origem_, QStringLiteral("Q_BuscaNFOrigem"), nota_entrada_sql::BuscaNFOrigem);
    Q_ImportaXML = consultas::Cria(q_xml_, QStringLiteral("Q_ImportaXML"), documentos_sql::ImportaXML);
    Q_MultiCTE = consultas::Cria(q_cte_, QStringLiteral("Q_MultiCTE"), documentos_sql::MultiCTE);
    Q_ParametrosEDoc = consultas::Cria(q_parametros_edoc_, QStringLiteral("Q_ParametrosEDoc"), documentos_sql::ParametrosEDoc);
    Q_ResultadoCiencia = consultas::Cria(q_resultado_ciencia_, QStringLiteral("Q_ResultadoCiencia"), documentos_sql::ResultadoCiencia);
    Q_ConsultaNota = consultas::Cria(q_consulta_nota_, QStringLiteral("Q_ConsultaNota"), documentos_sql::ConsultaNota);
    Q_ParametroMultiCte = consultas::Cria(q_parametro_multicte_, QStringLiteral("Q_ParametroMultiCte"), documentos_sql::ParametroMultiCte);
    // Ticks live in the cached rows only: nothing of these two is ever applied.
    Q_ImportaXML->setCachedUpdates(true);
    Q_MultiCTE->setCachedUpdates(true);
    ds_xml_ = std::make_unique<db::DataSource>(QStringLiteral("DS"), Q_ImportaXML);
    DS = ds_xml_.get();
    ds_cte_ = std::make_unique<db::DataSource>(QStringLiteral("DS_MultiCTE"), Q_MultiCTE);
    DS_MultiCTE = ds_cte_.get();
    upd_nota_entrada_ = std::make_unique<db::UpdateSql>(QStringLiteral("Upd_Nota_Entrada"));
    Upd_Nota_Entrada = upd_nota_entrada_.get();
    // The list comes from a joined query, so the database cannot work out by itself how to write a
    // row back. These three statements do it when the cached inserts, changes and deletions are
    // applied.
    Upd_Nota_Entrada->InsertSQL().setText(nota_entrada_sql::Inclusao);
    Upd_Nota_Entrada->ModifySQL().setText(nota_entrada_sql::Alteracao);
    Upd_Nota_Entrada->DeleteSQL().setText(nota_entrada_sql::Exclusao);
    // Changes to an invoice are first held in memory and reach the database through the update
    // object. notaNumerada therefore looks for pending updates before it reads the row again.
    Q_Nota_Entrada->setCachedUpdates(true);
    Q_Nota_Entrada->setUpdateObject(Upd_Nota_Entrada);
    ds_nota_entrada_ = std::make_unique<db::DataSource>(QStringLiteral("DS_Nota_Entrada"), Q_Nota_Entrada);
    DS_Nota_Entrada = ds_nota_entrada_.get();
    ds_empresa_ = std::make_unique<db::DataSource>(QStringLiteral("DS_Empresa"), Q_Empresa);
    DS_Empresa = ds_empresa_.get();
    sp_situacao_ = std::make_unique<db::StoredProc>(QStringLiteral("SP_DESCRICAO_SITUACAO_TELAS"));
    SP_DESCRICAO_SITUACAO_TELAS = sp_situacao_.get();
    SP_DESCRICAO_SITUACAO_TELAS->setDatabaseName(QStringLiteral("Data_Base"));
    SP_DESCRICAO_SITUACAO_TELAS->setStoredProcName(QStringLiteral("PALUN_NFE.DESCRICAO_SITUACAO_TELAS"));
    // SITUACAO travels both ways: the code goes in and the caption comes back in the same
    // parameter. It has to be set again before every call, as atualizaSituacoes does.
    SP_DESCRICAO_SITUACAO_TELAS->Params().CreateParam(db::FieldType::String, QStringLiteral("SITUACAO"),
                                                      db::ParamDirection::InputOutput);
    SP_DESCRICAO_SITUACAO_TELAS->Params().CreateParam(db::FieldType::String, QStringLiteral("COR_LABEL"),
                                                      db::ParamDirection::Output);
    // The base class works on MainTable, so its general list functions act on the invoice query.
    MainTable = Q_Nota_Entrada;
}

void TF_Nota_Entrada_Novo::criaComponentes() {
    btnLocaliza = CriaBotao(ToolBar1, QStringLiteral("btnLocaliza"), QStringLiteral("&Localiza"),
                            QStringLiteral("Localizar os registros de Notas Fiscais"));
    BtneDoc = CriaBotao(ToolBar1, QStringLiteral("BtneDoc"), QStringLiteral("e&Doc"), QStringLiteral("Abrir gerenciador eDoc"));
    B_Print->setCaption(QStringLiteral("&Imprimir"));
    B_Print->setHint(QStringLiteral("Imprime a nota de entrada no formulário configurado"));
    B_Print->setEnabled(true);
    rdprint_ = std::make_unique<dotmatrix::TRDprint>();
    RDprint = rdprint_.get();
    // The tags number the buttons and separators from left to right, with gaps. FormShow calls
    // OrdenaBotoesBarra on the toolbar after they are set, so a new button needs a tag that fits
    // the sequence.
    B_Novo->setTag(0);
    B_Altera->setTag(1);
    B_Exclui->setTag(2);
    divisor(ToolBar1, QStringLiteral("ToolButton3"), 3);
    btnLocaliza->setTag(4);
    B_Filtro->setTag(6);
    divisor(ToolBar1, QStringLiteral("ToolButton4"), 7);
    B_Sair->setTag(8);
    BtneDoc->setTag(10);
    divisor(ToolBar1, QStringLiteral("ToolButton5"), 11);
    B_Print->setTag(12);
    // Hides the two inherited separators, as this toolbar brings its own. findChild gives null for
    // a name that is not there, and it is then passed over.
    for (const char* nome : {"ToolButton1", "ToolButton2"})
        if (QWidget* s = ToolBar1->findChild<QWidget*>(QLatin1String(nome))) s->hide();

    ExecutaConsulta1 = new ui::MenuItem(PopupMenu1, QStringLiteral("ExecutaConsulta1"), QStringLiteral("Executa Consulta"));
    ExecutaConsulta1->setShortCut(QKeySequence(Qt::Key_F9));
    eDoc1 = new ui::MenuItem(PopupMenu1, QStringLiteral("eDoc1"), QStringLiteral("eDoc"));
    ImportaXML1 = new ui::MenuItem(PopupMenu1, QStringLiteral("ImportaXML1"), QStringLiteral("Importa XML"));
    DadosXML1 = new ui::MenuItem(PopupMenu1, QStringLiteral("DadosXML1"), QStringLiteral("Importação XML"));

    Panel1 = new ui::Panel(this, QStringLiteral("Panel1"));
    Label_Empresa = new ui::Label(Panel1, QStringLiteral("Label_Empresa"), QStringLiteral("E&mpresa"));
    Combo_Empresa = new ui::DBLookupComboBox(Panel1, QStringLiteral("Combo_Empresa"));
    // The combo shows RAZAO_SOCIAL but yields CODIGO_EMPRESA, which EmpresaSelecionada reads as
    // the key.
    Combo_Empresa->setListSource(DS_Empresa);
    Combo_Empresa->setKeyField(QStringLiteral("CODIGO_EMPRESA"));
    Combo_Empresa->setListField(QStringLiteral("RAZAO_SOCIAL"));
    Label_Campo = new ui::Label(Panel1, QStringLiteral("Label_Campo"), QStringLiteral("&Campo"));
    ComboCampo = new ui::ComboBox(Panel1, QStringLiteral("ComboCampo"));
    ComboCampo->setStyle(ui::csDropDownList);
    ComboCampo->setItems({QStringLiteral("Documento"), QStringLiteral("Chave de Acesso"), QStringLiteral("Código Emitente"),
                          QStringLiteral("CPF/CNPJ Emitente"), QStringLiteral("Nome Emitente")});
    ComboCampo->setItemIndex(0);
    Label_Operador = new ui::Label(Panel1, QStringLiteral("Label_Operador"), QStringLiteral("&Operador"));
    ComboOperador = new ui::ComboBox(Panel1, QStringLiteral("ComboOperador"));
    ComboOperador->setStyle(ui::csDropDownList);
    ComboOperador->setItems({QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                             QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                             QStringLiteral(">="), QStringLiteral("<>")});
    // Index 3, counted from 0, is "=", so a search looks for the exact document number until the
    // user picks another operator.
    ComboOperador->setItemIndex(3);
    Label_Conteudo = new ui::Label(Panel1, QStringLiteral("Label_Conteudo"), QStringLiteral("Con&teúdo"));
    Word_Search = new ui::Edit(Panel1, QStringLiteral("Word_Search"));
    // Typed text is turned into capitals, so a search for a name does not depend on how the user
    // typed it.
    Word_Search->setCharCase(ui::TEditCharCase::ecUpperCase);
    btnPesquisaEmitente = new ui::SpeedButton(Panel1, QStringLiteral("btnPesquisaEmitente"), QStringLiteral("..."));
    btnPesquisaEmitente->setHint(QStringLiteral("Pesquisar Emitente"));
    lbEmitente = new ui::Label(Panel1, QStringLiteral("lbEmitente"));
    lbEmitente->setFontStyle(ui::fsBold);
    lbEmitente->setFontColor(ui::clNavy);

    pgPrincipal = new ui::PageControl(this, QStringLiteral("pgPrincipal"));
    tsNotasEntrada = new ui::TabSheet(pgPrincipal, QStringLiteral("tsNotasEntrada"), QStringLiteral("Notas de Entrada"));
    tsImportacaoXML = new ui::TabSheet(pgPrincipal, QStringLiteral("tsImportacaoXML"), QStringLiteral("Importação XML"));
    tsMultiCte = new ui::TabSheet(pgPrincipal, QStringLiteral("tsMultiCte"), QStringLiteral("Multi CTe"));

    // The initial ticks given below match the S and N values that FormShow puts into the query, so
    // the first list agrees with what the boxes show. A default changed here must be changed there
    // too.
    auto caixa = [this](const QString& nome, const QString& legenda, bool marcada) {
        auto* c = new ui::CheckBox(tsNotasEntrada, nome, legenda);
        c->setChecked(marcada);
        return c;
    };
    lbSituacao = new ui::Label(tsNotasEntrada, QStringLiteral("lbSituacao"), QStringLiteral("Situação"));
    CkbAbertas = caixa(QStringLiteral("CkbAbertas"), QStringLiteral("* Abertas"), true);
    CkbAdvertencia = caixa(QStringLiteral("CkbAdvertencia"), QStringLiteral("* Advertências"), true);
    CkbDivergentes = caixa(QStringLiteral("CkbDivergentes"), QStringLiteral("* Divergentes"), true);
    CkbCanceladas = caixa(QStringLiteral("CkbCanceladas"), QStringLiteral("* Canceladas"), false);
    CkbDenegadas = caixa(QStringLiteral("CkbDenegadas"), QStringLiteral("* Denegadas"), false);
    CkbFechadas = caixa(QStringLiteral("CkbFechadas"), QStringLiteral("* Fechadas"), false);
    ChkAgAnalise = caixa(QStringLiteral("ChkAgAnalise"), QStringLiteral("* Ag. Análise"), true);
    ChkAnalisado = caixa(QStringLiteral("ChkAnalisado"), QStringLiteral("* Analisado"), true);
    lbPeriodoEntrada = new ui::Label(tsNotasEntrada, QStringLiteral("lbPeriodoEntrada"), QStringLiteral("Período Entrada"));
    DataInicialEd = new ui::DateEdit(tsNotasEntrada, QStringLiteral("DataInicialEd"));
    DataFinalEd = new ui::DateEdit(tsNotasEntrada, QStringLiteral("DataFinalEd"));

    view_NotasEntrada = new ui::DBGrid(tsNotasEntrada, QStringLiteral("view_NotasEntrada"));
    view_NotasEntrada->setDataSource(DS_Nota_Entrada);
    // The grid only displays. An invoice is changed through the detail form, which B_AlteraClick
    // opens.
    view_NotasEntrada->setReadOnly(true);
    struct Coluna {
        const char* campo;
        const char* titulo;
        int largura;
        bool visivel;
    };
    // Hidden columns carry values rather than text for the user: SITUACAO holds the code by which
    // the rows are coloured.
    static const Coluna colunas[] = {{"CODIGO_EMPRESA", "Emp.", 40, true},
                                     {"CODIGO_MODELO_DOCUMENTO", "Mod.", 40, true},
                                     {"ESPECIE", "Esp.", 45, true},
                                     {"SERIE", "Série", 40, true},
                                     {"NOTA_ENTRADA", "Documento", 75, true},
                                     {"DESC_SITUACAO", "Situação", 95, true},
                                     {"DESC_FORMA_EMISSAO", "Modo", 60, true},
                                     {"SEQUENCIAL_CATEGORIA_ENTRADA", "Categoria", 65, true},
                                     {"CODIGO_CLIENTE_FORNECEDOR", "Remetente", 70, true},
                                     {"NOME_CLIENTE_FORNECEDOR", "Razão Social", 260, true},
                                     {"DATA_EMISSAO", "Emissão", 78, true},
                                     {"DATA_ENTRADA", "Entrada", 78, true},
                                     {"VALOR_TOTAL", "Valor Total", 95, true},
                                     {"CHAVE_ACESSO_NFE", "Chave de Acesso", 300, true},
                                     {"CRIACAO", "Criação", 120, true},
                                     {"IMPORTADA_D", "Importada", 65, true},
                                     {"SITUACAO", "SITUACAO", 30, false},
                                     {"SEQUENCIAL_NOTA_ENTRADA", "SEQUENCIAL_NOTA_ENTRADA", 60, false},
                                     {"ULTIMO_EVENTO", "MDe", 150, true},
                                     {"MDE", "MDE", 60, false},
                                     {"MULTICTE", "Multi Cte", 60, true}};
    for (const Coluna& c : colunas) {
        // The titles contain accents and are decoded as UTF-8, while the field names are ASCII.
        ui::GridColumn& col = view_NotasEntrada->addColumn(QLatin1String(c.campo), QString::fromUtf8(c.titulo), c.largura);
        col.setVisible(c.visivel);
    }
    btn_ExportaExcelNotaEntrada = new ui::SpeedButton(tsNotasEntrada, QStringLiteral("btn_ExportaExcelNotaEntrada"),
                                                      QStringLiteral("Excel"));
    btn_ExportaExcelNotaEntrada->setHint(QStringLiteral("Exportar para Excel"));

    // Comes before the events are connected and before montaTela, which already needs the date
    // fields of the other two tabs.
    criaDocumentos();

    // Events.
    B_Novo->OnClick = [this](QObject* s) { B_NovoClick(s); };
    btnLocaliza->OnClick = [this](QObject* s) { btnLocalizaClick(s); };
    BtneDoc->OnClick = [this](QObject* s) { BtneDocClick(s); };
    // Menu item and toolbar button run the same method, so its checks on the selected invoice hold
    // for both.
    eDoc1->OnClick = [this](QObject* s) { BtneDocClick(s); };
    // "Importa XML" imports: the ticked document of the "Importação XML" tab, elsewhere one
    // chosen by its key or file.
    ImportaXML1->OnClick = [this](QObject* s) {
        if (pgPrincipal->ActivePage() == tsImportacaoXML) b_importa_notaClick(s);
        else DadosXML1Click(s);
    };
    DadosXML1->OnClick = [this](QObject* s) { DadosXML1Click(s); };
    btnPesquisaEmitente->OnClick = [this](QObject* s) { btnPesquisaEmitenteClick(s); };
    btn_ExportaExcelNotaEntrada->OnClick = [this](QObject* s) { btn_ExportaExcelNotaEntradaClick(s); };
    ComboCampo->OnSelect = [this](QObject* s) { ComboCampoCloseUp(s); };
    ComboOperador->OnSelect = [this](QObject* s) { ComboOperadorCloseUp(s); };
    Combo_Empresa->OnSelect = [this](QObject* s) { Combo_EmpresaCloseUp(s); };
    Word_Search->OnChange = [this](QObject* s) { Word_SearchChange(s); };
    Word_Search->OnExit = [this](QObject* s) { Word_SearchExit(s); };
    // On the key going down, before the form's Enter moves on to the next control.
    Word_Search->OnKeyDown = [this](QObject*, int& k, Qt::KeyboardModifiers mods) {
        // Only Enter without a modifier starts a search; combinations such as Shift+Enter pass
        // through unchanged.
        if ((k == Qt::Key_Return || k == Qt::Key_Enter) && mods == Qt::NoModifier) {
            // Setting the key to 0 marks it as used, so the same Enter does not also move the
            // focus to the next control.
            k = 0;
            // The handler is called directly and would not notice a disabled button, so the state
            // is tested first.
            if (btnLocaliza->isEnabled()) btnLocalizaClick(btnLocaliza);
        }
    };
    pgPrincipal->OnChange = [this](QObject* s) { pgPrincipalChange(s); };
    // A double click does the same as the change button, including its checks for an empty list.
    view_NotasEntrada->OnDblClick = [this](QObject* s) { B_AlteraClick(s); };
    view_NotasEntrada->OnGetCellStyle = [this](const ui::GridRow& row, ui::GridColumn*, ui::CellStyle& estilo) {
        // Group rows belong to no single invoice and are left out. The others get the colour of
        // the caption of their situation's filter box.
        if (!row.isGroup()) marcacao::EstiloSituacao(row, *Q_Nota_Entrada, corDaSituacao(row.value(QStringLiteral("SITUACAO")).toString()), estilo);
    };
}

void TF_Nota_Entrada_Novo::montaTela() {
    // Row 0 holds the labels and row 1 the controls under them.
    auto* busca = new QGridLayout(Panel1);
    busca->setContentsMargins(6, 4, 6, 4);
    busca->addWidget(Label_Empresa, 0, 0);
    busca->addWidget(Label_Campo, 0, 1);
    busca->addWidget(Label_Operador, 0, 2);
    busca->addWidget(Label_Conteudo, 0, 3);
    busca->addWidget(Combo_Empresa, 1, 0);
    busca->addWidget(ComboCampo, 1, 1);
    busca->addWidget(ComboOperador, 1, 2);
    // Search text, button and issuer name share one cell, so hiding the last two, as FormShow
    // does, does not disturb the other columns.
    auto* conteudo = new QHBoxLayout;
    conteudo->addWidget(Word_Search);
    conteudo->addWidget(btnPesquisaEmitente);
    conteudo->addWidget(lbEmitente, 1);
    busca->addLayout(conteudo, 1, 3);
    busca->setColumnStretch(3, 1);
    Combo_Empresa->setMinimumWidth(330);
    ComboCampo->setMinimumWidth(130);
    Word_Search->setFixedWidth(280);
    // The list spans all three tabs, so every date field must have been created by now.
    for (ui::DateEdit* d : {DataInicialEd, DataFinalEd, cxDataInicial, cxDataFinal, cxDataInicialMultiCTE, cxDataFinalMultiCTE})
        d->setMinimumWidth(96);

    auto* notas = new QVBoxLayout(tsNotasEntrada);
    auto* filtros = new QHBoxLayout;
    filtros->addWidget(lbSituacao);
    for (QWidget* w : std::initializer_list<QWidget*>{CkbAbertas, CkbAdvertencia, CkbDivergentes, CkbCanceladas,
                                                     CkbDenegadas, ChkAgAnalise, ChkAnalisado, CkbFechadas})
        filtros->addWidget(w);
    filtros->addSpacing(18);
    filtros->addWidget(lbPeriodoEntrada);
    filtros->addWidget(DataInicialEd);
    filtros->addWidget(DataFinalEd);
    filtros->addStretch(1);
    notas->addLayout(filtros);
    // The stretch factor gives the grid all the height left over by the filter line above and the
    // button line below.
    notas->addWidget(view_NotasEntrada, 1);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(btn_ExportaExcelNotaEntrada);
    rodape->addStretch(1);
    notas->addLayout(rodape);

    montaDocumentos();

    Corpo->addWidget(Panel1);
    Corpo->addWidget(pgPrincipal, 1);
}

// Takes the colour from the filter box of the same situation, which atualizaSituacoes has coloured
// from the server's answer: "V" gives that of CkbAdvertencia. An unknown code, or a box without a
// valid colour, gives black.
QColor TF_Nota_Entrada_Novo::corDaSituacao(const QString& situacao) const {
    ui::CheckBox* caixa = nullptr;
    if (situacao == QLatin1String("D")) caixa = CkbDivergentes;
    else if (situacao == QLatin1String("A")) caixa = CkbAbertas;
    else if (situacao == QLatin1String("F")) caixa = CkbFechadas;
    else if (situacao == QLatin1String("V")) caixa = CkbAdvertencia;
    else if (situacao == QLatin1String("C")) caixa = CkbCanceladas;
    else if (situacao == QLatin1String("R")) caixa = CkbDenegadas;
    else if (situacao == QLatin1String("O")) caixa = ChkAgAnalise;
    else if (situacao == QLatin1String("L")) caixa = ChkAnalisado;
    return caixa && caixa->FontColor().isValid() ? caixa->FontColor() : ui::clBlack;
}

// ---- life cycle ----

void TF_Nota_Entrada_Novo::FormCreate(QObject* Sender) {
    TF_EntryGrid2::FormCreate(Sender);
    // Set before the configuration is read, so the form counts as active unless the setting says
    // otherwise. FormShow and FormDestroy both depend on this flag.
    vAtivaCadNotaEntrada = true;
    const core::Variant ativa = BuscaConfiguracao(QStringLiteral("ATIVA_NOTA_ENTRADA_UNIFICADA"));
    // Only a stored 0 disables the screen. A missing setting comes back as null and leaves it
    // active.
    if (!core::VarIsNull(ativa) && core::VarToFloat(ativa) == 0) {
        vAtivaCadNotaEntrada = false;
        ui::MessageDlg(QStringLiteral("É necessário configurar o sistema para ativar a utilização da tela! Ative o "
                                      "parâmetro \"Ativa Nota de Entrada Unificada\" nas Configurações do Sistema!\" "),
                       ui::mtError, ui::mbOK);
        // The form is still being created at this point, so closing is queued and happens once
        // control has returned to the event loop.
        QMetaObject::invokeMethod(this, [this] { Close(); }, Qt::QueuedConnection);
    } else {
        // Keeps the three list statements as criaConsultas set them, so the unchanged text is
        // still at hand after a query's SQL has been altered.
        SQLOriginalNotaEntrada = Q_Nota_Entrada->SQL().Text();
        SQLOriginalImportaXML = Q_ImportaXML->SQL().Text();
        SQLOriginalMultiCTE = Q_MultiCTE->SQL().Text();
        telaChamadaNotaEntrada = false;
        MainTable = Q_Nota_Entrada;
        // The detail and the XML import form exist only when the screen is active. Code that uses
        // them has to allow for their absence, as DadosXML1Click does with its null test.
        detalhe_nota_entrada::Cria(*this);
        F_Dados_XML_Novo = ui::CreateForm<TF_Dados_XML_Novo>(this);
    }
    if (!Q_Empresa->Active()) Q_Empresa->Open();
    double empresa = Q_Empresa->IsEmpty() ? 0 : Q_Empresa->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat();
    // Without a company row, or with a code that is not positive, the parameters are read for the
    // session's company.
    if (empresa <= 0) empresa = core::VarToFloat(EmpresaAtual());
    Q_NotaEntradaParametro->Close();
    Q_NotaEntradaParametro->ParamByName(QStringLiteral("codigo_empresa")).setAsFloat(empresa);
    Q_NotaEntradaParametro->Open();
    // A company without a parameter row counts as not using the console, and the two boxes for the
    // analysis situations are then hidden.
    const bool console = !Q_NotaEntradaParametro->IsEmpty()
                         && Q_NotaEntradaParametro->FieldByName(QStringLiteral("utiliza_console_divergencia")).AsInteger() == 1;
    ChkAgAnalise->setVisible(console);
    ChkAnalisado->setVisible(console);
    // Both queries were opened only for this check. FormShow opens the company query again when
    // the window appears.
    Q_Empresa->Close();
    Q_NotaEntradaParametro->Close();
}

void TF_Nota_Entrada_Novo::FormShow(QObject* Sender) {
    // A refused form only waits for its queued Close, so it neither runs queries nor calls the
    // base class.
    if (vAtivaCadNotaEntrada) {
        OrdenaBotoesBarra(ToolBar1);
        pgPrincipal->setActivePage(tsNotasEntrada);
        lbEmitente->hide();
        btnPesquisaEmitente->hide();
        Word_Search->setFixedWidth(280);

        // The date is the server's, so a wrong clock on the workstation does not shift the period.
        // The time is dropped because the bounds are whole days.
        const core::TDateTime hoje = DataHoraServidor().datePart();
        // The period starts 60 days back: opened on 1 March of a year without a leap day, the list
        // begins on 31 December. The other two tabs start with today alone.
        DataInicialEd->setDate((hoje - 60).toDate());
        DataFinalEd->setDate(hoje.toDate());
        cxDataInicial->setDate(hoje.toDate());
        cxDataFinal->setDate(hoje.toDate());
        cxDataInicialMultiCTE->setDate(hoje.toDate());
        cxDataFinalMultiCTE->setDate(hoje.toDate());
        ComboCampo->setItemIndex(0);

        Q_ConfigPalun->Close();
        Q_ConfigPalun->Open();
        // Without a configuration row the value is an empty string; the field is read only when
        // there is a row.
        vCalculoFaturamento = Q_ConfigPalun->IsEmpty() ? QString()
                                                       : Q_ConfigPalun->FieldByName(QStringLiteral("CALCULO_FATURAMENTO")).AsString();
        // Fetches captions and colours before the list is shown, because the grid takes its row
        // colours from these boxes.
        atualizaSituacoes();

        Q_Empresa->Close();
        Q_Empresa->Open();
        // Reopening the query puts it on its first row, so the session's company is selected again
        // before EmpresaSelecionada is used for the parameter below.
        selecionaEmpresaDaSessao();
        DataInicialEd->setDate((hoje - 60).toDate());
        DataFinalEd->setDate(hoje.toDate());

        db::Query& q = *Q_Nota_Entrada;
        q.ParamByName(QStringLiteral("codigo_empresa")).setAsFloat(EmpresaSelecionada());
        // These values repeat the default ticks from criaComponentes as text parameters: S
        // includes a situation and N leaves it out.
        for (const char* p : {"aberta", "divergente", "advertencia", "ag_analise", "analisado"})
            q.ParamByName(QLatin1String(p)).setAsString(QStringLiteral("S"));
        for (const char* p : {"fechada", "cancelada", "denegada"}) q.ParamByName(QLatin1String(p)).setAsString(QStringLiteral("N"));
        q.ParamByName(QStringLiteral("chave")).setAsFloat(0);
        q.ParamByName(QStringLiteral("eliminar_filtro_data")).setAsInteger(0);
        q.ParamByName(QStringLiteral("data_inicial")).setAsDateTime(core::TDateTime::fromDate(DataInicialEd->Date()));
        q.ParamByName(QStringLiteral("data_final")).setAsDateTime(core::TDateTime::fromDate(DataFinalEd->Date()));

        // The base class is called only now, when all the parameters have values, since it works
        // on this query as MainTable.
        TF_EntryGrid2::FormShow(Sender);
        view_NotasEntrada->FitColumnsToContents();  // as after a search

        // Package variables in Oracle belong to the session, so the flag stays on for everything
        // this connection does until FormDestroy sets it to 0.
        execBloco(QStringLiteral("Begin Palun_mat.pkg_nota_entrada.set_nota_suprimento(1); commit; End;"));

        qryFluxoEntrada->Close();
        // The entry flow is read for the company of the current invoice; if the list is empty, the
        // selected company stands in.
        qryFluxoEntrada->ParamByName(QStringLiteral("p_codigo_empresa"))
            .setAsFloat(Q_Nota_Entrada->IsEmpty() ? EmpresaSelecionada()
                                                  : Q_Nota_Entrada->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat());
        qryFluxoEntrada->Open();
        vFluxoEntrada = qryFluxoEntrada->IsEmpty() ? QString()
                                                   : qryFluxoEntrada->FieldByName(QStringLiteral("fluxo_entrada")).AsString();
        qryFluxoEntrada->Close();
        v_AprovacaoTituloPagar = false;

        // These settings belong to the session's company, whatever the combo shows. The local
        // query is freed at the end of the block.
        std::unique_ptr<db::Query> ven = consultaAvulsa(nota_entrada_sql::ParametrosVendas);
        ven->ParamByName(QStringLiteral("CODIGO_EMPRESA")).setValue(EmpresaAtual());
        ven->Open();
        // Without a parameter row both numbers become 0 and the Multi CTe tab below stays hidden.
        utiliza_nfe = ven->IsEmpty() ? 0 : int(ven->FieldByName(QStringLiteral("UTILIZA_NFE")).AsInteger());
        tipo_ambiente = ven->IsEmpty() ? 0 : int(ven->FieldByName(QStringLiteral("IDENTIFICACAO_AMBIENTE_NFE")).AsInteger());
        tsMultiCte->setTabVisible(!ven->IsEmpty() && ven->FieldByName(QStringLiteral("ATIVAR_INTEGRACAO_MULTI_CTE")).AsInteger() == 1);
    }
    // The two buttons exclude each other: with ignored documents on display only the one that
    // undoes ignoring is visible, otherwise only the one that ignores.
    btnIgnorarImportacao->setVisible(!cbExibiDocumentosImportacaoXmllgnorada->Checked());
    btnDesfazerIgnorarImportacao->setVisible(cbExibiDocumentosImportacaoXmllgnorada->Checked());
}

void TF_Nota_Entrada_Novo::FormDestroy(QObject* Sender) {
    // In a refused form the detail was never created and the session flag never set, so there is
    // nothing to take back.
    if (!vAtivaCadNotaEntrada) return;
    TF_EntryGrid2::FormDestroy(Sender);
    // A list the host frees after LibExit finds no session: the flag went with it.
    const db::Database* base = db::Database::find(QStringLiteral("Data_Base"));
    // The flag can be reset only through a live connection. Releasing the detail needs none and
    // happens in either case.
    if (base && base->Connected())
        execBloco(QStringLiteral("Begin Palun_mat.pkg_nota_entrada.set_nota_suprimento(0); commit; End;"));
    detalhe_nota_entrada::Libera();
}

void TF_Nota_Entrada_Novo::atualizaSituacoes() {
    const std::pair<const char*, ui::CheckBox*> caixas[] = {{"D", CkbAbertas},    {"V", CkbAdvertencia}, {"I", CkbDivergentes},
                                                            {"C", CkbCanceladas}, {"R", CkbDenegadas},   {"F", CkbFechadas},
                                                            {"O", ChkAgAnalise},  {"L", ChkAnalisado}};
    for (const auto& [codigo, caixa] : caixas) {
        SP_DESCRICAO_SITUACAO_TELAS->ParamByName(QStringLiteral("SITUACAO")).setAsString(QLatin1String(codigo));
        // Cleared before each call so that the colour of the previous situation cannot carry over
        // to this one.
        SP_DESCRICAO_SITUACAO_TELAS->ParamByName(QStringLiteral("COR_LABEL")).Clear();
        SP_DESCRICAO_SITUACAO_TELAS->ExecProc();
        // After the call the parameter no longer holds the code but the text to display.
        caixa->setCaption(SP_DESCRICAO_SITUACAO_TELAS->ParamByName(QStringLiteral("SITUACAO")).AsString());
        caixa->setFontColor(corPorNome(SP_DESCRICAO_SITUACAO_TELAS->ParamByName(QStringLiteral("COR_LABEL")).AsString()));
    }
}

// Moves both the query and the combo, because EmpresaSelecionada reads the combo first and falls
// back on the query's row.
void TF_Nota_Entrada_Novo::selecionaEmpresaDaSessao() {
    const core::Variant empresa = EmpresaAtual();
    if (Q_Empresa->Active()) Q_Empresa->Locate(QStringLiteral("CODIGO_EMPRESA"), empresa);
    Combo_Empresa->setKeyValue(empresa);
}

// Returns true when the caller has to stop. It then selects the session's company, so the user can
// simply repeat the action, but the current one is not resumed.
bool TF_Nota_Entrada_Novo::empresaNaoSelecionada() {
    if (EmpresaSelecionada() != 0) return false;
    ui::MessageBox(QStringLiteral("Empresa não foi selecionada."), QStringLiteral("Informação"), ui::MB_ICONINFORMATION);
    selecionaEmpresaDaSessao();
    // The focus is moved only to a visible combo, since a hidden one could not take it.
    if (Combo_Empresa->isVisible()) Combo_Empresa->setFocus();
    return true;
}

// Runs a PL/SQL block that returns nothing. The blocks passed by this form contain their own
// commit.
void TF_Nota_Entrada_Novo::execBloco(const QString& bloco) {
    std::unique_ptr<db::Query> q = consultaAvulsa(bloco);
    q->ExecSQL();
}

// Returns a new query that is not open yet: the caller owns it, sets its parameters and then opens
// or executes it.
std::unique_ptr<db::Query> TF_Nota_Entrada_Novo::consultaAvulsa(const QString& sql) const {
    std::unique_ptr<db::Query> q = std::make_unique<consultas::Consulta>(sql);
    return q;
}

// ---- hand-over to the detail ----

void TF_Nota_Entrada_Novo::B_NovoClick(QObject*) {
    if (empresaNaoSelecionada()) return;
    TF_DetailGrid2* d = detalhe_nota_entrada::Detalhe();
    if (!d) {
        // Without the detail the header is inserted here; whoever fills it posts it.
        Q_Nota_Entrada->Insert();
        return;
    }
    // The detail form is reused, so the fields that B_AlteraClick locked for an existing invoice
    // have to be opened again here. A control that is not found is skipped.
    for (const char* nome : {"DBEdit5", "b_empresa", "DBDateEdit1", "dbDataEmissao"})
        if (QWidget* w = detalhe_nota_entrada::Controle(QLatin1String(nome))) {
            w->setEnabled(true);
            // Only DBEdit5 changes its colour along with its state: white while it accepts input,
            // grey when B_AlteraClick has locked it.
            if (auto* c = dynamic_cast<ui::Control*>(w); c && QLatin1String(nome) == QLatin1String("DBEdit5"))
                c->setColor(ui::clWindow);
        }
    // Comes last, so the detail appears with its fields already unlocked.
    d->NovoRegistro(*Q_Nota_Entrada);
}

void TF_Nota_Entrada_Novo::B_AlteraClick(QObject* Sender) {
    TF_EntryGrid2::B_AlteraClick(Sender);
    // The base class has run by now, but there may still be no invoice to open, so the list is
    // checked before the detail is touched.
    if (!Q_Nota_Entrada->Active() || Q_Nota_Entrada->IsEmpty()) return;
    // An invoice opened from the list is a plain change, so a mark left by an earlier XML import
    // is removed.
    vNotaImportadaXML = false;
    TF_DetailGrid2* d = detalhe_nota_entrada::Detalhe();
    if (!d) return;
    // These controls are locked while an existing invoice is changed. B_NovoClick unlocks them
    // again and must name the same ones.
    for (const char* nome : {"DBEdit5", "b_empresa", "DBDateEdit1"})
        if (QWidget* w = detalhe_nota_entrada::Controle(QLatin1String(nome))) {
            w->setEnabled(false);
            if (auto* c = dynamic_cast<ui::Control*>(w); c && QLatin1String(nome) == QLatin1String("DBEdit5"))
                c->setColor(ui::clMenu);
        }
    // An existing invoice opens on its items, whichever tab was used last. If either control is
    // missing the cast gives null and the tab stays as it is.
    if (auto* abas = qobject_cast<ui::PageControl*>(detalhe_nota_entrada::Controle(QStringLiteral("PageControl1"))))
        if (auto* itens = qobject_cast<ui::TabSheet*>(detalhe_nota_entrada::Controle(QStringLiteral("TabSheetItens"))))
            abas->setActivePage(itens);
    // Whether the supplier or the customer can be edited follows from the DEVOLUCAO value of this
    // row, so it is set for each invoice before the detail opens.
    detalhe_nota_entrada::HabilitaFornecedorOuCliente(int(Q_Nota_Entrada->FieldByName(QStringLiteral("DEVOLUCAO")).AsInteger()));
    d->AlteraRegistro(*Q_Nota_Entrada);
}

void TF_Nota_Entrada_Novo::B_ExcluiClick(QObject* Sender) {
    TF_EntryGrid2::B_ExcluiClick(Sender);
    if (!Q_Nota_Entrada->Active() || Q_Nota_Entrada->IsEmpty()) return;
    // The deletion is left to the detail, which is given the list query with the cursor on the
    // invoice. Without a detail nothing more is done here.
    if (TF_DetailGrid2* d = detalhe_nota_entrada::Detalhe()) d->ExcluiRegistro(*Q_Nota_Entrada);
}

void TF_Nota_Entrada_Novo::BtneDocClick(QObject*) {
    // The tests run from left to right: the field is read only once the query is known to be open
    // and to have a row.
    if (!Q_Nota_Entrada->Active() || Q_Nota_Entrada->IsEmpty()
        || Q_Nota_Entrada->FieldByName(QStringLiteral("ID_NOTA_FISCAL")).IsNull()) {
        ui::MessageDlg(QStringLiteral("Nenhum Documento Selecionado ou Documento Não Possui Uma NFe Correspondente!"),
                       ui::mtInformation, ui::mbOK);
        return;
    }
    const int id = int(Q_Nota_Entrada->FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsInteger());
    F_eDoc = ui::CreateForm<TF_eDoc>(nullptr);
    // Frees the manager form when the method is left, also through an exception. The global is set
    // to null before the form goes, so nobody finds a half-destroyed form through it, and a form
    // that is already gone is not freed twice.
    struct Libera {
        ~Libera() {
            if (TF_eDoc* f = F_eDoc) {
                F_eDoc = nullptr;
                ui::Free(f);
            }
        }
    } libera;
    F_eDoc->vIdentificador = QStringLiteral("Ex_F_Nota_Entrada_Novo");
    // The key is read before the manager runs, because closing the query below loses the current
    // row.
    const core::Variant nota = Q_Nota_Entrada->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value();
    F_eDoc->gerenciarNFe(id);
    // Read again with what the manager changed, the cursor back on the invoice it was on.
    Q_Nota_Entrada->Close();
    Q_Nota_Entrada->Open();
    Q_Nota_Entrada->Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), nota);
}

void TF_Nota_Entrada_Novo::DadosXML1Click(QObject*) {
    // The import form is missing when FormCreate refused the screen, and the click then does
    // nothing.
    if (!F_Dados_XML_Novo) return;
    const double empresa = EmpresaSelecionada();
    // The selected company is passed on if there is one; otherwise the import gets the session's
    // company.
    F_Dados_XML_Novo->ImportaXML(this, empresa > 0 ? core::Variant(empresa) : EmpresaAtual());
}

// Hands out the list query itself, not a copy, so the caller sees whichever row is current when it
// reads.
const db::DataSet* TF_Nota_Entrada_Novo::notaCorrente() const { return Q_Nota_Entrada; }

// A print numbered the invoice: its row is read again, still the current one.
void TF_Nota_Entrada_Novo::notaNumerada(double sequencial) {
    // Reads again only from an open query that is neither being edited nor holding unsaved
    // changes, so refreshing cannot interfere with work in progress. Otherwise the row simply
    // keeps its old content.
    if (!Q_Nota_Entrada->Active() || Q_Nota_Entrada->UpdatesPending() || Q_Nota_Entrada->State() != db::DataSetState::Browse) return;
    Q_Nota_Entrada->Refresh();
    // Refreshing may leave the cursor elsewhere, so the numbered invoice is looked up again by its
    // key.
    Q_Nota_Entrada->Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), sequencial);
}

void TF_Nota_Entrada_Novo::btn_ExportaExcelNotaEntradaClick(QObject*) {
    // With a closed or empty list there is nothing to export, and the click ends without a
    // message.
    if (!Q_Nota_Entrada->Active() || Q_Nota_Entrada->IsEmpty()) return;
    ExportaGridExcel(*view_NotasEntrada);
}
