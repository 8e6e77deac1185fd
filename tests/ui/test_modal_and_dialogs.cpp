// Modal forms through the scripted runner, nested; dialogs scripted, unattended and failing.
#include "TestForms.h"
#include "platform/ui/UnattendedDialogs.h"
#include "tests/support/Screen.h"

#include <QApplication>
#include <gtest/gtest-spi.h>

namespace {

using screen::ScreenTest;

// A form whose OK button opens the next form modally and keeps its answer.
class F_Passo : public ui::Form {
public:
    ui::Edit* Edit1;
    ui::SpeedButton* B_OK;
    ui::SpeedButton* B_Sair;
    // Not owned: the caller keeps the next form alive. When null, B_OK goes straight to its
    // question and nextResult stays mrNone.
    F_Passo* next = nullptr;
    ui::TModalResult nextResult = ui::mrNone;

    explicit F_Passo(const QString& name) : Form(nullptr, name) {
        auto* l = new QVBoxLayout(this);
        Edit1 = new ui::Edit(this, QStringLiteral("Edit1"));
        B_OK = new ui::SpeedButton(this, QStringLiteral("B_OK"), QStringLiteral("&OK"));
        B_Sair = new ui::SpeedButton(this, QStringLiteral("B_Sair"), QStringLiteral("&Sair"));
        l->addWidget(Edit1);
        l->addWidget(B_OK);
        l->addWidget(B_Sair);
        // The inner form runs to its end before this one asks, so confirmations come innermost
        // first. The inner answer is only recorded: even after mrCancel the question is put, and
        // any reply but Yes leaves this form open.
        B_OK->OnClick = [this](QObject*) {
            if (next) nextResult = next->ShowModal();
            if (ui::MessageDlg(QStringLiteral("Confirma %1?").arg(Name()), ui::mtConfirmation, ui::mbYesNo) == ui::mrYes)
                setModalResult(ui::mrOk);
        };
        B_Sair->OnClick = [this](QObject*) { Close(); };
    }
};

TEST_F(ScreenTest, NestedModalStepsRunInsideEachOther) {
    F_Passo lista(QStringLiteral("F_Lista")), detalhe(QStringLiteral("F_Detalhe")), item(QStringLiteral("F_Item"));
    lista.next = &detalhe;
    detalhe.next = &item;
    QString typedInItem;

    // Each step's click returns only when the form it opened has closed, so F_Item's step runs
    // while the clicks in F_Lista and F_Detalhe are still waiting.
    modal()
        .expect(QStringLiteral("F_Lista"), [&](ui::Form&) { screen::click(lista.B_OK); })
        .expect(QStringLiteral("F_Detalhe"), [&](ui::Form&) { screen::click(detalhe.B_OK); })
        .expect(QStringLiteral("F_Item"), [&](ui::Form&) {
            EXPECT_TRUE(item.isVisible());
            EXPECT_TRUE(detalhe.isVisible());  // the forms below stay open
            screen::type(item.Edit1, QStringLiteral("42"));
            typedInItem = item.Edit1->Text();
            screen::click(item.B_Sair);
        });
    // F_Detalhe asks before F_Lista because its ShowModal must return before F_Lista's handler
    // goes on.
    dialogs()
        .expect(QStringLiteral("Confirma F_Detalhe?"), ui::mrYes)
        .expect(QStringLiteral("Confirma F_Lista?"), ui::mrYes);

    // F_Item's own OK is never pressed: its Sair closes it with Cancel.
    item.next = nullptr;
    EXPECT_EQ(lista.ShowModal(), ui::mrOk);
    // The cancel from F_Item stops at F_Detalhe, whose own Yes then gives mrOk to F_Lista.
    EXPECT_EQ(detalhe.nextResult, ui::mrCancel);
    EXPECT_EQ(lista.nextResult, ui::mrOk);
    EXPECT_EQ(typedInItem, QStringLiteral("42"));
    EXPECT_EQ(modal().shown(), (QStringList{"F_Lista", "F_Detalhe", "F_Item"}));
    EXPECT_FALSE(lista.isVisible());
    ASSERT_EQ(dialogs().messages().size(), 2);
    EXPECT_EQ(dialogs().messages()[0].type, ui::mtConfirmation);
    EXPECT_EQ(dialogs().messages()[0].buttons, ui::mbYesNo);
}

TEST_F(ScreenTest, ARefusedCloseKeepsTheModalFormOpen) {
    F_Passo form(QStringLiteral("F_Fecha"));
    int asked = 0;
    bool allow = false;
    // Reads allow at each call, so the step below can turn a refusal into consent between two
    // clicks.
    form.OnCloseQuery = [&](QObject*, bool& canClose) {
        ++asked;
        canClose = allow;
    };
    std::vector<ui::TCloseAction> actions;
    form.OnClose = [&](QObject*, ui::TCloseAction& action) { actions.push_back(action); };

    modal().expect(QStringLiteral("F_Fecha"), [&](ui::Form& f) {
        screen::click(form.B_Sair);
        EXPECT_TRUE(f.isVisible());
        // A refused close must leave no modal result behind, or the modal run would end here.
        EXPECT_EQ(f.ModalResult(), ui::mrNone);
        allow = true;
        screen::click(form.B_Sair);
    });
    EXPECT_EQ(form.ShowModal(), ui::mrCancel);
    EXPECT_EQ(asked, 2);
    // Two attempts but one entry: OnClose is not reached when OnCloseQuery refuses, and the action
    // it receives by default is caHide.
    EXPECT_EQ(actions, std::vector<ui::TCloseAction>{ui::caHide});

    // Not modal: Close answers whether the form went, and OnClose can refuse too.
    form.OnClose = [](QObject*, ui::TCloseAction& action) { action = ui::caNone; };
    // OnCloseQuery is still set and allow is still true, so the refusal below comes from OnClose
    // alone.
    screen::show(form);
    EXPECT_FALSE(form.Close());
    EXPECT_TRUE(form.isVisible());
    form.OnClose = nullptr;
    EXPECT_TRUE(form.Close());
    EXPECT_FALSE(form.isVisible());
}

TEST(ScriptedScreens, AnUnexpectedMessageOrModalFormFailsTheTest) {
    screen::ensureApplication();
    // A fixture run by hand inside another test, so that the failures it raises can be caught and
    // checked. The empty TestBody is there only to make the class concrete.
    class Probe : public ScreenTest {
        void TestBody() override {}

    public:
        // TearDown belongs to the run: expectations left over after the body must be reported
        // within the checked statement.
        void run(const std::function<void(Probe&)>& body) {
            SetUp();
            body(*this);
            TearDown();
        }
        using ScreenTest::dialogs;
        using ScreenTest::modal;
    };
    // EXPECT_NONFATAL_FAILURE wants exactly one failure containing the text, so a second complaint
    // from the same run would fail this test too.
    EXPECT_NONFATAL_FAILURE(Probe().run([](Probe&) { ui::ShowMessage(QStringLiteral("Registro gravado")); }),
                            "unexpected message: Registro gravado");
    // Expected texts match as part of the message. The mismatch must also use up the expectation,
    // otherwise the end of the run would add a second failure.
    EXPECT_NONFATAL_FAILURE(Probe().run([](Probe& p) {
        p.dialogs().expect(QStringLiteral("Deseja excluir"), ui::mrYes);
        ui::MessageDlg(QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mtConfirmation, ui::mbYesNoCancel);
    }),
                            "does not contain");
    EXPECT_NONFATAL_FAILURE(Probe().run([](Probe& p) { p.dialogs().expect(QStringLiteral("nunca")); }),
                            "an expected message was not shown");
    // An unscripted form must not block: ShowModal comes back with mrCancel, and a different
    // answer would count as an extra failure.
    EXPECT_NONFATAL_FAILURE(Probe().run([](Probe&) {
        F_Passo f(QStringLiteral("F_Surpresa"));
        EXPECT_EQ(f.ShowModal(), ui::mrCancel);
    }),
                            "unexpected modal form F_Surpresa");
    // The step does nothing to close the form, yet ShowModal still has to return for the run to
    // end.
    EXPECT_NONFATAL_FAILURE(Probe().run([](Probe& p) {
        F_Passo f(QStringLiteral("F_Aberta"));
        p.modal().expect(QStringLiteral("F_Aberta"), [](ui::Form&) {});
        f.ShowModal();
    }),
                            "left the modal form F_Aberta open");
}

TEST_F(ScreenTest, ScriptedAnswersForInputAndFileChoosers) {
    // Answers are matched on the prompt for inputs and on the title for files. The false on Motivo
    // plays a cancelled input, so InputBox returns its default, nenhum, and not the scripted text.
    dialogs()
        .expectInput(QStringLiteral("Senha"), QStringLiteral("1234"))
        .expectInput(QStringLiteral("Motivo"), QString(), false)
        .expectFile(QStringLiteral("Salvar planilha"), QStringLiteral("/tmp/lista.xlsx"))
        .expectFile(QStringLiteral("Abrir XML"), QString());
    EXPECT_EQ(ui::InputBox(QStringLiteral("Liberação"), QStringLiteral("Senha:"), QString()), QStringLiteral("1234"));
    EXPECT_EQ(ui::InputBox(QStringLiteral("Cancelamento"), QStringLiteral("Motivo:"), QStringLiteral("nenhum")),
              QStringLiteral("nenhum"));
    QString file;
    EXPECT_TRUE(ui::dialogs().SaveFile({QStringLiteral("Salvar planilha"), {}, {}, {}, {}}, file));
    EXPECT_EQ(file, QStringLiteral("/tmp/lista.xlsx"));
    EXPECT_FALSE(ui::dialogs().OpenFile({QStringLiteral("Abrir XML"), {}, {}, {}, {}}, file));
}

TEST(Dialogs, UnattendedRunsTurnEveryDialogIntoAnErrorWithItsText) {
    // Held in a named variable so that it lasts for the whole test; a temporary would be gone
    // before the first dialog.
    ui::UnattendedScope unattended;
    // Caught by hand because EXPECT_THROW checks only the type, and here the dialog's text must
    // survive in the exception.
    try {
        ui::MessageDlg(QStringLiteral("Multi CTe importado com inconsistências."), ui::mtWarning, ui::mbOK);
        FAIL() << "no exception";
    } catch (const core::Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Multi CTe importado com inconsistências."));
    }
    EXPECT_THROW(ui::ShowMessage(QStringLiteral("x")), core::Exception);
    EXPECT_THROW(ui::MessageBox(QStringLiteral("x"), QStringLiteral("c"), ui::MB_OK), core::Exception);
}

TEST(Dialogs, LineBreaksAndFileFilters) {
    // The pair \r\n counts as one break: converting \r and \n separately would give an empty line
    // between a and b.
    EXPECT_EQ(ui::lineBreaks(QStringLiteral("a\r\nb\rc\nd")), QStringLiteral("a\nb\nc\nd"));
    EXPECT_EQ(ui::qtFileFilter(QStringLiteral("Arquivos XML (*.xml)|*.xml|Todos|*.*")),
              QStringLiteral("Arquivos XML (*.xml);;Todos (*)"));
}

}  // namespace

