// PALUN_VEN.PKG_PEDIDO, what the card checkout calls:
//
// BUSCA_VALOR_PRE_AUTORIZACAO(pedido): the amount to pre-authorise: the order's value (its items'
//   quantity × unit value, each rounded to cents) × (1 + the order's surcharge / 100), in cents;
//   Null for an unknown order.
// ATUALIZA_PERC_PRE_AUTORIZACAO(pedido): the order takes its charging kind's surcharge.
// INSERIR_NOTIFICACAO_LINK_PGTO(pedido): an e-mail notice of the charging kind's text to the
//   customer's addresses, with the order's payment link in place of <<LINK>> (or after the text);
//   nothing when the order has no link or its charging kind no text.
#include "server/packages/Packages.h"

#include "platform/core/Variant.h"
#include "platform/db/Connection.h"

namespace server::packages {

void registerPkgPedido(Registry& r) {
    r.addFunction(QStringLiteral("PALUN_VEN.PKG_PEDIDO.BUSCA_VALOR_PRE_AUTORIZACAO"), 1, [](CallContext& cc, const QList<Variant>& a) -> Variant {
        return db::selectValue(
            cc.connection,
            QStringLiteral("SELECT ROUND((SELECT NVL(SUM(ROUND(NVL(i.quantidade, 0) * NVL(i.valor_unitario, 0), 2)), 0)"
                           "                FROM palun_ven.item_pedido i WHERE i.sequencial_pedido = p.sequencial_pedido)"
                           "             * (1 + NVL(p.perc_acresc_pre_autorizado, 0) / 100), 2)"
                           "  FROM palun_ven.pedido p WHERE p.sequencial_pedido = :1"),
            {a.value(0)});
    });
    r.addProcedure(QStringLiteral("PALUN_VEN.PKG_PEDIDO.ATUALIZA_PERC_PRE_AUTORIZACAO"), 1, [](CallContext& cc, QList<Variant>& a) {
        db::execSql(cc.connection,
                    QStringLiteral("UPDATE palun_ven.pedido p SET perc_acresc_pre_autorizado = "
                                   "(SELECT ec.prec_acresc_pre_autorizado FROM palun_fin.especie_cobranca ec "
                                   "  WHERE ec.id_especie_cobranca = p.id_especie_cobranca) "
                                   "WHERE p.sequencial_pedido = :1"),
                    {a.value(0)});
    });
    r.addProcedure(QStringLiteral("PALUN_VEN.PKG_PEDIDO.INSERIR_NOTIFICACAO_LINK_PGTO"), 1, [](CallContext& cc, QList<Variant>& a) {
        auto st = cc.connection.prepare(QStringLiteral(
            "SELECT p.url_link, p.codigo_empresa, t.id_processo_notificacao, t.assunto, t.mensagem, c.id_entidade "
            "  FROM palun_ven.pedido p "
            "  JOIN palun_fin.especie_cobranca ec ON ec.id_especie_cobranca = p.id_especie_cobranca "
            "  JOIN palun.auto_texto t ON t.id_auto_texto = ec.id_auto_texto_integracao "
            "  LEFT JOIN palun_fin.cliente c ON c.codigo_cliente = p.codigo_cliente "
            " WHERE p.sequencial_pedido = :1"));
        st->bind(0, a.value(0));
        st->execute();
        if (!st->fetch()) return;
        const QString link = st->value(0).toString();
        const Variant empresa = st->value(1), processo = st->value(2);
        const QString assunto = st->value(3).toString();
        QString mensagem = st->value(4).toString();
        const Variant entidade = st->value(5);
        st.reset();
        if (link.isEmpty()) return;
        QStringList enderecos;
        if (!core::VarIsNull(entidade)) {
            auto e = cc.connection.prepare(QStringLiteral(
                "SELECT email FROM palun_ven.entidade_email WHERE id_entidade = :1 AND email IS NOT NULL ORDER BY id_entidade_email"));
            e->bind(0, entidade);
            e->execute();
            while (e->fetch()) enderecos << e->value(0).toString().trimmed();
        }
        if (mensagem.contains(QLatin1String("<<LINK>>"))) mensagem.replace(QLatin1String("<<LINK>>"), link);
        else mensagem += (mensagem.isEmpty() ? QString() : QStringLiteral("\n")) + link;
        const Variant id = db::selectValue(cc.connection, QStringLiteral("SELECT palun.sq_notificacao.NEXTVAL FROM DUAL"));
        db::execSql(cc.connection,
                    QStringLiteral("INSERT INTO palun.notificacao (id_notificacao, id_processo_notificacao, data_criacao, usuario_criacao, "
                                   "tipo, remetente, destinatario, assunto, mensagem, enviado, tabela, chave, codigo_empresa) "
                                   "VALUES (:1, :2, SYSDATE, TRIM(USER), 'E', NULL, :3, :4, :5, 0, 'PALUN_VEN.PEDIDO', :6, :7)"),
                    {id, processo, enderecos.join(QLatin1Char(';')), assunto, mensagem, a.value(0).toString(), empresa});
    });
}

}  // namespace server::packages
