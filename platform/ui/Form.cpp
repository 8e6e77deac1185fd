#include "platform/core/ScopeGuard.h"
#include "platform/ui/Form.h"

#include "platform/core/Exceptions.h"
#include "platform/db/ReadScope.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ModalRunner.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractSpinBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>

namespace ui {

Form::Form(QWidget* owner, const QString& name) : QDialog(owner) {
    if (!name.isEmpty()) setObjectName(name);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    qApp->installEventFilter(this);
}

Form::~Form() {
    if (qApp) qApp->removeEventFilter(this);
}

void Form::setColor(const QColor& color) {
    color_ = color;
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
    setAutoFillBackground(true);
}

void Form::centre() {
    QRect area;
    if (position_ == poOwnerFormCenter && parentWidget()) area = parentWidget()->window()->frameGeometry();
    else if (auto* s = screen()) area = s->availableGeometry();
    if (area.isEmpty()) return;
    // Centred, but never with its title bar off the screen's working area (a window larger than
    // the screen starts at its top left corner).
    QRect r = frameGeometry();
    r.setSize(r.size().expandedTo(minimumSizeHint() + (r.size() - size())));  // what the layout will make of it
    r.moveCenter(area.center());
    if (const QScreen* s = screen()) {
        const QRect tela = s->availableGeometry();
        if (r.right() > tela.right()) r.moveRight(tela.right());
        if (r.bottom() > tela.bottom()) r.moveBottom(tela.bottom());
        if (r.left() < tela.left()) r.moveLeft(tela.left());
        if (r.top() < tela.top()) r.moveTop(tela.top());
    }
    move(r.topLeft());
}

void Form::DoCreate() {
    if (created_) return;
    created_ = true;
    if (OnCreate) OnCreate(this);
}

void Form::DoDestroy() {
    if (destroyed_) return;
    destroyed_ = true;
    if (OnDestroy) OnDestroy(this);
}

void Free(Form* form) {
    if (!form) return;
    form->DoDestroy();
    delete form;
}

void Form::Show() {
    DoCreate();
    if (!isVisible()) {
        if (OnShow) OnShow(this);
        if (position_ != poDesigned) centre();
    }
    show();
    raise();
    activate();
}

void Form::activate() {
    activateWindow();
    // A platform that keeps a hidden window as its focus window (offscreen does) drops the
    // request when the same window comes back: the widgets then never see the activation.
    QWindow* handle = windowHandle();
    if (handle && QGuiApplication::focusWindow() == handle && QApplication::activeWindow() != this) {
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        QApplication::setActiveWindow(this);
        QT_WARNING_POP
    }
}

void Form::Hide() {
    if (!isVisible()) return;
    hide();
    if (OnHide) OnHide(this);
}

TModalResult Form::ShowModal() {
    if (modal_ || isVisible())
        throw core::Exception(QStringLiteral("Não é possível tornar modal uma janela visível"));
    modal_ = true;
    modalDone_ = false;
    closePending_ = false;
    freeAfterModal_ = false;
    modalResult_ = mrNone;
    const auto reset = core::onScopeExit([f = this] {
        f->modal_ = false;
        if (f->isVisible()) f->hide();
    });
    const db::ReadScope::Pause pause;  // the clerk works in the form: events of its own
    const TModalResult result = modalRunner().run(*this);
    if (freeAfterModal_) Release();
    return result;
}

void Form::setModalResult(TModalResult result) {
    modalResult_ = result;
    if (modal_ && !modalDone_ && result != mrNone && !closePending_) {
        // The close runs when the event that set the result is over.
        closePending_ = true;
        QMetaObject::invokeMethod(this, &Form::checkModalClose, Qt::QueuedConnection);
    }
}

bool Form::closeQuery() {
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    return canClose;
}

void Form::checkModalClose() {
    closePending_ = false;
    if (!modal_ || modalDone_ || modalResult_ == mrNone) return;
    TCloseAction action = caHide;
    const bool ran = Application::instance().guard(this, [&] {
        if (!closeQuery()) {
            action = caNone;
            return;
        }
        if (OnClose) OnClose(this, action);
    });
    if (!ran || action == caNone) {
        modalResult_ = mrNone;
        return;
    }
    freeAfterModal_ = action == caFree;
    modalDone_ = true;
    hide();
    if (OnHide) Application::instance().guard(this, [this] { OnHide(this); });
    emit modalFinished();
}

void Form::abandonModal(TModalResult result) {
    if (!modal_ || modalDone_) return;
    modalResult_ = result;
    modalDone_ = true;
    hide();
    emit modalFinished();
}

bool Form::Close() {
    if (modal_) {
        setModalResult(mrCancel);
        return true;
    }
    if (!closeQuery()) return false;
    TCloseAction action = caHide;
    if (OnClose) OnClose(this, action);
    switch (action) {
    case caNone: return false;
    case caHide: Hide(); break;
    case caMinimize: showMinimized(); break;
    case caFree: Hide(); Release(); break;
    }
    return true;
}

void Form::Release() {
    DoDestroy();
    deleteLater();
}

QWidget* Form::ActiveControl() const {
    QWidget* w = QApplication::focusWidget();
    if (!w || w->window() != this) w = focusWidget();
    if (!w || w == this) return nullptr;
    if (auto* c = controlOf(w)) return c->widget();
    return w;
}

void Form::setActiveControl(QWidget* control) {
    if (control) {
        if (auto* c = controlOf(control)) c->SetFocus();
        else control->setFocus(Qt::OtherFocusReason);
        return;
    }
    FocusChange change;
    QWidget* w = QApplication::focusWidget();
    if (w && w->window() == this) w->clearFocus();
    change.rethrow();
}

QWidget* Form::FindNextControl(QWidget* current, bool forward, bool checkTabStop) const {
    QWidget* start = current ? current : const_cast<Form*>(this);
    QWidget* w = start;
    for (;;) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == start) return nullptr;
        if (w == this || w->window() != this || w->focusProxy()) continue;
        const auto policy = w->focusPolicy();
        if (policy == Qt::NoFocus || (checkTabStop && !(policy & Qt::TabFocus))) continue;
        if (!w->isVisible() || !w->isEnabled()) continue;
        return w;
    }
}

