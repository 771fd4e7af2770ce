// The touch interface's surroundings for the tests of this folder: the packs
// and pictures of the tools in a temporary root, the third-generation skin
// (its pictures in img4), the composition and pointer surfaces; the
// interface is released and the settings put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string.h>

#include <optional>
#include <vector>

#include "box_test.h"
#include "catalogue/catalogue.h"
#include "effects3d/effects3d.h"
#include "host_port.h"
#include "kx20_vga/draw_3th.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/search_panel.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/songlist_3th.h"
#include "packs.h"
#include "pictures.h"
#include "player/player.h"
#include "program_fixture.h"
#include "vga/vga.h"

namespace dtest {

// The songs as the catalogue while the record lives; the catalogue before it comes back after.
class CatalogueOf {
  public:
    explicit CatalogueOf(std::vector<SongData>& songs) : saved_(g_SongData), saved_total_(g_TotalSong) {
        g_SongData = songs.data();
        g_TotalSong = int(songs.size());
    }
    ~CatalogueOf() {
        g_SongData = saved_;
        g_TotalSong = saved_total_;
    }
    CatalogueOf(const CatalogueOf&) = delete;
    CatalogueOf& operator=(const CatalogueOf&) = delete;

  private:
    SongData* saved_;
    int saved_total_;
};

// The main loop's list-area step until the page a list screen asked for is on
// the screen and the list area is handed back (a failure when it never is).
inline void SettleListPage() {
    for (int i = 0; i < 2000; ++i) {
        kx20_songlist_proc();
        if (g_reset_data == 0 && g_songlist_mode == -10) return;
        Host_SleepMs(5);
    }
    ADD_FAILURE() << "the list page never showed: pictures " << g_songlist_pic_flag << " touch " << g_tpflag
                  << " effect " << frame_count << " screen " << (Songlist_CUR_INIT_PROC_bak == KX20_CUR_INIT_PROC);
}

// A pixel of the work surface.
inline uint32_t WorkPixel(int x, int y) {
    NEXUS_SurfaceMemory mem;
    NEXUS_Surface_GetMemory(g_surface_tbuf, &mem);
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(mem.buffer) + size_t(y) * mem.pitch)[x];
}

// One turn of the current screen's touch handler with the pointer at (x, y):
// s 9 a press, 8 a release.
inline void TouchTurn(int s, int x, int y) {
    g_msflag = s;
    g_cur_mousex = x;
    g_cur_mousey = y;
    KX20_CUR_PROC_MOUSE.load()();
    g_msflag = 0;
}

class TouchInterfaceTest : public ::testing::Test {
  protected:
    boxtest::TempRoot root_;
    void SetUp() override {
        ProgramDisplaysUp();
        ASSERT_TRUE(kx20packs::WriteAll());
        ASSERT_TRUE(kx20pictures::WriteAll());
        saved_ = g_SetupData;
        g_SetupData.VGA_BG = 2;
        if (!g_tmp_tbuf[0].surface) KX20_Create_Tmp_Vga_Surface(0);
        if (!g_mouse_surface1.surface) KX20_Create_Mouse_Surface(0);
        saved_skin_ = VGA_BG[2];
        VGA_BG[2] = 4;  // the touch interface's pictures lie in img4
        KX20_CUR_INIT_PROC = nullptr;
        g_BG_play_flag = 0;
    }
    void TearDown() override {
        vga_3th_init(1);
        KX20_CUR_INIT_PROC = nullptr;
        KX20_CUR_PROC_MOUSE = nullptr;
        KX20_CUR_PROC = nullptr;
        KX20_ESC_PROC = nullptr;
        g_BG_play_flag = 0;
        g_SetupData = saved_;
        VGA_BG[2] = saved_skin_;
    }
    SetupData saved_;
    uint8_t saved_skin_;
};

// The songs-by-type screen over a catalogue of the test's songs, as main item
// 2 opens it, with its first page on the screen; the search panel left open
// by a test is closed and the strip's pack freed afterwards.
class SongListTest : public TouchInterfaceTest {
  protected:
    std::vector<SongData> songs_;
    std::optional<CatalogueOf> catalogue_;

    void OpenSongList() {
        catalogue_.emplace(songs_);
        g_SetupData.Language = '0';
        Host_SetClockSpeed(20);
        vga_3th_init(0);
        frame_count = -3;  // the main page's carousel is left at rest
        VGA_3th_Init_Song(0);
        ASSERT_EQ(KX20_CUR_PROC_MOUSE, VGA_3th_Song_Proc);
        ASSERT_EQ(VGA_SongListCount, int(songs_.size()));
        SettleListPage();
    }
    void TearDown() override {
        Host_SetClockSpeed(1);
        if (KX20_CUR_PROC_MOUSE == VGA_3th_Search_proc) VGA_3th_Search_esc(0);
        norvo_vga_3th_read_search_icon(1);
        TouchInterfaceTest::TearDown();
        catalogue_.reset();
        g_Song_Page_Current = g_Song_Page_Up = g_Song_Page_Dn = nullptr;
        memset(g_VGA_Spare_Input, 0, sizeof g_VGA_Spare_Input);
    }
};

}  // namespace dtest
