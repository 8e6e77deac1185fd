// PALUN_MAT.PKG_ITEM_ENTRADA_BEM_CIAP: the CIAP credit instalments of an invoice item.
#include "server/packages/Packages.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Rounding.h"
#include "platform/core/Variant.h"
#include "platform/db/Connection.h"

namespace server::packages {

void registerPkgItemEntradaBemCiap(Registry& r) {
    // GERAR_PARCELA_ITEM_ENTRADA(item, instalments, credit, instalment value): replaces the item's
    // instalments by n rows numbered from 1; each but the last takes the proposed value (rounded to
    // four decimals, the column's; the credit divided by n when no positive value is proposed) and
    // the last takes what remains, so that the rows add up to the credit. Fewer than 1 instalment
    // or more than 48 is refused, and so is a proposed value that would leave the last instalment
    // below zero. No commit of its own.
    r.addProcedure(QStringLiteral("PALUN_MAT.PKG_ITEM_ENTRADA_BEM_CIAP.GERAR_PARCELA_ITEM_ENTRADA"), 4,
                   [](CallContext& cc, QList<Variant>& a) {
                       const int n = core::VarIsNull(a[1]) ? 0 : static_cast<int>(a[1].toDouble());
                       if (n < 1 || n > 48)
                           throw core::EDatabaseError(20001, QStringLiteral("ORA-20001: Número de parcelas do CIAP inválido: %1")
                                                                 .arg(n));
                       const double credito = core::VarIsNull(a[2]) ? 0 : a[2].toDouble();
                       const double proposta = core::VarIsNull(a[3]) ? 0 : a[3].toDouble();
                       const double parcela = core::SimpleRoundTo(proposta > 0 ? proposta : credito / n, -4);
                       if (core::SimpleRoundTo(parcela * (n - 1), -4) > core::SimpleRoundTo(credito, -4))
                           throw core::EDatabaseError(
                               20002, QStringLiteral("ORA-20002: Valor da parcela do CIAP (%1) em %2 parcelas maior que o crédito (%3)")
                                          .arg(parcela)
                                          .arg(n)
                                          .arg(credito));
                       db::execSql(cc.connection,
                                   QStringLiteral("DELETE FROM palun_mat.item_entrada_bem_ciap WHERE sequencial_item_entrada = :1"),
                                   {a[0]});
                       double lancado = 0;
                       for (int i = 1; i <= n; ++i) {
                           const double valor = i < n ? parcela : core::SimpleRoundTo(credito - lancado, -4);
                           lancado += valor;
                           db::execSql(cc.connection,
                                       QStringLiteral("INSERT INTO palun_mat.item_entrada_bem_ciap (id_item_entrada_bem_ciap, "
                                                      "sequencial_item_entrada, numero_parcela, valor) "
                                                      "VALUES (palun_mat.sq_item_entrada_bem_ciap.nextval, :1, :2, :3)"),
                                       {a[0], i, valor});
                       }
                   });
}

}  // namespace server::packages
