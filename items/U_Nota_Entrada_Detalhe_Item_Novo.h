#pragma once
// The item screen of a purchase invoice: edits one row of the invoice detail's item query (it
// owns no row of its own; every data control looks at the detail's DS_Item_Entrada). One
// instance lives as long as the invoice detail, which calls its checks while it posts items.
#include "frame/forms/C_DetailGrid2.h"
#include "items/CalculoItemEntrada.h"
#include "items/U_RegraImpostoEntrada.h"
#include "platform/core/Variant.h"

#include <QString>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

namespace db {
class DataSet;
class DataSource;
class Field;
class Query;
class StoredProc;
class UpdateSql;
}  // namespace db
namespace ui {
class CheckBox;
class ComboBox;
class CurrencyEdit;
class MenuItem;
class PopupMenu;
class DBCheckBox;
class DBComboBox;
class DBDateEdit;
class DBEdit;
class DBGrid;
class GridColumn;
class DBLookupComboBox;
class DBMemo;
class DBRadioGroup;
class DBText;
class PageControl;
class RadioGroup;
class TabSheet;
}  // namespace ui

// Which of the item's bases and values a run of the tax engine may overwrite; what is not named
// keeps its value (a value released for typing, a base the clerk typed).
struct AtualizaImpostosItem {
    bool base = false;            // BASE_CALCULO_ICMS even when it is not 0
    bool valorImposto = false;    // VALOR_ICMS_NFE
    bool baseIpi = false, valorIpi = false;
    bool basePisCofins = false;
    bool baseIss = false;
    bool valorPis = false, valorCofins = false, valorIss = false;
    bool valorDesoneracao = false;  // the relieved ICMS
};

class TF_Nota_Entrada_Detalhe_Item_Novo : public TF_DetailGrid2 {
public:
    explicit TF_Nota_Entrada_Detalhe_Item_Novo(QWidget* owner = nullptr);
    ~TF_Nota_Entrada_Detalhe_Item_Novo() override;

    // The data source of the detail's item query; every data control is bound to it.
    void LigaDadosItem(db::DataSource* fonte);

    // ---- code and values panels ----
    ui::Panel *Panel1, *pnlCodigo, *pnlCodigoProduto, *pnlNotaSaida, *pnlFabricante, *pnlAplicacaoDireta, *pnlValores;
    ui::DBEdit* DBEdit1;  // CODIGO_MATERIAL
    ui::SpeedButton* b_fornecedor;
    ui::DBText* DBText1;  // NOME_MATERIAL
    ui::Edit* edtNotaRemessa;
    ui::SpeedButton* btnNotaRemessa;
    ui::Edit* Edit1;  // supplier material code
    ui::DBCheckBox* cbTipoAplicacao;
    ui::DBMemo* DBMemoDetalhes;  // DETALHES
    ui::DBEdit* DBEdit11;        // CODIGO_ALMOXARIFADO
    ui::SpeedButton* b_almoxarifado;
    ui::DBText* DBText11;  // NOME_ALMOXARIFADO
    ui::Label* LabelQuantidadeCaixa;
    ui::DBEdit* DBEdit19;  // QUANTIDADE_CAIXA
    ui::DBEdit* DBEdit13;  // QUANTIDADE_CONVERSAO
    ui::DBLookupComboBox* DBLookupComboBox1;  // CODIGO_UNIDADE_MEDIDA
    ui::DBEdit* DBEdit3;   // VALOR_UNITARIO_ITEM
    ui::DBEdit* DBEdit12;  // PERCENTUAL_DESCONTO_ITEM
    ui::DBEdit* DBEdit17;  // VALOR_DESCONTO_ITEM
    ui::DBEdit* DBEdit14;  // VALOR_MERCADORIA
    ui::DBEdit* DBEdit46;  // VALOR_FRETE
    ui::DBEdit* DBEdit15;  // VALOR_IPI
    ui::DBEdit* DBEditValorTotal;  // VALOR_TOTAL
    ui::DBCheckBox* cbNaoConsideraDesconto;  // NAO_CONSIDERA_DESCONTO
    ui::DBEdit* DBEdit10;  // VALOR_UNITARIO, the unit cost (read-only)
    ui::DBEdit* DBTxtQdtEstoque;  // QUANTIDADE_UND

