// The Trafegus registry of a loading list's vehicle, driver, helper and carrier, the trip, its
// effect and cancel, and the updates of known records, against the fake Trafegus.
#include "fakes/DemoServices.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "tests/integrations/TrafegusAmbiente.h"

namespace {

// These tests drive the monitoring screen `tela` against a fake Trafegus and compare the requests
// it received with the rows written and the state the screen keeps (memo, vErro, vStatusCode,
// vRecurso, vIdentificador). A test first tells the fake what it knows (conhece), what it accepts
// (registra) or what it answers next (queue), then calls the screen's methods. FormShow is called
// again where rows behind the screen's queries were changed. Rows are shared by number: list
// 39100, driver 39201, helper 39202, vehicle 39301 and API row 39901. The last test builds its own
// environment and reads its credentials from environment variables.
class Trafegus : public testing_integracao::TrafegusTela {};

// Four known records cost four GETs and no registration. The codes 501, 601, 701 and 801 differ so
// that a code stored in the wrong row shows. The carrier's 801 is not looked for in a table; its
// look-up is proved by the log and the memo.
TEST_F(Trafegus, KnownRecordsAreLookedUpOnceEachAndTheirCodesStored) {
    trafegus.conhece(QStringLiteral("veiculo"), QStringLiteral("ABC1D23"), 501);
    trafegus.conhece(QStringLiteral("motorista"), QStringLiteral("11122233396"), 601);
    trafegus.conhece(QStringLiteral("ajudante"), QStringLiteral("22233344405"), 701);
    trafegus.conhece(QStringLiteral("transportador"), QStringLiteral("12345678000190"), 801);
    // The memo is printed on failure because it holds the screen's own account of what went wrong.
    ASSERT_TRUE(cadastros()) << linhasMemo().join(QLatin1Char('\n')).toStdString();
    const auto pedidos = trafegus.requests();
    // A fatal check, since the list is indexed further down.
    ASSERT_EQ(pedidos.size(), 4u);
    for (const auto& p : pedidos) {
        EXPECT_EQ(p.method, QByteArray("GET"));
        EXPECT_EQ(p.header("X-App-Trafegus"), QByteArray("123"));
        // The mask hides the credentials, so this shows the Basic scheme but cannot show which
        // user or password was sent.
        EXPECT_EQ(p.header("Authorization"), QByteArray("Basic ***")) << "the fake's log keeps no credentials";
    }
    EXPECT_EQ(pedidos[0].path, QStringLiteral("/veiculo/ABC1D23"));
    EXPECT_EQ(numero("select id_integracao_trafegus from palun_fro.equipamento where codigo_equipamento = 39301"), 501);
    // Driver and helper are both rows of funcionario and share the column id_motorista_trafegus.
    // The employee number alone tells which of them got 601 and which 701.
    EXPECT_EQ(numero("select id_motorista_trafegus from palun_rh.funcionario where codigo_funcionario = 39201"), 601);
    EXPECT_EQ(numero("select id_motorista_trafegus from palun_rh.funcionario where codigo_funcionario = 39202"), 701);
    // Entries read "identifier|status" in the order of the log, so the comparison also fixes the
    // sequence vehicle, driver, helper, carrier. The texts are matched to the letter, down to the
    // missing blank in "Romaneio:39100" of the helper's look-up.
    EXPECT_EQ(identificadores(), (QStringList{QStringLiteral("BuscarVeiculo Placa: ABC1D23 CONSULTA|Integração Concluida"),
                                              QStringLiteral("BuscarMotorista Romaneio: 39100 CONSULTA|Integração Concluida"),
                                              QStringLiteral("BuscarAjudante Romaneio:39100 CONSULTA|Integração Concluida"),
                                              QStringLiteral("BuscarTransportador Romaneio: 39100 CONSULTA|Integração Concluida")}));
    const auto log = ambiente->log();
    EXPECT_EQ(log[0].mensagem, QStringLiteral("Sucesso")) << "layout T logs the outcome";
    // The key of a log row depends on the record: the list's number for the vehicle, the
    // employee's number for the driver, the tax number for the carrier.
    EXPECT_EQ(log[0].chave, QStringLiteral("39100"));
    EXPECT_EQ(log[1].chave, QStringLiteral("39201"));
    EXPECT_EQ(log[3].chave, QStringLiteral("12345678000190"));
    // Joining the three texts lets one search cover the sent body, the reply and the message.
    for (const auto& l : log) EXPECT_FALSE((l.jsonEnvio + l.jsonRetorno + l.mensagem).contains(QLatin1String("segredo-39")));
    EXPECT_TRUE(linhasMemo().contains(QStringLiteral("Veículo encontrado, iniciando atualização do veículo")));
    EXPECT_TRUE(linhasMemo().contains(QStringLiteral("Transportador encontrado")));
}

// A record that is not found costs two requests, look-up then registration, so four records give
// 8. No registra is given for the helper, so the fake refuses it; cadastros still returns true and
// vErro stays false, which lets the trip be sent without that helper's code.
TEST_F(Trafegus, UnknownRecordsAreRegisteredAndARefusedHelperDoesNotStopTheSend) {
    trafegus.registra(QStringLiteral("veiculo"), 502);
    trafegus.registra(QStringLiteral("motorista"), 602);
    trafegus.registra(QStringLiteral("transportador"), 802);
    ASSERT_TRUE(cadastros()) << linhasMemo().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(tela->vErro);
    const auto pedidos = trafegus.requests();
    ASSERT_EQ(pedidos.size(), 8u);
    // Requests alternate: 0 is the vehicle's look-up and 1 its registration, and so on up to 7,
    // the carrier's registration. A registration wraps the record in an array under its own name,
    // hence the [0].
    const auto veiculo = net::parseObject(pedidos[1].body);
    EXPECT_EQ(net::memberText(veiculo["veiculo"][0], "placa"), QStringLiteral("ABC1D23"));
    EXPECT_EQ(net::memberText(veiculo["veiculo"][0], "tipo_veiculo"), QStringLiteral("2"));
    const auto transportador = net::parseObject(pedidos[7].body);
    EXPECT_EQ(net::memberText(transportador["transportador"][0], "tipo_pessoa"), QStringLiteral("pjur"));
    EXPECT_EQ(net::memberText(transportador["transportador"][0], "razao_social"), QStringLiteral("TRANSPORTES RAPIDOS LTDA"));
    EXPECT_EQ(numero("select id_integracao_trafegus from palun_fro.equipamento where codigo_equipamento = 39301"), 502);
    EXPECT_EQ(numero("select id_motorista_trafegus from palun_rh.funcionario where codigo_funcionario = 39201"), 602);
    // Null is asked for directly, because a refused helper must leave no code at all, not a zero
    // or the code of another record.
    EXPECT_TRUE(db::selectValue(ambiente->conn(), QStringLiteral("select id_motorista_trafegus from palun_rh.funcionario where codigo_funcionario = 39202")).isNull());
    EXPECT_TRUE(linhasMemo().contains(QStringLiteral("Falha! Cadastro recusado"))) << "the helper's refusal, by the key search of error";
    // Eight requests leave six rows. Vehicle, driver and carrier show just their registration,
    // while the helper shows the look-up and two registration rows, the second one marked as
    // failed. A reader of the log has to take the helper's last row as the outcome.
    EXPECT_EQ(identificadores(), (QStringList{QStringLiteral("EnviarVeiculo Placa: ABC1D23 INCLUSÃO|Integração Concluida"),
                                              QStringLiteral("EnviarMotorista Romaneio: 39100 INCLUSÃO|Integração Concluida"),
                                              QStringLiteral("BuscarAjudante Romaneio:39100 CONSULTA|Integração Concluida"),
                                              QStringLiteral("EnviarAjudante Romaneio: 39100 INCLUSÃO|Integração Concluida"),
                                              QStringLiteral("EnviarAjudante Romaneio: 39100 INCLUSÃO|Integração Pendente (Falha)"),
                                              QStringLiteral("EnviarTransportador Romaneio: 39100 INCLUSÃO|Integração Concluida")}));
}

// Nothing is known or accepted here, so both records are refused. The two differ in what they
// leave: the vehicle returns false and logs nothing, the driver raises vErro and logs a failure
// row.
TEST_F(Trafegus, ARefusedVehicleStopsTheSendAndARefusedDriverIsLoggedAsAFailure) {
    EXPECT_FALSE(tela->BuscarVeiculoTrafegus(39901, QStringLiteral("BuscarVeiculo")));
    EXPECT_TRUE(tela->vErro);
    EXPECT_EQ(tela->vMsgRetorno, QStringLiteral("Falha"));
    // The refusal appears in quotes here and without them in the helper's case, so the two memo
    // lines are not interchangeable.
    EXPECT_TRUE(linhasMemo().contains(QStringLiteral("Falha! \"Cadastro recusado\"")));
    EXPECT_TRUE(ambiente->log().isEmpty()) << "a refused vehicle writes no row";

    // Cleared so that the flag checked after the driver's call comes from the driver and is not
    // left over from the vehicle.
    tela->vErro = false;
    tela->BuscarMotorista(39901, QStringLiteral("BuscarMotorista"));
    EXPECT_TRUE(tela->vErro);
    EXPECT_EQ(identificadores(), QStringList{QStringLiteral("EnviarMotorista Romaneio: 39100 INCLUSÃO|Integração Pendente (Falha)")});
}

// Covers three replies for one vehicle: a good one, one that is not JSON, and one whose code
// cannot be used. The stored code must survive the last two.
TEST_F(Trafegus, KeysArePercentEncodedAndAReplyThatIsNoJsonStopsWithNothingWritten) {
    // The plate has a slash and a blank. The screen drops the blank and encodes the slash: 'AB/1
    // D23' becomes AB/1D23 in the identifier and AB%2F1D23 in the address.
    sql("UPDATE palun_fro.equipamento SET numero_placa = 'AB/1 D23' WHERE codigo_equipamento = 39301");
    tela->FormShow(nullptr);
    tela->Q_ParametrosIntegracao.Close();
    // enderecoRecurso builds the address for the resource loaded last, so buscaRecurso has to run
    // before it is asked. The parameter query is closed first so that the resource is read afresh.
    tela->buscaRecurso(39901, QStringLiteral("BuscarVeiculo"), QStringLiteral("BuscarVeiculo"));
    EXPECT_EQ(tela->enderecoRecurso(QStringLiteral("AB/1D23")), trafegus.baseUrl() + QStringLiteral("/veiculo/AB%2F1D23"));
    trafegus.conhece(QStringLiteral("veiculo"), QStringLiteral("AB/1D23"), 503);
    EXPECT_TRUE(tela->BuscarVeiculoTrafegus(39901, QStringLiteral("BuscarVeiculo")));
    EXPECT_EQ(numero("select id_integracao_trafegus from palun_fro.equipamento where codigo_equipamento = 39301"), 503);

    // A queued reply is used ahead of the answer for the known vehicle. The status is 200, so the
    // body alone makes this a failure: the call raises, vStatusCode stays 200, and the memo
    // repeats the raw text.
    trafegus.queue("GET", QStringLiteral("/veiculo/(.*)"), fakes::Reply::text(200, "fora do ar"));
    EXPECT_THROW(tela->BuscarVeiculoTrafegus(39901, QStringLiteral("BuscarVeiculo")), core::Exception);
    EXPECT_EQ(tela->vStatusCode, 200);
    EXPECT_EQ(tela->vRecurso, QStringLiteral("BuscarVeiculo"));
    EXPECT_EQ(tela->vIdentificador, QStringLiteral("BuscarVeiculo Placa: AB/1D23"));
    EXPECT_TRUE(linhasMemo().contains(QStringLiteral("Atenção! Falha na Busca de Veículo - fora do ar")));
    // The one row belongs to the successful look-up above; the unreadable reply added none.
    EXPECT_EQ(ambiente->log().size(), 1);

    // The reply is valid JSON with a code of -4. No exception is raised this time: the method
    // returns false and 503 stays in the vehicle's row.
    trafegus.queue("GET", QStringLiteral("/veiculo/(.*)"), fakes::Reply::json(200, R"({"codigo":"-4"})"));
    EXPECT_FALSE(tela->BuscarVeiculoTrafegus(39901, QStringLiteral("BuscarVeiculo")));
    EXPECT_EQ(numero("select id_integracao_trafegus from palun_fro.equipamento where codigo_equipamento = 39301"), 503)
        << "a code that is no positive integer is not kept";
}

// With the first helper empty and just the second filled, possui_entregador is 1 although no
// look-up can be made. The method then returns true without a request, so the caller is not
// stopped.
TEST_F(Trafegus, AHelperWithoutCpfIsNotLookedUp) {
    sql("UPDATE palun_ven.romaneio SET codigo_entregador = NULL, codigo_entregador2 = 39202 WHERE sequencial_romaneio = 39100");
    tela->FormShow(nullptr);
    EXPECT_EQ(tela->Q_BuscaAjudanteRomaneio.FieldByName(QStringLiteral("possui_entregador")).AsInteger(), 1);
    EXPECT_TRUE(tela->BuscarAjudante(39901, QStringLiteral("BuscarAjudante")));
    EXPECT_TRUE(trafegus.requests().empty());
}

// A true result from AtualizarViagem means that the exchange took place, not that the trip took
// effect. On 200 it returns true and logs a concluded integration, yet status_monitoramento stays
// '1' and vMsgRetorno reads "Falha".
TEST_F(Trafegus, TheEffectAndTheCancelMoveTheStatusOnlyOn201) {
    // Puts the list in the state that follows a sent trip: status '1' and a trip code. The code
    // 9001 reappears in the address of the PUT.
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
    // The last request is taken because the PUT answered with 200 is still in the fake's list.
    const auto pedido = trafegus.requests().back();
    EXPECT_EQ(pedido.method, QByteArray("PUT"));
    EXPECT_EQ(pedido.path, QStringLiteral("/viagem/9001/status"));
    // The body is compared byte for byte, leading blank included. The number sent is not the one
    // stored: the effect sends 1 and stores '2', the cancel sends 2 and stores '3'.
    EXPECT_EQ(pedido.body, QByteArray(R"( {"status_viagem": {"id_novo_status": 1}})"));

    // The fake still answers 201 from the setting above, which is what lets the cancel move the
    // status.
    EXPECT_TRUE(tela->CancelarViagem(39901, QStringLiteral("cancelarViagem")));
    EXPECT_EQ(texto("select status_monitoramento from palun_ven.romaneio where sequencial_romaneio = 39100"), QStringLiteral("3"));
    EXPECT_EQ(trafegus.requests().back().body, QByteArray(R"( {"status_viagem": {"id_novo_status": 2}})"));
    EXPECT_EQ(ambiente->log().back().identificador, QStringLiteral("Cancelamento viagem INCLUSÃO"));

    // Without a peer there is no HTTP status, so vStatusCode is 0. CancelarViagem returns false
    // here, whereas AtualizarMotorista raises EAbort in the same situation; callers have to handle
    // both ways.
    trafegus.stop();
    EXPECT_FALSE(tela->CancelarViagem(39901, QStringLiteral("cancelarViagem"))) << "a dead peer is handled here";
    EXPECT_EQ(tela->vIdentificador, QStringLiteral("Cancelamento viagem Pendente"));
    EXPECT_EQ(tela->vStatusCode, 0);
}

// Checks the whole trip body against a stored file, then that the returned code 9100 and status
// '1' reach the list's row. The later effect and cancel depend on that code.
TEST_F(Trafegus, TheInterstateTripOfTwoStopsIsPostedAsTheGoldenAndItsCodeKept) {
    viagemDeDuasParadas();
    trafegus.viagem(9100);
    ASSERT_TRUE(tela->InserirViagem(39901, QStringLiteral("InserirViagem"))) << linhasMemo().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(tela->vErro);
    const auto pedidos = trafegus.requests();
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].method, QByteArray("POST"));
    EXPECT_EQ(pedidos[0].path, QStringLiteral("/viagem"));
    EXPECT_EQ(pedidos[0].header("Content-Type"), QByteArray("application/json"));
    // The body passes through semPrevisoes before the comparison, so the golden file must be kept
    // in that reduced form.
    EXPECT_EQ(semPrevisoes(QString::fromUtf8(pedidos[0].body)), golden("trafegus_viagem.json"));
    EXPECT_EQ(status(), QStringLiteral("1"));
    EXPECT_EQ(numero("select id_viagem_trafegus from palun_ven.romaneio where sequencial_romaneio = 39100"), 9100);
    EXPECT_TRUE(tela->vViagemFaturada);
    EXPECT_EQ(tela->vMsgRetorno, QStringLiteral("Sucesso"));
    EXPECT_TRUE(linhasMemo().contains(QStringLiteral("Viagem enviado com sucesso!")));
    EXPECT_EQ(identificadores(), QStringList{QStringLiteral("InserirViagem Romaneio: 39100 INCLUSÃO|Integração Concluida")});
    // The log has to hold the text exactly as it was sent, so this compares with the raw body and
    // not the reduced one.
    EXPECT_EQ(ambiente->log()[0].jsonEnvio, QString::fromUtf8(pedidos[0].body));
}

