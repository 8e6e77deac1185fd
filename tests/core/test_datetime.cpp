#include "platform/core/DateTime.h"

#include <gtest/gtest.h>

using core::TDateTime;

TEST(TDateTime, EpochAndDayArithmetic) {
    EXPECT_EQ(TDateTime::fromDate(QDate(1899, 12, 30)).value, 0.0);
    EXPECT_EQ(TDateTime::fromDate(QDate(1900, 1, 1)).value, 2.0);
    TDateTime d = TDateTime::fromParts(2026, 12, 16, 18, 0, 0);
    EXPECT_DOUBLE_EQ(d.timePart(), 0.75);
    EXPECT_EQ((d + 16).toDate(), QDate(2027, 1, 1));
    EXPECT_EQ(d.toTime(), QTime(18, 0));
    EXPECT_EQ(TDateTime::fromParts(2024, 1, 31).addMonths(1).toDate(), QDate(2024, 2, 29));
}
