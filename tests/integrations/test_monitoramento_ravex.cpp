// Ravex over REST against its fake: the registry of an order (customer type, state and city,
// reference point, products, the order and its items) and of a cargo's vehicle, the billed trip
// with its deliveries, invoices and items, and its cancel. The operations are driven in the
// order the screen's actions run them.
#include "fakes/DemoServices.h"
#include "fakes/RavexPeer.h"
#include "frame/U_Global_Library.h"
#include "integrations/monitoring/U_IntegracaoMonitoramentoViagens.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/Field.h"
#include "platform/ui/StdControls.h"
#include "tests/integrations/IntegracaoAmbiente.h"
#include "tests/support/Screen.h"

#include <memory>

namespace {

using testing_integracao::Ambiente;
using Resultado = fakes::RavexPeer::Resultado;

// The SQL in SetUp writes the same 44901 literally, both as the key of the integracao_api row and
// as id_api_ravex in the parameters, so changing this constant alone makes entra() fail on vIdApi.
// The invoice key 44901 in RavexViagem belongs to another table and has no tie to it.
constexpr int kApiRavex = 44901;

// A test on this fixture seeds its rows, logs in through entra(), sets the form's sequence fields,
// reopens the form's queries and calls an operation. It then checks two sides of the result: what
// the fake received (pedidos, corpo, corpoDe) and what the form stored or wrote (valor,
// linhasMemo).
class RavexTela : public ::testing::Test {
protected:
    // The order counts: sql() needs the environment's connection, and the fake must be running
    // before its base URL can be written into integracao_api.
    void SetUp() override {
        ambiente = std::make_unique<Ambiente>();
        peer.start();
        sql("INSERT INTO palun_mat.integracao_api (id_integracao_api, nome, url, usuario, senha) "
            "VALUES (44901, 'Ravex', :1, 'palun-ravex', 'senha-ravex')",
            {peer.baseUrl()});
        // The resource rows are built from the fake's own list of names and paths, so the names
        // the form asks for lead to paths the fake answers. Their keys run upward from 44950.
        int id = 44950;
        for (const auto& [nome, caminho] : fakes::RavexPeer::recursos())
            sql("INSERT INTO palun_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, "
                "stored_procedure) "
                "VALUES (:1, 44901, :2, :3)",
                {id++, nome, caminho});
        // 77 and 88 come back in the sent bodies, as unidadeId of an order and embarcadorId of a
        // trip. FormShow takes its API key from this row, which is what entra() checks.
        sql("UPDATE palun_ven.parametros SET layout_integracao = 'X', id_api_ravex = 44901, id_empresa_ravex = 77, "
            "id_embarcador_ravex = 88 WHERE codigo_empresa = 1");

        // This row carries no Ravex id, so the first run of an order has to send the customer type
        // before the reference point that refers to it.
        sql("INSERT INTO palun_fin.tipo_cliente (sequencial_tipo_cliente, descricao) VALUES (44001, 'VAREJO')");
        // The phone is stored with punctuation on purpose: the reference point is expected to
        // carry 6533334444, digits alone.
        sql("INSERT INTO palun_ven.entidade (id_entidade, nome, fone) VALUES (44201, 'MERCADO CENTRAL', '(65) 3333-4444')");
        sql("INSERT INTO palun_ven.entidade (id_entidade, nome) VALUES (44202, 'ACOUGUE BOM CORTE')");
        // Customer 44101 starts without state, city or reference point ids, so the look-ups and
        // the sends have work to do. The coordinates have decimals to show which separator reaches
        // the service.
        sql("INSERT INTO palun_fin.cliente (codigo_cliente, id_entidade, razao_social, cgc, inscricao_estadual, endereco, "
            "numero, "
            "bairro, cep, cidade, uf, latitude, longitude, sequencial_tipo_cliente) VALUES (44101, 44201, 'MERCADO CENTRAL "
            "LTDA', "
            "'12345678000190', '1312345', 'RUA A', '10', 'CENTRO', '78005000', 'Cuiabá', 'MT', -15.6, -56.1, 44001)");
        // Customer 44102 already has reference point 3002, which lets the trip tests use it
        // without sending any registry first.
        sql("INSERT INTO palun_fin.cliente (codigo_cliente, id_entidade, razao_social, cidade, uf, sequencial_tipo_cliente, "
            "id_integracao_ravex) VALUES (44102, 44202, 'ACOUGUE BOM CORTE', 'Várzea Grande', 'MT', 44001, 3002)");
        // The unit matters: for this KG product the weight of an invoice item is its quantity,
        // while the CX product below needs its gross weight of 12.5 as a factor.
        sql("INSERT INTO palun_ven.produto (sequencial_produto, codigo_produto, descricao, unidade_medida_indea, peso_bruto, "
            "peso_liquido) "
            "VALUES (44401, 901, 'PICANHA KG', 'KG', 1.5, 1.25)");
        sql("INSERT INTO palun_ven.produto (sequencial_produto, codigo_produto, descricao, unidade_medida_indea, peso_bruto, "
            "peso_liquido) "
            "VALUES (44402, 902, 'COSTELA CX', 'CX', 12.5, 12)");
        sql("INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, valor, data_emissao, data_entrega, "
            "sequencial_romaneio, ordem_carregamento) VALUES (44501, 1, 44101, 1234.5, DATE '2026-12-17', DATE '2026-12-20', "
            "44600, 1)");
        // The lower item key holds the higher product code (902) and the next one holds 901.
        // Sending order and product code order therefore differ, and the expected bodies can tell
        // which of the two a value follows.
        sql("INSERT INTO palun_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade, "
            "valor_unitario) VALUES (44511, 44501, 44402, 3, 25.75)");
        sql("INSERT INTO palun_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade, "
            "valor_unitario) VALUES (44512, 44501, 44401, 10.5, 49.9)");

        // The form gets no owner, so the fixture's pointer alone decides when it is destroyed.
        tela = std::make_unique<TF_IntegracaoMonitoramentoViagens>(nullptr);
        tela->vCodigoEmpresa = 1;
        // The order above belongs to loading list 44600, but the list's own row is added later, by
        // RavexViagem. Tests on the base fixture work from the order and not from the trip.
        tela->vSequencialRomaneio = 44600;
    }
    // The decimal separator is process-wide, so a test that changed it would affect later ones
    // unless it is put back here. The form is destroyed while the fake and the environment still
    // exist.
    void TearDown() override {
        core::DefaultFormatSettings().DecimalSeparator = separadorOriginal;
        tela.reset();
        peer.stop();
        ambiente.reset();
    }

    // The SQL texts hold accented names such as Cuiabá, so they are read as UTF-8 and not as
    // Latin-1. The values bind to :1, :2 and so on in list order.
    void sql(const char* texto, const QList<core::Variant>& valores = {}) {
        db::execSql(ambiente->conn(), QString::fromUtf8(texto), valores);
    }
    // A null column reads as an empty text here, which the unknown city test relies on. Queries
    // that need a visible marker for null use nvl instead.
    QString valor(const char* consulta) { return db::selectValue(ambiente->conn(), QString::fromUtf8(consulta)).toString(); }
    // Empty lines are dropped so that last() gives the last message and whole-list comparisons
    // don't depend on blank spacing in the memo.
    QStringList linhasMemo() {
        QStringList linhas;
        for (const QString& l : tela->memoRetorno->Lines())
            if (!l.isEmpty()) linhas << l;
        return linhas;
    }
    // FormShow has to run first, since it fills vIdApi from the parameters. The log-in's request
    // and messages are then thrown away, so that request 0 and the first memo line belong to the
    // operation under test. It returns void because the ASSERT macros need that.
    void entra() {
        tela->FormShow(nullptr);
        ASSERT_EQ(tela->vIdApi, kApiRavex);
        ASSERT_TRUE(tela->Autenticacao(kApiRavex, QStringLiteral("Authenticate")));
        peer.clearRequests();
        tela->memoRetorno->Clear();
    }
    // The requests after the log-in: "METHOD path".
    QStringList pedidos() {
        QStringList l;
        for (const auto& r : peer.requests()) l << QString::fromLatin1(r.method) + QLatin1Char(' ') + r.path;
        return l;
    }
    // The index counts from 0 since the last clearRequests(). An index past the end throws from
    // at() instead of reading outside the list.
    net::Json corpo(int i) { return net::parseObject(peer.requests().at(size_t(i)).body); }
    // The first match wins, so paths that are posted to several times, such as /api/produtos, are
    // read by index through corpo() instead. With no match a failure is recorded and an empty
    // object returned, which lets the test go on to its remaining checks.
    net::Json corpoDe(const QString& metodoCaminho) {
        const auto rs = peer.requests();
        for (const auto& r : rs)
            if (QString::fromLatin1(r.method) + QLatin1Char(' ') + r.path == metodoCaminho) return net::parseObject(r.body);
        ADD_FAILURE() << "no request " << metodoCaminho.toStdString();
        return net::Json::object();
    }

