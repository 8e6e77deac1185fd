// A loading list's trip sent to and cancelled at the fake trip-monitoring service: what is gathered,
// what goes on the wire, the stored copies and the loading list's outcome.
#include "integrations/monitoring/U_IntegracaoMonitoramento.h"

#include "fakes/RavexSoapPeer.h"
#include "tests/integrations/IntegracaoAmbiente.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

using testing_integracao::Ambiente;

// Both the fake service and the stored settings get this value, so a login succeeds unless a test
// changes one side; tests also search the outgoing texts for it.
const QString kSenha = QStringLiteral("segredo-ravex");

// One instance is a complete scenario: a running fake service, settings that point at it, and
// loading list 940001 with no orders yet. Tests add orders with pedido(), choose the service's
// reply, call envia(), then compare what came back, what the service recorded and what the
// romaneio row holds. The base is constructed before the members, so conn() can be used in the
// constructor body.
struct Viagem : Ambiente {
    fakes::RavexSoapPeer ravex{kSenha};
    Viagem() {
        // Started before the settings are written, because the UPDATE below stores the service's
        // url().
        ravex.start();
        auto& c = conn();
        // Layout 'R' and the usage flag must both be set or nothing is sent at all. The
        // cancellation code '99' is the value that later appears as Anomalia in a cancel request.
        db::execSql(c, QStringLiteral("UPDATE palun_ven.parametros SET utiliza_monitoramento_viagem = 1, layout_integracao = 'R', "
                                      "web_service_url = :1, web_service_usuario = 'palun', web_service_senha = :2, "
                                      "codigo_cancelamento = '99', temperatura_minima = -18, temperatura_maxima = -12, "
                                      "tipo_monitoramento = 'FRIO' WHERE codigo_empresa = 1"),
                    {ravex.url(), kSenha});
        // First link of the chain company, post code, city that the trip's header is gathered
        // from. Pointing the company at another post code is enough to lose the header.
        db::execSql(c, QStringLiteral("INSERT INTO palun_fin.cidade (id_cidade, codigo, descricao, uf, codigo_ibge) "
                                      "VALUES (940001, 940001, 'Chapecó', 'SC', '4204202')"));
        db::execSql(c, QStringLiteral("INSERT INTO palun_fin.cep (cep, codigo_cidade, logradouro) VALUES ('89809940', 940001, 'Rua A')"));
        db::execSql(c, QStringLiteral("UPDATE palun_fis.empresa SET cep = '89809940' WHERE codigo_empresa = 1"));
        db::execSql(c, QStringLiteral("INSERT INTO palun_fin.regiao_venda (sequencial_regiao_venda, nome) VALUES (940001, 'Oeste')"));
        db::execSql(c, QStringLiteral("INSERT INTO palun_mat.unidade_medida (codigo_unidade_medida, descricao) VALUES ('KG94', 'Quilo')"));
        // The description holds <, > and & so that a missing escape would show in the request. XML
        // lets a bare > stand in text, so the check accepts it either way.
        db::execSql(c, QStringLiteral("INSERT INTO palun_ven.produto (sequencial_produto, descricao, codigo_produto, codigo_unidade_medida) "
                                      "VALUES (940001, 'Picanha <resfriada> & cia', '1001', 'KG94')"));
        db::execSql(c, QStringLiteral("INSERT INTO palun_fin.representante (codigo_representante, id_entidade, razao_social, fone, e_mail) "
                                      "VALUES (940001, NULL, 'Vendedor Um', '4933330000', 'v@x.com')"));
        // The loop digit ends the cgc too: client 940002 gets 11222333000182, which is the Codigo
        // expected for a delivery that has no place of its own.
        for (int k : {1, 2})
            db::execSql(c, QStringLiteral("INSERT INTO palun_fin.cliente (codigo_cliente, id_entidade, razao_social, cgc, endereco, numero, "
                                          "bairro, cidade) VALUES (:1, 0, :2, :3, 'Rua B', '10', 'Centro', 'Xanxerê')"),
                        {940000 + k, QStringLiteral("Cliente %1").arg(k), QStringLiteral("1122233300018%1").arg(k)});
        // Both places belong to client 940001, so one client can yield several deliveries. L1 has
        // coordinates and L2 leaves them NULL; client 940002 has no place.
        db::execSql(c, QStringLiteral("INSERT INTO palun_fin.local_entrega (sequencial_local_entrega, codigo_cliente, codigo_local, endereco, "
                                      "numero, bairro, cidade, latitude, longitude) VALUES (940001, 940001, 'L1', 'Av C', '5', 'Norte', "
                                      "'Chapecó', -27.1, -52.6)"));
        db::execSql(c, QStringLiteral("INSERT INTO palun_fin.local_entrega (sequencial_local_entrega, codigo_cliente, codigo_local, endereco, "
                                      "numero, bairro, cidade) VALUES (940002, 940001, 'L2', 'Av D', '6', 'Sul', 'Chapecó')"));
        // The default list stands alone: no transshipments, no master, so its own orders are the
        // ones sent.
        romaneio(940001, 0, 0, {});
    }

