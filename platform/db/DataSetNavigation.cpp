// Moving over the rows: navigation, positions, bookmarks, Locate and the filter.
#include "platform/db/DataSet.h"

#include "platform/core/Exceptions.h"
#include "platform/db/Filter.h"

namespace db {

// Judges a row that need not be the current one by making it calcRecord_ for the duration. The
// previous record and flag are put back on both the normal and the throwing path, so calls can
// nest and a failing filter leaves field reads as they were.
bool DataSet::passesFilter(int index) {
    const Record& r = rows_[index];
    const Record saved = calcRecord_;
    const bool savedOn = calcOn_;
    calcRecord_ = r;  // the filter reads the fields of the row it judges
    calcOn_ = true;
    Cell* values = r.values;
    bool accept = true;
    try {
        if (filter_) accept = filter_->matches([values](int i) -> Variant { return values[i].value(); }, filterOptions_);
        // The handler is asked only about rows the expression has already accepted, and starts
        // from accept = true.
        if (accept && OnFilterRecord) OnFilterRecord(*this, accept);
    } catch (...) {
        calcRecord_ = saved;
        calcOn_ = savedOn;
        throw;
    }
    calcRecord_ = saved;
    calcOn_ = savedOn;
    return accept;
}

// Rows are read on demand: when the index passes the last row held, one more is fetched and judged
// in the same turn. -1 means that fetching has ended with no visible row after from.
int DataSet::nextVisibleAfter(int from) {
    for (int i = from + 1;; ++i) {
        if (i >= static_cast<int>(rows_.size()) && !fetchNext()) return -1;
        if (visible(i)) return i;
    }
}

int DataSet::prevVisible(int from) {
    // Starting from the row count is allowed and begins at the last row. Nothing is fetched here,
    // so a caller that wants the real end calls FetchAll first, as Last does.
    for (int i = std::min(from, static_cast<int>(rows_.size())) - 1; i >= 0; --i)
        if (visible(i)) return i;
    return -1;
}

void DataSet::moveTo(int index) {
    if (index == cur_) return;
    cur_ = index;
    notify(DataEvent::DataSetChanged);
}

// A jump to a row with the scroll events around it.
void DataSet::scrollTo(int index) {
    CheckBrowseMode();
    if (BeforeScroll) BeforeScroll(*this);
    // The flags are settled before moveTo notifies, so listeners already see them as they will
    // stay.
    bof_ = eof_ = false;
    moveTo(index);
    if (AfterScroll) AfterScroll(*this);
}

void DataSet::First() {
    checkActive();
    CheckBrowseMode();
    if (BeforeScroll) BeforeScroll(*this);
    int i = nextVisible(-1);
    // Compared before cur_ is overwritten. Scroll events fire even when the row stays the same,
    // but DataSetChanged is sent only on a real move.
    bool moved = i != cur_;
    cur_ = i;
    bof_ = true;
    eof_ = i < 0;
    if (moved) notify(DataEvent::DataSetChanged);
    if (AfterScroll) AfterScroll(*this);
}

void DataSet::Last() {
    checkActive();
    CheckBrowseMode();
    if (BeforeScroll) BeforeScroll(*this);
    FetchAll();
    int i = prevVisible(static_cast<int>(rows_.size()));
    bool moved = i != cur_;
    cur_ = i;
    eof_ = true;
    bof_ = i < 0;
    if (moved) notify(DataEvent::DataSetChanged);
    if (AfterScroll) AfterScroll(*this);
}

// Steps over visible rows only and returns the signed number of steps made. From the third of five
// visible rows, MoveBy(4) makes two steps, sets eof_, stays on the fifth row and returns 2;
// MoveBy(-1) from there returns -1 and clears eof_.
int DataSet::MoveBy(int distance) {
    checkActive();
    CheckBrowseMode();
    if (BeforeScroll) BeforeScroll(*this);
    int moved = 0;
    if (cur_ < 0) {
        bof_ = eof_ = true;
    } else {
        int i = cur_;
        while (distance > 0) {
            int n = nextVisible(i);
            // Leaving here keeps distance above zero, so the backward loop below does not run.
            if (n < 0) { eof_ = true; break; }
            i = n;
            --distance;
            ++moved;
            bof_ = false;
        }
        while (distance < 0) {
            int p = prevVisible(i);
            if (p < 0) { bof_ = true; break; }
            i = p;
            ++distance;
            --moved;
            eof_ = false;
        }
        if (moved > 0) bof_ = false;
        if (moved < 0) eof_ = false;
        // One notification for the whole move, however many rows were stepped over.
        moveTo(i);
    }
    if (AfterScroll) AfterScroll(*this);
    return moved;
}

bool DataSet::IsEmpty() const {
    return cur_ < 0 && state_ != DataSetState::Insert;
}

int DataSet::RecordCount() {
    if (!Active()) return 0;
    FetchAll();
    // With no deleted rows and no filter in force every row counts, and the scan that would run
    // the filter on each row is spared.
    if (deletedCount_ == 0 && (!filtered_ || (!filter_ && !OnFilterRecord))) return static_cast<int>(rows_.size());
    int n = 0;
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i)
        if (visible(i)) ++n;
    return n;
}

