#include "PgCluster.h"

#include "platform/db/PostgresDriver.h"
#include "platform/db/ServerHooks.h"
#include "platform/core/Exceptions.h"

#include <QCryptographicHash>
#include <QFile>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>

#include <mutex>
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

// The run's logins and roles carry a prefix of their own (the cluster's file role-prefix, else one
// drawn from its address), handed on to every process a test starts; the cluster's end drops them.
void useRunRolePrefix() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (!qEnvironmentVariable("PALUN_PG_ROLE_PREFIX").isEmpty()) return;
        QString prefix = clusterFile(QStringLiteral("role-prefix"));
        if (prefix.isEmpty()) {
            const QString address = clusterFile(QStringLiteral("address"));
            if (address.isEmpty()) return;
            prefix = QStringLiteral("palun_t%1_").arg(QString::fromLatin1(
                QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Sha1).toHex().left(8)));
        }
        qputenv("PALUN_PG_ROLE_PREFIX", prefix.toUtf8());
    });
}

}  // namespace

bool PgDatabase::available() {
    useRunRolePrefix();
    return !clusterFile(QStringLiteral("address")).isEmpty();
}

QString PgDatabase::adminUser() {
    return QUrlQuery(QUrl(clusterFile(QStringLiteral("address")))).queryItemValue(QStringLiteral("user"));
}

QString PgDatabase::adminPassword() { return clusterFile(QStringLiteral("password")); }

QString PgDatabase::addressOf(const QString& database) {
    useRunRolePrefix();
    return withDatabase(clusterFile(QStringLiteral("address")), database);
}

void PgDatabase::runOnCluster(const QString& serverSql) {
    // One session for the whole process: a database per test is made and dropped on it.
    static std::mutex m;
    static std::unique_ptr<db::postgres::PostgresConnection> admin;
    std::lock_guard lock(m);
    for (int attempt = 0;; ++attempt) {
        try {
            if (!admin) admin = db::postgres::PostgresConnection::open(addressOf(QStringLiteral("postgres")), QString(), adminPassword());
            admin->execRaw(serverSql.toStdString());
            return;
        } catch (const core::EDatabaseError& e) {
            if (attempt > 0 || e.ErrorCode() != 3113) throw;
            admin.reset();  // the server closed it: once more on a new one
        }
    }
}

PgDatabase::PgDatabase(const QString& templateName) {
    if (!available()) throw std::runtime_error("no PostgreSQL cluster for this test (PALUN_PG_CLUSTER)");
    name_ = QStringLiteral("palun_t_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    if (templateName.isEmpty()) {
        runOnCluster(QStringLiteral("CREATE DATABASE %1 TEMPLATE template1").arg(name_));
        auto own = db::postgres::PostgresConnection::open(address(), QString(), adminPassword());
        own->execRaw(db::postgres::compatibilityDdl());
    } else {
        runOnCluster(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY").arg(name_, templateName));
    }
}

PgDatabase::~PgDatabase() {
    try {
        runOnCluster(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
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
