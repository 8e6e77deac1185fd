// Focus, exits, clicks and keys on a test form, driven as a user would.
#include "TestForms.h"
#include "tests/support/Screen.h"

#include <QApplication>

namespace {

using screen::ScreenTest;
using ui_test::F_Teste;

// Drives one F_Teste form per test with typed text, clicks, key presses and direct calls, then
// compares the outcome with two records. The form's log tells which handlers ran and how often,
// while errors collects the messages that were reported instead of reaching the calling code.
// Neither is cleared between steps unless a test does so, so a later count includes the earlier
// steps.
class FocusTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        form = std::make_unique<F_Teste>();
        screen::show(*form);
    }
    void TearDown() override {
        // release() gives up ownership first, so the unique_ptr does not delete the form a second
        // time. The form goes before the base class tears down.
        ui::Free(form.release());
        ScreenTest::TearDown();
    }
    std::unique_ptr<F_Teste> form;
};

TEST_F(FocusTest, AnExitThatRaisesKeepsTheFocusAndReportsOnce) {
    struct Case {
        const char* name;
        std::function<void()> rule;
        // The messages expected in errors. An abort refuses the exit just as an error does, but
        // reports nothing.
        QStringList errors;
    };
    const Case cases[] = {
        {"error", [] { throw core::Exception(QStringLiteral("Código inválido")); }, {QStringLiteral("Código inválido")}},
        {"abort", [] { core::Abort(); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        screen::type(form->Edit1, QStringLiteral("12"));
        // Typing has already put the focus in Edit1, so the focus call below logs no enter1 and
        // the counts start from zero.
        form->log.clear();
        form->exitRule = c.rule;
        ASSERT_TRUE(screen::focus(form->Edit1));
        form->Edit2->setFocus(Qt::MouseFocusReason);  // the user clicks the other edit
        screen::settle();
        EXPECT_TRUE(form->Edit1->hasFocus());
        EXPECT_EQ(form->ActiveControl(), form->Edit1);
        EXPECT_EQ(errors, c.errors);
        // Putting the focus back in Edit1 must not run its exit a second time.
        EXPECT_EQ(form->log.count(QStringLiteral("exit1")), 1);
        EXPECT_FALSE(form->log.contains(QStringLiteral("exit2")));  // Edit2 never got in

        // Without the rule the same move succeeds, adding one exit to the refused one: 2 in all.
        form->exitRule = nullptr;
        EXPECT_TRUE(screen::focus(form->Edit2));
        EXPECT_EQ(form->log.count(QStringLiteral("exit1")), 2);
        EXPECT_EQ(form->log.count(QStringLiteral("enter1")), 0);  // keeping the focus is not entering again
    }
}

TEST_F(FocusTest, AnExitRefusalDuringAMoveByCodeRaisesToTheCode) {
    ASSERT_TRUE(screen::focus(form->Edit1));
    form->exitRule = [] { throw core::EDatabaseError(20001, QStringLiteral("ORA-20001: recusado")); };
    // Unlike the user's click, a move made by code hands the exception to its caller, so errors
    // stays empty.
    EXPECT_THROW(form->setActiveControl(nullptr), core::EDatabaseError);
    EXPECT_TRUE(form->Edit1->hasFocus());
    EXPECT_THROW(form->Edit2->SetFocus(), core::EDatabaseError);
    EXPECT_TRUE(form->Edit1->hasFocus());
    EXPECT_TRUE(errors.isEmpty());

    form->exitRule = nullptr;
    form->setActiveControl(nullptr);  // clearing the focus runs the exit
    EXPECT_EQ(form->ActiveControl(), nullptr);
    // Two refused moves and the accepted one each ran the exit.
    EXPECT_EQ(form->log.count(QStringLiteral("exit1")), 3);
}

TEST_F(FocusTest, SettingCheckedByCodeFiresTheClickOnlyOnAChange) {
    form->log.clear();
    form->CheckBox1->setChecked(true);
    form->CheckBox1->setChecked(true);
    form->CheckBox1->setChecked(false);
    // Three calls leave two entries: off to on, on to on (nothing), on to off.
    EXPECT_EQ(form->log, (QStringList{"click on", "click off"}));  // the same value again is no click
    screen::click(form->CheckBox1);
    EXPECT_TRUE(form->CheckBox1->Checked());
    EXPECT_EQ(form->log.last(), QStringLiteral("click on"));

    form->CheckBox1->setReadOnly(true);
    screen::click(form->CheckBox1);
    EXPECT_TRUE(form->CheckBox1->Checked());
    // Two clicks came from code and one from the user; the click on the read-only box adds none.
    EXPECT_EQ(form->log.filter(QStringLiteral("click")).size(), 3);
}

TEST_F(FocusTest, TheGuardReportsErrorsAndSwallowsTheAbort) {
    int after = 0;
    form->Button1->OnClick = [&](QObject*) {
        throw core::EDatabaseError(1, QStringLiteral("ORA-00001: unique constraint violated"));
    };
    screen::click(form->Button1);
    EXPECT_EQ(errors, QStringList{QStringLiteral("ORA-00001: unique constraint violated")});

    errors.clear();
    form->Button1->OnClick = [&](QObject*) {
        core::Abort();
        // Not reached, because Abort leaves the handler by throwing.
        ++after;
    };
    screen::click(form->Button1);
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(after, 0);

    // Code that calls a click directly sees the exception.
    EXPECT_THROW(form->Button1->Click(), core::EAbort);
}

TEST_F(FocusTest, ShortcutsEnterAndF3) {
    ASSERT_TRUE(screen::focus(form->Edit1));
    screen::press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(form->log.count(QStringLiteral("grava")), 1);
    // A disabled Grava1 ignores its shortcut, so the count stays at 1.
    form->Grava1->setEnabled(false);
    screen::press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(form->log.count(QStringLiteral("grava")), 1);

    // Enter moves to the next control where the form says so.
    form->setKeyPreview(true);
    // The key comes by reference, so the handler can blank it after taking Enter for the move from
    // Edit1 to Edit2.
    form->OnKeyPress = [this](QObject*, QChar& key) {
        if (key == QLatin1Char('\r')) {
            key = QChar();
            form->SelectNext(form->ActiveControl(), true, true);
        }
    };
    screen::press(Qt::Key_Return);
    EXPECT_TRUE(form->Edit2->hasFocus());
    EXPECT_TRUE(form->log.contains(QStringLiteral("exit1")));

    // F3 clicks the search button while it is enabled.
    int searches = 0;
    auto* search = new ui::SpeedButton(form.get(), QStringLiteral("B_Pesquisa"), QStringLiteral("..."));
    search->OnClick = [&](QObject*) { ++searches; };
    form->Edit2->setSearchButton(search);
    screen::press(Qt::Key_F3);
    search->setEnabled(false);
    screen::press(Qt::Key_F3);
    // Only the first F3 counts; the second finds the button disabled.
    EXPECT_EQ(searches, 1);
}

TEST_F(FocusTest, EscClosesThroughTheMenuAndTheCloseCanBeRefused) {
    bool allow = false;
    // allow is captured by reference, so changing it below changes the answer of this same
    // handler.
    form->OnCloseQuery = [&](QObject*, bool& canClose) { canClose = allow; };
    screen::press(Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    allow = true;
    screen::press(Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(FocusTest, TypedTextFollowsCharCaseAndMaxLength) {
    form->Edit1->setCharCase(ui::TEditCharCase::ecUpperCase);
    form->Edit1->setMaxLength(4);
    int changes = 0;
    form->Edit1->OnChange = [&](QObject*) { ++changes; };
    screen::type(form->Edit1, QStringLiteral("abcde"));
    EXPECT_EQ(form->Edit1->Text(), QStringLiteral("ABCD"));
    // One change for each accepted character: the fifth, "e", exceeds the limit of 4 and fires
    // nothing.
    EXPECT_EQ(changes, 4);
    // text() is what the label shows, without the & that marks the access key; Caption() returns
    // it as it was set.
    EXPECT_EQ(form->Label1->text(), QStringLiteral("Código"));
    EXPECT_EQ(form->Label1->Caption(), QStringLiteral("&Código"));
}

}  // namespace
