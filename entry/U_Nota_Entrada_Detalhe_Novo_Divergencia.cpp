// Writing an invoice's divergences off: by hand with a justification, or through an approval
// workflow that keeps the screen locked until the approval is given elsewhere.
#include "entry/U_Nota_Entrada_Detalhe_Novo.h"
#include "frame/forms/ApoioFormulario.h"

#include "entry/U_Consulta_Divergencia_Baixar.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "items/U_Login_Confirmacao.h"
#include "items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ValueEdits.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

using consultas::Abre;
using consultas::Executa;

// The company's write-off mode: 0 selects the manual route, any other value the approval workflow.
// A company without a parameter row counts as 0 and so gets the manual route. b_baixarClick and
// verificaWorkflow both branch on this value.
int formaBaixarDivergencia(const core::Variant& empresa) {
    auto q = Abre(QStringLiteral("select FORMA_BAIXAR_DIVERGENCIA \n from PALUN_MAT.NOTA_ENTRADA_PARAMETROS \n"
                                 "where CODIGO_EMPRESA =:codigo_empresa "),
                  {{QStringLiteral("codigo_empresa"), empresa}});
    return q->IsEmpty() ? 0 : int(q->Fields(0).AsInteger());
}

// True when the invoice has at least one divergence of this type whose SITUACAO differs from 'R'.
// A row with a null SITUACAO is not counted, because in SQL a comparison with null does not come
// out true. `tipo` is pasted into the statement's text, so it has to be a constant from the code;
// the invoice goes in as a bind.
bool existeDivergencia(const core::Variant& nota, const char* tipo) {
    return !Abre(QStringLiteral("SELECT 1\nFROM PALUN_MAT.NOTA_ENTRADA_DIVERGENCIA\n"
                                "WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\nAND TIPO = '%1'\nAND SITUACAO <> 'R'")
                     .arg(QLatin1String(tipo)),
                 {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), nota}})
                ->IsEmpty();
}

// The callers run this procedure before they look at the divergences or at the workflow rows, so
// that what they read is the state the procedure leaves behind.
void validaNota(const core::Variant& nota) {
    Executa(QStringLiteral("BEGIN\n PALUN_MAT.PKG_NOTA_ENTRADA.VALIDAR_NOTA(:SEQUENCIAL_NOTA);\nEND;"),
            {{QStringLiteral("SEQUENCIAL_NOTA"), nota}});
}

// The justification dialog, created for one use and released after it.
struct Justificativa {
    // The form's global pointer is set for as long as the dialog lives. One instance owns one
    // dialog: a copy of the struct would release the same dialog a second time.
    Justificativa() : dialogo(ui::CreateForm<TF_Consulta_Divergencia_Baixar>()) { F_Consulta_Divergencia_Baixar = dialogo; }
    ~Justificativa() {
        // Cleared before the dialog is freed, so the global does not point at a released form at
        // any moment.
        F_Consulta_Divergencia_Baixar = nullptr;
        ui::Free(dialogo);
    }
    // Blocks until the user closes the dialog. Any way of closing it other than OK counts as a
    // refusal, and the callers then write nothing.
    bool confirmada() { return dialogo->ShowModal() == ui::mrOk; }
    // Reads the memo of the living dialog, so take the text before the struct goes out of scope.
    QString texto() const { return dialogo->Memo1->Text(); }
    TF_Consulta_Divergencia_Baixar* dialogo;
};

// Enables or disables the edits, memos and combo boxes of the form that `escolhe` picks, with
// the window colour or the menu colour.
void habilitaEdicoes(QWidget& form, bool habilita, const std::function<bool(ui::Control*)>& escolhe) {
    const QColor cor = habilita ? ui::clWindow : ui::clMenu;
    // Controls that `escolhe` turns down keep both their enabled state and their colour; for the
    // others the two change together.
    auto aplica = [&](ui::Control* c) {
        if (!escolhe(c)) return;
        c->widget()->setEnabled(habilita);
        c->setColor(cor);
    };
    // findChildren goes through the whole tree below the form and also returns objects of derived
    // classes, so an Edit search can bring in more specialised edits. A caller that wants those
    // left alone has to say so in `escolhe`.
    for (auto* e : form.findChildren<ui::Edit*>()) aplica(e);
    for (auto* m : form.findChildren<ui::Memo*>()) aplica(m);
    for (auto* c : form.findChildren<ui::ComboBox*>()) aplica(c);
}

