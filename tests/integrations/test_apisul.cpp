// Apisul on the trip-monitoring screen: the SMP of a loading list sent, searched and cancelled
// against the fake Apisul service, with the loading list's reference and status, the progress
// lines and the integration-log rows.
#include "fakes/ApisulPeer.h"
#include "fakes/DemoServices.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Settings.h"
#include "platform/db/Field.h"
#include "platform/ui/StdControls.h"
#include "tests/integrations/MonitoramentoAmbiente.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "TestPaths.h"

namespace apisul_tela {

// The database holds the same number as text in SetUp and reinicia, so the three have to change
// together.
constexpr int kToken = 424242;
// The situations expected in the integration log. In the sends below, a refusal by the service
// gives kCliente, a fault, an unreadable reply or a bad token gives kServidor, and a missing
// address gives kFalha. A fault during a cancel is the exception and is logged as kCliente.
const char* const kOk = "Integração Concluida";
const char* const kCliente = "Integração Pendente (Cliente)";
const char* const kServidor = "Integração Pendente (Servidor)";
const char* const kFalha = "Integração Pendente (Falha)";

// Puts the monitoring form on layout "A" with the Apisul peer behind it. SetUp prepares a loading
// list with a carrier, a vehicle, a driver, notes and three orders, then authenticates and clears
// the traces of doing so. A test sets the peer's next reply, presses one of the form's buttons and
// compares four things: the coloured memo lines, the log rows, the loading list's reference and
// status, and the requests that the peer recorded.
class Apisul : public testing_integracao::MonitoramentoTela {
protected:
    void SetUp() override {
        MonitoramentoTela::SetUp();
        // The settings file is switched before anything is written, so that the address below
        // lands in this test's own directory.
        core::Settings::setFileForTests(configuracao.filePath(QStringLiteral("palun.ini")));
        apisul.start();
        // The service address comes from the settings and not from the API row; the row supplies
        // the token.
        core::Settings().setValue(QStringLiteral("Apisul/Endereco"), apisul.url());
        // Stored with blanks around it, while the peer compares against the plain number.
        sql("UPDATE palun_mat.integracao_api SET token = ' 424242 ' WHERE id_integracao_api = 39901");
        recurso(39930, "SMP", "/smp");
        sql("INSERT INTO palun_ven.transportadora (sequencial_transportadora, razao_social, cgc) "
            "VALUES (39401, 'TRANSPORTES RAPIDOS LTDA', '12345678000190')");
        sql("INSERT INTO palun_fro.tipo_frota (codigo_tipo, descricao) VALUES (39, 'TRUCK')");
        // Replaces the plate of the base fixture, which has a blank in it, with one that has a
        // hyphen.
        sql("UPDATE palun_fro.equipamento SET codigo_tipo = 39, numero_placa = 'ABC-1D23' WHERE codigo_equipamento = 39301");
        // The remark holds characters that XML cannot carry as they are: the ampersand and angle
        // brackets need escaping, and the control character 1 is not allowed in XML 1.0 at all.
        sql("UPDATE palun_ven.romaneio SET sequencial_transportadora = 39401, observacoes = :1, "
            "data_saida = TO_DATE('18/12/2026 15:40:00', 'DD/MM/YYYY HH24:MI:SS') WHERE sequencial_romaneio = 39100",
            {QStringLiteral("Carga & <frios>\x01")});
        sql("INSERT INTO palun_fin.cidade (id_cidade, codigo, descricao, uf, codigo_ibge) VALUES (39701, 39701, 'CAMPO GRANDE', 'MS', 5002704)");
        // Order 39111 to the client's own address, 39112 to the delivery place of another client
        // (the goods' recipient), 39113 abroad (left out).
        for (int id : {39501, 39502, 39503})
            sql("INSERT INTO palun_ven.entidade (id_entidade, nome, tipo_pessoa, cpf_cnpj) VALUES (:1, 'CLIENTE', 'J', NULL)", {id});
        sql("INSERT INTO palun_fin.cliente (codigo_cliente, id_entidade, razao_social, nome_fantazia, cgc, endereco, numero, bairro, cidade, uf, cep, id_cidade) "
            "VALUES (39501, 39501, 'ACOUGUE SAO JOAO LTDA', 'AÇOUGUE SÃO JOÃO', '11222333000181', '  RUA DAS FLORES ', ' 100 ', 'CENTRO', "
            "'CAMPO GRANDE', 'MS', '79002000', 39701)");
        sql("INSERT INTO palun_fin.cliente (codigo_cliente, id_entidade, razao_social, nome_fantazia, cgc, endereco, numero, cidade, uf, cep) "
            "VALUES (39502, 39502, 'MERCADO BOM PRECO', 'BOM PREÇO', '44555666000199', 'RUA X', '1', 'DOURADOS', 'MS', '79800000')");
        // The state is 'ex' in lower case, so leaving out the order abroad must not depend on
        // upper case.
        sql("INSERT INTO palun_fin.cliente (codigo_cliente, id_entidade, razao_social, nome_fantazia, endereco, cidade, uf) "
            "VALUES (39503, 39503, 'IMPORTADORA', 'IMPORTADORA', 'AV 1', 'ASSUNCAO', 'ex')");
        // Sixty letters are more than the fifty characters that ApisulEndereco below allows for
        // street and number together, so this stop needs the cut.
        sql("INSERT INTO palun_fin.local_entrega (sequencial_local_entrega, codigo_cliente, endereco, numero, bairro, cidade, uf, cep) "
            "VALUES (39601, 39502, :1, '12', 'JARDIM', 'DOURADOS', 'MS', '79800-100')",
            {QString(60, QLatin1Char('A'))});
        sql("UPDATE palun_ven.pedido SET codigo_cliente = 39501 WHERE sequencial_pedido = 39111");
        // The order's own client is 39501, but both the recipient and the delivery place belong to
        // 39502, so a mix-up of the two clients shows in the request.
        sql("UPDATE palun_ven.pedido SET codigo_cliente = 39501, codigo_cliente_remessa = 39502, sequencial_local_entrega = 39601 "
            "WHERE sequencial_pedido = 39112");
        sql("INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, sequencial_romaneio, codigo_cliente) VALUES (39113, 1, 39100, 39503)");
        sql("INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, sequencial_romaneio, valor_total) "
            "VALUES (39801, 1, 801, 39100, 1000.50)");
        sql("INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, sequencial_romaneio, valor_total) "
            "VALUES (39802, 1, 802, 39100, 250.25)");
        layout("A");
        tela->FormShow(nullptr);
        // The form is shown after the layout is set and is then authenticated for the SMP
        // resource. Requests and memo lines from these steps are cleared, so a test can count from
        // zero.
        tela->Autenticacao(39901, QStringLiteral("SMP"));
        apisul.clearRequests();
        tela->memoRetorno->Clear();
    }
    void TearDown() override {
        // The peer stops and the settings file is released before the base TearDown deletes the
        // form and the library.
        apisul.stop();
        core::Settings::setFileForTests({});
        MonitoramentoTela::TearDown();
    }

