// The touch interface's main page, category pages, background video and
// advert pictures, driven through the per-turn dispatcher.
#include <gtest/gtest.h>
#include <string.h>

#include <array>
#include <chrono>

#include "box_test.h"
#include "catalogue/catalogue.h"
#include "catalogue/message_tables.h"
#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "core/fonts.h"
#include "core/kx20.h"
#include "effects3d/effects3d.h"
#include "font_maker.h"
#include "import/import.h"
#include "host_control.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/pages_3th.h"
#include "network/network.h"
#include "nexus_host.h"
#include "nexus_memory.h"
#include "packs.h"
#include "pictures.h"
#include "player/player.h"
#include "program_fixture.h"
#include "setup/setup.h"
#include "vga/vga.h"
#include "touch_fixture.h"
#include "vga_rig.h"

namespace {

// The row offset is counted in bytes by the surface's pitch and only then read as 32-bit pixels,
// so rows wider than the picture still work. Nothing checks the range: x and y must lie inside the
// surface.
uint32_t px(NEXUS_SurfaceHandle s, int x, int y) {
    NEXUS_SurfaceMemory mem;
    NEXUS_Surface_GetMemory(s, &mem);
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(mem.buffer) + size_t(y) * mem.pitch)[x];
}
// Overwrites the four channels without blending, so a test can plant a transparent or
// half-transparent value and see what the page makes of it.
void set_px(NEXUS_SurfaceHandle s, int x, int y, uint32_t c) {
    NEXUS_SurfaceMemory mem;
    NEXUS_Surface_GetMemory(s, &mem);
    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(mem.buffer) + size_t(y) * mem.pitch)[x] = c;
}
// Goes by the buffer's size in bytes, four to a pixel, so any padding at the ends of the rows is
// filled as well.
void fill(NEXUS_SurfaceHandle s, uint32_t c) {
    NEXUS_SurfaceMemory mem;
    NEXUS_Surface_GetMemory(s, &mem);
    for (size_t i = 0; i < mem.bufferSize / 4; ++i) static_cast<uint32_t*>(mem.buffer)[i] = c;
}
int centre_x(const Rect_3th& r) { return r.x + r.w / 2; }
int centre_y(const Rect_3th& r) { return r.y + r.h / 2; }

// A raw picture of one colour at a box path.
void write_raw(const std::string& path, int w, int h, uint32_t colour) {
    // The file has no header, just w * h pixels of four bytes in memory order; 1280 by 720 gives
    // 3686400 bytes.
    std::vector<uint32_t> p(size_t(w) * size_t(h), colour);
    std::string dir = Box_Path(path);
    // Box_fopen needs the folder to be there. It is cut at the last slash of the host path. A
    // failed assertion here only leaves this helper; the calling test goes on.
    ASSERT_EQ(0, system(("mkdir -p '" + dir.substr(0, dir.rfind('/')) + "'").c_str()));
    FILE* f = Box_fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    fwrite(p.data(), 4, p.size(), f);
    fclose(f);
}

// Centres of the carousel slots (item = slot while the carousel stands at rotation 0).
const int kItem[6][2] = {{153, 464}, {234, 306}, {511, 190}, {774, 272}, {957, 354}, {1115, 419}};

// Opens the main page for each test on top of the base fixture and drives it through the
// dispatcher, whereas dtest::TouchTurn calls the current screen's handler directly. The tests rely
// on starting at the main page with its carousel at rotation 0.
class TouchPages : public dtest::TouchInterfaceTest {
  protected:
    void SetUp() override {
        dtest::TouchInterfaceTest::SetUp();
        // The language character and its index are two separate settings and have to agree;
        // AdvertPicturesByScreenAndLanguage changes both together.
        g_SetupData.Language = '0';
        g_Language_Index = 0;
        g_SetupFlag = 0;
        // With 1 the dance page plays its opening animation on the next visit and then clears the
        // flag. Tests that want the page without it set 0 first.
        wuqu_animation_flag = 1;
        // The dispatcher keeps state between turns, so it is reset before the interface opens; a
        // press left by an earlier test would otherwise reach this one.
        VGA_3th_Reset_Dispatch_State();
        vga_3th_init(0);
        ASSERT_EQ(KX20_CUR_INIT_PROC, vga_3th_init_main);
        g_second_decoder_start = 1;  // no background video is asked for every turn
    }
    // This class's own flags are cleared first, because the base fixture then closes the interface
    // and puts the settings back.
    void TearDown() override {
        g_second_decoder_start = 0;
        g_msflag = 0;
        g_SetupFlag = 0;
        render_3d_on = 0;
        dtest::TouchInterfaceTest::TearDown();
    }
    // One dispatcher turn with the pointer at (x, y): 9 press, 8 release.
    void turn(int ms, int x, int y) {
        // Here ms is the pointer flag handed to the dispatcher, not a time. The position must be
        // stored before the call, as the dispatcher is not given it.
        g_cur_mousex = x;
        g_cur_mousey = y;
        Proc_VGA_3th(1, ms, 0);
    }
    // Two dispatcher turns at one point, so press and release meet the same item and no slide can
    // start.
    void tap(int x, int y) {
        turn(9, x, y);
        turn(8, x, y);
    }
};

// An item opens on the release, and only if it is also the item that was pressed. Sideways
// movement decides between tap and slide: from x 153 a move to 183 (30 px) still opens slot 0's
// page, a move to 184 (31 px) turns the carousel instead. A press that begins on the bar and is
// dragged up does neither.
TEST_F(TouchPages, CarouselTapsAndSlides) {
    struct Case {
        const char* what;
        std::vector<std::array<int, 3>> touches;  // flag, x, y
        void (*opens)(int);                       // nullptr: the main page stays
        int turning;                              // render_3d_on after the touches
    } cases[] = {
        {"same item", {{9, kItem[3][0], kItem[3][1]}, {8, kItem[3][0], kItem[3][1]}}, VGA_3th_Init_WUQU_Main, 0},
        {"other item", {{9, kItem[3][0], kItem[3][1]}, {8, kItem[4][0], kItem[4][1]}}, nullptr, 0},
        {"30 px is a tap",
         {{9, kItem[0][0], kItem[0][1]}, {9, kItem[0][0] + 30, kItem[0][1]}, {8, kItem[0][0] + 30, kItem[0][1]}},
         VGA_3th_Init_Fancy, 0},
        {"31 px is a slide",
         {{9, kItem[0][0], kItem[0][1]}, {9, kItem[0][0] + 31, kItem[0][1]}, {8, kItem[0][0] + 31, kItem[0][1]}},
         nullptr, 1},
        {"from the bar", {{9, 700, 610}, {9, 700, 300}, {9, 300, 300}}, nullptr, 0},
    };
    for (const Case& c : cases) {
        render_3d_on = 0;
        // A case that opened a page leaves the main page, so it is opened again before the next
        // touches; the call is skipped when it is already current.
        if (KX20_CUR_INIT_PROC != vga_3th_init_main) vga_3th_init_main(0);
        ASSERT_EQ(KX20_CUR_INIT_PROC, vga_3th_init_main) << c.what;
        for (auto [flag, x, y] : c.touches) turn(flag, x, y);
        EXPECT_EQ(KX20_CUR_INIT_PROC, c.opens ? c.opens : vga_3th_init_main) << c.what;
        EXPECT_EQ(int(render_3d_on), c.turning) << c.what;
        // The slide row leaves a turn running. While it runs get_icon_index answers -1, so the
        // next case could not hit an item unless the turn is ended here.
        if (c.turning) {
            Render_3D_ES20();  // the turn ends at rest
            EXPECT_EQ(int(render_3d_on), 0);
        }
        // A release away from the items ends a press that is still held, as in the bar case, whose
        // touches finish with the pointer down.
        turn(8, 0, 0);
    }
}

