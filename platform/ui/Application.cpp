#include "platform/ui/Application.h"

#include "platform/core/Exceptions.h"

#include <QCoreApplication>
#include <QDebug>

namespace ui {

Application& Application::instance() {
    static Application* app = new Application();  // lives until the process ends
    return *app;
}

void Application::handleException(const std::exception& e) {
    if (dynamic_cast<const core::EAbort*>(&e)) return;
    if (handler_) {
        try {
            handler_(e);
        } catch (const std::exception& inner) {
            qWarning("%s", inner.what());
        }
        return;
    }
    qWarning("%s", e.what());
}

void Application::guard(const std::function<void()>& event) {
    try {
        event();
    } catch (const std::exception& e) {
        handleException(e);
    }
}

void Application::processMessages() { QCoreApplication::processEvents(); }

}  // namespace ui
