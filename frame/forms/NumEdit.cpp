/*
 * Keeps a number as plain text in a line edit and computes the value from that text whenever it is
 * asked for, so no separate number can get out of step. A typed character passes through
 * keyPressEvent, which filters it, handles the sign and the separator, limits the decimals, checks
 * the width and only then hands it to the base class. Gaining the focus rewrites the text in fixed
 * form; losing it checks the range. Without the focus paintEvent draws DisplayText, while the
 * stored text stays unformatted.
 */
#include "frame/forms/NumEdit.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionFrame>

namespace {
QChar separador() { return core::DefaultFormatSettings().DecimalSeparator; }
bool digito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
}  // namespace

TNumEdit::TNumEdit(QWidget* parent, const QString& name) : ui::Edit(parent, name) {
    // Set on QLineEdit directly, because the class's own setAlignment returns early when asked for
    // the default, taRightJustify.
    QLineEdit::setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void TNumEdit::Beep() { QApplication::beep(); }

QString TNumEdit::Fixo(double value) const { return core::FloatToStrF(value, core::ffFixed, 18, FDecimals); }

QString TNumEdit::DisplayText() const {
    return core::FloatToStrF(Value(), FShowSeparator ? core::ffNumber : core::ffFixed, 18, FDecimals);
}

void TNumEdit::setValue(double value) {
    setText(Fixo(value));
    if (hasFocus()) selectAll();
    update();
}

void TNumEdit::setDecimals(int decimals) {
    // Read before FDecimals changes, then written back in the new format. Going from 2 decimals to
    // 0 and back does not restore the digits dropped, since the text is the only store.
    const double v = Value();
    FDecimals = qBound(0, decimals, 255);
    setValue(v);
}

void TNumEdit::setShowSeparator(bool show) {
    if (show == FShowSeparator) return;
    FShowSeparator = show;
    // Only the painted form depends on the separator, so a repaint is enough and the text is left
    // alone.
    update();
}

void TNumEdit::setAlignment(TAlignment alignment) {
    if (alignment == FAlignment) return;
    FAlignment = alignment;
    const Qt::Alignment h = alignment == taLeftJustify ? Qt::AlignLeft
                          : alignment == taCenter      ? Qt::AlignHCenter
                                                       : Qt::AlignRight;
    // The alignment is kept twice: QLineEdit uses this one while editing, paintEvent uses
    // FAlignment without the focus.
    QLineEdit::setAlignment(h | Qt::AlignVCenter);
    if (hasFocus()) selectAll();
}

double TNumEdit::TextToValue(const QString& text) {
    QString numero = QStringLiteral("0");
    bool comSeparador = false;
    const QChar sep = separador();
    for (QChar c : text) {
        if (digito(c)) numero += c;
        else if (c == sep && !comSeparador) {
            numero += QLatin1Char('.');
            comSeparador = true;
        }
    }
    const double v = numero.toDouble();
    // The test for zero keeps "-0" from becoming a negative zero.
    return v != 0 && text.startsWith(QLatin1Char('-')) ? -v : v;
}

bool TNumEdit::CheckRange() const {
    if (FMinValue == 0 && FMaxValue == 0) return true;
    const double v = Value();
    // Both bounds are included in the range.
    return FMinValue <= v && v <= FMaxValue;
}

// An empty text also counts as fully selected, since both sizes are 0.
bool TNumEdit::TudoSelecionado() const { return selectedText().size() == Text().size(); }

// ---- focus

void TNumEdit::enterHook() { setText(Fixo(Value())); }

void TNumEdit::focusInEvent(QFocusEvent* e) {
    ui::Edit::focusInEvent(e);
    focoPorClique_ = e->reason() == Qt::MouseFocusReason;
    selectAll();
}

void TNumEdit::mouseReleaseEvent(QMouseEvent* e) {
    ui::Edit::mouseReleaseEvent(e);
    // The click that brings the focus also places the caret and drops the selection made in
    // focusInEvent, so it is made again on release. Later clicks place the caret as usual.
    if (focoPorClique_) selectAll();
    focoPorClique_ = false;
}

void TNumEdit::exitHook() {
    if (CheckRange()) {
        update();
        return;
    }
    if (OnOutOfRange) OnOutOfRange(this);
    else Beep();
    // Selected before Abort, so the refused value can be typed over at once.
    selectAll();
    core::Abort();
}

// ---- keys

bool TNumEdit::FilterKey(QChar& key) const {
    const QChar sep = separador();
    // Either key stands for the decimal separator; key is a reference, so the caller goes on with
    // the converted character.
    if (key == QLatin1Char(',') || key == QLatin1Char('.')) key = sep;
    const bool aceito = key == QLatin1Char('\b') || digito(key) || key == QLatin1Char('-') || key == sep;
    if (!aceito) return false;
    // Nothing goes in front of the sign.
    if (Value() < 0 && key != QLatin1Char('-') && cursorPosition() == 0 && !hasSelectedText()) return false;
    return !(key == sep && FDecimals == 0);
}

// True means the key is finished and no "-" is to be inserted. "12,50" with the caret at 2 becomes
// "-12,50" with the caret at 3, on the same digit; a value of zero stays as it is.
bool TNumEdit::ToggleSign() {
    if (TudoSelecionado()) return false;  // the key replaces the text
    const double v = Value();
    const int pos = cursorPosition();
    const QString t = Text();
    if (v > 0) {
        setText(QLatin1Char('-') + t);
        setCursorPosition(pos + 1);
    } else if (v < 0 && t.startsWith(QLatin1Char('-'))) {
        setText(t.mid(1));
        setCursorPosition(qMax(0, pos - 1));
    }
    return true;
}

bool TNumEdit::HandleDecimalSeparator() {
    const QString t = Text();
    const int i = int(t.indexOf(separador()));
    if (i >= 0 && !TudoSelecionado()) {
        // A second separator is never inserted; the caret just steps past the one already there.
        setCursorPosition(i + 1);
        return true;
    }
    if (i < 0) {
        const int pos = cursorPosition();
        // The digits after the caret are about to become decimals, so the excess is cut. With 2
        // decimals, "12345" and the caret at 1 becomes "123", and the inserted separator then
        // gives "1,23".
        if (t.size() - pos > FDecimals) {
            setText(t.left(pos + FDecimals));
            setCursorPosition(pos);
        }
    }
    return false;
}

bool TNumEdit::LimitDecimals() {
    const QString t = Text();
    const int i = int(t.indexOf(separador()));
    const int pos = cursorPosition();
    // The digit needs no room made when it goes before the separator, replaces a selection or
    // finds a decimal place free.
    if (i < 0 || pos <= i || hasSelectedText() || t.size() - i - 1 < FDecimals) return true;
    if (pos >= t.size()) return false;
    // With 2 decimals, typing 9 right after the separator of "1,23" first leaves "1,2" and then
    // gives "1,92". At the end of the text the digit is refused instead.
    setText(t.left(t.size() - 1));  // room for the typed digit
    setCursorPosition(pos);
    return true;
}

// The box does not scroll: a text wider than it cannot be typed.
bool TNumEdit::Cabe(QChar key) const {
    QString t = Text();
    // Worked out on a copy: the selection goes first, because the typed key would replace it.
    if (hasSelectedText()) t.remove(selectionStart(), int(selectedText().size()));
    t.insert(hasSelectedText() ? selectionStart() : cursorPosition(), key);
    const QMargins m = textMargins();
    return fontMetrics().horizontalAdvance(t) <= contentsRect().width() - m.left() - m.right() - 6;
}

void TNumEdit::keyPressEvent(QKeyEvent* e) {
    if (e->matches(QKeySequence::Copy) || e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut)) {
        ui::Edit::keyPressEvent(e);
        return;
    }
    const int k = e->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape || k == Qt::Key_Tab || k == Qt::Key_Backtab) {
        // Ignored so that the event travels on to the parent, where the form can act on these
        // keys.
        e->ignore();
        return;
    }
    QChar key = k == Qt::Key_Backspace ? QLatin1Char('\b') : (e->text().isEmpty() ? QChar() : e->text().at(0));
    if (key.isNull() || (!key.isPrint() && key != QLatin1Char('\b'))) {
        ui::Edit::keyPressEvent(e);  // caret movement, Delete, selection
        return;
    }
    if (!FilterKey(key)) {
        Beep();
        return;
    }
    if (key == QLatin1Char('\b')) {
        ui::Edit::keyPressEvent(e);
        return;
    }
    if (key == QLatin1Char('-') && ToggleSign()) return;
    if (key == separador() && HandleDecimalSeparator()) return;
    if (digito(key) && !LimitDecimals()) {
        Beep();
        return;
    }
    if (!Cabe(key)) {
        Beep();
        return;
    }
    // A new event is needed because FilterKey may have changed the character, for example a point
    // into a comma, and the original still carries the old one.
    QKeyEvent digitado(QEvent::KeyPress, 0, Qt::NoModifier, QString(key));
    ui::Edit::keyPressEvent(&digitado);
}

// ---- painting

void TNumEdit::paintEvent(QPaintEvent* e) {
    // With the focus the base class draws the editable text, caret and selection.
    if (hasFocus()) {
        ui::Edit::paintEvent(e);
        return;
    }
    QPainter p(this);
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opt, &p, this);
    QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this).marginsRemoved(textMargins());
    r.adjust(2, 0, -1, 0);
    p.setPen(isEnabled() ? palette().color(QPalette::Text) : ui::clGrayText);
    const Qt::Alignment h = FAlignment == taLeftJustify ? Qt::AlignLeft
                          : FAlignment == taCenter      ? Qt::AlignHCenter
                                                        : Qt::AlignRight;
    p.drawText(r, int(h | Qt::AlignVCenter), DisplayText());
}
