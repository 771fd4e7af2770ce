// Drawing primitives, the tip line, the progress bar, frame animations and
// the 3D layer's page objects of the touch interface.
#include <gtest/gtest.h>

#include "box_test.h"
#include "catalogue/catalogue.h"
#include "catalogue/message_tables.h"
#include "core/core_services.h"
#include "effects3d/effects3d.h"
#include "host.h"
#include "kx20_vga/draw_3th.h"
#include "kx20_vga/favor_3th.h"
#include "kx20_vga/icon_packs.h"
#include "nexus_host.h"
#include "packs.h"
#include "player/player.h"
#include "player/playlist.h"
#include "program_fixture.h"
#include "tv/tv.h"

namespace {

// The row offset is taken in bytes on the byte pointer, because the pitch is a byte count, and
// only then is the address read as 32-bit pixels. Neither x nor y is checked, so callers must stay
// inside the surface.
uint32_t at(NEXUS_SurfaceHandle s, int x, int y) {
    NEXUS_SurfaceMemory mem;
    NEXUS_Surface_GetMemory(s, &mem);
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(mem.buffer) + size_t(y) * mem.pitch)[x];
}

// Writes every 32-bit word of the buffer, any padding at the row ends included; bufferSize is in
// bytes, hence the division by 4.
void fill_all(NEXUS_SurfaceHandle s, uint32_t c) {
    NEXUS_SurfaceMemory mem;
    NEXUS_Surface_GetMemory(s, &mem);
    for (size_t i = 0; i < mem.bufferSize / 4; ++i) static_cast<uint32_t*>(mem.buffer)[i] = c;
}

// Counts the pixels that differ from the background in any bit, alpha included. A result of 0
// means the area was left alone or painted in exactly the background value, so tests fill with a
// colour the drawing does not use.
int ink(NEXUS_SurfaceHandle s, int x0, int y0, int w, int h, uint32_t background) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) n += at(s, x, y) != background;
    return n;
}

// The screen as a PNG in the build folder (to be looked at), read back whole.
void save_png(NEXUS_SurfaceHandle s, const std::string& name) {
    NEXUS_SurfaceMemory mem;
    NEXUS_Surface_GetMemory(s, &mem);
    const std::string file = std::string(KX20_BINARY_DIR) + "/" + name;
    const auto* px = static_cast<const uint32_t*>(mem.buffer);
    // The writer gets no pitch, so the rows must follow each other without padding, 1280 pixels
    // each. A failing ASSERT here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(NexusHost_WritePng(file, px, 1280, 720));
    std::vector<uint32_t> back;
    int w = 0, h = 0;
    ASSERT_TRUE(NexusHost_ReadPng(file, &back, &w, &h));
    // The size is settled before the compare, which walks px for as many pixels as were read back.
    ASSERT_EQ(w * h, 1280 * 720);
    EXPECT_TRUE(std::equal(back.begin(), back.end(), px)) << name;
}

TEST(DrawPrimitives, ValidRangeIsStrictlyInside) {
    // The rectangle spans 10 to 20 on both axes, and both borders count as outside: 10 and 20
    // miss, 11 and 19 hit. Each edge case keeps the other coordinate at 15, so only the edge under
    // test can cause the miss.
    struct Case {
        int mx, my, want;
    } cases[] = {{10, 15, 0}, {15, 10, 0}, {20, 15, 0}, {15, 20, 0}, {11, 11, 1}, {19, 19, 1}, {15, 15, 1}};
    const int sx = g_cur_mousex, sy = g_cur_mousey;
    for (const Case& c : cases) {
        g_cur_mousex = c.mx;
        g_cur_mousey = c.my;
        // A hit raises this flag, so it is cleared before each call; otherwise a miss after a hit
        // would still read 1.
        g_chang_mouse_flag = 0;
        EXPECT_EQ(valid_range(10, 10, 10, 10), c.want) << c.mx << "," << c.my;
        EXPECT_EQ(g_chang_mouse_flag, c.want);
    }
    g_cur_mousex = sx;
    g_cur_mousey = sy;
}

