/*
 * Converts numbers to text and back under the server's rules, and does rounding, truncation and
 * remainder on decimal digits rather than on the binary value. Text without a mask goes through
 * numberToText and textToNumber. With a mask, parseMask first checks it and turns it into a Mask,
 * which then drives either appendByMask for printing or the two-argument parseNumber for reading.
 * appendByMask sends TM, hexadecimal and EEEE masks to their own writers and lays out the other
 * masks position by position. Text that doesn't fit raises ORA-01722 and a bad mask ORA-01481,
 * while a number too wide for its mask prints as '#' instead of failing.
 */
#include "platform/db/OracleNumber.h"

#include "platform/core/Decimal.h"
#include "platform/core/Exceptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include <QVarLengthArray>

namespace db::oracle {

namespace {

// Raised for the text being read; a fault in the mask itself goes to invalidNumberMask, so callers
// can tell the two apart by code.
[[noreturn]] void invalidNumber() {
    throw core::EDatabaseError(1722, QStringLiteral("ORA-01722: invalid number"));
}

[[noreturn]] void invalidNumberMask() {
    throw core::EDatabaseError(1481, QStringLiteral("ORA-01481: invalid number format model"));
}

const QChar kDecimal = QLatin1Char(',');  // what D prints
const QChar kGroup = QLatin1Char('.');    // what G prints

using core::decimal::Decimal;
using core::decimal::RoundMode;

// Infinity and NaN have no decimal digits, so they become the zero Decimal and print as 0.
Decimal decimalOf(double v) { return std::isfinite(v) ? core::decimal::fromDouble(v) : Decimal{}; }

Decimal roundedAt(Decimal d, int places, RoundMode mode) {
    core::decimal::roundAt(d, places, mode);
    return d;
}

// Counts the decimals of the Decimal form, so 5.3 has 1; modNumber uses it to choose its scale.
int fractionCount(double v) { return static_cast<int>(decimalOf(v).fractionDigits().size()); }

}  // namespace

double roundNumber(double v, int places) { return core::decimal::toDouble(roundedAt(decimalOf(v), places, RoundMode::HalfAway)); }

double truncNumber(double v, int places) { return core::decimal::toDouble(roundedAt(decimalOf(v), places, RoundMode::TowardZero)); }

// Works on scaled integers where it can, because fmod sees the binary error of decimal fractions.
// For 5.3 and 0.1 the scale is 1, so 53 % 1 gives 0, while fmod would give nearly 0.1. A zero
// divisor returns a, and the result takes the sign of a on both paths: -7 and 3 give -1.
double modNumber(double a, double b) {
    if (b == 0.0) return a;
    const int scale = std::max(fractionCount(a), fractionCount(b));
    const double f = std::pow(10.0, scale);
    const double limit = 9007199254740992.0;  // 2^53: integers a double holds exactly
    // Both scaled values must stay below 2^53, or the products would lose units and the integer
    // remainder would be wrong. Infinity and NaN fail these comparisons too and go on to fmod.
    if (scale <= 15 && std::fabs(a) * f < limit && std::fabs(b) * f < limit) {
        const std::int64_t ia = std::llround(a * f), ib = std::llround(b * f);
        if (ib != 0) return static_cast<double>(ia % ib) / f;
    }
    return std::fmod(a, b);
}

// A Decimal reads as 0.digits times 10^exponent, so the exponent counts the digits before the
// separator. Digits 15 print as '1,5' with exponent 1, ',05'-style with leading zeros when the
// exponent is negative (-1 gives ',015'), and '1500' with exponent 4.
QString numberToText(double v) {
    const Decimal d = decimalOf(v);
    if (d.isZero()) return QStringLiteral("0");
    QString digits = QString::fromLatin1(d.digits.data(), static_cast<qsizetype>(d.digits.size()));
    const int n = static_cast<int>(digits.size());
    QString out;
    if (d.exponent <= 0)
        out = kDecimal + QString(-d.exponent, QLatin1Char('0')) + digits;
    else if (d.exponent >= n)
        out = digits + QString(d.exponent - n, QLatin1Char('0'));
    else
        out = digits.left(d.exponent) + kDecimal + digits.mid(d.exponent);
    // The length is tested before the minus is added, so a number and its negative choose the same
    // notation. Digit 1 with exponent 51 would take 51 characters and prints as '1E+50'.
    if (out.size() > 40) {  // too long to print plainly: scientific, as the server does
        // One less than the Decimal's exponent, since scientific notation puts the first digit
        // before the separator.
        const int exp = d.exponent - 1;
        out = digits.left(1) + (n > 1 ? kDecimal + digits.mid(1) : QString()) + QLatin1Char('E') +
              (exp < 0 ? QLatin1Char('-') : QLatin1Char('+')) + QStringLiteral("%1").arg(std::abs(exp), 2, 10, QLatin1Char('0'));
    }
    return d.negative ? QLatin1Char('-') + out : out;
}

// Rewrites the text into the form std::from_chars takes, then converts it. Returns nullopt rather
// than raising, for empty text, stray characters, a second separator ('1.234,5') or a value
// outside the range of a double. Blanks around the number are ignored, those inside it are not.
std::optional<double> textToNumber(const QString& text) {
    const QString t = text.trimmed();
    std::string s;
    qsizetype i = 0;
    const qsizetype n = t.size();
    // A leading plus is skipped and not copied, because from_chars accepts a minus there but no
    // plus.
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) {
        if (t[i] == QLatin1Char('-')) s.push_back('-');
        ++i;
    }
    int digits = 0;
    while (i < n && t[i].isDigit() && t[i].unicode() < 128) s.push_back(static_cast<char>(t[i++].unicode())), ++digits;
    if (i < n && (t[i] == QLatin1Char(',') || t[i] == QLatin1Char('.'))) {
        // Either separator becomes '.', the only one from_chars knows, whatever the locale.
        s.push_back('.');
        ++i;
        while (i < n && t[i].isDigit() && t[i].unicode() < 128) s.push_back(static_cast<char>(t[i++].unicode())), ++digits;
    }
    // Digits on one side of the separator are enough, so ',5' and '5,' are read, but a lone sign
    // or separator is not a number.
    if (digits == 0) return std::nullopt;
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        s.push_back('e');
        ++i;
        if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) s.push_back(static_cast<char>(t[i++].unicode()));
        int expDigits = 0;
        while (i < n && t[i].isDigit() && t[i].unicode() < 128) s.push_back(static_cast<char>(t[i++].unicode())), ++expDigits;
        // An 'E' must be followed by at least one digit; '1E' and '1E+' are refused.
        if (expDigits == 0) return std::nullopt;
    }
    if (i != n) return std::nullopt;
    double v = 0.0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

