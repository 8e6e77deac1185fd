/*
 * Presents the dataset's rows to the view and writes edited cells back to the dataset. Three row
 * numberings meet here: positions in the dataset's order, which rows_ uses; display rows, which
 * the view uses; and, between them, order_ when sorted, display_ when grouped, or expanded_ when
 * detail rows are mixed in. dataRow and displayRowOf translate between them. The dataset's
 * notifications arrive through Link and end in a full reset or a plain repaint. shown_ is the
 * number of data rows the view has been told of, so it changes inside an insert or reset.
 */
#include "platform/ui/GridModel.h"

#include "platform/db/FieldFormat.h"
#include "platform/db/Filter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Grid.h"

#include <QFont>

#include <algorithm>
#include <numeric>

namespace ui {

namespace ff = db::fieldformat;

// Carries the dataset's notifications to the model. Opening or closing rebuilds from nothing and
// forgets the open rows, while a change of the data keeps those whose bookmarks are still found.
class GridModel::Link : public db::DataLink {
public:
    explicit Link(GridModel& m) : m_(m) {}
    void activeChanged() override { m_.rebuild(); }
    void dataSetChanged() override { m_.dataSetChanged(); }
    void recordChanged(db::Field*) override { m_.recordChanged(); }
    void updateData() override { m_.takeOpenEditor(); }

private:
    GridModel& m_;
};

namespace {

// The text an editor starts with: null gives an empty one, and the column's display format is not
// applied, so that the user edits the plain value.
QString editText(const db::Variant& v) {
    if (core::VarIsNull(v)) return {};
    if (core::VarIsDate(v)) return ff::dateText(v.value<core::TDateTime>());
    if (v.typeId() == QMetaType::Double) return ff::numberText(v.toDouble());
    return core::VarToStr(v);
}

bool isNumeric(const db::Field* f) {
    return f && (f->DataType() == db::FieldType::Float || f->DataType() == db::FieldType::Integer);
}

// Null counts as unchecked. A value that is not a bool is compared as text with the column's
// checked value, ignoring case: with the default "1", a stored 1 is checked and 0 or 2 is not.
bool isChecked(const GridColumn& c, const db::Variant& v) {
    if (core::VarIsNull(v)) return false;
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    return core::VarToStr(v).compare(c.ValueChecked(), Qt::CaseInsensitive) == 0;
}

}  // namespace

GridModel::GridModel(DBGrid& grid) : grid_(grid), link_(std::make_unique<Link>(*this)) {}
GridModel::~GridModel() = default;

db::DataSource* GridModel::source() const { return link_->dataSource(); }

void GridModel::setSource(db::DataSource* source) {
    link_->setDataSource(source);
    // Rebuilt here as well as from the link's activeChanged, so the rows are reset whether or not
    // the link reports a change.
    rebuild();
}

db::DataSet* GridModel::dataSet() const { return link_->active() ? link_->dataSet() : nullptr; }

// Rows are read in place: not while the dataset holds its controls, nor after it went.
bool GridModel::readable() const {
    db::DataSet* ds = dataSet();
    return ds && ds == rows_.dataSet() && !ds->ControlsDisabled();
}

void GridModel::rebuild() {
    beginResetModel();
    rows_.setDataSet(dataSet());
    for (auto& c : grid_.columns_) c->lookupLoaded_ = false;
    // Groups, the footer, a key filter and a sort need every row, so those cases give up reading
    // by pages.
    if (grid_.groupColumn_ || grid_.FooterVisible() || rows_.keyFiltered() || sortColumn_) rows_.fetchAll();
    shown_ = rows_.count();
    expandedMarks_.clear();  // another dataset, or the same opened again
    expanded_.clear();
    regroup();
    resort();
    endResetModel();
    // Spans and detail widgets are tied to display rows, so they are laid out after the reset,
    // when the view knows the new ones.
    relayDisplay();
    grid_.detailRowsChanged();
}

void GridModel::dataSetChanged() {
    // Taken before the reload, to compare what the view knows with what there is now.
    const int before = displayCount();
    const bool grouped = grid_.groupColumn_ != nullptr;
    rows_.reload();
    if (grid_.FooterVisible() || grouped || rows_.keyFiltered() || sortColumn_) rows_.fetchAll();
    // Has to come before the test below, which uses the new size of expanded_.
    const bool moved = resolveExpanded();
    // When the plain order has the same number of rows and the open ones stayed put, a repaint is
    // enough and the view keeps its selection and scroll position. With 50 rows and 2 open, before
    // is 52; one inserted record makes 53 and leads to a reset. Sorted or grouped rows are reset
    // in any case, as a changed value may move a row.
    if (!grouped && !sorted() && !moved && rows_.count() + int(expanded_.size()) == before) {
        if (before > 0) emit dataChanged(index(0, 0), index(before - 1, columnCount() - 1));
    } else {
        beginResetModel();
        shown_ = rows_.count();
        regroup();
        resort();
        endResetModel();
        relayDisplay();
    }
    grid_.summariesChanged();
    grid_.syncCurrent();
    grid_.detailRowsChanged();
}

// The expanded rows found again by their bookmarks; answers whether any moved or went.
bool GridModel::resolveExpanded() {
    std::vector<db::Bookmark> marks;
    std::vector<int> rows;
    for (db::Bookmark b : expandedMarks_) {
        const int r = rows_.rowOf(b);
        // Rows whose bookmarks are gone drop out here.
        if (r >= 0 && r < std::max(shown_, rows_.count())) rows.push_back(r), marks.push_back(b);
    }
    // An index is sorted instead of the rows, so that rows and bookmarks move together: rows {7,
    // 2} give the order {1, 0}, and both lists are then read in that order. expanded_ must stay
    // ascending for the binary searches below.
    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return rows[a] < rows[b]; });
    std::vector<int> sorted;
    std::vector<db::Bookmark> sortedMarks;
    for (size_t i : order) sorted.push_back(rows[i]), sortedMarks.push_back(marks[i]);
    const bool moved = sorted != expanded_;
    expanded_ = std::move(sorted);
    expandedMarks_ = std::move(sortedMarks);
    return moved;
}

