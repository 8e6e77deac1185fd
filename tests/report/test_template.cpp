/*
 * Checks that a report layout can be saved as JSON text and loaded again without changing what it
 * prints, and that unusable texts raise core::Exception. buildLayout() fills a report with bands,
 * a group, components and a nested report; attach() supplies the tables under the pipeline names
 * which that layout uses, since the data is bound apart from the layout. The two steps may come in
 * either order, but both are needed before generate().
 */
#include "ReportFixture.h"

#include "platform/core/Exceptions.h"

#include <QBuffer>

using namespace report;
using namespace reporttest;

namespace {

// A layout with every kind of band and component, as a stored invoice layout would be.
void buildLayout(Report& r) {
    r.name = QStringLiteral("LAYOUT NF");
    // Square, so turning the paper leaves its width at 180; the orientation has to be stored and
    // checked on its own.
    r.paper = Paper::custom(180, 180);
    r.paper.setOrientation(Orientation::Landscape);
    r.paper.margins = {5, 6, 7, 8};
    r.dataPipeline = QStringLiteral("RBpp_NotaFiscal");
    r.printIfEmpty = false;

    Band& ph = r.band(BandKind::PageHeader);
    ph.name = QStringLiteral("Cabecalho");
    ph.height = 20;
    auto& logo = ph.add<Image>(QStringLiteral("Logo"));
    QImage img(8, 4, QImage::Format_RGB32);
    img.fill(Qt::green);
    QByteArray png;
    // Encodes the picture in memory: saving through the buffer fills png, which then holds a whole
    // PNG file for the logo.
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    logo.setPicture(png);
    logo.fit.stretch = true;
    logo.width = 30, logo.height = 15;
    auto& title = ph.add<Label>(QStringLiteral("Titulo"), QStringLiteral("Nota Fiscal"));
    title.left = 40, title.width = 100, title.height = 8;
    title.font.setPointSizeF(14);
    title.font.setBold(true);
    title.alignment = Qt::AlignRight | Qt::AlignVCenter;
    title.color = Qt::darkBlue;
    auto& rule = ph.add<Line>(QStringLiteral("Regua"));
    rule.top = 18, rule.width = 160, rule.penWidth = 0.5;

    Group& g = r.addGroup(QStringLiteral("PorNota"), QStringLiteral("NUMERO"));
    // The fixture's table has two different numbers in NUMERO, so this gives the round trip more
    // than one page to compare.
    g.newPage = true;
    g.reprintHeader = true;
    g.header.height = 8;
    auto& number = g.header.add<DBText>(QStringLiteral("Numero"), QStringLiteral("NUMERO"));
    number.displayFormat = QStringLiteral("000000");
    number.background = QColor(QStringLiteral("#c0c0c0"));
    g.footer.height = 6;
    auto& total = g.footer.add<DBText>(QStringLiteral("Total"), QStringLiteral("VALOR"));
    total.displayFormat = QStringLiteral("#,0.00");
    total.left = 100;

    Band& d = r.band(BandKind::Detail);
    d.height = 6;
    d.background = Qt::white;
    auto& obs = d.add<DBMemo>(QStringLiteral("Obs"), QStringLiteral("OBS"));
    obs.width = 80;
    auto& memo = d.add<Memo>(QStringLiteral("Fixo"));
    memo.lines = QStringList{QStringLiteral("linha um"), QStringLiteral("linha dois")};
    memo.left = 90, memo.stretch = false;
    auto& after = d.add<Label>(QStringLiteral("Depois"), QStringLiteral("-"));
    // Refers to the memo by name, so the link can still be followed after loading, when the
    // components are new objects.
    after.top = 5, after.shiftRelativeTo = QStringLiteral("Obs");
    auto& pago = d.add<CheckBox>(QStringLiteral("Pago"));
    pago.left = 150, pago.dataField = QStringLiteral("PAGO"), pago.checkedValue = QStringLiteral("1");
    auto& box = d.add<Shape>(QStringLiteral("Caixa"));
    box.shape = ShapeKind::RoundRect, box.parentHeight = true, box.width = 160, box.fill = QColor(Qt::transparent);
    auto& sub = d.add<SubReport>(QStringLiteral("Itens"));
    sub.top = 5, sub.width = 120;
    Report& inner = sub.report();
    inner.dataPipeline = QStringLiteral("RBpp_ItemNota");
    inner.band(BandKind::ColumnHeader).add<Label>(QStringLiteral("CabItem"), QStringLiteral("Item"));
    // The field names its pipeline itself, besides the setting on the inner report, so the saved
    // text has to carry both.
    inner.band(BandKind::Detail).add<DBText>(QStringLiteral("Item"), QStringLiteral("ITEM")).dataPipeline =
        QStringLiteral("RBpp_ItemNota");
    inner.band(BandKind::Detail).add<DBImage>(QStringLiteral("Foto"), QStringLiteral("FOTO")).fit.center = true;

    Band& pf = r.band(BandKind::PageFooter);
    pf.height = 8;
    pf.printOnFirstPage = false;
    pf.add<SystemVariable>(QStringLiteral("Pag"), SystemValue::PageNofN).displayFormat = QStringLiteral("%1/%2");
    r.band(BandKind::Summary).add<SystemVariable>(QStringLiteral("Quando"), SystemValue::PrintDateTime);
    r.band(BandKind::Title).visible = false;
}

class Templates : public ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        // The first OBS text is too long for one line of the 80 mm memo, so that row stretches and
        // moves the label tied to it; "curta" does not.
        nf = table(QStringLiteral("NF"),
                   {{"NUMERO", FieldType::Integer}, {"VALOR", FieldType::Float}, {"OBS", FieldType::String},
                    {"PAGO", FieldType::String}},
                   {{1, 10.5, "observação longa que ocupa mais de uma linha no memo de oitenta milímetros, sim", "1"},
                    {2, 99.0, "curta", "0"}});
        // FOTO is null in both rows, so the image component is laid out with no picture to show.
        itens = table(QStringLiteral("IT"), {{"ITEM", FieldType::String}, {"FOTO", FieldType::Blob}},
                      {{"carne", QVariant()}, {"osso", QVariant()}});
    }
    void attach(Report& r) {
        r.addPipeline(QStringLiteral("RBpp_NotaFiscal"), *nf);
        r.addPipeline(QStringLiteral("RBpp_ItemNota"), *itens);
        // The summary prints the date and time. A fixed value keeps two runs comparable, where the
        // clock could move on between them.
        r.setPrintDateTime(core::TDateTime::fromParts(2024, 3, 5, 14, 30, 0));
    }
    // Both reports in the round trip read these same tables one after the other, so each
    // generate() has to start again from the first row to give equal pages.
    std::unique_ptr<db::MemTable> nf, itens;
};

