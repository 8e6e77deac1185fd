// The numeric edit as a user types into it: the key table, the shown value, the range.
#include "frame/forms/NumEdit.h"
#include "tests/support/Screen.h"

#include <QDir>
#include <QVBoxLayout>

namespace {

// Counts beeps instead of sounding them, because the beep is how the edit reports a refused key.
class NumEditContado : public TNumEdit {
public:
    using TNumEdit::TNumEdit;
    int bipes = 0;

protected:
    void Beep() override { ++bipes; }
};

// The second edit gives the focus somewhere to go, since leaving the number is what triggers its
// formatting and range check.
class Tela : public ui::Form {
public:
    Tela() : ui::Form(nullptr, QStringLiteral("F_Tela")) {
        auto* l = new QVBoxLayout(this);
        Numero = new NumEditContado(this, QStringLiteral("Numero"));
        Numero->setMinimumWidth(200);
        Outro = new ui::Edit(this, QStringLiteral("Outro"));
        l->addWidget(Numero);
        l->addWidget(Outro);
    }
    NumEditContado* Numero;
    ui::Edit* Outro;
};

class NumEdit : public screen::ScreenTest {
protected:
    void SetUp() override {
        screen::ScreenTest::SetUp();
        tela = std::make_unique<Tela>();
        screen::show(*tela);
    }
    // The edit focused with the text and the caret where the case wants them.
    void prepara(int decimais, const QString& texto, int caret) {
        tela->Numero->setDecimals(decimais);
        // A failed ASSERT here leaves only prepara, not the calling test.
        ASSERT_TRUE(screen::focus(tela->Numero));
        tela->Numero->setText(texto);
        // Entering the edit selects its text, and the first key typed would then replace all of
        // it. So the text is set after the focus, the selection dropped and the caret placed last.
        tela->Numero->deselect();
        tela->Numero->setCursorPosition(caret);
    }
    std::unique_ptr<Tela> tela;
};

// One row of the key table: the starting state, the keys typed, then the text, caret and number of
// beeps expected.
struct TeclaNumedit {
    const char* caso;
    int decimais;
    const char* texto;
    int caret;
    const char* teclas;
    const char* esperado;
    int caretDepois;  // -1: not checked
    int bipes;
};

TEST_F(NumEdit, KeySequencesGiveTheTextOfTheTable) {
    // The caret keeps its place among the digits: in "25" a sign moves it from 1 to 2, and taking
    // the sign away moves it back. With two decimals, a comma typed after the 12 of "12345" cuts
    // the rest to "34". In "1,25" with the caret before the 5, a 7 overwrites the 5; with the
    // caret at the end there is nothing to overwrite, so the key is refused.
    const TeclaNumedit casos[] = {
        {"digits and a comma", 2, "", 0, "1234,5", "1234,5", 6, 0},
        {"a point becomes the comma", 2, "12", 2, ".", "12,", 3, 0},
        {"no separator without decimals", 0, "12", 2, ",", "12", 2, 1},
        {"minus in the middle makes it negative", 2, "25", 1, "-", "-25", 2, 0},
        {"minus again makes it positive", 2, "-25", 2, "-", "25", 1, 0},
        {"minus on zero does nothing", 2, "0", 1, "-", "0", -1, 0},
        {"separator cuts the digits to the decimals", 2, "12345", 2, ",", "12,34", 3, 0},
        {"a digit inside full decimals replaces the last", 2, "1,25", 3, "7", "1,27", 4, 0},
        {"a digit after full decimals is refused", 2, "1,25", 4, "7", "1,25", 4, 1},
        {"separator again jumps after it", 2, "1,25", 0, ",", "1,25", 2, 0},
        {"letters are refused", 2, "12", 2, "a", "12", 2, 1},
        {"nothing before the sign", 2, "-5", 0, "3", "-5", 0, 1},
    };
    for (const TeclaNumedit& c : casos) {
        SCOPED_TRACE(c.caso);
        prepara(c.decimais, QString::fromUtf8(c.texto), c.caret);
        // All rows share one edit, so the count starts anew after the preparation and holds only
        // the beeps of the typed keys.
        tela->Numero->bipes = 0;
        screen::type(tela->Numero, QString::fromUtf8(c.teclas));
        EXPECT_EQ(tela->Numero->Text(), QString::fromUtf8(c.esperado));
        if (c.caretDepois >= 0) {
            EXPECT_EQ(tela->Numero->cursorPosition(), c.caretDepois);
        }
        EXPECT_EQ(tela->Numero->bipes, c.bipes);
    }
}

TEST_F(NumEdit, LeavingShowsTheValueWithSeparatorsAndEnteringThePlainNumber) {
    prepara(2, QString(), 0);
    screen::type(tela->Numero, QStringLiteral("1234,5"));
    screen::leave();
    EXPECT_DOUBLE_EQ(tela->Numero->Value(), 1234.5);
    // Leaving pads to the two decimals and adds the thousands point.
    EXPECT_EQ(tela->Numero->DisplayText(), QStringLiteral("1.234,50"));
    tela->Numero->setShowSeparator(false);
    // The shown text follows the setting at once, without entering and leaving again.
    EXPECT_EQ(tela->Numero->DisplayText(), QStringLiteral("1234,50"));
    ASSERT_TRUE(screen::focus(tela->Numero));
    EXPECT_EQ(tela->Numero->Text(), QStringLiteral("1234,50"));
    // Everything is selected on entry, so a user who starts typing replaces the old number.
    EXPECT_EQ(tela->Numero->selectedText(), QStringLiteral("1234,50"));
    screen::snapshot(tela.get(), QStringLiteral("numedit"));
}

TEST_F(NumEdit, TextToValueTakesDigitsTheFirstSeparatorAndTheSign) {
    // Points are skipped as thousands marks and the first comma starts the decimals.
    EXPECT_DOUBLE_EQ(TNumEdit::TextToValue(QStringLiteral("-1.234,56")), -1234.56);
    // The second comma is ignored and its digit kept: 1, then 2 and 3 as decimals.
    EXPECT_DOUBLE_EQ(TNumEdit::TextToValue(QStringLiteral("1,2,3")), 1.23);
    EXPECT_DOUBLE_EQ(TNumEdit::TextToValue(QString()), 0);
    EXPECT_DOUBLE_EQ(TNumEdit::TextToValue(QStringLiteral("-")), 0);
    tela->Numero->setDecimals(3);
    tela->Numero->setValue(2.5);
    EXPECT_EQ(tela->Numero->Text(), QStringLiteral("2,500"));
}

// sai tells whether the focus may leave the edit with this value.
struct Faixa {
    double minimo, maximo, valor;
    bool sai;
};

TEST_F(NumEdit, AValueOutOfRangeKeepsTheFocusAndCallsTheHandler) {
    // A range of 0 to 0 means no limits, so -99 passes. If only the maximum is 0 it still counts:
    // with a minimum of 1, both 0.5 and 5 are refused.
    const Faixa casos[] = {{1, 10, 11, false}, {1, 10, 5, true}, {1, 0, 0.5, false}, {1, 0, 5, false},
                           {0, 0, -99, true}};
    for (const Faixa& c : casos) {
        SCOPED_TRACE(c.valor);
        tela->Numero->setMinValue(c.minimo);
        tela->Numero->setMaxValue(c.maximo);
        int foraDaFaixa = 0, saidas = 0;
        tela->Numero->OnOutOfRange = [&](QObject*) { ++foraDaFaixa; };
        tela->Numero->OnExit = [&](QObject*) { ++saidas; };
        ASSERT_TRUE(screen::focus(tela->Numero));
        tela->Numero->setValue(c.valor);
        screen::focus(tela->Outro);
        // A refused value keeps the focus and calls OnOutOfRange once. OnExit runs only when the
        // focus really leaves.
        EXPECT_EQ(tela->Numero->hasFocus(), !c.sai);
        EXPECT_EQ(foraDaFaixa, c.sai ? 0 : 1);
        EXPECT_EQ(saidas, c.sai ? 1 : 0);
        // Clearing the range lets the focus go even with the refused value still in the edit, so
        // the next round starts from the other edit. The counters were checked before this, so the
        // extra exit does not disturb them.
        tela->Numero->setMinValue(0);
        tela->Numero->setMaxValue(0);
        screen::focus(tela->Outro);
    }
    EXPECT_TRUE(errors.isEmpty());
}

}  // namespace
