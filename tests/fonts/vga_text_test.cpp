// The second-display renderers: rules R1-R6 on one synthetic cell, stride
// refusal, blanks, the centred singer strip and the page numbers.
#include <gtest/gtest.h>

#include "font_rig.h"
#include "vga/vga.h"

namespace {

using namespace fonttest;

// Row 0 (and every row) of the test cell: ink 127, ink 64, empty 0, empty 128,
// edge 64, ink 10.
const int kRow[6] = {127, 64, 0, 128, 192, 10};

std::vector<uint8_t> rule_cell(int w, int h) {
    return Cell(w, h, [](int, int x) { return x < 6 ? kRow[x] : 0; });
}

void fonts(const boxtest::TempRoot& root) {
    SyntheticFile(root, "fnt32chs.txt", kChs32).put((long('A') - 0x20) * 512, rule_cell(16, 32)).put((long('B') - 0x20) * 512, Solid(16, 32, 127));
    SyntheticFile(root, "fnt24chs.txt", kChs24).put((long('A') - 0x20) * 288, rule_cell(12, 24)).put((long('B') - 0x20) * 288, Solid(12, 24, 127));
    SyntheticFile(root, "fnt32kor.txt", 48640 + 1024).put((long('A') - 0x20) * 512, rule_cell(16, 32));
}

constexpr uint32_t kOld = 0xFF112233;   // destination row 1 before drawing
constexpr uint32_t kBack = 0xFF808080;  // every background pixel

// A destination whose row 1 is not zero, and a uniform background.
struct Buffers {
    explicit Buffers(int stride, int rows = 32) : stride(stride), dest(size_t(stride * rows) + 64, fonttest::kGuard), back(size_t(stride * rows), kBack) {
        std::fill(dest.begin(), dest.begin() + stride * rows, 0u);
        for (int x = 0; x < stride; ++x) dest[size_t(stride + x)] = kOld;
    }
    uint32_t at(int x, int y) const { return dest[size_t(y * stride + x)]; }
    bool guard_intact(int rows = 32) const {
        for (size_t i = size_t(stride * rows); i < dest.size(); ++i)
            if (dest[i] != fonttest::kGuard) return false;
        return true;
    }
    int stride;
    std::vector<uint32_t> dest, back;
};

}  // namespace

TEST(VgaText, PixelRulesOfEveryRenderer) {
    fonttest::TvRig rig;
    fonts(rig.root());
    std::vector<uint32_t> row_picture(512 * 32, kBack);
    const VGA_Surface saved_row = g_song_list[29];
    g_song_list[29].mem.buffer = row_picture.data();
    g_song_list[29].mem.pitch = 512 * 4;
    g_song_list[29].mem.bufferSize = row_picture.size() * 4;
    const uint32_t fg = 0xFFFFFFFF, bg = 0xFF0000FF;
    // Columns as kRow; rows 0 (destination was 0) and 1 (destination was kOld).
    const uint32_t edge_blend = 0xFF3F3FBE;  // kBack toward blue by level 64, alpha 0xFF
    const struct {
        const char* rule;
        uint32_t want[2][6];
    } cases[] = {
        {"R1", {{0xFFFDFDFD, 0xFF7F7FFD, 0, 0, 0x800000FF, 0xFF1313FD}, {0xFFFDFDFD, 0xFF7F7FFD, 0, 0, edge_blend, 0xFF1313FD}}},
        {"R2", {{0xFEFFFFFF, 0x80FFFFFF, 0, 0, 0x800000FF, 0x14FFFFFF}, {0xFEFFFFFF, 0x80FFFFFF, 0, 0, edge_blend, 0x14FFFFFF}}},
        {"R3", {{0xFFFDFDFD, 0xFF7F7FFD, 0, 0, 0, 0xFF1313FD}, {0xFFFDFDFD, 0xFF7F7FFD, 0, 0, 0, 0xFF1313FD}}},
        {"R1 Korean", {{0xFFFDFDFD, 0xFF7F7FFD, 0, 0, 0x800000FF, 0xFF1313FD}, {0xFFFDFDFD, 0xFF7F7FFD, 0, 0, edge_blend, 0xFF1313FD}}},
        // R4 with colour 0xFFFF8000: ink over pure blue; edges blend the row picture toward blue.
        {"R4", {{0xFFFD7F00, 0xFF7F407D, 0, 0, 0x800000FF, 0xFF130AE9}, {0xFFFD7F00, 0xFF7F407D, 0, 0, edge_blend, 0xFF130AE9}}},
    };
    for (const auto& c : cases) {
        Buffers b(512);
        std::string rule = c.rule;
        if (rule == "R1") show_str32v_string(fg, bg, "A", b.dest.data(), b.back.data(), 512);
        if (rule == "R2") show_str24v_string(fg, bg, "A", b.dest.data(), b.back.data(), 512);
        if (rule == "R3") show_str32v_msg(fg, bg, "A", b.dest.data(), 512);
        if (rule == "R1 Korean") show_str32v_korea_string(fg, bg, "A", b.dest.data(), b.back.data(), 512);
        if (rule == "R4") show_str32v_back(2, 0xFFFF8000, "A", b.dest.data());
        for (int r = 0; r < 2; ++r)
            for (int x = 0; x < 6; ++x) EXPECT_EQ(b.at(x, r), c.want[r][x]) << rule << " row " << r << " col " << x;
        EXPECT_TRUE(b.guard_intact());
    }
    g_song_list[29] = saved_row;
}

