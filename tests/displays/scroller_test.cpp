// The now-playing strip thread of the second display, run for real: the strip
// layouts, handwriting passes, the switch-off byte, full-screen video, the
// pointer over the area, the special page, area changes and the link check.
#include <gtest/gtest.h>
#include <string.h>

#include <mutex>

#include "box_test.h"
#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "core/fonts.h"
#include "effects3d/effects3d.h"
#include "host_control.h"
#include "kx20_vga/screen_3th.h"
#include "player/playlist.h"
#include "program_fixture.h"
#include "setup/setup.h"
#include "tv/marquee.h"
#include "vga/vga.h"
#include "vga_rig.h"

namespace {

constexpr uint32_t kBack = 0xFF203040;

uint32_t at(const VGA_Surface& s, int x, int y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s.mem.buffer) + size_t(y) * s.mem.pitch)[x];
}

void fill(NEXUS_SurfaceHandle s, uint32_t colour) {
    NEXUS_SurfaceMemory m;
    NEXUS_Surface_GetMemory(s, &m);
    NEXUS_SurfaceCreateSettings cs;
    NEXUS_Surface_GetCreateSettings(s, &cs);
    for (int y = 0; y < cs.height; ++y)
        for (int x = 0; x < cs.width; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(m.buffer) + size_t(y) * m.pitch)[x] = colour;
    NEXUS_Surface_Flush(s);
}

bool Yellow(uint32_t p) { return (p >> 24) == 0xFF && (p >> 16 & 0xFF) > 0xC0 && (p >> 8 & 0xFF) > 0xC0 && (p & 0xFF) < 0x40; }
bool Green(uint32_t p) { return (p >> 24) == 0xFF && (p >> 16 & 0xFF) < 0x40 && (p >> 8 & 0xFF) > 0xC0 && (p & 0xFF) < 0x40; }

class Scroller : public ::testing::Test {
  protected:
    void SetUp() override {
        dtest::ProgramDisplaysUp();
        Host_SetClockSpeed(20);
        ASSERT_TRUE(vtest::SparseFonts(root_.path("/mnt/net1/vod_tarn/font"),
                                       {"现正播放：下曲播放：公播画面-", "Moon River Yesterday Hello 0123456789"}));
        saved_ = g_SetupData;
        saved_basic_ = g_basic_setting;
        g_SetupData.Language = '0';
        g_SetupData.VGA_ShowMsg = '1';
        g_basic_setting.bg_video_clock = 0;
        Change_Message();
        VGA_BG[1] = 1;
        g_SetupData.VGA_BG = 1;
        if (!g_tmp_tbuf[0].surface) KX20_Create_Tmp_Vga_Surface(0);
        if (!g_mouse_surface.surface) KX20_Create_Mouse_Surface(0);
        KX20_Create_Vga_Common_Ico_Surface(0);
        fill(g_tmp_tbuf[2].surface, kBack);
        fill(g_surface_tbuf, 0xFF000000);
        fill(g_surface_VGA, 0xFF000000);
        g_cur_mousex = 0;
        g_cur_mousey = 0;
        g_pip_status = 0;
        g_control_msg = 0;
        OrderSongCount = 0;
        SetTexts(0, "", 0, "");
        g_need_update_vga_msg = 0;
        g_chang_msg_index = 0;
        g_msg_back_index = 1;
        g_need_chang_msg = 1;
        g_vga_msg_start_flag = 1;
        g_msg_scolling_exit = 0;
        wlan_exist_flag = 0;
        thread_flag = 0;
        pthread_t t;
        ASSERT_EQ(0, Host_CreateThread(&t, kx20_vga_scolling, nullptr, false));
    }
    void TearDown() override {
        g_msg_scolling_exit = 1;
        EXPECT_TRUE(boxtest::WaitFor([] { return g_msg_scolling_exit == 2; }));
        SetupIChoiceCountSub = 0;
        wlan_exist_flag = 0;
        render_mode = 0;
        KX20_CUR_PROC_MOUSE = nullptr;
        g_SetupData = saved_;
        g_basic_setting = saved_basic_;
        Change_Message();
        Host_SetClockSpeed(1000);
    }
    static void SetTexts(int current_kind, const char* current, int next_kind, const char* next) {
        std::lock_guard<std::mutex> hold(g_marquee_text_lock);
        memset(g_current_play_string, 0, sizeof g_current_play_string);
        memset(g_next_play_string, 0, sizeof g_next_play_string);
        g_current_play_string[0] = char(current_kind);
        snprintf(g_current_play_string + 1, 21, "%-20s", current);  // names come padded with blanks
        g_next_play_string[0] = char(next_kind);
        snprintf(g_next_play_string + 1, 21, "%-20s", next);
    }
    // The thread's pause hand-shake: true once it answered.
    static bool Pause() {
        g_control_msg = 1;
        return boxtest::WaitFor([] { return g_control_msg == 3; });
    }
    static void Resume() { g_control_msg = 2; }
    // Rebuilds the strip from the texts and pauses the thread after it.
    static bool Rebuilt() {
        g_need_update_vga_msg = 1;
        return boxtest::WaitFor([] { return g_need_update_vga_msg == 0; }) && Pause();
    }
    // Columns [from, to) of the strip that hold ink.
    static int Ink(int from, int to) {
        int n = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = from; x < to; ++x) n += (at(g_vga_msg_scoll[1], x, y) >> 24) != 0;
        return n;
    }
    static uint32_t Screen(int x, int y) { return g_VGA_surface_addr[y * 1280 + x]; }
    boxtest::TempRoot root_;
    SetupData saved_;
    BasicSetting saved_basic_;
};

