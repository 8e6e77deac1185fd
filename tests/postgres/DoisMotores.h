#pragma once
// The same rows on both engines: a database of the system on the cluster (schema and demo data,
// copied for each test from a template made once per run) beside an embedded one with the demo
// data, for cases that run a statement on each and compare what the two answer.
#include "PgCase.h"

#include "platform/db/Connection.h"
#include "platform/db/PostgresDriver.h"
#include "server/PgSchema.h"
#include "server/Server.h"
#include "tests/support/TestDatabase.h"

#include <QUuid>

#include <memory>

namespace pgcase {

class DoisMotores : public ::testing::Test {
protected:
    void SetUp() override {
        PALUN_NEEDS_CLUSTER();
        server::install();
        if (!modelo()) {
            modelo() = std::make_unique<testing_support::PgDatabase>();
            auto c = db::postgres::PostgresConnection::open(modelo()->address(), QString(), testing_support::PgDatabase::adminPassword());
            server::pgschema::createSystemDatabase(*c, false, QUuid::createUuid().toString(QUuid::Id128));
        }
        nome_ = QStringLiteral("palun_t_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
        admin()->execRaw(("CREATE DATABASE " + nome_ + " TEMPLATE " + modelo()->name()).toStdString());
        servidor = db::connect(testing_support::PgDatabase::addressOf(nome_), QString(), testing_support::PgDatabase::adminPassword());
        embutido = embutidoDb.connect();
    }

    void TearDown() override {
        servidor.reset();
        if (!nome_.isEmpty()) admin()->execRaw(("DROP DATABASE IF EXISTS " + nome_ + " WITH (FORCE)").toStdString());
    }

    // Runs a statement on both engines.
    void ambos(const QString& sql, const QList<db::Variant>& valores = {}) {
        db::execSql(*embutido, sql, valores);
        db::execSql(*servidor, sql, valores);
    }

    // The first column of every row a query gives on a session, as the cases write values.
    static QStringList linhas(db::Connection& c, const QString& sql, const QList<db::Variant>& valores = {}) {
        auto st = c.prepare(sql);
        for (int i = 0; i < valores.size(); ++i) st->bind(i, valores[i]);
        st->execute();
        QStringList out;
        while (st->fetch()) {
            QStringList colunas;
            for (int i = 0; i < st->columnCount(); ++i) colunas << shown(st->value(i));
            out << colunas.join(QLatin1Char('|'));
        }
        return out;
    }

    testing_support::TestDatabase embutidoDb{testing_support::TestDatabase::Content::WithDemoData};
    std::unique_ptr<db::Connection> embutido, servidor;

private:
    static std::unique_ptr<testing_support::PgDatabase>& modelo() {
        static std::unique_ptr<testing_support::PgDatabase> m;
        return m;
    }
    static db::postgres::PostgresConnection* admin() {
        static std::unique_ptr<db::postgres::PostgresConnection> a = db::postgres::PostgresConnection::open(
            testing_support::PgDatabase::addressOf(QStringLiteral("postgres")), QString(), testing_support::PgDatabase::adminPassword());
        return a.get();
    }
    QString nome_;
};

}  // namespace pgcase
