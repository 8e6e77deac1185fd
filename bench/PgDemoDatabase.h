#pragma once
// A database of the run's PostgreSQL cluster (PgBenchDatabase) with the system's schema, its
// functions and the demo data, opened as PALUN and attached as `name`: the same rows as
// DemoDatabase, for a benchmark of both engines in one run. Without a cluster `conn` stays empty.
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "server/PgSchema.h"
#include "server/Server.h"

#include "PgBenchDatabase.h"

#include <QStringList>

#include <memory>

struct PgDemoDatabase : PgBenchDatabase {
    std::unique_ptr<db::Connection> conn;
    std::unique_ptr<db::Database> base;

    explicit PgDemoDatabase(const QString& name = QStringLiteral("Data_Base_PG")) {
        if (!ready) return;
        server::install();
        server::SetupSecrets secrets;
        secrets.rolePassword = QStringLiteral("bench-role");
        secrets.userPasswords.insert(QStringLiteral("PALUN"), QStringLiteral("bench-palun"));
        server::pgschema::createSystemDatabase(*session(), false, secrets);
        conn = server::openSession(address, QStringLiteral("PALUN"), QStringLiteral("bench-palun"));
        base = std::make_unique<db::Database>(name);
        base->attach(conn.get());
    }
    ~PgDemoDatabase() {
        base.reset();
        conn.reset();  // before the database is dropped
    }

    // What autovacuum does between a user's saves: the tables' dead rows cleared and their
    // statistics brought up to date ("palun_mat.\"ITEM_ENTRADA\"", ...; none: the whole database).
    void vacuum(const QStringList& tables = {}) const { session()->execRaw(("VACUUM ANALYZE " + tables.join(QStringLiteral(", "))).toStdString()); }
};
