// The list-area step of the touch interface: which finished page reaches the
// work surface and the screen for which state, and a page finished after its
// screen was left, or during a turn with input, that waits.
#include <gtest/gtest.h>

#include "box_test.h"
#include "core/core_services.h"
#include "effects3d/effects3d.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/singer_3th.h"
#include "kx20_vga/songlist_3th.h"
#include "nexus_memory.h"
#include "packs.h"
#include "program_fixture.h"
#include "vga_rig.h"

namespace {

constexpr uint32_t kBack = 0xFF102030;     // work surface and display before the turn
constexpr uint32_t kClean = 0xFF203040;    // the clean background copy
constexpr uint32_t kSongPage = 0xFF00A000;
constexpr uint32_t kSingerPage = 0xFFA000A0;
constexpr uint32_t kRowLight = 0xFF0000FF;  // the lit-row picture

uint32_t at(NEXUS_SurfaceHandle s, int x, int y) {
    VGA_Surface v{s, {}};
    NEXUS_Surface_GetMemory(s, &v.mem);
    return vtest::Pixel(v, x, y);
}
void paint(VGA_Surface* s, uint32_t c) { vtest::Fill(*s, c); }

class ReadyPage : public ::testing::Test {
  protected:
    boxtest::TempRoot root_;
    void SetUp() override {
        dtest::ProgramDisplaysUp();
        ASSERT_TRUE(kx20packs::WriteAll());
        if (!g_tmp_tbuf[0].surface) KX20_Create_Tmp_Vga_Surface(0);
        vga_3th_songdisp_surface(0);
        norvo_vga_3th_read_song_baseicon(0);
        norvo_vga_3th_read_singer_baseicon(0);
        norvo_vga_3th_SingerPicture_Surface(0);
        ASSERT_EQ(song.count, 9);
        g_Song_Page_Current = &singer.page[0];
        g_Slide_Current = &Slide_buf.page[0];
        paint(g_Song_Page_Current, kSongPage);
        paint(g_Slide_Current, 0);
        paint(&g_SingerPicture_Surface[1], kSingerPage);
        paint(&g_tmp_tbuf[2], kClean);
        paint(&song.image[1], kRowLight);
        VGA_Surface work{g_surface_tbuf, {}}, shown{g_surface_VGA, {}};
        NEXUS_Surface_GetMemory(g_surface_tbuf, &work.mem);
        NEXUS_Surface_GetMemory(g_surface_VGA, &shown.mem);
        vtest::Fill(work, kBack);
        vtest::Fill(shown, kBack);
        KX20_CUR_INIT_PROC = VGA_3th_Init_Song;
        KX20_CUR_PROC_MOUSE = VGA_3th_Song_Proc;
        Songlist_CUR_INIT_PROC_bak = VGA_3th_Init_Song;
        g_reset_data = 1;
        g_songlist_update_pending = 0;
        g_songlist_mode = 0;
        g_songlist_pic_flag = 102;
        frame_count = -3;
        g_tpflag = 0;
        VGA_SongCLimit = 9;
        for (int& s : song.state) s = 0;
        g_cur_mousex = 1250;  // off every row
        g_cur_mousey = 700;
        g_pingyin_input_ready = 0;
        search.cur_index = 0;
    }
    void TearDown() override {
        KX20_CUR_INIT_PROC = nullptr;
        KX20_CUR_PROC_MOUSE = nullptr;
        Songlist_CUR_INIT_PROC_bak = nullptr;
        g_reset_data = 0;
        g_songlist_update_pending = 0;
        g_songlist_mode = -10;
        g_songlist_pic_flag = 0;
        g_tpflag = 0;
        VGA_SongCLimit = 0;
        norvo_vga_3th_SingerPicture_Surface(1);
        norvo_vga_3th_read_singer_baseicon(1);
        norvo_vga_3th_read_song_baseicon(1);
        vga_3th_songdisp_surface(1);
    }
    // A point of the list area clear of every row's highlight and of the pointer.
    static constexpr int kX = 640, kY = 300;
};

TEST_F(ReadyPage, WhichPageReachesTheScreen) {
    struct Case {
        const char* what;
        void (*screen)(int);         // current screen (the one that asked is the song list)
        void (*asked)(int);
        int phase, frames, input;
        uint32_t shown;  // colour of the list area afterwards (kBack: nothing drawn)
        int mode;        // g_songlist_mode afterwards
    } cases[] = {
        {"song list, page finished", VGA_3th_Init_Song, VGA_3th_Init_Song, 102, -3, 0, kSongPage, 0},
        {"song list, singer phase finished", VGA_3th_Init_Song, VGA_3th_Init_Song, 51, -3, 0, kSongPage, 0},
        {"singer page", VGA_3th_Init_Singer, VGA_3th_Init_Singer, 102, -3, 0, kSingerPage, 0},
        {"screen left before the page was finished", vga_3th_init_main, VGA_3th_Init_Song, 102, -3, 0, kBack, -10},
        {"input this turn", VGA_3th_Init_Song, VGA_3th_Init_Song, 102, -3, 1, kBack, 0},
        {"3D effect running", VGA_3th_Init_Song, VGA_3th_Init_Song, 102, 12, 0, kBack, 0},
        {"pictures still being read", VGA_3th_Init_Song, VGA_3th_Init_Song, 0x444, -3, 0, kBack, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        KX20_CUR_INIT_PROC = c.screen;
        Songlist_CUR_INIT_PROC_bak = c.asked;
        g_songlist_pic_flag = c.phase;
        frame_count = c.frames;
        g_tpflag = c.input;
        kx20_songlist_proc();
        EXPECT_EQ(at(g_surface_tbuf, kX, kY), c.shown) << c.what;
        EXPECT_EQ(at(g_surface_VGA, kX, kY), c.shown) << c.what;
        EXPECT_EQ(g_songlist_mode, c.mode) << c.what;
        EXPECT_EQ(g_reset_data, 0) << c.what;
        // Drawn once: the pending redraw is used up.
        EXPECT_EQ(g_songlist_update_pending, c.shown == kBack ? 1 : 0) << c.what;
    }
    frame_count = -3;
}

TEST_F(ReadyPage, InputTurnDefersTheRedrawToTheNextQuietTurn) {
    g_tpflag = 1;
    kx20_songlist_proc();
    EXPECT_EQ(at(g_surface_tbuf, kX, kY), kBack);
    g_tpflag = 0;
    kx20_songlist_proc();
    EXPECT_EQ(at(g_surface_VGA, kX, kY), kSongPage);
    // Nothing pending: the area goes back to the 3D layer, and stays drawn.
    kx20_songlist_proc();
    EXPECT_EQ(g_songlist_mode, -10);
    EXPECT_EQ(at(g_surface_VGA, kX, kY), kSongPage);
}

TEST_F(ReadyPage, PageOfALeftScreenIsNotDrawnWhenAnotherScreenRequests) {
    // The song list asked, then the user opened the singer page before the page was ready.
    KX20_CUR_INIT_PROC = VGA_3th_Init_Singer;
    kx20_songlist_proc();
    EXPECT_EQ(at(g_surface_VGA, kX, kY), kBack);
    // Back on the song list the held page is drawn, the singer page never.
    KX20_CUR_INIT_PROC = VGA_3th_Init_Song;
    kx20_songlist_proc();
    EXPECT_EQ(at(g_surface_VGA, kX, kY), kSongPage);
}

TEST_F(ReadyPage, RowUnderThePointerIsLit) {
    struct Case {
        const char* what;
        int row_under, rows;  // pointer in row_under (-1 none); rows of the page
        int lit;              // row expected in state 2, -1 none
    } cases[] = {
        {"pointer on row 4", 4, 9, 4},
        {"pointer on the first row", 0, 9, 0},
        {"pointer off the rows", -1, 9, -1},
        {"pointer on a row past the page's rows", 7, 5, -1},
    };
    for (const Case& c : cases) {
        SetUp();
        // The cloud list keeps its own slide buffer: half-transparent red shows what is laid over the lit picture.
        KX20_CUR_INIT_PROC = Songlist_CUR_INIT_PROC_bak = VGA_3th_Init_ServerSong;
        paint(g_Slide_Current, 0x80FF0000);
        VGA_SongCLimit = c.rows;
        if (c.row_under >= 0) {
            const Rect_3th e = song.pair[0][c.row_under].b;
            g_cur_mousex = e.x + 3;
            g_cur_mousey = e.y + 3;
        }
        kx20_songlist_proc();
        for (int k = 0; k < 9; ++k) {
            const Rect_3th e = song.pair[0][k].b;
            const uint32_t p = at(g_surface_tbuf, e.x + e.w / 2, e.y + e.h / 2) & 0xFFFFFF;
            if (k == c.lit) {
                EXPECT_EQ(song.state[k], 2) << c.what;
                // Red at half over blue: both channels in, no green of the page.
                EXPECT_NEAR(int(p >> 16), 0x80, 2) << c.what;
                EXPECT_NEAR(int(p & 0xFF), 0x7F, 2) << c.what;
                EXPECT_EQ((p >> 8) & 0xFF, 0u) << c.what;
            } else {
                EXPECT_EQ(song.state[k], 0) << c.what << " row " << k;
                // The page as stamped (the half red over its green); rows past the page's own unstamped.
                EXPECT_EQ(p, k < c.rows ? 0x805000u : kSongPage & 0xFFFFFF) << c.what << " row " << k;
            }
        }
    }
}

TEST_F(ReadyPage, SearchPanelGetsTheInputAndNoRowIsLit) {
    KX20_CUR_PROC_MOUSE = VGA_3th_Search_proc;
    const Rect_3th e = song.pair[0][2].b;
    g_cur_mousex = e.x + 3;
    g_cur_mousey = e.y + 3;
    kx20_songlist_proc();
    EXPECT_EQ(at(g_surface_VGA, kX, kY), kSongPage);
    EXPECT_EQ(g_pingyin_input_ready, 1);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(song.state[k], 0) << k;
}

TEST_F(ReadyPage, SongPageIsStampedIntoTheSlideBuffer) {
    // Texts of the slide buffer go over the page's pictures, and the slide buffer then holds the whole page.
    const Rect_3th e = song.pair[0][1].b, area = song.page_rect;
    VGA_Surface* slide = g_Slide_Current;
    paint(slide, 0);
    KX20_Fill2D(__FILE__, __LINE__, &slide->surface, e.x - area.x + 2, e.y - area.y + 2, 4, 4, 0xFFFFFFFF,
                NEXUS_FillOp_eCopy, NEXUS_FillOp_eCopy);
    kx20_songlist_proc();
    EXPECT_EQ(at(g_surface_tbuf, e.x + 3, e.y + 3), 0xFFFFFFFFu);
    EXPECT_EQ(at(slide->surface, e.x - area.x + 3, e.y - area.y + 3), 0xFFFFFFFFu);
    EXPECT_EQ(at(slide->surface, kX - area.x, kY - area.y), kSongPage);
}

}  // namespace
