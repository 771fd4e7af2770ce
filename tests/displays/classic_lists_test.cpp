// The classic list pages: song pages paging and wrapping with their row icons,
// the knob, a page turn rendering only the new neighbour, the fly-in coming to
// rest, Korean rows, the ordered list (one page, wrap, clamp, full screen), the
// singer pages (photos on and off, a missing photo, red names), the finger
// slide's plan and glide on the box clock, and the text slots with the caret.
#include <gtest/gtest.h>
#include <string.h>

#include <vector>

#include "../fonts/font_rig.h"
#include "box_test.h"
#include "catalogue/catalogue.h"
#include "catalogue/song_query.h"
#include "classic_list_rig.h"
#include "classic_rig.h"
#include "core/core_services.h"
#include "host_control.h"
#include "kx20_vga/classic/classic_lists.h"
#include "kx20_vga/classic/classic_screens.h"
#include "kx20_vga/kx20_vga.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/singer_3th.h"
#include "kx20_vga/songlist_3th.h"
#include "player/playlist.h"
#include "vga/classic.h"
#include "vga_rig.h"
#include "pictures.h"

namespace {

using namespace ctest_classic_lists;
using ClassicLists = ClassicListRig;

// Row r's icon rectangles show icons (or the background after they were erased).
bool RowIcons(int r, int favourite_icon = 1) {
    // Each icon is judged by one pixel 20 right and 20 down from its rectangle's corner, compared
    // without alpha. The favourite slot's frame is a parameter because the favourites list draws
    // frame 5 there instead of frame 1.
    return Rgb(Work(VGA_SongInsertP[r][0] + 20, VGA_SongInsertP[r][1] + 20)) == Rgb(IconColour(0)) &&
           Rgb(Work(VGA_SongCollectP[r][0] + 20, VGA_SongCollectP[r][1] + 20)) == Rgb(IconColour(favourite_icon)) &&
           Rgb(Work(VGA_SongPreviewP[r][0] + 20, VGA_SongPreviewP[r][1] + 20)) == Rgb(IconColour(3));
}
bool RowIconsErased(int r) {
    // The full pixel is compared here, so one icon left behind in any of the three rectangles
    // makes the row count as not erased.
    for (const int16_t* rect : {VGA_SongInsertP[r], VGA_SongCollectP[r], VGA_SongPreviewP[r]})
        if (Work(rect[0] + 20, rect[1] + 20) != kBg) return false;
    return true;
}

TEST_F(ClassicLists, SongPagesPageAndWrapWithIconsOnlyOnUsedRows) {
    // Type 1 goes one page back and type 2 one page on, both wrapping, while type 0 redraws the
    // page it is on. With 19 songs, page 0 and type 1 lead to page 2, which holds 19 - 18 = 1 row.
    struct Case {
        int count, from, type, page, rows;
    } cases[] = {{18, 0, 1, 1, 9}, {18, 1, 2, 0, 9}, {19, 1, 2, 2, 1}, {19, 0, 1, 2, 1},
                 {19, 2, 2, 0, 9}, {10, 0, 0, 0, 9}, {10, 1, 0, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " songs, page " << c.from << " type " << c.type);
        Songs(c.count);
        VGA_Current_Page = c.from;
        // The starting page is drawn first, so the turn below works from a filled page with its
        // neighbours, as it does in use.
        Show_SongList(0);
        Show_SongList(c.type);
        EXPECT_EQ(VGA_Current_Page, c.page);
        EXPECT_EQ(VGA_SongCLimit, c.rows);
        EXPECT_EQ(g_show_bar_page_each, c.page);
        // Rounds up to whole pages of nine: 18 songs give 26 / 9 = 2, 19 give 27 / 9 = 3.
        EXPECT_EQ(g_show_bar_page_all, (c.count + 8) / 9);
        for (int r = 0; r < 9; ++r) {
            SCOPED_TRACE(r);
            // Row surfaces lie in sets of nine, one set per page held, and g_VGA_Page_Current
            // picks the set on show. A used row must have ink in its first 16 x 32 cell and an
            // unused one none.
            EXPECT_EQ(Ink(g_song_list[9 * g_VGA_Page_Current + r], 0, 0, 16, 32) > 0, r < c.rows);
            EXPECT_TRUE(r < c.rows ? RowIcons(r) : RowIconsErased(r));
            // What the work surface holds reached the display.
            EXPECT_EQ(Shown(VGA_SongInsertP[r][0] + 20, VGA_SongInsertP[r][1] + 20),
                      Work(VGA_SongInsertP[r][0] + 20, VGA_SongInsertP[r][1] + 20));
        }
    }
    // The favourites list shows its delete icon in the favourite slot.
    KX20_CUR_PROC = KX20_VGA_Proc_Collection_Slist;
    // The current procedure decides which icon fills the favourite slot, so it is set before the
    // list is drawn.
    Songs(3);
    Show_SongList(0);
    EXPECT_TRUE(RowIcons(0, 5));
}

TEST_F(ClassicLists, APageTurnRendersOnlyTheNewNeighbourAndReusesThePagesAround) {
    Songs(45);  // five full pages
    Show_SongList(0);
    // The three row sets trade roles on a turn instead of being copied. Their indices are noted
    // first so that the checks can follow each set to its new role.
    const int current = g_VGA_Page_Current, next = g_VGA_Page_Dn, previous = g_VGA_Page_Up;
    VGA_Surface* const slide_next = g_slide_Page_DN;
    int before = g_classic_rows_rendered;
    Show_SongList(2);
    EXPECT_EQ(g_classic_rows_rendered - before, 9) << "one page of rows";
    EXPECT_EQ(g_VGA_Page_Current, next);
    EXPECT_EQ(g_VGA_Page_Up, current);
    EXPECT_EQ(g_VGA_Page_Dn, previous) << "the old previous page now holds page 3";
    EXPECT_EQ(g_slide_Page_Current, slide_next);
    before = g_classic_rows_rendered;
    // From page 1 back to 0 and then round to 4. Each turn needs one page not held yet (4, then
    // 3), and all five pages are full, so 2 x 9 = 18 rows are rendered.
    Show_SongList(1);
    Show_SongList(1);
    EXPECT_EQ(g_classic_rows_rendered - before, 18);
    EXPECT_EQ(VGA_Current_Page, 4);
    before = g_classic_rows_rendered;
    // Type 0 trusts nothing rendered before: 3 pages x 9 rows = 27, even though the page has not
    // changed.
    Show_SongList(0);
    EXPECT_EQ(g_classic_rows_rendered - before, 27) << "a fresh page renders itself and both neighbours";
}

TEST_F(ClassicLists, KoreanRowsUseTheKoreanFontInEveryRowPage) {
    // Three pages, each with a Korean song in row 4: current, previous and next.
    Songs(27, {4, 13, 22});
    // On the middle page the neighbours are pages 0 and 2. Songs 4, 13 and 22 are 9 x page + 4, so
    // each of the three row sets has its Korean song in row 4.
    VGA_Current_Page = 1;
    Show_SongList(0);
    for (int page : {g_VGA_Page_Current, g_VGA_Page_Up, g_VGA_Page_Dn}) {
        SCOPED_TRACE(page);
        // A 16 x 32 cell has 512 pixels, so more than 400 means a nearly solid glyph and not a few
        // stray pixels.
        EXPECT_GT(Ink(g_song_list[9 * page + 4], 0, 0, 16, 32), 400) << "K inks only in the Korean font";
        EXPECT_GT(Ink(g_song_list[9 * page + 3], 0, 0, 16, 32), 400) << "S inks only in the plain font";
    }
}

TEST_F(ClassicLists, TheFlyInComesToRestWhereAPlainDrawPutsTheRows) {
    Songs(12);
    Show_SongList(0);
    std::vector<uint32_t> plain(g_tbuf, g_tbuf + 1280 * 720);
    // Wiping the work surface makes the comparison honest: rows left over from the plain draw
    // would otherwise match even if the fly-in drew nothing.
    for (size_t i = 0; i < 1280u * 720u; ++i) g_tbuf[i] = kBg;
    // The flag asks for one animated draw. The draw clears it, so later draws put the rows
    // straight in place.
    g_first_show_song_list_effect_flag = 1;
    Show_SongList(0);
    EXPECT_EQ(g_first_show_song_list_effect_flag, 0);
    int differ = 0;
    // The compared area is 760 x 438, the size of one slide page. Differences are counted so that
    // a failure reports one number instead of a message per pixel.
    for (int y = 107; y < 545; ++y)
        for (int x = 40; x < 800; ++x)
            if (g_tbuf[size_t(y) * 1280 + size_t(x)] != plain[size_t(y) * 1280 + size_t(x)]) ++differ;
    EXPECT_EQ(differ, 0);
}

TEST_F(ClassicLists, TheKnobStandsAtItsPageOnTheBar) {
    const int16_t* bar = g_page_bar_range;
    // With three pages the knob moves 124 pixels per page, from 62 to 186 to 310. It is 70 pixels
    // tall, so on page 0 it covers offsets 62 to 131.
    for (auto [page, offset] : {std::pair{0, 62}, {1, 186}, {2, 310}}) {
        SCOPED_TRACE(page);
        g_show_bar_page_all = 3;
        g_show_bar_page_each = page;
        // The text is the same for all three pages, so the knob's place can come only from the two
        // page globals set above.
        KX20_show24font_page(432, 86, 0, "S/3");
        const int x = bar[0] + 16 + 15;
        EXPECT_EQ(Rgb(Work(x, bar[1] + offset)), Rgb(kKnob));
        EXPECT_EQ(Rgb(Work(x, bar[1] + offset + 69)), Rgb(kKnob));
        EXPECT_EQ(Work(x, bar[1] + offset - 1), kBg) << "the old knob was erased";
        EXPECT_EQ(Work(x, bar[1] + offset + 70), kBg);
        EXPECT_EQ(Shown(x, bar[1] + offset), Work(x, bar[1] + offset));
        EXPECT_TRUE(Inked(Work(432 + 2, 86 + 12), 0xFFFFFF)) << "the page text";
    }
    // An empty text: no knob, the box and bar backgrounds restored.
    KX20_show24font_page(432, 86, 0, "");
    // Checks the column through the knob over the bar's whole height, so a knob left at any page
    // position is found. ASSERT stops at the first bad pixel.
    for (int y = bar[1]; y < bar[3]; ++y) ASSERT_EQ(Work(bar[0] + 31, y), kBg) << y;
    for (int x = 432; x < 432 + 132; ++x) ASSERT_EQ(Work(x, 98), kBg) << x;
}

TEST_F(ClassicLists, AnEmptyListShowsNoRowsNoIconsAndClearsTheSlides) {
    Songs(12);
    Show_SongList(0);
    // Ink must be there before the list is emptied, or the zero counts at the end would prove
    // nothing about clearing.
    ASSERT_GT(Ink(*g_slide_Page_Current, 0, 0, 760, 438), 0);
    Songs(0);
    Show_SongList(0);
    EXPECT_EQ(VGA_SongCLimit, 0);
    EXPECT_EQ(g_show_bar_page_all, 0);
    for (int r = 0; r < 9; ++r) EXPECT_TRUE(RowIconsErased(r)) << r;
    for (const VGA_Surface& s : g_slide_area) EXPECT_EQ(Ink(s, 0, 0, 760, 438), 0);
}

// ---- Ordered list ----------------------------------------------------------------

class ClassicOrderList : public ClassicLists {
  protected:
    // The ring, its current point and its count are globals that outlive a test, so they are saved
    // here and put back in TearDown.
    void SetUp() override {
        ClassicLists::SetUp();
        saved_ring_.assign(g_Play_List, g_Play_List + PLAY_LIST_SLOTS);
        saved_cur_ = g_cur_point;
        saved_count_ = OrderSongCount;
    }
    void TearDown() override {
        std::copy(saved_ring_.begin(), saved_ring_.end(), g_Play_List);
        g_cur_point = saved_cur_;
        OrderSongCount = saved_count_;
        ClassicLists::TearDown();
    }
    // n entries from ring slot 195 on (the list wraps the ring).
    static void Ordered(int n) {
        // Entries, current point and count change under one hold of the lock, so a thread that
        // takes it cannot meet a count that does not fit the entries.
        PlayList_Lock();
        g_cur_point = 195;
        for (int k = 0; k < n; ++k) {
            SongData& d = g_Play_List[(195 + k) % PLAY_LIST_SLOTS];
            memset(&d, 0, sizeof d);
            d.name[0] = 'S';
            d.language = '1';
        }
        OrderSongCount = uint16_t(n);
        PlayList_Unlock();
    }
    std::vector<SongData> saved_ring_;
    int32_t saved_cur_;
    uint16_t saved_count_;
};

TEST_F(ClassicOrderList, OnePageIgnoresPagingTenEntriesWrapAndAShrunkListClamps) {
    Ordered(5);
    VGA_Inquery_Current_Page = 0;
    Show_Inquery_SongList(0);
    EXPECT_EQ(VGA_Inquery_SongCLimit, 5);
    // The order icons: delete left, singer in the favourite slot, again, preview.
    EXPECT_EQ(Rgb(Work(VGA_SongInsertP[0][0] + 20, VGA_SongInsertP[0][1] + 20)), Rgb(IconColour(5)));
    EXPECT_EQ(Rgb(Work(VGA_SongCollectP[0][0] + 20, VGA_SongCollectP[0][1] + 20)), Rgb(IconColour(7)));
    EXPECT_EQ(Rgb(Work(VGA_SongLyricP[0][0] + 20, VGA_SongLyricP[0][1] + 20)), Rgb(IconColour(4)));
    // With five entries, row 5 is the first unused row and must carry no icon.
    EXPECT_EQ(Work(VGA_SongLyricP[5][0] + 20, VGA_SongLyricP[5][1] + 20), kBg);
    const int before = g_classic_rows_rendered;
    Show_Inquery_SongList(2);
    Show_Inquery_SongList(1);
    EXPECT_EQ(g_classic_rows_rendered, before) << "one page: a page key draws nothing";
    EXPECT_EQ(VGA_Inquery_Current_Page, 0);
    // Ten entries make two pages of 9 and 1 rows. The next page after page 1 is therefore page 0
    // again, with nine rows.
    Ordered(10);
    VGA_Inquery_Current_Page = 1;
    Show_Inquery_SongList(0);
    EXPECT_EQ(VGA_Inquery_SongCLimit, 1);
    Show_Inquery_SongList(2);
    EXPECT_EQ(VGA_Inquery_Current_Page, 0);
    EXPECT_EQ(VGA_Inquery_SongCLimit, 9);
    // Page 5 does not exist for ten entries, as when the list shrank while a later page was open.
    // The redraw must settle on page 1, the last one.
    VGA_Inquery_Current_Page = 5;
    Show_Inquery_SongList(0);
    EXPECT_EQ(VGA_Inquery_Current_Page, 1) << "moved back to the last page";
}

TEST_F(ClassicOrderList, FullScreenVideoUpdatesTheWorkSurfaceButNotTheDisplay) {
    Ordered(3);
    g_pip_status = 2;
    const int ix = VGA_SongInsertP[0][0] + 20, iy = VGA_SongInsertP[0][1] + 20;
    // Plants an odd colour in display memory where the delete icon belongs. A draw that reached
    // the display would overwrite it and make the comparison with the snapshot fail.
    g_VGA_surface_addr[size_t(iy) * 1280 + size_t(ix)] = 0xFF010101u;
    std::vector<uint32_t> shown = vtest::Display();
    Show_Inquery_SongList(0);
    EXPECT_EQ(Rgb(Work(ix, iy)), Rgb(IconColour(5)));
    EXPECT_TRUE(vtest::Display() == shown);
    // The same call with status 1 does reach the display, which shows that status 2 alone held it
    // back.
    g_pip_status = 1;
    Show_Inquery_SongList(0);
    EXPECT_EQ(Rgb(Shown(ix, iy)), Rgb(IconColour(5)));
}

// ---- Singer pages ---------------------------------------------------------------------

TEST_F(ClassicLists, SeventeenSingersWrapAndTheLastPageShowsEmptyFrames) {
    Singers(17);
    g_basic_setting.SingerPixFlag = '0';
    const int photos = g_classic_photos_read;
    Show_SingerList(0);
    // Eight singers fill a page, so 17 make three pages and leave 17 - 16 = 1 on the last.
    EXPECT_EQ(VGA_SingerTPage, 3);
    EXPECT_EQ(VGA_SingerCLimit, 8);
    Show_SingerList(1);
    EXPECT_EQ(VGA_SingerCurrent_Page, 2) << "before the first page: the last";
    EXPECT_EQ(VGA_SingerCLimit, 1);
    EXPECT_EQ(g_classic_photos_read, photos) << "photos off: none read";
    const VGA_Surface& page = *Classic_Singer_Page(0);
    // Slot 0 has its name under an empty photo; slots 1..7 hold nothing.
    EXPECT_EQ(Ink(page, 0, 0, 132, 154), 0);
    EXPECT_GT(Ink(page, 0, 154, 132, 24), 0);
    for (int i = 1; i < 8; ++i) {
        // Slot places are screen coordinates, while the page surface begins at screen point (70,
        // 130). Taking that off gives the slot's corner in the page. A slot is 132 x 178: 154 rows
        // of photo, then 24 of name.
        const int x = VGA_SingerListP[i][0] - 70, y = VGA_SingerListP[i][1] - 130;
        EXPECT_EQ(Ink(page, x, y, 132, 178), 0) << i;
        // The screen shows the empty frame there.
        EXPECT_EQ(Rgb(Work(VGA_SingerListP[i][0] + 60, VGA_SingerListP[i][1] + 60)), Rgb(kEmpty)) << i;
    }
    Show_SingerList(2);
    EXPECT_EQ(VGA_SingerCurrent_Page, 0);
}

TEST_F(ClassicLists, PhotosAreReadByCodeAMissingOneLeavesTheFrameAndNamesAreRedOnSetTwo) {
    Singers(2);
    // A photo's file name is the singer's code with .pcx added. This code has characters other
    // than letters and digits, so the slot must get no photo, a "no photo" line must be printed
    // and the name must still appear.
    memcpy(singers_[1].code, "../", 3);  // not a photo code
    g_basic_setting.SingerPixFlag = '1';
    std::vector<uint32_t> photo(132 * 154, 0xFF3355AAu);
    root_.write("/mnt/vod_tarn/kx20/singer/0000.pcx", vtest::Raw(photo));
    const std::string printed = boxtest::Printed([] { Show_SingerList(0); });
    const VGA_Surface& page = *Classic_Singer_Page(0);
    EXPECT_EQ(vtest::Pixel(page, 60, 60), 0xFF3355AAu);
    const int x1 = VGA_SingerListP[1][0] - 70, y1 = VGA_SingerListP[1][1] - 130;
    EXPECT_EQ(Ink(page, x1, y1, 132, 154), 0) << "no photo for a code that is not letters and digits";
    EXPECT_GT(Ink(page, x1, y1 + 154, 132, 24), 0) << "its name is still shown";
    EXPECT_NE(printed.find("no photo"), std::string::npos);
    // A missing file: diagnostic, empty frame.
    memcpy(singers_[1].code, "0001", 4);
    // This code is well formed but no file was written for it. The diagnostic now names the file,
    // unlike the one for a malformed code.
    const std::string missing = boxtest::Printed([] { Show_SingerList(0); });
    EXPECT_NE(missing.find("0001.pcx"), std::string::npos);
    EXPECT_EQ(Ink(*Classic_Singer_Page(0), x1, y1, 132, 154), 0);
    // Name colour by image set.
    auto name_ink = [&] {
        // Finds the first pixel with any alpha in slot 0's name strip, rows 154 to 177. It returns
        // 0 when no name was drawn, which fails either colour check.
        const VGA_Surface& p = *Classic_Singer_Page(0);
        for (int y = 154; y < 178; ++y)
            for (int x = 0; x < 132; ++x)
                if (vtest::Pixel(p, x, y) >> 24) return vtest::Pixel(p, x, y);
        return 0u;
    };
    Show_SingerList(0);
    EXPECT_TRUE(Inked(name_ink(), 0xFFFFFF)) << std::hex << name_ink();
    VGA_BG[1] = 2;
    Show_SingerList(0);
    // The image set is a global, so it goes back to 1 as soon as the red page is drawn. The check
    // reads the finished page and does not need it.
    VGA_BG[1] = 1;
    EXPECT_TRUE(Inked(name_ink(), 0xFF0000)) << std::hex << name_ink();
}

// ---- Slide ------------------------------------------------------------------------------

TEST(ClassicSlidePlan, SpeedDirectionStepsAndOvershootOfADrag) {
    struct Case {
        // The step counts follow from the distance left to a full page at 20 pixels a step,
        // fraction dropped: 760 - 400 = 360 gives 18, 438 - 100 = 338 gives 16. Flags 1 and 2 mean
        // previous and next, like the page types of Show_SongList.
        int dx, dy, t, flag, tx, ty, steps, growth, overshoot;
    } cases[] = {
        {-400, 0, 100, 2, -760, 0, 18, 0, 10},   // fast fling left: next page
        {0, 100, 1000, 1, 0, 438, 16, 1800, 1},  // slow drag down: previous page
        {60, 60, 1000, 1, 0, 438, 18, 1800, 1},  // diagonal counts as vertical
        {300, 10, 0, 1, 760, 0, 23, 0, 10},      // no drag time: a fast fling
        {300, 10, -5, 1, 760, 0, 23, 0, 10},
        {0, -200, 1000, 2, 0, -438, 11, 1600, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << " in " << c.t);
        // 760 x 438 is the size of a page, so a plan's target is one full page width or height in
        // the direction of the drag.
        const Classic_Slide_Plan p = Classic_Plan_Slide(c.dx, c.dy, c.t, 760, 438);
        EXPECT_EQ(p.flag, c.flag);
        EXPECT_EQ(p.tx, c.tx);
        EXPECT_EQ(p.ty, c.ty);
        EXPECT_EQ(p.steps, c.steps);
        EXPECT_EQ(p.growth_us, c.growth);
        EXPECT_EQ(p.overshoot, c.overshoot);
    }
}

TEST_F(ClassicLists, ASlideGlidesOnTheBoxClockAndTurnsThePage) {
    // The box clock at a fifth of real time: the drawing between the pauses stays small against them.
    Host_SetClockSpeed(0.2);
    Songs(30);
    Show_SongList(0);
    KX20_CUR_PROC = KX20_VGA_Proc_Collection_Slist;
    struct Case {
        // The least times are the sums of the pauses. The fling takes 18 x 5 + 21 x 5 = 195 ms.
        // The slow drag takes 16 x 5 + 1.8 x (0 + 1 + ... + 15) = 296 ms, plus 3 x 5 for the
        // overshoot, 311 in all. The upper limits leave room for drawing.
        int dx, dy, drag_ms, page;
        uint64_t at_least_ms, below_ms;
    } cases[] = {
        // 18 glide steps of 5 ms, overshoot 10 + 11 steps of 5 ms.
        {-400, 0, 100, 1, 195, 300},
        // 16 steps from 5 ms growing by 1.8 ms, then 1 + 2 overshoot steps.
        {0, 100, 1000, 0, 311, 600},
    };
    // The cases build on each other: the first turns page 0 to 1, and the second must bring it
    // back to 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drag_ms);
        g_save_mousex = 400;
        g_save_mousey = 200;
        g_cur_mousex = 400 + c.dx;
        g_cur_mousey = 200 + c.dy;
        // Setting the start into the past gives the drag its length without waiting. It uses the
        // same clock as the slide, so the clock's changed speed does not matter.
        g_Slid_time_start = VGA_3th_Now_Ms() - uint64_t(c.drag_ms);
        const uint64_t start = VGA_3th_Now_Ms();
        const std::string printed = boxtest::Printed([] { kx20_vga_slide(0); });
        const uint64_t took = VGA_3th_Now_Ms() - start;
        EXPECT_EQ(VGA_Current_Page, c.page);
        EXPECT_EQ(g_begin_slide_flag, 0);
        EXPECT_GE(took, c.at_least_ms);
        EXPECT_LT(took, c.below_ms);
        EXPECT_NE(printed.find("slid_step = "), std::string::npos);
    }
    // The main screen does not slide.
    KX20_CUR_PROC = KX20_VGA_Proc_Main;
    // The pointer positions of the last case still describe a drag down. If the main screen slid,
    // page 0 of the four would wrap to 3.
    g_Slid_time_start = VGA_3th_Now_Ms() - 100;
    kx20_vga_slide(0);
    EXPECT_EQ(VGA_Current_Page, 0);
}

