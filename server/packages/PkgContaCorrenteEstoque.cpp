// PALUN_MAT.PKG_CONTA_CORRENTE_ESTOQUE: quantities in a material's stock unit.
#include "server/packages/Packages.h"

#include "platform/core/Variant.h"
#include "platform/db/Connection.h"

namespace server::packages {

void registerPkgContaCorrenteEstoque(Registry& r) {
    // QUANTIDADE_CONVERTIDA(material, quantity, unit): the quantity in the material's stock unit.
    // The stock unit itself converts 1 to 1; another unit by the material's conversion factor
    // (CONVERSAO_UNIDADE); an unknown material, an unknown unit or a null quantity give 0.
    r.addFunction(QStringLiteral("PALUN_MAT.PKG_CONTA_CORRENTE_ESTOQUE.QUANTIDADE_CONVERTIDA"), 3,
                  [](CallContext& cc, const QList<Variant>& a) -> Variant {
                      if (core::VarIsNull(a[1]) || core::VarIsNull(a[2])) return 0;
                      const Variant fator = db::selectValue(
                          cc.connection,
                          QStringLiteral("SELECT CASE WHEN UPPER(M.CODIGO_UNIDADE_MEDIDA) = UPPER(:1) THEN 1 ELSE "
                                         "(SELECT C.FATOR_CONVERSAO FROM PALUN_MAT.CONVERSAO_UNIDADE C "
                                         "WHERE C.CODIGO_MATERIAL = M.CODIGO_MATERIAL AND UPPER(C.CODIGO_UNIDADE_MEDIDA) = UPPER(:2)) END "
                                         "FROM PALUN_MAT.MATERIAL M WHERE M.CODIGO_MATERIAL = :3"),
                          {a[2], a[2], a[0]});
                      if (core::VarIsNull(fator)) return 0;
                      return a[1].toDouble() * fator.toDouble();
                  });
}

}  // namespace server::packages