TEST(VgaText, StrideRefusalAndBlankCells) {
    fonttest::TvRig rig;
    fonts(rig.root());
    for (int stride : {159, 160}) {
        Buffers b(stride);
        show_str32v_string(0xFFFFFFFF, 0xFF000000, "BBBBBBBBBB", b.dest.data(), b.back.data(), stride);
        EXPECT_EQ(b.at(0, 0) != 0, stride == 160) << stride;
        EXPECT_TRUE(b.guard_intact());
    }
    for (int stride : {119, 120}) {
        Buffers b(stride, 24);
        show_str24v_string(0xFFFFFFFF, 0xFF000000, "BBBBBBBBBB", b.dest.data(), b.back.data(), stride);
        EXPECT_EQ(b.at(0, 0) != 0, stride == 120) << stride;
        EXPECT_TRUE(b.guard_intact(24));
    }
    Buffers b(64);
    std::fill(b.dest.begin(), b.dest.begin() + 64 * 32, 0xFFABCDEFu);
    show_str32v_string(0xFFFFFFFF, 0xFF000000, "B B", b.dest.data(), b.back.data(), 64);
    for (int y = 0; y < 32; ++y)
        for (int x = 16; x < 32; ++x) ASSERT_EQ(b.at(x, y), 0u) << x << "," << y;  // the blank is transparent
    EXPECT_EQ(b.at(32, 31), 0xFFFDFDFDu);
    EXPECT_EQ(b.at(48, 0), 0xFFABCDEFu);  // past the text: untouched
    show_str32v_string(0xFFFFFFFF, 0xFF000000, "", b.dest.data(), b.back.data(), 64);
    EXPECT_EQ(b.at(48, 0), 0xFFABCDEFu);
}

TEST(VgaText, MissingTraditionalCopyLeavesTheCharacterBlank) {
    fonttest::TvRig rig;
    fonts(rig.root());
    SyntheticFile(rig.root(), "fnt32chs.txt", kChs32).put(96L * 512 + (0xD6D0 - 0x8140) * 1024, Solid(32, 32, 127));
    Buffers b(64);
    g_SetupData.Language = '0';
    show_str32v_string(0xFFFFFFFF, 0xFF000000, "\xD6\xD0", b.dest.data(), b.back.data(), 64);
    EXPECT_EQ(b.at(0, 0), 0xFFFDFDFDu);
    g_SetupData.Language = '1';  // no table copy loaded
    show_str32v_string(0xFFFFFFFF, 0xFF000000, "\xD6\xD0", b.dest.data(), b.back.data(), 64);
    EXPECT_EQ(b.at(0, 0), 0u);
}

