#pragma once
// Variant values as the system's code uses them: QVariant, where an invalid
// (default) QVariant is Null. Dates travel as core::TDateTime.
#include "platform/core/DateTime.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace core {

using Variant = QVariant;

inline Variant Null() { return QVariant(); }
bool VarIsNull(const Variant& v);               // Null, or a null QString/QByteArray
bool VarIsDate(const Variant& v);
bool VarIsNumeric(const Variant& v);            // integer or floating point
bool VarIsStr(const Variant& v);
inline Variant VarFromDateTime(TDateTime dt) { return QVariant::fromValue(dt); }
TDateTime VarToDateTime(const Variant& v);      // dates, numbers (day counts) and date texts
QString VarToStr(const Variant& v);             // "" for Null; dates and numbers in pt-BR form
double VarToFloat(const Variant& v);            // raises EConvertError on a non-number
qint64 VarToInt(const Variant& v);              // raises EConvertError on a non-integer

}  // namespace core
