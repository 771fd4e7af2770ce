// The socket to the device simulator: request lines for I2C transfers, and a
// second connection on which the simulator reports the levels it drives.
#include <errno.h>
#include <poll.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "host.h"
#include "nexus_link.h"
#include "nexus_link_internal.h"

namespace {

std::mutex g_transfer_mutex;
int g_transfer_fd = -1;
std::once_flag g_events_once;

int connect_role(const char* role) {
    std::string path = NexusLink_SocketPath();
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) return -1;
    strcpy(addr.sun_path, path.c_str());
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    std::string hello = std::string(role) + "\n";
    if (send(fd, hello.data(), hello.size(), MSG_NOSIGNAL) != ssize_t(hello.size())) {
        close(fd);
        return -1;
    }
    return fd;
}

// Reads one line; false on end, error or time-out (host milliseconds; <0 waits for ever).
bool read_line(int fd, std::string* line, int timeout_ms) {
    line->clear();
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        int wait = -1;
        if (timeout_ms >= 0) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            wait = int(left.count());
        }
        pollfd p{fd, POLLIN, 0};
        int r = poll(&p, 1, wait);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        char c;
        ssize_t n = read(fd, &c, 1);
        if (n <= 0) return false;
        if (c == '\n') return true;
        if (line->size() > 4096) return false;
        *line += c;
    }
}

// The simulator's answer time, in box time at the clock speed in force; never
// under 20 ms of host time, which a loaded host may take to schedule it.
int transfer_timeout_ms() {
    uint64_t real_ms = Host_RealUs(2000u * 1000u) / 1000u;
    return real_ms < 20 ? 20 : int(real_ms);
}

void* events_thread(void*) {
    for (;;) {
        int fd = connect_role("events");
        if (fd < 0) {
            Host_SleepMs(100);
            continue;
        }
        std::string line;
        while (read_line(fd, &line, -1)) {
            unsigned pin = 0, level = 0;
            if (sscanf(line.c_str(), "gpio %u %u", &pin, &level) == 2) NexusGpio_SetLinkLevel(pin, level != 0);
        }
        close(fd);
        NexusGpio_LinkLost();
        Host_SleepMs(100);
    }
    return nullptr;
}

}  // namespace

std::string NexusLink_SocketPath() { return Box_Path("/dev/nexus-link"); }

bool NexusLink_Transfer(const std::string& request, std::string* reply) {
    std::lock_guard<std::mutex> lock(g_transfer_mutex);
    std::string out = request + "\n";
    // A connection left over from a simulator that has since restarted fails
    // once; the second attempt uses a fresh one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (g_transfer_fd < 0) g_transfer_fd = connect_role("transfer");
        if (g_transfer_fd < 0) return false;
        if (send(g_transfer_fd, out.data(), out.size(), MSG_NOSIGNAL) == ssize_t(out.size()) &&
            read_line(g_transfer_fd, reply, transfer_timeout_ms()))
            return true;
        close(g_transfer_fd);
        g_transfer_fd = -1;
    }
    return false;
}

void NexusLink_StartEvents() {
    std::call_once(g_events_once, [] {
        pthread_t t;
        Host_CreateThread(&t, events_thread, nullptr, false, HostThreadKind::Service);
    });
}
