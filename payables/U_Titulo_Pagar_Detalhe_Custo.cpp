/*
 * Lets the user edit one distribution row of a payable title, working directly on the detail
 * form's query rather than on a copy. Showing the window binds the controls to that query, sets
 * the locks and rechecks a stored row; leaving a code field validates the code and fills its
 * description. The search buttons write the chosen code and then run the same exit check, so
 * picked and typed codes follow one path. Saving goes through the base window, except for a return
 * title, whose row is posted and applied here. Closing refreshes the detail's totals.
 */
#include "payables/U_Titulo_Pagar_Detalhe_Custo.h"

#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "payables/DestinoCusto.h"
#include "payables/RegraContaContabil.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/core/Exceptions.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/StdControls.h"

#include <QGridLayout>

// The constructor does not assign this pointer, so whoever creates the window has to; the
// destructor clears it.
TF_Titulo_Pagar_Detalhe_Custo* F_Titulo_Pagar_Detalhe_Custo = nullptr;


namespace {

// Returns the detail form's live query, so its state, current row and cached changes are shared
// with the detail's grid. Without the detail form there is no row to work on, and the exception
// stops the caller before it dereferences a null pointer.
db::Query& custos() {
    if (!F_Titulo_Pagar_Detalhe) throw core::Exception(QStringLiteral("Distribuição Financeira não disponível."));
    return *F_Titulo_Pagar_Detalhe->Q_Custo_Titulo_Pagar;
}

}  // namespace

