// Master/detail levels of the data grid: a click on a master row's mark opens, under it, the
// rows of the detail source that belong to it; rows are still read only as they are shown.
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridModel.h"
#include "tests/support/Screen.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

// Materials 1..100000; material n up to 3000 has 1 + n % 3 components numbered n*10 + k,
// but for the multiples of 7, which have none.
class GridLevels : public screen::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        conn = banco.connect();
        const QString tabelas[] = {
            QStringLiteral("CREATE TABLE PALUN.MATERIAL (CODIGO_MATERIAL NUMBER(10) PRIMARY KEY, NOME VARCHAR2(30))"),
            QStringLiteral("INSERT INTO PALUN.MATERIAL WITH RECURSIVE S(N) AS (SELECT 1 FROM DUAL UNION ALL "
                           "SELECT N + 1 FROM S WHERE N < 100000) SELECT N, 'Material ' || N FROM S"),
            QStringLiteral("CREATE TABLE PALUN.COMPONENTE (CODIGO_MATERIAL_PAI NUMBER(10), CODIGO_MATERIAL NUMBER(10), "
                           "QUANTIDADE NUMBER(12,3))"),
            QStringLiteral("INSERT INTO PALUN.COMPONENTE WITH RECURSIVE S(N) AS (SELECT 1 FROM DUAL UNION ALL "
                           "SELECT N + 1 FROM S WHERE N < 3000), K(K) AS (SELECT 1 FROM DUAL UNION ALL SELECT 2 FROM DUAL "
                           "UNION ALL SELECT 3 FROM DUAL) SELECT N, N * 10 + K, K * 1.5 FROM S, K "
                           "WHERE K <= 1 + MOD(N, 3) AND MOD(N, 7) <> 0"),
        };
        for (const QString& t : tabelas) db::execSql(*conn, t);
        base = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        base->attach(conn.get());
        for (db::Query* q : {&Q_Material, &Q_Componente}) q->setDatabaseName(QStringLiteral("Data_Base"));
        Q_Material.SQL().setText(QStringLiteral("SELECT CODIGO_MATERIAL, NOME FROM PALUN.MATERIAL ORDER BY CODIGO_MATERIAL"));
        Q_Componente.SQL().setText(QStringLiteral(
            "SELECT CODIGO_MATERIAL_PAI, CODIGO_MATERIAL, QUANTIDADE FROM PALUN.COMPONENTE ORDER BY 1, 2"));

        form = std::make_unique<ui::Form>(nullptr, QStringLiteral("F_Recepcao"));
        form->setCaption(QStringLiteral("Recepção física"));
        auto* l = new QVBoxLayout(form.get());
        grid = new ui::DBGrid(form.get(), QStringLiteral("grd_RecepcaoFisica"));
        l->addWidget(grid);
        grid->addColumn(QStringLiteral("CODIGO_MATERIAL"), QStringLiteral("Material"), 80);
        grid->addColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), 220);
        grid->setDataSource(&DS_Material);
        level = &grid->addLevel(QStringLiteral("view_RecepcaoFisicaDet"));
        level->setDataSource(&DS_Componente);
        level->setKeyFields(QStringLiteral("CODIGO_MATERIAL"), QStringLiteral("CODIGO_MATERIAL_PAI"));
        level->addColumn(QStringLiteral("CODIGO_MATERIAL"), QStringLiteral("Componente"), 90);
        level->addColumn(QStringLiteral("QUANTIDADE"), QStringLiteral("Qtde"), 80).setDisplayFormat(QStringLiteral(",0.000"));
        form->resize(480, 360);
    }
    void TearDown() override {
        form.reset();
        base.reset();
        ScreenTest::TearDown();
    }

    // The user clicks the mark in front of a display row.
    void clickMark(int displayRow) {
        QHeaderView* h = grid->verticalHeader();
        ASSERT_TRUE(h->isVisible());
        screen::clickAt(h->viewport(), {h->width() / 2, h->sectionViewportPosition(displayRow) + h->sectionSize(displayRow) / 2});
    }
    QStringList detailTexts(int masterRow) {
        QStringList out;
        ui::DBGrid* d = grid->DetailGrid(masterRow);
        if (!d) return {QStringLiteral("(closed)")};
        for (int r = 0; r < d->RowCount(); ++r) out << d->model().index(r, 0).data().toString();
        return out;
    }
    static int fetched(db::DataSet& ds) { return ui::DataSetRows(&ds).count(); }
    int current() { return Q_Material.FieldByName(QStringLiteral("CODIGO_MATERIAL")).AsInteger(); }

    testing_support::TestDatabase banco;
    std::unique_ptr<db::Connection> conn;
    std::unique_ptr<db::Database> base;
    db::Query Q_Material{QStringLiteral("Q_Material")};
    db::Query Q_Componente{QStringLiteral("Q_Componente")};
    db::DataSource DS_Material{QStringLiteral("DS_Material"), &Q_Material};
    db::DataSource DS_Componente{QStringLiteral("DS_Componente"), &Q_Componente};
    std::unique_ptr<ui::Form> form;
    ui::DBGrid* grid = nullptr;
    ui::GridLevel* level = nullptr;
};