    // The progress lines with their colour's name.
    QStringList linhas() {
        QStringList out;
        for (QTextBlock b = tela->memoRetorno->document()->begin(); b.isValid(); b = b.next()) {
            if (b.text().isEmpty()) continue;
            QTextCursor c(b);
            c.movePosition(QTextCursor::EndOfBlock);
            const QColor cor = c.charFormat().foreground().color();
            const char* nome = cor == ui::clRed ? "vermelho" : cor == ui::clGreen ? "verde" : cor == ui::clBlue ? "azul" : "preto";
            out << b.text() + QLatin1Char('|') + QLatin1String(nome);
        }
        return out;
    }
    // The log as "identifier|situation" in order of id, so last() is the newest row.
    QStringList rows() {
        QStringList ids;
        for (const auto& l : ambiente->log()) ids << l.identificador + QLatin1Char('|') + l.situacao;
        return ids;
    }
    // Back to the loading list without SMP, the peer's default replies and an empty log.
    void reinicia() {
        // Lets several cases share one fixture. The token and the address are restored because a
        // case may have changed or removed them, and Autenticacao runs after that so the form
        // works with the restored row. Requests and memo are cleared last, since the steps before
        // may fill them.
        sql("DELETE FROM palun_mat.integracao_log");
        sql("UPDATE palun_ven.romaneio SET id_integracao_apisul = NULL, status_monitoramento = NULL WHERE sequencial_romaneio = 39100");
        sql("UPDATE palun_mat.integracao_api SET token = '424242' WHERE id_integracao_api = 39901");
        core::Settings().setValue(QStringLiteral("Apisul/Endereco"), apisul.url());
        apisul.insereAceita(1001, 2026, {{1, QStringLiteral("SMP incluída com sucesso")}});
        tela->Autenticacao(39901, QStringLiteral("SMP"));
        apisul.clearRequests();
        tela->memoRetorno->Clear();
    }
    QString referencia() { return texto("SELECT id_integracao_apisul FROM palun_ven.romaneio WHERE sequencial_romaneio = 39100"); }
    QString status() { return texto("SELECT status_monitoramento FROM palun_ven.romaneio WHERE sequencial_romaneio = 39100"); }
    // Makes the loading list look as if an SMP had been accepted before. The reference has the
    // form number/year, as in "55/2026", but the text is stored unchecked, so tests can also put
    // in a malformed one.
    void comReferencia(const QString& ref) {
        sql("UPDATE palun_ven.romaneio SET id_integracao_apisul = :1, status_monitoramento = '1' WHERE sequencial_romaneio = 39100", {ref});
    }
    static QString golden(const char* nome) {
        // A missing file is reported here with its name; the function still returns an empty text,
        // so the caller's comparison fails as well.
        QFile f(testpaths::source(QStringLiteral("/tests/integrations/golden/")) + QLatin1String(nome));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome;
        return QString::fromUtf8(f.readAll()).trimmed();
    }

