/*
 * Declares three item controls that share one style of interface: a string list set as a whole, a
 * zero-based index with -1 for no choice, and handlers held as plain function members. Each class
 * adds this to a Qt widget through Focusable, which supplies the focus events and common state.
 * The radio group stores its index itself, while the other two read it from Qt.
 */
#pragma once
// Controls that choose among items: radio group (items enabled one by one), combo box
// (items can be disabled and coloured) and list box. ItemIndex set by code runs the
// radio group's OnClick (as its button's click would) and no OnChange of the combo box.
#include "platform/ui/Control.h"

#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QRadioButton>

#include <vector>

namespace ui {

class RadioGroup : public Focusable<QGroupBox> {
    Q_OBJECT
public:
    explicit RadioGroup(QWidget* parent, const QString& name = {}, const QString& caption = {});
    QString Caption() const override { return title(); }
    void setCaption(const QString& caption) override { setTitle(caption); }

    QStringList Items() const;
    void setItems(const QStringList& items);
    int ItemIndex() const;
    void setItemIndex(int index);
    int Columns() const { return columns_; }
    void setColumns(int columns);
    // Null when the index is out of range. The pointer is valid until the next setItems(), which
    // deletes the buttons.
    QRadioButton* Buttons(int index) const;
    void setItemEnabled(int index, bool enabled);
    void setReadOnly(bool readOnly) override;

    NotifyEvent OnClick;

private:
    void relayout();
    // Position in the vector is the item index; the group owns the buttons as their Qt parent.
    std::vector<QRadioButton*> buttons_;
    int columns_ = 1;
    // -1 while nothing is chosen; otherwise a valid position in buttons_.
    int index_ = -1;
};

enum TComboBoxStyle { csDropDown, csDropDownList, csOwnerDrawFixed };

class ComboBox : public Focusable<QComboBox> {
    Q_OBJECT
public:
    explicit ComboBox(QWidget* parent, const QString& name = {});
    TComboBoxStyle Style() const { return style_; }
    void setStyle(TComboBoxStyle style);
    QStringList Items() const;
    void setItems(const QStringList& items);
    int ItemIndex() const { return currentIndex(); }
    void setItemIndex(int index);
    QString Text() const { return currentText(); }
    void setText(const QString& text);
    bool ItemEnabled(int index) const;
    // A disabled item is shown greyed and cannot be chosen.
    void setItemEnabled(int index, bool enabled);
    void setItemColor(int index, const QColor& color);
    int MaxLength() const { return maxLength_; }
    void setMaxLength(int length);
    TEditCharCase CharCase() const { return charCase_; }
    // Applies to what is typed from now on; text already in the edit is not converted.
    void setCharCase(TEditCharCase c) { charCase_ = c; }
    bool ReadOnly() const override { return Control::ReadOnly(); }
    void setReadOnly(bool readOnly) override;

    NotifyEvent OnChange;
    // Runs before OnChange when an item is picked; typing runs OnChange alone.
    NotifyEvent OnSelect;

private:
    TComboBoxStyle style_ = csDropDown;
    // Zero or less means no limit of its own. Kept here because the line edit exists only in the
    // csDropDown style.
    int maxLength_ = 0;
    TEditCharCase charCase_ = TEditCharCase::ecNormal;
    bool settingByCode_ = false;
};

class ListBox : public Focusable<QListWidget> {
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent, const QString& name = {});
    QStringList Items() const;
    void setItems(const QStringList& items);
    void addItem(const QString& text) { QListWidget::addItem(text); }
    // In multiple selection this is the current row, which need not be a selected one; use
    // Selected() to test a row.
    int ItemIndex() const { return currentRow(); }
    void setItemIndex(int index) { setCurrentRow(index); }
    bool MultiSelect() const { return selectionMode() == QAbstractItemView::MultiSelection; }
    void setMultiSelect(bool multi);
    bool Selected(int index) const;
    void setSelected(int index, bool selected);
    int SelCount() const { return int(selectedItems().size()); }
    void Clear() { clear(); }

    NotifyEvent OnClick;
    NotifyEvent OnDblClick;
};

}  // namespace ui
