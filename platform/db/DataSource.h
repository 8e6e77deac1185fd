#pragma once
// Links a dataset to the controls that show it and to detail queries. Controls
// (of any form) attach a DataLink and are told of opening, scrolling, field
// changes and state changes; before a post they are asked to write what they hold.
#include "platform/db/DataSet.h"

#include <functional>
#include <vector>

namespace db {

class DataSource;

class DataLink {
public:
    DataLink() = default;
    virtual ~DataLink();
    DataLink(const DataLink&) = delete;
    DataLink& operator=(const DataLink&) = delete;

    DataSource* dataSource() const { return source_; }
    void setDataSource(DataSource* source);
    DataSet* dataSet() const;
    bool active() const;

    virtual void activeChanged() {}                       // opened or closed
    virtual void dataSetChanged() { recordChanged(nullptr); }  // scrolled, reloaded, posted
    virtual void recordChanged(Field*) {}                  // a field of the current row changed
    virtual void stateChanged() {}
    virtual void updateData() {}                           // write the control's text into its field

private:
    friend class DataSource;
    DataSource* source_ = nullptr;
};

// A link that calls plain functions; handy for controls and tests.
class CallbackDataLink : public DataLink {
public:
    std::function<void()> onActiveChanged, onStateChanged, onUpdateData;
    std::function<void(Field*)> onRecordChanged;
    void activeChanged() override { if (onActiveChanged) onActiveChanged(); }
    void recordChanged(Field* f) override { if (onRecordChanged) onRecordChanged(f); }
    void stateChanged() override { if (onStateChanged) onStateChanged(); }
    void updateData() override { if (onUpdateData) onUpdateData(); }
};

class DataSource {
public:
    explicit DataSource(QString name = {}, DataSet* dataSet = nullptr);
    ~DataSource();
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    const QString& Name() const { return name_; }
    DataSet* dataSet() const { return dataSet_; }
    void setDataSet(DataSet* ds);
    DataSetState State() const { return dataSet_ && enabled_ ? dataSet_->State() : DataSetState::Inactive; }
    bool AutoEdit() const { return autoEdit_; }
    void setAutoEdit(bool v) { autoEdit_ = v; }
    bool Enabled() const { return enabled_; }
    void setEnabled(bool v);

    // What a control calls before writing a field: puts the row in edit when AutoEdit
    // allows it; true when the row can take the value.
    bool Edit();

    std::function<void(DataSource&, Field*)> OnDataChange;  // nullptr field: the whole row
    std::function<void(DataSource&)> OnStateChange;
    std::function<void(DataSource&)> OnUpdateData;

private:
    friend class DataSet;
    friend class DataLink;
    void dataEvent(DataEvent e, Field* f);
    QString name_;
    DataSet* dataSet_ = nullptr;
    bool autoEdit_ = true, enabled_ = true;
    std::vector<DataLink*> links_;
};

}  // namespace db
