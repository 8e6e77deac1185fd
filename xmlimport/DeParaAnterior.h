#pragma once
// What the import forms of the older layouts share: the form of NF-e 3.10 / CT-e 2.00
// (U_Nota_Entrada_DE_PARA_Produtos_V2_Novo) and the oldest one of NF-e 2.00 / CT-e 1.04
// (U_Nota_Entrada_DE_PARA_Produtos). The document, once read by its layout's unit into plain
// texts (DeParaAnterior_Documento.h), is loaded into the memory tables; the entry category
// builds the lines and maps each supplier code to the company's own; the user corrects them.
// Where the oldest form behaves otherwise, `Antiga` says so.
//
// Files: DeParaAnterior.cpp (tables, queries, controls, events), _Carga (the loader),
// _Categoria (the category and the mapping), _Linhas (line handlers and checks), _Pesquisa
// (search lists, the DANFE and the divergence report), _Ordens (purchase orders), _Titulos
// (the titles grid) and _Distribuicao (the cost-distribution grid).
#include "frame/forms/C_DetailGrid5.h"
#include "platform/core/Variant.h"
#include "platform/xml/XmlDocument.h"
#include "xmlimport/DeParaAnterior_Documento.h"

#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class TNumEdit;
namespace db {
class DataSet;
class DataSource;
class Field;
class MemTable;
class Query;
}  // namespace db
namespace edoc {
class ClienteManager;
}
namespace ui {
class DateEdit;
class DBGrid;
class GridColumn;
class Memo;
class PageControl;
class TabSheet;
}  // namespace ui

class TF_DE_PARA_Produtos_Anterior : public TF_DetailGrid5 {
public:
    TF_DE_PARA_Produtos_Anterior(QWidget* owner, const QString& nome, bool antiga);
    ~TF_DE_PARA_Produtos_Anterior() override;

    const bool Antiga;  // the oldest form (NF-e 2.00, CT-e 1.04)

    // ---- published ----
    QString UrlWebService, UsuarioInvoice, SenhaInvoice, ChaveNFe;
    core::Variant SeqCategoriaEntrada;
    // ---- set by the callers or by ExecutaWS ----
    QString CNPJEmitente, TipoAmbiente;
    double codigo_fornecedor = 0;
    xml::TXMLDocument XMLDocument1;

    // ---- state ----
    QString TipoDocumentoXML;  // "NFe" or "CTe", set by the loader
    bool Confere = false;
    bool ExisteRegraCTE = false, ExisteRegraNFE = false;
    QString SQLRegraCFOPCTE, SQLRegraCFOPNFE;
    double codFornec = 0, IdEntidade = 0;
    QString UF, NomeRemetente;
    QString ChaveAcessoNFe, DataEmissao, NumeroNota, Serie, Especie, DespesasAcessorias, ValorTotal, Descontos,
        TotalProdutos, valorServico, ValorIPINota, ValorFrete, SubstituicaoICMS, PlacaTransporte, UFTransportadora,
        PesoBruto, PesoLiquido, EspVol, cMunicipioOrigem, cMunicipioDestino;
    // The line's supplier taxes, as the readers give them.
    TDadosICMS DadosICMS;
    TDadosImposto DadosIPI, DadosPIS, DadosCOFINS;
    int ordemCompraDireta = 0;
    bool geraCustoMedio = false;
    double old_Categoria = 0;
    double calcula_qtd = 0;
    QString nNF;  // prefix of the line messages; nothing fills it
    int NaturezaEstabelecimento = 0, EnquadramentoCliente = 0, EnquadramentoFornecedor = 0;
    QString NaturezaEstabelecimentoDescricao, EnquadramentoClienteDescricao, EnquadramentoFornecedorDescricao;
    bool vImpostoEntradaAutomatico = false;
    core::Variant vDataImpostoEntradaAutomatico;
    int IdClassificacaoFiscal = 0;
    // The document as read by the layout's unit.
    importacao_anterior::DocumentoXML Documento;