// The separator is a setting of the whole process, so the body is built under both values.
// viag_valor_carga must read 1234.5 each time, while vlco_valor follows the setting and reads
// 150,5 under the comma.
TEST_F(Trafegus, TheCargoValueTakesAPointWhateverTheProcessSeparatorIs) {
    viagemDeDuasParadas();
    core::DefaultFormatSettings().DecimalSeparator = QLatin1Char('.');
    const QString comPonto = tela->corpoViagemTrafegus();
    core::DefaultFormatSettings().DecimalSeparator = QLatin1Char(',');
    const QString comVirgula = tela->corpoViagemTrafegus();
    // The raw text is searched here because the point must be there as written, inside a quoted
    // string.
    EXPECT_TRUE(comVirgula.contains(QStringLiteral("\"viag_valor_carga\": \"1234.5\""))) << comVirgula.toStdString();
    EXPECT_EQ(net::memberText(net::parseObject(comPonto.toUtf8())["viagem"][0], "viag_valor_carga"), QStringLiteral("1234.5"));
    EXPECT_TRUE(comVirgula.contains(QStringLiteral("\"vlco_valor\": \"150,5\""))) << "other numbers keep the comma";
    // Within one state the trip type is 1.
    sql("UPDATE palun_mat.nota_saida SET uf_dest = 'SP' WHERE sequencial_nota_saida = 39122");
    // There is no FormShow after the UPDATE: building the body again is enough to pick up the new
    // destination state.
    EXPECT_EQ(net::memberText(net::parseObject(tela->corpoViagemTrafegus().toUtf8())["viagem"][0], "viag_ttra_codigo"), QStringLiteral("1"));
}

