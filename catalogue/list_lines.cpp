// Line-at-a-time reading of the fixed-width list files, and the guarded open
// of settings and list files.
#include "catalogue/list_lines.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host_port.h"

namespace {

constexpr size_t kBufferSize = 256 * 1024;  // a few thousand lines per read

}  // namespace

ListLines::ListLines(int fd, int length, Check check, bool line_end_fixed)
    : fd_(fd), length_(size_t(length)), check_(check), line_end_fixed_(line_end_fixed), buf_(new char[kBufferSize]) {
    if (length < 3 || length > int(sizeof line_) || !check) eof_ = true, length_ = 3;
}

ListLines::~ListLines() { delete[] buf_; }

bool ListLines::fill() {
    const size_t need = 2 * length_;  // a record and the one behind it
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

bool ListLines::lf_only_last_at(size_t off) const {
    const char* p = buf_ + at_ + off;
    return eof_ && at_ + off + length_ - 1 == size_ && p[length_ - 2] == '\n' && check_(p);
}

bool ListLines::passes_at(size_t off) const {
    if (at_ + off + length_ <= size_) return check_(buf_ + at_ + off);
    return lf_only_last_at(off);
}

const char* ListLines::lf_only(size_t line_length) {
    memcpy(line_, buf_ + at_, length_ - 2);
    line_[length_ - 2] = '\r';
    line_[length_ - 1] = '\n';
    at_ += line_length;
    return line_;
}

size_t ListLines::resync() const {
    // Places in step and places right after an LF, in file order; the first
    // where a record passes. Where the last bytes are free, an LF among them
    // is no line end: the record in step goes first. Without a place in what
    // is buffered, the reader goes on at the first place it could not check.
    const char* p = buf_ + at_;
    const size_t avail = size_ - at_;
    if (!line_end_fixed_ && passes_at(length_)) return length_;
    const size_t checkable = eof_ ? avail + 1 : avail;  // at the end, an LF-only last line too
    size_t x = 1;
    for (; x + length_ <= checkable; ++x)
        if ((x % length_ == 0 || p[x - 1] == '\n') && passes_at(x)) return x;
    for (; x < avail; ++x)
        if (x % length_ == 0 || p[x - 1] == '\n') return x;
    return avail;
}

const char* ListLines::next() {
    const size_t length = length_;
    while (rejected_ < kMaxRejected && fill()) {
        const char* p = buf_ + at_;
        const size_t avail = size_ - at_;
        ++rejected_;  // until the caller keeps it
        if (avail >= length && check_(p)) {
            // An LF-only line: its LF where the CR belongs and the record right
            // after its LF passes (where the last bytes are free, only when the
            // one in step fails).
            if (p[length - 2] == '\n' && passes_at(length - 1) && (line_end_fixed_ || !passes_at(length)))
                return lf_only(length - 1);
            at_ += length;
            return p;
        }
        if (lf_only_last_at(0)) return lf_only(length - 1);
        if (avail < length) break;  // a short last record ends the file
        // A rejected record: on at the next place a record passes.
        const size_t step = resync();
        rejected_ += int((step - 1) / length);
        at_ += step;
    }
    return nullptr;
}

int Open_Regular_File(const char* box_path) {
    int fd = Box_open(box_path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    if (Box_fstat(fd, &st) != 0) {
        const int e = errno;
        Box_close(fd);
        errno = e;
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {  // EINVAL tells a FIFO or device in the file's place from a failure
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