    // possuiTransbordo marks a master whose cargo travels in other lists, transbordo marks such a
    // child, and mestre links the child to its master. A null QVariant stores no master. A child
    // counts only with both the link and the transbordo flag.
    void romaneio(int seq, int possuiTransbordo, int transbordo, const QVariant& mestre) {
        db::execSql(conn(), QStringLiteral("INSERT INTO palun_ven.romaneio (sequencial_romaneio, codigo_empresa, data, placa_veiculo, "
                                           "sequencial_regiao_venda, possui_romaneio_transbordo, transbordo_carga, sequencial_romaneio_mestre) "
                                           "VALUES (:1, 1, TRUNC(SYSDATE), 'ABC1D23', 940001, :2, :3, :4)"),
                    {seq, possuiTransbordo, transbordo, mestre});
    }
    // An invoiced order of the loading list: its invoice with the value and its one item.
    void pedido(int seq, int romaneio, int cliente, const QVariant& local, double valor, int itens = 1,
                const QVariant& representante = 940001) {
        // The last two digits of the key become the loading order: 940101 gives 1. A null local
        // leaves the order without a delivery place, and a null representante leaves it without a
        // sales representative.
        db::execSql(conn(), QStringLiteral("INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, sequencial_romaneio, codigo_cliente, "
                                           "codigo_representante, ordem_carregamento, sequencial_local_entrega, data_entrega) "
                                           "VALUES (:1, 1, :2, :3, :4, :5, :6, DATE '2026-12-20')"),
                    {seq, romaneio, cliente, representante, seq % 100, local});
        // The invoice reuses the order's key, as :1 is bound to both columns. Its visible number
        // is the key less 940000, so order 940101 is looked for as <Numero>101</Numero>. The value
        // is the caller's and is not derived from the items.
        db::execSql(conn(), QStringLiteral("INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, serie, "
                                           "sequencial_pedido, codigo_cliente, situacao, sequencial_romaneio, valor_total, peso_bruto, peso_liquido, "
                                           "data_saida) VALUES (:1, 1, :2, 1, :1, :3, 'I', :4, :5, 100.5, 98.25, DATE '2026-12-19')"),
                    {seq, seq - 940000, cliente, romaneio, valor});
        // The first item uses the fixture's product 940001; later ones use 950001, 950002 and so
        // on, so no product repeats within an invoice. NOT EXISTS lets several orders share these
        // extra products.
        for (int i = 0; i < itens; ++i) {
            const int produto = 950000 + i;
            if (i > 0)
                db::execSql(conn(), QStringLiteral("INSERT INTO palun_ven.produto (sequencial_produto, descricao, codigo_produto, codigo_unidade_medida) "
                                                   "SELECT :1, 'Corte', :2, 'KG94' FROM DUAL WHERE NOT EXISTS "
                                                   "(SELECT 1 FROM palun_ven.produto WHERE sequencial_produto = :1)"),
                            {produto, QString::number(produto)});
            db::execSql(conn(), QStringLiteral("INSERT INTO palun_ven.item_saida_produto (sequencial_nota_saida, sequencial_produto, quantidade, "
                                               "valor_unitario, peso) VALUES (:1, :2, 2, 10.5, 4.25)"),
                        {seq, i == 0 ? 940001 : produto});
        }
    }

