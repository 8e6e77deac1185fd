#pragma once
// A slow link on this machine: a TCP relay on 127.0.0.1 (port 0) to the server's Unix socket
// that holds everything a client sends for a delay before passing it on, so that each round
// trip costs that delay once, as over an office LAN or a branch's WAN. It counts the round
// trips it saw (a client's send after the server's answer) and stops by itself with the object.
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

class EnlaceLento {
public:
    // socketFile: the server's socket (folder/.s.PGSQL.port).
    explicit EnlaceLento(const QString& socketFile) : socket_(socketFile.toStdString()) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener_, 64) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            throw std::runtime_error("the relay cannot listen on 127.0.0.1");
        port_ = ntohs(a.sin_port);
        accepting_ = std::thread([this] { accept(); });
    }
    ~EnlaceLento() {
        stop_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        accepting_.join();
        std::lock_guard l(lock_);
        for (auto& t : links_) t.join();
    }
    EnlaceLento(const EnlaceLento&) = delete;
    EnlaceLento& operator=(const EnlaceLento&) = delete;

    int port() const { return port_; }
    // The delay each round trip gets from now on.
    void atraso(std::chrono::microseconds d) { delayUs_ = d.count(); }
    // Round trips seen so far, on every connection.
    long long idasEVoltas() const { return trips_; }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr int kPollMs = 50;  // how soon a link sees the relay stop

    void accept() {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, kPollMs) <= 0) continue;
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) continue;
            const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un u{};
            u.sun_family = AF_UNIX;
            std::strncpy(u.sun_path, socket_.c_str(), sizeof u.sun_path - 1);
            if (server < 0 || ::connect(server, reinterpret_cast<sockaddr*>(&u), sizeof u) != 0) {
                ::close(client);
                if (server >= 0) ::close(server);
                continue;
            }
            const int one = 1;
            ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            std::lock_guard l(lock_);
            links_.emplace_back([this, client, server] { relay(client, server); });
        }
    }

    // Both directions of one connection in one thread: what the client sends waits its delay
    // in order; what the server answers goes at once.
    void relay(int client, int server) {
        struct Held {
            Clock::time_point due;
            std::string bytes;
        };
        std::deque<Held> held;
        bool answered = true;  // the client's next send starts a round trip
        char buf[65536];
        while (!stop_) {
            int timeout = kPollMs;
            if (!held.empty()) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(held.front().due - Clock::now()).count();
                timeout = int(std::clamp<long long>(left, 0, kPollMs));
            }
            pollfd p[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
            if (::poll(p, 2, timeout) < 0) break;
            bool closed = false;
            if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = ::read(client, buf, sizeof buf);
                if (n <= 0) closed = true;
                else {
                    if (answered) ++trips_;
                    answered = false;
                    held.push_back({Clock::now() + std::chrono::microseconds(delayUs_.load()), std::string(buf, size_t(n))});
                }
            }
            while (!held.empty() && held.front().due <= Clock::now()) {
                if (!sendAll(server, held.front().bytes)) closed = true;
                held.pop_front();
            }
            if (p[1].revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = ::read(server, buf, sizeof buf);
                if (n <= 0 || !sendAll(client, std::string(buf, size_t(n)))) closed = true;
                else answered = true;
            }
            if (closed && held.empty()) break;
            if (closed) std::this_thread::sleep_until(held.back().due);
        }
        ::close(client);
        ::close(server);
    }

    static bool sendAll(int fd, const std::string& bytes) {
        for (size_t at = 0; at < bytes.size();) {
            const ssize_t n = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
            if (n <= 0) return false;
            at += size_t(n);
        }
        return true;
    }

    std::string socket_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<long long> delayUs_{0};
    std::atomic<long long> trips_{0};
    std::mutex lock_;
    std::thread accepting_;
    std::vector<std::thread> links_;
};
