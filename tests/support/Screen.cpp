/*
 * Drives forms in tests the way a user would, with focus, keys, clicks and tab walks, and saves
 * pictures of them. Events are sent straight to a widget, and settle then lets the queued ones
 * run. Keys go to whatever holds the focus at that moment, so a form is shown and activated before
 * it is typed into. The ScreenTest fixture replaces the process-wide dialogs, modal runner,
 * exception handler and program launcher for one test and puts them back afterwards.
 */
#include "tests/support/Screen.h"

#include "platform/ui/Control.h"
#include "platform/ui/Screenshot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QMouseEvent>

namespace screen {

// The first call fixes the platform for the whole process; with an application already there it
// does nothing.
void ensureApplication() {
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "screen-test";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);  // lives until the process ends
    // The offscreen platform's complaints about window hints say nothing about the screens.
    static QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (message.startsWith(QLatin1String("This plugin does not support"))) return;
            if (previous) previous(type, context, message);
        });
}

// The size can only be set before the application exists. Afterwards this just tells whether the
// primary screen already has it, so the caller must look at the answer.
bool useScreenSize(int width, int height) {
    if (!QCoreApplication::instance()) {
        // Static, so the configuration file stays in place until the process ends.
        static QTemporaryDir dir;
        const QString config = dir.filePath(QStringLiteral("screen.json"));
        QFile f(config);
        if (dir.isValid() && f.open(QIODevice::WriteOnly)) {
            f.write(QStringLiteral("{\"screens\": [{\"name\": \"tela\", \"x\": 0, \"y\": 0, \"width\": %1, \"height\": %2, "
                                   "\"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                        .arg(width)
                        .arg(height)
                        .toUtf8());
            f.close();
            qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
        }
        ensureApplication();
    }
    const QScreen* s = QGuiApplication::primaryScreen();
    return s && s->geometry().size() == QSize(width, height);
}

// Handling one event may queue others, hence several passes. It does not wait for timers that are
// not yet due.
void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

void show(ui::Form& form) {
    form.Show();
    form.activate();
    settle();
}

// A hidden or disabled control records a test failure, but null only answers false. The answer is
// also false when the focus ends up elsewhere, for instance because the control being left took it
// back.
bool focus(QWidget* control) {
    if (!control) return false;
    if (control->hasFocus()) return true;
    if (!control->isVisible() || !control->isEnabled()) {
        ADD_FAILURE() << control->objectName().toStdString() << " cannot take the focus";
        return false;
    }
    control->setFocus(Qt::MouseFocusReason);
    settle();
    return control->hasFocus();
}

namespace {

void sendKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &up);
}

// Without a focused widget the active window gets the key, so keys such as Escape still reach the
// form.
QWidget* keyTarget() {
    if (auto* w = QApplication::focusWidget()) return w;
    return QApplication::activeWindow();
}

}  // namespace

// The target is looked up again for each character, because handling one may move the focus.
void type(QWidget* control, const QString& text) {
    if (!focus(control)) {
        ADD_FAILURE() << "could not focus " << (control ? control->objectName().toStdString() : "nothing");
        return;
    }
    for (QChar c : text) {
        // "a" is sent as key 0x41 with text "a"; a comma has key 0 and is carried by its text
        // alone.
        const int key = c.isLetterOrNumber() ? c.toUpper().unicode() : (c == QLatin1Char(' ') ? Qt::Key_Space : 0);
        sendKey(keyTarget(), key, Qt::NoModifier, QString(c));
    }
    settle();
}

// Taking the focus away makes the edit run its exit without another control being entered.
void leave() {
    if (auto* w = QApplication::focusWidget()) w->clearFocus();
    settle();
}

void typeAndLeave(QWidget* control, const QString& text) {
    type(control, text);
    leave();
}

// Uses the button's own click(), so position and covering widgets play no part; clickAt sends real
// mouse events.
void click(QWidget* control) {
    auto* button = qobject_cast<QAbstractButton*>(control);
    if (!button) {
        ADD_FAILURE() << (control ? control->objectName().toStdString() : "nothing") << " is not a button";
        return;
    }
    if (!button->isEnabled() || !button->isVisible()) {
        ADD_FAILURE() << button->objectName().toStdString() << " is disabled or hidden";
        return;
    }
    // A button that takes the focus first makes the edit being left run its exit.
    if (button->focusPolicy() & Qt::ClickFocus) {
        button->setFocus(Qt::MouseFocusReason);
        if (!button->hasFocus()) {
            settle();
            return;  // the control being left kept the focus: no click
        }
    }
    button->click();
    settle();
}

