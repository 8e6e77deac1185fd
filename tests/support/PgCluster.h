#pragma once
// The throwaway PostgreSQL cluster the test command starts (scripts/pg-cluster.sh, a ctest
// fixture): a fresh database on it per object, dropped with the object.
#include "platform/db/Connection.h"

#include <QString>
#include <memory>

namespace testing_support {

class PgDatabase {
public:
    // False when no cluster runs for this test (PALUN_PG_CLUSTER unset or not started).
    static bool available();
    // The administrator's login of the cluster.
    static QString adminUser();
    static QString adminPassword();
    // The address of a database of the cluster ("postgresql:///name?host=...").
    static QString addressOf(const QString& database);

    // A new database with the dialect's compatibility schema and the Oracle-compatible functions,
    // or a copy of the database templateName (which no session may be on).
    explicit PgDatabase(const QString& templateName = QString());
    ~PgDatabase();
    PgDatabase(const PgDatabase&) = delete;
    PgDatabase& operator=(const PgDatabase&) = delete;

    const QString& name() const { return name_; }
    QString address() const { return addressOf(name_); }
    // A session of the administrator on this database, through the data layer.
    std::unique_ptr<db::Connection> connect() const;
    // Runs statements as the server reads them (no translation), one after the other.
    void run(const QString& serverSql) const;
    // Runs statements on the cluster's own database "postgres" as the administrator.
    static void runOnCluster(const QString& serverSql);

private:
    QString name_;
};

}  // namespace testing_support
