#pragma once
// Import of a supplier's NF-e 4.00 or CT-e 3.00 into a purchase invoice: the document is bound
// and loaded into memory tables (header, sender, titles, referenced documents); confirming the
// entry category builds the item lines and maps each supplier code to the company's own through
// the category's DE-PARA tables or the entry-tax rules. Nothing is stored before the import.
//
// Files of the unit: _Layout (controls), _Carga (binding and loading), _Categoria (the category
// and the mapping), _Linhas (line handlers and checks), _Pesquisa (search lists), _Divergencias
// (the divergence report). LeitoresImpostos.h reads the tax groups of any layout's unit.
#include "frame/forms/C_DetailGrid5.h"
#include "platform/core/DateTime.h"
#include "platform/core/Variant.h"
#include "platform/xml/XmlDocument.h"
#include "xmlimport/LeitoresImpostos.h"

#include <QDate>
#include <QString>

#include <memory>
#include <vector>

class TNumEdit;
struct TParametroCte;
namespace db {
class DataSet;
class DataSource;
class Field;
class MemTable;
class Query;
}  // namespace db
namespace ui {
class DateEdit;
class DBGrid;
class GridColumn;
class Memo;
class RadioGroup;
}  // namespace ui
namespace procNFe_v400 {
class TXMLTNfeProc;
}
namespace procCTe_v200 {
class TXMLCteProc;
}

// The kinds of search list of montaPesquisa.
enum TTipoPesquisa : int {
    tpMaterial = 0, tpCFOP = 1, tpICMS = 2, tpIPI = 3, tpPISCOFINS = 4, tpAlmoxarifado = 5, tpFornecedor = 6,
    tpUnidade = 7, tpContaContabil = 8, tpObjetoCusto = 9, tpNotaRemessa = 10
};

class TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo : public TF_DetailGrid5 {
public:
    explicit TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo(QWidget* owner = nullptr);
    ~TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo() override;

    // ---- set by the callers ----
    QString CNPJEmitente;
    QString nChaveAcesso;
    QString nEspecie;  // "NFE", else a CT-e
    QString UfEmpresa;
    QString UfDestinatario;
    double codigo_fornecedor = 0;
    double CodigoEmpresa = 0;
    double MultiCte_CONTA = 0;
    double MultiCte_OBJETO_CUSTO = 0;
    QString MultiCte_DESCR_CONTA_CONTABIL_MC;
    QString MultiCte_DESCR_OBJETO_CUSTO_MC;
    core::Variant SeqCategoriaEntrada;
    // The document's text: the caller loads it, ExecutaWS parses and binds it.
    xml::TXMLDocument XMLDocument1;

    // ---- the document's header, as read ----
    procNFe_v400::TXMLTNfeProc* DocXML = nullptr;
    procCTe_v200::TXMLCteProc* DocXMLCTe = nullptr;
    QString ChaveAcessoNFe, DataEmissao, NumeroNota, Serie, Especie;
    QString ValorTotal, TotalProdutos, Descontos, DespesasAcessorias, ValorFrete, SubstituicaoICMS, ValorIPINota,
        ValorIPI, valorServico;
    double nValotTotalNF = 0;
    QString PesoBruto, PesoLiquido, EspVol, PlacaTransporte, UFTransportadora;
    QString cMunicipioOrigem, cMunicipioDestino, UFIni, UFFim;
    QString CNPJDestinatario;
    double codFornec = 0, codFornecNf = 0, IdEntidade = 0;
    QString UF, NomeRemetente;
    int NaturezaEstabelecimento = 0, EnquadramentoFornecedor = 0, EnquadramentoCliente = 0;
    QString NaturezaEstabelecimentoDescricao, EnquadramentoFornecedorDescricao, EnquadramentoClienteDescricao;
    bool Confere = false;
    QString TipoDocumentoXML;  // "NFe" or "CTe"

