/*
 * Classifies Variant values and converts them to dates, texts and numbers. The conversions look at
 * the stored type first and parse text only when no direct reading applies, so a typed value does
 * not pass through a text and back. Text that cannot be read raises EConvertError.
 */
#include "platform/core/Variant.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"

namespace core {

bool VarIsNull(const Variant& v) {
    if (!v.isValid() || v.isNull()) return true;
    // QVariant::isNull() does not look inside the QString it holds, so a null string needs its own
    // test. An empty string that is not null does not count as Null.
    if (v.typeId() == QMetaType::QString) return v.toString().isNull();
    return false;
}

bool VarIsDate(const Variant& v) { return v.typeId() == qMetaTypeId<TDateTime>(); }

bool VarIsNumeric(const Variant& v) {
    // Bool is left out on purpose of the callers: VarToFloat reads it separately, with true as
    // -1.0.
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool VarIsStr(const Variant& v) { return v.typeId() == QMetaType::QString; }

TDateTime VarToDateTime(const Variant& v) {
    if (VarIsDate(v)) return v.value<TDateTime>();
    if (VarIsNumeric(v)) return TDateTime(v.toDouble());
    if (v.typeId() == QMetaType::QDateTime) return TDateTime::fromDateTime(v.toDateTime());
    if (v.typeId() == QMetaType::QDate) return TDateTime::fromDate(v.toDate());
    // Null becomes day number 0 rather than an error, unlike in VarToFloat and VarToInt, where its
    // empty text fails to parse and raises.
    if (VarIsNull(v)) return TDateTime(0);
    TDateTime parsed;
    if (VarIsStr(v) && TryStrToDateTime(v.toString(), parsed)) return parsed;
    throw EConvertError(QStringLiteral("'%1' não é uma data válida").arg(v.toString()));
}

QString VarToStr(const Variant& v) {
    if (VarIsNull(v)) return QString();
    if (VarIsDate(v)) return DateTimeToStr(v.value<TDateTime>());
    if (v.typeId() == QMetaType::QDateTime) return DateTimeToStr(TDateTime::fromDateTime(v.toDateTime()));
    if (v.typeId() == QMetaType::QDate) return DateToStr(TDateTime::fromDate(v.toDate()));
    // Sent through FloatToStr because QVariant's own text would use a decimal point whatever the
    // format settings.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) return FloatToStr(v.toDouble());
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return v.toString();
}

double VarToFloat(const Variant& v) {
    if (VarIsNumeric(v)) return v.toDouble();
    if (VarIsDate(v)) return v.value<TDateTime>().value;
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? -1.0 : 0.0;
    QString s = v.toString().trimmed();
    // The plain form is tried first: "1234,56" becomes "1234.56" and is read at once, while
    // "1.234,56" becomes "1.234.56", fails, and is read from the original text below.
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    double d = s.toDouble(&ok);
    if (!ok) ok = TryStrToFloat(v.toString(), d);  // pt-BR with thousands: 1.234,56
    if (!ok) throw EConvertError(QStringLiteral("'%1' não é um valor numérico válido").arg(v.toString()));
    return d;
}

qint64 VarToInt(const Variant& v) {
    if (VarIsNumeric(v)) return v.toLongLong();
    bool ok = false;
    qint64 i = v.toString().trimmed().toLongLong(&ok);
    if (!ok) throw EConvertError(QStringLiteral("'%1' não é um valor inteiro válido").arg(v.toString()));
    return i;
}

}  // namespace core
