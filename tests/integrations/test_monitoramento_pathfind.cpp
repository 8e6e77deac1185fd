// Pathfind on the trip-monitoring screen: the release of a loading list's trip step by step (the
// operations the actions call, in their order), the route planner's return into new loading
// lists with its checks, resumption and transactions, and the cancel of a route plan.
#include "fakes/DemoServices.h"
#include "fakes/PathfindPeer.h"
#include "frame/U_DataModule_Library.h"
#include "integrations/monitoring/U_IntegracaoMonitoramentoViagens.h"
#include "platform/core/Exceptions.h"
#include "platform/core/LocalClock.h"
#include "platform/db/ServerHooks.h"
#include "platform/ui/Bars.h"
#include "tests/integrations/IntegracaoAmbiente.h"
#include "tests/support/Screen.h"

#include <QLocale>

#include <memory>

namespace {

using testing_integracao::Ambiente;
using Rota = fakes::PathfindPeer::Rota;

// Stored on resource 39917 as the lower end of the import window, in day/month/year text. A test
// that expects the stamp not to move compares carimbo() with this same value.
const QString kInicio = QStringLiteral("10/12/2026 08:30:00");

// Gives each test a logged-in screen on loading list 39100 and a scripted peer. Tests write
// through ambiente's connection and read through outra, so a change the screen has made but not
// committed counts as missing.
class Pathfind : public ::testing::Test {
protected:
    // The order matters: the peer runs before its address is stored, and the rows, the stamp and
    // the clock are in place before novaTela() opens the screen and logs in.
    void SetUp() override {
        ambiente = std::make_unique<Ambiente>();
        // What another session sees: only what was committed, whatever the screen's own cursors hold.
        outra = ambiente->conn().openSibling(QStringLiteral("COMPRAS"), testing_support::TestDatabase::password(QStringLiteral("COMPRAS")));
        peer.start();
        // User, password and domain are stored with blanks around them, while the peer below is
        // built with the same values without blanks. The log-in in novaTela() has to succeed all
        // the same.
        sql("INSERT INTO palun_mat.integracao_api (id_integracao_api, nome, url, usuario, senha, dominio) "
            "VALUES (39901, 'Pathfind', :1, ' palun-39 ', ' uuid-39 ', ' OP39 ')",
            {peer.baseUrl()});
        // Three names share the release path and two of them differ by one letter:
        // "consultarliberacaoViagem" and "liberarViagem" are passed to LiberarViagem,
        // "consultaliberacaoViagem" to ConsultarLiberacaoViagem. Mixing them up changes which step
        // a test exercises.
        const struct {
            int id;
            const char* nome;
            const char* caminho;
        } recursos[] = {{39911, "Authenticate", fakes::PathfindPeer::kLogin},
                        {39912, "confirmarCarregamento", fakes::PathfindPeer::kConfirmacao},
                        {39913, "consultarliberacaoViagem", fakes::PathfindPeer::kLiberacao},
                        {39914, "liberarViagem", fakes::PathfindPeer::kLiberacao},
                        {39915, "consultaliberacaoViagem", fakes::PathfindPeer::kLiberacao},
                        {39916, "reverterliberacaoViagem", fakes::PathfindPeer::kReversao},
                        {39917, "obterRotas", fakes::PathfindPeer::kRotas},
                        {39918, "obterItensRota", fakes::PathfindPeer::kItensRota},
                        {39919, "cancelarRota", fakes::PathfindPeer::kCancelaRota},
                        {39920, "cancelarPedido", fakes::PathfindPeer::kCancelaPedidos}};
        for (const auto& r : recursos)
            sql("INSERT INTO palun_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure) "
                "VALUES (:1, 39901, :2, :3)",
                {r.id, QString::fromUtf8(r.nome), QString::fromUtf8(r.caminho)});
        // Only the route import has a stamp. Tests that run obterRotas more than once have to put
        // it back, because a completed run moves it.
        sql("UPDATE palun_mat.integracao_recurso SET ponteiro_integracao = :1 WHERE id_integracao_recurso = 39917", {kInicio});
        // Company 1 gets freight modality '1' as its default. The import test expects that value
        // on the new loading list when the input record gives none.
        sql("UPDATE palun_ven.parametros SET layout_integracao = 'P', id_api_carga_pathfind = 39901, frete_padrao = '1' "
            "WHERE codigo_empresa = 1");
        // The three plates are stored in three spellings, with a blank, joined and with a dash, so
        // that the plate lookup is tried against each. The third vehicle is inactive and must not
        // be found.
        sql("INSERT INTO palun_fro.equipamento (codigo_equipamento, numero_placa, tipo_rodado, ativo_inativo) VALUES (39301, 'ABC 1D23', '03', 'A')");
        sql("INSERT INTO palun_fro.equipamento (codigo_equipamento, numero_placa, tipo_rodado, ativo_inativo) VALUES (39302, 'QRS4E56', '01', 'A')");
        sql("INSERT INTO palun_fro.equipamento (codigo_equipamento, numero_placa, tipo_rodado, ativo_inativo) VALUES (39303, 'XYZ-9K88', '01', 'I')");
        // The loading list to release: three orders on route 5501, each at its own point.
        sql("INSERT INTO palun_ven.romaneio (sequencial_romaneio, codigo_empresa, codigo_veiculo) VALUES (39100, 1, 39301)");
        // For i = 1 to 3 this makes orders 39111 to 39113 with points POI-A to POI-C. The route id
        // sits on the orders, and the loading list row has no monitoring status yet.
        for (int i = 1; i <= 3; ++i)
            sql("INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, sequencial_romaneio, rota_monitoramento_id, "
                "rota_monitoramento_poi) VALUES (:1, 1, 39100, 5501, :2)",
                {39110 + i, QStringLiteral("POI-%1").arg(QChar(u'A' + i - 1))});
        // Orders the route planner hands out: 43001..43009 of company 1, 43090 of company 2,
        // 43005 cancelled.
        for (int n = 43001; n <= 43009; ++n)
            sql("INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, situacao) VALUES (:1, 1, :2)",
                {n, n == 43005 ? QStringLiteral("C") : QStringLiteral("A")});
        sql("INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, situacao) VALUES (43090, 2, 'A')");
        // More than a week after kInicio, so a window of one day from the stamp ends before now
        // and the stamp can move to the window's full end.
        core::setLocalClock([] { return core::TDateTime::fromParts(2026, 12, 19, 7, 0, 0); });
        tela = novaTela();
    }
    // The screen and the second connection go before the environment whose database they use. The
    // fixed clock is dropped too, since it would otherwise stay installed for later tests.
    void TearDown() override {
        tela.reset();
        outra.reset();
        core::setLocalClock({});
        peer.stop();
        ambiente.reset();
    }