    // ---- taxes ----
    ui::GroupBox* GroupBox1;  // "Tributação"
    ui::PageControl* PageControl4;
    ui::TabSheet *TabSheet10, *TSICMSST, *TabSheet12, *TabSheet13, *TabSheet14, *TabIVA, *tbDifal, *tbPrevidencia;
    ui::SpeedButton* btnVisualizaRegrasImpostos;
    ui::DBEdit* DBEdit18;  // CODIGO_NATUREZA_OPERACAO
    ui::SpeedButton* b_cfop;
    ui::DBText* DBTextNatureza;
    ui::DBEdit* DBEdit20;  // CODIGO_SITUACAO_TRIBUTARIA
    ui::SpeedButton* b_STributaria;
    ui::DBText* DBTextCstIcms;
    ui::DBEdit *DBEdit43, *DBEdit4, *DBEdit16, *DBEdit44, *edtIcmsDiferido,
        *Edt_AliquotaEstadoOrigem, *DBEdit37, *Edt_ValorIcmsDestacadoNfe;
    ui::DBEdit *DBEditAliquotaIcmsSt, *DBEditReducaoIcmsSt, *DBEditBaseIcmsSt, *DbEdtValorAproveitamentoICMSST;
    ui::DBLookupComboBox* DBLCBFormatoICMSST;  // FORMATO_ICMS_ST_RETIDO
    ui::DBEdit* DBEdit38;  // SITUACAO_TRIBUTARIA_IPI
    ui::SpeedButton* SpeedButton11;
    ui::DBText* DBTextCstIpi;
    ui::DBEdit *DBEdit5, *DBEdit47, *DBEdit48;
    ui::DBEdit* DBEditBaseCredito;  // CODIGO_BASE_CREDITO
    ui::SpeedButton* b_base_credito;
    ui::DBText* DBTextBaseCredito;
    ui::DBEdit* DBEditTipoCredito;  // CODIGO_TIPO_CREDITO
    ui::SpeedButton* b_tipo_credito;
    ui::DBText* DBTextTipoCredito;
    ui::DBEdit* DBEditCstPis;  // SITUACAO_TRIBUTARIA_PIS
    ui::SpeedButton* b_sit_pis_cofins;
    ui::DBText* DBTextCstPis;
    ui::DBEdit *DBEditAliquotaPis, *DBEditAliquotaCofins, *DBEditCreditoPresumido, *DBEditBasePis, *DBEditValorPis,
        *DBEditBaseCofins, *DBEditValorCofins;
    ui::DBEdit *DBEdit58, *DBEdit59, *DBEdit60;
    ui::DBEdit *DBEdit45, *DBEditBASEDIFERENCIAL, *Edt_ValorDiferencialAliquota;
    // liberation boxes of the computed values, relief, pauta, observation printing, retained ST
    ui::DBCheckBox *chkLiberadaBaseICMS, *chkLiberadoICMS, *chkLiberadoIPI, *chkLiberadoPIS, *chkLiberadoCOFINS, *chkLiberadoISS,
        *chkLiberadaValorDesoneracao, *CKLIBERABASEDIF;
    ui::DBEdit *Edt_AliquotaDesoneracao, *Edt_ValorDesoneracao;
    ui::DBCheckBox *ckbBaseICMSPauta, *ckbBaseICMSSTPauta;
    ui::GroupBox* GPObsIcms;
    ui::DBCheckBox* dbCheckImprimeObsLivros;
    ui::DBEdit *DBEditCSTOBS, *DBEditObsAliq, *DBEditObsAliqRed, *DBEditObsBase, *DBEditObsValor;
    ui::SpeedButton* b_cst_obsicms;
    ui::DBText* DBTextCstObs;  // DESC_CST_OBS_ICMS
    ui::GroupBox *gbDiferencialAliquota, *gbAproveitamentoICMSST, *gbSemAproveitamentoICMSST;
    ui::DBEdit *DbEdtBaseSAproveitamentoICMSST, *DbEdtAliquotaSAproveitamentoICMSST, *DbEdtReducaoSAproveitamentoICMSST,
        *DbEdtValorSAproveitamentoICMSST;
    ui::GroupBox* GroupBox2;  // "Estoque"
    ui::DBCheckBox *cbIcms, *cbIpi, *cbPis, *cbCofins, *CBICMSST, *cbCreditaDifal;

    // ---- lower tabs ----
    ui::PageControl* PageControl1;
    ui::TabSheet *TabSheet2, *TabLoteValidade, *TabSheet1, *TS_Importacao;
    ui::DBGrid* cxGridDistribuicao;
    ui::DBGrid* grdLoteValidade;
    ui::PageControl* PageControl2;
    ui::TabSheet *TabSheet3, *TabSheet11;
    ui::DBRadioGroup* cxDBRadioGroup2;  // TIPO_DI
    ui::DBEdit* DBEdit62;               // NUMERO_DI
    ui::DBDateEdit* cxDBDateEdit1;      // DATA_REGISTRO_DI
    ui::DBEdit* DBEdtExportador;        // CODIGO_FORNECEDOR_EXPORTADOR
    ui::DBEdit* DBEdit66;               // UF_DESEMBARACO
    ui::DBEdit* DBEdit67;               // LOCAL_DESEMBARACO
    ui::DBDateEdit* cxDBDateEdit2;      // DATA_DESEMBARACO
    ui::DBEdit* DBEdit26;               // BASE_CALCULO_IMPORTACAO
    ui::DBEdit* DBEdit36;               // DESPESAS_ADUANEIRAS
    ui::DBEdit* DBEdit64;               // IOF
    ui::DBRadioGroup* rgTipoIntermediador;  // IMPORT_TIPO_INTERMEDIADOR
    ui::DBEdit* DBIntermediador;

