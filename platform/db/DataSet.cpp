/*
 * Keeps the rows of an open source in memory and lets callers scroll, edit, insert and delete them
 * through named fields. Open binds the source's columns to Field objects, and fetchNext then pulls
 * rows as they are needed into cells owned by store_. Edits pass through the states Browse, Edit
 * or Insert and back, ended by Post or Cancel; with cached updates Post only marks the row,
 * otherwise it hands it to writeRecords at once. Attached DataSources hear of the changes through
 * events.
 */
#include "platform/db/DataSet.h"

#include "platform/core/Exceptions.h"
#include "platform/db/DataSource.h"
#include "platform/db/Filter.h"

#include <QSet>

#include <algorithm>

namespace db {

namespace {
// Fetched rows are numbered 1, 2, 3 and so on, while the first inserted row gets 1099511627777, so
// the two ranges stay apart for any realistic number of rows.
constexpr Bookmark kInsertedIds = Bookmark(1) << 40;  // rows created here, apart from fetched ones
}

DataSet::DataSet(QString name) : name_(std::move(name)) {}

DataSet::~DataSet() {
    // Sources can outlive the dataset, so their pointers back to it are cleared here.
    for (DataSource* s : sources_) s->dataSet_ = nullptr;
}

void DataSet::raise(const QString& what) const {
    throw core::EDatabaseError(QStringLiteral("%1: %2").arg(name_, what));
}

void DataSet::raiseInactive() const { raise(QStringLiteral("operação não permitida em um dataset fechado")); }

// ---- fields ----

Field& DataSet::addField(const QString& name, FieldType type, int size) {
    // The cell layout of the rows is fixed when the dataset opens, so a field cannot be added
    // until it is closed.
    if (Active()) raise(QStringLiteral("não é possível declarar o campo '%1' com o dataset aberto").arg(name));
    if (type == FieldType::String && size == 0) size = defaultStringSize();
    declared_.push_back(std::make_unique<Field>(*this, name, type, size, FieldKind::Data));
    return *declared_.back();
}

Field& DataSet::addCalcField(const QString& name, FieldType type, int size) {
    if (Active()) raise(QStringLiteral("não é possível declarar o campo '%1' com o dataset aberto").arg(name));
    declared_.push_back(std::make_unique<Field>(*this, name, type, size, FieldKind::Calculated));
    return *declared_.back();
}

void DataSet::badFieldIndex(int i) const { raise(QStringLiteral("campo de índice %1 não existe").arg(i)); }

// Looks among the bound fields first, by exact name and then by case-folded name, which saves
// folding in the usual case. While the dataset is closed it falls back to the declared fields.
// Returns null when there is no match; FieldByName raises instead.
Field* DataSet::FindField(const QString& name) const {
    if (!fields_.empty()) {
        // The lookup tables are built on first use; an empty fieldIndex_ means they are out of
        // date, which is why code that changes fields_ clears them.
        if (fieldIndex_.size() == 0) indexFields();
        if (const auto it = fieldExact_.constFind(name); it != fieldExact_.constEnd()) return it.value();
        if (const auto it = fieldIndex_.constFind(name.toCaseFolded()); it != fieldIndex_.constEnd()) return it.value();
    }
    if (!Active())
        for (const auto& f : declared_)
            if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0) return f.get();
    return nullptr;
}

// The first field of each name, by its case-folded name; and by each name as written, the
// field its case-folded name finds (no folding for a name asked as a field writes it).
void DataSet::indexFields() const {
    fieldIndex_.clear();
    fieldExact_.clear();
    fieldIndex_.reserve(qsizetype(fields_.size()));
    fieldExact_.reserve(qsizetype(fields_.size()));
    for (Field* f : fields_) {
        const QString key = f->FieldName().toCaseFolded();
        if (!fieldIndex_.contains(key)) fieldIndex_.insert(key, f);
    }
    // Points at the first field of that folded name, so if two fields differ only in case, both
    // spellings find the same one.
    for (Field* f : fields_) fieldExact_.insert(f->FieldName(), fieldIndex_.value(f->FieldName().toCaseFolded()));
}

