/*
 * Converts between Qt dates and times and a day count held in a double, and supplies the current
 * date and time. The whole part counts days from the epoch and the fraction is added away from
 * zero, so before the epoch it is subtracted; each function that builds or splits a value must
 * keep to this. Reading truncates for the date and takes the absolute fraction for the time. Now
 * and Date share one replaceable clock, which takes no lock and so should be set before other
 * threads read it.
 */
#include "platform/core/DateTime.h"

#include "platform/core/Exceptions.h"
#include "platform/core/LocalClock.h"

#include <cmath>

namespace core {

namespace {
// 30 December 1899, constant-initialised: statics of other units convert dates before this
// unit would have run its initialisers.
constexpr QDate kEpoch = QDate::fromJulianDay(2415019);
constexpr double kMsPerDay = 86400000.0;

// Time of day in milliseconds, rounded, of a TDateTime whose fraction is taken
// as a positive distance from midnight (negative dates count their fraction forward too).
qint64 msOfDay(double value) {
    // trunc rather than floor: -1.25 is day -1 at 06:00, not day -2 at 18:00.
    double frac = std::fabs(value - std::trunc(value));
    qint64 ms = std::llround(frac * kMsPerDay);
    // A fraction just below 1 can round up to a full day. The date is truncated separately and
    // would not advance, so the time stops at 23:59:59.999 instead of becoming hour 24.
    if (ms >= 86400000) ms = 86399999;
    return ms;
}
}  // namespace

TDateTime TDateTime::fromDate(const QDate& d) { return TDateTime(static_cast<double>(kEpoch.daysTo(d))); }

TDateTime TDateTime::fromDateTime(const QDateTime& dt) { return fromDateAndTime(dt.date(), dt.time()); }

// An invalid time counts as midnight, and an invalid date as day 0, because daysTo returns 0 for
// it.
TDateTime TDateTime::fromDateAndTime(const QDate& d, const QTime& t) {
    TDateTime day = fromDate(d);
    double frac = t.isValid() ? t.msecsSinceStartOfDay() / kMsPerDay : 0.0;
    // Day -1 at 06:00 becomes -1.25; adding the fraction would give -0.75, which reads back as day
    // 0.
    return TDateTime(day.value >= 0 ? day.value + frac : day.value - frac);
}

TDateTime TDateTime::fromParts(int year, int month, int day, int hour, int minute, int second, int msec) {
    static constexpr int kDaysIn[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool plain = year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= kDaysIn[month - 1] &&
                       (month != 2 || day < 29 || (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0))) &&
                       hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 && msec >= 0 &&
                       msec < 1000;
    // Whatever fails the plain test, years before 1 included, is left to QDate and QTime to judge.
    if (!plain) return fromDateAndTime(QDate(year, month, day), QTime(hour, minute, second, msec));
    // The day count by the civil calendar's arithmetic (years from March), as QDate counts it.
    const int y = year - (month <= 2);
    // The year is at least 1 here, so y is never negative and plain division finds the 400-year
    // era.
    const int era = y / 400, yearOfEra = y - era * 400;
    // Counting from March puts the leap day at the end of the year. The formula gives the days
    // before each month: 0 for March, 31 for April, 61 for May.
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    // 146097 is the number of days in 400 years, and the last constant makes the epoch day 0. For
    // 1 January 1900, y is 1899, the era 4 and the day of the year 306, which gives 2.
    const qint64 days = qint64(era) * 146097 + yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear - 693899;
    const double frac = (((hour * 60 + minute) * 60 + second) * 1000 + msec) / kMsPerDay;
    const double whole = static_cast<double>(days);
    return TDateTime(whole >= 0 ? whole + frac : whole - frac);
}

QDate TDateTime::toDate() const { return kEpoch.addDays(static_cast<qint64>(std::trunc(value))); }

QTime TDateTime::toTime() const { return QTime::fromMSecsSinceStartOfDay(static_cast<int>(msOfDay(value))); }

QDateTime TDateTime::toDateTime() const { return QDateTime(toDate(), toTime()); }

TDateTime TDateTime::datePart() const { return TDateTime(std::trunc(value)); }

double TDateTime::timePart() const { return std::fabs(value - std::trunc(value)); }

// Moves from the first of the month, which every month has, then clamps the day: 31 January plus
// one month is 28 or 29 February. The time of day is carried over unrounded.
TDateTime TDateTime::addMonths(int months) const {
    QDate d = toDate();
    QDate first(d.year(), d.month(), 1);
    QDate target = first.addMonths(months);
    int day = std::min(d.day(), target.daysInMonth());
    TDateTime r = fromDate(QDate(target.year(), target.month(), day));
    double frac = timePart();
    return TDateTime(r.value >= 0 ? r.value + frac : r.value - frac);
}

namespace {
// A static inside the function is built on first use, so initialisers of other units can already
// call it. While it is empty, the system clock answers.
std::function<TDateTime()>& localClock() {
    static std::function<TDateTime()> c;
    return c;
}
}  // namespace

TDateTime Now() { return localClock() ? localClock()() : TDateTime::fromDateTime(QDateTime::currentDateTime()); }
TDateTime Date() { return localClock() ? localClock()().datePart() : TDateTime::fromDate(QDate::currentDate()); }
// Passing an empty function brings the system clock back.
void setLocalClock(std::function<TDateTime()> clock) { localClock() = std::move(clock); }

void DecodeDate(TDateTime dt, int& year, int& month, int& day) {
    QDate d = dt.toDate();
    year = d.year();
    month = d.month();
    day = d.day();
}

// Splits the same rounded milliseconds as toTime, so both agree: 0.75 is 64800000 ms, hour 18.
void DecodeTime(TDateTime dt, int& hour, int& minute, int& second, int& msec) {
    qint64 ms = msOfDay(dt.value);
    hour = static_cast<int>(ms / 3600000);
    minute = static_cast<int>(ms / 60000 % 60);
    second = static_cast<int>(ms / 1000 % 60);
    msec = static_cast<int>(ms % 1000);
}

// Raises on an impossible date, where fromParts would quietly give day 0.
TDateTime EncodeDate(int year, int month, int day) {
    if (!QDate::isValid(year, month, day))
        throw EConvertError(QStringLiteral("Data inválida: %1/%2/%3").arg(day).arg(month).arg(year));
    return TDateTime::fromDate(QDate(year, month, day));
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
    if (!QTime::isValid(hour, minute, second, msec))
        throw EConvertError(QStringLiteral("Hora inválida: %1:%2:%3").arg(hour).arg(minute).arg(second));
    return TDateTime((hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + msec) / kMsPerDay);
}

bool IsLeapYear(int year) { return QDate::isLeapYear(year); }

// A month outside 1 to 12 makes the date invalid and gives 0.
int DaysInMonth(int year, int month) { return QDate(year, month, 1).daysInMonth(); }

}  // namespace core
