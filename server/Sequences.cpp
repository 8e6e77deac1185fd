/*
 * Hands out sequence numbers from a small SQLite file beside the database or, for a PostgreSQL
 * address, from that server's own sequences. In the file case a name is resolved to SCHEMA.NAME,
 * then a number comes from a block held in memory, and one UPDATE reserves a new block when the
 * old one is used up. nextVal() also notes the number in the session's package state, which is
 * where currVal() reads it back. Stores are shared per file through a map of weak pointers, and
 * closing one returns its unused numbers.
 */
#include "server/Sequences.h"

#include "server/SequenceStore.h"

#include "platform/core/Exceptions.h"
#include "platform/core/PrivateFiles.h"
#include "platform/db/PostgresDriver.h"

#include <QFile>
#include <QFileInfo>

#include <map>
#include <mutex>
#include <sqlite3.h>

namespace server {

namespace {

[[noreturn]] void noSequence() {
    throw core::EDatabaseError(2289, QStringLiteral("ORA-02289: sequence does not exist"));
}

// PALUN_MAT.SEQ_X gives SYS.CURRVAL.PALUN_MAT.SEQ_X, and through a link MATRIZ the same with
// @MATRIZ added, so a session keeps a separate CURRVAL for each link.
QString currvalKey(const QString& qualified, const QString& link = {}) {
    return QStringLiteral("SYS.CURRVAL.") + qualified + (link.isEmpty() ? QString() : QLatin1Char('@') + link);
}

// Owns one prepared statement for the length of a scope. Copying is barred because two owners
// would finalize the same statement twice.
class Stmt {
public:
    Stmt(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) != SQLITE_OK) fail();
    }
    ~Stmt() { sqlite3_finalize(st_); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    void bind(int i, const QString& s) {
        const QByteArray u = s.toUtf8();
        // The UTF-8 buffer dies on return, so SQLITE_TRANSIENT makes SQLite take its own copy.
        sqlite3_bind_text(st_, i, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
    }
    void bind(int i, qint64 v) { sqlite3_bind_int64(st_, i, v); }
    // True for a row, false at the end; other results, such as a lock still held after the busy
    // timeout, raise.
    bool step() {
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) fail();
        return false;
    }
    qint64 int64(int col) const { return sqlite3_column_int64(st_, col); }
    QString text(int col) const {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st_, col)));
    }

private:
    [[noreturn]] void fail() const {
        throw core::EDatabaseError(QStringLiteral("Erro no controle de sequências: %1")
                                       .arg(QString::fromUtf8(sqlite3_errmsg(db_))));
    }
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
};

std::pair<QString, QString> splitName(const QString& qualified) {
    const int dot = qualified.indexOf(QLatin1Char('.'));
    return {qualified.left(dot), qualified.mid(dot + 1)};
}

}  // namespace

SequenceStore::SequenceStore(const QString& path, bool create) {
    // A constructor that throws gets no destructor call, so the handle is closed here. The reason
    // arrives as a QString of its own, because the close ends the handle its text came from.
    auto unusable = [&](const QString& why) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw core::EDatabaseError(
            QStringLiteral("O arquivo de sequências %1 não pode ser usado (%2). Ele acompanha o banco de dados: "
                           "restaure os dois arquivos da mesma cópia de segurança.")
                .arg(path, why));
    };
    // The open below has no SQLITE_OPEN_CREATE, so a new file has to exist first, and a missing
    // one fails instead of coming up empty.
    if (create) core::createPrivateFile(path);
    const QByteArray p = path.toUtf8();
    if (sqlite3_open_v2(p.constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK)
        unusable(QFileInfo::exists(path) ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("não existe"));
    sqlite3_busy_timeout(db_, 30000);
    // SQLite puts off reading the file when it opens it, so for an existing store the count is
    // what reveals a damaged file or one without the table.
    const char* setup = create ? "PRAGMA journal_mode=WAL; CREATE TABLE IF NOT EXISTS SEQUENCES (SCHEMA_NAME TEXT NOT NULL, "
                                 "SEQUENCE_NAME TEXT NOT NULL, LAST_VALUE INTEGER NOT NULL, INCREMENT_BY INTEGER NOT NULL, "
                                 "PRIMARY KEY (SCHEMA_NAME, SEQUENCE_NAME))"
                               : "SELECT COUNT(*) FROM SEQUENCES";
    if (sqlite3_exec(db_, setup, nullptr, nullptr, nullptr) != SQLITE_OK) unusable(QString::fromUtf8(sqlite3_errmsg(db_)));
}

SequenceStore::~SequenceStore() {
    giveBackUnused();
    sqlite3_close(db_);
}

