// The shell hook. The box runs mount, cp, ifconfig... through system(); here the
// command is recorded and its effect, where it only touches files, is carried
// out inside the box root. Nothing is ever handed to the host's shell.
#include <arpa/inet.h>
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>

#include "host.h"
#include "host_private.h"

namespace {

// Held while a whole command line runs, so commands from several threads do not mix. It is not
// recursive: a simulator must not call Box_System or register another simulator.
std::mutex g_shell_mutex;

// The host's own simulators (mount and friends) go in before the first command
// or registration, so a test's registration of the same name still wins.
std::once_flag g_builtin_once;
// Set while the call_once body runs, because the installers register through
// Box_Shell_RegisterPrinter, and entering the same once_flag again from inside would deadlock.
// Being per thread, it still makes other threads wait for the install to finish.
thread_local bool t_installing = false;

// Call this before taking g_shell_mutex: the registrations inside take that mutex themselves.
void install_builtins() {
    std::call_once(g_builtin_once, [] {
        t_installing = true;
        Host_Mount_Install();
        Host_Network_Install();
        t_installing = false;
    });
}

// Made at first use and never freed, so it depends neither on the order of static initialisers nor
// on that of exit. Callers hold g_shell_mutex.
std::map<std::string, Box_ShellPrinter>& simulators() {
    static auto* m = new std::map<std::string, Box_ShellPrinter>;
    return *m;
}

// A log that cannot be opened is passed over, and the command still runs.
void append_log(const char* command) {
    int fd = Host_OpenInRoot("/tmp/shell.log", O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0) return;
    std::string line = std::string(command) + "\n";
    ssize_t w = write(fd, line.data(), line.size());
    (void)w;
    close(fd);
}

// One simple command: words plus an optional output redirection.
struct Simple {
    std::vector<std::string> argv;
    std::string out_path;  // box path, empty for none
    bool append = false;
    bool background = false;
};

// Splits a command line into simple commands joined by ';', '&&', '||', '&'.
// Returns false for constructs the hook does not understand (pipes, $(...)).
bool parse(const std::string& line, std::vector<std::pair<Simple, std::string>>& out) {
    // Each command is stored with the joiner that follows it: "cp a b && rm a" gives cp with "&&"
    // and rm with an empty joiner.
    Simple cur;
    std::string word;
    // Kept apart from word.empty() so that a quoted empty argument still counts as a word.
    bool in_word = false;
    bool redirect_next = false;
    auto end_word = [&]() {
        if (!in_word) return;
        // The word after '>' names the file and stays out of argv: "echo 1 > /tmp/x" leaves the
        // words echo and 1.
        if (redirect_next) {
            cur.out_path = word;
            redirect_next = false;
        } else {
            cur.argv.push_back(word);
        }
        word.clear();
        in_word = false;
    };
    auto end_cmd = [&](const std::string& joiner) {
        end_word();
        // A command without words is dropped, so the trailing ';' in "cp a b;" adds nothing, and
        // run_simple can rely on argv[0].
        if (!cur.argv.empty()) out.push_back({cur, joiner});
        cur = Simple{};
    };
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '\'') {
            size_t j = line.find('\'', i + 1);
            if (j == std::string::npos) return false;
            // Quoted text joins the word around it: a'b c'd becomes the single word "ab cd".
            word += line.substr(i + 1, j - i - 1);
            in_word = true;
            i = j;
        } else if (c == '"') {
            ++i;
            while (i < line.size() && line[i] != '"') {
                if (line[i] == '\\' && i + 1 < line.size()) ++i;
                if (line[i] == '$' || line[i] == '`') return false;
                word += line[i++];
            }
            // The loop ends on the closing quote or at the end of the line; the latter means the
            // quote was never closed.
            if (i >= line.size()) return false;
            in_word = true;
        } else if (c == '\\' && i + 1 < line.size()) {
            word += line[++i];
            in_word = true;
        } else if (c == ' ' || c == '\t' || c == '\n') {
            end_word();
        } else if (c == '>') {
            // Must come before redirect_next is set, or in "echo a>b" the word a would be taken
            // for the file name.
            end_word();
            if (i + 1 < line.size() && line[i + 1] == '>') {
                cur.append = true;
                ++i;
            }
            redirect_next = true;
        } else if (c == ';') {
            end_cmd(";");
        } else if (c == '&') {
            if (i + 1 < line.size() && line[i + 1] == '&') {
                end_cmd("&&");
                ++i;
            } else {
                cur.background = true;
                // Nothing runs in parallel: the command finishes first, and the next one runs
                // whatever its result, as after ';'.
                end_cmd(";");
            }
        } else if (c == '|') {
            if (i + 1 < line.size() && line[i + 1] == '|') {
                end_cmd("||");
                ++i;
            } else {
                return false;
            }
        } else if (c == '$' || c == '`' || c == '<') {
            // Parsing ends before the first command starts, so a refused line has no partial
            // effect.
            return false;
        } else {
            word += c;
            in_word = true;
        }
    }
    end_cmd("");
    return true;
}

