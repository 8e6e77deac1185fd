// Bar codes drawn by libzint: the bars read back as the digits they encode, fill their box,
// come from a field, stay vector in a PDF and survive the template text.
#include "ReportFixture.h"

#include "platform/core/Exceptions.h"

#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>

using namespace report;
using namespace reporttest;

namespace {

// Reads Interleaved 2 of 5 back from the bars: widths of bars and spaces, narrow or wide,
// after the start pattern (narrow bar, space, bar, space), five bars and five spaces a pair.
QString leI2of5(std::vector<const Item*> bars) {
    // A space exists only as the gap between two neighbouring bars, so the bars must run left to
    // right before anything is measured.
    std::sort(bars.begin(), bars.end(), [](const Item* a, const Item* b) { return a->rect.left() < b->rect.left(); });
    // Bars land on even indexes and the space after each on odd ones. The last bar has no space
    // after it, so 114 bars give 227 widths.
    std::vector<double> larguras;
    for (size_t i = 0; i < bars.size(); ++i) {
        larguras.push_back(bars[i]->rect.width());
        if (i + 1 < bars.size()) larguras.push_back(bars[i + 1]->rect.left() - bars[i]->rect.right());
    }
    if (larguras.size() < 4) return {};
    // The narrowest element is the unit of measure, so the reading does not depend on how far the
    // code was scaled to its box. Anything over 1.5 times this width counts as wide.
    const double estreita = *std::min_element(larguras.begin(), larguras.end());
    // Indexed by digit, with two wide elements out of five in each pattern.
    static const char* padroes[] = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw",
                                    "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};
    // Steps by two to stay on one colour: an even start reads five bars, an odd one the five
    // spaces between them. A pattern missing from the table gives '?', which keeps the digit count
    // and makes the comparison fail.
    auto digito = [&](size_t inicio) -> QChar {
        QString p;
        for (int k = 0; k < 5; ++k) p += larguras[inicio + 2 * k] > 1.5 * estreita ? QLatin1Char('w') : QLatin1Char('n');
        for (int d = 0; d < 10; ++d)
            if (p == QLatin1String(padroes[d])) return QChar(u'0' + d);
        return QLatin1Char('?');
    };
    QString out;
    // Skips the four start widths, then takes ten a pair, the first digit from the bars and the
    // second from the spaces. With 227 widths the last pair starts at 214, and the three stop
    // widths left over are too few for another round.
    for (size_t i = 4; i + 10 <= larguras.size(); i += 10) out += QString{digito(i)} + digito(i + 1);
    return out;
}

// 44 digits, an even count because the symbology encodes digits in pairs; the 22 pairs counted in
// the first test come from this length.
const QString kCodigo = QStringLiteral("34191100000026035011012345678800571234570001");

}  // namespace

class BarCodes : public ReportTest {};

// Leaves barType alone, so it also pins Interleaved 2 of 5 as the default.
TEST_F(BarCodes, Interleaved2of5ReadsBackAndFillsItsBox) {
    auto& bc = add<BarCode>(BandKind::Detail, QStringLiteral("BC"), 10, 2, 103, 13);
    bc.data = kCodigo;
    rep.band(BandKind::Detail).height = 20;
    const Page p = rep.generate().pages.at(0);
    const auto bars = p.itemsOf(QStringLiteral("BC"));
    ASSERT_EQ(bars.size(), 2u + 22u * 5u + 2u);  // start, 22 pairs, stop
    EXPECT_EQ(leI2of5(bars), kCodigo);
    // Both extremes start beyond any bar, so the first one replaces them. The outer edges must end
    // up 103 apart, which leaves no room for a quiet zone inside the box.
    double esquerda = 1e9, direita = -1e9;
    for (const Item* b : bars) {
        EXPECT_EQ(b->kind, ItemKind::Rect);
        EXPECT_EQ(b->fill, QColor(Qt::black));
        EXPECT_EQ(b->penWidth, 0);
        EXPECT_NEAR(b->rect.height(), 13, 1e-6);
        esquerda = std::min(esquerda, b->rect.left());
        direita = std::max(direita, b->rect.right());
    }
    EXPECT_NEAR(direita - esquerda, 103, 1e-6);
}

