#pragma once
// Value and metadata types shared by the drivers, the dialect and the datasets.
#include "platform/core/Variant.h"

#include <QString>
#include <QStringList>

namespace db {

using core::Variant;

enum class FieldType { Unknown, String, Integer, Float, DateTime, Memo, Blob, Boolean };

enum class ParamDirection { Input, Output, InputOutput };

struct ColumnInfo {
    QString name;  // as the server reports it (upper case for unquoted names)
    FieldType type = FieldType::Unknown;
    int size = 0;  // declared length of a text column
    int precision = 0;
    int scale = 0;
};

// Maps a declared server type ("NUMBER(15,2)", "VARCHAR2(60)", "DATE", "CLOB") to a field type.
ColumnInfo columnFromDeclaredType(const QString& name, const QString& declType);

}  // namespace db
