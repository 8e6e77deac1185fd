// The data grid: rows fetched as they are shown, columns, footer, styles, selection,
// grouping, the current row shared with the dataset, and what the export reads.
#include "platform/core/Exceptions.h"
#include "platform/db/Database.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/GridVertical.h"
#include "tests/support/Screen.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QHeaderView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

using screen::ScreenTest;

class F_Grade : public ui::Form {
public:
    ui::DBGrid* Grid;
    explicit F_Grade(db::DataSource* source) : Form(nullptr, QStringLiteral("F_Grade")) {
        setCaption(QStringLiteral("Grade"));
        auto* l = new QVBoxLayout(this);
        Grid = new ui::DBGrid(this, QStringLiteral("Grid"));
        l->addWidget(Grid);
        Grid->setDataSource(source);
        resize(520, 300);
    }
};

void saveIfAsked(QWidget* w, const char* name) {
    QString file = QString::fromLatin1(name);
    screen::snapshot(w, file.chopped(file.endsWith(QLatin1String(".png")) ? 4 : 0));
}

class LargeQuery : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        conn = banco.connect();
        db::execSql(*conn, QStringLiteral("CREATE TABLE PALUN.NUMEROS (N NUMBER(10) PRIMARY KEY, NOME VARCHAR2(20))"));
        db::execSql(*conn, QStringLiteral("INSERT INTO PALUN.NUMEROS WITH RECURSIVE S(N) AS (SELECT 1 FROM DUAL UNION ALL "
                                          "SELECT N + 1 FROM S WHERE N < 100000) SELECT N, 'linha ' || N FROM S"));
        base = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        base->attach(conn.get());
    }
    void TearDown() override {
        base.reset();
        ScreenTest::TearDown();
    }
    testing_support::TestDatabase banco;
    std::unique_ptr<db::Connection> conn;
    std::unique_ptr<db::Database> base;
};

TEST_F(LargeQuery, AGridOverAHundredThousandRowsShowsItsFirstRowsWithoutFetchingAll) {
    db::Query q(QStringLiteral("Q_Numeros"));
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.SQL().setText(QStringLiteral("SELECT N, NOME FROM PALUN.NUMEROS ORDER BY N"));
    db::DataSource ds(QStringLiteral("DS_Numeros"), &q);
    q.Open();
    F_Grade form(&ds);
    form.Grid->addColumn(QStringLiteral("N"), QStringLiteral("Número"), 80);
    form.Grid->addColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), 200);
    screen::show(form);

    auto fetched = [&] { return ui::DataSetRows(&q).count(); };
    const int shown = form.Grid->RowCount();
    EXPECT_GE(shown, 10);  // the viewport is full
    EXPECT_LT(shown, 1000);
    EXPECT_LT(fetched(), 1000);
    EXPECT_EQ(form.Grid->model().index(0, 0).data().toString(), QStringLiteral("1"));
    EXPECT_EQ(form.Grid->model().index(9, 1).data().toString(), QStringLiteral("linha 10"));
    EXPECT_EQ(form.Grid->currentIndex().row(), 0);

    // Scrolling to the end of what is shown brings the next rows, not all of them.
    QScrollBar* sb = form.Grid->verticalScrollBar();
    sb->setValue(sb->maximum());
    screen::settle();
    EXPECT_GT(form.Grid->RowCount(), shown);
    EXPECT_LT(fetched(), 1000);

    // The dataset's last row brings every row; the grid follows its current row.
    q.Last();
    screen::settle();
    EXPECT_EQ(form.Grid->RowCount(), 100000);
    EXPECT_EQ(form.Grid->currentIndex().row(), 99999);
    saveIfAsked(&form, "F_Grade_grande.png");
}

