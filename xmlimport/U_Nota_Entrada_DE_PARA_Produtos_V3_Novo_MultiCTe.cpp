// The unattended import of one CT-e for the Multi CT-e feed, in the order the feed runs it.
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "xmlimport/NotaDaImportacao.h"
#include "frame/forms/NumEdit.h"
#include "platform/core/ScopeGuard.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/UnattendedDialogs.h"

// Runs one CT-e through the import form with no user present. The form is created and filled from
// Dados, the XML is parsed, the form's own steps load the note, and the category exit and save
// handlers are then called directly. The scope guard is set up before the flag is raised, so
// ImportacaoAutomatica is lowered and the form freed even when a step throws.
void ImportaMultiCTe(const TImportacaoMultiCTe& Dados) {
    ui::UnattendedScope semDialogos;
    auto* form = ui::CreateForm<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo>(nullptr);
    F_Nota_Entrada_DE_PARA_Produtos_V3_Novo = form;
    const auto fim = core::onScopeExit([form] {
        ImportacaoAutomatica = false;
        ui::Free(form);
    });
    ImportacaoAutomatica = true;
    form->CodigoEmpresa = Dados.CodigoEmpresa;
    form->UfEmpresa = Dados.UfEmpresa;
    form->nChaveAcesso = Dados.nChaveAcesso;
    form->nEspecie = Dados.nEspecie;
    form->MultiCte_CONTA = Dados.MultiCte_CONTA;
    form->MultiCte_OBJETO_CUSTO = Dados.MultiCte_OBJETO_CUSTO;
    form->MultiCte_DESCR_CONTA_CONTABIL_MC = Dados.MultiCte_DESCR_CONTA_CONTABIL_MC;
    form->MultiCte_DESCR_OBJETO_CUSTO_MC = Dados.MultiCte_DESCR_OBJETO_CUSTO_MC;
    form->XMLDocument1.LoadFromXML(Dados.XML);
    form->ExecutaWS(Dados.nEspecie);
    form->HabilitaDesabilitaImpostoEntradaAutomatico();
    form->CarregaDadosNotaFiscal();
    // Set after CarregaDadosNotaFiscal, so the dates and category from Dados are in the fields
    // when the handlers below run.
    form->edt_DataEmi->setDate(Dados.DataEmissao);
    form->edt_Data->setDate(Dados.DataEntrada);
    form->edt_CategoriaEntrada->setValue(Dados.CategoriaEntrada);
    form->edt_CategoriaEntradaExit(nullptr);
    form->B_GravaClick(nullptr);
}