    QTemporaryDir configuracao;
    fakes::ApisulPeer apisul{kToken};
};

TEST_F(Apisul, TheSendBuildsTheSMPStoresTheReferenceAndTheLastSuccessCode) {
    // The reply carries number and year, then the success messages, then the other messages. The
    // success messages appear in green and the other one in blue.
    apisul.insereAceita(55, 2026, {{1, QStringLiteral("SMP incluída")}, {1207, QStringLiteral("Pontos conferidos")}},
                        {{3, QStringLiteral("Veículo sem rastreador")}});
    tela->btnApisulEnviaClick(nullptr);
    EXPECT_EQ(linhas(), (QStringList{"Enviando Romaneio:39100|preto", "Código: 1 - SMP incluída|verde",
                                     "Código: 1207 - Pontos conferidos|verde", "Código: 3 - Veículo sem rastreador|azul",
                                     "SMP Inserido|verde"}));
    EXPECT_EQ(referencia(), "55/2026");
    EXPECT_EQ(status(), "1207") << "two success messages: the second code stays";
    EXPECT_TRUE(tela->vViagemFaturada) << "the manager reads an accepted SMP as an accepted trip";
    // Has to be fatal, because the next lines index into the list.
    ASSERT_EQ(apisul.requests().size(), 1u);
    const QString wire = QString::fromUtf8(apisul.requests()[0].body);
    // The recorded body shows asterisks where the token was, so finding them proves that the token
    // sent was the expected one without a test having to hold it.
    EXPECT_TRUE(wire.contains(QStringLiteral("<token>***</token>"))) << "the peer saw its own token";
    EXPECT_EQ(apisul.requests()[0].header("SOAPAction"), "\"http://tempuri.org/ISMP/InsereSMP\"");
    EXPECT_EQ(apisul.requests()[0].header("Content-Type"), "text/xml; charset=utf-8");

    const auto log = ambiente->log();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].identificador, QStringLiteral("InsereSMP INCLUSÃO"));
    EXPECT_EQ(log[0].situacao, QString::fromUtf8(kOk));
    EXPECT_EQ(log[0].chave, "39100");
    // The stored copy: the whole request, with the token masked.
    EXPECT_EQ(log[0].jsonEnvio, golden("apisul_insere_smp.xml"));
    // The form's request box and the log row must hold the same masked copy. The plain token is
    // checked for separately, so a new golden file with the token in it would still fail.
    EXPECT_EQ(tela->mmRequest->Text(), log[0].jsonEnvio);
    EXPECT_FALSE(log[0].jsonEnvio.contains(QStringLiteral("424242")));
    EXPECT_EQ(log[0].jsonRetorno, tela->memoRetorno->toPlainText());
}

