#pragma once
// The same rows on both engines: a database of the system on the cluster (schema and demo data,
// a copy of the run's template) beside an embedded one with the demo data, for cases that run a
// statement on each and compare what the two answer.
#include "PgCase.h"

#include "platform/db/Connection.h"
#include "platform/db/PostgresDriver.h"
#include "server/Server.h"
#include "tests/support/TestDatabase.h"

#include <memory>

namespace pgcase {

class DoisMotores : public ::testing::Test {
protected:
    void SetUp() override {
        PALUN_NEEDS_CLUSTER();
        copia_ = testing_support::TestDatabase::onServer(testing_support::TestDatabase::Content::WithDemoData);
        servidor = copia_->connect();
        embutido = embutidoDb.connect();
    }

    void TearDown() override {
        servidor.reset();
        copia_.reset();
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
    std::unique_ptr<testing_support::PgDatabase> copia_;
};

}  // namespace pgcase