// The item under the pointer: the slot rectangles' insides (borders excluded),
// the front slot winning where two overlap, turned by the carousel's rotation,
// and nothing while a turn runs.
TEST_F(TouchPages, TheCarouselItemUnderThePointer) {
    struct Case {
        const char* what;
        int x, y;
        int slot;  // -1: none
    } cases[] = {
        {"slot 0", kItem[0][0], kItem[0][1], 0},
        {"slot 1", kItem[1][0], kItem[1][1], 1},
        {"slot 2", kItem[2][0], kItem[2][1], 2},
        {"slot 3", kItem[3][0], kItem[3][1], 3},
        {"slot 4", kItem[4][0], kItem[4][1], 4},
        {"slot 5", kItem[5][0], kItem[5][1], 5},
        {"2 over 1", 350, 250, 2},
        {"2 over 3", 670, 250, 2},
        {"1 over 0", 200, 395, 1},
        {"3 over 4", 870, 300, 3},
        {"4 over 5", 1050, 400, 4},
        {"left border of 0", 36, 450, -1},
        {"right border of 0", 270, 450, -1},
        {"bottom border of 0", 150, 540, -1},
        {"top border of 0, left of 1", 50, 388, -1},
        {"right border of 5", 1215, 400, -1},
        {"just inside 5", 1214, 400, 5},
        {"below the carousel", 640, 600, -1},
        {"top corner", 5, 5, -1},
    };
    // The expected item is the slot plus the rotation, modulo 6: slot 4 at rotation 5 gives 9 % 6
    // = 3. Rotation 5 makes the wrap-around happen for slots 1 to 5.
    for (int rotation : {0, 2, 5}) {
        icon_pos_index = rotation;
        for (const Case& c : cases) {
            g_cur_mousex = c.x;
            g_cur_mousey = c.y;
            // Has to be cleared for each point, because the second half of the loop body leaves it
            // at 1 and the answer would then be -1 everywhere.
            render_3d_on = 0;
            EXPECT_EQ(get_icon_index(1), c.slot < 0 ? -1 : (c.slot + rotation) % 6) << c.what << ", rotation " << rotation;
            render_3d_on = 1;
            EXPECT_EQ(get_icon_index(1), -1) << c.what << " while the carousel turns";
        }
    }
    // The rotation is global and the loop ends at 5; the carousel is put back to item = slot.
    render_3d_on = 0;
    icon_pos_index = 0;
}

// A screen opening with its render mode stops whatever effect ran; only the
// main carousel draws its resting frame: the main background wherever the page
// has drawn nothing, the page's own pixels kept and opaque, the bar's video
// window clear, on both page surfaces and on the display.
TEST_F(TouchPages, ARenderModeStopsTheEffectAndTheCarouselStandsAtRest) {
    // The modes of this loop must leave the work surface alone. The colour, the running flag and
    // the frame number 44 are set anew for each mode, so every reset seen below is the call's own
    // work.
    for (int mode : {0, 1, 4, 9, 255}) {
        fill(g_surface_tbuf, 0xFF445566);
        render_3d_on = 1;
        frame_count = 44;
        Change_Render_Mode(mode);
        EXPECT_EQ(int(render_mode), mode);
        EXPECT_EQ(frame_count, -3) << "mode " << mode;
        EXPECT_EQ(int(render_3d_on), 0) << "mode " << mode;
        EXPECT_EQ(px(g_surface_tbuf, 10, 10), 0xFF445566u) << "mode " << mode << " draws no carousel";
    }

    // Picks the background picture the page draws; it must be the same number as the one given to
    // MainBackground on the next line.
    Now_MainBG_Count = 2;
    const std::vector<uint32_t> bg = kx20pictures::MainBackground(2);
    auto under = [&](int x, int y) { return bg[size_t(y) * 1280 + size_t(x)]; };
    // Zero pixels count as not drawn, so after both fills just the planted pixels below belong to
    // the page and the background has to appear around them.
    fill(g_tmp_tbuf[0].surface, 0);
    fill(g_surface_tbuf, 0);
    // Only a pixel that is zero as a whole counts as empty. This one has alpha 0 but a colour, so
    // it is kept and made opaque: 0x00ABCDEF becomes 0xFFABCDEF.
    set_px(g_tmp_tbuf[0].surface, 600, 300, 0x00ABCDEF);  // drawn, though transparent
    // Half-transparent on purpose: the alpha 0x80 must become 0xFF while the colour 123456 stays
    // as it is, without mixing in the background.
    set_px(g_surface_tbuf, 700, 200, 0x80123456);
    set_px(g_surface_tbuf, 100, 650, 0xFF00FF00);  // inside the video window
    // Parks the pointer far from the pixels sampled on the display further down.
    g_cur_mousex = 1240;
    g_cur_mousey = 20;
    // Not 0, so that the rotation's reset can be seen.
    icon_pos_index = 4;
    render_3d_on = 1;
    Change_Render_Mode(10);
    EXPECT_EQ(int(render_mode), 10);
    // No 3D layer runs here: the carousel stands as after its first frame.
    EXPECT_EQ(frame_count, 998) << "the carousel's effect never ends by itself";
    EXPECT_EQ(int(render_3d_on), 0);
    EXPECT_EQ(icon_pos_index, 0) << "rebuilt unturned";
    EXPECT_EQ(px(g_tmp_tbuf[0].surface, 10, 10), under(10, 10));
    EXPECT_EQ(px(g_tmp_tbuf[0].surface, 600, 300), 0xFFABCDEFu);
    EXPECT_EQ(px(g_surface_tbuf, 10, 10), under(10, 10));
    EXPECT_EQ(px(g_surface_tbuf, 640, 500), under(640, 500));
    EXPECT_EQ(px(g_surface_tbuf, 700, 200), 0xFF123456u);
    for (NEXUS_SurfaceHandle page : {g_tmp_tbuf[0].surface, g_surface_tbuf}) {
        // The window covers columns 89 to 194 and rows 633 to 712, both ends included. The points
        // are its first and last corner and one between; columns 88 and 195 must already show the
        // background.
        for (auto [x, y] : {std::pair{89, 633}, std::pair{100, 650}, std::pair{194, 712}}) EXPECT_EQ(px(page, x, y), 0u);
        EXPECT_EQ(px(page, 195, 650), under(195, 650)) << "right of the window";
        EXPECT_EQ(px(page, 88, 650), under(88, 650)) << "left of the window";
    }
    // A copy of what is on the display, 1280 pixels to a row, proving that the frame was also
    // pushed out and not only composed.
    const std::vector<uint32_t> shown = vtest::Display();
    EXPECT_EQ(shown[size_t(500) * 1280 + 640], under(640, 500)) << "on the display";
    EXPECT_EQ(shown[size_t(200) * 1280 + 700], 0xFF123456u);
    // At rest the items answer a touch.
    g_cur_mousex = kItem[2][0];
    // With the rotation back at 0 the slot number is the item number, so the centre of slot 2
    // answers 2.
    g_cur_mousey = kItem[2][1];
    EXPECT_EQ(get_icon_index(1), 2);
}

