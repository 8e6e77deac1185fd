/*
 * Turns a Delphi edit mask into a Qt input mask plus a map of which shown positions are literals,
 * and reads and writes the text through that map. setEditMask parses the mask and stores the
 * parts; Text and Filled then walk the shown text and the map side by side. On leaving, exitHook
 * checks the mask first, and the date editors add a calendar check; either one raises to refuse
 * the value.
 */
#include "platform/ui/MaskEdit.h"

#include "platform/core/Exceptions.h"

namespace ui {

namespace {

// positions and empty get one character per shown position, while qt also takes escapes and case
// switches, so only the first two can be indexed by screen position.
struct ParsedMask {
    QString qt;
    QString positions;
    QString empty;  // the mask with nothing typed: literals, and blanks at the input positions
    bool saveLiterals = true;
    QChar blank = QLatin1Char('_');
};

// Walks the mask one character at a time. "00000-000;0;_" gives the Qt mask "99999-999;_", the
// positions "IIIIILIII" and the empty text "_____-___", with literals not saved.
ParsedMask parse(const QString& delphi) {
    ParsedMask out;
    QString body = delphi;
    // The last two ';' fields are the save-literals flag and the blank character.
    const QStringList parts = delphi.split(QLatin1Char(';'));
    // Taking the fields from the end lets the mask itself hold a ';': "00;00;1;_" splits in four
    // and the body is joined back to "00;00". Only "0" turns literal saving off, so an empty flag
    // leaves it on.
    if (parts.size() >= 3 && parts[parts.size() - 1].size() == 1 && parts[parts.size() - 2].size() <= 1) {
        body = parts.mid(0, parts.size() - 2).join(QLatin1Char(';'));
        out.saveLiterals = parts[parts.size() - 2] != QLatin1String("0");
        out.blank = parts.last()[0];
    } else if (parts.size() == 2 && parts[1].size() <= 1) {
        body = parts[0];
        out.saveLiterals = parts[1] != QLatin1String("0");
    }
    // Characters with a meaning in a Qt mask need a backslash to be literals: "N0" becomes "\N9",
    // or Qt would take the N as an input position.
    static const QString qtMeta = QStringLiteral("AaNnXx90Dd#HhBb><!{}[]\\;");
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        auto input = [&](char q) {
            out.qt += QLatin1Char(q);
            out.positions += QLatin1Char('I');
            out.empty += out.blank;
        };
        auto literal = [&](QChar l) {
            if (qtMeta.contains(l)) out.qt += QLatin1Char('\\');
            out.qt += l;
            out.positions += QLatin1Char('L');
            out.empty += l;
        };
        switch (c.unicode()) {
        case '!': break;  // blanks kept at the start: no difference in the edit
        case '>':
            if (i + 1 < body.size() && body[i + 1] == QLatin1Char('<')) out.qt += QLatin1Char('!'), ++i;
            else out.qt += QLatin1Char('>');
            break;
        case '<': out.qt += QLatin1Char('<'); break;
        case '\\':
            if (i + 1 < body.size()) literal(body[++i]);
            break;
        case 'L': input('A'); break;
        case 'l': input('a'); break;
        case 'A': input('N'); break;
        case 'a': input('n'); break;
        case 'C': input('X'); break;
        case 'c': input('x'); break;
        // The two digit codes swap: Delphi's '0' is a required digit, which Qt writes as '9', and
        // its '9' is an optional one, which Qt writes as '0'.
        case '0': input('9'); break;
        case '9': input('0'); break;
        case '#': input('#'); break;
        case '_': literal(QLatin1Char(' ')); break;
        default: literal(c); break;
        }
    }
    // An empty mask must stay an empty string, which is what turns masking off in QLineEdit.
    if (!out.positions.isEmpty()) out.qt += QLatin1Char(';') + QString(out.blank);
    return out;
}

}  // namespace

CustomMaskEdit::CustomMaskEdit(QWidget* parent, const QString& name, const QString& editMask) : Edit(parent, name) {
    setEditMask(editMask);
}

QString CustomMaskEdit::qtMask(const QString& delphiMask) { return parse(delphiMask).qt; }

void CustomMaskEdit::setEditMask(const QString& editMask) {
    editMask_ = editMask;
    const ParsedMask m = parse(editMask);
    positions_ = m.positions;
    empty_ = m.empty;
    saveLiterals_ = m.saveLiterals;
    blank_ = m.blank;
    setInputMask(m.qt);
}

// Reads the displayed text, because text() leaves out the blanks and would no longer line up with
// positions_. Under "00000-000;0;_" a shown "12345-___" reads as "12345"; with literals saved it
// would be "12345-" and three spaces.
QString CustomMaskEdit::Text() const {
    if (!IsMasked()) return text();
    const QString shown = displayText();
    QString out;
    for (qsizetype i = 0; i < shown.size() && i < positions_.size(); ++i) {
        const bool isLiteral = positions_[i] == QLatin1Char('L');
        if (isLiteral && !saveLiterals_) continue;
        out += (!isLiteral && shown[i] == blank_) ? QLatin1Char(' ') : shown[i];
    }
    if (!saveLiterals_) {
        while (out.endsWith(QLatin1Char(' '))) out.chop(1);
    }
    return out;
}

