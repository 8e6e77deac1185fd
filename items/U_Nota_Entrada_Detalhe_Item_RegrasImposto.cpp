// The rules viewer.
#include "items/U_Nota_Entrada_Detalhe_Item_RegrasImposto.h"

#include "frame/U_Consultas.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Bars.h"
#include "platform/ui/GridVertical.h"
#include "platform/ui/StdControls.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

// Starts null, so it must be given a form before ChamaTela is called through it.
TF_Nota_Entrada_Detalhe_Item_RegrasImposto* F_Nota_Entrada_Detalhe_Item_RegrasImposto = nullptr;

namespace {

// Reads one ICMS rule by its id. The category is an inner join, so a rule shows only if its
// category exists, while a missing NCM just leaves that row blank. Codes become words here: a null
// ENQUADRAMENTO_ESTABELECIMENTO counts as 0 and gives an empty text, 2 gives 'Simples Nacional'.
// For DIFAL_FORMA_CALCULO anything but 'D', null included, reads as the single base.
const char* const kICMS =
    "SELECT /*PRG #1757*/ 0 selecionado, R.*, C.DESCRICAO descricao_categoria_entrada, CF.CODIGO_NCM, "
    "DECODE(NVL(R.NATUREZA_ESTABELECIMENTO,0),1,'Distribuidor',2,'Fabricante',3,'Operador Logístico',4,'Importador','') "
    "descricao_natureza, DECODE(NVL(R.ENQUADRAMENTO_ESTABELECIMENTO,0),1,'Consumidor',2,'Simples Nacional','') "
    "descricao_enquadramento, DECODE(R.DIFAL_FORMA_CALCULO,'D','Base Dupla (Por Dentro)','Base Única (Por Fora)') "
    "descricao_difal_forma_calculo FROM PALUN_FIS.PARAMETRO_IMP_ENT_ICMS R "
    "JOIN PALUN_MAT.CATEGORIA_NOTA_ENTRADA C ON C.SEQUENCIAL_CATEGORIA_ENTRADA = R.SEQUENCIAL_CATEGORIA_ENTRADA "
    "LEFT JOIN PALUN_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = R.ID_CLASSIFICACAO_FISCAL "
    "WHERE R.ID_PARAMETRO_IMP_ENT_ICMS = :id_parametro_imp_ent_icms";
// The supplier and the NCM are outer joins, so a rule that names neither is still shown, with
// those rows blank.
const char* const kIPI =
    "SELECT /*PRG #1757*/ 0 selecionado, R.*, C.DESCRICAO descricao_categoria_entrada, F.RAZAO_SOCIAL, F.CGC, CF.CODIGO_NCM "
    "FROM PALUN_FIS.PARAMETRO_IMP_ENT_IPI R "
    "JOIN PALUN_MAT.CATEGORIA_NOTA_ENTRADA C ON C.SEQUENCIAL_CATEGORIA_ENTRADA = R.SEQUENCIAL_CATEGORIA_ENTRADA "
    "LEFT JOIN PALUN_MAT.FORNECEDOR F ON F.ID_ENTIDADE = R.ID_ENTIDADE "
    "LEFT JOIN PALUN_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = R.ID_CLASSIFICACAO_FISCAL "
    "WHERE R.ID_PARAMETRO_IMP_ENT_IPI = :id_parametro_imp_ent_ipi";
// The ENQUADRAMENTO_ESTABELECIMENTO codes differ from those of the ICMS rule: 1 is 'Pessoa
// Jurídica' here but 'Consumidor' there, so the two DECODE lists can't be shared.
const char* const kPISCOFINS =
    "SELECT /*PRG #1757*/ 0 selecionado, R.*, C.DESCRICAO descricao_categoria_entrada, F.RAZAO_SOCIAL, F.CGC, CF.CODIGO_NCM, "
    "DECODE(R.ENQUADRAMENTO_ESTABELECIMENTO,1,'Pessoa Jurídica',2,'Pessoa Física',3,'Consumidor Final',NULL) "
    "descricao_enquadramento FROM PALUN_FIS.PARAMETRO_IMP_ENT_PISCOFINS R "
    "JOIN PALUN_MAT.CATEGORIA_NOTA_ENTRADA C ON C.SEQUENCIAL_CATEGORIA_ENTRADA = R.SEQUENCIAL_CATEGORIA_ENTRADA "
    "LEFT JOIN PALUN_MAT.FORNECEDOR F ON F.ID_ENTIDADE = R.ID_ENTIDADE "
    "LEFT JOIN PALUN_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = R.ID_CLASSIFICACAO_FISCAL "
    "WHERE R.ID_PARAMETRO_IMP_ENT_PISCOFINS = :id_parametro_imp_ent_piscofins";

using Linhas = std::initializer_list<std::pair<const char*, const char*>>;

// Pairs of caption and field, in the order the grid shows them. Each field must be a column of
// kICMS, either from R.* or one of its aliases. The pairs stay valid for the whole run, because
// the array behind a namespace-level initializer_list lives as long as the list.
const Linhas kLinhasICMS = {
    {"Código Regra", "id_parametro_imp_ent_icms"}, {"Código Categoria", "sequencial_categoria_entrada"},
    {"Categoria", "descricao_categoria_entrada"}, {"UF Origem", "uf_origem"}, {"UF Destino", "uf_destino"},
    {"Natureza", "descricao_natureza"}, {"Enquadramento", "descricao_enquadramento"}, {"NCM", "codigo_ncm"},
    {"Data Inicial", "data_inicial"}, {"Data Final", "data_final"}, {"CFOP", "codigo_natureza_operacao"},
    {"CST", "codigo_situacao_tributaria"}, {"Alíquota", "aliquota"}, {"Redução", "aliquota_reducao"},
    {"ST Interna", "perc_st_interno"}, {"ST MVA", "perc_st_mva"}, {"ST Redução", "perc_st_reducao"},
    {"Alíquota Diferimento", "aliquota_diferimento"}, {"Usuário Criação", "usuario_criacao"}, {"Data Criação", "data_criacao"},
    {"Usuário Alteração", "usuario_alteracao"}, {"Data Alteração", "data_alteracao"}, {"Alíquota Origem", "aliquota_origem"},
    {"Alíq. ICMS Interno", "aliquota_icms_interno"}, {"Alíquota Diferencial", "aliquota_diferencial"},
    {"Forma Cálculo", "descricao_difal_forma_calculo"}};
// "Fornecedor" shows the supplier's id as held in the rule; the tax number and the name come from
// the joined supplier and stay blank when there is none.
const Linhas kLinhasIPI = {
    {"Código Regra", "id_parametro_imp_ent_ipi"}, {"Código Categoria", "sequencial_categoria_entrada"},
    {"Categoria", "descricao_categoria_entrada"}, {"Fornecedor", "id_entidade"}, {"CNPJ", "cgc"},
    {"Razão Social", "razao_social"}, {"NCM", "codigo_ncm"}, {"Data Inicial", "data_inicial"}, {"Data Final", "data_final"},
    {"CST", "codigo_situacao_tributaria"}, {"Alíquota", "aliquota"}, {"Usuário Criação", "usuario_criacao"},
    {"Data Criação", "data_criacao"}, {"Usuário Alteração", "usuario_alteracao"}, {"Data Alteração", "data_alteracao"}};
// The rule id, the two rates and the presumed credit named here are read by the same field names
// in FormShow, so a renamed column has to change in both places and in kPISCOFINS.
const Linhas kLinhasPISCOFINS = {
    {"Código Regra", "id_parametro_imp_ent_piscofins"}, {"Código Categoria", "sequencial_categoria_entrada"},
    {"Categoria", "descricao_categoria_entrada"}, {"Fornecedor", "id_entidade"}, {"CNPJ", "cgc"},
    {"Razão Social", "razao_social"}, {"Enquadramento", "descricao_enquadramento"}, {"NCM", "codigo_ncm"},
    {"Data Inicial", "data_inicial"}, {"Data Final", "data_final"}, {"Base de Crédito", "codigo_base_credito"},
    {"Tipo de Crédito", "codigo_tipo_credito"}, {"CST", "codigo_situacao_tributaria"}, {"Alíquota PIS", "aliquota_pis"},
    {"Alíquota COFINS", "aliquota_cofins"}, {"Crédito Presumido", "credito_presumido"}, {"Usuário Criação", "usuario_criacao"},
    {"Data Criação", "data_criacao"}, {"Usuário Alteração", "usuario_alteracao"}, {"Data Alteração", "data_alteracao"}};

// The ICMS fields that FormShow gives a two-decimal format. Each is also a row of kLinhasICMS; a
// new rate row needs an entry here too if it is to look like the others.
const std::initializer_list<const char*> kTaxasICMS = {"aliquota", "aliquota_reducao", "perc_st_interno", "perc_st_mva",
                                                       "perc_st_reducao", "aliquota_diferimento", "aliquota_diferencial",
                                                       "aliquota_origem", "aliquota_icms_interno"};

}  // namespace

