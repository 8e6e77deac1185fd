// The item screen's "Distribuição Financeira" tab: the item's cost spread over accounts, cost
// objects, assets and service orders; the lines' rules, the totals still to distribute, the
// filling from an apportionment table and the lines made from CT-e trip expenses.
#include "items/U_Nota_Entrada_Detalhe_Item_Novo.h"

#include "accounts/RegraContaContabil.h"
#include "frame/forms/ApoioFormulario.h"
#include "frame/Recusa.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "items/NotaDoItem.h"
#include "items/U_Nota_Entrada_Detalhe_Item_Despesa_Novo.h"
#include "items/U_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Rounding.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace apoio_formulario;

namespace {

// Lines belong to invoice, material and warehouse, not to the item's own sequence, so two items of
// one invoice with the same material and warehouse show the same lines. The left joins keep lines
// without asset, cost object or service order, while the inner join on EMPENHO requires an
// account. NUM_OS_SERVICO merges the two kinds of service order, with the fleet one winning.
const QString kLinhas = QStringLiteral(
    "SELECT /*PRG #1757*/ O.ID_OBJETO_CUSTO_ITEM_ENTRADA, O.SEQUENCIAL_NOTA_ENTRADA, O.CODIGO_MATERIAL, O.CODIGO_ALMOXARIFADO,\n"
    "       O.CODIGO_EMPENHO, O.CODIGO_OBJETO_CUSTO, O.VALOR, O.ID_BEM, O.QUANTIDADE_COMBUSTIVEL, O.KM_ATUAL,\n"
    "       B.DESCRICAO DESCRICAO_BEM, B.CODIGO_BEM, E.DESCRICAO DESCRICAO_EMPENHO, OC.DESCRICAO DESCRICAO_OBJETO_CUSTO,\n"
    "       NVL(O.NUM_OS_FROTAS, O.NUM_OS_MANUTENCAO_INDUSTRIAL) NUM_OS_SERVICO,\n"
    "       SUBSTR(NVL(TO_CHAR(OSF.DATA_ABERTURA), OSM.DESCRICAO_ORDEM_SERVICO), 1, 255) DESC_ORDEM_SERVICO,\n"
    "       O.NUM_OS_MANUTENCAO_INDUSTRIAL, O.NUM_OS_FROTAS, O.QUANTIDADE_OS_MANUTENCAO\n"
    "  FROM PALUN_MAT.OBJETO_CUSTO_ITEM_ENTRADA O\n"
    " INNER JOIN PALUN_GER.EMPENHO E ON E.CODIGO_EMPENHO = O.CODIGO_EMPENHO\n"
    "  LEFT JOIN PALUN_FIS.BEM B ON B.ID_BEM = O.ID_BEM\n"
    "  LEFT JOIN PALUN_GER.OBJETO_CUSTO OC ON OC.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
    "  LEFT JOIN PALUN_FRO.ORDEM_SERVICO OSF ON OSF.SEQUENCIAL_ORDEM_SERVICO = O.NUM_OS_FROTAS\n"
    "  LEFT JOIN PALUN_MAN.ORDEM_SERVICO OSM ON OSM.SEQUENCIAL_ORDEM_SERVICO = O.NUM_OS_MANUTENCAO_INDUSTRIAL\n"
    " WHERE O.CODIGO_MATERIAL = :MATERIAL AND O.CODIGO_ALMOXARIFADO = :ALMOXARIFADO\n"
    "   AND O.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
    " ORDER BY O.ID_OBJETO_CUSTO_ITEM_ENTRADA");

// The columns written back to the table. The joined descriptions, CODIGO_BEM and the merged order
// number are left out because they are for display or lookup only. Each name serves both as column
// and as parameter, so it must also be a field of kLinhas.
const char* const kColunasLinha[] = {"ID_OBJETO_CUSTO_ITEM_ENTRADA", "SEQUENCIAL_NOTA_ENTRADA", "CODIGO_MATERIAL", "CODIGO_ALMOXARIFADO",
                                     "CODIGO_EMPENHO", "CODIGO_OBJETO_CUSTO", "VALOR", "ID_BEM", "QUANTIDADE_COMBUSTIVEL", "KM_ATUAL",
                                     "NUM_OS_MANUTENCAO_INDUSTRIAL", "NUM_OS_FROTAS", "QUANTIDADE_OS_MANUTENCAO"};

// D: every line of the invoice with the item's material; A_DISTRIBUIR: the item's value with its
// freight and expenses, less its share of the invoice's discount (none when items carry their
// own discounts), rounded to cents, less D.
const QString kTotais = QStringLiteral(
    "SELECT /*PRG #1757*/ X.D VALOR_DISTRIBUIDO, NVL(ROUND(X.T + NVL(X.VALOR_FRETE, 0) - X.R, 2) - X.D, 0) A_DISTRIBUIR\n"
    "  FROM (SELECT I.VALOR_TOTAL + NVL(I.DESPESAS_ACESSORIAS, 0) T, I.VALOR_FRETE,\n"
    "               (SELECT NVL(SUM(O.VALOR), 0) FROM PALUN_MAT.OBJETO_CUSTO_ITEM_ENTRADA O\n"
    "                 WHERE O.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA AND O.CODIGO_MATERIAL = I.CODIGO_MATERIAL) D,\n"
    "               CASE WHEN (SELECT NVL(SUM(Y.VALOR_DESCONTO_ITEM), 0) FROM PALUN_MAT.ITEM_ENTRADA Y\n"
    "                           WHERE Y.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA\n"
    "                             AND Y.SEQUENCIAL_ITEM_ENTRADA <> I.SEQUENCIAL_ITEM_ENTRADA) + NVL(:valor_desconto, 0) > 0 THEN 0\n"
    "                    WHEN NVL(N.TOTAL_PRODUTOS + N.VALOR_SERVICO, 0) = 0 THEN 0\n"
    "                    WHEN NVL(N.DESCONTOS, 0) = 0 THEN 0\n"
    "                    ELSE ROUND(N.DESCONTOS * (I.VALOR_MERCADORIA * 100 / (N.TOTAL_PRODUTOS + N.VALOR_SERVICO)) / 100, 2) END R\n"
    "          FROM PALUN_MAT.ITEM_ENTRADA I\n"
    "         INNER JOIN PALUN_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA\n"
    "         WHERE I.CODIGO_MATERIAL = :MATERIAL AND I.SEQUENCIAL_NOTA_ENTRADA = :NOTA_ENTRADA\n"
    "         ORDER BY I.SEQUENCIAL_ITEM_ENTRADA) X");

// The parameter has the name of the line's key field, which lets the data source set in
// montaAbaDistribuicao fill it from the current line.
const QString kViagemDespesa = QStringLiteral(
    "SELECT /*PRG #1757*/ ID_CTE_VIAGEM, ID_CTE_VIAGEM_DESPESA FROM PALUN_FIS.CTE_VIAGEM_DESPESA\n"
    " WHERE ID_OBJETO_CUSTO_ITEM_ENTRADA = :ID_OBJETO_CUSTO_ITEM_ENTRADA ORDER BY ID_CTE_VIAGEM_DESPESA");

// Walks from the invoice to its delivered purchase orders, then to their purchase process and the
// requests that name a service order. Passing 0 as the order lifts the last filter and lists all
// orders reachable from the invoice.
const QString kOrdensIndustriais = QStringLiteral(
    "SELECT /*PRG #1757*/ DISTINCT S.SEQUENCIAL_ORDEM_SERVICO\n"
    "  FROM PALUN_MAT.SOLICITACAO_COMPRA S\n"
    " INNER JOIN PALUN_MAT.PROCESSO_COMPRA P ON P.ANO_PROCESSO = S.ANO_PROCESSO AND P.NUMERO_PROCESSO = S.NUMERO_PROCESSO\n"
    " INNER JOIN PALUN_MAT.ORDEM_COMPRA OC ON OC.ANO_PROCESSO = S.ANO_PROCESSO AND OC.NUMERO_PROCESSO = S.NUMERO_PROCESSO\n"
    " INNER JOIN PALUN_MAT.ORDEM_COMPRA_ENTREGUE OE ON OE.SEQUENCIAL_ORDEM_COMPRA = OC.SEQUENCIAL_ORDEM_COMPRA\n"
    " WHERE S.SEQUENCIAL_ORDEM_SERVICO IS NOT NULL AND OE.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
    "   AND (:SEQUENCIAL_ORDEM_SERVICO = 0 OR S.SEQUENCIAL_ORDEM_SERVICO = :SEQUENCIAL_ORDEM_SERVICO)\n"
    " ORDER BY S.SEQUENCIAL_ORDEM_SERVICO");

// Grid columns whose visibility the tab's show sets.
enum { ColQtdeComb = 6, ColKmAtual = 7, ColOs = 8, ColQtdeOs = 9, ColEmpenho = 2 };

// The second argument is a power of ten, so -2 rounds to cents: 10.126 becomes 10.13.
double centavos(double v) { return core::RoundTo(v, -2); }

// The line window is created on first use and then kept. The rules in BeforePost read which of its
// groups are shown, so they must look at the same instance that edits the line.
TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo& janela() {
    if (!F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo)
        F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo = ui::CreateForm<TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo>();
    return *F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo;
}

// Asks whether the control would show if its window did, so the answer does not depend on the
// window being open at that moment.
bool visivel(QWidget* w) { return w->isVisibleTo(w->window()); }

}  // namespace

