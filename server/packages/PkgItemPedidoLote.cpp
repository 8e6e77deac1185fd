// PALUN_VEN.PKG_ITEM_PEDIDO_LOTE, what the move of shipped boxes between orders calls:
//
// ATUALIZA_CONSIST_ITEM_RECEPCAO(lote): the reception-consistency rows of the lot's box number are
//   written again: the rows of that box go, and one row for the order item the lot is on now
//   (its order, item, lot, product and weight) comes in; a lot that no longer exists leaves none.
// ATUALIZA_ITEM_PEDIDO(item): the item's shipped weight and quantity are the sums of its lots'
//   weights and quantities (0 with no lot).
// Called through the database link (@MASTER) both work on the master database's tables.
#include "server/packages/Packages.h"

#include "platform/core/Variant.h"
#include "platform/db/Connection.h"

namespace server::packages {

namespace {

// The fixed suffix that names the master's tables; never a value of the caller.
QString sufixo(const CallContext& cc) { return cc.link.isEmpty() ? QString() : QStringLiteral("@MASTER"); }

}  // namespace

void registerPkgItemPedidoLote(Registry& r) {
    r.addProcedure(QStringLiteral("PALUN_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_CONSIST_ITEM_RECEPCAO"), 1, [](CallContext& cc, QList<Variant>& a) {
        const QString s = sufixo(cc);
        auto st = cc.connection.prepare(QStringLiteral("SELECT l.numero_caixa FROM palun_ven.item_pedido_lote%1 l WHERE l.id_item_pedido_lote = :1").arg(s));
        st->bind(0, a.value(0));
        st->execute();
        const Variant caixa = st->fetch() ? st->value(0) : Variant();
        st.reset();
        if (core::VarIsNull(caixa)) return;
        db::execSql(cc.connection, QStringLiteral("DELETE FROM palun_ven.consistencia_item_recepcao%1 WHERE numero_caixa = :1").arg(s), {caixa});
        db::execSql(cc.connection,
                    QStringLiteral("INSERT INTO palun_ven.consistencia_item_recepcao%1 (numero_caixa, sequencial_pedido, sequencial_item_pedido, "
                                   "id_item_pedido_lote, sequencial_produto, peso) "
                                   "SELECT l.numero_caixa, i.sequencial_pedido, i.sequencial_item_pedido, l.id_item_pedido_lote, l.sequencial_produto, l.peso "
                                   "FROM palun_ven.item_pedido_lote%1 l JOIN palun_ven.item_pedido%1 i ON i.sequencial_item_pedido = l.sequencial_item_pedido "
                                   "WHERE l.id_item_pedido_lote = :1")
                        .arg(s),
                    {a.value(0)});
    });
    r.addProcedure(QStringLiteral("PALUN_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_ITEM_PEDIDO"), 1, [](CallContext& cc, QList<Variant>& a) {
        const QString s = sufixo(cc);
        db::execSql(cc.connection,
                    QStringLiteral("UPDATE palun_ven.item_pedido%1 SET "
                                   "peso_expedido = (SELECT NVL(SUM(l.peso), 0) FROM palun_ven.item_pedido_lote%1 l WHERE l.sequencial_item_pedido = :1), "
                                   "quantidade_expedida = (SELECT NVL(SUM(l.quantidade), 0) FROM palun_ven.item_pedido_lote%1 l WHERE l.sequencial_item_pedido = :1) "
                                   "WHERE sequencial_item_pedido = :1")
                        .arg(s),
                    {a.value(0)});
    });
}

}  // namespace server::packages
