/*
 * Draws a small round lamp whose state is set by hand or follows a port's signal, both through
 * setLit.
 */
#include "platform/serial/ComLed.h"

#include "platform/serial/SerialPort.h"

#include <QPainter>

namespace serial {

ComLed::ComLed(QWidget* parent, const QString& name) : ui::Focusable<QFrame>(parent, name) {
    setFixedSize(16, 16);
    setFocusPolicy(Qt::NoFocus);
}

void ComLed::setLit(bool lit) {
    // An unchanged state neither repaints nor runs OnChange.
    if (lit == lit_) return;
    lit_ = lit;
    update();
    if (OnChange) OnChange(this);
}

void ComLed::setPort(SerialPort* port) {
    if (!port) return;
    // The signal tells only later changes, so the present state is read first.
    setLit(port->Connected());
    QObject::connect(port, &SerialPort::connectedChanged, this, [this](bool on) { setLit(on); });
}

void ComLed::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(60, 60, 60));
    p.setBrush(lit_ ? QColor(0, 200, 0) : QColor(0, 70, 0));
    p.drawEllipse(rect().adjusted(2, 2, -2, -2));
}

}  // namespace serial
