#pragma once
// The dialogs service: every message box the system shows goes through ui::dialogs(),
// so tests can script the answers and unattended runs can turn messages into errors.
#include <QString>

#include <memory>

namespace ui {

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Buttons of MessageDlg, combined as flags.
enum TMsgDlgBtn : unsigned {
    mbYes = 1u << 0, mbNo = 1u << 1, mbOK = 1u << 2, mbCancel = 1u << 3,
    mbAbort = 1u << 4, mbRetry = 1u << 5, mbIgnore = 1u << 6, mbAll = 1u << 7,
};
using TMsgDlgButtons = unsigned;
constexpr TMsgDlgButtons mbYesNo = mbYes | mbNo;
constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;

// Modal results.
using TModalResult = int;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
                       mrYes = 6, mrNo = 7, mrAll = 8;

// MessageBox flags and answers, with their classic values.
constexpr int MB_OK = 0x00, MB_OKCANCEL = 0x01, MB_YESNOCANCEL = 0x03, MB_YESNO = 0x04,
              MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20, MB_ICONWARNING = 0x30, MB_ICONINFORMATION = 0x40,
              MB_DEFBUTTON2 = 0x100;
constexpr int IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7;

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual TModalResult MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) = 0;
    virtual void ShowMessage(const QString& text) = 0;
    virtual int MessageBox(const QString& text, const QString& caption, int flags) = 0;
};

// The installed service; the Qt message boxes unless something else was installed.
Dialogs& dialogs();
// Installs a service and returns the previous one (nullptr restores the Qt message boxes).
std::unique_ptr<Dialogs> setDialogs(std::unique_ptr<Dialogs> service);

// Shorthands for the call sites.
inline TModalResult MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) {
    return dialogs().MessageDlg(text, type, buttons);
}
inline void ShowMessage(const QString& text) { dialogs().ShowMessage(text); }

}  // namespace ui
