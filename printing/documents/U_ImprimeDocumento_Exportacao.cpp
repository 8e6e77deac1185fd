/*
 * Opens the document-model screen for the host, raising the one already open or creating a new
 * one, modal or not.
 */
#include "printing/documents/U_ImprimeDocumento_Exportacao.h"

#include "frame/U_Library.h"
#include "platform/core/ScopeGuard.h"
#include "printing/documents/U_ImprimeDocumento.h"

void Ex_F_ImprimeDocumento(void*, bool modal) {
    InicializaBiblioteca();
    if (F_ImprimeDocumento) {
        F_ImprimeDocumento->Show();
        F_ImprimeDocumento->activate();
        return;
    }
    F_ImprimeDocumento = ui::CreateForm<TF_ImprimeDocumento>();
    if (!modal) {
        F_ImprimeDocumento->Show();
        return;
    }
    // Clearing the global before the free lets the next call create a new form.
    const auto libera = core::onScopeExit([] {
        TF_ImprimeDocumento* f = F_ImprimeDocumento;
        F_ImprimeDocumento = nullptr;
        if (f) ui::Free(f);
    });
    F_ImprimeDocumento->ShowModal();
}
