// Byte tests the song and singer queries share.
#pragma once

#include <stdint.h>
#include <string.h>

namespace query_match {

// ASCII capitals to lower case; every other byte as it is.
inline uint8_t fold(uint8_t c) { return c >= 'A' && c <= 'Z' ? uint8_t(c + ('a' - 'A')) : c; }

// Most records differ in their first bytes: a plain loop beats a call per record.
inline bool same_bytes(const uint8_t* a, const uint8_t* b, int n) {
    for (int j = 0; j < n; ++j)
        if (a[j] != b[j]) return false;
    return true;
}

// The same for n <= 8 in one word compare; both sides must have 8 readable bytes.
inline bool same_head8(const uint8_t* a, const uint8_t* b, int n) {
    static const uint8_t ones[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    uint64_t x, y, mask;
    memcpy(&x, a, 8);
    memcpy(&y, b, 8);
    memcpy(&mask, ones + 8 - n, 8);  // the first n bytes in memory order
    return ((x ^ y) & mask) == 0;
}

// The field's first n bytes, folded, equal the input as typed.
inline bool same_folded(const uint8_t* field, const uint8_t* input, int n) {
    for (int j = 0; j < n; ++j)
        if (fold(field[j]) != input[j]) return false;
    return true;
}

// Bit of the letter key the byte, folded, stands for; 0 for no letter.
inline uint32_t letter_bit(uint8_t c) {
    c = fold(c);
    return c >= 'a' && c <= 'z' ? 1u << (c - 'a') : 0;
}

// Bit (class - '1') mod 32 of the GBK pair's first-stroke class.
inline uint32_t stroke_bit(uint8_t cls) { return 1u << ((uint32_t(cls) - '1') & 31u); }

}  // namespace query_match
