/*
 * Fills in the hooks of the shared record detail with fixed Portuguese texts and a deletion that
 * asks first. The exit of the focused edit runs inside Grava, so the buttons call Grava alone. An
 * exception from Grava passes through both button handlers, so neither the new row nor the close
 * happens after a failed save.
 */
#include "frame/forms/C_DetailGrid2.h"

#include "frame/U_DataModule_Library.h"
#include "platform/ui/Translator.h"

TF_DetailGrid2::TF_DetailGrid2(QWidget* owner, const QString& name) : TF_DetailBase(owner, name) {
    montaBotoes(QStringLiteral("Grava e insere um novo registro"), QStringLiteral("Grava e fecha a tela"),
                QStringLiteral("Fechar a tela"), false);
    siLang_F_DetailGrid2 = new ui::Translator(this, QStringLiteral("siLang_F_DetailGrid2"));
    if (DataModule_Library) siLang_F_DetailGrid2->setLangDispatcher(DataModule_Library->siLangDispatcher_Main);
}

void TF_DetailGrid2::ExcluiRegistro(db::Query& MTable) {
    if (ui::MessageDlg(QStringLiteral("Deseja excluir registro?"), ui::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
    excluiNoFrame(MTable);
}

void TF_DetailGrid2::Grava() {
    ExecutaOnExit();
    TF_DetailBase::Grava();
}

void TF_DetailGrid2::ExecutaOnExit() { executaSaida(false); }

void TF_DetailGrid2::FormShow(QObject*) {
    if (!FirstTabField || !FirstTabField->isEnabled()) return;
    // A failure while focusing is swallowed, so it cannot keep the form from being shown.
    try {
        auto* c = ui::controlOf(FirstTabField);
        if (c && c->CanFocus()) {
            c->SetFocus();
        } else if (ReabreNoPrimeiroCampo && !isVisible() && focusWidget() && focusWidget() != FirstTabField &&
                   FirstTabField->isVisibleTo(this) && FirstTabField->focusPolicy() != Qt::NoFocus) {
            FirstTabField->setFocus(Qt::OtherFocusReason);  // taken as the form appears
        }
    } catch (...) {
    }
}

void TF_DetailGrid2::FormClose(QObject*, ui::TCloseAction& Action) {
    perguntaAoFechar(QStringLiteral("Dados alterados. Deseja gravar o registro?"), Action);
}

void TF_DetailGrid2::B_NovoClick(QObject*) {
    Grava();
    Novo();
    // The form is already on screen, so the show handler is called by hand to bring the focus back
    // to the first field.
    if (OnShow) OnShow(this);
}

void TF_DetailGrid2::B_GravaClick(QObject*) {
    Grava();
    Close();
}
