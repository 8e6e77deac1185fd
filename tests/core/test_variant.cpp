/*
 * Pins the Brazilian text form of variants and the reading of such texts back into numbers and
 * dates.
 */
#include "platform/core/Exceptions.h"
#include "platform/core/Variant.h"

#include <gtest/gtest.h>

using namespace core;

namespace {

TEST(VarToStr, PtBrTextOfNumbersAndDates) {
    EXPECT_EQ(VarToStr(Null()), "");
    EXPECT_EQ(VarToStr(QVariant(1234.5)), "1234,5");
    // The sum is 0.30000000000000004 as a double; the extra digits must not appear in the text.
    EXPECT_EQ(VarToStr(QVariant(0.1 + 0.2)), "0,3");
    EXPECT_EQ(VarToStr(QVariant(42)), "42");
    // A midnight value prints without a time part.
    EXPECT_EQ(VarToStr(VarFromDateTime(TDateTime::fromParts(2026, 3, 5))), "05/03/2026");
    EXPECT_EQ(VarToStr(VarFromDateTime(TDateTime::fromParts(2026, 3, 5, 8, 5, 1))), "05/03/2026 08:05:01");
    EXPECT_EQ(VarToStr(QVariant(QDate(2026, 3, 5))), "05/03/2026");
}

TEST(VarToFloat, NumbersAndTexts) {
    EXPECT_EQ(VarToFloat(QVariant(QStringLiteral("12,5"))), 12.5);
    EXPECT_EQ(VarToFloat(QVariant(QStringLiteral("12.5"))), 12.5);
    // With both separators present, the dot groups thousands and the comma marks decimals; a lone
    // dot, as in 12.5, is a decimal point.
    EXPECT_EQ(VarToFloat(QVariant(QStringLiteral("1.234,56"))), 1234.56);
    EXPECT_THROW(VarToFloat(QVariant(QStringLiteral("abc"))), EConvertError);
}

TEST(VarToDateTime, ReadsDateTexts) {
    EXPECT_EQ(VarToDateTime(QVariant(QStringLiteral("05/03/2026 14:07"))), TDateTime::fromParts(2026, 3, 5, 14, 7));
    EXPECT_EQ(VarToDateTime(QVariant(45000.5)), TDateTime(45000.5));
    EXPECT_THROW(VarToDateTime(QVariant(QStringLiteral("amanhã"))), EConvertError);
}

}  // namespace
