#pragma once
// Page frames of the older reports and of the automatic listings: the company logo, a title,
// the print date and time and the page number on every page. A frame is a report, not a
// window. Positions are given in design units (screen pixels at 96 dpi) through Du().
#include "platform/report/GraphicComponents.h"
#include "platform/report/Report.h"
#include "platform/report/TextComponents.h"

// The company logo into a report's visible image, once (Tag 0 becomes 1); any failure leaves it empty.
void CarregaLogotipoEmpresa(report::Image& Imagem, int& Tag);

// Design units to the report's millimetres.
constexpr double Du(double unidades) { return unidades * 25.4 / 96.0; }

// What both frames share; each names its lines its own way.
class MolduraRelatorio : public report::Report {
public:
    virtual ~MolduraRelatorio();

    report::Band* QRBand2;  // page header
    report::Image* QRImage1;  // the logo
    report::Label* QRLabel1;  // the title, right-aligned to the band
    report::Band* QRBand4;    // page footer
    report::Label* QRLabel5;  // "Emissão:"
    report::SystemVariable* QRSysData1;  // print date and time
    report::Label* QRLabel6;  // "Página:"
    report::SystemVariable* QRSysData2;  // page number, right-aligned to the band
    int QRImage1Tag = 0;  // 1 once the logo was read in this report

    // Puts the company logo in QRImage1, once per report; any failure leaves it empty.
    void CarregaLogotipo();
    // The engine's preview: maximized, the whole page in view, saving to PDF offered.
    void Preview();
    // Before printing: the logo, and the items aligned to the band's right edge.
    virtual void QuickRepBeforePrint();

protected:
    MolduraRelatorio(const QString& nome, const QString& titulo, const QString& linhaCabecalho,
                     const QString& linhaRodape);
    report::Line* linhaCabecalho_;
    report::Line* linhaRodape_;
};

class TF_Relatorio_Default : public MolduraRelatorio {
public:
    explicit TF_Relatorio_Default(const QString& nome = QStringLiteral("F_Relatorio_Default"));
    report::Line* QRShape1;  // under the header
    report::Line* QRShape2;  // over the footer
};

// Printed also without rows; the logo is read before printing and before each page header.
class TF_Relatorio_Default5 : public MolduraRelatorio {
public:
    explicit TF_Relatorio_Default5(const QString& nome = QStringLiteral("F_Relatorio_Default5"));
    report::Line* QRShape2;     // under the header
    report::Line* ShapeRodape;  // over the footer
};
