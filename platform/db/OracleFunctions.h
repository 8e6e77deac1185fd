#pragma once
// The server's built-in functions (NVL, DECODE, TO_CHAR, TRUNC, ...) on an
// embedded SQLite session, with the server's semantics (the empty string is Null).
#include "platform/db/Connection.h"

struct sqlite3;

namespace db::sqlite {

// Registers every function; the Connection gives USER, UID and the session.
void installOracleFunctions(sqlite3* handle, Connection* connection);

}  // namespace db::sqlite
