#pragma once
// The named papers this application registered for its printers (the spooler's own forms are
// never touched), the one chosen for the next prints, and the printers the system offers.
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace report {

struct NamedPaper {
    QString name;
    double width = 0, height = 0;  // mm
};

// Registers (or replaces, by name in any case) a paper and chooses it for the next prints.
void registerPaper(const QString& name, double widthMm, double heightMm);
const std::vector<NamedPaper>& registeredPapers();
std::optional<NamedPaper> findPaper(const QString& name);
// The paper the next prints go on; none until one is chosen.
std::optional<NamedPaper> selectedPaper();
void selectPaper(const QString& name);  // an unknown name chooses none
// Forgets every registered paper and the choice.
void clearPapers();

// The installed printers; tests replace the source. Returns the previous one.
using PrinterListFn = std::function<QStringList()>;
PrinterListFn setPrinterList(PrinterListFn source);
QStringList availablePrinters();

}  // namespace report
