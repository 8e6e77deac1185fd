/*
 * Keeps one payable-title list alive at a time: a repeated call shows the existing form whatever
 * modal says, a modal call frees the form on leaving, and a non-modal call leaves it alive.
 */
#include "payables/U_Titulo_Pagar_Exportacao.h"

#include "frame/U_Library.h"
#include "payables/U_Titulo_Pagar.h"
#include "platform/core/ScopeGuard.h"

void Ex_F_Titulo_Pagar(void*, bool modal) {
    InicializaBiblioteca();
    // One list at a time: the detail reads the list through F_Titulo_Pagar.
    if (F_Titulo_Pagar) {
        F_Titulo_Pagar->Show();
        return;
    }
    F_Titulo_Pagar = ui::CreateForm<TF_Titulo_Pagar>();
    if (!modal) {
        F_Titulo_Pagar->Show();
        return;
    }
    const auto libera = core::onScopeExit([] {
        // The global is emptied before the free, so code run by the destructor does not find a
        // dying list.
        TF_Titulo_Pagar* lista = F_Titulo_Pagar;
        F_Titulo_Pagar = nullptr;
        if (lista) ui::Free(lista);
    });
    F_Titulo_Pagar->ShowModal();
}
