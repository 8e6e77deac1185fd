/*
 * Converts colours, fonts, alignments, bytes and plain values to and from template JSON. Readers
 * do not raise on a missing or wrongly typed value; they return a fallback, a default or something
 * empty, so a damaged entry goes unnoticed.
 */
#include "platform/report/JsonValues.h"

#include "platform/report/Units.h"

#include <QStringList>

namespace report::json {

// Alpha is written only when not opaque: red with alpha 128 gives "#80ff0000".
QJsonValue fromColor(const QColor& c) {
    if (!c.isValid()) return QJsonValue::Null;
    return c.name(c.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

QColor toColor(const QJsonValue& v, const QColor& fallback) {
    // Null and missing differ: null is a stored "no colour", while a missing key or another type
    // takes the fallback.
    if (!v.isString()) return v.isNull() ? QColor() : fallback;
    QColor c = QColor::fromString(v.toString());
    return c.isValid() ? c : fallback;
}

QJsonObject fromFont(const QFont& f) {
    QJsonObject o;
    o[QLatin1String("family")] = f.family();
    o[QLatin1String("size")] = f.pointSizeF();
    if (f.bold()) o[QLatin1String("bold")] = true;
    if (f.italic()) o[QLatin1String("italic")] = true;
    if (f.underline()) o[QLatin1String("underline")] = true;
    if (f.strikeOut()) o[QLatin1String("strikeOut")] = true;
    return o;
}

QFont toFont(const QJsonValue& v) {
    QFont f = defaultFont();
    if (!v.isObject()) return f;
    const QJsonObject o = v.toObject();
    if (o.contains(QLatin1String("family"))) f.setFamily(o.value(QLatin1String("family")).toString());
    if (o.contains(QLatin1String("size"))) f.setPointSizeF(o.value(QLatin1String("size")).toDouble());
    // Absent style keys mean off, matching fromFont, which writes them only when set.
    f.setBold(flag(o, "bold", false));
    f.setItalic(flag(o, "italic", false));
    f.setUnderline(flag(o, "underline", false));
    f.setStrikeOut(flag(o, "strikeOut", false));
    return layoutFont(f);
}

// The centre bits are tested last and win over right or bottom. Flags without a word here, such as
// justify, come out as left or top.
QString fromAlignment(int align) {
    QString h = QStringLiteral("left"), v = QStringLiteral("top");
    if (align & Qt::AlignRight) h = QStringLiteral("right");
    if (align & Qt::AlignHCenter) h = QStringLiteral("center");
    if (align & Qt::AlignBottom) v = QStringLiteral("bottom");
    if (align & Qt::AlignVCenter) v = QStringLiteral("vcenter");
    return h + QLatin1Char(' ') + v;
}

// Word order is free and unknown words are skipped. A string replaces the fallback entirely:
// "right" alone gives right and top.
int toAlignment(const QJsonValue& v, int fallback) {
    if (!v.isString()) return fallback;
    int h = Qt::AlignLeft, vert = Qt::AlignTop;
    for (const QString& word : v.toString().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (word == QLatin1String("right")) h = Qt::AlignRight;
        else if (word == QLatin1String("center")) h = Qt::AlignHCenter;
        else if (word == QLatin1String("bottom")) vert = Qt::AlignBottom;
        else if (word == QLatin1String("vcenter")) vert = Qt::AlignVCenter;
    }
    return h | vert;
}

QJsonValue fromBytes(const QByteArray& b) {
    if (b.isEmpty()) return QJsonValue::Null;
    return QString::fromLatin1(b.toBase64());
}

// A value that is not a string reads as empty text and so gives an empty array.
QByteArray toBytes(const QJsonValue& v) { return QByteArray::fromBase64(v.toString().toLatin1()); }

// No conversion between types: a number stored as the string "5" takes the fallback.
double number(const QJsonObject& o, const char* key, double fallback) {
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isDouble() ? v.toDouble() : fallback;
}

bool flag(const QJsonObject& o, const char* key, bool fallback) {
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isBool() ? v.toBool() : fallback;
}

QString text(const QJsonObject& o, const char* key, const QString& fallback) {
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString() : fallback;
}

}  // namespace report::json
