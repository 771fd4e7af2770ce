// Song list pages of the touch interface: entries drawn into page buffers,
// paging with its buffer rotation and picture requests, the page bar and its
// handler, and the finger-slide view.
#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "box_test.h"
#include "box_state.h"
#include "catalogue/catalogue.h"
#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "effects3d/effects3d.h"
#include "font_maker.h"
#include "host.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/songlist_3th.h"
#include "nexus_host.h"
#include "nexus_memory.h"
#include "packs.h"
#include "player/playlist.h"
#include "program_fixture.h"
#include "vga_rig.h"
#include "tv/tv.h"

namespace {

// A handle as a surface record, for the rig's pixel helpers.
VGA_Surface Of(NEXUS_SurfaceHandle h) {
    VGA_Surface s{h, {}};
    NEXUS_Surface_GetMemory(h, &s.mem);
    return s;
}
uint32_t at(NEXUS_SurfaceHandle s, int x, int y) { return vtest::Pixel(Of(s), x, y); }
void paint(NEXUS_SurfaceHandle s, uint32_t c) { vtest::Fill(Of(s), c); }
// Pixels of the rectangle near the colour (the texts' edges are blended).
int near(NEXUS_SurfaceHandle s, Rect_3th r, uint32_t colour) {
    auto close = [](uint32_t a, uint32_t b, int shift) {
        const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        return d >= -4 && d <= 4;
    };
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            const uint32_t p = at(s, x, y);
            n += close(p, colour, 16) && close(p, colour, 8) && close(p, colour, 0) && (p >> 24) >= 0xF0;
        }
    return n;
}
// Pixels of the rectangle other than 0 (transparent) / of the colour.
int count(NEXUS_SurfaceHandle s, Rect_3th r, uint32_t colour, bool equal) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) n += (at(s, x, y) == colour) == equal;
    return n;
}

SongData Song(int i) {
    SongData r;
    memset(&r, ' ', sizeof r);
    char number[16];
    snprintf(number, sizeof number, "%08d", 10000000 + i);
    memcpy(r.number, number, 8);
    char name[21];
    snprintf(name, sizeof name, "SONG %d", i);
    memcpy(r.name, name, strlen(name));
    memcpy(r.singer, "SINGER", 6);
    reinterpret_cast<uint8_t*>(&r)[9] = '1';
    return r;
}

class SongPages : public ::testing::Test {
  protected:
    static constexpr uint32_t kBack = 0xFF102030;
    boxtest::TempRoot root_;
    SetupData saved_;
    std::vector<SongData> songs_;

    void SetUp() override {
        dtest::ProgramDisplaysUp();
        ASSERT_TRUE(kx20packs::WriteAll());
        ASSERT_TRUE(dtest::WriteSparseFonts(root_.path("/mnt/net1/vod_tarn/font"),
                                            {"SONG 0123456789 SINGER/"}));
        saved_ = g_SetupData;
        g_SetupData.Language = '0';
        g_SetupData.VGA_BG = 0;
        if (!g_tmp_tbuf[0].surface) KX20_Create_Tmp_Vga_Surface(0);
        paint(g_tmp_tbuf[0].surface, kBack);
        paint(g_tmp_tbuf[2].surface, kBack);
        paint(g_surface_tbuf, kBack);
        vga_3th_songdisp_surface(0);
        norvo_vga_3th_read_song_baseicon(0);
        norvo_vga_3th_read_singer_baseicon(0);
        norvo_vga_3th_read_scrollbar(0);
        ASSERT_EQ(song.count, 9);
        ASSERT_GE(h_bar.count, 3);
        for (VGA_Surface& p : singer.page) paint(p.surface, 0);  // as a list screen's Init
        boxtest::ResetPlayList(200, 0);
        KX20_CUR_INIT_PROC = VGA_3th_Init_Song;
        KX20_CUR_PROC_MOUSE = nullptr;
        g_songlist_pic_flag = 0x66;
        g_reset_data = 0;
        g_songlist_mode = -10;
        g_cur_mousex = 1200;
        g_cur_mousey = 700;
        Host_SetClockSpeed(1000);  // picture waits that time out pass at once
    }
    void TearDown() override {
        Host_SetClockSpeed(1);
        norvo_vga_3th_read_scrollbar(1);
        norvo_vga_3th_read_singer_baseicon(1);
        norvo_vga_3th_read_song_baseicon(1);
        vga_3th_songdisp_surface(1);
        g_SetupData = saved_;
        KX20_CUR_INIT_PROC = nullptr;
        g_SongBuffer = nullptr;
        VGA_SongListCount = VGA_SongTPage = VGA_Current_Page = 0;
        g_reset_data = 0;
        g_songlist_mode = -10;
    }
    void list(int n) {
        songs_.clear();
        for (int i = 0; i < n; ++i) songs_.push_back(Song(i));
        g_SongBuffer = songs_.data();
        for (int i = 0; i < n; ++i) search_song_result[i] = i;
        VGA_SongListCount = n;
        VGA_SongTPage = (n + 8) / 9;
        VGA_Current_Page = 0;
    }
    // Entry k's rectangle inside a page buffer.
    static Rect_3th entry(int k) {
        Rect_3th e = song.pair[0][k].b;
        return Rect_3th{e.x - song.page_rect.x, e.y - song.page_rect.y, e.w, e.h};
    }
    static Rect_3th name_box(int k) {
        Rect_3th e = entry(k), b = song.rect[0][0];
        return Rect_3th{e.x + b.x, e.y + b.y, b.w, b.h};
    }
};