// ---- Text slots ---------------------------------------------------------------------------

TEST_F(ClassicLists, TextSlotsRestoreTheirBackgroundAndSlotOneHasACaret) {
    const int x = 300, y = 600;
    // Zero means no background is saved yet, so the first text saves what lies under the slot
    // before it draws.
    g_save_background_flag1 = 0;
    struct Case {
        const char* text;
        // Letters are 16 pixels wide and the caret stands 3 past the last one. Twenty letters put
        // it at x + 323, the last column of the 324-pixel slot.
        int caret_x;  // -1: none
    } cases[] = {{"S", x + 16 + 3}, {"SSSSSSSSSSSSSSSSSSSS", x + 320 + 3}, {"", -1}};
    // The order matters: each text is drawn over the one before. The empty text after twenty
    // letters must therefore restore the whole slot, caret included.
    for (const Case& c : cases) {
        SCOPED_TRACE(strlen(c.text));
        KX20_show32font_strings(x, y, c.text, 1, 0);
        const int w = 16 * int(strlen(c.text));
        if (w > 0) {
            EXPECT_GT(Rgb(Work(x + 8, y + 10)) >> 16, 0xC0u) << "yellow ink";
        }
        for (int px = x + w; px < x + 324; ++px)
            for (int row : {5, 20}) {
                // Only row 20 may differ at the caret's column. Row 5 there is still checked,
                // because the caret does not reach that high.
                if (px == c.caret_x && row == 20) continue;
                ASSERT_EQ(Work(px, y + row), kBg) << px << "," << row;
            }
        if (c.caret_x >= 0) {
            EXPECT_EQ(Work(c.caret_x, y + 20), kCaret);
            EXPECT_EQ(Work(c.caret_x, y + 27), kCaret);
            EXPECT_EQ(Work(c.caret_x, y + 28), kBg);
        }
        EXPECT_EQ(Shown(x + 100, y + 5), Work(x + 100, y + 5));
    }
    // A new composition: the next text saves the new background.
    for (int py = y; py < y + 32; ++py)
        for (int px = x; px < x + 324; ++px) g_tbuf[size_t(py) * 1280 + size_t(px)] = 0xFF102030u;
    // Without this reset, the empty text below would put back the background saved earlier in the
    // test instead of the new colour.
    g_save_background_flag1 = 0;
    KX20_show32font_strings(x, y, "S", 1, 0);
    KX20_show32font_strings(x, y, "", 1, 0);
    EXPECT_EQ(Work(x + 8, y + 10), 0xFF102030u);
    EXPECT_EQ(Work(x + 200, y + 10), 0xFF102030u);
}

