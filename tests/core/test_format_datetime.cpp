/*
 * Checks how FormatDateTime turns a pattern into text, along with DateToStr, TimeToStr and
 * DateTimeToStr. The pattern table formats one fixed moment whose day, month, hour, minute and
 * second all differ, so a swapped field shows in the result. Without a settings argument the
 * expected texts are Brazilian, with the day first and Portuguese names.
 */
#include "platform/core/Format.h"

#include <gtest/gtest.h>

using namespace core;

namespace {

// Thursday, 5 March 2026, 14:07:09.045
const TDateTime kMoment = TDateTime::fromParts(2026, 3, 5, 14, 7, 9, 45);

TEST(FormatDateTime, Patterns) {
    const std::pair<const char*, const char*> cases[] = {
        {"dd/mm/yyyy", "05/03/2026"},
        {"d/m/yy", "5/3/26"},
        {"hh:nn:ss", "14:07:09"},
        {"hh:mm", "14:07"},                  // m right after h is the minute
        {"HH:MM dd/mm", "14:07 05/03"},      // ... and a month again after d
        {"h'h'mm", "14h07"},
        {"DDMMYYYYHHMMSS", "05032026140709"},
        {"MM", "03"},
        {"YY", "26"},
        {"yyyy-mm-dd hh:nn:ss.zzz", "2026-03-05 14:07:09.045"},
        {"z", "45"},
        {"ddd dddd", "qui quinta-feira"},
        {"mmm mmmm", "mar março"},
        {"dd 'de' mmmm 'de' yyyy", "05 de março de 2026"},
        {"\"hoje\" d", "hoje 5"},
        {"ddddd", "05/03/2026"},
        {"dddddd", "quinta-feira, 5 de março de 2026"},
        {"t", "14:07"},
        {"tt", "14:07:09"},
        {"c", "05/03/2026 14:07:09"},
        {"", "05/03/2026 14:07:09"},
        {"h:nn am/pm", "2:07 pm"},
        {"h:nn AM/PM", "2:07 PM"},
        {"hh a/p", "02 p"},
        {"hh ampm", "02 PM"},
        {"x # !", "x # !"},
    };
    for (const auto& [pattern, expected] : cases) {
        SCOPED_TRACE(testing::Message() << pattern);
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(pattern), kMoment).toStdString(), expected) << pattern;
    }
}

TEST(FormatDateTime, TwelveHourClockAroundMidnightAndNoon) {
    // Hours 0 and 12 are both written 12 on this clock; a bare remainder by 12 would print 0 for
    // them.
    EXPECT_EQ(FormatDateTime("h:nn am/pm", TDateTime::fromParts(2026, 3, 5, 0, 30)), "12:30 am");
    EXPECT_EQ(FormatDateTime("h:nn am/pm", TDateTime::fromParts(2026, 3, 5, 12, 0)), "12:00 pm");
}

TEST(FormatDateTime, SeparatorsComeFromTheSettings) {
    FormatSettings fs;
    fs.DateSeparator = QLatin1Char('-');
    fs.TimeSeparator = QLatin1Char('.');
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", kMoment, fs), "05-03-2026 14.07");
    // Inside quotes the slash is a literal, so it stays '/' although the settings turn an unquoted
    // one into '-'.
    EXPECT_EQ(FormatDateTime("dd'/'mm", kMoment, fs), "05/03");
}

TEST(FormatDateTime, SettingsThatNameThemselvesDoNotLoop) {
    FormatSettings fs;
    // "ddddd" stands for the short date format, so this setting refers to itself. "c" expands to
    // it, and without a limit the expansion would never end.
    fs.ShortDateFormat = QStringLiteral("ddddd");
    EXPECT_NO_THROW(FormatDateTime("c", kMoment, fs));
}

TEST(DateTimeToStr, ShortFormsOfTheSettings) {
    EXPECT_EQ(DateToStr(kMoment), "05/03/2026");
    EXPECT_EQ(TimeToStr(kMoment), "14:07:09");
    EXPECT_EQ(DateTimeToStr(kMoment), "05/03/2026 14:07:09");
    EXPECT_EQ(DateTimeToStr(kMoment.datePart()), "05/03/2026");  // midnight: no time
}

}  // namespace
