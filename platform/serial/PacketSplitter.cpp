/*
 * Gathers incoming bytes in buffer_ and emits one signal per complete packet. Two flags carry the
 * state from one feed to the next: inside_ once the start string was found, dropping_ while an
 * overlong packet is being skipped. The loop runs until the bytes give out, so a packet may come
 * in pieces and one call may emit several.
 */
#include "platform/serial/PacketSplitter.h"

#include <QIODevice>

namespace serial {

PacketSplitter::PacketSplitter(QObject* parent) : QObject(parent) {}

void PacketSplitter::setDevice(QIODevice* device) {
    if (device_) disconnect(device_, nullptr, this, nullptr);
    device_ = device;
    reset();
    if (device_) connect(device_, &QIODevice::readyRead, this, &PacketSplitter::readAvailable);
}

void PacketSplitter::reset() {
    buffer_.clear();
    dropping_ = false;
    inside_ = false;
}

void PacketSplitter::readAvailable() {
    if (device_) feed(device_->readAll());
}

void PacketSplitter::feed(const QByteArray& bytes) {
    buffer_.append(bytes);
    const QByteArray inicio = start_.toLatin1();
    const QByteArray fim = stop_.toLatin1();
    for (;;) {
        if (!dropping_ && !inside_ && !inicio.isEmpty()) {
            const qsizetype i = buffer_.indexOf(inicio);
            if (i < 0) {
                // Keep only what may still begin the start string.
                buffer_ = buffer_.right(std::min<qsizetype>(buffer_.size(), inicio.size() - 1));
                return;
            }
            buffer_.remove(0, i + inicio.size());
            inside_ = true;
        }
        const qsizetype f = fim.isEmpty() ? -1 : buffer_.indexOf(fim);
        if (f < 0) {
            // The stop string's length is allowed on top: with 1024 and CR LF, 1026 bytes still
            // wait and 1027 start the dropping.
            if (maxSize_ > 0 && buffer_.size() > maxSize_ + fim.size()) {
                dropping_ = true;
                // The tail may hold the beginning of the stop string.
                buffer_ = buffer_.right(std::max<qsizetype>(0, fim.size() - 1));
            }
            return;
        }
        const QByteArray bruto = buffer_.left(f);
        buffer_.remove(0, f + fim.size());
        inside_ = false;
        // An overlong packet that arrives together with its stop string never set dropping_, so
        // its size is checked here as well.
        if (dropping_ || (maxSize_ > 0 && bruto.size() > maxSize_)) {
            dropping_ = false;
            continue;
        }
        QString texto = QString::fromLatin1(bruto);
        texto.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
        emit packet(texto);
    }
}

}  // namespace serial
