// The OS seam of the box's file calls: free-space answers, and the fault table
// a test arms per call kind and path.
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
#include "host_private.h"

namespace fs = std::filesystem;

namespace {

// A fuzz build (KX20_FUZZ) writes into a throw-away root a thousand times a
// second: flushes to the disk would cost more than the parsing under test.
// The fault table still answers for them.
#ifdef KX20_FUZZ_BUILD
constexpr bool kFlushToDisk = false;
#else
constexpr bool kFlushToDisk = true;
#endif

struct FreeSpace {
    long long free_bytes;
    long long total_bytes;
};

struct Fault {
    int error;
    int pass;          // calls still let through
    bool die = false;  // the process ends at the call instead
};

constexpr int kCallKinds = int(HostCall::Umount) + 1;

std::mutex g_mutex;
std::map<std::string, FreeSpace> g_free;            // box path -> answer
std::map<std::string, Fault> g_faults[kCallKinds];  // per call kind: box path -> fault
std::atomic<bool> g_active{false};
std::vector<std::string> g_read_only;  // host folders of read-only mounts, under g_mutex
std::atomic<bool> g_any_read_only{false};
std::atomic<unsigned long> g_calls[kCallKinds];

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

void update_active() {
    bool any = !g_free.empty();
    for (auto& t : g_faults) any = any || !t.empty();
    g_active = any;
}

// True (errno set) when the fault table fails this call on the host path.
bool faulted_locked(HostCall call, const std::string& host_path) {
    auto& table = g_faults[int(call)];
    if (table.empty()) return false;
    auto it = best(table, host_path);
    if (it == table.end()) return false;
    if (it->second.pass > 0) {
        --it->second.pass;
        return false;
    }
    if (it->second.die) _exit(kHostDeathStatus);  // nothing flushed, nothing cleaned up
    errno = it->second.error;
    return true;
}

bool faulted(HostCall call, const std::string& host_path) {
    g_calls[int(call)].fetch_add(1, std::memory_order_relaxed);
    if (!g_active) return false;
    std::lock_guard<std::mutex> lock(g_mutex);
    return faulted_locked(call, resolved(host_path));
}

bool fd_faulted(HostCall call, int fd) {
    g_calls[int(call)].fetch_add(1, std::memory_order_relaxed);
    if (!g_active) return false;
    std::string p = fd_path(fd);
    std::lock_guard<std::mutex> lock(g_mutex);
    return faulted_locked(call, p);
}

// True (errno EROFS) when the host path lies at or under a read-only mount.
bool read_only(const std::string& host_path) {
    if (!g_any_read_only.load(std::memory_order_acquire)) return false;
    std::string p = resolved(host_path);
    std::lock_guard<std::mutex> lock(g_mutex);
    for (auto& r : g_read_only)
        if (p == r || (p.size() > r.size() && p.compare(0, r.size(), r) == 0 && p[r.size()] == '/')) {
            errno = EROFS;
            return true;
        }
    return false;
}

bool writes(int flags) { return (flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC)); }

}  // namespace

std::string Host_FdPath(int fd) { return fd_path(fd); }
bool Host_ReadOnlyPath(const char* box_path) { return read_only(Box_Path(box_path)); }
bool Host_Faulted(HostCall call, const std::string& host_path) { return faulted(call, host_path); }
bool Host_FdFaulted(HostCall call, int fd) { return fd_faulted(call, fd); }

void Host_SetReadOnlyTree(const std::string& host_dir, bool on) {
    std::string r = resolved(host_dir);
    while (r.size() > 1 && r.back() == '/') r.pop_back();
    std::lock_guard<std::mutex> lock(g_mutex);
    std::erase(g_read_only, r);
    if (on) g_read_only.push_back(r);
    g_any_read_only.store(!g_read_only.empty(), std::memory_order_release);
}

void Host_SetFreeSpace(const char* box_path, long long free_bytes, long long total_bytes) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (free_bytes < 0) g_free.erase(box_path);
    else g_free[box_path] = FreeSpace{free_bytes, total_bytes < free_bytes ? free_bytes : total_bytes};
    update_active();
}

void Host_SetFault(HostCall call, const char* box_path, int error, int pass) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto& table = g_faults[int(call)];
    if (error == 0) table.erase(box_path);
    else table[box_path] = Fault{error, pass < 0 ? 0 : pass};
    update_active();
}

void Host_SetDeathPoint(HostCall call, const char* box_path, int pass) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_faults[int(call)][box_path] = Fault{0, pass < 0 ? 0 : pass, true};
    update_active();
}

void Host_ClearFaults() {
    std::lock_guard<std::mutex> lock(g_mutex);
    for (auto& t : g_faults) t.clear();
    update_active();
}

unsigned long Host_SeamCalls(HostCall call) { return g_calls[int(call)].load(); }

void Host_SetWriteError(const char* box_path, int error) {
    Host_SetFault(HostCall::Write, box_path, error);
    Host_SetFault(HostCall::Fsync, box_path, error);
}

namespace {

// open() flags of an fopen() mode; false for a mode fopen would refuse.
bool fopen_flags(const char* mode, int* flags) {
    if (!mode) return false;
    bool plus = strchr(mode, '+') != nullptr;
    switch (mode[0]) {
        case 'r': *flags = plus ? O_RDWR : O_RDONLY; break;
        case 'w': *flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC; break;
        case 'a': *flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; break;
        default: return false;
    }
    if (strchr(mode, 'x')) *flags |= O_EXCL;
    return true;
}

}  // namespace

