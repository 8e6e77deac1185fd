#pragma once
// The server error a call raises, for tests that check codes and texts.
#include "platform/core/Exceptions.h"

#include <functional>

namespace testing_support {

// The EDatabaseError that f raises; code -1 and no text when it runs through.
inline core::EDatabaseError databaseError(const std::function<void()>& f) {
    try {
        f();
    } catch (const core::EDatabaseError& e) {
        return e;
    }
    return core::EDatabaseError(-1, QString());
}

inline int errorCode(const std::function<void()>& f) { return databaseError(f).ErrorCode(); }

}  // namespace testing_support
