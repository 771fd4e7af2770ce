// The classic ordered-list screen: its list operations on rings that wrap
// across slot 0 at both sizes, the hit-test, the drag that moves a row or
// flings it away (and a drop on the playing row), the paced page turns while
// a row is held beyond the list, the other editors shifting a dragged row,
// and the redraw request served by the driver's quiet turn.
#include <gtest/gtest.h>
#include <string.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../fonts/font_rig.h"
#include "box_test.h"
#include "catalogue/catalogue.h"
#include "catalogue/song_query.h"
#include "classic_rig.h"
#include "core/kx20.h"
#include "host_control.h"
#include "kx20_vga/classic/classic_lists.h"
#include "kx20_vga/classic/classic_pad.h"
#include "kx20_vga/classic/classic_screens.h"
#include "kx20_vga/kx20_vga.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/songlist_3th.h"
#include "player/playlist.h"
#include "tv/tv.h"
#include "vga/classic.h"
#include "vga_rig.h"

namespace {

// One flat colour for all backgrounds, so any other colour in the checked pixels must have been
// drawn by the code under test.
constexpr uint32_t kBg = 0xFF204060;

// Stands in for the player: takes every key posted and keeps it. A key is
// taken and kept under one hold of the lock, so a poster that saw its key
// taken finds it kept.
class KeyTaker {
  public:
    KeyTaker() {
        thread_ = std::thread([this] {
            while (!stop_) {
                {
                    std::lock_guard<std::mutex> hold(lock_);
                    // The exchange reads and clears the key in one atomic step, so a key posted in
                    // between is neither lost nor taken twice. Zero means that no key is waiting.
                    const uint8_t k = g_ir_key_received.exchange(0);
                    // Keys are kept as decimal text with a space after each, so a single key 95
                    // reads "95 " and a second one would show up in the comparison.
                    if (k) keys_ += std::to_string(k) + " ";
                }
                std::this_thread::yield();
            }
        });
    }
    ~KeyTaker() {
        // The loop ends only when it sees this flag, and the thread must be joined before it is
        // destroyed, as destroying a running std::thread terminates the program.
        stop_ = true;
        thread_.join();
    }
    std::string keys() {
        std::lock_guard<std::mutex> hold(lock_);
        return keys_;
    }

