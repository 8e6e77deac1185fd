#pragma once
// The embedded driver: one SQLite file holds every schema of the server.
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"

#include <functional>
#include <list>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace db::sqlite {

// A select with rows still to give. Before a statement writes on the session (or
// the session rolls back), every open cursor reads its remaining rows into memory,
// so none sees rows written after it started and each keeps serving its own rows.
class OpenCursor {
public:
    virtual void drain() = 0;

protected:
    ~OpenCursor() = default;
};

// Tables of the server's own (its logins and roles) that no statement of a session may read or
// write, checked by the engine as each statement is prepared. The server's code reaches them
// inside a PrivateTablesAccess scope on its thread. Names as the engine has them ("SYS.USUARIOS").
void setPrivateTables(const QStringList& engineNames);
class PrivateTablesAccess {
public:
    PrivateTablesAccess();
    ~PrivateTablesAccess();
    PrivateTablesAccess(const PrivateTablesAccess&) = delete;
    PrivateTablesAccess& operator=(const PrivateTablesAccess&) = delete;
};
// The engine's authorizer answer for one action (SQLITE_OK or SQLITE_DENY).
int authorizePrivateTables(int action, const char* arg1, const char* arg2);

// Binds a value as every statement of the driver binds it (Null for an empty text); the engine's code.
int bindVariant(sqlite3_stmt* stmt, int pos, const Variant& value);

// Every engine statement run on this thread, except those run inside another one's step, with its
// translated text and values: the benches replay an action's own statements on the bare engine.
using ExecutionObserver = std::function<void(const std::string& sql, const std::vector<Variant>& values)>;
void observeExecutions(ExecutionObserver observer);  // an empty one stops

class SqliteConnection : public Connection {
public:
    // Opens a session on the file (created when missing): WAL, foreign keys, a busy
    // timeout, the server's built-in functions and routines. Runs no log-in:
    // the server's connector authenticates and fills session().
    static std::unique_ptr<SqliteConnection> open(const QString& path);
    ~SqliteConnection() override;

    std::unique_ptr<Statement> prepare(const QString& sql) override;
    void startTransaction() override;
    void startReadTransaction() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override { return clientTransaction_; }
    void serverCommit() override;
    void serverRollback() override;
    Session& session() override { return session_; }
    QString driverName() const override { return QStringLiteral("SQLITE"); }
    QString location() const override { return path_; }
    std::unique_ptr<Connection> openSibling(const QString& user, const QString& password) override;

    sqlite3* handle() const { return db_; }
    // Runs engine SQL directly (no translation), for the server's own work.
    void execRaw(const char* sql);
    // With other files attached, a client transaction takes its write lock at its first
    // statement: the lock of the files a write touches, or for a read the main file's, by this
    // statement (a write on the main file that changes nothing). An attached file then stays
    // free for other sessions until this one writes there.
    void setMainWriteLock(std::string sql) { mainWriteLock_ = std::move(sql); }
    void takePendingLock(bool statementWrites);  // by each statement, before it runs

    // Open cursors of this session (kept by the statements themselves), each with the clerk's
    // action it was opened in.
    void cursorOpened(OpenCursor* c);
    void cursorClosed(OpenCursor* c);
    void drainCursors();
    // Before a statement outside a client transaction: a cursor an earlier action left open
    // holds the read snapshot it started on, which every statement of the session would share;
    // it reads its remaining rows first, so the statement sees what other sessions committed.
    void drainEarlierActions();

    // Engine statements that no Statement holds any more, kept by their engine text for the
    // next prepare of the same text (reset, bindings cleared, so none holds a read snapshot).
    // The engine prepares one again by itself when the schema changed since. Finalised when
    // the connection closes; the least recently kept go first past a bound.
    struct Prepared {
        std::shared_ptr<const dialect::Translation> tr;  // holds the text the entry is kept by
        sqlite3_stmt* stmt = nullptr;
        std::vector<ColumnInfo> columns;  // as declared, read when the engine last prepared it
        int reprepares = 0;               // the engine's count of its own prepares at that time
    };
    Prepared takePrepared(const std::string& sql);  // stmt null when none is kept
    void keepPrepared(Prepared p);
    int preparedKept() const { return static_cast<int>(prepared_.size()); }
    // False once the connection closed: a statement that outlives it only finalises its own.
    std::shared_ptr<const bool> openFlag() const { return open_; }
    static constexpr int kPreparedBound = 256;

    // Raises the engine's last error as EDatabaseError with a server-style code and text.
    [[noreturn]] void raiseError(int rc, const QString& context = {});

private:
    SqliteConnection(sqlite3* db, QString path);
    void begin(bool readFirst);
    void reopen();  // the client's next transaction after a server routine's COMMIT or ROLLBACK
    void lockTables(const std::string& writes);
    sqlite3* db_;
    QString path_;
    Session session_;
    bool clientTransaction_ = false;
    bool readFirst_ = false;  // the client's transaction takes the write lock at its first write
    std::string mainWriteLock_;  // empty: BEGIN IMMEDIATE
    bool lockPending_ = false;   // BEGIN ran; the lock comes with the first statement
    struct Cursor {
        OpenCursor* cursor;
        quint64 action;
    };
    std::vector<Cursor> cursors_;
    std::shared_ptr<bool> open_ = std::make_shared<bool>(true);
    std::list<Prepared> prepared_;  // most recently kept first
    std::unordered_multimap<std::string_view, std::list<Prepared>::iterator> preparedByText_;
};

}  // namespace db::sqlite