// Creates the queries, the write-back statements and the controls of the tab.
// ligaEventosDistribuicao dereferences nearly all of them, so it has to run after this.
void TF_Nota_Entrada_Detalhe_Item_Novo::montaAbaDistribuicao() {
    Q_Objeto_Custo_Empenho = consultas::Nova(QStringLiteral("Q_Objeto_Custo_Empenho"), kLinhas);
    // Posted lines stay in the dataset's cache until they are applied; the three statements below
    // are what applying them runs.
    Q_Objeto_Custo_Empenho->setCachedUpdates(true);
    UPD_Objeto_Custo_Empenho = std::make_unique<db::UpdateSql>(QStringLiteral("UPD_Objeto_Custo_Empenho"));
    QStringList colunas, valores, atribuicoes;
    // One list feeds both statements, so insert and update cannot drift apart: VALOR yields
    // ":VALOR" for the insert and "VALOR = :VALOR" for the update.
    for (const char* c : kColunasLinha) {
        colunas << QLatin1String(c);
        valores << QStringLiteral(":") + QLatin1String(c);
        atribuicoes << QStringLiteral("%1 = :%1").arg(QLatin1String(c));
    }
    UPD_Objeto_Custo_Empenho->InsertSQL().setText(QStringLiteral("INSERT /*PRG #1757*/ INTO PALUN_MAT.OBJETO_CUSTO_ITEM_ENTRADA (") +
                                                  colunas.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                                                  valores.join(QStringLiteral(", ")) + QStringLiteral(")"));
    // The key is among the columns being set, so the row is located by its OLD_ value, the one it
    // had before the edit.
    UPD_Objeto_Custo_Empenho->ModifySQL().setText(QStringLiteral("UPDATE /*PRG #1757*/ PALUN_MAT.OBJETO_CUSTO_ITEM_ENTRADA SET ") +
                                                  atribuicoes.join(QStringLiteral(", ")) +
                                                  QStringLiteral(" WHERE ID_OBJETO_CUSTO_ITEM_ENTRADA = :OLD_ID_OBJETO_CUSTO_ITEM_ENTRADA"));
    UPD_Objeto_Custo_Empenho->DeleteSQL().setText(QStringLiteral("DELETE /*PRG #1757*/ FROM PALUN_MAT.OBJETO_CUSTO_ITEM_ENTRADA "
                                                                 "WHERE ID_OBJETO_CUSTO_ITEM_ENTRADA = :OLD_ID_OBJETO_CUSTO_ITEM_ENTRADA"));
    Q_Objeto_Custo_Empenho->setUpdateObject(UPD_Objeto_Custo_Empenho.get());
    DS_Objeto_Custo_Empenho = std::make_unique<db::DataSource>(QStringLiteral("DS_Objeto_Custo_Empenho"), Q_Objeto_Custo_Empenho.get());
    Q_Total_Custo = consultas::Nova(QStringLiteral("Q_Total_Custo"), kTotais);
    DS_Total_Custo = std::make_unique<db::DataSource>(QStringLiteral("DS_Total_Custo"), Q_Total_Custo.get());
    Q_Viagem_Despesa = consultas::Nova(QStringLiteral("Q_Viagem_Despesa"), kViagemDespesa);
    // Ties the trip expense to the line the grid stands on. BeforeDelete relies on this link to
    // know which expense to free.
    Q_Viagem_Despesa->setDataSource(DS_Objeto_Custo_Empenho.get());
    Q_VerificaOrdemServicoIndustrial = consultas::Nova(QStringLiteral("Q_VerificaOrdemServicoIndustrial"), kOrdensIndustriais);

    auto* l = new QVBoxLayout(TabSheet2);
    pnlTabelaRateio = new ui::Panel(TabSheet2, QStringLiteral("pnlTabelaRateio"));
    Edit2 = new ui::Edit(pnlTabelaRateio, QStringLiteral("Edit2"));
    SpeedButton1 = new ui::SpeedButton(pnlTabelaRateio, QStringLiteral("SpeedButton1"), QStringLiteral("..."));
    SpeedButton2 = new ui::SpeedButton(pnlTabelaRateio, QStringLiteral("SpeedButton2"), QStringLiteral("Aplicar"));
    Label29 = new ui::Label(pnlTabelaRateio, QStringLiteral("Label29"));
    Label29->setFontColor(ui::clNavy);
    Label29->setFontStyle(ui::fsBold);
    {
        auto* t = new QHBoxLayout(pnlTabelaRateio);
        t->setContentsMargins(4, 2, 4, 2);
        t->addWidget(new ui::Label(pnlTabelaRateio, {}, QStringLiteral("Tabela")));
        t->addWidget(Edit2);
        t->addWidget(SpeedButton1);
        t->addWidget(SpeedButton2);
        t->addWidget(Label29, 1);
    }
    l->addWidget(pnlTabelaRateio);
    auto* meio = new QHBoxLayout;
    cxGridDistribuicao = new ui::DBGrid(TabSheet2, QStringLiteral("cxGridDistribuicao"));
    cxGridDistribuicao->setReadOnly(true);
    meio->addWidget(cxGridDistribuicao, 1);
    auto* botoes = new QVBoxLayout;
    b_add_obj_custo_empenho = new ui::Button(TabSheet2, QStringLiteral("b_add_obj_custo_empenho"), QStringLiteral("Adiciona"));
    b_add_obj_custo_empenho->setHint(QStringLiteral("Adiciona um novo registro"));
    b_modify_obj_custo_empenho = new ui::Button(TabSheet2, QStringLiteral("b_modify_obj_custo_empenho"), QStringLiteral("Modifica"));
    b_modify_obj_custo_empenho->setHint(QStringLiteral("Edita o registro corrente"));
    b_exc_obj_custo_empenho = new ui::Button(TabSheet2, QStringLiteral("b_exc_obj_custo_empenho"), QStringLiteral("Exclui"));
    b_exc_obj_custo_empenho->setHint(QStringLiteral("Exclui o registro corrente"));
    btnDespesa = new ui::Button(TabSheet2, QStringLiteral("btnDespesa"), QStringLiteral("Despesa"));
    btnDespesa->setHint(QStringLiteral("Incluir despesas de viagem"));
    for (QWidget* b : std::initializer_list<QWidget*>{b_add_obj_custo_empenho, b_modify_obj_custo_empenho, b_exc_obj_custo_empenho, btnDespesa})
        botoes->addWidget(b);
    botoes->addStretch(1);
    meio->addLayout(botoes);
    l->addLayout(meio, 1);
    // The menu entry hangs on PopupMenu2, which therefore has to exist before this method runs.
    Despesa1 = new ui::MenuItem(PopupMenu2, QStringLiteral("Despesa1"), QStringLiteral("Despesa"));
    cxGridDistribuicao->setPopupMenu(PopupMenu2);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::ligaEventosDistribuicao() {
    ui::DBGrid& g = *cxGridDistribuicao;
    g.setDataSource(DS_Objeto_Custo_Empenho.get());
    // TabSheet2Show later addresses columns by position through the Col constants: 2 is the
    // account, 6 and 7 the fuel columns, 8 and 9 the service order. A column inserted or moved
    // here shifts those numbers, and the constants must change with it.
    g.addColumn(QStringLiteral("CODIGO_OBJETO_CUSTO"), QStringLiteral("Objeto Custo"), 80);
    g.addColumn(QStringLiteral("DESCRICAO_OBJETO_CUSTO"), QStringLiteral("Descrição"), 180);
    g.addColumn(QStringLiteral("CODIGO_EMPENHO"), QStringLiteral("Empenho"), 90);
    g.addColumn(QStringLiteral("DESCRICAO_EMPENHO"), QStringLiteral("Descrição"), 180);
    g.addColumn(QStringLiteral("CODIGO_BEM"), QStringLiteral("Bem"), 60);
    g.addColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 90).setSummary(ui::SummaryKind::Sum, QStringLiteral(",0.00"));
    g.addColumn(QStringLiteral("QUANTIDADE_COMBUSTIVEL"), QStringLiteral("Qtde. Comb"), 80);
    g.addColumn(QStringLiteral("KM_ATUAL"), QStringLiteral("Km Atual"), 70);
    g.addColumn(QStringLiteral("NUM_OS_SERVICO"), QStringLiteral("OS"), 60);
    g.addColumn(QStringLiteral("QUANTIDADE_OS_MANUTENCAO"), QStringLiteral("Qtde. OS"), 70);
    // Double click and the menu entries call the same handlers as the buttons. They can arrive
    // while a button is disabled, which is why those handlers test isEnabled themselves.
    g.OnDblClick = [this](QObject* s) { b_modify_obj_custo_empenhoClick(s); };
    b_add_obj_custo_empenho->OnClick = [this](QObject* s) { b_add_obj_custo_empenhoClick(s); };
    b_modify_obj_custo_empenho->OnClick = [this](QObject* s) { b_modify_obj_custo_empenhoClick(s); };
    b_exc_obj_custo_empenho->OnClick = [this](QObject* s) { b_exc_obj_custo_empenhoClick(s); };
    btnDespesa->OnClick = [this](QObject* s) { btnDespesaClick(s); };
    Adiciona1->OnClick = [this](QObject* s) { b_add_obj_custo_empenhoClick(s); };
    Modifica1->OnClick = [this](QObject* s) { b_modify_obj_custo_empenhoClick(s); };
    Exclui1->OnClick = [this](QObject* s) { b_exc_obj_custo_empenhoClick(s); };
    Despesa1->OnClick = [this](QObject* s) { btnDespesaClick(s); };
    SpeedButton1->OnClick = [this](QObject* s) { SpeedButton1Click(s); };
    SpeedButton2->OnClick = [this](QObject* s) { SpeedButton2Click(s); };
    Edit2->OnExit = [this](QObject* s) { Edit2Exit(s); };
    Edit2->setSearchButton(SpeedButton1);
    // The parameters are set in BeforeOpen, so a plain Close and Open anywhere in the screen
    // reloads the lines for the item as it stands now.
    Q_Objeto_Custo_Empenho->BeforeOpen = [this](db::DataSet& d) { Q_Objeto_Custo_EmpenhoBeforeOpen(d); };
    Q_Objeto_Custo_Empenho->AfterOpen = [this](db::DataSet& d) { Q_Objeto_Custo_EmpenhoAfterOpen(d); };
    Q_Objeto_Custo_Empenho->AfterInsert = [this](db::DataSet& d) { Q_Objeto_Custo_EmpenhoAfterInsert(d); };
    Q_Objeto_Custo_Empenho->BeforePost = [this](db::DataSet& d) { Q_Objeto_Custo_EmpenhoBeforePost(d); };
    Q_Objeto_Custo_Empenho->BeforeDelete = [this](db::DataSet& d) { Q_Objeto_Custo_EmpenhoBeforeDelete(d); };
    Q_Total_Custo->BeforeOpen = [this](db::DataSet& d) { Q_Total_CustoBeforeOpen(d); };
    Q_Total_Custo->AfterOpen = [this](db::DataSet& d) { Q_Total_CustoAfterOpen(d); };
}

