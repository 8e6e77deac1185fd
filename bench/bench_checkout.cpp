// The payment query of an order number through the card checkout (order and API rows read, the
// token checked, the GET, the reply recorded in the order's card history) against a bare GET of
// the same path with the same bearer header, 200 of each in the same run.
#include "fakes/CheckoutPeer.h"
#include "fakes/DemoServices.h"
#include "integrations/rest/Cielo_API_Checkout.h"
#include "platform/db/Database.h"
#include "platform/net/Http.h"

#include "DemoDatabase.h"
#include "MainBiblioteca.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

struct Checkout : DemoDatabase {
    std::unique_ptr<fakes::CheckoutPeer> cielo = fakes::demo::checkout();
    Checkout() : DemoDatabase(QStringLiteral("checkout.db")) {
        qputenv("PALUN_DATABASE_ROLEPASSWORD", "bench-role");
        iniciaBibliotecaNaEmpresa1(*conn);
        DataModule_Library->Database1.setParams({QStringLiteral("SERVER NAME=") + path, QStringLiteral("USER NAME=PALUN"),
                                                 QStringLiteral("PASSWORD=bench-palun")});
        cielo->start();
        db::execSql(*conn, QStringLiteral("UPDATE palun_mat.integracao_api SET url = :1, token = :2, validade_token = SYSDATE + 1 "
                                          "WHERE id_integracao_api = 38001"),
                    {cielo->baseUrl(), cielo->tokenAtual()});
    }
};

Checkout& fixture() {
    static Checkout f;
    return f;
}

void BM_ConsultarPagamentoCheckoutOrderNumber(benchmark::State& state) {
    Checkout& f = fixture();
    TCieloCheckout checkout;
    for (auto _ : state) {
        QString json;
        const QString r = checkout.ConsultarPagamentoCheckoutOrderNumber(QStringLiteral("38001"), json);
        if (r != QLatin1String("OK")) {
            state.SkipWithError(r.toStdString().c_str());
            break;
        }
    }
    f.cielo->clearRequests();
}
BENCHMARK(BM_ConsultarPagamentoCheckoutOrderNumber)->Iterations(200)->Unit(benchmark::kMicrosecond);

void BM_GetBruto(benchmark::State& state) {
    Checkout& f = fixture();
    const QString url = f.cielo->baseUrl() + QStringLiteral("/orders/demo-38001");
    for (auto _ : state) {
        net::HttpClient http;
        http.setBearerToken(f.cielo->tokenAtual());
        benchmark::DoNotOptimize(http.get(url));
    }
    f.cielo->clearRequests();
}
BENCHMARK(BM_GetBruto)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return rodaBenchmarksNaBiblioteca(argc, argv); }
