/*
 * Keeps the two sides of a sheet in portrait form and swaps them on reading when the orientation
 * is landscape, so turning the sheet never rewrites the stored sides.
 */
#include "platform/report/Paper.h"

namespace report {

Paper Paper::letter() {
    Paper p;
    p.setSize(PaperSize::Letter);
    return p;
}

Paper Paper::custom(double width, double height) {
    Paper p;
    p.setCustomSize(width, height);
    return p;
}

// Custom matches neither test: only the size tag changes and the sides stay as they were.
void Paper::setSize(PaperSize s) {
    size_ = s;
    if (s == PaperSize::A4) portraitWidth_ = 210, portraitHeight_ = 297;
    if (s == PaperSize::Letter) portraitWidth_ = 215.9, portraitHeight_ = 279.4;
}

void Paper::setCustomSize(double width, double height) {
    size_ = PaperSize::Custom;
    portraitWidth_ = width;
    portraitHeight_ = height;
}

// For A4 in landscape, width() gives 297 and height() gives 210.
double Paper::width() const {
    return orientation_ == Orientation::Portrait ? portraitWidth_ : portraitHeight_;
}

double Paper::height() const {
    return orientation_ == Orientation::Portrait ? portraitHeight_ : portraitWidth_;
}

QString Paper::sizeName(PaperSize s) {
    switch (s) {
    case PaperSize::A4: return QStringLiteral("A4");
    case PaperSize::Letter: return QStringLiteral("Letter");
    // Leaves the switch for the shared return below.
    case PaperSize::Custom: break;
    }
    return QStringLiteral("Custom");
}

PaperSize Paper::sizeFromName(const QString& name) {
    if (name.compare(QLatin1String("A4"), Qt::CaseInsensitive) == 0) return PaperSize::A4;
    if (name.compare(QLatin1String("Letter"), Qt::CaseInsensitive) == 0) return PaperSize::Letter;
    return PaperSize::Custom;
}

}  // namespace report
