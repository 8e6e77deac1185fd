#pragma once
// A database of the run's PostgreSQL cluster (PALUN_PG_CLUSTER, scripts/pg-cluster.sh) with the
// system's schema, its functions and the demo data, opened as PALUN and attached as `name`:
// the same rows as DemoDatabase, for a benchmark of both engines in one run. Without a cluster
// nothing is made and `conn` stays empty; the database is dropped with the object.
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/PostgresDriver.h"
#include "server/PgSchema.h"
#include "server/Server.h"

#include <QFile>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <memory>

struct PgDemoDatabase {
    QString database, address, password;
    std::unique_ptr<db::Connection> conn;
    std::unique_ptr<db::Database> base;

    explicit PgDemoDatabase(const QString& name = QStringLiteral("Data_Base_PG")) {
        QUrl url(clusterFile("address"));
        password = clusterFile("password");
        if (url.isEmpty()) return;
        server::install();
        database = QStringLiteral("palun_b_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        url.setPath(QStringLiteral("/postgres"));
        db::postgres::PostgresConnection::open(url.toString(), QString(), password)
            ->execRaw(("CREATE DATABASE " + database + " TEMPLATE template1").toStdString());
        url.setPath(QLatin1Char('/') + database);
        address = url.toString();
        server::SetupSecrets secrets;
        secrets.rolePassword = QStringLiteral("bench-role");
        secrets.userPasswords.insert(QStringLiteral("PALUN"), QStringLiteral("bench-palun"));
        server::pgschema::createSystemDatabase(*db::postgres::PostgresConnection::open(address, QString(), password), false, secrets);
        conn = server::openSession(address, QStringLiteral("PALUN"), QStringLiteral("bench-palun"));
        base = std::make_unique<db::Database>(name);
        base->attach(conn.get());
    }
    // What autovacuum does between a user's saves: the tables' dead rows cleared and their
    // statistics brought up to date ("palun_mat.\"ITEM_ENTRADA\"", ...; none: the whole database).
    void vacuum(const QStringList& tables = {}) const {
        db::postgres::PostgresConnection::open(address, QString(), password)
            ->execRaw(("VACUUM ANALYZE " + tables.join(QStringLiteral(", "))).toStdString());
    }
    ~PgDemoDatabase() {
        if (database.isEmpty()) return;
        base.reset();
        conn.reset();
        QUrl url(address);
        url.setPath(QStringLiteral("/postgres"));
        try {
            db::postgres::PostgresConnection::open(url.toString(), QString(), password)
                ->execRaw(("DROP DATABASE IF EXISTS " + database + " WITH (FORCE)").toStdString());
        } catch (...) {
        }
    }

private:
    static QString clusterFile(const char* name) {
        QFile f(qEnvironmentVariable("PALUN_PG_CLUSTER") + QLatin1Char('/') + QLatin1String(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
    }
};
