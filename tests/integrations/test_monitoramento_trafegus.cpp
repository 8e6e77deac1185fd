// The Trafegus registry of a loading list's vehicle, driver, helper and carrier, and the trip's
// effect and cancel, against the fake Trafegus.
#include "fakes/TrafegusPeer.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Settings.h"

#include <QTemporaryDir>
#include "platform/db/Field.h"
#include "tests/integrations/MonitoramentoAmbiente.h"

namespace {

class Trafegus : public testing_integracao::MonitoramentoTela {
protected:
    void SetUp() override {
        MonitoramentoTela::SetUp();
        // A settings file of this case's own: other processes' cases run at the same time.
        core::Settings::setFileForTests(configuracao.filePath(QStringLiteral("palun.ini")));
        core::Settings().setValue(QStringLiteral("Monitoramento/AppTrafegus"), QStringLiteral("123"));
        trafegus.start();
        sql("UPDATE palun_mat.integracao_api SET url = :1 WHERE id_integracao_api = 39901", {trafegus.baseUrl()});
        sql("DELETE FROM palun_mat.integracao_recurso WHERE id_integracao_api = 39901");
        int id = 39920;
        for (const char* tipo : {"Veiculo", "Motorista", "Ajudante", "Transportador"}) {
            const QString caminho = QStringLiteral("/") + QString::fromUtf8(tipo).toLower();
            recurso(++id, QByteArray("Buscar" + QByteArray(tipo)).constData(), (caminho + QLatin1Char('/')).toUtf8().constData());
            recurso(++id, QByteArray("Enviar" + QByteArray(tipo)).constData(), caminho.toUtf8().constData());
        }
        recurso(++id, "AtualizarViagem", "/viagem/:id_viagem/status");
        recurso(++id, "cancelarViagem", "/viagem/:id_viagem/status");
        sql("INSERT INTO palun_ven.transportadora (sequencial_transportadora, razao_social, cgc) "
            "VALUES (39401, 'TRANSPORTES RAPIDOS LTDA', '12345678000190')");
        sql("UPDATE palun_ven.romaneio SET sequencial_transportadora = 39401 WHERE sequencial_romaneio = 39100");
        layout("T");
        tela->FormShow(nullptr);
        tela->Autenticacao(39901, QStringLiteral("BuscarVeiculo"));
    }
    void TearDown() override {
        trafegus.stop();
        core::Settings::setFileForTests({});
        MonitoramentoTela::TearDown();
    }
    double numero(const char* consulta) { return db::selectValue(ambiente->conn(), QString::fromUtf8(consulta)).toDouble(); }
    QStringList identificadores() {
        QStringList ids;
        for (const auto& l : ambiente->log()) ids << l.identificador + QLatin1Char('|') + l.situacao;
        return ids;
    }
    // The registry sequence of the send.
    bool cadastros() {
        return tela->BuscarVeiculoTrafegus(39901, QStringLiteral("BuscarVeiculo")) && !tela->vErro &&
               tela->BuscarMotorista(39901, QStringLiteral("BuscarMotorista")) && !tela->vErro &&
               tela->BuscarAjudante(39901, QStringLiteral("BuscarAjudante")) && !tela->vErro &&
               tela->BuscarTransportador(39901, QStringLiteral("BuscarTransportador")) && !tela->vErro;
    }

