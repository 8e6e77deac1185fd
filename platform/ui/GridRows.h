#pragma once
// The rows of a dataset as a grid reads them: in the dataset's order, without moving its
// cursor and without running its events; rows are fetched from the source only when asked
// for. A row filtered out by the dataset's Filter text or deleted in the cache is not shown.
#include "platform/db/DataSet.h"

#include <memory>
#include <vector>

namespace db { class FilterExpression; }

namespace ui {

class DataSetRows {
public:
    explicit DataSetRows(db::DataSet* ds = nullptr);
    ~DataSetRows();
    DataSetRows(const DataSetRows&) = delete;
    DataSetRows& operator=(const DataSetRows&) = delete;

    db::DataSet* dataSet() const { return ds_; }
    void setDataSet(db::DataSet* ds);
    // Reads again which rows the dataset holds (after it changed).
    void reload();
    // Only the rows whose fields hold these values (the rows of a detail level under one
    // master row); kept when the dataset changes. Empty: every row.
    void setKeyFilter(const QStringList& fieldNames, const std::vector<db::Variant>& values);
    bool keyFiltered() const { return !keyNames_.isEmpty(); }

    int count() const { return static_cast<int>(rows_.size()); }
    bool canFetchMore() const;
    // Fetches up to n more rows from the source; answers how many are shown now in addition.
    int fetchMore(int n);
    void fetchAll();

    db::Variant value(int row, int field) const;
    db::Bookmark bookmark(int row) const;
    int rowOf(db::Bookmark b) const;
    // The dataset's current row, or -1.
    int currentRow() const;

private:
    bool shown(const db::Record& r);
    void rescan();
    db::DataSet* ds_ = nullptr;
    // The shown rows: their bookmarks and cells (cells stay put while the dataset grows).
    struct Shown {
        db::Bookmark id;
        const db::Cell* values;
    };
    std::vector<Shown> rows_;
    db::Bookmark lastFetched_ = 0;
    bool done_ = true;
    QString filterText_;
    std::unique_ptr<db::FilterExpression> filter_;
    QStringList keyNames_;
    std::vector<db::Variant> keyValues_;
    std::vector<int> keyFields_;  // indices in the dataset; -1: no such field, no row
};

// A value as the grid shows it: the column's display format (or else the field's), dates
// "dd/mm/yyyy", numbers with the decimal comma.
QString cellText(const db::Field& field, const db::Variant& value, const QString& displayFormat = {});

}  // namespace ui
