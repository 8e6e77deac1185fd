// PALUN_MAT.PKG_ORDEM_COMPRA: texts of a purchase order.
#include "server/packages/Packages.h"

#include "platform/core/Variant.h"
#include "platform/db/Connection.h"

#include <QStringList>

namespace server::packages {

void registerPkgOrdemCompra(Registry& r) {
    // CONCATENA_FORMA_PAGAMENTO(number, year): the order's instalments as their days joined by
    // "/" in instalment order followed by " DIAS" ("30/60/90 DIAS"); null for an order without
    // payment forms.
    r.addFunction(QStringLiteral("PALUN_MAT.PKG_ORDEM_COMPRA.CONCATENA_FORMA_PAGAMENTO"), 2,
                  [](CallContext& cc, const QList<Variant>& a) -> Variant {
                      auto st = cc.connection.prepare(QStringLiteral(
                          "SELECT dias FROM palun_mat.ordem_compra_forma_pagamento WHERE numero_ordem_compra = :1 "
                          "AND ano_ordem_compra = :2 ORDER BY parcela"));
                      st->bind(0, a[0]);
                      st->bind(1, a[1]);
                      st->execute();
                      QStringList dias;
                      while (st->fetch()) dias << core::VarToStr(st->value(0));
                      if (dias.isEmpty()) return Variant();
                      return dias.join(QLatin1Char('/')) + QStringLiteral(" DIAS");
                  });
}

}  // namespace server::packages
