#include "entry/U_Nota_Entrada_Novo.h"

#include "frame/U_Global_Library.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/StoredProc.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

TF_Nota_Entrada_Novo* F_Nota_Entrada_Novo = nullptr;
bool vNotaImportadaXML = false;
bool vImportacaoMultiCTe = false;

TF_Nota_Entrada_Novo::TF_Nota_Entrada_Novo(QWidget* owner) : TF_EntryGrid2(owner, QStringLiteral("F_Nota_Entrada_Novo")) {
    setCaption(QStringLiteral("Notas Entrada"));
    criaConsultas();
    criaComponentes();
}

TF_Nota_Entrada_Novo::~TF_Nota_Entrada_Novo() {
    if (F_Nota_Entrada_Novo == this) F_Nota_Entrada_Novo = nullptr;
}

double TF_Nota_Entrada_Novo::EmpresaSelecionada() const { return 0; }

void TF_Nota_Entrada_Novo::criaConsultas() {
    auto consulta = [](std::unique_ptr<db::Query>& q, const QString& nome) {
        q = std::make_unique<db::Query>(nome);
        q->setDatabaseName(QStringLiteral("Data_Base"));
        return q.get();
    };
    Q_Nota_Entrada = consulta(q_nota_entrada_, QStringLiteral("Q_Nota_Entrada"));
    Q_Empresa = consulta(q_empresa_, QStringLiteral("Q_Empresa"));
    Q_NotaEntradaParametro = consulta(q_parametro_, QStringLiteral("Q_NotaEntradaParametro"));
    Q_ConfigPalun = consulta(q_config_, QStringLiteral("Q_ConfigPalun"));
    qryFluxoEntrada = consulta(q_fluxo_, QStringLiteral("qryFluxoEntrada"));
    Q_BuscaNFOrigem = consulta(q_origem_, QStringLiteral("Q_BuscaNFOrigem"));
    Q_ImportaXML = consulta(q_xml_, QStringLiteral("Q_ImportaXML"));
    Q_MultiCTE = consulta(q_cte_, QStringLiteral("Q_MultiCTE"));
    upd_nota_entrada_ = std::make_unique<db::UpdateSql>(QStringLiteral("Upd_Nota_Entrada"));
    Upd_Nota_Entrada = upd_nota_entrada_.get();
    Q_Nota_Entrada->setCachedUpdates(true);
    Q_Nota_Entrada->setUpdateObject(Upd_Nota_Entrada);
    ds_nota_entrada_ = std::make_unique<db::DataSource>(QStringLiteral("DS_Nota_Entrada"), Q_Nota_Entrada);
    DS_Nota_Entrada = ds_nota_entrada_.get();
    ds_empresa_ = std::make_unique<db::DataSource>(QStringLiteral("DS_Empresa"), Q_Empresa);
    DS_Empresa = ds_empresa_.get();
    sp_situacao_ = std::make_unique<db::StoredProc>(QStringLiteral("SP_DESCRICAO_SITUACAO_TELAS"));
    SP_DESCRICAO_SITUACAO_TELAS = sp_situacao_.get();
    MainTable = Q_Nota_Entrada;
}

