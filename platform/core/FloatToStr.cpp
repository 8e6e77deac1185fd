/*
 * Turns numbers into text by working on their decimal digits rather than on the binary value.
 * FloatToStrF converts the value to a Decimal, rounds it to the requested precision and then lays
 * it out as plain, grouped or scientific text. FloatToStr and CurrToStr are fixed uses of its
 * General format. Separators come from the FormatSettings passed in.
 */
#include "platform/core/Decimal.h"
#include "platform/core/Format.h"
#include "platform/core/Rounding.h"

#include <algorithm>
#include <cmath>

namespace core {

using decimal::Decimal;
using decimal::RoundMode;

namespace {

QString specialText(double value) {
    if (std::isnan(value)) return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

QString exponentText(int exponent, bool alwaysSign, int minDigits) {
    QString r;
    if (exponent < 0) r += QLatin1Char('-');
    else if (alwaysSign) r += QLatin1Char('+');
    // minDigits only pads: a longer exponent is kept whole.
    r += QString::number(std::abs(exponent)).rightJustified(minDigits, QLatin1Char('0'));
    return r;
}

// Integer digits with thousands separators when `sep` is not null.
QString groupedInteger(const std::string& digits, QChar sep) {
    QString r;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        r += QLatin1Char(digits[static_cast<size_t>(i)]);
        // A separator goes wherever a multiple of three digits is still to come: 1234567 gets one
        // after the 1 and one after the 4.
        int left = n - 1 - i;
        if (!sep.isNull() && left > 0 && left % 3 == 0) r += sep;
    }
    return r;
}

QString scientific(const Decimal& d, int mantissaDigits, bool padMantissa, bool alwaysSign, int expDigits,
                   const FormatSettings& fs) {
    QString r;
    if (d.negative) r += QLatin1Char('-');
    std::string digits = d.isZero() ? std::string("0") : d.digits;
    // The digits are already rounded to the precision, so this only adds zeros. At least one digit
    // must remain for digits[0] below.
    if (padMantissa) digits.resize(static_cast<size_t>(std::max(mantissaDigits, 1)), '0');
    r += QLatin1Char(digits[0]);
    if (digits.size() > 1) {
        r += fs.DecimalSeparator;
        r += QString::fromLatin1(digits.data() + 1, static_cast<qsizetype>(digits.size() - 1));
    }
    r += QLatin1Char('E');
    // The Decimal's point stands before the first digit, while here it stands after it, so the
    // exponent drops by one: 1234.5 is 0.12345 × 10^4 and becomes "1,2345E3".
    r += exponentText(d.isZero() ? 0 : d.exponent - 1, alwaysSign, expDigits);
    return r;
}

}  // namespace

QString FloatToStrF(double value, FloatFormat format, int precision, int digits, const FormatSettings& fs) {
    if (!std::isfinite(value)) return specialText(value);
    // At least one significant digit must stay for the rounding and the mantissa.
    precision = std::clamp(precision, 1, 18);
    Decimal d = decimal::fromDouble(value);
    decimal::roundSignificant(d, precision, RoundMode::HalfAway);
    switch (format) {
    case FloatFormat::General: {
        if (d.isZero()) return QStringLiteral("0");
        // The exponent counts from 0.digits, so 0.00001 has -4 and stays plain, while 0.000001 has
        // -5 and becomes "1E-6".
        if (d.exponent > precision || d.exponent < -4)
            return scientific(d, precision, false, false, std::clamp(digits, 0, 4), fs);
        QString r = d.negative ? QStringLiteral("-") : QString();
        std::string intPart = d.integerDigits();
        r += intPart.empty() ? QStringLiteral("0") : QString::fromStdString(intPart);
        std::string frac = d.fractionDigits();
        if (!frac.empty()) r += fs.DecimalSeparator + QString::fromStdString(frac);
        return r;
    }
    case FloatFormat::Exponent:
        return scientific(d, precision, true, true, std::clamp(digits, 0, 4), fs);
    case FloatFormat::Fixed:
    case FloatFormat::Number: {
        // More integer digits than the precision would need invented zeros: 1234567 at precision 4
        // gives "1,235E6".
        if (d.exponent > precision) return scientific(d, precision, false, false, 0, fs);
        digits = std::clamp(digits, 0, 18);
        // This second rounding acts on the digits left by the precision, so a low precision can
        // limit the decimals.
        decimal::roundAt(d, digits, RoundMode::HalfAway);
        QString r = d.negative ? QStringLiteral("-") : QString();
        const std::string intPart = d.integerDigits();
        // A null separator turns grouping off, which is the only difference between Fixed and
        // Number.
        r += intPart.empty() ? QStringLiteral("0")
                             : groupedInteger(intPart, format == FloatFormat::Number ? fs.ThousandSeparator : QChar());
        if (digits > 0) {
            std::string frac = d.fractionDigits();
            // fractionDigits drops trailing zeros; they are put back here, so 2.5 with two digits
            // ends in "50".
            frac.resize(static_cast<size_t>(digits), '0');
            r += fs.DecimalSeparator + QString::fromStdString(frac);
        }
        return r;
    }
    }
    return QString();
}

QString FloatToStr(double value, const FormatSettings& fs) { return FloatToStrF(value, FloatFormat::General, 15, 0, fs); }

// Rounding to four places comes first, as a Currency holds no more: 12.34567 gives "12,3457".
QString CurrToStr(double value, const FormatSettings& fs) { return FloatToStr(RoundHalfEven(value, 4), fs); }

QString IntToStr(qint64 value) { return QString::number(value); }

}  // namespace core
