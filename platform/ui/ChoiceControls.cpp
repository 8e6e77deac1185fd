/*
 * Implements a radio group, a combo box and a list box whose user actions reach their handlers
 * through the application's guard. The radio group keeps its own index_ beside Qt's checked state,
 * and a filter on its buttons turns their focus events into one enter and one exit for the whole
 * group. The combo box relies on Qt signals that fire for user input only, so values set by code
 * stay silent. Rebuilding the items of the radio group or the combo box leaves nothing chosen.
 */
#include "platform/ui/ChoiceControls.h"

#include "platform/ui/Application.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QStandardItemModel>

namespace ui {

RadioGroup::RadioGroup(QWidget* parent, const QString& name, const QString& caption)
    : Focusable<QGroupBox>(parent, name) {
    setTitle(caption);
    setFocusPolicy(Qt::NoFocus);
    // Giving the layout this parent installs it on the group; relayout() casts layout() back to a
    // grid and depends on it.
    new QGridLayout(this);
}

namespace {

// The focus sits on the buttons: the group is entered with the first of them and left when the
// focus goes to a widget outside it, before that widget is entered, as any control is left.
class FocoDosBotoes : public QObject {
public:
    // The group owns the filter as a child, and the fixed object name lets setItems() find it
    // again.
    explicit FocoDosBotoes(RadioGroup* grupo) : QObject(grupo), grupo_(grupo) { setObjectName(kNome); }
    static constexpr const char* kNome = "FocoDosBotoes";

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FocusIn) {
            grupo_->focusEntered(static_cast<QFocusEvent*>(e)->reason());
        } else if (e->type() == QEvent::FocusOut) {
            // Qt has already switched the focus widget when FocusOut arrives, so this is where the
            // focus is going. Moving from one button to another stays inside the group and is no
            // exit; the FocusIn that follows finds the group already entered and runs nothing.
            QWidget* agora = QApplication::focusWidget();
            if (!agora || (agora != grupo_ && !grupo_->isAncestorOf(agora)))
                grupo_->focusLeft(static_cast<QFocusEvent*>(e)->reason());
        }
        return QObject::eventFilter(o, e);
    }

private:
    RadioGroup* grupo_;
};

}  // namespace

QStringList RadioGroup::Items() const {
    QStringList out;
    for (auto* b : buttons_) out << b->text();
    return out;
}

void RadioGroup::setItems(const QStringList& items) {
    // The filter outlives the buttons: a second call reuses it, so only one exists per group.
    auto* foco = static_cast<FocoDosBotoes*>(findChild<QObject*>(QLatin1String(FocoDosBotoes::kNome), Qt::FindDirectChildrenOnly));
    for (auto* b : buttons_) delete b;
    buttons_.clear();
    // The old index would point into the deleted buttons. The reset does not run OnClick.
    index_ = -1;
    for (qsizetype i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        b->setObjectName(objectName() + QStringLiteral("_") + QString::number(i));
        if (!foco) foco = new FocoDosBotoes(this);
        b->installEventFilter(foco);
        b->setAutoExclusive(true);
        // clicked comes from a click and not from setChecked(), so setItemIndex() does not pass
        // through here and OnClick runs once per change.
        connect(b, &QRadioButton::clicked, this, [this, i] {
            if (ReadOnly()) {
                // Qt has already checked the clicked button; checking the previous one again
                // unchecks it, as the buttons exclude each other.
                if (index_ >= 0) buttons_[size_t(index_)]->setChecked(true);
                return;
            }
            // Clicking the button that is already chosen does not run OnClick.
            const bool changed = index_ != int(i);
            index_ = int(i);
            if (changed && OnClick) Application::instance().guard(this, [this] { OnClick(this); });
        });
        buttons_.push_back(b);
    }
    relayout();
}

void RadioGroup::relayout() {
    auto* grid = static_cast<QGridLayout*>(layout());
    // Rounds up, and the buttons fill each column from top to bottom. With 7 buttons and 3 columns
    // there are (7 + 2) / 3 = 3 rows, so button 4 goes to row 1, column 1 and button 6 to row 0,
    // column 2.
    const int rows = columns_ > 0 ? int((buttons_.size() + size_t(columns_) - 1) / size_t(columns_)) : 1;
    for (size_t i = 0; i < buttons_.size(); ++i)
        grid->addWidget(buttons_[i], int(i) % std::max(rows, 1), int(i) / std::max(rows, 1));
}

void RadioGroup::setColumns(int columns) {
    columns_ = std::max(columns, 1);
    relayout();
}

int RadioGroup::ItemIndex() const { return index_; }

void RadioGroup::setItemIndex(int index) {
    // An index out of range means no choice, the same as -1.
    if (index < -1 || index >= int(buttons_.size())) index = -1;
    if (index == index_) return;
    // Stored before OnClick so that the handler reads the new index.
    index_ = index;
    if (index >= 0) {
        buttons_[size_t(index)]->setChecked(true);
    } else {
        for (auto* b : buttons_) {
            // An exclusive button that is checked refuses to be unchecked, so exclusivity is
            // lifted for the moment of clearing.
            b->setAutoExclusive(false);
            b->setChecked(false);
            b->setAutoExclusive(true);
        }
    }
    // Runs outside the guard, unlike a click, so an exception from the handler reaches the code
    // that set the index.
    if (OnClick) OnClick(this);
}