    // ---- memory tables ----
    std::unique_ptr<db::MemTable> RxMemoryData, RxMemoryDataAux, RxMTitulos, RxMemoryDocRelacionados, RxMDistribuicaoCusto,
        RxMDistribuicaoCustoAux, RxMemoryOrdemCompra;
    std::unique_ptr<db::DataSource> DataSource, Ds_Titulos, DS_DocRelacionados, DS_DistribuicaoCusto;
    // ---- queries ----
    std::unique_ptr<db::Query> q_CategoriaEntrada, Q_Divergencia, Q_ParametrosMateriais, Q_Almoxarifado,
        Q_VerificaTransportadora, Q_BuscaNfe;

    // ---- controls ----
    ui::Panel *Panel_Dados, *pTituloPagar, *pnlGerandoNota;
    ui::Label *L_Documento, *L_Remetente, *L_Valor, *lblCategoria, *lbPreenchimento, *Label2, *Label8;
    ui::DateEdit *edt_DataEmi, *edt_Data;
    TNumEdit* edt_CategoriaEntrada;
    ui::SpeedButton *b_Pesquisa, *btnPreview, *btnVisualizaRegrasImpostos, *B_OrdemCompra, *B_LimpaOC, *sbInserirTitulo,
        *sbExcluirTitulo, *BIncluirDistribuicao, *BExcluirDistribuicao;
    ui::Memo* Memo_OrdemCompra;
    ui::GroupBox *grpDocReferenciados, *gbTitulos, *GBDistribuicao;
    ui::DBGrid *cxGrid1DBBandedTableView1, *cxGrid2DBTableView1, *cxGridDBTableView1, *cxGridDBDistribuicaoFinanceira;
    ui::PageControl* pgcItens = nullptr;  // the oldest form: "Itens Nota" and "Itens Compra"
    ui::TabSheet *tsItensNota = nullptr, *tsItensCompra = nullptr;
    ui::GridColumn *colAliquotaIcms = nullptr, *colAliquotaIPI = nullptr, *colAliquotaPis = nullptr, *colAliquotaCofins = nullptr;
    std::vector<ui::GridColumn*> colunasImpostoAuto;  // in the order the tax-column step walks them

    // ---- loading ----
    // Fills the form from `Documento` (read by the layout's unit); stops when the issuer is unknown.
    void carregaDocumento();
    // `Documento` read by `le`, then loaded; an element of the document that the layout's unit
    // cannot read reaches the user in Portuguese.
    void carregaDocumento(const std::function<importacao_anterior::DocumentoXML()>& le);
    void geraTitulosAutomaticos();

    // ---- the category and the mapping ----
    void edt_CategoriaEntradaExit(QObject* Sender);
    void edt_CategoriaEntradaChange(QObject* Sender);
    void edt_DataPropertiesChange(QObject* Sender);
    void edt_DataPropertiesEditValueChanged(QObject* Sender);
    void buscaDeParaCategoria();
    void HabilitaDesabilitaImpostoEntradaAutomatico();
    void HabilitaDesabilitaColunasImpostoAuto();
    // The CT-e import parameter of an item the save writes: once per (category, description),
    // taken from the item's own line. `parametrosCteGravados` is cleared by each save.
    void gravaParametrosCte(const QString& ProdutoDescricao, const TParametroCte& Item);
    QSet<QString> parametrosCteGravados;

    // ---- lines ----
    void RxMemoryDataNewRecord();
    void rxmDataProdutoChange();
    void atualizaMateriaisItens();
    void AtualizaFatorConversao(const QString& CodigoMaterial, const QString& UnidadeDANFE);
    void RxMemoryDataFatorConversaoChange(db::Field& Sender);
    void RxMemoryDataCfopParaValidate(db::Field& Sender);
    void RxMemoryDataIcmsParaValidate(db::Field& Sender);
    void RxMemoryDataIpiParaValidate(db::Field& Sender);
    void RxMemoryDataCofinsParaValidate(db::Field& Sender);
    void RxMemoryDataIcmsParaChange(db::Field& Sender);
    void RxMemoryDataIpiParaChange(db::Field& Sender);
    void RxMemoryDataCofinsParaChange(db::Field& Sender);
    void defineRegraCFOP();
    void validaCfopPara();
    // The checks of the items, on what the save read for them all: the (material, warehouse)
    // pairs in stock and the units that exist.
    bool verificaAlmoxarifadoMaterial(double Material, double Almoxarifado, const std::set<std::pair<qint64, qint64>>& estoque);
    void validaUnidadeMedida(const QString& unidade_medida, const std::set<QString>& unidades);
    double retornaQtd(double codigoMaterial, double produtoQtde, double qtdeConvertida, const QString& unidade);

