#include "ReportFixture.h"

#include "platform/report/PagePainter.h"

using namespace report;
using namespace reporttest;

namespace {

class Layout : public ReportTest {};

TEST_F(Layout, PageNofNOnAThreePageReport) {
    auto data = table(QStringLiteral("Q"), {{"N", FieldType::Integer}, {"NOME", FieldType::String}}, numbered(120));
    rep.addPipeline(QStringLiteral("Q"), *data);
    rep.dataPipeline = QStringLiteral("Q");
    rep.band(BandKind::PageHeader).height = 12;
    label(rep.band(BandKind::PageHeader), QStringLiteral("Titulo"), QStringLiteral("Listagem"), 0, 2);
    rep.band(BandKind::Detail).height = 5;
    dbText(rep.band(BandKind::Detail), QStringLiteral("Nome"), QStringLiteral("NOME"), 0, 0);
    rep.band(BandKind::PageFooter).height = 8;
    auto& pages = rep.band(BandKind::PageFooter).add<SystemVariable>(QStringLiteral("Pagina"), SystemValue::PageNofN);
    pages.left = 130, pages.top = 2, pages.width = 60, pages.alignment = Qt::AlignRight;

    const Document doc = rep.generate();
    std::cout << archiveText(doc.pages[0]).left(2000).toStdString();
    renderPage(doc.pages[0], 96).save(QStringLiteral("/tmp/report_page1.png"));
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(rep.PageCount(), 3);
    for (int p = 1; p <= 3; ++p) EXPECT_EQ(pagesWith(doc, QStringLiteral("Página %1 de 3").arg(p)), std::vector<int>{p});
}

}  // namespace
