// The trip-monitoring screen's actions: the send as the electronic-document manager runs it, the
// dispatch of each action by layout and loading-list status (read from the fakes' request logs),
// and how each button reports a failed action.
#include "fakes/ApisulPeer.h"
#include "fakes/PathfindPeer.h"
#include "fakes/RavexPeer.h"
#include "frame/U_Global_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/integrations/TrafegusAmbiente.h"

#include <QGuiApplication>
#include <QPalette>
#include "tests/support/Screen.h"

namespace {

// Joins the screen and the Trafegus fake of the base fixture with scripted dialogs. A test sets
// the loading list's status with situacao(), presses a button with aperta(), then reads the fake's
// log with chamadas() and the status column. Loading list 39100 is the one acted on throughout.
class Acoes : public testing_integracao::TrafegusTela {
protected:
    void SetUp() override {
        TrafegusTela::SetUp();
        auto d = std::make_unique<ui::ScriptedDialogs>();
        // setDialogs takes ownership of the double, so a plain pointer is kept for scripting
        // answers later. It is valid only while the double is installed, that is until TearDown
        // puts the earlier dialogs back.
        dialogos = d.get();
        anteriores = ui::setDialogs(std::move(d));
        viagemDeDuasParadas();
        // With the plate, the driver, the helper and the carrier known to the fake, a send finds
        // each by GET and has nothing to register. The ids differ so that a test can tell which
        // one was stored: 521 ends up on the vehicle's row.
        trafegus.conhece(QStringLiteral("veiculo"), QStringLiteral("ABC1D23"), 521);
        trafegus.conhece(QStringLiteral("motorista"), QStringLiteral("11122233396"), 621);
        trafegus.conhece(QStringLiteral("ajudante"), QStringLiteral("22233344405"), 721);
        trafegus.conhece(QStringLiteral("transportador"), QStringLiteral("12345678000190"), 821);
        // The id the fake gives to a trip: it comes back in id_viagem_trafegus and in the path
        // /viagem/9300/status.
        trafegus.viagem(9300);
    }
    void TearDown() override {
        // Checked before the dialogs are swapped back, because the swap gives up the double that
        // dialogos points to. A scripted question that was never asked fails the test here.
        EXPECT_TRUE(dialogos->allAnswered());
        ui::setDialogs(std::move(anteriores));
        TrafegusTela::TearDown();
    }
    // The calls the fake received since the last look, as "METHOD /path".
    QStringList chamadas() {
        // Reading empties the fake's log, so two calls in a row give the requests and then an
        // empty list. Tests also call it just to discard what came before the action under test.
        QStringList c;
        for (const auto& p : trafegus.requests()) c << QString::fromLatin1(p.method) + QLatin1Char(' ') + p.path;
        trafegus.clearRequests();
        return c;
    }
    // A null status and a trip of 0 are both written as SQL NULL, which is how a list that was
    // never sent looks. situacao("1") alone leaves the default trip 9300 in place.
    void situacao(const char* s, int viagem = 9300) {
        sql("UPDATE palun_ven.romaneio SET status_monitoramento = :1, id_viagem_trafegus = :2 WHERE sequencial_romaneio = 39100",
            {s ? core::Variant(QString::fromUtf8(s)) : core::Variant(), viagem ? core::Variant(viagem) : core::Variant()});
    }

    // The button of the action, "Sim" to the cancel's question.
    void aperta(const QString& acao) {
        // Whatever is neither "Envia" nor "Resolve" is taken as the cancel. Its answer must be
        // scripted before the click, and since TearDown wants every answer used, the question has
        // to come up even at a status where the cancel then sends nothing.
        if (acao == QLatin1String("Envia")) tela->btn_EnviaClick(nullptr);
        else if (acao == QLatin1String("Resolve")) tela->btnCorrigeClick(nullptr);
        else {
            dialogos->expect(QStringLiteral("Atenção! Confirma o cancelamento?!"), ui::mrYes);
            tela->btnCancelaClick(nullptr);
        }
    }

