/*
 * Builds the page header and footer that the reports share and fits them to the paper just before
 * printing. The base constructor creates the bands and places their items for portrait A4; the two
 * descendants supply the title and line names, choose whether an empty report prints, and publish
 * the base's lines under their own member names. At print time BeforePrint runs
 * QuickRepBeforePrint, which loads the logo and realigns the items to the paper then in use.
 * QRImage1Tag, shared by the loading calls, keeps the logo from being read twice.
 */
#include "frame/forms/U_Relatorio_Default.h"

#include "frame/U_Global_Library.h"
#include "frame/forms/U_Preview.h"

#include <QBuffer>

namespace {

// Gives 190 mm, used only for the first layout; QuickRepBeforePrint replaces whatever was placed
// from it.
constexpr double kLarguraRetrato = 210 - 20;  // A4 less the margins, in mm

}  // namespace

MolduraRelatorio::MolduraRelatorio(const QString& nome, const QString& titulo, const QString& linhaCabecalho,
                                   const QString& linhaRodape)
    : report::Report(nome) {
    paper = report::Paper::a4();
    paper.margins = {10, 10, 10, 10};

    QRBand2 = &band(report::BandKind::PageHeader);
    QRBand2->name = QStringLiteral("QRBand2");
    QRBand2->height = Du(40);
    QRImage1 = &QRBand2->add<report::Image>(QStringLiteral("QRImage1"));
    QRImage1->left = 0;
    QRImage1->top = 0;
    QRImage1->width = Du(120);
    QRImage1->height = Du(33);
    QRImage1->fit.stretch = true;
    QRLabel1 = &QRBand2->add<report::Label>(QStringLiteral("QRLabel1"), titulo);
    QRLabel1->font.setPointSizeF(14);
    QRLabel1->alignment = Qt::AlignRight | Qt::AlignTop;
    QRLabel1->width = Du(450);
    QRLabel1->height = Du(24);
    QRLabel1->top = Du(8);
    // Du(450) is about 119.1 mm, so the title starts near 70.9 mm and ends at 190 mm.
    QRLabel1->left = kLarguraRetrato - QRLabel1->width;
    linhaCabecalho_ = &QRBand2->add<report::Line>(linhaCabecalho);
    linhaCabecalho_->top = Du(36);
    linhaCabecalho_->width = kLarguraRetrato;

    QRBand4 = &band(report::BandKind::PageFooter);
    QRBand4->name = QStringLiteral("QRBand4");
    QRBand4->height = Du(22);
    linhaRodape_ = &QRBand4->add<report::Line>(linhaRodape);
    linhaRodape_->top = 0;
    linhaRodape_->width = kLarguraRetrato;
    auto texto = [&](report::TextComponent& t, double left, double width) {
        t.left = Du(left);
        t.top = Du(5);
        t.width = Du(width);
        t.height = Du(15);
        t.font.setPointSizeF(8);
    };
    QRLabel5 = &QRBand4->add<report::Label>(QStringLiteral("QRLabel5"), QStringLiteral("Emissão:"));
    texto(*QRLabel5, 366, 52);
    QRSysData1 = &QRBand4->add<report::SystemVariable>(QStringLiteral("QRSysData1"), report::SystemValue::PrintDateTime);
    texto(*QRSysData1, 420, 130);
    QRLabel6 = &QRBand4->add<report::Label>(QStringLiteral("QRLabel6"), QStringLiteral("Página:"));
    texto(*QRLabel6, 600, 40);
    QRSysData2 = &QRBand4->add<report::SystemVariable>(QStringLiteral("QRSysData2"), report::SystemValue::PageNumber);
    // The left of 0 is provisional: two lines below, the item is moved so that its right edge
    // meets the page width.
    texto(*QRSysData2, 0, 80);
    QRSysData2->alignment = Qt::AlignRight | Qt::AlignTop;
    QRSysData2->left = kLarguraRetrato - QRSysData2->width;

    // The call is virtual and made at print time, so a descendant's override of
    // QuickRepBeforePrint runs without being connected again.
    BeforePrint = [this](report::Report&) { QuickRepBeforePrint(); };
}

MolduraRelatorio::~MolduraRelatorio() = default;

void MolduraRelatorio::QuickRepBeforePrint() {
    CarregaLogotipo();
    // Aligned to the band: the band is as wide as the page's printable area.
    const double largura = paper.printableWidth();
    // Paper size, orientation or margins may have changed since construction, so the right-hand
    // items and both lines are measured again from the current printable width.
    QRLabel1->left = largura - QRLabel1->width;
    QRSysData2->left = largura - QRSysData2->width;
    linhaCabecalho_->width = largura;
    linhaRodape_->width = largura;
}

void CarregaLogotipoEmpresa(report::Image& Imagem, int& Tag) {
    // A hidden image returns before Tag is touched, so it can still be loaded later if it is made
    // visible.
    if (!Imagem.visible || Tag != 0) return;
    // Set before the attempt, so a missing or failing logo is not tried again for this report.
    Tag = 1;
    try {
        const QImage logo = LogotipoEmpresa();
        if (logo.isNull()) return;
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        logo.save(&buffer, "PNG");
        Imagem.setPicture(png);
    } catch (...) {
        // Without a logo the report prints all the same.
    }
}

void MolduraRelatorio::CarregaLogotipo() { CarregaLogotipoEmpresa(*QRImage1, QRImage1Tag); }

void MolduraRelatorio::Preview() { ExecutaPreview(*this, 1, true); }  // "Página Inteira", and saving to PDF

TF_Relatorio_Default::TF_Relatorio_Default(const QString& nome)
    : MolduraRelatorio(nome, QStringLiteral("Título do Relatório"), QStringLiteral("QRShape1"),
                       QStringLiteral("QRShape2")) {
    printIfEmpty = false;
    // Aliases of the base's lines, not new objects; a change through either name affects the same
    // line.
    QRShape1 = linhaCabecalho_;
    QRShape2 = linhaRodape_;
}

TF_Relatorio_Default5::TF_Relatorio_Default5(const QString& nome)
    : MolduraRelatorio(nome, QStringLiteral("Visualização"), QStringLiteral("QRShape2"), QStringLiteral("ShapeRodape")) {
    printIfEmpty = true;
    QRShape2 = linhaCabecalho_;
    ShapeRodape = linhaRodape_;
    // Runs for every page header, but after the first attempt Tag makes the call return at once.
    QRBand2->BeforePrint = [this](report::Band&) { CarregaLogotipo(); };
}
