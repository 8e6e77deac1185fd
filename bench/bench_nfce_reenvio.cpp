// The resend of 100 coupons authorised here and at the fake manager, against 100 bare consult GETs
// each followed by one situation update on the point of sale's connection, in the same run.
#include "edoc/U_eDoc.h"
#include "fakes/ManagerEDocPeer.h"
#include "frame/U_DataModule_Library.h"
#include "frame/U_Global_Library_PDV.h"
#include "frame/U_Library.h"
#include "platform/db/Database.h"
#include "platform/net/Http.h"

#include "DemoDatabase.h"
#include "MainBiblioteca.h"

#include <benchmark/benchmark.h>

namespace {

// Seeds coupons 33500 to 33599 and gives the fake manager an answer for each one's key, then times
// two passes over that range. One pass goes through the form's ReenviarNFCe, the other sends the
// consult and the update by hand. The key is the link between the two sides and is built twice, in
// SQL for the table and in chaveCupom for the fake and the bare consult, so both must follow the
// same pattern.
constexpr int kPrimeiro = 33500, kCupons = 100;
// Given to the fake, stored in the parameters and sent in the bare consult's cookie, so that all
// three agree.
const QString kSenhaReenvio = QStringLiteral("bench-senha");

// The key of coupon kPrimeiro + i.
QString chaveCupom(int n) {
    const int i = n - kPrimeiro;
    // Coupon 33507 has i = 7, so the 30 fixed digits are followed by 0007, 100 and 0000007, 44
    // digits in all. The four-digit field holds i up to 9999.
    return QStringLiteral("352612112223330001816500100000") + QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')) + QStringLiteral("100") +
           QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0'));
}

// The fake is started before its port is stored, and the parameters are written before the library
// is linked and the form set up.
struct Reenvio : DemoDatabase {
    fakes::ManagerEDocPeer fake{QStringLiteral("11222333000181"), QStringLiteral("matriz"), QStringLiteral("fiscal"), kSenhaReenvio};
    TF_eDoc* tela = nullptr;
    Reenvio() : DemoDatabase(QStringLiteral("nfce_reenvio.db")) {
        fake.start();
        // X runs from 0 to 99, so it equals the i of chaveCupom, and both LPAD widths must match
        // the widths used there.
        db::execSql(*conn, QStringLiteral("INSERT INTO palun_pdv.cupom (id_cupom, codigo_empresa, sequencial_pdv, situacao, numero_cupom, serie, chave_acesso, "
                                          "id_modelo_documento, data_emissao, tipo_emissao_nfce, cpf, sequencial_categoria_pedido) "
                                          "WITH C(X) AS (SELECT 0 FROM DUAL UNION ALL SELECT X + 1 FROM C WHERE X < %2) "
                                          "SELECT %1 + X, 1, 28001, 'A', %1 + X, '1', '352612112223330001816500100000' || LPAD(X, 4, '0') || '100' || "
                                          "LPAD(X, 7, '0'), 28001, SYSDATE, 1, '00000000000', 28001 FROM C")
                                   .arg(kPrimeiro)
                                   .arg(kCupons - 1));
        // One default answer per key, registered before any consult is made.
        for (int n = kPrimeiro; n < kPrimeiro + kCupons; ++n) fake.resultado(QStringLiteral("nfce"), chaveCupom(n), fakes::ManagerEDocPeer::Resultado{});
        db::execSql(*conn, QStringLiteral("UPDATE palun_pdv.parametros SET edoc_porta = :1, edoc_senha = :2 WHERE codigo_empresa = 1"),
                    {fake.port(), kSenhaReenvio});
        ligaBibliotecaComoPalun(*conn, *base, path);
        tela = ui::CreateForm<TF_eDoc>(nullptr);
        tela->setarParametrosEDocNFCe(1, tcDBE, 28001, oePDV);
    }
};

Reenvio& fixture() {
    static Reenvio r;
    return r;
}

void BM_Reenviar100CuponsAutorizados(benchmark::State& state) {
    Reenvio& r = fixture();
    TFormaEmissao normal;
    for (auto _ : state) {
        for (int n = kPrimeiro; n < kPrimeiro + kCupons; ++n) {
            // Reset for each coupon, so an earlier success cannot stand in for a later one.
            bool autorizado = false;
            try {
                autorizado = r.tela->ReenviarNFCe(n, nullptr, normal, QStringLiteral("BENCH"), teNFCE, 0);
            } catch (const std::exception& e) {
                state.SkipWithError(e.what());
                // Leaves both loops at once; a break would leave just the inner one, and the outer
                // could go on.
                return;
            }
            if (!autorizado) {
                state.SkipWithError("a coupon was not authorised");
                return;
            }
        }
    }
}
BENCHMARK(BM_Reenviar100CuponsAutorizados)->Unit(benchmark::kMillisecond);

// The same consults as bare GETs, each followed by one update of the coupon's situation.
void BM_Consulta100CuponsBruta(benchmark::State& state) {
    Reenvio& r = fixture();
    net::HttpClient http;
    // Built once, outside the timing. Encoding the password keeps a ; or = in it from being read
    // as a separator.
    const QByteArray cookie = "ManagerAPIWeb=cnpj=11222333000181&grupo=matriz&usuario=fiscal&senha=" + net::percentEncode(kSenhaReenvio) + ";";
    db::Connection& c = Global_Library().conexao();
    for (auto _ : state) {
        for (int n = kPrimeiro; n < kPrimeiro + kCupons; ++n) {
            net::HttpRequest get;
            get.method = "GET";
            // The filter is itself a name=value pair inside a query value, so it is encoded whole
            // to keep its = apart from those of the url.
            get.url = r.fake.baseUrl() + QStringLiteral("/ManagerAPIWeb/nfce/consulta?limite=1&Campos=nprotenvio,chave,cstat,xmotivo,situacao,envemail,"
                                                        "email,dtCancelamento,dtAutorizacao,nnf,serie,nprotcanc,xmldestinatario&Visao=TspdNFCe&Filtro=") +
                      QString::fromLatin1(net::percentEncode(QStringLiteral("chave=") + chaveCupom(n)));
            get.headers.append({"Cookie", cookie});
            const net::HttpReply resposta = http.send(get);
            benchmark::DoNotOptimize(resposta.body);
            // The block carries the update and its commit in one statement, so each coupon is a
            // transaction of its own. The coupons are seeded with 'A' already, so repeating the
            // pass leaves the situation as it was.
            db::execSql(c, QStringLiteral("BEGIN UPDATE palun_pdv.cupom SET situacao = 'A' WHERE id_cupom = :1; COMMIT; END;"), {n});
        }
    }
}
BENCHMARK(BM_Consulta100CuponsBruta)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return rodaBenchmarksNaBiblioteca(argc, argv); }