TEST_F(Templates, ALayoutSurvivesTheTextRoundTrip) {
    buildLayout(rep);
    attach(rep);
    const QString text = rep.saveToText();
    EXPECT_TRUE(text.contains(QStringLiteral("\"format\": \"palun-report\"")));

    Report loaded;
    attach(loaded);
    loaded.loadFromText(text);
    // Saving the loaded report gives the same text, so loading lost nothing that saving writes.
    // Comparing the generated pages then tells whether something that affects printing was never
    // written.
    EXPECT_EQ(loaded.saveToText(), text);
    const QString original = archiveText(rep.generate());
    // Without this, two empty results would also count as equal.
    EXPECT_GT(original.count(QStringLiteral("page ")), 1);
    EXPECT_EQ(archiveText(loaded.generate()), original);

    EXPECT_EQ(loaded.paper.width(), 180);
    EXPECT_EQ(loaded.paper.orientation(), Orientation::Landscape);
    EXPECT_EQ(loaded.paper.margins.bottom, 8);
    ASSERT_TRUE(loaded.find<Label>(QStringLiteral("Titulo")));
    EXPECT_EQ(loaded.find<Label>(QStringLiteral("Titulo"))->font.pointSizeF(), 14);
    EXPECT_EQ(loaded.find<Image>(QStringLiteral("Logo"))->image().pixelColor(0, 0), QColor(Qt::green));
    EXPECT_TRUE(loaded.find<DBText>(QStringLiteral("Item")));  // inside the sub-report
    EXPECT_TRUE(loaded.findGroup(QStringLiteral("PorNota"))->reprintHeader);
}

TEST_F(Templates, LoadingReplacesTheLayoutAndKeepsThePipelines) {
    attach(rep);
    // Exists only before loading, so its absence afterwards shows that the old bands are cleared
    // and not merged with the new ones.
    rep.band(BandKind::Detail).add<Label>(QStringLiteral("Antigo"), QStringLiteral("antigo"));
    Report other;
    buildLayout(other);
    rep.loadFromText(other.saveToText());
    EXPECT_FALSE(rep.find(QStringLiteral("Antigo")));
    // Pipeline names match without regard to case, and the result is the very table that was
    // attached, not a copy.
    EXPECT_EQ(rep.findPipeline(QStringLiteral("rbpp_notafiscal")), nf.get());
    // The loaded layout has printIfEmpty off, so pages appear only if the kept pipeline still
    // feeds it rows.
    EXPECT_GT(rep.generate().pageCount(), 0);
}

TEST_F(Templates, BadTextsAreRefused) {
    // From the third case on, each text is right up to the point it tests: that one has the known
    // format but version 2, and the fourth has both right and fails only on its component type.
    const std::pair<const char*, const char*> cases[] = {
        {"não é json", "Modelo de relatório inválido"},
        {R"({"format":"outro","version":1,"report":{}})", "Modelo de relatório inválido: formato desconhecido"},
        {R"({"format":"palun-report","version":2,"report":{}})", "Versão de modelo de relatório não suportada: 2"},
        {R"({"format":"palun-report","version":1,"report":{"bands":[{"kind":"detail","components":[{"type":"Grafico"}]}]}})",
         "Modelo de relatório inválido: componente de tipo 'Grafico' desconhecido"},
        {R"({"format":"palun-report","version":1,"report":{"bands":[{"kind":"groupHeader"}]}})",
         "Modelo de relatório inválido: faixa de tipo 'groupHeader' fora de um grupo"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        // A new report for each text, so nothing left over from a refused one can affect the next.
        Report r;
        try {
            r.loadFromText(QString::fromUtf8(text));
            // Reached only when loading did not throw. The failure is recorded and the loop goes
            // on with the next text.
            ADD_FAILURE() << "loaded";
        } catch (const core::Exception& e) {
            // Only the beginning is compared, so a message may go on with further details.
            EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8(message))) << e.Message().toStdString();
        }
    }
}

}  // namespace
