// Masks, page control, choice controls and the translator on test forms; a screenshot.
#include "TestForms.h"
#include "platform/ui/Bars.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/LangDispatcher.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StringGrid.h"
#include "platform/ui/Translator.h"
#include "platform/ui/ValueEdits.h"
#include "tests/support/Screen.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

namespace {

using screen::ScreenTest;

// A detail-like form: tool bar, pages, masked fields, choices, a translator.
class F_Detalhe : public ui::Form {
public:
    ui::ToolBar* ToolBar1;
    ui::SpeedButton* B_Grava;
    ui::SpeedButton* B_Sair;
    ui::PageControl* PageControl1;
    ui::TabSheet* tsGeral;
    ui::TabSheet* tsImpostos;
    ui::Label* Label1;
    ui::MaskEdit* MaskEdit1;
    ui::DateEdit* DateEdit1;
    ui::CurrencyEdit* CurrencyEdit1;
    ui::RadioGroup* RadioGroup1;
    ui::ComboBox* ComboBox1;
    ui::StatusBar* StatusBar1;
    ui::Translator* siLang_F_Detalhe;
    QStringList log;

    // The dispatcher is passed in and not owned here; several forms can share one, as the language
    // test does.
    explicit F_Detalhe(ui::LangDispatcher* dispatcher) : Form(nullptr, QStringLiteral("F_Detalhe")) {
        setCaption(QStringLiteral("Detalhe"));
        setClientSize(460, 320);
        auto* l = new QVBoxLayout(this);
        ToolBar1 = new ui::ToolBar(this, QStringLiteral("ToolBar1"));
        B_Grava = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Grava"), QStringLiteral("&Grava"));
        B_Sair = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"));
        ToolBar1->add(B_Grava);
        ToolBar1->add(B_Sair);
        PageControl1 = new ui::PageControl(this, QStringLiteral("PageControl1"));
        tsGeral = new ui::TabSheet(PageControl1, QStringLiteral("tsGeral"), QStringLiteral("Geral"));
        tsImpostos = new ui::TabSheet(PageControl1, QStringLiteral("tsImpostos"), QStringLiteral("Impostos"));
        auto* g = new QVBoxLayout(tsGeral);
        Label1 = new ui::Label(tsGeral, QStringLiteral("Label1"), QStringLiteral("CEP:"));
        // The mask has three parts: eight required digits with a hyphen, 0 to keep the hyphen out
        // of Text(), and the character shown for a blank. "01310100" is thus displayed as
        // 01310-100 but read back without the hyphen.
        MaskEdit1 = new ui::MaskEdit(tsGeral, QStringLiteral("MaskEdit1"), QStringLiteral("00000-000;0;_"));
        DateEdit1 = new ui::DateEdit(tsGeral, QStringLiteral("DateEdit1"));
        CurrencyEdit1 = new ui::CurrencyEdit(tsGeral, QStringLiteral("CurrencyEdit1"));
        RadioGroup1 = new ui::RadioGroup(tsGeral, QStringLiteral("RadioGroup1"), QStringLiteral("Tipo"));
        RadioGroup1->setItems({QStringLiteral("Normal"), QStringLiteral("Complementar"), QStringLiteral("Devolução")});
        RadioGroup1->setColumns(3);
        ComboBox1 = new ui::ComboBox(tsGeral, QStringLiteral("ComboBox1"));
        ComboBox1->setStyle(ui::csDropDownList);
        ComboBox1->setItems({QStringLiteral("Aberta"), QStringLiteral("Fechada")});
        for (QWidget* w : std::initializer_list<QWidget*>{Label1, MaskEdit1, DateEdit1, CurrencyEdit1, RadioGroup1, ComboBox1})
            g->addWidget(w);
        StatusBar1 = new ui::StatusBar(this, QStringLiteral("StatusBar1"));
        StatusBar1->setPanelText(0, QStringLiteral("Inserindo"));
        l->addWidget(ToolBar1);
        l->addWidget(PageControl1);
        l->addWidget(StatusBar1);

        siLang_F_Detalhe = new ui::Translator(this, QStringLiteral("siLang_F_Detalhe"));
        // The texts stand in language order and languages count from 1, so setActiveLanguage(2)
        // picks the second text, "Desea gravar el registro?".
        siLang_F_Detalhe->addString(QStringLiteral("IDS_1"), {QStringLiteral("Dados alterados. Deseja gravar o registro?"),
                                                               QStringLiteral("Desea gravar el registro?"),
                                                               QStringLiteral("Do you save record?")});
        // Captions and hints are keyed by component name; the form's own caption goes under the
        // form's name.
        siLang_F_Detalhe->addCaption(QStringLiteral("F_Detalhe"), {QStringLiteral("Detalhe"), QStringLiteral("Detalle"), QStringLiteral("Detail")});
        siLang_F_Detalhe->addCaption(QStringLiteral("B_Grava"), {QStringLiteral("&Grava"), QStringLiteral("&Graba"), QStringLiteral("&Save")});
        siLang_F_Detalhe->addCaption(QStringLiteral("tsImpostos"), {QStringLiteral("Impostos"), QStringLiteral("Impuestos"), QStringLiteral("Taxes")});
        siLang_F_Detalhe->addHint(QStringLiteral("B_Sair"), {QStringLiteral("Fechar a janela"), QStringLiteral("Cerrar"), QStringLiteral("Close")});
        // Attached once the texts are in, so a form built while the dispatcher is at another
        // language has them at hand.
        siLang_F_Detalhe->setLangDispatcher(dispatcher);

        // The handlers are set last, so nothing done while building the form reaches the log.
        PageControl1->OnChange = [this](QObject*) { log << PageControl1->ActivePage()->Name(); };
        RadioGroup1->OnClick = [this](QObject*) { log << QStringLiteral("tipo %1").arg(RadioGroup1->ItemIndex()); };
    }
};

class ControlsTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        form = std::make_unique<F_Detalhe>(&dispatcher);
        screen::show(*form);
    }
    void TearDown() override {
        // release() empties the pointer before ui::Free takes the form, so the fixture's
        // destructor does not delete it again. The form goes before the base class tears the
        // screen down.
        ui::Free(form.release());
        ScreenTest::TearDown();
    }
    // Declared before the form that uses it, so it is destroyed after it.
    ui::LangDispatcher dispatcher;
    std::unique_ptr<F_Detalhe> form;
};

