// Composition of the classic screens, the background video's alpha masks and
// its requests to the player, with the scroller's and the player's hand-shakes
// answered by test threads.
#include <gtest/gtest.h>
#include <string.h>

#include "box_test.h"
#include "catalogue/catalogue.h"
#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "core/fonts.h"
#include "core/kx20.h"
#include "host_control.h"
#include "kx20_vga/kx20_vga.h"
#include "kx20_vga/screen_3th.h"
#include "player/player.h"
#include "vga/classic.h"
#include "vga_rig.h"

namespace {

// Three different opaque colours, one for each background surface filled in SetUp, so a single
// pixel of a composition tells which background it was copied from.
constexpr uint32_t kOne = 0xFF102030, kTwo = 0xFF203040, kThree = 0xFF304050;

// Steps down by the surface's pitch in bytes and only then indexes 32-bit pixels, so rows padded
// beyond their width are read correctly. Nothing checks the range: x and y must lie inside the
// surface.
uint32_t at(NEXUS_SurfaceHandle s, int x, int y) {
    NEXUS_SurfaceMemory m;
    NEXUS_Surface_GetMemory(s, &m);
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(m.buffer) + size_t(y) * m.pitch)[x];
}
uint32_t at(const VGA_Surface& s, int x, int y) { return at(s.surface, x, y); }

// Only the number of pixels goes in, so the caller multiplies width by height, as in 80 * 80 for
// an icon.
std::string pixels(int count, uint32_t colour) {
    std::vector<uint32_t> p(size_t(count), colour);
    return vtest::Raw(p);
}

// The screens keep their state in globals, so SetUp puts each one the tests depend on back to a
// known value. The members are destroyed in reverse order, the scroller's answerer before the
// temporary root.
class ClassicScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        vtest::ClassicSurfacesUp(50);
        vtest::Fill(g_tmp_tbuf[2], kOne);
        vtest::Fill(g_tmp_tbuf[3], kTwo);
        vtest::Fill(g_tmp_tbuf[4], kThree);
        saved_basic_ = g_basic_setting;
        // With the video switched off here, a test that only composes screens makes no request to
        // the player; the video tests switch it on themselves.
        g_basic_setting.bg_video_clock = 0;
        g_vga_picture_index = 1;
        // Zero makes the next main screen appear without animation. Show_VGA(1) then sets it to 1,
        // so a second main screen in the same test would be animated.
        g_first_show_vga_flag = 0;
        g_rotation_main_flag = 0;
        g_entry_or_leave_main_flag = 0;
        g_First_mode_index = 0;
        g_pic_name_index = 0;
        g_VGA_Current_tips[0] = 0;
        g_vga_preview_flag = 0;
        g_BG_play_flag = 0;
        // Stays at -1 unless a video request finds no BG.mpg, which leaves 1 here.
        g_BG_File_flag = -1;
        g_control_msg = 0;
        KX20_ESC_PROC = nullptr;
        g_cur_mousex = 1240;
        g_cur_mousey = 680;
    }
    void TearDown() override {
        g_basic_setting = saved_basic_;
        // A thousand times real time. The animation test slows the clock to 0.5, which would
        // otherwise carry over into the tests after it.
        Host_SetClockSpeed(1000);
    }
    // File numbers start at one and have two digits: i = 0 writes common01.png, i = 8 common09.png
    // and i = 9 common10.png.
    void Icon(int i, uint32_t colour) {
        root_.write("/mnt/net1/vod_tarn/kx20/img1/common/common" + std::string(i < 9 ? "0" : "") +
                        std::to_string(i + 1) + ".png",
                    pixels(80 * 80, colour));
    }
    boxtest::TempRoot root_;
    BasicSetting saved_basic_;
    // Each pair is a request and its answer: a 1 in g_control_msg is answered with 3, a 2 with 0.
    // A finished pause and resume therefore leaves the message at 0.
    vtest::Answerer scroller_{g_control_msg, {{1, 3}, {2, 0}}};
};

TEST_F(ClassicScreen, UnknownKindsChangeNothing) {
    Show_VGA(1);
    const std::vector<uint32_t> before = vtest::Display();
    // The values just outside the valid kinds 1 to 3, and a negative one.
    for (int kind : {0, 4, -1}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(-1, Show_VGA(kind));
        EXPECT_EQ(g_vga_picture_index, 1);
        EXPECT_TRUE(vtest::Display() == before);
    }
}

