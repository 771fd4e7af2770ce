// The control port: how a test or a person reaches the simulated devices of a
// running box (IR codes, screenshots, ...). One text line in, one line out.
// Clients are served one at a time, so a client that goes silent is closed after
// a while and a line has a bound: neither can keep the port from the others.
#include <errno.h>
#include <poll.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <map>
#include <mutex>

#include "host.h"

namespace {

// Answers text requests on a Unix stream socket from one service thread, each line by the handler
// registered for its first word. Registering a verb stores it in a shared map and, the first time,
// opens the socket and starts the thread. serve cuts lines out of the byte stream and dispatch
// runs their handlers. The client function shares none of this state.
constexpr size_t kMaxLine = 4096;       // bytes of a request line, its line end included
constexpr int kClientSilenceMs = 2000;  // real time a client may send nothing

// Guards the handler map and g_started. g_listen_fd is set before the server thread is created,
// which then reads it without the lock.
std::mutex g_control_mutex;
bool g_started = false;
int g_listen_fd = -1;

std::map<std::string, Host_ControlHandler>& handlers() {
    // Never freed, so no static destructor can take the map from under the server thread while the
    // process ends.
    static auto* m = new std::map<std::string, Host_ControlHandler>;
    return *m;
}

std::string dispatch(const std::string& line) {
    // Without a space sp is npos and the verb is the whole line: "turns" has empty arguments,
    // "cdrom tray open" gives "cdrom" and "tray open".
    size_t sp = line.find(' ');
    std::string verb = line.substr(0, sp);
    std::string args = sp == std::string::npos ? "" : line.substr(sp + 1);
    Host_ControlHandler h;
    {
        std::lock_guard<std::mutex> lock(g_control_mutex);
        auto it = handlers().find(verb);
        if (it == handlers().end()) {
            std::string known;
            for (auto& [k, v] : handlers()) known += " " + k;
            return "error: unknown verb '" + verb + "'; known:" + known;
        }
        // Copied so that the handler runs with the lock released: a slow one does not hold up
        // registrations, and it may register a verb itself.
        h = it->second;
    }
    return h(args);
}

void serve(int fd) {
    std::string buf;
    char chunk[512];
    for (;;) {
        size_t nl;
        // One read may bring several lines or part of one: complete lines are answered in order,
        // the rest waits in buf.
        while ((nl = buf.find('\n')) != std::string::npos) {
            std::string line = buf.substr(0, nl);
            buf.erase(0, nl + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            std::string reply = dispatch(line) + "\n";
            if (send(fd, reply.data(), reply.size(), MSG_NOSIGNAL) < 0) return;
        }
        // Only an unfinished line is left here; 4096 bytes without a newline already exceed a
        // bound that counts the line end.
        if (buf.size() >= kMaxLine) {
            static const char kTooLong[] = "error: line too long\n";
            send(fd, kTooLong, sizeof kTooLong - 1, MSG_NOSIGNAL);
            return;
        }
        pollfd p{fd, POLLIN, 0};
        int ready = poll(&p, 1, kClientSilenceMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return;
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        buf.append(chunk, size_t(n));
    }
}

void* control_thread(void*) {
    for (;;) {
        int fd = accept(g_listen_fd, nullptr, nullptr);
        if (fd < 0) {
            if (errno == EINTR) continue;
            Host_SleepMs(10);
            continue;
        }
        serve(fd);
        close(fd);
    }
    return nullptr;
}

void start_locked() {
    if (g_started) return;
    // Set before any step that can fail, so a failed set-up is reported once and not tried again
    // by later registrations.
    g_started = true;
    std::string path = Host_Control_Path();
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) {
        fprintf(stderr, "host: control port path too long: %s\n", path.c_str());
        return;
    }
    strcpy(addr.sun_path, path.c_str());
    // bind refuses a path that exists, so a socket file left by an earlier run must go first.
    unlink(path.c_str());
    g_listen_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (g_listen_fd < 0 || bind(g_listen_fd, (sockaddr*)&addr, sizeof addr) != 0 ||
        listen(g_listen_fd, 8) != 0) {
        fprintf(stderr, "host: control port %s: %s\n", path.c_str(), strerror(errno));
        return;
    }
    pthread_t t;
    Host_CreateThread(&t, control_thread, nullptr, false, HostThreadKind::Service);
}

}  // namespace

std::string Host_Control_Path() { return Box_Path("/tmp/kx20.ctl"); }

void Host_Control_Register(const char* verb, Host_ControlHandler handler) {
    std::lock_guard<std::mutex> lock(g_control_mutex);
    handlers()[verb] = std::move(handler);
    // Comes after the store, so the first client already finds this verb.
    start_locked();
}

std::string Host_Control_Request(const std::string& socket_path, const std::string& line) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (socket_path.size() >= sizeof addr.sun_path) return "error: path too long";
    strcpy(addr.sun_path, socket_path.c_str());
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return "error: socket";
    if (connect(fd, (sockaddr*)&addr, sizeof addr) != 0) {
        close(fd);
        return std::string("error: connect: ") + strerror(errno);
    }
    std::string out = line + "\n";
    if (send(fd, out.data(), out.size(), MSG_NOSIGNAL) < 0) {
        close(fd);
        return "error: send";
    }
    // The end of the stream also ends the answer: a connection closed without a reply gives "".
    std::string reply;
    char c;
    while (read(fd, &c, 1) == 1 && c != '\n') reply += c;
    close(fd);
    return reply;
}