TEST(DrawPrimitives, StepsRectanglesAndBlanks) {
    // A step is the remaining distance divided by the divisor, rounded towards zero but never less
    // than 1 while a distance remains. So 98 to 100 by 4 gives 2 / 4 = 0 and still moves to 99,
    // and 10 to 3 by 2 moves by 3 to 7. Without that minimum an animation would stall just short
    // of its target.
    struct Step {
        int from, target, divisor, want;
    } steps[] = {{0, 100, 4, 25}, {98, 100, 4, 99}, {100, 100, 4, 100}, {10, 3, 2, 7}, {3, 10, 8, 4}, {-7, -10, 1, -10}};
    for (const Step& s : steps) {
        int v = s.from;
        move_to_target_(&v, s.target, s.divisor);
        EXPECT_EQ(v, s.want) << s.from << "->" << s.target << "/" << s.divisor;
    }
    Rect_3th r{0, 0, 10, 10};
    // The divisor counts the steps that are left. The call with 1 has to cover whatever distance
    // remains, so the rectangle lands exactly on the target with no rounding error left over.
    for (int left = 5; left >= 1; --left) move_to_target(&r, 100, 50, 40, 20, left);
    EXPECT_TRUE(rect_equ_cmp(r.x, r.y, r.w, r.h, 100, 50, 40, 20));
    EXPECT_FALSE(rect_equ_cmp(1, 2, 3, 4, 1, 2, 3, 5));
    int x = 10, y = 10, w = 5, h = 5;
    // The first rectangle grows into the union of both: x runs from 0 to 15 and y from 10 to 25,
    // which makes 0, 10, 15, 15.
    update_windows(&x, &y, &w, &h, 0, 20, 5, 5);
    EXPECT_TRUE(rect_equ_cmp(x, y, w, h, 0, 10, 15, 15));
    // Only trailing spaces go; leading and inner ones stay. The string of nothing but spaces and
    // the empty one check that the search from the end stops at the start of the buffer.
    struct Trim {
        const char* in;
        const char* out;
    } trims[] = {{"abc  ", "abc"}, {"   ", ""}, {"", ""}, {"a b", "a b"}, {" a ", " a"}};
    for (const Trim& t : trims) {
        // The text is trimmed in place, so the literal is first copied into a writable buffer.
        char buf[16];
        snprintf(buf, sizeof buf, "%s", t.in);
        remove_str_space(buf);
        EXPECT_STREQ(buf, t.out);
    }
}

// Builds the 128-byte PCX header with Xmin and Ymin left at 0, so the stored maxima are the size
// minus 1. Only the low byte of each 16-bit field is written, which limits w and h to 256.
std::vector<uint8_t> pcx_header(int version, int planes, int w, int h, int bpl) {
    std::vector<uint8_t> p(128, 0);
    p[0] = 10;
    p[1] = uint8_t(version);
    p[8] = uint8_t(w - 1);
    p[10] = uint8_t(h - 1);
    p[65] = uint8_t(planes);
    p[66] = uint8_t(bpl);
    return p;
}

