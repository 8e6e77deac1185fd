// The import form's creation, memory tables, queries, show and close.
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "xmlimport/NotaDaImportacao.h"
#include "frame/U_Consultas.h"
#include "frame/forms/NumEdit.h"
#include "items/U_Nota_Entrada_Detalhe_Item_RegrasImposto.h"
#include "platform/core/Exceptions.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/ui/Grid.h"
#include "xmlimport/TiposDePara.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo_SQL.h"

// Builds the current import form around in-memory tables: item lines, instalments, cost
// distribution, related documents, purchase orders and return records. Static column lists
// describe the tables, and tabelaV3 turns each list into a MemTable. The constructor creates
// tables and queries first, then the screen and its events, so that those find their data ready.
// FormShow loads the document into this structure, and the row helpers at the end work on the
// current item line in RxMemoryData. The tables belong to the form, which detaches its grids
// before they are destroyed.
TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo* F_Nota_Entrada_DE_PARA_Produtos_V3_Novo = nullptr;

namespace {

using db::FieldType;

// One column of a memory table. tamanho is the width of a text column; the numeric and date
// columns in these lists pass 0.
struct Campo {
    const char* nome;
    FieldType tipo;
    int tamanho;
};

// The mapping kinds' fields of the line.
constexpr const importacao::TipoDePara& kCfop = importacao::tipoDePara(importacao::DePara::Cfop);
// These are references to the shared descriptions of the mapping kinds, so a field name or width
// changed there reaches the line table without an edit here.
constexpr const importacao::TipoDePara& kIcms = importacao::tipoDePara(importacao::DePara::Icms);
constexpr const importacao::TipoDePara& kIpi = importacao::tipoDePara(importacao::DePara::Ipi);
constexpr const importacao::TipoDePara& kPisCofins = importacao::tipoDePara(importacao::DePara::PisCofins);

// The item lines' columns, in the order of the line set (the save's scratch copy takes them by position).
const Campo kLinha[] = {
    {"ProdutoDe", FieldType::String, 60},          {"ProdutoDescricao", FieldType::String, 40},
    {"ProdutoQtde", FieldType::Float, 0},          {"ProdutoUnitario", FieldType::Float, 0},
    {"ProdutoValor", FieldType::Float, 0},         {"ProdutoValorLiquido", FieldType::Float, 0},
    {"UnidadeMedida", FieldType::String, 6},       {"ProdutoPara", FieldType::String, 20},
    {"DescricaoProdutoPara", FieldType::String, 60}, {"NotaRemessa", FieldType::Integer, 0},
    {"SequencialNotaSaida", FieldType::Integer, 0}, {"UnidadeMaterial", FieldType::String, 6},
    {"QtdeCxPc", FieldType::Integer, 0},           {"QuantidadeCompra", FieldType::Float, 0},
    {"FatorConversao", FieldType::Float, 0},       {"UnidadeEstoque", FieldType::String, 6},
    {"QuantidadeConvertida", FieldType::Float, 0}, {"AplicacaoDireta", FieldType::Integer, 0},
    {"CodigoAlmoxarifado", FieldType::Float, 0},   {"AgruparMaterial", FieldType::String, 1},
    {kCfop.campoDe, FieldType::String, kCfop.tamanhoDe}, {kCfop.campoPara, FieldType::String, kCfop.tamanhoPara},
    {kIcms.campoDe, FieldType::String, kIcms.tamanhoDe}, {kIcms.campoPara, FieldType::String, kIcms.tamanhoPara},
    {"AliquotaIcms", FieldType::Float, 0},         {"ReducaoIcms", FieldType::Float, 0},
    {"BaseCalculoIcms", FieldType::Float, 0},      {"ValorIcms", FieldType::Float, 0},
    {"PctReducaoAliq", FieldType::Integer, 0},     {"BaseCalculoIcmsST", FieldType::Float, 0},
    {"AliquotaIcmsST", FieldType::Float, 0},       {"ValorIcmsST", FieldType::Float, 0},
    {kIpi.campoDe, FieldType::String, kIpi.tamanhoDe}, {kIpi.campoPara, FieldType::String, kIpi.tamanhoPara},
    {"AliquotaIPI", FieldType::Float, 0},          {"BaseCalculoIPI", FieldType::Float, 0},
    {"ValorIPI", FieldType::Float, 0}, {kPisCofins.campoDe, FieldType::String, kPisCofins.tamanhoDe},
    {kPisCofins.campoPara, FieldType::String, kPisCofins.tamanhoPara}, {"AliquotaPis", FieldType::Float, 0},
    {"AliquotaCofins", FieldType::Float, 0},       {"BaseCalculoPIS", FieldType::Float, 0},
    {"BaseCalculoCofins", FieldType::Float, 0},    {"ValorPIS", FieldType::Float, 0},
    {"ValorCofins", FieldType::Float, 0},          {"DescontoItem", FieldType::Float, 0},
    {"ValorFrete", FieldType::Float, 0},           {"DespesasAcessorias", FieldType::Float, 0},
    {"FORMATO_ICMS_ST_RETIDO", FieldType::Float, 0}, {"BASE_CALCULO_ICMS_ST_RETIDO", FieldType::Float, 0},
    {"ALIQUOTA_ICMS_ST_RETIDO", FieldType::Float, 0}, {"ALIQUOTA_RED_ICMS_ST_RETIDO", FieldType::Float, 0},
    {"VALOR_ICMS_ST_RETIDO", FieldType::Float, 0}, {"id_parametro_imp_ent_ICMS", FieldType::Float, 0},
    {"id_parametro_imp_ent_IPI", FieldType::Float, 0}, {"id_parametro_imp_ent_PISCOFINS", FieldType::Float, 0},
    {"id_item", FieldType::Integer, 0},            {"ValorIcmsDocumento", FieldType::Float, 0},
};

// Adiantamento is a 0/1 style flag: 1 marks an advance, and the calculated column added in
// criaTabelas turns it into text.
const Campo kTituloV3[] = {
    {"Fornecedor", FieldType::Float, 0},     {"RazaoSocial", FieldType::String, 100},
    {"NumeroDuplicata", FieldType::String, 7}, {"DataVencimento", FieldType::DateTime, 0},
    {"Valor", FieldType::Float, 0},          {"Sequencial", FieldType::Integer, 0},
    {"Aprovado", FieldType::Integer, 0},     {"Adiantamento", FieldType::Integer, 0},
    {"SequencialTitulo", FieldType::Float, 0},
};

// ProdutoPara, CodigoAlmoxarifado and id_item have the same type and width as in kLinha, so a
// share can carry the identification of its item line. Change them in both lists together.
const Campo kDistribuicao[] = {
    {"CodigoContaContabil", FieldType::Float, 0}, {"ContaContabil", FieldType::String, 100},
    {"CodigoObjetoCusto", FieldType::String, 7},  {"ObjetoCusto", FieldType::String, 19},
    {"Valor", FieldType::Float, 0},               {"ProdutoPara", FieldType::String, 20},
    {"CodigoAlmoxarifado", FieldType::Float, 0},  {"id_item", FieldType::Integer, 0},
    {"Gerada", FieldType::String, 1},  // "G": added by the save's generators
};

// DataEmissao and Valor are text here, unlike the date and amount columns of the other lists, so
// they need converting before any arithmetic or date comparison. chaveacesso has room for the 44
// digits of an access key.
const Campo kDocumento[] = {
    {"Mod", FieldType::String, 2},          {"Nota", FieldType::Float, 0},
    {"DataEmissao", FieldType::String, 100}, {"especie", FieldType::String, 7},
    {"serie", FieldType::String, 19},       {"chaveacesso", FieldType::String, 44},
    {"Valor", FieldType::String, 20},       {"NotaEntradaNaoEncontrada", FieldType::Integer, 0},
    {"sequencial_nota_enbtrada", FieldType::Float, 0},
};

// The order number is text while its year is a separate number, so a comparison of orders has to
// take both columns into account.
const Campo kOrdem[] = {
    {"NUMERO_ORDEM_COMPRA", FieldType::String, 15}, {"ANO_ORDEM_COMPRA", FieldType::Float, 0},
    {"CODIGO_EMPENHO", FieldType::Float, 0},        {"PRAZO_PAGAMENTO", FieldType::String, 40},
};

// Identifiers are Float columns, as for most database codes in these lists. A double holds whole
// numbers exactly up to 9,007,199,254,740,992, so they survive the round trip unchanged.
const Campo kBO[] = {
    {"ID_BOLETIM_OCORRENCIA_DEV", FieldType::Float, 0}, {"DATA", FieldType::DateTime, 0},
    {"SEQUENCIAL_PEDIDO", FieldType::Float, 0},         {"DESC_RECEPCAO_FISICA", FieldType::String, 3},
    {"NF", FieldType::Float, 0},                        {"TIPO_DEVOLUCAO", FieldType::String, 8},
};

const Campo kOcAnimais[] = {
    {"ID_NOTA_ENTRADA_ORD_COMP_GADO", FieldType::Float, 0}, {"SEQUENCIAL_NOTA_ENTRADA", FieldType::Float, 0},
    {"ID_ORDEM_COMPRA_GADO", FieldType::Float, 0},          {"PECUARISTA", FieldType::String, 100},
    {"PROPRIEDADE", FieldType::String, 40},                 {"VALOR_TOTAL", FieldType::Float, 0},
};

// Builds a closed table from a column list; N is deduced from the array, so a list can grow
// without a count to maintain. fora names columns to leave out, and tamanhos overrides the width
// of single ones. Columns are added in list order, which makes that order part of the contract for
// code that copies by position.
template <std::size_t N>
std::unique_ptr<db::MemTable> tabelaV3(const QString& nome, const Campo (&campos)[N], const QStringList& fora = {},
                                     const QMap<QString, int>& tamanhos = {}) {
    auto t = std::make_unique<db::MemTable>(nome);
    for (const Campo& c : campos) {
        const QString n = QString::fromLatin1(c.nome);
        // A skipped column moves the later ones forward: without NotaRemessa, the tenth in kLinha,
        // SequencialNotaSaida goes from eleventh to tenth.
        if (fora.contains(n)) continue;
        // The list's own width applies unless an override exists, so DescricaoProdutoPara is 60
        // wide in RxMemoryData and 40 in RxMemoryDataAux.
        t->addField(n, c.tipo, tamanhos.value(n, c.tamanho));
    }
    return t;
}

}  // namespace

