// The Distribuição Financeira tab of the payable-title detail: the title's value spread over
// accounts and cost objects, the rights to change it, its rules before a row is stored, the
// distribution of an invoice title generated on the server, apportionment tables and the check
// that the stored rows add up to the title's value.
#include "payables/U_Titulo_Pagar_Detalhe.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "payables/U_GerarParcelasContasPagar.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe_Custo.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The commitment is an inner join, so a row whose commitment does not exist is not listed; cost
// object and history are left joins because both may be empty. The CASE keeps the description null
// without a cost object, where it would otherwise read "() ". Cost object 12 shows as "(12) " and
// its description.
const QString kCustos = QStringLiteral(
    "SELECT /*PRG #4044*/ C.SEQUENCIAL_TITULO_PAGAR, C.ID_CUSTO_TITULO_PAGAR, C.CODIGO_OBJETO_CUSTO, C.VALOR, C.CODIGO_EMPENHO, C.ORIGEM,\n"
    "       CASE WHEN C.CODIGO_OBJETO_CUSTO IS NULL THEN NULL\n"
    "            ELSE '(' || TRIM(TO_CHAR(C.CODIGO_OBJETO_CUSTO)) || ') ' || TRIM(O.DESCRICAO) END DESCRICAO_OBJETO_CUSTO,\n"
    "       '(' || TRIM(TO_CHAR(C.CODIGO_EMPENHO)) || ') ' || TRIM(E.DESCRICAO) DESCRICAO_EMPENHO,\n"
    "       C.OBSERVACAO, C.ID_HISTORICO, H.CODIGO_HISTORICO, H.DESCRICAO DESCRICAO_HISTORICO\n"
    "  FROM PALUN_FIN.CUSTO_TITULO_PAGAR C\n"
    " INNER JOIN PALUN_GER.EMPENHO E ON E.CODIGO_EMPENHO = C.CODIGO_EMPENHO\n"
    "  LEFT JOIN PALUN_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = C.CODIGO_OBJETO_CUSTO\n"
    "  LEFT JOIN PALUN_FIS.HISTORICO H ON H.ID_HISTORICO = C.ID_HISTORICO\n"
    " WHERE C.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"
    " ORDER BY C.CODIGO_OBJETO_CUSTO");

// The select joins several tables, so the cached changes are written by these explicit statements.
// The joined descriptions and ORIGEM are left out: they can be shown and read on the row but are
// not stored from here. An empty value is inserted as 0.
const QString kInsereCusto = QStringLiteral(
    "insert /*PRG #4044*/ into PALUN_FIN.CUSTO_TITULO_PAGAR\n"
    "  (SEQUENCIAL_TITULO_PAGAR, CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, VALOR, ID_CUSTO_TITULO_PAGAR, OBSERVACAO, ID_HISTORICO)\n"
    "values\n"
    "  (:SEQUENCIAL_TITULO_PAGAR, :CODIGO_OBJETO_CUSTO, :CODIGO_EMPENHO, NVL(:VALOR, 0), :ID_CUSTO_TITULO_PAGAR, :OBSERVACAO, :ID_HISTORICO)");
// The row is found by the old value of its key, as it was loaded, not by a value edited since.
const QString kAlteraCusto = QStringLiteral(
    "update /*PRG #4044*/ PALUN_FIN.CUSTO_TITULO_PAGAR set\n"
    "  SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR, CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO = :CODIGO_EMPENHO,\n"
    "  VALOR = :VALOR, OBSERVACAO = :OBSERVACAO, ID_HISTORICO = :ID_HISTORICO\n"
    "where ID_CUSTO_TITULO_PAGAR = :OLD_ID_CUSTO_TITULO_PAGAR");
const QString kExcluiCusto = QStringLiteral(
    "delete /*PRG #4044*/ from PALUN_FIN.CUSTO_TITULO_PAGAR where ID_CUSTO_TITULO_PAGAR = :OLD_ID_CUSTO_TITULO_PAGAR");

// Sums what is stored in the database, so rows and title values still waiting in a cache are not
// counted. For a title of 1000 with rows of 400 and 250 it gives 650 distributed and 350 to
// distribute. A title without rows returns no row at all, because of the join and the GROUP BY,
// and the callers handle that case apart.
const QString kTotalCusto = QStringLiteral(
    "SELECT /*PRG #4044*/ SUM(C.VALOR) VALOR_DISTRIBUIDO, T.VALOR - SUM(C.VALOR) A_DISTRIBUIR\n"
    "  FROM PALUN_FIN.CUSTO_TITULO_PAGAR C\n"
    " INNER JOIN PALUN_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = C.SEQUENCIAL_TITULO_PAGAR\n"
    " WHERE C.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"
    " GROUP BY T.VALOR");

// Shows the message and then raises the silent abort, so control does not come back to the caller.
// Called from a dataset event, this cancels the post or delete in progress.
[[noreturn]] void recusa(const QString& texto, ui::TMsgDlgType tipo) {
    ui::MessageDlg(texto, tipo, ui::mbOK);
    core::Abort();
}

// Tells whether a numeric field differs from its old value. A change between null and a number
// counts, even if the number is 0; null on both sides does not.
bool valorMudou(const db::Field& f) {
    const db::Variant antigo = f.OldValue();
    if (core::VarIsNull(antigo) != f.IsNull()) return true;
    return !f.IsNull() && core::VarToFloat(antigo) != f.AsFloat();
}

// A count or a single value of a fresh query on the session.
db::Variant valor(db::Connection& c, const QString& sql, const QList<db::Variant>& parametros) {
    return db::selectValue(c, sql, parametros);
}

}  // namespace