TEST(DrawPrimitives, PcxPictures) {
    // 2 x 1, three planes: red plane a run 0xC1 0x55 then a literal 0xC0; green 1, 2; blue 3, 4.
    std::vector<uint8_t> good = pcx_header(5, 3, 2, 1, 2);
    for (uint8_t b : {0xC1, 0x55, 0xC0, 0xC0, 1, 2, 3, 4}) good.push_back(b);
    // (0xC0 0xC0: a literal 0xC0 each, so the red plane reads 0x55, 0xC0 and the next 0xC0 starts green.)
    good = pcx_header(5, 3, 2, 1, 2);
    // 0xC1 0x55 is a run of length one, 0xC0 with no length bits stands for itself, and the other
    // bytes are literals. That makes red 0x55, 0xC0, then green 1, 2 and blue 3, 4.
    for (uint8_t b : {0xC1, 0x55, 0xC0, 1, 2, 3, 4}) good.push_back(b);
    std::vector<uint8_t> out(8, 0xEE);
    const uint8_t alpha[2] = {0x80, 0x90};
    ASSERT_TRUE(pcx_to_buf(out.data(), out.size(), good.data(), good.size(), alpha, 2));
    // The file stores whole planes, red first, while the result is interleaved as blue, green,
    // red, alpha. The first pixel is therefore 3, 1, 0x55 with alpha 0x80 from the separate alpha
    // array.
    EXPECT_EQ(out, (std::vector<uint8_t>{3, 1, 0x55, 0x80, 4, 2, 0xC0, 0x90}));
    // Each row breaks one condition of the decoder. The size case misses by a single byte: 4 x 4
    // pixels of 4 bytes need 64, and the destination has 63.
    struct Refused {
        const char* what;
        std::vector<uint8_t> pic;
        size_t dest;
    } refused[] = {
        {"version 3", pcx_header(3, 3, 2, 1, 2), 8},
        {"one plane", pcx_header(5, 1, 2, 1, 2), 8},
        {"no planes", pcx_header(5, 0, 2, 1, 2), 8},
        {"bytes per line below the width", pcx_header(5, 3, 4, 1, 2), 64},
        {"larger than the destination", pcx_header(5, 3, 4, 4, 4), 63},
        {"header only half there", std::vector<uint8_t>(64, 10), 8},
    };
    for (auto& r : refused) {
        // The bytes added behind the header serve as picture data, so that a refusal of a complete
        // header comes from its fields and not from a lack of data.
        r.pic.resize(std::max<size_t>(r.pic.size(), 128) + 3 * 16, 0x01);
        if (r.pic.size() < 128) continue;
        std::vector<uint8_t> dest(r.dest, 0xEE);
        // One plane is the exception in this table: the call reports success, yet the destination
        // must stay as it was, just as for the refused pictures.
        if (std::string(r.what) == "one plane") {
            EXPECT_TRUE(pcx_to_buf(dest.data(), dest.size(), r.pic.data(), r.pic.size(), nullptr, 0)) << r.what;
        } else {
            EXPECT_FALSE(pcx_to_buf(dest.data(), dest.size(), r.pic.data(), r.pic.size(), nullptr, 0)) << r.what;
        }
        // The 0xEE pattern reveals a write made before the decoder decided to give up.
        EXPECT_EQ(dest, std::vector<uint8_t>(r.dest, 0xEE)) << r.what;
    }
    // Xmax below Xmin.
    std::vector<uint8_t> inverted = pcx_header(5, 3, 2, 1, 2);
    // Xmin becomes 9 while Xmax is 1, so the width would come out as 1 - 9 + 1 = -7.
    inverted[4] = 9;
    EXPECT_FALSE(pcx_to_buf(out.data(), out.size(), inverted.data(), inverted.size(), nullptr, 0));
    // Cut short: what is missing decodes as 0, nothing is read past the picture.
    std::vector<uint8_t> cut(good.begin(), good.begin() + 130);
    std::vector<uint8_t> dest(8, 0xEE);
    EXPECT_TRUE(pcx_to_buf(dest.data(), dest.size(), cut.data(), cut.size(), nullptr, 0));
    EXPECT_EQ(dest[2], 0x55);
    EXPECT_EQ(dest[0], 0);
}

