// The HTTP client against the fake base on 127.0.0.1: the wire of each call, credentials,
// cookies, redirects, status errors, and every kind of transport failure.
#include "fakes/FakeServer.h"
#include "fakes/WebhooksPeer.h"
#include "platform/core/Settings.h"
#include "platform/net/Http.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>

namespace {

using fakes::Reply;

TEST(HttpClient, TimeOutsComeFromTheSettingsWithSaneDefaults) {
    QTemporaryDir dir;
    const struct {
        const char* conexao;  // nullptr: not set
        const char* leitura;
        int esperadoConexao, esperadoLeitura;
    } casos[] = {{nullptr, nullptr, 10000, 60000}, {"2500", "900", 2500, 900}, {"abc", "0", 10000, 60000}, {"-5", "", 10000, 60000}};
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(n);
        core::Settings::setFileForTests(dir.filePath(QStringLiteral("palun%1.ini").arg(n++)));
        {
            core::Settings s;
            if (c.conexao) s.setValue(QStringLiteral("Http/ConnectTimeoutMs"), QString::fromLatin1(c.conexao));
            if (c.leitura) s.setValue(QStringLiteral("Http/ReadTimeoutMs"), QString::fromLatin1(c.leitura));
        }
        net::HttpClient client;
        EXPECT_EQ(client.connectTimeoutMs(), c.esperadoConexao);
        EXPECT_EQ(client.readTimeoutMs(), c.esperadoLeitura);
    }
    core::Settings::setFileForTests({});
}

TEST(HttpClient, EachVerbSendsItsMethodBodyAndContentType) {
    fakes::FakeServer fake;
    for (const char* m : {"GET", "POST", "PUT", "DELETE", "PATCH"})
        fake.on(m, QStringLiteral("/recurso/[0-9]+"), Reply::json(200, R"({"ok":true})"));
    fake.start();
    const struct {
        QByteArray method;
        QByteArray body;
    } casos[] = {{"GET", {}}, {"POST", R"({"a":1})"}, {"PUT", R"({"a":2})"}, {"DELETE", R"({"a":3})"}, {"PATCH", R"({"a":4})"}};
    net::HttpClient client;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.method.constData());
        fake.clearRequests();
        net::HttpRequest r;
        r.method = c.method;
        r.url = fake.baseUrl() + QStringLiteral("/recurso/7");
        r.body = c.body;
        if (!c.body.isEmpty()) r.contentType = "application/json; charset=UTF-8";
        const net::HttpReply reply = client.send(r);
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.body, QByteArray(R"({"ok":true})"));
        EXPECT_TRUE(reply.header("content-type").startsWith("application/json"));
        const auto log = fake.requests();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].method, c.method);
        EXPECT_EQ(log[0].path, QStringLiteral("/recurso/7"));
        EXPECT_EQ(log[0].body, c.body);
        if (!c.body.isEmpty()) {
            EXPECT_EQ(log[0].header("Content-Type"), QByteArray("application/json; charset=UTF-8"));
        }
    }
}

TEST(FakeServer, OneOffRepliesComeBeforeTheStandingOneAndUnknownRoutesAre404) {
    fakes::FakeServer fake;
    fake.on("GET", QStringLiteral("/estado"), Reply::json(200, "{}"));
    fake.queue("GET", QStringLiteral("/estado"), Reply::text(503, "ocupado"));
    fake.queue("GET", QStringLiteral("/estado"), Reply::text(500, "falhou"));
    fake.start();
    net::HttpClient client;
    QList<int> status;
    for (int i = 0; i < 3; ++i) status << client.get(fake.baseUrl() + QStringLiteral("/estado?tentativa=%1").arg(i)).status;
    EXPECT_EQ(status, (QList<int>{503, 500, 200}));
    EXPECT_EQ(client.get(fake.baseUrl() + QStringLiteral("/outro")).status, 404);
    EXPECT_EQ(client.post(fake.baseUrl() + QStringLiteral("/estado"), "{}", "application/json").status, 404);
    const auto log = fake.requests();
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[1].query, QStringLiteral("tentativa=1"));
}