// Builds the controls and wires their handlers, but gives the data controls only a field name.
// Their data source belongs to the detail form, which need not exist yet, so FormShow attaches it.
TF_Titulo_Pagar_Detalhe_Custo::TF_Titulo_Pagar_Detalhe_Custo(QWidget* owner)
    : TF_DetailGrid2(owner, QStringLiteral("F_Titulo_Pagar_Detalhe_Custo")) {
    setCaption(QStringLiteral("Distribuição Financeira"));
    // The query object is owned by q_conta_, and Q_ContaContabil is a plain pointer to it. It can
    // still be inactive when a handler runs, which is why the readers below test Active() before
    // taking a field from it.
    Q_ContaContabil = consultas::Cria(q_conta_, QStringLiteral("Q_ContaContabil"), regra_conta::SqlContaContabil(QStringLiteral("/*PRG #4046*/")));

    auto* corpo = new QWidget(this);
    auto* g = new QGridLayout(corpo);
    auto edit = [](QWidget* pai, const QString& nome, const QString& campo) {
        auto* e = new ui::DBEdit(pai, nome);
        e->setDataField(campo);
        return e;
    };
    auto texto = [](QWidget* pai, const QString& nome, const QString& campo) {
        auto* t = new ui::DBText(pai, nome);
        t->setDataField(campo);
        return t;
    };
    DBText11 = texto(corpo, QStringLiteral("DBText11"), QStringLiteral("VALOR_DISTRIBUIDO"));
    DBText12 = texto(corpo, QStringLiteral("DBText12"), QStringLiteral("A_DISTRIBUIR"));
    for (ui::DBText* t : {DBText11, DBText12}) {
        t->setFontColor(ui::clNavy);
        t->setFontStyle(ui::fsBold);
    }
    DBEdit1 = edit(corpo, QStringLiteral("DBEdit1"), QStringLiteral("VALOR"));
    // The shared rule builds the whole account and cost object group and returns its controls. The
    // members assigned below are aliases of them, so that the handlers and FormShow can reach each
    // control by name.
    const regra_conta::Destino destino = regra_conta::CriaDestino(
        corpo, {QStringLiteral("Label3"), QStringLiteral("DBEdit3"), QStringLiteral("b_empenho"), QStringLiteral("DBTextEmpenho"),
                QStringLiteral("DBEdit2"), QStringLiteral("b_objeto"), QStringLiteral("DBTextObjeto")});
    GroupBox1 = destino.grupo;
    Label3 = destino.rotulo;
    DBEdit3 = destino.conta;
    b_empenho = destino.botaoConta;
    DBTextEmpenho = destino.descricaoConta;
    DBEdit2 = destino.objeto;
    b_objeto = destino.botaoObjeto;
    DBTextObjeto = destino.descricaoObjeto;
    L_Conta_Contabil = new ui::Label(GroupBox1, QStringLiteral("L_Conta_Contabil"));
    L_Conta_Contabil->setFontColor(ui::clNavy);
    L_Conta_Contabil->setFontStyle(ui::fsBold);
    // Row 2 of the grid that came with the group, across its four columns.
    destino.grade->addWidget(L_Conta_Contabil, 2, 0, 1, 4);
    DBMemo1 = new ui::DBMemo(corpo, QStringLiteral("DBMemo1"));
    DBMemo1->setDataField(QStringLiteral("OBSERVACAO"));
    DBMemo1->setMaxLength(500);
    Panelhistorico = new ui::Panel(corpo, QStringLiteral("Panelhistorico"));
    DBEdit4 = edit(Panelhistorico, QStringLiteral("DBEdit4"), QStringLiteral("CODIGO_HISTORICO"));
    btn_historico = new ui::SpeedButton(Panelhistorico, QStringLiteral("btn_historico"), QStringLiteral("..."));
    DBTextHistorico = texto(Panelhistorico, QStringLiteral("DBTextHistorico"), QStringLiteral("DESCRICAO_HISTORICO"));
    auto* h = new QGridLayout(Panelhistorico);
    h->addWidget(new ui::Label(Panelhistorico, {}, QStringLiteral("Histórico Contábil")), 0, 0);
    h->addWidget(DBEdit4, 0, 1);
    h->addWidget(btn_historico, 0, 2);
    h->addWidget(DBTextHistorico, 0, 3);
    h->setColumnStretch(3, 1);
    g->addWidget(new ui::Label(corpo, {}, QStringLiteral("Distribuído")), 0, 0);
    g->addWidget(DBText11, 0, 1);
    g->addWidget(new ui::Label(corpo, {}, QStringLiteral("A Distribuir")), 0, 2);
    g->addWidget(DBText12, 0, 3);
    g->addWidget(new ui::Label(corpo, {}, QStringLiteral("Valor")), 1, 0);
    g->addWidget(DBEdit1, 1, 1);
    g->addWidget(GroupBox1, 2, 0, 1, 4);
    g->addWidget(new ui::Label(corpo, {}, QStringLiteral("Observaçâo")), 3, 0);
    g->addWidget(DBMemo1, 4, 0, 1, 4);
    g->addWidget(Panelhistorico, 5, 0, 1, 4);
    Corpo->addWidget(corpo, 1);
    FirstTabField = DBEdit1;

    // The exit handlers are also called directly by the search buttons and by FormShow, so they
    // must give the right result without a real focus change.
    DBEdit3->OnExit = [this](QObject* s) { DBEdit3Exit(s); };
    DBEdit2->OnExit = [this](QObject* s) { DBEdit2Exit(s); };
    DBEdit4->OnExit = [this](QObject* s) { DBEdit4Exit(s); };
    b_empenho->OnClick = [this](QObject* s) { b_empenhoClick(s); };
    b_objeto->OnClick = [this](QObject* s) { b_objetoClick(s); };
    btn_historico->OnClick = [this](QObject* s) { btn_historicoClick(s); };
    DBEdit4->setSearchButton(btn_historico);
    resize(481, 409);
}

// Clears the global only when it points to this instance, so destroying a second window does not
// unregister the first. The detail form tests the pointer for null when it updates the totals and
// when it checks a row.
TF_Titulo_Pagar_Detalhe_Custo::~TF_Titulo_Pagar_Detalhe_Custo() {
    if (F_Titulo_Pagar_Detalhe_Custo == this) F_Titulo_Pagar_Detalhe_Custo = nullptr;
}

