// mcu-sim: plays the box's front-panel microcontroller. It sits on the far end
// of <root>/dev/ttyS2 (and listens on <root>/dev/ttyS1 for the sound-box bytes),
// serves the I2C registers and the data-ready line through <root>/dev/nexus-link,
// and turns keys typed in its terminal, or lines on its standard input, into
// the microcontroller's packets and registers. Every byte and register write
// it receives is logged on standard output, or with --log into a file (the
// demo's terminal stays for the keys). Another shell sends command lines to a
// running simulator with --send, over the link socket.
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host.h"
#include "host_pty.h"
#include "mcu.h"
#include "nexus_link.h"

namespace {

// Set by the signal handler and tested once per pass of the main loop, so the terminal and the
// socket file are cleaned up in main and not inside the handler.
volatile sig_atomic_t g_quit = 0;
void on_signal(int) { g_quit = 1; }

// One connection on the link socket. Its first line fixes the role for good; in holds received
// bytes that do not yet make a whole line. An fd of -1 marks a closed client, which stays in
// g_clients until the end of the loop pass.
struct Client {
    int fd;
    std::string in;
    enum { kNew, kTransfer, kEvents, kCommands } role = kNew;
};

std::vector<Client> g_clients;
bool g_interactive = false;
// Holds valid settings only while g_interactive is true; main restores the terminal under that
// condition.
struct termios g_saved_tio;
FILE* g_trace = nullptr;  // --log: the byte and transfer log; null: standard output

// What the user reads: the ready line, help, command errors.
void log_line(const std::string& s) {
    // The carriage return starts the message at the left edge even when a half-typed command is on
    // the screen.
    if (g_interactive) printf("\r%s\n", s.c_str());
    else printf("%s\n", s.c_str());
    fflush(stdout);
}

// The log of what the box sent and asked.
void trace_line(const std::string& s) {
    if (!g_trace) return log_line(s);
    fprintf(g_trace, "%s\n", s.c_str());
    fflush(g_trace);
}

// The monotonic clock keeps the times given to Mcu::Tick from jumping when the system time is set.
uint64_t now_ms() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
}

// Does not wait: a client that stops reading must not stall the serial ports. A partial send would
// leave half a line in the stream, so it closes the client just as an error does. The entry is
// marked and not erased, because callers are iterating over g_clients or hold a reference into it.
void send_to(Client& c, const std::string& line) {
    std::string out = line + "\n";
    if (send(c.fd, out.data(), out.size(), MSG_NOSIGNAL | MSG_DONTWAIT) != ssize_t(out.size())) {
        close(c.fd);
        c.fd = -1;
    }
}