ui::Panel* painelVertical(QWidget* pai, const QString& nome) {
    auto* p = new ui::Panel(pai, nome);
    p->setObjectName(nome);
    return p;
}

}  // namespace

// Wires the write-off and reopen controls, prepares the three queries without opening them, and
// builds the two panels under the divergence grid. verificaWorkflow later decides which panel is
// seen and which buttons work. The tab's layout must already exist, be a box layout and hold
// grd_Conferencia.
void TF_Nota_Entrada_Detalhe_Novo::criaDivergencia() {
    b_baixar->setCaption(QStringLiteral("&Baixar Divergências"));
    b_baixar->setHint(QStringLiteral("Baixa as divergências da nota"));
    b_baixar->setEnabled(false);
    b_reabrir->setCaption(QStringLiteral("Rea&brir Divergências"));
    b_reabrir->setHint(QStringLiteral("Liberar alteração nota"));
    b_reabrir->setEnabled(false);
    Panel27->setFixedWidth(150);
    // The button and its menu entry share one handler, so the checks before a write-off hold for
    // both ways in.
    b_baixar->OnClick = [this](QObject* s) { b_baixarClick(s); };
    BaixarDivergncias1->OnClick = [this](QObject* s) { b_baixarClick(s); };
    b_reabrir->OnClick = [this](QObject* s) { b_reabrirClick(s); };
    ReabrirDivergncias1->OnClick = [this](QObject* s) { b_reabrirClick(s); };

    // Finds the invoice's divergences of TIPO_DIVERGENCIA 'RF'. b_baixarClick reopens it on each
    // click and asks only whether a row came back.
    Q_Divergencias = consultas::Nova(QString(), QStringLiteral(
        "SELECT D.SEQUENCIAL_NOTA_ENTRADA\nFROM PALUN_MAT.NOTA_ENTRADA N,\nPALUN_MAT.NOTA_ENTRADA_DIVERGENCIA D\n"
        "WHERE N.SEQUENCIAL_NOTA_ENTRADA = D.SEQUENCIAL_NOTA_ENTRADA\nAND D.TIPO_DIVERGENCIA = 'RF'\n"
        "AND N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"));
    // Binding the invoice at opening time makes each reopening follow the current header record;
    // the caller has no parameter to set.
    Q_Divergencias->BeforeOpen = [this](db::DataSet&) {
        Q_Divergencias->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))
            .setValue(campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value());
    };
    // The typed name is trimmed and put in upper case by the query, so " maria " finds MARIA. The
    // stored USUARIO is compared as it stands.
    Q_PermissaoBaixarDivergencias = consultas::Nova(QString(), QStringLiteral(
        "SELECT *\nFROM PALUN_MAT.PARAMETRO_MATERIAIS_USUARIO_CP\nWHERE CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
        "AND USUARIO = TRIM(UPPER(:USUARIO))"));
    // DECODE turns the status letter into the word shown on screen, with 'Pendente' for 'P' and
    // for whatever is not listed. verificaWorkflow compares these same words, so a change of
    // wording here must be made there too.
    qryWorkflow = consultas::Nova(QString(), QStringLiteral(
        "SELECT W.DATA,\nW.USUARIO,\nDECODE(W.SITUACAO,'R','Reprovado','A','Aprovado','V','Vistado','Pendente') SITUACAO,\n"
        "JUSTIFICATIVA\nFROM PALUN_MAT.APROVACAO_DIVERGENCIA_WORKFLOW W\n"
        "WHERE W.SEQUENCIAL_NOTA_ENTRADA =:SEQUENCIAL_NOTA_ENTRADA"));
    dsWorkflow = std::make_unique<db::DataSource>(QStringLiteral("dsWorkflow"), qryWorkflow.get());

    // Below the divergence grid: the manual write-off's data, or the workflow's.
    auto* grade = static_cast<QBoxLayout*>(tbsDivergenciaNota->layout());
    // removeWidget only takes the grid out of the tab's layout. Adding it to the new column's
    // layout gives it its new parent, and the panels can then be stacked beneath it.
    grade->removeWidget(grd_Conferencia);
    auto* coluna = new QWidget(tbsDivergenciaNota);
    auto* lc = new QVBoxLayout(coluna);
    lc->setContentsMargins(0, 0, 0, 0);
    // With stretch 1 the grid takes the spare height, while the panels added later without stretch
    // keep to what they need.
    lc->addWidget(grd_Conferencia, 1);
    grade->addWidget(coluna, 1);

    // Builds one panel's read-only form and hands the new controls back through the reference
    // parameters. `situacao` is a pointer because the manual panel has no status line: null leaves
    // that row out.
    auto monta = [&](ui::Panel* p, ui::DBText*& data, ui::DBText*& usuario, ui::DBText** situacao, ui::DBMemo*& justificativa,
                     const QString& prefixo) {
        auto* f = new QFormLayout(p);
        data = new ui::DBText(p, prefixo + QStringLiteral("Data"));
        usuario = new ui::DBText(p, prefixo + QStringLiteral("Usuario"));
        // The caption depends on comparing p with Panel36, so Panel36 must be assigned before
        // monta is called for it.
        f->addRow(new ui::Label(p, {}, p == Panel36 ? QStringLiteral("Data da Baixa") : QStringLiteral("Data")), data);
        f->addRow(new ui::Label(p, {}, QStringLiteral("Usuário")), usuario);
        if (situacao) {
            *situacao = new ui::DBText(p, prefixo + QStringLiteral("Situacao"));
            f->addRow(new ui::Label(p, {}, QStringLiteral("Situação")), *situacao);
        }
        justificativa = new ui::DBMemo(p, prefixo + QStringLiteral("Justificativa"));
        // The justification is typed in the dialog and only shown here.
        justificativa->setReadOnly(true);
        justificativa->setFixedHeight(48);
        f->addRow(new ui::Label(p, {}, QStringLiteral("Justificativa")), justificativa);
        lc->addWidget(p);
    };
    Panel36 = painelVertical(coluna, QStringLiteral("Panel36"));
    monta(Panel36, DBTextDataBaixa, DBTextUsuarioBaixa, nullptr, DBMemoJustificativa, QStringLiteral("DBTextBaixa"));
    DBTextDataBaixa->setDataField(QStringLiteral("DATA_BAIXA_DIVERGENCIA"));
    DBTextUsuarioBaixa->setDataField(QStringLiteral("USUARIO_BAIXA_DIVERGENCIA"));
    DBMemoJustificativa->setDataField(QStringLiteral("JUSTIFICATIVA_BAIXA_DIVERGEN"));
    // These three show columns of the invoice header, so they join the form's list of header
    // controls and get no data source here. The workflow controls further down read another query
    // and are given dsWorkflow directly.
    for (QWidget* w : std::initializer_list<QWidget*>{DBTextDataBaixa, DBTextUsuarioBaixa, DBMemoJustificativa})
        controlesCabecalho_.push_back(w);
    pnlWorkflow = painelVertical(coluna, QStringLiteral("pnlWorkflow"));
    monta(pnlWorkflow, DBTextWorkflowData, DBTextWorkflowUsuario, &DBTextWorkflowSituacao, DBMemoWorkflowJustificativa,
          QStringLiteral("DBTextWorkflow"));
    DBTextWorkflowData->setDataField(QStringLiteral("DATA"));
    DBTextWorkflowUsuario->setDataField(QStringLiteral("USUARIO"));
    DBTextWorkflowSituacao->setDataField(QStringLiteral("SITUACAO"));
    DBMemoWorkflowJustificativa->setDataField(QStringLiteral("JUSTIFICATIVA"));
    for (ui::DBControl* c : std::initializer_list<ui::DBControl*>{DBTextWorkflowData, DBTextWorkflowUsuario, DBTextWorkflowSituacao,
                                                                  DBMemoWorkflowJustificativa})
        c->setDataSource(dsWorkflow.get());
    // Hidden until verificaWorkflow has read the company's mode; from then on one of the two
    // panels is shown and the other hidden.
    pnlWorkflow->setVisible(false);
}