// Options are the words that begin with '-'; the rest are operands.
void split_opts(const std::vector<std::string>& argv, std::string& opts, std::vector<std::string>& ops) {
    // Option letters are pooled without their dashes: "rm -r -f x" gives opts "rf" and the operand
    // x. A lone "-" is an operand.
    for (size_t i = 1; i < argv.size(); ++i) {
        if (argv[i].size() > 1 && argv[i][0] == '-') opts += argv[i].substr(1);
        else ops.push_back(argv[i]);
    }
}

// The simulated commands act on box paths through the seam's resolution, so a
// link or ".." on a disk never leads a copy, a removal or a redirection out of
// the root.
// lstat (follow false) or stat of a box path; false when nothing is there.
bool box_stat(const std::string& p, struct stat* st, bool follow) {
    std::string name;
    int dir = Host_ParentInRoot(p.c_str(), &name);
    // AT_FDCWD is negative too, yet valid as a directory for the *at calls, so only other negative
    // values are errors. copy_link and rename_box make the same test.
    if (dir < 0 && dir != AT_FDCWD) return false;
    bool ok;
    if (follow) {
        // O_PATH only locates the file, so a FIFO made by mknod does not block here and no read
        // permission is needed.
        int fd = Host_OpenInRoot(p.c_str(), O_PATH);
        ok = fd >= 0 && fstat(fd, st) == 0;
        if (fd >= 0) close(fd);
    } else {
        ok = fstatat(dir, name.c_str(), st, AT_SYMLINK_NOFOLLOW) == 0;
    }
    if (dir >= 0) Host_CloseKeepingErrno(dir);
    return ok;
}

// Follows links: a link to a folder counts as a folder, and a missing name is simply false.
bool is_dir(const std::string& p) {
    struct stat st;
    return box_stat(p, &st, true) && S_ISDIR(st.st_mode);
}

std::string joined(const std::string& dir, const std::string& name) {
    // Avoids a doubled slash: "/" and "tmp" give /tmp, "/mnt" and "a" give /mnt/a.
    return dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
}

