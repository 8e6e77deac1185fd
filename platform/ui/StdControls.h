/*
 * Wraps Qt's stock widgets behind one vocabulary of captions, states and events. The widget
 * classes derive from Focusable over their Qt base, forward what Qt already holds, and add fields
 * for what it lacks or keeps in another form. Events are NotifyEvent members that take the control
 * as sender and may be empty. Several setters, such as Edit::setText and CheckBox::setChecked,
 * hide non-virtual Qt setters of the same name, so a call through a plain Qt pointer bypasses the
 * behaviour added here.
 */
#pragma once
// The standard controls: label, edit, memo, buttons, check and radio boxes, panel,
// group box, bevel and image. Changes made by code run the control's events directly
// (their exceptions reach the code); changes made by the user run them under the guard.
#include "platform/ui/Control.h"
#include "platform/ui/Dialogs.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace ui {

// Caption text as shown: a single '&' marks the access key, "&&" is a literal '&'.
QString withoutAccessKey(const QString& caption);

class Label : public Focusable<QLabel> {
    Q_OBJECT
public:
    explicit Label(QWidget* parent, const QString& name = {}, const QString& caption = {});
    QString Caption() const override { return caption_; }
    void setCaption(const QString& caption) override;
    // The control that the label's access key focuses.
    void setFocusControl(QWidget* control) { setBuddy(control); }

protected:
    QPalette::ColorRole colorRole() const override { return QPalette::Window; }

private:
    // Caption() answers from this field and not from QLabel's text(), so setCaption has to keep
    // the two in step.
    QString caption_;
};

class Edit : public Focusable<QLineEdit> {
    Q_OBJECT
public:
    explicit Edit(QWidget* parent, const QString& name = {});

    QString Text() const { return text(); }
    // Runs OnChange when the text changes.
    virtual void setText(const QString& text);
    // Goes through the virtual setText, so a subclass's override is honoured and clearing text
    // counts as a change by code.
    void Clear() { setText({}); }
    int MaxLength() const { return maxLength_; }
    void setMaxLength(int length);  // 0: no limit
    TEditCharCase CharCase() const { return charCase_; }
    void setCharCase(TEditCharCase charCase);
    QChar PasswordChar() const { return passwordChar_; }
    void setPasswordChar(QChar c);
    bool ReadOnly() const override { return isReadOnly(); }
    // The qualified name matters: an unqualified call would find this override again and recurse
    // without end.
    void setReadOnly(bool readOnly) override { QLineEdit::setReadOnly(readOnly); }
    int SelStart() const { return cursorPosition(); }
    // Moving the cursor drops the selection, so place it before calling SelectAll, not after.
    void setSelStart(int pos) { setCursorPosition(pos); }
    void SelectAll() { selectAll(); }

    NotifyEvent OnChange;
    NotifyEvent OnClick;
    NotifyEvent OnDblClick;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    // Text typed by the user, after the char-case rule.
    virtual void userEdited();
    // Marks a text change made by code, to tell it from typing. It is protected because
    // CurrencyEdit raises it around its own QLineEdit::setText calls.
    bool settingText_ = false;

private:
    // Kept here because 0 means no limit, whereas a QLineEdit maximum of 0 would accept no text at
    // all.
    int maxLength_ = 0;
    TEditCharCase charCase_ = TEditCharCase::ecNormal;
    QChar passwordChar_;
};

class Memo : public Focusable<QPlainTextEdit> {
    Q_OBJECT
public:
    explicit Memo(QWidget* parent, const QString& name = {});

    QString Text() const { return toPlainText(); }
    void setText(const QString& text);
    QStringList Lines() const;
    // Replaces the whole text in one setText call: {"a", "b"} becomes "a\nb". An entry that itself
    // holds a line break ends up as two lines.
    void setLines(const QStringList& lines) { setText(lines.join(QLatin1Char('\n'))); }
    void addLine(const QString& line);
    void Clear() { setText({}); }
    bool ReadOnly() const override { return isReadOnly(); }
    void setReadOnly(bool readOnly) override { QPlainTextEdit::setReadOnly(readOnly); }
    int MaxLength() const { return maxLength_; }
    // QPlainTextEdit has no length limit of its own, so this just records the number; text already
    // present is not cut.
    void setMaxLength(int length) { maxLength_ = length; }
    void setWordWrap(bool wrap) { setLineWrapMode(wrap ? WidgetWidth : NoWrap); }

    NotifyEvent OnChange;

private:
    bool settingText_ = false;
    int maxLength_ = 0;
};

// What buttons share: caption, OnClick, the modal result given to the form.
class ButtonBase {
public:
    NotifyEvent OnClick;
    TModalResult ModalResult() const { return modalResult_; }
    void setModalResult(TModalResult r) { modalResult_ = r; }

protected:
    // The button passes itself in, because ButtonBase is not a widget. In Button and SpeedButton
    // the bare name clicked is ambiguous with Qt's signal, so it has to be qualified.
    void clicked(QWidget* self);
    TModalResult modalResult_ = mrNone;
};

