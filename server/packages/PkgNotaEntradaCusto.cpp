// PALUN_MAT.PKG_NOTA_ENTRADA_CUSTO: the cost lines of an invoice.
#include "server/packages/Packages.h"

namespace server::packages {

void registerPkgNotaEntradaCusto(Registry& r) {
    // The freight cost lines come from the invoice's freight apportionment, which this database
    // does not keep yet: there is nothing to generate and the call ends without a change.
    r.addProcedure(QStringLiteral("PALUN_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_NOTA_FRETE"), 1,
                   [](CallContext&, QList<Variant>&) {});
}

}  // namespace server::packages
