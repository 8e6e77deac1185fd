/*
 * Opens, lays out and closes the detail grids under master rows. A click on an expand mark passes
 * through eventFilter to toggleByUser and on to setRowExpanded, which has the model add or remove
 * a display row; layoutDetails then gives that row its grid, span and height. details_ keeps the
 * open grids by bookmark, so they are found again when row positions shift. The level's columns
 * live in a hidden grid and are copied as a detail grid is made, so a column added later does not
 * reach grids already open.
 */
#include "platform/ui/GridLevel.h"

#include "platform/ui/Application.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridModel.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>

namespace ui {

namespace {
constexpr int kIndent = 18;  // room of the expand marks, also before the detail grid
}

// ---- GridLevel

GridLevel::GridLevel(DBGrid& master, QString name)
    : master_(master), name_(std::move(name)), layout_(std::make_unique<DBGrid>(nullptr)) {}

// Defined here because layout_ owns a DBGrid, which the level's header merely forward declares;
// destroying it needs the full type.
GridLevel::~GridLevel() = default;

// Open rows are closed because their grids were made on the old source. Closing does not depend on
// levelShown, so it also works when the new source is null; levelChanged then hides the marks.
void GridLevel::setDataSource(db::DataSource* source) {
    source_ = source;
    master_.CollapseAllRows();
    master_.levelChanged();
}

// A detail grid takes its key filter once, when it is made, so open rows are closed rather than
// left showing rows picked by the old keys.
void GridLevel::setKeyFields(const QString& masterKeyFields, const QString& detailKeyFields) {
    masterKeys_ = masterKeyFields;
    detailKeys_ = detailKeyFields;
    master_.CollapseAllRows();
}

GridColumn& GridLevel::addColumn(const QString& fieldName, const QString& caption, int width) {
    return layout_->addColumn(fieldName, caption, width);
}
int GridLevel::ColumnCount() const { return layout_->ColumnCount(); }
GridColumn& GridLevel::Columns(int index) const { return layout_->Columns(index); }
GridColumn* GridLevel::columnByField(const QString& fieldName) const { return layout_->columnByField(fieldName); }
int GridLevel::addBand(const QString& caption) { return layout_->addBand(caption); }

void GridLevel::setVisible(bool visible) {
    visible_ = visible;
    master_.levelChanged();
}

// ---- the master grid's side

GridLevel& DBGrid::addLevel(const QString& name) {
    if (level_) {
        level_->name_ = name;
        return *level_;
    }
    level_ = std::make_unique<GridLevel>(*this, name);
    levelChanged();
    return *level_;
}

bool DBGrid::levelShown() const { return level_ && level_->visible_ && level_->source_ && !groupColumn_; }

void DBGrid::levelChanged() {
    const bool on = levelShown();
    if (!on) CollapseAllRows();
    verticalHeader()->setVisible(on);
    verticalHeader()->setFixedWidth(kIndent);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    emit model_->headerDataChanged(Qt::Vertical, 0, std::max(0, model_->rowCount() - 1));
}

bool DBGrid::RowExpanded(int dataRow) const { return model_->rowExpanded(dataRow); }
int DBGrid::ExpandedCount() const { return int(model_->expandedRows().size()); }
int DBGrid::CurrentRow() const { return model_->rows().currentRow(); }

void DBGrid::setRowExpanded(int dataRow, bool expanded) {
    if (model_->rowExpanded(dataRow) == expanded) return;
    if (expanded && !levelShown()) return;
    const db::Bookmark b = model_->rows().bookmark(dataRow);
    if (!expanded) {
        if (auto it = details_.find(b); it != details_.end()) {
            // Released before the model drops the detail row, while that row still has an index.
            // With rows 2 and 5 open, row 5 is displayed at 6 and its detail at 7.
            releaseDetail(it->second, model_->index(model_->displayRowOf(dataRow) + 1, 0));
            details_.erase(it);
        }
    }
    model_->setRowExpanded(dataRow, expanded);
    // The model may refuse, for instance while the rows are sorted; then there is nothing to lay
    // out and no event.
    if (model_->rowExpanded(dataRow) != expanded) return;
    layoutDetails();
    const GridRow row(this, dataRow);
    auto& handler = expanded ? OnRowExpanded : OnRowCollapsed;
    if (handler) handler(row);
}

void DBGrid::CollapseAllRows() {
    // A copy, as each close changes the model's own list.
    const std::vector<int> open = model_->expandedRows();
    for (auto it = open.rbegin(); it != open.rend(); ++it) setRowExpanded(*it, false);
}

void DBGrid::ExpandAllRows() {
    if (!levelShown()) return;
    model_->fetchAllRows();
    for (int r = 0; r < model_->rows().count(); ++r) setRowExpanded(r, true);
}

DBGrid* DBGrid::DetailGrid(int dataRow) const {
    if (!model_->rowExpanded(dataRow)) return nullptr;
    auto it = details_.find(model_->rows().bookmark(dataRow));
    return it == details_.end() ? nullptr : it->second.grid.data();
}

// A click on a mark: the row becomes current (its scroll may close other rows), then opens or closes.
void DBGrid::toggleByUser(int dataRow) {
    db::DataSet* ds = dataSet();
    if (!ds || dataRow < 0) return;
    // The bookmark is taken before the scroll, which may reload the rows and leave dataRow
    // pointing at another one; the position is looked up again afterwards.
    const db::Bookmark b = model_->rows().bookmark(dataRow);
    Application::instance().guard(this, [&] {
        if (ds->GetBookmark() != b) ds->GotoBookmark(b);
        syncCurrent();
        const int row = model_->rows().rowOf(b);
        if (row >= 0) setRowExpanded(row, !RowExpanded(row));
    });
}

bool DBGrid::eventFilter(QObject* watched, QEvent* e) {
    // A click on the pinned columns is a click on the grid: the keyboard stays here.
    if (frozen_ && watched == frozen_->viewport() && e->type() == QEvent::MouseButtonPress) setFocus(Qt::MouseFocusReason);
    if (watched == verticalHeader()->viewport() && levelShown() &&
        (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)) {
        auto* me = static_cast<QMouseEvent*>(e);
        const int section = verticalHeader()->logicalIndexAt(me->position().toPoint());
        // A detail row's section gives -1 here, which toggleByUser ignores.
        if (me->button() == Qt::LeftButton) toggleByUser(model_->dataRow(section));
        return true;  // the marks do not select rows
    }
    return Focusable<QTableView>::eventFilter(watched, e);
}

void DBGrid::copyLayout(const DBGrid& from) {
    bands_ = from.bands_;
    for (const auto& src : from.columns_) {
        GridColumn& c = addColumn(src->FieldName(), src->Caption(), src->Width());
        // The assignment brings kind, formats, summary and event handlers along, but also the
        // source's grid_ and its loaded lookup list, so both are put right before columnChanged.
        c = *src;
        c.grid_ = this;
        c.lookupLoaded_ = false;
        c.lookup_.clear();
        columnChanged(&c);
    }
}

DBGrid* DBGrid::makeDetailGrid(int dataRow) {
    auto* box = new QWidget;
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(2, 1, 2, 3);
    auto* g = new DBGrid(box, level_->Name());
    l->addWidget(g);
    g->masterGrid_ = this;
    g->copyLayout(*level_->layout_);
    g->OnGetCellStyle = level_->OnGetCellStyle;
    g->OnTitleClick = level_->OnTitleClick;
    g->OnDblClick = level_->OnDblClick;
    g->setReadOnly(level_->ReadOnly());
    g->horizontalHeader()->setVisible(level_->HeaderVisible());
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The master row's key values pick the detail rows.
    const QStringList masterKeys = level_->masterKeys_.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QStringList detailKeys = level_->detailKeys_.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    std::vector<db::Variant> values;
    const GridRow master(this, dataRow);
    for (const QString& k : masterKeys) values.push_back(master.value(k.trimmed()));
    QStringList names;
    for (const QString& k : detailKeys) names << k.trimmed();
    if (names.isEmpty() || names.size() != int(values.size())) names = QStringList{QString()};  // no pair: no rows
    // The filter goes in before the data source, so the first read already picks by key. Keys
    // "A;B" against "X;Y" pair A with X and B with Y; "A;B" against "X" differ in number and take
    // the branch above.
    g->model_->rows().setKeyFilter(names, values);
    g->setDataSource(level_->source_);
    return g;
}

int DBGrid::detailHeight(const DBGrid& detail) const {
    // An empty detail still gets the room of one row; with a limit of 8, 3 rows give 3 and 20 rows
    // give 8. The clamp needs maxRows_ to be at least 1, which its setter keeps.
    const int rows = std::clamp(detail.model_->rowCount(), 1, level_->maxRows_);
    int h = rows * detail.verticalHeader()->defaultSectionSize() + 2 * detail.frameWidth() + 4 + 2;  // box margins, slack
    // A header inside a box not yet shown reports itself invisible, so the level's setting is
    // asked too.
    if (detail.horizontalHeader()->isVisible() || level_->HeaderVisible()) h += detail.horizontalHeader()->sizeHint().height();
    if (detail.FooterVisible()) h += detail.fontMetrics().height() + 8;  // the footer
    int width = 0;
    for (const auto& c : detail.columns_)
        if (c->Visible()) width += c->Width();
    if (width > viewport()->width() - 8) h += detail.horizontalScrollBar()->sizeHint().height();
    return h;
}

// Each expanded row's detail row: spans the columns, is as tall as its grid, holds it.
void DBGrid::layoutDetails() {
    // Filling a new detail grid calls detailRowsChanged, which comes back here through
    // masterGrid_; layingOut_ stops that second pass while details_ is half moved to kept.
    if (layingOut_ || groupColumn_) return;
    layingOut_ = true;
    std::map<db::Bookmark, Detail> kept;
    int first = 0;
    while (first < ColumnCount() && isColumnHidden(first)) ++first;
    for (int r : model_->expandedRows()) {
        const db::Bookmark b = model_->rows().bookmark(r);
        const int displayRow = model_->displayRowOf(r) + 1;
        // The widget sits in the first visible column, as a hidden one has no width to show it.
        // With all of 3 columns hidden, first is 3 and is held to 2; with no columns the index is
        // invalid and the row is skipped.
        const QModelIndex at = model_->index(displayRow, std::min(first, std::max(0, ColumnCount() - 1)));
        if (!at.isValid()) continue;
        if (ColumnCount() - at.column() > 1) setSpan(displayRow, at.column(), 1, ColumnCount() - at.column());
        Detail d;
        if (auto it = details_.find(b); it != details_.end()) d = it->second, details_.erase(it);
        // A grid is reused when it is still alive and the view still holds its box at this index;
        // otherwise it is made anew.
        if (!d.box || !d.grid || indexWidget(at) != d.box) {
            releaseDetail(d, {});  // a reset of the rows let go of it
            d.grid = makeDetailGrid(r);
            d.box = d.grid->parentWidget();
            setIndexWidget(at, d.box);
        }
        verticalHeader()->resizeSection(displayRow, detailHeight(*d.grid));
        kept[b] = d;
    }
    // What is left in details_ belongs to rows that are no longer open.
    for (auto& [b, d] : details_) releaseDetail(d, {});
    details_ = std::move(kept);
    layingOut_ = false;
    layoutFrozen();  // the pinned columns stand aside while a detail is open
}

// The view lets go of the detail's widget; it goes once the current event is over (it may
// be the one that closed it).
void DBGrid::releaseDetail(Detail& d, const QModelIndex& at) {
    // Until it is deleted the grid may still hear from its dataset; without a master it no longer
    // asks for a layout.
    if (d.grid) d.grid->masterGrid_ = nullptr;
    if (!d.box) return;
    // Every column is searched, since the first visible one may have changed after the box was
    // placed. An invalid index skips this, and the box is just hidden and deleted.
    for (int c = 0; at.isValid() && c < ColumnCount(); ++c) {
        const QModelIndex i = model_->index(at.row(), c);
        if (indexWidget(i) == d.box) setIndexWidget(i, nullptr);
    }
    d.box->hide();
    d.box->deleteLater();
}

// A detail grid whose rows changed: its master makes room for them.
void DBGrid::detailRowsChanged() {
    if (masterGrid_) masterGrid_->layoutDetails();
}

}  // namespace ui
