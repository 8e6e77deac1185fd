/*
 * Holds what the whole user interface shares: the exception handler, the adopted forms and the
 * busy count. guard runs an event and passes what it throws to handleException, which drops
 * EAbort, calls the handler or logs.
 */
#include "platform/ui/Application.h"

#include "platform/core/Exceptions.h"
#include "platform/db/ReadScope.h"
#include "platform/ui/Form.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>

namespace ui {

Application& Application::instance() {
    static Application* app = new Application();  // lives until the process ends
    return *app;
}

Application::ExceptionHandler Application::swapExceptionHandler(ExceptionHandler handler) {
    std::swap(handler, handler_);
    return handler;
}

void Application::handleException(const std::exception& e, const QObject* origin) {
    if (dynamic_cast<const core::EAbort*>(&e)) return;
    // A missing origin or a missing scope counts as accepted.
    if (handler_ && (!origin || !scope_ || scope_(origin))) {
        // An exception from the handler itself is logged here, or it would escape through guard to
        // its caller.
        try {
            handler_(e);
        } catch (const std::exception& inner) {
            qWarning("%s", inner.what());
        } catch (...) {
            qWarning("unknown exception in the exception handler");
        }
        return;
    }
    qWarning("%s", e.what());
}

bool Application::guard(const QObject* origin, const std::function<void()>& event) {
    try {
        // A clerk's event: a lookup it makes again with the same text and values is answered
        // from what it gave, until anything is written.
        const db::ReadScope reads;
        // The read scope ends with the try block, before the handler runs.
        event();
        return true;
    } catch (const std::exception& e) {
        handleException(e, origin);
    } catch (...) {
        // The handler takes a std::exception, so anything else can only be logged.
        qWarning("unknown exception in an event");
    }
    return false;
}

void Application::processMessages() { QCoreApplication::processEvents(); }

void Application::adoptForm(Form* form) { forms_.emplace_back(form); }

void Application::freeForms() {
    // The list is emptied first, so a form adopted while others are being freed does not disturb
    // the loop. Forms already destroyed have become null and are skipped.
    auto forms = std::move(forms_);
    forms_.clear();
    for (auto& f : forms)
        if (f) Free(f.data());
}

std::vector<Form*> Application::forms() const {
    std::vector<Form*> out;
    for (const auto& f : forms_)
        if (f) out.push_back(f.data());
    return out;
}

void Application::setBusy(bool busy) {
    if (busy) {
        // Nested calls change the cursor only at the outermost level: depth 0 to 1 sets it, 1 to 0
        // restores it. Without a QApplication only the count moves.
        if (busyDepth_++ == 0 && qobject_cast<QApplication*>(QCoreApplication::instance()))
            QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (busyDepth_ > 0) {
        if (--busyDepth_ == 0 && qobject_cast<QApplication*>(QCoreApplication::instance()))
            QApplication::restoreOverrideCursor();
    }
}

}  // namespace ui
