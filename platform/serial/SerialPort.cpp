/*
 * Drives one QSerialPort from the stored settings. Open starts from a closed port, opens it,
 * applies the line settings and only then emits connectedChanged, so a listener that asks
 * Connected() gets the same answer as the signal. Failures leave as core::Exception, and the
 * destructor closes through Close.
 */
#include "platform/serial/SerialPort.h"

#include "platform/core/Exceptions.h"

#include <QSerialPort>

namespace serial {

namespace {

QSerialPort::StopBits paradas(StopBits s) {
    switch (s) {
    case StopBits::One: return QSerialPort::OneStop;
    case StopBits::OneAndHalf: return QSerialPort::OneAndHalfStop;
    // The last enumerator leaves the switch for the final return, as in the two functions below.
    case StopBits::Two: break;
    }
    return QSerialPort::TwoStop;
}

QSerialPort::Parity paridade(Parity p) {
    switch (p) {
    case Parity::None: return QSerialPort::NoParity;
    case Parity::Even: return QSerialPort::EvenParity;
    case Parity::Odd: return QSerialPort::OddParity;
    case Parity::Mark: return QSerialPort::MarkParity;
    case Parity::Space: break;
    }
    return QSerialPort::SpaceParity;
}

QSerialPort::FlowControl fluxo(FlowControl f) {
    switch (f) {
    case FlowControl::None: return QSerialPort::NoFlowControl;
    case FlowControl::Hardware: return QSerialPort::HardwareControl;
    case FlowControl::Software: break;
    }
    return QSerialPort::SoftwareControl;
}

}  // namespace

SerialPort::SerialPort(QObject* parent) : QObject(parent), port_(std::make_unique<QSerialPort>()) {}

SerialPort::~SerialPort() { Close(); }

bool SerialPort::Connected() const { return port_->isOpen(); }

// The device is created once in the constructor and stays owned here, so the pointer remains the
// same through every Open and Close.
QIODevice* SerialPort::device() const { return port_.get(); }

void SerialPort::Open() {
    // Reopening a connected port therefore emits false before true, and if the new attempt fails,
    // listeners have already heard false.
    Close();
#ifndef Q_OS_WIN
    // The line discipline has no 1.5 stop bits; the driver would quietly use one.
    if (settings_.stopBits == StopBits::OneAndHalf)
        throw core::Exception(QStringLiteral("Porta %1: 1,5 bits de parada não são aceitos neste sistema").arg(settings_.port));
#endif
    port_->setPortName(settings_.port);
    if (!port_->open(QIODevice::ReadWrite))
        throw core::Exception(QStringLiteral("Porta %1: %2").arg(settings_.port, port_->errorString()));
    // The line settings take effect on an open port; one refused closes it again.
    const bool aceito = port_->setBaudRate(settings_.baudRate) &&
                        port_->setDataBits(QSerialPort::DataBits(settings_.dataBits)) &&
                        port_->setStopBits(paradas(settings_.stopBits)) && port_->setParity(paridade(settings_.parity)) &&
                        port_->setFlowControl(fluxo(settings_.flowControl));
    // The chain stops at the first refused setting, so the error text belongs to that one.
    if (!aceito) {
        // Read before closing, because close() resets the error string.
        const QString motivo = port_->errorString();
        // Closes the device directly, not through Close(): true was never emitted, so no false may
        // follow.
        port_->close();
        throw core::Exception(QStringLiteral("Porta %1: %2").arg(settings_.port, motivo));
    }
    emit connectedChanged(true);
}

void SerialPort::Close() {
    if (!port_ || !port_->isOpen()) return;
    port_->close();
    emit connectedChanged(false);
}

}  // namespace serial