    // ---- working state of the mapping ----
    TDadosICMS DadosICMS;
    TDadosImposto DadosIPI, DadosPIS, DadosCOFINS;
    bool ExisteRegraCTE = false, ExisteRegraNFE = false;
    QString SQLRegraCFOPCTE, SQLRegraCFOPNFE;
    double old_Categoria = 0;
    int solicita_boletim_ocorrencia = 0, contrato_despesa = 0, ordem_compra_animais = 0;
    int vRealizaApontamentoRetornoNotaRemessa = 0, vCategoriaServico = 0, vIdModalidadeTransporte = 0,
        vPermiteTrasporteInterestadual = 0;
    bool permiteAlterarAliqPISCOFINS = false;
    double calcula_qtd = 0;
    bool vImpostoEntradaAutomatico = false;
    core::Variant vDataImpostoEntradaAutomatico;
    int IdClassificacaoFiscal = 0;
    core::Variant FormatoIcmsStRetido;
    int ordemCompraDireta = 0;
    bool geraCustoMedio = false;
    double ClienteBOCodigo = 0;
    QString ClienteBOCnpj;
    QString NumeroTitulo;
    double SeqTituloPagar = 0;
    double CodigoProdutoAux = 0;
    double SequencialNota = 0;  // the invoice the save creates

    // ---- memory tables ----
    std::unique_ptr<db::MemTable> RxMemoryData, RxMemoryDataAux, RxMTitulos, RxMDistribuicaoCusto,
        RxMDistribuicaoCustoAux, RxMemoryDocRelacionados, RxMemoryOrdemCompra, RxMemoryBO, RxMemoryOcAnimais;
    std::unique_ptr<db::DataSource> DS_Titulo_Adiantamento;
    std::unique_ptr<db::DataSource> DS_RxMemoryData, DS_RxMTitulos, DS_RxMDistribuicaoCusto, DS_RxMemoryDocRelacionados,
        DS_RxMemoryOrdemCompra, DS_RxMemoryBO, DS_RxMemoryOcAnimais, DS_FormatoST;

    // ---- queries ----
    std::unique_ptr<db::Query> q_CategoriaEntrada, Q_Titulo_Adiantamento, Q_FormatoST, Q_ParametrosMateriais, Q_VerificaTransportadora,
        Q_BuscaNotaEntrada, Q_Almoxarifado, Q_Divergencia;

    // ---- controls ----
    ui::Panel *Panel_Dados, *pnTopoDireito, *pnlVencimentos, *pnlGerandoNota, *pTituloPagar, *pnlDocRefNaoEncontrado;
    ui::Label *L_Documento, *L_Remetente, *L_Valor, *lblCategoria, *lbPreenchimento, *lblAgrupar;
    ui::DateEdit *edt_Data, *edt_DataEmi;
    TNumEdit* edt_CategoriaEntrada;
    ui::SpeedButton *b_Pesquisa, *btnPreview, *btnVisualizaRegrasImpostos, *sbInserirTitulo, *sbExcluirTitulo;
    ui::GroupBox *gbBoletimOcorrencia, *gbOrdemCompra, *gbOrdemCompraAnimais, *gbContratoDespesas, *GRB_RegraFinanceira,
        *GBDistribuicao, *grpDocReferenciados, *gbTitulos;
    ui::RadioGroup* cxDB_RegraFinanceira;
    ui::Memo* Memo_OrdemCompra;
    ui::Edit *edtContrato, *edtParcela;
    ui::DateEdit* edtDataVencimento;
    ui::Label *txtValor, *txtContrato;
    ui::SpeedButton *btnContrato, *btnParcela;
    ui::DBGrid *cxGrid1DBBandedTableView1, *grdTitulos, *grdDistribuicao, *grdDocReferenciados, *grdOrdemCompra, *grdBO,
        *grdOcAnimais;
    // The item grid's columns shown or hidden by the document's kind.
    ui::GridColumn *cxGrid1DBBandedTableView1QtdeXCPC, *cxGrid1DBBandedTableView1QuantidadeConvertida,
        *cxGrid1DBBandedTableView1QuantidadeCompra, *cxGrid1DBBandedTableView1ReducaoIcms,
        *cxGrid1DBBandedTableView1NotaRemessa, *colAliquotaIcms, *colAliquotaIPI, *colAliquotaPis, *colAliquotaCofins;
    // Tax columns in the order the automatic-tax switch walks them.
    std::vector<ui::GridColumn*> colunasImpostoAuto;

