#pragma once
// Registers the server's routines and sequence functions on one embedded session.
#include "platform/db/Connection.h"

struct sqlite3;

namespace server {

// Every Registry function under db::dialect::routineFunctionName(name) with its argument
// count, plus ORA_NEXTVAL(name) and ORA_CURRVAL(name), bound to this session.
void installEngineFunctions(sqlite3* db, db::Connection& connection);

}  // namespace server