// The per-turn hand-over ends an effect that was asked for (no 3D layer draws
// one yet), so the screens take touches again; a timer turn of the carousel
// ends as a timer turn; with no effect running nothing changes.
TEST_F(TouchPages, TheTurnsHandOverEndsAnAskedEffect) {
    struct Case {
        const char* what;
        int mode, on, timer;
        int timer_after;
    } cases[] = {
        {"carousel turn of the timer", 10, 1, 1, 0},
        {"carousel turn of a finger", 10, 1, 0, 0},
        {"song-list slide", 0, 1, 0, 0},
        {"singer-page slide", 1, 1, 0, 0},
        {"carousel at rest", 10, 0, 1, 1},
    };
    for (const Case& c : cases) {
        // Must come before the flags are set: a mode change stops the effect and resets the frame
        // number. The frame number to compare with is therefore taken after it.
        Change_Render_Mode(c.mode);
        const int frames = frame_count;
        // Filled after the mode change, since mode 10 itself draws the resting carousel; anything
        // other than this colour later would come from the hand-over.
        fill(g_surface_tbuf, 0xFF445566);
        render_3d_on = uint8_t(c.on);
        triggerFromTimer = c.timer;
        Render_3D_ES20();
        EXPECT_EQ(int(render_3d_on), 0) << c.what;
        // The timer mark is cleared only when a turn was running: the first row goes from 1 to 0,
        // while the row at rest keeps its 1.
        EXPECT_EQ(triggerFromTimer, c.timer_after) << c.what;
        EXPECT_EQ(frame_count, frames) << c.what;
        EXPECT_EQ(px(g_surface_tbuf, 640, 300), 0xFF445566u) << c.what << ": no frame drawn";
    }
    // The last row leaves the timer mark at 1, which would make a later turn look like one of the
    // timer.
    triggerFromTimer = 0;
    Change_Render_Mode(10);
}

TEST_F(TouchPages, AReleaseOffTheItemsOnlySetsTheFlagsAndRestartsTheJobs) {
    // Every value starts at the opposite of what the release should leave: the message flags at 0,
    // the job flags, job steps and idle counters above 0.
    g_vga_msg_start_flag = 0;
    g_need_chang_msg = 0;
    JOBFlag10 = JOBStep10 = JOBFlag11 = JOBStep11 = 1;
    ChangeMainBG_Clean_Sec = 60000;
    autoSlideMainPage_Sec = 5000;
    tap(640, 570);
    EXPECT_EQ(KX20_CUR_INIT_PROC, vga_3th_init_main);
    // The press state ends at -2, which is no item number, so nothing stays marked as pressed.
    EXPECT_EQ(main_3th.pressed, -2);
    EXPECT_EQ(g_vga_msg_start_flag, 1);
    EXPECT_EQ(g_need_chang_msg, 1);
    // Joined by OR, the four values give 0 only if each of them is 0; the two counters below are
    // checked in the same way.
    EXPECT_EQ(JOBFlag10 | JOBStep10 | JOBFlag11 | JOBStep11, 0);
    EXPECT_EQ(ChangeMainBG_Clean_Sec | autoSlideMainPage_Sec, 0u);
}

// The main page is already current after SetUp. A planted pixel shows whether it was drawn again:
// it survives a plain re-entry and is painted over when the setup flag says that the setup menu
// was on the screen.
TEST_F(TouchPages, ReentryRedrawsOnlyFromTheSetupMenu) {
    set_px(g_surface_tbuf, 600, 300, 0xFF123456);
    vga_3th_init_main(0);
    EXPECT_EQ(px(g_surface_tbuf, 600, 300), 0xFF123456u) << "current: nothing redrawn";
    g_SetupFlag = 2;
    vga_3th_init_main(0);
    EXPECT_NE(px(g_surface_tbuf, 600, 300), 0xFF123456u) << "after the setup menu: redrawn";
}

TEST_F(TouchPages, LeavingTheCloudListFreesItsBufferOnce) {
    void* p = nullptr;
    // Comes from the NEXUS allocator because leaving the cloud list hands the buffer back; the
    // test gives up ownership and does not free it itself.
    ASSERT_EQ(NEXUS_Memory_Allocate(10 * sizeof(SongData), nullptr, &p), 0);
    g_SongData_For_Server = static_cast<SongData*>(p);
    // The result source points into the same buffer, so it has to move back to the catalogue when
    // the buffer goes, or it would be left dangling.
    g_SongBuffer = g_SongData_For_Server;
    Ftp_Search_Type = 1;
    // Makes the cloud list the current screen without opening it; vga_3th_init_main goes by this
    // pointer to find out which page it is leaving.
    KX20_CUR_INIT_PROC = VGA_3th_Init_ServerSong;
    vga_3th_init_main(0);
    EXPECT_EQ(g_SongData_For_Server, nullptr);
    EXPECT_EQ(g_SongBuffer, g_SongData) << "the result source is the catalogue again";
    EXPECT_EQ(Ftp_Search_Type, 0);
    KX20_CUR_INIT_PROC = VGA_3th_Init_ServerSong;
    vga_3th_init_main(0);  // nothing left to free
    EXPECT_EQ(g_SongData_For_Server, nullptr);
}

