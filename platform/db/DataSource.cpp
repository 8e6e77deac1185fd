/*
 * Passes the events of a dataset on to the attached links and then to the source's own handlers.
 * Source and link point at each other, as do dataset and source, and each setter updates both
 * ends, so either side can go first. Opening, closing, swapping the dataset and enabling all
 * arrive as ActiveChanged, the one event that a disabled source still delivers.
 */
#include "platform/db/DataSource.h"

#include <algorithm>

namespace db {

DataLink::~DataLink() { setDataSource(nullptr); }

// Sends no event: a link attached to an open dataset gets no activeChanged from this call.
void DataLink::setDataSource(DataSource* source) {
    if (source_ == source) return;
    if (source_) {
        auto& l = source_->links_;
        l.erase(std::remove(l.begin(), l.end(), this), l.end());
    }
    source_ = source;
    if (source_) source_->links_.push_back(this);
}

DataSet* DataLink::dataSet() const { return source_ ? source_->dataSet() : nullptr; }
bool DataLink::active() const { return dataSet() && dataSet()->Active() && source_->Enabled(); }

DataSource::DataSource(QString name, DataSet* dataSet) : name_(std::move(name)) { setDataSet(dataSet); }

DataSource::~DataSource() {
    // The links are still attached here and hear of the loss; only then are their pointers
    // cleared, so their destructors do not reach for this source.
    setDataSet(nullptr);
    for (DataLink* l : links_) l->source_ = nullptr;
}

void DataSource::setDataSet(DataSet* ds) {
    if (dataSet_ == ds) return;
    if (dataSet_) {
        auto& s = dataSet_->sources_;
        s.erase(std::remove(s.begin(), s.end(), this), s.end());
    }
    dataSet_ = ds;
    if (dataSet_) dataSet_->sources_.push_back(this);
    // Sent after the switch, so handlers already see the new dataset.
    dataEvent(DataEvent::ActiveChanged, nullptr);
}

void DataSource::setEnabled(bool v) {
    if (enabled_ == v) return;
    enabled_ = v;
    dataEvent(DataEvent::ActiveChanged, nullptr);
}

bool DataSource::Edit() {
    if (!dataSet_ || !dataSet_->Active()) return false;
    DataSetState s = dataSet_->State();
    // A row already being edited takes the value even when autoEdit_ is off.
    if (s == DataSetState::Edit || s == DataSetState::Insert) return true;
    if (!autoEdit_) return false;
    dataSet_->Edit();
    return true;
}

void DataSource::dataEvent(DataEvent e, Field* f) {
    if (!enabled_ && e != DataEvent::ActiveChanged) return;
    // A handler may attach, detach or destroy links, so the loop runs over a copy. Each address is
    // looked up in the live list before use; a link added meanwhile waits for the next event.
    std::vector<DataLink*> copy = links_;
    auto alive = [this](DataLink* l) { return std::find(links_.begin(), links_.end(), l) != links_.end(); };
    for (DataLink* l : copy) {
        if (!alive(l)) continue;
        switch (e) {
        case DataEvent::ActiveChanged: l->activeChanged(); break;
        case DataEvent::DataSetChanged: l->dataSetChanged(); break;
        case DataEvent::RecordChanged: l->recordChanged(f); break;
        case DataEvent::StateChanged: l->stateChanged(); break;
        case DataEvent::UpdateData: l->updateData(); break;
        }
    }
    switch (e) {
    case DataEvent::ActiveChanged: case DataEvent::StateChanged:
        if (OnStateChange) OnStateChange(*this);
        if (e == DataEvent::ActiveChanged && OnDataChange) OnDataChange(*this, nullptr);
        break;
    case DataEvent::DataSetChanged:
        if (OnDataChange) OnDataChange(*this, nullptr);
        break;
    case DataEvent::RecordChanged:
        if (OnDataChange) OnDataChange(*this, f);
        break;
    case DataEvent::UpdateData:
        if (OnUpdateData) OnUpdateData(*this);
        break;
    }
}

}  // namespace db
