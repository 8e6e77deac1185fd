// The trip-monitoring screen: the provider by the company's layout, the parameter and status
// check, the log-in with its token window, the key search of replies, the log rows and where
// the progress lines go.
#include "edoc/U_eDoc.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Field.h"
#include "platform/ui/Control.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/StdControls.h"
#include "tests/integrations/MonitoramentoAmbiente.h"
#include "tests/support/Screen.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

using testing_integracao::MonitoramentoTela;

// A letter picks the provider, and FormShow turns it into the caption, the API id and the
// loading-list query. The four known letters read one id column each; "Z" stands for a letter
// without a provider and must end with the bare caption and id 0 even though all four columns are
// filled.
TEST_F(MonitoramentoTela, FormShowChoosesTheProviderByTheLayoutAndLoadsTheLoadingList) {
    // Four different ids, so that a letter reading its neighbour's column fails: "T" has to give
    // 12, not 11 or 13.
    sql("UPDATE palun_ven.parametros SET id_api_carga_pathfind = 11, id_api_carga_trafegus = 12, id_api_ravex = 13, "
        "id_api_apisul = 14 WHERE codigo_empresa = 1");
    const struct {
        const char* letra;
        const char* titulo;
        int idApi;
    } casos[] = {{"P", "Integração Monioramento de Viagem - PathFind", 11},
                 {"T", "Integração Monioramento de Viagem - Trafegus", 12},
                 {"X", "Integração Monioramento de Viagem - Ravex", 13},
                 {"A", "Integração Monioramento de Viagem - ApisulLog", 14},
                 {"Z", "Integração Monioramento de Viagem", 0}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.letra);
        layout(c.letra, false);
        // A new form for each letter, so no caption, id or open query is carried over from the row
        // before. The company and loading-list numbers go in before FormShow, because the queries
        // it opens are checked for that loading list right after.
        TF_IntegracaoMonitoramentoViagens f(nullptr);
        f.vCodigoEmpresa = 1;
        f.vSequencialRomaneio = 39100;
        f.FormShow(nullptr);
        EXPECT_EQ(f.Caption(), QString::fromUtf8(c.titulo));
        EXPECT_EQ(f.vIdApi, c.idApi);
        EXPECT_EQ(f.Q_Romaneio.RecordCount(), 2);
        EXPECT_EQ(f.Q_Romaneio.FieldByName(QStringLiteral("placa_veiculo")).AsString(), QStringLiteral("ABC1D23"));
        EXPECT_EQ(f.Q_Romaneio.FieldByName(QStringLiteral("tipo_rodado")).AsInteger(), 2) << "wheel type 03 is a tractor";
        EXPECT_EQ(f.Q_Romaneio.FieldByName(QStringLiteral("cpf_cnpj_motorista")).AsString(), QStringLiteral("11122233396"));
        // The order number is text padded with zeros to 15 characters, 39111 becoming
        // 000000000039111. Code that compares it with a plain number has to allow for the padding.
        EXPECT_EQ(f.Q_Romaneio.FieldByName(QStringLiteral("sequencial_pedido")).AsString(), QStringLiteral("000000000039111"));
        // The helper query is opened for layout T alone; with the other letters it must stay
        // closed, so its fields can be read only after a FormShow under T.
        EXPECT_EQ(f.Q_BuscaAjudanteRomaneio.Active(), QLatin1String(c.letra) == QLatin1String("T"));
    }
    ASSERT_TRUE(tela);
    layout("T", false);
    tela->FormShow(nullptr);
    EXPECT_EQ(tela->Q_BuscaAjudanteRomaneio.FieldByName(QStringLiteral("possui_entregador")).AsInteger(), 1);
    EXPECT_EQ(tela->Q_BuscaAjudanteRomaneio.FieldByName(QStringLiteral("cpf_cnpj_entregador")).AsString(), QStringLiteral("22233344405"));
    EXPECT_EQ(tela->Q_BuscaAjudanteRomaneio.FieldByName(QStringLiteral("veiculo_descricao")).AsString(), QStringLiteral("CAVALO MECANICO"));
}