TEST(DrawPrimitives, PageObjectsByRenderMode) {
    VGA_Surface cur{}, up{}, dn{};
    g_Song_Page_Current = &cur;
    g_Song_Page_Up = &up;
    g_Song_Page_Dn = &dn;
    // The first rectangle is the place on the screen, the second the part of the surface to take.
    // A song page or singer picture is a surface of its own, so its source starts at 0, 0. Where
    // the surface is null, or is an object of the main page, both rectangles are the same.
    struct Case {
        int mode, index;
        VGA_Surface* want;
        Rect16 screen, source;
    } cases[] = {
        {0, 0, &cur, {0, 116, 1280, 450}, {0, 0, 1280, 450}},
        {0, 1, &up, {0, 116, 1280, 450}, {0, 0, 1280, 450}},
        {0, 5, &dn, {0, 116, 1280, 450}, {0, 0, 1280, 450}},
        {1, 0, &g_SingerPicture_Surface[1], {0, 116, 1280, 450}, {0, 0, 1280, 450}},
        {9, 0, &g_SingerPicture_Surface[0], {0, 187, 1280, 326}, {0, 0, 1280, 326}},
        {9, 4, &main_3th.object[4], {100, 100, 100, 100}, {100, 100, 100, 100}},
        {4, 0, nullptr, {0, 100, 1280, 520}, {0, 100, 1280, 520}},
        {4, 3, nullptr, {0, 100, 1280, 520}, {0, 100, 1280, 520}},
        {8, 2, nullptr, {0, 60, 1280, 565}, {0, 60, 1280, 565}},
        {10, -1, nullptr, {0, 60, 1280, 565}, {0, 60, 1280, 565}},
        {255, 0, &main_3th.object[0], {100, 100, 100, 100}, {100, 100, 100, 100}},
    };
    const uint8_t saved = render_mode;
    for (const Case& c : cases) {
        // Mode 255 stands for a mode without a case of its own: it falls back to the main page's
        // objects instead of returning nothing.
        render_mode = uint8_t(c.mode);
        Rect16 screen{}, source{};
        EXPECT_EQ(get_object_surface(c.index, &screen, &source), c.want) << c.mode << " " << c.index;
        EXPECT_TRUE(screen.x == c.screen.x && screen.y == c.screen.y && screen.w == c.screen.w && screen.h == c.screen.h)
            << c.mode << " " << c.index;
        EXPECT_TRUE(source.x == c.source.x && source.y == c.source.y && source.w == c.source.w && source.h == c.source.h)
            << c.mode << " " << c.index;
    }
    render_mode = 0;
    Rect16 screen{};
    // An index without an object still fills in the screen rectangle, and the source rectangle may
    // be omitted by passing null.
    EXPECT_EQ(get_object_surface(-1, &screen, nullptr), nullptr);
    EXPECT_EQ(screen.y, 116);
    render_mode = saved;
}

// Screens drawn on the work surface over a plain composition, with the packs and fonts of the tools.
class TouchScreens : public ::testing::Test {
  protected:
    void SetUp() override {
        dtest::ProgramDisplaysUp();
        ASSERT_TRUE(kx20packs::WriteAll());
        // The texts these tests draw, such as Title, Chinese and Song 12, are made of characters
        // from these lists. A test that draws other characters should add them here, or its pixel
        // counts may fail.
        ASSERT_TRUE(dtest::WriteSparseFonts(root_.path("/mnt/net1/vod_tarn/font"),
                                            {"歌名点歌国语粤语发烧友点歌歌曲类别舞曲精华新歌点歌云端歌星点歌大陆男星特色点歌一二三：>公播画面",
                                             "Title Chinese Public Singers 0123456789:> Song"}));
        // The setup is saved before the language is changed. Change_Message has to follow every
        // change of Language, since it is what brings the message index into line with it.
        saved_ = g_SetupData;
        g_SetupData.Language = '0';
        Change_Message();
        VGA_BG[0] = 2;
        g_SetupData.VGA_BG = 0;
        // The work surfaces outlive a single test, so they are created only when absent and then
        // wiped, which keeps one test's drawing out of the next.
        if (!g_tmp_tbuf[0].surface) KX20_Create_Tmp_Vga_Surface(0);
        fill_all(g_tmp_tbuf[0].surface, kBack);
        fill_all(g_tmp_tbuf[2].surface, kBack);
        fill_all(g_surface_tbuf, kBack);
        fill_all(g_surface_VGA, kBack);
        norvo_vga_3th_read_song_baseicon(0);
        g_cur_mousex = 1200;
        g_cur_mousey = 700;
    }
    // Argument 1 releases the icons that SetUp loaded with 0. The messages are switched once more
    // after the setup is back, so later tests find language and texts in agreement.
    void TearDown() override {
        norvo_vga_3th_read_song_baseicon(1);
        g_SetupData = saved_;
        Change_Message();
    }
    static constexpr uint32_t kBack = 0xFF102030;
    boxtest::TempRoot root_;
    SetupData saved_;
};

