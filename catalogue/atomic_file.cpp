// Whole-file replacement of settings and list files through a temporary file
// in the same directory, renamed over the old one.
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <string>

#include "catalogue/catalogue.h"
#include "core/kx20.h"

namespace {

// One temporary name per file: writers of the box take turns.
std::mutex g_write_mutex;

std::string directory_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// True when the file at path holds exactly these bytes.
bool same_bytes(const char* path, const void* data, size_t size) {
    int fd = Box_open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool same = Box_fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && size_t(st.st_size) == size;
    char buf[1 << 16];
    const char* p = static_cast<const char*>(data);
    for (size_t at = 0; same && at < size;) {
        ssize_t n = Box_read(fd, buf, size - at < sizeof buf ? size - at : sizeof buf);
        if (n <= 0 || memcmp(buf, p + at, size_t(n)) != 0) same = false;
        else at += size_t(n);
    }
    Box_close(fd);
    return same;
}

// -1: the temporary file cannot be created; -2: writing, flushing or renaming
// it failed, or (durable) the directory could not be flushed after the rename:
// the old file is then put back. The old file is untouched in every failure.
// durable: the bytes and the rename reach the disk before it returns.
int replace_file(const char* path, const void* data, size_t size, int mode, bool durable) {
    if (!path || !*path || (size && !data)) return -1;
    std::lock_guard<std::mutex> lock(g_write_mutex);
    std::string tmp = std::string(path) + ".tmp";
    // The temporary is always a new file: whatever a disk left under its name
    // (an old temporary, a link to some other file) is removed, never written
    // through.
    Box_unlink(tmp.c_str());
    int fd = Box_open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
        KX20_LOG(2, "cannot create %s", tmp.c_str());
        return -1;
    }
    bool ok = Box_fchmod(fd, mode_t(mode)) == 0;
    ok = ok && Box_Write_All(fd, data, size);
    ok = ok && (!durable || Box_fsync(fd) == 0);
    ok = Box_close(fd) == 0 && ok;
    // A durable save keeps the old file reachable under a second name until
    // the new one is known to be on the disk.
    std::string old = std::string(path) + ".old";
    bool had_old = false;
    if (ok && durable) {
        Box_unlink(old.c_str());
        struct stat st;
        had_old = Box_stat(path, &st) == 0;
        if (had_old) ok = Box_link(path, old.c_str()) == 0;
    }
    ok = ok && Box_rename(tmp.c_str(), path) == 0;
    if (ok && durable && Box_fsyncdir(directory_of(path).c_str()) != 0) {
        ok = false;
        if (had_old) Box_rename(old.c_str(), path);
        else Box_unlink(path);
        Box_fsyncdir(directory_of(path).c_str());
    }
    if (!ok) {
        KX20_LOG(2, "writing %s failed, the old file stays", path);
        Box_unlink(tmp.c_str());
        if (had_old) Box_unlink(old.c_str());
        return -2;
    }
    if (had_old) Box_unlink(old.c_str());
    return 0;
}

}  // namespace

int Write_File_Atomic(const char* path, const void* data, size_t size, int mode) {
    return replace_file(path, data, size, mode, true);
}

int Write_Derived_File(const char* path, const void* data, size_t size) {
    if (path && (data || !size) && same_bytes(path, data, size)) return 0;
    return replace_file(path, data, size, 0644, false);
}

int Write_Changed_File(const char* path, const void* data, size_t size, int mode) {
    if (path && (data || !size) && same_bytes(path, data, size)) return 0;
    return Write_File_Atomic(path, data, size, mode);
}

bool Box_Write_All(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = Box_write(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}
