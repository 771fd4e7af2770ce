// Whole-file replacement of settings and list files through a temporary file
// in the same directory, flushed to the disk before it is renamed over the old.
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

}  // namespace

// -1: the temporary file cannot be created; -2: writing, flushing or renaming
// it failed, or the directory could not be flushed after the rename (the old
// file is then put back). The old file is untouched in every failure.
int Write_File_Atomic(const char* path, const void* data, size_t size, int mode) {
    if (!path || !*path || (size && !data)) return -1;
    std::lock_guard<std::mutex> lock(g_write_mutex);
    std::string tmp = std::string(path) + ".tmp";
    int fd = Box_open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
    if (fd < 0) {
        KX20_LOG(2, "cannot create %s", tmp.c_str());
        return -1;
    }
    bool ok = Box_fchmod(fd, mode_t(mode)) == 0;
    const char* p = static_cast<const char*>(data);
    size_t left = size;
    while (ok && left > 0) {
        ssize_t w = Box_write(fd, p, left);
        if (w <= 0) {
            ok = false;
            break;
        }
        p += w;
        left -= size_t(w);
    }
    ok = ok && Box_fsync(fd) == 0;
    ok = Box_close(fd) == 0 && ok;
    // The old file stays reachable under a second name until the new one is
    // known to be on the disk.
    std::string old = std::string(path) + ".old";
    Box_unlink(old.c_str());
    bool had_old = false;
    if (ok) {
        struct stat st;
        had_old = Box_stat(path, &st) == 0;
        if (had_old) ok = Box_link(path, old.c_str()) == 0;
    }
    ok = ok && Box_rename(tmp.c_str(), path) == 0;
    if (ok && Box_fsyncdir(directory_of(path).c_str()) != 0) {
        ok = false;
        if (had_old) Box_rename(old.c_str(), path);
        else Box_unlink(path);
        Box_fsyncdir(directory_of(path).c_str());
    }
    if (!ok) {
        KX20_LOG(2, "writing %s failed, the old file stays", path);
        Box_unlink(tmp.c_str());
        Box_unlink(old.c_str());
        return -2;
    }
    Box_unlink(old.c_str());
    return 0;
}
