#pragma once
// The embedded stand-in of the ERP's database server: creates and upgrades a
// database file, and installs logins, routines and blocks into the data layer.
#include <QString>

namespace server {

// Installs the server's hooks into the database layer (idempotent).
void install();

}  // namespace server
