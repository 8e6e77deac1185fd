// The checkout client as the manager drives it (replaceable by its tests) and the trip-monitoring
// screen before its integration comes: nothing counts as done unless it was done.
#include "integrations/monitoring/U_IntegracaoMonitoramentoViagens.h"
#include "integrations/rest/Cielo_API_Checkout.h"
#include "platform/ui/Bars.h"
#include "tests/integrations/IntegracaoAmbiente.h"

#include <gtest/gtest.h>


namespace {

// Overrides the query alone, so CapturarTransacao still runs the base class's code. The factory
// test relies on that split to tell the scripted answer from the inherited one.
class CheckoutRoteirizado : public TCieloCheckout {
public:
    QString ConsultarPagamentoCheckoutOrderNumber(const QString& AIdPedido, QString& AJsonRetorno) override {
        // The id goes in without quotes: "7" gives {"pedido":7}.
        AJsonRetorno = QStringLiteral("{\"pedido\":") + AIdPedido + QLatin1Char('}');
        return QStringLiteral("OK");
    }
};

const QString kSemBanco = QStringLiteral("Não foi possível conectar ao banco de dados.");

TEST(ContratoCheckout, WithoutADatabaseBothCallsAnswerTheConnectionErrorWithAnEmptyReply) {
    auto c = TCieloCheckout::cria();
    ASSERT_TRUE(c);
    // A stale text goes in before each call, so the empty reply proves that the call cleared it
    // and did not just leave it alone.
    QString json = QStringLiteral("antigo");
    EXPECT_EQ(c->ConsultarPagamentoCheckoutOrderNumber(QStringLiteral("10"), json), kSemBanco);
    EXPECT_EQ(json, QString());
    json = QStringLiteral("antigo");
    EXPECT_EQ(c->CapturarTransacao(QStringLiteral("10"), json), kSemBanco);
    EXPECT_EQ(json, QString());
}

TEST(ContratoCheckout, AReplacedFactoryMakesEveryClientUntilItIsPutBack) {
    int criados = 0;
    // The lambda holds a reference to this test's local counter, so the earlier factory has to be
    // put back before the test returns. defineFabrica hands back the factory it replaces, which is
    // what makes that possible.
    const TCieloCheckout::Fabrica anterior = TCieloCheckout::defineFabrica([&criados]() -> std::unique_ptr<TCieloCheckout> {
        ++criados;
        return std::make_unique<CheckoutRoteirizado>();
    });
    EXPECT_FALSE(anterior) << "the system's own factory is the empty one";
    QString json;
    EXPECT_EQ(TCieloCheckout::cria()->ConsultarPagamentoCheckoutOrderNumber(QStringLiteral("7"), json), QStringLiteral("OK"));
    EXPECT_EQ(json, QStringLiteral("{\"pedido\":7}"));
    EXPECT_EQ(TCieloCheckout::cria()->CapturarTransacao(QStringLiteral("7"), json), kSemBanco)
        << "what the double does not script stays the system's";
    EXPECT_EQ(criados, 2);
    // From here cria() builds the system's client again, so the counter stays at the 2 reached by
    // the two calls above.
    TCieloCheckout::defineFabrica(anterior);
    EXPECT_EQ(TCieloCheckout::cria()->ConsultarPagamentoCheckoutOrderNumber(QStringLiteral("7"), json), kSemBanco);
    EXPECT_EQ(criados, 2);
}

TEST(ContratoMonitoramento, TheSendOfACompanyWithoutAProviderAcceptsNoTrip) {
    testing_integracao::Ambiente ambiente;
    auto* f = new TF_IntegracaoMonitoramentoViagens(nullptr);
    // The global is set by hand and never reset here: the null expected at the end has to come
    // from deleting the screen.
    F_IntegracaoMonitoramentoViagens = f;
    EXPECT_EQ(f->Caption(), QStringLiteral("Integração Monioramento de Viagem"));
    f->vCodigoEmpresa = 1;
    f->vSequencialRomaneio = 40;
    f->vViagemFaturada = true;  // left over from an earlier send
    f->FormShow(nullptr);
    f->btn_EnviaClick(nullptr);
    EXPECT_FALSE(f->vViagemFaturada);
    EXPECT_EQ(f->actionButton, QStringLiteral("Envia"));
    EXPECT_TRUE(f->memoRetorno->toPlainText().trimmed().isEmpty()) << "no provider, no step";
    delete f;
    EXPECT_EQ(F_IntegracaoMonitoramentoViagens, nullptr);
}

}  // namespace
