#pragma once
// The model behind a DBGrid: the dataset's rows fetched in steps as the view asks for them,
// the grouping of rows by a column, and the texts, check states, alignments and styles of
// the cells.
#include "platform/ui/GridColumn.h"
#include "platform/ui/GridRows.h"

#include <QAbstractTableModel>
#include <QPointer>

namespace ui {

class GridModel : public QAbstractTableModel {
public:
    explicit GridModel(DBGrid& grid);
    ~GridModel() override;

    db::DataSource* source() const;
    void setSource(db::DataSource* source);
    db::DataSet* dataSet() const;
    DataSetRows& rows() { return rows_; }
    const DataSetRows& rows() const { return rows_; }
    // Rows fetched at a time as the view comes to the end of those it has.
    static constexpr int kFetchStep = 50;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    void columnAdding(int at) { beginInsertColumns({}, at, at); }
    void columnAdded() { endInsertColumns(); }
    // Every row of the dataset, shown.
    void fetchAllRows();
    // Reads everything again (rows, groups, lookups).
    void rebuild();

    // Display rows against dataset rows; a group's header row and the detail row under an
    // expanded master row have data row -1.
    int dataRow(int displayRow) const;
    // The master row (data row) whose detail grid a display row holds, or -1.
    int detailMasterOf(int displayRow) const;
    int displayRowOf(int dataRow) const;
    int groupOfDisplayRow(int displayRow) const;
    struct Group {
        db::Variant value;
        std::vector<int> rows;
        bool expanded = false;
    };
    const std::vector<Group>& groups() const { return groups_; }
    void setExpanded(int group, bool expanded);
    void setAllExpanded(bool expanded);

    // Master rows with their detail level open (data rows, in order); each has one display
    // row under it that holds its detail grid. Kept by bookmark while the rows change.
    const std::vector<int>& expandedRows() const { return expanded_; }
    bool rowExpanded(int dataRow) const;
    void setRowExpanded(int dataRow, bool expanded);
    void collapseAllRows();

    // The grid's own sort by one column, over every row (all fetched); nullptr: the
    // dataset's order. Not with a grouping or open detail rows.
    void setSort(GridColumn* column, bool descending);
    GridColumn* sortColumn() const { return sortColumn_; }
    bool sortDescending() const { return sortDesc_; }

    QString cellText(int dataRow, GridColumn& column) const;
    db::Variant cellValue(int dataRow, const GridColumn& column) const;
    db::Variant summary(const GridColumn& column) const;

    // The editor a cell has open, so that a post by code takes what it holds.
    void setOpenEditor(QWidget* editor, const QModelIndex& index) { editor_ = editor, editorIndex_ = index; }
    QWidget* openEditor() const { return editor_; }
    void takeOpenEditor();

private:
    class Link;
    friend class Link;
    bool readable() const;
    void dataSetChanged();
    void recordChanged();
    void regroup();
    void layoutDisplay();
    void relayDisplay();
    bool levelShown() const;
    int displayCount() const;
    bool resolveExpanded();
    CellStyle styleOf(int displayRow, GridColumn* column) const;
    bool sorted() const;
    void resort();

    DBGrid& grid_;
    DataSetRows rows_;
    std::unique_ptr<Link> link_;
    int shown_ = 0;
    std::vector<Group> groups_;
    std::vector<std::pair<int, int>> display_;  // (group, data row or -1) while grouped
    std::vector<db::Bookmark> expandedMarks_;  // the expanded master rows
    std::vector<int> expanded_;                // their data rows, sorted
    GridColumn* sortColumn_ = nullptr;
    bool sortDesc_ = false;
    std::vector<int> order_;     // while sorted: the data row of each display row
    std::vector<int> position_;  // and the display row of each data row
    QPointer<QWidget> editor_;
    QPersistentModelIndex editorIndex_;
};

}  // namespace ui
