/*
 * Maps the program's absolute paths into one host folder, the root, and runs file calls inside it.
 * Box_SetRoot stores the resolved root in g_root, passes it to Host_InRoot_SetRoot, resets the
 * drive and lays out the standard folders; if g_root is still empty at the first Box_Root, the
 * root comes from KX20_BOX_ROOT. Box_Path builds host paths as text, while Box_access, Box_stat,
 * Box_mkdir and Box_rmdir give the box path to Host_OpenInRoot or Host_AtParent and act on
 * descriptors.
 */
#include "host.h"
#include "host_private.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <mutex>

namespace {

// Kept as a plain buffer: threads still read it while the process exits.
char g_root[4096];
std::once_flag g_env_once;

// Makes each prefix in turn, "/a" then "/a/b"; mkdir's result is ignored because most prefixes
// usually exist already.
void make_dirs(const std::string& path) {
    std::string cur;
    size_t pos = 0;
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        cur = path.substr(0, pos);
        if (!cur.empty()) mkdir(cur.c_str(), 0755);
    }
}

void read_env_root() {
    // A root set explicitly before the first lookup wins over the environment.
    if (g_root[0]) return;
    const char* env = getenv("KX20_BOX_ROOT");
    if (env && *env) Box_SetRoot(env);
}

}  // namespace

int Box_SetRoot(const char* dir) {
    if (!dir || !*dir) return -1;
    char real[4096];
    make_dirs(dir);
    if (!realpath(dir, real)) return -1;
    size_t n = strlen(real);
    if (n + 1 > sizeof g_root) return -1;
    while (n > 1 && real[n - 1] == '/') real[--n] = 0;
    memcpy(g_root, real, n + 1);
    Host_InRoot_SetRoot(g_root);
    // The loaded image, the counters and the extracted tree belong to the former root.
    Host_Cdrom_Reset();
    if (strcmp(g_root, "/") == 0) return 0;  // the box itself: nothing to lay out

    std::string r = g_root;
    for (const char* d : {"/tmp", "/dev", "/proc", "/sys", "/etc", "/mnt/net1/vod_tarn", "/mnt/prog_tarn"})
        make_dirs(r + d);
    // On the box the first disk carries the program's data directory.
    std::string link = r + "/mnt/vod_tarn";
    struct stat st;
    // lstat also counts a dangling link as present, so whatever stands there is kept. The new
    // link's target is relative and thus resolves below the root's own /mnt.
    if (lstat(link.c_str(), &st) != 0) {
        if (symlink("net1/vod_tarn", link.c_str()) != 0) return -1;
    }
    return 0;
}

const char* Box_Root() {
    std::call_once(g_env_once, read_env_root);
    return g_root;
}

std::string Box_Path(const char* box_path) {
    if (!box_path) return {};
    if (box_path[0] != '/') return box_path;
    const char* root = Box_Root();
    if (!root[0]) {
        // Without a root the program would reach the host's own /mnt and /dev.
        fprintf(stderr, "host: no box root set (KX20_BOX_ROOT); refusing %s\n", box_path);
        Host_Exit(-1);
    }
    if (strcmp(root, "/") == 0) return box_path;
    // Keep ".." from climbing out of the root.
    std::string out = root;
    // With root /r, "/mnt/../../dev/./sr0.iso" pushes mnt, pops it, ignores the second "..", skips
    // "." and gives /r/dev/sr0.iso.
    std::string rel = box_path;
    std::vector<std::string> parts;
    size_t i = 0;
    while (i < rel.size()) {
        size_t j = rel.find('/', i);
        if (j == std::string::npos) j = rel.size();
        std::string part = rel.substr(i, j - i);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
    for (auto& p : parts) out += "/" + p;
    if (parts.empty()) out += "/";
    else if (rel.back() == '/') out += "/";
    return out;
}

int Box_access(const char* path, int amode) {
    int fd = Host_OpenInRoot(path, O_PATH);
    if (fd < 0) return -1;
    // For F_OK the successful open is already the answer; other modes are checked on the very file
    // that was opened.
    int rc = amode == F_OK ? 0 : faccessat(fd, "", amode, AT_EMPTY_PATH);
    Host_CloseKeepingErrno(fd);
    return rc;
}

bool Box_Exists(const char* path) { return Box_access(path, F_OK) == 0; }

int Box_stat(const char* path, struct stat* st) {
    int fd = Host_OpenInRoot(path, O_PATH);
    if (fd < 0) return -1;
    int rc = fstat(fd, st);
    Host_CloseKeepingErrno(fd);
    return rc;
}

int Box_mkdir(const char* path, int mode) {
    if (Host_ReadOnlyPath(path)) return -1;
    return Host_AtParent(path, [mode](int dir, const char* name) { return mkdirat(dir, name, mode_t(mode)); });
}

int Box_rmdir(const char* path) {
    if (Host_ReadOnlyPath(path)) return -1;
    return Host_AtParent(path, [](int dir, const char* name) { return unlinkat(dir, name, AT_REMOVEDIR); });
}