namespace {

// Company of the title under edit, read from the list form's query. Without that form the result
// is a null variant, which then goes as a null parameter into the account and cost object queries.
db::Variant empresaTitulo() {
    return F_Titulo_Pagar ? F_Titulo_Pagar->Q_TituloPagar->FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value() : db::Variant();
}

const QString kPrograma = QStringLiteral("/*PRG #4046*/");

// "conta - descrição" of the ledger account the commitment posts to for the company and cost object.
QString contaDoEmpenho(const db::Variant& empenho, const db::Variant& objeto, bool exigeVinculo) {
    // The same code can exist for several companies, so the ORDER BY puts the account of the
    // title's own company first and only the first row is read. With :exige = 0 the link in
    // EMPENHO_CONTA is not looked at; with 1 the account is returned only if that link exists for
    // this commitment, company and cost object.
    auto q = regra_conta::Abre(
        QStringLiteral("SELECT /*PRG #4046*/ C.CONTA || ' - ' || C.DESCRICAO FROM PALUN_FIS.CONTA_CONTABIL C\n"
                       " WHERE C.CONTA = PALUN_FIN.PROCURA_CONTA_EMPENHO(:codigo_empenho, :codigo_empresa, :codigo_objeto_custo)\n"
                       "   AND (:exige = 0 OR EXISTS (SELECT 1 FROM PALUN_GER.EMPENHO_CONTA E WHERE E.CODIGO_EMPENHO = :codigo_empenho\n"
                       "                               AND E.CODIGO_EMPRESA = :codigo_empresa AND E.CODIGO_OBJETO_CUSTO = :codigo_objeto_custo))\n"
                       " ORDER BY CASE WHEN C.CODIGO_EMPRESA = :codigo_empresa THEN 0 ELSE 1 END"),
        {{QStringLiteral("codigo_empenho"), empenho},
         {QStringLiteral("codigo_empresa"), empresaTitulo()},
         {QStringLiteral("codigo_objeto_custo"), objeto},
         {QStringLiteral("exige"), exigeVinculo ? 1 : 0}});
    // No match gives an empty string, which blanks the label.
    return q->IsEmpty() ? QString() : q->Fields(0).AsString();
}

}  // namespace

bool TF_Titulo_Pagar_Detalhe_Custo::devolucao() const { return F_Titulo_Pagar && F_Titulo_Pagar->utiliza_devolucao; }