Field& DataSet::FieldByName(const QString& name) const {
    if (Field* f = FindField(name)) return *f;
    raise(QStringLiteral("campo '%1' não encontrado").arg(name));
}

// Matches the source's columns with the declared fields and fixes each field's index, which is
// also its cell position in a row. Columns come first in the source's order, each taking the first
// unused declared data field of its name, or a default field made for it. The remaining declared
// fields follow from columnCount_ on, which is where calcFields starts looking.
void DataSet::bindFields(const std::vector<ColumnInfo>& columns) {
    fields_.clear();
    fieldIndex_.clear();
    fieldExact_.clear();
    defaults_.clear();
    columnCount_ = static_cast<int>(columns.size());
    convert_.assign(columns.size(), 0);
    std::vector<bool> used(declared_.size(), false);
    QSet<QString> names;
    auto taken = [&](const QString& n) { return names.contains(n.toCaseFolded()); };
    for (size_t i = 0; i < columns.size(); ++i) {
        const ColumnInfo& c = columns[i];
        // A second column of the same name is NAME_1, NAME_2...
        QString name = c.name;
        for (int k = 1; taken(name); ++k) name = QStringLiteral("%1_%2").arg(c.name).arg(k);
        Field* f = nullptr;
        for (size_t d = 0; d < declared_.size(); ++d)
            if (!used[d] && declared_[d]->Kind() == FieldKind::Data &&
                declared_[d]->FieldName().compare(name, Qt::CaseInsensitive) == 0) {
                used[d] = true;
                f = declared_[d].get();
                break;
            }
        if (f) {
            // A declared field without a type takes the column's; one with another type keeps its
            // own, and fetchNext converts the values.
            if (f->type_ == FieldType::Unknown) f->type_ = c.type;
            convert_[i] = f->type_ != c.type;
        } else {
            FieldType t = c.type == FieldType::Unknown ? FieldType::String : c.type;
            defaults_.push_back(std::make_unique<Field>(*this, name, t, c.size, FieldKind::Data));
            f = defaults_.back().get();
            convert_[i] = c.type == FieldType::Unknown;
        }
        if (f->precision_ == 0) f->setPrecision(c.precision, c.scale);
        f->index_ = static_cast<int>(i);
        fields_.push_back(f);
        names.insert(name.toCaseFolded());
    }
    // Lets fetchNext skip the conversion loop when no column needs it.
    anyConvert_ = std::find(convert_.begin(), convert_.end(), 1) != convert_.end();
    hasCalc_ = false;
    for (size_t d = 0; d < declared_.size(); ++d) {
        if (used[d]) continue;
        Field* f = declared_[d].get();
        // A declared data field without a column is an error, unless the dataset takes its
        // structure from the declared fields. The partial binding is undone before raising, since
        // Open leaves the dataset closed.
        if (f->Kind() == FieldKind::Data && !declaredFieldsAreStructure()) {
            fields_.clear();
            fieldIndex_.clear();
            fieldExact_.clear();
            defaults_.clear();
            raise(QStringLiteral("campo '%1' não encontrado").arg(f->FieldName()));
        }
        hasCalc_ = hasCalc_ || f->Calculated();
        f->index_ = static_cast<int>(fields_.size());
        fields_.push_back(f);
    }
    fieldIndex_.clear();
    fieldExact_.clear();
}

// ---- open and close ----

