// PALUN_FIN.PKG_TITULO_PAGAR: the payable titles' releases.
#include "server/packages/Packages.h"

#include "platform/core/Variant.h"

#include <cmath>

namespace server::packages {

void registerPkgTituloPagar(Registry& r) {
    // 1 when a release of this due date was recorded for the user in PALUN_FIN.LIBERACAO_VENCIMENTO_PAGAR.
    r.addFunction(QStringLiteral("PALUN_FIN.PKG_TITULO_PAGAR.LIBERACAOVENCIMENTOPAGAR"), 5,
                  [](CallContext& cc, const QList<Variant>& a) -> Variant {
                      if (core::VarIsNull(a[4])) return 0;
                      auto st = cc.connection.prepare(QStringLiteral(
                          "SELECT DATA_VENCIMENTO FROM PALUN_FIN.LIBERACAO_VENCIMENTO_PAGAR "
                          "WHERE CODIGO_EMPRESA = :EMPRESA AND CODIGO_FORNECEDOR = :FORNECEDOR "
                          "AND NUMERO_TITULO = :NUMERO AND USUARIO_LIBERADO = :USUARIO"));
                      for (int i = 0; i < 4; ++i) st->bind(i, a[i]);
                      st->execute();
                      const double day = std::floor(core::VarToDateTime(a[4]).value);
                      while (st->fetch())
                          if (!core::VarIsNull(st->value(0))
                              && std::floor(core::VarToDateTime(st->value(0)).value) == day)
                              return 1;
                      return 0;
                  });
}

}  // namespace server::packages
