#pragma once
// The menu of the browse lists: Novo1 (Ins), Altera1 (Alt+Enter), Exclui1 (Ctrl+Del), N1,
// Filtro1 (Ctrl+F), Imprime1 (Ctrl+P), N2, Sair1 (Alt+F4); each item clicks its button.
class QObject;
namespace ui {
class Form;
class MenuItem;
class PopupMenu;
class SpeedButton;
}  // namespace ui

struct MenuLista {
    ui::PopupMenu* PopupMenu1 = nullptr;
    ui::MenuItem *Novo1 = nullptr, *Altera1 = nullptr, *Exclui1 = nullptr, *N1 = nullptr, *Filtro1 = nullptr,
                 *Imprime1 = nullptr, *N2 = nullptr, *Sair1 = nullptr;
};

struct BotoesLista {
    ui::SpeedButton *B_Novo, *B_Altera, *B_Exclui, *B_Filtro, *B_Print, *B_Sair;
};

// Made as the form's menu; the items click the buttons given.
MenuLista CriaMenuLista(ui::Form* form, const BotoesLista& botoes);

// The menu on the list's own buttons, its items kept in the form's members of the same names.
template <class F>
void MontaMenuLista(F& form) {
    const MenuLista m =
        CriaMenuLista(&form, {form.B_Novo, form.B_Altera, form.B_Exclui, form.B_Filtro, form.B_Print, form.B_Sair});
    form.PopupMenu1 = m.PopupMenu1;
    form.Novo1 = m.Novo1;
    form.Altera1 = m.Altera1;
    form.Exclui1 = m.Exclui1;
    form.N1 = m.N1;
    form.Filtro1 = m.Filtro1;
    form.Imprime1 = m.Imprime1;
    form.N2 = m.N2;
    form.Sair1 = m.Sair1;
}
