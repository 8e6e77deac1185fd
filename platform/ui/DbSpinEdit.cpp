/*
 * Ties a spin box to an integer field in both directions. Field changes arrive through load(),
 * which raises loading_ so the box's own signals are not taken for user input. User changes must
 * first get the row into edit, then mark the link modified; the exit hook writes the pending
 * value.
 */
#include "platform/ui/DbSpinEdit.h"

#include "platform/ui/Application.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace ui {

DBSpinEdit::DBSpinEdit(QWidget* parent, const QString& name) : SpinEdit(parent, name) {
    link_.onDataChange = [this] { load(); };
    link_.onUpdateData = [this] {
        interpretText();  // a value typed but not yet taken by the box
        Field()->setAsInteger(value());
    };
    connect(this, &QSpinBox::valueChanged, this, [this] {
        if (loading_) return;
        // A refused change is undone by showing the field's value again.
        if (!link_.modified() && !permiteAlterar()) {
            load();
            return;
        }
        link_.setModified();
    });
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
        if (!loading_ && (link_.modified() || permiteAlterar())) link_.setModified();
    });
}

// The row goes into edit first (its errors reach the handler); false refuses the change.
bool DBSpinEdit::permiteAlterar() {
    // Stays false when edit() throws, so an error also refuses the change.
    bool ok = false;
    Application::instance().guard([&] { ok = link_.edit(); });
    return ok;
}

void DBSpinEdit::load() {
    const bool saved = loading_;
    loading_ = true;
    db::Field* f = Field();
    QSpinBox::setValue(f && !f->IsNull() ? int(f->AsInteger()) : 0);
    loading_ = saved;
}

void DBSpinEdit::keyPressEvent(QKeyEvent* e) {
    const QString t = e->text();
    // Keys without printable text, such as arrows, pass without starting an edit.
    const bool muda = e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete || (!t.isEmpty() && t[0].isPrint());
    if (!isReadOnly() && muda && !link_.modified() && !permiteAlterar()) {
        e->accept();
        return;
    }
    SpinEdit::keyPressEvent(e);
}

void DBSpinEdit::stepBy(int steps) {
    if (!link_.modified() && !permiteAlterar()) return;
    SpinEdit::stepBy(steps);
}

void DBSpinEdit::exitHook() { link_.updateRecord(); }

}  // namespace ui
