// Pushing the work surface to the display with the pointer on top, the TV
// mirror in the video window, and the wait for the picture thread.
#include <gtest/gtest.h>

#include <thread>

#include "box_test.h"
#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "graphics2d_rounding.h"
#include "host.h"
#include "kx20_vga/kx20_vga.h"
#include "kx20_vga/screen_3th.h"
#include "program_fixture.h"
#include "setup/setup.h"
#include "vga/vga.h"

namespace {

uint32_t& at(uint32_t* base, int x, int y, int width) { return base[size_t(y) * width + x]; }
uint32_t& vga(int x, int y) { return at(g_VGA_surface_addr, x, y, 1280); }
uint32_t& tbuf(int x, int y) { return at(g_tbuf, x, y, 1280); }

void fill(uint32_t* p, size_t n, uint32_t v) { std::fill(p, p + n, v); }

void set_pointer(const VGA_Surface& s, uint32_t v) {
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s.mem.buffer) + size_t(y) * s.mem.pitch)[x] = v;
}

class ScreenUpdate : public testing::Test {
  protected:
    void SetUp() override {
        dtest::ProgramDisplaysUp();
        if (!g_mouse_surface.surface) KX20_Create_Mouse_Surface(0);
        set_pointer(g_mouse_surface, 0xFEFF0000);   // nearly opaque red
        set_pointer(g_mouse_surface1, 0x80FFFF00);  // half yellow
        fill(g_tbuf, 1280 * 720, 0xFF204060);
        fill(g_VGA_surface_addr, 1280 * 720, 0);
        g_cur_mousex = 100;
        g_cur_mousey = 200;
        g_chang_mouse_flag = 0;
    }
    boxtest::TempRoot root;
};

}  // namespace

TEST_F(ScreenUpdate, TheRectangleReachesTheDisplayWithThePointerAndTheWorkSurfaceStaysClean) {
    update_disp(50, 150, 200, 100);
    const uint32_t pointer = 0xFF000000u | g2d_rounding::BlendColour(0xFEFF0000, 0xFF204060);
    EXPECT_EQ(vga(100, 200), pointer);
    EXPECT_EQ(vga(131, 231), pointer);
    EXPECT_EQ(vga(132, 200), 0xFF204060u);
    EXPECT_EQ(vga(50, 150), 0xFF204060u);
    EXPECT_EQ(vga(249, 249), 0xFF204060u);
    EXPECT_EQ(vga(250, 249), 0u);  // outside the pushed rectangle
    EXPECT_EQ(vga(49, 150), 0u);
    EXPECT_EQ(tbuf(100, 200), 0xFF204060u);
    EXPECT_EQ(tbuf(131, 231), 0xFF204060u);
}

TEST_F(ScreenUpdate, ThePointerOverAnItemAndAPointerOutsideTheRectangle) {
    g_chang_mouse_flag = 1;
    update_disp(0, 0, 1280, 720);
    EXPECT_EQ(vga(110, 210), 0xFF000000u | g2d_rounding::BlendColour(0x80FFFF00, 0xFF204060));
    fill(g_VGA_surface_addr, 1280 * 720, 0);
    update_disp(400, 400, 10, 10);  // the pointer lies elsewhere: no pointer change on the display
    EXPECT_EQ(vga(110, 210), 0u);
    EXPECT_EQ(vga(405, 405), 0xFF204060u);
}

