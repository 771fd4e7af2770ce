// The classic list screens: each screen's title, way back and list type; the
// hit-tests of the song lists (slide area, logout button) and of the singer
// list (photos with their labels, page buttons); wheel keys; a catalogue
// change rebuilding the list; the way back from a singer's songs restoring the
// inputs and the page (kept on the rebuilt list); the singer list's pads.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "classic_list_rig.h"
#include "core/kx20.h"
#include "nexus_memory.h"
#include "player/playlist.h"

namespace {

using namespace ctest_classic_lists;

// Calls seen by RecordBack and the flag of the last one. SetUp clears the count but not the flag,
// so check the count first.
int g_backs;
int g_back_flag;
// Takes the place of a screen's way back in KX20_ESC_PROC, so a test can see the call and its
// argument without opening another screen.
void RecordBack(int flag) {
    ++g_backs;
    g_back_flag = flag;
}

// Adds to the list rig a catalogue for the query engine. Songs() in the rig fills a finished
// result list directly, while Catalogue() supplies records that a screen's init has to search.
class ClassicListScreens : public ClassicListRig {
  protected:
    // The base goes first since it brings up the surfaces; the resets after it clear inputs,
    // change flags and the key left by an earlier test.
    void SetUp() override {
        ClassicListRig::SetUp();
        memset(g_VGA_Spare_Input, 0, sizeof g_VGA_Spare_Input);
        memset(g_VGA_Bihua_Input, 0, sizeof g_VGA_Bihua_Input);
        g_vga_navigation_flag = 2;
        g_singer_reverse_search_flag = 0;
        g_song_change = 0;
        g_singer_change = 0;
        g_search_singer_flag = 0;
        Box_Key_Borad = 0;
        g_backs = 0;
        // The order count and both points are reset together under the playlist's lock, so that
        // code which takes the lock never meets a half-reset list.
        PlayList_Lock();
        OrderSongCount = 0;
        g_cur_point = g_save_point = 0;
        PlayList_Unlock();
    }
    // Catalogue(0) just sets the total to zero: its allocation and its loop are both skipped. The
    // base TearDown comes last and restores the rig's saved pointers and settings.
    void TearDown() override {
        Catalogue(0);
        g_singer_reverse_search_flag = 0;
        ClassicListRig::TearDown();
    }
    // The query engine's catalogue: n songs "C<k>" by singer "ANDY".
    void Catalogue(int n) {
        // Allocated once, on the first non-empty call, with room for MAX_SONGS records, and reused
        // by later calls and tests. n must not exceed MAX_SONGS.
        if (!g_SongData && n > 0) {
            void* p = nullptr;
            NEXUS_Memory_Allocate(size_t(MAX_SONGS) * sizeof(SongData), nullptr, &p);
            g_SongData = static_cast<SongData*>(p);
        }
        for (int k = 0; k < n; ++k) {
            SongData& d = g_SongData[k];
            // Text fields are padded with spaces and carry no terminator, which is why the singer
            // comes back later as "ANDY" plus six spaces.
            memset(&d, ' ', sizeof d);
            char text[16];
            // Eight digits for any k used here, for example 20000007 for song 7, which fills the
            // eight bytes copied into the number.
            snprintf(text, sizeof text, "%08d", 20000000 + k);
            memcpy(d.number, text, 8);
            snprintf(text, sizeof text, "C%03d", k);
            memcpy(d.name, text, strlen(text));
            memcpy(d.singer, "ANDY", 4);
            d.language = '1';
        }
        // The total changes last, after the n records are written, and under the catalogue's
        // mutex.
        pthread_mutex_lock(&cloud_local_muex);
        g_TotalSong = n;
        pthread_mutex_unlock(&cloud_local_muex);
    }
};

// Title rows and the ways back, as each screen opens afresh.
TEST_F(ClassicListScreens, EachScreenOpensWithItsTitleWayBackAndListType) {
    // code points at the global that selects the sub-list and is null for screens without one. Its
    // value can decide the way back too: language '6' returns to the language screen, '9' and 'B'
    // to the other-languages one.
    struct Case {
        void (*init)(int);
        char* code;
        char value;
        int title_row;
        void (*back)(int);
        int type;
        void (*proc)();
    } cases[] = {
        {KX20_VGA_Init_Spare, nullptr, 0, 9, KX20_VGA_Init_Main, 2, KX20_VGA_Proc_Spare},
        {KX20_VGA_Init_Language_Song_List, &g_VGA_Current_Language, '6', 16, KX20_VGA_Init_Language, 3,
         KX20_VGA_Proc_Language_Song_List},
        {KX20_VGA_Init_Language_Song_List, &g_VGA_Current_Language, '9', 19, KX20_VGA_Init_Other_Language, 3,
         KX20_VGA_Proc_Language_Song_List},
        {KX20_VGA_Init_Language_Song_List, &g_VGA_Current_Language, 'B', 21, KX20_VGA_Init_Other_Language, 3,
         KX20_VGA_Proc_Language_Song_List},
        {KX20_VGA_Init_Songtype_Slist, &g_VGA_Current_Songtype, '1', 28, KX20_VGA_Init_Songtype, 7,
         KX20_VGA_Proc_Songtype_Slist},
        {KX20_VGA_Init_Songtype_Slist, &g_VGA_Current_Songtype, '2', 29, KX20_VGA_Init_Songtype, 7,
         KX20_VGA_Proc_Songtype_Slist},
        {KX20_VGA_Init_Songtype_Slist, &g_VGA_Current_Songtype, '4', 30, KX20_VGA_Init_Songtype, 7,
         KX20_VGA_Proc_Songtype_Slist},
        {KX20_VGA_Init_Movie, nullptr, 0, 36, KX20_VGA_Init_Advance, 8, KX20_VGA_Proc_Movie},
        {KX20_VGA_Init_Dance_Slist, &g_VGA_Current_Dance, '3', 40, KX20_VGA_Init_Dance, 9, KX20_VGA_Proc_Dance_Slist},
        {KX20_VGA_Init_Top_Slist, &g_VGA_Current_Top, '7', 53, KX20_VGA_Init_Top, 10, KX20_VGA_Proc_Top_Slist},
        {KX20_VGA_Init_Played, nullptr, 0, 55, KX20_VGA_Init_Inquery, 11, KX20_VGA_Proc_Played},
        {KX20_VGA_Init_Collection_Slist, nullptr, 0, 25, KX20_VGA_Init_Advance, 12, KX20_VGA_Proc_Collection_Slist},
        {KX20_VGA_Init_Singer1, &g_VGA_Current_Singer_Type, '3', 3, KX20_VGA_Init_Singer, 0, KX20_VGA_Proc_Singer1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.title_row);
        // Has to be set before init, which reads it to choose the title and the way back.
        if (c.code) *c.code = c.value;
        // Leftover text, so that the empty input checked below is the work of init(0).
        strcpy(g_VGA_Spare_Input, "ab");
        c.init(0);
        EXPECT_EQ(KX20_CUR_INIT_PROC, c.init);
        EXPECT_EQ(KX20_CUR_PROC, c.proc);
        EXPECT_EQ(KX20_ESC_PROC, c.back);
        EXPECT_EQ(g_current_search_type, c.type);
        // Title rows are three entries apart in the tip texts: row 16 is entry 48.
        const char* title = VGA_Tip_Text(3 * c.title_row);
        ASSERT_NE(title, nullptr);
        EXPECT_STREQ(g_VGA_Current_tips, title);
        EXPECT_STREQ(g_VGA_Spare_Input, "") << "a fresh open clears the input";
    }
}

// The points sit on both sides of each limit: x 121 to 719 and y up to 527 are inside the slide
// area, while 120, 720 and 528 are outside. Logout is item 47, and the same point (565, 80) hits
// nothing on a list other than the favourites.
TEST_F(ClassicListScreens, SongListHitTestSlideAreaAndLogoutButton) {
    Songs(9);
    Show_SongList(0);
    struct Case {
        void (*mouse)();
        int x, y;
        int slide, range, item;
    } cases[] = {
        {KX20_VGA_Proc_Spare_Mouse, 121, 126, 1, 1, 0},  {KX20_VGA_Proc_Spare_Mouse, 120, 126, 0, 0, -1},
        {KX20_VGA_Proc_Spare_Mouse, 719, 527, 1, 0, -1}, {KX20_VGA_Proc_Spare_Mouse, 720, 527, 0, 0, -1},
        {KX20_VGA_Proc_Spare_Mouse, 719, 528, 0, 0, -1}, {KX20_VGA_Proc_Spare_Mouse, 565, 80, 0, 0, -1},
        {KX20_VGA_Proc_Collection_Slist_Mouse, 565, 80, 0, 1, 47},
        {KX20_VGA_Proc_Collection_Slist_Mouse, 506, 80, 0, 0, -1},
        {KX20_VGA_Proc_Collection_Slist_Mouse, 623, 111, 0, 1, 47},
        {KX20_VGA_Proc_Collection_Slist_Mouse, 624, 111, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        ctest_classic::Hit(c.mouse, c.x, c.y);
        // The flags are cast to int so that values and failure messages are handled as numbers
        // whatever the globals' own types.
        EXPECT_EQ(int(g_slide_area_flag), c.slide);
        EXPECT_EQ(int(g_item_range), c.range);
        EXPECT_EQ(int(g_item_index), c.item);
    }
    // A slide already tracked keeps the area wherever the finger is.
    g_slide_area_flag_bak = 1;
    // The point is well outside the area, so the flag can come only from the tracked slide.
    ctest_classic::Hit(KX20_VGA_Proc_Spare_Mouse, 1000, 650);
    EXPECT_EQ(int(g_slide_area_flag), 1);
    g_slide_area_flag_bak = -1;
}

// A page has eight photos, items 0 to 7; items 8 and 9 are the page buttons. With 5 singers there
// is one page, so the button point (820, 78) and the photo place at (512, 415), which has no
// singer, give no item.
TEST_F(ClassicListScreens, SingerListHitTestPhotosLabelsAndPageButtons) {
    g_search_singer_flag = 1;
    struct Case {
        int singers, x, y;
        int slide, range, item;
    } cases[] = {
        {20, 136, 205, 1, 1, 0},  {20, 70, 205, 0, 0, -1},  {20, 136, 303, 1, 1, 0}, {20, 136, 304, 1, 0, -1},
        {20, 700, 415, 1, 1, 7},  {20, 765, 503, 1, 1, 7},  {20, 766, 503, 0, 0, -1}, {20, 765, 504, 0, 1, 7},
        {20, 820, 78, 0, 1, 8},   {20, 820, 570, 0, 1, 9},  {5, 820, 78, 0, 0, -1},  {5, 512, 415, 1, 0, -1},
        {5, 136, 205, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.singers << " singers at " << c.x << "," << c.y);
        // The list is rebuilt and shown for each case because the number of singers decides which
        // photos and buttons can be hit.
        Singers(c.singers);
        Show_SingerList(0);
        ctest_classic::Hit(KX20_VGA_Proc_Singer1_Mouse, c.x, c.y);
        EXPECT_EQ(int(g_slide_area_flag), c.slide);
        EXPECT_EQ(int(g_item_range), c.range);
        EXPECT_EQ(int(g_item_index), c.item);
    }
    g_search_singer_flag = 0;
}

// Key 178 goes a page back and 181 a page forward, both wrapping round. From page 0 of four the
// cases step to 3, 2, 3 and 0; key 5 leaves the page alone but is still cleared.
TEST_F(ClassicListScreens, WheelKeysPageBothListsAndOtherKeysAreConsumed) {
    Songs(30);  // four pages
    Show_SongList(0);
    struct Case {
        uint8_t key;
        int page;
    } cases[] = {{178, 3}, {178, 2}, {181, 3}, {181, 0}, {5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.key));
        Box_Key_Borad = c.key;
        g_item_range = 1;
        // Item 0 is armed like a click on the first song. An order count that stays 0 proves the
        // key was handled instead of the item.
        g_item_index = 0;  // the key wins over an item this turn
        KX20_VGA_Proc_Spare();
        EXPECT_EQ(VGA_Current_Page, c.page);
        EXPECT_EQ(Box_Key_Borad, 0);
        EXPECT_EQ(int(OrderSongCount), 0);
    }
    // Eight singers to a page make 20 fill three, so one page back from 0 wraps to 2 and one
    // forward returns to 0.
    Singers(20);  // three pages
    Show_SingerList(0);
    Box_Key_Borad = 178;
    KX20_VGA_Proc_Singer1();
    EXPECT_EQ(VGA_SingerCurrent_Page, 2);
    Box_Key_Borad = 181;
    KX20_VGA_Proc_Singer1();
    EXPECT_EQ(VGA_SingerCurrent_Page, 0);
}

TEST_F(ClassicListScreens, ACatalogueChangeRebuildsTheListOnItsFirstPage) {
    Catalogue(40);
    KX20_VGA_Init_Spare(0);
    ASSERT_EQ(VGA_SongListCount, 40);
    // Argument 2 moves one page forward, which puts the list off its first page; otherwise the
    // return to page 0 below would prove nothing.
    Show_SongList(2);
    ASSERT_EQ(VGA_Current_Page, 1);
    Catalogue(12);
    // Changing the catalogue alone does not rebuild the list; the screen's proc looks at this flag
    // and clears it once the list is made again.
    g_song_change = 1;
    g_item_range = 1;
    g_item_index = 0;
    // The armed item must be ignored in this turn, since it was picked on the old list and could
    // name a different song on the new one.
    KX20_VGA_Proc_Spare();
    EXPECT_EQ(g_song_change, 0);
    EXPECT_EQ(VGA_SongListCount, 12);
    EXPECT_EQ(VGA_Current_Page, 0);
    EXPECT_EQ(int(OrderSongCount), 0) << "nothing else that turn";
    // The item is still armed and the change flag is now clear, so the same call orders the song.
    KX20_VGA_Proc_Spare();
    EXPECT_EQ(int(OrderSongCount), 1) << "the next turn acts";
}

TEST_F(ClassicListScreens, BackFromASingersSongsRestoresTheInputsAndKeepsThePageOnTheRebuiltList) {
    Catalogue(40);
    KX20_VGA_Init_Spare(0);
    // 40 songs at nine a page make five pages, so four steps forward reach the last, page 4.
    for (int i = 0; i < 4; ++i) Show_SongList(2);
    ASSERT_EQ(VGA_Current_Page, 4);
    strcpy(g_VGA_Bihua_Input, "12");
    g_vga_navigation_flag = 2;
    // Opens the singer's songs from the list and saves the inputs, the pad and the page for the
    // way back.
    KX20_VGA_Select_Song(101, 0);
    ASSERT_EQ(KX20_CUR_INIT_PROC, KX20_VGA_Init_Singer_Song_List);
    EXPECT_EQ(g_current_search_type, 1);
    EXPECT_STREQ(g_VGA_Current_tips, "ANDY      ");
    // Meanwhile the pads changed and the catalogue shrank to three pages.
    strcpy(g_VGA_Bihua_Input, "");
    g_vga_navigation_flag = 1;
    // 20 songs make three pages, so the saved page 4 no longer exists and the return has to settle
    // on page 2.
    Catalogue(20);
    // Stops the test if there is no way back, as the next line calls through the pointer.
    ASSERT_NE(KX20_ESC_PROC, nullptr);
    // Argument 1 marks a return rather than a fresh open, so the saved state is restored where
    // init(0) would clear it.
    KX20_ESC_PROC(1);
    EXPECT_EQ(KX20_CUR_INIT_PROC, KX20_VGA_Init_Spare);
    EXPECT_EQ(int(g_singer_reverse_search_flag), 0);
    EXPECT_STREQ(g_VGA_Bihua_Input, "12");
    EXPECT_EQ(g_vga_navigation_flag, 2);
    EXPECT_EQ(VGA_SongListCount, 20);
    EXPECT_EQ(VGA_Current_Page, 2) << "the last page of the rebuilt list";
    // Without a reverse search a return keeps the list as it is.
    Show_SongList(1);
    // Any page will do as the reference, since the check is that the return leaves it unchanged.
    const int page = VGA_Current_Page;
    KX20_VGA_Init_Spare(1);
    EXPECT_EQ(VGA_Current_Page, page);
}

TEST_F(ClassicListScreens, TheSingerListSwitchesNumberPadsToPinyinAndItsChildComesBackToIt) {
    // Pads 3 and 4 are replaced by pad 2 when the singer list opens; pad 1 is kept.
    for (int pad : {3, 4, 1}) {
        SCOPED_TRACE(pad);
        g_vga_navigation_flag = pad;
        strcpy(g_VGA_Spare_Input, "xy");
        g_VGA_Current_Singer_Type = '1';
        KX20_VGA_Init_Singer1(0);
        EXPECT_EQ(g_vga_navigation_flag, pad > 2 ? 2 : pad);
        EXPECT_STREQ(g_VGA_Spare_Input, "");
        EXPECT_EQ(int(g_search_singer_flag), 1);
    }
    // A photo of the second page opens that singer's songs, saving the pads.
    Singers(20);
    Show_SingerList(2);
    ASSERT_EQ(VGA_SingerCurrent_Page, 1);
    // Page 1 with eight photos to a page and item 3 gives singer 8 + 3 = 11. g_SingerData points
    // into singers_, so the new name is seen without rebuilding the list.
    memcpy(singers_[11].name, "LENA      ", 10);
    strcpy(g_VGA_Spare_Input, "le");
    g_vga_navigation_flag = 2;
    g_item_range = 1;
    g_item_index = 3;
    KX20_VGA_Proc_Singer1();
    EXPECT_EQ(KX20_CUR_INIT_PROC, KX20_VGA_Init_Singer_Song_List);
    EXPECT_EQ(KX20_ESC_PROC, KX20_VGA_Init_Singer1);
    EXPECT_STREQ(g_VGA_NSinger, "LENA      ");
    EXPECT_STREQ(g_VGA_Spare_Input, "") << "the singer's list opens unfiltered";
    // Back: the inputs come back, the song numbers are off again.
    g_show_song_list_num_flag = 1;
    // A pad other than the saved one, so that finding 2 after the return shows it was restored.
    g_vga_navigation_flag = 4;
    KX20_ESC_PROC(1);
    EXPECT_EQ(KX20_CUR_INIT_PROC, KX20_VGA_Init_Singer1);
    EXPECT_STREQ(g_VGA_Spare_Input, "le");
    EXPECT_EQ(g_vga_navigation_flag, 2);
    EXPECT_EQ(int(g_show_song_list_num_flag), 0);
}

TEST_F(ClassicListScreens, TheFavouritesLogoutLeavesAndEndsTheLogin) {
    Songs(3);
    // The current proc is set along with the proc being called, here and again for the second
    // list, so that both agree on which list is open.
    KX20_CUR_PROC = KX20_VGA_Proc_Collection_Slist;
    // The recorder keeps the logout from opening a real screen and shows that the way back is
    // called once, with 1 for a return.
    KX20_ESC_PROC = RecordBack;
    g_registration_flag = 1;
    g_item_range = 1;
    g_item_index = 47;
    KX20_VGA_Proc_Collection_Slist();
    EXPECT_EQ(g_backs, 1);
    EXPECT_EQ(g_back_flag, 1);
    EXPECT_EQ(int(g_registration_flag), 0);
    // Item 47 on another list does nothing.
    KX20_CUR_PROC = KX20_VGA_Proc_Spare;
    g_registration_flag = 1;
    KX20_VGA_Proc_Spare();
    EXPECT_EQ(g_backs, 1);
    EXPECT_EQ(int(g_registration_flag), 1);
    // Cleared by hand because neither TearDown resets it and a login left on would carry over into
    // later tests.
    g_registration_flag = 0;
}

// The input line: pinyin initials in capitals, other pads raw, the Korean
// list's syllable in the Korean font ('S' inks in the plain font only, 'K' in
// the Korean one), the word-count pad its title or nothing.
TEST_F(ClassicListScreens, TheInputLineByPadAndList) {
    // Pad 2 turns "s" into "S", which inks, while pad 1 leaves it raw and blank. The Korean font
    // needs both list type 3 and language '6': with type 2 the same "K" stays blank.
    struct Case {
        int pad, type;
        char language;
        const char* input;
        bool inked;
    } cases[] = {
        {2, 2, '1', "s", true},  {1, 2, '1', "s", false}, {1, 2, '1', "S", true}, {4, 2, '1', "S", true},
        {2, 3, '6', "K", true},  {2, 3, '6', "s", false}, {2, 2, '6', "K", false}, {3, 2, '1', "S", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pad " << c.pad << " type " << c.type << " " << c.input);
        g_vga_navigation_flag = c.pad;
        g_current_search_type = c.type;
        g_VGA_Current_Language = c.language;
        // With a word count of 0 the word-count pad has nothing to show, so its case expects no
        // ink even though "S" is in the input.
        g_words_count = 0;
        strcpy(g_VGA_Spare_Input, c.input);
        KX20_Show_Input_Strings();
        // A point inside the first glyph, 4 across and 16 down in a 16 x 32 cell. The synthetic
        // glyphs are solid, so one pixel is enough to tell whether the letter was drawn.
        const uint32_t p = Work(VGA_Input_Position[0] + 4, VGA_Input_Position[1] + 16);
        EXPECT_EQ(Inked(p, 0xFFFFFF00u), c.inked) << std::hex << p;
    }
    // Neither TearDown resets the language, so the last case's value is cleared here.
    g_VGA_Current_Language = 0;
}

}  // namespace
