#pragma once
// Translation of the server's SQL dialect (Oracle) into what an engine runs.
#include "platform/db/Types.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace db::dialect {

enum class Target { Sqlite, Postgres };

enum class StatementKind {
    Query,        // SELECT / WITH
    Dml,          // INSERT, UPDATE, DELETE
    Ddl,          // CREATE, ALTER, DROP, COMMENT
    Block,        // BEGIN ... END; / DECLARE ... (run by the server, not translated)
    SetRole,      // SET ROLE name IDENTIFIED BY password
    Commit,
    Rollback,
    LockTable,    // LOCK TABLE ... IN ... MODE
};

struct Translation {
    StatementKind kind = StatementKind::Query;
    std::string sql;                     // the engine's text, UTF-8; placeholders ?1..?n
    QStringList paramNames;              // distinct upper-case names, order of first occurrence
    // Per select-list item of the outer select of a query: DateTime when the item is evidently
    // a date (SYSDATE, TO_DATE(..), a DATE literal, ...), else Unknown; none from a * item on.
    std::vector<FieldType> columnHints;
    // (PostgreSQL) per select-list item of the outer select, the column's name where the server
    // would shorten it (past 63 bytes), else empty; none from a * item on.
    std::vector<QString> columnNames;
    QString roleName, rolePassword;      // SetRole only
};

// Translates and caches by text (thread-safe). Raises core::EDatabaseError for a
// construct that is not supported, naming it; nothing runs with another meaning.
// Blocks, COMMIT, ROLLBACK, LOCK TABLE and DDL the server handles itself (CREATE SEQUENCE,
// GRANT, ...) keep their text; SET ROLE gives its name and password only and is not cached.
// Rules worth knowing when writing SQL for it:
//  - || becomes ORA_CONCAT(a, b, ...); its operands are calls, literals, names, parenthesised
//    groups, CASE blocks and their * and / runs; + and - bind looser than || here.
//  - every / becomes "* 1.0 /" (Oracle divides exactly); '' is NULL; MINUS is EXCEPT.
//  - ORDER BY items get Oracle's null placement (NULLS LAST ascending, NULLS FIRST descending).
//  - OFFSET/FETCH FIRST become LIMIT/OFFSET; FOR UPDATE is dropped (SQLite locks the file on write),
//    PostgreSQL keeps it (OF naming the tables, WAIT n left to the session's lock time-out).
//  - unaliased select items other than plain columns are named as Oracle names them: the
//    expression's text, upper case, without blanks ("COUNT(*)").
//  - (SQLite) each value of INSERT ... VALUES and UPDATE ... SET col = expr becomes
//    ORA_STORE(expr, 'SCHEMA.TABLE', 'COL') (the column's position without a column list),
//    which converts it to the column's declared type; INSERT ... SELECT and
//    SET (a, b) = (SELECT ...) store what the select gives.
//  - refused: (+) joins, ROWNUM, CONNECT BY, START WITH, PRIOR, MERGE, TABLE(...) of other than a
//    table function of the server, RETURNING,
//    PIVOT, ALTER TABLE ADD of several columns.
//  - (PostgreSQL) placeholders $1..$n; DECODE and NVL2 become CASE (DECODE with IS NOT DISTINCT
//    FROM), NVL COALESCE, || NULLIF(CONCAT(...), ''), SEQ.NEXTVAL nextval('SCHEMA."SEQ"'), SYSDATE
//    the statement's time in seconds, routines SCHEMA.PKG__NAME(...), Oracle types the server's,
//    quoted names without lower case in lower case; D and G of number masks print ',' and '.';
//    TRIM, SUBSTR, REPLACE, LPAD, RPAD and TRANSLATE give Null for an empty result; numbers and
//    dates in || and TO_CHAR(x) print as the embedded engine prints them (1,5; DD/MM/YYYY);
//    NVL, DECODE and CASE give their results the first one's type; a text compared with a
//    number is read as a number.
//    Date arithmetic in days, TRUNC of dates and DUAL come from the session's search path.
std::shared_ptr<const Translation> translate(const QString& oracleSql, Target target = Target::Sqlite);

// Engine name of a schema-qualified object: PALUN_MAT.NOTA_ENTRADA -> "PALUN_MAT.NOTA_ENTRADA".
std::string objectName(const QString& schema, const QString& name, Target target = Target::Sqlite);

// Engine function name of a server routine: PALUN.PKG_PALUN.GET_EMPRESA -> PALUN__PKG_PALUN__GET_EMPRESA.
QString routineFunctionName(const QString& qualifiedName);

// True for PALUN, PALUN_xxx and SYS: the first part of a qualified name that is a schema.
bool isSchemaName(const QString& upperName);

// A server table function: for its upper-case qualified name and argument count, the text of a
// select in this dialect whose :1 .. :n stand for the arguments (empty: no such function).
// FROM TABLE(SCHEMA.PKG.FN(a, b)) alias reads that select with the arguments in place; a
// TABLE(...) of anything else stays refused. Set once by the server at start.
void setTableFunctionLookup(std::function<QString(const QString& upperQualifiedName, int argCount)> lookup);

// Asked for a qualified name that could be a routine called without parentheses
// (palun.pkg_palun.get_no_insert). Set once by the server at start.
void setRoutineLookup(std::function<bool(const QString& upperQualifiedName)> lookup);

// Tables whose rows belong to the session that wrote them (Oracle's global temporary tables),
// "SCHEMA.NAME" in upper case: on PostgreSQL statements read and write the session's own copy in
// its temporary schema (pg_temp), which the driver makes as each session opens. Set once by the
// server at start.
void setSessionTables(const QStringList& upperQualifiedNames);
QStringList sessionTables();

// Called with every text given to translate() (the tests gather the statements the screens issue
// through it). Set once, before any statement.
using TranslationObserver = void (*)(const QString& oracleSql);
void observeTranslations(TranslationObserver observer);

// The functions and operators of the schema ora_compat that the PostgreSQL output calls
// (SYSDATE, UID, Oracle's text of numbers and dates, a text compared with a number).
const char* postgresCompatibility();

void clearCache();
// The bytes of the texts and translations the cache holds (bounded at a few tens of MiB).
size_t cacheBytes();

}  // namespace db::dialect
