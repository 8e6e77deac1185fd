/*
 * Makes C++ routines, sequences and row rules callable from SQL on one SQLite connection. Each SQL
 * function carries a small heap struct as its user data, holding the session and what to call; its
 * callback reads that struct, converts the arguments with fromEngine() and does its work inside
 * guarded(). Rules also get temporary triggers that select their function with values of the
 * affected row. tableRules() offers the same rules as plain callables, with no SQL function in
 * between. The structs hold a bare pointer to the connection, which must therefore outlive the
 * functions registered on it.
 */
#include "server/EngineFunctions.h"

#include "server/MasterStore.h"
#include "server/Registry.h"
#include "server/SequenceStore.h"

#include "platform/core/Exceptions.h"
#include "platform/db/Dialect.h"

#include <sqlite3.h>

#include <map>
#include <mutex>

namespace server {

namespace {

// The Variant gets its own copy of text and blob data, because SQLite's pointers are good only
// during the callback. Lengths are passed explicitly, so zero bytes inside a value survive. SQL
// NULL becomes an invalid Variant.
Variant fromEngine(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return Variant(static_cast<qlonglong>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: return Variant(sqlite3_value_double(v));
    case SQLITE_TEXT:
        return Variant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v)));
    case SQLITE_BLOB:
        return Variant(QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    default: return Variant();
    }
}

