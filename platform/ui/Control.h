#pragma once
// What every control of a form shares: the state the screens set and read (tag, hint,
// colours, font style, tab stop, read-only), the enter and exit events that run whenever
// focus comes or goes (also when code moves it), the key events and the pop-up menu.
// An exception in OnExit keeps the focus in the control: a user's move reports it to the
// application's handler, a move by code raises it to the code that moved the focus.
#include <QColor>
#include <QFocusEvent>
#include <QString>
#include <QWidget>

#include <exception>
#include <functional>

namespace ui {

using NotifyEvent = std::function<void(QObject* sender)>;
// key is a Qt::Key; setting it to 0 swallows the key.
using KeyEvent = std::function<void(QObject* sender, int& key, Qt::KeyboardModifiers shift)>;
// key is the typed character ('\r' Enter, '\x1b' Esc, '\b' Backspace); QChar() swallows it.
using KeyPressEvent = std::function<void(QObject* sender, QChar& key)>;

enum class TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;

// The system colours the screens use as states.
inline const QColor clWindow{255, 255, 255};
inline const QColor clBtnFace{240, 240, 240};
inline const QColor clMenu{240, 240, 241};  // looks like the button face, but is its own state
inline const QColor clInfoBk{255, 255, 225};
inline const QColor clWindowText{0, 0, 0};
inline const QColor clGrayText{109, 109, 109};
inline const QColor clBlack{0, 0, 0};
inline const QColor clWhite{255, 255, 255};
inline const QColor clRed{255, 0, 0};
inline const QColor clMaroon{128, 0, 0};
inline const QColor clGreen{0, 128, 0};
inline const QColor clLime{0, 255, 0};
inline const QColor clBlue{0, 0, 255};
inline const QColor clNavy{0, 0, 128};
inline const QColor clYellow{255, 255, 0};
inline const QColor clSilver{192, 192, 192};
inline const QColor clGray{128, 128, 128};
inline const QColor clAqua{0, 255, 255};
inline const QColor clTeal{0, 128, 128};
inline const QColor clPurple{128, 0, 128};
inline const QColor clOlive{128, 128, 0};
inline const QColor clFuchsia{255, 0, 255};

class PopupMenu;

class Control {
public:
    explicit Control(QWidget* self);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    QWidget* widget() const { return self_; }
    QString Name() const { return self_->objectName(); }

    int Tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    QString Hint() const { return self_->toolTip(); }
    void setHint(const QString& hint) { self_->setToolTip(hint); }
    // Set through the widget's own setEnabled / setVisible.
    bool Enabled() const { return self_->isEnabled(); }
    bool Visible() const { return !self_->isHidden(); }
    bool TabStop() const;
    void setTabStop(bool tabStop);

    QColor Color() const { return color_; }
    void setColor(const QColor& color);
    QColor FontColor() const { return fontColor_; }
    void setFontColor(const QColor& color);
    TFontStyles FontStyle() const { return fontStyle_; }
    void setFontStyle(TFontStyles style);

    virtual bool ReadOnly() const { return readOnly_; }
    virtual void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    // The text the control shows as its caption (buttons, labels, boxes); others have none.
    virtual QString Caption() const { return {}; }
    virtual void setCaption(const QString&) {}

    // Visible, enabled and inside a visible window.
    bool CanFocus() const;
    // Raises when the control cannot take focus, or when the control that had it refuses to let go.
    void SetFocus();
    bool Focused() const { return self_->hasFocus(); }

    // F3 in the control clicks this button when it is enabled (code edits and their search).
    QWidget* searchButton() const { return searchButton_; }
    void setSearchButton(QWidget* button) { searchButton_ = button; }

    PopupMenu* popupMenu() const { return popup_; }
    void setPopupMenu(PopupMenu* menu);

    NotifyEvent OnEnter;
    NotifyEvent OnExit;
    KeyEvent OnKeyDown;
    KeyPressEvent OnKeyPress;

    // Called from the widget's focus events.
    void focusEntered(Qt::FocusReason reason);
    void focusLeft(Qt::FocusReason reason);
    // Esc in the control: a typed value not yet written gives way to the stored one; true
    // when there was one to abandon (the key then does nothing else).
    virtual bool AbandonChange() { return false; }
    // How the focus left the control, while its exit runs (a click elsewhere is MouseFocusReason).
    Qt::FocusReason ExitReason() const { return exitReason_; }

protected:
    // Before OnEnter / OnExit; exitHook raising keeps the focus just as OnExit does.
    virtual void enterHook() {}
    virtual void exitHook() {}
    // Background colour role of the control (Base for edits, Window for containers).
    virtual QPalette::ColorRole colorRole() const { return QPalette::Base; }

private:
    void applyPalette();

    QWidget* self_;
    int tag_ = 0;
    bool readOnly_ = false;
    bool entered_ = false;
    bool refocusing_ = false;
    Qt::FocusReason exitReason_ = Qt::OtherFocusReason;
    QColor color_;
    QColor fontColor_ = clWindowText;
    TFontStyles fontStyle_ = 0;
    PopupMenu* popup_ = nullptr;
    QWidget* searchButton_ = nullptr;
};

// The control behind a widget (its own, or that of the composite it belongs to), or nullptr.
Control* controlOf(QWidget* w);

// A focus move made by code: an exception of an exit during the move is kept and
// raised again by rethrow(), so it reaches the code that moved the focus.
class FocusChange {
public:
    FocusChange();
    ~FocusChange();
    FocusChange(const FocusChange&) = delete;
    FocusChange& operator=(const FocusChange&) = delete;
    void rethrow();
    static FocusChange* current();
    void keep(std::exception_ptr e) { if (!error_) error_ = std::move(e); }

private:
    FocusChange* previous_;
    std::exception_ptr error_;
};

// A Qt widget with the control's state and focus events.
template <class W>
class Focusable : public W, public Control {
public:
    explicit Focusable(QWidget* parent, const QString& name = {}) : W(parent), Control(this) {
        if (!name.isEmpty()) this->setObjectName(name);
    }

protected:
    void focusInEvent(QFocusEvent* e) override {
        W::focusInEvent(e);
        focusEntered(e->reason());
    }
    void focusOutEvent(QFocusEvent* e) override {
        W::focusOutEvent(e);
        focusLeft(e->reason());
    }
};

}  // namespace ui