// Runs the full sequence twice, with the effect answered by 200 and then 201. The five calls are
// the same both times; what differs is the final status and the logged message.
TEST_F(Trafegus, KnownRecordsGiveThreeLookUpsTheTripAndItsEffect) {
    viagemDeDuasParadas();
    // Without a helper on the list no helper look-up goes out, so three GETs remain instead of
    // four.
    sql("UPDATE palun_ven.romaneio SET codigo_entregador = NULL WHERE sequencial_romaneio = 39100");
    tela->FormShow(nullptr);
    trafegus.conhece(QStringLiteral("veiculo"), QStringLiteral("ABC1D23"), 511);
    trafegus.conhece(QStringLiteral("motorista"), QStringLiteral("11122233396"), 611);
    trafegus.conhece(QStringLiteral("transportador"), QStringLiteral("12345678000190"), 811);
    trafegus.viagem(9101);
    for (int efeito : {200, 201}) {
        SCOPED_TRACE(efeito);
        // The first round leaves a trip code, a status, log rows and requests behind. They are
        // cleared so that the second round starts from the same point and its call list and last
        // row are its own.
        sql("UPDATE palun_ven.romaneio SET status_monitoramento = NULL, id_viagem_trafegus = NULL WHERE sequencial_romaneio = 39100");
        sql("DELETE FROM palun_mat.integracao_log");
        trafegus.clearRequests();
        trafegus.statusViagem(efeito);
        tela->vErro = false;
        // The order matters: InserirViagem stores the code 9101, and AtualizarViagem puts that
        // code into its address. Fatal checks stop the test where a step fails, as the later ones
        // need it.
        ASSERT_TRUE(cadastros());
        ASSERT_TRUE(tela->InserirViagem(39901, QStringLiteral("InserirViagem")));
        ASSERT_TRUE(tela->AtualizarViagem(39901, QStringLiteral("AtualizarViagem")));
        QStringList chamadas;
        for (const auto& p : trafegus.requests()) chamadas << QString::fromLatin1(p.method) + QLatin1Char(' ') + p.path;
        EXPECT_EQ(chamadas, (QStringList{QStringLiteral("GET /veiculo/ABC1D23"), QStringLiteral("GET /motorista/11122233396"),
                                         QStringLiteral("GET /transportador/12345678000190"), QStringLiteral("POST /viagem"),
                                         QStringLiteral("PUT /viagem/9101/status")}));
        EXPECT_EQ(status(), efeito == 201 ? QStringLiteral("2") : QStringLiteral("1"));
        // The status text of the row is the same for 200 and 201; the message beside it, "Falha"
        // or "Sucesso", is what tells them apart.
        EXPECT_EQ(identificadores().last(), QStringLiteral("Efetivando viagem INCLUSÃO|Integração Concluida"));
        EXPECT_EQ(ambiente->log().last().mensagem, efeito == 201 ? QStringLiteral("Sucesso") : QStringLiteral("Falha"));
    }
    EXPECT_EQ(numero("select id_integracao_trafegus from palun_fro.equipamento where codigo_equipamento = 39301"), 511);
    EXPECT_EQ(numero("select id_motorista_trafegus from palun_rh.funcionario where codigo_funcionario = 39201"), 611);
}

