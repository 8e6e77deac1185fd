#pragma once
// The card-payment checkout service: a client-credentials token under basic authentication,
// payment links (create, update, read, delete, their payments), the payment of an order number
// and its capture and void, every route but the token's under a bearer token (401 otherwise).
// Links live in the peer; payments, statuses and dates are what the test scripts.
#include "fakes/FakeServer.h"

#include <QMap>

#include <atomic>
#include <mutex>

namespace fakes {

class CheckoutPeer : public FakeServer {
public:
    // Routes: POST /token; POST /links, PUT|GET|DELETE /links/{id}, GET /links/{id}/payments;
    // GET /orders/{n}, PUT /orders/{n}/capture and /orders/{n}/void (both with an optional ?amount=).
    CheckoutPeer(QString clientId, QString clientSecret);

    // The token handed out next and its validity in seconds.
    void token(const QString& token, int expiresIn);
    QString tokenAtual() const;
    int tokensEmitidos() const { return emitidos_; }
    // The validity the next links carry ("" leaves "expirationDate" out).
    void validadeLink(const QString& iso);
    // The reply of a link's payments (404 with an empty body when none is scripted and the link is unknown).
    void pagamentosLink(const QString& idLink, const QByteArray& json);
    // The reply of an order number's payment.
    void pagamentoPedido(const QString& orderNumber, const QByteArray& json);
    // The numeric status the next captures and voids answer.
    void statusTransacao(int status);
    // Whether a link is still known.
    bool linkExiste(const QString& idLink) const;

protected:
    bool admit(const RawRequest& request, Reply& refusal) override;
    void maskBody(Request& request) const override;

private:
    Reply criaLink(const Request& r);
    Reply alteraLink(const Request& r);
    Reply leLink(const Request& r);
    Reply excluiLink(const Request& r);
    Reply pagamentos(const Request& r);
    Reply pedido(const Request& r);
    Reply transacao(const Request& r);

    QString clientId_, clientSecret_;
    mutable std::mutex mutex_;
    QString token_ = QStringLiteral("tok-checkout-1");
    int expiresIn_ = 1200;
    QString validade_;
    QMap<QString, QByteArray> links_, pagamentosLink_, pagamentoPedido_;
    int proximoLink_ = 1;
    int status_ = 2;
    std::atomic<int> emitidos_{0};
};

}  // namespace fakes