double parseNumber(const QString& text) {
    if (auto v = textToNumber(text)) return *v;
    invalidNumber();
}

// ---- number masks ------------------------------------------------------

struct NumberFormat::Mask {
    // Default prints a minus in front and otherwise a blank; the S forms always print a sign, MI
    // puts the minus or a blank at the end, and Brackets encloses a negative in '<' and '>'.
    enum class Sign { Default, LeadingS, TrailingS, TrailingMI, Brackets };
    bool fm = false, tm = false, blankZero = false, eeee = false;
    bool hex = false, hexLower = false, hexZeros = false;
    int hexWidth = 0;
    Sign sign = Sign::Default;
    QString currency;
    std::vector<QChar> intPos;  // '9', '0', or the group character it prints
    bool hasPoint = false;
    QChar pointChar;
    std::vector<QChar> fracPos;  // '9', '0'
    int shift = 0;               // digits after V
    int digitSlots = 0;          // the '9' and '0' of intPos
    int firstZero = 0;           // digit slot (from the left) of the leftmost '0', digitSlots when none
    int fracZeros = 0;           // fraction digits fill mode keeps (up to the last '0')
    int digitCount() const {
        int n = 0;
        for (QChar c : intPos) n += (c == QLatin1Char('9') || c == QLatin1Char('0'));
        return n;
    }
    // The full printed width, used for the '#' fill and for a blanked zero. One place is kept for
    // the sign, or two for brackets, even when the number is positive: '99' is 3 wide, so 123
    // prints as '###'.
    int width() const {
        int w = static_cast<int>(intPos.size() + fracPos.size()) + (hasPoint ? 1 : 0) + static_cast<int>(currency.size());
        w += sign == Sign::Brackets ? 2 : 1;
        if (eeee) w += 4;
        if (hex) w = hexWidth + 1;
        return w;
    }
};

