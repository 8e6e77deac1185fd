// The trip-monitoring screen's actions: the send as the electronic-document manager runs it, the
// dispatch of each action by layout and loading-list status (read from the fakes' request logs),
// and how each button reports a failed action.
#include "platform/core/Exceptions.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/integrations/TrafegusAmbiente.h"
#include "tests/support/Screen.h"

namespace {

class Acoes : public testing_integracao::TrafegusTela {
protected:
    void SetUp() override {
        TrafegusTela::SetUp();
        auto d = std::make_unique<ui::ScriptedDialogs>();
        dialogos = d.get();
        anteriores = ui::setDialogs(std::move(d));
        viagemDeDuasParadas();
        trafegus.conhece(QStringLiteral("veiculo"), QStringLiteral("ABC1D23"), 521);
        trafegus.conhece(QStringLiteral("motorista"), QStringLiteral("11122233396"), 621);
        trafegus.conhece(QStringLiteral("ajudante"), QStringLiteral("22233344405"), 721);
        trafegus.conhece(QStringLiteral("transportador"), QStringLiteral("12345678000190"), 821);
        trafegus.viagem(9300);
    }
    void TearDown() override {
        EXPECT_TRUE(dialogos->allAnswered());
        ui::setDialogs(std::move(anteriores));
        TrafegusTela::TearDown();
    }
    // The calls the fake received since the last look, as "METHOD /path".
    QStringList chamadas() {
        QStringList c;
        for (const auto& p : trafegus.requests()) c << QString::fromLatin1(p.method) + QLatin1Char(' ') + p.path;
        trafegus.clearRequests();
        return c;
    }
    void situacao(const char* s, int viagem = 9300) {
        sql("UPDATE palun_ven.romaneio SET status_monitoramento = :1, id_viagem_trafegus = :2 WHERE sequencial_romaneio = 39100",
            {s ? core::Variant(QString::fromUtf8(s)) : core::Variant(), viagem ? core::Variant(viagem) : core::Variant()});
    }

