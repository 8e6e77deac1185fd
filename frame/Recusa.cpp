/*
 * Both refusals run in a fixed order: the box, then the focus, then core::Abort, which throws and
 * so has to be last.
 */
#include "frame/Recusa.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Control.h"

#include <QWidget>

namespace {

void focaSePuder(QWidget* foco) {
    if (!foco) return;
    if (auto* controle = dynamic_cast<ui::Control*>(foco)) {
        if (controle->Focused() || !controle->CanFocus()) return;
        // A core::Exception from SetFocus is dropped, so the caller gets the abort and not a
        // second error.
        try {
            controle->SetFocus();
        } catch (const core::Exception&) {
        }
    } else if (foco->isVisible() && foco->isEnabled()) {
        foco->setFocus(Qt::OtherFocusReason);
    }
}

}  // namespace

void Recusa(const QString& Mensagem, ui::TMsgDlgType Tipo, QWidget* Foco) {
    ui::MessageDlg(Mensagem, Tipo, ui::mbOK);
    focaSePuder(Foco);
    core::Abort();
}

void Recusa(const QString& Mensagem, const QString& Titulo, int Caixa, QWidget* Foco) {
    ui::MessageBox(Mensagem, Titulo, Caixa);
    focaSePuder(Foco);
    core::Abort();
}