// ---- Shots on the frame-coded classic skin -------------------------------------------------

class ClassicListShots : public ClassicLists {
  protected:
    void SetUp() override {
        ClassicLists::SetUp();
        // The backgrounds, skin, photos and fonts must be on disk before the surfaces are made and
        // the backgrounds loaded further down, since those steps take their pictures from these
        // files.
        ASSERT_TRUE(kx20pictures::WriteBackgrounds());
        ASSERT_TRUE(kx20pictures::WriteClassicSkin(1));
        ASSERT_TRUE(kx20pictures::WriteClassicSingerPhotos(17));
        ASSERT_TRUE(vtest::SparseFonts(root_.path("/mnt/net1/vod_tarn/font"),
                                       {"Song 0123456789 Singer /", "Singer 0123456789"}));
        // The surfaces again, now that the skin is there.
        KX20_Create_Vga_Common_Ico_Surface(1);
        KX20_Create_Vga_Common_Ico_Surface(0);
        KX20_Create_Singer_List_Surface(1);
        KX20_Create_Singer_List_Surface(0);
        VGA_Load_Backgrounds();
        g_basic_setting.bg_video_clock = 0;
        g_basic_setting.SingerPixFlag = '1';
        g_first_show_vga_flag = 0;
        g_vga_preview_flag = 0;
        g_BG_File_flag = -1;
        KX20_ESC_PROC = KX20_VGA_Init_Main;
        g_cur_mousex = 1240;
    }
};

