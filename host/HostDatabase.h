#pragma once
// The host's database: the embedded file (created with the schema and demo data
// on first use), the log-in, the session set-up and the hand-over rows.
#include "host/HostOptions.h"
#include "platform/db/Connection.h"

#include <functional>
#include <memory>

namespace host {

struct HostSession {
    QString databasePath;
    QString user;
    QString password;  // handed to the library in the hand-over rows, never shown
    double company = 1;
    std::unique_ptr<db::Connection> connection;
};

// The default file under the application data folder.
QString defaultDatabasePath();

// What the start is doing, for a splash while the first start builds the demo database.
using StartProgress = std::function<void(const QString& stage)>;

// Creates or upgrades the default file, or checks that the given one exists, then
// logs in and sets the session's role, formats and company. Raises on failure.
HostSession openHostSession(const HostOptions& options, const StartProgress& progress = {});

// Creates the system's database on the PostgreSQL server of options.createDatabase; returns the
// address created, without any password. Raises with a Portuguese text that names no password.
QString createServerDatabase(const HostOptions& options);

// Writes the hand-over rows, runs handOver (DBSync) and commits.
void handOverSession(HostSession& session, int language, const std::function<void()>& handOver);

}  // namespace host
