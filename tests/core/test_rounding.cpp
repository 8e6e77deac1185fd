#include "platform/core/Rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace core;

namespace {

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
        EXPECT_EQ(RoundTo(c.value, -c.decimals), c.halfEven);
        EXPECT_EQ(SimpleRoundTo(c.value, -c.decimals), c.halfAway);
    }
}

TEST(Rounding, ZeroHasNoSign) {
    EXPECT_FALSE(std::signbit(RoundHalfAway(-0.001, 2)));
    EXPECT_FALSE(std::signbit(Truncate(-0.009, 2)));
}

TEST(Rounding, NotANumberAndInfinitiesPass) {
    EXPECT_TRUE(std::isnan(RoundHalfEven(std::numeric_limits<double>::quiet_NaN(), 2)));
    EXPECT_EQ(RoundHalfAway(-std::numeric_limits<double>::infinity(), 2), -std::numeric_limits<double>::infinity());
}

}  // namespace
