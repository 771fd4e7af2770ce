// A stand-in for the venue's room server on loopback: a UDP socket on
// 127.0.0.2 (the box's sending port shares its number, as on a real network
// where box and server are two hosts), answering requests from a table and
// keeping every datagram it got. The box's ports 7600 and 7011 are mapped to
// its port and to a free one.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "loopback.h"

namespace roomtest {

constexpr const char* kServerAddress = "127.0.0.2";

// A free UDP port of the loopback host: bound and closed again.
inline int FreeUdpPort() {
    int port = 0;
    close(loopback::BindFree(&port, 0, SOCK_DGRAM));
    return port;
}

// A UDP socket bound to address:port (0 any free port), with SO_REUSEADDR.
inline int BindUdp(const char* address, int port) {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    inet_pton(AF_INET, address, &addr.sin_addr);
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

inline int PortOf(int fd) {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    return ntohs(addr.sin_port);
}

// One datagram to the box's receiving port from fd.
inline void SendToBox(int fd, int box_port, const std::string& text) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(uint16_t(box_port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sendto(fd, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
}

class RoomServer {
  public:
    RoomServer() : fd_(BindUdp(kServerAddress, 0)), box_port_(FreeUdpPort()) {
        if (fd_ >= 0) thread_ = std::thread([this] { run(); });
    }
    ~RoomServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) close(fd_);
    }
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    bool ready() const { return fd_ >= 0; }
    int port() const { return PortOf(fd_); }  // the server's, and the box's sending port
    int box_port() const { return box_port_; }  // the box's receiving port
    // "7600=<port>,7011=<box port>" for KX20_PORT_MAP.
    std::string PortMap() const {
        return "7600=" + std::to_string(port()) + ",7011=" + std::to_string(box_port_);
    }
    // The server's answer to a request of exactly this text.
    void Answer(const std::string& request, const std::string& reply) {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_[request] = reply;
    }
    // A message of the server's own to the box.
    void Send(const std::string& text) { SendToBox(fd_, box_port_, text); }
    // The requests received, in order.
    std::vector<std::string> Requests() {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }
    // Waits (real time) until a request of the text arrived, up to ms.
    bool WaitFor(const std::string& request, int ms) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] {
            for (const std::string& r : requests_)
                if (r == request) return true;
            return false;
        });
    }
    // The sending port of the last request (the box's sending port).
    int LastSenderPort() {
        std::lock_guard<std::mutex> lock(mutex_);
        return last_sender_port_;
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.clear();
    }

  private:
    void run() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            char buffer[2048];
            sockaddr_in from{};
            socklen_t len = sizeof from;
            const ssize_t n = recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &len);
            if (n < 0) continue;
            const std::string text(buffer, size_t(n));
            std::string reply;
            bool answer = false;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                requests_.push_back(text);
                last_sender_port_ = ntohs(from.sin_port);
                auto it = answers_.find(text);
                if (it != answers_.end()) answer = true, reply = it->second;
            }
            changed_.notify_all();
            if (answer) Send(reply);
        }
    }

    int fd_;
    int box_port_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, std::string> answers_;
    std::vector<std::string> requests_;
    int last_sender_port_ = 0;
};

}  // namespace roomtest
