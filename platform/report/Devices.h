#pragma once
// Where a laid-out report goes: any paged device (PDF file, printer), and the
// screen through a preview the application installs.
#include "platform/report/Page.h"

#include <functional>

class QPagedPaintDevice;

namespace report {

class Report;

// Paints every page onto a paged device that has not been painted on yet, each page
// with its own size and orientation and no margins. Raises when painting cannot start.
void paintDocument(QPagedPaintDevice& device, const Document& doc);
// A PDF file; raises core::Exception when it cannot be written.
void printToPdf(const Document& doc, const QString& fileName, const QString& title = {});
// The named printer (empty: the default one) with a number of copies.
void printToPrinter(const Document& doc, const QString& printerName, int copies, const QString& jobName = {});

// The preview for Device::Screen: shows the report (generating it as it needs).
using ScreenDevice = std::function<void(Report&)>;
void setScreenDevice(ScreenDevice device);
const ScreenDevice& screenDevice();

}  // namespace report
