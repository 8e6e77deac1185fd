/*
 * Rounds a double by converting it to decimal digits, rounding those and converting back. The
 * public functions differ only in the mode they pass to roundDecimal, which returns NaN and
 * infinities before the conversion.
 */
#include "platform/core/Rounding.h"

#include "platform/core/Decimal.h"

#include <cmath>

namespace core {

namespace {
double roundDecimal(double value, int decimals, decimal::RoundMode mode) {
    if (!std::isfinite(value)) return value;
    decimal::Decimal d = decimal::fromDouble(value);
    decimal::roundAt(d, decimals, mode);
    return decimal::toDouble(d);  // a zero result is +0, never -0
}
}  // namespace

double RoundHalfEven(double value, int decimals) { return roundDecimal(value, decimals, decimal::RoundMode::HalfEven); }

double RoundHalfAway(double value, int decimals) { return roundDecimal(value, decimals, decimal::RoundMode::HalfAway); }

double Truncate(double value, int decimals) { return roundDecimal(value, decimals, decimal::RoundMode::TowardZero); }

}  // namespace core
