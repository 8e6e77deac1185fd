#pragma once
// What the database layer asks of the server it stands in for: logging in,
// server routines, anonymous blocks and the server's clock.
#include "platform/core/DateTime.h"
#include "platform/db/Connection.h"

#include <functional>
#include <memory>
#include <vector>

struct sqlite3;

namespace db {

// The server's rules (its triggers) on one table, for a driver that runs them itself: each
// after-row rule with the key column it is given of every row a statement inserts or updates,
// each after-delete rule with the columns it is given of every row a statement deletes.
struct TableRules {
    struct AfterRow {
        QString keyColumn;  // upper case
        std::function<void(Connection&, const Variant& key)> run;
        // A select of the keys among :1 the rule has work for (empty: every row's): a driver that
        // runs the rules itself asks it once for all the rows of a statement.
        QString candidates;
    };
    struct AfterDelete {
        QStringList columns;  // upper case
        std::function<void(Connection&, const QList<Variant>& oldValues)> run;
    };
    std::vector<AfterRow> afterRow;
    std::vector<AfterDelete> afterDelete;
};

struct ServerHooks {
    // Checks a login on a new embedded session and fills its Session (raises EDatabaseError).
    std::function<void(Connection&, const QString& user, const QString& password)> authenticate;
    // Registers the server routines, sequences and server functions on a new embedded session.
    std::function<void(sqlite3*, Connection&)> installFunctions;
    // Prepares an anonymous block (BEGIN ... END;).
    std::function<std::unique_ptr<Statement>(Connection&, const QString& sql)> prepareBlock;
    // SET ROLE name IDENTIFIED BY password.
    std::function<void(Connection&, const QString& role, const QString& password)> setRole;
    // The rules of a table ("SCHEMA.TABLE", upper case); nullptr when it has none.
    std::function<const TableRules*(const QString& table)> tableRules;
};

void setServerHooks(ServerHooks hooks);
const ServerHooks& serverHooks();

// The server's clock (SYSDATE); tests fix it.
core::TDateTime serverNow();
void setServerClock(std::function<core::TDateTime()> clock);  // empty: the local clock
bool serverClockFixed();

// Opens a new session on a server by its name: the embedded database file through the
// connector, or a PostgreSQL address ("postgresql://...", "host=... dbname=...") through its driver.
using Connector = std::function<std::unique_ptr<Connection>(const QString& server, const QString& user,
                                                            const QString& password)>;
// Returns the connector it replaces.
Connector setConnector(Connector connector);
std::unique_ptr<Connection> connect(const QString& server, const QString& user, const QString& password);

}  // namespace db
