/*
 * Turns a number into text by a mask whose first three sections, parted by semicolons, serve
 * positive, negative and zero values. FormatFloat picks the section by sign, scan counts what it
 * asks for, the Decimal is rounded to those counts, and render walks the same section again to
 * write the digits. scan and render must agree on quotes, placeholders and the exponent, because
 * render places digits by the counts scan made. Sections are views into the mask, which has to
 * outlive them. Non-finite values, an empty chosen section and very long integers go to FloatToStr
 * instead.
 */
#include "platform/core/Decimal.h"
#include "platform/core/Format.h"
#include "platform/core/Rounding.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace core {

using decimal::Decimal;
using decimal::RoundMode;

namespace {

bool isQuoteFormatFloat(QChar c) { return c == QLatin1Char('\'') || c == QLatin1Char('"'); }

// An E counts as an exponent only with a sign right after it, so an E in literal text or at the
// end of the mask is printed as it stands.
bool isExponentAt(QStringView s, qsizetype i) {
    QChar c = s[i];
    if (c != QLatin1Char('E') && c != QLatin1Char('e')) return false;
    return i + 1 < s.size() && (s[i + 1] == QLatin1Char('+') || s[i + 1] == QLatin1Char('-'));
}

// A semicolon inside quotes does not split, and an unclosed quote runs to the end of the mask. The
// result holds at least one section, possibly empty, which sectionFor relies on when it reads
// sections[0].
std::vector<QStringView> splitSections(QStringView mask) {
    std::vector<QStringView> sections;
    qsizetype start = 0;
    QChar quote;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        QChar c = mask[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (isQuoteFormatFloat(c)) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            sections.push_back(mask.mid(start, i - start));
            start = i + 1;
        }
    }
    sections.push_back(mask.mid(start));
    return sections;
}

// What a section asks for.
struct Layout {
    int intPlaceholders = 0;  // '0' and '#' before the decimal point
    int firstZero = -1;       // index among them of the leftmost '0': digits from there on always show
    int decPlaceholders = 0;  // '0' and '#' after the point: the decimals rounded to
    int lastZero = 0;         // the decimals always shown
    bool thousands = false;
    bool scientific = false;
    int expDigits = 0;        // minimum exponent digits
};

