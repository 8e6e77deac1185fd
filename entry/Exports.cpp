// The purchase-invoice list as the host opens it.
#include "entry/Exports.h"

#include "entry/U_Nota_Entrada_Novo.h"
#include "frame/U_Global_Library.h"
#include "frame/U_Library.h"
#include "platform/core/DateTime.h"
#include "platform/core/ScopeGuard.h"
#include "platform/ui/Dialogs.h"

#include <cmath>

void Ex_F_Nota_Entrada_Novo(void*, bool modal) {
    InicializaBiblioteca();
    F_Nota_Entrada_Novo = ui::CreateForm<TF_Nota_Entrada_Novo>();
    if (!modal) {
        F_Nota_Entrada_Novo->Show();
        return;
    }
    // The modal list is freed on the way out, also when reading the server's clock fails.
    const auto libera = core::onScopeExit([] {
        TF_Nota_Entrada_Novo* lista = F_Nota_Entrada_Novo;
        F_Nota_Entrada_Novo = nullptr;
        if (lista) ui::Free(lista);
    });
    // Three hours apart at most. The two clocks are read one after the other, so a second of
    // tolerance keeps a difference of exactly 0.125 day opening the list.
    const double diferenca = DataHoraServidor() - core::Now();
    if (std::abs(diferenca) > 0.125 + 1.0 / 86400)
        ui::MessageDlg(QStringLiteral("Data/hora do servidor é muito diferente do computador local."), ui::mtWarning, ui::mbOK);
    else
        F_Nota_Entrada_Novo->ShowModal();
}
