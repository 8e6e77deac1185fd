/*
 * Implements the basic form controls on top of Qt widgets, with handlers such as OnClick and
 * OnChange that the forms assign. Events from the user reach a handler through guardedCall, while
 * setters and Click methods call it directly, so an exception goes back to the calling code.
 * Setters that fire a handler first compare old and new values and stay silent when nothing
 * changes. Where Qt also signals changes made by code, a flag keeps the handler from running
 * twice.
 */
#include "platform/ui/StdControls.h"

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"

#include <QBuffer>
#include <QButtonGroup>
#include <QMouseEvent>
#include <QPainter>
#include <QTextCursor>

#include <algorithm>

namespace ui {

// Drops the access key marks and turns a doubled one into a plain character: "&Salvar" gives
// "Salvar" and "A && B" gives "A & B". A single mark at the end is dropped.
QString withoutAccessKey(const QString& caption) {
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
                out += QLatin1Char('&');
                // Skips the second of the pair, which would otherwise be read as a new mark.
                ++i;
            }
            continue;
        }
        out += caption[i];
    }
    return out;
}

namespace {

// Runs a handler under the application's guard, naming the control it came from. Use it for calls
// that start in a Qt event or signal, where no calling code of the program could catch an
// exception.
template <class F>
void guardedCall(const QObject* origin, F&& f) {
    Application::instance().guard(origin, std::forward<F>(f));
}

}  // namespace

// ---- Label

Label::Label(QWidget* parent, const QString& name, const QString& caption) : Focusable<QLabel>(parent, name) {
    setFocusPolicy(Qt::NoFocus);
    setCaption(caption);
}

// caption_ keeps the text as given, marks included; only the displayed text is stripped.
void Label::setCaption(const QString& caption) {
    caption_ = caption;
    setText(withoutAccessKey(lineBreaks(caption)));
}

// ---- Edit

Edit::Edit(QWidget* parent, const QString& name) : Focusable<QLineEdit>(parent, name) {
    // textEdited comes only from the user's typing, not from setText, which therefore fires
    // OnChange itself.
    connect(this, &QLineEdit::textEdited, this, [this] { userEdited(); });
}

void Edit::setText(const QString& text) {
    if (text == QLineEdit::text()) return;
    settingText_ = true;
    QLineEdit::setText(text);
    settingText_ = false;
    if (OnChange) OnChange(this);
}

// Adjusts the case first, so OnChange sees the final text and runs once per edit.
void Edit::userEdited() {
    if (charCase_ != TEditCharCase::ecNormal) {
        const QString t = text();
        const QString cased = charCase_ == TEditCharCase::ecUpperCase ? t.toUpper() : t.toLower();
        if (cased != t) {
            // QLineEdit::setText moves the caret to the end. Typing "b" between A and C gives
            // "AbC" with the caret at 2; restoring it lets the user go on before the C.
            const int pos = cursorPosition();
            settingText_ = true;
            QLineEdit::setText(cased);
            settingText_ = false;
            setCursorPosition(pos);
        }
    }
    if (OnChange) guardedCall(this, [this] { OnChange(this); });
}

void Edit::setMaxLength(int length) {
    maxLength_ = length;
    // Zero or less means no limit of its own, so Qt's default of 32767 is used; a literal 0 would
    // block typing.
    QLineEdit::setMaxLength(length > 0 ? length : 32767);
}

// Converts the text already there through the base class, so OnChange does not fire.
void Edit::setCharCase(TEditCharCase charCase) {
    charCase_ = charCase;
    if (charCase == TEditCharCase::ecUpperCase) QLineEdit::setText(text().toUpper());
    else if (charCase == TEditCharCase::ecLowerCase) QLineEdit::setText(text().toLower());
}

void Edit::setPasswordChar(QChar c) {
    passwordChar_ = c;
    // Only whether c is null counts for the display; the masking character drawn is Qt's.
    setEchoMode(c.isNull() ? Normal : Password);
}

void Edit::mouseReleaseEvent(QMouseEvent* e) {
    QLineEdit::mouseReleaseEvent(e);
    if (OnClick && e->button() == Qt::LeftButton) guardedCall(this, [this] { OnClick(this); });
}

void Edit::mouseDoubleClickEvent(QMouseEvent* e) {
    QLineEdit::mouseDoubleClickEvent(e);
    if (OnDblClick) guardedCall(this, [this] { OnDblClick(this); });
}

// ---- Memo

