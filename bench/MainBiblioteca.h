#pragma once
// The main of a benchmark that runs the library's own forms and statements: an offscreen
// application around the run, the library finalised after it.
#include "frame/U_DataModule_Library.h"
#include "frame/U_Library.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"

#include <QApplication>
#include <benchmark/benchmark.h>

// The library started on the session of `conn` with company 1 active, as the host leaves it.
inline void iniciaBibliotecaNaEmpresa1(db::Connection& conn) {
    db::execSql(conn, QStringLiteral("begin palun.pkg_palun.set_empresa(1); end;"));
    InicializaBiblioteca();
    DataModule_Library->Database1.attach(&conn);
}

inline int rodaBenchmarksNaBiblioteca(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FinalizaBiblioteca();
    return 0;
}
