#pragma once
// The server's XMLTYPE and EXTRACTVALUE on an embedded SQLite session (libxml2 XPath).
struct sqlite3;

namespace db::sqlite {

void installXmlFunctions(sqlite3* handle);

}  // namespace db::sqlite
