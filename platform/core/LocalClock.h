#pragma once
// The local clock behind Date() and Now(), replaceable so that tests fix the local date as they
// fix the server's (db::setServerClock).
#include "platform/core/DateTime.h"

#include <functional>

namespace core {

// Empty: the computer's clock again.
void setLocalClock(std::function<TDateTime()> clock);

}  // namespace core