// A list without invoices is still posted, with one empty object as the trip. InserirViagem
// returns true even so, and vErro is what signals the refusal, so a caller must look at both.
TEST_F(Trafegus, ALoadingListWithoutInvoicesSendsAnEmptyTripAndStopsOnTheRedMessage) {
    EXPECT_TRUE(tela->InserirViagem(39901, QStringLiteral("InserirViagem")));
    EXPECT_EQ(QString::fromUtf8(trafegus.requests().at(0).body), QStringLiteral("{\n  \"viagem\": [\n    {}\n  ]\n}"));
    EXPECT_TRUE(tela->vErro);
    EXPECT_FALSE(tela->vViagemFaturada);
    EXPECT_EQ(tela->vMsgRetorno, QStringLiteral("Falha"));
    EXPECT_TRUE(linhasMemo().contains(QStringLiteral("[\"Viagem sem notas fiscais\"]"))) << linhasMemo().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(identificadores(), QStringList{QStringLiteral("InserirViagem Romaneio: 39100 INCLUSÃO|Integração Pendente (Falha)")});
    EXPECT_TRUE(status().isEmpty());

    // A refusal by status: the record of the send, the error up to the button.
    trafegus.queue("POST", QStringLiteral("/viagem"), fakes::Reply::json(400, R"({"mensagem":["Plano inexistente"]})"));
    // A refusal by HTTP status raises, unlike the refusal inside a normal reply above, which just
    // sets vErro.
    EXPECT_THROW(tela->InserirViagem(39901, QStringLiteral("InserirViagem")), core::Exception);
    EXPECT_EQ(tela->vStatusCode, 400);
    // vRecurso holds "enviarViagem" here, not the operation name "InserirViagem" passed to the
    // method, so the two must not be taken for one another.
    EXPECT_EQ(tela->vRecurso, QStringLiteral("enviarViagem"));
    EXPECT_EQ(tela->vIdentificador, QStringLiteral("InserirViagem Romaneio: 39100"));
    EXPECT_TRUE(linhasMemo().contains(QStringLiteral("Atenção! Falha no Envio de Viagem - [\"Plano inexistente\"]")));
}