// Each row puts the loading list and its orders into a known state, runs ValidaParametrizacao on a
// new form and compares the lines written to the memo. An empty expected list means the check
// passes. Lines can add up, as in the P cancel row, where the status rule and the order rule both
// speak, but a missing API ends the check: the row without API and plan reports only the API.
TEST_F(MonitoramentoTela, TheParameterCheckWritesOneRedLinePerRuleThatHolds) {
    const QString semApi = QStringLiteral(
        "Atenção, API para comunicação com sistema de monitoramento não parametrizada. Verifique nos Parâmetros Comerciais, aba "
        "Sistema Monitoramento");
    // The status is kept as text, and the same digit has a different text per provider: "3" is a
    // cancelled trip for T and a released one for P. The order rules also depend on it: with a
    // route but no POI, P complains at status "0" and says nothing of the POI at "2" or "3".
    const struct {
        const char* nome;
        const char* letra;
        const char* acao;
        const char* status;  // nullptr: never sent
        const char* preparo;
        QStringList linhas;
    } casos[] = {
        {"another layout", "Z", "Envia", nullptr, "", {}},
        {"T without API nor plan", "T", "Envia", nullptr,
         "UPDATE palun_ven.parametros SET id_api_carga_trafegus = NULL, codigo_pgr_padrao = NULL WHERE codigo_empresa = 1", {semApi}},
        {"T without plan", "T", "Envia", "0", "UPDATE palun_ven.parametros SET codigo_pgr_padrao = NULL WHERE codigo_empresa = 1",
         {QStringLiteral("Atenção, Código PGR Padrão para comunicação com sistema de monitoramento não parametrizada. Verifique nos "
                         "Parâmetros Comerciais, aba Sistema Monitoramento")}},
        {"T scheduled", "T", "Envia", "1", "", {QStringLiteral("Atenção Viagem Agendada, utilize a opção resolve!")}},
        {"T in effect", "T", "Envia", "2", "", {QStringLiteral("Atenção Viagem Enviada!")}},
        {"T cancelled, send", "T", "Envia", "3", "", {QStringLiteral("Atenção Viagem Cancelada")}},
        {"T cancelled, cancel", "T", "Cancela", "3", "", {QStringLiteral("Atenção, Viagem Cancelada")}},
        {"T resolve unsent", "T", "Resolve", nullptr, "", {QStringLiteral("Atenção, viagem não enviada, utilize o botão Envia")}},
        {"T resolve scheduled", "T", "Resolve", "1", "", {}},
        {"P cancel unreleased, order without route", "P", "Cancela", "1", "",
         {QStringLiteral("Atenção viagem não liberada!"),
          QStringLiteral("Atenção, pedido 39111 não possui id de monitoramento informado ")}},
        {"P released", "P", "Envia", "3", "UPDATE palun_ven.pedido SET rota_monitoramento_id = 5 WHERE sequencial_romaneio = 39100",
         {QStringLiteral("Viagem Liberada")}},
        {"P releasing", "P", "Envia", "2", "UPDATE palun_ven.pedido SET rota_monitoramento_id = 5 WHERE sequencial_romaneio = 39100",
         {QStringLiteral("Viagem em Liberação, utilize a opção Resolve")}},
        {"P without POI", "P", "Envia", "0", "UPDATE palun_ven.pedido SET rota_monitoramento_id = 5 WHERE sequencial_romaneio = 39100",
         {QStringLiteral("Atenção, pedido  não possui poi de monitoramento informado ")}},
        {"P ready", "P", "Envia", "0",
         "UPDATE palun_ven.pedido SET rota_monitoramento_id = 5, rota_monitoramento_poi = 'POI-1' WHERE sequencial_romaneio = 39100", {}},
        {"X without API", "X", "Envia", nullptr, "UPDATE palun_ven.parametros SET id_api_ravex = NULL WHERE codigo_empresa = 1", {semApi}},
        {"A resolve unsent", "A", "Resolve", "0", "", {QStringLiteral("Atenção, viagem não enviada, utilize o botão Envia")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        layout(c.letra);
        // Route and POI are cleared for each row because earlier rows fill them. Without this, "P
        // without POI" would depend on which rows ran before it.
        sql("UPDATE palun_ven.pedido SET rota_monitoramento_id = NULL, rota_monitoramento_poi = NULL WHERE sequencial_romaneio = 39100");
        // A null pointer is written as SQL NULL, a trip never sent, which is a different stored
        // value from "0". For the resolve action both count as unsent, as the T row with NULL and
        // the A row with "0" show.
        sql("UPDATE palun_ven.romaneio SET status_monitoramento = :1 WHERE sequencial_romaneio = 39100",
            {c.status ? core::Variant(QString::fromUtf8(c.status)) : core::Variant()});
        // The row's own UPDATE runs after the layout and the resets, so it has the last word, and
        // before FormShow, so the form already loads the changed values.
        if (*c.preparo) sql(c.preparo);
        TF_IntegracaoMonitoramentoViagens f(nullptr);
        f.vCodigoEmpresa = 1;
        f.vSequencialRomaneio = 39100;
        f.FormShow(nullptr);
        // The action has to be set before the check because it changes the outcome for one and the
        // same status: under T, status "1" stops "Envia" with a hint to use resolve, while
        // "Resolve" passes without a line.
        f.actionButton = QString::fromUtf8(c.acao);
        const bool ok = f.ValidaParametrizacao(f.vIdApi, QString::fromUtf8(c.letra));
        QStringList linhas;
        // The blank spacer lines are dropped here, so the table lists only the texts; their order
        // still counts in the comparison.
        for (const QString& l : f.memoRetorno->Lines())
            if (!l.isEmpty()) linhas << l;
        EXPECT_EQ(linhas, c.linhas);
        // The return value, vErro and the memo must agree: true with no error and no line, or
        // false with vErro set and at least one line. On failure the status code is 999, outside
        // the HTTP range, and no request JSON is left behind.
        EXPECT_EQ(ok, c.linhas.isEmpty());
        EXPECT_EQ(f.vErro, !c.linhas.isEmpty());
        if (!c.linhas.isEmpty()) {
            EXPECT_EQ(f.vStatusCode, 999);
            EXPECT_TRUE(f.vJsonEnvio.isEmpty());
        }
    }
}

// Besides the red line, a stopped check leaves the resource name and the loading-list number in
// the form's fields. Status "1" with "Envia" under T is used to trigger it.
TEST_F(MonitoramentoTela, AStatusRuleRecordsTheLoadingListAndTheProvidersCheck) {
    layout("T");
    sql("UPDATE palun_ven.romaneio SET status_monitoramento = '1' WHERE sequencial_romaneio = 39100");
    tela->FormShow(nullptr);
    tela->actionButton = QStringLiteral("Envia");
    EXPECT_FALSE(tela->ValidaParametrizacao(tela->vIdApi, QStringLiteral("T")));
    EXPECT_EQ(tela->vRecurso, QStringLiteral("Validação Romaneio Trafegus"));
    EXPECT_EQ(tela->vIdentificador, QStringLiteral("39100"));
    EXPECT_EQ(tela->memoRetorno->Lines().value(1), QString()) << "each line is followed by an empty one";
}

// The search follows the order of the reply and descends into a nested object before it goes on to
// the next key. An empty hit inside a nested object counts as not found: with a.codigo "" and
// b[0].codigo 7 the result is "7". An empty hit at the current level ends the search, so the "9"
// in the second row is never reached.
TEST_F(MonitoramentoTela, TheKeySearchGoesDepthFirstAndTakesTheFirstElementOfArrays) {
    // Keys match without regard to case and surrounding blanks, numbers come back as text, and a
    // letter outside ASCII turns into "?". An array that is empty or starts with something other
    // than an object ends the search with an empty result, even if the wanted key follows it. Text
    // that is not JSON also gives an empty result, not an exception.
    const struct {
        const char* json;
        const char* chave;
        const char* valor;
    } casos[] = {
        {R"({"a":{"codigo":""},"b":[{"codigo":7}]})", "codigo", "7"},
        {R"({"codigo":"","b":{"codigo":"9"}})", "codigo", ""},
        {R"({" Codigo ":"5"})", "codigo", "5"},
        {R"({"dados":{"nome":"São Paulo"}})", "nome", "S?o Paulo"},
        {R"({"a":{"x":1},"codigo":4})", "codigo", "4"},
        {R"({"a":[],"codigo":"3"})", "codigo", ""},
        {R"({"a":[1,2],"codigo":"3"})", "codigo", ""},
        {"não é json", "codigo", ""},
        {R"({"outro":1})", "codigo", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(TF_IntegracaoMonitoramentoViagens::getCamposJsonString(QString::fromUtf8(c.json), QLatin1String(c.chave)),
                  QString::fromUtf8(c.valor));
    }
}

// Codes 400 and 404 share one text, 401 and 403 have their own, and 422 shows the general text for
// the rest. A 500 does not raise, so a caller cannot take a silent return as proof that the
// request succeeded.
TEST_F(MonitoramentoTela, TheStatusCheckRaisesTheTextOfEvery4xx) {
    const struct {
        int status;
        const char* texto;  // nullptr: no error
    } casos[] = {{200, nullptr},
                 {399, nullptr},
                 {400, "Falha de Comunicação, verifique a URL no Cadastro de API"},
                 {404, "Falha de Comunicação, verifique a URL no Cadastro de API"},
                 {401, "Acesso não Autorizado, verifique as Credenciais no Cadastro de API"},
                 {403, "Falha de Comunicação, verifique as regras de Acesso a Internet"},
                 {422, "Falha de Comunicação"},
                 {500, nullptr}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.status);
        try {
            TF_IntegracaoMonitoramentoViagens::VerificaStatusHTTP(c.status);
            // Reached only when nothing was thrown, so a row that expects a text fails here; the
            // opposite mistake, an exception where none is expected, fails in the handler below.
            EXPECT_EQ(c.texto, nullptr);
        } catch (const core::Exception& e) {
            ASSERT_NE(c.texto, nullptr);
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.texto));
        }
    }
}