// ---- A. the write-off ----

void TF_Nota_Entrada_Detalhe_Novo::b_baixarClick(QObject*) {
    // Reset first, so that a click that ends in a refusal or a cancelled dialog leaves "N". It
    // becomes "S" only once the manual write-off has been confirmed, just before the save.
    EnviaWebHooks = QStringLiteral("N");
    reabre(*Q_Divergencias);
    const core::Variant versao = BuscaConfiguracao(QStringLiteral("VERSAO_CONTROLE_ESTOQUE"));
    // Both conditions must hold: the invoice has an 'RF' divergence and the stock control version
    // is 2. The null test comes before toInt so that a missing setting is not converted.
    if (!Q_Divergencias->IsEmpty() && !core::VarIsNull(versao) && versao.toInt() == 2) {
        ui::MessageDlg(QStringLiteral("Não é possível baixar divergências do tipo Recepção Física."), ui::mtWarning, ui::mbOK);
        core::Abort();
    }
    const core::Variant empresa = campo(QStringLiteral("CODIGO_EMPRESA")).Value();
    auto permite = Abre(QStringLiteral("SELECT PERMITE_BAIXAR_DIVERGENCIA_NE \nFROM PALUN_MAT.PARAMETRO_MATERIAIS \n"
                                       "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA "),
                        {{QStringLiteral("CODIGO_EMPRESA"), empresa}});
    // Only the value 1 asks for a confirmed login. A company without a parameter row, or with
    // another value, goes straight on to the mode check.
    if (!permite->IsEmpty() && permite->Fields(0).AsInteger() == 1) {
        std::unique_ptr<TF_Login_Confirmacao, void (*)(TF_Login_Confirmacao*)> login(
            ui::CreateForm<TF_Login_Confirmacao>(this), [](TF_Login_Confirmacao* f) { ui::Free(f); });
        // The dialog is released on every way out; an error of the check reaches the user as it is.
        login->ShowModal();
        // A dialog closed without a successful login ends the click before anything has been
        // changed.
        if (!login->conectou) core::Abort();
        db::Query& q = *Q_PermissaoBaixarDivergencias;
        // The query object is kept between clicks and may still be open for another user. It is
        // closed first, so the rows read belong to the name typed in the login dialog.
        q.Close();
        q.ParamByName(QStringLiteral("CODIGO_EMPRESA")).setValue(empresa);
        q.ParamByName(QStringLiteral("USUARIO")).setAsString(login->Usuario->Text());
        q.Open();
        // One row for this company and user is permission enough; none of its columns is examined.
        if (q.IsEmpty()) {
            ui::MessageDlg(QStringLiteral("ATENÇÃO! Usuário sem permissão para Baixar Divergência!\rVerifique em Parâmetros "
                                          "de Materiais, aba Compras, sub-aba Usuários!"),
                           ui::mtWarning, ui::mbOK);
            core::Abort();
        }
    }

    // Workflow route: verificaAdvertencia may file an approval request, and verificaWorkflow then
    // locks or frees the screen according to what is stored. This handler does not set the invoice
    // to F on this route.
    if (formaBaixarDivergencia(empresa) != 0) {
        verificaAdvertencia();
        verificaWorkflow();
        return;
    }
    // Ends the click through Abort when a mandatory divergence is open, so the justification
    // dialog below is not even created.
    verificaAdvertenciaObrigatoria();
    {
        // The inner block ends the dialog's life before the screen is switched at the end of the
        // method.
        Justificativa justificativa;
        if (justificativa.confirmada()) {
            // User and time come from the database in one query, so the stamp does not depend on
            // the workstation's clock.
            auto agora = Abre(QStringLiteral("SELECT /*PRG #1754*/ user,\nsysdate\nFROM DUAL"), {});
            // The header must be in edit state before its fields are assigned. Edit is called only
            // when the record is not being edited or inserted already.
            if (!emEdicao()) lista().Edit();
            campo(QStringLiteral("USUARIO_BAIXA_DIVERGENCIA")).setValue(agora->Fields(0).Value());
            campo(QStringLiteral("DATA_BAIXA_DIVERGENCIA")).setValue(agora->Fields(1).Value());
            campo(QStringLiteral("JUSTIFICATIVA_BAIXA_DIVERGEN")).setAsString(justificativa.texto());
            // Code and description are set together, so the text on screen agrees with SITUACAO
            // "F" at once.
            campo(QStringLiteral("DESCRICAO_SITUACAO")).setAsString(QStringLiteral("FECHADA"));
            campo(QStringLiteral("SITUACAO")).setAsString(QStringLiteral("F"));
            EnviaWebHooks = QStringLiteral("S");
            Tipo_Operacao = QStringLiteral("I");
            if (emEdicao()) {
                // The header is put back into edit mode after the save, so the form goes on as it
                // was before.
                Grava();
                lista().Edit();
            }
        }
    }
    // Read after the dialog, so it covers both outcomes. A confirmed write-off has set F and the
    // screen is switched off; a cancelled one leaves, say, D, and the call gets true.
    const QString sit = situacao();
    ativaDesativaTela(sit != QLatin1String("F") && sit != QLatin1String("C") && sit != QLatin1String("R"));
}

