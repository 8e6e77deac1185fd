/*
 * Checks that a report nested in a master's detail band prints in place, flows over pages and
 * moves with its neighbours. build() makes two tables and two layouts: the outer report walks the
 * invoices, and the inner one prints whatever rows the item table lets through at that moment. The
 * band's handler must therefore set the filter before the inner report starts. Tests adjust the
 * layout after build() and before generate().
 */
#include "ReportFixture.h"

using namespace report;
using namespace reporttest;

namespace {

// Invoices with their items in a sub-report: the master's detail band filters the
// items to its row before the sub-report prints them.
class SubReports : public ReportTest {
protected:
    // Invoice 10 has three items. The parameter sets how many invoice 20 gets, so that a test can
    // force a page break.
    void build(int itemsOfSecond = 2) {
        notas = table(QStringLiteral("NOTAS"), {{"NOTA", FieldType::Integer}, {"FORNECEDOR", FieldType::String}},
                      {{10, "Frigorífico Sul"}, {20, "Transportes Norte"}});
        std::vector<QVariantList> rows;
        for (int i = 1; i <= 3; ++i) rows.push_back({10, QStringLiteral("item 10.%1").arg(i)});
        for (int i = 1; i <= itemsOfSecond; ++i) rows.push_back({20, QStringLiteral("item 20.%1").arg(i)});
        itens = table(QStringLiteral("ITENS"), {{"NOTA", FieldType::Integer}, {"MATERIAL", FieldType::String}}, rows);
        rep.addPipeline(QStringLiteral("NOTAS"), *notas);
        rep.addPipeline(QStringLiteral("ITENS"), *itens);
        rep.dataPipeline = QStringLiteral("NOTAS");
        label(rep.band(BandKind::PageHeader), QStringLiteral("PH"), QStringLiteral("Conferência"), 0, 0);

        Band& d = rep.band(BandKind::Detail);
        d.height = 12;
        dbText(d, QStringLiteral("Fornecedor"), QStringLiteral("FORNECEDOR"), 0, 0);
        // The band keeps the component; this pointer only lets the tests reach it after build().
        sub = &d.add<SubReport>(QStringLiteral("Itens"));
        sub->left = 10, sub->top = 6, sub->width = 150, sub->height = 5;
        Report& inner = sub->report();
        inner.dataPipeline = QStringLiteral("ITENS");
        label(inner.band(BandKind::ColumnHeader), QStringLiteral("CabItens"), QStringLiteral("Material"), 0, 0);
        inner.band(BandKind::ColumnHeader).height = 5;
        inner.band(BandKind::Detail).height = 5;
        dbText(inner.band(BandKind::Detail), QStringLiteral("Material"), QStringLiteral("MATERIAL"), 0, 0);
        label(inner.band(BandKind::Summary), QStringLiteral("FimItens"), QStringLiteral("fim dos itens"), 0, 0);
        inner.band(BandKind::Summary).height = 5;

        d.BeforePrint = [this](Band&) {
            // Reads the invoice number when the band is about to print, so the filter follows the
            // master row: first "NOTA = 10", then "NOTA = 20".
            itens->setFilter(QStringLiteral("NOTA = %1").arg(notas->FieldByName(QStringLiteral("NOTA")).AsInteger()));
            itens->setFiltered(true);
        };
    }
    std::unique_ptr<db::MemTable> notas, itens;
    SubReport* sub = nullptr;
};

TEST_F(SubReports, PrintEachMastersRowsBelowItAndPushTheNextMaster) {
    build();
    const Document doc = rep.generate();
    ASSERT_EQ(doc.pageCount(), 1);
    const Page& p = doc.pages[0];
    EXPECT_EQ(p.texts(), (QStringList{"Conferência", "Frigorífico Sul", "Material", "item 10.1", "item 10.2", "item 10.3",
                                      "fim dos itens", "Transportes Norte", "Material", "item 20.1", "item 20.2",
                                      "fim dos itens"}));
    const Item* firstItem = p.findText(QStringLiteral("item 10.1"));
    EXPECT_DOUBLE_EQ(firstItem->rect.left(), 10 + 10.0);  // margin, then the sub-report's left
    const double masterTop = p.findText(QStringLiteral("Frigorífico Sul"))->rect.top();
    EXPECT_DOUBLE_EQ(p.itemsOf(QStringLiteral("CabItens"))[0]->rect.top(), masterTop + 6);
    // Header 5 + three rows of 5 + summary 5 below the sub-report's top.
    EXPECT_DOUBLE_EQ(p.findText(QStringLiteral("Transportes Norte"))->rect.top(), masterTop + 6 + 25);
}

TEST_F(SubReports, ContinueOnTheNextPageWithTheirColumnHeader) {
    // 80 items of 5 mm take 400 mm, more than one page holds but less than two, even with the
    // first invoice above them.
    build(80);
    const Document doc = rep.generate();
    ASSERT_EQ(doc.pageCount(), 2);
    const QStringList second = doc.pages[1].texts();
    ASSERT_GE(second.size(), 3);
    EXPECT_EQ(second[0], QStringLiteral("Conferência"));
    // The inner column header is repeated on the new page, while the master's own text is not.
    EXPECT_EQ(second[1], QStringLiteral("Material"));
    EXPECT_TRUE(second[2].startsWith(QStringLiteral("item 20.")));
    EXPECT_EQ(pagesWith(doc, QStringLiteral("item 20.80")), std::vector<int>{2});
    // One summary per invoice: the first closes on page 1, the second after its last item on page
    // 2.
    EXPECT_EQ(pagesWith(doc, QStringLiteral("fim dos itens")), (std::vector<int>{1, 2}));
}

TEST_F(SubReports, ComponentsInsideAreFoundByNameAndHidingTheSubReportSkipsIt) {
    build();
    // The search by name goes into nested reports: "Material" belongs to the inner detail band.
    ASSERT_TRUE(rep.find<DBText>(QStringLiteral("Material")));
    // Visibility is decided anew for each invoice, so the first prints no items and the second
    // still does.
    sub->BeforePrint = [this](Component& c) {
        c.visible = notas->FieldByName(QStringLiteral("NOTA")).AsInteger() == 20;
    };
    const Document doc = rep.generate();
    EXPECT_FALSE(doc.pages[0].findText(QStringLiteral("item 10.1")));
    EXPECT_TRUE(doc.pages[0].findText(QStringLiteral("item 20.1")));
}

TEST_F(SubReports, MoveDownWithTheMemoTheyFollow) {
    build();
    Band& d = rep.band(BandKind::Detail);
    auto& memo = d.add<Memo>(QStringLiteral("Obs"));
    memo.lines = QStringList{"a", "b", "c", "d"};
    memo.top = 1, memo.height = 4, memo.left = 100;
    // The memo was added after the sub-report that follows it, so the link depends on the name and
    // not on the order of adding.
    sub->shiftRelativeTo = QStringLiteral("Obs");
    // Copies the page, because the document is a temporary that ends with this statement.
    const Page p = rep.generate().pages.at(0);
    const auto memoLines = p.itemsOf(QStringLiteral("Obs"));
    const double grown = memoLines.size() / 2 * memoLines[0]->rect.height() - 4;  // one memo per invoice
    const double masterTop = p.findText(QStringLiteral("Frigorífico Sul"))->rect.top();
    EXPECT_NEAR(p.itemsOf(QStringLiteral("CabItens"))[0]->rect.top(), masterTop + 6 + grown, 1e-9);
}

}  // namespace