TEST_F(ClassicScreen, MainScreenComposition) {
    // The red level gives the icon's index: i = 0 is 0xFF100000 and i = 9 is 0xFFA00000, so icons
    // in the wrong order are noticed.
    for (int i = 0; i < 10; ++i) Icon(i, 0xFF000000u | uint32_t(0x10 * (i + 1)) << 16);
    // The name is that of common02.png with a 1 added, and likewise common041.png for
    // common04.png. Bar places 1 and 3 must show these instead of their own red icons.
    root_.write("/mnt/net1/vod_tarn/kx20/img1/common/common021.png", pixels(80 * 80, 0xFF00FF00));
    root_.write("/mnt/net1/vod_tarn/kx20/img1/common/common041.png", pixels(80 * 80, 0xFF0000FF));
    // The base picture: opaque magenta.
    root_.write("/mnt/net1/vod_tarn/kx20/img1/common/base.png", pixels(606 * 225, 0xFFFF00FF));
    ASSERT_EQ(0, Show_VGA(1));
    const int16_t* hole = VGA_Pip_Position[0];
    // Cutting the hole may touch the alpha byte only; the colour of the first background has to
    // remain beneath it.
    EXPECT_EQ(at(g_tmp_tbuf[0], hole[0] + 1, hole[1] + 1) >> 24, 0u) << "the video hole";
    EXPECT_EQ(at(g_tmp_tbuf[0], hole[0] + 1, hole[1] + 1) & 0xFFFFFF, kOne & 0xFFFFFF) << "colour kept";
    // 40 pixels in from the corner is the middle of an 80 x 80 icon.
    EXPECT_EQ(at(g_tmp_tbuf[0], common_bar[0][0] + 40, common_bar[0][1] + 40), 0xFF100000u);
    EXPECT_EQ(at(g_tmp_tbuf[0], common_bar[1][0] + 40, common_bar[1][1] + 40), 0xFF00FF00u) << "replacement icon";
    EXPECT_EQ(at(g_tmp_tbuf[0], common_bar[3][0] + 40, common_bar[3][1] + 40), 0xFF0000FFu) << "replacement icon";
    EXPECT_EQ(at(g_tmp_tbuf[0], common_bar[9][0] + 40, common_bar[9][1] + 40), 0xFFA00000u);
    // No rotation frame: a white rotating-menu area on the work surface.
    EXPECT_EQ(at(g_surface_tbuf, g_rotation_range[0] + 10, g_rotation_range[1] + 10), 0xFFFFFFFFu);
    // The base picture below the rotation area.
    EXPECT_EQ(at(g_surface_tbuf, common_bar[10][0] + 5, common_bar[10][1] + 200), 0xFFFF00FFu);
    EXPECT_EQ(g_vga_picture_index, 1);
    EXPECT_EQ(g_pip_status, 0);
    EXPECT_EQ(g_chang_msg_index, 0);
    EXPECT_EQ(g_msg_back_index, 1);
    EXPECT_EQ(g_need_chang_msg, 1);
    // The answer comes from another thread and may arrive after Show_VGA has returned, so the
    // check waits for it instead of reading the message once.
    EXPECT_TRUE(boxtest::WaitFor([] { return g_control_msg == 0; })) << "the scroller was paused and resumed";
    EXPECT_GE(scroller_.requests, 2);
}

// Opening the classic main screen from another screen: the main composition
// on the work surface and the display, and no back target (the back key does
// nothing there).
TEST_F(ClassicScreen, OpeningTheMainScreenComposesItAndLeavesNoBack) {
    for (int i = 0; i < 10; ++i) Icon(i, 0xFF000000u | uint32_t(0x10 * (i + 1)) << 16);
    root_.write("/mnt/net1/vod_tarn/kx20/img1/common/base.png", pixels(606 * 225, 0xFFFF00FF));
    // SetUp leaves kind 1 and no back target, which is just what this test expects at the end.
    // Starting from other values makes sure that KX20_VGA_Init_Main set them.
    g_vga_picture_index = 2;
    KX20_ESC_PROC = vga_3th_init_main;
    vtest::Fill(g_tmp_tbuf[0], 0xFF999999);
    KX20_VGA_Init_Main(0);
    EXPECT_EQ(KX20_ESC_PROC, nullptr);
    EXPECT_EQ(g_vga_picture_index, 1) << "the main kind is shown";
    EXPECT_EQ(at(g_tmp_tbuf[0], common_bar[0][0] + 40, common_bar[0][1] + 40), 0xFF100000u) << "the bar's first icon";
    const int bx = common_bar[10][0] + 5, by = common_bar[10][1] + 200;
    EXPECT_EQ(at(g_surface_tbuf, bx, by), 0xFFFF00FFu) << "the base picture";
    EXPECT_EQ(vtest::Display()[size_t(by) * 1280 + size_t(bx)], 0xFFFF00FFu) << "on the display";
}