    // The order's registry as the Envia Pedidos action runs it, for vSequencialPedido alone.
    bool integraPedido() {
        // The list is emptied before the order goes in, so a second call within one test works on
        // that order alone and doesn't add to what the first call left.
        LimpaClausulaIn(1);
        InsereClausulaIn(1, core::Variant(tela->vSequencialPedido));
        return tela->OperacaoEnviaPedidoRavex(kApiRavex, QString());
    }

    std::unique_ptr<Ambiente> ambiente;
    // This user and password must match the ones SetUp writes into integracao_api, since the form
    // logs in with the stored row.
    fakes::RavexPeer peer{QStringLiteral("palun-ravex"), QStringLiteral("senha-ravex")};
    std::unique_ptr<TF_IntegracaoMonitoramentoViagens> tela;
    // It is read when the fixture object is built, before SetUp and before a test body can change
    // the separator, so TearDown has the true original to restore.
    QChar separadorOriginal = core::DefaultFormatSettings().DecimalSeparator;
};

// The whole chain runs in one call, with ids handed out upward from 6001: customer type 6001,
// reference point 6002, products 6003 and 6004, order 6005. State and city must come before the
// reference point because its body carries cidadeId.
TEST_F(RavexTela, ACustomerWithoutStateOrCityGetsBothBeforeItsReferencePoint) {
    // The fake's key for a state is the text that ends the request path, MT/Brasil. A city is
    // keyed by the id of its state first, so 11/Cuiabá is found only if the 11 returned here is
    // used in the next request.
    peer.conhece(QStringLiteral("estado"), QStringLiteral("MT/Brasil"), 11);
    peer.conhece(QStringLiteral("cidade"), QStringLiteral("11/Cuiabá"), 22);
    peer.proximoId(6001);
    entra();
    // The workstation's format must not reach the numbers.
    core::DefaultFormatSettings().DecimalSeparator = QLatin1Char('.');
    tela->vSequencialPedido = 44501;
    ASSERT_TRUE(integraPedido()) << linhasMemo().join(QLatin1Char('\n')).toStdString();

    // The order's id 6005 appears in the path of its items, so the items can't be sent until the
    // reply to the order has been stored.
    EXPECT_EQ(pedidos(),
              (QStringList{QStringLiteral("POST /api/grupos-referencia"), QStringLiteral("GET /api/estados/MT/Brasil"),
                           QStringLiteral("GET /api/estados/11/cidades/Cuiabá"), QStringLiteral("POST /api/pontos-referencia"),
                           QStringLiteral("POST /api/produtos"), QStringLiteral("POST /api/produtos"),
                           QStringLiteral("POST /api/pedidos"), QStringLiteral("POST /api/pedidos/6005/itens"),
                           QStringLiteral("POST /api/pedidos/6005/itens")}));
    EXPECT_EQ(net::dump(corpo(0)), QByteArray(R"({"nome":"VAREJO"})"));
    // Coordinates go out with a comma (-15,6) although the separator was set to a point just
    // before. The body also shows street and number joined as "RUA A, 10", null fields as empty
    // texts, and the two ids obtained earlier, 6001 and 22.
    EXPECT_EQ(
        net::dump(corpoDe(QStringLiteral("POST /api/pontos-referencia"))),
        QByteArray(R"({"codigo":"44101","tipoPessoa":"F","cnPjCpf":"12345678000190","numeroIdentificacao":"1312345",)"
                   R"("nome":"MERCADO CENTRAL LTDA","telefone":"6533334444","email":"","contato":"","endereco":"RUA A, 10",)"
                   R"("complemento":"","bairro":"CENTRO","cep":"78005000","latitude":"-15,6","longitude":"-56,1",)"
                   R"("grupoReferenciaId":"6001","cidadeId":"22"})"));
    // Type 6001 is kept on the customer type's row and not on the customer, so other customers of
    // that type can reuse it.
    EXPECT_EQ(valor("select id_integracao_ravex from palun_fin.tipo_cliente where sequencial_tipo_cliente = 44001"),
              QStringLiteral("6001"));
    // The three ids of the customer come from three separate replies: state 11, city 22, reference
    // point 6002.
    EXPECT_EQ(valor("select id_uf_ravex || '/' || id_cidade_ravex || '/' || id_integracao_ravex from palun_fin.cliente "
                    "where codigo_cliente = 44101"),
              QStringLiteral("11/22/6002"));

    // Requests 0 to 3 are the type, the two look-ups and the reference point, so 4 is the first
    // product. It is 902, following item 44511, and its weight keeps the comma: 12,5.
    const net::Json produto = corpo(4);
    EXPECT_EQ(net::dump(produto),
              QByteArray(R"({"codigo":"902","descricao":"COSTELA CX","unidade":"CX","pesoLiquido":"12","pesoBruto":"12,5"})"));
    // The order's body uses a point for decimals, 1234.5, where the product's weights use a comma.
    // The service gets both styles, so a shared number helper can't replace them without changing
    // one of the bodies.
    const net::Json pedido = corpoDe(QStringLiteral("POST /api/pedidos"));
    EXPECT_EQ(net::memberText(pedido, "valorPedido"), QStringLiteral("1234.5"));
    EXPECT_EQ(net::memberText(pedido, "estimativaEntrega"), QStringLiteral("2026-12-20T00:00:00.000Z"));
    EXPECT_EQ(net::memberText(pedido, "pesoBruto"), QStringLiteral("10.50")) << "the first product by code: 901, 10,5 kg";
    EXPECT_EQ(net::memberText(pedido, "pesoLiquido"), QStringLiteral("10.50"));
    EXPECT_EQ(net::memberText(pedido, "observacoes"), QString()) << "a null field is sent as an empty text";
    EXPECT_EQ(net::memberText(pedido, "unidadeId"), QStringLiteral("77"));
    EXPECT_EQ(net::memberText(pedido, "pontoReferenciaId"), QStringLiteral("6002"));
    // Requests 7 and 8 are the items. Their produtoId values 6003 and 6004 pair with the products
    // in sending order, and one body holds both styles: quantity 10,5 with a comma, unit value
    // 49.9 with a point.
    EXPECT_EQ(net::dump(corpo(7)), QByteArray(R"({"quantidade":"3","valorUnitario":"25.75","produtoId":"6003"})"));
    EXPECT_EQ(net::dump(corpo(8)), QByteArray(R"({"quantidade":"10,5","valorUnitario":"49.9","produtoId":"6004"})"));
    EXPECT_EQ(valor("select id_integracao_ravex from palun_ven.pedido where sequencial_pedido = 44501"), QStringLiteral("6005"));
    // Counting the stored ids shows that both items got one, without fixing which number went to
    // which item.
    EXPECT_EQ(
        valor("select count(*) from palun_ven.item_pedido where sequencial_pedido = 44501 and id_integracao_ravex is not null"),
        QStringLiteral("2"));

    const QStringList linhas = linhasMemo();
    EXPECT_TRUE(linhas.contains(QStringLiteral("Estado encontrado com sucesso...")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("Produto: 44402 enviado com sucesso!")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("Itens do Pedido: 44512 enviado com sucesso...")));

    // Everything stored: a second run sends nothing.
    peer.clearRequests();
    // The stored ids are what decides whether something is sent, so this run succeeds with an
    // empty request list.
    ASSERT_TRUE(integraPedido());
    EXPECT_TRUE(pedidos().isEmpty()) << pedidos().join(QLatin1Char(',')).toStdString();
}

// The name passed by the caller replaces the row's VAREJO and is trimmed: " Atacado " goes out as
// Atacado. The reply's id still lands on the type of the order's customer.
TEST_F(RavexTela, TheCustomerTypesNameIsTheCallersWhenItGivesOne) {
    entra();
    tela->vSequencialPedido = 44501;
    // The queries are opened for vSequencialPedido, so the field has to be set before this call.
    tela->abreQuerysPedidoRavex();
    ASSERT_TRUE(tela->enviarGrupoReferencia(kApiRavex, QStringLiteral("enviarGrupoReferencia"), QStringLiteral(" Atacado ")));
    EXPECT_EQ(net::dump(corpo(0)), QByteArray(R"({"nome":"Atacado"})"));
    // No proximoId() was called in this test, so 5001 is the first id the fake gives by itself.
    EXPECT_EQ(valor("select id_integracao_ravex from palun_fin.tipo_cliente where sequencial_tipo_cliente = 44001"),
              QStringLiteral("5001"));
    EXPECT_EQ(ambiente->log().last().identificador,
              QStringLiteral("Confirmação de Envio do Grupo de Referência Concluído INCLUSÃO"));
}

// The pair of ids goes to the delivery place when that place names a state, and to the customer
// otherwise. The test walks one order through the three situations.
TEST_F(RavexTela, TheStateAndCityIdsGoWhereTheOrdersStateComesFrom) {
    sql("INSERT INTO palun_fin.local_entrega (sequencial_local_entrega, codigo_cliente, endereco, cidade, uf) "
        "VALUES (44301, 44101, 'AV DAS TORRES', 'São Paulo', 'SP')");
    // This place has a city but no state. The missing state alone sends the look-up to the
    // customer, whose MT gives 51 and then 51/Cuiabá.
    sql("INSERT INTO palun_fin.local_entrega (sequencial_local_entrega, codigo_cliente, endereco, cidade) "
        "VALUES (44302, 44101, 'RUA SEM ESTADO', 'Cuiabá')");
    peer.conhece(QStringLiteral("estado"), QStringLiteral("SP/Brasil"), 35);
    peer.conhece(QStringLiteral("cidade"), QStringLiteral("35/São Paulo"), 3550);
    peer.conhece(QStringLiteral("estado"), QStringLiteral("MT/Brasil"), 51);
    peer.conhece(QStringLiteral("cidade"), QStringLiteral("51/Cuiabá"), 5103);
    // The expected texts are state id, slash, city id. A bare "/" means that both columns stayed
    // null, so a row also states where nothing may be written.
    const struct {
        const char* nome;
        const char* local;  // nullptr: none
        const char* local_ids;
        const char* cliente_ids;
    } casos[] = {
        {"delivery place with a state", "44301", "35/3550", "/"},
        {"delivery place without a state", "44302", "/", "51/5103"},
        {"no delivery place", nullptr, "/", "51/5103"},
    };
    entra();
    // Traced: place 44301 has SP, so 35 and 3550 go to it and the customer stays at "/"; place
    // 44302 has no state, so it stays at "/" and the customer gets 51/5103; with no place the
    // customer gets the same 51/5103.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The cases share one order and one customer. Ids left by the previous case would satisfy
        // the checks of the next one without anything being stored.
        sql("UPDATE palun_fin.local_entrega SET id_uf_ravex = NULL, id_cidade_ravex = NULL");
        sql("UPDATE palun_fin.cliente SET id_uf_ravex = NULL, id_cidade_ravex = NULL WHERE codigo_cliente = 44101");
        // A null value unlinks the delivery place, so the third case doesn't inherit 44302 from
        // the second.
        sql("UPDATE palun_ven.pedido SET sequencial_local_entrega = :1 WHERE sequencial_pedido = 44501",
            {c.local ? core::Variant(QString::fromUtf8(c.local)) : core::Variant()});
        tela->vErro = false;
        tela->vSequencialPedido = 44501;
        tela->abreQuerysPedidoRavex();
        ASSERT_TRUE(tela->ObterEstado(kApiRavex, QStringLiteral("obterEstado")));
        // The queries are not reopened between the two look-ups, yet the city's key begins with
        // the state id found a line earlier, so ObterCidade has to pick up what ObterEstado just
        // stored.
        ASSERT_TRUE(tela->ObterCidade(kApiRavex, QStringLiteral("obterCidade")));
        EXPECT_FALSE(tela->vErro);
        // Without a delivery place there is no row to read on that side, and the customer check
        // below carries the case alone.
        if (c.local) {
            EXPECT_EQ(valor(QStringLiteral("select id_uf_ravex || '/' || id_cidade_ravex from palun_fin.local_entrega "
                                           "where sequencial_local_entrega = %1")
                                .arg(QLatin1String(c.local))
                                .toUtf8()
                                .constData()),
                      QString::fromUtf8(c.local_ids));
        }
        EXPECT_EQ(valor("select nvl(id_uf_ravex, '') || '/' || nvl(id_cidade_ravex, '') from palun_fin.cliente where "
                        "codigo_cliente = 44101"),
                  QString::fromUtf8(c.cliente_ids));
    }
}

