/*
 * Opens the bank list window. A modal one is freed when ShowModal ends, even by an exception;
 * otherwise it stays open after the return.
 */
#include "payables/U_Banco_Exportacao.h"

#include "frame/U_Library.h"
#include "payables/U_Banco.h"
#include "platform/core/ScopeGuard.h"

void Ex_F_Banco(void*, bool modal) {
    InicializaBiblioteca();
    auto* lista = ui::CreateForm<TF_Banco>();
    if (!modal) {
        lista->Show();
        return;
    }
    const auto libera = core::onScopeExit([lista] { ui::Free(lista); });
    lista->ShowModal();
}
