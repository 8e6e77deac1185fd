#include "integrations/rest/Cielo_API_Checkout.h"

namespace {

TCieloCheckout::Fabrica& fabricaAtual() {
    static TCieloCheckout::Fabrica fabrica;
    return fabrica;
}

}  // namespace

QString checkout::textoIndisponivel() {
    return QStringLiteral("Integração de pagamento com cartão não disponível nesta versão do sistema.");
}

TCieloCheckout::TCieloCheckout() = default;
TCieloCheckout::~TCieloCheckout() = default;

QString TCieloCheckout::ConsultarPagamentoCheckoutOrderNumber(const QString&, QString& AJsonRetorno) {
    AJsonRetorno = QStringLiteral("{}");
    return checkout::textoIndisponivel();
}

QString TCieloCheckout::CapturarTransacao(const QString&, QString& AJsonRetorno) {
    AJsonRetorno = QStringLiteral("{}");
    return checkout::textoIndisponivel();
}

std::unique_ptr<TCieloCheckout> TCieloCheckout::cria() {
    if (const Fabrica& f = fabricaAtual()) return f();
    return std::make_unique<TCieloCheckout>();
}

TCieloCheckout::Fabrica TCieloCheckout::defineFabrica(Fabrica fabrica) {
    Fabrica anterior = std::move(fabricaAtual());
    fabricaAtual() = std::move(fabrica);
    return anterior;
}
