// Sort order of songs, singers and top lists. Bytes compare as unsigned
// values, so GBK text sorts by its code values.
#include <string.h>

#include "catalogue/catalogue.h"

namespace {

// +1, -1 or 0 by the first differing byte of the range.
int compare_range(const void* a, const void* b, int offset, int length) {
    int c = memcmp(static_cast<const uint8_t*>(a) + offset, static_cast<const uint8_t*>(b) + offset, size_t(length));
    return (c > 0) - (c < 0);
}

}  // namespace

int cmp_song(const void* a, const void* b) {
    int c = compare_range(a, b, offsetof(SongData, word_count), 1);
    return c ? c : compare_range(a, b, offsetof(SongData, name), 20);
}

int cmp_song_by_singer(const void* a, const void* b) { return compare_range(a, b, offsetof(SongData, singer), 10); }

int cmp_singer(const void* a, const void* b) { return compare_range(a, b, offsetof(SingerData, name), 10); }

int cmp_singer_invert(const void* a, const void* b) { return -compare_range(a, b, offsetof(SingerData, name), 10); }

int cmp_singer_no(const void* a, const void* b) { return memcmp(a, b, 4); }

// Count (8 digits) then number (8 digits), the larger first. The records carry
// no terminator, so exactly these 16 bytes are compared.
int cmp_top(const void* a, const void* b) { return memcmp(b, a, 16); }