// The city name is one piece of the path, so its slash and accents must survive the way to the
// fake. A name the service doesn't know is an ordinary result: true, no error flag, a note in the
// memo.
TEST_F(RavexTela, ACityWithASlashOrAccentsArrivesIntactAndAnUnknownOneIsOnlyANote) {
    // The state id 35 is set by hand so that ObterCidade can run without ObterEstado. The doubled
    // apostrophe is SQL quoting; the stored name has a single one.
    sql("UPDATE palun_fin.cliente SET cidade = 'Santa Bárbara d''Oeste/Distrito', id_uf_ravex = 35 WHERE codigo_cliente = 44101");
    peer.conhece(QStringLiteral("cidade"), QStringLiteral("35/Santa Bárbara d'Oeste/Distrito"), 3547);
    entra();
    tela->vSequencialPedido = 44501;
    tela->abreQuerysPedidoRavex();
    ASSERT_TRUE(tela->ObterCidade(kApiRavex, QStringLiteral("obterCidade")));
    EXPECT_EQ(valor("select id_cidade_ravex from palun_fin.cliente where codigo_cliente = 44101"), QStringLiteral("3547"));
    EXPECT_EQ(pedidos().back(), QStringLiteral("GET /api/estados/35/cidades/Santa Bárbara d'Oeste/Distrito"));

    sql("UPDATE palun_fin.cliente SET cidade = 'Cidade Nova', id_cidade_ravex = NULL WHERE codigo_cliente = 44101");
    tela->memoRetorno->Clear();
    // The queries are not reopened after the change of name. The fake still knows the earlier
    // city, so the "not found" result also shows that the new name was the one asked for.
    ASSERT_TRUE(tela->ObterCidade(kApiRavex, QStringLiteral("obterCidade")));
    EXPECT_FALSE(tela->vErro);
    // The memo was cleared before the call, which makes this an exact check: one line for the
    // start, one for the miss, and no error text.
    EXPECT_EQ(linhasMemo(), (QStringList{QStringLiteral("Buscando Cidade..."), QStringLiteral("Cidade não encontrada")}));
    EXPECT_TRUE(valor("select id_cidade_ravex from palun_fin.cliente where codigo_cliente = 44101").isEmpty());
}

