/*
 * Checks that numbers, dates and texts are formatted, read and computed as Oracle does it, by
 * calling the functions directly with no database involved. Inputs and expected results stand in
 * tables, and results are mostly compared exactly, so a number must come out as the very double
 * the literal gives. Dates are passed as plain day numbers built by day(), and kNow takes the
 * place of the clock when a text leaves parts of a date out. Failures go through oraError(), which
 * turns the exception into its code. Month and day names are Portuguese, and the decimal comma is
 * the session's separator.
 */
#include "platform/core/Exceptions.h"
#include "platform/db/OracleDate.h"
#include "platform/db/OracleNumber.h"
#include "platform/db/OracleText.h"
#include "tests/support/ImprimeTexto.h"

#include <gtest/gtest.h>

using namespace db::oracle;
using core::EDatabaseError;
using core::TDateTime;

namespace {

// The ORA code a call raises, 0 when it raises nothing.
template <typename F>
int oraError(F&& f) {
    // Only EDatabaseError is turned into a code; another exception leaves this function and fails
    // the test.
    try {
        f();
    } catch (const EDatabaseError& e) {
        // Each expected error also has its text checked here: the code must open the message,
        // padded to five digits, so 1722 needs "ORA-01722: ".
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("ORA-%1: ").arg(e.ErrorCode(), 5, 10, QLatin1Char('0')))) << e.Message().toStdString();
        return e.ErrorCode();
    }
    return 0;
}

// Gives the bare number inside the TDateTime, with days as the whole part and the time as the
// fraction, which is what the date functions take and return.
double day(int y, int m, int d, int h = 0, int mi = 0, int s = 0) { return TDateTime::fromParts(y, m, d, h, mi, s).value; }

// A fixed present, so that the results of reading incomplete dates do not change with the day the
// tests run.
const TDateTime kNow = TDateTime::fromParts(2024, 3, 15, 10, 20, 30);

}  // namespace

// The double written 2.675 is in fact slightly less, and rounding its binary value would give
// 2.67. The expected 2.68 comes from rounding the decimal digits, with halves going away from
// zero: -2.5 becomes -3. Negative places count to the left of the decimal point, so 1250 at -2
// rounds to 1300 and is cut to 1200.
TEST(OracleNumber, RoundsTheDecimalValueNotItsBinaryApproximation) {
    struct Case {
        double v;
        int places;
        double round, trunc;
    } cases[] = {
        {2.675, 2, 2.68, 2.67},     {1.005, 2, 1.01, 1.0},    {-1.005, 2, -1.01, -1.0}, {0.285, 2, 0.29, 0.28},
        {-2.5, 0, -3, -2},          {2.5, 0, 3, 2},           {0.5, 0, 1, 0},           {9.995, 2, 10, 9.99},
        {1234.5678, -2, 1200, 1200}, {1250, -2, 1300, 1200},  {49.9, -2, 0, 0},         {1e20, 2, 1e20, 1e20},
        {0.0001, 2, 0, 0},          {1.23456789012345e-7, 10, 1.235e-7, 1.234e-7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v << " @" << c.places);
        EXPECT_EQ(roundNumber(c.v, c.places), c.round) << c.v << " @" << c.places;
        EXPECT_EQ(truncNumber(c.v, c.places), c.trunc) << c.v << " @" << c.places;
    }
    // Zero and minus zero compare equal, so the sign has to be tested by itself. A minus left here
    // could show up in front of a printed zero.
    EXPECT_FALSE(std::signbit(roundNumber(-0.001, 2)));
}

TEST(OracleNumber, ModKeepsTheDividendSignOnDecimalValues) {
    EXPECT_EQ(modNumber(7, 3), 1);
    EXPECT_EQ(modNumber(-7, 3), -1);
    EXPECT_EQ(modNumber(7, -3), 1);
    EXPECT_EQ(modNumber(7, 0), 7);
    EXPECT_EQ(modNumber(5.5, 1.1), 0);
    EXPECT_EQ(modNumber(10.5, 3), 1.5);
    EXPECT_EQ(modNumber(0.3, 0.1), 0);
}

