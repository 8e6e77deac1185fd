#pragma once
// What the data-aware controls share: a data source and a field by name (both can change
// at run time), auto-edit before the user's first change, and the write of the pending
// value when the control is left, when the form's active control is cleared, or when the
// row is posted. A control reloads its value whenever the row or its field changes.
#include "platform/db/DataSource.h"

#include <functional>

namespace ui {

class DBFieldLink : public db::DataLink {
public:
    const QString& FieldName() const { return fieldName_; }
    void setFieldName(const QString& name);
    // The field of the open dataset, or nullptr.
    db::Field* field() const;

    // Before a change made by the user: puts the row in edit when the data source allows
    // it (its AutoEdit); false when the control has to refuse the change.
    bool edit();
    // The field can take a value typed in the control.
    bool canModify() const;
    // The control holds a value the field does not have yet.
    void setModified() { modified_ = true; }
    bool modified() const { return modified_; }
    // Writes the pending value now, when there is one (raises what the field raises and
    // keeps the value pending).
    void updateRecord();
    // Reloads the field's value into the control, dropping a pending one.
    void reset();

    std::function<void()> onDataChange;    // show the field's value
    std::function<void()> onUpdateData;    // write the control's value into the field
    std::function<void()> onActiveChange;  // opened, closed, or another field

    void activeChanged() override;
    void recordChanged(db::Field* f) override;
    void updateData() override;

private:
    QString fieldName_;
    bool modified_ = false;
};

// The data-aware part of a control, for code that asks whether a control is bound.
class DBControl {
public:
    virtual ~DBControl() = default;
    db::DataSource* DataSource() const { return link_.dataSource(); }
    void setDataSource(db::DataSource* source);
    const QString& DataField() const { return link_.FieldName(); }
    void setDataField(const QString& name) { link_.setFieldName(name); }
    db::Field* Field() const { return link_.field(); }
    DBFieldLink& fieldLink() { return link_; }

protected:
    DBFieldLink link_;
};

// The data-aware control behind a widget, or nullptr.
DBControl* dbControlOf(QWidget* w);

}  // namespace ui
