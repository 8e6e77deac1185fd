/*
 * Tests the functions that read numbers, dates and times from text. Their forms differ in how they
 * fail: the plain ones throw EConvertError, the Try ones return false and the Def ones return the
 * caller's default. Brazilian conventions apply unless a FormatSettings is passed. Two round-trip
 * tests feed formatted output back in, so a change on the formatting side can break them too.
 */
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Rounding.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace core;

namespace {

// Runs f and returns the message of the EConvertError it throws, so that a test can check the
// wording as well as the type. If nothing is thrown, the marker returned matches no expected
// message. Other exceptions pass through.
QString convertMessage(const std::function<void()>& f) {
    try {
        f();
    } catch (const EConvertError& e) {
        return e.Message();
    }
    return QStringLiteral("<no error>");
}

TEST(StrToFloat, AcceptsPtBrNumbers) {
    const std::pair<const char*, double> cases[] = {
        {"1234,56", 1234.56}, {"1.234,56", 1234.56}, {"1.234.567,891", 1234567.891}, {" -12,5 ", -12.5},
        {"+3", 3},            {",5", 0.5},           {"5,", 5},                      {"1,5E3", 1500},
        {"2e-2", 0.02},       {"1.234", 1234},       {"0", 0},                       {"007", 7},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(testing::Message() << text);
        // The comparison is exact, so parsing must give the very double the compiler makes of the
        // literal.
        EXPECT_EQ(StrToFloat(QString::fromUtf8(text)), expected) << text;
    }
}

TEST(StrToFloat, RejectsWhatIsNotANumber) {
    // A '.' must separate whole groups of three: "1.5" is not one and a half.
    for (const char* text : {"abc", "", " ", "1.5", "12.34,5", "1.2345", ".123", "1,2,3", "1e", "12a", "--1", "1 234",
                             "1.234.56", "1,5.0"}) {
        SCOPED_TRACE(testing::Message() << text);
        // None of these texts stands for 42, so finding it afterwards shows that a failed
        // TryStrToFloat left its output alone.
        double v = 42;
        EXPECT_FALSE(TryStrToFloat(QString::fromUtf8(text), v)) << text;
        EXPECT_EQ(v, 42) << text;
        EXPECT_THROW(StrToFloat(QString::fromUtf8(text)), EConvertError) << text;
    }
    EXPECT_EQ(convertMessage([] { StrToFloat("abc"); }), QStringLiteral("'abc' não é um valor numérico válido"));
    EXPECT_EQ(StrToFloatDef("x", 7.5), 7.5);
    EXPECT_EQ(StrToFloatDef("2,5", 7.5), 2.5);
}

TEST(StrToFloat, ReadsBackWhatFormatFloatWrites) {
    // "Formatted with 0.00 and read back" is how callers round to cents away from zero.
    for (double v : {2.675, -1234567.895, 0.005, 1e12 + 0.125}) {
        SCOPED_TRACE(testing::Message() << v);
        // 2.675 is stored just below the tie, yet it is written as 2,68 and must come back as
        // 2.68.
        EXPECT_EQ(StrToFloat(FormatFloat("0.00", v)), RoundHalfAway(v, 2)) << v;
        // With grouping, -1234567.895 is written as -1.234.567,90, so the parser has to accept the
        // thousands separators as well.
        EXPECT_EQ(StrToFloat(FormatFloat(",0.00", v)), RoundHalfAway(v, 2)) << v;
    }
}

TEST(StrToInt, DecimalAndHexadecimal) {
    EXPECT_EQ(StrToInt("42"), 42);
    EXPECT_EQ(StrToInt(" -17 "), -17);
    EXPECT_EQ(StrToInt("+5"), 5);
    EXPECT_EQ(StrToInt("$FF"), 255);
    EXPECT_EQ(StrToInt("0x10"), 16);
    // StrToInt keeps to 32 bits: this is its lowest value, and 2147483648, one past the highest,
    // is among the rejected texts below.
    EXPECT_EQ(StrToInt("-2147483648"), -2147483648LL);
    EXPECT_EQ(StrToInt64("9223372036854775807"), 9223372036854775807LL);
    // The minimum cannot be written as a negated literal, because 9223372036854775808 alone does
    // not fit a signed 64-bit integer.
    EXPECT_EQ(StrToInt64("-9223372036854775808"), std::numeric_limits<qint64>::min());
    for (const char* text : {"4.2", "", "abc", "2147483648", "1 2", "$", "0xG1"}) {
        SCOPED_TRACE(testing::Message() << text);
        EXPECT_THROW(StrToInt(QString::fromUtf8(text)), EConvertError) << text;
    }
    EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
    EXPECT_EQ(convertMessage([] { StrToInt("4.2"); }), QStringLiteral("'4.2' não é um valor inteiro válido"));
    EXPECT_EQ(StrToIntDef("x", -1), -1);
    EXPECT_EQ(StrToInt64Def("12", -1), 12);
}

TEST(StrToDate, DayMonthYear) {
    const TDateTime march5 = TDateTime::fromParts(2026, 3, 5);
    EXPECT_EQ(StrToDate("05/03/2026"), march5);
    EXPECT_EQ(StrToDate("5/3/2026"), march5);
    EXPECT_EQ(StrToDate(" 05/03/2026 "), march5);
    EXPECT_EQ(StrToDate("29/02/2024"), TDateTime::fromParts(2024, 2, 29));
    EXPECT_EQ(StrToDate("05/03/26"), march5);  // within the 50-year window
    EXPECT_EQ(StrToDate("01/01/99"), TDateTime::fromParts(1999, 1, 1));
    // A missing year is taken from the current date, so the expected value has to be computed at
    // run time.
    EXPECT_EQ(StrToDate("05/03"), TDateTime::fromParts(QDate::currentDate().year(), 3, 5));
}

TEST(StrToDate, RejectsInvalidDates) {
    // Some texts have the right shape but name no real day, such as 29/02 outside a leap year;
    // others have the wrong shape. "05/13/2026" must fail too, as day and month are not swapped to
    // make it fit.
    for (const char* text : {"29/02/2025", "31/04/2026", "00/01/2026", "05-03-2026", "05/03/2026x", "", "aa/bb/cccc",
                             "05/03/2026 10:00", "5", "05/13/2026"}) {
        SCOPED_TRACE(testing::Message() << text);
        TDateTime v;
        EXPECT_FALSE(TryStrToDate(QString::fromUtf8(text), v)) << text;
        EXPECT_THROW(StrToDate(QString::fromUtf8(text)), EConvertError) << text;
    }
    EXPECT_EQ(convertMessage([] { StrToDate("31/04/2026"); }), QStringLiteral("'31/04/2026' não é uma data válida"));
    EXPECT_EQ(StrToDateDef("x", TDateTime(1)), TDateTime(1));
}

TEST(StrToDate, FollowsTheOrderOfTheShortDateFormat) {
    FormatSettings us;
    us.ShortDateFormat = QStringLiteral("mm/dd/yyyy");
    EXPECT_EQ(StrToDate("03/05/2026", us), TDateTime::fromParts(2026, 3, 5));
    FormatSettings iso;
    iso.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
    // Changing the order is not enough: under the default '/' a text with dashes is rejected, as
    // "05-03-2026" is above.
    iso.DateSeparator = QLatin1Char('-');
    EXPECT_EQ(StrToDate("2026-03-05", iso), TDateTime::fromParts(2026, 3, 5));
}

TEST(StrToTime, HoursMinutesSeconds) {
    EXPECT_EQ(StrToTime("14:07"), EncodeTime(14, 7, 0, 0));
    EXPECT_EQ(StrToTime("14:07:09"), EncodeTime(14, 7, 9, 0));
    // The digits after the comma are a fraction of a second, so ",5" means 500 milliseconds, not
    // 5.
    EXPECT_EQ(StrToTime("14:07:09,5"), EncodeTime(14, 7, 9, 500));
    EXPECT_EQ(StrToTime("2:07 PM"), EncodeTime(14, 7, 0, 0));
    EXPECT_EQ(StrToTime("12:30 am"), EncodeTime(0, 30, 0, 0));
    // With AM or PM the hour must fit the twelve-hour clock, which rules out "13:00 PM"; "14"
    // fails because the minutes are required.
    for (const char* text : {"25:00", "14:60", "14", "2:07 XM", "13:00 PM", "14:07:60", ""}) {
        SCOPED_TRACE(testing::Message() << text);
        EXPECT_THROW(StrToTime(QString::fromUtf8(text)), EConvertError) << text;
    }
    EXPECT_EQ(convertMessage([] { StrToTime("25:00"); }), QStringLiteral("'25:00' não é uma hora válida"));
}

TEST(StrToDateTime, DateWithOptionalTimeOrTimeAlone) {
    EXPECT_EQ(StrToDateTime("05/03/2026 14:07:09"), TDateTime::fromParts(2026, 3, 5, 14, 7, 9));
    EXPECT_EQ(StrToDateTime("05/03/2026"), TDateTime::fromParts(2026, 3, 5));
    EXPECT_EQ(StrToDateTime("14:07"), EncodeTime(14, 7, 0, 0));
    // The date part is valid, but a bad time must fail the whole text and not quietly yield the
    // date alone.
    EXPECT_THROW(StrToDateTime("05/03/2026 25:00"), EConvertError);
    EXPECT_EQ(convertMessage([] { StrToDateTime("x"); }), QStringLiteral("'x' não é uma data e hora válida"));
}

TEST(StrToDateTime, ReadsBackWhatDateTimeToStrWrites) {
    // The second moment is at midnight, so it is written without a time and must be read back from
    // the date alone. The third lies before 30/12/1899, the zero of TDateTime, which makes its
    // value negative.
    const TDateTime moments[] = {TDateTime::fromParts(2026, 12, 31, 23, 59, 59), TDateTime::fromParts(1900, 1, 1),
                                 TDateTime::fromParts(1850, 6, 15, 8, 30)};
    for (TDateTime m : moments) {
        SCOPED_TRACE(testing::Message() << DateTimeToStr(m).toStdString());
        EXPECT_EQ(StrToDateTime(DateTimeToStr(m)), m) << DateTimeToStr(m).toStdString();
    }
}

}  // namespace
