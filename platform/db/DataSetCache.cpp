// The cache of changed rows: applying, committing and discarding it.
#include "platform/db/DataSet.h"

#include <algorithm>

namespace db {

// Collects the changed rows only after beforeApply has run and hands them over in ascending
// changeSeq, not in row order: rows numbered 7, 3 and 5 go out as 3, 5, 7. The list points into
// rows_, so rows_ must not gain or lose elements until writeRecords returns.
void DataSet::ApplyUpdates() {
    checkActive();
    CheckBrowseMode();
    if (!UpdatesPending()) return;
    beforeApply();
    std::vector<const Record*> pending;
    for (const Record& r : rows_)
        if (r.status != UpdateStatus::Unmodified) pending.push_back(&r);
    std::sort(pending.begin(), pending.end(),
              [](const Record* a, const Record* b) { return a->changeSeq < b->changeSeq; });
    // Nothing of the cache changes here: a failure leaves every row pending.
    writeRecords(pending);
}

void DataSet::CommitUpdates() {
    if (!Active()) return;
    // Backwards, so that erasing row 3 of 5 leaves rows 0 to 2, still to be visited, at their
    // indexes.
    for (int i = static_cast<int>(rows_.size()) - 1; i >= 0; --i) {
        Record& r = rows_[i];
        if (r.status == UpdateStatus::Deleted) {
            eraseRow(i);
            continue;
        }
        if (r.status != UpdateStatus::Unmodified) {
            setStatus(r, UpdateStatus::Unmodified);
            store_.release(r.old);
            // The store may hand a released row out again, so the pointer must not survive.
            r.old = nullptr;
        }
    }
}

void DataSet::CancelUpdates() {
    if (!Active()) return;
    Cancel();
    // The id is kept rather than the index, since erasing inserted rows moves the others.
    Bookmark current = GetBookmark();
    for (int i = static_cast<int>(rows_.size()) - 1; i >= 0; --i) {
        Record& r = rows_[i];
        switch (r.status) {
        case UpdateStatus::Unmodified:
            continue;
        case UpdateStatus::Inserted:
            eraseRow(i);
            continue;
        case UpdateStatus::Deleted:
            --deletedCount_;
            [[fallthrough]];
        case UpdateStatus::Modified:
            if (r.old) store_.copy(r.values, r.old);
            store_.release(r.old);
            r.old = nullptr;
            setStatus(r, UpdateStatus::Unmodified);
            // Runs after the old values are back, so the calculated fields follow them.
            calcFields(r);
        }
    }
    int at = -1;
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i)
        if (rows_[i].id == current) at = i;
    // The former row may have been an erased insert, or its restored values may fail the filter;
    // the first visible row then becomes current.
    cur_ = at >= 0 && visible(at) ? at : nextVisible(-1);
    bof_ = cur_ <= 0;
    eof_ = cur_ < 0;
    notify(DataEvent::DataSetChanged);
}

void DataSet::RefreshRecordFrom(const DataSet& source) { refreshRecord(source, false); }

void DataSet::RefreshRecordByName(const DataSet& source) { refreshRecord(source, true); }

// Overwrites the current row without marking it changed, hence the demand for an Unmodified row.
// Fields with no counterpart keep their values: matched by position against a source of 3 fields,
// fields 3 and up stay as they are.
void DataSet::refreshRecord(const DataSet& source, bool byName) {
    checkActive();
    if (state_ != DataSetState::Browse || cur_ < 0) raise(QStringLiteral("não há linha corrente para atualizar"));
    Record& r = rows_[cur_];
    if (r.status != UpdateStatus::Unmodified) raise(QStringLiteral("a linha corrente tem alterações pendentes"));
    for (int i = 0; i < FieldCount(); ++i) {
        if (fields_[i]->Calculated()) continue;
        const Field* f = byName ? source.FindField(fields_[i]->FieldName()) : i < source.FieldCount() ? &source.Fields(i) : nullptr;
        if (f) r.values[i].set(fields_[i]->convert(f->Value()));
    }
    calcFields(r);
    notify(DataEvent::DataSetChanged);
}

}  // namespace db