namespace {

// One form shown modally twice in a row: each showing is the active window and takes keys.
TEST_F(ScreenTest, AFormShownModallyTwiceTakesTheKeysBothTimes) {
    F_Passo form(QStringLiteral("F_Duas"));
    QStringList typed, exits;
    form.Edit1->OnExit = [&](QObject*) { exits << form.Edit1->Text(); };
    // Replaces the constructor's handler, whose confirmation would be an unscripted dialog here.
    form.B_OK->OnClick = [&](QObject*) { form.setModalResult(ui::mrOk); };
    auto step = [&](const QString& text) {
        // text is captured by value because step has returned long before the runner calls this; a
        // reference to the parameter would dangle.
        return [&, text](ui::Form& f) {
            EXPECT_EQ(QApplication::activeWindow(), &f);
            screen::type(form.Edit1, text);
            EXPECT_TRUE(form.Edit1->hasFocus());
            // Sent to no particular control, so it shows that the focused edit really receives
            // keys: 123 becomes 12, and 45 becomes 4.
            screen::press(Qt::Key_Backspace);
            typed << form.Edit1->Text();
            screen::leave();
            screen::click(form.B_OK);
        };
    };
    modal().expect(QStringLiteral("F_Duas"), step(QStringLiteral("123"))).expect(QStringLiteral("F_Duas"), step(QStringLiteral("45")));
    EXPECT_EQ(form.ShowModal(), ui::mrOk);
    // The form and its edit outlive the first showing, so the 12 left there is removed before the
    // second.
    form.Edit1->Clear();
    EXPECT_EQ(form.ShowModal(), ui::mrOk);
    EXPECT_EQ(typed, (QStringList{"12", "4"}));
    // One entry per showing: OnExit runs when the edit is left, and neither closing nor Clear adds
    // another.
    EXPECT_EQ(exits, (QStringList{"12", "4"}));
}

}  // namespace
