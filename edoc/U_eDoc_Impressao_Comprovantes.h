#pragma once
// Which receipts of the selected notes the manager prints: the delivery receipt and the list of
// receipt stubs, printed or previewed. The manager prints them when the dialog closes with OK.
#include "frame/forms/U_Print_Form.h"

namespace ui {
class CheckBox;
}

class TF_eDoc_Impressao_Comprovantes : public TF_Print_Form5 {
public:
    explicit TF_eDoc_Impressao_Comprovantes(QWidget* owner = nullptr);
    ~TF_eDoc_Impressao_Comprovantes() override;

    ui::CheckBox *cbxComprovanteEntrega, *cbxRelacaoCanhotos;
    // True: preview; false: print.
    bool vVisualiza = false;

    void FormShow(QObject* Sender);
    void B_ImprimeClick(QObject* Sender) override;
    void B_VisualizaClick(QObject* Sender) override;
    void B_SairClick(QObject* Sender) override;

private:
    // OK with `visualiza` when a box is ticked; else the warning and the dialog stays.
    void confirma(bool visualiza);
};

extern TF_eDoc_Impressao_Comprovantes* F_eDoc_Impressao_Comprovantes;
