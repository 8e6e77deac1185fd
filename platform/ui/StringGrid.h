/*
 * Declares a QTableWidget whose fixed rows and columns are ordinary cells at the top and left,
 * styled differently. Indexes therefore start at 0 on the fixed cells, and ReadOnly is simply the
 * opposite of Editing.
 */
#pragma once
// The plain string grid: cells addressed (column, row) with fixed rows and columns
// counted in, as the screens address them.
#include "platform/ui/Control.h"

#include <QTableWidget>

namespace ui {

class StringGrid : public Focusable<QTableWidget> {
    Q_OBJECT
public:
    explicit StringGrid(QWidget* parent, const QString& name = {});
    int ColCount() const { return columnCount(); }
    void setColCount(int n);
    int RowCount() const { return rowCount(); }
    // Hides the non-virtual QTableWidget::setRowCount; calling that one directly would add rows
    // without items or fixed-cell styling.
    void setRowCount(int n);
    int FixedRows() const { return fixedRows_; }
    void setFixedRows(int n);
    int FixedCols() const { return fixedCols_; }
    void setFixedCols(int n);
    QString Cells(int col, int row) const;
    void setCells(int col, int row, const QString& text);
    QStringList Rows(int row) const;
    void setRows(int row, const QStringList& cells);
    int Col() const { return currentColumn(); }
    int Row() const { return currentRow(); }
    // Takes column first and swaps for Qt. Moving to another cell this way also asks OnSelectCell,
    // as a user's move does.
    void setCell(int col, int row) { setCurrentCell(row, col); }
    void setColWidths(int col, int width) { setColumnWidth(col, width); }
    bool Editing() const { return editing_; }
    void setEditing(bool editing);
    bool ReadOnly() const override { return !editing_; }
    void setReadOnly(bool readOnly) override { setEditing(!readOnly); }

    // canSelect false keeps the current cell.
    std::function<void(QObject* sender, int col, int row, bool& canSelect)> OnSelectCell;
    NotifyEvent OnDblClick;

private:
    void styleFixed();
    QTableWidgetItem* cell(int col, int row);
    // Fixed rows are part of RowCount: with the default of 1, the first ordinary row is row 1.
    int fixedRows_ = 1;
    int fixedCols_ = 1;
    bool editing_ = false;
};

}  // namespace ui
