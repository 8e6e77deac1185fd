#pragma once
// The recipient's manifest of the documents ticked on the list's XML tab: the event, the keys
// (filled by the list) and the justification. The list sends; the dialog sends nothing.
#include "frame/forms/C_Filter5.h"

namespace ui {
class ComboBox;
class DateTimeEdit;
class Edit;
class Memo;
}  // namespace ui

class TF_Notas_Destinadas_Mde : public TFilter5 {
public:
    explicit TF_Notas_Destinadas_Mde(QWidget* owner = nullptr);
    ~TF_Notas_Destinadas_Mde() override;

    ui::Memo* Memo1;  // the keys, one a line
    ui::DateTimeEdit* cxDataEvento;
    ui::Edit* edFuso;
    ui::ComboBox* ComboBox1;  // the event
    ui::Memo* Memo2;          // the justification
};

extern TF_Notas_Destinadas_Mde* F_Notas_Destinadas_Mde;