// Without a mask there is no zero before the decimal comma, even after a minus sign: -0.5 prints
// "-,5". Large numbers such as 1e21 are written out in full, while 1.5e50 goes to exponent form.
TEST(OracleNumber, PrintsWithoutMaskAsTheServer) {
    const std::pair<double, const char*> cases[] = {
        {1.5, "1,5"},          {0.5, ",5"},        {-0.5, "-,5"},  {45000, "45000"}, {-12, "-12"},
        {0, "0"},              {2.675, "2,675"},   {0.1 + 0.2, ",3"},  // binary noise past 15 digits is not printed
        {1e21, "1000000000000000000000"},          {1e-5, ",00001"}, {1.5e50, "1,5E+50"},
    };
    for (const auto& [v, text] : cases) {
        SCOPED_TRACE(testing::Message() << v);
        EXPECT_EQ(numberToText(v), QString::fromUtf8(text)) << v;
    }
}

// A comma or a point may mark the decimals, but a text with both is refused, since grouping is not
// understood without a mask. The hexadecimal, "inf" and "nan" forms are listed because common C
// conversions accept them. Empty and blank texts are errors too, not zero.
TEST(OracleNumber, ReadsTextWithEitherDecimalSeparator) {
    const std::pair<const char*, double> good[] = {
        {"1,5", 1.5}, {"1.5", 1.5}, {" -12 ", -12}, {"+3", 3}, {",5", 0.5}, {"5.", 5}, {"1e3", 1000}, {"2,5E-1", 0.25}};
    for (const auto& [text, v] : good) {
        SCOPED_TRACE(testing::Message() << text);
        EXPECT_EQ(parseNumber(QString::fromUtf8(text)), v) << text;
    }
    for (const char* bad : {"abc", "1,2,3", "1.234,5", "", " ", "-", "1e", "12a", "0x10", "inf", "nan"}) {
        SCOPED_TRACE(testing::Message() << bad);
        EXPECT_EQ(oraError([&] { parseNumber(QString::fromUtf8(bad)); }), 1722) << bad;
    }
}

// In a mask, G and D stand for the session's point and comma, while a written ',' or '.' stands
// for itself. That is why "1.5" fails against "9D9". PR reads angle brackets as a minus sign and
// MI reads a trailing one. A mask with fewer digits than the text is an error, not a cut.
TEST(OracleNumber, ReadsTextByMask) {
    EXPECT_EQ(parseNumber(QStringLiteral("1.234,56"), QStringLiteral("FM9G999D99")), 1234.56);
    EXPECT_EQ(parseNumber(QStringLiteral("1,234.56"), QStringLiteral("9,999.99")), 1234.56);
    EXPECT_EQ(parseNumber(QStringLiteral("<12>"), QStringLiteral("99PR")), -12);
    EXPECT_EQ(parseNumber(QStringLiteral("12-"), QStringLiteral("99MI")), -12);
    EXPECT_EQ(parseNumber(QStringLiteral("FF"), QStringLiteral("XX")), 255);
    EXPECT_EQ(oraError([] { parseNumber(QStringLiteral("1234"), QStringLiteral("999")); }), 1722);
    EXPECT_EQ(oraError([] { parseNumber(QStringLiteral("1.5"), QStringLiteral("9D9")); }), 1722);
}

