#include "platform/ui/DbLink.h"

#include "platform/ui/Control.h"

namespace ui {

void DBFieldLink::setFieldName(const QString& name) {
    if (fieldName_ == name) return;
    fieldName_ = name;
    modified_ = false;
    activeChanged();
}

db::Field* DBFieldLink::field() const {
    if (fieldName_.isEmpty() || !active()) return nullptr;
    return dataSet()->FindField(fieldName_);
}

bool DBFieldLink::canModify() const {
    db::Field* f = field();
    return f && !f->ReadOnly() && !f->Calculated() && !dataSet()->ReadOnly();
}

bool DBFieldLink::edit() {
    if (!canModify()) return false;
    return dataSource()->Edit();
}

void DBFieldLink::updateRecord() {
    if (!modified_) return;
    if (field() && onUpdateData) onUpdateData();
    modified_ = false;
    if (onDataChange) onDataChange();
}

void DBFieldLink::reset() {
    modified_ = false;
    if (onDataChange) onDataChange();
}

void DBFieldLink::activeChanged() {
    modified_ = false;
    // A data source losing its dataset (also while it is destroyed with its form) leaves the
    // control as it is: no handler of a form being torn down runs.
    if (!dataSet()) return;
    if (onActiveChange) onActiveChange();
    if (onDataChange) onDataChange();
}

void DBFieldLink::recordChanged(db::Field* f) {
    // Another field's change: told apart by its name before any search of the field list.
    if (f && f->FieldName().compare(fieldName_, Qt::CaseInsensitive) != 0) return;
    if (f && f != field()) return;
    reset();
}

void DBFieldLink::updateData() {
    if (modified_ && field() && onUpdateData) onUpdateData();
    modified_ = false;
}

void DBControl::setDataSource(db::DataSource* source) {
    link_.setDataSource(source);
    link_.activeChanged();
}

DBControl* dbControlOf(QWidget* w) { return dynamic_cast<DBControl*>(controlOf(w)); }

}  // namespace ui