Layout scan(QStringView s) {
    Layout l;
    bool point = false;
    QChar quote;
    for (qsizetype i = 0; i < s.size(); ++i) {
        QChar c = s[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (isQuoteFormatFloat(c)) {
            quote = c;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (!point) {
                // For the mask #,#00 this gives firstZero 2 out of 4 placeholders, so 5 comes out
                // as 05.
                if (c == QLatin1Char('0') && l.firstZero < 0) l.firstZero = l.intPlaceholders;
                ++l.intPlaceholders;
            } else {
                ++l.decPlaceholders;
                if (c == QLatin1Char('0')) l.lastZero = l.decPlaceholders;
            }
        } else if (c == QLatin1Char('.')) {
            point = true;
        } else if (c == QLatin1Char(',')) {
            l.thousands = true;
        } else if (!l.scientific && isExponentAt(s, i)) {
            l.scientific = true;
            ++i;
            while (i + 1 < s.size() && s[i + 1] == QLatin1Char('0')) {
                ++i;
                ++l.expDigits;
            }
            // The cap limits only the padding; render still skips the whole run of zeros.
            l.expDigits = std::min(l.expDigits, 4);
        }
    }
    return l;
}

// The digits to show, already rounded as the section asks.
struct Digits {
    std::string integer;   // without leading zeros
    std::string fraction;  // without trailing zeros
    int exponent = 0;      // scientific only
    bool minus = false;
};

QString render(QStringView s, const Layout& l, const Digits& v, const FormatSettings& fs) {
    QString out;
    const int n = static_cast<int>(v.integer.size());
    const int p = l.intPlaceholders;
    // Mask 0.0## shows 1.5 with one decimal and 1.25 with two, while 0.00 pads 1.5 to two through
    // lastZero.
    const int decimalsShown = std::max(l.lastZero, static_cast<int>(v.fraction.size()));
    bool signDone = !v.minus;
    bool integerDone = false;
    // The minus is held back until the first digit or decimal separator, so it lands after leading
    // literal text: -5 under "R$ 0" gives "R$ -5".
    auto sign = [&] {
        if (!signDone) out += QLatin1Char('-');
        signDone = true;
    };
    // power is the distance from the units digit, so in 1234567 the separator follows the 1 (power
    // 6) and the 4 (power 3). Padding zeros pass through here too and are grouped alike.
    auto digit = [&](int power, char ch) {
        sign();
        out += QLatin1Char(ch);
        if (l.thousands && !l.scientific && power > 0 && power % 3 == 0) out += fs.ThousandSeparator;
    };
    // Valid only for powers 0 to n - 1, since the string holds the highest digit first.
    auto digitAt = [&](int power) { return v.integer[static_cast<size_t>(n - 1 - power)]; };
    auto allIntegerDigits = [&](int fromPower) {
        for (int q = n - 1; q >= fromPower; --q) digit(q, digitAt(q));
        integerDone = true;
    };

    bool point = false;
    bool exponentDone = false;
    int intIndex = 0;
    int decIndex = 0;
    QChar quote;
    for (qsizetype i = 0; i < s.size(); ++i) {
        QChar c = s[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            else out += c;
        } else if (isQuoteFormatFloat(c)) {
            quote = c;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (!point) {
                int power = p - 1 - intIndex;
                // With mask 0 and value 1234, p is 1: powers 3 to 1 write 123 here, then the
                // placeholder itself writes 4. Without this step large numbers would lose their
                // leading digits.
                if (intIndex == 0) allIntegerDigits(p);  // digits beyond the placeholders come first
                if (power < n) digit(power, digitAt(power));
                else if (l.firstZero >= 0 && intIndex >= l.firstZero) digit(power, '0');
                ++intIndex;
            } else if (++decIndex <= decimalsShown) {
                out += QLatin1Char(decIndex <= static_cast<int>(v.fraction.size())
                                       ? v.fraction[static_cast<size_t>(decIndex - 1)] : '0');
            }
        } else if (c == QLatin1Char('.')) {
            if (point) continue;
            point = true;
            // Mask .00 has no integer placeholder to trigger the digits, so 12.5 gets its 12 here,
            // ahead of the separator.
            if (p == 0 && !integerDone) allIntegerDigits(0);
            // Under 0.## the value 12 shows no dangling separator.
            if (decimalsShown > 0) {
                sign();
                out += fs.DecimalSeparator;
            }
        } else if (c == QLatin1Char(',')) {
            continue;
        } else if (l.scientific && !exponentDone && isExponentAt(s, i)) {
            exponentDone = true;
            out += c;
            bool always = s[i + 1] == QLatin1Char('+');
            if (v.exponent < 0) out += QLatin1Char('-');
            else if (always) out += QLatin1Char('+');
            ++i;
            while (i + 1 < s.size() && s[i + 1] == QLatin1Char('0')) ++i;
            // expDigits is a minimum: exponent 5 under E+00 gives 05, and a longer exponent is not
            // cut.
            out += QString::number(std::abs(v.exponent)).rightJustified(l.expDigits, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    if (p == 0 && !integerDone) allIntegerDigits(0);  // a section without placeholders
    return out;
}

// The section for `index`, or the first when that one is missing or empty; `index` tells which.
QStringView sectionFor(const std::vector<QStringView>& sections, int& index) {
    if (index < static_cast<int>(sections.size()) && !sections[static_cast<size_t>(index)].isEmpty())
        return sections[static_cast<size_t>(index)];
    index = 0;
    return sections[0];
}

}  // namespace

QString FormatFloat(const QString& mask, double value, const FormatSettings& fs) {
    if (!std::isfinite(value)) return FloatToStr(value, fs);
    const std::vector<QStringView> sections = splitSections(mask);
    Decimal d = decimal::fromDouble(value);
    int index = d.isZero() ? 2 : d.negative ? 1 : 0;
    QStringView section = sectionFor(sections, index);
    if (section.isEmpty()) return FloatToStr(value, fs);
    Layout l = scan(section);

    Digits v;
    if (l.scientific) {
        const int p = l.intPlaceholders;
        // Example: 12345 under 0.00E+00 keeps 1 + 2 = 3 significant digits, 123. They split into
        // integer 1 and fraction 23, and the exponent becomes 5 - 1 = 4, giving 1.23E+04.
        decimal::roundSignificant(d, std::clamp(p + l.decPlaceholders, 1, 18), RoundMode::HalfAway);
        if (!d.isZero()) {
            std::string all = d.digits;
            // Fewer digits than integer placeholders are filled up on the right, which also keeps
            // substr(p) in range: 5 under 000E+0 becomes 500 with exponent 1 - 3 = -2.
            if (static_cast<int>(all.size()) < p) all.resize(static_cast<size_t>(p), '0');
            v.integer = all.substr(0, static_cast<size_t>(p));
            v.fraction = all.substr(static_cast<size_t>(p));
            // For a fraction of zeros only, the search returns npos, and npos + 1 wraps to 0,
            // which clears the string.
            v.fraction.erase(v.fraction.find_last_not_of('0') + 1);
            v.exponent = d.exponent - p;
        }
    } else {
        decimal::roundAt(d, l.decPlaceholders, RoundMode::HalfAway);
        // -0.001 under "0.00;(0.00)" starts in the negative section but rounds to zero, so it is
        // shown as 0.00 by the first section, there being no third. The layout has to be scanned
        // again because the section changed.
        if (d.isZero() && index != 2) {
            // Shown as zero: the zero section, and no sign.
            index = 2;
            section = sectionFor(sections, index);
            d = Decimal{};
            if (section.isEmpty()) return FloatToStr(0.0, fs);
            l = scan(section);
        }
        v.integer = d.integerDigits();
        if (v.integer.size() > 18) return FloatToStr(value, fs);
        v.fraction = d.fractionDigits();
    }
    // Only the first section is signed; a negative section writes its own.
    v.minus = index == 0 && d.negative && !d.isZero();
    return render(section, l, v, fs);
}

// Rounds twice: to four decimals with ties to even, then to the mask's decimals with ties away
// from zero. So 0.12495 becomes 0.1250 and shows as 0.13 under 0.00, where FormatFloat alone shows
// 0.12.
QString FormatCurr(const QString& mask, double value, const FormatSettings& fs) {
    return FormatFloat(mask, RoundHalfEven(value, 4), fs);
}

}  // namespace core
