/*
 * Reads the arguments of a SQLite function call with Oracle's conversions and writes its result
 * back. The stored type picks the conversion, and the date subtype tells a date from a plain
 * number when it is printed. Readers return nullopt for null or empty input, so a caller can pass
 * null through.
 */
#include "platform/db/OracleCall.h"

#include "platform/db/OracleDate.h"
#include "platform/db/OracleNumber.h"
#include "platform/db/ServerHooks.h"

#include "platform/core/Exceptions.h"

#include <cmath>

namespace db::sqlite {

namespace {
QString rawText(sqlite3_value* v) {
    // The text is fetched before its length, because this call may convert the value and the byte
    // count then refers to the UTF-8 form.
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QString::fromUtf8(p, sqlite3_value_bytes(v));
}
const oracle::DateMask& defaultDateOutput() {
    static const oracle::DateMask mask(oracle::kDefaultDateOutputMask);
    return mask;
}
}  // namespace

bool OracleCall::isNull(int i) const {
    const int t = type(i);
    return t == SQLITE_NULL || ((t == SQLITE_TEXT || t == SQLITE_BLOB) && sqlite3_value_bytes(argv_[i]) == 0);
}

bool OracleCall::isNumeric(int i) const { return type(i) == SQLITE_INTEGER || type(i) == SQLITE_FLOAT; }

bool OracleCall::isNonNumericText(int i) const {
    return type(i) == SQLITE_TEXT && !isNull(i) && !oracle::textToNumber(rawText(argv_[i]));
}

std::optional<QString> OracleCall::text(int i) const {
    if (isNull(i)) return std::nullopt;
    switch (type(i)) {
    case SQLITE_INTEGER:
        // A date is stored as a plain number, so the subtype has to be tested before the digits
        // are printed.
        if (isDate(i)) return defaultDateOutput().format(static_cast<double>(sqlite3_value_int64(argv_[i])));
        return QString::number(sqlite3_value_int64(argv_[i]));
    case SQLITE_FLOAT:
        if (isDate(i)) return defaultDateOutput().format(sqlite3_value_double(argv_[i]));
        return oracle::numberToText(sqlite3_value_double(argv_[i]));
    default:
        return rawText(argv_[i]);
    }
}

std::optional<double> OracleCall::number(int i) const {
    if (isNull(i)) return std::nullopt;
    if (isNumeric(i)) return sqlite3_value_double(argv_[i]);
    if (type(i) == SQLITE_BLOB) throw core::EDatabaseError(1722, QStringLiteral("ORA-01722: invalid number"));
    return oracle::parseNumber(rawText(argv_[i]));
}

std::optional<qint64> OracleCall::integer(int i) const {
    // Integers skip number(), whose double would lose digits beyond 2^53.
    if (type(i) == SQLITE_INTEGER) return sqlite3_value_int64(argv_[i]);
    const auto v = number(i);
    if (!v) return std::nullopt;
    return static_cast<qint64>(std::trunc(*v));
}

std::optional<double> OracleCall::date(int i) const {
    if (isNull(i)) return std::nullopt;
    if (isNumeric(i)) return sqlite3_value_double(argv_[i]);
    // The current server time is there to supply the date parts that the text leaves out.
    return oracle::parseDate(rawText(argv_[i]), oracle::kDefaultDateInputMask, db::serverNow());
}

void OracleCall::setText(const QString& s) {
    if (s.isEmpty()) return setNull();
    const QByteArray u = s.toUtf8();
    sqlite3_result_text64(ctx_, u.constData(), static_cast<sqlite3_uint64>(u.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void OracleCall::setNumber(double v) {
    if (!std::isfinite(v)) throw core::EDatabaseError(1426, QStringLiteral("ORA-01426: numeric overflow"));
    constexpr double kExact = 9007199254740992.0;  // 2^53
    // 5.0 goes back as the integer 5 and 2.5 as a double. Beyond 2^53 a double no longer tells
    // neighbouring integers apart, so such values stay doubles.
    if (v == std::trunc(v) && std::fabs(v) <= kExact)
        sqlite3_result_int64(ctx_, static_cast<sqlite3_int64>(v));
    else
        sqlite3_result_double(ctx_, v);
}

void OracleCall::setDate(double day) {
    sqlite3_result_double(ctx_, day);
    // Set after the value it marks; isDate() looks for it when this result becomes the argument of
    // another call.
    sqlite3_result_subtype(ctx_, kDateSubtype);
}

void OracleCall::setArg(int i) {
    if (isNull(i)) return setNull();
    sqlite3_result_value(ctx_, argv_[i]);
}

void OracleCall::setError(const QString& message) {
    const QByteArray u = message.toUtf8();
    sqlite3_result_error(ctx_, u.constData(), static_cast<int>(u.size()));
}

}  // namespace db::sqlite
