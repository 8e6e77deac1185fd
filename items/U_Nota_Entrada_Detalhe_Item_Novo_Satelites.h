#pragma once
// The item screen's satellite rows (series, split rows, instalments, batches) are stored as soon
// as they are posted or deleted.
namespace db {
class Query;
}

// Applies the query's pending rows and commits at once; marks them applied after the commit.
void GravaSateliteAgora(db::Query& Query);