  private:
    std::atomic<bool> stop_{false};
    std::mutex lock_;
    std::string keys_;
    std::thread thread_;
};

void At(int x, int y) {
    g_cur_mousex = x;
    g_cur_mousey = y;
}

class ClassicInquery : public ::testing::Test {
  protected:
    void SetUp() override {
        vtest::ClassicSurfacesUp(50);
        KX20_Create_Show_Page_Surface(0);
        fonttest::SyntheticFile(root_, "fnt32chs.txt", fonttest::kChs32);
        fonttest::SyntheticFile(root_, "fnt24chs.txt", fonttest::kChs24);
        vtest::Fill(g_tmp_tbuf[0], kBg);
        vtest::Fill(g_tmp_tbuf[4], kBg);
        for (int r = 0; r < 9; ++r) vtest::Fill(g_song_list[27 + r], kBg);
        for (size_t i = 0; i < 1280u * 720u; ++i) g_tbuf[i] = kBg;
        NEXUS_Surface_Flush(g_surface_tbuf);
        g_show_page_save_background_flag = 0;
        save_bar_rang_flag = 0;
        g_pip_status = 1;
        g_vga_preview_flag = 0;
        g_page_bar_flag = 0;
        g_item_index_bak = -1;
        g_item_range_bak = -1;
        saved_setup_ = g_SetupData;
        // The ring and the settings are program globals that the tests overwrite, so copies are
        // kept here and put back in TearDown.
        saved_ring_.assign(g_Play_List, g_Play_List + PLAY_LIST_SLOTS);
        QV_Info_Flag = 1;  // no marquee on this rig
        F9_Flag = 0;
        F8_Flag = 0;
        first_play = 0;
        g_tip_time_out = 0;
        VGA_Inquery_Current_Page = 0;
        // The handlers are set directly instead of opening the screen. The mouse handler also
        // matters to the redraw request, which is served only while this screen is current.
        KX20_CUR_PROC_MOUSE = KX20_VGA_Proc_Inquery_Mouse;
        KX20_CUR_PROC = KX20_VGA_Proc_Inquery;
    }
    void TearDown() override {
        // Ends a drag that a failed assertion may have left half done, since the drag's state
        // outlives the fixture.
        Inquery_Slid(10, 0);
        PlayList_Lock();
        std::copy(saved_ring_.begin(), saved_ring_.end(), g_Play_List);
        // Both points and the count go back to zero together, under the lock, because they
        // describe the same ring and must agree.
        g_cur_point = 0;
        g_save_point = 0;
        OrderSongCount = 0;
        PlayList_Unlock();
        SONG_LIMIT = PLAY_LIST_SLOTS;
        QV_Info_Flag = 0;
        g_SetupData = saved_setup_;
        g_pip_status = 0;
        g_needed_reshow_inquery = 0;
        ctest_classic::ForgetScreens();
        // Set here and not at the end of the paging test, so the clock speed is restored even if
        // that test stops early.
        Host_SetClockSpeed(1000);
    }
    // Entries named by the letters of `names` from ring slot `cur` on, in a ring of `limit` slots.
    static void Ordered(const std::string& names, int limit, int cur) {
        SONG_LIMIT = uint16_t(limit);
        PlayList_Lock();
        g_cur_point = cur;
        for (size_t k = 0; k < names.size(); ++k) {
            // Entries run past the last slot to slot 0. With limit 24 and cur 22, "ABCDE" fills
            // slots 22, 23, 0, 1 and 2, and the save point becomes 27 % 24 = 3.
            SongData& d = g_Play_List[(cur + int(k)) % limit];
            memset(&d, 0, sizeof d);
            d.name[0] = names[k];
            memcpy(d.number, "0000000", 7);
            // The last digit comes from the letter: C gives 2, and K gives 0 again as A does. The
            // name, not the number, is what identifies an entry in these tests.
            d.number[7] = names[k] >= 'A' && names[k] <= 'Z' ? char('0' + (names[k] - 'A') % 10) : '0';
            memset(d.singer, ' ', 10);
            d.singer[0] = names[k];
            d.language = '1';
        }
        OrderSongCount = uint16_t(names.size());
        g_save_point = (cur + int(names.size())) % limit;
        PlayList_Unlock();
        // Draws the page after the lock is released, so the rows on screen match the new ring
        // before a test acts on them.
        Show_Inquery_SongList(0);
    }
    // The list in playing order, read slot by slot around the ring; "!" marks a
    // save point that does not follow the last entry.
    static std::string Order() {
        PlayList_Lock();
        const int limit = SONG_LIMIT, count = OrderSongCount;
        std::string s;
        for (int p = 0; p < count; ++p) s += g_Play_List[(g_cur_point + p) % limit].name[0];
        // Putting the mark into the string makes each comparison of the order check the save point
        // as well.
        if (g_save_point != (g_cur_point + count) % limit) s += "!";
        PlayList_Unlock();
        return s;
    }
    // A drag of row `row` from (x, y) through the given points, dropped at the last.
    static void Drag(int row, int x, int y, const std::vector<std::pair<int, int>>& path) {
        // The row is chosen directly, without the hit-test. Step 1 picks it up at the current
        // pointer, step 2 follows a move, step 3 drops it and step 10 closes the drag.
        g_item_index = row;
        At(x, y);
        Inquery_Slid(1, 0);
        for (auto [px, py] : path) {
            At(px, py);
            Inquery_Slid(2, 0);
        }
        Inquery_Slid(3, 0);
        Inquery_Slid(10, 0);
    }
    // Ten pixels below the row's top edge, which is inside the row.
    static int RowY(int r) { return VGA_SongList_P[r][1] + 10; }

