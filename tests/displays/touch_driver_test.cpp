// Touch and mouse driver, screen dispatcher, command bar and the ordered-songs
// counter of the third-generation touch interface.
#include <gtest/gtest.h>

#include <string.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "box_test.h"
#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "effects3d/effects3d.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/screen_3th.h"
#include "player/player.h"
#include "player/playlist.h"
#include "program_fixture.h"
#include "tv/tv.h"
#include "vga/vga.h"

namespace {

int g_handler_calls, g_proc_calls, g_esc_calls, g_last_msflag;
// The mouse status is recorded at the moment of the call, because the global may have changed by
// the time the test looks at it.
void handler() {
    ++g_handler_calls;
    g_last_msflag = g_msflag;
}
void proc() { ++g_proc_calls; }
void esc(int) { ++g_esc_calls; }

class TouchDriver : public ::testing::Test {
  protected:
    boxtest::TempRoot root_;
    void SetUp() override {
        dtest::ProgramDisplaysUp();
        saved_setup_ = g_SetupData;
        saved_basic_ = g_basic_setting;
        g_SetupData.VGA_BG = 2;
        g_basic_setting.byte17 = 1;
        g_basic_setting.peripheral_device = '1';
        if (!g_tmp_tbuf[0].surface) KX20_Create_Tmp_Vga_Surface(0);
        // The current calibration is read before the next line overwrites both axis types, so
        // TearDown can put the original values back.
        cal_ = {Rs232_touch_x, Rs232_touch_x_x, Rs232_touch_y, Rs232_touch_y_y, Rs232_touch_type1, Rs232_touch_type};
        // Type 2 on both axes selects the uncalibrated mapping, in which the raw range of 4096
        // covers the whole screen.
        Rs232_touch_type1 = 2; Rs232_touch_type = 2;
        Set_Time_Mouse(1);
        g_pip_status = 1;
        g_pip_mode_back = 1;
        g_BG_play_flag = 0;
        g_vga_preview_flag = 0;
        // 0xFFFF marks an empty sample. Without it the first turn of a test could act on
        // coordinates left by an earlier one.
        DataX = DataY = int16_t(0xFFFF);
        DataFlag = DataFlag1 = DataFlag2 = 0;
        memset((void*)Box_Mouse, 0, 3);
        Box_Key_Borad = 0;
        Box_IR = 0;
        press_flag = 0;
        comm_state = Comm_State{0, 0, 0, 0, -1, -1, {}, 0, 0};
        // The dispatcher remembers things between turns, such as a touch being swallowed or a
        // press on the go-back icon, so each test starts from a cleared state.
        VGA_3th_Reset_Dispatch_State();
        KX20_CUR_PROC_MOUSE = handler;
        KX20_CUR_PROC = proc;
        KX20_ESC_PROC = esc;
        KX20_CUR_INIT_PROC = nullptr;
        g_handler_calls = g_proc_calls = g_esc_calls = 0;
        g_last_msflag = -1;
        g_cur_mousex = 100;
        g_cur_mousey = 100;
    }
    void TearDown() override {
        KX20_CUR_PROC_MOUSE = nullptr;
        KX20_CUR_PROC = nullptr;
        KX20_ESC_PROC = nullptr;
        g_SetupData = saved_setup_;
        g_basic_setting = saved_basic_;
        calibrate(cal_);
        g_pip_status = 1;
        comm_state = Comm_State{0, 0, 0, 0, -1, -1, {}, 0, 0};
    }
    static void calibrate(const Touch_Calibration& c) { Touch_Apply_Calibration(c); }
    // One turn of the driver with a touch sample. The sample has to be set anew for every call,
    // because the turn consumes it; lifted marks the sample as the end of the touch.
    void touch(int raw_x, int raw_y, bool lifted = false) {
        DataX = int16_t(raw_x);
        DataY = int16_t(raw_y);
        DataFlag2 = lifted ? 1 : 0;
        kx20_proc_mouse();
    }
    // One turn with a mouse packet: status, x movement, y movement. The signs of the movements are
    // also carried in the status, as 0x10 for x and 0x20 for y.
    void packet(uint8_t s, uint8_t dx, uint8_t dy) {
        Box_Mouse[0] = s;
        Box_Mouse[1] = dx;
        Box_Mouse[2] = dy;
        kx20_proc_mouse();
    }
    SetupData saved_setup_;
    BasicSetting saved_basic_;
    Touch_Calibration cal_;
};

// Raw samples through the calibration: normal, mirrored, refused axes, clamping.
TEST_F(TouchDriver, MappingOfTouchSamples) {
    // Offsets and scales are fixed-point numbers with 16 fraction bits, hence the shifts. A
    // mirrored axis counts from the far edge: 1280 - 633 = 647 and 720 - 400 = 320. The pointer is
    // then held to at most 1248 and 688, which is why mirrored x at its offset does not end at
    // 1280.
    struct Case {
        const char* what;
        int x_type, y_type, x_off, x_scale, y_off, y_scale;
        int raw_x, raw_y;
        int want_x, want_y;  // after the clamp; the start point is (100, 100)
    } cases[] = {
        {"uncalibrated corner", 2, 2, 0, 0, 0, 0, 4095, 4095, 1248, 688},
        {"uncalibrated middle", 2, 2, 0, 0, 0, 0, 2048, 2048, 640, 360},
        // x = (2000 * 65536 - 100 * 65536) / (3 * 65536) = 633; y = (1000 - 200) / 2 = 400.
        {"normal axes", 0, 0, 100 << 16, 3 << 16, 200 << 16, 2 << 16, 2000, 1000, 633, 400},
        {"mirrored x at its offset", 1, 0, 100 << 16, 3 << 16, 200 << 16, 2 << 16, 100, 1000, 1248, 400},
        {"mirrored y", 0, 1, 100 << 16, 3 << 16, 200 << 16, 2 << 16, 2000, 1000, 633, 320},
        {"x type 2 alone is mirrored", 2, 0, 100 << 16, 3 << 16, 200 << 16, 2 << 16, 2000, 1000, 647, 400},
        {"raw below the offsets keeps the point", 0, 0, 100 << 16, 3 << 16, 200 << 16, 2 << 16, 50, 150, 100, 100},
        {"scale 0 keeps that axis", 0, 0, 100 << 16, 0, 200 << 16, 2 << 16, 2000, 1000, 100, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calibrate({c.x_off, c.x_scale, c.y_off, c.y_scale, c.x_type, c.y_type});
        // A refused axis keeps its previous value, so starting at 100 makes a refusal visible as
        // an unchanged coordinate.
        g_cur_mousex = 100;
        g_cur_mousey = 100;
        touch(c.raw_x, c.raw_y);
        EXPECT_EQ(g_cur_mousex, c.want_x);
        EXPECT_EQ(g_cur_mousey, c.want_y);
        EXPECT_EQ(uint16_t(DataX), 0xFFFF) << "sample consumed";
        // The input kind is 1 for a touch, 2 for the mouse and 0 when the turn brought no pointer
        // input.
        EXPECT_EQ(g_tpflag, 1);
    }
    int x = 5, y = 6;
    Rs232_touch_type1 = 2; Rs232_touch_type = 2;
    // The mapping alone does not apply the pointer's limits: the far corner gives 4095 * 1280 /
    // 4096 = 1279 and 719, where the full turn above stops at 1248 and 688.
    Touch_Map_Sample(4095, 4095, &x, &y);
    EXPECT_EQ(x, 1279);
    EXPECT_EQ(y, 719);
}

TEST_F(TouchDriver, PressAndReleaseOfATouch) {
    touch(2048, 2048);
    // Status 9 is a press and 8 a release, the same codes the mouse uses, so the screens need only
    // one set of checks.
    EXPECT_EQ(g_last_msflag, 9);
    touch(2048, 2048, true);
    EXPECT_EQ(g_last_msflag, 8);
    EXPECT_EQ(DataFlag2, 0) << "the lift is consumed";
    EXPECT_EQ(g_handler_calls, 2);
}

// Another editor changed the play list while the order list is open: the
// quiet turn redraws it without holding the play-list lock (its drawing takes it).
TEST_F(TouchDriver, QuietTurnRedrawsTheOpenOrderListWithoutTheLock) {
    boxtest::ResetPlayList(200, 0);
    SongData r = boxtest::NumberedSong(1);
    PlayList_Append(&r);
    // The call works as a switch: the first one opens the order list and installs its handler, the
    // second one at the end closes it and brings the former handler back.
    VGA_3th_Iint_order(0);
    ASSERT_EQ(KX20_CUR_PROC_MOUSE, VGA_3th_Order_Proc);
    g_needed_reshow_inquery = 1;
    std::atomic<bool> done{false};
    // The turn runs in a thread of its own, so a turn that blocks on its own lock appears as a
    // failed check after about 10 seconds (1000 waits of 10 ms) instead of hanging the test
    // program.
    std::thread turn([&] {
        kx20_proc_mouse();
        done = true;
    });
    for (int i = 0; i < 1000 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(done) << "the turn waits for a lock it holds";
    turn.join();
    EXPECT_EQ(g_needed_reshow_inquery, 0);
    VGA_3th_Iint_order(0);
    EXPECT_EQ(KX20_CUR_PROC_MOUSE, handler);
}

TEST_F(TouchDriver, TouchIgnoredWithoutATouchScreenButMouseUsed) {
    // With this device setting touch samples are not looked at, even when one is waiting. The
    // mouse packet of the same turn is still used and moves the pointer from 100 to 120.
    g_basic_setting.peripheral_device = '0';
    DataX = 2048;
    DataY = 2048;
    Box_Mouse[0] = 8;
    Box_Mouse[1] = 20;
    Box_Mouse[2] = 0;
    kx20_proc_mouse();
    EXPECT_EQ(DataX, 2048) << "the sample stays unconsumed";
    EXPECT_EQ(g_cur_mousex, 120);
    EXPECT_EQ(g_tpflag, 2);
}

TEST_F(TouchDriver, MousePackets) {
    // Mouse y grows upwards and screen y downwards, so an upward 40 leads from 100 to 60. The
    // movement past the edge would give 100 - 127 = -27 and stops at 0.
    struct Case {
        const char* what;
        uint8_t s, dx, dy;
        int want_x, want_y, want_kind;
    } cases[] = {
        {"status 5 is no packet", 5, 20, 20, 100, 100, 0},
        {"status 241 is no packet", 241, 20, 20, 100, 100, 0},
        {"right", 8, 20, 0, 120, 100, 2},
        {"left", 8 | 0x10, uint8_t(-30), 0, 70, 100, 2},
        {"up", 8, 0, 40, 100, 60, 2},
        {"down", 8 | 0x20, 0, uint8_t(-40), 100, 140, 2},
        {"left past the edge", 8 | 0x10, uint8_t(-127), 0, 0, 100, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_cur_mousex = 100;
        g_cur_mousey = 100;
        packet(c.s, c.dx, c.dy);
        EXPECT_EQ(g_cur_mousex, c.want_x);
        EXPECT_EQ(g_cur_mousey, c.want_y);
        EXPECT_EQ(g_tpflag, c.want_kind);
        // Refused packets are cleared as well; otherwise the same bad status would be met again on
        // each later turn.
        EXPECT_EQ(Box_Mouse[0], 0) << "the packet is taken";
    }
}

TEST_F(TouchDriver, WheelStepsPageWithoutMovingThePointer) {
    // The y byte of a wheel packet is the step: 0xFF, which is -1, becomes key 178 and 1 becomes
    // key 181.
    struct Case {
        uint8_t step;
        uint8_t key;
    } cases[] = {{0xFF, 178}, {1, 181}};
    for (const Case& c : cases) {
        Box_Key_Borad = 0;
        g_proc_calls = 0;
        packet(92, 0, c.step);
        EXPECT_EQ(Box_Key_Borad, c.key);
        EXPECT_EQ(g_cur_mousex, 100);
        EXPECT_EQ(g_cur_mousey, 100);
        // A wheel step counts as a key and not as pointer input, so the dispatcher sees no mouse
        // this turn.
        EXPECT_EQ(g_tpflag, 0);
        EXPECT_GE(g_proc_calls, 1) << "the screen pages at once";
    }
}

TEST_F(TouchDriver, FullScreenComputesNoPointer) {
    // In state 2 the video fills the screen. The sample is neither mapped nor consumed, so the
    // waiting coordinates are still there for the second half of the test.
    g_pip_status = 2;
    DataX = 2048;
    DataY = 100;
    kx20_proc_mouse();
    EXPECT_EQ(g_cur_mousex, 100);
    EXPECT_EQ(g_handler_calls, 0);
    // The unconsumed touch packet reaches the dispatcher and leaves full screen.
    g_pip_status = 2;
    // DataFlag announces a touch packet to the dispatcher. This touch only ends full screen; the
    // screen's handler must not see it, or it would press something the user could not see.
    DataFlag = 1;
    kx20_proc_mouse();
    EXPECT_NE(g_pip_status, 2);
    EXPECT_EQ(uint16_t(DataX), 0xFFFF);
    EXPECT_EQ(g_handler_calls, 0);
}

TEST_F(TouchDriver, VideoOnlyModeKeepsTheVideoFullScreen) {
    // With this setting at 0 the turn forces full screen and ends there, before the sample is
    // read. The mode to go back to must stay 1, since overwriting it would lose the normal layout.
    g_basic_setting.byte17 = 0;
    g_pip_status = 1;
    touch(2048, 2048);
    EXPECT_EQ(g_pip_status, 2);
    EXPECT_EQ(g_pip_mode_back, 1);
    EXPECT_EQ(g_handler_calls, 0);
    EXPECT_EQ(DataX, 2048) << "nothing else runs";
}

TEST_F(TouchDriver, PressFlagClearsAfterTwentyOneQuietTouchTurns) {
    // The kind of the last input is remembered through the quiet turns, and the first call makes
    // it a touch. Turns without input are then counted: twenty leave the latch set and the next
    // one clears it.
    Proc_VGA_3th(1, 9, 0);
    press_flag = 1;
    for (int i = 0; i < 20; ++i) Proc_VGA_3th(0, 0, 0);
    EXPECT_EQ(press_flag, 1);
    Proc_VGA_3th(0, 0, 0);
    EXPECT_EQ(press_flag, 0);
    // After mouse input the latch stays.
    Proc_VGA_3th(2, 9, 0);
    press_flag = 1;
    for (int i = 0; i < 30; ++i) Proc_VGA_3th(0, 0, 0);
    EXPECT_EQ(press_flag, 1);
}

TEST_F(TouchDriver, TouchThatLeavesFullScreenIsSwallowed) {
    // The whole touch that ends full screen is swallowed, its release included, unless it has
    // moved. A release 4 pixels away is still part of it (300 to 304), while 5 pixels let the
    // release through to the screen.
    struct Case {
        int release_dx;
        int handler_calls;
    } cases[] = {{0, 0}, {4, 0}, {5, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.release_dx);
        VGA_3th_Reset_Dispatch_State();
        g_handler_calls = 0;
        g_pip_status = 2;
        g_cur_mousex = 300;
        // This press only ends full screen. The following one at the same place is the finger
        // still held down and must not count as a new press.
        Proc_VGA_3th(1, 9, 0);
        EXPECT_NE(g_pip_status, 2);
        Proc_VGA_3th(1, 9, 0);
        g_cur_mousex = 300 + c.release_dx;
        Proc_VGA_3th(1, 8, 0);
        EXPECT_EQ(g_handler_calls, c.handler_calls);
        Proc_VGA_3th(1, 9, 0);
        EXPECT_EQ(g_handler_calls, c.handler_calls + 1) << "later touches reach the screen";
    }
}

TEST_F(TouchDriver, RightButtonGoesBackOnlyWithBackgroundVideo) {
    // Status 10 is the right button. It runs the screen's way back only while the background video
    // flag is set, and only in a turn that really had input.
    Proc_VGA_3th(2, 10, 0);
    EXPECT_EQ(g_esc_calls, 0);
    g_BG_play_flag = 1;
    Proc_VGA_3th(2, 10, 0);
    EXPECT_EQ(g_esc_calls, 1);
    Proc_VGA_3th(0, 10, 0);
    EXPECT_EQ(g_esc_calls, 1) << "no input this turn";
    g_BG_play_flag = 0;
}

TEST_F(TouchDriver, VolumeBarTakesTheTouch) {
    // A visible volume bar takes the touch at its icons before the screen sees it, so neither the
    // handler nor the screen's own procedure runs. Once it is hidden, the same touch reaches both.
    comm_state.vol_bar_shown = 1;
    g_cur_mousex = 1100;
    g_cur_mousey = 650;
    Proc_VGA_3th(1, 9, 0);
    EXPECT_EQ(g_handler_calls, 0);
    EXPECT_EQ(g_proc_calls, 0);
    comm_state.vol_bar_shown = 0;
    Proc_VGA_3th(1, 9, 0);
    EXPECT_EQ(g_handler_calls, 1);
    EXPECT_EQ(g_proc_calls, 1);
}

TEST_F(TouchDriver, MousePredicates) {
    struct Case {
        // The sign bits must not disturb the test for a press: 0x19 is 9 with a negative x. Status
        // 10 is a right press and a movement at once, while 9 and 8 are not movements.
        int s;
        bool press, release, right, move;
    } cases[] = {{9, true, false, false, false},  {0x19, true, false, false, false}, {8, false, true, false, false},
                 {10, false, false, true, true},  {0, false, false, false, false},   {12, false, false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        EXPECT_EQ(IsMouse_Left_Button_Press(c.s), c.press);
        EXPECT_EQ(IsMouse_Left_Button_Release(c.s), c.release);
        EXPECT_EQ(IsMouse_Right_Button_Press(c.s), c.right);
        EXPECT_EQ(IsMouse_Move(c.s), c.move);
    }
}

// The go-back icon at (40, 100, 60, 50): its area reaches 15 px above.
TEST_F(TouchDriver, GoBackArea) {
    const Singer_Layout saved = singer;
    singer.back_count = 1;
    singer.back.a = Rect_3th{40, 100, 60, 50};
    singer.back.b = singer.back.a;
    struct Step {
        int x, y, s;
    };
    // The area begins at 100 - 15 = 85, so 86 hits and 84 misses. A release outside does not
    // forget the press: when another release follows inside, it still goes back. A release inside
    // with no press before it does nothing.
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int esc;
    } cases[] = {
        {"press and release inside", {{60, 120, 9}, {60, 120, 8}}, 1},
        {"15 px above the picture", {{60, 86, 9}, {60, 86, 8}}, 1},
        {"above the area", {{60, 84, 9}, {60, 84, 8}}, 0},
        {"press inside, release outside", {{60, 120, 9}, {300, 300, 8}}, 0},
        {"released outside, then inside", {{60, 120, 9}, {300, 300, 8}, {60, 120, 8}}, 1},
        {"press outside, release inside", {{300, 300, 9}, {60, 120, 8}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The press is remembered between calls, so without the reset one case could complete a
        // click begun in the case before it.
        VGA_3th_Reset_Dispatch_State();
        g_esc_calls = 0;
        for (const Step& s : c.steps) {
            g_cur_mousex = s.x;
            g_cur_mousey = s.y;
            g_msflag = s.s;
            Singer_other_proc();
        }
        EXPECT_EQ(g_esc_calls, c.esc);
    }
    singer = saved;
}

class CommandBar : public TouchDriver {
  protected:
    void SetUp() override {
        // The base class comes first, since it brings up the displays before the icons are loaded.
        // TearDown runs in the opposite order.
        TouchDriver::SetUp();
        vga_3th_read_comm_icon(0);
        // The volume command behaves differently while paused or muted, so both are off unless a
        // test sets them.
        g_paused_flag = 0;
        MuteFlag = 0;
        g_BBEVolume = 50;
    }
    void TearDown() override {
        vga_3th_read_comm_icon(1);
        TouchDriver::TearDown();
    }
    // One turn of the bar with the pointer at the middle of rectangle r.
    void at(const Rect_3th& r, int s) {
        g_cur_mousex = r.x + r.w / 2;
        g_cur_mousey = r.y + r.h / 2;
        g_tpflag = 1;
        g_msflag = s;
        vga_3th_common();
    }
};

TEST_F(CommandBar, ClickRunsTheCommandOfThePressedIcon) {
    // A command is sent only if press and release fall on the same icon. Pressing icon 1 and
    // releasing on icon 5 sends nothing, neither the key of the first nor that of the second.
    struct Case {
        const char* what;
        int press_on, release_on;  // icon index, -1 outside every icon
        uint8_t key;
    } cases[] = {
        {"pause", 1, 1, 13},       {"mute", 2, 2, 4},           {"replay", 3, 3, 17},
        {"vocal", 4, 4, 5},        {"next song", 5, 5, 95},     {"pressed on one, released on another", 1, 5, 0},
        {"pressed outside", -1, 5, 0},
    };
    const Rect_3th outside{600, 300, 10, 10};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Box_IR = 0;
        comm_state.pressed = comm_state.press_icon = -1;
        at(c.press_on < 0 ? outside : comm.button[c.press_on].rect, 9);
        at(comm.button[c.release_on].rect, 8);
        EXPECT_EQ(Box_IR, c.key);
        // Every release drops the pressed icon, also when no command came of it; otherwise the
        // icon would look held down and could pair with a later release.
        EXPECT_EQ(comm_state.pressed, -1);
    }
}

TEST_F(CommandBar, NoIconReactsDuringA3DEffect) {
    render_3d_on = 1;
    render_mode = 1;
    // The same press and release on icon 1 sends key 13 in the click test, so a Box_IR of 0 here
    // is due to the running effect alone.
    at(comm.button[1].rect, 9);
    at(comm.button[1].rect, 8);
    EXPECT_EQ(Box_IR, 0);
    render_3d_on = 0;
}

TEST_F(CommandBar, CommandsOutsideTheTableDoNothing) {
    // Negative numbers and large ones have to be caught before they serve as an index. Status 1 is
    // set for each round because command 0 would change it to 2, so a number mistaken for that
    // command would show as well.
    for (int command : {12, 16, 255, -1, -100}) {
        SCOPED_TRACE(command);
        Box_IR = 0;
        g_pip_status = 1;
        vga_3th_comm_cmd(command);
        EXPECT_EQ(Box_IR, 0);
        EXPECT_EQ(g_pip_status, 1);
    }
}

TEST_F(CommandBar, Volume) {
    // Type 2 raises the volume with key 74 and type 1 lowers it with key 70. A pause suppresses
    // both key and bar, while mute suppresses only the bar. The command does not check the upper
    // limit: at 100 the key is still sent.
    struct Case {
        const char* what;
        int volume;
        bool paused, muted;
        int type;
        uint8_t key;
        int bar;  // 1 shown by the command
    } cases[] = {
        {"up", 50, false, false, 2, 74, 1},
        {"up at 100 still sends the key", 100, false, false, 2, 74, 1},
        {"down", 50, false, false, 1, 70, 1},
        {"while paused no key", 50, true, false, 2, 0, 0},
        {"while muted the key goes on", 50, false, true, 1, 70, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Box_IR = 0;
        comm_state.vol_bar_shown = 0;
        g_BBEVolume = c.volume;
        g_paused_flag = c.paused;
        MuteFlag = c.muted;
        vga_3th_comm_vol(c.type);
        EXPECT_EQ(Box_IR, c.key);
        EXPECT_EQ(comm_state.vol_bar_shown, c.bar);
    }
    g_paused_flag = 0;
    MuteFlag = 0;
}

TEST_F(CommandBar, VolumeHalvesOfTheIcon) {
    // The two rectangles share a row and a size but give different keys, so the place of the
    // pointer decides the direction: its middle is at x 1029 for down and 1129 for up.
    const Rect_3th down{992, 630, 75, 51}, up{1092, 630, 75, 51};
    at(down, 9);
    at(down, 8);
    EXPECT_EQ(Box_IR, 70);
    Box_IR = 0;
    at(up, 9);
    at(up, 8);
    EXPECT_EQ(Box_IR, 74);
    EXPECT_EQ(comm_state.vol_bar_shown, 1);
    // The bar hides once the pointer leaves the volume icons.
    at(Rect_3th{600, 300, 10, 10}, 8);
    // Leaving the icons puts the bar into state 2, which is neither shown (1) nor the 0 of the
    // start.
    EXPECT_EQ(comm_state.vol_bar_shown, 2);
}

TEST_F(CommandBar, VideoFullScreenCommand) {
    vga_3th_comm_cmd(0);
    EXPECT_EQ(g_pip_status, 2);
}

class OrderBackup : public ::testing::Test {
  protected:
    boxtest::TempRoot root_;
    void SetUp() override {
        saved_ = order_song;
        empty_list();
        // With the saved order zeroed, a slot that still reads 0 proves that nothing was copied
        // into it.
        memset(g_Play_List_bak, 0, sizeof g_Play_List_bak);
    }
    void TearDown() override {
        order_song = saved_;
        empty_list();
    }
    // Count, play position and append position change together under the lock, so nobody can see
    // an empty list with an old position.
    static void empty_list() {
        PlayList_Lock();
        OrderSongCount = 0;
        g_cur_point = 0;
        g_save_point = 0;
        PlayList_Unlock();
    }
    // The number must have eight characters, since that many are copied without a terminator. The
    // slot is read under the same lock as the append, so it is the place the song really got. The
    // backup is called only after the lock is released.
    void order(const char* number) {
        SongData s{};
        memcpy(s.number, number, 8);
        PlayList_Lock();
        const int slot = g_save_point;
        PlayList_Append_Locked(&s);
        PlayList_Unlock();
        VGA_3th_Add_PlayList_BackupData(slot);
    }
    Order_Song saved_;
};

TEST_F(OrderBackup, OrderWhileShuffledIsAppendedToTheSavedOrder) {
    order("00000001");
    order("00000002");
    // The last digit would be '2' had the song been copied. Outside a shuffle the list itself is
    // the order and no second copy is kept up to date.
    EXPECT_EQ(g_Play_List_bak[1].number[7], 0) << "not shuffled: the saved order stays";
    order_song.shuffled = 1;
    order("00000003");
    EXPECT_EQ(memcmp(g_Play_List_bak[2].number, "00000003", 8), 0);
    order("00000004");
    EXPECT_EQ(memcmp(g_Play_List_bak[3].number, "00000004", 8), 0);
}

TEST_F(OrderBackup, AnotherEditEndsTheShuffle) {
    order_song.shuffled = 1;
    // Any other edit makes the saved order stale, so the shuffle is given up and later orders are
    // no longer added to it.
    VGA_3th_Reset_PlayList_BackupData();
    EXPECT_EQ(order_song.shuffled, 0);
    order("00000001");
    order("00000002");
    EXPECT_EQ(g_Play_List_bak[1].number[0], 0) << "a later order no longer touches the saved order";
}

}  // namespace

#include "host_control.h"
#include "nexus_host.h"
#include "packs.h"
#include "pictures.h"
#include "touch_fixture.h"

namespace {

class InterfaceStart : public dtest::TouchInterfaceTest {};

TEST_F(InterfaceStart, StartOpensTheMainPageAndMakesOnePictureThread) {
    vga_3th_init(0);
    EXPECT_EQ(KX20_CUR_INIT_PROC, vga_3th_init_main);
    EXPECT_EQ(KX20_ESC_PROC, vga_3th_init_main);
    EXPECT_EQ(KX20_CUR_PROC, vga_3th_void);
    EXPECT_EQ(g_BG_play_flag, 1);
    EXPECT_NE(comm.button[1].image[0].surface, nullptr) << "the bar's pack is loaded";
    // A second start must find the picture thread running and not make another one, so the counter
    // stays at 1.
    vga_3th_init(0);
    EXPECT_EQ(g_picture_thread_starts, 1);
}

TEST_F(InterfaceStart, LanguageRestartOpensNoPage) {
    // The flag marks a restart caused by a change of language. It is used up by the start, which
    // reloads the packs but leaves it to others to open a page, so the init procedure stays null.
    Language_Flag = 1;
    vga_3th_init(0);
    EXPECT_EQ(Language_Flag, 0);
    EXPECT_EQ(KX20_CUR_INIT_PROC, nullptr);
    EXPECT_EQ(g_BG_play_flag, 0);
    EXPECT_NE(comm.button[1].image[0].surface, nullptr) << "the packs are loaded all the same";
}

TEST_F(InterfaceStart, ReleaseThenStartLeavesTheSurfaceCount) {
    vga_3th_init(0);
    // The count is taken after a complete start, so surfaces that are made once and kept are
    // already included. Releasing must lower it and the next start must reach the same number: a
    // higher one would be a leak.
    const size_t live = NexusHost_LiveSurfaceCount();
    vga_3th_init(1);
    EXPECT_LT(NexusHost_LiveSurfaceCount(), live);
    vga_3th_init(0);
    EXPECT_EQ(NexusHost_LiveSurfaceCount(), live);
}

// The main page frees the search packs a list screen loaded; another screen keeps them.
TEST_F(InterfaceStart, MainPageFreesTheSearchPacks) {
    vga_3th_init(0);
    g_pip_status = 1;
    // The other screen comes first and must keep the packs. They are loaded afresh in each round,
    // so the main page's round does not depend on the one before.
    for (void (*screen)(int) : {VGA_3th_Init_Favor, vga_3th_init_main}) {
        SCOPED_TRACE(screen == vga_3th_init_main ? "main page" : "another screen");
        norvo_vga_3th_read_singer_search_icon(0);
        ASSERT_NE(search.method_icon[0].surface, nullptr);
        const size_t live = NexusHost_LiveSurfaceCount();
        KX20_CUR_INIT_PROC = screen;
        // A turn without any input is enough: the dispatcher frees the packs on account of the
        // screen now set, not because of a touch.
        Proc_VGA_3th(0, 0, 0);
        if (screen == vga_3th_init_main) {
            EXPECT_EQ(search.method_icon[0].surface, nullptr);
            EXPECT_LT(NexusHost_LiveSurfaceCount(), live);
        } else {
            EXPECT_NE(search.method_icon[0].surface, nullptr);
        }
    }
}

TEST_F(InterfaceStart, PointerPicturesComeFromTheSkin) {
    vga_3th_read_mouse_buf(0);
    ASSERT_NE(g_mouse_surface1.mem.buffer, nullptr);
    const std::vector<uint8_t> f = kx20pictures::PointerFile(true);
    // Pixel (2, 10) of the over-item pointer lies inside the arrow.
    const size_t i = size_t(10 * 32 + 2) * 4;
    // The file stores transparency in its first byte, from 0 for visible to 127 for invisible,
    // followed by red, green and blue. The formula turns it into alpha: 0 gives 254 and 127 gives
    // 0.
    const uint32_t want = uint32_t(254 - 2 * f[i]) << 24 | uint32_t(f[i + 1]) << 16 | uint32_t(f[i + 2]) << 8 | f[i + 3];
    const auto* px = static_cast<const uint8_t*>(g_mouse_surface1.mem.buffer) + 10 * g_mouse_surface1.mem.pitch;
    EXPECT_EQ(reinterpret_cast<const uint32_t*>(px)[2], want);
}

uint32_t work_pixel(int x, int y) {
    NEXUS_SurfaceMemory mem;
    NEXUS_Surface_GetMemory(g_surface_tbuf, &mem);
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(mem.buffer) + size_t(y) * mem.pitch)[x];
}

// The first draw on a new screen lays the bar's light strip (55 rows) under the logo's
// rectangle (rows 10..59): only the strip's own rows are blended, no blit is refused.
TEST_F(InterfaceStart, LogoOnANewScreenTakesOnlyTheLightStripsRows) {
    vga_3th_init(0);
    ASSERT_NE(comm.light.surface, nullptr);
    // A procedure that no other test uses makes the logo code treat this as a new screen.
    KX20_CUR_INIT_PROC = [](int) {};
    // The host writes refused blits to the error output, so an empty capture means that every blit
    // was accepted.
    testing::internal::CaptureStderr();
    VGA_DrawLogoAnimation();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Frames 1..70 at 33 ms, then the still frame (30) held 10 s; a new screen starts with the still frame.
TEST_F(InterfaceStart, LogoAnimationAndItsStillFrame) {
    // The clock runs 50 times faster, so a hold of 10 seconds passes in about 0.2 seconds.
    Host_SetClockSpeed(50);
    void (*screen)(int) = [](int) {};
    KX20_CUR_INIT_PROC = screen;
    struct Seen {
        uint64_t at;
        int frame;
    };
    std::vector<Seen> seen;
    const uint64_t start = VGA_3th_Now_Ms();
    // Until the frame after the second hold, however slowly the turns come (bounded).
    auto after_second_hold = [&] {
        for (size_t k = 0; k + 2 < seen.size(); ++k)
            if (seen[k].frame == 69 && seen[k + 1].frame == 29) return true;
        return false;
    };
    while (!after_second_hold() && VGA_3th_Now_Ms() - start < 120000) {
        VGA_DrawLogoAnimation();
        // Each logo picture has its own red value, 40 + 3 * frame, so the frame can be read from
        // one pixel: 127 gives (127 - 40) / 3 = 29.
        const int frame = int(((work_pixel(20, 20) >> 16) & 0xFF) - 40) / 3;
        // Only changes are stored, each with the time it was first seen, so the distance between
        // two entries is how long the earlier frame stayed.
        if (seen.empty() || seen.back().frame != frame) seen.push_back({VGA_3th_Now_Ms() - start, frame});
        Host_SleepMs(5);
    }
    Host_SetClockSpeed(1);
    // A slow machine may skip frames, so fewer than the full series is accepted, and the loop
    // below only asks that the numbers rise.
    ASSERT_GE(seen.size(), 40u);
    EXPECT_EQ(seen[0].frame, 29) << "a new screen shows the still frame";
    size_t i = 1;
    // 100 ms are allowed for the turns not falling exactly on the 10 second mark.
    EXPECT_GE(seen[i].at, 9900u) << "held 10 s";
    int last = -1;
    // The loop stops one entry after frame 69, so i then points at the still frame that follows
    // it.
    for (; i < seen.size() && last != 69; ++i) {
        EXPECT_GT(seen[i].frame, last);
        last = seen[i].frame;
    }
    EXPECT_EQ(last, 69);
    ASSERT_LT(i + 1, seen.size());
    EXPECT_EQ(seen[i].frame, 29);
    EXPECT_GE(seen[i + 1].at - seen[i].at, 9900u) << "the still frame after the last is held 10 s";
    EXPECT_EQ(seen[i + 1].frame, 0);
}

}  // namespace

#include "vga_rig.h"

namespace {

// The interface after start-up, then icon 0 (video full screen) and the touch that brings it back.
TEST_F(InterfaceStart, ScreensOfTheBarAndTheFullScreenVideo) {
    Host_SetClockSpeed(20);
    vga_3th_init(0);
    g_pip_status = 1;
    Set_Time_Mouse(1);
    g_basic_setting.byte17 = 1;
    g_basic_setting.peripheral_device = '1';
    // Several turns without input let the interface draw itself before the picture is taken.
    for (int i = 0; i < 3; ++i) kx20_proc_mouse();
    std::vector<uint32_t> shot = vtest::ComposedShot("/tmp/touch_main.png");
    ASSERT_EQ(shot.size(), 1280u * 720u);
    // The bar's next-song icon and the logo differ from the background above the bar.
    const uint32_t above = shot[600 * 1280 + 640];
    EXPECT_NE(shot[670 * 1280 + 463], above) << "bar icons drawn";
    EXPECT_NE(shot[20 * 1280 + 20], shot[20 * 1280 + 640]) << "logo drawn";

    // Touch on icon 0 and its release: the video goes full screen.
    Rs232_touch_type1 = 2; Rs232_touch_type = 2;
    // The reverse of the uncalibrated mapping. The division rounds down, and the added 1 makes up
    // for it: 142 gives 455, which maps back to 142, while 454 would map to 141.
    const int raw_x = 142 * 4096 / 1280 + 1, raw_y = 670 * 4096 / 720 + 1;
    DataX = int16_t(raw_x);
    DataY = int16_t(raw_y);
    kx20_proc_mouse();
    // The first turn consumed the press, so the sample is written again for the release, now with
    // the lift flag.
    DataX = int16_t(raw_x);
    DataY = int16_t(raw_y);
    DataFlag2 = 1;
    kx20_proc_mouse();
    EXPECT_EQ(g_pip_status, 2);
    std::string reply = NexusHost_Screenshot("vga /tmp/touch_full_plain.png");
    EXPECT_EQ(reply.rfind("ok ", 0), 0u) << reply;
    vtest::KeepShot(Box_Path("/tmp/touch_full_plain.png"));
    int opaque = 0;
    // Counts every pixel with any alpha at all; a single leftover of the interface would cover the
    // video.
    for (uint32_t p : vtest::Display()) opaque += (p >> 24) != 0;
    EXPECT_EQ(opaque, 0) << "the graphics plane is transparent over the video";

    // The next touch brings the interface back with the bar's small window, and acts on nothing else.
    Box_IR = 0;
    DataX = int16_t(2048);
    DataY = int16_t(2048);
    // In full screen the coordinates are not mapped; this flag alone tells the dispatcher that a
    // touch has come. It is cleared after the turn so that the next one starts without a packet.
    DataFlag = 1;
    kx20_proc_mouse();
    DataFlag = 0;
    EXPECT_NE(g_pip_status, 2);
    EXPECT_EQ(Box_IR, 0);
    // One more turn lets the interface draw again before the second picture is taken.
    kx20_proc_mouse();
    shot = vtest::ComposedShot("/tmp/touch_back.png");
    ASSERT_EQ(shot.size(), 1280u * 720u);
    EXPECT_NE(shot[670 * 1280 + 463], above) << "the bar is back";
    Host_SetClockSpeed(1);
}

}  // namespace
