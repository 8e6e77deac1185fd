#pragma once
// The host's main window: the menus that call the library's exports.
#include "platform/dotmatrix/RDprint.h"

#include <QMainWindow>

#include <functional>

namespace host {

class ComprasLibrary;
struct HostSession;

class MainWindow : public QMainWindow {
public:
    MainWindow(ComprasLibrary& library, const HostSession& session, int language, QWidget* parent = nullptr);
    // The purchase-invoice list, as the menu opens it.
    void openInvoices(bool modal);
    // The bank list, for a look at the bank registry.
    void openBanks(bool modal);
    // The payable-title list, for a look at the titles.
    void openTitles(bool modal);
    void openOwnCTe(bool viagens);
    // The document manager on the company's finished cargo manifests (key 16 of the key list).
    void openManifests();
    void openOwnNFSe();
    // Asks the loading list's number, then opens the manager on its invoices.
    void openLoadingList();
    // The same with the billing-date control of the ERP's main screen and the date it chose.
    void openLoadingListWithBillingDate();
    void manageLoadingList(bool billingDate);
    void openDocumentModels();
    void generateSlips();
    // The point-of-sale stand-in on the company's coupons, beside the main window.
    void openCoupons();
    void openInvoiceLayouts();

    // Off: an export's error is only kept (lastError), as for a picture taken without anyone to
    // answer a message.
    void setShowErrors(bool show) { showErrors_ = show; }
    const QString& lastError() const { return lastError_; }

protected:
    // Closing the main window ends the host, whatever windows of the library are still open:
    // the event loop ends, so the library's exit runs and its windows go with it.
    void closeEvent(QCloseEvent* event) override;

private:
    void printInvoice();
    // Runs an export; its exceptions come back to the host as a message (a silent abort shows nothing).
    void call(const std::function<void()>& exportCall);

    ComprasLibrary& library_;
    const HostSession& session_;
    // The dot-matrix report object every print export gets, for the host's whole life: its
    // printer set-up is asked once.
    dotmatrix::TRDprint rdprint_;
    bool showErrors_ = true;
    QString lastError_;
};

}  // namespace host
