#pragma once
// The purchase-invoice list, the window the host opens, and the header record of its query:
// the invoice detail edits the current row of Q_Nota_Entrada through DS_Nota_Entrada, so the
// rules on insert, post and delete of an invoice header live here.
#include "edoc/ManagerEDoc.h"
#include "frame/forms/C_EntryGrid2.h"
#include "platform/core/Variant.h"
#include "printing/layouts/U_Impressao_Nota_Entrada.h"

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

class TF_Nota_Entrada_Novo : public TF_EntryGrid2, public impressao::OrigemDaNota {
public:
    explicit TF_Nota_Entrada_Novo(QWidget* owner = nullptr);
    ~TF_Nota_Entrada_Novo() override;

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

    // Tab "Importação XML" and "Multi CTe": their own searches come later.
    ui::Label* lbPeriodoEmissaoXML;
    ui::DateEdit* DataInicialXML;
    ui::DateEdit* DataFinalXML;
    ui::CheckBox* ChkIgnorados;
    ui::SpeedButton* btnIgnorarImportacao;
    ui::SpeedButton* btnDesfazerIgnorarImportacao;
    ui::Label* lbPeriodoEmissaoCTe;
    ui::DateEdit* DataInicialCTe;
    ui::DateEdit* DataFinalCTe;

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
    // Sets IdHTTP1 up for the session company's document manager; raises when a value is missing.
    void ConectaEDoc();
    void btnPesquisaEmitenteClick(QObject* Sender);
    void btn_ExportaExcelNotaEntradaClick(QObject* Sender);
    // Prints the current invoice through the print export the configuration names.
    void B_PrintClick(QObject* Sender) override;
    const db::DataSet* notaCorrente() const override;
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

    // The company chosen in the company box: 0 for "<Todas>".
    double EmpresaSelecionada() const;

private:
    void criaComponentes();
    void criaConsultas();
    void montaTela();
    void criaRegistro();
    void pesquisaNotasEntrada();
    // The search panel's condition for the tab's column; false (after telling the user) when the
    // typed value does not suit the field. The value goes in as the bound parameter PESQUISA.
    bool condicaoPesquisa(const QString& coluna, QString& condicao, core::Variant& valor);
    bool periodoValido();
    void selecionaEmpresaDaSessao();
    bool empresaNaoSelecionada();
    void atualizaSituacoes();
    QColor corDaSituacao(const QString& situacao) const;
    void avisoIndisponivel(const QString& funcao);
    void execBloco(const QString& bloco);
    std::unique_ptr<db::Query> consultaAvulsa(const QString& sql) const;
    // Rules of the header's post, in their order (the record file).
    void regrasAntesDeGravar(db::DataSet& q);
    void regraChaveAcesso(db::DataSet& q, const QString& cnpjParte, const QString& cnpjEmpresa);
    void regraRecepcao(db::DataSet& q);
    void regraContaContabil(db::DataSet& q);
    void regraRecepcaoFisicaEFrete(db::DataSet& q);

    bool recepcaoFisica_ = false;  // the category has a physical reception (read by the post rules)
    std::unique_ptr<db::Query> q_nota_entrada_, q_empresa_, q_parametro_, q_config_, q_fluxo_, q_origem_, q_xml_, q_cte_;
    std::unique_ptr<db::UpdateSql> upd_nota_entrada_;
    std::unique_ptr<db::DataSource> ds_nota_entrada_, ds_empresa_;
    std::unique_ptr<db::StoredProc> sp_situacao_;
    std::unique_ptr<dotmatrix::TRDprint> rdprint_;
};

extern TF_Nota_Entrada_Novo* F_Nota_Entrada_Novo;
// An XML import is saving the invoice: the supplier-or-client check is skipped.
extern bool vNotaImportadaXML;
// The freight feed is importing: the importers report instead of asking.
extern bool vImportacaoMultiCTe;
// Shared with the XML import forms: an unattended import is running (refusals are raised, not
// shown); the import's save is committing (the detail raises instead of asking); closing the
// imported invoice failed.
extern bool ImportacaoAutomatica;
extern bool ImportandoXML;
extern bool ImportadoComInconsistencia;