// Creates the tab with its queries, update statements, grid and buttons. The unique_ptr members
// own the data objects, and the public names are plain pointers to them. Events are attached
// apart, in ligaDistribuicao.
void TF_Titulo_Pagar_Detalhe::criaDistribuicao() {
    TabSheet2 = new ui::TabSheet(PageControl1, QStringLiteral("TabSheet2"), QStringLiteral("Distribuição Financeira"));
    Q_Custo_Titulo_Pagar = consultas::Cria(q_custo_, QStringLiteral("Q_Custo_Titulo_Pagar"), kCustos);
    // With cached updates a Post only changes the cache; the statements set below run when the
    // updates are applied.
    Q_Custo_Titulo_Pagar->setCachedUpdates(true);
    upd_custo_ = std::make_unique<db::UpdateSql>(QStringLiteral("Upd_Custo_Titulo_Pagar"));
    Upd_Custo_Titulo_Pagar = upd_custo_.get();
    Upd_Custo_Titulo_Pagar->InsertSQL().setText(kInsereCusto);
    Upd_Custo_Titulo_Pagar->ModifySQL().setText(kAlteraCusto);
    Upd_Custo_Titulo_Pagar->DeleteSQL().setText(kExcluiCusto);
    Q_Custo_Titulo_Pagar->setUpdateObject(Upd_Custo_Titulo_Pagar);
    ds_custo_ = std::make_unique<db::DataSource>(QStringLiteral("DS_Custo_Titulo_Pagar"), Q_Custo_Titulo_Pagar);
    DS_Custo_Titulo_Pagar = ds_custo_.get();
    Q_Total_Custo = consultas::Cria(q_total_custo_, QStringLiteral("Q_Total_Custo"), kTotalCusto);
    ds_total_custo_ = std::make_unique<db::DataSource>(QStringLiteral("DS_Total_Custo"), Q_Total_Custo);
    DS_Total_Custo = ds_total_custo_.get();

    DBGrid2 = new ui::DBGrid(TabSheet2, QStringLiteral("DBGrid2"));
    DBGrid2->setDataSource(DS_Custo_Titulo_Pagar);
    DBGrid2->setReadOnly(true);
    DBGrid2->addColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 90);
    DBGrid2->addColumn(QStringLiteral("DESCRICAO_OBJETO_CUSTO"), QStringLiteral("Objeto Custo"), 260);
    DBGrid2->addColumn(QStringLiteral("DESCRICAO_EMPENHO"), QStringLiteral("Empenho"), 260);
    b_adiciona = new ui::SpeedButton(TabSheet2, QStringLiteral("b_adiciona"), QStringLiteral("A&diciona"));
    b_modifica = new ui::SpeedButton(TabSheet2, QStringLiteral("b_modifica"), QStringLiteral("M&odifica"));
    b_exclui = new ui::SpeedButton(TabSheet2, QStringLiteral("b_exclui"), QStringLiteral("E&xclui"));
    DBTextDistribuido = new ui::DBText(TabSheet2, QStringLiteral("DBTextDistribuido"));
    DBTextDistribuido->setDataSource(DS_Total_Custo);
    DBTextDistribuido->setDataField(QStringLiteral("VALOR_DISTRIBUIDO"));
    // Gets neither source nor field here. Q_Total_CustoAfterOpen assigns both, since they depend
    // on whether the title has stored rows.
    DBTextADistribuir = new ui::DBText(TabSheet2, QStringLiteral("DBTextADistribuir"));
    for (ui::DBText* t : {DBTextDistribuido, DBTextADistribuir}) {
        t->setFontColor(ui::clNavy);
        t->setFontStyle(ui::fsBold);
    }
    auto* valorTitulo = new ui::DBText(TabSheet2, QStringLiteral("DBTextValorTitulo"));
    valorTitulo->setDataField(QStringLiteral("VALOR"));
    // This text has a field but no data source yet; the list keeps it so that it can be bound
    // together with the title's other controls.
    dadosLigados_.push_back(valorTitulo);
    Panel12 = new ui::Panel(TabSheet2, QStringLiteral("Panel12"));
    Edit2 = new ui::Edit(Panel12, QStringLiteral("Edit2"));
    SpeedButton4 = new ui::SpeedButton(Panel12, QStringLiteral("SpeedButton4"), QStringLiteral("..."));
    SpeedButton5 = new ui::SpeedButton(Panel12, QStringLiteral("SpeedButton5"), QStringLiteral("Aplicar"));
    Label44 = new ui::Label(Panel12, QStringLiteral("Label44"));
    Label44->setFontColor(ui::clNavy);
    Label44->setFontStyle(ui::fsBold);
    auto* tabela = new QHBoxLayout(Panel12);
    tabela->setContentsMargins(4, 2, 4, 2);
    tabela->addWidget(new ui::Label(Panel12, {}, QStringLiteral("Tabela")));
    tabela->addWidget(Edit2);
    tabela->addWidget(SpeedButton4);
    tabela->addWidget(SpeedButton5);
    tabela->addWidget(Label44, 1);
    // The apportionment table bar starts hidden.
    Panel12->hide();

    auto* l = new QVBoxLayout(TabSheet2);
    auto* botoes = new QHBoxLayout;
    for (QWidget* b : std::initializer_list<QWidget*>{b_adiciona, b_modifica, b_exclui}) botoes->addWidget(b);
    botoes->addStretch(1);
    l->addLayout(botoes);
    l->addWidget(Panel12);
    l->addWidget(DBGrid2, 1);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(new ui::Label(TabSheet2, {}, QStringLiteral("Valor Título")));
    rodape->addWidget(valorTitulo);
    rodape->addSpacing(16);
    rodape->addWidget(new ui::Label(TabSheet2, {}, QStringLiteral("Distribuído")));
    rodape->addWidget(DBTextDistribuido);
    rodape->addSpacing(16);
    rodape->addWidget(new ui::Label(TabSheet2, {}, QStringLiteral("A Distribuir")));
    rodape->addWidget(DBTextADistribuir);
    rodape->addStretch(1);
    l->addLayout(rodape);
}