TEST_F(BarCodes, Code128FromAFieldAndBadDataRefused) {
    auto t = table(QStringLiteral("Q"), {{"COD", FieldType::String}}, {{"PALUN-1410"}, {QVariant()}});
    rep.addPipeline(QStringLiteral("Q"), *t);
    rep.dataPipeline = QStringLiteral("Q");
    // Names no pipeline of its own, so the field is looked up in the report's.
    auto& bc = rep.band(BandKind::Detail).add<DBBarCode>(QStringLiteral("BC"), QStringLiteral("COD"));
    bc.barType = BarCodeType::Code128;
    bc.width = 60, bc.height = 10;
    rep.band(BandKind::Detail).height = 12;
    const Page p = rep.generate().pages.at(0);
    const auto bars = p.itemsOf(QStringLiteral("BC"));
    EXPECT_GT(bars.size(), 20u);
    // Bands start at y 10 and this one is 12 high, so bars of the second row would start at 22.
    for (const Item* b : bars) EXPECT_LT(b->rect.top(), 12);  // only the first row has a value

    Report letras;
    letras.band(BandKind::Detail).add<BarCode>(QStringLiteral("X")).data = QStringLiteral("12AB");
    try {
        // The data is accepted when assigned; the error comes only when the bars are generated.
        letras.generate();
        ADD_FAILURE() << "letters encoded as Interleaved 2 of 5";
    } catch (const core::Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Código de barras inválido (12AB)"))) << e.what();
    }
}

TEST_F(BarCodes, PdfKeepsVectorBarsAndTemplateRoundTrips) {
    auto& bc = add<BarCode>(BandKind::Detail, QStringLiteral("BC"), 10, 2, 103, 13);
    bc.data = kCodigo;
    auto& db = add<DBBarCode>(BandKind::Detail, QStringLiteral("DBC"), 10, 20, 60, 10);
    db.barType = BarCodeType::Code128;
    db.dataPipeline = QStringLiteral("Q");
    db.dataField = QStringLiteral("COD");
    db.color = Qt::darkBlue;
    rep.band(BandKind::Detail).height = 40;

    const QString text = rep.saveToText();
    Report loaded;
    loaded.loadFromText(text);
    // Equal texts cannot reveal a property that saving leaves out both times, hence the separate
    // checks of the loaded values.
    EXPECT_EQ(loaded.saveToText(), text);
    ASSERT_TRUE(loaded.find<BarCode>(QStringLiteral("BC")));
    EXPECT_EQ(loaded.find<BarCode>(QStringLiteral("BC"))->data, kCodigo);
    ASSERT_TRUE(loaded.find<DBBarCode>(QStringLiteral("DBC")));
    EXPECT_EQ(loaded.find<DBBarCode>(QStringLiteral("DBC"))->barType, BarCodeType::Code128);
    EXPECT_EQ(loaded.find<DBBarCode>(QStringLiteral("DBC"))->dataField, QStringLiteral("COD"));
    EXPECT_EQ(loaded.find<DBBarCode>(QStringLiteral("DBC"))->color, QColor(Qt::darkBlue));

    auto t = table(QStringLiteral("Q"), {{"COD", FieldType::String}}, {{"PALUN-1410"}});
    // The template carries only pipeline names, so the table has to be registered again on the
    // loaded report.
    loaded.addPipeline(QStringLiteral("Q"), *t);
    loaded.dataPipeline = QStringLiteral("Q");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    loaded.device = Device::PdfFile;
    loaded.fileName = dir.filePath(QStringLiteral("bc.pdf"));
    loaded.Print();
    QProcess p;
    p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), loaded.fileName});
    // Also fails if pdfimages is not installed, since a process that never started cannot finish.
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0);
    // pdfimages' two heading lines and no picture: the bars are drawn as paths.
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(QLatin1Char('\n')).size(), 2);
}
