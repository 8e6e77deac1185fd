/*
 * Paints a laid-out document onto a paged Qt device, one device page per document page, giving
 * each page its own sheet size. An empty document leaves the device untouched.
 */
#include "platform/core/Exceptions.h"
#include "platform/report/Devices.h"
#include "platform/report/PagePainter.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

namespace report {

namespace {

QPageLayout layoutOf(const Page& page) {
    const bool landscape = page.width > page.height;
    // QPageSize wants the portrait form, so the shorter side goes first: a 297 x 210 page becomes
    // 210 x 297 plus Landscape.
    const QSizeF portrait(std::min(page.width, page.height), std::max(page.width, page.height));
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

}  // namespace

void paintDocument(QPagedPaintDevice& device, const Document& doc) {
    if (doc.pages.empty()) return;
    device.setPageLayout(layoutOf(doc.pages.front()));
    QPainter painter;
    if (!painter.begin(&device)) throw core::Exception(QStringLiteral("Não foi possível iniciar a impressão"));
    const double dpi = device.logicalDpiX();
    for (std::size_t i = 0; i < doc.pages.size(); ++i) {
        if (i > 0) {
            // The layout is set ahead of newPage(), because it applies to the page started next,
            // not to the one already open.
            device.setPageLayout(layoutOf(doc.pages[i]));
            device.newPage();
        }
        paintPage(painter, doc.pages[i], dpi);
    }
    painter.end();
}

}  // namespace report
