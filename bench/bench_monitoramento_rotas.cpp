// The route planner's return of 50 routes of 20 orders each from the fake Pathfind service through
// the trip-monitoring screen (its checks, its log on a connection of its own, one transaction per
// route), against one bare GET of the same plan and the same inserts and updates through bare
// prepared statements, in the same run.
#include "fakes/PathfindPeer.h"
#include "integrations/monitoring/U_IntegracaoMonitoramentoViagens.h"
#include "platform/net/Http.h"
#include "platform/ui/Bars.h"

#include "DemoDatabase.h"
#include "MainBiblioteca.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Route r holds the orders kPrimeiroPedido + r * 20 + p, a block of its own: r = 2 and p = 3 give
// 4400044. The thousand orders run from 4400001 to 4401000.
constexpr int kRotas = 50, kPedidosPorRota = 20, kPrimeiroPedido = 4400001;
// Start of the import window, put back into the obterRotas resource before each round.
const QString kInicio = QStringLiteral("10/12/2026 08:30:00");

struct Roteirizador : DemoDatabase {
    // The same three values are written to the integracao_api row below, and the screen logs in
    // with that row, so they have to be changed together.
    fakes::PathfindPeer peer{QStringLiteral("OP44"), QStringLiteral("bench"), QStringLiteral("bench-uuid")};
    QByteArray plano;
    // Items text by route id. The fake service answers with it, and the bare benchmark reads it
    // straight from here, without a request per route.
    QMap<QString, QByteArray> itens;
    std::unique_ptr<TF_IntegracaoMonitoramentoViagens> tela;

    Roteirizador() : DemoDatabase(QStringLiteral("monitoramento_rotas.db")) {
        peer.start();
        auto sql = [&](const QString& s, const QList<db::Variant>& v = {}) { db::execSql(*conn, s, v); };
        sql(QStringLiteral("INSERT INTO palun_mat.integracao_api (id_integracao_api, nome, url, usuario, senha, dominio) "
                           "VALUES (44901, 'Pathfind', :1, 'bench', 'bench-uuid', 'OP44')"),
            {peer.baseUrl()});
        const QList<QPair<const char*, const char*>> recursos{{"Authenticate", fakes::PathfindPeer::kLogin},
                                                              {"obterRotas", fakes::PathfindPeer::kRotas},
                                                              {"obterItensRota", fakes::PathfindPeer::kItensRota}};
        // Ids follow the order of the list: Authenticate gets 44911, obterRotas 44912 and
        // obterItensRota 44913. The clean-up in desfaz and the bare log insert use the last two as
        // literals, so reordering the list would break them.
        int id = 44911;
        for (const auto& [nome, caminho] : recursos)
            sql(QStringLiteral("INSERT INTO palun_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, "
                               "stored_procedure) VALUES (:1, 44901, :2, :3)"),
                {id++, QString::fromUtf8(nome), QString::fromUtf8(caminho)});
        sql(QStringLiteral("UPDATE palun_ven.parametros SET layout_integracao = 'P', id_api_carga_pathfind = 44901 WHERE codigo_empresa = 1"));
        // The plate is stored with a space while the routes carry it with a hyphen, so the two
        // texts are not equal as they stand. The fifty routes share this one vehicle, whose code
        // the bare insert writes directly.
        sql(QStringLiteral("INSERT INTO palun_fro.equipamento (codigo_equipamento, numero_placa, ativo_inativo) VALUES (44301, 'BEN 4A01', 'A')"));
        // X runs from 0 to 999, one order for each place in the plan, none of them on a loading
        // list yet.
        sql(QStringLiteral("INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, situacao) "
                           "WITH C(X) AS (SELECT 0 FROM DUAL UNION ALL SELECT X + 1 FROM C WHERE X < %1) "
                           "SELECT %2 + X, 1, 'A' FROM C")
                .arg(kRotas * kPedidosPorRota - 1)
                .arg(kPrimeiroPedido));
        QList<fakes::PathfindPeer::Rota> rotas;
        // Ids go from B-1 to B-50, and each route is one metre longer than the one before,
        // starting at 120500.5.
        for (int r = 0; r < kRotas; ++r) {
            fakes::PathfindPeer::Rota rota;
            rota.id = QStringLiteral("B-%1").arg(r + 1);
            rota.placa = QStringLiteral("BEN-4A01");
            rota.distancia = 120500.5 + r;
            for (int p = 0; p < kPedidosPorRota; ++p)
                rota.pedidos.append({kPrimeiroPedido + r * kPedidosPorRota + p, p % 3 ? net::Json() : net::Json(p + 1)});
            itens[rota.id] = fakes::PathfindPeer::textoItens(rota);
            rotas.append(rota);
        }
        plano = fakes::PathfindPeer::textoRotas(rotas);
        // The texts are made once here and handed over ready, so both benchmarks work on identical
        // plans.
        peer.rotasTexto(plano, itens);
        ligaBibliotecaComoPalun(*conn, *base, path);
        tela = std::make_unique<TF_IntegracaoMonitoramentoViagens>(nullptr);
        tela->vCodigoEmpresa = 1;
        tela->FormShow(nullptr);
        // The login happens once, during setup, so neither benchmark times it. The bare one later
        // takes its token from the fake service.
        tela->Autenticacao(44901, QStringLiteral("Authenticate"));
    }

