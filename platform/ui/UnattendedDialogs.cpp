/*
 * Turns every dialog request into a core::Exception, so code that would wait for an answer stops
 * at once. UnattendedScope swaps this service in and restores the earlier one.
 */
#include "platform/ui/UnattendedDialogs.h"

#include "platform/core/Exceptions.h"

namespace ui {

namespace {

// Being noreturn, it lets the non-void methods below end without a return value.
[[noreturn]] void raise(const QString& text) { throw core::Exception(text); }

}  // namespace

TModalResult UnattendedDialogs::MessageDlg(const QString& text, TMsgDlgType, TMsgDlgButtons) { raise(text); }
void UnattendedDialogs::ShowMessage(const QString& text) { raise(text); }
int UnattendedDialogs::MessageBox(const QString& text, const QString&, int) { raise(text); }
// Carries the prompt, not the caption; the value passed in is left untouched.
bool UnattendedDialogs::InputQuery(const QString&, const QString& prompt, QString&) { raise(prompt); }
bool UnattendedDialogs::OpenFile(const FileRequest& request, QString&) { raise(request.title); }
bool UnattendedDialogs::SaveFile(const FileRequest& request, QString&) { raise(request.title); }
bool UnattendedDialogs::SelectDirectory(const QString& caption, const QString&, QString&) { raise(caption); }
bool UnattendedDialogs::PrinterSetup(PrinterSettings&) { raise(QStringLiteral("Configuração da impressora")); }
bool UnattendedDialogs::SerialSetup(SerialSettings&) { raise(QStringLiteral("Configuração da porta serial")); }

// setDialogs hands back the service it replaces, and the scope owns it meanwhile. Nested scopes
// must end in reverse order, or the wrong service is restored.
UnattendedScope::UnattendedScope() : previous_(setDialogs(std::make_unique<UnattendedDialogs>())) {}
UnattendedScope::~UnattendedScope() { setDialogs(std::move(previous_)); }

}  // namespace ui