// Fixture for the log-in tests with a clock the test moves by hand. The clock function reads agora
// at each call, so a later call of minutos changes the time the form sees without any waiting.
class TokenMonitoramento : public MonitoramentoTela {
protected:
    void SetUp() override {
        MonitoramentoTela::SetUp();
        core::setLocalClock([this] { return agora; });
    }
    // Dates are counted in days, so minutes are divided by 1440. The offset always starts from
    // inicio and does not add up: minutos(119) is 09:59 and a following minutos(121) is 10:01.
    void minutos(int m) { agora = core::TDateTime(inicio.value + m / (24.0 * 60.0)); }
    QList<testing_integracao::LinhaLog> log() { return ambiente->log(); }
    int pedidos() { return int(peer.requests().size()); }
    // vErro is cleared first, because a failed log-in leaves it set and the next attempt would
    // start with the old error.
    bool autentica() {
        tela->vErro = false;
        return tela->Autenticacao(39901, QStringLiteral("Login"));
    }

    // Must stay declared before agora, which is initialised from it; members are initialised in
    // the order of declaration.
    core::TDateTime inicio = core::TDateTime::fromParts(2026, 12, 18, 8, 0, 0);
    core::TDateTime agora = inicio;
};

// The token's age is counted from the latest log-in. The first is at 08:00 and is still reused at
// minute 119; minute 121 logs in again. Minute 250 is 129 minutes after that second log-in, so a
// third request goes out and fails. Minute 251 is only one minute later, yet it must log in again
// because the failure cleared the stored token.
TEST_F(TokenMonitoramento, PathfindTokenIsReusedFor120MinutesAndClearedWhenALogInFails) {
    layout("P");
    // The replies are used up in this order, one per log-in request. The third has status 200 but
    // is not JSON, which shows that the status alone does not make a log-in succeed.
    peer.queue("POST", "/login", fakes::Reply::json(200, R"({"token":"tok-1"})"));
    peer.queue("POST", "/login", fakes::Reply::json(200, R"({"token":"tok-2"})"));
    peer.queue("POST", "/login", fakes::Reply::text(200, "<html>fora</html>"));
    peer.queue("POST", "/login", fakes::Reply::json(200, R"({"token":"tok-3"})"));
    tela->FormShow(nullptr);

    ASSERT_TRUE(autentica());
    EXPECT_EQ(tela->accessToken, QStringLiteral("tok-1"));
    ASSERT_EQ(pedidos(), 1);
    const auto corpo = net::parseObject(peer.requests()[0].body);
    EXPECT_EQ(net::memberText(corpo, "operationCode"), QStringLiteral("OP39"));
    EXPECT_EQ(net::memberText(corpo, "userCode"), QStringLiteral("usuario-39"));
    EXPECT_EQ(net::memberText(corpo, "uuid"), QStringLiteral("segredo-39"));
    // What reuse needs is kept in the database in two places: the token in the API's row and the
    // time of the log-in in the resource's row.
    EXPECT_EQ(texto("select token from palun_mat.integracao_api where id_integracao_api = 39901"), QStringLiteral("tok-1"));
    EXPECT_EQ(texto("select ponteiro_integracao from palun_mat.integracao_recurso where id_integracao_recurso = 39911"),
              QStringLiteral("18/12/2026 08:00:00"));

    minutos(119);
    ASSERT_TRUE(autentica());
    EXPECT_EQ(pedidos(), 1) << "still valid: no request";
    EXPECT_EQ(tela->accessToken, QStringLiteral("tok-1"));

    minutos(121);
    ASSERT_TRUE(autentica());
    EXPECT_EQ(pedidos(), 2);
    EXPECT_EQ(tela->accessToken, QStringLiteral("tok-2"));

    minutos(250);
    EXPECT_FALSE(autentica());
    EXPECT_TRUE(tela->vErro);
    EXPECT_EQ(tela->vRecurso, QStringLiteral("Authenticate"));
    EXPECT_EQ(tela->vIdentificador, QStringLiteral("Validação Token Pendente"));
    // The code stays the 200 of the reply, so only the return value and vErro tell this failure
    // from a success.
    EXPECT_EQ(tela->vStatusCode, 200);
    EXPECT_TRUE(linhasMemo().contains(QStringLiteral("Erro ao executar <html>fora</html>")));
    EXPECT_TRUE(db::selectValue(ambiente->conn(), QStringLiteral("select token from palun_mat.integracao_api where id_integracao_api = 39901")).isNull())
        << "a failed log-in leaves no token to reuse";

    minutos(251);
    ASSERT_TRUE(autentica());
    EXPECT_EQ(pedidos(), 4) << "the next call logs in again";
    EXPECT_EQ(tela->accessToken, QStringLiteral("tok-3"));

    // One log row per request, the failed one included: the reuse at minute 119 adds none. Row
    // index 2 is therefore the HTML reply, and it is marked with resolve 1.
    const auto linhas = log();
    ASSERT_EQ(linhas.size(), 4);
    EXPECT_EQ(linhas[0].identificador, QStringLiteral("Atualização Token INCLUSÃO"));
    EXPECT_EQ(linhas[0].situacao, QStringLiteral("Integração Concluida"));
    EXPECT_EQ(linhas[0].chave, QStringLiteral("39100"));
    EXPECT_EQ(linhas[2].identificador, QStringLiteral("Atualização Token Falha INCLUSÃO"));
    EXPECT_EQ(linhas[2].situacao, QStringLiteral("Integração Pendente (Falha)"));
    EXPECT_EQ(linhas[2].resolve, 1);
    // Neither the password nor a token may reach the log. The prefix "tok-" covers all three
    // tokens at once, and the sent JSON, the reply and the message are searched together.
    for (const auto& l : linhas) {
        const QString tudo = l.jsonEnvio + l.jsonRetorno + l.mensagem;
        EXPECT_FALSE(tudo.contains(QLatin1String("segredo-39"))) << tudo.toStdString();
        EXPECT_FALSE(tudo.contains(QLatin1String("tok-"))) << tudo.toStdString();
    }
    // Only the values are masked; the keys stay, so the row still shows what was sent and what
    // came back.
    EXPECT_TRUE(linhas[0].jsonEnvio.contains(QLatin1String("\"uuid\":\"***\"")));
    EXPECT_TRUE(linhas[0].jsonRetorno.contains(QLatin1String("\"token\":\"***\"")));
    EXPECT_EQ(linhas[0].mensagem, linhas[0].jsonRetorno) << "outside layout T the message is the reply";
    EXPECT_FALSE(tela->memoRetorno->toPlainText().contains(QLatin1String("tok-")));
}