    boxtest::TempRoot root_;
    vtest::Answerer scroller_{g_control_msg, {{1, 3}, {2, 0}}};
    SetupData saved_setup_;
    std::vector<SongData> saved_ring_;
};

// ---- List operations -------------------------------------------------------------------

TEST_F(ClassicInquery, OperationsOnRingsWrappingAcrossSlotZeroAtBothLimits) {
    // Ops 0 to 3 take a row, and ops 5 and 6 a position shifted left by 12, with op 5's target in
    // the low bits. Moving 1 to 4 takes B out of ABCDEF and inserts it at 4, giving ACDEBF. Target
    // 0 is raised to 1 and target 9 means the end. Position 0 is playing and can be neither moved
    // nor deleted, and position 6 is past the end, so those cases leave the list alone.
    struct Case {
        int arg, op;
        const char* after;
    } cases[] = {
        {3, 0, "ADBCEF"},  {2, 0, "ACBDEF"},  {1, 0, "ABCDEF"},  {0, 0, "ABCDEF"},  {6, 0, "ABCDEF"},
        {2, 1, "ABDEF"},   {1, 1, "ACDEF"},   {5, 1, "ABCDE"},   {0, 1, "ABCDEF"},  {6, 1, "ABCDEF"},
        {2, 3, "ABCCDEF"}, {0, 3, "AABCDEF"}, {5, 3, "ABCDEFF"}, {6, 3, "ABCDEF"},
        {4 << 12 | 1, 5, "AEBCDF"}, {1 << 12 | 4, 5, "ACDEBF"}, {2 << 12 | 0, 5, "ACBDEF"},
        {1 << 12 | 9, 5, "ACDEFB"}, {3 << 12 | 3, 5, "ABCDEF"}, {0 << 12 | 3, 5, "ABCDEF"},
        {6 << 12 | 2, 5, "ABCDEF"}, {5 << 12, 6, "ABCDE"},      {1 << 12, 6, "ACDEF"},
        {0 << 12, 6, "ABCDEF"},     {6 << 12, 6, "ABCDEF"},     {2, 7, "ABCDEF"},
    };
    for (int limit : {200, 24}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "limit " << limit << " arg " << c.arg << " op " << c.op);
            // The ring is rebuilt for each case, so no case depends on the one before. D sits in
            // slot 0, which puts the wrap in the middle of the list.
            Ordered("ABCDEF", limit, limit - 3);  // slots limit-3 .. 2
            KX20_VGA_Proc_Inquery_Song(c.arg, c.op);
            EXPECT_EQ(Order(), c.after);
            EXPECT_EQ(VGA_Inquery_SongListCount, int(strlen(c.after))) << "the page shows the new list";
        }
    }
}

TEST_F(ClassicInquery, TheThirdGenerationListMovesAndDeletesByPositionWithoutTheClassicPage) {
    Ordered("ABCDE", 24, 22);
    // Set after the list was drawn, so the count of the classic page stays at 5 and shows below
    // that the edits did not redraw it.
    g_SetupData.VGA_BG = 2;
    g_needed_reshow_inquery = 0;
    // Takes E from position 4 to position 2. The next call then deletes position 1, which is B.
    KX20_VGA_Proc_Inquery_Song(4 << 12 | 2, 5);
    EXPECT_EQ(Order(), "ABECD");
    KX20_VGA_Proc_Inquery_Song(1 << 12, 6);
    EXPECT_EQ(Order(), "AECD");
    EXPECT_EQ(VGA_Inquery_SongListCount, 5) << "the classic page is not drawn";
    EXPECT_EQ(g_needed_reshow_inquery, 1) << "the order list's driver redraws";
}

TEST_F(ClassicInquery, RowsOfALaterPageAreTheirPositions) {
    Ordered("ABCDEFGHIJKLM", 24, 20);
    // A page has nine rows, so page 1 starts at position 9 and the 13 entries leave it rows 0 to
    // 3.
    VGA_Inquery_Current_Page = 1;
    Show_Inquery_SongList(0);
    KX20_VGA_Proc_Inquery_Song(2, 0);  // position 11, "L"
    EXPECT_EQ(Order(), "ALBCDEFGHIJKM");
    KX20_VGA_Proc_Inquery_Song(3, 1);  // position 12, "M"
    EXPECT_EQ(Order(), "ALBCDEFGHIJK");
}