    // ---- loading ----
    void ExecutaWS(const QString& sEspecie);
    void CarregaDadosNotaFiscal();
    void exibeColunaNotaRemessa();
    void gravaArquivoXML(double SequencialNotaEntrada);
    // The CT-e's titles from the document or the carrier's rules; the first number given, the
    // advances already taken in, and the name on the titles (empty: the carrier's).
    void titulosCTe(int PrimeiroSequencial, double Adiantamentos, const QString& Razao);
    void geraTitulosAutomaticos();
    // An advance title of the advance query as a payable title row, its value capped at Total.
    void adicionaAdiantamento(db::DataSet& Titulo, double Total, double Fornecedor, const QString& Razao);
    double totalTitulosAdiantamento();

    // ---- the category and the mapping ----
    void edt_CategoriaEntradaExit(QObject* Sender);
    void edt_CategoriaEntradaChange(QObject* Sender);
    void edt_DataPropertiesChange(QObject* Sender);
    void edt_DataPropertiesEditValueChanged(QObject* Sender);
    void buscaDeParaCategoria();
    void HabilitaDesabilitaImpostoEntradaAutomatico();
    void HabilitaDesabilitaColunasImpostoAuto();
    void limpaDadosCategoria();
    void configuraPaineisCategoria();
    bool usaRegraFinanceiraDevolucao();
    void atualizaMemoOrdemCompra();
    void verificaOrdemCompraDireta();
    void geraDistribuicaoCustoItem(double CodigoMaterial);
    // The order's NUMERO_ORDEM for its year "/" number; empty when there is none.
    QString buscaNumeroOrdemCompra(const QString& Ordem);

    // ---- lines ----
    void RxMemoryDataProdutoParaValidate(db::Field& Sender);
    void rxmDataProdutoChange();
    void revalidaMateriaisOrdemCompra();
    void RxMemoryDataUnidadeMaterialValidate(db::Field& Sender);
    void RxMemoryDataIcmsParaChange(db::Field& Sender);
    void RxMemoryDataCofinsParaChange(db::Field& Sender);
    void RxMemoryDataCfopParaValidate(db::Field& Sender);
    void RxMemoryDataIcmsParaValidate(db::Field& Sender);
    void RxMemoryDataIpiParaValidate(db::Field& Sender);
    void RxMemoryDataCofinsParaValidate(db::Field& Sender);
    void RxMemoryDataNotaRemessaValidate(db::Field& Sender);
    void RxMemoryDataFatorConversaoChange(db::Field& Sender);
    void RxMemoryDataIpiParaChange(db::Field& Sender);
    void RxMemoryDataNewRecord();
    void ReducaoIcmsValidate(const QString& Valor, bool& Aceito);
    void montaRegraCFOP();
    void AtualizaFatorConversao(const QString& CodigoMaterial, const QString& UnidadeDANFE);
    void validaCFOP();
    bool validaAlmoxarifadoMaterial(double Almoxarifado, double Material);
    // The refusal of a warehouse the material does not allow: its dialog (an exception unattended).
    void recusaAlmoxarifado(double Almoxarifado, double Material);

    // ---- the expense contract's instalment ----
    void btnContratoClick(QObject* Sender);
    void edtContratoExit(QObject* Sender);
    void btnParcelaClick(QObject* Sender);
    void edtParcelaExit(QObject* Sender);
    void edtDataVencimentoExit(QObject* Sender);

    // ---- purchase orders, occurrence reports and cattle orders ----
    ui::SpeedButton *b_add_ordem, *b_exclui_ordem, *btnAdicionaBO, *btnExcluiBO, *btnAdicionaOcAnimais, *btnExcluiOcAnimais;
    void b_add_ordemClick(QObject* Sender);
    void b_exclui_ordemClick(QObject* Sender);
    void montaMemoOrdemCompra();
    void btnAdicionaBOClick(QObject* Sender);
    void btnExcluiBOClick(QObject* Sender);
    void btnAdicionaOcAnimaisClick(QObject* Sender);
    void btnExcluiOcAnimaisClick(QObject* Sender);

