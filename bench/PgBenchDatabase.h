#pragma once
// A database of its own on the cluster named by PALUN_PG_CLUSTER (scripts/pg-cluster.sh), with
// the dialect's compatibility schema, dropped with the object; not made when no cluster runs.
// With PALUN_BENCH_ATRASO_MS set (0 too), the sessions of `address` reach the server through a
// slow link of this process (EnlaceLento) with that delay per round trip; the administrator's
// own steps go directly.
// The logins and roles a benchmark makes carry a prefix of the process's own (unless the run
// gave one), and the last object of the process drops them.
#include "platform/db/PostgresDriver.h"

#include "tests/support/EnlaceLento.h"

#include <QFile>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>

struct PgBenchDatabase {
    QString address, direct, password, database;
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
        if (qEnvironmentVariable("PALUN_PG_ROLE_PREFIX").isEmpty()) {
            qputenv("PALUN_PG_ROLE_PREFIX", (QStringLiteral("palun_b") + database.right(8) + QLatin1Char('_')).toUtf8());
            ownPrefix() = true;
        }
        ++live();
        auto admin = db::postgres::PostgresConnection::open(addressOf(cluster, QStringLiteral("postgres")), QString(), password);
        admin->execRaw(("CREATE DATABASE " + database + " TEMPLATE template1").toStdString());
        direct = addressOf(cluster, database);
        address = throughLink(direct);
        ready = true;
        session()->execRaw(db::postgres::compatibilityDdl());
    }
    ~PgBenchDatabase() {
        if (!ready) return;
        try {
            auto admin = db::postgres::PostgresConnection::open(addressOf(direct, QStringLiteral("postgres")), QString(), password);
            admin->execRaw(("DROP DATABASE IF EXISTS " + database + " WITH (FORCE)").toStdString());
            if (--live() == 0 && ownPrefix())
                admin->execRaw(QStringLiteral("DO $$DECLARE r text; BEGIN FOR r IN SELECT rolname FROM pg_roles WHERE "
                                              "starts_with(rolname, '%1') LOOP EXECUTE format('DROP ROLE %I', r); END LOOP; END$$")
                                   .arg(db::postgres::rolePrefix())
                                   .toStdString());
        } catch (...) {
        }
    }
    PgBenchDatabase(const PgBenchDatabase&) = delete;
    PgBenchDatabase& operator=(const PgBenchDatabase&) = delete;

    // A session of the cluster's administrator on this database (directly).
    std::unique_ptr<db::postgres::PostgresConnection> session() const {
        return db::postgres::PostgresConnection::open(direct, QString(), password);
    }

    // The process's slow link, null unless PALUN_BENCH_ATRASO_MS is set.
    static EnlaceLento* enlace() {
        static std::unique_ptr<EnlaceLento> link = [] {
            std::unique_ptr<EnlaceLento> made;
            if (!qEnvironmentVariableIsSet("PALUN_BENCH_ATRASO_MS") || !available()) return made;
            const QUrlQuery q(QUrl(clusterFile("address")));
            const QString port = q.hasQueryItem(QStringLiteral("port")) ? q.queryItemValue(QStringLiteral("port")) : QStringLiteral("5432");
            made = std::make_unique<EnlaceLento>(q.queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded) +
                                                 QStringLiteral("/.s.PGSQL.") + port);
            made->atraso(std::chrono::microseconds(qEnvironmentVariableIntValue("PALUN_BENCH_ATRASO_MS") * 1000));
            return made;
        }();
        return link.get();
    }
    // A delay per round trip for the link from now on (ms); a no-op without it.
    static void atraso(int ms) {
        if (EnlaceLento* e = enlace()) e->atraso(std::chrono::milliseconds(ms));
    }

private:
    static bool& ownPrefix() {
        static bool own = false;
        return own;
    }
    static int& live() {
        static int n = 0;
        return n;
    }
    // The address through the slow link, when there is one.
    static QString throughLink(const QString& address) {
        EnlaceLento* e = enlace();
        if (!e) return address;
        QUrl url(address);
        QUrlQuery q(url);
        q.removeAllQueryItems(QStringLiteral("host"));
        q.removeAllQueryItems(QStringLiteral("port"));
        q.addQueryItem(QStringLiteral("host"), QStringLiteral("127.0.0.1"));
        q.addQueryItem(QStringLiteral("port"), QString::number(e->port()));
        url.setQuery(q);
        return url.toString();
    }
    static QString addressOf(const QString& address, const QString& name) {
        QUrl url(address);
        url.setPath(QLatin1Char('/') + name);
        return url.toString();
    }
};