TEST_F(ClassicScreen, FirstMainScreenIsImmediateLaterOnesAnimated) {
    struct Case {
        int first_flag;
        bool animated;
    } cases[] = {{0, false}, {1, true}, {1, true}};
    // Half real time: the animation's 0.63 s of sleeps against one composition, which
    // a loaded machine has stretched past 450 ms of real time.
    Host_SetClockSpeed(0.5);
    for (const Case& c : cases) {
        g_first_show_vga_flag = c.first_flag;
        // Times are in the box's microseconds. At half speed the 450000 limit allows 900 ms of
        // real time for a composition, while the 0.63 s of sleeps still count in full and stay
        // above 600000.
        const uint64_t t0 = Host_MonotonicUs();
        Show_VGA(1);
        const uint64_t took = Host_MonotonicUs() - t0;
        EXPECT_EQ(g_first_show_vga_flag, 1);
        if (c.animated) EXPECT_GE(took, 600000u);
        else EXPECT_LT(took, 450000u);
    }
    // Leaving the main screen animates too.
    g_entry_or_leave_main_flag = 2;
    KX20_ESC_PROC = vga_3th_init_main;
    const uint64_t t0 = Host_MonotonicUs();
    Show_VGA(2);
    EXPECT_GE(Host_MonotonicUs() - t0, 600000u);
    // The leave request is used up by the call that animates it, so it holds for one screen change
    // only.
    EXPECT_EQ(g_entry_or_leave_main_flag, 0);
    EXPECT_EQ(at(g_tmp_tbuf[0], 5, 5), kTwo);
}

TEST_F(ClassicScreen, TitleOnlyWhenShorterThanTwelveBytes) {
    struct Case {
        const char* tip;
        bool drawn;
    } cases[] = {{"", false}, {"ABCDEFGHIJK", true}, {"ABCDEFGHIJKL", false}};
    KX20_ESC_PROC = vga_3th_init_main;
    // The twelve letters cover the glyphs of each title below, the one too long to be drawn
    // included.
    ASSERT_TRUE(vtest::SparseFonts(root_.path("/mnt/net1/vod_tarn/font"), {"ABCDEFGHIJKL"}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tip);
        snprintf(g_VGA_Current_tips, sizeof g_VGA_Current_tips, "%s", c.tip);
        Show_VGA(2);
        // Counts the pixels that differ from the plain second background, in a box 192 wide:
        // twelve bytes at 16 pixels each. Eleven bytes fill 176 of them, so the column at 52 + 176
        // + 2 must stay untouched.
        int changed = 0;
        for (int y = 30; y < 62; ++y)
            for (int x = 52; x < 52 + 192; ++x) changed += at(g_tmp_tbuf[0], x, y) != kTwo;
        if (c.drawn) EXPECT_GT(changed, 100);
        else EXPECT_EQ(changed, 0);
        // Nothing right of the text's 16 pixels a byte.
        for (int y = 30; y < 62; ++y) EXPECT_EQ(at(g_tmp_tbuf[0], 52 + 11 * 16 + 2, y), kTwo);
    }
}

