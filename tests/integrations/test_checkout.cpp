// The card checkout against the fake service: the client's connection and calls with their log
// rows, the payment link, the payments, capture and void with what each records on the order.
#include "CheckoutAmbiente.h"

#include "fakes/DemoServices.h"
#include "frame/U_Global_Library_PDV.h"
#include "integrations/rest/Cielo_API_Checkout.h"
#include "integrations/rest/KalvetorCheckout_API_Conn.h"
#include "platform/core/DateTime.h"
#include "TestPaths.h"

#include <QFile>

#include <functional>

namespace teste_checkout {

using testing_integracao::AmbienteCheckout;
using testing_integracao::kPedido;
using testing_integracao::kSegredoCielo;

// Id of the integration_api row these tests call through. The SQL below spells the same 38501 as a
// literal, so changing it here means changing those statements too.
const QString kApi = QStringLiteral("38501");

// Expected error text built with the same two functions, RetornaJsonErro and net::dump, so
// comparisons are exact down to spacing. It therefore shows which message was returned, not what
// the JSON wrapper looks like.
QString erro(const QString& mensagem) { return QString::fromUtf8(net::dump(integracao::RetornaJsonErro(mensagem))); }

// One row of integracao_log. In the cases below, resolve is 0 for the row of a 2xx call and 1 for
// the others, even where the call itself answers OK, as with the expired link.
struct Linha {
    QString situacao, jsonRetorno, identificador;
    int resolve = 0;
};

// Reads the log rows in the order of their ids. The lower bound on the resource id drops rows of
// lower-numbered resources and, since NULL compares as unknown in SQL, rows with no resource at
// all. An empty list therefore means no row for these resources, not an empty table.
QList<Linha> log(AmbienteCheckout& a) {
    QList<Linha> linhas;
    auto st = a.conn().prepare(QStringLiteral("SELECT situacao, json_retorno, identificador, resolve_integracao FROM palun_mat.integracao_log "
                                              "WHERE id_integracao_recurso >= 38501 ORDER BY id_integracao_log"));
    // The rows are appended by position, so the order of the selected columns must stay that of
    // the fields of Linha.
    st->execute();
    while (st->fetch()) linhas.append({st->value(0).toString(), st->value(1).toString(), st->value(2).toString(), st->value(3).toInt()});
    return linhas;
}

// Stores the token the fake currently holds with a validity one day ahead, so an operation finds
// it still good and asks for no new one. Tests that count requests rely on this: only the
// operation's own call is then seen. Call it before stopping the fake or changing its token.
void tokenValido(AmbienteCheckout& a) {
    a.exec(QStringLiteral("UPDATE palun_mat.integracao_api SET token = :1, validade_token = SYSDATE + 1 WHERE id_integracao_api = 38501"),
           {a.cielo.tokenAtual()});
}

// Restores the shared data module and frees the shared object however the test ends.
struct SemModulo {
    // Member initialisers run before the constructor body, so the pointer is saved here before it
    // is set to null.
    TDataModule_Library* guardado = DataModule_Library;
    SemModulo() { DataModule_Library = nullptr; }
    // The module goes back first, then the shared object is freed. The test below also frees that
    // object halfway, so LiberaGlobal_Library runs a second time here, with nothing left to free.
    ~SemModulo() {
        DataModule_Library = guardado;
        LiberaGlobal_Library();
    }
};

// Goes through the places a connection can come from, taking them away one by one: first the data
// module, then the shared object alone, then neither. The order matters, because each block
// depends on what the one before it left in place.
TEST(CheckoutConexao, TheConnectionOpensOnFirstUseFromDataBaseOrTheSharedObjectOrSaysItCannot) {
    AmbienteCheckout a;
    {
        TKalvetorCheckoutConn c;
        EXPECT_FALSE(c.FDConnection.Connected()) << "creating the client logs nothing in";
        // Asking about a resource is enough to open the connection. The name is given as "token"
        // here and as "Token" further down, and both are found, so the case of that letter does
        // not count.
        EXPECT_TRUE(c.RecursoHabilitado(kApi, QStringLiteral("token")));
        EXPECT_TRUE(c.FDConnection.Connected());
        EXPECT_EQ(c.RetornaNomeServico(kApi, QStringLiteral("CapturarTransacao")), QStringLiteral("orders"));
        // A resource with no configuration gives back the name it was asked for instead of an
        // empty text.
        EXPECT_EQ(c.RetornaNomeServico(kApi, QStringLiteral("Desconhecido")), QStringLiteral("Desconhecido"));
    }
    // Called for its effect only: the shared object has to exist before SemModulo hides the data
    // module, as the next client has nothing else to connect with.
    Global_Library();
    {
        SemModulo semModulo;
        {
            TKalvetorCheckoutConn c;
            EXPECT_TRUE(c.RecursoHabilitado(kApi, QStringLiteral("Token"))) << "the shared object's log-in";
            EXPECT_FALSE(c.RecursoHabilitado(QStringLiteral("1"), QStringLiteral("Token")));
        }
        // With the data module hidden and the shared object gone there is no source left, so the
        // clients made from here on must report the failure.
        LiberaGlobal_Library();
        TCieloCheckout checkout;
        QString json;
        EXPECT_EQ(checkout.CapturarTransacao(kPedido, json), QStringLiteral("Não foi possível conectar ao banco de dados."));
        int status = 0;
        TKalvetorCheckoutConn c;
        // The same failure takes two forms: TCieloCheckout returns the bare message above, while
        // RequestJson wraps it as a JSON error.
        EXPECT_EQ(c.RequestJson(kApi, QStringLiteral("G"), QStringLiteral("orders"), QStringLiteral("CapturarTransacao"), kPedido,
                                net::Json::object(), QString(), status, json, QStringLiteral("G"), TAutenticacao::OAUTH2, false, true),
                  erro(QStringLiteral("Não foi possível conectar ao banco de dados.")));
    }
    EXPECT_TRUE(a.cielo.requests().empty());
}

// One call of RequestJson and all it should leave behind. prepara runs on a fresh environment
// before the client exists, so it can change the stored address or token, or stop the service.
struct CasoRequest {
    const char* nome;
    std::function<void(AmbienteCheckout&)> prepara;
    QString operacao, servico, recurso, parametro;
    // Passed as the last two arguments of RequestJson. An empty 404 turns into OK with an
    // expired-link reply when verifica is true and vigente is false; with both true the same 404
    // stays an error.
    bool verifica = false, vigente = true;
    QString resultado;
    int status = 0;
    QString retorno;  // AJsonRetorno; "*" for the expired-link object
    // Token requests would count here as well. The 401 case expects a single request, which shows
    // that RequestJson sends the call with what is stored and does not fetch a token itself.
    int pedidos = 1;  // requests that reached the service
    QList<Linha> linhas;
};

// Runs the table below, checking for each case the returned text, the HTTP status, the reply and
// the log row together, since a change in the error path tends to move more than one of them.
TEST(CheckoutConexao, EveryOutcomeOfACallGivesItsResultStatusReplyAndLogRow) {
    const QString pendenteCliente = QStringLiteral("Integração Pendente (Cliente)");
    const QString semUrl = erro(QStringLiteral("URL API não informado."));
    const QString semTls = erro(QStringLiteral("Endereço da API deve usar https."));
    const QString naoAutorizado = QStringLiteral(R"({"message":"Unauthorized"})");
    const QList<CasoRequest> casos = {
        {"no address", [](AmbienteCheckout& a) { a.exec(QStringLiteral("UPDATE palun_mat.integracao_api SET url = NULL WHERE id_integracao_api = 38501")); },
         "I", "links", "CriarLinkPagamento", {}, false, true, semUrl, 500, semUrl, 0,
         {{QStringLiteral("Integração Pendente (Servidor)"), semUrl, QStringLiteral("INCLUSÃO"), 1}}},
        {"plain http away from this machine",
         [](AmbienteCheckout& a) { a.exec(QStringLiteral("UPDATE palun_mat.integracao_api SET url = 'http://checkout.example/api/' WHERE id_integracao_api = 38501")); },
         "I", "links", "CriarLinkPagamento", {}, false, true, semTls, 500, semTls, 0,
         {{QStringLiteral("Integração Pendente (Servidor)"), semTls, QStringLiteral("INCLUSÃO"), 1}}},
        {"2xx", tokenValido, "G", "orders", "ConsultarPagamentoCheckoutOrderNumber", "ord-1", false, true, "OK", 200,
         R"({"payment":{"status":"PENDING"}})", 1,
         {{QStringLiteral("Integração Concluida"), R"({"payment":{"status":"PENDING"}})", QStringLiteral("CONSULTA"), 0}}},
        {"4xx with a body", [](AmbienteCheckout&) {}, "G", "orders", "ConsultarPagamentoCheckoutOrderNumber", "ord-1", false, true,
         erro(QStringLiteral("Erro ao executar ") + naoAutorizado), 401, naoAutorizado, 1,
         {{pendenteCliente, erro(QStringLiteral("Erro ao executar ") + naoAutorizado), QStringLiteral("CONSULTA"), 1}}},
        {"404 empty on an authorisation no longer valid", tokenValido, "G", "links", "ConsultarPagamentoIDLink", "lnk-sumiu/payments",
         true, false, "OK", 404, "*", 1, {{pendenteCliente, QString(), QStringLiteral("CONSULTA"), 1}}},
        {"404 empty while the authorisation is valid", tokenValido, "G", "links", "ConsultarPagamentoIDLink", "lnk-sumiu/payments",
         true, true, erro(QStringLiteral("Erro ao executar ")), 404, QString(), 1,
         {{pendenteCliente, erro(QStringLiteral("Erro ao executar ")), QStringLiteral("CONSULTA"), 1}}},
        {"service stopped", [](AmbienteCheckout& a) { tokenValido(a); a.cielo.stop(); }, "U", "orders", "CapturarTransacao",
         "ord-1/capture", false, true, erro(QStringLiteral("Erro ao executar ")), 0, QString(), 0,
         {{QStringLiteral("Conexão Recusada (Servidor não está online)"), erro(QStringLiteral("Erro ao executar ")),
           QStringLiteral("ALTERAÇÃO"), 1}}},
        {"no resource name", tokenValido, "G", "orders", "", "ord-1", false, true, "OK", 200, R"({"payment":{"status":"PENDING"}})", 1, {}},
    };
    for (const CasoRequest& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // A new environment for each case, so requests and log rows of an earlier case cannot be
        // counted in this one.
        AmbienteCheckout a;
        a.cielo.pagamentoPedido(QStringLiteral("ord-1"), R"({"payment":{"status":"PENDING"}})");
        caso.prepara(a);
        TKalvetorCheckoutConn c;
        int status = 0;
        // A leftover value, so the cases that expect an empty reply prove that RequestJson clears
        // the variable instead of leaving the caller's old text in it.
        QString retorno = QStringLiteral("antigo");
        const QString resultado = c.RequestJson(kApi, caso.operacao, caso.servico, caso.recurso, kPedido, net::Json::object(),
                                                caso.parametro, status, retorno, caso.operacao, TAutenticacao::OAUTH2,
                                                caso.verifica, caso.vigente);
        EXPECT_EQ(resultado, caso.resultado);
        EXPECT_EQ(status, caso.status);
        // The service sent an empty body in this case, so the object comes from the client. It has
        // the shape of a real payments reply, which lets the caller read it in the same way; the
        // price is the text "0", not a number.
        if (caso.retorno == QLatin1String("*")) {
            const net::Json j = net::parseObject(retorno.toUtf8());
            EXPECT_EQ(j["orders"][0]["payment"]["status"], "EXPIRED");
            EXPECT_EQ(j["orders"][0]["payment"]["price"], "0");
        } else {
            EXPECT_EQ(retorno, caso.retorno);
        }
        EXPECT_EQ(static_cast<int>(a.cielo.requests().size()), caso.pedidos);
        const QList<Linha> linhas = log(a);
        // ASSERT, because the loop indexes both lists. It leaves the whole test, so the cases
        // after a failing one do not run.
        ASSERT_EQ(linhas.size(), caso.linhas.size());
        for (int i = 0; i < linhas.size(); ++i) {
            EXPECT_EQ(linhas[i].situacao, caso.linhas[i].situacao);
            EXPECT_EQ(linhas[i].jsonRetorno, caso.linhas[i].jsonRetorno);
            EXPECT_EQ(linhas[i].identificador, caso.linhas[i].identificador);
            EXPECT_EQ(linhas[i].resolve, caso.linhas[i].resolve);
        }
    }
}

// Both calls use the same order as key and both fail, as no token is stored. The second must add
// its own row and leave the first still marked for resolution.
TEST(CheckoutConexao, TwoCallsWithOneKeyLeaveTwoRowsAndTheParameterFollowsTheServiceAfterASlash) {
    AmbienteCheckout a;
    TKalvetorCheckoutConn c;
    for (int i = 0; i < 2; ++i) {
        int status = 0;
        QString retorno;
        EXPECT_NE(c.RequestJson(kApi, QStringLiteral("G"), QStringLiteral("orders"), QStringLiteral("ConsultarPagamentoCheckoutOrderNumber"),
                                kPedido, net::Json::object(), i == 0 ? QString() : QStringLiteral("ord-7"), status, retorno,
                                QStringLiteral("G"), TAutenticacao::OAUTH2, false, true),
                  QStringLiteral("OK"));
    }
    const QList<Linha> linhas = log(a);
    ASSERT_EQ(linhas.size(), 2);
    EXPECT_EQ(linhas[0].resolve, 1);
    EXPECT_EQ(linhas[1].resolve, 1) << "this client never supersedes a row";
    const auto pedidos = a.cielo.requests();
    ASSERT_EQ(pedidos.size(), 2u);
    // An empty parameter adds no trailing slash: the first call goes to /orders, the second to
    // /orders/ord-7.
    EXPECT_EQ(pedidos[0].path, QStringLiteral("/orders"));
    EXPECT_EQ(pedidos[1].path, QStringLiteral("/orders/ord-7"));
    EXPECT_EQ(pedidos[1].header("Content-Type"), QByteArray("application/json"));
}

// Reads an expected body from the source tree. A file that cannot be opened gives an empty text,
// so the comparison fails instead of the test crashing. Trimming removes the line end an editor
// leaves at the end of the file.
QString golden(const QString& nome) {
    QFile f(testpaths::source(QStringLiteral("/tests/integrations/golden/") + nome));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).trimmed();
}