// Each turn's pointer: last turn's 32 x 32 place shows the work surface again,
// then the pointer of the turn (the over-item one when flagged) is blended over
// the work surface at the new place onto the display; nothing else is pushed
// and the work surface never holds the pointer. Overlapping places show the
// new pointer whole.
TEST_F(ScreenUpdate, EachTurnsPointerErasesTheLastOne) {
    // Last turn's place, the over-item flag and the pointer picture it selects.
    const struct {
        int old_x, old_y, item;
        uint32_t picture;
    } cases[] = {{300, 400, 0, 0xFEFF0000}, {300, 400, 1, 0x80FFFF00}, {110, 210, 0, 0xFEFF0000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.old_x << "," << c.old_y << " item " << c.item);
        fill(g_VGA_surface_addr, 1280 * 720, 0);
        for (int y = c.old_y; y < c.old_y + 32; ++y)
            for (int x = c.old_x; x < c.old_x + 32; ++x) vga(x, y) = 0xFFFFFFFF;  // last turn's pointer
        g_old_cur_mousex = c.old_x;
        g_old_cur_mousey = c.old_y;
        g_chang_mouse_flag = c.item;
        KX20_show_mouse();
        const uint32_t pointer = 0xFF000000u | g2d_rounding::BlendColour(c.picture, 0xFF204060);
        for (auto [x, y] : {std::pair{100, 200}, std::pair{131, 231}, std::pair{120, 220}})
            EXPECT_EQ(vga(x, y), pointer) << x << "," << y;
        for (auto [x, y] : {std::pair{c.old_x + 31, c.old_y + 31}, std::pair{c.old_x + 31, c.old_y}})
            EXPECT_EQ(vga(x, y), 0xFF204060u) << "last place " << x << "," << y;
        EXPECT_EQ(vga(c.old_x + 32, c.old_y), 0u) << "beyond the last place";
        EXPECT_EQ(vga(132, 200), 0u) << "beyond the pointer";
        EXPECT_EQ(vga(100, 232), 0u) << "beyond the pointer";
        EXPECT_EQ(tbuf(100, 200), 0xFF204060u);
        EXPECT_EQ(tbuf(131, 231), 0xFF204060u);
    }
}

TEST_F(ScreenUpdate, RectanglesBeyondTheDisplayAreNotPushedAtAll) {
    struct {
        int x, y, w, h;
    } const outside[] = {{1, 0, 1280, 720}, {0, 1, 1280, 720}, {-1, 0, 10, 10}, {0, -1, 10, 10}, {1270, 0, 11, 5}};
    for (const auto& r : outside) {
        update_disp(r.x, r.y, r.w, r.h);
        EXPECT_EQ(vga(5, 5), 0u) << r.x << "," << r.y << " " << r.w << "x" << r.h;
        EXPECT_EQ(vga(1275, 2), 0u);
    }
    update_disp(1270, 0, 10, 5);  // up to the last column is fine
    EXPECT_EQ(vga(1279, 4), 0xFF204060u);
}

// An empty rectangle pushes nothing (to the engine 0x0 would be the whole
// surface), and a negative size is refused even where it would wrap round to
// a small size in the engine's 16-bit rectangle.
TEST_F(ScreenUpdate, EmptyAndNegativeRectanglesPushNothing) {
    struct {
        int x, y, w, h;
        bool mouse;
    } const cases[] = {
        {0, 0, 0, 0, false},          {100, 200, 0, 0, false},     {100, 200, 0, 10, false},
        {100, 200, 10, 0, false},     {100, 200, -65526, 10, false}, {100, 200, 10, -65526, false},
        {100, 200, -1, 10, false},    {100, 200, -65526, 10, true},
        {100, 200, 10, -65526, true},
    };
    for (const auto& r : cases) {
        SCOPED_TRACE(testing::Message() << (r.mouse ? "mouse " : "") << r.x << "," << r.y << " " << r.w << "x" << r.h);
        if (r.mouse) update_mouse_disp(r.x, r.y, r.w, r.h);
        else update_disp(r.x, r.y, r.w, r.h);
        EXPECT_EQ(vga(5, 5), 0u);
        EXPECT_EQ(vga(100, 200), 0u) << "the pointer reached the display";
        EXPECT_EQ(vga(105, 205), 0u);
        EXPECT_EQ(vga(75, 175), 0u);
        EXPECT_EQ(tbuf(100, 200), 0xFF204060u) << "the work surface stays clean";
    }
}

TEST_F(ScreenUpdate, MouseUpdateWidensByThePointerSize) {
    update_mouse_disp(31, 100, 10, 10);
    EXPECT_EQ(vga(40, 100), 0u);
    update_mouse_disp(100, 100, 1149, 10);  // reaches beyond 1248
    EXPECT_EQ(vga(200, 100), 0u);
    update_mouse_disp(32, 32, 1216, 656);
    EXPECT_EQ(vga(0, 0), 0xFF204060u);
    EXPECT_EQ(vga(1279, 719), 0xFF204060u);
}