TEST(VgaText, SingerStripCentredOnItsTileAndClippedAtTheLeft) {
    fonttest::TvRig rig;
    fonts(rig.root());
    // The strip (132 x 24) with a guard before and after it, and a tile whose
    // first pixel differs, to show it restarts for every character.
    std::vector<uint32_t> strip(16 + 132 * 24 + 16, fonttest::kGuard);
    std::vector<uint32_t> tile(24 * 24, 0xFF000000);
    tile[1] = 0xFF0000FF;
    VGA_Surface saved = g_singer_name;
    g_singer_name.mem.buffer = strip.data() + 16;
    g_singer_name.mem.pitch = 132 * 4;
    g_singer_name.mem.bufferSize = 132 * 4 * 24;
    g_singer_name_tile = tile.data();
    auto px = [&](int x, int y) { return strip[size_t(16 + y * 132 + x)]; };
    char text[] = "ABA   ";
    show_str24v_back(0xFFFFFFFF, text);
    EXPECT_STREQ(text, "ABA");  // trailing blanks cut in the caller's buffer
    EXPECT_EQ(px(47, 0), 0u);
    // Ink 127 over black, ink 10 taken as 95, edges and empty bytes transparent.
    EXPECT_EQ(px(48, 0), 0xFFFDFDFDu);
    EXPECT_EQ(px(49, 0), 0xFFBDBDFDu);  // ink 64 taken as 95, over the tile's blue pixel
    EXPECT_EQ(px(50, 0), 0u);
    EXPECT_EQ(px(52, 0), 0u);
    EXPECT_EQ(px(53, 0), 0xFFBDBDBDu);  // ink 10 drawn as 95
    EXPECT_EQ(px(60, 0), 0xFFFDFDFDu);
    EXPECT_EQ(px(73, 0), 0xFFBDBDFDu);  // the third character reads the tile from its start
    char empty[] = "  ";
    show_str24v_back(0xFFFFFFFF, empty);
    EXPECT_EQ(px(49, 0), 0u);  // cleared, nothing drawn
    char wide[] = "BBBBBBBBBBBBB";  // 13 bytes: starts at x -12
    show_str24v_back(0xFFFFFFFF, wide);
    EXPECT_EQ(px(0, 0), 0xFFFDFDFDu);
    EXPECT_EQ(px(131, 23), 0xFFFDFDFDu);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(strip[size_t(i)], fonttest::kGuard);
    for (size_t i = 16 + 132 * 24; i < strip.size(); ++i) EXPECT_EQ(strip[i], fonttest::kGuard);
    g_singer_name = saved;
    g_singer_name_tile = nullptr;
}

TEST(VgaText, PageNumbersOverTheirBackground) {
    fonttest::TvRig rig;
    fonts(rig.root());
    std::vector<uint32_t> back(132 * 24, kBack);
    VGA_Surface saved = g_show_page[1];
    g_show_page[1].mem.buffer = back.data();
    g_show_page[1].mem.pitch = 132 * 4;
    g_show_page[1].mem.bufferSize = back.size() * 4;
    std::vector<uint32_t> dest(132 * 24 + 32, fonttest::kGuard);
    show_str24v_page(2, 1, 99, 0xFFFFFFFF, "AA", dest.data());
    auto px = [&](int x, int y) { return dest[size_t(y * 132 + x)]; };
    EXPECT_EQ(px(0, 0), 0u);  // cleared
    EXPECT_EQ(px(2, 1), 0xFFFDFDFDu);   // ink 127 over 0x80: (128 x 0 + 255 x 127) >> 7
    EXPECT_EQ(px(3, 1), 0xFFBEBEBEu);   // ink 64: (128 x 63 + 255 x 64) >> 7
    EXPECT_EQ(px(4, 1), kBack);         // empty: the background
    EXPECT_EQ(px(6, 1), kBack);         // edge: the background
    EXPECT_EQ(px(14, 1), 0xFFFDFDFDu);  // second A at +12
    show_str24v_page(125, 20, 0, 0xFFFFFFFF, "AA", dest.data());  // cut at the right and bottom
    EXPECT_EQ(px(125, 20), 0xFFFDFDFDu);
    for (size_t i = 132 * 24; i < dest.size(); ++i) EXPECT_EQ(dest[i], fonttest::kGuard);
    g_show_page[1] = saved;
}
