// The filter dialogs of the browse lists: the wrapped first-generation statement with its
// free criterion checked, and the second generation's criteria rows as bound values.
#include "tests/support/frame/LibraryOnDatabase.h"
#include "frame/forms/U_FiltroGlobal.h"
#include "frame/forms/U_FiltroGlobal2.h"
#include "platform/ui/CtrlGrid.h"
#include "platform/core/Exceptions.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/StdControls.h"
#include "tests/support/Screen.h"

#include <QDir>

namespace {

// One statement with a parameter and no markers. CARACTER is renamed to NOME, a name that a
// criterion can use once the statement is wrapped as a derived table.
const QString SqlLista = QStringLiteral("SELECT NUMERO, DATA, CARACTER NOME FROM PALUN.CLAUSULA_IN WHERE CHAVE = :CHAVE");
// The alias NOME is a column of the derived table, so that a criterion on it may stand in WHERE.
const QString SelectLista5 = QStringLiteral("SELECT * FROM (SELECT NUMERO, DATA, CARACTER NOME FROM PALUN.CLAUSULA_IN) L");
// Here the markers stand on lines of their own, which lets the second generation rewrite what is
// between them without wrapping.
const QString SqlLista5 = SelectLista5 + QStringLiteral("\n/* Clausula WHERE */\n/* Clausula ORDER BY */\nORDER BY NUMERO");

class Filtro : public screen::ScreenTest {
protected:
    void SetUp() override {
        screen::ScreenTest::SetUp();
        // The third name holds a quote, so a criterion that pastes values into the text without
        // doubling it would break on this row.
        const char* nomes[] = {"Alfa", "Beta", "O'Neil", "Delta"};
        for (int i = 0; i < 4; ++i) {
            db::Query q;
            q.setDatabaseName(QStringLiteral("Data_Base"));
            q.SQL().setText(QStringLiteral("INSERT INTO PALUN.CLAUSULA_IN (CHAVE, NUMERO, DATA, CARACTER) VALUES (7, :N, :D, :C)"));
            q.ParamByName(QStringLiteral("N")).setAsInteger(i + 1);
            q.ParamByName(QStringLiteral("D")).setAsDateTime(core::TDateTime::fromParts(2020, 1, 10 * (i + 1)));
            q.ParamByName(QStringLiteral("C")).setAsString(QString::fromUtf8(nomes[i]));
            q.ExecSQL();
        }
        lista.setDatabaseName(QStringLiteral("Data_Base"));
        lista.AfterOpen = [this](db::DataSet&) { ++aberturas; };
    }
    void abreLista(const QString& sql) {
        lista.SQL().setText(sql);
        // The second-generation statement has no such parameter, so the value is set just for a
        // text that names it.
        if (sql.contains(QLatin1String(":CHAVE"))) lista.ParamByName(QStringLiteral("CHAVE")).setAsInteger(7);
        lista.Open();
        // Set back to zero after the first opening, so the counter shows the openings caused by
        // the filter alone.
        aberturas = 0;
    }
    // Walks the query to its end, so the cursor is no longer on the row it had. The numbers come
    // in the statement's own order, which lets a test check the sort too.
    QList<int> numeros(db::Query& q) {
        QList<int> out;
        for (q.First(); !q.Eof(); q.Next()) out << int(q.FieldByName(QStringLiteral("NUMERO")).AsInteger());
        return out;
    }
    // The result of the first-generation filter, opened with the list's parameters.
    QList<int> abre(const QString& sql) {
        // A separate query, so trying a statement changes neither the text nor the opening count
        // of lista. The statement must still contain :CHAVE.
        db::Query q;
        q.setDatabaseName(QStringLiteral("Data_Base"));
        q.SQL().setText(sql);
        q.ParamByName(QStringLiteral("CHAVE")).setAsInteger(7);
        q.Open();
        return numeros(q);
    }