TEST_F(ClassicScreen, ListScreenPadRowsAndWindow) {
    KX20_ESC_PROC = vga_3th_init_main;
    // Number pad: image d is grey level d (normal) or 0x80 + d (dimmed).
    std::vector<uint32_t> images;
    const int w = VGA_Navigation_Icon_Size[3][0], h = VGA_Navigation_Icon_Size[3][1];
    // Images 0 to 9 carry the digit itself and 10 to 19 carry 0x80 plus the digit. Images 20 to 29
    // get 0x8A to 0x93, which no key expects, so a wrong image index shows up.
    for (int k = 0; k < 30; ++k) images.insert(images.end(), size_t(w) * h, 0xFF000000u | uint32_t(k < 10 ? k : 0x80 + k - 10));
    root_.write("/mnt/net1/vod_tarn/kx20/img1/data/num.dat", vtest::Raw(images));
    for (int i = 0; i < 10; ++i) {
        // Four keys to a row: key 9 falls in column 1 of row 2, at (970, 420).
        VGA_Number[i][0] = int16_t(880 + (i % 4) * 90);
        VGA_Number[i][1] = int16_t(300 + (i / 4) * 60);
    }
    g_vga_navigation_flag = 4;
    g_current_search_type = 0;
    g_needed_show_playered = 0;
    // Bit d stands for digit d, so clearing bit 5 gives 0x3DF and only the 5 is dimmed.
    g_number_mask_bit = 0x3FF & ~(1u << 5);  // digit 5 not usable
    ASSERT_GE(Show_VGA(3), -1);
    for (int i = 0; i < 10; ++i) {
        // The pad runs 1 to 9 and then 0: key 0 shows digit 1, key 9 digit 0, and key 4 the dimmed
        // 5 with value 0x85.
        const int d = (i + 1) % 10;
        const uint32_t want = 0xFF000000u | uint32_t(d == 5 ? 0x80 + d : d);
        EXPECT_EQ(at(g_tmp_tbuf[0], VGA_Number[i][0] + 3, VGA_Number[i][1] + 3), want) << "key " << i;
    }
    EXPECT_EQ(g_pip_status, 1);
    EXPECT_EQ(g_first_show_song_list_effect_flag, 1);
    EXPECT_EQ(g_chang_msg_index, 1);
    EXPECT_EQ(g_msg_back_index, 3);
    EXPECT_EQ(at(g_tmp_tbuf[0], VGA_Pip_Position[1][0] + 2, VGA_Pip_Position[1][1] + 2) >> 24, 0u);
    // The fourth row page holds the rows' backgrounds.
    for (int r = 0; r < 9; ++r)
        EXPECT_EQ(at(g_song_list[27 + r], 100, 10), at(g_surface_tbuf, VGA_SongListP[r][0] + 100, VGA_SongListP[r][1] + 10));
    EXPECT_NE(g_malloc_point, nullptr);
}

// ---- Alpha masks and the base picture's alpha ---------------------------------------
TEST_F(ClassicScreen, MaskFilesSetAlphaWhereTheirBytesAreNotZeroClippedToTheScreen) {
    struct Case {
        const char* what;
        int x, y, row, rows;
    } cases[] = {
        {"inside", 10, 20, 8, 4},
        {"past the right and bottom edges", 1276, 716, 8, 8},
        {"a mask larger than the screen", 0, 0, 1400, 800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vtest::Fill(g_tmp_tbuf[0], 0x80112233);
        // The mask is bare bytes without a header. set_alpha is told the row length only, not the
        // number of rows.
        std::string mask(size_t(c.row) * c.rows, '\0');
        // Odd columns are zero and must leave the alpha alone; even ones hold 0x40 plus the row.
        // In the tall mask that sum wraps to zero at row 192, so the expected value is taken from
        // the stored byte and not from the formula.
        for (int r = 0; r < c.rows; ++r)
            for (int k = 0; k < c.row; ++k) mask[size_t(r) * c.row + k] = char(k % 2 ? 0 : 0x40 + r);
        // Written below /mnt/net1/vod_tarn but opened as /mnt/vod_tarn: both paths have to lead to
        // the same file.
        root_.write("/mnt/net1/vod_tarn/kx20/mask.pcx", mask);
        set_alpha("/mnt/vod_tarn/kx20/mask.pcx", c.x, c.y, c.row);
        for (int r = 0; r < c.rows; ++r)
            for (int k = 0; k < c.row; ++k) {
                const int x = c.x + k, y = c.y + r;
                // Mask bytes beyond the screen have no pixel to compare. Of the 8 x 8 mask at
                // (1276, 716) only the first 4 x 4 bytes land on it.
                if (x >= 1280 || y >= 720) continue;
                const uint8_t byte = uint8_t(mask[size_t(r) * c.row + k]);
                const uint32_t want = byte ? byte : 0x80u;
                ASSERT_EQ(at(g_tmp_tbuf[0], x, y) >> 24, want) << x << "," << y;
                ASSERT_EQ(at(g_tmp_tbuf[0], x, y) & 0xFFFFFF, 0x112233u);
            }
    }
    testing::internal::CaptureStdout();
    set_alpha("/mnt/vod_tarn/kx20/none.pcx", 0, 0, 10);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("No file: /mnt/vod_tarn/kx20/none.pcx"), std::string::npos);
}