// Follows one link through its whole life on a single environment. The steps depend on each other:
// creating stores id_link on the order, updating, reading and deleting use it, and deleting clears
// it.
TEST(CheckoutLink, TheLinkIsPostedAsTheGoldenAndItsAnswerRecordedThenUpdatedReadAndDeleted) {
    AmbienteCheckout a;
    // The validity comes as ISO text with milliseconds and a Z. It is expected in the history as
    // 02/01/2027 03:04:05, the same clock time, so no shift to a local zone is applied.
    a.cielo.validadeLink(QStringLiteral("2027-01-02T03:04:05.000Z"));
    a.exec(QStringLiteral("INSERT INTO palun.processo_notificacao (id_processo_notificacao, descricao) VALUES (38501, 'Link de pagamento')"));
    a.exec(QStringLiteral("INSERT INTO palun.auto_texto (id_auto_texto, id_processo_notificacao, assunto, mensagem) "
                          "VALUES (38501, 38501, 'Seu link', 'Pague pelo link <<LINK>> até amanhã')"));
    // Ties the text to the order through its kind of charge. This is what makes creating a link
    // also write a notification, with <<LINK>> replaced by the address the service returned.
    a.exec(QStringLiteral("UPDATE palun_fin.especie_cobranca SET id_auto_texto_integracao = 38501 WHERE id_especie_cobranca = 38501"));
    TCieloCheckout checkout;
    QString json;
    ASSERT_EQ(checkout.CriarLinkPagamento(kPedido, json), QStringLiteral("OK"));
    EXPECT_EQ(a.valor(QStringLiteral("SELECT tipo || ' ' || assunto || ' ' || mensagem || ' ' || tabela || ' ' || chave || ' ' || enviado "
                                     "FROM palun.notificacao WHERE id_processo_notificacao = 38501")).toString(),
              QStringLiteral("E Seu link Pague pelo link https://cielo.link/lnk-1 até amanhã PALUN_VEN.PEDIDO 38501 0"));
    EXPECT_EQ(a.cielo.tokensEmitidos(), 1) << "no token yet: one is made first";
    EXPECT_EQ(a.valor(QStringLiteral("SELECT token FROM palun_mat.integracao_api WHERE id_integracao_api = 38501")).toString(),
              a.cielo.tokenAtual());
    // Two requests are expected: index 0 is the one for the token, index 1 the link itself.
    auto pedidos = a.cielo.requests();
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[1].method, QByteArray("POST"));
    EXPECT_EQ(pedidos[1].path, QStringLiteral("/links"));
    // Compared as text, not as parsed JSON, so the order of the keys, the spacing and the number
    // formats all have to match the golden file.
    EXPECT_EQ(QString::fromUtf8(pedidos[1].body), golden(QStringLiteral("checkout_link.json")));
    // The two situations are joined without a space: EP is situacao E followed by cartao_situacao
    // P.
    EXPECT_EQ(a.valor(QStringLiteral("SELECT id_link || ' ' || url_link || ' ' || situacao || cartao_situacao || ' ' || "
                                     "perc_acresc_pre_autorizado FROM palun_ven.pedido WHERE sequencial_pedido = 38501")).toString(),
              QStringLiteral("lnk-1 https://cielo.link/lnk-1 EP 10"));
    // The comma in 895,13 comes from the D in the format, which follows the session's decimal
    // separator. The same amount travels to the service in cents: 895.13 x 100 = 89513.
    EXPECT_EQ(a.valor(QStringLiteral("SELECT operacao || ' ' || status || ' ' || TO_CHAR(valor, 'fm9999D00') || ' ' || "
                                     "TO_CHAR(vigencia_autorizacao, 'DD/MM/YYYY HH24:MI:SS') || ' ' || link_preautorizacao "
                                     "FROM palun_ven.historico_transacao_cartao WHERE sequencial_pedido = 38501")).toString(),
              QStringLiteral("A 1 895,13 02/01/2027 03:04:05 https://cielo.link/lnk-1"));

    // Updating sends a PUT to the stored link id. Its body is not the one used to create the link:
    // showDescription is left out, while the price stays a text in cents.
    ASSERT_EQ(checkout.AtualizarLinkPagamento(kPedido, json), QStringLiteral("OK"));
    pedidos = a.cielo.requests();
    EXPECT_EQ(pedidos.back().method, QByteArray("PUT"));
    EXPECT_EQ(pedidos.back().path, QStringLiteral("/links/lnk-1"));
    EXPECT_FALSE(pedidos.back().body.contains("showDescription"));
    EXPECT_TRUE(pedidos.back().body.contains(R"("price":"89513")"));
    ASSERT_EQ(checkout.ConsultarLinkPagamento(kPedido, json), QStringLiteral("OK"));
    EXPECT_EQ(a.cielo.requests().back().method, QByteArray("GET"));
    // Creating, updating and reading each add an 'A' row, hence three by now.
    EXPECT_EQ(a.conta(QStringLiteral("SELECT COUNT(*) FROM palun_ven.historico_transacao_cartao WHERE operacao = 'A' AND sequencial_pedido = 38501")), 3);
    EXPECT_EQ(a.cielo.tokensEmitidos(), 1) << "the token is reused while valid";

    // Deleting empties both link columns, shown as the two dashes, and moves only the card
    // situation, from P to C; situacao stays E.
    ASSERT_EQ(checkout.ExcluirLinkPagamento(kPedido, json), QStringLiteral("OK"));
    EXPECT_FALSE(a.cielo.linkExiste(QStringLiteral("lnk-1")));
    EXPECT_EQ(a.valor(QStringLiteral("SELECT NVL(id_link, '-') || NVL(url_link, '-') || situacao || cartao_situacao "
                                     "FROM palun_ven.pedido WHERE sequencial_pedido = 38501")).toString(),
              QStringLiteral("--EC"));
    // The order already has its three 'A' rows, so the highest id picks the one the deletion
    // added: operation C, status 5 and no amount.
    EXPECT_EQ(a.valor(QStringLiteral("SELECT operacao || status || NVL(TO_CHAR(valor), '-') FROM palun_ven.historico_transacao_cartao "
                                     "WHERE id_historico_transacao_cartao = (SELECT MAX(id_historico_transacao_cartao) "
                                     "FROM palun_ven.historico_transacao_cartao WHERE sequencial_pedido = 38501)")).toString(),
              QStringLiteral("C5-"));
    // The first deletion cleared id_link, so the second stops at the missing id.
    EXPECT_EQ(checkout.ExcluirLinkPagamento(kPedido, json), QStringLiteral("ID Link Checkout Cielo não localizado, Verifique."));
}