Memo::Memo(QWidget* parent, const QString& name) : Focusable<QPlainTextEdit>(parent, name) {
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // textChanged also fires for changes made by code. This stops the trimming below from
        // calling itself and leaves setText to fire OnChange once; text set by code is therefore
        // not trimmed.
        if (settingText_) return;
        const int limite = maxLength_;
        if (limite > 0 && toPlainText().size() > limite) {
            // What was typed or pasted stops at the limit: the excess before the caret goes.
            settingText_ = true;
            QTextCursor c = textCursor();
            const int excesso = int(toPlainText().size()) - limite;
            // Limit 5, "ABCDE", "xyz" pasted after the B: "ABxyzCDE" has 8 characters with the
            // caret at 5, so the 3 before it go and "ABCDE" is back. The minimum stops at the
            // start of the text.
            c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, std::min(excesso, c.position()));
            c.removeSelectedText();
            // Still too long when fewer characters stood before the caret than had to go, as after
            // typing at the start of a longer text set by code. The rest is cut from the end.
            if (toPlainText().size() > limite) {
                c.movePosition(QTextCursor::End);
                c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, int(toPlainText().size()) - limite);
                c.removeSelectedText();
            }
            setTextCursor(c);
            settingText_ = false;
        }
        if (OnChange) guardedCall(this, [this] { OnChange(this); });
    });
}

// Line breaks are converted before comparing, because toPlainText returns them in Qt's form and
// equal texts would otherwise look different.
void Memo::setText(const QString& text) {
    const QString shown = lineBreaks(text);
    if (shown == toPlainText()) return;
    settingText_ = true;
    setPlainText(shown);
    settingText_ = false;
    if (OnChange) OnChange(this);
}

QStringList Memo::Lines() const {
    const QString t = toPlainText();
    // Splitting an empty text would give one empty line instead of none.
    if (t.isEmpty()) return {};
    return t.split(QLatin1Char('\n'));
}

// A line that itself holds breaks becomes several. In an empty memo the first added line does not
// get a blank one above it.
void Memo::addLine(const QString& line) {
    QStringList lines = Lines();
    lines << lineBreaks(line).split(QLatin1Char('\n'));
    setLines(lines);
}

// ---- Buttons

void ButtonBase::clicked(QWidget* self) {
    guardedCall(self, [this, self] {
        // The modal result is set before OnClick, so the handler runs with it already in place. A
        // button outside a Form only runs its handler.
        if (modalResult_ != mrNone)
            if (auto* form = qobject_cast<Form*>(self->window())) form->setModalResult(modalResult_);
        if (OnClick) OnClick(self);
    });
}

Button::Button(QWidget* parent, const QString& name, const QString& caption) : Focusable<QPushButton>(parent, name) {
    // Otherwise Qt would let a button in a dialog take the Enter key as an automatic default.
    setAutoDefault(false);
    setText(caption);
    connect(this, &QPushButton::clicked, this, [this] { ButtonBase::clicked(this); });
}

// Same steps as a user's click, in the same order but without the guard.
void Button::Click() {
    if (modalResult_ != mrNone)
        if (auto* form = qobject_cast<Form*>(window())) form->setModalResult(modalResult_);
    if (OnClick) OnClick(this);
}

SpeedButton::SpeedButton(QWidget* parent, const QString& name, const QString& caption)
    : Focusable<QToolButton>(parent, name) {
    setFocusPolicy(Qt::NoFocus);  // a speed button never takes the focus: no exit runs on its click
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAutoRaise(true);
    setText(caption);
    connect(this, &QToolButton::clicked, this, [this] { ButtonBase::clicked(this); });
}

void SpeedButton::setGlyph(const QIcon& icon) { setIcon(icon); }

// Only a button in a group, with an index above 0, can stay pressed.
void SpeedButton::setGroupIndex(int index) {
    groupIndex_ = index;
    setCheckable(index > 0);
}

// Pressing a button of a group releases those with the same index under the same parent. This goes
// through the base class and runs no OnClick.
void SpeedButton::setDown(bool down) {
    if (groupIndex_ > 0 && down && parentWidget()) {
        for (auto* other : parentWidget()->findChildren<SpeedButton*>(QString(), Qt::FindDirectChildrenOnly))
            if (other != this && other->groupIndex_ == groupIndex_) other->QToolButton::setChecked(false);
    }
    // Needed for a button without a group too, since Qt ignores setChecked on one that is not
    // checkable.
    setCheckable(true);
    QToolButton::setChecked(down);
}

void SpeedButton::Click() {
    if (modalResult_ != mrNone)
        if (auto* form = qobject_cast<Form*>(window())) form->setModalResult(modalResult_);
    if (OnClick) OnClick(this);
}

// ---- Check and radio boxes

CheckBox::CheckBox(QWidget* parent, const QString& name, const QString& caption) : Focusable<QCheckBox>(parent, name) {
    setText(caption);
    connect(this, &QCheckBox::clicked, this, [this] {
        // Qt emits clicked even when nextCheckState refused the change, so read-only is tested
        // here as well.
        if (!ReadOnly() && OnClick) guardedCall(this, [this] { OnClick(this); });
    });
}