// The client keeps its connection between requests; a stop ends it, so the stopped fake is a
// dead peer to that client too, and started again on its port it answers again.
TEST(FakeServer, AStoppedFakeRefusesAlsoTheClientThatKeptItsConnection) {
    fakes::FakeServer fake;
    fake.on("GET", QStringLiteral("/estado"), Reply::json(200, "{}"));
    fake.start();
    const int porta = fake.port();
    const QString url = fake.baseUrl() + QStringLiteral("/estado");
    net::HttpClient client;
    EXPECT_EQ(client.get(url).status, 200);
    EXPECT_EQ(client.get(url).status, 200);
    fake.stop();
    EXPECT_FALSE(fake.running());
    try {
        client.get(url);
        ADD_FAILURE() << "a stopped fake answered";
    } catch (const net::EHttpConnection& e) {
        EXPECT_EQ(e.kind(), net::EHttpConnection::Kind::Refused) << e.what();
    }
    EXPECT_EQ(fake.requests().size(), 2u);
    fake.start(porta);
    EXPECT_EQ(client.get(url).status, 200);
    EXPECT_EQ(fake.requests().size(), 3u);
}

TEST(HttpClient, BasicCredentialsGoWithTheFirstRequestAndAreMaskedInEveryLog) {
    fakes::WebhooksPeer peer(QStringLiteral("integrador"), QStringLiteral("s3nh@ forte"));
    peer.accept(QStringLiteral("/hook"));
    peer.start();
    net::HttpClient client;
    client.setBasicAuth(QStringLiteral("integrador"), QStringLiteral("s3nh@ forte"));
    EXPECT_EQ(client.post(peer.baseUrl() + QStringLiteral("/hook"), "{}", "application/json").status, 200);
    EXPECT_EQ(peer.refusedLogins(), 0);
    ASSERT_EQ(peer.requests().size(), 1u) << "no challenge round";
    EXPECT_EQ(peer.requests()[0].header("Authorization"), QByteArray("Basic ***"));

    net::HttpRequest r;
    r.method = "POST";
    r.url = peer.baseUrl() + QStringLiteral("/hook");
    r.headers = {{"Cookie", "sessao=abc"}, {"X-Api-Token", "tok"}, {"X-Lote", "12"}};
    const QString linha = client.describe(r);
    EXPECT_FALSE(linha.contains(QLatin1String("s3nh@"))) << linha.toStdString();
    EXPECT_FALSE(linha.contains(QLatin1String("abc")));
    EXPECT_FALSE(linha.contains(QLatin1String("tok")));
    EXPECT_TRUE(linha.contains(QLatin1String("X-Lote: 12")));

    net::HttpClient errado;
    errado.setBasicAuth(QStringLiteral("integrador"), QStringLiteral("outra"));
    EXPECT_EQ(errado.post(peer.baseUrl() + QStringLiteral("/hook"), "{}", "application/json").status, 401);
    EXPECT_EQ(peer.refusedLogins(), 1);
}

TEST(HttpClient, BearerTokenUserAgentAcceptAndCookiesOfTheClient) {
    fakes::FakeServer fake;
    fake.queue("GET", QStringLiteral("/login"), Reply{200, "{}", "application/json", {{"Set-Cookie", "sessao=xyz; Path=/"}}});
    fake.on("GET", QStringLiteral("/dados"), Reply::json(200, "{}"));
    fake.start();
    net::HttpClient client;
    client.setBearerToken(QStringLiteral("token-secreto"));
    client.setUserAgent("Agente/1.0");
    client.setAccept("application/json");
    client.get(fake.baseUrl() + QStringLiteral("/login"));
    client.get(fake.baseUrl() + QStringLiteral("/dados"));
    net::HttpClient outro;
    outro.get(fake.baseUrl() + QStringLiteral("/dados"));
    const auto log = fake.requests();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].header("Authorization"), QByteArray("Bearer ***"));
    EXPECT_EQ(log[0].header("User-Agent"), QByteArray("Agente/1.0"));
    EXPECT_EQ(log[0].header("Accept"), QByteArray("application/json"));
    EXPECT_TRUE(log[0].header("Cookie").isEmpty());
    EXPECT_EQ(log[1].header("Cookie"), QByteArray("***")) << "the cookie goes back to the same peer, masked in the log";
    EXPECT_TRUE(log[2].header("Cookie").isEmpty()) << "another client has a jar of its own";
}

