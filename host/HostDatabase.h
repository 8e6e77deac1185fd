#pragma once
// The host's database: the embedded file (created with the schema and demo data
// on first use) or a PostgreSQL server, the log-in, the session set-up and the hand-over rows.
#include "host/HostOptions.h"
#include "platform/db/Connection.h"

#include <functional>
#include <memory>
#include <stdexcept>

namespace host {

struct HostSession {
    QString databasePath;  // the file, or the server's address without any password
    QString user;
    QString password;  // handed to the library in the hand-over rows, never shown
    double company = 1;
    std::unique_ptr<db::Connection> connection;
};

// The default file under the application data folder.
QString defaultDatabasePath();

// What the start is doing, for a splash while the first start builds the demo database.
using StartProgress = std::function<void(const QString& stage)>;

// Asks the login and password for the server `where` (its database and address, no password),
// telling why the last try was refused when error is not empty; false when the user gives up.
using AskLogin = std::function<bool(const QString& where, QString& user, QString& password, const QString& error)>;

// The user gave up the log-in.
struct LoginCancelled : std::runtime_error {
    LoginCancelled() : std::runtime_error("log-in cancelado") {}
};

// The settings' server as a libpq address: Database/Server (a host name or address with an
// optional ":port", a socket folder, or a whole postgresql:// address) and Database/Name (the
// database). Empty when Database/Server is not set; raises when the pair is not usable.
QString configuredServerAddress();

// Where the host's database is: the PostgreSQL address of --database or of the settings, or the
// file (the given one or the default, created or upgraded; a given one must exist). Logs in
// (on a server the password of --password or PGPASSWORD, else asked, again after a refusal)
// and sets the session's role, formats and company. Raises on failure, never naming a password.
HostSession openHostSession(const HostOptions& options, const StartProgress& progress = {}, const AskLogin& ask = {});

// The demo's outside services in the settings, each unless configured: the NFS-e manager's table
// in the file managerNFSe, the SAT service, the Apisul service on the fake beside the host. The
// start on the default file calls it; on a server database the installation sets them.
void setDemoServices(const QString& managerNFSe);

// What the host shows for the session's database: the file, or "<database> em <server>".
QString databaseCaption(const QString& databasePath);

// Creates the system's database on the PostgreSQL server of options.createDatabase; returns the
// address created, without any password. Raises with a Portuguese text that names no password.
QString createServerDatabase(const HostOptions& options);

// Writes the hand-over rows, runs handOver (DBSync) and commits.
void handOverSession(HostSession& session, int language, const std::function<void()>& handOver);

}  // namespace host
