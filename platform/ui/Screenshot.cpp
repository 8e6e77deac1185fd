/*
 * Lays out a widget, draws it into an image and can save that as PNG; a null widget gives a null
 * image and no file.
 */
#include "platform/ui/Screenshot.h"

#include <QLayout>
#include <QPixmap>
#include <QWidget>

namespace ui {

QImage renderWidget(QWidget* widget) {
    if (!widget) return {};
    widget->ensurePolished();
    if (auto* l = widget->layout()) l->activate();
    // A hidden widget narrower than 50 pixels takes its preferred size.
    if (!widget->isVisible() && widget->size().width() < 50) widget->resize(widget->sizeHint());
    return widget->grab().toImage();
}

bool saveScreenshot(QWidget* widget, const QString& fileName) {
    const QImage image = renderWidget(widget);
    return !image.isNull() && image.save(fileName, "PNG");
}

}  // namespace ui
