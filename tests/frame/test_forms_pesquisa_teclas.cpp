// The keys and mouse that the four lookups share: where Esc cancels and F3 searches, the
// double click that confirms, Enter outside the search text of the multi-select lookup,
// and the tool bar every lookup and filter dialog carries.
#include "PesquisaFixture.h"
#include "frame/forms/U_FiltroGlobal.h"
#include "frame/forms/U_FiltroGlobal2.h"
#include "frame/forms/U_PesquisaGlobal.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "frame/forms/U_PesquisaGlobal5Report.h"
#include "platform/ui/Bars.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/StdControls.h"

#include <QApplication>
#include <QBoxLayout>
#include <QMouseEvent>

#include <functional>
#include "NomeDoCaso.h"

namespace {

using testing_frame::SqlFornecedores;

// Picks which of the four lookup forms a case opens. nomeDoForm and abre both switch on it, so a
// new value needs a branch in each; without one the form name comes out empty and the code
// returned is 0.
enum class Dialogo { Global, Global2, Global5, Report };

// The name serves twice: abre passes it to the modal expectation to recognise the form, and the
// suites build their test names from it. GoogleTest wants letters, digits and underscores there,
// and a different name for each case.
const char* nomeDoForm(Dialogo d) {
    switch (d) {
    case Dialogo::Global: return "F_PesquisaGlobal";
    case Dialogo::Global2: return "F_PesquisaGlobal2";
    case Dialogo::Global5: return "F_PesquisaGlobal5";
    case Dialogo::Report: return "F_PesquisaGlobal5Report";
    }
    // Reached only by a value outside the enumeration, since the switch covers all four and has no
    // default.
    return "";
}

class Lookups : public testing_frame::PesquisaTest {
protected:
    // Opens the dialog on the suppliers, the code returned and "Contendo" chosen; the step
    // runs while it is shown. Answers the code confirmed, or 0 when nothing came back.
    int abre(Dialogo d, const std::function<void(ui::Form&)>& passo) {
        // Registered before the dialog is opened: Open blocks until the dialog closes, so the step
        // has to be waiting by then.
        modal().expect(QString::fromLatin1(nomeDoForm(d)), passo);
        switch (d) {
        // Open takes no arguments in this dialog, so what it searches has to be prepared first.
        case Dialogo::Global: {
            testing_frame::PreparaPesquisaGlobal();
            return F_PesquisaGlobal->Open().toInt();
        }
        case Dialogo::Global2: return F_PesquisaGlobal2->Open(SqlFornecedores, 1, 2, 1, pgWordSearch).toInt();
        case Dialogo::Global5:
            return F_PesquisaGlobal5->Open(SqlFornecedores, 1, 2, 3, pgWordSearch, QString()).toInt();
        case Dialogo::Report: {
            // This dialog reads its statement from parametrosPesquisa instead of from arguments of
            // Open. Its text box is emptied because the form object is shared and could still hold
            // text typed earlier.
            F_PesquisaGlobal5Report->parametrosPesquisa.Sql = SqlFornecedores;
            F_PesquisaGlobal5Report->Word_Search->Clear();
            // Open answers a list here. A null list and an empty one both become 0, and of several
            // codes only the first is returned, which is enough for tests that confirm one row.
            const auto lista = F_PesquisaGlobal5Report->Open();
            return lista && !lista->isEmpty() ? lista->first().toInt() : 0;
        }
        }
        return 0;
    }
    // Looked up by object name, so renaming the control in a form makes this null.
    static ui::Edit* texto(ui::Form& f) { return f.findChild<ui::Edit*>(QStringLiteral("Word_Search")); }
    static ui::DBGrid* grade(ui::Form& f) { return f.findChild<ui::DBGrid*>(); }
    // Counts through the data set behind the grid, so it measures what the user sees whichever
    // query object the dialog uses.
    static int linhas(ui::Form& f) { return grade(f)->dataSet()->RecordCount(); }
};

enum class Onde { Texto, Grade };
// Nada means still open with all eight rows, Pesquisa still open with three, Cancela closed by the
// key itself.
enum class Efeito { Nada, Pesquisa, Cancela };

struct Tecla {
    Dialogo dialogo;
    Onde onde;
    int tecla;
    Efeito efeito;
};

class TeclasDasPesquisas : public Lookups, public ::testing::WithParamInterface<Tecla> {};

// "casa" is typed; a search narrows the eight suppliers to three.
TEST_P(TeclasDasPesquisas, EscCancelsAndF3SearchesWhereTheDialogSays) {
    const Tecla& c = GetParam();
    // The -1 values show what did not happen: antes keeps it if the step never ran, and depois
    // keeps it when the key closed the dialog before the second count.
    int antes = -1, depois = -1;
    bool terminou = false;
    const int codigo = abre(c.dialogo, [&](ui::Form& f) {
        // The form is shared between cases, so text from an earlier one is cleared before typing.
        // The Texto cases set no focus later and rely on the typing leaving it in this control.
        texto(f)->Clear();
        screen::type(texto(f), QStringLiteral("casa"));
        // Counted after typing and before the key: eight rows here prove that typing alone does
        // not search.
        antes = linhas(f);
        if (c.onde == Onde::Grade) screen::focus(grade(f));
        screen::press(c.tecla);
        terminou = f.modalDone();
        // A dialog that is already finished must not be counted or clicked again.
        if (terminou) return;
        depois = linhas(f);
        // Enter in the text also moves the focus to the grid; F3 is not held to that.
        if (c.tecla == Qt::Key_Return) {
            EXPECT_TRUE(grade(f)->hasFocus());
        }
        // The dialog is still modal at this point, and abre would not return until something
        // closed it. Cancelling keeps the code at 0.
        screen::click(f.findChild<QWidget*>(QStringLiteral("B_Cancela")));
    });
    // Zero is right in every case, because either the key or the click cancelled. terminou alone
    // cannot tell cancelling from confirming; a key that confirmed a row would bring back its code
    // and fail here.
    EXPECT_EQ(codigo, 0);
    EXPECT_EQ(antes, 8);
    switch (c.efeito) {
    case Efeito::Cancela: EXPECT_TRUE(terminou); break;
    case Efeito::Pesquisa:
        EXPECT_FALSE(terminou);
        EXPECT_EQ(depois, 3);
        break;
    case Efeito::Nada: EXPECT_FALSE(terminou); EXPECT_EQ(depois, 8); break;
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// The first generation keeps Esc and F3 to its grid; the others take them anywhere. Enter in
// the text searches in all four.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, TeclasDasPesquisas,
    ::testing::Values(Tecla{Dialogo::Global, Onde::Texto, Qt::Key_Escape, Efeito::Nada},
                      Tecla{Dialogo::Global, Onde::Texto, Qt::Key_F3, Efeito::Nada},
                      Tecla{Dialogo::Global, Onde::Grade, Qt::Key_Escape, Efeito::Cancela},
                      Tecla{Dialogo::Global, Onde::Grade, Qt::Key_F3, Efeito::Pesquisa},
                      Tecla{Dialogo::Global2, Onde::Texto, Qt::Key_Escape, Efeito::Cancela},
                      Tecla{Dialogo::Global2, Onde::Texto, Qt::Key_F3, Efeito::Pesquisa},
                      Tecla{Dialogo::Global2, Onde::Grade, Qt::Key_Escape, Efeito::Cancela},
                      Tecla{Dialogo::Global5, Onde::Texto, Qt::Key_Escape, Efeito::Cancela},
                      Tecla{Dialogo::Global5, Onde::Texto, Qt::Key_F3, Efeito::Pesquisa},
                      Tecla{Dialogo::Global5, Onde::Grade, Qt::Key_F3, Efeito::Pesquisa},
                      Tecla{Dialogo::Report, Onde::Texto, Qt::Key_Escape, Efeito::Cancela},
                      Tecla{Dialogo::Report, Onde::Texto, Qt::Key_F3, Efeito::Pesquisa},
                      Tecla{Dialogo::Report, Onde::Grade, Qt::Key_Escape, Efeito::Cancela},
                      Tecla{Dialogo::Global, Onde::Texto, Qt::Key_Return, Efeito::Pesquisa},
                      Tecla{Dialogo::Global2, Onde::Texto, Qt::Key_Return, Efeito::Pesquisa},
                      Tecla{Dialogo::Global5, Onde::Texto, Qt::Key_Return, Efeito::Pesquisa},
                      Tecla{Dialogo::Report, Onde::Texto, Qt::Key_Return, Efeito::Pesquisa}),
    nome_do_caso::nomePor([](const Tecla& t) {
        // Any key other than Esc and F3 is labelled Enter, so a fourth key needs its own branch or
        // two cases could share a name. The first case becomes F_PesquisaGlobal_texto_Esc.
        const char* tecla = t.tecla == Qt::Key_Escape ? "Esc" : t.tecla == Qt::Key_F3 ? "F3" : "Enter";
        return std::string(nomeDoForm(t.dialogo)) + (t.onde == Onde::Texto ? "_texto_" : "_grade_") + tecla;
    }));

void duploClique(ui::DBGrid& g, int linha) {
    // A hidden column has no cell on screen to aim at, so the click goes to the first visible one.
    int coluna = 0;
    while (coluna < g.model().columnCount() && g.isColumnHidden(coluna)) ++coluna;
    const QPoint p = g.visualRect(g.model().index(linha, coluna)).center();
    // visualRect answers in viewport coordinates, so the event is addressed to the viewport and
    // its global position is mapped from there.
    QMouseEvent e(QEvent::MouseButtonDblClick, p, g.viewport()->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(g.viewport(), &e);
    screen::settle();
}

class DuploClique : public Lookups, public ::testing::WithParamInterface<Dialogo> {};

TEST_P(DuploClique, ADoubleClickOnARowConfirmsIt) {
    int esperado = -1;
    const int codigo = abre(GetParam(), [&](ui::Form& f) {
        ui::DBGrid& g = *grade(f);
        screen::settle();
        // The cursor goes to the second record, which is grid row 1 counted from zero. Its code is
        // read before the click, while the dialog is still open.
        g.dataSet()->First();
        g.dataSet()->Next();
        esperado = int(g.dataSet()->Fields(0).AsInteger());
        duploClique(g, 1);
        EXPECT_TRUE(f.modalDone());
    });
    // Without this check, an expected 0 would match the 0 that abre gives when nothing was
    // confirmed.
    EXPECT_GT(esperado, 0);
    EXPECT_EQ(codigo, esperado);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DuploClique,
                         ::testing::Values(Dialogo::Global, Dialogo::Global2, Dialogo::Global5, Dialogo::Report),
                         nome_do_caso::nomePor(nomeDoForm));

// The title bar reads "Pesquisa — <program>", no double blank before the dash.
class TituloDaPesquisa : public Lookups, public ::testing::WithParamInterface<Dialogo> {};

// The comparison includes the single blank at the end of the title, so trimming it or adding a
// second one fails.
TEST_P(TituloDaPesquisa, TheWindowTitleEndsWithoutABlank) {
    QString titulo;
    abre(GetParam(), [&](ui::Form& f) {
        titulo = f.windowTitle();
        // Nothing is chosen here: the dialog is closed as cancelled and the code from abre is
        // ignored.
        f.abandonModal(ui::mrCancel);
    });
    EXPECT_EQ(titulo, QStringLiteral("Pesquisa "));
}

INSTANTIATE_TEST_SUITE_P(Dialogs, TituloDaPesquisa,
                         ::testing::Values(Dialogo::Global, Dialogo::Global2, Dialogo::Global5, Dialogo::Report),
                         nome_do_caso::nomePor(nomeDoForm));

TEST_F(Lookups, EnterOutsideTheSearchTextConfirmsTheMultiSelectLookup) {
    int esperado = -1;
    const int codigo = abre(Dialogo::Report, [&](ui::Form& f) {
        auto& r = static_cast<TF_PesquisaGlobal5Report&>(f);
        // Going to the last row makes the confirmed code differ from that of the first, so a
        // confirm that ignored the cursor would be noticed.
        r.Query->Last();
        esperado = int(r.Query->Fields(0).AsInteger());
        screen::focus(r.ComboBox2);
        screen::press(Qt::Key_Return);
        EXPECT_TRUE(r.modalDone());
        EXPECT_EQ(r.ComboBox2->Text(), QStringLiteral("Contendo"));  // the list kept its choice
    });
    EXPECT_GT(esperado, 0);
    EXPECT_EQ(codigo, esperado);
}

// The visible buttons of a tool bar, in order, as name=caption.
QStringList botoes(ui::ToolBar& barra) {
    QStringList out;
    QLayout* l = barra.layout();
    // Items without a widget, such as spacers, fail the cast and are skipped. isHidden is used
    // because these forms are never shown here: isVisible would be false for every button, while
    // isHidden is true only for those hidden on purpose.
    for (int i = 0; i < l->count(); ++i)
        if (auto* b = qobject_cast<ui::SpeedButton*>(l->itemAt(i)->widget()); b && !b->isHidden())
            out << b->objectName() + QLatin1Char('=') + b->Caption();
    return out;
}

struct Barra {
    const char* form;
    QStringList esperados;
};

// Derives from the plain fixture, since no dialog is opened: the bars are read from forms that
// were merely constructed.
class BarraDosDialogos : public testing_frame::PesquisaTest, public ::testing::WithParamInterface<Barra> {};

TEST_P(BarraDosDialogos, OkAndCancelaOnceAtTheHeadOfTheToolBar) {
    const Barra& c = GetParam();
    // The lookups are the library's; a filter dialog is made for one use.
    TF_FiltroGlobal filtro;
    TF_FiltroGlobal2 filtro2;
    // Stays null when no form bears the name in the case, and the assertion after the loop then
    // ends the test before it is used.
    ui::Form* f = nullptr;
    for (ui::Form* d : std::initializer_list<ui::Form*>{F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5,
                                                        F_PesquisaGlobal5Report, &filtro, &filtro2})
        if (d->Name() == QLatin1String(c.form)) f = d;
    ASSERT_TRUE(f);
    const auto barras = f->findChildren<ui::ToolBar*>();
    // An assertion, because the next line takes the first bar and needs it to exist.
    ASSERT_EQ(barras.size(), 1);
    EXPECT_EQ(botoes(*barras.first()), c.esperados);
    // botoes sees only visible buttons in the bar's layout. Counting over the whole form also
    // catches a second button that is hidden or placed elsewhere.
    EXPECT_EQ(f->findChildren<ui::SpeedButton*>(QStringLiteral("B_OK")).size(), 1);
    EXPECT_EQ(f->findChildren<ui::SpeedButton*>(QStringLiteral("B_Cancela")).size(), 1);
}

// The ampersand marks the shortcut letter and belongs to the caption compared, so moving it to
// another letter fails the test.
const QString Ok = QStringLiteral("B_OK=&OK");
const QString Cancela = QStringLiteral("B_Cancela=&Cancela");
const QString Localiza = QStringLiteral("B_Localiza=&Localizar");

INSTANTIATE_TEST_SUITE_P(Dialogs, BarraDosDialogos,
                         ::testing::Values(Barra{"F_PesquisaGlobal", {Ok, Cancela}}, Barra{"F_PesquisaGlobal2", {Ok, Cancela}},
                                           Barra{"F_PesquisaGlobal5", {Ok, Cancela, Localiza}},
                                           Barra{"F_PesquisaGlobal5Report", {Ok, Cancela, Localiza}},
                                           Barra{"F_FiltroGlobal", {Ok, Cancela}}, Barra{"F_FiltroGlobal2", {Ok, Cancela}}),
                         nome_do_caso::nomePor([](const Barra& b) { return b.form; }));

}  // namespace
