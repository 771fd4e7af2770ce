// Where a Big5 character's cell lies: synthetic traditional files whose cells
// carry their own block and index, fetched through every height.
#include <gtest/gtest.h>

#include "font_rig.h"

namespace {

using fonttest::SyntheticFile;

// Half cells for single bytes fill the file up to y; the blocks from y on hold full cells of
// height x height bytes.
struct Blocks {
    int height;
    long y, m, e, u;  // block starts of the traditional layout
};
// At 32 pixels: 127 half cells of 512 bytes end at 65024, 408 symbols of 1024 at 482816, 13094
// characters at 13891072 and 365 extension characters at 14264832.
const Blocks kBlocks[] = {
    {24, 36576, 271584, 7813728, 8023968},
    {32, 65024, 482816, 13891072, 14264832},
    {48, 146304, 1086336, 31254912, 32095872},
    {64, 260096, 1931264, 55564288, 57059328},
};

// A row has 157 cells: 63 for trails 0x40-0x7E, then 94 for 0xA1-0xFE. So A3 40, two rows after A1
// 40, has index 2 * 157 = 314.
struct Case {
    uint8_t lead, trail;
    char block;  // 'H' half cell of the single byte, 'Y', 'M', 'E', 'U'; 0: not in the file
    int index;
};
// The main block skips from C6 7E straight to C9 40 (index 5401 = 34 * 157 + 63); the codes
// between lie in the extension block. User-defined cells don't follow the 157 step: FB 40 is at
// 222.
const Case kCases[] = {
    {0x41, 0x00, 'H', 0x41},          // single byte
    {0xA1, 0x40, 'Y', 0},             // first symbol
    {0xA3, 0x40, 'Y', 314},           // third symbol row
    {0xA4, 0x40, 'M', 0},             // A440: first character
    {0xA4, 0xA1, 'M', 63},            // upper half of a row
    {0xC5, 0xFE, 'M', 33 * 157 + 156},
    {0xC6, 0x40, 'M', 34 * 157},      // lower C6 row continues the main block
    {0xC9, 0x40, 'M', 0x9D19 - 0x8800},
    {0xF9, 0xFE, 'M', 13093},         // F9FE: the last one
    {0xC6, 0xA1, 'E', 0},             // C6A1: first extension character
    {0xC7, 0x40, 'E', 0x5E},
    {0xA4, 0x7F, 'M', 1},             // bad trails and leads: serial 0x8801
    {0xA4, 0xA0, 'M', 1},
    {0xA4, 0xFF, 'M', 1},
    {0xA4, 0x3F, 'M', 1},
    {0x81, 0x40, 'M', 1},
    {0xA0, 0xA1, 'M', 1},
    {0xFA, 0x40, 'U', 0},             // user-defined cells
    {0xFA, 0xA1, 'U', 63},
    {0xFB, 0x40, 'U', 222},
    {0xFF, 0xFE, 0, 0},               // past the end of the file
};

// The block letter is the top byte and the index plus one the rest: 'M' with index 1 gives
// 0x4D000002.
uint32_t tag_of(char block, int index) { return uint32_t(block) << 24 | uint32_t(index + 1); }

std::vector<uint8_t> tagged_cell(size_t size, uint32_t tag) {
    std::vector<uint8_t> c(size, 0x11);
    memcpy(c.data(), &tag, 4);
    return c;
}

// For example, 'M' with index 63 at 32 pixels is 482816 + 63 * 1024 = 547328.
long offset_of(const Blocks& b, char block, int index) {
    const long half = long(b.height) * b.height / 2, full = long(b.height) * b.height;
    switch (block) {
        case 'H': return index * half;
        case 'Y': return b.y + index * full;
        case 'M': return b.m + index * full;
        case 'E': return b.e + index * full;
        default: return b.u + index * full;
    }
}

// The 24-pixel call writes its cell into out, which must hold 576 bytes; the others fill the
// shared g_font_buff, from which just the tag is copied. After -1 out may hold an old tag, so
// check the result first.
int fetch(int height, uint8_t lead, uint8_t trail, uint8_t* out) {
    switch (height) {
        case 24: return DOSD_getpat_f24(lead, trail, out);
        case 32: {
            int rc = DOSD_getpat_f32(lead, trail);
            memcpy(out, g_font_buff, 4);
            return rc;
        }
        case 48: {
            int rc = DOSD_getpat_f48(lead, trail);
            memcpy(out, g_font_buff, 4);
            return rc;
        }
        default: {
            int rc = DOSD_getpat_f64(lead, trail);
            memcpy(out, g_font_buff, 4);
            return rc;
        }
    }
}

}  // namespace

