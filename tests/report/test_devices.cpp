/*
 * Prints one three-page listing to the PDF, image, archive and screen outputs and checks what
 * arrives there. SetUp fills the inherited report with a table and bands before each test; the
 * tests then choose the output through rep.device and rep.fileName, or hand the generated Document
 * straight to printToPdf or renderPage. PDFs are read back with poppler's command line tools, so
 * pdfinfo and pdftotext must be installed where QProcess finds them.
 */
#include "ReportFixture.h"

#include "platform/core/Exceptions.h"
#include "platform/report/Devices.h"
#include "platform/report/PagePainter.h"

#include <QProcess>
#include <QTemporaryDir>

using namespace report;
using namespace reporttest;

namespace {

// Output of a poppler tool (pdftotext, pdfinfo) on a file.
QString poppler(const QString& tool, QStringList args) {
    QProcess p;
    p.start(tool, args);
    // A tool that cannot start, runs past 30 seconds or exits non-zero gives a marker such as
    // "<pdfinfo failed>" instead of an exception, so a caller that looks for a text fails and can
    // show the reason.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return QStringLiteral("<%1 failed>").arg(tool);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class Devices : public ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        // 110 rows give three pages: 297 mm less two margins of 10, a header of 12 and a footer of
        // 6 leaves 259 mm, or 51 rows of 5 mm, so the pages take 51, 51 and 8. The page counts
        // below rest on these heights.
        data = table(QStringLiteral("Q"), {{"N", FieldType::Integer}, {"NOME", FieldType::String}}, numbered(110));
        rep.addPipeline(QStringLiteral("Q"), *data);
        rep.dataPipeline = QStringLiteral("Q");
        auto& title = label(rep.band(BandKind::PageHeader), QStringLiteral("T"), QStringLiteral("Relação de Títulos"), 0, 0);
        title.font.setPointSizeF(14);
        title.font.setBold(true);
        title.width = 190;
        title.height = 8;
        title.alignment = Qt::AlignHCenter;
        auto& rule = rep.band(BandKind::PageHeader).add<Line>(QStringLiteral("L"));
        rule.top = 9, rule.width = 190;
        rep.band(BandKind::PageHeader).height = 12;
        rep.band(BandKind::Detail).height = 5;
        dbText(rep.band(BandKind::Detail), QStringLiteral("Nome"), QStringLiteral("NOME"), 0, 0);
        auto& ok = rep.band(BandKind::Detail).add<CheckBox>(QStringLiteral("C"));
        ok.left = 70, ok.checked = true;
        auto& pages = rep.band(BandKind::PageFooter).add<SystemVariable>(QStringLiteral("P"), SystemValue::PageNofN);
        pages.left = 130, pages.width = 60, pages.alignment = Qt::AlignRight;
        rep.band(BandKind::PageFooter).height = 6;
    }
    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    QTemporaryDir dir;
    // Owns the rows that the report's pipeline reads, so it must stay alive while pages are
    // generated.
    std::unique_ptr<db::MemTable> data;
};

TEST_F(Devices, PdfCarriesEveryPageWithItsTexts) {
    rep.device = Device::PdfFile;
    rep.fileName = path("r.pdf");
    rep.Print();
    EXPECT_TRUE(poppler(QStringLiteral("pdfinfo"), {rep.fileName}).contains(QRegularExpression(QStringLiteral("Pages:\\s+3"))));
    for (int p = 1; p <= 3; ++p) {
        const QString text = poppler(QStringLiteral("pdftotext"),
                                     {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(p), QStringLiteral("-l"),
                                      QString::number(p), rep.fileName, QStringLiteral("-")});
        EXPECT_TRUE(text.contains(QStringLiteral("Relação de Títulos"))) << p;
        EXPECT_TRUE(text.contains(QStringLiteral("Página %1 de 3").arg(p))) << text.toStdString();
    }
    const QString first = poppler(QStringLiteral("pdftotext"), {QStringLiteral("-l"), QStringLiteral("1"), rep.fileName, QStringLiteral("-")});
    // The newline keeps "Linha 10" and its like from matching.
    EXPECT_TRUE(first.contains(QStringLiteral("Linha 1\n")));
    // Row 60 belongs to page 2, which holds rows 52 to 102. A failed tool's marker would satisfy
    // this check by itself, hence the one for row 1 before it.
    EXPECT_FALSE(first.contains(QStringLiteral("Linha 60")));
}