// Invoices in memory, with a list of situations for a lookup column.
class GridTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        t.addField(QStringLiteral("NUMERO"), db::FieldType::Integer);
        t.addField(QStringLiteral("SITUACAO"), db::FieldType::String, 1);
        t.addField(QStringLiteral("VALOR"), db::FieldType::Float);
        t.addField(QStringLiteral("SEL"), db::FieldType::String, 1);
        t.addField(QStringLiteral("OBS"), db::FieldType::String, 40);
        sit.addField(QStringLiteral("CODIGO"), db::FieldType::String, 1);
        sit.addField(QStringLiteral("DESCRICAO"), db::FieldType::String, 20);
        sit.Open();
        for (auto [c, d] : {std::pair{"A", "Aberta"}, std::pair{"C", "Cancelada"}}) {
            sit.Append();
            sit.FieldByName(QStringLiteral("CODIGO")).setAsString(QString::fromLatin1(c));
            sit.FieldByName(QStringLiteral("DESCRICAO")).setAsString(QString::fromLatin1(d));
            sit.Post();
        }
        t.Open();
        const struct { int numero; const char* situacao; double valor; } rows[] = {
            {101, "A", 1234.5}, {102, "C", 10}, {103, "A", 0.25}, {104, "C", 200}, {105, "A", 5}};
        for (const auto& r : rows) {
            t.Append();
            t.FieldByName(QStringLiteral("NUMERO")).setAsInteger(r.numero);
            t.FieldByName(QStringLiteral("SITUACAO")).setAsString(QString::fromLatin1(r.situacao));
            t.FieldByName(QStringLiteral("VALOR")).setAsFloat(r.valor);
            t.FieldByName(QStringLiteral("SEL")).setAsString(QStringLiteral("0"));
            t.Post();
        }
        t.First();
        form = std::make_unique<F_Grade>(&ds);
        ui::DBGrid& g = *form->Grid;
        sel = &g.addColumn(QStringLiteral("SEL"), QStringLiteral("Sel."), 40);
        sel->setKind(ui::ColumnKind::CheckBox);
        sel->setImmediatePost(true);
        numero = &g.addColumn(QStringLiteral("NUMERO"), QStringLiteral("Nota"), 60);
        situacao = &g.addColumn(QStringLiteral("SITUACAO"), QStringLiteral("Situação"), 90);
        situacao->setLookup(&dsSit, QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"));
        valor = &g.addColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 90);
        valor->setDisplayFormat(QStringLiteral(",0.00"));
        obs = &g.addColumn(QStringLiteral("OBS"), QStringLiteral("Observação"), 120);
        obs->setVisible(false);
        const int band = g.addBand(QStringLiteral("Nota fiscal"));
        numero->setBand(band);
        situacao->setBand(band);
        screen::show(*form);
    }
    void TearDown() override {
        form.reset();
        ScreenTest::TearDown();
    }
    QString cell(int row, const ui::GridColumn* c) { return form->Grid->model().index(row, c->Index()).data().toString(); }

    db::MemTable t{QStringLiteral("T_Nota")};
    db::MemTable sit{QStringLiteral("T_Situacao")};
    db::DataSource ds{QStringLiteral("DS_Nota"), &t};
    db::DataSource dsSit{QStringLiteral("DS_Situacao"), &sit};
    std::unique_ptr<F_Grade> form;
    ui::GridColumn *sel, *numero, *situacao, *valor, *obs;
};

TEST_F(GridTest, ColumnsShowTheirFieldsAsFormattedAndTheExportReadsTheVisibleOnes) {
    ui::DBGrid& g = *form->Grid;
    EXPECT_EQ(cell(0, valor), QStringLiteral("1.234,50"));
    EXPECT_EQ(cell(1, situacao), QStringLiteral("Cancelada"));
    EXPECT_EQ(g.model().index(0, valor->Index()).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight, Qt::AlignRight);
    EXPECT_TRUE(g.isColumnHidden(obs->Index()));
    EXPECT_EQ(g.columnWidth(situacao->Index()), 90);
    numero->OnGetDisplayText = [](ui::GridColumn&, const ui::GridRow& row, QString& text) {
        if (row.value(QStringLiteral("SITUACAO")).toString() == QLatin1String("C")) text += QStringLiteral(" (canc.)");
    };
    valor->setSummary(ui::SummaryKind::Sum, QStringLiteral(",0.00"));
    numero->setSummary(ui::SummaryKind::Count);
    db::Variant seen;
    valor->OnGetSummaryText = [&](ui::GridColumn&, const db::Variant& v, QString&) { seen = v; };

    const ui::GridExport x = g.ExportData();
    EXPECT_EQ(x.captions, (QStringList{"Sel.", "Nota", "Situação", "Valor"}));
    EXPECT_EQ(x.bands, (QStringList{"", "Nota fiscal", "Nota fiscal", ""}));
    ASSERT_EQ(x.texts.size(), 5u);
    EXPECT_EQ(x.texts[1], (QStringList{"", "102 (canc.)", "Cancelada", "10,00"}));
    EXPECT_DOUBLE_EQ(x.values[2][3].toDouble(), 0.25);
    EXPECT_EQ(x.footer, (QStringList{"", "5", "", "1.449,75"}));
    EXPECT_DOUBLE_EQ(seen.toDouble(), 1449.75);
    // The footer follows a change of a value.
    t.Edit();
    t.FieldByName(QStringLiteral("VALOR")).setAsFloat(1000);
    t.Post();
    EXPECT_EQ(g.FooterText(*valor), QStringLiteral("1.215,25"));
    saveIfAsked(form.get(), "F_Grade.png");
}

