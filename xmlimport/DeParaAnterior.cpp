// The older import forms' memory tables, frame queries, controls and events.
#include "xmlimport/DeParaAnterior.h"

#include "frame/U_Consultas.h"
#include "frame/forms/NumEdit.h"
#include "items/U_Nota_Entrada_Detalhe_Item_RegrasImposto.h"
#include "platform/core/Exceptions.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"
#include "xmlimport/ImportacaoApoio.h"
#include "xmlimport/ImportacaoSQL.h"
#include "xmlimport/TiposDePara.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

using db::FieldType;

// One row of a field table, which tabela() turns into a memory table field. The size counts only
// for text, so numeric and date rows carry 0, and a null formato leaves the field without a
// display format.
struct Campo {
    const char* nome;
    FieldType tipo;
    int tamanho;
    const char* formato;
};

// The mapping kinds' fields of the line.
constexpr const importacao::TipoDePara& kCfop = importacao::tipoDePara(importacao::DePara::Cfop);
// A constexpr reference can bind only to an object with static storage, so tipoDePara has to stay
// usable at compile time and return a reference to such an object, not a temporary.
constexpr const importacao::TipoDePara& kIcms = importacao::tipoDePara(importacao::DePara::Icms);
constexpr const importacao::TipoDePara& kIpi = importacao::tipoDePara(importacao::DePara::Ipi);
constexpr const importacao::TipoDePara& kPisCofins = importacao::tipoDePara(importacao::DePara::PisCofins);

// The document lines; the fields of kSoV2 are the second generation's only.
const Campo kLinha[] = {
    {"ProdutoDe", FieldType::String, 20, nullptr},
    {"ProdutoPara", FieldType::String, 20, nullptr},
    {"ProdutoDescricao", FieldType::String, 40, nullptr},
    {"ProdutoQtde", FieldType::Float, 0, "#,###,##0.00"},
    {"ProdutoUnitario", FieldType::Float, 0, "###,###,###,##0.00"},
    {"ProdutoValor", FieldType::Float, 0, "###,###,###,##0.00"},
    {kCfop.campoDe, FieldType::String, importacao::kTamanhoDeParaAnterior, nullptr},
    {"AgruparMaterial", FieldType::String, 20, nullptr},
    {kCfop.campoPara, FieldType::String, importacao::kTamanhoDeParaAnterior, nullptr},
    {kIcms.campoDe, FieldType::String, importacao::kTamanhoDeParaAnterior, nullptr},
    {kIcms.campoPara, FieldType::String, importacao::kTamanhoDeParaAnterior, nullptr},
    {kIpi.campoDe, FieldType::String, importacao::kTamanhoDeParaAnterior, nullptr},
    {kIpi.campoPara, FieldType::String, importacao::kTamanhoDeParaAnterior, nullptr},
    {kPisCofins.campoDe, FieldType::String, importacao::kTamanhoDeParaAnterior, nullptr},
    {kPisCofins.campoPara, FieldType::String, importacao::kTamanhoDeParaAnterior, nullptr},
    {"AliquotaIPI", FieldType::Float, 0, nullptr},
    {"AliquotaIcms", FieldType::Float, 0, nullptr},
    {"ReducaoIcms", FieldType::Float, 0, nullptr},
    {"AliquotaPis", FieldType::Float, 0, nullptr},
    {"AliquotaCofins", FieldType::Float, 0, nullptr},
    {"BaseCalculoIcms", FieldType::Float, 0, nullptr},
    {"BaseCalculoIcmsST", FieldType::Float, 0, nullptr},
    {"AliquotaIcmsST", FieldType::Float, 0, nullptr},
    {"ValorIcmsST", FieldType::Float, 0, nullptr},
    {"BaseCalculoIPI", FieldType::Float, 0, nullptr},
    {"ValorIPI", FieldType::Float, 0, nullptr},
    {"BaseCalculoPIS", FieldType::Float, 0, nullptr},
    {"BaseCalculoCofins", FieldType::Float, 0, nullptr},
    {"ValorPIS", FieldType::Float, 0, nullptr},
    {"ValorCofins", FieldType::Float, 0, nullptr},
    {"ValorIcms", FieldType::Float, 0, nullptr},
    {"DescontoItem", FieldType::Float, 0, nullptr},
    {"ValorFrete", FieldType::Float, 0, nullptr},
    {"DespesasAcessorias", FieldType::Float, 0, nullptr},
    {"UnidadeMedida", FieldType::String, 20, nullptr},
    {"DescricaoProdutoPara", FieldType::String, 60, nullptr},
    {"UnidadeMaterial", FieldType::String, 20, nullptr},
    {"FatorConversao", FieldType::Float, 0, nullptr},
    {"QuantidadeConvertida", FieldType::Float, 0, "#,0.000"},
    {"CodigoAlmoxarifado", FieldType::Float, 0, nullptr},
    {"AplicacaoDireta", FieldType::Integer, 0, nullptr},
    {"id_item", FieldType::Integer, 0, nullptr},
    {"ProdutoValorLiquido", FieldType::Float, 0, "###,###,###,##0.00"},
    {"QuantidadeCompra", FieldType::Float, 0, "#,0.000"},
    {"UnidadeEstoque", FieldType::String, 20, nullptr},
    {"id_parametro_imp_ent_ICMS", FieldType::Float, 0, nullptr},
    {"id_parametro_imp_ent_IPI", FieldType::Float, 0, nullptr},
    {"id_parametro_imp_ent_PISCOFINS", FieldType::Float, 0, nullptr},
};
// Names to leave out of the line tables when Antiga is set. They are matched by text against
// kLinha, so a misspelt entry drops nothing and gives no error. Code that reads one of these
// fields has to run for the newer form only, as the guarded columns in montaGradeItens do.
const QStringList kSoV2 = {QStringLiteral("AgruparMaterial"),     QStringLiteral("id_item"),
                           QStringLiteral("ProdutoValorLiquido"), QStringLiteral("QuantidadeCompra"),
                           QStringLiteral("UnidadeEstoque"),      QStringLiteral("id_parametro_imp_ent_ICMS"),
                           QStringLiteral("id_parametro_imp_ent_IPI"), QStringLiteral("id_parametro_imp_ent_PISCOFINS")};

