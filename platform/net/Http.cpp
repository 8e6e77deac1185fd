/*
 * Runs one blocking HTTP exchange at a time over a libcurl easy handle. HttpClient::send checks
 * the header text, resets the handle and sets its options again, pointing libcurl at objects on
 * its own stack: one gathers the body up to a cap, one the header lines, one keeps the idle clock
 * and the cancel flag. With a waiter installed the transfer runs on a worker thread, which is
 * joined before those objects die. A failed transfer becomes an exception whose kind and text come
 * from the libcurl code and from what those objects recorded. The remaining functions encode text
 * and mask secrets for display.
 */
#include "platform/net/Http.h"

#include "platform/core/Codecs.h"
#include "platform/core/Settings.h"
#include "platform/core/Waiting.h"

#include <QStringDecoder>

#include <QUrl>

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace net {

namespace {

// libcurl's global state has to be set up before its other calls. call_once makes clients created
// at the same moment on several threads wait for a single initialisation.
void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Text that is no number, a value too large for int, zero and negatives all give the fallback, so
// a setting cannot switch a limit off: "0" for the read limit still means 60000.
int settingMs(const char* key, int fallback) {
    bool ok = false;
    const int v = core::Settings().value(QLatin1String(key), fallback).toInt(&ok);
    return ok && v > 0 ? v : fallback;
}

// The same rule as settingMs in 64 bits, so a byte cap may exceed the range of int.
qint64 settingBytes(const char* key, qint64 fallback) {
    bool ok = false;
    const qint64 v = core::Settings().value(QLatin1String(key), fallback).toLongLong(&ok);
    return ok && v > 0 ? v : fallback;
}

constexpr qint64 kDefaultMaxReplyBytes = 32LL * 1024 * 1024;
constexpr int kStatusBodyPrefix = 200;  // characters of a body an EHttpStatus message shows

// The body as it arrives, never past its cap.
struct Sink {
    // Not owned: points at the body of the reply that send() is filling.
    QByteArray* body;
    qint64 cap;
    // Tells send() that the cap ended the transfer, since libcurl itself reports only a generic
    // write error then.
    bool over = false;
};

// libcurl takes any return other than the size it offered as a failure. The cap is tested before
// appending, so a chunk that would cross it is dropped whole: with a cap of 1000 and 900 bytes
// held, a chunk of 200 leaves the body at 900, while a chunk of 100 still fits.
size_t collectBody(char* data, size_t size, size_t n, void* out) {
    auto& sink = *static_cast<Sink*>(out);
    const qint64 bytes = static_cast<qint64>(size * n);
    if (sink.body->size() + bytes > sink.cap) {
        sink.over = true;
        return 0;  // ends the transfer
    }
    sink.body->append(data, static_cast<qsizetype>(bytes));
    return size * n;
}

// The idle limit: no byte in either direction for that long ends the transfer; so does Cancel.
struct Watch {
    using Clock = std::chrono::steady_clock;
    std::chrono::milliseconds idle;
    // The clock starts when the object is built, so time spent resolving the name and connecting
    // counts as idle too.
    Clock::time_point last = Clock::now();
    curl_off_t down = 0, up = 0;
    curl_off_t headerBytes = 0, headerSeen = 0;  // the reply's head, which libcurl's counts leave out
    bool idled = false;
    // Atomic because the waiting thread sets it while the transfer's thread reads it. The other
    // fields belong to the transfer's thread until the transfer has ended.
    std::atomic<bool> cancelled{false};
};

// libcurl calls this during the whole transfer, about once a second when nothing moves, so the
// idle limit and a cancel take effect with roughly that delay. A return other than 0 aborts the
// transfer.
int watchTransfer(void* data, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
    auto& w = *static_cast<Watch*>(data);
    if (w.cancelled) return 1;
    const auto now = Watch::Clock::now();
    // Tests for a difference and not for growth, because the counts start again from zero when a
    // redirect begins a new request.
    if (dlnow != w.down || ulnow != w.up || w.headerBytes != w.headerSeen) {
        w.down = dlnow;
        w.up = ulnow;
        w.headerSeen = w.headerBytes;
        w.last = now;
        return 0;
    }
    if (now - w.last > w.idle) {
        w.idled = true;
        return 1;
    }
    return 0;
}

// A transfer running on a worker thread while the caller's thread waits.
class Transfer : public core::PendingWork {
public:
    // Keeps a reference to the watch, which must outlive this object; send() declares the watch
    // first.
    Transfer(QString description, Watch& watch) : description_(std::move(description)), watch_(watch) {}
    QString description() const override { return description_; }
    bool finished() const override {
        std::lock_guard lock(mutex_);
        return finished_;
    }
    // Only raises the flag. The transfer ends at the next watchTransfer call, and finish() still
    // follows from the worker.
    void cancel() override { watch_.cancelled = true; }
    // Checking and storing happen under one lock, so a wake cannot slip in between the check and
    // finish() and be lost. When the transfer is already over, the wake runs at once on the
    // calling thread; otherwise the worker runs it in finish().
    void onFinished(std::function<void()> wake) override {
        {
            std::lock_guard lock(mutex_);
            if (!finished_) {
                wakes_.push_back(std::move(wake));
                return;
            }
        }
        wake();
    }
    // Called by the worker as its last step. The wakes are moved out and run after the lock is
    // released, because one that calls finished() or onFinished() would otherwise block on this
    // non-recursive mutex.
    void finish() {
        std::vector<std::function<void()>> wakes;
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
            wakes.swap(wakes_);
        }
        for (auto& w : wakes) w();
    }

private:
    QString description_;
    Watch& watch_;
    mutable std::mutex mutex_;
    bool finished_ = false;
    std::vector<std::function<void()>> wakes_;
};

// NUL is tested as well because header lines reach libcurl as C strings, which would end there.
bool hasLineBreak(const QByteArray& text) { return text.contains('\r') || text.contains('\n') || text.contains('\0'); }

// Both pointers are borrowed from send(): the reply's header list and the watch whose byte count
// the header lines advance.
struct HeaderSink {
    HttpHeaders* headers;
    Watch* watch;
};

// libcurl hands over one complete header line per call, the status line and the closing blank line
// included. The raw size is counted before trimming, so a peer that has sent only headers so far
// does not look idle to watchTransfer.
size_t collectHeader(char* data, size_t size, size_t n, void* out) {
    auto& sink = *static_cast<HeaderSink*>(out);
    auto& headers = *sink.headers;
    sink.watch->headerBytes += static_cast<curl_off_t>(size * n);
    const QByteArray line = QByteArray(data, static_cast<qsizetype>(size * n)).trimmed();
    if (line.startsWith("HTTP/")) {
        headers.clear();  // a new response (after a redirect or a 100 Continue)
    } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
        // Only the first colon splits, so "X-Time: 10:30" gives "X-Time" and "10:30". The blank
        // line and lines that start with a colon are skipped.
        headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return size * n;
}

// TooLarge and Cancelled never come from here: send() recognises them by its own flags before it
// asks for the kind.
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

// "127.0.0.1, porta 8080": where the request went, the scheme's port when the address names none.
QString placeOf(const QString& url) {
    const QUrl u(url);
    return QStringLiteral("%1, porta %2").arg(u.host()).arg(u.port(u.scheme().toLower() == QLatin1String("https") ? 443 : 80));
}

// What libcurl's failure means, in the clerk's words, with the host and port it happened on.
QString causeOf(CURLcode rc, const QString& url, bool connected, curl_off_t received, long timeoutMs) {
    const QString place = placeOf(url);
    switch (rc) {
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("nenhum serviço aceitou a conexão em %1: o programa não está ativo nesse endereço e porta, ou a rede bloqueia a "
                              "conexão").arg(place);
    case CURLE_COULDNT_RESOLVE_HOST: return QStringLiteral("o nome \"%1\" não foi encontrado na rede").arg(QUrl(url).host());
    case CURLE_COULDNT_RESOLVE_PROXY: return QStringLiteral("o proxy configurado não foi encontrado na rede");
    case CURLE_OPERATION_TIMEDOUT:
        // The three timeout texts separate no connection, a reply that began and never ended, and
        // a connection with no reply. The received count includes header bytes, so a reply with
        // only its head counts as begun.
        if (!connected) return QStringLiteral("a conexão com %1 não se completou em %2 ms").arg(place).arg(timeoutMs);
        if (received > 0) return QStringLiteral("o servidor em %1, começou a responder e não terminou em %2 ms").arg(place).arg(timeoutMs);
        return QStringLiteral("o servidor em %1, não respondeu em %2 ms").arg(place).arg(timeoutMs);
    case CURLE_GOT_NOTHING: return QStringLiteral("o servidor em %1, fechou a conexão sem responder").arg(place);
    case CURLE_RECV_ERROR: return QStringLiteral("a conexão com %1 caiu durante a resposta").arg(place);
    case CURLE_SEND_ERROR: return QStringLiteral("a conexão com %1 caiu durante o envio").arg(place);
    case CURLE_PARTIAL_FILE: return QStringLiteral("a resposta de %1 chegou incompleta").arg(place);
    case CURLE_WEIRD_SERVER_REPLY: return QStringLiteral("o serviço em %1, não respondeu em HTTP").arg(place);
    case CURLE_TOO_MANY_REDIRECTS: return QStringLiteral("o servidor em %1, redirecionou a chamada vezes demais").arg(place);
    case CURLE_URL_MALFORMAT: return QStringLiteral("o endereço está mal formado");
    case CURLE_UNSUPPORTED_PROTOCOL: return QStringLiteral("o endereço não é http nem https");
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("a negociação da conexão segura com %1 falhou (o serviço nessa porta usa https?)").arg(place);
    case CURLE_PEER_FAILED_VERIFICATION: return QStringLiteral("o certificado do servidor em %1, não foi reconhecido").arg(place);
    case CURLE_SSL_CACERT_BADFILE: return QStringLiteral("o arquivo de autoridades certificadoras (Http/CaFile) não pôde ser lido");
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS: return QStringLiteral("o certificado da conexão segura com %1 foi recusado").arg(place);
    default: return QStringLiteral("erro %1 da biblioteca de comunicação com %2").arg(int(rc)).arg(place);
    }
}

// The detail is UTF-8 text; null or empty leaves the parentheses out.
QString messageOf(EHttpConnection::Kind kind, const QString& url, const char* detail) {
    QString lead;
    switch (kind) {
    case EHttpConnection::Kind::Refused: lead = QStringLiteral("Conexão recusada"); break;
    case EHttpConnection::Kind::HostNotFound: lead = QStringLiteral("Servidor não encontrado"); break;
    case EHttpConnection::Kind::Timeout: lead = QStringLiteral("Tempo esgotado na comunicação"); break;
    case EHttpConnection::Kind::Tls: lead = QStringLiteral("Falha na conexão segura (certificado não verificado)"); break;
    case EHttpConnection::Kind::TooLarge: lead = QStringLiteral("Resposta maior que o limite permitido"); break;
    case EHttpConnection::Kind::Cancelled: lead = QStringLiteral("Comunicação cancelada pelo usuário"); break;
    case EHttpConnection::Kind::Other: lead = QStringLiteral("Falha na comunicação"); break;
    }
    // Both texts go in through one arg() call. With chained calls, a percent sequence of the URL
    // such as "%20" could be taken for a placeholder.
    QString text = QStringLiteral("%1: %2").arg(lead, urlForDisplay(url));
    if (detail && *detail) text += QStringLiteral(" (%1)").arg(QString::fromUtf8(detail));
    return text;
}

// libcurl copies each line into the list but does not copy the list itself, so this object must
// live until the transfer has ended.
struct SList {
    curl_slist* list = nullptr;
    ~SList() { curl_slist_free_all(list); }
    void add(const QByteArray& line) { list = curl_slist_append(list, line.constData()); }
};

}  // namespace