TEST_F(ScreenUpdate, TvMirrorUnderTheThirdGenerationInterfaceWaitsForTheOrderPageWindow) {
    fill(g_TV_surface_addr, 720 * 480, 0xFF00AA00);
    g_SetupData.VGA_BG = 2;
    g_pip_status = 0;
    KX20_CUR_PROC_MOUSE = nullptr;
    g_TVtoVGA_Fresh = 1;
    EXPECT_NE(Disp_tv_vga(), 0);
    EXPECT_EQ(g_TVtoVGA_Fresh, 1);
    EXPECT_EQ(tbuf(900, 200), 0xFF204060u);

    KX20_CUR_PROC_MOUSE = VGA_3th_Order_Proc;
    order_song.state = 2;
    EXPECT_NE(Disp_tv_vga(), 0);
    EXPECT_EQ(g_TVtoVGA_Fresh, 0);
    const int16_t* r = VGA_Pip_Position[3];
    EXPECT_EQ(tbuf(r[0], r[1]), 0xFF00AA00u);
    EXPECT_EQ(tbuf(r[0] + r[2] - 1, r[1] + r[3] - 1), 0xFF00AA00u);
    EXPECT_EQ(tbuf(r[0] - 1, r[1]), 0xFF204060u);
    EXPECT_EQ(vga(r[0] + 10, r[1] + 10), 0xFF00AA00u);
    EXPECT_EQ(vga(r[0] - 1, r[1]), 0u);  // only the window is pushed
    EXPECT_EQ(Disp_tv_vga(), 0);         // nothing new
    KX20_CUR_PROC_MOUSE = nullptr;
    order_song.state = 0;
}

TEST_F(ScreenUpdate, TvMirrorUnderTheClassicInterface) {
    fill(g_TV_surface_addr, 720 * 480, 0xFF0000CC);
    g_SetupData.VGA_BG = 0;
    struct {
        int pip;
        int window;  // -1: nothing drawn
    } const cases[] = {{0, 0}, {1, 1}, {2, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pip);
        fill(g_tbuf, 1280 * 720, 0xFF204060);
        g_pip_status = c.pip;
        g_TVtoVGA_Fresh = 1;
        Disp_tv_vga();
        if (c.window < 0) {
            EXPECT_EQ(g_TVtoVGA_Fresh, 1);
            EXPECT_EQ(tbuf(VGA_Pip_Position[0][0] + 5, VGA_Pip_Position[0][1] + 5), 0xFF204060u);
            continue;
        }
        const int16_t* r = VGA_Pip_Position[c.window];
        EXPECT_EQ(g_TVtoVGA_Fresh, 0);
        EXPECT_EQ(tbuf(r[0] + r[2] / 2, r[1] + r[3] / 2), 0xFF0000CCu);
    }
    g_pip_status = 0;
}

TEST_F(ScreenUpdate, TvMirrorCopiesThePointerUnlessTheSetupMenuIsOpen) {
    fill(g_TV_surface_addr, 720 * 480, 0xFF0000CC);
    g_SetupData.VGA_BG = 0;
    g_pip_status = 0;
    g_cur_mousex = VGA_Pip_Position[0][0] + 10;
    g_cur_mousey = VGA_Pip_Position[0][1] + 10;
    for (uint8_t setup : {uint8_t(0), uint8_t(2)}) {
        g_SetupFlag = setup;
        g_TVtoVGA_Fresh = 1;
        Disp_tv_vga();
        // Copied, not blended: the pointer's own pixel with its alpha.
        EXPECT_EQ(vga(g_cur_mousex + 1, g_cur_mousey + 1), setup ? 0xFF0000CCu : 0xFEFF0000u) << int(setup);
        EXPECT_EQ(tbuf(g_cur_mousex + 1, g_cur_mousey + 1), 0xFF0000CCu);
    }
    g_SetupFlag = 0;
}

TEST(PictureThreadWait, ReturnsAtOnceOrAfterAboutOneSecond) {
    // At the box's own speed: the cost of each of the hundred sleeps on a busy
    // host counts once, not multiplied by a faster clock.
    Host_SetClockSpeed(1);
    g_songlist_pic_flag = 3;
    EXPECT_EQ(wait_for_pic_thread_action_end(3), 0);
    uint32_t start = Host_MonotonicMs();
    EXPECT_EQ(wait_for_pic_thread_action_end(4), -1);
    uint32_t took = Host_MonotonicMs() - start;
    EXPECT_GE(took, 1000u);
    EXPECT_LT(took, 2000u);
    std::thread answer([] {
        Host_SleepMs(100);
        g_songlist_pic_flag = 5;
    });
    EXPECT_EQ(wait_for_pic_thread_action_end(5), 0);
    answer.join();
}
