// The shell hook. The box runs mount, cp, ifconfig... through system(); here the
// command is recorded and its effect, where it only touches files, is carried
// out inside the box root. Nothing is ever handed to the host's shell.
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <mutex>

#include "host.h"
#include "host_private.h"

namespace fs = std::filesystem;

namespace {

std::mutex g_shell_mutex;

// The host's own simulators (mount and friends) go in before the first command
// or registration, so a test's registration of the same name still wins.
std::once_flag g_builtin_once;
thread_local bool t_installing = false;

void install_builtins() {
    std::call_once(g_builtin_once, [] {
        t_installing = true;
        Host_Mount_Install();
        t_installing = false;
    });
}

std::map<std::string, Box_ShellSimulator>& simulators() {
    static auto* m = new std::map<std::string, Box_ShellSimulator>;
    return *m;
}

void append_log(const char* command) {
    std::string path = Box_Path("/tmp/shell.log");
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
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
    Simple cur;
    std::string word;
    bool in_word = false;
    bool redirect_next = false;
    auto end_word = [&]() {
        if (!in_word) return;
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
        if (!cur.argv.empty()) out.push_back({cur, joiner});
        cur = Simple{};
    };
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '\'') {
            size_t j = line.find('\'', i + 1);
            if (j == std::string::npos) return false;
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
            if (i >= line.size()) return false;
            in_word = true;
        } else if (c == '\\' && i + 1 < line.size()) {
            word += line[++i];
            in_word = true;
        } else if (c == ' ' || c == '\t' || c == '\n') {
            end_word();
        } else if (c == '>') {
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
    for (size_t i = 1; i < argv.size(); ++i) {
        if (argv[i].size() > 1 && argv[i][0] == '-') opts += argv[i].substr(1);
        else ops.push_back(argv[i]);
    }
}

std::string rooted(const std::string& p) { return Box_Path(p.c_str()); }

int sim_cp(const std::vector<std::string>& argv, bool move) {
    std::string opts;
    std::vector<std::string> ops;
    split_opts(argv, opts, ops);
    if (ops.size() < 2) return 1;
    fs::path dst = rooted(ops.back());
    bool dst_dir = fs::is_directory(dst);
    if (ops.size() > 2 && !dst_dir) return 1;
    int rc = 0;
    for (size_t i = 0; i + 1 < ops.size(); ++i) {
        fs::path src = rooted(ops[i]);
        fs::path to = dst_dir ? dst / src.filename() : dst;
        std::error_code ec;
        if (move) {
            fs::rename(src, to, ec);
        } else if (fs::is_directory(src)) {
            if (opts.find_first_of("rRa") == std::string::npos) { rc = 1; continue; }
            fs::copy(src, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
        } else {
            fs::copy_file(src, to, fs::copy_options::overwrite_existing, ec);
        }
        if (ec) rc = 1;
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
        fs::path p = rooted(o);
        std::error_code ec;
        if (p == fs::path(Box_Root())) { rc = 1; continue; }  // never the root itself
        if (!fs::exists(fs::symlink_status(p))) { if (!force) rc = 1; continue; }
        if (fs::is_directory(fs::symlink_status(p)) && !recursive) { rc = 1; continue; }
        if (recursive) fs::remove_all(p, ec);
        else fs::remove(p, ec);
        if (ec) rc = 1;
    }
    return rc;
}

int sim_mkdir(const std::vector<std::string>& argv) {
    std::string opts;
    std::vector<std::string> ops;
    split_opts(argv, opts, ops);
    int rc = 0;
    for (auto& o : ops) {
        std::error_code ec;
        if (opts.find('p') != std::string::npos) fs::create_directories(rooted(o), ec);
        else if (!fs::create_directory(rooted(o), ec)) rc = 1;
        if (ec) rc = 1;
    }
    return rc;
}

int sim_touch(const std::vector<std::string>& argv) {
    int rc = 0;
    for (size_t i = 1; i < argv.size(); ++i) {
        int fd = open(rooted(argv[i]).c_str(), O_WRONLY | O_CREAT, 0644);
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
        if (argv[i] == "-m" && i + 1 < argv.size()) ++i;
        else if (argv[i].size() > 1 && argv[i][0] == '-') continue;
        else ops.push_back(argv[i]);
    }
    if (ops.size() < 2) return 1;
    const std::string& type = ops[1];
    if (type != "c" && type != "u" && type != "p") return 1;  // block devices: recorded only
    return mkfifo(rooted(ops[0]).c_str(), 0666) == 0 ? 0 : 1;
}

int run_simple(const Simple& s) {
    const std::string& name = s.argv[0];
    std::string output;
    int rc = 0;
    {
        auto& sims = simulators();
        auto it = sims.find(name);
        if (it != sims.end()) {
            rc = it->second(s.argv);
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
    if (!s.out_path.empty()) {
        int fd = open(rooted(s.out_path).c_str(), O_WRONLY | O_CREAT | (s.append ? O_APPEND : O_TRUNC), 0644);
        if (fd < 0) return 1;
        ssize_t w = write(fd, output.data(), output.size());
        (void)w;
        close(fd);
    }
    return rc;
}

}  // namespace

void Box_Shell_Register(const char* name, Box_ShellSimulator sim) {
    if (!t_installing) install_builtins();
    std::lock_guard<std::mutex> lock(g_shell_mutex);
    simulators()[name] = std::move(sim);
}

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
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

int Box_System(const char* command) {
    if (!command) return 1;  // system(NULL): "a shell is available"
    install_builtins();
    std::lock_guard<std::mutex> lock(g_shell_mutex);
    append_log(command);
    std::vector<std::pair<Simple, std::string>> cmds;
    if (!parse(command, cmds)) return 127 << 8;
    int rc = 0;
    std::string joiner = ";";
    for (auto& [cmd, next] : cmds) {
        bool run = joiner == ";" || (joiner == "&&" && rc == 0) || (joiner == "||" && rc != 0);
        if (run) rc = run_simple(cmd);
        joiner = next.empty() ? ";" : next;
    }
    return (rc & 0xff) << 8;  // as a wait status
}