// Takes one open form through languages 1, 2, 3 and back to 1. Returning to 1 shows that the first
// texts are kept and not overwritten by the translations.
TEST_F(ControlsTest, SwitchingTheDispatcherRelabelsALivingForm) {
    EXPECT_EQ(form->B_Grava->Caption(), QStringLiteral("&Grava"));
    dispatcher.setActiveLanguage(2);
    EXPECT_EQ(form->Caption(), QStringLiteral("Detalle"));
    EXPECT_EQ(form->B_Grava->Caption(), QStringLiteral("&Graba"));
    // Asks the page control for the text of tab 1, so the translated caption of the sheet must
    // have reached the tab the user sees.
    EXPECT_EQ(form->PageControl1->tabText(1), QStringLiteral("Impuestos"));
    EXPECT_EQ(form->B_Sair->Hint(), QStringLiteral("Cerrar"));
    EXPECT_EQ(form->siLang_F_Detalhe->GetText(QStringLiteral("IDS_1")), QStringLiteral("Desea gravar el registro?"));
    dispatcher.setActiveLanguage(3);
    EXPECT_EQ(form->Caption(), QStringLiteral("Detail"));
    // A form made after the switch starts in the dispatcher's language.
    F_Detalhe other(&dispatcher);
    EXPECT_EQ(other.siLang_F_Detalhe->GetText(QStringLiteral("IDS_1")), QStringLiteral("Do you save record?"));
    dispatcher.setActiveLanguage(1);
    EXPECT_EQ(form->B_Grava->Caption(), QStringLiteral("&Grava"));
}

TEST_F(ControlsTest, MasksReadAsTheScreensExpectAndRefuseAnIncompleteExit) {
    form->PageControl1->setActivePage(form->tsGeral);
    screen::typeAndLeave(form->MaskEdit1, QStringLiteral("01310100"));
    EXPECT_EQ(form->MaskEdit1->Text(), QStringLiteral("01310100"));
    EXPECT_EQ(form->MaskEdit1->EditText(), QStringLiteral("01310-100"));
    EXPECT_TRUE(errors.isEmpty());

    form->MaskEdit1->setText(QString());
    // Four digits of the eight required: the exit is refused with one error and the focus stays in
    // the edit.
    screen::type(form->MaskEdit1, QStringLiteral("0131"));
    screen::leave();
    EXPECT_TRUE(form->MaskEdit1->hasFocus());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Valor de entrada inválido")));

    struct Case {
        const char* mask;
        QString qt;
    };
    // Digits swap symbols between the two notations: an optional 9 becomes 0 and a required 0
    // becomes 9, so 99/99/0000 turns into 00/00/9999. L, a required letter, becomes A, and a, an
    // optional letter or digit, becomes n. The leading ! and the middle part are dropped, while
    // the blank character and the escaped literal stay.
    for (const Case& c : {Case{"!99/99/0000;1;_", QStringLiteral("00/00/9999;_")},
                          Case{">LL;0;_", QStringLiteral(">AA;_")},
                          Case{"\\X-aa;1;*", QStringLiteral("\\X-nn;*")}}) {
        SCOPED_TRACE(testing::Message() << c.mask);
        EXPECT_EQ(ui::MaskEdit::qtMask(QString::fromLatin1(c.mask)), c.qt) << c.mask;
    }
}

