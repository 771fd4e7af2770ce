// Song records and the catalogue list files: the song-number rules, the
// readers of the 65-, 173- and 68-byte formats, the converters between them,
// the writers, and the sort by number that drops repeated numbers.
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/list_lines.h"
#include "core/kx20.h"
#include "nexus_memory.h"

SongData* g_SongData;
SingerData* g_SingerData;

namespace {

// Copies a text field up to the stop character, never cutting a GBK pair: a
// first byte in the last position is left out. The rest is blanked. The source
// has at least kWidth bytes.
template <int kWidth>
void copy_cut(char* dst, const char* src, char stop) {
    // A byte of 0x80 or above steps over its pair; the stop character is
    // ASCII, so it never matches such a byte.
    int i = 0;
    while (i < kWidth) {
        const unsigned c = uint8_t(src[i]);
        if (c == uint8_t(stop)) break;
        i += 1 + int(c >> 7);
    }
    if (i > kWidth) i = kWidth - 1;  // a first byte in the last place
    memcpy(dst, src, kWidth);
    memset(dst + i, ' ', size_t(kWidth - i));
}

char* bytes(SongData* s) { return reinterpret_cast<char*>(s); }
const char* bytes(const SongData* s) { return reinterpret_cast<const char*>(s); }

// Completes a 65-byte line read into SongData bytes 3..67.
void complete_5(SongData* s) {
    memcpy(s->number, "000", 3);
    string_to_upper(s->singer, sizeof s->singer);
}

void complete_68(SongData* s) {
    s->background[2] = 0;
    string_to_upper(s->singer, sizeof s->singer);
}

bool number_5(const char* record) { return song_no_legal(record, 5); }
bool number_8(const char* record) { return song_no_legal(record, 8); }

constexpr off_t kLongestBadLine = 256 * 1024;

// Backward reading of a list file, the last record first: one record length
// before the end, then each time one record length further back, the record
// that starts within the first record length being the last. Every record
// read, good or bad, costs one of the n reads, so only the file's tail is read:
// n + 2 records and room for one long broken line. A bad record makes the
// reader look for the nearest place before it, in step or at a line end, where
// a record ends that passes (a broken line costs one read however long it is);
// an LF-only line, found that way, is taken with CR LF. A record that passes
// where the reader stands is always taken as it is.
int read_reverse(const char* path, SongData* out, int n, int length, bool five) {
    int fd = Open_Regular_File(path);
    if (fd < 0) return -1;
    struct stat st;
    if (n <= 0 || Box_fstat(fd, &st) != 0 || st.st_size < length - 1) {
        Box_close(fd);
        return 0;
    }
    const off_t window = off_t(n + 2) * length + kLongestBadLine;
    const off_t base = st.st_size > window ? st.st_size - window : 0;
    std::vector<char> tail(size_t(st.st_size - base));
    size_t got = 0;
    while (got < tail.size()) {
        ssize_t r = Box_pread(fd, tail.data() + got, tail.size() - got, base + off_t(got));
        if (r <= 0) break;
        got += size_t(r);
    }
    Box_close(fd);
    tail.resize(got);
    const char* b = tail.data();
    const long L = length;
    auto passes = [&](const char* record) { return five ? number_5(record) : number_8(record); };
    // A whole record ending at y passes.
    auto record_ends = [&](long y) { return y >= L && passes(b + y - L); };
    // An LF-only line ends at y: one byte short, at the file's start or after
    // an LF.
    auto lf_only_ends = [&](long y) {
        const long start = y - (L - 1);
        return start >= 0 && b[y - 1] == '\n' && ((start == 0 && base == 0) || (start > 0 && b[start - 1] == '\n')) &&
               passes(b + start);
    };

    int read = 0, good = 0;
    char line[SONG_TXT5_LEN > sizeof(SongData) ? SONG_TXT5_LEN : sizeof(SongData)];
    long e = long(got);
    while (read < n) {
        const char* record = nullptr;
        if (record_ends(e)) {
            record = b + e - L;
            e -= L;
        } else if (lf_only_ends(e)) {
            memcpy(line, b + e - (L - 1), size_t(L - 2));
            line[L - 2] = '\r';
            line[L - 1] = '\n';
            record = line;
            e -= L - 1;
        } else if (e < L) {
            break;  // stray bytes before the first record
        }
        ++read;
        if (!record) {
            // A bad record: back to the nearest place a passing record ends.
            // The places in step it passes over are the reader's reads too.
            // The 68-byte record's last bytes may be data, with an LF among
            // them: the record in step goes first.
            long y = !five && record_ends(e - L) ? e - L : e - 1;
            while (y >= L - 1 && !(((e - y) % L == 0 || b[y - 1] == '\n') && (record_ends(y) || lf_only_ends(y)))) --y;
            if (y < L - 1) break;
            if (b[y - 1] != '\n') read += int((e - y) / L) - 1;
            e = y;
            continue;
        }
        SongData* slot = out + good++;
        if (five) {
            memcpy(bytes(slot) + 3, record, SONG_TXT5_LEN);
            complete_5(slot);
        } else {
            memcpy(slot, record, sizeof(SongData));
            complete_68(slot);
        }
    }
    return good;
}

// Forward reading: each record that passes into the next free slot, kept by
// take.
template <typename Take>
int read_forward(const char* path, int length, ListLines::Check check, int n, Take take) {
    int fd = Open_Regular_File(path);
    if (fd < 0) return -1;
    int count = 0;
    {
        // The 68-byte record's bytes 66-67 may hold data (the cloud mark).
        ListLines lines(fd, length, check, length != int(sizeof(SongData)));
        while (count < n) {
            const char* line = lines.next();
            if (!line) break;
            take(line, count);
            lines.kept();
            ++count;
        }
    }
    Box_close(fd);
    return count;
}

}  // namespace

