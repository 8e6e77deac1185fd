/*
 * Sends a document to a system printer by setting up a QPrinter and handing it to paintDocument;
 * an empty document starts no job.
 */
#include "platform/report/Devices.h"

#include <QPrinter>

namespace report {

void printToPrinter(const Document& doc, const QString& printerName, int copies, const QString& jobName) {
    if (doc.pages.empty()) return;
    QPrinter printer(QPrinter::HighResolution);
    if (!printerName.isEmpty()) printer.setPrinterName(printerName);
    printer.setCopyCount(std::max(1, copies));
    printer.setDocName(jobName);
    // Puts the origin at the sheet's corner instead of the printable area's.
    printer.setFullPage(true);
    paintDocument(printer, doc);
}

}  // namespace report
