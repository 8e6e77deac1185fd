// PALUN_FIS.PKG_CONTA_CONTABIL: the chart of accounts.
#include "server/packages/Packages.h"

#include "platform/db/Connection.h"

namespace server::packages {

void registerPkgContaContabil(Registry& r) {
    r.addFunction(QStringLiteral("PALUN_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS"), 1,
                  [](CallContext& cc, const QList<Variant>& a) -> Variant {
                      const Variant n = db::selectValue(
                          cc.connection,
                          QStringLiteral("SELECT COUNT(*) FROM PALUN_FIS.CONTA_CONTABIL WHERE CONTA_PAI = :1"), {a[0]});
                      return n.toLongLong() > 0 ? 1 : 0;
                  });
}

}  // namespace server::packages
