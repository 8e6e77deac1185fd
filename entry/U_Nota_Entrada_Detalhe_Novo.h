#pragma once
// Detail of one purchase invoice: edits the current row of the invoice list's cached query
// (every header control is bound to the list's DS_Nota_Entrada) and owns the sub-queries of
// its tabs. One instance lives as long as the list; each Novo or Altera shows it modally.
#include "frame/forms/PesquisaForm.h"
#include "frame/forms/C_DetailGrid2.h"
#include "items/NotaDoItem.h"
#include "payables/NotaDoTitulo.h"
#include "platform/core/Variant.h"
#include "xmlimport/NotaDaImportacao.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QSplitter;
namespace db {
class DataSet;
class DataSource;
class Field;
class Query;
class UpdateSql;
}  // namespace db
namespace ui {
class ComboBox;
class DBCheckBox;
class DBDateEdit;
class DBEdit;
class DBGrid;
class GridLevel;
class GroupBox;
class DBLookupComboBox;
class DBMemo;
class DBRadioGroup;
class DBText;
class MenuItem;
class PageControl;
class PopupMenu;
class TabSheet;
class Timer;
}  // namespace ui

// vNotaImportadaXML (xmlimport/NotaDaImportacao.h) is set by the XML import after it saved an
// imported invoice; the list's Altera and the detail's modify buttons clear it.