// The rest of a block goes back only while no other process has reserved after it.
void SequenceStore::giveBackUnused() {
    for (const auto& [qualified, b] : blocks_) {
        // Skips entries that hold no block and blocks used to the end: with last 20 and increment
        // 1, next is 21 once 20 has been given.
        if (b.increment == 0 || b.next == b.last + b.increment) continue;
        const auto [schema, name] = splitName(qualified);
        try {
            Stmt st(db_,
                    "UPDATE SEQUENCES SET LAST_VALUE = ?3 "
                    "WHERE SCHEMA_NAME = ?1 AND SEQUENCE_NAME = ?2 AND LAST_VALUE = ?4");
            st.bind(1, schema);
            st.bind(2, name);
            // With 1 to 20 reserved and 5 the last number given, next is 6 and LAST_VALUE goes
            // back to 5. If another process has moved it to 40 meanwhile, the test against 20
            // matches no row.
            st.bind(3, b.next - b.increment);
            st.bind(4, b.last);
            st.step();
        } catch (const core::EDatabaseError&) {
            // The numbers stay skipped, as after a crash.
        }
    }
    blocks_.clear();
}

// A store closes when its last holder lets go and is opened again on the next request. Asking to
// create opens a new store and replaces the entry, even when one is live.
std::shared_ptr<SequenceStore> SequenceStore::forDatabase(const QString& databasePath, bool create) {
    static std::mutex m;
    static std::map<QString, std::weak_ptr<SequenceStore>> stores;
    const QString key = sequences::storePath(databasePath);
    std::lock_guard lock(m);
    if (auto s = stores[key].lock(); s && !create) return s;
    auto s = std::make_shared<SequenceStore>(key, create);
    stores[key] = s;
    return s;
}

QString SequenceStore::resolve(const QString& name, const QString& userSchema) {
    const QString upper = name.trimmed().toUpper();
    // A qualified name is not looked up here. If it does not exist, next() finds no row and raises
    // ORA-02289, while currVal() raises ORA-08002.
    if (upper.contains(QLatin1Char('.'))) return upper;
    std::lock_guard lock(mutex_);
    // The comparisons yield 1 or 0, so DESC puts the user's schema first, then PALUN, then the
    // rest by name.
    Stmt st(db_,
            "SELECT SCHEMA_NAME FROM SEQUENCES WHERE SEQUENCE_NAME = ?1 "
            "ORDER BY SCHEMA_NAME = ?2 DESC, SCHEMA_NAME = 'PALUN' DESC, SCHEMA_NAME LIMIT 1");
    st.bind(1, upper);
    st.bind(2, userSchema.toUpper());
    if (!st.step()) noSequence();
    return st.text(0) + QLatin1Char('.') + upper;
}

qint64 SequenceStore::next(const QString& qualified) {
    std::lock_guard lock(mutex_);
    // A new entry has increment 0, which marks it as holding no block, so the first call goes to
    // the file.
    Block& b = blocks_[qualified];
    if (b.increment != 0 && b.next != b.last + b.increment) {
        const qint64 v = b.next;
        b.next += b.increment;
        return v;
    }
    const auto [schema, name] = splitName(qualified);
    // One statement in autocommit reserves the block: atomic across sessions and processes.
    Stmt st(db_,
            "UPDATE SEQUENCES SET LAST_VALUE = LAST_VALUE + INCREMENT_BY * ?3 "
            "WHERE SCHEMA_NAME = ?1 AND SEQUENCE_NAME = ?2 RETURNING LAST_VALUE, INCREMENT_BY");
    st.bind(1, schema);
    st.bind(2, name);
    st.bind(3, kCache);
    if (!st.step()) {
        blocks_.erase(qualified);
        noSequence();
    }
    b.last = st.int64(0);
    b.increment = st.int64(1);
    // Stepping to the end completes the statement, which in autocommit commits the reservation
    // before a number is returned.
    while (st.step()) {
    }
    // The file now holds the end of the block: from 0 with increment 1 that is 20, so the first
    // number is 20 - 1 * 19 = 1 and next becomes 2.
    const qint64 v = b.last - b.increment * (kCache - 1);
    b.next = v + b.increment;
    return v;
}

