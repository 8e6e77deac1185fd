#include "platform/ui/ScriptedDialogs.h"

#include <stdexcept>

namespace ui {

ScriptedDialogs& ScriptedDialogs::expect(const QString& textPart, int answer) {
    queue_.push_back({textPart, answer});
    return *this;
}

int ScriptedDialogs::answer(Message m, int cancel) {
    QString problem;
    if (queue_.empty()) {
        problem = QStringLiteral("unexpected message: ") + m.text;
        m.answer = cancel;
    } else {
        Expectation e = queue_.front();
        queue_.pop_front();
        if (!e.textPart.isEmpty() && !m.text.contains(e.textPart))
            problem = QStringLiteral("message \"%1\" does not contain \"%2\"").arg(m.text, e.textPart);
        m.answer = problem.isEmpty() ? e.answer : cancel;
    }
    messages_.append(m);
    if (!problem.isEmpty()) {
        if (onUnexpected) onUnexpected(problem);
        else throw std::logic_error(problem.toStdString());
    }
    return m.answer;
}

TModalResult ScriptedDialogs::MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) {
    return answer({Kind::MessageDlg, text, {}, type, buttons, 0}, mrCancel);
}

void ScriptedDialogs::ShowMessage(const QString& text) {
    answer({Kind::ShowMessage, text, {}, mtCustom, 0, 0}, mrOk);
}

int ScriptedDialogs::MessageBox(const QString& text, const QString& caption, int flags) {
    return answer({Kind::MessageBox, text, caption, mtCustom, static_cast<unsigned>(flags), 0}, IDCANCEL);
}

}  // namespace ui
