/*
 * Converts typed text to floating point and integer values without depending on the process
 * locale. Floats go through toCText, which checks the signs, separators and digit groups of a
 * FormatSettings and rewrites the number for std::from_chars. Integers go through TryStrToInt64,
 * and the int versions narrow its result. Each Try function writes its output only on success; the
 * others raise EConvertError or return the given default.
 */
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace core {

namespace {

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The number in the C form std::from_chars reads, or false.
bool toCText(QStringView s, const FormatSettings& fs, std::string& out) {
    s = s.trimmed();
    qsizetype i = 0;
    if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) {
        // from_chars takes no leading plus, so only a minus is passed on.
        if (s[i] == QLatin1Char('-')) out += '-';
        ++i;
    }
    // When both separators are the same character, it is read as the decimal one.
    const bool thousandsAllowed = !fs.ThousandSeparator.isNull() && fs.ThousandSeparator != fs.DecimalSeparator;
    int mantissaDigits = 0;
    int group = 0;  // digits since the last thousands separator
    bool grouped = false;
    for (; i < s.size() && (isDigit(s[i]) || (thousandsAllowed && s[i] == fs.ThousandSeparator)); ++i) {
        if (s[i] == fs.ThousandSeparator) {
            // "1.234.567": 1 to 3 digits first, then groups of exactly 3
            if (group == 0 || group > 3 || (grouped && group != 3)) return false;
            grouped = true;
            group = 0;
            continue;
        }
        out += static_cast<char>(s[i].unicode());
        ++group;
        ++mantissaDigits;
    }
    // The last group needs its 3 digits too: with '.' for thousands and ',' for decimals, "12.34"
    // is refused and "1.234,56" becomes "1234.56".
    if (grouped && group != 3) return false;
    if (i < s.size() && s[i] == fs.DecimalSeparator) {
        out += '.';
        for (++i; i < s.size() && isDigit(s[i]); ++i, ++mantissaDigits) out += static_cast<char>(s[i].unicode());
    }
    // Digits on one side of the decimal separator are enough: ",5" and "5," pass, a lone "," does
    // not.
    if (mantissaDigits == 0) return false;
    if (i < s.size() && (s[i] == QLatin1Char('E') || s[i] == QLatin1Char('e'))) {
        out += 'e';
        ++i;
        if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) out += static_cast<char>(s[i++].unicode());
        int expDigits = 0;
        for (; i < s.size() && isDigit(s[i]); ++i, ++expDigits) out += static_cast<char>(s[i].unicode());
        if (expDigits == 0) return false;
    }
    return i == s.size();
}

[[noreturn]] void invalidFloat(const QString& text) {
    throw EConvertError(QStringLiteral("'%1' não é um valor numérico válido").arg(text));
}

[[noreturn]] void invalidInteger(const QString& text) {
    throw EConvertError(QStringLiteral("'%1' não é um valor inteiro válido").arg(text));
}

}  // namespace

bool TryStrToFloat(const QString& text, double& value, const FormatSettings& fs) {
    std::string c;
    if (!toCText(text, fs, c)) return false;
    double d = 0;
    auto [end, ec] = std::from_chars(c.data(), c.data() + c.size(), d);
    // A value out of range, such as 1e999, comes back as an error code and is refused rather than
    // turned into infinity.
    if (ec != std::errc() || end != c.data() + c.size() || !std::isfinite(d)) return false;
    value = d;
    return true;
}

double StrToFloat(const QString& text, const FormatSettings& fs) {
    double d = 0;
    if (!TryStrToFloat(text, d, fs)) invalidFloat(text);
    return d;
}

double StrToFloatDef(const QString& text, double defaultValue, const FormatSettings& fs) {
    double d = 0;
    return TryStrToFloat(text, d, fs) ? d : defaultValue;
}

// Reads decimal digits, or hexadecimal ones after "$" or "0x", with the sign first: "-$10" is -16.
// No format settings are used, so thousands separators are refused.
bool TryStrToInt64(const QString& text, qint64& value) {
    QString s = text.trimmed();
    bool negative = false;
    if (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+'))) {
        negative = s[0] == QLatin1Char('-');
        s.remove(0, 1);
    }
    int base = 10;
    if (s.startsWith(QLatin1Char('$'))) {
        base = 16;
        s.remove(0, 1);
    } else if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        s.remove(0, 2);
    }
    if (s.isEmpty()) return false;
    // Checked here because toULongLong skips surrounding blanks itself, which would let "- 5"
    // through.
    for (QChar c : s)
        if (!isDigit(c) && !(base == 16 && QStringLiteral("abcdefABCDEF").contains(c))) return false;
    bool ok = false;
    quint64 magnitude = s.toULongLong(&ok, base);
    if (!ok) return false;
    constexpr quint64 limit = static_cast<quint64>(std::numeric_limits<qint64>::max());
    // The negative side reaches one further: 9223372036854775808 is valid only with a minus.
    // Hexadecimal keeps the same limit, so "$FFFFFFFFFFFFFFFF" is refused, not read as -1.
    if (magnitude > limit + (negative ? 1 : 0)) return false;
    // Negated while still unsigned, because negating the lowest qint64 value as a signed number
    // would overflow.
    value = negative ? static_cast<qint64>(0 - magnitude) : static_cast<qint64>(magnitude);
    return true;
}

qint64 StrToInt64(const QString& text) {
    qint64 v = 0;
    if (!TryStrToInt64(text, v)) invalidInteger(text);
    return v;
}

qint64 StrToInt64Def(const QString& text, qint64 defaultValue) {
    qint64 v = 0;
    return TryStrToInt64(text, v) ? v : defaultValue;
}

bool TryStrToInt(const QString& text, int& value) {
    qint64 v = 0;
    // The range is checked before the cast, so 2147483648 is refused instead of wrapping to a
    // negative int.
    if (!TryStrToInt64(text, v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(v);
    return true;
}

int StrToInt(const QString& text) {
    int v = 0;
    if (!TryStrToInt(text, v)) invalidInteger(text);
    return v;
}

int StrToIntDef(const QString& text, int defaultValue) {
    int v = 0;
    return TryStrToInt(text, v) ? v : defaultValue;
}

}  // namespace core