    // Stands for opening the screen anew. FormShow comes before the log-in. The check is an EXPECT
    // because an ASSERT can only be used in a function that returns void. When the result is
    // assigned to tela, the new screen is complete before the old one is destroyed.
    std::unique_ptr<TF_IntegracaoMonitoramentoViagens> novaTela() {
        auto f = std::make_unique<TF_IntegracaoMonitoramentoViagens>(nullptr);
        f->vCodigoEmpresa = 1;
        f->vSequencialRomaneio = 39100;
        f->FormShow(nullptr);
        EXPECT_TRUE(f->Autenticacao(39901, QStringLiteral("Authenticate")));
        return f;
    }
    void sql(const char* texto, const QList<core::Variant>& valores = {}) {
        db::execSql(ambiente->conn(), QString::fromUtf8(texto), valores);
    }
    // Reads on the second connection, so a value the screen wrote without committing is not seen
    // here. The entries of valores bind to :1, :2 and so on in order.
    core::Variant valor(const char* consulta, const QList<core::Variant>& valores = {}) {
        return db::selectValue(*outra, QString::fromUtf8(consulta), valores);
    }
    int conta(const char* consulta, const QList<core::Variant>& valores = {}) { return valor(consulta, valores).toInt(); }
    // The tests walk this value through its steps: empty before anything happened, "1" once the
    // loading is confirmed, "2" once the release is requested, "3" when the service reports it
    // done, and "0" after a revert.
    QString status() { return valor("SELECT status_monitoramento FROM palun_ven.romaneio WHERE sequencial_romaneio = 39100").toString(); }
    QString carimbo() {
        return valor("SELECT ponteiro_integracao FROM palun_mat.integracao_recurso WHERE id_integracao_recurso = 39917").toString();
    }
    // Empty memo lines are dropped so that constLast() is the last message written and l[size - 2]
    // the one before it. Checks on the order of messages depend on this.
    QStringList linhas() {
        QStringList l;
        for (const QString& t : tela->memoRetorno->Lines())
            if (!t.isEmpty()) l << t;
        return l;
    }
    struct Log {
        QString identificador, chave, jsonEnvio;
    };
    // Sorted by id, so tests can count back from the end to reach the newest rows. Rows written in
    // a transaction still open on another connection are missing.
    QList<Log> log() {
        QList<Log> l;
        auto st = outra->prepare(
            QStringLiteral("SELECT identificador, chave, json_envio FROM palun_mat.integracao_log ORDER BY id_integracao_log"));
        st->execute();
        while (st->fetch()) l.append({st->value(0).toString(), st->value(1).toString(), st->value(2).toString()});
        return l;
    }
    QStringList identificadores() {
        QStringList l;
        for (const auto& linha : log()) l << linha.identificador;
        return l;
    }
    // Counts by exact path, whatever the method, over the requests the peer has kept since it
    // started or since clearRequests().
    int pedidosA(const QString& caminho) {
        int n = 0;
        for (const auto& r : peer.requests())
            if (r.path == caminho) ++n;
        return n;
    }
    // The loading list the route planner made for a route, 0 when none.
    double romaneioDaRota(const char* id) {
        // max() over no rows gives null, which nvl turns into 0. If a route had two loading lists
        // only the higher number would show, so a check against double import has to count the
        // rows itself.
        return valor("SELECT nvl(max(sequencial_romaneio), 0) FROM palun_ven.romaneio WHERE id_integracao_ravex = :1",
                     {QString::fromUtf8(id)})
            .toDouble();
    }
    // The number is cast to qlonglong before it goes into the SQL text, because QString::arg can
    // print a large double in exponent form.
    QList<double> pedidosDoRomaneio(double romaneio) {
        QList<double> l;
        auto st = outra->prepare(QStringLiteral("SELECT sequencial_pedido FROM palun_ven.pedido WHERE sequencial_romaneio = %1 "
                                                          "ORDER BY sequencial_pedido")
                                               .arg(qlonglong(romaneio)));
        st->execute();
        while (st->fetch()) l << st->value(0).toDouble();
        return l;
    }
    // distancia is a Json so that a test can send a number, a numeric text or an unreadable text.
    // Other fields, such as statusItens, keep their defaults and are changed on the returned
    // value.
    static Rota rota(const char* id, const char* placa, net::Json distancia, QList<fakes::PathfindPeer::PedidoRota> pedidos) {
        Rota r;
        r.id = QString::fromUtf8(id);
        r.placa = QString::fromUtf8(placa);
        r.distancia = std::move(distancia);
        r.pedidos = std::move(pedidos);
        return r;
    }

