/*
 * Lays a report out into pages of positioned items. run() makes one pass, or two when the page
 * count must be known first; a pass enters flow(), which walks a report's rows and sends its bands
 * through printBand(). Sub-reports go back through flow() and share the page and the cursor y_
 * with their parent. Page starts and ends are worked in as bands run out of room: fresh_ marks a
 * page without a body band yet, and inHeaders_ turns off the breaking of bands while headers
 * print.
 */
#include "platform/report/Engine.h"

#include "platform/db/DataSet.h"
#include "platform/report/SubReport.h"
#include "platform/report/TextComponents.h"

#include <algorithm>
#include <functional>
#include <map>

namespace report {

namespace {

constexpr double kEps = 1e-6;

bool movesWhole(const Item& i) {
    return i.kind == ItemKind::Text || i.kind == ItemKind::Image || i.kind == ItemKind::CheckBox;
}

// A line may run upwards, with rect.top() below rect.bottom(), so the smaller y counts as its top.
double itemTop(const Item& i) { return std::min(i.rect.top(), i.rect.bottom()); }
double itemBottom(const Item& i) { return std::max(i.rect.top(), i.rect.bottom()); }

// The part of a shape or line above `cut` (keep) and the rest (item).
Item splitAt(Item& item, double cut) {
    Item upper = item;
    if (item.kind == ItemKind::Line) {
        upper.rect = QRectF(item.rect.topLeft(), QPointF(item.rect.right(), cut));
        item.rect = QRectF(QPointF(item.rect.left(), cut), item.rect.bottomRight());
    } else {
        upper.rect.setBottom(cut);
        item.rect.setTop(cut);
    }
    return upper;
}

}  // namespace

// The report's own BeforePrint and AfterPrint fire once, but band and component events fire in
// each pass, so a handler that adds up values meets the rows twice when there are two.
Document Engine::run() {
    if (root_.BeforePrint) root_.BeforePrint(root_);
    printed_ = root_.fixedPrinted_ ? *root_.fixedPrinted_ : core::Now();
    root_.printed_ = printed_;
    pageCount_ = 0;
    root_.pass_ = 1;
    pass();
    if (root_.twoPass || printsPageCount(root_)) {
        pageCount_ = doc_.pageCount();
        root_.pageCount_ = pageCount_;
        root_.pass_ = 2;
        pass();
    }
    root_.pageCount_ = doc_.pageCount();
    if (root_.AfterPrint) root_.AfterPrint(root_);
    return std::move(doc_);
}

// Both passes must start from the same state; counts or titlePrinted_ carried over could make the
// second layout differ from the one whose pages were counted.
void Engine::pass() {
    doc_ = Document();
    page_ = nullptr;
    flows_.clear();
    titlePrinted_ = false;
    root_.pageNo_ = 0;
    resetCounts(root_);
    flow(root_, root_.paper.margins.left, root_.paper.printableWidth(), true);
}

void Engine::resetCounts(Report& r) {
    for (Band* b : r.bands()) {
        b->count_ = b->total_ = b->countPage_ = 0;
        for (const auto& c : b->components())
            if (auto* sub = dynamic_cast<SubReport*>(c.get())) resetCounts(sub->report());
    }
}

bool Engine::printsPageCount(const Report& r) const {
    for (Band* b : r.bands())
        for (const auto& c : b->components()) {
            if (auto* v = dynamic_cast<const SystemVariable*>(c.get()); v && v->needsPageCount()) return true;
            if (auto* sub = dynamic_cast<const SubReport*>(c.get()); sub && printsPageCount(sub->report())) return true;
        }
    return false;
}

// Page data comes from the root even for a sub-report, while the record number is that of r.
PrintContext Engine::context(const Report& r) const {
    PrintContext ctx;
    ctx.report = &r;
    ctx.pageNo = root_.pageNo_;
    ctx.pageCount = pageCount_;
    ctx.printed = printed_;
    ctx.recordNo = r.recordNo_;
    return ctx;
}

void Engine::flow(Report& r, double x, double width, bool isRoot) {
    r.recordNo_ = 0;
    db::DataSet* ds = nullptr;
    if (!r.dataPipeline.isEmpty()) {
        ds = &context(r).dataSet(QString());
        if (!ds->Active()) ds->Open();
        ds->First();
    }
    const bool empty = ds && ds->IsEmpty();
    // An empty root report leaves before startPage(), so its document has no pages. With
    // printIfEmpty, headers and summary still print, without a detail band.
    if (empty && !r.printIfEmpty) return;

    Flow f{&r, x, width, {}};
    // A sub-report prints its title and column header here, at the current position. For the root,
    // startPage() does it, which is why its flow must be on flows_ first.
    if (!isRoot) {
        if (Band* t = r.findBand(BandKind::Title)) printBand(*t, r, x, width);
        if (Band* h = r.findBand(BandKind::ColumnHeader)) printBand(*h, r, x, width);
    }
    flows_.push_back(&f);  // from here on a new page repeats this report's headers
    if (isRoot) startPage();
    if (ds && !empty) {
        printRows(r, *ds, f);
    } else if (!ds) {
        if (Band* d = r.findBand(BandKind::Detail)) {
            ++r.recordNo_;
            printBand(*d, r, x, width);
        }
    }
    if (Band* s = r.findBand(BandKind::Summary)) printBand(*s, r, x, width);
    flows_.pop_back();
    if (isRoot) endPage(true);
}

// Expects the dataset on the first of at least one row. level is the outermost group whose value
// changed; it and the groups inside it are closed and reopened. With two groups, going from (1, 1)
// to (1, 2) gives level 1 and touches only the inner one; (1, 2) to (2, 2) gives level 0 and
// restarts both, though the inner value is the same.
void Engine::printRows(Report& r, db::DataSet& ds, Flow& f) {
    const auto& groups = r.groups();
    const int n = static_cast<int>(groups.size());
    auto keys = [&] {
        std::vector<core::Variant> k;
        for (const auto& g : groups) k.push_back(g->breakValue ? g->breakValue() : ds.FieldByName(g->breakField).Value());
        return k;
    };
    auto footers = [&](int from) {
        // Inner footers print first. A group stays open until its footer is placed, so a footer
        // that falls onto a new page can have the reprinted header above it.
        for (int i = n - 1; i >= from; --i) {
            printBand(groups[i]->footer, r, f.x, f.width);
            f.openGroups.pop_back();
        }
    };
    Band* detail = r.findBand(BandKind::Detail);
    std::vector<core::Variant> current = keys();
    int level = 0;
    for (;;) {
        for (int i = level; i < n; ++i) {
            Group& g = *groups[i];
            if (g.newPage && !fresh_) startPage();
            printBand(g.header, r, f.x, f.width);
            // Opened only after its header has printed; otherwise a header that itself moves to a
            // new page could appear there twice.
            f.openGroups.push_back(&g);
        }
        ++r.recordNo_;
        if (detail) printBand(*detail, r, f.x, f.width);
        ds.Next();
        if (ds.Eof()) {
            footers(0);
            break;
        }
        std::vector<core::Variant> next = keys();
        level = n;
        for (int i = 0; i < n; ++i)
            if (next[i] != current[i]) {
                level = i;
                break;
            }
        if (level < n) {
            ds.Prior();  // footers print with the group's last row
            footers(level);
            ds.Next();
        }
        current = std::move(next);
    }
}

bool Engine::printBand(Band& b, Report& owner, double x, double width) {
    if (b.countPage_ != root_.pageNo_) b.count_ = 0, b.countPage_ = root_.pageNo_;
    // Counted before BeforePrint so that the handler reads the print in progress, and taken back
    // if the band is hidden, even by that handler.
    ++b.count_;
    ++b.total_;
    if (b.BeforePrint) b.BeforePrint(b);
    if (!b.visible) {
        --b.count_;
        --b.total_;
        return false;
    }
    if (b.newPage && !fresh_ && !inHeaders_) startPage();
    Laid laid = layOut(b, owner, width);
    const double top = place(laid, x, b);
    // Sub-reports can start pages. After that, top and bottom belong to an earlier page, so y_ is
    // left where the sub-report stopped.
    const int pageAfter = root_.pageNo_;
    const double bottom = y_;

    std::stable_sort(laid.subReports.begin(), laid.subReports.end(),
                     [](const auto& a, const auto& c) { return a.second < c.second; });
    for (auto& [s, subTop] : laid.subReports) {
        s->report().parent_ = &owner;
        if (root_.pageNo_ == pageAfter) y_ = top + subTop;
        flow(s->report(), x + s->left, s->width, false);
        if (root_.pageNo_ == pageAfter) y_ = std::max(y_, bottom);
    }
    for (Component* c : laid.printed)
        if (c->AfterPrint) c->AfterPrint(*c);
    if (b.AfterPrint) b.AfterPrint(b);
    return true;
}

// Works in band coordinates and places nothing on the page. Components with their own height are
// produced first, the band height follows from them, and parentHeight ones come last because they
// need it.
Engine::Laid Engine::layOut(Band& b, Report& owner, double width) {
    const PrintContext ctx = context(owner);
    struct Entry {
        Component* c;
        double height = 0;
        std::vector<Item> items;
        bool done = false;
    };
    std::vector<Entry> entries;
    std::map<QString, Entry*> byName;
    for (const auto& c : b.components()) {
        if (c->BeforePrint) c->BeforePrint(*c);
        if (!c->visible) continue;
        entries.push_back(Entry{c.get(), 0, {}, false});
    }
    // Pointers are taken only once entries has its final size, as push_back could move the
    // elements. With duplicate names the last one wins.
    for (Entry& e : entries) byName[e.c->name.toUpper()] = &e;
    for (Entry& e : entries) {
        if (e.c->parentHeight) continue;
        e.height = e.c->produce(ctx, e.c->height, e.items);
        e.done = true;
    }
    // How far a component moves down: as much as the one it follows stretched and moved.
    std::function<double(const Entry&, int)> shift = [&](const Entry& e, int depth) -> double {
        // The depth limit ends chains of components that follow each other in a circle. A target
        // that is hidden, unknown or parentHeight causes no shift.
        if (e.c->shiftRelativeTo.isEmpty() || depth > 32) return 0;
        auto it = byName.find(e.c->shiftRelativeTo.toUpper());
        if (it == byName.end() || !it->second->done) return 0;
        const Entry& ref = *it->second;
        return shift(ref, depth + 1) + std::max(0.0, ref.height - ref.c->height);
    };
    Laid laid;
    laid.height = b.height;
    std::vector<double> tops;
    for (const Entry& e : entries) {
        const double t = e.c->top + shift(e, 0);
        tops.push_back(t);
        // Only components that grew or moved enlarge the band, and the gap designed below them is
        // kept: in a band of 10, a component at 2 that grows from 5 to 12 gives 2 + 12 + 3 = 17.
        if (e.done && (e.height > e.c->height + kEps || t > e.c->top + kEps))
            laid.height = std::max(laid.height, t + e.height + std::max(0.0, b.height - e.c->top - e.c->height));
    }
    if (b.background.isValid()) {
        Item bg;
        bg.kind = ItemKind::Rect;
        bg.rect = QRectF(0, 0, width, laid.height);
        bg.fill = b.background;
        bg.penWidth = 0;
        bg.source = b.name;
        laid.items.push_back(bg);
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Entry& e = entries[i];
        if (!e.done) e.height = e.c->produce(ctx, std::max(0.0, laid.height - tops[i]), e.items);
        for (Item& item : e.items) {
            item.rect.translate(e.c->left, tops[i]);
            laid.items.push_back(std::move(item));
        }
        laid.printed.push_back(e.c);
        if (auto* sub = dynamic_cast<SubReport*>(e.c)) laid.subReports.emplace_back(sub, tops[i]);
    }
    return laid;
}

void Engine::put(const Item& item, double dx, double dy) {
    Item placed = item;
    placed.rect.translate(dx, dy);
    page_->items.push_back(std::move(placed));
}

double Engine::place(Laid& laid, double x, Band& b) {
    if (!inHeaders_) {
        // A band that does not fit first moves whole to a new page: with 10 mm left, one of 15
        // moves. On a fresh page moving would gain nothing, so the loop below cuts it.
        if (laid.height > bottom_ - y_ + kEps && !fresh_) {
            startPage();
            b.count_ = 1;
            b.countPage_ = root_.pageNo_;
        }
        fresh_ = false;
    }
    double offset = 0;  // band coordinate at the top of this page's part
    std::vector<Item> rest = std::move(laid.items);
    for (;;) {
        const double top = y_;
        const double avail = bottom_ - y_;
        // The last test covers headers that leave no room: the rest is put down past the bottom
        // edge, as starting more pages would never end.
        if (inHeaders_ || laid.height - offset <= avail + kEps || avail <= kEps) {
            for (const Item& i : rest) put(i, x, y_ - offset);
            y_ += laid.height - offset;
            return top;
        }
        // Cut between lines: no text or picture is split.
        double cut = offset + avail;
        // Repeats because a lower cut may cross another item: from 200, a text at 195 to 205
        // lowers it to 195, then one at 190 to 196 lowers it to 190. The cut stays beyond offset,
        // so each page makes progress.
        for (bool moved = true; moved;) {
            moved = false;
            for (const Item& i : rest)
                if (movesWhole(i) && itemTop(i) > offset + kEps && itemTop(i) < cut - kEps && itemBottom(i) > cut + kEps) {
                    cut = itemTop(i);
                    moved = true;
                }
        }
        std::vector<Item> next;
        for (Item& i : rest) {
            // A text or picture already at the top of this page's part is put here even if too
            // tall; sent on, it would never fit.
            if (itemBottom(i) <= cut + kEps || (movesWhole(i) && itemTop(i) <= offset + kEps)) {
                put(i, x, y_ - offset);
            } else if (itemTop(i) >= cut - kEps || movesWhole(i)) {
                next.push_back(std::move(i));
            } else {
                put(splitAt(i, cut), x, y_ - offset);
                next.push_back(std::move(i));
            }
        }
        rest = std::move(next);
        offset = cut;
        startPage();
        fresh_ = false;
    }
}

void Engine::startPage() {
    if (page_) endPage(false);
    const Paper& paper = root_.paper;
    doc_.pages.emplace_back();
    page_ = &doc_.pages.back();
    page_->number = doc_.pageCount();
    page_->width = paper.width();
    page_->height = paper.height();
    root_.pageNo_ = page_->number;
    const bool first = page_->number == 1;

    y_ = paper.margins.top;
    Band* footer = root_.findBand(BandKind::PageFooter);
    const bool footerHere = footer && footer->visible && (!first || footer->printOnFirstPage);
    // The footer is not laid out yet, so its design height is reserved, even if this proves to be
    // the last page. With a height of 297, a margin of 10 and a footer of 8, bottom_ is 279.
    bottom_ = paper.height() - paper.margins.bottom - (footerHere ? footer->height : 0);
    if (root_.OnStartPage) root_.OnStartPage(root_);

    const double x = paper.margins.left, w = paper.printableWidth();
    // Bands printed from here on move y_ down but leave fresh_ alone, so the first body band still
    // counts as first on the page.
    inHeaders_ = true;
    Band* header = root_.findBand(BandKind::PageHeader);
    if (header && (!first || header->printOnFirstPage)) printBand(*header, root_, x, w);
    if (!titlePrinted_) {
        titlePrinted_ = true;
        if (Band* title = root_.findBand(BandKind::Title)) printBand(*title, root_, x, w);
    }
    for (Flow* f : flows_) {
        if (Band* ch = f->report->findBand(BandKind::ColumnHeader)) printBand(*ch, *f->report, f->x, f->width);
        for (Group* g : f->openGroups)
            if (g->reprintHeader) printBand(g->header, *f->report, f->x, f->width);
    }
    inHeaders_ = false;
    fresh_ = true;
}

// Places the footer upwards from the bottom margin, independent of y_. On a single-page report
// both the first-page and the last-page option must allow it.
void Engine::endPage(bool last) {
    Band* footer = root_.findBand(BandKind::PageFooter);
    const bool first = page_->number == 1;
    if (footer && (!first || footer->printOnFirstPage) && (!last || footer->printOnLastPage)) {
        const Paper& paper = root_.paper;
        if (footer->countPage_ != root_.pageNo_) footer->count_ = 0, footer->countPage_ = root_.pageNo_;
        ++footer->count_;
        ++footer->total_;
        if (footer->BeforePrint) footer->BeforePrint(*footer);
        if (footer->visible) {
            Laid laid = layOut(*footer, root_, paper.printableWidth());
            const double top = paper.height() - paper.margins.bottom - laid.height;
            for (const Item& i : laid.items) put(i, paper.margins.left, top);
            for (Component* c : laid.printed)
                if (c->AfterPrint) c->AfterPrint(*c);
            if (footer->AfterPrint) footer->AfterPrint(*footer);
        }
    }
    if (root_.OnEndPage) root_.OnEndPage(root_);
}

}  // namespace report
