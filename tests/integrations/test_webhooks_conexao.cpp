// The webhooks REST client against the fake platform: every outcome of a call gives its
// result, its exception and its log rows; the log keeps what the platform answered.
#include "IntegracaoAmbiente.h"

#include "integrations/rest/Webhooks_API_Conn.h"
#include "platform/core/Exceptions.h"

#include <QRegularExpression>

#include <functional>
#include <optional>

namespace {

using testing_integracao::Ambiente;
using testing_integracao::LinhaLog;

const QString kApi = QStringLiteral("KalvetorWebhooks");
const QString kServico = QStringLiteral("reclassificacao");
// Expected for a JSON reply that has neither a status nor a message field. The check on raised
// errors compares only the start of the text, so the client may append detail after it.
const QString kForaDoPadrao = QStringLiteral(
    "Atenção Json fora do padrão esperado pelo Kalvetor ERP! Campos esperados: status e message, por favor verifique!");

// Builds the same document on every call, so a test can send one copy and compare the log against
// another. The accents and the ampersand show whether the text survives encoding unchanged.
net::Json documento() {
    net::Json d = TConexao::RetornaHeadJson(QStringLiteral("Reclassificacao"), QStringLiteral("insert"), QStringLiteral("123"));
    d["dados"] = net::Json::object({{"observacao", "Açúcar & café"}});
    return d;
}

// Outcome of one client call. When the call raises, the assignment to resultado never happens, so
// it stays empty and erro holds the message; when erro is unset, resultado is what the client
// returned.
struct Chamada {
    QString resultado;
    std::optional<QString> erro;  // the message raised
    int status = 0;
};

// Makes one insert call with a new connection object and turns a core::Exception into data. Any
// other exception type escapes and fails the test. The key is passed separately from the document,
// so a call with key 999 still sends a document whose id_integracao is 123.
Chamada chama(const QString& api = kApi, const QString& retorno = QStringLiteral("N"), const QString& chave = QStringLiteral("123")) {
    Chamada c;
    TConexao conexao;
    try {
        c.resultado = conexao.RequestJson(api, QStringLiteral("I"), kServico, chave, documento(), c.status, QStringLiteral("I"), retorno);
    } catch (const core::Exception& e) {
        c.erro = e.Message();
    }
    return c;
}

// The error envelope expected from the client, both as a log text and as a returned result. Its
// errorCode is 404 whatever the HTTP status was, even for a refusal that came with a 200. The
// message is inserted without escaping, so a text with quotes must arrive already escaped for
// JSON.
QString erro(const QString& mensagem) {
    return QStringLiteral(R"({"errorCode":"404","status":"Erro","message":"%1"})").arg(mensagem);
}

struct LinhaEsperada {
    const char* situacao;
    // In the table of outcomes, 1 goes with rows still pending and 0 with concluded ones. A later
    // call can also bring a pending row to 0.
    int resolve;
    QString jsonRetorno;  // whole text
    QString mensagem;
};

// One row of the outcome table, filled by position, so reordering these fields silently shifts or
// breaks every case.
struct Caso {
    const char* nome;
    // Runs after the environment is built and before the call: it sets the platform's answer,
    // stops the platform or changes the stored configuration.
    std::function<void(Ambiente&)> prepara;
    QString api = kApi;
    QString retorno = QStringLiteral("N");
    QString resultado;            // when nothing is raised
    // When set, the call must raise a message that starts with this text; resultado is then not
    // compared.
    std::optional<QString> erro;  // the message raised
    // Requests that must reach the fake platform. With 0 and the platform still running, the
    // client gave up before sending anything.
    int pedidos = 1;
    QList<LinhaEsperada> linhas;
    QString ultimaMensagem;  // empty: never stamped
};

TEST(WebhooksConexao, EveryOutcomeGivesItsResultExceptionAndLogRows) {
    const QByteArray ok = R"({"status":"OK","message":"Recebido"})";
    const QByteArray recusa = R"({"status":"ERRO","message":"Produto 8002 sem cadastro"})";
    const QByteArray semPadrao = R"({"resultado":"gravado"})";
    const QByteArray mensagem = R"({"status":"ERRO","mensagem":"Estoque já reclassificado"})";
    // Holds the words status and message without being JSON. The expected rows differ from those
    // of semPadrao: this text is first logged as concluded and fails only afterwards, when it is
    // parsed.
    const QByteArray naoJson = "status: falhou; message: tente depois";
    const QString pendencias = QStringLiteral("Integração com pendências");
    // A refusal inside a 200 reply leaves two rows: the reply as received, marked concluded, then
    // a pending row with the error envelope. HTTP error statuses leave one row and raise nothing:
    // a 500 returns its body, and an empty 403 returns an envelope while the log keeps the empty
    // body. With retorno "S" even a reply with status ERRO is returned untouched. The lambdas
    // capture the reply texts by reference, so the table must not outlive this function.
    const QList<Caso> casos = {
        {"accepted", [&](Ambiente& a) { a.peer.answer(QStringLiteral("/reclassificacao"), 200, ok); }, kApi, QStringLiteral("N"),
         QStringLiteral("OK"), {}, 1, {{"Integração Concluida", 0, QString::fromUtf8(ok), QString::fromUtf8(ok)}},
         QStringLiteral("Integração OK")},
        {"reply returned as received", [&](Ambiente& a) { a.peer.answer(QStringLiteral("/reclassificacao"), 200, mensagem); },
         kApi, QStringLiteral("S"), QString::fromUtf8(mensagem), {}, 1,
         {{"Integração Concluida", 0, QString::fromUtf8(mensagem), QString::fromUtf8(mensagem)}}, QStringLiteral("Integração OK")},
        {"platform refuses", [&](Ambiente& a) { a.peer.answer(QStringLiteral("/reclassificacao"), 200, recusa); }, kApi,
         QStringLiteral("N"), {}, QStringLiteral("Produto 8002 sem cadastro"), 1,
         {{"Integração Concluida", 0, QString::fromUtf8(recusa), QString::fromUtf8(recusa)},
          {"Integração Pendente (Cliente)", 1, erro(QStringLiteral("Produto 8002 sem cadastro")),
           erro(QStringLiteral("Produto 8002 sem cadastro"))}},
         pendencias},
        {"reply with mensagem, logged as received",
         [&](Ambiente& a) { a.peer.answer(QStringLiteral("/reclassificacao"), 200, mensagem); }, kApi, QStringLiteral("N"), {},
         QStringLiteral("Estoque já reclassificado"), 1,
         {{"Integração Concluida", 0, QString::fromUtf8(mensagem), QString::fromUtf8(mensagem)},
          {"Integração Pendente (Cliente)", 1, erro(QStringLiteral("Estoque já reclassificado")),
           erro(QStringLiteral("Estoque já reclassificado"))}},
         pendencias},
        {"out of pattern", [&](Ambiente& a) { a.peer.answer(QStringLiteral("/reclassificacao"), 200, semPadrao); }, kApi,
         QStringLiteral("N"), {}, kForaDoPadrao, 1,
         {{"Integração Pendente (Cliente)", 1, QString::fromUtf8(semPadrao), kForaDoPadrao}}, pendencias},
        {"words but no JSON", [&](Ambiente& a) { a.peer.answer(QStringLiteral("/reclassificacao"), 200, naoJson); }, kApi,
         QStringLiteral("N"), {}, QStringLiteral("O texto recebido não é um objeto JSON válido."), 1,
         {{"Integração Concluida", 0, QString::fromUtf8(naoJson), QString::fromUtf8(naoJson)},
          {"Integração Pendente (Cliente)", 1, erro(QStringLiteral("O texto recebido não é um objeto JSON válido.")),
           erro(QStringLiteral("O texto recebido não é um objeto JSON válido."))}},
         pendencias},
        {"server error keeps its body", [&](Ambiente& a) { a.peer.answer(QStringLiteral("/reclassificacao"), 500, "falha interna"); },
         kApi, QStringLiteral("N"), QStringLiteral("falha interna"), {}, 1,
         {{"Integração Pendente (Servidor)", 1, QStringLiteral("falha interna"), QStringLiteral("falha interna")}}, pendencias},
        {"forbidden without a body", [&](Ambiente& a) { a.peer.answer(QStringLiteral("/reclassificacao"), 403, ""); }, kApi,
         QStringLiteral("N"), erro(QStringLiteral("403 : Permissão negada")), {}, 1,
         {{"Integração Pendente (Cliente)", 1, QString(), QString()}}, pendencias},
        {"redirect is not followed", [&](Ambiente& a) { a.peer.answer(QStringLiteral("/reclassificacao"), 301, "mudou"); }, kApi,
         QStringLiteral("N"), QStringLiteral("mudou"), {}, 1, {{"Integração Pendente (Cliente)", 1, QStringLiteral("mudou"), QStringLiteral("mudou")}},
         pendencias},
        {"unknown status", [&](Ambiente& a) { a.peer.answer(QStringLiteral("/reclassificacao"), 415, "tipo"); }, kApi,
         QStringLiteral("N"), QStringLiteral("tipo"), {}, 1, {{"ERRO DESCONHECIDO", 1, QStringLiteral("tipo"), QStringLiteral("tipo")}}, pendencias},
        {"refused connection", [&](Ambiente& a) { a.peer.stop(); }, kApi, QStringLiteral("N"), {}, QStringLiteral("*refused*"), 0,
         {{"Conexão Recusada (Servidor não está online)", 1, QStringLiteral("*refused*"), QStringLiteral("*refused*")}},
         QStringLiteral("Não Houve Integração")},
        {"no resource of the API for the service",
         [&](Ambiente& a) {
             a.peer.answer(QStringLiteral("/reclassificacao"), 200, ok);
             // After this update no resource matches the service name. The call still goes out and
             // returns OK, but it has no resource to log under or to stamp, hence the empty row
             // list and the empty last message.
             db::execSql(a.conn(), QStringLiteral("update palun_mat.integracao_recurso set stored_procedure = 'reclassificacao/v2'"));
         },
         kApi, QStringLiteral("N"), QStringLiteral("OK"), {}, 1, {}, QString()},
        {"API named in part only", [&](Ambiente&) {}, QStringLiteral("Kalvetor"), QStringLiteral("N"),
         erro(QStringLiteral("URL API não informado.")), {}, 0, {}, QString()},
        {"API without address", [&](Ambiente& a) { a.configura(QString()); }, kApi, QStringLiteral("N"),
         erro(QStringLiteral("URL API não informado.")), {}, 0, {}, QString()},
        {"API at plain http off this machine", [&](Ambiente& a) { a.configura(QStringLiteral("http://webhooks.invalid:9000")); }, kApi,
         QStringLiteral("N"),
         erro(QStringLiteral("O endereço \\\"http://webhooks.invalid:9000/reclassificacao\\\" do webhook não usa https: a senha não é "
                             "enviada sem criptografia. Configure o endereço com https://.")),
         {}, 0, {}, QString()},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // A new environment for each case, so the request and row counts below belong to a single
        // call.
        Ambiente a;
        // Read before prepara, because the refused case stops the platform there.
        const QString url = a.peer.baseUrl();
        caso.prepara(a);
        const Chamada c = chama(caso.api, caso.retorno);
        // A refused call names the address it could not reach.
        const QString recusada = QStringLiteral("Conexão recusada: %1/reclassificacao").arg(url);
        // The table is written before any platform address exists, so it carries a marker that is
        // replaced here by the message with the real address.
        auto esperado = [&](const QString& texto) {
            return texto == QLatin1String("*refused*") ? recusada : texto;
        };
        if (caso.erro) {
            // The assertion must end the test here, since the next line dereferences the optional.
            ASSERT_TRUE(c.erro.has_value()) << c.resultado.toStdString();
            EXPECT_TRUE(c.erro->startsWith(esperado(*caso.erro))) << c.erro->toStdString();
        } else {
            EXPECT_FALSE(c.erro.has_value()) << c.erro.value_or(QString()).toStdString();
            EXPECT_EQ(c.resultado, caso.resultado);
        }
        EXPECT_EQ(int(a.peer.requests().size()), caso.pedidos);
        const QList<LinhaLog> log = a.log();
        // Fatal on purpose: the loop indexes caso.linhas by the position in the log, and a
        // different size would read out of range.
        ASSERT_EQ(log.size(), caso.linhas.size());
        for (int i = 0; i < log.size(); ++i) {
            SCOPED_TRACE(i);
            const LinhaEsperada& e = caso.linhas[i];
            EXPECT_EQ(log[i].situacao, QString::fromUtf8(e.situacao));
            EXPECT_EQ(log[i].resolve, e.resolve);
            EXPECT_EQ(log[i].identificador, QStringLiteral("INCLUSÃO"));
            EXPECT_EQ(log[i].chave, QStringLiteral("123"));
            EXPECT_EQ(log[i].jsonEnvio, QString::fromUtf8(net::dump(documento())));
            // The refused message may continue after the address, so the envelope is compared only
            // up to that point, without its closing quote. The two columns must still be
            // identical.
            if (e.jsonRetorno == QLatin1String("*refused*")) {
                EXPECT_TRUE(log[i].jsonRetorno.startsWith(QStringLiteral(R"({"errorCode":"404","status":"Erro","message":")") + recusada))
                    << log[i].jsonRetorno.toStdString();
                EXPECT_EQ(log[i].mensagem, log[i].jsonRetorno);
            } else {
                // Qt treats a null and an empty QString as equal, so the QString() expected for
                // the empty 403 body matches either one.
                EXPECT_EQ(log[i].jsonRetorno, e.jsonRetorno);
                EXPECT_EQ(log[i].mensagem, e.mensagem);
            }
        }
        EXPECT_EQ(a.ultimaMensagem(), caso.ultimaMensagem);
        // The stamp depends on the time of the run, so only its shape is checked: two-digit day
        // and month, four-digit year, then the time.
        static const QRegularExpression carimbo(QStringLiteral("^\\d{2}/\\d{2}/\\d{4} \\d{2}:\\d{2}:\\d{2}$"));
        if (!caso.ultimaMensagem.isEmpty()) {
            EXPECT_TRUE(carimbo.match(a.ponteiro()).hasMatch()) << a.ponteiro().toStdString();
        }
    }
}

TEST(WebhooksConexao, ALaterCallSupersedesThePendingOnesAndOnlyAFreshOneMovesTheStamp) {
    Ambiente a;
    a.peer.answer(QStringLiteral("/reclassificacao"), 500, "fora do ar");
    // Three failures with one key build a chain: each new call closes the pending row before it
    // and leaves its own pending.
    for (int i = 0; i < 3; ++i) chama();
    chama(kApi, QStringLiteral("N"), QStringLiteral("999"));  // another key: its own chain
    // A value the client would not write itself, so the check after the next call shows whether
    // the stamp was touched.
    db::execSql(a.conn(), QStringLiteral("update palun_mat.integracao_recurso set ultima_mensagem = 'marcado'"));
    a.peer.answer(QStringLiteral("/reclassificacao"), 200, R"({"status":"OK","message":"ok"})");
    EXPECT_EQ(chama().resultado, QStringLiteral("OK"));
    EXPECT_EQ(a.ultimaMensagem(), QStringLiteral("marcado")) << "a call that superseded rows leaves the stamp";
    // Nothing is pending for key 123 any more, so this call supersedes no row and the stamp moves.
    EXPECT_EQ(chama().resultado, QStringLiteral("OK"));
    EXPECT_EQ(a.ultimaMensagem(), QStringLiteral("Integração OK"));

    const QList<LinhaLog> log = a.log();
    ASSERT_EQ(log.size(), 6);
    const struct {
        const char* chave;
        int resolve;
        // Row 2 points to row 4, not to row 3, because row 3 belongs to key 999. That row stays
        // pending, as no later call uses its key.
        int supersededBy;  // index of the superseding row, -1 none
    } esperado[] = {{"123", 0, 1}, {"123", 0, 2}, {"123", 0, 4}, {"999", 1, -1}, {"123", 0, -1}, {"123", 0, -1}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(log[i].chave, QString::fromLatin1(esperado[i].chave));
        EXPECT_EQ(log[i].resolve, esperado[i].resolve);
        // Ids are known only at run time, so the table holds positions and the id is looked up
        // here. An idResolve of 0 means that no row superseded this one.
        EXPECT_EQ(log[i].idResolve, esperado[i].supersededBy < 0 ? 0 : log[esperado[i].supersededBy].id);
    }
}

TEST(WebhooksConexao, TheWireOfOneCall) {
    const struct {
        const char* caso;
        const char* fim;  // how the stored address ends
    } casos[] = {{"address with a trailing slash", "/"}, {"address without one", ""}};
    // Both forms of the address must give the same path. Plain joining would turn the first into
    // /api//reclassificacao.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Ambiente a;
        a.configura(a.peer.baseUrl() + QStringLiteral("/api") + QLatin1String(c.fim));
        a.peer.answer(QStringLiteral("/api/reclassificacao"), 200, R"({"status":"OK","mensagem":"Recebido"})");
        EXPECT_EQ(chama().resultado, QStringLiteral("OK"));
        EXPECT_EQ(a.peer.refusedLogins(), 0) << "credentials trimmed and sent with the first request";
        const auto pedidos = a.peer.requests();
        // Fatal, because the first request is read by index right after.
        ASSERT_EQ(pedidos.size(), 1u);
        const fakes::Request& p = pedidos[0];
        EXPECT_EQ(p.method, QByteArray("POST"));
        EXPECT_EQ(p.path, QStringLiteral("/api/reclassificacao"));
        EXPECT_EQ(p.header("Authorization"), QByteArray("Basic ***"));
        EXPECT_EQ(p.header("Content-Type"), QByteArray("application/json; charset=UTF-8"));
        EXPECT_EQ(p.header("User-Agent"), QByteArray("Mozilla/3.0 (compatible; Indy Library)"));
        // Compared as whole text, which fixes the field order, the key "123" sent as a number
        // without quotes, and the accents sent as UTF-8 rather than as escapes.
        EXPECT_EQ(QString::fromUtf8(p.body),
                  QStringLiteral(R"({"documento":"Reclassificacao","operacao":"insert","id_integracao":123,"dados":{"observacao":"Açúcar & café"}})"));
        // value(0) gives a default row when the log is empty, so a missing row fails the
        // comparison instead of reading out of range.
        EXPECT_EQ(a.log().value(0).jsonRetorno, QStringLiteral(R"({"status":"OK","mensagem":"Recebido"})"));
    }
}

TEST(WebhooksConexao, HeadAndOperationWords) {
    EXPECT_EQ(net::dump(TConexao::RetornaHeadJson(QStringLiteral("Reclassificacao"), QStringLiteral("delete"), QStringLiteral("40"))),
              QByteArray(R"({"documento":"Reclassificacao","operacao":"delete","id_integracao":40})"));
    // The whole key must be a number: a trailing letter, an empty text, an inner blank and an
    // unfinished exponent all raise, and no leading digits are salvaged.
    for (const char* ruim : {"40a", "", "4 0", "1e"})
        EXPECT_THROW(TConexao::RetornaHeadJson(QStringLiteral("R"), QStringLiteral("insert"), QString::fromLatin1(ruim)),
                     core::EConvertError)
            << ruim;
    // G and X share the word update with U and differ only in their text, so the word alone does
    // not identify the operation. The full name Inclusao is accepted like the code I.
    const struct {
        const char* codigo;
        const char* palavra;
        const char* texto;
    } casos[] = {{"I", "insert", "INCLUSÃO"}, {"D", "delete", "EXCLUSÃO"}, {"U", "update", "ALTERAÇÃO"},
                 {"G", "update", "CONSULTA"}, {"X", "update", "PATCH"},   {"Inclusao", "insert", "INCLUSÃO"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        EXPECT_EQ(TConexao::RetornaOperacao(QString::fromLatin1(c.codigo)), QString::fromLatin1(c.palavra));
        EXPECT_EQ(integracao::TextoOperacao(integracao::RetornaTipoOperacao(QString::fromLatin1(c.codigo))), QString::fromUtf8(c.texto));
    }
    // A name goes before the operation text with one space between. The calls above log the bare
    // operation text, INCLUSÃO.
    EXPECT_EQ(integracao::IdentificadorOperacao(QStringLiteral("ROMANEIO"), integracao::TTipoOperacao::Exclusao),
              QStringLiteral("ROMANEIO EXCLUSÃO"));
}

}  // namespace