// Without FM the text is filled to the mask's width plus one place for the sign, which stands
// right before the first digit: "999,990.00" has 10 characters, so -1234.5 gives 11, "
// -1,234.50". FM drops the filling and the optional zeros at the end. A number with too many
// digits prints as '#' characters and raises nothing. V moves the decimal point, so 12.34 with
// "99V99" becomes 1234, and B turns zero into blanks.
TEST(OracleNumber, FormatsByMask) {
    struct Case {
        double v;
        const char* mask;
        const char* text;
    } cases[] = {
        // G and D print the session's separators; ',' and '.' print themselves.
        {1234.5, "FM999G999G990D90", "1.234,50"},
        {1234567.891, "FM999G999G990D90", "1.234.567,89"},
        {0.5, "FM999G999G990D90", "0,50"},
        {-0.5, "FM999G999G990D90", "-0,50"},
        {1234.5, "999,990.00", "   1,234.50"},
        {-1234.5, "999,990.00", "  -1,234.50"},
        {12.3456, "FM9990D000", "12,346"},
        {2.675, "FM990D00", "2,68"},
        // Leading zeros and the sign's blank.
        {1, "09", " 01"},
        {7, "000009", " 000007"},
        {-5, "09", "-05"},
        {12, "0009", " 0012"},
        // Zero and fill mode.
        {0.5, "999.99", "    .50"},
        {0, "999", "   0"},
        {0, "99.99", "   .00"},
        {0, "FM999.99", "0."},
        {1.5, "FM999.99", "1.5"},
        {1, "FM999.99", "1."},
        {1.05, "FM999.99", "1.05"},
        {12.5, "FM99999.99", "12.5"},
        // Too many digits.
        {12345, "999", "####"},
        {1000, "FM999", "####"},
        // Signs.
        {-12, "S999", " -12"},
        {12, "S999", " +12"},
        {12, "FMS999", "+12"},
        {-12, "999S", " 12-"},
        {-12, "999MI", " 12-"},
        {12, "999MI", " 12 "},
        {12, "FM999MI", "12"},
        {-12, "999PR", " <12>"},
        {12, "999PR", "  12 "},
        // Others.
        {255, "XX", " FF"},
        {255, "FMxxxx", "ff"},
        {10, "0XXX", " 000A"},
        {1234.567, "9.99EEEE", " 1.23E+03"},
        {-0.000123, "FM9D9EEEE", "-1,2E-04"},
        {12.34, "99V99", " 1234"},
        {0, "B999", "    "},
        {12.5, "L999D99", "  R$12,50"},
        {12.5, "TM", "12,5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v << " " << c.mask);
        EXPECT_EQ(formatNumber(c.v, QString::fromUtf8(c.mask)), QString::fromUtf8(c.text)) << c.v << " " << c.mask;
    }
}

// Some letters belong to both kinds of mask: D alone is the day of the week in a date mask, so it
// counts as a number mask only together with digits. FM by itself formats nothing, and a second
// decimal point or a leading comma makes the mask invalid.
TEST(OracleNumber, TellsNumberMasksFromOthers) {
    for (const char* m : {"999", "FM999G990D00", "09", "S9999", "999MI", "XX", "9.99EEEE", "TM"}) {
        SCOPED_TRACE(testing::Message() << m);
        EXPECT_TRUE(isNumberMask(QString::fromUtf8(m))) << m;
    }
    for (const char* m : {"D", "DD/MM/YYYY", "MM", "HH24:MI", "Q", "YY", "9A", ",99", "9.9.9", "FM"}) {
        SCOPED_TRACE(testing::Message() << m);
        EXPECT_FALSE(isNumberMask(QString::fromUtf8(m))) << m;
    }
    EXPECT_EQ(oraError([] { formatNumber(1, QStringLiteral("99Z")); }), 1481);
}

// FM switches the padding off and a second FM switches it on again, so "FMDD/FMMM/YYYY" gives
// 5/03/2024. Names are filled to the longest one of their kind: 9 characters for months, 13 for
// days. Their case follows the first two letters of the element, which is why "MOnth" prints in
// capitals. SSSSS counts seconds since midnight: 14 * 3600 + 5 * 60 + 9 = 50709.
TEST(OracleDate, FormatsByMask) {
    const double d = day(2024, 3, 5, 14, 5, 9);  // a Tuesday
    const std::pair<const char*, const char*> cases[] = {
        {"DD/MM/YYYY HH24:MI:SS", "05/03/2024 14:05:09"},
        {"FMDD/MM/YYYY", "5/3/2024"},
        {"FMDD/FMMM/YYYY", "5/03/2024"},
        {"YY RR RRRR Y YYY", "24 24 2024 4 024"},
        {"HH:MI AM", "02:05 PM"},
        {"HH12:MI a.m.", "02:05 p.m."},
        {"Month", "Março    "},
        {"FMMonth", "Março"},
        {"MONTH", "MARÇO    "},
        {"month", "março    "},
        {"MOnth", "MARÇO    "},
        {"MON Mon mon", "MAR Mar mar"},
        {"DAY|", "TERÇA-FEIRA  |"},
        {"FMDay", "Terça-Feira"},
        {"DY Dy", "TER Ter"},
        {"D", "3"},
        {"\"Dia\" DD \"de\" FMMonth", "Dia 05 de Março"},
        {"Q DDD WW IW W", "1 065 10 10 1"},
        {"SSSSS", "50709"},
        {"J", "2460375"},
        {"CC", "21"},
        {"RM", "III "},
        {"IYYY-IW", "2024-10"},
        {"YYYY-MM-DD\"T\"HH24:MI:SS", "2024-03-05T14:05:09"},
        {"DD.MM.YYYY; HH24", "05.03.2024; 14"},
    };
    for (const auto& [mask, text] : cases) {
        SCOPED_TRACE(testing::Message() << mask);
        EXPECT_EQ(formatDate(d, QString::fromUtf8(mask)), QString::fromUtf8(text)) << mask;
    }
    // Midnight is hour 12 on the 12-hour clock and 00 on the other.
    EXPECT_EQ(formatDate(day(2024, 3, 5), QStringLiteral("HH12 HH24 AM")), QStringLiteral("12 00 AM"));
    EXPECT_EQ(formatDate(day(1500, 1, 1), QStringLiteral("DD/MM/YYYY")), QStringLiteral("01/01/1500"));
    // Day numbers before 30/12/1899 are negative, where a fraction is easily taken in the wrong
    // direction; the time must still come out as 06:00.
    EXPECT_EQ(formatDate(day(1899, 12, 29, 6, 0), QStringLiteral("DD/MM/YYYY HH24:MI")), QStringLiteral("29/12/1899 06:00"));
    EXPECT_TRUE(isDateMask(QStringLiteral("DD/MM/YYYY HH24:MI:SS")));
    EXPECT_FALSE(isDateMask(QStringLiteral("DD/MM/XYZ")));
    // An unknown element and a quote left open both raise 1821.
    EXPECT_EQ(oraError([&] { formatDate(d, QStringLiteral("DD/MM/ZZ")); }), 1821);
    EXPECT_EQ(oraError([&] { formatDate(d, QStringLiteral("\"open")); }), 1821);
}

// The text may stop before the mask does, and the time left out becomes midnight. A missing year
// or month comes from kNow and a missing day is 1, so "2024" gives 1 March 2024. RR chooses the
// century by the two digits, 75 for 1975 and 49 for 2049, while YY keeps the present one, making
// 99 into 2099. With YYYY, "24" is the year 24. Separators may differ from the mask's, and names
// are matched without regard to case or accents.
TEST(OracleDate, ReadsByMask) {
    struct Case {
        const char* text;
        const char* mask;
        double value;
    } cases[] = {
        {"05/03/2024", "DD/MM/RRRR HH24:MI:SS", day(2024, 3, 5)},
        {"05/03/2024 14:30:15", "DD/MM/RRRR HH24:MI:SS", day(2024, 3, 5, 14, 30, 15)},
        {"05/03/2024 14:30", "DD/MM/RRRR HH24:MI:SS", day(2024, 3, 5, 14, 30)},
        {"5/3/24", "DD/MM/RR", day(2024, 3, 5)},
        {"01/01/75", "DD/MM/RR", day(1975, 1, 1)},
        {"01/01/49", "DD/MM/RR", day(2049, 1, 1)},
        {"01/01/49", "DD/MM/YY", day(2049, 1, 1)},
        {"01/01/99", "DD/MM/YY", day(2099, 1, 1)},
        {"01/01/24", "DD/MM/YYYY", day(24, 1, 1)},
        {"01/01/2024", "DD/MM/YY", day(2024, 1, 1)},
        {"01/01/1500", "DD/MM/RRRR HH24:MI:SS", day(1500, 1, 1)},
        {"20240131", "YYYYMMDD", day(2024, 1, 31)},
        {"2024-01-31T08:09:10", "YYYY-MM-DD\"T\"HH24:MI:SS", day(2024, 1, 31, 8, 9, 10)},
        {"31.01.2024", "DD/MM/YYYY", day(2024, 1, 31)},
        {"  31/01/2024  ", "DD/MM/YYYY", day(2024, 1, 31)},
        {"05-MAR-2024", "DD-MON-YYYY", day(2024, 3, 5)},
        {"5 de março de 2024", "DD \"de\" MONTH \"de\" YYYY", day(2024, 3, 5)},
        {"5 DE MARCO DE 2024", "DD \"de\" MONTH \"de\" YYYY", day(2024, 3, 5)},
        {"terça-feira, 05/03/2024", "DAY, DD/MM/YYYY", day(2024, 3, 5)},
        {"02:30 PM", "HH:MI AM", day(2024, 3, 1, 14, 30)},
        {"12:10 AM", "HH12:MI PM", day(2024, 3, 1, 0, 10)},
        {"2024", "YYYY", day(2024, 3, 1)},
        {"060 2024", "DDD YYYY", day(2024, 2, 29)},
        {"2460375", "J", day(2024, 3, 5)},
        {"50709", "SSSSS", day(2024, 3, 1, 14, 5, 9)},
        {"XII/2023", "RM/YYYY", day(2023, 12, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " " << c.mask);
        EXPECT_EQ(parseDate(QString::fromUtf8(c.text), QString::fromUtf8(c.mask), kNow), c.value) << c.text << " " << c.mask;
    }

    // The code tells which part was wrong. Hour 13 raises 1849 with HH but would be valid with
    // HH24, where 25 raises 1850. Text left over after the mask ends is 1830, a literal that
    // differs is 1861, and Q is 1820 because a quarter can be printed but does not determine a
    // date.
    const std::tuple<const char*, const char*, int> errors[] = {
        {"31/02/2024", "DD/MM/YYYY", 1847},
        {"01/13/2024", "DD/MM/YYYY", 1843},
        {"xx/01/2024", "DD/MM/YYYY", 1858},
        {"01/01/2024 25:00", "DD/MM/YYYY HH24:MI", 1850},
        {"01/01/2024 13:00", "DD/MM/YYYY HH:MI", 1849},
        {"01/01/2024 10:60", "DD/MM/YYYY HH24:MI", 1851},
        {"01/01/2024 10:10:61", "DD/MM/YYYY HH24:MI:SS", 1852},
        {"01/01/2024 extra", "DD/MM/YYYY", 1830},
        {"01/01/2024", "DD/MM/XYZ", 1821},
        {"01-FOO-2024", "DD-MON-YYYY", 1843},
        {"10:00 XM", "HH:MI AM", 1855},
        {"01/01/0000", "DD/MM/YYYY", 1841},
        {"Dia 01", "\"Data\" DD", 1861},
        {"1", "Q", 1820},
    };
    for (const auto& [text, mask, code] : errors) {
        SCOPED_TRACE(testing::Message() << text);
        EXPECT_EQ(oraError([&] { parseDate(QString::fromUtf8(text), QString::fromUtf8(mask), kNow); }), code) << text;
    }
}

// The columns are the unit, the truncated date and the rounded one. Week units differ in their
// first day: D starts on Sunday, IW on Monday, WW on the weekday of 1 January and W on that of the
// first of the month. In 2024 January began on a Monday, so WW agrees with IW, and March began on
// a Friday, so W leaves the 15th where it is.
TEST(OracleDate, TruncatesAndRoundsToUnits) {
    const double d = day(2024, 3, 15, 10, 20, 30);  // a Friday
    const std::tuple<const char*, double, double> cases[] = {
        {"DD", day(2024, 3, 15), day(2024, 3, 15)},
        {"MM", day(2024, 3, 1), day(2024, 3, 1)},
        {"MONTH", day(2024, 3, 1), day(2024, 3, 1)},
        {"YYYY", day(2024, 1, 1), day(2024, 1, 1)},
        {"Q", day(2024, 1, 1), day(2024, 4, 1)},
        {"D", day(2024, 3, 10), day(2024, 3, 17)},
        {"IW", day(2024, 3, 11), day(2024, 3, 18)},
        {"WW", day(2024, 3, 11), day(2024, 3, 18)},
        {"W", day(2024, 3, 15), day(2024, 3, 15)},
        {"HH", day(2024, 3, 15, 10), day(2024, 3, 15, 10)},
        {"HH24", day(2024, 3, 15, 10), day(2024, 3, 15, 10)},
        {"MI", day(2024, 3, 15, 10, 20), day(2024, 3, 15, 10, 21)},
        {"CC", day(2001, 1, 1), day(2001, 1, 1)},
        {"IYYY", day(2024, 1, 1), day(2024, 1, 1)},
    };
    for (const auto& [unit, trunc, round] : cases) {
        SCOPED_TRACE(testing::Message() << unit);
        EXPECT_EQ(truncDate(d, QString::fromUtf8(unit)), trunc) << unit;
        EXPECT_EQ(roundDate(d, QString::fromUtf8(unit)), round) << unit;
    }
    // The lines from here on sit at the turning points: the 16th for a month, 1 July for a year,
    // the 16th of the second month for a quarter, noon for a day, minute 30 for an hour and second
    // 30 for a minute. Rounding up may carry through every part, as from 31/12/2024 23:59:30 to
    // 1/1/2025.
    EXPECT_EQ(roundDate(day(2024, 3, 16), QStringLiteral("MM")), day(2024, 4, 1));
    EXPECT_EQ(roundDate(day(2024, 7, 1), QStringLiteral("YYYY")), day(2025, 1, 1));
    EXPECT_EQ(roundDate(day(2024, 6, 30, 23, 59), QStringLiteral("YYYY")), day(2024, 1, 1));
    EXPECT_EQ(roundDate(day(2024, 2, 15), QStringLiteral("Q")), day(2024, 1, 1));
    EXPECT_EQ(roundDate(day(2024, 2, 16), QStringLiteral("Q")), day(2024, 4, 1));
    EXPECT_EQ(roundDate(day(2024, 3, 15, 12), QStringLiteral("DD")), day(2024, 3, 16));
    EXPECT_EQ(roundDate(day(2024, 3, 15, 11, 59, 59), QStringLiteral("dd")), day(2024, 3, 15));
    EXPECT_EQ(roundDate(day(2024, 3, 15, 10, 30), QStringLiteral("HH")), day(2024, 3, 15, 11));
    EXPECT_EQ(roundDate(day(2024, 12, 31, 23, 59, 30), QStringLiteral("MI")), day(2025, 1, 1));
    // Seconds are not a unit a date can be cut to.
    EXPECT_EQ(oraError([&] { truncDate(d, QStringLiteral("SS")); }), 1899);
}

// The last day of a month leads to the last day of the target month, even a longer one: 28/02/2023
// plus 1 gives 31/03. A day the target month lacks is brought back to its last, so 30 January
// gives 29 February. The time of day is kept.
TEST(OracleDate, MonthArithmetic) {
    const std::tuple<double, int, double> add[] = {
        {day(2024, 1, 31), 1, day(2024, 2, 29)},  {day(2024, 2, 29), 12, day(2025, 2, 28)},
        {day(2023, 2, 28), 1, day(2023, 3, 31)},  {day(2024, 1, 30), 1, day(2024, 2, 29)},
        {day(2024, 3, 31), -1, day(2024, 2, 29)}, {day(2024, 1, 15, 10, 30), 1, day(2024, 2, 15, 10, 30)},
        {day(2024, 11, 30), 3, day(2025, 2, 28)}, {day(2024, 1, 10), -13, day(2022, 12, 10)},
    };
    for (const auto& [from, n, to] : add) {
        SCOPED_TRACE(testing::Message() << from << " + " << n);
        EXPECT_EQ(addMonths(from, n), to) << from << " + " << n;
    }
    EXPECT_EQ(lastDay(day(2024, 2, 15, 8, 0)), day(2024, 2, 29, 8, 0));
    EXPECT_EQ(lastDay(day(2023, 12, 1)), day(2023, 12, 31));

    // Two last days, or the same day number in both months, give a whole result with the time
    // ignored. Otherwise the remaining days, time included, are divided by 31 whatever the month's
    // length: from 1 January to 2 February is 1 + 1/31.
    EXPECT_EQ(monthsBetween(day(2024, 3, 31), day(2024, 2, 29)), 1);
    EXPECT_EQ(monthsBetween(day(2024, 3, 15, 10), day(2024, 1, 15, 20)), 2);
    EXPECT_DOUBLE_EQ(monthsBetween(day(2024, 2, 2), day(2024, 1, 1)), 1 + 1 / 31.0);
    EXPECT_DOUBLE_EQ(monthsBetween(day(2024, 1, 1), day(2024, 2, 2)), -(1 + 1 / 31.0));
    EXPECT_EQ(monthsBetween(day(2024, 1, 1, 12), day(2024, 1, 1)), 0);
    EXPECT_DOUBLE_EQ(monthsBetween(day(2024, 1, 2, 12), day(2024, 1, 1)), 1.5 / 31.0);

    // The result lies after the given date even when that date already falls on the weekday asked
    // for: Friday the 15th with "sex" gives the 22nd. Short names work as well as full ones, the
    // time is kept, and an English name raises 1846.
    EXPECT_EQ(nextDay(day(2024, 3, 15, 9), QStringLiteral("SEGUNDA-FEIRA")), day(2024, 3, 18, 9));
    EXPECT_EQ(nextDay(day(2024, 3, 15), QStringLiteral("sex")), day(2024, 3, 22));
    EXPECT_EQ(nextDay(day(2024, 3, 15), QStringLiteral("Sábado")), day(2024, 3, 16));
    EXPECT_EQ(oraError([] { nextDay(0, QStringLiteral("MONDAY")); }), 1846);

    // A date literal has one fixed form, year first with hyphens. A day that does not exist and a
    // wrong separator raise different codes.
    EXPECT_EQ(dateLiteral(QStringLiteral("2024-02-29")), day(2024, 2, 29));
    EXPECT_EQ(oraError([] { dateLiteral(QStringLiteral("2023-02-29")); }), 1847);
    EXPECT_EQ(oraError([] { dateLiteral(QStringLiteral("2023/02/01")); }), 1861);
}

// Positions count characters from 1, and 0 is taken as 1. A negative start counts from the end, so
// -2 begins at "e" in "abcdef", while -7 falls before the text and gives nothing. A length below 1
// also gives an empty text.
TEST(OracleText, PositionsAndPadding) {
    const std::tuple<const char*, qint64, qint64, const char*> sub[] = {
        {"abcdef", 0, 3, "abc"},  {"abcdef", 1, 3, "abc"}, {"abcdef", -2, 9, "ef"}, {"abcdef", -3, 2, "de"},
        {"abcdef", 3, 99, "cdef"}, {"abcdef", 7, 1, ""},   {"abcdef", 2, 0, ""},    {"abcdef", 2, -1, ""},
        {"abcdef", -7, 2, ""},    {"ação", 2, 2, "çã"},
    };
    for (const auto& [s, start, len, out] : sub) {
        SCOPED_TRACE(testing::Message() << s << " " << start << " " << len);
        EXPECT_EQ(substr(QString::fromUtf8(s), start, len), QString::fromUtf8(out)) << s << " " << start << " " << len;
    }
    EXPECT_EQ(substr(QStringLiteral("abcdef"), -2), QStringLiteral("ef"));

    // The numbers are the start, the occurrence and the expected position, with 0 for not found. A
    // negative start searches backwards from that place: -5 in "ABCABC" is position 2, and the "A"
    // found is at 1. Occurrences may overlap, so the second "aa" in "aaa" is at 2.
    const std::tuple<const char*, const char*, qint64, qint64, qint64> in[] = {
        {"ABCABC", "B", 1, 1, 2},  {"ABCABC", "B", 3, 1, 5},  {"ABCABC", "B", 1, 2, 5},  {"ABCABC", "B", 1, 3, 0},
        {"ABCABC", "C", -1, 1, 6}, {"ABCABC", "BC", -1, 1, 5}, {"ABCABC", "B", -1, 2, 2}, {"ABCABC", "A", -5, 1, 1},
        {"aaa", "aa", 1, 2, 2},    {"abc", "z", 1, 1, 0},     {"abc", "b", 0, 1, 0},     {"abc", "b", 9, 1, 0},
        {"abc", "abcd", 1, 1, 0},
    };
    for (const auto& [s, what, start, occ, pos] : in) {
        SCOPED_TRACE(testing::Message() << s << " " << what << " " << start);
        EXPECT_EQ(instr(QString::fromUtf8(s), QString::fromUtf8(what), start, occ), pos) << s << " " << what << " " << start;
    }
    EXPECT_EQ(oraError([] { instr(QStringLiteral("abc"), QStringLiteral("b"), 1, 0); }), 1428);

    // A text longer than the width is cut at its right end by lpad too. The filling is repeated
    // and cut to fit: three places of "xy" give "xyx".
    EXPECT_EQ(lpad(QStringLiteral("7"), 3, QStringLiteral("0")), QStringLiteral("007"));
    EXPECT_EQ(lpad(QStringLiteral("abcdef"), 3), QStringLiteral("abc"));
    EXPECT_EQ(lpad(QStringLiteral("ab"), 5, QStringLiteral("xy")), QStringLiteral("xyxab"));
    EXPECT_EQ(lpad(QStringLiteral("ab"), 0), QString());
    EXPECT_EQ(rpad(QStringLiteral("ab"), 4, QStringLiteral(".")), QStringLiteral("ab.."));
    EXPECT_EQ(rpad(QStringLiteral("abcdef"), 2), QStringLiteral("ab"));

    // The two flags choose the left and right ends. Only the characters of the set are removed, so
    // a tab at the edge stops the trimming of blanks behind it.
    EXPECT_EQ(trimSet(QStringLiteral("xxaxx"), QStringLiteral("x"), true, false), QStringLiteral("axx"));
    EXPECT_EQ(trimSet(QStringLiteral("123.000"), QStringLiteral("0"), false, true), QStringLiteral("123."));
    EXPECT_EQ(trimSet(QStringLiteral("\t a \t"), QStringLiteral(" "), true, true), QStringLiteral("\t a \t"));
    EXPECT_EQ(initcap(QStringLiteral("joão DA silva-neto")), QStringLiteral("João Da Silva-Neto"));
    // A character with no partner in the second list is deleted, which removes the point and the
    // hyphen here. When the first list repeats a character its first partner counts: 'a' becomes
    // 'x', not 'z'.
    EXPECT_EQ(translate(QStringLiteral("12.345-6"), QStringLiteral("0123456789.-"), QStringLiteral("0123456789")), QStringLiteral("123456"));
    EXPECT_EQ(translate(QStringLiteral("abca"), QStringLiteral("aba"), QStringLiteral("xyz")), QStringLiteral("xycx"));
}