// ---- queries ----

void TF_Nota_Entrada_Detalhe_Item_Novo::Q_Objeto_Custo_EmpenhoBeforeOpen(db::DataSet&) {
    // These are the same three keys that AfterInsert copies into a new line; if the two sets
    // differed, a saved line would not come back on reopening.
    Q_Objeto_Custo_Empenho->ParamByName(QStringLiteral("MATERIAL")).setValue(campo(QStringLiteral("CODIGO_MATERIAL")).Value());
    Q_Objeto_Custo_Empenho->ParamByName(QStringLiteral("ALMOXARIFADO")).setValue(campo(QStringLiteral("CODIGO_ALMOXARIFADO")).Value());
    Q_Objeto_Custo_Empenho->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))
        .setValue(campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value());
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Q_Objeto_Custo_EmpenhoAfterOpen(db::DataSet& d) {
    d.FieldByName(QStringLiteral("VALOR")).setDisplayFormat(QStringLiteral(",0.00"));
    d.FieldByName(QStringLiteral("QUANTIDADE_COMBUSTIVEL")).setDisplayFormat(QStringLiteral("##,###,##0.00"));
    d.FieldByName(QStringLiteral("KM_ATUAL")).setDisplayFormat(QStringLiteral("##,###,##0"));
    d.FieldByName(QStringLiteral("QUANTIDADE_OS_MANUTENCAO")).setDisplayFormat(QStringLiteral("###,###,##0.00"));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Q_Total_CustoBeforeOpen(db::DataSet&) {
    Q_Total_Custo->ParamByName(QStringLiteral("valor_desconto")).setValue(campo(QStringLiteral("VALOR_DESCONTO_ITEM")).Value());
    Q_Total_Custo->ParamByName(QStringLiteral("MATERIAL")).setValue(campo(QStringLiteral("CODIGO_MATERIAL")).Value());
    Q_Total_Custo->ParamByName(QStringLiteral("NOTA_ENTRADA")).setValue(campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value());
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Q_Total_CustoAfterOpen(db::DataSet& d) {
    d.FieldByName(QStringLiteral("VALOR_DISTRIBUIDO")).setDisplayFormat(QStringLiteral(",0.00"));
    d.FieldByName(QStringLiteral("A_DISTRIBUIR")).setDisplayFormat(QStringLiteral(",0.00"));
}

// The key is drawn from the sequence on insert, not on saving, so BeforePost can already use it to
// leave this line out of its sum. An abandoned insert simply leaves a gap in the numbering.
void TF_Nota_Entrada_Detalhe_Item_Novo::Q_Objeto_Custo_EmpenhoAfterInsert(db::DataSet& d) {
    d.FieldByName(QStringLiteral("ID_OBJETO_CUSTO_ITEM_ENTRADA"))
        .setAsFloat(ProximaSequencia(QStringLiteral("palun_mat.sq_objeto_custo_item_entrada")));
    // Suggests the whole remaining amount. The totals must have been opened beforehand, as
    // b_add_obj_custo_empenhoClick does; otherwise the amount starts as null.
    d.FieldByName(QStringLiteral("VALOR"))
        .setValue(Q_Total_Custo->Active() && !Q_Total_Custo->IsEmpty() ? Q_Total_Custo->FieldByName(QStringLiteral("A_DISTRIBUIR")).Value()
                                                                       : core::Variant());
    for (const char* c : {"CODIGO_MATERIAL", "CODIGO_ALMOXARIFADO", "SEQUENCIAL_NOTA_ENTRADA"})
        d.FieldByName(QLatin1String(c)).setValue(campo(QLatin1String(c)).Value());
}

// Gives the first column of the invoice screen's referenced-notes query for this invoice, or 0
// when there is no such screen or no row. The account rule in BeforePost passes it on to its
// filter.
int TF_Nota_Entrada_Detalhe_Item_Novo::Referenciada() {
    if (!nota_do_item::Detalhe()) return 0;
    db::Query& q = nota_do_item::Detalhe()->notasReferenciadas();
    q.Close();
    q.ParamByName(QStringLiteral("sequencial_nota_entrada")).setValue(campoNota(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value());
    q.Open();
    return q.IsEmpty() ? 0 : static_cast<int>(Numero(q.Fields(0)));
}

// ---- the line rules ----

void TF_Nota_Entrada_Detalhe_Item_Novo::Q_Objeto_Custo_EmpenhoBeforePost(db::DataSet& d) {
    // Besides checking, this handler writes to the line: it fills ID_BEM from the typed code and
    // may clear the cost object. The rules that apply depend partly on which groups the line
    // window shows, so the window has to be set up for the current item before a line is posted.
    auto f = [&](const char* c) -> db::Field& { return d.FieldByName(QLatin1String(c)); };
    TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo& j = janela();
    // 1. The amount within what the item's own warehouse still has.
    auto outras = consultas::Abre(QStringLiteral("SELECT /*PRG #1757*/ NVL(SUM(VALOR), 0) FROM PALUN_MAT.OBJETO_CUSTO_ITEM_ENTRADA\n"
                                      " WHERE SEQUENCIAL_NOTA_ENTRADA = :n AND CODIGO_MATERIAL = :m AND CODIGO_ALMOXARIFADO = :a\n"
                                      "   AND ID_OBJETO_CUSTO_ITEM_ENTRADA <> :id"),
                       {{QStringLiteral("n"), f("SEQUENCIAL_NOTA_ENTRADA").Value()},
                        {QStringLiteral("m"), f("CODIGO_MATERIAL").Value()},
                        {QStringLiteral("a"), f("CODIGO_ALMOXARIFADO").Value()},
                        {QStringLiteral("id"), f("ID_OBJETO_CUSTO_ITEM_ENTRADA").Value()}});
    // The line's own ID is left out of the sum, so changing an existing line does not count its
    // old amount against it. With merchandise 1000, IPI 50, freight 20 and 400 on other lines the
    // balance is 670: a line of 670.00 passes and one of 670.01 is refused. This basis adds up the
    // item's separate amounts and is not the one kTotais uses for the suggested amount.
    const double saldo = Numero(campo(QStringLiteral("VALOR_MERCADORIA"))) + Numero(campo(QStringLiteral("DESPESAS_ACESSORIAS"))) +
                         Numero(campo(QStringLiteral("VALOR_IPI"))) + Numero(campo(QStringLiteral("VALOR_FRETE"))) - Numero(outras->Fields(0)) +
                         Numero(campo(QStringLiteral("VALOR_ICMS_ST")));
    // Both sides are rounded to cents, so a balance held as 669.9999999 still accepts 670.00.
    if (centavos(saldo) < centavos(Numero(f("VALOR")))) Recusa(QStringLiteral("Valor maior que saldo a ser Distribuído!!!"), ui::mtWarning, nullptr);
    // 2. The asset, when the category asks for equipment.
    if (visivel(j.DBEdit4)) {
        // The user types CODIGO_BEM, but ID_BEM is what the table stores. It is worked out again
        // on every post, so a changed or emptied code never leaves the previous asset behind.
        if (f("CODIGO_BEM").IsNull())
            f("ID_BEM").Clear();
        else
            f("ID_BEM").setValue(BuscaCampo(QStringLiteral("PALUN_FIS.BEM"), QStringLiteral("ID_BEM"), QStringLiteral("CODIGO_BEM"), {},
                                            f("CODIGO_BEM").Value()));
        // Catches an empty code as well as one that led to no asset. The message is shown and the
        // cursor put back in the asset field before Abort cancels the post.
        if (f("ID_BEM").IsNull()) {
            ui::MessageDlg(QStringLiteral("É obrigatório a escolha um patrimônio.!"), ui::mtWarning, ui::mbOK);
            FocaSePuder(j.DBEdit4);
            core::Abort();
        }
        auto baixa = consultas::Abre(QStringLiteral("SELECT /*PRG #1757*/ DATA_BAIXA FROM PALUN_FIS.BEM WHERE ID_BEM = :id"),
                          {{QStringLiteral("id"), f("ID_BEM").Value()}});
        // A filled DATA_BAIXA marks an asset already written off, which may not receive cost.
        if (!baixa->IsEmpty() && !baixa->Fields(0).IsNull())
            Recusa(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! O Bem informado já foi baixado. Por favor verifique."), ui::mtError, nullptr);
        // The cost object is optional in this rule. When there is one, an asset tied to it is
        // looked up as well, so cost cannot reach a written-off asset through that asset's cost
        // object.
        if (!f("CODIGO_OBJETO_CUSTO").IsNull()) {
            auto doObjeto = consultas::Abre(QStringLiteral("SELECT /*PRG #1757*/ DATA_BAIXA FROM PALUN_FIS.BEM WHERE CODIGO_OBJETO_CUSTO = :o "
                                                "FETCH FIRST 1 ROWS ONLY"),
                                 {{QStringLiteral("o"), f("CODIGO_OBJETO_CUSTO").Value()}});
            if (!doObjeto->IsEmpty() && !doObjeto->Fields(0).IsNull())
                Recusa(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! O Objeto de Custo informado está vinculado a um Bem que já foi baixado. "
                                      "Por favor verifique."),
                       ui::mtError, nullptr);
        }
    }
    // 3. The account, under the unified chart.
    if (j.plano_contas_unificado == 1) {
        // Must come before the tests below, which read their answers from the window's
        // Q_ContaContabil.
        j.verifica_conta_contabil(Numero(f("CODIGO_EMPENHO")));
        db::Query& conta = *j.Q_ContaContabil;
        // Without an account row this stays null. An SQL equality with null matches nothing, so
        // the link test below then finds no row.
        const core::Variant contaContabil =
            conta.Active() && !conta.IsEmpty() ? conta.FieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL")).Value() : core::Variant();
        // An account that works with cost objects accepts only an active one linked to it. A line
        // with no cost object fails here too, since null equals no code.
        if (regra_conta::PossuiObjetoCusto(conta) >= 1) {
            auto ligado = consultas::Abre(QStringLiteral("SELECT /*PRG #1757*/ 1 FROM PALUN_GER.OBJETO_CUSTO O\n"
                                              " INNER JOIN PALUN_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO ON CO.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
                                              " WHERE O.ATIVO = 1 AND CO.CODIGO_CONTA_CONTABIL = :c AND O.CODIGO_OBJETO_CUSTO = :o"),
                               {{QStringLiteral("c"), contaContabil}, {QStringLiteral("o"), f("CODIGO_OBJETO_CUSTO").Value()}});
            if (ligado->IsEmpty())
                Recusa(QStringLiteral("Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! "), ui::mtError, nullptr);
        }
        // An account without cost centre drops whatever cost object was entered, so the line is
        // saved without one and the user is not asked.
        if (regra_conta::PossuiCentroCusto(conta) == 0) f("CODIGO_OBJETO_CUSTO").Clear();
        if (!f("CODIGO_EMPENHO").IsNull()) {
            // Validity is decided by running the account list itself, restricted by account,
            // company, material and invoice. An empty result means the account could not have been
            // offered for this item, and the line is refused.
            regra_conta::Filtro filtro;
            filtro.regime = regra_conta::Regime::PlanoUnificado;
            filtro.referenciada = Referenciada();
            filtro.contaDoGrupo = true;
            filtro.programa = QStringLiteral("/*PRG #1754*/");
            auto valida = regra_conta::Abre(regra_conta::SqlContas(filtro),
                                            {{QStringLiteral("codigo_empenho"), f("CODIGO_EMPENHO").Value()},
                                             {QStringLiteral("codigo_empresa"), campoNota(QStringLiteral("CODIGO_EMPRESA")).Value()},
                                             {QStringLiteral("codigo_material"), campo(QStringLiteral("CODIGO_MATERIAL")).Value()},
                                             {QStringLiteral("sequencial_nota_entrada"), f("SEQUENCIAL_NOTA_ENTRADA").Value()}});
            if (valida->IsEmpty())
                Recusa(QStringLiteral("Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! É necessário "
                                      "configurá-la no cadastro de Plano de Contas! "),
                       ui::mtError, nullptr);
        }
    }
    // 4. Fuel.
    if (visivel(j.gpbFrotas) && (Numero(f("QUANTIDADE_COMBUSTIVEL")) <= 0 || Numero(f("KM_ATUAL")) < 1))
        Recusa(QStringLiteral("O Material pertence a um Grupo da Família combustível. \rOs campos Quantidade e KM Atual são obrigatórios!"),
               ui::mtWarning, nullptr);
    // 5. Industrial maintenance, while the invoice is open.
    if (visivel(j.grpManutencaoIndustrial) && campoNota(QStringLiteral("SITUACAO")).AsString() != QLatin1String("F")) {
        // The order number and the executed quantity are both required before the order is
        // compared with the invoice's purchases, so the user is told about the simpler omission
        // first.
        if (Numero(f("NUM_OS_MANUTENCAO_INDUSTRIAL")) == 0)
            Recusa(QStringLiteral("Atenção! A categoria exige que seja informada a ordem de serviço na distribuição financeira do item!"),
                   ui::mtWarning, nullptr);
        if (Numero(f("QUANTIDADE_OS_MANUTENCAO")) == 0)
            Recusa(QStringLiteral("Atenção! A categoria exige que seja informada a quantidade executada da ordem de serviço na distribuição "
                                  "financeira do item!"),
                   ui::mtWarning, nullptr);
        db::Query& os = *Q_VerificaOrdemServicoIndustrial;
        os.Close();
        os.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).setValue(campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value());
        // Zero asks for all orders behind the invoice; the loop below then looks for the line's
        // order among them.
        os.ParamByName(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")).setAsFloat(0);
        os.Open();
        // When the invoice leads to no service order there is nothing to compare with, so the
        // search starts as found and any order is accepted. If it leads to orders 10 and 12, order
        // 12 passes and order 11 is refused.
        bool achou = os.IsEmpty();
        for (os.First(); !achou && !os.Eof(); os.Next())
            achou = Numero(os.Fields(0)) == Numero(f("NUM_OS_MANUTENCAO_INDUSTRIAL"));
        if (!achou)
            Recusa(QStringLiteral("Atenção! A categoria exige que seja informada a ordem de serviço na distribuição financeira do item que "
                                  "esteja relacionado com as Orden(s) de Compra(s) informado(s) na Nota de Entrada!"),
                   ui::mtWarning, nullptr);
    }
}

// Depends on Q_Viagem_Despesa being open on the line about to be deleted, so handlers that change
// the lines also reopen that query.
void TF_Nota_Entrada_Detalhe_Item_Novo::Q_Objeto_Custo_EmpenhoBeforeDelete(db::DataSet&) {
    // Frees the trip expense the line came from, inside the deletion's transaction.
    const core::Variant despesa = Q_Viagem_Despesa->Active() && !Q_Viagem_Despesa->IsEmpty()
                                      ? Q_Viagem_Despesa->FieldByName(QStringLiteral("ID_CTE_VIAGEM_DESPESA")).Value()
                                      : core::Variant();
    // A line that did not come from a trip expense passes null, which matches no row, so the
    // update changes nothing. The block has no COMMIT, so the link is released or kept together
    // with the deletion.
    consultas::Executa(QStringLiteral("BEGIN UPDATE /*PRG #1757*/ palun_fis.cte_viagem_despesa SET id_objeto_custo_item_entrada = NULL "
                           "WHERE id_cte_viagem_despesa = :id_cte_viagem_despesa; END;"),
            {{QStringLiteral("id_cte_viagem_despesa"), despesa}});
}

// ---- the actions ----

void TF_Nota_Entrada_Detalhe_Item_Novo::preGravaItem(bool poeEmEdicao) {
    // Stores the item before an action on its lines, because the totals query and the server
    // procedures read the table and not the screen. Whatever poeEmEdicao says, the item ends up in
    // edit, so the user can go on typing.
    db::Query& it = item();
    if (poeEmEdicao && !itemEmEdicao()) it.Edit();
    // The item's BeforePost handler is taken off for this one save, and BeforePostItemEntrada is
    // called directly in its place. The handler waits in a member, so this method must not be
    // entered again before devolve has run: a second entry would store the empty handler over the
    // real one and lose it.
    eventoBefore = std::move(it.BeforePost);
    // Moving from a handler does not guarantee that it is left empty, so it is cleared explicitly.
    it.BeforePost = nullptr;
    auto devolve = [&] {
        it.BeforePost = std::move(eventoBefore);
        // Saving can take the item out of edit, and setting a field afterwards needs it back.
        if (!itemEmEdicao()) it.Edit();
    };
    try {
        nota_do_item::Detalhe()->BeforePostItemEntrada();
        Grava();
    } catch (...) {
        // The handler must return on failure as well; without this a refused save would leave the
        // item without its BeforePost for as long as the screen lives. The exception then goes on,
        // so the action that called for the save does not continue.
        devolve();
        throw;
    }
    devolve();
}

// The lines are reopened first because the expense query takes its parameter from the line that
// becomes current.
void TF_Nota_Entrada_Detalhe_Item_Novo::reabreDistribuicao() {
    Q_Objeto_Custo_Empenho->Close();
    Q_Objeto_Custo_Empenho->Open();
    Q_Viagem_Despesa->Close();
    Q_Viagem_Despesa->Open();
}

// Lines are found by the item's material, so changing it while lines exist would cut them off from
// the item. The material field and the button beside it open again once the last line is gone.
void TF_Nota_Entrada_Detalhe_Item_Novo::habilitaMaterialPelasLinhas() {
    const bool semLinhas = Q_Objeto_Custo_Empenho->IsEmpty();
    HabilitaComCor(DBEdit1, semLinhas);
    b_fornecedor->setEnabled(semLinhas);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_add_obj_custo_empenhoClick(QObject*) {
    if (!b_add_obj_custo_empenho->isEnabled()) return;
    // An empty answer from ValidaAlmoxarifado means the warehouse does not serve this material.
    // The direct application flag is then reset, the cursor goes back to the material and no line
    // is added. With no warehouse chosen yet the check is skipped.
    if (Numero(campo(QStringLiteral("CODIGO_ALMOXARIFADO"))) > 0 &&
        nota_do_item::Detalhe()
            ->ValidaAlmoxarifado(Numero(campo(QStringLiteral("CODIGO_ALMOXARIFADO"))), Numero(campo(QStringLiteral("CODIGO_EMPRESA"))),
                                 Numero(campo(QStringLiteral("CODIGO_MATERIAL"))))
            .isEmpty()) {
        FocaSePuder(DBEdit1);
        if (itemEmEdicao()) campo(QStringLiteral("APLICACAO_DIRETA")).setValue(0);
        return;
    }
    // The item goes to the table before the totals are opened, since kTotais takes its values from
    // ITEM_ENTRADA.
    preGravaItem(true);
    Q_Total_Custo->Close();
    Q_Total_Custo->Open();
    // Refuses only when nothing remains and something was distributed. An item whose value is
    // still zero and that has no lines gets through this test: 0 remaining with 0 distributed
    // passes, 0 remaining with 500 distributed stops.
    if (!Q_Total_Custo->IsEmpty() && Numero(Q_Total_Custo->FieldByName(QStringLiteral("A_DISTRIBUIR"))) == 0 &&
        Numero(Q_Total_Custo->FieldByName(QStringLiteral("VALOR_DISTRIBUIDO"))) > 0) {
        ui::MessageDlg(QStringLiteral("Não há mais Saldo a ser Distribuído!!!"), ui::mtWarning, ui::mbOK);
        return;
    }
    if (!ValidaNotaAlmoxarifado()) return;
    // The totals opened above are still current here, and a new line takes its suggested amount
    // from them. The material is locked or released afterwards according to whether a line was
    // really added.
    janela().NovoRegistro(*Q_Objeto_Custo_Empenho);
    habilitaMaterialPelasLinhas();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_modify_obj_custo_empenhoClick(QObject*) {
    if (!b_modify_obj_custo_empenho->isEnabled()) return;
    preGravaItem(true);
    // The button is tested again because saving the item may have changed what is enabled, and
    // there may be no line to change.
    if (b_modify_obj_custo_empenho->isEnabled() && !Q_Objeto_Custo_Empenho->IsEmpty()) janela().AlteraRegistro(*Q_Objeto_Custo_Empenho);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_exc_obj_custo_empenhoClick(QObject*) {
    if (!b_exc_obj_custo_empenho->isEnabled() || Q_Objeto_Custo_Empenho->IsEmpty()) return;
    janela().ExcluiRegistro(*Q_Objeto_Custo_Empenho);
    // After the deletion another line is current, so the expense is read again; otherwise the next
    // deletion could free the wrong one.
    Q_Viagem_Despesa->Close();
    Q_Viagem_Despesa->Open();
    habilitaMaterialPelasLinhas();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::btnDespesaClick(QObject*) {
    if (!btnDespesa->isEnabled()) return;
    // With false the item is not put in edit before the save, but it is in edit when the window
    // opens.
    preGravaItem(false);
    F_Nota_Entrada_Detalhe_Item_Despesa_Novo = ui::CreateForm<TF_Nota_Entrada_Detalhe_Item_Despesa_Novo>(this);
    try {
        db::Query& q = *F_Nota_Entrada_Detalhe_Item_Despesa_Novo->Q_ViagemDespesa;
        q.Close();
        // The expenses offered are limited to the invoice's company and supplier.
        q.ParamByName(QStringLiteral("codigo_empresa")).setValue(campoNota(QStringLiteral("CODIGO_EMPRESA")).Value());
        q.ParamByName(QStringLiteral("codigo_fornecedor")).setValue(campoNota(QStringLiteral("CODIGO_FORNECEDOR")).Value());
        q.Open();
        F_Nota_Entrada_Detalhe_Item_Despesa_Novo->ShowModal();
    } catch (...) {
        // The window is freed and its global pointer cleared on both ways out, so nothing keeps a
        // dangling pointer. The lines are read again after a failure too, since some may have been
        // created before it.
        ui::Free(F_Nota_Entrada_Detalhe_Item_Despesa_Novo);
        F_Nota_Entrada_Detalhe_Item_Despesa_Novo = nullptr;
        reabreDistribuicao();
        throw;
    }
    ui::Free(F_Nota_Entrada_Detalhe_Item_Despesa_Novo);
    F_Nota_Entrada_Detalhe_Item_Despesa_Novo = nullptr;
    reabreDistribuicao();
    habilitaMaterialPelasLinhas();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::SpeedButton1Click(QObject*) {
    // The cursor goes to the table field first, so it is there when the search closes.
    FocaSePuder(Edit2);
    const core::Variant v = F_PesquisaGlobal2->Open(
        QStringLiteral("SELECT /*PRG #1757*/ t.id_tabela_rateio \"Tabela\", t.descricao \"Descrição\" FROM palun_ger.tabela_rateio t"), 1, 2, 1,
        pgWordSearch);
    // A null result means the search was closed without a choice, and the table already entered
    // stays.
    if (core::VarIsNull(v)) return;
    Edit2->setText(core::VarToStr(v));
    // Setting the text from code is not the same as leaving the field, so the exit handler is
    // called by hand to load the description.
    Edit2Exit(Edit2);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Edit2Exit(QObject*) {
    const QString texto = Edit2->text().trimmed();
    // A blank code returns before the lookup and leaves the caption as it was.
    if (texto.isEmpty()) return;
    Label29->setCaption(core::VarToStr(
        BuscaCampo(QStringLiteral("PALUN_GER.TABELA_RATEIO"), QStringLiteral("DESCRICAO"), QStringLiteral("ID_TABELA_RATEIO"), {}, texto)));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::SpeedButton2Click(QObject*) {
    // The item is saved before the table code is looked at, so clicking with a blank code still
    // stores the item. The server procedure needs the stored item, because it receives only the
    // keys.
    preGravaItem(true);
    if (Edit2->text().trimmed().isEmpty()) return;
    if (ui::MessageDlg(QStringLiteral("Deseja incluir a Distribuição Financeira com base na Tabela ") + Label29->Caption() + QStringLiteral("?"),
                       ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    const double tabela = core::StrToFloat(Edit2->text().trimmed());
    // The server creates the lines and the block commits them at once. They bypass this dataset,
    // so its BeforePost rules do not run for them, and cancelling the item's edit later does not
    // remove them.
    consultas::Executa(QStringLiteral("BEGIN palun_ger.pkg_tabela_rateio_item.incluir_distribuicao_entrada(:p_id_tabela_rateio, :p_codigo_almoxarifado, "
                           ":p_codigo_material, :p_sequencial_nota_entrada); COMMIT; END;"),
            {{QStringLiteral("p_id_tabela_rateio"), tabela},
             {QStringLiteral("p_codigo_almoxarifado"), campo(QStringLiteral("CODIGO_ALMOXARIFADO")).Value()},
             {QStringLiteral("p_codigo_material"), campo(QStringLiteral("CODIGO_MATERIAL")).Value()},
             {QStringLiteral("p_sequencial_nota_entrada"), campoNota(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value()}});
    // The dataset knows nothing of rows the server inserted, so it is read again before the
    // material is locked according to whether there are lines.
    Q_Objeto_Custo_Empenho->Close();
    Q_Objeto_Custo_Empenho->Open();
    habilitaMaterialPelasLinhas();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::AtualizarDistribuicaoFinanceira() {
    // The procedure receives only the item's sequence and works from the table, so the values on
    // screen have to be stored first. Its changes are committed in the block and then read back
    // into the grid.
    preGravaItem(false);
    consultas::Executa(QStringLiteral("BEGIN PALUN_MAT.PKG_ITEM_ENTRADA.atualizar_distribuicao_financ(:SEQUENCIAL_ITEM_ENTRADA); COMMIT; END;"),
            {{QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"), campo(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).Value()}});
    Q_Objeto_Custo_Empenho->Close();
    Q_Objeto_Custo_Empenho->Open();
}

// Runs each time the tab is shown, so the columns follow a category or invoice setting changed on
// another tab meanwhile.
void TF_Nota_Entrada_Detalhe_Item_Novo::TabSheet2Show(QObject*) {
    auto categoria = consultas::Abre(QStringLiteral("SELECT /*PRG #1757*/ NVL(INFORMAR_EQUIPAMENTO_ITEM, 0) FROM PALUN_MAT.CATEGORIA_NOTA_ENTRADA "
                                         "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :c"),
                          {{QStringLiteral("c"), campoNota(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).Value()}});
    // A category that is missing or does not ask for equipment also rules out the fuel columns,
    // and the material's family is then not looked up at all.
    const bool equipamento = !categoria->IsEmpty() && Numero(categoria->Fields(0)) == 1;
    const bool combustivel = equipamento && MaterialFamiliaCombustivel();
    cxGridDistribuicao->Columns(ColQtdeComb).setVisible(combustivel);
    cxGridDistribuicao->Columns(ColKmAtual).setVisible(combustivel);
    // Both service order columns depend on the flag that comes with the invoice, not on the
    // category read above.
    const bool os = Numero(campoNota(QStringLiteral("EXIGE_OS_MNT_APLICACAO_DIRETA"))) == 1;
    cxGridDistribuicao->Columns(ColOs).setVisible(os);
    cxGridDistribuicao->Columns(ColQtdeOs).setVisible(os);
    // The chart of accounts names the account column and shows the apportionment panel.
    pnlTabelaRateio->setVisible(plano_contas_unificado == 1);
    // The column stays bound to CODIGO_EMPENHO in both cases; only its caption changes with the
    // chart of accounts.
    cxGridDistribuicao->Columns(ColEmpenho).setCaption(plano_contas_unificado == 1 ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho"));
    // The expense button copies the state of the delete button, so that one must be set before the
    // tab is shown. A later change to it reaches the expense button only at the next show.
    btnDespesa->setEnabled(b_exc_obj_custo_empenho->isEnabled());
}
