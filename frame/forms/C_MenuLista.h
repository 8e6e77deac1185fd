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
