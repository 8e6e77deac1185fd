#include "platform/db/MemTable.h"

#include "platform/db/Filter.h"

#include <algorithm>

namespace db {

void MemTable::EmptyTable() {
    if (!Active()) return;
    Cancel();
    Close();
    Open();
}

void MemTable::SortOnFields(const QString& fields, bool caseInsensitive, bool descending) {
    CheckBrowseMode();
    std::vector<int> keys;
    for (const QString& n : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) keys.push_back(FieldByName(n.trimmed()).Index());
    auto& r = rows();
    std::stable_sort(r.begin(), r.end(), [&](const std::unique_ptr<Record>& a, const std::unique_ptr<Record>& b) {
        for (int k : keys) {
            int c = compareValues(a->values[k], b->values[k], caseInsensitive);
            if (c != 0) return descending ? c > 0 : c < 0;
        }
        return false;
    });
    First();
}

void MemTable::LoadFromDataSet(DataSet& source) {
    source.First();
    DisableControls();
    try {
        while (!source.Eof()) {
            Append();
            assignValuesByPosition(source);
            Post();
            source.Next();
        }
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
}

}  // namespace db