// Both generations use this layout. The grid shows only the supplier, its name, the due date and
// the value; the remaining fields travel with the row without a column.
const Campo kTitulo[] = {
    {"Fornecedor", FieldType::Float, 0, nullptr},      {"RazaoSocial", FieldType::String, 100, nullptr},
    {"NumeroDuplicata", FieldType::String, 7, nullptr}, {"Valor", FieldType::Float, 0, "###,###,###,##0.00"},
    {"Sequencial", FieldType::Integer, 0, nullptr},    {"DataVencimento", FieldType::DateTime, 0, nullptr},
    {"Aprovado", FieldType::Integer, 0, nullptr},
};
// DataEmissao and Valor are text here, unlike the typed date and value of kTitulo, so comparing or
// adding them needs a conversion first. The 44 characters of chaveacesso are the full length of an
// NF-e access key.
const Campo kDocumento[] = {
    {"Nota", FieldType::Float, 0, nullptr},          {"DataEmissao", FieldType::String, 100, nullptr},
    {"especie", FieldType::String, 7, nullptr},      {"serie", FieldType::String, 19, nullptr},
    {"chaveacesso", FieldType::String, 44, nullptr}, {"Mod", FieldType::String, 20, nullptr},
    {"Valor", FieldType::String, 20, nullptr},
};
// Serves both the visible distribution table and its auxiliary twin, so a field added here reaches
// both. ProdutoPara, CodigoAlmoxarifado and id_item have the same names and types as in kLinha,
// which lets a share be matched to its document line.
const Campo kDistribuicao[] = {
    {"CodigoContaContabil", FieldType::Float, 0, nullptr}, {"ContaContabil", FieldType::String, 100, nullptr},
    {"CodigoObjetoCusto", FieldType::String, 7, nullptr},  {"ObjetoCusto", FieldType::String, 19, nullptr},
    {"Valor", FieldType::Float, 0, nullptr},               {"ProdutoPara", FieldType::String, 20, nullptr},
    {"CodigoAlmoxarifado", FieldType::Float, 0, nullptr},  {"id_item", FieldType::Integer, 0, nullptr},
};
// An array even for a single field, because tabela() deduces the row count from the array type.
const Campo kOrdem[] = {{"NUMERO_ORDEM_COMPRA", FieldType::String, 15, nullptr}};

// Builds a closed memory table from a field table. Names in fora are skipped, tamanhos replaces
// the size of the fields it names, and formatos set to false ignores the display formats. The
// caller opens the result once its events are in place.
template <std::size_t N>
std::unique_ptr<db::MemTable> tabela(const QString& nome, const Campo (&campos)[N], const QStringList& fora = {},
                                     const QMap<QString, int>& tamanhos = {}, bool formatos = true) {
    auto t = std::make_unique<db::MemTable>(nome);
    for (const Campo& c : campos) {
        const QString n = QString::fromLatin1(c.nome);
        // Skipping comes before both addField and the format, since a field that was left out
        // can't be looked up by name afterwards.
        if (fora.contains(n)) continue;
        // The row's own size is the fallback. With DescricaoProdutoPara mapped to 40, its 60 from
        // kLinha becomes 40, while ProdutoDescricao, absent from the map, keeps its own 40.
        t->addField(n, c.tipo, tamanhos.value(n, c.tamanho));
        if (formatos && c.formato) t->FieldByName(n).setDisplayFormat(QString::fromLatin1(c.formato));
    }
    return t;
}

// The parent widget owns the grid, but the data source stays with the form. The grid holds just a
// plain pointer to it, which is why the destructor has to detach it. Adding the grid to a layout
// is left to the caller.
ui::DBGrid* grade(QWidget* pai, const QString& nome, db::DataSource* fonte) {
    auto* g = new ui::DBGrid(pai, nome);
    g->setDataSource(fonte);
    return g;
}

}  // namespace

// The order of these calls matters: the grids bind to data sources made with the tables, and the
// events attach to both fields and controls. Antiga is set before any of them runs, because each
// generation gets different fields, columns and handlers.
TF_DE_PARA_Produtos_Anterior::TF_DE_PARA_Produtos_Anterior(QWidget* owner, const QString& nome, bool antiga)
    : TF_DetailGrid5(owner, nome), Antiga(antiga) {
    criaTabelas();
    criaConsultas();
    montaTela();
    ligaEventos();
    ligaEdicao();
    XMLDocument1.SetOptions(xml::doNodeAutoCreate);
    resize(1280, 800);
}

// The form's own members, data sources included, are destroyed right after this body, while the
// child widgets live until the base class destructor runs. Detaching here keeps the grids from
// reaching a data source that is already gone. findChildren searches recursively, so grids inside
// tab pages and group boxes are covered too.
TF_DE_PARA_Produtos_Anterior::~TF_DE_PARA_Produtos_Anterior() {
    for (auto* g : findChildren<ui::DBGrid*>()) g->setDataSource(nullptr);
}

