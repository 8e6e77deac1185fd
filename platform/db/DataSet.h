#pragma once
// The dataset: fields over rows, the states inactive/browse/edit/insert, the
// events the system's rules hang on, navigation, bookmarks, Locate, filters
// and the cache of changed rows. Query and MemTable supply the rows.
//
// The contract every rule relies on. "Events" are the handlers below, fired in the
// order given; "tells" is a notice to the data sources (controls), which a
// DisableControls holds back except UpdateData and ActiveChanged. A handler that
// raises stops the operation there and the exception reaches the caller; what it
// leaves behind is given for each step.
//
// Open        Inactive -> Browse (nothing when already active).
//             BeforeOpen, source opened and fields bound, first row read, tells
//             ActiveChanged, AfterOpen, AfterScroll.
//             BeforeOpen raising, the source refusing or a declared field missing:
//             Inactive, nothing open. Reading the first row raising (source,
//             OnCalcFields, filter): Browse with no row current. AfterOpen raising:
//             open on the first row, AfterScroll not fired.
// Close       any -> Inactive. BeforeClose, source closed, rows and every pending
//             change dropped (no Cancel events), tells ActiveChanged, AfterClose.
//             BeforeClose raising: still open, nothing dropped.
// Refresh     CheckBrowseMode, BeforeRefresh, Close and Open (their events) with
//             controls disabled, back to the same row number (MoveBy), AfterRefresh.
//             A raise on the way leaves the dataset where that step left it (closed
//             when BeforeOpen raised) and the controls enabled again.
// Edit        Browse -> Edit; on an empty dataset it is Insert. Nothing in Edit or
//             Insert; raises on a read-only dataset. BeforeEdit, the row's values
//             kept for Cancel, StateChanged, AfterEdit.
//             BeforeEdit raising: Browse. AfterEdit raising: Edit.
// Insert      CheckBrowseMode (Post or Cancel of the row being edited, with their
// Append      events); raises on a read-only dataset. BeforeInsert, BeforeScroll,
//             (Append: every row read), a new row before the current one (Insert) or
//             at the end (Append), Insert and StateChanged, OnNewRecord, calculated
//             fields, tells DataSetChanged, AfterInsert, AfterScroll.
//             BeforeInsert or BeforeScroll raising: Browse where it was. OnNewRecord
//             or OnCalcFields raising: the new row dropped, Browse on a neighbour.
//             AfterInsert raising: Insert on the new row, AfterScroll not fired.
// Post        Edit/Insert -> Browse (nothing in Browse). Tells UpdateData (controls
//             hand over what they hold), BeforePost; when BeforePost left the row
//             (Cancel) it ends there, silently. Required fields checked, then:
//             cached updates: the row is marked Inserted or Modified with its stored
//             values kept (pending until CommitUpdates or CancelUpdates);
//             otherwise: written at once through the source (Query: its UpdateSql,
//             in a transaction of its own unless one is open).
//             Then calculated fields, StateChanged, tells DataSetChanged, AfterPost.
//             BeforePost raising, a required field empty or the write refused: the
//             row stays in Edit/Insert with what was typed and its status as before.
//             AfterPost raising: posted (Browse; with cached updates, pending).
// Cancel      Edit/Insert -> Browse (nothing in Browse). BeforeCancel, then an
//             inserted row is dropped (the next row, else the previous one, current)
//             or an edited row takes back the values it had at Edit, StateChanged,
//             tells DataSetChanged, AfterCancel.
//             BeforeCancel raising: still Edit/Insert with what was typed.
// Delete      In Insert it is Cancel. Raises on an empty or read-only dataset.
//             BeforeDelete, BeforeScroll, (in Edit the row takes back its values
//             from Edit), then: without cached updates written at once; with them
//             an inserted row is dropped and any other is marked Deleted and hidden.
//             The next row (else the previous) current, Browse, tells
//             DataSetChanged, AfterDelete, AfterScroll.
//             BeforeDelete or BeforeScroll raising: nothing changed. The write
//             refused: the row in place with its stored values, state unchanged
//             (an edit's typed values are gone). AfterDelete raising: deleted.
// First, Last, MoveBy, Next, Prior
//             CheckBrowseMode, BeforeScroll, the move (Last reads every row), tells
//             DataSetChanged when the row changed, AfterScroll. MoveBy fires both
//             scroll events even when it cannot move. BeforeScroll raising, or a row
//             failing to be read: not moved. AfterScroll raising: moved.
// setRecNo, Locate
//             CheckBrowseMode, then BeforeScroll, move, tells DataSetChanged,
//             AfterScroll, only when the row found differs from the current one;
//             finding nothing fires nothing.
// GotoBookmark
//             CheckBrowseMode; a bookmark of no row (or a deleted one) raises, with
//             nothing fired. Otherwise BeforeScroll, move, AfterScroll, also when it
//             names the current row.
// CheckBrowseMode
//             In Edit/Insert: tells UpdateData, then Post when a field was assigned
//             since Edit/Insert, otherwise Cancel (their events).
// Field assignment (Field::setValue and the As* setters)
//             Only in Edit/Insert (calculated fields also inside OnCalcFields);
//             the value converted to the field's type (EConvertError: nothing
//             changed), stored, Field::OnValidate, Field::OnChange, Modified,
//             calculated fields, tells RecordChanged. OnValidate or OnChange
//             raising: the field has its previous value again, Modified as before.
// OnCalcFields
//             Runs for every row read, after an assignment, Post, CancelUpdates and
//             RefreshRecordFrom, with State() CalcFields and the row judged as the
//             current one. Raising: state and current row as before; the operation
//             that ran it raises (a row being read is not added).
// Filter, Filtered, FilterOptions, refilter
//             CheckBrowseMode, the first row that passes current, tells
//             DataSetChanged. No scroll events.
// ApplyUpdates
//             CheckBrowseMode; nothing pending: nothing. Otherwise the pending rows
//             are written in the order of their first change (Query: through its
//             UpdateSql, which it must have, in one transaction of its own unless one
//             is open). No events. The cache does not change, also when writing
//             fails: every row stays pending; statements already run inside an open
//             transaction stay until it is rolled back.
// CommitUpdates
//             The pending rows become the stored ones: deleted rows go, the others
//             are unmodified, kept values dropped. No events, nothing told.
// CancelUpdates
//             Cancel (its events), then every pending row back as read: inserted
//             rows dropped, modified and deleted rows take their stored values. The
//             current row stays when still visible, else the first; tells
//             DataSetChanged. No other events.
// EnableControls
//             The last one tells StateChanged and DataSetChanged.
// A detail Query whose master source changes row or opens is closed and opened
// again (Close and Open, with their events); typing into the master's row does not.
#include "platform/db/DataSetRows.h"
#include "platform/db/Field.h"

