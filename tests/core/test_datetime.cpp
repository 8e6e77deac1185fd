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

// The parts' day count and time agree with the calendar's own for every day of years 1 to 9999
// (times spread over the day), and an impossible date is read as the calendar reads it.
TEST(TDateTime, PartsGiveTheCalendarsDayCount) {
    int checked = 0;
    for (QDate d(1, 1, 1), end(9999, 12, 31); d <= end; d = d.addDays(1), ++checked) {
        const int ms = int((d.toJulianDay() * 7919) % 86400000);
        const QTime t = QTime::fromMSecsSinceStartOfDay(ms);
        const TDateTime parts = TDateTime::fromParts(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec());
        const TDateTime calendar = TDateTime::fromDateAndTime(d, t);
        ASSERT_EQ(parts.value, calendar.value) << d.toString(Qt::ISODate).toStdString();
    }
    EXPECT_EQ(checked, 3652059);
    const struct {
        int y, m, d;
    } impossible[] = {{2025, 2, 29}, {2024, 13, 1}, {2024, 4, 31}, {0, 1, 1}, {1900, 2, 29}};
    for (const auto& c : impossible)
        EXPECT_EQ(TDateTime::fromParts(c.y, c.m, c.d).value, TDateTime::fromDateAndTime(QDate(c.y, c.m, c.d), QTime(0, 0)).value);
}
