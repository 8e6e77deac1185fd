/*
 * Shows the stored layout list as a modal window, does nothing while one is already open, and
 * clears the global before freeing the form on leaving.
 */
#include "printing/documents/U_LayoutNotaFiscal_Exportacao.h"

#include "frame/U_Library.h"
#include "platform/core/ScopeGuard.h"
#include "printing/documents/U_LayoutNotaFiscal.h"

void Ex_F_LayoutNotaFiscal(void*) {
    InicializaBiblioteca();
    if (F_LayoutNotaFiscal) return;
    F_LayoutNotaFiscal = ui::CreateForm<TF_LayoutNotaFiscal>();
    const auto libera = core::onScopeExit([] {
        TF_LayoutNotaFiscal* f = F_LayoutNotaFiscal;
        F_LayoutNotaFiscal = nullptr;
        if (f) ui::Free(f);
    });
    F_LayoutNotaFiscal->ShowModal();
}
