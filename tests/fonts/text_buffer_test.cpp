// The touch interface's text step into the shared text surface, the German
// wrapper, and drawing from several threads while the fonts are reopened.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "font_rig.h"
#include "kx20_vga/kx20_vga.h"
#include "vga/vga.h"

namespace {

using namespace fonttest;


// Points g_text_scratch at a surface of its own for the length of one test and puts the earlier
// pointer back at the end.
struct Scratch {
    Scratch(int w, int h) {
        NEXUS_SurfaceCreateSettings cs;
        NEXUS_Surface_GetDefaultCreateSettings(&cs);
        cs.pixelFormat = NEXUS_PixelFormat_eA8_R8_G8_B8;
        cs.width = uint16_t(w);
        cs.height = uint16_t(h);
        s.surface = NEXUS_Surface_Create(&cs);
        NEXUS_Surface_GetMemory(s.surface, &s.mem);
        saved = g_text_scratch;
        g_text_scratch = &s;
    }
    ~Scratch() {
        // The global is restored before the surface is destroyed, so it does not point at freed
        // memory in between.
        g_text_scratch = saved;
        NEXUS_Surface_Destroy(s.surface);
    }
    // The pitch is in bytes and can exceed width * 4, so a row is pitch / 4 pixels apart from the
    // next.
    uint32_t& at(int x, int y) { return static_cast<uint32_t*>(s.mem.buffer)[y * int(s.mem.pitch / 4) + x]; }
    void fill(uint32_t v) {
        for (size_t i = 0; i < s.mem.bufferSize / 4; ++i) static_cast<uint32_t*>(s.mem.buffer)[i] = v;
    }
    VGA_Surface s{};
    VGA_Surface* saved;
};

// Writes fonts whose inked cells are mostly solid, so a single pixel tells which cell was drawn
// and at what level.
void fonts(const boxtest::TempRoot& root) {
    SyntheticFile a(root, "fnt32chs.txt", kChs32);
    SyntheticFile b(root, "fnt24chs.txt", kChs24);
    for (int c = 0x21; c < 0x7F; ++c) {
        // Cells hold one byte a pixel and start at 0x20: 512 bytes for 16 x 32, 288 for 12 x 24.
        // 'a' (0x61) lies at 65 * 512 = 33280.
        a.put((c - 0x20) * 512L, Solid(16, 32, 127));
        b.put((c - 0x20) * 288L, Solid(12, 24, 127));
    }
    // Full cells of 1024 bytes follow the 96 half cells, placed by their distance from 0x8140.
    a.put(96L * 512 + (0xD6D0 - 0x8140) * 1024, Solid(32, 32, 127));
    // The Korean file has 95 half cells first (95 * 512 = 48640). Level 64 tells its ink from the
    // 127 of the Chinese file.
    SyntheticFile(root, "fnt32kor.txt", 48640 + 1024).put((long('K') - 0x20) * 512, Solid(16, 32, 64));
    // Latin cells are placed by the character code itself, with no 0x20 taken off. The last byte
    // of row 0 holds the width, here 9.
    SyntheticFile l(root, "fnt32latin.txt", 256 * 512);
    for (int c = 0x21; c < 0x7F; ++c)
        l.put(c * 512L, fonttest::Cell(16, 32, [](int r, int x) { return r == 0 && x == 15 ? 9 : x < 9 ? 127 : 0; }));
    SyntheticFile(root, "fnt48latin.txt", 256 * 1152);
}

}  // namespace

TEST(TextBuffer, WidthsAndWhatIsDrawnIntoTheSharedSurface) {
    fonttest::TvRig rig;
    fonts(rig.root());
    Open_FNT();
    Scratch text(256, 32);
    const uint32_t ink = 0xFFFDFDFD;  // white at level 127 over the blue edge colour
    const struct {
        int size;
        const char* text;
        char charset;
        int width;
        int inked_to;  // last inked column of row 0, -1 for none
    } cases[] = {
        {32, "abc  ", '1', 48, 47},       // three letters, the blanks not counted
        {24, "abc  ", '0', 36, 35},
        {32, "\xD6\xD0", '1', 32, 31},    // a GBK character is 32 at 32 px
        {24, "\xD6\xD0", '1', 24, -1},    // and 24 at 24 px (no 24-px cell here)
        {32, "KK", '6', 32, 31},          // Korean at 32 px
        {16, "abc", '1', 24, -1},         // another size only clears
        {32, "", '1', 0, -1},
        {32, "aaaaaaaaaaaaaaaaa", '1', 272, -1},  // wider than the surface: not drawn, width given
    };
    for (const auto& c : cases) {
        // Starting from all ones makes a missing clear visible, also in the cases that draw
        // nothing.
        text.fill(0xFFFFFFFF);
        SCOPED_TRACE(testing::Message() << c.size << " " << c.text);
        EXPECT_EQ(str_to_buf(c.size, c.text, 0xFFFFFFFF, 0xFF0000FF, c.charset), c.width);
        int last = -1;
        for (int x = 0; x < 256; ++x)
            if (text.at(x, 0)) last = x;
        EXPECT_EQ(last, c.inked_to) << c.size << " " << c.text;
        if (c.inked_to >= 0) {
            // 24 px: the ink's alpha is twice its level.
            EXPECT_EQ(text.at(0, 0), c.charset == '6' ? 0xFF7F7FFDu : c.size == 24 ? 0xFEFFFFFFu : ink);
        }
        EXPECT_EQ(text.at(255, 31), 0u) << "the whole surface is cleared";
    }
    // 256 letters give 0 and not 4096, while the 17 letters above still gave their width of 272.
    std::string long_text(256, 'a');
    EXPECT_EQ(str_to_buf(32, long_text.c_str(), 0xFFFFFFFF, 0xFF0000FF, '1'), 0);
    EXPECT_EQ(str_to_buf(32, nullptr, 0xFFFFFFFF, 0xFF0000FF, '1'), 0);
}