void TF_Nota_Entrada_Detalhe_Novo::b_reabrirClick(QObject*) {
    // Writes no field itself. After the procedure has run, verificaWorkflow reads the workflow
    // again and frees the screen if no row is left, or keeps it locked if one still waits.
    validaNota(campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value());
    verificaWorkflow();
}

// ---- B, C. the checks before a write-off ----

// Only divergences still to be resolved count: one resolved already does not stand in the way.
void TF_Nota_Entrada_Detalhe_Novo::verificaAdvertenciaObrigatoria() {
    // The check of the manual route. Divergences of type "A" do not stop it; the justification
    // asked for afterwards covers them.
    const core::Variant nota = campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value();
    validaNota(nota);
    if (existeDivergencia(nota, "O")) {
        ui::MessageDlg(QStringLiteral("É necessário resolver todas as divergências do tipo \"Obrigatório!\""), ui::mtInformation,
                       ui::mbOK);
        core::Abort();
    }
}

void TF_Nota_Entrada_Detalhe_Novo::verificaAdvertencia() {
    // The check of the workflow route, with three outcomes: an open "O" divergence aborts the
    // click, no "A" divergence returns with nothing to file, and an "A" divergence asks for a
    // justification and files a request.
    const core::Variant nota = campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value();
    validaNota(nota);
    if (existeDivergencia(nota, "O")) {
        ui::MessageDlg(QStringLiteral("Para baixar divergências pelo workflow é necessário resolver todas as divergências do tipo "
                                      "\"Obrigatório!\""),
                       ui::mtInformation, ui::mbOK);
        core::Abort();
    }
    if (!existeDivergencia(nota, "A")) return;
    Justificativa justificativa;
    // A cancelled dialog is not an error here: no request is written, and the caller still goes on
    // to refresh the workflow's state.
    if (!justificativa.confirmada()) return;
    if (!emEdicao()) lista().Edit();
    // Only the justification goes into the header. The write-off's user and date stay untouched,
    // because the request is still waiting for its approval.
    campo(QStringLiteral("JUSTIFICATIVA_BAIXA_DIVERGEN")).setAsString(justificativa.texto());
    // The request starts with status 'P', which qryWorkflow shows as 'Pendente'. That is what
    // makes the verificaWorkflow call right after this method lock the screen.
    Executa(QStringLiteral("INSERT INTO PALUN_MAT.APROVACAO_DIVERGENCIA_WORKFLOW (ID_APROVACAO_DIVERG_WORKFLOW, "
                           "SEQUENCIAL_NOTA_ENTRADA, DATA, USUARIO, SITUACAO, JUSTIFICATIVA) VALUES (:ID, :NOTA, :DATA, :USUARIO, 'P', "
                           ":JUSTIFICATIVA)"),
            {{QStringLiteral("ID"), ProximaSequencia(QStringLiteral("palun_mat.sq_aprovacao_diverg_workflow"))},
             {QStringLiteral("NOTA"), nota},
             {QStringLiteral("DATA"), core::VarFromDateTime(DataHoraServidor())},
             {QStringLiteral("USUARIO"), UsuarioBanco()},
             {QStringLiteral("JUSTIFICATIVA"), justificativa.texto()}});
    if (emEdicao()) {
        Grava();
        lista().Edit();
    }
}

