// The unattended import of one CT-e of an older layout for the Multi CT-e feed: "1.04" and
// "2.0" through the oldest form, any other through the V2 form; both are given the document's
// text and bound before they load it.
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V2_Novo.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "xmlimport/NotaDaImportacao.h"
#include "frame/forms/NumEdit.h"
#include "platform/core/ScopeGuard.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/UnattendedDialogs.h"

// The layout picks the form's class, but what follows the load goes through the common base
// pointer, so each branch has to leave form set.
void ImportaMultiCTeAnterior(const TImportacaoMultiCTe& Dados, const QString& Versao, QWidget* Owner) {
    ui::UnattendedScope semDialogos;
    TF_DE_PARA_Produtos_Anterior* form = nullptr;
    // Runs on a return and on an exception alike. It captures form by reference because the
    // pointer is still null here, and being declared after semDialogos it frees the form before
    // the unattended scope ends.
    const auto fim = core::onScopeExit([&form] {
        ImportacaoAutomatica = false;
        if (form) ui::Free(form);
    });
    ImportacaoAutomatica = true;
    if (Versao == QLatin1String("1.04") || Versao == QLatin1String("2.0")) {
        auto* f = ui::CreateForm<TF_Nota_Entrada_DE_PARA_Produtos>(Owner);
        // Both pointers are set before the load, so the guard can free the form if a later step
        // throws.
        form = F_Nota_Entrada_DE_PARA_Produtos = f;
        TContextoDadosXML c;
        c.RGPTIPO = 1;
        c.edt_ChaveAcesso = Dados.nChaveAcesso;
        c.codEmpresa = Dados.CodigoEmpresa;
        c.UfEmpresa = Dados.UfEmpresa;
        f->DefineContexto(c);
        f->XMLDocument1.SetActive(false);
        f->XMLDocument1.LoadFromXML(Dados.XML);
        f->ExecutaWS();
    } else {
        auto* f = ui::CreateForm<TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo>(Owner);
        form = F_Nota_Entrada_DE_PARA_Produtos_V2_Novo = f;
        f->CodigoEmpresa = Dados.CodigoEmpresa;
        f->UfEmpresa = Dados.UfEmpresa;
        f->nChaveAcesso = Dados.nChaveAcesso;
        f->nEspecie = Dados.nEspecie;
        f->XMLDocument1.SetActive(false);
        f->XMLDocument1.LoadFromXML(Dados.XML);
        f->ExecutaWS(QStringLiteral("CTE"));
    }
    // The dates and the category are written after FormShow, so the values of Dados stand over
    // whatever it leaves in those fields.
    form->FormShow(form);
    form->edt_DataEmi->setDate(Dados.DataEmissao);
    form->edt_Data->setDate(Dados.DataEntrada);
    form->edt_CategoriaEntrada->setValue(Dados.CategoriaEntrada);
    // No user leaves the field here, so its exit handler is called by hand, before the save.
    form->edt_CategoriaEntradaExit(nullptr);
    form->B_GravaClick(nullptr);
}
