/*
 * Teaches a SQLite connection to answer SQL functions in Oracle's way: null choice, arithmetic,
 * dates, conversions, text and session values. SQLite calls the entry wrapper, which puts the raw
 * arguments into a Call, runs one handler and turns its exception into an SQL error, so handlers
 * are free to throw. A handler reads arguments by position, takes an empty optional as null, and
 * sets its result on the Call. TO_CHAR and TO_DATE masks pass through two caches, one held by the
 * running statement and behind it one for the process, guarded by a mutex. installOracleFunctions
 * must run on a handle before SQL there uses these names.
 */
#include "platform/db/OracleFunctions.h"

#include "platform/db/OracleAggregates.h"
#include "platform/db/OracleCall.h"
#include "platform/db/OracleDate.h"
#include "platform/db/OracleNumber.h"
#include "platform/db/OracleStore.h"
#include "platform/db/OracleText.h"
#include "platform/db/OracleXml.h"
#include "platform/db/ServerHooks.h"

#include "platform/core/Exceptions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace db::sqlite {

namespace {

using Call = OracleCall;

// Does not return, so a caller can go on with the checked value without an else branch.
[[noreturn]] void outOfRange(double v) {
    throw core::EDatabaseError(1428, QStringLiteral("ORA-01428: argument '%1' is out of range").arg(oracle::numberToText(v)));
}

// ---- Null and choice -------------------------------------------------------

void nvl(Call& c) { c.setArg(c.isNull(0) ? 1 : 0); }

// NVL2(x, a, b) gives a when x has a value and b when it is null, so the null case takes the later
// index.
void nvl2(Call& c) { c.setArg(c.isNull(0) ? 2 : 1); }

// Compared as numbers when the first search value is a number, else as texts.
bool sameValue(const Call& c, int a, int b, bool numeric) {
    // Two nulls match here, unlike in an SQL comparison: DECODE(NULL, NULL, 'x') gives 'x'. Past
    // this line both values are present, which the dereferences below count on.
    if (c.isNull(a) || c.isNull(b)) return c.isNull(a) && c.isNull(b);
    if (numeric) return *c.number(a) == *c.number(b);
    return *c.text(a) == *c.text(b);
}

// A later result in the first one's type, as Oracle gives DECODE: a number after a text is its
// text, a text after a number its number.
void decodeResult(Call& c, int i) {
    // Argument 2 is the first result and sets the type. With x = 2, DECODE(x, 1, 'a', 2, 5) picks
    // the number 5 and returns the text '5'. Index 2 exists because decode refuses fewer than
    // three arguments.
    if (i != 2 && !c.isNull(2) && !c.isNull(i) && !c.isDate(2) && !c.isDate(i)) {
        if (c.type(2) == SQLITE_TEXT && c.isNumeric(i)) return c.setText(*c.text(i));
        if (c.isNumeric(2) && c.type(i) == SQLITE_TEXT) return c.setNumber(*c.number(i));
    }
    // Nulls, dates, the first result itself and results already of the right type go out
    // unconverted.
    c.setArg(i);
}

// Argument 0 is the value looked for; search values sit at odd positions, each followed by its
// result. With 6 arguments the searches are 1 and 3, their results 2 and 4, and argument 5 is the
// default.
void decode(Call& c) {
    if (c.count() < 3) throw core::EDatabaseError(938, QStringLiteral("ORA-00938: not enough arguments for function"));
    bool numeric = false;
    // The first search value that is not null fixes the comparison for all pairs. If all are null
    // the flag has no effect, since sameValue then decides on nulls alone.
    for (int i = 1; i + 1 < c.count(); i += 2)
        if (!c.isNull(i)) {
            numeric = c.isNumeric(i);
            break;
        }
    // The first match wins, so a repeated search value further on is not reached.
    for (int i = 1; i + 1 < c.count(); i += 2)
        if (sameValue(c, 0, i, numeric)) return decodeResult(c, i + 1);
    // An even count means one argument is left over after the pairs: the default.
    if (c.count() % 2 == 0) return decodeResult(c, c.count() - 1);
    c.setNull();
}

// The first argument decides: numbers compare as numbers, anything else as text.
void extreme(Call& c, bool greatest) {
    // One null anywhere makes the result null, so this runs before types are looked at and the
    // reads below find values.
    for (int i = 0; i < c.count(); ++i)
        if (c.isNull(i)) return c.setNull();
    // GREATEST(2, '10') compares numbers and gives 10; GREATEST('2', 10) compares texts and gives
    // '2', because '2' sorts after '1'.
    if (c.isNumeric(0)) {
        double best = *c.number(0);
        for (int i = 1; i < c.count(); ++i) {
            const double v = *c.number(i);
            if (greatest ? v > best : v < best) best = v;
        }
        // Dates are compared by their day numbers; the result is marked as a date again when the
        // first argument was one.
        return c.isDate(0) ? c.setDate(best) : c.setNumber(best);
    }
    QString best = *c.text(0);
    for (int i = 1; i < c.count(); ++i) {
        const QString v = *c.text(i);
        if (greatest ? v > best : v < best) best = v;
    }
    c.setText(best);
}
void greatest(Call& c) { extreme(c, true); }
void least(Call& c) { extreme(c, false); }

// ---- numbers ---------------------------------------------------------------

template <double (*F)(double)>
void unary(Call& c) {
    // F sees values only, never null. It is a template argument because entry needs a handler
    // whose address is known at compile time.
    if (auto v = c.number(0)) return c.setNumber(F(*v));
    c.setNull();
}

// These small functions have the exact double(double) shape that unary takes as its template
// argument.
double absValue(double v) { return std::fabs(v); }
// Both tests fail for zero, which gives 0.
double signValue(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }
double floorValue(double v) { return std::floor(v); }
double ceilValue(double v) { return std::ceil(v); }
double sqrtValue(double v) {
    // Checked first because std::sqrt would return NaN for a negative value instead of raising an
    // error.
    if (v < 0) outOfRange(v);
    return std::sqrt(v);
}

void absFn(Call& c) {
    // Integers stay integers, since a double cannot hold each one above 2^53: 9007199254740993
    // would become 9007199254740992. The smallest 64-bit integer has no positive counterpart in
    // that type, so it takes the double path.
    if (c.type(0) == SQLITE_INTEGER && sqlite3_value_int64(c.arg(0)) != INT64_MIN)
        return c.setInteger(std::llabs(sqlite3_value_int64(c.arg(0))));
    unary<absValue>(c);
}

void mod(Call& c) {
    const auto a = c.number(0), b = c.number(1);
    if (!a || !b) return c.setNull();
    c.setNumber(oracle::modNumber(*a, *b));
}

void power(Call& c) {
    const auto a = c.number(0), b = c.number(1);
    if (!a || !b) return c.setNull();
    // A negative base with a fractional exponent has no real result and std::pow would give NaN.
    // POWER(-8, 0.5) is refused, while POWER(-2, 3) passes and gives -8.
    if (*a < 0 && *b != std::trunc(*b)) outOfRange(*a);
    c.setNumber(std::pow(*a, *b));
}

// ROUND / TRUNC: of numbers to decimal places, of dates to a unit ('MM', 'YYYY'...).
void roundOrTrunc(Call& c, bool round) {
    if (c.isNull(0) || (c.count() > 1 && c.isNull(1))) return c.setNull();
    // A second argument that is text but not a number is a date unit, so the first argument is
    // read as a date whatever its type. A text such as '2' is not caught here and counts as
    // decimal places.
    if (c.count() > 1 && c.isNonNumericText(1)) {
        const double d = *c.date(0);
        const QString unit = *c.text(1);
        return c.setDate(round ? oracle::roundDate(d, unit) : oracle::truncDate(d, unit));
    }
    // Without a unit, a date, or a text that is no number and so must be a date, goes to the whole
    // day.
    if (c.isDate(0) || c.isNonNumericText(0)) {
        const double d = *c.date(0);
        return c.setDate(round ? oracle::roundDate(d, QStringLiteral("DD")) : oracle::truncDate(d, QStringLiteral("DD")));
    }
    // An integer has nothing to round; returning it as it came avoids the trip through double and
    // keeps all its digits.
    if (c.count() == 1 && c.type(0) == SQLITE_INTEGER) return c.setArg(0);
    const qint64 places = c.count() > 1 ? *c.integer(1) : 0;
    // Clamped while still 64 bits wide, so a huge count cannot wrap when narrowed to int. 400
    // places lie beyond the exponent range of a double on either side. Negative places count left
    // of the point: ROUND(1234, -2) gives 1200.
    const int p = static_cast<int>(std::clamp<qint64>(places, -400, 400));
    const double v = *c.number(0);
    c.setNumber(round ? oracle::roundNumber(v, p) : oracle::truncNumber(v, p));
}
void roundFn(Call& c) { roundOrTrunc(c, true); }
void truncFn(Call& c) { roundOrTrunc(c, false); }

// ---- conversions -----------------------------------------------------------

// Masks read before, by their text: a statement that runs for one row at a time (SQLite keeps
// nothing between its runs) reads its masks once in the process. Parsed masks never change, so
// copies are shared across threads; a bad date mask is not kept (it fails again where it is used).
class MasksByText {
public:
    // An empty result means the text is no number mask, and that answer is cached too, so a date
    // mask is not tried as a number mask again while its entry stays. The mask is parsed with the
    // lock released; two threads may parse the same one, and emplace then keeps the first.
    std::optional<oracle::NumberFormat> number(const QByteArray& text, const QString& mask) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            // The copy is made while the lock is held, because another thread may clear the map
            // right after.
            if (auto it = numbers_.find(text); it != numbers_.end()) return it->second;
        }
        std::optional<oracle::NumberFormat> read;
        try {
            read.emplace(mask);
        } catch (const core::EDatabaseError&) {
            // not a number mask
        }
        const std::lock_guard<std::mutex> lock(mutex_);
        // A full map is emptied whole before the new entry goes in. This costs only rereading,
        // since callers hold their own copies.
        if (numbers_.size() >= kMost) numbers_.clear();
        numbers_.emplace(text, read);
        return read;
    }
    // Same steps as number, but a bad mask throws from the constructor, before anything is stored.
    // Copying a DateMask is cheap: copies share one token list.
    oracle::DateMask date(const QByteArray& text, const QString& mask) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (auto it = dates_.find(text); it != dates_.end()) return it->second;
        }
        oracle::DateMask read(mask);
        const std::lock_guard<std::mutex> lock(mutex_);
        if (dates_.size() >= kMost) dates_.clear();
        dates_.emplace(text, read);
        return read;
    }