    // ---- editing the titles and the cost distribution ----
    ui::SpeedButton *BIncluirDistribuicao, *BExcluirDistribuicao;
    void sbInserirTituloClick(QObject* Sender);
    void sbExcluirTituloClick(QObject* Sender);
    void cxGrid2DBTableView1FornedeorPropertiesButtonClick(QObject* Sender);
    void RxMTitulosfornecedorChange(db::Field& Sender);
    void RxMemoryDataAfterScroll();
    void BIncluirDistribuicaoClick(QObject* Sender);
    void BExcluirDistribuicaoClick(QObject* Sender);
    void cxGrid5DBCodigoContaContabilPropertiesButtonClick(QObject* Sender);
    void cxGrid5DBCodObjetoCustoPropertiesButtonClick(QObject* Sender);
    void RxMDistribuicaoCustoCodigoContaContabilChange(db::Field& Sender);
    void RxMDistribuicaoCustoCodigoObjetoCustoChange(db::Field& Sender);
    void RxMDistribuicaoCustoBeforePost();

    // ---- the save ----
    bool categoriaExigeOrdemCompra(double Categoria);
    bool boletimPedidoCartao(double SequencialNotaEntrada);
    void geraDistribuicaoCustoOrdemCompra();
    void geraDistribuicaoCustoMultiCte();
    void geraDistribuicaoCustoFrete();
    void gravaDocumentosReferenciados(double SequencialNotaEntrada);
    using ParametroCte = TParametroCte;  // ImportacaoApoio.h
    void gravaParametrosCte(const ParametroCte& Item);

    // ---- searches ----
    QString montaPesquisa(int Tipo);
    void abrePesquisa(const QString& SQL, core::Variant& Resultado, int CampoPadrao);
    // The same with the codes the list is restricted to, bound by name, and the default operator.
    void abrePesquisa(const QString& SQL, core::Variant& Resultado, int CampoPadrao,
                      const std::vector<std::pair<QString, core::Variant>>& Parametros, int Operador = 3);
    void b_PesquisaClick(QObject* Sender);
    void btnVisualizaRegrasImpostosClick(QObject* Sender);
    // The DANFE of the document from the document manager, through the purchase list's client.
    void btnPreviewClick(QObject* Sender);
    void cxGrid1DBBandedTableView1ProdutoParaButtonClick(QObject* Sender);
    void cxGrid1DBBandedTableView1NotaRemessaButtonClick(QObject* Sender);
    void cxGrid1DBBandedTableView1CfopParaButtonClick(QObject* Sender);
    void cxGrid1DBBandedTableView1IcmsParaButtonClick(QObject* Sender);
    void cxGrid1DBBandedTableView1IpiParaButtonClick(QObject* Sender);
    void cxGrid1DBBandedTableView1CofinsParaButtonClick(QObject* Sender);
    void cxGrid1DBBandedTableView1AlmoxarifadoButtonClick(QObject* Sender);
    void cxGrid1DBBandedTableView1UnidadeMaterialPropertiesButtonClick(QObject* Sender);
    void cxGrid1DBBandedTableView1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);

    // ---- form ----
    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    void FormClose(QObject* Sender, ui::TCloseAction& Action) override;
    void B_NovoClick(QObject* Sender) override;
    void B_GravaClick(QObject* Sender) override;

    // The field of the current item line.
    db::Field& linha(const QString& campo) const;
    // A code typed as text (the own material, a warehouse) as the number the registers key it by; Null when empty.
    static core::Variant codigo(const QString& texto);

