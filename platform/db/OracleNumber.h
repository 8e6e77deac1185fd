#pragma once
// The server's number rules on doubles: decimal rounding, number <-> text and
// the TO_CHAR / TO_NUMBER number masks. The session's numeric characters are
// the Brazilian ones: ',' decimal, '.' group (what D and G print).
// Errors raise core::EDatabaseError with the server's "ORA-nnnnn: " text.
#include <QString>

#include <memory>

#include <optional>

namespace db::oracle {

// On the shortest decimal digits of the double (core::decimal): ROUND(2.675, 2) = 2.68.
double roundNumber(double v, int places = 0);  // halves away from zero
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

// A number mask read once, for the many numbers of one run: formatNumber without reading the
// mask again. The constructor raises what formatNumber raises for a bad mask.
class NumberFormat {
public:
    explicit NumberFormat(const QString& mask);
    QString format(double v) const;
    // format(v) appended to `out`.
    void appendTo(QString& out, double v) const;

    struct Mask;  // the mask's positions and options

private:
    std::shared_ptr<const Mask> mask_;
};

}  // namespace db::oracle
