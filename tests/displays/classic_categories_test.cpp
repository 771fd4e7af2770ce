// The classic main screen and its category screens: hit-tests against the
// layout tables, what each Init installs, what each item chooses, the main
// mode button and background-video corner with their saved settings.
#include <gtest/gtest.h>
#include <string.h>

#include <iterator>

#include "box_test.h"
#include "classic_rig.h"
#include "catalogue/catalogue.h"
#include "catalogue/message_tables.h"
#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "host_control.h"
#include "kx20_vga/classic/classic_screens.h"
#include "kx20_vga/kx20_vga.h"
#include "kx20_vga/screen_3th.h"
#include "network/network.h"
#include "vga/classic.h"
#include "vga_rig.h"

namespace {

struct Screen {
    const char* name;
    void (*init)(int);
    void (*mouse)();
    void (*proc)();
    void (*parent)(int);
    int16_t (*layout)[4];
    int items;
    int title_row;
    int element;
    bool back_wins;
};

const Screen kScreens[] = {
    {"singer", KX20_VGA_Init_Singer, KX20_VGA_Proc_Singer_Mouse, KX20_VGA_Proc_Singer, KX20_VGA_Init_Main, VGA_Singer, 8,
     0, 1, true},
    {"language", KX20_VGA_Init_Language, KX20_VGA_Proc_Language_Mouse, KX20_VGA_Proc_Language, KX20_VGA_Init_Main,
     VGA_Language, 9, 10, 2, false},
    {"other language", KX20_VGA_Init_Other_Language, KX20_VGA_Proc_Other_Language_Mouse,
     KX20_VGA_Proc_Other_Language, KX20_VGA_Init_Language, VGA_Lang1, 3, 22, 3, false},
    {"advanced", KX20_VGA_Init_Advance, KX20_VGA_Proc_Advance_Mouse, KX20_VGA_Proc_Advance, KX20_VGA_Init_Main,
     VGA_Advance, 4, 23, 4, false},
    {"song type", KX20_VGA_Init_Songtype, KX20_VGA_Proc_Songtype_Mouse, KX20_VGA_Proc_Songtype, KX20_VGA_Init_Advance,
     VGA_Songtype, 8, 27, 5, false},
    {"dance", KX20_VGA_Init_Dance, KX20_VGA_Proc_Dance_Mouse, KX20_VGA_Proc_Dance, KX20_VGA_Init_Advance, VGA_Dance, 8,
     37, 6, true},
    {"top", KX20_VGA_Init_Top, KX20_VGA_Proc_Top_Mouse, KX20_VGA_Proc_Top, KX20_VGA_Init_Main, VGA_Top, 7, 46, 7,
     false},
};

class ClassicCategories : public ::testing::Test {
  protected:
    void SetUp() override {
        vtest::ClassicSurfacesUp(50);
        saved_basic_ = g_basic_setting;
        saved_setup_ = g_SetupData;
        saved_language_ = g_Language_Index;
        memcpy(saved_main_, VGA_Main, sizeof VGA_Main);
        for (const Screen& s : kScreens) memcpy(saved_layouts_[&s - kScreens], s.layout, sizeof(int16_t[4]) * s.items);
        // Every item far away unless a test places it.
        for (const Screen& s : kScreens)
            for (int i = 0; i < s.items; ++i) s.layout[i][0] = s.layout[i][1] = -1000;
        g_SetupData.VGA_BG = 1;
        g_Language_Index = 0;
        g_basic_setting.bg_video_clock = 0;
        g_vga_picture_index = 1;
        g_First_mode_index = 0;
        g_pic_name_index = 0;
        g_BG_File_flag = -1;
        g_begin_slide_flag = 0;
        Box_Key_Borad = 0;
        g_entry_or_leave_main_flag = 0;
        KX20_VGA_Init_Main(0);
        g_entry_or_leave_main_flag = 0;
    }
    void TearDown() override {
        g_basic_setting = saved_basic_;
        g_SetupData = saved_setup_;
        g_Language_Index = saved_language_;
        memcpy(VGA_Main, saved_main_, sizeof VGA_Main);
        for (const Screen& s : kScreens) memcpy(s.layout, saved_layouts_[&s - kScreens], sizeof(int16_t[4]) * s.items);
        First_Path = nullptr;
        First_path_size = 0;
        First_Pos_index = 0;
        g_First_mode_index = 0;
        ctest_classic::ForgetScreens();
        Host_SetClockSpeed(1000);
    }
    static void Hit(void (*mouse)(), int x, int y) { ctest_classic::Hit(mouse, x, y); }
    static void Click(const Screen& s, int item) {
        g_item_range = 1;
        g_item_index = item;
        s.proc();
    }
    // Byte n of the saved BasicSetting file.
    int SavedBasicByte(int n) {
        const std::string bytes = root_.read(std::string("/mnt/net1/vod_tarn/basicsetting") + SN + ".dat");
        return int(bytes.size()) > n ? uint8_t(bytes[size_t(n)]) : -1;
    }
    boxtest::TempRoot root_;
    BasicSetting saved_basic_;
    SetupData saved_setup_;
    int saved_language_;
    int16_t saved_main_[1250][4];
    int16_t saved_layouts_[std::size(kScreens)][9][4];
    vtest::Answerer scroller_{g_control_msg, {{1, 3}, {2, 0}}};
};

TEST_F(ClassicCategories, ItemSquaresReachFortyNinePixelsFromTheCentre) {
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(s.name);
        const int last = s.items - 1;
        s.layout[last][0] = 300;
        s.layout[last][1] = 200;
        struct Point {
            int dx, dy;
            bool hits;
        } points[] = {{49, 0, true},  {-49, 0, true},  {0, 49, true},  {0, -49, true}, {49, 49, true},
                      {50, 0, false}, {-50, 0, false}, {0, 50, false}, {0, -50, false}};
        for (const Point& p : points) {
            SCOPED_TRACE(testing::Message() << p.dx << "," << p.dy);
            Hit(s.mouse, 300 + p.dx, 200 + p.dy);
            EXPECT_EQ(g_item_range, p.hits ? 1 : 0);
            EXPECT_EQ(g_item_index, p.hits ? last : -1);
            EXPECT_EQ(g_chang_mouse_flag, p.hits ? 1 : 0);
        }
    }
}

