// The PALUN_FIN routines that statements call, on the server (server/pg/palun_fin.sql) and on the
// embedded engine (the client's routines): every case table of tests/support/CasosFinanceiro.h
// seeded and checked on both, so that the two cannot drift.
#include "PgCase.h"

#include "platform/db/PostgresDriver.h"
#include "server/PgSchema.h"
#include "server/Server.h"
#include "tests/support/CasosFinanceiro.h"
#include "tests/support/TestDatabase.h"

#include <memory>

namespace {

class PgFin : public ::testing::TestWithParam<const char*> {
protected:
    // One database with the schema and the server's functions for the suite; each table's rows
    // go with its transaction.
    static void SetUpTestSuite() {
        if (!testing_support::PgDatabase::available()) return;
        server::install();
        banco = std::make_unique<testing_support::PgDatabase>();
        auto c = db::postgres::PostgresConnection::open(banco->address(), QString(), testing_support::PgDatabase::adminPassword());
        server::pgschema::apply(*c);
    }
    static void TearDownTestSuite() { banco.reset(); }
    static std::unique_ptr<testing_support::PgDatabase> banco;
};
std::unique_ptr<testing_support::PgDatabase> PgFin::banco;

TEST_P(PgFin, TheCasesGiveTheSameValuesOnBothEngines) {
    PALUN_NEEDS_CLUSTER();
    const casos_fin::Tabela& t = casos_fin::tabela(GetParam());
    {
        SCOPED_TRACE("embedded engine");
        testing_support::TestDatabase tdb;
        auto c = tdb.connect();
        casos_fin::semeia(*c, t);
        casos_fin::confere(*c, t);
    }
    SCOPED_TRACE("PostgreSQL");
    auto c = banco->connect();
    c->startTransaction();
    casos_fin::semeia(*c, t);
    casos_fin::confere(*c, t);
    c->rollback();
}

std::vector<const char*> nomes() {
    std::vector<const char*> n;
    for (const casos_fin::Tabela& t : casos_fin::tabelas()) n.push_back(t.nome);
    return n;
}

INSTANTIATE_TEST_SUITE_P(Tabelas, PgFin, ::testing::ValuesIn(nomes()),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

}  // namespace