TEST_F(ClassicInquery, OrderAgainOnAFullListShowsTheTipAndLeavesTheList) {
    for (int limit : {24, 200}) {
        SCOPED_TRACE(limit);
        std::string names;
        for (int k = 0; k < limit; ++k) names += char('A' + k % 26);
        // On a full ring the save point equals the current point, just as on an empty one. Only
        // the count tells the two apart, so the refusal has to go by the count.
        Ordered(names, limit, limit - 1);
        g_tip_time_out = 0;
        KX20_VGA_Proc_Inquery_Song(3, 3);
        EXPECT_EQ(Order(), names);
        EXPECT_NE(g_tip_time_out, 0u) << "the tip's time-out runs";
    }
}

TEST_F(ClassicInquery, OrderAgainCutsAPlayingFillerAndLeavesAPlayingSong) {
    KeyTaker player;
    Ordered("AB", 200, 199);
    // With no filler playing, the copy of B goes in without a key being posted.
    KX20_VGA_Proc_Inquery_Song(1, 3);
    EXPECT_EQ(player.keys(), "");
    // The flag stands for a playing filler. Ordering again must then post key 95 to cut it and
    // clear the flag.
    F9_Flag = 1;
    KX20_VGA_Proc_Inquery_Song(0, 3);
    EXPECT_EQ(Order(), "AABB");
    EXPECT_EQ(player.keys(), "95 ");
    EXPECT_EQ(F9_Flag, 0);
}

TEST_F(ClassicInquery, SingerAndPreviewTakeTheRowsEntry) {
    Ordered("ABCD", 24, 22);
    // The name fills ten bytes with padding. The zeroed buffer supplies the terminator that the
    // string comparison below needs.
    memset(g_VGA_NSinger, 0, sizeof g_VGA_NSinger);
    KX20_VGA_Proc_Inquery_Song(2, 2);
    EXPECT_EQ(std::string(g_VGA_NSinger), "C         ");
    KX20_VGA_Proc_Inquery_Song(7, 2);  // no entry there: the singer stays
    EXPECT_EQ(std::string(g_VGA_NSinger), "C         ");
}

// ---- Hit-test and actions -----------------------------------------------------------------

