/*
 * Turns folder and file names fixed by macros when this unit is compiled into QStrings; a relative
 * path is appended as it comes, so it must begin with its own slash.
 */
#include "TestPaths.h"

#include <QFileInfo>

namespace testpaths {

QString source(const QString& relative) { return QStringLiteral(PALUN_SOURCE_DIR) + relative; }
QString fixture(const QString& relative) { return QStringLiteral(PALUN_FIXTURES_DIR) + relative; }
QString libraryPath() { return QStringLiteral(PALUN_LIBRARY_PATH); }
QString hostPath() { return QStringLiteral(PALUN_HOST_PATH); }
QString safeTraceFakeDir() { return QStringLiteral(PALUN_SAFETRACE_FAKE_DIR); }
QString fakeServicesPath() { return QFileInfo(hostPath()).absolutePath() + QStringLiteral("/palun-fake-services"); }

}  // namespace testpaths
