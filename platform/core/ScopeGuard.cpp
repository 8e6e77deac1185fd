/*
 * Reports a cleanup failure through Qt's warning output, so the installed message handler receives
 * it.
 */
#include "platform/core/ScopeGuard.h"

#include <QtGlobal>

namespace core {

void logCleanupFailure(const char* what) { qWarning("cleanup failed while another error was raised: %s", what); }

}  // namespace core
