#pragma once
// The shared-server driver: a session on a PostgreSQL server through libpq.
//
// The server is named by a libpq address: "postgresql://host/database?...", or keywords
// ("host=... dbname=..."). The login is the server's own (a role per user, in lower case);
// the password is handed to libpq apart from the address and never shows in a message.
// Statements are translated by the dialect (Target::Postgres); a select reads its rows
// through a server-side cursor, a batch at a time.
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct pg_conn;
struct pg_result;

namespace db::postgres {

// True when the server name is a PostgreSQL address rather than an embedded database file.
bool isAddress(const QString& server);

// The text with every secret (and the password of an address in it) replaced by "***".
QString masked(QString text, const QStringList& secrets);

// What a database needs before the dialect's statements run on it: the schema ora_compat
// (first on every session's search path) with date arithmetic in days, TRUNC of dates and DUAL.
const char* compatibilityDdl();

// Server routines that write (SCHEMA.ROUTINE or SCHEMA.PACKAGE.ROUTINE, any case): a query that
// calls one counts as a write for the action's reads, as the routine's own statements do on the
// embedded engine.
void declareWritingRoutines(const QStringList& routines);
// Whether a statement in the server's words calls one of them.
bool callsWritingRoutine(const std::string& serverSql);

// The tables side connections write with commits of their own (SCHEMA.TABLE): a transaction
// that only writes them takes no writer lock, so a session holding its save never blocks them.
void declareSideTables(const QStringList& tables);
// Whether a statement in the server's words is an INSERT, UPDATE or DELETE of one of them.
bool writesSideTable(const std::string& serverSql);

class PgCursor;

class PostgresConnection : public Connection {
public:
    // Logs in (raises EDatabaseError ORA-01017 for a refused login, ORA-12541 for no server).
    static std::unique_ptr<PostgresConnection> open(const QString& address, const QString& user, const QString& password);
    ~PostgresConnection() override;

    std::unique_ptr<Statement> prepare(const QString& sql) override;
    void startTransaction() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override { return clientTransaction_; }
    void serverCommit() override;
    void serverRollback() override;
    Session& session() override { return session_; }
    QString driverName() const override { return QStringLiteral("POSTGRES"); }
    // The address without any password.
    QString location() const override;
    std::unique_ptr<Connection> openSibling(const QString& user, const QString& password) override;

    pg_conn* handle() const { return conn_; }
    // The server's verifier of a login's password (never the password itself on the wire).
    QString passwordVerifier(const QString& login, const QString& password);
    // Whether the server takes this login and password (a log-in of its own, closed at once).
    bool acceptsLogin(const QString& login, const QString& password) const;
    // The number of the session's role on the server.
    int roleNumber();
    // The first cell of engine SQL run directly (empty without rows or for Null).
    QString rawValue(const std::string& sql);
    // Runs engine SQL directly (no translation); raises as the statements do.
    void execRaw(const std::string& sql);
    // The server's error of a failed result (which it frees) as EDatabaseError with an ORA code.
    [[noreturn]] void raise(pg_result* failed, const QString& context = {});

    // Each statement of a client transaction runs inside a savepoint, so that a failed one
    // leaves the transaction as it was before it, as on the Oracle server.
    void guarded(const std::function<void()>& run);
    // Before a statement of the client transaction: its writer lock, first time but for a side
    // table's write (ORA-00054 past the lock time-out, the transaction left as it was).
    void beforeStatement(const std::string& serverSql);

    // Open cursors of this session; before a rollback they read their remaining rows.
    void cursorOpened(PgCursor* c) { cursors_.push_back(c); }
    void cursorClosed(PgCursor* c);
    std::string nextCursorName() { return "palun_c" + std::to_string(++cursorCount_); }
    // The session's package state (Session::packageState) as the server's session settings
    // "palun.<schema>__<package>__<variable>" (a link's "@NAME" as "__at__name"), so that server
    // functions read what the client set; sent before a statement whenever it changed, and again
    // after a rollback undid it.
    void syncSettings();
    static QString settingName(const QString& packageVariable);

    // False once the connection closed: a statement that outlives it only frees its own.
    std::shared_ptr<const bool> openFlag() const { return open_; }

private:
    PostgresConnection(pg_conn* conn, QString address, QString user, QString password);
    void drainCursors(bool all);
    void begin();
    pg_conn* conn_;
    QString address_, user_, password_;
    Session session_;
    bool clientTransaction_ = false;
    bool writerLockPending_ = false;  // the client transaction takes it before its first statement but a side write
    std::vector<PgCursor*> cursors_;
    quint64 cursorCount_ = 0;
    std::shared_ptr<bool> open_ = std::make_shared<bool>(true);
    std::map<QString, QString> sentSettings_;  // by setting name; a rollback marks them unsent
};

class PgCursor {
public:
    virtual void drain() = 0;
    // False for a cursor that ends with its transaction (FOR UPDATE).
    virtual bool holdable() const = 0;

protected:
    ~PgCursor() = default;
};

}  // namespace db::postgres
