/*
 * Forwards the point of sale's calls to the shared manager form. Null pointers become empty texts
 * or a default emission form, and the result is copied out when the caller gives a place for it.
 */
#include "edoc/U_eDoc_CFe_Exportacao.h"

#include "edoc/U_eDoc_NFCe_Exportacao.h"

namespace cfe_exportacao {
const QString& texto(const QString* t) {
    // Static, so the reference returned for a null pointer stays valid after the call.
    static const QString vazio;
    return t ? *t : vazio;
}
}  // namespace cfe_exportacao

void Ex_CFe_Enviar(double idCupom, ui::RichLog* mmFita, const TFormaEmissao* forma, TRetornoManager* retorno) {
    const TRetornoManager r = ManagerPDV().EnviarCFeSAT(idCupom, mmFita, forma ? *forma : TFormaEmissao{}, TeCFE);
    if (retorno) *retorno = r;
}

bool Ex_CFe_Reenviar(double idCupom, ui::RichLog* mmFita, const TFormaEmissao* forma, const QString* usuario) {
    return ManagerPDV().ReenviarCFe(idCupom, mmFita, forma ? *forma : TFormaEmissao{}, cfe_exportacao::texto(usuario), TeCFE);
}

void Ex_CFe_Cancelar(double idCupom, const QString* chave, const QString* justificativa, ui::RichLog* mmFita, const QString* usuario) {
    ManagerPDV().CancelarCFe(idCupom, cfe_exportacao::texto(chave), cfe_exportacao::texto(justificativa), mmFita, cfe_exportacao::texto(usuario), TeCFE);
}
