#include "host/PrintDialog.h"

#include "frame/ExportList.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>

namespace host {

PrintDialog::PrintDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Imprimir nota de entrada"));
    layouts_ = new QComboBox(this);
    for (const auto& e : frame::kExportacoesImpressao)
        layouts_->addItem(QString::fromLatin1(e.exportacao), QString::fromLatin1(e.exportacao));
    invoice_ = new QSpinBox(this);
    invoice_->setRange(1, 999999999);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Layout:"), layouts_);
    form->addRow(QStringLiteral("Sequencial da nota:"), invoice_);
    form->addRow(buttons);
}

QString PrintDialog::exportName() const { return layouts_->currentData().toString(); }
double PrintDialog::invoice() const { return invoice_->value(); }

}  // namespace host
