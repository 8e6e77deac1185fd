/*
 * Measures text on a one-pixel image set to the layout resolution, never on a screen or printer,
 * and converts the pixels to millimetres.
 */
#include "platform/report/Units.h"

#include <QImage>

namespace report {

namespace {

const QPaintDevice* layoutDevice() {
    static const QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        // QImage takes dots per metre: 720 / 0.0254 = 28346.46, rounded to 28346.
        const int dpm = qRound(kLayoutDpi / 0.0254);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return &device;
}

}  // namespace

QFont layoutFont(QFont font) {
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::ForceOutline | QFont::NoSubpixelAntialias));
    return font;
}

QFont defaultFont() {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(9);
    return layoutFont(f);
}

// layoutFont is applied here too, so a font that did not come from defaultFont measures by the
// same rules.
TextMetrics::TextMetrics(const QFont& font) : fm_(layoutFont(font), layoutDevice()) {}

double TextMetrics::width(const QString& text) const { return pxToMm(fm_.horizontalAdvance(text), kLayoutDpi); }

double TextMetrics::lineHeight() const { return pxToMm(fm_.lineSpacing(), kLayoutDpi); }

}  // namespace report
