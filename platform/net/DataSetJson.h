#pragma once
// Dataset rows as JSON objects: one member per field in field order, named by the field
// name in lower case. Texts as strings (null: ""), numbers as numbers (null: 0), date-times
// as "yyyy-mm-dd hh:nn:ss" (null: null), Booleans as true/false, binary data in base64.
#include "platform/net/Json.h"

namespace db {
class DataSet;
}

namespace net {

// The current row.
Json recordToJson(const db::DataSet& dataSet);
// Every row from the first, as an array; the dataset is left on its last row.
Json dataSetToJson(db::DataSet& dataSet);

}  // namespace net