    // Declared before lista so that it is destroyed after it: the query needs the database for as
    // long as it lives.
    testing_frame::LibraryOnDatabase biblioteca;
    db::Query lista;
    int aberturas = 0;
};

TEST_F(Filtro, FirstGenerationWrapsTheInitialStatementAndCancelGivesTheCurrentOne) {
    abreLista(SqlLista);
    TF_FiltroGlobal f;
    f.SQL_MAINTABLE = SqlLista;
    // With true the filter runs without showing the dialog. No criterion, extra condition or sort
    // is set, so the wrapped text has no WHERE part.
    EXPECT_EQ(f.Filtro(lista, true), QStringLiteral("SELECT * FROM ( ") + SqlLista + QStringLiteral(") X"));
    // The one parameter is :CHAVE, carried inside the wrapped statement.
    EXPECT_EQ(f.ParametersCount, 1);

    modal().expect(QStringLiteral("F_FiltroGlobal"), [&](ui::Form&) {
        screen::snapshot(&f, QStringLiteral("filtroglobal"));
        // Typed before cancelling, so the test would notice if the text reached the result.
        f.MemoWhere->setText(QStringLiteral("NUMERO > 1"));
        screen::click(f.B_Cancela);
    });
    // Cancelling gives the list's current statement, which is how the list knows that nothing
    // changed. Case is ignored here, as the list ignores it.
    EXPECT_EQ(f.Filtro(lista, false).compare(lista.SQL().Text(), Qt::CaseInsensitive), 0);
    // The first-generation filter just returns a text; opening the query is left to the list.
    EXPECT_EQ(aberturas, 0);
}

TEST_F(Filtro, CriterionExtraConditionAndSortListMakeOneWrappedStatement) {
    abreLista(SqlLista);
    TF_FiltroGlobal f;
    f.SQL_MAINTABLE = SqlLista;
    // The program's condition and the user's criterion each get their own parentheses, so an OR
    // inside one cannot take in the other.
    f.CONDICAO_EXTRA = QStringLiteral("NUMERO < 4");
    f.MemoWhere->setText(QStringLiteral("NUMERO > 1"));
    // An entry may carry its direction. In the result the name of the second is quoted and desc
    // stays outside the quotes.
    f.ListFieldOrderSelect->setItems({QStringLiteral("NOME"), QStringLiteral("DATA desc")});
    const QString sql = f.Filtro(lista, true);
    EXPECT_EQ(sql, QStringLiteral("SELECT * FROM ( ") + SqlLista +
                       QStringLiteral(") X where (NUMERO > 1) AND (NUMERO < 4)/* Clausula ORDER BY */ order by NOME,\"DATA\" desc"));
    EXPECT_EQ(abre(sql), (QList<int>{2, 3}));  // Beta, O'Neil
    // Fields chosen for the sort leave the list of available ones. DATA goes too, although its
    // entry reads DATA desc, so NUMERO alone remains.
    EXPECT_EQ(f.ListFieldOrder->Items(), (QStringList{QStringLiteral("NUMERO")}));
}

TEST_F(Filtro, TheContendoButtonDoublesTheQuoteAndTheCriterionFindsTheRow) {
    abreLista(SqlLista);
    TF_FiltroGlobal f;
    f.SQL_MAINTABLE = SqlLista;
    // The answer for the input box that B_Contendo opens. It has to be queued first, because the
    // click happens inside the modal callback.
    dialogs().expectInput(QString(), QStringLiteral("O'Neil"));
    QString resultado;
    modal().expect(QStringLiteral("F_FiltroGlobal"), [&](ui::Form&) {
        f.ListFieldWhere->setCurrentRow(f.ListFieldWhere->Items().indexOf(QStringLiteral("NOME")));
        screen::click(f.B_Contendo);
        // The quote is doubled inside the literal, so the server compares with O'Neil and the text
        // ends where it should.
        EXPECT_EQ(f.MemoWhere->Text(), QStringLiteral(" \"NOME\" like '%O''Neil%'"));
        screen::click(f.B_OK);
    });
    resultado = f.Filtro(lista, false);
    EXPECT_EQ(abre(resultado), QList<int>{3});
}

// The label goes to SCOPED_TRACE, so a failure names the kind of criterion that caused it.
struct Recusa {
    const char* caso;
    const char* criterio;
};

TEST_F(Filtro, ACriterionThatLeavesTheWrappedSelectIsRefused) {
    abreLista(SqlLista);
    // The parenthesis case has as many opening as closing signs, so counting them would pass it.
    // The first sign closes the WHERE group of the wrapped statement, so the depth has to be
    // followed from left to right.
    const Recusa casos[] = {
        {"a second statement", "NUMERO = 1; DELETE FROM PALUN.CLAUSULA_IN"},
        {"a line comment", "NUMERO = 1 --"},
        {"a block comment", "NUMERO = 1 /* x */"},
        {"a closing parenthesis that escapes", "1 = 1) UNION SELECT NUMERO, DATA, CARACTER FROM PALUN.CLAUSULA_IN WHERE (1 = 1"},
        {"an open quote", "NOME = 'abc"},
    };
    for (const Recusa& c : casos) {
        SCOPED_TRACE(c.caso);
        // A new dialog for each case, so no criterion is carried over from the one before.
        TF_FiltroGlobal f;
        f.SQL_MAINTABLE = SqlLista;
        f.MemoWhere->setText(QString::fromUtf8(c.criterio));
        dialogs().expect(QStringLiteral("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r"));
        // No dialog is open to go back to in a hidden run, so after the message the refusal
        // reaches the caller as EAbort and no statement is returned.
        EXPECT_THROW(f.Filtro(lista, true), core::EAbort);
    }
    // The four rows inserted by SetUp are still there, so the DELETE of the first case did not
    // run.
    EXPECT_EQ(biblioteca.conta(QStringLiteral("SELECT COUNT(*) FROM PALUN.CLAUSULA_IN")), 4);
    // Text inside quotes is data, not structure.
    TF_FiltroGlobal f;
    f.SQL_MAINTABLE = SqlLista;
    // Holds a semicolon, a double dash and an open parenthesis, each a reason for refusal outside
    // quotes. No name equals the literal, so four rows come back.
    f.MemoWhere->setText(QStringLiteral("NOME <> 'a; b -- (c'"));
    EXPECT_EQ(abre(f.Filtro(lista, true)).size(), 4);
}

TEST_F(Filtro, ACriterionTheServerRejectsKeepsTheDialogOpen) {
    abreLista(SqlLista);
    TF_FiltroGlobal f;
    f.SQL_MAINTABLE = SqlLista;
    dialogs().expect(QStringLiteral("Erro no filtro!"));
    modal().expect(QStringLiteral("F_FiltroGlobal"), [&](ui::Form& form) {
        // Well formed, so the check of the text lets it through. It fails because the statement
        // has no such column, which the server finds out.
        f.MemoWhere->setText(QStringLiteral("NUMEROX = 1"));
        screen::click(f.B_OK);
        // After the message the form is still modal, so the user can correct the criterion. The
        // test then has to cancel to let Filtro return.
        EXPECT_FALSE(form.modalDone());
        screen::click(f.B_Cancela);
    });
    EXPECT_EQ(f.Filtro(lista, false), lista.SQL().Text());
}

TEST_F(Filtro, AnImpossibleDateIsRefusedByBothGenerations) {
    abreLista(SqlLista);
    TF_FiltroGlobal f;
    f.SQL_MAINTABLE = SqlLista;
    dialogs().expectInput(QString(), QStringLiteral("31/02/2020"));
    dialogs().expect(QStringLiteral("Data Inválida!\n\rEstilo válido : DD/MM/AAAA"));
    modal().expect(QStringLiteral("F_FiltroGlobal"), [&](ui::Form&) {
        f.ListFieldWhere->setCurrentRow(f.ListFieldWhere->Items().indexOf(QStringLiteral("DATA")));
        screen::click(f.B_Igual);
        // The rejected value must leave no half-built criterion behind.
        EXPECT_TRUE(f.MemoWhere->Text().isEmpty());
        screen::click(f.B_Cancela);
    });
    f.Filtro(lista, false);

    abreLista(SqlLista5);
    TF_FiltroGlobal2 f2;
    // The wording differs from the first generation, Formato instead of Estilo, so the two
    // expectations cannot be shared.
    dialogs().expect(QStringLiteral("Data Inválida!\n\rFormato válido : DD/MM/AAAA"));
    const QString antes = lista.SQL().Text();
    modal().expect(QStringLiteral("F_FiltroGlobal2"), [&](ui::Form&) {
        screen::click(f2.DBNavigator1Insert);
        // Written straight into the dataset, past the controls, so the date is caught when B_OK
        // checks the rows and not on leaving the editor.
        f2.Q_Criterio->FieldByName(QStringLiteral("CAMPO")).setAsString(QStringLiteral("DATA"));
        f2.Q_Criterio->FieldByName(QStringLiteral("VALOR1")).setAsString(QStringLiteral("31/02/2020"));
        screen::click(f2.B_OK);
        // The refused OK left the form open; this click is what ends it, and so OK is false below.
        screen::click(f2.B_Cancela);
    });
    f2.Filtro(lista);
    EXPECT_FALSE(f2.OK);
    EXPECT_EQ(lista.SQL().Text(), antes);
}

// Picks an item of a combo box as a user does.
void escolhe(ui::ComboBox* c, const QString& item) {
    // Changing the index from code does not emit activated, which Qt keeps for a choice by the
    // user, so the signal is sent by hand. An item that is not in the list gives index -1.
    c->setCurrentIndex(c->findText(item));
    emit c->activated(c->currentIndex());
}

TEST_F(Filtro, SecondGenerationWritesOneLinePerRowWithBoundValues) {
    abreLista(SqlLista5);
    TF_FiltroGlobal2 f;
    modal().expect(QStringLiteral("F_FiltroGlobal2"), [&](ui::Form&) {
        screen::click(f.DBNavigator1Insert);
        // A new row already has a field chosen, the first one of the statement.
        EXPECT_EQ(f.Q_Criterio->FieldByName(QStringLiteral("CAMPO")).AsString(), QStringLiteral("NUMERO"));
        escolhe(f.DBComboBox1, QStringLiteral("NOME"));
        escolhe(f.DBComboBox2, QStringLiteral("DIFERENTE"));
        // DIFERENTE takes one value, so the second editor is locked. ENTRE needs two and unlocks
        // it further down.
        EXPECT_TRUE(f.DBEdit2->ReadOnly());
        screen::typeAndLeave(f.DBEdit1, QStringLiteral("O'Neil"));
        // The new row goes in before the current one, so the DATA row becomes the first and the
        // NOME row the second.
        screen::click(f.DBNavigator1Insert);
        escolhe(f.DBComboBox1, QStringLiteral("DATA"));
        escolhe(f.DBComboBox2, QStringLiteral("ENTRE"));
        EXPECT_FALSE(f.DBEdit2->ReadOnly());
        screen::typeAndLeave(f.DBEdit1, QStringLiteral("01/01/2020"));
        screen::typeAndLeave(f.DBEdit2, QStringLiteral("31/03/2020"));
        screen::snapshot(&f, QStringLiteral("filtroglobal2"));
        screen::click(f.B_OK);
    });
    f.Filtro(lista);
    EXPECT_TRUE(f.OK);
    // This dialog rewrites and reopens the query itself, once for the whole set of rows.
    EXPECT_EQ(aberturas, 1);
    const QStringList linhas = lista.SQL().lines();
    const int onde = int(linhas.indexOf(QStringLiteral("/* Clausula WHERE */")));
    ASSERT_GE(onde, 0);
    // Parameters are numbered through the rows in order: the DATA row takes 1 and 2 for its two
    // limits, and NOME takes 3. The connector appears from the second row on.
    const QStringList esperadas{QStringLiteral("/* Clausula WHERE */"), QStringLiteral("WHERE "),
                                QStringLiteral("  \"DATA\" BETWEEN :FILTRO_1 AND :FILTRO_2"),  // inserted before the first
                                QStringLiteral("AND  \"NOME\" <> :FILTRO_3"), QStringLiteral("/* Clausula ORDER BY */"),
                                QStringLiteral("ORDER BY NUMERO")};
    EXPECT_EQ(linhas.mid(onde).join(QLatin1Char('|')), esperadas.join(QLatin1Char('|')));
    EXPECT_EQ(numeros(lista), (QList<int>{1, 2}));  // Alfa and Beta; O'Neil is excluded, Delta is in April
}

TEST_F(Filtro, SecondGenerationShowsEightCriteriaRowsAndAClickOnOneMakesItCurrent) {
    abreLista(SqlLista5);
    TF_FiltroGlobal2 f;
    modal().expect(QStringLiteral("F_FiltroGlobal2"), [&](ui::Form&) {
        ui::DBCtrlGrid& g = *f.DBCtrlGrid1;
        EXPECT_EQ(g.RowCount(), 8);
        // Each new row goes in before the current one, and takes the controls.
        for (const char* campo : {"NUMERO", "NOME", "DATA"}) {
            screen::click(f.DBNavigator1Insert);
            escolhe(f.DBComboBox1, QString::fromLatin1(campo));
        }
        // Three insertions, each before the current row, leave the order DATA, NOME, NUMERO with
        // the first row current.
        EXPECT_EQ(g.RowPanel(0), g.CurrentRow());
        EXPECT_EQ(f.DBComboBox1->Text(), QStringLiteral("DATA"));
        // The first argument is the row and the second the control in it: 1 is the field, 2 the
        // operator and 3 the first value.
        EXPECT_EQ(g.PanelText(1, 1), QStringLiteral("NOME"));
        EXPECT_EQ(g.PanelText(1, 2), QStringLiteral("IGUAL"));
        EXPECT_EQ(g.PanelText(2, 1), QStringLiteral("NUMERO"));
        EXPECT_EQ(g.PanelText(3, 1), QString());  // no fourth row

        // A click on the third row brings the controls to it.
        screen::clickAt(g.RowPanel(2), QPoint(12, 6));
        EXPECT_EQ(g.RowPanel(2), g.CurrentRow());
        EXPECT_EQ(f.Q_Criterio->FieldByName(QStringLiteral("CAMPO")).AsString(), QStringLiteral("NUMERO"));
        EXPECT_EQ(f.DBComboBox1->Text(), QStringLiteral("NUMERO"));
        // The controls have moved to the third row, so the row they left must show its values as
        // plain text.
        EXPECT_EQ(g.PanelText(0, 1), QStringLiteral("DATA"));
        escolhe(f.DBComboBox2, QStringLiteral("MAIOR"));
        screen::clickAt(g.RowPanel(0), QPoint(12, 6));
        EXPECT_EQ(g.PanelText(2, 2), QStringLiteral("MAIOR"));  // posted when the user went on

        // From the keyboard: Page Down and Page Up move between rows, Insert adds one, Ctrl+Delete
        // deletes it; the focus stays in the same column.
        screen::focus(f.DBEdit1);
        screen::type(f.DBEdit1, QStringLiteral("01/01/2020"));
        screen::press(Qt::Key_PageDown);
        EXPECT_EQ(g.RowPanel(1), g.CurrentRow());
        EXPECT_EQ(g.PanelText(0, 3), QStringLiteral("01/01/2020"));  // written and posted on the way
        EXPECT_TRUE(f.DBEdit1->hasFocus());
        screen::press(Qt::Key_PageUp);
        EXPECT_EQ(f.DBEdit1->Text(), QStringLiteral("01/01/2020"));
        screen::press(Qt::Key_Insert);
        // Insert on the first row puts an empty one before it, making four. Deleting that one
        // brings the DATA row and its value back under the controls.
        EXPECT_EQ(f.Q_Criterio->RecordCount(), 4);
        EXPECT_EQ(f.DBComboBox2->Text(), QStringLiteral("IGUAL"));
        screen::press(Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(f.Q_Criterio->RecordCount(), 3);
        EXPECT_EQ(f.DBEdit1->Text(), QStringLiteral("01/01/2020"));

        // Ten rows: eight show, the current one among them.
        for (int i = 0; i < 7; ++i) screen::click(f.DBNavigator1Insert);
        // Settles the last inserted row, which is still being edited, before the rows are counted
        // and the cursor moves.
        f.Q_Criterio->CheckBrowseMode();
        EXPECT_EQ(f.Q_Criterio->RecordCount(), 10);
        f.Q_Criterio->Last();
        // The last of ten rows has index 9 and there are eight panels, so the view starts at row 2
        // and the row lands in panel 9 - 2 = 7.
        EXPECT_EQ(g.TopRow(), 2);
        EXPECT_EQ(g.PanelOf(9), 7);
        EXPECT_EQ(g.RowPanel(7), g.CurrentRow());
        // The NUMERO row was inserted first and the others went in before it, so it is still the
        // last.
        EXPECT_EQ(f.DBComboBox1->Text(), QStringLiteral("NUMERO"));
        screen::snapshot(&f, QStringLiteral("filtroglobal2_linhas"));
        screen::click(f.B_Cancela);
    });
    f.Filtro(lista);
    EXPECT_FALSE(f.OK);
}

TEST_F(Filtro, DentroGivesOneBoundValuePerElementAndNoRowsDropTheWherePart) {
    abreLista(SqlLista5);
    {
        TF_FiltroGlobal2 f;
        modal().expect(QStringLiteral("F_FiltroGlobal2"), [&](ui::Form&) {
            screen::click(f.DBNavigator1Insert);
            escolhe(f.DBComboBox2, QStringLiteral("DENTRO"));
            // Elements may be quoted or not: the third one arrives as the value 3, without its
            // quotes.
            screen::typeAndLeave(f.DBEdit1, QStringLiteral("1,2,'3'"));
            screen::click(f.B_OK);
        });
        f.Filtro(lista);
        EXPECT_TRUE(lista.SQL().lines().contains(QStringLiteral("  \"NUMERO\" IN (:FILTRO_1, :FILTRO_2, :FILTRO_3)")));
        // The statement has no parameter of its own, so the three are one for each element.
        EXPECT_EQ(lista.ParamCount(), 3);
        EXPECT_EQ(numeros(lista), (QList<int>{1, 2, 3}));
    }
    {
        TF_FiltroGlobal2 f;
        // A new dialog with no rows, confirmed with OK, on a list that still carries the filter
        // from the block above.
        modal().expect(QStringLiteral("F_FiltroGlobal2"), [&](ui::Form&) { screen::click(f.B_OK); });
        f.Filtro(lista);
        EXPECT_TRUE(f.OK);
        // The WHERE marker goes together with the clause, while the ORDER BY marker and the sort
        // stay.
        EXPECT_EQ(lista.SQL().lines(), (QStringList{SelectLista5,
                                                    QStringLiteral("/* Clausula ORDER BY */"),
                                                    QStringLiteral("ORDER BY NUMERO")}));
        EXPECT_EQ(numeros(lista).size(), 4);
    }
}

TEST_F(Filtro, SecondGenerationClosedWithoutChangeLeavesTheListAlone) {
    abreLista(SqlLista5);
    const QString antes = lista.SQL().Text();
    TF_FiltroGlobal2 f;
    modal().expect(QStringLiteral("F_FiltroGlobal2"), [&](ui::Form&) {
        // Leaves the dialog with a row begun and dropped by Escape, then cancels. Neither step may
        // touch the list's statement or reopen it.
        screen::click(f.DBNavigator1Insert);
        screen::press(Qt::Key_Escape);
        screen::click(f.B_Cancela);
    });
    f.Filtro(lista);
    EXPECT_FALSE(f.OK);
    EXPECT_EQ(aberturas, 0);
    EXPECT_EQ(lista.SQL().Text(), antes);
}

}  // namespace
