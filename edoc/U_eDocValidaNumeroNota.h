#pragma once
// Before notes print on numbered paper forms: the user types the number of the first form in the
// printer, and the run goes on only when it is the number the first note takes.
#include "frame/forms/C_Filter5.h"

namespace ui {
class Edit;
class GroupBox;
class Label;
}  // namespace ui

class TF_eDocValidaNumeroNota : public TFilter5 {
public:
    explicit TF_eDocValidaNumeroNota(QWidget* owner = nullptr);

    ui::GroupBox* GroupBox1;
    ui::Label* Label1;
    ui::Edit* Edit1;
    double v_numero_nota = 0;  // set by the caller

    // OK only when the typed text is, as a number, the expected one.
    void SpeedButton2Click(QObject* Sender) override;
};

extern TF_eDocValidaNumeroNota* F_eDocValidaNumeroNota;
