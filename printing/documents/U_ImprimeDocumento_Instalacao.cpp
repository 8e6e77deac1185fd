// The print of a document model without its screen, for the units that do not see the form.
#include "frame/U_ImpressaoDocumento.h"
#include "platform/core/ScopeGuard.h"
#include "platform/ui/Form.h"
#include "printing/documents/U_ImprimeDocumento.h"

namespace {

void imprimeSemTelaInstalado(double IdDocumento, const db::Params& Parametros, QObject* Sender) {
    auto* form = ui::CreateForm<TF_ImprimeDocumento>(nullptr);
    const auto libera = core::onScopeExit([f = form] { ui::Free(f); });
    form->ImprimeDocumentoSemTela(IdDocumento, Parametros, Sender ? Sender : form->B_Visualiza);
}

const bool impressaoDocumentoInstalada = (DefineImpressaoDocumento(&imprimeSemTelaInstalado), true);

}  // namespace