    ui::ScriptedDialogs* dialogos = nullptr;
    std::unique_ptr<ui::Dialogs> anteriores;
};

// As the manager drives it: a new screen for the list, FormShow, Envia, then the memo and the flag.
TEST_F(Acoes, TheManagersSendReachesStatusTwoAndAFailedEffectIsCompletedByResolve) {
    // The status change that follows the trip's registration is answered with 500, so the send
    // stops halfway: trip 9300 stored, status 1 and not 2.
    trafegus.statusViagem(500);
    // Created without a parent, so the test deletes it itself once the memo and the flag have been
    // read.
    auto* f = new TF_IntegracaoMonitoramentoViagens(nullptr);
    f->vCodigoEmpresa = 1;
    f->vSequencialRomaneio = 39100;
    f->FormShow(nullptr);
    f->btn_EnviaClick(nullptr);
    EXPECT_TRUE(f->vViagemFaturada) << "the trip is registered even when its effect failed";
    EXPECT_EQ(status(), QStringLiteral("1"));
    EXPECT_EQ(numero("select id_viagem_trafegus from palun_ven.romaneio where sequencial_romaneio = 39100"), 9300);
    const QString memo = f->memoRetorno->toPlainText();
    EXPECT_TRUE(memo.contains(QStringLiteral("Viagem enviado com sucesso!"))) << memo.toStdString();
    EXPECT_TRUE(memo.contains(QStringLiteral("{\"mensagem\":[\"Status alterado\"]}"))) << "the refused effect's reply in red";
    delete f;

    // The fake now accepts the status change. Resolve runs on the fixture's own screen, which took
    // no part in the send, so it has to work from what the send left in the row: status 1 and trip
    // 9300.
    trafegus.statusViagem(201);
    tela->FormShow(nullptr);
    tela->btnCorrigeClick(nullptr);
    EXPECT_EQ(tela->actionButton, QStringLiteral("Resolve"));
    EXPECT_EQ(status(), QStringLiteral("2"));
    EXPECT_TRUE(linhasMemo().contains(QStringLiteral("Viagem Efetivada com sucesso!")));
    // The log tells the two runs apart. The send left four look-ups, the trip's insertion and a
    // pending effect, marked as the server's because of the 500; Resolve added one concluded
    // effect. No look-up or insertion appears twice, so Resolve repeated only the step that had
    // failed.
    EXPECT_EQ(identificadores(),
              (QStringList{QStringLiteral("BuscarVeiculo Placa: ABC1D23 CONSULTA|Integração Concluida"),
                           QStringLiteral("BuscarMotorista Romaneio: 39100 CONSULTA|Integração Concluida"),
                           QStringLiteral("BuscarAjudante Romaneio:39100 CONSULTA|Integração Concluida"),
                           QStringLiteral("BuscarTransportador Romaneio: 39100 CONSULTA|Integração Concluida"),
                           QStringLiteral("InserirViagem Romaneio: 39100 INCLUSÃO|Integração Concluida"),
                           QStringLiteral("Efetivando viagem INCLUSÃO|Integração Pendente (Servidor)"),
                           QStringLiteral("Efetivando viagem INCLUSÃO|Integração Concluida")}));
    // The look-up also writes the provider's id back to the vehicle: 521, as registered in SetUp.
    EXPECT_EQ(numero("select id_integracao_trafegus from palun_fro.equipamento where codigo_equipamento = 39301"), 521);
}

TEST_F(Acoes, EachActionRunsTheTrafegusStepsItsStatusAllows) {
    // The full send in its fixed order: vehicle, driver, helper, carrier, then the trip, then its
    // effect. The last step needs the id returned by the one before it, hence 9300 in its path.
    const QStringList envia{QStringLiteral("GET /veiculo/ABC1D23"), QStringLiteral("GET /motorista/11122233396"),
                            QStringLiteral("GET /ajudante/22233344405"), QStringLiteral("GET /transportador/12345678000190"),
                            QStringLiteral("POST /viagem"), QStringLiteral("PUT /viagem/9300/status")};
    // Completing and cancelling a trip use the same request line, so in this table they differ by
    // the final status alone, 2 against 3. The body that separates them is checked in the screen
    // test at the end.
    const QStringList efeito{QStringLiteral("PUT /viagem/9300/status")};
    // An empty final status stands for a column still NULL. Status "0" is sent in full like a list
    // never sent, while from "1" on "Envia" calls nothing; "Resolve" acts only at "1", and
    // "Cancela" at "1" and "2".
    const struct {
        const char* acao;
        const char* status;  // nullptr: never sent
        QStringList chamadas;
        const char* final;
    } casos[] = {
        {"Envia", nullptr, envia, "2"},   {"Envia", "0", envia, "2"},     {"Envia", "1", {}, "1"},
        {"Envia", "2", {}, "2"},          {"Envia", "3", {}, "3"},        {"Resolve", nullptr, {}, ""},
        {"Resolve", "1", efeito, "2"},    {"Resolve", "2", {}, "2"},      {"Resolve", "3", {}, "3"},
        {"Cancela", nullptr, {}, ""},     {"Cancela", "1", efeito, "3"},  {"Cancela", "2", efeito, "3"},
        {"Cancela", "3", {}, "3"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.acao) + " at " + (c.status ? c.status : "null"));
        // Only the null cases drop the trip's id. The "0" case keeps 9300 in the row and is still
        // expected to post a new trip, so it is the status, not a stored id, that decides.
        situacao(c.status, c.status ? 9300 : 0);
        // Discards earlier requests, so the comparison below covers this case alone.
        chamadas();
        tela->memoRetorno->Clear();
        const QString acao = QString::fromUtf8(c.acao);
        aperta(acao);
        EXPECT_EQ(chamadas(), c.chamadas) << linhasMemo().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(status(), QString::fromUtf8(c.final));
        EXPECT_EQ(tela->actionButton, acao);
    }
    // Without a helper the look-up of one is left out; "No" to the question sends nothing.
    sql("UPDATE palun_ven.romaneio SET codigo_entregador = NULL WHERE sequencial_romaneio = 39100");
    // The row changed underneath the screen, so the form is shown again before the send that must
    // do without the helper.
    tela->FormShow(nullptr);
    situacao(nullptr, 0);
    tela->btn_EnviaClick(nullptr);
    // This read empties the log as well, so the empty list expected after the refused question
    // speaks of the cancel only.
    EXPECT_FALSE(chamadas().contains(QStringLiteral("GET /ajudante/22233344405")));
    dialogos->expect(QStringLiteral("Atenção! Confirma o cancelamento?!"), ui::mrNo);
    tela->btnCancelaClick(nullptr);
    EXPECT_TRUE(chamadas().isEmpty());
    // The 2 comes from the send just above; the refused cancel must not move it to 3.
    EXPECT_EQ(status(), QStringLiteral("2"));
    EXPECT_EQ(tela->actionButton, QStringLiteral("Envia")) << "a refused question leaves the last action";
}