void CheckBox::setChecked(bool checked) { setState(checked ? cbChecked : cbUnchecked); }

TCheckBoxState CheckBox::State() const {
    switch (checkState()) {
    case Qt::Checked: return cbChecked;
    case Qt::PartiallyChecked: return cbGrayed;
    default: return cbUnchecked;
    }
}

// A change made by code runs OnClick too, once, because setCheckState does not emit clicked.
// Read-only holds back the user, not this call.
void CheckBox::setState(TCheckBoxState state) {
    if (state == State()) return;
    setCheckState(state == cbChecked ? Qt::Checked : state == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
    if (OnClick) OnClick(this);
}

void CheckBox::setReadOnly(bool readOnly) { Control::setReadOnly(readOnly); }

// Qt calls this on a user's click; doing nothing keeps the mark as it is while the box stays
// enabled.
void CheckBox::nextCheckState() {
    if (!ReadOnly()) QCheckBox::nextCheckState();
}

RadioButton::RadioButton(QWidget* parent, const QString& name, const QString& caption)
    : Focusable<QRadioButton>(parent, name) {
    setText(caption);
    connect(this, &QRadioButton::clicked, this, [this] {
        if (OnClick) guardedCall(this, [this] { OnClick(this); });
    });
}

void RadioButton::setChecked(bool checked) {
    if (checked == isChecked()) return;
    QRadioButton::setChecked(checked);
    // Only switching on runs OnClick; switching off is silent.
    if (checked && OnClick) OnClick(this);
}

// ---- Containers and decorations

Panel::Panel(QWidget* parent, const QString& name, const QString& caption) : Focusable<QFrame>(parent, name) {
    setFocusPolicy(Qt::NoFocus);
    setBevelOuter(bvRaised);
    caption_ = caption;
}

void Panel::setCaption(const QString& caption) {
    caption_ = caption;
    // The caption is drawn by paintEvent, so Qt does not know that it changed.
    update();
}

void Panel::setBevelOuter(TBevelCut cut) {
    setFrameShape(cut == bvNone ? QFrame::NoFrame : QFrame::Panel);
    setFrameShadow(cut == bvLowered ? QFrame::Sunken : QFrame::Raised);
}

// The frame is drawn first and the caption over it, inset by 4 pixels at the sides and 2 above and
// below, wrapped at words.
void Panel::paintEvent(QPaintEvent* e) {
    QFrame::paintEvent(e);
    if (caption_.isEmpty()) return;
    QPainter p(this);
    p.setPen(FontColor());
    p.drawText(contentsRect().adjusted(4, 2, -4, -2), int(alignment_) | Qt::TextWordWrap, lineBreaks(caption_));
}

void Panel::mouseReleaseEvent(QMouseEvent* e) {
    QFrame::mouseReleaseEvent(e);
    if (OnClick && e->button() == Qt::LeftButton) guardedCall(this, [this] { OnClick(this); });
}

GroupBox::GroupBox(QWidget* parent, const QString& name, const QString& caption) : Focusable<QGroupBox>(parent, name) {
    setFocusPolicy(Qt::NoFocus);
    setTitle(caption);
}

Bevel::Bevel(QWidget* parent, const QString& name) : Focusable<QFrame>(parent, name) {
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::HLine);
    setFrameShadow(QFrame::Sunken);
}

Image::Image(QWidget* parent, const QString& name) : Focusable<QLabel>(parent, name) {
    setFocusPolicy(Qt::NoFocus);
    setAlignment(Qt::AlignCenter);
}

void Image::setPicture(const QPixmap& picture) {
    picture_ = picture;
    setPixmap(picture);
}

// Loads into a local picture first, so a file that cannot be read leaves the current one showing.
// LoadFromData does the same.
bool Image::LoadFromFile(const QString& fileName) {
    QPixmap p;
    if (!p.load(fileName)) return false;
    setPicture(p);
    return true;
}

bool Image::LoadFromData(const QByteArray& data) {
    QPixmap p;
    if (!p.loadFromData(data)) return false;
    setPicture(p);
    return true;
}

void Image::mouseReleaseEvent(QMouseEvent* e) {
    QLabel::mouseReleaseEvent(e);
    if (OnClick && e->button() == Qt::LeftButton) guardedCall(this, [this] { OnClick(this); });
}

void Image::mouseDoubleClickEvent(QMouseEvent* e) {
    QLabel::mouseDoubleClickEvent(e);
    if (OnDblClick) guardedCall(this, [this] { OnDblClick(this); });
}

}  // namespace ui
