#pragma once
// Draws a laid-out page with a QPainter, and renders a page into an image. The
// painter's device must have the given resolution (fonts are in points).
#include "platform/report/Page.h"

#include <QImage>

class QPainter;

namespace report {

// Draws every item; `origin` is where the sheet's top-left corner lies, in device pixels.
void paintPage(QPainter& painter, const Page& page, double dpi, QPointF origin = {});
// The page on white at a resolution (96 dpi for the screen at 100 %).
QImage renderPage(const Page& page, double dpi = 96);

}  // namespace report
