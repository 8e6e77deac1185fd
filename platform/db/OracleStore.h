#pragma once
// ORA_STORE(value, 'SCHEMA.TABLE', column): the value converted as the server
// converts what it stores into a column of the table (column by name, or by its
// position from 0). The dialect wraps every stored value of INSERT ... VALUES
// and UPDATE ... SET with it. By the column's declared type:
//  - NUMBER, INTEGER, FLOAT...: texts read as numbers (',' or '.', ORA-01722),
//    rounded to the scale of NUMBER(p, s), ORA-01438 past its precision; a date is
//    ORA-00932.
//  - DATE, TIMESTAMP: texts read as 'DD/MM/RRRR HH24:MI:SS' (time optional); numbers
//    are day numbers already.
//  - CHAR, VARCHAR2...: numbers as the server prints them ('12,5'); dates made by a
//    built-in as 'DD/MM/YYYY' (the time is dropped, as the default date format does);
//    ORA-12899 past the length, counted in characters. CHAR is not blank-padded.
//  - anything else (CLOB, BLOB, no declared type): as it is.
// Null and '' store Null. Types are cached per connection and dropped whenever a
// statement is prepared on it (the engine prepares again after any schema change),
// so a table created or altered on this or another connection is seen at once.
// The cache counts the prepares with the engine's authorizer: the handle's
// authorizer is taken.
struct sqlite3;

namespace db::sqlite {

void installStoreFunction(sqlite3* handle);

// Whether a statement prepared on this thread since the reset reached a table of the attached
// master database. A name the statement does not qualify with the link must never resolve there
// (the engine looks in attached databases for a name missing from the local one).
void resetMasterTouched();
bool masterWasTouched(sqlite3* handle);

}  // namespace db::sqlite