void SequenceStore::create(const QString& schema, const QString& name, qint64 startWith, qint64 incrementBy) {
    std::lock_guard lock(mutex_);
    // The block in memory is dropped, not given back. When the sequence already exists its row
    // stays, so with 1 to 20 reserved the next number is 21.
    blocks_.erase(schema.toUpper() + QLatin1Char('.') + name.toUpper());
    Stmt st(db_,
            "INSERT OR IGNORE INTO SEQUENCES (SCHEMA_NAME, SEQUENCE_NAME, LAST_VALUE, INCREMENT_BY) "
            "VALUES (?1, ?2, ?3, ?4)");
    st.bind(1, schema.toUpper());
    st.bind(2, name.toUpper());
    // LAST_VALUE is the number before the next one: start 100 with increment 10 stores 90, the
    // first block ends at 290, and next() gives 290 - 10 * 19 = 100.
    st.bind(3, startWith - incrementBy);
    st.bind(4, incrementBy);
    st.step();
}

// resolve() and next() each take mutex_, which is not recursive, so it must not be held around
// them here.
qint64 SequenceStore::nextVal(db::Connection& c, const QString& sequenceName, const QString& link) {
    const QString q = resolve(sequenceName, c.session().userName);
    const qint64 v = next(q);
    c.session().packageState[currvalKey(q, link)] = v;
    return v;
}

qint64 SequenceStore::currVal(db::Connection& c, const QString& sequenceName, const QString& link) {
    const QString q = resolve(sequenceName, c.session().userName);
    const auto& state = c.session().packageState;
    auto it = state.find(currvalKey(q, link));
    if (it == state.end())
        throw core::EDatabaseError(
            8002, QStringLiteral("ORA-08002: sequence %1.CURRVAL is not yet defined in this session").arg(q));
    return it->second.toLongLong();
}

namespace {

// On a PostgreSQL server the sequences are its own: SCHEMA.NAME of a name as written, looked up
// as in the file (the user's schema, then PALUN, then the others; never the master's copies).
QString serverSequence(db::Connection& c, const QString& name) {
    const QString upper = name.trimmed().toUpper();
    const qsizetype dot = upper.indexOf(QLatin1Char('.'));
    const QString schema = dot < 0 ? QString() : upper.left(dot), sequence = upper.mid(dot + 1);
    // The three values go to the names in order of first appearance, with :ESQUEMA counted once.
    // The '!' makes the underscore literal, so the schemas left out are those ending in _master.
    const db::Variant found = db::selectValue(
        c,
        QStringLiteral("SELECT UPPER(n.nspname) FROM pg_class s JOIN pg_namespace n ON n.oid = s.relnamespace "
                       "WHERE s.relkind = 'S' AND s.relname = :NOME AND n.nspname NOT LIKE '%!_master' ESCAPE '!' "
                       "AND (n.nspname = LOWER(:ESQUEMA) OR :ESQUEMA IS NULL) "
                       "ORDER BY CASE n.nspname WHEN LOWER(:USUARIO) THEN 0 WHEN 'palun' THEN 1 ELSE 2 END, n.nspname"),
        {sequence, schema, c.session().userName});
    if (found.isNull() || !found.isValid()) noSequence();
    return found.toString() + QLatin1Char('.') + sequence;
}

// An identifier cannot be a bind parameter, so the name goes into the text after the catalog
// lookup has found it: SELECT PALUN_MAT.SEQ_X.NEXTVAL FROM DUAL.
qint64 serverValue(db::Connection& c, const QString& name, const char* which) {
    return db::selectValue(c, QStringLiteral("SELECT %1.%2 FROM DUAL").arg(serverSequence(c, name), QLatin1String(which))).toLongLong();
}

}  // namespace

qint64 nextVal(db::Connection& c, const QString& name) {
    if (db::postgres::isAddress(c.location())) return serverValue(c, name, "NEXTVAL");
    return SequenceStore::forDatabase(c.location())->nextVal(c, name);
}

qint64 currVal(db::Connection& c, const QString& name) {
    if (db::postgres::isAddress(c.location())) return serverValue(c, name, "CURRVAL");
    return SequenceStore::forDatabase(c.location())->currVal(c, name);
}

namespace sequences {

// The absolute path lets a relative and a full spelling of one database share a store;
// /data/erp.db gives /data/erp.db-seq.
QString storePath(const QString& databasePath) {
    return QFileInfo(databasePath).absoluteFilePath() + QStringLiteral("-seq");
}

void createStore(const QString& databasePath) {
    const QString path = storePath(databasePath);
    // The -wal and -shm files go too, as they belong to the old file and must not be paired with
    // the new one.
    for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(path + QLatin1String(suffix));
    SequenceStore::forDatabase(databasePath, true);
}

void checkStore(const QString& databasePath) { SequenceStore::forDatabase(databasePath); }

void create(const QString& databasePath, const QString& schema, const QString& name, qint64 startWith,
            qint64 incrementBy) {
    SequenceStore::forDatabase(databasePath)->create(schema, name, startWith, incrementBy);
}

}  // namespace sequences
}  // namespace server
