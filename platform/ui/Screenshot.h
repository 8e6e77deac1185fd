#pragma once
// A picture of a window as it would be shown, for checking screens by eye.
#include <QImage>
#include <QString>

class QWidget;

namespace ui {

// Renders the widget (laid out, even when hidden) into an image.
QImage renderWidget(QWidget* widget);
// Saves that image as PNG; answers whether the file was written.
bool saveScreenshot(QWidget* widget, const QString& fileName);

}  // namespace ui