TEST_F(Devices, LandscapeAndLetterPagesKeepTheirSizeInThePdf) {
    rep.paper = Paper::letter();
    rep.paper.setOrientation(Orientation::Landscape);
    printToPdf(rep.generate(), path("l.pdf"));
    const QString info = poppler(QStringLiteral("pdfinfo"), {path("l.pdf")});
    // Letter is 8.5 by 11 inches at 72 points each: turned, 11 x 72 = 792 wide and 8.5 x 72 = 612
    // high.
    EXPECT_TRUE(info.contains(QStringLiteral("792 x 612 pts"))) << info.toStdString();
}

TEST_F(Devices, APageRendersIntoAnImageWhereItsItemsAre) {
    const Document doc = rep.generate();
    const QImage img = renderPage(doc.pages[0], 96);
    img.save(path("p1.png"));
    // 210 / 25.4 x 96 = 793.7 and 297 / 25.4 x 96 = 1122.5, rounded to whole pixels.
    EXPECT_EQ(img.size(), QSize(794, 1123));
    // Counts dark pixels in a box given in millimetres. The box is widened to whole pixels and
    // clipped to the image, because QImage::pixel() is not valid outside it.
    auto inked = [&](const QRectF& mm) {
        const QRect px = QRectF(mmToPx(mm.left(), 96), mmToPx(mm.top(), 96), mmToPx(mm.width(), 96), mmToPx(mm.height(), 96))
                             .toAlignedRect()
                             .intersected(img.rect());
        int dark = 0;
        for (int y = px.top(); y <= px.bottom(); ++y)
            for (int x = px.left(); x <= px.right(); ++x) dark += qGray(img.pixel(x, y)) < 128;
        return dark;
    };
    EXPECT_GT(inked(doc.pages[0].findText(QStringLiteral("Linha 1"))->rect), 20);
    EXPECT_GT(inked(doc.pages[0].findText(QStringLiteral("Relação de Títulos"))->rect), 100);
    EXPECT_GT(inked(doc.pages[0].itemsOf(QStringLiteral("C"))[0]->rect), 10);
    EXPECT_EQ(inked(QRectF(100, 100, 80, 80)), 0);  // right of the rows: blank
}

TEST_F(Devices, ArchiveAndScreenDevices) {
    rep.device = Device::Archive;
    rep.fileName = path("r.txt");
    rep.Print();
    QFile f(rep.fileName);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("page 1 210.0x297.0\n  text 10.0 10.0 190.0 ")));
    EXPECT_TRUE(text.contains(QStringLiteral("page 3 210.0x297.0\n")));
    // The first row's box: margin 10 plus left 70 gives 80, margin 10 plus the 12 mm header gives
    // 22.
    EXPECT_TRUE(text.contains(QStringLiteral("  check 80.0 22.0 4.0 4.0 on\n")));

    rep.device = Device::Screen;
    // With no handler set, printing to the screen must throw rather than quietly do nothing.
    setScreenDevice({});
    EXPECT_THROW(rep.Print(), core::Exception);
    int shown = 0;
    setScreenDevice([&](Report& r) { shown += r.generate().pageCount(); });
    rep.Print();
    // The handler refers to the local variable shown and is kept outside the report, so it is
    // cleared before the test ends.
    setScreenDevice({});
    EXPECT_EQ(shown, 3);
}

TEST_F(Devices, AnUnwritablePdfIsReported) {
    EXPECT_THROW(printToPdf(rep.generate(), QStringLiteral("/nonexistent/dir/r.pdf")), core::Exception);
}

}  // namespace
