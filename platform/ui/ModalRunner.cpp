/*
 * Runs modal forms in one of two ways: in a nested event loop that waits for the form to finish,
 * or by a queue of prepared steps that drive it. A single installed runner serves the callers of
 * modalRunner, and the event loop one is created when none is set.
 */
#include "platform/core/ScopeGuard.h"
#include "platform/ui/ModalRunner.h"

#include "platform/ui/Form.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>

#include <stdexcept>

namespace ui {

TModalResult EventLoopRunner::run(Form& form) {
    form.setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(&form, &Form::modalFinished, &loop, &QEventLoop::quit);
    form.Show();
    // Show may already have ended the form. A quit sent before exec has no effect, so entering the
    // loop then would wait forever.
    if (!form.modalDone()) loop.exec(QEventLoop::DialogExec);
    form.setWindowModality(Qt::NonModal);
    return form.ModalResult();
}

ScriptedModalRunner& ScriptedModalRunner::expect(const QString& formName, Step step) {
    queue_.push_back({formName, std::move(step)});
    return *this;
}

ScriptedModalRunner& ScriptedModalRunner::expect(const QString& formName, TModalResult result) {
    return expect(formName, [result](Form& f) { f.setModalResult(result); });
}

void ScriptedModalRunner::report(const QString& problem) {
    if (onUnexpected) onUnexpected(problem);
    else throw std::logic_error(problem.toStdString());
}

TModalResult ScriptedModalRunner::run(Form& form) {
    shown_ << form.Name();
    if (queue_.empty() || (!queue_.front().formName.isEmpty() && queue_.front().formName != form.Name())) {
        const QString wanted = queue_.empty() ? QStringLiteral("none") : queue_.front().formName;
        // The unmet expectation is used up too, so later forms are matched against the ones after
        // it.
        if (!queue_.empty()) queue_.pop_front();
        report(QStringLiteral("unexpected modal form %1 (expected %2)").arg(form.Name(), wanted));
        return mrCancel;
    }
    Step step = std::move(queue_.front().step);
    // Removed before the step runs, so that a modal form opened inside the step meets the next
    // expectation.
    queue_.pop_front();

    QPointer<QWidget> previous = QApplication::activeWindow();
    // Runs on exceptions as well, so a throwing step still ends the modal state and gives
    // activation back to the earlier window. A form with no result ends as mrCancel.
    const auto restore = core::onScopeExit([&form, &previous] {
        form.abandonModal(form.ModalResult() == mrNone ? mrCancel : form.ModalResult());
        if (previous) {
            if (auto* f = qobject_cast<Form*>(previous.data())) f->activate();
            else previous->activateWindow();
            QCoreApplication::processEvents();
        }
    });

    form.Show();
    QCoreApplication::processEvents();  // activation, pending layout
    if (step) step(form);
    QCoreApplication::processEvents();  // the close that a result set in the step asked for
    if (!form.modalDone()) report(QStringLiteral("the step left the modal form %1 open").arg(form.Name()));
    return form.ModalResult() == mrNone ? mrCancel : form.ModalResult();
}

namespace {

std::unique_ptr<ModalRunner>& installed() {
    static std::unique_ptr<ModalRunner> r;
    return r;
}

}  // namespace

ModalRunner& modalRunner() {
    auto& r = installed();
    if (!r) r = std::make_unique<EventLoopRunner>();
    return *r;
}

std::unique_ptr<ModalRunner> setModalRunner(std::unique_ptr<ModalRunner> runner) {
    // May be null when no runner was set or used yet; passing that null back later is valid, as
    // modalRunner then creates the default.
    auto previous = std::move(installed());
    installed() = std::move(runner);
    return previous;
}

}  // namespace ui