TEST_F(ControlsTest, DatesAndValues) {
    errors.clear();
    // A leap day, valid in 2024, checks that the date goes in and comes back unchanged.
    form->DateEdit1->setDate(QDate(2024, 2, 29));
    EXPECT_EQ(form->DateEdit1->Text(), QStringLiteral("29/02/2024"));
    EXPECT_EQ(form->DateEdit1->Date(), QDate(2024, 2, 29));
    form->DateEdit1->setDate({});
    EXPECT_TRUE(form->DateEdit1->Empty());
    // Only digits are typed; the slashes come from the edit. February 2023 has no 31st, so the
    // exit fails and the message quotes the text with its slashes.
    screen::type(form->DateEdit1, QStringLiteral("31022023"));
    screen::leave();
    EXPECT_TRUE(form->DateEdit1->hasFocus());
    EXPECT_EQ(errors, QStringList{QStringLiteral("'31/02/2023' não é uma data válida")});

    // Replaces the refused text first: the focus is still in the date edit, and leaving it with
    // 31/02/2023 would fail again.
    form->DateEdit1->setDate(QDate(2023, 1, 5));
    // The typed dot is taken as the decimal mark, while the text shown afterwards uses a dot for
    // thousands and a comma for decimals: 1234.5 becomes 1.234,50.
    screen::type(form->CurrencyEdit1, QStringLiteral("1234.5"));
    screen::leave();
    EXPECT_DOUBLE_EQ(form->CurrencyEdit1->Value(), 1234.5);
    EXPECT_EQ(form->CurrencyEdit1->text(), QStringLiteral("1.234,50"));
}

TEST_F(ControlsTest, PagesAndChoicesRunTheirEventsForTheUserOnly) {
    // Starting on the second page makes the later move to tab 0 a real change; a tab bar does not
    // signal when its index stays the same.
    form->PageControl1->setActivePage(form->tsImpostos);
    EXPECT_TRUE(form->log.isEmpty());
    form->PageControl1->tabBar()->setCurrentIndex(0);  // the user picks the tab
    EXPECT_EQ(form->log, QStringList{QStringLiteral("tsGeral")});
    form->tsImpostos->setTabVisible(false);
    EXPECT_FALSE(form->PageControl1->isTabVisible(1));

    form->log.clear();
    form->RadioGroup1->setItemIndex(1);  // by code: the click runs, as in the original
    form->RadioGroup1->setItemEnabled(2, false);
    EXPECT_FALSE(form->RadioGroup1->Buttons(2)->isEnabled());
    screen::click(form->RadioGroup1->Buttons(0));
    // "tipo 1" comes from setItemIndex and "tipo 0" from the mouse click; disabling button 2 in
    // between logs nothing.
    EXPECT_EQ(form->log, (QStringList{QStringLiteral("tipo 1"), QStringLiteral("tipo 0")}));

    form->ComboBox1->setItemEnabled(1, false);
    EXPECT_FALSE(form->ComboBox1->ItemEnabled(1));
    EXPECT_TRUE(form->ComboBox1->ItemEnabled(0));
    form->ComboBox1->setItemIndex(0);
    EXPECT_EQ(form->ComboBox1->Text(), QStringLiteral("Aberta"));
    EXPECT_EQ(form->StatusBar1->PanelText(0), QStringLiteral("Inserindo"));
}

TEST_F(ControlsTest, StringGridAndRichLog) {
    // Grid and log live on the stack with the form as parent. They are destroyed when the test
    // body ends, before TearDown frees the form, and a destroyed child leaves its parent's list,
    // so neither is deleted twice.
    ui::StringGrid grid(form.get(), QStringLiteral("StringGrid1"));
    grid.setColCount(3);
    grid.setRowCount(2);
    grid.setRows(0, {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Valor")});
    grid.setCells(1, 1, QStringLiteral("Parafuso"));
    EXPECT_EQ(grid.Cells(1, 1), QStringLiteral("Parafuso"));
    EXPECT_EQ(grid.Rows(0).join(QLatin1Char('|')), QStringLiteral("Código|Nome|Valor"));
    // item() takes the row first, so this is the "Nome" heading in row 0.
    EXPECT_FALSE(grid.item(0, 1)->flags() & Qt::ItemIsSelectable);  // fixed row

    ui::RichLog log(form.get(), QStringLiteral("Log"));
    // The line break inside the text splits it, so two calls give three lines.
    log.addLine(QStringLiteral("Importando\r\nnota 1"), ui::clNavy, true);
    log.addLine(QStringLiteral("Erro"), ui::clRed);
    EXPECT_EQ(log.Lines(), (QStringList{"Importando", "nota 1", "Erro"}));
}

TEST_F(ControlsTest, AScreenshotShowsTheForm) {
    const QString dir = QDir::temp().filePath(QStringLiteral("palun-screens"));
    QDir().mkpath(dir);
    const QString file = QDir(dir).filePath(QStringLiteral("F_Detalhe.png"));
    screen::screenshot(form.get(), file);
    const QImage image(file);
    // A file that is missing or cannot be decoded loads as a null image; the assertion stops the
    // test before its width is read.
    ASSERT_FALSE(image.isNull());
    // A loose lower bound, well under the client width of 460 the form asks for, so the exact size
    // on a given platform does not matter.
    EXPECT_GE(image.width(), 300);
}

}  // namespace
