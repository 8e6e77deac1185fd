/*
 * Sets up the library before creating the slip form, gives the form the current company, runs the
 * slips in viewing mode and frees the form even if the run throws.
 */
#include "printing/slips/U_EdocImpressaoBoleto_Exportacao.h"

#include "frame/U_Global_Library.h"
#include "frame/U_Library.h"
#include "platform/core/ScopeGuard.h"
#include "printing/slips/U_EdocImpressaoBoleto.h"

void Ex_GeraBoletos(void*) {
    InicializaBiblioteca();
    TF_eDocImpressaoBoleto* f = ui::CreateForm<TF_eDocImpressaoBoleto>();
    const auto libera = core::onScopeExit([f] { ui::Free(f); });
    f->Empresa = core::VarToFloat(EmpresaAtual());
    f->setEnviaBoletoApenasSeNaoExistir(0);
    f->GerenciarGeracaoBoleto(TOperacaoBoleto::opVisualizar, true, false);
}