TEST_F(SongPages, EighteenSongsTurnBetweenTwoPages) {
    list(18);
    vtest::Answerer pictures(g_songlist_pic_flag, {{0x444, 0x66}});
    norvo_Show_SongList_3th(-1);
    EXPECT_EQ(VGA_Current_Page, 0);
    EXPECT_EQ(VGA_SongCLimit, 9);
    EXPECT_EQ(pictures.requests, 3);  // current, next, previous
    EXPECT_EQ(g_reset_data, 0);       // every request answered: nothing pending
    VGA_Surface* const first = g_Slide_Current;
    VGA_Surface* const next = g_Slide_Dn;
    norvo_Show_SongList_3th(2);
    EXPECT_EQ(VGA_Current_Page, 1);
    EXPECT_EQ(g_Slide_Current, next);  // the prepared neighbour, by pointer
    EXPECT_EQ(g_Slide_Up, first);
    norvo_Show_SongList_3th(2);  // on from the last page: the first
    EXPECT_EQ(VGA_Current_Page, 0);
    norvo_Show_SongList_3th(1);  // back from the first page: the last
    EXPECT_EQ(VGA_Current_Page, 1);
    EXPECT_EQ(VGA_SongCLimit, 9);
    // Mode 48 turns back without drawing anything.
    paint(g_surface_tbuf, kBack);
    norvo_Show_SongList_3th(48);
    EXPECT_EQ(VGA_Current_Page, 0);
    EXPECT_EQ(count(g_surface_tbuf, Rect_3th{0, 116, 1280, 450}, kBack, false), 0);
}

TEST_F(SongPages, LastPageOfTenHasOneEntry) {
    list(10);
    norvo_Show_SongList_3th(0);
    // The next page (page 2) lies in the next slide buffer: entry 0 drawn, the eight others transparent.
    ASSERT_NE(g_Slide_Dn, nullptr);
    EXPECT_GT(count(g_Slide_Dn->surface, name_box(0), 0, false), 0);
    for (int k = 1; k < 9; ++k) EXPECT_EQ(count(g_Slide_Dn->surface, entry(k), 0, false), 0) << k;
    // The current page has nine drawn entries.
    for (int k = 0; k < 9; ++k) EXPECT_GT(count(g_Slide_Current->surface, name_box(k), 0, false), 0) << k;
    norvo_Show_SongList_3th(2);
    EXPECT_EQ(VGA_Current_Page, 1);
    EXPECT_EQ(VGA_SongCLimit, 1);
}

// Page surfaces are reused for other pages and lists: what their rows held
// before never shows, and the page keeps the screen's own alpha around its rows.
TEST_F(SongPages, ReusedPageSurfacesShowNoOldRows) {
    constexpr uint32_t kOld = 0xFF777777;
    for (VGA_Surface& p : singer.page) paint(p.surface, kOld);
    list(10);
    norvo_Show_SongList_3th(0);
    for (int k = 1; k < 9; ++k) EXPECT_EQ(count(g_Slide_Dn->surface, entry(k), 0, false), 0) << "empty row " << k;
    const Rect_3th e = entry(0);
    const Rect_3th right{e.x + 120, e.y, e.w - 120, e.h};  // beside the picture
    EXPECT_EQ(count(g_Slide_Current->surface, right, kOld, true), 0) << "old texts of the row";
    // Between the rows (nothing drawn there) the composition shows through, opaque.
    for (VGA_Surface& p : singer.page) paint(p.surface, 0);
    paint(g_surface_tbuf, 0);
    norvo_Show_SongList_3th(0);
    const Rect_3th area = song.page_rect;
    EXPECT_EQ(at(g_surface_tbuf, area.x + area.w - 5, area.y + 200), kBack);
    EXPECT_EQ(at(g_surface_tbuf, area.x + 640, area.y + area.h - 5), kBack);
}

