/*
 * Draws laid-out pages with QPainter, on a caller's device or into a new image. Items are painted
 * in list order, so later ones cover earlier ones, and millimetres become pixels just before
 * drawing.
 */
#include "platform/report/PagePainter.h"

#include "platform/report/Units.h"

#include <QPainter>

namespace report {

namespace {

// The origin is added after scaling, so it is in device pixels, not millimetres.
QRectF toDevice(const QRectF& r, double dpi, QPointF origin) {
    return QRectF(origin.x() + mmToPx(r.left(), dpi), origin.y() + mmToPx(r.top(), dpi), mmToPx(r.width(), dpi),
                  mmToPx(r.height(), dpi));
}

QPen pen(const Item& i, double dpi) {
    if (i.penWidth <= 0 || !i.color.isValid()) return Qt::NoPen;
    QPen p(i.color);
    // At least one pixel, so thin lines stay visible: 0.2 mm at 96 dpi would be about 0.76.
    p.setWidthF(std::max(1.0, mmToPx(i.penWidth, dpi)));
    return p;
}

void paintItem(QPainter& p, const Item& i, double dpi, QPointF origin) {
    const QRectF r = toDevice(i.rect, dpi, origin);
    switch (i.kind) {
    case ItemKind::Text: {
        p.setPen(i.color);
        p.setFont(layoutFont(i.font));
        int flags = i.align | Qt::TextSingleLine;
        if (!i.clip) flags |= Qt::TextDontClip;
        p.drawText(r, flags, i.text);
        break;
    }
    case ItemKind::Line:
        p.setPen(pen(i, dpi));
        p.drawLine(r.topLeft(), r.bottomRight());
        break;
    case ItemKind::Rect:
    case ItemKind::RoundRect:
    case ItemKind::Ellipse: {
        p.setPen(pen(i, dpi));
        p.setBrush(i.fill.isValid() ? QBrush(i.fill) : Qt::NoBrush);
        if (i.kind == ItemKind::Rect) p.drawRect(r);
        else if (i.kind == ItemKind::Ellipse) p.drawEllipse(r);
        else p.drawRoundedRect(r, mmToPx(2, dpi), mmToPx(2, dpi));
        p.setBrush(Qt::NoBrush);
        break;
    }
    case ItemKind::Image: p.drawImage(r, i.image); break;
    case ItemKind::CheckBox: {
        QPen box(Qt::black);
        box.setWidthF(std::max(1.0, mmToPx(0.2, dpi)));
        p.setPen(box);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        if (i.checked) {
            // Insets the cross by a fifth of the box on each side: 0.8 mm for a 4 mm box.
            const QRectF in = r.adjusted(r.width() / 5, r.height() / 5, -r.width() / 5, -r.height() / 5);
            p.drawLine(in.topLeft(), in.bottomRight());
            p.drawLine(in.topRight(), in.bottomLeft());
        }
        break;
    }
    }
}

}  // namespace

// Save and restore give the caller's painter back with its own pen, brush, font and hints.
void paintPage(QPainter& painter, const Page& page, double dpi, QPointF origin) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const Item& i : page.items) paintItem(painter, i, dpi, origin);
    painter.restore();
}

QImage renderPage(const Page& page, double dpi) {
    QImage img(qRound(mmToPx(page.width, dpi)), qRound(mmToPx(page.height, dpi)), QImage::Format_RGB32);
    // Dots per metre, the unit QImage stores: 96 dpi gives 3780.
    const int dpm = qRound(dpi / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    // A new QImage holds undefined pixels, so the sheet must be filled before painting.
    img.fill(Qt::white);
    QPainter p(&img);
    paintPage(p, page, dpi);
    return img;
}

}  // namespace report