uint32_t ShotAt(const std::vector<uint32_t>& shot, int x, int y) { return shot[size_t(y) * 1280 + size_t(x)]; }

TEST_F(ClassicListShots, ASongPageWithItsIconsNumberAndKnob) {
    songs_.assign(19, SongData{});
    for (int k = 0; k < 19; ++k) {
        SongData& d = songs_[size_t(k)];
        // Number and singer are fixed-width fields filled up with blanks. The name is cleared
        // again below so that it ends in zero bytes.
        memset(&d, ' ', sizeof d);
        char text[24];
        snprintf(text, sizeof text, "%08d", 10000000 + k);
        memcpy(d.number, text, 8);
        snprintf(text, sizeof text, "Song %d", k);
        memset(d.name, 0, sizeof d.name);
        memcpy(d.name, text, strlen(text));
        memcpy(d.singer, "Singer 7  ", 10);
        d.language = '1';
        // The list goes through this table from list place to song index. Here each place names
        // the song of the same index.
        search_song_result[k] = k;
    }
    // The global only borrows the vector's memory, so songs_ must not grow or be reassigned while
    // the list is in use.
    g_SongBuffer = songs_.data();
    VGA_SongListCount = 19;
    VGA_SongTPage = 3;
    VGA_Current_Page = 0;
    ASSERT_EQ(Show_VGA(3), 0);
    Show_SongList(0);
    Show_SongList(1);  // the last page: one row
    // The skin's preview tip: its three zones by colour.
    preview_tip_surface(0);
    EXPECT_EQ(vtest::Pixel(g_preview_tip, 40, 10), kx20pictures::ClassicTipZoneColour(0));
    EXPECT_EQ(vtest::Pixel(g_preview_tip, 120, 10), kx20pictures::ClassicTipZoneColour(1));
    EXPECT_EQ(vtest::Pixel(g_preview_tip, 200, 10), kx20pictures::ClassicTipZoneColour(2));
    preview_tip_surface(1);
    const std::vector<uint32_t> shot = vtest::ComposedShot("/tmp/classic_song_page.png");
    // ShotAt does not check its index, so a shot of the wrong size has to end the test here.
    ASSERT_EQ(shot.size(), 1280u * 720u);
    // Row 0's icons are the skin's frames 0, 1 and 3; row 1 has none.
    EXPECT_EQ(ShotAt(shot, VGA_SongInsertP[0][0] + 20, VGA_SongInsertP[0][1] + 20), 0xFF808000u);
    EXPECT_EQ(ShotAt(shot, VGA_SongCollectP[0][0] + 20, VGA_SongCollectP[0][1] + 20), 0xFF808001u);
    EXPECT_EQ(ShotAt(shot, VGA_SongPreviewP[0][0] + 20, VGA_SongPreviewP[0][1] + 20), 0xFF808003u);
    // The mask drops the low four bits, which hold the frame number in the skin's icon colours, so
    // any of the icons 0 to 15 in row 1 would be caught.
    for (int i : {0, 1, 3}) EXPECT_NE(ShotAt(shot, VGA_SongInsertP[1][0] + 20, VGA_SongInsertP[1][1] + 20) & 0xFFFFF0u, 0x808000u) << i;
    // The knob of page 3 of 3 (bar.pcx), and white text in row 0.
    EXPECT_EQ(ShotAt(shot, g_page_bar_range[0] + 16 + 15, g_page_bar_range[1] + 310 + 35), 0xFF909090u);
    int white = 0;
    for (int x = 120; x < 120 + 200; ++x)
        for (int y = 125; y < 125 + 32; ++y)
            if ((ShotAt(shot, x, y) & 0xF0F0F0u) == 0xF0F0F0u) ++white;
    EXPECT_GT(white, 50) << "the row text";
}

