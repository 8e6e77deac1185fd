#include "platform/net/Http.h"

#include "platform/core/Settings.h"

#include <curl/curl.h>

#include <mutex>

namespace net {

namespace {

void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

int settingMs(const char* key, int fallback) {
    bool ok = false;
    const int v = core::Settings().value(QLatin1String(key), fallback).toInt(&ok);
    return ok && v > 0 ? v : fallback;
}

size_t collectBody(char* data, size_t size, size_t n, void* out) {
    static_cast<QByteArray*>(out)->append(data, static_cast<qsizetype>(size * n));
    return size * n;
}

size_t collectHeader(char* data, size_t size, size_t n, void* out) {
    auto& headers = *static_cast<HttpHeaders*>(out);
    const QByteArray line = QByteArray(data, static_cast<qsizetype>(size * n)).trimmed();
    if (line.startsWith("HTTP/")) {
        headers.clear();  // a new response (after a redirect or a 100 Continue)
    } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
        headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return size * n;
}

EHttpConnection::Kind kindOf(CURLcode rc) {
    switch (rc) {
    case CURLE_COULDNT_CONNECT: return EHttpConnection::Kind::Refused;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return EHttpConnection::Kind::HostNotFound;
    case CURLE_OPERATION_TIMEDOUT: return EHttpConnection::Kind::Timeout;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS: return EHttpConnection::Kind::Tls;
    default: return EHttpConnection::Kind::Other;
    }
}

QString messageOf(EHttpConnection::Kind kind, const QString& url, const char* detail) {
    QString lead;
    switch (kind) {
    case EHttpConnection::Kind::Refused: lead = QStringLiteral("Conexão recusada"); break;
    case EHttpConnection::Kind::HostNotFound: lead = QStringLiteral("Servidor não encontrado"); break;
    case EHttpConnection::Kind::Timeout: lead = QStringLiteral("Tempo esgotado na comunicação"); break;
    case EHttpConnection::Kind::Tls: lead = QStringLiteral("Falha na conexão segura (certificado não verificado)"); break;
    case EHttpConnection::Kind::Other: lead = QStringLiteral("Falha na comunicação"); break;
    }
    QString text = QStringLiteral("%1: %2").arg(lead, url);
    if (detail && *detail) text += QStringLiteral(" (%1)").arg(QString::fromUtf8(detail));
    return text;
}

struct SList {
    curl_slist* list = nullptr;
    ~SList() { curl_slist_free_all(list); }
    void add(const QByteArray& line) { list = curl_slist_append(list, line.constData()); }
};

}  // namespace

struct HttpClient::Handle {
    CURL* curl = nullptr;
    Handle() {
        globalInit();
        curl = curl_easy_init();
        if (!curl) throw EHttpConnection(EHttpConnection::Kind::Other, QStringLiteral("Cliente HTTP não disponível"));
    }
    ~Handle() { curl_easy_cleanup(curl); }
};

QByteArray HttpReply::header(const QByteArray& name) const {
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
    return {};
}

HttpClient::HttpClient()
    : handle_(std::make_unique<Handle>()),
      connectMs_(settingMs("Http/ConnectTimeoutMs", 10000)),
      readMs_(settingMs("Http/ReadTimeoutMs", 60000)) {}

HttpClient::~HttpClient() = default;

void HttpClient::setBasicAuth(const QString& user, const QString& password) {
    user_ = user;
    password_ = password;
    basic_ = true;
    bearer_.clear();
}

void HttpClient::setBearerToken(const QString& token) {
    bearer_ = token;
    basic_ = false;
}

void HttpClient::clearCredentials() {
    user_.clear();
    password_.clear();
    bearer_.clear();
    basic_ = false;
}

void HttpClient::setTimeouts(int connectMs, int readMs) {
    if (connectMs > 0) connectMs_ = connectMs;
    if (readMs > 0) readMs_ = readMs;
}

HttpReply HttpClient::send(const HttpRequest& request) {
    CURL* c = handle_->curl;
    curl_easy_reset(c);  // keeps the cookies and the open connections
    curl_easy_setopt(c, CURLOPT_COOKIEFILE, "");  // the cookie engine, in memory, for this client only
    HttpReply reply;
    const QByteArray url = request.url.toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));  // what the peers speak
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectMs_));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(connectMs_) + readMs_);
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, followRedirects_ ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, userAgent_.constData());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, collectHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &reply.headers);

    const QByteArray user = user_.toUtf8(), password = password_.toUtf8();
    if (basic_) {
        curl_easy_setopt(c, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }

    SList headers;
    headers.add("Accept: " + accept_);
    headers.add("Expect:");  // no wait for a 100 Continue
    if (!bearer_.isEmpty()) headers.add("Authorization: Bearer " + bearer_.toUtf8());
    if (!request.contentType.isEmpty()) headers.add("Content-Type: " + request.contentType);
    for (const auto& h : request.headers) headers.add(h.first + ": " + h.second);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.list);

    const QByteArray method = request.method.toUpper();
    if (method == "GET") {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    } else {
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.constData());
        if (method != "POST") curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.constData());
    }

    char detail[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detail);
    const CURLcode rc = curl_easy_perform(c);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    if (rc != CURLE_OK) {
        const auto kind = kindOf(rc);
        throw EHttpConnection(kind, messageOf(kind, request.url, detail[0] ? detail : curl_easy_strerror(rc)));
    }
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    reply.status = static_cast<int>(status);
    if (request.raiseForStatus && reply.status >= 300)
        throw EHttpStatus(reply.status, reply.body,
                          QStringLiteral("HTTP %1: %2").arg(reply.status).arg(QString::fromUtf8(reply.body)));
    return reply;
}

