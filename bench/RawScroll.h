#pragma once
// The raw loop a real caller writes with the engine's API: every cell of the five columns
// (id, name, value, date, city) copied out before the next step. The yardstick of the
// driver and dataset benchmarks.
#include <QString>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

inline void ScrollRawSqlite(benchmark::State& state, const QString& path, const QString& sql, qint64 rows) {
    sqlite3* h = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &st, nullptr);
    for (auto _ : state) {
        sqlite3_reset(st);
        qint64 sum = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            qint64 id = sqlite3_column_int64(st, 0);
            std::string nome(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), sqlite3_column_bytes(st, 1));
            double valor = sqlite3_column_double(st, 2);
            double data = sqlite3_column_double(st, 3);
            std::string cidade(reinterpret_cast<const char*>(sqlite3_column_text(st, 4)), sqlite3_column_bytes(st, 4));
            sum += id + static_cast<qint64>(nome.size() + valor + data + cidade.size());
        }
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    state.SetItemsProcessed(state.iterations() * rows);
}
