// The manager's document facades: each button tells the kind of document from the tab that
// shows and hands it to that kind's operation.
#include "edoc/U_eDoc.h"

#include "edoc/U_Inutilizacao_CTe.h"
#include "edoc/U_Inutilizacao_eDoc.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"

namespace {

template <class Dialogo>
struct Libera {
    Dialogo* d;
    ~Libera() { ui::Free(d); }
};

}  // namespace

void TF_eDoc::btnInutilizaClick(QObject*) { inutilizarFacade(); }

void TF_eDoc::inutilizarFacade() {
    if (abaMDFeAtiva()) {
        ui::MessageDlg(QStringLiteral("Falta Desenvolver!"), ui::mtWarning, ui::mbOK);
        return;
    }
    if (abaCTeAtiva()) {
        auto* dialogo = ui::CreateForm<TF_Inutilizacao_CTe>(this);
        const Libera<TF_Inutilizacao_CTe> libera{dialogo};
        dialogo->ShowModal();
        return;
    }
    auto* dialogo = ui::CreateForm<TF_Inutilizacao_eDoc>(this);
    const Libera<TF_Inutilizacao_eDoc> libera{dialogo};
    const bool nfse = TabSheetNFSe->TabVisible() && PageControl1->ActivePage() == TabSheetNFSe;
    dialogo->setarTipoInutilizacao(nfse ? 1 : 0);
    dialogo->ShowModal();
}