TEST_F(TouchPages, FancyButtonsGoBackAndAMissingPack) {
    tap(kItem[0][0], kItem[0][1]);
    ASSERT_EQ(KX20_CUR_INIT_PROC, VGA_3th_Init_Fancy);
    EXPECT_EQ(KX20_ESC_PROC_bak_favor, VGA_3th_Init_Fancy);
    ASSERT_NE(fancier.item[1].picture.surface, nullptr);
    // Copies of the rectangles, as they are still used after the page has been left and its
    // pictures released.
    const Rect_3th b = fancier.item[1].button, l = fancier.item[1].label;
    // Sampled one pixel in from the label's corner. Button 1 shows block 7 when plain and block 4
    // when pressed, so this one pixel tells the two states apart.
    const uint32_t plain = px(g_surface_tbuf, l.x + 1, l.y + 1);
    EXPECT_EQ(plain, kx20packs::BlockColour(28, 6 + 1)) << "the plain label of button 1";
    // Pressed: the pressed label; moved out: plain again; released outside: nothing opens.
    turn(9, centre_x(b), centre_y(b));
    EXPECT_EQ(px(g_surface_tbuf, l.x + 1, l.y + 1), kx20packs::BlockColour(28, 3 + 1));
    // A second press flag at another place means that the pointer moved while held down. The
    // button gives up its pressed look at once, before any release.
    turn(9, 5, 300);
    EXPECT_EQ(px(g_surface_tbuf, l.x + 1, l.y + 1), plain);
    turn(8, 5, 300);
    EXPECT_EQ(KX20_CUR_INIT_PROC, VGA_3th_Init_Fancy);
    EXPECT_EQ(px(g_surface_tbuf, l.x + 1, l.y + 1), plain);
    // Button 1 released on itself: the movie songs, which go back to the Fancy page.
    tap(centre_x(b), centre_y(b));
    EXPECT_EQ(KX20_CUR_INIT_PROC, VGA_3th_Init_FavorMovie);
    EXPECT_EQ(KX20_ESC_PROC, VGA_3th_Init_Fancy);
    EXPECT_EQ(fancier.item[1].picture.surface, nullptr) << "the Fancy surfaces went before the list opened";
    // The back gesture of the movie list. It leads to the Fancy page and not to the main page
    // because the list was opened from there.
    KX20_ESC_PROC(1);
    ASSERT_EQ(KX20_CUR_INIT_PROC, VGA_3th_Init_Fancy);
    // The go-back icon returns to the main page and frees the Fancy surfaces.
    const Rect_3th back = singer.back.a;
    tap(centre_x(back), centre_y(back));
    EXPECT_EQ(KX20_CUR_INIT_PROC, vga_3th_init_main);
    EXPECT_EQ(fancier.item[0].picture.surface, nullptr);

    // Without the pack: background and logo only, no bar icons, and its handler still runs.
    char path[256];
    icon_pack_path('E', "fancier_icon.pcx", path, sizeof path);
    // The unlink has to succeed, otherwise the next visit would still find the pack and the test
    // would prove nothing.
    ASSERT_EQ(Box_unlink(path), 0);
    tap(kItem[0][0], kItem[0][1]);
    ASSERT_EQ(KX20_CUR_INIT_PROC, VGA_3th_Init_Fancy);
    // Without the pack the page must equal the plain background kept in temporary surface 2 at the
    // place of a bar button.
    const Rect_3th bar = comm.button[1].rect;
    EXPECT_EQ(px(g_surface_tbuf, bar.x + 3, bar.y + 3), px(g_tmp_tbuf[2].surface, bar.x + 3, bar.y + 3))
        << "no bar icon over the background";
    // Button 1's old place is touched although nothing is drawn there: the handler has to cope
    // with the absent pictures and stay on the page.
    tap(centre_x(b), centre_y(b));
    EXPECT_EQ(KX20_CUR_INIT_PROC, VGA_3th_Init_Fancy);
}

TEST_F(TouchPages, DancePageAnimationOnceThenItsIcons) {
    // Two frames of the opening animation; the other 22 are missing and skipped.
    write_raw("/mnt/vod_tarn/kx20/img_norvo/wuqu_animation/wuqu_ani00.pcx", 1280, 720, 0xFF0000FF);
    write_raw("/mnt/vod_tarn/kx20/img_norvo/wuqu_animation/wuqu_ani23.pcx", 1280, 720, 0xFF00FF00);
    tap(kItem[3][0], kItem[3][1]);
    ASSERT_EQ(KX20_CUR_INIT_PROC, VGA_3th_Init_WUQU_Main);
    // In each pair a is the place where the icon is drawn and b the area that answers the touch.
    const Rect_3th icon = wuqu.pair[4].a;
    EXPECT_EQ(px(g_surface_tbuf, 640, 300), 0xFF00FF00u) << "the last frame stays";
    // The page cleared the flag itself, which is why the second visit below draws its icons
    // directly.
    EXPECT_EQ(wuqu_animation_flag, 0);
    KX20_ESC_PROC(1);
    ASSERT_EQ(KX20_CUR_INIT_PROC, vga_3th_init_main);
    tap(kItem[3][0], kItem[3][1]);
    ASSERT_EQ(KX20_CUR_INIT_PROC, VGA_3th_Init_WUQU_Main);
    EXPECT_EQ(px(g_surface_tbuf, icon.x + 1, icon.y + 1), kx20packs::BlockColour(12, 4)) << "dance icon 4";
    EXPECT_NE(px(g_surface_tbuf, 640, 300), 0xFF00FF00u) << "no animation the second time";
    // Entry 4 pressed and released on itself: the songs of dance '5'.
    const Rect_3th area = wuqu.pair[4].b;
    tap(centre_x(area), centre_y(area));
    EXPECT_EQ(KX20_CUR_INIT_PROC, VGA_3th_Init_WUQU);
    EXPECT_EQ(g_VGA_Current_Dance, '5');
    EXPECT_EQ(g_current_search_type, 9);
    EXPECT_EQ(KX20_ESC_PROC, VGA_3th_Init_WUQU_Main);
    EXPECT_EQ(render_mode, 0);
}

// A raw frame lands at its place in its own size, row by row, and is shown;
// around it the screen stays.
TEST_F(TouchPages, ARawFrameIsShownAtItsPlaceInItsSize) {
    constexpr int kW = 64, kH = 32, kX = 300, kY = 150;
    std::vector<uint32_t> frame(size_t(kW) * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) frame[size_t(y) * kW + size_t(x)] = 0xFF000000u | uint32_t(y) << 8 | uint32_t(x);
    root_.write("/mnt/vod_tarn/kx20/img_norvo/wuqu_animation/small.pcx",
                std::string(reinterpret_cast<const char*>(frame.data()), frame.size() * 4));
    fill(g_surface_tbuf, 0xFF445566);
    // Filling the work surface does not reach the display by itself; it is pushed here so that the
    // surroundings have a known colour before the frame is shown.
    update_disp(0, 0, 1280, 720);
    g_cur_mousex = 1240;
    g_cur_mousey = 680;
    Show_WUQU_Animation("/mnt/vod_tarn/kx20/img_norvo/wuqu_animation/small.pcx", kX, kY, kW, kH);
    const std::vector<uint32_t> shown = vtest::Display();
    auto on_screen = [&](int x, int y) { return shown[size_t(y) * 1280 + size_t(x)]; };
    for (auto [x, y] : {std::pair{0, 0}, std::pair{kW - 1, 0}, std::pair{0, kH - 1}, std::pair{kW - 1, kH - 1},
                        std::pair{17, 9}})
        EXPECT_EQ(on_screen(kX + x, kY + y), frame[size_t(y) * kW + size_t(x)]) << x << "," << y;
    // The nearest pixels outside the four edges: columns 299 and 364, rows 149 and 182. The frame
    // itself covers 300 to 363 and 150 to 181.
    for (auto [x, y] : {std::pair{kX - 1, kY}, std::pair{kX + kW, kY}, std::pair{kX, kY - 1}, std::pair{kX, kY + kH}})
        EXPECT_EQ(on_screen(x, y), 0xFF445566u) << "outside at " << x << "," << y;
}