TEST_F(RavexTela, AStateLookUpWithoutItsResourceRaisesTheErrorFlagAndSendsNothing) {
    // The log-in uses another resource row, so entra() still works and the missing one is first
    // noticed in the look-up itself.
    sql("DELETE FROM palun_mat.integracao_recurso WHERE nome_recurso = 'obterEstado'");
    entra();
    tela->vSequencialPedido = 44501;
    tela->abreQuerysPedidoRavex();
    EXPECT_FALSE(tela->ObterEstado(kApiRavex, QStringLiteral("obterEstado")));
    EXPECT_TRUE(tela->vErro);
    EXPECT_TRUE(pedidos().isEmpty());
    // 999 is set with no request sent, so it doesn't come from a reply of the service. This
    // separates a local setup problem from an HTTP status.
    EXPECT_EQ(tela->vStatusCode, 999);
    EXPECT_TRUE(linhasMemo().contains(QStringLiteral("Atenção, recurso login não parametrizado no Console de Integração")));
}

// Every unsuccessful reply stores nothing; each failure style answers it its own way.
TEST_F(RavexTela, UnsuccessfulRepliesStoreNothingInEveryFailureStyle) {
    // The operations report failure in three ways, and one reply is put through each of them. The
    // last row is the contrast: success given as the text "true" is accepted like the boolean, so
    // there the ids are stored and nothing stops.
    const struct {
        const char* nome;
        Resultado resultado;
        bool pontoPara;         // the reference point (stop style) stops the action
        bool estadoAchado;      // the state look-up (error flag) found it
        bool produtoResultado;  // the product send (return false)
        bool itemTexto;         // the item send wrote a red line
    } casos[] = {
        {"success false", Resultado::Recusa, true, false, false, false},
        {"status 400", Resultado::Falha400, true, false, false, false},
        {"a text that is no JSON", Resultado::NaoJson, true, false, false, false},
        {"an id that is no positive integer", Resultado::IdInvalido, true, false, false, false},
        {"success as the text true", Resultado::SucessoTexto, false, true, true, false},
    };
    entra();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The rows shared by the cases are emptied, because the accepted reply stores ids and a
        // stored id would hide a failure to store one later.
        sql("UPDATE palun_fin.cliente SET id_integracao_ravex = NULL, id_uf_ravex = NULL WHERE codigo_cliente = 44101");
        sql("UPDATE palun_ven.produto SET id_integracao_ravex = NULL");
        sql("UPDATE palun_ven.item_pedido SET id_integracao_ravex = NULL");
        // The order keeps an id of its own, 6100, because its items are addressed under the order
        // and this test doesn't send the order.
        sql("UPDATE palun_ven.pedido SET id_integracao_ravex = 6100 WHERE sequencial_pedido = 44501");
        peer.conhece(QStringLiteral("estado"), QStringLiteral("MT/Brasil"), 51);
        tela->vErro = false;
        tela->vSequencialPedido = 44501;
        tela->abreQuerysPedidoRavex();
        tela->abreItensPedidoRavex();
        tela->memoRetorno->Clear();

        // The chosen result applies to the next request for that resource and is then used up, so
        // it is set again before each operation.
        peer.proximo(QStringLiteral("pontoReferencia"), c.resultado);
        bool parou = false;
        // In the stop style a failure leaves by EAbort and not by a return value, so the test
        // catches it to go on to the other styles. When nothing is thrown, the call has to return
        // true.
        try {
            EXPECT_TRUE(tela->enviarPontoReferencia(kApiRavex, QStringLiteral("enviarPontoReferencia")));
        } catch (const core::EAbort&) {
            parou = true;
        }
        EXPECT_EQ(parou, c.pontoPara);
        EXPECT_EQ(
            valor("select nvl(id_integracao_ravex, 0) from palun_fin.cliente where codigo_cliente = 44101") != QLatin1String("0"),
            !c.pontoPara);
        // The exception itself carries no details here. The form's fields hold them instead:
        // resource, identifier and the body that was sent, for whoever catches the abort.
        if (c.pontoPara) {
            EXPECT_EQ(tela->vRecurso, QStringLiteral("enviarPontoReferencia"));
            EXPECT_EQ(tela->vIdentificador, QStringLiteral("Envio de Ponto de Referência Pendente"));
            EXPECT_TRUE(tela->vJsonEnvio.startsWith(QLatin1String("{\"codigo\":\"44101\"")));
            EXPECT_TRUE(linhasMemo().last().startsWith(QStringLiteral("Atenção! Falha no Envio do Ponto de Referência - ")))
                << linhasMemo().join(QLatin1Char('|')).toStdString();
        }

        peer.proximo(QStringLiteral("estado"), c.resultado);
        // A refusal, a status 400, a broken text and a bad id are all treated by the look-up as
        // "not found": it returns true and leaves vErro down, and the missing id is the sign that
        // nothing was found.
        EXPECT_TRUE(tela->ObterEstado(kApiRavex, QStringLiteral("obterEstado")));
        EXPECT_FALSE(tela->vErro);
        EXPECT_EQ(valor("select nvl(id_uf_ravex, 0) from palun_fin.cliente where codigo_cliente = 44101") != QLatin1String("0"),
                  c.estadoAchado);
        if (!c.estadoAchado) {
            EXPECT_EQ(linhasMemo().last(), QStringLiteral("Estado não encontrada"));
        }

        peer.proximo(QStringLiteral("produto"), c.resultado);
        // The order has two products, and this field picks the one to send. The check on the
        // database below reads the same product.
        tela->vSequencialProduto = 44402;
        EXPECT_EQ(tela->enviarProdutos(kApiRavex, QStringLiteral("enviarProdutos")), c.produtoResultado);
        if (!c.produtoResultado) {
            EXPECT_TRUE(linhasMemo().last().startsWith(QStringLiteral("Atenção! Falha no Envio do Produto - ")));
        }
        EXPECT_EQ(valor("select nvl(id_integracao_ravex, 0) from palun_ven.produto where sequencial_produto = 44402") !=
                      QLatin1String("0"),
                  c.produtoResultado);

        // The item's check compares the whole memo, so the lines of the three earlier operations
        // must go first.
        tela->memoRetorno->Clear();
        peer.proximo(QStringLiteral("itemPedido"), c.resultado);
        tela->vSequencialItemPedido = 44511;
        EXPECT_EQ(tela->enviarItensPedido(kApiRavex, QStringLiteral("enviarItensPedido")), c.produtoResultado);
        // In contrast to the product, a refused item adds no failure line: the return value alone
        // tells, and the memo ends with the announcement of the send.
        if (!c.produtoResultado) {
            EXPECT_EQ(linhasMemo(), QStringList{QStringLiteral("Enviando Item: 44511")}) << "no text";
        }
    }
}

// A status 500 is handled differently from the refusals of the previous test. The item send now
// writes its failure line, and the state look-up returns false and raises vErro where a status 400
// left it returning true.
TEST_F(RavexTela, AServerErrorIsAFailureOfTheOperation) {
    // With an order id in place the item can be sent directly, and the failure comes from the
    // reply alone.
    sql("UPDATE palun_ven.pedido SET id_integracao_ravex = 6100 WHERE sequencial_pedido = 44501");
    entra();
    tela->vSequencialPedido = 44501;
    tela->abreQuerysPedidoRavex();
    tela->abreItensPedidoRavex();
    peer.proximo(QStringLiteral("itemPedido"), Resultado::Falha500);
    tela->vSequencialItemPedido = 44511;
    EXPECT_FALSE(tela->enviarItensPedido(kApiRavex, QStringLiteral("enviarItensPedido")));
    EXPECT_TRUE(linhasMemo().last().startsWith(QStringLiteral("Atenção! Falha no Envio de Itens do Pedido - ")));
    EXPECT_EQ(tela->vStatusCode, 500);
    peer.proximo(QStringLiteral("estado"), Resultado::Falha500);
    EXPECT_FALSE(tela->ObterEstado(kApiRavex, QStringLiteral("obterEstado")));
    EXPECT_TRUE(tela->vErro);
}