TEST_F(ClassicInquery, HitTestFindsRowsIconsButtonsAndTheBar) {
    Ordered("ABCDEFGHIJKL", 200, 0);  // two pages
    PlayedSong_Count = 0;
    // Points come in pairs on both sides of an edge: x 120 misses and 121 hits, 615 hits and 616
    // misses. Item numbers carry the row: rows are 0 to 8, the left icons 11 plus the row, and the
    // preview icons 38 plus the row. The playing row has no preview icon, so (731, 122) misses.
    struct Case {
        int x, y, item;
    } cases[] = {
        {121, 117, 0},  {120, 117, -1}, {615, 117, 0},  {616, 117, -1}, {300, 160, -1}, {300, 165, 1},
        {300, 531, 8},  {51, 118, 11},  {50, 118, -1},  {89, 156, 11},  {51, 489, 19},  {676, 122, 20},
        {621, 170, 30}, {731, 122, -1}, {731, 169, 39}, {787, 61, 9},   {853, 95, 9},   {787, 551, 10},
        {507, 58, -1},  {777, 16, 48},  {842, 20, 48},  {843, 20, -1},  {842, 63, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        ctest_classic::Hit(KX20_VGA_Proc_Inquery_Mouse, c.x, c.y);
        // The index may be stale after a miss, so it counts only when the range says that
        // something was hit.
        EXPECT_EQ(g_item_range == 1 ? int(g_item_index) : -1, c.item);
        EXPECT_EQ(g_chang_mouse_flag, c.item >= 0 ? 1 : 0);
    }
    PlayedSong_Count = 1;
    ctest_classic::Hit(KX20_VGA_Proc_Inquery_Mouse, 507, 58);
    EXPECT_EQ(g_item_index, 47) << "the played list once it holds songs";
    PlayedSong_Count = 0;
    VGA_Inquery_Current_Page = 1;
    // Page 1 holds positions 9 to 11. Its row 0 is not the playing song, which is why the point
    // that missed on the first page now finds an icon.
    Show_Inquery_SongList(0);
    ctest_classic::Hit(KX20_VGA_Proc_Inquery_Mouse, 731, 122);
    EXPECT_EQ(g_item_index, 38) << "row 0 of a later page has a preview icon";
    ctest_classic::Hit(KX20_VGA_Proc_Inquery_Mouse, 300, 223);
    EXPECT_EQ(g_item_index, 2);
    ctest_classic::Hit(KX20_VGA_Proc_Inquery_Mouse, 300, 270);
    EXPECT_EQ(g_item_range, 0) << "page 2 holds three rows";
    // A preview plays: only the preview icons are hit.
    g_vga_preview_flag = 3;
    ctest_classic::Hit(KX20_VGA_Proc_Inquery_Mouse, 300, 130);
    EXPECT_EQ(g_item_range, 0);
    ctest_classic::Hit(KX20_VGA_Proc_Inquery_Mouse, 731, 169);
    EXPECT_EQ(g_item_index, 39);
    g_vga_preview_flag = 0;
    // One entry: the page buttons hit nothing and end the test there.
    Ordered("A", 200, 0);
    ctest_classic::Hit(KX20_VGA_Proc_Inquery_Mouse, 787, 61);
    EXPECT_EQ(g_item_range, 0);
}

TEST_F(ClassicInquery, PageBarPressPicksThePageUnderTheFinger) {
    std::string names;
    for (int k = 0; k < 40; ++k) names += char('A' + k % 26);
    // 40 entries at nine to a page give four full pages and one of four rows.
    Ordered(names, 200, 0);  // five pages
    const int16_t* bar = g_page_bar_range;
    mdata[0] = 9;
    ctest_classic::Hit(KX20_VGA_Proc_Inquery_Mouse, bar[0] + 10, bar[3] + 3);
    EXPECT_EQ(g_item_index, 49) << "4 px below the bar still counts";
    EXPECT_EQ(g_page_bar_flag, 1);
    EXPECT_EQ(g_show_bar_page_each, 4);
    // The bar's height is divided evenly among the pages. One pixel past two fifths falls in the
    // third band, which is page 2 counted from zero.
    ctest_classic::Hit(KX20_VGA_Proc_Inquery_Mouse, bar[0] + 10, bar[1] + (bar[3] - bar[1]) * 2 / 5 + 1);
    EXPECT_EQ(g_show_bar_page_each, 2);
    // mdata[0] is 9 for the two presses on the bar and 0 for the action that follows. The page
    // turns in that action, while the hit-test just notes which page was picked.
    mdata[0] = 0;
    g_item_range = 1;
    g_item_index = 49;
    KX20_VGA_Proc_Inquery();
    EXPECT_EQ(VGA_Inquery_Current_Page, 2);
    g_page_bar_flag = 0;
    // Wheel keys page back and forward.
    Box_Key_Borad = 181;
    KX20_VGA_Proc_Inquery();
    EXPECT_EQ(VGA_Inquery_Current_Page, 3);
    // The key must be cleared once served, or the next call would turn the page again.
    EXPECT_EQ(Box_Key_Borad, 0);
    Box_Key_Borad = 178;
    KX20_VGA_Proc_Inquery();
    EXPECT_EQ(VGA_Inquery_Current_Page, 2);
}

// ---- Drag --------------------------------------------------------------------------------

TEST_F(ClassicInquery, AFling125PxDeletesA124PxDragMovesToTheRowUnderTheFinger) {
    // The sideways distance decides first: 125 px either way deletes D whatever row it is over.
    // Below that the drop row counts, so 124 px onto row 5 takes D from 3 to 5, giving ABCEFDG.
    // Row 8 lies beyond the seven entries and means the end.
    struct Case {
        int dx, drop_row;
        const char* after;
    } cases[] = {
        {125, 5, "ABCEFG"}, {-125, 5, "ABCEFG"}, {124, 5, "ABCEFDG"}, {-124, 1, "ADBCEFG"},
        {0, 3, "ABCDEFG"},  {30, 8, "ABCEFGD"},
    };
    for (int limit : {200, 24}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "limit " << limit << " dx " << c.dx << " row " << c.drop_row);
            Ordered("ABCDEFG", limit, limit - 2);
            const int x = 300, y = RowY(3);
            Drag(3, x, y, {{x + c.dx / 2, y + 20}, {x + c.dx, RowY(c.drop_row)}});
            EXPECT_EQ(Order(), c.after);
        }
    }
}