// Connects the queries and controls to their handlers. Buttons, menu items and the grid's double
// click share the same methods, so a rule placed in a method holds for each of these ways in.
void TF_Titulo_Pagar_Detalhe::ligaDistribuicao() {
    Q_Custo_Titulo_Pagar->AfterOpen = [](db::DataSet& d) {
        d.FieldByName(QStringLiteral("VALOR")).setDisplayFormat(QStringLiteral("##,###,##0.00"));
    };
    Q_Custo_Titulo_Pagar->AfterInsert = [this](db::DataSet& d) { Q_Custo_Titulo_PagarAfterInsert(d); };
    Q_Custo_Titulo_Pagar->BeforePost = [this](db::DataSet& d) { Q_Custo_Titulo_PagarBeforePost(d); };
    // A posted row can lead the server to generate the distribution of an invoice title again. The
    // method goes through the global pointer, so nothing runs if the detail form is already gone.
    Q_Custo_Titulo_Pagar->AfterPost = [](db::DataSet&) {
        if (F_Titulo_Pagar_Detalhe) F_Titulo_Pagar_Detalhe->GeraCustoTituloPagar();
    };
    Q_Custo_Titulo_Pagar->BeforeDelete = [this](db::DataSet& d) { Q_Custo_Titulo_PagarBeforeDelete(d); };
    // Moving to another row reads the totals again, which costs one query for each move.
    Q_Custo_Titulo_Pagar->AfterScroll = [this](db::DataSet&) { reabreTotais(); };
    Q_Total_Custo->AfterOpen = [this](db::DataSet& d) { Q_Total_CustoAfterOpen(d); };
    b_adiciona->OnClick = [this](QObject* s) { b_adicionaClick(s); };
    b_modifica->OnClick = [this](QObject* s) { b_modificaClick(s); };
    b_exclui->OnClick = [this](QObject* s) { b_excluiClick(s); };
    DBGrid2->OnDblClick = [this](QObject* s) { b_modificaClick(s); };
    Adiciona1->OnClick = [this](QObject* s) { b_adicionaClick(s); };
    Modifica1->OnClick = [this](QObject* s) { b_modificaClick(s); };
    Exclui1->OnClick = [this](QObject* s) { b_excluiClick(s); };
    SpeedButton4->OnClick = [this](QObject* s) { SpeedButton4Click(s); };
    SpeedButton5->OnClick = [this](QObject* s) { SpeedButton5Click(s); };
    Edit2->OnExit = [this](QObject* s) { Edit2Exit(s); };
    Edit2->setSearchButton(SpeedButton4);
}

// Loads the rows of the current title. The query has to be closed while the parameter changes, and
// the totals follow so that the rows and the footer speak of the same title.
void TF_Titulo_Pagar_Detalhe::reabreCustos() {
    Q_Custo_Titulo_Pagar->Close();
    Q_Custo_Titulo_Pagar->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setValue(campo("SEQUENCIAL_TITULO_PAGAR").Value());
    Q_Custo_Titulo_Pagar->Open();
    reabreTotais();
}

void TF_Titulo_Pagar_Detalhe::reabreTotais() {
    Q_Total_Custo->Close();
    Q_Total_Custo->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setValue(campo("SEQUENCIAL_TITULO_PAGAR").Value());
    Q_Total_Custo->Open();
}

// Value of the title not yet distributed, read afresh from the database. A title of 1000 with no
// stored rows gives 1000 from the title itself; with 1100 distributed the result is -100, so
// callers must expect a negative number.
double TF_Titulo_Pagar_Detalhe::aDistribuir() {
    reabreTotais();
    return Q_Total_Custo->IsEmpty() ? campo("VALOR").AsFloat() : Q_Total_Custo->FieldByName(QStringLiteral("A_DISTRIBUIR")).AsFloat();
}

// Runs after each opening of the totals, sets the number format and decides where the "A
// Distribuir" texts read from, both on this tab and in the cost window.
void TF_Titulo_Pagar_Detalhe::Q_Total_CustoAfterOpen(db::DataSet& d) {
    // The format comes from the title's own MASCARA field; with no main table it stays empty.
    const QString mascara = MainTable ? campo("MASCARA").AsString() : QString();
    for (const char* c : {"VALOR_DISTRIBUIDO", "A_DISTRIBUIR"}) d.FieldByName(QLatin1String(c)).setDisplayFormat(mascara);
    DBTextDistribuido->setDataSource(nullptr);  // shown again in the new format
    DBTextDistribuido->setDataSource(DS_Total_Custo);
    // Without stored rows the whole value of the title is still to distribute.
    db::DataSource* fonte = d.IsEmpty() ? (F_Titulo_Pagar ? F_Titulo_Pagar->DS_TituloPagar : nullptr) : DS_Total_Custo;
    const QString nome = d.IsEmpty() ? QStringLiteral("VALOR") : QStringLiteral("A_DISTRIBUIR");
    for (ui::DBText* t : {DBTextADistribuir, F_Titulo_Pagar_Detalhe_Custo ? F_Titulo_Pagar_Detalhe_Custo->DBText12 : nullptr}) {
        if (!t) continue;
        t->setDataField(nome);
        t->setDataSource(fonte);
    }
}

// Checks the user's rights for adding (0), changing (1) or deleting (2). A refusal leaves by the
// abort in recusa, so the method returns true or does not return, and callers need not test the
// result.
bool TF_Titulo_Pagar_Detalhe::PermiteAlterarDistribuicao(int Acao) {
    static const char* const acoes[] = {"adicionar", "alterar", "excluir"};
    // The clamp keeps the index inside the array: -1 is treated as 0 and 5 as 2. The number only
    // picks the word for the messages; the rights are the same for the three actions.
    const QString acao = QLatin1String(acoes[std::clamp(Acao, 0, 2)]);
    db::Connection& c = titulo().database().connection();
    const db::Variant permite =
        valor(c, QStringLiteral("SELECT /*PRG #4050*/ PERMITE_EXCLUIR_DISTRIB_FIN FROM PALUN_RH.FUNCIONARIO WHERE USERNAME = USER"), {});
    // No employee row for the database user, or a null right, counts as no permission.
    if (core::VarIsNull(permite) || core::VarToFloat(permite) == 0)
        recusa(QStringLiteral("Usuário não possui permissão para ") + acao + QStringLiteral(" a Distribuição Financeira !"),
               ui::mtInformation);
    // The second right matters only while payment approval is configured and the title's status is
    // "A" or "V".
    if (!consultas::ConfiguracaoLigada("APROVACAO_PAGAMENTO")) return true;
    const QString situacao = campo("SITUACAO_APROVACAO").AsString();
    if (situacao != QLatin1String("A") && situacao != QLatin1String("V")) return true;
    if (campo("ORIGEM").AsString() != QLatin1String("P")) {
        const db::Variant altera =
            valor(c, QStringLiteral("SELECT /*PRG #4044*/ ALTERAR_DISTRIBUICAO FROM PALUN_RH.FUNCIONARIO WHERE USERNAME = USER"), {});
        // Here null lets the user through and only a stored 0 refuses, the reverse of how the
        // first right treats null.
        if (!core::VarIsNull(altera) && core::VarToFloat(altera) == 0)
            recusa(QStringLiteral("Usuário não possui permissão para ") + acao
                       + QStringLiteral(" a Distribuição Financeira de Títulos Aprovados ou Vistados !"),
                   ui::mtInformation);
    }
    return true;
}

