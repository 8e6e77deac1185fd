#pragma once
// The shared-server driver: a session on a PostgreSQL server through libpq.
//
// The server is named by a libpq address: "postgresql://host/database?...", or keywords
// ("host=... dbname=..."). The login is the server's own (a role per user, in lower case,
// under the process's role prefix; the login the address names stands as written);
// the password is handed to libpq apart from the address and never shows in a message.
// Statements are translated by the dialect (Target::Postgres); a select reads its rows
// through a server-side cursor, a batch at a time (one that read few rows each time runs without). Outside a client transaction the cursor
// lives in a transaction the driver opens for reads and commits when its last cursor closes or
// before anything else runs (a held cursor then keeps its rows on the server).
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/PgRules.h"

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct pg_conn;
struct pg_result;

namespace db::postgres {

// True when the server name is a PostgreSQL address rather than an embedded database file.
bool isAddress(const QString& server);

// The text with every secret (and the password of an address in it) replaced by "***".
QString masked(QString text, const QStringList& secrets);

// The prefix of the server's role for every login and role this process names: empty in an
// installation; a test run on a shared server sets PALUN_PG_ROLE_PREFIX, so that the logins it
// makes and changes are its own, never a company's clerks'. Lower-case letters, digits and '_'
// only; anything else is refused.
QString rolePrefix();
// A login's or a role's name as the server's role: the prefix and the name in lower case.
QString serverRoleName(const QString& name);

// What a database needs before the dialect's statements run on it: the schema ora_compat
// (first on every session's search path) with date arithmetic in days, TRUNC of dates, DUAL and
// USER (the session's role in upper case, less this process's role prefix).
const char* compatibilityDdl();

// Server routines that write (SCHEMA.ROUTINE or SCHEMA.PACKAGE.ROUTINE, any case): a query that
// calls one counts as a write for the action's reads, as the routine's own statements do on the
// embedded engine.
void declareWritingRoutines(const QStringList& routines);
// Whether a statement in the server's words calls one of them.
bool callsWritingRoutine(const std::string& serverSql);


class PgCursor;

class PostgresConnection : public Connection {
public:
    // Logs in (raises EDatabaseError ORA-01017 for a refused login, ORA-12541 for no server).
    static std::unique_ptr<PostgresConnection> open(const QString& address, const QString& user, const QString& password);
    ~PostgresConnection() override;

    std::unique_ptr<Statement> prepare(const QString& sql) override;
    // Inside a client transaction the reads in one round trip.
    void executeTogether(const std::vector<Statement*>& selects) override;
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
    RoundTrips roundTrips() const override { return trips_; }

    // One round trip for its lifetime: counted, and its wait added (once, when trips nest, as a
    // read ahead collected on the way).
    class Trip {
    public:
        explicit Trip(PostgresConnection& c);
        ~Trip();
        Trip(const Trip&) = delete;
        Trip& operator=(const Trip&) = delete;

    private:
        PostgresConnection& c_;
        qint64 start_ = 0;
    };

    // The connection for a statement of its own: a batch read ahead is collected first.
    pg_conn* handle() { return live(); }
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
    // Runs engine SQL of the driver's own (savepoints, transaction ends): not counted as a write.
    void send(const std::string& sql);
    // The server's error of a failed result (which it frees) as EDatabaseError with an ORA code.
    [[noreturn]] void raise(pg_result* failed, const QString& context = {});

    // Each statement of a client transaction runs inside a savepoint, so that a failed one
    // leaves the transaction as it was before it, as on the Oracle server. In the driver's read
    // transaction with no other cursor (self aside) a failure just ends it.
    void guarded(const std::function<void()>& run, const PgCursor* self = nullptr);

    // Before a cursor's read outside any transaction: the driver's read transaction.
    void beginReads();
    // Whether a cursor's read would be alone in the driver's read transaction (or open it).
    bool readsAlone(const PgCursor* self);
    // In one round trip: the read transaction's BEGIN (when none is open), the cursor's DECLARE
    // and its first FETCH; the FETCH's rows, or the server's error raised with the read
    // transaction undone. A statement of many joins (wide) is planned with join_collapse_limit
    // lowered around its DECLARE, so that its planning does not cost more than its first rows.
    pg_result* openReads(const std::string& declare, int n, const unsigned int* types, const char* const* values,
                         const int* lengths, const int* formats, const std::string& fetch, const QString& context,
                         bool wide = false);