// The order of these calls matters: the tables, queries and data sources must exist before the
// screen is built and the events are connected, as both may refer to them. Auto-creation is
// switched on before a document is bound, so absent optional elements read as empty.
TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo(QWidget* owner)
    : TF_DetailGrid5(owner, QStringLiteral("F_Nota_Entrada_DE_PARA_Produtos_V3_Novo")) {
    setCaption(QStringLiteral("Importação de XML CTe 3.00 e NFe 4.00"));
    criaTabelas();
    criaConsultas();
    montaTela();
    ligaEventos();
    XMLDocument1.SetOptions(xml::doNodeAutoCreate);
    // The document's panels scroll on a screen too low for them (1366×768).
    CorpoComRolagem(this, Corpo);
    resize(1280, 690);
}

// Members are destroyed before the QWidget base deletes the child widgets, so a grid still
// attached would outlive its data source and hold a dangling pointer. findChildren searches the
// whole tree, so grids inside panels are detached too.
TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::~TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo() {
    // The grids go before the data sources they look at.
    for (auto* g : findChildren<ui::DBGrid*>()) g->setDataSource(nullptr);
    if (F_Nota_Entrada_DE_PARA_Produtos_V3_Novo == this) F_Nota_Entrada_DE_PARA_Produtos_V3_Novo = nullptr;
}