// Shows that each key stays a single part of the address. In '12.345.678/0-1' the points and the
// hyphen pass unchanged and the slash becomes %2F.
TEST_F(Trafegus, TheCarriersCnpjWithPunctuationAndAPlateWithASlashArriveEncoded) {
    // The column holds 14 characters: a short key with all three marks.
    sql("UPDATE palun_ven.transportadora SET cgc = '12.345.678/0-1' WHERE sequencial_transportadora = 39401");
    sql("UPDATE palun_fro.equipamento SET numero_placa = 'AB/1D23' WHERE codigo_equipamento = 39301");
    tela->FormShow(nullptr);
    trafegus.conhece(QStringLiteral("transportador"), QStringLiteral("12.345.678/0-1"), 812);
    trafegus.conhece(QStringLiteral("veiculo"), QStringLiteral("AB/1D23"), 512);
    EXPECT_TRUE(tela->BuscarTransportador(39901, QStringLiteral("BuscarTransportador")));
    // Asked right after the carrier's call, while the carrier's resource is the one loaded. After
    // the vehicle's call the same method gives a /veiculo/ address.
    EXPECT_EQ(tela->enderecoRecurso(tela->Q_TransportadorTrafegus.FieldByName(QStringLiteral("DOCUMENTO_TRANSPORTADOR")).AsString()),
              trafegus.baseUrl() + QStringLiteral("/transportador/12.345.678%2F0-1"));
    EXPECT_TRUE(tela->BuscarVeiculoTrafegus(39901, QStringLiteral("BuscarVeiculo")));
    EXPECT_EQ(tela->enderecoRecurso(QStringLiteral("AB/1D23")), trafegus.baseUrl() + QStringLiteral("/veiculo/AB%2F1D23"));
    // One key each, whole: the slash did not split the address.
    EXPECT_TRUE(linhasMemo().contains(QStringLiteral("Transportador encontrado")));
    EXPECT_EQ(numero("select id_integracao_trafegus from palun_fro.equipamento where codigo_equipamento = 39301"), 512);
    // Two requests for two records: both keys were recognised at the first look-up and no
    // registration followed.
    EXPECT_EQ(trafegus.requests().size(), 2u);
}

