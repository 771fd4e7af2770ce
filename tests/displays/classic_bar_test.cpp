// The classic common bar: its hit-test with the video and preview windows,
// the keys and screens its buttons give, the buttons a preview, a trace or a
// login block, the preview tip beside the window, dragging and closing the
// preview window, and the pointer kept off the work surface.
#include <gtest/gtest.h>
#include <string.h>

#include "box_test.h"
#include "classic_rig.h"
#include "catalogue/catalogue.h"
#include "catalogue/message_tables.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "host_control.h"
#include "kx20_vga/classic/classic_screens.h"
#include "kx20_vga/kx20_vga.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/songlist_3th.h"
#include "network/network.h"
#include "player/player.h"
#include "tv/tv.h"
#include "vga/classic.h"
#include "vga_rig.h"

namespace {

// Button i: box (100 i + 10, 620) .. (100 i + 90, 700), ends excluded.
void PlaceButtons() {
    for (int i = 0; i < 10; ++i) {
        VGA_FunctionButtons1[i][0] = int16_t(100 * i + 10);
        VGA_FunctionButtons1[i][1] = 620;
        VGA_FunctionButtons1[i][2] = int16_t(100 * i + 90);
        VGA_FunctionButtons1[i][3] = 700;
    }
}

class ClassicBar : public ::testing::Test {
  protected:
    void SetUp() override {
        vtest::ClassicSurfacesUp(50);
        memcpy(saved_buttons_, VGA_FunctionButtons1, sizeof saved_buttons_);
        memcpy(saved_pip_, VGA_Pip_Position, sizeof saved_pip_);
        saved_setup_ = g_SetupData;
        PlaceButtons();
        g_SetupData.VGA_BG = 1;
        g_proc_drinks_flag = 0;
        g_pip_status = 0;
        g_pip_mode_back = 0;
        g_vga_preview_flag = 0;
        g_proc_preview_flag = 0;
        g_vga_picture_index = 1;
        g_DataIndex = 0;
        g_registration_mode = 0;
        g_other_pop_flag = 0;
        g_save_mousex = -1;
        g_save_mousey = -1;
        for (auto& e : g_mouse_effect) e = 0;
        Box_IR = 0;
        KX20_VGA_Init_Singer(0);
    }
    void TearDown() override {
        memcpy(VGA_FunctionButtons1, saved_buttons_, sizeof saved_buttons_);
        memcpy(VGA_Pip_Position, saved_pip_, sizeof saved_pip_);
        g_SetupData = saved_setup_;
        g_vga_preview_flag = 0;
        g_pip_status = 0;
        ctest_classic::ForgetScreens();
        preview_tip_surface(1);
        Host_SetClockSpeed(1000);
    }
    static void Hit(int x, int y) { ctest_classic::Hit(KX20_Proc_Common_Mouse, x, y); }
    static void Press(int button) {
        g_item_range = 3;
        g_item_index = button;
        KX20_Proc_Common();
    }
    // A preview playing on a list screen, its window at x, y.
    static void PreviewAt(int x, int y) {
        g_vga_picture_index = 3;
        g_vga_preview_flag = 3;
        g_proc_preview_flag = 0;
        g_align = 0;
        g_preview_x = x;
        g_preview_y = y;
    }
    boxtest::TempRoot root_;
    int16_t saved_buttons_[10][4];
    int16_t saved_pip_[4][4];
    SetupData saved_setup_;
    vtest::Answerer scroller_{g_control_msg, {{1, 3}, {2, 0}}};
};

TEST_F(ClassicBar, ButtonsHitInsideTheirBoxesOnlyAndNotUnderTheDrinksScreen) {
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        Hit(100 * i + 11, 621);
        EXPECT_EQ(g_item_range, 3);
        EXPECT_EQ(g_item_index, i);
        EXPECT_EQ(g_chang_mouse_flag, 1);
        EXPECT_EQ(g_mouse_effect[i], 11);
        for (auto [x, y] : {std::pair{100 * i + 10, 650}, {100 * i + 90, 650}, {100 * i + 50, 620}, {100 * i + 50, 700}}) {
            Hit(x, y);
            EXPECT_EQ(g_item_range, 0) << x << "," << y;
        }
    }
    // A running animation with 5 or more steps left is not restarted; one below 5 is.
    g_mouse_effect[2] = 5;
    Hit(250, 650);
    EXPECT_EQ(g_mouse_effect[2], 5);
    g_mouse_effect[2] = 4;
    Hit(250, 650);
    EXPECT_EQ(g_mouse_effect[2], 11);
    // Drinks screen: nothing, and the video window is not tested either.
    g_proc_drinks_flag = 1;
    VGA_Pip_Position[0][0] = 0, VGA_Pip_Position[0][1] = 600, VGA_Pip_Position[0][2] = 400, VGA_Pip_Position[0][3] = 120;
    g_mouse_effect[1] = 0;
    Hit(150, 650);
    EXPECT_EQ(g_item_range, 0);
    EXPECT_EQ(g_chang_mouse_flag, 0);
    EXPECT_EQ(g_mouse_effect[1], 0);
    g_proc_drinks_flag = 0;
}

