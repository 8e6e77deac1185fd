#pragma once
// Screen tests: drive forms as a user would, headless. ScreenTest installs scripted
// dialogs and a scripted modal runner (both fail the test on anything unexpected), a program
// launcher that records and starts nothing (no test reaches a real printer or viewer), and
// records what reaches the application's exception handler. The helpers type into a
// control, leave it, click, press keys and read states.
#include "platform/ui/Form.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/support/Programas.h"
#include "tests/support/ImprimeTexto.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace screen {

// Frees a form a test holds in a std::unique_ptr.
struct Liberador {
    void operator()(ui::Form* f) const { ui::Free(f); }
};

// The process's QApplication on the offscreen platform (created once).
void ensureApplication();
// Before the application exists: its offscreen screen is width × height (a test run alone, as
// CTest runs each); afterwards nothing changes. Answers whether the screen has that size.
bool useScreenSize(int width, int height);

// Lets pending events run (a modal close asked for, an activation, a posted event).
void settle();
// Shows a form non-modally and makes it the active window.
void show(ui::Form& form);
// Puts the focus on a control as a click would; fails when it did not get there.
bool focus(QWidget* control);
// Types text into a control (focusing it first), one key at a time.
void type(QWidget* control, const QString& text);
// Leaves the focused control as a user would (its exit runs; a refusal keeps the focus).
void leave();
// Types text, then leaves the control.
void typeAndLeave(QWidget* control, const QString& text);
// Clicks a button or a check box; fails the test when it is disabled or hidden.
void click(QWidget* control);
// Clicks the left mouse button at a point of a widget (e.g. a header's viewport).
void clickAt(QWidget* target, const QPoint& pos);
// Presses a key on the focused control (or the active form).
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Presses Tab from `first` until the focus leaves `area` or comes back to `first`: the
// controls reached, `first` included, in order.
QList<QWidget*> tabWalk(QWidget* first, QWidget* area, int most = 40);
// The first step of a walk that leaves the rows as they are drawn (each control to the right
// on the same row, or on a row below), as "A → B"; empty when there is none.
QString readingOrderBreak(const QList<QWidget*>& walk, QWidget* form);
// Saves a picture of the form as it would be shown.
void screenshot(QWidget* form, const QString& fileName);
// The same into the folder PALUN_SCREENSHOTS names, as <name>.png; nothing when it is not set.
void snapshot(QWidget* form, const QString& name);

// A component by name, failing the test when it is missing or of another class.
template <class T>
T* find(QObject* root, const QString& name) {
    T* found = root->findChild<T*>(name);
    if (!found) ADD_FAILURE() << "no component " << name.toStdString();
    return found;
}

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    ui::ScriptedDialogs& dialogs() { return *dialogs_; }
    ui::ScriptedModalRunner& modal() { return *modal_; }
    // The programs the screens asked to start (a print to "lp", a file opened with "xdg-open").
    testing_support::ProgramasGravados& programs() { return *programs_; }
    // Messages that reached the application's exception handler, in order.
    QStringList errors;

private:
    ui::ScriptedDialogs* dialogs_ = nullptr;
    ui::ScriptedModalRunner* modal_ = nullptr;
    std::unique_ptr<ui::Dialogs> previousDialogs_;
    std::unique_ptr<ui::ModalRunner> previousRunner_;
    ui::Application::ExceptionHandler previousHandler_;
    std::unique_ptr<testing_support::ProgramasGravados> programs_;
};

}  // namespace screen

// Readable QString values in test failures.
#include <ostream>
