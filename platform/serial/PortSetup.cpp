/*
 * Translates port settings between the serial enums and the Portuguese texts of the dialog, and
 * runs the dialog on a port. The texts act as keys: fromDialog compares them exactly, so a new
 * wording must be changed in both directions.
 */
#include "platform/serial/PortSetup.h"

namespace serial {

namespace {

QString textoParidade(Parity p) {
    // The last enumerator shares the final return, so one added without a case would read
    // "Espaço".
    switch (p) {
    case Parity::None: return QStringLiteral("Nenhum");
    case Parity::Even: return QStringLiteral("Par");
    case Parity::Odd: return QStringLiteral("Ímpar");
    case Parity::Mark: return QStringLiteral("Marca");
    case Parity::Space: break;
    }
    return QStringLiteral("Espaço");
}

QString textoFluxo(FlowControl f) {
    switch (f) {
    case FlowControl::None: return QStringLiteral("Nenhum");
    case FlowControl::Hardware: return QStringLiteral("Hardware");
    case FlowControl::Software: break;
    }
    return QStringLiteral("Software");
}

}  // namespace

ui::SerialSettings toDialog(const PortSettings& s) {
    ui::SerialSettings d;
    d.port = s.port;
    d.baudRate = s.baudRate;
    d.dataBits = s.dataBits;
    d.stopBits = s.stopBits == StopBits::One ? QStringLiteral("1") : s.stopBits == StopBits::OneAndHalf ? QStringLiteral("1.5") : QStringLiteral("2");
    d.parity = textoParidade(s.parity);
    d.flowControl = textoFluxo(s.flowControl);
    return d;
}

PortSettings fromDialog(const ui::SerialSettings& d) {
    PortSettings s;
    s.port = d.port;
    s.baudRate = d.baudRate;
    s.dataBits = d.dataBits;
    // A text other than "1" and "1.5" gives two stop bits.
    s.stopBits = d.stopBits == QLatin1String("1") ? StopBits::One : d.stopBits == QLatin1String("1.5") ? StopBits::OneAndHalf : StopBits::Two;
    // "Ímpar" needs QStringLiteral because QLatin1String would take the UTF-8 bytes of its
    // accented letter for two characters. An unknown parity ends as Space, while an unknown flow
    // control below ends as None.
    s.parity = d.parity == QLatin1String("Nenhum") ? Parity::None
               : d.parity == QLatin1String("Par")  ? Parity::Even
               : d.parity == QStringLiteral("Ímpar") ? Parity::Odd
               : d.parity == QLatin1String("Marca") ? Parity::Mark
                                                    : Parity::Space;
    s.flowControl = d.flowControl == QLatin1String("Hardware")   ? FlowControl::Hardware
                    : d.flowControl == QLatin1String("Software") ? FlowControl::Software
                                                                  : FlowControl::None;
    return s;
}

bool SetupPort(SerialPort& port) {
    ui::SerialSettings d = toDialog(port.Settings());
    if (!ui::dialogs().SerialSetup(d)) return false;
    // This only stores the settings; a port already open keeps its line as it is until the next
    // Open.
    port.setSettings(fromDialog(d));
    return true;
}

}  // namespace serial