TEST(HttpClient, FormValuesAndPathPlaceholdersArePercentEncoded) {
    fakes::FakeServer fake;
    fake.on("POST", QStringLiteral("/form"), Reply::json(200, "{}"));
    fake.start();
    net::HttpClient client;
    const QList<QPair<QString, QString>> campos{{QStringLiteral("nome"), QStringLiteral("João & Filhos=1")},
                                                {QStringLiteral("obs"), QStringLiteral("a+b/c?d")}};
    client.postForm(fake.baseUrl() + QStringLiteral("/form"), campos);
    const auto log = fake.requests();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].body, QByteArray("nome=Jo%C3%A3o%20%26%20Filhos%3D1&obs=a%2Bb%2Fc%3Fd"));
    EXPECT_EQ(log[0].form, campos);
    EXPECT_EQ(log[0].header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));

    EXPECT_EQ(net::fillPath(QStringLiteral("/pedido/{id}/item/{nome}"),
                            {{QStringLiteral("id"), QStringLiteral("10/../x")}, {QStringLiteral("nome"), QStringLiteral("pé")}}),
              QStringLiteral("/pedido/10%2F..%2Fx/item/p%C3%A9"));
}

TEST(HttpClient, StatusErrorsOnlyWhenAskedAndRedirectsOnlyWhenSwitchedOn) {
    fakes::FakeServer fake;
    fake.on("GET", QStringLiteral("/falta"), Reply::json(404, R"({"erro":"não achei"})"));
    fake.on("GET", QStringLiteral("/velho"), Reply{302, {}, "text/plain", {{"Location", "/novo"}}});
    fake.on("GET", QStringLiteral("/novo"), Reply::text(200, "aqui"));
    fake.start();
    net::HttpClient client;
    net::HttpRequest r;
    r.url = fake.baseUrl() + QStringLiteral("/falta");
    EXPECT_EQ(client.send(r).status, 404);
    r.raiseForStatus = true;
    try {
        client.send(r);
        FAIL() << "no EHttpStatus";
    } catch (const net::EHttpStatus& e) {
        EXPECT_EQ(e.code(), 404);
        EXPECT_EQ(QString::fromUtf8(e.body()), QStringLiteral(R"({"erro":"não achei"})"));
    }
    EXPECT_EQ(client.get(fake.baseUrl() + QStringLiteral("/velho")).status, 302);
    client.setFollowRedirects(true);
    const auto reply = client.get(fake.baseUrl() + QStringLiteral("/velho"));
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, QByteArray("aqui"));
}