// Pathfind, Ravex and Apisul behind the same dispatcher: each provider at its own fake under its
// own API row (Pathfind 39902, Ravex 39903, Apisul 39904), loading list 39100 on a route of
// Pathfind, billed by two invoices for Ravex and with the departure Apisul asks for.
class Despacho : public Acoes {
protected:
    void SetUp() override {
        Acoes::SetUp();
        // The API rows below carry each fake's own address, so the fakes are started before those
        // rows are written.
        pathfind.start();
        ravex.start();
        apisul.start();
        core::Settings().setValue(QStringLiteral("Apisul/Endereco"), apisul.url());
        api(39902, "Pathfind", pathfind.baseUrl(), "uuid-39", nullptr);
        api(39903, "Ravex", ravex.baseUrl(), "senha-ravex", nullptr);
        api(39904, "Apisul", apisul.baseUrl(), "x", "424242");
        // Incremented before each use, so the first resource row is 39961. The ten Pathfind rows
        // take 39961 to 39970 and Ravex's go on from 39971; one counter for all three providers
        // keeps the row ids from clashing.
        int id = 39960;
        // Two of these names differ by a single letter, "consultarliberacaoViagem" and
        // "consultaliberacaoViagem". Both are registered on purpose, on the same path as
        // "liberarViagem", so neither is a duplicate to drop.
        const QList<QPair<const char*, const char*>> pathfinds = {
            {"Authenticate", fakes::PathfindPeer::kLogin},
            {"confirmarCarregamento", fakes::PathfindPeer::kConfirmacao},
            {"consultarliberacaoViagem", fakes::PathfindPeer::kLiberacao},
            {"liberarViagem", fakes::PathfindPeer::kLiberacao},
            {"consultaliberacaoViagem", fakes::PathfindPeer::kLiberacao},
            {"reverterliberacaoViagem", fakes::PathfindPeer::kReversao},
            {"obterRotas", fakes::PathfindPeer::kRotas},
            {"obterItensRota", fakes::PathfindPeer::kItensRota},
            {"cancelarRota", fakes::PathfindPeer::kCancelaRota},
            {"cancelarPedido", fakes::PathfindPeer::kCancelaPedidos}};
        for (const auto& [nome, caminho] : pathfinds) recursoDe(++id, 39902, QString::fromUtf8(nome), QString::fromUtf8(caminho));
        // Runs after the loop, since the "obterRotas" row has to exist before it can be updated.
        sql("UPDATE palun_mat.integracao_recurso SET ponteiro_integracao = '10/12/2026 08:30:00' WHERE nome_recurso = 'obterRotas'");
        // The fake supplies its own names and paths, so the registered resources cannot drift from
        // what it answers.
        for (const auto& [nome, caminho] : fakes::RavexPeer::recursos()) recursoDe(++id, 39903, nome, caminho);
        recursoDe(++id, 39904, QStringLiteral("SMP"), QStringLiteral("/smp"));
        sql("UPDATE palun_ven.parametros SET id_empresa_ravex = 77, id_embarcador_ravex = 88 WHERE codigo_empresa = 1");

        // Pathfind: the two orders on route 7.
        sql("UPDATE palun_ven.pedido SET rota_monitoramento_id = 7, rota_monitoramento_poi = 'POI-' || sequencial_pedido "
            "WHERE sequencial_romaneio = 39100");
        // Ravex: both customers are reference points; each invoice has one item.
        sql("UPDATE palun_fin.cliente SET id_integracao_ravex = codigo_cliente - 36700 WHERE codigo_cliente IN (39701, 39702)");
        // The customers' update above gives 39701 - 36700 = 3001 and 39702 - 36700 = 3002, the
        // reference points seen in the expected Ravex paths. The series set here shows up in the
        // memo as "Série: 1".
        sql("UPDATE palun_nfe.nota_fiscal SET situacao = 'A', serie = '1' WHERE id_nota_fiscal IN (39131, 39132)");
        sql("INSERT INTO palun_nfe.item_nota (id_item_nota, id_nota_fiscal, codigo_produto, descricao, unidade_medida, quantidade, "
            "valor_unitario) VALUES (39161, 39131, '901', 'PICANHA', 'KG', 10, 49.9)");
        sql("INSERT INTO palun_nfe.item_nota (id_item_nota, id_nota_fiscal, codigo_produto, descricao, unidade_medida, quantidade, "
            "valor_unitario) VALUES (39162, 39132, '901', 'PICANHA', 'KG', 5, 49.9)");
        // Apisul: the departure.
        sql("UPDATE palun_ven.romaneio SET data_saida = TO_DATE('18/12/2026 15:40:00', 'DD/MM/YYYY HH24:MI:SS') "
            "WHERE sequencial_romaneio = 39100");
        // The fake numbers all it creates from one sequence, whatever the kind. A full send of two
        // orders with an invoice each therefore gives trip 8001, deliveries 8002 and 8003, invoice
        // 8004 with item 8005, and invoice 8006 with item 8007. The expected paths depend on this
        // start and on the order of the calls.
        ravex.proximoId(8001);
    }
    void TearDown() override {
        // Reverse of SetUp: this class's fakes stop before the base fixture takes down what they
        // were built on.
        apisul.stop();
        ravex.stop();
        pathfind.stop();
        Acoes::TearDown();
    }
    // User and password must match those given to the fakes at the end of this class, or every
    // log-in is refused. A null tokenApi becomes SQL NULL; only Apisul's row is given a token
    // here, the number its fake is built with.
    void api(int id, const char* nome, const QString& url, const char* senha, const char* tokenApi) {
        sql("INSERT INTO palun_mat.integracao_api (id_integracao_api, nome, url, usuario, senha, dominio, token) "
            "VALUES (:1, :2, :3, :4, :5, 'OP39', :6)",
            {id, QString::fromUtf8(nome), url, QString::fromUtf8(id == 39903 ? "palun-ravex" : "palun-39"),
             QString::fromUtf8(senha), tokenApi ? core::Variant(QString::fromUtf8(tokenApi)) : core::Variant()});
    }
    // The resource's path is stored in the stored_procedure column, which is where these REST and
    // SOAP resources keep it.
    void recursoDe(int id, int idApi, const QString& nome, const QString& caminho) {
        sql("INSERT INTO palun_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure) "
            "VALUES (:1, :2, :3, :4)",
            {id, idApi, nome, caminho});
    }
    // The company on a provider's layout, its API rows those of this fixture; no token kept.
    void provedor(const char* letra) {
        // All four API ids are set whatever the letter, so the layout alone decides which provider
        // is called. A dispatch to the wrong one reaches a live fake and shows up in recebidos().
        layout(letra, false);
        sql("UPDATE palun_ven.parametros SET id_api_carga_pathfind = 39902, id_api_ravex = 39903, id_api_apisul = 39904, "
            "id_api_carga_trafegus = 39901, codigo_pgr_padrao = 77 WHERE codigo_empresa = 1");
        // Clearing the tokens makes the next Pathfind or Ravex action log in again, which is why
        // the expected lists begin with the log-in. Apisul's row is left out, as its token is
        // fixed and no log-in fetches it.
        sql("UPDATE palun_mat.integracao_api SET token = NULL WHERE id_integracao_api IN (39902, 39903)");
        tela->FormShow(nullptr);
        // The logs and the memo are emptied after FormShow, so whatever showing the form causes is
        // not counted as part of the action.
        for (fakes::FakeServer* f : std::initializer_list<fakes::FakeServer*>{&pathfind, &ravex, &apisul}) f->clearRequests();
        trafegus.clearRequests();
        tela->memoRetorno->Clear();
    }
    // What every fake received, "METHOD /path" (Apisul: "SOAP operation"), in order per fake.
    QStringList recebidos() {
        // Unlike chamadas(), this leaves the logs as they are: repeated calls return a growing
        // list until provedor() clears them. Requests are grouped by fake, so the result says
        // nothing about the order between two providers.
        QStringList c;
        for (const auto& r : pathfind.requests()) c << QString::fromLatin1(r.method) + QLatin1Char(' ') + r.path;
        for (const auto& r : ravex.requests()) c << QString::fromLatin1(r.method) + QLatin1Char(' ') + r.path;
        for (const auto& r : apisul.requests()) {
            // Keeps what follows the last slash and drops the quotes: a header ending in
            // /InsereSMP" gives InsereSMP. Without a slash, lastIndexOf returns -1 and the whole
            // header is kept.
            const QByteArray acao = r.header("SOAPAction");
            c << QStringLiteral("SOAP ") + QString::fromLatin1(acao.mid(acao.lastIndexOf('/') + 1)).remove(QLatin1Char('"'));
        }
        // The prefix keeps a call to Trafegus from passing for one of another provider, so a wrong
        // dispatch cannot match an expected list.
        for (const auto& r : trafegus.requests()) c << QStringLiteral("Trafegus ") + r.path;
        return c;
    }
    // The column's name is put into the text because a bound parameter can stand only for a value.
    // A NULL column is expected to read as an empty text, which is how the tests check that a
    // reference was cleared.
    QString romaneio(const char* coluna) {
        return texto(QStringLiteral("select %1 from palun_ven.romaneio where sequencial_romaneio = 39100")
                         .arg(QLatin1String(coluna))
                         .toUtf8()
                         .constData());
    }
    // Read from the palette at run time, so the colour checks hold whatever theme the tests run
    // under.
    QColor destaque() { return QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight); }

    // These credentials are the counterpart of the api() rows in SetUp; change one side only and
    // the log-ins fail.
    fakes::PathfindPeer pathfind{QStringLiteral("OP39"), QStringLiteral("palun-39"), QStringLiteral("uuid-39")};
    fakes::RavexPeer ravex{QStringLiteral("palun-ravex"), QStringLiteral("senha-ravex")};
    fakes::ApisulPeer apisul{424242};
};

