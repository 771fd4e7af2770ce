// Box paths resolved beneath the root. A disk or a stick can carry links and
// "..": neither may lead a box call out of the root. openat2 with
// RESOLVE_IN_ROOT does it in the kernel (an absolute link counts from the root,
// ".." stops at it); where the kernel lacks it, a walk over the components does
// the same, one name at a time without following a link the kernel would.
#include <errno.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <deque>

#include "host.h"
#include "host_private.h"

namespace {

constexpr int kMaxLinks = 40;  // as the kernel's own bound
constexpr int kOpenat2Tries = 16;  // before the descriptor walk takes over

std::atomic<int> g_root_fd{-1};
std::atomic<bool> g_force_walk{false};
std::atomic<bool> g_no_openat2{false};  // the kernel answered ENOSYS once

// Only the root's own folder: no box path is resolved against it.
bool root_is_slash() {
    const char* r = Box_Root();
    return r[0] == '/' && r[1] == 0;
}

// Box paths are absolute; a relative one (the program's working folder) and
// every path of a box whose root is "/" go to the system as they are.
bool plain(const char* box_path) { return !box_path || box_path[0] != '/' || root_is_slash(); }

int root_fd(const char* box_path) {
    // The first call reads the root from the environment; without one Box_Path
    // refuses the path and ends the process.
    if (!Box_Root()[0]) Box_Path(box_path);
    return g_root_fd.load(std::memory_order_acquire);
}

std::deque<std::string> components(const std::string& path) {
    std::deque<std::string> out;
    size_t i = 0;
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        if (j > i) out.push_back(path.substr(i, j - i));
        i = j + 1;
    }
    return out;
}

bool read_link_at(int dir, const char* name, std::string* target) {
    char buf[4096];
    ssize_t n = readlinkat(dir, name, buf, sizeof buf - 1);
    if (n < 0) return false;
    target->assign(buf, size_t(n));
    return true;
}

