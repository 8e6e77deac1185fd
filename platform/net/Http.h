#pragma once
// The blocking HTTP client of every outside call: one libcurl handle per client, so the
// cookies a peer sets go back to it on the next request of the same client. TLS is always
// verified (against the system's authorities, or the file of the setting "Http/CaFile").
//
// Limits, read from the settings at every call unless the caller set its own:
// - "Http/ConnectTimeoutMs" (10 000): the longest wait for the connection;
// - "Http/ReadTimeoutMs" (60 000): the longest the whole transfer may take once connected,
//   however steadily the bytes arrive;
// - "Http/IdleTimeoutMs" (30 000): the longest wait with no byte arriving at all;
// - "Http/MaxReplyBytes" (32 MiB): the largest reply body held; a larger one ends the call
//   with EHttpConnection::Kind::TooLarge as soon as it is seen (a request that downloads a
//   file may raise its own cap).
//
// Once a waiter is installed (platform/core/Waiting.h; the screens install theirs), the
// transfer runs on a worker thread while the caller's thread waits as the waiter says; the
// call still returns its reply or throws, and a cancelled one throws Kind::Cancelled.
//
// A request other than GET and HEAD goes on a fresh connection and is sent once: when the
// connection dies the call fails, and the caller finds out whether the peer acted on it.
#include "platform/core/Exceptions.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>

namespace net {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// No reply arrived: the peer refused, its name was not found, it did not answer in time,
// the TLS handshake failed (an unverified certificate among them), or anything else.
class EHttpConnection : public core::Exception {
public:
    enum class Kind { Refused, HostNotFound, Timeout, Tls, TooLarge, Cancelled, Other };
    EHttpConnection(Kind kind, QString message) : core::Exception(std::move(message)), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// A reply with status 300 or above, raised only when the request asked for it. The message
// shows a short prefix of the body; body() holds it all (within the reply cap).
class EHttpStatus : public core::Exception {
public:
    EHttpStatus(int code, QByteArray body, QString message)
        : core::Exception(std::move(message)), code_(code), body_(std::move(body)) {}
    int code() const { return code_; }
    const QByteArray& body() const { return body_; }

private:
    int code_;
    QByteArray body_;
};

struct HttpReply {
    int status = 0;
    HttpHeaders headers;  // of the last response (after redirects)
    QByteArray body;
    QByteArray header(const QByteArray& name) const;  // first of that name, case-insensitive
    // The body decoded by the charset its Content-Type declares; with none, as UTF-8 when
    // it is valid UTF-8 and as Latin-1 otherwise.
    QString text() const;
};

struct HttpRequest {
    QByteArray method = "GET";
    QString url;
    HttpHeaders headers;
    QByteArray body;
    QByteArray contentType;        // sent when not empty
    bool raiseForStatus = false;   // EHttpStatus for a status of 300 or above
    qint64 maxReplyBytes = 0;      // 0: the setting "Http/MaxReplyBytes"
};

class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;
    HttpClient(HttpClient&&) noexcept;
    HttpClient& operator=(HttpClient&&) noexcept;

    // Sent with the first request, without waiting for a challenge.
    void setBasicAuth(const QString& user, const QString& password);
    void setBearerToken(const QString& token);
    void clearCredentials();
    void setUserAgent(const QByteArray& agent) { userAgent_ = agent; }
    void setAccept(const QByteArray& accept) { accept_ = accept; }
    void setFollowRedirects(bool on) { followRedirects_ = on; }
    // Milliseconds; read is the longest the whole reply may take once connected. A value of
    // 0 or less leaves that limit to the settings.
    void setTimeouts(int connectMs, int readMs);
    int connectTimeoutMs() const;
    int readTimeoutMs() const;
    int idleTimeoutMs() const;

    // Header names and values with CR, LF or NUL are refused (core::Exception) before
    // anything is sent; a URL's user information never shows in a message or a log.
    HttpReply send(const HttpRequest& request);
    HttpReply get(const QString& url);
    HttpReply post(const QString& url, const QByteArray& body, const QByteArray& contentType);
    // Every name and value percent-encoded, as application/x-www-form-urlencoded.
    HttpReply postForm(const QString& url, const QList<QPair<QString, QString>>& fields);

    // The request as a log line, with credentials and cookies masked.
    QString describe(const HttpRequest& request) const;

private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
    QString user_, password_, bearer_;
    bool basic_ = false;
    QByteArray userAgent_ = "Palun Compras";
    QByteArray accept_ = "*/*";
    bool followRedirects_ = false;
    int connectMs_ = 0, readMs_ = 0;  // 0: from the settings at each call
};

// The URL as messages and logs show it: without user information.
QString urlForDisplay(const QString& url);

// RFC 3986 unreserved characters kept, every other byte of the UTF-8 text as %XX.
QByteArray percentEncode(const QString& text);
// name=value&... with both percent-encoded (blanks as %20).
QByteArray formBody(const QList<QPair<QString, QString>>& fields);
// A placeholder {name} of a path replaced by its percent-encoded value.
QString fillPath(const QString& pathTemplate, const QList<QPair<QString, QString>>& values);

// Whether a header carries a secret (Authorization, Cookie, Set-Cookie, tokens, keys).
bool isSecretHeader(const QByteArray& name);
// The value shown in a log: "***" for a secret header, the value otherwise.
QByteArray maskedHeaderValue(const QByteArray& name, const QByteArray& value);

}  // namespace net
