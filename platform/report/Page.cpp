/*
 * Searches a page's placed items by linear scan and copies page ranges out of a document.
 */
#include "platform/report/Page.h"

namespace report {

QStringList Page::texts() const {
    QStringList out;
    for (const Item& i : items)
        if (i.kind == ItemKind::Text) out << i.text;
    return out;
}

// The pointer refers into items, so it is invalid once that vector changes.
const Item* Page::findText(const QString& text) const {
    for (const Item& i : items)
        if (i.kind == ItemKind::Text && i.text == text) return &i;
    return nullptr;
}

std::vector<const Item*> Page::itemsOf(const QString& source) const {
    std::vector<const Item*> out;
    for (const Item& i : items)
        if (i.source == source) out.push_back(&i);
    return out;
}

// Compares the stored page numbers, not positions, and the copies keep those numbers.
Document Document::pageRange(int from, int to) const {
    Document out;
    for (const Page& p : pages)
        if ((from <= 0 || p.number >= from) && (to <= 0 || p.number <= to)) out.pages.push_back(p);
    return out;
}

}  // namespace report
