// A phone of the pad remote for the tests: requests handed to proc_data_palm in
// this process (or sent to a running box), replies caught at the mapped 7013.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace palmtest {

using Bytes = std::vector<uint8_t>;

// A request datagram: length (little-endian, header included), 0x8A, op, payload.
inline Bytes Request(uint8_t op, const std::string& payload = "") {
    Bytes b(4 + payload.size());
    b[0] = uint8_t(b.size() & 0xFF);
    b[1] = uint8_t(b.size() >> 8);
    b[2] = 0x8A;
    b[3] = op;
    for (size_t i = 0; i < payload.size(); ++i) b[4 + i] = uint8_t(payload[i]);
    return b;
}

// One phone: its address (127.0.0.x) and the socket at the reply port there.
class Phone {
  public:
    // port 0: a free port (then port() tells it, for the 7013 map).
    Phone(const char* address, int port = 0) {
        fd_ = socket(AF_INET, SOCK_DGRAM, 0);
        addr_.sin_family = AF_INET;
        inet_pton(AF_INET, address, &addr_.sin_addr);
        addr_.sin_port = htons(uint16_t(port));
        ok_ = bind(fd_, reinterpret_cast<sockaddr*>(&addr_), sizeof addr_) == 0;
        socklen_t n = sizeof addr_;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr_), &n);
    }
    ~Phone() { close(fd_); }
    Phone(const Phone&) = delete;
    Phone& operator=(const Phone&) = delete;
    bool ok() const { return ok_; }
    int port() const { return ntohs(addr_.sin_port); }
    const sockaddr_in& address() const { return addr_; }
    // Sends to a box's request port on the loopback.
    void Send(const Bytes& b, int box_port) const {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(uint16_t(box_port));
        sendto(fd_, b.data(), b.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
    // The next reply, or empty after timeout_ms.
    Bytes Receive(int timeout_ms = 3000) const {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, timeout_ms) <= 0) return {};
        Bytes b(9000);
        ssize_t n = recv(fd_, b.data(), b.size(), 0);
        b.resize(n > 0 ? size_t(n) : 0);
        return b;
    }

  private:
    int fd_ = -1;
    sockaddr_in addr_{};
    bool ok_ = false;
};

// Song numbers of a list reply's payload.
inline std::vector<std::string> Numbers(const Bytes& reply) {
    std::vector<std::string> out;
    for (size_t i = 4; i + 8 <= reply.size(); i += 8) out.emplace_back(reinterpret_cast<const char*>(&reply[i]), 8);
    return out;
}

// A free UDP port of the loopback at this moment.
inline int FreeUdpPort() { return Phone("127.0.0.1").port(); }

}  // namespace palmtest