bool is_song_no_head_0(const char* number) { return number && memcmp(number, "000", 3) == 0; }

bool song_no_legal(const void* record, int position) {
    const char* p = static_cast<const char*>(record);
    for (int i = 0; i < position; ++i)
        if (p[i] < '0' || p[i] > '9') return false;
    return true;
}

void string_to_upper(char* field, int width) {
    for (int i = 0; i < width;) {
        unsigned char c = uint8_t(field[i]);
        if (c >= 0x80) {
            i += 2;
            continue;
        }
        if (c >= 'a' && c <= 'z') field[i] = char(c - 'a' + 'A');
        ++i;
    }
}

int read_song_txt_5(const char* path, SongData* out, int n) {
    return read_forward(path, SONG_TXT5_LEN, number_5, n, [&](const char* line, int at) {
        memcpy(bytes(out + at) + 3, line, SONG_TXT5_LEN);
        complete_5(out + at);
    });
}

int read_song_txt_8(const char* path, SongData* out, int n) {
    return read_forward(path, SONG_TXT8_LEN, number_8, n, [&](const char* line, int at) {
        song_txt_8_2_medium(out + at, line);
        string_to_upper(out[at].singer, sizeof out[at].singer);
    });
}

int read_song_txt(const char* path, SongData* out, int n) {
    return read_forward(path, int(sizeof(SongData)), number_8, n, [&](const char* line, int at) {
        memcpy(out + at, line, sizeof(SongData));
        complete_68(out + at);
    });
}

int read_song_txt_reverse(const char* path, SongData* out, int n) {
    return read_reverse(path, out, n, int(sizeof(SongData)), false);
}

int read_song_txt_5_reverse(const char* path, SongData* out, int n) {
    return read_reverse(path, out, n, SONG_TXT5_LEN, true);
}

void song_txt_8_2_medium(SongData* out, const char* in) {
    char* o = bytes(out);
    memcpy(o, in, 10);  // number, audio mode, language
    copy_cut<20>(out->name, in + 10, '/');
    copy_cut<10>(out->singer, in + 70, '&');
    o[40] = in[110];
    memcpy(o + 41, in + 111, 5);
    memcpy(o + 46, in + 131, 4);  // word count, singer kind, dance, song type
    memcpy(o + 50, in + 135, 10);
    memset(o + 60, ' ', 3);
    o[63] = in[165];
    o[64] = in[166];
    o[65] = in[170];
    o[66] = in[171];
    o[67] = in[172];
}

void song_txt_8_5_medium(char* out, const char* in) {
    SongData s;
    song_txt_8_2_medium(&s, in);
    const char* b = bytes(&s);
    memcpy(out, b + 3, 57);  // number characters 3-7 up to the song spelling
    out[57] = in[168];
    out[58] = ' ';
    out[59] = ' ';
    out[60] = in[165];
    out[61] = in[166];
    out[62] = in[170];
    out[63] = in[171];
    out[64] = in[172];
}

namespace {

// The fields of an 8-digit line that both SongData converters fill alike.
void common_to_8(const SongData* in, char* out) {
    const char* b = bytes(in);
    memcpy(out, b, 10);
    out[110] = b[40];
    memcpy(out + 111, b + 41, 5);
    memcpy(out + 131, b + 46, 4);
    memcpy(out + 135, b + 50, 10);
    out[165] = b[63];
    out[166] = b[64];
    out[170] = b[65];
    out[171] = b[66];
    out[172] = b[67];
}

}  // namespace

void song_txt_to_8(const SongData* in, char* out) {
    memset(out, ' ', SONG_TXT8_LEN);
    common_to_8(in, out);
    memcpy(out + 10, in->name, 20);
    memcpy(out + 70, in->singer, 10);
}

void song_txt_r_to_8_medium(char* out, const SongData* in) {
    memset(out, ' ', SONG_TXT8_LEN);
    common_to_8(in, out);
    copy_cut<20>(out + 10, in->name, '/');
    copy_cut<10>(out + 70, in->singer, '&');
    out[168] = in->background[0];
}

void song_txt_R_5_medium(char* out, const SongData* in) {
    const char* b = bytes(in);
    memset(out, ' ', SONG_TXT5_LEN);
    memcpy(out, b + 3, 5);
    memcpy(out + 5, b + 8, 52);  // bytes 8..59
    out[60] = b[63];
    out[61] = b[64];
    out[62] = b[65];
    out[63] = b[66];
    out[64] = b[67];
}

