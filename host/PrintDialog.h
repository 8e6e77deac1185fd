#pragma once
// Asks the print layout (one of the library's print exports, by its name) and the invoice
// (chosen by its document number, supplier and dates among the stored ones).
#include <QDialog>

class QComboBox;

namespace db {
class Connection;
}

namespace host {

class PrintDialog : public QDialog {
public:
    PrintDialog(db::Connection& connection, QWidget* parent = nullptr);
    QString exportName() const;
    // The invoice's sequence; 0 when none is chosen.
    double invoice() const;

    // A layout's name as a clerk reads it: "ImprimeNotaEntradaDuramelContinuo" → "Duramel Continuo".
    static QString layoutName(const QString& routine);

private:
    QComboBox* layouts_;
    QComboBox* invoices_;
};

}  // namespace host
