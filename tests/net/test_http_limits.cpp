// The HTTP client against hostile peers: bodies without end or over the cap, a peer that
// goes silent, header injection, user information in URLs, and limits read per call.
#include "fakes/FakeServer.h"
#include "fakes/HostilePeer.h"
#include "platform/core/Settings.h"
#include "platform/net/Http.h"

#include <QTemporaryDir>

#include <QUrl>

#include <gtest/gtest.h>

namespace {

using fakes::HostilePeer;
using fakes::Reply;

// The settings file of one test, gone with it.
struct Limits {
    QTemporaryDir dir;
    explicit Limits(const QList<QPair<QString, QString>>& values) {
        core::Settings::setFileForTests(dir.filePath(QStringLiteral("palun.ini")));
        set(values);
    }
    void set(const QList<QPair<QString, QString>>& values) {
        core::Settings s;
        for (const auto& [k, v] : values) s.setValue(k, v);
    }
    ~Limits() { core::Settings::setFileForTests({}); }
};

net::EHttpConnection::Kind failure(net::HttpClient& client, const net::HttpRequest& request, QString* message = nullptr) {
    try {
        client.send(request);
    } catch (const net::EHttpConnection& e) {
        if (message) *message = e.Message();
        return e.kind();
    }
    ADD_FAILURE() << "no transport error";
    return net::EHttpConnection::Kind::Other;
}

TEST(HttpLimits, ABodyOverTheCapEndsTheCallWithItsOwnKind) {
    Limits limits({{QStringLiteral("Http/MaxReplyBytes"), QStringLiteral("1048576")},
                   {QStringLiteral("Http/ReadTimeoutMs"), QStringLiteral("20000")}});
    const struct {
        const char* what;
        QByteArray head;
        HostilePeer::Body body;
    } peers[] = {
        {"endless chunked body", "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n",
         HostilePeer::Body::EndlessChunked},
        {"endless body without length", "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n",
         HostilePeer::Body::EndlessRaw},
        {"declared 100 MB", "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 104857600\r\n\r\n",
         HostilePeer::Body::EndlessRaw},
    };
    for (const auto& p : peers) {
        SCOPED_TRACE(p.what);
        HostilePeer peer(p.head, p.body);
        peer.start();
        net::HttpClient client;
        net::HttpRequest r;
        r.url = peer.baseUrl() + QStringLiteral("/nota");
        QString message;
        EXPECT_EQ(failure(client, r, &message), net::EHttpConnection::Kind::TooLarge) << message.toStdString();
        EXPECT_TRUE(message.startsWith(QStringLiteral("Resposta maior que o limite permitido: "))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("mais de 1048576 bytes"))) << message.toStdString();
        peer.stop();
        // What the peer got out before the client hung up: the cap and the socket buffers.
        EXPECT_LT(peer.bodyBytesWritten(), 24 * 1024 * 1024);
    }

    // A caller that downloads a file raises its own cap; the others keep the setting's.
    fakes::FakeServer fake;
    fake.on("GET", QStringLiteral("/arquivo"), Reply::text(200, QByteArray(2 * 1024 * 1024, 'p')));
    fake.start();
    net::HttpClient client;
    net::HttpRequest r;
    r.url = fake.baseUrl() + QStringLiteral("/arquivo");
    EXPECT_EQ(failure(client, r), net::EHttpConnection::Kind::TooLarge);
    r.maxReplyBytes = 4 * 1024 * 1024;
    EXPECT_EQ(client.send(r).body.size(), 2 * 1024 * 1024);
}