    // ---- financial distribution ----
    ui::Button *b_add_obj_custo_empenho, *b_modify_obj_custo_empenho, *b_exc_obj_custo_empenho, *btnDespesa;
    ui::MenuItem* Despesa1;  // with Adiciona1, Modifica1 and Exclui1 of PopupMenu2
    ui::Panel* pnlTabelaRateio;
    ui::Edit* Edit2;  // apportionment table
    ui::SpeedButton *SpeedButton1, *SpeedButton2;
    ui::Label* Label29;
    std::unique_ptr<db::Query> Q_Total_Custo, Q_Viagem_Despesa, Q_VerificaOrdemServicoIndustrial;
    std::unique_ptr<db::UpdateSql> UPD_Objeto_Custo_Empenho;
    std::unique_ptr<db::DataSource> DS_Total_Custo;
    void b_add_obj_custo_empenhoClick(QObject* Sender);
    void b_modify_obj_custo_empenhoClick(QObject* Sender);
    void b_exc_obj_custo_empenhoClick(QObject* Sender);
    void btnDespesaClick(QObject* Sender);
    void SpeedButton1Click(QObject* Sender);
    void Edit2Exit(QObject* Sender);
    void SpeedButton2Click(QObject* Sender);
    void TabSheet2Show(QObject* Sender);
    void Q_Objeto_Custo_EmpenhoBeforeOpen(db::DataSet& DataSet);
    void Q_Objeto_Custo_EmpenhoAfterOpen(db::DataSet& DataSet);
    void Q_Total_CustoBeforeOpen(db::DataSet& DataSet);
    void Q_Total_CustoAfterOpen(db::DataSet& DataSet);
    void Q_Objeto_Custo_EmpenhoAfterInsert(db::DataSet& DataSet);
    void Q_Objeto_Custo_EmpenhoBeforePost(db::DataSet& DataSet);
    void Q_Objeto_Custo_EmpenhoBeforeDelete(db::DataSet& DataSet);
    void AtualizarDistribuicaoFinanceira();
    // The invoice detail's referenced-invoice mode for the current invoice (0 none).
    int Referenciada();
    // The item row the screen edits (its main query, else the detail's item query).
    db::Query& ItemEntrada() const { return item(); }

    // ---- satellite queries ----
    std::unique_ptr<db::Query> Q_Categoria, Q_Unidade, Q_FormatoICMSSTRetido, Q_Bem, Q_TotalLote, Q_LoteValidade,
        Q_Objeto_Custo_Empenho, Q_SeriePlaca, Q_ValidaNotaAlmoxarifado;
    std::unique_ptr<db::DataSource> DS_Unidade, DS_FormatoICMSSTRetido, DS_Objeto_Custo_Empenho, DS_LoteValidade;
    // the complement chain of the unit cost, the CFOP's credit parameters, the server's round:
    // prepared once, on first use
    std::unique_ptr<db::Query> Q_NF_Complementar, Q_NF_Origem, Q_NF_Item, Q_NF_Cadeia, Q_NF_CadeiaItens, Q_BaseCreditoCFOP;

    // ---- form state ----
    double ValorUnitarioAntigo = 0;
    bool executaVerificaSituacao = false;
    bool vCalculaQtdeEstoque = true;
    int V_CodigoTipoTributacao = 0, V_Diferimento = 0, V_CodigoTipoReducao = 0;
    QString V_CodigoSituacaoTributaria;
    bool V_CteDifal = false;
    double Cfop_Old = 0, codBemOld = 0, old_total_item = 0, new_total_item = 0, Custo_medio_unit_old = 0,
           Custo_medio_unit_new = 0;
    bool ClickAdiciona = false, Novo = false;
    int plano_contas_unificado = 0;
    int controle_patrimonial = 0;
    QChar vOperacaoControlePatrimonial = QLatin1Char('0');
    bool vImpostoEntradaAutomatico = false;
    core::Variant vDataImpostoEntradaAutomatico;
    bool validaBaseCiap = false;
    // remembered values of the value and tax fields (entry in _Old, exit in _New; empty = 0)
    double valor_unitario_Old = 0, valor_unitario_new = 0, desconto_Old = 0, desconto_New = 0, valorDescontoOld = 0,
           valorDescontoNew = 0, valor_total_Old = 0, valor_total_New = 0, valor_ipi_Old = 0, valor_ipi_New = 0,
           valor_frete_Old = 0, valor_frete_New = 0, qtde_caixas_Old = 0, qtde_caixas_New = 0;
    double CFOP_new = 0, quantidade_Old = 0, quantidade_new = 0, qtd_compra_old = 0, qtd_compra_new = 0, qtd_estoque_old = 0,
           qtd_estoque_new = 0, Qtde_Conv = 0;
    QString sit_trib_Old, sit_trib_New, sitTribIPIOld, sitTribIPINew, sit_trib_pis_cofins_old, sit_trib_pis_cofins_new;
    double aliq_Old = 0, aliq_New = 0, aliq_red_Old = 0, aliq_red_New = 0, base_Old = 0, base_New = 0, valor_icms_old = 0,
           valor_icms_new = 0, aliq_Desoneracao_Old = 0, aliq_Desoneracao_New = 0, Valor_Icms_Destacado_Nfe_Old = 0,
           Valor_Icms_Destacado_Nfe_New = 0, aliq_estado_origem_old = 0, aliq_estado_origem_new = 0, aliq_icms_interno_old = 0,
           aliq_icms_interno_new = 0, aliq_IPI_Old = 0, aliq_IPI_New = 0, base_ipi_old = 0, base_ipi_New = 0, base_iss_old = 0,
           base_iss_new = 0, aliq_iss_old = 0, aliq_iss_new = 0;
    bool vHabilitaCheck = false;
    int V_Codigo_TipoTributacao = 0;
    double V_Valor_ICMS = 0, V_Valor_Desonerado = 0;
    // the dataset events parked by GravaItemImediato
    std::function<void(db::DataSet&)> eventoBefore, eventoAfter;

