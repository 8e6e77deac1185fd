/*
 * Keeps the process's single Waiter behind a mutex and uses it to wait for a PendingWork. waitFor
 * runs the installed waiter and falls back to waitBlocking when there is none or it returns before
 * the work has finished.
 */
#include "platform/core/Waiting.h"

#include <condition_variable>
#include <mutex>

namespace core {

namespace {
std::mutex& waiterMutex() {
    static std::mutex m;
    return m;
}
Waiter& installed() {
    static Waiter w;
    return w;
}
}  // namespace

Waiter setWaiter(Waiter waiter) {
    std::lock_guard lock(waiterMutex());
    std::swap(installed(), waiter);
    return waiter;
}

bool hasWaiter() {
    std::lock_guard lock(waiterMutex());
    return bool(installed());
}

void waitBlocking(PendingWork& work) {
    struct State {
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
    };
    // Shared with the callback, which may still be unlocking or notifying on the worker's thread
    // after this function has returned.
    auto state = std::make_shared<State>();
    // Registered before the lock is taken: work that has already ended runs the callback at once
    // on this thread, and it locks the same mutex.
    work.onFinished([state] {
        std::lock_guard lock(state->m);
        state->done = true;
        state->cv.notify_all();
    });
    std::unique_lock lock(state->m);
    state->cv.wait(lock, [&] { return state->done; });
}

void waitFor(PendingWork& work) {
    Waiter waiter;
    {
        std::lock_guard lock(waiterMutex());
        // Copied so that the waiter runs without the mutex held; it may wait long, and others can
        // call setWaiter meanwhile.
        waiter = installed();
    }
    if (waiter) waiter(work);
    if (!work.finished()) waitBlocking(work);
}

}  // namespace core