    QTemporaryDir configuracao;
    fakes::TrafegusPeer trafegus{"123"};
};

TEST_F(Trafegus, KnownRecordsAreLookedUpOnceEachAndTheirCodesStored) {
    trafegus.conhece(QStringLiteral("veiculo"), QStringLiteral("ABC1D23"), 501);
    trafegus.conhece(QStringLiteral("motorista"), QStringLiteral("11122233396"), 601);
    trafegus.conhece(QStringLiteral("ajudante"), QStringLiteral("22233344405"), 701);
    trafegus.conhece(QStringLiteral("transportador"), QStringLiteral("12345678000190"), 801);
    ASSERT_TRUE(cadastros()) << linhasMemo().join(QLatin1Char('\n')).toStdString();
    const auto pedidos = trafegus.requests();
    ASSERT_EQ(pedidos.size(), 4u);
    for (const auto& p : pedidos) {
        EXPECT_EQ(p.method, QByteArray("GET"));
        EXPECT_EQ(p.header("X-App-Trafegus"), QByteArray("123"));
        EXPECT_EQ(p.header("Authorization"), QByteArray("Basic ***")) << "the fake's log keeps no credentials";
    }
    EXPECT_EQ(pedidos[0].path, QStringLiteral("/veiculo/ABC1D23"));
    EXPECT_EQ(numero("select id_integracao_trafegus from palun_fro.equipamento where codigo_equipamento = 39301"), 501);
    EXPECT_EQ(numero("select id_motorista_trafegus from palun_rh.funcionario where codigo_funcionario = 39201"), 601);
    EXPECT_EQ(numero("select id_motorista_trafegus from palun_rh.funcionario where codigo_funcionario = 39202"), 701);
    EXPECT_EQ(identificadores(), (QStringList{QStringLiteral("BuscarVeiculo Placa: ABC1D23 CONSULTA|Integração Concluida"),
                                              QStringLiteral("BuscarMotorista Romaneio: 39100 CONSULTA|Integração Concluida"),
                                              QStringLiteral("BuscarAjudante Romaneio:39100 CONSULTA|Integração Concluida"),
                                              QStringLiteral("BuscarTransportador Romaneio: 39100 CONSULTA|Integração Concluida")}));
    const auto log = ambiente->log();
    EXPECT_EQ(log[0].mensagem, QStringLiteral("Sucesso")) << "layout T logs the outcome";
    EXPECT_EQ(log[0].chave, QStringLiteral("39100"));
    EXPECT_EQ(log[1].chave, QStringLiteral("39201"));
    EXPECT_EQ(log[3].chave, QStringLiteral("12345678000190"));
    for (const auto& l : log) EXPECT_FALSE((l.jsonEnvio + l.jsonRetorno + l.mensagem).contains(QLatin1String("segredo-39")));
    EXPECT_TRUE(linhasMemo().contains(QStringLiteral("Veículo encontrado, iniciando atualização do veículo")));
    EXPECT_TRUE(linhasMemo().contains(QStringLiteral("Transportador encontrado")));
}

TEST_F(Trafegus, UnknownRecordsAreRegisteredAndARefusedHelperDoesNotStopTheSend) {
    trafegus.registra(QStringLiteral("veiculo"), 502);
    trafegus.registra(QStringLiteral("motorista"), 602);
    trafegus.registra(QStringLiteral("transportador"), 802);
    ASSERT_TRUE(cadastros()) << linhasMemo().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(tela->vErro);
    const auto pedidos = trafegus.requests();
    ASSERT_EQ(pedidos.size(), 8u);
    const auto veiculo = net::parseObject(pedidos[1].body);
    EXPECT_EQ(net::memberText(veiculo["veiculo"][0], "placa"), QStringLiteral("ABC1D23"));
    EXPECT_EQ(net::memberText(veiculo["veiculo"][0], "tipo_veiculo"), QStringLiteral("2"));
    const auto transportador = net::parseObject(pedidos[7].body);
    EXPECT_EQ(net::memberText(transportador["transportador"][0], "tipo_pessoa"), QStringLiteral("pjur"));
    EXPECT_EQ(net::memberText(transportador["transportador"][0], "razao_social"), QStringLiteral("TRANSPORTES RAPIDOS LTDA"));
    EXPECT_EQ(numero("select id_integracao_trafegus from palun_fro.equipamento where codigo_equipamento = 39301"), 502);
    EXPECT_EQ(numero("select id_motorista_trafegus from palun_rh.funcionario where codigo_funcionario = 39201"), 602);
    EXPECT_TRUE(db::selectValue(ambiente->conn(), QStringLiteral("select id_motorista_trafegus from palun_rh.funcionario where codigo_funcionario = 39202")).isNull());
    EXPECT_TRUE(linhasMemo().contains(QStringLiteral("Falha! Cadastro recusado"))) << "the helper's refusal, by the key search of error";
    EXPECT_EQ(identificadores(), (QStringList{QStringLiteral("EnviarVeiculo Placa: ABC1D23 INCLUSÃO|Integração Concluida"),
                                              QStringLiteral("EnviarMotorista Romaneio: 39100 INCLUSÃO|Integração Concluida"),
                                              QStringLiteral("BuscarAjudante Romaneio:39100 CONSULTA|Integração Concluida"),
                                              QStringLiteral("EnviarAjudante Romaneio: 39100 INCLUSÃO|Integração Concluida"),
                                              QStringLiteral("EnviarAjudante Romaneio: 39100 INCLUSÃO|Integração Pendente (Falha)"),
                                              QStringLiteral("EnviarTransportador Romaneio: 39100 INCLUSÃO|Integração Concluida")}));
}

TEST_F(Trafegus, ARefusedVehicleStopsTheSendAndARefusedDriverIsLoggedAsAFailure) {
    EXPECT_FALSE(tela->BuscarVeiculoTrafegus(39901, QStringLiteral("BuscarVeiculo")));
    EXPECT_TRUE(tela->vErro);
    EXPECT_EQ(tela->vMsgRetorno, QStringLiteral("Falha"));
    EXPECT_TRUE(linhasMemo().contains(QStringLiteral("Falha! \"Cadastro recusado\"")));
    EXPECT_TRUE(ambiente->log().isEmpty()) << "a refused vehicle writes no row";

    tela->vErro = false;
    tela->BuscarMotorista(39901, QStringLiteral("BuscarMotorista"));
    EXPECT_TRUE(tela->vErro);
    EXPECT_EQ(identificadores(), QStringList{QStringLiteral("EnviarMotorista Romaneio: 39100 INCLUSÃO|Integração Pendente (Falha)")});
}

TEST_F(Trafegus, KeysArePercentEncodedAndAReplyThatIsNoJsonStopsWithNothingWritten) {
    sql("UPDATE palun_fro.equipamento SET numero_placa = 'AB/1 D23' WHERE codigo_equipamento = 39301");
    tela->FormShow(nullptr);
    tela->Q_ParametrosIntegracao.Close();
    tela->buscaRecurso(39901, QStringLiteral("BuscarVeiculo"), QStringLiteral("BuscarVeiculo"));
    EXPECT_EQ(tela->enderecoRecurso(QStringLiteral("AB/1D23")), trafegus.baseUrl() + QStringLiteral("/veiculo/AB%2F1D23"));
    trafegus.conhece(QStringLiteral("veiculo"), QStringLiteral("AB/1D23"), 503);
    EXPECT_TRUE(tela->BuscarVeiculoTrafegus(39901, QStringLiteral("BuscarVeiculo")));
    EXPECT_EQ(numero("select id_integracao_trafegus from palun_fro.equipamento where codigo_equipamento = 39301"), 503);

    trafegus.queue("GET", QStringLiteral("/veiculo/(.*)"), fakes::Reply::text(200, "fora do ar"));
    EXPECT_THROW(tela->BuscarVeiculoTrafegus(39901, QStringLiteral("BuscarVeiculo")), core::Exception);
    EXPECT_EQ(tela->vStatusCode, 200);
    EXPECT_EQ(tela->vRecurso, QStringLiteral("BuscarVeiculo"));
    EXPECT_EQ(tela->vIdentificador, QStringLiteral("BuscarVeiculo Placa: AB/1D23"));
    EXPECT_TRUE(linhasMemo().contains(QStringLiteral("Atenção! Falha na Busca de Veículo - fora do ar")));
    EXPECT_EQ(ambiente->log().size(), 1);

    trafegus.queue("GET", QStringLiteral("/veiculo/(.*)"), fakes::Reply::json(200, R"({"codigo":"-4"})"));
    EXPECT_FALSE(tela->BuscarVeiculoTrafegus(39901, QStringLiteral("BuscarVeiculo")));
    EXPECT_EQ(numero("select id_integracao_trafegus from palun_fro.equipamento where codigo_equipamento = 39301"), 503)
        << "a code that is no positive integer is not kept";
}

TEST_F(Trafegus, AHelperWithoutCpfIsNotLookedUp) {
    sql("UPDATE palun_ven.romaneio SET codigo_entregador = NULL, codigo_entregador2 = 39202 WHERE sequencial_romaneio = 39100");
    tela->FormShow(nullptr);
    EXPECT_EQ(tela->Q_BuscaAjudanteRomaneio.FieldByName(QStringLiteral("possui_entregador")).AsInteger(), 1);
    EXPECT_TRUE(tela->BuscarAjudante(39901, QStringLiteral("BuscarAjudante")));
    EXPECT_TRUE(trafegus.requests().empty());
}

TEST_F(Trafegus, TheEffectAndTheCancelMoveTheStatusOnlyOn201) {
    sql("UPDATE palun_ven.romaneio SET status_monitoramento = '1', id_viagem_trafegus = 9001 WHERE sequencial_romaneio = 39100");
    trafegus.statusViagem(200);
    EXPECT_TRUE(tela->AtualizarViagem(39901, QStringLiteral("AtualizarViagem")));
    EXPECT_EQ(texto("select status_monitoramento from palun_ven.romaneio where sequencial_romaneio = 39100"), QStringLiteral("1"));
    ASSERT_EQ(ambiente->log().size(), 1);
    EXPECT_EQ(ambiente->log()[0].situacao, QStringLiteral("Integração Concluida"));
    EXPECT_EQ(ambiente->log()[0].identificador, QStringLiteral("Efetivando viagem INCLUSÃO"));
    EXPECT_EQ(tela->vMsgRetorno, QStringLiteral("Falha"));

    trafegus.statusViagem(201);
    EXPECT_TRUE(tela->AtualizarViagem(39901, QStringLiteral("AtualizarViagem")));
    EXPECT_EQ(texto("select status_monitoramento from palun_ven.romaneio where sequencial_romaneio = 39100"), QStringLiteral("2"));
    EXPECT_TRUE(linhasMemo().contains(QStringLiteral("Viagem Efetivada com sucesso!")));
    const auto pedido = trafegus.requests().back();
    EXPECT_EQ(pedido.method, QByteArray("PUT"));
    EXPECT_EQ(pedido.path, QStringLiteral("/viagem/9001/status"));
    EXPECT_EQ(pedido.body, QByteArray(R"( {"status_viagem": {"id_novo_status": 1}})"));

    EXPECT_TRUE(tela->CancelarViagem(39901, QStringLiteral("cancelarViagem")));
    EXPECT_EQ(texto("select status_monitoramento from palun_ven.romaneio where sequencial_romaneio = 39100"), QStringLiteral("3"));
    EXPECT_EQ(trafegus.requests().back().body, QByteArray(R"( {"status_viagem": {"id_novo_status": 2}})"));
    EXPECT_EQ(ambiente->log().back().identificador, QStringLiteral("Cancelamento viagem INCLUSÃO"));

    trafegus.stop();
    EXPECT_FALSE(tela->CancelarViagem(39901, QStringLiteral("cancelarViagem"))) << "a dead peer is handled here";
    EXPECT_EQ(tela->vIdentificador, QStringLiteral("Cancelamento viagem Pendente"));
    EXPECT_EQ(tela->vStatusCode, 0);
}

}  // namespace
