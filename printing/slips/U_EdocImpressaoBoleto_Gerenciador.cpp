// The slip run behind the one the document manager starts after a send.
#include "frame/U_GeracaoBoletos.h"
#include "printing/slips/U_EdocImpressaoBoleto.h"

namespace {

bool gerarPeloGerenciador(const TGeracaoBoletos& g) {
    auto* form = ui::CreateForm<TF_eDocImpressaoBoleto>(nullptr);
    struct Libera {
        TF_eDocImpressaoBoleto* f;
        ~Libera() { ui::Free(f); }
    } libera{form};
    form->Empresa = g.Empresa;
    form->setEnviaBoletoApenasSeNaoExistir(g.EnviaBoletoApenasSeNaoExistir);
    form->GerenciarGeracaoBoleto(g.Reenviar ? TOperacaoBoleto::opReenviar : TOperacaoBoleto::opEnviar, g.Enviar, g.SomenteLinhaDigitavel);
    return form->ResultadoGeracao;
}

const bool geracaoInstalada = (DefineGeracaoBoletos(&gerarPeloGerenciador), true);

}  // namespace
