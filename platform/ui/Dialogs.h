#pragma once
// The dialogs service: every message box, input box and file chooser the system shows
// goes through ui::dialogs(), so tests can script the answers and unattended runs can
// turn messages into errors.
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
constexpr int MB_ICONSTOP = MB_ICONERROR, MB_ICONEXCLAMATION = MB_ICONWARNING, MB_ICONASTERISK = MB_ICONINFORMATION;
constexpr int IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7;

// What a file chooser asks for.
struct FileRequest {
    QString title;
    QString filter;      // "Texto (*.txt)|*.txt|Todos (*.*)|*.*" or Qt's own "Texto (*.txt);;Todos (*)"
    QString initialDir;
    QString fileName;    // proposed name
    QString defaultExt;
};

// The printer set-up of a dot-matrix job: the spooler queue, or the port when the spooler is not used.
struct PrinterSettings {
    QString printer;  // empty: the default queue
    QString port;     // "LPT1", "COM1", "USB1"...
    int copies = 1;
    bool useSpooler = true;
};

// The set-up of a serial port (a bar-code reader): texts as the set-up dialog offers them.
struct SerialSettings {
    QString port;
    int baudRate = 9600;
    int dataBits = 8;
    QString stopBits = QStringLiteral("1");         // "1", "1.5", "2"
    QString parity = QStringLiteral("Nenhum");      // "Nenhum", "Par", "Ímpar", "Marca", "Espaço"
    QString flowControl = QStringLiteral("Nenhum"); // "Nenhum", "Hardware", "Software"
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual TModalResult MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) = 0;
    virtual void ShowMessage(const QString& text) = 0;
    virtual int MessageBox(const QString& text, const QString& caption, int flags) = 0;

    // With the button that Enter answers; the services that have no default
    // button answer as MessageDlg does.
    virtual TModalResult MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                                    TMsgDlgBtn defaultButton);
    // Answers false when cancelled; value holds the proposal and the answer.
    virtual bool InputQuery(const QString& caption, const QString& prompt, QString& value);
    // The chosen file, or false when cancelled.
    virtual bool OpenFile(const FileRequest& request, QString& fileName);
    virtual bool SaveFile(const FileRequest& request, QString& fileName);
    virtual bool SelectDirectory(const QString& caption, const QString& root, QString& directory);
    // Answers false when cancelled; settings hold the proposal and the answer.
    virtual bool PrinterSetup(PrinterSettings& settings);
    // The same for a serial port.
    virtual bool SerialSetup(SerialSettings& settings);
    // A Yes/No question with a check box under its text; checked holds the box's state before
    // and after. True for Yes. Without a box of its own a service asks the plain question.
    virtual bool ConfirmWithCheckBox(const QString& caption, const QString& text, const QString& checkCaption, bool& checked);
};

// The installed service; the Qt dialogs unless something else was installed.
Dialogs& dialogs();
// Installs a service and returns the previous one (nullptr restores the Qt dialogs).
std::unique_ptr<Dialogs> setDialogs(std::unique_ptr<Dialogs> service);

// "\r\n", "\r" and "\n" all become one line break, as the screens show them.
QString lineBreaks(const QString& text);
// Qt's filter text for a filter written "Name|*.ext|Other|*.x;*.y".
QString qtFileFilter(const QString& filter);

// Shorthands for the call sites.
inline TModalResult MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) {
    return dialogs().MessageDlg(text, type, buttons);
}
inline TModalResult MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, TMsgDlgBtn defaultButton) {
    return dialogs().MessageDlg(text, type, buttons, defaultButton);
}
inline void ShowMessage(const QString& text) { dialogs().ShowMessage(text); }
inline int MessageBox(const QString& text, const QString& caption, int flags) {
    return dialogs().MessageBox(text, caption, flags);
}
inline bool InputQuery(const QString& caption, const QString& prompt, QString& value) {
    return dialogs().InputQuery(caption, prompt, value);
}
// The typed text, or the proposal when cancelled.
inline QString InputBox(const QString& caption, const QString& prompt, const QString& defaultValue) {
    QString value = defaultValue;
    return dialogs().InputQuery(caption, prompt, value) ? value : defaultValue;
}

}  // namespace ui
