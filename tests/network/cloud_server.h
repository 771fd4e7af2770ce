// A directory and a cloud server on loopback for the download thread's tests:
// the directory names the cloud server; the cloud server takes any number of
// connections one after the other and answers logins, index requests and song
// requests from its tables until the box closes the connection.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "cloud_peer.h"

namespace nettest {

class CloudServer {
  public:
    struct Item {
        uint32_t version;  // index files only
        uint64_t size;
        std::string url;
    };
    // `cloud_box_port` is the port the directory names (the box maps it).
    explicit CloudServer(const Tables& tables, int cloud_box_port = kCloudBoxPort) : tables_(tables) {
        directory_fd_ = ListenLoopback(&directory_port_, 8);
        cloud_fd_ = ListenLoopback(&cloud_port_, 8);
        directory_ = std::thread([this, cloud_box_port] {
            for (;;) {
                const int fd = accept(directory_fd_, nullptr, nullptr);
                if (fd < 0) return;
                ReadN(fd, 4);
                {
                    // Counted before the answer or the hang-up, which the box sees.
                    std::lock_guard<std::mutex> hold(mutex_);
                    ++directory_asked_;
                }
                const std::string named = "127.0.0.1:" + std::to_string(cloud_box_port);
                if (directory_open()) SendAll(fd, Zeros(4) + Encipher(tables_, TextNul(named)));
                close(fd);
            }
        });
        cloud_ = std::thread([this] {
            for (;;) {
                const int fd = accept(cloud_fd_, nullptr, nullptr);
                if (fd < 0) return;
                timeval tv = {5, 0};
                setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
                Serve(fd);
                close(fd);
            }
        });
    }
    ~CloudServer() {
        shutdown(directory_fd_, SHUT_RDWR);
        shutdown(cloud_fd_, SHUT_RDWR);
        directory_.join();
        cloud_.join();
        close(directory_fd_);
        close(cloud_fd_);
    }
    int directory_port() const { return directory_port_; }
    int cloud_port() const { return cloud_port_; }

    // While closed the directory hangs up without an answer.
    void OpenDirectory(bool open) {
        std::lock_guard<std::mutex> hold(mutex_);
        directory_open_ = open;
    }
    void Song(uint32_t number, uint64_t size, const std::string& url) {
        std::lock_guard<std::mutex> hold(mutex_);
        songs_[number] = {0, size, url};
    }
    void Index(uint32_t id, uint32_t version, uint64_t size, const std::string& url) {
        std::lock_guard<std::mutex> hold(mutex_);
        index_[id] = {version, size, url};
    }
    // What was asked, in order: "login", "index <id>", "song <number>".
    std::vector<std::string> Asked() {
        std::lock_guard<std::mutex> hold(mutex_);
        return asked_;
    }
    int DirectoryAsked() {
        std::lock_guard<std::mutex> hold(mutex_);
        return directory_asked_;
    }

  private:
    static uint32_t Word(const Bytes& b) {
        return b.size() < 4 ? 0 : uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
    }
    bool directory_open() {
        std::lock_guard<std::mutex> hold(mutex_);
        return directory_open_;
    }
    void Note(const std::string& what) {
        std::lock_guard<std::mutex> hold(mutex_);
        asked_.push_back(what);
    }
    Bytes PairOf(const std::string& url) {
        return Pair(tables_, TextNul(url), TextNul("box") + TextNul("secret"));
    }
    void Serve(int fd) {
        for (;;) {
            const Bytes command = ReadN(fd, 4);
            if (command.size() < 4) return;
            const uint32_t word = Word(command);
            if (word == 0x00010000) {
                // serial NUL model NUL, then 100 zeros
                for (int nuls = 0; nuls < 2;) {
                    const Bytes b = ReadN(fd, 1);
                    if (b.empty()) return;
                    if (b[0] == 0) ++nuls;
                }
                ReadN(fd, 100);
                Note("login");
                SendAll(fd, Zeros(4) + Be32(0));
            } else if (word == 0x00000002 || word == 0x00011001) {
                const Bytes fields = ReadN(fd, 8);
                const uint32_t key = Word(fields);
                Item item{};
                bool known;
                {
                    std::lock_guard<std::mutex> hold(mutex_);
                    auto& table = word == 2 ? index_ : songs_;
                    known = table.count(key) != 0;
                    if (known) item = table[key];
                }
                Note((word == 2 ? "index " : "song ") + std::to_string(key));
                const Bytes sizes = Be32(uint32_t(item.size >> 32)) + Be32(uint32_t(item.size));
                if (word == 2)
                    SendAll(fd, known ? Zeros(8) + Be32(item.version) + sizes + PairOf(item.url) : Zeros(12));
                else
                    SendAll(fd, known ? Zeros(12) + sizes + PairOf(item.url) : Zeros(12) + Be32(~0u) + Be32(~0u));
            } else {
                return;
            }
        }
    }

    Tables tables_;
    int directory_fd_ = -1, cloud_fd_ = -1;
    int directory_port_ = 0, cloud_port_ = 0;
    std::thread directory_, cloud_;
    std::mutex mutex_;
    bool directory_open_ = true;                 // under mutex_
    int directory_asked_ = 0;                    // under mutex_
    std::map<uint32_t, Item> songs_, index_;     // under mutex_
    std::vector<std::string> asked_;             // under mutex_
};

}  // namespace nettest