FILE* Box_fopen(const char* path, const char* mode) {
    Host_SafePoint();
    std::string host = Box_Path(path);
    if (faulted(HostCall::Open, host)) return nullptr;
    int flags = 0;
    if (!fopen_flags(mode, &flags)) {
        errno = EINVAL;
        return nullptr;
    }
    if (writes(flags) && read_only(host)) return nullptr;
    int fd = Host_OpenInRoot(path, flags, 0666);
    if (fd < 0) return nullptr;
    FILE* f = fdopen(fd, mode);
    if (!f) Host_CloseKeepingErrno(fd);
    return f;
}

int Box_open(const char* path, int flags, int mode) {
    Host_SafePoint();
    std::string host = Box_Path(path);
    if (faulted(HostCall::Open, host)) return -1;
    if (writes(flags) && read_only(host)) return -1;
    return Host_OpenInRoot(path, flags, mode_t(mode));
}

int Box_unlink(const char* path) {
    std::string host = Box_Path(path);
    if (faulted(HostCall::Unlink, host) || read_only(host)) return -1;
    return Host_AtParent(path, [](int dir, const char* name) { return unlinkat(dir, name, 0); });
}

namespace {
// A call on two names fails when either name is armed.
bool either_faulted(HostCall call, const std::string& a, const std::string& b) {
    if (faulted(call, a)) return true;
    if (!g_active) return false;
    std::lock_guard<std::mutex> lock(g_mutex);
    return faulted_locked(call, resolved(b));
}
}  // namespace

int Box_rename(const char* from, const char* to) {
    std::string a = Box_Path(from), b = Box_Path(to);
    if (either_faulted(HostCall::Rename, a, b) || read_only(a) || read_only(b)) return -1;
    return Host_AtParent(from, [to](int from_dir, const char* from_name) {
        return Host_AtParent(to, [&](int to_dir, const char* to_name) { return renameat(from_dir, from_name, to_dir, to_name); });
    });
}

int Box_link(const char* from, const char* to) {
    std::string a = Box_Path(from), b = Box_Path(to);
    if (either_faulted(HostCall::Link, a, b)) return -1;
    // As link(2): a link named by `from` is linked itself, never followed.
    return Host_AtParent(from, [to](int from_dir, const char* from_name) {
        return Host_AtParent(to, [&](int to_dir, const char* to_name) { return linkat(from_dir, from_name, to_dir, to_name, 0); });
    });
}

DIR* Box_opendir(const char* path) {
    std::string host = Box_Path(path);
    if (faulted(HostCall::Opendir, host)) return nullptr;
    int fd = Host_OpenInRoot(path, O_RDONLY | O_DIRECTORY);
    if (fd < 0) return nullptr;
    DIR* d = fdopendir(fd);
    if (!d) Host_CloseKeepingErrno(fd);
    return d;
}

int Box_statfs(const char* path, struct statfs* st) {
    std::string host = Box_Path(path);
    int fd = Host_OpenInRoot(path, O_PATH);
    if (fd < 0) return -1;
    int rc = fstatfs(fd, st);
    Host_CloseKeepingErrno(fd);
    if (rc != 0) return -1;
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

ssize_t Box_read(int fd, void* data, size_t size) {
    if (fd_faulted(HostCall::Read, fd)) return -1;
    Host_Wait_Begin();
    ssize_t n = read(fd, data, size);
    int saved = errno;
    Host_Wait_End();
    errno = saved;
    return n;
}

ssize_t Box_pread(int fd, void* data, size_t size, off_t offset) {
    Host_SafePoint();
    if (fd_faulted(HostCall::Read, fd)) return -1;
    return pread(fd, data, size, offset);
}

ssize_t Box_write(int fd, const void* data, size_t size) {
    Host_SafePoint();
    g_calls[int(HostCall::Write)].fetch_add(1, std::memory_order_relaxed);
    if (!g_active) return write(fd, data, size);
    std::string p = fd_path(fd);
    std::unique_lock<std::mutex> lock(g_mutex);
    if (faulted_locked(HostCall::Write, p)) return -1;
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

int Box_close(int fd) {
    if (fd_faulted(HostCall::Close, fd)) {
        int saved = errno;
        close(fd);  // the descriptor is gone either way, as with a failing close
        errno = saved;
        return -1;
    }
    return close(fd);
}

int Box_fstat(int fd, struct stat* st) {
    if (fd_faulted(HostCall::Fstat, fd)) return -1;
    return fstat(fd, st);
}

int Box_fchmod(int fd, mode_t mode) {
    if (fd_faulted(HostCall::Fchmod, fd)) return -1;
    return fchmod(fd, mode);
}

int Box_fsync(int fd) {
    Host_SafePoint();
    if (fd_faulted(HostCall::Fsync, fd)) return -1;
    return kFlushToDisk ? fsync(fd) : 0;
}

int Box_fsyncdir(const char* path) {
    int fd = Host_OpenInRoot(path, O_RDONLY | O_DIRECTORY);
    if (fd < 0) return -1;
    int rc = fd_faulted(HostCall::FsyncDir, fd) ? -1 : kFlushToDisk ? fsync(fd) : 0;
    int saved = errno;
    close(fd);
    errno = saved;
    return rc;
}

// The box's sync flushes its own disks. The root shares a host file system
// with everything else on the machine, whose syncfs waits for every other
// program's writes too: seconds on a busy disk, which stalled the next-song
// thread's lookups. Nothing on the host can tell a flushed root from an
// unflushed one (a lost write is the fault table's), so only the fault table
// answers here; file and directory fsyncs still flush.
void Box_sync() {
    const char* root = Box_Root();
    faulted(HostCall::Sync, root[0] ? std::string(root) : std::string("/"));
}
