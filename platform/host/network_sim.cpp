// Simulated network tools for the shell hook: they answer from files a test
// writes under /sim in the root and never touch the host's network.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host.h"
#include "host_private.h"

namespace {

// The text is appended to out, not put in its place. The result tells only whether the file
// opened: an empty file gives true and adds nothing.
bool read_box(const std::string& path, std::string& out) {
    int fd = Host_OpenInRoot(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    char buf[4096];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
    close(fd);
    return true;
}

// Writes the whole file, making the folders on the way.
void write_box(const std::string& path, const std::string& text) {
    // The search starts at 1 to pass the leading slash: /sim/ifconfig/eth0 makes /sim, then
    // /sim/ifconfig. Results are ignored because mkdirat fails on a folder that is already there.
    for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
        std::string dir = path.substr(0, at);
        Host_AtParent(dir.c_str(), [](int parent, const char* name) { return mkdirat(parent, name, 0755); });
    }
    int fd = Host_OpenInRoot(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    ssize_t w = write(fd, text.data(), text.size());
    (void)w;
    close(fd);
}

// One word of a file name: never a folder step.
bool plain_name(const std::string& s) {
    return !s.empty() && s != "." && s != ".." && s.find('/') == std::string::npos;
}

std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

int iwlist(const std::vector<std::string>& argv, std::string& out) {
    if (argv.size() < 3 || argv[2] != "scan" || !plain_name(argv[1])) return 1;
    return read_box("/sim/iwlist/" + argv[1], out) ? 0 : 1;
}

int ifconfig(const std::vector<std::string>& argv, std::string& out) {
    if (argv.size() != 2 || !plain_name(argv[1])) return 0;
    // Without a file the answer has no inet addr, so the interface looks present but without an
    // address until udhcpc writes one.
    if (!read_box("/sim/ifconfig/" + argv[1], out))
        out = argv[1] + "     Link encap:Ethernet  HWaddr 00:00:00:00:00:00\n";
    return 0;
}

int udhcpc(const std::vector<std::string>& argv, std::string&) {
    std::string interface_name;
    // The bound i + 1 keeps a trailing -i from reading past the end; if -i is repeated, the last
    // one wins.
    for (size_t i = 1; i + 1 < argv.size(); ++i)
        if (argv[i] == "-i") interface_name = argv[i + 1];
    std::string lease;
    if (!plain_name(interface_name) || !read_box("/sim/dhcp/" + interface_name, lease)) return 1;
    lease = trimmed(lease);
    if (lease.empty()) return 1;
    // Replaces any earlier file, so the next ifconfig of this interface prints the leased address.
    write_box("/sim/ifconfig/" + interface_name,
              interface_name + "     Link encap:Ethernet  HWaddr 00:00:00:00:00:00\n" +
                  "          inet addr:" + lease + "  Bcast:0.0.0.0  Mask:255.255.255.0\n");
    return 0;
}

int iwconfig(const std::vector<std::string>& argv, std::string&) {
    if (argv.size() < 4 || argv[2] != "essid" || !plain_name(argv[1])) return 0;
    std::string wanted;
    if (!plain_name(argv[3]) || !read_box("/sim/wifi/" + argv[3], wanted)) return 0;
    // The key counts only right after the network name, as in iwconfig wlan0 essid home key abc,
    // where argv[5] is abc.
    std::string key = argv.size() >= 6 && argv[4] == "key" ? argv[5] : "";
    // A wrong key still returns 0; the caller learns the outcome from operstate.
    write_box("/sys/class/net/" + argv[1] + "/operstate", trimmed(wanted) == key ? "up\n" : "down\n");
    return 0;
}

}  // namespace

// Runs inside install_builtins of the shell hook, whose flag keeps these registrations from
// starting the install again.
void Host_Network_Install() {
    Box_Shell_RegisterPrinter("iwlist", iwlist);
    Box_Shell_RegisterPrinter("ifconfig", ifconfig);
    Box_Shell_RegisterPrinter("udhcpc", udhcpc);
    Box_Shell_RegisterPrinter("iwconfig", iwconfig);
}
