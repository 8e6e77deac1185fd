#pragma once
// A serial port on Qt SerialPort: the name as configured (a device path or a name such as
// "ttyUSB0"), speed, data bits, stop bits, parity and flow control, opened and closed by the
// caller. connectedChanged tells every change of Connected(). A setting the system refuses
// (only Windows has 1.5 stop bits) or a port that cannot be opened raises core::Exception with the
// port's own reason; the port then stays closed.
#include <QObject>
#include <QString>

#include <memory>

class QIODevice;
class QSerialPort;

namespace serial {

enum class StopBits { One, OneAndHalf, Two };
enum class Parity { None, Even, Odd, Mark, Space };
enum class FlowControl { None, Hardware, Software };

struct PortSettings {
    QString port = QStringLiteral("COM2");
    int baudRate = 9600;
    int dataBits = 8;
    StopBits stopBits = StopBits::One;
    Parity parity = Parity::None;
    FlowControl flowControl = FlowControl::Hardware;
};

class SerialPort : public QObject {
    Q_OBJECT
public:
    explicit SerialPort(QObject* parent = nullptr);
    ~SerialPort() override;

    const PortSettings& Settings() const { return settings_; }
    void setSettings(const PortSettings& settings) { settings_ = settings; }

    bool Connected() const;
    // Applies the settings and opens for reading and writing; raises on failure.
    void Open();
    void Close();
    // The open device, for a packet splitter.
    QIODevice* device() const;

signals:
    void connectedChanged(bool connected);

private:
    PortSettings settings_;
    std::unique_ptr<QSerialPort> port_;
};

}  // namespace serial