TEST(TextBuffer, ForeignTextIsDrawnOnlyInTheGermanInterface) {
    fonttest::TvRig rig;
    fonts(rig.root());
    Open_FNT();
    Scratch target(200, 48);
    for (char language : {'0', '1', '2', '3'}) {
        target.fill(0);
        g_SetupData.Language = language;
        int w = Foreign_str_to_buf(10, 0xFFFFFFFF, 0xFF000000, "Abc d", 0, target.s.surface);
        // In German four letters of 9 and a blank of 8 make 44. The other languages draw nothing
        // but still return 16 a byte, 80 in all.
        EXPECT_EQ(w, language == '3' ? 9 * 4 + 8 : 5 * 16) << language;
        EXPECT_EQ(target.at(10, 0) != 0, language == '3') << language;
        EXPECT_EQ(target.at(9, 0), 0u);
    }
    // The Latin draw of the touch interface is that of the TV: a blank is 8 pixels.
    target.fill(0);
    Show_Latin_Str_VGA(0, 0, 0xFFFFFFFF, 0xFF000000, "a b", 0, target.s.surface);
    // 'a' covers columns 0 to 8 and the blank 9 to 16, so 'b' starts at 17.
    EXPECT_NE(target.at(8 + 9, 5), 0u);
    EXPECT_EQ(target.at(9, 5), 0u);
    Show_Latin_Str_VGA(0, 0, 0xFFFFFFFF, 0xFF000000, "a b", 3, target.s.surface);  // no such mode: logged only
}

TEST(TextBuffer, DrawingWhileTheFontsAreReopened) {
    fonttest::TvRig rig;
    fonts(rig.root());
    rig.root().write("/mnt/vod_tarn/font/gbkbig5.ind", fonttest::Table({{0xD6D0, 0xA4A4}}));
    // A4A4 is the 67th character from A440: 63 trail bytes 0x40 to 0x7E, then A1 to A3, give index
    // 66.
    SyntheticFile(rig.root(), "fnt32cht.txt", 482816 + 100 * 1024).put(482816 + 66 * 1024, Solid(32, 32, 100));
    g_SetupData.Language = '1';
    Open_FNT();
    Open_VGA_FNT();
    OpenGBKToBIG5Index();
    VGA_OpenGBKToBIG5Index();
    std::atomic<bool> stop{false};
    std::vector<std::thread> drawers;
    // t is captured by value because the loop goes on changing it; stop is shared by reference.
    // Each thread has its own row buffer and screen position.
    for (int t = 0; t < 3; ++t)
        drawers.emplace_back([&, t] {
            std::vector<uint32_t> row(64 * 32);
            while (!stop) {
                // The literal is split because "\xD0b" would be read as one hex escape.
                show_str32(uint16_t(100 * t), uint16_t(50 * t), 0xFFFFFFFF, 0xFF000000, "a\xD6\xD0" "b");
                show_str32v_string(0xFFFFFFFF, 0xFF000000, "\xD6\xD0", row.data(), nullptr, 64);
            }
        });
    for (int i = 0; i < 200; ++i) {
        Close_FNT();
        Open_FNT();
        Close_VGA_FNT();
        Open_VGA_FNT();
        OpenGBKToBIG5Index();
        VGA_OpenGBKToBIG5Index();
    }
    // The drawers loop until this is set, so a join before it would wait forever.
    stop = true;
    for (auto& t : drawers) t.join();
    rig.fill(0);
    show_str32(0, 0, 0xFFFFFFFF, 0xFF000000, "a\xD6\xD0");
    EXPECT_EQ(rig.at(0, 0), 0xFFFDFDFDu);
    // Level 100 gives 255 * 100 >> 7 = 199. The simplified cell, at level 127, would give 253, so
    // this shows the conversion table is loaded after the last reopening.
    EXPECT_EQ(rig.at(16, 0), 0xFF000000u | uint32_t(255 * 100 >> 7) * 0x010101u);  // the traditional cell
}