// This provider gets the user and password as form fields instead of JSON, and the token it
// returns is handed to the OAuth2 authenticator, which becomes the current one.
TEST_F(TokenMonitoramento, RavexLogsInWithThePasswordGrantAndAnEmptyTokenIsAFailure) {
    layout("X");
    peer.queue("POST", "/login", fakes::Reply::json(200, R"({"access_token":"rv-1","token_type":"bearer"})"));
    peer.queue("POST", "/login", fakes::Reply::json(200, R"({"access_token":""})"));
    tela->FormShow(nullptr);
    ASSERT_TRUE(autentica());
    ASSERT_EQ(pedidos(), 1);
    const auto& pedido = peer.requests()[0];
    EXPECT_TRUE(pedido.form.contains({QStringLiteral("grant_type"), QStringLiteral("password")}));
    EXPECT_TRUE(pedido.form.contains({QStringLiteral("username"), QStringLiteral("usuario-39")}));
    EXPECT_EQ(tela->accessToken, QStringLiteral("rv-1"));
    EXPECT_EQ(tela->autenticadorAtual, &tela->OAuth2Authenticator);
    EXPECT_EQ(tela->OAuth2Authenticator.accessToken, QStringLiteral("rv-1"));

    // The clock does not move in this test, so the first token would still be valid. Removing the
    // stored log-in time is what forces the second request.
    sql("UPDATE palun_mat.integracao_recurso SET ponteiro_integracao = NULL");
    EXPECT_FALSE(autentica());
    const auto linhas = log();
    ASSERT_EQ(linhas.size(), 2);
    // The log-in goes out as a form, so there is no request JSON to record and the row holds an
    // empty object.
    EXPECT_EQ(linhas[0].jsonEnvio, QStringLiteral("{}"));
    EXPECT_TRUE(linhas[0].jsonRetorno.contains(QLatin1String("\"access_token\":\"***\"")));
    EXPECT_EQ(linhas[1].identificador, QStringLiteral("Atualização Token Falha INCLUSÃO"));
    // After a failed log-in the form can still hold a token, so callers have to go by the return
    // value and not by whether accessToken is filled.
    EXPECT_EQ(tela->accessToken, QStringLiteral("rv-1")) << "the old token stays on the client";
}

