/*
 * Gives typed reads, writes and display text for one column of a dataset's current row. The field
 * holds no value itself: reads ask the owning dataset for the cell or the Variant, and writes end
 * in setValue, which passes them to the dataset. The typed reads try the stored cell first and go
 * to the Variant for kinds the cell does not answer directly. Text is parsed and formatted by
 * fieldformat, whose errors are raised again with the field's name added.
 */
#include "platform/db/Field.h"

#include "platform/core/Exceptions.h"
#include "platform/db/DataSet.h"
#include "platform/db/FieldFormat.h"

#include <QFile>
#include <cmath>

namespace db {

namespace ff = fieldformat;

Field::Field(DataSet& owner, QString name, FieldType type, int size, FieldKind kind)
    : owner_(owner), name_(std::move(name)), type_(type), size_(size), kind_(kind) {}

Variant Field::Value() const { return owner_.fieldValue(*this); }
void Field::setValue(const Variant& v) { owner_.setFieldValue(*this, v); }
// No cell, as when there is no current row, counts as Null.
bool Field::IsNull() const {
    const Cell* c = owner_.fieldCell(*this);
    return !c || c->isNull();
}
Variant Field::OldValue() const { return owner_.fieldOldValue(*this); }
bool Field::Modified() const { return owner_.fieldModified(*this); }

namespace {

// Returns whether the text was recognised; the answer itself goes into out, which is left alone
// otherwise. Case and outer blanks are ignored, so " sim " gives true.
bool textToBool(const QString& s, bool& out) {
    const QString t = s.trimmed().toUpper();
    if (t == QLatin1String("TRUE") || t == QLatin1String("T") || t == QLatin1String("S") || t == QLatin1String("SIM") ||
        t == QLatin1String("1")) { out = true; return true; }
    if (t == QLatin1String("FALSE") || t == QLatin1String("F") || t == QLatin1String("N") || t == QLatin1String("NÃO") ||
        t == QLatin1String("0")) { out = false; return true; }
    return false;
}

}  // namespace

// Null and empty text become Null whatever the field's type, so the branches below always have a
// real value to work on.
Variant Field::convert(const Variant& v) const {
    if (core::VarIsNull(v)) return Variant();
    if (core::VarIsStr(v) && v.toString().isEmpty()) return Variant();  // the empty text is Null
    // Always throws; the Variant return type only lets the branches write "return fail(...)".
    auto fail = [&](const char* what) -> Variant {
        throw core::EConvertError(QStringLiteral("%1: '%2' não é %3 para o campo '%4'")
                                      .arg(owner_.Name(), core::VarToStr(v), QString::fromUtf8(what), name_));
    };
    try {
        switch (type_) {
        case FieldType::String: case FieldType::Memo: {
            QString s = core::VarIsStr(v) ? v.toString() : core::VarToStr(v);
            // Only String is cut to its size, and size 0 means no limit: with size 3, "ABCD" is
            // kept as "ABC". A Memo keeps its full text.
            if (type_ == FieldType::String && size_ > 0 && s.size() > size_) s.truncate(size_);
            return s;
        }
        case FieldType::Integer: {
            // Floating values round to the nearest integer, halves away from zero: 2.5 gives 3 and
            // -2.5 gives -3.
            if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
                return QVariant::fromValue<qlonglong>(std::llround(v.toDouble()));
            if (core::VarIsNumeric(v)) return QVariant::fromValue<qlonglong>(v.toLongLong());
            if (v.typeId() == QMetaType::Bool) return QVariant::fromValue<qlonglong>(v.toBool() ? 1 : 0);
            if (core::VarIsStr(v)) {
                bool ok = false;
                // The whole text must be an integer; "12,5" is refused rather than rounded, unlike
                // the double 12.5.
                qlonglong i = v.toString().trimmed().toLongLong(&ok);
                if (!ok) return fail("um valor inteiro válido");
                return QVariant::fromValue<qlonglong>(i);
            }
            return fail("um valor inteiro válido");
        }
        case FieldType::Float:
            if (v.typeId() == QMetaType::Double) return v;
            if (core::VarIsNumeric(v)) return v.toDouble();
            if (core::VarIsDate(v)) return v.value<core::TDateTime>().value;
            if (core::VarIsStr(v)) return ff::parseNumber(v.toString());
            if (v.typeId() == QMetaType::Bool) return v.toBool() ? 1.0 : 0.0;
            return fail("um valor numérico válido");
        case FieldType::DateTime:
            if (core::VarIsDate(v)) return v;
            if (core::VarIsStr(v)) return core::VarFromDateTime(ff::parseDate(v.toString()));
            return core::VarFromDateTime(core::VarToDateTime(v));
        case FieldType::Boolean: {
            if (v.typeId() == QMetaType::Bool) return v;
            if (core::VarIsNumeric(v)) return v.toDouble() != 0;
            bool b = false;
            if (core::VarIsStr(v) && textToBool(v.toString(), b)) return b;
            return fail("um valor lógico válido");
        }
        case FieldType::Blob:
            if (v.typeId() == QMetaType::QByteArray) return v;
            return v.toString().toUtf8();
        case FieldType::Unknown:
            return v;
        }
    } catch (const core::EConvertError& e) {
        // Errors from fail already name the field and pass unchanged. Those from parseNumber or
        // parseDate know only the text, so the dataset and field are added here.
        if (e.Message().contains(name_)) throw;
        throw core::EConvertError(QStringLiteral("%1: %2 (campo '%3')").arg(owner_.Name(), e.Message(), name_));
    }
    return v;
}

// The reads below answer the other plain kinds straight from the stored cell.

QString Field::asString(const Cell* c) const {
    if (c) {
        if (c->isText()) return c->string();
        if (c->kind() == Cell::Null) return QString();
    }
    Variant v = Value();
    if (core::VarIsNull(v)) return QString();
    // Dates and doubles use the fieldformat forms (dd/mm/yyyy, decimal comma), so the text does
    // not depend on the general VarToStr.
    if (core::VarIsDate(v)) return ff::dateText(v.value<core::TDateTime>());
    if (v.typeId() == QMetaType::Double) return ff::numberText(v.toDouble());
    if (v.typeId() == QMetaType::QByteArray) return QString::fromUtf8(v.toByteArray());
    return core::VarToStr(v);
}

// Null and a missing row both read as 0; a caller that must tell them from a stored 0 has to ask
// IsNull.
qint64 Field::asInteger(const Cell* c) const {
    if (c) {
        if (c->kind() == Cell::Int) return c->integer();
        if (c->kind() == Cell::Float) return std::llround(c->number());
        if (c->kind() == Cell::Null) return 0;
    }
    Variant v = Value();
    if (core::VarIsNull(v)) return 0;
    if (v.typeId() == QMetaType::Double) return std::llround(v.toDouble());
    if (core::VarIsNumeric(v)) return v.toLongLong();
    // Text goes through convert, whose target is this field's own type and not necessarily
    // Integer. Other kinds are turned into a number first.
    return convert(v.typeId() == QMetaType::QString ? v : Variant(core::VarToFloat(v))).toLongLong();
}

double Field::asFloat(const Cell* c) const {
    if (c) {
        // A date cell answers with its raw day number, the same value the Variant path takes from
        // TDateTime.
        if (c->kind() == Cell::Float || c->kind() == Cell::Date) return c->number();
        if (c->kind() == Cell::Int) return static_cast<double>(c->integer());
        if (c->kind() == Cell::Null) return 0.0;
    }
    Variant v = Value();
    if (core::VarIsNull(v)) return 0.0;
    if (core::VarIsNumeric(v)) return v.toDouble();
    if (core::VarIsDate(v)) return v.value<core::TDateTime>().value;
    if (core::VarIsStr(v)) {
        try {
            return ff::parseNumber(v.toString());
        } catch (const core::EConvertError& e) {
            throw core::EConvertError(QStringLiteral("%1: %2 (campo '%3')").arg(owner_.Name(), e.Message(), name_));
        }
    }
    return core::VarToFloat(v);
}

// Null reads as day 0, which is also a possible date value, so IsNull is the only way to tell them
// apart.
core::TDateTime Field::asDateTime(const Cell* c) const {
    if (c) {
        if (c->kind() == Cell::Date) return core::TDateTime(c->number());
        if (c->kind() == Cell::Null) return core::TDateTime(0);
    }
    Variant v = Value();
    if (core::VarIsNull(v)) return core::TDateTime(0);
    if (core::VarIsDate(v)) return v.value<core::TDateTime>();
    if (core::VarIsStr(v)) {
        try {
            return ff::parseDate(v.toString());
        } catch (const core::EConvertError& e) {
            throw core::EConvertError(QStringLiteral("%1: %2 (campo '%3')").arg(owner_.Name(), e.Message(), name_));
        }
    }
    return core::VarToDateTime(v);
}

// Numbers are true when not zero. Text must be one of the words textToBool knows; anything else
// raises instead of reading as false.
bool Field::AsBoolean() const {
    if (const Cell* c = owner_.fieldCell(*this)) {
        if (c->kind() == Cell::Bool) return c->boolean();
        if (c->kind() == Cell::Null) return false;
    }
    Variant v = Value();
    if (core::VarIsNull(v)) return false;
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    if (core::VarIsNumeric(v)) return v.toDouble() != 0;
    bool b = false;
    if (textToBool(v.toString(), b)) return b;
    throw core::EConvertError(
        QStringLiteral("%1: '%2' não é um valor lógico válido para o campo '%3'").arg(owner_.Name(), v.toString(), name_));
}

// Values that are not binary come back as the UTF-8 bytes of AsString.
QByteArray Field::AsBytes() const {
    Variant v = Value();
    if (v.typeId() == QMetaType::QByteArray) return v.toByteArray();
    return AsString().toUtf8();
}

// Builds the text for editing: the edit mask applies to text fields and EditFormat to numbers.
// DisplayText uses DisplayFormat instead, so the two may differ for the same value.
QString Field::Text() const {
    if (IsNull()) return QString();
    if (!editMask_.isEmpty() && (type_ == FieldType::String || type_ == FieldType::Unknown))
        return ff::applyMask(ff::EditMask::parse(editMask_), AsString());
    if ((type_ == FieldType::Float || type_ == FieldType::Integer) && !editFormat_.isEmpty())
        return ff::formatNumber(editFormat_, AsFloat());
    return AsString();
}

QString Field::DisplayText() const {
    Variant v = Value();
    if (core::VarIsNull(v)) return QString();
    switch (type_) {
    case FieldType::Float: case FieldType::Integer:
        if (!displayFormat_.isEmpty()) return ff::formatNumber(displayFormat_, AsFloat());
        break;
    case FieldType::DateTime:
        if (!displayFormat_.isEmpty()) return ff::formatDate(displayFormat_, AsDateTime());
        break;
    case FieldType::Blob:
        // A BLOB shows a fixed marker instead of its contents; a Null one has already returned
        // empty text above.
        return QStringLiteral("(BLOB)");
    case FieldType::String:
        if (!editMask_.isEmpty()) return ff::applyMask(ff::EditMask::parse(editMask_), AsString());
        break;
    default:
        break;
    }
    return AsString();
}

// Takes back what the user typed. Masked text loses its literals before storing if the mask says
// so, and an emptied number becomes Null rather than 0.
void Field::setText(const QString& text) {
    switch (type_) {
    case FieldType::String:
        if (!editMask_.isEmpty()) {
            setValue(ff::stripMask(ff::EditMask::parse(editMask_), text));
            return;
        }
        break;
    case FieldType::Float: case FieldType::Integer: {
        QString t = text.trimmed();
        if (t.isEmpty()) { Clear(); return; }
        // Typed numbers may carry the thousands dots of the display format.
        // Messages name the field as the user sees it, never the dataset.
        double d = 0;
        try {
            d = ff::parseNumber(t);
        } catch (const core::EConvertError&) {
            throw core::EConvertError(
                QStringLiteral("'%1' não é um valor numérico válido para o campo '%2'.").arg(text, DisplayLabel()));
        }
        // Limits the digits before the comma. With precision 5 and scale 2 the bound is 10^3, so
        // 999,99 passes and 1000 is refused. An unknown precision of 0 skips the check.
        if (precision_ > scale_ && scale_ >= 0 && std::fabs(d) >= std::pow(10.0, precision_ - scale_))
            throw core::EConvertError(QStringLiteral("O valor informado para o campo '%1' é maior que o permitido (até %2 "
                                                     "dígitos antes da vírgula).")
                                          .arg(DisplayLabel())
                                          .arg(precision_ - scale_));
        // Only a whole number in an Integer field goes on as an integer; a typed 2,5 is handed to
        // setValue as a double.
        setValue(type_ == FieldType::Integer && d == std::floor(d) ? Variant(QVariant::fromValue<qlonglong>(qlonglong(d)))
                                                                   : Variant(d));
        return;
    }
    default:
        break;
    }
    // Dates, booleans, memos and unmasked strings go on as plain text, with no parsing here.
    setValue(text);
}

void Field::LoadFromFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw core::Exception(QStringLiteral("%1: não foi possível ler o arquivo %2 para o campo '%3': %4")
                                  .arg(owner_.Name(), path, name_, f.errorString()));
    QByteArray data = f.readAll();
    // Only a Blob field keeps the raw bytes; for other types the file is read as UTF-8 text.
    if (type_ == FieldType::Blob) setValue(data);
    else setValue(QString::fromUtf8(data));
}

// An existing file is emptied first. Text is written as UTF-8 through AsBytes, the encoding
// LoadFromFile expects.
void Field::SaveToFile(const QString& path) const {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw core::Exception(QStringLiteral("%1: não foi possível gravar o arquivo %2 do campo '%3': %4")
                                  .arg(owner_.Name(), path, name_, f.errorString()));
    f.write(AsBytes());
}

}  // namespace db
