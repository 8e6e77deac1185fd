/*
 * Prints, reads, truncates, rounds and shifts dates held as a double of days, with the time of day
 * as its fraction, using Oracle's masks and Portuguese names. A mask is cut into tokens;
 * formatByTokens() walks them to build a text and parseByTokens() walks them to consume one, and
 * DateMask keeps the tokens so that repeated use skips the cutting. Date arithmetic goes through
 * decode() into calendar parts, works on QDate and returns through encode(). Input that cannot be
 * used raises EDatabaseError with an ORA code.
 */
#include "platform/db/OracleDate.h"

#include "platform/db/OracleText.h"

#include "platform/core/Exceptions.h"

#include <QRegularExpression>

#include <array>
#include <cmath>
#include <vector>

namespace db::oracle {

namespace {

// The code is padded to five digits in the message: 1821 prints as ORA-01821.
[[noreturn]] void fail(int code, const char* text) {
    throw core::EDatabaseError(code, QStringLiteral("ORA-%1: %2").arg(code, 5, 10, QLatin1Char('0')).arg(QLatin1String(text)));
}

// Stored in capitals with accents: folded() strips the accents when a text is read, and cased()
// adjusts the case when one is printed.
const std::array<QString, 12> kMonths = {
    QStringLiteral("JANEIRO"), QStringLiteral("FEVEREIRO"), QStringLiteral("MARÇO"),    QStringLiteral("ABRIL"),
    QStringLiteral("MAIO"),    QStringLiteral("JUNHO"),     QStringLiteral("JULHO"),    QStringLiteral("AGOSTO"),
    QStringLiteral("SETEMBRO"), QStringLiteral("OUTUBRO"),  QStringLiteral("NOVEMBRO"), QStringLiteral("DEZEMBRO")};
const std::array<QString, 12> kMonthsShort = {
    QStringLiteral("JAN"), QStringLiteral("FEV"), QStringLiteral("MAR"), QStringLiteral("ABR"),
    QStringLiteral("MAI"), QStringLiteral("JUN"), QStringLiteral("JUL"), QStringLiteral("AGO"),
    QStringLiteral("SET"), QStringLiteral("OUT"), QStringLiteral("NOV"), QStringLiteral("DEZ")};
// Sunday first: the week of the Brazilian territory.
const std::array<QString, 7> kDays = {QStringLiteral("DOMINGO"),      QStringLiteral("SEGUNDA-FEIRA"),
                                      QStringLiteral("TERÇA-FEIRA"),  QStringLiteral("QUARTA-FEIRA"),
                                      QStringLiteral("QUINTA-FEIRA"), QStringLiteral("SEXTA-FEIRA"),
                                      QStringLiteral("SÁBADO")};
const std::array<QString, 7> kDaysShort = {QStringLiteral("DOM"), QStringLiteral("SEG"), QStringLiteral("TER"),
                                           QStringLiteral("QUA"), QStringLiteral("QUI"), QStringLiteral("SEX"),
                                           QStringLiteral("SÁB")};
const std::array<const char*, 12> kRoman = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII"};
constexpr int kMonthWidth = 9;  // FEVEREIRO
constexpr int kDayWidth = 13;   // SEGUNDA-FEIRA

struct Parts {
    int year = 0, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    QDate date() const { return QDate(year, month, day); }
    int secondsOfDay() const { return hour * 3600 + minute * 60 + second; }
};

// The milliseconds are dropped here, so everything built on Parts works in whole seconds.
Parts decode(double v) {
    Parts p;
    int ms = 0;
    core::DecodeDate(core::TDateTime(v), p.year, p.month, p.day);
    core::DecodeTime(core::TDateTime(v), p.hour, p.minute, p.second, ms);
    return p;
}

// Seconds past the end of the day (a round up to the next hour) carry into the next day.
double encode(const QDate& d, int secondsOfDay = 0) {
    // 86400 seconds on 31/12/2023 give 00:00 on 01/01/2024: the quotient 1 moves the day and the
    // remainder 0 is the time.
    const QDate day = d.addDays(secondsOfDay / 86400);
    return core::TDateTime::fromDateAndTime(day, QTime::fromMSecsSinceStartOfDay(secondsOfDay % 86400 * 1000)).value;
}

// Qt numbers Monday 1 to Sunday 7; the remainder turns Sunday into 0, which matches the order of
// kDays.
int weekDayIndex(const QDate& d) { return d.dayOfWeek() % 7; }  // 0 = Sunday

// Upper case without accents, to read names typed either way.
QString folded(const QString& s) {
    // The decomposed form splits Ç into C and a combining mark, and the loop drops the mark: março
    // becomes MARCO.
    QString out;
    for (QChar c : s.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing) out += c;
    return out.toUpper();
}

// The case of a name follows the mask word: MONTH, Month, month.
QString cased(const QString& upperName, const QString& maskWord) {
    // The first two letters settle the case, so MOnth prints in capitals just as MONTH does.
    if (maskWord.isEmpty() || maskWord[0].isLower()) return upperName.toLower();
    if (maskWord.size() > 1 && maskWord[1].isUpper()) return upperName;
    return initcap(upperName);
}

// ---- mask tokens ---------------------------------------------------------

}  // namespace

// One piece of a mask. name decides what is read or printed, and original keeps the same piece as
// typed because cased() needs its case. code is a shortcut for the frequent elements; Other means
// that name has to be compared.
struct DateMask::Token {
    enum class Kind { Element, Literal, FillMode, Exact };
    // The elements read and printed most, told apart without comparing names.
    enum class Code { Other, Year4, Year2, Month, Day, Hour24, Hour12, Minute, Second };
    Kind kind = Kind::Literal;
    QString name;      // canonical upper-case element
    QString original;  // as written, for the case of names
    QString text;      // literal text
    // When a date is read, quoted text must be matched, while unquoted punctuation stands for any
    // run of punctuation or none.
    bool quoted = false;
    Code code = Code::Other;
};

namespace {

using Token = DateMask::Token;

// tokenize() takes the first name that fits, so this order decides the result: with DD ahead of
// DDD, the mask "DDD" would be cut into DD and D.
const std::vector<QString>& elementNames() {
    // Longest first where one name starts another.
    static const std::vector<QString> names = {
        QStringLiteral("SYYYY"), QStringLiteral("YYYY"), QStringLiteral("YYY"),  QStringLiteral("YY"),
        QStringLiteral("Y"),     QStringLiteral("IYYY"), QStringLiteral("IYY"),  QStringLiteral("IY"),
        QStringLiteral("IW"),    QStringLiteral("I"),    QStringLiteral("RRRR"), QStringLiteral("RR"),
        QStringLiteral("RM"),    QStringLiteral("MONTH"), QStringLiteral("MON"), QStringLiteral("MM"),
        QStringLiteral("MI"),    QStringLiteral("DAY"),  QStringLiteral("DDD"),  QStringLiteral("DD"),
        QStringLiteral("DY"),    QStringLiteral("D"),    QStringLiteral("HH24"), QStringLiteral("HH12"),
        QStringLiteral("HH"),    QStringLiteral("SSSSS"), QStringLiteral("SS"),  QStringLiteral("A.M."),
        QStringLiteral("P.M."),  QStringLiteral("AM"),   QStringLiteral("PM"),   QStringLiteral("A.D."),
        QStringLiteral("B.C."),  QStringLiteral("AD"),   QStringLiteral("BC"),   QStringLiteral("SCC"),
        QStringLiteral("CC"),    QStringLiteral("J"),    QStringLiteral("Q"),    QStringLiteral("WW"),
        QStringLiteral("W"),     QStringLiteral("FM"),   QStringLiteral("FX")};
    return names;
}

Token::Code elementCode(const QString& n) {
    using C = Token::Code;
    // YYYY and RRRR share a code because they print alike. They are read differently, so
    // parseByTokens() tells them apart by name.
    if (n == QLatin1String("YYYY") || n == QLatin1String("RRRR")) return C::Year4;
    if (n == QLatin1String("YY")) return C::Year2;
    if (n == QLatin1String("MM")) return C::Month;
    if (n == QLatin1String("DD")) return C::Day;
    if (n == QLatin1String("HH24")) return C::Hour24;
    if (n == QLatin1String("HH") || n == QLatin1String("HH12")) return C::Hour12;
    if (n == QLatin1String("MI")) return C::Minute;
    if (n == QLatin1String("SS")) return C::Second;
    return C::Other;
}

// Cuts the mask from left to right: "DD/MM" gives the element DD, the literal / and the element
// MM. A letter or digit that starts no known name raises 1821, and so does a quote that is not
// closed. An empty mask gives no tokens.
std::vector<Token> tokenize(const QString& mask) {
    std::vector<Token> out;
    const QString upper = mask.toUpper();
    qsizetype i = 0;
    while (i < mask.size()) {
        const QChar c = mask[i];
        if (c == QLatin1Char('"')) {
            const qsizetype end = mask.indexOf(QLatin1Char('"'), i + 1);
            if (end < 0) fail(1821, "date format not recognized");
            out.push_back({Token::Kind::Literal, {}, {}, mask.mid(i + 1, end - i - 1), true});
            i = end + 1;
            continue;
        }
        if (!c.isLetterOrNumber()) {
            out.push_back({Token::Kind::Literal, {}, {}, QString(c), false});
            ++i;
            continue;
        }
        bool found = false;
        for (const QString& name : elementNames()) {
            if (upper.mid(i, name.size()) != name) continue;
            Token t;
            t.kind = name == QLatin1String("FM") ? Token::Kind::FillMode
                     : name == QLatin1String("FX") ? Token::Kind::Exact
                                                   : Token::Kind::Element;
            t.name = name;
            t.original = mask.mid(i, name.size());
            t.code = elementCode(name);
            out.push_back(t);
            i += name.size();
            found = true;
            break;
        }
        if (!found) fail(1821, "date format not recognized");
    }
    return out;
}

// fill is the FM state, which drops the leading zeros: day 5 prints as "05" without it and "5"
// with it.
QString number(int v, int width, bool fill) {
    return fill ? QString::number(v) : QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0'));
}

// Without FM a name takes a fixed width, so MAIO gets five blanks to reach the nine of FEVEREIRO.
QString padded(const QString& s, int width, bool fill) { return fill ? s : s.leftJustified(width, QLatin1Char(' ')); }

// Knows the printed elements by name. formatByTokens() comes here for those without a code of
// their own and for years below zero.
QString formatElement(const Token& t, const Parts& p, bool fill) {
    const QString& n = t.name;
    const QDate d = p.date();
    // A 12-hour clock has no hour 0: 0 and 12 both show as 12, and 13 shows as 1.
    const int h12 = p.hour % 12 == 0 ? 12 : p.hour % 12;
    if (n == QLatin1String("YYYY") || n == QLatin1String("RRRR")) return number(p.year, 4, fill);
    if (n == QLatin1String("SYYYY")) return (p.year < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + number(std::abs(p.year), 4, fill);
    if (n == QLatin1String("YYY")) return number(p.year % 1000, 3, fill);
    if (n == QLatin1String("YY") || n == QLatin1String("RR")) return number(p.year % 100, 2, fill);
    if (n == QLatin1String("Y")) return number(p.year % 10, 1, fill);
    // These use the year that owns the ISO week, which can differ from the calendar year:
    // 01/01/2021 lies in week 53 of 2020. The length of the name picks the modulus, so IY gives
    // 2020 % 100 = 20.
    if (n.startsWith(QLatin1Char('I')) && n != QLatin1String("IW")) {
        int isoYear = 0;
        d.weekNumber(&isoYear);
        const int width = static_cast<int>(n.size());
        static const int mods[] = {0, 10, 100, 1000, 10000};
        return number(isoYear % mods[width], width, fill);
    }
    if (n == QLatin1String("IW")) return number(d.weekNumber(), 2, fill);
    // Weeks here are blocks of seven days from 1 January, whatever the weekday: day 7 gives 6 / 7
    // + 1 = 1 and day 8 gives 2. W counts the same way from the first of the month.
    if (n == QLatin1String("WW")) return number((d.dayOfYear() - 1) / 7 + 1, 2, fill);
    if (n == QLatin1String("W")) return number((p.day - 1) / 7 + 1, 1, fill);
    if (n == QLatin1String("MM")) return number(p.month, 2, fill);
    if (n == QLatin1String("MON")) return cased(kMonthsShort[p.month - 1], t.original);
    if (n == QLatin1String("MONTH")) return padded(cased(kMonths[p.month - 1], t.original), kMonthWidth, fill);
    if (n == QLatin1String("RM")) return padded(cased(QLatin1String(kRoman[p.month - 1]), t.original), 4, fill);
    if (n == QLatin1String("DD")) return number(p.day, 2, fill);
    if (n == QLatin1String("DDD")) return number(d.dayOfYear(), 3, fill);
    if (n == QLatin1String("D")) return QString::number(weekDayIndex(d) + 1);
    if (n == QLatin1String("DAY")) return padded(cased(kDays[weekDayIndex(d)], t.original), kDayWidth, fill);
    if (n == QLatin1String("DY")) return cased(kDaysShort[weekDayIndex(d)], t.original);
    if (n == QLatin1String("HH") || n == QLatin1String("HH12")) return number(h12, 2, fill);
    if (n == QLatin1String("HH24")) return number(p.hour, 2, fill);
    if (n == QLatin1String("MI")) return number(p.minute, 2, fill);
    if (n == QLatin1String("SS")) return number(p.second, 2, fill);
    if (n == QLatin1String("SSSSS")) return number(p.secondsOfDay(), 5, fill);
    if (n == QLatin1String("AM") || n == QLatin1String("PM")) return cased(p.hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"), t.original);
    if (n == QLatin1String("A.M.") || n == QLatin1String("P.M."))
        return cased(p.hour < 12 ? QStringLiteral("A.M.") : QStringLiteral("P.M."), t.original);
    if (n == QLatin1String("AD") || n == QLatin1String("BC")) return cased(p.year < 0 ? QStringLiteral("BC") : QStringLiteral("AD"), t.original);
    if (n == QLatin1String("A.D.") || n == QLatin1String("B.C."))
        return cased(p.year < 0 ? QStringLiteral("B.C.") : QStringLiteral("A.D."), t.original);
    // Centuries end with the round year: 2000 gives 2099 / 100 = 20 and 2001 gives 21.
    if (n == QLatin1String("CC") || n == QLatin1String("SCC")) return number((std::abs(p.year) + 99) / 100, 2, fill);
    if (n == QLatin1String("J")) return number(static_cast<int>(d.toJulianDay()), 7, fill);
    if (n == QLatin1String("Q")) return QString::number((p.month - 1) / 3 + 1);
    fail(1821, "date format not recognized");
}

// ---- reading a date --------------------------------------------------------

struct Reader {
    // A reference, so the text must outlive the reader. i is the next unread character, and the
    // name and word methods move it only past what they matched.
    const QString& s;
    qsizetype i = 0;
    bool atEnd() const { return i >= s.size(); }
    void skipBlanks() {
        while (i < s.size() && s[i].isSpace()) ++i;
    }
    // Up to `width` digits, at least one; an optional sign when `signed_`.
    int digits(int width, bool signed_ = false) {
        bool neg = false;
        if (signed_ && i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) neg = s[i++] == QLatin1Char('-');
        int v = 0, n = 0;
        // isDigit() also accepts digits of other scripts, hence the limit to ASCII. Stopping at
        // width lets a text without separators be split: 20240315 under YYYYMMDD reads as 2024, 03
        // and 15.
        while (n < width && i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
            v = v * 10 + s[i++].digitValue();
            ++n;
        }
        if (n == 0) fail(1858, "a non-numeric character was found where a numeric was expected");
        // The number of digits typed tells 24 from 0024, which the year elements need to decide
        // whether to complete the century.
        lastWidth = n;
        return neg ? -v : v;
    }
    // The longest of the names that the text continues with; -1 when none.
    template <size_t N>
    int name(const std::array<QString, N>& full, const std::array<QString, N>& shortNames) {
        // Full names are tried before short ones, so MARÇO is consumed whole and not as MAR with
        // ÇO left over. Sixteen characters cover the longest name, SEGUNDA-FEIRA with 13.
        const QString rest = folded(s.mid(i, 16));
        for (const auto* list : {&full, &shortNames})
            for (size_t k = 0; k < N; ++k) {
                const QString f = folded((*list)[k]);
                if (rest.startsWith(f)) {
                    i += f.size();
                    return static_cast<int>(k);
                }
            }
        return -1;
    }
    // w must come in capitals without accents, because only the text is folded. On a mismatch the
    // position stays, so callers can try another word.
    bool word(const QString& w) {
        if (folded(s.mid(i, w.size())) != w) return false;
        i += w.size();
        return true;
    }
    int lastWidth = 0;
};

// Completes a two-digit year to the century that suits the current one, split at 50. In 2024, 30
// gives 2030 and 75 gives 1975; in 2060, 30 gives 2130 and 75 gives 2075.
int rrYear(int yy, int currentYear) {
    const int century = currentYear - currentYear % 100, cur = currentYear % 100;
    if (yy < 50) return cur < 50 ? century + yy : century + 100 + yy;
    return cur < 50 ? century - 100 + yy : century + yy;
}

// elapsed counts days from start with the time of day as a fraction. For a period of 7 the half is
// 3.5, so noon of the fourth day is the first moment that moves on to the next start.
double weekRound(const QDate& start, const Parts& p, int period, bool round) {
    const double elapsed = start.daysTo(p.date()) + p.secondsOfDay() / 86400.0;
    return encode(round && elapsed >= period / 2.0 ? start.addDays(period) : start);
}

// 4 January always lies in ISO week 1, so its Monday starts the ISO year. For 2020 it is a
// Saturday, day 6, and 1 - 6 goes back five days to 30/12/2019.
QDate isoYearStart(int isoYear) {
    const QDate jan4(isoYear, 1, 4);
    return jan4.addDays(1 - jan4.dayOfWeek());
}

}  // namespace

bool isDateMask(const QString& mask) {
    // Only the cutting into tokens is tried. A mask with an element that can be printed but not
    // read, such as Q, therefore passes.
    try {
        tokenize(mask);
        return true;
    } catch (const core::EDatabaseError&) {
        return false;
    }
}

namespace {

// A non-negative number in `width` digits with leading zeros, or as it is in fill mode.
void appendNumber(QString& out, int v, int width, bool fill) {
    // The digits are produced last first and then copied backwards. The do loop makes 0 yield one
    // digit, and 11 places are more than an int needs.
    char16_t buf[12];
    int n = 0;
    do {
        buf[n++] = char16_t(u'0' + v % 10);
        v /= 10;
    } while (v > 0 && n < 11);
    if (!fill)
        for (int k = n; k < width; ++k) out.append(QLatin1Char('0'));
    while (n > 0) out.append(QChar(buf[--n]));
}

// The frequent elements are written straight into out by their code, which saves the name
// comparisons and temporary strings of formatElement(). Both routes must print the same text for
// the same element.
QString formatByTokens(const std::vector<Token>& tokens, double day) {
    const Parts p = decode(day);
    bool fill = false;
    QString out;
    out.reserve(24);
    for (const Token& t : tokens) {
        switch (t.kind) {
        // Each FM flips the state for the tokens after it: "FMDD/FMMM" prints 5 March as 5/03.
        case Token::Kind::FillMode: fill = !fill; break;
        case Token::Kind::Exact: break;
        case Token::Kind::Literal: out += t.text; break;
        case Token::Kind::Element:
            switch (t.code) {
            case Token::Code::Year4:
            case Token::Code::Year2:
                // appendNumber() handles no negative values, so these years take the slower route.
                if (p.year < 0) out += formatElement(t, p, fill);
                else appendNumber(out, t.code == Token::Code::Year4 ? p.year : p.year % 100, t.code == Token::Code::Year4 ? 4 : 2, fill);
                break;
            case Token::Code::Month: appendNumber(out, p.month, 2, fill); break;
            case Token::Code::Day: appendNumber(out, p.day, 2, fill); break;
            case Token::Code::Hour24: appendNumber(out, p.hour, 2, fill); break;
            case Token::Code::Hour12: appendNumber(out, p.hour % 12 == 0 ? 12 : p.hour % 12, 2, fill); break;
            case Token::Code::Minute: appendNumber(out, p.minute, 2, fill); break;
            case Token::Code::Second: appendNumber(out, p.second, 2, fill); break;
            case Token::Code::Other: out += formatElement(t, p, fill); break;
            }
            break;
        }
    }
    return out;
}

// Reads the elements into separate fields in mask order and builds the date after the loop,
// because an element may depend on one that comes later. Fields that are not read keep the current
// year and month, day 1 and midnight: "05" under "MM" in 2024 gives 01/05/2024 00:00.
double parseByTokens(const std::vector<Token>& tokens, const QString& text, core::TDateTime now) {
    const Parts today = decode(now.value);
    int year = today.year, month = today.month, day = 1, hour = 0, minute = 0, second = 0;
    // Zero in dayOfYear or julian means not given. For secondsOfDay that mark is -1, since 0 is
    // midnight and a valid input.
    int dayOfYear = 0, julian = 0, secondsOfDay = -1;
    bool hour12 = false, pm = false;
    Reader r{text};
    for (const Token& t : tokens) {
        if (t.kind == Token::Kind::FillMode || t.kind == Token::Kind::Exact) continue;
        if (t.kind == Token::Kind::Literal) {
            if (t.quoted) {
                r.skipBlanks();
                if (r.atEnd()) break;
                // Both sides are folded, so case and accents do not matter, and blanks around the
                // quoted text are ignored.
                if (!r.word(folded(t.text.trimmed()))) fail(1861, "literal does not match format string");
            } else {
                // Any run of punctuation and blanks stands for the mask's punctuation.
                while (!r.atEnd() && !r.s[r.i].isLetterOrNumber()) ++r.i;
            }
            continue;
        }
        r.skipBlanks();
        if (r.atEnd()) break;  // the rest of the fields keep their defaults
        const QString& n = t.name;
        // The frequent elements are recognised by code first; the years and the rest follow by
        // name.
        if (t.code == Token::Code::Month) {
            month = r.digits(2);
        } else if (t.code == Token::Code::Day) {
            day = r.digits(2);
        } else if (t.code == Token::Code::Hour24) {
            hour = r.digits(2);
            if (hour > 23) fail(1850, "hour must be between 0 and 23");
        } else if (t.code == Token::Code::Minute) {
            minute = r.digits(2);
            if (minute > 59) fail(1851, "minutes must be between 0 and 59");
        } else if (t.code == Token::Code::Second) {
            second = r.digits(2);
            if (second > 59) fail(1852, "seconds must be between 0 and 59");
        } else if (n == QLatin1String("YYYY") || n == QLatin1String("SYYYY")) {
            year = r.digits(4, n == QLatin1String("SYYYY"));
        } else if (n == QLatin1String("YYY") || n == QLatin1String("YY") || n == QLatin1String("Y")) {
            const int v = r.digits(4);
            const int mod = n == QLatin1String("Y") ? 10 : n == QLatin1String("YY") ? 100 : 1000;
            // More digits than the element has letters make a year that stands as typed. Otherwise
            // the current year supplies the front: in 2024, 23 under YY gives 2024 - 24 + 23 =
            // 2023.
            year = r.lastWidth > n.size() ? v : today.year - today.year % mod + v;
        } else if (n == QLatin1String("RR") || n == QLatin1String("RRRR")) {
            const int v = r.digits(4);
            // One or two digits go through rrYear(); three or four stand as typed.
            year = r.lastWidth <= 2 ? rrYear(v, today.year) : v;
        } else if (n == QLatin1String("MM")) {
            month = r.digits(2);
        } else if (n == QLatin1String("MON") || n == QLatin1String("MONTH")) {
            const int k = r.name(kMonths, kMonthsShort);
            if (k < 0) fail(1843, "not a valid month");
            month = k + 1;
        } else if (n == QLatin1String("RM")) {
            int k = -1;
            for (int m = 11; m >= 0 && k < 0; --m)  // XII before XI before X
                if (r.word(QLatin1String(kRoman[m]))) k = m;
            if (k < 0) fail(1843, "not a valid month");
            month = k + 1;
        } else if (n == QLatin1String("DD")) {
            day = r.digits(2);
        } else if (n == QLatin1String("DDD")) {
            dayOfYear = r.digits(3);
            if (dayOfYear < 1) fail(1848, "day of year must be between 1 and 365 (366 for leap year)");
        } else if (n == QLatin1String("D")) {
            // The weekday is checked for its range and then dropped, here and for DAY and DY: the
            // date comes from the other fields and is not compared with it.
            const int v = r.digits(1);
            if (v < 1 || v > 7) fail(1846, "not a valid day of the week");
        } else if (n == QLatin1String("DAY") || n == QLatin1String("DY")) {
            if (r.name(kDays, kDaysShort) < 0) fail(1846, "not a valid day of the week");
        } else if (n == QLatin1String("HH") || n == QLatin1String("HH12")) {
            hour = r.digits(2);
            hour12 = true;
            if (hour < 1 || hour > 12) fail(1849, "hour must be between 1 and 12");
        } else if (n == QLatin1String("HH24")) {
            hour = r.digits(2);
            if (hour > 23) fail(1850, "hour must be between 0 and 23");
        } else if (n == QLatin1String("MI")) {
            minute = r.digits(2);
            if (minute > 59) fail(1851, "minutes must be between 0 and 59");
        } else if (n == QLatin1String("SS")) {
            second = r.digits(2);
            if (second > 59) fail(1852, "seconds must be between 0 and 59");
        } else if (n == QLatin1String("SSSSS")) {
            secondsOfDay = r.digits(5);
            if (secondsOfDay > 86399) fail(1853, "seconds in day must be between 0 and 86399");
        } else if (n == QLatin1String("AM") || n == QLatin1String("PM") || n == QLatin1String("A.M.") || n == QLatin1String("P.M.")) {
            // Either spelling is accepted whichever one the mask uses, and the result waits in pm
            // until the hour is known.
            if (r.word(QStringLiteral("A.M.")) || r.word(QStringLiteral("AM")))
                pm = false;
            else if (r.word(QStringLiteral("P.M.")) || r.word(QStringLiteral("PM")))
                pm = true;
            else
                fail(1855, "AM/A.M. or PM/P.M. required");
        } else if (n == QLatin1String("AD") || n == QLatin1String("BC") || n == QLatin1String("A.D.") || n == QLatin1String("B.C.")) {
            if (!(r.word(QStringLiteral("A.D.")) || r.word(QStringLiteral("AD")))) fail(1856, "BC/B.C. or AD/A.D. required");
        } else if (n == QLatin1String("J")) {
            julian = r.digits(7);
            if (julian < 1) fail(1854, "julian date must be between 1 and 5373484");
        } else {
            fail(1820, "format code cannot appear in date input format");
        }
    }
    r.skipBlanks();
    // Text may run out before the mask does, which leaves defaults in place, but text left over
    // after the mask is an error.
    if (!r.atEnd()) fail(1830, "date format picture ends before converting entire input string");

    // Done after the loop because the marker may stand before or after the hour. 12 AM becomes 0,
    // 12 PM stays 12 and 3 PM becomes 15; with no marker the hour counts as morning.
    if (hour12) {
        if (pm && hour != 12) hour += 12;
        if (!pm && hour == 12) hour = 0;
    }
    // Seconds of the day replace any hour, minute and second read: 45296 gives 12:34:56.
    if (secondsOfDay >= 0) {
        hour = secondsOfDay / 3600;
        minute = secondsOfDay / 60 % 60;
        second = secondsOfDay % 60;
    }
    // A Julian day outranks the other date fields, and a day of the year outranks month and day.
    // The time of day is added in each case.
    QDate date;
    if (julian > 0) {
        date = QDate::fromJulianDay(julian);
    } else {
        if (year == 0 || year < -4713 || year > 9999) fail(1841, "(full) year must be between -4713 and +9999, and not be 0");
        if (dayOfYear > 0) {
            if (dayOfYear > QDate(year, 1, 1).daysInYear()) fail(1848, "day of year must be between 1 and 365 (366 for leap year)");
            date = QDate(year, 1, 1).addDays(dayOfYear - 1);
        } else {
            // The month is checked first because the limit for the day comes from daysInMonth(),
            // which needs a valid month.
            if (month < 1 || month > 12) fail(1843, "not a valid month");
            if (day < 1 || day > QDate(year, month, 1).daysInMonth())
                fail(1847, "day of month must be between 1 and last day of month");
            date = QDate(year, month, day);
        }
    }
    return encode(date, hour * 3600 + minute * 60 + second);
}

}  // namespace

QString formatDate(double day, const QString& mask) { return formatByTokens(tokenize(mask), day); }

double parseDate(const QString& text, const QString& mask, core::TDateTime now) { return parseByTokens(tokenize(mask), text, now); }

// The mask is cut here, so a bad one raises on construction and not on first use. The list is
// shared and const, so copies of a DateMask can use the same tokens.
DateMask::DateMask(const QString& mask) : tokens_(std::make_shared<const std::vector<Token>>(tokenize(mask))) {}

QString DateMask::format(double day) const { return formatByTokens(*tokens_, day); }

double DateMask::parse(const QString& text, core::TDateTime now) const { return parseByTokens(*tokens_, text, now); }

// Returns the start of the unit that contains v: midnight of its first day, or the start of the
// hour or minute for those units. Unit names are matched without regard to case or outer blanks,
// and an unknown one raises 1899.
double truncDate(double v, const QString& unitText) {
    const Parts p = decode(v);
    const QString u = unitText.trimmed().toUpper();
    auto is = [&u](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (u == QLatin1String(n)) return true;
        return false;
    };
    // Centuries start in the year 1: 2000 gives 1999 / 100 * 100 + 1 = 1901, and 2001 gives 2001.
    if (is({"CC", "SCC"})) return encode(QDate((p.year - 1) / 100 * 100 + 1, 1, 1));
    if (is({"SYYYY", "YYYY", "YEAR", "SYEAR", "YYY", "YY", "Y"})) return encode(QDate(p.year, 1, 1));
    if (is({"IYYY", "IYY", "IY", "I"})) {
        int isoYear = 0;
        p.date().weekNumber(&isoYear);
        return encode(isoYearStart(isoYear));
    }
    // The integer division finds the quarter and the product its first month: August gives 7 / 3 *
    // 3 + 1 = 7.
    if (is({"Q"})) return encode(QDate(p.year, (p.month - 1) / 3 * 3 + 1, 1));
    if (is({"MONTH", "MON", "MM", "RM"})) return encode(QDate(p.year, p.month, 1));
    // The week units differ in where a week starts: WW on the weekday of 1 January, IW on Monday,
    // W on the weekday of the first of the month, and DAY on Sunday. Under W, day 17 gives 16 / 7
    // * 7 + 1 = 15.
    if (is({"WW"})) return encode(QDate(p.year, 1, 1).addDays((p.date().dayOfYear() - 1) / 7 * 7));
    if (is({"IW"})) return encode(p.date().addDays(1 - p.date().dayOfWeek()));
    if (is({"W"})) return encode(QDate(p.year, p.month, (p.day - 1) / 7 * 7 + 1));
    if (is({"DDD", "DD", "J"})) return encode(p.date());
    if (is({"DAY", "DY", "D"})) return encode(p.date().addDays(-weekDayIndex(p.date())));
    if (is({"HH", "HH12", "HH24"})) return encode(p.date(), p.hour * 3600);
    if (is({"MI"})) return encode(p.date(), p.hour * 3600 + p.minute * 60);
    fail(1899, "bad precision specifier");
}

// Takes the start found by truncDate() and moves one unit ahead when v has reached the unit's
// midpoint, which each branch defines in its own way. An unknown unit already raises inside
// truncDate().
double roundDate(double v, const QString& unitText) {
    const Parts p = decode(v);
    const QString u = unitText.trimmed().toUpper();
    const double start = truncDate(v, unitText);
    const QDate s = decode(start).date();
    auto is = [&u](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (u == QLatin1String(n)) return true;
        return false;
    };
    // The start is a year ending in 01, so 1950 is 49 years in and stays at 1901, while 1951 is 50
    // years in and goes to 2001.
    if (is({"CC", "SCC"})) return p.year - s.year() >= 50 ? encode(s.addYears(100)) : start;
    if (is({"SYYYY", "YYYY", "YEAR", "SYEAR", "YYY", "YY", "Y"})) return p.month >= 7 ? encode(s.addYears(1)) : start;
    if (is({"IYYY", "IYY", "IY", "I"})) {
        int isoYear = 0;
        p.date().weekNumber(&isoYear);
        // An ISO year has 52 or 53 weeks, so the midpoint is measured from the next start: 182
        // days of 364, or 185.5 of 371.
        const QDate next = isoYearStart(isoYear + 1);
        const double elapsed = s.daysTo(p.date()) + p.secondsOfDay() / 86400.0;
        return elapsed >= s.daysTo(next) / 2.0 ? encode(next) : start;
    }
    if (is({"Q"})) {
        // The turning point is the 16th of the quarter's second month: 15 May goes back to 1 April
        // and 16 May goes on to 1 July.
        const int inQuarter = (p.month - 1) % 3;
        return (inQuarter == 2 || (inQuarter == 1 && p.day >= 16)) ? encode(s.addMonths(3)) : start;
    }
    if (is({"MONTH", "MON", "MM", "RM"})) return p.day >= 16 ? encode(s.addMonths(1)) : start;
    if (is({"WW", "IW", "W", "DAY", "DY", "D"})) return weekRound(s, p, 7, true);
    if (is({"DDD", "DD", "J"})) return p.secondsOfDay() >= 43200 ? encode(s.addDays(1)) : start;
    // At 23:30 this passes 23 * 3600 + 3600 = 86400 seconds, which encode() carries into the next
    // day. The minute unit relies on the same carry at 23:59:30.
    if (is({"HH", "HH12", "HH24"})) return p.minute >= 30 ? encode(p.date(), p.hour * 3600 + 3600) : start;
    if (is({"MI"})) return p.second >= 30 ? encode(p.date(), p.hour * 3600 + p.minute * 60 + 60) : start;
    fail(1899, "bad precision specifier");
}

// The last day of a month maps to the last day of the target month: 28/02/2023 plus one month is
// 31/03/2023. Other days are cut to the target's length, so 30/01/2023 gives 28/02/2023. Counting
// from the first of the month keeps the day from affecting the month reached, and the time of day
// is kept.
double addMonths(double v, int months) {
    const Parts p = decode(v);
    const QDate first = QDate(p.year, p.month, 1).addMonths(months);
    const bool wasLast = p.day == QDate(p.year, p.month, 1).daysInMonth();
    const int day = wasLast ? first.daysInMonth() : std::min(p.day, first.daysInMonth());
    return encode(QDate(first.year(), first.month(), day), p.secondsOfDay());
}

double lastDay(double v) {
    const Parts p = decode(v);
    return encode(QDate(p.year, p.month, QDate(p.year, p.month, 1).daysInMonth()), p.secondsOfDay());
}

// Equal day numbers, or two last days of a month, give a whole number and the times of day are
// ignored. Otherwise a fraction is added: from 1 February to 15 March, both at midnight, is 1 + 14
// / 31, about 1.45. The result is negative when later comes before earlier.
double monthsBetween(double later, double earlier) {
    const Parts a = decode(later), b = decode(earlier);
    const int months = (a.year - b.year) * 12 + (a.month - b.month);
    const bool aLast = a.day == a.date().daysInMonth(), bLast = b.day == b.date().daysInMonth();
    if (a.day == b.day || (aLast && bLast)) return months;
    // The fraction counts a 31-day month and the times of day.
    return months + ((a.day + a.secondsOfDay() / 86400.0) - (b.day + b.secondsOfDay() / 86400.0)) / 31.0;
}

double nextDay(double v, const QString& weekDayName) {
    const Parts p = decode(v);
    const QString trimmed = weekDayName.trimmed();
    Reader whole{trimmed};
    const int k = whole.name(kDays, kDaysShort);
    // The name has to fill the whole text: SEG and SEGUNDA-FEIRA are accepted, SEGX is not.
    if (k < 0 || !whole.atEnd()) fail(1846, "not a valid day of the week");
    // Adding 7 keeps the remainder from going negative: from Wednesday (3) to Monday (1) it is 5
    // days. The same weekday gives 0 and becomes 7, because the result must lie after v.
    int ahead = (k - weekDayIndex(p.date()) + 7) % 7;
    if (ahead == 0) ahead = 7;
    return encode(p.date().addDays(ahead), p.secondsOfDay());
}

// Accepts year, month and day in that order with hyphens and no time, and short parts too:
// 2024-3-5 is 5 March. The pattern checks the shape alone, so the ranges are tested below, the
// month before the day whose limit depends on it.
double dateLiteral(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,4})-(\\d{1,2})-(\\d{1,2})\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch()) fail(1861, "literal does not match format string");
    const int y = m.captured(1).toInt(), mo = m.captured(2).toInt(), d = m.captured(3).toInt();
    if (y == 0) fail(1841, "(full) year must be between -4713 and +9999, and not be 0");
    if (mo < 1 || mo > 12) fail(1843, "not a valid month");
    if (d < 1 || d > QDate(y, mo, 1).daysInMonth()) fail(1847, "day of month must be between 1 and last day of month");
    return encode(QDate(y, mo, d));
}

}  // namespace db::oracle
