#pragma once
// A refusal of what the user asked: the message, the focus on the control the rule names, then
// the silent abort (core::EAbort), so the event ends without a further word.
#include "platform/ui/Dialogs.h"

#include <QString>

class QWidget;

// Shows Mensagem (ui::MessageDlg with OK) and puts the focus on Foco when it can take it: a
// shown, enabled control that does not have the focus yet; a refusal of the control being left
// does not matter, since the abort follows. With Foco nullptr the focus stays where it is.
[[noreturn]] void Recusa(const QString& Mensagem, ui::TMsgDlgType Tipo, QWidget* Foco);
// The same in a captioned box: ui::MessageBox with Titulo and Caixa (its MB_ buttons and icon).
[[noreturn]] void Recusa(const QString& Mensagem, const QString& Titulo, int Caixa, QWidget* Foco);
