#pragma once
// The set-up of a serial port through the dialogs service, and the texts the settings are
// configured with ("Par", "1.5", "Hardware"...), both ways.
#include "platform/serial/SerialPort.h"
#include "platform/ui/Dialogs.h"

namespace serial {

// Shows the set-up for the port's settings; OK writes the chosen ones into the port (not
// opened here). Answers false when cancelled.
bool SetupPort(SerialPort& port);

ui::SerialSettings toDialog(const PortSettings& settings);
PortSettings fromDialog(const ui::SerialSettings& settings);

}  // namespace serial
