/*
 * Builds a form whose handlers add a word to a shared log, so a test can check which events ran
 * and in what order. A test can also plug a rule into the first edit's exit, for instance one that
 * throws. The menu's exit entry and the speed button share one path that ends in closing the form.
 */
#pragma once
// Small forms made only for the tests of the screen layer.
#include "platform/core/Exceptions.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdControls.h"

#include <QVBoxLayout>

namespace ui_test {

// Two edits, a check box, a focusable button, a speed button, a form menu.
class F_Teste : public ui::Form {
public:
    ui::Label* Label1;
    ui::Edit* Edit1;
    ui::Edit* Edit2;
    ui::CheckBox* CheckBox1;
    ui::Button* Button1;
    ui::SpeedButton* B_Sair;
    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* Grava1;
    ui::MenuItem* Sair1;

    QStringList log;
    std::function<void()> exitRule;  // what Edit1's exit does besides logging

    F_Teste() : Form(nullptr, QStringLiteral("F_Teste")) {
        setCaption(QStringLiteral("Teste"));
        auto* l = new QVBoxLayout(this);
        Label1 = new ui::Label(this, QStringLiteral("Label1"), QStringLiteral("&Código"));
        Edit1 = new ui::Edit(this, QStringLiteral("Edit1"));
        Edit2 = new ui::Edit(this, QStringLiteral("Edit2"));
        CheckBox1 = new ui::CheckBox(this, QStringLiteral("CheckBox1"), QStringLiteral("Ativo"));
        Button1 = new ui::Button(this, QStringLiteral("Button1"), QStringLiteral("&Executar"));
        B_Sair = new ui::SpeedButton(this, QStringLiteral("B_Sair"), QStringLiteral("&Sair"));
        for (QWidget* w : std::initializer_list<QWidget*>{Label1, Edit1, Edit2, CheckBox1, Button1, B_Sair})
            l->addWidget(w);
        PopupMenu1 = new ui::PopupMenu(this, QStringLiteral("PopupMenu1"));
        Grava1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Grava1"), QStringLiteral("&Grava"), QKeySequence(QStringLiteral("Ctrl+S")));
        // Escape works as the shortcut of this entry, so it follows the same path as choosing the
        // entry from the menu.
        Sair1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Sair1"), QStringLiteral("&Sair"), QKeySequence(Qt::Key_Escape));
        setPopupMenu(PopupMenu1);

        Edit1->OnEnter = [this](QObject*) { log << QStringLiteral("enter1"); };
        // Logs before running the rule, so the exit is recorded even if the rule throws. The rule
        // is optional, and calling an empty std::function would throw, hence the test.
        Edit1->OnExit = [this](QObject*) {
            log << QStringLiteral("exit1");
            if (exitRule) exitRule();
        };
        Edit2->OnExit = [this](QObject*) { log << QStringLiteral("exit2"); };
        // The state is read when the handler runs, so the word logged tells which way the box
        // stood at that moment.
        CheckBox1->OnClick = [this](QObject*) {
            log << (CheckBox1->Checked() ? QStringLiteral("click on") : QStringLiteral("click off"));
        };
        Grava1->OnClick = [this](QObject*) { log << QStringLiteral("grava"); };
        // Clicks the button instead of calling Close, so a test that replaces the button's handler
        // changes the menu entry and Escape as well.
        Sair1->OnClick = [this](QObject*) { B_Sair->Click(); };
        B_Sair->OnClick = [this](QObject*) { Close(); };
    }
};

}  // namespace ui_test
