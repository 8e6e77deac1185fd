/*
 * Places components on the detail band of a report, generates the document in memory and checks
 * the items that land on its first page. Items are looked up by the name of the component that
 * made them, and one component may yield several, such as one a text line or one a data row.
 * Positions are set relative to the band but checked on the page, where both axes are shifted by
 * 10. Tests that need data register a memory table as pipeline Q and select it before generating.
 * The fixture's fixed print moment keeps the date and time texts repeatable.
 */
#include "ReportFixture.h"

#include "platform/core/Exceptions.h"

#include <QBuffer>

using namespace report;
using namespace reporttest;

namespace {

class Components : public ReportTest {
protected:
    // The texts one component printed on a one-row report.
    QStringList printed(const QString& source) {
        const Document doc = rep.generate();
        QStringList out;
        for (const Item* i : doc.pages.at(0).itemsOf(source)) out << i->text;
        return out;
    }
};

// Encodes a plain 40 by 20 picture; the picture test relies on this 2:1 shape.
QByteArray pictureBytes(const char* format, QColor colour) {
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray bytes;
    // The buffer writes straight into bytes, so the encoded file is there as soon as save returns.
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return bytes;
}

TEST_F(Components, DataTextsThroughTheirDisplayMasks) {
    struct Case {
        FieldType type;
        QVariant value;
        const char* mask;
        const char* expected;
    };
    // Masks are written with a comma for thousands and a point for decimals, while the output uses
    // the Brazilian opposite: 1234.5 becomes 1.234,50. A second section after the semicolon
    // formats negatives, so -5 loses its sign and gains parentheses. A text mask adds punctuation
    // to bare digits, and a value shorter than its mask, such as KG, is not padded.
    const Case cases[] = {
        {FieldType::Float, 1234.5, "###,##0.00", "1.234,50"},
        {FieldType::Float, -5.0, "#,0.00;(#,0.00)", "(5,00)"},
        {FieldType::Integer, 42, "00000", "00042"},
        {FieldType::Float, 0.0, "", "0"},
        {FieldType::DateTime, QVariant::fromValue(core::TDateTime::fromParts(2024, 1, 31)), "dd/mm/yyyy", "31/01/2024"},
        {FieldType::String, "12345678000190", "99.999.999/9999-99;0;_", "12.345.678/0001-90"},
        {FieldType::String, "KG", "AAAAA", "KG"},
        {FieldType::String, "sem máscara", "", "sem máscara"},
        {FieldType::String, QVariant(), "###", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        // A new report for each case, because the component and pipeline names repeat and the
        // fixture's report would pile them up.
        report::Report r;
        r.setPrintDateTime(core::TDateTime::fromParts(2024, 1, 1));
        auto t = table(QStringLiteral("Q"), {{"V", c.type}}, {{c.value}});
        r.addPipeline(QStringLiteral("Q"), *t);
        r.dataPipeline = QStringLiteral("Q");
        auto& text = r.band(BandKind::Detail).add<DBText>(QStringLiteral("V"), QStringLiteral("V"));
        text.width = 80;
        text.displayFormat = QLatin1String(c.mask);
        // A null value may print an empty item or none at all; the comparison accepts both.
        const auto items = r.generate().pages.at(0).itemsOf(QStringLiteral("V"));
        EXPECT_EQ(items.empty() ? QString() : items[0]->text, QString::fromUtf8(c.expected));
    }
}

TEST_F(Components, SystemVariablesShowThePrintMomentAndPages) {
    const std::pair<SystemValue, const char*> cases[] = {
        {SystemValue::PrintDate, "05/03/2024"},   {SystemValue::PrintTime, "14:30:00"},
        {SystemValue::PrintDateTime, "05/03/2024 14:30:00"}, {SystemValue::PageNumber, "1"},
        {SystemValue::PageCount, "1"},           {SystemValue::PageNofN, "Página 1 de 1"},
        {SystemValue::RecordNo, "1"},
    };
    // With no pipeline the detail band prints once, which is why the record number, page number
    // and page count are all 1.
    Band& d = rep.band(BandKind::Detail);
    int n = 0;
    for (const auto& [value, expected] : cases) {
        // The counter names the component first and is already raised when top is set, so V0 sits
        // at 5 and V6 at 35.
        auto& v = d.add<SystemVariable>(QStringLiteral("V%1").arg(n++), value);
        v.top = n * 5;
    }
    auto& custom = d.add<SystemVariable>(QStringLiteral("Custom"), SystemValue::PrintDate);
    // The words between the codes are quoted because a bare d would be read as a day code.
    custom.displayFormat = QStringLiteral("dd 'de' mmmm 'de' yyyy");
    const Document doc = rep.generate();
    // Restarts the counter so the same walk over the cases rebuilds the names V0 to V6.
    n = 0;
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(testing::Message() << expected);
        const auto items = doc.pages[0].itemsOf(QStringLiteral("V%1").arg(n++));
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0]->text, QString::fromUtf8(expected));
    }
    EXPECT_EQ(doc.pages[0].itemsOf(QStringLiteral("Custom"))[0]->text, QStringLiteral("05 de março de 2024"));
}