void Form::SelectNext(QWidget* current, bool forward, bool checkTabStop) {
    if (QWidget* next = FindNextControl(current, forward, checkTabStop)) setActiveControl(next);
}

QObject* Form::FindComponent(const QString& name) const { return findChild<QObject*>(name); }

void Form::setClientSize(int width, int height) {
    // A fixed border's size is the one the form gives itself, shown or not.
    if (border_ != bsSizeable) setFixedSize(width, height);
    else resize(width, height);
}

void Form::setBorderStyle(TFormBorderStyle style) {
    border_ = style;
    applyBorder();
}

void Form::setBorderIcons(int icons) {
    borderIcons_ = icons;
    applyBorder();
}

void Form::applyBorder() {
    const bool visible = isVisible();
    Qt::WindowFlags f = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (borderIcons_ & biSystemMenu) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (border_ != bsDialog && (borderIcons_ & biMinimize)) f |= Qt::WindowMinimizeButtonHint;
    if (border_ == bsSizeable && (borderIcons_ & biMaximize)) f |= Qt::WindowMaximizeButtonHint;
    if (border_ != bsSizeable) f |= Qt::MSWindowsFixedSizeDialogHint;
    setWindowFlags(f);
    setSizeGripEnabled(false);
    if (border_ == bsSizeable) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    if (visible) show();  // new flags hide a shown window; the show fixes a fixed border's size
}

bool Form::event(QEvent* e) {
    // A window with a fixed border keeps the size it is shown with.
    if (e->type() == QEvent::Show && border_ != bsSizeable) setFixedSize(size());
    if (e->type() == QEvent::WindowActivate && OnActivate)
        Application::instance().guard(this, [this] { OnActivate(this); });
    else if (e->type() == QEvent::WindowDeactivate && OnDeactivate)
        Application::instance().guard(this, [this] { OnDeactivate(this); });
    return QDialog::event(e);
}

void Form::closeEvent(QCloseEvent* e) {
    e->ignore();  // the window goes only if the form's own close lets it
    Application::instance().guard(this, [this] { Close(); });
}

void Form::keyPressEvent(QKeyEvent* e) {
    // No dialog defaults: Esc and Enter do only what the form's menus and handlers say.
    QWidget::keyPressEvent(e);
}

void Form::reject() {
    Application::instance().guard(this, [this] { Close(); });
}

void Form::accept() { setModalResult(mrOk); }

namespace {
bool showPopupFor(Form* form, QWidget* w, const QPoint& global);
}

bool Form::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::ContextMenu) {
        // The right button and the Menu key: the first widget that gets the event shows the
        // menu its control (or the form) has.
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || w->window() != this) return false;
        return showPopupFor(this, w, static_cast<QContextMenuEvent*>(e)->globalPos());
    }
    if (e->type() != QEvent::KeyPress || resending_) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != this) return false;
    // A key is seen once, at the widget that has the focus (or the form when none has).
    QWidget* focus = QApplication::focusWidget();
    if (focus ? w != focus : w != this) return false;
    return handleKey(w, static_cast<QKeyEvent*>(e));
}