void DataSet::Open() {
    if (Active()) return;
    if (BeforeOpen) BeforeOpen(*this);
    std::vector<ColumnInfo> columns;
    openSource(columns);
    try {
        bindFields(columns);
    } catch (...) {
        // The source is already open here while the state is still Inactive, so Close would do
        // nothing; it has to be closed directly.
        closeSource();
        throw;
    }
    rows_.clear();
    // Each row gets one cell per field, so this must come after bindFields has settled the field
    // count.
    store_.reset(FieldCount());
    sourceDone_ = false;
    fetched_ = 0;
    pendingCount_ = deletedCount_ = 0;
    modified_ = false;
    state_ = DataSetState::Browse;
    if (filtered_ && !filterText_.isEmpty()) setFilter(filterText_);
    cur_ = nextVisible(-1);
    // A newly opened dataset is at its beginning even when it stands on a row; both ends are true
    // only when no row is visible.
    bof_ = true;
    eof_ = cur_ < 0;
    notify(DataEvent::ActiveChanged);
    if (AfterOpen) AfterOpen(*this);
    if (AfterScroll) AfterScroll(*this);
}

// Discards the rows with whatever they hold: Close itself neither posts an edit in progress nor
// writes cached changes. Fields made for undeclared columns are destroyed as well, so pointers to
// them must not be kept past this call, while declared fields survive.
void DataSet::Close() {
    if (!Active()) return;
    if (BeforeClose) BeforeClose(*this);
    closeSource();
    rows_.clear();
    store_.reset(0);
    cur_ = -1;
    bof_ = eof_ = true;
    sourceDone_ = true;
    pendingCount_ = deletedCount_ = 0;
    backup_.clear();
    modified_ = false;
    state_ = DataSetState::Inactive;
    // Told before the fields are cleared, so that listeners can still reach them while they react.
    notify(DataEvent::ActiveChanged);
    fields_.clear();
    fieldIndex_.clear();
    fieldExact_.clear();
    defaults_.clear();
    if (AfterClose) AfterClose(*this);
}

// Reopens the source and returns to the same position, not to the same record: from record 5 it
// moves 4 rows on from the first. Rows added or removed on the server before that point therefore
// shift what it lands on.
void DataSet::Refresh() {
    checkActive();
    CheckBrowseMode();
    if (BeforeRefresh) BeforeRefresh(*this);
    int recNo = RecNo();
    DisableControls();
    try {
        Close();
        Open();
        if (recNo > 1) MoveBy(recNo - 1);
    } catch (...) {
        // Without this a failed reopening would leave the controls disabled for good, since the
        // calls are counted.
        EnableControls();
        throw;
    }
    EnableControls();
    if (AfterRefresh) AfterRefresh(*this);
}

// ---- rows ----

bool DataSet::fetchNext() {
    if (sourceDone_) return false;
    Record r;
    r.values = store_.allocate();
    try {
        if (!fetchSource(r.values)) {
            store_.release(r.values);
            sourceDone_ = true;
            return false;
        }
        if (anyConvert_)
            for (int i = 0; i < columnCount_; ++i) {
                Cell& c = r.values[i];
                if (!convert_[i] || c.isNull()) continue;
                try {
                    c.set(fields_[i]->convert(c.value()));
                } catch (const core::EConvertError&) {
                    // A value the declared type can't hold is kept as the server sent it.
                }
            }
        r.id = ++fetched_;
        // Calculated before the record joins rows_, so a handler that throws does not leave a
        // half-made row behind.
        if (hasCalc_) calcFields(r);
    } catch (...) {
        store_.release(r.values);
        throw;
    }
    rows_.push_back(r);
    return true;
}

void DataSet::FetchAll() {
    while (fetchNext()) {
    }
}

