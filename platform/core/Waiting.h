#pragma once
// Work that runs on another thread while its caller waits, such as an outside call. How the
// caller's thread waits is the process's choice (the screens keep painting and offer Cancel);
// with no waiter installed, the caller simply blocks.
#include <QString>

#include <functional>

namespace core {

class PendingWork {
public:
    virtual ~PendingWork() = default;
    // What is being waited for, fit to show (no secrets).
    virtual QString description() const = 0;
    virtual bool finished() const = 0;
    // Asks the work to stop; it still ends through onFinished.
    virtual void cancel() = 0;
    // `wake` runs once when the work ends (on the worker's thread), or at once when it has ended.
    virtual void onFinished(std::function<void()> wake) = 0;
};

using Waiter = std::function<void(PendingWork&)>;

// Installs the process's waiter; gives back the one it replaces.
Waiter setWaiter(Waiter waiter);
bool hasWaiter();
// Returns once the work has finished: through the waiter, else blocking.
void waitFor(PendingWork& work);
// Blocks the calling thread until the work has finished.
void waitBlocking(PendingWork& work);

}  // namespace core
