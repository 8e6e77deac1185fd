#pragma once
// Tables whose rows belong to the session that wrote them (Oracle's global temporary tables):
// the scratch key list PALUN.CLAUSULA_IN. Each session gets its own copy of the table, made
// empty when the session opens and gone when it closes, under the same name: the engine finds a
// session's own table before the shared file's, so two workstations never read or clear each
// other's keys.
#include <QStringList>

struct sqlite3;

namespace server::session {

// Creates the session's own copies of the private tables (and their indexes) on a new handle,
// with the columns the installed schema gives them.
void createPrivateTables(sqlite3* db);

// Their names, "SCHEMA.NAME" (the dialect names a PostgreSQL session's own copies by them).
QStringList privateTableNames();

}  // namespace server::session
