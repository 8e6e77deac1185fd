#pragma once
// The dialogs of an unattended run (automatic imports): nobody is there to answer,
// so any dialog raises an exception carrying its text.
#include "platform/ui/Dialogs.h"

namespace ui {

class UnattendedDialogs : public Dialogs {
public:
    using Dialogs::MessageDlg;
    TModalResult MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) override;
    void ShowMessage(const QString& text) override;
    int MessageBox(const QString& text, const QString& caption, int flags) override;
    bool InputQuery(const QString& caption, const QString& prompt, QString& value) override;
    bool OpenFile(const FileRequest& request, QString& fileName) override;
    bool SaveFile(const FileRequest& request, QString& fileName) override;
    bool SelectDirectory(const QString& caption, const QString& root, QString& directory) override;
    bool PrinterSetup(PrinterSettings& settings) override;
    bool SerialSetup(SerialSettings& settings) override;
};

// Installs the unattended dialogs while it lives, then puts the previous service back.
class UnattendedScope {
public:
    UnattendedScope();
    ~UnattendedScope();
    UnattendedScope(const UnattendedScope&) = delete;
    UnattendedScope& operator=(const UnattendedScope&) = delete;

private:
    std::unique_ptr<Dialogs> previous_;
};

}  // namespace ui
