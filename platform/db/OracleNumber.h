#pragma once
// The server's number rules on doubles: decimal rounding, number <-> text and
// the TO_CHAR / TO_NUMBER number masks. The session's numeric characters are
// the Brazilian ones: ',' decimal, '.' group (what D and G print).
// Errors raise core::EDatabaseError with the server's "ORA-nnnnn: " text.
#include <QString>

#include <optional>
#include <string>

namespace db::oracle {

// A double by its shortest round-trip decimal digits: 2.675 is "2675" with 1
// digit before the point, never 2.67499999...
struct Decimal {
    bool negative = false;
    std::string digits;  // no leading zeros; empty for zero
    int pointPos = 0;    // digits before the decimal point (may be <= 0 or > digits.size())

    static Decimal fromDouble(double v);
    double toDouble() const;
    bool isZero() const { return digits.empty(); }
    // Keeps `places` digits after the point (negative: rounds to tens, hundreds...).
    Decimal rounded(int places) const;  // halves away from zero
    Decimal truncated(int places) const;
    int fractionDigits() const;  // digits after the point
};

double roundNumber(double v, int places = 0);
double truncNumber(double v, int places = 0);
// MOD with the sign of the dividend, on the decimal values (MOD(5.5, 1.1) = 0); MOD(a, 0) = a.
double modNumber(double a, double b);

// TO_CHAR(n) without a mask: shortest text, ',' decimal, no leading zero (",5"), as the server prints.
QString numberToText(double v);

// TO_NUMBER(text): blanks around, a sign, digits, one decimal separator (',' or '.'),
// an exponent. Nullopt when the text is not a number.
std::optional<double> textToNumber(const QString& text);
// Raises ORA-01722 when the text is not a number.
double parseNumber(const QString& text);
// TO_NUMBER(text, mask): the mask tells the separators (D/G the session's, '.'/',' themselves).
double parseNumber(const QString& text, const QString& mask);

// True when the mask is a number mask (has digit positions and only number elements).
bool isNumberMask(const QString& mask);
// TO_CHAR(n, mask). Raises ORA-01481 for a mask that is not a number mask.
QString formatNumber(double v, const QString& mask);

}  // namespace db::oracle