// A resource name that the API does not have ends in EAbort, the exception for a silent stop,
// before any request is made. The reason is found only in the memo and in the fields, again with
// code 999.
TEST_F(TokenMonitoramento, ALogInResourceWithoutCredentialsOrNotConfiguredStopsSilently) {
    layout("P");
    tela->FormShow(nullptr);
    EXPECT_THROW(tela->Autenticacao(39901, QStringLiteral("Inexistente")), core::EAbort);
    // The first memo line is left out; the two that follow must come in this order, the general
    // log-in line before the one naming the resource and the API.
    EXPECT_EQ(linhasMemo().mid(1),
              (QStringList{QStringLiteral("Atenção, recurso login não parametrizado no Console de Integração"),
                           QStringLiteral("Atenção, recurso Inexistente não parametrizado na API 39901, verifique no console de Integração.")}));
    EXPECT_EQ(tela->vIdentificador, QStringLiteral("Recurso Pendente"));
    EXPECT_EQ(tela->vStatusCode, 999);
    EXPECT_EQ(pedidos(), 0);
}

// There is no token to fetch for this layout: the call succeeds with no reply queued, puts the
// resource's user and password into the basic authenticator and makes it the current one.
TEST_F(TokenMonitoramento, TrafegusTakesTheBasicCredentialsOfTheResourceWithoutAnyRequest) {
    layout("T");
    tela->FormShow(nullptr);
    ASSERT_TRUE(autentica());
    EXPECT_EQ(pedidos(), 0);
    EXPECT_EQ(tela->autenticadorAtual, &tela->HTTPBasicAuthenticator);
    EXPECT_EQ(tela->HTTPBasicAuthenticator.usuario, QStringLiteral("usuario-39"));
    EXPECT_EQ(tela->HTTPBasicAuthenticator.senha, QStringLiteral("segredo-39"));
}

