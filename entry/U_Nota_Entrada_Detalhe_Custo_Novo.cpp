/*
 * Edits one line of an invoice's cost distribution: value, budget account, cost object and ledger
 * account. The opener supplies the line through MainTable and binds the controls with LigaDados;
 * the invoice itself is read from the open detail form. Leaving an edit checks its code and fills
 * the description and any dependent fields, and the search buttons store the chosen code and then
 * run that same exit. plano_contas_unificado, read in FormShow, decides between two paths: with 1
 * the budget account is also the ledger account, otherwise buscaConta looks the ledger account up.
 */
#include "entry/U_Nota_Entrada_Detalhe_Custo_Novo.h"

#include "accounts/DestinoCusto.h"
#include "accounts/RegraContaContabil.h"
#include "entry/U_Nota_Entrada_Detalhe_Novo.h"
#include "frame/forms/ApoioFormulario.h"
#include "frame/Recusa.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "platform/core/Exceptions.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdControls.h"

#include <QGridLayout>

TF_Nota_Entrada_Detalhe_Custo_Novo* F_Nota_Entrada_Detalhe_Custo_Novo = nullptr;

namespace {

using consultas::Abre;

// An SQL comment handed to the regra_conta statements, which marks them with this form's program
// number.
const QString kPrograma = QStringLiteral("/*PRG# 7093*/");

}  // namespace