// The missing resource must be noticed before anything changes. Were the order cleared first, its
// link would still be live at the service with no id left to delete it by.
TEST(CheckoutLink, DeletingWithoutTheResourceConfiguredSendsNothingAndRecordsNothing) {
    AmbienteCheckout a;
    a.exec(QStringLiteral("UPDATE palun_ven.pedido SET id_link = 'lnk-9', url_link = 'https://cielo.link/lnk-9', cartao_situacao = 'P' "
                          "WHERE sequencial_pedido = 38501"));
    a.exec(QStringLiteral("DELETE FROM palun_mat.integracao_recurso WHERE nome_recurso = 'ExcluirLinkPagamento'"));
    TCieloCheckout checkout;
    QString json;
    EXPECT_EQ(checkout.ExcluirLinkPagamento(kPedido, json), QStringLiteral("Recurso ExcluirLinkPagamento não configurado."));
    EXPECT_TRUE(a.cielo.requests().empty());
    EXPECT_EQ(a.conta(QStringLiteral("SELECT COUNT(*) FROM palun_ven.historico_transacao_cartao WHERE sequencial_pedido = 38501")), 0);
    EXPECT_EQ(a.valor(QStringLiteral("SELECT id_link || cartao_situacao FROM palun_ven.pedido WHERE sequencial_pedido = 38501")).toString(),
              QStringLiteral("lnk-9P"));
}