// ---- D. the workflow's state on screen ----

void TF_Nota_Entrada_Detalhe_Novo::verificaWorkflow() {
    // Manual mode: the reopen controls have no use and disappear, the header's own write-off data
    // is shown, and the edits are left as they are.
    if (formaBaixarDivergencia(campo(QStringLiteral("CODIGO_EMPRESA")).Value()) == 0) {
        b_reabrir->setEnabled(false);
        b_reabrir->setVisible(false);
        ReabrirDivergncias1->setEnabled(false);
        Panel36->setVisible(true);
        pnlWorkflow->setVisible(false);
        return;
    }
    b_reabrir->setVisible(true);
    Panel36->setVisible(false);
    pnlWorkflow->setVisible(true);
    // Reopened on each call, since the approval is given elsewhere and rows read earlier may be
    // out of date.
    qryWorkflow->Close();
    qryWorkflow->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).setValue(campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value());
    qryWorkflow->Open();
    // The button's caption serves as the state here. Unless it offers "&Fechar Nota", reopening is
    // switched off and no edit is touched. A new caption for that button has to be carried over to
    // this comparison.
    if (b_conferir_nota->Caption() != QLatin1String("&Fechar Nota")) {
        b_reabrir->setEnabled(false);
        return;
    }
    // A row gives one of the DECODE's four words, so an empty text means that the invoice has no
    // workflow row at all.
    const QString estado = qryWorkflow->IsEmpty() ? QString() : qryWorkflow->FieldByName(QStringLiteral("SITUACAO")).AsString().trimmed();
    const QList<ui::SpeedButton*> conferencia = Panel27->findChildren<ui::SpeedButton*>();
    if (!estado.isEmpty()) {
        // Of the four words only 'Aprovado' leaves here, with the controls as they stand. The
        // other three go on to the lock.
        if (estado != QLatin1String("Reprovado") && estado != QLatin1String("Pendente") && estado != QLatin1String("Vistado")) return;
        FecharNota1->setEnabled(false);
        BaixarDivergncias1->setEnabled(false);
        ReabrirDivergncias1->setEnabled(true);
        // Every edit (data-aware, date and plain ones), memo and combo box.
        habilitaEdicoes(*this, false, [](ui::Control*) { return true; });
        // Radio groups are not among the kinds habilitaEdicoes goes through, so they are switched
        // apart.
        for (auto* r : findChildren<ui::DBRadioGroup*>()) r->setEnabled(false);
        // New, save and exit stay usable on a locked screen. The buttons of Panel27 are left out
        // because the next loop sets them one by one.
        for (auto* b : findChildren<ui::SpeedButton*>())
            if (b != B_Novo && b != B_Grava && b != B_Sair && !conferencia.contains(b)) b->setEnabled(false);
        // While the request is unresolved, reopening is the one action left in this panel.
        for (auto* b : conferencia) b->setEnabled(b == b_reabrir);
        return;
    }

    // No workflow row: the screen is free again.
    FecharNota1->setEnabled(true);
    BaixarDivergncias1->setEnabled(true);
    ReabrirDivergncias1->setEnabled(false);
    const bool insercao = emInsercao();
    // `mantem` lists edits this method must not touch, in state or in colour. `travados` lists
    // those that stay disabled even on a free screen, though with the normal window colour.
    const QList<QWidget*> mantem{DBEdit5, DBEdit28, DBEdit6, DBEdit31, DBEdtCNPJPessoa, DBEdit1, DBEdit26};
    const QList<QWidget*> travados{DBEdit4, DBEdit25, DBEdit30, DBEdit32, DBEdit2, DBEdit3};
    for (auto* e : findChildren<ui::DBEdit*>()) {
        if (mantem.contains(e)) continue;
        e->setEnabled(!travados.contains(e));
        e->setColor(ui::clWindow);
    }
    // These two are in `mantem`, so the loop passed them by; a new invoice needs them open.
    if (insercao) {
        DBEdtCNPJPessoa->setEnabled(true);
        DBEdit1->setEnabled(true);
    }
    // Memos, combo boxes and plain edits; the date edits follow below.
    habilitaEdicoes(*this, true, [](ui::Control* c) {
        // The DBEdits were set above, some of them to disabled, and enabling them again here would
        // undo that.
        return !dynamic_cast<ui::DBEdit*>(c) && !dynamic_cast<ui::DateEdit*>(c);
    });
    for (auto* r : findChildren<ui::DBRadioGroup*>()) r->setEnabled(true);
    // These two dates can be typed only while the invoice is being inserted; on a stored one they
    // are greyed.
    for (ui::DBDateEdit* d : {DBDateEdit1, dbDataEmissao}) {
        d->setEnabled(insercao);
        d->setColor(insercao ? ui::clWindow : ui::clMenu);
    }
    for (auto* b : conferencia) b->setEnabled(b != b_reabrir);
    const QString sit = situacao();
    // Comes after the loop over Panel27, which would otherwise overrule it. Status D allows the
    // write-off in any case, V only when the record is not being inserted.
    b_baixar->setEnabled(sit == QLatin1String("D") || (sit == QLatin1String("V") && !insercao));
    ExibeChaveAcesso();
}