TEST_F(SongPages, ListedSongNameInTheListedColour) {
    list(9);
    SongData r = Song(3);
    ASSERT_EQ(PlayList_Append(&r), 0);
    norvo_Show_SongList_3th(0);
    EXPECT_GT(near(g_Slide_Current->surface, name_box(3), 0xFFF40775), 0);
    EXPECT_EQ(near(g_Slide_Current->surface, name_box(2), 0xFFF40775), 0);
    // Once played and gone from the list it is white again.
    boxtest::ResetPlayList(200, 1);
    norvo_Show_SongList_3th(0);
    EXPECT_EQ(near(g_Slide_Current->surface, name_box(3), 0xFFF40775), 0);
    EXPECT_GT(near(g_Slide_Current->surface, name_box(3), 0xFFFFFFFF), 0);
}

TEST_F(SongPages, ListedWalkFollowsTheRing) {
    struct Case {
        const char* what;
        int limit, cur, entries, at;  // song 7 goes to slot `at` of the walk
        bool listed;
    } cases[] = {
        {"across the ring end", 24, 22, 4, 3, true},
        {"full ring, last entry", 24, 5, 24, 23, true},
        {"full ring, playing entry", 24, 5, 24, 0, true},
        {"not in the list", 24, 5, 3, -1, false},
    };
    for (const auto& c : cases) {
        boxtest::ResetPlayList(c.limit, c.cur);
        for (int k = 0; k < c.entries; ++k) {
            SongData r = Song(k == c.at ? 7 : 100 + k);
            ASSERT_EQ(PlayList_Append(&r), 0) << c.what;
        }
        SongData seven = Song(7);
        EXPECT_EQ(VGA_3th_Song_Listed(seven.number), c.listed) << c.what;
    }
    boxtest::ResetPlayList(200, 0);
}

TEST_F(SongPages, UnansweredPicturesLeaveThePageForLater) {
    list(20);
    g_songlist_pic_flag = 0;
    norvo_Show_SongList_3th(0);
    EXPECT_EQ(g_reset_data, 1);
    EXPECT_EQ(g_songlist_mode, 0);
    EXPECT_EQ(g_songlist_page_up, 2);
    EXPECT_EQ(g_songlist_page_dn, 1);
    EXPECT_EQ(g_songlist_up_limit, 2);
    EXPECT_EQ(g_songlist_dn_limit, 9);
    EXPECT_EQ(Songlist_CUR_INIT_PROC_bak, VGA_3th_Init_Song);
}

// A new search result is shown from its first page, whatever page the list
// stood at: the first page's rows of the new result in the current slide, the
// page bar's numbers, and the list-area step asked to show it.
TEST_F(SongPages, ANewSearchResultStartsAtItsFirstPage) {
    struct Case {
        int songs, rows;
    } cases[] = {{13, 9}, {4, 4}, {27, 9}, {18, 9}, {19, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.songs);
        list(30);
        norvo_Show_SongList_3th(0);
        norvo_Show_SongList_3th(2);
        norvo_Show_SongList_3th(2);
        ASSERT_EQ(VGA_Current_Page, 2);
        list(c.songs);  // as the search's builder leaves it
        VGA_Current_Page = 0;
        Songlist_CUR_INIT_PROC_bak = nullptr;
        g_reset_data = 0;
        show_search_song_page();
        EXPECT_EQ(VGA_SongCLimit, c.rows);
        EXPECT_EQ(g_show_bar_page_all, (c.songs + 8) / 9);
        EXPECT_EQ(g_show_bar_page_each, 0);
        for (int k = 0; k < 9; ++k)
            EXPECT_EQ(count(g_Slide_Current->surface, name_box(k), 0, false) > 0, k < c.rows) << "row " << k;
        // The list-area step shows it: asked for, with the slide words reset.
        EXPECT_EQ(g_reset_data, 1);
        EXPECT_EQ(g_songlist_mode, 0);
        EXPECT_EQ(Songlist_CUR_INIT_PROC_bak, VGA_3th_Init_Song);
    }
}