#include <QHash>

#include <functional>
#include <memory>
#include <vector>

namespace db {

class DataSource;
class FilterExpression;

enum class DataSetState { Inactive, Browse, Edit, Insert, CalcFields };
enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };
enum class DataEvent { ActiveChanged, DataSetChanged, RecordChanged, StateChanged, UpdateData };

enum LocateOption { loCaseInsensitive = 1, loPartialKey = 2 };
enum FilterOption { foCaseInsensitive = 1, foNoPartialCompare = 2 };

// Identifies a row; stays valid while the row exists. Rows read from the server are
// numbered in fetch order, so a bookmark taken before a reopen finds the same position.
using Bookmark = quint64;

// A row in dataset order: its cells live in the dataset's row storage.
struct Record {
    Cell* values = nullptr;  // one per field
    Cell* old = nullptr;     // the stored values, once the cached row differs from them
    Bookmark id = 0;
    quint32 changeSeq = 0;  // order of the first cached change
    UpdateStatus status = UpdateStatus::Unmodified;
    Variant value(int i) const { return values[i].value(); }
    Variant oldValue(int i) const { return (old ? old : values)[i].value(); }
};

class DataSet {
public:
    using Event = std::function<void(DataSet&)>;

    explicit DataSet(QString name = {});
    virtual ~DataSet();
    DataSet(const DataSet&) = delete;
    DataSet& operator=(const DataSet&) = delete;

    const QString& Name() const { return name_; }
    void setName(const QString& n) { name_ = n; }
    int Tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

    // Persistent fields, declared before opening: they give a result column its type,
    // size and formats, or make up the structure of a memory table. Calculated fields
    // are filled by OnCalcFields.
    Field& addField(const QString& name, FieldType type, int size = 0);
    Field& addCalcField(const QString& name, FieldType type, int size = 0);