// Trailing slashes go first, so /mnt/usb/ gives usb and not an empty name. The root itself does
// give an empty name.
std::string base_name(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

// Names in a box folder, "." and ".." left out.
std::vector<std::string> entries(const std::string& dir) {
    // The list is complete before the caller acts on it, so remove_box never deletes from a folder
    // still being read, and no descriptor stays open during recursion. A folder that cannot be
    // opened gives an empty list.
    std::vector<std::string> out;
    int fd = Host_OpenInRoot(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return out;
    DIR* d = fdopendir(fd);
    if (!d) {
        // fdopendir takes over the descriptor only when it succeeds; after that closedir closes
        // it.
        close(fd);
        return out;
    }
    while (struct dirent* e = readdir(d))
        if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) out.push_back(e->d_name);
    closedir(d);
    return out;
}

bool copy_file(const std::string& from, const std::string& to) {
    int in = Host_OpenInRoot(from.c_str(), O_RDONLY);
    if (in < 0) return false;
    struct stat st;
    // The permission bits of the source apply only when the file is created; an existing target
    // keeps its own.
    int out = fstat(in, &st) == 0 ? Host_OpenInRoot(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, st.st_mode & 0777) : -1;
    bool ok = out >= 0;
    char buf[1 << 16];
    // End of file stops the loop with ok still true, while a read error sets it false through n >
    // 0. The inner loop carries on after a short write.
    for (ssize_t n; ok && (n = read(in, buf, sizeof buf)) != 0;) {
        ok = n > 0;
        for (ssize_t at = 0; ok && at < n;) {
            ssize_t w = write(out, buf + at, size_t(n - at));
            ok = w > 0;
            at += w;
        }
    }
    close(in);
    // close can report a late write error, so its result counts. It stands before ok so that it
    // runs even after a failed copy.
    if (out >= 0) ok = close(out) == 0 && ok;
    return ok;
}

// A link on one side is a link on the other: cp -R does not follow it.
bool copy_link(const std::string& from, const std::string& to) {
    std::string name, to_name;
    int dir = Host_ParentInRoot(from.c_str(), &name);
    if (dir < 0 && dir != AT_FDCWD) return false;
    char target[4096];
    ssize_t n = readlinkat(dir, name.c_str(), target, sizeof target - 1);
    if (dir >= 0) close(dir);
    if (n < 0) return false;
    // readlinkat does not terminate the text; the buffer size passed above leaves room for this
    // byte.
    target[n] = 0;
    int to_dir = Host_ParentInRoot(to.c_str(), &to_name);
    if (to_dir < 0 && to_dir != AT_FDCWD) return false;
    // symlinkat fails on an existing name, so an old file or link goes first. A folder is not
    // removed by this call, and the copy then fails.
    unlinkat(to_dir, to_name.c_str(), 0);
    bool ok = symlinkat(target, to_dir, to_name.c_str()) == 0;
    if (to_dir >= 0) close(to_dir);
    return ok;
}

int make_dir(const std::string& p, mode_t mode) {
    return Host_AtParent(p.c_str(), [mode](int dir, const char* name) { return mkdirat(dir, name, mode); });
}

bool copy_tree(const std::string& from, const std::string& to) {
    // A folder already there is accepted, so a copy merges into it. errno is tested before is_dir,
    // whose own calls may change it.
    if (make_dir(to, 0755) != 0 && !(errno == EEXIST && is_dir(to))) return false;
    // One failed entry does not stop the rest. The copy calls below stand left of "&& ok" because
    // the other order would skip them after the first failure.
    bool ok = true;
    for (const std::string& e : entries(from)) {
        std::string a = joined(from, e), b = joined(to, e);
        struct stat st;
        if (!box_stat(a, &st, false)) ok = false;
        else if (S_ISLNK(st.st_mode)) ok = copy_link(a, b) && ok;
        else if (S_ISDIR(st.st_mode)) ok = copy_tree(a, b) && ok;
        else ok = copy_file(a, b) && ok;
    }
    return ok;
}

int rename_box(const std::string& from, const std::string& to) {
    std::string a, b;
    int da = Host_ParentInRoot(from.c_str(), &a);
    if (da < 0 && da != AT_FDCWD) return -1;
    int db = Host_ParentInRoot(to.c_str(), &b);
    // renameat works on the names themselves: a link moves as a link, and an existing target file
    // is replaced in one step.
    int rc = db < 0 && db != AT_FDCWD ? -1 : renameat(da, a.c_str(), db, b.c_str());
    if (da >= 0) close(da);
    if (db >= 0) close(db);
    return rc;
}

// Removes the name itself (a link is removed, never followed), a folder with
// everything in it when recursive.
bool remove_box(const std::string& p, bool recursive) {
    struct stat st;
    if (!box_stat(p, &st, false)) return false;
    bool folder = S_ISDIR(st.st_mode);
    if (folder && !recursive) return false;
    bool ok = true;
    if (folder)
        for (const std::string& e : entries(p)) ok = remove_box(joined(p, e), true) && ok;
    // unlinkat needs AT_REMOVEDIR for a folder and rejects it for anything else. The folder must
    // be empty by now, so a child that could not be removed makes this step fail too.
    int flags = folder ? AT_REMOVEDIR : 0;
    return Host_AtParent(p.c_str(), [flags](int dir, const char* name) { return unlinkat(dir, name, flags); }) == 0 && ok;
}

int sim_cp(const std::vector<std::string>& argv, bool move) {
    std::string opts;
    std::vector<std::string> ops;
    split_opts(argv, opts, ops);
    if (ops.size() < 2) return 1;
    const std::string& dst = ops.back();
    // With a folder as target each source goes inside it: "cp /a/x /mnt" writes /mnt/x.
    bool dst_dir = is_dir(dst);
    // Several sources need a folder, or each would overwrite the one before.
    if (ops.size() > 2 && !dst_dir) return 1;
    int rc = 0;
    for (size_t i = 0; i + 1 < ops.size(); ++i) {
        const std::string& src = ops[i];
        std::string to = dst_dir ? joined(dst, base_name(src)) : dst;
        bool ok;
        if (move) {
            ok = rename_box(src, to) == 0;
        } else if (is_dir(src)) {
            // A folder without -r, -R or -a is skipped with status 1, and the remaining sources
            // are still copied.
            if (opts.find_first_of("rRa") == std::string::npos) { rc = 1; continue; }
            ok = copy_tree(src, to);
        } else {
            ok = copy_file(src, to);
        }
        if (!ok) rc = 1;
    }
    return rc;
}

int sim_rm(const std::vector<std::string>& argv) {
    std::string opts;
    std::vector<std::string> ops;
    split_opts(argv, opts, ops);
    bool force = opts.find('f') != std::string::npos;
    bool recursive = opts.find_first_of("rR") != std::string::npos;
    int rc = 0;
    for (auto& o : ops) {
        std::string name;
        // Needed only for the resolved last name, so the descriptor is closed at once.
        int dir = Host_ParentInRoot(o.c_str(), &name);
        if (dir >= 0) close(dir);
        if (name == ".") { rc = 1; continue; }  // a folder named by "/", "." or "..": never the root
        struct stat st;
        // With -f a missing name is no error, but one that exists and cannot be removed still
        // gives 1.
        if (!box_stat(o, &st, false)) { if (!force) rc = 1; continue; }
        if (!remove_box(o, recursive)) rc = 1;
    }
    return rc;
}

int sim_mkdir(const std::vector<std::string>& argv) {
    std::string opts;
    std::vector<std::string> ops;
    split_opts(argv, opts, ops);
    bool parents = opts.find('p') != std::string::npos;
    int rc = 0;
    for (auto& o : ops) {
        if (parents) {
            // Each folder on the way, made where the path so far resolves.
            for (size_t at = o.find('/', 1); at != std::string::npos; at = o.find('/', at + 1))
                make_dir(o.substr(0, at), 0755);
            // Results for the folders on the way are ignored, since those already there fail with
            // EEXIST. Only the last folder decides the status, and with -p it may exist already.
            if (make_dir(o, 0755) != 0 && !(errno == EEXIST && is_dir(o))) rc = 1;
        } else if (make_dir(o, 0755) != 0) {
            rc = 1;
        }
    }
    return rc;
}

int sim_touch(const std::vector<std::string>& argv) {
    int rc = 0;
    for (size_t i = 1; i < argv.size(); ++i) {
        // O_NONBLOCK keeps a FIFO without a reader from blocking the call; the open fails instead.
        // O_NOCTTY keeps a terminal from becoming the controlling one.
        int fd = Host_OpenInRoot(argv[i].c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY, 0644);
        if (fd < 0) rc = 1;
        else close(fd);
    }
    return rc;
}

// Device nodes: on the host a character device or a pipe node becomes a FIFO
// under the root, which a test or a simulator feeds (/dev/mouse0, ...).
int sim_mknod(const std::vector<std::string>& argv) {
    std::vector<std::string> ops;
    for (size_t i = 1; i < argv.size(); ++i) {
        // -m takes a value, which split_opts would count as an operand. "mknod -m 666 /dev/mouse0
        // c 13 32" must leave /dev/mouse0 first and c second.
        if (argv[i] == "-m" && i + 1 < argv.size()) ++i;
        else if (argv[i].size() > 1 && argv[i][0] == '-') continue;
        else ops.push_back(argv[i]);
    }
    if (ops.size() < 2) return 1;
    const std::string& type = ops[1];
    if (type != "c" && type != "u" && type != "p") return 1;  // block devices: recorded only
    return Host_AtParent(ops[0].c_str(), [](int dir, const char* name) { return mkfifoat(dir, name, 0666); }) == 0 ? 0 : 1;
}

// Needs a non-empty argv and g_shell_mutex held by the caller, since it reads the simulator table
// and calls into it.
int run_simple(const Simple& s) {
    const std::string& name = s.argv[0];
    std::string output;
    int rc = 0;
    {
        auto& sims = simulators();
        // The table is searched before the names below, so a test can replace even cp or echo, and
        // removing its entry brings the built-in back.
        auto it = sims.find(name);
        if (it != sims.end()) {
            rc = it->second(s.argv, output);
        } else if (name == "echo") {
            for (size_t i = 1; i < s.argv.size(); ++i) {
                if (i > 1) output += ' ';
                output += s.argv[i];
            }
            output += '\n';
        } else if (name == "cp") {
            rc = sim_cp(s.argv, false);
        } else if (name == "mv") {
            rc = sim_cp(s.argv, true);
        } else if (name == "rm") {
            rc = sim_rm(s.argv);
        } else if (name == "mkdir") {
            rc = sim_mkdir(s.argv);
        } else if (name == "touch") {
            rc = sim_touch(s.argv);
        } else if (name == "mknod") {
            rc = sim_mknod(s.argv);
        } else {
            // sync, ifconfig, route, udhcpc, killall, ...: recorded only.
            rc = 0;
        }
    }
    // Output without a redirection is dropped. With one, the file is opened even for empty output,
    // so a command that is only recorded still creates or truncates it.
    if (!s.out_path.empty()) {
        int fd = Host_OpenInRoot(s.out_path.c_str(), O_WRONLY | O_CREAT | (s.append ? O_APPEND : O_TRUNC), 0644);
        if (fd < 0) return 1;
        ssize_t w = write(fd, output.data(), output.size());
        (void)w;
        close(fd);
    }
    return rc;
}

}  // namespace

