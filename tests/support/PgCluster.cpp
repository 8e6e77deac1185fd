#include "PgCluster.h"

#include "platform/db/PostgresDriver.h"
#include "platform/db/ServerHooks.h"

#include <QFile>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>

#include <stdexcept>

namespace testing_support {

namespace {

QString clusterFile(const QString& name) {
    const QString dir = qEnvironmentVariable("PALUN_PG_CLUSTER");
    if (dir.isEmpty()) return {};
    QFile f(dir + QLatin1Char('/') + name);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).trimmed();
}

// The cluster's own address, its database swapped for the one asked.
QString withDatabase(const QString& address, const QString& database) {
    QUrl url(address);
    url.setPath(QLatin1Char('/') + database);
    return url.toString();
}

}  // namespace

bool PgDatabase::available() { return !clusterFile(QStringLiteral("address")).isEmpty(); }

QString PgDatabase::adminUser() {
    return QUrlQuery(QUrl(clusterFile(QStringLiteral("address")))).queryItemValue(QStringLiteral("user"));
}

QString PgDatabase::adminPassword() { return clusterFile(QStringLiteral("password")); }

QString PgDatabase::addressOf(const QString& database) { return withDatabase(clusterFile(QStringLiteral("address")), database); }

PgDatabase::PgDatabase() {
    if (!available()) throw std::runtime_error("no PostgreSQL cluster for this test (PALUN_PG_CLUSTER)");
    name_ = QStringLiteral("palun_t_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    auto admin = db::postgres::PostgresConnection::open(addressOf(QStringLiteral("postgres")), QString(), adminPassword());
    admin->execRaw(("CREATE DATABASE " + name_ + " TEMPLATE template1").toStdString());
    auto own = db::postgres::PostgresConnection::open(address(), QString(), adminPassword());
    own->execRaw(db::postgres::compatibilityDdl());
}

PgDatabase::~PgDatabase() {
    try {
        auto admin = db::postgres::PostgresConnection::open(addressOf(QStringLiteral("postgres")), QString(), adminPassword());
        admin->execRaw(("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)").toStdString());
    } catch (...) {
        // The cluster goes at the end of the run anyway.
    }
}

std::unique_ptr<db::Connection> PgDatabase::connect() const { return db::connect(address(), QString(), adminPassword()); }

void PgDatabase::run(const QString& serverSql) const {
    auto own = db::postgres::PostgresConnection::open(address(), QString(), adminPassword());
    own->execRaw(serverSql.toStdString());
}

}  // namespace testing_support