    // ---- frame ----
    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    void FormClose(QObject* Sender, ui::TCloseAction& Action) override;
    void FormDestroy(QObject* Sender);
    void B_GravaClick(QObject* Sender) override;
    void B_NovoClick(QObject* Sender) override;
    void B_SairClick(QObject* Sender) override;
    void PageControl1Change(QObject* Sender);
    void PageControl4Change(QObject* Sender);
    void AjustaForm();
    void HabilitaIcmsDestacadoNfe(int TipoTributacao);
    void LiberaSomenteValidadeLote(bool Liberar);
    void PosicionaPaineisCodigo();

    // ---- material and automatic entry taxes ----
    void DBEdit1Exit(QObject* Sender);
    void b_fornecedorClick(QObject* Sender);
    void Edit1Exit(QObject* Sender);
    void btnVisualizaRegrasImpostosClick(QObject* Sender);
    void DBLookupComboBox1Click(QObject* Sender);
    void HabilitaDesabilitaImpostoEntradaAutomatico();
    void AtualizaCreditosSituacao(int TipoICMS, int SubstituicaoTributaria, int TipoIPI, int TipoPisCofins,
                                  int IncideCustoMedio);
    QString SituacaoMaterial(const QString& CodigoMaterial);
    void LimpaCamposImpostoAutomatico();
    void BloqueiaCamposImpostoAutomatico();
    void CorCamposImpostoAutomatico(const QColor& Cor);

    // ---- warehouse, direct application, shipment note ----
    void b_almoxarifadoClick(QObject* Sender);
    void DBEdit11Exit(QObject* Sender);
    void cbTipoAplicacaoClick(QObject* Sender);
    void btnNotaRemessaClick(QObject* Sender);
    void edtNotaRemessaExit(QObject* Sender);
    void VerificaAplicacaoDireta();
    bool MaterialOrdemCompraEntregue(double CodigoMaterial, double SequencialNotaEntrada);
    bool ValidaNotaAlmoxarifado();
    bool MaterialFamiliaCombustivel();
    void verificaBoletimNotaEntrada();
    double QuantidadeProdutosCaixaUnitaria();
    void Verifica_Insercao_Automatica();

    // ---- values and apportionment (the invoice detail and the importers call Valor_Unitario and
    // configurarCampoDesconto on this instance, shown or not) ----
    void Valor_Unitario(QObject* Sender);
    void Valor_Unitario_Item(QObject* Sender);
    void Valor_Total_Item(QObject* Sender);
    void Valor_Total(QObject* Sender);
    double Redonda(double VR, int casasDecimais);  // as the database server's ROUND
    double RedondaValores(double Vr, int Casas);   // on the client, halves to even
    void configurarCampoDesconto(double sequencial_item_entrada, double desconto_item, const QString& gravar_valor);
    void GravaItemImediato();
    void DBEdit3Enter(QObject* Sender);
    void DBEdit3Exit(QObject* Sender);
    void DBEdit12Enter(QObject* Sender);
    void DBEdit12Exit(QObject* Sender);
    void DBEdit14Enter(QObject* Sender);
    void DBEdit14Exit(QObject* Sender);
    void DBEdit15Enter(QObject* Sender);
    void DBEdit15Exit(QObject* Sender);
    void DBEdit17Enter(QObject* Sender);
    void DBEdit17Exit(QObject* Sender);
    void DBEdit46Enter(QObject* Sender);
    void DBEdit46Exit(QObject* Sender);
    void DBEdit19Enter(QObject* Sender);
    void DBEdit19Exit(QObject* Sender);
    void DBEdit6Exit(QObject* Sender);
    void DBEdit7Exit(QObject* Sender);
    void DBEdit8Exit(QObject* Sender);
    void DBEdit9Exit(QObject* Sender);
    void cbNaoConsideraDescontoClick(QObject* Sender);
    // Unticks (or re-runs) the six liberation boxes of the computed values.
    void LiberacaoReset(bool DesoneracaoTambem = false);
    // The same for the boxes listed: a ticked box is unticked, an unticked one re-run.
    void LiberaCaixas(std::initializer_list<ui::DBCheckBox*> Caixas);

    // ---- CFOP and quantity ----
    void b_cfopClick(QObject* Sender);
    void DBEdit18Enter(QObject* Sender);
    void DBEdit18Exit(QObject* Sender);  // also run by the invoice detail's item insertion
    void DBEdit13Enter(QObject* Sender);
    void DBEdit13Exit(QObject* Sender);  // also the unit box's close-up and exit

    // ---- tax situation ----
    // pergunta is accepted and ignored: the engine asks nothing.
    void verifica_situacao(const QString& situacao_icms, const QString& situacao_ipi, const QString& situacao_pis_cofins,
                           bool pergunta, const AtualizaImpostosItem& atualiza);
    bool VerificaDifalCte();