TEST_F(ClassicBar, TheVideoWindowIsButtonTenOutsideFullScreen) {
    VGA_Pip_Position[0][0] = 425, VGA_Pip_Position[0][1] = 7, VGA_Pip_Position[0][2] = 400, VGA_Pip_Position[0][3] = 225;
    VGA_Pip_Position[1][0] = 904, VGA_Pip_Position[1][1] = 27, VGA_Pip_Position[1][2] = 339, VGA_Pip_Position[1][3] = 168;
    struct Case {
        int status, x, y;
        bool hits;
    } cases[] = {{0, 426, 8, true},   {0, 425, 100, false}, {0, 824, 231, true}, {0, 825, 100, false},
                 {1, 905, 28, true},  {1, 500, 100, false}, {2, 500, 100, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.status << " " << c.x << "," << c.y);
        g_pip_status = c.status;
        Hit(c.x, c.y);
        EXPECT_EQ(g_item_index, c.hits ? 10 : -1);
        EXPECT_EQ(g_item_range, c.hits ? 3 : 0);
    }
}

TEST_F(ClassicBar, KeyButtonsReachTheDispatcherAlwaysOthersAreBlocked) {
    const int keys[10] = {17, 13, 95, 4, 5, -1, -1, -1, 70, 74};
    struct Block {
        const char* what;
        void (*set)(bool);
    } blocks[] = {
        {"preview on a list", [](bool on) { g_vga_preview_flag = on ? 3 : 0; g_vga_picture_index = on ? 3 : 2; }},
        {"handwriting trace", [](bool on) { g_DataIndex = on ? 4 : 0; }},
        {"favourites login", [](bool on) { g_registration_mode = on ? 1 : 0; }},
    };
    for (const Block& b : blocks) {
        SCOPED_TRACE(b.what);
        KX20_VGA_Init_Singer(0);
        b.set(true);
        for (int i = 0; i < 10; ++i) {
            if (keys[i] < 0) continue;
            Box_IR = 0;
            Press(i);
            EXPECT_EQ(Box_IR, keys[i]) << "button " << i;
        }
        // Main screen and full screen do nothing.
        Press(7);
        EXPECT_EQ(KX20_CUR_INIT_PROC, KX20_VGA_Init_Singer);
        g_pip_status = 0;
        Press(10);
        EXPECT_EQ(g_pip_status, 0);
        b.set(false);
    }
    // Unblocked: main screen, then full screen remembering the window.
    Press(7);
    EXPECT_EQ(KX20_CUR_INIT_PROC, KX20_VGA_Init_Main);
    Press(7);
    EXPECT_EQ(KX20_CUR_INIT_PROC, KX20_VGA_Init_Main) << "nothing on the main screen";
    g_pip_status = 1;
    Press(10);
    EXPECT_EQ(g_pip_status, 2);
    EXPECT_EQ(g_pip_mode_back, 1);
    g_pip_mode_back = 0;
    Press(10);
    EXPECT_EQ(g_pip_mode_back, 0) << "nothing when already full screen";
    // With the Other pop-up open the main button only closes the pop-up.
    KX20_VGA_Init_Singer(0);
    g_other_pop_flag = 1;
    Press(7);
    EXPECT_EQ(KX20_CUR_INIT_PROC, KX20_VGA_Init_Singer);
    g_other_pop_flag = 0;
    Box_IR = 0;
    g_item_range = 1;
    g_item_index = 0;
    KX20_Proc_Common();
    EXPECT_EQ(Box_IR, 0) << "only range 3 acts";
}

