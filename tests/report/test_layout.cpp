/*
 * Checks how a report breaks into pages and where its items land, in millimetres from the page's
 * top left corner. Each test sets up bands on the inherited report, by itself or through
 * listing(), calls generate() and compares the Document's pages, texts and rectangles with figures
 * worked out from the band heights and the 10 mm margins. Event handlers record calls along the
 * way; a report that prints its page count is laid out twice, so they then run in both passes.
 */
#include "ReportFixture.h"

using namespace report;
using namespace reporttest;

namespace {

class Layout : public ReportTest {
protected:
    // A listing of `rows` numbered rows: page header, detail of 5 mm, page footer with "page n of N".
    void listing(int rows) {
        data = table(QStringLiteral("Q"), {{"N", FieldType::Integer}, {"NOME", FieldType::String}}, numbered(rows));
        rep.addPipeline(QStringLiteral("Q"), *data);
        rep.dataPipeline = QStringLiteral("Q");
        rep.band(BandKind::PageHeader).height = 12;
        label(rep.band(BandKind::PageHeader), QStringLiteral("Titulo"), QStringLiteral("Listagem"), 0, 2);
        rep.band(BandKind::Detail).height = 5;
        dbText(rep.band(BandKind::Detail), QStringLiteral("Nome"), QStringLiteral("NOME"), 0, 0);
        rep.band(BandKind::PageFooter).height = 8;
        // The total is not known while the first pass runs, so this variable is what makes a
        // listing take two passes. Tests that count handler calls have to allow for that.
        auto& pages = rep.band(BandKind::PageFooter).add<SystemVariable>(QStringLiteral("Pagina"), SystemValue::PageNofN);
        pages.left = 130, pages.top = 2, pages.width = 60, pages.alignment = Qt::AlignRight;
    }
    // Held here because the pipeline reads this very table while the report is generated; handlers
    // can ask it for the current row.
    std::unique_ptr<db::MemTable> data;
};

TEST_F(Layout, PageNofNOnAThreePageReportTakesTwoPasses) {
    listing(120);  // 257 mm of body hold 51 rows of 5 mm
    std::vector<int> countsSeen;
    // Runs for the footer of each page in each pass. PageCount() is still 0 throughout the first
    // pass and 3 throughout the second, which gives the six values expected below.
    rep.band(BandKind::PageFooter).BeforePrint = [&](Band&) { countsSeen.push_back(rep.PageCount()); };

    const Document doc = rep.generate();
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(rep.PageCount(), 3);
    EXPECT_EQ(rep.PassNumber(), 2);
    EXPECT_EQ(countsSeen, (std::vector<int>{0, 0, 0, 3, 3, 3}));
    for (int p = 1; p <= 3; ++p) EXPECT_EQ(pagesWith(doc, QStringLiteral("Página %1 de 3").arg(p)), std::vector<int>{p});
    // Every row once, in order, the last one of page 1 just above the footer.
    EXPECT_EQ(pagesWith(doc, QStringLiteral("Linha 51")), std::vector<int>{1});
    // 51 rows take 255 mm of the body and a 52nd would need 260, so the pages end at rows 51, 102
    // and 120.
    EXPECT_EQ(pagesWith(doc, QStringLiteral("Linha 52")), std::vector<int>{2});
    EXPECT_EQ(pagesWith(doc, QStringLiteral("Linha 120")), std::vector<int>{3});
    // Top margin 10 plus page header 12.
    EXPECT_DOUBLE_EQ(doc.pages[1].findText(QStringLiteral("Linha 52"))->rect.top(), 22.0);
    // The footer sits on the bottom margin; the right-aligned variable keeps its box.
    const Item* footer = doc.pages[0].findText(QStringLiteral("Página 1 de 3"));
    // The band starts at 279, the page height less margin and footer, and the variable sits 2 mm
    // into it.
    EXPECT_DOUBLE_EQ(footer->rect.top(), 297 - 10 - 8 + 2);
    EXPECT_TRUE(footer->align & Qt::AlignRight);

    // The pages a print dialog chose.
    const auto numbers = [](const Document& d) {
        std::vector<int> n;
        for (const Page& p : d.pages) n.push_back(p.number);
        return n;
    };
    // Both bounds are inclusive and the pages keep their own numbers. A first page of 0 means from
    // the start, 0 for both means the whole document, and a range past the end gives no pages
    // instead of an error.
    EXPECT_EQ(numbers(doc.pageRange(2, 3)), (std::vector<int>{2, 3}));
    EXPECT_EQ(numbers(doc.pageRange(0, 1)), (std::vector<int>{1}));
    EXPECT_EQ(numbers(doc.pageRange(0, 0)), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(doc.pageRange(4, 5).pages.empty());
}

TEST_F(Layout, OnePassWithoutAPageCount) {
    listing(3);
    // The page count is hidden and also turned into a plain page number, so nothing left in the
    // report asks for the total and one pass is enough.
    rep.band(BandKind::PageFooter).find(QStringLiteral("Pagina"))->visible = false;
    // Looking up by name alone does not give the concrete type. The cast holds because listing()
    // added "Pagina" as a SystemVariable.
    static_cast<SystemVariable*>(rep.find(QStringLiteral("Pagina")))->value = SystemValue::PageNumber;
    rep.generate();
    EXPECT_EQ(rep.PassNumber(), 1);
}

// The end of a group shows only when the next row brings another value, yet the footer has to
// print the row before it: after a1 and a2 it must show a2, not b1.
TEST_F(Layout, GroupsStartANewPageAndFootersShowTheGroupsLastRow) {
    data = table(QStringLiteral("Q"), {{"GRUPO", FieldType::String}, {"NOME", FieldType::String}},
                 {{"A", "a1"}, {"A", "a2"}, {"B", "b1"}, {"B", "b2"}, {"B", "b3"}, {"C", "c1"}});
    rep.addPipeline(QStringLiteral("Q"), *data);
    rep.dataPipeline = QStringLiteral("Q");
    label(rep.band(BandKind::Title), QStringLiteral("T"), QStringLiteral("Relação"), 0, 0);
    dbText(rep.band(BandKind::Detail), QStringLiteral("Nome"), QStringLiteral("NOME"), 10, 0);
    rep.band(BandKind::Detail).height = 5;
    Group& g = rep.addGroup(QStringLiteral("PorGrupo"), QStringLiteral("GRUPO"));
    // Groups after the first start a new page, while the first shares page 1 with the title. Three
    // groups therefore give three pages, with no blank one in front.
    g.newPage = true;
    g.header.height = 6;
    dbText(g.header, QStringLiteral("Grupo"), QStringLiteral("GRUPO"), 0, 0);
    g.footer.height = 6;
    auto& last = dbText(g.footer, QStringLiteral("Ultimo"), QStringLiteral("NOME"), 0, 0);
    label(rep.band(BandKind::Summary), QStringLiteral("Fim"), QStringLiteral("Fim da relação"), 0, 0);
    QStringList footers;
    // Asks the table rather than the printed text, to check that the data itself still stands on
    // the group's last row when the footer has printed.
    g.footer.AfterPrint = [&](Band&) { footers << data->FieldByName(QStringLiteral("NOME")).AsString(); };
    (void)last;

    const Document doc = rep.generate();
    ASSERT_EQ(doc.pageCount(), 3);
    // The second "a2" is the footer's.
    EXPECT_EQ(doc.pages[0].texts(), (QStringList{"Relação", "A", "a1", "a2", "a2"}));
    EXPECT_EQ(doc.pages[1].texts(), (QStringList{"B", "b1", "b2", "b3", "b3"}));
    // The summary follows the last group's footer on the same page.
    EXPECT_EQ(doc.pages[2].texts(), (QStringList{"C", "c1", "c1", "Fim da relação"}));
    EXPECT_EQ(footers, (QStringList{"a2", "b3", "c1"}));
    // No page header is set up here, so the group header starts right at the top margin.
    EXPECT_DOUBLE_EQ(doc.pages[1].findText(QStringLiteral("B"))->rect.top(), 10.0);
}

TEST_F(Layout, NestedGroupsBreakInnerOnOuterChangeAndReprintHeadersOnNewPages) {
    std::vector<QVariantList> rows;
    // A turns from X to Y at i = 55 and B from 1 to 2 at i = 3. Record numbers start at 1, so the
    // changes fall on rows 56 and 4.
    for (int i = 0; i < 60; ++i) rows.push_back({i < 55 ? "X" : "Y", i < 3 ? "1" : "2", QStringLiteral("r%1").arg(i)});
    data = table(QStringLiteral("Q"), {{"A", FieldType::String}, {"B", FieldType::String}, {"NOME", FieldType::String}}, rows);
    rep.addPipeline(QStringLiteral("Q"), *data);
    rep.dataPipeline = QStringLiteral("Q");
    rep.band(BandKind::Detail).height = 5;
    dbText(rep.band(BandKind::Detail), QStringLiteral("Nome"), QStringLiteral("NOME"), 20, 0);
    // Groups nest in the order they are added: GA becomes the outer one and GB the inner.
    Group& outer = rep.addGroup(QStringLiteral("GA"), QStringLiteral("A"));
    outer.header.height = 5;
    dbText(outer.header, QStringLiteral("HA"), QStringLiteral("A"), 0, 0).displayFormat.clear();
    outer.reprintHeader = true;
    Group& inner = rep.addGroup(QStringLiteral("GB"), QStringLiteral("B"));
    inner.header.height = 5;
    label(inner.header, QStringLiteral("HB"), QStringLiteral("sub"), 5, 0);
    std::vector<int> innerHeaders;
    // Nothing here prints the page count, so there is a single pass and one entry per printed
    // header. A reprint of the inner header on page 2 would show up as an extra entry.
    inner.header.AfterPrint = [&](Band&) { innerHeaders.push_back(data->RecNo()); };

    const Document doc = rep.generate();
    ASSERT_EQ(doc.pageCount(), 2);
    // Inner breaks: the first row, row 4 (B changes), row 56 (A changes though B does not).
    EXPECT_EQ(innerHeaders, (std::vector<int>{1, 4, 56}));
    // Page 2 starts with the outer header again, then continues the rows.
    const QStringList second = doc.pages[1].texts();
    ASSERT_GE(second.size(), 2);
    EXPECT_EQ(second[0], QStringLiteral("X"));
    // The page break falls inside an inner group, and only the outer group has reprintHeader set,
    // so a row comes next and not the inner header.
    EXPECT_NE(second[1], QStringLiteral("sub"));
}

TEST_F(Layout, AStretchingMemoPushesTheNextBandAndShiftsFollowers) {
    const QString longText = QStringLiteral("Descrição longa do erro de contabilização ").repeated(12);
    data = table(QStringLiteral("Q"), {{"N", FieldType::Integer}, {"DESCRICAO", FieldType::String}},
                 {{1, longText}, {2, "curta"}});
    rep.addPipeline(QStringLiteral("Q"), *data);
    rep.dataPipeline = QStringLiteral("Q");
    Band& d = rep.band(BandKind::Detail);
    d.height = 6;
    auto& n = dbText(d, QStringLiteral("N"), QStringLiteral("N"), 0, 1);
    n.width = 10;
    // Drawn from 1 to 5 mm in a 6 mm band, the memo leaves 1 mm free below it, and the label
    // starts at its bottom edge. If the text needed 30 mm, the memo would end at 31, the label
    // would move there, the band would end at 32 and the next row's number would stand at 33.
    auto& memo = d.add<DBMemo>(QStringLiteral("Desc"), QStringLiteral("DESCRICAO"));
    memo.left = 20, memo.top = 1, memo.width = 80, memo.height = 4;
    auto& below = label(d, QStringLiteral("Abaixo"), QStringLiteral("abaixo"), 20, 5);
    below.height = 1;
    // Ties the label to the memo by component name: it moves down by as much as the memo grows.
    below.shiftRelativeTo = QStringLiteral("Desc");

    const Document doc = rep.generate();
    ASSERT_EQ(doc.pageCount(), 1);
    const Page& p = doc.pages[0];
    // A memo yields one item per printed line, and both rows' lines come in one list, so the short
    // second memo is its last entry.
    auto lines = p.itemsOf(QStringLiteral("Desc"));
    ASSERT_EQ(lines.back()->text, QStringLiteral("curta"));
    lines.pop_back();  // the second row's memo
    // Makes sure the long text really wrapped; with a single line the positions below would prove
    // little.
    ASSERT_GT(lines.size(), 3u);
    const double lh = lines[0]->rect.height();
    for (const Item* l : lines) EXPECT_LE(l->rect.width(), 80.0);
    const double memoBottom = lines[0]->rect.top() + lines.size() * lh;  // first row's memo
    // The label follows the memo; the second row starts below the stretched band, with the
    // band's own space under the memo (1 mm) kept.
    const auto labels = p.itemsOf(QStringLiteral("Abaixo"));
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_NEAR(labels[0]->rect.top(), memoBottom, 1e-9);
    const Item* second = p.findText(QStringLiteral("2"));
    ASSERT_TRUE(second);
    EXPECT_NEAR(second->rect.top(), memoBottom + 1 + 1, 1e-9);  // bottom gap, then the component's top
    EXPECT_DOUBLE_EQ(p.findText(QStringLiteral("curta"))->rect.top(), second->rect.top());
}

TEST_F(Layout, ABandTallerThanAPageSplitsBetweenLines) {
    QStringList lines;
    for (int i = 1; i <= 150; ++i) lines << QStringLiteral("linha %1").arg(i);
    rep.band(BandKind::PageFooter).height = 10;
    // No pipeline is set, so the detail band prints just once, with 150 lines that do not fit on
    // one page.
    auto& memo = rep.band(BandKind::Detail).add<Memo>(QStringLiteral("M"));
    memo.lines = lines;
    memo.width = 100;
    label(rep.band(BandKind::Summary), QStringLiteral("S"), QStringLiteral("fim"), 0, 0);

    const Document doc = rep.generate();
    ASSERT_GE(doc.pageCount(), 2);
    QStringList printed;
    for (const Page& p : doc.pages)
        for (const Item& i : p.items) {
            if (i.source != QLatin1String("M")) continue;
            printed << i.text;
            // The body ends at 297 - 10 - 10 = 277, above the footer and the bottom margin. The
            // tolerance covers rounding from adding up line heights.
            EXPECT_LE(i.rect.bottom(), 297 - 10 - 10 + 1e-9) << i.text.toStdString();
            EXPECT_GE(i.rect.top(), 10 - 1e-9);
        }
    // The same lines in the same order: a split must neither drop nor repeat the line at a page
    // break.
    EXPECT_EQ(printed, lines);
    EXPECT_EQ(pagesWith(doc, QStringLiteral("fim")), std::vector<int>{doc.pageCount()});
}

TEST_F(Layout, EmptyDataPrintsTheFrameOrNothing) {
    data = table(QStringLiteral("Q"), {{"N", FieldType::Integer}, {"NOME", FieldType::String}}, {});
    rep.addPipeline(QStringLiteral("Q"), *data);
    rep.dataPipeline = QStringLiteral("Q");
    label(rep.band(BandKind::PageHeader), QStringLiteral("PH"), QStringLiteral("cabeçalho"), 0, 0);
    label(rep.band(BandKind::Title), QStringLiteral("T"), QStringLiteral("título"), 0, 0);
    label(rep.band(BandKind::ColumnHeader), QStringLiteral("CH"), QStringLiteral("Nome"), 0, 0);
    dbText(rep.band(BandKind::Detail), QStringLiteral("D"), QStringLiteral("NOME"), 0, 0);
    Group& g = rep.addGroup(QStringLiteral("G"), QStringLiteral("N"));
    label(g.header, QStringLiteral("GH"), QStringLiteral("grupo"), 0, 0);
    label(rep.band(BandKind::Summary), QStringLiteral("S"), QStringLiteral("resumo"), 0, 0);
    label(rep.band(BandKind::PageFooter), QStringLiteral("PF"), QStringLiteral("rodapé"), 0, 0);
    int details = 0;
    rep.band(BandKind::Detail).BeforePrint = [&](Band&) { ++details; };

    Document doc = rep.generate();
    ASSERT_EQ(doc.pageCount(), 1);
    // Without rows the page bands, title, column header and summary still print. The group header
    // is missing, and the detail band is not even asked through BeforePrint.
    EXPECT_EQ(doc.pages[0].texts(), (QStringList{"cabeçalho", "título", "Nome", "resumo", "rodapé"}));
    EXPECT_EQ(details, 0);

    // With this off, the same empty report gives a document without pages, not one blank page.
    rep.printIfEmpty = false;
    EXPECT_EQ(rep.generate().pageCount(), 0);
}

TEST_F(Layout, PageHeaderAndFooterCanSkipTheFirstAndLastPages) {
    // 60 rows need a second page whether page 1 holds 51 rows below its header or, without one, 53
    // in 297 - 20 - 8 = 269 mm.
    listing(60);
    rep.band(BandKind::PageHeader).printOnFirstPage = false;
    rep.band(BandKind::PageFooter).printOnLastPage = false;
    const Document doc = rep.generate();
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(pagesWith(doc, QStringLiteral("Listagem")), std::vector<int>{2});
    // The total still counts page 2, although that page prints no footer of its own.
    EXPECT_EQ(pagesWith(doc, QStringLiteral("Página 1 de 2")), std::vector<int>{1});
    EXPECT_FALSE(doc.pages[1].findText(QStringLiteral("Página 2 de 2")));
    // Without a header, page 1 starts at the top margin.
    EXPECT_DOUBLE_EQ(doc.pages[0].findText(QStringLiteral("Linha 1"))->rect.top(), 10.0);
}

TEST_F(Layout, EventsChangeCaptionsVisibilityAndHeightsAtPrintTime) {
    listing(6);
    auto& title = *rep.find<Label>(QStringLiteral("Titulo"));
    // Runs before the pages are laid out, so the new caption already shows on page 1.
    rep.BeforePrint = [&](Report&) { title.caption = QStringLiteral("Empresa: 1 - Frigorífico"); };
    Band& d = rep.band(BandKind::Detail);
    auto& sep = d.add<Line>(QStringLiteral("Sep"));
    sep.width = 100;
    sep.position = LinePosition::Bottom;
    std::vector<int> counts;
    d.BeforePrint = [&](Band& b) {
        counts.push_back(b.Count());
        // Visibility and height are both assigned on each call, so what was chosen for row 3 or
        // row 4 does not carry over to the row after it.
        b.visible = data->FieldByName(QStringLiteral("N")).AsInteger() != 3;  // row 3 left out
        b.height = data->FieldByName(QStringLiteral("N")).AsInteger() == 4 ? 20 : 5;
    };
    // By the time the band's components print, Count() is 2 for the second printed band, so row 2
    // is the one that loses its line.
    sep.BeforePrint = [&](Component& c) { c.visible = d.Count() != 2; };
    int afterPrints = 0;
    rep.find(QStringLiteral("Nome"))->AfterPrint = [&](Component&) { ++afterPrints; };

    const Document doc = rep.generate();
    const Page& p = doc.pages[0];
    EXPECT_TRUE(p.findText(QStringLiteral("Empresa: 1 - Frigorífico")));
    EXPECT_FALSE(p.findText(QStringLiteral("Linha 3")));
    // Rows 1, 2, 4 (20 mm), 5: row 5 starts 5+5+20 below row 1.
    EXPECT_DOUBLE_EQ(p.findText(QStringLiteral("Linha 5"))->rect.top() - p.findText(QStringLiteral("Linha 1"))->rect.top(), 30.0);
    EXPECT_EQ(p.itemsOf(QStringLiteral("Sep")).size(), 4u);  // the second band printed has none
    EXPECT_EQ(afterPrints, 5 * 2);                           // two passes
    // Count() already includes the band about to print. Row 3 sees 3 but is hidden and not
    // counted, so row 4 sees 3 again. Only the first six values are compared, those of the first
    // pass.
    EXPECT_EQ(std::vector<int>(counts.begin(), counts.begin() + 6), (std::vector<int>{1, 2, 3, 3, 4, 5}));
}

}  // namespace