    // Declared first and so destroyed last: the connection, the peer and the screen are gone
    // before it, even if TearDown did not run.
    std::unique_ptr<Ambiente> ambiente;
    std::unique_ptr<db::Connection> outra;
    // Holds the credentials without the blanks that the stored row carries.
    fakes::PathfindPeer peer{QStringLiteral("OP39"), QStringLiteral("palun-39"), QStringLiteral("uuid-39")};
    std::unique_ptr<TF_IntegracaoMonitoramentoViagens> tela;
};

// ---- The release ----

TEST_F(Pathfind, SendConfirmsTheLoadingWithItsRouteAndPointsThenRequestsTheRelease) {
    // Envia, layout "P": the confirmation, and on its success the release under "consultarliberacaoViagem".
    ASSERT_TRUE(tela->ConfirmarCarregamento(39901, QStringLiteral("confirmarCarregamento")));
    EXPECT_EQ(status(), QStringLiteral("1"));
    ASSERT_TRUE(tela->LiberarViagem(39901, QStringLiteral("consultarliberacaoViagem")));
    EXPECT_EQ(status(), QStringLiteral("2"));

    // The list starts with the log-in that SetUp made through novaTela(), so the confirmation is
    // at index 1 and the release at index 2.
    const auto pedidos = peer.requests();
    // An ASSERT, because the lines below index into the list and must not run on a shorter one.
    ASSERT_EQ(pedidos.size(), 3u) << "log-in, confirmation, release";
    EXPECT_NE(pedidos[0].body.indexOf("\"uuid\":\"***\""), -1) << "the log shows no uuid";
    EXPECT_EQ(pedidos[0].body.indexOf("uuid-39"), -1);
    const net::Json carga = net::Json::parse(pedidos[1].body.toStdString());
    ASSERT_TRUE(carga.is_array());
    ASSERT_EQ(carga.size(), 1u);
    EXPECT_EQ(carga[0]["idRoute"], "5501");
    QStringList pois;
    for (const auto& p : carga[0]["pois"]) pois << net::fromUtf8(p.get<std::string>());
    // Sorted so that the check does not depend on the order in which the screen sent the points.
    pois.sort();
    EXPECT_EQ(pois, (QStringList{QStringLiteral("POI-A"), QStringLiteral("POI-B"), QStringLiteral("POI-C")}));
    EXPECT_EQ(pedidos[1].header("Authorization"), QByteArray("Bearer ***")) << "the token is masked in the log";
    // 5501 comes from rota_monitoramento_id of the list's orders; the loading list's own number,
    // 39100, appears only as the key of the log row.
    EXPECT_EQ(pedidos[2].path, QStringLiteral("/routes/5501/release"));

    const auto registros = log();
    ASSERT_GE(registros.size(), 3);
    // Counted from the end because earlier steps may have written rows of their own. The
    // identifier is compared letter by letter, including the INCLUSÃO suffix that the log row
    // carries after the message.
    EXPECT_EQ(registros[registros.size() - 2].identificador, QStringLiteral("Confirmação de Careregamento Concluído INCLUSÃO"));
    EXPECT_EQ(registros[registros.size() - 2].jsonEnvio, QString::fromUtf8(pedidos[1].body));
    EXPECT_EQ(registros[registros.size() - 2].chave, QStringLiteral("39100"));
    EXPECT_EQ(registros.back().identificador, QStringLiteral("Liberação de Viagem Concluído INCLUSÃO"));
    // The release is logged by its full address, in the column where the confirmation keeps the
    // JSON it sent.
    EXPECT_EQ(registros.back().jsonEnvio, peer.baseUrl() + QStringLiteral("/routes/5501/release"));
    EXPECT_TRUE(linhas().contains(QStringLiteral("Carregamento de Pedidos confirmado")));
}

// Each case puts the list in a status, makes the peer answer badly and runs one step. The step
// must throw EAbort, leave the status as it was, and leave on the screen the details of the
// failure.
TEST_F(Pathfind, AFailedStepStopsTheActionAndLeavesTheStatus) {
    const struct {
        const char* nome;
        const char* statusAntes;
        std::function<void(fakes::PathfindPeer&)> roteiro;
        std::function<bool(TF_IntegracaoMonitoramentoViagens&)> passo;
        // Expected in vRecurso, which is not always the resource name passed in: the release
        // called with "consultarliberacaoViagem" records "liberarViagem".
        const char* registro;
        // A 200 can still be a failure. The release needs 202, and the query needs a JSON answer.
        // The other way round, a 503 fails although its body says DONE.
        int codigo;
        const char* linha;
    } casos[] = {
        {"confirmation not 200", "0", [](fakes::PathfindPeer& p) { p.confirmacao(404); },
         [](TF_IntegracaoMonitoramentoViagens& t) { return t.ConfirmarCarregamento(39901, QStringLiteral("confirmarCarregamento")); },
         "confirmarCarregamento", 404,
         "Atenção! Falha na Confirmação do Carregamento de Pedidos - {\"message\":\"Route not found\"}, verique no console de integração"},
        {"release answered 200, not 202", "1", [](fakes::PathfindPeer& p) { p.liberacao(200); },
         [](TF_IntegracaoMonitoramentoViagens& t) { return t.LiberarViagem(39901, QStringLiteral("consultarliberacaoViagem")); },
         "liberarViagem", 200, "Atenção! Falha na Liberação da Viagem - {\"message\":\"Release not queued\"}"},
        {"query answered with no JSON", "2",
         [](fakes::PathfindPeer& p) { p.queue("GET", QStringLiteral("/routes/[^/]+/release"), fakes::Reply::text(200, "ok")); },
         [](TF_IntegracaoMonitoramentoViagens& t) { return t.ConsultarLiberacaoViagem(39901, QStringLiteral("consultaliberacaoViagem")); },
         "ConsultarLiberacaoViagem", 200, "Atenção! Falha na Liberação da Viagem - ok"},
        {"query answered by a server error", "2",
         [](fakes::PathfindPeer& p) { p.queue("GET", QStringLiteral("/routes/[^/]+/release"), fakes::Reply::json(503, R"({"status":"DONE"})")); },
         [](TF_IntegracaoMonitoramentoViagens& t) { return t.ConsultarLiberacaoViagem(39901, QStringLiteral("consultaliberacaoViagem")); },
         "ConsultarLiberacaoViagem", 503, "Atenção! Falha na Liberação da Viagem - {\"status\":\"DONE\"}"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Puts the peer back to its good answers, since the case before may have left it refusing.
        peer.confirmacao(200);
        peer.liberacao(202);
        // Written before the screen opens, so that FormShow runs with the case's status already
        // stored.
        sql("UPDATE palun_ven.romaneio SET status_monitoramento = :1 WHERE sequencial_romaneio = 39100", {QString::fromUtf8(c.statusAntes)});
        tela = novaTela();
        // Scripted only after novaTela(), so the bad answer meets the step under test and not the
        // log-in.
        c.roteiro(peer);
        // Counted after the log-in, so that a row written while opening the screen does not count
        // against the step.
        const int linhasLog = int(log().size());
        EXPECT_THROW(c.passo(*tela), core::EAbort);
        EXPECT_EQ(status(), QString::fromUtf8(c.statusAntes));
        EXPECT_EQ(tela->vRecurso, QString::fromUtf8(c.registro));
        EXPECT_EQ(tela->vStatusCode, c.codigo);
        EXPECT_EQ(linhas().constLast(), QString::fromUtf8(c.linha));
        EXPECT_EQ(int(log().size()), linhasLog) << "the action's button writes the failure row";
    }
    // tela is still the screen of the last case, a status query. A query sends no body, so
    // vJsonEnvio holds the address behind a fixed prefix.
    EXPECT_EQ(tela->vJsonEnvio, QStringLiteral("Apenas url: ") + peer.baseUrl() + QStringLiteral("/routes/5501/release"));
}

// Covers the two halves of Resolve: at status 1 it asks for the release, at status 2 it asks how
// the release is going. Only the answer DONE moves the list on to 3.
TEST_F(Pathfind, ResolveRequestsTheReleaseAtOneAndQueriesItAtTwoUntilDone) {
    // Resolve at status 1: the release under "liberarViagem".
    sql("UPDATE palun_ven.romaneio SET status_monitoramento = '1' WHERE sequencial_romaneio = 39100");
    // The same method as in the send test under the other resource name; both rows hold the same
    // path, so the effect on the status is the same.
    ASSERT_TRUE(tela->LiberarViagem(39901, QStringLiteral("liberarViagem")));
    EXPECT_EQ(status(), QStringLiteral("2"));

    // Resolve at status 2: the query; pending keeps 2 and writes nothing.
    peer.consulta(QStringLiteral("PENDING"));
    tela = novaTela();
    const int antes = int(log().size());
    // Pending is not a failure: the call returns true, the status stays at 2, and only the memo
    // tells the user to try again later.
    ASSERT_TRUE(tela->ConsultarLiberacaoViagem(39901, QStringLiteral("consultaliberacaoViagem")));
    EXPECT_EQ(status(), QStringLiteral("2"));
    EXPECT_EQ(linhas().constLast(), QStringLiteral("Processo de Liberação Viagem pendente no Pathfind"));
    EXPECT_EQ(int(log().size()), antes);

    // The same screen asks again without being reopened. This time the status goes from 2 to 3 and
    // a log row is written.
    peer.consulta(QStringLiteral("DONE"));
    ASSERT_TRUE(tela->ConsultarLiberacaoViagem(39901, QStringLiteral("consultaliberacaoViagem")));
    EXPECT_EQ(status(), QStringLiteral("3"));
    EXPECT_EQ(linhas().constLast(), QStringLiteral("Processo de Liberação de Viagem Concluído"));
    EXPECT_EQ(identificadores().constLast(), QStringLiteral("Processo de Liberação de Viagem Concluído INCLUSÃO"));
    // Release and query use the same path, so the method is what shows that the last request was
    // the query.
    EXPECT_EQ(peer.requests().back().method, QByteArray("GET"));
}

// Goes through three answers to a revert: a known status other than REVERTED, an answer with no
// status, and REVERTED. Only the last one takes the list from 3 back to 0.
TEST_F(Pathfind, CancelRevertsOnlyWhenTheServiceSaysReverted) {
    sql("UPDATE palun_ven.romaneio SET status_monitoramento = '3' WHERE sequencial_romaneio = 39100");
    peer.reversao(QStringLiteral("LOCKED"));
    const int antes = int(log().size());
    // True here only means that the service gave a readable answer. With LOCKED nothing is
    // reverted and no log row is written, so a caller must look at the stored status to know the
    // outcome.
    EXPECT_TRUE(tela->ReverterLiberacaoViagem(39901, QStringLiteral("reverterliberacaoViagem")));
    EXPECT_EQ(status(), QStringLiteral("3"));
    EXPECT_EQ(linhas().constLast(), QStringLiteral("statuscode: 200 error: {\"status\":\"LOCKED\"}"));
    EXPECT_EQ(int(log().size()), antes);

    // No "status" at all: the failure line, false, and no stop.
    peer.queue("POST", QStringLiteral("/routes/[^/]+/release/revert"), fakes::Reply::json(200, R"({"message":"?"})"));
    // Unlike a failed confirmation, release or query, this step returns false and does not throw
    // EAbort, so the calling code keeps running.
    EXPECT_FALSE(tela->ReverterLiberacaoViagem(39901, QStringLiteral("reverterliberacaoViagem")));
    EXPECT_EQ(linhas().constLast(), QStringLiteral("Atenção! Falha no Cancelamento da Liberação da Viagem - {\"message\":\"?\"}"));
    EXPECT_EQ(status(), QStringLiteral("3"));

    peer.reversao(QStringLiteral("REVERTED"));
    EXPECT_TRUE(tela->ReverterLiberacaoViagem(39901, QStringLiteral("reverterliberacaoViagem")));
    EXPECT_EQ(status(), QStringLiteral("0"));
    EXPECT_EQ(identificadores().constLast(), QStringLiteral("Processo de Cancelamento da Liberação de Viagem Concluído INCLUSÃO"));
}

TEST_F(Pathfind, WithoutTheBearerTokenTheServiceRefusesAndNothingMoves) {
    // Replaces the token after SetUp has logged in, so the refusal comes from the confirmation
    // request itself.
    tela->OAuth2Authenticator.accessToken = QStringLiteral("outro");
    EXPECT_THROW(tela->ConfirmarCarregamento(39901, QStringLiteral("confirmarCarregamento")), core::EAbort);
    EXPECT_EQ(tela->vStatusCode, 401);
    // The loading list was inserted without a status, so an empty text means that the column was
    // never written.
    EXPECT_TRUE(status().isEmpty());
}

// ---- The route planner's return ----

TEST_F(Pathfind, PlatesMatchWithDashBlankOrNothingAndAnUnknownOneIsAnInconsistency) {
    // Dashes, inner blanks and outer blanks make no difference: "ABC-1D23" finds the vehicle
    // stored as 'ABC 1D23'. Upper and lower case do, so "abc-1d23" finds none, and "XYZ-9K88"
    // matches only an inactive vehicle.
    const struct {
        const char* placa;
        int veiculo;  // 0: none
    } casos[] = {{"ABC-1D23", 39301}, {"ABC1D23", 39301}, {" ABC 1D23 ", 39301}, {"QRS-4E56", 39302}, {"QRS 4E56", 39302},
                 {"abc-1d23", 0},     {"XYZ-9K88", 0}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.placa);
        const QString placa = QString::fromUtf8(c.placa);
        if (c.veiculo) {
            // Company 1 and loading list 100500 are passed along because an inconsistency row
            // records them. No list with that number has to exist for the lookup.
            EXPECT_EQ(tela->BuscarVeiculoPlaca(placa, 1, 100500), c.veiculo);
            continue;
        }
        const int antes = conta("SELECT count(*) FROM palun_ven.retorno_roteirizador_inconsis");
        EXPECT_THROW(tela->BuscarVeiculoPlaca(placa, 1, 100500), core::EAbort);
        // Read through the second connection, so the row must be committed before EAbort leaves
        // the method; otherwise the reason for the stop would be lost.
        EXPECT_EQ(conta("SELECT count(*) FROM palun_ven.retorno_roteirizador_inconsis"), antes + 1);
        // The newest row comes first. It keeps the plate exactly as received, not in a normalized
        // form.
        EXPECT_EQ(valor("SELECT placa FROM palun_ven.retorno_roteirizador_inconsis ORDER BY id_inconsistencia DESC").toString(), placa);
        EXPECT_EQ(linhas().constLast(), QStringLiteral("Atenção! Veículo não cadastrado, verifique no console de integração"));
    }
    // Two rows, one for each case above with vehicle 0. Order 0 marks a problem that belongs to
    // the route as a whole and not to one of its orders.
    EXPECT_EQ(conta("SELECT count(*) FROM palun_ven.retorno_roteirizador_inconsis WHERE sequencial_pedido = 0 AND sequencial_romaneio = 100500 "
                    "AND descricao_inconsistencia = 'Veículo não cadastrado.' AND codigo_empresa = 1"),
              2);
}

TEST_F(Pathfind, ThreeRoutesACancelledOrderAnOrderOfAnotherCompanyAndAnUnknownPlateWithResumption) {
    // The odd order sits in the middle of routes 1 and 2, so the order behind it shows whether the
    // rest of the route is still linked. No vehicle has the plate of route 3.
    peer.rotas({rota("R-1", "ABC-1D23", 12500, {{43001, 1}, {43005, 2}, {43002, 3}}),
                rota("R-2", "QRS4E56", 8000, {{43003, 1}, {43090, 2}, {43004, 3}}),
                rota("R-3", "ZZZ-0000", 5000, {{43006, 1}})});

    // First run: route 1 whole but its cancelled order; route 2 without the other company's
    // order, which ends the run: no third route, no summary, the stamp where it was.
    ASSERT_TRUE(tela->obterRotas(39901, QStringLiteral("obterRotas")));
    const double r1 = romaneioDaRota("R-1"), r2 = romaneioDaRota("R-2");
    // The lists made here are numbered above 100000 and in the order of the routes. ASSERT stops
    // the test, since r1 and r2 are used in the queries below.
    ASSERT_GT(r1, 100000);
    ASSERT_GT(r2, r1);
    EXPECT_EQ(pedidosDoRomaneio(r1), (QList<double>{43001, 43002}));
    EXPECT_EQ(pedidosDoRomaneio(r2), (QList<double>{43003, 43004}));
    EXPECT_EQ(valor("SELECT sequencial_romaneio FROM palun_ven.pedido WHERE sequencial_pedido = 43090").toString(), QString());
    // The run never asked for the third route's orders, which shows that it stopped there and did
    // not merely skip the route.
    EXPECT_EQ(pedidosA(QStringLiteral("/planner/routes/R-3/items")), 0);
    // The stamp stays so that the next run asks for the same window and meets route 3 again.
    EXPECT_EQ(carimbo(), kInicio);
    const QStringList l = linhas();
    EXPECT_TRUE(l.contains(QStringLiteral("O Pedido 43005 está cancelado e não será vinculado ao Romaneio ") + QString::number(qlonglong(r1))));
    EXPECT_TRUE(l.contains(QStringLiteral("Pedido não é da empresa corrente")));
    EXPECT_TRUE(l.contains(QStringLiteral("Roteirização id: R-1 concluída...")));
    // Route 2 keeps its two valid orders but gets no completion line, because an order of another
    // company was found in it.
    EXPECT_FALSE(l.contains(QStringLiteral("Roteirização id: R-2 concluída...")));
    const QStringList ids = identificadores();
    EXPECT_TRUE(ids.contains(QStringLiteral("O Pedido 43005 está cancelado e não será vinculado ao Romaneio ") +
                             QString::number(qlonglong(r1)) + QStringLiteral(" INCLUSÃO")));
    EXPECT_EQ(ids.count(QStringLiteral("Atualização de Ítens Rotas Pendente INCLUSÃO")), 1);
    // One row for each linked order: 43001 and 43002 from route 1, 43003 and 43004 from route 2.
    EXPECT_EQ(ids.count(QStringLiteral("Atualização de Ítens Rotas Concluído INCLUSÃO")), 4);
    EXPECT_FALSE(ids.filter(QStringLiteral("Roteirização id:")).size());

    // The route's rows as the tables hold them.
    EXPECT_EQ(conta("SELECT count(*) FROM palun_ven.retorno_roteirizador r JOIN palun_ven.romaneio m "
                    "ON m.id_retorno_roteirizador = r.id_retorno_roteirizador WHERE m.sequencial_romaneio = :1 AND r.codigo_empresa = 1 "
                    "AND r.situacao = 'F' AND r.nome_arquivo = 'Retorno Integração RAVEX'",
                    {r1}),
              1);
    // km_final is the planner's distance in metres divided by 1000: 12500 becomes 12.5. Vehicle
    // 39301 was found from "ABC-1D23" although its plate is stored with a blank.
    EXPECT_EQ(conta("SELECT count(*) FROM palun_ven.romaneio WHERE sequencial_romaneio = :1 AND codigo_veiculo = 39301 AND km_final = 12.5 "
                    "AND tipo_transporte = 'PR' AND liberado = 1 AND local_expedicao = 'L' AND frete = 'E' AND codigo_modalidade_frete = '1' "
                    "AND usuario_visto = 'COMPRAS' AND data_saida IS NOT NULL",
                    {r1}),
              1);
    EXPECT_EQ(conta("SELECT count(*) FROM palun_ven.retorno_roteirizador_pedido WHERE placa = 'ABC-1D23' AND sequencial_pedido IN (43001, 43002)"),
              2);
    EXPECT_EQ(conta("SELECT count(*) FROM palun_ven.pedido WHERE sequencial_pedido = 43001 AND usuario_inclusao_romaneio = 'COMPRAS' "
                    "AND data_inclusao_romaneio IS NOT NULL"),
              1);

    // Second run, same window: the two routes are passed over, the third has a plate of no
    // vehicle: one inconsistency with order 0, the run stops, the earlier routes stay.
    tela = novaTela();
    // The first run returned true after stopping early, but an unknown plate throws. What earlier
    // routes committed is not touched.
    EXPECT_THROW(tela->obterRotas(39901, QStringLiteral("obterRotas")), core::EAbort);
    EXPECT_EQ(romaneioDaRota("R-1"), r1);
    EXPECT_EQ(romaneioDaRota("R-2"), r2);
    // romaneioDaRota() shows only the highest number for a route, so this count is what would
    // reveal a second list for it.
    EXPECT_EQ(conta("SELECT count(*) FROM palun_ven.romaneio WHERE id_integracao_ravex IN ('R-1', 'R-2')"), 2) << "nothing imported twice";
    EXPECT_EQ(romaneioDaRota("R-3"), 0);
    EXPECT_EQ(conta("SELECT count(*) FROM palun_ven.retorno_roteirizador_inconsis WHERE placa = 'ZZZ-0000' AND sequencial_pedido = 0"), 1);
    const QStringList l2 = linhas();
    EXPECT_TRUE(l2.contains(QStringLiteral("Rota id: R-1 já importada no romaneio ") + QString::number(qlonglong(r1)) +
                            QStringLiteral(", ignorada")));
    EXPECT_TRUE(l2.contains(QStringLiteral("Rota id: R-2 já importada no romaneio ") + QString::number(qlonglong(r2)) +
                            QStringLiteral(", ignorada")));
    EXPECT_EQ(l2.constLast(), QStringLiteral("Atenção! Falha na Atualização de Rotas"));
    // The resource and the pending identifier stay on the screen after the throw, as the state of
    // the step that failed.
    EXPECT_EQ(tela->vRecurso, QStringLiteral("obterRotas"));
    EXPECT_EQ(tela->vIdentificador, QStringLiteral("Atualização de Rotas Pendente"));
    // The peer's requests were not cleared between the runs, so 1 is the total of both: a route
    // already imported does not have its orders fetched again.
    EXPECT_EQ(pedidosA(QStringLiteral("/planner/routes/R-1/items")), 1);
    EXPECT_EQ(carimbo(), kInicio);
    screen::snapshot(tela.get(), QStringLiteral("monitoramento_pathfind_rotas"));
}

// The stamp moves to the earlier of the window's end and now. From 10/12 08:30 the window ends on
// 11/12 08:30; with the clock at 19/12 that end is taken, with the clock at 10/12 20:15 the clock
// is, so that time still to come is not skipped.
TEST_F(Pathfind, AnEmptyPlanWritesTheSummaryAndMovesTheStampToTheWindowsEnd) {
    const struct {
        const char* nome;
        core::TDateTime agora;
        const char* carimbo;
    } casos[] = {{"window ended before now", core::TDateTime::fromParts(2026, 12, 19, 7, 0, 0), "11/12/2026 08:30:00"},
                 {"window reaches past now", core::TDateTime::fromParts(2026, 12, 10, 20, 15, 0), "10/12/2026 20:15:00"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The case before has moved the stamp, and both cases must start from the same window.
        sql("UPDATE palun_mat.integracao_recurso SET ponteiro_integracao = :1 WHERE id_integracao_recurso = 39917", {kInicio});
        const core::TDateTime agora = c.agora;
        // Captured by value because the clock function stays installed until TearDown, when the
        // test's local variables no longer exist.
        core::setLocalClock([agora] { return agora; });
        peer.clearRequests();
        tela = novaTela();
        peer.rotas({});
        ASSERT_TRUE(tela->obterRotas(39901, QStringLiteral("obterRotas")));
        EXPECT_EQ(linhas().constLast(), QStringLiteral("Nenhuma Roteirização Disponível..."));
        // The two blanks after "id:" are intended: with no route there is no id to put between
        // them.
        EXPECT_EQ(identificadores().constLast(), QStringLiteral("Roteirização id:  concluída... INCLUSÃO"));
        // The summary row has the key of the plan, not the number of a loading list.
        EXPECT_EQ(log().constLast().chave, QStringLiteral("plan-1"));
        EXPECT_EQ(carimbo(), QString::fromUtf8(c.carimbo));
        const auto& pedido = peer.requests().back();
        EXPECT_EQ(pedido.path, QStringLiteral("/planner/routes"));
        // A map, so the order in which the parameters were sent does not matter. The final date is
        // the full window's end in both cases, even when it lies after now, and the stored 08:30
        // is sent with a Z without shifting the hour.
        QMap<QString, QString> janela;
        for (const auto& [nome, v] : pedido.params) janela[nome] = v;
        EXPECT_EQ(janela, (QMap<QString, QString>{{QStringLiteral("pDataInicial"), QStringLiteral("2026-12-10T08:30:00.000Z")},
                                                  {QStringLiteral("pDataFinal"), QStringLiteral("2026-12-11T08:30:00.000Z")}}));
    }
}

TEST_F(Pathfind, AResourceWithoutAStampAsksForNothing) {
    sql("UPDATE palun_mat.integracao_recurso SET ponteiro_integracao = NULL WHERE id_integracao_recurso = 39917");
    // Removes the log-in made in SetUp, so that an empty list below means that the import sent
    // nothing.
    peer.clearRequests();
    EXPECT_THROW(tela->obterRotas(39901, QStringLiteral("obterRotas")), core::EAbort);
    EXPECT_EQ(linhas().constLast(), QStringLiteral("Data inicial da roteirização não encontrada."));
    EXPECT_TRUE(peer.requests().empty());
    // No request went out, so this code did not come from the service.
    EXPECT_EQ(tela->vStatusCode, 999);
}

// Puts a failing route between two good ones. The one before must stay committed, the failing one
// must leave no rows in the route tables, and the one after must not be reached.
TEST_F(Pathfind, AFailingRouteRollsBackAloneAndItsLogStays) {
    const struct {
        const char* nome;
        Rota segunda;
        // Null when the failure is not in the order list, as with the unreadable distance; the
        // check on the line before the last is then left out.
        const char* linhaItens;  // the order list's failure line, before the run's
    } casos[] = {
        {"order number not a number", rota("R-2", "QRS4E56", 8000, {{43003, 1}, {"43A04", 2}}),
         "Atenção! Falha na Atualização de Ítens Rotas - "},
        {"order list refused", [] {
             // Built in a lambda because rota() has no argument for statusItens, which makes the
             // peer refuse this route's order list.
             Rota r = rota("R-2", "QRS4E56", 8000, {{43003, 1}});
             r.statusItens = 500;
             return r;
         }(),
         "Atenção! Falha na Atualização de Ítens Rotas - {\"success\":false,\"message\":\"Route items unavailable\"}"},
        {"distance unreadable", rota("R-2", "QRS4E56", "8.000,5", {{43003, 1}}), nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Takes back the import of the case before, or R-1 would be passed over as already
        // imported. Orders are unlinked before the lists are deleted, and lists go before the
        // route rows they refer to, so nothing points at a deleted row.
        sql("UPDATE palun_ven.pedido SET sequencial_romaneio = NULL WHERE sequencial_pedido BETWEEN 43001 AND 43009");
        // The filter keeps loading list 39100 from SetUp, which did not come from the planner.
        sql("DELETE FROM palun_ven.romaneio WHERE id_integracao_ravex IS NOT NULL");
        sql("DELETE FROM palun_ven.retorno_roteirizador_pedido");
        sql("DELETE FROM palun_ven.retorno_roteirizador");
        tela = novaTela();
        peer.rotas({rota("R-1", "ABC-1D23", 12500, {{43001, 1}, {43002, 2}}), c.segunda, rota("R-3", "ABC-1D23", 100, {{43006, 1}})});
        // The log is not emptied between cases, so the rows of this run are counted as a
        // difference from here.
        const int concluidos = int(identificadores().count(QStringLiteral("Atualização de Ítens Rotas Concluído INCLUSÃO")));
        EXPECT_THROW(tela->obterRotas(39901, QStringLiteral("obterRotas")), core::EAbort);
        const double r1 = romaneioDaRota("R-1");
        ASSERT_GT(r1, 0) << "the first route stays committed";
        EXPECT_EQ(pedidosDoRomaneio(r1), (QList<double>{43001, 43002}));
        EXPECT_EQ(romaneioDaRota("R-2"), 0);
        EXPECT_EQ(romaneioDaRota("R-3"), 0);
        EXPECT_EQ(valor("SELECT sequencial_romaneio FROM palun_ven.pedido WHERE sequencial_pedido = 43003").toString(), QString())
            << "the failed route's order is unlinked again";
        // Looks for a route header without a loading list, which is what would remain if the
        // header were written outside the route's transaction.
        EXPECT_EQ(conta("SELECT count(*) FROM palun_ven.retorno_roteirizador r WHERE NOT EXISTS (SELECT 1 FROM palun_ven.romaneio m "
                        "WHERE m.id_retorno_roteirizador = r.id_retorno_roteirizador)"),
                  0)
            << "no half-written route";
        const int escritos = int(identificadores().count(QStringLiteral("Atualização de Ítens Rotas Concluído INCLUSÃO"))) - concluidos;
        // Route 1's two orders, and route 2's first one when its list was read: the log of an order
        // whose link was rolled back stays.
        EXPECT_EQ(escritos, QLatin1String(c.nome) == QLatin1String("order number not a number") ? 3 : 2);
        const QStringList l = linhas();
        EXPECT_EQ(l.constLast(), QStringLiteral("Atenção! Falha na Atualização de Rotas"));
        if (c.linhaItens) {
            // Compared by its beginning only, since in the first case the text that follows
            // describes the conversion error.
            EXPECT_TRUE(l[l.size() - 2].startsWith(QString::fromUtf8(c.linhaItens))) << l[l.size() - 2].toStdString();
        }
        EXPECT_EQ(carimbo(), kInicio);
        // The throw must not leave a transaction open on the shared database object, or the next
        // work on it would run inside the failed route's transaction.
        EXPECT_FALSE(DataModule_Library->Database1.InTransaction());
    }
}

TEST_F(Pathfind, LoadingPositionsFollowTheOrderBeforeAndNumbersDoNotDependOnTheLocale) {
    // A default-constructed QLocale is a copy of the current default, kept here to be restored
    // after the import.
    const QLocale anterior;
    // In this locale the comma is the decimal sign and the dot separates thousands, so reading
    // "18250.5" by locale rules would not give 18250.5.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Mixes the forms a value can take: the distance and the third order number as text, and null
    // loading positions for the second and fourth orders.
    peer.rotas({rota("R 7", "ABC-1D23", "18250.5", {{43001, 3}, {43002, nullptr}, {"43003", 5}, {43004, nullptr}})});
    ASSERT_TRUE(tela->obterRotas(39901, QStringLiteral("obterRotas")));
    QLocale::setDefault(anterior);
    EXPECT_EQ(pedidosA(QStringLiteral("/planner/routes/R 7/items")), 1) << "the route id is percent-encoded into the address";
    const double r = romaneioDaRota("R 7");
    // 18250.5 m are 18.2505 km, and rounding to three decimals gives 18.251.
    EXPECT_DOUBLE_EQ(valor("SELECT km_final FROM palun_ven.romaneio WHERE sequencial_romaneio = :1", {r}).toDouble(), 18.251)
        << "18250.5 m, to the metre";
    auto st = outra->prepare(QStringLiteral(
        "SELECT sequencial_pedido, ordem_carregamento FROM palun_ven.retorno_roteirizador_pedido ORDER BY id_retorno_roteirizador_pedido"));
    st->execute();
    QList<QPair<int, int>> ordens;
    while (st->fetch()) ordens.append({st->value(0).toInt(), st->value(1).toInt()});
    // An order without a position takes that of the order before it: 3, null, 5, null is stored as
    // 3, 3, 5, 5.
    EXPECT_EQ(ordens, (QList<QPair<int, int>>{{43001, 3}, {43002, 3}, {43003, 5}, {43004, 5}}));
    EXPECT_EQ(carimbo(), QStringLiteral("11/12/2026 08:30:00"));
    EXPECT_EQ(identificadores().constLast(), QStringLiteral("Roteirização id: R 7 concluída... INCLUSÃO"));
}

// The input record wins over the company: "3" against "1" stores "3". Without a record value the
// company's "2" is used, and with neither the result is "0".
TEST_F(Pathfind, TheFreightModalityComesFromTheInputRecordOrTheCompanysParameters) {
    const struct {
        const char* rota;
        QString doRegistro;  // null: the company's
        const char* daEmpresa;
        const char* gravada;
    } casos[] = {{"F-1", QStringLiteral("3"), "1", "3"}, {"F-2", QString(), "2", "2"}, {"F-3", QString(), nullptr, "0"}};
    // Each case uses an order of its own, 43001 to 43003, so that none meets an order already
    // linked to a loading list.
    int pedido = 43001;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.rota);
        // An empty Variant binds as SQL NULL, which makes a company without a default modality.
        sql("UPDATE palun_ven.parametros SET frete_padrao = :1 WHERE codigo_empresa = 1",
            {c.daEmpresa ? core::Variant(QString::fromUtf8(c.daEmpresa)) : core::Variant()});
        // The parameters are updated before the screen opens, and the input record belongs to the
        // screen, so the value of the case before is not carried over.
        tela = novaTela();
        tela->entradaRoteirizador.fretePadrao = c.doRegistro;
        peer.rotas({rota(c.rota, "ABC-1D23", 1000, {{pedido++, 1}})});
        ASSERT_TRUE(tela->obterRotas(39901, QStringLiteral("obterRotas")));
        // The completed run moved the stamp, so it is put back for the next case to ask for the
        // same window.
        sql("UPDATE palun_mat.integracao_recurso SET ponteiro_integracao = :1 WHERE id_integracao_recurso = 39917", {kInicio});
        EXPECT_EQ(valor("SELECT codigo_modalidade_frete FROM palun_ven.romaneio WHERE id_integracao_ravex = :1", {QString::fromUtf8(c.rota)})
                      .toString(),
                  QString::fromUtf8(c.gravada));
    }
}

// ---- The route plan's cancel ----

TEST_F(Pathfind, CancellingAPlanCancelsItsRoutesThenItsOrders) {
    // The plan's number goes into both addresses, while the vehicle's code is only used as the key
    // of the log row.
    tela->vidRetornoRoteirizador = 77;
    tela->entradaRoteirizador.codigoEquipamento = 39301;
    // One call sends both requests, the routes' cancel first and the orders' cancel after it.
    ASSERT_TRUE(tela->cancelarRota(39901, QStringLiteral("cancelarRota")));
    const auto pedidos = peer.requests();
    ASSERT_GE(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[pedidos.size() - 2].path, QStringLiteral("/planner/plans/77/routes/cancel"));
    EXPECT_EQ(pedidos.back().path, QStringLiteral("/planner/plans/77/orders/cancel"));
    EXPECT_EQ(pedidos.back().method, QByteArray("PUT"));
    const auto registros = log();
    // The log rows come in the opposite order to the requests: the orders' row first, then the
    // routes' row, which closes the action.
    EXPECT_EQ(registros[registros.size() - 2].identificador, QStringLiteral("Pedidos do plano 77 cancelados INCLUSÃO"));
    EXPECT_EQ(registros.back().identificador, QStringLiteral("Rotas do plano 77 canceladas INCLUSÃO"));
    EXPECT_EQ(registros.back().chave, QStringLiteral("39301"));
    EXPECT_TRUE(linhas().contains(QStringLiteral("Roteirização Cancelada com sucesso...")));

    // The orders' cancel refused: both failure lines, the route cancel is not undone.
    peer.cancelamento(true, false);
    const int antes = int(log().size());
    EXPECT_THROW(tela->cancelarRota(39901, QStringLiteral("cancelarRota")), core::EAbort);
    const QStringList l = linhas();
    EXPECT_EQ(l[l.size() - 2],
              QStringLiteral("Atenção! Falha no Cancelamento da Roteirização - {\"success\":false,\"data\":\"Orders locked\"}, verifique no "
                             "console de integração"));
    // Two failure lines share one opening: the first carries the orders' refusal, the last the
    // routes' own answer, which says success. Reading only the last line would hide the cause.
    EXPECT_TRUE(l.constLast().startsWith(QStringLiteral("Atenção! Falha no Cancelamento da Roteirização - {\"success\":true")));
    EXPECT_EQ(tela->vRecurso, QStringLiteral("cancelarRota"));
    // The routes were cancelled at the service, yet no log row says so, because their row is
    // written only after the orders' cancel succeeds.
    EXPECT_EQ(int(log().size()), antes);
}

}  // namespace

