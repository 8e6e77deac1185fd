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

// The library on the bench database's session; its own connections (the point of sale's) log in
// as PALUN with the bench's passwords.
inline void ligaBibliotecaComoPalun(db::Connection& conn, db::Database& base, const QString& path) {
    qputenv("PALUN_DATABASE_ROLEPASSWORD", "bench-role");
    InicializaBiblioteca();
    DataModule_Library->Database1.attach(&conn);
    const QStringList logIn{QStringLiteral("SERVER NAME=") + path, QStringLiteral("USER NAME=PALUN"), QStringLiteral("PASSWORD=bench-palun")};
    DataModule_Library->Database1.setParams(logIn);
    base.setParams(logIn);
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
