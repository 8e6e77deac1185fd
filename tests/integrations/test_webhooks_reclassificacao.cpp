// The reclassification document of each kind, as the platform receives it, built from the
// rows a production order, a purchase invoice and an invoiced loading list leave.
#include "DadosReclassificacao.h"
#include "IntegracaoAmbiente.h"

#include "integrations/rest/Webhooks_API_Reclassificacao.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"

#include <QRegularExpression>

namespace {

using testing_integracao::Ambiente;
using namespace testing_integracao::dados;

// Each call works on a module of its own, so nothing carries over between posts. The outcome comes
// back as text, "OK" or a message, while a failed login of the side connection arrives as an
// exception.
QString post(const QString& id, const QString& operacao, const QString& tipo) {
    TReclassificacao r;
    return r.Post_Reclassificacao(id, operacao, tipo, QStringLiteral("N"));
}

// Bodies are compared as whole strings, so the order of the keys, the spacing and the number
// format (80, not 80.0) are part of what is checked. A blank address is sent as a single space,
// not as null or an empty string.
TEST(WebhooksReclassificacao, EachKindPostsItsDocument) {
    // Lines with the same origin and destination are merged. Order 70 has pieces of 11 and 9 of
    // product 8002 and one of 5 of 8003, which gives quantity 2 with weight 20 and quantity 1 with
    // weight 5. The document number is a prefix by kind plus the id: NE for NF, ROM for FAT, OP
    // and EP as they are.
    const struct {
        const char* caso;
        // A plain function pointer, so the preparing lambdas cannot capture; whatever a case needs
        // goes through the Ambiente passed in.
        void (*prepara)(Ambiente&);
        const char* id;
        // "I" becomes "insert" in the body and INCLUSÃO in the log, "D" becomes "delete" and
        // EXCLUSÃO.
        const char* operacao;
        const char* tipo;
        const char* json;
    } casos[] = {
        {"purchase invoice", [](Ambiente& a) { notaRecebida(a.conn(), 9500, true); }, "9500", "I", "NF",
         R"({"documento":"Reclassificacao","operacao":"insert","id_integracao":9500,"dados":{"codigo_empresa":1,)"
         R"("data":"2026-03-02 00:00:00","documento":"NE9500","itens":[)"
         R"({"codigo_produto_origem":"9001","codigo_almoxarifado_origem":3,"id_endereco_origem":" ","codigo_produto_destino":"9002",)"
         R"("codigo_almoxarifado_destino":3,"id_endereco_destino":" ","quantidade":3,"peso":180.5},)"
         R"({"codigo_produto_origem":"9001","codigo_almoxarifado_origem":3,"id_endereco_origem":" ","codigo_produto_destino":"9003",)"
         R"("codigo_almoxarifado_destino":3,"id_endereco_destino":" ","quantidade":1,"peso":98.25}]}})"},
        {"invoiced loading list of two orders", [](Ambiente& a) { romaneioFaturado(a.conn()); }, "40", "D", "FAT",
         R"({"documento":"Reclassificacao","operacao":"delete","id_integracao":40,"dados":{"codigo_empresa":1,)"
         R"("data":"2026-03-04 08:30:00","documento":"ROM40","itens":[)"
         R"({"codigo_produto_origem":"8002","codigo_almoxarifado_origem":7,"id_endereco_origem":" ","codigo_produto_destino":"8001",)"
         R"("codigo_almoxarifado_destino":7,"id_endereco_destino":" ","quantidade":2,"peso":80},)"
         R"({"codigo_produto_origem":"8003","codigo_almoxarifado_origem":7,"id_endereco_origem":" ","codigo_produto_destino":"8001",)"
         R"("codigo_almoxarifado_destino":7,"id_endereco_destino":" ","quantidade":1,"peso":20}]}})"},
        {"production order", [](Ambiente& a) { ordemProducao(a.conn(), 70, {{8002, 11}, {8002, 9}, {8003, 5}}); }, "70", "I", "OP",
         R"({"documento":"Reclassificacao","operacao":"insert","id_integracao":70,"dados":{"codigo_empresa":2,)"
         R"("data":"2026-03-06 07:00:00","documento":"OP70","itens":[)"
         R"({"codigo_produto_origem":"8001","codigo_almoxarifado_origem":4,"id_endereco_origem":" ","codigo_produto_destino":"8002",)"
         R"("codigo_almoxarifado_destino":4,"id_endereco_destino":" ","quantidade":2,"peso":20},)"
         R"({"codigo_produto_origem":"8001","codigo_almoxarifado_origem":4,"id_endereco_origem":" ","codigo_produto_destino":"8003",)"
         R"("codigo_almoxarifado_destino":4,"id_endereco_destino":" ","quantidade":1,"peso":5}]}})"},
        {"boning order", [](Ambiente& a) { desossa(a.conn()); }, "72", "I", "EP",
         R"({"documento":"Reclassificacao","operacao":"insert","id_integracao":72,"dados":{"codigo_empresa":2,)"
         R"("data":"2026-03-06 07:00:00","documento":"EP72","itens":[)"
         R"({"codigo_produto_origem":"9002","codigo_almoxarifado_origem":6,"id_endereco_origem":" ","codigo_produto_destino":"8001",)"
         R"("codigo_almoxarifado_destino":6,"id_endereco_destino":" ","quantidade":1,"peso":300},)"
         R"({"codigo_produto_origem":"9003","codigo_almoxarifado_origem":6,"id_endereco_origem":" ","codigo_produto_destino":"8001",)"
         R"("codigo_almoxarifado_destino":6,"id_endereco_destino":" ","quantidade":1,"peso":300}]}})"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // A new environment for each case keeps the counts of one request and one log row below
        // about that case alone.
        Ambiente a;
        cadastros(a.conn());
        c.prepara(a);
        a.peer.accept(QStringLiteral("/reclassificacao"));
        EXPECT_EQ(post(QString::fromLatin1(c.id), QString::fromLatin1(c.operacao), QString::fromLatin1(c.tipo)), QStringLiteral("OK"));
        const auto pedidos = a.peer.requests();
        // Guards the indexing that follows. A failure here ends the whole test, so the later cases
        // do not run.
        ASSERT_EQ(pedidos.size(), 1u);
        EXPECT_EQ(pedidos[0].body.toStdString(), std::string(c.json));
        const auto log = a.log();
        // An accepted notice leaves one log row; a refused one leaves two, as the last test of
        // this group shows.
        ASSERT_EQ(log.size(), 1);
        EXPECT_EQ(log[0].chave, QString::fromLatin1(c.id));
        EXPECT_EQ(log[0].identificador, QString::fromLatin1(c.operacao) == QLatin1String("D") ? QStringLiteral("EXCLUSÃO")
                                                                                                : QStringLiteral("INCLUSÃO"));
        // The log must hold the very text that was sent, so a call can be reconstructed from its
        // row.
        EXPECT_EQ(log[0].jsonEnvio.toStdString(), std::string(c.json));
    }
}

// "OK" does not prove that something was sent: three of these cases return it with no request
// made, and only the order whose item goes into itself returns a message. That is why each case
// also looks at the peer and the log.
TEST(WebhooksReclassificacao, NothingIsSentWithoutADocumentItsItemsOrTheConfiguration) {
    const struct {
        const char* caso;
        void (*prepara)(Ambiente&);
        const char* id;
        const char* tipo;
        const char* resultado;
    } casos[] = {
        {"invoice without composed items", [](Ambiente& a) { notaRecebida(a.conn(), 9501, false); }, "9501", "NF", "OK"},
        {"kind other than the document's", [](Ambiente& a) { notaRecebida(a.conn(), 9500, true); }, "9500", "FAT", "OK"},
        {"every item goes into itself", [](Ambiente& a) { ordemProducao(a.conn(), 71, {{8001, 10}}); }, "71", "OP",
         "Não foi encontrado o item para a Reclassificacao informada: 71"},
        {"webhook not configured",
         [](Ambiente& a) {
             // The same invoice and kind post a document in the previous test, so the
             // configuration removed on the next line is the only reason for the silence here.
             notaRecebida(a.conn(), 9500, true);
             a.configura(QString());
         },
         "9500", "NF", "OK"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Ambiente a;
        cadastros(a.conn());
        c.prepara(a);
        // The peer would accept a request, so one sent by mistake would be recorded and caught by
        // the empty check below.
        a.peer.accept(QStringLiteral("/reclassificacao"));
        // The expected message has accented letters, so it is read as UTF-8; the ids and kinds are
        // plain ASCII, for which Latin-1 is enough.
        EXPECT_EQ(post(QString::fromLatin1(c.id), QStringLiteral("I"), QString::fromLatin1(c.tipo)), QString::fromUtf8(c.resultado));
        EXPECT_TRUE(a.peer.requests().empty());
        EXPECT_TRUE(a.log().isEmpty());
    }
}

TEST(WebhooksReclassificacao, ASideConnectionThatCannotLogInRaisesToTheCaller) {
    Ambiente a;
    cadastros(a.conn());
    notaRecebida(a.conn(), 9500, true);
    a.peer.accept(QStringLiteral("/reclassificacao"));
    // The parameters are changed only once the rows are stored and the peer is ready, so the login
    // that fails is the one made inside post. The pattern covers the entire PASSWORD entry and
    // leaves the other parameters as they were.
    QStringList params = DataModule_Library->Database1.Params();
    params.replaceInStrings(QRegularExpression(QStringLiteral("^PASSWORD=.*")), QStringLiteral("PASSWORD=errada"));
    DataModule_Library->Database1.setParams(params);
    // The failure comes out as an exception and not as a result text, so a caller that only
    // compares the result with "OK" must also let exceptions through.
    EXPECT_THROW(post(QStringLiteral("9500"), QStringLiteral("I"), QStringLiteral("NF")), core::EDatabaseError);
    // The login fails before the notice goes out: the platform must not learn of a
    // reclassification that could not be logged.
    EXPECT_TRUE(a.peer.requests().empty());
}

TEST(WebhooksReclassificacao, ARefusalComesBackAsTheResultAndItsLogStays) {
    Ambiente a;
    cadastros(a.conn());
    notaRecebida(a.conn(), 9500, true);
    // HTTP 200 with an ERRO status: the refusal is taken from the body, not from the HTTP code.
    a.peer.answer(QStringLiteral("/reclassificacao"), 200, R"({"status":"ERRO","message":"Lote bloqueado"})");
    // The platform's message is returned word for word, without a prefix; the commit hook that
    // calls the module adds its own.
    EXPECT_EQ(post(QStringLiteral("9500"), QStringLiteral("I"), QStringLiteral("NF")), QStringLiteral("Lote bloqueado"));
    EXPECT_EQ(a.log().size(), 2);
}

}  // namespace
