/*
 * Builds each JSON row by walking the dataset's fields and letting the field's type choose the
 * JSON value. Only the cursor of the dataset is changed, by dataSetToJson, which uses recordToJson
 * for each row it stops on.
 */
#include "platform/net/DataSetJson.h"

#include "platform/core/Format.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

#include <cmath>

namespace net {

namespace {

Json number(double v) {
    // Whole values go without a decimal part, as the peers expect "1" and not "1.0".
    if (std::isfinite(v) && std::floor(v) == v && std::fabs(v) < 9007199254740992.0)
        return Json(static_cast<qint64>(v));
    return Json(v);
}

Json fieldValue(const db::Field& f) {
    switch (f.DataType()) {
    case db::FieldType::Integer:
        return f.IsNull() ? Json(0) : Json(f.AsInteger());
    case db::FieldType::Float:
        return f.IsNull() ? Json(0) : number(f.AsFloat());
    case db::FieldType::DateTime:
        if (f.IsNull()) return Json(nullptr);
        return Json(utf8(core::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), f.AsDateTime())));
    case db::FieldType::Boolean:
        return Json(!f.IsNull() && f.AsBoolean());
    case db::FieldType::Blob:
        return Json(f.IsNull() ? std::string() : f.Value().toByteArray().toBase64().toStdString());
    default:
        return Json(utf8(f.IsNull() ? QString() : f.AsString()));
    }
}

}  // namespace

Json recordToJson(const db::DataSet& dataSet) {
    Json object = Json::object();
    for (int i = 0; i < dataSet.FieldCount(); ++i) {
        const db::Field& f = dataSet.Fields(i);
        object[utf8(f.FieldName().toLower())] = fieldValue(f);
    }
    return object;
}

Json dataSetToJson(db::DataSet& dataSet) {
    Json rows = Json::array();
    // recordToJson reads whatever row is current, so the loop moves the caller's cursor. A dataset
    // with no rows gives an empty array.
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) rows.push_back(recordToJson(dataSet));
    return rows;
}

}  // namespace net
