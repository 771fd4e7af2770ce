// Thai composition from the cells' header rows and Vietnamese serials, on
// synthetic fonts.
#include <gtest/gtest.h>

#include "font_rig.h"

namespace {

using namespace fonttest;

// A 48 x 48 Thai cell: header (w, h, k, r, d), then h rows of w ink pixels.
std::vector<uint8_t> thai(int w, int h, int k, int r, int d, int ink) {
    std::vector<uint8_t> c(48 * 48, 0);
    c[0] = uint8_t(w);
    c[1] = uint8_t(h);
    c[2] = uint8_t(k);
    c[3] = uint8_t(r);
    c[4] = uint8_t(d);
    for (int y = 1; y < 48 && y <= h; ++y)
        for (int x = 0; x < 48 && x < w; ++x) c[size_t(y * 48 + x)] = uint8_t(ink);
    return c;
}

std::vector<uint8_t> vietnam(int w, int ink) {
    std::vector<uint8_t> c(24 * 48, 0);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 24 && x < w; ++x) c[size_t(y * 24 + x)] = uint8_t(ink);
    c[23] = uint8_t(w);
    return c;
}

uint32_t grey(int v) { return 0xFF000000u | uint32_t(2 * v) * 0x010101u; }

}  // namespace

TEST(ThaiText, MarksStackOnTheirBaseAndThaiIsLowered) {
    fonttest::TvRig rig;
    SyntheticFile f(rig.root(), "fnt48tha.txt", 256 * 2304);
    f.put(0xA1 * 2304L, thai(20, 30, 0, 0, 0, 100));   // base consonant
    f.put(0xD1 * 2304L, thai(8, 4, 3, 0, 6, 50));      // mark above
    f.put(0xD8 * 2304L, thai(8, 5, 4, 0, 0, 70));      // mark below
    f.put(0x41 * 2304L, thai(10, 20, 0, 0, 0, 30));    // Latin, not lowered
    f.put(0xA2 * 2304L, thai(200, 200, 0, 0, 0, 60));  // header beyond the cell
    f.put(0xA3 * 2304L, thai(12, 10, 1, 0, 5, 40));    // raised base
    f.put(0xE0 * 2304L, thai(6, 3, 5, 4, 7, 20));      // mark aligned from the right
    const struct {
        const char* text;
        int x, y;
        uint32_t want;
    } probes[] = {
        {"\x0E\x01", 100, 113, grey(100)},  // U+0E01 is cell 0xA1, 13 rows lower
        {"\x0E\x01", 100, 112, 0},
        {"\x0E\x01", 119, 142, grey(100)},
        {"\x0E\x01", 120, 113, 0},
        {"\x0E\x01", 100, 143, 0},
        {"\xA1\xD1\xD1", 100, 107, grey(50)},  // first mark 6 above the top
        {"\xA1\xD1\xD1", 107, 110, grey(50)},
        {"\xA1\xD1\xD1", 100, 105, 0},
        {"\xA1\xD1\xD1", 100, 101, grey(50)},  // the second 6 higher again
        {"\xA1\xD1\xD1", 100, 100, 0},
        {"\xA1\xD8\xD8", 100, 143, grey(70)},  // below the base's last row
        {"\xA1\xD8\xD8", 100, 147, grey(70)},
        {"\xA1\xD8\xD8", 100, 148, grey(70)},  // the second below the first
        {"\xA1\xD8\xD8", 100, 153, 0},
        {"\x0E\x3B" "A", 112, 100, grey(30)},  // nothing for 0x3B, the space advance
        {"\x0E\x3B" "A", 111, 100, 0},
        {"\x0E\x3B" "A", 100, 113, 0},
        {"\xA3", 100, 108, grey(40)},  // raised first glyph
        {"\xA3", 100, 107, 0},
        {"\xA1\xE0", 116, 106, grey(20)},
        {"\xA1\xE0", 115, 106, 0},
        {"A \x0E\x01", 122, 113, grey(100)},
    };
    for (const auto& p : probes) {
        rig.fill(0);
        show_thai_str(100, 100, 3, p.text);
        EXPECT_EQ(rig.at(p.x, p.y), p.want) << testing::PrintToString(std::string(p.text)) << " at " << p.x << "," << p.y;
    }
    rig.fill(0);
    show_thai_str(700, 460, 3, "\xA2");
    EXPECT_EQ(rig.at(719, 479), grey(60));
    for (int x = 0; x < 30; ++x) EXPECT_EQ(rig.at(x, 474), 0u) << x;
    EXPECT_TRUE(rig.guard_intact());
    rig.fill(0);
    show_thai_str(100, 100, 4, "\xA1");  // no such size
    show_thai_str(100, 100, 2, "\xA1");  // a 32-px reading of the 48-px file: other cells
    EXPECT_EQ(rig.at(100, 113), 0u);
}

TEST(VietnamText, SerialsWidthsAndColours) {
    fonttest::TvRig rig;
    SyntheticFile f(rig.root(), "fnt48vie.txt", 358 * 1152);
    std::vector<uint8_t> e_acute = vietnam(12, 80);
    e_acute[24] = 200;  // an edge byte: blue
    f.put(269 * 1152L, vietnam(10, 100)).put(266 * 1152L, vietnam(11, 90)).put(0xE9 * 1152L, e_acute);
    f.put(0x41 * 1152L, vietnam(30, 70)).put(0x1E * 1152L, vietnam(0, 0));
    const struct {
        const char* text;
        int x, y;
        uint32_t want;
    } probes[] = {
        {"\x1E\xA1" "A", 50, 300, grey(100)},  // U+1EA1: serial 269
        {"\x1E\xA1" "A", 59, 346, grey(100)},
        {"\x1E\xA1" "A", 60, 300, grey(70)},   // width 30 taken as 24
        {"\x1E\xA1" "A", 82, 300, grey(70)},
        {"\x1E\xA1" "A", 84, 300, 0},
        {"\x1E\xA1" "A", 60, 347, 0},          // 47 rows
        {"\x01\xAF", 60, 300, grey(90)},       // U+01AF: serial 266
        {"\x01\xAF", 61, 300, 0},
        {"\xE9", 51, 300, grey(80)},           // U+00E9 as its own byte
        {"\xE9", 50, 301, 0xFF000092},
        {"\x01\x50" "A", 61, 300, 0},          // no serial: 12 pixels
        {"\x01\x50" "A", 62, 300, grey(70)},
        {"\x1E\x41", 50, 300, grey(70)},       // 0x1E then a small byte: two codes
    };
    for (const auto& p : probes) {
        rig.fill(0);
        show_vietnam_str(50, 300, 0, p.text);
        EXPECT_EQ(rig.at(p.x, p.y), p.want) << testing::PrintToString(std::string(p.text)) << " at " << p.x << "," << p.y;
    }
    const struct {
        uint32_t code;
        int serial;
    } serials[] = {{0x41, 0x41},   {0xFF, 0xFF},   {0x102, 256},  {0x103, 257},  {0x110, 258},  {0x111, 259},
                   {0x128, 260},  {0x129, 261},   {0x168, 262},  {0x169, 263},  {0x1A0, 264},  {0x1A1, 265},
                   {0x1AF, 266},  {0x1B0, 267},   {0x1EA0, 268}, {0x1EA1, 269}, {0x1EF9, 357}, {0x1EFA, 32},
                   {0x1E9F, 32},  {0x150, 32},    {0x100, 32}};
    for (const auto& s : serials) EXPECT_EQ(vin2ser(s.code), s.serial) << std::hex << s.code;
}
