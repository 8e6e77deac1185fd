#pragma once
// A double as its decimal digits, so that rounding and formatting work on the
// number the user sees (2.675) rather than on its binary neighbour (2.67499999...).
#include <string>

namespace core::decimal {

enum class RoundMode { HalfEven, HalfAway, TowardZero };

// value = 0.digits × 10^exponent; digits has no leading or trailing zeros and is empty for zero.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;

    bool isZero() const { return digits.empty(); }
    // Digits before the decimal point ("" below 1) and after it (no trailing zeros).
    std::string integerDigits() const;
    std::string fractionDigits() const;
};

// The shortest decimal that reads back as the same double, kept to the 15 significant
// digits a double holds when it has a fractional part (0.31499999999999995 -> 0.315).
// Only for finite values.
Decimal fromDouble(double value);
double toDouble(const Decimal& d);

// Keeps `decimals` digits after the point (negative: rounds to tens, hundreds...).
void roundAt(Decimal& d, int decimals, RoundMode mode);
// Keeps `precision` significant digits.
void roundSignificant(Decimal& d, int precision, RoundMode mode);

}  // namespace core::decimal