// Layout × action × status: the operations each fake received, in order. "P" and "X" log in
// first; Apisul's buttons are pressed by the dispatcher.
TEST_F(Despacho, EachLayoutsActionsCallTheirProvidersOperationsInOrder) {
    const QString login = QStringLiteral("POST /auth/login");
    const QString token = QStringLiteral("POST /api/token");
    const QString viagem = QStringLiteral("/api/viagens-faturadas");
    // A null final status means that the case does not check it. Some rows expect no call at all,
    // not even the log-in, such as "P" cancelled at "1"; others, such as "X" resolved at "1", log
    // in and then do nothing more.
    const struct {
        const char* letra;
        const char* acao;
        const char* status;     // the loading list's status before the action
        const char* apisulRef;  // its SMP reference ("A")
        QStringList chamadas;
        const char* final;  // the status after it
    } casos[] = {
        {"P", "Envia", nullptr, nullptr,
         {login, QStringLiteral("POST /cargo/loading-confirmation"), QStringLiteral("POST /routes/7/release")}, "2"},
        {"P", "Envia", "2", nullptr, {}, "2"},
        {"P", "Resolve", "1", nullptr, {login, QStringLiteral("POST /routes/7/release")}, "2"},
        {"P", "Resolve", "2", nullptr, {login, QStringLiteral("GET /routes/7/release")}, "3"},
        {"P", "Resolve", "3", nullptr, {}, "3"},
        {"P", "Cancela", "3", nullptr, {login, QStringLiteral("POST /routes/7/release/revert")}, "0"},
        {"P", "Cancela", "1", nullptr, {}, "1"},
        {"X", "Envia", nullptr, nullptr,
         {token, QStringLiteral("GET /api/viagens-faturadas/identificador/39100"), QStringLiteral("POST ") + viagem,
          // Order 39111 (loaded last, delivered first) to reference point 3001, delivery 8002.
          QStringLiteral("GET /api/viagens-faturadas/8001/entregas/ponto-referencia/3001"),
          QStringLiteral("POST /api/viagens-faturadas/8001/entregas"),
          QStringLiteral("GET /api/viagens-faturadas/8001/entregas/ponto-referencia/3002"),
          QStringLiteral("POST /api/viagens-faturadas/8001/entregas"),
          // Each invoice under its own order's delivery: 4711 (8004) of 39111, 4712 (8006) of 39112.
          QStringLiteral("POST /api/viagens-faturadas/8001/entregas/8002/notas-fiscais"),
          QStringLiteral("POST /api/viagens-faturadas/8001/entregas/8002/notas-fiscais/8004/itens"),
          QStringLiteral("POST /api/viagens-faturadas/8001/entregas/8003/notas-fiscais"),
          QStringLiteral("POST /api/viagens-faturadas/8001/entregas/8003/notas-fiscais/8006/itens")},
         nullptr},
        {"X", "Resolve", "1", nullptr, {token}, "1"},
        {"X", "Cancela", "2", nullptr, {token, QStringLiteral("PUT /api/viagens-faturadas/8001/cancelar")}, "2"},
        {"A", "Envia", nullptr, nullptr, {QStringLiteral("SOAP InsereSMP")}, "1"},
        {"A", "Envia", "1", "1001/2026", {}, "1"},
        {"A", "Resolve", "1", "1001/2026", {QStringLiteral("SOAP BuscaSMP")}, "1"},
        {"A", "Cancela", "1", "1001/2026", {QStringLiteral("SOAP CancelaSMP")}, "0"},
    };
    // The number and the year accepted here form the stored reference "1001/2026", the same text
    // that the later "A" rows place in the list themselves.
    apisul.insereAceita(1001, 2026, {{1, QStringLiteral("SMP incluída com sucesso")}});
    apisul.buscaAceita(1001, 2026, QStringLiteral("Em viagem"));
    apisul.cancelaAceita(true);
    // The cases share one database and are not independent. The "X" cancel names trip 8001, which
    // only the earlier "X" send created, so moving or removing that send breaks the later row.
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.letra) + " " + c.acao + " at " + (c.status ? c.status : "null"));
        provedor(c.letra);
        // Written after provedor() has shown the form, so the action must read the status when the
        // button is pressed. "P" resolved at "1" follows a case that ended at "2": a status kept
        // from FormShow would ask for the release by GET instead of posting it. The trip's own id
        // is not reset here.
        sql("UPDATE palun_ven.romaneio SET status_monitoramento = :1, id_integracao_apisul = :2 WHERE sequencial_romaneio = 39100",
            {c.status ? core::Variant(QString::fromUtf8(c.status)) : core::Variant(),
             c.apisulRef ? core::Variant(QString::fromUtf8(c.apisulRef)) : core::Variant()});
        aperta(QString::fromUtf8(c.acao));
        EXPECT_EQ(recebidos(), c.chamadas) << linhasMemo().join(QLatin1Char('\n')).toStdString();
        if (c.final) {
            EXPECT_EQ(status(), QString::fromUtf8(c.final));
        }
        // None of these combinations may fall through to the text shown for an unavailable
        // integration.
        EXPECT_FALSE(linhasMemo().contains(TF_IntegracaoMonitoramentoViagens::textoIndisponivel()));
    }
    // What the last cases left: the Ravex trip cancelled clears its id, Apisul's reference cleared.
    EXPECT_TRUE(romaneio("id_viagem_monitoramento").isEmpty());
    EXPECT_TRUE(romaneio("id_integracao_apisul").isEmpty());
    // A refused confirmation ends Pathfind's "Envia" before the release.
    provedor("P");
    situacao(nullptr, 0);
    // Log-in still works and only the confirmation is refused, so the list must stop after two
    // calls without the release, and the status stays NULL.
    pathfind.confirmacao(500);
    aperta(QStringLiteral("Envia"));
    EXPECT_EQ(recebidos(), (QStringList{login, QStringLiteral("POST /cargo/loading-confirmation")}));
    EXPECT_TRUE(status().isEmpty());
}

TEST_F(Despacho, AFailedLogInOfPathfindOrRavexEndsTheAction) {
    // Only the rows get the wrong password; the fakes keep the right one, so the refusal comes
    // from the provider's log-in itself. Apisul is left out, as it has no log-in call.
    sql("UPDATE palun_mat.integracao_api SET senha = 'errada' WHERE id_integracao_api IN (39902, 39903)");
    const struct {
        const char* letra;
        const char* acao;
        QString login;
    } casos[] = {
        {"P", "Envia", QStringLiteral("POST /auth/login")},   {"P", "Resolve", QStringLiteral("POST /auth/login")},
        {"X", "Envia", QStringLiteral("POST /api/token")},    {"X", "Cancela", QStringLiteral("POST /api/token")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.letra) + " " + c.acao);
        provedor(c.letra);
        // Each action starts from a status at which it gets as far as the log-in. Pathfind's send
        // at "2", for instance, ends before it and would make the test pass for the wrong reason
        // or fail on an empty list.
        situacao(std::string(c.acao) == "Envia" ? nullptr : "1");
        aperta(QString::fromUtf8(c.acao));
        // Nothing may follow the refused log-in, so the list holds that one call.
        EXPECT_EQ(recebidos(), QStringList{c.login}) << linhasMemo().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(tela->vErro);
        EXPECT_FALSE(tela->vViagemFaturada);
    }
}