    // ---- searches ----
    QString montaPesquisa(int Tipo);
    QString abrePesquisa(const QString& SQL, const std::vector<std::pair<QString, core::Variant>>& Parametros = {});
    void b_PesquisaClick(QObject* Sender);
    void btnVisualizaRegrasImpostosClick(QObject* Sender);
    void btnPreviewClick(QObject* Sender);
    void cxGrid1DBBandedTableView1Column2PropertiesButtonClick(QObject* Sender);
    void cxGrid1DBBandedTableView1Column8PropertiesButtonClick(QObject* Sender);
    void cxGrid1DBBandedTableView1Column10PropertiesButtonClick(QObject* Sender);
    void cxGrid1DBBandedTableView1Column12PropertiesButtonClick(QObject* Sender);
    void cxGrid1DBBandedTableView1Column14PropertiesButtonClick(QObject* Sender);
    void cxGrid1DBBandedTableView1CodigoAlmoxarifadoPropertiesButtonClick(QObject* Sender);
    void cxGrid1DBBandedTableView1UnidadeMaterialPropertiesButtonClick(QObject* Sender);
    void cxGrid1DBBandedTableView1EditKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);

    // Orders, titles and distribution grid
    // ---- purchase orders (DeParaAnterior_Ordens) ----
    void B_OrdemCompraClick(QObject* Sender);
    void B_LimpaOCClick(QObject* Sender);
    // Brings the orders the lines name (RxMemoryOrdemCompra) into the memo, each once.
    void consolidaOrdensCompra();
    // The document number of the order "year/number"; "" when there is none.
    QString buscaNumeroOrdem(const QString& Ordem);
    // The oldest form's "Itens Compra": the items of the memo's orders.
    void carregaItensCompra();
    std::unique_ptr<db::Query> qryItensCompra;
    std::unique_ptr<db::DataSource> DS_ItensCompra;
    ui::DBGrid* cxGridItensCompra = nullptr;
    // ---- payable titles (DeParaAnterior_Titulos) ----
    void sbInserirTituloClick(QObject* Sender);
    void sbExcluirTituloClick(QObject* Sender);
    void Adiciona1Click(QObject* Sender);
    void Exclui1Click(QObject* Sender);
    void cxGrid2DBTableView1FornedeorPropertiesButtonClick(QObject* Sender);
    void RxMTitulosfornecedorChange(db::Field& Sender);
    // ---- cost distribution grid (DeParaAnterior_Distribuicao; the V2 form only) ----
    void RxMemoryDataAfterScroll();
    void BIncluirDistribuicaoClick(QObject* Sender);
    void BExcluirDistribuicaoClick(QObject* Sender);
    void cxGrid5DBCodigoContaContabilPropertiesButtonClick(QObject* Sender);
    void cxGrid5DBCodObjetoCustoPropertiesButtonClick(QObject* Sender);
    void RxMDistribuicaoCustoCodigoContaContabilChange(db::Field& Sender);
    void RxMDistribuicaoCustoCodigoObjetoCustoChange(db::Field& Sender);
    void RxMDistribuicaoCustoBeforePost();
    void RxMDistribuicaoCustoFilterRecord(db::DataSet& DataSet, bool& Accept);
    void RxMDistribuicaoCustoAuxFilterRecord(db::DataSet& DataSet, bool& Accept);
    // The material of the aggregated line while the save walks them (filters the Aux copy).
    double CodigoProdutoAux = 0;

    // ---- form ----
    void FormCreate(QObject* Sender) override;
    void B_NovoClick(QObject* Sender) override;
    void B_GravaClick(QObject* Sender) override;

    db::Field& linha(const QString& campo) const;

    // Save
    // The import (files _Gravacao and _Custos): the checks, then in one transaction on the shared
    // database the invoice with its items, supplier items, conversions, the category's mappings,
    // cost rows, order links, titles, referenced documents and the XML; a refusal or error rolls
    // it all back and raises "Importação não realizada!" with its text (the oldest form: the
    // error as it came). The move of the source file and the hand-over follow the commit.
    void verificaOrdemCompraDireta();
    void geraDistribuicaoCustoMaterial(double CodigoMaterial);
    void geraDistribuicaoCustoOrdemCompra();
    void atualizaDadosCustoMedioUnitario(double SQ_NotaEntrada);
    // The oldest form's refresh: each new item costed by the item cost routine over its chain of
    // complementary invoices, with the invoice as the list reads it.
    void atualizaCustoItensAntiga(double SQ_NotaEntrada);
    void gravaDocumentosReferenciados(double SQ_NotaEntrada);
    void gravaXML(double SQ_NotaEntrada);
    void abreNotaImportada(double SQ_NotaEntrada);
    // The orders typed in Memo_OrdemCompra, one "year/number" a line.
    QStringList ordensDigitadas() const;
    double SQ_NotaEntrada = 0;