private:
    // The limit holds for each map separately.
    static constexpr size_t kMost = 512;
    // Guards both maps; hold it for any access to either.
    std::mutex mutex_;
    // Keyed by the mask's UTF-8 bytes; an empty value records a mask that is not a number mask.
    std::map<QByteArray, std::optional<oracle::NumberFormat>> numbers_;
    std::map<QByteArray, oracle::DateMask> dates_;
};

// Built on the first call, which C++ makes happen once even when threads race, and kept until the
// process ends.
MasksByText& masksByText() {
    static MasksByText masks;
    return masks;
}

// A TO_CHAR / TO_DATE mask read once for the rows of a statement (SQLite keeps it while the mask
// is a constant of the statement): as a number mask when it is one, as a date mask when asked.
struct ToCharMask {
    // The mask's raw bytes, compared with the argument on later rows; mask holds the same text
    // decoded.
    QByteArray text;
    QString mask;
    std::optional<oracle::NumberFormat> number;
    // Tells "not tried yet" from "tried and not a number mask", since number is empty in both
    // cases.
    bool numberRead = false;
    // Needs no such flag: a failed read throws and leaves it empty, so the next use tries again.
    std::optional<oracle::DateMask> date;

    // The pointer leads into this object, so it lasts only as long as SQLite keeps the mask.
    const oracle::NumberFormat* asNumber() {
        if (!numberRead) {
            number = masksByText().number(text, mask);
            numberRead = true;
        }
        return number ? &*number : nullptr;
    }
    // Read on demand, because reading a pure number mask as a date mask could raise an error
    // nobody asked for.
    const oracle::DateMask& asDate() {
        if (!date) date.emplace(masksByText().date(text, mask));
        return *date;
    }
};