// The billed trip of a loading list whose second order's delivery Ravex already has.
TEST_F(Despacho, TheRavexSendPassesOverADeliveryAlreadyIntegratedAndSendsEveryInvoice) {
    // An id already on the order marks its delivery as integrated. 8502 lies well away from the
    // fake's own sequence, so a path with 8502 can only have come from this row.
    sql("UPDATE palun_ven.pedido SET id_entrega_monitoramento = 8502 WHERE sequencial_pedido = 39112");
    provedor("X");
    tela->btn_EnviaClick(nullptr);
    // The slash at the end of the filter leaves out the trip's own POST, and the GETs drop out as
    // well. With one delivery fewer to create, the sequence moves up: trip 8001, delivery 8002,
    // invoice 8003 with item 8004, and then invoice 8005.
    EXPECT_EQ(recebidos().filter(QStringLiteral("POST /api/viagens-faturadas/")),
              (QStringList{QStringLiteral("POST /api/viagens-faturadas/8001/entregas"),
                           QStringLiteral("POST /api/viagens-faturadas/8001/entregas/8002/notas-fiscais"),
                           QStringLiteral("POST /api/viagens-faturadas/8001/entregas/8002/notas-fiscais/8003/itens"),
                           QStringLiteral("POST /api/viagens-faturadas/8001/entregas/8502/notas-fiscais"),
                           QStringLiteral("POST /api/viagens-faturadas/8001/entregas/8502/notas-fiscais/8005/itens")}))
        << "order 39111's delivery sent as 8002, order 39112's kept as 8502";
    const QString ja = QStringLiteral("Entrega do pedido: 39112 já está integrado com Ravex");
    EXPECT_TRUE(linhasMemo().contains(ja)) << linhasMemo().join(QLatin1Char('\n')).toStdString();
    // Lines about something already integrated take the highlight colour, while the closing line
    // takes green, so the clerk can tell what was skipped from what was done.
    EXPECT_EQ(formato(ja).foreground().color(), destaque());
    EXPECT_TRUE(linhasMemo().contains(QStringLiteral("Entrega do pedido: 39111")));
    EXPECT_TRUE(linhasMemo().contains(QStringLiteral("Nota Fiscal Documento: 4711 Série: 1")));
    EXPECT_EQ(formato(QStringLiteral("Notas Fiscal Concluída")).foreground().color(), ui::clGreen);
    EXPECT_EQ(texto("select id_entrega_monitoramento from palun_ven.pedido where sequencial_pedido = 39112"),
              QStringLiteral("8502"));
    screen::snapshot(tela, QStringLiteral("monitoramento-ravex-envia"));

    // Again: the trip, both invoices and their items are known; nothing is sent.
    provedor("X");
    // The fake now finds the trip by the loading list's number, so the look-up that came back
    // empty on the first send returns 8001 and no second trip is created.
    ravex.conhece(QStringLiteral("localizaViagem"), QStringLiteral("39100"), 8001);
    tela->btn_EnviaClick(nullptr);
    // The log-in is a POST too, but its path has no "viagens"; the second filter keeps it from
    // counting as something sent.
    EXPECT_TRUE(recebidos().filter(QStringLiteral("POST")).filter(QStringLiteral("viagens")).isEmpty());
    EXPECT_TRUE(linhasMemo().contains(QStringLiteral("Viagem já está integrado com Ravex")));
    EXPECT_TRUE(linhasMemo().contains(QStringLiteral("Item Nota Fiscal: 39161 já está integrado com Ravex")));
    EXPECT_TRUE(linhasMemo().contains(QStringLiteral("Notas Fiscal Concluída")));
}

// Each invoice's send opens the trip's queries again: the walk goes on from that invoice, so three
// invoices go once each and none is shown as already integrated.
TEST_F(Despacho, TheRavexSendWalksEveryInvoiceOnceWhateverTheirNumber) {
    // A third invoice for order 39111, which already has one. It is row 39133 in the update and
    // the count below, and it needs the same status and series as the fixture's two to be sent
    // like them.
    nota(39123, 39111, 39701, "10.5", "SP");
    sql("UPDATE palun_nfe.nota_fiscal SET situacao = 'A', serie = '1' WHERE id_nota_fiscal = 39133");
    provedor("X");
    tela->btn_EnviaClick(nullptr);
    // The $ leaves out the calls for items, whose paths go on after notas-fiscais. The deliveries
    // come as 8002, 8003, 8002: the walk follows the invoices, and the third goes back to the
    // first order's delivery.
    EXPECT_EQ(recebidos().filter(QRegularExpression(QStringLiteral("notas-fiscais$"))),
              (QStringList{QStringLiteral("POST /api/viagens-faturadas/8001/entregas/8002/notas-fiscais"),
                           QStringLiteral("POST /api/viagens-faturadas/8001/entregas/8003/notas-fiscais"),
                           QStringLiteral("POST /api/viagens-faturadas/8001/entregas/8002/notas-fiscais")}));
    // The memo would give away a walk that started over: an invoice met a second time would
    // already have its id and get this line.
    EXPECT_TRUE(linhasMemo().filter(QStringLiteral("Série: 1 já está integrado")).isEmpty())
        << linhasMemo().join(QLatin1Char('\n')).toStdString();
    // Each of the three rows must hold its own provider id, which the request list alone does not
    // prove.
    EXPECT_EQ(texto("select count(*) from palun_nfe.nota_fiscal where id_nota_fiscal in (39131, 39132, 39133) "
                    "and id_integracao_monitoramento is not null"),
              QStringLiteral("3"));
}

