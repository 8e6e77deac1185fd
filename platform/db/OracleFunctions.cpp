// Placeholder: replaced by the server's built-in functions.
#include "platform/db/OracleFunctions.h"

namespace db::sqlite {
void installOracleFunctions(sqlite3*, Connection*) {}
}  // namespace db::sqlite
