/*
 * Keeps a second SQLite file beside the session's: its path is derived from the session's, the
 * schema scripts build it, and an open handle then attaches it. Run ensure before attach, which
 * throws when the file is absent.
 */
#include "server/MasterStore.h"

#include "server/Schema.h"

#include "platform/core/Exceptions.h"

#include <QFileInfo>

#include <sqlite3.h>

namespace server::master {

namespace {

bool attached(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    bool found = false;
    // A failed prepare counts as not attached, so attach goes on and reports its own error.
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM pragma_database_list WHERE name = 'MASTER' COLLATE NOCASE", -1, &st, nullptr) ==
        SQLITE_OK)
        found = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    return found;
}

}  // namespace

QString storePath(const QString& databasePath) {
    return QFileInfo(databasePath).absoluteFilePath() + QStringLiteral("-master");
}

void ensure(const QString& databasePath) {
    // An empty name or one starting with a colon, such as :memory:, has no file to sit beside.
    if (databasePath.isEmpty() || databasePath.startsWith(QLatin1Char(':'))) return;
    schema::applyToFile(storePath(databasePath), true);
}

void attach(sqlite3* db, const QString& databasePath) {
    if (databasePath.isEmpty() || databasePath.startsWith(QLatin1Char(':')) || attached(db)) return;
    const QString path = storePath(databasePath);
    // ATTACH can create a missing file, which would give an empty master without tables.
    if (!QFileInfo(path).isFile())
        throw core::EDatabaseError(QStringLiteral("O banco de dados mestre %1 não foi encontrado.").arg(path));
    const QByteArray file = path.toUtf8();
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "ATTACH DATABASE ?1 AS MASTER", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        // Bound as a parameter, so a quote in the path needs no escaping.
        sqlite3_bind_text(st, 1, file.constData(), static_cast<int>(file.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(st);
    }
    sqlite3_finalize(st);
    // ATTACH yields no rows, so success is SQLITE_DONE; SQLITE_OK cannot remain here.
    if (rc != SQLITE_DONE)
        throw core::EDatabaseError(QStringLiteral("Não foi possível abrir o banco de dados mestre %1: %2")
                                       .arg(path, QString::fromUtf8(sqlite3_errmsg(db))));
}

}  // namespace server::master
