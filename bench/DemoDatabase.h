#pragma once
// A database file of the server stand-in with the demo data, opened as PALUN and attached as
// Data_Base: where the benchmarks that run the system's own statements add their rows.
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "server/Server.h"

#include <QTemporaryDir>

#include <memory>

struct DemoDatabase {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<db::Connection> conn;
    std::unique_ptr<db::Database> base;

    explicit DemoDatabase(const QString& fileName) {
        server::install();
        path = dir.filePath(fileName);
        server::SetupSecrets secrets;
        secrets.rolePassword = QStringLiteral("bench-role");
        secrets.userPasswords.insert(QStringLiteral("PALUN"), QStringLiteral("bench-palun"));
        secrets.hashIterations = 1000;
        server::createDatabase(path, secrets);
        conn = server::openSession(path, QStringLiteral("PALUN"), QStringLiteral("bench-palun"));
        server::loadDemoData(*conn);
        base = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        base->attach(conn.get());
    }
};
