/*
 * Shows the current record upright: each grid row is one field, with its caption in the vertical
 * header and its value in the single column. The model is also the data link, so dataset
 * notifications arrive in it and become view updates, and edits go back through the data source.
 * The row definitions stay in the grid, and the model reads them on every call.
 */
#include "platform/ui/GridVertical.h"

#include "platform/ui/Application.h"
#include "platform/ui/GridRows.h"

#include <QAbstractTableModel>
#include <QHeaderView>

namespace ui {

class DBVerticalGrid::Model : public QAbstractTableModel, public db::DataLink {
public:
    explicit Model(DBVerticalGrid& grid) : grid_(grid) {}

    // Looked up by name each time, so no field pointer is kept across a close or reopen. Callers
    // take nullptr as a blank cell that can't be edited.
    db::Field* field(int row) const {
        if (row < 0 || row >= grid_.RowCount() || !active()) return nullptr;
        return dataSet()->FindField(grid_.rows_[size_t(row)].fieldName);
    }
    void refresh() {
        beginResetModel();
        endResetModel();
    }
    void activeChanged() override { refresh(); }
    void recordChanged(db::Field*) override {
        // The rows stay the same when the record changes, so repainting the whole column is enough
        // and the selection survives, unlike with a reset.
        if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, 0));
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : grid_.RowCount(); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex& index, int role) const override {
        db::Field* f = field(index.row());
        if (!f) return {};
        if (role == Qt::DisplayRole) return cellText(*f, f->Value(), grid_.rows_[size_t(index.row())].displayFormat);
        if (role == Qt::EditRole) return f->Text();
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        db::Field* f = field(index.row());
        if (f && !grid_.ReadOnly() && !grid_.rows_[size_t(index.row())].readOnly && !f->ReadOnly() && !f->Calculated())
            fl |= Qt::ItemIsEditable;
        return fl;
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        db::Field* f = field(index.row());
        if (!f || role != Qt::EditRole) return false;
        return Application::instance().guard(&grid_, [&] {
            // The text is set only once Edit() agrees; dataChanged is left to recordChanged.
            if (dataSource()->Edit()) f->setText(value.toString());
        });
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole) return {};
        if (orientation == Qt::Horizontal) return QString();
        return section >= 0 && section < grid_.RowCount() ? QVariant(grid_.rows_[size_t(section)].caption) : QVariant();
    }

private:
    DBVerticalGrid& grid_;
};

DBVerticalGrid::DBVerticalGrid(QWidget* parent, const QString& name)
    : Focusable<QTableView>(parent, name), model_(std::make_unique<Model>(*this)) {
    setModel(model_.get());
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// Members are destroyed before the QTableView base, so the view must let go of the model first.
DBVerticalGrid::~DBVerticalGrid() { setModel(nullptr); }

db::DataSource* DBVerticalGrid::DataSource() const { return model_->dataSource(); }

void DBVerticalGrid::setDataSource(db::DataSource* source) {
    model_->setDataSource(source);
    model_->refresh();
}

// The field name isn't checked, so rows can be added before the dataset opens; a name not found
// shows a blank cell.
int DBVerticalGrid::addRow(const QString& fieldName, const QString& caption, bool readOnly) {
    rows_.push_back({fieldName, caption.isEmpty() ? fieldName : caption, {}, readOnly});
    model_->refresh();
    return RowCount() - 1;
}

// Gives the formatted display text, and an empty string for a row out of range.
QString DBVerticalGrid::Value(int row) const { return model_->index(row, 0).data().toString(); }

}  // namespace ui
