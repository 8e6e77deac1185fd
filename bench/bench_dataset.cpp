// Dataset costs: first rows of a large result against all of them, a full scroll
// against the raw engine, and 1,000 cached inserts applied in one transaction.
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/SqliteDriver.h"
#include "platform/db/UpdateSql.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "bench/RawScroll.h"

namespace {

// Members are destroyed in reverse order of declaration, so base, which is handed only a raw
// pointer to the connection, goes first, then conn, and the temporary directory with the file
// last. Keep this order when adding members.
struct Fixture {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<db::sqlite::SqliteConnection> conn;
    std::unique_ptr<db::Database> base;
    Fixture() {
        path = dir.filePath(QStringLiteral("bench.db"));
        conn = db::sqlite::SqliteConnection::open(path);
        for (int rows : {10000, 100000}) {
            QByteArray t = "ITEM" + QByteArray::number(rows);
            conn->execRaw(("CREATE TABLE " + t + " (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(60), VALOR NUMBER(15,2), "
                           "DATA DATE, CIDADE VARCHAR2(40))").constData());
            // The recursion stops at rows - 1, so ID runs from 0 to rows - 1: ITEM10000 holds 0 to
            // 9999. The other columns derive from X: row 4 gets VALOR 5 and DATA 46004, and DATA
            // starts over every 365 rows.
            conn->execRaw(("WITH RECURSIVE C(X) AS (SELECT 0 UNION ALL SELECT X + 1 FROM C WHERE X < " +
                           QByteArray::number(rows - 1) + ") INSERT INTO " + t +
                           " SELECT X, 'Fornecedor de carnes ' || X || ' Ltda', X * 1.25, 46000 + X % 365, 'São Paulo' FROM C")
                              .constData());
        }
        conn->execRaw("CREATE TABLE DESTINO (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(60), VALOR NUMBER(15,2))");
        // The queries below reach this database by its name, so the string must match their
        // setDatabaseName calls.
        base = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        base->attach(conn.get());
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// Only 10000 and 100000 name an existing table, so a new Arg needs its table in the Fixture
// constructor too.
QString selectOf(int rows) {
    return QStringLiteral("SELECT ID, NOME, VALOR, DATA, CIDADE FROM ITEM%1 ORDER BY ID").arg(rows);
}

// Folds all five columns into one number, so a scroll pays for converting every cell and the
// result depends on each read.
qint64 readRow(db::Query& q) {
    return q.Fields(0).AsInteger() + q.Fields(1).AsString().size() + qint64(q.Fields(2).AsFloat()) +
           qint64(q.Fields(3).AsDateTime().value) + q.Fields(4).AsString().size();
}

void BM_OpenReadFirst50(benchmark::State& state) {
    db::Query q(QStringLiteral("Q_Item"));
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.SQL().setText(selectOf(int(state.range(0))));
    for (auto _ : state) {
        q.Open();
        qint64 sum = 0;
        // Next also runs after the 50th read, so the timed part includes the step to row 51.
        for (int i = 0; i < 50 && !q.Eof(); ++i, q.Next()) sum += readRow(q);
        q.Close();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_OpenReadFirst50)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_OpenReadAll(benchmark::State& state) {
    db::Query q(QStringLiteral("Q_Item"));
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.SQL().setText(selectOf(int(state.range(0))));
    for (auto _ : state) {
        q.Open();
        qint64 sum = 0;
        for (; !q.Eof(); q.Next()) sum += readRow(q);
        q.Close();
        benchmark::DoNotOptimize(sum);
    }
    // Counts rows, not openings, so the rates of the two table sizes can be compared.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OpenReadAll)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same scroll with the engine's API, every cell copied out as a caller does.
void BM_ScrollRawSqlite(benchmark::State& state) {
    // Reads the same statement as BM_OpenReadAll with 100000, the run to compare it with.
    ScrollRawSqlite(state, fixture().path, selectOf(100000), 100000);
}
BENCHMARK(BM_ScrollRawSqlite)->Unit(benchmark::kMillisecond);

void BM_PostAndApply1000CachedInserts(benchmark::State& state) {
    db::Query q(QStringLiteral("Q_Destino"));
    db::UpdateSql u(QStringLiteral("Upd_Destino"));
    q.setDatabaseName(QStringLiteral("Data_Base"));
    // The false condition opens the query empty but with its three fields, which Append then
    // fills.
    q.SQL().setText(QStringLiteral("SELECT ID, NOME, VALOR FROM DESTINO WHERE 1 = 0"));
    q.setCachedUpdates(true);
    q.setUpdateObject(&u);
    u.InsertSQL().setText(QStringLiteral("INSERT INTO DESTINO (ID, NOME, VALOR) VALUES (:ID, :NOME, :VALOR)"));
    db::Database& d = *fixture().base;
    for (auto _ : state) {
        q.Open();
        d.StartTransaction();
        for (int i = 0; i < 1000; ++i) {
            q.Append();
            q.Fields(0).setAsInteger(i);
            q.Fields(1).setAsString(QStringLiteral("Item %1").arg(i));
            q.Fields(2).setAsFloat(i * 0.5);
            q.Post();
        }
        // The cached rows are written inside the open transaction, and CommitUpdates follows only
        // once the database has committed them.
        q.ApplyUpdates();
        d.Commit();
        q.CommitUpdates();
        q.Close();
        state.PauseTiming();
        // Each iteration inserts IDs 0 to 999 again, which the primary key would reject if the
        // rows stayed. The clearing is left out of the timing.
        fixture().conn->execRaw("DELETE FROM DESTINO");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PostAndApply1000CachedInserts)->Unit(benchmark::kMillisecond);

}  // namespace

// BM_OpenReadFirst50 and BM_OpenReadAll never call fixture() themselves, so without this call they
// could run before Data_Base exists.
int main(int argc, char** argv) {
    fixture();  // the tables are built before any timing starts
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
