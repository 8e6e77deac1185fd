// PALUN_MAT.PKG_NOTA_ENTRADA: the purchase-invoice list's session mark and the invoice's references.
#include "server/packages/Packages.h"

#include "platform/core/Variant.h"
#include "platform/db/Connection.h"

namespace server::packages {

void registerPkgNotaEntrada(Registry& r) {
    // Set while the purchase-invoice list is open in the session.
    r.addProcedure(QStringLiteral("PALUN_MAT.PKG_NOTA_ENTRADA.SET_NOTA_SUPRIMENTO"), 1,
                   [](CallContext& cc, QList<Variant>& a) {
                       setPackageVariable(cc, QStringLiteral("PALUN_MAT.PKG_NOTA_ENTRADA.NOTA_SUPRIMENTO"), a[0]);
                   });
    r.addFunction(QStringLiteral("PALUN_MAT.PKG_NOTA_ENTRADA.GET_NOTA_SUPRIMENTO"), 0,
                  [](CallContext& cc, const QList<Variant>&) {
                      return packageVariable(cc, QStringLiteral("PALUN_MAT.PKG_NOTA_ENTRADA.NOTA_SUPRIMENTO"));
                  });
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
}

}  // namespace server::packages
