#pragma once
// The server's date rules on TDateTime day numbers: TO_CHAR / TO_DATE date
// masks (Brazilian Portuguese names, weeks starting on Sunday), ROUND and
// TRUNC of dates, and the month arithmetic. Errors raise core::EDatabaseError
// with the server's "ORA-nnnnn: " text.
#include "platform/core/DateTime.h"

#include <QString>

#include <memory>
#include <vector>

namespace db::oracle {

// What TO_DATE(text) without a mask reads; the time is optional.
inline const QString kDefaultDateInputMask = QStringLiteral("DD/MM/RRRR HH24:MI:SS");
// How a date prints where the server converts it to text by itself.
inline const QString kDefaultDateOutputMask = QStringLiteral("DD/MM/YYYY");

// True when every element of the mask is a date element (or literal text).
bool isDateMask(const QString& mask);

QString formatDate(double day, const QString& mask);
// Fields the text leaves out take the server's defaults: this year and month, day 1, midnight.
double parseDate(const QString& text, const QString& mask, core::TDateTime now);

// A date mask read once, for the many dates of one run: formatDate and parseDate without
// reading the mask again. The constructor raises what they raise for a bad mask.
class DateMask {
public:
    explicit DateMask(const QString& mask);
    QString format(double day) const;
    double parse(const QString& text, core::TDateTime now) const;

    struct Token;  // an element or a literal of the mask

private:
    std::shared_ptr<const std::vector<Token>> tokens_;
};

// ROUND / TRUNC of a date to a unit: 'YYYY', 'Q', 'MM', 'WW', 'IW', 'W', 'DD', 'D', 'HH', 'MI', 'CC' ...
double truncDate(double day, const QString& unit);
double roundDate(double day, const QString& unit);

double addMonths(double day, int months);  // the last day of a month stays the last day
double lastDay(double day);
double monthsBetween(double later, double earlier);
double nextDay(double day, const QString& weekDayName);
// DATE 'yyyy-mm-dd'
double dateLiteral(const QString& text);

}  // namespace db::oracle
