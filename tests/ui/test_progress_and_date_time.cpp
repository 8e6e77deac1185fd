// The date-and-time edit as typed and left, and the progress bar's steps.
#include "platform/ui/Bars.h"
#include "platform/ui/Form.h"
#include "platform/ui/MaskEdit.h"
#include "tests/support/Screen.h"

#include <QVBoxLayout>

namespace {

// Drives two widgets on a real form: a date-and-time edit, which takes bare digits and refuses an
// impossible value when the user leaves it, and a progress bar, which keeps its position inside
// its range. The second edit is there so that focus has somewhere to come from and to go to.
class ProgressoEDataHora : public screen::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        form = std::make_unique<ui::Form>(nullptr, QStringLiteral("F_Teste"));
        auto* l = new QVBoxLayout(form.get());
        data = new ui::DateTimeEdit(form.get(), QStringLiteral("cxDataEvento"));
        outro = new ui::MaskEdit(form.get(), QStringLiteral("outro"));
        barra = new ui::ProgressBar(form.get(), QStringLiteral("ProgressBar1"));
        for (QWidget* w : std::initializer_list<QWidget*>{data, outro, barra}) l->addWidget(w);
        screen::show(*form);
    }
    // The form is the Qt parent of the three widgets, so this reset deletes them too and the raw
    // pointers are dead afterwards. It runs before the base class tears down its own part.
    void TearDown() override {
        form.reset();
        ScreenTest::TearDown();
    }
    std::unique_ptr<ui::Form> form;
    ui::DateTimeEdit* data = nullptr;
    ui::MaskEdit* outro = nullptr;
    ui::ProgressBar* barra = nullptr;
};

TEST_F(ProgressoEDataHora, TheDateAndTimeAsTypedOrRefusedOnExit) {
    data->setDateTime(QDateTime(QDate(2026, 12, 17), QTime(9, 5)));
    EXPECT_EQ(data->Text(), QStringLiteral("17/12/2026 09:05"));
    data->setDateTime({});
    EXPECT_TRUE(data->Empty());
    EXPECT_FALSE(data->DateTime().isValid());
    // The user comes into the field from another one.
    screen::focus(outro);
    // The digits go in without separators: 29 02 2024 17 30. 2024 is a leap year, so 29 February
    // is accepted.
    screen::typeAndLeave(data, QStringLiteral("290220241730"));
    EXPECT_EQ(data->Text(), QStringLiteral("29/02/2024 17:30"));
    EXPECT_EQ(data->DateTime(), QDateTime(QDate(2024, 2, 29), QTime(17, 30)));
    EXPECT_TRUE(errors.isEmpty());
    // One bad date and one bad time: 31 February 2023 at 10:00, and 1 January 2024 at 25:61.
    for (const char* errado : {"310220231000", "010120242561"}) {
        SCOPED_TRACE(errado);
        errors.clear();
        data->setDateTime({});
        screen::focus(outro);
        screen::type(data, QLatin1String(errado));
        screen::leave();
        EXPECT_TRUE(data->hasFocus());
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors.first().endsWith(QStringLiteral("não é uma data e hora válida")));
    }
    errors.clear();
}

TEST_F(ProgressoEDataHora, TheBarStepsWithinItsRange) {
    barra->setMax(2);
    barra->setStep(1);
    EXPECT_EQ(barra->Position(), 0);
    barra->StepIt();
    barra->StepIt();
    barra->StepIt();
    // Three steps of 1 from 0 go 1, 2 and then stay at the maximum of 2.
    EXPECT_EQ(barra->Position(), 2);
    // An empty list gives a maximum under the minimum: the bar stays at its minimum.
    barra->setMax(-1);
    EXPECT_EQ(barra->Max(), 0);
    barra->setPosition(5);
    EXPECT_EQ(barra->Position(), 0);
}

}  // namespace