// TransacaoOk without a success message: the list shows "SMP Inserido" but stays without an
// SMP, so the manager must not take the trip as registered.
TEST_F(Apisul, AnAcceptedSendWithoutSuccessMessageLeavesTheTripUnregistered) {
    // The list of success messages is empty and only a further message comes back. Without a
    // success code there is no status to store, and the expected result has no reference either,
    // although the peer did return number 56.
    apisul.insereAceita(56, 2026, {}, {{3, QStringLiteral("Em análise")}});
    tela->btnApisulEnviaClick(nullptr);
    EXPECT_EQ(linhas(), (QStringList{"Enviando Romaneio:39100|preto", "Código: 3 - Em análise|azul", "SMP Inserido|verde"}));
    EXPECT_TRUE(referencia().isEmpty());
    EXPECT_TRUE(status().isEmpty());
    EXPECT_FALSE(tela->vViagemFaturada);
    EXPECT_EQ(rows(), QStringList{QStringLiteral("InsereSMP INCLUSÃO|") + kOk});
}

TEST_F(Apisul, AnAddressThatWouldCarryTheTokenInClearSendsNothing) {
    // The address uses plain http and a host under the reserved "invalid" domain, which does not
    // resolve. The test relies on the refusal coming before any attempt to connect.
    core::Settings().setValue(QStringLiteral("Apisul/Endereco"), QStringLiteral("http://apisul.invalid/ApisulLog.Integracao.SMP.svc"));
    tela->btnApisulEnviaClick(nullptr);
    EXPECT_TRUE(apisul.requests().empty());
    EXPECT_EQ(linhas().last(), QStringLiteral("O endereço \"http://apisul.invalid/ApisulLog.Integracao.SMP.svc\" do serviço Apisul não usa https: "
                                              "a senha não é enviada sem criptografia. Configure o endereço com https://.|vermelho"));
    EXPECT_TRUE(referencia().isEmpty());
}

TEST_F(Apisul, ALoadingListWithoutVehicleDriverOrDeliveriesSendsNoneOfThoseLists) {
    // Vehicle, driver and orders are taken away, so the four lists have no content. They must be
    // absent from the request, not present as empty elements.
    sql("UPDATE palun_ven.romaneio SET codigo_veiculo = NULL, codigo_motorista = NULL WHERE sequencial_romaneio = 39100");
    sql("UPDATE palun_ven.pedido SET sequencial_romaneio = NULL WHERE sequencial_romaneio = 39100");
    tela->btnApisulEnviaClick(nullptr);
    const QByteArray wire = apisul.requests().at(0).body;
    for (const char* lista : {"<Veiculos", "<Motoristas", "<Pontos", "<Rastreadores"}) EXPECT_FALSE(wire.contains(lista)) << lista;
    // The departure was stored as 15:40, yet the request is expected to carry midnight: the date
    // stays and the time is dropped, with the offset -03:00.
    EXPECT_TRUE(wire.contains("<DataInicioViagem>2026-12-18T00:00:00-03:00</DataInicioViagem>")) << wire.constData();
    EXPECT_EQ(referencia(), "1001/2026");
}