    int FieldCount() const { return static_cast<int>(fields_.size()); }
    Field& Fields(int i) const {
        if (i < 0 || i >= FieldCount()) badFieldIndex(i);
        return *fields_[i];
    }
    Field* FindField(const QString& name) const;
    Field& FieldByName(const QString& name) const;  // raises "<dataset>: campo 'X' não encontrado"
    Variant FieldValues(const QString& name) const { return FieldByName(name).Value(); }

    void Open();
    void Close();
    bool Active() const { return state_ != DataSetState::Inactive; }
    void setActive(bool on) { on ? Open() : Close(); }
    DataSetState State() const { return state_; }
    virtual void Refresh();

    void First();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    void Last();
    int MoveBy(int distance);
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty() const;
    int RecordCount();
    int RecNo();
    void setRecNo(int recNo);
    // keyFields "A;B"; keyValues one value or a QVariantList with one per field.
    bool Locate(const QString& keyFields, const Variant& keyValues, int options = 0);
    // Reads every row the source still holds.
    void FetchAll();

    Bookmark GetBookmark() const;
    void GotoBookmark(Bookmark b);
    bool BookmarkValid(Bookmark b);
    void FreeBookmark(Bookmark) {}

    void DisableControls() { ++disableCount_; }
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }

    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    // Posts a row in edit or insert when a field was assigned, otherwise cancels it.
    void CheckBrowseMode() {
        if (state_ == DataSetState::Browse) return;
        leaveEditing();
    }
    bool Modified() const { return modified_; }
    bool ReadOnly() const { return readOnly_; }
    void setReadOnly(bool v) { readOnly_ = v; }

    bool CachedUpdates() const { return cachedUpdates_; }
    void setCachedUpdates(bool v) { cachedUpdates_ = v; }
    bool UpdatesPending() const { return pendingCount_ > 0; }
    UpdateStatus RecordUpdateStatus() const;
    // Writes the pending rows; the cache stays as it is (also when writing fails).
    void ApplyUpdates();
    void CommitUpdates();  // marks the pending rows as stored
    void CancelUpdates();  // discards the pending changes
    // The current row, in browse with no change pending, takes source's current values (field
    // by position) as the values it was read with: nothing is written and nothing is pending.
    void RefreshRecordFrom(const DataSet& source);
    // The same, field by name: fields that source does not have keep their values.
    void RefreshRecordByName(const DataSet& source);

    const QString& Filter() const { return filterText_; }
    void setFilter(const QString& text);
    bool Filtered() const { return filtered_; }
    void setFiltered(bool on);
    int FilterOptions() const { return filterOptions_; }
    void setFilterOptions(int o) { filterOptions_ = o; refilter(); }
    std::function<void(DataSet&, bool& accept)> OnFilterRecord;
    // Re-reads the filter after a change that OnFilterRecord depends on.
    void refilter();

    // Copies the current row of source into this row in edit or insert, field by position.
    void assignValuesByPosition(DataSet& source);

    Event BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    Event BeforeInsert, OnNewRecord, AfterInsert, BeforeEdit, AfterEdit;
    Event BeforePost, AfterPost, BeforeCancel, AfterCancel, BeforeDelete, AfterDelete;
    Event BeforeScroll, AfterScroll, OnCalcFields, BeforeRefresh, AfterRefresh;

    // Raises EDatabaseError "<dataset name>: <what>".
    [[noreturn]] void raise(const QString& what) const;

protected:
    TextStore& rowTexts() { return store_.texts(); }  // where fetched rows keep their texts
    // The source of the rows: opened with its columns (none for a memory table).
    virtual void openSource(std::vector<ColumnInfo>& columns) = 0;
    // The next row into the cells row[0 .. columns), which hold Null; false when the
    // source holds no more.
    virtual bool fetchSource(Cell* row) = 0;
    virtual void closeSource() = 0;
    // Where rows are stored: Post without cached updates and ApplyUpdates write through here.
    virtual void writeRecords(const std::vector<const Record*>& records);
    virtual void beforeApply() {}
    // Declared data fields make up the row (memory table) instead of naming result columns.
    virtual bool declaredFieldsAreStructure() const { return false; }
    virtual int defaultStringSize() const { return 0; }

    std::vector<Record>& rows() { return rows_; }
    Record* activeRecord() const {
        if (calcOn_) return &calcRecord_;
        return size_t(unsigned(cur_)) < rows_.size() ? const_cast<Record*>(&rows_[cur_]) : nullptr;
    }
    void resync();  // after the rows were rearranged: tells the controls
    void notify(DataEvent e, Field* f = nullptr) {
        if (!sources_.empty()) tellSources(e, f);
    }