void TF_Nota_Entrada_Novo::criaComponentes() {
    btnLocaliza = CriaBotao(ToolBar1, QStringLiteral("btnLocaliza"), QStringLiteral("&Localiza"),
                            QStringLiteral("Localizar os registros de Notas Fiscais"));
    BtneDoc = CriaBotao(ToolBar1, QStringLiteral("BtneDoc"), QStringLiteral("e&Doc"), QStringLiteral("Abrir gerenciador eDoc"));
    ExecutaConsulta1 = new ui::MenuItem(PopupMenu1, QStringLiteral("ExecutaConsulta1"), QStringLiteral("Executa Consulta"));
    eDoc1 = new ui::MenuItem(PopupMenu1, QStringLiteral("eDoc1"), QStringLiteral("eDoc"));
    ImportaXML1 = new ui::MenuItem(PopupMenu1, QStringLiteral("ImportaXML1"), QStringLiteral("Importa XML"));

    Panel1 = new ui::Panel(this, QStringLiteral("Panel1"));
    Label_Empresa = new ui::Label(Panel1, QStringLiteral("Label_Empresa"), QStringLiteral("E&mpresa"));
    Combo_Empresa = new ui::DBLookupComboBox(Panel1, QStringLiteral("Combo_Empresa"));
    Label_Campo = new ui::Label(Panel1, QStringLiteral("Label_Campo"), QStringLiteral("&Campo"));
    ComboCampo = new ui::ComboBox(Panel1, QStringLiteral("ComboCampo"));
    Label_Operador = new ui::Label(Panel1, QStringLiteral("Label_Operador"), QStringLiteral("&Operador"));
    ComboOperador = new ui::ComboBox(Panel1, QStringLiteral("ComboOperador"));
    Label_Conteudo = new ui::Label(Panel1, QStringLiteral("Label_Conteudo"), QStringLiteral("Con&teúdo"));
    Word_Search = new ui::Edit(Panel1, QStringLiteral("Word_Search"));
    btnPesquisaEmitente = new ui::SpeedButton(Panel1, QStringLiteral("btnPesquisaEmitente"), QStringLiteral("..."));
    lbEmitente = new ui::Label(Panel1, QStringLiteral("lbEmitente"));

    pgPrincipal = new ui::PageControl(this, QStringLiteral("pgPrincipal"));
    tsNotasEntrada = new ui::TabSheet(pgPrincipal, QStringLiteral("tsNotasEntrada"), QStringLiteral("Notas de Entrada"));
    tsImportacaoXML = new ui::TabSheet(pgPrincipal, QStringLiteral("tsImportacaoXML"), QStringLiteral("Importação XML"));
    tsMultiCte = new ui::TabSheet(pgPrincipal, QStringLiteral("tsMultiCte"), QStringLiteral("Multi CTe"));

    lbSituacao = new ui::Label(tsNotasEntrada, QStringLiteral("lbSituacao"), QStringLiteral("Situação"));
    CkbAbertas = new ui::CheckBox(tsNotasEntrada, QStringLiteral("CkbAbertas"), QStringLiteral("* Abertas"));
    CkbAdvertencia = new ui::CheckBox(tsNotasEntrada, QStringLiteral("CkbAdvertencia"), QStringLiteral("* Advertências"));
    CkbDivergentes = new ui::CheckBox(tsNotasEntrada, QStringLiteral("CkbDivergentes"), QStringLiteral("* Divergentes"));
    CkbCanceladas = new ui::CheckBox(tsNotasEntrada, QStringLiteral("CkbCanceladas"), QStringLiteral("* Canceladas"));
    CkbDenegadas = new ui::CheckBox(tsNotasEntrada, QStringLiteral("CkbDenegadas"), QStringLiteral("* Denegadas"));
    CkbFechadas = new ui::CheckBox(tsNotasEntrada, QStringLiteral("CkbFechadas"), QStringLiteral("* Fechadas"));
    ChkAgAnalise = new ui::CheckBox(tsNotasEntrada, QStringLiteral("ChkAgAnalise"), QStringLiteral("* Ag. Análise"));
    ChkAnalisado = new ui::CheckBox(tsNotasEntrada, QStringLiteral("ChkAnalisado"), QStringLiteral("* Analisado"));
    lbPeriodoEntrada = new ui::Label(tsNotasEntrada, QStringLiteral("lbPeriodoEntrada"), QStringLiteral("Período Entrada"));
    DataInicialEd = new ui::DateEdit(tsNotasEntrada, QStringLiteral("DataInicialEd"));
    DataFinalEd = new ui::DateEdit(tsNotasEntrada, QStringLiteral("DataFinalEd"));
    view_NotasEntrada = new ui::DBGrid(tsNotasEntrada, QStringLiteral("view_NotasEntrada"));
    view_NotasEntrada->setDataSource(DS_Nota_Entrada);
    btn_ExportaExcelNotaEntrada = new ui::SpeedButton(tsNotasEntrada, QStringLiteral("btn_ExportaExcelNotaEntrada"));

    lbPeriodoEmissaoXML = new ui::Label(tsImportacaoXML, QStringLiteral("lbPeriodoEmissaoXML"), QStringLiteral("Período Emissão"));
    DataInicialXML = new ui::DateEdit(tsImportacaoXML, QStringLiteral("DataInicialXML"));
    DataFinalXML = new ui::DateEdit(tsImportacaoXML, QStringLiteral("DataFinalXML"));
    ChkIgnorados = new ui::CheckBox(tsImportacaoXML, QStringLiteral("ChkIgnorados"),
                                    QStringLiteral("Exibir documentos com importação de XML ignorada"));
    btnIgnorarImportacao = new ui::SpeedButton(tsImportacaoXML, QStringLiteral("btnIgnorarImportacao"));
    btnDesfazerIgnorarImportacao = new ui::SpeedButton(tsImportacaoXML, QStringLiteral("btnDesfazerIgnorarImportacao"));
    lbPeriodoEmissaoCTe = new ui::Label(tsMultiCte, QStringLiteral("lbPeriodoEmissaoCTe"), QStringLiteral("Período Emissão"));
    DataInicialCTe = new ui::DateEdit(tsMultiCte, QStringLiteral("DataInicialCTe"));
    DataFinalCTe = new ui::DateEdit(tsMultiCte, QStringLiteral("DataFinalCTe"));
    Corpo->addWidget(Panel1);
    Corpo->addWidget(pgPrincipal, 1);
}

