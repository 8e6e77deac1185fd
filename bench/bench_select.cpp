// A 10,000-row select through our driver against the same select through the raw engine API.
#include "platform/db/SqliteDriver.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "bench/OurScroll.h"
#include "bench/RawScroll.h"

namespace {

// Times one 10,000-row SQLite select in three ways: a raw loop that only touches the cells, a raw
// loop that copies them, and the project's own driver. A static fixture writes the table to a file
// in a temporary directory, and main builds it ahead of the timing. Each benchmark then opens that
// file by its path and runs the same SQL text.
constexpr int kRows = 10000;
const char* kSelect = "SELECT ID, NOME, VALOR, DATA, CIDADE FROM ITEM ORDER BY ID";

// The directory object deletes its folder when destroyed, so it is kept as a member for as long as
// the path is in use.
struct Fixture {
    QTemporaryDir dir;
    QString path;
    Fixture() {
        path = dir.filePath(QStringLiteral("bench.db"));
        auto c = db::sqlite::SqliteConnection::open(path);
        c->execRaw("CREATE TABLE ITEM (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(60), VALOR NUMBER(15,2), DATA DATE, CIDADE VARCHAR2(40))");
        // One transaction around all the inserts; otherwise SQLite would commit to disk after each
        // of the 10,000 rows.
        c->startTransaction();
        auto ins = c->prepare(QStringLiteral("INSERT INTO ITEM VALUES (:1, :2, :3, :4, :5)"));
        for (int i = 0; i < kRows; ++i) {
            // Positions count from 0 while the placeholders are numbered from 1, so position 0
            // fills :1. The one prepared statement is reused for every row.
            ins->bind(0, i);
            ins->bind(1, QStringLiteral("Fornecedor de carnes %1 Ltda").arg(i));
            ins->bind(2, i * 1.25);
            // Dates repeat after 365 rows: rows 0 and 365 both get day 46000.
            ins->bind(3, core::VarFromDateTime(core::TDateTime(46000 + i % 365)));
            ins->bind(4, QStringLiteral("São Paulo"));
            ins->execute();
        }
        c->commit();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_SelectRawSqlite(benchmark::State& state) {
    sqlite3* h = nullptr;
    sqlite3_open_v2(fixture().path.toUtf8().constData(), &h, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);  // the same threading mode as our driver
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, kSelect, -1, &st, nullptr);
    for (auto _ : state) {
        // Rewinds the statement, which the previous iteration stepped to its end, so the query
        // runs again from the first row.
        sqlite3_reset(st);
        qint64 sum = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            sum += sqlite3_column_int64(st, 0);
            // Takes the length and the pointer without copying the text. A cell that is not null
            // adds 1 to its byte count, which makes the pointer count as used.
            sum += sqlite3_column_bytes(st, 1) + (sqlite3_column_text(st, 1) != nullptr);
            sum += static_cast<qint64>(sqlite3_column_double(st, 2));
            sum += static_cast<qint64>(sqlite3_column_double(st, 3));
            sum += sqlite3_column_bytes(st, 4) + (sqlite3_column_text(st, 4) != nullptr);
        }
        benchmark::DoNotOptimize(sum);
    }
    // The statement goes first, because sqlite3_close refuses to close a connection that still has
    // one.
    sqlite3_finalize(st);
    sqlite3_close(h);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SelectRawSqlite)->Unit(benchmark::kMillisecond);

// The raw loop a real caller writes: every cell copied out before the next step.
void BM_SelectRawSqliteCopied(benchmark::State& state) {
    ScrollRawSqlite(state, fixture().path, QString::fromUtf8(kSelect), kRows);
}
BENCHMARK(BM_SelectRawSqliteCopied)->Unit(benchmark::kMillisecond);

void BM_SelectOurLayer(benchmark::State& state) {
    auto c = db::sqlite::SqliteConnection::open(fixture().path);
    // Prepared once, as in the raw loop, so parsing the SQL stays out of the row timing.
    auto st = c->prepare(QString::fromLatin1(kSelect));
    ScrollOurLayer(state, *st, kRows);
}
BENCHMARK(BM_SelectOurLayer)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    fixture();  // the table is built before any timing starts
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