// Null when SQLite could not keep it (then the mask is read for this row alone).
ToCharMask* toCharMask(Call& c) {
    // The text must be fetched before its size: this call may convert the value to UTF-8, and
    // sqlite3_value_bytes then counts the converted form.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(c.arg(1)));
    const int size = sqlite3_value_bytes(c.arg(1));
    auto* kept = static_cast<ToCharMask*>(c.auxData(1));
    // Sizes are compared first so that memcmp stays inside both buffers. Different bytes mean the
    // mask has changed and must be read anew.
    if (kept && kept->text.size() == size && std::memcmp(kept->text.constData(), bytes, static_cast<size_t>(size)) == 0) return kept;
    auto* mask = new ToCharMask;
    mask->text = QByteArray(bytes, size);
    mask->mask = QString::fromUtf8(mask->text);
    // From here SQLite owns the object and frees it through the lambda, possibly at once. An
    // earlier kept mask is freed as well, so neither old pointer may be used afterwards.
    c.setAuxData(1, mask, [](void* p) { delete static_cast<ToCharMask*>(p); });
    // Asked back from SQLite instead of returning mask, which may already be deleted.
    return static_cast<ToCharMask*>(c.auxData(1));
}

// The value's type comes first, then the mask's kind: a date is formatted by the date mask,
// another value by a number mask if the mask is one, and otherwise it is converted to a date.
void toChar(Call& c) {
    if (c.isNull(0) || (c.count() > 1 && c.isNull(1))) return c.setNull();
    if (c.count() == 1) return c.setText(*c.text(0));
    // Only a text mask is kept by its bytes; another type is converted for this row alone.
    ToCharMask* kept = c.type(1) == SQLITE_TEXT ? toCharMask(c) : nullptr;
    // Makes the same three choices as the lines after it, without the kept mask; a change to one
    // path belongs in the other too.
    if (!kept) {
        const QString mask = *c.text(1);
        if (c.isDate(0)) return c.setText(oracle::formatDate(*c.number(0), mask));
        if (oracle::isNumberMask(mask)) return c.setText(oracle::formatNumber(*c.number(0), mask));
        return c.setText(oracle::formatDate(*c.date(0), mask));
    }
    // Tested before the number mask because a date is held as a number and would otherwise be
    // tried as one.
    if (c.isDate(0)) return c.setText(kept->asDate().format(*c.number(0)));
    if (const oracle::NumberFormat* numero = kept->asNumber()) return c.setText(numero->format(*c.number(0)));
    c.setText(kept->asDate().format(*c.date(0)));
}

