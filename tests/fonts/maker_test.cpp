// The font maker: sparse files carry exactly the cells of their texts at the
// places the renderers read, with ink levels, edge rings and widths; the code
// tables map a character to itself in the other code.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "box_test.h"
#include "core/font_layout.h"
#include "core/fonts.h"
#include "font_maker.h"

namespace {

std::vector<uint8_t> slurp(const std::string& path, long offset, size_t size) {
    std::ifstream f(path, std::ios::binary);
    f.seekg(offset);
    std::vector<uint8_t> out(size);
    f.read(reinterpret_cast<char*>(out.data()), std::streamsize(size));
    return f ? out : std::vector<uint8_t>{};
}

int ink_count(const std::vector<uint8_t>& cell) {
    int n = 0;
    for (uint8_t v : cell) n += v >= 1 && v <= 127;
    return n;
}

// Every edge byte touches ink; ink levels lie within 1..127.
bool ring_ok(const std::vector<uint8_t>& cell, int w, int h) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int v = cell[size_t(y * w + x)];
            if (v <= 128) continue;
            bool touches = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int xx = x + dx, yy = y + dy;
                    if (xx >= 0 && yy >= 0 && xx < w && yy < h) {
                        int n = cell[size_t(yy * w + xx)];
                        touches = touches || (n >= 1 && n <= 127);
                    }
                }
            if (!touches) return false;
        }
    return true;
}

}  // namespace

TEST(FontMaker, SparseFilesHoldTheCellsOfTheirTextsOnly) {
    boxtest::TempRoot root(false);
    const std::string dir = root.path("/fonts");
    mkdir(dir.c_str(), 0755);
    kx20font::Options o;
    o.dir = dir;
    o.sparse = true;
    o.texts = {"中A", "한", "ก\u0E31", "\u1EA1", "Mi"};
    std::string error;
    ASSERT_EQ(kx20font::WriteAll(o, &error), 0) << error;
    for (const char* name : {"fnt24chs.txt", "fnt32chs.txt", "fnt48chs.txt", "fnt24cht.txt", "fnt32cht.txt",
                             "fnt48cht.txt", "fnt64cht.txt", "fnt32kor.txt", "fnt32latin.txt", "fnt48latin.txt",
                             "fnt48tha.txt", "fnt48vie.txt", "gbkbig5.ind", "big5gbk.ind"}) {
        struct stat st;
        ASSERT_EQ(stat((dir + "/" + name).c_str(), &st), 0) << name;
        EXPECT_EQ(st.st_size, kx20font::FileSize(name)) << name;
    }
    EXPECT_EQ(kx20font::FileSize("fnt32cht.txt"), 14264832);  // up to the user-defined cells
    // 中 is GBK D6D0 and Big5 A4A4 (serial 0x8800 + 157 * 0 + 0x62 ... row A4, column A4).
    const long gbk = 96L * 512 + (0xD6D0 - 0x8140) * 1024;
    std::vector<uint8_t> zhong = slurp(dir + "/fnt32chs.txt", gbk, 1024);
    ASSERT_EQ(zhong.size(), 1024u);
    EXPECT_GT(ink_count(zhong), 60);
    EXPECT_TRUE(ring_ok(zhong, 32, 32));
    const long big5 = 482816 + long(0xA4 - 0x62) * 1024;  // A4A4 -> serial 0x8800 + 66
    EXPECT_GT(ink_count(slurp(dir + "/fnt32cht.txt", big5, 1024)), 60);
    EXPECT_GT(ink_count(slurp(dir + "/fnt64cht.txt", 1931264 + long(0xA4 - 0x62) * 4096, 4096)), 200);
    // 文 (CEC4) was not asked for.
    EXPECT_EQ(ink_count(slurp(dir + "/fnt32chs.txt", 96L * 512 + (0xCEC4 - 0x8140) * 1024, 1024)), 0);
    EXPECT_GT(ink_count(slurp(dir + "/fnt48chs.txt", (long('A') - 0x20) * 1152, 1152)), 20);
    EXPECT_EQ(ink_count(slurp(dir + "/fnt48chs.txt", (long('B') - 0x20) * 1152, 1152)), 0);
    // 한 is CP949 C7D1.
    EXPECT_GT(ink_count(slurp(dir + "/fnt32kor.txt", 48640 + (0xC7D1 - 0x8141) * 1024L, 1024)), 60);

    // Latin widths in the last pixel of row 0, 'M' wider than 'i', within the cell.
    std::vector<uint8_t> m = slurp(dir + "/fnt32latin.txt", 'M' * 512L, 512), i = slurp(dir + "/fnt32latin.txt", 'i' * 512L, 512);
    EXPECT_GT(m[15], i[15]);
    EXPECT_LE(m[15], 16);
    EXPECT_GT(i[15], 0);
    EXPECT_TRUE(ring_ok(m, 16, 32));

    // Thai: ก is a base glyph, the mark U+0E31 (TIS-620 0xD1) sits above.
    std::vector<uint8_t> ko = slurp(dir + "/fnt48tha.txt", 0xA1 * 2304L, 2304), mark = slurp(dir + "/fnt48tha.txt", 0xD1 * 2304L, 2304);
    EXPECT_GT(ko[0], 10);
    EXPECT_LE(ko[0], 48);
    EXPECT_GT(ko[1], 10);
    EXPECT_LE(ko[1], 47);
    EXPECT_EQ(ko[2], 0);
    EXPECT_EQ(mark[2], 3);
    EXPECT_GT(mark[4], 0);
    EXPECT_GT(ink_count(std::vector<uint8_t>(ko.begin() + 48, ko.end())), 30);
    // Vietnamese ạ (U+1EA1) at serial 269, its width at byte 23.
    std::vector<uint8_t> a = slurp(dir + "/fnt48vie.txt", 269 * 1152L, 1152);
    EXPECT_GT(ink_count(a), 30);
    EXPECT_GT(a[23], 4);
    EXPECT_LE(a[23], 24);

    // Tables: 中 both ways; 们 (GBK C3C7) has no Big5 form.
    std::vector<uint8_t> g2b = slurp(dir + "/gbkbig5.ind", 0, 65536), b2g = slurp(dir + "/big5gbk.ind", 0, 65536);
    auto entry = [](const std::vector<uint8_t>& t, uint16_t code) {
        size_t at = size_t((code >> 8) - 0x80) * 512 + size_t(code & 0xFF) * 2;
        return t[at] << 8 | t[at + 1];
    };
    EXPECT_EQ(entry(g2b, 0xD6D0), 0xA4A4);
    EXPECT_EQ(entry(b2g, 0xA4A4), 0xD6D0);
    EXPECT_EQ(entry(g2b, 0xC3C7), 0);
}