TEST_F(ClassicInquery, APressOnThePlayingRowStartsNoDrag) {
    Ordered("ABC", 200, 0);
    // Row 0 is playing, so step 1 picks nothing up and the later steps have no row to move.
    Drag(0, 300, RowY(0), {{300, RowY(2)}});
    EXPECT_EQ(Order(), "ABC");
}

TEST_F(ClassicInquery, ADropOnThePlayingRowLandsAtOneAndCutsToIt) {
    KeyTaker player;
    Ordered("ABCDE", 24, 23);
    // Row 0 cannot be given up while it plays, so E goes to position 1. Key 95 then cuts the
    // playing song, which makes E the next to start.
    Drag(4, 300, RowY(4), {{310, RowY(2)}, {310, RowY(0)}});
    EXPECT_EQ(Order(), "AEBCD");
    EXPECT_EQ(player.keys(), "95 ");
}

TEST_F(ClassicInquery, TheDraggedPictureFollowsTheFingerAndIsErasedOnTheDrop) {
    Ordered("ABCDE", 200, 0);
    const uint32_t mark = 0xFF00FF00;
    // The row picture is what the work surface shows at the row: mark it.
    for (int y = VGA_SongList_P[2][1]; y < VGA_SongList_P[2][1] + 48; ++y)
        for (int x = 120; x < 616; ++x) g_tbuf[size_t(y) * 1280 + size_t(x)] = mark;
    // The pixels were written by the CPU, so they have to be flushed before the graphics hardware
    // copies from the surface.
    NEXUS_Surface_Flush(g_surface_tbuf);
    g_item_index = 2;
    At(300, RowY(2));
    Inquery_Slid(1, 0);
    // The picture was taken at the press. Painting the mark over now means that any mark found
    // later comes from the dragged picture.
    for (int y = VGA_SongList_P[2][1]; y < VGA_SongList_P[2][1] + 48; ++y)
        for (int x = 120; x < 616; ++x) g_tbuf[size_t(y) * 1280 + size_t(x)] = kBg;
    NEXUS_Surface_Flush(g_surface_tbuf);
    // The row spans x 120 to 615. Moved 100 px right it starts at 220 and is clipped at the list's
    // right edge, which leaves 616 - 220 = 396 px.
    At(300 + 100, RowY(2) + 150);  // right: drawn at x 220, 396 wide
    Inquery_Slid(2, 0);
    const int top = VGA_SongList_P[2][1] + 150;
    EXPECT_EQ(g_tbuf[size_t(top) * 1280 + 220], mark);
    EXPECT_EQ(g_tbuf[size_t(top) * 1280 + 615], mark);
    EXPECT_EQ(g_tbuf[size_t(top) * 1280 + 219], kBg);
    EXPECT_EQ(g_tbuf[size_t(top) * 1280 + 616], kBg);
    // The row is 496 px wide, so 480 px to the left would leave 16 px. The picture is held at a
    // minimum of 32, at x 120 to 151.
    At(300 - 480, RowY(2) + 150);  // far left: held at x 120, 32 px of its right end
    Inquery_Slid(2, 0);
    EXPECT_EQ(g_tbuf[size_t(top) * 1280 + 120], mark);
    EXPECT_EQ(g_tbuf[size_t(top) * 1280 + 151], mark);
    EXPECT_EQ(g_tbuf[size_t(top) * 1280 + 152], kBg) << "the old picture was put back";
    // x 400 was inside the earlier picture, which covered 220 to 615, so background here shows
    // that the move restored what it had covered.
    EXPECT_EQ(g_tbuf[size_t(top) * 1280 + 400], kBg);
    Inquery_Slid(3, 0);
    Inquery_Slid(10, 0);
    EXPECT_EQ(g_tbuf[size_t(top) * 1280 + 120], kBg) << "no picture left after the drop";
}