    // A trip that was never marked has NULL here, which arrives as an empty string; tests use that
    // to show that nothing was written.
    QString status(int seq) {
        return db::selectValue(conn(), QStringLiteral("SELECT status_monitoramento FROM palun_ven.romaneio WHERE sequencial_romaneio = :1"), {seq})
            .toString();
    }
    // The name is placed in the SQL text, since a column cannot be a bind value. That also admits
    // an expression, such as the CASE that turns a date into 'sim' or NULL and spares the test
    // from comparing times.
    QString coluna(const char* nome, int seq) {
        return db::selectValue(conn(), QStringLiteral("SELECT %1 FROM palun_ven.romaneio WHERE sequencial_romaneio = :1").arg(QLatin1String(nome)),
                               {seq})
            .toString();
    }

    // The output arguments of one send, gathered so that a test can check them together. codigo
    // starts at 0, so an expected -1 must have been set by the call.
    struct Envio {
        QString envio, retorno, mensagem;
        int codigo = 0;
    };
    // Sends for company 1, the one whose settings the fixture fills in.
    Envio envia(int seq = 940001, bool gravar = true) {
        Envio e;
        EnviaViagemMonitoramento(e.envio, e.retorno, e.codigo, 1, seq, gravar, e.mensagem);
        return e;
    }
    // The request as the service recorded it, with the password masked. It is not the same text as
    // Envio::envio: numbers can be formatted differently, and the stored copy has an empty
    // password instead of a mask.
    QByteArray corpo(size_t i = 0) { return ravex.requests().at(i).body; }
};

// The closing bracket in the searched text matters: "<Entrega>" matches neither "<Entregas>" nor
// "</Entrega>", so the count is the number of elements opened.
int conta(const QByteArray& corpo, const QByteArray& texto) { return corpo.count(texto); }

