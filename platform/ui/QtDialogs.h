/*
 * Declares the implementation of Dialogs that opens real windows and blocks until the user
 * answers.
 */
#pragma once
// The production dialogs: Qt message boxes, input dialog and file choosers.
#include "platform/ui/Dialogs.h"

namespace ui {

// The using declaration keeps the other MessageDlg overloads of Dialogs callable, which the
// overrides here would otherwise hide.
class QtDialogs : public Dialogs {
public:
    using Dialogs::MessageDlg;
    TModalResult MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) override;
    TModalResult MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                            TMsgDlgBtn defaultButton) override;
    void ShowMessage(const QString& text) override;
    int MessageBox(const QString& text, const QString& caption, int flags) override;
    // For this and the choosers below, true means confirmed; on false the reference argument is
    // unchanged.
    bool InputQuery(const QString& caption, const QString& prompt, QString& value) override;
    bool OpenFile(const FileRequest& request, QString& fileName) override;
    bool SaveFile(const FileRequest& request, QString& fileName) override;
    bool SelectDirectory(const QString& caption, const QString& root, QString& directory) override;
    bool PrinterSetup(PrinterSettings& settings) override;
    bool SerialSetup(SerialSettings& settings) override;
    // checked is input and output, and is updated on a No as well.
    bool ConfirmWithCheckBox(const QString& caption, const QString& text, const QString& checkCaption, bool& checked) override;
};

}  // namespace ui
