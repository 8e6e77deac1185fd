// A batch of 50 NF-e of 100 items each sent through the manager's send against the fake manager,
// against building the same 50 TX2 texts and one bare POST of the same batch and one GET of its
// consult, in the same run.
#include "edoc/U_eDoc.h"
#include "fakes/ManagerEDocPeer.h"
#include "frame/U_Global_Library.h"
#include "platform/db/Query.h"
#include "platform/net/Http.h"

#include "EdocNotas.h"
#include "MainBiblioteca.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

// Times sending a batch of notes through the form, and a bare version that builds the same texts
// and makes one post and one get. Envio holds the fake manager and the form, and its selecao puts
// the notes back to their unsent state and returns the form's query over them. The send benchmark
// calls selecao on each pass with the clock paused; the bare one builds its texts by id and never
// needs the selection.
const QString kSenha = QStringLiteral("bench-senha");

// Starts the fake before reading its address, and frees the form before stopping it, since the
// form's client was set up with that address.
struct Envio {
    fakes::ManagerEDocPeer fake{QStringLiteral("11222333000181"), QStringLiteral("matriz"), QStringLiteral("fiscal"), kSenha};
    TF_eDoc* tela = nullptr;
    Envio() {
        fixture();
        fake.start();
        tela = ui::CreateForm<TF_eDoc>(nullptr);
        tela->IdHTTP1.configurarCookie(fake.baseUrl(), QStringLiteral("11222333000181"), QStringLiteral("matriz"), QStringLiteral("fiscal"), kSenha);
        tela->delimitador = QStringLiteral("|");
    }
    ~Envio() {
        ui::Free(tela);
        fake.stop();
    }
    // Returns a reference to the form's own query, so it is valid only while this Envio lives, and
    // a second call reopens the same object.
    db::Query& selecao() {
        db::execSql(*fixture().conn, QStringLiteral("UPDATE palun_nfe.nota_fiscal SET situacao = 'D', forma_emissao = 1 WHERE id_nota_fiscal >= %1")
                                         .arg(kPrimeira));
        // The list under key 1 is emptied before the ids are inserted, otherwise it would grow by
        // kNotas entries on each pass.
        LimpaClausulaIn(1);
        for (int n = 0; n < kNotas; ++n) InsereClausulaIn(1, kPrimeira + n);
        // Reopened after the update and the list are in place, so the rows are read afresh.
        tela->Q_NFeSelecionada.Close();
        tela->Q_NFeSelecionada.Open();
        return tela->Q_NFeSelecionada;
    }
};

void BM_EnviarLote50Notas(benchmark::State& state) {
    Envio e;
    for (auto _ : state) {
        state.PauseTiming();
        db::Query& notas = e.selecao();
        state.ResumeTiming();
        // A new result for each pass, so a status left by an earlier batch cannot satisfy the
        // check below.
        TRetornoManager r;
        try {
            e.tela->enviarLoteNFe(notas, r);
        } catch (const std::exception& ex) {
            state.SkipWithError(ex.what());
            break;
        }
        if (r.situacao != QLatin1String("A")) state.SkipWithError("the last note is not authorised");
    }
}
BENCHMARK(BM_EnviarLote50Notas)->Unit(benchmark::kMillisecond);

// The same texts, then one bare POST of the batch and one GET of a consult of the same size.
void BM_TX2EPostagemBruta50Notas(benchmark::State& state) {
    Envio e;
    net::HttpClient http;
    const QByteArray cookie = "ManagerAPIWeb=cnpj=11222333000181&grupo=matriz&usuario=fiscal&senha=" + net::percentEncode(kSenha) + ";";
    for (auto _ : state) {
        // The batch is two header lines followed by one text per note, 52 entries for 50 notes,
        // joined by CRLF when posted.
        QStringList lote{QStringLiteral("NumLote=1"), QStringLiteral("Formato=tx2")};
        for (int n = 0; n < kNotas; ++n) {
            TNFe nfe;
            // Only the id is set; montarTX2NFe leaves the finished text in nfe.NFe.
            nfe.id_nota = kPrimeira + n;
            e.tela->montarTX2NFe(nfe);
            lote << nfe.NFe;
        }
        net::HttpRequest post;
        post.method = "POST";
        post.url = e.fake.baseUrl() + QStringLiteral("/ManagerAPIWeb/nfe/envia");
        post.headers.append({"Cookie", cookie});
        post.contentType = "application/x-www-form-urlencoded";
        // The whole batch is the value of one form field, so its line breaks, & and = signs have
        // to be percent-encoded.
        post.body = "arquivo=" + net::percentEncode(lote.join(QStringLiteral("\r\n")));
        benchmark::DoNotOptimize(http.send(post));
        net::HttpRequest get;
        // The filter lote%3D1 asks for batch 1, the number written as NumLote in the first line of
        // the batch.
        get.url = e.fake.baseUrl() + QStringLiteral("/ManagerAPIWeb/nfe/consulta?Campos=nprotenvio,chave,cstat,xmotivo,situacao,envemail,email,"
                                                    "dtCancelamento,dtAutorizacao,nnf,serie,nprotcanc,xmldestinatario&Visao=TspdNFe&Filtro=lote%3D1");
        get.headers.append({"Cookie", cookie});
        benchmark::DoNotOptimize(http.send(get));
    }
}
BENCHMARK(BM_TX2EPostagemBruta50Notas)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return rodaBenchmarksNaBiblioteca(argc, argv); }