// Which 16-pixel cells of the strip carry ink, for each texts case.
TEST_F(Scroller, StripLayoutsByTheOrderedSongs) {
    struct Case {
        const char* what;
        int current_kind, next_kind;
        const char* current;
        const char* next;
        std::vector<std::pair<int, int>> inked, blank;  // cell ranges
    } cases[] = {
        // Label (10 cells) and the public-play notice (8 cells).
        {"nothing ordered", 0, 0, "", "", {{0, 10}, {10, 18}}, {{18, 61}}},
        // Label, then the name at cell 10; the name's trailing blanks are not drawn.
        {"one song", 1, 0, "Moon River", "", {{0, 10}, {10, 20}}, {{20, 61}}},
        // Label, name (k = 10), "-" and the next label at k + 10, the next name at k + 10 + 11.
        {"two songs", 1, 1, "Moon River", "Yesterday", {{0, 10}, {10, 20}, {20, 31}, {31, 40}}, {{40, 61}}},
        // After a handwriting message the playing name's place stays empty.
        {"current consumed", 0, 1, "Moon River", "Yesterday", {{0, 10}, {20, 31}, {31, 40}}, {{10, 20}, {40, 61}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetTexts(c.current_kind, c.current, c.next_kind, c.next);
        ASSERT_TRUE(Rebuilt());
        for (auto [a, b] : c.inked) EXPECT_GT(Ink(a * 16, b * 16), 0) << a << ".." << b;
        for (auto [a, b] : c.blank) EXPECT_EQ(Ink(a * 16, std::min(976, b * 16)), 0) << a << ".." << b;
        // The shared texts keep their blanks; only the copies are trimmed.
        {
            std::lock_guard<std::mutex> hold(g_marquee_text_lock);
            if (c.current_kind == 1) {
                EXPECT_EQ(g_current_play_string[20], ' ');
            }
        }
        // A new strip starts at the right edge (the first one before its area was taken).
        if (&c != &cases[0]) {
            EXPECT_LE(g_vga_scoll_x, 900);
            EXPECT_GT(g_vga_scoll_x, 850);
        }
        Resume();
    }
}

TEST_F(Scroller, FramesShiftTheTextLeftInsideTheAreaOnly) {
    SetTexts(1, "Moon River", 0, "");
    ASSERT_TRUE(Rebuilt());
    Resume();
    ASSERT_TRUE(boxtest::WaitFor([] { return g_vga_scoll_x < 600; }));
    ASSERT_TRUE(Pause());
    const int x1 = g_vga_scoll_x;
    std::vector<uint32_t> first(g_VGA_surface_addr, g_VGA_surface_addr + 1280 * 720);
    Resume();
    ASSERT_TRUE(boxtest::WaitFor([&] { return g_vga_scoll_x < x1 - 5; }));
    ASSERT_TRUE(Pause());
    const int x2 = g_vga_scoll_x;
    std::vector<uint32_t> second(g_VGA_surface_addr, g_VGA_surface_addr + 1280 * 720);
    Resume();
    const int d = x1 - x2;
    int changed = 0, outside = 0, shifted = 0;
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x) {
            if (first[y * 1280 + x] == second[y * 1280 + x]) continue;
            ++changed;
            if (x < 432 || x >= 900 || y < 564 || y >= 596) ++outside;
        }
    for (int y = 564; y < 596; ++y)
        for (int x = 432; x + d < 900; ++x) shifted += first[y * 1280 + x + d] != second[y * 1280 + x];
    EXPECT_GT(changed, 0);
    EXPECT_EQ(outside, 0);
    // Inside, the earlier frame moved left by the step count (the last frame may still
    // show it one step behind: allow the text's edge columns).
    EXPECT_LT(shifted, 2 * 32);
    // Where no text lies, the captured background shows (in the paused frame: the
    // thread draws again once resumed).
    EXPECT_EQ(second[565 * 1280 + 433], kBack);
}

TEST_F(Scroller, AHandwritingMessageRunsItsPassesBeforeASongChangeShows) {
    g_hw_msg_show_count = 3;
    {
        std::lock_guard<std::mutex> hold(g_marquee_text_lock);
        snprintf(g_HWMsg_Input, sizeof g_HWMsg_Input, "Hello");
    }
    g_chang_msg_index = 2;  // the short area: quicker passes
    g_need_chang_msg = 1;
    SetTexts(3, "", 0, "");
    ASSERT_TRUE(Rebuilt());
    int yellow = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 80; ++x) yellow += Yellow(at(g_vga_msg_scoll[1], x, y));
    EXPECT_GT(yellow, 0);
    {
        std::lock_guard<std::mutex> hold(g_marquee_text_lock);
        EXPECT_EQ(g_current_play_string[0], 0) << "the message is consumed";
    }
    // A song change while the message still runs.
    SetTexts(1, "Moon River", 0, "");
    g_need_update_vga_msg = 1;
    Resume();
    int passes = 0, last = g_vga_scoll_x;
    while (g_need_update_vga_msg == 1 && passes < 10) {
        const int x = g_vga_scoll_x;
        if (x > last) ++passes;
        last = x;
        Host_SleepUs(20);  // box time: one real microsecond
    }
    if (g_vga_scoll_x > last) ++passes;
    EXPECT_EQ(passes, 3);
    ASSERT_TRUE(Pause());
    int green = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 160; x < 320; ++x) green += Green(at(g_vga_msg_scoll[1], x, y));
    EXPECT_GT(green, 0) << "the song shows after the message's passes";
    Resume();
    g_hw_msg_show_count = 5;
}