void toDate(Call& c) {
    if (c.isNull(0) || (c.count() > 1 && c.isNull(1))) return c.setNull();
    // The mask is read only where a text is read by it.
    std::optional<oracle::DateMask> desta;
    // Returns a reference, so what it refers to must outlive the lambda call: the static default,
    // the mask SQLite keeps, or desta, which is declared outside for that reason.
    auto mask = [&]() -> const oracle::DateMask& {
        static const oracle::DateMask padrao(oracle::kDefaultDateInputMask);
        if (c.count() < 2) return padrao;
        if (ToCharMask* kept = c.type(1) == SQLITE_TEXT ? toCharMask(c) : nullptr) return kept->asDate();
        return desta.emplace(*c.text(1));
    };
    if (c.isNumeric(0)) {
        // A number is already a day number; an integer may also be digits for the mask (20240131, 'YYYYMMDD').
        if (c.count() > 1 && c.type(0) == SQLITE_INTEGER) {
            // 20240131 with 'YYYYMMDD' is read as 31 January 2024. Any database error raised here
            // leads to the day number below instead.
            try {
                return c.setDate(mask().parse(*c.text(0), db::serverNow()));
            } catch (const core::EDatabaseError&) {
            }
        }
        return c.setDate(*c.number(0));
    }
    // The server's clock fills in what the text leaves out: TO_DATE('15', 'DD') is the 15th of the
    // current month at midnight.
    c.setDate(mask().parse(*c.text(0), db::serverNow()));
}