void CustomMaskEdit::setText(const QString& text) {
    if (!IsMasked()) {
        Edit::setText(text);
        return;
    }
    // Without saved literals the text holds only the typed characters.
    QString full;
    if (!saveLiterals_ && !hasLiteralsOf(text)) {
        // Spreads the typed characters over the input positions, with a space at each literal:
        // "12345678" becomes "12345 678". Input positions past the end of the text get spaces too.
        qsizetype k = 0;
        for (qsizetype i = 0; i < positions_.size(); ++i) {
            if (positions_[i] == QLatin1Char('L')) full += QLatin1Char(' ');
            else full += k < text.size() ? text[k++] : QLatin1Char(' ');
        }
    } else {
        full = text;
    }
    const QString before = Text();
    settingText_ = true;
    QLineEdit::setText(full);
    settingText_ = false;
    // A value set by code counts as unmodified, so ValidateEdit lets an incomplete one pass until
    // the user edits it.
    setModified(false);
    if (Text() != before && OnChange) OnChange(this);
}

bool CustomMaskEdit::Filled() const {
    if (!IsMasked()) return !text().isEmpty();
    const QString shown = displayText();
    for (qsizetype i = 0; i < shown.size() && i < positions_.size(); ++i)
        if (positions_[i] == QLatin1Char('I') && shown[i] != blank_ && shown[i] != QLatin1Char(' ')) return true;
    return false;
}

// A text laid out on the whole mask, its literals in place (a value stored with them).
bool CustomMaskEdit::hasLiteralsOf(const QString& text) const {
    // Under "00000-000" the value "12345-678" matches, being nine characters with '-' in place,
    // while "12345678" is too short and gets spread by setText.
    if (text.size() != positions_.size()) return false;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (positions_[i] == QLatin1Char('L') && text[i] != empty_[i]) return false;
    return true;
}

void CustomMaskEdit::ValidateEdit() {
    if (IsMasked() && isModified() && !Complete())
        throw core::Exception(QStringLiteral("Valor de entrada inválido. Use a tecla Esc para abandonar as alterações"));
}

void CustomMaskEdit::enterHook() {
    // Typing starts at the first position of an empty mask, or replaces what is there.
    if (!IsMasked()) return;
    // An empty date still reads as its two slashes, so they are removed before the test. Other
    // saved literals count as content and lead to selectAll.
    if (Text().trimmed().isEmpty() || Text().remove(QLatin1Char('/')).trimmed().isEmpty()) setCursorPosition(0);
    else selectAll();
}

void CustomMaskEdit::exitHook() { ValidateEdit(); }

DateEdit::DateEdit(QWidget* parent, const QString& name) : MaskEdit(parent, name, QStringLiteral("!99/99/0000;1;_")) {}

bool DateEdit::Empty() const { return Text().trimmed() == QLatin1String("/  /") || Text().remove(QLatin1Char('/')).trimmed().isEmpty(); }

QDate DateEdit::Date() const {
    if (Empty()) return {};
    return QDate::fromString(Text().trimmed(), QStringLiteral("dd/MM/yyyy"));
}

void DateEdit::setDate(const QDate& date) {
    setText(date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString());
}

// "31/02/2024" fills the mask and is refused only by the second check. That check does not look at
// isModified, so an impossible date set by code raises as well.
void DateEdit::exitHook() {
    MaskEdit::exitHook();
    if (Empty()) return;
    if (!Date().isValid()) throw core::EConvertError(QStringLiteral("'%1' não é uma data válida").arg(Text()));
}

DateTimeEdit::DateTimeEdit(QWidget* parent, const QString& name) : MaskEdit(parent, name, QStringLiteral("!99/99/0000 99:99;1;_")) {}

bool DateTimeEdit::Empty() const {
    QString t = Text();
    t.remove(QLatin1Char('/')).remove(QLatin1Char(':'));
    return t.trimmed().isEmpty();
}

QDateTime DateTimeEdit::DateTime() const {
    if (Empty()) return {};
    return QDateTime::fromString(Text().trimmed(), QStringLiteral("dd/MM/yyyy HH:mm"));
}

void DateTimeEdit::setDateTime(const QDateTime& value) {
    setText(value.isValid() ? value.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString());
}

// The time digits are optional in the mask, so a date with a blank time passes the first check and
// is refused by the second, since the format needs both parts.
void DateTimeEdit::exitHook() {
    MaskEdit::exitHook();
    if (Empty()) return;
    if (!DateTime().isValid()) throw core::EConvertError(QStringLiteral("'%1' não é uma data e hora válida").arg(Text()));
}

}  // namespace ui
