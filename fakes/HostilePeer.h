#pragma once
// A peer that breaks the rules of HTTP on purpose, on 127.0.0.1 at a port the system
// chooses: for every connection it reads the request head and then writes the reply head
// it was given followed by a body that never ends (chunk after chunk, or raw bytes), or
// nothing more at all, until the client hangs up or the peer is stopped. It counts what it
// wrote, so a test can tell how much the client took in.
#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace fakes {

class HostilePeer {
public:
    enum class Body {
        None,         // the head, then silence until the client leaves
        EndlessChunked,  // chunks of `chunk` bytes without end
        EndlessRaw,   // raw bytes without end (after a head with or without Content-Length)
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

private:
    void serve();
    void answer(int fd);
    QByteArray head_;
    Body body_;
    int chunk_;
    int listen_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<std::int64_t> written_{0};
    std::atomic<int> connections_{0};
    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    QByteArray lastHead_;
};

}  // namespace fakes