TF_Nota_Entrada_Detalhe_Custo_Novo::TF_Nota_Entrada_Detalhe_Custo_Novo(QWidget* owner)
    : TF_DetailGrid2(owner, QStringLiteral("F_Nota_Entrada_Detalhe_Custo_Novo")) {
    setCaption(QStringLiteral("Detalhes Distribuição Financeira"));
    Q_ContaContabil = consultas::Nova(QStringLiteral("Q_ContaContabil"), regra_conta::SqlContaContabil(kPrograma));
    // One filter is changed step by step and each query is built from its state at that moment, so
    // the order counts: no reference first, then mode 1, then mode 2 with doItem off. buscaConta
    // later picks one of the three.
    regra_conta::Filtro conta;
    conta.programa = kPrograma;
    Q_ConsultaConta = consultas::Nova(QStringLiteral("Q_ConsultaConta"), regra_conta::SqlConsultaConta(conta));
    conta.referenciada = 1;
    Q_ConsultaContaReferenciada1 = consultas::Nova(QStringLiteral("Q_ConsultaContaReferenciada"),
                                                                       regra_conta::SqlConsultaConta(conta));
    conta.referenciada = 2;
    conta.doItem = false;
    Q_ConsultaContaReferenciada2 = consultas::Nova(QStringLiteral("Q_ConsultaContaReferenciada"),
                                                                       regra_conta::SqlConsultaConta(conta));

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
    Panel2 = new ui::Panel(corpo, QStringLiteral("Panel2"));
    auto* p2 = new QGridLayout(Panel2);
    DBEdit4 = edit(Panel2, QStringLiteral("DBEdit4"), QStringLiteral("VALOR"));
    DBTextDistribuido = texto(Panel2, QStringLiteral("DBTextDistribuido"), QStringLiteral("VALOR_DISTRIBUIDO"));
    DBTextADistribuir = texto(Panel2, QStringLiteral("DBTextADistribuir"), QStringLiteral("A_DISTRIBUIR"));
    for (ui::DBText* t : {DBTextDistribuido, DBTextADistribuir}) {
        t->setFontColor(ui::clNavy);
        t->setFontStyle(ui::fsBold);
    }
    p2->addWidget(new ui::Label(Panel2, {}, QStringLiteral("Valor")), 0, 0);
    p2->addWidget(DBEdit4, 0, 1);
    p2->addWidget(new ui::Label(Panel2, {}, QStringLiteral("Distribuído R$ ")), 0, 2);
    p2->addWidget(DBTextDistribuido, 0, 3);
    p2->addWidget(new ui::Label(Panel2, {}, QStringLiteral("A Distribuir R$ ")), 0, 4);
    p2->addWidget(DBTextADistribuir, 0, 5);

    const regra_conta::Destino destino = regra_conta::CriaDestino(
        corpo, {QStringLiteral("Label1"), QStringLiteral("DBEdit2"), QStringLiteral("b_empenho"), QStringLiteral("DBTextEmpenho"),
                QStringLiteral("DBEdit1"), QStringLiteral("b_ObjetoCusto"), QStringLiteral("DBTextObjetoCusto")});
    // CriaDestino builds the group and hands back its controls. They are kept in members because
    // the handlers and LigaDados reach them there: DBEdit2 is the account and DBEdit1 the cost
    // object.
    GroupBox1 = destino.grupo;
    Label1 = destino.rotulo;
    DBEdit2 = destino.conta;
    b_empenho = destino.botaoConta;
    DBTextEmpenho = destino.descricaoConta;
    DBEdit1 = destino.objeto;
    b_ObjetoCusto = destino.botaoObjeto;
    DBTextObjetoCusto = destino.descricaoObjeto;

    Panel1 = new ui::Panel(corpo, QStringLiteral("Panel1"));
    auto* p1 = new QGridLayout(Panel1);
    DBEdit3 = edit(Panel1, QStringLiteral("DBEdit3"), QStringLiteral("CONTA"));
    b_ContaContabil = new ui::SpeedButton(Panel1, QStringLiteral("b_ContaContabil"), QStringLiteral("..."));
    DBTextContaContabil = texto(Panel1, QStringLiteral("DBTextContaContabil"), QStringLiteral("DESCRICAO_CONTA_CONTABIL"));
    p1->addWidget(new ui::Label(Panel1, {}, QStringLiteral("Conta Contábil")), 0, 0);
    p1->addWidget(DBEdit3, 0, 1);
    p1->addWidget(b_ContaContabil, 0, 2);
    p1->addWidget(DBTextContaContabil, 0, 3);
    p1->setColumnStretch(3, 1);

    g->addWidget(Panel2, 0, 0);
    g->addWidget(GroupBox1, 1, 0);
    g->addWidget(Panel1, 2, 0);
    g->setRowStretch(3, 1);
    Corpo->addWidget(corpo, 1);
    FirstTabField = DBEdit4;

    // DBEdit2 alone has an enter handler, because a change of account is the one that must be told
    // from a mere pass through the field.
    DBEdit2->OnEnter = [this](QObject* s) { DBEdit2Enter(s); };
    DBEdit2->OnExit = [this](QObject* s) { DBEdit2Exit(s); };
    DBEdit1->OnExit = [this](QObject* s) { DBEdit1Exit(s); };
    DBEdit3->OnExit = [this](QObject* s) { DBEdit3Exit(s); };
    b_empenho->OnClick = [this](QObject* s) { b_empenhoClick(s); };
    b_ObjetoCusto->OnClick = [this](QObject* s) { b_ObjetoCustoClick(s); };
    b_ContaContabil->OnClick = [this](QObject* s) { b_ContaContabilClick(s); };
    DBEdit3->setSearchButton(b_ContaContabil);
    resize(560, 260);
}

TF_Nota_Entrada_Detalhe_Custo_Novo::~TF_Nota_Entrada_Detalhe_Custo_Novo() {
    // Both sources belong to the caller, and the controls are destroyed after this body, so they
    // are detached while they still exist.
    LigaDados(nullptr, nullptr);
    if (F_Nota_Entrada_Detalhe_Custo_Novo == this) F_Nota_Entrada_Detalhe_Custo_Novo = nullptr;
}

// The edits and descriptions follow the current line, while the two totals come from a source of
// their own. Null detaches a group.
void TF_Nota_Entrada_Detalhe_Custo_Novo::LigaDados(db::DataSource* Linhas, db::DataSource* Totais) {
    for (ui::DBControl* c : std::initializer_list<ui::DBControl*>{DBEdit4, DBEdit2, DBTextEmpenho, DBEdit1, DBTextObjetoCusto, DBEdit3,
                                                                  DBTextContaContabil})
        c->setDataSource(Linhas);
    DBTextDistribuido->setDataSource(Totais);
    DBTextADistribuir->setDataSource(Totais);
}

