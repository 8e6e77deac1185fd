// The payable-title list as a clerk searches it: situation boxes, PagFor, the key search, the
// employee's view right, the typed search with its operators, and a bad value.
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"

#include "frame/U_DataModule_Library.h"
#include "platform/db/Query.h"
#include "platform/ui/ChoiceControls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/StdControls.h"
#include "tests/support/frame/LibraryOnDatabase.h"
#include "tests/support/Screen.h"
#include "tests/support/TitulosPagar.h"

#include <QHeaderView>
#include <QLineEdit>

#include <set>

namespace {

using core::TDateTime;
using testing_support::TituloPagar;

using Liberador = screen::Liberador;

// Each test starts from ten known titles. Any extra SQL goes in before abreLista, and the outcome
// is read back as the set of keys that chaves collects.
class ListaTitulosPagar : public screen::ScreenTest {
protected:
    void SetUp() override {
        screen::ScreenTest::SetUp();
        banco = std::make_unique<testing_frame::LibraryOnDatabase>();
        // The session works for company 1, yet title 6 below belongs to company 2 and is still
        // expected among the open titles.
        sql(QStringLiteral("begin palun.pkg_palun.set_empresa(1); end;"));
        // Ten titles on a server date of 09/03/2026.
        for (const char* t : {"TITULO_PAGAR", "ITEM_PAGAMENTO_ELETRONICO", "TITULO_PAGAR_APROVACAO", "PAGAMENTO_TITULO"})
            sql(QStringLiteral("DELETE FROM PALUN_FIN.") + QLatin1String(t));
        // Against the server date of 09/03, futuro (20/03) is not yet due and vencido (01/03) is
        // overdue.
        const TDateTime futuro = TDateTime::fromParts(2026, 3, 20), vencido = TDateTime::fromParts(2026, 3, 1);
        auto& c = banco->conn();
        using testing_support::grava;
        // The numbers serve the text searches: AB opens title 1, stands inside title 2 (XAB-2),
        // and is in lower case in title 9.
        grava(c, {.sequencial = 1, .numero = QStringLiteral("AB-100"), .vencimento = futuro});
        grava(c, {.sequencial = 2, .numero = QStringLiteral("XAB-2"), .vencimento = vencido});
        // Settled on 05/03 after falling due on 04/03, so this title belongs to Liquidados and
        // also passes the due-date test of Vencidos.
        grava(c, {.sequencial = 3, .numero = QStringLiteral("C-3"), .vencimento = TDateTime::fromParts(2026, 3, 4),
                  .baixa = TDateTime::fromParts(2026, 3, 5)});
        // Created by PALUN, not by the clerk, which makes it the one title that disappears when
        // the view right is taken away.
        grava(c, {.sequencial = 4, .numero = QStringLiteral("D-4"), .usuarioCriacao = QStringLiteral("PALUN")});
        grava(c, {.sequencial = 5, .numero = QStringLiteral("E-5"), .especie = 4});  // a species COMPRAS may not use
        grava(c, {.sequencial = 6, .empresa = 2, .local = 2, .numero = QStringLiteral("F-6")});
        grava(c, {.sequencial = 7, .numero = QStringLiteral("G-7"), .vencimento = vencido});
        // Settled on 06/03, before its due date of 30/03: a settled title whose due date has not
        // passed.
        grava(c, {.sequencial = 8, .numero = QStringLiteral("H-8"), .vencimento = TDateTime::fromParts(2026, 3, 30),
                  .baixa = TDateTime::fromParts(2026, 3, 6)});
        // Due on the server date itself, which counts as not yet due; it also sits on the edge of
        // the "<=" date search.
        grava(c, {.sequencial = 9, .numero = QStringLiteral("ab-9"), .vencimento = TDateTime::fromParts(2026, 3, 9)});
        grava(c, {.sequencial = 10, .numero = QStringLiteral("J-10"), .emissao = vencido});
        // A payment item without a return for title 7, so PagFor has exactly one title to find.
        sql(QStringLiteral("INSERT INTO PALUN_FIN.ITEM_PAGAMENTO_ELETRONICO (ID_ITEM_PAGAMENTO_ELETRONICO, SEQUENCIAL_TITULO_PAGAR) "
                           "VALUES (PALUN_FIN.SQ_ITEM_PAGAMENTO_ELETRONICO.NEXTVAL, 7)"));
    }
    // The form goes before the database that its queries read, and the global pointer is cleared
    // with it so that it never points to a freed form.
    void TearDown() override {
        lista.reset();
        F_Titulo_Pagar = nullptr;
        banco.reset();
        screen::ScreenTest::TearDown();
    }
    void sql(const QString& texto, const QList<db::Variant>& valores = {}) { db::execSql(banco->conn(), texto, valores); }

