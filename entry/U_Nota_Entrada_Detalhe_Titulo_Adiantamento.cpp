/*
 * Offers a supplier's titles that still have an open value and writes the invoice's key into the
 * ones the user selects. The caller runs abre with the tax number and company, which fills the
 * query behind the grid; FormShow then walks those rows to decide whether the purchase order
 * column is worth showing. The button handler walks the same rows, updates each selected title on
 * its own and reopens both this list and the title query of the invoice detail form. Both walks
 * move the cursor of the one shared query, so the query has to stay open and unchanged until they
 * end.
 */
#include "entry/U_Nota_Entrada_Detalhe_Titulo_Adiantamento.h"

#include "entry/U_Nota_Entrada_Detalhe_Novo.h"
#include "frame/GrupoFornecedor.h"
#include "frame/U_Consultas.h"
#include "frame/forms/C_EntryGrid2.h"
#include "frame/forms/C_ToolBarFrame.h"
#include "platform/core/Exceptions.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"

namespace {

// Titles of origin "A" or "T" of the supplier's tax number, its head office and its branches,
// in the invoice's company, its head offices and their branches (a branch's company is
// FILIAL.CODIGO_FILIAL), not yet taken whole by invoices.
const QString kTitulos = QStringLiteral(
    "SELECT * FROM (SELECT T.CODIGO_EMPRESA, T.SEQUENCIAL_TITULO_PAGAR, T.DATA_EMISSAO, T.NUMERO_TITULO, T.DATA_VENCIMENTO, T.VALOR, "
    "T.VALOR - (NVL((SELECT SUM(V.VALOR_PAGO) FROM PALUN_MAT.VENCIMENTOS_NOTA V WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR), 0) "
    "+ NVL(PALUN_FIN.PKG_TITULO_PAGAR.ValorCompensacaoAdiantamento(T.SEQUENCIAL_TITULO_PAGAR),0) "
    "+ NVL(PALUN_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO(AF.ID_ADIANTAMENTO_FORNECEDOR), 0)) VALOR_ABERTO, "
    "NVL((SELECT SUM(PALUN_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(R.SEQUENCIAL_TITULO_RECEBER)) FROM PALUN_FIN.ADIANTAMENTO_RESARCIMENTO R "
    "WHERE R.ID_ADIANTAMENTO_FORNECEDOR = AF.ID_ADIANTAMENTO_FORNECEDOR), 0) RESSARCIMENTO_ABERTO, T.DATA_BAIXA, "
    "DECODE(T.ORIGEM,'M', 'Materiais','T', 'Contratos','A', 'Adiantamento', 'D', 'Diversos', 'P', 'Previsões', '') DESCRICAO_ORIGEM, "
    "T.CODIGO_FORNECEDOR, F.RAZAO_SOCIAL RAZAO_SOCIAL_FORNECEDOR, "
    "CASE WHEN NVL(AF.ANO_ORDEM_COMPRA, 0) <> 0 AND NVL(AF.NUMERO_ORDEM_COMPRA, 0) <> 0 THEN AF.ANO_ORDEM_COMPRA||'/'||AF.NUMERO_ORDEM_COMPRA END OC, "
    "AF.ANO_ORDEM_COMPRA, AF.NUMERO_ORDEM_COMPRA "
    "FROM PALUN_FIN.TITULO_PAGAR T JOIN PALUN_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR "
    "LEFT JOIN PALUN_FIN.ADIANTAMENTO_FORNECEDOR AF ON AF.ID_ADIANTAMENTO_FORNECEDOR = T.ID_ADIANTAMENTO_FORNECEDOR "
    "WHERE T.ORIGEM IN ('A','T') "
    "AND ") + CondicaoGrupoFornecedor("F", "CGC_FORNECEDOR") + QStringLiteral(" "
    "AND ((NOT EXISTS (SELECT 1 FROM PALUN_MAT.VENCIMENTOS_NOTA V WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) "
    "AND T.SEQUENCIAL_NOTA_ENTRADA IS NULL) OR T.VALOR > NVL((SELECT SUM(V.VALOR_PAGO) FROM PALUN_MAT.VENCIMENTOS_NOTA V WHERE "
    "V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR), 0) + NVL(PALUN_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO("
    "AF.ID_ADIANTAMENTO_FORNECEDOR), 0)) "
    "AND (T.CODIGO_EMPRESA = :CODIGO_EMPRESA OR T.CODIGO_EMPRESA IN (SELECT FI.CODIGO_EMPRESA FROM PALUN_FIS.FILIAL FI WHERE "
    "FI.CODIGO_FILIAL = :CODIGO_EMPRESA) OR T.CODIGO_EMPRESA IN (SELECT FI.CODIGO_FILIAL FROM PALUN_FIS.FILIAL FI WHERE "
    "FI.CODIGO_EMPRESA = :CODIGO_EMPRESA OR FI.CODIGO_EMPRESA IN (SELECT X.CODIGO_EMPRESA FROM PALUN_FIS.FILIAL X WHERE "
    "X.CODIGO_FILIAL = :CODIGO_EMPRESA)))) WHERE VALOR_ABERTO > 0 ORDER BY ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA");

}  // namespace

