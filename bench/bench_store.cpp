// 1,000 inserts in one transaction: values wrapped in ORA_STORE (what the dialect
// writes) against the same insert without it, on the same connection and binds.
#include "platform/db/SqliteDriver.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int kRows = 1000;
// Quoted, PALUN.ITEM is one table name with a dot in it. Unquoted, SQLite would read it as table
// ITEM of a schema named PALUN.
const char* kPlain = "INSERT INTO \"PALUN.ITEM\" (ID, NOME, VALOR, DATA, CIDADE) VALUES (?1, ?2, ?3, ?4, ?5)";
const QString kOracle = QStringLiteral("INSERT INTO PALUN.ITEM (ID, NOME, VALOR, DATA, CIDADE) VALUES (:1, :2, :3, :4, :5)");

struct Fixture {
    // Declared before conn, so it is destroyed after it: the connection closes before the
    // directory holding its file is removed.
    QTemporaryDir dir;
    std::unique_ptr<db::sqlite::SqliteConnection> conn;
    Fixture() {
        conn = db::sqlite::SqliteConnection::open(dir.filePath(QStringLiteral("bench.db")));
        // No key or index is declared, so the timings hold only the row inserts. SQLite derives
        // the affinities from the type names: NUMBER and DATE become NUMERIC, VARCHAR2 becomes
        // TEXT.
        conn->execRaw("CREATE TABLE \"PALUN.ITEM\" (ID NUMBER(10), NOME VARCHAR2(60), VALOR NUMBER(15,2), DATA DATE, CIDADE VARCHAR2(40))");
    }
};

// Built on the first call and shared by the benchmarks, so the table is created once, before a
// timing loop starts.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// Values of the columns' own types, or texts to convert ('12,25', '16/12/2026').
void insertRows(benchmark::State& state, const std::string& sql, bool texts) {
    sqlite3* h = fixture().conn->handle();
    sqlite3_stmt* st = nullptr;
    // Prepared once, outside the timed loop, so parsing does not enter the figures. The flag tells
    // SQLite that the statement will be kept and reused many times.
    sqlite3_prepare_v3(h, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    for (auto _ : state) {
        // BEGIN and the ROLLBACK below are part of the measured time. Rolling back leaves the
        // table empty, so each iteration starts from the same state.
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        for (int i = 0; i < kRows; ++i) {
            // A stepped statement refuses new binds until it is reset. On the first row the reset
            // has no effect.
            sqlite3_reset(st);
            if (texts) {
                // Row 7 binds "7" and "7,25", with the decimal comma that the conversion has to
                // handle.
                const std::string id = std::to_string(i), valor = std::to_string(i) + ",25";
                // SQLite must copy these two strings, since they die at the end of this block,
                // before the step. The literals live on and are bound as SQLITE_STATIC.
                sqlite3_bind_text(st, 1, id.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 3, valor.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 4, "16/12/2026", -1, SQLITE_STATIC);
            } else {
                sqlite3_bind_int(st, 1, i);
                sqlite3_bind_double(st, 3, i * 1.25);
                // Cycles through 365 consecutive day numbers: row 400 gets 46000 + 35 = 46035.
                sqlite3_bind_double(st, 4, 46000 + i % 365);
            }
            sqlite3_bind_text(st, 2, "Fornecedor de carnes Ltda", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 5, "São Paulo", -1, SQLITE_STATIC);
            if (sqlite3_step(st) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(h));
        }
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(st);
    state.SetItemsProcessed(state.iterations() * kRows);
}

// Evaluated as an argument of insertRows, so the translation is finished before the timing loop
// begins.
std::string wrapped() { return db::dialect::translate(kOracle)->sql; }

void BM_InsertPlain(benchmark::State& state) { insertRows(state, kPlain, false); }
void BM_InsertWrapped(benchmark::State& state) { insertRows(state, wrapped(), false); }
void BM_InsertWrappedFromTexts(benchmark::State& state) { insertRows(state, wrapped(), true); }
BENCHMARK(BM_InsertPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertWrapped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertWrappedFromTexts)->Unit(benchmark::kMillisecond);

// The whole driver path: translation from the cache, binds of variants, the wrapped insert.
void BM_InsertThroughDriver(benchmark::State& state) {
    auto& c = *fixture().conn;
    // Prepared once for all iterations. The binds below count from 0, so bind(0, ...) fills :1 and
    // bind(4, ...) fills :5.
    auto ins = c.prepare(kOracle);
    for (auto _ : state) {
        c.startTransaction();
        for (int i = 0; i < kRows; ++i) {
            ins->bind(0, i);
            ins->bind(1, QStringLiteral("Fornecedor de carnes Ltda"));
            ins->bind(2, i * 1.25);
            ins->bind(3, core::VarFromDateTime(core::TDateTime(46000 + i % 365)));
            ins->bind(4, QStringLiteral("São Paulo"));
            ins->execute();
        }
        c.rollback();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_InsertThroughDriver)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
