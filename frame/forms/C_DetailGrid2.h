#pragma once
// Record detail: edits one row of the query a browse list hands over. Novo and Grava may be
// overridden; Grava runs the focused data edit's exit itself.
#include "frame/forms/C_DetailBase.h"

class TF_DetailGrid2 : public TF_DetailBase {
public:
    explicit TF_DetailGrid2(QWidget* owner = nullptr, const QString& name = QStringLiteral("F_DetailGrid2"));

    ui::Translator* siLang_F_DetailGrid2;
    QWidget* CurrentComponent = nullptr;  // for the descendants
    // Shown again, the form comes back on its first field rather than on the one left focused
    // when it was closed (the show runs before the form is on screen, where no field can be focused).
    bool ReabreNoPrimeiroCampo = false;

    // Asks "Deseja excluir registro?" and deletes the current row without showing the form.
    void ExcluiRegistro(db::Query& MTable);

    void Grava() override;
    void ExecutaOnExit() override;

    void FormShow(QObject* Sender) override;
    void FormClose(QObject* Sender, ui::TCloseAction& Action) override;
    void B_NovoClick(QObject* Sender) override;
    void B_GravaClick(QObject* Sender) override;
};