// The counterpart of fromEngine(), though not an exact mirror: a Bool goes out as the integer 0 or
// 1 and would come back as an integer.
void toEngine(sqlite3_context* ctx, const Variant& v) {
    if (!v.isValid() || v.isNull()) return sqlite3_result_null(ctx);
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return sqlite3_result_int64(ctx, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: return sqlite3_result_double(ctx, v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because b is gone once
        // this function returns.
        return sqlite3_result_blob(ctx, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
    }
    default: break;
    }
    // The exact type is compared because being convertible to a date is not the same as being one.
    // A date travels as its plain floating-point value.
    if (v.canConvert<core::TDateTime>() && v.metaType() == QMetaType::fromType<core::TDateTime>())
        return sqlite3_result_double(ctx, v.value<core::TDateTime>().value);
    // Whatever type is left goes out as its text; one that has no text form yields an empty string
    // and so becomes NULL.
    const QByteArray s = v.toString().toUtf8();
    if (s.isEmpty()) return sqlite3_result_null(ctx);  // the empty string is Null
    sqlite3_result_text(ctx, s.constData(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

void resultError(sqlite3_context* ctx, const QString& message) {
    const QByteArray u = message.toUtf8();
    sqlite3_result_error(ctx, u.constData(), static_cast<int>(u.size()));
}

// SQLite calls the callbacks from C code, which exceptions must not unwind through. An exception
// caught here becomes the SQL function's error, so the running statement fails with its message.
template <typename F>
void guarded(sqlite3_context* ctx, F&& f) {
    try {
        f();
    } catch (const core::Exception& e) {
        resultError(ctx, e.Message());
    } catch (const std::exception& e) {
        resultError(ctx, QString::fromUtf8(e.what()));
    }
}

// Owned by SQLite once registered and freed through destroy(), as are the other data structs
// below.
struct RoutineData {
    db::Connection* connection;
    ScalarFn fn;
};

void callRoutine(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    auto* d = static_cast<RoutineData*>(sqlite3_user_data(ctx));
    guarded(ctx, [&] {
        QList<Variant> args;
        args.reserve(argc);
        for (int i = 0; i < argc; ++i) args << fromEngine(argv[i]);
        CallContext cc{*d->connection};
        toEngine(ctx, d->fn(cc, args));
    });
}

// Each of the four sequence functions is registered with its own instance, so each holds its own
// store pointer.
struct SequenceData {
    db::Connection* connection;
    std::shared_ptr<SequenceStore> store;  // opened at the first use, kept while the session lives
    bool master = false;                   // the master database's sequences (seq.NEXTVAL@MASTER)
};

// Next selects nextVal or currVal at compile time; the rest of the path is shared.
template <bool Next>
void callSequence(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* d = static_cast<SequenceData*>(sqlite3_user_data(ctx));
    guarded(ctx, [&] {
        const QString name = fromEngine(argv[0]).toString();
        const QString link = d->master ? QString::fromLatin1(master::kLink) : QString();
        // If opening throws, store stays empty and the next call tries again. The master store's
        // path is derived from the location of the session's own database.
        if (!d->store)
            d->store = SequenceStore::forDatabase(d->master ? master::storePath(d->connection->location()) : d->connection->location());
        const qint64 v = Next ? d->store->nextVal(*d->connection, name, link) : d->store->currVal(*d->connection, name, link);
        sqlite3_result_int64(ctx, v);
    });
}

// SQLite hands back an untyped pointer, so T must be the type that was allocated for the function;
// otherwise the wrong destructor would run.
template <typename T>
void destroy(void* p) {
    delete static_cast<T*>(p);
}

// The message is the connection's latest error, so this must run before any other call on db. It
// also checks trigger creation, where name is the rule's table.
void check(sqlite3* db, int rc, const QString& name) {
    if (rc != SQLITE_OK)
        throw core::EDatabaseError(QStringLiteral("Não foi possível registrar a função %1: %2")
                                       .arg(name, QString::fromUtf8(sqlite3_errmsg(db))));
}

struct RowRuleData {
    db::Connection* connection;
    RowRuleFn fn;
};

// The trigger discards the NULL result; the function is called for its effect. If the rule throws,
// the INSERT or UPDATE that fired the trigger fails with that message.
void callRowRule(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* d = static_cast<RowRuleData*>(sqlite3_user_data(ctx));
    guarded(ctx, [&] {
        CallContext cc{*d->connection};
        d->fn(cc, fromEngine(argv[0]));
        sqlite3_result_null(ctx);
    });
}

struct DeleteRuleData {
    db::Connection* connection;
    DeleteRuleFn fn;
};

void callDeleteRule(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    auto* d = static_cast<DeleteRuleData*>(sqlite3_user_data(ctx));
    guarded(ctx, [&] {
        CallContext cc{*d->connection};
        // The values arrive in the order of the rule's columns, because the trigger was written
        // with them in that order.
        QList<Variant> velhos;
        for (int i = 0; i < argc; ++i) velhos << fromEngine(argv[i]);
        d->fn(cc, velhos);
        sqlite3_result_null(ctx);
    });
}

bool tableExists(sqlite3* db, const QByteArray& table) {
    sqlite3_stmt* st = nullptr;
    bool existe = false;
    // The name is compared exactly, including case, and only in the main database. If the query
    // cannot be prepared the answer is false, and finalizing a null statement does nothing.
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM main.sqlite_master WHERE type = 'table' AND name = ?1", -1, &st, nullptr) ==
        SQLITE_OK) {
        sqlite3_bind_text(st, 1, table.constData(), static_cast<int>(table.size()), SQLITE_TRANSIENT);
        existe = sqlite3_step(st) == SQLITE_ROW;
    }
    sqlite3_finalize(st);
    return existe;
}

// Each after-delete rule: a function of the session and a temporary trigger after delete that
// calls it with the deleted row's named columns.
void installDeleteRules(sqlite3* db, db::Connection& connection) {
    int n = 0;
    for (const auto& r : Registry::instance().deleteRules()) {
        // The number follows the rule's position in the registry and advances even when the table
        // is missing, so the second rule is PALUN_AFTER_DELETE_2 either way.
        const QByteArray fn = "PALUN_AFTER_DELETE_" + QByteArray::number(++n);
        const QByteArray table = r.table.toUtf8();
        check(db,
              sqlite3_create_function_v2(db, fn.constData(), static_cast<int>(r.columns.size()), SQLITE_UTF8,
                                         new DeleteRuleData{&connection, r.fn}, callDeleteRule, nullptr, nullptr,
                                         destroy<DeleteRuleData>),
              r.table);
        if (!tableExists(db, table)) continue;
        QByteArray args;
        // Columns A and B give OLD."A", OLD."B", matching the argument count the function was
        // registered with.
        for (const QString& c : r.columns) args += (args.isEmpty() ? "OLD.\"" : ", OLD.\"") + c.toUtf8() + "\"";
        // The trigger must be temporary: it names a function that exists only on this connection,
        // and a stored trigger would be seen by connections that lack it.
        const QByteArray ddl = "CREATE TEMP TRIGGER IF NOT EXISTS \"" + fn + "\" AFTER DELETE ON main.\"" + table +
                               "\" FOR EACH ROW BEGIN SELECT " + fn + "(" + args + "); END";
        check(db, sqlite3_exec(db, ddl.constData(), nullptr, nullptr, nullptr), r.table);
    }
}

// Each after-DML rule becomes a function of the session and two temporary row triggers on its
// table (after insert, after update) that call it with the row's key. A table the file does not
// have yet (a database being created) gets no trigger on that session.
void installRowRules(sqlite3* db, db::Connection& connection) {
    int n = 0;
    for (const auto& r : Registry::instance().rowRules()) {
        const QByteArray fn = "PALUN_AFTER_ROW_" + QByteArray::number(++n);
        const QByteArray table = r.table.toUtf8(), key = r.keyColumn.toUtf8();
        check(db,
              sqlite3_create_function_v2(db, fn.constData(), 1, SQLITE_UTF8, new RowRuleData{&connection, r.fn}, callRowRule,
                                         nullptr, nullptr, destroy<RowRuleData>),
              r.table);
        if (!tableExists(db, table)) continue;
        // The first rule gets PALUN_AFTER_ROW_1_INSERT and PALUN_AFTER_ROW_1_UPDATE. Both pass the
        // key from NEW, so an update that changes the key reports the new one.
        for (const char* evento : {"INSERT", "UPDATE"}) {
            const QByteArray ddl = "CREATE TEMP TRIGGER IF NOT EXISTS \"" + fn + "_" + evento + "\" AFTER " + evento +
                                   " ON main.\"" + table + "\" FOR EACH ROW BEGIN SELECT " + fn + "(NEW.\"" + key +
                                   "\"); END";
            check(db, sqlite3_exec(db, ddl.constData(), nullptr, nullptr, nullptr), r.table);
        }
    }
}

}  // namespace

// The map is built once per process, on the first call, so rules registered later do not appear in
// it. It is not changed afterwards, which keeps the returned pointers valid. A table without rules
// gives null.
const db::TableRules* tableRules(const QString& table) {
    static std::once_flag once;
    static std::map<QString, db::TableRules> byTable;
    std::call_once(once, [] {
        // Several rules may share a table; they are appended in registry order. Each lambda holds
        // its own copy of fn and takes the connection as an argument, so one map serves all
        // sessions.
        for (const auto& r : Registry::instance().rowRules())
            byTable[r.table].afterRow.push_back({r.keyColumn,
                                                 [fn = r.fn](db::Connection& c, const Variant& key) {
                                                     CallContext cc{c};
                                                     fn(cc, key);
                                                 },
                                                 r.candidates});
        for (const auto& r : Registry::instance().deleteRules())
            byTable[r.table].afterDelete.push_back({r.columns, [fn = r.fn](db::Connection& c, const QList<Variant>& old) {
                                                        CallContext cc{c};
                                                        fn(cc, old);
                                                    }});
    });
    const auto it = byTable.find(table);
    return it == byTable.end() ? nullptr : &it->second;
}

// Run once for each connection, since SQLite keeps functions and temporary triggers per
// connection. A failure throws and leaves in place what was registered before it.
void installEngineFunctions(sqlite3* db, db::Connection& connection) {
    for (const auto& e : Registry::instance().functions()) {
        const QByteArray name = db::dialect::routineFunctionName(e.name).toUtf8();
        // SQLite takes -1 as any number of arguments.
        const int n = e.argCount == Registry::kAnyCount ? -1 : e.argCount;
        // SQLite frees the data itself if registration fails, so nothing has to be deleted before
        // check() throws.
        check(db,
              sqlite3_create_function_v2(db, name.constData(), n, SQLITE_UTF8, new RoutineData{&connection, e.fn},
                                         callRoutine, nullptr, nullptr, destroy<RoutineData>),
              e.name);
    }
    check(db,
          sqlite3_create_function_v2(db, "ORA_NEXTVAL", 1, SQLITE_UTF8, new SequenceData{&connection, nullptr},
                                     callSequence<true>, nullptr, nullptr, destroy<SequenceData>),
          QStringLiteral("ORA_NEXTVAL"));
    check(db,
          sqlite3_create_function_v2(db, "ORA_CURRVAL", 1, SQLITE_UTF8, new SequenceData{&connection, nullptr},
                                     callSequence<false>, nullptr, nullptr, destroy<SequenceData>),
          QStringLiteral("ORA_CURRVAL"));
    // The third field sets master, which sends the same callback to the master database's store
    // and passes the link name along.
    check(db,
          sqlite3_create_function_v2(db, "ORA_NEXTVAL_MASTER", 1, SQLITE_UTF8, new SequenceData{&connection, nullptr, true},
                                     callSequence<true>, nullptr, nullptr, destroy<SequenceData>),
          QStringLiteral("ORA_NEXTVAL_MASTER"));
    check(db,
          sqlite3_create_function_v2(db, "ORA_CURRVAL_MASTER", 1, SQLITE_UTF8, new SequenceData{&connection, nullptr, true},
                                     callSequence<false>, nullptr, nullptr, destroy<SequenceData>),
          QStringLiteral("ORA_CURRVAL_MASTER"));
    installRowRules(db, connection);
    installDeleteRules(db, connection);
}

}  // namespace server
