/*
 * Implements a grid in which every cell inside the bounds has an item, so colours and edit flags
 * can be set cell by cell. Changes to the size, the fixed counts or the editing mode all end in
 * styleFixed, which creates missing items and restyles the whole table. The public methods take
 * (column, row) while QTableWidget takes (row, column); the swap happens in this class. Cell
 * selection passes through OnSelectCell, which can send the user back.
 */
#include "platform/ui/StringGrid.h"

#include "platform/ui/Application.h"

#include <QHeaderView>

namespace ui {

StringGrid::StringGrid(QWidget* parent, const QString& name) : Focusable<QTableWidget>(parent, name) {
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setColumnCount(5);
    setRowCount(5);
    setEditing(false);
    styleFixed();
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int col, int prevRow, int prevCol) {
        // Row is -1 when the grid loses its current cell; there is nothing to ask about then.
        if (!OnSelectCell || row < 0) return;
        bool can = true;
        // If guard returns false, the move is refused just as if the handler had cleared can.
        if (!Application::instance().guard(this, [&] { OnSelectCell(this, col, row, can); })) can = false;
        // Without a previous cell there is nowhere to return to, so the new cell stays current.
        if (!can && prevRow >= 0) {
            // Going back changes the current cell again; with signals blocked, OnSelectCell is not
            // asked a second time.
            QSignalBlocker block(this);
            setCurrentCell(prevRow, prevCol);
        }
    });
    connect(this, &QTableWidget::cellDoubleClicked, this, [this] {
        if (OnDblClick) Application::instance().guard(this, [this] { OnDblClick(this); });
    });
}

void StringGrid::setColCount(int n) {
    setColumnCount(n);
    styleFixed();
}

void StringGrid::setRowCount(int n) {
    QTableWidget::setRowCount(n);
    styleFixed();
}

void StringGrid::setFixedRows(int n) {
    fixedRows_ = n;
    styleFixed();
}

void StringGrid::setFixedCols(int n) {
    fixedCols_ = n;
    styleFixed();
}

// Expects a position inside the table, since only then does setItem take ownership of the new
// item.
QTableWidgetItem* StringGrid::cell(int col, int row) {
    auto* i = item(row, col);
    if (!i) {
        i = new QTableWidgetItem();
        setItem(row, col, i);
    }
    return i;
}

void StringGrid::styleFixed() {
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c) {
            auto* i = cell(c, r);
            // With one fixed row and one fixed column, a 5 by 5 grid has 5 + 4 = 9 fixed cells and
            // 16 ordinary ones.
            const bool fixed = r < fixedRows_ || c < fixedCols_;
            i->setBackground(fixed ? palette().button() : palette().base());
            // Fixed cells stay enabled, so they are not drawn grayed, but can be neither selected
            // nor edited.
            auto flags = Qt::ItemIsEnabled | (fixed ? Qt::NoItemFlags : Qt::ItemIsSelectable);
            if (!fixed && editing_) flags |= Qt::ItemIsEditable;
            i->setFlags(flags);
        }
}

QString StringGrid::Cells(int col, int row) const {
    auto* i = item(row, col);
    // A position outside the table has no item either, so it reads as an empty string.
    return i ? i->text() : QString();
}

void StringGrid::setCells(int col, int row, const QString& text) {
    if (col >= 0 && col < columnCount() && row >= 0 && row < rowCount()) cell(col, row)->setText(text);
}

QStringList StringGrid::Rows(int row) const {
    QStringList out;
    for (int c = 0; c < columnCount(); ++c) out << Cells(c, row);
    return out;
}

void StringGrid::setRows(int row, const QStringList& cells) {
    // Surplus entries are dropped, and columns beyond the end of the list keep their old text.
    for (int c = 0; c < columnCount() && c < cells.size(); ++c) setCells(c, row, cells[c]);
}

void StringGrid::setEditing(bool editing) {
    editing_ = editing;
    // Triggers and item flags must agree: a cell opens for editing by the user only if both allow
    // it.
    setEditTriggers(editing ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    styleFixed();
}

}  // namespace ui