void toNumber(Call& c) {
    if (c.isNull(0)) return c.setNull();
    // Numbers pass unchanged, so an integer stays one, and a mask is not consulted.
    if (c.isNumeric(0)) return c.setArg(0);
    // A null mask counts as no mask here, whereas TO_CHAR and TO_DATE return null for it.
    if (c.count() > 1 && !c.isNull(1)) return c.setNumber(oracle::parseNumber(*c.text(0), *c.text(1)));
    c.setNumber(*c.number(0));
}

// ---- dates -----------------------------------------------------------------

void addMonths(Call& c) {
    const auto d = c.date(0);
    const auto n = c.integer(1);
    if (!d || !n) return c.setNull();
    // 120000 months are 10000 years, more than the span of four-digit years. The clamp comes
    // before the cast so that a huge count cannot wrap in int.
    c.setDate(oracle::addMonths(*d, static_cast<int>(std::clamp<qint64>(*n, -120000, 120000))));
}

void lastDay(Call& c) {
    if (auto d = c.date(0)) return c.setDate(oracle::lastDay(*d));
    c.setNull();
}

void monthsBetween(Call& c) {
    const auto a = c.date(0), b = c.date(1);
    if (!a || !b) return c.setNull();
    c.setNumber(oracle::monthsBetween(*a, *b));
}

void nextDay(Call& c) {
    const auto d = c.date(0);
    const auto name = c.text(1);
    if (!d || !name) return c.setNull();
    c.setDate(oracle::nextDay(*d, *name));
}

void sysdate(Call& c) {
    // The server's clock to the second, as a DATE holds it.
    const core::TDateTime now = db::serverNow();
    const QTime t = now.toTime();
    // Rebuilding the time from hour, minute and second drops the milliseconds: 10:15:30.750
    // becomes 10:15:30.
    c.setDate(core::TDateTime::fromDateAndTime(now.toDate(), QTime(t.hour(), t.minute(), t.second())).value);
}

void dateLiteral(Call& c) {
    if (auto t = c.text(0)) return c.setDate(oracle::dateLiteral(*t));
    c.setNull();
}

void user(Call& c) {
    // Read from the session at each call; having no connection gives null, not an error.
    if (Connection* conn = c.connection()) return c.setText(conn->session().userName);
    c.setNull();
}

// The sessions keep Brasília's offset.
void sessionTimeZone(Call& c) { c.setText(QStringLiteral("-03:00")); }

void uid(Call& c) {
    if (Connection* conn = c.connection()) return c.setInteger(conn->session().uid);
    c.setNull();
}

// SYS_CONTEXT('USERENV', parameter): the session's id and user; any other name is refused.
void sysContext(Call& c) {
    const auto ns = c.text(0), param = c.text(1);
    Connection* conn = c.connection();
    if (!ns || !param || !conn) return c.setNull();
    // Namespace and parameter match in any letter case. An unknown parameter of USERENV falls
    // through to the same error as an unknown namespace, which quotes both as the caller wrote
    // them.
    if (ns->toUpper() == QLatin1String("USERENV")) {
        const QString p = param->toUpper();
        if (p == QLatin1String("SESSIONID")) return c.setInteger(conn->session().sessionId);
        if (p == QLatin1String("SESSION_USER")) return c.setText(conn->session().userName);
    }
    c.setError(QStringLiteral("SYS_CONTEXT('%1', '%2') não suportado").arg(*ns, *param));
}

// ---- text ------------------------------------------------------------------

void concat(Call& c) {
    // Nulls are skipped, not spread to the result: 'a' joined with NULL is 'a'.
    QString out;
    for (int i = 0; i < c.count(); ++i)
        if (auto t = c.text(i)) out += *t;
    c.setText(out);
}

