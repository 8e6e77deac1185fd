#pragma once
// What both generations of the record detail share: the row handed over by the caller, the
// session's rights, the record calls, the save and deletion frames, read-only mode and the
// commit hook. TF_DetailGrid2 and TF_DetailGrid5 add their tool bars, texts and differences.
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
