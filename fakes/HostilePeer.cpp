/*
 * Writes raw bytes to its clients over plain sockets, with no HTTP library between. serve()
 * accepts on its own thread and hands each connection to answer(), one after another, or on a
 * thread each for DropSecond. Every wait for input is a poll of 50 ms, so that stopping_ is
 * noticed soon. The last head and the request lines are shared under mutex_; the counters are
 * atomic.
 */
#include "fakes/HostilePeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace fakes {

HostilePeer::HostilePeer(QByteArray head, Body body, int chunk) : head_(std::move(head)), body_(body), chunk_(chunk) {}

HostilePeer::~HostilePeer() { stop(); }

void HostilePeer::start() {
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listen_ < 0) throw std::runtime_error("socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_, 8) != 0 ||
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        throw std::runtime_error("bind");
    // Port 0 let the system choose; getsockname() has told which one it took.
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
}

void HostilePeer::stop() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
    // The descriptor is closed after the join, because serve() polls it until it ends.
    thread_.join();
    ::close(listen_);
    listen_ = -1;
}

QString HostilePeer::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

QByteArray HostilePeer::lastRequestHead() const {
    std::lock_guard lock(mutex_);
    return lastHead_;
}

void HostilePeer::serve() {
    while (!stopping_) {
        pollfd p{listen_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        ++connections_;
        if (body_ == Body::DropSecond) {
            // A kept connection waits for its next request while a new one comes in.
            workers_.emplace_back([this, fd] {
                answer(fd);
                ::close(fd);
            });
            continue;
        }
        answer(fd);
        ::close(fd);
    }
    // Only this thread touches workers_, so the list needs no lock; each worker leaves once
    // stopping_ is set or its client goes.
    for (std::thread& t : workers_) t.join();
    workers_.clear();
}

QList<QByteArray> HostilePeer::requestLines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

void HostilePeer::answer(int fd) {
    QByteArray request;
    char buf[4096];
    for (int n = 0;; ++n) {
        while (!request.contains("\r\n\r\n") && !stopping_) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const ssize_t got = ::recv(fd, buf, sizeof buf, 0);
            if (got <= 0) return;
            request.append(buf, got);
        }
        if (stopping_) return;
        // The 4 takes the blank line into the head. Bytes beyond it stay in `request` as the start
        // of the next round.
        const int end = request.indexOf("\r\n\r\n") + 4;
        {
            std::lock_guard lock(mutex_);
            lastHead_ = request.left(end);
            lines_ << request.left(request.indexOf("\r\n"));
        }
        request = request.mid(end);
        if (body_ != Body::DropSecond) break;
        if (n > 0) return;  // read, never answered: the client sees the connection die
        // First round of DropSecond: `head_` is a whole reply, and the loop goes back to read the
        // next request.
        if (::send(fd, head_.constData(), size_t(head_.size()), MSG_NOSIGNAL) < 0) return;
    }
    // MSG_NOSIGNAL turns a write to a closed connection into an error; the signal would otherwise
    // end the test program.
    if (::send(fd, head_.constData(), size_t(head_.size()), MSG_NOSIGNAL) < 0) return;
    if (body_ == Body::None) {
        // Silent until the client gives up (its side closes) or the test ends.
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            pollfd p{fd, POLLIN, 0};
            // Released during the poll, so that lastRequestHead() and requestLines() need not wait
            // for it.
            lock.unlock();
            const int r = ::poll(&p, 1, 50);
            lock.lock();
            // Bytes the client still sends are read and dropped; 0 or an error means it has left.
            if (r > 0 && ::recv(fd, buf, sizeof buf, MSG_DONTWAIT) <= 0) return;
        }
        return;
    }
    const QByteArray data(chunk_, 'x');
    // A chunk is its size in hexadecimal, the data and a line end: 65536 bytes go out as "10000",
    // CR LF, data, CR LF, 65545 bytes in all, and written_ counts the framing too.
    const QByteArray piece = body_ == Body::EndlessChunked
                                 ? QByteArray::number(chunk_, 16) + "\r\n" + data + "\r\n"
                                 : data;
    while (!stopping_) {
        const ssize_t n = ::send(fd, piece.constData(), size_t(piece.size()), MSG_NOSIGNAL);
        if (n <= 0) return;
        written_ += n;
    }
}

}  // namespace fakes