    void abreLista() {
        lista.reset(ui::CreateForm<TF_Titulo_Pagar>());
        F_Titulo_Pagar = lista.get();
        screen::show(*lista);
    }
    // The situation boxes clicked into the state asked for.
    void marca(ui::CheckBox* caixa, bool marcada) {
        // A click toggles the box, so it is made only when the state differs. Going through the
        // click also runs the box's own handling, on which PagFor depends.
        if (caixa->Checked() != marcada) screen::click(caixa);
    }
    // Walks the whole query and leaves the cursor at its end. The set drops order and repeats, and
    // a closed query gives the same empty set as one without rows, so a test that must tell them
    // apart checks Active itself.
    std::set<int> chaves() {
        std::set<int> r;
        db::Query& q = *lista->Q_TituloPagar;
        if (!q.Active()) return r;
        q.First();
        while (!q.Eof()) {
            r.insert(q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger());
            q.Next();
        }
        return r;
    }

    // Declared before lista so that, even without TearDown, the form is destroyed first.
    std::unique_ptr<testing_frame::LibraryOnDatabase> banco;
    std::unique_ptr<TF_Titulo_Pagar, Liberador> lista;
};

TEST_F(ListaTitulosPagar, TheBoxesAndTheSearchChooseTheTitles) {
    // One search: the four boxes, the index in ComboBox1, the operator, the typed text and the
    // case button. An empty operator leaves ComboBox2 as the field change set it.
    struct Caso {
        const char* nome;
        bool abertos, liquidados, vencidos, pagfor;
        int campo;
        const char* operador;
        const char* valor;
        bool minusculas;
        std::set<int> esperado;
    };
    // The boxes do not simply add up. Abertos with Liquidados gives {1, 4, 6, 9, 10} plus {3, 8},
    // but Liquidados with Vencidos gives {2, 3, 7}: title 8 is left out because its due date is
    // still to come. No box gives the same titles as every box, title 5 is in no result, and key 3
    // is found although only Abertos is checked.
    const Caso casos[] = {
        {"open not yet due", true, false, false, false, 0, "", "", false, {1, 4, 6, 9, 10}},
        {"open", true, false, true, false, 0, "", "", false, {1, 2, 4, 6, 7, 9, 10}},
        {"settled", false, true, false, false, 0, "", "", false, {3, 8}},
        {"due date passed", false, true, true, false, 0, "", "", false, {2, 3, 7}},
        {"open and overdue", false, false, true, false, 0, "", "", false, {2, 7}},
        {"not yet due or settled", true, true, false, false, 0, "", "", false, {1, 3, 4, 6, 8, 9, 10}},
        {"every box", true, true, true, false, 0, "", "", false, {1, 2, 3, 4, 6, 7, 8, 9, 10}},
        {"no box", false, false, false, false, 0, "", "", false, {1, 2, 3, 4, 6, 7, 8, 9, 10}},
        {"waiting for the bank's return", false, false, false, true, 0, "", "", false, {7}},
        {"a key whatever the boxes", true, false, false, false, 1, "=", "3", false, {3}},
        {"number containing ab in upper case", true, true, true, false, 0, "Contendo", "ab", false, {1, 2}},
        {"number beginning with ab as lower case", true, true, true, false, 0, "Iniciado", "AB", true, {9}},
        {"due on or before a date", true, true, true, false, 7, "<=", "09/03/2026", false, {2, 3, 7, 9}},
        {"value above", true, true, true, false, 9, ">", "99,99", false, {1, 2, 3, 4, 6, 7, 8, 9, 10}},
    };
    abreLista();
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        marca(lista->CB_Abertos, k.abertos);
        marca(lista->CB_Liquidados, k.liquidados);
        marca(lista->CB_Vencidos, k.vencidos);
        // PagFor is set last because checking it changes the other three; set earlier, it would be
        // undone by their own marca calls.
        marca(lista->CB_PagFor, k.pagfor);
        if (k.pagfor) {
            // PagFor checks Abertos and Vencidos and clears Liquidados.
            EXPECT_TRUE(lista->CB_Abertos->Checked());
            EXPECT_TRUE(lista->CB_Vencidos->Checked());
            EXPECT_FALSE(lista->CB_Liquidados->Checked());
        }
        lista->ComboBox1->setItemIndex(k.campo);
        // The handler must run before the operator is looked up, since the operators offered
        // depend on the field: a number field has no Contendo.
        lista->ComboBox1Change(lista->ComboBox1);
        if (*k.operador) lista->ComboBox2->setItemIndex(lista->ComboBox2->Items().indexOf(QLatin1String(k.operador)));
        if (k.minusculas) screen::click(lista->RB_Minusculas);
        else screen::click(lista->RB_Maiusculas);
        lista->Word_Search->setText(QString::fromUtf8(k.valor));
        screen::click(lista->B_Pesquisa);
        EXPECT_EQ(chaves(), k.esperado);
        // Cleared so that the next case sets its boxes without PagFor in force.
        marca(lista->CB_PagFor, false);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    screen::snapshot(lista.get(), QStringLiteral("titulo_pagar_lista"));
}

// No column title or value is cut: each shown column is as wide as its title and its values.
TEST_F(ListaTitulosPagar, EveryColumnShowsItsTitleAndItsValuesWhole) {
    abreLista();
    ui::DBGrid& g = *lista->DBGrid1;
    ui::GridModel& m = g.model();
    ASSERT_GT(m.rowCount(), 0);
    // Titles and values are drawn in different fonts, so each is measured with its own.
    const QFontMetrics texto(g.font()), titulo(g.horizontalHeader()->font());
    for (int i = 0; i < g.ColumnCount(); ++i) {
        const ui::GridColumn& c = g.Columns(i);
        if (!c.Visible()) continue;
        SCOPED_TRACE(c.Caption().toStdString());
        EXPECT_GE(g.columnWidth(i), titulo.horizontalAdvance(c.Caption()));
        // The display role gives the text as it is drawn, formatting included, not the raw value.
        for (int r = 0; r < m.rowCount(); ++r)
            EXPECT_GE(g.columnWidth(i), texto.horizontalAdvance(m.data(m.index(r, i), Qt::DisplayRole).toString()));
    }
}

// A title typed through Novo is drawn in the list with its values at once, its number whole.
TEST_F(ListaTitulosPagar, ANewTitleIsDrawnWithItsValuesAsSoonAsItIsSaved) {
    abreLista();
    // Counted before Novo, so that the one extra row later is known to come without a new search.
    const int antes = lista->DBGrid1->model().rowCount();
    const QString numero = QStringLiteral("NOVO-2026-ABCDEFGHIJ");
    bool mostrou = false;
    // The script is registered before the click, because it has to run while B_Novo is still
    // showing the modal detail. The flag mostrou proves that it ran.
    modal().expect(QStringLiteral("F_Titulo_Pagar_Detalhe"), [&](ui::Form& f) {
        mostrou = true;
        auto& d = static_cast<TF_Titulo_Pagar_Detalhe&>(f);
        auto digita = [](QWidget* w, const QString& t) {
            ASSERT_TRUE(screen::focus(w));
            // Selecting the text first makes the typing replace whatever default the edit already
            // holds.
            if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
            screen::typeAndLeave(w, t);
        };
        digita(d.DBEdit15, QStringLiteral("BOL"));
        digita(d.DBEdit1, numero);
        digita(d.DBEdit2, QStringLiteral("1"));
        digita(d.DBDateEdit3, QStringLiteral("20/03/2026"));
        digita(d.DBDateEdit2, QStringLiteral("20/03/2026"));
        digita(d.DBEdit7, QStringLiteral("321,50"));
        screen::click(d.B_Grava);
        EXPECT_FALSE(d.isVisible()) << errors.join(QLatin1Char('\n')).toStdString();
    });
    screen::click(lista->B_Novo);
    ASSERT_TRUE(mostrou);
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    screen::settle();
    ui::DBGrid& g = *lista->DBGrid1;
    ui::GridModel& m = g.model();
    ASSERT_EQ(m.rowCount(), antes + 1);
    // Finds a column by its field name, so the test does not depend on column order; -1 when the
    // list has no such column.
    auto coluna = [&g](const char* campo) {
        for (int i = 0; i < g.ColumnCount(); ++i)
            if (g.Columns(i).FieldName() == QLatin1String(campo)) return i;
        return -1;
    };
    auto celula = [&m](int linha, int c) { return m.data(m.index(linha, c), Qt::DisplayRole).toString(); };
    const int cNumero = coluna("NUMERO_TITULO");
    ASSERT_GE(cNumero, 0);
    int linha = -1;
    for (int r = 0; r < m.rowCount(); ++r)
        if (celula(r, cNumero) == numero) linha = r;
    ASSERT_GE(linha, 0) << "the new title is drawn without its number";
    // The columns the list reads from the server, not typed on the detail, are drawn as well.
    EXPECT_EQ(celula(linha, coluna("VALOR")), QStringLiteral("321,50"));
    EXPECT_EQ(celula(linha, coluna("CIFRA")), QStringLiteral("R$"));
    EXPECT_EQ(celula(linha, coluna("SITUACAO")), QStringLiteral("Pendente"));
    // The query must also stand on the new record, not just show it in the grid.
    EXPECT_EQ(lista->Q_TituloPagar->FieldByName(QStringLiteral("NUMERO_TITULO")).AsString(), numero);
    const QFontMetrics texto(g.font());
    EXPECT_GE(g.columnWidth(cNumero), texto.horizontalAdvance(numero)) << "the new number is cut";
    screen::snapshot(lista.get(), QStringLiteral("titulo_pagar_lista_novo"));
}

TEST_F(ListaTitulosPagar, TheSalesOrdersOfATitleAreListedAndSearched) {
    // Title 1 through its invoice's two sales invoices; title 2 through the invoice of its due date.
    sql(QStringLiteral("INSERT INTO PALUN_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA) VALUES (9500, 1, 1)"));
    sql(QStringLiteral("INSERT INTO PALUN_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA) VALUES (9501, 1, 2)"));
    sql(QStringLiteral("UPDATE PALUN_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = 9500 WHERE SEQUENCIAL_TITULO_PAGAR IN (1, 2)"));
    // Title 2 now has two routes: 9500 on the title itself and 9501 through its due date. The due
    // date's invoice wins, so its order is 503 and not 501,502.
    sql(QStringLiteral("INSERT INTO PALUN_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TITULO_PAGAR) VALUES (9501, 2)"));
    const struct {
        int ordem;
        const char *frigorifico, *cliente;
        // Order 502 goes in before 501 and both share CL-9, so the list has to sort the orders and
        // name a repeated client once.
        int nota;
    } ordens[] = {{502, "FR-2", "CL-9", 9500}, {501, "FR-1", "CL-9", 9500}, {503, "FR-3", "CL-7", 9501}};
    for (const auto& o : ordens) {
        sql(QStringLiteral("INSERT INTO PALUN_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, NUMERO_REFERENCIA_FRIGORIFICO, "
                           "NUMERO_REFERENCIA_CLIENTE) VALUES (:1, 1, :2, :3)"),
            {o.ordem, QLatin1String(o.frigorifico), QLatin1String(o.cliente)});
        // The single value fills both places marked :1, so an invoice has the same key as its
        // sales order and can be linked by o.ordem below.
        sql(QStringLiteral("INSERT INTO PALUN_VEN.INVOICE (ID_INVOICE, ID_ORDEM_VENDA) VALUES (:1, :1)"), {o.ordem});
        sql(QStringLiteral("INSERT INTO PALUN_MAT.NOTA_ENTRADA_INVOICE (ID_NOTA_ENTRADA_INVOICE, SEQUENCIAL_NOTA_ENTRADA, ID_INVOICE) "
                           "VALUES (PALUN_MAT.SQ_NOTA_ENTRADA_INVOICE.NEXTVAL, :1, :2)"),
            {o.nota, o.ordem});
    }
    abreLista();
    marca(lista->CB_Liquidados, true);
    marca(lista->CB_Vencidos, true);
    screen::click(lista->B_Pesquisa);
    db::Query& q = *lista->Q_TituloPagar;
    ASSERT_TRUE(q.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 1));
    EXPECT_EQ(q.FieldByName(QStringLiteral("NUMERO_ORDEM_VENDA")).AsString(), QStringLiteral("501,502"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("NUMERO_REFERENCIA_FRIGORIFICO")).AsString(), QStringLiteral("FR-1,FR-2"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("NUMERO_REFERENCIA_CLIENTE")).AsString(), QStringLiteral("CL-9"));
    ASSERT_TRUE(q.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 2));
    EXPECT_EQ(q.FieldByName(QStringLiteral("NUMERO_ORDEM_VENDA")).AsString(), QStringLiteral("503"));
    // The search compares the joined text. "FR-1,FR-2" sorts below "FR-2", so only title 2 with
    // FR-3 is above it. Titles without orders hold null, which "<>" does not select.
    const struct {
        int campo;
        const char* operador;
        const char* valor;
        std::set<int> esperado;
    } buscas[] = {{11, "Contendo", "502", {1}}, {11, "=", "503", {2}}, {12, "Iniciado", "fr", {1, 2}}, {13, "=", "CL-9", {1}},
                  // Only the search's own comparison takes the operator, not the list's correlations.
                  {11, "<>", "501,502", {2}}, {12, ">", "FR-2", {2}}};
    for (const auto& b : buscas) {
        SCOPED_TRACE(b.valor);
        lista->ComboBox1->setItemIndex(b.campo);
        lista->ComboBox1Change(lista->ComboBox1);
        lista->ComboBox2->setItemIndex(lista->ComboBox2->Items().indexOf(QLatin1String(b.operador)));
        lista->Word_Search->setText(QLatin1String(b.valor));
        screen::click(lista->B_Pesquisa);
        EXPECT_EQ(chaves(), b.esperado);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// Against the search with every box checked, just title 4 is missing; title 6 of the other company
// stays, so the right goes by the creator.
TEST_F(ListaTitulosPagar, WithoutTheViewRightTheClerkSeesOnlyHisOwnTitles) {
    sql(QStringLiteral("UPDATE PALUN_RH.FUNCIONARIO SET VISUALIZAR_TITULO_PAGAR = 0 WHERE USERNAME = 'COMPRAS'"));
    abreLista();
    marca(lista->CB_Liquidados, true);
    marca(lista->CB_Vencidos, true);
    screen::click(lista->B_Pesquisa);
    EXPECT_EQ(chaves(), (std::set<int>{1, 2, 3, 6, 7, 8, 9, 10}));
}

// Field 1 takes a number, so "12a" must end as one reported error and a closed query, not as an
// empty result.
TEST_F(ListaTitulosPagar, ABadNumberLeavesTheListClosedAndReachesTheErrorWindow) {
    abreLista();
    lista->ComboBox1->setItemIndex(1);
    lista->ComboBox1Change(lista->ComboBox1);
    EXPECT_EQ(lista->ComboBox2->Items(), (QStringList{QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="),
                                                      QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<>")}));
    lista->Word_Search->setText(QStringLiteral("12a"));
    screen::click(lista->B_Pesquisa);
    EXPECT_FALSE(lista->Q_TituloPagar->Active());
    ASSERT_EQ(errors.size(), 1);
}

}  // namespace