namespace {

using NumberMask = NumberFormat::Mask;

// Reads the mask left to right in upper case, raising ORA-01481 at the first element that can't
// stand where it is. The fields derived from the positions are filled in at the end, so a Mask is
// complete only once this returns; a TM mask returns early, as its printing needs none of them.
NumberMask parseMask(const QString& maskText) {
    NumberMask m;
    const QString s = maskText.toUpper();
    const qsizetype n = s.size();
    bool afterV = false, done = false, digitsSeen = false;
    auto setSign = [&](NumberMask::Sign sg) {
        // Only one sign element may appear, so 'S99MI' is refused.
        if (m.sign != NumberMask::Sign::Default) invalidNumberMask();
        m.sign = sg;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = s[i];
        auto next = [&](const char* w) { return s.mid(i, static_cast<qsizetype>(std::strlen(w))) == QLatin1String(w); };
        // After EEEE or a closing sign only a sign element may still follow, which lets 'EEEE' be
        // followed by 'S' but refuses more digits.
        if (done && !(next("MI") || next("PR") || c == QLatin1Char('S'))) invalidNumberMask();
        if (next("FM")) {
            m.fm = true;
            ++i;
        } else if (next("TM")) {
            m.tm = true;
            return m;  // the rest (9 or E) only chooses the notation
        } else if (next("EEEE")) {
            if (!digitsSeen) invalidNumberMask();
            m.eeee = true;
            done = true;
            i += 3;
        } else if (next("MI")) {
            setSign(NumberMask::Sign::TrailingMI);
            done = true;
            ++i;
        } else if (next("PR")) {
            setSign(NumberMask::Sign::Brackets);
            done = true;
            ++i;
        } else if (c == QLatin1Char('S')) {
            // The same letter means a leading or a trailing sign, depending on whether a digit has
            // been seen yet.
            setSign(digitsSeen ? NumberMask::Sign::TrailingS : NumberMask::Sign::LeadingS);
            if (digitsSeen) done = true;
        } else if (c == QLatin1Char('B')) {
            m.blankZero = true;
        } else if (c == QLatin1Char('$') || c == QLatin1Char('L') || c == QLatin1Char('U') || c == QLatin1Char('C')) {
            if (!m.currency.isEmpty()) invalidNumberMask();
            m.currency = c == QLatin1Char('$') ? QStringLiteral("$") : c == QLatin1Char('C') ? QStringLiteral("BRL") : QStringLiteral("R$");
        } else if (c == QLatin1Char('X')) {
            if (m.hasPoint || m.shift || std::any_of(m.intPos.begin(), m.intPos.end(), [](QChar p) { return p != QLatin1Char('0'); }))
                invalidNumberMask();
            m.hex = true;
            // Case is lost in s, so it is taken from the mask as written; the last X decides it.
            m.hexLower = maskText[i] == QLatin1Char('x');
            ++m.hexWidth;
            digitsSeen = true;
        } else if (c == QLatin1Char('9') || c == QLatin1Char('0')) {
            if (m.hex) invalidNumberMask();
            digitsSeen = true;
            if (m.hasPoint && !afterV) {
                m.fracPos.push_back(c);
            } else {
                // Digits after V join the integer positions, since V prints no separator. '99V9'
                // has three integer positions and shift 1, so 1.5 is printed as 15.
                m.intPos.push_back(c);
                if (afterV) ++m.shift;
            }
        } else if (c == QLatin1Char(',') || c == QLatin1Char('G')) {
            if (!digitsSeen || m.hasPoint || afterV) invalidNumberMask();
            m.intPos.push_back(c == QLatin1Char('G') ? kGroup : QLatin1Char(','));
        } else if (c == QLatin1Char('.') || c == QLatin1Char('D')) {
            if (m.hasPoint || afterV) invalidNumberMask();
            m.hasPoint = true;
            m.pointChar = c == QLatin1Char('D') ? kDecimal : QLatin1Char('.');
        } else if (c == QLatin1Char('V')) {
            if (afterV || m.hasPoint) invalidNumberMask();
            afterV = true;
        } else {
            invalidNumberMask();
        }
    }
    if (m.hex) {
        // Only leading zeros and FM go with X.
        for (QChar c : m.intPos)
            if (c != QLatin1Char('0')) invalidNumberMask();
        m.hexZeros = !m.intPos.empty();
        // The leading zeros are counted into the width and then removed from intPos: '0XXX' is 4
        // wide and prints 255 as '00FF' after the sign's blank.
        m.hexWidth += static_cast<int>(m.intPos.size());
        m.intPos.clear();
    }
    if (!digitsSeen) invalidNumberMask();
    m.digitSlots = m.digitCount();
    m.firstZero = m.digitSlots;
    // Here pos counts only digit positions, not group separators, to match the way appendByMask
    // numbers them. '9,990' gives firstZero 3, and '0999' gives 0.
    for (int k = 0, pos = 0; k < static_cast<int>(m.intPos.size()); ++k) {
        const QChar c = m.intPos[static_cast<size_t>(k)];
        if (c == QLatin1Char('0') && m.firstZero == m.digitSlots) m.firstZero = pos;
        if (c == QLatin1Char('9') || c == QLatin1Char('0')) ++pos;
    }
    for (int k = 0; k < static_cast<int>(m.fracPos.size()); ++k)
        if (m.fracPos[static_cast<size_t>(k)] == QLatin1Char('0')) m.fracZeros = k + 1;
    return m;
}

QString hexText(double v, const NumberMask& m) {
    const double r = std::round(v);
    // As a double this limit is 2^64, so whatever is below it fits the unsigned 64-bit conversion.
    // Negative numbers have no hexadecimal form here and fill with '#'.
    if (r < 0 || r >= 18446744073709551615.0) return QString(m.width(), QLatin1Char('#'));
    QString h = QString::number(static_cast<qulonglong>(r), 16);
    h = m.hexLower ? h.toLower() : h.toUpper();
    if (h.size() > m.hexWidth) return QString(m.width(), QLatin1Char('#'));
    if (m.hexZeros) h = h.rightJustified(m.hexWidth, QLatin1Char('0'));
    if (m.fm) return h;
    // The extra blank stands in the sign's place, making the result as wide as Mask::width().
    return QString(m.hexWidth - h.size() + 1, QLatin1Char(' ')) + h;
}

QString digitsText(const Decimal& d, int from, int count) {
    QString s;
    for (int k = 0; k < count; ++k) {
        const int idx = from + k;
        s += (idx >= 0 && idx < static_cast<int>(d.digits.size())) ? QLatin1Char(d.digits[static_cast<size_t>(idx)]) : QLatin1Char('0');
    }
    return s;
}

// Prints one digit before the point, however many integer positions the mask has: 1234 through
// '9.9EEEE' gives ' 1.2E+03'.
QString scientificText(double v, const NumberMask& m) {
    const int nFrac = static_cast<int>(m.fracPos.size());
    Decimal d = decimalOf(v);
    int exp = 0;
    if (!d.isZero()) {
        exp = d.exponent - 1;
        // With the exponent set to 1 the value lies between 1 and 10, so rounding to nFrac places
        // cuts at the right digit; the real power is kept in exp.
        d.exponent = 1;
        d = roundedAt(d, nFrac, RoundMode::HalfAway);
        // Rounding can carry into a second integer digit. 9.96 to one place becomes 10.0, so the
        // power goes up by one and the text is '1.0E+01'.
        if (d.exponent == 2) {
            ++exp;
            d.exponent = 1;
        }
    }
    QString s = digitsText(d, 0, 1);
    if (m.hasPoint) s += m.pointChar + digitsText(d, 1, nFrac);
    s += QLatin1Char('E');
    s += QLatin1Char(exp < 0 ? '-' : '+');
    s += QStringLiteral("%1").arg(std::abs(exp), 2, 10, QLatin1Char('0'));
    const bool neg = d.negative && !d.isZero();
    return (neg ? QStringLiteral("-") : (m.fm ? QString() : QStringLiteral(" "))) + s;
}

}  // namespace