TEST_F(SongPages, EmptyListShowsBackgroundAndNoPages) {
    list(0);
    paint(g_tmp_tbuf[2].surface, 0xFF445566);
    norvo_Show_SongList_3th(0);
    EXPECT_EQ(VGA_SongCLimit, 0);
    EXPECT_EQ(at(g_surface_tbuf, 640, 300), 0xFF445566u);
    int total = -1, current = -1;
    Get_Current_Page_By_Frame(1, &total, &current);
    EXPECT_EQ(total, 0);
    EXPECT_EQ(current, 0);
    // The bar of no pages: the knob at the track's start, nothing filled after it.
    const Rect_3th t = h_bar.pair[0].b;
    EXPECT_EQ(at(g_surface_tbuf, t.x + 2, t.y + 2), 0xFFFFFFFFu);
    EXPECT_NE(at(g_surface_tbuf, t.x + t.h + 2, t.y + 2), 0xFFFFFFFFu);
    vtest::ComposedShot("/tmp/song_list_empty.png");
}

TEST_F(SongPages, PageCountersByKind) {
    VGA_SongTPage = 5;
    VGA_Current_Page = 2;
    VGA_SingerTPage = 3;
    VGA_SingerCurrent_Page = 0;
    g_Ssong_TTpage = 4;
    g_Ssong_CURpage = 3;
    struct {
        int kind, total, current;
    } cases[] = {{1, 5, 3}, {7, 3, 1}, {0, 3, 1}, {8, 4, 4}, {3, 0, 0}, {-1, 0, 0}};
    for (auto c : cases) {
        int total = -1, current = -1;
        Get_Current_Page_By_Frame(c.kind, &total, &current);
        EXPECT_EQ(total, c.total) << c.kind;
        EXPECT_EQ(current, c.current) << c.kind;
    }
    Get_Current_Page_By_Frame(1, nullptr, nullptr);  // writes nothing, reads nothing
    VGA_SingerTPage = VGA_SingerCurrent_Page = g_Ssong_TTpage = g_Ssong_CURpage = 0;
}

TEST_F(SongPages, KnobPositions) {
    struct {
        int current, total, x;
    } cases[] = {{0, 0, 100}, {1, 1, 100 + 180}, {1, 4, 100 + 45}, {2, 4, 100 + 90}, {4, 4, 280}};
    for (auto c : cases) EXPECT_EQ(VGA_3th_Knob_X(100, 200, 20, c.current, c.total), c.x) << c.current << "/" << c.total;
}

TEST_F(SongPages, SlideOffsets) {
    list(27);
    norvo_Show_SongList_3th(0);
    const Rect_3th area = song.page_rect;
    paint(g_Slide_Current->surface, 0xFF00FF00);
    paint(g_Slide_Up->surface, 0xFFFF0000);
    paint(g_Slide_Dn->surface, 0xFF0000FF);
    struct {
        int offset;
        int x;  // a column of the list area
        uint32_t colour;
    } cases[] = {
        {5, area.x + 2, kBack},         {-5, area.x + 2, kBack},          {6, area.x + 5, kBack},
        {6, area.x + 6, 0xFF00FF00},    {40, area.x, kBack},              {41, area.x, 0xFFFF0000},
        {41, area.x + 1, kBack},        {-41, area.x + area.w - 1, 0xFF0000FF}, {-6, area.x + area.w - 6, kBack},
    };
    for (auto c : cases) {
        paint(g_surface_tbuf, kBack);
        display_turn_song_page(c.offset);
        EXPECT_EQ(at(g_surface_tbuf, c.x, area.y + 10), c.colour) << c.offset << " at " << c.x;
    }
}