TEST_F(ClassicCategories, TheBackButtonsEdgesMissAndOnlySingerAndDanceLetItWinOverAnItem) {
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(s.name);
        struct Point {
            int x, y;
            bool hits;
        } points[] = {{555, 398, false}, {635, 398, false}, {595, 358, false}, {595, 438, false},
                      {556, 359, true},  {634, 437, true}};
        for (const Point& p : points) {
            SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
            Hit(s.mouse, p.x, p.y);
            EXPECT_EQ(g_item_index, p.hits ? s.items : -1);
            EXPECT_EQ(g_item_range, p.hits ? 1 : 0);
        }
        // Item 0's square covers the back button.
        s.layout[0][0] = 595;
        s.layout[0][1] = 398;
        Hit(s.mouse, 595, 398);
        EXPECT_EQ(g_item_index, s.back_wins ? s.items : 0);
        s.layout[0][0] = s.layout[0][1] = -1000;
    }
}

TEST_F(ClassicCategories, OpeningInstallsTheScreenItsTitleAndItsElementAnimation) {
    struct Language {
        int index;
        int column;
    } languages[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-48, 0}};  // German and a stray byte read column 0
    for (const Screen& s : kScreens)
        for (const Language& l : languages) {
            SCOPED_TRACE(testing::Message() << s.name << " language " << l.index);
            g_Language_Index = l.index;
            g_current_search_type = 0;
            g_element_flag = 0;
            s.init(0);
            EXPECT_EQ(KX20_CUR_INIT_PROC, s.init);
            EXPECT_EQ(KX20_CUR_PROC_MOUSE.load(), s.mouse);
            EXPECT_EQ(KX20_CUR_PROC, s.proc);
            EXPECT_EQ(KX20_ESC_PROC, s.parent);
            EXPECT_STREQ(g_VGA_Current_tips, g_VGA_String_Tip[3 * s.title_row + l.column]);
            EXPECT_EQ(g_Element, s.items);
            EXPECT_EQ(g_Rotation_Element_Flag, 0) << "the composition started the element animation";
            EXPECT_EQ(g_Rotation_Element_Index, s.element);
            EXPECT_EQ(g_VGA_Rang_Point, s.layout);
            EXPECT_EQ(g_element_flag, 2);
            EXPECT_EQ(g_vga_picture_index, 2);
            const bool language = s.init == KX20_VGA_Init_Language || s.init == KX20_VGA_Init_Other_Language;
            EXPECT_EQ(g_current_search_type, language ? 3 : 0);
        }
    EXPECT_STREQ(g_VGA_String_Tip[3 * 0 + 2], "Singer");
    EXPECT_STREQ(g_VGA_String_Tip[3 * 37 + 2], "Dance");
}