// The folder a list of names leads to from the root, links resolved inside
// the root: an O_PATH descriptor, or -1 with errno.
int walk_dir(int root, std::deque<std::string> todo) {
    std::vector<std::string> done;  // real folders from the root, no links among them
    int cur = fcntl(root, F_DUPFD_CLOEXEC, 0);
    int links = 0;
    while (cur >= 0 && !todo.empty()) {
        std::string name = todo.front();
        todo.pop_front();
        if (name == ".") continue;
        if (name == "..") {
            // The parent of a real folder: walked again from the root, so the
            // root stays the top.
            if (done.empty()) continue;
            done.pop_back();
            close(cur);
            std::deque<std::string> again(done.begin(), done.end());
            done.clear();
            todo.insert(todo.begin(), again.begin(), again.end());
            cur = fcntl(root, F_DUPFD_CLOEXEC, 0);
            continue;
        }
        int next = openat(cur, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        struct stat st;
        if (next < 0 || fstat(next, &st) != 0) {
            if (next >= 0) Host_CloseKeepingErrno(next);
            Host_CloseKeepingErrno(cur);
            return -1;
        }
        if (S_ISLNK(st.st_mode)) {
            std::string target;
            bool ok = read_link_at(cur, name.c_str(), &target) && ++links <= kMaxLinks;
            close(next);
            if (!ok) {
                if (links > kMaxLinks) errno = ELOOP;
                Host_CloseKeepingErrno(cur);
                return -1;
            }
            std::deque<std::string> more = components(target);
            todo.insert(todo.begin(), more.begin(), more.end());
            if (target[0] == '/') {
                close(cur);
                done.clear();
                cur = fcntl(root, F_DUPFD_CLOEXEC, 0);
            }
            continue;
        }
        if (!S_ISDIR(st.st_mode)) {
            close(next);
            close(cur);
            errno = ENOTDIR;
            return -1;
        }
        close(cur);
        cur = next;
        done.push_back(name);
    }
    return cur;
}

// The box path's folder and last name ("/mnt/a/" is "a" in "/mnt"). A path
// ending in "." or "..", or the root itself, names a folder by its own
// entry: its last name is then ".".
void split(const char* box_path, std::deque<std::string>* dir, std::string* name) {
    *dir = components(box_path);
    bool folder = dir->empty() || dir->back() == "." || dir->back() == "..";
    if (folder) {
        *name = ".";
    } else {
        *name = dir->back();
        dir->pop_back();
    }
}

std::string joined(const std::deque<std::string>& parts) {
    std::string out;
    for (auto& p : parts) out += (out.empty() ? "" : "/") + p;
    return out.empty() ? "." : out;
}

bool use_openat2() { return !g_force_walk.load() && !g_no_openat2.load(); }

int openat2_in(int root, const std::string& rel, int flags, mode_t mode) {
    struct open_how how;
    memset(&how, 0, sizeof how);
    how.flags = uint64_t(flags | O_CLOEXEC);
    how.mode = (flags & (O_CREAT | O_TMPFILE)) ? uint64_t(mode & 07777) : 0;
    how.resolve = RESOLVE_IN_ROOT | RESOLVE_NO_MAGICLINKS;
    // A ".." (a mounted disk is a relative link into dev/) makes the kernel
    // refuse with EAGAIN when any rename or mount ran on the system during the
    // lookup; that is a race with other programs, not an answer, so ask again.
    long fd;
    int tries = 0;
    do {
        fd = syscall(SYS_openat2, root, rel.c_str(), &how, sizeof how);
    } while (fd < 0 && errno == EAGAIN && ++tries < kOpenat2Tries);
    if (fd < 0 && errno == ENOSYS) {
        g_no_openat2 = true;
        errno = ENOSYS;
    }
    return int(fd);
}

int parent_fd(int root, const char* box_path, std::string* name) {
    std::deque<std::string> dir;
    split(box_path, &dir, name);
    if (use_openat2()) {
        int fd = openat2_in(root, joined(dir), O_PATH | O_DIRECTORY, 0);
        if (fd >= 0 || (errno != ENOSYS && errno != EAGAIN)) return fd;
    }
    return walk_dir(root, dir);
}

// The host's serial lines are pseudo-terminals linked at their box paths
// under /dev (host_pty.h): the one kind of link the host itself points out of
// the root. Opens the terminal such a link names, else -1 with errno as given.
int open_pty_link(int dir, const std::string& name, const char* box_path, int flags, int err) {
    std::string target;
    if (strncmp(box_path, "/dev/", 5) != 0 || !read_link_at(dir, name.c_str(), &target) ||
        target.compare(0, 9, "/dev/pts/") != 0 || target.size() == 9 ||
        target.find_first_not_of("0123456789", 9) != std::string::npos) {
        errno = err;
        return -1;
    }
    return open(target.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
}

}  // namespace

void Host_InRoot_SetRoot(const char* host_dir) {
    int fd = open(host_dir, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // Threads may still hold the old number: the new root takes its place.
    int old = g_root_fd.load();
    if (old < 0) {
        g_root_fd.store(fd, std::memory_order_release);
    } else {
        dup3(fd, old, O_CLOEXEC);
        close(fd);
    }
}

void Host_UseComponentWalk(bool on) { g_force_walk = on; }

int Host_ParentInRoot(const char* box_path, std::string* name) {
    if (plain(box_path)) {
        std::string p = box_path ? box_path : "";
        size_t slash = p.rfind('/');
        *name = slash == std::string::npos ? p : p.substr(slash + 1);
        if (name->empty()) *name = ".";
        if (slash == std::string::npos) return AT_FDCWD;
        std::string dir = slash == 0 ? "/" : p.substr(0, slash);
        return open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    return parent_fd(root_fd(box_path), box_path, name);
}

int Host_OpenInRoot(const char* box_path, int flags, mode_t mode) {
    if (plain(box_path)) return open(box_path ? box_path : "", flags | O_CLOEXEC, mode);
    int root = root_fd(box_path);
    if (use_openat2()) {
        std::string rel = box_path + 1;
        int fd = openat2_in(root, rel.empty() ? "." : rel, flags, mode);
        if (fd >= 0) return fd;
        if (errno != ENOSYS && errno != EAGAIN) {
            if (errno != ENOENT || strncmp(box_path, "/dev/", 5) != 0) return -1;
            int err = errno;
            std::string name;
            int dir = parent_fd(root, box_path, &name);
            if (dir < 0) {
                errno = err;
                return -1;
            }
            fd = open_pty_link(dir, name, box_path, flags, err);
            Host_CloseKeepingErrno(dir);
            return fd;
        }
    }
    // The walk: the folder first, then the last name, following a link there
    // (inside the root) unless the call asks not to.
    bool follow = !(flags & O_NOFOLLOW) && (flags & (O_CREAT | O_EXCL)) != (O_CREAT | O_EXCL);
    std::string path = box_path;
    while (path.size() > 1 && path.back() == '/') path.pop_back();  // "dir/" is dir, as the split takes it
    for (int links = 0;; ++links) {
        std::string name;
        int dir = parent_fd(root, path.c_str(), &name);
        if (dir < 0) return -1;
        std::string target;
        struct stat st;
        bool is_link = follow && fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
        if (!is_link) {
            int fd = openat(dir, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
            Host_CloseKeepingErrno(dir);
            return fd;
        }
        if (links >= kMaxLinks || !read_link_at(dir, name.c_str(), &target)) {
            close(dir);
            errno = ELOOP;
            return -1;
        }
        if (target.compare(0, 9, "/dev/pts/") == 0) {
            int fd = open_pty_link(dir, name, path.c_str(), flags, ENOENT);
            Host_CloseKeepingErrno(dir);
            return fd;
        }
        close(dir);
        if (target[0] == '/') {
            path = target;
        } else {
            size_t slash = path.rfind('/');
            path = path.substr(0, slash + 1) + target;
        }
    }
}