TEST_F(Apisul, FailedAndRefusedSendsAreLoggedAndNothingIsSentWithoutTokenAddressOrWhenThereIsAnSMP) {
    // One send that must not register a trip: what to change first, the memo lines and log rows
    // expected afterwards, and how many requests the peer may have received.
    struct Caso {
        const char* nome;
        std::function<void()> preparo;
        QStringList linhas;
        QStringList rows;
        size_t chamadas;
    };
    // The cases with one call fail on the service's reply, those with none stop earlier. The token
    // 4294967296 is 2 to the power of 32, one more than the largest unsigned 32-bit number, so it
    // must be refused and not wrap round to 0. In the last two cases a reference already exists;
    // even "12", which has no year, is enough to block a second send, and nothing is logged.
    const Caso casos[] = {
        {"refused", [this] { apisul.insereRecusa({{10, QStringLiteral("CNPJ inválido")}, {11, QStringLiteral("Placa & <x>")}}); },
         {"Enviando Romaneio:39100|preto", "Código: 10 - Mensagem: CNPJ inválido|vermelho", "Código: 11 - Mensagem: Placa & <x>|vermelho"},
         {QStringLiteral("InsereSMP INCLUSÃO|") + kCliente},
         1},
        {"fault", [this] { apisul.falha("InsereSMP", QStringLiteral("Servidor fora do ar")); },
         {"Enviando Romaneio:39100|preto", "Erro: Servidor fora do ar|vermelho"},
         {QStringLiteral("InsereSMP INCLUSÃO|") + kServidor},
         1},
        {"reply out of contract", [this] { apisul.respondeBruto("InsereSMP", "<TransacaoOk xmlns=\"" + apisul.contrato("ApisulLog.Modelo.Retorno") + "\">sim</TransacaoOk>"); },
         {"Enviando Romaneio:39100|preto", "Erro: \"sim\" não é um valor lógico em TransacaoOk|vermelho"},
         {QStringLiteral("InsereSMP INCLUSÃO|") + kServidor},
         1},
        {"token not a number", [this] { sql("UPDATE palun_mat.integracao_api SET token = 'abc' WHERE id_integracao_api = 39901"); },
         {"Enviando Romaneio:39100|preto", "Erro: Token Apisul inválido.|vermelho"},
         {QStringLiteral("InsereSMP INCLUSÃO|") + kServidor},
         0},
        {"token beyond 32 bits", [this] { sql("UPDATE palun_mat.integracao_api SET token = '4294967296' WHERE id_integracao_api = 39901"); },
         {"Enviando Romaneio:39100|preto", "Erro: Token Apisul inválido.|vermelho"},
         {QStringLiteral("InsereSMP INCLUSÃO|") + kServidor},
         0},
        {"no address", [] { core::Settings().remove(QStringLiteral("Apisul/Endereco")); },
         {"Enviando Romaneio:39100|preto", "Endereço do serviço Apisul não configurado.|vermelho"},
         {QStringLiteral("InsereSMP INCLUSÃO|") + kFalha},
         0},
        {"has an SMP", [this] { comReferencia(QStringLiteral("12/2025")); }, {"Romaneio já possui SMP|verde"}, {}, 0},
        {"reference without a slash", [this] { comReferencia(QStringLiteral("12")); }, {"Romaneio já possui SMP|verde"}, {}, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Must come before preparo, because it would undo the case's token, address or reference.
        reinicia();
        c.preparo();
        tela->Autenticacao(39901, QStringLiteral("SMP"));  // as the dispatcher does before the button
        tela->memoRetorno->Clear();
        tela->btnApisulEnviaClick(nullptr);
        EXPECT_EQ(linhas(), c.linhas);
        EXPECT_EQ(rows(), c.rows);
        EXPECT_EQ(apisul.requests().size(), c.chamadas);
        EXPECT_FALSE(tela->vViagemFaturada);
        // The cases that leave no log row start with a reference on purpose, so only the others
        // can demand that it stays empty.
        if (!c.rows.isEmpty()) {
            EXPECT_TRUE(referencia().isEmpty());
        }
        // For a failure with a single error line, the log's reply must be that line without its
        // colour: "Erro: Servidor fora do ar|vermelho" is compared as "Erro: Servidor fora do ar".
        // The refused case is left out because it writes several lines that begin with "Código".
        if (!c.rows.isEmpty() && !c.linhas.last().startsWith(QStringLiteral("Código"))) {
            EXPECT_EQ(ambiente->log().last().jsonRetorno, c.linhas.last().section(QLatin1Char('|'), 0, 0));
        }
    }
}

TEST_F(Apisul, TheSearchShowsTheStatusAndItsFailureStopsTheAction) {
    comReferencia(QStringLiteral("55/2026"));
    // The stored reference "55/2026" has to be split for the call: 55 goes out as the number and
    // 2026 as the year, which the request check below confirms.
    apisul.buscaAceita(55, 2026, QStringLiteral("Em viagem"));
    tela->btnApisulBuscaClick(nullptr);
    EXPECT_EQ(linhas(), (QStringList{"Iniciando Busca Romaneio:39100|preto", "Em viagem|verde"}));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("BuscaSMP INCLUSÃO|") + kOk});
    // A search logs its result but no request body, unlike a send.
    EXPECT_TRUE(ambiente->log()[0].jsonEnvio.isEmpty());
    EXPECT_TRUE(apisul.requests().at(0).body.contains("<AnoSMP>2026</AnoSMP><NumeroSMP>55</NumeroSMP>"));
    EXPECT_EQ(referencia(), "55/2026");
    EXPECT_TRUE(tela->mmRequest->Text().isEmpty()) << "the search's own client copies nothing";

    tela->memoRetorno->Clear();
    // A refusal is an ordinary answer: it is shown in red and logged as the client's problem, and
    // the button handler returns normally.
    apisul.buscaRecusa({{20, QStringLiteral("SMP não encontrada")}});
    tela->btnApisulBuscaClick(nullptr);
    EXPECT_EQ(linhas().last(), "Código: 20 - Mensagem: SMP não encontrada|vermelho");
    EXPECT_EQ(rows().last(), QStringLiteral("BuscaSMP INCLUSÃO|") + kCliente);

    tela->memoRetorno->Clear();
    apisul.falha("BuscaSMP", QStringLiteral("Tempo esgotado"));
    // A fault is shown and logged first and then raised as EAbort, which stops whatever called the
    // search. The checks after it depend on that order.
    EXPECT_THROW(tela->btnApisulBuscaClick(nullptr), core::EAbort);
    EXPECT_EQ(linhas().last(), "Erro: Tempo esgotado|vermelho");
    EXPECT_EQ(rows().last(), QStringLiteral("BuscaSMP INCLUSÃO|") + kServidor);
    EXPECT_EQ(ambiente->log().last().jsonRetorno, "Erro: Tempo esgotado");
}

