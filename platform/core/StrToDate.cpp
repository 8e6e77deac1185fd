/*
 * Turns typed dates and times into TDateTime day numbers, following the separators, field order
 * and AM/PM words of a FormatSettings. A Scanner walks the text once; scanDate and scanTime take
 * their parts from it and leave it just after what they read. The TryStrTo functions accept a
 * result only when the whole text was used up, and leave the caller's value untouched on failure.
 * The StrTo functions wrap them and raise EConvertError, or give back a default, instead of
 * returning false.
 */
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"

#include <QDate>
#include <QTime>

namespace core {

namespace {

// Holds a view, not a copy, so the text must outlive the scanner. A step that finds no match
// leaves the position where it was.
class Scanner {
public:
    explicit Scanner(QStringView s) : s_(s) {}

    bool atEnd() const { return i_ >= s_.size(); }
    void blanks() {
        while (!atEnd() && s_[i_] == QLatin1Char(' ')) ++i_;
    }
    bool take(QChar c) {
        // A null separator matches nothing, not even a null character in the text.
        if (atEnd() || c.isNull() || s_[i_] != c) return false;
        ++i_;
        return true;
    }
    bool takeWord(QStringView word) {
        // An empty word would match anywhere, so a format without its own AM/PM texts falls
        // through to the plain "AM" and "PM".
        if (word.isEmpty() || !s_.mid(i_).startsWith(word, Qt::CaseInsensitive)) return false;
        i_ += word.size();
        return true;
    }
    // Up to four digits; `length` is how many were read.
    bool number(int& value, int& length) {
        value = 0;
        length = 0;
        // A fifth digit is left unread, so "12345" as a first part fails at the separator scanDate
        // asks for next.
        while (!atEnd() && length < 4 && s_[i_] >= QLatin1Char('0') && s_[i_] <= QLatin1Char('9')) {
            value = value * 10 + (s_[i_++].unicode() - '0');
            ++length;
        }
        return length > 0;
    }
    qsizetype pos() const { return i_; }
    void setPos(qsizetype p) { i_ = p; }

private:
    QStringView s_;
    qsizetype i_ = 0;
};

enum class Order { DMY, MDY, YMD };

Order orderOf(const QString& shortDateFormat) {
    // The first d, m or y decides: "dd/mm/yyyy" is DMY, "yyyy-mm-dd" is YMD.
    for (QChar c : shortDateFormat) {
        switch (c.toLower().unicode()) {
        case 'd': return Order::DMY;
        case 'm': return Order::MDY;
        case 'y': return Order::YMD;
        default: break;
        }
    }
    return Order::DMY;
}

// Places a year of one or two digits in the hundred years that start at base. With a current year
// of 2025 and a window of 50, base is 1975: 80 becomes 1980, while 30 becomes 1930, falls before
// base and moves on to 2030. With a window of 0 the current century is used as it is.
int expandYear(int year, int length, const FormatSettings& fs) {
    if (length > 2) return year;
    const int current = QDate::currentDate().year();
    const int window = fs.TwoDigitYearCenturyWindow;
    const int base = current - window;
    year += base / 100 * 100;
    if (window > 0 && year < base) year += 100;
    return year;
}

bool scanDate(Scanner& sc, double& value, const FormatSettings& fs) {
    sc.blanks();
    int n[3] = {0, 0, 0};
    int len[3] = {0, 0, 0};
    if (!sc.number(n[0], len[0]) || !sc.take(fs.DateSeparator) || !sc.number(n[1], len[1])) return false;
    const bool full = sc.take(fs.DateSeparator);
    if (full && !sc.number(n[2], len[2])) return false;
    int y, m, d;
    int yearLength = 4;
    const Order order = orderOf(fs.ShortDateFormat);
    if (!full) {
        // Day and month alone mean the current year; yearLength stays 4, so expandYear leaves it
        // as it is.
        y = QDate::currentDate().year();
        if (order == Order::MDY || order == Order::YMD) m = n[0], d = n[1];
        else d = n[0], m = n[1];
    } else if (order == Order::DMY) {
        d = n[0], m = n[1], y = n[2], yearLength = len[2];
    } else if (order == Order::MDY) {
        m = n[0], d = n[1], y = n[2], yearLength = len[2];
    } else {
        y = n[0], m = n[1], d = n[2], yearLength = len[0];
    }
    y = expandYear(y, yearLength, fs);
    if (!QDate::isValid(y, m, d)) return false;
    value = TDateTime::fromDate(QDate(y, m, d)).value;
    return true;
}

bool scanTime(Scanner& sc, double& value, const FormatSettings& fs) {
    sc.blanks();
    int h, m, s = 0, ms = 0, len;
    if (!sc.number(h, len) || len > 2 || !sc.take(fs.TimeSeparator) || !sc.number(m, len) || len > 2) return false;
    if (sc.take(fs.TimeSeparator)) {
        if (!sc.number(s, len) || len > 2) return false;
        if (sc.take(fs.DecimalSeparator) || sc.take(QLatin1Char('.'))) {
            if (!sc.number(ms, len) || len > 3) return false;
            for (; len < 3; ++len) ms *= 10;  // a fraction of the second: ",5" is 500 ms
        }
    }
    sc.blanks();
    // With either word the hour must be 1 to 12: 12 AM becomes hour 0, 12 PM stays 12, and "13:00
    // PM" is refused.
    if (sc.takeWord(fs.TimeAMString) || sc.takeWord(u"AM")) {
        if (h == 0 || h > 12) return false;
        if (h == 12) h = 0;
    } else if (sc.takeWord(fs.TimePMString) || sc.takeWord(u"PM")) {
        if (h == 0 || h > 12) return false;
        if (h < 12) h += 12;
    }
    sc.blanks();
    if (!QTime::isValid(h, m, s, ms)) return false;
    // The time is a fraction of the day: 06:00 is 21600000 / 86400000 = 0.25.
    value = (((h * 60.0 + m) * 60.0 + s) * 1000.0 + ms) / 86400000.0;
    return true;
}

// Before day zero the time still counts away from zero: day -1 at 06:00 is -1.25, not -0.75.
double combine(double date, double time) { return date >= 0 ? date + time : date - time; }

[[noreturn]] void invalid(const char* what, const QString& text) {
    throw EConvertError(QStringLiteral("'%1' não é uma %2 válida").arg(text, QString::fromUtf8(what)));
}

}  // namespace

bool TryStrToDate(const QString& text, TDateTime& value, const FormatSettings& fs) {
    Scanner sc(text);
    double d = 0;
    if (!scanDate(sc, d, fs)) return false;
    sc.blanks();
    if (!sc.atEnd()) return false;
    value = TDateTime(d);
    return true;
}

bool TryStrToTime(const QString& text, TDateTime& value, const FormatSettings& fs) {
    Scanner sc(text);
    double t = 0;
    if (!scanTime(sc, t, fs) || !sc.atEnd()) return false;
    value = TDateTime(t);
    return true;
}

bool TryStrToDateTime(const QString& text, TDateTime& value, const FormatSettings& fs) {
    Scanner sc(text);
    double d = 0;
    double t = 0;
    if (scanDate(sc, d, fs)) {
        sc.blanks();
        if (sc.atEnd() || (scanTime(sc, t, fs) && sc.atEnd())) {
            value = TDateTime(combine(d, t));
            return true;
        }
    }
    // Starts again from the beginning with a new scanner, since a text such as "10:30" may fail as
    // a date after part of it was read.
    return TryStrToTime(text, value, fs);
}

TDateTime StrToDate(const QString& text, const FormatSettings& fs) {
    TDateTime v;
    if (!TryStrToDate(text, v, fs)) invalid("data", text);
    return v;
}

TDateTime StrToTime(const QString& text, const FormatSettings& fs) {
    TDateTime v;
    if (!TryStrToTime(text, v, fs)) invalid("hora", text);
    return v;
}

TDateTime StrToDateTime(const QString& text, const FormatSettings& fs) {
    TDateTime v;
    if (!TryStrToDateTime(text, v, fs)) invalid("data e hora", text);
    return v;
}

TDateTime StrToDateDef(const QString& text, TDateTime defaultValue, const FormatSettings& fs) {
    TDateTime v;
    return TryStrToDate(text, v, fs) ? v : defaultValue;
}

}  // namespace core