int write_file(const char* path, const void* data, int length) {
    if (length < 0) return -1;
    return Write_File_Atomic(path, data, size_t(length)) == 0 ? length : -1;
}

int write_song_txt_5(const char* path, const SongData* records, int count) {
    if (count < 0) return -1;
    return Write_File_Atomic(path, records, size_t(count) * sizeof(SongData)) == 0 ? count : -1;
}

int be_song_no_sequential_5(const SongData* records, int count) {
    for (int i = 1; i < count; ++i)
        if (memcmp(records[i - 1].number, records[i].number, 8) >= 0) return 0;
    return 1;
}

int sort_song_no(void* records, int count, int record_length, int key_length, int key_offset) {
    const int kept = sort_song_no_checked(records, count, record_length, key_length, key_offset);
    return kept < 0 ? count : kept;
}

int sort_song_no_checked(void* records, int count, int record_length, int key_length, int key_offset) {
    if (!records || count <= 1 || record_length <= 0 || key_length <= 0 || key_offset < 0 ||
        key_offset + key_length > record_length)
        return count < 0 ? 0 : count;
    char* base = static_cast<char*>(records);
    auto key = [&](int r) { return base + size_t(r) * size_t(record_length) + key_offset; };

    // Scratch from platform memory: the sort's work area, then one spare
    // record. Keys of up to nine characters are sorted as numbers below 2^30
    // paired with their record (three passes of ten bits over sequential
    // memory); longer ones by a pass per character over an index. Either way
    // the order is stable, so records of equal numbers keep their input order;
    // a character outside '0'..'9' counts as the nearer of the two.
    const bool numeric = key_length <= 9;
    const size_t area = size_t(count) * (numeric ? 2 * sizeof(uint64_t) : 2 * sizeof(int));
    void* scratch = nullptr;
    NEXUS_Memory_Allocate(area + size_t(record_length), nullptr, &scratch);
    if (!scratch) {
        BDBG_P_AssertFailed("scratch", __FILE__, __LINE__);
        return -1;
    }
    char* spare = static_cast<char*>(scratch) + area;
    auto digit = [&](int r, int k) {
        int d = key(r)[k] - '0';
        return d < 0 ? 0 : d > 9 ? 9 : d;
    };
    int* index;
    int* other;
    if (numeric) {
        uint64_t* from = static_cast<uint64_t*>(scratch);
        uint64_t* to = from + count;
        for (int i = 0; i < count; ++i) {
            uint64_t v = 0;
            for (int k = 0; k < key_length; ++k) v = v * 10 + uint64_t(digit(i, k));
            from[i] = v << 32 | uint32_t(i);
        }
        for (int shift = 32; shift < 62; shift += 10) {
            int counter[1025] = {0};
            for (int i = 0; i < count; ++i) ++counter[((from[i] >> shift) & 1023) + 1];
            for (int d = 0; d < 1024; ++d) counter[d + 1] += counter[d];
            for (int i = 0; i < count; ++i) to[counter[(from[i] >> shift) & 1023]++] = from[i];
            uint64_t* t = from;
            from = to;
            to = t;
        }
        // The order into the free half, as two index arrays.
        index = reinterpret_cast<int*>(to);
        other = index + count;
        for (int i = 0; i < count; ++i) index[i] = int(uint32_t(from[i]));
    } else {
        index = static_cast<int*>(scratch);
        other = index + count;
        for (int i = 0; i < count; ++i) index[i] = i;
        for (int k = key_length - 1; k >= 0; --k) {
            int counter[11] = {0};
            for (int i = 0; i < count; ++i) ++counter[digit(index[i], k) + 1];
            for (int d = 0; d < 10; ++d) counter[d + 1] += counter[d];
            for (int i = 0; i < count; ++i) other[counter[digit(index[i], k)]++] = index[i];
            int* t = index;
            index = other;
            other = t;
        }
    }

    // Repeats: the first record of each number stays. The survivors go first,
    // the dropped ones (first key byte 0) after them.
    int kept = 0, dropped = 0;
    for (int i = 0; i < count; ++i) {
        if (kept > 0 && memcmp(key(index[i]), key(other[kept - 1]), size_t(key_length)) == 0) {
            index[dropped++] = index[i];
            continue;
        }
        other[kept++] = index[i];
    }
    for (int i = 0; i < dropped; ++i) {
        other[kept + i] = index[i];
        key(index[i])[0] = 0;
    }

    // Move every record to its place by following the cycles of the
    // permutation: position j receives record other[j].
    for (int j = 0; j < count; ++j) {
        if (other[j] < 0 || other[j] == j) continue;
        memcpy(spare, base + size_t(j) * size_t(record_length), size_t(record_length));
        int at = j;
        for (;;) {
            int from = other[at];
            other[at] = -1;
            if (from == j) {
                memcpy(base + size_t(at) * size_t(record_length), spare, size_t(record_length));
                break;
            }
            memcpy(base + size_t(at) * size_t(record_length), base + size_t(from) * size_t(record_length),
                   size_t(record_length));
            at = from;
        }
    }
    NEXUS_Memory_Free(scratch);
    return kept;
}
