#pragma once
// A lamp that shows whether a port is connected: green when lit, dark when not. OnChange runs
// after every change of Lit().
#include "platform/ui/Control.h"

#include <QFrame>

namespace serial {

class SerialPort;

class ComLed : public ui::Focusable<QFrame> {
public:
    explicit ComLed(QWidget* parent, const QString& name = {});

    bool Lit() const { return lit_; }
    void setLit(bool lit);
    // Follows the port's connection from now on.
    void setPort(SerialPort* port);

    ui::NotifyEvent OnChange;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool lit_ = false;
};

}  // namespace serial
