#pragma once
// The main of a benchmark that runs the library's own forms and statements: an offscreen
// application around the run, the library finalised after it.
#include "frame/U_Library.h"

#include <QApplication>
#include <benchmark/benchmark.h>

inline int rodaBenchmarksNaBiblioteca(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FinalizaBiblioteca();
    return 0;
}