// The box times around each call of the move step that turned the page while
// the finger is held at (x, y), until `turns` turns were seen: the turn's own
// clock reading lies between the two.
struct Turn {
    // The turn's exact time can't be seen from outside, so two clock readings enclose it.
    uint64_t before, after;
};
std::vector<Turn> TurnTimes(int x, int y, int turns) {
    std::vector<Turn> at;
    int page = VGA_Inquery_Current_Page;
    const uint64_t start = VGA_3th_Now_Ms();
    At(x, y);
    // The 20 second limit on the box clock keeps a drag that no longer turns pages from hanging
    // the test. Fewer turns are then returned, so callers check the size first.
    while (int(at.size()) < turns && VGA_3th_Now_Ms() - start < 20000) {
        const uint64_t before = VGA_3th_Now_Ms();
        Inquery_Slid(2, 0);
        if (VGA_Inquery_Current_Page != page) {
            page = VGA_Inquery_Current_Page;
            at.push_back({before, VGA_3th_Now_Ms()});
        }
    }
    return at;
}

// Gaps between turns: surely more than `least` and surely less than `below`.
void ExpectPace(const std::vector<Turn>& t, uint64_t least, uint64_t below) {
    // Starts at 1 because a gap needs two turns.
    for (size_t i = 1; i < t.size(); ++i) {
        SCOPED_TRACE(i);
        // From before one turn to after the next is the longest the gap can have been, and the
        // reverse pair is the shortest. With turns seen in 100 to 110 and 1150 to 1160, the gap
        // lies between 1040 and 1060, which passes 1000 and 1400. A slow test machine widens the
        // range but can't fail a correct pace by the lower check.
        EXPECT_GT(t[i].after - t[i - 1].before, least);
        EXPECT_LT(t[i].before - t[i - 1].after, below);
    }
}

TEST_F(ClassicInquery, HeldBeyondTheListPagesAtOnceThenEverySecondBackOr700MsForward) {
    std::string names;
    for (int k = 0; k < 60; ++k) names += char('A' + k % 26);
    Ordered(names, 200, 0);  // seven pages
    Host_SetClockSpeed(2);
    g_item_index = 4;
    At(300, RowY(4));
    Inquery_Slid(1, 0);
    const uint64_t t0 = VGA_3th_Now_Ms();
    // The 60 entries make seven pages, 0 to 6, and paging back wraps: from 0 to 6, then 5, then 4.
    const std::vector<Turn> back = TurnTimes(300, RowY(4) - 200, 3);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(VGA_Inquery_Current_Page, 4) << "three pages back from the first";
    EXPECT_LE(back[0].before - t0, 50u) << "the first turn is immediate";
    ExpectPace(back, 1000, 1400);
    // Back inside the list: the next turn is immediate again.
    At(300, RowY(4));
    // A move inside the list resets the pacing. Without this step the first forward turn would be
    // measured against the last turn back.
    Inquery_Slid(2, 0);
    const uint64_t t1 = VGA_3th_Now_Ms();
    const std::vector<Turn> forward = TurnTimes(300, RowY(4) + 300, 3);
    ASSERT_EQ(forward.size(), 3u);
    EXPECT_LE(forward[0].before - t1, 50u);
    ExpectPace(forward, 700, 1000);
}

TEST_F(ClassicInquery, OtherEditorsShiftTheDraggedRowOrEndTheDrag) {
    // D is picked up at position 3 and then the list changes under the drag. The drop must move D
    // from where it is now: after "a" the list is BCDEFGH, so dropping D from 2 onto row 5 gives
    // BCEFGDH. If D is deleted or starts playing, the remaining steps must change nothing.
    struct Case {
        const char* edits;  // a: the next song starts, n: play-next order, d<k>: TV deletes position k
        int drop_row;
        const char* after;
    } cases[] = {
        {"a", 5, "BCEFGDH"},      // D at 2 after the advance, dropped on row 5
        {"n", 6, "AXBCEFDGH"},   // D at 4 after the order, dropped on row 6
        {"d1", 6, "ACEFGHD"},    // D at 2 after the delete
        {"d5", 1, "ADBCEGH"},    // a later delete leaves D at 3
        {"d3", 6, "ABCEFGH"},    // D itself deleted: the drag ends
        {"aaa", 5, "DEFGH"},     // D starts playing: the drag ends
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edits);
        Ordered("ABCDEFGH", 24, 21);
        g_item_index = 3;
        At(300, RowY(3));
        Inquery_Slid(1, 0);
        for (const char* e = c.edits; *e; ++e) {
            if (*e == 'a') {
                PlayList_Advance();
            } else if (*e == 'n') {
                SongData x{};
                x.name[0] = 'X';
                ASSERT_EQ(PlayList_PlayNext(&x), 0);
            } else if (*e == 'd') {
                // Steps over the 'd' to read the digit behind it, so the loop goes on with the
                // next edit.
                const int position = *++e - '0';
                // The TV's delete works on a ring slot, not a position. With the list starting at
                // slot 21 of 24, position 5 is slot 2.
                InqueryPoint = PlayList_Slot(position);
                TV_ProcInqueryDel(0);
            }
        }
        // The edits do not draw the page themselves, so it is brought up to date before the finger
        // moves on.
        Show_Inquery_SongList(0);
        At(300, RowY(c.drop_row));
        Inquery_Slid(2, 0);
        Inquery_Slid(3, 0);
        Inquery_Slid(10, 0);
        EXPECT_EQ(Order(), c.after);
    }
}