// Checks made on the order before the service is involved. A key that is not a number and a number
// with no order give the same message, so "abc" must not surface as a database conversion error.
TEST(CheckoutLink, AnOrderThatCannotBeUsedIsRefusedBeforeAnyRequest) {
    AmbienteCheckout a;
    a.exec(QStringLiteral("INSERT INTO palun_ven.pedido (sequencial_pedido, numero_pedido, id_especie_cobranca) VALUES (38502, '5002', 38502)"));
    const struct {
        QString pedido;
        QString resultado;
    } casos[] = {
        {QStringLiteral("abc"), QStringLiteral("Pedido não foi encontrado, Verifique.")},
        {QStringLiteral("38999"), QStringLiteral("Pedido não foi encontrado, Verifique.")},
        {QStringLiteral("38502"), QStringLiteral("Espécie de Cobrança não configurada para Checkout Cielo, Verifique.")},
    };
    for (const auto& caso : casos) {
        TCieloCheckout checkout;
        QString json;
        EXPECT_EQ(checkout.CriarLinkPagamento(caso.pedido, json), caso.resultado) << caso.pedido.toStdString();
    }
    TCieloCheckout checkout;
    QString json;
    // This order exists, but no order number has been stored on it, which is what the query would
    // put in the path.
    EXPECT_EQ(checkout.ConsultarPagamentoCheckoutOrderNumber(kPedido, json),
              QStringLiteral("Order Number Link não gerado para o pedido, Verifique."));
    EXPECT_TRUE(a.cielo.requests().empty());
}

