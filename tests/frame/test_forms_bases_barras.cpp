// The tool-bar frame of the single-record and parameter-dialog bases: the buttons each base
// puts on it, once and in order, the frame's parts by generation, Esc on the form, and the
// result that OK leaves.
#include "tests/support/frame/LibraryOnDatabase.h"
#include "frame/forms/C_Consult_Form5.h"
#include "frame/forms/C_Filter.h"
#include "frame/forms/C_Filter5.h"
#include "frame/forms/C_Form.h"
#include "frame/forms/C_Form5.h"
#include "frame/forms/C_ToolBarFrame.h"
#include "frame/forms/U_Print_Form.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Menus.h"
#include "tests/support/Screen.h"

#include <QLayout>
#include <QLineEdit>
#include <QScrollArea>

#include <functional>
#include "NomeDoCaso.h"

namespace {

// Creates each base form through a factory and compares its tool bar, border, window buttons,
// sizes and Esc handling with a row of expected values. The rows are Base records fed to a
// parameterised test; the tests after it cover the popup menus, modal results, Enter in a grid and
// a scrolling body. FormPtrBarras owns the forms and releases them through ui::Free, also when an
// ASSERT leaves a test early. Where a dialog is modal, its action is registered with
// modal().expect before ShowModal, because that call returns only once the dialog has ended.
struct FormDeleter {
    void operator()(ui::Form* f) const { ui::Free(f); }
};
using FormPtrBarras = std::unique_ptr<ui::Form, FormDeleter>;

// The visible buttons of the bar, in order, as name=caption|hint.
QStringList botoes(ui::ToolBar& barra) {
    // Walks the layout and not the child list, so the result follows the order on the bar and a
    // button laid out twice shows up twice. Items that are not speed buttons fail the cast and are
    // skipped. isHidden is asked instead of isVisible because the form is not shown yet: nothing
    // in it is visible then, but only what was hidden itself is hidden. A caption "&OK" without a
    // hint on B_OK gives "B_OK=&OK|".
    QStringList out;
    QLayout* l = barra.layout();
    for (int i = 0; i < l->count(); ++i)
        if (auto* b = qobject_cast<ui::SpeedButton*>(l->itemAt(i)->widget()); b && !b->isHidden())
            out << b->objectName() + QLatin1Char('=') + b->Caption() + QLatin1Char('|') + b->Hint();
    return out;
}

// One expected row. cria makes a fresh form per call, nome names the case, and the other fields
// are compared with that form; the strings in botoes must follow the name=caption|hint format
// built above.
struct Base {
    const char* nome;
    std::function<ui::Form*()> cria;
    const char* caption;
    QStringList botoes;
    QSize tamanhoBotao;
    bool separador;  // Panel_Separator_1 under the bar
    bool escFecha;
    ui::TFormBorderStyle borda;
    Qt::WindowFlags botoesJanela;  // minimise and maximise buttons
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in
// failure messages instead of the bytes of the struct.
void PrintTo(const Base& b, std::ostream* os) { *os << b.nome; }

class BarraDasBases : public screen::ScreenTest, public ::testing::WithParamInterface<Base> {};

TEST_P(BarraDasBases, EachBasePutsItsButtonsOnceAndEscClosesOnlyTheSingleRecordForms) {
    const Base& c = GetParam();
    FormPtrBarras f(c.cria());
    EXPECT_EQ(f->Caption(), QString::fromUtf8(c.caption));
    const auto barras = f->findChildren<ui::ToolBar*>();
    // Stops here when the count is wrong, because the next lines take first() of the list.
    ASSERT_EQ(barras.size(), 1);
    EXPECT_EQ(botoes(*barras.first()), c.botoes);
    EXPECT_EQ(QSize(barras.first()->ButtonWidth(), barras.first()->ButtonHeight()), c.tamanhoBotao);
    // The parts are counted, not just looked up, so a part created twice fails as well as a
    // missing one.
    for (const char* parte : {"Panel_ToolBar", "Panel_TopToolBar", "Bevel_Panel"}) {
        SCOPED_TRACE(testing::Message() << parte);
        EXPECT_EQ(f->findChildren<QWidget*>(QString::fromLatin1(parte)).size(), 1) << parte;
    }
    EXPECT_EQ(f->findChild<QWidget*>(QStringLiteral("Panel_Separator_1")) != nullptr, c.separador);
    EXPECT_TRUE(f->KeyPreview());

    EXPECT_EQ(f->BorderStyle(), c.borda);
    // The mask drops the other window flags; an empty botoesJanela therefore means that neither
    // button is there.
    EXPECT_EQ(f->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint), c.botoesJanela);
    f->setClientSize(500, 300);
    screen::show(*f);
    // Only a sizeable border lets the user resize the window.
    EXPECT_EQ(f->minimumSize() == f->maximumSize(), c.borda != ui::bsSizeable);
    EXPECT_EQ(f->size(), QSize(500, 300));
    // Shown again with another size, as a form kept for reuse is.
    f->Hide();
    // A fixed border holds minimum and maximum at the same size, so both must move with the new
    // client size; left at 500 by 300 they would clamp the form and the check below would fail.
    f->setClientSize(520, 310);
    screen::show(*f);
    EXPECT_EQ(f->size(), QSize(520, 310));
    screen::press(Qt::Key_Escape);
    screen::settle();
    // TF_Single_Form has escFecha true and must be gone after Esc; TFilter has false and must
    // still be on screen.
    EXPECT_EQ(!f->isVisible(), c.escFecha);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

const QString OkCancela[] = {QStringLiteral("B_OK=&OK|"), QStringLiteral("B_Cancela=&Cancela|")};

// Between the two single-record rows the hint's language and the separator differ. The filter rows
// have buttons of 67 by 25, the others 70 by 26, and TF_Print_Form5 is the one row with a fixed
// border.
INSTANTIATE_TEST_SUITE_P(
    Bases, BarraDasBases,
    ::testing::Values(
        Base{"TF_Single_Form", [] { return ui::CreateForm<TF_Single_Form>(); }, "<Inserir um Título>",
             {QStringLiteral("B_Sair=&Sair|Cerra la pantalla")}, {70, 26}, false, true, ui::bsSizeable,
             Qt::WindowMinimizeButtonHint},
        Base{"TF_Single_Form5", [] { return ui::CreateForm<TF_Single_Form5>(); }, "<Inserir um Título>",
             {QStringLiteral("B_Sair=&Sair|Fechar a tela")}, {70, 26}, true, true, ui::bsSizeable,
             Qt::WindowMinimizeButtonHint},
        Base{"TF_Consult_Form5", [] { return ui::CreateForm<TF_Consult_Form5>(); }, "<Inserir um Título>",
             {QStringLiteral("B_Sair=&Sair|Fechar a janela"), QStringLiteral("B_Localiza=&Localizar|Localiza um registro"),
              QStringLiteral("b_detalhe=&Detalhes|Exibir detalhes do item selecionado"),
              QStringLiteral("b_imprime=&Imprime|Imprimir os dados da consulta")},
             {70, 26}, true, true, ui::bsSizeable, Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint},
        Base{"TFilter", [] { return ui::CreateForm<TFilter>(); }, "Filter", {OkCancela[0], OkCancela[1]}, {67, 25},
             false, false, ui::bsSizeable, {}},
        Base{"TFilter5", [] { return ui::CreateForm<TFilter5>(); }, "Filter5",
             {QStringLiteral("SpeedButton2=&OK|"), QStringLiteral("SpeedButton1=&Cancela|")}, {67, 25}, false, false,
             ui::bsSizeable, {}},
        Base{"TF_Print_Form5", [] { return ui::CreateForm<TF_Print_Form5>(); }, "Relatorio",
             {QStringLiteral("B_Visualiza=&Visualiza|Exibir o relatório em vídeo"),
              QStringLiteral("B_Imprime=&Imprime|Imprimir o relatório"), QStringLiteral("B_Sair=&Sair|Fechar a janela")},
             {70, 26}, false, false, ui::bsSingle, Qt::WindowMinimizeButtonHint}),
    nome_do_caso::nomePor([](const Base& b) { return b.nome; }));

class MenuDasBases : public screen::ScreenTest {};

TEST_F(MenuDasBases, SairIsTheEscItemOfTheFormsMenuInEachGeneration) {
    FormPtrBarras f1(ui::CreateForm<TF_Single_Form>());
    FormPtrBarras f5(ui::CreateForm<TF_Single_Form5>());
    // The pointers stay ui::Form for the shared deleter; the casts are valid because CreateForm
    // was given exactly these types.
    auto& s1 = static_cast<TF_Single_Form&>(*f1);
    auto& s5 = static_cast<TF_Single_Form5&>(*f5);
    EXPECT_EQ(s1.popupMenu(), s1.PopupMenu3);
    EXPECT_EQ(s5.popupMenu(), s5.PopupMenu3);
    EXPECT_EQ(s1.Sair1->Caption(), QStringLiteral("&Salir"));
    EXPECT_EQ(s5.Sair1->Caption(), QStringLiteral("&Sair"));
    EXPECT_EQ(s1.Sair1->ShortCut(), QKeySequence(Qt::Key_Escape));
    EXPECT_EQ(s5.Sair1->ShortCut(), QKeySequence(Qt::Key_Escape));
}

// The OK of the first generation only closes: a modal dialog ends with Cancel unless the
// descendant set its own result; the second ends with OK.
TEST_F(MenuDasBases, OkOfTheFirstGenerationLeavesCancelAndOfTheSecondOk) {
    FormPtrBarras f(ui::CreateForm<TFilter>(nullptr, QStringLiteral("F_Parametro")));
    FormPtrBarras f5(ui::CreateForm<TFilter5>(nullptr, QStringLiteral("F_Parametro5")));
    modal().expect(QStringLiteral("F_Parametro"), [&](ui::Form&) { screen::click(static_cast<TFilter&>(*f).B_OK); });
    EXPECT_EQ(f->ShowModal(), ui::mrCancel);
    modal().expect(QStringLiteral("F_Parametro5"), [&](ui::Form&) { screen::click(static_cast<TFilter5&>(*f5).SpeedButton2); });
    EXPECT_EQ(f5->ShowModal(), ui::mrOk);
    // The same form is shown a second time after an OK, so the mrOk of the first showing must not
    // survive into this one.
    modal().expect(QStringLiteral("F_Parametro5"), [&](ui::Form&) { screen::click(static_cast<TFilter5&>(*f5).SpeedButton1); });
    EXPECT_EQ(f5->ShowModal(), ui::mrCancel);
}

// A grid of two columns on the base's body.
template <class Base>
class TelaComGrade : public Base {
public:
    TelaComGrade() : Base(nullptr, QStringLiteral("F_Grade")) {
        dados.addField(QStringLiteral("A"), db::FieldType::String, 10);
        dados.addField(QStringLiteral("B"), db::FieldType::String, 10);
        dados.Open();
        dados.Append();
        dados.FieldByName(QStringLiteral("A")).setAsString(QStringLiteral("a"));
        dados.Post();
        Grade = new ui::DBGrid(this, QStringLiteral("Grade"));
        Grade->setDataSource(&fonte);
        Grade->addColumn(QStringLiteral("A"));
        Grade->addColumn(QStringLiteral("B"));
        // Base is a template parameter, so its member Corpo is found only through this->.
        this->Corpo->addWidget(Grade);
    }
    // The members dados and fonte are destroyed before the Base part that still has the grid as
    // its child. Detaching the grid here keeps it from pointing at a data source that is gone.
    ~TelaComGrade() override { Grade->setDataSource(nullptr); }
    db::MemTable dados;
    // Declared after dados, whose address it takes, so it is built later and destroyed earlier
    // than the table.
    db::DataSource fonte{QStringLiteral("fonte"), &dados};
    ui::DBGrid* Grade;
};

template <class T>
struct EnterNaGrade : screen::ScreenTest {};
using BasesComEnter = ::testing::Types<TF_Single_Form, TF_Single_Form5, TFilter, TFilter5>;
TYPED_TEST_SUITE(EnterNaGrade, BasesComEnter);

TYPED_TEST(EnterNaGrade, EnterMovesToTheNextColumnAndFromTheLastBackToTheFirst) {
    FormPtrBarras f(ui::CreateForm<TelaComGrade<TypeParam>>());
    auto& t = static_cast<TelaComGrade<TypeParam>&>(*f);
    screen::show(*f);
    // The keys go to the focused widget, so without focus in the grid the checks below would mean
    // nothing.
    ASSERT_TRUE(screen::focus(t.Grade));
    t.Grade->setSelectedIndex(0);
    screen::press(Qt::Key_Return);
    EXPECT_EQ(t.Grade->SelectedIndex(), 1);
    // Index 1 is the last of the two columns, so this Enter wraps to 0.
    screen::press(Qt::Key_Return);
    EXPECT_EQ(t.Grade->SelectedIndex(), 0);
    EXPECT_TRUE(t.Grade->hasFocus());
}

}  // namespace

namespace {

// A body larger than the screen scrolls: the window shrinks below what its controls need, the
// tool bar stays, and a control the keyboard reaches is scrolled into sight.
TEST(CorpoComRolagem, TheBodyScrollsAndFollowsTheKeyboard) {
    // This is a plain TEST without the screen fixture, and Qt needs an application object before
    // the first widget.
    screen::ensureApplication();
    FormPtrBarras f(new ui::Form(nullptr, QStringLiteral("F_Grande")));
    const ToolBarFrame barra = CriaToolBarFrame(f.get());
    auto* primeiro = new QLineEdit(f.get());
    primeiro->setObjectName(QStringLiteral("primeiro"));
    primeiro->setFixedWidth(120);
    auto* grande = new QWidget(f.get());
    grande->setMinimumSize(1600, 1200);
    // A child of grande placed by hand at 1400, 1100, far outside a form of 600 by 400 until the
    // body scrolls.
    auto* ultimo = new QLineEdit(grande);
    ultimo->setObjectName(QStringLiteral("ultimo"));
    ultimo->setFixedWidth(120);
    ultimo->move(1400, 1100);
    barra.Corpo->addWidget(primeiro);
    barra.Corpo->addWidget(grande, 1);
    QScrollArea* area = CorpoComRolagem(f.get(), barra.Corpo);
    ASSERT_TRUE(area);
    // grande alone demands 1600 by 1200; a hint below 400 shows that the scroll area keeps this
    // demand from reaching the window.
    EXPECT_LT(f->minimumSizeHint().width(), 400);
    EXPECT_LT(f->minimumSizeHint().height(), 400);
    f->resize(600, 400);
    screen::show(*f);
    ASSERT_TRUE(screen::focus(primeiro));
    EXPECT_TRUE(barra.ToolBar1->isVisible());
    screen::press(Qt::Key_Tab);
    screen::settle();
    ASSERT_TRUE(ultimo->hasFocus());
    // Mapping to the viewport includes the scroll offset. Unscrolled, x would be at least 1400,
    // beyond a viewport inside a window 600 wide.
    const QRect onde(ultimo->mapTo(area->viewport(), QPoint(0, 0)), ultimo->size());
    EXPECT_TRUE(area->viewport()->rect().contains(onde)) << onde.x() << "," << onde.y();
    // Back to the first control: the body scrolls back to it.
    screen::press(Qt::Key_Tab, Qt::ShiftModifier);
    screen::settle();
    ASSERT_TRUE(primeiro->hasFocus());
    EXPECT_TRUE(area->viewport()->rect().contains(QRect(primeiro->mapTo(area->viewport(), QPoint(0, 0)), primeiro->size())));
}

}  // namespace