// Two vehicles share type 44801 but differ in tara, 6500.5 and 7100.75, and just the first has an
// owner. That lets a test see which vehicle a value of the type was taken from.
class RavexCarga : public RavexTela {
protected:
    void SetUp() override {
        // The base must run first: it creates the environment that sql() writes to.
        RavexTela::SetUp();
        sql("INSERT INTO palun_fro.tipo_frota (codigo_tipo, descricao, capacidade_m3, capacidade_kg) VALUES (44801, 'TRUCK BAU', "
            "45.5, 12000.25)");
        sql("INSERT INTO palun_fro.proprietario (codigo_proprietario, descricao, cnpj_cpf) VALUES (44811, 'TRANSPORTES RIO', "
            "'98765432000110')");
        sql("INSERT INTO palun_fro.equipamento (codigo_equipamento, numero_placa, tipo_rodado, numero_patrimonio, "
            "codigo_proprietario, "
            "codigo_tipo, tara_kg) VALUES (44701, 'QRS4E56', '02', 'F-12', 44811, 44801, 6500.5)");
        sql("INSERT INTO palun_fro.equipamento (codigo_equipamento, numero_placa, codigo_tipo, tara_kg) VALUES (44702, "
            "'TUV7W89', 44801, 7100.75)");
    }
};

TEST_F(RavexCarga, TheVehicleTypeKeepsTheCommaAndTheVehicleTheMixOfTheService) {
    peer.proximoId(7001);
    entra();
    core::DefaultFormatSettings().DecimalSeparator = QLatin1Char('.');
    // Vehicle 44701 is the one opened, yet the type's body carries a tara of 7100,75, the value of
    // the other vehicle of the same type.
    tela->abreQuerysVeiculoRavex(44701);
    ASSERT_TRUE(tela->enviarTipoVeiculo(kApiRavex, QStringLiteral("enviarTipoVeiculo")));
    // The point was set as the separator beforehand, so the commas in these numbers don't come
    // from the workstation's format. The type's name in the body is the owner's, TRANSPORTES RIO.
    EXPECT_EQ(
        net::dump(corpo(0)),
        QByteArray(
            R"({"nome":"TRANSPORTES RIO","peso":"45,5","cubagem":"12000,25","tara":"7100,75","descricao":"","ehCavalo":false})"));
    EXPECT_EQ(valor("select id_integracao_ravex from palun_fro.tipo_frota where codigo_tipo = 44801"), QStringLiteral("7001"));

    // Reopening brings in the type id 7001 that was just stored. The vehicle's body below needs it
    // as tipoVeiculoId.
    tela->abreQuerysVeiculoRavex(44701);
    // The flag is put in a known state, so the check after the call doesn't rest on an earlier
    // value. The look-up returns true although the carrier is missing, so the flag and not the
    // result says whether one was found.
    tela->vExisteTransportadora = false;
    ASSERT_TRUE(tela->localizarTransportadora(kApiRavex, QStringLiteral("localizarTransportadora")));
    EXPECT_FALSE(tela->vExisteTransportadora) << "success false: not found, no text";
    EXPECT_EQ(pedidos().last(), QStringLiteral("GET /api/transportadoras/98765432000110"));
    EXPECT_EQ(linhasMemo().last(), QStringLiteral("Localizando Transportadora..."));

    ASSERT_TRUE(tela->enviarVeiculoRavex(kApiRavex, QStringLiteral("enviarVeiculo")));
    // Unlike the type, the vehicle mixes styles within one body: 45.5 and 6500.5 with a point,
    // 12000,25 with a comma. transportadoraId is empty because the owner got no id from the
    // look-up.
    EXPECT_EQ(net::dump(corpoDe(QStringLiteral("POST /api/veiculos"))),
              QByteArray(R"({"transportadoraId":"","tipoVeiculoId":"7001","frota":"F-12","placa":"QRS4E56","peso":"45.5",)"
                         R"("cubagem":"12000,25","tara":"6500.5","eixos":"2","spot":false,"estrangeiro":false})"));
    EXPECT_EQ(valor("select id_integracao_ravex from palun_fro.equipamento where codigo_equipamento = 44701"),
              QStringLiteral("7002"));
}

TEST_F(RavexCarga, AFoundCarrierIsStoredOnTheOwnerAndAVehicleUpdateAddressesTheVehicle) {
    // The document number is stored with punctuation, and the fake knows it under the same text.
    // The look-up therefore succeeds only if the slash inside it reaches the fake as part of the
    // number.
    sql("UPDATE palun_fro.proprietario SET cnpj_cpf = '123.456/78-9' WHERE codigo_proprietario = 44811");
    peer.conhece(QStringLiteral("transportadora"), QStringLiteral("123.456/78-9"), 9001);
    entra();
    tela->abreQuerysVeiculoRavex(44701);
    ASSERT_TRUE(tela->localizarTransportadora(kApiRavex, QStringLiteral("localizarTransportadora")));
    EXPECT_TRUE(tela->vExisteTransportadora);
    EXPECT_EQ(valor("select id_integracao_ravex from palun_fro.proprietario where codigo_proprietario = 44811"),
              QStringLiteral("9001"));
    EXPECT_EQ(linhasMemo().last(), QStringLiteral("Atualização Transportadora enviado com sucesso..."));

    // Owner and vehicle both have a column named id_integracao_ravex, and by now both are filled,
    // with 9001 and 7300. The update's path has to use the vehicle's.
    sql("UPDATE palun_fro.equipamento SET id_integracao_ravex = 7300 WHERE codigo_equipamento = 44701");
    // The vehicle's id was written behind the form's back, so the queries are opened again before
    // the update reads it.
    tela->abreQuerysVeiculoRavex(44701);
    ASSERT_TRUE(tela->alterarVeiculoRavex(kApiRavex, QStringLiteral("alterarVeiculo")));
    EXPECT_EQ(pedidos().last(), QStringLiteral("PUT /api/veiculos/7300")) << "the vehicle's own id, not its owner's 9001";
    EXPECT_EQ(net::memberText(corpoDe(QStringLiteral("PUT /api/veiculos/7300")), "tara"), QStringLiteral("6500,5"));
    // An update leaves the stored id as it was; no new one is taken from the reply.
    EXPECT_EQ(valor("select id_integracao_ravex from palun_fro.equipamento where codigo_equipamento = 44701"),
              QStringLiteral("7300"));
}