// The row's identifier is the given text plus the name of the operation, 2 giving CONSULTA and 0
// giving INCLUSÃO; with an empty text only the operation remains. The message is vMsgRetorno under
// layout T and the reply under the other layout used here.
TEST_F(MonitoramentoTela, TheLogRowTakesTheTrafegusOutcomeOrTheReplyAndStampsTheResource) {
    recurso(39913, "obterRotas", "/rotas");
    core::setLocalClock([] { return core::TDateTime::fromParts(2026, 12, 18, 9, 30, 5); });
    layout("T");
    tela->FormShow(nullptr);
    tela->vMsgRetorno = QStringLiteral("Sucesso");
    tela->GravaLogIntegracao(QStringLiteral("BuscarVeiculo"), 2, 39901, 200, QStringLiteral("39100"), QStringLiteral("{}"),
                             QStringLiteral("{\"codigo\":1}"), QStringLiteral("BuscarVeiculo Placa: ABC1D23"));
    // The form takes over a changed layout through FormShow, so it is called again before the next
    // rows are written.
    layout("P");
    tela->FormShow(nullptr);
    // Longer than the message column's limit of 2000: the message is cut to that length, while the
    // reply column keeps all 2500 characters.
    const QString longo = QString(2500, QLatin1Char('x'));
    // Status 503 is recorded as pending on the server's side, a different situation text from the
    // failed log-in's.
    tela->GravaLogIntegracao(QStringLiteral("obterRotas"), 0, 39901, 503, QStringLiteral("39100"), QString(), longo, QString());
    tela->GravaLogIntegracao(QStringLiteral("NaoExiste"), 0, 39901, 200, QStringLiteral("39100"), QString(), longo, QString());
    const auto linhas = ambiente->log();
    ASSERT_EQ(linhas.size(), 2) << "a name that is no resource of the API writes nothing";
    EXPECT_EQ(linhas[0].identificador, QStringLiteral("BuscarVeiculo Placa: ABC1D23 CONSULTA"));
    EXPECT_EQ(linhas[0].mensagem, QStringLiteral("Sucesso"));
    EXPECT_EQ(linhas[0].resolve, 0);
    EXPECT_EQ(linhas[1].identificador, QStringLiteral("INCLUSÃO"));
    EXPECT_EQ(linhas[1].situacao, QStringLiteral("Integração Pendente (Servidor)"));
    EXPECT_EQ(linhas[1].mensagem.size(), 2000);
    EXPECT_EQ(linhas[1].jsonRetorno.size(), 2500);
    EXPECT_EQ(texto("select ponteiro_integracao from palun_mat.integracao_recurso where id_integracao_recurso = 39912"),
              QStringLiteral("18/12/2026 09:30:05"));
    EXPECT_TRUE(db::selectValue(ambiente->conn(),
                                QStringLiteral("select ponteiro_integracao from palun_mat.integracao_recurso where id_integracao_recurso = 39913"))
                    .isNull())
        << "obterRotas stamps its resource itself";
}