// Tries the mask through parseMask itself, so it accepts exactly the masks that formatting
// accepts.
bool isNumberMask(const QString& mask) {
    try {
        parseMask(mask);
        return true;
    } catch (const core::EDatabaseError&) {
        return false;
    }
}

namespace {

// Appends the number through the mask to `out`.
void appendByMask(const NumberMask& m, double v, QString& out) {
    if (m.tm) return void(out += numberToText(v));
    if (m.hex) return void(out += hexText(v, m));
    if (m.eeee) return void(out += scientificText(v, m));

    const int nFrac = static_cast<int>(m.fracPos.size());
    Decimal d = decimalOf(v);
    // V multiplies by a power of ten by moving the exponent. Zero is left out because a raised
    // exponent would count as integer digits below.
    if (!d.isZero()) d.exponent += m.shift;
    core::decimal::roundAt(d, nFrac, RoundMode::HalfAway);
    // Taken after rounding, so -0.4 through '9' prints ' 0' and not '-0'.
    const bool neg = d.negative && !d.isZero();
    if (m.blankZero && d.isZero()) return void(out += m.fm ? QString() : QString(m.width(), QLatin1Char(' ')));

    // The value's digit at a place counted from its first digit ('0' past its digits).
    const int nDigits = static_cast<int>(d.digits.size());
    // The first fraction digit is at index d.exponent. That is negative for a value such as 0.05
    // (digit 5, exponent -1), where index -1 correctly yields the '0' after the point.
    auto digitAt = [&](int idx) { return idx >= 0 && idx < nDigits ? char16_t(d.digits[static_cast<size_t>(idx)]) : u'0'; };
    const int nInt = d.exponent > 0 ? d.exponent : 0;
    const int nIntPos = m.digitSlots;
    // Checked after rounding, so 99.5 through '99' has become 100 and overflows as well.
    if (nInt > nIntPos) return void(out += QString(m.width(), QLatin1Char('#')));

    // The text before the sign's place is built in one buffer: integer positions, point, fraction.
    const int nSlots = static_cast<int>(m.intPos.size());
    QVarLengthArray<char16_t, 96> body(nSlots + (m.hasPoint ? 1 + nFrac : 0));
    int fracKept = nFrac;
    if (m.fm) {
        // Fill mode drops the trailing zeros that only a 9 asked for.
        while (fracKept > m.fracZeros && digitAt(d.exponent + fracKept - 1) == u'0') --fracKept;
    }

    // Integer positions from the right: a digit of the value, a forced zero, or a blank.
    bool anyDigit = fracKept > 0;
    int lastDigitSlot = -1, fromRight = 0;
    for (int k = nSlots - 1; k >= 0; --k) {
        const QChar c = m.intPos[static_cast<size_t>(k)];
        body[k] = u' ';
        if (c != QLatin1Char('9') && c != QLatin1Char('0')) continue;
        if (lastDigitSlot < 0) lastDigitSlot = k;
        // Zeros are forced from the leftmost '0' of the mask rightwards, even under a 9: 5 prints
        // as '0005' through '0999', but as '5' after blanks through '9990'.
        const int posFromLeft = nIntPos - 1 - fromRight;
        if (fromRight < nInt) body[k] = digitAt(nInt - 1 - fromRight);
        else if (posFromLeft >= m.firstZero) body[k] = u'0';
        if (body[k] != u' ') anyDigit = true;
        ++fromRight;
    }
    // With no integer digit and no fraction digit kept, a zero is put in the last digit position
    // so that something shows: 0 through 'FM99.99' gives '0.'. With a fraction there is none, so
    // 0.5 through '99.99' shows '.50'.
    if (!anyDigit && lastDigitSlot >= 0) body[lastDigitSlot] = u'0';
    // A group separator shows only with a digit to its left.
    bool seen = false;
    for (int k = 0; k < nSlots; ++k) {
        const QChar c = m.intPos[static_cast<size_t>(k)];
        if (c == QLatin1Char('9') || c == QLatin1Char('0')) seen = seen || body[k] != u' ';
        else if (seen) body[k] = c.unicode();
    }
    int size = nSlots;
    if (m.hasPoint) {
        body[size++] = m.pointChar.unicode();
        for (int k = 0; k < fracKept; ++k) body[size++] = digitAt(d.exponent + k);
    }
    // Finds the first printed character, because the sign and currency go right before it and not
    // at the left edge: -12 through '9999' gives '  -12'.
    int lead = 0;
    while (lead < size && body[lead] == u' ') ++lead;

    // A zero character means nothing is written, which is how fill mode drops the blank in the
    // sign's place.
    const char16_t blank = m.fm ? 0 : u' ';
    char16_t prefix = 0, suffix[2] = {0, 0};
    switch (m.sign) {
    case NumberMask::Sign::Default: prefix = neg ? u'-' : blank; break;
    case NumberMask::Sign::LeadingS: prefix = neg ? u'-' : u'+'; break;
    case NumberMask::Sign::TrailingS: suffix[0] = neg ? u'-' : u'+'; break;
    case NumberMask::Sign::TrailingMI: suffix[0] = neg ? u'-' : blank; break;
    case NumberMask::Sign::Brackets:
        prefix = neg ? u'<' : blank;
        suffix[0] = neg ? u'>' : blank;
        break;
    }
    const qsizetype kept = m.fm ? 0 : lead, start = out.size();
    // The size must equal what the writes below produce, character for character. The pointer is
    // taken after the resize, since growing the string may move its buffer.
    out.resize(start + kept + (prefix ? 1 : 0) + m.currency.size() + (size - lead) + (suffix[0] ? 1 : 0));
    QChar* o = out.data() + start;
    for (int k = 0; k < kept; ++k) *o++ = QChar(body[k]);
    if (prefix) *o++ = QChar(prefix);
    for (QChar ch : m.currency) *o++ = ch;
    for (int k = lead; k < size; ++k) *o++ = QChar(body[k]);
    if (suffix[0]) *o++ = QChar(suffix[0]);
}

QString formatByMask(const NumberMask& m, double v) {
    QString out;
    appendByMask(m, v, out);
    return out;
}

}  // namespace

