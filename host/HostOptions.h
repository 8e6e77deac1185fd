#pragma once
// The host's command line.
#include <QString>
#include <QStringList>

#include <optional>

namespace host {

struct HostOptions {
    QString database;    // empty: the embedded file under the application data folder
    QString user;        // empty: the demo login from the settings
    QString password;
    double company = 1;
    int language = 1;    // 1 Portuguese, 2 Spanish, 3 English
    QString screenshot;  // save the main window (or the list opened) as PNG and exit
    bool invoices = false;  // open the purchase-invoice list at start
    bool banks = false;     // open the bank list at start
    bool titles = false;    // open the payable-title list at start
    QString library;     // empty: <exe dir>/../lib/libpalun_compras.so
    QString createDatabase;  // a PostgreSQL address: create the system's database there and exit
    bool force = false;      // with createDatabase: replace what the database holds
    QString supplierDocument;  // an NF-e: add its emitter to the supplier register and exit
};

// Raises std::runtime_error with a Portuguese text on a bad option.
HostOptions parseOptions(const QStringList& arguments);

}  // namespace host
