// Server routines the invoice detail calls at its show and tab changes.
#include "server/packages/Packages.h"

#include "platform/db/Connection.h"

namespace server::packages {

void registerNotaEntradaDetalhe(Registry& r) {
    // 1 when the invoice refers to other invoices through its related documents; 0 otherwise.
    r.addFunction(QStringLiteral("PALUN_MAT.PKG_NOTA_ENTRADA.VERIFICANOTAREFERENCIADA"), 1,
                  [](CallContext& cc, const QList<Variant>& a) -> Variant {
                      const Variant n = db::selectValue(cc.connection,
                                                        QStringLiteral("SELECT COUNT(*) FROM PALUN_MAT.NOTA_ENTRADA_DOCUMENTOS "
                                                                       "WHERE SEQUENCIAL_NOTA_ENTRADA = :1 "
                                                                       "AND NOTA_ENTRADA_RELACIONADA IS NOT NULL"),
                                                        {a[0]});
                      return n.toLongLong() > 0 ? 1 : 0;
                  });
    // The item lines of an invoice come from its purchase orders' items, and its freight cost
    // lines from its freight apportionment; this database keeps neither yet, so there is
    // nothing to generate and the calls end without a change.
    r.addProcedure(QStringLiteral("PALUN_MAT.PKG_ITEM_ENTRADA.GERA_ITEM_ENTRADA"), 1, [](CallContext&, QList<Variant>&) {});
    r.addProcedure(QStringLiteral("PALUN_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_NOTA_FRETE"), 1,
                   [](CallContext&, QList<Variant>&) {});
}

}  // namespace server::packages
