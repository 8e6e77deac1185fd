#pragma once
// An action's round trips as a benchmark's counters: those the session counted, the time it
// waited for them, and those the slow link saw (every session of the process), from the
// object's making to conta().
#include "platform/db/Connection.h"

#include "PgBenchDatabase.h"

#include <benchmark/benchmark.h>

class IdasEVoltas {
public:
    explicit IdasEVoltas(const db::Connection& c) : c_(c), from_(c.roundTrips()), link_(enlace()) {}

    void conta(benchmark::State& state) const {
        const db::RoundTrips now = c_.roundTrips();
        state.counters["round_trips"] = double(now.count - from_.count);
        state.counters["waited_ms"] = double(now.waitedNs - from_.waitedNs) / 1e6;
        if (PgBenchDatabase::enlace()) state.counters["link_trips"] = double(enlace() - link_);
    }

private:
    static long long enlace() {
        EnlaceLento* e = PgBenchDatabase::enlace();
        return e ? e->idasEVoltas() : 0;
    }
    const db::Connection& c_;
    db::RoundTrips from_;
    long long link_;
};