TEST_F(ClassicBar, TheTipSitsBelowAWindowUpToY300AndAboveBelowThat) {
    preview_tip_surface(0);
    ASSERT_NE(g_preview_tip.surface, nullptr);
    vtest::Fill(g_preview_tip, 0xFF00FF00);  // an opaque green tip, saved background below it
    const uint32_t back = 0xFF202020;
    for (int i = 0; i < 1280 * 720; ++i) g_tbuf[i] = back;
    NEXUS_Surface_Flush(g_surface_tbuf);
    struct Case {
        int y, tipy;
    } cases[] = {{300, 525}, {301, 269}, {4, 229}, {491, 459}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        PreviewAt(100, c.y);
        Disp_preview_tip(1);
        EXPECT_EQ(g_preview_tipy, c.tipy);
        EXPECT_EQ(g_preview_tipx, 172);
        EXPECT_EQ(g_tbuf[size_t(c.tipy + 5) * 1280 + 180], 0xFF00FF00u);
        EXPECT_EQ(g_tbuf[size_t(c.tipy + 5) * 1280 + 171], back);
        EXPECT_EQ(vtest::Display()[size_t(c.tipy + 5) * 1280 + 180] & 0xFFFFFF, 0x00FF00u) << "on the screen";
        Disp_preview_tip(0);
        EXPECT_EQ(g_tbuf[size_t(c.tipy + 5) * 1280 + 180], back) << "the background is back";
        EXPECT_EQ(vtest::Pixel(g_preview_tip, 8, 0), 0xFF00FF00u) << "the tip kept";
    }
    // Removing a tip that is not shown changes nothing.
    g_tbuf[size_t(525 + 5) * 1280 + 180] = 0xFF0000FF;
    PreviewAt(100, 300);
    Disp_preview_tip(0);
    EXPECT_EQ(g_tbuf[size_t(525 + 5) * 1280 + 180], 0xFF0000FFu);
}

TEST_F(ClassicBar, TheTipPictureOrItsTextWhenThePictureIsMissing) {
    std::vector<uint32_t> picture(256 * 32, 0xFF3366AA);
    root_.write("/mnt/net1/vod_tarn/kx20/img1/preview_tip.pcx", vtest::Raw(picture));
    preview_tip_surface(0);
    EXPECT_EQ(vtest::Pixel(g_preview_tip, 100, 10), 0xFF3366AAu);
    EXPECT_EQ(vtest::Pixel(g_preview_tip, 100, 40), 0x7F7F7F7Fu);
    // Missing: the English tip text, white ink with a blue edge, clear around it.
    root_.write("/mnt/net1/vod_tarn/kx20/img1/preview_tip.pcx", "");
    const char* saved = preview_str[0];
    preview_str[0] = "Pri. order col. ";
    ASSERT_TRUE(vtest::SparseFonts(root_.path("/mnt/net1/vod_tarn/font"), {"Pri. order col. "}));
    preview_tip_surface(0);
    preview_str[0] = saved;
    int white = 0, clear = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x) {
            const uint32_t p = vtest::Pixel(g_preview_tip, x, y);
            if (y < 32 && p != 0 && (p >> 16 & 0xFF) > 0xC0 && (p & 0xFF) > 0xC0) ++white;
            if (y < 32 && p == 0) ++clear;
            if (y >= 32) {
                ASSERT_EQ(p, 0x7F7F7F7Fu) << x << "," << y;
            }
        }
    EXPECT_GT(white, 100);
    EXPECT_GT(clear, 4000) << "clear between the letters";
}

TEST_F(ClassicBar, ThePreviewWindowFollowsAFingerFromSeventeenPixels) {
    PreviewAt(300, 200);
    preview_tip_surface(0);
    g_preview_offsetx = 50;
    g_preview_offsety = 40;
    g_save_mousex = 350;
    g_save_mousey = 240;
    g_preview_slide_flag = 0;
    Hit(366, 256);  // 16 px on both axes
    EXPECT_EQ(g_item_index, 11);
    EXPECT_EQ(g_slide_area_flag, 1);
    EXPECT_EQ(g_preview_x, 300);
    EXPECT_EQ(g_preview_y, 200);
    EXPECT_EQ(g_preview_slide_flag, 0);
    Hit(367, 240);
    EXPECT_EQ(g_preview_x, 317);
    EXPECT_EQ(g_preview_y, 200);
    EXPECT_EQ(g_preview_slide_flag, 1);
    EXPECT_EQ(g_preview_tipx, 317 + 72) << "the tip follows";
    // Clamped to x 4..876, y 4..491.
    struct Drag {
        int wx, wy, ox, oy, px, py, x, y;
    } drags[] = {{317, 200, 300, 200, 320, 220, 20, 20},
                 {20, 20, 390, 200, 391, 219, 4, 19},
                 {870, 480, 1, 1, 1000, 600, 876, 491}};
    for (const Drag& d : drags) {
        SCOPED_TRACE(testing::Message() << d.px << "," << d.py);
        g_preview_x = d.wx, g_preview_y = d.wy;
        g_preview_offsetx = d.ox, g_preview_offsety = d.oy;
        g_save_mousex = 200;
        Hit(d.px, d.py);
        EXPECT_EQ(g_preview_x, d.x);
        EXPECT_EQ(g_preview_y, d.y);
    }
    // Nothing of the window while the opening animation runs or on a category screen.
    g_proc_preview_flag = 1;
    Hit(1000, 600);
    EXPECT_EQ(g_item_index, -1);
    g_proc_preview_flag = 0;
    g_vga_picture_index = 2;
    Hit(1000, 600);
    EXPECT_EQ(g_item_index, -1);
}

