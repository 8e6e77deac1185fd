#pragma once
// The loop a caller of our driver writes: the statement run, then every row of the five columns
// (id, name, value, date, city) read into values. The counterpart of RawScroll.h.
#include "platform/core/DateTime.h"
#include "platform/db/Connection.h"

#include <QString>
#include <benchmark/benchmark.h>

inline void ScrollOurLayer(benchmark::State& state, db::Statement& st, qint64 rows) {
    for (auto _ : state) {
        st.execute();
        qint64 sum = 0;
        db::Variant row[5];
        while (st.fetch()) {
            st.readRow(row);
            sum += row[0].toLongLong();
            sum += static_cast<const QString*>(row[1].constData())->size();
            sum += static_cast<qint64>(row[2].toDouble());
            sum += static_cast<qint64>(row[3].value<core::TDateTime>().value);
            sum += static_cast<const QString*>(row[4].constData())->size();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
