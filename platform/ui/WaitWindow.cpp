/*
 * Lets the GUI thread wait for background work without freezing the screen. waitWithWindow runs a
 * local event loop until the work finishes, with InputHold discarding input and a timer bringing
 * up a cancel window if the work takes long. The finish callback posts a quit to the GUI thread,
 * and afterwards the window is deleted and focus restored.
 */
#include "platform/ui/WaitWindow.h"

#include "platform/core/Settings.h"
#include "platform/ui/Application.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <memory>

namespace ui {

namespace {

WaitWindowObserver& observer() {
    static WaitWindowObserver o;
    return o;
}

bool isInput(QEvent::Type t) {
    switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::ContextMenu:
    case QEvent::Drop:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

// Drops input meant for anything but the wait window while the work runs.
class InputHold : public QObject {
public:
    // Holds a reference to the caller's pointer, so a window created later is recognised. Until
    // then all input is held back.
    explicit InputHold(const QPointer<QDialog>& window) : window_(window) { qApp->installEventFilter(this); }
    ~InputHold() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        if (!isInput(event->type())) return false;
        if (window_) {
            // Input reaches the window's QWindow first, whose parent is not the dialog.
            if (window_->windowHandle() && target == window_->windowHandle()) return false;
            for (QObject* o = target; o; o = o->parent())
                if (o == window_) return false;
        }
        // Swallowing a close event is not enough: it starts out accepted, and the window would
        // still close.
        if (event->type() == QEvent::Close) event->ignore();
        return true;
    }

private:
    const QPointer<QDialog>& window_;
};

int delayMs() {
    bool ok = false;
    const int ms = core::Settings().value(QStringLiteral("Ui/WaitWindowDelayMs"), 500).toInt(&ok);
    // A negative or non-numeric setting falls back to 500; 0 is accepted and shows the window as
    // soon as the loop runs.
    return ok && ms >= 0 ? ms : 500;
}

QDialog* makeWindow(const QString& description, const std::function<void()>& cancel) {
    auto* w = new QDialog(QApplication::activeWindow());
    w->setObjectName(QStringLiteral("F_Aguarde"));
    w->setWindowTitle(QStringLiteral("Aguarde"));
    w->setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(w);
    auto* label = new QLabel(description, w);
    label->setObjectName(QStringLiteral("lblAguarde"));
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* button = new QPushButton(QStringLiteral("Cancelar"), w);
    button->setObjectName(QStringLiteral("btnCancelar"));
    layout->addWidget(button, 0, Qt::AlignHCenter);
    QObject::connect(button, &QPushButton::clicked, w, [w, button, label, cancel] {
        // Disabling comes first: closing the window later finds the button disabled, so cancel is
        // requested once.
        button->setEnabled(false);
        label->setText(QStringLiteral("Cancelando..."));
        cancel();
        (void)w;
    });
    // Esc and closing the window cancel too.
    QObject::connect(w, &QDialog::rejected, w, [button] {
        if (button->isEnabled()) button->click();
    });
    w->resize(420, w->sizeHint().height());
    return w;
}

}  // namespace

WaitWindowObserver setWaitWindowObserver(WaitWindowObserver o) {
    // After the swap, o holds the former observer, which the caller can keep and put back.
    std::swap(observer(), o);
    return o;
}

void waitWithWindow(core::PendingWork& work) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Widgets and this loop belong to the application's thread; elsewhere, or without a
    // QApplication, the wait simply blocks.
    if (!app || QThread::currentThread() != app->thread()) {
        core::waitBlocking(work);
        return;
    }
    // The worker only posts to the application; the loop is reached on this thread alone.
    struct Loop {
        QEventLoop* loop = nullptr;
    };
    QEventLoop loop;
    // Shared with the callback because a queued quit may be delivered after this function has
    // returned.
    auto state = std::make_shared<Loop>(Loop{&loop});
    struct Forget {
        std::shared_ptr<Loop> s;
        // Runs before loop is destroyed, on every way out, so a late quit finds null and not a
        // dead loop.
        ~Forget() { s->loop = nullptr; }
    } forget{state};
    work.onFinished([state] {
        QMetaObject::invokeMethod(qApp, [state] {
            if (state->loop) state->loop->quit();
        }, Qt::QueuedConnection);
    });
    if (work.finished()) return;
    QPointer<QDialog> window;
    // The window and control the user was in get the keyboard back once the wait window goes.
    QPointer<QWidget> activeBefore, focusBefore;
    // Must be declared after window, whose reference it keeps, so that it is destroyed first.
    InputHold hold(window);
    HourGlass busy;
    QTimer delay;
    delay.setSingleShot(true);
    QObject::connect(&delay, &QTimer::timeout, &loop, [&] {
        // The timer can fire between the work's end and the queued quit; this avoids flashing a
        // needless window.
        if (work.finished()) return;
        activeBefore = QApplication::activeWindow();
        focusBefore = QApplication::focusWidget();
        window = makeWindow(work.description(), [&work] { work.cancel(); });
        window->show();
        if (observer()) observer()(*window);
    });
    delay.start(delayMs());
    while (!work.finished()) loop.exec();
    // Work that ended before the delay showed no window, so focus was never taken.
    if (!window) return;
    delete window.data();
    if (activeBefore && activeBefore->isVisible()) {
        activeBefore->activateWindow();
        // The control may have been destroyed or moved to another window meanwhile, so both are
        // checked.
        if (focusBefore && focusBefore->window() == activeBefore) focusBefore->setFocus(Qt::ActiveWindowFocusReason);
    }
}

}  // namespace ui