// A self-signed certificate for 127.0.0.1, made for this run.
struct CertificadoProprio {
    QTemporaryDir dir;
    QString cert = dir.filePath(QStringLiteral("cert.pem")), key = dir.filePath(QStringLiteral("key.pem"));
    bool gera() {
        QProcess p;
        p.start(QStringLiteral("openssl"),
                {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                 QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                 QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert, QStringLiteral("-days"), QStringLiteral("1"),
                 QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                 QStringLiteral("subjectAltName=IP:127.0.0.1")});
        return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
};

TEST(HttpClient, EveryTransportFailureHasItsKind) {
    fakes::FakeServer parado;
    parado.start();
    parado.stop();  // a dead peer: the port refuses

    std::promise<void> libera;
    std::shared_future<void> liberado = libera.get_future().share();
    fakes::FakeServer lento;
    lento.on("GET", QStringLiteral("/lento"), [liberado](const fakes::Request&) {
        liberado.wait();  // answers only after the client has given up
        return Reply::text(200, "tarde");
    });
    lento.start();

    CertificadoProprio certificado;
    ASSERT_TRUE(certificado.gera()) << "openssl could not make the test certificate";
    fakes::FakeServer seguro(fakes::FakeServer::Tls{certificado.cert, certificado.key});
    seguro.on("GET", QStringLiteral("/"), Reply::text(200, "não deveria chegar aqui"));
    seguro.start();

    // Each said in Portuguese, with the host and port it happened on (libcurl's text stays in the log).
    const auto em = [](const fakes::FakeServer& f) { return QStringLiteral("127.0.0.1, porta ") + QString::number(f.port()); };
    const struct {
        const char* caso;
        QString url;
        net::EHttpConnection::Kind kind;
        QString mensagem;
    } casos[] = {
        {"refused", parado.baseUrl() + QStringLiteral("/x"), net::EHttpConnection::Kind::Refused,
         QStringLiteral("Conexão recusada: ") + parado.baseUrl() + QStringLiteral("/x (nenhum serviço aceitou a conexão em ") + em(parado) +
             QStringLiteral(": o programa não está ativo nesse endereço e porta, ou a rede bloqueia a conexão)")},
        {"host not found", QStringLiteral("http://servidor-inexistente.invalid/x"), net::EHttpConnection::Kind::HostNotFound,
         QStringLiteral("Servidor não encontrado: http://servidor-inexistente.invalid/x (o nome \"servidor-inexistente.invalid\" não foi encontrado na "
                        "rede)")},
        {"time-out", lento.baseUrl() + QStringLiteral("/lento"), net::EHttpConnection::Kind::Timeout,
         QStringLiteral("Tempo esgotado na comunicação: ") + lento.baseUrl() + QStringLiteral("/lento (o servidor em ") + em(lento) +
             QStringLiteral(", não respondeu em 2300 ms)")},
        {"self-signed certificate", seguro.baseUrl() + QStringLiteral("/"), net::EHttpConnection::Kind::Tls,
         QStringLiteral("Falha na conexão segura (certificado não verificado): ") + seguro.baseUrl() +
             QStringLiteral("/ (o certificado do servidor em ") + em(seguro) + QStringLiteral(", não foi reconhecido)")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        net::HttpClient client;
        client.setTimeouts(2000, 300);
        try {
            client.get(c.url);
            ADD_FAILURE() << "no transport error";
        } catch (const net::EHttpConnection& e) {
            EXPECT_EQ(e.kind(), c.kind) << e.Message().toStdString();
            EXPECT_EQ(e.Message(), c.mensagem);
        }
    }
    libera.set_value();
    EXPECT_TRUE(seguro.requests().empty()) << "nothing reached the unverified peer";
}

// A private authority named in the settings is trusted, with the host still checked.
TEST(HttpClient, TheAuthorityFileOfTheSettingsIsTrustedAndVerificationStaysOn) {
    CertificadoProprio certificado;
    ASSERT_TRUE(certificado.gera()) << "openssl could not make the test certificate";
    fakes::FakeServer seguro(fakes::FakeServer::Tls{certificado.cert, certificado.key});
    seguro.on("GET", QStringLiteral("/status"), Reply::text(200, "no ar"));
    seguro.start();
    QTemporaryDir dir;
    core::Settings::setFileForTests(dir.filePath(QStringLiteral("palun.ini")));
    core::Settings().setValue(QStringLiteral("Http/CaFile"), certificado.cert);
    net::HttpClient client;
    EXPECT_EQ(client.get(seguro.baseUrl() + QStringLiteral("/status")).body, QByteArray("no ar"));
    // The same peer under another name fails the host check.
    QString outroNome = seguro.baseUrl();
    outroNome.replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
    try {
        client.get(outroNome + QStringLiteral("/status"));
        ADD_FAILURE() << "the host was not checked";
    } catch (const net::EHttpConnection& e) {
        EXPECT_EQ(e.kind(), net::EHttpConnection::Kind::Tls) << e.Message().toStdString();
    }
    core::Settings().remove(QStringLiteral("Http/CaFile"));
    EXPECT_THROW(client.get(seguro.baseUrl() + QStringLiteral("/status")), net::EHttpConnection);
    core::Settings::setFileForTests({});
    EXPECT_EQ(seguro.requests().size(), 1u);
}

}  // namespace