TEST_F(ClassicListShots, ASingerPageWithPhotosAndNames) {
    singers_.assign(17, SingerData{});
    for (int k = 0; k < 17; ++k) {
        char code[16];
        snprintf(code, sizeof code, "%04d", k);
        // The code is copied out before the same buffer is reused for the name. Only four bytes
        // are taken, without the terminating zero.
        memcpy(singers_[size_t(k)].code, code, 4);
        memset(singers_[size_t(k)].name, ' ', 10);
        snprintf(code, sizeof code, "Singer%d", k);
        memcpy(singers_[size_t(k)].name, code, strlen(code));
        search_singer_result[k] = k;
    }
    g_SingerData = singers_.data();
    VGA_SingerListCount = 17;
    VGA_SingerCurrent_Page = 0;
    ASSERT_EQ(Show_VGA(3), 0);
    // The empty page as the singer screen prepares it: the background with a frame at each slot.
    Classic_Copy(&g_surface_tbuf, 70, 130, 744, 388, &g_singer_slide_area[3].surface, 0, 0);
    // This empty page has to be ready before the first Show_SingerList. Its eight frames use the
    // same shift of (70, 130) from screen to page as the slots themselves.
    for (int i = 0; i < 8; ++i)
        Classic_Copy(&g_singer_picture_base.surface, 0, 0, 132, 178, &g_singer_slide_area[3].surface,
                     VGA_SingerListP[i][0] - 70, VGA_SingerListP[i][1] - 130);
    Show_SingerList(0);
    // Turns to the second page, which holds singers 8 to 15. That is why slot i must show photo 8
    // + i.
    Show_SingerList(2);
    const std::vector<uint32_t> shot = vtest::ComposedShot("/tmp/classic_singer_page.png");
    ASSERT_EQ(shot.size(), 1280u * 720u);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        // Samples the middle of the 132 x 154 photo, at 66 across and 77 down.
        EXPECT_EQ(ShotAt(shot, VGA_SingerListP[i][0] + 66, VGA_SingerListP[i][1] + 77), kx20pictures::ClassicPhotoColour(8 + i));
    }
}

}  // namespace
