// A pad client of the pad file service for the tests: its commands built from
// the wire format, one connection per command, on loopback.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "loopback.h"

namespace padtest {

inline void Le32(std::string& s, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) s[at + size_t(i)] = char(uint32_t(v) >> (8 * i));
}

// A get: 272 bytes, the path at byte 16 (a path of 256 bytes fills its field).
inline std::string GetCommand(const std::string& path, int32_t length = 272) {
    std::string c(272, '\0');
    Le32(c, 0, length);
    Le32(c, 4, 10000);
    c.replace(16, std::min<size_t>(path.size(), 256), path.substr(0, 256));
    return c;
}

// A put (10004) or append (10007): the 264-byte header with the path at byte 8,
// then the data; the length field is 264 + the data unless given.
inline std::string PutCommand(int32_t command, const std::string& path, const std::string& data,
                              int32_t length = -1) {
    std::string c(264, '\0');
    Le32(c, 0, length < 0 ? int32_t(264 + data.size()) : length);
    Le32(c, 4, command);
    c.replace(8, std::min<size_t>(path.size(), 255), path.substr(0, 255));
    return c + data;
}

// A free loopback port for the box port to be mapped to.
inline int FreePort() { return loopback::ClosedPort(); }

inline int Connect(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    struct sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(port));
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

inline bool SendAll(int fd, const std::string& bytes) {
    for (size_t at = 0; at < bytes.size();) {
        ssize_t n = send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (n <= 0) return false;
        at += size_t(n);
    }
    return true;
}

// What the box sends until it closes the connection; closed tells whether it
// did within the time (real milliseconds).
struct Received {
    std::string bytes;
    bool closed = false;
};
inline Received ReadToClose(int fd, int timeout_ms = 10000) {
    Received r;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    char buf[65536];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return r;
        struct pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, int(left.count())) <= 0) continue;
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) {
            r.closed = true;
            return r;
        }
        r.bytes.append(buf, size_t(n));
    }
}

// One command on its own connection: the client sends it, closes its side
// (the end of a put's data) and reads the answer.
inline Received Exchange(int port, const std::string& command, int timeout_ms = 10000) {
    int fd = Connect(port);
    if (fd < 0) return {};
    SendAll(fd, command);
    shutdown(fd, SHUT_WR);
    Received r = ReadToClose(fd, timeout_ms);
    close(fd);
    return r;
}

}  // namespace padtest
