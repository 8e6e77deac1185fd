#pragma once
// The base of every fake outside service in the tests: an HTTP (or HTTPS) server on
// 127.0.0.1 at a port the system chooses, answering by method and path pattern from
// a script, logging every request with its secrets masked, and stoppable at any time
// so that a test sees a dead peer.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace fakes {

using Headers = QList<QPair<QByteArray, QByteArray>>;

struct Request {
    QByteArray method;
    QString path;
    QString query;                        // decoded, "a=1&b=2" order of arrival
    QList<QPair<QString, QString>> params;  // the query's items decoded (a value may hold "&")
    Headers headers;                      // secrets masked
    QByteArray body;                      // as received
    QList<QPair<QString, QString>> form;  // a form body, decoded
    QByteArray header(const QByteArray& name) const;
};

struct Reply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json; charset=utf-8";
    Headers headers;
    static Reply json(int status, const QByteArray& body) { return Reply{status, body, "application/json; charset=utf-8", {}}; }
    static Reply text(int status, const QByteArray& body) { return Reply{status, body, "text/plain; charset=utf-8", {}}; }
};

// What a request carries before it is masked, for the fakes' own checks (credentials).
struct RawRequest {
    const Request& logged;
    Headers headers;  // unmasked
};

class FakeServer {
public:
    struct Tls {
        QString certificateFile, keyFile;
    };
    FakeServer();
    explicit FakeServer(const Tls& tls);
    virtual ~FakeServer();
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    // Binds 127.0.0.1 on a free port and serves until stop().
    void start();
    // The same on a given port of 127.0.0.1 (the demo's fixed ports); raises when it is taken.
    void start(int porta);
    void stop();
    bool running() const;
    int port() const { return port_; }
    // "http://127.0.0.1:<port>" (https for a TLS server); stays the same after stop().
    QString baseUrl() const;

    // The reply of a route whenever its queue is empty; patterns are whole-path regular expressions.
    void on(const QByteArray& method, const QString& pathPattern, const Reply& reply);
    void on(const QByteArray& method, const QString& pathPattern, std::function<Reply(const Request&)> handler);
    // One-off replies, given before the route's standing reply (in the order queued).
    void queue(const QByteArray& method, const QString& pathPattern, const Reply& reply);

    // A peer that stalls: the route still handles each request (the peer did its work) but holds
    // the reply back until solta() or stop(), so that the client gives up on its own time-out.
    void retem(const QByteArray& method, const QString& pathPattern);
    void solta();

    std::vector<Request> requests() const;
    void clearRequests();

protected:
    // A peer's check before any route (credentials): true to go on, false to answer `refusal`.
    virtual bool admit(const RawRequest& request, Reply& refusal);
    // A peer's masking of the secrets its bodies carry, before the request is logged or handled.
    virtual void maskBody(Request& request) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
    bool tls_ = false;
};

}  // namespace fakes
