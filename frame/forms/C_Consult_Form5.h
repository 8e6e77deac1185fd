#pragma once
// Consultation base: search, details, print and chart buttons, and the title-click sort.
#include "frame/forms/C_Form5.h"

class TPrintDialog;
namespace ui {
class GridColumn;
}

class TF_Consult_Form5 : public TF_Single_Form5 {
public:
    explicit TF_Consult_Form5(QWidget* owner = nullptr, const QString& name = QStringLiteral("F_Consult_Form5"));

    ui::SpeedButton* B_Localiza;
    ui::SpeedButton* b_detalhe;
    ui::SpeedButton* b_imprime;
    ui::SpeedButton* b_grafico;
    TPrintDialog* PrintDialog1;  // for the descendants' prints

    // Clears the focus so that the edit being typed in writes its value; the descendant searches.
    virtual void B_LocalizaClick(QObject* Sender);
    // Sorts the grid's query by the column, always ascending.
    void CliqueTitulo(ui::GridColumn& Column);
};