TEST(FontOffsets, SerialsOfTheBig5Rules) {
    // Serials start at 0x8001 for the extension, 0x8400 for symbols and 0x8800 for main
    // characters. F9 FE is 0x8800 + 13093 = 0xBB25.
    const struct {
        uint8_t lead, trail;
        uint16_t serial;
    } serials[] = {{0xA4, 0x40, 0x8800}, {0xF9, 0xFE, 0xBB25}, {0xC6, 0xA1, 0x8001}, {0xA1, 0x40, 0x8400},
                   {0xC6, 0x7E, 0x9D18}, {0xC7, 0x40, 0x805F}, {0xC9, 0x40, 0x9D19}, {0xA4, 0x7F, 0x8801},
                   {0xA4, 0xA0, 0x8801}, {0xA4, 0xFF, 0x8801}, {0x81, 0x40, 0x8801}, {0xA0, 0xFE, 0x8801}};
    for (const auto& s : serials)
        EXPECT_EQ(DOSD_change_big_ser(s.lead, s.trail), s.serial) << std::hex << int(s.lead) << int(s.trail);
    EXPECT_EQ(DOSD_change_big_ser_user(0xFA, 0x40), 0);
    EXPECT_EQ(DOSD_change_big_ser_user(0xFA, 0xA1), 63);
    EXPECT_EQ(DOSD_change_big_ser_user(0xFB, 0x40), 222);

    EXPECT_EQ(DOSD_getpatt32(0x8800), 482816);
    EXPECT_EQ(DOSD_getpatt48(0xBB25), 1086336 + 13093L * 2304);
    EXPECT_EQ(DOSD_getpatt64(0x8001), 55564288);
    EXPECT_EQ(DOSD_getpatt32(0x41), 0x41 * 512);
    EXPECT_EQ(DOSD_getpatt32(0x8700), 0);  // between the blocks
    // With userfont set, the same function takes its argument as an index into the user-defined
    // block. It is global, so it must go back to 0 or later lookups would land there.
    userfont = 1;
    EXPECT_EQ(DOSD_getpatt32(2), 14264832 + 2 * 1024);
    userfont = 0;
}

TEST(FontOffsets, EveryHeightFetchesTheCellOfEachRule) {
    fonttest::TvRig rig;
    for (const Blocks& b : kBlocks) {
        const long full = long(b.height) * b.height;
        char name[32];
        snprintf(name, sizeof name, "fnt%dcht.txt", b.height);
        // Room for 300 user-defined cells: enough for index 222, while FF FE falls past the end.
        SyntheticFile f(rig.root(), name, b.u + 300 * full);
        for (const Case& c : kCases)
            if (c.block)
                f.put(offset_of(b, c.block, c.index),
                      tagged_cell(size_t(c.block == 'H' ? full / 2 : full), tag_of(c.block, c.index)));
        ASSERT_TRUE(f.ok());
    }
    // Opened only after the loop has written and closed all four files.
    Open_FNT();
    Open_VGA_FNT();
    for (const Blocks& b : kBlocks)
        for (const Case& c : kCases) {
            uint8_t got[576] = {};
            int rc = fetch(b.height, c.lead, c.trail, got);
            SCOPED_TRACE(testing::Message() << b.height << " px, " << std::hex << int(c.lead) << " " << int(c.trail));
            if (!c.block) {
                EXPECT_EQ(rc, -1);
                continue;
            }
            EXPECT_EQ(rc, 0);
            uint32_t tag;
            memcpy(&tag, got, 4);
            EXPECT_EQ(tag, tag_of(c.block, c.index));
        }
    // The last fetch was the failing FF FE, so the flag must be cleared on the error path as well.
    EXPECT_EQ(userfont, 0);
}

