/*
 * Opens an existing SQLite file as a connection, after checking the driver name and the file;
 * either refusal raises error 12154.
 */
#include "platform/db/ExternalDatabase.h"

#include "platform/core/Exceptions.h"
#include "platform/db/SqliteDriver.h"

#include <QFileInfo>

namespace db {

std::unique_ptr<Connection> openExternal(const QString& driver, const QString& database, const QString&, const QString&) {
    // Case and surrounding blanks are ignored, so " sqlite " is accepted.
    if (driver.trimmed().compare(QLatin1String("SQLITE"), Qt::CaseInsensitive) != 0)
        throw core::EDatabaseError(12154, QStringLiteral("ORA-12154: driver de banco de dados não suportado: %1").arg(driver));
    // Another program's file is opened, never created.
    if (!QFileInfo(database).isFile())
        throw core::EDatabaseError(12154, QStringLiteral("ORA-12154: banco de dados não encontrado: %1").arg(database));
    return sqlite::SqliteConnection::open(database);
}

}  // namespace db