// Prepares the window for the current row each time it is shown. The order matters: the base call
// comes first, the configuration is read before the checks that depend on it, and the closed
// invoice lock comes last so that it overrides the states set before it.
void TF_Titulo_Pagar_Detalhe_Custo::FormShow(QObject* Sender) {
    FirstTabField = DBEdit1;
    if (F_Titulo_Pagar_Detalhe) {
        DBText11->setDataSource(F_Titulo_Pagar_Detalhe->DS_Total_Custo);
        // DBText12 is left out on purpose of this list: Q_Total_CustoAfterOpen of the detail
        // chooses its source and field, because these change when the title has no stored rows.
        for (ui::DBControl* c : std::initializer_list<ui::DBControl*>{DBEdit1, DBEdit3, DBTextEmpenho, DBEdit2, DBTextObjeto, DBMemo1,
                                                                      DBEdit4, DBTextHistorico})
            c->setDataSource(F_Titulo_Pagar_Detalhe->DS_Custo_Titulo_Pagar);
    }
    // 1-2.
    TF_DetailGrid2::FormShow(Sender);
    // Set after the base FormShow, so these states stand whatever the base chose. For a return
    // title, New is off because the detail form inserts the row itself before it shows the window.
    B_Grava->setEnabled(true);
    Grava1->setEnabled(true);
    B_Novo->setEnabled(!devolucao());
    Novo1->setEnabled(!devolucao());
    // 3-4.
    const db::Variant unificado = BuscaConfiguracao(QStringLiteral("plano_contas_unificado"));
    // A missing setting counts as 0, the chart that is not unified. The value is read again at
    // each show and must be in place before DBEdit2Exit runs below.
    plano_contas_unificado = core::VarIsNull(unificado) ? 0 : int(core::VarToFloat(unificado));
    db::Query& q = custos();
    // A row of origin "A" keeps its account and cost object fixed; its value, note and history
    // stay editable.
    const bool travado = q.FieldByName(QStringLiteral("ORIGEM")).AsString() == QLatin1String("A");
    for (QWidget* w : std::initializer_list<QWidget*>{DBEdit3, b_empenho, DBEdit2, b_objeto}) w->setEnabled(!travado);
    // Undoes a read-only state that an earlier row may have left on the field, since the same
    // window can be shown again for another row.
    if (!travado) DBEdit2->setReadOnly(false);
    // 5. A stored row is checked at once: a cost object no longer allowed warns here.
    if (q.State() == db::DataSetState::Insert) {
        L_Conta_Contabil->setCaption({});
    } else {
        // DBEdit2Exit aborts after warning about a refused cost object. Only that silent abort is
        // swallowed, so the window still opens and the user can correct the row; other exceptions
        // go on to the caller.
        try {
            DBEdit2Exit(this);
        } catch (const core::EAbort&) {
        }
    }
    // 6-7.
    if (q.State() == db::DataSetState::Edit && plano_contas_unificado == 1)
        verifica_conta_contabil(q.FieldByName(QStringLiteral("CODIGO_EMPENHO")).AsFloat());
    // In the unified chart the code typed in DBEdit3 already stands for the ledger account, so the
    // label changes and the separate account line is hidden.
    Label3->setCaption(plano_contas_unificado == 1 ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho"));
    L_Conta_Contabil->setVisible(plano_contas_unificado != 1);
    // 8.
    auto historico = regra_conta::Abre(QStringLiteral("SELECT /*PRG #4046*/ VALOR_N FROM PALUN_FIS.PARAMETRO_CONTABIL "
                                                      "WHERE NOME = 'p$_visualiza_historico_titulo_pagar'"),
                                       {});
    // The history panel shows only if the parameter row exists and holds 1; a missing row hides
    // it.
    Panelhistorico->setVisible(!historico->IsEmpty() && historico->Fields(0).AsFloat() == 1);
    // 9.
    if (F_Titulo_Pagar_Detalhe && F_Titulo_Pagar_Detalhe->v_nota_entrada_fechado) {
        // A closed invoice makes the row read only. FormClose later reads the disabled B_Grava as
        // the sign to cancel, so the button and the lock must be kept in step.
        HabilitaControles(GroupBox1, false);
        DBEdit1->setEnabled(false);
        B_Novo->setEnabled(false);
        Novo1->setEnabled(false);
        B_Grava->setEnabled(false);
        Grava1->setEnabled(false);
    }
}

// Besides adjusting the cost object, this works on Q_ContaContabil, whose row is then read by
// b_objetoClick, by DBEdit2Exit and by the detail's check before a post.
void TF_Titulo_Pagar_Detalhe_Custo::verifica_conta_contabil(double codigo_empenho) {
    db::Query& custo = custos();
    regra_conta::verifica_conta_contabil(*Q_ContaContabil, custo, codigo_empenho, empresaTitulo(), DBEdit2, b_objeto,
                                         custo.FieldByName(QStringLiteral("ORIGEM")).AsString() != QLatin1String("A"));
}

void TF_Titulo_Pagar_Detalhe_Custo::b_empenhoClick(QObject*) {
    // Focus moves first, so the control being left finishes its own exit before the search opens.
    if (auto* c = ui::controlOf(DBEdit3); c && c->CanFocus()) c->SetFocus();
    regra_conta::Filtro f;
    f.regime = plano_contas_unificado != 0 ? regra_conta::Regime::PlanoUnificado : regra_conta::Regime::Funcionario;
    f.busca = regra_conta::Busca::Todas;
    f.programa = kPrograma;
    const core::Variant v = regra_conta::PesquisaConta(f, {{QStringLiteral("codigo_empresa"), empresaTitulo()}});
    // A null result means nothing was chosen, and the row is left as it was, without being put in
    // edit.
    if (core::VarIsNull(v)) return;
    db::Query& q = custos();
    if (q.State() != db::DataSetState::Edit && q.State() != db::DataSetState::Insert) q.Edit();
    q.FieldByName(QStringLiteral("CODIGO_EMPENHO")).setValue(v);
    // Setting the field from code is not a focus change, so the exit check is called by hand to
    // validate the code and write its description.
    DBEdit3Exit(DBEdit3);
}

// Checks the account just entered and then writes its description. A disabled or empty field is
// skipped, so a locked row is not checked again here.
void TF_Titulo_Pagar_Detalhe_Custo::DBEdit3Exit(QObject*) {
    db::Query& q = custos();
    if (!DBEdit3->isEnabled() || DBEdit3->text().trimmed().isEmpty()) return;
    const db::Variant empenho = q.FieldByName(QStringLiteral("CODIGO_EMPENHO")).Value();
    if (plano_contas_unificado == 1) verifica_conta_contabil(q.FieldByName(QStringLiteral("CODIGO_EMPENHO")).AsFloat());
    regra_conta::Filtro f;
    f.regime = plano_contas_unificado == 1 ? regra_conta::Regime::PlanoUnificado : regra_conta::Regime::Funcionario;
    f.programa = kPrograma;
    regra_conta::ContaAceita(f, {{QStringLiteral("codigo_empenho"), empenho}, {QStringLiteral("codigo_empresa"), empresaTitulo()}}, DBEdit3);
    const db::Variant descricao =
        BuscaCampo(QStringLiteral("PALUN_GER.EMPENHO"), QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO_EMPENHO"), {}, empenho);
    // Builds the same "(code) description" text as the detail's select, so an edited row looks
    // like a loaded one in the grid: code 321 gives "(321) " followed by its description.
    q.FieldByName(QStringLiteral("DESCRICAO_EMPENHO"))
        .setAsString(QStringLiteral("(") + q.FieldByName(QStringLiteral("CODIGO_EMPENHO")).AsString().trimmed() + QStringLiteral(") ") +
                     core::VarToStr(descricao).trimmed());
}

// Offers the cost objects that fit the current account. The account rule runs first because it may
// fill and lock the cost object, in which case there is nothing left to search.
void TF_Titulo_Pagar_Detalhe_Custo::b_objetoClick(QObject*) {
    if (auto* c = ui::controlOf(DBEdit2); c && c->CanFocus()) c->SetFocus();
    db::Query& q = custos();
    if (plano_contas_unificado == 1) verifica_conta_contabil(q.FieldByName(QStringLiteral("CODIGO_EMPENHO")).AsFloat());
    if (!b_objeto->isEnabled()) return;  // the account took its one cost object
    // The list is narrowed to the account's own cost objects only in the unified chart and only
    // when the account's count is above 1: a count of 3 narrows it, a count of 1 does not.
    const bool restrito = plano_contas_unificado == 1 && regra_conta::PossuiObjetoCusto(*Q_ContaContabil) > 1;
    const ValoresPesquisa valores{
        {QStringLiteral("codigo_empenho"), q.FieldByName(QStringLiteral("CODIGO_EMPENHO")).Value()},
        {QStringLiteral("codigo_empresa"), empresaTitulo()},
        {QStringLiteral("codigo_conta_contabil"), Q_ContaContabil->Active() && !Q_ContaContabil->IsEmpty()
                                                      ? Q_ContaContabil->FieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL")).Value()
                                                      : db::Variant()}};
    const core::Variant v = regra_conta::PesquisaObjetoCusto(plano_contas_unificado == 1, restrito, kPrograma, valores);
    if (core::VarIsNull(v)) return;
    if (q.State() != db::DataSetState::Edit && q.State() != db::DataSetState::Insert) q.Edit();
    q.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).setValue(v);
    DBEdit2Exit(DBEdit2);
}

// Validates the cost object, then fills its description and the account label. It raises an abort
// when the object is refused, so callers that must go on, such as FormShow, have to catch it.
void TF_Titulo_Pagar_Detalhe_Custo::DBEdit2Exit(QObject*) {
    db::Query& q = custos();
    const db::Variant empenho = q.FieldByName(QStringLiteral("CODIGO_EMPENHO")).Value();
    if (!DBEdit2->isEnabled()) {
        // A locked cost object is not validated, only its account is shown. Here the link in
        // EMPENHO_CONTA is required, so a combination without it leaves the label blank.
        L_Conta_Contabil->setCaption(contaDoEmpenho(empenho, q.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).Value(), true));
        return;
    }
    if (DBEdit2->text().trimmed().isEmpty()) return;
    const bool unificado = plano_contas_unificado == 1;
    if (unificado) verifica_conta_contabil(q.FieldByName(QStringLiteral("CODIGO_EMPENHO")).AsFloat());
    db::Field& objeto = q.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"));
    if (objeto.IsNull()) return;  // the account takes no cost object: the rule cleared it
    const bool restrito = unificado && regra_conta::PossuiObjetoCusto(*Q_ContaContabil) > 1;
    // Looks for this one code with the same rule as the search, so a typed code cannot pass if the
    // search would not offer it.
    auto aceito = regra_conta::Abre(regra_conta::SqlObjetosCusto(unificado, restrito, regra_conta::Busca::Codigo, kPrograma),
                                    {{QStringLiteral("codigo_objeto_custo"), objeto.Value()},
                                     {QStringLiteral("codigo_empenho"), empenho},
                                     {QStringLiteral("codigo_empresa"), empresaTitulo()},
                                     {QStringLiteral("codigo_conta_contabil"),
                                      Q_ContaContabil->Active() && !Q_ContaContabil->IsEmpty()
                                          ? Q_ContaContabil->FieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL")).Value()
                                          : db::Variant()}});
    if (aceito->IsEmpty()) {
        ui::MessageDlg(unificado ? QStringLiteral("Este objeto de custo pode não estar cadastrado ou então não permitido para o usuário, pode "
                                                  "não estar ativo ou não pertencer a esta conta contábil! Verifique no cadastro de Conta Contábil!")
                                 : QStringLiteral("Este objeto de custo pode não estar cadastrado ou então não permitido para o usuário, pode "
                                                  "não estar ativo ou não pertencer a este empenho! Verifique no cadastro de empenho!"),
                       ui::mtWarning, ui::mbOK);
        // Aborting before the description is written keeps the previous description and label, and
        // stops the code that called this check.
        core::Abort();
    }
    q.FieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO")).setValue(aceito->Fields(0).Value());
    L_Conta_Contabil->setCaption(contaDoEmpenho(empenho, objeto.Value(), false));
}

