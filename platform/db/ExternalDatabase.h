#pragma once
// A session on another program's database, named by a driver and a database: for "SQLITE" the
// existing file (no log-in there: user and password are not used). Statements are written in
// the server's dialect as on every connection. A missing file or another driver raises.
#include "platform/db/Connection.h"

namespace db {

std::unique_ptr<Connection> openExternal(const QString& driver, const QString& database, const QString& user, const QString& password);

}  // namespace db