// ASCII half cells of the Han files sit edge to edge on screen: a glyph with
// ink in its first or last column is cut ("Moon" read "Voon"), while one
// shrunk too far vanishes.
TEST(FontMaker, HanHalfCellsKeepAsciiClearOfTheirEdgeColumns) {
    boxtest::TempRoot root(false);
    const std::string dir = root.path("/fonts");
    mkdir(dir.c_str(), 0755);
    std::string ascii;
    for (char c = 0x21; c < 0x7F; ++c) ascii += c;
    kx20font::Options o;
    o.dir = dir;
    o.sparse = true;
    o.texts = {ascii};
    std::string error;
    ASSERT_EQ(kx20font::WriteAll(o, &error), 0) << error;
    struct File {
        const char* name;
        int h;
        long (*at)(int h, uint8_t c);
    };
    const File files[] = {
        {"fnt24chs.txt", 24, fontlayout::GbkSingle},
        {"fnt32chs.txt", 32, fontlayout::GbkSingle},
        {"fnt48chs.txt", 48, fontlayout::GbkSingle},
        {"fnt24cht.txt", 24, [](int h, uint8_t c) { return fontlayout::Big5SerialOffset(h, c); }},
        {"fnt32cht.txt", 32, [](int h, uint8_t c) { return fontlayout::Big5SerialOffset(h, c); }},
        {"fnt48cht.txt", 48, [](int h, uint8_t c) { return fontlayout::Big5SerialOffset(h, c); }},
        {"fnt64cht.txt", 64, [](int h, uint8_t c) { return fontlayout::Big5SerialOffset(h, c); }},
        {"fnt32kor.txt", 32, [](int, uint8_t c) { return fontlayout::KoreanSingle(c); }},
    };
    for (const File& f : files)
        for (int c = 0x21; c < 0x7F; ++c) {
            SCOPED_TRACE(std::string(f.name) + " '" + char(c) + "'");
            const int w = f.h / 2;
            std::vector<uint8_t> cell = slurp(dir + "/" + f.name, f.at(f.h, uint8_t(c)), size_t(w * f.h));
            ASSERT_EQ(cell.size(), size_t(w * f.h));
            ASSERT_GT(ink_count(cell), 0);
            EXPECT_TRUE(ring_ok(cell, w, f.h));
            int left = w, right = -1, top = f.h, bottom = -1;
            for (int y = 0; y < f.h; ++y)
                for (int x = 0; x < w; ++x) {
                    uint8_t v = cell[size_t(y * w + x)];
                    if (v < 1 || v > 127) continue;
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            EXPECT_GE(left, 1);
            EXPECT_LE(right, w - 2);
            if (strchr("MWmw", c)) {  // the widest letters keep their size
                EXPECT_GE(right - left + 1, w * 2 / 3);
                EXPECT_GE(bottom - top + 1, c < 'a' ? f.h / 2 : f.h / 3);
            }
        }
}

TEST(FontMaker, EncodesTextsForTheBoxCodes) {
    EXPECT_EQ(kx20font::Encode("中A", "GBK"), "\xD6\xD0" "A");
    EXPECT_EQ(kx20font::Encode("中", "BIG5"), "\xA4\xA4");
    EXPECT_EQ(kx20font::Encode("们", "BIG5"), "");
    EXPECT_EQ(kx20font::CodePoints("a中\xFF"), (std::set<uint32_t>{'a', 0x4E2D}));
}
