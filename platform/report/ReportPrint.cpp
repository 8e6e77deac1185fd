/*
 * Routes a report to its device: the installed screen callback, a printer, a PDF file or an
 * archive file. The screen callback receives the report itself, while the other three receive
 * pages already generated.
 */
#include "platform/core/Exceptions.h"
#include "platform/core/ScopeGuard.h"
#include "platform/report/Archive.h"
#include "platform/report/Devices.h"
#include "platform/report/Report.h"

namespace report {

namespace {

ScreenDevice& screenSlot() {
    static ScreenDevice device;
    return device;
}

}  // namespace

void setScreenDevice(ScreenDevice device) { screenSlot() = std::move(device); }

const ScreenDevice& screenDevice() { return screenSlot(); }

void Report::PrintTo(Device other, const QString& otherFile) {
    // The guard holds copies taken before the members change, and puts them back even when Print()
    // throws.
    const auto keep = core::onScopeExit([&r = *this, device = Device(device), file = QString(fileName)]() mutable {
        r.device = device;
        r.fileName = file;
    });
    device = other;
    if (!otherFile.isEmpty()) fileName = otherFile;
    Print();
}

void Report::Print() {
    switch (device) {
    case Device::Screen:
        if (!screenDevice()) throw core::Exception(QStringLiteral("Visualização de relatórios não disponível"));
        screenDevice()(*this);
        return;
    // The page range is applied for the printer alone; PDF and archive get the whole document.
    case Device::Printer: printToPrinter(generate().pageRange(fromPage, toPage), printerName, copies, name); return;
    case Device::PdfFile: printToPdf(generate(), fileName, name); return;
    case Device::Archive: saveArchive(generate(), fileName); return;
    }
}

}  // namespace report
