// The second- and fifth-generation lookups driven as a user: typed searches with their
// bound value, the operator lists, the single-row shortcut and the title-click sort.
#include "PesquisaFixture.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdControls.h"

#include <QRegularExpression>
#include "NomeDoCaso.h"

namespace {

using testing_frame::SqlFornecedores;

// Types a search as a user: the old text cleared, the new one typed, Enter.
void pesquisa(TPesquisaForm& f, const QString& texto) {
    // Clearing first matters because typing adds to what the field holds. The key press names no
    // target, so it depends on the focus being in the search field after the typing.
    f.Word_Search->Clear();
    screen::type(f.Word_Search, texto);
    screen::press(Qt::Key_Return);
}

// Fields counts from zero, so Fields(1) is the second column, the supplier's name. The cursor goes
// back to the first row at the end, so steps that follow do not start from Eof.
QStringList razoes(TPesquisaForm& f) {
    QStringList out;
    for (f.Query->First(); !f.Query->Eof(); f.Query->Next()) out << f.Query->Fields(1).AsString();
    f.Query->First();
    return out;
}

class Pesquisa5 : public testing_frame::PesquisaTest {};

// One searched text with its outcome. The code -1 stands for a supplier whose code the test looks
// up in the database, and 0 means that the answer must be Null.
struct Busca {
    const char* texto;
    int linhas;           // rows left in the grid when the dialog stays open
    int codigoDevolvido;  // 0: Null; -1: the one supplier found
};

class Pesquisa5Linhas : public testing_frame::PesquisaTest, public ::testing::WithParamInterface<Busca> {};

// The three rows take different paths. "luzia" finds one supplier and the dialog closes by itself;
// "OESTE" finds two, and OK takes the first, 901; "xyz" finds none, and OK on the empty grid
// answers Null.
TEST_P(Pesquisa5Linhas, OneRowConfirmsAtOnceTwoRowsStayOpenNoneLeavesAnEmptyGrid) {
    const Busca& c = GetParam();
    {
        const int luzia = biblioteca.conta(QStringLiteral(
            "SELECT codigo_fornecedor FROM palun_mat.fornecedor WHERE razao_social LIKE '%Luzia%'"));
        const int esperado = c.codigoDevolvido < 0 ? luzia : c.codigoDevolvido;
        // The value -1 means that no count was taken. It stays so when the handler returns early,
        // which is why the count is compared below only for cases that do not expect one row.
        int linhas = -1;
        modal().expect(QStringLiteral("F_PesquisaGlobal5"), [&](ui::Form& form) {
            auto& f = static_cast<TF_PesquisaGlobal5&>(form);
            pesquisa(f, QString::fromUtf8(c.texto));
            // After the shortcut the dialog is already done, so the focus check and the click on
            // OK apply only to the cases that stay open.
            if (f.modalDone()) return;  // the one row was taken
            linhas = f.Query->RecordCount();
            if (linhas > 0) {
                EXPECT_EQ(f.Query->RecNo(), 1);
            }
            // A search moves the focus to the grid, even when it found nothing.
            EXPECT_TRUE(f.DBGrid1->hasFocus());
            screen::click(f.B_OK);
        });
        const core::Variant r = F_PesquisaGlobal5->Open(SqlFornecedores, 1, 2, 3, pgWordSearch, QString());
        if (c.linhas != 1) {
            EXPECT_EQ(linhas, c.linhas);
        }
        if (esperado) {
            EXPECT_EQ(r.toInt(), esperado);
        } else {
            EXPECT_TRUE(core::VarIsNull(r));
        }
        // The shared dialog outlives the call, but its query must be closed once Open returns. The
        // caller has the answer from the return value alone.
        EXPECT_FALSE(F_PesquisaGlobal5->Query->Active());
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// GoogleTest needs a distinct name for each case of a suite, and these names are derived from the
// searched text, so a new row should have a text of its own.
INSTANTIATE_TEST_SUITE_P(Rows, Pesquisa5Linhas,
                         ::testing::Values(Busca{"luzia", 1, -1}, Busca{"OESTE", 2, 901}, Busca{"xyz", 0, 0}),
                         nome_do_caso::nomePor([](const Busca& b) { return b.texto; }));

TEST_F(Pesquisa5, AQuoteAndAPercentSignAreDataBoundNeverWrittenIntoTheStatement) {
    modal().expect(QStringLiteral("F_PesquisaGlobal5"), [&](ui::Form& form) {
        auto& f = static_cast<TF_PesquisaGlobal5&>(form);
        screen::settle();
        screen::snapshot(&f, QStringLiteral("pesquisaglobal5"));
        // The handler ends without a click: the text finds one row, which is taken at once and
        // gives 901 below.
        pesquisa(f, QStringLiteral("d'oeste 50%"));
    });
    const core::Variant r = F_PesquisaGlobal5->Open(SqlFornecedores, 1, 2, 3, pgWordSearch, QString());
    EXPECT_EQ(r.toInt(), 901);
    const QString sql = F_PesquisaGlobal5->Query->SQL().Text();
    // The check ignores case because the searched text may have been upper-cased on its way to the
    // query. The next check wants a parameter colon right after LIKE, where a literal would
    // otherwise begin.
    EXPECT_FALSE(sql.contains(QLatin1String("OESTE"), Qt::CaseInsensitive)) << sql.toStdString();
    EXPECT_TRUE(sql.contains(QStringLiteral("WHERE Upper(\"Razão Social\") LIKE :"))) << sql.toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// A typed % is the LIKE wildcard; "&Maiúsculas" upper-cases both sides and nothing more, so an
// accent typed or left out still counts.
TEST_F(Pesquisa5, APercentSignIsTheWildcardAndCapitalsCompareUpperOnly) {
    // With "casa%carnes" anything may stand between the two words, so three names match.
    // "d%oeste%carnes" spans both D'Oeste and DOeste but drops Casa Velha. "agropecuaria" finds
    // nothing, because the stored name has the accent and upper-casing does not remove it.
    const struct {
        const char* texto;
        QStringList razoes;
    } casos[] = {
        {"casa%carnes", {QStringLiteral("Casa D'Oeste 50% Carnes"), QStringLiteral("Casa DOeste Carnes"), QStringLiteral("Casa Velha Carnes")}},
        {"d%oeste%carnes", {QStringLiteral("Casa D'Oeste 50% Carnes"), QStringLiteral("Casa DOeste Carnes")}},
        {"agropecuária", {QStringLiteral("Agropecuária Santa Luzia S.A.")}},
        {"agropecuaria", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        modal().expect(QStringLiteral("F_PesquisaGlobal5"), [&](ui::Form& form) {
            auto& f = static_cast<TF_PesquisaGlobal5&>(form);
            // The operator is set by name, so these cases do not depend on the number passed to
            // Open. Selecting the old text makes the typing replace it.
            f.ComboBox2->setItemIndex(f.ComboBox2->findText(QStringLiteral("Contendo")));
            f.Word_Search->selectAll();
            screen::type(f.Word_Search, QString::fromUtf8(c.texto));
            screen::press(Qt::Key_Return);
            // mrNone means that the dialog is still open, which happens here for zero rows or for
            // several. Only then is there a list to compare and a dialog to close; a single match
            // has already ended it.
            if (f.ModalResult() == ui::mrNone) {
                EXPECT_EQ(razoes(f), c.razoes);
                screen::click(f.B_Cancela);
            }
        });
        const core::Variant r = F_PesquisaGlobal5->Open(SqlFornecedores, 1, 2, 3, pgWordSearch, QString());
        // One row found is chosen at once.
        if (c.razoes.size() == 1) {
            EXPECT_FALSE(core::VarIsNull(r));
        }
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(Pesquisa5, ATitleClickKeepsTheConditionAndASearchKeepsTheOrder) {
    modal().expect(QStringLiteral("F_PesquisaGlobal5"), [&](ui::Form& form) {
        auto& f = static_cast<TF_PesquisaGlobal5&>(form);
        pesquisa(f, QStringLiteral("casa"));
        EXPECT_EQ(razoes(f), (QStringList{QStringLiteral("Casa D'Oeste 50% Carnes"), QStringLiteral("Casa DOeste Carnes"),
                                          QStringLiteral("Casa Velha Carnes")}));
        // The title handler is called directly with the column, so the test needs no header
        // coordinates. Three rows afterwards show that the sort kept the condition typed before
        // it.
        f.DBGrid1->OnTitleClick(*f.DBGrid1->columnByField(QStringLiteral("Razão Social")));
        EXPECT_EQ(f.Query->RecordCount(), 3);
        // The lines are compared whole, so the ORDER BY must stand on a line of its own, with the
        // column name in quotes because of its blank and accent.
        EXPECT_TRUE(f.Query->SQL().lines().contains(QStringLiteral("ORDER BY \"Razão Social\"")));
        ui::ComboBox* op = f.ComboBox2;
        op->setItemIndex(op->findText(QStringLiteral("Finalizado")));
        pesquisa(f, QStringLiteral("carnes"));
        EXPECT_EQ(f.Query->RecordCount(), 3);
        EXPECT_TRUE(f.Query->SQL().lines().contains(QStringLiteral("ORDER BY \"Razão Social\"")));
        // Both searches give three rows, so the count alone cannot show that the condition was
        // replaced. Exactly one line starting with WHERE shows that the second search did not add
        // its condition to the first.
        EXPECT_EQ(f.Query->SQL().lines().filter(QRegularExpression(QStringLiteral("^WHERE "))).size(), 1);
        screen::click(f.B_Cancela);
    });
    EXPECT_TRUE(core::VarIsNull(F_PesquisaGlobal5->Open(SqlFornecedores, 1, 2, 3, pgWordSearch, QString())));
}

// In single style the dialog only lists and picks: the panel and the search button are hidden, and
// the Localizar1 action is disabled too. Leaving with Escape answers Null.
TEST_F(Pesquisa5, AnInitialOrderAndNoSearchPanelInSingleStyle) {
    modal().expect(QStringLiteral("F_PesquisaGlobal5"), [&](ui::Form& form) {
        auto& f = static_cast<TF_PesquisaGlobal5&>(form);
        EXPECT_FALSE(f.Panel1->isVisible());
        EXPECT_FALSE(f.B_Localiza->isVisible());
        EXPECT_FALSE(f.Localizar1->Enabled());
        // The caller passes the order with a blank on each side. The blanks must be trimmed before
        // the name is quoted, or the quoted text would name a different column.
        EXPECT_EQ(f.Query->SQL().lines().last(), QStringLiteral("ORDER BY \"Razão Social\""));
        EXPECT_EQ(f.Query->Fields(1).AsString(), QStringLiteral("Agropecuária Santa Luzia S.A."));
        screen::press(Qt::Key_Escape);
    });
    EXPECT_TRUE(core::VarIsNull(
        F_PesquisaGlobal5->Open(SqlFornecedores, 1, 2, 3, pgSingle, QStringLiteral(" Razão Social "))));
}

// The default operator is a position in the list of the dialog that receives it, and the lists
// differ: 3 means Finalizado in dialog 2 but Contendo in dialog 5, and Contendo is 1 in dialog 2.
// A caller moved from one dialog to the other has to change its number.
struct Operador {
    int dialogo;  // 2 or 5
    int padrao;
    const char* esperado;
};

class OperadorPadrao : public testing_frame::PesquisaTest, public ::testing::WithParamInterface<Operador> {};

TEST_P(OperadorPadrao, DefaultOperatorIndexesTheDialogsOwnList) {
    const Operador& c = GetParam();
    {
        QString escolhido, campo;
        // One step serves both dialogs because it uses just their common base, TPesquisaForm. It
        // copies the texts while the dialog is open, and the comparison waits until Open has
        // returned.
        auto passo = [&](ui::Form& form) {
            auto& f = static_cast<TPesquisaForm&>(form);
            escolhido = f.ComboBox2->Text();
            campo = f.ComboBox1->Text();
            screen::press(Qt::Key_Escape);
        };
        if (c.dialogo == 2) {
            modal().expect(QStringLiteral("F_PesquisaGlobal2"), passo);
            F_PesquisaGlobal2->Open(SqlFornecedores, 1, 2, c.padrao, pgWordSearch);
        } else {
            modal().expect(QStringLiteral("F_PesquisaGlobal5"), passo);
            F_PesquisaGlobal5->Open(SqlFornecedores, 1, 2, c.padrao, pgWordSearch, QString());
        }
        EXPECT_EQ(escolhido, QString::fromUtf8(c.esperado));
        EXPECT_EQ(campo, QStringLiteral("Razão Social"));
    }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, OperadorPadrao,
                         ::testing::Values(Operador{2, 1, "Contendo"}, Operador{2, 3, "Finalizado"},
                                           Operador{5, 1, "Iniciado"}, Operador{5, 3, "Contendo"}),
                         nome_do_caso::nomePor([](const Operador& o) {
                             // Neither number is unique by itself in the table, so the case name
                             // joins both: dialog 2 with operator 1 gives Global2_padrao_1.
                             return "Global" + std::to_string(o.dialogo) + "_padrao_" + std::to_string(o.padrao);
                         }));

class Pesquisa2 : public testing_frame::PesquisaTest {};

// One comparison to try. The field botao is the object name by which the test finds the case
// button in the dialog, so it must match that name exactly.
struct Caixa {
    const char* caso;
    const char* botao;
    const char* operador;
    const char* texto;
    int linhas;
};

class Comparacoes : public testing_frame::PesquisaTest, public ::testing::WithParamInterface<Caixa> {};

// The number passed to Open sets a first operator, which the handler replaces with the one from
// the table. The count is taken inside the handler, after the search and before OK, while the
// query is open.
TEST_P(Comparacoes, CaseButtonsAndOperatorsDecideTheComparison) {
    const Caixa& c = GetParam();
    {

        // No case expects -1, so a handler that never reached the count makes the comparison fail.
        int linhas = -1;
        modal().expect(QStringLiteral("F_PesquisaGlobal2"), [&](ui::Form& form) {
            auto& f = static_cast<TF_PesquisaGlobal2&>(form);
            EXPECT_TRUE(f.Word_Search->hasFocus());
            screen::click(f.findChild<QWidget*>(QString::fromUtf8(c.botao)));
            f.ComboBox2->setItemIndex(f.ComboBox2->findText(QString::fromUtf8(c.operador)));
            f.Word_Search->Clear();
            screen::type(f.Word_Search, QString::fromUtf8(c.texto));
            // The search is started by its button here, whereas other tests press Enter. OK must
            // also close the dialog for the cases that find no rows.
            screen::click(f.B_Pesquisa);
            linhas = f.Query->RecordCount();
            screen::click(f.B_OK);
        });
        F_PesquisaGlobal2->Open(SqlFornecedores, 2, 2, 1, pgWordSearch);
        EXPECT_EQ(linhas, c.linhas);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// The same lower-case text finds nothing under RadioIdentico but one row under RadioMaiuscula,
// where both sides are upper-cased. An empty text depends on the operator: contained in a name it
// matches all 8 suppliers, while equality matches none.
INSTANTIATE_TEST_SUITE_P(
    Cases, Comparacoes,
    ::testing::Values(Caixa{"identical is case-sensitive", "RadioIdentico", "=", "casa doeste carnes", 0},
                      Caixa{"identical finds the exact text", "RadioIdentico", "=", "Casa DOeste Carnes", 1},
                      Caixa{"upper case on both sides", "RadioMaiuscula", "=", "casa doeste carnes", 1},
                      Caixa{"lower case on both sides", "RadioMinuscula", "Iniciado", "CASA", 3},
                      Caixa{"a quote is part of the value", "RadioMaiuscula", "Contendo", "d'oeste", 1},
                      Caixa{"empty text contains everything", "RadioMaiuscula", "Contendo", "", 8},
                      Caixa{"equal to an empty text is nothing", "RadioMaiuscula", "=", "", 0}),
    nome_do_caso::nomePor([](const Caixa& c) { return c.caso; }));

TEST_F(Pesquisa2, EnterSearchesThenConfirmsInTheGridAndF3SearchesAnywhere) {
    modal().expect(QStringLiteral("F_PesquisaGlobal2"), [&](ui::Form& form) {
        auto& f = static_cast<TF_PesquisaGlobal2&>(form);
        screen::snapshot(&f, QStringLiteral("pesquisaglobal2"));
        f.Word_Search->Clear();
        screen::type(f.Word_Search, QStringLiteral("velha"));
        // The typed text has not been searched yet when the focus moves to the grid. F3 must
        // therefore start the search from there, and the following Enter, pressed in the grid,
        // confirms the row.
        screen::focus(f.DBGrid1);
        screen::press(Qt::Key_F3);
        EXPECT_EQ(f.Query->RecordCount(), 1);
        EXPECT_FALSE(f.modalDone());  // no shortcut in this generation
        screen::press(Qt::Key_Return);
    });
    // The second argument selects the column that is returned: 2 gives the name here, while the
    // fifth-generation tests pass 1 and get the code.
    EXPECT_EQ(F_PesquisaGlobal2->Open(SqlFornecedores, 2, 2, 1, pgWordSearch).toString(),
              QStringLiteral("Casa Velha Carnes"));
}

// What one caller typed is gone at the next look-up: it opens with an empty text, the caller's
// operator ("Contendo" for operator 1) and every row; typing at once searches only the new words.
TEST_F(Pesquisa2, EachLookUpOpensWithAnEmptyTextAndTheCallersOperator) {
    modal().expect(QStringLiteral("F_PesquisaGlobal2"), [&](ui::Form& form) {
        auto& f = static_cast<TF_PesquisaGlobal2&>(form);
        screen::click(f.RadioMaiuscula);
        screen::type(f.Word_Search, QStringLiteral("casa"));
        screen::press(Qt::Key_Return);
        EXPECT_EQ(f.Query->RecordCount(), 3);
        screen::click(f.B_Cancela);
    });
    // The first caller uses operator 2 and the second uses 1, so finding Contendo in the second
    // dialog shows that the operator comes from the new call and was not left over.
    F_PesquisaGlobal2->Open(SqlFornecedores, 2, 2, 2, pgWordSearch);
    modal().expect(QStringLiteral("F_PesquisaGlobal2"), [&](ui::Form& form) {
        auto& f = static_cast<TF_PesquisaGlobal2&>(form);
        EXPECT_EQ(f.Word_Search->Text(), QString());
        EXPECT_EQ(f.ComboBox2->Text(), QStringLiteral("Contendo"));
        EXPECT_EQ(f.Query->RecordCount(), 8);
        EXPECT_TRUE(f.Word_Search->hasFocus());
        // Nothing is cleared before this typing, on purpose. If "casa" were still there, the
        // search would run on the joined words and would not find the 4 rows.
        screen::type(f.Word_Search, QStringLiteral("carnes"));
        screen::press(Qt::Key_Return);
        EXPECT_EQ(f.Query->RecordCount(), 4) << "the new words only, anywhere in the name";
        // The first Enter ran the search and this one confirms the current row, so the answer
        // below is not Null. Four rows are no reason for the dialog to close by itself.
        screen::press(Qt::Key_Return);
    });
    EXPECT_FALSE(core::VarIsNull(F_PesquisaGlobal2->Open(SqlFornecedores, 2, 2, 1, pgWordSearch)));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
