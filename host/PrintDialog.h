#pragma once
// Asks the print layout (one of the library's print exports) and the invoice.
#include <QDialog>

class QComboBox;
class QSpinBox;

namespace host {

class PrintDialog : public QDialog {
    Q_OBJECT
public:
    explicit PrintDialog(QWidget* parent = nullptr);
    QString exportName() const;
    double invoice() const;

private:
    QComboBox* layouts_;
    QSpinBox* invoice_;
};

}  // namespace host