TEST_F(Components, LabelsClipAutoSizeAndAlign) {
    Band& d = rep.band(BandKind::Detail);
    // The helper gives every label a width of 60, so this box spans 100 to 160. Auto size shrinks
    // it to its text, and right alignment keeps the right edge where it was.
    auto& right = label(d, QStringLiteral("R"), QStringLiteral("Página:"), 100, 0);
    right.autoSize = true;
    right.alignment = Qt::AlignRight;
    // Without auto size the box keeps its width of 5 and the item is marked to be clipped.
    auto& narrow = label(d, QStringLiteral("N"), QStringLiteral("um texto largo demais"), 0, 0);
    narrow.width = 5;
    auto& multi = label(d, QStringLiteral("M"), QStringLiteral("duas\nlinhas"), 0, 10);
    multi.height = 3;  // room for one line only
    auto& bold = label(d, QStringLiteral("B"), QStringLiteral("negrito"), 0, 20);
    bold.font.setBold(true);
    bold.font.setPointSizeF(14);

    const Page p = rep.generate().pages.at(0);
    const Item* r = p.itemsOf(QStringLiteral("R"))[0];
    EXPECT_NEAR(r->rect.right(), 10 + 100 + 60, 1e-9);  // grows to the left
    EXPECT_LT(r->rect.width(), 60);
    EXPECT_FALSE(r->clip);
    const Item* n = p.itemsOf(QStringLiteral("N"))[0];
    EXPECT_DOUBLE_EQ(n->rect.width(), 5);
    EXPECT_TRUE(n->clip);
    EXPECT_EQ(p.itemsOf(QStringLiteral("M")).size(), 1u);
    const Item* b = p.itemsOf(QStringLiteral("B"))[0];
    // An item is as high as one line of its own font, so 14 point bold must exceed the default
    // font of M.
    EXPECT_GT(b->rect.height(), p.itemsOf(QStringLiteral("M"))[0]->rect.height());
    // The archive text must record the weight too, as a word after the quoted caption.
    EXPECT_TRUE(archiveText(p).contains(QStringLiteral("\"negrito\" bold")));
}

TEST_F(Components, MemosWrapWithinTheirWidthAndBreakLongWords) {
    auto& memo = rep.band(BandKind::Detail).add<Memo>(QStringLiteral("M"));
    memo.width = 30;
    // Covers three cases: a paragraph that wraps between words, an empty line, and a single word
    // too long for the width, which has to be split.
    memo.lines = QStringList{QStringLiteral("palavras curtas que não cabem numa linha só"), QString(),
                             QStringLiteral("PALAVRAGIGANTESCASEMESPACOSNENHUM")};
    const Page p = rep.generate().pages.at(0);
    const auto items = p.itemsOf(QStringLiteral("M"));
    ASSERT_GT(items.size(), 4u);
    QString joined;
    for (const Item* i : items) {
        // Measured with the item's own font, the one it is printed in; the tiny margin absorbs
        // rounding.
        EXPECT_LE(TextMetrics(i->font).width(i->text), 30 + 1e-9) << i->text.toStdString();
        joined += i->text;
    }
    // Spaces are removed because a wrap may drop the one it breaks at. All other characters must
    // survive in order, so a hyphen added at a split would fail here.
    EXPECT_EQ(joined.remove(QLatin1Char(' ')),
              QStringLiteral("palavrascurtasquenãocabemnumalinhasóPALAVRAGIGANTESCASEMESPACOSNENHUM"));
}

