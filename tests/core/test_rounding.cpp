/*
 * Checks that doubles are rounded as the decimal numbers they print as, not as their exact binary
 * values, and that decimal::fromDouble finds those decimal digits. The rounding table feeds one
 * value to five functions. The digit test builds its reference from std::to_chars and compares it
 * over hand-picked values, random decimal amounts and random bit patterns.
 */
#include "platform/core/Decimal.h"
#include "platform/core/Rounding.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <iomanip>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace core;

namespace {

// Expected results for one value. A negative decimals rounds to the left of the point: 1250 at -2
// gives 1200 half-even, 1300 half-away and 1200 truncated.
struct RoundCase {
    double value;
    int decimals;
    double halfEven;
    double halfAway;
    double truncated;
};

TEST(Rounding, OnTheDecimalValue) {
    const RoundCase cases[] = {
        {0.125, 2, 0.12, 0.13, 0.12},
        {-0.125, 2, -0.12, -0.13, -0.12},
        {0.135, 2, 0.14, 0.14, 0.13},
        {2.675, 2, 2.68, 2.68, 2.67},  // the double is 2.67499999999999982
        {-2.675, 2, -2.68, -2.68, -2.67},
        {2.5, 0, 2, 3, 2},
        {3.5, 0, 4, 4, 3},
        {-2.5, 0, -2, -3, -2},
        {0.005, 2, 0, 0.01, 0},
        {0.015, 2, 0.02, 0.02, 0.01},
        {9.995, 2, 10, 10, 9.99},
        {1234.5678, 2, 1234.57, 1234.57, 1234.56},
        {123456789.125, 2, 123456789.12, 123456789.13, 123456789.12},
        {45 * 0.7 / 100, 2, 0.32, 0.32, 0.31},  // 0.31499999999999995: noise of the product, not a value
        {1250, -2, 1200, 1300, 1200},
        {1350, -2, 1400, 1400, 1300},
        {0, 2, 0, 0, 0},
        {1e-20, 2, 0, 0, 0},
        {1e300, 2, 1e300, 1e300, 1e300},
        // Shares of a discount of 1.00 over items of 1.00 and 1.50 in 3.50
        {1.0 * 100 / 3.5 * 1.0 / 100, 2, 0.29, 0.29, 0.28},
        {1.5 * 100 / 3.5 * 1.0 / 100, 2, 0.43, 0.43, 0.42},
    };
    for (const RoundCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " at " << c.decimals);
        EXPECT_EQ(RoundHalfEven(c.value, c.decimals), c.halfEven);
        EXPECT_EQ(RoundHalfAway(c.value, c.decimals), c.halfAway);
        EXPECT_EQ(Truncate(c.value, c.decimals), c.truncated);
        // These two take a power of ten, so two decimals are passed as -2.
        EXPECT_EQ(RoundTo(c.value, -c.decimals), c.halfEven);
        EXPECT_EQ(SimpleRoundTo(c.value, -c.decimals), c.halfAway);
    }
}

TEST(Rounding, ZeroHasNoSign) {
    // -0.0 equals 0.0 in a comparison, so only signbit shows a sign left on the zero.
    EXPECT_FALSE(std::signbit(RoundHalfAway(-0.001, 2)));
    EXPECT_FALSE(std::signbit(Truncate(-0.009, 2)));
}

TEST(Rounding, NotANumberAndInfinitiesPass) {
    EXPECT_TRUE(std::isnan(RoundHalfEven(std::numeric_limits<double>::quiet_NaN(), 2)));
    EXPECT_EQ(RoundHalfAway(-std::numeric_limits<double>::infinity(), 2), -std::numeric_limits<double>::infinity());
}

}  // namespace

// A double's decimal digits are the shortest text that reads back as it (kept to 15 significant
// digits when it has a fraction), however they are found: checked against the library's
// shortest printing over amounts, weights, small and large values and arbitrary bit patterns.
TEST(Decimal, DigitsAreTheShortestTextThatReadsBack) {
    // Yields digits and exponent such that the value is 0.digits times ten to the exponent: 1234.5
    // prints as 1.2345e+03 and gives "12345" and 4. Zero gives no digits and exponent 0.
    auto referencia = [](double v) {
        char buf[64];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
        EXPECT_EQ(ec, std::errc());
        const std::string texto(buf, end);
        const size_t e = texto.find('e');
        std::string digitos;
        for (char c : texto.substr(0, e))
            if (c != '.') digitos += c;
        int expoente = std::stoi(texto.substr(e + 1)) + 1;
        const size_t primeiro = digitos.find_first_not_of('0');
        if (primeiro == std::string::npos) return std::pair<std::string, int>{"", 0};
        digitos.erase(0, primeiro);
        expoente -= static_cast<int>(primeiro);
        digitos.erase(digitos.find_last_not_of('0') + 1);
        return std::pair<std::string, int>{digitos, expoente};
    };
    // The fixed seed gives the same values in each run, so a failure can be repeated.
    std::mt19937_64 sorteio(20261219);
    std::vector<double> valores = {0.1, 0.2, 0.3, 2.675, 1.005, 1234.5, 0.07, 1e-7, 123456789.123456, 999999.999999, 0.000001,
                                   4.35, 8.345, 1.15, 1e15 + 0.5, 9007199254740991.0, 1e300, 5e-324, -0.0};
    for (int i = 0; i < 200000; ++i) {
        // A whole number from -5000000000 to 4999999999, divided by 1 up to 10^8, gives an amount
        // with at most eight decimals.
        const int casas = static_cast<int>(sorteio() % 9);
        const double inteiro = static_cast<double>(static_cast<long long>(sorteio() % 10000000000ULL) - 5000000000LL);
        valores.push_back(inteiro / std::pow(10.0, casas));
        double bruto;
        const std::uint64_t bits = sorteio();
        std::memcpy(&bruto, &bits, sizeof bruto);
        // Random bits can form NaN or infinity, whose text has no exponent for referencia to read.
        if (std::isfinite(bruto)) valores.push_back(bruto);
    }
    for (const double v : valores) {
        const decimal::Decimal d = decimal::fromDouble(v);
        auto [digitos, expoente] = referencia(v);
        // An exponent below the digit count means that digits remain after the point: 1e15 + 0.5
        // has 17 digits and exponent 16 and takes this branch, while 9007199254740991 has 16 and
        // 16 and is compared in full.
        if (digitos.size() > 15 && expoente < static_cast<int>(digitos.size())) {
            // Fractional values past 15 digits are rounded to 15: those read back close, not equal.
            EXPECT_LE(d.digits.size(), 15u) << v;
            continue;
        }
        ASSERT_EQ(d.digits, digitos) << std::setprecision(17) << v;
        ASSERT_EQ(d.exponent, expoente) << std::setprecision(17) << v;
        // For -0.0 the test v < 0 is false, so no sign is expected.
        ASSERT_EQ(d.negative, v < 0 && !digitos.empty()) << v;
    }
}