// Pins the limit of the comparison: with the clock at 10:00:00, a validity of 10:00:00 already
// counts as expired and 10:00:01 does not. A missing validity counts as expired too.
TEST(CheckoutToken, TheTokenIsRenewedAtOrPastItsValidityOnTheServerClock) {
    const core::TDateTime agora = core::TDateTime::fromParts(2026, 12, 18, 10, 0, 0);
    // The clock is replaced for the whole process, not just this test. The lambda holds its own
    // copy of the time, so it does not depend on the local variable.
    db::setServerClock([agora] { return agora; });
    // Puts the normal clock back from a destructor, so a failed ASSERT or an exception cannot
    // leave later tests with a frozen time.
    struct Restaura {
        ~Restaura() { db::setServerClock({}); }
    } restaura;
    const struct {
        const char* nome;
        const char* validade;  // null: no validity
        bool renova;
    } casos[] = {
        {"a second ago", "18/12/2026 09:59:59", true},
        {"exactly now", "18/12/2026 10:00:00", true},
        {"a second ahead", "18/12/2026 10:00:01", false},
        {"never given", nullptr, true},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        AmbienteCheckout a;
        a.pedidoPago(QStringLiteral("ord-1"), QStringLiteral("895.13"));
        // A pending payment keeps the operation short: it answers OK without needing anything
        // beyond the token to be right. The unit price is a number here and a text in other tests;
        // both forms are accepted.
        a.cielo.pagamentoPedido(QStringLiteral("ord-1"), R"({"cart":{"items":[{"unitPrice":89513}]},"payment":{"status":"PENDING",)"
                                                         R"("createdDate":"2026-12-18T09:00:00Z","finishedDate":"2026-12-18T09:00:00Z"}})");
        // Read before the fake's token is replaced below. Where a renewal is expected the stored
        // token is one the service does not hold, so carrying on with it would fail.
        const QString guardado = caso.renova ? QStringLiteral("tok-antigo") : a.cielo.tokenAtual();
        a.exec(QStringLiteral("UPDATE palun_mat.integracao_api SET token = :1, validade_token = TO_DATE(:2, 'DD/MM/YYYY HH24:MI:SS') "
                              "WHERE id_integracao_api = 38501"),
               {guardado, caso.validade ? core::Variant(QString::fromLatin1(caso.validade)) : core::Variant()});
        // The token the fake hands out next, lasting 1200 seconds. Counted from the frozen clock,
        // 10:00:00 plus 20 minutes gives the 10:20:00 expected below.
        a.cielo.token(QStringLiteral("tok-novo"), 1200);
        // Without this the service would expect tok-novo, and the stored token that should be
        // reused would be turned down.
        if (!caso.renova) a.cielo.token(guardado, 1200);
        TCieloCheckout checkout;
        QString json;
        EXPECT_EQ(checkout.ConsultarPagamentoCheckoutOrderNumber(kPedido, json), QStringLiteral("OK"));
        EXPECT_EQ(a.cielo.tokensEmitidos(), caso.renova ? 1 : 0);
        EXPECT_EQ(a.valor(QStringLiteral("SELECT token || ' ' || NVL(TO_CHAR(validade_token, 'DD/MM/YYYY HH24:MI:SS'), '-') "
                                         "FROM palun_mat.integracao_api WHERE id_integracao_api = 38501")).toString(),
                  caso.renova ? QStringLiteral("tok-novo 18/12/2026 10:20:00")
                              : guardado + QLatin1Char(' ') + QString::fromLatin1(caso.validade));
    }
}

// A wrong password makes the token request fail. Its message becomes the result of the capture,
// the only request made is the one to /token, and no 'V' row is written for a capture that never
// happened.
TEST(CheckoutToken, AFailedRenewalIsTheOperationsErrorAndNothingIsAskedWithoutIt) {
    AmbienteCheckout a;
    a.pedidoPago(QStringLiteral("ord-1"), QStringLiteral("895.13"));
    a.exec(QStringLiteral("UPDATE palun_mat.integracao_api SET senha = 'errada' WHERE id_integracao_api = 38501"));
    TCieloCheckout checkout;
    QString json;
    EXPECT_EQ(checkout.CapturarTransacao(kPedido, json), QStringLiteral("Falha ao gerar novo token."));
    ASSERT_EQ(a.cielo.requests().size(), 1u);
    EXPECT_EQ(a.cielo.requests()[0].path, QStringLiteral("/token"));
    EXPECT_EQ(a.conta(QStringLiteral("SELECT COUNT(*) FROM palun_ven.historico_transacao_cartao WHERE operacao = 'V' AND sequencial_pedido = 38501")), 0);
}

// One capture: the amount invoiced, the status the service answers with, and what is then sent and
// recorded. An empty query and "-" differ: the first is a request without an amount, the second no
// request at all.
struct CasoCaptura {
    const char* nome;
    double titulo;  // 0: no receivable title
    int status;
    QString resultado;
    QString query;     // of the capture; "-" when nothing is sent
    QString registro;  // operacao|valor|status of the new row, empty for none
};