private:
    friend class Field;
    friend class DataSource;
    void checkActive() const {
        if (!Active()) raiseInactive();
    }
    [[noreturn]] void raiseInactive() const;
    void leaveEditing();
    void refreshRecord(const DataSet& source, bool byName);
    void tellSources(DataEvent e, Field* f);
    [[noreturn]] void badFieldIndex(int i) const;
    void setState(DataSetState s);
    void bindFields(const std::vector<ColumnInfo>& columns);
    bool fetchNext();
    // A row not deleted passes at once when no filter is on.
    bool visible(int index) {
        if (rows_[index].status == UpdateStatus::Deleted) return false;
        return (!filtered_ || (!filter_ && !OnFilterRecord)) || passesFilter(index);
    }
    bool passesFilter(int index);
    int nextVisible(int from) {
        const int i = from + 1;
        if (i < static_cast<int>(rows_.size()) ? visible(i) : fetchNext() && visible(i)) return i;
        return nextVisibleAfter(i);
    }
    int nextVisibleAfter(int from);
    int prevVisible(int from);
    void moveTo(int index);
    void scrollTo(int index);
    int indexOf(Bookmark b);
    void setStatus(Record& r, UpdateStatus s);
    void eraseRow(int index);
    void calcFields(Record& r);
    const Cell* fieldCell(const Field& f) const {
        const unsigned i = unsigned(f.Index());
        if (i >= fields_.size() || fields_[i] != &f) return nullptr;
        if (calcOn_) return &calcRecord_.values[i];
        const size_t at = size_t(unsigned(cur_));
        return at < rows_.size() ? &rows_[at].values[i] : nullptr;
    }
    Variant fieldValue(const Field& f) const;
    void setFieldValue(Field& f, const Variant& v);
    bool fieldModified(const Field& f) const;
    Variant fieldOldValue(const Field& f) const;
    void insertAt(int index);
    Cell* copyOfBackup();

    QString name_;
    int tag_ = 0;
    DataSetState state_ = DataSetState::Inactive;
    std::vector<std::unique_ptr<Field>> declared_;
    std::vector<std::unique_ptr<Field>> defaults_;
    std::vector<Field*> fields_;
    mutable QHash<QString, Field*> fieldIndex_;  // built on the first search after the fields change
    mutable QHash<QString, Field*> fieldExact_;  // the same by the names as written
    void indexFields() const;
    std::vector<char> convert_;  // per column: the declared type differs from the server's
    bool anyConvert_ = false;
    int columnCount_ = 0;
    bool hasCalc_ = false;

    RowStore store_;
    std::vector<Record> rows_;
    int cur_ = -1;
    bool bof_ = true, eof_ = true;
    bool sourceDone_ = true;
    quint64 fetched_ = 0;
    quint64 nextInsertId_ = 0;
    quint32 changeSeq_ = 0;
    int pendingCount_ = 0;
    int deletedCount_ = 0;

    std::vector<Cell> backup_;  // the row as it was when edit started
    bool modified_ = false;
    std::vector<int> modifiedBlobs_;
    // The row OnCalcFields or a filter is looking at, instead of the current one.
    mutable Record calcRecord_;
    bool calcOn_ = false;

    bool readOnly_ = false;
    bool cachedUpdates_ = false;
    int disableCount_ = 0;

    QString filterText_;
    bool filtered_ = false;
    int filterOptions_ = 0;
    std::unique_ptr<FilterExpression> filter_;

    std::vector<DataSource*> sources_;
};

// ---- the plain field reads ----

inline QString Field::AsString() const {
    const Cell* c = owner_.fieldCell(*this);
    if (c && c->isText()) return c->string();
    return asString(c);
}

inline qint64 Field::AsInteger() const {
    const Cell* c = owner_.fieldCell(*this);
    if (c && c->kind() == Cell::Int) return c->integer();
    return asInteger(c);
}

inline double Field::AsFloat() const {
    const Cell* c = owner_.fieldCell(*this);
    if (c && c->kind() == Cell::Float) return c->number();
    return asFloat(c);
}

inline core::TDateTime Field::AsDateTime() const {
    const Cell* c = owner_.fieldCell(*this);
    if (c && c->kind() == Cell::Date) return core::TDateTime(c->number());
    return asDateTime(c);
}

}  // namespace db