TEST(HttpLimits, APeerThatGoesSilentMeetsTheIdleLimitLongBeforeTheTransferLimit) {
    Limits limits({{QStringLiteral("Http/IdleTimeoutMs"), QStringLiteral("400")},
                   {QStringLiteral("Http/ReadTimeoutMs"), QStringLiteral("100000")}});
    // Silent from the start, or after it began: the whole head and part of the body, or part of
    // the head only (a server that sends its headers slowly and stops).
    const struct {
        const char* name;
        QByteArray head;
        bool began;
    } cases[] = {{"no head", QByteArray(), false},
                 {"head and part of the body", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", true},
                 {"part of the head", "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HostilePeer peer(c.head, HostilePeer::Body::None);
        peer.start();
        net::HttpClient client;
        EXPECT_EQ(client.idleTimeoutMs(), 400);
        net::HttpRequest r;
        r.url = peer.baseUrl() + QStringLiteral("/status");
        QString message;
        EXPECT_EQ(failure(client, r, &message), net::EHttpConnection::Kind::Timeout);
        const QString porta = QString::number(QUrl(peer.baseUrl()).port());
        EXPECT_EQ(message, QStringLiteral("Tempo esgotado na comunicação: ") + r.url +
                               (c.began ? QStringLiteral(" (o servidor em 127.0.0.1, porta ") + porta +
                                              QStringLiteral(", parou de responder depois de começar: nenhum byte novo em 400 ms)")
                                        : QStringLiteral(" (nenhum byte em 400 ms)")));
    }
}

TEST(HttpLimits, AStatusErrorShowsAShortPrefixAndKeepsTheBody) {
    fakes::FakeServer fake;
    const QByteArray big = "erro: " + QByteArray(100000, 'e');
    fake.on("GET", QStringLiteral("/falha"), Reply::text(500, big));
    fake.on("GET", QStringLiteral("/curta"), Reply::text(404, "não há"));
    fake.start();
    net::HttpClient client;
    net::HttpRequest r;
    r.raiseForStatus = true;
    for (const char* path : {"/falha", "/curta"}) {
        r.url = fake.baseUrl() + QLatin1String(path);
        try {
            client.send(r);
            ADD_FAILURE() << "no EHttpStatus";
        } catch (const net::EHttpStatus& e) {
            if (e.code() == 500) {
                EXPECT_EQ(e.body(), big);
                EXPECT_LE(e.Message().size(), 220);
                EXPECT_TRUE(e.Message().startsWith(QStringLiteral("HTTP 500: erro: eee")));
                EXPECT_TRUE(e.Message().endsWith(QStringLiteral("…")));
            } else {
                EXPECT_EQ(e.Message(), QStringLiteral("HTTP 404: não há"));
            }
        }
    }
}

TEST(HttpLimits, HeadersWithLineBreaksAreRefusedBeforeAnythingIsSent) {
    fakes::FakeServer fake;
    fake.on("GET", QStringLiteral("/x"), Reply::text(200, "ok"));
    fake.start();
    const net::HttpHeaders bad[] = {
        {{"X-Lote", "12\r\nX-Injetado: 1"}},
        {{"X-Lote\r\nX-Injetado", "1"}},
        {{"X-Lote", "12\nX-Injetado: 1"}},
        {{"X-Lote: 1\r\nX", "1"}},
    };
    for (const auto& headers : bad) {
        net::HttpClient client;
        net::HttpRequest r;
        r.url = fake.baseUrl() + QStringLiteral("/x");
        r.headers = headers;
        try {
            client.send(r);
            ADD_FAILURE() << "sent";
        } catch (const net::EHttpConnection&) {
            ADD_FAILURE() << "a transport error, not a refusal";
        } catch (const core::Exception& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cabeçalho HTTP \""))) << e.what();
        }
    }
    net::HttpClient client;
    client.setBearerToken(QStringLiteral("abc\r\nX-Injetado: 1"));
    EXPECT_THROW(client.get(fake.baseUrl() + QStringLiteral("/x")), core::Exception);
    EXPECT_TRUE(fake.requests().empty());
}