// ---- F. the import declaration of the current item ----

void TF_Nota_Entrada_Detalhe_Novo::validaDadosImportacao() {
    // Walks a table of required fields and stops at the first one missing: message, the right tab,
    // focus, Abort. The item screen must exist and Q_Item_Entrada must stand on the item to be
    // checked.
    TF_Nota_Entrada_Detalhe_Item_Novo& tela = *F_Nota_Entrada_Detalhe_Item_Novo;
    // One required column with its rule for "missing" and the place on screen where it is filled
    // in. With both flags false, null and blank text count as missing.
    struct Exigencia {
        const char* coluna;
        bool zeroFalta;  // 0 counts as missing, as an empty value does
        bool nuloFalta;  // only Null counts as missing
        const char* mensagem;
        ui::TabSheet* pagina;
        ui::Control* controle;
    };
    // The order of the rows is the order in which the user is sent to the gaps. TabSheet3 holds
    // the declaration's own data, TabSheet11 the amounts.
    const Exigencia exigencias[] = {
        {"TIPO_DI", false, true, "Para nota de importação é necessário informar o Tipo DI!", tela.TabSheet3, tela.cxDBRadioGroup2},
        {"NUMERO_DI", false, false, "Para nota de importação é necessário informar o Número DI!", tela.TabSheet3, tela.DBEdit62},
        {"DATA_REGISTRO_DI", false, false, "Para nota de importação é necessário informar a Data Registro DI!", tela.TabSheet3,
         tela.cxDBDateEdit1},
        {"ID_ENTIDADE_EXPORTADOR", false, false, "Código do exportador incorreto ou não informado!", tela.TabSheet3,
         tela.DBEdtExportador},
        {"UF_DESEMBARACO", false, false, "Para nota de importação é necessário informar a UF Desembaraço!", tela.TabSheet3,
         tela.DBEdit66},
        {"LOCAL_DESEMBARACO", false, false, "Para nota de importação é necessário informar o Local Desembaraço!", tela.TabSheet3,
         tela.DBEdit67},
        {"DATA_DESEMBARACO", false, false, "Para nota de importação é necessário informar a Data Desembaraco!", tela.TabSheet3,
         tela.cxDBDateEdit2},
        {"BASE_CALCULO_IMPORTACAO", true, false,
         "Para nota de importação é necessário informar a base de Cálculo do Imposto de Importação!", tela.TabSheet11, tela.DBEdit26},
        {"DESPESAS_ADUANEIRAS", false, true, "Para nota de importação é necessário informar o valor de despesas aduaneiras!",
         tela.TabSheet11, tela.DBEdit36},
        {"IOF", false, true, "Para nota de importação é necessário informar o imposto sobre operações financeiras (IOF)!",
         tela.TabSheet11, tela.DBEdit64},
    };
    for (const Exigencia& e : exigencias) {
        const db::Field* f = Q_Item_Entrada->FindField(QLatin1String(e.coluna));
        // A column the query does not have counts as missing too. With these flags an IOF of 0
        // passes, since only null fails there, while a BASE_CALCULO_IMPORTACAO of 0 is refused.
        const bool falta = !f || f->IsNull() || (!e.nuloFalta && f->AsString().trimmed().isEmpty()) ||
                           (e.zeroFalta && f->AsFloat() == 0);
        if (!falta) continue;
        ui::MessageDlg(QString::fromUtf8(e.mensagem), ui::mtWarning, ui::mbOK);
        // The outer page is opened before the inner one and the focus comes last, because a
        // control on a hidden page cannot take it.
        tela.PageControl1->setActivePage(tela.TS_Importacao);
        tela.PageControl2->setActivePage(e.pagina);
        if (e.controle->CanFocus()) e.controle->SetFocus();
        core::Abort();
    }
}