// An update addresses each record in its own way: the vehicle by plate, the driver by the stored
// code 611, the helper by tax number, as no code is stored for 39202 yet.
TEST_F(Trafegus, TheUpdatesStoreTheCodeOnlyOn200) {
    // The driver's code has to be in the row before FormShow, because the address of the PUT is
    // made from it.
    sql("UPDATE palun_rh.funcionario SET id_motorista_trafegus = 611 WHERE codigo_funcionario = 39201");
    tela->FormShow(nullptr);
    trafegus.conhece(QStringLiteral("veiculo"), QStringLiteral("ABC1D23"), 513);
    trafegus.conhece(QStringLiteral("motorista"), QStringLiteral("11122233396"), 611);
    trafegus.conhece(QStringLiteral("ajudante"), QStringLiteral("22233344405"), 713);
    EXPECT_TRUE(tela->AtualizarVeiculo(39901, QStringLiteral("AtualizarVeiculo")));
    EXPECT_TRUE(tela->AtualizarMotorista(39901, QStringLiteral("AtualizarMotorista")));
    EXPECT_TRUE(tela->AtualizarAjudante(39901, QStringLiteral("AtualizarAjudante")));
    QStringList chamadas;
    for (const auto& p : trafegus.requests()) chamadas << QString::fromLatin1(p.method) + QLatin1Char(' ') + p.path;
    EXPECT_EQ(chamadas, (QStringList{QStringLiteral("PUT /veiculo/ABC1D23"), QStringLiteral("PUT /motorista/611"),
                                     QStringLiteral("PUT /ajudante/22233344405")}));
    // The fields of an update stand at the top level of the body, without the array that a
    // registration puts around them.
    EXPECT_EQ(net::memberText(net::parseObject(trafegus.requests()[0].body), "tipo_veiculo"), QStringLiteral("2"));
    EXPECT_EQ(numero("select id_integracao_trafegus from palun_fro.equipamento where codigo_equipamento = 39301"), 513);
    EXPECT_EQ(numero("select id_motorista_trafegus from palun_rh.funcionario where codigo_funcionario = 39202"), 713);
    // The vehicle is identified by its plate and the two people by the list's number, so their
    // rows carry the same text and are told apart by order.
    EXPECT_EQ(identificadores(), (QStringList{QStringLiteral("ABC1D23 ALTERAÇÃO|Integração Concluida"),
                                              QStringLiteral("39100 ALTERAÇÃO|Integração Concluida"),
                                              QStringLiteral("39100 ALTERAÇÃO|Integração Concluida")}));
    // Not found: nothing further.
    sql("UPDATE palun_fro.equipamento SET numero_placa = 'XYZ9Z99' WHERE codigo_equipamento = 39301");
    tela->FormShow(nullptr);
    // The fake does not know this plate. The method still returns true, 513 stays in the row and
    // the log keeps its three entries.
    EXPECT_TRUE(tela->AtualizarVeiculo(39901, QStringLiteral("AtualizarVeiculo")));
    EXPECT_EQ(numero("select id_integracao_trafegus from palun_fro.equipamento where codigo_equipamento = 39301"), 513);
    EXPECT_EQ(ambiente->log().size(), 3);
    // A dead peer: the record of the update and a silent stop.
    trafegus.stop();
    // EAbort stops the button's work without a message of its own. The three fields checked below
    // must already be filled by then, as they are what a record of the failed update is made from.
    EXPECT_THROW(tela->AtualizarMotorista(39901, QStringLiteral("AtualizarMotorista")), core::EAbort);
    EXPECT_EQ(tela->vRecurso, QStringLiteral("AtualizarMotorista"));
    EXPECT_EQ(tela->vIdentificador, QStringLiteral("39100"));
    EXPECT_TRUE(tela->vJsonEnvio.contains(QStringLiteral("\"cpf_motorista\":\"11122233396\"")));
}