void GridModel::recordChanged() {
    // The current row has no display row when its group is collapsed; then just the summaries are
    // refreshed.
    const int row = displayRowOf(rows_.currentRow());
    if (row >= 0) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    grid_.summariesChanged();
}

// Text still in an open cell editor is handed over through the delegate when the dataset asks for
// pending input, as the editor would do on closing.
void GridModel::takeOpenEditor() {
    if (!editor_ || !editorIndex_.isValid()) return;
    if (auto* d = grid_.itemDelegateForIndex(editorIndex_)) d->setModelData(editor_, this, editorIndex_);
}

int GridModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return displayCount();
}

int GridModel::displayCount() const {
    // Group header rows are already in display_; without groups, each open row adds its detail
    // row, so 50 rows with 2 open make 52.
    return grid_.groupColumn_ ? int(display_.size()) : shown_ + int(expanded_.size());
}

bool GridModel::levelShown() const { return grid_.levelShown(); }

int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : grid_.ColumnCount(); }

bool GridModel::canFetchMore(const QModelIndex& parent) const {
    // Grouped and sorted rows are not paged: a row fetched later could belong anywhere among them,
    // not just at the end.
    return !parent.isValid() && !grid_.groupColumn_ && !sorted() && readable() && rows_.canFetchMore();
}

void GridModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    rows_.fetchMore(kFetchStep);
    if (rows_.count() <= shown_) return;
    const int at = displayCount();
    // New rows go after all display rows, detail rows included. With 50 shown, 2 open and 100 now
    // read, the inserted range is 52 to 101. rowCount goes by shown_, not by rows_, so it still
    // gives the old number until shown_ is set between begin and end.
    beginInsertRows({}, at, at + rows_.count() - shown_ - 1);
    shown_ = rows_.count();
    endInsertRows();
}

void GridModel::fetchAllRows() {
    if (grid_.groupColumn_ || sorted() || !readable()) return;
    rows_.fetchAll();
    if (rows_.count() <= shown_) return;
    const int at = displayCount();
    beginInsertRows({}, at, at + rows_.count() - shown_ - 1);
    shown_ = rows_.count();
    endInsertRows();
    grid_.layoutDetails();
}

// ---- sort

bool GridModel::sorted() const { return sortColumn_ && sortColumn_->Field() && !grid_.groupColumn_; }

void GridModel::setSort(GridColumn* column, bool descending) {
    // Must come before sortColumn_ is set: setRowExpanded refuses while sorted, and the collapsing
    // loop relies on it to empty expanded_. The detail grids themselves are let go by relayDisplay
    // below, through layoutDetails.
    collapseAllRows();
    beginResetModel();
    sortColumn_ = column;
    sortDesc_ = descending;
    if (column && readable()) {
        rows_.fetchAll();
        shown_ = rows_.count();
    }
    resort();
    endResetModel();
    relayDisplay();
    // The reset cleared the view's current cell, so it is set again from the dataset.
    grid_.syncCurrent();
}

