// The first-generation lookup and its title-click sort, the multi-select lookup, and the
// shared dialogs' life from load to LibExit.
#include "PesquisaFixture.h"
#include "frame/U_DataModule_Library.h"
#include "frame/U_Erro.h"
#include "frame/forms/U_PesquisaGlobal.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "frame/forms/U_PesquisaGlobal5Report.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/StdControls.h"

#include <QHeaderView>

namespace {

class PesquisaGlobal : public testing_frame::PesquisaTest {
protected:
    // Open takes no arguments in this generation, so the shared dialog has to be prepared before
    // the call. Each test of this class does that first.
    void preparaConsulta() { testing_frame::PreparaPesquisaGlobal(); }
};

TEST_F(PesquisaGlobal, FinalizadoPorTrimsAndUpperCasesTheTextAndKeepsTheConfirmedRow) {
    preparaConsulta();
    modal().expect(QStringLiteral("F_PesquisaGlobal"), [&](ui::Form& form) {
        auto& f = static_cast<TF_PesquisaGlobal&>(form);
        screen::snapshot(&f, QStringLiteral("pesquisaglobal"));
        EXPECT_EQ(f.Query->RecordCount(), 8);  // the empty text matches every name
        // This option asks for names that end with the text. "carnes " is typed with a trailing
        // blank, which must be trimmed before the upper-casing and the leading wildcard give
        // %CARNES; with the blank kept, no name ending in Carnes would match.
        screen::click(f.RadioButton3);
        screen::type(f.Word_Search, QStringLiteral("carnes "));
        screen::press(Qt::Key_Return);
        EXPECT_EQ(f.Query->RecordCount(), 3);
        EXPECT_EQ(f.Query->ParamByName(QStringLiteral("WordSearch")).AsString(), QStringLiteral("%CARNES"));
        // The cursor is moved away from the first row before Enter, so the answer 902 shows that
        // the current row is taken and not simply the first.
        f.Query->Locate(QStringLiteral("CODIGO_FORNECEDOR"), 902);
        screen::press(Qt::Key_Return);
    });
    EXPECT_EQ(F_PesquisaGlobal->Open().toInt(), 902);
    // The query is already closed when the second value is read, so GetResults must answer from
    // values kept at the confirmation.
    EXPECT_EQ(F_PesquisaGlobal->GetResults(2).toString(), QStringLiteral("Casa DOeste Carnes"));
    EXPECT_FALSE(F_PesquisaGlobal->Query->Active());
}

TEST_F(PesquisaGlobal, TitleClicksAlternateAscendingAndDescendingKeepingTheParameter) {
    preparaConsulta();
    QStringList ordens, primeiros;
    modal().expect(QStringLiteral("F_PesquisaGlobal"), [&](ui::Form& form) {
        auto& f = static_cast<TF_PesquisaGlobal&>(form);
        f.Word_Search->setText(QStringLiteral("casa"));
        screen::click(f.B_Pesquisa);
        for (int i = 0; i < 3; ++i) {
            // Three clicks on one title give ascending, descending and ascending again. The count
            // is checked each time because every new order must leave the bound text in force;
            // losing it would bring back other suppliers.
            f.DBGrid1->OnTitleClick(*f.DBGrid1->columnByField(QStringLiteral("RAZAO_SOCIAL")));
            const QString sql = f.Query->SQL().Text();
            // The text is cut from " order by " to its end, so the comparison covers the
            // direction, the marker comment and the final line break. It would also reveal a
            // second clause added behind the first.
            ordens << sql.mid(sql.indexOf(QLatin1String(" order by ")));
            primeiros << f.Query->FieldByName(QStringLiteral("RAZAO_SOCIAL")).AsString();
            EXPECT_EQ(f.Query->RecordCount(), 3);
        }
        screen::click(f.B_Cancela);
    });
    EXPECT_TRUE(core::VarIsNull(F_PesquisaGlobal->Open()));
    EXPECT_EQ(ordens, (QStringList{QStringLiteral(" order by \"RAZAO_SOCIAL\" ASC /* ORDER ASC */\n"),
                                   QStringLiteral(" order by \"RAZAO_SOCIAL\" DESC /* ORDER DESC */\n"),
                                   QStringLiteral(" order by \"RAZAO_SOCIAL\" ASC /* ORDER ASC */\n")}));
    // With three rows, the first one is enough to tell the direction: Casa D'Oeste leads when
    // ascending and Casa Velha when descending.
    EXPECT_EQ(primeiros, (QStringList{QStringLiteral("Casa D'Oeste 50% Carnes"), QStringLiteral("Casa Velha Carnes"),
                                      QStringLiteral("Casa D'Oeste 50% Carnes")}));
}

class PesquisaReport : public testing_frame::PesquisaTest {
protected:
    // This returns the shared dialog itself, not a copy, and dereferences the pointer unchecked,
    // so the library must be loaded. The tests put parameters and search text straight into it
    // before they call Open.
    TF_PesquisaGlobal5Report& f() { return *F_PesquisaGlobal5Report; }
};

TEST_F(PesquisaReport, ACallerThatSetsOnlyTheStatementGetsSingleModeAndTheDefaults) {
    f().parametrosPesquisa.Sql = testing_frame::SqlFornecedores;
    f().Word_Search->setText(QStringLiteral("oeste"));
    modal().expect(QStringLiteral("F_PesquisaGlobal5Report"), [&](ui::Form&) {
        screen::snapshot(&f(), QStringLiteral("pesquisaglobal5report"));
        EXPECT_EQ(f().ComboBox1->Text(), QStringLiteral("Razão Social"));
        EXPECT_EQ(f().ComboBox2->Text(), QStringLiteral("Contendo"));
        EXPECT_FALSE(f().pnlMultiplasSelecao->isVisible());
        EXPECT_FALSE(f().pnlAtivo->isVisible());
        EXPECT_EQ(f().Query->RecordCount(), 2);
        screen::click(f().B_OK);
    });
    // The result has three forms: no value after a cancel, an empty list when nothing was marked,
    // and otherwise the chosen codes as text. It must be tested before it is dereferenced.
    const auto lista = f().Open();
    ASSERT_TRUE(lista);
    EXPECT_EQ(*lista, QStringList{QStringLiteral("901")});
    // The parameters live in the shared dialog, so they are emptied after a call. The next caller
    // cannot run this statement by accident, but has to set its own.
    EXPECT_TRUE(f().parametrosPesquisa.Sql.isEmpty());
}

// The grid sorts the rows it holds; the statement gets no ORDER BY.
TEST_F(PesquisaReport, TitleClicksSortTheGridItselfAndTheChosenRowIsTheOneShown) {
    f().parametrosPesquisa.Sql = testing_frame::SqlFornecedores;
    f().Word_Search->setText(QStringLiteral("casa"));
    modal().expect(QStringLiteral("F_PesquisaGlobal5Report"), [&](ui::Form&) {
        ui::DBGrid& grade = *f().cxGrid1DBTableView1;
        const QString sql = f().Query->SQL().Text();
        // The codes are read through the grid's model and not through the query, because this
        // gives the rows in the order shown. The code is in grid column 1 and the name in column
        // 2; column 0 holds the selection mark.
        const auto codigos = [&] {
            QStringList c;
            for (int r = 0; r < grade.RowCount(); ++r) c << grade.model().index(r, 1).data().toString();
            return c;
        };
        QHeaderView* titulos = grade.horizontalHeader();
        const auto clicaTitulo = [&](int coluna) {
            // The point lies 8 pixels inside the left edge of the title and halfway down. A click
            // right on the border between two sections could be taken as the start of a resize.
            screen::clickAt(titulos->viewport(), QPoint(titulos->sectionViewportPosition(coluna) + 8, titulos->height() / 2));
        };
        const QStringList crescente{QStringLiteral("901"), QStringLiteral("902"), QStringLiteral("903")};
        const QStringList decrescente{QStringLiteral("903"), QStringLiteral("902"), QStringLiteral("901")};
        clicaTitulo(1);
        EXPECT_EQ(codigos(), crescente);
        clicaTitulo(1);
        EXPECT_EQ(codigos(), decrescente);
        EXPECT_EQ(grade.SortOrder(), Qt::DescendingOrder);
        clicaTitulo(2);  // another column starts ascending
        EXPECT_EQ(grade.model().index(0, 2).data().toString(), QStringLiteral("Casa D'Oeste 50% Carnes"));
        clicaTitulo(2);
        // Descending by name gives Casa Velha, Casa DOeste and Casa D'Oeste, whose codes are 903,
        // 902 and 901, so the list for descending codes serves here as well.
        EXPECT_EQ(codigos(), decrescente);  // Velha, DOeste, D'Oeste
        // The statement is the same after four clicks, so no click rewrote it in order to sort.
        EXPECT_EQ(f().Query->SQL().Text(), sql);
        screen::snapshot(&f(), QStringLiteral("pesquisaglobal5report_ordem"));
        // The row the user picks is the one shown there.
        grade.setCurrentIndex(grade.model().index(1, 1));
        EXPECT_EQ(f().Query->FieldByName(QStringLiteral("Código")).AsString(), QStringLiteral("902"));
        // The middle row is 902 in either direction, so it cannot reveal a mix-up between shown
        // and stored order. The top row can: it is 903 as shown, but 901 in the ascending order.
        grade.setCurrentIndex(grade.model().index(0, 1));
        screen::click(f().B_OK);
    });
    const auto lista = f().Open();
    ASSERT_TRUE(lista);
    EXPECT_EQ(*lista, QStringList{QStringLiteral("903")});
    EXPECT_EQ(f().cxGrid1DBTableView1->SortColumn(), nullptr);  // the next call starts unsorted
}

TEST_F(PesquisaReport, MarkedRowsComeBackInRowOrder) {
    f().parametrosPesquisa.Sql = QStringLiteral("SELECT 0 SEL, CODIGO_FORNECEDOR \"Código\", RAZAO_SOCIAL \"Razão Social\" "
                                                "FROM PALUN_MAT.FORNECEDOR");
    // The mark needs both this setting and a first column for it in the statement, here the
    // constant 0 named SEL. The returned codes still come from the column after it.
    f().parametrosPesquisa.utilizaMultiplasSelecao = true;
    f().Word_Search->setText(QStringLiteral("casa"));
    modal().expect(QStringLiteral("F_PesquisaGlobal5Report"), [&](ui::Form&) {
        ui::DBGrid& grade = *f().cxGrid1DBTableView1;
        EXPECT_TRUE(f().grdColunSelecionado->Visible());
        EXPECT_EQ(f().Query->RecordCount(), 3);
        // The rows are marked from the bottom up, 2 and then 0, so the result 901, 903 shows that
        // the list follows the rows and not the order of the marks.
        for (int linha : {2, 0}) grade.model().setData(grade.model().index(linha, 0), Qt::Checked, Qt::CheckStateRole);
        screen::click(f().B_OK);
    });
    auto lista = f().Open();
    ASSERT_TRUE(lista);
    EXPECT_EQ(*lista, (QStringList{QStringLiteral("901"), QStringLiteral("903")}));

    // The whole set of parameters is given again, since a call does not leave them for the next
    // one. This statement has no name column, so the search field is named explicitly through
    // DefaultField.
    f().parametrosPesquisa.Sql = QStringLiteral("SELECT 0 SEL, CODIGO_FORNECEDOR FROM PALUN_MAT.FORNECEDOR");
    f().parametrosPesquisa.utilizaMultiplasSelecao = true;
    f().parametrosPesquisa.DefaultField = 1;
    modal().expect(QStringLiteral("F_PesquisaGlobal5Report"), [&](ui::Form&) { screen::click(f().B_OK); });
    lista = f().Open();
    ASSERT_TRUE(lista);
    EXPECT_TRUE(lista->isEmpty());  // none marked
}

TEST_F(PesquisaReport, TheActiveFlagFiltersAndAOneRowResultConfirms) {
    f().parametrosPesquisa.Sql = QStringLiteral(
        "SELECT CODIGO_FORNECEDOR \"Código\", RAZAO_SOCIAL \"Razão Social\", ATIVO FROM PALUN_MAT.FORNECEDOR");
    f().Word_Search->setText(QStringLiteral("casa"));
    modal().expect(QStringLiteral("F_PesquisaGlobal5Report"), [&](ui::Form&) {
        // The situation panel appears because the statement has an ATIVO column; the earlier
        // statement without it keeps the panel hidden. The column serves as a filter and is
        // therefore not offered among the search fields.
        EXPECT_TRUE(f().pnlAtivo->isVisible());
        EXPECT_EQ(f().ComboBox1->Items(), (QStringList{QStringLiteral("Código"), QStringLiteral("Razão Social")}));
        EXPECT_EQ(f().Query->RecordCount(), 2);  // the active ones
        screen::click(f().chkInativos);
        EXPECT_EQ(f().Query->RecordCount(), 3);
        // The counts follow the two boxes: 2 active rows at first, 3 with the inactive one added,
        // and 1 once the active ones are removed. The change of a box runs the search again, and
        // its single row, 903, is confirmed without OK.
        screen::click(f().chkAtivos);  // only the inactive one is left: taken at once
        EXPECT_TRUE(f().modalDone());
    });
    const auto lista = f().Open();
    ASSERT_TRUE(lista);
    EXPECT_EQ(*lista, QStringList{QStringLiteral("903")});
}

// The text the last caller left lists its rows when the dialog opens, but is not chosen for
// this caller even when it finds one row; a text typed now that finds one row is. The
// comparison ignores case.
TEST_F(PesquisaReport, AStaleTextOnlyListsAndATypedOneFindingOneRowIsChosen) {
    // This supplier is added before the dialog opens so that the text typed later has exactly one
    // match, and 905 as the answer can come from no other row.
    insere(905, QStringLiteral("Química Paulista Ltda"), 1);
    f().parametrosPesquisa.Sql = testing_frame::SqlFornecedores;
    f().Word_Search->setText(QStringLiteral("finas"));
    modal().expect(QStringLiteral("F_PesquisaGlobal5Report"), [&](ui::Form& form) {
        EXPECT_EQ(f().Query->RecordCount(), 1);
        EXPECT_EQ(form.ModalResult(), ui::mrNone);  // still open for the clerk
        // The old text is selected so that the typing replaces it. Otherwise the new words would
        // follow "finas" and find nothing.
        f().Word_Search->selectAll();
        screen::type(f().Word_Search, QStringLiteral("QUÍMICA paul"));
        screen::press(Qt::Key_Return);
        EXPECT_EQ(f().Query->RecordCount(), 1);
        EXPECT_EQ(form.ModalResult(), ui::mrOk);
    });
    const auto lista = f().Open();
    ASSERT_TRUE(lista);
    EXPECT_EQ(*lista, QStringList{QStringLiteral("905")});
}

TEST_F(PesquisaReport, NeitherSituationCheckedAsksForOneAndCancelGivesNothing) {
    f().parametrosPesquisa.Sql = QStringLiteral("SELECT CODIGO_FORNECEDOR, RAZAO_SOCIAL, ATIVO FROM PALUN_MAT.FORNECEDOR");
    f().Word_Search->setText(QStringLiteral("casa"));
    // The message is announced before the dialog opens, because it appears in the middle of the
    // handler, when the last checked box is cleared.
    dialogs().expect(QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
    modal().expect(QStringLiteral("F_PesquisaGlobal5Report"), [&](ui::Form&) {
        screen::click(f().chkAtivos);
        // Without a situation there is nothing to search for, so the grid keeps the 2 active rows
        // of the last valid search.
        EXPECT_EQ(f().Query->RecordCount(), 2);  // no new search
        screen::click(f().B_Cancela);
    });
    EXPECT_FALSE(f().Open());
    // A cancelled call clears the parameters just as a confirmed one does.
    EXPECT_TRUE(f().parametrosPesquisa.Sql.isEmpty());
    EXPECT_TRUE(dialogs().allAnswered());
}

// The shared dialogs from load to LibExit.
class CicloDaBiblioteca : public screen::ScreenTest {};

TEST_F(CicloDaBiblioteca, DialogsAreCreatedAtLoadInOrderAndLibExitFreesThemInOrder) {
    // The test starts from an unloaded library. FinalizaBiblioteca leaves the report dialog alive,
    // so it is freed by hand; if it stayed, the next load would keep it and the creation order
    // below would not hold.
    FinalizaBiblioteca();
    if (F_PesquisaGlobal5Report) ui::Free(F_PesquisaGlobal5Report);
    InicializaBiblioteca();
    const QStringList esperados{QStringLiteral("F_PesquisaGlobal"), QStringLiteral("F_PesquisaGlobal2"),
                                QStringLiteral("F_PesquisaGlobal5"), QStringLiteral("F_PesquisaGlobal5Report"),
                                QStringLiteral("F_Erro")};
    QStringList criados;
    // The application object lists its forms in the order they were created. Other forms are
    // skipped, so the comparison covers the order of the five library dialogs and that each
    // appears once.
    for (ui::Form* f : ui::Application::instance().forms())
        if (esperados.contains(f->Name())) criados << f->Name();
    EXPECT_EQ(criados, esperados);
    ASSERT_TRUE(DataModule_Library);

    // Each variable is nil by the time its object goes.
    QStringList liberados;
    // The variable is captured by reference so that its value is read at the moment of
    // destruction. One that still points to the dying form adds " ainda referenciado" to the name,
    // and the final comparison fails. The name is copied beforehand, so the handler does not need
    // the form.
    auto anota = [&](ui::Form* f, auto& variavel) {
        f->OnDestroy = [&liberados, &variavel, nome = f->Name()](QObject*) {
            liberados << nome + (variavel ? QStringLiteral(" ainda referenciado") : QString());
        };
    };
    anota(F_PesquisaGlobal, F_PesquisaGlobal);
    anota(F_PesquisaGlobal2, F_PesquisaGlobal2);
    anota(F_PesquisaGlobal5, F_PesquisaGlobal5);
    anota(F_Erro, F_Erro);
    // The data module is observed through Qt's destroyed signal instead of the form event. It
    // writes to the same list, so its place among the dialogs can be checked too.
    QObject::connect(DataModule_Library, &QObject::destroyed, [&] {
        liberados << QStringLiteral("DataModule_Library") + (DataModule_Library ? QStringLiteral(" ainda referenciado") : QString());
    });
    TF_PesquisaGlobal5Report* report = F_PesquisaGlobal5Report;
    FinalizaBiblioteca();
    // The dialogs go first, then F_Erro, and the data module last. The list also shows that none
    // was freed twice and that no variable still pointed to its object.
    EXPECT_EQ(liberados, (QStringList{QStringLiteral("F_PesquisaGlobal"), QStringLiteral("F_PesquisaGlobal2"),
                                      QStringLiteral("F_PesquisaGlobal5"), QStringLiteral("F_Erro"),
                                      QStringLiteral("DataModule_Library")}));
    EXPECT_EQ(F_PesquisaGlobal5Report, report);  // left to the application object

    // A new load keeps the dialog that stayed.
    InicializaBiblioteca();
    // The same pointer after a second load means that the surviving dialog was reused and not
    // created again beside the old one.
    EXPECT_EQ(F_PesquisaGlobal5Report, report);
    FinalizaBiblioteca();
}

}  // namespace