    // One command of a round trip: a text with its parameters, the parse of a named statement
    // (name and text), or the run of a named statement with its parameters.
    struct Step {
        enum Kind { Text, Parse, Prepared, Describe } kind = Text;
        const char* sql = nullptr;
        const char* name = nullptr;
        int n = 0;
        const unsigned int* types = nullptr;
        const char* const* values = nullptr;
        const int* lengths = nullptr;
        const int* formats = nullptr;
        bool* ok = nullptr;  // set to whether it succeeded (also when a later one failed)
    };
    // The steps in one round trip, inside the statement's guard as guarded() keeps it (a
    // savepoint in a transaction, released after the last step); each step's result, which the
    // caller frees. On the first failure the guard is undone and the server's error raised with
    // the context. With kept, the savepoint stays after the last step and *kept tells whether one
    // was taken: the caller ends it (endKeptGuard). With refused, a step the server refused is
    // handed there (the guard undone) instead of raised. A transaction begun and not yet sent
    // goes first, in the same round trip.
    std::vector<pg_result*> pipelined(const std::vector<Step>& steps, const PgCursor* self, const QString& context,
                                      bool* kept = nullptr, pg_result** refused = nullptr);
    // The end of a kept guard: released (its RELEASE goes with the next round trip), or undone.
    void endKeptGuard(bool ok);
    // A transaction begun on the session whose BEGIN waits for its first statement: sent now.
    void beginNow();
    // A ruled write outside any transaction: its own, whose BEGIN goes with the write; ended by
    // endOwnTransaction (committed, or undone).
    void beginOwnTransaction();
    void endOwnTransaction(bool commit);

    // What the server said of a statement text on this session (its parameters' types and
    // columns), kept by text for the last few hundred texts; null when not known.
    struct Described {
        bool typed = true;  // false: the text leaves a parameter's type open (typed by its values)
        std::vector<unsigned int> types;
        std::vector<ColumnInfo> columns;
        std::vector<unsigned int> oids;
        std::map<std::string, std::vector<unsigned int>> typedBy;  // untyped: the types by the values' kinds
    };
    const Described* described(const std::string& sql);
    void rememberDescribed(const std::string& sql, Described d);
    void rememberTyped(const std::string& sql, const std::map<std::string, std::vector<unsigned int>>& typedBy);
    // Whether a query's text read fewer rows than a first batch each time it ran on this
    // session (then it runs without a cursor), and what a run read.
    bool fewRows(const std::string& sql);
    // Whether a run of the query's text read more than a first batch on this session.
    bool manyRows(const std::string& sql);
    void ranQuery(const std::string& sql, bool few);
    // The server-side prepared statement for a text run again with these parameter types (none
    // at its first run): its name, and whether it still has to be parsed (parsed() once the
    // server took it).
    const char* namedStatement(const std::string& sql, const std::vector<unsigned int>& types, bool& parse);
    void parsed(const std::string& sql);
    void forgetNamed(const std::string& sql);
    // A change of the schema: what the server said of every text is forgotten.
    void forgetStatements();
    // Before anything but a cursor's read: the read transaction ends (committed, so a held
    // cursor keeps its rows on the server and whatever a query's routine wrote stays).
    void endReads();

    // Open cursors of this session, each with the transaction it was declared in; a rollback
    // removes those of its own transaction, so they read their remaining rows before it.
    void cursorOpened(PgCursor* c) { cursors_.push_back({c, transaction_}); }
    // Asks the server for a cursor's next batch while the caller reads the one it has; the
    // reply goes to the cursor (aheadRead) before anything else uses the connection.
    void readAhead(PgCursor* cursor, const std::string& fetch);
    // Closes the cursor on the server; the last of the read transaction commits it, unless
    // the statement opens its next cursor at once.
    void closeCursor(PgCursor* c, const std::string& name, bool keepReads = false);
    std::string nextCursorName() { return "palun_c" + std::to_string(++cursorCount_); }
    // The session's package state (Session::packageState) as the server's session settings
    // "palun.<schema>__<package>__<variable>" (a link's "@NAME" as "__at__name"), so that server
    // functions read what the client set; sent before a statement whenever it changed, and again
    // after a rollback undid it.
    void syncSettings();
    static QString settingName(const QString& packageVariable);