void TF_Titulo_Pagar_Detalhe::b_adicionaClick(QObject*) {
    PermiteAlterarDistribuicao(0);
    db::Query& t = titulo();
    if (t.State() != db::DataSetState::Insert && !valorMudou(campo("VALOR")) && t.State() != db::DataSetState::Edit) {
        t.Edit();
        desabilita_origem_avulso();
        return;
    }
    // The title is stored before a row is added, because the new row's suggested value is worked
    // out from the title's value in the database. With 1000 stored and 1200 typed, the suggestion
    // would otherwise start from 1000.
    Gravar(t);
    if (t.State() != db::DataSetState::Edit) t.Edit();
    // A return title's row is handled by the cost window alone; the others go through the base
    // window's record calls.
    if (devolucao())
        mostraCustoDevolucao(true);
    else
        F_Titulo_Pagar_Detalhe_Custo->NovoRegistro(*Q_Custo_Titulo_Pagar);
    // Brings the footer up to date with whatever the cost window stored.
    reabreTotais();
    if (t.State() != db::DataSetState::Edit && t.State() != db::DataSetState::Insert) t.Edit();
    desabilita_origem_avulso();
}

void TF_Titulo_Pagar_Detalhe::b_modificaClick(QObject*) {
    PermiteAlterarDistribuicao(1);
    // The double click and the menu item also arrive here, so the button's enabled state is tested
    // again; an empty list has no row to open.
    if (!b_modifica->isEnabled() || Q_Custo_Titulo_Pagar->IsEmpty()) return;
    db::Query& t = titulo();
    // A new title, or one whose value changed, is stored first so that the totals compare the rows
    // with the value now on screen.
    if (t.State() == db::DataSetState::Insert || valorMudou(campo("VALOR"))) {
        Gravar(t);
        Q_Custo_Titulo_Pagar->Edit();
    }
    if (devolucao())
        mostraCustoDevolucao(false);
    else
        F_Titulo_Pagar_Detalhe_Custo->AlteraRegistro(*Q_Custo_Titulo_Pagar);
    reabreTotais();
}

bool TF_Titulo_Pagar_Detalhe::devolucao() const { return F_Titulo_Pagar && F_Titulo_Pagar->utiliza_devolucao; }

// A return title's row is inserted or put in edit here and the cost window, shown plainly, posts
// and applies it itself; a row it left unsaved is dropped.
void TF_Titulo_Pagar_Detalhe::mostraCustoDevolucao(bool novo) {
    db::Query& c = *Q_Custo_Titulo_Pagar;
    TF_Titulo_Pagar_Detalhe_Custo& janela = *F_Titulo_Pagar_Detalhe_Custo;
    // The cost window's FormClose uses MainTable to find the row, so it must be set before the
    // window is shown.
    janela.MainTable = &c;
    if (novo)
        c.Insert();
    else if (c.State() != db::DataSetState::Edit)
        c.Edit();
    // If showing the window fails, the open row is cancelled before the exception goes on;
    // otherwise the grid's query would stay in edit or insert.
    try {
        janela.ShowModal();
    } catch (...) {
        if (c.State() == db::DataSetState::Edit || c.State() == db::DataSetState::Insert) c.Cancel();
        throw;
    }
    // After a successful save the row is no longer in edit, so this reaches only a row the user
    // closed without saving.
    if (c.State() == db::DataSetState::Edit || c.State() == db::DataSetState::Insert) c.Cancel();
}

// Deletes the current row and then tells how much of the title is left without distribution. For a
// title of 1000 with 700 still distributed the warning speaks of 300; a result of zero or below
// gives no message.
void TF_Titulo_Pagar_Detalhe::b_excluiClick(QObject*) {
    PermiteAlterarDistribuicao(2);
    if (Q_Custo_Titulo_Pagar->IsEmpty()) return;
    F_Titulo_Pagar_Detalhe_Custo->ExcluiRegistro(*Q_Custo_Titulo_Pagar);
    const double falta = aDistribuir();
    if (falta > 0)
        ui::MessageDlg(QStringLiteral("Atenção! Faltam ") + core::FloatToStr(falta)
                           + QStringLiteral(" a serem distribuídos na apuração dos custos!!!"),
                       ui::mtWarning, ui::mbOK);
}

// Fills a new row: its key from the database sequence, its link to the title, and as value the
// part not yet distributed. With 400 of 1000 stored, the suggestion is 600. The key is taken at
// once, so a cancelled insert leaves a gap in the numbers.
void TF_Titulo_Pagar_Detalhe::Q_Custo_Titulo_PagarAfterInsert(db::DataSet& d) {
    d.FieldByName(QStringLiteral("ID_CUSTO_TITULO_PAGAR")).setAsFloat(ProximaSequencia(QStringLiteral("PALUN_FIN.SQ_CUSTO_TITULO_PAGAR")));
    d.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setValue(campo("SEQUENCIAL_TITULO_PAGAR").Value());
    d.FieldByName(QStringLiteral("VALOR")).setAsFloat(aDistribuir());
}

// Tells whether the title's distribution is ruled by its incoming invoice. The title must point to
// an invoice and have origin "M", and the invoice must exist, have origin "M" and an entry date.
// The cheap tests on the title come first and save the query for the others.
bool TF_Titulo_Pagar_Detalhe::distribuicaoDaNota() {
    if (campo("SEQUENCIAL_NOTA_ENTRADA").IsNull() || campo("ORIGEM").AsString() != QLatin1String("M")) return false;
    consultas::Consulta n(QStringLiteral(" select /*PRG #1754*/ n.origem, n.data_entrada from palun_mat.nota_entrada n "
                                   "where n.sequencial_nota_entrada = :sequencial_nota_entrada "));
    n.ParamByName(QStringLiteral("sequencial_nota_entrada")).setValue(campo("SEQUENCIAL_NOTA_ENTRADA").Value());
    n.Open();
    if (n.IsEmpty() || n.Fields(0).AsString() != QLatin1String("M") || n.Fields(1).IsNull()) return false;
    const db::Variant desde = BuscaConfiguracao(QStringLiteral("Data_Sistema_Custo_NE"));
    // Compares days without the time, and the start day itself is included: with a start on the
    // 10th, an invoice entered on the 10th is covered and one entered on the 9th is not. Without
    // the setting no invoice is covered.
    return !core::VarIsNull(desde) && core::VarToDateTime(desde).datePart() <= n.Fields(1).AsDateTime().datePart();
}