// Envia Carga: the vehicle's type, its carrier looked up, the vehicle only while neither is known.
TEST_F(Despacho, TheCargoSendRegistersTheVehicleOnlyWhenItsCarrierIsNotFound) {
    // Type, carrier and vehicle are linked here and none has a Ravex id yet, so the first complete
    // send has to deal with all three.
    sql("INSERT INTO palun_fro.tipo_frota (codigo_tipo, descricao, capacidade_m3, capacidade_kg) VALUES (39801, 'TRUCK BAU', 45.5, 12000)");
    sql("INSERT INTO palun_fro.proprietario (codigo_proprietario, descricao, cnpj_cpf) VALUES (39811, 'TRANSPORTES RIO', '98765432000110')");
    sql("UPDATE palun_fro.equipamento SET codigo_tipo = 39801, codigo_proprietario = 39811, tara_kg = 6500 WHERE codigo_equipamento = 39301");
    const QString naoLocalizada = QStringLiteral("Transportadora não localizada");

    // No vehicle chosen: refused, nothing of the cargo sent.
    provedor("X");
    // The log-in comes before the check for a vehicle, so the token request is expected even
    // though the send is then refused.
    tela->btnEnviaCargaClick(nullptr);
    EXPECT_EQ(recebidos(), QStringList{QStringLiteral("POST /api/token")});
    EXPECT_TRUE(linhasMemo().contains(QStringLiteral("Atenção, nenhum veículo escolhido para o envio da carga.")));

    // Chosen before provedor() shows the form again, so the choice has to outlive FormShow.
    tela->entradaRoteirizador.codigoEquipamento = 39301;
    provedor("X");
    tela->btnEnviaCargaClick(nullptr);
    // The type is created first and gets 8001, then the carrier is looked up by its CNPJ and not
    // found, and only then is the vehicle created, as 8002. The type has to come first because the
    // vehicle's body carries its id.
    EXPECT_EQ(recebidos(), (QStringList{QStringLiteral("POST /api/token"), QStringLiteral("POST /api/tipos-veiculo"),
                                        QStringLiteral("GET /api/transportadoras/98765432000110"),
                                        QStringLiteral("POST /api/veiculos")}));
    EXPECT_EQ(formato(naoLocalizada).foreground().color(), destaque());
    // The vehicle is the last request sent, so back() is its body.
    EXPECT_EQ(net::memberText(net::parseObject(ravex.requests().back().body), "tipoVeiculoId"), QStringLiteral("8001"))
        << "the vehicle goes with its type's new id";
    EXPECT_EQ(texto("select id_integracao_ravex from palun_fro.equipamento where codigo_equipamento = 39301"), QStringLiteral("8002"));

    // The carrier found: no line, no vehicle sent (the type is known now).
    sql("UPDATE palun_fro.equipamento SET id_integracao_ravex = NULL WHERE codigo_equipamento = 39301");
    // The vehicle's id was cleared just above, so if no vehicle is sent now, the reason is the
    // carrier found here and not a vehicle already known.
    ravex.conhece(QStringLiteral("transportadora"), QStringLiteral("98765432000110"), 9001);
    provedor("X");
    tela->btnEnviaCargaClick(nullptr);
    // The type's POST is gone as well, because its id was stored by the previous send.
    EXPECT_EQ(recebidos(), (QStringList{QStringLiteral("POST /api/token"), QStringLiteral("GET /api/transportadoras/98765432000110")}));
    EXPECT_FALSE(linhasMemo().contains(naoLocalizada));
    // The id found by the look-up is kept on the carrier's row.
    EXPECT_EQ(texto("select id_integracao_ravex from palun_fro.proprietario where codigo_proprietario = 39811"), QStringLiteral("9001"));
}

// Envia Pedidos: the orders of key 1 with what they refer to, each recorded 'E' once all its items went.
TEST_F(Despacho, TheOrderBatchRecordsEachIntegratedOrder) {
    sql("INSERT INTO palun_fin.tipo_cliente (sequencial_tipo_cliente, descricao) VALUES (39001, 'VAREJO')");
    // SetUp gave both customers a Ravex id. It is taken away here so that the batch has to create
    // their reference points.
    sql("UPDATE palun_fin.cliente SET sequencial_tipo_cliente = 39001, id_integracao_ravex = NULL WHERE codigo_cliente IN (39701, 39702)");
    // Order 39111's customer has its state and city; 39112's is looked up.
    sql("UPDATE palun_fin.cliente SET id_uf_ravex = 35, id_cidade_ravex = 3550 WHERE codigo_cliente = 39701");
    // The keys follow the look-up's path: first the state by its code and country, which gives 31,
    // then the city under that 31. A wrong state id would therefore miss the city too.
    ravex.conhece(QStringLiteral("estado"), QStringLiteral("MG/Brasil"), 31);
    ravex.conhece(QStringLiteral("cidade"), QStringLiteral("31/Pouso Alegre"), 3152);
    // Both orders use this one product, which lets the test see that it is registered once, with
    // the first order, and reused by the second.
    sql("INSERT INTO palun_ven.produto (sequencial_produto, codigo_produto, descricao, unidade_medida_indea, peso_bruto, peso_liquido) "
        "VALUES (39401, 901, 'PICANHA KG', 'KG', 1, 1)");
    sql("INSERT INTO palun_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade, valor_unitario) "
        "VALUES (39171, 39111, 39401, 3, 25.75)");
    sql("INSERT INTO palun_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade, valor_unitario) "
        "VALUES (39172, 39112, 39401, 2, 25.75)");
    // 39112 was recorded before, not as integrated.
    sql("INSERT INTO palun_ven.pedido_integracao (id_pedido_integracao, sequencial_pedido, situacao_pedido, situacao_integracao, "
        "nome_arquivo) VALUES (39190, 39112, 'F', 'P', 'API')");
    provedor("X");
    // Deliberately different from the row's 'VAREJO', so the group's body shows which of the two
    // was sent: the screen's input, "Atacado".
    tela->entradaRoteirizador.descricaoTipoCliente = QStringLiteral("Atacado");
    // The list under key 1 is filled outside the screen and read by it, so it is emptied before
    // the two orders go in. Anything left there would be sent along with them.
    LimpaClausulaIn(1);
    InsereClausulaIn(1, core::Variant(39111));
    InsereClausulaIn(1, core::Variant(39112));
    tela->btnEnviaPedidosClick(nullptr);
    // The fake's sequence gives group 8001, reference point 8002, product 8003, order 8004 and its
    // item 8005, then reference point 8006 and order 8007. The second order skips group and
    // product, and is the only one to look up state and city, since the first customer already has
    // both.
    EXPECT_EQ(recebidos(),
              (QStringList{QStringLiteral("POST /api/token"), QStringLiteral("POST /api/grupos-referencia"),
                           QStringLiteral("POST /api/pontos-referencia"), QStringLiteral("POST /api/produtos"),
                           QStringLiteral("POST /api/pedidos"), QStringLiteral("POST /api/pedidos/8004/itens"),
                           QStringLiteral("GET /api/estados/MG/Brasil"), QStringLiteral("GET /api/estados/31/cidades/Pouso Alegre"),
                           QStringLiteral("POST /api/pontos-referencia"), QStringLiteral("POST /api/pedidos"),
                           QStringLiteral("POST /api/pedidos/8007/itens")}))
        << linhasMemo().join(QLatin1Char('\n')).toStdString();
    // Request 0 is the log-in, so request 1 is the customer group.
    EXPECT_EQ(net::dump(net::parseObject(ravex.requests()[1].body)), QByteArray(R"({"nome":"Atacado"})"));
    // Each entry joins the order, the integration status, the order's status and the file name:
    // 39111, E, F and API give 39111EFAPI. Since 39112 started as 'P', its entry also proves that
    // the old row was changed.
    EXPECT_EQ(texto("select listagg(sequencial_pedido || situacao_integracao || situacao_pedido || nome_arquivo, ',') "
                    "within group (order by sequencial_pedido) from palun_ven.pedido_integracao"),
              QStringLiteral("39111EFAPI,39112EFAPI"));
    EXPECT_EQ(texto("select count(*) from palun_ven.pedido_integracao where id_pedido_integracao = 39190"), QStringLiteral("1"))
        << "the row not 'E' updated, not doubled";
    EXPECT_EQ(formato(QStringLiteral("Pedido 39111 integrado com sucesso...")).foreground().color(), ui::clGreen);
    EXPECT_TRUE(linhasMemo().contains(QStringLiteral("Cidade e Estado já parametrizados...")));
    EXPECT_TRUE(linhasMemo().contains(QStringLiteral("Pedido 39112 integrado com sucesso...")));

    // A second batch sends nothing and records nothing new.
    provedor("X");
    // Key 1 still holds both orders. They are read again, but their 'E' rows keep them from being
    // sent.
    tela->btnEnviaPedidosClick(nullptr);
    EXPECT_EQ(recebidos(), QStringList{QStringLiteral("POST /api/token")}) << "the token is not kept between cases";
    EXPECT_EQ(texto("select count(*) from palun_ven.pedido_integracao"), QStringLiteral("2"));
}

