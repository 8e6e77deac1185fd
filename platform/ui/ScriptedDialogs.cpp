/*
 * Stands in for the user in tests: the expect methods queue answers, and each dialog call builds a
 * Message and hands it to take. That takes the oldest expectation, checks kind and text, fills in
 * the answer and records the message. The dialog method then turns the answer into its own result
 * and writes reference arguments only when the dialog was expected. Expectations must be queued in
 * the order in which the dialogs will appear.
 */
#include "platform/ui/ScriptedDialogs.h"

#include <stdexcept>

namespace ui {

namespace {

// Indexed by the Family value, so the names must stay in the enum's order: File is 2 and gives
// "file chooser".
const char* familyName(int f) {
    static const char* names[] = {"message", "input box", "file chooser", "printer set-up", "serial set-up"};
    return names[f];
}

}  // namespace

// Leaves the check box state at -1, so a question answered through this keeps the caller's checked
// value.
ScriptedDialogs& ScriptedDialogs::expect(const QString& textPart, int answer) {
    queue_.push_back({textPart, answer, Family::Message, {}, {}});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectInput(const QString& textPart, const QString& value, bool ok) {
    queue_.push_back({textPart, ok ? mrOk : mrCancel, Family::Input, value, {}});
    return *this;
}

// One kind of expectation serves OpenFile, SaveFile and SelectDirectory alike.
ScriptedDialogs& ScriptedDialogs::expectFile(const QString& textPart, const QString& path) {
    queue_.push_back({textPart, path.isEmpty() ? mrCancel : mrOk, Family::File, path, {}});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectCheck(const QString& textPart, TModalResult answer, bool checked) {
    queue_.push_back({textPart, answer, Family::Message, {}, {}, checked ? 1 : 0});
    return *this;
}

// Carries no text to match, so any printer set-up satisfies it.
ScriptedDialogs& ScriptedDialogs::expectPrinterSetup(const PrinterSettings& settings, bool ok) {
    queue_.push_back({{}, ok ? mrOk : mrCancel, Family::Printer, {}, settings});
    return *this;
}

// The settings go into a second queue, from which SerialSetup takes them once this expectation has
// matched.
ScriptedDialogs& ScriptedDialogs::expectSerialSetup(const SerialSettings& settings, bool ok) {
    queue_.push_back({{}, ok ? mrOk : mrCancel, Family::Serial, {}, {}});
    serialAnswers_.push_back(settings);
    return *this;
}

// Completes m from the queue, or gives it the caller's cancel code on a mismatch. That code
// differs by dialog: mrCancel, IDCANCEL, or mrNo for the check box question.
bool ScriptedDialogs::take(Message& m, Family family, int cancel) {
    // Runs before the queue is looked at, so the callback can still queue the answer for this very
    // dialog.
    if (onShown) onShown(m);
    QString problem;
    if (queue_.empty()) {
        problem = QStringLiteral("unexpected %1: %2").arg(QLatin1String(familyName(int(family))), m.text);
    } else {
        // Copied before the pop destroys it. An expectation that does not match is used up too, so
        // the next dialog is checked against the following one.
        Expectation e = queue_.front();
        queue_.pop_front();
        if (e.family != family)
            problem = QStringLiteral("expected a %1 containing \"%2\", got a %3: %4")
                          .arg(QLatin1String(familyName(int(e.family))), e.textPart,
                               QLatin1String(familyName(int(family))), m.text);
        else if (!e.textPart.isEmpty() && !m.text.contains(e.textPart))
            problem = QStringLiteral("message \"%1\" does not contain \"%2\"").arg(m.text, e.textPart);
        if (problem.isEmpty()) {
            m.answer = e.answer;
            m.answerText = e.answerText;
            m.printer = e.printer;
            m.checked = e.checked;
        }
    }
    if (!problem.isEmpty()) {
        m.answer = cancel;
        m.answerText.clear();
    }
    // Recorded before the problem is reported, so the message is in the list even when the report
    // throws.
    messages_.append(m);
    if (!problem.isEmpty()) {
        if (onUnexpected) onUnexpected(problem);
        else throw std::logic_error(problem.toStdString());
        return false;
    }
    return true;
}

TModalResult ScriptedDialogs::MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) {
    Message m{Kind::MessageDlg, text, {}, type, buttons, 0, 0, {}, {}};
    take(m, Family::Message, mrCancel);
    return m.answer;
}

TModalResult ScriptedDialogs::MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                                         TMsgDlgBtn defaultButton) {
    Message m{Kind::MessageDlg, text, {}, type, buttons, 0, defaultButton, {}, {}};
    take(m, Family::Message, mrCancel);
    return m.answer;
}

// Has no result to give back; only the match and the record matter.
void ScriptedDialogs::ShowMessage(const QString& text) {
    Message m{Kind::ShowMessage, text, {}, mtCustom, 0, 0, 0, {}, {}};
    take(m, Family::Message, mrOk);
}

int ScriptedDialogs::MessageBox(const QString& text, const QString& caption, int flags) {
    Message m{Kind::MessageBox, text, caption, mtCustom, static_cast<unsigned>(flags), 0, 0, {}, {}};
    take(m, Family::Message, IDCANCEL);
    return m.answer;
}

// value changes only on an expected dialog answered with OK, as in a real input box.
bool ScriptedDialogs::InputQuery(const QString& caption, const QString& prompt, QString& value) {
    Message m{Kind::InputQuery, prompt, caption, mtCustom, mbOKCancel, 0, 0, {}, {}};
    if (!take(m, Family::Input, mrCancel) || m.answer != mrOk) return false;
    value = m.answerText;
    return true;
}

bool ScriptedDialogs::OpenFile(const FileRequest& request, QString& fileName) {
    Message m{Kind::OpenFile, request.title, {}, mtCustom, 0, 0, 0, {}, {}};
    if (!take(m, Family::File, mrCancel) || m.answer != mrOk) return false;
    fileName = m.answerText;
    return true;
}

bool ScriptedDialogs::SaveFile(const FileRequest& request, QString& fileName) {
    Message m{Kind::SaveFile, request.title, {}, mtCustom, 0, 0, 0, {}, {}};
    if (!take(m, Family::File, mrCancel) || m.answer != mrOk) return false;
    fileName = m.answerText;
    return true;
}

bool ScriptedDialogs::SelectDirectory(const QString& caption, const QString& root, QString& directory) {
    Message m{Kind::SelectDirectory, caption, {}, mtCustom, 0, 0, 0, {}, {}};
    // Same choice of starting folder as the real dialog, recorded so that a test can check it.
    m.proposed = directory.isEmpty() ? root : directory;
    if (!take(m, Family::File, mrCancel) || m.answer != mrOk) return false;
    directory = m.answerText;
    return true;
}

bool ScriptedDialogs::PrinterSetup(PrinterSettings& settings) {
    // The message starts with the caller's settings, so onShown sees what was proposed; a match
    // replaces them with the queued ones.
    Message m{Kind::PrinterSetup, QStringLiteral("Configuração da impressora"), {}, mtCustom, 0, 0, 0, {}, settings};
    if (!take(m, Family::Printer, mrCancel) || m.answer != mrOk) return false;
    settings = m.printer;
    return true;
}

bool ScriptedDialogs::ConfirmWithCheckBox(const QString& caption, const QString& text, const QString&, bool& checked) {
    Message m{Kind::MessageDlg, text, caption, mtConfirmation, mbYes | mbNo, 0, 0, {}, {}};
    if (!take(m, Family::Message, mrNo)) return false;
    // Applied for Yes and No alike; -1 leaves the caller's value.
    if (m.checked >= 0) checked = m.checked == 1;
    return m.answer == mrYes;
}

bool ScriptedDialogs::SerialSetup(SerialSettings& settings) {
    Message m{Kind::SerialSetup, QStringLiteral("Configuração da porta serial"), {}, mtCustom, 0, 0, 0, {}, {}};
    const bool esperado = take(m, Family::Serial, mrCancel);
    if (esperado && !serialAnswers_.empty()) {
        const SerialSettings resposta = serialAnswers_.front();
        // Removed on a cancel too: expectSerialSetup queued settings for it, and leaving them
        // would give them to the next serial set-up.
        serialAnswers_.pop_front();
        if (m.answer == mrOk) settings = resposta;
    }
    return esperado && m.answer == mrOk;
}

}  // namespace ui
