// Loopback peers of the network tests: byte helpers, the test's deciphering
// tables and their enciphering, and a server that takes connections on a free
// port one after the other, for the cloud client's and the fetch's tests.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "loopback.h"

namespace nettest {

using Bytes = std::vector<uint8_t>;

constexpr int kCloudBoxPort = 7000;  // the port the test directory names
inline constexpr char kSerial[] = "123456789";

inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
inline Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }
inline Bytes TextNul(const std::string& s) { return Text(s) + Bytes{0}; }
inline Bytes Zeros(size_t n) { return Bytes(n, 0); }
inline Bytes Be32(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }

// The tables the test's servers share with the box: written to the box's
// settings file, chosen by the test.
struct Tables {
    uint8_t key[256];
    uint8_t order[256];
};

inline Tables TestTables() {
    Tables t;
    std::mt19937 rng(4040);
    std::vector<uint8_t> order(256);
    for (int i = 0; i < 256; ++i) {
        order[size_t(i)] = uint8_t(i);
        t.key[i] = uint8_t(rng());
    }
    std::shuffle(order.begin(), order.end(), rng);
    std::copy(order.begin(), order.end(), t.order);
    return t;
}

// Enciphers a plain block for the box: the box's output byte i is (in[order[i]]
// XOR key[order[i]]), so plain byte i goes to position order[i].
inline Bytes Encipher(const Tables& t, Bytes plain) {
    plain.resize(256, 0);
    Bytes out(256);
    for (int i = 0; i < 256; ++i) out[t.order[i]] = uint8_t(plain[size_t(i)] ^ t.key[t.order[i]]);
    return out;
}

inline Bytes Pair(const Tables& t, const Bytes& url_plain, const Bytes& login_plain) {
    return Encipher(t, url_plain) + Encipher(t, login_plain);
}

// ---- Loopback peer ----------------------------------------------------------

inline Bytes ReadN(int fd, size_t n) {
    Bytes got(n);
    size_t at = 0;
    while (at < n) {
        ssize_t r = recv(fd, got.data() + at, n - at, 0);
        if (r <= 0) break;
        at += size_t(r);
    }
    got.resize(at);
    return got;
}

inline void SendAll(int fd, const Bytes& b) {
    size_t at = 0;
    while (at < b.size()) {
        ssize_t r = send(fd, b.data() + at, b.size() - at, MSG_NOSIGNAL);
        if (r <= 0) return;
        at += size_t(r);
    }
}

// Reads until the box closes its end (or the peer's time-out).
inline void WaitClose(int fd) {
    uint8_t scrap[512];
    while (recv(fd, scrap, sizeof scrap, 0) > 0) {
    }
}

// A socket listening on a free loopback port, and the port.
inline int ListenLoopback(int* port, int backlog = 4) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    EXPECT_EQ(listen(fd, backlog), 0);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    *port = ntohs(addr.sin_port);
    return fd;
}

// Serves `connections` connections one after the other on a free loopback
// port; serve(fd, index) records what it reads into got[index].
class Peer {
  public:
    using Serve = std::function<void(int fd, Bytes& got)>;
    Peer(Serve serve, int connections = 1) : got(size_t(connections)) {
        listen_fd_ = ListenLoopback(&port_);
        thread_ = std::thread([this, serve, connections] {
            for (int i = 0; i < connections; ++i) {
                int fd = accept(listen_fd_, nullptr, nullptr);
                if (fd < 0) return;
                timeval tv = {5, 0};
                setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
                int one = 1;
                setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                serve(fd, got[size_t(i)]);
                close(fd);
                ++served;
            }
        });
    }
    ~Peer() { Join(); }
    // Waits for the peer to end; got and served may be read after it.
    void Join() {
        if (!thread_.joinable()) return;
        shutdown(listen_fd_, SHUT_RDWR);
        thread_.join();
        close(listen_fd_);
    }
    int port() const { return port_; }
    std::vector<Bytes> got;
    int served = 0;

  private:
    int listen_fd_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// A loopback port nobody listens on: bound and closed again.
inline int ClosedPort() { return loopback::ClosedPort(); }

// The login exactly as the box must send it with the test's serial number.
inline const Bytes kLoginRequest = Be32(0x00010000) + TextNul(kSerial) + TextNul("RX-415.013") + Zeros(100);

// A cloud server's login step: reads the login, answers with the result word.
inline void ServeLogin(int fd, Bytes& got, int32_t result) {
    got = got + ReadN(fd, kLoginRequest.size());
    SendAll(fd, Zeros(4) + Be32(uint32_t(result)));
}

}  // namespace nettest