// Apisul through the dispatcher: the reference stored after the send, searched, and cleared by the cancel.
TEST_F(Despacho, ApisulsButtonsArePressedByTheDispatcherAndWriteTheirRows) {
    apisul.insereAceita(1001, 2026, {{1, QStringLiteral("SMP incluída com sucesso")}});
    provedor("A");
    // Clears what earlier steps logged, so the three rows compared below are those of this send,
    // search and cancel.
    sql("DELETE FROM palun_mat.integracao_log");
    tela->btn_EnviaClick(nullptr);
    EXPECT_EQ(romaneio("id_integracao_apisul"), QStringLiteral("1001/2026"));
    apisul.buscaAceita(1001, 2026, QStringLiteral("Em viagem"));
    // provedor() is not called between the buttons: the search and the cancel use the reference
    // stored by the send, and recebidos() gathers all three operations.
    tela->btnCorrigeClick(nullptr);
    EXPECT_TRUE(linhasMemo().contains(QStringLiteral("Em viagem")));
    apisul.cancelaAceita(true);
    aperta(QStringLiteral("Cancela"));
    EXPECT_TRUE(romaneio("id_integracao_apisul").isEmpty());
    EXPECT_EQ(status(), QStringLiteral("0"));
    EXPECT_EQ(recebidos(), (QStringList{QStringLiteral("SOAP InsereSMP"), QStringLiteral("SOAP BuscaSMP"), QStringLiteral("SOAP CancelaSMP")}));
    // The log's names are not always the operation's: the cancel goes out as CancelaSMP and is
    // logged as CancelamentoSMP. All three rows carry INCLUSÃO, the search too.
    EXPECT_EQ(identificadores(), (QStringList{QStringLiteral("InsereSMP INCLUSÃO|Integração Concluida"),
                                              QStringLiteral("BuscaSMP INCLUSÃO|Integração Concluida"),
                                              QStringLiteral("CancelamentoSMP INCLUSÃO|Integração Concluida")}));
    // A refused send: its row with 400, no reference.
    sql("UPDATE palun_ven.romaneio SET id_integracao_apisul = NULL WHERE sequencial_romaneio = 39100");
    // The cancel already cleared the reference; with it empty, the refused send must leave it so.
    apisul.insereRecusa({{7, QStringLiteral("Placa inválida")}});
    provedor("A");
    tela->btn_EnviaClick(nullptr);
    EXPECT_TRUE(romaneio("id_integracao_apisul").isEmpty());
    // A refusal is logged as pending on the client's side, unlike the 500 of the Trafegus test,
    // which is logged as the server's.
    EXPECT_EQ(ambiente->log().last().situacao, QStringLiteral("Integração Pendente (Cliente)"));
}

TEST_F(Acoes, OnlySendAndLoadSendMapTheLastStatusToFixedTexts) {
    const QString url = QStringLiteral("Falha de Comunicação, verifique a URL no Cadastro de API");
    const QString acesso = QStringLiteral("Falha de Comunicação, verifique as regras de Acesso a Internet");
    const QString credenciais = QStringLiteral("Acesso não Autorizado, verifique as Credenciais no Cadastro de API");
    const QString erro = QStringLiteral("[json.exception.parse_error.101]");
    // "fixos" turns the mapping on and "com404" decides only whether 404 joins 400 in the text
    // about the URL. So 404 gives that text for "Envia" but the raw error for "Envia Carga", and a
    // status without a fixed text, such as 500 or 0, passes the error through.
    const struct {
        int status;
        bool fixos, com404;
        QString esperado;
    } casos[] = {
        {400, true, true, url},   {404, true, true, url},          {403, true, true, acesso}, {401, true, true, credenciais},
        {500, true, true, erro},  {0, true, true, erro},           {400, true, false, url},   {404, true, false, erro},
        {403, true, false, acesso}, {401, true, false, credenciais}, {400, false, false, erro}, {401, false, false, erro},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.status) + (c.fixos ? (c.com404 ? " Envia" : " Envia Carga") : " other"));
        EXPECT_EQ(TF_IntegracaoMonitoramentoViagens::mensagemFalhaAcao(erro, c.status, c.fixos, c.com404), c.esperado);
    }
    // With the fixed texts on, this message wins over the status: 400 would give the text about
    // the URL, yet the result is empty. With them off, the message comes back as it is.
    EXPECT_EQ(TF_IntegracaoMonitoramentoViagens::mensagemFalhaAcao(QStringLiteral("OPERATION ABORTED"), 400, true, true), QString());
    EXPECT_EQ(TF_IntegracaoMonitoramentoViagens::mensagemFalhaAcao(QStringLiteral("Operation aborted"), 400, false, false),
              QStringLiteral("Operation aborted"));
}