// The codes accepted elsewhere in these tests, 123 and 417, are three digits. The cases break that
// by absence, length, a letter, and blanks: " 9 9" would still hold a blank after trimming.
TEST_F(Trafegus, AMissingOrMalformedAppCodeStopsBeforeAnythingIsSentAndNamesTheSetting) {
    for (const char* codigo : {"", "12", "12a", "1234", " 9 9"}) {
        SCOPED_TRACE(codigo);
        // The empty case removes the setting, so it stands for one that was never made.
        if (*codigo) core::Settings().setValue(QStringLiteral("Monitoramento/AppTrafegus"), QString::fromUtf8(codigo));
        else core::Settings().remove(QStringLiteral("Monitoramento/AppTrafegus"));
        trafegus.clearRequests();
        tela->memoRetorno->Clear();
        tela->vErro = false;
        // The vehicle is known to the fake on purpose: had a request gone out, 501 would have been
        // stored, and the null check at the end would fail.
        trafegus.conhece(QStringLiteral("veiculo"), QStringLiteral("ABC1D23"), 501);
        EXPECT_THROW(tela->BuscarVeiculoTrafegus(39901, QStringLiteral("BuscarVeiculo")), core::EAbort);
        EXPECT_TRUE(trafegus.requests().empty()) << "nothing goes out without the application code";
        EXPECT_TRUE(tela->vErro);
        EXPECT_TRUE(linhasMemo().last().contains(QStringLiteral("Monitoramento/AppTrafegus"))) << linhasMemo().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(db::selectValue(ambiente->conn(), QStringLiteral("select id_integracao_trafegus from palun_fro.equipamento where codigo_equipamento = 39301")).isNull());
    }
}

// A look-up that fails on the server must not count as "not found", or the vehicle would be
// registered a second time.
TEST_F(Trafegus, AServerFailureOfALookUpStopsItInsteadOfRegisteringTheRecordAgain) {
    for (int falha : {500, 502, 503}) {
        SCOPED_TRACE(falha);
        trafegus.clearRequests();
        tela->memoRetorno->Clear();
        tela->vErro = false;
        // Registration is made possible so that a wrong step towards it would succeed and show as
        // a second request. The 502 here is a vehicle code, not one of the statuses in the loop.
        trafegus.registra(QStringLiteral("veiculo"), 502);
        // The body reads as "not found": only the status says the server failed.
        trafegus.queue("GET", QStringLiteral("/veiculo/(.*)"), fakes::Reply::json(falha, R"({"codigo":"","mensagem":["Erro interno"]})"));
        EXPECT_THROW(tela->BuscarVeiculoTrafegus(39901, QStringLiteral("BuscarVeiculo")), core::Exception);
        ASSERT_EQ(trafegus.requests().size(), 1u) << "no registration follows a failed look-up";
        EXPECT_EQ(trafegus.requests()[0].method, QByteArray("GET"));
        EXPECT_EQ(tela->vStatusCode, falha);
        EXPECT_EQ(tela->vMsgRetorno, QStringLiteral("Falha"));
        // Just the start is compared, since the rest of the line comes from the reply.
        EXPECT_TRUE(linhasMemo().last().startsWith(QStringLiteral("Atenção! Falha na Busca de Veículo - ")))
            << linhasMemo().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(db::selectValue(ambiente->conn(), QStringLiteral("select id_integracao_trafegus from palun_fro.equipamento where codigo_equipamento = 39301")).isNull());
    }
}

