#pragma once
// The purchase-invoice list, the window the host opens, and the header record of its query:
// the invoice detail edits the current row of Q_Nota_Entrada through DS_Nota_Entrada, so the
// rules on insert, post and delete of an invoice header live here.
#include "edoc/ManagerEDoc.h"
#include "frame/forms/C_EntryGrid2.h"
#include "items/NotaDoItem.h"
#include "platform/core/Variant.h"
#include "platform/xml/XmlDocument.h"
#include "printing/layouts/U_Impressao_Nota_Entrada.h"
#include "xmlimport/NotaDaImportacao.h"

#include <QColor>
#include <QString>
#include <memory>

namespace dotmatrix {
class TRDprint;
}
namespace db {
class DataSet;
class DataSource;
class Query;
class StoredProc;
class UpdateSql;
}  // namespace db
namespace ui {
class CheckBox;
class ComboBox;
class DateEdit;
class ProgressBar;
class RichLog;
class DBGrid;
class DBLookupComboBox;
class Edit;
class Label;
class MenuItem;
class PageControl;
class Panel;
class SpeedButton;
class TabSheet;
}  // namespace ui

class TF_Nota_Entrada_Detalhe_Novo;
namespace procCTe_v200 {
class TXMLCteProc;
}

// Origin of a complement invoice.
struct TRetornoNFOrigem {
    long double codigo_empresa = 0;
    long double sequencial_nota_entrada = 0;
    long double cod_cli_for = 0;
    int devolucao = 0;
    double Nota_Entrada = 0;
    QString Serie;
    double Nota_Complemento = 0;
    QString Serie_Complemento;
};

class TF_Dados_XML_Novo;