    // ---- ICMS, ICMS ST, IPI and ISS fields ----
    void b_STributariaClick(QObject* Sender);
    void SpeedButton11Click(QObject* Sender);
    void b_cst_obsicmsClick(QObject* Sender);
    void DBEdit20Enter(QObject* Sender);
    void DBEdit20Exit(QObject* Sender);
    void DBEdit38Enter(QObject* Sender);
    void DBEdit38Exit(QObject* Sender);
    void DBEdit4Enter(QObject* Sender);
    void DBEdit4Exit(QObject* Sender);
    void DBEdit16Enter(QObject* Sender);
    void DBEdit16Exit(QObject* Sender);
    void DBEdit43Enter(QObject* Sender);
    void DBEdit43Exit(QObject* Sender);
    void DBEdit44Enter(QObject* Sender);
    void DBEdit44Exit(QObject* Sender);
    void DBEdit44Change(QObject* Sender);
    void edtIcmsDiferidoExit(QObject* Sender);
    void Edt_AliquotaDesoneracaoEnter(QObject* Sender);
    void Edt_AliquotaDesoneracaoExit(QObject* Sender);
    void Edt_ValorIcmsDestacadoNfeEnter(QObject* Sender);
    void Edt_ValorIcmsDestacadoNfeExit(QObject* Sender);
    void Edt_AliquotaEstadoOrigemEnter(QObject* Sender);
    void Edt_AliquotaEstadoOrigemExit(QObject* Sender);
    void DBEdit37Enter(QObject* Sender);
    void DBEdit37Exit(QObject* Sender);
    void DBEditBASEDIFERENCIALExit(QObject* Sender);
    void DBEdit45Exit(QObject* Sender);
    void DBEdit5Enter(QObject* Sender);
    void DBEdit5Exit(QObject* Sender);
    void DBEdit47Enter(QObject* Sender);
    void DBEdit47Exit(QObject* Sender);
    void DBEdit58Enter(QObject* Sender);
    void DBEdit58Exit(QObject* Sender);
    void DBEdit59Enter(QObject* Sender);
    void DBEdit59Exit(QObject* Sender);
    void DBEditCSTOBSExit(QObject* Sender);
    void DBEditCSTOBSKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void dbCheckImprimeObsLivrosClick(QObject* Sender);
    void DBLCBFormatoICMSSTCloseUp(QObject* Sender);
    void DbEdtValorSAproveitamentoICMSSTExit(QObject* Sender);
    void cbIcmsClick(QObject* Sender);
    void cbIpiClick(QObject* Sender);
    void cbPisClick(QObject* Sender);
    void cbCofinsClick(QObject* Sender);
    void CBICMSSTClick(QObject* Sender);
    void CKLIBERABASEDIFClick(QObject* Sender);
    void HabilitaCamposDesoneracao(ui::DBEdit* Aliquota, ui::DBEdit* Valor, double RegimeEspecial, ui::DBCheckBox* Libera);
    void HabilitaCamposObsIcms(bool Habilita);
    void AtualizaIcmsDestacadoNfe();
    double BuscaAliquotaObservacaoImposto(double codigo_empresa, double codigo_natureza_operacao, double tipo_imposto);
    // The one click handler of the liberation boxes.
    void chkLiberadoICMSClick(QObject* Sender);
    bool BuscaBaseICMS();
    int ExigeBeneficioFiscalIcms(double Empresa);
    int LiminarExcluirIcmsBasePis(double Fornecedor);
    // The rate difference of the ICMS tab.
    void AtualizaDiferencialAliquota();
    void MarcaDifAliquotaAutomatico();
    bool MarcarAutoNotaEntradaDifal(double Empresa);
    void RecalculaDifalItem();
    void CalculaDifalItem();
    void HabilitaAbaDifal();
    void AjusteIcmsDesonerado();
    // The tax fields' states from the row as the screen is shown.
    void MostraImpostos();
    bool GerarBem();
    void atualizaDadosBemPatrimonio();
    bool validaSomaParcelaCIAPBem();
    void excluirCiapItem(double SequencialItemEntrada);

    // The rule row applied last by the material exit (the rules viewer shows their ids).
    TRetornaRegra RegraICMS, RegraIPI, RegraPISCOFINS;

    // ---- fixed asset ----
    ui::DBEdit* DBEdit34;  // CODIGO_BEM_INICIAL
    ui::DBEdit* DBEdit29;  // CODIGO_BEM (an existing asset)
    ui::SpeedButton* SpeedButton8;
    ui::DBEdit* DBEdit21;  // DESCRICAO_BEM
    ui::Panel *PnlPatrimonioGeral, *PnlPatrimonioDepreciacao, *PnlPatrimonioCiap, *PnlLocalizacaoObjetoGeral, *PnlLocGeral;
    ui::DBEdit* DBEdit22;  // ID_CATEGORIA_BEM
    ui::SpeedButton* SpeedButton3;
    ui::DBEdit* DBEdit25;  // CODIGO_MARCA_BEM
    ui::SpeedButton* B_Marca;
    ui::DBEdit* DBEdit24;  // CODIGO_MODELO_BEM
    ui::SpeedButton* SpeedButton4;
    ui::DBEdit* DBEdit30;  // VALOR_BASE_DEPRECIACAO_BEM
    ui::PageControl *pcPatrimonio, *pcLocalizacao;
    ui::TabSheet *tsSeriePlaca, *TabSheet4, *TabSheet5, *TabSheet9, *TabSheet8, *tsCiap, *TabSheet6, *TabSheet7;
    ui::DBGrid* dbgSeriePlaca;
    ui::DBEdit* DBEdit31;  // TAXA_DEPRECIACAO_BEM
    ui::DBEdit* DBEdit27;  // VIDA_UTIL_BEM
    ui::DBText* DBText19;  // VALOR_BASE_DEPRECIACAO_BEM
    ui::Label* Label43;
    ui::DBEdit* DBEdit32;  // VALOR_DEPRECIACAO_ACUMULADA
    ui::DBGrid* cxGrid1;   // the split over cost objects
    ui::Button *b_AdicionaHistorico, *b_ExcluiHistorico;
    ui::PopupMenu* PopupMenuLocalizacao;
    ui::DBEdit* DBEdit23;  // CODIGO_OBJETO_CUSTO_BEM
    ui::SpeedButton* SpeedButton7;
    ui::DBEdit* DBEdit28;  // ID_LOCAL_BEM
    ui::SpeedButton* SpeedButton5;
    ui::DBEdit* DBEdit33;  // RESPONSAVEL_BEM
    ui::SpeedButton* SpeedButton6;
    ui::DBMemo* DBMemoObservacaoLocal;  // OBSERVACAO_LOCAL_BEM
    ui::DBMemo* DBMemoComplemento;      // COMPLEMENTO_BEM
    ui::DBEdit* DBEdit35;  // CODIGO_AGREGADO
    ui::SpeedButton* SpeedButton9;
    std::unique_ptr<db::Query> Q_Bens, Q_Localizacao_Bem;
    std::unique_ptr<db::UpdateSql> UPD_SeriePlaca, Upd_Localizacao_Bem;
    std::unique_ptr<db::DataSource> DS_SeriePlaca, DS_Localizacao_Bem;
    QString codBemNew;
    double qtde_objeto = 0;
    double valorBaseCiapOld = 0, valorBaseCiapNew = 0;