HttpReply HttpClient::get(const QString& url) {
    HttpRequest r;
    r.url = url;
    return send(r);
}

HttpReply HttpClient::post(const QString& url, const QByteArray& body, const QByteArray& contentType) {
    HttpRequest r;
    r.method = "POST";
    r.url = url;
    r.body = body;
    r.contentType = contentType;
    return send(r);
}

HttpReply HttpClient::postForm(const QString& url, const QList<QPair<QString, QString>>& fields) {
    return post(url, formBody(fields), "application/x-www-form-urlencoded");
}

QString HttpClient::describe(const HttpRequest& request) const {
    QString line = QStringLiteral("%1 %2").arg(QString::fromLatin1(request.method.toUpper()), request.url);
    if (basic_) line += QStringLiteral(" Authorization: Basic ***");
    if (!bearer_.isEmpty()) line += QStringLiteral(" Authorization: Bearer ***");
    for (const auto& h : request.headers)
        line += QStringLiteral(" %1: %2").arg(QString::fromLatin1(h.first),
                                             QString::fromUtf8(maskedHeaderValue(h.first, h.second)));
    return line;
}

QByteArray percentEncode(const QString& text) {
    globalInit();
    const QByteArray utf8 = text.toUtf8();
    char* out = curl_easy_escape(nullptr, utf8.constData(), static_cast<int>(utf8.size()));
    if (!out) throw core::Exception(QStringLiteral("Sem memória para codificar o texto"));
    QByteArray result(out);
    curl_free(out);
    return result;
}

QByteArray formBody(const QList<QPair<QString, QString>>& fields) {
    QByteArray body;
    for (const auto& [name, value] : fields) {
        if (!body.isEmpty()) body += '&';
        body += percentEncode(name) + '=' + percentEncode(value);
    }
    return body;
}

QString fillPath(const QString& pathTemplate, const QList<QPair<QString, QString>>& values) {
    QString path = pathTemplate;
    for (const auto& [name, value] : values)
        path.replace(QLatin1Char('{') + name + QLatin1Char('}'), QString::fromLatin1(percentEncode(value)));
    return path;
}

bool isSecretHeader(const QByteArray& name) {
    const QByteArray n = name.toLower();
    return n == "authorization" || n == "proxy-authorization" || n == "cookie" || n == "set-cookie"
           || n.contains("token") || n.contains("secret") || n.contains("api-key") || n.contains("apikey")
           || n.contains("password");
}

QByteArray maskedHeaderValue(const QByteArray& name, const QByteArray& value) {
    if (!isSecretHeader(name)) return value;
    // The scheme stays visible ("Basic ***"), never the credentials.
    if (name.compare("authorization", Qt::CaseInsensitive) == 0) {
        const qsizetype blank = value.indexOf(' ');
        if (blank > 0) return value.left(blank) + " ***";
    }
    return "***";
}

}  // namespace net
