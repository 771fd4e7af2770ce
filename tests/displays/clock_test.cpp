// The clock on the second display: when it draws, where, over which
// background, and into which surfaces.
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>
#include <time.h>

#include <gtest/gtest.h>

#include "box_test.h"
#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "core/rtc.h"
#include "host.h"
#include "nexus_host.h"
#include "player/player.h"
#include "program_fixture.h"
#include "vga/vga.h"

namespace {

const uint32_t kMarker = 0xFF00FF00;

uint32_t& px(VGA_Surface& s, int x, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s.mem.buffer) + size_t(y) * s.mem.pitch)[x];
}
uint32_t& work(int x, int y) { return g_tbuf[y * 1280 + x]; }
uint32_t& shown(int x, int y) { return g_VGA_surface_addr[y * 1280 + x]; }

// Pixel of background picture n (1..3), different for every picture and place.
uint32_t picture_pixel(int n, int x, int y) { return 0xFF000000u | uint32_t(n * 0x300000 + (x % 200) * 0x100 + y % 50); }

bool yellow_ink(uint32_t p) {
    return (p >> 24) == 0xFF && ((p >> 16) & 0xFF) > 0xA0 && ((p >> 8) & 0xFF) > 0xA0 && (p & 0xFF) < 0x60;
}

class Clock : public testing::Test {
  protected:
    void SetUp() override {
        Box_mkdir("/mnt/vod_tarn/font", 0755);
        std::string cmd = Box_ShellQuote(boxtest::BuiltProgram("tools/kx20-font/kx20-font")) + " " +
                          Box_ShellQuote(root_.path("/mnt/vod_tarn/font")) + " --sparse 0123456789: >/dev/null";
        ASSERT_EQ(0, system(cmd.c_str()));
        dtest::ProgramDisplaysUp();
        KX20_Create_Mouse_Surface(0);
        KX20_Create_Tmp_Vga_Surface(0);
        KX20_Create_Show_Strings_Surface(0);
        for (int n = 1; n <= 3; ++n)
            for (int y = 0; y < 720; ++y)
                for (int x = 0; x < 1280; ++x) px(g_tmp_tbuf[1 + n], x, y) = picture_pixel(n, x, y);
        for (int y = 0; y < 720; ++y)
            for (int x = 0; x < 1280; ++x) px(g_tmp_tbuf[0], x, y) = work(x, y) = shown(x, y) = kMarker;
        g_SetupData.VGA_BG = 0;
        g_basic_setting.bg_video_clock = 0;
        g_vga_preview_flag = 0;
        g_vga_picture_index = 1;
        g_pip_status = 0;
        back_sec = -1;
        Host_SetClockSpeed(0.001);  // the second does not turn by itself during a test
        SetTime(0);
    }
    void TearDown() override { Host_SetClockSpeed(1000); }
    void SetTime(int plus_seconds) {
        struct tm tm{};
        tm.tm_year = 2024 - 1900, tm.tm_mon = 5, tm.tm_mday = 1, tm.tm_hour = 12, tm.tm_min = 34, tm.tm_sec = 56;
        struct timeval tv{timegm(&tm) + plus_seconds, 0};
        ASSERT_EQ(0, Host_SetTimeOfDay(&tv));
    }
    // Ink pixels in the 128 x 32 box at (x, y) of the pixel function; -1 when a
    // pixel is neither the marker, the ink nor the picture n's own.
    template <typename F>
    int Ink(F pixel, int x0, int y0) {
        int ink = 0;
        for (int y = y0; y < y0 + 32; ++y)
            for (int x = x0; x < x0 + 128; ++x)
                if (yellow_ink(pixel(x, y))) ++ink;
        return ink;
    }
    bool AllMarker(uint32_t& (*pixel)(int, int), int x0, int y0) {
        for (int y = y0; y < y0 + 32; ++y)
            for (int x = x0; x < x0 + 128; ++x)
                if (pixel(x, y) != kMarker) return false;
        return true;
    }
    boxtest::TempRoot root_;
};

