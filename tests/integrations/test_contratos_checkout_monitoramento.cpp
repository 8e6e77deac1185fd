// The checkout client and the trip-monitoring screen as the manager drives them before their
// integrations come: every call says it is not available and nothing counts as done.
#include "integrations/monitoring/U_IntegracaoMonitoramentoViagens.h"
#include "integrations/rest/Cielo_API_Checkout.h"
#include "platform/ui/Bars.h"
#include "tests/integrations/IntegracaoAmbiente.h"

#include <gtest/gtest.h>


namespace {

class CheckoutRoteirizado : public TCieloCheckout {
public:
    QString ConsultarPagamentoCheckoutOrderNumber(const QString& AIdPedido, QString& AJsonRetorno) override {
        AJsonRetorno = QStringLiteral("{\"pedido\":") + AIdPedido + QLatin1Char('}');
        return QStringLiteral("OK");
    }
};

TEST(ContratoCheckout, BothCallsAnswerNotAvailableWithAnEmptyReplyUntilTheIntegrationComes) {
    auto c = TCieloCheckout::cria();
    ASSERT_TRUE(c);
    QString json = QStringLiteral("antigo");
    EXPECT_EQ(c->ConsultarPagamentoCheckoutOrderNumber(QStringLiteral("10"), json),
              QStringLiteral("Integração de pagamento com cartão não disponível nesta versão do sistema."));
    EXPECT_EQ(json, QStringLiteral("{}"));
    json = QStringLiteral("antigo");
    EXPECT_EQ(c->CapturarTransacao(QStringLiteral("10"), json), checkout::textoIndisponivel());
    EXPECT_EQ(json, QStringLiteral("{}"));
    EXPECT_NE(checkout::textoIndisponivel(), QStringLiteral("OK"));
}

TEST(ContratoCheckout, AReplacedFactoryMakesEveryClientUntilItIsPutBack) {
    int criados = 0;
    const TCieloCheckout::Fabrica anterior = TCieloCheckout::defineFabrica([&criados]() -> std::unique_ptr<TCieloCheckout> {
        ++criados;
        return std::make_unique<CheckoutRoteirizado>();
    });
    EXPECT_FALSE(anterior) << "the system's own factory is the empty one";
    QString json;
    EXPECT_EQ(TCieloCheckout::cria()->ConsultarPagamentoCheckoutOrderNumber(QStringLiteral("7"), json), QStringLiteral("OK"));
    EXPECT_EQ(json, QStringLiteral("{\"pedido\":7}"));
    EXPECT_EQ(TCieloCheckout::cria()->CapturarTransacao(QStringLiteral("7"), json), checkout::textoIndisponivel())
        << "what the double does not script stays the contract's";
    EXPECT_EQ(criados, 2);
    TCieloCheckout::defineFabrica(anterior);
    EXPECT_EQ(TCieloCheckout::cria()->ConsultarPagamentoCheckoutOrderNumber(QStringLiteral("7"), json), checkout::textoIndisponivel());
    EXPECT_EQ(criados, 2);
}

TEST(ContratoMonitoramento, TheSendAcceptsNoTripAndSaysTheIntegrationIsNotAvailable) {
    testing_integracao::Ambiente ambiente;
    auto* f = new TF_IntegracaoMonitoramentoViagens(nullptr);
    F_IntegracaoMonitoramentoViagens = f;
    EXPECT_EQ(f->Caption(), QStringLiteral("Integração Monioramento de Viagem"));
    f->vCodigoEmpresa = 1;
    f->vSequencialRomaneio = 40;
    f->vViagemFaturada = true;  // left over from an earlier send
    f->FormShow(nullptr);
    f->btn_EnviaClick(nullptr);
    EXPECT_FALSE(f->vViagemFaturada);
    EXPECT_EQ(f->memoRetorno->toPlainText(), QStringLiteral("Integração de monitoramento não disponível nesta versão do sistema."));
    // A second send says it once, not twice.
    f->btn_EnviaClick(nullptr);
    EXPECT_EQ(f->memoRetorno->Lines().size(), 1);
    delete f;
    EXPECT_EQ(F_IntegracaoMonitoramentoViagens, nullptr);
}

}  // namespace
