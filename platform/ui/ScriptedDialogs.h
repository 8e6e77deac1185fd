#pragma once
// A dialogs service for tests: records every dialog (kind, caption, text, buttons)
// and answers from a queue. A dialog nobody expected (empty queue, text not matching,
// wrong kind) is reported through onUnexpected (by default it raises) and answered
// with a cancel.
#include "platform/ui/Dialogs.h"

#include <QList>
#include <deque>
#include <functional>
#include <optional>

namespace ui {

class ScriptedDialogs : public Dialogs {
public:
    enum class Kind { MessageDlg, ShowMessage, MessageBox, InputQuery, OpenFile, SaveFile, SelectDirectory, PrinterSetup, SerialSetup };

    struct Message {
        Kind kind;
        QString text;           // message, prompt, or the chooser's title
        QString caption;        // MessageBox and InputQuery
        TMsgDlgType type = mtCustom;
        unsigned buttons = 0;   // MessageDlg buttons or MessageBox flags
        int answer = 0;
        unsigned defaultButton = 0;
        QString answerText;     // typed text or chosen path
        PrinterSettings printer;  // the printer set-up's answer
        int checked = -1;         // a question's check box as answered: 0, 1, or -1 left alone
        QString proposed = {};    // the folder a folder chooser opened in
    };

    // The next message must contain textPart (empty: any text); it gets answer
    // (a modal result for MessageDlg, an ID for MessageBox, ignored for ShowMessage).
    ScriptedDialogs& expect(const QString& textPart, int answer = mrOk);
    // The next dialog must be an input box whose prompt contains textPart; it gets value
    // typed and OK (or Cancel when ok is false).
    ScriptedDialogs& expectInput(const QString& textPart, const QString& value, bool ok = true);
    // The next dialog must be a file or folder chooser whose title contains textPart;
    // it answers path, an empty path cancels.
    ScriptedDialogs& expectFile(const QString& textPart, const QString& path);
    // The next message must be a question with a check box whose text contains textPart; it gets
    // answer (mrYes, mrNo) with the box left checked or not.
    ScriptedDialogs& expectCheck(const QString& textPart, TModalResult answer, bool checked);
    // The next dialog must be the printer set-up; it answers settings and OK (or Cancel).
    ScriptedDialogs& expectPrinterSetup(const PrinterSettings& settings, bool ok = true);
    // The next dialog must be the serial port set-up; it answers settings and OK (or Cancel).
    ScriptedDialogs& expectSerialSetup(const SerialSettings& settings, bool ok = true);

    const QList<Message>& messages() const { return messages_; }
    bool allAnswered() const { return queue_.empty(); }
    void clear() { queue_.clear(); serialAnswers_.clear(); messages_.clear(); }

    std::function<void(const QString& problem)> onUnexpected;
    // Called with each message while it is shown, before it is answered.
    std::function<void(const Message&)> onShown;

    using Dialogs::MessageDlg;
    TModalResult MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) override;
    TModalResult MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                            TMsgDlgBtn defaultButton) override;
    void ShowMessage(const QString& text) override;
    int MessageBox(const QString& text, const QString& caption, int flags) override;
    bool InputQuery(const QString& caption, const QString& prompt, QString& value) override;
    bool OpenFile(const FileRequest& request, QString& fileName) override;
    bool SaveFile(const FileRequest& request, QString& fileName) override;
    bool SelectDirectory(const QString& caption, const QString& root, QString& directory) override;
    bool PrinterSetup(PrinterSettings& settings) override;
    bool SerialSetup(SerialSettings& settings) override;
    bool ConfirmWithCheckBox(const QString& caption, const QString& text, const QString& checkCaption, bool& checked) override;

private:
    enum class Family { Message, Input, File, Printer, Serial };
    struct Expectation {
        QString textPart;
        int answer;
        Family family;
        QString answerText;
        PrinterSettings printer;
        int checked = -1;
    };
    // Records m, matches it against the queue; answers false when it was not expected.
    bool take(Message& m, Family family, int cancel);

    std::deque<Expectation> queue_;
    std::deque<SerialSettings> serialAnswers_;  // beside the queue's serial set-ups, in order
    QList<Message> messages_;
};

}  // namespace ui
