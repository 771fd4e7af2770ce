// The OSD primitives: which rectangles are drawn and which refused, outlines and
// cursors, save and restore, and the carrying of the TV to the second display.
#include <atomic>
#include <thread>

#include "tv_rig.h"

namespace {

using tvtest::TvRig;

class Osd : public TvRig {};

constexpr uint32_t kInk = 0xFF123456;

TEST_F(Osd, FillAndBoxRectanglesDrawnOrRefused) {
    struct Case {
        bool box;  // QVBox corners, else TV_FillSurface x, y, w, h
        int a, b, c, d;
        int x, y, w, h;  // expected rectangle; w 0: refused
    } cases[] = {
        {false, 0, 0, 720, 480, 0, 0, 720, 480},
        {false, 1, 0, 720, 480, 0, 0, 0, 0},      // x + w = 721
        {false, 10, 480, 5, 1, 0, 0, 0, 0},       // y = 480
        {false, 10, 10, 5, 0, 0, 0, 0, 0},        // h = 0
        {false, 10, 10, 0, 5, 0, 0, 0, 0},        // w = 0
        {false, 719, 0, 1, 1, 719, 0, 1, 1},      // the last column
        {false, -1, 10, 5, 5, 0, 0, 0, 0},        // x taken unsigned
        {false, 10, -1, 5, 5, 0, 0, 0, 0},
        {false, 700, 470, 20, 10, 700, 470, 20, 10},
        {false, 700, 470, 20, 11, 0, 0, 0, 0},    // y + h = 481
        {true, 100, 250, 100, 298, 0, 0, 0, 0},   // x1 = x2
        {true, 100, 250, 140, 250, 0, 0, 0, 0},   // y1 = y2
        {true, 100, 250, 140, 298, 100, 250, 40, 48},
        {true, 600, 0, 721, 10, 0, 0, 0, 0},      // x2 beyond the surface
        {true, 600, 470, 720, 480, 600, 470, 120, 10},
    };
    for (const Case& c : cases) {
        ClearTv();
        if (c.box)
            QVBox(uint16_t(c.a), uint16_t(c.b), uint16_t(c.c), uint16_t(c.d), kInk);
        else
            TV_FillSurface(c.a, c.b, c.c, c.d, kInk);
        SCOPED_TRACE(testing::Message() << (c.box ? "box " : "fill ") << c.a << "," << c.b << "," << c.c << ","
                                        << c.d);
        EXPECT_EQ(Count(0, 0, 720, 480, kInk), c.w * c.h);
        if (c.w) {
            EXPECT_EQ(Count(c.x, c.y, c.w, c.h, kInk), c.w * c.h);
        }
    }
    // The box without the refresh draws the same and leaves the refresh flag alone.
    ClearTv();
    g_TVtoVGA_Fresh = 0;
    QVBox_vol(10, 20, 30, 25, kInk);
    EXPECT_EQ(Count(10, 20, 20, 5, kInk), 100);
    EXPECT_EQ(g_TVtoVGA_Fresh, 0);
    QVBox(10, 20, 30, 25, kInk);
    EXPECT_EQ(g_TVtoVGA_Fresh, 1);
}

TEST_F(Osd, OutlineBottomEdgeLiesBelowTheFrame) {
    TV_DrawRectangle(252, 215, 7, 1, kInk);
    // 168 x 46: top rows 215-217, bottom edge rows 261-263, sides 3 wide.
    for (int y : {215, 216, 217, 261, 262, 263}) EXPECT_EQ(Count(252, y, 168, 1, kInk), 168) << y;
    EXPECT_EQ(Count(252, 264, 168, 1, kInk), 0);
    EXPECT_EQ(Count(252, 214, 168, 1, kInk), 0);
    EXPECT_EQ(Count(252, 218, 3, 43, kInk), 3 * 43);
    EXPECT_EQ(Count(417, 218, 3, 43, kInk), 3 * 43);
    EXPECT_EQ(Count(255, 218, 162, 43, kInk), 0) << "the inside stays clear";
    EXPECT_EQ(Count(0, 0, 720, 480, kInk), 2 * 168 * 3 + 2 * 3 * 46 - 4 * 9 + 2 * 3 * 3);
}

TEST_F(Osd, CursorRowsForBothCellSizes) {
    QVCursor(100, 100, kInk, 0);
    EXPECT_EQ(Count(100, 131, 16, 4, kInk), 64);
    EXPECT_EQ(Count(0, 0, 720, 480, kInk), 64);
    ClearTv();
    QVCursor(100, 100, kInk, 1);
    EXPECT_EQ(Count(100, 146, 24, 4, kInk), 96);
    EXPECT_EQ(Count(0, 0, 720, 480, kInk), 96);
}

TEST_F(Osd, SaveAndRestoreOneBackup) {
    // A fresh backup restores transparent pixels.
    TV_FillSurface(0, 0, 720, 480, kInk);
    TV_restore_OSD(10, 10, 20, 20);
    EXPECT_EQ(Count(10, 10, 20, 20, 0), 400);
    TV_FillSurface(0, 0, 720, 480, 0xFF00FF00);
    TV_save_OSD(100, 100, 50, 40);
    TV_FillSurface(0, 0, 720, 480, 0xFF0000FF);
    TV_restore_OSD(100, 100, 50, 40);
    EXPECT_EQ(Count(100, 100, 50, 40, 0xFF00FF00), 2000);
    EXPECT_EQ(Count(0, 0, 720, 480, 0xFF00FF00), 2000);
    // A refused rectangle changes nothing.
    TV_save_OSD(700, 0, 30, 10);
    TV_restore_OSD(700, 0, 30, 10);
    EXPECT_EQ(Count(700, 0, 20, 10, 0xFF0000FF), 200);
}

TEST_F(Osd, SecondDisplayMirrorsInSetupAndCatchesUpOtherwise) {
    // Setup closed, the window mode kept: only the flag for the next turn.
    TV_FillSurface(0, 0, 720, 480, 0xFFFF0000);
    EXPECT_EQ(g_TVtoVGA_Fresh, 1);
    EXPECT_EQ(Vga(640, 360), 0u);
    EXPECT_EQ(g_pip_status, 0);
    // Setup open: full-screen mirror at once, the window mode saved.
    g_pip_status = 1;
    g_SetupFlag = 2;
    TV_FillSurface(0, 0, 360, 480, 0xFF00FF00);
    EXPECT_EQ(g_TVtoVGA_Fresh, 0);
    EXPECT_EQ(g_pip_status, 2);
    EXPECT_EQ(g_pip_mode_back, 1);
    // Scaled 1280/720 across: TV x 0..359 is the second display's left half.
    EXPECT_EQ(Vga(100, 100), 0xFF00FF00u);
    EXPECT_EQ(Vga(1200, 700), 0xFFFF0000u);
    // Closed again while the mirror is up: it still copies.
    g_SetupFlag = 0;
    TV_FillSurface(0, 0, 720, 480, 0xFF0000FF);
    EXPECT_EQ(Vga(1200, 700), 0xFF0000FFu);
    EXPECT_EQ(g_pip_mode_back, 1);
}

TEST_F(Osd, MirrorStartedByTwoDrawingThreadsSavesTheWindowModeOnce) {
    // The player thread draws banners while the main thread draws its pages.
    for (int round = 0; round < 20; ++round) {
        g_pip_status = 1;
        g_pip_mode_back = 0;
        g_SetupFlag = 2;
        std::thread player([] { TV_FillSurface(100, 250, 96, 48, 0xFF0000FF); });
        TV_FillSurface(0, 0, 60, 30, 0xFF00FF00);
        player.join();
        EXPECT_EQ(g_pip_status, 2);
        EXPECT_EQ(g_pip_mode_back, 1) << "round " << round;
    }
    g_SetupFlag = 0;
    g_pip_status = 0;
}

TEST_F(Osd, FillWaitsForTheEngineLock) {
    BKNI_AcquireMutex(g_graphics2d_mutex);
    std::atomic<bool> done{false};
    std::thread t([&] {
        TV_FillSurface(0, 0, 10, 10, kInk);
        done = true;
    });
    usleep(50000);
    EXPECT_FALSE(done.load()) << "the fill ran without the lock";
    EXPECT_EQ(Px(5, 5), 0u);
    BKNI_ReleaseMutex(g_graphics2d_mutex);
    t.join();
    EXPECT_EQ(Px(5, 5), kInk);
}

}  // namespace