TEST_F(ClassicCategories, ItemsChooseTheirCategoryCodes) {
    struct Case {
        const Screen& screen;
        char* code;
        const char* codes;
    } cases[] = {
        {kScreens[0], &g_VGA_Current_Singer_Type, "12345678"},
        {kScreens[1], &g_VGA_Current_Language, "12345678"},
        {kScreens[2], &g_VGA_Current_Language, "9AB"},
        {kScreens[4], &g_VGA_Current_Songtype, "12456789"},
        {kScreens[5], &g_VGA_Current_Dance, "12345678"},
        {kScreens[6], &g_VGA_Current_Top, "1234567"},
    };
    for (const Case& c : cases)
        for (int i = 0; c.codes[i]; ++i) {
            SCOPED_TRACE(testing::Message() << c.screen.name << " item " << i);
            c.screen.init(0);
            *c.code = 0;
            Click(c.screen, i);
            EXPECT_EQ(*c.code, c.codes[i]);
        }
}

TEST_F(ClassicCategories, ItemsThatOpenScreensAndTheBackButton) {
    struct Case {
        const Screen& screen;
        int item;
        void (*opens)(int);
    } cases[] = {
        {kScreens[1], 8, KX20_VGA_Init_Other_Language}, {kScreens[3], 1, KX20_VGA_Init_Songtype},
        {kScreens[3], 3, KX20_VGA_Init_Dance},          {kScreens[0], 8, KX20_VGA_Init_Main},
        {kScreens[2], 3, KX20_VGA_Init_Language},       {kScreens[4], 8, KX20_VGA_Init_Advance},
        {kScreens[5], 8, KX20_VGA_Init_Advance},        {kScreens[6], 7, KX20_VGA_Init_Main},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.name << " item " << c.item);
        c.screen.init(0);
        Click(c.screen, c.item);
        EXPECT_EQ(KX20_CUR_INIT_PROC, c.opens);
    }
}

TEST_F(ClassicCategories, KeysRangesOtherThanOneAndBackDuringASlideDoNothing) {
    const Screen& singer = kScreens[0];
    singer.init(0);
    g_VGA_Current_Singer_Type = 0;
    Box_Key_Borad = 7;
    Click(singer, 2);
    EXPECT_EQ(Box_Key_Borad, 0) << "the key is consumed";
    EXPECT_EQ(g_VGA_Current_Singer_Type, 0);
    g_item_range = 2;
    g_item_index = 2;
    singer.proc();
    EXPECT_EQ(g_VGA_Current_Singer_Type, 0);
    g_begin_slide_flag = 1;
    Click(singer, 8);
    EXPECT_EQ(KX20_CUR_INIT_PROC, singer.init) << "no back while a slide is under way";
    g_begin_slide_flag = 0;
    Click(singer, 8);
    EXPECT_EQ(KX20_CUR_INIT_PROC, KX20_VGA_Init_Main);
    EXPECT_EQ(KX20_ESC_PROC, nullptr);
    EXPECT_EQ(KX20_CUR_PROC_MOUSE.load(), KX20_VGA_Proc_Main_Mouse);
}

