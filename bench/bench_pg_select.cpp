// A 10,000-row select and a 100,000-row scroll through our PostgreSQL driver against the same
// rows through raw libpq (every cell copied out, as a real caller does). Needs a running cluster:
//   bash scripts/pg-cluster.sh start /tmp/pg && PALUN_PG_CLUSTER=/tmp/pg build/bin/bench_pg_select
#include "platform/db/PostgresDriver.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include "bench/OurScroll.h"
#include "bench/PgBenchDatabase.h"

#include <cstdlib>
#include <string>

namespace {

// Times selects of 10,000 and 100,000 rows through the project's PostgreSQL connection and through
// raw libpq, on one shared table. The four benchmark functions only choose the row count for two
// common bodies. Each body opens its own connection before the timed loop and passes the count as
// the upper bound on ID, which works as a row limit because the ids run from 0 without gaps. When
// the fixture is not ready, both report a skip.
const char* kSelect = "SELECT ID, NOME, VALOR, DATA, CIDADE FROM PALUN_BENCH.ITEM WHERE ID < :N ORDER BY ID";
// The quotes are needed because the table was created as "ITEM", while PostgreSQL folds unquoted
// names to lower case. NULLS LAST is already its default for ascending order, so both texts ask
// for the same order.
const char* kRawSelect =
    "SELECT ID, NOME, VALOR, DATA, CIDADE FROM palun_bench.\"ITEM\" WHERE ID < $1 ORDER BY ID NULLS LAST";

// Leaves without creating anything when the base could not get a database; users must test ready
// first.
struct Fixture : PgBenchDatabase {
    Fixture() {
        if (!ready) return;
        // generate_series includes both ends, so this inserts 100,000 rows. Row 4, for example,
        // has the value 5.00 and the date 2026-01-05. ANALYZE gives the planner statistics for the
        // filled table.
        session()->execRaw("CREATE SCHEMA palun_bench; CREATE TABLE palun_bench.\"ITEM\" (id NUMERIC(10) PRIMARY KEY, nome VARCHAR(60), "
                           "valor NUMERIC(15,2), data TIMESTAMP(0), cidade VARCHAR(40));"
                           "INSERT INTO palun_bench.\"ITEM\" SELECT g, 'Fornecedor de carnes ' || g || ' Ltda', g * 1.25,"
                           " TIMESTAMP '2026-01-01' + (g % 365) * INTERVAL '1 day', 'São Paulo' FROM generate_series(0, 99999) g;"
                           "ANALYZE palun_bench.\"ITEM\"");
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void raw(benchmark::State& state, qint64 rows) {
    if (!fixture().ready) return state.SkipWithError("no PostgreSQL cluster (PALUN_PG_CLUSTER)");
    // Named locals, because the values array below points into their bytes during the connection
    // call.
    const QByteArray address = fixture().address.toUtf8(), password = fixture().password.toUtf8();
    const char* keys[] = {"dbname", "password", nullptr};
    const char* values[] = {address.constData(), password.constData(), nullptr};
    // The final 1 lets the dbname entry hold a full connection string instead of just a database
    // name.
    PGconn* c = PQconnectdbParams(keys, values, 1);
    const std::string limit = std::to_string(rows);
    const char* params[] = {limit.c_str()};
    for (auto _ : state) {
        // The last 0 asks for text results, so numbers have to be parsed from characters below.
        // The whole result set is in client memory when this returns.
        PGresult* r = PQexecParams(c, kRawSelect, 1, nullptr, params, nullptr, nullptr, 0);
        qint64 sum = 0;
        for (int i = 0, n = PQntuples(r); i < n; ++i) {
            const qint64 id = std::strtoll(PQgetvalue(r, i, 0), nullptr, 10);
            const QString nome = QString::fromUtf8(PQgetvalue(r, i, 1), PQgetlength(r, i, 1));
            const double valor = std::strtod(PQgetvalue(r, i, 2), nullptr);
            const std::string data(PQgetvalue(r, i, 3), PQgetlength(r, i, 3));
            const QString cidade = QString::fromUtf8(PQgetvalue(r, i, 4), PQgetlength(r, i, 4));
            // Every copied cell feeds the sum, so none of the conversions can be dropped as
            // unused.
            sum += id + static_cast<qint64>(nome.size() + valor + data.size() + cidade.size());
        }
        // Each execution allocates a new result, which would pile up over the iterations if it
        // were not cleared here.
        PQclear(r);
        benchmark::DoNotOptimize(sum);
    }
    PQfinish(c);
    state.SetItemsProcessed(state.iterations() * rows);
}

void ours(benchmark::State& state, qint64 rows) {
    if (!fixture().ready) return state.SkipWithError("no PostgreSQL cluster (PALUN_PG_CLUSTER)");
    auto c = db::postgres::PostgresConnection::open(fixture().address, QString(), fixture().password);
    auto st = c->prepare(QString::fromLatin1(kSelect));
    // Parameter positions count from 0, so this sets :N. The statement is prepared and bound once,
    // outside the timing done by the scroll helper.
    st->bind(0, rows);
    ScrollOurLayer(state, *st, rows);
}

void BM_PgSelect10kRawLibpq(benchmark::State& state) { raw(state, 10000); }
void BM_PgSelect10kOurLayer(benchmark::State& state) { ours(state, 10000); }
void BM_PgScroll100kRawLibpq(benchmark::State& state) { raw(state, 100000); }
void BM_PgScroll100kOurLayer(benchmark::State& state) { ours(state, 100000); }
BENCHMARK(BM_PgSelect10kRawLibpq)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PgSelect10kOurLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PgScroll100kRawLibpq)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PgScroll100kOurLayer)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    fixture();  // the table is built before any timing starts
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