int hexval(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

std::string hex(const std::vector<uint8_t>& v) {
    std::string s;
    char b[3];
    for (uint8_t x : v) {
        snprintf(b, sizeof b, "%02x", x);
        s += b;
    }
    return s;
}

// Answers one request line with "ok", "ok" and hex data, or "nak". All numbers are hexadecimal,
// the length too: "i2c-read 0 1a 2 10" asks for 16 bytes. A line that fits neither form, or a
// length of 0 or above 256, gets "nak".
std::string transfer(Mcu& mcu, const std::string& line) {
    unsigned ch, chip, reg;
    size_t len;
    char data[1024];
    if (sscanf(line.c_str(), "i2c-read %x %x %x %zx", &ch, &chip, &reg, &len) == 4) {
        if (len == 0 || len > 256) return "nak";
        std::vector<uint8_t> out;
        return mcu.I2cRead(ch, chip, reg, len, &out) ? "ok " + hex(out) : "nak";
    }
    // The width of 1000 keeps the digits and their terminator inside data. Two digits make a byte,
    // so "0a1f" becomes 0x0A, 0x1F, and an odd count is refused.
    if (sscanf(line.c_str(), "i2c-write %x %x %x %1000s", &ch, &chip, &reg, data) == 4) {
        size_t n = strlen(data);
        if (n % 2) return "nak";
        std::vector<uint8_t> bytes;
        for (size_t i = 0; i < n; i += 2) {
            int hi = hexval(data[i]), lo = hexval(data[i + 1]);
            if (hi < 0 || lo < 0) return "nak";
            bytes.push_back(uint8_t(hi << 4 | lo));
        }
        return mcu.I2cWrite(ch, chip, reg, bytes) ? "ok" : "nak";
    }
    return "nak";
}

// Handles each complete line in c.in and leaves an unfinished one for the next read. The fd is
// tested again on every turn because an answer that cannot be sent, or an unknown first line,
// closes the client midway.
void client_lines(Mcu& mcu, Client& c) {
    size_t nl;
    while (c.fd >= 0 && (nl = c.in.find('\n')) != std::string::npos) {
        std::string line = c.in.substr(0, nl);
        c.in.erase(0, nl + 1);
        if (c.role == Client::kNew) {
            if (line == "transfer") {
                c.role = Client::kTransfer;
            } else if (line == "commands") {
                c.role = Client::kCommands;
            } else if (line == "events") {
                c.role = Client::kEvents;
                // Tells a new listener the present level at once, since set_line reaches just the
                // clients that are already in the events role.
                send_to(c, std::string("gpio 79 ") + (mcu.line_high() ? "1" : "0"));
            } else {
                close(c.fd);
                c.fd = -1;
            }
        } else if (c.role == Client::kTransfer) {
            send_to(c, transfer(mcu, line));
        } else if (c.role == Client::kCommands) {
            // quit and help belong to the simulator's own terminal.
            const std::string err = line == "quit" || line == "q" || line == "help" ? "not over the socket"
                                                                                   : mcu.Command(line);
            send_to(c, err.empty() ? "ok" : "error: " + err);
        }
    }
    // Complete lines are gone by now unless the client was closed, so the limit applies to a
    // single line that has not ended.
    if (c.in.size() > 4096 && c.fd >= 0) {
        close(c.fd);
        c.fd = -1;
    }
}

void help() {
    log_line(
        "commands (one a line; in a terminal digits, arrows and Enter act at once):\n"
        "  NAME | ir NAME|DIGIT|CODE   remote key (before the switch packet 0x8A, after it register 0x80)\n"
        "  panel CODE                  front-panel key (0x8B, after the switch register 0x81)\n"
        "  key NAME|CODE               serial key packet 0x97      wall CODE      wall-board key 0xD0\n"
        "  touch X Y [FLAG] [55|aa|93] touch sample (flag 0x81, form 93 unless given)\n"
        "  mouse BUTTONS DX DY         box mouse 0x92              soundbox B0 B1 sound-box answer 0x90\n"
        "  amp B0 B1 B2 B3             amplifier-remote data (0x8E, after the switch register 0x83)\n"
        "  ampserial B0 B1 B2 B3       amplifier-remote data as packet 0xDA\n"
        "  soundbox auto B0 B1 | off   answer every probe 0x90 on ttyS1 (or no more)\n"
        "  fire B | servicereset B     packets 0x94 / 0x9B         raw BYTE...    bytes as they are\n"
        "  sn                          send the serial-number block now\n"
        "  help | quit (or q)\n"
        "key names: " +
        Mcu_KeyNames());
}

// Returns false to quit.
bool run_line(Mcu& mcu, const std::string& line) {
    // Trailing spaces and carriage returns go first, so "quit" from a file with CR LF line ends
    // still matches. A command that fails is reported and does not end the simulator.
    std::string l = line;
    while (!l.empty() && (l.back() == '\r' || l.back() == ' ')) l.pop_back();
    if (l == "quit" || l == "exit" || l == "q") return false;
    if (l == "help") {
        help();
        return true;
    }
    std::string err = mcu.Command(l);
    if (!err.empty()) log_line("mcu-sim: " + err);
    return true;
}

// Keys typed in a terminal: digits, arrows, Enter and Backspace act at once on
// an empty line; anything else builds a command line ended by Enter.
struct Terminal {
    // Text typed so far, and an escape sequence still being received. While esc is not empty, each
    // byte goes to the sequence and not to the line.
    std::string line;
    std::string esc;
    // Takes one raw byte and returns false to quit. The Up key arrives as 1B 5B 41: the first byte
    // starts esc, the second is accepted as '[', and the letter ends the sequence and runs "ir
    // up".
    bool Key(Mcu& mcu, uint8_t c) {
        if (!esc.empty()) {
            esc += char(c);
            // Esc followed by something other than '[' is no arrow key; both bytes are dropped.
            if (esc.size() == 2 && c != '[') {
                esc.clear();
                return true;
            }
            // A letter or '~' ends a sequence, so the digit in "\33[5~" is passed over until the
            // '~' comes. A sequence without a name below is swallowed, which keeps its bytes out
            // of the command line.
            if (esc.size() >= 3 && (isalpha(c) || c == '~')) {
                std::string s = esc;
                esc.clear();
                const char* name = s == "\33[A" ? "up" : s == "\33[B" ? "down" : s == "\33[C" ? "right"
                                 : s == "\33[D" ? "left" : s == "\33[5~" ? "pageup" : s == "\33[6~" ? "pagedown"
                                 : nullptr;
                if (name) mcu.Command(std::string("ir ") + name);
            }
            return true;
        }
        // The terminal runs with ISIG and ICANON off, so Ctrl-C and Ctrl-D come in as these bytes
        // instead of a signal and end of input. Ctrl-D quits just on an empty line.
        if (c == 0x03 || (c == 0x04 && line.empty())) return false;
        if (c == 0x1B) {
            esc = "\33";
            return true;
        }
        if (c == '\r' || c == '\n') {
            if (!line.empty()) printf("\n");
            std::string l;
            // Empties the line before the command runs, so the next key starts afresh whatever the
            // result.
            l.swap(line);
            if (l.empty()) {
                mcu.Command("ir enter");
                return true;
            }
            return run_line(mcu, l);
        }
        if (c == 0x7F || c == 0x08) {
            if (line.empty()) {
                mcu.Command("ir return");
            } else {
                line.pop_back();
                // Echo is off, so the character is wiped by hand: step back, overwrite with a
                // space, step back.
                printf("\b \b");
                fflush(stdout);
            }
            return true;
        }
        // Digits act as remote keys just while the line is empty; in "touch 100 200" they are
        // added to the text below.
        if (line.empty() && c >= '0' && c <= '9') {
            mcu.Command(std::string("ir ") + char(c));
            return true;
        }
        if (c >= 0x20 && c < 0x7F) {
            line += char(c);
            printf("%c", c);
            fflush(stdout);
        }
        return true;
    }
};

int listen_socket(const std::string& path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // Equality is refused too, because strcpy also needs room for the terminating zero.
    if (path.size() >= sizeof addr.sun_path) {
        fprintf(stderr, "mcu-sim: socket path too long: %s\n", path.c_str());
        return -1;
    }
    strcpy(addr.sun_path, path.c_str());
    // bind fails when the path already exists, as it does after a run that ended without reaching
    // the cleanup in main.
    unlink(path.c_str());
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 8) != 0) {
        fprintf(stderr, "mcu-sim: %s: %s\n", path.c_str(), strerror(errno));
        if (fd >= 0) close(fd);
        return -1;
    }
    return fd;
}