// exibirLog picks its target at each call: the manager's progress box if that form exists and is
// visible, otherwise this screen's own memo. All three states are tried in turn: no manager, a
// hidden one and a visible one.
TEST_F(MonitoramentoTela, ProgressLinesGoToTheVisibleManagerOtherwiseToTheMemo) {
    tela->exibirLog(QStringLiteral("Buscando veículo"), ui::clBlack);
    EXPECT_EQ(linhasMemo(), QStringList{QStringLiteral("Buscando veículo")});

    TF_eDoc* gerenciador = ui::CreateForm<TF_eDoc>(nullptr);
    ASSERT_EQ(F_eDoc, gerenciador);
    tela->exibirLog(QStringLiteral("oculto"), ui::clBlack);
    EXPECT_TRUE(linhasMemo().contains(QStringLiteral("oculto"))) << "a manager that is not shown takes nothing";
    gerenciador->show();
    // Emptied so that the check below speaks only of the two lines written while the manager is
    // visible.
    tela->memoRetorno->Clear();
    tela->exibirLog(QStringLiteral("Viagem enviado com sucesso!"), ui::clGreen);
    tela->exibirLog(QStringLiteral("Falha"), ui::clRed);
    EXPECT_TRUE(linhasMemo().isEmpty());
    const QStringList doGerenciador = gerenciador->RichProgresso->Lines();
    EXPECT_TRUE(doGerenciador.contains(QStringLiteral("Viagem enviado com sucesso!")));
    EXPECT_TRUE(doGerenciador.contains(QStringLiteral("Falha")));
    gerenciador->hide();
    // Created without an owner, so the test has to free it. A manager left on screen would also
    // draw the progress lines of later tests away from their memo.
    ui::Free(gerenciador);
}

}  // namespace

