#pragma once
// TDateTime: days since 30/12/1899; the fraction is the time of day.
#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QTime>

namespace core {

struct TDateTime {
    double value = 0.0;

    constexpr TDateTime() = default;
    constexpr explicit TDateTime(double v) : value(v) {}

    static TDateTime fromDate(const QDate& d);
    static TDateTime fromDateTime(const QDateTime& dt);
    // Without a QDateTime: no time-zone work, for the hot paths of conversion.
    static TDateTime fromDateAndTime(const QDate& d, const QTime& t);
    static TDateTime fromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                               int msec = 0);

    QDate toDate() const;
    QTime toTime() const;
    QDateTime toDateTime() const;

    // The date part (midnight) and the time part.
    TDateTime datePart() const;
    double timePart() const;

    TDateTime addDays(double days) const { return TDateTime(value + days); }
    TDateTime addMonths(int months) const;  // day clamped to the month's last day
    friend double operator-(TDateTime a, TDateTime b) { return a.value - b.value; }
    friend TDateTime operator+(TDateTime a, double days) { return TDateTime(a.value + days); }
    friend TDateTime operator-(TDateTime a, double days) { return TDateTime(a.value - days); }
    friend bool operator==(TDateTime a, TDateTime b) { return a.value == b.value; }
    friend auto operator<=>(TDateTime a, TDateTime b) { return a.value <=> b.value; }
};

// Date(), Time(), Now() of the local clock.
TDateTime Now();
TDateTime Date();

// Milliseconds are rounded, as the original encodes and decodes them.
void DecodeDate(TDateTime dt, int& year, int& month, int& day);
void DecodeTime(TDateTime dt, int& hour, int& minute, int& second, int& msec);
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec);
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

}  // namespace core

Q_DECLARE_METATYPE(core::TDateTime)
