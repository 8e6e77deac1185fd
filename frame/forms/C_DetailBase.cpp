/*
 * Drives the editing of one record in a modal window over a query owned by the caller.
 * NovoRegistro, AlteraRegistro and ConsultaRegistro set MainTable, prepare the window's mode and
 * show it, and the first two cancel an edit still open when it closes. Saving and deleting both go
 * through frame, which ties the posted changes, the OnCommit hook and the database commit
 * together. Read-only mode is only requested before the show, through SaveObjectsNow, and is
 * applied by FormActivate.
 */
#include "frame/forms/C_DetailBase.h"

#include "frame/U_Global_Library.h"
#include "frame/forms/C_Direitos.h"
#include "frame/forms/C_TeclaEnter.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Menus.h"

// Empty defaults that FormCreate installs, so a form with no extra work of its own needs no hook;
// one that has some must assign it after FormCreate, or it is overwritten.
void CommitPadrao(bool) {}
void CancelPadrao(bool) {}

TF_DetailBase::TF_DetailBase(QWidget* owner, const QString& name) : ui::Form(owner, name) {
    setPosition(ui::poScreenCenter);
    setKeyPreview(true);
    PopupMenu1 = new ui::PopupMenu(this, QStringLiteral("PopupMenu1"));
    Novo1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Novo1"), QStringLiteral("&Novo"), QKeySequence(Qt::Key_Insert));
    Grava1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Grava1"), QStringLiteral("&Grava"), QKeySequence(Qt::CTRL | Qt::Key_S));
    N1 = new ui::MenuItem(PopupMenu1, QStringLiteral("N1"), QStringLiteral("-"));
    Sair1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Sair1"), QStringLiteral("&Sair"), QKeySequence(Qt::Key_Escape));
    setPopupMenu(PopupMenu1);
    PopupMenu2 = new ui::PopupMenu(this, QStringLiteral("PopupMenu2"));
    Adiciona1 = new ui::MenuItem(PopupMenu2, QStringLiteral("Adiciona1"), QStringLiteral("&Adiciona"), QKeySequence(Qt::Key_Insert));
    Modifica1 = new ui::MenuItem(PopupMenu2, QStringLiteral("Modifica1"), QStringLiteral("&Modifica"),
                                 QKeySequence(Qt::ALT | Qt::Key_Return));
    Exclui1 = new ui::MenuItem(PopupMenu2, QStringLiteral("Exclui1"), QStringLiteral("&Exclui"), QKeySequence(Qt::CTRL | Qt::Key_Delete));

    Corpo = MontaToolBarFrame(*this);

    OnCreate = [this](QObject* s) { FormCreate(s); };
    OnShow = [this](QObject* s) { FormShow(s); };
    OnClose = [this](QObject* s, ui::TCloseAction& a) { FormClose(s, a); };
    OnActivate = [this](QObject* s) { FormActivate(s); };
    OnKeyPress = [this](QObject* s, QChar& k) { FormKeyPress(s, k); };
    Novo1->OnClick = [this](QObject* s) { Novo1Click(s); };
    Grava1->OnClick = [this](QObject* s) { Grava1Click(s); };
    Sair1->OnClick = [this](QObject* s) { Sair1Click(s); };
}

