#pragma once
// The master database behind the database link MASTER: a second database file beside the
// session's ("<file>-master") with the same schema and sequences of its own, attached to every
// session as MASTER. Statements name its objects as owner.object@MASTER (the dialect reads
// them), routines called through the link read CallContext::link. Both files are written in
// the session's one transaction: a commit or a roll-back covers both.
#include <QString>

struct sqlite3;

namespace server::master {

// The link's name as statements write it; any other link is refused.
inline constexpr const char* kLink = "MASTER";

QString storePath(const QString& databasePath);

// Creates the master file when missing and brings it up to the server's schema.
void ensure(const QString& databasePath);

// Attaches the master file (which must exist) to the handle; idempotent.
void attach(sqlite3* db, const QString& databasePath);

}  // namespace server::master
