#pragma once
// The card-payment checkout client: one call per checkout operation, each answering "OK" or the
// error text and leaving the service's JSON reply in AJsonRetorno. The contract so far: the calls
// to the checkout service and the order's card history come with the checkout integration; until
// then every call answers that the integration is not available. No credentials pass here: the
// service's address and token live in the integration tables.
#include <QString>

#include <functional>
#include <memory>

class TCieloCheckout {
public:
    TCieloCheckout();
    virtual ~TCieloCheckout();
    TCieloCheckout(const TCieloCheckout&) = delete;
    TCieloCheckout& operator=(const TCieloCheckout&) = delete;

    // The order's payment at the service; refreshes the order's card history.
    virtual QString ConsultarPagamentoCheckoutOrderNumber(const QString& AIdPedido, QString& AJsonRetorno);
    // Captures the pre-authorised amount of the order.
    virtual QString CapturarTransacao(const QString& AIdPedido, QString& AJsonRetorno);

    // One client for one run, made by the current factory; the caller frees it.
    using Fabrica = std::function<std::unique_ptr<TCieloCheckout>()>;
    static std::unique_ptr<TCieloCheckout> cria();
    // Replaces the factory (an empty one puts the system's own back) and returns the one it replaced.
    static Fabrica defineFabrica(Fabrica fabrica);
};

namespace checkout {
// The answer of every call while the integration is not there.
QString textoIndisponivel();
}  // namespace checkout
