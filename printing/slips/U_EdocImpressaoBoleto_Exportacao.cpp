#include "printing/slips/U_EdocImpressaoBoleto_Exportacao.h"

#include "frame/U_Global_Library.h"
#include "frame/U_Library.h"
#include "printing/slips/U_EdocImpressaoBoleto.h"

void Ex_GeraBoletos(void*) {
    InicializaBiblioteca();
    struct Libera {
        TF_eDocImpressaoBoleto* f;
        ~Libera() { ui::Free(f); }
    } form{ui::CreateForm<TF_eDocImpressaoBoleto>()};
    form.f->Empresa = core::VarToFloat(EmpresaAtual());
    form.f->setEnviaBoletoApenasSeNaoExistir(0);
    form.f->GerenciarGeracaoBoleto(TOperacaoBoleto::opVisualizar, true, false);
}
