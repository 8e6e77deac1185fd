#pragma once
// Menu items, pop-up menus and main menus. A form looks up the shortcuts of its menus
// itself (the focused control's pop-up menu and its parents', then the form's own menus),
// so Ins, Ctrl+S, Esc, Alt+Enter or F3 click the item on whichever control has the focus.
#include "platform/ui/Control.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QObject>

#include <memory>
#include <vector>

namespace ui {

class MenuItem : public QObject {
    Q_OBJECT
public:
    // A child of a menu or of another item; "-" as caption makes a divider.
    MenuItem(QObject* parent, const QString& name, const QString& caption = {}, const QKeySequence& shortCut = {});

    QString Caption() const { return caption_; }
    void setCaption(const QString& caption);
    QKeySequence ShortCut() const { return shortCut_; }
    void setShortCut(const QKeySequence& shortCut);
    bool Enabled() const { return action_->isEnabled(); }
    void setEnabled(bool enabled) { action_->setEnabled(enabled); }
    bool Visible() const { return action_->isVisible(); }
    void setVisible(bool visible) { action_->setVisible(visible); }
    bool Checked() const { return action_->isChecked(); }
    void setChecked(bool checked);
    int Tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    QString Hint() const { return action_->toolTip(); }
    void setHint(const QString& hint) { action_->setToolTip(hint); }

    // Sub-items, in order.
    std::vector<MenuItem*> Items() const;
    int Count() const { return int(Items().size()); }
    // The item (this or below) whose enabled, visible shortcut is key; nullptr when none.
    MenuItem* findShortCut(const QKeySequence& key);

    // Runs OnClick; exceptions reach the caller.
    void Click();
    NotifyEvent OnClick;

    QAction* action() const { return action_; }
    // The Qt menu of the sub-items (built on demand).
    QMenu* subMenu();

private:
    void refreshText();

    QAction* action_;
    QString caption_;
    QKeySequence shortCut_;
    std::unique_ptr<QMenu> subMenu_;
    int tag_ = 0;
};

// A menu: a list of items; PopupMenu shows them at the mouse, MainMenu stands for the
// form's bar. Both only hold items and answer shortcuts.
class Menu : public QObject {
    Q_OBJECT
public:
    Menu(QObject* owner, const QString& name);
    std::vector<MenuItem*> Items() const;
    MenuItem* findShortCut(const QKeySequence& key);
    // A Qt menu with the items, for showing.
    QMenu* qmenu();

    NotifyEvent OnPopup;

private:
    std::unique_ptr<QMenu> menu_;
};

class PopupMenu : public Menu {
    Q_OBJECT
public:
    using Menu::Menu;
    void Popup(const QPoint& globalPos);
};

class MainMenu : public Menu {
    Q_OBJECT
public:
    using Menu::Menu;
};

// The shortcut of a key event, with the keypad's Enter taken as Enter.
QKeySequence shortCutOf(int key, Qt::KeyboardModifiers modifiers);

}  // namespace ui