TEST_F(Apisul, TheCancelClearsTheReferenceAndAFailedCallIsLoggedAs400) {
    comReferencia(QStringLiteral("55/2026"));
    // The service answers, but says that the SMP was not cancelled. The reference must survive,
    // since the trip is still registered there.
    apisul.cancelaAceita(false);
    tela->btnApisulCancelaClick(nullptr);
    EXPECT_EQ(linhas(), QStringList{"Cancelando Romaneio:39100|preto"});
    EXPECT_TRUE(rows().isEmpty()) << "not cancelled: nothing changes, nothing is logged";
    EXPECT_EQ(referencia(), "55/2026");

    apisul.falha("CancelaSMP", QStringLiteral("SMP em viagem"));
    // The fault stops the action with EAbort after it has been logged, and the reference is kept
    // so that the cancel can be tried again, as the next step does.
    EXPECT_THROW(tela->btnApisulCancelaClick(nullptr), core::EAbort);
    EXPECT_EQ(rows(), QStringList{QStringLiteral("CancelamentoSMP INCLUSÃO|") + kCliente});
    EXPECT_EQ(referencia(), "55/2026");

    tela->memoRetorno->Clear();
    apisul.cancelaAceita(true);
    tela->btnApisulCancelaClick(nullptr);
    EXPECT_EQ(linhas(), (QStringList{"Cancelando Romaneio:39100|preto", "Cancelamento SMP Concluído|verde"}));
    EXPECT_EQ(rows().last(), QStringLiteral("CancelamentoSMP INCLUSÃO|") + kOk);
    // A confirmed cancel empties the reference, which allows a new send, and sets the status to
    // "0" instead of clearing it.
    EXPECT_TRUE(referencia().isEmpty());
    EXPECT_EQ(status(), "0");
    // The number and year come from the reference that was stored before the cancel emptied it.
    EXPECT_TRUE(apisul.requests().back().body.contains("<cancelaSMPModeloIntegracao xmlns=\"http://schemas.datacontract.org/2004/07/"
                                                       "ApisulLog.Integracao.Modelo.Chamada\"><AnoSMP>2026</AnoSMP><NumeroSMP>55</NumeroSMP>"));
}