TEST_F(SongPages, BarDragAndArrows) {
    list(45);  // 5 pages
    norvo_Show_SongList_3th(0);
    const Rect_3th t = h_bar.pair[0].b;
    auto turn = [](int x, int y, int status) {
        g_cur_mousex = x;
        g_cur_mousey = y;
        g_msflag = status;
        page_scroll_proc(1);
    };
    // Press on the track, drag right of it: the last page, shown on release.
    turn(t.x + 2, t.y + t.h / 2, 9);
    EXPECT_EQ(g_page_bar_flag, 1);
    turn(t.x + t.w + 150, t.y + t.h / 2, 0);
    EXPECT_EQ(VGA_Current_Page, 4);
    turn(t.x - 120, t.y + t.h / 2, 0);
    EXPECT_EQ(VGA_Current_Page, 0);
    turn(t.x + t.w / 2 + 1, t.y + t.h / 2, 0);
    EXPECT_EQ(VGA_Current_Page, 2);
    turn(t.x + t.w / 2 + 1, t.y + t.h / 2, 8);
    EXPECT_EQ(g_page_bar_flag, 0);
    EXPECT_EQ(VGA_Current_Page, 2);
    // The next arrow: press and release over it turns one page on.
    const Rect_3th n = h_bar.pair[2].b;
    turn(n.x + n.w / 2, n.y + n.h / 2, 9);
    turn(n.x + n.w / 2, n.y + n.h / 2, 8);
    EXPECT_EQ(VGA_Current_Page, 3);
    // One page: the arrows do nothing and a drag gives page 0.
    list(7);
    norvo_Show_SongList_3th(0);
    turn(n.x + n.w / 2, n.y + n.h / 2, 9);
    turn(n.x + n.w / 2, n.y + n.h / 2, 8);
    EXPECT_EQ(VGA_Current_Page, 0);
    turn(t.x + 2, t.y + t.h / 2, 9);
    turn(t.x + t.w + 150, t.y + t.h / 2, 0);
    EXPECT_EQ(VGA_Current_Page, 0);
    turn(t.x + t.w + 150, t.y + t.h / 2, 8);
}

// The song list screen over a catalogue of 40 songs: its first page, paging by
// finger, and a touch that orders.
class SongScreen : public SongPages {
  protected:
    void SetUp() override {
        SongPages::SetUp();
        static SongData* catalogue = nullptr;
        if (!g_SongData) {
            void* p = nullptr;
            NEXUS_Memory_Allocate(size_t(MAX_SONGS) * sizeof(SongData), nullptr, &p);
            g_SongData = static_cast<SongData*>(p);
            catalogue = g_SongData;
        }
        (void)catalogue;
        for (int i = 0; i < 40; ++i) g_SongData[i] = Song(i);
        pthread_mutex_lock(&cloud_local_muex);
        g_TotalSong = 40;
        pthread_mutex_unlock(&cloud_local_muex);
        vga_3th_read_comm_icon(0);
        norvo_vga_3th_read_backicon(0);
        KX20_CUR_INIT_PROC = nullptr;
        frame_count = -3;
        F9_Flag = 0;
        g_time_out_3th = -1;
    }
    void TearDown() override {
        vga_3th_read_comm_icon(1);
        norvo_vga_3th_read_backicon(1);
        pthread_mutex_lock(&cloud_local_muex);
        g_TotalSong = 0;
        pthread_mutex_unlock(&cloud_local_muex);
        SongPages::TearDown();
    }
    // One turn of the screen's handler with the pointer at (x, y).
    static void turn(int x, int y, int status) {
        g_cur_mousex = x;
        g_cur_mousey = y;
        g_msflag = status;
        KX20_CUR_PROC_MOUSE.load()();
    }
    static void drag(int k, int dx) {
        const Rect_3th e = song.pair[0][k].b;
        const int x = e.x + 150, y = e.y + e.h / 2;
        turn(x, y, 9);
        turn(x + dx / 2, y, 9);
        turn(x + dx, y, 9);
        turn(x + dx, y, 8);
    }
};

TEST_F(SongScreen, OpensOnItsFirstPageAndTurnsByFinger) {
    vtest::Answerer pictures(g_songlist_pic_flag, {{0x444, 0x66}});
    VGA_3th_Init_Song(0);
    EXPECT_EQ(KX20_CUR_INIT_PROC, VGA_3th_Init_Song);
    EXPECT_EQ(KX20_CUR_PROC_MOUSE, VGA_3th_Song_Proc);
    EXPECT_EQ(song.cur_class, 13);
    EXPECT_EQ(VGA_SongListCount, 40);
    EXPECT_EQ(VGA_SongTPage, 5);
    EXPECT_EQ(VGA_Current_Page, 0);
    vtest::ComposedShot("/tmp/song_list_page1.png");
    // 30 px snaps back, 60 px turns on, 60 px to the right turns back.
    drag(4, -30);
    EXPECT_EQ(VGA_Current_Page, 0);
    EXPECT_EQ(OrderSongCount, 0);
    drag(4, -60);
    EXPECT_EQ(VGA_Current_Page, 1);
    vtest::ComposedShot("/tmp/song_list_page2.png");
    drag(4, 60);
    EXPECT_EQ(VGA_Current_Page, 0);
    EXPECT_EQ(OrderSongCount, 0);
}

