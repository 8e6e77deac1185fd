#pragma once
// The server's aggregates that SQLite lacks: ORA_LISTAGG, which LISTAGG ... WITHIN GROUP becomes.
#include <sqlite3.h>

namespace db {
class Connection;
}

namespace db::sqlite {

void installOracleAggregates(sqlite3* handle, Connection* connection);

}  // namespace db::sqlite