// Access to the line goes through here, so a form opened without MainTable ends in a readable
// message instead of a null dereference.
db::Query& TF_Nota_Entrada_Detalhe_Custo_Novo::linha() const {
    if (!MainTable) throw core::Exception(QStringLiteral("Distribuição Financeira não disponível."));
    return *MainTable;
}

// The invoice belongs to the detail form, which must therefore exist and have its table set while
// this form is in use.
db::Query& TF_Nota_Entrada_Detalhe_Custo_Novo::nota() const {
    if (!F_Nota_Entrada_Detalhe_Novo || !F_Nota_Entrada_Detalhe_Novo->MainTable)
        throw core::Exception(QStringLiteral("Nenhuma nota de entrada selecionada."));
    return *F_Nota_Entrada_Detalhe_Novo->MainTable;
}

// Looks at the first letter of the situation: C, F or R blocks the line. An empty situation does
// not block, and is tested first because at(0) needs a character.
bool TF_Nota_Entrada_Detalhe_Custo_Novo::bloqueada() const {
    static const QString bloqueadas = QStringLiteral("CFR");
    const QString s = nota().FieldByName(QStringLiteral("SITUACAO")).AsString();
    return !s.isEmpty() && bloqueadas.contains(s.at(0));
}

void TF_Nota_Entrada_Detalhe_Custo_Novo::FormShow(QObject* Sender) {
    FirstTabField = DBEdit4;
    // Both start equal, so an edited line does not count as having a new account until the code
    // really changes.
    new_conta = old_conta = linha().FieldByName(QStringLiteral("CODIGO_EMPENHO")).AsFloat();
    const bool fechada = nota().FieldByName(QStringLiteral("SITUACAO")).AsString() == QLatin1String("F");
    if (!bloqueada()) {
        HabilitaControles(Panel2, true);
        HabilitaControles(GroupBox1, true);
    }
    // Until this flag is set, the exits of DBEdit1 and DBEdit2 return at once. It goes up after
    // the focus has moved, so that first move sets off no checks.
    if (!vchecaFormShow) {
        if (DBEdit4->CanFocus()) DBEdit4->SetFocus();
        vchecaFormShow = true;
    }
    TF_DetailGrid2::FormShow(Sender);
    // A setting that is not a number reads as 0 and so takes the path with a separate ledger
    // account.
    plano_contas_unificado = BuscaConfiguracao(QStringLiteral("plano_contas_unificado")).toInt();
    // Comes after the setting is read and the base FormShow has run. As both codes are equal here,
    // it loads the account's data without overwriting CONTA.
    if (linha().State() == db::DataSetState::Edit && plano_contas_unificado == 1)
        verifica_conta_contabil(linha().FieldByName(QStringLiteral("CODIGO_EMPENHO")).Value());
    Label1->setCaption(plano_contas_unificado == 1 ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho"));
    // With the unified plan verifica_conta_contabil copies the budget code into CONTA, so there is
    // nothing to type in this panel.
    Panel1->setVisible(plano_contas_unificado != 1);
    // Locking comes last, so that F wins over whatever the steps above did to these controls. This
    // test is narrower than bloqueada(), which also takes in C and R.
    if (fechada) {
        HabilitaControles(Panel2, false);
        HabilitaControles(GroupBox1, false);
    }
    B_Novo->setEnabled(!fechada);
    B_Grava->setEnabled(!fechada);
}

// ---- A. the account of the budget line ----

void TF_Nota_Entrada_Detalhe_Custo_Novo::verifica_conta_contabil(const core::Variant& codigo_empenho) {
    db::Query& c = *Q_ContaContabil;
    const core::Variant empresa = nota().FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value();
    // On a blocked invoice the account is read for display and for valores(), and the line is left
    // unchanged.
    if (bloqueada()) {
        c.Close();
        c.ParamByName(QStringLiteral("codigo_empenho")).setValue(codigo_empenho);
        c.ParamByName(QStringLiteral("codigo_empresa")).setValue(empresa);
        c.Open();
        return;
    }
    db::Query& l = linha();
    // The cost object follows the account only on a new line or a changed budget line.
    const bool novaConta = l.State() == db::DataSetState::Insert || (l.State() == db::DataSetState::Edit && new_conta != old_conta);
    regra_conta::verifica_conta_contabil(c, l, codigo_empenho, empresa, DBEdit1, b_ObjetoCusto, true, novaConta);
    // Keeps the ledger account equal to the budget code, and leaves a stored CONTA alone when the
    // account did not change.
    if (novaConta) l.FieldByName(QStringLiteral("CONTA")).setValue(codigo_empenho);
}

// Answers which reference mode the invoice has, from the first column of the detail form's query.
// The query is reopened on each call to reflect the current invoice; no detail form or no row
// gives 0.
int TF_Nota_Entrada_Detalhe_Custo_Novo::referenciada() const {
    if (!F_Nota_Entrada_Detalhe_Novo) return 0;
    db::Query& q = *F_Nota_Entrada_Detalhe_Novo->Q_VerificaNotasReferenciadas;
    q.Close();
    q.ParamByName(QStringLiteral("sequencial_nota_entrada")).setValue(nota().FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value());
    q.Open();
    return q.IsEmpty() ? 0 : q.Fields(0).AsInteger();
}

// Builds the account rule that the exits and the searches share, so a code offered by the search
// is checked under the same regime when it comes back.
regra_conta::Filtro TF_Nota_Entrada_Detalhe_Custo_Novo::filtroContas(regra_conta::Busca busca) const {
    regra_conta::Filtro f;
    f.regime = plano_contas_unificado == 1 ? regra_conta::Regime::PlanoUnificado : regra_conta::Regime::Funcionario;
    f.busca = busca;
    // The reference query runs for the unified plan alone. On the other path the mode is 0, and
    // b_ContaContabilClick sets it itself.
    f.referenciada = plano_contas_unificado == 1 ? referenciada() : 0;
    f.doItem = false;
    f.programa = kPrograma;
    return f;
}

// Collects the values the statements may ask for, by parameter name, as they stand at the call.
// The ledger account is null unless Q_ContaContabil has a row, so with the unified plan
// verifica_conta_contabil has to run before this.
ValoresPesquisa TF_Nota_Entrada_Detalhe_Custo_Novo::valores() const {
    db::Query& l = linha();
    return {{QStringLiteral("codigo_empresa"), nota().FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value()},
            {QStringLiteral("sequencial_nota_entrada"), nota().FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value()},
            {QStringLiteral("codigo_empenho"), l.FieldByName(QStringLiteral("CODIGO_EMPENHO")).Value()},
            {QStringLiteral("codigo_objeto_custo"), l.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).Value()},
            {QStringLiteral("codigo_conta_contabil"), Q_ContaContabil->Active() && !Q_ContaContabil->IsEmpty()
                                                          ? Q_ContaContabil->FieldByName(QStringLiteral("codigo_conta_contabil")).Value()
                                                          : core::Variant()}};
}