// Works in four steps: columns, then calculated fields and display formats, then data sources, and
// opening last. The two Aux tables get no data source here because they are working copies that no
// grid shows through one.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::criaTabelas() {
    RxMemoryData = tabelaV3(QStringLiteral("RxMemoryData"), kLinha);
    // Leaves out two columns and narrows a description, so its positions differ from those of
    // RxMemoryData: the first CFOP column is the 21st there and the 19th here. A positional copy
    // has to allow for this.
    RxMemoryDataAux = tabelaV3(QStringLiteral("RxMemoryDataAux"), kLinha, {QStringLiteral("AgruparMaterial"), QStringLiteral("NotaRemessa")},
                             {{QStringLiteral("DescricaoProdutoPara"), 40}});
    RxMTitulos = tabelaV3(QStringLiteral("RxMTitulos"), kTituloV3);
    // "Observação": the advance rows say so.
    RxMTitulos->addCalcField(QStringLiteral("AdiantamentoDescricao"), FieldType::String, 40);
    // Worked out per row and not stored: Adiantamento 1 gives the text "Adiantamento", and other
    // values give an empty string.
    RxMTitulos->OnCalcFields = [](db::DataSet& t) {
        t.FieldByName(QStringLiteral("AdiantamentoDescricao"))
            .setAsString(t.FieldByName(QStringLiteral("Adiantamento")).AsInteger() == 1 ? QStringLiteral("Adiantamento") : QString());
    };
    // Formats change only what is displayed. An amount of 1234.5 appears with a thousands
    // separator and two decimals, while the field keeps its full value.
    RxMTitulos->FieldByName(QStringLiteral("Valor")).setDisplayFormat(QStringLiteral("###,###,###,##0.00"));
    RxMDistribuicaoCusto = tabelaV3(QStringLiteral("RxMDistribuicaoCusto"), kDistribuicao);
    // Shares the column list of RxMDistribuicaoCusto, so rows can be copied between the two column
    // by column.
    RxMDistribuicaoCustoAux = tabelaV3(QStringLiteral("RxMDistribuicaoCustoAux"), kDistribuicao);
    RxMemoryDocRelacionados = tabelaV3(QStringLiteral("RxMemoryDocRelacionados"), kDocumento);
    RxMemoryOrdemCompra = tabelaV3(QStringLiteral("RxMemoryOrdemCompra"), kOrdem);
    RxMemoryBO = tabelaV3(QStringLiteral("RxMemoryBO"), kBO);
    RxMemoryOcAnimais = tabelaV3(QStringLiteral("RxMemoryOcAnimais"), kOcAnimais);

    // Runs at each opening, so the rate formats are applied again if the table is closed and
    // reopened. It has to be assigned before the loop at the end opens the table, or the first
    // opening would miss it. PIS and COFINS rates show four decimals, so 1.65 reads as 01.6500,
    // decimal mark aside.
    RxMemoryData->AfterOpen = [](db::DataSet& t) {
        t.FieldByName(QStringLiteral("AliquotaIcms")).setDisplayFormat(QStringLiteral(",00.00"));
        t.FieldByName(QStringLiteral("AliquotaIPI")).setDisplayFormat(QStringLiteral(",00.00"));
        t.FieldByName(QStringLiteral("AliquotaPis")).setDisplayFormat(QStringLiteral(",00.0000"));
        t.FieldByName(QStringLiteral("AliquotaCofins")).setDisplayFormat(QStringLiteral(",00.0000"));
    };
    // These columns already exist, as tabelaV3 added them, so their formats can be set before the
    // table is open.
    for (const char* f : {"ProdutoQtde", "ProdutoUnitario", "ProdutoValor", "ProdutoValorLiquido"})
        RxMemoryData->FieldByName(QString::fromLatin1(f)).setDisplayFormat(QStringLiteral("#,###,##0.00"));
    for (const char* f : {"QuantidadeCompra", "QuantidadeConvertida"})
        RxMemoryData->FieldByName(QString::fromLatin1(f)).setDisplayFormat(QStringLiteral("#,0.000"));

    // Each data source keeps a bare pointer to its table, so a table must not be replaced by a new
    // object while its source is in use.
    DS_RxMemoryData = std::make_unique<db::DataSource>(QStringLiteral("DS_RxMemoryData"), RxMemoryData.get());
    DS_RxMTitulos = std::make_unique<db::DataSource>(QStringLiteral("DS_RxMTitulos"), RxMTitulos.get());
    DS_RxMDistribuicaoCusto = std::make_unique<db::DataSource>(QStringLiteral("DS_RxMDistribuicaoCusto"), RxMDistribuicaoCusto.get());
    DS_RxMemoryDocRelacionados =
        std::make_unique<db::DataSource>(QStringLiteral("DS_RxMemoryDocRelacionados"), RxMemoryDocRelacionados.get());
    DS_RxMemoryOrdemCompra = std::make_unique<db::DataSource>(QStringLiteral("DS_RxMemoryOrdemCompra"), RxMemoryOrdemCompra.get());
    DS_RxMemoryBO = std::make_unique<db::DataSource>(QStringLiteral("DS_RxMemoryBO"), RxMemoryBO.get());
    DS_RxMemoryOcAnimais = std::make_unique<db::DataSource>(QStringLiteral("DS_RxMemoryOcAnimais"), RxMemoryOcAnimais.get());
    // The loop takes raw pointers because an initializer list cannot hold the unique_ptrs without
    // copying them. A table added above must also be listed here, or it stays closed and cannot
    // take rows.
    for (auto* t : {RxMemoryData.get(), RxMemoryDataAux.get(), RxMTitulos.get(), RxMDistribuicaoCusto.get(),
                    RxMDistribuicaoCustoAux.get(), RxMemoryDocRelacionados.get(), RxMemoryOrdemCompra.get(), RxMemoryBO.get(),
                    RxMemoryOcAnimais.get()})
        t->Open();
}

