#pragma once
// The embedded stand-in of the ERP's database server: creates and upgrades a
// database file, and installs logins, routines and blocks into the data layer.
#include "server/Password.h"

#include "platform/db/Connection.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

namespace server {

// What a new database needs that must not live in code: supplied by the caller from
// the installation's settings.
struct SetupSecrets {
    QString rolePassword;                  // password of the role PALUN_USER
    QMap<QString, QString> userPasswords;  // initial logins (PALUN, ...) and their passwords
    int hashIterations = kDefaultHashIterations;  // work factor of the stored hashes
};

inline const QString kUserRole = QStringLiteral("PALUN_USER");

// Installs the server's hooks into the database layer: logins, SET ROLE, routines,
// sequences, blocks, the connector (server name = database file) (idempotent).
void install();

// Creates the file with the whole schema, the role and the initial logins.
// Raises when the file exists.
void createDatabase(const QString& path, const SetupSecrets& secrets);
// Applies the schema scripts added since the file was created or last upgraded;
// returns their names. Opening a session upgrades as well.
QStringList upgradeDatabase(const QString& path);
// The demo data set (companies, users' rights, suppliers, materials), committed.
void loadDemoData(db::Connection& connection);

// The demo's stand-in for the document manager's own database: a file holding its NFS-e table
// (TspdNFSe), which the NFS-e key dialog writes; created, empty, when missing.
void ensureManagerNFSeDemo(const QString& path);

// A logged-in session on the file, or on a PostgreSQL database for a postgresql:// address (the
// login a role of the server): ORA-12154 when it does not exist, ORA-01017 on a wrong login.
std::unique_ptr<db::Connection> openSession(const QString& path, const QString& user, const QString& password);

// Creates a login or changes its password.
void setUserPassword(db::Connection& connection, const QString& user, const QString& password,
                     int hashIterations = kDefaultHashIterations);

}  // namespace server