// ---- C. the edits ----

void TF_Nota_Entrada_Detalhe_Custo_Novo::DBEdit2Enter(QObject*) {
    // Notes the account before the user types, for the comparison with new_conta made after the
    // exit.
    old_conta = linha().FieldByName(QStringLiteral("CODIGO_EMPENHO")).AsFloat();
}

void TF_Nota_Entrada_Detalhe_Custo_Novo::buscaConta() {
    db::Query& l = linha();
    // With related documents the account is one the referenced invoices use.
    db::Query* c = Q_ConsultaConta.get();
    // The tab must be visible and its list loaded and filled before the reference mode is asked
    // for. Any mode other than 1 or 2 keeps the general query.
    if (F_Nota_Entrada_Detalhe_Novo && F_Nota_Entrada_Detalhe_Novo->tsDocumentosRelacionados->TabVisible() &&
        F_Nota_Entrada_Detalhe_Novo->q_DocumentosRelacionados->Active() && !F_Nota_Entrada_Detalhe_Novo->q_DocumentosRelacionados->IsEmpty()) {
        const int modo = referenciada();
        if (modo == 1) c = Q_ConsultaContaReferenciada1.get();
        if (modo == 2) c = Q_ConsultaContaReferenciada2.get();
    }
    c->Close();
    for (const auto& [nome, valor] : valores())
        if (db::Param* p = c->Params().FindParam(nome)) p->setValue(valor);
    c->Open();
    // When nothing is found, the account already on the line stays.
    if (!c->IsEmpty()) {
        l.FieldByName(QStringLiteral("CONTA")).setValue(c->FieldByName(QStringLiteral("conta")).Value());
        // Assigning the field does not leave the edit, so its exit is called by hand to check the
        // account and fill its code and description.
        DBEdit3Exit(DBEdit3);
    }
}