TEST_F(ClassicBar, TheTipZonesLightThePointerWhereTheyAct) {
    PreviewAt(300, 100);  // tip below at y 325, x 372
    g_preview_tipx = 372;
    g_preview_tipy = 325;
    struct Case {
        int dx;
        bool list, ordered, favourites;
    } cases[] = {{1, true, true, true},     {79, true, true, true},    {80, false, false, false},
                 {81, true, false, true},   {175, true, false, true},  {176, false, false, false},
                 {177, true, false, false}, {255, true, false, false}, {256, false, false, false}};
    struct Screen {
        void (*mouse)();
        int column;
    } screens[] = {{KX20_VGA_Proc_Singer_Mouse, 0}, {KX20_VGA_Proc_Inquery_Mouse, 1}, {KX20_VGA_Proc_Collection, 2}};
    for (const Screen& s : screens)
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "screen " << s.column << " dx " << c.dx);
            KX20_CUR_PROC_MOUSE = s.mouse;
            Hit(372 + c.dx, 326);
            const bool lit = s.column == 0 ? c.list : s.column == 1 ? c.ordered : c.favourites;
            EXPECT_EQ(g_chang_mouse_flag, lit ? 1 : 0);
        }
    KX20_CUR_PROC_MOUSE = KX20_VGA_Proc_Singer_Mouse;
    Hit(380, 325);
    EXPECT_EQ(g_chang_mouse_flag, 0) << "the strip starts below its top row";
    Hit(380, 376);
    EXPECT_EQ(g_chang_mouse_flag, 1);
    Hit(380, 377);
    EXPECT_EQ(g_chang_mouse_flag, 0);
}

TEST_F(ClassicBar, PreviewExitShrinksTheWindowAndWaitsForThePlayerToTakeTheStop) {
    PreviewAt(300, 200);
    g_preview_width_step = 80;
    g_preview_alpha = 127;
    g_proc_preview_flag = 0;
    vtest::Answerer player{g_vga_preview_flag, {{2, 0}}};
    Press(11);
    EXPECT_EQ(g_vga_preview_flag, 0) << "the stop was taken";
    EXPECT_GE(player.requests, 1);
    EXPECT_EQ(g_preview_alpha, 127);
    EXPECT_EQ(g_preview_width_step, 0);
    EXPECT_EQ(g_proc_preview_flag, 0);
}

TEST_F(ClassicBar, PreviewExitGoesOnWhenThePlayerNeverAnswers) {
    PreviewAt(300, 200);
    Host_SetClockSpeed(1000);
    Preview_Exit();
    EXPECT_NE(g_vga_preview_flag, 2);
}

TEST_F(ClassicBar, ThePointerIsDrawnOnTheScreenNeverIntoTheWorkSurface) {
    const uint32_t back = 0xFF405060;
    for (int i = 0; i < 1280 * 720; ++i) g_tbuf[i] = back;
    NEXUS_Surface_Flush(g_surface_tbuf);
    vtest::Fill(g_mouse_surface, 0xFFFF0000);
    vtest::Fill(g_mouse_surface1, 0xFF0000FF);
    update_disp(0, 0, 1280, 720);
    for (int lit : {0, 1}) {
        SCOPED_TRACE(lit);
        g_chang_mouse_flag = lit;
        g_old_cur_mousex = g_cur_mousex.load();
        g_old_cur_mousey = g_cur_mousey.load();
        g_cur_mousex = 600 + 100 * lit;
        g_cur_mousey = 300;
        KX20_show_mouse();
        const std::vector<uint32_t> shown = vtest::Display();
        EXPECT_EQ(shown[size_t(310) * 1280 + 610 + 100 * lit] & 0xFFFFFF, lit ? 0x0000FFu : 0xFF0000u);
        EXPECT_EQ(g_tbuf[size_t(310) * 1280 + 610 + 100 * lit], back);
        if (lit) {
            EXPECT_EQ(shown[size_t(310) * 1280 + 610] & 0xFFFFFF, back & 0xFFFFFF) << "last turn's erased";
        }
    }
    for (int i = 0; i < 1280 * 720; ++i) ASSERT_EQ(g_tbuf[i], back) << i;
}

}  // namespace