// The grid's own sort: the rows in the column's order, the dataset untouched; the current row
// stays the dataset's, and a changed value takes its place in the order.
TEST_F(GridTest, ItsOwnSortOrdersTheRowsAndKeepsTheCurrentOne) {
    ui::DBGrid& g = *form->Grid;
    const auto numeros = [&] {
        QStringList n;
        for (int r = 0; r < g.RowCount(); ++r) n << cell(r, numero);
        return n;
    };
    g.SortBy(valor, Qt::DescendingOrder);
    EXPECT_EQ(numeros(), (QStringList{"101", "104", "102", "105", "103"}));
    // A click on a shown row makes that row the dataset's current one, and back.
    g.setCurrentIndex(g.model().index(1, numero->Index()));
    EXPECT_EQ(t.FieldByName(QStringLiteral("NUMERO")).AsInteger(), 104);
    t.First();  // 101
    EXPECT_EQ(g.currentIndex().row(), 0);
    t.Last();  // 105
    EXPECT_EQ(g.currentIndex().row(), 3);
    // The export and the listing read the rows as shown.
    const ui::GridExport x = g.ExportData();
    ASSERT_EQ(x.texts.size(), 5u);
    EXPECT_EQ(x.texts[1][1], QStringLiteral("104"));
    // A new value moves its row.
    t.Edit();
    t.FieldByName(QStringLiteral("VALOR")).setAsFloat(5000);
    t.Post();
    EXPECT_EQ(numeros(), (QStringList{"105", "101", "104", "102", "103"}));
    EXPECT_EQ(g.currentIndex().row(), 0);
    // The title click sorts when no handler is set: ascending, then descending.
    g.setSortOnTitleClick(true);
    QHeaderView* h = g.horizontalHeader();
    const QPoint titulo(h->sectionViewportPosition(numero->Index()) + 5, h->height() / 2);
    screen::clickAt(h->viewport(), titulo);
    EXPECT_EQ(numeros(), (QStringList{"101", "102", "103", "104", "105"}));
    screen::clickAt(h->viewport(), titulo);
    EXPECT_EQ(numeros(), (QStringList{"105", "104", "103", "102", "101"}));
    g.SortBy(nullptr);
    EXPECT_EQ(numeros(), (QStringList{"101", "102", "103", "104", "105"}));
    EXPECT_EQ(t.RecNo(), 5);  // the dataset's own order and position are untouched
}

