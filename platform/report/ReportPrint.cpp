#include "platform/core/Exceptions.h"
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
    struct Keep {
        Report& r;
        Device device;
        QString file;
        ~Keep() {
            r.device = device;
            r.fileName = file;
        }
    } keep{*this, device, fileName};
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
    case Device::Printer: printToPrinter(generate().pageRange(fromPage, toPage), printerName, copies, name); return;
    case Device::PdfFile: printToPdf(generate(), fileName, name); return;
    case Device::Archive: saveArchive(generate(), fileName); return;
    }
}

}  // namespace report
