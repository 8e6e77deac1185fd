// Saves per second with 1, 2 and 4 writers, each a process of its own: a save reads the
// highest number and writes the next in a client transaction (the driver, which takes the
// write lock at the transaction's start), against the same unit written with the raw engine
// API (BEGIN IMMEDIATE, the read, the insert, COMMIT) in the same run.
// And the main road from 1 and 4 workstations (tests/helpers/road_worker, the screens driven
// headless: an invoice typed with two items and its title paid by a slip, saved and closed, 3 each)
// on the embedded engine and on PostgreSQL (the cluster PALUN_PG_CLUSTER names): invoices per second.
#include "platform/db/Connection.h"
#include "server/PgSchema.h"
#include "server/Server.h"
#include "tests/support/RoadWorkers.h"

#include "PgBenchDatabase.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kSavesEach = 200;
const QString kPassword = QStringLiteral("senha-do-benchmark");

struct Fixture {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("saves.db"));
    Fixture() {
        server::SetupSecrets secrets;
        secrets.rolePassword = kPassword;
        secrets.userPasswords[QStringLiteral("PALUN")] = kPassword;
        secrets.hashIterations = 1000;
        server::createDatabase(path, secrets);
        auto c = server::openSession(path, QStringLiteral("PALUN"), kPassword);
        db::execSql(*c, QStringLiteral("CREATE TABLE PALUN.TESTE_NUMERACAO (NUMERO NUMBER(10) NOT NULL, PROCESSO NUMBER(3))"));
        db::execSql(*c, QStringLiteral("CREATE INDEX PALUN.IX_TESTE_NUMERACAO ON PALUN.TESTE_NUMERACAO (NUMERO)"));
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// Whether every save of this process succeeded.
bool saveDriver(const QString& path, int tag) {
    try {
        auto c = server::openSession(path, QStringLiteral("PALUN"), kPassword);
        for (int i = 0; i < kSavesEach; ++i) {
            c->startTransaction();
            const db::Variant n = db::selectValue(*c, QStringLiteral("SELECT NVL(MAX(NUMERO), 0) + 1 FROM PALUN.TESTE_NUMERACAO"));
            db::execSql(*c, QStringLiteral("INSERT INTO PALUN.TESTE_NUMERACAO (NUMERO, PROCESSO) VALUES (:n, :p)"), {n, tag});
            c->commit();
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool saveRaw(const QString& path, int tag) {
    sqlite3* h = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &h) != SQLITE_OK) return false;
    sqlite3_busy_timeout(h, 10000);
    sqlite3_exec(h, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);  // as the driver's sessions
    sqlite3_stmt* next = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(h, "SELECT COALESCE(MAX(NUMERO), 0) + 1 FROM \"PALUN.TESTE_NUMERACAO\"", -1, &next, nullptr);
    sqlite3_prepare_v2(h, "INSERT INTO \"PALUN.TESTE_NUMERACAO\" (NUMERO, PROCESSO) VALUES (?1, ?2)", -1, &insert, nullptr);
    bool ok = true;
    for (int i = 0; i < kSavesEach && ok; ++i) {
        ok = sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        ok = ok && sqlite3_step(next) == SQLITE_ROW;
        const sqlite3_int64 n = sqlite3_column_int64(next, 0);
        sqlite3_reset(next);
        sqlite3_bind_int64(insert, 1, n);
        sqlite3_bind_int(insert, 2, tag);
        ok = ok && sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
        ok = ok && sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    sqlite3_finalize(next);
    sqlite3_finalize(insert);
    sqlite3_close(h);
    return ok;
}

void writers(benchmark::State& state, bool (*save)(const QString&, int)) {
    const QString path = fixture().path;
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<pid_t> children;
        for (int w = 0; w < count; ++w) {
            const pid_t pid = fork();
            if (pid == 0) _exit(save(path, w) ? 0 : 1);
            children.push_back(pid);
        }
        for (pid_t pid : children) {
            int status = 0;
            waitpid(pid, &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("a save failed");
        }
    }
    state.SetItemsProcessed(state.iterations() * count * kSavesEach);
    state.counters["saves/s"] = benchmark::Counter(double(state.iterations() * count * kSavesEach), benchmark::Counter::kIsRate);
}

void BM_SavesDriver(benchmark::State& state) { writers(state, saveDriver); }
void BM_SavesRaw(benchmark::State& state) { writers(state, saveRaw); }

constexpr int kRoadInvoicesEach = 3;

// The demo database the workstations share, with the clerk's login.
server::SetupSecrets roadSecrets() {
    server::SetupSecrets secrets;
    secrets.rolePassword = kPassword;
    secrets.userPasswords[QStringLiteral("PALUN")] = kPassword;
    secrets.userPasswords[QStringLiteral("COMPRAS")] = kPassword;
    secrets.hashIterations = 1000;
    return secrets;
}

struct RoadEmbedded {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("road.db"));
    RoadEmbedded() {
        server::createDatabase(path, roadSecrets());
        auto c = server::openSession(path, QStringLiteral("PALUN"), kPassword);
        server::loadDemoData(*c);
    }
};

struct RoadServer : PgBenchDatabase {
    RoadServer() {
        if (ready) server::pgschema::createSystemDatabase(*session(), false, roadSecrets());
    }
};

// The first workstation's round trips: its start and invoice list, its first invoice, and the
// mean of the later ones (none on the embedded engine).
void countTrips(benchmark::State& state, const testing_support::RoadRun& run) {
    if (run.trips.isEmpty() || run.trips.first().size() < 3) return;
    const auto& t = run.trips.first();
    state.counters["start_list_trips"] = double(t[0].first);
    state.counters["start_list_wait_ms"] = t[0].second;
    state.counters["first_invoice_trips"] = double(t[1].first - t[0].first);
    state.counters["first_invoice_wait_ms"] = t[1].second - t[0].second;
    const qsizetype later = t.size() - 2;
    state.counters["later_invoice_trips"] = double(t.last().first - t[1].first) / double(later);
    state.counters["later_invoice_wait_ms"] = (t.last().second - t[1].second) / double(later);
}

// Each run types documents of its own: 10 per workstation from a new first number.
void road(benchmark::State& state, const QString& server) {
    const int count = static_cast<int>(state.range(0));
    static int first = 10000;
    for (auto _ : state) {
        const testing_support::RoadRun run = testing_support::runRoadWorkers(
            QStringLiteral(PALUN_ROAD_WORKER_PATH), server, QStringLiteral("COMPRAS"), kPassword, count, kRoadInvoicesEach, first);
        first += 10 * count;
        if (!run.failures.isEmpty()) {
            state.SkipWithError(run.failures.first().left(300).toStdString().c_str());
            break;
        }
        state.SetIterationTime(double(run.walkMs) / 1000.0);
        countTrips(state, run);
    }
    state.counters["invoices/s"] =
        benchmark::Counter(double(state.iterations() * count * kRoadInvoicesEach), benchmark::Counter::kIsRate);
}

void BM_RoadEmbedded(benchmark::State& state) {
    static RoadEmbedded db;
    road(state, db.path);
}

void BM_RoadPostgres(benchmark::State& state) {
    if (!PgBenchDatabase::available()) {
        state.SkipWithError("no PostgreSQL cluster (PALUN_PG_CLUSTER)");
        return;
    }
    static RoadServer db;
    road(state, db.address);
}

}  // namespace

BENCHMARK(BM_SavesDriver)->Arg(1)->Arg(2)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavesRaw)->Arg(1)->Arg(2)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoadEmbedded)->Arg(1)->Arg(4)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoadPostgres)->Arg(1)->Arg(4)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