void length(Call& c) {
    // Counts QString units, not bytes: 'ção' gives 3, though it takes 5 bytes in UTF-8.
    if (auto t = c.text(0)) return c.setNumber(static_cast<double>(t->size()));
    c.setNull();
}

template <QString (*F)(const QString&)>
void textUnary(Call& c) {
    if (auto t = c.text(0)) return c.setText(F(*t));
    c.setNull();
}
QString upperText(const QString& s) { return s.toUpper(); }
QString lowerText(const QString& s) { return s.toLower(); }

void substrFn(Call& c) {
    const auto s = c.text(0);
    const auto start = c.integer(1);
    if (!s || !start) return c.setNull();
    // A missing length means up to the end of the text; a length given as null makes the result
    // null below.
    if (c.count() < 3) return c.setText(oracle::substr(*s, *start));
    const auto len = c.integer(2);
    if (!len) return c.setNull();
    c.setText(oracle::substr(*s, *start, *len));
}

void instrFn(Call& c) {
    const auto s = c.text(0), sub = c.text(1);
    // Absent arguments default to 1 inside an optional, so that a null the caller did pass still
    // shows as empty and gives null.
    const auto start = c.count() > 2 ? c.integer(2) : std::optional<qint64>(1);
    const auto occurrence = c.count() > 3 ? c.integer(3) : std::optional<qint64>(1);
    if (!s || !sub || !start || !occurrence) return c.setNull();
    c.setNumber(static_cast<double>(oracle::instr(*s, *sub, *start, *occurrence)));
}

void pad(Call& c, bool left) {
    const auto s = c.text(0);
    const auto n = c.integer(1);
    // The default space applies only when the argument is absent; an explicit null gives a null
    // result.
    const auto with = c.count() > 2 ? c.text(2) : std::optional<QString>(QStringLiteral(" "));
    if (!s || !n || !with) return c.setNull();
    c.setText(left ? oracle::lpad(*s, *n, *with) : oracle::rpad(*s, *n, *with));
}
void lpadFn(Call& c) { pad(c, true); }
void rpadFn(Call& c) { pad(c, false); }

// Here the text comes first and the optional set second, the reverse of trimChar. Without a set,
// spaces are trimmed.
void trimWith(Call& c, bool leading, bool trailing) {
    const auto s = c.text(0);
    const auto set = c.count() > 1 ? c.text(1) : std::optional<QString>(QStringLiteral(" "));
    if (!s || !set) return c.setNull();
    c.setText(oracle::trimSet(*s, *set, leading, trailing));
}
void trimFn(Call& c) { trimWith(c, true, true); }
void ltrimFn(Call& c) { trimWith(c, true, false); }
void rtrimFn(Call& c) { trimWith(c, false, true); }

// TRIM(LEADING 'c' FROM x) and its kin: the trim character comes first.
void trimChar(Call& c, bool leading, bool trailing) {
    const auto ch = c.text(0), s = c.text(1);
    if (!ch || !s) return c.setNull();
    // TRIM(BOTH 'ab' FROM x) stops here; sets of several characters are for the TRIM, LTRIM and
    // RTRIM functions with a second argument.
    if (ch->size() != 1) throw core::EDatabaseError(30001, QStringLiteral("ORA-30001: trim set should have only one character"));
    c.setText(oracle::trimSet(*s, *ch, leading, trailing));
}
void trimLeading(Call& c) { trimChar(c, true, false); }
void trimTrailing(Call& c) { trimChar(c, false, true); }
void trimBoth(Call& c) { trimChar(c, true, true); }

void replaceFn(Call& c) {
    const auto s = c.text(0), from = c.text(1);
    const auto to = c.count() > 2 ? c.text(2) : std::nullopt;
    if (!s) return c.setNull();
    // Nothing to look for leaves the text as it is, and must be settled before from is
    // dereferenced below.
    if (!from) return c.setText(*s);
    // A null or absent replacement removes the matches: REPLACE('a-b', '-') gives 'ab'. The copy
    // is needed because QString::replace changes its object.
    c.setText(QString(*s).replace(*from, to.value_or(QString())));
}

