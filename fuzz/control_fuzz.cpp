// The control port's line framing on arbitrary bytes from a client: every
// line (up to LF, a CR before it dropped) gets one reply line, in order, from
// its verb's handler or an error; no reply without a line. The bytes go
// through the port's real socket and server thread.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host.h"
#include "host_control.h"
#include "fuzz_support.h"
#include "temp_root.h"

namespace {

using fuzz::Check;

sockaddr_un g_address;

void set_up() {
    boxtest::UseMemoryRoot("control-fuzz");
    Host_Control_Register("echo", [](const std::string& args) { return "echo:" + args; });
    const std::string path = Host_Control_Path();
    Check(path.size() < sizeof g_address.sun_path, "control path too long");
    g_address.sun_family = AF_UNIX;
    strcpy(g_address.sun_path, path.c_str());
}

// The reply the port gives to each complete line of the input.
std::vector<std::string> expected(const std::string& in) {
    std::vector<std::string> out;
    size_t at = 0;
    for (size_t nl; (nl = in.find('\n', at)) != std::string::npos; at = nl + 1) {
        std::string line = in.substr(at, nl - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t sp = line.find(' ');
        const std::string verb = line.substr(0, sp);
        out.push_back(verb == "echo" ? "echo:" + (sp == std::string::npos ? "" : line.substr(sp + 1)) : "error");
    }
    return out;
}

// libFuzzer's timer signal may interrupt a wait of this thread.
template <typename Call>
ssize_t retried(Call call) {
    ssize_t n;
    do n = call();
    while (n < 0 && errno == EINTR);
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Once(set_up);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    Check(fd >= 0, "no socket");
    Check(connect(fd, reinterpret_cast<const sockaddr*>(&g_address), sizeof g_address) == 0, "port not listening");
    const std::string in(reinterpret_cast<const char*>(data), size);
    // The replies are read while sending, so that neither side's buffer fills.
    std::string replies;
    size_t sent = 0;
    bool closed = false;
    char chunk[4096];
    while (sent < in.size()) {
        const ssize_t n = retried([&] { return send(fd, in.data() + sent, in.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT); });
        if (n > 0) {
            sent += size_t(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            closed = true;  // the port may refuse a client and hang up
            break;
        }
        const ssize_t r = retried([&] { return recv(fd, chunk, sizeof chunk, 0); });
        if (r <= 0) {
            closed = true;
            break;
        }
        replies.append(chunk, size_t(r));
    }
    if (!closed) shutdown(fd, SHUT_WR);
    for (ssize_t r; (r = retried([&] { return recv(fd, chunk, sizeof chunk, 0); })) > 0;) replies.append(chunk, size_t(r));
    close(fd);

    const std::vector<std::string> want = expected(in);
    Check(replies.empty() || replies.back() == '\n', "a reply not closed by a line end");
    size_t k = 0;
    for (size_t at = 0, nl; (nl = replies.find('\n', at)) != std::string::npos; at = nl + 1, ++k) {
        Check(k < want.size(), "a reply without a line");
        const std::string got = replies.substr(at, nl - at);
        Check(got == want[k] || got.rfind("error", 0) == 0, "a reply that is not the line's");
    }
    Check(closed || k == want.size(), "a line without a reply");
    return 0;
}
