#include "platform/db/PostgresDriver.h"

#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Variant.h"
#include "platform/db/ActionStatement.h"
#include "platform/db/DataSetRows.h"
#include "platform/db/OracleNumber.h"
#include "platform/db/ReadScope.h"
#include "platform/db/RowSlots.h"
#include "platform/db/ServerHooks.h"

#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <libpq-fe.h>

namespace db::postgres {

namespace {

// Type OIDs of the server's built-in types (pg_type.dat).
enum : Oid {
    kBool = 16, kBytea = 17, kName = 19, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kOid = 26,
    kFloat4 = 700, kFloat8 = 701, kBpchar = 1042, kVarchar = 1043, kDate = 1082, kTimestamp = 1114,
    kTimestampTz = 1184, kNumeric = 1700,
};

// Rows asked of a cursor at a time: a first small batch for the common one-row lookups.
constexpr int kFirstBatch = 100;
constexpr int kBatch = 2000;
// The runs of one statement sent in one round trip, at most (their replies stay small).
constexpr size_t kRowsPerTrip = 500;

// A statement of this many joins or more is planned with fewer join orders tried: a list's two
// dozen joins cost more to plan than to read its first rows. Set around its DECLARE alone.
constexpr int kWideJoins = 10;
constexpr const char* kFewerJoinOrders = "SET join_collapse_limit = 4";
constexpr const char* kJoinOrders = "RESET join_collapse_limit";

int joinsOf(const std::string& sql) {
    int n = 0;
    for (size_t at = 1; at + 5 <= sql.size(); ++at)
        if (sql[at - 1] == ' ' && (sql[at] | 0x20) == 'j' && (sql[at + 1] | 0x20) == 'o' && (sql[at + 2] | 0x20) == 'i' &&
            (sql[at + 3] | 0x20) == 'n' && sql[at + 4] == ' ')
            ++n;
    return n;
}

struct ResultFree {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

bool failed(const PGresult* r) {
    const ExecStatusType s = PQresultStatus(r);
    return s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK && s != PGRES_EMPTY_QUERY;
}

QString field(const PGresult* r, int code) {
    const char* v = PQresultErrorField(r, code);
    return v ? QString::fromUtf8(v) : QString();
}

// Oracle reports unquoted names in upper case; the server folds them to lower case.
QString oracleCase(const QString& name) {
    for (QChar c : name)
        if (c.isUpper()) return name;
    return name.toUpper();
}

QString firstQuoted(const QString& message) {
    static const QRegularExpression re(QStringLiteral("\"([^\"]+)\""));
    const auto m = re.match(message);
    return m.hasMatch() ? m.captured(1) : QString();
}

// Whether the statement reads the relation as a sequence (nextval('x') of a name it lacks).
bool namesSequence(const QString& context, const QString& relation) {
    static const QRegularExpression call(QStringLiteral("\\b(?:nextval|currval)\\('([^']*)'\\)"), QRegularExpression::CaseInsensitiveOption);
    const QString name = relation.section(QLatin1Char('.'), -1);
    for (auto it = call.globalMatch(context); it.hasNext();)
        if (it.next().captured(1).remove(QLatin1Char('"')).section(QLatin1Char('.'), -1).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

constexpr const char* kLostLink = "ORA-03113: fim de arquivo no canal de comunicação: a conexão com o servidor de banco de dados foi perdida";

// The server's error as the Oracle server's code and text, which the screens translate.
[[noreturn]] void raiseServerError(const QString& sqlstate, const QString& primary, const QString& schema,
                                   const QString& table, const QString& column, const QString& constraint,
                                   const QString& context) {
    // A server function raising the Oracle code itself (RAISE ... 'ORA-20001: ...').
    static const QRegularExpression ora(QStringLiteral("ORA-(\\d{5})"));
    if (const auto m = ora.match(primary); m.hasMatch())
        throw core::EDatabaseError(m.captured(1).toInt(), primary.mid(m.capturedStart()));
    const QString where = context.isEmpty() ? QString() : QStringLiteral(" (") + context.left(300) + QLatin1Char(')');
    const QString owner = schema.toUpper();
    if (sqlstate == QLatin1String("23505"))
        throw core::EDatabaseError(1, QStringLiteral("ORA-00001: unique constraint (%1.%2) violated").arg(owner, constraint.toUpper()));
    if (sqlstate == QLatin1String("23502"))
        throw core::EDatabaseError(1400, QStringLiteral("ORA-01400: cannot insert NULL into (\"%1\".\"%2\".\"%3\")")
                                             .arg(owner, table, oracleCase(column)));
    if (sqlstate == QLatin1String("23514"))
        throw core::EDatabaseError(2290, QStringLiteral("ORA-02290: check constraint (%1.%2) violated").arg(owner, constraint.toUpper()));
    if (sqlstate == QLatin1String("23503")) {
        if (primary.contains(QLatin1String("still referenced")) || primary.contains(QLatin1String("update or delete")))
            throw core::EDatabaseError(2292, QStringLiteral("ORA-02292: integrity constraint (%1.%2) violated - child record found")
                                                 .arg(owner, constraint.toUpper()));
        throw core::EDatabaseError(2291, QStringLiteral("ORA-02291: integrity constraint (%1.%2) violated - parent key not found")
                                             .arg(owner, constraint.toUpper()));
    }
    if (sqlstate == QLatin1String("55P03"))
        throw core::EDatabaseError(54, QStringLiteral("ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired"));
    if (sqlstate == QLatin1String("40P01"))
        throw core::EDatabaseError(60, QStringLiteral("ORA-00060: deadlock detected while waiting for resource"));
    if (sqlstate == QLatin1String("40001"))
        throw core::EDatabaseError(8177, QStringLiteral("ORA-08177: can't serialize access for this transaction"));
    if (sqlstate == QLatin1String("28P01") || sqlstate == QLatin1String("28000"))
        throw core::EDatabaseError(1017, QStringLiteral("ORA-01017: invalid username/password; logon denied"));
    if (sqlstate == QLatin1String("42501"))
        throw core::EDatabaseError(1031, QStringLiteral("ORA-01031: insufficient privileges"));
    if (sqlstate == QLatin1String("42703")) {
        // column "x" does not exist / column t.x does not exist
        QString name = firstQuoted(primary);
        if (name.isEmpty()) name = primary.section(QLatin1Char(' '), 1, 1);
        name = oracleCase(name.section(QLatin1Char('.'), -1));
        throw core::EDatabaseError(904, QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(name));
    }
    if (sqlstate == QLatin1String("42804"))
        throw core::EDatabaseError(932, QStringLiteral("ORA-00932: inconsistent datatypes (%1)").arg(primary));
    if (sqlstate == QLatin1String("22008"))
        throw core::EDatabaseError(1847, QStringLiteral("ORA-01847: day of month must be between 1 and last day of month (%1)").arg(primary));
    if (sqlstate == QLatin1String("42883") && primary.startsWith(QLatin1String("operator")))
        throw core::EDatabaseError(932, QStringLiteral("ORA-00932: inconsistent datatypes (%1)").arg(primary));
    if (sqlstate == QLatin1String("42883")) {
        // function name(args) does not exist
        QString name = primary.section(QLatin1Char(' '), 1, 1).section(QLatin1Char('('), 0, 0);
        throw core::EDatabaseError(904, QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(oracleCase(name)));
    }
    if (sqlstate == QLatin1String("42P07") || sqlstate == QLatin1String("42710"))
        throw core::EDatabaseError(955, QStringLiteral("ORA-00955: name is already used by an existing object (%1)").arg(primary));
    if (sqlstate == QLatin1String("3F000"))
        throw core::EDatabaseError(1435, QStringLiteral("ORA-01435: user does not exist (%1)").arg(firstQuoted(primary).toUpper()));
    if (sqlstate == QLatin1String("42P01") && namesSequence(context, firstQuoted(primary)))
        throw core::EDatabaseError(2289, QStringLiteral("ORA-02289: sequence does not exist (%1)").arg(firstQuoted(primary)));
    if (sqlstate == QLatin1String("42P01"))
        throw core::EDatabaseError(942, QStringLiteral("ORA-00942: table or view does not exist (%1)").arg(firstQuoted(primary)));
    if (sqlstate == QLatin1String("22012")) throw core::EDatabaseError(1476, QStringLiteral("ORA-01476: divisor is equal to zero"));
    if (sqlstate == QLatin1String("22P02"))
        throw core::EDatabaseError(1722, QStringLiteral("ORA-01722: invalid number (%1)").arg(primary));
    if (sqlstate == QLatin1String("22001"))
        throw core::EDatabaseError(12899, QStringLiteral("ORA-12899: value too large for column (%1)").arg(primary));
    if (sqlstate == QLatin1String("22003"))
        throw core::EDatabaseError(1438, QStringLiteral("ORA-01438: value larger than specified precision allowed for this column"));
    if (sqlstate == QLatin1String("22007") || sqlstate == QLatin1String("22008"))
        throw core::EDatabaseError(1858, QStringLiteral("ORA-01858: a non-numeric character was found where a numeric was expected (%1)").arg(primary));
    if (sqlstate == QLatin1String("55000") && primary.contains(QLatin1String("currval")))
        throw core::EDatabaseError(8002, QStringLiteral("ORA-08002: sequence %1.CURRVAL is not yet defined in this session").arg(firstQuoted(primary)));
    // The server ending the session (shut down, the session terminated) or the link failing.
    if (sqlstate.startsWith(QLatin1String("08")) || sqlstate == QLatin1String("57P01") || sqlstate == QLatin1String("57P02"))
        throw core::EDatabaseError(3113, QStringLiteral("%1 (%2)").arg(QString::fromUtf8(kLostLink), primary));
    if (sqlstate == QLatin1String("57014")) throw core::EDatabaseError(1013, QStringLiteral("ORA-01013: user requested cancel of current operation"));
    if (sqlstate.startsWith(QLatin1String("42")))
        throw core::EDatabaseError(900, QStringLiteral("ORA-00900: invalid SQL statement (%1)%2").arg(primary, where));
    throw core::EDatabaseError(600, QStringLiteral("ORA-00600: %1 [%2]%3").arg(primary, sqlstate, where));
}

// "-c name=value" for the startup options; a blank or backslash in a value is escaped.
QString option(const QString& name, const QString& value) {
    QString v = value;
    v.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char(' '), QLatin1String("\\ "));
    return QStringLiteral("-c %1=%2").arg(name, v);
}

// A keyword's value in an address of keywords (name=value or name='value').
QString keywordValue(const QString& address, const QString& name) {
    const QRegularExpression kw(QStringLiteral("(?:^|\\s)%1\\s*=\\s*('(?:[^'\\\\]|\\\\.)*'|\\S+)").arg(name));
    const auto m = kw.match(address);
    if (!m.hasMatch()) return {};
    QString v = m.captured(1);
    if (v.startsWith(QLatin1Char('\''))) v = v.mid(1, v.size() - 2);
    return v;
}

bool isUrl(const QString& address) { return address.startsWith(QLatin1String("postgres"), Qt::CaseInsensitive); }

// The password an address carries itself (postgresql://user:secret@host/db, password=secret).
QString addressPassword(const QString& address) {
    if (!isUrl(address)) return keywordValue(address, QStringLiteral("password"));
    const QUrl url(address);
    const QString own = url.password();
    return own.isEmpty() ? QUrlQuery(url).queryItemValue(QStringLiteral("password"), QUrl::FullyDecoded) : own;
}

// The login an address names itself (postgresql://user@host/db, user=...): the server's role as written.
QString addressUser(const QString& address) {
    if (!isUrl(address)) return keywordValue(address, QStringLiteral("user"));
    const QUrl url(address);
    return url.userName().isEmpty() ? QUrlQuery(url).queryItemValue(QStringLiteral("user"), QUrl::FullyDecoded) : url.userName();
}

QString addressWithoutPassword(const QString& address) {
    const QString own = addressPassword(address);
    return own.isEmpty() ? address : masked(address, {own});
}

// TDateTime as the server reads a timestamp.
QByteArray timestampText(core::TDateTime t) {
    const QDate d = t.toDate();
    const QTime tm = t.toTime();
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", d.year(), d.month(), d.day(), tm.hour(),
                  tm.minute(), tm.second(), tm.msec());
    return QByteArray(buf);
}

int digits(const char*& p, int n) {
    int v = 0;
    for (int i = 0; i < n && *p >= '0' && *p <= '9'; ++i, ++p) v = v * 10 + (*p - '0');
    return v;
}

// "YYYY-MM-DD[ HH:MM:SS[.ffffff]]" as the session writes dates (DateStyle ISO); a zone after
// it is the session's own, the local one, so the wall-clock time stands.
core::TDateTime parseTimestamp(const char* p) {
    const int year = digits(p, 4);
    if (*p == '-') ++p;
    const int month = digits(p, 2);
    if (*p == '-') ++p;
    const int day = digits(p, 2);
    int hour = 0, minute = 0, second = 0, msec = 0;
    if (*p == ' ' || *p == 'T') {
        ++p;
        hour = digits(p, 2);
        if (*p == ':') ++p;
        minute = digits(p, 2);
        if (*p == ':') ++p;
        second = digits(p, 2);
        if (*p == '.') {
            ++p;
            const char* start = p;
            int frac = digits(p, 3);
            for (int n = int(p - start); n < 3; ++n) frac *= 10;
            msec = frac;
            while (*p >= '0' && *p <= '9') ++p;
        }
    }
    return core::TDateTime::fromParts(year, month, day, hour, minute, second, msec);
}

ColumnInfo columnOf(const PGresult* r, int i) {
    ColumnInfo c;
    c.name = oracleCase(QString::fromUtf8(PQfname(r, i)));
    const Oid type = PQftype(r, i);
    const int mod = PQfmod(r, i);
    const bool tableColumn = PQftable(r, i) != InvalidOid;
    switch (type) {
    case kBool: c.type = FieldType::Boolean; break;
    case kInt2: case kInt4: case kInt8: case kOid:
        // An expression's number reads as the embedded engine gives it: a float.
        c.type = tableColumn ? FieldType::Integer : FieldType::Float;
        break;
    case kNumeric:
        if (mod >= 4) {
            c.precision = ((mod - 4) >> 16) & 0xFFFF;
            c.scale = (mod - 4) & 0xFFFF;
        }
        c.type = tableColumn && c.precision > 0 && c.precision <= 18 && c.scale == 0 ? FieldType::Integer : FieldType::Float;
        break;
    case kFloat4: case kFloat8: c.type = FieldType::Float; break;
    case kDate: case kTimestamp: case kTimestampTz: c.type = FieldType::DateTime; break;
    case kBytea: c.type = FieldType::Blob; break;
    case kBpchar: case kVarchar:
        c.type = FieldType::String;
        c.size = mod >= 4 ? mod - 4 : 0;
        break;
    case kText: c.type = tableColumn ? FieldType::Memo : FieldType::String; break;  // a CLOB column
    default: c.type = FieldType::String; break;
    }
    return c;
}

// A column's value written into a caller's row slot (a QVariant, in place) or a dataset cell.
void putNull(Variant& slot) { rowslot::putNull(slot); }
void putBool(Variant& slot, bool v) { rowslot::put(slot, v); }
void putInteger(Variant& slot, qint64 v) { rowslot::put(slot, qlonglong(v)); }
void putNumber(Variant& slot, double v) { rowslot::put(slot, v); }
void putDate(Variant& slot, core::TDateTime v) { rowslot::put(slot, v); }
void putBytes(Variant& slot, QByteArray&& v) { slot = std::move(v); }
void putText(Variant& slot, const char* v, int len) { rowslot::putText(slot, v, len); }

void putNull(Cell& c) { c.clear(); }
void putBool(Cell& c, bool v) { c.set(Variant(v)); }
void putInteger(Cell& c, qint64 v) { c.setInteger(v); }
void putNumber(Cell& c, double v) { c.setNumber(v); }
void putDate(Cell& c, core::TDateTime v) { c.setDate(v.value); }
void putBytes(Cell& c, QByteArray&& v) { c.setBytes(std::move(v)); }
void putText(Cell& c, const char* v, int len) { c.setText(fromUtf8(v, len)); }

constexpr double kPowersOf10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// A numeric as the server writes it ([-]digits[.digits], NaN, Infinity): an integer when it has
// no point and at most 18 characters, else a double. Up to 15 digits the double is one
// division of two exact values, which rounds as strtod does.
template <class Out>
void putNumeric(Out& out, const char* v, int len) {
    const char* p = v;
    const char* end = v + len;
    const bool negative = p < end && *p == '-';
    if (negative) ++p;
    quint64 mantissa = 0;
    int digits = 0, scale = 0;
    bool point = false;
    for (; p < end; ++p) {
        if (*p >= '0' && *p <= '9') {
            if (digits < 19) mantissa = mantissa * 10 + quint64(*p - '0');
            ++digits;
            scale += point;
        } else if (*p == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (p == end && digits > 0) {
        if (!point && len <= 18) return putInteger(out, negative ? -qint64(mantissa) : qint64(mantissa));
        if (digits <= 15) {
            const double d = double(mantissa) / kPowersOf10[scale];
            return putNumber(out, negative ? -d : d);
        }
    }
    putNumber(out, std::strtod(v, nullptr));
}

template <class Out>
void readValue(const PGresult* r, int row, int col, Oid type, Out& out) {
    if (PQgetisnull(r, row, col)) return putNull(out);
    const char* v = PQgetvalue(r, row, col);
    const int len = PQgetlength(r, row, col);
    switch (type) {
    case kBool: return putBool(out, *v == 't');
    case kInt2: case kInt4: case kInt8: case kOid: return putInteger(out, std::strtoll(v, nullptr, 10));
    case kNumeric: return putNumeric(out, v, len);
    case kFloat4: case kFloat8: return putNumber(out, std::strtod(v, nullptr));
    case kDate: case kTimestamp: case kTimestampTz: return putDate(out, parseTimestamp(v));
    case kBytea: {
        size_t n = 0;
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(v), &n);
        QByteArray copy(reinterpret_cast<const char*>(bytes), qsizetype(n));
        PQfreemem(bytes);
        return putBytes(out, std::move(copy));
    }
    default:
        if (len == 0) return putNull(out);  // '' is Null
        return putText(out, v, len);
    }
}

Variant valueOf(const PGresult* r, int row, int col, Oid type) {
    Variant v;
    readValue(r, row, col, type, v);
    return v;
}

// The type a value is bound as when the server could not tell from the text (0: let it infer).
Oid typeOfValue(const Variant& v) {
    if (core::VarIsNull(v)) return 0;
    if (core::VarIsDate(v)) return kTimestamp;
    switch (v.typeId()) {
    case QMetaType::Bool: return kBool;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort:
        return kInt8;
    case QMetaType::Double: case QMetaType::Float: return kNumeric;
    case QMetaType::QByteArray: return kBytea;
    case QMetaType::QDateTime: case QMetaType::QDate: return kTimestamp;
    default: return 0;
    }
}

bool numericType(Oid t) {
    return t == kInt2 || t == kInt4 || t == kInt8 || t == kNumeric || t == kFloat4 || t == kFloat8;
}
bool dateType(Oid t) { return t == kDate || t == kTimestamp || t == kTimestampTz; }

// A value the server typed otherwise than its own kind: a number where it guessed a date, a
// date where it guessed a number (as in DATA - :DIAS). The statement is then typed by its values.
bool conflicts(const Variant& v, Oid inferred) {
    const Oid own = typeOfValue(v);
    if (own == 0 || inferred == 0) return false;
    if ((own == kInt8 || own == kNumeric) && (dateType(inferred) || inferred == kBool)) return true;
    if (own == kTimestamp && numericType(inferred)) return true;
    // A fraction where it guessed a whole number (DECODE(:V, 0, ...)): the server would refuse the text.
    if (own == kNumeric && (inferred == kInt2 || inferred == kInt4 || inferred == kInt8))
        return v.toDouble() != std::trunc(v.toDouble());
    return false;
}

class PgStatement : public Statement, public PgCursor {
public:
    PgStatement(PostgresConnection& conn, std::shared_ptr<const dialect::Translation> tr,
                std::optional<RuledWrite> ruled = std::nullopt)
        : conn_(conn), connOpen_(conn.openFlag()), tr_(std::move(tr)), writes_(callsWritingRoutine(tr_->sql)),
          wide_(tr_->kind == dialect::StatementKind::Query && joinsOf(tr_->sql) >= kWideJoins) {
        bound_.resize(tr_->paramNames.size());
        types_.assign(bound_.size(), 0);
        describe();
        ruled_ = std::move(ruled);
    }
    ~PgStatement() override {
        if (*connOpen_) closeCursor();
    }

    const QStringList& paramNames() const override { return tr_->paramNames; }

    void bind(int index, const Variant& v, FieldType, ParamDirection) override {
        if (index >= 0 && index < static_cast<int>(bound_.size())) bound_[index] = v;
    }

    void execute() override {
        // Rows locked FOR UPDATE stay locked to the end of the transaction: its cursor lives as
        // long; outside one the statement commits by itself and its rows come at once.
        const bool locks = tr_->sql.find(" FOR UPDATE") != std::string::npos;
        const bool reads = isSelect() && !locks;
        // Anything but a query may change what the action's reads answered, and so may a query
        // calling a routine that writes (counted again when its rows have come).
        if (!isSelect() || writes_) noteWrite();
        // A query that read few rows each time it ran, and writes and locks nothing, runs without
        // a cursor: its rows come with its run, from the statement the server keeps for it.
        const bool direct = reads && !writes_ && conn_.fewRows(tr_->sql);
        if (!reads) conn_.endReads();
        conn_.syncSettings();
        closeCursor(true, reads && !direct);
        rows_ = 0;
        drained_ = false;
        kept_.clear();
        const std::vector<Oid> types = runTypes();
        Encoded encoded;
        encode(types, encoded);
        const char* const* values = encoded.values.data();
        const int* lengths = encoded.lengths.data();
        const int* formats = encoded.formats.data();
        const int n = int(bound_.size());
        using Step = PostgresConnection::Step;
        const QString context = QString::fromStdString(tr_->sql);
        if (direct) {
            Result r(runOnce(tr_->sql, types, n, values, lengths, formats, context, nullptr));
            if (columnsFromRows_) {
                readColumns(r.get());
            } else if (checkColumns_) {
                checkColumns_ = false;
                if (!sameColumns(r.get())) readColumns(r.get());
            }
            if (PQntuples(r.get()) >= kFirstBatch) conn_.ranQuery(tr_->sql, false);  // a cursor from its next run
            batch_ = std::move(r);
            row_ = -1;
            executed_ = true;
            return;
        }
        if (reads && conn_.readsAlone(this)) {
            // The driver's read transaction with no other cursor in it: its BEGIN, the cursor and
            // the first batch in one round trip.
            cursor_ = conn_.nextCursorName();
            holdable_ = true;
            const std::string declare = "DECLARE " + cursor_ + " NO SCROLL CURSOR WITH HOLD FOR " + tr_->sql;
            Result r(conn_.openReads(declare, n, types.data(), values, lengths, formats,
                                     "FETCH FORWARD " + std::to_string(kFirstBatch) + " FROM " + cursor_,
                                     QString::fromStdString(tr_->sql), wide_));
            conn_.cursorOpened(this);
            open_ = true;
            takeBatch(std::move(r), kFirstBatch);
            executed_ = true;
            if (writes_) noteWrite();
            return;
        }
        if (reads) conn_.beginReads();
        RuleTransaction own(conn_, ruled_.has_value());
        if (isSelect() && locks && !conn_.inTransaction() && PQtransactionStatus(conn_.handle()) == PQTRANS_IDLE) {
            conn_.guarded([&] {
                const PostgresConnection::Trip trip(conn_);
                Result r(PQexecParams(conn_.handle(), tr_->sql.c_str(), n, types.data(), values, lengths,
                                      formats, 0));
                if (failed(r.get())) conn_.raise(r.release(), context);
                if (columnsFromRows_) readColumns(r.get());
                batch_ = std::move(r);
                row_ = -1;
            });
        } else if (isSelect()) {
            // Its guard, the cursor and the first batch in one round trip.
            cursor_ = conn_.nextCursorName();
            holdable_ = !locks;
            const std::string declare =
                "DECLARE " + cursor_ + (holdable_ ? " NO SCROLL CURSOR WITH HOLD FOR " : " NO SCROLL CURSOR FOR ") + tr_->sql;
            // Inside a client transaction, a text that read more than a first batch before asks
            // for a whole batch at once.
            const int first = conn_.inTransaction() && conn_.manyRows(tr_->sql) ? kBatch : kFirstBatch;
            const std::string fetch = "FETCH FORWARD " + std::to_string(first) + " FROM " + cursor_;
            std::vector<Step> steps;
            if (wide_) steps.push_back({Step::Text, kFewerJoinOrders});
            steps.push_back({Step::Text, declare.c_str(), nullptr, n, types.data(), values, lengths, formats});
            if (wide_) steps.push_back({Step::Text, kJoinOrders});
            steps.push_back({Step::Text, fetch.c_str()});
            if (writes_) noteWrite();  // the routine runs for the rows fetched
            std::vector<pg_result*> got;
            try {
                got = conn_.pipelined(steps, this, context);
            } catch (...) {
                cursor_.clear();
                throw;
            }
            Result rows(got.back());
            got.pop_back();
            for (pg_result* r : got) PQclear(r);
            conn_.cursorOpened(this);
            open_ = true;
            takeBatch(std::move(rows), first, false);
        } else {
            // A write: its guard and the statement in one round trip, a text run before by the
            // statement the server keeps for it. A ruled write's rules run inside the guard.
            const std::string text = ruled_ ? tr_->sql + ruled_->returning() : tr_->sql;
            bool kept = false;
            Result r(runOnce(text, types, n, values, lengths, formats, context, ruled_ ? &kept : nullptr));
            rows_ = std::atoi(PQcmdTuples(r.get()));
            if (ruled_) {
                try {
                    ruled_->run(conn_, PQntuples(r.get()),
                                [&](int row, int col) { return valueOf(r.get(), row, col, PQftype(r.get(), col)); });
                } catch (...) {
                    if (kept) conn_.endKeptGuard(false);
                    throw;
                }
                if (kept) conn_.endKeptGuard(true);
            }
            if (tr_->kind == dialect::StatementKind::Ddl) conn_.forgetStatements();
        }
        own.commit();
        executed_ = true;
        if (writes_) noteWrite();
    }

    // A write's runs in few round trips: those of one parameter typing together, each chunk the
    // text's parse and its runs, inside one guard; a ruled write's rules once over the rows of
    // the chunk, inside its guard.
    int executeRows(const std::vector<std::vector<Variant>>& rows) override {
        if (tr_->kind != dialect::StatementKind::Dml || rows.size() < 2) return Statement::executeRows(rows);
        noteWrite();
        conn_.endReads();
        conn_.syncSettings();
        closeCursor();
        rows_ = 0;
        drained_ = false;
        kept_.clear();
        const size_t n = bound_.size();
        std::vector<std::vector<Oid>> types(rows.size());
        std::vector<Encoded> encoded(rows.size());
        for (size_t r = 0; r < rows.size(); ++r) {
            for (size_t i = 0; i < n; ++i) bound_[i] = i < rows[r].size() ? rows[r][i] : Variant();
            types[r] = runTypes();
            encode(types[r], encoded[r]);
        }
        RuleTransaction own(conn_, ruled_.has_value());
        const std::string text = ruled_ ? tr_->sql + ruled_->returning() : tr_->sql;
        const QString context = QString::fromStdString(tr_->sql);
        using Step = PostgresConnection::Step;
        int affected = 0;
        for (size_t first = 0; first < rows.size();) {
            size_t end = first + 1;
            while (end < rows.size() && end - first < kRowsPerTrip && types[end] == types[first]) ++end;
            std::vector<Step> steps{{Step::Parse, text.c_str(), "", int(n), types[first].data()}};
            for (size_t r = first; r < end; ++r)
                steps.push_back({Step::Prepared, nullptr, "", int(n), nullptr, encoded[r].values.data(), encoded[r].lengths.data(),
                                 encoded[r].formats.data()});
            bool kept = false;
            std::vector<pg_result*> got = conn_.pipelined(steps, this, context, ruled_ ? &kept : nullptr);
            std::vector<Result> results;
            for (pg_result* r : got) results.emplace_back(r);
            std::vector<std::pair<const PGresult*, int>> returned;  // each returned row: its result and row
            for (size_t k = 1; k < results.size(); ++k) {
                affected += std::atoi(PQcmdTuples(results[k].get()));
                for (int row = 0; row < PQntuples(results[k].get()); ++row) returned.emplace_back(results[k].get(), row);
            }
            if (ruled_) {
                try {
                    ruled_->run(conn_, int(returned.size()), [&](int row, int col) {
                        const auto& [r, at] = returned[size_t(row)];
                        return valueOf(r, at, col, PQftype(r, col));
                    });
                } catch (...) {
                    if (kept) conn_.endKeptGuard(false);
                    throw;
                }
                if (kept) conn_.endKeptGuard(true);
            }
            first = end;
        }
        own.commit();
        rows_ = affected;
        executed_ = true;
        return affected;
    }

    // Whether the select may run in one round trip with others: a read in the client's
    // transaction that locks and writes nothing.
    bool joinsOthers() const {
        return isSelect() && conn_.inTransaction() && !writes_ && tr_->sql.find(" FOR UPDATE") == std::string::npos;
    }

    // Selects that join others (joinsOthers()) run as execute() would, in one round trip inside
    // one guard: a text that read few rows by the statement the server keeps, any other through
    // its cursor and first batch.
    static void executeTogether(PostgresConnection& conn, const std::vector<PgStatement*>& selects) {
        using Step = PostgresConnection::Step;
        struct Run {
            std::vector<Oid> types;
            Encoded encoded;
            std::string declare, fetch;
            bool direct = false;
            int first = kFirstBatch;
            const char* name = nullptr;
            bool parse = false;
            bool parsedNow = false;
            size_t last = 0;  // its rows' step
        };
        conn.syncSettings();
        std::vector<Run> runs(selects.size());
        std::vector<Step> steps;
        QString context;
        for (size_t k = 0; k < selects.size(); ++k) {
            PgStatement& st = *selects[k];
            Run& run = runs[k];
            st.closeCursor();
            st.rows_ = 0;
            st.drained_ = false;
            st.kept_.clear();
            run.types = st.runTypes();
            st.encode(run.types, run.encoded);
            const int n = int(st.bound_.size());
            const Encoded& e = run.encoded;
            if (!context.isEmpty()) context += QStringLiteral("; ");
            context += QString::fromStdString(st.tr_->sql);
            run.direct = conn.fewRows(st.tr_->sql);
            if (run.direct) {
                run.name = conn.namedStatement(st.tr_->sql, run.types, run.parse);
                if (run.name && run.parse)
                    steps.push_back({Step::Parse, st.tr_->sql.c_str(), run.name, n, run.types.data(), nullptr, nullptr, nullptr, &run.parsedNow});
                if (run.name)
                    steps.push_back({Step::Prepared, nullptr, run.name, n, nullptr, e.values.data(), e.lengths.data(), e.formats.data()});
                else
                    steps.push_back({Step::Text, st.tr_->sql.c_str(), nullptr, n, run.types.data(), e.values.data(), e.lengths.data(),
                                     e.formats.data()});
            } else {
                st.cursor_ = conn.nextCursorName();
                st.holdable_ = true;
                run.first = conn.manyRows(st.tr_->sql) ? kBatch : kFirstBatch;
                run.declare = "DECLARE " + st.cursor_ + " NO SCROLL CURSOR WITH HOLD FOR " + st.tr_->sql;
                run.fetch = "FETCH FORWARD " + std::to_string(run.first) + " FROM " + st.cursor_;
                if (st.wide_) steps.push_back({Step::Text, kFewerJoinOrders});
                steps.push_back({Step::Text, run.declare.c_str(), nullptr, n, run.types.data(), e.values.data(), e.lengths.data(),
                                 e.formats.data()});
                if (st.wide_) steps.push_back({Step::Text, kJoinOrders});
                steps.push_back({Step::Text, run.fetch.c_str()});
            }
            run.last = steps.size() - 1;
        }
        std::vector<pg_result*> got;
        try {
            got = conn.pipelined(steps, nullptr, context);
        } catch (...) {
            for (size_t k = 0; k < selects.size(); ++k) {
                if (runs[k].parsedNow) conn.parsed(selects[k]->tr_->sql);
                if (runs[k].name) conn.forgetNamed(selects[k]->tr_->sql);
                selects[k]->cursor_.clear();
            }
            throw;
        }
        std::vector<bool> rows(got.size(), false);
        for (const Run& run : runs) rows[run.last] = true;
        for (size_t i = 0; i < got.size(); ++i)
            if (!rows[i]) PQclear(got[i]);
        for (size_t k = 0; k < selects.size(); ++k) {
            PgStatement& st = *selects[k];
            const Run& run = runs[k];
            Result r(got[run.last]);
            if (run.parsedNow) conn.parsed(st.tr_->sql);
            if (run.direct) {
                if (st.columnsFromRows_) {
                    st.readColumns(r.get());
                } else if (st.checkColumns_) {
                    st.checkColumns_ = false;
                    if (!st.sameColumns(r.get())) st.readColumns(r.get());
                }
                if (PQntuples(r.get()) >= kFirstBatch) conn.ranQuery(st.tr_->sql, false);
                st.batch_ = std::move(r);
                st.row_ = -1;
            } else {
                conn.cursorOpened(&st);
                st.open_ = true;
                st.takeBatch(std::move(r), run.first, false);
            }
            st.executed_ = true;
        }
    }

    bool isSelect() const override { return tr_->kind == dialect::StatementKind::Query; }
    int columnCount() const override { return static_cast<int>(columns_.size()); }
    const ColumnInfo& column(int i) const override { return columns_[i]; }

    bool fetch() override {
        if (!executed_) return false;
        if (drained_) {
            if (next_ < kept_.size()) {
                current_ = next_++;
                return onRow_ = true;
            }
            return onRow_ = false;
        }
        if (!batch_) return onRow_ = false;
        if (++row_ < PQntuples(batch_.get())) return onRow_ = true;
        if (!open_) {
            batch_.reset();
            return onRow_ = false;
        }
        fetchBatch(kBatch);
        row_ = 0;
        if (row_ < PQntuples(batch_.get())) return onRow_ = true;
        batch_.reset();
        return onRow_ = false;
    }

    Variant value(int col) const override {
        if (!onRow_ || col < 0 || col >= columnCount()) return Variant();
        if (drained_) return kept_[current_][col];
        return valueOf(batch_.get(), row_, col, oids_[col]);
    }

    void readRow(Variant* row) const override {
        const int n = columnCount();
        if (!onRow_) {
            for (int i = 0; i < n; ++i) row[i] = Variant();
        } else if (drained_) {
            for (int i = 0; i < n; ++i) row[i] = kept_[current_][i];
        } else {
            for (int i = 0; i < n; ++i) readValue(batch_.get(), row_, i, oids_[i], row[i]);
        }
    }

    void readCells(Cell* row) const override {
        const int n = columnCount();
        if (!onRow_) {
            for (int i = 0; i < n; ++i) row[i].clear();
        } else if (drained_) {
            for (int i = 0; i < n; ++i) row[i].set(kept_[current_][i]);
        } else {
            for (int i = 0; i < n; ++i) readValue(batch_.get(), row_, i, oids_[i], row[i]);
        }
    }

    int rowsAffected() const override { return rows_; }
    Variant outValue(int index) const override {
        return index >= 0 && index < static_cast<int>(bound_.size()) ? bound_[index] : Variant();
    }

    bool holdable() const override { return holdable_; }

    // The remaining rows (and the one the reader stands on) into memory; the cursor is closed.
    void drain() override {
        if (!open_ && !batch_) return;
        std::vector<std::vector<Variant>> rows;
        auto keepFrom = [&](int first) {
            const int n = PQntuples(batch_.get());
            for (int r = std::max(first, 0); r < n; ++r) {
                std::vector<Variant> values(columns_.size());
                for (size_t c = 0; c < columns_.size(); ++c) values[c] = valueOf(batch_.get(), r, int(c), oids_[c]);
                rows.push_back(std::move(values));
            }
        };
        const bool on = onRow_;
        if (batch_) keepFrom(on ? row_ : row_ + 1);
        while (open_) {
            fetchBatch(kBatch);
            keepFrom(0);
        }
        batch_.reset();
        kept_ = std::move(rows);
        drained_ = true;
        current_ = 0;
        next_ = on ? 1 : 0;
    }

private:
    // The statement's types as the server inferred them, unless a bound value says otherwise.
    std::vector<Oid> runTypes() {
        bool retype = !described_;
        for (size_t i = 0; i < bound_.size(); ++i) retype = retype || conflicts(bound_[i], types_[i]);
        if (!retype) return types_;
        const size_t typed = typedBy_.size();
        std::vector<Oid> types = typesOfValues();
        columnsFromRows_ = true;  // the columns of the text as these values type it
        if (!described_ && typedBy_.size() != typed) conn_.rememberTyped(tr_->sql, typedBy_);
        return types;
    }

    // The bound values as the server takes them (texts, or bytes), Null as none.
    struct Encoded {
        std::vector<QByteArray> texts;
        std::vector<const char*> values;
        std::vector<int> lengths, formats;
    };
    void encode(const std::vector<Oid>& types, Encoded& e) const {
        const size_t n = bound_.size();
        e.texts.assign(n, QByteArray());
        e.values.assign(n, nullptr);
        e.lengths.assign(n, 0);
        e.formats.assign(n, 0);
        for (size_t i = 0; i < n; ++i) {
            const Variant& v = bound_[i];
            e.formats[i] = 0;
            if (core::VarIsNull(v)) {
                e.values[i] = nullptr;
                continue;
            }
            if (core::VarIsDate(v)) {
                e.texts[i] = timestampText(v.value<core::TDateTime>());
            } else {
                switch (v.typeId()) {
                case QMetaType::Bool: e.texts[i] = v.toBool() ? "1" : "0"; break;
                case QMetaType::Double: case QMetaType::Float:
                    // Where text is wanted, Oracle's own text of the number (1,5).
                    e.texts[i] = types[i] == kText || types[i] == kVarchar || types[i] == kBpchar
                                   ? oracle::numberToText(v.toDouble()).toUtf8()
                                   : QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
                    break;
                case QMetaType::QByteArray:
                    e.texts[i] = v.toByteArray();
                    e.formats[i] = 1;
                    break;
                case QMetaType::QDateTime: e.texts[i] = timestampText(core::TDateTime::fromDateTime(v.toDateTime())); break;
                case QMetaType::QDate: e.texts[i] = timestampText(core::TDateTime::fromDate(v.toDate())); break;
                default:
                    e.texts[i] = v.toString().toUtf8();
                    // A text where a number is wanted, with Oracle's decimal comma.
                    if (numericType(types[i]) && e.texts[i].contains(',') && !e.texts[i].contains('.')) e.texts[i].replace(',', '.');
                    break;
                }
            }
            if (e.texts[i].isEmpty()) {  // the empty string is Null
                e.values[i] = nullptr;
                e.formats[i] = 0;
                continue;
            }
            e.values[i] = e.texts[i].constData();
            e.lengths[i] = int(e.texts[i].size());
        }
    }

    static bool typedByValues(const QString& state) {
        return state == QLatin1String("42P18") || state == QLatin1String("42P08") || state == QLatin1String("42725") ||
               state == QLatin1String("42883") || state == QLatin1String("42804");
    }

    // Why the server could not settle a parameter's type: its message and where in the text.
    struct Untyped {
        QString message;
        int position = 0;  // in characters, from 1; 0 when the server gave none
    };

    // Parses the text on the server with these parameter types (0: the server infers): true with
    // the types and columns it settled on, false when a parameter's type is left open or
    // ambiguous (why, when asked); any other error is raised.
    bool describeWith(std::vector<Oid>& types, Untyped* why = nullptr) {
        using Step = PostgresConnection::Step;
        const int n = int(bound_.size());
        // The parse and its description in one round trip; in a transaction, a refused text
        // leaves it as it was.
        const std::vector<Step> steps{{Step::Parse, tr_->sql.c_str(), "", n, types.data()}, {Step::Describe, nullptr, ""}};
        pg_result* refusedResult = nullptr;
        const QString context = QString::fromStdString(tr_->sql);
        std::vector<pg_result*> got = conn_.pipelined(steps, nullptr, context, nullptr, &refusedResult);
        if (refusedResult) {
            Result p(refusedResult);
            if (!typedByValues(field(p.get(), PG_DIAG_SQLSTATE))) conn_.raise(p.release(), context);
            if (why) *why = Untyped{field(p.get(), PG_DIAG_MESSAGE_PRIMARY), field(p.get(), PG_DIAG_STATEMENT_POSITION).toInt()};
            return false;
        }
        PQclear(got.front());
        Result d(got.back());
        for (int i = 0; i < n && i < PQnparams(d.get()); ++i) types[i] = PQparamtype(d.get(), i);
        readColumns(d.get());
        return true;
    }

    // Parses the text once on the server: its errors show at prepare, as on the Oracle server,
    // and it gives the parameters' types and the columns. A text that does not type its
    // parameters by itself (:X IS NULL, TRUNC(:D)) is typed by its values at each run.
    void describe() {
        if (const auto* known = conn_.described(tr_->sql); known && known->types.size() == types_.size()) {
            described_ = known->typed;
            if (!described_) {
                typedBy_ = known->typedBy;  // what earlier statements of the text found
                return;
            }
            types_ = known->types;
            columns_ = known->columns;
            oids_ = known->oids;
            checkColumns_ = true;  // against the first rows, in case the schema changed since
            return;
        }
        described_ = describeWith(types_);
        conn_.rememberDescribed(tr_->sql, {described_, types_, columns_, oids_, {}});
    }

    // Runs a text in one round trip inside the statement's guard (kept for the caller with
    // kept), by the statement the server keeps for it when it ran before. A kept statement whose
    // rows the table's change retyped (another session's) is dropped and the text run as it is.
    Result runOnce(const std::string& text, const std::vector<Oid>& types, int n, const char* const* values,
                   const int* lengths, const int* formats, const QString& context, bool* kept, bool keptStatement = true) {
        using Step = PostgresConnection::Step;
        bool parse = false, parsedNow = false;
        const char* name = tr_->kind == dialect::StatementKind::Ddl || !keptStatement ? nullptr : conn_.namedStatement(text, types, parse);
        std::vector<Step> steps;
        if (name && parse) steps.push_back({Step::Parse, text.c_str(), name, n, types.data(), nullptr, nullptr, nullptr, &parsedNow});
        if (name)
            steps.push_back({Step::Prepared, nullptr, name, n, nullptr, values, lengths, formats});
        else
            steps.push_back({Step::Text, text.c_str(), nullptr, n, types.data(), values, lengths, formats});
        std::vector<pg_result*> got;
        try {
            got = conn_.pipelined(steps, this, context, kept);
        } catch (const core::EDatabaseError& e) {
            if (parsedNow) conn_.parsed(text);
            if (name) conn_.forgetNamed(text);  // parsed again at its next run
            if (name && e.Message().contains(QLatin1String("[0A000]")))
                return runOnce(text, types, n, values, lengths, formats, context, kept, false);
            throw;
        }
        if (parsedNow) conn_.parsed(text);
        if (got.size() > 1) PQclear(got.front());
        return Result(got.back());
    }

    // Whether a result's columns are of the types this statement read them as.
    bool sameColumns(const PGresult* r) const {
        if (PQnfields(r) != int(oids_.size())) return false;
        for (int i = 0; i < PQnfields(r); ++i)
            if (PQftype(r, i) != oids_[size_t(i)]) return false;
        return true;
    }

    // The parameter a refusal is about: the one the message names, else the first of the
    // candidates written at or after the place the server points to, else the last before it.
    int parameterOf(const Untyped& why, const std::vector<bool>& candidate) const {
        static const QRegularExpression named(QStringLiteral("\\$(\\d+)"));
        const auto m = named.match(why.message);
        if (m.hasMatch()) {
            const int i = m.captured(1).toInt() - 1;
            return i >= 0 && size_t(i) < candidate.size() && candidate[size_t(i)] ? i : -1;
        }
        const QString text = QString::fromStdString(tr_->sql);
        int before = -1;
        bool quoted = false;
        for (int k = 0; k < text.size(); ++k) {
            if (text[k] == u'\'') quoted = !quoted;
            if (quoted || text[k] != u'$' || k + 1 >= text.size() || !text[k + 1].isDigit()) continue;
            int e = k + 1;
            while (e < text.size() && text[e].isDigit()) ++e;
            const int i = text.mid(k + 1, e - k - 1).toInt() - 1;
            if (i < 0 || size_t(i) >= candidate.size() || !candidate[size_t(i)]) continue;
            if (why.position > 0 && k + 1 >= why.position) return i;
            before = i;
        }
        return before;
    }

    // The types of this run's values. A Null (or empty text) takes, one parameter at a time, the
    // first kind its own place in the text accepts: text, a number, a date; a text value may be
    // bound as text. The answer is kept for the next run with values of the same kinds.
    std::vector<Oid> typesOfValues() {
        const size_t n = bound_.size();
        std::vector<Oid> types(n);
        std::vector<int> open(n, 0);  // kinds a parameter may still try: 3 for a Null, 1 for a text
        std::string kinds;
        for (size_t i = 0; i < n; ++i) {
            types[i] = typeOfValue(bound_[i]);
            if (types[i] == 0) open[i] = core::VarIsNull(bound_[i]) || bound_[i].toString().isEmpty() ? 3 : 1;
            kinds += std::to_string(types[i]) + (open[i] == 3 ? "n," : ",");
        }
        if (auto k = typedBy_.find(kinds); k != typedBy_.end()) return k->second;
        static const Oid order[] = {kText, kNumeric, kTimestamp};
        std::vector<Oid> tried = types;
        std::vector<int> next(n, 0);
        Untyped why;
        for (size_t round = 0; round <= 3 * n; ++round) {
            if (describeWith(tried, &why)) {
                if (typedBy_.size() < 16) typedBy_.emplace(kinds, tried);
                return tried;
            }
            std::vector<bool> candidate(n);
            for (size_t i = 0; i < n; ++i) candidate[i] = next[i] < open[i];
            const int p = parameterOf(why, candidate);
            if (p < 0) break;
            tried[size_t(p)] = order[next[size_t(p)]++];
        }
        // The server's own word on it.
        conn_.guarded([&] {
            const PostgresConnection::Trip trip(conn_);
            Result p(PQprepare(conn_.handle(), "", tr_->sql.c_str(), int(types.size()), types.data()));
            conn_.raise(p.release(), QString::fromStdString(tr_->sql));
        });
        return types;
    }

    void readColumns(const PGresult* r) {
        const int n = PQnfields(r);
        columns_.resize(n);
        oids_.resize(n);
        for (int i = 0; i < n; ++i) {
            columns_[i] = columnOf(r, i);
            oids_[i] = PQftype(r, i);
            // The server shortens names past 63 bytes: the statement's own.
            if (size_t(i) < tr_->columnNames.size() && !tr_->columnNames[size_t(i)].isEmpty()) columns_[i].name = tr_->columnNames[size_t(i)];
        }
    }

    void aheadRead(pg_result* reply) override {
        ahead_.reset(reply);
        aheadAsked_ = false;
    }

    // guard: false when the caller runs it guarded already.
    void fetchBatch(int size, bool guard = true) {
        if (writes_) noteWrite();  // the routine runs for the rows fetched
        const std::string sql = "FETCH FORWARD " + std::to_string(size) + " FROM " + cursor_;
        Result r;
        auto run = [&] {
            if (aheadAsked_) conn_.handle();  // collects the batch read ahead
            if (ahead_) {
                r = std::move(ahead_);
            } else {
                const PostgresConnection::Trip trip(conn_);
                r.reset(PQexec(conn_.handle(), sql.c_str()));
            }
            if (failed(r.get())) conn_.raise(r.release(), QString::fromStdString(tr_->sql));
        };
        try {
            if (guard && !aheadAsked_ && !ahead_) {
                // Its guard and the FETCH in one round trip.
                using Step = PostgresConnection::Step;
                r.reset(conn_.pipelined({{Step::Text, sql.c_str()}}, this, QString::fromStdString(tr_->sql)).back());
            } else {
                run();  // a batch read ahead had its own guard
            }
        } catch (...) {
            closeCursor();
            throw;
        }
        takeBatch(std::move(r), size, guard);  // inside the statement's guard: nothing asked ahead
    }

    // A batch the server gave: read from here on; after the last the cursor is closed, else the
    // server makes the next one while the caller reads this one, but after the first, small batch
    // (a screen's first rows; a list shows no more until it is scrolled).
    void takeBatch(Result r, int size, bool ahead = true) {
        if (columnsFromRows_) {
            readColumns(r.get());
        } else if (checkColumns_) {
            checkColumns_ = false;
            if (!sameColumns(r.get())) readColumns(r.get());
        }
        const int got = PQntuples(r.get());
        batch_ = std::move(r);
        row_ = -1;
        if (size == kFirstBatch) conn_.ranQuery(tr_->sql, got < size);
        if (got < size) {
            closeCursor(false);
        } else if (ahead && size == kBatch) {
            conn_.readAhead(this, "FETCH FORWARD " + std::to_string(kBatch) + " FROM " + cursor_);
            aheadAsked_ = true;
        }
    }

    // keepReads: the statement opens its next cursor at once, in the same read transaction.
    void closeCursor(bool dropRows = true, bool keepReads = false) {
        if (open_) {
            open_ = false;
            conn_.closeCursor(this, cursor_, keepReads);
        }
        ahead_.reset();
        aheadAsked_ = false;
        if (dropRows) batch_.reset();
    }

    std::optional<RuledWrite> ruled_;
    PostgresConnection& conn_;
    std::shared_ptr<const bool> connOpen_;
    std::shared_ptr<const dialect::Translation> tr_;
    std::vector<Variant> bound_;
    std::vector<Oid> types_;
    std::map<std::string, std::vector<Oid>> typedBy_;  // by the kinds of the values
    bool described_ = false, columnsFromRows_ = false, checkColumns_ = false;
    std::vector<ColumnInfo> columns_;
    std::vector<Oid> oids_;
    std::string cursor_;
    Result batch_;
    Result ahead_;  // the next batch, read ahead
    bool aheadAsked_ = false;
    int row_ = -1;
    bool executed_ = false, open_ = false, onRow_ = false, drained_ = false, holdable_ = true;
    const bool writes_;
    const bool wide_;  // planned with fewer join orders
    std::vector<std::vector<Variant>> kept_;
    size_t current_ = 0, next_ = 0;
    int rows_ = 0;
};

}  // namespace

bool isAddress(const QString& server) {
    const QString s = server.trimmed();
    if (s.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
        s.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive))
        return true;
    static const QRegularExpression keywords(QStringLiteral("(?:^|\\s)(?:dbname|host|hostaddr|service)\\s*="));
    return keywords.match(s).hasMatch();
}

namespace {

// What the server declared of its routines and tables.
struct WritingRoutines {
    QMutex lock;
    QStringList names;  // as the server calls them: schema.pkg__name
    std::shared_ptr<const QRegularExpression> call;
};

WritingRoutines& writingRoutines() {
    static WritingRoutines w;
    return w;
}

}  // namespace

void declareWritingRoutines(const QStringList& routines) {
    WritingRoutines& w = writingRoutines();
    QMutexLocker l(&w.lock);
    for (const QString& r : routines) {
        const QString name = dialect::routineFunctionName(QString(r).remove(QLatin1Char(' ')));
        const qsizetype dot = name.indexOf(QLatin1String("__"));
        if (dot > 0) w.names << QRegularExpression::escape(name.left(dot) + QLatin1Char('.') + name.mid(dot + 2));
    }
    w.names.removeDuplicates();
    if (w.names.isEmpty()) return;
    w.call = std::make_shared<const QRegularExpression>(QStringLiteral("\\b(?:%1)\\s*\\(").arg(w.names.join(QLatin1Char('|'))),
                                                        QRegularExpression::CaseInsensitiveOption);
}

bool callsWritingRoutine(const std::string& serverSql) {
    std::shared_ptr<const QRegularExpression> call;
    {
        WritingRoutines& w = writingRoutines();
        QMutexLocker l(&w.lock);
        call = w.call;
    }
    return call && call->match(QString::fromStdString(serverSql)).hasMatch();
}

QString masked(QString text, const QStringList& secrets) {
    for (const QString& s : secrets) {
        if (s.isEmpty()) continue;
        text.replace(s, QLatin1String("***"));
        // As an address carries it, percent-encoded.
        const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(s));
        if (encoded != s) text.replace(encoded, QLatin1String("***"));
    }
    return text;
}

QString rolePrefix() {
    const QString prefix = qEnvironmentVariable("PALUN_PG_ROLE_PREFIX");
    static const QRegularExpression word(QStringLiteral("^[a-z0-9_]{0,30}$"));
    if (!word.match(prefix).hasMatch())
        throw core::EDatabaseError(QStringLiteral("Prefixo de papéis inválido em PALUN_PG_ROLE_PREFIX: use até 30 letras "
                                                  "minúsculas, dígitos ou '_'."));
    return prefix;
}

QString serverRoleName(const QString& name) { return rolePrefix() + name.trimmed().toLower(); }

namespace {

const std::string& commonCompatibilityDdl();

// USER on the server: the session's role less the process's prefix, as the login was named.
std::string userFunction(const QString& prefix) {
    return QStringLiteral("CREATE OR REPLACE FUNCTION ora_compat.ora_user() RETURNS text LANGUAGE sql STABLE AS $$ "
                          "SELECT pg_catalog.upper(CASE WHEN pg_catalog.starts_with(SESSION_USER::text, '%1') "
                          "THEN pg_catalog.substr(SESSION_USER::text, %2) ELSE SESSION_USER::text END) $$;\n"
                          "GRANT EXECUTE ON FUNCTION ora_compat.ora_user() TO PUBLIC;\n")
        .arg(prefix)
        .arg(prefix.size() + 1)
        .toStdString();
}

}  // namespace

const char* compatibilityDdl() {
    // One text per prefix, kept for the process (the callers hold the pointer).
    static QMutex lock;
    static std::map<QString, std::string> texts;
    const QString prefix = rolePrefix();
    QMutexLocker l(&lock);
    std::string& text = texts[prefix];
    if (text.empty()) text = commonCompatibilityDdl() + userFunction(prefix);
    return text.c_str();
}

namespace {

const std::string& commonCompatibilityDdl() {
    static const std::string ddl = std::string(R"SQL(
CREATE SCHEMA IF NOT EXISTS ora_compat;
GRANT USAGE ON SCHEMA ora_compat TO PUBLIC;
CREATE OR REPLACE FUNCTION ora_compat.date_diff(a timestamp, b timestamp) RETURNS numeric
  LANGUAGE sql IMMUTABLE STRICT SET search_path = pg_catalog
  AS $$ SELECT EXTRACT(EPOCH FROM (a - b)) / 86400 $$;
-- A date plus or minus a number of days, for every kind of number (an operator of the
-- argument types themselves, so that none of orafce's for its own date type is as near).
DO $$
DECLARE t text;
BEGIN
  FOREACH t IN ARRAY ARRAY['numeric', 'integer', 'bigint', 'smallint', 'double precision'] LOOP
    EXECUTE format('CREATE OR REPLACE FUNCTION ora_compat.add_days(a timestamp, d %s) RETURNS timestamp
      LANGUAGE sql IMMUTABLE STRICT SET search_path = pg_catalog
      AS $f$ SELECT CAST(a + make_interval(secs => CAST(CAST(d AS numeric) * 86400 AS double precision)) AS timestamp(0)) $f$', t);
    EXECUTE format('CREATE OR REPLACE FUNCTION ora_compat.add_days(d %s, a timestamp) RETURNS timestamp
      LANGUAGE sql IMMUTABLE STRICT SET search_path = pg_catalog
      AS $f$ SELECT CAST(a + make_interval(secs => CAST(CAST(d AS numeric) * 86400 AS double precision)) AS timestamp(0)) $f$', t);
    EXECUTE format('CREATE OR REPLACE FUNCTION ora_compat.subtract_days(a timestamp, d %s) RETURNS timestamp
      LANGUAGE sql IMMUTABLE STRICT SET search_path = pg_catalog
      AS $f$ SELECT CAST(a - make_interval(secs => CAST(CAST(d AS numeric) * 86400 AS double precision)) AS timestamp(0)) $f$', t);
    BEGIN
      EXECUTE format('CREATE OPERATOR ora_compat.+ (LEFTARG = timestamp, RIGHTARG = %s, FUNCTION = ora_compat.add_days)', t);
      EXECUTE format('CREATE OPERATOR ora_compat.+ (LEFTARG = %s, RIGHTARG = timestamp, FUNCTION = ora_compat.add_days)', t);
      EXECUTE format('CREATE OPERATOR ora_compat.- (LEFTARG = timestamp, RIGHTARG = %s, FUNCTION = ora_compat.subtract_days)', t);
    EXCEPTION WHEN duplicate_function OR duplicate_object THEN NULL;
    END;
  END LOOP;
  BEGIN
    CREATE OPERATOR ora_compat.- (LEFTARG = timestamp, RIGHTARG = timestamp, FUNCTION = ora_compat.date_diff);
  EXCEPTION WHEN duplicate_function OR duplicate_object THEN NULL;
  END;
END $$;
CREATE OR REPLACE FUNCTION ora_compat.trunc(a timestamp) RETURNS timestamp
  LANGUAGE sql IMMUTABLE STRICT SET search_path = pg_catalog
  AS $$ SELECT date_trunc('day', a) $$;
CREATE OR REPLACE FUNCTION ora_compat.trunc(a timestamp, fmt text) RETURNS timestamp
  LANGUAGE sql IMMUTABLE STRICT SET search_path = pg_catalog
  AS $$ SELECT CASE upper(fmt)
    WHEN 'YYYY' THEN date_trunc('year', a) WHEN 'YEAR' THEN date_trunc('year', a) WHEN 'YY' THEN date_trunc('year', a)
    WHEN 'Y' THEN date_trunc('year', a) WHEN 'Q' THEN date_trunc('quarter', a)
    WHEN 'MM' THEN date_trunc('month', a) WHEN 'MON' THEN date_trunc('month', a) WHEN 'MONTH' THEN date_trunc('month', a)
    WHEN 'IW' THEN date_trunc('week', a)
    WHEN 'D' THEN date_trunc('day', a) - make_interval(days => CAST(extract(dow FROM a) AS integer))
    WHEN 'DY' THEN date_trunc('day', a) - make_interval(days => CAST(extract(dow FROM a) AS integer))
    WHEN 'DAY' THEN date_trunc('day', a) - make_interval(days => CAST(extract(dow FROM a) AS integer))
    WHEN 'HH' THEN date_trunc('hour', a) WHEN 'HH24' THEN date_trunc('hour', a) WHEN 'MI' THEN date_trunc('minute', a)
    ELSE date_trunc('day', a) END $$;
-- TO_CHAR of a text is the text itself (orafce's are for numbers and dates).
CREATE OR REPLACE FUNCTION ora_compat.to_char(a text) RETURNS text
  LANGUAGE sql IMMUTABLE STRICT SET search_path = pg_catalog
  AS $$ SELECT a $$;
CREATE OR REPLACE VIEW ora_compat.dual AS SELECT CAST('X' AS varchar(1)) AS dummy;
GRANT SELECT ON ora_compat.dual TO PUBLIC;
)SQL") + dialect::postgresCompatibility();
    return ddl;
}

}  // namespace

// --- the connection ---

PostgresConnection::PostgresConnection(pg_conn* conn, QString address, QString user, QString password)
    : conn_(conn), address_(std::move(address)), user_(std::move(user)), password_(std::move(password)) {
    session_.userName = user_.toUpper();
}

namespace {
qint64 monotonicNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

PostgresConnection::Trip::Trip(PostgresConnection& c) : c_(c) {
    ++c_.trips_.count;
    if (c_.tripDepth_++ == 0) start_ = monotonicNs();
}

PostgresConnection::Trip::~Trip() {
    if (--c_.tripDepth_ == 0) c_.trips_.waitedNs += monotonicNs() - start_;
}

PostgresConnection::~PostgresConnection() {
    *open_ = false;
    cursors_.clear();
    // What a query's routine wrote in the read transaction stays, as if the list had been read out.
    if (reads_) {
        if (std::exchange(pending_, Pending{}).cursor)
            while (PGresult* r = PQgetResult(conn_)) PQclear(r);
        const Trip trip(*this);
        Result r(PQexec(conn_, "COMMIT"));
    }
    PQfinish(conn_);
}

// Inside a transaction (the client's, or one a LOCK TABLE opened) a failed statement would
// leave the whole transaction unusable: each runs inside a savepoint instead. The driver's read
// transaction without another cursor has nothing to keep: a failure ends it.
void PostgresConnection::guarded(const std::function<void()>& run, const PgCursor* self) {
    if (PQtransactionStatus(live()) != PQTRANS_INTRANS) return run();
    if (reads_ && !othersInReads(self)) {
        try {
            run();
        } catch (...) {
            abandonReads();
            throw;
        }
        return;
    }
    send("SAVEPOINT palun_statement");
    savepointTaken();
    try {
        run();
    } catch (...) {
        undoGuard();
        throw;
    }
    releaseGuard();
}

void PostgresConnection::releaseGuard() {
    send("RELEASE SAVEPOINT palun_statement");
    savepointReleased();
}

void PostgresConnection::undoGuard() {
    const Trip trip(*this);
    Result undo(PQexec(live(), "ROLLBACK TO SAVEPOINT palun_statement; RELEASE SAVEPOINT palun_statement"));
    savepointUndone();
}

// Anything run later inside the transaction either ends before (a guarded statement) or sends
// these first, so they stay the innermost savepoints and a RELEASE by name reaches them.
void PostgresConnection::endKeptGuard(bool ok) {
    if (ok) {
        ++pendingReleases_;
        savepointReleased();
        return;
    }
    flushReleases();  // those of the rules' own statements, inside this one
    undoGuard();
}

void PostgresConnection::flushReleases() {
    const int n = std::exchange(pendingReleases_, 0);
    if (n == 0 || PQtransactionStatus(live()) != PQTRANS_INTRANS) return;
    std::string sql;
    for (int i = 0; i < n; ++i) sql += "RELEASE SAVEPOINT palun_statement; ";
    const Trip trip(*this);
    Result r(PQexec(live(), sql.c_str()));
}

// A released savepoint's cursors belong to the one around it; a rolled back one's are gone.
void PostgresConnection::savepointReleased() {
    for (Deferred& d : deferred_)
        if (d.level >= savepointLevel_) d.level = savepointLevel_ - 1;
    savepointLevel_ = std::max(savepointLevel_ - 1, 0);
}

void PostgresConnection::savepointUndone() {
    std::erase_if(deferred_, [&](const Deferred& d) { return d.level >= savepointLevel_ && d.level > 0; });
    savepointLevel_ = std::max(savepointLevel_ - 1, 0);
}

std::vector<pg_result*> PostgresConnection::pipelined(const std::vector<Step>& steps, const PgCursor* self,
                                                      const QString& context, bool* kept, pg_result** refused) {
    const bool keepGuard = kept != nullptr;
    if (kept) *kept = false;
    if (refused) *refused = nullptr;
    pg_conn* c = live();
    const PGTransactionStatusType status = PQtransactionStatus(c);
    const std::vector<const char*> beginning = status == PQTRANS_IDLE ? std::exchange(pendingBegin_, {}) : std::vector<const char*>{};
    const bool inTransaction = status == PQTRANS_INTRANS || !beginning.empty();
    const bool alone = inTransaction && reads_ && !othersInReads(self);
    const bool guard = inTransaction && !alone;
    // What waits for a round trip (a cursor's CLOSE, a statement's DEALLOCATE) goes first,
    // inside the guard, so that it is never the cause of a failed transaction; outside a
    // transaction only before a kept statement (a text may be one that runs in no transaction
    // block), and always before a statement is parsed.
    std::vector<Step> all;
    std::vector<std::string> waiting;
    for (const char* b : beginning) all.push_back({Step::Text, b});
    if (status != PQTRANS_INTRANS) pendingReleases_ = 0;  // the transaction ended, its savepoints with it
    for (; pendingReleases_ > 0; --pendingReleases_) all.push_back({Step::Text, "RELEASE SAVEPOINT palun_statement"});
    const bool keptStatements =
        std::any_of(steps.begin(), steps.end(), [](const Step& st) { return st.kind != Step::Text; });
    if (inTransaction || keptStatements) {
        for (const Deferred& d : deferred_) waiting.push_back(d.sql);
        deferred_.clear();
    }
    // Every statement kept dropped (a change of the schema): before the guard is parsed again.
    if (std::erase(waiting, std::string("DEALLOCATE ALL"))) all.push_back({Step::Text, "DEALLOCATE ALL"});
    // The guard's two commands are statements the server keeps (parsed once per session).
    bool sp = false, rel = false;
    if (guard && !guardsParsed_) {
        all.push_back({Step::Parse, "SAVEPOINT palun_statement", "palun_sp", 0, nullptr, nullptr, nullptr, nullptr, &sp});
        all.push_back({Step::Parse, "RELEASE SAVEPOINT palun_statement", "palun_rel", 0, nullptr, nullptr, nullptr, nullptr, &rel});
    }
    const size_t savepointAt = all.size();
    if (guard) all.push_back({Step::Prepared, nullptr, "palun_sp"});
    for (const std::string& w : waiting) all.push_back({Step::Text, w.c_str()});
    const size_t first = all.size();
    all.insert(all.end(), steps.begin(), steps.end());
    if (guard && !keepGuard) all.push_back({Step::Prepared, nullptr, "palun_rel"});

    if (!PQenterPipelineMode(c)) raise(nullptr, context);
    bool sent = true;
    for (const Step& st : all) {
        if (!sent) break;
        switch (st.kind) {
        case Step::Text:
            sent = PQsendQueryParams(c, st.sql, st.n, st.types, st.values, st.lengths, st.formats, 0);
            break;
        case Step::Parse: sent = PQsendPrepare(c, st.name, st.sql, st.n, st.types); break;
        case Step::Prepared: sent = PQsendQueryPrepared(c, st.name, st.n, st.values, st.lengths, st.formats, 0); break;
        case Step::Describe: sent = PQsendDescribePrepared(c, st.name); break;
        }
    }
    const bool synced = PQpipelineSync(c);
    std::optional<Trip> trip(std::in_place, *this);
    std::vector<pg_result*> results(all.size(), nullptr);
    size_t at = 0;
    while (synced) {
        PGresult* r = PQgetResult(c);
        if (!r) {
            if (PQstatus(c) == CONNECTION_BAD) break;
            ++at;  // the end of one command's results
            continue;
        }
        if (PQresultStatus(r) == PGRES_PIPELINE_SYNC) {
            PQclear(r);
            break;
        }
        if (at < results.size() && !results[at]) results[at] = r;
        else PQclear(r);
    }
    trip.reset();
    PQexitPipelineMode(c);
    int failure = -1;
    for (size_t i = 0; i < all.size(); ++i) {
        const bool ok = results[i] && !failed(results[i]);
        if (all[i].ok) *all[i].ok = ok;
        if (!ok && failure < 0) failure = int(i);
    }
    guardsParsed_ = guardsParsed_ || (sp && rel);
    if (failure < 0) {
        if (guard && keepGuard) {
            savepointTaken();
            *kept = true;
        }
        std::vector<pg_result*> out(results.begin() + qsizetype(first), results.begin() + qsizetype(first + steps.size()));
        for (size_t i = 0; i < results.size(); ++i)
            if (i < first || i >= first + steps.size()) PQclear(results[i]);
        return out;
    }
    // The first error is the statement's; the commands after it did not run.
    Result error(std::exchange(results[size_t(failure)], nullptr));
    for (pg_result* r : results) PQclear(r);
    const std::string message = PQerrorMessage(c);
    if (!beginning.empty() && PQtransactionStatus(c) == PQTRANS_IDLE) pendingBegin_ = beginning;  // its BEGIN did not hold
    if (guard && failure > int(savepointAt) && PQtransactionStatus(c) != PQTRANS_IDLE) {
        savepointTaken();
        undoGuard();
    } else if (alone) {
        abandonReads();
    }
    if (refused && error && PQresultStatus(error.get()) != PGRES_PIPELINE_ABORTED && PQresultErrorField(error.get(), PG_DIAG_SQLSTATE)) {
        *refused = error.release();
        return {};
    }
    if (error && PQresultStatus(error.get()) != PGRES_PIPELINE_ABORTED) raise(error.release(), context);
    raiseClientError(message.c_str(), context);
}

// --- what the server said of the texts run on this session ---

constexpr size_t kKnownTexts = 400;

PostgresConnection::Known& PostgresConnection::known(const std::string& sql) {
    if (auto it = knownByText_.find(sql); it != knownByText_.end()) {
        known_.splice(known_.begin(), known_, it->second);
        return known_.front();
    }
    if (known_.size() >= kKnownTexts) {
        Known& last = known_.back();
        if (last.prepared) deferred_.push_back({"DEALLOCATE " + last.name, 0});
        knownByText_.erase(last.sql);
        known_.pop_back();
    }
    known_.emplace_front();
    known_.front().sql = sql;
    knownByText_[sql] = known_.begin();
    return known_.front();
}

const PostgresConnection::Described* PostgresConnection::described(const std::string& sql) {
    auto it = knownByText_.find(sql);
    if (it == knownByText_.end() || !it->second->hasDescription) return nullptr;
    known_.splice(known_.begin(), known_, it->second);
    return &known_.front().description;
}

void PostgresConnection::rememberDescribed(const std::string& sql, Described d) {
    Known& k = known(sql);
    k.description = std::move(d);
    k.hasDescription = true;
}

void PostgresConnection::rememberTyped(const std::string& sql, const std::map<std::string, std::vector<unsigned int>>& typedBy) {
    if (auto it = knownByText_.find(sql); it != knownByText_.end() && it->second->hasDescription) it->second->description.typedBy = typedBy;
}

bool PostgresConnection::manyRows(const std::string& sql) {
    auto it = knownByText_.find(sql);
    return it != knownByText_.end() && it->second->many;
}

bool PostgresConnection::fewRows(const std::string& sql) {
    auto it = knownByText_.find(sql);
    return it != knownByText_.end() && it->second->fewRuns > 0 && !it->second->many;
}

void PostgresConnection::ranQuery(const std::string& sql, bool few) {
    Known& k = known(sql);
    if (few) ++k.fewRuns;
    else k.many = true;
}

const char* PostgresConnection::namedStatement(const std::string& sql, const std::vector<unsigned int>& types, bool& parse) {
    Known& k = known(sql);
    if (++k.runs < 2) return nullptr;  // a text run once keeps nothing on the server
    if (k.name.empty()) k.name = "palun_s" + std::to_string(++namedCount_);
    if (k.prepared && k.preparedTypes != types) return nullptr;  // run unnamed with these types
    parse = !k.prepared;
    if (parse) k.preparedTypes = types;
    return k.name.c_str();
}

void PostgresConnection::parsed(const std::string& sql) {
    if (auto it = knownByText_.find(sql); it != knownByText_.end()) it->second->prepared = true;
}

void PostgresConnection::forgetNamed(const std::string& sql) {
    auto it = knownByText_.find(sql);
    if (it == knownByText_.end() || it->second->name.empty()) return;
    if (it->second->prepared) deferred_.push_back({"DEALLOCATE " + it->second->name, 0});
    it->second->name.clear();
    it->second->prepared = false;
}

void PostgresConnection::forgetStatements() {
    // A DEALLOCATE ALL still waiting from a change before (no round trip since) stays: the
    // guard's statements are parsed again after it.
    const bool named = std::any_of(known_.begin(), known_.end(), [](const Known& k) { return k.prepared; }) ||
                       std::any_of(deferred_.begin(), deferred_.end(), [](const Deferred& d) { return d.sql == "DEALLOCATE ALL"; });
    std::erase_if(deferred_, [](const Deferred& d) { return d.sql.starts_with("DEALLOCATE "); });
    if (named) deferred_.push_back({"DEALLOCATE ALL", 0});
    if (named) guardsParsed_ = false;  // gone with the others
    known_.clear();
    knownByText_.clear();
}

pg_conn* PostgresConnection::live() {
    settle();
    return conn_;
}

void PostgresConnection::readAhead(PgCursor* cursor, const std::string& fetch) {
    pg_conn* c = live();
    const bool guard = PQtransactionStatus(c) == PQTRANS_INTRANS && !(reads_ && !othersInReads(cursor));
    const std::string sql = guard ? "SAVEPOINT palun_statement; " + fetch + "; RELEASE SAVEPOINT palun_statement" : fetch;
    if (PQsendQuery(c, sql.c_str())) pending_ = {cursor, guard};
}

void PostgresConnection::settle() {
    if (!pending_.cursor) return;
    const Pending p = std::exchange(pending_, Pending{});
    Result rows;
    {
        const Trip trip(*this);
        while (PGresult* r = PQgetResult(conn_)) {
            if (!rows && (PQresultStatus(r) == PGRES_TUPLES_OK || failed(r))) rows.reset(r);
            else PQclear(r);
        }
    }
    if (rows && failed(rows.get())) {
        if (p.guarded) {
            const Trip trip(*this);
            Result undo(PQexec(conn_, "ROLLBACK TO SAVEPOINT palun_statement; RELEASE SAVEPOINT palun_statement"));
        } else if (reads_ && PQtransactionStatus(conn_) == PQTRANS_INERROR) {
            abandonReads();
        }
    }
    p.cursor->aheadRead(rows.release());
}

bool PostgresConnection::readsAlone(const PgCursor* self) {
    if (clientTransaction_) return false;
    const PGTransactionStatusType status = PQtransactionStatus(live());
    return status == PQTRANS_IDLE || (status == PQTRANS_INTRANS && reads_ && !othersInReads(self));
}

pg_result* PostgresConnection::openReads(const std::string& declare, int n, const Oid* types, const char* const* values,
                                         const int* lengths, const int* formats, const std::string& fetch,
                                         const QString& context, bool wide) {
    pg_conn* c = live();
    const bool begin = PQtransactionStatus(c) == PQTRANS_IDLE;
    if (begin) pendingReleases_ = 0;  // gone with the transaction they were in
    if (!PQenterPipelineMode(c)) raise(nullptr, context);
    const auto text = [c](const char* sql) { return PQsendQueryParams(c, sql, 0, nullptr, nullptr, nullptr, nullptr, 0) != 0; };
    const bool sent = (!begin || text("BEGIN ISOLATION LEVEL READ COMMITTED")) && (!wide || text(kFewerJoinOrders)) &&
                      PQsendQueryParams(c, declare.c_str(), n, types, values, lengths, formats, 0) &&
                      (!wide || text(kJoinOrders)) && text(fetch.c_str());
    const bool synced = PQpipelineSync(c);
    std::optional<Trip> trip(std::in_place, *this);
    Result rows, error;
    while (synced) {
        PGresult* r = PQgetResult(c);
        if (!r) {
            if (PQstatus(c) == CONNECTION_BAD) break;
            continue;  // the end of one statement's results
        }
        const ExecStatusType st = PQresultStatus(r);
        if (st == PGRES_PIPELINE_SYNC) {
            PQclear(r);
            break;
        }
        if (st == PGRES_TUPLES_OK && !rows) rows.reset(r);
        else if (failed(r) && st != PGRES_PIPELINE_ABORTED && !error) error.reset(r);
        else PQclear(r);
    }
    trip.reset();
    PQexitPipelineMode(c);
    if (begin) {
        ++transaction_;
        reads_ = true;
    }
    if (error || !rows || !sent) {
        const std::string message = PQerrorMessage(c);
        if (PQtransactionStatus(c) == PQTRANS_INERROR || (begin && PQtransactionStatus(c) == PQTRANS_INTRANS)) abandonReads();
        if (error) raise(error.release(), context);
        raiseClientError(message.c_str(), context);
    }
    return rows.release();
}

bool PostgresConnection::othersInReads(const PgCursor* self) const {
    return std::any_of(cursors_.begin(), cursors_.end(),
                       [&](const OpenCursor& o) { return o.cursor != self && o.transaction == transaction_; });
}

void PostgresConnection::beginReads() {
    if (clientTransaction_ || PQtransactionStatus(live()) != PQTRANS_IDLE) return;
    pendingReleases_ = 0;
    send("BEGIN ISOLATION LEVEL READ COMMITTED");
    ++transaction_;
    reads_ = true;
}

void PostgresConnection::endReads() {
    if (!reads_) return;
    reads_ = false;
    if (PQtransactionStatus(live()) == PQTRANS_INERROR) {
        const Trip trip(*this);
        Result undo(PQexec(live(), "ROLLBACK"));
        settingsUndone();
        return;
    }
    send("COMMIT");
}

// A failed statement of the read transaction: nothing of it is kept (the cursors it declared
// are gone with it, the settings sent in it undone).
void PostgresConnection::abandonReads() {
    reads_ = false;
    const Trip trip(*this);
    Result undo(PQexec(live(), "ROLLBACK"));
    settingsUndone();
}

void PostgresConnection::settingsUndone() {
    for (auto& [name, value] : sentSettings_) value = QStringLiteral("\x01");
    settingsSynced_ = false;
}

std::unique_ptr<PostgresConnection> PostgresConnection::open(const QString& address, const QString& user,
                                                             const QString& password) {
    const QByteArray dbname = address.trimmed().toUtf8();
    // The login the address names is the server's role as it stands (a cluster's administrator);
    // any other is the system's, under the process's role prefix.
    const bool own = !user.trimmed().isEmpty() && user.trimmed().compare(addressUser(address.trimmed()), Qt::CaseInsensitive) == 0;
    const QByteArray login = user.trimmed().isEmpty() ? QByteArray()
                             : own                    ? user.trimmed().toLower().toUtf8()
                                                      : serverRoleName(user).toUtf8();
    const QByteArray secret = password.toUtf8();
    // SYS_CONTEXT('USERENV', 'SESSIONID') reads it on the server.
    const qint64 sessionId = Session::newSessionId();
    QString zone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    if (zone.isEmpty()) zone = QStringLiteral("UTC");
    const QByteArray options =
        QStringList{option(QStringLiteral("search_path"), QStringLiteral("ora_compat,oracle,pg_catalog,public")),
                    option(QStringLiteral("DateStyle"), QStringLiteral("ISO,DMY")),
                    option(QStringLiteral("TimeZone"), zone),
                    option(QStringLiteral("lock_timeout"), QStringLiteral("10000")),
                    option(QStringLiteral("extra_float_digits"), QStringLiteral("3")),
                    option(QStringLiteral("client_min_messages"), QStringLiteral("warning")),
                    // The screens' lists are wide: compiling one costs seconds and saves little.
                    option(QStringLiteral("jit"), QStringLiteral("off")),
                    option(QStringLiteral("palun.sessionid"), QString::number(sessionId))}
            .join(QLatin1Char(' '))
            .toUtf8();
    std::vector<const char*> keys{"dbname"}, values{dbname.constData()};
    if (!login.isEmpty()) keys.push_back("user"), values.push_back(login.constData());
    if (!secret.isEmpty()) keys.push_back("password"), values.push_back(secret.constData());
    for (auto [k, v] : {std::pair{"connect_timeout", "10"}, std::pair{"application_name", "palun"},
                        std::pair{"client_encoding", "UTF8"}}) {
        keys.push_back(k);
        values.push_back(v);
    }
    keys.push_back("options");
    values.push_back(options.constData());
    keys.push_back(nullptr);
    values.push_back(nullptr);
    PGconn* c = PQconnectdbParams(keys.data(), values.data(), 1);
    if (!c) throw core::EDatabaseError(12154, QStringLiteral("ORA-12154: sem memória para abrir a sessão"));
    if (PQstatus(c) != CONNECTION_OK) {
        // libpq's text may repeat the address: never with a password in it.
        const QString msg = masked(QString::fromUtf8(PQerrorMessage(c)).trimmed(), {password, addressPassword(address)});
        PQfinish(c);
        const bool refused = msg.contains(QLatin1String("password authentication failed")) ||
                             (msg.contains(QLatin1String("role")) && msg.contains(QLatin1String("does not exist"))) ||
                             msg.contains(QLatin1String("no password supplied"));
        if (refused)
            throw core::EDatabaseError(1017, QStringLiteral("ORA-01017: invalid username/password; logon denied"));
        if (msg.contains(QLatin1String("database")) && msg.contains(QLatin1String("does not exist")))
            throw core::EDatabaseError(12154, QStringLiteral("ORA-12154: banco de dados não encontrado (%1)").arg(msg));
        throw core::EDatabaseError(12541, QStringLiteral("ORA-12541: servidor de banco de dados indisponível (%1)").arg(msg));
    }
    std::unique_ptr<PostgresConnection> session(new PostgresConnection(c, address.trimmed(), user.trimmed(), password));
    session->session_.sessionId = sessionId;
    // The session's own copies of the session tables, those the schema has (none before it is
    // made), all in one round trip: the catalogue asked, nothing tried that the server refuses.
    QString copies;
    for (const QString& table : dialect::sessionTables()) {
        const QString schema = table.section(QLatin1Char('.'), 0, 0), name = table.section(QLatin1Char('.'), 1);
        copies += QStringLiteral("IF to_regclass('%2.\"%1\"') IS NOT NULL THEN "
                                 "CREATE TEMP TABLE IF NOT EXISTS \"%1\" (LIKE %2.\"%1\" INCLUDING ALL); END IF; ")
                      .arg(name, schema);
    }
    if (!copies.isEmpty()) {
        const QByteArray sql = (QStringLiteral("DO $palun$ BEGIN ") + copies + QStringLiteral("END $palun$")).toUtf8();
        Result r;
        {
            const Trip trip(*session);
            r.reset(PQexec(c, sql.constData()));
        }
        if (failed(r.get())) session->raise(r.release());
    }
    return session;
}

bool PostgresConnection::acceptsLogin(const QString& login, const QString& password) const {
    const QByteArray dbname = address_.trimmed().toUtf8(), user = login.trimmed().toLower().toUtf8(), secret = password.toUtf8();
    if (user.isEmpty() || secret.isEmpty()) return false;
    const char* const keys[] = {"dbname", "user", "password", "connect_timeout", "application_name", nullptr};
    const char* const values[] = {dbname.constData(), user.constData(), secret.constData(), "10", "palun", nullptr};
    PGconn* c = PQconnectdbParams(keys, values, 1);
    const bool ok = c && PQstatus(c) == CONNECTION_OK;
    PQfinish(c);
    return ok;
}

QString PostgresConnection::passwordVerifier(const QString& login, const QString& password) {
    char* v = PQencryptPasswordConn(live(), password.toUtf8().constData(), login.toUtf8().constData(), "scram-sha-256");
    if (!v) raise(nullptr);
    const QString out = QString::fromLatin1(v);
    PQfreemem(v);
    return out;
}

int PostgresConnection::roleNumber() { return rawValue("SELECT oid FROM pg_catalog.pg_roles WHERE rolname = session_user").toInt(); }

QString PostgresConnection::rawValue(const std::string& sql) {
    beginNow();
    const Trip trip(*this);
    Result r(PQexec(live(), sql.c_str()));
    if (failed(r.get())) raise(r.release(), QString::fromStdString(sql));
    return PQntuples(r.get()) > 0 && PQnfields(r.get()) > 0 ? QString::fromUtf8(PQgetvalue(r.get(), 0, 0)) : QString();
}

QString PostgresConnection::location() const { return addressWithoutPassword(address_); }

std::unique_ptr<Connection> PostgresConnection::openSibling(const QString& user, const QString& password) {
    return open(address_, user, password);
}

void PostgresConnection::execRaw(const std::string& sql) {
    noteWrite();
    endReads();
    flushReleases();  // before the transaction's end, or gone with the last one
    beginNow();
    // A change of the schema: what the server said of the texts may no longer hold.
    static const QRegularExpression ddl(QStringLiteral("\\b(?:CREATE|ALTER|DROP|COMMENT|TRUNCATE|DISCARD)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (ddl.match(QString::fromStdString(sql)).hasMatch()) forgetStatements();
    send(sql);
}

void PostgresConnection::send(const std::string& sql) {
    const Trip trip(*this);
    Result r(PQexec(live(), sql.c_str()));
    if (failed(r.get())) raise(r.release(), QString::fromStdString(sql));
}

void PostgresConnection::raiseClientError(const char* libpqMessage, const QString& context) {
    QString msg = QString::fromUtf8(libpqMessage).trimmed();
    if (msg.isEmpty()) msg = QString::fromUtf8(PQerrorMessage(conn_)).trimmed();
    msg = masked(msg, {password_, addressPassword(address_)});
    if (PQstatus(conn_) == CONNECTION_BAD)
        throw core::EDatabaseError(3113, QStringLiteral("%1 (%2)").arg(QString::fromUtf8(kLostLink), msg));
    const QString where = context.isEmpty() ? QString() : QStringLiteral(" (") + context.left(300) + QLatin1Char(')');
    throw core::EDatabaseError(600, QStringLiteral("ORA-00600: %1%2").arg(msg, where));
}

void PostgresConnection::raise(pg_result* failedResult, const QString& context) {
    Result r(failedResult);
    // No SQLSTATE: the result is libpq's own (the link failed, or libpq refused to send).
    if (!r || !PQresultErrorField(r.get(), PG_DIAG_SQLSTATE))
        raiseClientError(r ? PQresultErrorMessage(r.get()) : PQerrorMessage(conn_), context);
    raiseServerError(field(r.get(), PG_DIAG_SQLSTATE), field(r.get(), PG_DIAG_MESSAGE_PRIMARY), field(r.get(), PG_DIAG_SCHEMA_NAME),
                     field(r.get(), PG_DIAG_TABLE_NAME), field(r.get(), PG_DIAG_COLUMN_NAME),
                     field(r.get(), PG_DIAG_CONSTRAINT_NAME), context);
}

void PostgresConnection::executeTogether(const std::vector<Statement*>& selects) {
    std::vector<PgStatement*> together;
    for (Statement* s : selects) {
        auto* pg = dynamic_cast<PgStatement*>(s);
        if (pg && pg->joinsOthers()) together.push_back(pg);
        else s->execute();
    }
    if (together.size() == 1) together.front()->execute();
    else if (!together.empty()) PgStatement::executeTogether(*this, together);
}

std::unique_ptr<Statement> PostgresConnection::prepare(const QString& sql) {
    auto tr = dialect::translate(sql, dialect::Target::Postgres);
    switch (tr->kind) {
    case dialect::StatementKind::Block:
        if (!serverHooks().prepareBlock)
            throw core::EDatabaseError(6550, QStringLiteral("ORA-06550: blocos PL/SQL não disponíveis"));
        return serverHooks().prepareBlock(*this, sql);
    case dialect::StatementKind::Commit: return std::make_unique<ActionStatement>([this] { serverCommit(); });
    case dialect::StatementKind::Rollback: return std::make_unique<ActionStatement>([this] { serverRollback(); });
    case dialect::StatementKind::LockTable: {
        // Held until the transaction ends: outside one, the lock opens it, as on the Oracle server.
        return std::make_unique<ActionStatement>([this, text = tr->sql] {
            endReads();
            flushReleases();
            beginNow();
            if (PQtransactionStatus(live()) == PQTRANS_IDLE) {
                send("BEGIN");
                ++transaction_;
            }
            guarded([&] { send(text); });
        });
    }
    case dialect::StatementKind::SetRole: {
        QString role = tr->roleName, password = tr->rolePassword;
        return std::make_unique<ActionStatement>([this, role, password] {
            if (!serverHooks().setRole)
                throw core::EDatabaseError(1919, QStringLiteral("ORA-01919: role '%1' does not exist").arg(role));
            serverHooks().setRole(*this, role, password);
        });
    }
    default: {
        auto ruled = rulesOn_ && tr->kind == dialect::StatementKind::Dml ? RuledWrite::of(sql) : std::nullopt;
        return std::make_unique<PgStatement>(*this, std::move(tr), std::move(ruled));
    }
    }
}

void PostgresConnection::closeCursor(PgCursor* c, const std::string& name, bool keepReads) {
    std::erase_if(cursors_, [c](const OpenCursor& o) { return o.cursor == c; });
    // In a failed transaction the statement's guard undoes it, the cursor with it.
    const PGTransactionStatusType status = PQtransactionStatus(live());
    if (status == PQTRANS_INERROR) return;
    // In a transaction of the client's the CLOSE goes with the next round trip (or the commit).
    if (!reads_ && status == PQTRANS_INTRANS) {
        deferred_.push_back({"CLOSE " + name, savepointLevel_});
        return;
    }
    const bool last = reads_ && !keepReads && !othersInReads(nullptr);
    const std::string sql = "CLOSE " + name + (last ? "; COMMIT" : "");
    std::optional<Trip> trip(std::in_place, *this);
    Result r(PQexec(live(), sql.c_str()));  // a cursor the server dropped already is gone anyway
    trip.reset();
    if (last) {
        reads_ = false;
        if (PQtransactionStatus(live()) != PQTRANS_IDLE) {
            const Trip undoing(*this);
            Result undo(PQexec(live(), "ROLLBACK"));
            settingsUndone();
        }
    }
}

void PostgresConnection::drainCursors(bool rollingBack) {
    const std::vector<OpenCursor> open = cursors_;
    for (const OpenCursor& o : open) {
        const bool still = std::any_of(cursors_.begin(), cursors_.end(), [&](const OpenCursor& x) { return x.cursor == o.cursor; });
        if (still && (rollingBack ? o.transaction == transaction_ : !o.cursor->holdable())) o.cursor->drain();
    }
}

// The client's transaction: read committed with the server's row locks. No lock is taken at its
// start: a save that numbers from what it read (MAX()+1, a check then a write) locks its table
// itself (LOCK TABLE ... IN EXCLUSIVE MODE), within the session's lock time-out (ORA-00054 past
// it). Server functions see that they run in it by the transaction's own setting.
constexpr const char* kClientMark = "SELECT set_config('palun.transacao_cliente', '1', true)";

constexpr const char* kBegin = "BEGIN ISOLATION LEVEL READ COMMITTED";

void PostgresConnection::begin() {
    if (clientTransaction_) return;
    noteWrite();
    flushReleases();
    // Nothing open: the BEGIN goes with the transaction's first statement.
    if (!reads_ && PQtransactionStatus(live()) == PQTRANS_IDLE) {
        pendingBegin_ = {kBegin, kClientMark};
        ++transaction_;
        clientTransaction_ = true;
        return;
    }
    // A LOCK TABLE outside a transaction opened one already: it becomes the client's; the
    // driver's read transaction is committed first, all in one round trip.
    std::string sql;
    if (reads_ || PQtransactionStatus(live()) == PQTRANS_IDLE) {
        sql = std::exchange(reads_, false) ? "COMMIT; BEGIN ISOLATION LEVEL READ COMMITTED; " : "BEGIN ISOLATION LEVEL READ COMMITTED; ";
        ++transaction_;
    }
    send(sql + kClientMark);
    clientTransaction_ = true;
}

void PostgresConnection::startTransaction() { begin(); }

void PostgresConnection::beginNow() {
    if (pendingBegin_.empty() || PQtransactionStatus(live()) != PQTRANS_IDLE) return;
    std::string sql;
    for (const char* b : std::exchange(pendingBegin_, {})) sql += std::string(sql.empty() ? "" : "; ") + b;
    send(sql);
}

void PostgresConnection::beginOwnTransaction() {
    pendingBegin_ = {"BEGIN"};
}

void PostgresConnection::endOwnTransaction(bool commit) {
    if (!std::exchange(pendingBegin_, {}).empty()) return;  // nothing ran in it
    if (PQtransactionStatus(live()) == PQTRANS_IDLE) return;
    if (commit) {
        pendingReleases_ = 0;  // the commit ends the savepoints too
        execRaw("COMMIT");
        return;
    }
    const Trip trip(*this);
    Result undo(PQexec(live(), "ROLLBACK"));
}

void PostgresConnection::commit() {
    noteWrite();
    pendingBegin_.clear();  // nothing ran in it: nothing to end on the server
    endReads();
    drainCursors(false);  // a cursor of locked rows ends with the transaction
    if (PQtransactionStatus(live()) != PQTRANS_IDLE) {
        // The cursors read to their end are closed first (a held one would be kept past it).
        std::string sql;
        std::vector<Deferred> kept;
        const bool usable = PQtransactionStatus(live()) == PQTRANS_INTRANS;
        for (Deferred& d : deferred_) {
            if (!d.sql.starts_with("CLOSE ")) kept.push_back(std::move(d));
            else if (usable) sql += d.sql + "; ";
        }
        deferred_ = std::move(kept);
        savepointLevel_ = 0;
        pendingReleases_ = 0;
        send(sql + "COMMIT");
    }
    clientTransaction_ = false;
}

void PostgresConnection::rollback() {
    noteWrite();
    pendingBegin_.clear();  // nothing ran in it: nothing to undo
    endReads();  // it only read: nothing to undo
    if (PQtransactionStatus(live()) != PQTRANS_IDLE) {
        drainCursors(true);  // a cursor keeps the rows it was opened on, also the ones undone here
        std::erase_if(deferred_, [](const Deferred& d) { return d.sql.starts_with("CLOSE "); });
        savepointLevel_ = 0;
        pendingReleases_ = 0;
        send("ROLLBACK");
        settingsUndone();  // the server undid the settings sent inside the transaction
    }
    clientTransaction_ = false;
}

QString PostgresConnection::settingName(const QString& packageVariable) {
    // A setting's name is dotted simple identifiers: no "@".
    return QStringLiteral("palun.") +
           packageVariable.toLower().replace(QLatin1Char('.'), QLatin1String("__")).replace(QLatin1Char('@'), QLatin1String("__at__"));
}

void PostgresConnection::syncSettings() {
    // Nothing changed since the last statement: nothing to compare or send.
    const bool clock = serverClockFixed();
    if (settingsSynced_ && !clock && syncedUid_ == session_.uid && syncedState_ == session_.packageState) return;
    std::map<QString, QString> now;
    for (const auto& [name, value] : session_.packageState)
        now[settingName(name)] = value.isNull() || !value.isValid() ? QString() : core::VarToStr(value);
    // UID and a clock the tests fixed (SYSDATE), read by ora_compat.
    if (session_.uid) now[QStringLiteral("palun.uid")] = QString::number(session_.uid);
    if (clock)
        now[QStringLiteral("palun.sysdate")] = serverNow().toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    for (const auto& [name, value] : sentSettings_)
        if (!now.count(name)) now[name] = QString();
    syncedState_ = session_.packageState;
    syncedUid_ = session_.uid;
    settingsSynced_ = true;
    if (now == sentSettings_) return;
    std::vector<QByteArray> texts;
    QString sql = QStringLiteral("SELECT 1");
    for (const auto& [name, value] : now) {
        auto it = sentSettings_.find(name);
        if (it != sentSettings_.end() && it->second == value) continue;
        texts.push_back(name.toUtf8());
        texts.push_back(value.toUtf8());
        sql += QStringLiteral(", set_config($%1, $%2, false)").arg(texts.size() - 1).arg(texts.size());
    }
    std::vector<const char*> values;
    for (const QByteArray& t : texts) values.push_back(t.constData());
    const Trip trip(*this);
    Result r(PQexecParams(live(), sql.toUtf8().constData(), static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                          nullptr, 0));
    if (failed(r.get())) {
        settingsSynced_ = false;
        raise(r.release(), sql);
    }
    sentSettings_ = std::move(now);
}

void PostgresConnection::serverCommit() {
    const bool reopen = clientTransaction_;
    commit();
    if (reopen) begin();
}

void PostgresConnection::serverRollback() {
    const bool reopen = clientTransaction_;
    rollback();
    if (reopen) begin();
}

}  // namespace db::postgres
