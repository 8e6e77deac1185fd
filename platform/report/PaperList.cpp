/*
 * Holds a process-wide list of named papers with the current choice, and a replaceable source of
 * printer names. Both live in function-local statics that are created on first use. The choice is
 * kept as a name and looked up again on each read, so it follows a paper that is registered anew.
 */
#include "platform/report/PaperList.h"

#include <QPrinterInfo>

#include <algorithm>

namespace report {

namespace {

struct Papers {
    std::vector<NamedPaper> list;
    QString selected;
};

Papers& papers() {
    static Papers p;
    return p;
}

std::vector<NamedPaper>::iterator find(const QString& name) {
    auto& l = papers().list;
    return std::find_if(l.begin(), l.end(), [&](const NamedPaper& p) { return p.name.compare(name, Qt::CaseInsensitive) == 0; });
}

PrinterListFn& printerSource() {
    static PrinterListFn source = [] { return QPrinterInfo::availablePrinterNames(); };
    return source;
}

}  // namespace

void registerPaper(const QString& name, double widthMm, double heightMm) {
    auto it = find(name);
    // A paper of the same name in any case is dropped first, so names stay unique; the replacement
    // goes to the end of the list.
    if (it != papers().list.end()) papers().list.erase(it);
    papers().list.push_back({name, widthMm, heightMm});
    papers().selected = name;
}

const std::vector<NamedPaper>& registeredPapers() { return papers().list; }

std::optional<NamedPaper> findPaper(const QString& name) {
    auto it = find(name);
    if (it == papers().list.end()) return std::nullopt;
    return *it;
}

std::optional<NamedPaper> selectedPaper() { return findPaper(papers().selected); }

void selectPaper(const QString& name) { papers().selected = findPaper(name) ? name : QString(); }

void clearPapers() { papers() = {}; }

PrinterListFn setPrinterList(PrinterListFn source) {
    PrinterListFn previous = std::move(printerSource());
    printerSource() = std::move(source);
    return previous;
}

// An empty source gives no printers, where calling it would throw std::bad_function_call.
QStringList availablePrinters() { return printerSource() ? printerSource()() : QStringList(); }

}  // namespace report