// The amount authorised is 895.13. With no title the whole of it is captured and no amount is
// sent. A title of 500 sends amount=50000, in cents, and records 500. A title of 900 exceeds the
// authorisation and is refused before any request. Statuses 3, 6 and 9 are refusals that come
// inside a successful answer: the request is made, but no 'V' row may follow.
TEST(CheckoutCaptura, TheInvoicesAmountIsCapturedWholeOrInPartOrRefused) {
    const QString maior = QStringLiteral(
        "O Valor Total da Nota Fiscal é maior que o Valor enviado para Pagamento Cartão de Crédito, Verifique.");
    const QList<CasoCaptura> casos = {
        {"equal", 0, 2, "OK", "", "V|895,13|2"},
        {"smaller", 500, 7, "OK", "amount=50000", "V|500|7"},
        {"larger", 900, 2, maior, "-", ""},
        {"not authorised", 0, 3, "Erro ao capturar a transação: Transação não autorizada", "", ""},
        {"processing", 0, 6, "Erro ao capturar a transação: Transação em processamento", "", ""},
        {"a status the table does not know", 0, 9, "Erro ao capturar a transação: status 9", "", ""},
    };
    for (const CasoCaptura& caso : casos) {
        SCOPED_TRACE(caso.nome);
        AmbienteCheckout a;
        tokenValido(a);
        a.pedidoPago(QStringLiteral("ord-1"), QStringLiteral("895.13"));
        // An empty object is enough to make the order known to the fake; the status of the capture
        // is set on its own in the next line.
        a.cielo.pagamentoPedido(QStringLiteral("ord-1"), "{}");
        a.cielo.statusTransacao(caso.status);
        // Both rows are needed: the title holds the amount, the relation ties it to the order.
        if (caso.titulo > 0) {
            a.exec(QStringLiteral("INSERT INTO palun_fin.titulo_receber (sequencial_titulo_receber, valor) VALUES (38501, :1)"), {caso.titulo});
            a.exec(QStringLiteral("INSERT INTO palun_fin.relacionamento_titulo_receber (sequencial_titulo_receber, sequencial_pedido) "
                                  "VALUES (38501, 38501)"));
        }
        TCieloCheckout checkout;
        QString json;
        EXPECT_EQ(checkout.CapturarTransacao(kPedido, json), caso.resultado);
        const auto pedidos = a.cielo.requests();
        if (caso.query == QLatin1String("-")) {
            EXPECT_TRUE(pedidos.empty());
        } else {
            ASSERT_EQ(pedidos.size(), 1u);
            EXPECT_EQ(pedidos[0].method, QByteArray("PUT"));
            EXPECT_EQ(pedidos[0].path, QStringLiteral("/orders/ord-1/capture"));
            EXPECT_EQ(pedidos[0].query, caso.query);
        }
        // History row 38501 is left out so that only what the capture added is read. With no new
        // row the value comes back as an empty text, which is what the refused cases expect.
        EXPECT_EQ(a.valor(QStringLiteral("SELECT operacao || '|' || TO_CHAR(valor) || '|' || status FROM palun_ven.historico_transacao_cartao "
                                         "WHERE sequencial_pedido = 38501 AND id_historico_transacao_cartao <> 38501")).toString(),
                  caso.registro);
    }
}

// After the first void the card situation on the order is C, and that alone refuses the second:
// the request count stays at 1.
TEST(CheckoutCaptura, AVoidCancelsTheCardSituationAndASecondOneIsRefused) {
    AmbienteCheckout a;
    tokenValido(a);
    a.pedidoPago(QStringLiteral("ord-1"), QStringLiteral("895.13"));
    a.cielo.pagamentoPedido(QStringLiteral("ord-1"), "{}");
    a.cielo.statusTransacao(2);  // the service decides: any status is recorded
    TCieloCheckout checkout;
    QString json;
    ASSERT_EQ(checkout.CancelarTransacao(kPedido, json), QStringLiteral("OK"));
    EXPECT_EQ(a.cielo.requests().back().path, QStringLiteral("/orders/ord-1/void"));
    EXPECT_EQ(a.valor(QStringLiteral("SELECT cartao_situacao FROM palun_ven.pedido WHERE sequencial_pedido = 38501")).toString(), QStringLiteral("C"));
    // C2 is operation C with status 2, stored just as the service sent it. Row 38501 is left out
    // for the same reason as in the capture test.
    EXPECT_EQ(a.valor(QStringLiteral("SELECT operacao || status FROM palun_ven.historico_transacao_cartao WHERE sequencial_pedido = 38501 AND id_historico_transacao_cartao <> 38501"))
                  .toString(),
              QStringLiteral("C2"));
    EXPECT_EQ(checkout.CancelarTransacao(kPedido, json), QStringLiteral("A Transação já está cancelado no sistema Cielo, Verifique."));
    EXPECT_EQ(a.cielo.requests().size(), 1u);
}

// The same operation with two outcomes, each on its own environment: a link the service no longer
// knows cancels the order, and a paid one approves it and stores its order number.
TEST(CheckoutPagamento, ThePaymentsOfALinkMoveTheOrderByTheirStatus) {
    {
        SCOPED_TRACE("expired authorisation, link unknown at the service");
        AmbienteCheckout a;
        tokenValido(a);
        // No history row is added, so there is no validity date on record and the authorisation
        // counts as no longer in force. The empty 404 then becomes the expired reply instead of an
        // error.
        a.exec(QStringLiteral("UPDATE palun_ven.pedido SET id_link = 'lnk-sumiu', cartao_situacao = 'P' WHERE sequencial_pedido = 38501"));
        TCieloCheckout checkout;
        QString json;
        EXPECT_EQ(checkout.ConsultarPagamentoIDLink(kPedido, json), QStringLiteral("OK"));
        EXPECT_TRUE(json.contains(QLatin1String("EXPIRED")));
        EXPECT_EQ(a.valor(QStringLiteral("SELECT situacao || cartao_situacao FROM palun_ven.pedido WHERE sequencial_pedido = 38501")).toString(),
                  QStringLiteral("CC"));
        // Read C40 as operation C, status 4 and amount 0, the zero being the price in the reply
        // the client made up.
        EXPECT_EQ(a.valor(QStringLiteral("SELECT operacao || status || TO_CHAR(valor) FROM palun_ven.historico_transacao_cartao WHERE sequencial_pedido = 38501")).toString(),
                  QStringLiteral("C40"));
    }
    {
        SCOPED_TRACE("paid in small letters");
        AmbienteCheckout a;
        tokenValido(a);
        a.exec(QStringLiteral("UPDATE palun_ven.pedido SET id_link = 'lnk-1', cartao_situacao = 'P' WHERE sequencial_pedido = 38501"));
        // The status is matched whatever its case: "paid" is recorded as 2. The price 89513
        // becomes 895,13 and the event date is taken from createdDate.
        a.cielo.pagamentosLink(QStringLiteral("lnk-1"), R"({"orders":[{"orderNumber":"ord-9","payment":{"createdDate":"2026-12-18T09:30:00.000Z",)"
                                                        R"("status":"paid","price":"89513"}}]})");
        TCieloCheckout checkout;
        QString json;
        EXPECT_EQ(checkout.ConsultarPagamentoIDLink(kPedido, json), QStringLiteral("OK"));
        EXPECT_EQ(a.cielo.requests().back().path, QStringLiteral("/links/lnk-1/payments"));
        // ord-9AA is the order number from the reply, then situacao A and cartao_situacao A.
        EXPECT_EQ(a.valor(QStringLiteral("SELECT order_number_link || situacao || cartao_situacao FROM palun_ven.pedido "
                                         "WHERE sequencial_pedido = 38501")).toString(),
                  QStringLiteral("ord-9AA"));
        EXPECT_EQ(a.valor(QStringLiteral("SELECT operacao || status || ' ' || TO_CHAR(valor) || ' ' || "
                                         "TO_CHAR(data_evento, 'DD/MM/YYYY HH24:MI') FROM palun_ven.historico_transacao_cartao WHERE sequencial_pedido = 38501")).toString(),
                  QStringLiteral("P2 895,13 18/12/2026 09:30"));
    }
}