// Builds the three panels and ties each grid to its query, but opens nothing: the rule ids are
// known only when ChamaTela is called.
TF_Nota_Entrada_Detalhe_Item_RegrasImposto::TF_Nota_Entrada_Detalhe_Item_RegrasImposto(QWidget* owner)
    : ui::Form(owner, QStringLiteral("F_Nota_Entrada_Detalhe_Item_RegrasImposto")) {
    setCaption(QStringLiteral("Regras de Impostos de Entrada"));
    auto* l = new QVBoxLayout(this);
    auto* barra = new ui::ToolBar(this, QStringLiteral("ToolBar1"));
    B_Sair = new ui::SpeedButton(barra, QStringLiteral("B_Sair"), QStringLiteral("&Sair"));
    B_Sair->setHint(QStringLiteral("Fechar a janela"));
    // Setting the modal result ends the ShowModal call that ChamaTela is waiting in.
    B_Sair->OnClick = [this](QObject*) { setModalResult(ui::mrCancel); };
    l->addWidget(barra);
    auto* lado = new QHBoxLayout;
    l->addLayout(lado, 1);
    // Builds one panel for a tax. The last four parameters are references to the form's own
    // members, so each call fills its query, data source, box and grid.
    auto monta = [&](const char* nome, const char* titulo, const char* sql, const Linhas& linhas, std::unique_ptr<db::Query>& q,
                     std::unique_ptr<db::DataSource>& ds, ui::GroupBox*& caixa, ui::DBVerticalGrid*& grade) {
        q = std::make_unique<consultas::Consulta>(QStringLiteral("Q_") + QLatin1String(nome), QLatin1String(sql));
        // The data source takes a plain pointer to the query, so the query must be created first
        // and must outlive it.
        ds = std::make_unique<db::DataSource>(QStringLiteral("DS_") + QLatin1String(nome), q.get());
        caixa = new ui::GroupBox(this, QStringLiteral("GroupBox") + QLatin1String(nome), QLatin1String(titulo));
        auto* lc = new QVBoxLayout(caixa);
        grade = new ui::DBVerticalGrid(caixa, QStringLiteral("Grid") + QLatin1String(nome));
        // The captions hold accented letters and are decoded as UTF-8; the field names are plain
        // ASCII.
        for (const auto& [caption, campo] : linhas) grade->addRow(QLatin1String(campo), QString::fromUtf8(caption), true);
        grade->setReadOnly(true);
        grade->setDataSource(ds.get());
        lc->addWidget(grade);
        lado->addWidget(caixa);
    };
    monta("ICMS", " ICMS ", kICMS, kLinhasICMS, Q_ICMS, DS_ICMS, GroupBoxICMS, GridICMS);
    monta("IPI", " IPI ", kIPI, kLinhasIPI, Q_IPI, DS_IPI, GroupBoxIPI, GridIPI);
    monta("PISCOFINS", " PIS/COFINS ", kPISCOFINS, kLinhasPISCOFINS, Q_PISCOFINS, DS_PISCOFINS, GroupBoxPISCOFINS, GridPISCOFINS);
    OnShow = [this](QObject* s) { FormShow(s); };
    // Kept after the three monta calls, because resizeEvent uses the box pointers, which have no
    // value until those calls set them.
    resize(1000, 560);
}