TEST(FontOffsets, ClosedFilesAndFailedSeeksReportMinusOne) {
    fonttest::TvRig rig;
    Close_FNT();
    memset(g_font_buff, 0x33, 8);
    EXPECT_EQ(DOSD_fread_f32(0, 1), -1);
    EXPECT_EQ(DOSD_getpat_f48(0xA4, 0x40), -1);
    EXPECT_EQ(g_font_buff[0], 0x33);  // the buffer is left alone
    // The temporary closes its file at the end of this statement, before Open_FNT() reads it.
    SyntheticFile(rig.root(), "fnt32cht.txt", 2000).put(0, std::vector<uint8_t>(2000, 7));
    Open_FNT();
    EXPECT_EQ(DOSD_fread_f32(0, 1), 512);
    // A second argument of 0 asks for a full 1024-byte cell, but only 2000 - 1500 = 500 bytes
    // remain. A short read is no error; the negative offset below is.
    EXPECT_EQ(DOSD_fread_f32(1500, 0), 500);  // short read: the count
    EXPECT_EQ(DOSD_fread_f32(-4, 0), -1);
}

TEST(FontTables, LookupsReloadsAndMissingTables) {
    fonttest::TvRig rig;
    rig.root().write("/mnt/vod_tarn/font/gbkbig5.ind", fonttest::Table({{0xD6D0, 0xA4A4}, {0x8140, 0x1234}}));
    rig.root().write("/mnt/vod_tarn/font/big5gbk.ind", fonttest::Table({{0xA4A4, 0xD6D0}}));
    // Zero stands both for a table not loaded and for a character without a counterpart, as C3 C7
    // below.
    EXPECT_EQ(GBKToBIG5(0xD6, 0xD0), 0);  // not loaded yet
    OpenGBKToBIG5Index();
    OpenBIG5ToGBKIndex();
    EXPECT_EQ(GBKToBIG5(0xD6, 0xD0), 0xA4A4);
    EXPECT_EQ(GBKToBIG5(0x81, 0x40), 0x1234);  // high byte first
    EXPECT_EQ(GBKToBIG5(0xC3, 0xC7), 0);
    // The table starts at lead 0x80, so a lower lead has no entry and must give 0.
    EXPECT_EQ(GBKToBIG5(0x41, 0x42), 0);  // ASCII lead
    EXPECT_EQ(BIG5ToGBK(0xA4, 0xA4), 0xD6D0);
    // A reload takes the new file; one from a missing file empties the holder.
    rig.root().write("/mnt/vod_tarn/font/gbkbig5.ind", fonttest::Table({{0xD6D0, 0xA5A5}}));
    OpenGBKToBIG5Index();
    EXPECT_EQ(GBKToBIG5(0xD6, 0xD0), 0xA5A5);
    unlink(rig.root().path("/mnt/vod_tarn/font/gbkbig5.ind").c_str());
    OpenGBKToBIG5Index();
    // The old table must not survive a failed reload, or lookups would go on answering 0xA5A5.
    EXPECT_EQ(g_GBKToBIG5Index, nullptr);
    EXPECT_EQ(GBKToBIG5(0xD6, 0xD0), 0);
    VGA_OpenGBKToBIG5Index();
    EXPECT_EQ(g_vga_GBKToBIG5Index, nullptr);
}
