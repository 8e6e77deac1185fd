#pragma once
// One column of a dataset's current row: typed access, display text and the
// field's own rules (OnValidate before a value is stored, OnChange after).
#include "platform/db/Types.h"

#include <functional>

namespace db {

class Cell;
class DataSet;

enum class FieldKind { Data, Calculated };

class Field {
public:
    Field(DataSet& owner, QString name, FieldType type, int size, FieldKind kind);
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    DataSet& dataSet() const { return owner_; }
    const QString& FieldName() const { return name_; }
    QString DisplayLabel() const { return label_.isEmpty() ? name_ : label_; }
    void setDisplayLabel(const QString& label) { label_ = label; }
    FieldType DataType() const { return type_; }
    FieldKind Kind() const { return kind_; }
    bool Calculated() const { return kind_ == FieldKind::Calculated; }
    bool IsBlob() const { return type_ == FieldType::Blob || type_ == FieldType::Memo; }
    int Size() const { return size_; }
    void setSize(int size) { size_ = size; }
    int Index() const { return index_; }  // position among the dataset's fields
    // Declared digits of a NUMBER(p, s) column (0 when not known); a typed value past them is refused.
    int Precision() const { return precision_; }
    int Scale() const { return scale_; }
    void setPrecision(int precision, int scale) { precision_ = precision, scale_ = scale; }

    bool ReadOnly() const { return readOnly_; }
    void setReadOnly(bool v) { readOnly_ = v; }
    bool Required() const { return required_; }
    void setRequired(bool v) { required_ = v; }
    bool Visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    int DisplayWidth() const { return displayWidth_ > 0 ? displayWidth_ : (size_ > 0 ? size_ : 10); }
    void setDisplayWidth(int w) { displayWidth_ = w; }
    // Delphi masks: "###,##0.00" for numbers, "dd/mm/yyyy" for dates.
    const QString& DisplayFormat() const { return displayFormat_; }
    void setDisplayFormat(const QString& f) { displayFormat_ = f; }
    const QString& EditFormat() const { return editFormat_; }
    void setEditFormat(const QString& f) { editFormat_ = f; }
    // Delphi edit mask "mask;save literals (0/1);blank".
    const QString& EditMask() const { return editMask_; }
    void setEditMask(const QString& m) { editMask_ = m; }

    // The current row's value; Null when the dataset has no current row.
    Variant Value() const;
    void setValue(const Variant& v);
    bool IsNull() const;
    void Clear() { setValue(Variant()); }
    // Stored value (before the cached change) and the value being written.
    Variant OldValue() const;
    Variant NewValue() const { return Value(); }

    // The plain reads of a stored value are inline (end of DataSet.h).
    inline QString AsString() const;
    void setAsString(const QString& s) { setValue(s); }
    inline qint64 AsInteger() const;
    void setAsInteger(qint64 v) { setValue(QVariant::fromValue<qlonglong>(v)); }
    inline double AsFloat() const;
    void setAsFloat(double v) { setValue(v); }
    inline core::TDateTime AsDateTime() const;
    void setAsDateTime(core::TDateTime v) { setValue(core::VarFromDateTime(v)); }
    bool AsBoolean() const;
    void setAsBoolean(bool v) { setValue(v); }
    QByteArray AsBytes() const;
    void setAsBytes(const QByteArray& b) { setValue(b); }

    // The edit text (with the edit mask's literals) and the text shown in a grid.
    QString Text() const;
    void setText(const QString& text);
    QString DisplayText() const;

    // Memo and BLOB contents from and to a file.
    void LoadFromFile(const QString& path);
    void SaveToFile(const QString& path) const;
    // A BLOB or memo assigned since the row entered edit or insert.
    bool Modified() const;

    std::function<void(Field&)> OnValidate;
    std::function<void(Field&)> OnChange;

    // Converts a value to this field's type; raises EConvertError naming the value and the field.
    Variant convert(const Variant& v) const;

private:
    friend class DataSet;
    // The reads of any other value (c is the current cell, null without a row).
    QString asString(const Cell* c) const;
    qint64 asInteger(const Cell* c) const;
    double asFloat(const Cell* c) const;
    core::TDateTime asDateTime(const Cell* c) const;

    DataSet& owner_;
    QString name_, label_;
    FieldType type_;
    int size_;
    FieldKind kind_;
    int index_ = -1;
    int precision_ = 0, scale_ = 0;
    bool readOnly_ = false, required_ = false, visible_ = true;
    int displayWidth_ = 0;
    QString displayFormat_, editFormat_, editMask_;
};

}  // namespace db

// The inline reads need the dataset.
#include "platform/db/DataSet.h"
