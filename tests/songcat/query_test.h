// Shared set-up of the query tests: songs as fixture records, GBK text from
// UTF-8, and the query inputs reset before each case.
#pragma once

#include <iconv.h>

#include "kx20_vga/kx20_vga.h"
#include "player/playlist.h"
#include "songcat_test.h"

namespace query {

using songcat::Number;

// GBK (or, with "EUC-KR", Korean) bytes of a UTF-8 text.
inline std::string Encode(const std::string& utf8, const char* charset = "GBK") {
    // Failure gives an empty string, whether the charset is unknown, the input malformed or a
    // character missing from the charset, so a bad glyph in a test shows up only as empty text.
    iconv_t cd = iconv_open(charset, "UTF-8");
    if (cd == iconv_t(-1)) return "";
    // Neither charset needs more bytes than UTF-8 does, so this is ample: 王 is 3 bytes, gets a
    // buffer of 10, uses 2, and the resize by out_left = 8 leaves 2.
    std::string out(utf8.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t in_left = utf8.size(), out_left = out.size();
    char* o = &out[0];
    size_t r = iconv(cd, &in, &in_left, &o, &out_left);
    iconv_close(cd);
    if (r == size_t(-1)) return "";
    out.resize(out.size() - out_left);
    return out;
}
inline std::string G(const std::string& utf8) { return Encode(utf8); }
inline std::string K(const std::string& utf8) { return Encode(utf8, "EUC-KR"); }

struct Song {
    std::string number, name;
    char language = '1', type = '1', dance = '1', words = '1';
    std::string spelling, singer, singer_spelling;
    bool cloud_only = false;
    uint8_t byte66 = '\r';
};

inline SongData Record(const Song& s) {
    fixture::Song f;
    f.number = s.number;
    f.name = s.name;
    f.language = s.language;
    f.type = s.type;
    f.dance = s.dance;
    f.word_count = s.words;
    f.spelling = s.spelling;
    f.singer = s.singer;
    f.singer_spelling = s.singer_spelling;
    std::string bytes = fixture::Record68(f);
    SongData r;
    memcpy(&r, bytes.data(), sizeof r);
    // Both bytes are patched into the finished record, because the copy above would overwrite
    // anything set earlier.
    if (s.cloud_only) r.background[2] = 'S';
    r.crlf[0] = char(s.byte66);
    return r;
}
inline std::string Records(const std::vector<Song>& songs) {
    std::string out;
    for (auto& s : songs) {
        SongData r = Record(s);
        out.append(reinterpret_cast<const char*>(&r), sizeof r);
    }
    return out;
}

// The numbers of the listed songs, in list order.
inline std::vector<std::string> Listed() {
    std::vector<std::string> out;
    // The result table holds indexes into g_SongBuffer, and only its first VGA_SongListCount
    // entries belong to the current list.
    for (int i = 0; i < VGA_SongListCount; ++i) out.push_back(Number(g_SongBuffer[search_song_result[i]]));
    return out;
}

// Bit 0 stands for a, so "wd" gives bits 22 and 3, 0x400008. Pass lower case only, since a capital
// would make the shift count negative; a repeated letter changes nothing.
inline uint32_t Letters(const std::string& letters) {
    uint32_t m = 0;
    for (char c : letters) m |= 1u << (c - 'a');
    return m;
}
inline uint32_t Bits(std::initializer_list<int> bits) {
    uint32_t m = 0;
    for (int b : bits) m |= 1u << b;
    return m;
}

// Marks a mask the query did not write, as opposed to 0, a written mask with no key left.
// Letters() cannot produce it, because it has bits above 25 set.
constexpr uint32_t kUntouched = 0xA5A5A5A5u;

// Query inputs and masks in a known state before each case.
inline void ResetInputs() {
    g_vga_navigation_flag = 2;
    memset(g_VGA_Spare_Input, 0, sizeof g_VGA_Spare_Input);
    memset(g_VGA_Bihua_Input, 0, sizeof g_VGA_Bihua_Input);
    memset(g_VGA_NSinger, ' ', 10);
    g_VGA_NSinger[10] = 0;
    g_VGA_Current_Language = g_VGA_Current_Songtype = g_VGA_Current_Dance = g_VGA_Current_Top = 0;
    g_current_search_type = 0;
    g_spare_mask_bit = g_bihua_mask_bit = g_words_mask_bit = g_number_mask_bit = g_korea_mask_bit =
        g_tmp_mask_bit = kUntouched;
    g_old_light_index = -1;
    g_old_other_light_index = -1;
}

inline void SetInput(const std::string& text) {
    // Clearing first removes the tail of a longer earlier text, and copying at most size - 1 bytes
    // keeps the final zero.
    memset(g_VGA_Spare_Input, 0, sizeof g_VGA_Spare_Input);
    memcpy(g_VGA_Spare_Input, text.data(), std::min(text.size(), sizeof g_VGA_Spare_Input - 1));
}
// The digits and the glyphs shown for them live in separate buffers; the glyphs take the place of
// any text set before.
inline void SetStrokes(const std::string& digits, const std::string& glyphs) {
    memset(g_VGA_Bihua_Input, 0, sizeof g_VGA_Bihua_Input);
    memcpy(g_VGA_Bihua_Input, digits.data(), std::min(digits.size(), sizeof g_VGA_Bihua_Input - 1));
    SetInput(glyphs);
}

}  // namespace query
