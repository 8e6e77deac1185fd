#pragma once
// The library's application object: owner of the shared forms and holder of
// the exception handler that every user event reports to.
#include <QObject>
#include <QPointer>

#include <exception>
#include <functional>
#include <vector>

class QWidget;

namespace ui {

class Form;

class Application : public QObject {
    Q_OBJECT
public:
    using ExceptionHandler = std::function<void(const std::exception&)>;

    static Application& instance();

    void setExceptionHandler(ExceptionHandler handler) { handler_ = std::move(handler); }
    const ExceptionHandler& exceptionHandler() const { return handler_; }
    // Installs a handler and gives back the one it replaces, to be put back later.
    ExceptionHandler swapExceptionHandler(ExceptionHandler handler);

    // Which events the handler sees. With a scope set, an exception whose origin (the control,
    // form or timer of the event) the scope does not take, such as one of the host's own
    // windows, does not reach the handler: it is logged. An event of unknown origin is the
    // handler's.
    using ExceptionScope = std::function<bool(const QObject* origin)>;
    void setExceptionScope(ExceptionScope scope) { scope_ = std::move(scope); }

    // Reports an exception caught by an event guard: EAbort is silent.
    void handleException(const std::exception& e, const QObject* origin = nullptr);

    // Runs one user event: EAbort ends it silently, anything else reaches the handler.
    // Answers whether the event ran to its end.
    bool guard(const std::function<void()>& event) { return guard(nullptr, event); }
    bool guard(const QObject* origin, const std::function<void()>& event);

    void processMessages();

    // Forms owned by the application object: freed (OnDestroy first) by freeForms
    // or when the application object goes.
    void adoptForm(Form* form);
    void freeForms();
    std::vector<Form*> forms() const;

    // The hour-glass cursor, counted: every setBusy(true) needs its setBusy(false).
    void setBusy(bool busy);
    bool busy() const { return busyDepth_ > 0; }

private:
    Application() = default;
    ExceptionHandler handler_;
    ExceptionScope scope_;
    std::vector<QPointer<Form>> forms_;
    int busyDepth_ = 0;
};

// Shows the hour-glass while it lives.
class HourGlass {
public:
    HourGlass() { Application::instance().setBusy(true); }
    ~HourGlass() { Application::instance().setBusy(false); }
    HourGlass(const HourGlass&) = delete;
    HourGlass& operator=(const HourGlass&) = delete;
};

// Runs fn under the application's guard; for wiring Qt signals to system handlers.
inline auto guarded(std::function<void()> fn) {
    return [fn = std::move(fn)] { Application::instance().guard(fn); };
}

}  // namespace ui