void TF_Nota_Entrada_Novo::FormCreate(QObject* Sender) { TF_EntryGrid2::FormCreate(Sender); }
void TF_Nota_Entrada_Novo::FormShow(QObject* Sender) { TF_EntryGrid2::FormShow(Sender); }
void TF_Nota_Entrada_Novo::FormDestroy(QObject* Sender) { TF_EntryGrid2::FormDestroy(Sender); }
void TF_Nota_Entrada_Novo::B_NovoClick(QObject*) {}
void TF_Nota_Entrada_Novo::B_AlteraClick(QObject* Sender) { TF_EntryGrid2::B_AlteraClick(Sender); }
void TF_Nota_Entrada_Novo::B_ExcluiClick(QObject* Sender) { TF_EntryGrid2::B_ExcluiClick(Sender); }
void TF_Nota_Entrada_Novo::btnLocalizaClick(QObject*) {}
void TF_Nota_Entrada_Novo::BtneDocClick(QObject*) {}
void TF_Nota_Entrada_Novo::btnPesquisaEmitenteClick(QObject*) {}
void TF_Nota_Entrada_Novo::btn_ExportaExcelNotaEntradaClick(QObject*) {}
void TF_Nota_Entrada_Novo::ComboCampoCloseUp(QObject*) {}
void TF_Nota_Entrada_Novo::ComboOperadorCloseUp(QObject*) {}
void TF_Nota_Entrada_Novo::Combo_EmpresaCloseUp(QObject*) {}
void TF_Nota_Entrada_Novo::Word_SearchChange(QObject*) {}
void TF_Nota_Entrada_Novo::Word_SearchExit(QObject*) {}
void TF_Nota_Entrada_Novo::pgPrincipalChange(QObject*) {}
void TF_Nota_Entrada_Novo::Q_Nota_EntradaBeforeOpen(db::DataSet&) {}
void TF_Nota_Entrada_Novo::Q_Nota_EntradaAfterOpen(db::DataSet&) {}
void TF_Nota_Entrada_Novo::Q_Nota_EntradaAfterInsert(db::DataSet&) {}
void TF_Nota_Entrada_Novo::Q_Nota_EntradaBeforePost(db::DataSet&) {}
void TF_Nota_Entrada_Novo::Q_Nota_EntradaAfterPost(db::DataSet&) {}
void TF_Nota_Entrada_Novo::Q_Nota_EntradaBeforeDelete(db::DataSet&) {}
void TF_Nota_Entrada_Novo::Q_Nota_EntradaAfterScroll(db::DataSet&) {}
TRetornoNFOrigem TF_Nota_Entrada_Novo::BuscaNFOrigem(const TRetornoNFOrigem& NF) { return NF; }
bool TF_Nota_Entrada_Novo::ChaveAcessoObrigatoria() { return false; }
void TF_Nota_Entrada_Novo::montaTela() {}
void TF_Nota_Entrada_Novo::criaRegistro() {}
void TF_Nota_Entrada_Novo::pesquisaNotasEntrada() {}
bool TF_Nota_Entrada_Novo::condicaoPesquisa(QString&, core::Variant&, int) { return false; }
void TF_Nota_Entrada_Novo::selecionaEmpresaDaSessao() {}
void TF_Nota_Entrada_Novo::atualizaSituacoes() {}
void TF_Nota_Entrada_Novo::avisoIndisponivel(const QString&) {}
