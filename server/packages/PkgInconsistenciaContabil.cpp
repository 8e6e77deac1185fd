// PALUN_FIS.PKG_INCONSISTENCIA_CONTABIL: the accounting inconsistencies of a posting.
#include "server/packages/Packages.h"

namespace server::packages {

void registerPkgInconsistenciaContabil(Registry& r) {
    // The embedded server has no accounting posting, so there is nothing to record or clear.
    r.addProcedure(QStringLiteral("PALUN_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA"), 0,
                   [](CallContext&, QList<Variant>&) {});
    r.addProcedure(QStringLiteral("PALUN_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA"), 0,
                   [](CallContext&, QList<Variant>&) {});
}

}  // namespace server::packages
