#pragma once
// A fresh database file per test: the whole schema (and the demo data when asked),
// copied from a template built once per test run. Removed with the object.
// With PALUN_TEST_ENGINE=postgres (and PALUN_PG_CLUSTER) it is a database of the test cluster,
// copied from a template database of the run, and path() is its address.
#include "server/Server.h"

#include <QTemporaryDir>

#include <memory>

namespace testing_support {

class PgDatabase;

// True when the tests run on PostgreSQL (PALUN_TEST_ENGINE=postgres).
bool onPostgres();

// Where the templates of this run live: under PALUN_TEST_TEMPLATES, made once per build of the
// server and shared by the run's processes; without it, this process's own folder. A suite may
// keep templates of its own in it, made under a lock of its own.
QString templateFolder();

class TestDatabase {
public:
    enum class Content { SchemaOnly, WithDemoData };
    explicit TestDatabase(Content content = Content::SchemaOnly);
    ~TestDatabase();

    const QString& path() const { return path_; }

    // Logins of every test database: PALUN (schema owner), COMPRAS, CONSULTA.
    std::unique_ptr<db::Connection> connect(const QString& user = QStringLiteral("PALUN")) const;
    std::unique_ptr<db::Connection> connect(const QString& user, const QString& password) const;

    // A database of the test cluster with that content, copied from the run's template whatever
    // the run's engine: for a test that reads both engines side by side.
    static std::unique_ptr<PgDatabase> onServer(Content content);

    // On PostgreSQL: statements in the server's own words, run on this database by the cluster's
    // administrator (what no login of the system may do, as dropping a table).
    void runAsAdministrator(const QString& serverSql) const;

    // The secrets the templates were created with (random for each test run).
    static const server::SetupSecrets& secrets();
    static QString password(const QString& user);

private:
    QTemporaryDir dir_;
    QString path_;
    std::unique_ptr<PgDatabase> server_;
};

}  // namespace testing_support
