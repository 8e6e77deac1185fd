#pragma once
// The data grid: a table view over a data source whose rows are fetched as they come into
// view (never every row of a large query to show its first page). The current row of the
// grid is the dataset's current row: choosing a row scrolls the dataset (with its events)
// and a scroll of the dataset moves the grid. Cells are edited into the dataset (auto-edit);
// moving to another row posts, as the dataset's scroll does.
//
// Columns carry caption, width, visibility, read-only, alignment and display format, and a
// kind (check box, button, lookup, memo, hyperlink); bands put captions above groups of
// columns; a footer shows summaries. A summary, a grouping, DisplayedRows and ExportData need
// every row, and fetch them.
//
// A detail level (addLevel) puts an expand mark before every master row; a click on it (or
// setRowExpanded) opens, under the row, a grid of the level's rows for that master row. A
// user's click makes the row current first (the dataset scrolls, with its events).
#include "platform/ui/GridColumn.h"
#include "platform/ui/GridLevel.h"

#include <QPointer>
#include <QTableView>

#include <map>
#include <memory>
#include <vector>

namespace ui {

class GridModel;
class GridFooter;
class GridHeader;

// What the spreadsheet export reads: the visible columns in their order and every row.
struct GridExport {
    QStringList bands;     // per column: its band's caption, or empty
    QStringList captions;  // per column
    std::vector<GridColumn*> columns;
    std::vector<QStringList> texts;               // per row: the cells as shown
    std::vector<std::vector<db::Variant>> values;  // per row: the field values
    QStringList footer;                           // per column: the summary text, or empty
};

class DBGrid : public Focusable<QTableView> {
    Q_OBJECT
public:
    explicit DBGrid(QWidget* parent, const QString& name = {});
    ~DBGrid() override;

    db::DataSource* DataSource() const;
    void setDataSource(db::DataSource* source);
    db::DataSet* dataSet() const;

    GridColumn& addColumn(const QString& fieldName, const QString& caption = {}, int width = 80);
    int ColumnCount() const { return int(columns_.size()); }
    GridColumn& Columns(int index) const { return *columns_.at(size_t(index)); }
    GridColumn* columnByField(const QString& fieldName) const;
    // The visible columns in the order shown.
    std::vector<GridColumn*> VisibleColumns() const;
    // Bands: captions above groups of adjacent columns.
    int addBand(const QString& caption);
    QString BandCaption(int band) const { return bands_.value(band); }
    int BandCount() const { return int(bands_.size()); }

    bool ReadOnly() const override { return Control::ReadOnly(); }
    void setReadOnly(bool readOnly) override;

    // Title clicks: the frame's sort routines hang here.
    std::function<void(GridColumn& column)> OnTitleClick;
    // The grid's own sort, by one column over the rows it holds (every row is fetched for
    // it); the dataset and its statement are left as they are. nullptr: the dataset's order.
    void SortBy(GridColumn* column, Qt::SortOrder order = Qt::AscendingOrder);
    GridColumn* SortColumn() const;
    Qt::SortOrder SortOrder() const;
    // A title click with no OnTitleClick sorts by that column: ascending, then the other way.
    bool SortOnTitleClick() const { return sortOnTitle_; }
    void setSortOnTitleClick(bool on) { sortOnTitle_ = on; }
    // Colours and font per cell (column nullptr: the whole row).
    std::function<void(const GridRow& row, GridColumn* column, CellStyle& style)> OnGetCellStyle;
    NotifyEvent OnDblClick;
    // A click on a data cell, once the row is current.
    std::function<void(GridColumn& column)> OnCellClick;

    // Several rows chosen at once; the chosen rows as bookmarks, in the order shown.
    bool MultiSelect() const;
    void setMultiSelect(bool on);
    std::vector<db::Bookmark> SelectedRows() const;
    int SelectedCount() const { return int(SelectedRows().size()); }
    void SelectAll() { selectAll(); }
    void ClearSelection() { clearSelection(); }

    // Grouping by a column's values (nullptr: none); groups start collapsed.
    GridColumn* GroupColumn() const { return groupColumn_; }
    void setGroupColumn(GridColumn* column);
    int GroupCount() const;
    void ExpandAll() { setAllExpanded(true); }
    void CollapseAll() { setAllExpanded(false); }
    void setGroupExpanded(int group, bool expanded);
    bool GroupExpanded(int group) const;

