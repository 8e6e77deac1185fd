#pragma once
// A detail level of a data grid: under an expanded master row, a grid of the rows of
// another data source whose DetailKeyFields hold the master row's MasterKeyFields. The
// level's columns, bands and events are set once here and given to the grid of each
// expanded row. A detail grid reads its data source only once its row is expanded.
#include "platform/ui/GridColumn.h"

#include <memory>

namespace ui {

class GridLevel {
public:
    GridLevel(DBGrid& master, QString name);
    ~GridLevel();
    GridLevel(const GridLevel&) = delete;
    GridLevel& operator=(const GridLevel&) = delete;

    const QString& Name() const { return name_; }
    DBGrid& master() const { return master_; }

    db::DataSource* DataSource() const { return source_; }
    void setDataSource(db::DataSource* source);
    // "A;B" on each side, in pairs.
    void setKeyFields(const QString& masterKeyFields, const QString& detailKeyFields);
    const QString& MasterKeyFields() const { return masterKeys_; }
    const QString& DetailKeyFields() const { return detailKeys_; }

    GridColumn& addColumn(const QString& fieldName, const QString& caption = {}, int width = 80);
    int ColumnCount() const;
    GridColumn& Columns(int index) const;
    GridColumn* columnByField(const QString& fieldName) const;
    int addBand(const QString& caption);

    // A hidden level shows no expand marks and closes its open rows.
    bool Visible() const { return visible_; }
    void setVisible(bool visible);
    bool HeaderVisible() const { return headerVisible_; }
    void setHeaderVisible(bool visible) { headerVisible_ = visible; }
    bool ReadOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    // Rows a detail grid shows before it scrolls.
    int MaxVisibleRows() const { return maxRows_; }
    void setMaxVisibleRows(int rows) { maxRows_ = rows > 0 ? rows : 1; }

    // Given to every detail grid.
    std::function<void(const GridRow& row, GridColumn* column, CellStyle& style)> OnGetCellStyle;
    std::function<void(GridColumn& column)> OnTitleClick;
    NotifyEvent OnDblClick;

private:
    friend class DBGrid;
    DBGrid& master_;
    QString name_;
    db::DataSource* source_ = nullptr;
    QString masterKeys_, detailKeys_;
    bool visible_ = true, headerVisible_ = true, readOnly_ = true;
    int maxRows_ = 8;
    std::unique_ptr<DBGrid> layout_;  // holds the columns and bands; never shown
};

}  // namespace ui
