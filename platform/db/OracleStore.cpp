/*
 * Registers an SQL function on an SQLite connection that fits a value to a column's declared type
 * before it is stored. For a value that is not Null, store() takes the column's type from a
 * per-connection cache, hands the value to the converter for that kind, and turns exceptions into
 * SQL errors. The authorizer callback works on the same cache object: its counter makes entries
 * filled before a later prepare stale. The callback also leaves per-thread notes about the master
 * database, so resetMasterTouched() has to run before the prepare that masterWasTouched() is asked
 * about.
 */
#include "platform/db/OracleStore.h"
#include "platform/db/SqliteDriver.h"

#include "platform/db/OracleCall.h"
#include "platform/db/OracleDate.h"
#include "platform/db/OracleNumber.h"
#include "platform/db/ServerHooks.h"

#include "platform/core/Exceptions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <unordered_map>

namespace db::sqlite {

namespace {

enum class Kind { Other, Number, Date, Text };

// What a declared type asks of a value, worked out once so that storing a row needs no parsing or
// powers. NUMBER(15,2) gives scale 2, factor 100 and limit 10^13.
struct ColumnType {
    Kind kind = Kind::Other;
    int size = 0;         // Text: the length, 0 when not given
    bool scaled = false;  // Number: rounded to `scale` places
    int scale = 0;
    double factor = 1;    // Number: 10^scale
    double limit = 0;     // Number: magnitudes from here on are past the precision (0: none)
    std::string name;     // the column, for messages
};

// Column types by table and column, per connection. Every statement prepared on the
// connection (the engine's authorizer sees them all) may follow a schema change: a
// statement never runs on a changed schema without being prepared again first, so
// entries older than the last prepare are dropped.
struct StoreCache {
    // Counts authorizer callbacks, of which one prepare can make several; only its being equal to
    // filledAt or not matters.
    quint64 prepares = 0;
    quint64 filledAt = 0;
    std::unordered_map<std::string, ColumnType> entries;
    std::string key;  // reused for lookups
};

// Both notes belong to the thread, not to a connection, so they gather over every prepare on it
// until the reset.
thread_local bool masterTouched = false;
thread_local std::vector<std::string> tablesWithoutColumns;  // read with no column, so no file named

// The engine's authorizer: counts prepares, notes a table found in the master database and keeps
// the server's private tables out of reach.
int countPrepare(void* cache, int action, const char* arg1, const char* arg2, const char* database, const char*) {
    ++static_cast<StoreCache*>(cache)->prepares;
    if (database && sqlite3_stricmp(database, "MASTER") == 0) masterTouched = true;
    // SQLite reports a table read without any column, as in SELECT COUNT(*), with an empty column
    // name, and with no database when the statement does not qualify the table. The name is kept
    // so that masterWasTouched() can find out where it lives.
    if (action == SQLITE_READ && !database && arg1 && arg2 && !*arg2) tablesWithoutColumns.emplace_back(arg1);
    return authorizePrivateTables(action, arg1, arg2);
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// "NUMBER(15,2)", "VARCHAR2(40)", "DATE", "DOUBLE PRECISION" ...
ColumnType parseDeclared(const char* decl) {
    // No declared type leaves Kind::Other, which stores the value unchanged.
    ColumnType c;
    if (!decl) return c;
    const char* p = decl;
    std::string base;
    for (; *p && *p != '('; ++p) base += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    while (!base.empty() && base.front() == ' ') base.erase(0, 1);
    // A precision of -1 means none was given; the scale defaults to 0, so NUMBER(10) reads as {10,
    // 0}.
    int args[2] = {-1, 0};
    int given = 0;
    if (*p == '(') {
        // A '*' counts as given but leaves its default: NUMBER(*,2) gets scale 2 and no limit.
        // Whatever follows the digits is skipped up to the comma or parenthesis, so VARCHAR2(40
        // CHAR) reads 40.
        for (++p; *p && *p != ')' && given < 2; ++given) {
            while (*p == ' ') ++p;
            const bool negative = *p == '-';
            if (negative) ++p;
            if (std::isdigit(static_cast<unsigned char>(*p))) {
                int v = 0;
                for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) v = v * 10 + (*p - '0');
                args[given] = negative ? -v : v;
            } else if (*p == '*') {
                ++p;
            }
            while (*p && *p != ',' && *p != ')') ++p;
            if (*p == ',') ++p;
        }
    }
    if (base == "NUMBER" || base == "NUMERIC" || base == "DECIMAL") {
        c.kind = Kind::Number;
        // A bare NUMBER stays unscaled and unlimited.
        if (given > 0) {
            c.scaled = true;
            c.scale = args[1];
            c.factor = std::pow(10.0, c.scale);
            // NUMBER(5,2) gives 10^(5-2) = 1000, the first magnitude that no longer fits.
            if (args[0] > 0) c.limit = std::pow(10.0, args[0] - args[1]);
        }
    } else if (base == "INTEGER" || base == "INT" || base == "SMALLINT") {
        c.kind = Kind::Number;
        c.scaled = true;
    } else if (base == "FLOAT" || base == "REAL" || startsWith(base, "DOUBLE") || startsWith(base, "BINARY_")) {
        c.kind = Kind::Number;
    } else if (base == "DATE" || startsWith(base, "TIMESTAMP")) {
        c.kind = Kind::Date;
    } else if (base.find("CHAR") != std::string::npos) {
        // Matches by substring, so NVARCHAR2 counts as well as CHAR.
        c.kind = Kind::Text;
        c.size = std::max(args[0], 0);
    }
    return c;
}

// The column at a position of the table, as the table is now.
ColumnType columnAt(sqlite3* db, const char* table, sqlite3_int64 position) {
    // A failed prepare or an unknown position returns Kind::Other with no name. Preparing this
    // query also calls the authorizer, which lookup() allows for.
    ColumnType c;
    sqlite3_stmt* st = nullptr;
    const char* sql = "SELECT name, type FROM pragma_table_info(?1) WHERE cid = ?2";
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return c;
    sqlite3_bind_text(st, 1, table, -1, SQLITE_STATIC);
    sqlite3_bind_int64(st, 2, position);
    if (sqlite3_step(st) == SQLITE_ROW) {
        c = parseDeclared(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        c.name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    sqlite3_finalize(st);
    return c;
}

ColumnType columnNamed(sqlite3* db, const char* table, const char* column) {
    // The text belongs to SQLite, so it is parsed at once and not kept. With no database named,
    // SQLite searches all the attached ones.
    const char* decl = nullptr;
    const int rc = sqlite3_table_column_metadata(db, nullptr, table, column, &decl, nullptr, nullptr, nullptr, nullptr);
    ColumnType c = rc == SQLITE_OK ? parseDeclared(decl) : ColumnType{};
    c.name = column;
    return c;
}

// The returned reference points into the cache and holds until a later call finds the counter
// moved and clears the entries.
const ColumnType& lookup(sqlite3_context* ctx, sqlite3_value** argv) {
    auto& cache = *static_cast<StoreCache*>(sqlite3_user_data(ctx));
    if (cache.filledAt != cache.prepares) {
        cache.entries.clear();
        cache.filledAt = cache.prepares;
    }
    const char* table = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    // Read before sqlite3_value_text below, which may convert the value in place and leave its
    // type undefined.
    const bool byPosition = sqlite3_value_type(argv[2]) == SQLITE_INTEGER;
    cache.key.assign(table ? table : "");
    // The separator keeps pairs apart: without it 'A' + '1B' and 'A1' + 'B' would share a key.
    cache.key += '\x1f';
    cache.key += reinterpret_cast<const char*>(sqlite3_value_text(argv[2]));
    if (auto it = cache.entries.find(cache.key); it != cache.entries.end()) return it->second;
    sqlite3* db = sqlite3_context_db_handle(ctx);
    ColumnType found = byPosition ? columnAt(db, table, sqlite3_value_int64(argv[2]))
                                  : columnNamed(db, table, reinterpret_cast<const char*>(sqlite3_value_text(argv[2])));
    // Without this, the prepare made by columnAt() would have the next call throw away the entry
    // just added.
    cache.filledAt = cache.prepares;  // the look-up's own statement changed nothing
    return cache.entries.emplace(cache.key, std::move(found)).first->second;
}

[[noreturn]] void inconsistent(const char* expected, const char* got) {
    throw core::EDatabaseError(932, QStringLiteral("ORA-00932: inconsistent datatypes: expected %1 got %2")
                                        .arg(QLatin1String(expected), QLatin1String(got)));
}

QString quotedTable(const QString& table) {
    QStringList parts = table.split(QLatin1Char('.'));
    for (QString& p : parts) p = QLatin1Char('"') + p + QLatin1Char('"');
    return parts.join(QLatin1Char('.'));
}

[[noreturn]] void tooLarge(const OracleCall& c, const ColumnType& col, qint64 actual) {
    const QString table = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(c.arg(1))));
    throw core::EDatabaseError(12899, QStringLiteral("ORA-12899: value too large for column %1.\"%2\" (actual: %3, maximum: %4)")
                                          .arg(quotedTable(table), QString::fromStdString(col.name))
                                          .arg(actual)
                                          .arg(col.size));
}

// Skips continuation bytes (10xxxxxx): 'ção' takes 5 bytes and counts 3.
qint64 utf8Length(const unsigned char* s, int bytes) {
    qint64 n = 0;
    for (int i = 0; i < bytes; ++i) n += (s[i] & 0xC0) != 0x80;
    return n;
}

void storeNumber(OracleCall& c, const ColumnType& col, double v) {
    // With scale 2, 12.5 is 1250 whole units and skips the decimal rounding, while 2.675 goes to
    // roundNumber and becomes 2.68. From 2^53 on every double is whole, so the test would prove
    // nothing there.
    if (col.scaled) {
        // A whole number of units of the scale: k / 10^scale is the value already.
        const double units = v * col.factor;
        v = units == std::trunc(units) && std::fabs(units) < 9007199254740992.0 ? units / col.factor
                                                                                : oracle::roundNumber(v, col.scale);
    }
    // Checked after rounding, because rounding can reach the limit: in NUMBER(5,2), 999.995
    // becomes 1000 and is refused.
    if (col.limit > 0 && std::fabs(v) >= col.limit)
        throw core::EDatabaseError(1438, QStringLiteral("ORA-01438: value larger than specified precision allowed for this column"));
    c.setNumber(v);
}

void toNumberColumn(OracleCall& c, const ColumnType& col) {
    switch (c.type(0)) {
    case SQLITE_INTEGER:
        // A date arrives as a day number, so the storage type alone does not tell it from a plain
        // number.
        if (c.isDate(0)) inconsistent("NUMBER", "DATE");
        // Nothing to round or limit, so the integer skips the trip through a double, which cannot
        // hold every 64-bit value.
        if (col.limit == 0 && col.scale >= 0) return c.setArg(0);
        return storeNumber(c, col, sqlite3_value_double(c.arg(0)));
    case SQLITE_FLOAT:
        if (c.isDate(0)) inconsistent("NUMBER", "DATE");
        if (!col.scaled && col.limit == 0) return c.setArg(0);
        return storeNumber(c, col, sqlite3_value_double(c.arg(0)));
    case SQLITE_BLOB: inconsistent("NUMBER", "BINARY");
    // Text is what is left here, since store() has already answered Null.
    default: return storeNumber(c, col, *c.number(0));
    }
}

// DD/MM/YYYY...: day, month and a four-digit year written out.
bool hasYear(const QString& text) {
    // '05/03/2024 10:00' passes: the second slash is at 5 and four digits follow. '05/03/24' is
    // too short and '05/03/20245' has a fifth digit, so both get the server's clock. With fewer
    // than two slashes the search ends at -1.
    const qsizetype second = text.indexOf(QLatin1Char('/'), text.indexOf(QLatin1Char('/')) + 1);
    if (second < 0 || text.size() < second + 5) return false;
    for (qsizetype k = second + 1; k <= second + 4; ++k)
        if (!text[k].isDigit()) return false;
    return text.size() == second + 5 || !text[second + 5].isDigit();
}

void toDateColumn(OracleCall& c) {
    switch (c.type(0)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: return c.setArg(0);  // day numbers already
    case SQLITE_BLOB: inconsistent("DATE", "BINARY");
    default: {
        const QString text = *c.text(0);
        // The clock only for what the text leaves out (it reads the time zone each time).
        const core::TDateTime now = hasYear(text) ? core::TDateTime() : db::serverNow();
        return c.setDate(oracle::parseDate(text, oracle::kDefaultDateInputMask, now));
    }
    }
}

void toTextColumn(OracleCall& c, const ColumnType& col) {
    switch (c.type(0)) {
    case SQLITE_TEXT: {
        const int bytes = sqlite3_value_bytes(c.arg(0));
        // Characters never outnumber bytes, so a text within the limit in bytes fits without
        // counting. 'ção' in VARCHAR2(4) is over in bytes but fits with 3 characters.
        if (col.size > 0 && bytes > col.size) {
            const qint64 chars = utf8Length(sqlite3_value_text(c.arg(0)), bytes);
            if (chars > col.size) tooLarge(c, col, chars);
        }
        return c.setArg(0);
    }
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: {
        const QString s = *c.text(0);
        // The printed form is what is measured: 12.5 becomes '12,5' and needs four characters.
        if (col.size > 0 && s.size() > col.size) tooLarge(c, col, s.size());
        return c.setText(s);
    }
    default: return c.setArg(0);
    }
}

void store(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    OracleCall c(ctx, argc, argv);
    // SQLite calls this from C code, which an exception must not cross, so each one caught becomes
    // the statement's error.
    try {
        if (c.isNull(0)) return c.setNull();
        const ColumnType& known = lookup(ctx, argv);
        switch (known.kind) {
        case Kind::Number: toNumberColumn(c, known); break;
        case Kind::Date: toDateColumn(c); break;
        case Kind::Text: toTextColumn(c, known); break;
        case Kind::Other: c.setArg(0); break;
        }
    } catch (const core::Exception& e) {
        c.setError(e.Message());
    } catch (const std::exception& e) {
        c.setError(QString::fromUtf8(e.what()));
    }
}

}  // namespace

void resetMasterTouched() {
    masterTouched = false;
    tablesWithoutColumns.clear();
}

bool masterWasTouched(sqlite3* handle) {
    if (masterTouched) return true;
    // A table missing from main and temp but present in MASTER was resolved there. One found in
    // none of them does not count.
    for (const std::string& t : tablesWithoutColumns)
        if (sqlite3_table_column_metadata(handle, "main", t.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) != SQLITE_OK &&
            sqlite3_table_column_metadata(handle, "temp", t.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) != SQLITE_OK &&
            sqlite3_table_column_metadata(handle, "MASTER", t.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) == SQLITE_OK)
            return true;
    return false;
}

void installStoreFunction(sqlite3* handle) {
    // The subtype flag tells SQLite that the function reads argument subtypes; the one below, that
    // it may set one on its result.
    int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_SUBTYPE;
#ifdef SQLITE_RESULT_SUBTYPE
    flags |= SQLITE_RESULT_SUBTYPE;
#endif
    auto* cache = new StoreCache;  // owned by the handle from here on: freed when it closes
    // SQLite runs the destructor even when the registration fails, so the error path must not
    // delete the cache.
    const int rc = sqlite3_create_function_v2(handle, "ORA_STORE", 3, flags, cache, &store, nullptr, nullptr,
                                              [](void* p) { delete static_cast<StoreCache*>(p); });
    if (rc != SQLITE_OK)
        throw core::EDatabaseError(QStringLiteral("Não foi possível registrar a função ORA_STORE: %1")
                                       .arg(QString::fromUtf8(sqlite3_errstr(rc))));
    // Set only after the registration succeeded, since a failure has already freed the cache this
    // pointer refers to.
    sqlite3_set_authorizer(handle, &countPrepare, cache);
}

}  // namespace db::sqlite