void TF_Nota_Entrada_Detalhe_Custo_Novo::DBEdit2Exit(QObject*) {
    if (!vchecaFormShow) return;
    db::Query& l = linha();
    const db::Field& empenho = l.FieldByName(QStringLiteral("CODIGO_EMPENHO"));
    // Stored before the early return below, so that new_conta is up to date even when the account
    // was emptied.
    new_conta = empenho.AsFloat();
    if (empenho.IsNull() || !DBEdit1->isEnabled()) return;
    if (plano_contas_unificado == 1)
        verifica_conta_contabil(empenho.Value());
    else
        buscaConta();
    // Runs after the branch above, because valores() takes the ledger account from the query that
    // verifica_conta_contabil has just opened.
    l.FieldByName(QStringLiteral("DESCRICAO_EMPENHO"))
        .setValue(regra_conta::ContaAceita(filtroContas(regra_conta::Busca::Codigo), valores(), DBEdit2));
}

void TF_Nota_Entrada_Detalhe_Custo_Novo::DBEdit1Exit(QObject*) {
    if (!vchecaFormShow) return;
    db::Query& l = linha();
    const db::Field& objeto = l.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"));
    if (objeto.IsNull() || !DBEdit1->isEnabled() || DBEdit1->ReadOnly()) return;
    const bool unificado = plano_contas_unificado == 1;
    // Reloads the account first: both the count of cost objects and valores() read
    // Q_ContaContabil.
    if (unificado) verifica_conta_contabil(l.FieldByName(QStringLiteral("CODIGO_EMPENHO")).Value());
    // True from two cost objects on: a count of 1 gives false and 3 gives true. Without the
    // unified plan it stays false and the count is not made.
    const bool varios = unificado && regra_conta::PossuiObjetoCusto(*Q_ContaContabil) > 1;
    auto q = regra_conta::Abre(regra_conta::SqlObjetosCusto(unificado, varios, regra_conta::Busca::Codigo, kPrograma), valores());
    if (q->IsEmpty()) {
        // One the user may take but switched off says so.
        auto ativo = Abre(QStringLiteral("SELECT ativo FROM palun_ger.objeto_custo WHERE codigo_objeto_custo = :objeto"),
                          {{QStringLiteral("objeto"), objeto.Value()}});
        // The code counts on Recusa not returning. Otherwise the general refusal would follow this
        // one, and the description would then be read from an empty result.
        if (!ativo->IsEmpty() && ativo->Fields(0).AsInteger() == 0) Recusa(QStringLiteral("Objeto de Custo não esta Ativo!!"), ui::mtWarning, DBEdit1);
        Recusa(QStringLiteral("Objeto Custo não cadastrado ou não permitido para o usuário!"), ui::mtWarning, DBEdit1);
    }
    l.FieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO")).setValue(q->Fields(0).Value());
    // The cost object is among the values the account lookup can use, so a change here calls for a
    // new lookup. With the unified plan the account comes from the budget code.
    if (!unificado) buscaConta();
}

