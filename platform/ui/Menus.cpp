/*
 * Builds a tree of menu items from QObject parentage, shows it through Qt menus and searches it
 * for shortcuts. An item's enabled, visible and checked states live in its QAction. A choice in a
 * Qt menu reaches Click under the application's guard, while a direct caller of Click gets the
 * exceptions itself.
 */
#include "platform/ui/Menus.h"

#include "platform/ui/Application.h"

namespace ui {

MenuItem::MenuItem(QObject* parent, const QString& name, const QString& caption, const QKeySequence& shortCut)
    : QObject(parent), action_(new QAction(this)) {
    setObjectName(name);
    action_->setObjectName(name);
    connect(action_, &QAction::triggered, this, [this] {
        Application::instance().guard(this, [this] { Click(); });
    });
    setCaption(caption);
    setShortCut(shortCut);
}

void MenuItem::setCaption(const QString& caption) {
    caption_ = caption;
    // Set before refreshText, which reads the separator flag to decide on the text.
    action_->setSeparator(caption == QLatin1String("-"));
    refreshText();
}

void MenuItem::setShortCut(const QKeySequence& shortCut) {
    shortCut_ = shortCut;
    refreshText();
}

void MenuItem::refreshText() {
    // The shortcut is only shown: the form dispatches it, so Qt must not.
    // A separator is a line: a style that draws a separator's text would show the "-".
    if (action_->isSeparator()) {
        action_->setText({});
        return;
    }
    QString text = caption_;
    if (!shortCut_.isEmpty()) text += QLatin1Char('\t') + shortCut_.toString(QKeySequence::NativeText);
    action_->setText(text);
}

void MenuItem::setChecked(bool checked) {
    // Once checkable, an item picked in the Qt menu has its mark toggled by Qt before OnClick
    // runs; a direct Click leaves the mark alone.
    action_->setCheckable(true);
    action_->setChecked(checked);
}

std::vector<MenuItem*> MenuItem::Items() const {
    std::vector<MenuItem*> out;
    for (auto* c : children())
        if (auto* m = qobject_cast<MenuItem*>(c)) out.push_back(m);
    return out;
}

MenuItem* MenuItem::findShortCut(const QKeySequence& key) {
    // A disabled or hidden item shuts off its whole branch, even where the items below are
    // enabled.
    if (!Enabled() || !Visible()) return nullptr;
    if (!shortCut_.isEmpty() && shortCut_ == key) return this;
    for (auto* item : Items())
        if (auto* found = item->findShortCut(key)) return found;
    return nullptr;
}

void MenuItem::Click() {
    if (OnClick) OnClick(this);
}

QMenu* MenuItem::subMenu() {
    if (!subMenu_) subMenu_ = std::make_unique<QMenu>();
    // Refilled on each call to follow the current items. The actions belong to their MenuItems, so
    // clear() does not delete them.
    subMenu_->clear();
    for (auto* item : Items()) {
        if (!item->Items().empty()) item->action()->setMenu(item->subMenu());
        subMenu_->addAction(item->action());
    }
    return subMenu_.get();
}

Menu::Menu(QObject* owner, const QString& name) : QObject(owner) { setObjectName(name); }

std::vector<MenuItem*> Menu::Items() const {
    std::vector<MenuItem*> out;
    for (auto* c : children())
        if (auto* m = qobject_cast<MenuItem*>(c)) out.push_back(m);
    return out;
}

MenuItem* Menu::findShortCut(const QKeySequence& key) {
    for (auto* item : Items())
        if (auto* found = item->findShortCut(key)) return found;
    return nullptr;
}

QMenu* Menu::qmenu() {
    if (!menu_) menu_ = std::make_unique<QMenu>();
    menu_->clear();
    for (auto* item : Items()) {
        if (!item->Items().empty()) item->action()->setMenu(item->subMenu());
        menu_->addAction(item->action());
    }
    return menu_.get();
}

void PopupMenu::Popup(const QPoint& globalPos) {
    // OnPopup runs before qmenu() fills the menu, so items it adds still appear. When the guard
    // reports failure, nothing is shown.
    if (!Application::instance().guard(this, [this] { if (OnPopup) OnPopup(this); })) return;
    qmenu()->popup(globalPos);
}

QKeySequence shortCutOf(int key, Qt::KeyboardModifiers modifiers) {
    // Keypad Enter arrives as Key_Enter with a keypad modifier. Both are normalised, so Alt with
    // either Enter gives Alt+Return, the form a shortcut must be declared in to match.
    if (key == Qt::Key_Enter) key = Qt::Key_Return;
    modifiers &= (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(key)));
}

}  // namespace ui