// Recomputes the calculated cells of one row through OnCalcFields. The record copy shares its
// cells with r, so what the handler sets lands in the real row. The previous record, flag and
// state are saved and put back, also on an exception, because the call can come in the middle of
// an edit or of another calculation.
void DataSet::calcFields(Record& r) {
    if (!hasCalc_) return;
    // Cleared first, so that a field the handler does not set ends up Null instead of keeping its
    // former value.
    for (size_t i = columnCount_; i < fields_.size(); ++i)
        if (fields_[i]->Calculated()) r.values[i].clear();
    if (!OnCalcFields) return;
    const Record savedRec = calcRecord_;
    const bool savedOn = calcOn_;
    DataSetState saved = state_;
    calcRecord_ = r;
    calcOn_ = true;
    // Assigned directly rather than through setState, so listeners are not told of this passing
    // state.
    state_ = DataSetState::CalcFields;
    auto restore = [&] {
        calcRecord_ = savedRec;
        calcOn_ = savedOn;
        state_ = saved;
    };
    try {
        OnCalcFields(*this);
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

// ---- field values ----

Variant DataSet::fieldValue(const Field& f) const {
    const Cell* c = fieldCell(f);
    return c ? c->value() : Variant();
}

// The value before the pending changes, as far back as it is known. If a row was fetched with 10,
// posted as 20 under cached updates and is now being edited to 30, the result is 10, from r->old;
// without r->old the edit's backup is used. An inserted row has no earlier value and gives Null.
Variant DataSet::fieldOldValue(const Field& f) const {
    Record* r = activeRecord();
    if (!r || f.index_ < 0 || f.index_ >= static_cast<int>(fields_.size()) || fields_[f.index_] != &f) return Variant();
    if (r->status == UpdateStatus::Inserted || (state_ == DataSetState::Insert && !calcOn_)) return Variant();
    if (r->old) return r->old[f.index_].value();
    // The backup belongs to the row being edited; during a calculation the active row may be
    // another one, hence the calcOn_ test.
    if (state_ == DataSetState::Edit && !calcOn_ && !backup_.empty()) return backup_[f.index_].value();
    return r->values[f.index_].value();
}

bool DataSet::fieldModified(const Field& f) const {
    // setFieldValue records blob fields only, so for other fields this is false even after a
    // change.
    return std::find(modifiedBlobs_.begin(), modifiedBlobs_.end(), f.index_) != modifiedBlobs_.end();
}

// Converts the value, stores it in the active row, then runs the field's handlers. In CalcFields
// state only calculated fields may be written, without handlers or events; otherwise the dataset
// must be in Edit or Insert.
void DataSet::setFieldValue(Field& f, const Variant& v) {
    checkActive();
    Record* r = activeRecord();
    if (fields_.empty() || f.index_ < 0 || fields_[f.index_] != &f) raise(QStringLiteral("campo '%1' não pertence ao dataset aberto").arg(f.FieldName()));
    if (state_ == DataSetState::CalcFields) {
        if (!f.Calculated()) raise(QStringLiteral("o campo '%1' não pode ser modificado").arg(f.FieldName()));
        r->values[f.index_].set(f.convert(v));
        return;
    }
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        raise(QStringLiteral("o dataset não está em modo de edição ou inserção (campo '%1')").arg(f.FieldName()));
    if (f.ReadOnly()) raise(QStringLiteral("o campo '%1' não pode ser modificado").arg(f.FieldName()));
    // Converted before the cell is touched, so a value the field cannot take leaves the old one in
    // place.
    Variant nv = f.convert(v);
    Cell& cell = r->values[f.index_];
    Cell previous = cell;
    // Stored before the handlers run, so that OnValidate and OnChange read the new value; if
    // either throws, the previous one is put back.
    cell.set(nv);
    try {
        if (f.OnValidate) f.OnValidate(f);
        if (f.OnChange) f.OnChange(f);
    } catch (...) {
        r->values[f.index_] = std::move(previous);
        throw;
    }
    modified_ = true;
    if (f.IsBlob() && !fieldModified(f)) modifiedBlobs_.push_back(f.index_);
    // Setting a calculated field must not recompute, because calcFields would clear the value just
    // stored.
    if (!f.Calculated()) calcFields(*r);
    notify(DataEvent::RecordChanged, &f);
}

void DataSet::assignValuesByPosition(DataSet& source) {
    // The shorter field list sets the limit: from 5 fields into 3, the first 3 are copied.
    const int n = std::min(FieldCount(), source.FieldCount());
    for (int i = 0; i < n; ++i)
        if (!fields_[i]->Calculated()) fields_[i]->setValue(source.Fields(i).Value());
}

// ---- states ----

void DataSet::setState(DataSetState s) {
    if (state_ == s) return;
    state_ = s;
    notify(DataEvent::StateChanged);
}

void DataSet::Edit() {
    checkActive();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return;
    // With no current row there is nothing to edit, so a new one is started; Insert makes its own
    // read-only check.
    if (cur_ < 0) {
        Insert();
        return;
    }
    if (readOnly_) raise(QStringLiteral("não é possível modificar um dataset somente leitura"));
    if (BeforeEdit) BeforeEdit(*this);
    const Cell* values = rows_[cur_].values;
    // A full copy of the row, calculated cells included. Cancel restores from it, and Post turns
    // it into the record's old values.
    backup_.assign(values, values + FieldCount());
    modified_ = false;
    modifiedBlobs_.clear();
    setState(DataSetState::Edit);
    if (AfterEdit) AfterEdit(*this);
}

// Adds an empty row at index and enters Insert state before OnNewRecord runs, so that the handler
// can already set initial values. Callers are expected to have left any earlier edit and run the
// Before events.
void DataSet::insertAt(int index) {
    Record r;
    r.values = store_.allocate();
    r.id = kInsertedIds + ++nextInsertId_;
    rows_.insert(rows_.begin() + index, r);
    cur_ = index;
    bof_ = eof_ = false;
    backup_.clear();
    modified_ = false;
    modifiedBlobs_.clear();
    setState(DataSetState::Insert);
    try {
        if (OnNewRecord) OnNewRecord(*this);
        calcFields(rows_[cur_]);
    } catch (...) {
        // The new row is dropped and the dataset goes back to browse.
        eraseRow(cur_);
        cur_ = std::min(index, static_cast<int>(rows_.size()) - 1);
        // The row that moved into this place may be hidden, so the next visible one is taken, or
        // else the one before.
        if (cur_ >= 0 && !visible(cur_)) cur_ = nextVisible(cur_) >= 0 ? nextVisible(cur_) : prevVisible(cur_);
        eof_ = bof_ = cur_ < 0;
        setState(DataSetState::Browse);
        notify(DataEvent::DataSetChanged);
        throw;
    }
    notify(DataEvent::DataSetChanged);
    if (AfterInsert) AfterInsert(*this);
    if (AfterScroll) AfterScroll(*this);
}

void DataSet::Insert() {
    checkActive();
    CheckBrowseMode();
    if (readOnly_) raise(QStringLiteral("não é possível modificar um dataset somente leitura"));
    if (BeforeInsert) BeforeInsert(*this);
    if (BeforeScroll) BeforeScroll(*this);
    // The new row takes the current row's place and pushes it down; without a current row it goes
    // to the end of those loaded. cur_ is read after the events, which may have moved it.
    insertAt(cur_ >= 0 ? cur_ : static_cast<int>(rows_.size()));
}

void DataSet::Append() {
    checkActive();
    CheckBrowseMode();
    if (readOnly_) raise(QStringLiteral("não é possível modificar um dataset somente leitura"));
    if (BeforeInsert) BeforeInsert(*this);
    if (BeforeScroll) BeforeScroll(*this);
    // Rows still waiting in the source would otherwise be added behind the new one, and it would
    // no longer be last.
    FetchAll();
    insertAt(static_cast<int>(rows_.size()));
}

// Ends an edit or insert by keeping the row, and does nothing in other states. An exception from
// the rules, the required fields or the write leaves the dataset in its editing state with the
// backup intact, so the user can correct the values or cancel.
void DataSet::Post() {
    checkActive();
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
    // Controls hand over what was typed in them here, before BeforePost and the required fields
    // are checked.
    notify(DataEvent::UpdateData);
    if (BeforePost) BeforePost(*this);
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;  // the rule cancelled it
    for (Field* f : fields_)
        if (f->Required() && !f->Calculated() && f->IsNull())
            raise(QStringLiteral("o campo '%1' deve ser informado").arg(f->DisplayLabel()));
    Record& r = rows_[cur_];
    const bool inserting = state_ == DataSetState::Insert;
    if (cachedUpdates_) {
        // An edit of a row already marked changes neither its mark nor its old values: an inserted
        // row stays Inserted, and a modified one keeps the values from before its first change.
        if (inserting) {
            setStatus(r, UpdateStatus::Inserted);
        } else if (r.status == UpdateStatus::Unmodified) {
            r.old = copyOfBackup();
            setStatus(r, UpdateStatus::Modified);
        }
    } else {
        // Written now; a refusal leaves the row in edit with what was typed.
        Cell* added = !inserting && !r.old ? copyOfBackup() : nullptr;
        // Set for the duration of the write, so that writeRecords has the original values beside
        // the new ones; released again whether it succeeds or fails.
        if (added) r.old = added;
        UpdateStatus keepStatus = r.status;
        r.status = inserting ? UpdateStatus::Inserted : UpdateStatus::Modified;
        try {
            writeRecords({&r});
        } catch (...) {
            if (added) {
                store_.release(added);
                r.old = nullptr;
            }
            r.status = keepStatus;
            throw;
        }
        store_.release(r.old);
        r.old = nullptr;
        r.status = UpdateStatus::Unmodified;
    }
    // Dropped only now that the row is accepted; until here Cancel would still need it.
    backup_.clear();
    modified_ = false;
    modifiedBlobs_.clear();
    calcFields(r);
    setState(DataSetState::Browse);
    notify(DataEvent::DataSetChanged);
    if (AfterPost) AfterPost(*this);
}

void DataSet::Cancel() {
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
    if (BeforeCancel) BeforeCancel(*this);
    if (state_ == DataSetState::Insert) {
        int at = cur_;
        eraseRow(at);
        // After the erase, the row that followed stands at the same index, so the search starts
        // just before it; failing that, it goes back to an earlier row.
        cur_ = nextVisible(at - 1);
        if (cur_ < 0) cur_ = prevVisible(at);
        bof_ = eof_ = cur_ < 0;
    } else {
        std::copy(backup_.begin(), backup_.end(), rows_[cur_].values);
    }
    backup_.clear();
    modified_ = false;
    modifiedBlobs_.clear();
    setState(DataSetState::Browse);
    notify(DataEvent::DataSetChanged);
    if (AfterCancel) AfterCancel(*this);
}

// Ends an edit on the way to another action: changed rows are posted, untouched ones cancelled, so
// a new row in which nothing was set disappears.
void DataSet::leaveEditing() {
    checkActive();
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
    // Must come before the test of modified_, because a control may set a field only when asked
    // for its data.
    notify(DataEvent::UpdateData);
    if (modified_) Post();
    else Cancel();
}

// Removes the current row: a row still being inserted is just cancelled, without cached updates
// the deletion is written first, and with them a fetched row stays in rows_ marked Deleted until
// the changes are applied or dropped.
void DataSet::Delete() {
    checkActive();
    if (state_ == DataSetState::Insert) {
        Cancel();
        return;
    }
    if (cur_ < 0) raise(QStringLiteral("não é possível excluir: o dataset está vazio"));
    if (readOnly_) raise(QStringLiteral("não é possível modificar um dataset somente leitura"));
    if (BeforeDelete) BeforeDelete(*this);
    if (BeforeScroll) BeforeScroll(*this);
    Record& r = rows_[cur_];
    // Undoes the unposted edits, so that the deletion works with the row as it was before editing
    // began.
    if (state_ == DataSetState::Edit) std::copy(backup_.begin(), backup_.end(), r.values);
    const int at = cur_;
    if (!cachedUpdates_) {
        UpdateStatus keep = r.status;
        r.status = UpdateStatus::Deleted;
        try {
            writeRecords({&r});
        } catch (...) {
            r.status = keep;
            throw;
        }
        eraseRow(at);
        cur_ = nextVisible(at - 1);
    } else if (r.status == UpdateStatus::Inserted) {
        // The row was added under cached updates and not written yet, so it can vanish without
        // leaving a deletion to send.
        eraseRow(at);
        cur_ = nextVisible(at - 1);
    } else {
        setStatus(r, UpdateStatus::Deleted);
        ++deletedCount_;
        // The marked row keeps its index, so the search starts after it; where the row was erased,
        // the next one has moved into its place and the search starts at at - 1.
        cur_ = nextVisible(at);
    }
    if (cur_ < 0) cur_ = prevVisible(std::min(at, static_cast<int>(rows_.size())));
    bof_ = false;
    eof_ = cur_ < 0;
    if (cur_ < 0) bof_ = true;
    backup_.clear();
    modified_ = false;
    modifiedBlobs_.clear();
    setState(DataSetState::Browse);
    notify(DataEvent::DataSetChanged);
    if (AfterDelete) AfterDelete(*this);
    if (AfterScroll) AfterScroll(*this);
}

void DataSet::eraseRow(int index) {
    Record& r = rows_[index];
    if (r.status != UpdateStatus::Unmodified) --pendingCount_;
    if (r.status == UpdateStatus::Deleted) --deletedCount_;
    store_.release(r.values);
    store_.release(r.old);
    rows_.erase(rows_.begin() + index);
    // A row removed above the current one shifts it up by one. When the current row itself goes,
    // cur_ keeps its number and the caller must choose a new position.
    if (cur_ > index) --cur_;
}

// Numbers a row when it first leaves Unmodified and keeps that number through later changes:
// Modified as change 1 and then Deleted, it is still change 1. Returning to Unmodified resets the
// number to 0.
void DataSet::setStatus(Record& r, UpdateStatus s) {
    const bool was = r.status != UpdateStatus::Unmodified, now = s != UpdateStatus::Unmodified;
    if (!was && now) {
        ++pendingCount_;
        r.changeSeq = ++changeSeq_;
    }
    if (was && !now) {
        --pendingCount_;
        r.changeSeq = 0;
    }
    r.status = s;
}

// Writes nothing: unless a derived dataset supplies its own, Post and Delete change just the rows
// in memory.
void DataSet::writeRecords(const std::vector<const Record*>&) {}

// The cells come from store_ and belong to the caller, who keeps them as a record's old values or
// releases them.
Cell* DataSet::copyOfBackup() {
    Cell* row = store_.allocate();
    std::copy(backup_.begin(), backup_.end(), row);
    return row;
}

// ---- controls ----

void DataSet::EnableControls() {
    // Calls are counted, so after two DisableControls the second EnableControls is the one that
    // notifies; a surplus call is ignored. The two events make the controls catch up with what was
    // held back.
    if (disableCount_ == 0) return;
    if (--disableCount_ == 0) {
        notify(DataEvent::StateChanged);
        notify(DataEvent::DataSetChanged);
    }
}

void DataSet::tellSources(DataEvent e, Field* f) {
    // Two events pass even while controls are disabled: UpdateData, because Post needs what was
    // typed, and ActiveChanged, because sources must learn that the dataset opened or closed.
    if (disableCount_ > 0 && e != DataEvent::UpdateData && e != DataEvent::ActiveChanged) return;
    // A source may detach itself while being told.
    std::vector<DataSource*> copy = sources_;
    // The live list is checked before each call, since one source's reaction may detach another,
    // whose pointer in the copy could then be stale.
    for (DataSource* s : copy)
        if (std::find(sources_.begin(), sources_.end(), s) != sources_.end()) s->dataEvent(e, f);
}

void DataSet::resync() { notify(DataEvent::DataSetChanged); }

}  // namespace db
