#pragma once
// ShowModal asks the modal runner: production runs a nested event loop until the form
// ends; tests install ScriptedModalRunner, which runs a step (fill, click, close) for
// each modal form in turn and returns the form's modal result. Steps may open further
// modal forms, whose own steps run inside.
#include "platform/ui/Dialogs.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <memory>

namespace ui {

class Form;

class ModalRunner {
public:
    virtual ~ModalRunner() = default;
    // Shows the form and returns once it has ended, with its modal result.
    virtual TModalResult run(Form& form) = 0;
};

class EventLoopRunner : public ModalRunner {
public:
    TModalResult run(Form& form) override;
};

class ScriptedModalRunner : public ModalRunner {
public:
    using Step = std::function<void(Form& form)>;

    // The next modal form must be named formName (empty: any); step drives it.
    ScriptedModalRunner& expect(const QString& formName, Step step);
    // The next modal form just ends with result (its close events run).
    ScriptedModalRunner& expect(const QString& formName, TModalResult result);

    bool allRun() const { return queue_.empty(); }
    // The names of the modal forms shown, in order.
    const QStringList& shown() const { return shown_; }

    // A modal form nobody expected, or a step that left its form open; by default raises.
    std::function<void(const QString& problem)> onUnexpected;

    TModalResult run(Form& form) override;

private:
    void report(const QString& problem);
    struct Expectation {
        QString formName;
        Step step;
    };
    std::deque<Expectation> queue_;
    QStringList shown_;
};

ModalRunner& modalRunner();
// Installs a runner and returns the previous one (nullptr restores the event loop).
std::unique_ptr<ModalRunner> setModalRunner(std::unique_ptr<ModalRunner> runner);

}  // namespace ui