TEST_F(TouchScreens, SurfaceFillCopiesColourAndAlpha) {
    // The alpha of 0x40 has to arrive unchanged, which shows that the fill stores the value and
    // does not blend it. The area covers x 10 to 39 and y 20 to 24, so the checks take its last
    // pixel and the first ones beyond it.
    vga_3th_surface_fill(&g_tmp_tbuf[1], 10, 20, 30, 5, 0x40112233);
    EXPECT_EQ(at(g_tmp_tbuf[1].surface, 10, 20), 0x40112233u);
    EXPECT_EQ(at(g_tmp_tbuf[1].surface, 39, 24), 0x40112233u);
    EXPECT_NE(at(g_tmp_tbuf[1].surface, 40, 24), 0x40112233u);
    EXPECT_NE(at(g_tmp_tbuf[1].surface, 10, 25), 0x40112233u);
    // Save and restore through the composition.
    KX20_Graphics2Dx(__FILE__, __LINE__, &g_tmp_tbuf[1].surface, 10, 20, 30, 5, nullptr, 0, 0, 0, 0, &g_surface_tbuf, 10,
                     20, 30, 5, 0, 0);
    const Rect_3th r{10, 20, 30, 5};
    // Saving copies the rectangle from the composition into the first work surface. The
    // composition is then wiped, so the colour found after the restore can only come from that
    // copy.
    norvo_save_system_base_surface(&r);
    EXPECT_EQ(at(g_tmp_tbuf[0].surface, 12, 22), 0x40112233u);
    fill_all(g_surface_tbuf, kBack);
    norvo_restore_system_base_surface(&r);
    EXPECT_EQ(at(g_surface_tbuf, 39, 24), 0x40112233u);
    // A null rectangle must be accepted; the test only asks that the call returns.
    norvo_save_system_base_surface(nullptr);
}

TEST_F(TouchScreens, EveryTipKindDrawsItsLine) {
    struct Kind {
        int kind, x, y, w;
        bool pushed;  // the kind shows the line itself
    } kinds[] = {{0, 26, 76, 288, false}, {1, 26, 76, 320, true}, {2, 26, 76, 300, false}, {3, 26, 76, 200, false},
                 {4, 26, 76, 400, true},  {5, 16, 56, 352, false}, {6, 60, 76, 320, true},  {7, 26, 76, 260, true},
                 {14, 60, 76, 500, true}};
    g_VGA_Current_Language = '1';
    g_VGA_Current_Singer_Type = '1';
    g_VGA_Current_Dance = '2';
    // The name is a field padded with spaces to ten characters and copied without a terminator.
    memcpy(g_VGA_NSinger, "Song      ", 10);
    for (const Kind& k : kinds) {
        fill_all(g_surface_tbuf, kBack);
        fill_all(g_surface_VGA, kBack);
        VGA_3th_show_tip(k.kind);
        EXPECT_GT(ink(g_surface_tbuf, k.x, k.y, k.w, 24, kBack), 40) << "kind " << k.kind;
        // The band below the line must stay empty, which catches text drawn too low or too large.
        EXPECT_EQ(ink(g_surface_tbuf, 0, k.y + 30, 1280, 100, kBack), 0) << "kind " << k.kind;
        // Each kind draws on the work surface, but only those marked as pushed may reach the
        // display. For the others the display has to stay plain.
        EXPECT_EQ(ink(g_surface_VGA, k.x, k.y, k.w, 24, kBack) > 0, k.pushed) << "kind " << k.kind;
        if (k.kind == 0) save_png(g_surface_tbuf, "tip_kind0.png");
    }
    fill_all(g_surface_tbuf, kBack);
    VGA_3th_show_tip(9);  // no such kind
    EXPECT_EQ(ink(g_surface_tbuf, 0, 0, 1280, 200, kBack), 0);
    // German: the English words of the table in the Latin font, the second part
    // 26 pixels after the first; never the next message of the table.
    g_SetupData.Language = '3';
    Change_Message();
    ASSERT_EQ(g_Language_Index, 3);
    fill_all(g_surface_tbuf, kBack);
    VGA_3th_show_tip(0);
    // The measured length is scaled by 24 / 32 to the size of the tip line; a length of 80, for
    // instance, becomes 60 pixels.
    const int title_w = Get_String_Length(0, "Title") * 24 / 32;
    EXPECT_GT(ink(g_surface_tbuf, 26, 76, title_w, 24, kBack), 20);
    // The 24 columns start one pixel after the title and end before the second part at 26, so a
    // single stray pixel between the words fails the check.
    EXPECT_EQ(ink(g_surface_tbuf, 26 + title_w + 1, 76, 24, 24, kBack), 0);  // the gap
    EXPECT_GT(ink(g_surface_tbuf, 26 + title_w + 26, 76, 60, 24, kBack), 20);  // "Chinese"
    save_png(g_surface_tbuf, "tip_german.png");
}

