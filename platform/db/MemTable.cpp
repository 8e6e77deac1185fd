/*
 * Empties, sorts and bulk-loads the in-memory dataset through the record list and state changes
 * inherited from DataSet. Sorting rearranges the stored rows themselves, while loading goes
 * through Append and Post for each row.
 */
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
    // The keys are read once per row, then the rows put in the order of theirs.
    const size_t n = r.size(), width = keys.size();
    // A flat table of n rows by width keys: with two keys, row 3 has its values at key[6] and
    // key[7].
    std::vector<Variant> key(n * width);
    for (size_t i = 0; i < n; ++i)
        for (size_t k = 0; k < width; ++k) key[i * width + k] = r[i].value(keys[k]);
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = i;
    // Descending order flips the test instead of reversing the result, so rows with equal keys
    // keep their order in both directions.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        for (size_t k = 0; k < width; ++k) {
            int c = compareValues(key[a * width + k], key[b * width + k], caseInsensitive);
            if (c != 0) return descending ? c > 0 : c < 0;
        }
        return false;
    });
    std::vector<Record> sorted;
    sorted.reserve(n);
    for (size_t i : order) sorted.push_back(r[i]);
    r = std::move(sorted);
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
        // Each DisableControls needs its EnableControls, also when a row fails halfway.
        EnableControls();
        throw;
    }
    EnableControls();
}

}  // namespace db
