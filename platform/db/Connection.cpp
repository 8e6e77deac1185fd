/*
 * Gives the driver interface its default behaviour, built on the few calls a driver must supply:
 * binding by name goes through the position, reading a row goes through value(), and batches run
 * one statement after another. execSql and selectValue are shortcuts that prepare, bind by
 * position, execute and read the result. A driver with a faster way overrides the virtual ones.
 */
#include "platform/db/Connection.h"

#include "platform/db/DataSetRows.h"

#include <QRandomGenerator>

namespace db {

qint64 Session::newSessionId() {
    // 1 .. 2^53: positive, and exact as an Oracle NUMBER read back as a double.
    return qint64(QRandomGenerator::system()->bounded(quint64(1) << 53)) + 1;
}

int Statement::paramIndex(const QString& name) const {
    const QString upper = name.toUpper();
    const QStringList& names = paramNames();
    for (int i = 0; i < names.size(); ++i)
        if (names[i] == upper) return i;
    return -1;
}

void Statement::bind(const QString& name, const Variant& value, FieldType type, ParamDirection dir) {
    int i = paramIndex(name);
    // A name the statement does not have is ignored, so a caller can offer more values than the
    // text uses.
    if (i >= 0) bind(i, value, type, dir);
}

void Statement::readRow(Variant* row) const {
    for (int i = 0, n = columnCount(); i < n; ++i) row[i] = value(i);
}

// This default copies each value into its cell and makes no use of the text store. On false the
// row's cells are left as they were.
bool Statement::fetchCells(Cell* row, TextStore*) {
    if (!fetch()) return false;
    readCells(row);
    return true;
}

void Statement::readCells(Cell* row) const {
    for (int i = 0, n = columnCount(); i < n; ++i) {
        Variant v = value(i);
        row[i].take(v);
    }
}

// Values beyond the statement's parameters are ignored. An exception stops the loop with the
// earlier rows already executed, so undoing them takes a transaction opened by the caller.
int Statement::executeRows(const std::vector<std::vector<Variant>>& rows) {
    int affected = 0;
    for (const auto& row : rows) {
        for (int i = 0; i < int(row.size()) && i < paramNames().size(); ++i) bind(i, row[size_t(i)]);
        execute();
        affected += rowsAffected();
    }
    return affected;
}

void Connection::executeTogether(const std::vector<Statement*>& selects) {
    for (Statement* s : selects) s->execute();
}

namespace {
std::unique_ptr<Statement> run(Connection& c, const QString& sql, const QList<Variant>& values) {
    auto st = c.prepare(sql);
    for (int i = 0; i < values.size() && i < st->paramNames().size(); ++i) st->bind(i, values[i]);
    st->execute();
    return st;
}
}  // namespace

int execSql(Connection& c, const QString& sql, const QList<Variant>& values) {
    return run(c, sql, values)->rowsAffected();
}

Variant selectValue(Connection& c, const QString& sql, const QList<Variant>& values) {
    auto st = run(c, sql, values);
    // The column count is tested first, so a statement without a result set gives Null instead of
    // being fetched from.
    if (st->columnCount() > 0 && st->fetch()) return st->value(0);
    return Variant();
}

}  // namespace db
