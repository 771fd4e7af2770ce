// A line of each script on the TV and second-display rows, drawn with fonts
// from the font maker and taken as screenshots through the control port.
#include <gtest/gtest.h>

#include "box_test.h"
#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "font_maker.h"
#include "host.h"
#include "kx20_vga/kx20_vga.h"
#include "nexus_host.h"
#include "program_fixture.h"
#include "tv/tv.h"
#include "vga/vga.h"

namespace {

using kx20font::Encode;

std::vector<uint32_t> shot(const boxtest::TempRoot& root, const std::string& which, const std::string& file, int w,
                           int h) {
    std::string reply = Host_Control_Request(Host_Control_Path(), "shot " + which + " " + file);
    EXPECT_EQ(reply, "ok " + root.path(file));
    std::vector<uint32_t> pic;
    int pw = 0, ph = 0;
    if (!NexusHost_ReadPng(root.path(file), &pic, &pw, &ph) || pw != w || ph != h) return {};
    return pic;
}

// Pixels with ink inside a rectangle of a picture of the given width.
int ink_in(const std::vector<uint32_t>& pic, int width, int x0, int y0, int w, int h, uint32_t background) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) n += pic[size_t(y * width + x)] != background;
    return n;
}

const char kHan[] = "点歌：中文歌曲";
const char kTraditional[] = "國語歌曲";
const char kBig5[] = "點歌台";
const char kKorean[] = "노래방 KTV";
const char kGerman[] = "Größe Übung";
const char kThai[] = "สวัสดี";
const char kVietnam[] = "Tiếng Việt";

// Sparse fonts for the texts in the root's font folder; the folder, or "" on failure.
std::string make_fonts(const boxtest::TempRoot& root, std::vector<std::string> texts) {
    kx20font::Options o;
    o.dir = root.path("/mnt/net1/vod_tarn/font");
    o.sparse = true;
    o.texts = std::move(texts);
    std::string error;
    if (system(("mkdir -p '" + o.dir + "'").c_str()) != 0 || kx20font::WriteAll(o, &error) != 0) {
        ADD_FAILURE() << "fonts: " << error;
        return "";
    }
    return o.dir;
}

}  // namespace