TEST_F(Acoes, TheSendShowsTheFixedTextOfItsReplysStatusInRedAndLogsItsFailedResource) {
    for (int s : {400, 401, 403, 404}) {
        SCOPED_TRACE(s);
        sql("DELETE FROM palun_mat.integracao_log");
        // Queued afresh for each status, on the first look-up of the send, so the failure comes
        // before anything else has been called.
        trafegus.queue("GET", QStringLiteral("/veiculo/(.*)"), fakes::Reply::text(s, "fora do ar"));
        tela->memoRetorno->Clear();
        tela->btn_EnviaClick(nullptr);
        // Built by the same mapping the send uses, with no error text of its own, so a result that
        // is not empty can only be a fixed text. The assert guards that: an empty text would make
        // the memo check say little.
        const QString esperado = tela->mensagemFalhaAcao(QString(), s, true, true);
        ASSERT_FALSE(esperado.isEmpty());
        EXPECT_TRUE(linhasMemo().contains(esperado)) << linhasMemo().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(formato(esperado).foreground().color(), ui::clRed);
        EXPECT_EQ(tela->vJsonRetorno, esperado);
        const auto log = ambiente->log();
        // One row means that the send stopped at the vehicle. It is an assert because log[0] is
        // read next. The failed look-up is logged as INCLUSÃO, while one that succeeds is logged
        // as CONSULTA.
        ASSERT_EQ(log.size(), 1);
        EXPECT_EQ(log[0].identificador, QStringLiteral("BuscarVeiculo Placa: ABC1D23 INCLUSÃO"));
        EXPECT_EQ(log[0].chave, QStringLiteral("39100"));
        EXPECT_EQ(log[0].jsonRetorno, esperado);
        EXPECT_EQ(log[0].situacao, QStringLiteral("Integração Pendente (Cliente)"));
    }
    // A silent stop (a registration that is no JSON): an empty red line, the registration's row.
    sql("DELETE FROM palun_mat.integracao_log");
    // An empty "codigo" means that the vehicle is not registered, so the send goes on to register
    // it. The reply to that is a 200 whose body is not JSON, which stops the action without any
    // text to show.
    trafegus.queue("GET", QStringLiteral("/veiculo/(.*)"), fakes::Reply::json(200, R"({"codigo":""})"));
    trafegus.queue("POST", QStringLiteral("/veiculo"), fakes::Reply::text(200, "fora do ar"));
    tela->btn_EnviaClick(nullptr);
    EXPECT_TRUE(tela->vJsonRetorno.isEmpty());
    ASSERT_EQ(ambiente->log().size(), 1);
    // The row names the registration and not the look-up before it, because the failure record
    // follows the step under way.
    EXPECT_EQ(ambiente->log()[0].identificador, QStringLiteral("EnviarVeiculo Placa: ABC1D23 INCLUSÃO"));
    EXPECT_EQ(ambiente->log()[0].jsonEnvio, tela->vJsonEnvio);
    // A failure record that names no resource of the API ("enviarViagem") writes no row.
    sql("DELETE FROM palun_mat.integracao_log");
    // Here the four look-ups succeed and log their rows; the trip's own reply is the one that
    // cannot be read. The status stays NULL, so the list can be sent again.
    trafegus.queue("POST", QStringLiteral("/viagem"), fakes::Reply::text(200, "fora do ar"));
    tela->btn_EnviaClick(nullptr);
    EXPECT_EQ(tela->vRecurso, QStringLiteral("enviarViagem"));
    EXPECT_EQ(identificadores().size(), 4) << "only the four look-ups";
    EXPECT_TRUE(status().isEmpty());
}

TEST_F(Acoes, TheOtherButtonsShowTheErrorsTextInBlackAndLogTheCurrentResource) {
    situacao("1");
    // With the fake stopped the request gets no reply at all, so there is no HTTP status to map
    // and the error's own text is shown.
    trafegus.stop();
    tela->btnCorrigeClick(nullptr);
    EXPECT_EQ(tela->vJsonRetorno, QStringLiteral("Operation aborted"));
    // Black and not bold, unlike the send's red line: the text alone tells the clerk that the
    // action failed.
    EXPECT_EQ(formato(QStringLiteral("Operation aborted")).foreground().color(), ui::clBlack);
    EXPECT_NE(formato(QStringLiteral("Operation aborted")).fontWeight(), QFont::Bold);
    ASSERT_EQ(ambiente->log().size(), 1);
    // The row is written from the resource under way when the connection failed. Its body is "{}"
    // and the status stays 1, so Resolve can be pressed again.
    EXPECT_EQ(ambiente->log()[0].identificador, QStringLiteral("Efetivando viagem Pendente INCLUSÃO"));
    EXPECT_EQ(ambiente->log()[0].jsonRetorno, QStringLiteral("Operation aborted"));
    EXPECT_EQ(ambiente->log()[0].jsonEnvio, QStringLiteral("{}"));
    EXPECT_EQ(status(), QStringLiteral("1"));
    // The hidden load send: a resource the API lacks stops it silently, shown empty in red, no row.
    tela->memoRetorno->Clear();
    // This layout's API, 39901, has no Authenticate resource, so the load send ends before any
    // request. The log still holds the single row of the failed Resolve.
    tela->btnEnviaCargaClick(nullptr);
    EXPECT_EQ(tela->actionButton, QStringLiteral("Envia Carga"));
    EXPECT_TRUE(linhasMemo().contains(QStringLiteral("Atenção, recurso Authenticate não parametrizado na API 39901, verifique no "
                                                     "console de Integração.")));
    EXPECT_TRUE(tela->vJsonRetorno.isEmpty());
    EXPECT_EQ(ambiente->log().size(), 1);
    // Every handler clears the record it reports, not the status or the error flag.
    tela->vRecurso = tela->vJsonEnvio = tela->vIdentificador = QStringLiteral("antes");
    tela->vStatusCode = 77;
    // The three fields were filled with "antes" just above. That the resource and the identifier
    // now read otherwise shows that the handler started its own record and did not report the
    // previous action's.
    tela->btnCancelaRotaClick(nullptr);
    EXPECT_EQ(tela->actionButton, QStringLiteral("Cancela Rota"));
    EXPECT_EQ(tela->vRecurso, QStringLiteral("Authenticate"));
    EXPECT_EQ(tela->vIdentificador, QStringLiteral("Recurso Pendente"));
}

// On the shown screen: the clerk sends, then cancels after the question.
TEST_F(Acoes, AClerkSendsAndCancelsTheTripFromTheScreensButtons) {
    // The window is shown, activated and left to settle first, because the clicks below go through
    // the widgets and not straight to the handlers as in the other tests.
    tela->show();
    tela->activateWindow();
    screen::settle();
    screen::click(tela->btn_Envia);
    EXPECT_EQ(status(), QStringLiteral("2"));
    EXPECT_EQ(formato(QStringLiteral("Viagem Efetivada com sucesso!")).foreground().color(), ui::clGreen);
    screen::snapshot(tela, QStringLiteral("monitoramento-viagem-enviada"));
    // Scripted before the click, since the question is asked and answered while the click is being
    // handled.
    dialogos->expect(QStringLiteral("Atenção! Confirma o cancelamento?!"), ui::mrYes);
    screen::click(tela->btnCancela);
    EXPECT_EQ(status(), QStringLiteral("3"));
    EXPECT_TRUE(linhasMemo().contains(QStringLiteral("Viagem Cancelada com sucesso!")));
    // The provider's status and the list's own are different numbers: the cancel sends 2 and the
    // list goes to 3. The body is compared byte by byte, so its leading space and spacing count.
    EXPECT_EQ(trafegus.requests().back().body, QByteArray(R"( {"status_viagem": {"id_novo_status": 2}})"));
    screen::snapshot(tela, QStringLiteral("monitoramento-viagem-cancelada"));
    tela->hide();
}

}  // namespace
