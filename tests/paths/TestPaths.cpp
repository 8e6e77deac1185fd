#include "TestPaths.h"

namespace testpaths {

QString source(const QString& relative) { return QStringLiteral(PALUN_SOURCE_DIR) + relative; }
QString fixture(const QString& relative) { return QStringLiteral(PALUN_FIXTURES_DIR) + relative; }
QString libraryPath() { return QStringLiteral(PALUN_LIBRARY_PATH); }
QString hostPath() { return QStringLiteral(PALUN_HOST_PATH); }

}  // namespace testpaths