// Owns the easy handle, and with it the cookies and kept connections, which are lost when it is
// destroyed. A failed curl_easy_init throws, so an existing Handle has a usable pointer.
struct HttpClient::Handle {
    CURL* curl = nullptr;
    Handle() {
        globalInit();
        curl = curl_easy_init();
        if (!curl) throw EHttpConnection(EHttpConnection::Kind::Other, QStringLiteral("Cliente HTTP não disponível"));
    }
    ~Handle() { curl_easy_cleanup(curl); }
};

// An absent header and one with an empty value both give an empty array.
QByteArray HttpReply::header(const QByteArray& name) const {
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
    return {};
}

QString HttpReply::text() const {
    QByteArray charset;
    for (QByteArray part : header("Content-Type").split(';')) {
        part = part.trimmed();
        // The 8 is the length of "charset=". Quotes are removed and case is folded, so
        // charset="ISO-8859-1" compares as iso-8859-1. If the parameter is repeated, the last one
        // counts.
        if (part.toLower().startsWith("charset=")) charset = part.mid(8).trimmed().toLower().replace('"', "").replace('\'', "");
    }
    if (charset == "iso-8859-1" || charset == "iso8859-1" || charset == "latin1" || charset == "latin-1" || charset == "us-ascii")
        return core::decodeLatin1(body);
    if (charset == "windows-1252" || charset == "cp1252") return core::decodeCp1252(body);
    if (charset == "utf-8" || charset == "utf8") return QString::fromUtf8(body);
    // A charset name Qt does not know falls through to the guess below, as if none had been
    // declared.
    if (!charset.isEmpty()) {
        QStringDecoder other(charset.constData());
        if (other.isValid()) return other.decode(body);
    }
    // hasError() has a meaning only after decode(). Latin-1 accepts any byte, so it is the last
    // resort: a lone E7 byte followed by plain letters is invalid UTF-8 and is read as "ç".
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8.decode(body);
    return utf8.hasError() ? core::decodeLatin1(body) : decoded;
}

