#pragma once
// How the UI thread waits for outside work (an HTTP or SOAP call) running on another thread:
// the screens keep painting, the hour-glass shows, the user's input to every window is held
// back (dropped) so that no form changes under the call, and after a short delay (setting
// "Ui/WaitWindowDelayMs", 500 ms) the window "Aguarde" (F_Aguarde) says what is being done,
// with "Cancelar" (also Esc), which cancels the work: the call then fails as it does after a
// time-out. Off the UI thread, or without a QApplication, the caller just blocks.
// Installed with core::setWaiter(ui::waitWithWindow) by the library when it loads.
#include "platform/core/Waiting.h"

#include <functional>

class QDialog;

namespace ui {

void waitWithWindow(core::PendingWork& work);

// Runs each time the wait window shows (tests: press its button), with the window.
using WaitWindowObserver = std::function<void(QDialog&)>;
WaitWindowObserver setWaitWindowObserver(WaitWindowObserver observer);

}  // namespace ui
