#pragma once
// Parameters of a statement: by name (case-insensitive) or by position.
#include "platform/db/Types.h"

#include <memory>
#include <vector>

namespace db {

class Param {
public:
    explicit Param(QString name, FieldType type = FieldType::Unknown, ParamDirection dir = ParamDirection::Input)
        : name_(std::move(name)), type_(type), dir_(dir) {}

    const QString& Name() const { return name_; }
    FieldType DataType() const { return type_; }
    void setDataType(FieldType t) { type_ = t; }
    ParamDirection ParamType() const { return dir_; }
    void setParamType(ParamDirection d) { dir_ = d; }

    // Unassigned is Null; an empty text is Null.
    const Variant& Value() const { return value_; }
    void setValue(const Variant& v);
    bool IsNull() const { return core::VarIsNull(value_); }
    void Clear() { value_ = Variant(); }
    bool Bound() const { return bound_; }

    QString AsString() const { return core::VarToStr(value_); }
    void setAsString(const QString& s) { assign(s, FieldType::String); }
    qint64 AsInteger() const;
    void setAsInteger(qint64 v) { assign(QVariant::fromValue<qlonglong>(v), FieldType::Integer); }
    double AsFloat() const;
    void setAsFloat(double v) { assign(v, FieldType::Float); }
    core::TDateTime AsDateTime() const { return core::VarToDateTime(value_); }
    void setAsDateTime(core::TDateTime v) { assign(core::VarFromDateTime(v), FieldType::DateTime); }
    void setAsBoolean(bool v) { assign(v, FieldType::Boolean); }
    void setAsMemo(const QString& s) { assign(s, FieldType::Memo); }  // CLOB
    void setAsBlob(const QByteArray& b) { assign(b, FieldType::Blob); }
    // Reads the file into the value as a CLOB (Memo) or BLOB.
    void LoadFromFile(const QString& path, FieldType type = FieldType::Blob);

    // A value taken from elsewhere (a master row) that leaves the parameter unassigned.
    void setUnbound(const Variant& v, FieldType t) { value_ = v; if (type_ == FieldType::Unknown) type_ = t; bound_ = false; }

    // The value converted to the declared type, as it is bound.
    Variant bindValue() const;

private:
    void assign(const Variant& v, FieldType t);
    QString name_;
    FieldType type_;
    ParamDirection dir_;
    Variant value_;
    bool bound_ = false;
};

class Params {
public:
    Params() = default;
    explicit Params(QString owner) : owner_(std::move(owner)) {}
    Params(const Params&) = delete;
    Params& operator=(const Params&) = delete;

    int Count() const { return static_cast<int>(items_.size()); }
    Param& operator[](int i) const { return *items_.at(i); }
    Param& Items(int i) const { return *items_.at(i); }
    Param* FindParam(const QString& name) const;
    // Raises EDatabaseError "<owner>: parâmetro 'X' não encontrado".
    Param& ParamByName(const QString& name) const;
    Param& CreateParam(FieldType type, const QString& name, ParamDirection dir = ParamDirection::Input);
    void Clear() { items_.clear(); }

    // Replaces the list by these names, keeping the values, types and directions of names kept.
    void rebuild(const QStringList& names);
    void setOwnerName(const QString& owner) { owner_ = owner; }

private:
    QString owner_;
    std::vector<std::unique_ptr<Param>> items_;
};

// Distinct parameter names of a text in the server's dialect, as first written; "::" is a colon.
QStringList parseParamNames(const QString& sql);

}  // namespace db