protected:
    // What each form takes from its creator: the company and its state, the access key and the
    // HTTP client of the document manager.
    virtual double empresa() const = 0;
    virtual QString ufEmpresa() const = 0;
    virtual QString chaveAcesso() const = 0;
    virtual edoc::ClienteManager& clienteHttp() = 0;

private:
    void criaTabelas();
    void criaConsultas();
    void montaTela();
    void montaGradeItens(QWidget* pai);
    void ligaEventos();
    // Orders, titles and distribution grid
    void montaItensCompra();
    void ligaEdicao();
    void carregaEntidade();
    void carregaTitulos();
    // A CT-e's titles: from the billing group or by the carrier's rules for the category, counted
    // from Sequencial; Geracao names them after the carrier's row instead of the issuer.
    void titulosCTe(double Categoria, int Sequencial, bool Geracao);
    void carregaDocumentosReferenciados();
    void mapeiaItensNFe();
    void mapeiaItensCTe();
    void aplicaRegras(bool nfe);
    void mapeiaICMS(const QString& cst);
    QString mapeia(const QString& sql, const char* parametroDe, const QString& de, const char* parametroCategoria,
                   const char* campo) const;
    void poeNumero(const QString& Campo, const QString& Texto);
    bool emEdicao() const;
    void voltaEdicao();
    // A grid button's search into a field of the current line.
    void escolhePara(int Tipo, const QString& Campo, bool Posta);
    QString sqlNaturezas(bool selecionaUm);
    bool mapeando_ = false;

    // Save
    void verificaAntesDaTransacao();
    void verificaLinhas();
    void gravaCabecalho();
    void agrupaLinhas();
    void gravaConversoesEDePara();
    void gravaItensNota();
    void gravaCustosAntiga(db::MemTable& Agrupada);
    void gravaCustosOrdensTitulos();
    void gravaTitulos();
    void moveArquivoXML();
    int categoriaFlag(const char* coluna) const;
    core::Variant codigoCliente_;
    double almoxarifadoGrupo_ = 0;
    bool temAplicacaoDireta_ = false;
    bool gravada_ = false;  // the document was committed as an invoice by this form
};

// Save
struct TImportacaoMultiCTe;
// The Multi CT-e feed's import of a CT-e of an older layout (Versao "1.04" or "2.0": the oldest
// form; any other: the V2 form), without showing the form; every dialog of the run raises and a
// refusal reaches the caller as an exception with its text.
void ImportaMultiCTeAnterior(const TImportacaoMultiCTe& Dados, const QString& Versao, QWidget* Owner = nullptr);