// Equal values keep the dataset's order between them.
void GridModel::resort() {
    order_.clear();
    position_.clear();
    // With both lists left empty, dataRow and displayRowOf answer -1 while a sort is set but the
    // rows cannot be read.
    if (!sorted() || !readable()) return;
    const int fi = sortColumn_->Field()->Index();
    order_.resize(size_t(shown_));
    std::iota(order_.begin(), order_.end(), 0);
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
        const int c = db::compareValues(rows_.value(a, fi), rows_.value(b, fi), false);
        // Descending turns the comparison round rather than the finished list, which would also
        // reverse equal values.
        return sortDesc_ ? c > 0 : c < 0;
    });
    // position_ is the inverse of order_: the values 3, 1, 2 sort to order_ {1, 2, 0} and
    // position_ {2, 0, 1}. Rows read but not shown keep -1.
    position_.assign(size_t(rows_.count()), -1);
    for (size_t i = 0; i < order_.size(); ++i) position_[size_t(order_[i])] = int(i);
}

// ---- groups

void GridModel::regroup() {
    // The old groups are kept aside to carry their open state over by value, since group numbers
    // may change.
    std::vector<Group> before = std::move(groups_);
    groups_.clear();
    display_.clear();
    GridColumn* by = grid_.groupColumn_;
    db::Field* f = by ? by->Field() : nullptr;
    if (!f) return;
    std::vector<int> order(size_t(rows_.count()));
    std::iota(order.begin(), order.end(), 0);
    const int fi = f->Index();
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return db::compareValues(rows_.value(a, fi), rows_.value(b, fi), false) < 0;
    });
    for (int r : order) {
        const db::Variant v = rows_.value(r, fi);
        // Equal values are adjacent after the sort, so comparing with the last group is enough.
        // The values B, A, B give group A with row 1 and group B with rows 0 and 2.
        if (groups_.empty() || db::compareValues(groups_.back().value, v, false) != 0) {
            // A group that was open before the rows changed stays open.
            bool open = false;
            for (const Group& g : before)
                if (db::compareValues(g.value, v, false) == 0) open = g.expanded;
            groups_.push_back({v, {}, open});
        }
        groups_.back().rows.push_back(r);
    }
    layoutDisplay();
}

// Flattens the groups into display rows as pairs of group and data row, with -1 for the header.
// Group 0 open with row 1 and group 1 closed give (0, -1), (0, 1), (1, -1).
void GridModel::layoutDisplay() {
    display_.clear();
    for (size_t g = 0; g < groups_.size(); ++g) {
        display_.emplace_back(int(g), -1);
        if (groups_[g].expanded)
            for (int r : groups_[g].rows) display_.emplace_back(int(g), r);
    }
}

void GridModel::setExpanded(int group, bool expanded) {
    // A repeated call stops here, as a reset would cost the view its selection for nothing.
    if (group < 0 || group >= int(groups_.size()) || groups_[size_t(group)].expanded == expanded) return;
    beginResetModel();
    groups_[size_t(group)].expanded = expanded;
    layoutDisplay();
    endResetModel();
    relayDisplay();
}

void GridModel::setAllExpanded(bool expanded) {
    beginResetModel();
    for (auto& g : groups_) g.expanded = expanded;
    layoutDisplay();
    endResetModel();
    relayDisplay();
}

// Group rows span the visible columns.
void GridModel::relayDisplay() {
    // Old spans would stay at their former row numbers, so they are cleared first; layoutDetails
    // sets those of the detail rows again.
    grid_.clearSpans();
    if (!grid_.groupColumn_) {
        grid_.layoutDetails();
        return;
    }
    for (int r = 0; r < int(display_.size()); ++r)
        if (display_[size_t(r)].second < 0) grid_.setSpan(r, 0, 1, std::max(1, columnCount()));
}

// The detail row of the i-th expanded master row sits at expanded_[i] + i + 1.
namespace {
// Counts the detail rows at or above displayRow. Their positions rise with i, so a binary search
// finds the count: with rows 2 and 5 open they sit at 3 and 7, so display row 6 gives 1 and
// display row 7 gives 2.
int expandedBefore(const std::vector<int>& expanded, int displayRow) {
    int lo = 0, hi = int(expanded.size());
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (expanded[size_t(mid)] + mid + 1 <= displayRow) lo = mid + 1;
        else hi = mid;
    }
    return lo;  // detail rows at or above displayRow
}
}  // namespace