TEST_F(ClassicScreen, BaseAlphaFixClearsLowAlphaInTheLowerHalfOnly) {
    std::vector<uint32_t> base(606 * 225);
    // 159 and 160 lie on either side of the limit: in the lower half 159 is cleared and 160
    // survives.
    for (size_t i = 0; i < base.size(); ++i) base[i] = uint32_t(i % 2 ? 159 : 160) << 24 | 0x445566;
    for (int y = 0; y < 225; ++y)
        memcpy(static_cast<uint8_t*>(g_base[0].mem.buffer) + size_t(y) * g_base[0].mem.pitch, &base[size_t(y) * 606], 606 * 4);
    reset_base_alpha(606 * 225 * 4);
    // The halves are counted in pixels, not rows: 136350 / 2 = 68175 is column 303 of row 112, so
    // the border falls inside a row. The places tested include the last pixel before it and the
    // first two from it on.
    const int half = 606 * 225 / 2;
    for (int p : {0, 1, half - 1, half, half + 1, 606 * 225 - 1}) {
        const uint32_t a = at(g_base[0], p % 606, p / 606) >> 24;
        if (p < half) EXPECT_EQ(a, p % 2 ? 159u : 160u) << p;
        else EXPECT_EQ(a, p % 2 ? 0u : 160u) << p;
    }
}

// ---- Background video ----------------------------------------------------------------
TEST_F(ClassicScreen, BackgroundVideoRequests) {
    struct Case {
        const char* what;
        uint8_t on;
        bool file;
        int kind, type;
        bool asked;
        int play_flag, file_flag;
    } cases[] = {
        {"switched off", 0, true, 1, 5, false, 0, -1},
        {"no BG.mpg", 1, false, 1, 5, false, 0, 1},
        {"a list screen", 1, true, 3, 5, false, 0, -1},
        {"a composition only", 1, true, 1, 0, false, 0, -1},
        {"idle main screen", 1, true, 1, 5, true, 3, -1},
    };
    g_SetupData.VGA_BG = 1;
    // Plays the player's part: a start request of 1 is answered with 3, a stop request of 2 with
    // 0. It lives only as long as this test.
    vtest::Answerer player(g_vga_preview_flag, {{1, 3}, {2, 0}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_vga_preview_flag = 0;
        g_BG_File_flag = -1;
        g_basic_setting.bg_video_clock = c.on;
        // The file is made or removed for each case, since the root is shared by all of them and
        // the second case deletes it.
        if (c.file) root_.write("/mnt/net_bs/img2/BG.mpg", "video");
        else Box_unlink("/mnt/net_bs/img2/BG.mpg");
        g_vga_picture_index = c.kind;
        // The request counter runs on through the cases, so only its growth during this call
        // counts.
        const int before = player.requests;
        VGA_BG_Video_set(c.kind, c.kind, c.type);
        EXPECT_EQ(player.requests - before > 0, c.asked);
        EXPECT_EQ(g_BG_play_flag, c.play_flag);
        EXPECT_EQ(g_BG_File_flag, c.file_flag);
        if (c.asked) {
            EXPECT_EQ(player.requested_path, "/mnt/net_bs/img2/BG.mpg");
            // The video shows through the top of the screen.
            EXPECT_EQ(at(g_surface_tbuf, 640, 100) >> 24, 0u);
        }
    }
    // A list screen stops the playing video.
    VGA_BG_Video_set(3, 1, 3);
    // This depends on the idle main screen being the last case, because it leaves the video
    // playing with both flags at 3.
    EXPECT_EQ(g_vga_preview_flag, 0);
    EXPECT_EQ(g_BG_play_flag, 0);
}

// The settings match the case above that does start the video, but no thread answers here. The
// call has to give up by itself and take its request back, leaving both flags at 0.
TEST_F(ClassicScreen, APlayerThatNeverAnswersAStartCountsAsFailed) {
    g_SetupData.VGA_BG = 1;
    g_basic_setting.bg_video_clock = 1;
    root_.write("/mnt/net_bs/img2/BG.mpg", "video");
    g_vga_picture_index = 1;
    VGA_BG_Video_set(1, 1, 5);
    EXPECT_EQ(g_vga_preview_flag, 0);
    EXPECT_EQ(g_BG_play_flag, 0);
}

}  // namespace