TEST_F(SongScreen, TouchesOrderAppendOrNext) {
    vtest::Answerer pictures(g_songlist_pic_flag, {{0x444, 0x66}});
    VGA_3th_Init_Song(0);
    // A 5 px drag is a touch: row 2 is appended; the playing filler is cut (key 95).
    F9_Flag = 1;
    drag(2, -5);
    ASSERT_EQ(OrderSongCount, 1);
    EXPECT_EQ(std::string(g_Play_List[g_cur_point].number, 8), "10000002");
    EXPECT_EQ(F9_Flag, 0);
    // Row 5's priority icon puts it next.
    {
        const Rect_3th e = song.pair[0][5].b, b = song.rect[2][5];
        turn(e.x + b.x + b.w / 2, e.y + b.y + b.h / 2, 9);
        turn(e.x + b.x + b.w / 2, e.y + b.y + b.h / 2, 8);
    }
    ASSERT_EQ(OrderSongCount, 2);
    EXPECT_EQ(std::string(g_Play_List[g_cur_point].number, 8), "10000002");
    EXPECT_EQ(std::string(g_Play_List[PlayList_Next(g_cur_point)].number, 8), "10000005");
    // Its name is drawn in the listed colour once the page is drawn again.
    norvo_Show_SongList_3th(0);
    EXPECT_GT(near(g_Slide_Current->surface, name_box(5), 0xFFF40775), 0);
    vtest::ComposedShot("/tmp/song_list_ordered.png");
}

TEST_F(SongScreen, OrdersOnlyWhatTheListShows) {
    list(10);
    KX20_CUR_PROC_MOUSE = VGA_3th_Song_Proc;
    struct {
        const char* what;
        int index;
        int listed;  // OrderSongCount after
    } cases[] = {{"before the list", -1, 0}, {"an empty row of the last page", 10, 0}, {"the last song", 9, 1}};
    for (auto c : cases) {
        boxtest::ResetPlayList(200, 0);
        KX20_VGA_Select_Song_3th(c.index, 0);
        EXPECT_EQ(OrderSongCount, c.listed) << c.what;
    }
    // Play next on an empty list at slot 0: the slot before it, which becomes the playing one.
    boxtest::ResetPlayList(24, 0);
    KX20_VGA_Select_Song_3th(3, 1);
    EXPECT_EQ(g_cur_point, 23);
    EXPECT_EQ(g_save_point, 0);
    EXPECT_EQ(OrderSongCount, 1);
    // Append at the ring's end wraps the save point.
    boxtest::ResetPlayList(24, 23);
    KX20_VGA_Select_Song_3th(4, 0);
    EXPECT_EQ(std::string(g_Play_List[23].number, 8), "10000004");
    EXPECT_EQ(g_save_point, 0);
    // A full list shows the tip once and changes nothing.
    boxtest::ResetPlayList(24, 5);
    SongData r = Song(1);
    while (!PlayList_IsFull()) ASSERT_EQ(PlayList_Append(&r), 0);
    g_time_out_3th = -1;
    KX20_VGA_Select_Song_3th(2, 0);
    EXPECT_EQ(OrderSongCount, 24);
    EXPECT_GE(g_time_out_3th, 0);
    boxtest::ResetPlayList(200, 0);
    g_time_out_3th = -1;
}

