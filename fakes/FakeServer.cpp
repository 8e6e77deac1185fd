/*
 * Runs an httplib server on a thread of its own and answers from a table of routes. Each request
 * is converted, masked and logged, then put to admit(), and only then matched against the routes;
 * a queued reply of the matching route goes out before its handler is asked. Routes, log and held
 * patterns are shared between the test's thread and the server's workers under one mutex, which is
 * released while a handler runs.
 */
#include "fakes/FakeServer.h"

#include "platform/net/Http.h"

#include <QUrl>
#include <QUrlQuery>

#include <httplib.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <mutex>
#include <regex>
#include <stdexcept>
#include <chrono>
#include <condition_variable>
#include <thread>

namespace fakes {

// The first header of that name wins; a missing one gives an empty array, as an empty one does.
QByteArray Request::header(const QByteArray& name) const {
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
    return {};
}

namespace {

struct Route {
    QByteArray method;
    std::regex pattern;
    std::function<Reply(const Request&)> handler;
    // Replies used up from the front, one per request, before `handler` is asked.
    std::deque<Reply> once;
    // The pattern as written: a std::regex cannot be compared, so on() and queue() find their
    // route by this text.
    QString text;
};

// Ends the keep-alive wait of the connections accepted on 127.0.0.1:<porta>. A worker of the
// server idles up to 5 s on a connection its client keeps, and the server's stop waits for it;
// a socket shut for reading wakes it at once, while a reply being written still goes out. Each
// descriptor is duplicated before it is looked at, so the socket checked is the socket shut.
void encerraConexoesOciosas(int porta) {
    DIR* pasta = opendir("/proc/self/fd");
    if (!pasta) return;
    // The numbers are gathered before the first dup(), which would add entries to the directory
    // being read.
    std::vector<int> descritores;
    while (const dirent* e = readdir(pasta)) {
        char* fim = nullptr;
        const long fd = std::strtol(e->d_name, &fim, 10);
        // "." and ".." are no numbers and drop out here, and so does the descriptor of the listing
        // itself, which closedir() ends.
        if (fim != e->d_name && *fim == '\0' && fd != dirfd(pasta)) descritores.push_back(static_cast<int>(fd));
    }
    closedir(pasta);
    for (const int fd : descritores) {
        const int copia = dup(fd);
        if (copia < 0) continue;
        // The local port picks the server's end of a connection: a client in the same process has
        // that port as its peer's, not its own. A listening socket has no peer, so getpeername()
        // fails and it is left alone.
        sockaddr_in local{}, par{};
        socklen_t n = sizeof local, m = sizeof par;
        if (getsockname(copia, reinterpret_cast<sockaddr*>(&local), &n) == 0 && local.sin_family == AF_INET &&
            ntohs(local.sin_port) == porta && local.sin_addr.s_addr == htonl(INADDR_LOOPBACK) &&
            getpeername(copia, reinterpret_cast<sockaddr*>(&par), &m) == 0)
            shutdown(copia, SHUT_RD);
        // This closes just the duplicate; the shutdown acted on the socket both descriptors share,
        // so it stays in force.
        close(copia);
    }
}

}  // namespace

struct FakeServer::Impl {
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    mutable std::mutex mutex;
    std::vector<Route> routes;
    std::vector<Request> log;
    std::vector<std::pair<QByteArray, std::regex>> retidas;
    std::condition_variable soltura;
    bool soltas = false;
};

FakeServer::FakeServer() : impl_(std::make_unique<Impl>()) { impl_->server = std::make_unique<httplib::Server>(); }

FakeServer::FakeServer(const Tls& tls) : impl_(std::make_unique<Impl>()), tls_(true) {
    auto server = std::make_unique<httplib::SSLServer>(tls.certificateFile.toLocal8Bit().constData(),
                                                       tls.keyFile.toLocal8Bit().constData());
    if (!server->is_valid()) throw std::runtime_error("fake TLS server: certificate or key not usable");
    impl_->server = std::move(server);
}

// The thread has to be joined before Impl goes: destroying a joinable std::thread ends the
// program.
FakeServer::~FakeServer() { stop(); }

void FakeServer::maskBody(Request&) const {}

bool FakeServer::admit(const RawRequest&, Reply&) { return true; }

void FakeServer::start() { start(0); }

void FakeServer::start(int porta) {
    // Starting a running server changes nothing, not even its port.
    if (impl_->thread.joinable()) return;
    auto& s = *impl_->server;
    // A reply's headers and body go out at once: a client that keeps its connection would
    // otherwise wait for its delayed acknowledgement on every request.
    s.set_tcp_nodelay(true);
    // Runs on the library's worker threads, possibly several at once, so shared state is touched
    // under the mutex.
    auto dispatch = [this](const httplib::Request& in, httplib::Response& out) {
        Request r;
        r.method = QByteArray::fromStdString(in.method);
        r.path = QString::fromStdString(in.path);
        r.body = QByteArray::fromStdString(in.body);
        // The unmasked values live in `raw`, for admit(); what is logged and handled carries the
        // masked ones.
        Headers raw;
        for (const auto& [name, value] : in.headers) {
            const QByteArray n = QByteArray::fromStdString(name), v = QByteArray::fromStdString(value);
            raw.append({n, v});
            r.headers.append({n, net::maskedHeaderValue(n, v)});
        }
        if (in.get_header_value("Content-Type").find("application/x-www-form-urlencoded") == 0) {
            QString body = QString::fromUtf8(r.body);
            // Plus signs become spaces before the percent-decoding, so that an encoded plus
            // survives: "1+2%2B3" reads "1 2+3".
            body.replace(QLatin1Char('+'), QLatin1Char(' '));
            for (const auto& [name, value] : QUrlQuery(body).queryItems(QUrl::FullyDecoded)) r.form.append({name, value});
        }
        QStringList query;
        for (const auto& [name, value] : in.params) {
            const QPair<QString, QString> item{QString::fromStdString(name), QString::fromStdString(value)};
            // An item with the name and value of a form field counts as the form's and stays out
            // of query and params.
            if (r.form.contains(item)) continue;
            query << item.first + QLatin1Char('=') + item.second;
            r.params.append(item);
        }
        r.query = query.join(QLatin1Char('&'));
        maskBody(r);

        // Stands when no route matches, or when the matching one has neither a queued reply nor a
        // handler.
        Reply reply = Reply::text(404, "no route");
        std::function<Reply(const Request&)> handler;
        {
            std::lock_guard lock(impl_->mutex);
            impl_->log.push_back(r);
        }
        // The request is in the log by now, so a refused one is seen there too.
        if (Reply refusal; !admit(RawRequest{r, raw}, refusal)) {
            reply = refusal;
        } else {
            std::lock_guard lock(impl_->mutex);
            // The first match in the order of registration decides; the break keeps later patterns
            // from answering even when this route has nothing left.
            for (Route& route : impl_->routes) {
                if (route.method != r.method || !std::regex_match(in.path, route.pattern)) continue;
                if (!route.once.empty()) {
                    reply = route.once.front();
                    route.once.pop_front();
                } else if (route.handler) {
                    handler = route.handler;
                }
                break;
            }
        }
        // Called without the lock, so a handler may itself use on(), queue() or requests();
        // std::mutex cannot be taken twice by one thread.
        if (handler) reply = handler(r);
        {
            std::unique_lock lock(impl_->mutex);
            // Looked up after the handler, whose effects therefore stand while the reply is held.
            bool retida = false;
            for (const auto& [metodo, padrao] : impl_->retidas) retida = retida || (metodo == r.method && std::regex_match(in.path, padrao));
            // Bounded, so that a test that forgets to release it still ends.
            if (retida) impl_->soltura.wait_for(lock, std::chrono::seconds(30), [this] { return impl_->soltas; });
        }
        out.status = reply.status;
        for (const auto& [name, value] : reply.headers) out.set_header(name.toStdString(), value.toStdString());
        out.set_content(reply.body.toStdString(), reply.contentType.toStdString());
    };
    s.Get(".*", dispatch);
    // Bodies are read here: the library refuses form bodies above 8 KiB, and a manager's batch of
    // NF-e is one form field far beyond that.
    s.Post(".*", [dispatch](const httplib::Request& in, httplib::Response& out, const httplib::ContentReader& reader) {
        // The body comes in pieces through the reader; they are gathered in a copy, `in` being
        // const, so that dispatch sees a whole request as with the other methods.
        httplib::Request completo = in;
        completo.body.clear();
        reader([&completo](const char* dados, size_t n) {
            completo.body.append(dados, n);
            return true;
        });
        dispatch(completo, out);
    });
    s.Put(".*", dispatch);
    s.Delete(".*", dispatch);
    s.Patch(".*", dispatch);
    if (porta == 0) {
        port_ = s.bind_to_any_port("127.0.0.1");
    } else {
        // A port that is taken becomes -1, so both ways of binding fail in the one check below.
        port_ = s.bind_to_port("127.0.0.1", porta) ? porta : -1;
    }
    if (port_ <= 0) throw std::runtime_error("fake server: no port on 127.0.0.1");
    // The socket listens from here on: a request made now waits in its queue.
    impl_->thread = std::thread([&s] { s.listen_after_bind(); });
    // stop() only ends a server that runs: wait until the accept loop has started.
    while (!s.is_running()) std::this_thread::yield();
}

void FakeServer::retem(const QByteArray& method, const QString& pathPattern) {
    std::lock_guard lock(impl_->mutex);
    impl_->retidas.emplace_back(method, std::regex(pathPattern.toStdString()));
    // Without this reset an earlier solta() would let the new hold pass at once.
    impl_->soltas = false;
}

void FakeServer::solta() {
    {
        std::lock_guard lock(impl_->mutex);
        // Later requests are not held any more; the flag frees those already waiting.
        impl_->retidas.clear();
        impl_->soltas = true;
    }
    impl_->soltura.notify_all();
}

void FakeServer::stop() {
    // Held replies go first: the join below would otherwise wait for them, up to 30 s.
    solta();
    if (!impl_->thread.joinable()) return;
    // The listener closes here: a later request finds no peer.
    impl_->server->stop();
    // Done after the listener has closed, so that no new connection escapes the listing.
    encerraConexoesOciosas(port_);
    impl_->thread.join();
}

bool FakeServer::running() const { return impl_->thread.joinable(); }

QString FakeServer::baseUrl() const {
    return QStringLiteral("%1://127.0.0.1:%2").arg(tls_ ? QStringLiteral("https") : QStringLiteral("http")).arg(port_);
}

void FakeServer::on(const QByteArray& method, const QString& pathPattern, const Reply& reply) {
    on(method, pathPattern, [reply](const Request&) { return reply; });
}

void FakeServer::on(const QByteArray& method, const QString& pathPattern, std::function<Reply(const Request&)> handler) {
    std::lock_guard lock(impl_->mutex);
    for (Route& r : impl_->routes)
        if (r.method == method && r.text == pathPattern) {
            // The route keeps its place in the order and its queued replies; just the handler
            // changes.
            r.handler = std::move(handler);
            return;
        }
    impl_->routes.push_back(Route{method, std::regex(pathPattern.toStdString()), std::move(handler), {}, pathPattern});
}

void FakeServer::queue(const QByteArray& method, const QString& pathPattern, const Reply& reply) {
    std::lock_guard lock(impl_->mutex);
    for (Route& r : impl_->routes)
        if (r.method == method && r.text == pathPattern) {
            r.once.push_back(reply);
            return;
        }
    // A route without a handler answers 404 once its queue is empty, until on() with the same
    // pattern text gives it one.
    Route r{method, std::regex(pathPattern.toStdString()), nullptr, {}, pathPattern};
    r.once.push_back(reply);
    impl_->routes.push_back(std::move(r));
}

std::vector<Request> FakeServer::requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->log;
}

void FakeServer::clearRequests() {
    std::lock_guard lock(impl_->mutex);
    impl_->log.clear();
}

}  // namespace fakes