// The Fancy page's release frees every picture of its three buttons; only the
// back gesture (1) also leaves the page, for the main page; with 0 the caller
// opens the next screen itself.
TEST_F(TouchPages, TheFancyReleaseFreesItsPicturesAndOnlyTheBackGestureLeaves) {
    // True only when none of the buttons holds a picture, a pressed label or a plain label.
    auto none_left = [] {
        for (const Fancier_Button& b : fancier.item)
            if (b.picture.surface || b.label_pressed.surface || b.label_plain.surface) return false;
        return true;
    };
    tap(kItem[0][0], kItem[0][1]);
    ASSERT_EQ(KX20_CUR_INIT_PROC, VGA_3th_Init_Fancy);
    ASSERT_EQ(KX20_ESC_PROC, Fancy_Surface_release);
    // All the pictures must be there before the release, or finding none afterwards would say
    // nothing.
    for (const Fancier_Button& b : fancier.item) {
        ASSERT_NE(b.picture.surface, nullptr);
        ASSERT_NE(b.label_pressed.surface, nullptr);
        ASSERT_NE(b.label_plain.surface, nullptr);
    }
    Fancy_Surface_release(0);
    EXPECT_TRUE(none_left());
    EXPECT_EQ(KX20_CUR_INIT_PROC, VGA_3th_Init_Fancy) << "0 leaves the screen to the caller";
    // A second release finds the handles already null and must do no harm, since both the back
    // gesture and an opening page may call it.
    Fancy_Surface_release(0);  // nothing left to free
    EXPECT_TRUE(none_left());

    vga_3th_init_main(0);
    tap(kItem[0][0], kItem[0][1]);
    ASSERT_EQ(KX20_CUR_INIT_PROC, VGA_3th_Init_Fancy);
    // Goes through the page's back pointer, which was checked above to be the release function, so
    // here the argument 1 both frees the pictures and opens the main page.
    KX20_ESC_PROC(1);
    EXPECT_TRUE(none_left());
    EXPECT_EQ(KX20_CUR_INIT_PROC, vga_3th_init_main);
}

TEST_F(TouchPages, MainPageShowsTheBackIconEntriesButTheGoBackIcon) {
    // The go-back icon counts as one, followed by the four further entries of back_more.
    ASSERT_EQ(singer.back_count, 5);
    // Entry 1 with its second picture (block 3), entry 4 with its first (block 8);
    // the go-back icon and entries 2 and 3 are not drawn.
    struct Case {
        const char* what;
        Rect_3th at;
        // Each entry owns two neighbouring blocks, the go-back icon 0 and 1, entry 1 blocks 2 and
        // 3, up to entry 4 with 8 and 9.
        int block;  // -1: none of the entry's blocks there
        int first_block;
    } cases[] = {
        {"go-back icon", singer.back.a, -1, 0},        {"entry 1, the super-search key", singer.back_more[0].b, 3, 2},
        {"entry 2", singer.back_more[1].b, -1, 4},     {"entry 3", singer.back_more[2].b, -1, 6},
        {"entry 4", singer.back_more[3].b, 8, 8},
    };
    for (const Case& c : cases) {
        // One pixel in from the top left and bottom right corners, so a picture in the wrong size
        // or place fails too; with a width of 40 the second point is at x + 38.
        for (auto [x, y] : {std::pair{c.at.x + 1, c.at.y + 1}, std::pair{c.at.x + c.at.w - 2, c.at.y + c.at.h - 2}}) {
            const uint32_t got = px(g_surface_tbuf, x, y);
            if (c.block >= 0) {
                EXPECT_EQ(got, kx20packs::BlockColour(7, c.block)) << c.what;
            } else {
                // An entry that is not shown must show neither of its two blocks, hence the check
                // of the first block and the one after it.
                EXPECT_NE(got, kx20packs::BlockColour(7, c.first_block)) << c.what;
                EXPECT_NE(got, kx20packs::BlockColour(7, c.first_block + 1)) << c.what;
            }
        }
    }
}

TEST_F(TouchPages, TheGeneratedDanceAnimationEndsOnThePageWithItsIcons) {
    for (int n = 0; n < kx20pictures::kDanceFrames; ++n) {
        char path[96];
        // Two digits with a leading zero, matching the names the page asks for: frame 0 is
        // wuqu_ani00.pcx.
        snprintf(path, sizeof path, "/mnt/vod_tarn/kx20/img_norvo/wuqu_animation/wuqu_ani%02d.pcx", n);
        const std::vector<uint32_t> f = kx20pictures::DanceFrame(0, n);
        root_.write(path, std::string(reinterpret_cast<const char*>(f.data()), f.size() * 4));
    }
    const std::vector<uint32_t> first = kx20pictures::DanceFrame(0, 0), last = kx20pictures::DanceFrame(0, 23);
    tap(kItem[3][0], kItem[3][1]);
    ASSERT_EQ(KX20_CUR_INIT_PROC, VGA_3th_Init_WUQU_Main);
    EXPECT_EQ(px(g_surface_tbuf, 640, 400), last[400 * 1280 + 640]) << "the last frame stays";
    // The last frame holds every icon whole at its place; the first does not yet.
    std::vector<std::vector<uint32_t>> icons(9);
    for (int i = 0; i < 9; ++i) {
        const Rect_3th a = wuqu.pair[i].a;
        EXPECT_EQ(px(g_surface_tbuf, a.x + 1, a.y + 1), kx20packs::BlockColour(12, i)) << "icon " << i;
        // Proves that the icons really come in during the animation: at the first frame they are
        // not yet at their final place.
        EXPECT_NE(first[size_t(a.y + 1) * 1280 + size_t(a.x + 1)], kx20packs::BlockColour(12, i)) << "icon " << i;
        // Counts the differing pixels, so a wrong icon gives one message with a number and not one
        // for each pixel.
        int differ = 0;
        for (int y = a.y; y < a.y + a.h; ++y)
            for (int x = a.x; x < a.x + a.w; ++x) {
                // Kept for the second visit, where the page draws the icons itself and has to give
                // the same pixels.
                icons[size_t(i)].push_back(px(g_surface_tbuf, x, y));
                differ += icons[size_t(i)].back() != last[size_t(y) * 1280 + size_t(x)];
            }
        EXPECT_EQ(differ, 0) << "icon " << i;
    }
    // The next visit draws the icons itself: the same pixels.
    KX20_ESC_PROC(1);
    tap(kItem[3][0], kItem[3][1]);
    ASSERT_EQ(KX20_CUR_INIT_PROC, VGA_3th_Init_WUQU_Main);
    for (int i = 0; i < 9; ++i) {
        const Rect_3th a = wuqu.pair[i].a;
        std::vector<uint32_t> again;
        for (int y = a.y; y < a.y + a.h; ++y)
            for (int x = a.x; x < a.x + a.w; ++x) again.push_back(px(g_surface_tbuf, x, y));
        EXPECT_EQ(again, icons[size_t(i)]) << "icon " << i;
    }
}

