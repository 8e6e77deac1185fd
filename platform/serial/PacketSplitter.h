#pragma once
// Cuts what a device sends into packets: after the start string (none: from the first
// character) up to the stop string, both left out. The bytes are read as Latin-1 and control
// characters are stripped before the packet is handed on. A packet that grows past MaxSize
// without its stop string is dropped, and so is everything up to the next stop string, so a
// reader that never ends its line cannot grow the buffer without bound.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

class QIODevice;

namespace serial {

class PacketSplitter : public QObject {
    Q_OBJECT
public:
    explicit PacketSplitter(QObject* parent = nullptr);

    void setDevice(QIODevice* device);
    QString StartString() const { return start_; }
    void setStartString(const QString& s) { start_ = s; }
    QString StopString() const { return stop_; }
    void setStopString(const QString& s) { stop_ = s; }
    int MaxSize() const { return maxSize_; }
    void setMaxSize(int size) { maxSize_ = size; }
    // Forgets a partial packet.
    void reset();

    // Feeds bytes as if the device had sent them.
    void feed(const QByteArray& bytes);

signals:
    void packet(const QString& text);

private:
    void readAvailable();

    QPointer<QIODevice> device_;
    QString start_;
    QString stop_ = QStringLiteral("\r\n");
    int maxSize_ = 1024;
    QByteArray buffer_;
    bool dropping_ = false;
    bool inside_ = false;  // past the start string of the packet being read
};

}  // namespace serial
