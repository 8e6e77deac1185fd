#include "printing/documents/U_ImprimeDocumento_Exportacao.h"

#include "frame/U_Library.h"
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
    struct Libera {
        ~Libera() {
            TF_ImprimeDocumento* f = F_ImprimeDocumento;
            F_ImprimeDocumento = nullptr;
            if (f) ui::Free(f);
        }
    } libera;
    F_ImprimeDocumento->ShowModal();
}