private:
    void criaTabelas();
    void criaConsultas();
    void montaTela();
    void montaGradeItens();
    void ligaEventos();
    void ligaEdicaoFinanceira();
    // Loading steps.
    void carregaCabecalhoCTe();
    void carregaCabecalhoNFe();
    void carregaEntidade();
    void carregaTitulos();
    void carregaAdiantamentos();
    void carregaDocumentosReferenciados();
    // Mapping steps.
    void mapeiaItensNFe();
    void carregaDocumento();  // the loading itself, without the translation of binding errors
    void mapeiaItemCTe();
    void aplicaRegraICMS(bool ComRetido);
    void aplicaRegraIPI();
    void aplicaRegraPISCOFINS();
    QString textoCategoria() const;
    // The material availability query: name, principal and purchase unit.
    std::unique_ptr<db::Query> materialDisponivel(const QString& Material, const QString& Unidade, bool ComBoletim);
    // Steps 3 to 7 of completing a line; the walk over the lines restricts direct orders by their company.
    void completaLinha(const QString& Material, db::Query& Disponivel, bool PelasOrdens = false);
    void voltaEdicao();
    bool emEdicao() const;
    bool temOrdens() const;
    QStringList ordensListadas() const;
    bool excecaoUfCategoria() const;
    // A grid button's search into a field of the current line, then the line is posted.
    void escolhePara(int Tipo, const QString& Campo, bool Posta);
    // The supplier's decimal text into a line field, when the document has it.
    void poeNumero(const QString& Campo, const QString& Texto);
    // The save's steps.
    std::unique_ptr<db::Query> abreConsulta(const QString& sql, const std::vector<std::pair<QString, core::Variant>>& parametros);
    void executa(const QString& sql, const std::vector<std::pair<QString, core::Variant>>& parametros);
    int categoriaFlag(const char* coluna) const;
    void verificaAntesDaTransacao();
    void verificaNaTransacao();
    void gravaCabecalho();
    void gravaOrdensGadoEBoletins();
    void entregaNota(QObject* Sender);
    void gravaItens();
    void gravaMateriaisFornecedor();
    void agrupaLinhas();
    struct LeiturasItens;
    LeiturasItens leItens();
    void gravaConversoesEDePara(const LeiturasItens& lidos);
    void gravaItensNota(const LeiturasItens& lidos);
    void retiraDistribuicaoGerada();
    // A distribution row for the current line; Gerada marks the save's own rows.
    void adicionaDistribuicao(const core::Variant& Conta, const QString& DescricaoConta, const core::Variant& Objeto,
                              const QString& DescricaoObjeto, double Valor, bool Gerada = true);
    // One row per share of the orders' cost (rateioOrdens) of the current line's amounts.
    void distribuiPelasOrdens(db::Query& Rateio, bool Gerada);
    std::unique_ptr<db::Query> rateioOrdens(double Material);
    void gravaFinanceiro();
    void gravaTitulos();
    bool temTitulosNovos();
    void limpaContrato();
    double contratoDigitado() const;
    core::Variant codigoCliente_;   // the customer of a return (check B5)
    double almoxarifadoGrupo_ = 0;  // the warehouse of the last group, for cost rows without one
    // The items whose credited ICMS is above the one the document shows, named in the closing message.
    QStringList creditosAcimaDoDocumento_;
    // Set while the code fills the lines: the checks of typed values stay out of the way.
    bool mapeando_ = false;
};

extern TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo* F_Nota_Entrada_DE_PARA_Produtos_V3_Novo;

// What the Multi CT-e feed hands the unattended import of one CT-e.
struct TImportacaoMultiCTe {
    double CodigoEmpresa = 0;
    QString UfEmpresa, nChaveAcesso, nEspecie = QStringLiteral("CTE");
    double MultiCte_CONTA = 0, MultiCte_OBJETO_CUSTO = 0;
    QString MultiCte_DESCR_CONTA_CONTABIL_MC, MultiCte_DESCR_OBJETO_CUSTO_MC;
    QByteArray XML;
    QDate DataEmissao, DataEntrada;
    double CategoriaEntrada = 0;
};
// Imports one CT-e without showing the form: the form is created, bound and loaded, the dates
// and the category confirmed, and saved; every dialog of the run raises (the unattended sink).
// A failure reaches the caller as an exception with its text.
void ImportaMultiCTe(const TImportacaoMultiCTe& Dados);
