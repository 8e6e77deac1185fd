#pragma once
// Rounding on the decimal value of a double: 2.675 is taken as 2.675, not as the
// binary 2.67499999999999982 it is stored as. NaN and infinities pass unchanged.
namespace core {

// Ties to the even neighbour at `decimals` places (0.125 -> 0.12, 0.135 -> 0.14).
// Negative `decimals` round to tens, hundreds...
double RoundHalfEven(double value, int decimals);

// Ties away from zero (0.125 -> 0.13, -0.125 -> -0.13).
double RoundHalfAway(double value, int decimals);

// Digits past `decimals` dropped, toward zero (2.679 -> 2.67, -2.679 -> -2.67).
double Truncate(double value, int decimals);

// The Delphi convention: digit -2 is two decimals, 2 is hundreds; ties to even.
inline double RoundTo(double value, int digit) { return RoundHalfEven(value, -digit); }

// The same convention with ties away from zero.
inline double SimpleRoundTo(double value, int digit = -2) { return RoundHalfAway(value, -digit); }

}  // namespace core
