#pragma once
// The driver interface: a session on the server, prepared statements and cursors.
#include "platform/db/Types.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace db {

// Per-session server state: who is logged in, the role, and the package
// variables of the server routines (one copy per session, as in the server).
struct Session {
    QString userName;        // upper case login
    int uid = 0;
    bool roleEnabled = false;
    std::map<QString, Variant> packageState;  // keyed "SCHEMA.PACKAGE.VARIABLE"
    // SYS_CONTEXT('USERENV','SESSIONID'): drawn at random for each open connection, so that the
    // sessions of two workstations on one shared file do not meet.
    qint64 sessionId = newSessionId();
    static qint64 newSessionId();
};

// The round trips a session made to its server and the time it spent waiting for their answers
// (none on the embedded engine, which runs in the process).
struct RoundTrips {
    quint64 count = 0;
    qint64 waitedNs = 0;
};

class Cell;
class Connection;
class TextStore;

// One prepared statement. Parameters are the distinct names of the text, in
// the order of their first occurrence, upper case; one name takes one value
// wherever it occurs.
class Statement {
public:
    virtual ~Statement() = default;

    virtual const QStringList& paramNames() const = 0;
    int paramIndex(const QString& name) const;  // -1 when the text has no such parameter

    // Binds by position in paramNames(). An empty string binds as Null.
    virtual void bind(int index, const Variant& value, FieldType type = FieldType::Unknown,
                      ParamDirection dir = ParamDirection::Input) = 0;
    void bind(const QString& name, const Variant& value, FieldType type = FieldType::Unknown,
              ParamDirection dir = ParamDirection::Input);

    // Runs the statement. A select is left positioned before its first row.
    virtual void execute() = 0;
    virtual bool isSelect() const = 0;

    // Result set of a select: its columns, then rows one at a time.
    virtual int columnCount() const = 0;
    virtual const ColumnInfo& column(int i) const = 0;
    virtual bool fetch() = 0;  // moves to the next row; false past the last
    virtual Variant value(int column) const = 0;
    // All values of the current row into row[0..columnCount()), reusing what row holds.
    virtual void readRow(Variant* row) const;
    // The same into a dataset's row cells, replacing what they hold.
    virtual void readCells(Cell* row) const;
    // fetch(), then readCells() of the row it moved to. Texts may be kept in texts,
    // which then lives at least as long as the row's cells.
    virtual bool fetchCells(Cell* row, TextStore* texts = nullptr);

    virtual int rowsAffected() const = 0;
    // Runs a statement that returns no rows once for each row of values (bound by position in
    // paramNames(), as bind() binds them), in the rows' order, as execute() after execute()
    // would; the rows affected in all. A driver of a server sends the runs together, in a few
    // round trips, and a table's row rules run once over the rows of them all.
    virtual int executeRows(const std::vector<std::vector<Variant>>& rows);
    // Output and in/out parameters after a block ran.
    virtual Variant outValue(int index) const = 0;
};

class Connection {
public:
    virtual ~Connection() = default;

    // The text is in the server's own dialect (Oracle); the driver translates it.
    virtual std::unique_ptr<Statement> prepare(const QString& sql) = 0;
    // Runs selects prepared on this session with their values bound, each left before its first
    // row as execute() leaves it; a driver of a server sends them together where it can.
    virtual void executeTogether(const std::vector<Statement*>& selects);

    // Statements outside an explicit transaction commit by themselves. On the embedded engine a
    // transaction takes the server's write lock at its start (waiting for another writer within
    // the busy time-out), so that what it read stays true until it writes; on PostgreSQL it is
    // read committed with row locks, and a save that numbers from what it read takes its
    // table's lock (LOCK TABLE ... IN EXCLUSIVE MODE) inside it.
    virtual void startTransaction() = 0;
    // A transaction for a unit of work that may only read: it takes the write lock at its
    // first write. When another session wrote in between, that write fails with ORA-00054
    // and the unit of work is to be run again whole in a transaction of startTransaction().
    virtual void startReadTransaction() { startTransaction(); }
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;

    // What a server routine's COMMIT or ROLLBACK does: ends the work so far and,
    // when the client had opened a transaction, opens the next one at once.
    virtual void serverCommit() = 0;
    virtual void serverRollback() = 0;

    virtual Session& session() = 0;
    virtual QString driverName() const = 0;
    // The location this session was opened on (file name for the embedded server).
    virtual QString location() const = 0;
    // Logs into the same server as a new, independent session.
    virtual std::unique_ptr<Connection> openSibling(const QString& user, const QString& password) = 0;
    // The session's round trips so far.
    virtual RoundTrips roundTrips() const { return {}; }
};

// Runs one statement with positional values and returns the rows affected.
int execSql(Connection& c, const QString& sql, const QList<Variant>& values = {});
// First column of the first row of a select, Null when there is no row.
Variant selectValue(Connection& c, const QString& sql, const QList<Variant>& values = {});

}  // namespace db
