// PALUN_MAT.PKG_LOTE_VALIDADE and PALUN_VEN.PKG_CONTA_CORRENTE_PRODUTO: the batches of an invoice
// item and product quantities in the material's stock unit.
#include "server/packages/Packages.h"

#include "platform/core/Variant.h"
#include "platform/db/Connection.h"

namespace server::packages {

void registerPkgLoteValidade(Registry& r) {
    // GERA_LOTE_VALIDADE(item, material): an item without batches gets one empty batch (quantity 0,
    // no validity or batch number) for each product of the material sold in the material's own
    // unit one to a box, for the clerk to complete; an item that has batches, or a material
    // without such a product, is left as it is. No commit of its own.
    r.addProcedure(QStringLiteral("PALUN_MAT.PKG_LOTE_VALIDADE.GERA_LOTE_VALIDADE"), 2, [](CallContext& cc, QList<Variant>& a) {
        if (db::selectValue(cc.connection,
                            QStringLiteral("SELECT COUNT(*) FROM palun_mat.lote_validade WHERE sequencial_item_entrada = :1"), {a[0]})
                .toInt() > 0)
            return;
        db::execSql(cc.connection,
                    QStringLiteral("INSERT INTO palun_mat.lote_validade (id_lote_validade, sequencial_item_entrada, "
                                   "sequencial_produto, quantidade) "
                                   "SELECT palun_mat.sq_lote_validade.nextval, :1, p.sequencial_produto, 0 "
                                   "FROM palun_ven.produto p, palun_mat.material m WHERE m.codigo_material = :2 "
                                   "AND p.codigo_material = m.codigo_material AND p.codigo_unidade_medida = m.codigo_unidade_medida "
                                   "AND p.quantidade_caixa = 1"),
                    {a[0], a[1]});
    });

    // QUANTIDADE_CONVERTIDA(product, quantity): the quantity of a product in its material's stock
    // unit: as it is when the product is sold in that unit; times the product's box quantity when it
    // has one; otherwise by the material's conversion factor of the product's unit
    // (CONVERSAO_UNIDADE). An unknown product or unit, or a null quantity, gives 0.
    r.addFunction(QStringLiteral("PALUN_VEN.PKG_CONTA_CORRENTE_PRODUTO.QUANTIDADE_CONVERTIDA"), 2,
                  [](CallContext& cc, const QList<Variant>& a) -> Variant {
                      if (core::VarIsNull(a[1])) return 0;
                      const Variant fator = db::selectValue(
                          cc.connection,
                          QStringLiteral("SELECT CASE WHEN UPPER(p.codigo_unidade_medida) = UPPER(m.codigo_unidade_medida) THEN 1 "
                                         "WHEN NVL(p.quantidade_caixa,0) > 0 THEN p.quantidade_caixa "
                                         "ELSE (SELECT c.fator_conversao FROM palun_mat.conversao_unidade c "
                                         "WHERE c.codigo_material = m.codigo_material "
                                         "AND UPPER(c.codigo_unidade_medida) = UPPER(p.codigo_unidade_medida)) END "
                                         "FROM palun_ven.produto p, palun_mat.material m "
                                         "WHERE p.sequencial_produto = :1 AND m.codigo_material = p.codigo_material"),
                          {a[0]});
                      if (core::VarIsNull(fator)) return 0;
                      return a[1].toDouble() * fator.toDouble();
                  });
}

}  // namespace server::packages
