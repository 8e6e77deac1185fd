#pragma once
// A peer that breaks the rules of HTTP on purpose, on 127.0.0.1 at a port the system
// chooses: for every connection it reads the request head and then writes the reply head
// it was given followed by a body that never ends (chunk after chunk, or raw bytes), or
// nothing more at all, until the client hangs up or the peer is stopped. It counts what it
// wrote, so a test can tell how much the client took in.
#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace fakes {

class HostilePeer {
public:
    enum class Body {
        None,         // the head, then silence until the client leaves
        EndlessChunked,  // chunks of `chunk` bytes without end
        EndlessRaw,   // raw bytes without end (after a head with or without Content-Length)
        DropSecond,   // the head (a whole reply) for the first request of a connection; the
                      // next request on it is read and the connection closed unanswered
    };
    HostilePeer(QByteArray head, Body body, int chunk = 64 * 1024);
    ~HostilePeer();
    HostilePeer(const HostilePeer&) = delete;
    HostilePeer& operator=(const HostilePeer&) = delete;

    void start();
    void stop();
    QString baseUrl() const;
    // The request heads received, as sent.
    QByteArray lastRequestHead() const;
    // Body bytes written to clients so far.
    std::int64_t bodyBytesWritten() const { return written_; }
    int connections() const { return connections_; }
    // The request lines received ("POST /x HTTP/1.1"), in order.
    QList<QByteArray> requestLines() const;

private:
    void serve();
    void answer(int fd);
    QByteArray head_;
    Body body_;
    int chunk_;
    int listen_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::vector<std::thread> workers_;  // DropSecond: one per connection
    std::atomic<bool> stopping_{false};
    std::atomic<std::int64_t> written_{0};
    std::atomic<int> connections_{0};
    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    QByteArray lastHead_;
    QList<QByteArray> lines_;
};

}  // namespace fakes
