#pragma once
// pt-BR numbers and dates as text, with the Delphi masks the system's code uses.
// Everything reads the process-wide FormatSettings, never the machine's locale.
#include "platform/core/DateTime.h"

#include <QChar>
#include <QString>
#include <array>

namespace core {

struct FormatSettings {
    QChar DecimalSeparator = QLatin1Char(',');
    QChar ThousandSeparator = QLatin1Char('.');
    QChar DateSeparator = QLatin1Char('/');
    QChar TimeSeparator = QLatin1Char(':');
    QString ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString LongDateFormat = QStringLiteral("dddd, d' de 'mmmm' de 'yyyy");
    QString ShortTimeFormat = QStringLiteral("hh:nn");
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
    QString TimeAMString = QStringLiteral("AM");
    QString TimePMString = QStringLiteral("PM");
    std::array<QString, 12> ShortMonthNames;  // [0] = January
    std::array<QString, 12> LongMonthNames;
    std::array<QString, 7> ShortDayNames;     // [0] = Sunday
    std::array<QString, 7> LongDayNames;
    // A two-digit year falls within this many years before the current one (0: current century).
    int TwoDigitYearCenturyWindow = 50;

    FormatSettings();  // the pt-BR names
};

// The process-wide settings every routine below uses by default; mutable.
FormatSettings& DefaultFormatSettings();

// ---- numbers ----

// Delphi mask: up to three sections "positive;negative;zero"; '0' and '#' digit placeholders,
// the first '.' the decimal point, ',' anywhere asks for thousands separators, E+/E-/e+/e-
// scientific, text in '...' or "..." literal, other characters literal. Ties round away from
// zero on the decimal value. A value that rounds to zero takes the zero section (the first when
// there is none) and shows no sign. An empty mask (or first section) is the general format.
QString FormatFloat(const QString& mask, double value, const FormatSettings& fs = DefaultFormatSettings());
// The value as a Currency (four decimals, ties to even) through FormatFloat.
QString FormatCurr(const QString& mask, double value, const FormatSettings& fs = DefaultFormatSettings());

enum class FloatFormat { General, Exponent, Fixed, Number };
inline constexpr FloatFormat ffGeneral = FloatFormat::General;
inline constexpr FloatFormat ffExponent = FloatFormat::Exponent;
inline constexpr FloatFormat ffFixed = FloatFormat::Fixed;
inline constexpr FloatFormat ffNumber = FloatFormat::Number;
// General: shortest text of up to `precision` significant digits, scientific past them or
// below 0.00001 (`digits` = minimum exponent digits). Exponent: d,ddd...E+dddd. Fixed: `digits`
// decimals. Number: Fixed with thousands separators.
QString FloatToStrF(double value, FloatFormat format, int precision, int digits,
                    const FormatSettings& fs = DefaultFormatSettings());
QString FloatToStr(double value, const FormatSettings& fs = DefaultFormatSettings());  // General, 15
QString CurrToStr(double value, const FormatSettings& fs = DefaultFormatSettings());
QString IntToStr(qint64 value);

// Blanks around, a sign, digits with optional well-placed thousands separators ("1.234.567"),
// the decimal separator, an exponent. Raises EConvertError "'x' não é um valor numérico válido".
double StrToFloat(const QString& text, const FormatSettings& fs = DefaultFormatSettings());
double StrToFloatDef(const QString& text, double defaultValue, const FormatSettings& fs = DefaultFormatSettings());
bool TryStrToFloat(const QString& text, double& value, const FormatSettings& fs = DefaultFormatSettings());

// Decimal, or hexadecimal written $FF or 0xFF. Raises EConvertError "'x' não é um valor inteiro válido".
int StrToInt(const QString& text);
int StrToIntDef(const QString& text, int defaultValue);
bool TryStrToInt(const QString& text, int& value);
qint64 StrToInt64(const QString& text);
qint64 StrToInt64Def(const QString& text, qint64 defaultValue);
bool TryStrToInt64(const QString& text, qint64& value);

// ---- dates ----

// Delphi patterns: d dd ddd dddd ddddd (short date) dddddd (long date), m mm mmm mmmm (minutes
// right after h/hh), yy yyyy, h hh, n nn, s ss, z zzz, t (short time) tt (long time), am/pm a/p
// ampm (12-hour clock), c (short date, then long time unless midnight), '/' and ':' separators,
// text in '...' or "..." literal, other characters literal. Letters are case-insensitive.
// An empty pattern is "c".
QString FormatDateTime(const QString& pattern, TDateTime value, const FormatSettings& fs = DefaultFormatSettings());
QString DateToStr(TDateTime value, const FormatSettings& fs = DefaultFormatSettings());
QString TimeToStr(TDateTime value, const FormatSettings& fs = DefaultFormatSettings());
QString DateTimeToStr(TDateTime value, const FormatSettings& fs = DefaultFormatSettings());

// Dates in the order of ShortDateFormat with DateSeparator: d/m/y, or d/m in the current year;
// two-digit years by TwoDigitYearCenturyWindow. Times h:n[:s[,zzz]] with an optional AM/PM.
// Raise EConvertError "'x' não é uma data válida" / "... uma hora válida" / "... uma data e hora válida".
TDateTime StrToDate(const QString& text, const FormatSettings& fs = DefaultFormatSettings());
TDateTime StrToTime(const QString& text, const FormatSettings& fs = DefaultFormatSettings());
TDateTime StrToDateTime(const QString& text, const FormatSettings& fs = DefaultFormatSettings());  // date [time], or time
TDateTime StrToDateDef(const QString& text, TDateTime defaultValue, const FormatSettings& fs = DefaultFormatSettings());
bool TryStrToDate(const QString& text, TDateTime& value, const FormatSettings& fs = DefaultFormatSettings());
bool TryStrToTime(const QString& text, TDateTime& value, const FormatSettings& fs = DefaultFormatSettings());
bool TryStrToDateTime(const QString& text, TDateTime& value, const FormatSettings& fs = DefaultFormatSettings());

}  // namespace core