// ---- E. the items' cost apportionment against their value, before payable titles ----

void TF_Nota_Entrada_Detalhe_Novo::verificaDivergenciaRateioItem() {
    // Both sides of the comparison go through this format, so amounts are compared as text with
    // two decimals and differences below a cent do not matter.
    auto formata = [](double v) { return core::FormatFloat(QStringLiteral("##,###,###,##0.00"), v); };
    auto porCategoria = Abre(QStringLiteral("select objeto_custo_item_nota_entrada from palun_mat.categoria_nota_entrada\n"
                                            "where sequencial_categoria_entrada = :sequencial_categoria_entrada"),
                             {{QStringLiteral("sequencial_categoria_entrada"), campo(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).Value()}});
    // A category flagged 1 has all its items checked. Otherwise only the items with
    // APLICACAO_DIRETA 1 are looked at.
    const bool categoria = !porCategoria->IsEmpty() && porCategoria->Fields(0).AsInteger() == 1;
    // With no discount on the header, or no positive products and services total, the items' share
    // of the discount is ignored.
    const bool semDesconto = campo(QStringLiteral("DESCONTOS")).AsFloat() <= 0 ||
                             campo(QStringLiteral("TOTAL_PRODUTOS")).AsFloat() + campo(QStringLiteral("VALOR_SERVICO")).AsFloat() <= 0;
    QStringList materiais;
    db::Query& itens = *Q_Item_Entrada;
    // Moves the form's own item query. Afterwards it stands on the first item, not on the one that
    // was current before.
    for (itens.First(); !itens.Eof(); itens.Next()) {
        auto f = [&itens](const char* c) -> db::Field& { return itens.FieldByName(QLatin1String(c)); };
        if (!categoria && f("APLICACAO_DIRETA").AsInteger() != 1) continue;
        const double total = f("VALOR_TOTAL").AsFloat();
        // A total of 100.00 with a discount share of 10.00, freight of 5.00 and other expenses of
        // 1.00 gives 96.00, or 106.00 when semDesconto holds. A total of 0 gives an empty text,
        // which matches no formatted sum.
        const QString valorItem =
            total == 0 ? QString()
                       : formata((semDesconto ? total : total - f("DESCONTO_NOTA").AsFloat()) + f("VALOR_FRETE").AsFloat() +
                                 f("DESPESAS_ACESSORIAS").AsFloat());
        // The apportionment is added up per invoice, material and warehouse. NVL turns an item
        // without any apportionment into 0, so it is compared like the others.
        auto soma = Abre(QStringLiteral("SELECT NVL(SUM(VALOR),0) TOTAL FROM PALUN_MAT.OBJETO_CUSTO_ITEM_ENTRADA \n"
                                        "WHERE SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada\n"
                                        "and  codigo_material = :codigo_material\nand  codigo_almoxarifado = :codigo_almoxarifado"),
                         {{QStringLiteral("sequencial_nota_entrada"), campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value()},
                          {QStringLiteral("codigo_material"), f("CODIGO_MATERIAL").Value()},
                          {QStringLiteral("codigo_almoxarifado"), f("CODIGO_ALMOXARIFADO").Value()}});
        // The loop collects all the materials that differ, so the user gets them in one message
        // instead of one at a time.
        if (valorItem != formata(soma->Fields(0).AsFloat())) materiais << f("CODIGO_MATERIAL").AsString();
    }
    itens.First();
    // Returning normally lets the caller go on to the payable titles; the Abort below is what
    // holds them back.
    if (materiais.isEmpty()) return;
    ui::MessageDlg(QStringLiteral("Existem os itens (") + materiais.join(QLatin1Char(',')) +
                       QStringLiteral(") com divergência de rateio de custo. Necessário ajustar antes de adicionar os títulos a pagar!"),
                   ui::mtInformation, ui::mbOK);
    core::Abort();
}
