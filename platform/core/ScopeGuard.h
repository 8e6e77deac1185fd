#pragma once
// Cleanup that runs when a scope ends, however it ends. Nothing is lost: when the work succeeded,
// a failure of the cleanup is raised (the work is not done when its cleanup failed); while
// another exception is unwinding, that first error goes on and the cleanup's failure is logged.

#include <exception>
#include <utility>

namespace core {

// Logs a cleanup failure that could not be raised (another error was on its way out).
void logCleanupFailure(const char* what);

template <class Cleanup>
class [[nodiscard]] ScopeGuard {
public:
    explicit ScopeGuard(Cleanup cleanup) : cleanup_(std::move(cleanup)), unwinding_(std::uncaught_exceptions()) {}
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;

    ~ScopeGuard() noexcept(false) {
        if (!active_) return;
        if (std::uncaught_exceptions() == unwinding_) {
            cleanup_();
            return;
        }
        try {
            cleanup_();
        } catch (const std::exception& e) {
            logCleanupFailure(e.what());
        } catch (...) {
            logCleanupFailure("unknown exception");
        }
    }

    // The cleanup is no longer needed (the work handed its result on).
    void dismiss() { active_ = false; }

private:
    Cleanup cleanup_;
    int unwinding_;
    bool active_ = true;
};

// auto guard = core::onScopeExit([&] { ... });
template <class Cleanup>
ScopeGuard<Cleanup> onScopeExit(Cleanup cleanup) {
    return ScopeGuard<Cleanup>(std::move(cleanup));
}

}  // namespace core