// Creates the tables, then the data sources that point at them, and opens everything last. The
// newer form gets three more tables, whose pointers stay null in the older one.
void TF_DE_PARA_Produtos_Anterior::criaTabelas() {
    const QStringList fora = Antiga ? kSoV2 : QStringList();
    // Narrows the material description from the 60 characters of kLinha to 40. The main table
    // takes this only in the older form.
    const QMap<QString, int> curta = {{QStringLiteral("DescricaoProdutoPara"), 40}};
    RxMemoryData = tabela(QStringLiteral("RxMemoryData"), kLinha, fora, Antiga ? curta : QMap<QString, int>());
    // The auxiliary line table lacks AgruparMaterial in both generations. In the older form the
    // name is then in the list twice, which changes nothing, as the list is only searched.
    QStringList foraAux = fora;
    foraAux << QStringLiteral("AgruparMaterial");
    // Takes the 40 character description in both generations, so in the newer form this field is
    // narrower than its 60 character namesake in RxMemoryData. The last argument turns off the
    // formats of kLinha.
    RxMemoryDataAux = tabela(QStringLiteral("RxMemoryDataAux"), kLinha, foraAux, curta, false);
    // With the table's formats switched off, only the unit price and the line value get one back;
    // quantities in this table stay unformatted.
    RxMemoryDataAux->FieldByName(QStringLiteral("ProdutoUnitario")).setDisplayFormat(QStringLiteral("###,###,###,##0.00"));
    RxMemoryDataAux->FieldByName(QStringLiteral("ProdutoValor")).setDisplayFormat(QStringLiteral("###,###,###,##0.00"));
    RxMTitulos = tabela(QStringLiteral("RxMTitulos"), kTitulo);
    RxMemoryDocRelacionados = tabela(QStringLiteral("RxMemoryDocRelacionados"), kDocumento);
    // Code that touches these three tables must first test Antiga or the pointer, as the loop that
    // opens the tables does.
    if (!Antiga) {
        RxMDistribuicaoCusto = tabela(QStringLiteral("RxMDistribuicaoCusto"), kDistribuicao);
        RxMDistribuicaoCustoAux = tabela(QStringLiteral("RxMDistribuicaoCustoAux"), kDistribuicao);
        RxMemoryOrdemCompra = tabela(QStringLiteral("RxMemoryOrdemCompra"), kOrdem);
        // Set before the Open below so that it already applies to the first opening. The rates
        // have no format in kLinha because that list also feeds the older form, which keeps them
        // unformatted. The table arrives as an argument, so nothing is captured.
        RxMemoryData->AfterOpen = [](db::DataSet& t) {
            for (const char* c : {"AliquotaIcms", "AliquotaIPI", "AliquotaPis", "AliquotaCofins"})
                t.FieldByName(QString::fromLatin1(c)).setDisplayFormat(QStringLiteral(",00.00"));
        };
    }
    // Only tables shown in a grid get a data source; the auxiliary tables and the purchase order
    // table have none. The sources take raw pointers, so a table must not be replaced while its
    // source is still in use.
    DataSource = std::make_unique<db::DataSource>(QStringLiteral("DataSource"), RxMemoryData.get());
    Ds_Titulos = std::make_unique<db::DataSource>(QStringLiteral("Ds_Titulos"), RxMTitulos.get());
    DS_DocRelacionados = std::make_unique<db::DataSource>(QStringLiteral("DS_DocRelacionados"), RxMemoryDocRelacionados.get());
    // Follows the table's existence instead of testing Antiga again, so source and table are
    // either both present or both null.
    if (RxMDistribuicaoCusto)
        DS_DistribuicaoCusto = std::make_unique<db::DataSource>(QStringLiteral("DS_DistribuicaoCusto"), RxMDistribuicaoCusto.get());
    // Runs after the last addField and after AfterOpen is assigned. In the older form three of the
    // seven pointers are null and are passed over.
    for (db::MemTable* t : {RxMemoryData.get(), RxMemoryDataAux.get(), RxMTitulos.get(), RxMemoryDocRelacionados.get(),
                            RxMDistribuicaoCusto.get(), RxMDistribuicaoCustoAux.get(), RxMemoryOrdemCompra.get()})
        if (t) t->Open();
}

// Only gives each query its name and SQL; nothing is run here. Whoever opens a query with
// parameters has to bind them first.
void TF_DE_PARA_Produtos_Anterior::criaConsultas() {
    using namespace sql_importacao;
    q_CategoriaEntrada = consultas::Nova(QStringLiteral("q_CategoriaEntrada"), kCategoriaEntrada);
    Q_Divergencia = consultas::Nova(QStringLiteral("Q_Divergencia"), kDivergencia);
    Q_ParametrosMateriais = consultas::Nova(QStringLiteral("Q_ParametrosMateriais"), kParametrosMateriais);
    // The aliases fix the names of the result columns: readers must ask for CODIGO and DESCRICAO,
    // not for the names the table itself uses.
    Q_Almoxarifado = consultas::Nova(QStringLiteral("Q_Almoxarifado"),
                              QStringLiteral("SELECT CODIGO_ALMOXARIFADO CODIGO, NOME DESCRICAO FROM PALUN_MAT.ALMOXARIFADO "
                                             "WHERE CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO"));
    Q_VerificaTransportadora = consultas::Nova(QStringLiteral("Q_VerificaTransportadora"), kVerificaTransportadora);
    // Looks up a stored note by access key within one company. Both parameters must be bound, and
    // the same key held under another company is not a match.
    Q_BuscaNfe = consultas::Nova(QStringLiteral("Q_BuscaNfe"),
                          QStringLiteral("SELECT t.id_nota_fiscal, t.tipo_documento, t.sequencial_nota, t.especie, t.serie, "
                                         "t.numero_documento, t.data_emissao FROM palun_nfe.nota_fiscal t WHERE chave_Acesso "
                                         "= :chave_acesso AND t.codigo_empresa = :codigo_empresa"));
}

