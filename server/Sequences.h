#pragma once
// Sequences as the server has them: NEXTVAL is atomic across sessions and outside
// any transaction (a rollback does not give a number back), CURRVAL is per session.
// The numbers live in a small file beside the database ("<file>-seq"), written on
// a handle of its own, so an open write transaction of a session never blocks them (a row in the
// database file could not be: the file has one writer, often the very session asking for a number,
// and a row in the session's transaction would give numbers back on rollback). The two files are
// backed up together; a missing or unreadable sequence file is an error, never re-created empty.
#include "platform/db/Connection.h"

#include <QString>

namespace server {

// Names may be qualified (PALUN_MAT.SEQ_X) or not; an unqualified name is looked up in
// the session user's schema, then PALUN, then the other schemas.
// ORA-02289 when the sequence does not exist.
qint64 nextVal(db::Connection& connection, const QString& sequenceName);
// ORA-08002 when NEXTVAL was not called for the sequence in this session.
qint64 currVal(db::Connection& connection, const QString& sequenceName);

namespace sequences {

QString storePath(const QString& databasePath);
// A new database's sequence file (owner-only), replacing any left by an earlier file of the name.
void createStore(const QString& databasePath);
// Raises, naming the file, when the database's sequence file is missing or cannot be read.
void checkStore(const QString& databasePath);
// CREATE SEQUENCE; creating an existing one again keeps its numbers.
void create(const QString& databasePath, const QString& schema, const QString& name, qint64 startWith,
            qint64 incrementBy);

}  // namespace sequences
}  // namespace server
