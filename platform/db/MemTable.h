#pragma once
// An in-memory dataset: declared fields, the same states, events, filters and
// bookmarks as a query; closing and opening empties it.
#include "platform/db/DataSet.h"

namespace db {

class MemTable : public DataSet {
public:
    explicit MemTable(QString name = {}) : DataSet(std::move(name)) {}

    void EmptyTable();
    // fields "A;B"; rows with equal keys keep their order.
    void SortOnFields(const QString& fields, bool caseInsensitive = false, bool descending = false);
    // Appends every row of source (from its first), copying fields by position; the source
    // is left on its last row.
    void LoadFromDataSet(DataSet& source);

protected:
    void openSource(std::vector<ColumnInfo>&) override {}
    bool fetchSource(Cell*) override { return false; }
    void closeSource() override {}
    bool declaredFieldsAreStructure() const override { return true; }
    int defaultStringSize() const override { return 20; }
};

}  // namespace db