// The item screens, the payable titles and the XML import read the detail through their own interfaces.
class TF_Nota_Entrada_Detalhe_Novo : public TF_DetailGrid2,
                                     public nota_do_item::DetalheDaNota,
                                     public nota_do_titulo::DetalheDaNota,
                                     public nota_da_importacao::DetalheDaNota {
public:
    explicit TF_Nota_Entrada_Detalhe_Novo(QWidget* owner = nullptr);
    ~TF_Nota_Entrada_Detalhe_Novo() override;

    db::Query& itensDaNota() override { return *Q_Item_Entrada; }
    db::Query* cabecalhoDaNota() override { return MainTable; }
    db::Query& notasReferenciadas() override { return *Q_VerificaNotasReferenciadas; }
    ui::DBEdit* campoDescontos() override { return DBEdit8; }
    int movimentaEstoque() const override { return Estoque; }
    int solicitaBoletimOcorrencia() const override { return solicita_boletim_ocorrencia; }
    int solicitarBoletimOcorrencia() const override { return FsolicitarBoletimOcorrencia; }
    int apontaRetornoNotaRemessa() const override { return vRealizaApontamentoRetornoNotaRemessa; }
    int informaQtdeAuxMovEstoque() const override { return vInformarQtdeAuxMovEstoque; }
    db::Query& itensPedidoBoletim() override { return *Q_ItemPedidoBO; }
    QString operacaoDoTitulo() const override { return flag; }
    QString insereDataVencimentoTitulo() const override { return InsereDataVencimentoTitulo; }
    db::Query* itensDaNotaImportada() override { return Q_Item_Entrada.get(); }
    void defineNotaImportada(double sequencial) override { SequenceNotaEntradaImportacao = sequencial; }
    void defineCabecalho(db::Query& lista) override { MainTable = &lista; }
    void dispensaBoletimOcorrencia() override { solicita_boletim_ocorrencia = 0; }
    void habilitaFornecedorOuCliente(int devolucao) override { HabilitaFornecedorOuCliente(devolucao); }
    void confereNota(QObject* Sender) override { b_conferir_notaClick(Sender); }
    void abreNota(db::Query& lista) override { AlteraRegistro(lista); }

    // Binds every header control to the list's data source (the list calls it at creation;
    // an owner that is the list does it by itself).
    void LigaDadosLista(db::DataSource* fonte);
    db::DataSource* DS_Lista() const { return dsLista_; }

    // ---- tool bar and pop-up menu ----
    ui::SpeedButton* b_conferir_nota;
    ui::SpeedButton* btnProtocolo;
    ui::SpeedButton* b_EnviarAnalise;
    ui::MenuItem* N2;
    ui::MenuItem* FecharNota1;
    ui::MenuItem* BaixarDivergncias1;
    ui::MenuItem* ReabrirDivergncias1;
    ui::MenuItem* Protocolo1;

    // ---- header Panel1 ----
    ui::Panel* Panel1;
    ui::Panel* pnTopoEsquerdo;
    ui::Label* Label5;  // "Empresa"
    ui::DBEdit* DBEdit5;
    ui::SpeedButton* b_empresa;
    ui::DBText* DBText5;
    ui::Label* Label6;  // "Entrada"
    ui::DBDateEdit* DBDateEdit1;
    ui::Label* Label1;  // "Fornecedor" / "Cliente"
    ui::DBEdit* DBEdit1;
    ui::DBEdit* DBEdtCNPJPessoa;
    ui::Edit* edtCodTransparente;
    ui::Edit* edtCNPJTransparente;
    ui::SpeedButton* b_fornecedor;
    ui::DBText* DBText1;
    ui::Label* Label28;  // "Categoria"
    ui::DBEdit* DBEdit28;
    ui::SpeedButton* b_categoria;
    ui::DBText* DBText28;
    ui::Panel* Panel25;  // access key
    ui::Label* Label_ChaveAcesso;
    ui::DBEdit* DBEdit_ChaveAcessoNFe;
    ui::Panel* PnConsultaChaveAcesso;
    ui::SpeedButton* SBConsultaSEFAZ;
    ui::SpeedButton* SBSinconizaSEFAZ;
    ui::Label* LblResultadoSefaz;
    ui::Image* imgChaveValidaSefaz;
    ui::Image* imgChaveInvalidaSefaz;
    ui::Label* Label31;  // "Moeda"
    ui::DBEdit* DBEdit31;
    ui::SpeedButton* b_moeda;
    ui::DBText* DBText31;
    ui::Panel* Panel19;
    ui::Label* LabelUFDestino;
    ui::DBLookupComboBox* DBLookupComboBox1;
    ui::Label* Label2;  // "Espécie"
    ui::DBEdit* DBEdit2;
    ui::Label* Label3;  // "Série"
    ui::DBEdit* DBEdit3;
    ui::Label* LabelModelo;
    ui::DBEdit* DBEdtModeloDocumento;
    ui::SpeedButton* B_ModeloDocumento;
    ui::Label* LabelEmissao;
    ui::DBDateEdit* dbDataEmissao;
    ui::Panel* panel_propriedade;
    ui::Label* LabelPropriedade;
    ui::DBEdit* DBEdit32;
    ui::SpeedButton* b_propriedade;
    ui::DBText* DBText32;
    ui::Panel* Panel37;  // "Documento"
    ui::Label* Label4;
    ui::DBEdit* DBEdit4;
    ui::Label* Label29;  // "a"
    ui::DBEdit* DBEdit25;
    ui::DBEdit* DBEdit30;
    ui::Label* LblNFOrigem;
    ui::DBEdit* dbNFOrigem;
    ui::SpeedButton* b_NF_Origem;
    ui::Label* LblSerieComplemento;
    ui::DBEdit* dbSerieOrigem;

    ui::Panel* pnTopoDireito;
    ui::GroupBox* GroupBoxSituacao;  // "Situação"
    ui::DBText* DBTextSituacao;
    ui::Label* LabelSenha;
    ui::DBText* DBTextSenha;
    ui::Panel* PnRecepcao;
    ui::Label* LabelRecepcao;
    ui::DBEdit* DBEdit16;
    ui::SpeedButton* SpeedButton7;
    ui::SpeedButton* SpeedButton5;
    ui::GroupBox* grbContratoDespesas;
    ui::DBEdit* edtContrato;  // ID_CONTRATO
    ui::SpeedButton* btnContrato;
    ui::DBText* txtContrato;
    ui::DBEdit* edtParcela;  // NUMERO_TITULO of the contract's instalment title
    ui::SpeedButton* btnParcela;
    ui::DBText* txtValor;
    ui::DBEdit* edtDataVencimento;  // VENCIMENTO_PARCELA
    ui::GroupBox* PnlContaCorrente;  // "Fechamento Comissão Venda"
    ui::GroupBox* Pnl_FechamentoComissaEntidade;
    ui::Label* Lb_ComissaoEntidade;
    ui::GroupBox* gbCartaFrete;
    ui::DBText *DBTextChaveCte, *DBTextNumeroCte, *DBTextValorCte, *DBTextChaveCartaFrete, *DBTextCartaFrete,
        *DBTextValorCartaFrete, *DBTextEmpresaCte;
    ui::GroupBox* GroupBox6;  // "Boletim Ocorrência"
    ui::SpeedButton* SpeedButton8;
    ui::SpeedButton* SpeedButton9;
    ui::GroupBox* GRB_RegraFinanceira;
    ui::DBRadioGroup* cxDB_RegraFinanceira;
    ui::GroupBox* groupOrdemCompraAnimais;
    ui::SpeedButton* btnAdicionaOc;
    ui::SpeedButton* btnExcluiOc;
    ui::GroupBox* GroupBox1;  // "Ordem Compra"
    ui::SpeedButton* b_add_ordem;
    ui::SpeedButton* b_exclui_ordem;
    ui::Panel* panel_Solicitante;
    ui::Label* LabelSolicitante;
    ui::DBEdit* DBEdit11;
    ui::SpeedButton* b_solicitante;
    ui::DBText* DBText11;
    ui::GroupBox* gbOrdemAbastecimento;

    // ---- main page control ----
    QSplitter* Splitter1;
    ui::PageControl* PageControl1;
    ui::TabSheet* TabSheetItens;
    ui::Panel* Panel7;
    ui::GroupBox* GroupBox2;  // " Pesquisa "
    ui::ComboBox* cbCampoPesq;
    ui::Edit* edtPesq;
    ui::DBGrid* grd_ItensEntrada;
    ui::SpeedButton *b_add_item, *b_modifica_item, *b_exclui_item;
    ui::TabSheet* TabSheetImpostos;
    ui::GroupBox* GrIcmsIpi;
    ui::Panel* Panel8;
    ui::ComboBox* Edit1;  // nature of operation of the tax lines
    ui::Label* Label32;
    ui::DBGrid* grd_Tributacao;
    ui::SpeedButton *b_adiciona_tributacao, *b_exclui_tributacao;
    ui::MenuItem *MenuItem1, *MenuItem3;
    ui::GroupBox* GrOutrosImpostos;
    ui::Panel* Panel13;
    ui::DBGrid* grd_OutrosImpostos;
    ui::Panel* Panel12;
    ui::SpeedButton *b_add_tributacao, *b_modifica_tributacao, *b_del_tributacao;
    ui::TabSheet* TabSheetFrete;
    ui::Panel* panelFrete;
    ui::DBGrid* grd_FreteNota;
    ui::TabSheet* TabSheetCusto;
    ui::GroupBox* GrCusto;
    ui::Panel* pnDistribuicaoFinanceiraTopo;
    ui::Label* L_Empenho;
    ui::Panel* Panel16;
    ui::DBGrid* grd_DistribuicaoCusto;
    ui::SpeedButton *b_AdicionaCusto, *b_ModificaCusto, *b_ExcluiCusto;
    ui::MenuItem* MenuItem5;
    ui::GroupBox* GrTitulo;
    ui::DBGrid* grd_Titulo_Pagar;
    ui::SpeedButton *b_add_vencimento, *b_modifica_vencimento, *b_exclui_vencimento;
    ui::PopupMenu* PopupMenuVencimento;
    ui::MenuItem *Adiciona2, *Modifica2, *Exclui2;
    ui::GroupBox* GrCompensados;
    ui::DBGrid* grd_Compensados;
    ui::TabSheet* TabSheetEquipamento;
    ui::DBGrid* grd_HistoricoEquip;
    ui::TabSheet* TabInvoice;
    ui::DBGrid* grd_Invoice;
    ui::TabSheet* tsDocumentosRelacionados;
    ui::DBLookupComboBox* dbcomboTipo;
    ui::DBCheckBox* checkRateioManual;
    ui::DBGrid* grd_DocumentosRelacionados;
    ui::Panel* Panel22;
    ui::SpeedButton *b_addDocumentosRelacionados, *b_delDocumentosRelacionados, *B_modificaRef;
    ui::TabSheet* tabAnexos;
    ui::DBGrid* grd_Anexos;
    ui::Panel* Panel26;
    ui::SpeedButton *B_AdicionaAnexos, *B_ModificaAnexos, *B_ExcluiAnexos;
    ui::TabSheet* TabSheetConferencia;
    ui::PageControl* pgcConferencia;
    ui::TabSheet *tbsDivergenciaNota, *tbsDivergenciaCompra, *tbsDivergenciaResolvida;
    ui::Panel* Panel27;
    ui::SpeedButton *b_baixar, *b_reabrir;
    ui::DBGrid* grd_Conferencia;

    // ---- lower page control ----
    ui::Panel* pnlPageControl2;
    ui::PageControl* PageControl2;
    ui::TabSheet* tbsTransporte;
    ui::Panel* PnlTransporte;
    ui::Panel* Panel4;
    ui::Panel* Pn_ModalidadeFrete;
    ui::Label* Label17;
    ui::DBLookupComboBox* DBLookupComboBox2;
    ui::Panel* Pn_ModalidadeTransporte;
    ui::Label* Label20;
    ui::DBEdit* DBEdit17;
    ui::SpeedButton* b_modalidade;
    ui::DBText* DBText19;
    ui::Panel* Panel24;
    ui::Label* Label16;
    ui::DBEdit* DBEdit13;
    ui::SpeedButton* b_transportadora;
    ui::DBText* DBText18;
    ui::Panel* PnlQuantVol;
    ui::Label* lblQtdVolumes;
    ui::DBEdit* DBEdit12;
    ui::Label* lblEspVol;
    ui::DBEdit* DBEdit18;
    ui::Label* Label18;  // "Placa Veículo / UF"
    ui::DBEdit* DBEdit14;
    ui::DBEdit* DBEdit15;
    ui::Label* lblCidadeOrigem;
    ui::DBEdit* DBEdit19;
    ui::SpeedButton* btnCidadeOrigem;
    ui::DBText* DBText3;
    ui::Label* lblCidadeDestino;
    ui::DBEdit* DBEdit22;
    ui::SpeedButton* btnCidadeDestino;
    ui::DBText* DBText20;
    ui::TabSheet* tbsContabil;
    ui::Panel* PnlOBjCustoEmpenho;
    ui::DBEdit* DBEdit23;
    ui::DBEdit* DBEdit24;
    ui::TabSheet* tbsEnergia;
    ui::Panel* pnlNotaEnergiaEletrica;
    ui::Label* LabelGrupoTensao;
    ui::DBLookupComboBox* cmbGrupoTensao;
    ui::Label* LabelTipoLigacao;
    ui::DBLookupComboBox* cmbTipoLigacao;

    // ---- bottom totals panel ----
    ui::Panel* pnBottom;
    ui::Panel* PnlValores;
    ui::DBEdit *DBEdit7, *DBEdit6, *DBEdit27, *DBEdit29, *DBEdit8, *DBEdit9, *DBEdit26, *DBEdit10;
    ui::Panel* PnlPeso;
    ui::DBEdit *DBEdit20, *DBEdit21;
    ui::GroupBox* GroupBoxObservacao;  // " Observação "
    ui::DBMemo* DBMemo1;

    ui::Timer* TimerSefaz;

    // ---- form queries (header, transport, energy) ----
    std::unique_ptr<db::Query> Q_Parametros, Q_UF, Q_EspecieSerie, Q_NumeroNFe, Q_ModalidadeFrete,
        Q_ModalidadeTransporte, qryTipoLigacao, qryGrupoTensao, Q_CartaFrete, Q_VerificaNotasReferenciadas, Q_ItemPedidoBO;
    std::unique_ptr<db::DataSource> DS_UF, DS_ModalidadeFrete, DS_TipoLigacao, DS_GrupoTensao, DS_CartaFrete;
    // Items and payable titles: read here for the editing rules; their tabs add the rest.
    std::unique_ptr<db::Query> Q_Item_Entrada, Q_Titulo_Pagar;
    std::unique_ptr<db::DataSource> DS_Item_Entrada, DS_Titulo_Pagar;

    // ---- form state ----
    int auxT = 0;
    double numero_antigo = 0;
    QString Usuario, Log_Palun;
    bool V_Carrega_CPF_CNPJ = false;
    unsigned char GERAR_ITEM_ENTRADA = 0;
    bool vSelecao = false;
    bool nao_gravou_detalhe = false;
    // Read by the payable-title detail: the title operation in progress ("Adiciona",
    // "AdicionaImpostoRetido") and, empty, that the new title comes without due dates.
    QString flag, InsereDataVencimentoTitulo;
    int v_credito_icms_ativo_permanente = 0;
    int v_larguracoluna = 193;
    int quebraPeso = 0, utilizaQuantidadeCaixa = 0, vNFE_Produtor_Rural = 0, vNF_Frete = 0;
    int utiliza_registroc100 = 0, vObrigatorioTituloPagar = 0, vRealizaApontamentoRetornoNotaRemessa = 0;
    int obriga_ordem_compra = 0, contrato_despesa = 0, solicita_boletim_ocorrencia = 0, exige_ordem_abastecimento = 0;
    bool valida_comissao = false, valida_comissao_compra = false, valida_fechamento_frete_compra = false;
    bool valida_ordem_compra_animais = false;
    int utiliza_workflow = 0;
    int plano_contas_unificado = 0;
    double new_total_produtos = 0, old_total_produtos = 0, new_descontos = 0, old_descontos = 0,
           new_despesas_acessorias = 0, old_despesas_acessorias = 0;
    double v_codigo_cliente_old = 0, v_codigo_fornecedor_old = 0;
    QString vCGCFornecedorold;
    QString v_codigo_modelo_documento_old;
    double v_sequencial_categoria_entrada_old = 0;
    QString ErroChaveAcessoSefaz = QStringLiteral("N");
    QString v_ChaveAcessoNfe;
    int SincronizaTecnoSpeed = 0;
    double codigo_fornecedor_pesquisa_lupa = 0;
    int tamanho_form = 0;
    bool encontrouDivergencia = false;
    double SequenceNotaEntradaImportacao = 0;

    // ---- life cycle ----
    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    void FormClose(QObject* Sender, ui::TCloseAction& Action) override;
    void FormDestroy(QObject* Sender);

    // ---- header fields and lookups ----
    bool validar_emissao_compra();
    void b_empresaClick(QObject* Sender);
    void DBEdit5Exit(QObject* Sender);
    void b_solicitanteClick(QObject* Sender);
    void DBEdit11Exit(QObject* Sender);
    void b_moedaClick(QObject* Sender);
    void DBEdit31Exit(QObject* Sender);
    void SpeedButton7Click(QObject* Sender);
    void DBEdit16Exit(QObject* Sender);
    void DBDateEdit1Enter(QObject* Sender);
    void DBDateEdit1Exit(QObject* Sender);
    void dbDataEmissaoEnter(QObject* Sender);

    // ---- editing state by situation ----
    void ativaDesativaTela(bool status);
    void habilitaDesabilitaCampos();
    void exibePageControlInferior();

    // ---- tab change, save and new ----
    void PageControl1Change(QObject* Sender);
    void B_GravaClick(QObject* Sender) override;
    void B_NovoClick(QObject* Sender) override;

    // Actions of the later tabs and dialogs: one message, nothing done.

    // Header rules
    // (category, model, series, access key, energy, party, rural property, totals, transport).
    // Defined in the header-rule units; the life cycle calls these.
    void ligaRegrasCabecalho();  // wires the handlers of the header-rule controls

    // category
    void b_categoriaClick(QObject* Sender);
    void DBEdit28Exit(QObject* Sender);
    bool UtilizaRegraFinanceira();
    // model, series, access key, energy
    void DBEdtModeloDocumentoExit(QObject* Sender);
    void B_ModeloDocumentoClick(QObject* Sender);
    void DBEdit3Exit(QObject* Sender);
    void DBEdit_ChaveAcessoNFeExit(QObject* Sender);
    void ExibeChaveAcesso();
    void AtualizaAbaEnergia();
    // party and rural property
    void HabilitaFornecedorOuCliente(int Devolucao);
    void DBEdit1Enter(QObject* Sender);
    void DBEdit1Change(QObject* Sender);
    void DBEdit1Exit(QObject* Sender);
    void DBEdtCNPJPessoaExit(QObject* Sender);
    void BuscaFornecedor();
    void BuscaCliente();
    void EscolheFornecedorCNPJ(const QString& CNPJ, core::Variant& Codigo, core::Variant& UF,
                               core::Variant& RazaoSocial);
    void AtualizaCamposTransparentes();
    void TransparenteEnter(QObject* Sender);
    void TransparenteExit(QObject* Sender);
    void HabilitaPropriedadeRural(bool Habilita);
    void VerificaPropriedadeRural();
    void VerificaPropriedadeFornecedor();
    void VerificaPropriedadeCliente();
    void b_fornecedorClick(QObject* Sender);
    void b_propriedadeClick(QObject* Sender);
    void DBEdit32Exit(QObject* Sender);
    // totals and weight
    void Valor_Total(QObject* Sender);
    void DBEdit7Enter(QObject* Sender);
    void DBEdit7Exit(QObject* Sender);
    void DBEdit8Exit(QObject* Sender);
    void DBEdit9Enter(QObject* Sender);
    void DBEdit9Exit(QObject* Sender);
    void DBEdit10Enter(QObject* Sender);
    void ParteTotalExit(QObject* Sender);  // freight, IPI, ICMS ST, services
    void AtualizaValorNota();
    double ValorNotaTransferenciaICMS(double SequencialNotaEntrada);
    void PesoNota();
    void PreencherDados(bool Adiciona, double BO);
    // transport
    void AplicaRegrasTransporte();
    void DesabilitaTransporte();
    void HabilitaTransporte();
    void ExibePlaca(bool Exibe);
    void AtualizaTransportadoraPessoa();
    void DBEdit13Exit(QObject* Sender);
    void b_transportadoraClick(QObject* Sender);
    void DBEdit17Exit(QObject* Sender);
    void b_modalidadeClick(QObject* Sender);
    void btnCidadeOrigemClick(QObject* Sender);
    void btnCidadeDestinoClick(QObject* Sender);
    void DBEdit19Exit(QObject* Sender);
    void DBEdit22Exit(QObject* Sender);

    // ---- items tab, its posting rules and the recomputation of the items ----
    std::unique_ptr<db::UpdateSql> Upd_Item_Entrada;
    ui::PopupMenu* PopupMenu4 = nullptr;
    ui::SpeedButton *b_MarcarTodos = nullptr, *b_DesmarcarTodos = nullptr, *b_Historico_OC = nullptr;
    void b_add_itemClick(QObject* Sender);
    void b_modifica_itemClick(QObject* Sender);
    void b_exclui_itemClick(QObject* Sender);
    void MarcaItens(int Valor);
    int QuantidadeItensSelecionados();
    void edtPesqChange(QObject* Sender);
    void cbCampoPesqClick(QObject* Sender);
    void Q_Item_EntradaAfterInsert(db::DataSet& DataSet);
    void Q_Item_EntradaAfterEdit(db::DataSet& DataSet);
    void Q_Item_EntradaBeforePost(db::DataSet& DataSet);
    void Q_Item_EntradaAfterPost(db::DataSet& DataSet);
    void Q_Item_EntradaBeforeDelete(db::DataSet& DataSet);
    void Q_Item_EntradaAfterDelete(db::DataSet& DataSet);
    void Q_Item_EntradaAfterScroll(db::DataSet& DataSet);
    void Q_Item_EntradaAfterOpen(db::DataSet& DataSet);
    void BeforePostItemEntrada() override;
    bool Verifica_RateioItem() override;
    QString ValidaAlmoxarifado(double codigo_almoxarifado, double codigo_empresa, double codigo_material) override;
    bool existemItensCompostos();
    void RecalculaImpostoItens();
    void AjustaArredondamentoRateio(double SequencialNotaEntrada, double DespesasAcessorias, double Descontos);
    // The header discount the items share: none while an item carries a discount of its own.
    double descontoARatear();
    // Each item's unit cost computed again as the item screen computes it, with the header as typed.
    void AtualizaCustoUnitarioItens();
    void atualizaDadosCustoMedioUnitario();
    void ExcluiTitulosDifal(double CodigoEmpresa, double SequencialNotaEntrada);
    // Throws the invoice's automatic tax lines away and has the server write them again, in one
    // piece: a failure leaves the lines that were there.
    void RegeneraTributacao(const core::Variant& SequencialNota);
    void abreItens();

    // ---- taxes tab: tax lines, other and withheld taxes ----
    ui::SpeedButton *SpeedButton1 = nullptr, *b_gera_tributacao = nullptr;
    std::unique_ptr<db::Query> Q_Grid_Tributacao, Q_Outra_Tributacao;
    std::unique_ptr<db::UpdateSql> UpdateSQL1, Upd_Outra_Tributacao;
    std::unique_ptr<db::DataSource> ds_grid_tributacao, DS_Outra_Tributacao;
    void Edit1Exit(QObject* Sender);
    void SpeedButton1Click(QObject* Sender);
    void b_gera_tributacaoClick(QObject* Sender);
    void b_adiciona_tributacaoClick(QObject* Sender);
    void b_exclui_tributacaoClick(QObject* Sender);
    void b_add_tributacaoClick(QObject* Sender);
    void b_modifica_tributacaoClick(QObject* Sender);
    void b_del_tributacaoClick(QObject* Sender);
    void AtualizaTributacao(QObject* Sender);
    core::Variant Observacao_Imposto(double CFOP, double Tipo_Imposto, double Tipo_Tributacao, double Codigo_empresa);
    void Q_Grid_TributacaoAfterInsert(db::DataSet& DataSet);
    void Q_Grid_TributacaoBeforePost(db::DataSet& DataSet);
    void ds_grid_tributacaoDataChange();
    void Q_Outra_TributacaoAfterInsert(db::DataSet& DataSet);
    void Q_Outra_TributacaoBeforePost(db::DataSet& DataSet);
    void Q_Outra_TributacaoAfterPost(db::DataSet& DataSet);
    void Q_Outra_TributacaoAfterScroll(db::DataSet& DataSet);
    // The show's part of the taxes tab and the header discount.
    void mostraTributacao();
    // Entering the taxes tab: the lines generated when the invoice has none, the CFOP list.
    void entraImpostos();
    void criaConsultasItens();
    void ligaEventosItens();
    void montaTributacao();

    // ---- closing and reopening, divergences, conference ----
    QString Tipo_Operacao = QStringLiteral("N");  // the last operation: "N" none, "I" close, "D" reopen
    QString EnviaWebHooks = QStringLiteral("N");  // "S" while a reclassification notice is due
    std::unique_ptr<db::Query> Q_Compra, Q_ParametrosFinanceiro;
    std::unique_ptr<db::DataSource> DS_Compra;
    void b_conferir_notaClick(QObject* Sender);
    void Verifica_Divergencia();
    bool verificaInventarioFinalizado(const QString& Operacao);
    bool verificaApuracaoFechada(const core::Variant& SequencialNota);
    void verificaRegraFinanceira();
    bool possuiItemComposto(const core::Variant& SequencialNota);
    void enviaReclassificacaoWebhook(bool Exclusao);
    void verificaAprovacaoTitulos(const core::Variant& SequencialNota);
    // Fiscal-authority status of the typed key.
    void atualizaPainelSefaz();
    bool consultaChaveAcessoAtiva();
    void TimerSefazTimer(QObject* Sender);
    std::unique_ptr<db::Query> Q_ParametrosEDoc;
    QString ServerURL;
    void configuraConexaoEDoc();
    void sincronizaSefaz();
    void consultaSituacaoSefaz();
    void SBConsultaSEFAZClick(QObject* Sender);
    void SBSinconizaSEFAZClick(QObject* Sender);
    void limpaResultadoSefaz();
    void criaSefaz();
    // The situation of the NF-e the company issued for the invoice; "D" when there is none.
    void retornaSituacaoNfe(QString& Situacao, double SequencialNota);
    void criaFechamento();  // the close's queries and handlers (the constructor calls it)
    // Write-off of divergences and its approval workflow.
    ui::Panel *Panel36 = nullptr, *pnlWorkflow = nullptr;
    ui::DBText *DBTextDataBaixa = nullptr, *DBTextUsuarioBaixa = nullptr;
    ui::DBMemo* DBMemoJustificativa = nullptr;
    ui::DBText *DBTextWorkflowData = nullptr, *DBTextWorkflowUsuario = nullptr, *DBTextWorkflowSituacao = nullptr;
    ui::DBMemo* DBMemoWorkflowJustificativa = nullptr;
    std::unique_ptr<db::Query> Q_Divergencias, Q_PermissaoBaixarDivergencias, qryWorkflow;
    std::unique_ptr<db::DataSource> dsWorkflow;
    void b_baixarClick(QObject* Sender);
    void b_reabrirClick(QObject* Sender);
    void verificaAdvertenciaObrigatoria();
    void verificaAdvertencia();
    void verificaWorkflow();
    // The current item of an import invoice carries its import declaration.
    void validaDadosImportacao();
    // The items' cost apportionment matches their values (before payable titles are added).
    void verificaDivergenciaRateioItem();
    void criaDivergencia();
    // Conference tab: what the console was sent and resolved; sending to analysis.
    ui::DBGrid *cxGrid1 = nullptr, *grd_ItensOcorrencias = nullptr;
    ui::DBText *DBTextSituacaoOcorrencia = nullptr, *DBTextIdOcorrencia = nullptr;
    std::unique_ptr<db::Query> Q_DivergenciaCompra, Q_ItensOcorencias;
    std::unique_ptr<db::DataSource> DS_DivergenciaCompra, DS_ItensOcorencias;
    bool usaConsoleDivergencia();
    void TabSheetConferenciaShow();
    void pgcConferenciaChange(QObject* Sender);
    void b_EnviarAnaliseClick(QObject* Sender);
    void habilitaTelaAnalise(bool Habilitar);
    void recarregaNota();
    void criaConferencia();
    // Conference tab: the physical reception against the invoice, per material and component.
    ui::GroupBox *grpRecepcaoFisica = nullptr, *gpResolucaoDivergencia = nullptr;
    ui::DBGrid* grd_RecepcaoFisica = nullptr;
    ui::GridLevel* view_RecepcaoFisicaDet = nullptr;
    ui::DBMemo* DBMemoComoResolver = nullptr;
    std::unique_ptr<db::Query> Q_DivergenciaRecepcaoFisica, Q_DivergenciaRecepcaoFisicaDet;
    std::unique_ptr<db::DataSource> DS_DivergenciaRecepcaoFisica, DS_DivergenciaRecepcaoFisicaDet;
    void criaRecepcaoFisica();
    // Reopens both reception queries for the invoice and expands the materials with components.
    void abreRecepcaoFisica();
    // The bands of a return (with its occurrence bulletin) or of a purchase.
    void layoutRecepcaoFisica();
    // Refuses closing a return whose reception lost more weight than the tolerance.
    void verificaQuebraPesoDevolucao(const core::Variant& sequencial);

    // Freight apportionment: the purchase invoices a freight invoice carried.
    ui::Panel* painelFreteBotoes = nullptr;
    ui::SpeedButton *B_Adiciona_Nota = nullptr, *B_Exclui_Nota = nullptr;
    ui::MenuItem *MenuFreteAdiciona = nullptr, *MenuFreteExclui = nullptr;
    std::unique_ptr<db::Query> Q_Frete_Nota;
    std::unique_ptr<db::UpdateSql> Upd_Frete_Nota;
    std::unique_ptr<db::DataSource> DS_Frete_Nota;
    void B_Adiciona_NotaClick(QObject* Sender);
    void B_Exclui_NotaClick(QObject* Sender);
    void Q_Frete_NotaAfterInsert(db::DataSet& DataSet);
    void Q_Frete_NotaAfterOpen(db::DataSet& DataSet);
    void Q_Frete_NotaBeforePost(db::DataSet& DataSet);
    void Q_CartaFreteAfterOpen(db::DataSet& DataSet);
    // Invoices tab: the invoice's value as expenses over sales-order invoices.
    ui::Panel* painelInvoiceBotoes = nullptr;
    ui::SpeedButton *SpeedButton4 = nullptr, *SpeedButton6 = nullptr;
    ui::MenuItem *MenuInvoiceAdiciona = nullptr, *MenuInvoiceExclui = nullptr;
    std::unique_ptr<db::Query> Q_NotaEntradaInvoice, Q_Invoice;
    std::unique_ptr<db::UpdateSql> Upd_NotaEntradaInvoice;
    std::unique_ptr<db::DataSource> DS_NotaEntradaInvoice;
    double valor_total_invoice = 0;  // the lines' sum as the footer last showed it
    void SpeedButton4Click(QObject* Sender);
    void SpeedButton6Click(QObject* Sender);
    void NUMERO_INVOICEPropertiesButtonClick();
    void Q_NotaEntradaInvoiceAfterOpen(db::DataSet& DataSet);
    void Q_NotaEntradaInvoiceAfterInsert(db::DataSet& DataSet);
    void Q_NotaEntradaInvoiceBeforePost(db::DataSet& DataSet);
    void Q_NotaEntradaInvoiceAfterPost(db::DataSet& DataSet);
    void Q_NotaEntradaInvoiceAfterDelete(db::DataSet& DataSet);
    // The footer's sum of the lines, kept in valor_total_invoice; warns when it passes the total.
    void verificaTotalInvoice();
    // Equipment history: notes on the assets the invoice's cost-object lines name.
    ui::Panel* painelHistoricoBotoes = nullptr;
    ui::SpeedButton *b_AdicionaHistorico = nullptr, *b_ModificaHist = nullptr, *b_ExcluiHistorico = nullptr;
    ui::MenuItem *MenuHistoricoAdiciona = nullptr, *MenuHistoricoModifica = nullptr, *MenuHistoricoExclui = nullptr;
    std::unique_ptr<db::Query> Q_HistoricoEquip;
    std::unique_ptr<db::UpdateSql> Upd_HistoricoEquip;
    std::unique_ptr<db::DataSource> DS_HistoricoEquip;
    void b_AdicionaHistoricoClick(QObject* Sender);
    void b_ModificaHistClick(QObject* Sender);
    void b_ExcluiHistoricoClick(QObject* Sender);
    void view_HistoricoEquipDblClick(QObject* Sender);
    void Q_HistoricoEquipAfterInsert(db::DataSet& DataSet);
    void Q_HistoricoEquipBeforePost(db::DataSet& DataSet);
    // Attachments of the invoice, and of its payable titles (read-only).
    ui::MenuItem *MenuAnexosAdiciona = nullptr, *MenuAnexosModifica = nullptr, *MenuAnexosExclui = nullptr;
    std::unique_ptr<db::Query> Q_NotaEntradaAnexos;
    std::unique_ptr<db::UpdateSql> UPD_NotaEntradaAnexos;
    std::unique_ptr<db::DataSource> DS_NotaEntradaAnexos;
    void B_AdicionaAnexosClick(QObject* Sender);
    void B_ModificaAnexosClick(QObject* Sender);
    void B_ExcluiAnexosClick(QObject* Sender);
    void view_AnexosDblClick(QObject* Sender);
    void NOME_ARQUIVOPropertiesStartClick();
    void Q_NotaEntradaAnexosAfterInsert(db::DataSet& DataSet);
    void Q_NotaEntradaAnexosBeforePost(db::DataSet& DataSet);
    void Q_NotaEntradaAnexosAfterPost(db::DataSet& DataSet);
    void Q_NotaEntradaAnexosAfterScroll(db::DataSet& DataSet);
    // Writes the chosen file's bytes into the attachment row just applied (the dialog's commit hook).
    void gravaArquivoAnexo();
    void criaVinculos();  // the four tabs' queries, grids and handlers (the constructor calls it)
    void abreVinculos();  // the show's reopening of the attachments and the freight links
    void abreInvoices();
    double somaInvoices();
    void reabreHistoricoEquip();
    // Saves the header before a line of a tab is added or removed, and leaves it in edit.
    void gravaCabecalho();
    // The same only when the header has something pending (the attachments' rule).
    void gravaCabecalhoPendente();
    // ---- financial tab: cost lines, due dates, advances and offsets, protocol, contracts ----
    std::unique_ptr<db::UpdateSql> Upd_Titulo_Pagar, Upd_DistribuicaoCusto;
    std::unique_ptr<db::Query> Q_DistribuicaoCusto, Q_Total_Custo, Q_validaAlteracaoDistribuicao, Q_ContaContabil,
        Q_VerificaTransportadora, Q_Empenho, Q_Titulo_Compensacao, Q_Ordem_Compra_Entregue, Q_Protocolo;
    std::unique_ptr<db::DataSource> DS_DistribuicaoCusto, DS_Total_Custo, DS_Titulo_Compensacao;
    ui::Edit* Edit2 = nullptr;  // apportionment table
    ui::SpeedButton *SpeedButton2 = nullptr, *SpeedButton3 = nullptr;
    ui::Label* Label39 = nullptr;
    ui::DBText *DBTextValorNotaCusto = nullptr, *DBTextDistribuido = nullptr, *DBTextADistribuir = nullptr;
    ui::MenuItem *MenuItem4 = nullptr, *MenuItem6 = nullptr;  // "Adiciona", "Modifica" of the cost lines
    ui::SpeedButton *b_empenho = nullptr, *b_objeto_custo = nullptr;
    ui::DBText *DBTextEmpenho = nullptr, *DBTextObjetoCusto = nullptr;
    bool InseriuCompensacao = false;
    void criaFinanceiro();  // queries, controls and handlers of the tab (the constructor calls it)
    // cost lines
    void b_AdicionaCustoClick(QObject* Sender);
    void b_ModificaCustoClick(QObject* Sender);
    void b_ExcluiCustoClick(QObject* Sender);
    void Q_DistribuicaoCustoAfterInsert(db::DataSet& DataSet);
    void Q_DistribuicaoCustoBeforePost(db::DataSet& DataSet);
    void Q_DistribuicaoCustoAfterScroll(db::DataSet& DataSet);
    void Q_Total_CustoAfterOpen(db::DataSet& DataSet);
    void SpeedButton2Click(QObject* Sender);
    void Edit2Exit(QObject* Sender);
    void SpeedButton3Click(QObject* Sender);
    void reabreCusto();
    // The account of the budget line for the invoice's company or its branches (Q_ContaContabil);
    // the header's cost object follows what the account takes.
    void verifica_conta_contabil(const core::Variant& codigo_empenho);
    void b_empenhoClick(QObject* Sender);
    void b_objeto_custoClick(QObject* Sender);
    void DBEdit23Exit(QObject* Sender);
    void DBEdit24Exit(QObject* Sender);
    // due dates
    void b_add_vencimentoClick(QObject* Sender);
    void b_modifica_vencimentoClick(QObject* Sender);
    void b_exclui_vencimentoClick(QObject* Sender);
    bool Valida_GeracaoTitPagar_ImpostosRetidos(double Sequencial_Nota_Entrada);
    void Verifica_Vencimento();
    // Origem "OC" (purchase orders) or "BO" (occurrence bulletins); Vencimento the proposed date.
    void VencimentoCondicaoPagamento(const QString& Origem, QString& Vencimento);
    void VinculaAdiantamentosOrdemCompra(db::Query& Titulos, db::Query& Ordens, double ValorTotal, double SequencialNota);
    void controlaBotoesTitulosPagar();
    void Q_Titulo_PagarAfterOpen(db::DataSet& DataSet);
    void Q_Titulo_PagarAfterScroll(db::DataSet& DataSet);
    void reabreCompensacao();
    // The steps of an add: the freight instalments written at once, or the title shown in the
    // title detail; both answer the key of the last title prepared.
    core::Variant geraParcelasFrete(double Restante, double Retido, const core::Variant& Favorecido, const core::Variant& Local);
    core::Variant preparaTituloManual(double Restante, double Retido, double Total, const core::Variant& Favorecido,
                                      const core::Variant& Local);
    void vinculaCompensacoes(const core::Variant& Titulo);
    ValoresPesquisa valoresPesquisa();
    void descartaCompensacoes();
    // payment protocol
    void btnProtocoloClick(QObject* Sender);
    // expense contract, agent and entity closings
    void btnContratoClick(QObject* Sender);
    void edtContratoExit(QObject* Sender);
    void btnParcelaClick(QObject* Sender);
    void edtParcelaExit(QObject* Sender);
    void edtDataVencimentoExit(QObject* Sender);
    ui::DBEdit* DBContaCorrente = nullptr;  // ID_CONTA_CORRENTE_AGENTE
    ui::SpeedButton* SbtContaCorrente = nullptr;
    ui::DBEdit* DBE_ComissaoEntidade = nullptr;  // ID_CONTA_CORRENTE_ENTIDADE
    ui::SpeedButton* b_comissaoentidade = nullptr;
    void SbtContaCorrenteClick(QObject* Sender);
    void DBContaCorrenteExit(QObject* Sender);
    void b_comissaoentidadeClick(QObject* Sender);
    void DBE_ComissaoEntidadeExit(QObject* Sender);

    // ---- purchase orders delivered with the invoice ----
    ui::DBGrid* view_OC = nullptr;
    ui::MenuItem *MenuOCAdiciona = nullptr, *MenuOCModifica = nullptr, *MenuOCExclui = nullptr;
    std::unique_ptr<db::UpdateSql> Upd_Ordem_Compra_Entregue;
    std::unique_ptr<db::Query> Q_ItensOrdemCompra;
    std::unique_ptr<db::DataSource> DS_Ordem_Compra_Entregue, DS_ItensOrdemCompra;
    void b_add_ordemClick(QObject* Sender);
    void b_exclui_ordemClick(QObject* Sender);
    void Q_Ordem_Compra_EntregueAfterInsert(db::DataSet& DataSet);
    void Q_Ordem_Compra_EntregueBeforePost(db::DataSet& DataSet);
    void Q_Ordem_Compra_EntregueAfterOpen(db::DataSet& DataSet);
    void atualizaBotaoHistoricoOC();
    void b_Historico_OCClick(QObject* Sender);
    // The item grid's level of the current item's order items; Q_ItensOrdemCompra follows the
    // current item.
    ui::GridLevel* view_ItensOrdemCompra = nullptr;
    void reabreItensOrdemCompra();
    void view_ItensEntradaGroupRowCollapsed();
    // The supplier family of the invoice: its supplier's head-office CNPJ, else its CNPJ.
    QString fornecedorFamilia() const;
    void reabreOrdens();
    // ---- origin invoice and occurrence bulletins ----
    ui::DBGrid* grd_BoletimOcorrencia = nullptr;
    ui::MenuItem *MenuBOAdiciona = nullptr, *MenuBOModifica = nullptr, *MenuBOExclui = nullptr;
    std::unique_ptr<db::Query> Q_BO;
    std::unique_ptr<db::DataSource> DS_BO;
    void b_NF_OrigemClick(QObject* Sender);
    void SpeedButton8Click(QObject* Sender);
    void SpeedButton9Click(QObject* Sender);
    bool ExisteBOPedidoCartao(double SequencialNota);
    void PesquisaBO(double BO);
    void reabreBO();
    // The financial rule follows the linked bulletins: refunded and locked for a card-paid order.
    void travaRegraFinanceira();
    // ---- cattle purchase orders and supply orders ----
    ui::DBGrid *grd_OrdCompAnimais = nullptr, *grd_OrdemAbastecimento = nullptr;
    ui::Panel* pnlOcAnimais = nullptr;
    ui::Panel* Panel23 = nullptr;
    ui::SpeedButton *btnAdicionaOrdemAbastecimento = nullptr, *btnExcluiOrdemAbastecimento = nullptr;
    ui::MenuItem *MenuOcaAdiciona = nullptr, *MenuOcaModifica = nullptr, *MenuOcaExclui = nullptr;
    ui::MenuItem *MenuAbastAdiciona = nullptr, *MenuAbastExclui = nullptr;
    std::unique_ptr<db::Query> qryOrdCompAnimais, Q_OrdemAbastecimento;
    std::unique_ptr<db::UpdateSql> updOrdCompAnimais;
    std::unique_ptr<db::DataSource> dsOrdCompAnimais, DS_OrdemAbastecimento;
    void btnAdicionaOcClick(QObject* Sender);
    void btnExcluiOcClick(QObject* Sender);
    void qryOrdCompAnimaisAfterInsert(db::DataSet& DataSet);
    void btnAdicionaOrdemAbastecimentoClick(QObject* Sender);
    void btnExcluiOrdemAbastecimentoClick(QObject* Sender);
    void criaOrdens();  // queries, grids and handlers of the order groups (the constructor calls it)
    void ligaBotoesOrdens();  // the add and remove handlers of the order and cattle-order buttons
    void abreOrdens();  // the show's reopening of the bulletins, cattle and supply orders

    // ---- related documents ----
    enum TTipo_Nota { tn_Entrada, tn_Saida };
    ui::MenuItem *MenuDocAdiciona = nullptr, *MenuDocModifica = nullptr, *MenuDocExclui = nullptr;
    std::unique_ptr<db::Query> q_DocumentosRelacionados, Q_TipoDocRelacionados, Q_InsereNotasRomaneioRef;
    std::unique_ptr<db::UpdateSql> UPD_DocumentosRelacionados;
    std::unique_ptr<db::DataSource> ds_DocumentosRelacionados, DS_TipoDocRelacionados;
    void b_addDocumentosRelacionadosClick(QObject* Sender);
    void B_modificaRefClick(QObject* Sender);
    void b_delDocumentosRelacionadosClick(QObject* Sender);
    void dbcomboTipoCloseUp(QObject* Sender);
    void checkRateioManualClick(QObject* Sender);
    void q_DocumentosRelacionadosAfterOpen(db::DataSet& DataSet);
    void q_DocumentosRelacionadosAfterInsert(db::DataSet& DataSet);
    void q_DocumentosRelacionadosBeforePost(db::DataSet& DataSet);
    // The invoice the row names by number, series and kind; -1 after a refusal was shown.
    double sequencial_nota(TTipo_Nota tipo_nota);
    bool verificaNotaRelacionada(const core::Variant& nota_relacionada);
    bool verificaRomaneioRelacionado(const core::Variant& nota_relacionada, const core::Variant& romaneio);
    double retornaValorPendenteRel();
    void validaValorRateioDocRel();
    void criaDocumentosRelacionados();  // queries, grid and handlers of the tab (the constructor calls it)
    void abreDocumentosRelacionados();  // the show's reopening and type controls
    void entraDocumentosRelacionados();  // entering the tab
    // The type combo and the manual box follow whether the invoice has documents.
    void atualizaTipoDocumentos();
    void reabreDocumentosRelacionados();

    // Switches the category copies into the form (the other header rules read them).
    int FsolicitarBoletimOcorrencia = 0;
    bool v_atualiza_boletim = false;
    int NFE_transferenciaICMS = 0;
    int NFeEstorno = 0;
    int Estoque = 0;
    int vInformarQtdeAuxMovEstoque = 0;
    bool v_nf_importacao_cat108 = false;
    QWidget* ctrl = nullptr;  // the party edit whose exit started a lookup

private:
    QByteArray cookieEDoc_;  // the document manager's log-in, kept only between set-up and request
    // The new row as the show left it, and the row's values now: equal, nothing was typed.
    QStringList valoresDoNovo_;
    QStringList valoresDaLinha();
    void aplicaPerfilCategoria(db::Query& Perfil, bool Insercao);
    // The category's switches that the save checks read, from a column reader of the category.
    void copiaChecagensCategoria(const std::function<int(const char*)>& Coluna);
    void aplicaPartePorCategoria(db::Query& Perfil, bool Insercao);
    void aplicaNumeracaoPropria(db::Query& Perfil, bool Insercao);
    void especieSeriePadraoModelo(bool ComEspecie);
    void especieSerieProdutorRural();
    void exibePaineisComissao();
    void reabreParametros();
    void reabreEspecieSerie();
    void reabreModalidadeFrete();
    bool ligadoAoFornecedor() const;
    void saidaParte(ui::DBEdit* Proprio, ui::DBEdit* Outro, QObject* Sender);
    void abreBuscaParte(db::Query& Busca, const QString& ColunaCodigo, const QString& ColunaCGC);
    QString mascaraNumeroDocumento() const;
    bool possuiBoletimOcorrencia();
    void escolheCidade(ui::DBEdit* Edit, const QString& Coluna);
    void descricaoCidade(const QString& Coluna);

public:
    // end of header rules

private:
    // Layout, one builder per area.
    void montaBarra();
    void montaCabecalho();
    void montaCabecalhoDireito(QWidget* pai);
    void montaAbas();
    void montaAbasInferiores();
    void montaRodape();
    void criaConsultas();
    void ligaEventos();

    // The list's row; raises when the form is shown without one.
    db::Query& lista() const;
    db::Field& campo(const QString& nome) const;
    bool emEdicao() const;
    bool emInsercao() const;
    QString situacao() const;
    bool situacaoBloqueada() const;  // "F", "C", "R" or "O"
    // F3 on a code edit clicks its button when enabled.
    void ligaBusca(ui::Control* edit, ui::SpeedButton* botao);
    void reabre(db::Query& q);
    // The cost-distribution group applies from the configured day on.
    bool custoDesdeEntrada();

    db::DataSource* dsLista_ = nullptr;
    std::vector<QWidget*> controlesCabecalho_;
};

extern TF_Nota_Entrada_Detalhe_Novo* F_Nota_Entrada_Detalhe_Novo;

