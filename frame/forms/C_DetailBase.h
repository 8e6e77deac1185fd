#pragma once
// What both generations of the record detail share: the row handed over by the caller, the
// session's rights, the record calls, the save and deletion frames, read-only mode and the
// commit hook. TF_DetailGrid2 and TF_DetailGrid5 add their tool bars, texts and differences.
//
// The save frame, Grava, which every save of a detail takes (the dataset's own steps are
// those written in platform/db/DataSet.h):
//   0. The focused data edit's exit handler runs once (ExecutaOnExit). TF_DetailGrid2 runs
//      it inside its Grava; TF_DetailGrid5 does not: its B_GravaClick, B_NovoClick and
//      FormClose run it before calling Grava, and any other caller of Grava runs it first.
//   1. A transaction on MainTable's database is started unless one is open; an open one
//      (the caller's) is joined and committed by this save.
//   2. MainTable->Post(): its BeforePost and AfterPost rules run now.
//   3. MainTable->ApplyUpdates(): the cached rows are written by its UpdateSql.
//   4. OnCommit(false), inside the transaction (a descendant's work that must commit or
//      roll back with the save; the default CommitPadrao does nothing).
//   5. Commit, when a transaction is still open (a server block of the rules may have
//      committed the session already: the rollback below cannot undo that COMMIT).
//   6. Only after the commit: MainTable->CommitUpdates() marks the cached rows as stored.
//   Any exception in 2 to 5 (also an EAbort of a rule): rollback when a transaction is
//   open, then Altera (MainTable->Edit(): a row whose post failed is still in edit or insert
//   with what was typed; a row posted before the failure is put in edit again, still
//   pending as inserted or modified), then the same exception is raised again. The cache
//   is not marked stored, so every change stays pending and a second Grava writes it all
//   again. A failure of the rollback or of Altera
//   is swallowed: the first failure is the one raised. An exception in step 0 raises before
//   any transaction starts; the exit handler is back on its control and focus is on it.
//
// The deletion frame (ExcluiRegistro of both generations, once the deletion is confirmed;
// TF_DetailGrid5 may take the answer from its caller): the same transaction steps with
// Delete instead of Post, then ApplyUpdates, OnCommit(true), commit, CommitUpdates. On any
// exception: rollback, Cancela (MainTable->CancelUpdates(): every cached change of the
// query is dropped, not only the deletion), raise again. Anything but Yes starts nothing.
//
// OnCancel is kept for descendants and never called here. Closing with changes asks the
// generation's question: Yes runs Grava (a failure keeps the form open), No runs Cancela,
// Cancel keeps the form open. NovoRegistro and AlteraRegistro cancel a row the form left in
// edit or insert once ShowModal returns, so an unsaved row never outlives the form.
#include "frame/forms/C_SavedObjects.h"
#include "frame/forms/C_ToolBarFrame.h"
#include "platform/ui/Form.h"

#include <functional>

namespace db {
class Query;
}
namespace ui {
class MenuItem;
class PopupMenu;
class Translator;
}  // namespace ui

// The commit hook: false for a save, true for a deletion. It runs inside the transaction.
using TOperacaoEvent = std::function<void(bool Operacao)>;
void CommitPadrao(bool Operacao);
void CancelPadrao(bool Operacao);

class TF_DetailBase : public ui::Form {
public:
    TF_DetailBase(QWidget* owner, const QString& name);

    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* Novo1;
    ui::MenuItem* Grava1;
    ui::MenuItem* N1;
    ui::MenuItem* Sair1;
    ui::PopupMenu* PopupMenu2;  // for the descendants' sub-grids; no action here
    ui::MenuItem* Adiciona1;
    ui::MenuItem* Modifica1;
    ui::MenuItem* Exclui1;
    ui::Panel* Panel_ToolBar;
    ui::Bevel* Bevel_Panel;
    ui::Panel* Panel_TopToolBar;
    ui::ToolBar* ToolBar1;
    ui::SpeedButton* B_Novo = nullptr;
    ui::SpeedButton* B_Grava = nullptr;
    ui::SpeedButton* B_Sair = nullptr;

    QString LogPalun;
    TSavedObjects SavedObjects;
    int SavedObjectsCount = 0;
    bool SaveObjectsNow = false;
    db::Query* MainTable = nullptr;
    ui::TModalResult ButtonResult = ui::mrNone;
    QWidget* FirstTabField = nullptr;
    TOperacaoEvent OnCommit;
    TOperacaoEvent OnCancel;  // never called here
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;

    void NovoRegistro(db::Query& MTable);
    void AlteraRegistro(db::Query& MTable);
    // Shows the row with saving disabled; each of the disabled controls gets its own state back.
    void ConsultaRegistro(db::Query& MTable);

    virtual void Novo();
    void Altera();
    virtual void Grava();
    void Cancela();
    virtual void ExecutaOnExit() = 0;

    virtual void FormCreate(QObject* Sender);
    virtual void FormShow(QObject* Sender) = 0;
    virtual void FormClose(QObject* Sender, ui::TCloseAction& Action) = 0;
    virtual void FormActivate(QObject* Sender);
    virtual void FormKeyPress(QObject* Sender, QChar& Key);
    virtual void B_NovoClick(QObject* Sender) = 0;
    virtual void B_GravaClick(QObject* Sender) = 0;
    virtual void B_SairClick(QObject* Sender);
    void Novo1Click(QObject* Sender);
    void Grava1Click(QObject* Sender);
    void Sair1Click(QObject* Sender);

protected:
    // Builds the tool bar (the buttons come from the generation) and wires the handlers.
    void montaBotoes(const QString& hintNovo, const QString& hintGrava, const QString& hintSair, bool separadores);
    // The transaction frame: start unless open, the work, the commit hook, commit; on failure
    // roll back, then undo (edit state again, or the cached changes dropped) and raise again.
    void frame(bool exclusao, const std::function<void()>& trabalho, const std::function<void()>& desfaz);
    // Deletes the current row of MTable in the frame.
    void excluiNoFrame(db::Query& MTable);
    // Runs the focused data edit's exit handler once. With limpaSempre the focus is cleared
    // whatever the control is.
    void executaSaida(bool limpaSempre);
    // The close question: Yes saves, No discards, Cancel keeps the form open.
    void perguntaAoFechar(const QString& pergunta, ui::TCloseAction& Action);
    void leDireitos();
    void saiModoSomenteLeitura();
    void cancelaSePendente();

    QVBoxLayout* Corpo;
};