namespace {

// The form must really be shown here, because Qt reports a child as visible only if its window is.
// The three lines written first supply the colours and weights checked at the end.
TEST_F(MonitoramentoTela, TheScreenShowsTheLoadingListWithOnlyItsThreeActions) {
    layout("T");
    tela->show();
    tela->FormShow(nullptr);
    tela->exibirLog(QStringLiteral("Buscando veículo"), ui::clBlack);
    tela->exibirLog(QStringLiteral("Veículo encontrado, iniciando atualização do veículo"), ui::clGreen);
    tela->exibirLog(QStringLiteral("Atenção! Falha na Busca de Motorista - "), ui::clRed);
    EXPECT_EQ(tela->dbRomaneio->text(), QStringLiteral("39100"));
    EXPECT_EQ(tela->dbPlaca->text(), QStringLiteral("ABC1D23"));
    EXPECT_EQ(tela->dbTransportador->text(), QStringLiteral("JOAO MOTORISTA"));
    QStringList visiveis;
    for (auto* b : tela->findChildren<ui::Button*>())
        if (b->isVisible()) visiveis << b->Caption();
    // The list is compared in order, so besides an extra visible button, a change in the order of
    // the child buttons also fails here.
    EXPECT_EQ(visiveis, (QStringList{QStringLiteral("Envia"), QStringLiteral("Resolve"), QStringLiteral("Cancela")}));
    EXPECT_FALSE(tela->mmRequest->isVisible());
    // The red line is bold and red, the black one plain.
    EXPECT_EQ(formato(QStringLiteral("Atenção!")).foreground().color(), ui::clRed);
    EXPECT_EQ(formato(QStringLiteral("Atenção!")).fontWeight(), QFont::Bold);
    // With a capital V the word occurs only in the green line; the black one has it in lower case.
    EXPECT_EQ(formato(QStringLiteral("Veículo")).foreground().color(), ui::clGreen);
    EXPECT_NE(formato(QStringLiteral("Buscando")).fontWeight(), QFont::Bold);
    // Taken before hide, while the form still shows the three coloured lines.
    screen::snapshot(tela, QStringLiteral("monitoramento-viagem"));
    tela->hide();
}

}  // namespace