    void MontaAbaPatrimonio();  // the tab's set-up of the show
    void DBEdit34Enter(QObject* Sender);
    void DBEdit34Exit(QObject* Sender);
    void DBEdit29Exit(QObject* Sender);
    void DBEdit22Exit(QObject* Sender);
    void DBEdit31Exit(QObject* Sender);
    void DBEdit23Exit(QObject* Sender);
    void DBEdit28Exit(QObject* Sender);
    void DBEdit25Exit(QObject* Sender);
    void DBEdit24Exit(QObject* Sender);
    void DBEdit35Exit(QObject* Sender);
    void PesquisaBem(ui::DBEdit* Edit, const QString& Campo);
    void SpeedButton7Click(QObject* Sender);
    void SpeedButton5Click(QObject* Sender);
    void SpeedButton6Click(QObject* Sender);
    void SpeedButton3Click(QObject* Sender);
    void B_MarcaClick(QObject* Sender);
    void SpeedButton4Click(QObject* Sender);
    void ObjetoCustoLocalizacaoClick(QObject* Sender);  // the split row's cost-object search
    void b_AdicionaHistoricoClick(QObject* Sender);
    void b_ExcluiHistoricoClick(QObject* Sender);
    void tsSeriePlacaShow(QObject* Sender);
    void TabSheet1Enter();  // first visit of a new item
    double SomaQuantidadeLocalizacao();
    void DistribuiObjetoCustoBens();  // the split applied at close
    void Base_Depreciacao_Bem();
    double BuscaIdBem(double CodigoBem, double CodigoEmpresa);
    void ReabreSeriePlaca();
    void ReabreLocalizacao();

    // ---- CIAP credit ----
    ui::DBCheckBox* cbGerarCIAP;
    ui::Label *lbValorCredito, *lblNumeroParcela, *lblValorOriginalCiap, *lblValorParcela;
    ui::DBEdit* DBValorCredito;  // VALOR_BASE_CIAP_BEM
    ui::DBComboBox* cbNumeroParcela;  // NUMERO_PARCELA_CIAP_BEM
    ui::DBEdit* dbeValorOriginalCiap;  // VALOR_ORIGINAL_CIAP_BEM
    ui::CurrencyEdit* edtValorParcela;
    ui::Button* bGerarParcelas;
    ui::DBGrid* cxgCiap;
    std::unique_ptr<db::Query> Q_CiapBem;
    std::unique_ptr<db::UpdateSql> upd_CiapBem;
    std::unique_ptr<db::DataSource> DS_CiapBem;
    void cbGerarCIAPClick(QObject* Sender);
    void DBValorCreditoEnter(QObject* Sender);
    void DBValorCreditoExit(QObject* Sender);
    void cbNumeroParcelaChange(QObject* Sender);
    void cbNumeroParcelaExit(QObject* Sender);
    void bGerarParcelasClick(QObject* Sender);
    void tsCiapShow(QObject* Sender);
    void ReabreCiap();

    // ---- batches ----
    ui::Button *b_AdicionaLote, *b_ModificaLote, *b_ExcluiLote;
    ui::PopupMenu* PopupMenuLote;
    ui::Panel* PnlTotalLote;
    ui::DBText* DBTextTotalLote;
    ui::DBText* DBTextUnidadeLote;
    std::unique_ptr<db::UpdateSql> Upd_LoteValidade;
    std::unique_ptr<db::DataSource> DS_TotalLote;
    void MontaAbaLote();  // the tab's set-up of the show
    void b_AdicionaLoteClick(QObject* Sender);
    void b_ModificaLoteClick(QObject* Sender);
    void b_ExcluiLoteClick(QObject* Sender);
    void Q_LoteValidadeBeforePost(db::DataSet& DataSet);
    void grdLoteValidadeColExit(ui::GridColumn& Column);
    void Q_LoteValidadeAfterPost(db::DataSet& DataSet);
    void Q_LoteValidadeBeforeInsert(db::DataSet& DataSet);
    void GeraLotesItem();  // batches from the server when the tab is shown for an item without any
    bool VerificaTotalLoteFechamento();  // the close rule
    void ReabreLotes();