    // Every order free again, no route imported, the window where it was.
    void desfaz() {
        auto sql = [&](const QString& s, const QList<db::Variant>& v = {}) { db::execSql(*conn, s, v); };
        // Rows that refer to others go first: orders let go of their loading list before it is
        // deleted, and link rows and loading lists are removed before the return rows they name.
        // Keep this order if the tables have foreign keys.
        sql(QStringLiteral("UPDATE palun_ven.pedido SET sequencial_romaneio = NULL WHERE sequencial_pedido >= %1").arg(kPrimeiroPedido));
        sql(QStringLiteral("DELETE FROM palun_ven.retorno_roteirizador_pedido"));
        sql(QStringLiteral("DELETE FROM palun_ven.romaneio WHERE id_retorno_roteirizador IS NOT NULL"));
        sql(QStringLiteral("DELETE FROM palun_ven.retorno_roteirizador"));
        // Limited to the two route resources, so the log does not grow from round to round while
        // the login's entries stay.
        sql(QStringLiteral("DELETE FROM palun_mat.integracao_log WHERE id_integracao_recurso IN (44912, 44913)"));
        sql(QStringLiteral("UPDATE palun_mat.integracao_recurso SET ponteiro_integracao = :1 WHERE id_integracao_recurso = 44912"), {kInicio});
        tela->memoRetorno->Clear();
    }
    // Counts from the first benchmark order upwards with no upper limit, so an order of another
    // origin with a higher number and a loading list would spoil the comparison with 1000.
    int ligados() {
        return db::selectValue(*conn, QStringLiteral("SELECT count(*) FROM palun_ven.pedido WHERE sequencial_pedido >= %1 AND "
                                                     "sequencial_romaneio IS NOT NULL")
                                          .arg(kPrimeiroPedido))
            .toInt();
    }
};

Roteirizador& fixture() {
    static Roteirizador r;
    return r;
}

void BM_ObterRotas50x20(benchmark::State& state) {
    Roteirizador& r = fixture();
    for (auto _ : state) {
        // Undoing the previous round is not part of the import, so it runs with the clock stopped.
        // It is needed before each round, since the orders must be free to be linked again.
        state.PauseTiming();
        r.desfaz();
        state.ResumeTiming();
        const bool ok = r.tela->obterRotas(44901, QStringLiteral("obterRotas"));
        state.PauseTiming();
        // The result of the call is checked against the database too: 50 * 20 = 1000 orders must
        // have a loading list. The count runs while the timer is paused.
        if (!ok || r.ligados() != kRotas * kPedidosPorRota) {
            state.SkipWithError("orders not linked");
            break;
        }
        state.ResumeTiming();
    }
    r.peer.clearRequests();
}
// A fixed count keeps the library from searching for one; five rounds import 5000 orders in total.
BENCHMARK(BM_ObterRotas50x20)->Iterations(5)->Unit(benchmark::kMillisecond);

