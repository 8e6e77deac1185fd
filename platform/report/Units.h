#pragma once
// Report measures: millimetres for geometry, points for fonts. Text is measured
// on one fixed resolution so that a layout comes out the same on every machine.
#include <QFont>
#include <QFontMetricsF>

namespace report {

inline constexpr double kMmPerInch = 25.4;
inline constexpr double kMmPerPoint = kMmPerInch / 72.0;
// The resolution the layout measures text on.
inline constexpr double kLayoutDpi = 720.0;

inline double pxToMm(double px, double dpi) { return px * kMmPerInch / dpi; }
inline double mmToPx(double mm, double dpi) { return mm * dpi / kMmPerInch; }

// The font every component starts with: DejaVu Sans 9 pt, outlines without hinting.
QFont defaultFont();
// Makes a font measure the same everywhere (no hinting, outline glyphs).
QFont layoutFont(QFont font);

// Metrics of a font on the layout resolution, in millimetres.
struct TextMetrics {
    explicit TextMetrics(const QFont& font);
    double width(const QString& text) const;
    double lineHeight() const;

private:
    QFontMetricsF fm_;
};

}  // namespace report
