// The slip run behind the one the document manager starts after a send, and its trade bills.
#include "frame/U_GeracaoBoletos.h"

#include "platform/core/Exceptions.h"
#include "platform/core/ScopeGuard.h"
#include "frame/forms/U_Preview.h"
#include "printing/slips/U_EdocImpressaoBoleto.h"

namespace {

// Runs one generation on a form created just for this call and returns its ResultadoGeracao; a
// false result with text in FalhaImpressao leaves as an exception instead.
bool gerarPeloGerenciador(const TGeracaoBoletos& g) {
    auto* form = ui::CreateForm<TF_eDocImpressaoBoleto>(nullptr);
    // Frees the form on each way out, the throw below included.
    const auto libera = core::onScopeExit([f = form] { ui::Free(f); });
    form->Empresa = g.Empresa;
    form->setEnviaBoletoApenasSeNaoExistir(g.EnviaBoletoApenasSeNaoExistir);
    // Visualizar wins over Reenviar when both are set; with neither, the operation is a send.
    const TOperacaoBoleto operacao = g.Visualizar ? TOperacaoBoleto::opVisualizar
                                     : g.Reenviar ? TOperacaoBoleto::opReenviar
                                                  : TOperacaoBoleto::opEnviar;
    form->GerenciarGeracaoBoleto(operacao, g.Enviar, g.SomenteLinhaDigitavel);
    // The slips were stored: what kept them from the viewer or the printer is said.
    if (!form->ResultadoGeracao && !form->FalhaImpressao.isEmpty()) throw core::Exception(form->FalhaImpressao);
    return form->ResultadoGeracao;
}

bool imprimirDuplicatasPeloGerenciador(double Empresa, const QString& sql) {
    auto* form = ui::CreateForm<TF_eDocImpressaoBoleto>(nullptr);
    const auto libera = core::onScopeExit([f = form] { ui::Free(f); });
    form->Empresa = Empresa;
    form->setEnviaBoletoApenasSeNaoExistir(0);
    form->Q_Duplicata.Close();
    // A blank text keeps the SQL the query already has.
    if (!sql.trimmed().isEmpty()) form->Q_Duplicata.SQL().setText(sql);
    form->Q_Duplicata.Open();
    // False tells the caller that no trade bill was found and no preview opened.
    if (form->Q_Duplicata.IsEmpty()) return false;
    form->ppRpDuplicata.device = report::Device::Screen;
    ExecutaPreview(form->ppRpDuplicata);
    return true;
}

// The comma expression runs both registrations during static initialisation; the constant exists
// only to carry them.
const bool geracaoInstalada = (DefineGeracaoBoletos(&gerarPeloGerenciador), DefineImpressaoDuplicatas(&imprimirDuplicatasPeloGerenciador), true);

}  // namespace
