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

void sync_directory(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int fd = Box_open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

// -1: the temporary file cannot be created; -2: writing, flushing or renaming
// it failed (it is removed again). The old file is untouched in both cases.
int Write_File_Atomic(const char* path, const void* data, size_t size, int mode) {
    if (!path || !*path || (size && !data)) return -1;
    std::lock_guard<std::mutex> lock(g_write_mutex);
    std::string tmp = std::string(path) + ".tmp";
    int fd = Box_open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
    if (fd < 0) {
        KX20_LOG(2, "cannot create %s", tmp.c_str());
        return -1;
    }
    bool ok = fchmod(fd, mode_t(mode)) == 0;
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
    ok = close(fd) == 0 && ok;
    ok = ok && Box_rename(tmp.c_str(), path) == 0;
    if (!ok) {
        KX20_LOG(2, "writing %s failed, the old file stays", path);
        Box_unlink(tmp.c_str());
        return -2;
    }
    sync_directory(path);
    return 0;
}