int usage() {
    fprintf(stderr,
            "usage: mcu-sim ROOT [--sn DIGITS] [--name NAME] [--version BYTE] [--type BYTE] [--no-sn] "
            "[--clock-unset] [--log FILE]\n"
            "       mcu-sim ROOT --send COMMAND...   (to the simulator running on ROOT)\n");
    return 2;
}

// --send: each command line to the simulator running on the root, over its
// link socket; its answer ("ok" or "error: ...") printed. 0 when all were ok.
int send_commands(const std::vector<std::string>& lines) {
    // Each argument is one command line, so a command with spaces must be quoted in the shell. The
    // role line and the commands go out together, and the answers come back in the same order.
    const std::string path = NexusLink_SocketPath();
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) {
        fprintf(stderr, "mcu-sim: socket path too long: %s\n", path.c_str());
        return 1;
    }
    strcpy(addr.sun_path, path.c_str());
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        fprintf(stderr, "mcu-sim: no simulator on %s: %s\n", path.c_str(), strerror(errno));
        if (fd >= 0) close(fd);
        return 1;
    }
    std::string out = "commands\n";
    for (const std::string& l : lines) out += l + "\n";
    bool ok = send(fd, out.data(), out.size(), MSG_NOSIGNAL) == ssize_t(out.size());
    std::string in;
    size_t answers = 0;
    char buf[512];
    // The role line gets no answer, so there is one per command and answers doubles as the index
    // of the command being answered. A read can bring several answers or part of one; the rest
    // stays in in.
    while (ok && answers < lines.size()) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) {
            fprintf(stderr, "mcu-sim: the simulator closed the connection\n");
            ok = false;
            break;
        }
        in.append(buf, size_t(n));
        for (size_t nl; (nl = in.find('\n')) != std::string::npos; in.erase(0, nl + 1), ++answers) {
            const std::string answer = in.substr(0, nl);
            if (answer != "ok") {
                fprintf(stderr, "mcu-sim: %s: %s\n", lines[answers].c_str(), answer.c_str());
                ok = false;
            }
        }
    }
    close(fd);
    return ok ? 0 : 1;
}

