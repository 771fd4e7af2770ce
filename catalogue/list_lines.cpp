// Line-at-a-time reading of the fixed-width list files, and the guarded open
// of settings and list files.
#include "catalogue/list_lines.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host.h"

namespace {

constexpr size_t kBufferSize = 256 * 1024;  // a few thousand lines per read

}  // namespace

ListLines::ListLines(int fd, int length, bool lf_only_fixed)
    : fd_(fd), length_(length), lf_only_fixed_(lf_only_fixed), buf_(new char[kBufferSize]) {
    if (length_ < 3 || length_ > int(sizeof line_)) eof_ = true, length_ = 3;
}

ListLines::~ListLines() { delete[] buf_; }

bool ListLines::fill() {
    const size_t need = 2 * size_t(length_);  // a line and the one behind it
    if (size_ - at_ >= need) return true;
    if (eof_) return size_ > at_;
    memmove(buf_, buf_ + at_, size_ - at_);
    size_ -= at_;
    at_ = 0;
    while (!eof_ && size_ < need) {
        ssize_t n = Box_read(fd_, buf_ + size_, kBufferSize - size_);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            eof_ = true;
            break;
        }
        size_ += size_t(n);
    }
    return size_ > at_;
}

const char* ListLines::next() {
    const size_t length = size_t(length_);
    while (rejected_ < kMaxRejected && fill()) {
        const char* p = buf_ + at_;
        const size_t avail = size_ - at_;
        ++rejected_;  // until the caller keeps it
        if (avail >= length && (lf_only_fixed_ || p[length - 2] == '\r') && p[length - 1] == '\n') {
            at_ += length;
            return p;
        }
        if (avail >= length - 1 && p[length - 2] == '\n') {
            memcpy(line_, p, length - 2);
            line_[length - 2] = '\r';
            line_[length - 1] = '\n';
            at_ += length - 1;
            return line_;
        }
        // A record-sized piece without a line end, with a record in step right
        // behind it: only the piece is lost.
        if (avail >= 2 * length && (lf_only_fixed_ || p[2 * length - 2] == '\r') && p[2 * length - 1] == '\n' &&
            !memchr(p, '\n', length)) {
            at_ += length;
            continue;
        }
        // A malformed line: skipped through its LF.
        const void* lf = memchr(p, '\n', avail);
        if (lf) {
            size_t span = size_t(static_cast<const char*>(lf) - p) + 1;
            rejected_ += int(span / length);
            at_ += span;
            continue;
        }
        if (eof_) break;  // a last line without LF is not a line
        // No LF in the whole buffer: drop it and go on looking.
        rejected_ += int(avail / length);
        at_ = size_;
    }
    return nullptr;
}

int Open_Regular_File(const char* box_path) {
    int fd = Box_open(box_path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    if (Box_fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        Box_close(fd);
        errno = EINVAL;
        return -1;
    }
    // Reads of a regular file never wait; the flag only mattered for the open.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

FILE* Fopen_Regular_File(const char* box_path) {
    int fd = Open_Regular_File(box_path);
    if (fd < 0) return nullptr;
    FILE* f = fdopen(fd, "rb");
    if (!f) Box_close(fd);
    return f;
}
