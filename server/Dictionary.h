#pragma once
// The server's dictionary of table columns (the view ALL_TAB_COLUMNS over SYS.COLUNAS_TABELAS),
// filled from the DDL the schema applier installs: every CREATE TABLE and ALTER TABLE ... ADD of
// the applied scripts, replayed in order, DROP TABLE removing a table again. Names are kept in
// upper case as the dictionary of the server spells them; a quoted name keeps its spelling.
#include <QList>
#include <QString>
#include <QStringList>

struct sqlite3;

namespace server::dictionary {

struct Column {
    QString owner;   // the schema; SYS for an unqualified (server) table such as DUAL
    QString table;
    QString column;
    QString dataType;  // the type's name as written (NUMBER, VARCHAR2, DATE ...), upper case
    bool operator==(const Column&) const = default;
};

struct Change {
    enum class Kind { None, Create, Add, Drop, DropColumn, RenameColumn } kind = Kind::None;
    QString owner, table;
    QString column, newName;  // a dropped or renamed column, and its new name
    QList<Column> columns;  // in their order
};

// What one DDL statement does to the dictionary; Kind::None for anything else.
Change changeOf(const QString& statement);

// The columns after the statements, in order (a re-added column keeps its place).
QList<Column> columnsAfter(const QStringList& statements);

// Rewrites the dictionary table from the statements, when the table exists; the caller holds
// the transaction.
void store(sqlite3* db, const QStringList& statements);

}  // namespace server::dictionary