QRadioButton* RadioGroup::Buttons(int index) const {
    return index >= 0 && index < int(buttons_.size()) ? buttons_[size_t(index)] : nullptr;
}

void RadioGroup::setItemEnabled(int index, bool enabled) {
    if (auto* b = Buttons(index)) b->setEnabled(enabled);
}

void RadioGroup::setReadOnly(bool readOnly) { Control::setReadOnly(readOnly); }

ComboBox::ComboBox(QWidget* parent, const QString& name) : Focusable<QComboBox>(parent, name) {
    setModel(new QStandardItemModel(this));
    setStyle(csDropDown);
    // activated is sent when the user picks an item, not on setCurrentIndex(). Both handlers share
    // one guard, so an exception in OnSelect skips OnChange.
    connect(this, QOverload<int>::of(&QComboBox::activated), this, [this](int) {
        Application::instance().guard(this, [this] {
            if (OnSelect) OnSelect(this);
            if (OnChange) OnChange(this);
        });
    });
}

void ComboBox::setStyle(TComboBoxStyle style) {
    style_ = style;
    // Only csDropDown has a line edit; for the other styles lineEdit() is null and the limit and
    // typing handler below do not apply.
    setEditable(style == csDropDown);
    if (auto* e = lineEdit()) {
        e->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
        // textEdited reports typing but not setText(), so correcting the case here does not call
        // this again. With ecUpperCase a typed "ab" becomes "AB" before OnChange runs, and the
        // handler sees the corrected text.
        connect(e, &QLineEdit::textEdited, this, [this, e](const QString& t) {
            if (charCase_ == TEditCharCase::ecUpperCase && t != t.toUpper()) e->setText(t.toUpper());
            if (charCase_ == TEditCharCase::ecLowerCase && t != t.toLower()) e->setText(t.toLower());
            if (OnChange) Application::instance().guard(this, [this] { OnChange(this); });
        });
    }
}

QStringList ComboBox::Items() const {
    QStringList out;
    for (int i = 0; i < count(); ++i) out << itemText(i);
    return out;
}

void ComboBox::setItems(const QStringList& items) {
    const QString keep = currentText();
    clear();
    addItems(items);
    // Adding items to an empty combo box selects the first one; this undoes it. What the user had
    // typed is then put back, even if it is not among the new items.
    setCurrentIndex(-1);
    if (isEditable()) setEditText(keep);
}

void ComboBox::setItemIndex(int index) { setCurrentIndex(index); }

void ComboBox::setText(const QString& text) {
    const int i = findText(text);
    if (isEditable()) {
        // The index goes first because changing it rewrites the edit text. A text that is not in
        // the list gives index -1, which blanks the edit, and the next line fills it in.
        setCurrentIndex(i);
        setEditText(text);
    } else {
        // Without a line edit, a text that is not in the list leaves nothing selected.
        setCurrentIndex(i);
    }
}

bool ComboBox::ItemEnabled(int index) const {
    auto* m = qobject_cast<QStandardItemModel*>(model());
    auto* item = m ? m->item(index) : nullptr;
    // An index with no item counts as disabled.
    return item && item->isEnabled();
}

void ComboBox::setItemEnabled(int index, bool enabled) {
    auto* m = qobject_cast<QStandardItemModel*>(model());
    if (auto* item = m ? m->item(index) : nullptr) item->setEnabled(enabled);
}

void ComboBox::setItemColor(int index, const QColor& color) { setItemData(index, color, Qt::ForegroundRole); }

void ComboBox::setMaxLength(int length) {
    maxLength_ = length;
    if (auto* e = lineEdit()) e->setMaxLength(length > 0 ? length : 32767);
}

void ComboBox::setReadOnly(bool readOnly) {
    Control::setReadOnly(readOnly);
    // The attribute keeps clicks from opening the list; the line edit has to be told separately to
    // refuse typing.
    setAttribute(Qt::WA_TransparentForMouseEvents, readOnly);
    if (auto* e = lineEdit()) e->setReadOnly(readOnly);
}

ListBox::ListBox(QWidget* parent, const QString& name) : Focusable<QListWidget>(parent, name) {
    // itemClicked needs a mouse click on an item, so selecting by code does not run OnClick.
    connect(this, &QListWidget::itemClicked, this, [this] {
        if (OnClick) Application::instance().guard(this, [this] { OnClick(this); });
    });
    connect(this, &QListWidget::itemDoubleClicked, this, [this] {
        if (OnDblClick) Application::instance().guard(this, [this] { OnDblClick(this); });
    });
}

QStringList ListBox::Items() const {
    QStringList out;
    for (int i = 0; i < count(); ++i) out << item(i)->text();
    return out;
}

void ListBox::setItems(const QStringList& items) {
    clear();
    addItems(items);
}

void ListBox::setMultiSelect(bool multi) {
    setSelectionMode(multi ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
}

bool ListBox::Selected(int index) const {
    auto* i = item(index);
    // item() gives null for an index out of range, which reads as not selected.
    return i && i->isSelected();
}

void ListBox::setSelected(int index, bool selected) {
    if (auto* i = item(index)) i->setSelected(selected);
}

}  // namespace ui