TEST_F(TouchScreens, ShortTipShowsOnceUntilTheTimerClearsIt) {
    // Half real time: the tip's three seconds must outlast the steps below on a loaded machine.
    Host_SetClockSpeed(0.5);
    // -1 means that no tip is showing; any value from 0 up is the time at which the current one
    // appeared.
    g_time_out_3th = -1;
    VGA_3th_show_str("Song 12");
    // The rectangle follows the text: seven characters at 12 pixels each make the width of 84.
    EXPECT_TRUE(rect_equ_cmp(g_tip_rect_3th.x, g_tip_rect_3th.y, g_tip_rect_3th.w, g_tip_rect_3th.h, 65, 170, 84, 24));
    EXPECT_GT(ink(g_surface_VGA, 65, 170, 84, 24, kBack), 20);
    EXPECT_GE(g_time_out_3th, 0);
    fill_all(g_surface_tbuf, kBack);
    VGA_3th_show_str("Song 34");  // one shows already
    // While a tip is showing, a second text is dropped altogether: it neither replaces the first
    // nor touches the work surface.
    EXPECT_EQ(ink(g_surface_tbuf, 65, 170, 84, 24, kBack), 0);
    vga_3th_timer_main();
    EXPECT_GE(g_time_out_3th, 0) << "still within its three seconds";
    // Moving the start time back by one millisecond more than the display time ages the tip
    // without waiting for it.
    g_time_out_3th -= kTipShowMs + 1;
    vga_3th_timer_main();
    EXPECT_EQ(g_time_out_3th, -1) << "the timer takes it off";
    g_time_out_3th = -1;
}

