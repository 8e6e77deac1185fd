#pragma once
// A data-aware spin edit on an integer field: typing or stepping puts the row in edit (when
// the data source allows it) and the value is written into the field when the control is
// left, when the form's active control is cleared, or when the row is posted. A null field
// shows the minimum's neighbour 0.
#include "platform/ui/DbLink.h"
#include "platform/ui/ValueEdits.h"

namespace ui {

class DBSpinEdit : public SpinEdit, public DBControl {
    Q_OBJECT
public:
    explicit DBSpinEdit(QWidget* parent, const QString& name = {});

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void stepBy(int steps) override;
    void exitHook() override;

private:
    bool permiteAlterar();
    void load();
    bool loading_ = false;
};

}  // namespace ui