TEST_F(TouchPages, DancePageLooksAtThePointerEvery100msWithoutInput) {
    // Skips the opening animation, so the page stands with its icons straight away.
    wuqu_animation_flag = 0;
    tap(kItem[3][0], kItem[3][1]);
    ASSERT_EQ(KX20_CUR_PROC_MOUSE, VGA_3th_WUQU_Main_Proc);
    const double speed = Host_ClockSpeed();
    // Each row sets the box time itself. At normal speed the time spent between setting it and
    // calling the handler could push the 99 ms row over the limit.
    Host_SetClockSpeed(0.001);  // box time stands while the rows run
    struct timeval start;
    Host_GetTimeOfDay(&start);
    start.tv_sec += 1;  // past any earlier turn of the page
    const Rect_3th back = singer.back.a;
    // The go-back icon lights while the pointer is over it, when the page looks.
    struct Row {
        int ms, msflag;
        bool over;
        bool lit;
    } rows[] = {
        {0, 0, false, false},  {50, 0, true, false},   {99, 0, true, false}, {100, 0, true, true},
        {150, 0, false, true}, {200, 0, false, false}, {210, 8, true, true},
    };
    for (const Row& r : rows) {
        struct timeval tv = start;
        tv.tv_usec += r.ms * 1000;
        // Carries whole seconds over: 950000 + 100000 microseconds become one second more and
        // 50000, as the microseconds must stay below a million.
        tv.tv_sec += tv.tv_usec / 1000000;
        tv.tv_usec %= 1000000;
        ASSERT_EQ(Host_SetTimeOfDay(&tv), 0);
        g_cur_mousex = r.over ? centre_x(back) : 640;
        g_cur_mousey = r.over ? centre_y(back) : 400;
        g_msflag = r.msflag;
        // Called directly rather than through the dispatcher, so the page's own interval is the
        // only one at work.
        VGA_3th_WUQU_Main_Proc();
        EXPECT_EQ(px(g_surface_tbuf, back.x + 1, back.y + 1), kx20packs::BlockColour(7, r.lit ? 1 : 0))
            << "at " << r.ms << " ms";
    }
    Host_SetClockSpeed(speed);
}

TEST_F(TouchPages, CategoryListsStartWithNoRowPressed) {
    struct Case {
        const char* what;
        void (*init)(int);
        void (*handler)();
    } cases[] = {
        {"movie songs", VGA_3th_Init_FavorMovie, VGA_3th_Movie_Proc},
        {"opera songs", VGA_3th_Init_Favorxiqu, VGA_3th_XiQu_Proc},
        {"dance songs", VGA_3th_Init_WUQU, VGA_3th_WUQU_Proc},
    };
    for (const Case& c : cases) {
        // An opening list has to set this to -1 itself; a row kept from the list before would look
        // pressed on the new one.
        song.pressed = 3;  // a press left over from the list before
        // Deliberately not '3', so that the movie list is seen to set its type on its own.
        g_VGA_Current_Songtype = '5';
        c.init(0);
        EXPECT_EQ(KX20_CUR_PROC_MOUSE, c.handler) << c.what;
        EXPECT_EQ(song.pressed, -1) << c.what;
        if (c.init == VGA_3th_Init_FavorMovie) {
            EXPECT_EQ(g_VGA_Current_Songtype, '3') << "the movie songs' type";
        }
    }
    vga_3th_init_main(0);
}

// ---- Background video -------------------------------------------------------------

class BackgroundVideo : public TouchPages {
  protected:
    void SetUp() override {
        TouchPages::SetUp();
        // The tests and the page itself change the background choice, so the whole record is kept
        // and put back.
        saved_basic_ = g_basic_setting;
        // This flag is the exchange between page and player: the page writes 1 to ask for a start
        // and 2 for a stop, the player answers 3 for running and 0 for stopped, and 4 stands for a
        // failed start.
        g_vga_preview_flag = 0;
    }
    void TearDown() override {
        g_basic_setting = saved_basic_;
        g_vga_preview_flag = 0;
        TouchPages::TearDown();
    }
    BasicSetting saved_basic_;
};

TEST_F(BackgroundVideo, AMissingVariantFallsBackToThePlainFile) {
    // Just a small file of zeros, not a video: the page needs to find it, and the answerer takes
    // the player's part.
    write_raw("/mnt/net_bs/img4/BG.mpg", 4, 4, 0);
    // There is no BG3.mpg, so the page must take BG.mpg and also write the choice back as 0.
    g_basic_setting.bg_video_choice = 3;
    vtest::Answerer player(g_vga_preview_flag, {{1, 3}});
    vga_3th_play_BG_video();
    EXPECT_EQ(g_basic_setting.bg_video_choice, 0);
    EXPECT_EQ(player.requests, 1);
    EXPECT_EQ(player.requested_path, "/mnt/net_bs/img4/BG.mpg");
    EXPECT_EQ(g_vga_preview_flag, 3);
    // The numbered file when it is there.
    write_raw("/mnt/net_bs/img4/BG2.mpg", 4, 4, 0);
    g_basic_setting.bg_video_choice = 2;
    // The first start left the flag at 3; it is cleared so that the next request begins from idle.
    g_vga_preview_flag = 0;
    vga_3th_play_BG_video();
    EXPECT_EQ(player.requested_path, "/mnt/net_bs/img4/BG2.mpg");
    EXPECT_EQ(g_basic_setting.bg_video_choice, 2);
}