    // Enter moves to the next visible column; from the last one to the first with wrap.
    void setEnterMovesToNextColumn(bool on, bool wrap) { enterNext_ = on, enterWrap_ = wrap; }
    void SelectNextColumn(bool wrap);
    // Leaving the current column for another (keyboard, mouse or code): an exception from the
    // handler (an abort among them) keeps the cell where it was, unless the handler moved it itself.
    std::function<void(GridColumn& column)> OnColExit;
    int SelectedIndex() const;  // the current column, or -1
    void setSelectedIndex(int column);
    GridColumn* SelectedColumn() const;

    // The rows in the order shown (data rows only; those of collapsed groups too when asked).
    std::vector<GridRow> DisplayedRows(bool withCollapsed = false);
    int RowCount() const;  // rows shown now (group rows included), without fetching more
    GridExport ExportData();

    // Footer summaries over every row.
    bool FooterVisible() const;
    db::Variant SummaryValue(const GridColumn& column);
    QString FooterText(GridColumn& column);

    // Reads the rows and lookup lists again.
    void Refresh();
    // Each visible column as wide as its title and the widest text of the first maxRows rows
    // (read now when not fetched yet; by default the rows a grid reads at once).
    void FitColumnsToContents(int maxRows = 50);

    // The detail level (one per grid; a second call gives the same level a new name).
    GridLevel& addLevel(const QString& name = {});
    GridLevel* Level() const { return level_.get(); }
    // Master rows by their position in the dataset's order (GridRow::dataRow).
    void setRowExpanded(int dataRow, bool expanded);
    bool RowExpanded(int dataRow) const;
    void ExpandAllRows();  // fetches every master row
    void CollapseAllRows();
    int ExpandedCount() const;
    // The dataset's current row as a master row (GridRow::dataRow), or -1 while not shown.
    int CurrentRow() const;
    // The grid under an expanded master row, or nullptr.
    DBGrid* DetailGrid(int dataRow) const;
    // The master grid of a detail grid, or nullptr.
    DBGrid* MasterGrid() const { return masterGrid_; }
    std::function<void(const GridRow& row)> OnRowExpanded;
    std::function<void(const GridRow& row)> OnRowCollapsed;

    GridModel& model() const { return *model_; }

    // The leading columns of a band stay on the left while the others scroll under them: a
    // second view over the same model and selection, kept in step on scroll, resize and sort
    // (-1: none). It stands aside while the rows are grouped or a detail is open.
    void setFrozenBand(int band);
    int FrozenBand() const { return frozenBand_; }
    // The view of the pinned columns while it is shown, or nullptr.
    QTableView* FrozenView() const;
    bool IsFrozenColumn(int column) const;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void updateGeometries() override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    friend class GridColumn;
    friend class GridModel;
    friend class GridRow;
    void columnChanged(GridColumn* column);
    void columnsChanged();
    void setAllExpanded(bool expanded);
    void syncCurrent();
    void summariesChanged();
    void titleClicked(int logical);
    void cellClicked(const QModelIndex& index);
    void layoutFrozen();
    int frozenWidth() const;
    // Detail levels.
    friend class GridLevel;
    bool levelShown() const;
    void levelChanged();
    void layoutDetails();
    void detailRowsChanged();
    void toggleByUser(int dataRow);
    void copyLayout(const DBGrid& from);
    DBGrid* makeDetailGrid(int dataRow);
    int detailHeight(const DBGrid& detail) const;
    struct Detail;
    void releaseDetail(Detail& d, const QModelIndex& at);

    std::vector<std::unique_ptr<GridColumn>> columns_;
    QStringList bands_;
    std::unique_ptr<GridModel> model_;
    GridHeader* header_;
    GridFooter* footer_;
    GridColumn* groupColumn_ = nullptr;
    bool enterNext_ = false, enterWrap_ = false;
    bool sortOnTitle_ = false;
    bool syncing_ = false;
    bool leavingColumn_ = false;
    bool inGeometry_ = false;
    std::unique_ptr<GridLevel> level_;
    DBGrid* masterGrid_ = nullptr;
    struct Detail {
        QPointer<QWidget> box;
        QPointer<DBGrid> grid;
    };
    std::map<db::Bookmark, Detail> details_;
    bool layingOut_ = false;
    QTableView* frozen_ = nullptr;
    int frozenBand_ = -1;
};

}  // namespace ui