void TF_Titulo_Pagar_Detalhe_Custo::btn_historicoClick(QObject*) {
    if (auto* c = ui::controlOf(DBEdit4); c && c->CanFocus()) c->SetFocus();
    // The search returns CODIGO_HISTORICO, while the row stores ID_HISTORICO; DBEdit4Exit below
    // makes the translation.
    const core::Variant v = F_PesquisaGlobal2->Open(
        QStringLiteral("SELECT /*PRG #6101*/ codigo_historico \"Código\", descricao \"Descrição\" FROM palun_fis.historico order by descricao"), 1, 2,
        3, pgWordSearch);
    if (core::VarIsNull(v)) return;
    db::Query& q = custos();
    if (q.State() != db::DataSetState::Edit && q.State() != db::DataSetState::Insert) q.Edit();
    q.FieldByName(QStringLiteral("CODIGO_HISTORICO")).setValue(v);
    DBEdit4Exit(DBEdit4);
}

void TF_Titulo_Pagar_Detalhe_Custo::DBEdit4Exit(QObject*) {
    // The history's key follows its code (also a typed one), or is cleared with the description.
    db::Query& q = custos();
    db::Field& codigo = q.FieldByName(QStringLiteral("CODIGO_HISTORICO"));
    // An unknown code gives a null key, and then the description is cleared as well. The
    // description is looked up by the key, not by the code, so both come from the same history
    // row.
    const db::Variant id = codigo.IsNull() ? db::Variant()
                                           : BuscaCampo(QStringLiteral("PALUN_FIS.HISTORICO"), QStringLiteral("ID_HISTORICO"),
                                                        QStringLiteral("CODIGO_HISTORICO"), {}, codigo.Value());
    q.FieldByName(QStringLiteral("ID_HISTORICO")).setValue(id);
    q.FieldByName(QStringLiteral("DESCRICAO_HISTORICO"))
        .setValue(core::VarIsNull(id) ? db::Variant()
                                      : BuscaCampo(QStringLiteral("PALUN_FIS.HISTORICO"), QStringLiteral("DESCRICAO"),
                                                   QStringLiteral("ID_HISTORICO"), {}, id));
}

