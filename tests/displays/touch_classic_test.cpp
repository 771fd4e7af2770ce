// The classic interface's half of the touch driver: slides, clicks, the right
// button, the preview tip's buttons, the preview window's automatic slide,
// automatic full screen and the background video start.
#include <gtest/gtest.h>
#include <string.h>

#include <thread>

#include "box_test.h"
#include "classic_rig.h"
#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "host_control.h"
#include "kx20_vga/classic/classic_lists.h"
#include "kx20_vga/kx20_vga.h"
#include "kx20_vga/songlist_3th.h"
#include "kx20_vga/screen_3th.h"
#include "player/player.h"
#include "player/playlist.h"
#include "tv/tv.h"
#include "vga/classic.h"
#include "vga_rig.h"

namespace {

int g_hits, g_procs, g_escs, g_esc_arg;
int g_hit_index = -1, g_hit_range, g_hit_slide;  // what the screen's hit test finds
// Takes the place of a screen's hit test: it copies the planned result into the globals the driver
// reads, so a test sets g_hit_* before it touches.
void handler() {
    ++g_hits;
    g_item_index = g_hit_index;
    g_item_range = g_hit_range;
    g_slide_area_flag = g_hit_slide;
}
void proc() { ++g_procs; }
void esc(int a) {
    ++g_escs;
    g_esc_arg = a;
}

class ClassicDriver : public ::testing::Test {
  protected:
    void SetUp() override {
        vtest::SecondDisplayUp();
        Host_SetClockSpeed(20);
        KX20_Create_Vga_Common_Ico_Surface(0);
        // Saved before DriverUp and the assignments below, so TearDown returns the settings as the
        // test found them.
        saved_setup_ = g_SetupData;
        saved_basic_ = g_basic_setting;
        ctest_classic::DriverUp();
        g_pip_status = 0;
        g_pip_mode_back = 0;
        g_vga_preview_flag = 0;
        g_BG_play_flag = 0;
        g_BG_File_flag = -1;
        g_vga_picture_index = 1;
        g_DataIndex = 0;
        // 0xFFFF in both coordinates means that no touch is waiting.
        DataX = DataY = int16_t(0xFFFF);
        DataFlag = DataFlag1 = DataFlag2 = 0;
        memset((void*)Box_Mouse, 0, 3);
        KX20_CUR_PROC_MOUSE = handler;
        KX20_CUR_PROC = proc;
        KX20_ESC_PROC = esc;
        g_hits = g_procs = g_escs = 0;
        g_hit_index = -1;
        g_hit_range = g_hit_slide = 0;
        Turn();  // the first turn installs the main screen when nothing was touched
        KX20_CUR_PROC_MOUSE = handler;
        KX20_CUR_PROC = proc;
        KX20_ESC_PROC = esc;
    }
    void TearDown() override {
        // The pointers lead to functions of this test, so they must not stay behind for later
        // ones.
        KX20_CUR_PROC_MOUSE = nullptr;
        KX20_CUR_PROC = nullptr;
        KX20_ESC_PROC = nullptr;
        g_SetupData = saved_setup_;
        g_basic_setting = saved_basic_;
        Host_SetClockSpeed(1000);
    }
    static void Turn() { kx20_proc_mouse(); }
    static void Touch(int x, int y, bool lifted = false) { ctest_classic::Touch(x, y, lifted); }
    boxtest::TempRoot root_;
    SetupData saved_setup_;
    BasicSetting saved_basic_;
};

TEST_F(ClassicDriver, TheFirstTurnInstallsTheMainScreen) {
    // Undoes the first turn that SetUp already made, so the next turn counts as the first again.
    Touch_Classic_Reset();
    Turn();
    EXPECT_EQ(KX20_CUR_PROC, KX20_VGA_Proc_Main);
    EXPECT_EQ(KX20_ESC_PROC, nullptr);
}

TEST_F(ClassicDriver, ASlideBeginsPastFortyPixels) {
    g_hit_slide = 1;
    // 40 is still no slide and 41 is one, to the left as well as to the right.
    struct Case {
        int move;
        bool slides;
    } cases[] = {{40, false}, {41, true}, {-41, true}, {10, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        Touch(600, 300);
        // The half step shows that the distance counts from the press: for 41 the moves go to 620
        // and 641, and the last step alone is only 21 pixels.
        Touch(600 + c.move / 2, 300);
        Touch(600 + c.move, 300);
        EXPECT_EQ(g_slide_flag == 1, c.slides);
        if (c.slides) {
            EXPECT_EQ(g_begin_slide_start_x, abs(c.move));
        }
        Touch(600 + c.move, 300, true);
        EXPECT_EQ(g_slide_flag, -1) << "a release resets the press state";
        // g_hit_index stays -1 in this test, so the short moves that never become slides don't
        // click either.
        EXPECT_EQ(g_procs, 0) << "a slide is not a click";
    }
}

// A drag on the singer list moves the singer page (its area ends above the
// song list's): the list's own procedure tells the driver which page slides.
TEST_F(ClassicDriver, ADragOnTheSingerListMovesTheSingerPage) {
    KX20_Create_Song_List_Surface(0);
    KX20_Create_Singer_List_Surface(0);
    Classic_Reset_Slides();
    // The page gets one colour and the work surface opaque black, so a changed pixel in the work
    // surface shows where the page was drawn.
    vtest::Fill(*g_slide_Page_Current, 0xFF123456);
    for (size_t i = 0; i < 1280u * 720u; ++i) g_tbuf[i] = 0xFF000000u;
    // The loop wrote through the CPU's cache; the flush brings the pixels to memory before the
    // graphics engine works on the surface.
    NEXUS_Surface_Flush(g_surface_tbuf);
    const int singers = VGA_SingerListCount, songs = VGA_SongListCount;
    VGA_SingerListCount = 5;
    VGA_SongListCount = 9;
    // This pointer is how the driver learns that the singer page slides and not the song page.
    KX20_CUR_PROC = KX20_VGA_Proc_Singer1;
    g_hit_slide = 1;
    Touch(300, 300);
    Touch(330, 300);
    // 60 pixels from the press at 300; the move to 330 was still within the 40.
    Touch(360, 300);
    ASSERT_EQ(g_slide_flag, 1);
    auto work = [](int x, int y) { return g_tbuf[size_t(y) * 1280 + size_t(x)]; };
    EXPECT_NE(work(200, 200), 0xFF000000u) << "the page moved in the singer area";
    EXPECT_EQ(work(100, 530), 0xFF000000u) << "below the singer area nothing moved";
    // Both lists are empty when the finger lifts, and their real counts come back only after the
    // release has been handled.
    VGA_SingerListCount = 0;
    VGA_SongListCount = 0;
    Touch(360, 300, true);
    VGA_SingerListCount = singers;
    VGA_SongListCount = songs;
    KX20_CUR_PROC = proc;
}

TEST_F(ClassicDriver, SlideSpeedFromTheFirstMove) {
    // The speeds are 16 plus a multiple of 12. 17 to 27 share 40, 28 gives the next step, 52, and
    // 100 gives 16 + 9 * 12 = 124. 500 and 2000 both give 484, the upper limit.
    const std::pair<int, int> cases[] = {{0, 16}, {16, 16}, {17, 40}, {27, 40}, {28, 52}, {100, 124}, {500, 484}, {2000, 484}};
    for (auto [start, speed] : cases) EXPECT_EQ(Classic_Slide_Speed(start), speed) << start;
}

TEST_F(ClassicDriver, AClickActsOnlyWhenItEndsOnTheItemItBeganOn) {
    struct Case {
        int press_index, release_index;
        // The last case has equal indexes but no item under the finger, so equality alone must not
        // count as a click.
        bool acts;
    } cases[] = {{5, 5, true}, {5, 6, false}, {-1, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.press_index << "->" << c.release_index);
        g_procs = 0;
        g_hit_index = c.press_index;
        g_hit_range = c.press_index >= 0 ? 2 : 0;
        Touch(300, 300);
        // The planned hit changes between press and release at the same point, as if another item
        // lay there when the finger lifted.
        g_hit_index = c.release_index;
        g_hit_range = c.release_index >= 0 ? 2 : 0;
        Touch(300, 300, true);
        EXPECT_EQ(g_procs, c.acts ? 1 : 0);
        // The release must be used up in all three cases, or a later turn could act on it again.
        EXPECT_EQ(g_mouse_release_flag, 0);
    }
}

TEST_F(ClassicDriver, TheRightButtonGoesBackUnlessNothingToGoBackTo) {
    struct Case {
        bool esc;
        int trace;
        // Going back needs both an escape procedure and g_DataIndex at 0; the other two cases each
        // take away one of them.
        bool goes_back;
    } cases[] = {{true, 0, true}, {false, 0, false}, {true, 5, false}};
    for (const Case& c : cases) {
        g_escs = 0;
        KX20_ESC_PROC = c.esc ? esc : nullptr;
        g_DataIndex = c.trace;
        Box_Mouse[0] = 10;
        Turn();
        EXPECT_EQ(g_escs, c.goes_back ? 1 : 0);
        if (c.goes_back) {
            EXPECT_EQ(g_esc_arg, 1);
        }
    }
    g_DataIndex = 0;
}

TEST_F(ClassicDriver, ThePreviewTipsFavouritesButtonWithoutAMemberOpensTheLogin) {
    g_vga_picture_index = 3;
    g_proc_preview_flag = 0;
    g_preview_tipx = 500;
    g_preview_tipy = 400;
    g_preview_y = 100;  // the tip lies below the window
    g_preview_song_index = 13;
    VGA_Current_Page = 2;
    g_registration_flag = 0;
    // Page 2 counts from 0 with nine rows a page, and row indexes start at 11: 18 + 13 - 11 = 20
    // is the song's place in the buffer.
    search_song_result[2 * 9 + 13 - 11] = 7;  // the previewed row's song in the song buffer
    vtest::Answerer player(g_vga_preview_flag, {{2, 0}});
    struct Case {
        int x, y;
        // The button is hit 200 right and 20 below the tip's corner. The first point is too far
        // left and the second too far down, so both directions are checked.
        bool opens;
    } cases[] = {{500 + 100, 420, false}, {500 + 200, 420 + 60, false}, {500 + 200, 420, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // Set again for each case, since a touch may close the preview or open the login and the
        // next case needs the same start.
        g_vga_preview_flag = 3;
        g_registration_mode = 0;
        g_collection_tmp_index = -1;
        Touch(c.x, c.y);
        Touch(c.x, c.y, true);
        EXPECT_EQ(g_registration_mode, c.opens ? 1 : 0);
        if (c.opens) {
            EXPECT_EQ(g_collection_tmp_index, 7) << "the song the add will take";
        }
    }
}

TEST_F(ClassicDriver, TheAutoSlidingPreviewMakesRoomInAFullListFirst) {
    struct Case {
        int songs;
        bool key;
    } cases[] = {{24, true}, {3, false}};
    const uint16_t saved_limit = SONG_LIMIT;
    // With the limit at 24, the first case is exactly full and the second has room.
    SONG_LIMIT = 24;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.songs);
        OrderSongCount = uint16_t(c.songs);
        // Holds the last key code seen, not a count; 0 means that no key was sent. It is atomic
        // because the player thread writes it.
        std::atomic<int> keys{0};
        std::atomic<bool> stop{false};
        // Plays the player's part while Turn runs on this thread: it answers request 2 with 0 and
        // takes a key by clearing it and dropping the count to 23, one below the limit.
        std::thread player([&] {
            while (!stop) {
                if (g_vga_preview_flag == 2) g_vga_preview_flag = 0;
                if (int k = g_ir_key_received) {
                    keys = k;
                    g_ir_key_received = 0;
                    OrderSongCount = 23;  // the player made room
                }
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
        KX20_CUR_PROC_MOUSE = handler;
        g_preview_x = VGA_Pip_Position[0][0];
        g_preview_y = VGA_Pip_Position[0][1];
        g_preview_needed_auto_slide = 1;
        Turn();
        // The thread loops until it sees stop, so the flag must be set before the join.
        stop = true;
        player.join();
        EXPECT_EQ(g_preview_needed_auto_slide, 0);
        EXPECT_EQ(keys, c.key ? 95 : 0);
        EXPECT_EQ(g_vga_preview_flag, 0);
    }
    SONG_LIMIT = saved_limit;
    OrderSongCount = 0;
}

TEST_F(ClassicDriver, IdleTwoMinutesGivesFullScreenAndOneTouchBringsItBackSwallowed) {
    vtest::Answerer scroller(g_control_msg, {{1, 3}, {2, 0}});
    // 121 seconds back, one second past the two minutes.
    g_time_mouse_auto_chang_to_fullscreen = VGA_3th_Now_Ms() - 121000;
    Turn();
    EXPECT_EQ(g_pip_status, 2);
    g_hits = 0;
    DataFlag = 1;
    Touch(400, 300);
    DataFlag = 0;
    EXPECT_EQ(g_pip_status, 0);
    // The position is wiped as well, so the same touch can't reach a screen on a later turn.
    EXPECT_EQ(uint16_t(DataX), 0xFFFF);
    EXPECT_EQ(g_hits, 0) << "the touch that ends full screen reaches no screen";
    Turn();
    // One more turn stays out of full screen, so the touch also renewed the idle time; with the
    // old value the turn would switch again.
    EXPECT_EQ(g_pip_status, 0);
}

TEST_F(ClassicDriver, OneBackgroundVideoStartPerInput) {
    g_basic_setting.bg_video_clock = 1;
    // The video file exists, so a missing file can't be the reason that no further start is asked
    // for.
    root_.write("/mnt/net_bs/img2/BG.mpg", "video");
    vtest::Answerer player(g_vga_preview_flag, {{1, 4}});  // every start fails
    for (int i = 0; i < 5; ++i) {
        Host_SleepMs(30);
        Turn();
    }
    // Five turns make one request: a failed start is not tried again until there is new input.
    EXPECT_EQ(player.requests, 1);
    Touch(200, 200);
    Touch(200, 200, true);
    for (int i = 0; i < 5; ++i) {
        Host_SleepMs(30);
        Turn();
    }
    EXPECT_EQ(player.requests, 2);
    // Not on a list screen.
    g_vga_picture_index = 3;
    Touch(200, 200);
    Touch(200, 200, true);
    for (int i = 0; i < 3; ++i) {
        Host_SleepMs(30);
        Turn();
    }
    // The touch gave a new chance, but picture index 3 is a list screen, so the count stays at 2.
    EXPECT_EQ(player.requests, 2);
}

}  // namespace

TEST_F(ClassicDriver, TheTipSlotIsRestoredThreeSecondsAfterTheTip) {
    // SetUp runs the clock at 20; at that speed the turn itself could use up the 1000 ms left
    // before the deadline.
    Host_SetClockSpeed(1);  // the turn's own time stays far from the second before the deadline
    KX20_Create_Show_Strings_Surface(0);
    const int x = 300, y = 560;
    auto paint = [&](uint32_t colour) {
        for (int py = y; py < y + 32; ++py)
            for (int px = x; px < x + 324; ++px) g_tbuf[size_t(py) * 1280 + size_t(px)] = colour;
    };
    g_tip_x = x;
    g_tip_y = y;
    // The order matters: the background colour must be there when the slot is saved, and the red
    // goes on only afterwards, so the two can be told apart.
    paint(0xFF102030u);
    g_save_background_flag2 = 0;
    KX20_show32font_strings(x, y, "", 2, 0);  // the slot saves what lies under it
    paint(0xFFFF0000u);                       // a tip drawn there
    g_tip_time_out = Host_MonotonicMs() - 2000;  // as the tip's writer sets it
    Turn();
    EXPECT_EQ(g_tbuf[size_t(y + 5) * 1280 + size_t(x + 5)], 0xFFFF0000u) << "not before 3000 ms";
    // 3100 ms have passed, just over the limit, while the turn before saw about 2000 and left the
    // tip alone.
    g_tip_time_out = Host_MonotonicMs() - 3100;
    Turn();
    // 0 means that no tip is waiting, so later turns don't restore the slot again over newer
    // drawing.
    EXPECT_EQ(g_tip_time_out, 0u);
    EXPECT_EQ(g_tbuf[size_t(y + 5) * 1280 + size_t(x + 5)], 0xFF102030u);
    // Close to the far corner of the 324x32 slot, so a restore of only part of it fails.
    EXPECT_EQ(g_tbuf[size_t(y + 30) * 1280 + size_t(x + 320)], 0xFF102030u);
}