void TF_Nota_Entrada_Detalhe_Custo_Novo::DBEdit3Exit(QObject*) {
    db::Query& l = linha();
    const db::Field& conta = l.FieldByName(QStringLiteral("CONTA"));
    if (conta.IsNull()) return;
    // The filter is built here, not by filtroContas(), so the code is checked without passing on
    // the regime or reference mode of this form.
    regra_conta::Filtro f;
    f.busca = regra_conta::Busca::Codigo;
    f.programa = kPrograma;
    auto q = regra_conta::Abre(regra_conta::SqlContasContabeis(f),
                               {{QStringLiteral("conta"), conta.Value()},
                                {QStringLiteral("codigo_empresa"), nota().FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value()}});
    if (q->IsEmpty()) Recusa(QStringLiteral("Conta contábil não cadastrada ou inativa!"), ui::mtWarning, DBEdit3);
    // Columns are taken by position: SqlContasContabeis must give the account's code first and its
    // description second.
    l.FieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL")).setValue(q->Fields(0).Value());
    l.FieldByName(QStringLiteral("DESCRICAO_CONTA_CONTABIL")).setValue(q->Fields(1).Value());
}

// ---- the searches (second generation, word search): the chosen value goes in and its edit's exit runs ----

void TF_Nota_Entrada_Detalhe_Custo_Novo::b_empenhoClick(QObject*) {
    // Moving the focus in fires DBEdit2Enter, which notes the present account. The one chosen
    // below can then be recognised as a change.
    if (auto* c = ui::controlOf(DBEdit2); c && c->CanFocus()) c->SetFocus();
    const core::Variant v = regra_conta::PesquisaConta(filtroContas(regra_conta::Busca::Todas), valores());
    if (core::VarIsNull(v)) return;
    db::Query& l = linha();
    // The line enters Edit only once something was chosen, so a cancelled search does not open it
    // for editing here.
    if (l.State() != db::DataSetState::Edit && l.State() != db::DataSetState::Insert) l.Edit();
    l.FieldByName(QStringLiteral("CODIGO_EMPENHO")).setValue(v);
    DBEdit2Exit(DBEdit2);
}

void TF_Nota_Entrada_Detalhe_Custo_Novo::b_ObjetoCustoClick(QObject*) {
    if (auto* c = ui::controlOf(DBEdit1); c && c->CanFocus()) c->SetFocus();
    db::Query& l = linha();
    const bool unificado = plano_contas_unificado == 1;
    // Done before the search for the same reason as in DBEdit1Exit: the list offered depends on
    // how many cost objects the account has.
    if (unificado) verifica_conta_contabil(l.FieldByName(QStringLiteral("CODIGO_EMPENHO")).Value());
    const bool varios = unificado && regra_conta::PossuiObjetoCusto(*Q_ContaContabil) > 1;
    const core::Variant v = regra_conta::PesquisaObjetoCusto(unificado, varios, kPrograma, valores());
    if (core::VarIsNull(v)) return;
    if (l.State() != db::DataSetState::Edit && l.State() != db::DataSetState::Insert) l.Edit();
    l.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).setValue(v);
    // The chosen object passes the same check as a typed one, which also fills its description.
    DBEdit1Exit(DBEdit1);
}

void TF_Nota_Entrada_Detalhe_Custo_Novo::b_ContaContabilClick(QObject*) {
    if (auto* c = ui::controlOf(DBEdit3); c && c->CanFocus()) c->SetFocus();
    regra_conta::Filtro f = filtroContas(regra_conta::Busca::Todas);
    // filtroContas() leaves the mode at 0 without the unified plan, yet this search narrows by
    // referenced invoices on either path.
    f.referenciada = referenciada();
    // The account is the first column: the code the field holds.
    const core::Variant v = F_PesquisaGlobal2->Open(regra_conta::SqlContasContabeis(f), 1, 2, 1, pgWordSearch, valores());
    if (core::VarIsNull(v)) return;
    db::Query& l = linha();
    if (l.State() != db::DataSetState::Edit && l.State() != db::DataSetState::Insert) l.Edit();
    l.FieldByName(QStringLiteral("CONTA")).setValue(v);
    DBEdit3Exit(DBEdit3);
}
