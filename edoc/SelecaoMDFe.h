// The common frame of the actions over the ticked manifests of the MDF-e tab.
#pragma once

#include "edoc/U_eDoc.h"
#include "platform/core/Exceptions.h"

#include <exception>

namespace edoc {

// Runs the action; whatever happens the manifests' ticks come back, an abort goes on, and any other
// failure ends the action with its text in red (after a blank red line when asked).
template <class Acao>
void sobreSelecaoMDFe(TF_eDoc& form, db::DataSet& selecao, bool linhaAntesDoErro, Acao&& acao) {
    try {
        acao();
    } catch (const core::EAbort&) {
        form.remarcarSelecaoMDFe(selecao);
        throw;
    } catch (const std::exception& e) {
        form.remarcarSelecaoMDFe(selecao);
        if (linhaAntesDoErro) form.exibirLog(QString(), ui::clRed);
        form.exibirLog(QString::fromUtf8(e.what()), ui::clRed);
    }
}

}  // namespace edoc