// Builds the grid and its query but does not open the query, since the tax number and company are
// known only when abre is called.
TF_Nota_Entrada_Detalhe_Titulo_Adiantamento::TF_Nota_Entrada_Detalhe_Titulo_Adiantamento(QWidget* owner)
    : TF_Single_Form(owner, QStringLiteral("F_Nota_Entrada_Detalhe_Titulo_Adiantamento")) {
    setCaption(QStringLiteral("Titulo Adiantamento"));
    setClientSize(900, 360);
    SpeedButton1 = CriaBotao(ToolBar1, QStringLiteral("SpeedButton1"), QStringLiteral("Adiciona no Vencimento"),
                             QStringLiteral("Adiciona no Vencimento"));
    SpeedButton1->setMinimumWidth(150);
    // VALOR_ABERTO is the title's value less what invoice due dates took, less compensated
    // advances, less refunds: 1000 with 300, 200 and 100 taken leaves 400. The outer filter drops
    // rows where the result is zero or negative.
    Q_Titulo_Adiantamento = std::make_unique<consultas::Consulta>(QStringLiteral("Q_Titulo_Adiantamento"), kTitulos);
    // The formats are set in AfterOpen so that they are applied again each time abre or the button
    // reopens the query.
    Q_Titulo_Adiantamento->AfterOpen = [this](db::DataSet& d) { Q_Titulo_AdiantamentoAfterOpen(d); };
    DS_Titulo_Adiantamento = std::make_unique<db::DataSource>(QStringLiteral("DS_Titulo_Adiantamento"), Q_Titulo_Adiantamento.get());
    DBGrid1 = new ui::DBGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DS_Titulo_Adiantamento.get());
    // The grid only displays and selects. The link to the invoice is written by a separate UPDATE
    // in SpeedButton1Click, not through the grid's dataset.
    DBGrid1->setReadOnly(true);
    // Several titles can be linked in one click; the handler reads the whole selection as
    // bookmarks.
    DBGrid1->setMultiSelect(true);
    DBGrid1->OnTitleClick = [](ui::GridColumn& c) { OrdenaDataSetPorColuna(c); };
    // Field names must match the aliases in kTitulos. They are plain ASCII, while the captions
    // carry accents and so are decoded as UTF-8. SEQUENCIAL_TITULO_PAGAR is fetched without a
    // column because only the UPDATE needs it.
    for (const auto& [campo, titulo, largura] :
         std::initializer_list<std::tuple<const char*, const char*, int>>{{"CODIGO_EMPRESA", "Empresa", 55},
                                                                          {"DATA_EMISSAO", "Data Emissão", 80},
                                                                          {"NUMERO_TITULO", "Número Título", 90},
                                                                          {"OC", "Ordem Compra", 80},
                                                                          {"DESCRICAO_ORIGEM", "Origem", 85},
                                                                          {"DATA_VENCIMENTO", "Vencimento", 80},
                                                                          {"VALOR", "Valor Título", 85},
                                                                          {"VALOR_ABERTO", "Valor Aberto", 85},
                                                                          {"RESSARCIMENTO_ABERTO", "Ressarcimento em Aberto", 85},
                                                                          {"DATA_BAIXA", "Data Liquidação", 80},
                                                                          {"CODIGO_FORNECEDOR", "Fornecedor", 65},
                                                                          {"RAZAO_SOCIAL_FORNECEDOR", "Razão Social", 200}})
        DBGrid1->addColumn(QString::fromLatin1(campo), QString::fromUtf8(titulo), largura);
    Corpo->addWidget(DBGrid1, 1);
    SpeedButton1->OnClick = [this](QObject* s) { SpeedButton1Click(s); };
}

// The query and data source are members, destroyed before the base class deletes its child
// widgets. Detaching the grid first keeps it from holding a pointer to a data source that is
// already gone.
TF_Nota_Entrada_Detalhe_Titulo_Adiantamento::~TF_Nota_Entrada_Detalhe_Titulo_Adiantamento() { DBGrid1->setDataSource(nullptr); }