TEST_F(ClassicCategories, MainIconsOnTheRotatingPictureUseTheFrameMinusOneAs249) {
    // Icon i of frame 249 at a box of its own; frame 0 elsewhere.
    for (int i = 0; i < 5; ++i) {
        int16_t* r = VGA_Main[5 * 249 + i];
        r[0] = int16_t(10 + 100 * i), r[1] = 10, r[2] = int16_t(60 + 100 * i), r[3] = 60;
        int16_t* z = VGA_Main[i];
        z[0] = 0, z[1] = 200, z[2] = 50, z[3] = 250;
    }
    g_pic_name_index = -1;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        Hit(KX20_VGA_Proc_Main_Mouse, 396 + 35 + 100 * i, 212 + 35);
        EXPECT_EQ(g_item_range, 1);
        EXPECT_EQ(g_item_index, i);
        Hit(KX20_VGA_Proc_Main_Mouse, 396 + 10 + 100 * i, 212 + 35);
        EXPECT_EQ(g_item_range, 0) << "box edges are outside";
    }
    g_pic_name_index = 0;
    Hit(KX20_VGA_Proc_Main_Mouse, 396 + 35, 212 + 35);
    EXPECT_EQ(g_item_range, 0);
    Hit(KX20_VGA_Proc_Main_Mouse, 396 + 25, 212 + 225);
    EXPECT_EQ(g_item_index, 0);
}

TEST_F(ClassicCategories, MainIconsOnThePathSitAtTheirPoints) {
    // 100 points, point k at (200 + 10 k, 100 + 3 k): icons 20 points apart from point 90.
    int16_t path[200];
    for (int k = 0; k < 100; ++k) path[2 * k] = int16_t(200 + 10 * k), path[2 * k + 1] = int16_t(100 + 3 * k);
    First_Path = path;
    First_path_size = sizeof path;
    struct Case {
        int mode, first;
        int points[5];
    } cases[] = {{1, 90, {90, 10, 30, 50, 70}}, {2, 90, {90, 10, 30, 50, 70}}, {1, 0, {0, 20, 40, 60, 80}},
                 {1, 250, {50, 70, 90, 10, 30}}, {1, -30, {70, 90, 10, 30, 50}}};
    for (const Case& c : cases) {
        g_First_mode_index = c.mode;
        First_Pos_index = c.first;
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(testing::Message() << "mode " << c.mode << " first " << c.first << " icon " << i);
            const int px = 200 + 10 * c.points[i], py = 100 + 3 * c.points[i];
            Hit(KX20_VGA_Proc_Main_Mouse, px - 69, py + 89);
            EXPECT_EQ(g_item_range, 1);
            EXPECT_EQ(g_item_index, i);
            Hit(KX20_VGA_Proc_Main_Mouse, px + 54, py - 54);
            EXPECT_EQ(g_item_index, i);
            Hit(KX20_VGA_Proc_Main_Mouse, px + 55, py);
            EXPECT_NE(g_item_index, i);
            Hit(KX20_VGA_Proc_Main_Mouse, px, py + 90);
            EXPECT_NE(g_item_index, i);
        }
    }
    g_First_mode_index = 3;
    First_Pos_index = 90;
    Hit(KX20_VGA_Proc_Main_Mouse, 900, 270);
    EXPECT_EQ(g_item_range, 0) << "a mode above 2 tests nothing";
    Hit(KX20_VGA_Proc_Main_Mouse, 1200, 20);
    EXPECT_EQ(g_item_range, 0);
}