int GridModel::dataRow(int displayRow) const {
    if (sorted()) return displayRow >= 0 && displayRow < int(order_.size()) ? order_[size_t(displayRow)] : -1;
    if (!grid_.groupColumn_) {
        if (displayRow < 0 || displayRow >= displayCount()) return -1;
        if (detailMasterOf(displayRow) >= 0) return -1;
        // Taking off the detail rows above gives the data row: with rows 2 and 5 open, display row
        // 6 is 6 - 1 = 5. A detail row itself was answered with -1 just before.
        return displayRow - expandedBefore(expanded_, displayRow);
    }
    return displayRow >= 0 && displayRow < int(display_.size()) ? display_[size_t(displayRow)].second : -1;
}

int GridModel::detailMasterOf(int displayRow) const {
    if (grid_.groupColumn_ || expanded_.empty()) return -1;
    const int i = expandedBefore(expanded_, displayRow);
    // The last detail row counted lies at expanded_[i - 1] + i; displayRow is a detail row when it
    // is that very one. With rows 2 and 5 open, 7 gives i = 2 and 5 + 2 = 7, so master 5; 6 gives
    // i = 1 and 2 + 1 = 3, so -1.
    return i > 0 && expanded_[size_t(i - 1)] + i == displayRow ? expanded_[size_t(i - 1)] : -1;
}

bool GridModel::rowExpanded(int dataRow) const {
    return std::binary_search(expanded_.begin(), expanded_.end(), dataRow);
}

void GridModel::setRowExpanded(int dataRow, bool expanded) {
    // Detail rows exist in the plain order alone, and a row must already be shown to be opened.
    // Asking for the state a row already has does nothing, so callers need not test first.
    if (grid_.groupColumn_ || sorted() || dataRow < 0 || dataRow >= shown_ || rowExpanded(dataRow) == expanded) return;
    if (expanded && !levelShown()) return;
    const auto at = std::lower_bound(expanded_.begin(), expanded_.end(), dataRow);
    const size_t i = size_t(at - expanded_.begin());
    // The same sum serves opening and closing, because lower_bound counts the open rows above this
    // one either way: for row 5 with row 2 open, i is 1 and the detail row is 7.
    const int detailRow = dataRow + int(i) + 1;
    if (expanded) {
        beginInsertRows({}, detailRow, detailRow);
        expanded_.insert(at, dataRow);
        // Kept in step with expanded_, index for index; resolveExpanded finds the rows again from
        // these bookmarks after a reload.
        expandedMarks_.insert(expandedMarks_.begin() + std::ptrdiff_t(i), rows_.bookmark(dataRow));
        endInsertRows();
    } else {
        beginRemoveRows({}, detailRow, detailRow);
        expanded_.erase(at);
        expandedMarks_.erase(expandedMarks_.begin() + std::ptrdiff_t(i));
        endRemoveRows();
    }
    // The mark of the row turned between plus and minus, and the sections below it shifted.
    emit headerDataChanged(Qt::Vertical, 0, std::max(0, displayCount() - 1));
}

// Call while neither grouped nor sorted if rows may be open: setRowExpanded refuses in those
// states, and the loop ends when expanded_ is empty. Going from the back keeps the positions of
// the others unchanged.
void GridModel::collapseAllRows() {
    while (!expanded_.empty()) setRowExpanded(expanded_.back(), false);
}

int GridModel::displayRowOf(int dataRow) const {
    if (dataRow < 0) return -1;
    if (sorted()) return dataRow < int(position_.size()) ? position_[size_t(dataRow)] : -1;
    if (!grid_.groupColumn_) {
        if (dataRow >= shown_) return -1;
        // Adds the open rows strictly above, so a row's own detail does not count: with rows 2 and
        // 5 open, row 2 stays at 2 and row 5 is displayed at 6.
        return dataRow + int(std::lower_bound(expanded_.begin(), expanded_.end(), dataRow) - expanded_.begin());
    }
    // Header rows hold -1 and cannot match here; a row in a collapsed group is not found and gives
    // -1.
    for (size_t i = 0; i < display_.size(); ++i)
        if (display_[i].second == dataRow) return int(i);
    return -1;
}

int GridModel::groupOfDisplayRow(int displayRow) const {
    if (!grid_.groupColumn_ || displayRow < 0 || displayRow >= int(display_.size())) return -1;
    return display_[size_t(displayRow)].first;
}

