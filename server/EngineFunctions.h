#pragma once
// Registers the server's routines and sequence functions on one embedded session.
#include "platform/db/Connection.h"
#include "platform/db/ServerHooks.h"

struct sqlite3;

namespace server {

// Every Registry function under db::dialect::routineFunctionName(name) with its argument
// count, plus ORA_NEXTVAL(name) and ORA_CURRVAL(name), bound to this session.
void installEngineFunctions(sqlite3* db, db::Connection& connection);

// The Registry's after-row and after-delete rules of a table ("SCHEMA.TABLE", upper case), for a
// driver that runs them itself after each statement; nullptr when the table has none.
const db::TableRules* tableRules(const QString& table);

}  // namespace server
