#include "edoc/U_eDoc_Exportacao.h"

#include "edoc/U_eDoc.h"
#include "frame/U_Library.h"

void Ex_F_eDoc_MDFe(void*) {
    InicializaBiblioteca();
    auto* gerenciador = ui::CreateForm<TF_eDoc>();
    struct Libera {
        TF_eDoc* f;
        ~Libera() { ui::Free(f); }
    } libera{gerenciador};
    gerenciador->gerenciarMDFe();
}