TEST_F(Apisul, SearchAndCancelRefuseAMissingOrUnusableReferenceAndRaiseABadToken) {
    struct Caso {
        const char* referencia;  // nullptr: none
        const char* linha;
    };
    // The bad references lack the slash, have letters in the number, have a letter in the year, or
    // have a year of five digits. Having no reference at all is not an error and gives a blue
    // hint, whereas an unusable one is shown in red with its text.
    const Caso casos[] = {{nullptr, "Romaneio não possui SMP, necessita ser enviado|azul"},
                          {"12", "Referência SMP inválida: 12|vermelho"},
                          {"abc/2026", "Referência SMP inválida: abc/2026|vermelho"},
                          {"12/20x6", "Referência SMP inválida: 12/20x6|vermelho"},
                          {"12/99999", "Referência SMP inválida: 12/99999|vermelho"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.referencia ? c.referencia : "none");
        if (c.referencia) comReferencia(QString::fromUtf8(c.referencia));
        else sql("UPDATE palun_ven.romaneio SET id_integracao_apisul = NULL WHERE sequencial_romaneio = 39100");
        // Both handlers have the same signature, so a member pointer runs search and cancel
        // through the same checks. The memo is cleared before each, because exactly one line is
        // expected.
        for (auto acao : {&TF_IntegracaoMonitoramentoViagens::btnApisulBuscaClick, &TF_IntegracaoMonitoramentoViagens::btnApisulCancelaClick}) {
            tela->memoRetorno->Clear();
            (tela->*acao)(nullptr);
            EXPECT_EQ(linhas(), QStringList{QString::fromUtf8(c.linha)});
        }
    }
    // Checked once after all ten runs: a reference that cannot be used must neither reach the
    // service nor leave a log row.
    EXPECT_TRUE(apisul.requests().empty());
    EXPECT_TRUE(rows().isEmpty());

    // The reference is valid again from here on, so the token is the only thing left that can stop
    // the two actions.
    comReferencia(QStringLiteral("55/2026"));
    sql("UPDATE palun_mat.integracao_api SET token = '12a' WHERE id_integracao_api = 39901");
    tela->Autenticacao(39901, QStringLiteral("SMP"));
    for (auto acao : {&TF_IntegracaoMonitoramentoViagens::btnApisulBuscaClick, &TF_IntegracaoMonitoramentoViagens::btnApisulCancelaClick}) {
        // A bad token must arrive as an exception with its message. EAbort has its own handler
        // first, because it would stop the action without telling the caller why; no exception at
        // all also counts as a failure.
        try {
            (tela->*acao)(nullptr);
            ADD_FAILURE() << "a bad token must reach the dispatcher";
        } catch (const core::EAbort&) {
            ADD_FAILURE() << "not a silent stop";
        } catch (const core::Exception& e) {
            EXPECT_EQ(e.Message(), "Token Apisul inválido.");
        }
    }
    // With the address gone and the token valid again, the cancel stops on the address. This
    // failure is shown and logged as kFalha, and the handler returns without raising anything.
    core::Settings().remove(QStringLiteral("Apisul/Endereco"));
    sql("UPDATE palun_mat.integracao_api SET token = '5' WHERE id_integracao_api = 39901");
    tela->Autenticacao(39901, QStringLiteral("SMP"));
    tela->memoRetorno->Clear();
    tela->btnApisulCancelaClick(nullptr);
    EXPECT_EQ(linhas().last(), "Endereço do serviço Apisul não configurado.|vermelho");
    EXPECT_EQ(rows(), QStringList{QStringLiteral("CancelamentoSMP INCLUSÃO|") + kFalha});
    EXPECT_TRUE(apisul.requests().empty());
}

