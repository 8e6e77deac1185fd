#pragma once
// Tables that side connections write (the integration configuration and log) live in a
// second file beside the database ("<file>-side"), attached to every session as SIDE.
// A session holding its write transaction on the main file then never blocks a side
// connection: each file has its own write lock, and the side connection's statements
// commit there on their own. Names need no qualifier: the engine finds a table that
// is not in the main file in the attached one.
#include <QString>
#include <QStringList>

struct sqlite3;

namespace server::side {

inline constexpr const char* kSchema = "SIDE";
// A session's write lock on the main file alone (a write that changes nothing), so that its
// transaction leaves the side file free for the side connections.
inline constexpr const char* kMainWriteLock = "DELETE FROM main.\"SYS.VERSAO_SCHEMA\" WHERE 0";

QString storePath(const QString& databasePath);

// The tables side connections write ("PALUN_MAT.INTEGRACAO_LOG"), parents before their children.
const QStringList& tables();

// Whether the table (engine name, "PALUN_MAT.INTEGRACAO_LOG") is kept in the side file.
bool holds(const QString& engineTableName);

// Attaches the side file to the handle (created, owner-only, when missing); idempotent.
void attach(sqlite3* db, const QString& databasePath);

// Moves the side tables that an older file still keeps in its main file (rows and indexes
// with them) into the attached side file, in a transaction of its own; nothing (and no lock)
// when there is none.
void moveTables(sqlite3* db);

}  // namespace server::side