// One reply to the query by order number. cartao is the card situation expected afterwards; it
// starts as P, so P means the order was not moved.
struct CasoPedido {
    const char* nome;
    QByteArray resposta;
    QString resultado;
    QString registro;  // operacao|status|bandeira|codigo, empty for none
    QString cartao;
};

// Covers three groups: finished payments, which add a row and move the card situation; unfinished
// ones, which answer OK and change nothing; and replies that cannot be read, which return an error
// and also change nothing.
TEST(CheckoutPagamento, ThePaymentOfAnOrderNumberIsRecordedOnlyWhenItIsFinished) {
    const QByteArray carrinho = R"("cart":{"items":[{"unitPrice":"89513"}]})";
    // Builds a complete reply around a status. extra is placed right after the closing quote of
    // the status, so it has to begin with a comma.
    auto resposta = [&](const char* status, const char* extra = "") {
        return "{" + carrinho + R"(,"payment":{"createdDate":"2026-12-18T09:00:00Z","finishedDate":"2026-12-18T09:05:00Z","status":")" +
               QByteArray(status) + "\"" + QByteArray(extra) + "}}";
    };
    // A status word that is not in the table is treated like a pending one, unlike the capture,
    // where an unknown status is an error. Denied gives C|3|| because NULL joins as an empty text
    // in Oracle: no brand and no code.
    const QList<CasoPedido> casos = {
        {"authorised", resposta("Authorized", R"(,"authorizationCode":"A1B2","brand":"Visa")"), "OK", "F|7|Visa|A1B2", "A"},
        {"denied", resposta("Denied"), "OK", "C|3||", "R"},
        {"pending", resposta("Pending"), "OK", "", "P"},
        {"not finished", resposta("Not Finished"), "OK", "", "P"},
        {"a word the table does not know", resposta("Estornado"), "OK", "", "P"},
        {"a cart with no items",
         R"({"cart":{"items":[]},"payment":{"createdDate":"2026-12-18T09:00:00Z","finishedDate":"2026-12-18T09:05:00Z","status":"Paid"}})",
         "Pagamento sem itens no retorno da API.", "", "P"},
        {"not JSON", "pagamento recebido", "Retorno da API inválido: JSON", "", "P"},
        {"status of another type", R"({"cart":{"items":[{}]},"payment":{"createdDate":"2026-12-18T09:00:00Z","status":2}})",
         "Retorno da API inválido: status", "", "P"},
        // A pending payment has no finishing date yet; a finished one must carry it.
        {"pending without a finishing date",
         R"({"cart":{"items":[{"unitPrice":"89513"}]},"payment":{"createdDate":"2026-12-18T09:00:00Z","status":"Pending"}})", "OK", "", "P"},
        {"paid without a finishing date",
         R"({"cart":{"items":[{"unitPrice":"89513"}]},"payment":{"createdDate":"2026-12-18T09:00:00Z","status":"Paid"}})",
         "Retorno da API inválido: finishedDate", "", "P"},
    };
    for (const CasoPedido& caso : casos) {
        SCOPED_TRACE(caso.nome);
        AmbienteCheckout a;
        tokenValido(a);
        // The order number is set directly and no earlier payment is recorded, so any history row
        // found below comes from this query.
        a.exec(QStringLiteral("UPDATE palun_ven.pedido SET order_number_link = 'ord-3', cartao_situacao = 'P' WHERE sequencial_pedido = 38501"));
        a.cielo.pagamentoPedido(QStringLiteral("ord-3"), caso.resposta);
        TCieloCheckout checkout;
        QString json;
        EXPECT_EQ(checkout.ConsultarPagamentoCheckoutOrderNumber(kPedido, json), caso.resultado);
        EXPECT_EQ(a.valor(QStringLiteral("SELECT operacao || '|' || status || '|' || bandeira || '|' || codigo_autorizacao "
                                         "FROM palun_ven.historico_transacao_cartao WHERE sequencial_pedido = 38501")).toString(),
                  caso.registro);
        EXPECT_EQ(a.valor(QStringLiteral("SELECT cartao_situacao FROM palun_ven.pedido WHERE sequencial_pedido = 38501")).toString(), caso.cartao);
    }
}

// The link id and the order number are the service's texts: each reaches it as one path segment.
TEST(CheckoutPagamento, TheLinkIdAndTheOrderNumberArePercentEncodedInThePath) {
    AmbienteCheckout a;
    tokenValido(a);
    // Each special character would damage an unencoded address: everything after ? would become
    // the query and everything after # would not be sent. 'ord 3?x#y' would arrive as 'ord 3'.
    a.exec(QStringLiteral("UPDATE palun_ven.pedido SET id_link = 'lnk 1#2', order_number_link = 'ord 3?x#y', cartao_situacao = 'P' "
                          "WHERE sequencial_pedido = 38501"));
    a.cielo.pagamentoPedido(QStringLiteral("ord 3?x#y"),
                            R"({"cart":{"items":[{"unitPrice":"89513"}]},"payment":{"createdDate":"2026-12-18T09:00:00Z","status":"Pending"}})");
    TCieloCheckout checkout;
    QString json;
    EXPECT_EQ(checkout.ConsultarPagamentoCheckoutOrderNumber(kPedido, json), QStringLiteral("OK"));
    // The fake reports the path decoded, so finding the original text in it shows that nothing was
    // cut off or moved to the query.
    EXPECT_EQ(a.cielo.requests().back().path, QStringLiteral("/orders/ord 3?x#y"));
    // The result is ignored, since no payments were set up for this link; only the path counts.
    // The slash before payments is not part of the id and must stay a separator.
    checkout.ConsultarPagamentoIDLink(kPedido, json);
    EXPECT_EQ(a.cielo.requests().back().path, QStringLiteral("/links/lnk 1#2/payments"));
}