TEST(HttpLimits, UserInformationInAUrlNeverShowsInAMessageOrALog) {
    fakes::FakeServer parado;
    parado.start();
    parado.stop();
    const QString url = QStringLiteral("http://integrador:s3gr3d0@127.0.0.1:%1/hook").arg(parado.port());
    net::HttpClient client;
    net::HttpRequest r;
    r.url = url;
    QString message;
    EXPECT_EQ(failure(client, r, &message), net::EHttpConnection::Kind::Refused);
    EXPECT_FALSE(message.contains(QStringLiteral("s3gr3d0"))) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("integrador"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("http://127.0.0.1:%1/hook").arg(parado.port()))) << message.toStdString();
    EXPECT_FALSE(client.describe(r).contains(QStringLiteral("s3gr3d0")));
    EXPECT_EQ(net::urlForDisplay(QStringLiteral("http://a:b@[broken/x")), QStringLiteral("http://[broken/x"));
    EXPECT_EQ(net::urlForDisplay(QStringLiteral("https://h/p?q=@x")), QStringLiteral("https://h/p?q=@x"));
}

TEST(HttpLimits, TheLimitsAreReadAtEachCallAndAClientMoves) {
    Limits limits({{QStringLiteral("Http/ReadTimeoutMs"), QStringLiteral("5000")}});
    net::HttpClient client;
    EXPECT_EQ(client.readTimeoutMs(), 5000);
    limits.set({{QStringLiteral("Http/ReadTimeoutMs"), QStringLiteral("7000")},
                {QStringLiteral("Http/ConnectTimeoutMs"), QStringLiteral("1500")}});
    EXPECT_EQ(client.readTimeoutMs(), 7000) << "a changed setting needs no new client";
    EXPECT_EQ(client.connectTimeoutMs(), 1500);
    client.setTimeouts(0, 900);
    EXPECT_EQ(client.readTimeoutMs(), 900);
    EXPECT_EQ(client.connectTimeoutMs(), 1500);

    fakes::FakeServer fake;
    fake.queue("GET", QStringLiteral("/login"), Reply{200, "{}", "application/json", {{"Set-Cookie", "sessao=xyz; Path=/"}}});
    fake.on("GET", QStringLiteral("/dados"), Reply::json(200, "{}"));
    fake.start();
    client.get(fake.baseUrl() + QStringLiteral("/login"));
    net::HttpClient moved = std::move(client);
    moved.get(fake.baseUrl() + QStringLiteral("/dados"));
    EXPECT_EQ(fake.requests().at(1).header("Cookie"), QByteArray("***")) << "the cookies moved with the client";
    EXPECT_EQ(moved.readTimeoutMs(), 900);
}

}  // namespace

// A peer that drops a kept connection when the next request arrives on it. A read is sent
// again on a fresh connection; a request that changes something reaches the peer once.
TEST(HttpLimits, AChangingRequestIsNeverSentAgainByTheClient) {
    const struct {
        QByteArray method;
        int vezes;  // how often the peer sees the second request
    } casos[] = {{"GET", 2}, {"POST", 1}, {"PUT", 1}, {"DELETE", 1}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.method.constData());
        HostilePeer peer("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\n\r\nok", HostilePeer::Body::DropSecond);
        peer.start();
        net::HttpClient client;
        client.setTimeouts(2000, 2000);
        EXPECT_EQ(client.get(peer.baseUrl() + QStringLiteral("/primeiro")).body, QByteArray("ok"));
        net::HttpRequest r;
        r.method = c.method;
        r.url = peer.baseUrl() + QStringLiteral("/segundo");
        r.body = "arquivo=lote";
        r.contentType = "application/x-www-form-urlencoded";
        try {
            client.send(r);
        } catch (const net::EHttpConnection&) {
            // A peer that dropped the request may have acted on it: the caller finds out later.
        }
        int vezes = 0;
        for (const QByteArray& linha : peer.requestLines()) vezes += linha.startsWith(c.method + " /segundo") ? 1 : 0;
        EXPECT_EQ(vezes, c.vezes);
        peer.stop();
    }
}