TEST_F(GridTest, TheCurrentRowIsTheDatasetsAndCellsAreEditedIntoIt) {
    ui::DBGrid& g = *form->Grid;
    t.Next();
    EXPECT_EQ(g.currentIndex().row(), 1);
    g.setCurrentIndex(g.model().index(3, numero->Index()));
    EXPECT_EQ(t.FieldByName(QStringLiteral("NUMERO")).AsInteger(), 104);

    // A check-box cell writes its value and posts at once.
    EXPECT_TRUE(g.model().setData(g.model().index(3, sel->Index()), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(t.FieldByName(QStringLiteral("SEL")).AsString(), QStringLiteral("1"));
    EXPECT_EQ(t.State(), db::DataSetState::Browse);
    EXPECT_EQ(g.model().index(3, sel->Index()).data(Qt::CheckStateRole).toInt(), Qt::Checked);

    // A text cell of another row: the dataset moves there and takes the typed value.
    EXPECT_TRUE(g.model().setData(g.model().index(0, valor->Index()), QStringLiteral("7,5"), Qt::EditRole));
    EXPECT_EQ(t.FieldByName(QStringLiteral("NUMERO")).AsInteger(), 101);
    EXPECT_EQ(t.State(), db::DataSetState::Edit);
    EXPECT_DOUBLE_EQ(t.FieldByName(QStringLiteral("VALOR")).AsFloat(), 7.5);
    EXPECT_EQ(g.currentIndex().row(), 0);
    EXPECT_TRUE(g.model().setData(g.model().index(0, situacao->Index()), QStringLiteral("C"), Qt::EditRole));
    EXPECT_EQ(cell(0, situacao), QStringLiteral("Cancelada"));

    // Read-only columns and grids take nothing.
    numero->setReadOnly(true);
    EXPECT_FALSE(g.model().flags(g.model().index(0, numero->Index())) & Qt::ItemIsEditable);
    g.setReadOnly(true);
    EXPECT_FALSE(g.model().flags(g.model().index(0, valor->Index())) & Qt::ItemIsEditable);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(GridTest, TitlesSelectionStylesAndTheEnterKey) {
    ui::DBGrid& g = *form->Grid;
    QString clicked;
    g.OnTitleClick = [&](ui::GridColumn& c) { clicked = c.FieldName(); };
    emit g.horizontalHeader()->sectionClicked(valor->Index());
    EXPECT_EQ(clicked, QStringLiteral("VALOR"));

    g.OnGetCellStyle = [](const ui::GridRow& row, ui::GridColumn*, ui::CellStyle& s) {
        if (row.value(QStringLiteral("SITUACAO")).toString() == QLatin1String("C")) s.fontColor = ui::clRed;
    };
    EXPECT_EQ(g.model().index(1, numero->Index()).data(Qt::ForegroundRole).value<QColor>(), ui::clRed);
    EXPECT_FALSE(g.model().index(0, numero->Index()).data(Qt::ForegroundRole).isValid());

    g.setMultiSelect(true);
    for (int r : {0, 2, 4}) {
        SCOPED_TRACE(testing::Message() << r);
        g.selectionModel()->select(g.model().index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    const auto rows = g.DisplayedRows();
    EXPECT_EQ(g.SelectedRows(), (std::vector<db::Bookmark>{rows[0].bookmark(), rows[2].bookmark(), rows[4].bookmark()}));

    struct Case {
        bool wrap;
        int from, expected;
    };
    const Case cases[] = {{true, sel->Index(), numero->Index()},
                          {true, valor->Index(), sel->Index()},    // the hidden column is skipped, then wraps
                          {false, valor->Index(), valor->Index()}};
    screen::focus(&g);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << (c.wrap ? " with wrap" : ""));
        g.setEnterMovesToNextColumn(true, c.wrap);
        g.setSelectedIndex(c.from);
        screen::press(Qt::Key_Return);
        EXPECT_EQ(g.SelectedIndex(), c.expected) << c.from << (c.wrap ? " with wrap" : "");
    }
}

TEST_F(GridTest, LeavingAColumnRunsItsExitAndARefusalKeepsTheCell) {
    ui::DBGrid& g = *form->Grid;
    QStringList left;
    bool refuse = false;
    g.OnColExit = [&](ui::GridColumn& c) {
        left << c.FieldName();
        if (refuse) core::Abort();
    };
    screen::focus(&g);
    g.setSelectedIndex(numero->Index());
    left.clear();
    g.setSelectedIndex(valor->Index());
    screen::press(Qt::Key_Down);  // another row, same column: no exit
    EXPECT_EQ(left, QStringList{QStringLiteral("NUMERO")});
    EXPECT_EQ(t.RecNo(), 2);
    refuse = true;
    g.setSelectedIndex(numero->Index());
    EXPECT_EQ(g.SelectedIndex(), valor->Index()) << "the refused move keeps the cell";
    // A click on another row and column, refused: neither the cell nor the current row moves.
    g.setCurrentIndex(g.model().index(0, numero->Index()));
    EXPECT_EQ(g.SelectedIndex(), valor->Index());
    EXPECT_EQ(t.RecNo(), 2);
    EXPECT_EQ(left.size(), 3);
}

TEST_F(GridTest, RowsGroupedByAColumnExpandAndAreWalkedInTheOrderShown) {
    ui::DBGrid& g = *form->Grid;
    g.setGroupColumn(situacao);
    EXPECT_EQ(g.GroupCount(), 2);
    EXPECT_EQ(g.RowCount(), 2);
    EXPECT_EQ(g.model().index(0, 0).data().toString(), QStringLiteral("Situação : Aberta (3)"));
    g.ExpandAll();
    EXPECT_EQ(g.RowCount(), 7);
    QStringList order;
    for (const ui::GridRow& r : g.DisplayedRows()) order << r.text(*numero);
    EXPECT_EQ(order, (QStringList{"101", "103", "105", "102", "104"}));
    g.setGroupExpanded(0, false);
    EXPECT_EQ(g.RowCount(), 4);
    EXPECT_EQ(g.DisplayedRows().size(), 2u);
    EXPECT_EQ(g.DisplayedRows(true).size(), 5u);
    saveIfAsked(form.get(), "F_Grade_grupos.png");
}

}  // namespace

namespace {

TEST_F(GridTest, AVerticalGridShowsTheCurrentRowFieldByFieldAndEditsIt) {
    ui::DBVerticalGrid v(form.get(), QStringLiteral("VGrid"));
    v.setDataSource(&ds);
    v.addRow(QStringLiteral("NUMERO"), QStringLiteral("Nota"), true);
    v.Rows(v.addRow(QStringLiteral("VALOR"), QStringLiteral("Valor"))).displayFormat = QStringLiteral(",0.00");
    EXPECT_EQ(v.Value(0), QStringLiteral("101"));
    EXPECT_EQ(v.Value(1), QStringLiteral("1.234,50"));
    t.Next();
    EXPECT_EQ(v.Value(0), QStringLiteral("102"));
    EXPECT_FALSE(v.model()->flags(v.model()->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(v.model()->setData(v.model()->index(1, 0), QStringLiteral("12,5"), Qt::EditRole));
    EXPECT_EQ(t.State(), db::DataSetState::Edit);
    EXPECT_EQ(v.Value(1), QStringLiteral("12,50"));
    EXPECT_EQ(v.model()->headerData(1, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("Valor"));
}

}  // namespace

namespace {

// Forty products, each with a code, a name and twelve values: wider than the form, taller than it.
class GridPinned : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        t.addField(QStringLiteral("CODIGO"), db::FieldType::Integer);
        t.addField(QStringLiteral("NOME"), db::FieldType::String, 30);
        for (int v = 0; v < 12; ++v) t.addField(QStringLiteral("V%1").arg(v), db::FieldType::Float);
        t.Open();
        for (int r = 0; r < 40; ++r) {
            t.Append();
            t.FieldByName(QStringLiteral("CODIGO")).setAsInteger(1000 + r);
            t.FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Produto %1").arg(r, 2, 10, QLatin1Char('0')));
            for (int v = 0; v < 12; ++v) t.FieldByName(QStringLiteral("V%1").arg(v)).setAsFloat((r * 7 + v * 13) % 40);
            t.Post();
        }
        t.First();
        form = std::make_unique<F_Grade>(&ds);
        ui::DBGrid& g = *form->Grid;
        const int produto = g.addBand(QStringLiteral("Produto"));
        const int valores = g.addBand(QStringLiteral("Valores"));
        codigo = &g.addColumn(QStringLiteral("CODIGO"), QStringLiteral("Código"), 60);
        nome = &g.addColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), 120);
        codigo->setBand(produto);
        nome->setBand(produto);
        for (int v = 0; v < 12; ++v) g.addColumn(QStringLiteral("V%1").arg(v), QStringLiteral("Valor %1").arg(v), 70).setBand(valores);
        g.setFrozenBand(produto);
        screen::show(*form);
        screen::settle();
    }
    void TearDown() override {
        form.reset();
        ScreenTest::TearDown();
    }
    db::MemTable t{QStringLiteral("T_Produto")};
    db::DataSource ds{QStringLiteral("DS_Produto"), &t};
    std::unique_ptr<F_Grade> form;
    ui::GridColumn *codigo, *nome;
};

// The product band stays on the left while the values scroll under it; both views show the same
// rows in the same places after a scroll either way, a resize of a pinned column and a sort; a
// click on the pinned cells moves the dataset, and a value column reached by the keyboard comes
// out from under the pinned ones.
TEST_F(GridPinned, TheProductBandStaysInSightAndInStepWithTheRows) {
    ui::DBGrid& g = *form->Grid;
    QTableView* f = g.FrozenView();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    const auto ondeEsta = [&] { return f->geometry(); };
    EXPECT_EQ(ondeEsta().left(), g.viewport()->geometry().left());
    EXPECT_EQ(ondeEsta().width(), 180);
    EXPECT_EQ(ondeEsta().bottom(), g.viewport()->geometry().bottom());
    for (int c = 0; c < g.ColumnCount(); ++c) EXPECT_EQ(f->isColumnHidden(c), c > nome->Index()) << c;
    EXPECT_TRUE(g.IsFrozenColumn(codigo->Index()));
    EXPECT_FALSE(g.IsFrozenColumn(nome->Index() + 1));

    // Far to the right: the values under the pinned band are gone from sight, the product is not.
    QScrollBar* h = g.horizontalScrollBar();
    ASSERT_GT(h->maximum(), 0);
    h->setValue(h->maximum());
    screen::settle();
    EXPECT_LT(g.columnViewportPosition(nome->Index()) + nome->Width(), 0);
    EXPECT_EQ(ondeEsta().left(), g.viewport()->geometry().left());
    const int y = 3 * g.rowHeight(0) + 2;
    EXPECT_EQ(f->indexAt(QPoint(codigo->Width() + 5, y)).data().toString(), QStringLiteral("Produto 03"));

    // Down, through the grid's bar and through the pinned view's (a wheel over it): one place.
    QScrollBar* v = g.verticalScrollBar();
    ASSERT_GT(v->maximum(), 0);
    v->setValue(10 * g.rowHeight(0));
    screen::settle();
    EXPECT_EQ(f->verticalScrollBar()->value(), v->value());
    EXPECT_EQ(f->indexAt(QPoint(codigo->Width() + 5, y)).data().toString(), QStringLiteral("Produto 13"));
    EXPECT_EQ(g.indexAt(QPoint(g.viewport()->width() - 5, y)).row(), 13);
    f->verticalScrollBar()->setValue(2 * g.rowHeight(0));
    screen::settle();
    EXPECT_EQ(v->value(), 2 * g.rowHeight(0));
    EXPECT_EQ(g.indexAt(QPoint(g.viewport()->width() - 5, y)).row(), 5);
    EXPECT_EQ(f->indexAt(QPoint(codigo->Width() + 5, y)).data().toString(), QStringLiteral("Produto 05"));

    // A click on a pinned cell makes its row the dataset's current one; the focus stays on the grid.
    screen::clickAt(f->viewport(), QPoint(codigo->Width() + 5, y));
    EXPECT_EQ(t.FieldByName(QStringLiteral("CODIGO")).AsInteger(), 1005);
    EXPECT_EQ(g.currentIndex().row(), 5);
    EXPECT_EQ(f->currentIndex().row(), 5);
    EXPECT_TRUE(g.hasFocus());

    // A wider pinned column widens the pinned view and the grid's column alike.
    nome->setWidth(150);
    screen::settle();
    EXPECT_EQ(ondeEsta().width(), 210);
    EXPECT_EQ(f->columnWidth(nome->Index()), 150);
    EXPECT_EQ(g.columnWidth(nome->Index()), 150);

    // The grid's own sort reorders both views; the title of the pinned view sorts too.
    g.SortBy(&g.Columns(nome->Index() + 1), Qt::AscendingOrder);
    screen::settle();
    v->setValue(0);
    screen::settle();
    const int topo = g.rowHeight(0) / 2;
    EXPECT_EQ(f->indexAt(QPoint(5, topo)).data().toString(), g.model().index(0, codigo->Index()).data().toString());
    EXPECT_EQ(f->horizontalHeader()->sortIndicatorSection(), nome->Index() + 1);
    g.setSortOnTitleClick(true);
    QHeaderView* titulos = f->horizontalHeader();
    screen::clickAt(titulos->viewport(), QPoint(titulos->sectionViewportPosition(nome->Index()) + 5, titulos->height() * 3 / 4));
    screen::settle();
    EXPECT_EQ(g.SortColumn(), nome);
    QStringList nomes;
    for (int r = 0; r < 3; ++r) nomes << f->model()->index(r, nome->Index()).data().toString();
    EXPECT_EQ(nomes, (QStringList{"Produto 00", "Produto 01", "Produto 02"}));

    // The keyboard going left to a value column brings it out from under the pinned band.
    h->setValue(h->maximum());
    g.setFocus();
    g.setCurrentIndex(g.model().index(g.currentIndex().row(), g.ColumnCount() - 1));
    ASSERT_EQ(g.currentIndex().column(), g.ColumnCount() - 1);
    for (int c = g.ColumnCount() - 1; c > nome->Index() + 1; --c) screen::press(Qt::Key_Left);
    screen::settle();
    EXPECT_EQ(g.currentIndex().column(), nome->Index() + 1);
    EXPECT_GE(g.columnViewportPosition(nome->Index() + 1), ondeEsta().width());
    saveIfAsked(form.get(), "F_Grade_fixas.png");

    // Grouped rows span the grid: the pinned view stands aside, and comes back.
    g.setGroupColumn(codigo);
    screen::settle();
    EXPECT_EQ(g.FrozenView(), nullptr);
    g.setGroupColumn(nullptr);
    screen::settle();
    EXPECT_NE(g.FrozenView(), nullptr);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
