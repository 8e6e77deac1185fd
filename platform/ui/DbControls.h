#pragma once
// Data-aware controls: each shows one field of its data source's current row. Typing (or
// choosing) puts the row in edit when the data source's AutoEdit allows it, and is refused
// when it does not or the field is read-only. Texts typed in an edit, memo or date edit are
// written into the field when the control is left (an error keeps the focus there) or when
// the row is posted; choices (check box, radio group, combo and lookup combo lists) are
// written at once, before the control's OnClick/OnChange.
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/DbLink.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/StdControls.h"

namespace ui {

// A field with an EditMask is edited in that mask (typing fills its positions, literals
// are skipped); leaving writes the text with or without the literals as the mask's
// save-literals flag says, and no position filled clears the field. Without a mask it is
// a plain edit.
class DBEdit : public CustomMaskEdit, public DBControl {
    Q_OBJECT
public:
    explicit DBEdit(QWidget* parent, const QString& name = {});
    bool AbandonChange() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void userEdited() override;
    void enterHook() override;
    void exitHook() override;

private:
    void load();
    void followFieldMask();
    void limitToField();
    void store();
    bool loading_ = false;
    QString fieldMask_;  // the mask taken from the field, while it is the edit's
};

class DBMemo : public Memo, public DBControl {
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent, const QString& name = {});

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void exitHook() override;

private:
    void load();
    bool loading_ = false;
};

// The field's display text as a label.
class DBText : public Label, public DBControl {
    Q_OBJECT
public:
    explicit DBText(QWidget* parent, const QString& name = {});
};

class DBCheckBox : public CheckBox, public DBControl {
    Q_OBJECT
public:
    explicit DBCheckBox(QWidget* parent, const QString& name = {}, const QString& caption = {});
    // The texts stored for checked and unchecked ("1"/"0", "S"/"N"); a list "S;s" matches any
    // of its texts and stores the first. A boolean field stores true and false.
    const QString& ValueChecked() const { return valueChecked_; }
    void setValueChecked(const QString& v);
    const QString& ValueUnchecked() const { return valueUnchecked_; }
    void setValueUnchecked(const QString& v);
    // Hides CheckBox's: a null field shows grayed anyway; a click cycles through grayed only when allowed.
    bool AllowGrayed() const { return allowGrayed_; }
    void setAllowGrayed(bool allow) { allowGrayed_ = allow; setTristate(allow); }

protected:
    void nextCheckState() override;

private:
    void load();
    TCheckBoxState fieldState() const;
    QString valueChecked_ = QStringLiteral("True");
    QString valueUnchecked_ = QStringLiteral("False");
    bool allowGrayed_ = false;
};

class DBComboBox : public ComboBox, public DBControl {
    Q_OBJECT
public:
    explicit DBComboBox(QWidget* parent, const QString& name = {});

protected:
    void exitHook() override;

private:
    void load();
    bool loading_ = false;
};

// Stores Values[i] (or the item's caption when Values is empty) for the chosen item.
class DBRadioGroup : public RadioGroup, public DBControl {
    Q_OBJECT
public:
    explicit DBRadioGroup(QWidget* parent, const QString& name = {}, const QString& caption = {});
    // Hides RadioGroup::setItems: the new buttons write the field.
    void setItems(const QStringList& items);
    const QStringList& Values() const { return values_; }
    void setValues(const QStringList& values);
    QString Value() const;  // the chosen item's value

private:
    void load();
    void chosen(int index);
    void showIndex();
    QString valueOf(int index) const;
    QStringList values_;
};

// The field holds the date; an empty edit clears it.
class DBDateEdit : public DateEdit, public DBControl {
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget* parent, const QString& name = {});
    bool AbandonChange() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void userEdited() override;
    void exitHook() override;

private:
    void load();
    bool loading_ = false;
};

// The picture stored in a BLOB field.
class DBImage : public Image, public DBControl {
    Q_OBJECT
public:
    explicit DBImage(QWidget* parent, const QString& name = {});
    // Stores a picture into the field (the row goes into edit as typing would).
    void LoadPicture(const QByteArray& data);
};

// Chooses a row of a list data source: shows its ListField and stores its KeyField into the
// DataField (or only keeps KeyValue when it has no data source).
class DBLookupComboBox : public ComboBox, public DBControl {
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget* parent, const QString& name = {});
    ~DBLookupComboBox() override;

    db::DataSource* ListSource() const { return listLink_.dataSource(); }
    void setListSource(db::DataSource* source);
    const QString& KeyField() const { return keyField_; }
    void setKeyField(const QString& name);
    // "A;B": the shown text is field ListFieldIndex of the list.
    const QString& ListField() const { return listField_; }
    void setListField(const QString& names);
    int ListFieldIndex() const { return listFieldIndex_; }
    void setListFieldIndex(int i);

    db::Variant KeyValue() const { return keyValue_; }
    // Chooses the row with the key (by code: no OnChange).
    void setKeyValue(const db::Variant& key);
    // The list row of the key, or -1.
    int indexOfKey(const db::Variant& key) const;

private:
    void reloadList();
    void load();
    void chosen(int index);
    db::CallbackDataLink listLink_;
    QString keyField_, listField_;
    int listFieldIndex_ = 0;
    db::Variant keyValue_;
    std::vector<db::Variant> keys_;
};

}  // namespace ui
