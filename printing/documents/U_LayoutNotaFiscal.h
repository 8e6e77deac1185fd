#pragma once
// The stored invoice print layouts: the list, and the paper forms this application registers
// for the printer before invoices print on them.
#include "frame/forms/C_EntryGrid5.h"

class TF_LayoutNotaFiscalDetalhe;

class TF_LayoutNotaFiscal : public TF_EntryGrid5 {
public:
    explicit TF_LayoutNotaFiscal(QWidget* owner = nullptr);
    ~TF_LayoutNotaFiscal() override;

    ui::DBGrid* cxGrid1;

    void FormCreate(QObject* Sender) override;
    void FormDestroy(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    void MainTableAfterInsert(db::DataSet& DataSet);
    void B_NovoClick(QObject* Sender);
    void B_AlteraClick(QObject* Sender) override;
    void B_ExcluiClick(QObject* Sender) override;

    // Registers a paper ax × ay cm for this application's prints and chooses it; with no
    // printer installed nothing happens. Sizes outside 1 to 100 cm are refused.
    void SetCustomForm(const QString& FormName, int ax, int ay);
    // Makes a registered paper the one this application's jobs print on.
    void SetFormToPrinter(const QString& FormName);
};

extern TF_LayoutNotaFiscal* F_LayoutNotaFiscal;