// Builds the screen from top to bottom: header, lines, lower groups and the waiting panel. It
// needs the data sources to exist already, and ligaEventos needs the controls it creates. Widgets
// used by one generation alone are created under Antiga, so other methods must make the same
// distinction.
void TF_DE_PARA_Produtos_Anterior::montaTela() {
    // The base form's button is reused for printing divergences and starts hidden. Its click is
    // connected in ligaEventos all the same, so making it visible is enough to put it to work.
    B_Novo->setCaption(QStringLiteral("&Imprimir Divergencias"));
    B_Novo->setVisible(false);
    // The older form keeps whatever caption the base class gave the button.
    if (!Antiga) B_Grava->setCaption(QStringLiteral("&Importar"));

    auto* corpo = new QWidget(this);
    auto* vertical = new QVBoxLayout(corpo);
    vertical->setContentsMargins(4, 4, 4, 4);
    Corpo->addWidget(corpo, 1);

    // ---- header ----
    Panel_Dados = new ui::Panel(corpo, QStringLiteral("Panel_Dados"));
    auto* campos = new QGridLayout(Panel_Dados);
    campos->setContentsMargins(4, 4, 4, 4);
    // Puts a caption in grid column c and its control in c + 1, the control spanning largura
    // columns. For the sender, called with row 1, column 0 and width 3, the caption lies in column
    // 0 and the name fills columns 1 to 3, level with the two pairs of the rows around it.
    const auto rotulo = [&](const QString& texto, QWidget* w, int l, int c, int largura = 1) {
        campos->addWidget(new ui::Label(Panel_Dados, {}, texto), l, c);
        campos->addWidget(w, l, c + 1, 1, largura);
    };
    L_Documento = new ui::Label(Panel_Dados, QStringLiteral("L_Documento"));
    rotulo(QStringLiteral("Nota Entrada"), L_Documento, 0, 0);
    L_Valor = new ui::Label(Panel_Dados, QStringLiteral("L_Valor"));
    rotulo(QStringLiteral("Valor"), L_Valor, 0, 2);
    L_Remetente = new ui::Label(Panel_Dados, QStringLiteral("L_Remetente"));
    rotulo(QStringLiteral("Remetente"), L_Remetente, 1, 0, 3);
    edt_DataEmi = new ui::DateEdit(Panel_Dados, QStringLiteral("edt_DataEmi"));
    rotulo(QStringLiteral("Data Emissão"), edt_DataEmi, 2, 0);
    edt_Data = new ui::DateEdit(Panel_Dados, QStringLiteral("edt_Data"));
    rotulo(QStringLiteral("Data Entrada"), edt_Data, 2, 2);
    // The edit, the search button and the description label are handed over to be filled in.
    // ligaEventos uses the edit and the button without a null check, so they must be set by then.
    auto* categoria = importacao::painelCategoria(Panel_Dados, edt_CategoriaEntrada, b_Pesquisa, lblCategoria);
    rotulo(QStringLiteral("Categoria de Entrada"), categoria, 3, 0, 3);
    // The purchase order block starts at column 5, clear of the label pairs in columns 0 to 3. The
    // memo covers rows 1 to 3 and its buttons stand beside it in column 6.
    Label2 = new ui::Label(Panel_Dados, QStringLiteral("Label2"), QStringLiteral("Ordem Compra"));
    campos->addWidget(Label2, 0, 5);
    Memo_OrdemCompra = new ui::Memo(Panel_Dados, QStringLiteral("Memo_OrdemCompra"));
    Memo_OrdemCompra->setReadOnly(true);
    Memo_OrdemCompra->setMaximumHeight(70);
    campos->addWidget(Memo_OrdemCompra, 1, 5, 3, 1);
    B_OrdemCompra = new ui::SpeedButton(Panel_Dados, QStringLiteral("B_OrdemCompra"), QStringLiteral("..."));
    B_LimpaOC = new ui::SpeedButton(Panel_Dados, QStringLiteral("B_LimpaOC"), QStringLiteral("X"));
    B_LimpaOC->setHint(QStringLiteral("Limpar"));
    campos->addWidget(B_OrdemCompra, 1, 6);
    campos->addWidget(B_LimpaOC, 2, 6);
    btnPreview = new ui::SpeedButton(Panel_Dados, QStringLiteral("btnPreview"), QStringLiteral("&DANFE"));
    campos->addWidget(btnPreview, 3, 6);
    Label8 = new ui::Label(Panel_Dados, QStringLiteral("Label8"), QStringLiteral("*Agrupar Qtde: Não somar a quantidade ao fazer a importação"));
    campos->addWidget(Label8, 4, 0, 1, 4);
    // Reminds the user that the entry date and category must be filled in before the lines appear.
    // It starts hidden and spans columns 0 to 5, leaving column 6 of that row to the tax rules
    // button.
    lbPreenchimento = new ui::Label(Panel_Dados, QStringLiteral("lbPreenchimento"),
                                    QStringLiteral("* Preencher a Data de Entrada e Categoria para os ítens serem exibidos"));
    lbPreenchimento->setStyleSheet(QStringLiteral("color: red"));
    lbPreenchimento->setVisible(false);
    campos->addWidget(lbPreenchimento, 5, 0, 1, 6);
    // The note explains the grouping column, which montaGradeItens adds only in the newer form.
    Label8->setVisible(!Antiga);
    // Created in both generations but hidden at first, so its click handler can be connected
    // without asking which form this is.
    btnVisualizaRegrasImpostos = new ui::SpeedButton(Panel_Dados, QStringLiteral("btnVisualizaRegrasImpostos"), QStringLiteral("Regras"));
    btnVisualizaRegrasImpostos->setHint(QStringLiteral("Visualizar Regras de Impostos"));
    btnVisualizaRegrasImpostos->setVisible(false);
    campos->addWidget(btnVisualizaRegrasImpostos, 5, 6);
    vertical->addWidget(Panel_Dados);

    // ---- lines ----
    if (Antiga) {
        // The older form divides note lines and purchase lines into two pages; the newer one puts
        // the line grid straight into the body. The page control and its sheets are therefore
        // assigned only here.
        pgcItens = new ui::PageControl(corpo, QStringLiteral("pgcItens"));
        tsItensNota = new ui::TabSheet(pgcItens, QStringLiteral("tsItensNota"), QStringLiteral("Itens Nota"));
        // Constructing a layout with a widget as parent installs it on that widget. Without this,
        // the layout() call on the sheet below would return null.
        new QVBoxLayout(tsItensNota);
        tsItensCompra = new ui::TabSheet(pgcItens, QStringLiteral("tsItensCompra"), QStringLiteral("Itens Compra"));
        new QVBoxLayout(tsItensCompra);
        montaItensCompra();
        // The method creates the grid and stores it in cxGrid1DBBandedTableView1 but leaves its
        // placement open, since the two generations put it into different layouts.
        montaGradeItens(tsItensNota);
        tsItensNota->layout()->addWidget(cxGrid1DBBandedTableView1);
        vertical->addWidget(pgcItens, 1);
    } else {
        montaGradeItens(corpo);
        vertical->addWidget(cxGrid1DBBandedTableView1, 1);
    }

    // ---- lower groups ----
    auto* inferior = new QWidget(corpo);
    // The three groups share the row with equal stretch. The distribution group starts hidden and
    // a hidden widget takes no room in a Qt layout, so the first two split the width until it is
    // shown.
    auto* li = new QHBoxLayout(inferior);
    li->setContentsMargins(0, 0, 0, 0);
    grpDocReferenciados = new ui::GroupBox(inferior, QStringLiteral("grpDocReferenciados"), QStringLiteral("Documentos Referenciados"));
    new QVBoxLayout(grpDocReferenciados);
    cxGridDBTableView1 = grade(grpDocReferenciados, QStringLiteral("cxGridDBTableView1"), DS_DocRelacionados.get());
    // The first entry spells out std::tuple so that the element type of the list can be deduced;
    // the others are converted to it. Captions go through fromUtf8 because of their accents, while
    // field names are plain ASCII.
    for (const auto& [campo, titulo, largura] : {std::tuple{"Mod", "Modelo", 45}, {"Nota", "Nota", 60}, {"DataEmissao", "Data Emissão", 75},
                                                {"especie", "Espécie", 50}, {"serie", "Série", 40}, {"chaveacesso", "Chave Acesso", 280}})
        cxGridDBTableView1->addColumn(QString::fromLatin1(campo), QString::fromUtf8(titulo), largura).setReadOnly(true);
    grpDocReferenciados->layout()->addWidget(cxGridDBTableView1);
    li->addWidget(grpDocReferenciados, 2);

    gbTitulos = new ui::GroupBox(inferior, QStringLiteral("gbTitulos"), QStringLiteral("Títulos a Pagar"));
    auto* lt = new QHBoxLayout(gbTitulos);
    cxGrid2DBTableView1 = grade(gbTitulos, QStringLiteral("cxGrid2DBTableView1"), Ds_Titulos.get());
    // The supplier code can be edited and carries a button, whereas the name next to it is read
    // only. Due date and value are typed directly into the grid.
    cxGrid2DBTableView1->addColumn(QStringLiteral("Fornecedor"), QStringLiteral("Fornecedor"), 70).setKind(ui::ColumnKind::Button);
    cxGrid2DBTableView1->addColumn(QStringLiteral("RazaoSocial"), QStringLiteral("Razão Social"), 180).setReadOnly(true);
    cxGrid2DBTableView1->addColumn(QStringLiteral("DataVencimento"), QStringLiteral("Data Vencimento"), 85);
    cxGrid2DBTableView1->addColumn(QStringLiteral("Valor"), QStringLiteral("Valor"), 80)
        .setSummary(ui::SummaryKind::Sum, QStringLiteral("###,###,###,##0.00"));
    lt->addWidget(cxGrid2DBTableView1, 1);
    pTituloPagar = new ui::Panel(gbTitulos, QStringLiteral("pTituloPagar"));
    auto* lp = new QVBoxLayout(pTituloPagar);
    sbInserirTitulo = new ui::SpeedButton(pTituloPagar, QStringLiteral("sbInserirTitulo"), QStringLiteral("+"));
    sbInserirTitulo->setHint(QStringLiteral("Inclui Titulo"));
    sbExcluirTitulo = new ui::SpeedButton(pTituloPagar, QStringLiteral("sbExcluirTitulo"), QStringLiteral("-"));
    sbExcluirTitulo->setHint(QStringLiteral("Exclui Titulo"));
    lp->addWidget(sbInserirTitulo);
    lp->addWidget(sbExcluirTitulo);
    lp->addStretch(1);
    lt->addWidget(pTituloPagar);
    li->addWidget(gbTitulos, 2);

    GBDistribuicao = new ui::GroupBox(inferior, QStringLiteral("GBDistribuicao"), QStringLiteral("Distribuição Financeira"));
    auto* ld = new QHBoxLayout(GBDistribuicao);
    // These three stay null in the older form, whose group box remains empty. Code that enables or
    // reads them must allow for that.
    cxGridDBDistribuicaoFinanceira = nullptr;
    BIncluirDistribuicao = BExcluirDistribuicao = nullptr;
    if (!Antiga) {
        cxGridDBDistribuicaoFinanceira = grade(GBDistribuicao, QStringLiteral("cxGridDBDistribuicaoFinanceira"), DS_DistribuicaoCusto.get());
        // Account and cost object follow one pattern: a code column with a button, then a
        // read-only description.
        cxGridDBDistribuicaoFinanceira->addColumn(QStringLiteral("CodigoContaContabil"), QStringLiteral("Código"), 60).setKind(ui::ColumnKind::Button);
        cxGridDBDistribuicaoFinanceira->addColumn(QStringLiteral("ContaContabil"), QStringLiteral("Conta Contábil"), 140).setReadOnly(true);
        cxGridDBDistribuicaoFinanceira->addColumn(QStringLiteral("CodigoObjetoCusto"), QStringLiteral("Código"), 60).setKind(ui::ColumnKind::Button);
        cxGridDBDistribuicaoFinanceira->addColumn(QStringLiteral("ObjetoCusto"), QStringLiteral("Objeto Custo"), 120).setReadOnly(true);
        cxGridDBDistribuicaoFinanceira->addColumn(QStringLiteral("Valor"), QStringLiteral("Valor"), 70)
            .setSummary(ui::SummaryKind::Sum, QStringLiteral("###,###,###,##0.00"));
        ld->addWidget(cxGridDBDistribuicaoFinanceira, 1);
        auto* botoes = new QVBoxLayout();
        BIncluirDistribuicao = new ui::SpeedButton(GBDistribuicao, QStringLiteral("BIncluirDistribuicao"), QStringLiteral("+"));
        BIncluirDistribuicao->setHint(QStringLiteral("Inclui Distribuição Financeira"));
        BExcluirDistribuicao = new ui::SpeedButton(GBDistribuicao, QStringLiteral("BExcluirDistribuicao"), QStringLiteral("-"));
        BExcluirDistribuicao->setHint(QStringLiteral("Exclui Distribuição Financeira"));
        botoes->addWidget(BIncluirDistribuicao);
        botoes->addWidget(BExcluirDistribuicao);
        botoes->addStretch(1);
        ld->addLayout(botoes);
    }
    // Hidden at first in both generations, so the newer form has to show the group when it is
    // needed.
    GBDistribuicao->setVisible(false);
    li->addWidget(GBDistribuicao, 2);
    vertical->addWidget(inferior);

    pnlGerandoNota = new ui::Panel(corpo, QStringLiteral("pnlGerandoNota"), QStringLiteral("Aguarde, criando nota!"));
    pnlGerandoNota->setMinimumHeight(40);  // the layout gives a panel of text no height of its own
    pnlGerandoNota->setVisible(false);
    vertical->addWidget(pnlGerandoNota);
}