TEST(MonitoramentoSoap, AcceptedTripStoredWithItsProtocolAndCopies) {
    Viagem v;
    v.pedido(940101, 940001, 940001, 940001, 1234.56);
    // The reply's id serves three ends: the returned code, the start of the message and the stored
    // protocol.
    v.ravex.respondeImportar(57, QStringLiteral("Viagem importada"));
    const auto e = v.envia();
    EXPECT_EQ(e.codigo, 57);
    EXPECT_EQ(e.mensagem, QStringLiteral("57 - Viagem importada"));
    EXPECT_EQ(v.status(940001), QStringLiteral("A"));
    EXPECT_EQ(v.coluna("protocolo_envio_moni", 940001), QStringLiteral("57"));
    EXPECT_FALSE(v.coluna("CASE WHEN data_envio_monitoramento IS NULL THEN NULL ELSE 'sim' END", 940001).isEmpty());
    EXPECT_FALSE(v.coluna("usuario_envio_monitoramento", 940001).isEmpty());
    // The stored request copy: "Senha" present and empty; the service got the password (masked in its log).
    const QString copia = v.coluna("xml_envio_monitoramento", 940001);
    // The caller receives exactly the text that is stored, so the checks on the copy hold for
    // both.
    EXPECT_EQ(copia, e.envio);
    // An empty element may be written in short or long form; the two are equal in XML.
    EXPECT_TRUE(copia.contains(QStringLiteral("<Senha xmlns=\"\"/>")) || copia.contains(QStringLiteral("<Senha xmlns=\"\"></Senha>"))) << copia.toStdString();
    EXPECT_FALSE(copia.contains(kSenha));
    EXPECT_TRUE(copia.contains(QStringLiteral("<Login xmlns=\"\">palun</Login>")));
    EXPECT_TRUE(copia.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>")));
    // The invoice's 1234.56 is rounded to one decimal, not cut, which would give 1234.5.
    EXPECT_TRUE(copia.contains(QStringLiteral("<Valor>1234.6</Valor>"))) << copia.toStdString();
    EXPECT_TRUE(v.coluna("xml_retorno_monitoramento", 940001).contains(QStringLiteral("<ImportarViagemResponse")));
    // Fatal on failure, because the lines below read the first recorded request.
    ASSERT_EQ(v.ravex.requests().size(), 1u);
    EXPECT_TRUE(v.corpo().contains("<Senha>***</Senha>")) << v.corpo().constData();
    EXPECT_FALSE(v.corpo().contains(kSenha.toUtf8()));
    // Texts with markup and control characters go escaped.
    EXPECT_TRUE(v.corpo().contains("Picanha &lt;resfriada&gt; &amp; cia") || v.corpo().contains("Picanha &lt;resfriada> &amp; cia"))
        << v.corpo().constData();
}

// Refusal, failure and lost storage must stay distinguishable. A refusal is an answer: it returns
// the service's id and marks the trip 'P'. A fault or an unreadable id returns -1 and leaves the
// status empty, so the trip does not look answered.
TEST(MonitoramentoSoap, RefusedFailedAndUnstoredOutcomes) {
    struct Caso {
        const char* nome;
        int id;  // 0 or below: refused; INT_MIN: fault; INT_MAX: a reply id that is no number
        const char* mensagem;
        // Makes the database write fail after the service has already accepted the trip. The
        // message must then name the accepted id, as the row does not hold it.
        bool quebraGravacao;
        int codigo;
        // Only the start of the message is compared, which leaves room for the error text after
        // the colon in the last case.
        const char* texto;
        const char* status;
    };
    const Caso casos[] = {
        {"refused", 0, "Placa sem cadastro", false, 0, "0 - Placa sem cadastro", "P"},
        {"no message", 57, "", false, 57, "57 - ", "A"},
        {"fault", INT_MIN, "Serviço fora", false, -1, "Falha no envio do XML. Erro: Serviço fora", ""},
        {"id not a number", INT_MAX, "", false, -1, "Falha no envio do XML. Erro: resposta inválida", ""},
        {"accepted but not stored", 57, "ok", true, -1, "Viagem 57 aceita, mas não gravada: ", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A new scenario for each case, so that no reply or status carries over from the one
        // before.
        Viagem v;
        v.pedido(940101, 940001, 940001, 940001, 10);
        // The two extreme values are picked out first; otherwise they would be sent as ordinary
        // trip ids.
        if (c.id == INT_MIN) v.ravex.falha(QString::fromUtf8(c.mensagem));
        else if (c.id == INT_MAX) v.ravex.respondeBruto("ImportarViagem", "<Id>x7</Id>");
        else v.ravex.respondeImportar(c.id, QString::fromUtf8(c.mensagem));
        if (c.quebraGravacao)
            v.renomeiaColuna(QStringLiteral("palun_ven"), QStringLiteral("romaneio"), QStringLiteral("protocolo_envio_moni"), QStringLiteral("protocolo_antigo"));
        const auto e = v.envia();
        EXPECT_EQ(e.codigo, c.codigo);
        EXPECT_TRUE(e.mensagem.startsWith(QString::fromUtf8(c.texto))) << e.mensagem.toStdString();
        if (!c.quebraGravacao) {
            EXPECT_EQ(v.status(940001), QString::fromLatin1(c.status));
        }
        // A refusal writes the status but no protocol: the id 0 must not be stored as if it named
        // a trip.
        if (c.id == 0) {
            EXPECT_TRUE(v.coluna("protocolo_envio_moni", 940001).isEmpty());
        }
    }
}

// Each case spoils one setting of a working scenario and expects sending and cancelling to stop
// before any request. A different layout or a switched-off flag is silent, with code -1 and an
// empty message; a missing or unacceptable setting is explained to the user.
TEST(MonitoramentoSoap, NothingHappensOffLayoutOrWithoutSettings) {
    struct Caso {
        const char* ajuste;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"layout_integracao = 'T'", ""},
        {"utiliza_monitoramento_viagem = 0", ""},
        {"web_service_url = NULL", "URL do webservice não está parametrizado!"},
        {"web_service_usuario = NULL", "O Usuário do webservice não está parametrizado!"},
        {"web_service_senha = NULL", "A Senha do webservice não está parametrizado!"},
        {"web_service_url = 'http://ravex.invalid/SiviraFullWebService.asmx'",
         "O endereço \"http://ravex.invalid/SiviraFullWebService.asmx\" do webservice de monitoramento não usa https: a senha não "
         "é enviada sem criptografia. Configure o endereço com https://."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ajuste);
        Viagem v;
        v.pedido(940101, 940001, 940001, 940001, 10);
        db::execSql(v.conn(), QStringLiteral("UPDATE palun_ven.parametros SET %1 WHERE codigo_empresa = 1").arg(QLatin1String(c.ajuste)));
        const auto e = v.envia();
        EXPECT_EQ(e.codigo, -1);
        EXPECT_EQ(e.mensagem, QString::fromUtf8(c.mensagem));
        EXPECT_TRUE(e.envio.isEmpty());
        QString retorno, mensagem;
        int codigo = 0;
        // Given a plausible protocol and list, so that only the spoiled setting can stop the
        // cancellation.
        CancelaViagemMonitoramento(57, QStringLiteral("940001"), QString(), 1, retorno, codigo, true, mensagem);
        EXPECT_EQ(codigo, -1);
        EXPECT_EQ(mensagem, QString::fromUtf8(c.mensagem));
        // Checked after both calls, so it covers the send as well as the cancellation.
        EXPECT_TRUE(v.ravex.requests().empty());
        EXPECT_TRUE(v.status(940001).isEmpty());
    }
}

TEST(MonitoramentoSoap, DeliveriesGroupedByPlaceOrClientWithTransshipments) {
    Viagem v;
    // Master 940001 with transshipments: only its children count; 940002 is one, 940003 is not.
    db::execSql(v.conn(), QStringLiteral("UPDATE palun_ven.romaneio SET possui_romaneio_transbordo = 1 WHERE sequencial_romaneio = 940001"));
    v.romaneio(940002, 0, 1, 940001);
    v.romaneio(940003, 0, 0, 940001);
    v.pedido(940101, 940001, 940001, {}, 10);          // the master's own: left out
    v.pedido(940102, 940002, 940002, {}, 1000.5);      // client 2, no place
    v.pedido(940103, 940002, 940002, {}, 234.06);      // client 2, no place: same delivery
    v.pedido(940104, 940002, 940001, 940001, 5);       // client 1, place L1
    v.pedido(940105, 940002, 940001, 940002, 6);       // client 1, place L2: its own delivery
    v.pedido(940106, 940002, 940001, {}, 7);           // client 1, no place: its own delivery too
    v.pedido(940107, 940003, 940001, {}, 8);           // not a transshipment child
    // Only the master's number is passed; the children's orders have to be found through their
    // link to it.
    const auto e = v.envia();
    // No reply was set here, so 57 is what the fake answers by default.
    ASSERT_EQ(e.codigo, 57) << e.mensagem.toStdString();
    const QByteArray b = v.corpo();
    // Client 2 without a place makes one delivery from two invoices; client 1 makes three: L1, L2
    // and no place. That gives four deliveries holding five invoices.
    EXPECT_EQ(conta(b, "<Entrega>"), 4) << b.constData();
    EXPECT_EQ(conta(b, "<NotaFiscal>"), 5);
    for (const char* n : {"<Numero>102</Numero>", "<Numero>103</Numero>", "<Numero>104</Numero>", "<Numero>105</Numero>", "<Numero>106</Numero>"})
        EXPECT_EQ(conta(b, n), 1) << n;
    EXPECT_EQ(conta(b, "<Numero>101</Numero>"), 0);
    EXPECT_EQ(conta(b, "<Numero>107</Numero>"), 0);
    // Client 2's delivery adds both invoices and keeps one decimal; the trip adds every invoice.
    EXPECT_TRUE(b.contains("<Valor>1234.6</Valor>")) << b.constData();
    // 1000.5 + 234.06 + 5 + 6 + 7 = 1252.56, sent as 1252.6. Adding the master's own order would
    // give 1262.6, and adding the order of 940003 would give 1260.6.
    EXPECT_TRUE(b.contains("<Valor>1252.6</Valor>")) << b.constData();
    // A delivery is identified by its place's code, or by the client's cgc when it has no place.
    EXPECT_TRUE(b.contains("<Codigo>L1</Codigo>"));
    EXPECT_TRUE(b.contains("<Codigo>11222333000182</Codigo>"));
}

TEST(MonitoramentoSoap, ADeliveryWithoutSalesRepresentativeHasNoInvoices) {
    Viagem v;
    // The null QVariant stores no representative. The order still produces a delivery, but its
    // invoice is left out and its 99.9 adds nothing to the value.
    v.pedido(940101, 940001, 940002, {}, 99.9, 1, QVariant());
    const auto e = v.envia();
    ASSERT_EQ(e.codigo, 57) << e.mensagem.toStdString();
    EXPECT_EQ(conta(v.corpo(), "<Entrega>"), 1);
    EXPECT_EQ(conta(v.corpo(), "<NotaFiscal>"), 0);
    // The same zero appears in two formats: the returned copy writes 0, while the request on the
    // wire writes 0.0.
    EXPECT_TRUE(e.envio.contains(QStringLiteral("<Valor>0</Valor>"))) << e.envio.toStdString();
    EXPECT_TRUE(v.corpo().contains("<Valor>0.0</Valor>")) << v.corpo().constData();
}

// Brazilian Portuguese writes decimals with a comma, which would alter the XML if numbers were
// formatted with the default locale.
TEST(MonitoramentoSoap, NumbersCarryAPointWhateverTheLocale) {
    for (const char* nome : {"pt_BR", "C"}) {
        SCOPED_TRACE(nome);
        // A default-constructed QLocale takes the current default, so it must be created before
        // setDefault() replaces it.
        const QLocale antes;
        QLocale::setDefault(QLocale(QString::fromLatin1(nome)));
        Viagem v;
        v.pedido(940101, 940001, 940001, 940001, 1234.56);
        const auto e = v.envia();
        // Restored before the checks, because a failing ASSERT leaves the test at once and later
        // tests would run under the changed locale.
        QLocale::setDefault(antes);
        ASSERT_EQ(e.codigo, 57);
        EXPECT_TRUE(e.envio.contains(QStringLiteral("<Valor>1234.6</Valor>")));
        EXPECT_TRUE(e.envio.contains(QStringLiteral("<ValorUnitario>10.5</ValorUnitario>")));
        EXPECT_TRUE(v.corpo().contains("<ValorUnitario>10.5</ValorUnitario>"));
        EXPECT_EQ(QLocale().name(), antes.name());
    }
}

// 256 items use each number from 0 to 255 once. Counting from 1, the 255th item gets 255 and the
// 256th falls back to 0.
TEST(MonitoramentoSoap, ItemSequenceWrapsPastTwoHundredFiftyFive) {
    Viagem v;
    v.pedido(940101, 940001, 940001, 940001, 10, 256);
    const auto e = v.envia();
    ASSERT_EQ(e.codigo, 57) << e.mensagem.toStdString();
    EXPECT_EQ(conta(v.corpo(), "<Item>"), 256);
    EXPECT_EQ(conta(v.corpo(), "<Sequencia>0</Sequencia>"), 1);
    EXPECT_EQ(conta(v.corpo(), "<Sequencia>255</Sequencia>"), 1);
}

TEST(MonitoramentoSoap, AListWithoutItsHeaderIsSentEmpty) {
    Viagem v;
    // Breaks the link from the company to its city. The trip is still sent and accepted, but
    // without deliveries although an order exists, and the header fields fall back to 0, False and
    // empty text.
    db::execSql(v.conn(), QStringLiteral("UPDATE palun_fis.empresa SET cep = '00000000' WHERE codigo_empresa = 1"));
    v.pedido(940101, 940001, 940001, 940001, 10);
    const auto e = v.envia();
    ASSERT_EQ(e.codigo, 57);
    EXPECT_FALSE(v.corpo().contains("<Entregas>"));
    EXPECT_TRUE(e.envio.contains(QStringLiteral("<IdCliente>0</IdCliente>")));
    EXPECT_TRUE(e.envio.contains(QStringLiteral("<PossuiOrdemEspecial>False</PossuiOrdemEspecial>")));
    EXPECT_TRUE(e.envio.contains(QStringLiteral("<Identificador></Identificador>")) || e.envio.contains(QStringLiteral("<Identificador/>")));
}

TEST(MonitoramentoSoap, CancelSendsTheProtocolAndWritesOnlyWhenAccepted) {
    {
        // Each half has its own block, so the first scenario and its service are gone before the
        // second is built.
        Viagem v;
        v.ravex.respondeCancelar(57, QStringLiteral("Cancelada"));
        QString retorno, mensagem;
        int codigo = 0;
        // With protocol 0 the trip is named by the loading list's number; both values go to the
        // service as given. The list needs no earlier send to be marked 'C'.
        CancelaViagemMonitoramento(0, QStringLiteral("940001"), QString(), 1, retorno, codigo, true, mensagem);
        EXPECT_EQ(codigo, 57);
        EXPECT_EQ(mensagem, QStringLiteral("57 - Cancelada"));
        EXPECT_EQ(v.status(940001), QStringLiteral("C"));
        EXPECT_FALSE(v.coluna("CASE WHEN data_cancelamento_moni IS NULL THEN NULL ELSE 'sim' END", 940001).isEmpty());
        EXPECT_TRUE(retorno.contains(QStringLiteral("<CancelarViagemResponse")));
        const QByteArray b = v.corpo();
        EXPECT_TRUE(b.contains("<IdViagem>0</IdViagem>")) << b.constData();
        EXPECT_TRUE(b.contains("<Identificador>940001</Identificador>"));
        EXPECT_TRUE(b.contains("<Anomalia>99</Anomalia>"));
        EXPECT_TRUE(b.contains("<Senha>***</Senha>"));
    }
    {
        Viagem v;
        // Puts the list in the state of an accepted trip, so that the refusal has a status to
        // leave untouched.
        db::execSql(v.conn(), QStringLiteral("UPDATE palun_ven.romaneio SET status_monitoramento = 'A', protocolo_envio_moni = 57 "
                                             "WHERE sequencial_romaneio = 940001"));
        v.ravex.respondeCancelar(0, QStringLiteral("Viagem em andamento"));
        QString retorno, mensagem;
        int codigo = 0;
        CancelaViagemMonitoramento(57, QStringLiteral("940001"), QString(), 1, retorno, codigo, true, mensagem);
        // The refusal's own id comes back, not -1, which is kept for calls that got no usable
        // answer.
        EXPECT_EQ(codigo, 0);
        EXPECT_EQ(mensagem, QStringLiteral("0 - Viagem em andamento"));
        // Unlike a refused send, which writes 'P', a refused cancellation changes nothing: the
        // trip is still active at the service.
        EXPECT_EQ(v.status(940001), QStringLiteral("A"));
        EXPECT_TRUE(v.coluna("CASE WHEN data_cancelamento_moni IS NULL THEN NULL ELSE 'sim' END", 940001).isEmpty());
    }
}

TEST(MonitoramentoSoap, AWrongPasswordIsTheServicesFault) {
    Viagem v;
    // Only the stored side changes; the fake still expects kSenha and answers with a fault.
    db::execSql(v.conn(), QStringLiteral("UPDATE palun_ven.parametros SET web_service_senha = 'outra' WHERE codigo_empresa = 1"));
    const auto e = v.envia();
    EXPECT_EQ(e.codigo, -1);
    // The service's fault text is passed on behind the same prefix as other failed sends, so the
    // user sees the actual reason.
    EXPECT_EQ(e.mensagem, QStringLiteral("Falha no envio do XML. Erro: Login ou senha inválidos"));
    EXPECT_TRUE(v.status(940001).isEmpty());
    // Reading the body also shows that the request did reach the service: the password was judged
    // there, not before sending.
    EXPECT_FALSE(v.corpo().contains("outra"));
}

}  // namespace
