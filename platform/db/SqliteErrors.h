#pragma once
// Engine errors in the server's own words: an ORA code and its text.
#include <QString>

struct sqlite3;

namespace db::sqlite {

// Raises core::EDatabaseError for the handle's last error (rc = extended result code).
[[noreturn]] void throwSqliteError(sqlite3* db, int rc, const QString& context = {});

// Splits "ORA-01722: invalid number" into its code; 0 when the text carries none.
int oraCode(const QString& message);

}  // namespace db::sqlite