class TF_Nota_Entrada_Novo : public TF_EntryGrid2,
                             public impressao::OrigemDaNota,
                             public nota_do_item::ListaDeNotas,
                             public nota_da_importacao::ListaDeNotas {
public:
    explicit TF_Nota_Entrada_Novo(QWidget* owner = nullptr);
    ~TF_Nota_Entrada_Novo() override;

    // What the item screens and the XML import read of the list.
    db::Query& notaDaLista() override { return *Q_Nota_Entrada; }
    db::Query* configuracaoDaLista() override { return Q_ConfigPalun; }
    void alteraNotaDaLista(QObject* Sender) override { B_AlteraClick(Sender); }
    TF_Dados_XML_Novo* escolhaDoXML() override { return F_Dados_XML_Novo; }
    edoc::ClienteManager& clienteEDoc() override;

    // Tool bar additions.
    ui::SpeedButton* btnLocaliza;
    ui::SpeedButton* BtneDoc;
    ui::MenuItem* ExecutaConsulta1;
    ui::MenuItem* eDoc1;
    ui::MenuItem* ImportaXML1;
    ui::MenuItem* DadosXML1;
    // The list's own dot-matrix report object, handed to the print export.
    dotmatrix::TRDprint* RDprint = nullptr;

    // Search panel.
    ui::Panel* Panel1;
    ui::Label* Label_Empresa;
    ui::DBLookupComboBox* Combo_Empresa;
    ui::Label* Label_Campo;
    ui::ComboBox* ComboCampo;
    ui::Label* Label_Operador;
    ui::ComboBox* ComboOperador;
    ui::Label* Label_Conteudo;
    ui::Edit* Word_Search;
    ui::SpeedButton* btnPesquisaEmitente;
    ui::Label* lbEmitente;

    // Tabs.
    ui::PageControl* pgPrincipal;
    ui::TabSheet* tsNotasEntrada;
    ui::TabSheet* tsImportacaoXML;
    ui::TabSheet* tsMultiCte;

    // Tab "Notas de Entrada".
    ui::Label* lbSituacao;
    ui::CheckBox* CkbAbertas;
    ui::CheckBox* CkbAdvertencia;
    ui::CheckBox* CkbDivergentes;
    ui::CheckBox* CkbCanceladas;
    ui::CheckBox* CkbDenegadas;
    ui::CheckBox* CkbFechadas;
    ui::CheckBox* ChkAgAnalise;
    ui::CheckBox* ChkAnalisado;
    ui::Label* lbPeriodoEntrada;
    ui::DateEdit* DataInicialEd;
    ui::DateEdit* DataFinalEd;
    ui::DBGrid* view_NotasEntrada;
    ui::SpeedButton* btn_ExportaExcelNotaEntrada;

    // Tab "Importação XML": the documents addressed to the company.
    ui::Label* lbPeriodoEmissaoXML;
    ui::DateEdit* cxDataInicial;
    ui::DateEdit* cxDataFinal;
    ui::CheckBox* cbExibiDocumentosImportacaoXmllgnorada;
    ui::SpeedButton* b_importa_nota;
    ui::DBGrid* grd_ImportacaoXml;
    ui::DBGrid* view_ImportacaoXml;  // the grid's view: the same control
    ui::SpeedButton* b_mde;
    ui::SpeedButton* b_download;
    ui::SpeedButton* btnIgnorarImportacao;
    ui::SpeedButton* btnDesfazerIgnorarImportacao;
    ui::SpeedButton* cxButton1;
    ui::SpeedButton* cxButton2;
    ui::SpeedButton* btnForcarDownloadXML;
    ui::Label* lbPendente;
    ui::Label* lbManifestado;
    ui::Label* lbManifestadoConfirmado;
    ui::Label* lbManifestadoDesconhecimento;
    ui::Label* lbXmlBaixado;
    ui::SpeedButton* b_SelecionarTodos;
    ui::SpeedButton* b_DesmarcarTodos;
    ui::SpeedButton* b_InverterSelecao;
    ui::SpeedButton* btnExportaExcel;
    ui::RichLog* redtResultado;
    ui::ProgressBar* ProgressBar1;

    // Tab "Multi CTe": the freight feed.
    ui::Panel* pnPeriodoMultiCTE;
    ui::Label* lbPeriodoEmissaoCTe;
    ui::DateEdit* cxDataInicialMultiCTE;
    ui::DateEdit* cxDataFinalMultiCTE;
    ui::Panel* pnRightMultiCTE;
    ui::SpeedButton* btnPosicinarInconcistencia;
    ui::SpeedButton* btnImportarMultiCTE;
    ui::DBGrid* grd_MultiCTE;
    ui::DBGrid* view_MultiCTE;  // the grid's view: the same control
    ui::Panel* pnlGerandoNota;

    // Data.
    db::Query* Q_Nota_Entrada;
    db::UpdateSql* Upd_Nota_Entrada;
    db::DataSource* DS_Nota_Entrada;
    db::Query* Q_Empresa;
    db::DataSource* DS_Empresa;
    db::Query* Q_NotaEntradaParametro;
    db::Query* Q_ConfigPalun;
    db::Query* qryFluxoEntrada;
    db::Query* Q_BuscaNFOrigem;
    db::Query* Q_ImportaXML;
    db::Query* Q_MultiCTE;
    db::DataSource* DS;  // of Q_ImportaXML
    db::DataSource* DS_MultiCTE;
    db::Query* Q_ParametrosEDoc;
    db::Query* Q_ResultadoCiencia;
    db::Query* Q_ConsultaNota;
    db::Query* Q_ParametroMultiCte;
    // Reads a CT-e's layout version.
    xml::TXMLDocument XMLDocument1;
    procCTe_v200::TXMLCteProc* DocXMLCTe = nullptr;
    db::StoredProc* SP_DESCRICAO_SITUACAO_TELAS;

    // State kept between events.
    QString SQLOriginalNotaEntrada;
    QString SQLOriginalImportaXML;
    QString SQLOriginalMultiCTE;
    bool vAtivaCadNotaEntrada = true;
    bool telaChamadaNotaEntrada = false;
    bool vLimpaMemo = false;
    QString vFluxoEntrada;
    QString vCalculoFaturamento;
    int utiliza_nfe = 0;
    int tipo_ambiente = 0;
    bool v_AprovacaoTituloPagar = false;
    QString v_numero_titulo;  // the expense contract's instalment an XML import found
    QString ServerURL;
    // The document manager as the XML tab and the import forms reach it (headers and basic authentication).
    edoc::ClienteManager IdHTTP1;
    // The XML chooser, made once with the list.
    TF_Dados_XML_Novo* F_Dados_XML_Novo = nullptr;
    double codEmpresa = 0;
    QString e_delimitador;
    double id_categoria_MultiCTe = 0;

    // Life cycle and actions.
    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    void FormDestroy(QObject* Sender) override;
    void B_NovoClick(QObject* Sender);
    void B_AlteraClick(QObject* Sender) override;
    void B_ExcluiClick(QObject* Sender) override;
    void btnLocalizaClick(QObject* Sender);
    void BtneDocClick(QObject* Sender);
    void DadosXML1Click(QObject* Sender);
    // Sets IdHTTP1 up for the selected company's document manager; every missing setting is a red
    // line of the result panel, then it raises.
    void ConectaEDoc();

    // ---- tab "Importação XML" ----
    // One line of the result panel, in the colour and style given; the window keeps painting.
    void EscreveResultado(const QString& Texto, const QColor& Cor, ui::TFontStyles Estilo = 0);
    void ManifestaChaves(const QString& Especie, int ArquivoInvalido = 0, const QString& CienciaConfirmada = {});
    int QtdeSelecionadas();
    int QtdeSelecionadasAutorizadas();
    void ValidaEspecieSelecionada(const QString& Especie);
    void b_mdeClick(QObject* Sender);
    void btnIgnorarImportacaoClick(QObject* Sender);
    void btnDesfazerIgnorarImportacaoClick(QObject* Sender);
    void btnForcarDownloadXMLClick(QObject* Sender);
    void cxButton2Click(QObject* Sender);
    void btnExportaExcelClick(QObject* Sender);
    void cbExibiDocumentosImportacaoXmllgnoradaClick(QObject* Sender);
    void Q_ImportaXMLAfterScroll(db::DataSet& DataSet);
    // The manifest history of a key (the "MDe" columns of both tabs).
    void AbreHistoricoManifesto(const QString& Chave, bool Sincronizar, const QString& Especie = {}, const QString& Empresa = {});
    // The legend colour of a document row; false when the row is drawn struck out.
    bool CorDocumento(const core::Variant& Situacao, const core::Variant& MDe, const core::Variant& XML, const core::Variant& Cadastrado,
                      const core::Variant& Evento, const core::Variant& Ciencia, QColor& Cor) const;

    // ---- an invoice from one document's XML ----
    void b_importa_notaClick(QObject* Sender);
    // false when the import stopped with its red line.
    bool ImportaXMLChave(const core::Variant& Empresa, const QString& Chave, const QString& Especie, const QString& Numero);
    void VersaoXML(const QStringList& Linhas, const QString& Especie, QString& Versao);
    // Refuses a CT-e layout other than 3.00 and 4.00; loads the document into a new importer form.
    void CarregaCTe(const QStringList& Linhas, const QString& Especie);
    void VerificaNotaCancelada(const QString& Situacao, QString& Mensagem);

    // ---- tab "Multi CTe" ----
    void btnImportarMultiCTEClick(QObject* Sender);
    void ImportaMultiCTe(const core::Variant& Empresa, const QString& Chave, const QString& Numero);
    void GravaLogErroMultiCTE(const core::Variant& FProtocoloIntegracao, const QString& FMessage);
    void NotificarErroMultiCTE(QObject* Sender, const std::exception& E);
    void btnPosicinarInconcistenciaClick(QObject* Sender);
    void btnPesquisaEmitenteClick(QObject* Sender);
    void btn_ExportaExcelNotaEntradaClick(QObject* Sender);
    // Prints the current invoice through the print export the configuration names.
    void B_PrintClick(QObject* Sender) override;
    const db::DataSet* notaCorrente() const override;
    // The rural property chosen in the print options of the invoice being printed.
    std::optional<double> propriedadeEscolhida() const override { return propriedadeEscolhida_; }
    void notaNumerada(double sequencial) override;
    void ComboCampoCloseUp(QObject* Sender);
    void ComboOperadorCloseUp(QObject* Sender);
    void Combo_EmpresaCloseUp(QObject* Sender);
    void Word_SearchChange(QObject* Sender);
    void Word_SearchExit(QObject* Sender);
    void pgPrincipalChange(QObject* Sender);

    // Dataset rules of the header record.
    void Q_Nota_EntradaBeforeOpen(db::DataSet& DataSet);
    void Q_Nota_EntradaAfterOpen(db::DataSet& DataSet);
    void Q_Nota_EntradaAfterInsert(db::DataSet& DataSet);
    void Q_Nota_EntradaBeforePost(db::DataSet& DataSet);
    void Q_Nota_EntradaAfterPost(db::DataSet& DataSet);
    void Q_Nota_EntradaBeforeDelete(db::DataSet& DataSet);
    void Q_Nota_EntradaAfterScroll(db::DataSet& DataSet);

    TRetornoNFOrigem BuscaNFOrigem(const TRetornoNFOrigem& NF);
    bool ChaveAcessoObrigatoria();
    // The header's model is electronic; and its key is typed here (the company does not issue it).
    bool ModeloEletronico();
    bool ModeloTemChave();

    // The company chosen in the company box: 0 for "<Todas>".
    double EmpresaSelecionada() const;

private:
    std::optional<double> propriedadeEscolhida_;
    void criaComponentes();
    void criaConsultas();
    void montaTela();
    void criaRegistro();
    void pesquisaNotasEntrada();
    void pesquisaImportacaoXML(QObject* Sender);
    void pesquisaMultiCTe();
    void criaDocumentos();
    void montaDocumentos();
    // Reopens Q_ParametrosEDoc for the company.
    void abreParametrosEDoc(double Empresa);
    // The search panel's condition for the tab's column; false (after telling the user) when the
    // typed value does not suit the field. The value goes in as the bound parameter PESQUISA.
    bool condicaoPesquisa(const QString& coluna, QString& condicao, core::Variant& valor);
    bool periodoValido();
    void selecionaEmpresaDaSessao();
    bool empresaNaoSelecionada();
    void atualizaSituacoes();
    QColor corDaSituacao(const QString& situacao) const;
    void execBloco(const QString& bloco);
    std::unique_ptr<db::Query> consultaAvulsa(const QString& sql) const;
    // Rules of the header's post, in their order (the record file).
    void regrasAntesDeGravar(db::DataSet& q);
    void regraChaveAcesso(db::DataSet& q, const QString& cnpjParte, const QString& cnpjEmpresa);
    void regraRecepcao(db::DataSet& q);
    void regraContaContabil(db::DataSet& q);
    void regraRecepcaoFisicaEFrete(db::DataSet& q);

    // The search panel's condition into a tab's query at "/*FILTRO*/", its value bound.
    void poeCondicao(db::Query& q, const QString& condicao, const core::Variant& valor);
    bool recepcaoFisica_ = false;
    bool marcandoTodos_ = false;  // ticks set by code: no species check per row  // the category has a physical reception (read by the post rules)
    std::unique_ptr<db::Query> q_nota_entrada_, q_empresa_, q_parametro_, q_config_, q_fluxo_, q_origem_, q_xml_, q_cte_,
        q_parametros_edoc_, q_resultado_ciencia_, q_consulta_nota_, q_parametro_multicte_;
    std::unique_ptr<db::DataSource> ds_xml_, ds_cte_;
    std::unique_ptr<db::UpdateSql> upd_nota_entrada_;
    std::unique_ptr<db::DataSource> ds_nota_entrada_, ds_empresa_;
    std::unique_ptr<db::StoredProc> sp_situacao_;
    std::unique_ptr<dotmatrix::TRDprint> rdprint_;
};

extern TF_Nota_Entrada_Novo* F_Nota_Entrada_Novo;
// The freight feed is importing: the importers report instead of asking. The XML import's own
// state (vNotaImportadaXML, ImportacaoAutomatica, ...) is declared with xmlimport/NotaDaImportacao.h.
extern bool vImportacaoMultiCTe;
