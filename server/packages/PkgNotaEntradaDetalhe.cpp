// Server routines the invoice detail asks at every show and tab change.
#include "server/Registry.h"

#include "platform/db/Connection.h"

namespace server::packages {
namespace {

// Registered at load, before the server installs its routines on the sessions.
const bool registrado = [] {
    // 1 when the invoice refers to other invoices through its related documents; 0 otherwise.
    Registry::instance().addFunction(
        QStringLiteral("PALUN_MAT.PKG_NOTA_ENTRADA.VERIFICANOTAREFERENCIADA"), 1,
        [](CallContext& cc, const QList<Variant>& a) -> Variant {
            const Variant n = db::selectValue(cc.connection,
                                              QStringLiteral("SELECT COUNT(*) FROM PALUN_MAT.NOTA_ENTRADA_DOCUMENTOS "
                                                             "WHERE SEQUENCIAL_NOTA_ENTRADA = :1 "
                                                             "AND NOTA_ENTRADA_RELACIONADA IS NOT NULL"),
                                              {a[0]});
            return n.toLongLong() > 0 ? 1 : 0;
        });
    return true;
}();

}  // namespace
}  // namespace server::packages