TEST_F(Clock, DrawsOncePerSecond) {
    show_system_time(0);
    EXPECT_GT(Ink(work, 1032, 26), 200);
    EXPECT_GT(Ink(shown, 1032, 26), 200);  // pushed to the display
    EXPECT_GT(Ink([](int x, int y) { return px(g_tmp_tbuf[0], x, y); }, 1032, 26), 200);
    EXPECT_EQ(56, back_sec);
    // As the second display shows it.
    ASSERT_EQ("ok " + root_.path("/tmp/clock.png"), NexusHost_Screenshot("vga /tmp/clock.png"));
    std::vector<uint32_t> pic;
    int w = 0, h = 0;
    ASSERT_TRUE(NexusHost_ReadPng(root_.path("/tmp/clock.png"), &pic, &w, &h));
    ASSERT_EQ(1280, w);
    EXPECT_GT(Ink([&](int x, int y) { return pic[size_t(y) * 1280 + x]; }, 1032, 26), 200);
    // Each of the eight half cells "12:34:56" holds ink; the top row is the picture.
    for (int cell = 0; cell < 8; ++cell) {
        int ink = 0;
        for (int y = 26; y < 58; ++y)
            for (int x = 1032 + 16 * cell; x < 1048 + 16 * cell; ++x) ink += yellow_ink(work(x, y));
        EXPECT_GT(ink, cell == 2 || cell == 5 ? 4 : 20) << "cell " << cell;
    }
    for (int x = 1032; x < 1160; ++x) ASSERT_EQ(picture_pixel(1, x, 26), work(x, 26)) << x;
    // Nothing outside the box.
    for (int x = 1000; x < 1200; ++x) {
        ASSERT_EQ(kMarker, work(x, 25));
        ASSERT_EQ(kMarker, work(x, 58));
    }
    EXPECT_EQ(kMarker, work(1031, 40));
    EXPECT_EQ(kMarker, work(1160, 40));

    // The same second again: nothing is drawn.
    for (int y = 26; y < 58; ++y)
        for (int x = 1032; x < 1160; ++x) work(x, y) = kMarker;
    show_system_time(0);
    EXPECT_TRUE(AllMarker(work, 1032, 26));
    // The next second: drawn again.
    SetTime(1);
    show_system_time(0);
    EXPECT_GT(Ink(work, 1032, 26), 200);
    EXPECT_EQ(57, back_sec);
}

TEST_F(Clock, WhereAndIntoWhat) {
    struct Case {
        const char* what;
        int picture, force, pip, skin;
        bool drawn;       // into the composed background
        bool on_screen;   // into the work surface and the display
        int x, y;
    } cases[] = {
        {"main screen", 1, 0, 0, 0, true, true, 1032, 26},
        {"category screen", 2, 0, 0, 0, true, true, 1032, 26},
        {"list screen", 3, 0, 0, 0, true, true, 624, 78},
        {"background redraw", 1, 1, 0, 0, true, false, 1032, 26},
        {"full-screen video", 1, 0, 2, 0, false, false, 1032, 26},
        {"full-screen video, background redraw", 3, 1, 2, 0, true, false, 624, 78},
        {"third-generation interface", 1, 0, 0, 2, false, false, 1032, 26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int y = 0; y < 720; ++y)
            for (int x = 0; x < 1280; ++x) px(g_tmp_tbuf[0], x, y) = work(x, y) = shown(x, y) = kMarker;
        g_vga_picture_index = c.picture;
        g_pip_status = c.pip;
        g_SetupData.VGA_BG = uint8_t(c.skin);
        back_sec = -1;
        show_system_time(c.force);
        auto composed = [](int x, int y) { return px(g_tmp_tbuf[0], x, y); };
        EXPECT_EQ(c.drawn, Ink(composed, c.x, c.y) > 200);
        EXPECT_EQ(c.on_screen, Ink(work, c.x, c.y) > 200);
        EXPECT_EQ(c.on_screen, Ink(shown, c.x, c.y) > 200);
        if (c.drawn) {
            // Over its own picture, and only at its own position.
            EXPECT_EQ(picture_pixel(c.picture, c.x + 3, c.y), composed(c.x + 3, c.y));
            int ox = c.x == 624 ? 1032 : 624, oy = c.y == 78 ? 26 : 78;
            EXPECT_EQ(0, Ink(composed, ox, oy));
        }
    }
}

TEST_F(Clock, TransparentOverAPlayingPreview) {
    g_basic_setting.bg_video_clock = 1;
    g_vga_preview_flag = 3;
    show_system_time(0);
    int clear = 0, ink = 0;
    for (int y = 26; y < 58; ++y)
        for (int x = 1032; x < 1160; ++x) {
            uint32_t p = px(g_tmp_tbuf[0], x, y);
            if ((p >> 24) == 0) ++clear;
            if (yellow_ink(p)) ++ink;
            ASSERT_TRUE((p >> 24) == 0 || (p >> 24) == 0xFF || (p & 0xFF) >= 0x80) << std::hex << p;  // edges blue
        }
    EXPECT_GT(ink, 200);
    EXPECT_GT(clear, 128 * 32 / 2);  // around the digits the video shows through
    EXPECT_EQ(0u, px(g_tmp_tbuf[0], 1032, 26) >> 24);

    // Not on the list screen, and not without the preview playing.
    for (int variant = 0; variant < 2; ++variant) {
        g_vga_picture_index = variant == 0 ? 3 : 1;
        g_vga_preview_flag = variant == 0 ? 3 : 1;
        back_sec = -1;
        show_system_time(0);
        int x0 = variant == 0 ? 624 : 1032, y0 = variant == 0 ? 78 : 26;
        EXPECT_EQ(picture_pixel(g_vga_picture_index, x0, y0), px(g_tmp_tbuf[0], x0, y0)) << variant;
    }
}

}  // namespace