int DataSet::RecNo() {
    if (cur_ < 0) return 0;
    if (deletedCount_ == 0 && (!filtered_ || (!filter_ && !OnFilterRecord))) return cur_ + 1;
    int n = 0;
    // The current row counts even if it no longer passes the filter, so the number is at least 1
    // whenever there is a current row.
    for (int i = 0; i <= cur_; ++i)
        if (i == cur_ || visible(i)) ++n;
    return n;
}

// Walks recNo visible rows from the start. A number beyond the end stops at the last visible row;
// zero or a negative one moves nothing.
void DataSet::setRecNo(int recNo) {
    checkActive();
    int i = -1;
    for (int k = 0; k < recNo; ++k) {
        int n = nextVisible(i);
        if (n < 0) break;
        i = n;
    }
    if (i >= 0 && i != cur_) scrollTo(i);
}

// ---- bookmarks ----

Bookmark DataSet::GetBookmark() const {
    // 0 stands for no current row, and indexOf refuses it.
    return cur_ >= 0 && cur_ < static_cast<int>(rows_.size()) ? rows_[cur_].id : 0;
}

int DataSet::indexOf(Bookmark b) {
    if (b == 0 || !Active()) return -1;
    // Ids up to 2^40 are measured against the count of fetched rows: for id 500 with 200 fetched,
    // reading goes on until the count reaches 500 or the rows end. Larger ids are sought only
    // among the rows already held.
    while (b <= (Bookmark(1) << 40) && fetched_ < b && fetchNext()) {
    }
    // A row marked deleted is still in rows_, but its bookmark is reported as not found.
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i)
        if (rows_[i].id == b) return rows_[i].status == UpdateStatus::Deleted ? -1 : i;
    return -1;
}

bool DataSet::BookmarkValid(Bookmark b) { return indexOf(b) >= 0; }

void DataSet::GotoBookmark(Bookmark b) {
    checkActive();
    CheckBrowseMode();
    int i = indexOf(b);
    if (i < 0) raise(QStringLiteral("registro não encontrado (marcador inválido)"));
    scrollTo(i);
}

// ---- Locate ----

bool DataSet::Locate(const QString& keyFields, const Variant& keyValues, int options) {
    checkActive();
    CheckBrowseMode();
    QStringList names = keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    std::vector<Field*> keys;
    for (const QString& n : names) keys.push_back(&FieldByName(n.trimmed()));
    // A list supplies one value per key field; a single value is treated as a list of one.
    QVariantList values = keyValues.typeId() == QMetaType::QVariantList ? keyValues.toList() : QVariantList{keyValues};
    if (static_cast<int>(values.size()) != static_cast<int>(keys.size()))
        raise(QStringLiteral("Locate: %1 campos e %2 valores").arg(keys.size()).arg(values.size()));
    // The searched values take the types of their fields once.
    for (size_t k = 0; k < keys.size(); ++k) {
        if (core::VarIsNull(values[k]) || keys[k]->DataType() == FieldType::String) continue;
        try {
            values[k] = keys[k]->convert(values[k]);
        } catch (const core::EConvertError&) {
            // A value that cannot take the type of its field cannot equal any row, so this is a
            // failed search and not an error.
            return false;
        }
    }
    const bool ci = options & loCaseInsensitive, partial = options & loPartialKey;
    for (int i = nextVisible(-1); i >= 0; i = nextVisible(i)) {
        const Record& r = rows_[i];
        bool all = true;
        for (size_t k = 0; k < keys.size() && all; ++k) {
            const Variant v = r.value(keys[k]->Index());
            const Variant& want = values[k];
            // Null matches only Null; neither prefix nor value comparison sees one.
            if (core::VarIsNull(want) || core::VarIsNull(v)) {
                all = core::VarIsNull(want) && core::VarIsNull(v);
            } else if (partial && core::VarIsStr(want)) {
                all = core::VarToStr(v).startsWith(want.toString(), ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
            } else {
                all = compareValues(v, want, ci) == 0;
            }
        }
        if (all) {
            // A match on the current row returns true without scroll events.
            if (i != cur_) scrollTo(i);
            return true;
        }
    }
    return false;
}

// ---- filter ----

void DataSet::setFilter(const QString& text) {
    filterText_ = text;
    filter_.reset();
    // Names are resolved to field indexes while parsing, so a closed dataset keeps only the text;
    // setFiltered compiles it later if it is still uncompiled.
    if (Active() && !text.trimmed().isEmpty()) {
        filter_ = FilterExpression::parse(text, name_, [this](const QString& n) {
            Field* f = FindField(n);
            return f ? f->Index() : -1;
        });
    }
    refilter();
}

void DataSet::setFiltered(bool on) {
    if (filtered_ == on) return;
    filtered_ = on;
    if (on && Active() && !filter_ && !filterText_.trimmed().isEmpty()) {
        // setFilter ends in refilter itself, so returning here avoids a second pass.
        setFilter(filterText_);
        return;
    }
    refilter();
}

void DataSet::refilter() {
    if (!Active()) return;
    CheckBrowseMode();
    // As after any change of the filter, the first row that passes is current.
    cur_ = nextVisible(-1);
    bof_ = true;
    eof_ = cur_ < 0;
    notify(DataEvent::DataSetChanged);
}

UpdateStatus DataSet::RecordUpdateStatus() const {
    Record* r = activeRecord();
    return r ? r->status : UpdateStatus::Unmodified;
}

}  // namespace db