class Button : public Focusable<QPushButton>, public ButtonBase {
    Q_OBJECT
public:
    explicit Button(QWidget* parent, const QString& name = {}, const QString& caption = {});
    // Qt's button text uses the same '&' and "&&" rules as captions, so no separate copy of the
    // caption is needed.
    QString Caption() const override { return text(); }
    void setCaption(const QString& caption) override { setText(caption); }
    // Runs OnClick as code does: exceptions reach the caller, Enabled is not asked.
    void Click();
};

class SpeedButton : public Focusable<QToolButton>, public ButtonBase {
    Q_OBJECT
public:
    explicit SpeedButton(QWidget* parent, const QString& name = {}, const QString& caption = {});
    QString Caption() const override { return text(); }
    void setCaption(const QString& caption) override { setText(caption); }
    void setGlyph(const QIcon& icon);
    // Auto-raise draws the button's frame only while the mouse is over it, which gives the flat
    // look.
    bool Flat() const { return autoRaise(); }
    void setFlat(bool flat) { setAutoRaise(flat); }
    // Buttons of one group index > 0 stay down one at a time.
    int GroupIndex() const { return groupIndex_; }
    void setGroupIndex(int index);
    // Down is the checked state, so it stays false while the button is not checkable.
    bool Down() const { return isChecked(); }
    // Hides QAbstractButton::setDown, which merely shows a button as pressed; the state meant here
    // is the one Down() reads.
    void setDown(bool down);
    void Click();

private:
    int groupIndex_ = 0;
};

// The order differs from Qt::CheckState, where partially checked is 1 and checked is 2. Here
// cbChecked is 1 and cbGrayed is 2, so convert by name; a cast would swap the two.
enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class CheckBox : public Focusable<QCheckBox> {
    Q_OBJECT
public:
    explicit CheckBox(QWidget* parent, const QString& name = {}, const QString& caption = {});
    QString Caption() const override { return text(); }
    void setCaption(const QString& caption) override { setText(caption); }
    // A grayed box counts as not checked; use State() to tell it from an unchecked one.
    bool Checked() const { return checkState() == Qt::Checked; }
    // A change by code runs OnClick, as a click would.
    void setChecked(bool checked);
    TCheckBoxState State() const;
    void setState(TCheckBoxState state);
    bool AllowGrayed() const { return isTristate(); }
    void setAllowGrayed(bool allow) { setTristate(allow); }
    void setReadOnly(bool readOnly) override;
    // Runs the event alone: unlike QAbstractButton::click(), it does not move the check state.
    void Click() { if (OnClick) OnClick(this); }

    NotifyEvent OnClick;

protected:
    // Qt calls this during a click to advance the state, before it emits clicked.
    void nextCheckState() override;
};

// Radio buttons under one parent exclude one another by Qt's default, so checking one unchecks its
// sibling.
class RadioButton : public Focusable<QRadioButton> {
    Q_OBJECT
public:
    explicit RadioButton(QWidget* parent, const QString& name = {}, const QString& caption = {});
    QString Caption() const override { return text(); }
    void setCaption(const QString& caption) override { setText(caption); }
    bool Checked() const { return isChecked(); }
    // Checking by code runs OnClick.
    void setChecked(bool checked);
    void Click() { if (OnClick) OnClick(this); }

    NotifyEvent OnClick;
};

enum TBevelCut { bvNone, bvLowered, bvRaised };

class Panel : public Focusable<QFrame> {
    Q_OBJECT
public:
    explicit Panel(QWidget* parent, const QString& name = {}, const QString& caption = {});
    QString Caption() const override { return caption_; }
    void setCaption(const QString& caption) override;
    void setBevelOuter(TBevelCut cut);
    // Alignment matters only when the caption is painted, so a repaint is requested and no layout
    // work is done.
    void setAlignment(Qt::Alignment a) { alignment_ = a; update(); }
    NotifyEvent OnClick;

protected:
    QPalette::ColorRole colorRole() const override { return QPalette::Window; }
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    // QFrame has no text of its own, so the panel holds its caption and alignment itself.
    QString caption_;
    Qt::Alignment alignment_ = Qt::AlignCenter;
};

class GroupBox : public Focusable<QGroupBox> {
    Q_OBJECT
public:
    explicit GroupBox(QWidget* parent, const QString& name = {}, const QString& caption = {});
    QString Caption() const override { return title(); }
    void setCaption(const QString& caption) override { setTitle(caption); }

protected:
    QPalette::ColorRole colorRole() const override { return QPalette::Window; }
};

class Bevel : public Focusable<QFrame> {
    Q_OBJECT
public:
    explicit Bevel(QWidget* parent, const QString& name = {});
};

class Image : public Focusable<QLabel> {
    Q_OBJECT
public:
    explicit Image(QWidget* parent, const QString& name = {});
    QPixmap Picture() const { return picture_; }
    void setPicture(const QPixmap& picture);
    bool LoadFromFile(const QString& fileName);
    bool LoadFromData(const QByteArray& data);
    void Clear() { setPicture({}); }
    // A default-constructed pixmap is null, so this is true at the start and again after Clear().
    bool Empty() const { return picture_.isNull(); }
    // The picture is scaled to fill the label; its proportions are not kept.
    void setStretch(bool stretch) { setScaledContents(stretch); }
    NotifyEvent OnClick;
    NotifyEvent OnDblClick;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    QPixmap picture_;
};

}  // namespace ui