TEST(TextScreens, ALineOfEachScriptOnTheTvAndRowsOnTheSecondDisplay) {
    boxtest::TempRoot root;
    dtest::ProgramDisplaysUp();
    const std::string dir = make_fonts(root, {kHan, kTraditional, kBig5, kKorean, kGerman, kThai, kVietnam, "Song 01 点歌"});
    ASSERT_FALSE(dir.empty());
    Open_FNT();
    Open_VGA_FNT();
    OpenGBKToBIG5Index();
    VGA_OpenGBKToBIG5Index();

    const uint32_t panel = 0xFF203040;
    for (int i = 0; i < 720 * 480; ++i) g_TV_surface_addr[i] = panel;
    const char saved_language = g_SetupData.Language;
    g_SetupData.Language = '0';
    std::string han = Encode(kHan, "GBK");
    show_str32(20, 10, 0xFFFFFFFF, 0xFF000000, han.c_str());
    g_SetupData.Language = '1';
    std::string traditional = Encode(kTraditional, "GBK");
    ASSERT_FALSE(traditional.empty());
    show_str48(20, 50, 0xFFFFFF00, 0xFF000000, traditional.c_str());
    show_str64(20, 105, 0xFF00FF00, 0xFF000000, Encode(kBig5, "BIG5").c_str());
    show32_korea(20, 175, 0xFFFF8080, 0xFF000000, Encode(kKorean, "CP949").c_str());
    g_SetupData.Language = '3';
    Show_System_Message(20, 215, 0xFFFFFFFF, 0xFF0000FF, Encode(kGerman, "ISO-8859-1").c_str(), 1, __FILE__,
                        __LINE__, __func__);
    show_thai_str(20, 280, 3, Encode(kThai, "TIS-620").c_str());
    show_vietnam_str(20, 380, 0, "Ti\x1E\xBFng Vi\x1E\xC7t");
    g_SetupData.Language = saved_language;

    std::vector<uint32_t> tv = shot(root, "tv", "/tmp/scripts_tv.png", 720, 480);
    ASSERT_FALSE(tv.empty());
    // Each line holds ink in its band, and nothing spills below the lines.
    const struct {
        const char* what;
        int y, h, min_ink;
    } bands[] = {{"Han", 10, 32, 800}, {"traditional", 50, 48, 1500}, {"Big5", 105, 64, 3000},
                 {"Korean", 175, 32, 800}, {"German", 215, 48, 800}, {"Thai", 280, 80, 800},
                 {"Vietnamese", 380, 60, 800}};
    for (const auto& b : bands) EXPECT_GE(ink_in(tv, 720, 0, b.y, 720, b.h, panel), b.min_ink) << b.what;
    EXPECT_EQ(ink_in(tv, 720, 0, 445, 720, 35, panel), 0);
    // The Han line: every ink byte of the first cell gives its exact colour.
    FILE* f = fopen((dir + "/fnt32chs.txt").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<uint8_t> cell(1024);
    fseek(f, 96L * 512 + (long(uint8_t(han[0]) << 8 | uint8_t(han[1])) - 0x8140) * 1024, SEEK_SET);
    ASSERT_EQ(fread(cell.data(), 1, 1024, f), 1024u);
    fclose(f);
    int checked = 0;
    for (int r = 0; r < 32; ++r)
        for (int c = 0; c < 32; ++c) {
            int v = cell[size_t(r * 32 + c)];
            if (v < 1 || v > 127) continue;
            uint32_t level = uint32_t(255 * v) >> 7;
            EXPECT_EQ(tv[size_t((10 + r) * 720 + 20 + c)], 0xFF000000u | level * 0x010101u) << r << "," << c;
            ++checked;
        }
    EXPECT_GT(checked, 60);

    // Second display: a row rendered by the string renderer and one through
    // the text surface, blended onto a dark frame buffer.
    for (int i = 0; i < 1280 * 720; ++i) g_VGA_surface_addr[i] = 0xFF101840;
    std::vector<uint32_t> row(640 * 32, 0);
    std::string line = Encode("Song 01 点歌", "GBK");
    show_str32v_string(0xFFFFFFFF, 0xFF0000FF, line.c_str(), row.data(), nullptr, 640);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 640; ++x)
            if (row[size_t(y * 640 + x)] >> 24) g_VGA_surface_addr[(100 + y) * 1280 + 100 + x] = row[size_t(y * 640 + x)];
    // Korean at 24 px: rendered at 32 and scaled by 3/4 into the text surface.
    VGA_Surface scratch{}, name{};
    NEXUS_SurfaceCreateSettings cs;
    NEXUS_Surface_GetDefaultCreateSettings(&cs);
    cs.pixelFormat = NEXUS_PixelFormat_eA8_R8_G8_B8;
    cs.width = 512;
    cs.height = 32;
    scratch.surface = NEXUS_Surface_Create(&cs);
    NEXUS_Surface_GetMemory(scratch.surface, &scratch.mem);
    cs.width = 640;
    name.surface = NEXUS_Surface_Create(&cs);
    NEXUS_Surface_GetMemory(name.surface, &name.mem);
    g_text_scratch = &scratch;
    g_songname_surface = name;
    std::string korean = Encode(kKorean, "CP949");
    int width = str_to_buf(24, korean.c_str(), 0xFFFFFFFF, 0xFF0000FF, '6');
    EXPECT_EQ(width, int(korean.size()) * 12);
    KX20_Graphics2Dx(__FILE__, __LINE__, &scratch.surface, 0, 0, uint16_t(width), 24, &g_surface_VGA, 100, 160,
                     uint16_t(width), 24, &g_surface_VGA, 100, 160, uint16_t(width), 24, KX20_COLOUR_BLEND,
                     KX20_ALPHA_KEEP_DEST);
    // Nothing of the 24-px rendering lies below row 24 or right of its width.
    const uint32_t* sp = static_cast<const uint32_t*>(scratch.mem.buffer);
    int below = 0, inside = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 512; ++x) {
            bool ink = sp[y * 512 + x] >> 24;
            (y >= 24 || x >= width ? below : inside) += ink;
        }
    EXPECT_EQ(below, 0);
    EXPECT_GT(inside, 300);
    // One letter blended over the work surface, scaled into its rectangle and shown.
    NEXUS_SurfaceMemory tbuf;
    NEXUS_Surface_GetMemory(g_surface_tbuf, &tbuf);
    uint32_t* work = static_cast<uint32_t*>(tbuf.buffer);
    for (int i = 0; i < 1280 * 720; ++i) work[i] = 0xFF101840;
    EXPECT_EQ(VGA_3th_Show_letter('S', NEXUS_Rect{900, 100, 32, 64}), 32);
    int letter = 0, outside = 0;
    for (int y = 90; y < 180; ++y)
        for (int x = 890; x < 950; ++x) {
            bool ink = work[y * 1280 + x] != 0xFF101840u;
            (x >= 900 && x < 932 && y >= 100 && y < 164 ? letter : outside) += ink;
        }
    EXPECT_GT(letter, 150);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(g_VGA_surface_addr[130 * 1280 + 910], work[130 * 1280 + 910]);  // pushed to the display
    std::vector<uint32_t> vga = shot(root, "vga", "/tmp/scripts_vga.png", 1280, 720);
    ASSERT_FALSE(vga.empty());
    EXPECT_GE(ink_in(vga, 1280, 100, 100, 640, 32, 0xFF101840), 800);
    EXPECT_GE(ink_in(vga, 1280, 100, 160, width, 24, 0xFF101840), 300);
    g_text_scratch = nullptr;
    g_songname_surface = VGA_Surface{};
    NEXUS_Surface_Destroy(scratch.surface);
    NEXUS_Surface_Destroy(name.surface);
    // Kept for looking at: KX20_TEXT_SHOTS names a folder to copy them to.
    if (const char* keep = getenv("KX20_TEXT_SHOTS")) {
        std::string cmd = "cp '" + root.path("/tmp/scripts_tv.png") + "' '" + root.path("/tmp/scripts_vga.png") + "' '" + keep + "'";
        EXPECT_EQ(system(cmd.c_str()), 0);
    }
}

