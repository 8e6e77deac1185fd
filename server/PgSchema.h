#pragma once
// The schema scripts (":/server/schema/NNN_<schema>.sql") on a PostgreSQL database: each schema
// they name, the dialect's compatibility schema, the version table SYS.VERSAO_SCHEMA, native
// sequences, and every statement through the dialect's PostgreSQL branch. The scripts not yet
// recorded are applied in file-name order, each in its own transaction.
#include "server/Server.h"

#include <QString>
#include <QStringList>

namespace db::postgres {
class PostgresConnection;
}

namespace server::pgschema {

// Returns the names of the scripts applied now.
QStringList apply(db::postgres::PostgresConnection& c, const QString& folder = QStringLiteral(":/server/schema"));

// The server's statements for one script statement (empty: nothing to do there, as for the
// one-row DUAL, which the compatibility schema holds). Oracle text, but for CREATE SEQUENCE,
// which comes in the server's own words.
QStringList statements(const QString& statement);

// The system's database on an empty database of a server: the schema, then the password of the
// role PALUN_USER, the logins of secrets.userPasswords and, when demo, the demo data, each whole
// or not at all. A database that holds tables or views is refused (a Portuguese message)
// unless replace, which first drops every schema of the database but the server's own.
void createSystemDatabase(db::postgres::PostgresConnection& c, bool replace, const SetupSecrets& secrets, bool demo = true);

// A login of the system is a role of the server (the cluster's, shared by its databases): made
// or given the new password (sent as the server's own verifier, never in the clear), a member of
// the role "palun_usuarios", which holds the rights on the system's schemas. The login PALUN,
// the schema's owner, may also create objects in them.
void setLogin(db::postgres::PostgresConnection& c, const QString& user, const QString& password);

// A role of the system enabled by a password (SET ROLE PALUN_USER IDENTIFIED BY ...) is a role of
// the server that may log in and holds no rights, one for each database ("palun_user_" and a mark
// of the database's name): its password is the server's own verifier, checked by a log-in, and no
// session reads it.
void setRolePassword(db::postgres::PostgresConnection& c, const QString& role, const QString& password);
// SET ROLE role IDENTIFIED BY password: ORA-01919 for a role that is not the system's, ORA-01979
// for a wrong password.
void enableRole(db::postgres::PostgresConnection& c, const QString& role, const QString& password);

// Gives "palun_usuarios" the rights on every object of the system's schemas (after a change).
void grantRights(db::postgres::PostgresConnection& c);

}  // namespace server::pgschema
