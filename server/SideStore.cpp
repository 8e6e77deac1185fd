/*
 * Keeps a fixed list of tables in a second SQLite file, attached to a session's handle as SIDE,
 * which gives them a write lock apart from the main file's. attach() makes the file when it is
 * missing and joins it to the handle. moveTables() carries over the tables that an older main file
 * still holds, and does nothing unless SIDE is attached, so attach() has to come first. holds()
 * tells whether a name is on the list.
 */
#include "server/SideStore.h"

#include "platform/core/Exceptions.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <memory>

#include <sqlite3.h>

namespace server::side {

namespace {

// Tables written on side connections, with their own commits; parents before their children.
const QStringList& sideTables() {
    static const QStringList tables{
        QStringLiteral("PALUN_MAT.INTEGRACAO_API"),
        QStringLiteral("PALUN_MAT.INTEGRACAO_RECURSO"),
        QStringLiteral("PALUN_MAT.INTEGRACAO_LOG"),
        // The point of sale's terminals and coupons, written on its own connection.
        QStringLiteral("PALUN_PDV.PDV"),
        QStringLiteral("PALUN_PDV.PDV_LOG_TIPO_EMISSAO"),
        QStringLiteral("PALUN_PDV.CUPOM"),
        QStringLiteral("PALUN_PDV.CUPOM_RECEBIMENTO"),
    };
    return tables;
}

bool attached(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM pragma_database_list WHERE name = 'SIDE' COLLATE NOCASE", -1, &st,
                           nullptr) == SQLITE_OK)
        found = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    return found;
}

[[noreturn]] void fail(sqlite3* db, const QString& path) {
    throw core::EDatabaseError(QStringLiteral("Não foi possível abrir o arquivo auxiliar %1: %2")
                                   .arg(path, QString::fromUtf8(sqlite3_errmsg(db))));
}

QStringList texts(sqlite3* db, const char* sql, const QString& arg) {
    QStringList out;
    sqlite3_stmt* st = nullptr;
    // A query that cannot be prepared gives an empty list, the same as no match.
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return out;
    const QByteArray a = arg.toUtf8();
    sqlite3_bind_text(st, 1, a.constData(), static_cast<int>(a.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return out;
}

void exec(sqlite3* db, const QString& sql) {
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw core::EDatabaseError(QStringLiteral("Arquivo auxiliar: %1: %2").arg(sql.left(80), QString::fromUtf8(sqlite3_errmsg(db))));
}

// "CREATE TABLE x" / "CREATE INDEX x ON" as stored by the engine, made to create in SIDE.
QString inSide(const QString& ddl, const char* kind) {
    // Only the head is rewritten: CREATE UNIQUE INDEX ix ON t becomes CREATE UNIQUE INDEX SIDE.ix
    // ON t, and the rest stays as stored.
    const QRegularExpression head(QStringLiteral("^(CREATE\\s+(?:UNIQUE\\s+)?%1\\s+)").arg(QLatin1String(kind)),
                                  QRegularExpression::CaseInsensitiveOption);
    const auto m = head.match(ddl);
    return m.hasMatch() ? m.captured(1) + QLatin1String(kSchema) + QLatin1Char('.') + ddl.mid(m.capturedEnd(1)) : QString();
}

// The side tables an older file still keeps in its main file.
QStringList misplaced(sqlite3* db) {
    QStringList found;
    // A table that SIDE already holds is not listed, so its rows are not copied a second time.
    for (const QString& table : sideTables())
        if (!texts(db, "SELECT name FROM main.sqlite_master WHERE type = 'table' AND name = ?1", table).isEmpty()
            && texts(db, "SELECT name FROM SIDE.sqlite_master WHERE type = 'table' AND name = ?1", table).isEmpty())
            found << table;
    return found;
}

}  // namespace

void moveTables(sqlite3* db) {
    // This first look takes no write lock, so a file with nothing to move does not hold up other
    // writers. The attached() test has to lead: without SIDE the second query in misplaced()
    // returns nothing, and each side table in main would look misplaced.
    if (!attached(db) || misplaced(db).isEmpty()) return;
    // IMMEDIATE takes the write lock now and not at the first write, so no other process can move
    // the tables between the check below and the copy.
    exec(db, QStringLiteral("BEGIN IMMEDIATE"));
    try {
        QStringList moved;
        // Puts off the foreign key checks until the commit. It has to be inside the transaction,
        // because SQLite switches it off again at each COMMIT or ROLLBACK.
        exec(db, QStringLiteral("PRAGMA defer_foreign_keys = ON"));
        for (const QString& table : misplaced(db)) {  // again, under the lock
            const QString quoted = QLatin1Char('"') + table + QLatin1Char('"');
            const QStringList ddl = texts(db, "SELECT sql FROM main.sqlite_master WHERE type = 'table' AND name = ?1", table);
            exec(db, inSide(ddl.first(), "TABLE"));
            // SELECT * matches columns by position, which works because the target was just made
            // from the same definition.
            exec(db, QStringLiteral("INSERT INTO SIDE.%1 SELECT * FROM main.%1").arg(quoted));
            for (const QString& index : texts(db, "SELECT sql FROM main.sqlite_master WHERE type = 'index' AND tbl_name = ?1 AND sql IS NOT NULL", table))
                exec(db, inSide(index, "INDEX"));
            moved << quoted;
        }
        // Children before their parents, so that no reference is left dangling meanwhile.
        std::reverse(moved.begin(), moved.end());
        for (const QString& quoted : moved) exec(db, QStringLiteral("DROP TABLE main.%1").arg(quoted));
        exec(db, QStringLiteral("COMMIT"));
    } catch (...) {
        // The result is not checked, so the caller sees the error that led here and not one from
        // the rollback.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

QString storePath(const QString& databasePath) {
    return QFileInfo(databasePath).absoluteFilePath() + QStringLiteral("-side");
}

const QStringList& tables() { return sideTables(); }

bool holds(const QString& engineTableName) {
    // PALUN_PDV.CUPOM matches in any letter case, bare or inside one pair of quotes. With quotes
    // around each part, the inner ones remain and the name does not match.
    QString name = engineTableName.trimmed().toUpper();
    if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
        name = name.mid(1, name.size() - 2);
    return sideTables().contains(name);
}

void attach(sqlite3* db, const QString& databasePath) {
    // An empty path or one such as :memory: has no file to put a companion beside. A handle that
    // already has SIDE is left alone, so a repeated call does nothing.
    if (databasePath.isEmpty() || databasePath.startsWith(QLatin1Char(':')) || attached(db)) return;
    const QString path = storePath(databasePath);
    const QByteArray file = path.toUtf8();
    if (!QFileInfo::exists(path)) {
        // Made on a handle of its own: the session's may have been opened without the right to create.
        sqlite3* novo = nullptr;
        const int rc = sqlite3_open_v2(file.constData(), &novo, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // Closes the handle on the way out, also when fail() throws, which has read the error text
        // from it by then.
        std::unique_ptr<sqlite3, int (*)(sqlite3*)> guard(novo, sqlite3_close);
        // The WAL mode is stored in the file, so sessions that attach it later find it already
        // set.
        if (rc != SQLITE_OK || sqlite3_exec(novo, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(novo, path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "ATTACH DATABASE ?1 AS SIDE", -1, &st, nullptr) != SQLITE_OK) fail(db, path);
    sqlite3_bind_text(st, 1, file.constData(), static_cast<int>(file.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    // Finalized before the result is tested, because fail() does not return and the statement
    // would stay open.
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) fail(db, path);
}

}  // namespace server::side
