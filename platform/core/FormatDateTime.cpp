/*
 * Writes a date and time as text by following a Delphi pattern. FormatDateTime decodes the value
 * once into Parts, and a Writer then walks the pattern from left to right, appending to a single
 * output text. Tokens that stand for a whole format, such as the short date, make the Writer run
 * again on the pattern held in the settings. DateToStr, TimeToStr and DateTimeToStr are this same
 * path with a fixed pattern.
 */
#include "platform/core/Format.h"

namespace core {

namespace {

struct Parts {
    int year, month, day, hour, minute, second, msec, dayOfWeek;  // dayOfWeek 0 = Sunday
};

Parts decode(TDateTime value) {
    Parts p{};
    DecodeDate(value, p.year, p.month, p.day);
    DecodeTime(value, p.hour, p.minute, p.second, p.msec);
    // QDate counts Monday 1 to Sunday 7; the remainder makes Sunday 0, the first entry of the day
    // name arrays.
    p.dayOfWeek = value.toDate().dayOfWeek() % 7;
    return p;
}

bool isQuote(QChar c) { return c == QLatin1Char('\'') || c == QLatin1Char('"'); }

bool startsWithCi(QStringView s, qsizetype at, QLatin1StringView word) {
    return s.mid(at).startsWith(word, Qt::CaseInsensitive);
}

// An am/pm marker from `at` on, outside quotes: the hours before it use the 12-hour clock.
bool twelveHourFrom(QStringView f, qsizetype at) {
    // Holds the quote character that opened the current literal, or null outside one; only the
    // same character closes it.
    QChar quote;
    for (qsizetype i = at; i < f.size(); ++i) {
        QChar c = f[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (isQuote(c)) {
            quote = c;
        } else if (startsWithCi(f, i, QLatin1StringView("am/pm")) || startsWithCi(f, i, QLatin1StringView("a/p")) ||
                   startsWithCi(f, i, QLatin1StringView("ampm"))) {
            return true;
        }
    }
    return false;
}

class Writer {
public:
    // Parts and settings are held by reference and must outlive the writer.
    Writer(const Parts& parts, const FormatSettings& fs) : p_(parts), fs_(fs) {}

    void write(QStringView f, int level) {
        // The last letter token seen in this pattern. Separators and quoted text leave it alone,
        // so the "mm" in "hh:mm" still follows an H. A nested pattern starts with its own.
        QChar lastToken = QLatin1Char(' ');
        qsizetype i = 0;
        while (i < f.size()) {
            const QChar start = f[i++];
            QChar token = start.toUpper();
            const bool letter = token >= QLatin1Char('A') && token <= QLatin1Char('Z');
            if (letter) {
                // M becomes N before being remembered, so in "hh:mm mm" the first pair is minutes
                // and the second the month.
                if (token == QLatin1Char('M') && lastToken == QLatin1Char('H')) token = QLatin1Char('N');
                lastToken = token;
            }
            // Consumes the rest of a run of the same letter and returns its length. It moves i, so
            // it may be called only once per token. It compares with start, not token, so minutes
            // written as "mm" are still counted.
            auto count = [&] {
                int n = 1;
                while (i < f.size() && f[i].toUpper() == start.toUpper()) {
                    ++i;
                    ++n;
                }
                return n;
            };
            switch (token.unicode()) {
            case 'Y': {
                int n = count();
                // One or two letters give the year's last two digits (2025 gives "25"), three or
                // more the full year.
                out += n <= 2 ? number(p_.year % 100, 2) : number(p_.year, 4);
                break;
            }
            case 'M': {
                int n = count();
                // The run length is the minimum width: March is "3" for "m" and "03" for "mm".
                if (n <= 2) out += number(p_.month, n);
                else out += (n == 3 ? fs_.ShortMonthNames : fs_.LongMonthNames)[static_cast<size_t>(p_.month - 1)];
                break;
            }
            case 'D': {
                int n = count();
                if (n <= 2) out += number(p_.day, n);
                else if (n == 3) out += fs_.ShortDayNames[static_cast<size_t>(p_.dayOfWeek)];
                else if (n == 4) out += fs_.LongDayNames[static_cast<size_t>(p_.dayOfWeek)];
                else nested(n == 5 ? fs_.ShortDateFormat : fs_.LongDateFormat, level);
                break;
            }
            case 'H': {
                int n = std::min(count(), 2);
                int h = p_.hour;
                // Only the rest of this same pattern is searched, so a marker before the hours, or
                // one in an enclosing pattern, does not count. With a marker, 0 becomes 12 and 15
                // becomes 3.
                if (twelveHourFrom(f, i)) {
                    h %= 12;
                    if (h == 0) h = 12;
                }
                out += number(h, n);
                break;
            }
            case 'N':
                out += number(p_.minute, std::min(count(), 2));
                break;
            case 'S':
                out += number(p_.second, std::min(count(), 2));
                break;
            case 'Z':
                out += number(p_.msec, std::min(count(), 3));
                break;
            case 'T':
                nested(count() == 1 ? fs_.ShortTimeFormat : fs_.LongTimeFormat, level);
                break;
            case 'C':
                // Called only to step over repeated letters; their number makes no difference.
                count();
                nested(fs_.ShortDateFormat, level);
                // Milliseconds do not count here: a value with nothing else past midnight shows
                // the date alone.
                if (p_.hour != 0 || p_.minute != 0 || p_.second != 0) {
                    out += QLatin1Char(' ');
                    nested(fs_.LongTimeFormat, level);
                }
                break;
            case 'A':
                // i already stands after the "a", so the marker starts at i - 1. The longer
                // spellings must be matched whole, or the "a" is copied as a plain letter.
                if (startsWithCi(f, i - 1, QLatin1StringView("am/pm"))) {
                    // In "am/pm" the "pm" half starts three characters after the "a", at i + 2;
                    // the other half starts at i - 1.
                    out += f.mid(p_.hour >= 12 ? i + 2 : i - 1, 2);  // as written: am, AM, Pm...
                    i += 4;
                } else if (startsWithCi(f, i - 1, QLatin1StringView("a/p"))) {
                    out += f[p_.hour >= 12 ? i + 1 : i - 1];
                    i += 2;
                } else if (startsWithCi(f, i - 1, QLatin1StringView("ampm"))) {
                    out += p_.hour >= 12 ? fs_.TimePMString : fs_.TimeAMString;
                    i += 3;
                } else {
                    out += start;
                }
                break;
            case '/':
                // A null separator writes nothing.
                if (!fs_.DateSeparator.isNull()) out += fs_.DateSeparator;
                break;
            case ':':
                if (!fs_.TimeSeparator.isNull()) out += fs_.TimeSeparator;
                break;
            case '\'':
            case '"': {
                // Only the same kind of quote closes the literal, so the other kind can appear
                // inside it. Without a closing quote the literal runs to the end of the pattern.
                qsizetype end = f.indexOf(start, i);
                if (end < 0) end = f.size();
                out += f.mid(i, end - i);
                i = std::min(end + 1, f.size());
                break;
            }
            default:
                out += start;
            }
        }
    }

    // Shared by the nested runs, so their text lands at the place of the token that asked for it.
    QString out;

private:
    static QString number(int value, int width) { return QString::number(value).rightJustified(width, QLatin1Char('0')); }

    // The settings' own formats; two levels at most, so a format naming itself cannot loop.
    void nested(const QString& format, int level) {
        if (level < 2) write(format, level + 1);
    }

    const Parts& p_;
    const FormatSettings& fs_;
};

}  // namespace

QString FormatDateTime(const QString& pattern, TDateTime value, const FormatSettings& fs) {
    Parts parts = decode(value);
    Writer w(parts, fs);
    // The caller's pattern is level 0; the formats it pulls in from the settings run at levels 1
    // and 2.
    w.write(pattern.isEmpty() ? QStringView(u"c") : QStringView(pattern), 0);
    return w.out;
}

QString DateToStr(TDateTime value, const FormatSettings& fs) { return FormatDateTime(QStringLiteral("ddddd"), value, fs); }

QString TimeToStr(TDateTime value, const FormatSettings& fs) { return FormatDateTime(QStringLiteral("tt"), value, fs); }

// The "c" pattern leaves out the time at midnight, so such a value reads like a plain date.
QString DateTimeToStr(TDateTime value, const FormatSettings& fs) { return FormatDateTime(QStringLiteral("c"), value, fs); }

}  // namespace core
