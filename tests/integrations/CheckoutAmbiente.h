/*
 * Seeds the database rows a card checkout needs and runs a fake service whose address and secret
 * the seeded API row carries. The constructor starts the service first, then inserts parents
 * before the rows that refer to them: the API, its resources and the charging kind, then the
 * products, the order and its items. The query helpers go through the one connection of `base`, so
 * they see the seeded rows. `pedidoPago` is a separate step, called after construction, that moves
 * the seeded order on to a paid link.
 */
#pragma once
// The library on a fresh demo database with the card checkout configured at a fake service: the
// API row, its resources, a charging kind integrated with it and one order with two items.
#include "IntegracaoAmbiente.h"

#include "fakes/CheckoutPeer.h"
#include "platform/db/Connection.h"

namespace testing_integracao {

// The API row's insert spells this name out as a literal instead of binding the constant, so the
// two must change together.
inline const QString kClienteCielo = QStringLiteral("cliente-cielo");
inline const QString kSegredoCielo = QStringLiteral("segredo-cielo-7781");
// Text form of the order's key; the SQL below writes 38501 directly, so a change here alone would
// no longer match the seeded order.
inline const QString kPedido = QStringLiteral("38501");

class AmbienteCheckout {
public:
    AmbienteCheckout() : cielo(kClienteCielo, kSegredoCielo) {
        // Started before the API row is written, because that row stores the service's
        // `baseUrl()`.
        cielo.start();
        auto& c = base.conn();
        // The url is stored with a trailing slash and the user with a space on either side, while
        // the fake service was given the name without spaces.
        db::execSql(c, QStringLiteral("INSERT INTO palun_mat.integracao_api (id_integracao_api, nome, url, usuario, senha) "
                                      "VALUES (38501, 'Cielo Checkout', :1, ' cliente-cielo ', :2)"),
                    {cielo.baseUrl() + QStringLiteral("/"), kSegredoCielo});
        // Resource name and the service path kept for it in the `stored_procedure` column; several
        // operations share one path.
        const QList<QPair<QString, QString>> recursos = {
            {QStringLiteral("Token"), QStringLiteral("token")},
            {QStringLiteral("CriarLinkPagamento"), QStringLiteral("links")},
            {QStringLiteral("AtualizarLinkPagamento"), QStringLiteral("links")},
            {QStringLiteral("ConsultarLinkPagamento"), QStringLiteral("links")},
            {QStringLiteral("ExcluirLinkPagamento"), QStringLiteral("links")},
            {QStringLiteral("ConsultarPagamentoIDLink"), QStringLiteral("links")},
            {QStringLiteral("ConsultarPagamentoCheckoutOrderNumber"), QStringLiteral("orders")},
            {QStringLiteral("CapturarTransacao"), QStringLiteral("orders")},
            {QStringLiteral("CancelarTransacao"), QStringLiteral("orders")},
        };
        // Counts up from 38501 over the nine resources, so the last gets 38509; the foreign key
        // stays 38501 throughout.
        int id = 38501;
        for (const auto& [nome, servico] : recursos)
            db::execSql(c, QStringLiteral("INSERT INTO palun_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, "
                                          "nome_recurso, stored_procedure) VALUES (:1, 38501, :2, :3)"),
                        {id++, nome, servico});
        db::execSql(c, QStringLiteral("INSERT INTO palun_fin.especie_cobranca (id_especie_cobranca, descricao, tipo_integracao_api, "
                                      "id_integracao_api, prec_acresc_pre_autorizado) VALUES (38501, 'Cartão de crédito (link)', 1, 38501, 10)"));
        // A second kind with no API attached, for the case of an order that is not integrated.
        db::execSql(c, QStringLiteral("INSERT INTO palun_fin.especie_cobranca (id_especie_cobranca, descricao) VALUES (38502, 'Carteira')"));
        db::execSql(c, QStringLiteral("INSERT INTO palun_ven.produto (sequencial_produto, descricao, codigo_unidade_medida, codigo_unidade_peso) "
                                      "VALUES (38501, 'PICANHA BOVINA RESFRIADA A VACUO', 'KG', 'KG')"));
        db::execSql(c, QStringLiteral("INSERT INTO palun_ven.produto (sequencial_produto, descricao, codigo_unidade_medida, tipo_unidade, "
                                      "peso_liquido) VALUES (38502, 'LINGUICA TOSCANA', 'CX', 'U', 5)"));
        db::execSql(c, QStringLiteral("INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, numero_pedido, situacao, "
                                      "id_especie_cobranca, data_emissao, data_entrega) VALUES (38501, 1, '5001', 'A', 38501, SYSDATE, SYSDATE - 1)"));
        // The items come to 12.5 × 45.9 = 573.75 and 3 × 80 = 240, together 813.75.
        db::execSql(c, QStringLiteral("INSERT INTO palun_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, "
                                      "quantidade, valor_unitario, expedido) VALUES (38501, 38501, 38501, 12.5, 45.9, 0)"));
        db::execSql(c, QStringLiteral("INSERT INTO palun_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, "
                                      "quantidade, valor_unitario, expedido) VALUES (38502, 38501, 38502, 3, 80, 0)"));
    }
    ~AmbienteCheckout() { cielo.stop(); }

    db::Connection& conn() { return base.conn(); }
    core::Variant valor(const QString& sql, const QList<core::Variant>& valores = {}) { return db::selectValue(conn(), sql, valores); }
    int conta(const QString& sql, const QList<core::Variant>& valores = {}) { return valor(sql, valores).toInt(); }
    void exec(const QString& sql, const QList<core::Variant>& valores = {}) { db::execSql(conn(), sql, valores); }
    // The order's payment as found at the service (link paid, order number given).
    void pedidoPago(const QString& orderNumber, const QString& valorEnviado) {
        exec(QStringLiteral("UPDATE palun_ven.pedido SET id_link = 'lnk-pago', order_number_link = :1, cartao_situacao = 'A' "
                            "WHERE sequencial_pedido = 38501"), {orderNumber});
        exec(QStringLiteral("INSERT INTO palun_ven.historico_transacao_cartao (id_historico_transacao_cartao, sequencial_pedido, "
                            "operacao, data, valor, status) VALUES (38501, 38501, 'F', SYSDATE, :1, 2)"), {valorEnviado.toDouble()});
    }

    // Declared before `cielo`, so the database is built first and destroyed last.
    Ambiente base;
    fakes::CheckoutPeer cielo;
};

}  // namespace testing_integracao