TEST_F(TouchScreens, ProgressBar) {
    vga_3th_read_order_icon(0);
    void (*const saved)() = KX20_CUR_PROC_MOUSE;
    // The bar is drawn only with the order list's handler in place and the list in state 2; the
    // end of the test sets state 0 and expects nothing, even with a forced redraw.
    KX20_CUR_PROC_MOUSE = VGA_3th_Order_Proc;
    order_song.state = 2;
    order_song.x = 700;
    order_song.y = 200;
    const int bx = 700 + 35, by = 200 + 320;
    // Black background and green bar are plain colours that can be told apart, so the filled width
    // can be measured by counting green pixels.
    fill_all(order_song.image5[2].surface, 0xFF000000);
    fill_all(MTV_progress_s.surface, 0xFF00FF00);
    boxtest::ResetPlayList(10, 1);
    auto bar_width = [&] {
        int w = 0;
        while (w < 312 && at(g_surface_tbuf, bx + w, by + 10) == 0xFF00FF00u) ++w;
        return w;
    };
    // The width is 312 * played / total: 60 of 120 gives 156 and 90 of 120 gives 234. A total of 0
    // gives an empty bar instead of a division, and 200 of 120 stops at 312. The order of the rows
    // matters, since "same second" relies on the 61 drawn just before it.
    struct Case {
        const char* what;
        uint32_t played, total;
        bool paused, forced;
        int width;  // -1: nothing drawn
    } cases[] = {
        {"half", 60, 120, false, false, 156},
        {"total 0", 61, 0, false, false, 0},
        {"same second", 61, 0, false, false, -1},
        {"paused", 90, 120, true, false, -1},
        {"paused but forced", 90, 120, true, true, 234},
        {"past the end", 200, 120, false, false, 312},
    };
    for (const Case& c : cases) {
        fill_all(g_surface_tbuf, kBack);
        g_SongPlaySec = c.played;
        g_SongTotalSec = c.total;
        g_paused_flag = c.paused;
        g_update_playsong_flag = c.forced;
        Draw_Song_Progress();
        if (c.width < 0) {
            EXPECT_EQ(ink(g_surface_tbuf, bx, by, 312, 20, kBack), 0) << c.what;
        } else {
            EXPECT_EQ(bar_width(), c.width) << c.what;
            EXPECT_EQ(at(g_surface_tbuf, bx + 311, by + 30), 0xFF000000u) << c.what;  // background restored
            EXPECT_GT(ink(g_surface_tbuf, bx + 312, by - 4, 72, 32, kBack), 20) << c.what;  // the time
            // A drawing uses up the request for a forced redraw, otherwise a paused song would be
            // redrawn on every turn.
            EXPECT_EQ(g_update_playsong_flag, 0) << c.what;
        }
        if (std::string(c.what) == "half") {
            // Nothing ordered: the public-play title is drawn.
            EXPECT_GT(ink(g_surface_tbuf, 700 + 45, 200 + 23, 320, 32, 0xFF000000), 20);
            save_png(g_surface_tbuf, "progress_half.png");
        }
    }
    g_paused_flag = 0;
    // Another screen: nothing.
    order_song.state = 0;
    g_update_playsong_flag = 1;
    fill_all(g_surface_tbuf, kBack);
    Draw_Song_Progress();
    EXPECT_EQ(ink(g_surface_tbuf, bx, by, 312, 20, kBack), 0);
    g_update_playsong_flag = 0;
    KX20_CUR_PROC_MOUSE = saved;
    vga_3th_read_order_icon(1);
}

TEST_F(TouchScreens, PopCloseOfEightFramesAndNone) {
    void (*const saved)() = KX20_CUR_PROC_MOUSE;
    g_pop_close_rect = {400, 200, kx20packs::kFrameW, kx20packs::kFrameH};
    // Nothing shown: nothing changes.
    g_list_pop_display = 0;
    KX20_CUR_PROC_MOUSE = nullptr;
    // The saved handler differs from the current null one, so an exit that ran without an icon on
    // show would be noticed.
    KX20_CUR_PROC_MOUSE_bak = VGA_3th_Order_Proc;
    norvo_VGA_3th_pop_icon_exit();
    EXPECT_EQ(KX20_CUR_PROC_MOUSE, nullptr);
    EXPECT_EQ(ink(g_surface_VGA, 0, 0, 1280, 720, kBack), 0);
    // A pop icon over the favourites: fpop_close, last frame on the display, then the saved area back.
    for (bool favourites : {false, true}) {
        fill_all(g_surface_tbuf, kBack);
        fill_all(g_surface_VGA, kBack);
        // The area must be saved before the animation paints over it; the exit puts this copy back
        // and then drops it, which the null check at the end of the round confirms.
        norvo_VGA_3th_save_animation_base_surface(g_pop_close_rect);
        KX20_CUR_PROC_MOUSE_bak = favourites ? VGA_3th_Favor_Proc : VGA_3th_Order_Proc;
        g_list_pop_display = 1;
        // Watch the display between frames: the last frame drawn is frame 7 of the series.
        norvo_VGA_3th_show_animation(0, "/mnt/vod_tarn/kx20/img_norvo/pop_animation",
                                     favourites ? "fpop_close" : "pop_close", 8, g_pop_close_rect);
        EXPECT_EQ(at(g_surface_VGA, 401, 201), kx20packs::FrameColour(favourites, 7));
        EXPECT_EQ(at(g_surface_tbuf, 401, 201), kx20packs::FrameColour(favourites, 7));  // keep 0: copied back
        if (favourites) save_png(g_surface_VGA, "pop_close.png");
        // The animation also left its last frame on the work surface. Wiping it makes sure the
        // exit does not depend on what is there.
        fill_all(g_surface_tbuf, kBack);
        norvo_VGA_3th_pop_icon_exit();
        EXPECT_EQ(g_list_pop_display, 0);
        EXPECT_EQ(KX20_CUR_PROC_MOUSE, KX20_CUR_PROC_MOUSE_bak);
        EXPECT_EQ(at(g_surface_VGA, 401, 201), kBack);  // the saved work surface is back on the display
        EXPECT_EQ(surface_animation_background, nullptr);
    }
    // Count 0 with keep 0: nothing drawn, the display's rectangle still copied to the work surface.
    fill_all(g_surface_VGA, 0xFF445566);
    fill_all(g_surface_tbuf, kBack);
    norvo_VGA_3th_show_animation(0, "/nowhere", "pop_close", 0, g_pop_close_rect);
    EXPECT_EQ(at(g_surface_tbuf, 401, 201), 0xFF445566u);
    // This pixel lies just left of the rectangle, so the copy must not reach it.
    EXPECT_EQ(at(g_surface_tbuf, 399, 201), kBack);
    // A missing frame is opaque white; a path over 64 bytes draws nothing.
    fill_all(g_surface_VGA, kBack);
    norvo_VGA_3th_show_animation(1, "/mnt/vod_tarn/kx20/img_norvo/pop_animation", "none", 1, g_pop_close_rect);
    EXPECT_EQ(at(g_surface_VGA, 401, 201), 0xFFFFFFFFu);
    fill_all(g_surface_VGA, kBack);
    norvo_VGA_3th_show_animation(1, "/mnt/vod_tarn/kx20/img_norvo/pop_animation/and/a/much/longer/path", "pop_close",
                                 1, g_pop_close_rect);
    EXPECT_EQ(ink(g_surface_VGA, 0, 0, 1280, 720, kBack), 0);
    KX20_CUR_PROC_MOUSE = saved;
}