HttpClient::HttpClient() : handle_(std::make_unique<Handle>()) {}

// Defaulted here and not in the header, because destroying or moving the unique_ptr needs the
// complete Handle type.
HttpClient::~HttpClient() = default;
HttpClient::HttpClient(HttpClient&&) noexcept = default;
HttpClient& HttpClient::operator=(HttpClient&&) noexcept = default;

// A positive value set on the client wins; otherwise the setting is read again at each call, so a
// changed setting applies to the next request. The idle limit has no value of its own per client.
int HttpClient::connectTimeoutMs() const { return connectMs_ > 0 ? connectMs_ : settingMs("Http/ConnectTimeoutMs", 10000); }
int HttpClient::readTimeoutMs() const { return readMs_ > 0 ? readMs_ : settingMs("Http/ReadTimeoutMs", 60000); }
int HttpClient::idleTimeoutMs() const { return settingMs("Http/IdleTimeoutMs", 30000); }

// The two schemes exclude each other: this clears the token, and setBearerToken turns Basic off,
// so a request carries at most one of them from the client.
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

// A value of 0 or less keeps what an earlier call set: after setTimeouts(5000, 0) and
// setTimeouts(0, 20000), the limits are 5000 and 20000.
void HttpClient::setTimeouts(int connectMs, int readMs) {
    if (connectMs > 0) connectMs_ = connectMs;
    if (readMs > 0) readMs_ = readMs;
}