// The constructor does not create these buttons, so this has to run before the form is shown:
// ConsultaRegistro and the menu handlers use them without a null check.
void TF_DetailBase::montaBotoes(const QString& hintNovo, const QString& hintGrava, const QString& hintSair,
                                bool separadores) {
    if (separadores) ToolBar1->addSeparator(QStringLiteral("Template_Separator1"));
    B_Novo = CriaBotao(ToolBar1, QStringLiteral("B_Novo"), QStringLiteral("&Novo"), hintNovo);
    B_Grava = CriaBotao(ToolBar1, QStringLiteral("B_Grava"), QStringLiteral("&Grava"), hintGrava);
    if (separadores) ToolBar1->addSeparator(QStringLiteral("Template_Separator2"));
    B_Sair = CriaBotao(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"), hintSair);
    B_Novo->OnClick = [this](QObject* s) { B_NovoClick(s); };
    B_Grava->OnClick = [this](QObject* s) { B_GravaClick(s); };
    B_Sair->OnClick = [this](QObject* s) { B_SairClick(s); };
}

void TF_DetailBase::FormCreate(QObject*) {
    OnCommit = CommitPadrao;
    OnCancel = CancelPadrao;
    SavedObjectsCount = 0;
}

void TF_DetailBase::leDireitos() {
    const DireitosSessao d = LeDireitosSessao();
    NO_Insert = d.NO_Insert;
    NO_Update = d.NO_Update;
    NO_Delete = d.NO_Delete;
}

void TF_DetailBase::saiModoSomenteLeitura() { SaiModoSomenteLeitura(*this, SavedObjects, SavedObjectsCount); }

void TF_DetailBase::cancelaSePendente() {
    // MainTable stays null until one of the opening methods or excluiNoFrame sets it.
    if (!MainTable) return;
    const auto estado = MainTable->State();
    if (estado == db::DataSetState::Edit || estado == db::DataSetState::Insert) MainTable->Cancel();
}

void TF_DetailBase::NovoRegistro(db::Query& MTable) {
    MainTable = &MTable;
    leDireitos();
    // The form object can be shown again, so controls locked by an earlier read-only showing are
    // released first. The flag is then cleared, because a new record is open for typing even when
    // NO_Update is set.
    saiModoSomenteLeitura();
    SaveObjectsNow = false;
    Novo();
    ShowModal();
    cancelaSePendente();
}

// Read-only mode is left here too (not only the show handler given back): a second read-only
// showing would otherwise record the controls already disabled and never enable them again.
void TF_DetailBase::AlteraRegistro(db::Query& MTable) {
    MainTable = &MTable;
    leDireitos();
    saiModoSomenteLeitura();
    // Without the right to update, the first activation locks the controls.
    SaveObjectsNow = NO_Update;
    Altera();
    ShowModal();
    cancelaSePendente();
}

void TF_DetailBase::ConsultaRegistro(db::Query& MTable) {
    MainTable = &MTable;
    // The states are remembered rather than assumed to be on, so a button that was already
    // disabled stays that way after the consultation. The record is not put into edit here.
    const bool grava = B_Grava->isEnabled(), novo = B_Novo->isEnabled();
    const bool grava1 = Grava1->Enabled(), novo1 = Novo1->Enabled();
    B_Grava->setEnabled(false);
    B_Novo->setEnabled(false);
    Grava1->setEnabled(false);
    Novo1->setEnabled(false);
    ShowModal();
    B_Grava->setEnabled(grava);
    B_Novo->setEnabled(novo);
    Grava1->setEnabled(grava1);
    Novo1->setEnabled(novo1);
}

void TF_DetailBase::Novo() { MainTable->Insert(); }

void TF_DetailBase::Altera() { MainTable->Edit(); }

void TF_DetailBase::Cancela() { MainTable->CancelUpdates(); }

// Runs trabalho and the OnCommit hook as one unit; exclusao tells the hook whether it is a
// deletion. On failure the database is rolled back, desfaz brings the dataset to a usable state,
// and the original exception goes on to the caller.
void TF_DetailBase::frame(bool exclusao, const std::function<void()>& trabalho, const std::function<void()>& desfaz) {
    db::Database& base = MainTable->database();
    // A transaction that is already open is joined, and it is committed or rolled back together
    // with this work.
    if (!base.InTransaction()) base.StartTransaction();
    try {
        trabalho();
        if (OnCommit) OnCommit(exclusao);
        if (base.InTransaction()) base.Commit();
    } catch (...) {
        // Kept before the cleanup, since the rollback or desfaz may throw as well and would
        // otherwise replace it.
        const std::exception_ptr erro = std::current_exception();
        try {
            if (base.InTransaction()) base.Rollback();
            desfaz();
        } catch (...) {
            // the first failure is the one the user must see
        }
        std::rethrow_exception(erro);
    }
    // Reached only after a successful commit: the cached changes must survive a failure so that
    // they can be applied again.
    MainTable->CommitUpdates();
}

// If saving fails the record returns to edit state, so the user can correct it and try again with
// the typed values.
void TF_DetailBase::Grava() {
    frame(false,
          [this] {
              MainTable->Post();
              MainTable->ApplyUpdates();
          },
          [this] { Altera(); });
}

// MainTable is set first because both frame and the two lambdas work on it. A failed deletion
// drops the cached changes, which brings the row back.
void TF_DetailBase::excluiNoFrame(db::Query& MTable) {
    MainTable = &MTable;
    frame(true,
          [this] {
              MainTable->Delete();
              MainTable->ApplyUpdates();
          },
          [this] { Cancela(); });
}

// Runs the exit rule of the focused data edit on demand, so that its exception reaches the caller.
// For another kind of control there is no rule to run here, and the focus is cleared only if
// limpaSempre asks for it.
void TF_DetailBase::executaSaida(bool limpaSempre) {
    QWidget* ativo = ActiveControl();
    ui::Control* controle = ativo ? ui::controlOf(ativo) : nullptr;
    const bool edicaoDeDados = dynamic_cast<ui::Edit*>(controle) && dynamic_cast<ui::DBControl*>(controle);
    if (!edicaoDeDados) {
        if (limpaSempre) setActiveControl(nullptr);
        return;
    }
    // The handler is taken off before the focus moves; otherwise clearing the active control would
    // fire it, and the explicit call below would run it a second time.
    ui::NotifyEvent saida = std::move(controle->OnExit);
    controle->OnExit = nullptr;
    auto devolve = [&] {
        controle->OnExit = saida;
        if (controle->CanFocus()) controle->SetFocus();
    };
    try {
        setActiveControl(nullptr);
        if (saida) saida(ativo);
    } catch (...) {
        const std::exception_ptr erro = std::current_exception();
        try {
            // A failure while giving the handler and focus back must not hide the error of the
            // exit rule.
            devolve();
        } catch (...) {
        }
        std::rethrow_exception(erro);
    }
    devolve();
}

void TF_DetailBase::perguntaAoFechar(const QString& pergunta, ui::TCloseAction& Action) {
    // No question is asked when there is nothing to save: no table, no right to update, or a table
    // that does not cache its changes.
    if (!MainTable || NO_Update || !MainTable->CachedUpdates()) return;
    if (!MainTable->UpdatesPending() && !RegistroAlterado(MainTable)) return;
    switch (ui::MessageDlg(pergunta, ui::mtConfirmation, ui::mbYesNoCancel)) {
    case ui::mrYes: Grava(); break;
    case ui::mrNo: Cancela(); break;
    // Cancel, or a dialog closed without an answer, keeps the window open with the edits
    // untouched.
    default: Action = ui::caNone; break;
    }
}

void TF_DetailBase::FormActivate(QObject*) {
    // Activation comes each time the window regains focus, so the flag limits the locking to once
    // per showing.
    if (!SaveObjectsNow) return;
    setVisible(true);
    // Leftover records from an earlier lock are restored first, for the reason given at
    // AlteraRegistro.
    if (SavedObjectsCount > 0) saiModoSomenteLeitura();
    EntraModoSomenteLeitura(*this, SavedObjects, SavedObjectsCount);
    SaveObjectsNow = false;
}

void TF_DetailBase::FormKeyPress(QObject*, QChar& Key) { TrataEnter(*this, Key, {}); }

void TF_DetailBase::B_SairClick(QObject*) { Close(); }

// The menu items go through the buttons' Click, so menu and toolbar share one handler even when a
// descendant replaces it.
void TF_DetailBase::Novo1Click(QObject*) { B_Novo->Click(); }

void TF_DetailBase::Grava1Click(QObject*) { B_Grava->Click(); }

void TF_DetailBase::Sair1Click(QObject*) { B_Sair->Click(); }
