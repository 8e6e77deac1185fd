#pragma once
// Applies the schema scripts (":/server/schema/NNN_<schema>.sql") to a database file:
// the ones not yet recorded in its version table, in file-name order, each in its own
// transaction. Oracle DDL: CREATE TABLE / VIEW / INDEX / SEQUENCE, ALTER TABLE ADD and plain INSERTs.
#include <QString>
#include <QStringList>

struct sqlite3;

namespace server::schema {

// Returns the names of the scripts applied now. The folder is the server's own unless given.
QStringList apply(sqlite3* db, const QString& databasePath, const QString& folder = QStringLiteral(":/server/schema"));

// Engine statements for one Oracle DDL or DML statement of a script: schema-qualified
// names become the engine's names, ALTER TABLE ... ADD (a, b) one ADD COLUMN each.
// Empty for a CREATE SEQUENCE, which goes to the sequence store at once.
QStringList engineStatements(const QString& statement, const QString& databasePath);

// What a CREATE SEQUENCE [schema.]name [START WITH n] [INCREMENT BY m] asks (other options ignored).
struct SequenceDefinition {
    QString schema, name;
    qint64 start = 1, increment = 1;
};
SequenceDefinition sequenceDefinition(const QString& createSequence);

// ALTER TABLE t ADD (c1 type, c2 type) as one ALTER TABLE t ADD COLUMN c type each; any other text as it is.
QStringList alterTableAdd(const QString& text);

// The same on a file of its own handle; creates the file when asked.
QStringList applyToFile(const QString& databasePath, bool create,
                        const QString& folder = QStringLiteral(":/server/schema"));

}  // namespace server::schema
