#pragma once
// The due-date buttons of the financial tab with their pop-up entries, set together.
#include "entry/U_Nota_Entrada_Detalhe_Novo.h"
#include "platform/ui/Menus.h"

inline void HabilitaBotoesVencimento(TF_Nota_Entrada_Detalhe_Novo& d, bool Adiciona, bool Modifica, bool Exclui) {
    d.b_add_vencimento->setEnabled(Adiciona);
    d.Adiciona2->setEnabled(Adiciona);
    d.b_modifica_vencimento->setEnabled(Modifica);
    d.Modifica2->setEnabled(Modifica);
    d.b_exclui_vencimento->setEnabled(Exclui);
    d.Exclui2->setEnabled(Exclui);
}
