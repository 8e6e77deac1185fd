// Twenty authorised NF-e cancelled through the manager's cancellation against the fake manager,
// against the same twenty database cancellations and twenty bare posts and consults of the same
// bodies, in the same run.
#include "edoc/U_eDoc.h"
#include "fakes/ManagerEDocPeer.h"
#include "frame/U_Global_Library.h"
#include "platform/db/Database.h"
#include "platform/net/Http.h"

#include "EdocNotas.h"
#include "MainBiblioteca.h"

#include <benchmark/benchmark.h>

namespace {

// Times cancelling twenty notes through the form, and the same work done by hand with one stored
// procedure call, one post and one consult per note. Both benchmarks build their own Cancelamento,
// which holds the running fake manager, the form and the access keys. A cancelled note has to be
// authorised again before the next pass, so both loops call autoriza with the clock paused.
const QString kSenha = QStringLiteral("bench-senha");
constexpr int kCanceladas = 20;
const QString kJustificativa = QStringLiteral("Nota emitida com valor errado");

// Owns the fake server and the form for one benchmark. The database fixture is prepared first,
// then the server is started, and after that its address is read for the form's client.
struct Cancelamento {
    // The company, group, user and password given here are repeated in configurarCookie and in the
    // bare benchmark's cookie; a change to one has to be made in the others.
    fakes::ManagerEDocPeer fake{QStringLiteral("11222333000181"), QStringLiteral("matriz"), QStringLiteral("fiscal"), kSenha};
    TF_eDoc* tela = nullptr;
    QStringList chaves;
    Cancelamento() {
        fixture();
        fake.start();
        tela = ui::CreateForm<TF_eDoc>(nullptr);
        tela->IdHTTP1.configurarCookie(fake.baseUrl(), QStringLiteral("11222333000181"), QStringLiteral("matriz"), QStringLiteral("fiscal"), kSenha);
        tela->delimitador = QStringLiteral("|");
        // Keys are collected in id order, so chaves[n] belongs to note kPrimeira + n. Both
        // benchmarks rely on this pairing when they pass a key and an id together.
        for (int n = 0; n < kCanceladas; ++n)
            chaves << db::selectValue(*fixture().conn, QStringLiteral("SELECT chave_acesso FROM palun_nfe.nota_fiscal WHERE id_nota_fiscal = :1"),
                                      {kPrimeira + n})
                          .toString();
    }
    ~Cancelamento() {
        // The form holds the client that was given the server's address, so it is freed before the
        // server stops.
        ui::Free(tela);
        fake.stop();
    }
    // The twenty notes authorised again, and the manager holding each as authorised.
    void autoriza() {
        // Clears what a cancellation leaves on the row and sets the emission date to yesterday. It
        // covers every note from kPrimeira up, not just the twenty, so no stray 'C' is left for
        // the count in BM_Cancelar20Notas.
        db::execSql(*fixture().conn,
                    QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'A', protocolo_cancelamento = NULL, data_cancelamento = NULL,"
                                   " xml_cancelamento = NULL, data_emissao = TRUNC(SYSDATE) - 1 WHERE id_nota_fiscal >= %1")
                        .arg(kPrimeira));
        fakes::ManagerEDocPeer::Resultado autorizada;
        // The database and the fake each keep a status for a note, so the fake has to be reset
        // too.
        for (const QString& c : chaves) fake.resultado(QStringLiteral("nfe"), c, autorizada);
    }
};

void BM_Cancelar20Notas(benchmark::State& state) {
    Cancelamento c;
    for (auto _ : state) {
        state.PauseTiming();
        c.autoriza();
        state.ResumeTiming();
        try {
            for (int n = 0; n < kCanceladas; ++n) {
                // cancelarNFe takes just the key and the id; the reason and the rest travel
                // through this form field, which is filled again before each call. The reason and
                // the 'D' match those the bare benchmark passes to the stored procedure.
                c.tela->vDadosCancelamento = {kJustificativa, QStringLiteral("D"), 0, 0, 0, true};
                c.tela->cancelarNFe(c.chaves[n], kPrimeira + n);
            }
        } catch (const std::exception& ex) {
            state.SkipWithError(ex.what());
            // SkipWithError does not leave a range-based loop by itself, so the break is needed to
            // stop further passes.
            break;
        }
        state.PauseTiming();
        // A call that returns without throwing does not prove the note was cancelled, so the rows
        // are counted, outside the measured time.
        const int canceladas = db::selectValue(*fixture().conn, QStringLiteral("SELECT COUNT(*) FROM palun_nfe.nota_fiscal WHERE situacao = 'C'"
                                                                               " AND id_nota_fiscal >= %1")
                                                                    .arg(kPrimeira))
                                   .toInt();
        state.ResumeTiming();
        if (canceladas != kCanceladas) {
            state.SkipWithError("not every note was cancelled");
            break;
        }
    }
}
BENCHMARK(BM_Cancelar20Notas)->Unit(benchmark::kMillisecond);

// The same database cancellations, each in its own transaction, then a bare post of the same
// cancel body and a bare consult of its key.
void BM_BancoEPostagensBrutas20Notas(benchmark::State& state) {
    Cancelamento c;
    net::HttpClient http;
    // The cookie's value is itself a list of pairs joined by &, so the password is percent-encoded
    // to keep a separator inside it from splitting the list.
    const QByteArray cookie = "ManagerAPIWeb=cnpj=11222333000181&grupo=matriz&usuario=fiscal&senha=" + net::percentEncode(kSenha) + ";";
    db::Database& base = BaseDeDados();
    for (auto _ : state) {
        state.PauseTiming();
        c.autoriza();
        state.ResumeTiming();
        for (int n = 0; n < kCanceladas; ++n) {
            // Each note gets its own transaction, so the measured time includes twenty commits and
            // not one.
            base.StartTransaction();
            db::execSql(base.connection(),
                        QStringLiteral("BEGIN palun.pkg_palun.set_usuario(USER); palun_nfe.pkg_nota_fiscal.cancelar_nfe(:1, 0, :2, SYSDATE, 'D', NULL, NULL); END;"),
                        {kPrimeira + n, kJustificativa});
            base.Commit();
            net::HttpRequest post;
            post.method = "POST";
            post.url = c.fake.baseUrl() + QStringLiteral("/ManagerAPIWeb/nfe/cancela");
            post.headers.append({"Cookie", cookie});
            post.contentType = "application/x-www-form-urlencoded";
            post.body = net::formBody({{QStringLiteral("ChaveNota"), c.chaves[n]}, {QStringLiteral("Justificativa"), kJustificativa}});
            benchmark::DoNotOptimize(http.send(post));
            net::HttpRequest get;
            // %3D is an encoded equals sign: it keeps chave= and the key together as the value of
            // Filtro. The method is left at the request's default.
            get.url = c.fake.baseUrl() + QStringLiteral("/ManagerAPIWeb/nfe/consulta?limite=1&Campos=nprotenvio,chave,cstat,motivo,situacao,envemail,"
                                                        "email,dtCancelamento,dtAutorizacao,numero,serie,nprotcanc&Filtro=chave%3D") +
                      c.chaves[n];
            get.headers.append({"Cookie", cookie});
            benchmark::DoNotOptimize(http.send(get));
        }
    }
}
BENCHMARK(BM_BancoEPostagensBrutas20Notas)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return rodaBenchmarksNaBiblioteca(argc, argv); }
