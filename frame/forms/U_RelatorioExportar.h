#pragma once
// The export dialog of the report screens: a format (Excel or PDF) and a path; "Salvar" writes
// the rows of the query to a spreadsheet or the report to a PDF file and stays open.
#include "frame/forms/C_Consult_Form5.h"

namespace db {
class DataSet;
}
namespace report {
class Report;
}
namespace ui {
class ComboBox;
class Edit;
class Label;
}  // namespace ui

class TF_RelatorioExportar : public TF_Consult_Form5 {
public:
    explicit TF_RelatorioExportar(QWidget* owner = nullptr);

    ui::Label* Label1;  // "Formato"
    ui::ComboBox* cxComboFormaExportar;
    ui::Label* Label2;  // "Caminho"
    ui::Edit* caminho;
    ui::SpeedButton* b_arquivo;

    // Set by the caller.
    db::DataSet* Q_Registro = nullptr;
    report::Report* ppRelatorio = nullptr;
    int NumeroTotalColunas = 0;

    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    void FormDestroy(QObject* Sender) override;
    // "&Salvar".
    void B_LocalizaClick(QObject* Sender) override;
    void b_arquivoClick(QObject* Sender);
};

extern TF_RelatorioExportar* F_RelatorioExportar;