namespace {

QChar charOf(const QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return QLatin1Char('\r');
    case Qt::Key_Escape: return QChar(0x1b);
    case Qt::Key_Backspace: return QLatin1Char('\b');
    default: break;
    }
    const QString t = e->text();
    return t.size() == 1 && t[0].isPrint() ? t[0] : QChar();
}

bool isModifierKey(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta;
}

}  // namespace

namespace {

// The pop-up menu of w (its own, a parent's, else the form's), shown at global; false when
// there is none to show.
bool showPopupFor(Form* form, QWidget* w, const QPoint& global) {
    PopupMenu* menu = nullptr;
    for (QWidget* p = w; p && !menu && p != form; p = p->parentWidget())
        if (auto* c = dynamic_cast<Control*>(p); c && c->popupMenu()) menu = c->popupMenu();
    // Text fields keep their own edit menu unless their control names one.
    if (!menu && (qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
                  qobject_cast<QAbstractSpinBox*>(w)))
        return false;
    if (!menu) menu = form->popupMenu();
    if (!menu) return false;
    bool visible = false;
    for (MenuItem* item : menu->Items()) visible = visible || item->Visible();
    if (!visible) return false;
    menu->Popup(global);
    return true;
}

}  // namespace

bool Form::handleKey(QWidget* receiver, QKeyEvent* e) {
    auto& app = Application::instance();
    const int key = e->key();
    const auto mods = e->modifiers();
    if (isModifierKey(key)) return false;

    // Esc first abandons what was typed in the focused control; a second Esc reaches the menus.
    if (key == Qt::Key_Escape && mods == Qt::NoModifier && receiver != this)
        if (Control* c = controlOf(receiver); c && c->AbandonChange()) return true;

    // Shift+F10 (and the Menu key where the platform sends no context-menu event) opens the
    // focused control's pop-up menu under it.
    if ((key == Qt::Key_F10 && mods == Qt::ShiftModifier) || (key == Qt::Key_Menu && mods == Qt::NoModifier)) {
        const QRect r = receiver->rect();
        if (showPopupFor(this, receiver, receiver->mapToGlobal(QPoint(r.left() + 8, r.top() + qMin(r.height(), 24)))))
            return true;
    }

    // Menu shortcuts: the focused control's pop-up menu and its parents', then the form's.
    const QKeySequence shortCut = shortCutOf(key, mods);
    MenuItem* item = nullptr;
    for (QWidget* p = receiver; p && !item && p != this; p = p->parentWidget())
        if (auto* c = dynamic_cast<Control*>(p); c && c->popupMenu()) item = c->popupMenu()->findShortCut(shortCut);
    if (!item && popup_) item = popup_->findShortCut(shortCut);
    if (!item && menu_) item = menu_->findShortCut(shortCut);
    if (item) {
        app.guard(this, [item] { item->Click(); });
        return true;
    }

    Control* control = receiver == this ? nullptr : controlOf(receiver);
    QObject* controlSender = control ? static_cast<QObject*>(control->widget()) : receiver;

    // A handler swallows the key by setting it to 0; a key that comes without a code (text from
    // an input method) is not swallowed by handlers that leave it alone.
    int k = key;
    if (keyPreview_ && OnKeyDown) {
        if (!app.guard(this, [&] { OnKeyDown(this, k, mods); }) || (k == 0 && key != 0)) return true;
    }
    if (control && control->OnKeyDown) {
        if (!app.guard(this, [&] { control->OnKeyDown(controlSender, k, mods); }) || (k == 0 && key != 0)) return true;
    }

    if (k == Qt::Key_F3 && control && control->searchButton()) {
        if (auto* b = qobject_cast<QAbstractButton*>(control->searchButton()); b && b->isEnabled()) {
            b->click();
            return true;
        }
    }

    const QChar typed = charOf(e);
    if (typed.isNull()) return false;
    QChar c = typed;
    if (keyPreview_ && OnKeyPress) {
        if (!app.guard(this, [&] { OnKeyPress(this, c); }) || c.isNull()) return true;
    }
    if (control && control->OnKeyPress) {
        if (!app.guard(this, [&] { control->OnKeyPress(controlSender, c); }) || c.isNull()) return true;
    }
    if (c != typed) {
        // A handler changed the character: the control gets the new one instead.
        QKeyEvent changed(QEvent::KeyPress, c == QLatin1Char('\r') ? Qt::Key_Return : 0, mods, QString(c));
        resending_ = true;
        QApplication::sendEvent(receiver, &changed);
        resending_ = false;
        return true;
    }
    return false;
}

}  // namespace ui