// Stores a return title's row in three steps: Post puts it in the cache, ApplyUpdates sends it to
// the database and CommitUpdates empties the cache.
void TF_Titulo_Pagar_Detalhe_Custo::gravaDevolucao() {
    db::Query& q = custos();
    try {
        if (q.State() == db::DataSetState::Edit || q.State() == db::DataSetState::Insert) q.Post();
        q.ApplyUpdates();
        q.CommitUpdates();
    } catch (...) {
        // If the failure comes after Post, the row has already left edit. It is put back in edit
        // so the user can correct it, and the exception goes on so that the window does not close
        // as if the row were stored.
        if (q.State() != db::DataSetState::Edit && q.State() != db::DataSetState::Insert) q.Edit();
        throw;
    }
}

// Refuses a row without an account before either way of saving starts. The abort keeps the window
// open with the focus on the account field.
void TF_Titulo_Pagar_Detalhe_Custo::B_GravaClick(QObject* Sender) {
    if (DBEdit3->text().trimmed().isEmpty()) {
        ui::MessageDlg(QStringLiteral("Cadastre um empenho válido!"), ui::mtInformation, ui::mbOK);
        if (auto* c = ui::controlOf(DBEdit3); c && c->CanFocus()) c->SetFocus();
        core::Abort();
    }
    if (!devolucao()) {
        TF_DetailGrid2::B_GravaClick(Sender);
        return;
    }
    ExecutaOnExit();
    gravaDevolucao();
    // Close runs FormClose, which finds no pending updates after the commit above.
    Close();
}