// Creates the line grid under pai, band by band, and keeps it in the member. The order of the
// calls is the order of the columns, and both generations share one sequence with the newer form's
// columns slotted in. The caller adds the grid to a layout.
void TF_DE_PARA_Produtos_Anterior::montaGradeItens(QWidget* pai) {
    auto* g = grade(pai, QStringLiteral("cxGrid1DBBandedTableView1"), DataSource.get());
    cxGrid1DBBandedTableView1 = g;
    int banda = -1;
    // banda is captured by reference, so a column joins the band that was current when the call
    // was made; each addBand must come before its columns. The returned references are kept as
    // addresses further down, which requires that columns stay where they are in memory while more
    // are added.
    const auto coluna = [&](const char* campo, const QString& titulo, int largura, bool somenteLeitura = false,
                            bool botao = false) -> ui::GridColumn& {
        ui::GridColumn& c = g->addColumn(QString::fromLatin1(campo), titulo, largura);
        c.setBand(banda);
        if (botao) c.setKind(ui::ColumnKind::Button);
        if (somenteLeitura) c.setReadOnly(true);
        return c;
    };
    banda = g->addBand(QStringLiteral("Itens"));
    coluna("ProdutoDe", QStringLiteral("Código"), 70, true);
    coluna("ProdutoDescricao", QStringLiteral("Descrição"), 160, true);
    coluna("ProdutoQtde", QStringLiteral("Qtde"), 60, true);
    coluna("ProdutoUnitario", QStringLiteral("Unitário"), 70, true);
    coluna("ProdutoValor", Antiga ? QStringLiteral("Valor") : QStringLiteral("Valor Bruto"), 75, true);
    if (!Antiga)
        coluna("ProdutoValorLiquido", QStringLiteral("Valor Líquido"), 75, true)
            .setSummary(ui::SummaryKind::Sum, QStringLiteral("###,###,###,##0.00"));
    coluna("UnidadeMedida", QStringLiteral("Und"), 35, true);
    banda = g->addBand(QStringLiteral("Material"));
    coluna("ProdutoPara", QStringLiteral("Código"), 65, false, true);
    coluna("DescricaoProdutoPara", QStringLiteral("Descrição"), 150, true);
    coluna("UnidadeMaterial", QStringLiteral("Und"), 45, false, true);
    // The newer form shows purchase quantity, factor, stock unit and stock quantity side by side.
    // The older one has only the factor and the converted quantity, there captioned simply
    // Quantidade.
    if (!Antiga) coluna("QuantidadeCompra", QStringLiteral("Qtde Compra"), 70, true);
    // The only column of this band typed without a button. A new factor triggers the OnChange
    // handler that ligaEventos puts on the field.
    coluna("FatorConversao", QStringLiteral("Fator"), 50);
    if (!Antiga) coluna("UnidadeEstoque", QStringLiteral("Und Estoque"), 45, true);
    coluna("QuantidadeConvertida", Antiga ? QStringLiteral("Quantidade") : QStringLiteral("Qtde Estoque"), 70, true);
    coluna("AplicacaoDireta", QStringLiteral("Ap.D"), 35, true);
    coluna("CodigoAlmoxarifado", QStringLiteral("Almox"), 50, false, true);
    if (!Antiga) {
        ui::GridColumn& agrupar = coluna("AgruparMaterial", QStringLiteral("Agrupar Qtde*"), 60);
        // A ticked box is stored in the text field as "S", so code that reads AgruparMaterial
        // compares against that letter and not against a boolean.
        agrupar.setKind(ui::ColumnKind::CheckBox);
        agrupar.setCheckValues(QStringLiteral("S"), QString());
    }
    // Field names come from the same descriptors that named the fields in kLinha, so columns and
    // table can't drift apart. Band titles and widths come from there as well.
    const importacao::TipoDePara& tipoCfop = importacao::tipoDePara(importacao::DePara::Cfop);
    const importacao::TipoDePara& tipoIcms = importacao::tipoDePara(importacao::DePara::Icms);
    const importacao::TipoDePara& tipoIpi = importacao::tipoDePara(importacao::DePara::Ipi);
    const importacao::TipoDePara& tipoPisCofins = importacao::tipoDePara(importacao::DePara::PisCofins);
    banda = g->addBand(QString::fromUtf8(tipoCfop.banda));
    ui::GridColumn& cfopDe = coluna(tipoCfop.campoDe, QStringLiteral("DE"), tipoCfop.larguraDe, true);
    ui::GridColumn& cfopPara = coluna(tipoCfop.campoPara, QStringLiteral("PARA"), tipoCfop.larguraPara, false, true);
    banda = g->addBand(QString::fromUtf8(tipoIcms.banda));
    ui::GridColumn& icmsDe = coluna(tipoIcms.campoDe, QStringLiteral("DE"), tipoIcms.larguraDe, true);
    ui::GridColumn& icmsPara = coluna(tipoIcms.campoPara, QStringLiteral("PARA"), tipoIcms.larguraPara, false, true);
    // The rate columns exist only in the newer form, and so do the addresses kept in members such
    // as this one.
    if (!Antiga) colAliquotaIcms = &coluna("AliquotaIcms", QStringLiteral("Alíq."), 45, true);
    banda = g->addBand(QString::fromUtf8(tipoIpi.banda));
    ui::GridColumn& ipiDe = coluna(tipoIpi.campoDe, QStringLiteral("DE"), tipoIpi.larguraDe, true);
    ui::GridColumn& ipiPara = coluna(tipoIpi.campoPara, QStringLiteral("PARA"), tipoIpi.larguraPara, false, true);
    if (!Antiga) colAliquotaIPI = &coluna("AliquotaIPI", QStringLiteral("Alíq."), 45, true);
    banda = g->addBand(QString::fromUtf8(tipoPisCofins.banda));
    ui::GridColumn& cofinsDe = coluna(tipoPisCofins.campoDe, QStringLiteral("DE"), tipoPisCofins.larguraDe, true);
    ui::GridColumn& cofinsPara = coluna(tipoPisCofins.campoPara, QStringLiteral("PARA"), tipoPisCofins.larguraPara, false, true);
    if (!Antiga) {
        colAliquotaPis = &coluna("AliquotaPis", QStringLiteral("Alíq.PIS"), 55, true);
        colAliquotaCofins = &coluna("AliquotaCofins", QStringLiteral("Alíq.COF"), 55, true);
        // Twelve columns gathered so they can be handled as one group: first the four target
        // columns with their rates, then the four source columns. The list is filled only in the
        // newer form and points into the grid, so it is valid only as long as the grid is.
        colunasImpostoAuto = {&cfopPara, &icmsPara, colAliquotaIcms, &ipiPara, colAliquotaIPI, &cofinsPara,
                              colAliquotaPis, colAliquotaCofins, &cfopDe, &icmsDe, &ipiDe, &cofinsDe};
    }
    g->setMinimumHeight(262);
}

