// Storage of the box root: free-space answers and write failures that a test
// sets per box path, applied to Box_statfs, Box_write and Box_fsync.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>

#include "host.h"

namespace fs = std::filesystem;

namespace {

struct FreeSpace {
    long long free_bytes;
    long long total_bytes;
};

std::mutex g_mutex;
std::map<std::string, FreeSpace> g_free;  // box path -> answer
std::map<std::string, int> g_errors;      // box path -> errno
std::atomic<bool> g_active{false};

// Host path with every link resolved (the mounted disks are links into dev/).
std::string resolved(const std::string& host_path) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(host_path, ec);
    return ec ? host_path : p.string();
}

// Length of the match when host path p lies at or under box path rule, else 0.
size_t match(const std::string& p, const std::string& rule_box_path) {
    std::string r = resolved(Box_Path(rule_box_path.c_str()));
    while (r.size() > 1 && r.back() == '/') r.pop_back();
    if (p == r) return r.size();
    if (p.size() > r.size() && p.compare(0, r.size(), r) == 0 && p[r.size()] == '/') return r.size();
    return 0;
}

template <typename T>
typename std::map<std::string, T>::iterator best(std::map<std::string, T>& rules, const std::string& p) {
    auto found = rules.end();
    size_t len = 0;
    for (auto it = rules.begin(); it != rules.end(); ++it) {
        size_t m = match(p, it->first);
        if (m > len) {
            len = m;
            found = it;
        }
    }
    return found;
}

std::string fd_path(int fd) {
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char buf[PATH_MAX];
    ssize_t n = readlink(link, buf, sizeof buf - 1);
    if (n <= 0) return {};
    buf[n] = 0;
    return buf;
}

void update_active() { g_active = !g_free.empty() || !g_errors.empty(); }

}  // namespace

void Host_SetFreeSpace(const char* box_path, long long free_bytes, long long total_bytes) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (free_bytes < 0) g_free.erase(box_path);
    else g_free[box_path] = FreeSpace{free_bytes, total_bytes < free_bytes ? free_bytes : total_bytes};
    update_active();
}

void Host_SetWriteError(const char* box_path, int error) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (error == 0) g_errors.erase(box_path);
    else g_errors[box_path] = error;
    update_active();
}

int Box_statfs(const char* path, struct statfs* st) {
    std::string host = Box_Path(path);
    if (statfs(host.c_str(), st) != 0) return -1;
    if (!g_active) return 0;
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = best(g_free, resolved(host));
    if (it == g_free.end()) return 0;
    st->f_bsize = 1024;
    st->f_frsize = 1024;
    st->f_blocks = fsblkcnt_t(it->second.total_bytes / 1024);
    st->f_bfree = fsblkcnt_t(it->second.free_bytes / 1024);
    st->f_bavail = st->f_bfree;
    return 0;
}

ssize_t Box_write(int fd, const void* data, size_t size) {
    if (!g_active) return write(fd, data, size);
    std::string p = fd_path(fd);
    std::unique_lock<std::mutex> lock(g_mutex);
    auto err = best(g_errors, p);
    if (err != g_errors.end()) {
        errno = err->second;
        return -1;
    }
    auto space = best(g_free, p);
    if (space == g_free.end()) {
        lock.unlock();
        return write(fd, data, size);
    }
    if (size > 0 && space->second.free_bytes <= 0) {
        errno = ENOSPC;
        return -1;
    }
    size_t n = size_t(space->second.free_bytes) < size ? size_t(space->second.free_bytes) : size;
    ssize_t w = write(fd, data, n);
    if (w > 0) space->second.free_bytes -= w;
    return w;
}

int Box_fsync(int fd) {
    if (g_active) {
        std::string p = fd_path(fd);
        std::lock_guard<std::mutex> lock(g_mutex);
        auto err = best(g_errors, p);
        if (err != g_errors.end()) {
            errno = err->second;
            return -1;
        }
    }
    return fsync(fd);
}

void Box_sync() {
    const char* root = Box_Root();
    if (!root[0] || strcmp(root, "/") == 0) {
        sync();
        return;
    }
    int fd = open(root, O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    syncfs(fd);
    close(fd);
}