TEST(TextScreens, BootingMessageByLanguage) {
    boxtest::TempRoot root;
    dtest::ProgramDisplaysUp();
    // Only the proportional Latin fonts: the German interface draws the message
    // with them, the others look for the 48-px Chinese font and draw nothing.
    const std::string dir = make_fonts(root, {"Running..."});
    ASSERT_FALSE(dir.empty());
    ASSERT_EQ(unlink((dir + "/fnt48chs.txt").c_str()), 0);
    Close_FNT();
    Open_FNT();
    const char saved = g_SetupData.Language;
    const char* saved_text = G_Stings_Booting[0];
    G_Stings_Booting[0] = "Running...";  // the same text in every language, to see the route
    for (char language : {'0', '2', '3'}) {
        for (int i = 0; i < 720 * 480; ++i) g_TV_surface_addr[i] = 0;
        g_SetupData.Language = language;
        Show_BootLogo(1);
        int ink = 0;
        for (int y = 400; y < 448; ++y)
            for (int x = 240; x < 720; ++x) ink += g_TV_surface_addr[y * 720 + x] != 0;
        EXPECT_EQ(ink > 300, language == '3') << language;
        // The TV is mirrored, scaled, onto the second display.
        int mirrored = 0;
        for (int y = 600; y < 672; ++y)
            for (int x = 426; x < 1280; ++x) mirrored += g_VGA_surface_addr[y * 1280 + x] != 0;
        EXPECT_EQ(mirrored > 500, language == '3') << language;
    }
    g_SetupData.Language = saved;
    G_Stings_Booting[0] = saved_text;
}