// Keeps both arguments in cgc_ and empresa_ so that the button handler can rerun the same search
// after linking titles.
void TF_Nota_Entrada_Detalhe_Titulo_Adiantamento::abre(const core::Variant& CGC_FORNECEDOR, const core::Variant& CODIGO_EMPRESA) {
    cgc_ = CGC_FORNECEDOR;
    empresa_ = CODIGO_EMPRESA;
    db::Query& q = *Q_Titulo_Adiantamento;
    // Closed before the parameters change, so that Open runs the SELECT again with the new values.
    q.Close();
    q.ParamByName(QStringLiteral("CGC_FORNECEDOR")).setValue(cgc_);
    q.ParamByName(QStringLiteral("CODIGO_EMPRESA")).setValue(empresa_);
    q.Open();
}

void TF_Nota_Entrada_Detalhe_Titulo_Adiantamento::Q_Titulo_AdiantamentoAfterOpen(db::DataSet& d) {
    // With this format 1234.5 is shown with a thousands separator and two decimals. FieldByName is
    // given aliases, so renaming one in the SELECT means changing it here too.
    for (const char* c : {"VALOR", "VALOR_ABERTO", "RESSARCIMENTO_ABERTO"}) d.FieldByName(QLatin1String(c)).setDisplayFormat(QStringLiteral(",0.00"));
}

// Expects abre to have opened the query, because the column's visibility is worked out from the
// fetched rows.
void TF_Nota_Entrada_Detalhe_Titulo_Adiantamento::FormShow(QObject* Sender) {
    TF_Single_Form::FormShow(Sender);
    db::Query& q = *Q_Titulo_Adiantamento;
    bool comOrdem = false;
    // OC is filled only when the advance has both an order year and an order number: 2020 and 15
    // give "2020/15", while a zero or null in either leaves it null. One filled row is enough to
    // show the column.
    for (q.First(); !q.Eof(); q.Next())
        if (!q.FieldByName(QStringLiteral("OC")).AsString().trimmed().isEmpty()) comOrdem = true;
    if (ui::GridColumn* c = DBGrid1->columnByField(QStringLiteral("OC"))) c->setVisible(comOrdem);
    // The scan leaves the cursor at the end, so it goes back to the first row for the user.
    q.First();
}

void TF_Nota_Entrada_Detalhe_Titulo_Adiantamento::SpeedButton1Click(QObject*) {
    db::Query& q = *Q_Titulo_Adiantamento;
    // The bookmarks are copied before the loop below moves the cursor.
    const std::vector<db::Bookmark> escolhidos = DBGrid1->SelectedRows();
    if (escolhidos.empty()) {
        ui::MessageDlg(QStringLiteral("ATENÇÃO: É necessário selecionar o(s) Titulo(s) !"), ui::mtError, ui::mbOK);
        if (DBGrid1->CanFocus()) DBGrid1->SetFocus();
        core::Abort();
    }
    // Read once, from the current row of the detail form's main table, and written to each title
    // linked in this click.
    const core::Variant nota = F_Nota_Entrada_Detalhe_Novo && F_Nota_Entrada_Detalhe_Novo->MainTable
                                   ? F_Nota_Entrada_Detalhe_Novo->MainTable->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value()
                                   : core::Variant();
    // In the query's order, the linked ones stay linked when an unpaid one stops the rest.
    for (q.First(); !q.Eof(); q.Next()) {
        // Selected rows are recognised by bookmark, so the query must not be reopened inside this
        // loop.
        if (std::find(escolhidos.begin(), escolhidos.end(), q.GetBookmark()) == escolhidos.end()) continue;
        // A null DATA_BAIXA means the title is not settled. With A, B and C selected and B
        // unsettled, A is updated, B shows the message and C is never reached.
        if (q.FieldByName(QStringLiteral("DATA_BAIXA")).IsNull()) {
            ui::MessageDlg(QStringLiteral("O adiantamento não está liquidado! Efetue a liquidação deste título (") +
                               q.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString() +
                               QStringLiteral(") para poder inclui-lo nos Vencimentos desta Nota!"),
                           ui::mtError, ui::mbOK);
            core::Abort();
        }
        consultas::Consulta u(QStringLiteral("UPDATE PALUN_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA "
                                       "WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"));
        u.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).setValue(nota);
        u.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setValue(q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value());
        u.ExecSQL();
    }
    // Reloads the list with the saved arguments so that it reflects the links just written. Abort
    // leaves the handler earlier, so this runs only when each selected title passed the settlement
    // check.
    abre(cgc_, empresa_);
    if (F_Nota_Entrada_Detalhe_Novo) {
        // Closing and opening makes the detail form read its titles again, including the ones
        // linked here.
        F_Nota_Entrada_Detalhe_Novo->Q_Titulo_Pagar->Close();
        F_Nota_Entrada_Detalhe_Novo->Q_Titulo_Pagar->Open();
    }
}