// ---- cells

db::Variant GridModel::cellValue(int dataRow, const GridColumn& column) const {
    db::Field* f = column.Field();
    if (!f || !readable()) return {};
    return rows_.value(dataRow, f->Index());
}

QString GridModel::cellText(int dataRow, GridColumn& column) const {
    db::Field* f = column.Field();
    if (!f || !readable()) return {};
    const db::Variant v = rows_.value(dataRow, f->Index());
    QString text;
    switch (column.Kind()) {
    // The check state says it all, so no text is drawn unless OnGetDisplayText puts one in.
    case ColumnKind::CheckBox: break;
    case ColumnKind::Lookup: text = column.lookupText(v); break;
    // The qualifier is needed, since inside the class the plain name would find this method and
    // not the free function.
    default: text = ui::cellText(*f, v, column.DisplayFormat()); break;
    }
    if (column.OnGetDisplayText) {
        GridRow row(&grid_, dataRow);
        column.OnGetDisplayText(column, row, text);
    }
    return text;
}

// data asks for the style separately for background, text colour and font, so the handler can run
// three times for one cell and should be quick and give the same answer each time.
CellStyle GridModel::styleOf(int displayRow, GridColumn* column) const {
    CellStyle style;
    if (!grid_.OnGetCellStyle) return style;
    const int dr = dataRow(displayRow);
    if (dr < 0) return style;
    GridRow row(&grid_, dr);
    Application::instance().guard(&grid_, [&] { grid_.OnGetCellStyle(row, column, style); });
    return style;
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !readable() || index.column() >= grid_.ColumnCount()) return {};
    GridColumn& column = grid_.Columns(index.column());
    const int dr = dataRow(index.row());
    if (dr < 0) {  // a group's header row
        const int g = groupOfDisplayRow(index.row());
        // Neither a data row nor a group header: a detail row, whose cell is covered by its grid.
        if (g < 0) return {};
        if (role == Qt::DisplayRole) {
            GridColumn& by = *grid_.groupColumn_;
            db::Field* f = by.Field();
            const Group& group = groups_[size_t(g)];
            const QString value = by.Kind() == ColumnKind::Lookup ? by.lookupText(group.value)
                                : f ? ui::cellText(*f, group.value, by.DisplayFormat()) : QString();
            // For example "City : Rome (3)"; the number counts the group's rows even while it is
            // collapsed.
            return QStringLiteral("%1 : %2 (%3)").arg(by.Caption(), value).arg(group.rows.size());
        }
        if (role == Qt::FontRole) {
            QFont font = grid_.font();
            font.setBold(true);
            return font;
        }
        if (role == Qt::BackgroundRole) return clBtnFace;
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return cellText(dr, column);
    case Qt::EditRole: {
        const db::Variant v = cellValue(dr, column);
        // A lookup cell hands its editor the stored key, not the text shown, and setData stores a
        // key in return.
        return column.Kind() == ColumnKind::Lookup ? QVariant(v) : QVariant(editText(v));
    }
    case Qt::CheckStateRole:
        if (column.Kind() != ColumnKind::CheckBox) return {};
        return isChecked(column, cellValue(dr, column)) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        if (column.Alignment()) return int(column.Alignment() | Qt::AlignVCenter);
        return int((isNumeric(column.Field()) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    case Qt::BackgroundRole: {
        const CellStyle s = styleOf(index.row(), &column);
        return s.color.isValid() ? QVariant(s.color) : QVariant();
    }
    case Qt::ForegroundRole: {
        const CellStyle s = styleOf(index.row(), &column);
        // A colour from the style handler wins over the hyperlink's blue.
        if (s.fontColor.isValid()) return s.fontColor;
        return column.Kind() == ColumnKind::Hyperlink ? QVariant(clBlue) : QVariant();
    }
    case Qt::FontRole: {
        const CellStyle s = styleOf(index.row(), &column);
        if (!s.fontStyle && column.Kind() != ColumnKind::Hyperlink) return {};
        QFont font = grid_.font();
        font.setBold(s.fontStyle & fsBold);
        font.setItalic(s.fontStyle & fsItalic);
        font.setUnderline((s.fontStyle & fsUnderline) || column.Kind() == ColumnKind::Hyperlink);
        font.setStrikeOut(s.fontStyle & fsStrikeOut);
        return font;
    }
    default:
        return {};
    }
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (detailMasterOf(index.row()) >= 0) return Qt::NoItemFlags;  // the detail grid takes its clicks
    const int dr = dataRow(index.row());
    // Group headers can be selected but not edited.
    if (dr < 0 || index.column() >= grid_.ColumnCount()) return f;
    const GridColumn& column = grid_.Columns(index.column());
    db::Field* field = column.Field();
    db::DataSet* ds = dataSet();
    // Each of the grid, column, field and dataset can forbid editing on its own, and a calculated
    // field is not edited either.
    const bool editable = !grid_.ReadOnly() && !column.ReadOnly() && field && !field->ReadOnly() &&
                          !field->Calculated() && ds && !ds->ReadOnly();
    if (!editable) return f;
    switch (column.Kind()) {
    // A check box is toggled in place through CheckStateRole, without opening an editor.
    case ColumnKind::CheckBox: return f | Qt::ItemIsUserCheckable;
    case ColumnKind::Button: case ColumnKind::Hyperlink: return f;
    default: return f | Qt::ItemIsEditable;
    }
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const int dr = dataRow(index.row());
    if (dr < 0 || !readable() || index.column() >= grid_.ColumnCount()) return false;
    GridColumn& column = grid_.Columns(index.column());
    bool done = false;
    Application::instance().guard(&grid_, [&] {
        db::DataSet* ds = dataSet();
        db::Field* f = column.Field();
        if (!ds || !f) return;
        const db::Bookmark b = rows_.bookmark(dr);
        // The field writes below go to the dataset's current record, so the cell's row must be
        // current first. This scroll may reload the rows, which is why dr is not used after it.
        if (b != ds->GetBookmark()) ds->GotoBookmark(b);
        // When the source does not go into edit mode nothing is written and the answer stays
        // false.
        if (!source()->Edit()) return;
        if (role == Qt::CheckStateRole) {
            const bool on = value.toInt() == Qt::Checked;
            // A boolean field takes the state itself; other types store the column's checked or
            // unchecked text.
            if (f->DataType() == db::FieldType::Boolean) f->setAsBoolean(on);
            else f->setAsString(on ? column.ValueChecked() : column.ValueUnchecked());
            // Posted before OnEditValueChanged runs, so the handler finds the row already saved.
            if (column.ImmediatePost()) ds->Post();
        } else if (role == Qt::EditRole) {
            if (column.Kind() == ColumnKind::Lookup) f->setValue(value);
            else f->setText(value.toString());
        } else {
            return;
        }
        done = true;
        if (column.OnEditValueChanged) column.OnEditValueChanged(column);
    });
    return done;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        // The expand marks of the master rows.
        if (role != Qt::DisplayRole || !levelShown()) return {};
        const int dr = dataRow(section);
        // Detail rows get no mark of their own.
        if (dr < 0) return QString();
        return rowExpanded(dr) ? QStringLiteral("\u2212") : QStringLiteral("+");
    }
    if (orientation != Qt::Horizontal || section < 0 || section >= grid_.ColumnCount()) return {};
    const GridColumn& c = grid_.Columns(section);
    if (role == Qt::DisplayRole) return c.Caption();
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

// Nulls are left out of every kind: 4, null, 6 give a sum of 10, a count of 2, an average of 5, a
// minimum of 4 and a maximum of 6. With no values the sum and count are 0 and the others null. It
// goes over the rows read so far; with the footer visible, rebuild and dataSetChanged have fetched
// them all.
db::Variant GridModel::summary(const GridColumn& column) const {
    db::Field* f = column.Field();
    if (!f || !readable() || column.Summary() == SummaryKind::None) return {};
    const int fi = f->Index();
    double sum = 0;
    int count = 0;
    db::Variant best;
    for (int r = 0; r < rows_.count(); ++r) {
        const db::Variant v = rows_.value(r, fi);
        if (core::VarIsNull(v)) continue;
        ++count;
        if (core::VarIsNumeric(v)) sum += v.toDouble();
        const int c = core::VarIsNull(best) ? 0 : db::compareValues(v, best, false);
        // The first value is taken whatever it is; after that, a strict comparison keeps the
        // earlier of two equal ones.
        if (core::VarIsNull(best) || (column.Summary() == SummaryKind::Min ? c < 0 : c > 0)) best = v;
    }
    switch (column.Summary()) {
    case SummaryKind::Sum: return sum;
    case SummaryKind::Count: return count;
    case SummaryKind::Average: return count ? db::Variant(sum / count) : db::Variant();
    case SummaryKind::Min: case SummaryKind::Max: return best;
    default: return {};
    }
}

}  // namespace ui