// Loading list 44600 with two orders (the second loaded first), each billed by one invoice; the
// first invoice with two items (one in KG) and an active CT-e, the second with one item.
class RavexViagem : public RavexTela {
protected:
    void SetUp() override {
        RavexTela::SetUp();
        // Owner, vehicle and both customers are given their Ravex ids in this setup, so a trip run
        // has no registry to send and the request list holds trip calls alone.
        sql("INSERT INTO palun_fro.proprietario (codigo_proprietario, descricao, id_integracao_ravex) VALUES (44811, "
            "'TRANSPORTES RIO', 9001)");
        sql("INSERT INTO palun_fro.equipamento (codigo_equipamento, numero_placa, codigo_proprietario, id_integracao_ravex) "
            "VALUES (44701, 'QRS4E56', 44811, 7001)");
        sql("INSERT INTO palun_ven.romaneio (sequencial_romaneio, codigo_empresa, codigo_veiculo) VALUES (44600, 1, 44701)");
        sql("UPDATE palun_fin.cliente SET id_integracao_ravex = 3001 WHERE codigo_cliente = 44101");
        // This order has ordem_carregamento 2 and the base's 44501 has 1. The expected requests
        // deliver 44502 first, so the higher loading number gets delivery sequence 1.
        sql("INSERT INTO palun_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, sequencial_romaneio, "
            "ordem_carregamento) "
            "VALUES (44502, 1, 44102, 44600, 2)");
        // The two gross weights and totals add up to what the trip must carry: 120.5 + 30 = 150.5
        // and 2500.4 + 640 = 3140.4.
        nota(44901, 1001, 44911, 44501, 120.5, 118.25, 2500.4, 12);
        nota(44902, 1002, 44912, 44502, 30, 29.5, 640, 3);
        item(44921, 44901, "901", "KG", 10, 49.9);
        item(44922, 44901, "902", "CX", 2, 150);
        item(44923, 44902, "901", "KG", 5, 49.9);
        // The CT-e is tied to an invoice through the order: the document points to its journey,
        // the journey to order 44501, and that order is billed by invoice 44901. Order 44502 has
        // no such link.
        sql("INSERT INTO palun_fis.cte_viagem (id_cte_viagem, codigo_empresa) VALUES (44931, 1)");
        sql("INSERT INTO palun_fis.cte_viagem_pedido (id_cte_viagem_pedido, id_cte_viagem, sequencial_pedido) VALUES (44932, "
            "44931, 44501)");
        sql("INSERT INTO palun_fis.cte (id_cte, codigo_empresa, numero_documento, valor_prestacao_servico_total, data_emissao, "
            "situacao, "
            "id_cte_viagem) VALUES (44933, 1, 555, 310.2, to_date('18/12/2026 09:30:00', 'dd/mm/yyyy hh24:mi:ss'), 'A', 44931)");
        // Setting the first id here makes the ids in the paths predictable: the trip becomes 8001
        // and the rest follow in sending order.
        peer.proximoId(8001);
    }
    // An invoice needs two rows: the fiscal one, where the Ravex id is stored, and the outgoing
    // one, which ties it to the order and to loading list 44600. The two inserts bind the weights
    // and the total in different orders, so a change to one list doesn't carry over to the other.
    void nota(int id, int numero, int saida, int pedido, double bruto, double liquido, double total, int volumes) {
        sql("INSERT INTO palun_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, situacao, numero_documento, serie, peso_bruto, "
            "peso_liquido, valor_total, quantidade_volumes) VALUES (:1, 1, 'A', :2, '1', :3, :4, :5, :6)",
            {id, numero, bruto, liquido, total, volumes});
        sql("INSERT INTO palun_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, serie, sequencial_pedido, "
            "id_nota_fiscal, "
            "sequencial_romaneio, valor_total, peso_bruto, peso_liquido) VALUES (:1, 1, :2, '1', :3, :4, 44600, :5, :6, :7)",
            {saida, numero, pedido, id, total, bruto, liquido});
    }
    // The product is given by its code as text and not by its key. Weights aren't stored on the
    // item, so for units other than KG they come from the product that has this code.
    void item(int id, int nota, const char* produto, const char* unidade, double quantidade, double unitario) {
        sql("INSERT INTO palun_nfe.item_nota (id_item_nota, id_nota_fiscal, codigo_produto, descricao, unidade_medida, "
            "quantidade, "
            "valor_unitario) VALUES (:1, :2, :3, 'ITEM', :4, :5, :6)",
            {id, nota, QString::fromUtf8(produto), QString::fromUtf8(unidade), quantidade, unitario});
    }

    // The billed trip as the Envia action runs it.
    void enviaViagem() { tela->OperacaoEnviaRavex(kApiRavex, QString()); }
    // Gives one text with the trip's own id followed by three counts: orders with a delivery id,
    // invoices with an id, items with an id. A full run gives 8001|2|2|3, and 0|0|0|0 means that
    // nothing is stored.
    QString ids() {
        return valor(
            "select nvl(r.id_viagem_monitoramento, 0) || '|' || "
            "(select count(*) from palun_ven.pedido p where p.sequencial_romaneio = 44600 and p.id_entrega_monitoramento is not "
            "null) || '|' || "
            "(select count(*) from palun_nfe.nota_fiscal n where n.id_nota_fiscal in (44901, 44902) and "
            "n.id_integracao_monitoramento is not null) || '|' || "
            "(select count(*) from palun_nfe.item_nota i where i.id_nota_fiscal in (44901, 44902) and "
            "i.id_integracao_monitoramento is not null) "
            "from palun_ven.romaneio r where r.sequencial_romaneio = 44600");
    }
};