// One GET of the plan, then per route its row, its loading list, and per order its link row, the
// order's update and a log row, one transaction per route, every id drawn from its sequence.
void BM_InsercaoBrutaRotas50x20(benchmark::State& state) {
    Roteirizador& r = fixture();
    db::Connection& c = *r.conn;
    // The five statements are prepared once, before the loop, leaving binding and execution to be
    // timed. Positions in bind start at 0, so bind(0, ...) fills :1.
    auto retorno = c.prepare(QStringLiteral(
        "insert into palun_ven.retorno_roteirizador (id_retorno_roteirizador, codigo_empresa, data_importacao, nome_arquivo, situacao) "
        "values (:1, 1, SYSDATE, 'Retorno Integração RAVEX', 'F')"));
    auto romaneio = c.prepare(QStringLiteral(
        "insert into palun_ven.romaneio (id_integracao_ravex, id_retorno_roteirizador, sequencial_romaneio, codigo_empresa, km_final, "
        "codigo_veiculo, data, data_saida) values (:1, :2, :3, 1, :4, 44301, SYSDATE, SYSDATE)"));
    auto pedidoRota = c.prepare(QStringLiteral(
        "insert into palun_ven.retorno_roteirizador_pedido (id_retorno_roteirizador_pedido, id_retorno_roteirizador, codigo_empresa, "
        "placa, ordem_carregamento, sequencial_pedido) values (:1, :2, 1, 'BEN-4A01', :3, :4)"));
    auto pedido = c.prepare(QStringLiteral(
        "update palun_ven.pedido set sequencial_romaneio = :1, usuario_inclusao_romaneio = 'PALUN', data_inclusao_romaneio = SYSDATE "
        "where sequencial_pedido = :2"));
    // The third value appears twice in the text, so the single bind(2, ...) supplies both
    // json_retorno and mensagem_retorno.
    auto log = c.prepare(QStringLiteral(
        "insert into palun_mat.integracao_log (id_integracao_log, id_integracao_recurso, timestamp_log, identificador, chave, situacao, "
        "json_envio, json_retorno, mensagem_retorno, resolve_integracao) values (:1, 44913, '10/12/2026 08:30:00', "
        "'Atualização de Ítens Rotas Concluído INCLUSÃO', :2, 'Integração Concluida', '{}', :3, :3, 0)"));
    // Every id from its sequence, as the rows take them.
    auto sequencia = [&c](const char* nome) {
        // A sequence name cannot be a bound value, so it is put into the text, and each sequence
        // gets a prepared statement of its own.
        return std::shared_ptr<db::Statement>(c.prepare(QStringLiteral("SELECT %1.NEXTVAL FROM DUAL").arg(QLatin1String(nome))));
    };
    const auto sqRetorno = sequencia("palun_ven.sq_retorno_roteirizador"), sqRomaneio = sequencia("palun_ven.sq_romaneio"),
               sqPedido = sequencia("palun_ven.sq_retorno_roteirizador_pedido"), sqLog = sequencia("palun_mat.sq_integracao_log");
    // Executes the prepared statement again and reads its single row. A round draws two ids per
    // route and two per order: 50 * 2 + 1000 * 2 = 2100 calls. A double holds whole numbers of
    // this size exactly.
    const auto proximo = [](db::Statement& st) {
        st.execute();
        st.fetch();
        return st.value(0).toDouble();
    };
    net::HttpClient http;
    http.setBearerToken(r.peer.token());
    for (auto _ : state) {
        state.PauseTiming();
        r.desfaz();
        state.ResumeTiming();
        // The window values are mere fillers. A plan that came back without routes would leave
        // orders unlinked and be caught by the count at the end of the round.
        const net::HttpReply plano = http.get(r.peer.baseUrl() + QStringLiteral("/planner/routes?pDataInicial=a&pDataFinal=b"));
        const net::Json rotas = net::parseObject(plano.body)["data"];
        for (const net::Json& rota : rotas) {
            const QString idRota = net::fromUtf8(rota["id"].get<std::string>());
            const QString textoItens = QString::fromUtf8(r.itens.value(idRota));
            const net::Json itens = net::parseObject(r.itens.value(idRota))["data"];
            // One transaction per route, so a round commits fifty times and each commit covers a
            // route's row, its loading list and its twenty orders.
            c.startTransaction();
            // Both ids are drawn before any insert because later rows repeat them: the loading
            // list names the return row, and the orders name the loading list.
            const double idRetorno = proximo(*sqRetorno), numeroRomaneio = proximo(*sqRomaneio);
            retorno->bind(0, idRetorno);
            retorno->execute();
            romaneio->bind(0, idRota);
            romaneio->bind(1, idRetorno);
            romaneio->bind(2, numeroRomaneio);
            // The plan gives metres and km_final takes kilometres: 120500.5 for B-1 becomes
            // 120.5005.
            romaneio->bind(3, rota["distanciaAjustadaemMetros"].get<double>() / 1000);
            romaneio->execute();
            for (const net::Json& item : itens) {
                const double numero = item["pedido"]["numero"].get<double>();
                pedidoRota->bind(0, proximo(*sqPedido));
                pedidoRota->bind(1, idRetorno);
                // The loading position is written as 1 for each order instead of being taken from
                // the plan; the amount of writing is the same.
                pedidoRota->bind(2, 1);
                pedidoRota->bind(3, numero);
                pedidoRota->execute();
                pedido->bind(0, numeroRomaneio);
                pedido->bind(1, numero);
                pedido->execute();
                log->bind(0, proximo(*sqLog));
                log->bind(1, idRota);
                // The text covers the whole route but is logged for each order, so a route's items
                // are written twenty times, in two columns each time.
                log->bind(2, textoItens);
                log->execute();
            }
            c.commit();
        }
        state.PauseTiming();
        // Same test as for the screen, so both times stand for 1000 linked orders. It runs after
        // the last commit with the timer paused.
        if (r.ligados() != kRotas * kPedidosPorRota) {
            state.SkipWithError("orders not linked");
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InsercaoBrutaRotas50x20)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

// The BENCHMARK lines register their functions before main starts, so the two run in one process
// and share the fixture.
int main(int argc, char** argv) { return rodaBenchmarksNaBiblioteca(argc, argv); }
