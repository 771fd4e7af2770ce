// The classic main page's animation and the category screens' planets, over
// skin files written here from their layouts: raw A8R8G8B8 frames whose colour
// codes which frame they are, and int16 tracks.
#include <gtest/gtest.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "box_test.h"
#include "classic_rig.h"
#include "core/core_services.h"
#include "host_control.h"
#include "kx20_vga/classic/classic_rotation.h"
#include "kx20_vga/classic/classic_screens.h"
#include "kx20_vga/kx20_vga.h"
#include "vga/classic.h"
#include "pictures.h"
#include "vga_rig.h"

namespace {

const std::string kSkin = "/mnt/vod_tarn/kx20/img1/";

std::string Solid(int pixels, uint32_t colour) { return vtest::Raw(std::vector<uint32_t>(size_t(pixels), colour)); }

std::string Int16s(const std::vector<int>& values) {
    std::string out;
    for (int v : values) {
        const uint16_t u = uint16_t(int16_t(v));
        out.push_back(char(u & 0xFF));
        out.push_back(char(u >> 8));
    }
    return out;
}

// A track file: count, then the points.
constexpr int kCountOfPoints = -100000;
std::string Track(const std::vector<std::pair<int, int>>& points, int count = kCountOfPoints) {
    std::vector<int> v{count == kCountOfPoints ? int(points.size()) : count};
    for (auto [x, y] : points) {
        v.push_back(x);
        v.push_back(y);
    }
    return Int16s(v);
}

uint32_t Work(int x, int y) { return g_tbuf[size_t(y) * 1280 + size_t(x)] & 0xFFFFFFu; }

constexpr uint32_t kBackground = 0xFF101010u;
uint32_t RotationColour(int frame) { return 0xFF000000u | uint32_t(0x010000 + frame); }
uint32_t IconColour(int icon) { return 0xFF000000u | uint32_t(0x200000 + 0x1000 * icon); }
uint32_t LabelColour(int icon) { return 0xFF000000u | uint32_t(0x300000 + 0x1000 * icon); }
uint32_t PlanetColour(int planet) { return 0xFF000000u | uint32_t(0x400000 + 0x100 * planet); }

class ClassicRotation : public ::testing::Test {
  protected:
    void SetUp() override {
        vtest::ClassicSurfacesUp(50);
        saved_basic_ = g_basic_setting;
        saved_setup_ = g_SetupData;
        g_SetupData.VGA_BG = 1;
        g_SetupData.Language = '0';
        vtest::Fill(g_tmp_tbuf[0], kBackground);
        Background();
        g_cur_mousex = 0;
        g_cur_mousey = 0;
        g_other_pop_flag = 0;
        g_First_direction = 1;
        First_Pos_index = 0;
        First_self_index = 1;
        First_self_delay = 0;
    }
    void TearDown() override {
        KX20_Create_First(1);
        KX20_Create_Second(1);
        g_basic_setting = saved_basic_;
        g_SetupData = saved_setup_;
        g_First_mode_index = 0;
        g_Element = 0;
        g_Rotation_Element_Index = 0;
        g_VGA_Rang_Point = nullptr;
        g_element_flag = 0;
        ctest_classic::ForgetScreens();
    }
    static void Background() {
        for (size_t i = 0; i < size_t(1280) * 720; ++i) g_tbuf[i] = kBackground;
    }
    // The icon sheet: icon f's label frames and animation frames in their colours,
    // each only inside the rectangle that is cut from the 250 x 250 frame.
    void WriteIcons(int frames = 130) {
        std::string sheet;
        for (int i = 0; i < frames; ++i) {
            const int f = i / 26;
            std::vector<uint32_t> px(250 * 250, 0xFF00FF00u);  // outside the cut: green
            const bool label = i % 26 == 0;
            const int cx = label ? 25 : 50, cy = label ? 70 : 40, cw = label ? 200 : 150, ch = label ? 110 : 170;
            for (int y = cy; y < cy + ch; ++y)
                for (int x = cx; x < cx + cw; ++x) px[size_t(y) * 250 + size_t(x)] = label ? LabelColour(f) : IconColour(f);
            sheet += vtest::Raw(px);
        }
        root_.write(kSkin + "rotation/First_pcx.png", sheet);
    }
    // n points along a line at y, spread over 540 pixels from x = 390.
    void WritePath(int n, int y) {
        std::vector<int> v;
        for (int k = 0; k < n; ++k) {
            v.push_back(390 + 540 * k / n);
            v.push_back(y);
        }
        root_.write(kSkin + "rotation/firstpath.bin", Int16s(v));
    }
    boxtest::TempRoot root_;
    BasicSetting saved_basic_;
    SetupData saved_setup_;
};

TEST_F(ClassicRotation, ModeZeroRunsDownThroughZeroAndBackUp) {
    for (int f : {0, 1, 2, 247, 248, 249}) {
        char name[64];
        snprintf(name, sizeof name, "rotation/aa1_00%03d.png", f);
        root_.write(kSkin + name, Solid(535 * 300, RotationColour(f)));
    }
    KX20_CUR_PROC_MOUSE = KX20_VGA_Proc_Main_Mouse;
    g_First_mode_index = 0;
    g_pic_name_index = 2;
    const int cx = g_rotation_range[0] + 200, cy = g_rotation_range[1] + 150;
    auto drawn = [&] {
        KX20_Rotation_Main(0, 0, 0);
        return Work(cx, cy);
    };
    g_First_direction = 1;
    for (int f : {2, 1, 0, 249, 248, 247}) EXPECT_EQ(drawn(), RotationColour(f) & 0xFFFFFF) << f;
    // Frame 246 has no file: drawn white, and the run goes on.
    g_First_direction = -1;
    EXPECT_EQ(drawn(), 0xFFFFFFu);
    for (int f : {247, 248, 249, 0, 1, 2}) EXPECT_EQ(drawn(), RotationColour(f) & 0xFFFFFF) << f;
    EXPECT_EQ(g_pic_name_index, 3);
}

TEST_F(ClassicRotation, ShortRotationFrameIsWhite) {
    root_.write(kSkin + "rotation/aa1_00005.png", Solid(535 * 299, RotationColour(5)));
    KX20_CUR_PROC_MOUSE = KX20_VGA_Proc_Main_Mouse;
    g_First_mode_index = 0;
    g_pic_name_index = 5;
    KX20_Rotation_Main(0, 0, 0);
    EXPECT_EQ(Work(g_rotation_range[0] + 10, g_rotation_range[1] + 10), 0xFFFFFFu);
}

TEST_F(ClassicRotation, IconFramesAreCutFromTheirSheet) {
    WritePath(50, 330);
    WriteIcons();
    std::vector<uint32_t> mode(250 * 250, 0xFF00FF00u);
    for (int y = 81; y < 81 + 59; ++y)
        for (int x = 18; x < 18 + 207; ++x) mode[size_t(y) * 250 + size_t(x)] = 0xFF0000AAu;
    root_.write(kSkin + "rotation/First_mode.pcx", vtest::Raw(mode));
    g_basic_setting.classic_main_mode = 2;
    g_First_direction = -1;
    KX20_Create_First(0);
    EXPECT_EQ(g_First_mode_index, 2);
    EXPECT_EQ(g_First_direction, 1);
    ASSERT_NE(First_Path, nullptr);
    EXPECT_EQ(First_path_size, 200);
    EXPECT_EQ(First_Path[2 * 49], 390 + 540 * 49 / 50);
    for (int f = 0; f < 5; ++f) {
        const std::vector<uint32_t> label = vtest::Pixels(g_First_Surface[f][0]);
        ASSERT_EQ(label.size(), 200u * 110);
        EXPECT_EQ(std::count(label.begin(), label.end(), LabelColour(f)), 200 * 110) << f;
        for (int a : {1, 25}) {
            const std::vector<uint32_t> anim = vtest::Pixels(g_First_Surface[f][a]);
            ASSERT_EQ(anim.size(), 150u * 170);
            EXPECT_EQ(std::count(anim.begin(), anim.end(), IconColour(f)), 150 * 170) << f << " " << a;
        }
    }
    const std::vector<uint32_t> m = vtest::Pixels(g_First_Mode_Surface);
    ASSERT_EQ(m.size(), 207u * 59);
    EXPECT_EQ(std::count(m.begin(), m.end(), 0xFF0000AAu), 207 * 59);
    KX20_Create_First(1);
    EXPECT_EQ(First_Path, nullptr);
    EXPECT_EQ(g_First_Surface[2][3].surface, nullptr);
    EXPECT_EQ(g_First_Mode_Surface.surface, nullptr);
}

TEST_F(ClassicRotation, MissingAndShortMainFilesLoadWhatThereIs) {
    // No path: nothing is loaded, and the moving modes draw nothing.
    WriteIcons(1);
    KX20_Create_First(0);
    EXPECT_EQ(First_Path, nullptr);
    EXPECT_EQ(g_First_Surface[0][0].surface, nullptr);
    g_First_mode_index = 1;
    KX20_VGA_Main_Mode23();
    EXPECT_EQ(Work(600, 330), kBackground & 0xFFFFFF);
    // A path but no sheet: the path only.
    WritePath(10, 330);
    remove(root_.path(kSkin + "rotation/First_pcx.png").c_str());
    KX20_Create_First(0);
    EXPECT_NE(First_Path, nullptr);
    EXPECT_EQ(g_First_Surface[0][1].surface, nullptr);
    KX20_VGA_Main_Mode23();  // draws no icon, reads no null surface
    // A sheet of one frame: the frames after it white; no mode picture: transparent black.
    WriteIcons(1);
    KX20_Create_First(0);
    EXPECT_EQ(vtest::Pixel(g_First_Surface[0][0], 0, 0), LabelColour(0));
    EXPECT_EQ(vtest::Pixel(g_First_Surface[0][1], 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(vtest::Pixel(g_First_Surface[4][25], 149, 169), 0xFFFFFFFFu);
    EXPECT_EQ(vtest::Pixel(g_First_Mode_Surface, 0, 0), 0u);
    // An odd path size: whole points only are used.
    WriteIcons();
    root_.write(kSkin + "rotation/firstpath.bin", Int16s({600, 330, 610}));
    KX20_Create_First(0);
    EXPECT_EQ(First_path_size, 6);
    g_First_mode_index = 2;
    Background();
    KX20_VGA_Main_Mode23();
    EXPECT_NE(Work(600, 330), kBackground & 0xFFFFFF);
}

TEST_F(ClassicRotation, IconsStayAFifthOfThePathApart) {
    WriteIcons();
    for (int n : {5, 23, 50, 101}) {
        SCOPED_TRACE(n);
        WritePath(n, 330);
        KX20_Create_First(0);
        g_First_mode_index = 2;  // finger only: no move by itself
        for (int pos : {0, 3, n - 1}) {
            First_Pos_index = pos;
            Background();
            KX20_VGA_Main_Mode23();
            for (int f = 0; f < 5; ++f) {
                const int k = (pos + f * (n / 5)) % n;
                const int x = 390 + 540 * k / n;
                EXPECT_EQ(Work(x, 330), IconColour(f) & 0xFFFFFF) << "icon " << f << " pos " << pos;
                EXPECT_EQ(Work(x, 330 + 70), LabelColour(f) & 0xFFFFFF) << "label " << f;
            }
        }
    }
    // Mode 1 moves along the path by itself, in the finger's direction, wrapping.
    WritePath(50, 330);
    KX20_Create_First(0);
    g_First_mode_index = 1;
    First_Pos_index = 49;
    KX20_VGA_Main_Mode23();
    EXPECT_EQ(First_Pos_index, 0);
    g_First_direction = -1;
    KX20_VGA_Main_Mode23();
    EXPECT_EQ(First_Pos_index, 49);
    // Nothing moves while the Other pop-up is open.
    g_other_pop_flag = 1;
    KX20_VGA_Main_Mode23();
    EXPECT_EQ(First_Pos_index, 49);
}

TEST_F(ClassicRotation, TheLowestIconIsDrawnLast) {
    WriteIcons();
    struct Case {
        int lower_icon;
        std::vector<int> ys;  // y of the five points (one per icon, path of five points)
    };
    const Case cases[] = {{1, {330, 345, 300, 300, 300}}, {0, {345, 330, 300, 300, 300}}, {4, {300, 300, 300, 330, 350}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lower_icon);
        // Five points, all icons at the same x: they overlap, ordered only by y.
        std::vector<int> v;
        for (int y : c.ys) {
            v.push_back(600);
            v.push_back(y);
        }
        root_.write(kSkin + "rotation/firstpath.bin", Int16s(v));
        KX20_Create_First(0);
        g_First_mode_index = 2;
        First_Pos_index = 0;
        Background();
        KX20_VGA_Main_Mode23();
        EXPECT_EQ(Work(600, 320), IconColour(c.lower_icon) & 0xFFFFFF);
    }
}

TEST_F(ClassicRotation, IconAnimationFramesCycleEveryThirdCall) {
    std::string sheet;
    for (int i = 0; i < 26; ++i) sheet += Solid(250 * 250, 0xFF000000u | uint32_t(0x500000 + i));
    root_.write(kSkin + "rotation/First_pcx.png", sheet);
    WritePath(5, 330);
    KX20_Create_First(0);
    g_First_mode_index = 2;
    First_self_index = 24;
    // Point 0 is at x 390; icon 0's frame is at x 390 - 50 .. 390 + 50.
    std::vector<int> seen;
    First_self_delay = 0;
    for (int call = 0; call < 9; ++call) {
        Background();
        KX20_VGA_Main_Mode23();
        seen.push_back(int(Work(390, 330) & 0xFF));
    }
    EXPECT_EQ(seen, (std::vector<int>{24, 24, 24, 25, 25, 25, 1, 1, 1}));
}

// ---- Planets ---------------------------------------------------------------------

class ClassicPlanets : public ClassicRotation {
  protected:
    void SetUp() override {
        ClassicRotation::SetUp();
        KX20_CUR_PROC_MOUSE = nullptr;
    }
    // img1.dat: planets 0..7, each frame of planet i in its colour.
    void WritePlanets() {
        std::string file;
        for (int p = 0; p < 8; ++p) file += Solid(80 * 80 * 26, PlanetColour(p));
        root_.write(kSkin + "data/img1.dat", file);
    }
    // An entry track down the left and a circling track whose y runs from 520
    // up to 300 over its first half and back down.
    void WriteTracks(int circle_points = 240) {
        std::vector<std::pair<int, int>> entry, circle;
        for (int k = 0; k < 120; ++k) entry.push_back({100 + k, 300 + k});
        for (int k = 0; k < circle_points; ++k) {
            const int half = circle_points / 2;
            const int y = k < half ? 520 - 220 * k / half : 300 + 220 * (k - half) / half;
            circle.push_back({400 + 480 * k / circle_points, y});
        }
        root_.write(kSkin + "data/data2.dat", Track(entry));
        root_.write(kSkin + "data/data1.dat", Track(circle));
    }
    // Drawn width of the planet in the row through its centre at y, from x.
    static int DrawnWidth(int x, int y, uint32_t colour) {
        int w = 0;
        for (int i = x - 60; i < x + 60; ++i) w += Work(i, y) == (colour & 0xFFFFFF);
        return w;
    }
};

TEST_F(ClassicPlanets, APlanetShrinksAtMostTwentyGoingUpAndGrowsBack) {
    // A climb of 120 steps: without the limit the planet would shrink by 40.
    WritePlanets();
    WriteTracks(480);
    g_Element = 1;
    g_Rotation_Element_Index = 1;
    int16_t layout[8][4] = {};
    g_VGA_Rang_Point = layout;
    KX20_Create_Second(0);
    ASSERT_EQ(g_Total_Coordinate, 480);
    KX20_Element_Move(0);
    g_First_mode_index = 0;
    int smallest = 80, largest = 0, last_width = 0;
    bool grew_back = false;
    for (int step = 0; step < 250; ++step) {
        Background();
        const int p = g_Coordinate_Index[0] / 2;
        const int x = g_Coordinate[2 * p], y = g_Coordinate[2 * p + 1];
        KX20_Element_Move(1);
        // The item rectangle follows the planet.
        EXPECT_EQ(layout[0][0], x);
        EXPECT_EQ(layout[0][1], y - 30);
        // Its drawn top-left is at y - s/2 - 70 with size 80 + s: the row y - 50 crosses it.
        const int w = DrawnWidth(x, y - 50, PlanetColour(0));
        smallest = std::min(smallest, w);
        largest = std::max(largest, w);
        if (step > 0) {
            EXPECT_LE(std::abs(w - last_width), 1) << step;
        }
        if (smallest == 60 && w == 80) grew_back = true;
        last_width = w;
    }
    EXPECT_EQ(smallest, 60);
    EXPECT_EQ(largest, 80);
    EXPECT_TRUE(grew_back);
}

TEST_F(ClassicPlanets, PlanetsOfASetEnterAndCircleWithTheirLabels) {
    WritePlanets();
    WriteTracks();
    std::string tips;
    for (int i = 0; i < 3; ++i) tips += Solid(100 * 25, 0xFF000000u | uint32_t(0x600000 + i));
    root_.write(kSkin + "data/tip1.dat", tips);
    root_.write(kSkin + "data/tip8.dat", Solid(100 * 25, 0xFF0000EEu));
    std::string fanhui;
    for (int i = 0; i < 50; ++i) fanhui += Solid(60 * 60, 0xFF000000u | uint32_t(0x700000 + i));
    root_.write(kSkin + "data/fanhui.dat", fanhui);
    g_Element = 3;
    g_Rotation_Element_Index = 1;
    int16_t layout[8][4] = {};
    g_VGA_Rang_Point = layout;
    KX20_Create_Second(0);
    KX20_Element_Move(0);
    EXPECT_EQ(g_Buffer_Index, 0);
    // Planet i stands at point i * (240 / 3) of the circling track.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(g_Coordinate_Index[i], 2 * (80 * i)) << i;
    g_fanhui_index = 7;
    Background();
    KX20_Element_Move(1);
    for (int i = 0; i < 3; ++i) {
        const int x = g_Coordinate[2 * (80 * i)], y = g_Coordinate[2 * (80 * i) + 1];
        EXPECT_EQ(Work(x, y - 50), PlanetColour(i) & 0xFFFFFF) << i;
        EXPECT_EQ(layout[i][1], y - 30) << i;
    }
    // The back button at its place, frame 7, and its label under it.
    EXPECT_EQ(Work(555 + 40, 358 + 12), 0x700007u);
    EXPECT_EQ(Work(545 + 50, 386 + 12), 0x0000EEu);
    // Mode 2: the planets spin in place.
    g_First_mode_index = 2;
    const int before = g_Coordinate_Index[1];
    KX20_Element_Move(1);
    EXPECT_EQ(g_Coordinate_Index[1], before);
    g_First_mode_index = 0;
    KX20_Element_Move(1);
    EXPECT_EQ(g_Coordinate_Index[1], before + 4);
}

TEST_F(ClassicPlanets, ADamagedSkinDrawsNoPlanet) {
    WritePlanets();
    struct Case {
        const char* name;
        std::string data1, data2;
    };
    const std::vector<std::pair<int, int>> some{{640, 400}, {641, 401}, {642, 402}};
    const Case cases[] = {
        {"no tracks", "", ""},
        {"circling track shorter than its count", Track(some, 40), Track(some)},
        {"entry track shorter than its count", Track(some), Track(some, 9)},
        {"empty tracks", Track({}), Track({})},
        {"negative count", Track(some, -3), Track(some)},
        {"count only", Int16s({5}), Int16s({5})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.data1.empty()) root_.write(kSkin + "data/data1.dat", c.data1);
        else remove(root_.path(kSkin + "data/data1.dat").c_str());
        if (!c.data2.empty()) root_.write(kSkin + "data/data2.dat", c.data2);
        else remove(root_.path(kSkin + "data/data2.dat").c_str());
        g_Element = 3;
        g_Rotation_Element_Index = 1;
        KX20_Create_Second(0);
        Background();
        KX20_Element_Move(0);
        KX20_Element_Move(1);
        g_element_flag = 2;
        g_time = 0;
        KX20_Rotation_Main(0, 0, 0);
        int changed = 0;
        for (size_t i = 0; i < size_t(1280) * 720; ++i) changed += g_tbuf[i] != kBackground;
        EXPECT_EQ(changed, 0);
    }
    // Released surfaces: nothing either.
    WriteTracks();
    KX20_Create_Second(0);
    KX20_Create_Second(1);
    Background();
    KX20_Element_Move(1);
    EXPECT_EQ(Work(640, 470), kBackground & 0xFFFFFF);
}

TEST_F(ClassicPlanets, ShortTrackEntryStillEnds) {
    // An entry track too short for a planet to get 80 points along before it stops.
    WritePlanets();
    std::vector<std::pair<int, int>> entry{{100, 300}, {110, 310}, {120, 320}}, circle;
    for (int k = 0; k < 30; ++k) circle.push_back({640, 400 + k});
    root_.write(kSkin + "data/data2.dat", Track(entry));
    root_.write(kSkin + "data/data1.dat", Track(circle));
    g_Element = 4;
    g_Rotation_Element_Index = 1;
    KX20_Create_Second(0);
    KX20_Element_Move(0);
    // Each stops where it starts, already within 32 points of the end.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(g_Interface_Startxy[i][0], 100) << i;
}

TEST_F(ClassicPlanets, MissingFrameFileLetsTheNextTakeItsPlanets) {
    // No img1.dat: img2.dat's planets (read from its third) come first.
    std::string img2(size_t(1331200), '\0');
    for (int p = 0; p < 7; ++p) img2 += Solid(80 * 80 * 26, PlanetColour(10 + p));
    root_.write(kSkin + "data/img2.dat", img2);
    WriteTracks();
    KX20_Create_Second(0);
    EXPECT_EQ(vtest::Pixel(g_Element_Surface[0][0], 0, 0), PlanetColour(10));
    EXPECT_EQ(vtest::Pixel(g_Element_Surface[6][25], 79, 79), PlanetColour(16));
    // Set 2's shared slots: 8 and 9 both show planet 8.
    EXPECT_EQ(g_Element_Surface_Point[9], &g_Element_Surface[8]);
    EXPECT_EQ(g_Element_Surface_Point[24], &g_Element_Surface[3]);
    EXPECT_EQ(g_Element_Surface_Point[47], &g_Element_Surface[31]);
}

TEST_F(ClassicPlanets, CirclingStepsOnlyOffTheMainScreenEveryFiftyMs) {
    WritePlanets();
    WriteTracks();
    g_Element = 1;
    g_Rotation_Element_Index = 1;
    KX20_Create_Second(0);
    KX20_Element_Move(0);
    g_element_flag = 2;
    Host_SetClockSpeed(1);
    g_time = VGA_3th_Now_Ms();  // the last step just now
    const int at = g_Coordinate_Index[0];
    KX20_Rotation_Main(0, 0, 0);
    EXPECT_EQ(g_Coordinate_Index[0], at);
    g_time = 0;
    KX20_Rotation_Main(0, 0, 0);
    EXPECT_EQ(g_Coordinate_Index[0], at + 4);
    g_element_flag = 1;
    g_time = 0;
    KX20_Rotation_Main(0, 0, 0);
    EXPECT_EQ(g_Coordinate_Index[0], at + 4);
    Host_SetClockSpeed(50);
}

}  // namespace

// The classic picture set's motion files, read by the loaders: every planet
// frame, back-button frame and label where its colour says, the tracks and
// the icon path whole.
TEST_F(ClassicPlanets, TheClassicSetsMotionFilesLoadFrameByFrame) {
    ASSERT_TRUE(kx20pictures::WriteClassicSkin(1));
    g_Rotation_Element_Index = 1;
    g_Element = 8;
    KX20_Create_Second(0);
    EXPECT_EQ(g_Total_Coordinate, int(kx20pictures::ClassicCirclingTrack().size() / 2));
    EXPECT_EQ(g_Total_Coordinate0, int(kx20pictures::ClassicEntryTrack().size() / 2));
    EXPECT_EQ(g_Coordinate, kx20pictures::ClassicCirclingTrack());
    for (int p = 0; p < 8; ++p)
        for (int f = 0; f < 26; ++f) {
            SCOPED_TRACE(testing::Message() << "planet " << p << " frame " << f);
            EXPECT_EQ(vtest::Pixel(g_Element_Surface[p][f], 40, 40), kx20pictures::ClassicPlanetColour(p, f));
        }
    for (int f = 0; f < 50; ++f)
        EXPECT_EQ(vtest::Pixel(g_Element_Surface_Fanhui[f], 30, 30), kx20pictures::ClassicBackButtonColour(f)) << f;
    KX20_Read_Second();
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(vtest::Pixel(g_Element_Tip_Surface[i], 50, 12), kx20pictures::ClassicPlanetLabelColour(1, i)) << i;
    EXPECT_EQ(vtest::Pixel(g_Element_Tip_Surface[9], 50, 12), kx20pictures::ClassicPlanetLabelColour(8, 0));

    KX20_Create_First(0);
    const std::vector<int16_t> path = kx20pictures::ClassicIconPath();
    ASSERT_EQ(First_path_size, int(path.size() * 2));
    EXPECT_EQ(std::vector<int16_t>(First_Path, First_Path + path.size()), path);
}