void translateFn(Call& c) {
    const auto s = c.text(0), from = c.text(1), to = c.text(2);
    if (!s || !from || !to) return c.setNull();
    c.setText(oracle::translate(*s, *from, *to));
}

void chr(Call& c) {
    const auto n = c.integer(0);
    if (!n) return c.setNull();
    // 0x10FFFF is the last Unicode code point. The test uses the 64-bit value, before the cast
    // could cut it down to a valid-looking one.
    if (*n < 0 || *n > 0x10FFFF) outOfRange(static_cast<double>(*n));
    const char32_t cp = static_cast<char32_t>(*n);
    c.setText(QString::fromUcs4(&cp, 1));
}

// The bytes a text of hexadecimal digits spells (stored models and pictures in scripts).
void hextoraw(Call& c) {
    const auto s = c.text(0);
    if (!s) return c.setNull();
    // Characters outside Latin-1 become '?', which is no hexadecimal digit, so the check below
    // refuses them.
    const QByteArray digitos = s->toLatin1();
    // Two digits make a byte: '4F4B' gives the bytes 4F and 4B. The check must precede fromHex,
    // which skips bad characters silently. isxdigit needs the unsigned cast because a negative
    // char is outside its domain.
    if (digitos.size() % 2 != 0 || std::any_of(digitos.begin(), digitos.end(), [](char d) { return !std::isxdigit(uchar(d)); }))
        throw core::Exception(QStringLiteral("ORA-01465: invalid hex number"));
    c.setBlob(QByteArray::fromHex(digitos));
}

void ascii(Call& c) {
    const auto s = c.text(0);
    if (!s) return c.setNull();
    // Going through UCS-4 yields the whole code point even for a surrogate pair; 'ç' gives 231.
    // value(0) answers 0 when there is no character.
    c.setNumber(static_cast<double>(s->toUcs4().value(0)));
}

// ---- registration ------------------------------------------------------------

template <void (*F)(Call&)>
void entry(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // SQLite is C code and no exception may unwind through it, so handler errors are caught here
    // and become the statement's error text.
    Call call(ctx, argc, argv);
    try {
        F(call);
    } catch (const core::Exception& e) {
        call.setError(e.Message());
    } catch (const std::exception& e) {
        call.setError(QString::fromUtf8(e.what()));
    }
}

using Entry = void (*)(sqlite3_context*, int, sqlite3_value**);

struct Function {
    const char* name;
    // One registration per count; SQLite itself rejects calls with a count not listed.
    std::vector<int> argCounts;  // -1: any number
    Entry fn;
    // SQLite may reuse the result of a deterministic function for equal arguments, so the clock
    // and session entries set this to false.
    bool deterministic = true;
    // Needed also by a handler that merely passes on an argument that may be a date, as NVL does,
    // not only by those that compute one.
    bool dated = false;  // may return a date (sets the date subtype)
};

}  // namespace