TEST_F(Scroller, SwitchedOffTheTextFinishesItsPassAndNoNewOneStarts) {
    SetTexts(1, "Moon River", 0, "");
    ASSERT_TRUE(Rebuilt());
    Resume();
    ASSERT_TRUE(boxtest::WaitFor([] { return g_vga_scoll_x < 800; }));
    ASSERT_TRUE(Pause());  // the settings are the main thread's: changed while the strip waits
    g_SetupData.VGA_ShowMsg = '0';
    Resume();
    ASSERT_TRUE(boxtest::WaitFor([] { return g_vga_scoll_x == 900; }));
    ASSERT_TRUE(Pause());
    std::vector<uint32_t> kept(g_VGA_surface_addr, g_VGA_surface_addr + 1280 * 720);
    Resume();
    Host_SleepMs(500);  // 50 cycles
    ASSERT_TRUE(Pause());
    EXPECT_EQ(g_vga_scoll_x, 900);
    EXPECT_TRUE(std::equal(kept.begin(), kept.end(), g_VGA_surface_addr));
    g_SetupData.VGA_ShowMsg = '1';
    Resume();
    EXPECT_TRUE(boxtest::WaitFor([] { return g_vga_scoll_x < 890; })) << "a new pass once switched on";
}

TEST_F(Scroller, FullScreenVideoStopsTheDrawingButPausesAreAnswered) {
    SetTexts(1, "Moon River", 0, "");
    ASSERT_TRUE(Rebuilt());
    g_pip_status = 2;
    Resume();  // the cycle under way finishes
    Host_SleepMs(100);
    ASSERT_TRUE(Pause()) << "answered while the video fills the screen";
    fill(g_surface_VGA, 0xFF000000);
    const int x = g_vga_scoll_x;
    Resume();
    Host_SleepMs(300);
    ASSERT_TRUE(Pause());
    EXPECT_EQ(g_vga_scoll_x, x);
    EXPECT_EQ(Screen(433, 565), 0xFF000000u);
    Resume();
    g_pip_status = 0;
    EXPECT_TRUE(boxtest::WaitFor([&] { return g_vga_scoll_x < x - 3; }));
    ASSERT_TRUE(Pause());
    EXPECT_EQ(Screen(433, 565), kBack);
    Resume();
}

