#pragma once
// The server routines of each package, registered by install().
#include "server/Registry.h"

namespace server::packages {

void registerPalun(Registry& r);                    // PALUN.SET_NLS_PARAMETERS, PALUN.SO_NUMERO
void registerPkgPalun(Registry& r);                 // PALUN.PKG_PALUN
void registerPkgErro(Registry& r);                  // PALUN.PKG_ERRO
void registerPkgTituloPagar(Registry& r);           // PALUN_FIN.PKG_TITULO_PAGAR
void registerPkgInconsistenciaContabil(Registry& r);  // PALUN_FIS.PKG_INCONSISTENCIA_CONTABIL
void registerPkgNotaEntrada(Registry& r);           // PALUN_MAT.PKG_NOTA_ENTRADA
void registerPalunNfe(Registry& r);                 // PALUN_NFE situation and emission texts
void registerNotaEntradaCabecalho(Registry& r);     // routines of the invoice header
void registerNotaEntradaDetalhe(Registry& r);       // routines of the invoice detail
void registerPkgTributacaoEntrada(Registry& r);     // PALUN_MAT.PKG_TRIBUTACAO_ENTRADA
void registerPkgItemEntrada(Registry& r);           // PALUN_MAT.PKG_ITEM_ENTRADA
void registerPkgContaCorrenteEstoque(Registry& r);  // PALUN_MAT.PKG_CONTA_CORRENTE_ESTOQUE
void registerPalunMat(Registry& r);                 // PALUN_MAT functions of the invoice items

inline void registerAll(Registry& r) {
    registerPalun(r);
    registerPkgPalun(r);
    registerPkgErro(r);
    registerPkgTituloPagar(r);
    registerPkgInconsistenciaContabil(r);
    registerPkgNotaEntrada(r);
    registerPalunNfe(r);
    registerNotaEntradaCabecalho(r);
    registerNotaEntradaDetalhe(r);
    registerPkgTributacaoEntrada(r);
    registerPkgItemEntrada(r);
    registerPkgContaCorrenteEstoque(r);
    registerPalunMat(r);
}

// A package variable of the calling session (Null when never set).
db::Variant packageVariable(CallContext& cc, const QString& qualifiedName);
void setPackageVariable(CallContext& cc, const QString& qualifiedName, const db::Variant& value);

}  // namespace server::packages