void Box_Shell_Register(const char* name, Box_ShellSimulator sim) {
    // Null unregisters the name. It has to be caught here, because the lambda below is never empty
    // and would be stored as a working simulator.
    if (!sim) return Box_Shell_RegisterPrinter(name, nullptr);
    Box_Shell_RegisterPrinter(name, [sim = std::move(sim)](const std::vector<std::string>& argv, std::string&) {
        return sim(argv);
    });
}

void Box_Shell_RegisterPrinter(const char* name, Box_ShellPrinter sim) {
    if (!t_installing) install_builtins();
    std::lock_guard<std::mutex> lock(g_shell_mutex);
    // Registering a name again replaces its earlier simulator.
    if (sim) simulators()[name] = std::move(sim);
    else simulators().erase(name);
}

// Words of all commands end up in one list, without joiners or redirection targets: "a b; c > d"
// gives a, b, c. A line that parse refuses gives an empty list.
std::vector<std::string> Box_ShellSplit(const std::string& line) {
    std::vector<std::pair<Simple, std::string>> cmds;
    std::vector<std::string> words;
    if (!parse(line, cmds)) return words;
    for (auto& c : cmds) words.insert(words.end(), c.first.argv.begin(), c.first.argv.end());
    return words;
}

std::string Box_ShellQuote(const std::string& arg) {
    std::string out = "'";
    for (char c : arg) {
        // A single quote cannot stand inside single quotes, so the quoting is closed, an escaped
        // quote added and the quoting opened again: it's becomes 'it'\''s', which parse reads back
        // as the same word.
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

namespace {
std::string quoted_line(const std::vector<std::string>& argv) {
    std::string line;
    for (const std::string& word : argv) line += (line.empty() ? "" : " ") + Box_ShellQuote(word);
    return line;
}
}  // namespace

int Box_System_Argv(const std::vector<std::string>& argv) {
    install_builtins();
    std::lock_guard<std::mutex> lock(g_shell_mutex);
    // The words are quoted only for the log. They are run as given, so a ';' or '>' inside one has
    // no special meaning.
    append_log(quoted_line(argv).c_str());
    // 127 is the shell's code for a command not found. The exit code sits in the second byte of a
    // wait status, so the caller receives 32512.
    if (argv.empty() || argv[0].empty()) return 127 << 8;
    Simple s;
    s.argv = argv;
    return (run_simple(s) & 0xff) << 8;
}

// Checks and records an interface ioctl without changing an interface. A rejected request returns
// before the log is written and so leaves no line.
int Box_InterfaceRequest(int fd, unsigned long request, struct ifreq* ifr) {
    if (fcntl(fd, F_GETFD) < 0) return -1;  // EBADF
    if (!ifr) {
        errno = EFAULT;
        return -1;
    }
    // A name that fills all IFNAMSIZ bytes has no terminator, so the length is bounded.
    const std::string name(ifr->ifr_name, strnlen(ifr->ifr_name, IFNAMSIZ));
    std::vector<std::string> words{"ioctl"};
    if (request == SIOCSIFADDR) {
        const auto* in = reinterpret_cast<const struct sockaddr_in*>(&ifr->ifr_addr);
        char text[INET_ADDRSTRLEN];
        if (in->sin_family != AF_INET || !inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) {
            errno = EINVAL;
            return -1;
        }
        words.insert(words.end(), {"SIOCSIFADDR", name, text});
    } else if (request == SIOCSIFFLAGS) {
        static const std::pair<int, const char*> kNames[] = {{IFF_UP, "up"}, {IFF_BROADCAST, "broadcast"},
                                                             {IFF_RUNNING, "running"}};
        // ifr_flags is a signed short; the mask keeps a set top bit from spreading into the upper
        // half of the int.
        int flags = ifr->ifr_flags & 0xffff;
        std::string text;
        for (const auto& [bit, word] : kNames) {
            if (!(flags & bit)) continue;
            text += (text.empty() ? "" : ",") + std::string(word);
            // Clearing each named bit leaves only those without a name, which are printed in hex:
            // IFF_UP, IFF_RUNNING and 0x100 give "up,running,0x100". No flags at all gives "0x0".
            flags &= ~bit;
        }
        if (flags || text.empty()) {
            char rest[16];
            snprintf(rest, sizeof rest, "0x%x", unsigned(flags));
            text += (text.empty() ? "" : ",") + std::string(rest);
        }
        words.insert(words.end(), {"SIOCSIFFLAGS", name, text});
    } else {
        errno = EOPNOTSUPP;
        return -1;
    }
    // No simulator runs here, so the built-ins need not be installed first; the lock only orders
    // the log lines.
    std::lock_guard<std::mutex> lock(g_shell_mutex);
    append_log(quoted_line(words).c_str());
    return 0;
}

int Box_System(const char* command) {
    if (!command) return 1;  // system(NULL): "a shell is available"
    install_builtins();
    std::lock_guard<std::mutex> lock(g_shell_mutex);
    // Logged before parsing, so a refused line is on record too.
    append_log(command);
    std::vector<std::pair<Simple, std::string>> cmds;
    if (!parse(command, cmds)) return 127 << 8;
    int rc = 0;
    std::string joiner = ";";
    for (auto& [cmd, next] : cmds) {
        // joiner is the one in front of this command. A skipped command leaves rc alone, so in "a
        // && b || c" a failing a skips b and still runs c.
        bool run = joiner == ";" || (joiner == "&&" && rc == 0) || (joiner == "||" && rc != 0);
        if (run) rc = run_simple(cmd);
        joiner = next.empty() ? ";" : next;
    }
    // Only the low eight bits survive, as with a real exit code: 1 comes back as 256.
    return (rc & 0xff) << 8;  // as a wait status
}
