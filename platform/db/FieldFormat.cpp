/*
 * Converts numbers, dates and masked text between stored values and the decimal-comma, dd/mm/yyyy
 * forms the user sees. numberText and dateText write the default forms, while parseNumber and
 * parseDate read typed text and raise EConvertError when it does not fit. For edit masks,
 * EditMask::parse splits the flags from the mask and lists its printed positions; applyMask and
 * stripMask walk that same list, which keeps them agreed on where the literals sit.
 */
#include "platform/db/FieldFormat.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"

#include <QRegularExpression>

namespace db::fieldformat {

QString formatNumber(const QString& mask, double value) { return core::FormatFloat(mask, value); }

QString formatDate(const QString& mask, core::TDateTime value) { return core::FormatDateTime(mask, value); }

// Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 comes out as "0,3".
QString numberText(double value) {
    QString s = QString::number(value, 'g', 15);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

namespace {
// Writes from the right and pads with zeros: 7 in width 2 gives "07". The value must not be
// negative, and digits beyond the width are lost.
void putDigits(QChar* at, int value, int width) {
    for (int i = width - 1; i >= 0; --i, value /= 10) at[i] = QChar(u'0' + value % 10);
}
}  // namespace

QString dateText(core::TDateTime value) {
    // The day and the time as they are stored: no local-time conversion.
    int y = 0, m = 0, d = 0;
    value.toDate().getDate(&y, &m, &d);
    // Midnight cannot be told from a date without a time, so it prints the date alone.
    const bool withTime = value.timePart() != 0;
    // Such a year does not fit the four places of the fixed layout below, so Qt formats it.
    if (y < 1 || y > 9999) {
        const QString dia = value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        return withTime ? dia + QLatin1Char(' ') + value.toTime().toString(QStringLiteral("HH:mm:ss")) : dia;
    }
    // 10 characters for dd/mm/yyyy, 19 with " hh:mm:ss". The buffer starts uninitialised, so the
    // code below must write each position.
    QString out(withTime ? 19 : 10, Qt::Uninitialized);
    QChar* p = out.data();
    putDigits(p, d, 2);
    p[2] = QLatin1Char('/');
    putDigits(p + 3, m, 2);
    p[5] = QLatin1Char('/');
    putDigits(p + 6, y, 4);
    if (withTime) {
        const QTime t = value.toTime();
        p[10] = QLatin1Char(' ');
        putDigits(p + 11, t.hour(), 2);
        p[13] = QLatin1Char(':');
        putDigits(p + 14, t.minute(), 2);
        p[16] = QLatin1Char(':');
        putDigits(p + 17, t.second(), 2);
    }
    return out;
}

// Dots are dropped only when a comma is present; without one the dot is the decimal point, so
// "1.5" and "1,5" both give 1.5. Empty text raises.
double parseNumber(const QString& text) {
    QString s = text.trimmed();
    // Thousands dots before a decimal comma: "1.234,56".
    if (s.contains(QLatin1Char(','))) s.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    double d = s.toDouble(&ok);
    if (!ok) throw core::EConvertError(QStringLiteral("'%1' não é um valor numérico válido").arg(text));
    return d;
}

core::TDateTime parseDate(const QString& text) {
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{2,4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?\\s*$"));
    auto m = re.match(text);
    if (m.hasMatch()) {
        int y = m.captured(3).toInt();
        // Two-digit years pivot at 50: 49 means 2049 and 50 means 1950.
        if (m.captured(3).size() <= 2) y += y < 50 ? 2000 : 1900;
        QDate d(y, m.captured(2).toInt(), m.captured(1).toInt());
        // Time groups that did not match convert to 0, so a date alone means midnight and missing
        // seconds are 0.
        QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        // The pattern checks only the shape; a date such as 31/02/2020 fails here and falls
        // through to the error.
        if (d.isValid() && t.isValid()) return core::TDateTime::fromDateTime(QDateTime(d, t));
    }
    throw core::EConvertError(QStringLiteral("'%1' não é uma data válida").arg(text));
}

namespace {
// Tells where a typed character goes; which characters a slot accepts is not checked here.
bool isSlot(QChar c) {
    switch (c.unicode()) {
    case '0': case '9': case '#': case 'L': case 'l': case 'A': case 'a': case 'C': case 'c': case '&': return true;
    default: return false;
    }
}
bool isModifier(QChar c) { return c == QLatin1Char('!') || c == QLatin1Char('>') || c == QLatin1Char('<'); }

// The printed positions of a mask: modifiers print nothing, a backslash makes the next character a literal.
std::vector<EditMask::Position> positionsOf(const QString& mask) {
    std::vector<EditMask::Position> out;
    out.reserve(size_t(mask.size()));
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (isModifier(c)) continue;
        // The mask \A9 gives a literal A and one slot. A backslash at the very end has nothing to
        // escape and is itself a literal.
        if (c == QLatin1Char('\\') && i + 1 < mask.size())
            out.push_back({mask[++i], false});
        else
            out.push_back({c, isSlot(c)});
    }
    return out;
}

// The positions parse() read, or the mask's own when it was set by hand.
std::vector<EditMask::Position> positionsOf(const EditMask& m, bool& own) {
    // When own is false the returned list is empty and the caller must use m.positions, which
    // saves copying it.
    own = m.positions.empty() && !m.mask.isEmpty();
    return own ? positionsOf(m.mask) : std::vector<EditMask::Position>{};
}
}  // namespace

EditMask EditMask::parse(const QString& text) {
    EditMask m;
    // The last two sections are the flags when present: "mask;0;_".
    QStringList parts = text.split(QLatin1Char(';'));
    // With three or more sections only the last two are flags; the rest are joined again below, so
    // the mask itself may contain semicolons.
    if (parts.size() >= 3) {
        m.blank = parts.last().isEmpty() ? QLatin1Char(' ') : parts.last()[0];
        m.saveLiterals = parts[parts.size() - 2] != QLatin1String("0");
        parts.removeLast();
        parts.removeLast();
    } else if (parts.size() == 2) {
        m.saveLiterals = parts.last() != QLatin1String("0");
        parts.removeLast();
    }
    m.mask = parts.join(QLatin1Char(';'));
    m.positions = positionsOf(m.mask);
    return m;
}

// With mask 99/99, blank "_" and literals not saved, "1234" gives "12/34" and "12" gives "12/__".
// A value longer than the mask is cut.
QString applyMask(const EditMask& m, const QString& value) {
    if (m.mask.isEmpty()) return value;
    bool own = false;
    const std::vector<EditMask::Position> local = positionsOf(m, own);
    const std::vector<EditMask::Position>& positions = own ? local : m.positions;
    QString out;
    out.reserve(qsizetype(positions.size()));
    qsizetype v = 0;
    for (const EditMask::Position& p : positions) {
        if (p.slot) {
            out += v < value.size() ? value[v] : m.blank;
            ++v;
        } else {
            out += p.literal;
            // A value saved with its literals already holds this character, so it is skipped to
            // keep the next slot aligned.
            if (m.saveLiterals) ++v;
        }
    }
    return out;
}

// Undoes applyMask when literals are not saved: "12/__" becomes "12". Blanks are dropped in the
// middle too, so "1_/34" becomes "134".
QString stripMask(const EditMask& m, const QString& text) {
    if (m.mask.isEmpty() || m.saveLiterals) return text;
    bool own = false;
    const std::vector<EditMask::Position> local = positionsOf(m, own);
    const std::vector<EditMask::Position>& positions = own ? local : m.positions;
    // A text that does not have the mask's length came without its literals.
    if (text.size() != qsizetype(positions.size())) return text;
    QString out;
    for (qsizetype t = 0; t < text.size(); ++t)
        if (positions[size_t(t)].slot && text[t] != m.blank) out += text[t];
    return out.trimmed();
}

}  // namespace db::fieldformat