// Connects fields, edits, buttons and grid columns to the form's methods. It runs once, after
// tables and screen exist, because it dereferences both. Most lambdas only forward to a method, so
// behaviour is changed there and not here.
void TF_DE_PARA_Produtos_Anterior::ligaEventos() {
    const auto campo = [&](const char* nome) -> db::Field& { return RxMemoryData->FieldByName(QString::fromLatin1(nome)); };
    campo("ProdutoPara").OnChange = [this](db::Field&) { rxmDataProdutoChange(); };
    campo("FatorConversao").OnChange = [this](db::Field& f) { RxMemoryDataFatorConversaoChange(f); };
    // These field names are written out, whereas the table takes them from the mapping
    // descriptors. If a descriptor's campoPara changes, the literals here and in the button list
    // below have to change with it.
    campo("CfopPara").OnValidate = [this](db::Field& f) { RxMemoryDataCfopParaValidate(f); };
    campo("IcmsPara").OnValidate = [this](db::Field& f) { RxMemoryDataIcmsParaValidate(f); };
    campo("IpiPara").OnValidate = [this](db::Field& f) { RxMemoryDataIpiParaValidate(f); };
    campo("CofinsPara").OnValidate = [this](db::Field& f) { RxMemoryDataCofinsParaValidate(f); };
    // IPI reacts to a change in both generations; ICMS and PIS/COFINS do so only in the newer
    // form, although all of them are validated in both.
    campo("IpiPara").OnChange = [this](db::Field& f) { RxMemoryDataIpiParaChange(f); };
    if (!Antiga) {
        campo("IcmsPara").OnChange = [this](db::Field& f) { RxMemoryDataIcmsParaChange(f); };
        campo("CofinsPara").OnChange = [this](db::Field& f) { RxMemoryDataCofinsParaChange(f); };
        RxMemoryData->OnNewRecord = [this](db::DataSet&) { RxMemoryDataNewRecord(); };
    }

    edt_CategoriaEntrada->OnExit = [this](QObject* s) { edt_CategoriaEntradaExit(s); };
    // F3 in the category field acts as a click on the search button, so both ways run the same
    // handler. The button is looked up when the key is pressed, hence its OnClick may be assigned
    // later in this method.
    edt_CategoriaEntrada->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F3) b_Pesquisa->click();
    };
    if (!Antiga) {
        edt_CategoriaEntrada->OnChange = [this](QObject* s) { edt_CategoriaEntradaChange(s); };
        // The entry date has two handlers: one follows each change of the edit, the other waits
        // until the user leaves the field. The older form connects neither.
        edt_Data->OnChange = [this](QObject* s) { edt_DataPropertiesChange(s); };
        edt_Data->OnExit = [this](QObject* s) { edt_DataPropertiesEditValueChanged(s); };
    }
    b_Pesquisa->OnClick = [this](QObject* s) { b_PesquisaClick(s); };
    btnVisualizaRegrasImpostos->OnClick = [this](QObject* s) { btnVisualizaRegrasImpostosClick(s); };
    btnPreview->OnClick = [this](QObject* s) { btnPreviewClick(s); };
    B_Novo->OnClick = [this](QObject* s) { B_NovoClick(s); };

    using M = void (TF_DE_PARA_Produtos_Anterior::*)(QObject*);
    // Pairs a field name with the method its column button runs. Every method must have the same
    // signature, which is what allows one loop to connect them all.
    const std::pair<const char*, M> botoes[] = {
        {"ProdutoPara", &TF_DE_PARA_Produtos_Anterior::cxGrid1DBBandedTableView1Column2PropertiesButtonClick},
        {"CfopPara", &TF_DE_PARA_Produtos_Anterior::cxGrid1DBBandedTableView1Column8PropertiesButtonClick},
        {"IcmsPara", &TF_DE_PARA_Produtos_Anterior::cxGrid1DBBandedTableView1Column10PropertiesButtonClick},
        {"IpiPara", &TF_DE_PARA_Produtos_Anterior::cxGrid1DBBandedTableView1Column12PropertiesButtonClick},
        {"CofinsPara", &TF_DE_PARA_Produtos_Anterior::cxGrid1DBBandedTableView1Column14PropertiesButtonClick},
        {"CodigoAlmoxarifado", &TF_DE_PARA_Produtos_Anterior::cxGrid1DBBandedTableView1CodigoAlmoxarifadoPropertiesButtonClick},
        {"UnidadeMaterial", &TF_DE_PARA_Produtos_Anterior::cxGrid1DBBandedTableView1UnidadeMaterialPropertiesButtonClick},
    };
    // A field without a column in the grid is skipped silently, so a misspelt name here shows up
    // only as a button that does nothing.
    for (const auto& [campoGrade, metodo] : botoes)
        if (ui::GridColumn* c = cxGrid1DBBandedTableView1->columnByField(QString::fromLatin1(campoGrade))) {
            // A structured binding can't be captured by a lambda before C++20, so the method
            // pointer is copied. The copy also keeps the handler independent of the local array,
            // which is gone when this method returns.
            const M m = metodo;
            // The handlers receive the grid as their sender, not the column that was clicked.
            c->OnButtonClick = [this, m](ui::GridColumn&) { (this->*m)(cxGrid1DBBandedTableView1); };
        }
    // The key is passed on by reference, so the handler is able to alter it.
    cxGrid1DBBandedTableView1->OnKeyDown = [this](QObject* s, int& key, Qt::KeyboardModifiers shift) {
        cxGrid1DBBandedTableView1EditKeyDown(s, key, shift);
    };
}

