#pragma once
// The vertical (record) grid: one row per field of the current row, the caption on the
// left and the value on the right; a value typed in a cell goes into the field (auto-edit).
#include "platform/db/DataSource.h"
#include "platform/ui/Control.h"

#include <QTableView>

#include <memory>

namespace ui {

class DBVerticalGrid : public Focusable<QTableView> {
    Q_OBJECT
public:
    explicit DBVerticalGrid(QWidget* parent, const QString& name = {});
    ~DBVerticalGrid() override;

    db::DataSource* DataSource() const;
    void setDataSource(db::DataSource* source);

    struct Row {
        QString fieldName, caption, displayFormat;
        bool readOnly = false;
    };
    int addRow(const QString& fieldName, const QString& caption = {}, bool readOnly = false);
    int RowCount() const { return int(rows_.size()); }
    Row& Rows(int index) { return rows_.at(size_t(index)); }
    // The text shown for a row.
    QString Value(int row) const;
    bool ReadOnly() const override { return Control::ReadOnly(); }

private:
    class Model;
    std::vector<Row> rows_;
    std::unique_ptr<Model> model_;
};

}  // namespace ui
