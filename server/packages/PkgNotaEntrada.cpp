// PALUN_MAT.PKG_NOTA_ENTRADA: the purchase-invoice list's session mark and the invoice's references.
//   ATUALIZAORDEMCOMPRA(invoice)   the invoice's items received on its delivered orders: each order
//                                  item of a material takes what is still open of it, up to what
//                                  the invoice brings; an order whose items are all received
//                                  becomes situation "E".
// PALUN_PCP.PKG_ORDEM_TRANSFERENCIA.ATUALIZA_QTDE_CX_NOTA_ENTRADA(invoice): the boxes of the
//   transfer orders an invoice brings in; this database keeps no transfer orders, so nothing changes.
#include "server/packages/Packages.h"

#include "platform/core/Variant.h"
#include "platform/db/Connection.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace server::packages {

void registerPkgNotaEntrada(Registry& r) {
    // Set while the purchase-invoice list is open in the session.
    r.addProcedure(QStringLiteral("PALUN_MAT.PKG_NOTA_ENTRADA.SET_NOTA_SUPRIMENTO"), 1,
                   [](CallContext& cc, QList<Variant>& a) {
                       setPackageVariable(cc, QStringLiteral("PALUN_MAT.PKG_NOTA_ENTRADA.NOTA_SUPRIMENTO"), a[0]);
                   });
    r.addFunction(QStringLiteral("PALUN_MAT.PKG_NOTA_ENTRADA.GET_NOTA_SUPRIMENTO"), 0,
                  [](CallContext& cc, const QList<Variant>&) {
                      return packageVariable(cc, QStringLiteral("PALUN_MAT.PKG_NOTA_ENTRADA.NOTA_SUPRIMENTO"));
                  });
    // 1 when the invoice refers to other invoices through its related documents; else 2 when it
    // is tied to material groups: a purchase order delivered with it has an item whose material
    // belongs to a group; 0 otherwise.
    r.addFunction(QStringLiteral("PALUN_MAT.PKG_NOTA_ENTRADA.VERIFICANOTAREFERENCIADA"), 1,
                  [](CallContext& cc, const QList<Variant>& a) -> Variant {
                      const Variant n = db::selectValue(cc.connection,
                                                        QStringLiteral("SELECT COUNT(*) FROM PALUN_MAT.NOTA_ENTRADA_DOCUMENTOS "
                                                                       "WHERE SEQUENCIAL_NOTA_ENTRADA = :1 "
                                                                       "AND NOTA_ENTRADA_RELACIONADA IS NOT NULL"),
                                                        {a[0]});
                      if (n.toLongLong() > 0) return 1;
                      const Variant g = db::selectValue(
                          cc.connection,
                          QStringLiteral("SELECT COUNT(*) FROM PALUN_MAT.ORDEM_COMPRA_ENTREGUE E, PALUN_MAT.ITEM_COMPRA I, PALUN_MAT.MATERIAL M "
                                         "WHERE E.SEQUENCIAL_NOTA_ENTRADA = :1 AND I.SEQUENCIAL_ORDEM_COMPRA = E.SEQUENCIAL_ORDEM_COMPRA "
                                         "AND M.CODIGO_MATERIAL = I.CODIGO_MATERIAL AND M.CODIGO_GRUPO IS NOT NULL"),
                          {a[0]});
                      return g.toLongLong() > 0 ? 2 : 0;
                  });
    r.addProcedure(QStringLiteral("PALUN_MAT.PKG_NOTA_ENTRADA.ATUALIZAORDEMCOMPRA"), 1, [](CallContext& cc, QList<Variant>& a) {
        db::Connection& c = cc.connection;
        auto st = c.prepare(QStringLiteral(
            "SELECT I.SEQUENCIAL_ORDEM_COMPRA, I.ID_ITEM_COMPRA, I.CODIGO_MATERIAL, NVL(I.QUANTIDADE, 0) - NVL(I.QUANTIDADE_RECEBIDA, 0)\n"
            "  FROM PALUN_MAT.ITEM_COMPRA I JOIN PALUN_MAT.ORDEM_COMPRA_ENTREGUE E ON E.SEQUENCIAL_ORDEM_COMPRA = I.SEQUENCIAL_ORDEM_COMPRA\n"
            " WHERE E.SEQUENCIAL_NOTA_ENTRADA = :1 ORDER BY I.SEQUENCIAL_ORDEM_COMPRA, I.ID_ITEM_COMPRA"));
        st->bind(0, a[0]);
        st->execute();
        struct Item {
            Variant ordem, item, material;
            double aberto;
        };
        QList<Item> itens;
        while (st->fetch()) itens.append({st->value(0), st->value(1), st->value(2), core::VarToFloat(st->value(3))});
        st.reset();
        QHash<QString, double> trazido;
        auto q = c.prepare(QStringLiteral("SELECT CODIGO_MATERIAL, SUM(QUANTIDADE) FROM PALUN_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :1 "
                                          "GROUP BY CODIGO_MATERIAL"));
        q->bind(0, a[0]);
        q->execute();
        while (q->fetch()) trazido[core::VarToStr(q->value(0))] = core::VarIsNull(q->value(1)) ? 0 : core::VarToFloat(q->value(1));
        q.reset();
        QSet<QString> ordens;
        for (const Item& i : itens) {
            ordens.insert(core::VarToStr(i.ordem));
            double& resto = trazido[core::VarToStr(i.material)];
            const double recebe = std::min(resto, std::max(i.aberto, 0.0));
            if (recebe <= 0) continue;
            resto -= recebe;
            db::execSql(c, QStringLiteral("UPDATE PALUN_MAT.ITEM_COMPRA SET QUANTIDADE_RECEBIDA = NVL(QUANTIDADE_RECEBIDA, 0) + :1 "
                                          "WHERE SEQUENCIAL_ORDEM_COMPRA = :2 AND ID_ITEM_COMPRA = :3"),
                        {recebe, i.ordem, i.item});
        }
        for (const QString& o : ordens)
            db::execSql(c, QStringLiteral("UPDATE PALUN_MAT.ORDEM_COMPRA SET SITUACAO = 'E' WHERE SEQUENCIAL_ORDEM_COMPRA = :1 AND NOT EXISTS "
                                          "(SELECT 1 FROM PALUN_MAT.ITEM_COMPRA I WHERE I.SEQUENCIAL_ORDEM_COMPRA = :1 "
                                          "AND NVL(I.QUANTIDADE_RECEBIDA, 0) < NVL(I.QUANTIDADE, 0))"),
                        {o.toDouble()});
    });
    r.addProcedure(QStringLiteral("PALUN_PCP.PKG_ORDEM_TRANSFERENCIA.ATUALIZA_QTDE_CX_NOTA_ENTRADA"), 1, [](CallContext&, QList<Variant>&) {});
}

}  // namespace server::packages
