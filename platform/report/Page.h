#pragma once
// The laid-out report: pages of placed items in page coordinates (millimetres from
// the sheet's top-left corner). Every device draws or writes these, nothing else.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

namespace report {

enum class ItemKind { Text, Line, Rect, RoundRect, Ellipse, Image, CheckBox };

struct Item {
    ItemKind kind = ItemKind::Text;
    // Text, shapes, images, check boxes: the box. Lines: from topLeft() to bottomRight().
    QRectF rect;
    QString text;  // one line of text
    QFont font;
    int align = Qt::AlignLeft | Qt::AlignTop;
    bool clip = true;      // text cut at its box
    QColor color = Qt::black;  // text and pen
    QColor fill;               // invalid: none
    double penWidth = 0.2;     // mm
    QImage image;
    bool checked = false;
    QString source;  // the component's name
};

struct Page {
    int number = 0;  // 1-based
    double width = 210, height = 297;
    std::vector<Item> items;

    // The texts of the page in placing order.
    QStringList texts() const;
    // The first text item whose text equals text, or null.
    const Item* findText(const QString& text) const;
    // The items placed by one component, in order.
    std::vector<const Item*> itemsOf(const QString& source) const;
};

struct Document {
    std::vector<Page> pages;
    int pageCount() const { return static_cast<int>(pages.size()); }
    // Keeps the pages numbered from..to (0: from the first / to the last).
    Document pageRange(int from, int to) const;
};

}  // namespace report