// ---- Redraw request and screen -----------------------------------------------------------

TEST_F(ClassicInquery, ARequestFromAnotherThreadIsDrawnOnlyByTheQuietTurn) {
    Ordered("ABC", 200, 0);
    std::thread editor([] {
        SongData d{};
        d.name[0] = 'D';
        PlayList_Append(&d);
    });
    // Joining first makes sure the append is complete, so an unchanged count means that the editor
    // left the drawing to the quiet turn.
    editor.join();
    EXPECT_EQ(g_needed_reshow_inquery, 1);
    EXPECT_EQ(VGA_Inquery_SongListCount, 3) << "the editor drew nothing";
    KX20_VGA_Serve_Inquery();
    EXPECT_EQ(VGA_Inquery_SongListCount, 4);
    EXPECT_EQ(g_needed_reshow_inquery, 0);
    // Another screen: the request is dropped, nothing drawn.
    KX20_CUR_PROC_MOUSE = KX20_VGA_Proc_Main_Mouse;
    KX20_VGA_Update_Inquery();
    KX20_VGA_Serve_Inquery();
    EXPECT_EQ(g_needed_reshow_inquery, 0);
    EXPECT_EQ(VGA_Inquery_SongListCount, 4);
}

TEST_F(ClassicInquery, InitTakesTheWayBackAndKeepsOrResetsThePage) {
    std::string names;
    for (int k = 0; k < 20; ++k) names += char('A' + k);
    Ordered(names, 200, 0);
    struct Case {
        void (*from)(int);
        void (*esc)(int);
    } cases[] = {{KX20_VGA_Init_Singer, KX20_VGA_Init_Singer},
                 {KX20_VGA_Init_Singer_Song_List, KX20_VGA_Init_Main},
                 {KX20_VGA_Init_Played, KX20_VGA_Init_Main}};
    for (const Case& c : cases) {
        // The screen being left decides where escape leads: the singer screen is returned to,
        // while the song list and the played list lead to the main screen.
        KX20_CUR_INIT_PROC = c.from;
        KX20_VGA_Init_Inquery(0);
        EXPECT_EQ(KX20_ESC_PROC, c.esc);
        EXPECT_EQ(KX20_CUR_INIT_PROC, KX20_VGA_Init_Inquery);
        EXPECT_EQ(KX20_CUR_PROC_MOUSE, KX20_VGA_Proc_Inquery_Mouse);
        EXPECT_EQ(KX20_CUR_PROC, KX20_VGA_Proc_Inquery);
    }
    EXPECT_EQ(std::string(g_VGA_Current_tips), std::string(g_VGA_String_Tip[162 + g_Language_Index]));
    VGA_Inquery_Current_Page = 2;
    // Argument 1 keeps the page and 0 goes back to the first. The screen is its own predecessor by
    // now, so taking the way back anew would make escape lead to this same screen.
    KX20_VGA_Init_Inquery(1);
    EXPECT_EQ(VGA_Inquery_Current_Page, 2);
    EXPECT_EQ(KX20_ESC_PROC, KX20_VGA_Init_Main) << "opened again: the way back stays";
    KX20_VGA_Init_Inquery(0);
    EXPECT_EQ(VGA_Inquery_Current_Page, 0);
}

}  // namespace