// Runs a send on the demo data as it stands, without the rows of the Apisul fixture, to show that
// the demo's company, API row, token and loading list fit together.
TEST(ApisulDemo, TheDemosLoadingListGoesToTheFakeWithTheDemosToken) {
    // Created first, so it is destroyed last, after the form and the peer that are made below.
    testing_integracao::Ambiente ambiente;
    QTemporaryDir configuracao;
    core::Settings::setFileForTests(configuracao.filePath(QStringLiteral("palun.ini")));
    fakes::ApisulPeer apisul{fakes::demo::kTokenApisulDemo};
    apisul.start();
    core::Settings().setValue(QStringLiteral("Apisul/Endereco"), apisul.url());
    {
        TF_IntegracaoMonitoramentoViagens tela(nullptr);
        tela.vCodigoEmpresa = 45;
        tela.vSequencialRomaneio = 45001;
        tela.FormShow(nullptr);
        // The form finds the API by itself from the company in FormShow; the id is checked before
        // it is used to authenticate.
        EXPECT_EQ(tela.vIdApi, 45001);
        tela.Autenticacao(tela.vIdApi, QStringLiteral("SMP"));
        tela.btnApisulEnviaClick(nullptr);
        ASSERT_EQ(apisul.requests().size(), 1u);
        const QByteArray wire = apisul.requests()[0].body;
        EXPECT_TRUE(wire.contains("<token>***</token>")) << "the demo's token is the fake's";
        EXPECT_EQ(wire.count("<SMPPontoModeloIntegracao>"), 2);
        EXPECT_TRUE(wire.contains("<Placa>FRG4A51</Placa>"));
        EXPECT_TRUE(wire.contains("<ValorCarga>8601.15</ValorCarga>"));
        EXPECT_TRUE(wire.contains("<Endereco>Avenida Nações Unidas,22-50</Endereco>")) << wire.constData();
        // The reference is the peer's standard answer, number 1001 of 2026, so it also shows that
        // the reply was written back to the loading list.
        EXPECT_EQ(db::selectValue(ambiente.conn(), QStringLiteral("SELECT id_integracao_apisul FROM palun_ven.romaneio WHERE sequencial_romaneio = 45001"))
                      .toString(),
                  "1001/2026");
    }
    apisul.stop();
    core::Settings::setFileForTests({});
}

// Checks the address line by itself, without a form or a database, as enderecoComNumero is called
// on the class.
TEST(ApisulEndereco, TheStreetIsCutSoThatTheNumberStaysWithinFiftyCharacters) {
    // Street length, number and the street length expected in the result. All rows that need a cut
    // fit one rule: keep at most 49 letters, then drop as many as the number has. Sixty letters
    // with "12" give 49 - 2 = 47, and 47 + 1 + 2 is exactly 50. For 46 letters with "1234" the
    // whole would be 51, so 42 remain and the result has 47. Forty-seven letters with "12" just
    // fit and are not cut.
    const struct {
        int rua;
        const char* numero;
        int tamanhoRua;
    } casos[] = {{60, "12", 47}, {46, "1234", 42}, {20, "12", 20}, {47, "12", 47}, {48, "12", 46}, {60, "", 49}, {10, "", 10}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.rua);
        const QString rua(c.rua, QLatin1Char('R'));
        // Street and number are passed with blanks around them, which must neither appear in the
        // result nor count towards its length.
        const QString e = TF_IntegracaoMonitoramentoViagens::enderecoComNumero(QStringLiteral("  ") + rua + QStringLiteral(" "),
                                                                               QStringLiteral(" ") + QLatin1String(c.numero));
        // The comma is expected even when the number is empty, which is why a street of sixty
        // letters without a number keeps 49 and not 50.
        EXPECT_EQ(e, rua.left(c.tamanhoRua) + QLatin1Char(',') + QLatin1String(c.numero));
        EXPECT_LE(e.size(), 50);
    }
}

}  // namespace apisul_tela
