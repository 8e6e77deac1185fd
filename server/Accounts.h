#pragma once
// Logins and roles of the embedded server: SYS.USUARIOS and SYS.PAPEIS hold salted
// password hashes; passwords are never stored, logged or put into a message. No statement
// of a session reaches those tables (ORA-01031): only the functions here do.
#include "server/Password.h"

#include "platform/db/Connection.h"

namespace server::accounts {

// The engine names of the tables above.
QStringList privateTables();

// Checks user and password and fills the session; ORA-01017 otherwise.
void authenticate(db::Connection& c, const QString& user, const QString& password);
// SET ROLE role IDENTIFIED BY password: ORA-01919 unknown role, ORA-01979 wrong password.
void setRole(db::Connection& c, const QString& role, const QString& password);

// Creates the login, or gives an existing one the new password.
void setUserPassword(db::Connection& c, const QString& user, const QString& password,
                     int iterations = kDefaultHashIterations);
// Creates the role, or gives an existing one the new password.
void setRolePassword(db::Connection& c, const QString& role, const QString& password,
                     int iterations = kDefaultHashIterations);

}  // namespace server::accounts