namespace {

// The demo's company 43 against the peer the demo's fake services start (on a free port here).
TEST(PathfindDemo, TheDemoCompanyReleasesItsLoadingListAndImportsThePlannersRoute) {
    // Works without the Pathfind fixture: company 43 and its loading list are not inserted here
    // but come with the environment's database.
    Ambiente ambiente;
    auto peer = fakes::demo::pathfind();
    peer->start();
    // The stored address has to be replaced because the port is known only once the peer has
    // started, and the password is set along with it for the log-in below.
    db::execSql(ambiente.conn(), QStringLiteral("UPDATE palun_mat.integracao_api SET url = :1, senha = 'uuid-da-demo' WHERE id_integracao_api = 43001"),
                {peer->baseUrl()});
    TF_IntegracaoMonitoramentoViagens tela(nullptr);
    tela.vCodigoEmpresa = 43;
    tela.vSequencialRomaneio = 43100;
    tela.FormShow(nullptr);
    // FormShow finds the interface from the company's parameters. An ASSERT, because every step
    // below is called with this id.
    ASSERT_EQ(tela.vIdApi, 43001);
    // Set by hand because no button is clicked here. The calls that follow keep the order of the
    // action: check the settings, log in, confirm, release.
    tela.actionButton = QStringLiteral("Envia");
    ASSERT_TRUE(tela.ValidaParametrizacao(tela.vIdApi, QStringLiteral("P")));
    ASSERT_TRUE(tela.Autenticacao(tela.vIdApi, QStringLiteral("Authenticate")));
    ASSERT_TRUE(tela.ConfirmarCarregamento(tela.vIdApi, QStringLiteral("confirmarCarregamento")));
    ASSERT_TRUE(tela.LiberarViagem(tela.vIdApi, QStringLiteral("consultarliberacaoViagem")));
    EXPECT_EQ(ambiente.conta(QStringLiteral("SELECT count(*) FROM palun_ven.romaneio WHERE sequencial_romaneio = 43100 AND status_monitoramento = '2'")), 1);
    // Index 0 is the log-in, so the confirmation's body is at index 1.
    const net::Json carga = net::Json::parse(peer->requests()[1].body.toStdString());
    EXPECT_EQ(carga[0]["idRoute"], "4301");
    EXPECT_EQ(carga[0]["pois"].size(), 3u);

    // Runs on the same screen after the release and does not log in again.
    ASSERT_TRUE(tela.obterRotas(tela.vIdApi, QStringLiteral("obterRotas")));
    // Joins through the order's link to the list, so 2 means that both orders of route 4302 were
    // attached to the list made for it, with the company and vehicle expected.
    EXPECT_EQ(ambiente.conta(QStringLiteral("SELECT count(*) FROM palun_ven.pedido p JOIN palun_ven.romaneio r "
                                            "ON r.sequencial_romaneio = p.sequencial_romaneio WHERE r.id_integracao_ravex = '4302' "
                                            "AND r.codigo_empresa = 43 AND r.codigo_veiculo = 43301 AND p.sequencial_pedido IN (43211, 43212)")),
              2);
    peer->stop();
}

}  // namespace
