#pragma once
// The server's built-in functions (NVL, DECODE, TO_CHAR, TRUNC, ...) on an
// embedded SQLite session, with the server's semantics (the empty string is Null).
//
// The session speaks Brazilian Portuguese: D and G print ',' and '.', a number
// without a mask prints with ',' (TO_CHAR(1.5) = '1,5', TO_CHAR(0.5) = ',5'),
// TO_NUMBER reads either ',' or '.' as the decimal separator (no group separators
// without a mask), dates print as DD/MM/YYYY where the server converts them by
// itself, month and day names are Portuguese and the week starts on Sunday.
// Dates made by a built-in (SYSDATE, TO_DATE, TRUNC of a date, ADD_MONTHS...)
// carry a value subtype so that TO_CHAR(d) and || print them as dates; a date
// read from a column is a plain day number to them.
// Errors are raised as "ORA-nnnnn: text".
#include "platform/db/Connection.h"

struct sqlite3;

namespace db::sqlite {

// Registers every function; the Connection (may be null) gives USER and UID.
void installOracleFunctions(sqlite3* handle, Connection* connection);

}  // namespace db::sqlite
