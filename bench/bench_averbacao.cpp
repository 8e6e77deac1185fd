// One CT-e cargo-insurance registration through AverbarCTe against the fake ATM service (the
// insurance row read, the envelope written in ISO-8859-1, the reply read), against a bare POST of
// the same envelope, in the same run.
#include "edoc/U_AverbacaoSeguro.h"
#include "fakes/AtmPeer.h"
#include "platform/db/Database.h"
#include "platform/net/Http.h"

#include "DemoDatabase.h"
#include "MainBiblioteca.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kCTe = 9203;  // the demo's authorised CT-e with its insurance row

struct Averbacao : DemoDatabase {
    fakes::AtmPeer atm;
    Averbacao() : DemoDatabase(QStringLiteral("averbacao.db")) {
        db::execSql(*conn, QStringLiteral("UPDATE palun_fis.cte SET arquivo_cte = '<cteProc><obs>Carne resfriada, tração</obs></cteProc>' "
                                          "WHERE id_cte = %1")
                               .arg(kCTe));
        iniciaBibliotecaNaEmpresa1(*conn);
        U_AverbacaoSeguroATM::RegisterU_AverbacaoSeguroATM();
        atm.start();
        qputenv("PALUN_SEGURO_ATM_ENDERECO", atm.baseUrl().toUtf8());
    }
};

Averbacao& fixture() {
    static Averbacao f;
    return f;
}

void BM_AverbarCTe(benchmark::State& state) {
    Averbacao& f = fixture();
    for (auto _ : state) {
        try {
            const TXMLAverbacao r = AverbarCTe(false, kCTe);
            if (r.tipoRetorno != trAverbado) state.SkipWithError("not registered");
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
    f.atm.clearRequests();
}
BENCHMARK(BM_AverbarCTe)->Unit(benchmark::kMicrosecond);

// The envelope AverbarCTe wrote, posted as it stands by a client of its own, as each registration
// makes its own service.
void BM_PostagemBruta(benchmark::State& state) {
    Averbacao& f = fixture();
    AverbarCTe(false, kCTe);
    const fakes::Request pedido = f.atm.requests().back();
    for (auto _ : state) {
        net::HttpClient http;
        net::HttpRequest post;
        post.method = "POST";
        post.url = f.atm.url();
        post.headers.append({"SOAPAction", pedido.header("SOAPAction")});
        post.contentType = pedido.header("Content-Type");
        post.body = pedido.body;
        benchmark::DoNotOptimize(http.send(post));
    }
    f.atm.clearRequests();
}
BENCHMARK(BM_PostagemBruta)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return rodaBenchmarksNaBiblioteca(argc, argv); }
