/*
 * Keeps a list of the dataset rows that pass the deleted check, the key filter and the filter
 * text, each entry pointing into the dataset's own cells. A reload resolves the filters to field
 * indices and then scans; fetching makes the dataset read further and scans again. A row number is
 * a position in the latest scan, while a bookmark identifies the row itself. The free function at
 * the end turns one value into display text.
 */
#include "platform/ui/GridRows.h"

#include "platform/db/FieldFormat.h"
#include "platform/db/Filter.h"

namespace ui {

namespace {

constexpr db::Bookmark kFirstInsertedId = db::Bookmark(1) << 40;  // ids of rows created in the cache

// The dataset keeps its rows for its own use; a grid reads them in place.
struct RowAccess : db::DataSet {
    // Naming the member through a derived struct gets past its access level, yet the pointer's
    // class is the base that declares it, so it applies to any DataSet without a cast.
    static auto rowsOf() { return &RowAccess::rows; }
};

}  // namespace

DataSetRows::DataSetRows(db::DataSet* ds) { setDataSet(ds); }
DataSetRows::~DataSetRows() = default;

void DataSetRows::setDataSet(db::DataSet* ds) {
    ds_ = ds;
    filter_.reset();
    filterText_.clear();
    reload();
}

void DataSetRows::setKeyFilter(const QStringList& fieldNames, const std::vector<db::Variant>& values) {
    keyNames_ = fieldNames;
    keyValues_ = values;
    reload();
}

bool DataSetRows::shown(const db::Record& r) {
    if (r.status == db::UpdateStatus::Deleted) return false;
    for (size_t k = 0; k < keyFields_.size(); ++k) {
        const db::Variant want = k < keyValues_.size() ? keyValues_[k] : db::Variant();
        // An unknown field, a missing value or a null key value hides every row, so a master row
        // with a null key shows no details.
        if (keyFields_[k] < 0 || core::VarIsNull(want)) return false;
        const db::Variant v = r.value(keyFields_[k]);
        if (core::VarIsNull(v) || db::compareValues(v, want, false) != 0) return false;
    }
    if (!filter_) return true;
    return filter_->matches([&r](int i) -> db::Variant { return r.value(i); }, ds_->FilterOptions());
}

void DataSetRows::rescan() {
    rows_.clear();
    lastFetched_ = 0;
    if (!ds_ || !ds_->Active()) return;
    auto& all = (ds_->*RowAccess::rowsOf())();
    rows_.reserve(all.size());
    for (const auto& r : all) {
        // Counted before the shown test, so hidden rows also move the fetch position; ids from the
        // cache would push it far beyond the source's rows.
        if (r.id < kFirstInsertedId && r.id > lastFetched_) lastFetched_ = r.id;
        if (!shown(r)) continue;
        rows_.push_back({r.id, r.values});
    }
}

void DataSetRows::reload() {
    filter_.reset();
    // An active dataset starts as not done even if fully read; the next fetch finds that out.
    done_ = !ds_ || !ds_->Active();
    keyFields_.clear();
    for (const QString& name : keyNames_) {
        db::Field* f = ds_ && ds_->Active() ? ds_->FindField(name) : nullptr;
        keyFields_.push_back(f ? f->Index() : -1);
    }
    if (ds_ && ds_->Active() && ds_->Filtered() && !ds_->Filter().trimmed().isEmpty()) {
        filterText_ = ds_->Filter();
        filter_ = db::FilterExpression::parse(filterText_, ds_->Name(), [this](const QString& n) {
            db::Field* f = ds_->FindField(n);
            return f ? f->Index() : -1;
        });
    }
    rescan();
}

bool DataSetRows::canFetchMore() const { return !done_; }

int DataSetRows::fetchMore(int n) {
    if (done_ || n <= 0) return 0;
    const int before = count();
    const db::Bookmark target = lastFetched_ + db::Bookmark(n);
    ds_->BookmarkValid(target);  // reads the source up to that row, nothing else
    rescan();
    // With 50 rows read, fetchMore(50) aims at id 100; if the last id is then 80, the source has
    // ended. If it is exactly 100, only the next call finds the end. The result can be 0 while
    // more rows remain, when the filters hide all the new ones.
    if (lastFetched_ < target) done_ = true;
    return count() - before;
}

void DataSetRows::fetchAll() {
    if (done_) return;
    ds_->FetchAll();
    rescan();
    done_ = true;
}

db::Variant DataSetRows::value(int row, int field) const {
    // The row test comes first: without a dataset the list is empty, so ds_ is not touched.
    if (row < 0 || row >= count() || field < 0) return {};
    return field < ds_->FieldCount() ? rows_[size_t(row)].values[field].value() : db::Variant();
}

db::Bookmark DataSetRows::bookmark(int row) const {
    return row >= 0 && row < count() ? rows_[size_t(row)].id : 0;
}

int DataSetRows::rowOf(db::Bookmark b) const {
    for (int i = 0; i < count(); ++i)
        if (rows_[size_t(i)].id == b) return i;
    return -1;
}

int DataSetRows::currentRow() const {
    if (!ds_ || !ds_->Active()) return -1;
    const db::Bookmark b = ds_->GetBookmark();
    return b == 0 ? -1 : rowOf(b);
}

QString cellText(const db::Field& field, const db::Variant& value, const QString& displayFormat) {
    namespace ff = db::fieldformat;
    // Nulls leave first, so an empty blob shows blank and not "(BLOB)".
    if (core::VarIsNull(value)) return {};
    const QString& format = displayFormat.isEmpty() ? field.DisplayFormat() : displayFormat;
    switch (field.DataType()) {
    case db::FieldType::Float: case db::FieldType::Integer:
        if (!format.isEmpty() && core::VarIsNumeric(value)) return ff::formatNumber(format, value.toDouble());
        break;
    case db::FieldType::DateTime:
        if (core::VarIsDate(value))
            return format.isEmpty() ? ff::dateText(value.value<core::TDateTime>())
                                    : ff::formatDate(format, value.value<core::TDateTime>());
        break;
    case db::FieldType::Blob:
        return QStringLiteral("(BLOB)");
    case db::FieldType::String:
        if (!field.EditMask().isEmpty()) return ff::applyMask(ff::EditMask::parse(field.EditMask()), core::VarToStr(value));
        break;
    default:
        break;
    }
    // Reached when no format or mask applied; from here the value's own type decides, not the
    // field's.
    if (core::VarIsDate(value)) return ff::dateText(value.value<core::TDateTime>());
    if (value.typeId() == QMetaType::Double) return ff::numberText(value.toDouble());
    if (value.typeId() == QMetaType::QByteArray) return QString::fromUtf8(value.toByteArray());
    return core::VarToStr(value);
}

}  // namespace ui
