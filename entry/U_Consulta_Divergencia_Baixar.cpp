/*
 * Asks for a written justification and answers through the modal result: mrOk when the memo holds
 * more than white space, mrCancel otherwise. The text stays in Memo1 for the caller to read, as
 * typed, since trimming is used for the test alone.
 */
#include "entry/U_Consulta_Divergencia_Baixar.h"

#include "platform/core/Exceptions.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdControls.h"

TF_Consulta_Divergencia_Baixar* F_Consulta_Divergencia_Baixar = nullptr;

TF_Consulta_Divergencia_Baixar::TF_Consulta_Divergencia_Baixar(QWidget* owner)
    : TFilter(owner, QStringLiteral("F_Consulta_Divergencia_Baixar")) {
    setCaption(QStringLiteral("Informe uma Justificativa..."));
    Memo1 = new ui::Memo(this, QStringLiteral("Memo1"));
    Memo1->setMaxLength(250);
    Corpo->addWidget(Memo1, 1);
    PopupMenu1 = new ui::PopupMenu(this, QStringLiteral("PopupMenu1"));
    Cancela1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Cancela1"), QStringLiteral("Cancela"));
    Cancela1->setShortCut(QKeySequence(Qt::Key_Escape));
    // The item is there for its Esc shortcut, which runs the same handler as the cancel button.
    Cancela1->setVisible(false);
    Cancela1->OnClick = [this](QObject* s) { B_CancelaClick(s); };
    OnShow = [this](QObject* s) { FormShow(s); };
    resize(420, 200);
}

void TF_Consulta_Divergencia_Baixar::FormShow(QObject*) {
    if (Memo1->CanFocus()) Memo1->SetFocus();
}

void TF_Consulta_Divergencia_Baixar::B_OKClick(QObject*) {
    if (Memo1->Text().trimmed().isEmpty()) {
        ui::MessageDlg(QStringLiteral("Justificativa inválida !"), ui::mtError, ui::mbOK);
        if (Memo1->CanFocus()) Memo1->SetFocus();
        // Abort leaves the handler by exception, so mrOk is not set and the dialog stays open for
        // another try.
        core::Abort();
    }
    setModalResult(ui::mrOk);
}

void TF_Consulta_Divergencia_Baixar::B_CancelaClick(QObject*) { setModalResult(ui::mrCancel); }