TEST_F(ClassicCategories, MainCornerModeButtonAndSlideArea) {
    g_First_mode_index = 0;
    Hit(KX20_VGA_Proc_Main_Mouse, 50, 50);
    EXPECT_EQ(g_item_index, 9);
    g_BG_File_flag = 1;  // this skin's video is missing
    Hit(KX20_VGA_Proc_Main_Mouse, 50, 50);
    EXPECT_EQ(g_item_range, 0) << "dead corner";
    Hit(KX20_VGA_Proc_Main_Mouse, 100, 50);
    EXPECT_EQ(g_item_range, 0);
    Hit(KX20_VGA_Proc_Main_Mouse, 1171, 1);
    EXPECT_EQ(g_item_index, 5);
    Hit(KX20_VGA_Proc_Main_Mouse, 1170, 20);
    EXPECT_EQ(g_item_range, 0);
    Hit(KX20_VGA_Proc_Main_Mouse, 1269, 40);
    EXPECT_EQ(g_item_range, 0);
    Hit(KX20_VGA_Proc_Main_Mouse, 201, 301);
    EXPECT_EQ(g_slide_area_flag, 1);
    EXPECT_EQ(g_item_range, 0);
    Hit(KX20_VGA_Proc_Main_Mouse, 1000, 301);
    EXPECT_EQ(g_slide_area_flag, 0);
}

TEST_F(ClassicCategories, ThreeModePressesComeBackToTheRotatingPictureEachSaved) {
    const int modes[] = {1, 2, 0};
    NEXUS_SurfaceHandle tbuf = g_surface_tbuf;
    for (int mode : modes) {
        SCOPED_TRACE(mode);
        // The composed background's strip under the icons, and something else on the work surface.
        vtest::Fill(g_tmp_tbuf[0], 0xFF123456);
        for (int i = 0; i < 1280 * 720; ++i) g_tbuf[i] = 0xFF000000;
        NEXUS_Surface_Flush(tbuf);
        Click({"main", nullptr, nullptr, KX20_VGA_Proc_Main, nullptr, nullptr, 0, 0, 0, false}, 5);
        EXPECT_EQ(g_First_mode_index, mode);
        EXPECT_EQ(g_basic_setting.classic_main_mode, mode);
        EXPECT_EQ(SavedBasicByte(18), mode);
        const uint32_t strip = g_tbuf[515 * 1280 + 500];
        if (mode == 0) EXPECT_EQ(strip, 0xFF123456u) << "strip copied back on the rotating picture";
        else EXPECT_EQ(strip, 0xFF000000u);
    }
}

TEST_F(ClassicCategories, TheCornerSwitchesTheBackgroundVideoAndSavesIt) {
    g_basic_setting.bg_video_clock = 0;
    const Screen main{"main", nullptr, nullptr, KX20_VGA_Proc_Main, nullptr, nullptr, 0, 0, 0, false};
    Click(main, 9);
    EXPECT_EQ(g_basic_setting.bg_video_clock, 1);
    EXPECT_EQ(SavedBasicByte(20), 1);
    Click(main, 9);
    EXPECT_EQ(g_basic_setting.bg_video_clock, 0);
    EXPECT_EQ(SavedBasicByte(20), 0);
}

TEST_F(ClassicCategories, MainItemsOpenTheirScreens) {
    struct Case {
        int item;
        void (*opens)(int);
    } cases[] = {{1, KX20_VGA_Init_Singer}, {2, KX20_VGA_Init_Language}, {3, KX20_VGA_Init_Advance},
                 {4, KX20_VGA_Init_Top}};
    const Screen main{"main", nullptr, nullptr, KX20_VGA_Proc_Main, nullptr, nullptr, 0, 0, 0, false};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        KX20_VGA_Init_Main(0);
        EXPECT_EQ(KX20_ESC_PROC, nullptr);
        EXPECT_EQ(g_entry_or_leave_main_flag, 2) << "the next composition leaves the main screen";
        g_entry_or_leave_main_flag = 0;
        Click(main, c.item);
        EXPECT_EQ(KX20_CUR_INIT_PROC, c.opens);
        EXPECT_EQ(KX20_ESC_PROC, KX20_VGA_Init_Main);
    }
}

}  // namespace