// The grids are child widgets and are destroyed by the base class, after the data sources held by
// this class are gone. Detaching them first keeps them from holding pointers to dead objects. The
// data sources are declared after the queries, so they are destroyed before the queries they point
// to.
TF_Nota_Entrada_Detalhe_Item_RegrasImposto::~TF_Nota_Entrada_Detalhe_Item_RegrasImposto() {
    for (auto* g : {GridICMS, GridIPI, GridPISCOFINS}) g->setDataSource(nullptr);
}

// The ids must be stored before ShowModal, since FormShow reads them while the window is being
// shown. The call returns once the window is closed.
void TF_Nota_Entrada_Detalhe_Item_RegrasImposto::ChamaTela(double ID_ParametroICMS, double ID_ParametroIPI,
                                                           double ID_ParametroPISCOFINS) {
    vID_ParametroICMS = ID_ParametroICMS;
    vID_ParametroIPI = ID_ParametroIPI;
    vID_ParametroPISCOFINS = ID_ParametroPISCOFINS;
    ShowModal();
}

void TF_Nota_Entrada_Detalhe_Item_RegrasImposto::FormShow(QObject*) {
    // Closes the query, binds the rule id and opens it again, so the same form can show other
    // rules at the next call. The parameter name must match the bind name in that tax's SQL.
    auto reabre = [](db::Query& q, const char* parametro, double id, std::initializer_list<const char*> taxas) {
        q.Close();
        q.ParamByName(QLatin1String(parametro)).setAsFloat(id);
        q.Open();
        // Set after Open, when the fields of the result are there to be found. The format groups
        // thousands and shows two decimals, so a rate of 18 reads as 18.00 with the locale's
        // separator; the value itself is unchanged.
        for (const char* t : taxas) q.FieldByName(QLatin1String(t)).setDisplayFormat(QStringLiteral("#,0.00"));
    };
    reabre(*Q_ICMS, "id_parametro_imp_ent_icms", vID_ParametroICMS, kTaxasICMS);
    reabre(*Q_IPI, "id_parametro_imp_ent_ipi", vID_ParametroIPI, {"aliquota"});
    reabre(*Q_PISCOFINS, "id_parametro_imp_ent_piscofins", vID_ParametroPISCOFINS, {"aliquota_pis", "aliquota_cofins", "credito_presumido"});
}

void TF_Nota_Entrada_Detalhe_Item_RegrasImposto::resizeEvent(QResizeEvent* e) {
    ui::Form::resizeEvent(e);
    // Shares the width equally, keeping 100 pixels back for margins and gaps: a window 1000 wide
    // gives (1000 - 100) / 3 = 300 for each box. At 200 the result would be 33, so the lower bound
    // of 50 applies; it also covers windows under 100, where the result turns negative.
    const int largura = (width() - 100) / 3;
    for (auto* c : {GroupBoxICMS, GroupBoxIPI, GroupBoxPISCOFINS}) c->setFixedWidth(std::max(largura, 50));
}