TEST_F(Scroller, ThePointerOverTheAreaStaysOnTop) {
    fill(g_mouse_surface.surface, 0xFFFF00FF);
    g_chang_mouse_flag = 0;
    g_cur_mousex = 500;
    g_cur_mousey = 550;  // half over the area's top rows
    SetTexts(1, "Moon River", 0, "");
    ASSERT_TRUE(Rebuilt());
    Resume();
    ASSERT_TRUE(boxtest::WaitFor([] { return g_vga_scoll_x < 520; }));  // the text passes under it
    ASSERT_TRUE(Pause());
    for (int y = 564; y < 582; ++y)
        for (int x = 500; x < 532; ++x) ASSERT_EQ(Screen(x, y), 0xFFFF00FFu) << x << "," << y;
    EXPECT_NE(Screen(540, 570), 0xFFFF00FFu);
    Resume();
}

TEST_F(Scroller, TheSpecialPagesEffectKeepsTheScreenButTheTextAdvances) {
    render_mode = 4;
    KX20_CUR_PROC_MOUSE = VGA_3th_Tese_Proc;
    SetTexts(1, "Moon River", 0, "");
    ASSERT_TRUE(Rebuilt());
    Resume();
    EXPECT_TRUE(boxtest::WaitFor([] { return g_vga_scoll_x < 800; }));
    ASSERT_TRUE(Pause());
    EXPECT_EQ(Screen(433, 565), 0xFF000000u);
    Resume();
}

TEST_F(Scroller, AnAreaChangeKeepsTheTextsScreenXUnlessItLeftTheArea) {
    SetTexts(1, "Moon River", 0, "");
    ASSERT_TRUE(Rebuilt());
    Resume();
    ASSERT_TRUE(boxtest::WaitFor([] { return g_vga_scoll_x < 650; }));
    ASSERT_TRUE(Pause());
    const int x = g_vga_scoll_x;
    g_chang_msg_index = 2;  // 300 .. 700
    g_need_chang_msg = 1;
    Resume();
    ASSERT_TRUE(boxtest::WaitFor([] { return g_need_chang_msg == 0; }));
    ASSERT_TRUE(Pause());
    EXPECT_EQ(g_vga_scoll_x_end, 300);
    EXPECT_EQ(g_vga_scoll_x_start, 700);
    EXPECT_LE(g_vga_scoll_x, x);
    EXPECT_GT(g_vga_scoll_x, x - 20);
    Resume();
    // Back to the classic area, whose right edge lies past the text: it is kept, not restarted.
    ASSERT_TRUE(Pause());
    const int x3 = g_vga_scoll_x;
    g_chang_msg_index = 0;
    g_need_chang_msg = 1;
    Resume();
    ASSERT_TRUE(boxtest::WaitFor([] { return g_need_chang_msg == 0; }));
    ASSERT_TRUE(Pause());
    EXPECT_LE(g_vga_scoll_x, x3);
    EXPECT_GT(g_vga_scoll_x, x3 - 20);
    Resume();
}

TEST_F(Scroller, TheLinkCheckStartsTheLinkThreadWhenTheWifiLinkIsDown) {
    struct Case {
        const char* what;
        const char* operstate;  // null: no file
        int editing;
        uint8_t ap_mode;
        uint8_t flag_after;
    } cases[] = {
        {"down", "down\n", 0, 0, 0},
        {"dormant", "dormant\n", 0, 0, 0},
        {"up", "up\n", 0, 0, 1},
        {"no file", nullptr, 0, 0, 1},
        {"editing the Wi-Fi item", "down\n", 1, 0, 1},
        {"access-point mode", "down\n", 0, 1, 1},
    };
    Box_mkdir("/sys/class", 0755);
    Box_mkdir("/sys/class/net", 0755);
    Box_mkdir("/sys/class/net/wlan0", 0755);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh thread checks at once.
        g_msg_scolling_exit = 1;
        ASSERT_TRUE(boxtest::WaitFor([] { return g_msg_scolling_exit == 2; }));
        if (c.operstate) root_.write("/sys/class/net/wlan0/operstate", c.operstate);
        else Box_unlink("/sys/class/net/wlan0/operstate");
        SetupIChoiceCountSub = c.editing;
        g_basic_setting.wifi_ap_mode = c.ap_mode;
        wlan_exist_flag = 1;
        thread_flag = 1;
        g_msg_scolling_exit = 0;
        pthread_t t;
        ASSERT_EQ(0, Host_CreateThread(&t, kx20_vga_scolling, nullptr, false));
        if (c.flag_after == 0) {
            EXPECT_TRUE(boxtest::WaitFor([] { return thread_flag == 0; }));
        } else {
            // Past the first check and a second one 10 s later (box time).
            SetTexts(1, "Moon River", 0, "");
            g_need_update_vga_msg = 1;
            Host_SleepMs(11000);
            EXPECT_EQ(thread_flag, 1);
        }
    }
}

}  // namespace