// Gathers every text the operations leave behind into one list and searches it for the
// credentials. The results themselves are not asserted, as error messages have to be free of
// secrets just as much as successful replies.
TEST(CheckoutSegredos, NoTokenSecretOrPasswordReachesTheLogTheMessagesOrTheServicesLog) {
    AmbienteCheckout a;
    // A distinctive token, so that a match in the search below cannot be a coincidence.
    a.cielo.token(QStringLiteral("tok-secreto-5544"), 1200);
    a.cielo.validadeLink(QStringLiteral("2027-01-02T03:04:05Z"));
    TCieloCheckout checkout;
    QString json;
    QStringList textos;
    textos << checkout.CriarLinkPagamento(kPedido, json) << json;
    textos << checkout.ConsultarPagamentoIDLink(kPedido, json) << json;
    // Gives the capture an order number to work with; without one it would have no order to name
    // to the service.
    a.exec(QStringLiteral("UPDATE palun_ven.pedido SET order_number_link = 'ord-x' WHERE sequencial_pedido = 38501"));
    textos << checkout.CapturarTransacao(kPedido, json) << json;
    // Unlike log(), this reads the table without a filter, so rows of any resource are searched.
    auto st = a.conn().prepare(QStringLiteral("SELECT identificador, chave, situacao, json_envio, json_retorno, mensagem_retorno "
                                              "FROM palun_mat.integracao_log"));
    st->execute();
    int linhas = 0;
    while (st->fetch()) {
        ++linhas;
        // The 6 is the number of columns selected above; a column added there is searched only if
        // this grows with it.
        for (int i = 0; i < 6; ++i) textos << st->value(i).toString();
    }
    // Keeps the test from passing on an empty log, where there would be nothing to search.
    EXPECT_GE(linhas, 3);
    // The requests as the fake keeps them are searched too: body, query and header values.
    for (const auto& r : a.cielo.requests()) {
        textos << QString::fromUtf8(r.body) << r.query;
        for (const auto& [nome, valor] : r.headers) textos << QString::fromUtf8(valor);
    }
    for (const QString& t : textos) {
        EXPECT_FALSE(t.contains(kSegredoCielo)) << t.toStdString();
        EXPECT_FALSE(t.contains(QLatin1String("tok-secreto-5544"))) << t.toStdString();
        // HTTP Basic sends client and secret joined by a colon in Base64. The plain search above
        // cannot recognise the secret in that form, so the encoded text is looked for separately.
        EXPECT_FALSE(t.contains(QString::fromLatin1(QByteArray("cliente-cielo:" + kSegredoCielo.toLatin1()).toBase64()))) << t.toStdString();
    }
}

}  // namespace teste_checkout

namespace teste_checkout {

// Uses the demo's own service and orders, numbered from 38001, instead of the 38501 set. It checks
// that the two agree with each other, so changing an amount or an order number in either one shows
// up here.
TEST(CheckoutDemo, TheDemosOrdersAreFoundPaidAndCapturedInFullAndInPartAtTheDemosService) {
    testing_integracao::Ambiente base;
    auto cielo = fakes::demo::checkout();
    cielo->start();
    // The service is started first and its address is then written over the one stored for the
    // demo's API row.
    db::execSql(base.conn(), QStringLiteral("UPDATE palun_mat.integracao_api SET url = :1 WHERE id_integracao_api = 38001"),
                {cielo->baseUrl()});
    TCieloCheckout checkout;
    QString json;
    ASSERT_EQ(checkout.CriarLinkPagamento(QStringLiteral("38003"), json), QStringLiteral("OK"));
    EXPECT_EQ(db::selectValue(base.conn(), QStringLiteral("SELECT COUNT(*) FROM palun.notificacao WHERE id_processo_notificacao = 38001 "
                                                          "AND chave = '38003'")).toInt(), 1);
    // Both operations run in the order a user would follow: the payment is looked up, then
    // captured.
    for (const char* pedido : {"38001", "38002"}) {
        SCOPED_TRACE(pedido);
        EXPECT_EQ(checkout.ConsultarPagamentoCheckoutOrderNumber(QString::fromLatin1(pedido), json), QStringLiteral("OK"));
        EXPECT_EQ(checkout.CapturarTransacao(QString::fromLatin1(pedido), json), QStringLiteral("OK"));
    }
    const auto pedidos = cielo->requests();
    QStringList capturas;
    // The list also holds the other requests, so captures are picked by the end of their path. The
    // question mark is added even when the query is empty, which is why the full capture reads
    // "capture?" with nothing after it.
    for (const auto& r : pedidos)
        if (r.path.endsWith(QLatin1String("/capture"))) capturas << r.path + QLatin1Char('?') + r.query;
    EXPECT_EQ(capturas, QStringList({QStringLiteral("/orders/demo-38001/capture?"), QStringLiteral("/orders/demo-38002/capture?amount=83900")}));
    // TO_CHAR without a format drops trailing zeros, so 1047.90 shows as 1047,9. The partial
    // capture agrees with its request: amount=83900 in cents is 839.
    EXPECT_EQ(db::selectValue(base.conn(), QStringLiteral("SELECT LISTAGG(sequencial_pedido || ':' || TO_CHAR(valor), ' ') WITHIN GROUP "
                                                          "(ORDER BY sequencial_pedido) FROM palun_ven.historico_transacao_cartao "
                                                          "WHERE operacao = 'V'")).toString(),
              QStringLiteral("38001:1047,9 38002:839"));
    cielo->stop();
}

}  // namespace teste_checkout