    // The button of the action, "Sim" to the cancel's question.
    void aperta(const QString& acao) {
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
    trafegus.statusViagem(500);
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

    trafegus.statusViagem(201);
    tela->FormShow(nullptr);
    tela->btnCorrigeClick(nullptr);
    EXPECT_EQ(tela->actionButton, QStringLiteral("Resolve"));
    EXPECT_EQ(status(), QStringLiteral("2"));
    EXPECT_TRUE(linhasMemo().contains(QStringLiteral("Viagem Efetivada com sucesso!")));
    EXPECT_EQ(identificadores(),
              (QStringList{QStringLiteral("BuscarVeiculo Placa: ABC1D23 CONSULTA|Integração Concluida"),
                           QStringLiteral("BuscarMotorista Romaneio: 39100 CONSULTA|Integração Concluida"),
                           QStringLiteral("BuscarAjudante Romaneio:39100 CONSULTA|Integração Concluida"),
                           QStringLiteral("BuscarTransportador Romaneio: 39100 CONSULTA|Integração Concluida"),
                           QStringLiteral("InserirViagem Romaneio: 39100 INCLUSÃO|Integração Concluida"),
                           QStringLiteral("Efetivando viagem INCLUSÃO|Integração Pendente (Servidor)"),
                           QStringLiteral("Efetivando viagem INCLUSÃO|Integração Concluida")}));
    EXPECT_EQ(numero("select id_integracao_trafegus from palun_fro.equipamento where codigo_equipamento = 39301"), 521);
}

TEST_F(Acoes, EachActionRunsTheTrafegusStepsItsStatusAllows) {
    const QStringList envia{QStringLiteral("GET /veiculo/ABC1D23"), QStringLiteral("GET /motorista/11122233396"),
                            QStringLiteral("GET /ajudante/22233344405"), QStringLiteral("GET /transportador/12345678000190"),
                            QStringLiteral("POST /viagem"), QStringLiteral("PUT /viagem/9300/status")};
    const QStringList efeito{QStringLiteral("PUT /viagem/9300/status")};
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
        situacao(c.status, c.status ? 9300 : 0);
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
    tela->FormShow(nullptr);
    situacao(nullptr, 0);
    tela->btn_EnviaClick(nullptr);
    EXPECT_FALSE(chamadas().contains(QStringLiteral("GET /ajudante/22233344405")));
    dialogos->expect(QStringLiteral("Atenção! Confirma o cancelamento?!"), ui::mrNo);
    tela->btnCancelaClick(nullptr);
    EXPECT_TRUE(chamadas().isEmpty());
    EXPECT_EQ(status(), QStringLiteral("2"));
    EXPECT_EQ(tela->actionButton, QStringLiteral("Envia")) << "a refused question leaves the last action";
}

// Pathfind and Ravex log in before their operations and stop when that fails; their operations,
// and Apisul's requests, are not in this build: the action answers the not-available text.
TEST_F(Acoes, PathfindAndRavexAuthenticateFirstAndStopWhenTheLogInFails) {
    sql("UPDATE palun_mat.integracao_api SET url = :1 WHERE id_integracao_api = 39901", {peer.baseUrl()});
    recurso(39990, "Authenticate", "/login");
    recurso(39991, "SMP", "/smp");
    sql("UPDATE palun_ven.pedido SET rota_monitoramento_id = 7, rota_monitoramento_poi = 'POI-7' WHERE sequencial_romaneio = 39100");
    const QString indisponivel = TF_IntegracaoMonitoramentoViagens::textoIndisponivel();
    const struct {
        const char* letra;
        const char* acao;
        const char* status;
        bool autentica, indisponivel;
    } casos[] = {
        // "P" cancels at 3 right after its resolve at 3 failed the check: that failure does not stop the log-in.
        {"P", "Envia", nullptr, true, true},  {"P", "Resolve", "1", true, true}, {"P", "Resolve", "3", false, false},
        {"P", "Cancela", "3", true, true},    {"P", "Cancela", "1", false, false}, {"X", "Envia", nullptr, true, true},
        {"X", "Resolve", "1", true, false},   {"X", "Cancela", "2", true, true}, {"A", "Envia", nullptr, false, true},
        {"A", "Resolve", "1", false, true},   {"A", "Cancela", "1", false, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.letra) + " " + c.acao + " at " + (c.status ? c.status : "null"));
        layout(c.letra);
        tela->FormShow(nullptr);
        situacao(c.status);
        sql("UPDATE palun_mat.integracao_api SET token = NULL WHERE id_integracao_api = 39901");
        peer.clearRequests();
        if (c.autentica)
            peer.queue("POST", QStringLiteral("/login"), fakes::Reply::json(200, R"({"token":"tk-39","access_token":"tk-39"})"));
        tela->memoRetorno->Clear();
        const QString acao = QString::fromUtf8(c.acao);
        aperta(acao);
        QStringList chamadas;
        for (const auto& p : peer.requests()) chamadas << QString::fromLatin1(p.method) + QLatin1Char(' ') + p.path;
        EXPECT_EQ(chamadas, c.autentica ? QStringList{QStringLiteral("POST /login")} : QStringList{});
        EXPECT_EQ(linhasMemo().contains(indisponivel), c.indisponivel) << linhasMemo().join(QLatin1Char('\n')).toStdString();
        if (c.indisponivel) {
            // Red for the send, black for the other buttons.
            EXPECT_EQ(formato(indisponivel).foreground().color(), acao == QLatin1String("Envia") ? ui::clRed : ui::clBlack);
        }
        EXPECT_FALSE(tela->vViagemFaturada);
        peer.clearRequests();
    }
    // A failed log-in: its red line, and the action ends there.
    for (const char* letra : {"P", "X"}) {
        SCOPED_TRACE(letra);
        layout(letra);
        tela->FormShow(nullptr);
        situacao(nullptr);
        sql("UPDATE palun_mat.integracao_api SET token = NULL WHERE id_integracao_api = 39901");
        peer.queue("POST", QStringLiteral("/login"), fakes::Reply::text(500, "fora do ar"));
        tela->memoRetorno->Clear();
        tela->btn_EnviaClick(nullptr);
        EXPECT_TRUE(linhasMemo().contains(QStringLiteral("Erro ao executar fora do ar")));
        EXPECT_FALSE(linhasMemo().contains(indisponivel));
        EXPECT_TRUE(tela->vErro);
    }
    EXPECT_TRUE(trafegus.requests().empty());
}

TEST_F(Acoes, OnlySendAndLoadSendMapTheLastStatusToFixedTexts) {
    const QString url = QStringLiteral("Falha de Comunicação, verifique a URL no Cadastro de API");
    const QString acesso = QStringLiteral("Falha de Comunicação, verifique as regras de Acesso a Internet");
    const QString credenciais = QStringLiteral("Acesso não Autorizado, verifique as Credenciais no Cadastro de API");
    const QString erro = QStringLiteral("[json.exception.parse_error.101]");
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
    EXPECT_EQ(TF_IntegracaoMonitoramentoViagens::mensagemFalhaAcao(QStringLiteral("OPERATION ABORTED"), 400, true, true), QString());
    EXPECT_EQ(TF_IntegracaoMonitoramentoViagens::mensagemFalhaAcao(QStringLiteral("Operation aborted"), 400, false, false),
              QStringLiteral("Operation aborted"));
}

TEST_F(Acoes, TheSendShowsTheFixedTextOfItsReplysStatusInRedAndLogsItsFailedResource) {
    for (int s : {400, 401, 403, 404}) {
        SCOPED_TRACE(s);
        sql("DELETE FROM palun_mat.integracao_log");
        trafegus.queue("GET", QStringLiteral("/veiculo/(.*)"), fakes::Reply::text(s, "fora do ar"));
        tela->memoRetorno->Clear();
        tela->btn_EnviaClick(nullptr);
        const QString esperado = tela->mensagemFalhaAcao(QString(), s, true, true);
        ASSERT_FALSE(esperado.isEmpty());
        EXPECT_TRUE(linhasMemo().contains(esperado)) << linhasMemo().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(formato(esperado).foreground().color(), ui::clRed);
        EXPECT_EQ(tela->vJsonRetorno, esperado);
        const auto log = ambiente->log();
        ASSERT_EQ(log.size(), 1);
        EXPECT_EQ(log[0].identificador, QStringLiteral("BuscarVeiculo Placa: ABC1D23 INCLUSÃO"));
        EXPECT_EQ(log[0].chave, QStringLiteral("39100"));
        EXPECT_EQ(log[0].jsonRetorno, esperado);
        EXPECT_EQ(log[0].situacao, QStringLiteral("Integração Pendente (Cliente)"));
    }
    // A silent stop (a registration that is no JSON): an empty red line, the registration's row.
    sql("DELETE FROM palun_mat.integracao_log");
    trafegus.queue("GET", QStringLiteral("/veiculo/(.*)"), fakes::Reply::json(200, R"({"codigo":""})"));
    trafegus.queue("POST", QStringLiteral("/veiculo"), fakes::Reply::text(200, "fora do ar"));
    tela->btn_EnviaClick(nullptr);
    EXPECT_TRUE(tela->vJsonRetorno.isEmpty());
    ASSERT_EQ(ambiente->log().size(), 1);
    EXPECT_EQ(ambiente->log()[0].identificador, QStringLiteral("EnviarVeiculo Placa: ABC1D23 INCLUSÃO"));
    EXPECT_EQ(ambiente->log()[0].jsonEnvio, tela->vJsonEnvio);
    // A failure record that names no resource of the API ("enviarViagem") writes no row.
    sql("DELETE FROM palun_mat.integracao_log");
    trafegus.queue("POST", QStringLiteral("/viagem"), fakes::Reply::text(200, "fora do ar"));
    tela->btn_EnviaClick(nullptr);
    EXPECT_EQ(tela->vRecurso, QStringLiteral("enviarViagem"));
    EXPECT_EQ(identificadores().size(), 4) << "only the four look-ups";
    EXPECT_TRUE(status().isEmpty());
}

TEST_F(Acoes, TheOtherButtonsShowTheErrorsTextInBlackAndLogTheCurrentResource) {
    situacao("1");
    trafegus.stop();
    tela->btnCorrigeClick(nullptr);
    EXPECT_EQ(tela->vJsonRetorno, QStringLiteral("Operation aborted"));
    EXPECT_EQ(formato(QStringLiteral("Operation aborted")).foreground().color(), ui::clBlack);
    EXPECT_NE(formato(QStringLiteral("Operation aborted")).fontWeight(), QFont::Bold);
    ASSERT_EQ(ambiente->log().size(), 1);
    EXPECT_EQ(ambiente->log()[0].identificador, QStringLiteral("Efetivando viagem Pendente INCLUSÃO"));
    EXPECT_EQ(ambiente->log()[0].jsonRetorno, QStringLiteral("Operation aborted"));
    EXPECT_EQ(ambiente->log()[0].jsonEnvio, QStringLiteral("{}"));
    EXPECT_EQ(status(), QStringLiteral("1"));
    // The hidden load send: a resource the API lacks stops it silently, shown empty in red, no row.
    tela->memoRetorno->Clear();
    tela->btnEnviaCargaClick(nullptr);
    EXPECT_EQ(tela->actionButton, QStringLiteral("Envia Carga"));
    EXPECT_TRUE(linhasMemo().contains(QStringLiteral("Atenção, recurso Authenticate não parametrizado na API 39901, verifique no "
                                                     "console de Integração.")));
    EXPECT_TRUE(tela->vJsonRetorno.isEmpty());
    EXPECT_EQ(ambiente->log().size(), 1);
    // Every handler clears the record it reports, not the status or the error flag.
    tela->vRecurso = tela->vJsonEnvio = tela->vIdentificador = QStringLiteral("antes");
    tela->vStatusCode = 77;
    tela->btnCancelaRotaClick(nullptr);
    EXPECT_EQ(tela->actionButton, QStringLiteral("Cancela Rota"));
    EXPECT_EQ(tela->vRecurso, QStringLiteral("Authenticate"));
    EXPECT_EQ(tela->vIdentificador, QStringLiteral("Recurso Pendente"));
}

// On the shown screen: the clerk sends, then cancels after the question.
TEST_F(Acoes, AClerkSendsAndCancelsTheTripFromTheScreensButtons) {
    tela->show();
    tela->activateWindow();
    screen::settle();
    screen::click(tela->btn_Envia);
    EXPECT_EQ(status(), QStringLiteral("2"));
    EXPECT_EQ(formato(QStringLiteral("Viagem Efetivada com sucesso!")).foreground().color(), ui::clGreen);
    screen::snapshot(tela, QStringLiteral("monitoramento-viagem-enviada"));
    dialogos->expect(QStringLiteral("Atenção! Confirma o cancelamento?!"), ui::mrYes);
    screen::click(tela->btnCancela);
    EXPECT_EQ(status(), QStringLiteral("3"));
    EXPECT_TRUE(linhasMemo().contains(QStringLiteral("Viagem Cancelada com sucesso!")));
    EXPECT_EQ(trafegus.requests().back().body, QByteArray(R"( {"status_viagem": {"id_novo_status": 2}})"));
    screen::snapshot(tela, QStringLiteral("monitoramento-viagem-cancelada"));
    tela->hide();
}

}  // namespace
