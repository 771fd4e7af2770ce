// The lines of a list file of fixed-width records, one at a time. A record
// line ends in CR LF at its fixed place (a binary byte inside may be anything,
// even LF); a line of the right length ending in LF alone is taken as well and
// handed on with CR LF. Any other line (too short, too long, CR CR LF) is
// skipped up to its LF, so it costs only itself and the next line is read in
// step; a record-sized piece without any LF that is followed by a record in
// step costs only itself too. Hostile files are bounded: the reader stops after kMaxRejected lines
// in a row that were malformed or that the caller did not keep (a line with no
// LF counts once per record length it spans).
#pragma once

#include <stddef.h>
#include <stdio.h>

class ListLines {
  public:
    static constexpr int kMaxRejected = 10000;

    // fd is read, not closed. length counts the CR LF. lf_only_fixed: only
    // the LF is fixed, the byte before it is data (68-byte records, whose byte
    // 66 is also the cloud song's mark).
    ListLines(int fd, int length, bool lf_only_fixed = false);
    ~ListLines();
    ListLines(const ListLines&) = delete;
    ListLines& operator=(const ListLines&) = delete;

    // The next record line (length bytes), or null at the end of the file, at a
    // last line without LF, or when too many lines in a row were rejected.
    const char* next();
    // The caller stored the line next() gave: the run of rejected lines ends.
    void kept() { rejected_ = 0; }

  private:
    bool fill();  // two lines' worth buffered, unless the file ends first

    int fd_;
    int length_;
    bool lf_only_fixed_;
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
