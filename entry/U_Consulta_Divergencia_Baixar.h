#pragma once
// The justification of a divergence write-off: one memo of at most 250 characters, refused
// when empty.
#include "frame/forms/C_Filter.h"

namespace ui {
class Memo;
class MenuItem;
class PopupMenu;
}  // namespace ui

class TF_Consulta_Divergencia_Baixar : public TFilter {
public:
    explicit TF_Consulta_Divergencia_Baixar(QWidget* owner = nullptr);

    ui::Memo* Memo1;
    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* Cancela1;  // Esc

    void FormShow(QObject* Sender);
    void B_OKClick(QObject* Sender) override;
    void B_CancelaClick(QObject* Sender) override;
};

extern TF_Consulta_Divergencia_Baixar* F_Consulta_Divergencia_Baixar;