// Shorthand for a field of the current line. The method is const but hands out a modifiable field,
// so writing through it changes the row and can set off the handlers from ligaEventos.
db::Field& TF_DE_PARA_Produtos_Anterior::linha(const QString& campo) const { return RxMemoryData->FieldByName(campo); }

// Counts a row being inserted as well as one being edited; in any other state the answer is false.
bool TF_DE_PARA_Produtos_Anterior::emEdicao() const {
    const auto s = RxMemoryData->State();
    return s == db::DataSetState::Edit || s == db::DataSetState::Insert;
}

// Puts the current line back into edit mode, for use after a step that may have posted it. The
// test leaves a pending edit or insert as it is, so calling this repeatedly does no harm.
void TF_DE_PARA_Produtos_Anterior::voltaEdicao() {
    if (!emEdicao()) RxMemoryData->Edit();
}

// The base class runs first, then the form's flags are reset. The older form stops after Confere,
// so the two rule flags and the tax rules form belong to the newer one only.
void TF_DE_PARA_Produtos_Anterior::FormCreate(QObject* Sender) {
    TF_DetailGrid5::FormCreate(Sender);
    Confere = false;
    if (Antiga) return;
    ExisteRegraCTE = false;
    ExisteRegraNFE = false;
    // One tax rules form is shared through a global pointer and created only when there is none
    // yet. It gets no owner, so closing this form doesn't destroy it and the next import form
    // finds it ready.
    if (!F_Nota_Entrada_Detalhe_Item_RegrasImposto)
        F_Nota_Entrada_Detalhe_Item_RegrasImposto = new TF_Nota_Entrada_Detalhe_Item_RegrasImposto(nullptr);
}