TEST_F(Components, PicturesFromJpegAndPngFilesAndFields) {
    auto t = table(QStringLiteral("Q"), {{"LOGO", FieldType::Blob}}, {{pictureBytes("JPG", Qt::red)}});
    rep.addPipeline(QStringLiteral("Q"), *t);
    rep.dataPipeline = QStringLiteral("Q");
    Band& d = rep.band(BandKind::Detail);
    d.height = 30;
    auto& png = d.add<Image>(QStringLiteral("Png"));
    png.setPicture(pictureBytes("PNG", Qt::blue));
    png.width = 40, png.height = 10;
    // Keeping the aspect limits the scale to the tighter side: 10/20 gives 0.5, so the 40 by 20
    // picture prints as 20 by 10.
    png.fit.stretch = true;  // 2:1 picture in a 4:1 box
    auto& fromField = d.add<DBImage>(QStringLiteral("Jpeg"), QStringLiteral("LOGO"));
    fromField.left = 50, fromField.width = 20, fromField.height = 20;
    fromField.fit.stretch = true;
    // Without the aspect the same 2:1 shape is pulled to fill its square box.
    fromField.fit.keepAspect = false;
    auto& none = d.add<Image>(QStringLiteral("Nenhuma"));
    // Bytes that are no picture must neither stop the report nor leave an item.
    none.setPicture(QByteArray("não é uma imagem"));

    const Page p = rep.generate().pages.at(0);
    const auto pngItems = p.itemsOf(QStringLiteral("Png"));
    ASSERT_EQ(pngItems.size(), 1u);
    EXPECT_EQ(pngItems[0]->image.pixelColor(5, 5), QColor(Qt::blue));
    EXPECT_DOUBLE_EQ(pngItems[0]->rect.width(), 20);
    EXPECT_DOUBLE_EQ(pngItems[0]->rect.height(), 10);
    const auto jpegItems = p.itemsOf(QStringLiteral("Jpeg"));
    ASSERT_EQ(jpegItems.size(), 1u);
    // JPEG is lossy, so red is only checked to be strong, while the PNG colour has to match
    // exactly.
    EXPECT_GT(jpegItems[0]->image.pixelColor(5, 5).red(), 200);
    EXPECT_EQ(jpegItems[0]->rect, QRectF(60, 10, 20, 20));
    EXPECT_TRUE(p.itemsOf(QStringLiteral("Nenhuma")).empty());
}

TEST_F(Components, CheckBoxesFollowTheirField) {
    auto t = table(QStringLiteral("Q"), {{"V", FieldType::String}}, {{"S"}, {"N"}, {QVariant()}});
    rep.addPipeline(QStringLiteral("Q"), *t);
    rep.dataPipeline = QStringLiteral("Q");
    auto& box = rep.band(BandKind::Detail).add<CheckBox>(QStringLiteral("C"));
    box.dataField = QStringLiteral("V");
    const Page p = rep.generate().pages.at(0);
    std::vector<bool> states;
    for (const Item* i : p.itemsOf(QStringLiteral("C"))) states.push_back(i->checked);
    // A null still prints its box, unchecked, so three rows give three states in row order.
    EXPECT_EQ(states, (std::vector<bool>{true, false, false}));
}

TEST_F(Components, LinesShapesAndFramesThatFollowAStretchedBand) {
    Band& d = rep.band(BandKind::Detail);
    d.height = 10;
    auto& memo = d.add<Memo>(QStringLiteral("M"));
    memo.lines = QStringList{"1", "2", "3", "4", "5", "6"};
    // The memo takes 5 of the band's 10, leaving 5 below it that must remain after stretching.
    memo.height = 5;
    auto& frame = d.add<Shape>(QStringLiteral("Frame"));
    frame.width = 190, frame.height = 10;
    // Ties the frame to the band's final height; the line below lacks this and so keeps its 10.
    frame.parentHeight = true;
    auto& right = d.add<Line>(QStringLiteral("Right"));
    right.position = LinePosition::Right;
    right.left = 100, right.width = 1, right.height = 10;
    const Page p = rep.generate().pages.at(0);
    const double stretched = p.itemsOf(QStringLiteral("Frame"))[0]->rect.height();
    EXPECT_GT(stretched, 10);
    EXPECT_NEAR(stretched, 6 * p.itemsOf(QStringLiteral("M"))[0]->rect.height() + 5, 1e-9);
    // A right line runs along the right edge of its box: 100 + 1, plus the page shift of 10, is
    // 111.
    const Item* line = p.itemsOf(QStringLiteral("Right"))[0];
    EXPECT_EQ(line->rect, QRectF(QPointF(111, 10), QPointF(111, 20)));  // the design height
}

// The name is resolved only on generating, so assigning an unknown one raises nothing. The message
// has to name the missing pipeline.
TEST_F(Components, AnUnknownPipelineIsReported) {
    auto& t = rep.band(BandKind::Detail).add<DBText>(QStringLiteral("X"), QStringLiteral("F"));
    t.dataPipeline = QStringLiteral("NAO_EXISTE");
    try {
        rep.generate();
        FAIL();
    } catch (const core::Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Fonte de dados 'NAO_EXISTE' não encontrada"));
    }
}

}  // namespace
