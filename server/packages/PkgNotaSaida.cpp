// PALUN_VEN.PKG_NOTA_SAIDA: the undo of an order's billing on a loading list.
//
//   DESFAZER_FATURAMENTO(loading list, order)   for the order's exit notes on the loading list: the
//                                               receivable titles of the note (or of the order, naming
//                                               no note) and their links removed, and the note's
//                                               billed-order link cleared. Raises when the order has
//                                               no exit note on the list or a title is already settled
//                                               (nothing is changed then). No commit: the caller's
//                                               transaction holds it.
#include "server/packages/Packages.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Variant.h"
#include "platform/db/Connection.h"

namespace server::packages {

namespace {

void desfazerFaturamento(CallContext& cc, const Variant& romaneio, const Variant& pedido) {
    const QString notas = QStringLiteral(
        "SELECT ns.sequencial_nota_saida FROM PALUN_MAT.NOTA_SAIDA ns WHERE ns.sequencial_pedido = :1 "
        "AND (ns.sequencial_romaneio = :2 OR ns.sequencial_romaneio IS NULL)");
    if (core::VarToFloat(db::selectValue(cc.connection, QStringLiteral("SELECT COUNT(*) FROM (") + notas + QLatin1Char(')'),
                                         {pedido, romaneio})) == 0)
        throw core::Exception(QStringLiteral("DESFAZER_FATURAMENTO: o pedido %1 não tem nota fiscal no romaneio %2.")
                                  .arg(core::VarToStr(pedido), core::VarToStr(romaneio)));
    // The titles of the notes, and the order's titles that name no note.
    const QString titulos = QStringLiteral(
        "SELECT rt.sequencial_titulo_receber FROM PALUN_FIN.RELACIONAMENTO_TITULO_RECEBER rt "
        "WHERE rt.sequencial_nota_saida IN (") + notas + QStringLiteral(") OR (rt.sequencial_pedido = :3 AND rt.sequencial_nota_saida IS NULL)");
    const QList<Variant> chaves{pedido, romaneio, pedido};
    if (core::VarToFloat(db::selectValue(cc.connection,
                                         QStringLiteral("SELECT COUNT(*) FROM PALUN_FIN.TITULO_RECEBER t WHERE t.data_baixa IS NOT NULL "
                                                        "AND t.sequencial_titulo_receber IN (") + titulos + QLatin1Char(')'),
                                         chaves)) > 0)
        throw core::Exception(QStringLiteral("DESFAZER_FATURAMENTO: o pedido %1 tem título a receber baixado.").arg(core::VarToStr(pedido)));
    db::execSql(cc.connection, QStringLiteral("DELETE FROM PALUN_FIN.TITULO_RECEBER WHERE sequencial_titulo_receber IN (") + titulos + QLatin1Char(')'),
                chaves);
    db::execSql(cc.connection,
                QStringLiteral("DELETE FROM PALUN_FIN.RELACIONAMENTO_TITULO_RECEBER WHERE sequencial_nota_saida IN (") + notas +
                    QStringLiteral(") OR (sequencial_pedido = :3 AND sequencial_nota_saida IS NULL)"),
                chaves);
    db::execSql(cc.connection, QStringLiteral("UPDATE PALUN_MAT.NOTA_SAIDA SET sequencial_pedido_faturado = NULL WHERE sequencial_nota_saida IN (") +
                                   notas + QLatin1Char(')'),
                {pedido, romaneio});
}

}  // namespace

void registerPkgNotaSaida(Registry& r) {
    r.addProcedure(QStringLiteral("PALUN_VEN.PKG_NOTA_SAIDA.DESFAZER_FATURAMENTO"), 2,
                   [](CallContext& cc, QList<Variant>& a) { desfazerFaturamento(cc, a[0], a[1]); });
}

}  // namespace server::packages
