/*
 * Maps a declared column type to a field type by splitting it into a base name and optional
 * numbers, then comparing the base name with known families.
 */
#include "platform/db/Types.h"

#include <QRegularExpression>

namespace db {

ColumnInfo columnFromDeclaredType(const QString& name, const QString& declType) {
    ColumnInfo c;
    c.name = name;
    // NUMBER(15,2) gives NUMBER, 15 and 2; VARCHAR2(60 CHAR) gives VARCHAR2 and 60.
    static const QRegularExpression re(QStringLiteral("^\\s*([A-Z_0-9 ]+?)\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*(-?\\d+)\\s*)?(?:BYTE|CHAR)?\\s*\\))?\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    auto m = re.match(declType);
    // A text the pattern rejects is compared whole, without numbers. TIMESTAMP(6) WITH TIME ZONE
    // goes this way and still becomes DateTime through its prefix.
    QString base = m.hasMatch() ? m.captured(1).toUpper() : declType.toUpper();
    int p = m.hasMatch() && m.hasCaptured(2) ? m.captured(2).toInt() : 0;
    int s = m.hasMatch() && m.hasCaptured(3) ? m.captured(3).toInt() : 0;
    if (base == QLatin1String("DATE") || base.startsWith(QLatin1String("TIMESTAMP"))) {
        c.type = FieldType::DateTime;
    } else if (base == QLatin1String("NUMBER") || base == QLatin1String("NUMERIC") || base == QLatin1String("DECIMAL")) {
        c.precision = p;
        c.scale = s;
        // Any 18-digit integer fits in 64 bits, but not any 19-digit one. NUMBER(10) is Integer;
        // NUMBER(19), NUMBER(15,2) and a bare NUMBER, whose precision is 0 here, are Float.
        c.type = (p > 0 && p <= 18 && s == 0) ? FieldType::Integer : FieldType::Float;
    } else if (base == QLatin1String("INTEGER") || base == QLatin1String("INT") || base == QLatin1String("SMALLINT")) {
        c.type = FieldType::Integer;
    } else if (base == QLatin1String("FLOAT") || base == QLatin1String("REAL") || base.startsWith(QLatin1String("DOUBLE"))
               || base.startsWith(QLatin1String("BINARY_"))) {
        c.type = FieldType::Float;
    } else if (base == QLatin1String("CLOB") || base == QLatin1String("NCLOB") || base == QLatin1String("LONG")
               || base == QLatin1String("TEXT")) {
        c.type = FieldType::Memo;
    } else if (base == QLatin1String("BLOB") || base == QLatin1String("RAW") || base == QLatin1String("LONG RAW")) {
        c.type = FieldType::Blob;
    } else if (base.contains(QLatin1String("CHAR"))) {
        c.type = FieldType::String;
        c.size = p;
    } else {
        c.type = FieldType::Unknown;
    }
    return c;
}

}  // namespace db
