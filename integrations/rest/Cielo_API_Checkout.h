#pragma once
// The card-payment checkout: one operation per call of the checkout service, each answering
// "OK" or the error text and leaving the service's reply in AJsonRetorno. Each operation runs on
// the module's checkout client (its connection logs in on first use) and records the answer on
// the order and in its card history (palun_ven.historico_transacao_cartao); nothing is raised to
// the caller. The bearer token is renewed through the API's "Token" resource and kept in the
// API row; no credential reaches a message or a log.
#include "platform/db/Query.h"

#include <QString>

#include <functional>
#include <memory>

class TKalvetorCheckoutConn;

class TCieloCheckout {
public:
    TCieloCheckout();
    virtual ~TCieloCheckout();
    TCieloCheckout(const TCieloCheckout&) = delete;
    TCieloCheckout& operator=(const TCieloCheckout&) = delete;

    // The order's payment link: created, updated, read or deleted at the service.
    virtual QString CriarLinkPagamento(const QString& AIdPedido, QString& AJsonRetorno);
    virtual QString AtualizarLinkPagamento(const QString& AIdPedido, QString& AJsonRetorno);
    virtual QString ConsultarLinkPagamento(const QString& AIdPedido, QString& AJsonRetorno);
    virtual QString ExcluirLinkPagamento(const QString& AIdPedido, QString& AJsonRetorno);
    // The payments made on the order's link.
    virtual QString ConsultarPagamentoIDLink(const QString& AIdPedido, QString& AJsonRetorno);
    // The order's payment at the service; refreshes the order's card history.
    virtual QString ConsultarPagamentoCheckoutOrderNumber(const QString& AIdPedido, QString& AJsonRetorno);
    // Captures the invoice's amount of the pre-authorised payment.
    virtual QString CapturarTransacao(const QString& AIdPedido, QString& AJsonRetorno);
    virtual QString CancelarTransacao(const QString& AIdPedido, QString& AJsonRetorno);

    // The string value of the first member of that name (trimmed, any case), depth first, only
    // the first element of an array; "" when there is none or the text is no JSON.
    static QString getCamposJsonString(const QString& json, const QString& value);
    // A status word of the service (any case) as its number; 0 for an unknown word.
    static int RetornaStatusTransacao(const QString& status);

    // One client for one run, made by the current factory; the caller frees it.
    using Fabrica = std::function<std::unique_ptr<TCieloCheckout>()>;
    static std::unique_ptr<TCieloCheckout> cria();
    // Replaces the factory (an empty one puts the system's own back) and returns the one it replaced.
    static Fabrica defineFabrica(Fabrica fabrica);

    db::Query TDadosAPI;
    db::Query TPedido;

private:
    struct Operacao;
    QString executa(const Operacao& op, const QString& AIdPedido, QString& AJsonRetorno);
    void AtualizaPercentualPreAutorizacao(const QString& AIdPedido);
    void ValidaToken(const QString& AIdAPI, const QString& AIdPedido);
    void GeraToken(const QString& AIdAPI, const QString& AIdPedido);
    bool PreAutorizacaoVigente(double pedido);
    void GravaRetornoLink(const QString& codigo, const QString& retorno, double pedido);
    void GravaRetornoPagamentoLink(const QString& retorno, double pedido);
    void GravaRetornoPagamentoPedido(const QString& retorno, double pedido);
    void GravaRetornoTransacao(const QString& codigo, const QString& retorno, double pedido, const QString& valorNota);
    // The handler's writes as one unit on the operation's connection.
    void executaBloco(const QString& bloco, const QList<core::Variant>& valores);

    // The checkout client of this module's operations, made on the first one; its connection logs
    // in on first use and closes with the module (a run over many invoices logs in once).
    std::unique_ptr<TKalvetorCheckoutConn> conn_;
};
