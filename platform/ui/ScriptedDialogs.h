#pragma once
// A dialogs service for tests: records every message and answers from a queue.
// A message nobody expected (empty queue, or text not matching) is reported
// through onUnexpected (by default it raises) and answered with a cancel.
#include "platform/ui/Dialogs.h"

#include <QList>
#include <deque>
#include <functional>

namespace ui {

class ScriptedDialogs : public Dialogs {
public:
    enum class Kind { MessageDlg, ShowMessage, MessageBox };

    struct Message {
        Kind kind;
        QString text;
        QString caption;      // MessageBox only
        TMsgDlgType type = mtCustom;
        unsigned buttons = 0;  // MessageDlg buttons or MessageBox flags
        int answer = 0;
    };

    // The next message must contain textPart (empty: any text); it gets answer
    // (a modal result for MessageDlg, an ID for MessageBox, ignored for ShowMessage).
    ScriptedDialogs& expect(const QString& textPart, int answer = mrOk);

    const QList<Message>& messages() const { return messages_; }
    bool allAnswered() const { return queue_.empty(); }

    std::function<void(const QString& problem)> onUnexpected;

    TModalResult MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) override;
    void ShowMessage(const QString& text) override;
    int MessageBox(const QString& text, const QString& caption, int flags) override;

private:
    int answer(Message m, int cancel);

    struct Expectation {
        QString textPart;
        int answer;
    };
    std::deque<Expectation> queue_;
    QList<Message> messages_;
};

}  // namespace ui