// The point is in the target's own coordinates, and a child lying under it is not looked up: the
// target itself gets both events.
void clickAt(QWidget* target, const QPoint& pos) {
    if (!target || !target->isVisible()) {
        ADD_FAILURE() << "nothing visible to click at";
        return;
    }
    const QPointF local(pos), global(target->mapToGlobal(pos));
    QMouseEvent down(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &up);
    settle();
}

// Ends when the focus is lost, returns to the first control or leaves the area, or after `most`
// presses, so the list holds at most most + 1 controls. It is empty when the first cannot be
// focused.
QList<QWidget*> tabWalk(QWidget* first, QWidget* area, int most) {
    QList<QWidget*> walk;
    if (!focus(first)) return walk;
    walk << first;
    for (int i = 0; i < most; ++i) {
        press(Qt::Key_Tab);
        QWidget* w = QApplication::focusWidget();
        if (!w || w == first || !area->isAncestorOf(w)) break;
        walk << w;
    }
    return walk;
}

// Answers the first pair out of order, or an empty text when the walk reads left to right and top
// to bottom. The controls must lie inside the form for their positions to be mapped.
QString readingOrderBreak(const QList<QWidget*>& walk, QWidget* form) {
    for (int i = 1; i < walk.size(); ++i) {
        const QRect a(walk[i - 1]->mapTo(form, QPoint(0, 0)), walk[i - 1]->size());
        const QRect b(walk[i]->mapTo(form, QPoint(0, 0)), walk[i]->size());
        // For a control at y 10 with height 20, top is 10 and bottom 29. A next one centred at 20
        // is on the same row and must start further right; one centred at 40 must have its top at
        // 29 or below.
        const bool sameRow = b.center().y() > a.top() && b.center().y() < a.bottom();
        if (sameRow ? b.left() > a.left() : b.top() >= a.bottom()) continue;
        return walk[i - 1]->objectName() + QStringLiteral(" → ") + walk[i]->objectName();
    }
    return {};
}

// Only the keys listed below carry text, so pressing a letter key here types nothing into an edit;
// use type for that.
void press(int key, Qt::KeyboardModifiers modifiers) {
    QWidget* target = keyTarget();
    if (!target) {
        ADD_FAILURE() << "no window to press a key on";
        return;
    }
    QString text;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) text = QStringLiteral("\r");
    else if (key == Qt::Key_Escape) text = QString(QChar(0x1b));
    else if (key == Qt::Key_Backspace) text = QStringLiteral("\b");
    else if (key == Qt::Key_Tab) text = QStringLiteral("\t");
    sendKey(target, key, modifiers, text);
    settle();
}

void screenshot(QWidget* form, const QString& fileName) {
    if (!ui::saveScreenshot(form, fileName)) ADD_FAILURE() << "could not save " << fileName.toStdString();
}

// Does nothing unless PALUN_SCREENSHOTS names a folder, so tests can call it freely.
void snapshot(QWidget* form, const QString& name) {
    const QString folder = qEnvironmentVariable("PALUN_SCREENSHOTS");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    screenshot(form, QDir(folder).filePath(name + QStringLiteral(".png")));
}

// The application must exist before the rest is set up. dialogs_ and modal_ only point at objects
// handed over to the ui layer, so they are for use until TearDown replaces those.
void ScreenTest::SetUp() {
    ensureApplication();
    programs_ = std::make_unique<testing_support::ProgramasGravados>();
    auto d = std::make_unique<ui::ScriptedDialogs>();
    d->onUnexpected = [](const QString& problem) { ADD_FAILURE() << problem.toStdString(); };
    dialogs_ = d.get();
    previousDialogs_ = ui::setDialogs(std::move(d));
    auto r = std::make_unique<ui::ScriptedModalRunner>();
    r->onUnexpected = [](const QString& problem) { ADD_FAILURE() << problem.toStdString(); };
    modal_ = r.get();
    previousRunner_ = ui::setModalRunner(std::move(r));
    ui::Application::instance().setExceptionScope(nullptr);  // every event reaches the test
    // Exceptions reaching this handler are collected in errors and do not fail the test by
    // themselves. The handler captures the fixture and so must be removed before the fixture goes.
    previousHandler_ = ui::Application::instance().swapExceptionHandler(
        [this](const std::exception& e) { errors << QString::fromUtf8(e.what()); });
}

// The scripted objects are questioned before they are replaced, while the pointers still hold. The
// launcher goes last, after settle, so that a program started by a queued event is still recorded
// instead of run.
void ScreenTest::TearDown() {
    EXPECT_TRUE(dialogs_->allAnswered()) << "an expected message was not shown";
    EXPECT_TRUE(modal_->allRun()) << "an expected modal form was not shown";
    ui::Application::instance().setExceptionHandler(std::move(previousHandler_));
    ui::setModalRunner(std::move(previousRunner_));
    ui::setDialogs(std::move(previousDialogs_));
    settle();
    programs_.reset();
}

}  // namespace screen