// Checks a row before it is posted. Each refusal shows a message and aborts, so the row is not
// posted and later checks do not run. The method can also change the row: the unified account rule
// may alter or clear the cost object, and the history key is filled at the end.
void TF_Titulo_Pagar_Detalhe::Q_Custo_Titulo_PagarBeforePost(db::DataSet& d) {
    db::Connection& c = titulo().database().connection();
    const db::Variant empresa = campo("CODIGO_EMPRESA").Value();
    const db::Variant empenho = d.FieldByName(QStringLiteral("CODIGO_EMPENHO")).Value();
    const db::Field& objetoCampo = d.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"));
    const bool temObjeto = !objetoCampo.IsNull();
    // An empty cost object is looked up as 0, since an SQL comparison with null would match
    // nothing.
    const db::Variant objeto = temObjeto ? objetoCampo.Value() : db::Variant(0);
    const bool unificado = plano_contas_unificado == 1;
    bool muitosObjetos = false;
    if (F_Titulo_Pagar_Detalhe_Custo) {
        db::Query* conta = F_Titulo_Pagar_Detalhe_Custo->Q_ContaContabil;
        // True when the account in the cost window's query takes more than one cost object. If
        // that query is closed or empty it stays false, and then the unified checks that depend on
        // it let the row pass.
        muitosObjetos = conta->Active() && !conta->IsEmpty() && conta->FieldByName(QStringLiteral("POSSUI_OBJETO_CUSTO")).AsFloat() > 1;
    }
    auto conta = [&](const QString& sql, const QList<db::Variant>& p) {
        const db::Variant v = valor(c, sql, p);
        // A null result counts as zero, so no match and a count of 0 lead to the same refusal.
        return core::VarIsNull(v) ? 0.0 : core::VarToFloat(v);
    };
    // The user's own cost objects, active, for the account in the unified chart.
    const QString objetosDoUsuarioUnificado = QStringLiteral(
        "SELECT /*PRG #4044*/ COUNT(1) FROM PALUN_GER.OBJETO_CUSTO O\n"
        " INNER JOIN PALUN_GER.OBJETO_CUSTO_FUNCIONARIO C ON C.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
        " INNER JOIN PALUN_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = C.CODIGO_FUNCIONARIO\n"
        "  LEFT JOIN PALUN_FIS.CONTA_CONTABIL_OBJETO_CUSTO E ON E.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
        "  LEFT JOIN PALUN_FIS.CONTA_CONTABIL CC ON CC.CODIGO_CONTA_CONTABIL = E.CODIGO_CONTA_CONTABIL\n"
        "  LEFT JOIN PALUN_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = CC.CONTA\n"
        " WHERE F.USERNAME = USER AND O.ATIVO = 1 AND NVL(EM.CODIGO_EMPENHO, :1) = :1");

    // With METODO_C this first group of user checks is skipped; the checks from the account and
    // cost object link onwards still run.
    if (core::VarToStr(BuscaConfiguracao(QStringLiteral("calculo_faturamento"))) != QLatin1String("METODO_C")) {
        if (!unificado) {
            // The user needs at least one cost object linked to this commitment in the title's
            // company; which one does not matter yet.
            if (conta(QStringLiteral("SELECT /*PRG #4044*/ count(1) contador FROM PALUN_GER.OBJETO_CUSTO_FUNCIONARIO O\n"
                                     " INNER JOIN PALUN_GER.EMPENHO_CONTA E ON E.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
                                     " INNER JOIN PALUN_GER.EMPENHO P ON P.CODIGO_EMPENHO = E.CODIGO_EMPENHO\n"
                                     " INNER JOIN PALUN_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = O.CODIGO_FUNCIONARIO\n"
                                     " WHERE E.CODIGO_EMPRESA = :1 AND F.USERNAME = USER AND E.CODIGO_EMPENHO = :2"),
                      {empresa, empenho})
                == 0)
                recusa(QStringLiteral("Empenho Inexistente ou não permitido para o usuário!"), ui::mtWarning);
            // Now the chosen cost object itself must be the user's and be linked to the same
            // commitment and company.
            if (temObjeto
                && conta(QStringLiteral("SELECT /*PRG #4044*/ COUNT(1) FROM PALUN_GER.OBJETO_CUSTO O\n"
                                        " INNER JOIN PALUN_GER.OBJETO_CUSTO_FUNCIONARIO C ON C.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
                                        " INNER JOIN PALUN_GER.EMPENHO_CONTA E ON E.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
                                        " INNER JOIN PALUN_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = C.CODIGO_FUNCIONARIO\n"
                                        " WHERE F.USERNAME = USER AND O.CODIGO_OBJETO_CUSTO = :1 AND E.CODIGO_EMPENHO = :2\n"
                                        "   AND E.CODIGO_EMPRESA = :3"),
                         {objeto, empenho, empresa})
                       == 0)
                recusa(QStringLiteral("Objeto Custo Inexistente ou não permitido para o usuário!"), ui::mtWarning);
        } else {
            // In the unified chart a refusal also needs muitosObjetos, so an account with one cost
            // object or none is not refused for the user's list.
            if (conta(objetosDoUsuarioUnificado, {empenho}) == 0 && muitosObjetos)
                recusa(QStringLiteral("Conta Contábil Inexistente ou não permitida para o usuário!"), ui::mtWarning);
            if (temObjeto && conta(objetosDoUsuarioUnificado + QStringLiteral(" AND O.CODIGO_OBJETO_CUSTO = :2"), {empenho, objeto}) == 0
                && muitosObjetos)
                recusa(QStringLiteral("Objeto Custo não permitido para o usuário ou Objeto de Custo não configurado para a conta, "
                                      "verifique no Plano de Contas Unificado, aba Objeto Custo!"),
                       ui::mtWarning);
        }
    }
    if (!unificado) {
        // The link must exist for the exact commitment, company and cost object, and the
        // commitment must be active. A row without a cost object searches for 0, so it passes only
        // if the link table has an entry with cost object 0.
        if (core::VarIsNull(valor(c, QStringLiteral("SELECT /*PRG #4044*/ 1 FROM PALUN_GER.EMPENHO_CONTA EC\n"
                                                     " INNER JOIN PALUN_GER.EMPENHO E ON E.CODIGO_EMPENHO = EC.CODIGO_EMPENHO\n"
                                                     " WHERE E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1 AND EC.CODIGO_EMPENHO = :1\n"
                                                     "   AND EC.CODIGO_EMPRESA = :2 AND EC.CODIGO_OBJETO_CUSTO = :3"),
                                  {empenho, empresa, objeto})))
            recusa(QStringLiteral("Empenho não cadastrado ou não permitido para o objeto de custo!"), ui::mtWarning);
    } else if (muitosObjetos
               && core::VarIsNull(valor(c, QStringLiteral("SELECT /*PRG #4044*/ 1 FROM PALUN_FIS.CONTA_CONTABIL_OBJETO_CUSTO E\n"
                                                           " INNER JOIN PALUN_FIS.CONTA_CONTABIL CC ON CC.CODIGO_CONTA_CONTABIL = E.CODIGO_CONTA_CONTABIL\n"
                                                           " INNER JOIN PALUN_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = CC.CONTA\n"
                                                           " WHERE E.CODIGO_OBJETO_CUSTO = :1 AND EM.CODIGO_EMPENHO = :2"),
                                        {objeto, empenho}))) {
        recusa(QStringLiteral("Conta Contábil não cadastrada ou não permitida para o objeto de custo!"), ui::mtWarning);
    }
    if (temObjeto) {
        // Repeats the user's right to the cost object outside the METODO_C condition, so this part
        // holds for that method too. In the unified chart it again asks only when the account
        // takes several cost objects.
        const bool existe =
            !unificado ? !core::VarIsNull(valor(c, QStringLiteral(" SELECT /*PRG #4044*/ 1 FROM PALUN_GER.OBJETO_CUSTO O\n"
                                                                  " INNER JOIN PALUN_GER.OBJETO_CUSTO_FUNCIONARIO C ON C.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
                                                                  " INNER JOIN PALUN_GER.EMPENHO_CONTA E ON E.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
                                                                  " INNER JOIN PALUN_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = C.CODIGO_FUNCIONARIO\n"
                                                                  " WHERE E.CODIGO_EMPENHO = :1 AND E.CODIGO_EMPRESA = :2\n"
                                                                  "   AND C.CODIGO_OBJETO_CUSTO = :3 AND F.USERNAME = USER"),
                                                {empenho, empresa, objeto}))
                       : (!muitosObjetos || conta(objetosDoUsuarioUnificado + QStringLiteral(" AND O.CODIGO_OBJETO_CUSTO = :2"), {empenho, objeto}) > 0);
        if (!existe) recusa(QStringLiteral("Objeto Custo não cadastrado ou não permitido para o usuário!"), ui::mtWarning);
    }
    if (core::VarIsNull(valor(c, QStringLiteral("select /*PRG #4044*/ g.tipo from palun_ger.empenho e, palun_ger.grupo_empenho g\n"
                                                 " where e.codigo_grupo_empenho = g.codigo_grupo_empenho and e.codigo_empenho = :1\n"
                                                 "   and g.tipo in ('D','I') "),
                              {empenho})))
        recusa(QStringLiteral("O empenho deve pertencer a um grupo de empenho do tipo 'Despesas' ou 'Não Operacionais' !"), ui::mtError);

    {
        // The database works out the term in whole days, with the time cut off, and returns it
        // along with the company's minimum. If the company has no parameter row, both numbers are
        // 0.
        consultas::Consulta p(QStringLiteral("select /*PRG #4044*/ dias_minimo_vencimento, trunc(:data_vencimento) - trunc(:data_emissao) dias\n"
                                       "  from palun_fin.parametros where codigo_empresa = :empresa"));
        p.ParamByName(QStringLiteral("empresa")).setValue(campo("CODIGO_EMPRESA_LOCAL").Value());
        p.ParamByName(QStringLiteral("data_vencimento")).setValue(campo("DATA_VENCIMENTO").Value());
        p.ParamByName(QStringLiteral("data_emissao")).setValue(campo("DATA_EMISSAO").Value());
        p.Open();
        const double minimo = p.IsEmpty() ? 0 : p.Fields(0).AsFloat();
        const double dias = p.IsEmpty() ? 0 : p.Fields(1).AsFloat();
        // The company's minimum applies only while DATA_BAIXA is empty.
        double limite = campo("DATA_BAIXA").IsNull() ? minimo : 0;
        // The aggregate returns a row even when nothing matches, so -1 means that the account has
        // no minimum of its own.
        const db::Variant porConta = valor(c,
                                           QStringLiteral("select /*PRG #4044*/ nvl(min(e.dias_minimo_vencimento),-1) dias_minimo_vencimento\n"
                                                          "  from palun_fin.parametros_empenho e, palun_fin.parametros p, palun_fin.titulo_pagar t\n"
                                                          " where t.sequencial_titulo_pagar = :1 and p.codigo_empresa = t.codigo_empresa\n"
                                                          "   and p.id_parametro = e.id_parametro and e.codigo_empenho = :2"),
                                           {d.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value(), empenho});
        // The account's minimum replaces the company's, whether larger or smaller, and a 0 turns
        // the check off. With 5 for the company and 10 for the account the limit is 10; with -1 it
        // stays 5.
        if (!core::VarIsNull(porConta) && core::VarToFloat(porConta) >= 0) limite = core::VarToFloat(porConta);
        // A term of 7 days against a limit of 10 is refused unless LiberaVencimentoPagar returns
        // something other than 0; a term of exactly 10 passes. The release is asked for only when
        // the term is too short.
        if (limite > 0 && dias < limite
            && LiberaVencimentoPagar(campo("NUMERO_TITULO").AsString(), UsuarioBanco().trimmed().toUpper(),
                                     core::VarIsNull(empresa) ? 0 : core::VarToFloat(empresa), campo("CODIGO_FORNECEDOR").AsFloat(),
                                     campo("DATA_VENCIMENTO").AsDateTime())
                   == 0)
            recusa(QStringLiteral("O prazo de vencimento deve ser maior que ") + core::FloatToStr(limite) + QStringLiteral(" dias!"),
                   ui::mtInformation);
    }
    if (F_Titulo_Pagar_Detalhe_Custo && F_Titulo_Pagar_Detalhe_Custo->plano_contas_unificado == 1) {
        // The account rule may fill or clear the cost object of this very row. That is why the
        // lines below read CODIGO_OBJETO_CUSTO from the dataset again instead of using the value
        // taken at the start.
        F_Titulo_Pagar_Detalhe_Custo->verifica_conta_contabil(core::VarIsNull(empenho) ? 0 : core::VarToFloat(empenho));
        db::Query* contaContabil = F_Titulo_Pagar_Detalhe_Custo->Q_ContaContabil;
        const bool temConta = !contaContabil->IsEmpty();
        const double objetos = temConta ? contaContabil->FieldByName(QStringLiteral("POSSUI_OBJETO_CUSTO")).AsFloat() : 0;
        // An account that takes cost objects needs an active one linked to it; an empty field is
        // looked up as 0.
        if (objetos >= 1
            && core::VarIsNull(valor(c, QStringLiteral("SELECT /*PRG #1754*/ O.CODIGO_OBJETO_CUSTO FROM PALUN_GER.OBJETO_CUSTO O\n"
                                                        " WHERE O.ATIVO = 1 AND O.CODIGO_OBJETO_CUSTO = :1\n"
                                                        "   AND EXISTS (SELECT 1 FROM PALUN_FIS.CONTA_CONTABIL_OBJETO_CUSTO X\n"
                                                        "                WHERE X.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO AND X.CODIGO_CONTA_CONTABIL = :2)"),
                                     {d.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).IsNull() ? db::Variant(0)
                                                                                                     : d.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).Value(),
                                      contaContabil->FieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL")).Value()})))
            recusa(QStringLiteral("Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! "), ui::mtError);
        // An account without a cost centre must not keep a cost object, so a leftover one is
        // removed instead of refusing the row. This comes after the check above, which still sees
        // the old value.
        if (temConta && contaContabil->FieldByName(QStringLiteral("POSSUI_CENTRO_CUSTO")).AsFloat() == 0
            && !d.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).IsNull())
            d.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).Clear();
        // The account must be active, of group type D or I, belong to the title's company or to
        // the company of that branch, and have no child accounts, so that values are posted only
        // to the lowest level of the chart.
        if (!core::VarIsNull(empenho)
            && core::VarIsNull(valor(c, QStringLiteral("SELECT /*PRG #1754*/ E.CODIGO_EMPENHO FROM PALUN_GER.EMPENHO E\n"
                                                        " INNER JOIN PALUN_GER.GRUPO_EMPENHO G ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO\n"
                                                        " INNER JOIN PALUN_FIS.CONTA_CONTABIL CC ON CC.CONTA = E.CODIGO_EMPENHO\n"
                                                        " WHERE E.CODIGO_EMPENHO = :1 AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1\n"
                                                        "   AND G.TIPO IN ('D','I')\n"
                                                        "   AND (CC.CODIGO_EMPRESA = :2 OR CC.CODIGO_EMPRESA IN\n"
                                                        "        (SELECT F.CODIGO_EMPRESA FROM PALUN_FIS.FILIAL F WHERE F.CODIGO_FILIAL = :2))\n"
                                                        "   AND PALUN_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0"),
                                     {empenho, empresa})))
            recusa(QStringLiteral("Conta Contábil inválida ou não visível no Módulo Financeiro! É necessário configurá-la no cadastro de "
                                  "Plano de Contas! "),
                   ui::mtError);
    }
    if (distribuicaoDaNota()) {
        const bool novo = d.State() == db::DataSetState::Insert;
        // For a title ruled by its invoice, a new row or another account or cost object is
        // refused, but a change of value, note or history alone passes. The old values are
        // compared after the account rule has run, so a change made by that rule counts too.
        if (novo || valorMudou(d.FieldByName(QStringLiteral("CODIGO_EMPENHO"))) || valorMudou(d.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"))))
            recusa(QStringLiteral("Operação não permitida ! Para ajustar a Distribuição Financeira de Títulos originados de Notas de Entrada, "
                                  "é necessário ajustar a Distribuição Financeira da Nota!"),
                   ui::mtError);
    }
    const db::Field& historico = d.FieldByName(QStringLiteral("CODIGO_HISTORICO"));
    // The key is taken from the code again at the moment of posting, so the two agree even if the
    // history field's exit handler did not run. Without a code, 0 is searched.
    d.FieldByName(QStringLiteral("ID_HISTORICO"))
        .setValue(BuscaCampo(QStringLiteral("PALUN_FIS.HISTORICO"), QStringLiteral("ID_HISTORICO"), QStringLiteral("Codigo_Historico"), {},
                             historico.IsNull() ? db::Variant(0) : historico.Value()));
}

// Rows ruled by the invoice cannot be deleted from the title, for the same reason that they cannot
// be added: the invoice's own distribution has to change first.
void TF_Titulo_Pagar_Detalhe::Q_Custo_Titulo_PagarBeforeDelete(db::DataSet&) {
    if (distribuicaoDaNota())
        recusa(QStringLiteral("Operação não permitida ! Para ajustar a Distribuição Financeira de Títulos originados de Notas de Entrada, "
                              "é necessário ajustar a Distribuição Financeira da Nota!"),
               ui::mtError);
}

// Has the server generate the distribution of an invoice title. It runs after each posted cost row
// and returns early when there is nothing to do: no open title, no invoice, rows already present
// with the title's value unchanged, or an issue date before the configured start.
void TF_Titulo_Pagar_Detalhe::GeraCustoTituloPagar() {
    if (!MainTable || !MainTable->Active()) return;
    if (DBEdit7->hasFocus() && dbMultaPerc->CanFocus()) FocaControle(dbMultaPerc);
    if (campo("SEQUENCIAL_NOTA_ENTRADA").IsNull()) return;
    if (Q_Custo_Titulo_Pagar->Active() && !Q_Custo_Titulo_Pagar->IsEmpty() && !valorMudou(campo("VALOR"))) return;
    const db::Variant desde = BuscaConfiguracao(QStringLiteral("Data_Sistema_Custo_NE"));
    // The limit here is the title's issue date, while distribuicaoDaNota compares the invoice's
    // entry date with the same setting. A missing setting or issue date ends the method.
    if (core::VarIsNull(desde) || campo("DATA_EMISSAO").IsNull()
        || core::VarToDateTime(desde).datePart() > campo("DATA_EMISSAO").AsDateTime().datePart())
        return;
    db::Query& t = titulo();
    if (t.State() == db::DataSetState::Edit) {
        // The procedure called below receives the two keys and the due date but not the value, so
        // the new value has to be in the database before it runs.
        db::execSql(t.database().connection(),
                    QStringLiteral("UPDATE PALUN_FIN.TITULO_PAGAR SET VALOR = :1 WHERE SEQUENCIAL_TITULO_PAGAR = :2"),
                    {campo("VALOR").Value(), campo("SEQUENCIAL_TITULO_PAGAR").Value()});
        Gravar(t);
    }
    // The block commits by itself, so the generated rows stay even if a later step on the client
    // fails.
    consultas::Consulta bloco(QStringLiteral("BEGIN \n"
                                       "  PALUN_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR(:SEQUENCIAL_NOTA_ENTRADA,:SEQUENCIAL_TITULO_PAGAR,:DATA_VENCIMENTO); \n"
                                       "  COMMIT; \n"
                                       "END; "));
    bloco.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).setValue(campo("SEQUENCIAL_NOTA_ENTRADA").Value());
    bloco.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setValue(campo("SEQUENCIAL_TITULO_PAGAR").Value());
    bloco.ParamByName(QStringLiteral("DATA_VENCIMENTO")).setValue(campo("DATA_VENCIMENTO").Value());
    bloco.ExecSQL();
    // The rows were changed on the server, so the list on screen is out of date until it is read
    // again.
    reabreCustos();
}

// Refuses a title whose stored rows do not add up to its value. It applies only to a title with a
// value other than 0 and of a kind whose record demands the apportionment with a 1.
void TF_Titulo_Pagar_Detalhe::Verifica_Rateio() {
    if (!AtivaOuDesativa || !MainTable) return;
    if (campo("VALOR").AsFloat() == 0) return;
    const db::Variant obrigatorio = BuscaCampo(QStringLiteral("PALUN_FIN.ESPECIE_TITULO"), QStringLiteral("obrigatorio_rateio_custo_pagar"),
                                               QStringLiteral("Codigo_especie"), {}, campo("CODIGO_ESPECIE").AsString());
    if (core::VarIsNull(obrigatorio) || core::VarToFloat(obrigatorio) != 1) return;
    // The sum comes from the database, so rows still in the cache are not counted; a title without
    // rows gives null, which is treated as 0.
    const db::Variant total = valor(titulo().database().connection(),
                                    QStringLiteral("SELECT /*PRG #4044*/ SUM(VALOR) TOTAL FROM PALUN_FIN.CUSTO_TITULO_PAGAR "
                                                   "WHERE SEQUENCIAL_TITULO_PAGAR = :1"),
                                    {campo("SEQUENCIAL_TITULO_PAGAR").Value()});
    const QString mascara = QStringLiteral("##,###,###,##0.00");
    // Both amounts are compared as text with two decimals, so the tiny errors of floating point
    // sums do not matter: 0.1 + 0.2 and 0.3 both read 0.30. Three rows of 33.33 give 99.99, which
    // still differs from 100.00 and is refused.
    const QString textoTotal = core::FormatFloat(mascara, core::VarIsNull(total) ? 0 : core::VarToFloat(total));
    const QString textoValor = core::FormatFloat(mascara, campo("VALOR").AsFloat());
    if (textoTotal == textoValor) return;
    // This reset and the return to edit must come before recusa, which does not return. The title
    // is left in edit so the user can correct the value or the rows.
    if (F_GerarParcelasContasPagar) F_GerarParcelasContasPagar->v_new_sequencial = 0;
    if (!emEdicao()) titulo().Edit();
    recusa(QStringLiteral("O total do rateio custo ( ") + textoTotal + QStringLiteral(" ) não confere com o \r\nvalor do título ( ")
               + textoValor + QStringLiteral(" ) !"),
           ui::mtError);
}

// Lets the user pick an apportionment table. A cancelled search keeps the number already typed.
void TF_Titulo_Pagar_Detalhe::SpeedButton4Click(QObject*) {
    FocaControle(Edit2);
    const db::Variant tabela = F_PesquisaGlobal5->Open(QStringLiteral("SELECT /*PRG #4044*/ T.ID_TABELA_RATEIO \"Tabela\", T.DESCRICAO \"Descrição\"\n"
                                                                      "  FROM PALUN_GER.TABELA_RATEIO T"),
                                                       1, 2, 1, pgWordSearch, {});
    if (core::VarIsNull(tabela)) return;
    Edit2->setText(core::VarToStr(tabela));
    // Changing the text from code does not count as leaving the field, so the description is
    // refreshed by hand.
    Edit2Exit(Edit2);
}

void TF_Titulo_Pagar_Detalhe::Edit2Exit(QObject*) {
    const QString texto = Edit2->text().trimmed();
    bool numero = false;
    const double chave = texto.toDouble(&numero);
    // Text that is empty or not a number, such as "12a", clears the description without a query;
    // "12" looks up table 12.
    Label44->setCaption(texto.isEmpty() || !numero ? QString()
                                                   : core::VarToStr(BuscaCampo(QStringLiteral("PALUN_GER.TABELA_RATEIO"), QStringLiteral("DESCRICAO"),
                                                                               QStringLiteral("ID_TABELA_RATEIO"), {}, chave)));
}

// Applies the chosen apportionment table to the title. The work is done on the server, so a new
// title or a changed value is saved first, and the user confirms before rows are created.
void TF_Titulo_Pagar_Detalhe::SpeedButton5Click(QObject*) {
    db::Query& t = titulo();
    const bool semMudanca = t.State() != db::DataSetState::Insert && !valorMudou(campo("VALOR"))
                            && (t.State() != db::DataSetState::Edit || !campo("DATA_BAIXA").IsNull());
    if (!semMudanca) {
        Grava();
        // Saving takes the title out of edit, so it is put back for the user to go on working.
        if (t.State() != db::DataSetState::Edit) t.Edit();
    }
    const QString texto = Edit2->text().trimmed();
    if (texto.isEmpty()) return;
    // The question shows the description from Label44, which Edit2Exit filled, so the user
    // confirms the table by name and not by number.
    if (ui::MessageDlg(QStringLiteral("Deseja incluir a Distribuição Financeira com base na Tabela ") + Label44->Caption() + QStringLiteral("?"),
                       ui::mtConfirmation, ui::mbYes | ui::mbNo)
        != ui::mrYes)
        return;
    // Like the invoice procedure, this block commits by itself, so the new rows do not depend on a
    // later save of the title.
    consultas::Consulta bloco(QStringLiteral(" begin     \n"
                                       "   palun_ger.pkg_tabela_rateio_item.incluir_custo_titulo_pagar(:p_id_tabela_rateio, :p_sequencial_titulo_pagar); \n"
                                       "   commit; \n"
                                       " end;      "));
    bloco.ParamByName(QStringLiteral("p_id_tabela_rateio")).setAsFloat(core::VarToFloat(texto));
    bloco.ParamByName(QStringLiteral("p_sequencial_titulo_pagar")).setValue(campo("SEQUENCIAL_TITULO_PAGAR").Value());
    bloco.ExecSQL();
    // Shows the rows created on the server and brings the totals into line with them.
    reabreCustos();
}