// Pairs each query with its SQL text from the SQL header. Only the advances and the ST formats get
// a data source, for controls to bind to; the other queries have none here.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::criaConsultas() {
    using namespace sql_importacao_v3;
    q_CategoriaEntrada = consultas::Nova(QStringLiteral("q_CategoriaEntrada"), kCategoriaEntrada);
    Q_Titulo_Adiantamento = consultas::Nova(QStringLiteral("Q_Titulo_Adiantamento"), kTituloAdiantamento);
    DS_Titulo_Adiantamento = std::make_unique<db::DataSource>(QStringLiteral("DS_Titulo_Adiantamento"), Q_Titulo_Adiantamento.get());
    Q_FormatoST = consultas::Nova(QStringLiteral("Q_FormatoST"), kFormatoST);
    DS_FormatoST = std::make_unique<db::DataSource>(QStringLiteral("DS_FormatoST"), Q_FormatoST.get());
    Q_ParametrosMateriais = consultas::Nova(QStringLiteral("Q_ParametrosMateriais"), kParametrosMateriais);
    Q_VerificaTransportadora = consultas::Nova(QStringLiteral("Q_VerificaTransportadora"), kVerificaTransportadora);
    Q_BuscaNotaEntrada = consultas::Nova(QStringLiteral("Q_BuscaNotaEntrada"), kBuscaNotaEntrada);
    Q_Almoxarifado = consultas::Nova(QStringLiteral("Q_Almoxarifado"), kAlmoxarifadoSemOrdem);
    Q_Divergencia = consultas::Nova(QStringLiteral("Q_Divergencia"), kDivergencia);
}

