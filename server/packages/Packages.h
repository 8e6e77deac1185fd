#pragma once
// The server routines of each package, registered by install().
#include "server/Registry.h"

namespace server::packages {

// One file per package (PkgTituloPagar.cpp for PALUN_FIN.PKG_TITULO_PAGAR) and one per schema for
// its stand-alone routines (PalunMat.cpp for PALUN_MAT.GERAR_NUMERO_NFE).
void registerPalun(Registry& r);                      // PALUN.SET_NLS_PARAMETERS, SO_NUMERO, PERMISSAO_EMPRESA
void registerPalunMat(Registry& r);                   // PALUN_MAT functions
void registerPalunFin(Registry& r);                   // PALUN_FIN routines, the invoice-title rules
void registerPalunNfe(Registry& r);                   // PALUN_NFE situation and emission texts
void registerPalunPdv(Registry& r);                   // PALUN_PDV technical-note dates, terminals' dates and log ids
void registerPkgPalun(Registry& r);                   // PALUN.PKG_PALUN
void registerPkgErro(Registry& r);                    // PALUN.PKG_ERRO
void registerPkgTituloPagar(Registry& r);             // PALUN_FIN.PKG_TITULO_PAGAR
void registerPkgTituloReceber(Registry& r);           // PALUN_FIN.PKG_TITULO_RECEBER, the slips' numbers and values
void registerPkgRemessa(Registry& r);                 // PALUN_FIN.PKG_REMESSA
void registerPkgContaContabil(Registry& r);           // PALUN_FIS.PKG_CONTA_CONTABIL
void registerPkgInconsistenciaContabil(Registry& r);  // PALUN_FIS.PKG_INCONSISTENCIA_CONTABIL
void registerPkgNotaEntrada(Registry& r);             // PALUN_MAT.PKG_NOTA_ENTRADA
void registerPkgNotaEntradaCusto(Registry& r);        // PALUN_MAT.PKG_NOTA_ENTRADA_CUSTO
void registerPkgItemEntrada(Registry& r);             // PALUN_MAT.PKG_ITEM_ENTRADA
void registerPkgOrdemCompra(Registry& r);             // PALUN_MAT.PKG_ORDEM_COMPRA
void registerPkgItemEntradaBem(Registry& r);          // PALUN_MAT.PKG_ITEM_ENTRADA, the item's assets
void registerPkgItemEntradaBemCiap(Registry& r);      // PALUN_MAT.PKG_ITEM_ENTRADA_BEM_CIAP
void registerPkgLoteValidade(Registry& r);            // PALUN_MAT.PKG_LOTE_VALIDADE, PALUN_VEN.PKG_CONTA_CORRENTE_PRODUTO
void registerPkgTributacaoEntrada(Registry& r);       // PALUN_MAT.PKG_TRIBUTACAO_ENTRADA
void registerPkgContaCorrenteEstoque(Registry& r);    // PALUN_MAT.PKG_CONTA_CORRENTE_ESTOQUE
void registerPkgTabelaRateioItem(Registry& r);        // PALUN_GER.PKG_TABELA_RATEIO_ITEM
void registerPkgNotaEntradaValidacao(Registry& r);    // PALUN_MAT.PKG_NOTA_ENTRADA.VALIDAR_NOTA
void registerFechamentoNota(Registry& r);             // PKG_RPL, the titles' item lines
void registerPkgMde(Registry& r);                     // PALUN_FIS.PKG_MDE, the recipient's manifest
void registerPkgItemPedidoLote(Registry& r);          // shipped boxes: reception consistency, shipped totals
void registerPkgMdfe(Registry& r);                    // PALUN_FIS.PKG_MDFE, the cargo manifests' texts
void registerPkgOcorrenciaPagar(Registry& r);         // PALUN_FIN.PKG_OCORRENCIA_PAGAR, the receipts' texts
void registerPkgCte(Registry& r);                        // PALUN_FIS.PKG_CTE, the CT-e's cancellation
void registerNfeEmissao(Registry& r);                    // the own NF-e staging: access key, states, registrations
void registerPkgSupplierPay(Registry& r);              // PALUN_VEN.PKG_SUPPLIER_PAY, the credit service's stand-in
void registerGeracaoNfe(Registry& r);                 // PALUN_NFE.PKG_NOTA_FISCAL.GERAR_NFE, the own NF-e record of a document
void registerPkgComprovanteRetencaoIva(Registry& r);  // PALUN_FIS.PKG_COMPROVANTE_RETENCAO_IVA, PALUN.EXTENSO_ESPANHOL
void registerPkgPedido(Registry& r);                  // PALUN_VEN.PKG_PEDIDO, the card checkout's amounts and link notice
void registerPkgNotaSaida(Registry& r);               // PALUN_VEN.PKG_NOTA_SAIDA, the undo of an order's billing
void registerPkgEntidade(Registry& r);                // PALUN_VEN.PKG_ENTIDADE, an entity's phone

inline void registerAll(Registry& r) {
    registerPalun(r);
    registerPalunMat(r);
    registerPalunFin(r);
    registerPalunNfe(r);
    registerPalunPdv(r);
    registerPkgPalun(r);
    registerPkgErro(r);
    registerPkgTituloPagar(r);
    registerPkgTituloReceber(r);
    registerPkgRemessa(r);
    registerPkgContaContabil(r);
    registerPkgInconsistenciaContabil(r);
    registerPkgNotaEntrada(r);
    registerPkgNotaEntradaCusto(r);
    registerPkgItemEntrada(r);
    registerPkgOrdemCompra(r);
    registerPkgItemEntradaBem(r);
    registerPkgItemEntradaBemCiap(r);
    registerPkgLoteValidade(r);
    registerPkgTributacaoEntrada(r);
    registerPkgContaCorrenteEstoque(r);
    registerPkgTabelaRateioItem(r);
    registerPkgNotaEntradaValidacao(r);
    registerFechamentoNota(r);
    registerPkgMde(r);
    registerPkgItemPedidoLote(r);
    registerPkgMdfe(r);
    registerPkgOcorrenciaPagar(r);
    registerNfeEmissao(r);
    registerGeracaoNfe(r);
    registerPkgCte(r);
    registerPkgComprovanteRetencaoIva(r);
    registerPkgPedido(r);
    registerPkgSupplierPay(r);
    registerPkgNotaSaida(r);
    registerPkgEntidade(r);
}

// A package variable of the calling session (Null when never set).
db::Variant packageVariable(CallContext& cc, const QString& qualifiedName);
void setPackageVariable(CallContext& cc, const QString& qualifiedName, const db::Variant& value);

}  // namespace server::packages