TEST_F(SongScreen, OnePageDragsAndTheWheel) {
    vtest::Answerer pictures(g_songlist_pic_flag, {{0x444, 0x66}});
    pthread_mutex_lock(&cloud_local_muex);
    g_TotalSong = 7;  // one page
    pthread_mutex_unlock(&cloud_local_muex);
    VGA_3th_Init_Song(0);
    ASSERT_EQ(VGA_SongTPage, 1);
    struct {
        int dx, ordered;
    } cases[] = {{31, 0}, {-40, 0}, {30, 1}, {0, 1}};
    for (auto c : cases) {
        boxtest::ResetPlayList(200, 0);
        drag(1, c.dx);
        EXPECT_EQ(OrderSongCount, c.ordered) << c.dx;
        EXPECT_EQ(VGA_Current_Page, 0) << c.dx;
    }
    // The wheel turns nothing on one page; on five it turns, but not while an effect runs.
    g_keyflag = 181;
    KX20_CUR_PROC_MOUSE.load()();
    EXPECT_EQ(VGA_Current_Page, 0);
    EXPECT_EQ(g_keyflag, 0);
    pthread_mutex_lock(&cloud_local_muex);
    g_TotalSong = 40;
    pthread_mutex_unlock(&cloud_local_muex);
    VGA_3th_Init_Song(0);
    frame_count = 5;
    g_keyflag = 181;
    KX20_CUR_PROC_MOUSE.load()();
    EXPECT_EQ(VGA_Current_Page, 0);
    frame_count = -3;
    g_keyflag = 181;
    KX20_CUR_PROC_MOUSE.load()();
    EXPECT_EQ(VGA_Current_Page, 1);
    g_keyflag = 178;
    KX20_CUR_PROC_MOUSE.load()();
    EXPECT_EQ(VGA_Current_Page, 0);
    boxtest::ResetPlayList(200, 0);
}

// Favourites cells are laid out by the favourites page: without its layout
// nothing is stamped, and no other screen's cells stand in.
TEST_F(SongPages, FavouritesStampWithoutALayoutStampsNothing) {
    VGA_Surface* page = &singer.page[0];
    VGA_Surface* source = &singer.page[1];
    paint(page->surface, 0xFF112233);
    paint(source->surface, 0xFFAA0000);
    EXPECT_EQ(Slide_buf_update(page, source, 2), 0);
    EXPECT_EQ(count(page->surface, Rect_3th{0, 0, 1280, 450}, 0xFF112233, false), 0);
    EXPECT_EQ(Slide_buf_update(page, source, 3), 2) << "another kind";
}