TEST_F(RavexViagem, TwoUnsentInvoicesSendTheirItemsUnderTheirOwnIdsAndDeliveries) {
    entra();
    // Set after the log-in and before the run, so the decimals of the trip's bodies are checked
    // under a format other than a comma.
    core::DefaultFormatSettings().DecimalSeparator = QLatin1Char('.');
    enviaViagem();
    ASSERT_FALSE(tela->vErro) << linhasMemo().join(QLatin1Char('\n')).toStdString();
    // Ids in order: trip 8001, deliveries 8002 (order 44502, loaded first) and 8003 (44501),
    // invoice 44901 8004 with items 8005 and 8006, invoice 44902 8007 with its item 8008.
    EXPECT_EQ(pedidos(), (QStringList{
                             QStringLiteral("GET /api/viagens-faturadas/identificador/44600"),
                             QStringLiteral("POST /api/viagens-faturadas"),
                             QStringLiteral("GET /api/viagens-faturadas/8001/entregas/ponto-referencia/3002"),
                             QStringLiteral("POST /api/viagens-faturadas/8001/entregas"),
                             QStringLiteral("GET /api/viagens-faturadas/8001/entregas/ponto-referencia/3001"),
                             QStringLiteral("POST /api/viagens-faturadas/8001/entregas"),
                             QStringLiteral("POST /api/viagens-faturadas/8001/entregas/8003/notas-fiscais"),
                             QStringLiteral("POST /api/viagens-faturadas/8001/entregas/8003/notas-fiscais/8004/itens"),
                             QStringLiteral("POST /api/viagens-faturadas/8001/entregas/8003/notas-fiscais/8004/itens"),
                             QStringLiteral("POST /api/viagens-faturadas/8001/entregas/8002/notas-fiscais"),
                             QStringLiteral("POST /api/viagens-faturadas/8001/entregas/8002/notas-fiscais/8007/itens"),
                         }));
    // Two deliveries, two invoices and 2 + 1 items, all under trip 8001.
    EXPECT_EQ(ids(), QStringLiteral("8001|2|2|3"));
    EXPECT_EQ(valor("select id_entrega_monitoramento from palun_ven.pedido where sequencial_pedido = 44502"),
              QStringLiteral("8002"));

    // Look-ups count in the index too: 0 asks for the trip and 1 creates it, 3 and 5 create the
    // deliveries, 6 and 9 are the invoices, and 7, 8 and 10 are the items.
    const net::Json viagem = corpo(1);
    EXPECT_EQ(net::memberText(viagem, "identificador"), QStringLiteral("44600"));
    EXPECT_EQ(net::memberText(viagem, "pesoBrutoTotal"), QStringLiteral("150.5"));
    EXPECT_EQ(net::memberText(viagem, "valor"), QStringLiteral("3140.4"));
    EXPECT_EQ(net::memberText(viagem, "embarcadorId"), QStringLiteral("88"));
    EXPECT_EQ(net::memberText(viagem, "transportadoraId"), QStringLiteral("9001"));
    EXPECT_EQ(net::memberText(viagem, "veiculoId"), QStringLiteral("7001"));
    EXPECT_EQ(viagem["possuiOrdemEspecial"], false);
    // The city proves which order this is: Várzea Grande belongs to customer 44102, so order 44502
    // went out first. Its weight of 30 is that of its own invoice.
    const net::Json entrega = corpo(3);
    EXPECT_EQ(net::memberText(entrega, "sequencia"), QStringLiteral("1"));
    EXPECT_EQ(net::memberText(entrega, "cidade"), QStringLiteral("Várzea Grande/MT"));
    EXPECT_EQ(net::memberText(entrega, "pesoBruto"), QStringLiteral("30"));
    EXPECT_TRUE(entrega["dataEstimadaInicioEntrega"].is_null());
    EXPECT_EQ(entrega["cubagem"], 0);

    // The CT-e members right after "ordemEspecial", only on the invoice a CT-e carries.
    QStringList membros;
    // The members are read in the order in which they were written, since this check is about
    // position and not just presence.
    const net::Json nota1 = corpo(6);
    for (auto it = nota1.begin(); it != nota1.end(); ++it) membros << QString::fromStdString(it.key());
    const int especial = int(membros.indexOf(QStringLiteral("ordemEspecial")));
    // indexOf gives -1 for a missing name, and mid(0, 3) would then quietly compare the first
    // three members. The test stops here instead.
    ASSERT_GE(especial, 0);
    EXPECT_EQ(membros.mid(especial + 1, 3),
              (QStringList{QStringLiteral("numeroCte"), QStringLiteral("dataEmissaoCte"), QStringLiteral("valorCte")}));
    // The stored 18/12/2026 09:30:00 comes out with the same clock time, with no shift for a time
    // zone.
    EXPECT_EQ(net::memberText(nota1, "dataEmissaoCte"), QStringLiteral("2026-12-18T09:30:00.000Z"));
    EXPECT_EQ(net::memberText(nota1, "valorCte"), QStringLiteral("310.2"));
    EXPECT_EQ(net::memberText(nota1, "pesoLiquido"), QStringLiteral("118.25"));
    // numeroPedido carries the id of the delivery, 8003, and not the order's own number 44501.
    // This ties the invoice to its own delivery even though the deliveries were created in the
    // opposite order.
    EXPECT_EQ(net::memberText(nota1, "numeroPedido"), QStringLiteral("8003"));
    const net::Json nota2 = corpo(9);
    EXPECT_FALSE(nota2.contains("numeroCte") || nota2.contains("dataEmissaoCte") || nota2.contains("valorCte"));
    EXPECT_EQ(net::memberText(nota2, "numeroPedido"), QStringLiteral("8002"));

    // KG: the quantity is both weights; another unit: the quantity times the product's gross weight.
    EXPECT_EQ(net::memberText(corpo(7), "pesoBruto"), QStringLiteral("10"));
    EXPECT_EQ(net::memberText(corpo(7), "pesoLiquido"), QStringLiteral("10"));
    // Worked out as 2 boxes times the gross weight of 12.5 of product 902, which gives 25.
    EXPECT_EQ(net::memberText(corpo(8), "pesoBruto"), QStringLiteral("25"));
    EXPECT_EQ(net::memberText(corpo(8), "valorUnitario"), QStringLiteral("150"));
    EXPECT_EQ(net::memberText(corpo(10), "valorUnitario"), QStringLiteral("49.9"));

    screen::snapshot(tela.get(), QStringLiteral("monitoramento_ravex_viagem"));

    // A new run finds everything sent.
    peer.clearRequests();
    // The fake is told about the trip so that the first look-up of the new run finds 8001 under
    // loading list 44600. Look-ups may still go out, so the check filters for POST.
    peer.conhece(QStringLiteral("localizaViagem"), QStringLiteral("44600"), 8001);
    enviaViagem();
    EXPECT_EQ(pedidos().filter(QStringLiteral("POST")), QStringList{});
}

// Trip, deliveries, invoices and two of the three items already have ids. What remains is item
// 44922, and the parents' stored ids have to build its path: 8500, 8501, 8510.
TEST_F(RavexViagem, AnInvoiceWithPartlySentItemsSendsOnlyTheMissingOnes) {
    sql("UPDATE palun_ven.romaneio SET id_viagem_monitoramento = 8500 WHERE sequencial_romaneio = 44600");
    sql("UPDATE palun_ven.pedido SET id_entrega_monitoramento = 8501 WHERE sequencial_pedido = 44501");
    sql("UPDATE palun_ven.pedido SET id_entrega_monitoramento = 8502 WHERE sequencial_pedido = 44502");
    sql("UPDATE palun_nfe.nota_fiscal SET id_integracao_monitoramento = 8510 WHERE id_nota_fiscal = 44901");
    sql("UPDATE palun_nfe.nota_fiscal SET id_integracao_monitoramento = 8520 WHERE id_nota_fiscal = 44902");
    sql("UPDATE palun_nfe.item_nota SET id_integracao_monitoramento = 8511 WHERE id_item_nota = 44921");
    sql("UPDATE palun_nfe.item_nota SET id_integracao_monitoramento = 8521 WHERE id_item_nota = 44923");
    entra();
    enviaViagem();
    EXPECT_EQ(pedidos().filter(QStringLiteral("POST")),
              QStringList{QStringLiteral("POST /api/viagens-faturadas/8500/entregas/8501/notas-fiscais/8510/itens")});
    // The fake's numbering starts at 8001 and nothing else was created, so the single item sent
    // gets that first id.
    EXPECT_EQ(valor("select id_integracao_monitoramento from palun_nfe.item_nota where id_item_nota = 44922"),
              QStringLiteral("8001"));

    // Sending the first invoice again shows its items as already integrated, each with its id.
    sql("UPDATE palun_nfe.nota_fiscal SET id_integracao_monitoramento = NULL WHERE id_nota_fiscal = 44901");
    tela->memoRetorno->Clear();
    // The invoice's id was just cleared in the database, and the reopened queries have to show it
    // as unsent.
    tela->abreQuerysViagemRavex();
    // The field takes the key of the fiscal invoice, 44901, and not the outgoing one, 44911.
    tela->vSequencialNota = 44901;
    ASSERT_TRUE(tela->enviarNotasFiscais(kApiRavex, QStringLiteral("enviarNotasFiscais")));
    const QStringList linhas = linhasMemo();
    // Both items keep their ids while their invoice is sent again, so they are reported and not
    // posted a second time.
    EXPECT_TRUE(linhas.contains(QStringLiteral("Item Nota Fiscal: 44921 já está integrado com Ravex")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("Item Nota Fiscal: 44922 já está integrado com Ravex")));
}

TEST_F(RavexViagem, ARefusedTripRaisesTheErrorFlagAndSendsNoDelivery) {
    peer.proximo(QStringLiteral("viagemFaturada"), Resultado::Recusa);
    entra();
    // Taken after the log-in, so rows logged before the trip don't count in the comparison at the
    // end.
    const auto linhasLog = ambiente->log().size();
    enviaViagem();
    EXPECT_TRUE(tela->vErro);
    // One request looks for the trip and one tries to create it. The raised flag then keeps the
    // deliveries from starting.
    EXPECT_EQ(pedidos().size(), 2);
    // The service's reply is shown in the memo as it came, not turned into a message of the form.
    EXPECT_EQ(linhasMemo().last(), QStringLiteral(R"({"success":false,"message":"Registro recusado pela Ravex"})"));
    EXPECT_EQ(ids(), QStringLiteral("0|0|0|0"));
    EXPECT_EQ(ambiente->log().size(), linhasLog) << "no log row for a refusal";
}