// Text checks come first, so a refused request leaves the handle untouched. Then come the options,
// the transfer, on this thread or on a worker, and last the translation of the outcome into a
// reply or an exception. The handle serves one call at a time, so a client must not be used by two
// threads at once.
HttpReply HttpClient::send(const HttpRequest& request) {
    if (!handle_) handle_ = std::make_unique<Handle>();  // a client moved from starts over
    // A line break would let a value add header lines of its own, and a colon in the name would
    // move the point where the name ends.
    for (const auto& h : request.headers)
        if (hasLineBreak(h.first) || hasLineBreak(h.second) || h.first.contains(':'))
            throw core::Exception(QStringLiteral("Cabeçalho HTTP \"%1\" recusado: quebra de linha no nome ou no valor, ou dois-pontos no nome")
                                      .arg(QString::fromLatin1(h.first.left(60)).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'))));
    for (const QByteArray* v : std::initializer_list<const QByteArray*>{&request.contentType, &userAgent_, &accept_})
        if (hasLineBreak(*v)) throw core::Exception(QStringLiteral("Cabeçalho HTTP recusado: valor com quebra de linha"));
    if (hasLineBreak(bearer_.toUtf8())) throw core::Exception(QStringLiteral("Token de acesso recusado: valor com quebra de linha"));
    const int connectMs = connectTimeoutMs(), readMs = readTimeoutMs();
    CURL* c = handle_->curl;
    // The reset also drops the pointers to the previous call's locals, so each option needed must
    // be set again below.
    curl_easy_reset(c);  // keeps the cookies and the open connections
    curl_easy_setopt(c, CURLOPT_COOKIEFILE, "");  // the cookie engine, in memory, for this client only
    HttpReply reply;
    const QByteArray url = request.url.toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // Limits both the first address and redirect targets to web addresses; libcurl also handles
    // other schemes, such as file.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for its timeouts. Signals belong to the whole process, and
    // this transfer may run on a worker thread.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));  // what the peers speak
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 asks that the certificate name the host being called, besides the check of its
    // issuer above.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    const QString caFile = core::Settings().value(QStringLiteral("Http/CaFile")).toString().trimmed();
    const QByteArray caPath = caFile.toLocal8Bit();
    if (!caFile.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, caPath.constData());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectMs));
    // libcurl counts this limit from the start of the transfer, connecting included, so the two
    // are added: 10000 and 60000 give 70000. Time not used for connecting is left to the reply.
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(connectMs) + readMs);
    Watch watch{std::chrono::milliseconds(idleTimeoutMs())};
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, watchTransfer);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &watch);
    // Progress calls are off by default; without this line watchTransfer would never run, and
    // neither the idle limit nor a cancel would work.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    const qint64 cap = request.maxReplyBytes > 0 ? request.maxReplyBytes : settingBytes("Http/MaxReplyBytes", kDefaultMaxReplyBytes);
    Sink sink{&reply.body, cap};
    // Stops early when the peer announces a larger size. A reply that announces none is held to
    // the cap by collectBody.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(cap));
    // With redirects off, a 3xx answer comes back as the reply itself.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, followRedirects_ ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, userAgent_.constData());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, collectHeader);
    HeaderSink headerSink{&reply.headers, &watch};
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &headerSink);

    const QByteArray user = user_.toUtf8(), password = password_.toUtf8();
    if (basic_) {
        curl_easy_setopt(c, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }

    SList headers;
    headers.add("Accept: " + accept_);
    // A header name with nothing after the colon tells libcurl to leave out the one it would add
    // by itself.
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
        // A request that changes something goes out once: on a kept connection that the peer
        // dropped libcurl would send it again by itself, and the peer may already have acted on it.
        curl_easy_setopt(c, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        // libcurl keeps only the pointer, so the request's body must stay unchanged until the
        // transfer ends. The size set above lets the body contain NUL bytes.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.constData());
        // POSTFIELDS has already made this a POST; the custom word replaces only the method name,
        // so a PUT sends its body the same way.
        if (method != "POST") curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.constData());
    }

    char detail[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detail);
    CURLcode rc = CURLE_OK;
    if (core::hasWaiter()) {
        // The transfer runs on a thread of its own; the caller's thread waits as the process
        // says (the screens keep painting and offer Cancel).
        const QUrl shown(urlForDisplay(request.url));
        Transfer transfer(QStringLiteral("Comunicando com %1").arg(shown.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toString()),
                          watch);
        // The lambda works on this function's locals by reference, which holds only because both
        // paths below join the thread. The code is stored before finish() wakes the waiter.
        std::thread worker([&] {
            rc = curl_easy_perform(c);
            transfer.finish();
        });
        // Destroying a thread that was not joined would end the process. When the wait throws, the
        // flag is raised first so that the join does not last for the rest of the transfer.
        try {
            core::waitFor(transfer);
        } catch (...) {
            watch.cancelled = true;
            worker.join();
            throw;
        }
        // Needed even after the wait returned: it ensures that the worker is done with the locals,
        // and makes its results visible to this thread.
        worker.join();
    } else {
        rc = curl_easy_perform(c);
    }
    // The buffer is a local array, so the handle must let go of it before the function returns.
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    // The flags matter only for a failed transfer: a cancel that arrives after the last byte still
    // returns the reply. They are tested before the libcurl code, which says only that a callback
    // stopped the transfer.
    if (rc != CURLE_OK) {
        if (sink.over || rc == CURLE_FILESIZE_EXCEEDED)
            throw EHttpConnection(EHttpConnection::Kind::TooLarge,
                                  messageOf(EHttpConnection::Kind::TooLarge, request.url,
                                            QStringLiteral("mais de %1 bytes").arg(cap).toUtf8().constData()));
        if (watch.cancelled)
            throw EHttpConnection(EHttpConnection::Kind::Cancelled, messageOf(EHttpConnection::Kind::Cancelled, request.url, nullptr));
        // Header bytes are added because libcurl's download count covers the body only.
        const curl_off_t received = watch.down + watch.headerBytes;
        if (watch.idled) {
            const QString cause = received > 0 ? QStringLiteral("o servidor em %1, parou de responder depois de começar: nenhum byte novo em %2 ms")
                                                     .arg(placeOf(request.url))
                                                     .arg(watch.idle.count())
                                               : QStringLiteral("nenhum byte em %1 ms").arg(watch.idle.count());
            throw EHttpConnection(EHttpConnection::Kind::Timeout, messageOf(EHttpConnection::Kind::Timeout, request.url, cause.toUtf8().constData()));
        }
        // libcurl's own English text stays in the process log; the clerk reads its meaning.
        qInfo("palun_compras: %s: %s", qUtf8Printable(QUrl(urlForDisplay(request.url)).adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toString()),
              detail[0] ? detail : curl_easy_strerror(rc));
        curl_off_t connectedAt = 0;
        curl_easy_getinfo(c, CURLINFO_CONNECT_TIME_T, &connectedAt);
        // The connect time can be 0 on a reused connection, so received bytes also prove that one
        // existed.
        const bool connected = connectedAt > 0 || received > 0;
        // Picks the limit named in the message: with 10000 and 60000, a connection never made
        // reports 10000 and a late reply 70000.
        const long timeoutMs = connected ? static_cast<long>(connectMs) + readMs : static_cast<long>(connectMs);
        const auto kind = kindOf(rc);
        throw EHttpConnection(kind, messageOf(kind, request.url, causeOf(rc, request.url, connected, received, timeoutMs).toUtf8().constData()));
    }
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    reply.status = static_cast<int>(status);
    if (request.raiseForStatus && reply.status >= 300) {
        // A UTF-8 character takes at most four bytes, so 800 bytes are enough for 200 characters
        // without decoding a large body. A plain ASCII body of 300 bytes shows 200 characters and
        // the ellipsis.
        const QString start = QString::fromUtf8(reply.body.left(kStatusBodyPrefix * 4));
        QString prefix = start.left(kStatusBodyPrefix);
        if (start.size() > kStatusBodyPrefix || reply.body.size() > kStatusBodyPrefix * 4) prefix += QStringLiteral("…");
        throw EHttpStatus(reply.status, reply.body, QStringLiteral("HTTP %1: %2").arg(reply.status).arg(prefix));
    }
    return reply;
}