// The finger slide turns the page with the page surfaces first: the picture
// thread's answer for the new neighbour lands in the surface that ends up
// beside the page, and the slide buffers follow after the animation.
TEST_F(SongPages, SlideTurnPreparesTheNewNeighbour) {
    list(45);  // 5 pages
    {
        vtest::Answerer answer(g_songlist_pic_flag, {{0x444, 0x66}});
        norvo_Show_SongList_3th(0);
    }
    ASSERT_EQ(g_reset_data, 0);
    KX20_CUR_PROC_MOUSE = VGA_3th_Song_Proc;
    frame_count = -3;
    VGA_Surface* const old_next_slide = g_Slide_Dn;
    VGA_Surface* const old_previous_page = g_Song_Page_Up;
    // The picture thread's part: the request read and the target surface marked.
    std::atomic<int> mode{-1}, page{-1}, rows{-1}, requests{0};
    std::atomic<VGA_Surface*> target{nullptr};
    std::atomic<bool> stop{false};
    // Real time while this thread stands by, as vtest::Answerer does: the box's wait for
    // the answer is 500 x 2 ms of box time.
    const double speed = Host_ClockSpeed();
    Host_SetClockSpeed(1);
    std::thread pictures([&] {
        while (!stop) {
            if (g_songlist_pic_flag == 0x444) {
                mode = g_singer_song_mode.load();
                page = g_singer_song_page.load();
                rows = g_singer_song_limit.load();
                VGA_Surface* s = mode == 1 ? g_Song_Page_Up : g_Song_Page_Dn;
                target = s;
                paint(s->surface, 0xFF0000C0);
                ++requests;
                g_songlist_pic_flag = 0x66;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    const Rect_3th e = song.pair[0][4].b;
    const int x = e.x + 150, y = e.y + e.h / 2;
    auto turn = [](int tx, int ty, int status) {
        g_cur_mousex = tx;
        g_cur_mousey = ty;
        g_msflag = status;
        KX20_CUR_PROC_MOUSE.load()();
    };
    turn(x, y, 9);
    turn(x - 30, y, 9);
    turn(x - 60, y, 9);
    turn(x - 60, y, 8);
    stop = true;
    pictures.join();
    Host_SetClockSpeed(speed);
    EXPECT_EQ(VGA_Current_Page, 1);
    EXPECT_EQ(VGA_SongCLimit, 9);
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(mode, 2) << "the next page";
    EXPECT_EQ(page, 2);
    EXPECT_EQ(rows, 9);
    // The old previous page's surfaces take the new next page.
    EXPECT_EQ(target.load(), old_previous_page);
    EXPECT_EQ(g_Song_Page_Dn, old_previous_page);
    EXPECT_EQ(g_Slide_Current, old_next_slide) << "the prepared neighbour is the page";
    // The new neighbour's texts over its pictures, in its slide buffer.
    EXPECT_GT(count(g_Slide_Dn->surface, Rect_3th{0, 0, 1280, 450}, 0xFF0000C0, true), 1000);
    EXPECT_GT(count(g_Slide_Dn->surface, name_box(0), 0xFF0000C0, false), 0);
    EXPECT_EQ(g_reset_data, 0) << "answered: nothing left pending";
    KX20_CUR_PROC_MOUSE = nullptr;
}

// The option menu of the song list: each option over its part of the menu
// picture, lit under the pointer and when selected; a closed menu shows its
// picture only and takes no option.
TEST_F(SongScreen, OptionMenuOverItsPicture) {
    vtest::Answerer pictures(g_songlist_pic_flag, {{0x444, 0x66}});
    vga_3gh_read_song_opticon(0);
    ASSERT_EQ(song.opt_count, 13);
    VGA_3th_Init_Song(0);
    search.cur_index = 0;
    const Rect_3th menu = song.opt[0].a, three = song.opt[3].a, four = song.opt[4].a;
    ASSERT_GT(menu.w, 0);
    // The lit picture of option 3 is see-through on its left half.
    {
        const VGA_Surface& lit = song.opt_image[3][1];
        for (int yy = 0; yy < three.h; ++yy) {
            uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lit.mem.buffer) + size_t(yy) * lit.mem.pitch);
            for (int xx = 0; xx < three.w; ++xx) row[xx] = xx < three.w / 2 ? 0u : 0xFF00A000u;
        }
        NEXUS_Surface_Flush(lit.surface);
    }
    paint(g_surface_tbuf, kBack);
    const uint32_t picture = kx20packs::BlockColour(8, 0);
    const int bottom = three.y + three.h - 1;
    g_cur_mousex = three.x + 2;
    g_cur_mousey = three.y + 2;
    g_msflag = 0;
    norvo_Song_opt_proc();
    EXPECT_EQ(at(g_surface_tbuf, three.x + 1, bottom), picture) << "the menu picture under the hover option";
    EXPECT_EQ(at(g_surface_tbuf, three.x + three.w - 2, bottom), 0xFF00A000u) << "its lit image";
    EXPECT_EQ(at(g_surface_tbuf, four.x + 1, four.y + four.h - 1), kx20packs::BlockColour(8, 8)) << "option 4 plain";
    EXPECT_EQ(at(g_surface_tbuf, three.x + three.w + 1, bottom), kBack) << "between options nothing is drawn";
    EXPECT_EQ(song.cur_class, 13);
    // A press takes the option: class 3 lists none of these songs; the same again rebuilds nothing.
    g_msflag = 9;
    norvo_Song_opt_proc();
    EXPECT_EQ(song.cur_class, 3);
    EXPECT_EQ(VGA_SongListCount, 0);
    g_msflag = 8;
    norvo_Song_opt_proc();
    list(5);
    g_msflag = 9;
    norvo_Song_opt_proc();
    EXPECT_EQ(VGA_SongListCount, 5) << "the selected option again";
    g_msflag = 8;
    norvo_Song_opt_proc();
    // Closed: the menu picture only, and a press on an option does nothing.
    song.menu_open = -1;
    paint(g_surface_tbuf, kBack);
    g_cur_mousex = four.x + 2;
    g_cur_mousey = four.y + 2;
    g_msflag = 9;
    norvo_Song_opt_proc();
    EXPECT_EQ(song.cur_class, 3);
    EXPECT_EQ(press_flag, 0);
    g_msflag = 0;
    g_cur_mousex = 5;
    g_cur_mousey = 5;
    norvo_Song_opt_proc();
    EXPECT_EQ(at(g_surface_tbuf, four.x + 1, four.y + four.h - 1), picture);
    EXPECT_EQ(at(g_surface_tbuf, menu.x + menu.w - 1, menu.y + menu.h - 1), picture);
    song.menu_open = 1;
    vga_3gh_read_song_opticon(1);
}

}  // namespace