    // ---- PIS/COFINS ----
    double base_pis_cofins_old = 0, base_pis_cofins_new = 0, Base_Calculo_Cofins_old = 0, Base_Calculo_Cofins_new = 0,
           aliq_pis_old = 0, aliq_pis_new = 0, aliq_cofins_old = 0, aliq_cofins_new = 0;
    // The credit rate (a fraction) the invoice detail stores for Imposto 3 (PIS) or 4 (COFINS).
    double BuscaAliquotaPisCofins(db::DataSet& QueryItem, int Imposto);
    // The PIS and COFINS bases under the supplier's injunction that takes ICMS out of them.
    void AjustaBasePisCofinsLiminar(double ValorMercadoria, double DespesasAcessorias, double DescontoNota, double ValorFrete);
    void DBEditCstPisEnter(QObject* Sender);
    void DBEditCstPisExit(QObject* Sender);
    void DBEditBasePisEnter(QObject* Sender);
    void DBEditBasePisExit(QObject* Sender);
    void DBEditBaseCofinsEnter(QObject* Sender);
    void DBEditBaseCofinsExit(QObject* Sender);
    void DBEditAliquotaPisEnter(QObject* Sender);
    void DBEditAliquotaPisExit(QObject* Sender);
    void DBEditAliquotaCofinsEnter(QObject* Sender);
    void DBEditAliquotaCofinsExit(QObject* Sender);
    void DBEditBaseCreditoExit(QObject* Sender);
    void DBEditTipoCreditoExit(QObject* Sender);
    void b_base_creditoClick(QObject* Sender);
    void b_tipo_creditoClick(QObject* Sender);
    void b_sit_pis_cofinsClick(QObject* Sender);
    void PesquisaCreditoCfop(ui::DBEdit* Edit, const char* Tabela, const char* TabelaCfop, const char* ColunaCfop);

    // ---- IVA (company country 5860) ----
    ui::DBEdit* edtRubro;  // CODIGO_SITUACAO_TRIBUTARIA
    ui::SpeedButton* B_Rubro;
    ui::DBText* DBTextRubro;  // DESCRICAO_SITUACAO_TRIBUTARIA
    ui::DBEdit *edtAliquotaIva, *edtBaseIva, *edtValorIva, *edtIncisoIva, *edtCasillaIva;
    ui::DBCheckBox* dbCheckImprimeObsLivrosIva;
    void B_RubroClick(QObject* Sender);
    void edtRubroEnter(QObject* Sender);
    void edtRubroExit(QObject* Sender);
    void edtAliquotaIvaEnter(QObject* Sender);
    void edtAliquotaIvaExit(QObject* Sender);
    void edtBaseIvaEnter(QObject* Sender);
    void edtBaseIvaExit(QObject* Sender);
    void edtValorIvaEnter(QObject* Sender);
    void edtValorIvaExit(QObject* Sender);

    // ---- DIFAL split ----
    ui::DBEdit *edtDifalBaseDestino, *edtDifalAliquotaDestino, *edtDifalPercentualPartilha, *edtDifalReducaoDestino,
        *edtDifalAliquotaInterestadual, *edtDifalValorInicio, *edtDifalValorDestino, *edtDifalPercentualPobreza,
        *edtDifalValorPobreza;
    ui::Button* btnCalcularDifal;
    void CalculaDifalPartilha();
    void btnCalcularDifalClick(QObject* Sender);
    void edtDifalValorPobrezaExit(QObject* Sender);
    void cbCreditaDifalClick(QObject* Sender);

    // ---- ICMS relief ----
    QString BuscaCodigoAjusteDesonerado(const QString& Uf, double CategoriaEntrada);
    bool PossuiBeneficioIcms(const QString& Cst, double Empresa);