TEST_F(RavexViagem, ACancelSendsOnlyTheReasonAndClearsEveryId) {
    entra();
    enviaViagem();
    ASSERT_EQ(ids(), QStringLiteral("8001|2|2|3"));
    peer.clearRequests();

    peer.proximo(QStringLiteral("cancelamento"), Resultado::Recusa);
    // The result is true even though the service refused: it doesn't mean that the trip was
    // cancelled. Callers have to look at the stored ids or at the memo.
    EXPECT_TRUE(tela->cancelarViagemFaturada(kApiRavex, QStringLiteral("cancelarViagemFaturada")));
    EXPECT_EQ(ids(), QStringLiteral("8001|2|2|3")) << "success false clears nothing";
    EXPECT_TRUE(linhasMemo().last().contains(QLatin1String("\"success\":false")));

    // The refusal was used up by the first call, so the same call now succeeds. Its path still
    // needs the trip id 8001, which shows why a refusal must leave the ids in place.
    EXPECT_TRUE(tela->cancelarViagemFaturada(kApiRavex, QStringLiteral("cancelarViagemFaturada")));
    ASSERT_EQ(pedidos().size(), 2);
    EXPECT_EQ(pedidos()[1], QStringLiteral("PUT /api/viagens-faturadas/8001/cancelar"));
    EXPECT_EQ(peer.requests()[1].body, QByteArray(R"({"motivoId":20020})"));
    // The ids are cleared on all four levels together. An id left on a delivery or an item would
    // make the next run skip it.
    EXPECT_EQ(ids(), QStringLiteral("0|0|0|0"));
    EXPECT_EQ(linhasMemo().last(), QStringLiteral("Viagem Faturada cancelada com sucesso"));

    // The trip is then sent again in full.
    peer.clearRequests();
    enviaViagem();
    // One trip, two deliveries, two invoices and three items make 8.
    EXPECT_EQ(pedidos().filter(QStringLiteral("POST")).size(), 8);
}

// The clearing is all or nothing: when the last level fails, the levels already cleared must come
// back. The service has accepted the cancel by then, so the database still holds ids of a trip
// that is cancelled there.
TEST_F(RavexViagem, ADatabaseErrorWhileClearingClearsNoId) {
    entra();
    enviaViagem();
    ASSERT_EQ(ids(), QStringLiteral("8001|2|2|3"));
    // The items' column out of reach: the last clearing fails.
    ambiente->renomeiaColuna(QStringLiteral("palun_nfe"), QStringLiteral("item_nota"), QStringLiteral("id_integracao_monitoramento"),
                             QStringLiteral("id_integracao_monitoramento_x"));
    tela->memoRetorno->Clear();
    // A database failure gives false, where a refusal by the service gives true.
    EXPECT_FALSE(tela->cancelarViagemFaturada(kApiRavex, QStringLiteral("cancelarViagemFaturada")));
    // The column gets its name back before ids() runs, because that query reads it.
    ambiente->renomeiaColuna(QStringLiteral("palun_nfe"), QStringLiteral("item_nota"), QStringLiteral("id_integracao_monitoramento_x"),
                             QStringLiteral("id_integracao_monitoramento"));
    EXPECT_EQ(ids(), QStringLiteral("8001|2|2|3")) << "nothing cleared";
    const QString texto = linhasMemo().join(QLatin1Char('\n'));
    // The user is told that the cancel did happen on the service's side, and the usual success
    // line must not appear next to it.
    EXPECT_TRUE(texto.contains(QStringLiteral("Atenção! A Viagem Faturada foi cancelada na Ravex")));
    EXPECT_FALSE(texto.contains(QLatin1String("Viagem Faturada cancelada com sucesso")));
}

TEST_F(RavexViagem, TheLogInPasswordAndTokenNeverReachTheLogs) {
    entra();
    enviaViagem();
    // entra() threw away the request of its own log-in, so a second one is made to have it among
    // the requests inspected below.
    tela->Autenticacao(kApiRavex, QStringLiteral("Authenticate"));
    for (const auto& r : peer.requests()) {
        EXPECT_FALSE(r.body.contains("senha-ravex"));
        // The loop looks at the header values, with the header's name printed on failure to show
        // where the text appeared.
        for (const auto& [nome, valorCabecalho] : r.headers)
            EXPECT_FALSE(valorCabecalho.contains("tok-ravex")) << nome.toStdString();
    }
    for (const auto& l : ambiente->log()) {
        // The sent and the returned text are both searched, since the password would appear in the
        // first and a token in the second.
        EXPECT_FALSE((l.jsonEnvio + l.jsonRetorno).contains(QLatin1String("senha-ravex")));
        EXPECT_FALSE((l.jsonEnvio + l.jsonRetorno).contains(QLatin1String("tok-ravex")));
    }
}

}  // namespace

namespace {

// The demo's Birigui company sends loading list 44100 to the fake the demo's services start.
TEST(RavexDemo, TheDemosBilledLoadingListReachesItsFake) {
    // This test stands apart from the fixture: it seeds nothing and uses the demo rows that the
    // environment brings, company 22001 with API row 44001. The steps are called one by one here
    // instead of through OperacaoEnviaRavex.
    Ambiente ambiente;
    auto peer = fakes::demo::ravexRest();
    peer->start();
    // The demo row is pointed at the address of the fake just started, which has to happen before
    // the form logs in with that row.
    db::execSql(
        ambiente.conn(),
        QStringLiteral("UPDATE palun_mat.integracao_api SET url = :1, senha = 'qualquer' WHERE id_integracao_api = 44001"),
        {peer->baseUrl()});
    // The form is declared after the environment and the fake, so it is destroyed before them.
    TF_IntegracaoMonitoramentoViagens tela(nullptr);
    tela.vCodigoEmpresa = 22001;
    tela.vSequencialRomaneio = 44100;
    tela.FormShow(nullptr);
    ASSERT_EQ(tela.vIdApi, 44001);
    ASSERT_TRUE(tela.Autenticacao(44001, QStringLiteral("Authenticate")));
    tela.openQuerys(QStringLiteral("MonitoramentoRavex"));
    ASSERT_FALSE(tela.Q_ViagemFaturada.IsEmpty());
    ASSERT_TRUE(tela.enviarViagemFaturada(44001, QStringLiteral("enviarViagemFaturada")));
    // The queries are opened again after the trip is sent, so the deliveries that follow can see
    // its new id.
    tela.openQuerys(QStringLiteral("MonitoramentoRavex"));
    EXPECT_EQ(tela.Q_Entregas.RecordCount(), 2);
    EXPECT_EQ(tela.Q_NotasFiscais.RecordCount(), 2);
    for (tela.Q_Entregas.First(); !tela.Q_Entregas.Eof(); tela.Q_Entregas.Next()) {
        // The query's cursor only supplies the key; the form sends the order named by this field,
        // so the field is set on each row before the call.
        tela.vSequencialPedido = tela.Q_Entregas.FieldByName(QStringLiteral("sequencial_pedido")).AsFloat();
        ASSERT_TRUE(tela.enviarEntrega(44001, QStringLiteral("enviarEntregas")));
    }
    // Opened once more so that the delivery ids just stored are available to the invoice, whose
    // path needs them.
    tela.openQuerys(QStringLiteral("MonitoramentoRavex"));
    // The query stands on its first row after opening. One of the two invoices is sent, and the
    // count below expects it to be 44101 with both of its items.
    tela.vSequencialNota = tela.Q_NotasFiscais.FieldByName(QStringLiteral("id_nota_fiscal")).AsFloat();
    ASSERT_TRUE(tela.enviarNotasFiscais(44001, QStringLiteral("enviarNotasFiscais")));
    EXPECT_FALSE(tela.vErro);
    EXPECT_EQ(
        db::selectValue(ambiente.conn(), QStringLiteral("select count(*) from palun_nfe.item_nota where id_nota_fiscal = 44101 "
                                                        "and id_integracao_monitoramento is not null"))
            .toInt(),
        2);
    peer->stop();
}

}  // namespace