// Returns the field of the current row, not of a fixed one: moving the cursor changes what the
// same reference reads and writes. Writing through it needs the table in edit or insert state, see
// voltaEdicao.
db::Field& TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::linha(const QString& campo) const {
    return RxMemoryData->FieldByName(campo);
}

core::Variant TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::codigo(const QString& texto) {
    bool ok = false;
    const double v = texto.trimmed().toDouble(&ok);
    return ok ? core::Variant(v) : core::Variant();
}

// A row being inserted counts as being edited, because its fields accept values as well.
bool TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::emEdicao() const {
    const auto s = RxMemoryData->State();
    return s == db::DataSetState::Edit || s == db::DataSetState::Insert;
}

// Lets a caller write to the current line whatever state an earlier step left, for example after a
// post. A row already in edit or insert keeps its pending values.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::voltaEdicao() {
    if (!emEdicao()) RxMemoryData->Edit();
}

// ---- form ----

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::FormCreate(QObject* Sender) {
    TF_DetailGrid5::FormCreate(Sender);
    // The import starts with no check made, no tax rule found and automatic mode off; later steps
    // turn these on.
    Confere = false;
    ExisteRegraCTE = false;
    ExisteRegraNFE = false;
    ImportacaoAutomatica = false;
    // The tax rules form is shared through its global and created only when absent. It has no
    // owner, so closing this import form does not destroy it, and the next import reuses it.
    if (!F_Nota_Entrada_Detalhe_Item_RegrasImposto)
        F_Nota_Entrada_Detalhe_Item_RegrasImposto = new TF_Nota_Entrada_Detalhe_Item_RegrasImposto(nullptr);
}

// The base show comes first and the document is loaded after the automatic tax controls are set.
// Showing the form runs the loader, so a second show loads again.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::FormShow(QObject* Sender) {
    TF_DetailGrid5::FormShow(Sender);
    HabilitaDesabilitaImpostoEntradaAutomatico();
    CarregaDadosNotaFiscal();
    // Done after the load, so the panel starts hidden and the service category starts at 0
    // whatever the loader did with them.
    pnlDocRefNaoEncontrado->setVisible(false);
    vCategoriaServico = 0;
}

// caFree asks for the form to be destroyed once closed, and the destructor then clears the global.
// It is set before the base call, and as Action is passed on by reference, the base can still
// change the outcome.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::FormClose(QObject* Sender, ui::TCloseAction& Action) {
    Action = ui::caFree;
    TF_DetailGrid5::FormClose(Sender, Action);
}