// raiseForStatus stays off here and in post(), so a 404 comes back as a reply and the caller must
// look at its status.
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

// Builds the line from the client's credentials and the request's own headers. The body, the
// content type, the user agent and the Accept value are not shown.
QString HttpClient::describe(const HttpRequest& request) const {
    QString line = QStringLiteral("%1 %2").arg(QString::fromLatin1(request.method.toUpper()), urlForDisplay(request.url));
    if (basic_) line += QStringLiteral(" Authorization: Basic ***");
    if (!bearer_.isEmpty()) line += QStringLiteral(" Authorization: Bearer ***");
    for (const auto& h : request.headers)
        line += QStringLiteral(" %1: %2").arg(QString::fromLatin1(h.first),
                                             QString::fromUtf8(maskedHeaderValue(h.first, h.second)));
    return line;
}

QString urlForDisplay(const QString& url) {
    const QUrl parsed(url);
    if (!parsed.isValid() || parsed.userInfo().isEmpty()) {
        // Unparsable: cut anything between the scheme and an "@" before the path.
        const qsizetype scheme = url.indexOf(QLatin1String("://"));
        const qsizetype at = url.indexOf(QLatin1Char('@'));
        const qsizetype slash = scheme < 0 ? -1 : url.indexOf(QLatin1Char('/'), scheme + 3);
        if (scheme >= 0 && at > scheme && (slash < 0 || at < slash)) return url.left(scheme + 3) + url.mid(at + 1);
        return url;
    }
    return parsed.adjusted(QUrl::RemoveUserInfo).toString();
}

