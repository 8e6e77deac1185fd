/*
 * Binds edits, memos, labels, check boxes, combos, radio groups and pictures to a field of a
 * dataset's current row. The constructors hang their work on the link: onDataChange shows the
 * field's value, and onUpdateData, where a control has one, writes the control's content back.
 * Input first asks the link for edit state and, when refused, the field is shown again. Typed text
 * only marks the link modified and waits for updateRecord(), which does nothing without that mark;
 * a choice is written inside the handler of the click. Filling a control by code can raise the
 * same signals as typing, so some loads run under a flag.
 */
#include "platform/ui/DbControls.h"

#include "platform/core/Exceptions.h"
#include "platform/db/FieldFormat.h"
#include "platform/db/Filter.h"
#include "platform/ui/Application.h"
#include "platform/ui/GridRows.h"

#include <QKeyEvent>

#include <algorithm>

namespace ui {

namespace {

// A key that would change the text of an edit (or a memo, when newLines).
bool changesText(QKeyEvent* e, bool newLines = false) {
    // Shortcuts are tested first: Ctrl+V carries a modifier and would be turned away by the
    // Ctrl/Alt test below.
    if (e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Undo) ||
        e->matches(QKeySequence::Redo))
        return true;
    switch (e->key()) {
    case Qt::Key_Backspace: case Qt::Key_Delete: return true;
    case Qt::Key_Return: case Qt::Key_Enter: return newLines;
    default: break;
    }
    // Alt+F can carry the text "f", so the modifiers are looked at before the text. Arrow keys
    // fall through with no text and count as no change.
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    const QString t = e->text();
    return !t.isEmpty() && t[0].isPrint();
}

// A user's change: the row goes into edit first (errors reach the handler); false refuses it.
bool allowChange(DBFieldLink& link, const QObject* origin) {
    // Stays false when edit() throws, so an error counts as a refusal for the caller.
    bool ok = false;
    Application::instance().guard(origin, [&] { ok = link.edit(); });
    return ok;
}

// Holds a flag true for its scope and puts the earlier value back on leaving, also by an
// exception. When loads nest, the inner one restores true, so the outer one stays covered.
class Loading {
public:
    explicit Loading(bool& flag) : flag_(flag), saved_(flag) { flag_ = true; }
    ~Loading() { flag_ = saved_; }
    Loading(const Loading&) = delete;
    Loading& operator=(const Loading&) = delete;

private:
    bool& flag_;
    bool saved_;
};

// A null field is simply not numeric, so callers can pass Field() while no dataset is open.
bool isNumeric(const db::Field* f) {
    return f && (f->DataType() == db::FieldType::Float || f->DataType() == db::FieldType::Integer);
}

// The parts are compared whole and untrimmed, ignoring case: "S;Y" matches "y", while "S; Y" does
// not.
bool matchesOneOf(const QString& text, const QString& list) {
    for (const QString& v : list.split(QLatin1Char(';')))
        if (text.compare(v, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Drops the control's pending value: the field's is shown again.
bool abandon(DBFieldLink& link) {
    // True tells the caller that something was dropped. reset() clears the mark before it reloads
    // the control.
    if (!link.modified()) return false;
    link.reset();
    return true;
}

}  // namespace

// ---- DBEdit

DBEdit::DBEdit(QWidget* parent, const QString& name) : CustomMaskEdit(parent, name) {
    link_.onDataChange = [this] { load(); };
    link_.onUpdateData = [this] { store(); };
    // The link runs this before onDataChange, so mask, limit and alignment are in place when
    // load() lays out the text.
    link_.onActiveChange = [this] {
        db::Field* f = Field();
        followFieldMask();
        limitToField();
        setAlignment(isNumeric(f) ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    };
}

// Without a mask of its own, the edit takes no more characters than a text field holds.
void DBEdit::limitToField() {
    db::Field* f = Field();
    // A limit already set wins, and a field size of 0 sets none.
    if (f && f->DataType() == db::FieldType::String && f->Size() > 0 && MaxLength() == 0 && !IsMasked())
        QLineEdit::setMaxLength(f->Size());
}

// The field's mask is the edit's; a mask set on the edit by code stays while the field has none.
void DBEdit::followFieldMask() {
    db::Field* f = Field();
    const QString mask = f && f->DataType() == db::FieldType::String ? f->EditMask() : QString();
    // load() calls this on every data change; an unchanged mask must leave the edit alone.
    if (mask == fieldMask_) return;
    // An empty field mask clears the edit's only if that is still the one taken from the field.
    // With fieldMask_ "A" and the edit at "A" it is cleared; if code has since set "B", "B" stays.
    if (!mask.isEmpty() || EditMask() == fieldMask_) setEditMask(mask);
    fieldMask_ = mask;
    limitToField();
}

void DBEdit::load() {
    db::Field* f = Field();
    followFieldMask();
    // IsMasked() is only right after followFieldMask(). Without a mask the text depends on focus:
    // the editable form while typing, the formatted one otherwise.
    if (f && IsMasked()) setText(f->AsString());  // the mask lays the stored text out
    else setText(!f ? QString() : hasFocus() ? f->Text() : f->DisplayText());
}

void DBEdit::store() {
    // Not tested for null: the link runs onUpdateData only while it finds the field.
    db::Field* f = Field();
    if (!IsMasked()) {
        f->setText(Text());
        return;
    }
    // The typed positions, with the literals when the mask keeps them; nothing typed: no value.
    if (!Filled()) {
        f->Clear();
        return;
    }
    // Blank positions after the last typed one are not stored, those between are: "12 3  " becomes
    // "12 3".
    QString text = Text();
    while (text.endsWith(QLatin1Char(' '))) text.chop(1);
    f->setAsString(text);
}

// Only a value the field would refuse is abandoned by Esc (an incomplete mask, letters in a
// number): a value that can be written leaves Esc to the form's menus.
bool DBEdit::AbandonChange() {
    if (!link_.modified()) return false;
    bool recusado = IsMasked() && !Complete();
    const QString texto = Text().trimmed();
    if (!recusado && isNumeric(Field()) && !texto.isEmpty()) {
        // A trial only: the number is thrown away and the exception is the answer. Blank text
        // never gets here and so is not a refused value.
        try {
            db::fieldformat::parseNumber(texto);
        } catch (const core::EConvertError&) {
            recusado = true;
        }
    }
    return recusado && abandon(link_);
}

void DBEdit::keyPressEvent(QKeyEvent* e) {
    // Asked before the base class sees the key, so a refused key never alters the text. Accepting
    // the event keeps it from travelling on to the parent.
    if (!ReadOnly() && changesText(e) && !allowChange(link_, this)) {
        e->accept();
        return;
    }
    CustomMaskEdit::keyPressEvent(e);
}

// Covers changes that did not pass keyPressEvent(), such as a paste by mouse. Only the first
// change asks for edit state; load() undoes a refused one.
void DBEdit::userEdited() {
    if (!link_.modified() && !allowChange(link_, this)) {
        load();
        return;
    }
    // Set after edit() has succeeded, because a record change reaching the link clears the mark.
    link_.setModified();
    CustomMaskEdit::userEdited();
}

// Swaps the formatted text for the editable one, unless a pending value would be lost by it.
void DBEdit::enterHook() {
    if (!link_.modified()) load();
    CustomMaskEdit::enterHook();
}

void DBEdit::exitHook() {
    // Validation throws before anything is written. The load() at the end is needed for an
    // untouched edit, where updateRecord() returns at once and the editable form would stay on
    // show.
    if (link_.modified()) ValidateEdit();  // a required position left blank keeps the focus here
    link_.updateRecord();
    load();
}

// ---- DBMemo

DBMemo::DBMemo(QWidget* parent, const QString& name) : Memo(parent, name) {
    link_.onDataChange = [this] { load(); };
    // A text longer than its field is refused, never cut: only a memo given a longer limit of its
    // own by code can hold one.
    link_.onUpdateData = [this] {
        db::Field* f = Field();
        const QString texto = Text();
        // Throwing leaves the link modified, so the typed text stays pending. With 60 characters
        // for a field of 50, the message names both numbers.
        if (f->DataType() == db::FieldType::String && f->Size() > 0 && texto.size() > f->Size())
            throw core::EConvertError(QStringLiteral("O texto informado tem %1 caracteres e o campo %2 aceita no máximo %3.")
                                          .arg(texto.size())
                                          .arg(f->DisplayLabel())
                                          .arg(f->Size()));
        f->setAsString(texto);
    };
    // Without a limit of its own, the memo takes no more characters than a text field holds.
    link_.onActiveChange = [this] {
        db::Field* f = Field();
        const int campo = f && f->DataType() == db::FieldType::String && f->Size() > 0 ? f->Size() : 0;
        const char* kLimiteDoCampo = "limiteDoCampo";
        // The property remembers the limit taken from a field, to tell it from one set by code.
        // After a field of 40 both are 40, so a field of 60 may replace it; a limit of 100 set by
        // code differs from 40 and stays.
        if (MaxLength() != 0 && MaxLength() != property(kLimiteDoCampo).toInt()) return;
        setMaxLength(campo);
        setProperty(kLimiteDoCampo, campo);
    };
    // Fires for any change of the text, so loading_ separates the user's from those made by
    // load().
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (loading_) return;
        if (!link_.modified() && !allowChange(link_, this)) {
            load();
            return;
        }
        link_.setModified();
    });
}

void DBMemo::load() {
    // Without the flag, setText() would look like typing: it would ask for edit state and mark the
    // link modified.
    Loading l(loading_);
    db::Field* f = Field();
    setText(f ? f->AsString() : QString());
}

void DBMemo::keyPressEvent(QKeyEvent* e) {
    // Enter counts as a change here, since it adds a line to a memo.
    if (!ReadOnly() && changesText(e, true) && !allowChange(link_, this)) {
        e->accept();
        return;
    }
    Memo::keyPressEvent(e);
}

void DBMemo::exitHook() { link_.updateRecord(); }

// ---- DBText

DBText::DBText(QWidget* parent, const QString& name) : Label(parent, name) {
    // Only reading is hooked up: a label has nothing to write back.
    link_.onDataChange = [this] {
        db::Field* f = Field();
        QLabel::setText(f ? f->DisplayText() : QString());
    };
}

// ---- DBCheckBox

DBCheckBox::DBCheckBox(QWidget* parent, const QString& name, const QString& caption) : CheckBox(parent, name, caption) {
    link_.onDataChange = [this] { load(); };
    link_.onUpdateData = [this] {
        db::Field* f = Field();
        // The mirror of fieldState(): a null field shows grayed, and a grayed box stores null.
        if (State() == cbGrayed) f->Clear();
        else if (f->DataType() == db::FieldType::Boolean) f->setAsBoolean(Checked());
        else f->setAsString((Checked() ? valueChecked_ : valueUnchecked_).section(QLatin1Char(';'), 0, 0));
    };
}

// Reloads because the text already in the field may now stand for another state.
void DBCheckBox::setValueChecked(const QString& v) {
    valueChecked_ = v;
    load();
}

void DBCheckBox::setValueUnchecked(const QString& v) {
    valueUnchecked_ = v;
    load();
}

TCheckBoxState DBCheckBox::fieldState() const {
    db::Field* f = link_.field();
    if (!f) return cbUnchecked;
    if (f->IsNull()) return cbGrayed;
    if (f->DataType() == db::FieldType::Boolean) return f->AsBoolean() ? cbChecked : cbUnchecked;
    const QString t = f->AsString();
    // The checked list is tried first and wins for a text found in both. A text in neither shows
    // grayed, just as null does.
    if (matchesOneOf(t, valueChecked_)) return cbChecked;
    if (matchesOneOf(t, valueUnchecked_)) return cbUnchecked;
    return cbGrayed;
}

// As the data changes the box follows, running OnClick when its state changes.
void DBCheckBox::load() { setState(fieldState()); }

void DBCheckBox::nextCheckState() {
    if (ReadOnly() || !allowChange(link_, this)) return;
    // Read after edit state is granted, as this is the state put back if the write fails.
    const Qt::CheckState before = checkState();
    if (allowGrayed_) {
        CheckBox::nextCheckState();
    } else {
        // Showing a null field grayed turns Qt's tristate on, so it is switched off before the
        // click is applied. Grayed then goes to checked, and checked to unchecked.
        setTristate(false);
        setCheckState(before == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    link_.setModified();
    Application::instance().guard(this, [&] {
        try {
            link_.updateRecord();
        } catch (...) {
            setCheckState(before);
            throw;
        }
    });
}

// ---- DBComboBox

DBComboBox::DBComboBox(QWidget* parent, const QString& name) : ComboBox(parent, name) {
    link_.onDataChange = [this] { load(); };
    link_.onUpdateData = [this] { Field()->setText(currentText()); };
    // A chosen item is written before OnSelect and OnChange run.
    disconnect(this, QOverload<int>::of(&QComboBox::activated), this, nullptr);
    // Replaces the base class's handler, dropped above, which would otherwise run the events too.
    // The list has already moved to the new item by now, so a refusal has to reload the old one.
    connect(this, QOverload<int>::of(&QComboBox::activated), this, [this](int) {
        Application::instance().guard(this, [this] {
            if (!link_.edit()) {
                load();
                return;
            }
            // Needed even for an immediate write: updateRecord() skips an unmodified link.
            link_.setModified();
            link_.updateRecord();
            if (OnSelect) OnSelect(this);
            if (OnChange) OnChange(this);
        });
    });
    // Text typed into the combo is only marked here and written by exitHook().
    connect(this, &QComboBox::editTextChanged, this, [this] {
        if (loading_) return;
        if (!link_.modified() && !allowChange(link_, this)) {
            load();
            return;
        }
        link_.setModified();
    });
}

void DBComboBox::load() {
    Loading l(loading_);
    db::Field* f = Field();
    setText(f ? f->Text() : QString());
}

void DBComboBox::exitHook() { link_.updateRecord(); }

// ---- DBRadioGroup

DBRadioGroup::DBRadioGroup(QWidget* parent, const QString& name, const QString& caption)
    : RadioGroup(parent, name, caption) {
    link_.onDataChange = [this] { load(); };
    link_.onUpdateData = [this] { Field()->setText(Value()); };
}

void DBRadioGroup::setItems(const QStringList& items) {
    RadioGroup::setItems(items);
    for (int i = 0; i < items.size(); ++i) {
        // Each button gets its own index in the capture, so the connections are made anew with
        // every set of items.
        QRadioButton* b = Buttons(i);
        disconnect(b, &QRadioButton::clicked, this, nullptr);
        connect(b, &QRadioButton::clicked, this, [this, i] { chosen(i); });
    }
    load();
}

void DBRadioGroup::setValues(const QStringList& values) {
    values_ = values;
    load();
}

// With items "Sim" and "Não" and values "S" and "N", index 1 gives "N". A values list shorter than
// the items gives an empty text for the rest.
QString DBRadioGroup::valueOf(int index) const {
    if (index < 0) return {};
    if (!values_.isEmpty()) return values_.value(index);
    return Items().value(index);
}

QString DBRadioGroup::Value() const { return valueOf(ItemIndex()); }

void DBRadioGroup::load() {
    db::Field* f = Field();
    int index = -1;
    if (f && !f->IsNull()) {
        const QString t = f->Text();
        const int n = int(Items().size());
        // The first equal value wins, with case respected. A null field or an unknown text leaves
        // -1, no button chosen.
        for (int i = 0; i < n && index < 0; ++i)
            if (valueOf(i) == t) index = i;
    }
    setItemIndex(index);
}

void DBRadioGroup::showIndex() {
    if (QRadioButton* b = Buttons(ItemIndex())) {
        b->setChecked(true);
        return;
    }
    for (int i = 0; QRadioButton* b = Buttons(i); ++i) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted for the moment. This path is for an ItemIndex() of -1.
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
}

void DBRadioGroup::chosen(int index) {
    Application::instance().guard(this, [this, index] {
        if (ReadOnly() || !link_.edit()) {
            // Qt has already checked the clicked button while ItemIndex() still holds the old
            // choice; showIndex() brings the two together again.
            showIndex();
            return;
        }
        try {
            Field()->setText(valueOf(index));  // the group follows the field (and runs OnClick)
        } catch (...) {
            showIndex();
            throw;
        }
        // load() may settle on another item: with values "A" and "A", clicking the second loads
        // index 0, and this moves it to 1.
        if (ItemIndex() != index) setItemIndex(index);
    });
}

// ---- DBDateEdit

DBDateEdit::DBDateEdit(QWidget* parent, const QString& name) : DateEdit(parent, name) {
    link_.onDataChange = [this] { load(); };
    link_.onUpdateData = [this] {
        db::Field* f = Field();
        // Only the day is stored; a time of day held by the field is not carried over.
        if (Empty()) f->Clear();
        else f->setAsDateTime(core::TDateTime::fromDate(Date()));
    };
}

void DBDateEdit::load() {
    db::Field* f = Field();
    setDate(f && !f->IsNull() ? f->AsDateTime().toDate() : QDate());
}

bool DBDateEdit::AbandonChange() {
    // Two kinds of refused text: a mask begun but not finished, and a full one naming no real day,
    // such as 31/02. A blank edit is neither, as it clears the field.
    const bool recusado = (IsMasked() && !Complete() && Filled()) || (!Empty() && !Date().isValid());
    return link_.modified() && recusado && abandon(link_);
}

void DBDateEdit::keyPressEvent(QKeyEvent* e) {
    if (!ReadOnly() && changesText(e) && !allowChange(link_, this)) {
        e->accept();
        return;
    }
    DateEdit::keyPressEvent(e);
}

void DBDateEdit::userEdited() {
    if (!link_.modified() && !allowChange(link_, this)) {
        load();
        return;
    }
    link_.setModified();
    DateEdit::userEdited();
}

void DBDateEdit::exitHook() {
    DateEdit::exitHook();  // an impossible date keeps the focus here
    link_.updateRecord();
}

// ---- DBImage

DBImage::DBImage(QWidget* parent, const QString& name) : Image(parent, name) {
    link_.onDataChange = [this] {
        db::Field* f = Field();
        // Tested left to right: no field, a null one or bytes that do not load as a picture all
        // end in an empty image.
        if (!f || f->IsNull() || !LoadFromData(f->AsBytes())) Clear();
    };
}

void DBImage::LoadPicture(const QByteArray& data) {
    // Code calls this, so a refusal is an exception and not a silent return.
    if (!link_.edit()) throw core::Exception(QStringLiteral("%1: o campo não pode ser modificado").arg(Name()));
    Field()->setAsBytes(data);
}

// ---- DBLookupComboBox

DBLookupComboBox::DBLookupComboBox(QWidget* parent, const QString& name) : ComboBox(parent, name) {
    // Nothing can be typed in this style, so there is no pending text and no onUpdateData.
    setStyle(csDropDownList);
    link_.onDataChange = [this] { load(); };
    listLink_.onActiveChanged = [this] { reloadList(); };
    // A change of a single list field is ignored; only one reported without a field rebuilds the
    // items.
    listLink_.onRecordChanged = [this](db::Field* f) {
        if (!f) reloadList();
    };
    disconnect(this, QOverload<int>::of(&QComboBox::activated), this, nullptr);
    connect(this, QOverload<int>::of(&QComboBox::activated), this, [this](int i) { chosen(i); });
}

DBLookupComboBox::~DBLookupComboBox() = default;

// Like the other list setters, rebuilds at once, so they can be called in any order. Until the
// fields are found the list is just empty.
void DBLookupComboBox::setListSource(db::DataSource* source) {
    listLink_.setDataSource(source);
    reloadList();
}

void DBLookupComboBox::setKeyField(const QString& name) {
    keyField_ = name;
    reloadList();
}

void DBLookupComboBox::setListField(const QString& names) {
    listField_ = names;
    reloadList();
}

void DBLookupComboBox::setListFieldIndex(int i) {
    listFieldIndex_ = i;
    reloadList();
}

void DBLookupComboBox::reloadList() {
    // keys_ runs parallel to the items: keys_[i] belongs to item i, so both are always rebuilt
    // together.
    keys_.clear();
    QStringList texts;
    db::DataSet* list = listLink_.active() ? listLink_.dataSet() : nullptr;
    const QStringList names = listField_.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // The index is held within the names: with "A;B", 1 shows B and so does 5. With no names at
    // all the key field itself is shown.
    const QString shown = names.value(std::clamp(listFieldIndex_, 0, std::max(0, int(names.size()) - 1)), keyField_).trimmed();
    db::Field* key = list ? list->FindField(keyField_) : nullptr;
    db::Field* text = list ? list->FindField(shown) : nullptr;
    if (key && text) {
        DataSetRows rows(list);
        // All rows are fetched before count() is used, so the list is not cut at those already
        // read.
        rows.fetchAll();
        for (int r = 0; r < rows.count(); ++r) {
            keys_.push_back(rows.value(r, key->Index()));
            texts << cellText(*text, rows.value(r, text->Index()));
        }
    }
    clear();
    addItems(texts);
    // clear() lost the selection; this finds the key's new position.
    load();
}

int DBLookupComboBox::indexOfKey(const db::Variant& key) const {
    // Null chooses nothing, even if a list row has a null key. Among equal keys the first row is
    // taken.
    if (core::VarIsNull(key)) return -1;
    for (size_t i = 0; i < keys_.size(); ++i)
        if (!core::VarIsNull(keys_[i]) && db::compareValues(keys_[i], key, false) == 0) return int(i);
    return -1;
}

void DBLookupComboBox::load() {
    // Without a field the last key is kept, so an unbound combo holds its choice when the list is
    // rebuilt.
    if (db::Field* f = Field()) keyValue_ = f->Value();
    setCurrentIndex(indexOfKey(keyValue_));
}

// The field is not written: the next load() of a bound combo takes the field's value again.
void DBLookupComboBox::setKeyValue(const db::Variant& key) {
    keyValue_ = key;
    setCurrentIndex(indexOfKey(key));
}

void DBLookupComboBox::chosen(int index) {
    Application::instance().guard(this, [this, index] {
        if (index < 0 || size_t(index) >= keys_.size()) return;
        // Unbound means neither source nor field name. With just one of them edit() fails and the
        // choice is undone.
        if (!DataSource() && DataField().isEmpty()) {
            keyValue_ = keys_[size_t(index)];
        } else if (!link_.edit()) {
            load();
            return;
        } else {
            Field()->setValue(keys_[size_t(index)]);
        }
        if (OnSelect) OnSelect(this);
        if (OnChange) OnChange(this);
    });
}

}  // namespace ui
