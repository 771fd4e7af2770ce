// Simulated mount, ntfs-3g and umount for the shell hook. A "device" is the
// tree a test prepared at <root>/dev/<name>.d/; mounting it on a box directory
// replaces that directory by a link to the tree (the directory's own content
// is kept aside until the unmount), and <root>/etc/mtab lists what is mounted.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host.h"
#include "host_private.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMountFailed = 32;  // mount(8)'s status for a failed mount
constexpr int kNotNtfs = 12;      // ntfs-3g's status for a volume that is not NTFS

struct MtabLine {
    std::string device, dir, rest;
};

std::vector<MtabLine> read_mtab() {
    std::vector<MtabLine> out;
    std::ifstream f(Box_Path("/etc/mtab"));
    std::string line;
    while (std::getline(f, line)) {
        std::istringstream in(line);
        MtabLine m;
        if (!(in >> m.device >> m.dir)) continue;
        std::getline(in, m.rest);
        if (!m.rest.empty() && m.rest[0] == ' ') m.rest.erase(0, 1);
        out.push_back(m);
    }
    return out;
}

bool write_mtab(const std::vector<MtabLine>& lines) {
    std::string text;
    for (auto& m : lines) text += m.device + " " + m.dir + " " + m.rest + "\n";
    std::string path = Box_Path("/etc/mtab");
    std::string tmp = path + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f << text;
        if (!f.flush()) return false;
    }
    if (rename(tmp.c_str(), path.c_str()) != 0) return false;
    // The kernel's table, which the box reads as well.
    std::error_code ec;
    fs::create_directories(Box_Path("/proc"), ec);
    std::ofstream p(Box_Path("/proc/mounts"), std::ios::binary | std::ios::trunc);
    p << text;
    return bool(p.flush());
}

// "/mnt/net2/" and "/mnt/net2" are the same mount point.
std::string clean(const std::string& box_path) {
    std::string p = box_path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

// Where the mount point's own content waits while a tree is mounted over it.
fs::path stash_of(const std::string& dir) {
    std::string name = dir;
    for (char& c : name)
        if (c == '/') c = '_';
    return fs::path(Box_Path("/dev/.mounted-over")) / name;
}

// Words after the name: options (-t TYPE, -o OPTS, other flags) and operands.
void operands(const std::vector<std::string>& argv, std::vector<std::string>& ops) {
    for (size_t i = 1; i < argv.size(); ++i) {
        const std::string& w = argv[i];
        if (w == "-t" || w == "-o") {
            ++i;
        } else if (w.size() > 1 && w[0] == '-') {
        } else {
            ops.push_back(w);
        }
    }
}

int do_mount(const std::vector<std::string>& argv, bool ntfs3g) {
    std::vector<std::string> ops;
    operands(argv, ops);
    if (ops.size() != 2 || ops[0].empty() || ops[1].empty() || ops[0][0] != '/' || ops[1][0] != '/')
        return kMountFailed;
    std::string device = clean(ops[0]);
    std::error_code ec;
    bool is_ntfs = fs::exists(Box_Path(device + ".ntfs"), ec);
    if (fs::is_directory(Box_Path(device + ".d"), ec) && ntfs3g != is_ntfs) return ntfs3g ? kNotNtfs : kMountFailed;
    return Host_MountTree(device, ops[1], ntfs3g ? "fuseblk rw,relatime 0 0" : "vfat rw,relatime 0 0") == 0
               ? 0
               : kMountFailed;
}

int do_umount(const std::vector<std::string>& argv) {
    std::vector<std::string> ops;
    operands(argv, ops);
    if (ops.size() != 1) return kMountFailed;
    return Host_UnmountTree(ops[0]) == 0 ? 0 : kMountFailed;  // else "not mounted"
}

}  // namespace

int Host_MountTree(const std::string& device_path, const std::string& dir_path, const std::string& mtab_rest) {
    std::string device = clean(device_path), dir = clean(dir_path);
    fs::path tree = Box_Path(device + ".d");
    std::error_code ec;
    if (!fs::is_directory(tree, ec)) return ENOENT;
    fs::path point = Box_Path(dir);
    auto st = fs::symlink_status(point, ec);
    if (ec || st.type() != fs::file_type::directory) return ENOENT;
    auto mtab = read_mtab();
    for (auto& m : mtab)
        if (m.device == device || clean(m.dir) == dir) return EBUSY;

    if (!fs::is_empty(point, ec)) {
        fs::path stash = stash_of(dir);
        fs::create_directories(stash.parent_path(), ec);
        fs::remove_all(stash, ec);
        fs::rename(point, stash, ec);
        if (ec) return EIO;
    } else {
        fs::remove(point, ec);
        if (ec) return EIO;
    }
    fs::create_directory_symlink(fs::relative(tree, point.parent_path()), point, ec);
    if (ec) {
        fs::path stash = stash_of(dir);
        std::error_code ec2;
        if (fs::exists(stash, ec2)) fs::rename(stash, point, ec2);
        else fs::create_directory(point, ec2);
        return EIO;
    }
    mtab.push_back({device, dir, mtab_rest});
    write_mtab(mtab);
    return 0;
}

int Host_UnmountTree(const std::string& target_path) {
    std::string target = clean(target_path);
    auto mtab = read_mtab();
    for (size_t i = 0; i < mtab.size(); ++i) {
        if (mtab[i].device != target && clean(mtab[i].dir) != target) continue;
        std::string dir = clean(mtab[i].dir);
        fs::path point = Box_Path(dir);
        std::error_code ec;
        if (fs::is_symlink(point, ec)) {
            fs::remove(point, ec);
            fs::path stash = stash_of(dir);
            if (fs::exists(stash, ec)) fs::rename(stash, point, ec);
            else fs::create_directory(point, ec);
        }
        mtab.erase(mtab.begin() + long(i));
        write_mtab(mtab);
        return 0;
    }
    return EINVAL;
}

bool Host_IsMounted(const std::string& device_or_dir) {
    std::string target = clean(device_or_dir);
    for (auto& m : read_mtab())
        if (m.device == target || clean(m.dir) == target) return true;
    return false;
}

void Host_Mount_Install() {
    Box_Shell_Register("mount", [](const std::vector<std::string>& argv) { return do_mount(argv, false); });
    Box_Shell_Register("ntfs-3g", [](const std::vector<std::string>& argv) { return do_mount(argv, true); });
    Box_Shell_Register("umount", [](const std::vector<std::string>& argv) { return do_umount(argv); });
}
