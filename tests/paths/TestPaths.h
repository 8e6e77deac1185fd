#pragma once
// Where the tests find the source tree, the shared fixtures and the built programs.
// Kept out of line so that only one unit knows the folders of this clone, and the
// suites' objects are the same in every clone (a second clone reuses the compiler cache).
#include <QString>

namespace testpaths {

// A file of the source tree, from its root: source("/tests/server/schema_snapshot.txt").
QString source(const QString& relative);
// A real document of the shared fixtures: fixture("/nfe400/<key>-nfe.xml").
QString fixture(const QString& relative);
QString libraryPath();  // libpalun_compras.so
QString hostPath();     // palun-host
QString fakeServicesPath();  // palun-fake-services, beside the host
QString safeTraceFakeDir();  // the folder of the traceability tests' fake "DLLSafeTrace.dll"

}  // namespace testpaths