    // ---- social-security withholding ----
    ui::Panel *pnlPrevClient, *pnlTotalPrev;
    ui::DBCheckBox* chkPossuiContribuicao;
    ui::DBEdit *edtTipoImposto, *edtTipoServico;
    ui::SpeedButton *btnTipoImposto, *btnTipoServico;
    ui::DBText *DBTextTipoImposto, *DBTextTipoServico;
    ui::PageControl* pgctrlPrevidRetencoes;
    ui::TabSheet *tbPrincipal, *tbAdicional;
    ui::DBEdit *edtPrevBaseCalculo, *edtPrincipalAliq, *edtPrincipalRetApurada, *edtPrincipalSub, *edtPrincipalRetido,
        *edtPrincipalTotal;
    ui::DBCheckBox *chkLiberaRetencaoPrincipal, *chkLiberaRetencaoAdicional;
    ui::SpeedButton *lblPrevProcessoPrincipal, *lblPrevProcessoAdicional;  // the "Detalhes" links
    ui::DBEdit *edt15Anos, *edt20anos, *edt25Anos, *edtAliq15Anos, *edtAliq20Anos, *edtAliq25Anos, *edtAdicionalApurada,
        *edtValorProcessoAdicional, *edtAdicionalTotal, *edtTotalGeralPrevidencia;
    std::unique_ptr<db::StoredProc> strprcdCalculaPrevidencia;
    void HabilitaCamposPrevidencia(bool Habilita);
    // The server's withholding, then the totals and the bound (ConfereSubcontratados(Recusa)).
    void CalculaPrevidencia(ui::DBEdit* Recusa = nullptr);
    void TotalizaPrevidencia();
    // The withholding never below zero: subcontractors and the processes above the principal
    // withholding, or processes above the additional one, are told with the page shown, and
    // refused with the focus on the field given for that withholding (none: only told). Only for
    // an item that has the withholding; run by every recomputation and, refusing, by the save.
    void ConfereSubcontratados(ui::DBEdit* Campo, ui::DBEdit* CampoAdicional = nullptr);
    // The bound as the save holds it: refused, the focus on the subcontractors, or on the
    // additional withholding when it is typed (else its first base).
    void ConfereRetencaoPrevidencia();
    void AbreProcessosPrevidencia(int tipo, const QString& Campo, double CodigoEmpresa, double SequencialItemEntrada);
    void MostraPrevidencia();  // the page's part of the show
    void tbPrevidenciaShow();
    void chkPossuiContribuicaoClick(QObject* Sender);
    void btnTipoImpostoClick(QObject* Sender);
    void btnTipoServicoClick(QObject* Sender);
    void edtTipoImpostoExit(QObject* Sender);
    void edtTipoServicoExit(QObject* Sender);
    void chkLiberaRetencaoClick(QObject* Sender);
    void lblPrevProcessoPrincipalClick(QObject* Sender);
    void lblPrevProcessoAdicionalClick(QObject* Sender);

    // ---- import declaration ----
    ui::SpeedButton *B_UF_Desembaracao, *B_exportador, *b_Intermediador;
    ui::DBText *DBTxtUFDesembaraco, *DBTxtEsportador, *DBTxtIntermediador;
    ui::Label* lblIntermediador;
    ui::DBEdit* DBEdit63;  // NUMERO_ACDRAW
    ui::DBEdit* DBEdit65;  // VALOR_IMPOSTO_IMPORTACAO
    ui::DBRadioGroup* rgViaTransporteIntermediador;
    ui::Label* lblValorAdicionalRenovacao;
    ui::DBEdit* DBEValorAdicionalRenovacao;
    ui::TabSheet* TabSheetAdicao;
    ui::DBGrid* DBGridAdicao;
    ui::SpeedButton *SpeedButton12, *SpeedButton13, *SpeedButton14;
    ui::PopupMenu* PopupMenuAdicao;
    std::unique_ptr<db::Query> Q_Adicao;
    std::unique_ptr<db::UpdateSql> Upd_Adiciao;
    std::unique_ptr<db::DataSource> DS_Adicao;
    void MontaAbaImportacao();  // the tab's set-up of the show
    void DBEdit66Exit(QObject* Sender);
    void DBEdtExportadorExit(QObject* Sender);
    void DBIntermediadorExit(QObject* Sender);
    void rgTipoIntermediadorClick(QObject* Sender);
    void rgViaTransporteIntermediadorClick(QObject* Sender);
    void B_UF_DesembaracaoClick(QObject* Sender);
    void B_exportadorClick(QObject* Sender);
    void b_IntermediadorClick(QObject* Sender);
    void SpeedButton12Click(QObject* Sender);
    void SpeedButton13Click(QObject* Sender);
    void SpeedButton14Click(QObject* Sender);
    void Q_AdicaoNewRecord(db::DataSet& DataSet);
    void ReabreAdicao();

private:
    void montaAbaDistribuicao();
    void ligaEventosDistribuicao();
    void preGravaItem(bool poeEmEdicao);
    void reabreDistribuicao();
    void habilitaMaterialPelasLinhas();
    void verificaValores(bool mudou);
    void ligaEventosValores();
    void montaTela();
    void montaImpostos(QWidget* pai);
    void montaAbasInferiores();
    void montaAbaPatrimonioControles();
    void montaAbaLoteControles();
    void montaAbaImportacaoControles();
    void montaAbasIvaDifalPrevidencia();
    void ligaEventosPisIvaDifal();
    void ligaEventosPrevidencia();
    std::optional<calculo_item::ImpostosSituacao::Liminar> liminarDoItem();
    void ligaEventosPatrimonio();
    void ligaEventosLote();
    void ligaEventosImportacao();
    void ligaEventos();
    db::Query& item() const;  // MainTable, else the detail's item query
    db::Field& campo(const QString& nome) const;
    bool itemEmEdicao() const;
    db::Query& nota() const;  // the invoice header row
    db::Field& campoNota(const QString& nome) const;
    int paisEmpresa() const;
    bool categoriaLigada(const char* coluna);
    void aplicaRegras(double entidade);
    void ajustaCampoRegra(QWidget* campo, QWidget* botao, bool aplicado, bool reabreQuandoSemValor);
    void digitaPelaRegra(ui::DBEdit* controle, std::initializer_list<const char*> colunas, const core::Variant& valor);
    void trataErroRegra(const QString& imposto, const std::exception& e, bool focaMaterial);
    QString almoxarifadoPadrao(const core::Variant& empresa);

    db::DataSource* dsItem_ = nullptr;
    std::vector<QWidget*> controlesItem_;
};

extern TF_Nota_Entrada_Detalhe_Item_Novo* F_Nota_Entrada_Detalhe_Item_Novo;