// Base 0 accepts decimal, 0x hexadecimal and leading-zero octal: "31", "0x1F" and "037" are all
// 31. Empty text, trailing characters and values outside 0 to 255 are refused with *out unchanged.
bool parse_byte(const char* s, uint8_t* out) {
    char* end = nullptr;
    long v = strtol(s, &end, 0);
    if (!*s || *end || v < 0 || v > 255) return false;
    *out = uint8_t(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    McuOptions options;
    const char* root = argv[1];
    const char* log_file = nullptr;
    // Handled before the options and recognised just as the second argument. This path opens no
    // serial ports and no listening socket, so it can run beside the simulator.
    if (argc >= 3 && std::string(argv[2]) == "--send") {
        if (argc < 4 || Box_SetRoot(root) != 0) return usage();
        return send_commands(std::vector<std::string>(argv + 3, argv + argc));
    }
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        // An option that needs a value but stands last matches none of its branches and ends in
        // usage.
        bool has_value = i + 1 < argc;
        if (a == "--log" && has_value) {
            log_file = argv[++i];
        } else if (a == "--sn" && has_value) {
            options.sn = argv[++i];
            bool ok = options.sn.size() == 9;
            for (char c : options.sn) ok = ok && c >= '0' && c <= '9';
            if (!ok) {
                fprintf(stderr, "mcu-sim: --sn takes 9 digits\n");
                return 2;
            }
        } else if (a == "--name" && has_value) {
            options.name = argv[++i];
            bool ok = options.name.size() == 4;
            for (char c : options.name) ok = ok && c >= 0x20 && c < 0x7F;
            if (!ok) {
                fprintf(stderr, "mcu-sim: --name takes 4 printable characters\n");
                return 2;
            }
        } else if (a == "--version" && has_value) {
            if (!parse_byte(argv[++i], &options.version)) return usage();
        } else if (a == "--type" && has_value) {
            if (!parse_byte(argv[++i], &options.machine_type)) return usage();
        } else if (a == "--no-sn") {
            options.send_sn = false;
        } else if (a == "--clock-unset") {
            options.clock_unset = true;
        } else {
            return usage();
        }
    }
    if (Box_SetRoot(root) != 0) {
        fprintf(stderr, "mcu-sim: cannot use the box root %s\n", root);
        return 1;
    }

    // Append mode keeps the log of earlier runs.
    if (log_file && !(g_trace = fopen(log_file, "a"))) {
        fprintf(stderr, "mcu-sim: cannot write %s: %s\n", log_file, strerror(errno));
        return 1;
    }

    // With zeroed flags a signal interrupts poll; the loop then sees EINTR, goes round and finds
    // g_quit set.
    struct sigaction sa{};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);

    Host_Pty tty2, tty1;
    if (Host_Pty_Open("/dev/ttyS2", &tty2) != 0 || Host_Pty_Open("/dev/ttyS1", &tty1) != 0) {
        fprintf(stderr, "mcu-sim: cannot make the serial ports: %s\n", strerror(errno));
        Host_Pty_Close(&tty2);
        return 1;
    }
    std::string socket_path = NexusLink_SocketPath();
    int listen_fd = listen_socket(socket_path);
    if (listen_fd < 0) {
        Host_Pty_Close(&tty2);
        Host_Pty_Close(&tty1);
        return 1;
    }

    g_interactive = isatty(0);
    if (g_interactive && tcgetattr(0, &g_saved_tio) == 0) {
        struct termios t = g_saved_tio;
        // Without ICANON each key arrives at once, without ECHO the Terminal does its own
        // printing, and without ISIG Ctrl-C reaches Terminal::Key as a byte.
        t.c_lflag &= ~(ICANON | ECHO | ISIG);
        t.c_cc[VMIN] = 1;
        t.c_cc[VTIME] = 0;
        tcsetattr(0, TCSANOW, &t);
    } else {
        // If the settings cannot be read, input is handled as whole lines, and the end of main
        // does not restore settings that were not saved.
        g_interactive = false;
    }

    Mcu mcu(options);
    mcu.log = trace_line;
    mcu.send_serial = [&](const std::vector<uint8_t>& bytes) {
        ssize_t n = write(tty2.master, bytes.data(), bytes.size());
        if (n != ssize_t(bytes.size())) trace_line("ttyS2: the box side does not read, packet dropped");
    };
    // send_to may close a client here but does not change the vector, so this can run while the
    // main loop walks over g_clients.
    mcu.set_line = [&](unsigned pin, bool high) {
        std::string line = "gpio " + std::to_string(pin) + (high ? " 1" : " 0");
        for (Client& c : g_clients)
            if (c.fd >= 0 && c.role == Client::kEvents) send_to(c, line);
    };

    log_line("mcu-sim ready: root " + std::string(Box_Root()) + ", /dev/ttyS2 on " + tty2.slave_name +
             ", /dev/ttyS1 on " + tty1.slave_name + ", link " + socket_path + "; SN " +
             (options.send_sn ? options.sn : "not sent") + "; type 'help'");

    Terminal term;
    int in_fd = 0;
    std::string stdin_buf;
    bool running = true;
    while (running && !g_quit) {
        // Rebuilt on each pass with fixed places: 0 listener, 1 ttyS2, 2 ttyS1, 3 standard input,
        // and client i at 4 + i. After end of input in_fd is -1, which poll ignores.
        std::vector<pollfd> fds;
        fds.push_back({listen_fd, POLLIN, 0});
        fds.push_back({tty2.master, POLLIN, 0});
        fds.push_back({tty1.master, POLLIN, 0});
        fds.push_back({in_fd, POLLIN, 0});
        for (Client& c : g_clients) fds.push_back({c.fd, POLLIN, 0});
        // The 100 ms limit keeps Tick running when nothing arrives. Tick comes before the error
        // check, so an interrupted poll does not skip it.
        int r = poll(fds.data(), fds.size(), 100);
        mcu.Tick(now_ms());
        if (r < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // Taken before accept: a client added below has no entry in fds and is first read on the
        // next pass.
        const size_t polled_clients = g_clients.size();
        if (fds[0].revents & POLLIN) {
            int fd = accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) g_clients.push_back({fd, "", Client::kNew});
        }
        uint8_t buf[512];
        if (fds[1].revents & POLLIN) {
            ssize_t n = read(tty2.master, buf, sizeof buf);
            for (ssize_t i = 0; i < n; ++i) mcu.OnSerialByte(buf[i]);
        }
        if (fds[2].revents & POLLIN) {
            ssize_t n = read(tty1.master, buf, sizeof buf);
            for (ssize_t i = 0; i < n; ++i) mcu.OnSoundBoxByte(buf[i]);
        }
        // A closed pipe may report POLLHUP without POLLIN; reading then returns 0 and retires
        // in_fd, where it would otherwise wake poll without end.
        if (in_fd >= 0 && (fds[3].revents & (POLLIN | POLLHUP | POLLERR))) {
            ssize_t n = read(in_fd, buf, sizeof buf);
            if (n <= 0) {
                in_fd = -1;  // no more input; go on serving the box
            } else if (g_interactive) {
                for (ssize_t i = 0; i < n && running; ++i) running = term.Key(mcu, buf[i]);
            } else {
                // A read may end in the middle of a line, so the remainder waits here for its
                // newline.
                stdin_buf.append(reinterpret_cast<char*>(buf), size_t(n));
                size_t nl;
                while (running && (nl = stdin_buf.find('\n')) != std::string::npos) {
                    running = run_line(mcu, stdin_buf.substr(0, nl));
                    stdin_buf.erase(0, nl + 1);
                }
            }
        }
        for (size_t i = 0; i < polled_clients; ++i) {
            Client& c = g_clients[i];
            // The client may have been closed earlier in this pass, when a serial byte or a key
            // led to a failed send_to.
            if (c.fd < 0 || !(fds[4 + i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t n = read(c.fd, buf, sizeof buf);
            if (n <= 0) {
                close(c.fd);
                c.fd = -1;
                continue;
            }
            c.in.append(reinterpret_cast<char*>(buf), size_t(n));
            client_lines(mcu, c);
        }
        // Closed clients are removed after the loop above, because erasing them earlier would
        // break the match between g_clients[i] and fds[4 + i].
        std::vector<Client> alive;
        for (Client& c : g_clients)
            if (c.fd >= 0) alive.push_back(std::move(c));
        g_clients.swap(alive);
    }

    // Without this the shell would be left with echo and line editing off.
    if (g_interactive) tcsetattr(0, TCSANOW, &g_saved_tio);
    for (Client& c : g_clients) close(c.fd);
    close(listen_fd);
    unlink(socket_path.c_str());
    Host_Pty_Close(&tty2);
    Host_Pty_Close(&tty1);
    log_line("mcu-sim: stopped");
    if (g_trace) fclose(g_trace);
    return 0;
}