TEST_F(BackgroundVideo, NoFileAsksNothingAndOnlyTheStripComesBack) {
    vtest::Answerer player(g_vga_preview_flag, {{1, 3}});
    fill(g_tmp_tbuf[2].surface, 0xFF202020);
    fill(g_tmp_tbuf[0].surface, 0xFF909090);
    g_BG_play_flag = 0;
    vga_3th_play_BG_video();
    EXPECT_EQ(player.requests, 0);
    // The flag says that the page has dealt with the background video, not that one is playing: it
    // is set even though no file was found and no request was made.
    EXPECT_EQ(g_BG_play_flag, 1);
    // The strip is copied from surface 2 to surface 0. Columns 433 and 899 have the source's
    // colour, while 431 and 900 keep the old one.
    EXPECT_EQ(px(g_tmp_tbuf[0].surface, 433, 21), 0xFF202020u);
    EXPECT_EQ(px(g_tmp_tbuf[0].surface, 899, 51), 0xFF202020u);
    EXPECT_EQ(px(g_tmp_tbuf[0].surface, 431, 21), 0xFF909090u);
    EXPECT_EQ(px(g_tmp_tbuf[0].surface, 900, 51), 0xFF909090u);
}

TEST_F(BackgroundVideo, ASilentPlayerIsLeftAfterTheBound) {
    write_raw("/mnt/net_bs/img4/BG.mpg", 4, 4, 0);
    g_BG_save_flag = 2;
    // Measured on the host's steady clock, since the box clock can be set and sped up by the
    // tests.
    const auto start = std::chrono::steady_clock::now();
    vga_3th_play_BG_video();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(g_vga_preview_flag, 4) << "a start nobody answered counts as failed";
    // With the flag at 4 and still no player, the stop must also return and leave both flags at 0,
    // so a later start is possible.
    vga_3th_stop_BG();
    EXPECT_EQ(g_BG_play_flag, 0);
    EXPECT_EQ(g_vga_preview_flag, 0) << "a stop nobody answered counts as done";
}

TEST_F(BackgroundVideo, SaveRequestsAndTheBarWindow) {
    write_raw("/mnt/net_bs/img4/BG.mpg", 4, 4, 0);
    // Answers starts and stops alike, as this test uses both.
    vtest::Answerer player(g_vga_preview_flag, {{1, 3}, {2, 0}});
    // A separate colour for each source, so a copied pixel shows which surface it came from;
    // 0xFF909090 means untouched.
    fill(g_tmp_tbuf[2].surface, 0xFF202020);
    fill(g_tmp_tbuf[3].surface, 0xFF303030);
    fill(g_tmp_tbuf[0].surface, 0xFF909090);
    fill(g_surface_tbuf, 0xFF909090);
    g_BG_save_flag = 2;  // the bar band only
    vga_3th_play_BG_video();
    // The save request is used up by the start. Left standing, it would repeat the copy at the
    // next one.
    EXPECT_EQ(g_BG_save_flag, 0);
    EXPECT_NE(px(g_tmp_tbuf[0].surface, 5, 700), 0xFF909090u) << "the bar band came back, with the bar";
    EXPECT_EQ(px(g_tmp_tbuf[0].surface, 640, 300), 0xFF909090u);
    g_BG_save_flag = 1;  // the whole screen from picture two, the composition from picture one
    vga_3th_play_BG_video();
    EXPECT_EQ(g_BG_save_flag, 0);
    EXPECT_EQ(px(g_surface_tbuf, 640, 300), 0xFF303030u);
    EXPECT_EQ(px(g_tmp_tbuf[0].surface, 640, 300), 0xFF202020u);
    vga_3th_stop_BG();
    // Two starts and one stop.
    EXPECT_EQ(player.requests, 3);

    fill(g_surface_tbuf, 0xFF909090);
    vga_3th_reset_pip(2);
    EXPECT_EQ(px(g_surface_tbuf, 100, 650), 0xFF909090u) << "mode 2 changes nothing";
    vga_3th_reset_pip(0);
    EXPECT_EQ(px(g_surface_tbuf, 89, 633), 0u);
    EXPECT_EQ(px(g_surface_tbuf, 194, 712), 0u);
    EXPECT_EQ(px(g_surface_tbuf, 195, 712), 0xFF909090u);
    g_pip_status = 1;
    // Mode 1 clears the window's status; it is set to 1 just before so that the change can be
    // seen.
    vga_3th_reset_pip(1);
    EXPECT_EQ(g_pip_status, 0);
}

// ---- Advert pictures ------------------------------------------------------------------

TEST_F(TouchPages, AdvertPicturesByScreenAndLanguage) {
    kx20font::Options o;
    o.dir = root_.path("/mnt/net1/vod_tarn/font");
    o.sparse = true;
    o.texts = {"广告二", "Advert 2"};
    std::string error;
    ASSERT_EQ(system(("mkdir -p '" + o.dir + "'").c_str()), 0);
    ASSERT_EQ(kx20font::WriteAll(o, &error), 0) << error;
    // The label is drawn with these fonts, so they have to be written into the temporary root
    // before they are opened.
    Open_VGA_FNT();
    fill(g_tmp_tbuf[3].surface, 0xFF303030);
    g_proc_preview_flag = -1;
    // Group page: the language's folder; other languages than '0' draw a label over the lower 60 rows.
    write_raw("/mnt/vod_tarn/kx20/img4/adv/1_0.raw", 122, 185, 0xFF445566);
    write_raw("/mnt/vod_tarn/kx20/img4_english/adv/1_0.raw", 122, 185, 0xFF112233);
    write_raw("/mnt/vod_tarn/kx20/img4_german/adv/1_0.raw", 122, 185, 0xFF778899);
    // Draw_ADV_Icon chooses what to draw by the current back and touch handlers. The test sets the
    // two by hand to stand on each screen without opening it.
    KX20_ESC_PROC = vga_3th_init_main;
    KX20_CUR_PROC_MOUSE = VGA_3th_Advertisement_Proc;
    struct Case {
        char language;
        uint32_t colour;
        bool labelled;
    } cases[] = {{'0', 0xFF445566, false}, {'2', 0xFF112233, true}, {'3', 0xFF778899, true}};
    for (const Case& c : cases) {
        g_SetupData.Language = c.language;
        g_Language_Index = c.language == '2' ? 2 : c.language == '3' ? 3 : 0;
        fill(g_surface_tbuf, 0);
        Draw_ADV_Icon(1, 0);
        EXPECT_EQ(px(g_surface_tbuf, 455, 252), c.colour) << c.language;
        int bottom = 0;
        // Looks along row 430, five above the picture's lower edge. All 122 pixels in the
        // picture's colour mean no label; with a label the row is at least partly covered.
        for (int x = 453; x < 453 + 122; ++x) bottom += px(g_surface_tbuf, x, 250 + 185 - 5) == c.colour;
        EXPECT_EQ(bottom == 122, !c.labelled) << c.language;
        int ink = 0;
        // The label covers the lower 60 of 185 rows, so it begins at 250 + 125 = 375. Pixels there
        // that are neither the saved background nor the picture must be its text; more than 20 of
        // them count as drawn.
        for (int y = 375; y < 407; ++y)
            for (int x = 453; x < 575; ++x) {
                const uint32_t p = px(g_surface_tbuf, x, y);
                ink += p != 0xFF303030u && p != c.colour;
            }
        EXPECT_EQ(ink > 20, c.labelled) << c.language << ": the group label";
    }

    // Slideshow without adv_bg.raw: the background stays empty, the buttons draw.
    g_SetupData.Language = '0';
    g_Language_Index = 0;
    // The fixture wrote this picture, so the unlink must succeed, and the advert surfaces are read
    // again afterwards to notice that it is gone.
    ASSERT_EQ(Box_unlink("/mnt/vod_tarn/kx20/img4/adv/adv_bg.raw"), 0);
    vga_3th_read_adv_surface(0);
    // With the advert page as the way back, the drawing takes the screen for the slideshow and no
    // longer for the group page.
    KX20_ESC_PROC = VGA_3th_Init_Advertisement;
    fill(g_surface_tbuf, 0);
    Fill_ADV_BG();
    EXPECT_EQ(px(g_surface_tbuf, 500, 300), 0xFF303030u) << "the saved background shows";
    Draw_ADV_Icon(2, 1);
    EXPECT_EQ(px(g_surface_tbuf, singer.back.a.x + 2, 302), kx20packs::BlockColour(29, 0)) << "pause, pressed";

    // Order list: the expand picture at its place, straight on the work surface.
    KX20_ESC_PROC = vga_3th_init_main;
    KX20_CUR_PROC_MOUSE = VGA_3th_Order_Proc;
    fill(g_surface_tbuf, 0xFF000000);
    Draw_ADV_Icon(2, 0);
    EXPECT_EQ(px(g_surface_tbuf, 742, 388), kx20packs::BlockColour(42, 0));
    // Message board: its background is left to the caller to show.
    KX20_CUR_PROC_MOUSE = VGA_3th_CHANGJING_HW_proc;
    fill(g_surface_tbuf, 0xFF000000);
    // Taken after the fill, which does not reach the display, so any later difference would come
    // from the drawing call.
    const std::vector<uint32_t> before = vtest::Display();
    Draw_ADV_Icon(0, 0);
    EXPECT_EQ(px(g_surface_tbuf, 320, 100), kx20packs::BlockColour(51, 0));
    EXPECT_EQ(vtest::Display(), before) << "the board's background is not pushed";
    Draw_ADV_Icon(1, 1);
    EXPECT_EQ(px(g_surface_tbuf, 407, 266), kx20packs::BlockColour(53, 0));
}

}  // namespace

