#include "payables/U_Banco_Exportacao.h"

#include "frame/U_Library.h"
#include "payables/U_Banco.h"

void Ex_F_Banco(void*, bool modal) {
    InicializaBiblioteca();
    auto* lista = ui::CreateForm<TF_Banco>();
    if (!modal) {
        lista->Show();
        return;
    }
    struct Libera {
        TF_Banco* lista;
        ~Libera() { ui::Free(lista); }
    } libera{lista};
    lista->ShowModal();
}