QByteArray percentEncode(const QString& text) {
    globalInit();
    const QByteArray utf8 = text.toUtf8();
    // The result is allocated by libcurl and must be released with curl_free. The text is encoded
    // byte by byte, so "ç" becomes %C3%A7.
    char* out = curl_easy_escape(nullptr, utf8.constData(), static_cast<int>(utf8.size()));
    if (!out) throw core::Exception(QStringLiteral("Sem memória para codificar o texto"));
    QByteArray result(out);
    curl_free(out);
    return result;
}

// The fields ("a", "1 2") and ("b", "x&y") give a=1%202&b=x%26y, so the separators inside a value
// cannot be mistaken for real ones. An empty list gives an empty body.
QByteArray formBody(const QList<QPair<QString, QString>>& fields) {
    QByteArray body;
    for (const auto& [name, value] : fields) {
        if (!body.isEmpty()) body += '&';
        body += percentEncode(name) + '=' + percentEncode(value);
    }
    return body;
}

// Replaces every occurrence of a placeholder; one without a value stays in the path. "/item/{id}"
// with "12/7" gives "/item/12%2F7". Braces in a value are encoded too, so a value cannot create a
// placeholder for a later pair.
QString fillPath(const QString& pathTemplate, const QList<QPair<QString, QString>>& values) {
    QString path = pathTemplate;
    for (const auto& [name, value] : values)
        path.replace(QLatin1Char('{') + name + QLatin1Char('}'), QString::fromLatin1(percentEncode(value)));
    return path;
}

// Four names are compared whole, the rest by fragment in any case, so "X-Api-Key" matches.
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
        // "Bearer abc" has its blank at 6 and becomes "Bearer ***". A value with no blank, or one
        // that starts with a blank, is masked whole.
        const qsizetype blank = value.indexOf(' ');
        if (blank > 0) return value.left(blank) + " ***";
    }
    return "***";
}

}  // namespace net