TEST_F(GridLevels, EachExpandedMasterRowShowsItsOwnDetailsAndRowsAreReadOnDemand) {
    Q_Material.Open();
    Q_Componente.Open();
    screen::show(*form);
    const int firstPage = grid->RowCount();
    EXPECT_GE(firstPage, 10);
    EXPECT_LT(fetched(Q_Material), 1000);
    EXPECT_LE(fetched(Q_Componente), 1);  // nothing expanded: the details are not read
    EXPECT_EQ(grid->model().headerData(0, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("+"));

    QStringList log;
    grid->OnRowExpanded = [&](const ui::GridRow& r) { log << "open " + r.value(QStringLiteral("CODIGO_MATERIAL")).toString(); };
    grid->OnRowCollapsed = [&](const ui::GridRow& r) { log << "close " + r.value(QStringLiteral("CODIGO_MATERIAL")).toString(); };

    // Material 2: the click makes it current and opens its three components.
    clickMark(1);
    EXPECT_TRUE(grid->RowExpanded(1));
    EXPECT_EQ(current(), 2);
    EXPECT_EQ(detailTexts(1), (QStringList{"21", "22", "23"}));
    EXPECT_EQ(grid->DetailGrid(1)->model().index(2, 1).data().toString(), QStringLiteral("4,500"));
    EXPECT_EQ(grid->RowCount(), firstPage + 1);

    // Material 1 above it opens its own; material 2 keeps its rows, one display row lower.
    clickMark(0);
    EXPECT_EQ(current(), 1);
    EXPECT_EQ(detailTexts(0), (QStringList{"11", "12"}));
    EXPECT_EQ(detailTexts(1), (QStringList{"21", "22", "23"}));
    EXPECT_EQ(grid->model().dataRow(2), 1);
    EXPECT_EQ(grid->model().detailMasterOf(3), 1);
    EXPECT_EQ(grid->model().dataRow(4), 2);
    EXPECT_GT(grid->verticalHeader()->sectionSize(1), grid->verticalHeader()->sectionSize(0));  // room for the details
    screen::snapshot(form.get(), QStringLiteral("F_Recepcao_niveis"));

    // A click in a detail grid moves the detail dataset, not the master.
    ui::DBGrid* d2 = grid->DetailGrid(1);
    screen::clickAt(d2->viewport(), d2->visualRect(d2->model().index(1, 0)).center());
    EXPECT_EQ(Q_Componente.FieldByName(QStringLiteral("CODIGO_MATERIAL")).AsInteger(), 22);
    EXPECT_EQ(current(), 1);

    // The arrow keys step over the open details, from master row to master row.
    screen::focus(grid);
    grid->setCurrentIndex(grid->model().index(0, 1));
    screen::press(Qt::Key_Down);
    EXPECT_EQ(current(), 2);
    EXPECT_EQ(grid->currentIndex().row(), 2);

    // From the keyboard: Ctrl+Left closes the current master's details, Ctrl+Right opens them,
    // and - / + do the same on a read-only grid.
    screen::press(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_FALSE(grid->RowExpanded(1));
    screen::press(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_TRUE(grid->RowExpanded(1));
    grid->setReadOnly(true);
    screen::press(Qt::Key_Minus);
    EXPECT_FALSE(grid->RowExpanded(1));
    screen::press(Qt::Key_Plus);
    EXPECT_TRUE(grid->RowExpanded(1));
    EXPECT_EQ(current(), 2);
    grid->setReadOnly(false);

    // Closing material 1 leaves material 2 open where it now is.
    clickMark(0);
    EXPECT_FALSE(grid->RowExpanded(0));
    EXPECT_EQ(grid->DetailGrid(0), nullptr);
    EXPECT_EQ(detailTexts(1), (QStringList{"21", "22", "23"}));
    EXPECT_EQ(grid->model().detailMasterOf(2), 1);
    EXPECT_EQ(log, (QStringList{"open 2", "open 1", "close 2", "open 2", "close 2", "open 2", "close 1"}));

    // A material without components opens an empty level; the master is still read on demand.
    grid->setRowExpanded(6, true);
    EXPECT_EQ(detailTexts(6), QStringList{});
    EXPECT_LT(fetched(Q_Material), 1000);
    grid->CollapseAllRows();
    EXPECT_EQ(grid->ExpandedCount(), 0);
    EXPECT_EQ(grid->RowCount(), firstPage);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(GridLevels, ADetailQueryOfTheCurrentRowShowsUnderTheRowTheUserOpens) {
    // As the invoice items do: the detail query follows the current master row, and the
    // master's scroll closes the open rows first.
    Q_Material.SQL().setText(QStringLiteral(
        "SELECT CODIGO_MATERIAL, NOME FROM PALUN.MATERIAL WHERE CODIGO_MATERIAL <= 5 ORDER BY CODIGO_MATERIAL"));
    Q_Componente.SQL().setText(QStringLiteral("SELECT CODIGO_MATERIAL_PAI, CODIGO_MATERIAL, QUANTIDADE FROM PALUN.COMPONENTE "
                                              "WHERE CODIGO_MATERIAL_PAI = :CODIGO_MATERIAL ORDER BY 2"));
    Q_Componente.setDataSource(&DS_Material);
    Q_Material.BeforeScroll = [&](db::DataSet&) { grid->CollapseAllRows(); };
    Q_Material.Open();
    Q_Componente.Open();
    screen::show(*form);

    clickMark(2);
    EXPECT_EQ(current(), 3);
    EXPECT_EQ(detailTexts(2), (QStringList{"31"}));
    clickMark(1);
    EXPECT_EQ(current(), 2);
    EXPECT_EQ(grid->ExpandedCount(), 1);
    EXPECT_FALSE(grid->RowExpanded(2));
    EXPECT_EQ(detailTexts(1), (QStringList{"21", "22", "23"}));

    // The detail grid follows its data source: a reopened query with one more row.
    const int height = grid->verticalHeader()->sectionSize(2);
    db::execSql(*conn, QStringLiteral("INSERT INTO PALUN.COMPONENTE VALUES (2, 24, 6)"));
    Q_Componente.Close();
    Q_Componente.Open();
    EXPECT_EQ(detailTexts(1), (QStringList{"21", "22", "23", "24"}));
    EXPECT_GT(grid->verticalHeader()->sectionSize(2), height);

    // A click on a master row below the open one: the scroll closes it and the clicked row is current.
    screen::clickAt(grid->viewport(), grid->visualRect(grid->model().index(3, 1)).center());
    EXPECT_EQ(current(), 3);
    EXPECT_EQ(grid->ExpandedCount(), 0);
    EXPECT_EQ(grid->currentIndex().row(), 2);
    clickMark(1);
    EXPECT_EQ(current(), 2);
    EXPECT_EQ(grid->CurrentRow(), 1);

    // Moving by code closes it as well; a hidden level shows no marks and opens nothing.
    Q_Material.Next();
    EXPECT_EQ(grid->ExpandedCount(), 0);
    level->setVisible(false);
    EXPECT_FALSE(grid->verticalHeader()->isVisible());
    grid->setRowExpanded(0, true);
    EXPECT_FALSE(grid->RowExpanded(0));
    level->setVisible(true);
    clickMark(0);
    EXPECT_EQ(detailTexts(0), (QStringList{"11", "12"}));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
