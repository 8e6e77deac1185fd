#pragma once
// The library's application object: owner of the shared forms and holder of
// the exception handler that every user event reports to.
#include <QObject>

#include <exception>
#include <functional>

namespace ui {

class Application : public QObject {
    Q_OBJECT
public:
    using ExceptionHandler = std::function<void(const std::exception&)>;

    static Application& instance();

    void setExceptionHandler(ExceptionHandler handler) { handler_ = std::move(handler); }
    const ExceptionHandler& exceptionHandler() const { return handler_; }

    // Reports an exception caught by an event guard: EAbort is silent.
    void handleException(const std::exception& e);

    // Runs one user event: EAbort ends it silently, anything else reaches the handler.
    void guard(const std::function<void()>& event);

    void processMessages();

private:
    Application() = default;
    ExceptionHandler handler_;
};

}  // namespace ui