// The connection is handed over as a plain pointer with no destructor, so it must outlive the
// functions registered on the handle.
void installOracleFunctions(sqlite3* handle, Connection* connection) {
    const std::vector<Function> functions = {
        {"NVL", {2}, &entry<nvl>, true, true},
        {"NVL2", {3}, &entry<nvl2>, true, true},
        {"DECODE", {-1}, &entry<decode>, true, true},
        {"GREATEST", {-1}, &entry<greatest>, true, true},
        {"LEAST", {-1}, &entry<least>, true, true},
        {"MOD", {2}, &entry<mod>},
        {"ABS", {1}, &entry<absFn>},
        {"SIGN", {1}, &entry<unary<signValue>>},
        {"FLOOR", {1}, &entry<unary<floorValue>>},
        {"CEIL", {1}, &entry<unary<ceilValue>>},
        {"POWER", {2}, &entry<power>},
        {"SQRT", {1}, &entry<unary<sqrtValue>>},
        {"ROUND", {1, 2}, &entry<roundFn>, true, true},
        {"TRUNC", {1, 2}, &entry<truncFn>, true, true},
        {"TO_CHAR", {1, 2, 3}, &entry<toChar>},
        {"TO_DATE", {1, 2, 3}, &entry<toDate>, true, true},
        {"TO_NUMBER", {1, 2, 3}, &entry<toNumber>},
        {"ADD_MONTHS", {2}, &entry<addMonths>, true, true},
        {"LAST_DAY", {1}, &entry<lastDay>, true, true},
        {"MONTHS_BETWEEN", {2}, &entry<monthsBetween>},
        {"NEXT_DAY", {2}, &entry<nextDay>, true, true},
        {"LPAD", {2, 3}, &entry<lpadFn>},
        {"RPAD", {2, 3}, &entry<rpadFn>},
        {"INSTR", {2, 3, 4}, &entry<instrFn>},
        {"SUBSTR", {2, 3}, &entry<substrFn>},
        {"LENGTH", {1}, &entry<length>},
        {"UPPER", {1}, &entry<textUnary<upperText>>},
        {"LOWER", {1}, &entry<textUnary<lowerText>>},
        {"INITCAP", {1}, &entry<textUnary<oracle::initcap>>},
        {"TRIM", {1, 2}, &entry<trimFn>},
        {"LTRIM", {1, 2}, &entry<ltrimFn>},
        {"RTRIM", {1, 2}, &entry<rtrimFn>},
        {"REPLACE", {2, 3}, &entry<replaceFn>},
        {"TRANSLATE", {3}, &entry<translateFn>},
        {"CHR", {1}, &entry<chr>},
        {"ASCII", {1}, &entry<ascii>},
        {"HEXTORAW", {1}, &entry<hextoraw>},
        {"CONCAT", {2}, &entry<concat>},
        {"ORA_CONCAT", {-1}, &entry<concat>},
        {"ORA_TRIM_LEADING", {2}, &entry<trimLeading>},
        {"ORA_TRIM_TRAILING", {2}, &entry<trimTrailing>},
        {"ORA_TRIM_BOTH", {2}, &entry<trimBoth>},
        {"ORA_DATE_LITERAL", {1}, &entry<dateLiteral>, true, true},
        {"ORA_SYSDATE", {0}, &entry<sysdate>, false, true},
        {"ORA_USER", {0}, &entry<user>, false},
        {"ORA_UID", {0}, &entry<uid>, false},
        {"ORA_SESSIONTIMEZONE", {0}, &entry<sessionTimeZone>, false},
        {"SYS_CONTEXT", {2}, &entry<sysContext>, false},
    };
    for (const Function& f : functions) {
        // SQLITE_SUBTYPE lets a handler see the subtype of its arguments, the mark that tells a
        // date from a plain number.
        int flags = SQLITE_UTF8 | SQLITE_SUBTYPE | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
#ifdef SQLITE_RESULT_SUBTYPE
        // Older SQLite headers do not define this flag; where it exists, it announces that the
        // function may set a subtype on its result.
        if (f.dated) flags |= SQLITE_RESULT_SUBTYPE;
#endif
        for (int n : f.argCounts) {
            // ROUND, with counts 1 and 2, is registered twice with the same handler, which looks
            // at the count itself.
            const int rc = sqlite3_create_function_v2(handle, f.name, n, flags, connection, f.fn, nullptr, nullptr, nullptr);
            // The first failure ends the installation; functions registered before it stay on the
            // handle.
            if (rc != SQLITE_OK)
                throw core::EDatabaseError(QStringLiteral("Não foi possível registrar a função %1: %2")
                                               .arg(QLatin1String(f.name), QString::fromUtf8(sqlite3_errstr(rc))));
        }
    }
    // Runs after the table: SQLite replaces a function registered again with the same name, count
    // and encoding, so on a clash the later one would win.
    installStoreFunction(handle);
    installXmlFunctions(handle);
    installOracleAggregates(handle, connection);
}

}  // namespace db::sqlite