TEST_F(Trafegus, AnAddressThatWouldCarryTheCredentialsInClearIsRefusedBeforeSending) {
    // The row now points to an http address on another host. Closing the parameter query makes the
    // screen read the new address instead of the one it loaded before.
    sql("UPDATE palun_mat.integracao_api SET url = 'http://trafegus.invalid:8139' WHERE id_integracao_api = 39901");
    tela->Q_ParametrosIntegracao.Close();
    trafegus.clearRequests();
    tela->memoRetorno->Clear();
    EXPECT_THROW(tela->BuscarVeiculoTrafegus(39901, QStringLiteral("BuscarVeiculo")), core::EAbort);
    EXPECT_TRUE(trafegus.requests().empty());
    // The message quotes the complete address with the plate, so the address is built first and
    // checked before the request leaves.
    EXPECT_TRUE(linhasMemo().contains(QStringLiteral("O endereço \"http://trafegus.invalid:8139/veiculo/ABC1D23\" do serviço de monitoramento "
                                                     "não usa https: a senha não é enviada sem criptografia. Configure o endereço com https://.")))
        << linhasMemo().join(QLatin1Char('\n')).toStdString();
}


// The demo's API row holds no credentials: the application code, user and password reach the
// host and the demo's fake through the environment, as scripts/run.sh hands them over.
TEST(TrafegusDemo, TheDemosTripGoesToTheFakeWithTheCredentialsOfTheEnvironment) {
    testing_integracao::Ambiente ambiente;
    QTemporaryDir configuracao;
    // Settings go to an empty temporary file, so the application code can come from the
    // environment alone.
    core::Settings::setFileForTests(configuracao.filePath(QStringLiteral("palun.ini")));
    const QList<QPair<const char*, QByteArray>> variaveis = {
        {"PALUN_MONITORAMENTO_APPTRAFEGUS", "417"}, {"PALUN_TRAFEGUS_USUARIO", "palun-demo"}, {"PALUN_TRAFEGUS_SENHA", "s3nh4-desta-execucao"}};
    for (const auto& [nome, valor] : variaveis) qputenv(nome, valor);
    EXPECT_TRUE(db::selectValue(ambiente.conn(), QStringLiteral("select senha from palun_mat.integracao_api where id_integracao_api = 39001")).isNull())
        << "no secret in the demo's rows";
    // The fake takes its expected user and password when it is created, so the variables must be
    // set before this call.
    auto trafegus = fakes::demo::trafegus();
    trafegus->start();
    db::execSql(ambiente.conn(), QStringLiteral("update palun_mat.integracao_api set url = :1 where id_integracao_api = 39001"), {trafegus->baseUrl()});
    {
        // The inner block destroys this screen before the fake is stopped and a second screen is
        // opened.
        TF_IntegracaoMonitoramentoViagens tela(nullptr);
        tela.vCodigoEmpresa = 42;
        tela.vSequencialRomaneio = 39500;
        tela.FormShow(nullptr);
        // vIdApi is not set by the test; it is used after FormShow, which must therefore come
        // first.
        tela.OperacaoEnvia(tela.vIdApi, QStringLiteral("T"));
        EXPECT_TRUE(tela.vViagemFaturada) << tela.memoRetorno->toPlainText().toStdString();
        // Without this check the loop below would pass on an empty list.
        ASSERT_FALSE(trafegus->requests().empty());
        for (const auto& p : trafegus->requests()) {
            EXPECT_EQ(p.header("X-App-Trafegus"), QByteArray("417"));
            EXPECT_EQ(p.header("Authorization"), QByteArray("Basic ***"));
        }
    }
    // The same send with another password is refused by the fake.
    trafegus->stop();
    // The other password is in force just while the second fake is created. It is put back before
    // the screen sends, so the two sides disagree and the fake refuses.
    qputenv("PALUN_TRAFEGUS_SENHA", "outra");
    auto recusa = fakes::demo::trafegus();
    qputenv("PALUN_TRAFEGUS_SENHA", "s3nh4-desta-execucao");
    recusa->start();
    db::execSql(ambiente.conn(), QStringLiteral("update palun_mat.integracao_api set url = :1 where id_integracao_api = 39001"), {recusa->baseUrl()});
    // The first send left a status and a trip code on the list. They are cleared so that the
    // second send starts as a new trip.
    db::execSql(ambiente.conn(), QStringLiteral("update palun_ven.romaneio set status_monitoramento = null, id_viagem_trafegus = null where sequencial_romaneio = 39500"));
    {
        TF_IntegracaoMonitoramentoViagens tela(nullptr);
        tela.vCodigoEmpresa = 42;
        tela.vSequencialRomaneio = 39500;
        tela.FormShow(nullptr);
        // The refusal may surface as an exception or as a plain return; either is accepted, as
        // long as the trip is not marked as invoiced.
        try {
            tela.OperacaoEnvia(tela.vIdApi, QStringLiteral("T"));
        } catch (const core::Exception&) {
        }
        EXPECT_FALSE(tela.vViagemFaturada);
    }
    recusa->stop();
    // Environment and settings file belong to the whole process, so later tests would see them if
    // they stayed.
    for (const auto& v : variaveis) qunsetenv(v.first);
    core::Settings::setFileForTests({});
}

}  // namespace
