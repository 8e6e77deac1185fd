/*
 * Keeps the state that controls share and turns Qt focus events into enter and exit hooks and
 * handlers. When an exit throws, focusLeft() takes the focus back and passes the exception on: to
 * the innermost FocusChange if code is moving the focus, otherwise to the application's handler.
 * SetFocus() opens a FocusChange around its move and raises again what was kept.
 */
#include "platform/ui/Control.h"

#include "platform/core/Exceptions.h"
#include "platform/ui/Application.h"

#include <QApplication>

namespace ui {

namespace {
FocusChange* g_focusChange = nullptr;
}

// Each object remembers the one before it, so a handler that moves the focus again gets its own
// record. They must end in reverse order of creation, as locals do.
FocusChange::FocusChange() : previous_(g_focusChange) { g_focusChange = this; }
FocusChange::~FocusChange() { g_focusChange = previous_; }
FocusChange* FocusChange::current() { return g_focusChange; }

void FocusChange::rethrow() {
    if (error_) {
        auto e = std::move(error_);
        // Cleared before raising, so a second rethrow() does nothing.
        error_ = nullptr;
        std::rethrow_exception(e);
    }
}

Control::Control(QWidget* self) : self_(self) {}
Control::~Control() = default;

bool Control::TabStop() const { return self_->focusPolicy() & Qt::TabFocus; }

void Control::setTabStop(bool tabStop) {
    // A control that takes no focus at all must not become clickable just because its tab stop is
    // turned off.
    if (self_->focusPolicy() == Qt::NoFocus && !tabStop) return;
    self_->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

void Control::setColor(const QColor& color) {
    color_ = color;
    applyPalette();
}

void Control::setFontColor(const QColor& color) {
    fontColor_ = color;
    applyPalette();
}

void Control::setFontStyle(TFontStyles style) {
    fontStyle_ = style;
    QFont f = self_->font();
    // The style is a set of bits: fsBold | fsUnderline is 5, so 5 & 1 and 5 & 4 turn on bold and
    // underline while 5 & 2 leaves italic off.
    f.setBold(style & fsBold);
    f.setItalic(style & fsItalic);
    f.setUnderline(style & fsUnderline);
    f.setStrikeOut(style & fsStrikeOut);
    self_->setFont(f);
}

void Control::applyPalette() {
    QPalette p = self_->palette();
    if (color_.isValid()) {
        p.setColor(colorRole(), color_);
        // A child widget does not paint its Window colour unless it fills its background.
        if (colorRole() == QPalette::Window) self_->setAutoFillBackground(true);
    }
    // The disabled group is left out, so a disabled control keeps its own text colour.
    for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        p.setColor(QPalette::Active, role, fontColor_), p.setColor(QPalette::Inactive, role, fontColor_);
    self_->setPalette(p);
}

bool Control::CanFocus() const {
    return self_->isVisible() && self_->isEnabled() && self_->focusPolicy() != Qt::NoFocus &&
           self_->window()->isVisible();
}

void Control::SetFocus() {
    if (!CanFocus())
        throw core::Exception(QStringLiteral("Não é possível focar uma janela desabilitada ou invisível"));
    FocusChange change;
    self_->setFocus(Qt::OtherFocusReason);
    // Raised only after setFocus() has returned, because exceptions must not travel through Qt's
    // event delivery.
    change.rethrow();
}

void Control::setPopupMenu(PopupMenu* menu) {
    popup_ = menu;
    self_->setContextMenuPolicy(menu ? Qt::PreventContextMenu : Qt::DefaultContextMenu);
}

void Control::focusEntered(Qt::FocusReason reason) {
    // Still entered after a window switch or a pop-up, since focusLeft() ignores those; coming
    // back must not run OnEnter again.
    if (refocusing_ || entered_) {
        entered_ = true;
        return;
    }
    (void)reason;
    entered_ = true;
    auto run = [this] {
        enterHook();
        if (OnEnter) OnEnter(self_);
    };
    if (auto* change = FocusChange::current()) {
        try {
            run();
        } catch (...) {
            change->keep(std::current_exception());
        }
    } else {
        Application::instance().guard(self_, run);
    }
}

void Control::focusLeft(Qt::FocusReason reason) {
    // Switching windows or opening a pop-up is not leaving the control.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
    if (!entered_ || refocusing_) return;
    entered_ = false;
    exitReason_ = reason;
    try {
        exitHook();
        if (OnExit) OnExit(self_);
    } catch (...) {
        auto error = std::current_exception();
        // Both flags are set before the focus is taken back, so the FocusIn this causes does not
        // run the enter handlers again.
        entered_ = true;
        refocusing_ = true;
        self_->setFocus(Qt::OtherFocusReason);
        refocusing_ = false;
        if (auto* change = FocusChange::current()) {
            change->keep(error);
        } else {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                Application::instance().handleException(e, self_);
            } catch (...) {
            }
        }
    }
}

Control* controlOf(QWidget* w) {
    for (; w; w = w->parentWidget()) {
        // The widget is tested before the window check, so a window that is itself a control is
        // found, but the search does not go on to its parent.
        if (auto* c = dynamic_cast<Control*>(w)) return c;
        if (w->isWindow()) break;
    }
    return nullptr;
}

}  // namespace ui
