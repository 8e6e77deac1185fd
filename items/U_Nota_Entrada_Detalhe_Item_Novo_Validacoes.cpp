// The asset and CIAP members the invoice detail calls on the item screen while it posts or
// deletes an item. Members whose work comes with their own tabs say so instead of passing.
#include "items/U_Nota_Entrada_Detalhe_Item_Novo.h"

#include "entry/U_Nota_Entrada_Detalhe_Novo.h"
#include "entry/U_Nota_Entrada_Detalhe_Novo_Apoio.h"
#include "entry/U_Nota_Entrada_Novo.h"
#include "frame/U_Global_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Rounding.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

using namespace apoio_nota_entrada;

// ---- asset and CIAP ----

bool TF_Nota_Entrada_Detalhe_Item_Novo::GerarBem() {
    if (controle_patrimonial != 1) return false;
    throw core::Exception(MensagemFuncaoIndisponivel);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::atualizaDadosBemPatrimonio() {
    if (controle_patrimonial != 1) return;
    throw core::Exception(MensagemFuncaoIndisponivel);
}

bool TF_Nota_Entrada_Detalhe_Item_Novo::validaSomaParcelaCIAPBem() {
    if (!item().Active() || item().IsEmpty() || Numero(campo(QStringLiteral("GERAR_CIAP_BEM"))) != 1) return true;
    throw core::Exception(MensagemFuncaoIndisponivel);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::excluirCiapItem(double SequencialItemEntrada) {
    auto q = Consulta(QStringLiteral("BEGIN DELETE FROM PALUN_MAT.ITEM_ENTRADA_BEM_CIAP WHERE SEQUENCIAL_ITEM_ENTRADA = "
                                     ":SEQUENCIAL_ITEM_ENTRADA; COMMIT; END;"));
    q->ParamByName(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).setValue(SequencialItemEntrada);
    q->ExecSQL();
}