namespace {

TEST_F(TouchPages, AdvertPageGroupsThenASlideshowAndBack) {
    fill(g_tmp_tbuf[3].surface, 0xFF303030);  // the saved screen the advert page draws over
    g_proc_preview_flag = -1;
    VGA_3th_Init_Advertisement(0);
    EXPECT_EQ(KX20_CUR_INIT_PROC, VGA_3th_Init_Advertisement);
    EXPECT_EQ(KX20_ESC_PROC, vga_3th_init_main) << "the group page goes back to the main page";
    EXPECT_EQ(g_BG_play_flag, 1) << "the background video is asked for";
    ASSERT_NE(ADV_Surface[8].surface, nullptr);
    EXPECT_EQ(px(g_surface_tbuf, 263, 252), kx20packs::BlockColour(31, 0)) << "group icon 0";
    // A tap on group 2's icon: the slideshow, which goes back to the groups.
    tap(453 + 61, 250 + 90);
    EXPECT_EQ(KX20_ESC_PROC, VGA_3th_Init_Advertisement);
    EXPECT_EQ(px(g_surface_tbuf, 98 + 500, 57 + 300), kx20packs::BlockColour(30, 0)) << "the advert frame";
    const int bx = singer.back.a.x;
    EXPECT_EQ(px(g_surface_tbuf, bx + 1, 151), kx20packs::BlockColour(29, 0)) << "prev";
    // On the first slide there is nothing before it; the touch must neither leave the slideshow
    // nor step below the first slide.
    tap(bx + 20, 170);  // prev on the first slide stays there
    EXPECT_EQ(KX20_ESC_PROC, VGA_3th_Init_Advertisement);
    // The way back tells the two views apart: from the slideshow it leads to the groups, and once
    // there it leads to the main page again.
    KX20_ESC_PROC(1);
    EXPECT_EQ(KX20_ESC_PROC, vga_3th_init_main);
    EXPECT_EQ(px(g_surface_tbuf, 263, 252), kx20packs::BlockColour(31, 0));
}

TEST_F(TouchPages, SpecialPageBubblesOpenTheirSongs) {
    // A fixed seed makes whatever the page draws from rand repeat from run to run.
    srand(7);
    VGA_3th_Init_Tese(0);
    EXPECT_EQ(KX20_CUR_INIT_PROC, VGA_3th_Init_Tese);
    EXPECT_EQ(KX20_CUR_PROC_MOUSE, VGA_3th_Tese_Proc);
    ASSERT_NE(g_CHARACTERISTIC_surface, nullptr);
    ASSERT_NE(g_CHARACTERISTIC_surface2, nullptr);
    // Bubble 19 lies on top; find a point of it inside the band and touch it.
    ASSERT_NE(tese.picture[19].surface, nullptr);
    // One turn without a press before the surface is searched for the bubble.
    turn(0, 0, 0);
    // The middle of its drawn pixels (the page under it is clear, so only the colour counts).
    long sx = 0, sy = 0, n = 0;
    // The alpha byte is masked off here and in the comparison below.
    const uint32_t want = kx20packs::BlockColour(220, 0) & 0xFFFFFFu;
    for (int yy = 120; yy < 564; yy += 2)
        for (int xx = 2; xx < 1278; xx += 2)
            if ((px(g_surface_tbuf, xx, yy) & 0xFFFFFFu) == want) sx += xx, sy += yy, ++n;
    // Every second column and row is looked at, so 50 hits stand for about 200 pixels; fewer would
    // make the middle unreliable.
    ASSERT_GT(n, 50) << "bubble 20 is drawn";
    // The average of the matching points. As this bubble is on top and not covered by others, its
    // middle is a point that the touch will give to it.
    const int x = int(sx / n), y = int(sy / n);
    turn(9, x, y);
    turn(8, x, y);
    EXPECT_EQ(KX20_CUR_PROC_MOUSE, VGA_3th_TeseSong_Proc);
    EXPECT_EQ(KX20_ESC_PROC, VGA_3th_Init_Tese);
    EXPECT_EQ(g_current_tese_item, 19);
    EXPECT_EQ(g_CHARACTERISTIC_surface, nullptr) << "the bubbles' surfaces go with the page";
    // Leaves the song list by opening the main page, so the fixture closes the interface from
    // there.
    vga_3th_init_main(0);
}

}  // namespace