TEST_F(TouchScreens, RightMenuClosing) {
    void (*const saved)() = KX20_CUR_PROC_MOUSE;
    KX20_CUR_PROC_MOUSE = nullptr;
    // Without a saved menu nothing happens.
    norvo_VGA_3th_close_right_menu_animation(2);
    EXPECT_EQ(ink(g_surface_VGA, 0, 0, 1280, 720, kBack), 0);
    struct Case {
        // A menu 15 pixels wide is too narrow for even one closing step, while 60 pixels give at
        // least one.
        int menu_w;
        bool steps;
    } cases[] = {{15, false}, {60, true}};
    for (const Case& c : cases) {
        singer.opt[0].a = {1000, 150, c.menu_w, 200};
        // Both surfaces are handed to the closing call, which releases them and clears the
        // pointers; the test must not use them afterwards.
        surface_animation_background = vga_3th_new_surface(c.menu_w, 200);
        fill_all(surface_animation_background->surface, 0xFFFF0000);
        surface_list_area = vga_3th_new_surface(1280, 450);
        fill_all(surface_list_area->surface, 0xFF00FF00);
        fill_all(g_surface_tbuf, kBack);
        fill_all(g_surface_VGA, kBack);
        norvo_VGA_3th_close_right_menu_animation(2);
        // Steps push the menu band to the display; none leave it untouched.
        EXPECT_EQ(ink(g_surface_VGA, 0, 150, 1280, 200, kBack) > 0, c.steps) << c.menu_w;
        // The list area is restored whole into the work surface either way.
        EXPECT_EQ(at(g_surface_tbuf, 5, 116), 0xFF00FF00u);
        // The list area starts at row 116 and is 450 rows high, so 565 is its last row.
        EXPECT_EQ(at(g_surface_tbuf, 5, 565), 0xFF00FF00u);
        EXPECT_EQ(surface_animation_background, nullptr);
        EXPECT_EQ(surface_list_area, nullptr);
    }
    KX20_CUR_PROC_MOUSE = saved;
}

}  // namespace
