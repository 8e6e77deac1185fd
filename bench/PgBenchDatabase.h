#pragma once
// A database of its own on the cluster named by PALUN_PG_CLUSTER (scripts/pg-cluster.sh), with
// the dialect's compatibility schema, dropped with the object; not made when no cluster runs.
#include "platform/db/PostgresDriver.h"

#include <QFile>
#include <QUrl>
#include <QUuid>

struct PgBenchDatabase {
    QString address, password, database;
    bool ready = false;

    static QString clusterFile(const char* name) {
        QFile f(qEnvironmentVariable("PALUN_PG_CLUSTER") + QLatin1Char('/') + QLatin1String(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
    }
    static bool available() { return !clusterFile("address").isEmpty(); }

    PgBenchDatabase() {
        const QString cluster = clusterFile("address");
        password = clusterFile("password");
        if (cluster.isEmpty()) return;
        database = QStringLiteral("palun_b_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        auto admin = db::postgres::PostgresConnection::open(addressOf(cluster, QStringLiteral("postgres")), QString(), password);
        admin->execRaw(("CREATE DATABASE " + database + " TEMPLATE template1").toStdString());
        address = addressOf(cluster, database);
        ready = true;
        session()->execRaw(db::postgres::compatibilityDdl());
    }
    ~PgBenchDatabase() {
        if (!ready) return;
        try {
            auto admin = db::postgres::PostgresConnection::open(addressOf(address, QStringLiteral("postgres")), QString(), password);
            admin->execRaw(("DROP DATABASE IF EXISTS " + database + " WITH (FORCE)").toStdString());
        } catch (...) {
        }
    }
    PgBenchDatabase(const PgBenchDatabase&) = delete;
    PgBenchDatabase& operator=(const PgBenchDatabase&) = delete;

    // A session of the cluster's administrator on this database.
    std::unique_ptr<db::postgres::PostgresConnection> session() const {
        return db::postgres::PostgresConnection::open(address, QString(), password);
    }

private:
    static QString addressOf(const QString& address, const QString& name) {
        QUrl url(address);
        url.setPath(QLatin1Char('/') + name);
        return url.toString();
    }
};
