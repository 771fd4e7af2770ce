// The records of a list file of fixed-width records, one at a time, read as
// the box has always read them: one record length after the other, whatever
// the bytes of a record hold past the fields the check reads (free bytes, a
// line end other than CR LF, a binary byte that happens to be LF). Only a
// record that fails the check (its number not digits, its code invalid) makes
// the reader look for where the next record starts: the first place behind it,
// in step or right after a line end, where a record passes the check (in a
// format whose last bytes are free, the record in step first). So a broken
// line costs only itself and the reader goes on in step. A line of one byte
// less that ends in LF alone, with a record passing right after its LF, is
// taken with CR LF in place of its LF (as is such a last line): always in a
// format whose line end is fixed, and in one whose last bytes are free only
// where the record in step behind it fails. Hostile files are bounded: the
// reader stops after kMaxRejected records in a row that failed the check or
// that the caller did not keep.
#pragma once

#include <stddef.h>
#include <stdio.h>

class ListLines {
  public:
    static constexpr int kMaxRejected = 10000;
    // Whether the record at the pointer is one the format accepts; it reads
    // only its first length - 1 bytes.
    using Check = bool (*)(const char* record);

    // fd is read, not closed. length counts the line end. line_end_fixed:
    // the last two bytes are always CR LF (an LF where the CR belongs is an
    // LF-only line), not free bytes or data.
    ListLines(int fd, int length, Check check, bool line_end_fixed);
    ~ListLines();
    ListLines(const ListLines&) = delete;
    ListLines& operator=(const ListLines&) = delete;

    // The next record (length bytes) that passed the check, or null at the end
    // of the file, at a short last record, or when too many records in a row
    // were rejected.
    const char* next();
    // The caller stored the record next() gave: the run of rejected ones ends.
    void kept() { rejected_ = 0; }

  private:
    bool fill();  // two records' worth buffered, unless the file ends first
    // Whether a record that passes the check starts off bytes past the read
    // position: a whole one, or an LF-only last line.
    bool passes_at(size_t off) const;
    bool lf_only_last_at(size_t off) const;
    const char* lf_only(size_t line_length);  // the line with CR LF, consumed
    size_t resync() const;  // where the next record starts behind a rejected one

    int fd_;
    size_t length_;
    Check check_;
    bool line_end_fixed_;
    char* buf_;
    size_t size_ = 0;  // bytes in buf_
    size_t at_ = 0;    // read position in buf_
    bool eof_ = false;
    int rejected_ = 0;
    char line_[256];  // an LF-only line completed with CR LF
};

// Opens a settings or list file for reading without blocking, and only when it
// is a regular file: a FIFO or a device put in its place reads as missing
// (-1 / null, errno set), so it cannot stall start-up.
int Open_Regular_File(const char* box_path);
FILE* Fopen_Regular_File(const char* box_path);
