/*
 * Turns a laid-out report into plain text and writes it to a file. A document's text is that of
 * its pages in order, and each page gives a heading line and then one indented line per item, in
 * list order. Equal layouts therefore give equal text.
 */
#include "platform/report/Archive.h"

#include "platform/core/Exceptions.h"

#include <QFile>

namespace report {

namespace {

QString mm(double v) { return QString::number(v, 'f', 1); }

QString box(const QRectF& r) {
    return mm(r.left()) + QLatin1Char(' ') + mm(r.top()) + QLatin1Char(' ') + mm(r.width()) + QLatin1Char(' ') +
           mm(r.height());
}

QString quoted(QString t) {
    // Backslashes are doubled first; in the other order, the ones added before quotes would be
    // doubled too.
    t.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

// The flags are bits: right is tested before centre, and a value with neither, such as 0, reads as
// left.
QString alignName(int a) {
    if (a & Qt::AlignRight) return QStringLiteral("right");
    if (a & Qt::AlignHCenter) return QStringLiteral("center");
    return QStringLiteral("left");
}

QString itemLine(const Item& i) {
    switch (i.kind) {
    case ItemKind::Text: {
        QString s = QStringLiteral("text ") + box(i.rect) + QLatin1Char(' ') + alignName(i.align) + QLatin1Char(' ') +
                    quoted(i.text);
        if (i.font.bold()) s += QStringLiteral(" bold");
        if (i.font.italic()) s += QStringLiteral(" italic");
        return s;
    }
    case ItemKind::Line:
        // A line is given by its two end points, unlike the boxes, which give width and height.
        return QStringLiteral("line %1 %2 %3 %4")
            .arg(mm(i.rect.left()), mm(i.rect.top()), mm(i.rect.right()), mm(i.rect.bottom()));
    case ItemKind::Rect: return QStringLiteral("rect ") + box(i.rect);
    case ItemKind::RoundRect: return QStringLiteral("roundrect ") + box(i.rect);
    case ItemKind::Ellipse: return QStringLiteral("ellipse ") + box(i.rect);
    case ItemKind::Image:
        return QStringLiteral("image %1 %2x%3").arg(box(i.rect)).arg(i.image.width()).arg(i.image.height());
    case ItemKind::CheckBox:
        return QStringLiteral("check ") + box(i.rect) + (i.checked ? QStringLiteral(" on") : QStringLiteral(" off"));
    }
    return {};
}

}  // namespace

QString archiveText(const Page& page) {
    QString out = QStringLiteral("page %1 %2x%3\n").arg(page.number).arg(mm(page.width), mm(page.height));
    for (const Item& i : page.items) out += QStringLiteral("  ") + itemLine(i) + QLatin1Char('\n');
    return out;
}

QString archiveText(const Document& doc) {
    QString out;
    for (const Page& p : doc.pages) out += archiveText(p);
    return out;
}

void saveArchive(const Document& doc, const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw core::Exception(QStringLiteral("Não foi possível gravar o arquivo %1").arg(fileName));
    f.write(archiveText(doc).toUtf8());
}

}  // namespace report