QString formatNumber(double v, const QString& maskText) { return formatByMask(parseMask(maskText), v); }

// Parses the mask once, so that formatting many values doesn't repeat the work; a bad mask raises
// here and not at format time.
NumberFormat::NumberFormat(const QString& mask) : mask_(std::make_shared<const Mask>(parseMask(mask))) {}

QString NumberFormat::format(double v) const { return formatByMask(*mask_, v); }

// Adds after the text already in out, without building a string in between.
void NumberFormat::appendTo(QString& out, double v) const { appendByMask(*mask_, v, out); }

// Reads text against the mask: takes off the sign, then the currency, then collects the digits
// with '.' as the separator for the plain parseNumber. The mask sets the largest number of digits
// on each side, not the exact number, so '5' is read through '999' while '1234' is refused.
double parseNumber(const QString& text, const QString& maskText) {
    const NumberMask m = parseMask(maskText);
    if (m.tm || m.eeee) return parseNumber(text);
    QString s = text.trimmed();
    if (m.hex) {
        bool ok = false;
        const qulonglong v = s.toULongLong(&ok, 16);
        if (!ok || s.size() > m.hexWidth) invalidNumber();
        return static_cast<double>(v);
    }
    bool neg = false;
    if (m.sign == NumberMask::Sign::Brackets && s.startsWith(QLatin1Char('<')) && s.endsWith(QLatin1Char('>'))) {
        neg = true;
        s = s.mid(1, s.size() - 2).trimmed();
    } else if (!s.isEmpty() && (s.endsWith(QLatin1Char('-')) || s.endsWith(QLatin1Char('+'))) &&
               (m.sign == NumberMask::Sign::TrailingMI || m.sign == NumberMask::Sign::TrailingS)) {
        neg = s.endsWith(QLatin1Char('-'));
        s.chop(1);
    } else if (!s.isEmpty() && (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+')))) {
        neg = s.startsWith(QLatin1Char('-'));
        s.remove(0, 1);
    }
    // Comes after the sign is removed, matching the printed order '-R$12'.
    if (!m.currency.isEmpty() && s.startsWith(m.currency)) s.remove(0, m.currency.size());
    QString digits;
    int intCount = 0, fracCount = 0;
    bool point = false;
    for (QChar c : s) {
        if (c.isDigit() && c.unicode() < 128) {
            digits += c;
            (point ? fracCount : intCount)++;
        } else if (m.hasPoint && !point && c == m.pointChar) {
            digits += QLatin1Char('.');
            // From here digits count as fraction, and a second point or a group separator is
            // refused.
            point = true;
        } else if (!point && intCount > 0 && std::find(m.intPos.begin(), m.intPos.end(), c) != m.intPos.end() &&
                   c != QLatin1Char('9') && c != QLatin1Char('0')) {
            continue;  // a group separator of the mask
        } else {
            invalidNumber();
        }
    }
    // The integer limit includes the positions after V, as the text holds those digits without a
    // separator.
    if (intCount + fracCount == 0 || intCount > m.digitCount() || fracCount > static_cast<int>(m.fracPos.size()))
        invalidNumber();
    double v = parseNumber(digits);
    // Undoes the shift applied when printing: '15' through '99V9' is read as 1.5.
    if (m.shift) v /= std::pow(10.0, m.shift);
    return neg ? -v : v;
}

}  // namespace db::oracle