// Decides what happens to unsaved changes and then refreshes the totals. There are three ways out:
// a read-only row is cancelled, a normal title is left to the base window, and a return title asks
// the user.
void TF_Titulo_Pagar_Detalhe_Custo::FormClose(QObject* Sender, ui::TCloseAction& Action) {
    if (!B_Grava->isEnabled()) {
        Cancela();  // read only (a closed invoice's title): what the checks wrote is not stored
    } else if (!devolucao()) {
        TF_DetailGrid2::FormClose(Sender, Action);
    } else {
        db::Query* q = MainTable ? MainTable : &custos();
        // If the user answers no, nothing is undone here; mostraCustoDevolucao of the detail
        // cancels a row still in edit or insert once the window has closed.
        if (q->CachedUpdates() && (q->UpdatesPending() || RegistroAlterado(q)) &&
            ui::MessageDlg(QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mtConfirmation, ui::mbYesNo) == ui::mrYes)
            gravaDevolucao();
    }
    // The base close may have set caNone to keep the window open, and then the totals need no
    // refresh.
    if (Action == ui::caNone || !F_Titulo_Pagar_Detalhe || !F_Titulo_Pagar) return;
    db::Query& total = *F_Titulo_Pagar_Detalhe->Q_Total_Custo;
    total.Close();
    total.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))
        .setValue(F_Titulo_Pagar->Q_TituloPagar->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value());
    // Opening the query also runs the detail's Q_Total_CustoAfterOpen, which sets the number
    // format again and points the "A Distribuir" texts to the right source.
    total.Open();
}