    // False once the connection closed: a statement that outlives it only frees its own.
    std::shared_ptr<const bool> openFlag() const { return open_; }

    // The server's rules run for each row a write changes (PgRules.h); on by default, the schema
    // scripts run without them.
    void setRulesEnabled(bool on) { rulesOn_ = on; }
    // Runs one rule for one event ('I', 'U', 'D') unless it runs for that event on this session already.
    void runRule(const void* rule, char event, const std::function<void()>& run);

private:
    PostgresConnection(pg_conn* conn, QString address, QString user, QString password);
    struct OpenCursor {
        PgCursor* cursor;
        quint64 transaction;
    };
    struct Pending {
        PgCursor* cursor = nullptr;
        bool guarded = false;
    };
    pg_conn* live();
    // An error libpq made itself (no SQLSTATE): ORA-03113 when the link is gone, else ORA-00600.
    [[noreturn]] void raiseClientError(const char* libpqMessage, const QString& context);
    void settle();
    void drainCursors(bool rollingBack);
    void begin();
    void abandonReads();
    bool othersInReads(const PgCursor* self) const;
    void settingsUndone();
    struct Known {
        std::string sql;
        bool hasDescription = false;
        Described description;
        std::string name;  // of the server-side statement, empty when none
        bool prepared = false;
        std::vector<unsigned int> preparedTypes;
        int runs = 0;
        int fewRuns = 0;    // a query's runs that read fewer rows than a first batch
        bool many = false;  // and whether one read more
    };
    Known& known(const std::string& sql);
    // Savepoints of statements inside one another, and the cursors closed in them whose CLOSE
    // waits for the next round trip (a rolled back savepoint closed those declared in it).
    void savepointTaken() { ++savepointLevel_; }
    void releaseGuard();
    void undoGuard();
    // The RELEASE of kept guards that ended well, always the innermost savepoints.
    void flushReleases();
    void savepointReleased();
    void savepointUndone();
    pg_conn* conn_;
    RoundTrips trips_;
    int tripDepth_ = 0;
    QString address_, user_, password_;
    Session session_;
    bool clientTransaction_ = false;
    // The BEGIN of a transaction that nothing ran in yet: sent with its first statement, and
    // not at all when it ends before one.
    std::vector<const char*> pendingBegin_;
    bool reads_ = false;         // the open transaction is the driver's own, for reads
    quint64 transaction_ = 0;    // transactions begun on this session
    std::vector<OpenCursor> cursors_;
    Pending pending_;            // a batch read ahead, not collected yet
    quint64 cursorCount_ = 0;
    std::shared_ptr<bool> open_ = std::make_shared<bool>(true);
    std::map<QString, QString> sentSettings_;  // by setting name; a rollback marks them unsent
    // The package state and UID as last synchronised (a statement compares these alone).
    std::map<QString, Variant> syncedState_;
    int syncedUid_ = 0;
    bool settingsSynced_ = false;
    bool rulesOn_ = true;
    std::vector<std::pair<const void*, char>> runningRules_;
    std::list<Known> known_;  // most recently used first
    std::unordered_map<std::string, std::list<Known>::iterator> knownByText_;
    quint64 namedCount_ = 0;
    int savepointLevel_ = 0;
    int pendingReleases_ = 0;
    bool guardsParsed_ = false;  // palun_sp and palun_rel, the guard's SAVEPOINT and RELEASE
    struct Deferred {
        std::string sql;  // CLOSE or DEALLOCATE
        int level;
    };
    std::vector<Deferred> deferred_;  // sent at the start of the next round trip
};

class PgCursor {
public:
    virtual void drain() = 0;
    // False for a cursor that ends with its transaction (FOR UPDATE).
    virtual bool holdable() const = 0;
    // The reply to its batch read ahead (rows, or the server's error), null when none came.
    virtual void aheadRead(pg_result* reply) = 0;

protected:
    ~PgCursor() = default;
};

}  // namespace db::postgres
