// The favourites: the member login (screen and overlay), the favourites screen
// over a member's files typed as the box keeps them (paging, filter, ordering,
// the pop icon, deleting), adding with its limits and writes, the tip timer,
// the Fancy page's back and the order list's display copy when a song starts.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "box_test.h"
#include "catalogue/catalogue.h"
#include "catalogue/list_files.h"
#include "catalogue/song_query.h"
#include "host_control.h"
#include "host_port.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "kx20_vga/changjing_3th.h"
#include "kx20_vga/draw_3th.h"
#include "kx20_vga/favor_3th.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/order_3th.h"
#include "kx20_vga/pages_3th.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/screen_table.h"
#include "kx20_vga/soundctl_3th.h"
#include "nexus_video_window.h"
#include "player/playlist.h"
#include "vga/vga.h"
#include "touch_fixture.h"

namespace {

// Matches the folder the box reads a member's list from; Member, File and the file checks below
// build their paths on it.
const std::string kFolder = "/mnt/vod_tarn/collection";

// Song n: 8-digit number 1000000n, name "Song n", initials from `initials`.
SongData song(int n, const char* initials = "zz") {
    // Adding n to 10000000 keeps the number eight digits wide, so song(150) is 10000150. Name,
    // singer and initials are copied without a terminator, and the rest of those fields stays as
    // NumberedSong left it.
    SongData s = boxtest::NumberedSong(10000000 + n);
    const std::string name = "Song " + std::to_string(n);
    memcpy(s.name, name.data(), name.size());
    memcpy(s.singer, "Singer", 6);
    memcpy(s.song_spelling, initials, strlen(initials));
    s.language = '1';
    return s;
}
// The raw bytes of the record serve as the file's contents, so comparing a file with bytes() or
// records() checks the whole record and the order, not just the numbers.
std::string bytes(const SongData& s) { return std::string(reinterpret_cast<const char*>(&s), sizeof s); }
// Both ends are included: records(3, 13) is eleven records.
std::string records(int first, int last) {
    std::string out;
    for (int n = first; n <= last; ++n) out += bytes(song(n));
    return out;
}

// Songs first..last ordered.
void Order(int first, int last) {
    // Songs go in rising order to the end of the order list, which the tests rely on when they
    // work out a position in the ring.
    for (int n = first; n <= last; ++n) {
        SongData s = song(n);
        PlayList_Append(&s);
    }
}

// Keys 0 to 9 are the digits, so a digit is its own index. The tests use 11 to take back the last
// digit and 12 to confirm.
Rect_3th key(int i) { return collection.login[i].b; }
void tap_rect(const Rect_3th& r) {
    // Event 9 is the press and 8 the release, both at the middle of the rectangle. Both turns are
    // needed, because a press left open would run into the next tap.
    dtest::TouchTurn(9, r.x + r.w / 2, r.y + r.h / 2);
    dtest::TouchTurn(8, r.x + r.w / 2, r.y + r.h / 2);
}
// Keys 11..13 react 8 left of and 12 above their pictures.
void tap_other(int i) { tap_rect(Rect_3th{key(i).x - 8, key(i).y - 12, key(i).w, key(i).h}); }
void type_digits(const char* digits) {
    // The character minus '0' is the key's index, so the text must hold digits alone; another
    // character would pick a wrong key or run outside the table.
    for (const char* d = digits; *d; ++d) tap_rect(key(*d - '0'));
}

// Fixture that starts the tests on the third-generation main page with nobody logged in. The usual
// order is Member to write the file, then OpenScreen to log in and load it, then taps. The screen
// code keeps its state in globals, so SetUp and TearDown both put them back.
class FavouritesScreen : public dtest::TouchInterfaceTest {
  protected:
    // Kept in the fixture because one test points g_SongBuffer straight at this storage; it must
    // outlive the screens that read it.
    std::vector<SongData> catalogue_songs_;
    // Optional, so that it is built after the base SetUp has run and dropped at a chosen moment in
    // TearDown.
    std::optional<dtest::CatalogueOf> catalogue_;

    void SetUp() override {
        TouchInterfaceTest::SetUp();
        for (int n = 1; n <= 20; ++n) catalogue_songs_.push_back(song(n));
        catalogue_.emplace(catalogue_songs_);
        g_SetupData.Language = '0';
        boxtest::ResetPlayList(200, 0);
        g_registration_flag = 0;
        g_registration_flag_prev = 0;
        // -1 means that no card is waiting; the overlay login takes an index of 0 or more as an
        // add to finish after the login.
        g_pop_index = -1;
        g_favor_save_flag = 0;
        g_time_out_3th = -1;
        press_flag = 0;
        memset(g_Register_Number, 0, sizeof g_Register_Number);
        // Put back to 1 in TearDown, since the speed would otherwise carry over into later tests.
        Host_SetClockSpeed(20);
        vga_3th_init(0);
        // -3 is the idle value, meaning no page effect is running; any effect left over could hold
        // back the taps that follow.
        frame_count = -3;
    }
    void TearDown() override {
        // A test may end with the favourites still open. They are left through their own exit
        // before the base TearDown, because leaving also writes waiting deletions.
        if (KX20_CUR_INIT_PROC == VGA_3th_Init_Favor) VGA_3th_MyFavor_esc(1);
        vga_3th_read_favor_pack(kFavorLoginPack, 1);
        Host_SetClockSpeed(1);
        g_registration_flag = 0;
        g_registration_flag_prev = 0;
        g_pop_index = -1;
        g_time_out_3th = -1;
        TouchInterfaceTest::TearDown();
        catalogue_.reset();
        g_Song_Page_Current = g_Song_Page_Up = g_Song_Page_Dn = nullptr;
        // The filter letters are a global: left in place, they would narrow the list of the next
        // test.
        memset(g_VGA_Spare_Input, 0, sizeof g_VGA_Spare_Input);
        g_collection_song_count = 0;
    }
    // The member 123456's favourites file of 8-digit songs.
    void Member(const std::string& eight) { root_.write(kFolder + "/love123456_8.txt", eight); }
    void OpenScreen() {
        // Argument 1 opens the login as a screen of its own; 0 lays it over the current screen.
        // Call Member first, or the login finds no file and the list is empty. A failed ASSERT
        // here ends this helper but not the calling test.
        VGA_3th_Init_FavorLogin(1);
        ASSERT_EQ(KX20_CUR_PROC_MOUSE, VGA_3th_FavorLogin_Proc)
            << (KX20_CUR_INIT_PROC == VGA_3th_Init_FavorLogin) << " " << (KX20_CUR_PROC_MOUSE == nullptr) << " "
            << (KX20_CUR_PROC_MOUSE == norvo_VGA_3th_pop_icon_proc) << int(g_registration_flag_prev);
        type_digits("123456");
        tap_other(12);
        ASSERT_EQ(KX20_CUR_INIT_PROC, VGA_3th_Init_Favor);
    }
    // Cards start at button 9, and a page holds six, so r runs from 0 to 5. Buttons 6, 7 and 8 are
    // page up, page down and clearing the filter.
    static Rect_3th card(int r) { return collection.button[9 + r].a; }
    // A point on card r's text, clear of its picture.
    static void tap_text(int r) { tap_rect(Rect_3th{card(r).x + 150, card(r).y + 20, 100, 60}); }
    // The press lands 50 right of and 50 below the card's corner, on the picture, which opens the
    // pop icon. tap_text lands 200 to the right and orders the song.
    static void tap_picture(int r) { tap_rect(Rect_3th{card(r).x + 20, card(r).y + 20, 60, 60}); }
    // Keys 0 to 25 filter the favourites, 26 to 51 filter the order list and 52 clears the order
    // list's letter.
    static void tap_letter(int k) { tap_rect(collection.py[k].b); }
    std::string File() { return root_.read(kFolder + "/love123456_8.txt"); }
};

TEST_F(FavouritesScreen, ScreenLoginNeedsSixDigitsAndKeepsEleven) {
    // The file belongs to 123456, while the login below ends as 123451. That is why the count is 0
    // at the end, although a file exists.
    Member(records(1, 13));
    VGA_3th_Init_FavorLogin(1);
    ASSERT_EQ(KX20_CUR_INIT_PROC, VGA_3th_Init_FavorLogin);
    ASSERT_EQ(KX20_ESC_PROC_bak_favor, vga_3th_init_main) << "the screen it was opened from";
    type_digits("12345");
    tap_other(12);
    EXPECT_EQ(KX20_CUR_INIT_PROC, VGA_3th_Init_FavorLogin) << "five digits are too few";
    EXPECT_EQ(g_registration_flag, 0);
    // The refused login kept its five digits. Six more fill the field to 12345123456, and the last
    // 7 overwrites the final 6.
    type_digits("1234567");
    EXPECT_STREQ(g_VGA_Input1, "12345123457") << "the 12th digit replaces the 11th";
    tap_other(11);
    EXPECT_STREQ(g_VGA_Input1, "1234512345");
    // Four more deletions after the first take the ten digits down to six, the shortest number
    // that is accepted.
    for (int i = 0; i < 4; ++i) tap_other(11);
    EXPECT_STREQ(g_VGA_Input1, "123451");
    tap_other(12);
    ASSERT_EQ(KX20_CUR_INIT_PROC, VGA_3th_Init_Favor);
    EXPECT_EQ(KX20_CUR_PROC_MOUSE, VGA_3th_Favor_Proc);
    EXPECT_STREQ(g_Register_Number, "123451");
    EXPECT_EQ(g_registration_flag, 1);
    EXPECT_EQ(g_collection_song_count, 0) << "another member has no files";
}

// The scene and sound pop-ups asked for over the favourites close the
// favourites and do not open.
TEST_F(FavouritesScreen, APopupAskedForOverTheFavouritesClosesThemInstead) {
    struct Case {
        const char* name;
        void (*init)(int);
    } const cases[] = {{"scene", VGA_3th_CHANGJING_init}, {"sound", VGA_3th_SoundCTL_init}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Member(records(1, 3));
        OpenScreen();
        c.init(0);
        EXPECT_NE(KX20_CUR_INIT_PROC, VGA_3th_Init_Favor);
        EXPECT_NE(KX20_CUR_PROC_MOUSE, VGA_3th_Favor_Proc);
        EXPECT_NE(KX20_CUR_INIT_PROC, c.init);
        // From the screen the favourites gave back to, the pop-up opens.
        c.init(0);
        EXPECT_EQ(KX20_CUR_INIT_PROC, c.init);
        // The pop-up is closed again so that the next case starts from an ordinary screen.
        Screen_Of(c.init).esc(0);
        EXPECT_NE(KX20_CUR_INIT_PROC, c.init);
    }
}

TEST_F(FavouritesScreen, ThirteenFavouritesPageSixSixOneAndWrap) {
    Member(records(1, 13));
    OpenScreen();
    ASSERT_EQ(g_collection_song_count, 13);
    EXPECT_EQ(VGA_SongListCount, 13);
    EXPECT_EQ(VGA_SongTPage, 3);
    // Pairs of page and cards on it: 13 songs at six a page make 6 + 6 + 1. The first pair is the
    // page as opened, and each later one follows a tap on page down, so the fourth shows the wrap
    // from page 2 to page 0.
    const int expected[][2] = {{0, 6}, {1, 6}, {2, 1}, {0, 6}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        if (i > 0) tap_rect(collection.button[7].a);
        EXPECT_EQ(VGA_Current_Page, expected[i][0]);
        EXPECT_EQ(VGA_SongCLimit, expected[i][1]);
    }
    tap_rect(collection.button[6].a);
    EXPECT_EQ(VGA_Current_Page, 2) << "page up from page 0 shows the last page";
}

TEST_F(FavouritesScreen, FilterKeepsFiveLettersAndRefusesLettersWhileNothingMatches) {
    // Songs 1 and 2 begin with "ab", while songs 3 and 4 have "zz" and drop out at the first
    // letter.
    std::string eight = bytes(song(1, "abcdeg")) + bytes(song(2, "abx")) + records(3, 4);
    Member(eight);
    OpenScreen();
    ASSERT_EQ(VGA_SongListCount, 4);
    for (char c : std::string("ab")) tap_letter(c - 'a');
    EXPECT_STREQ(g_VGA_Spare_Input, "ab");
    EXPECT_EQ(VGA_SongListCount, 2);
    // "abc", "abcd" and "abcde" still match song 1, so the letters are taken. The f then replaces
    // the e, and "abcdf" matches nothing.
    for (char c : std::string("cdef")) tap_letter(c - 'a');
    EXPECT_STREQ(g_VGA_Spare_Input, "abcdf") << "the sixth letter replaces the fifth";
    EXPECT_EQ(VGA_SongListCount, 0);
    tap_letter('g' - 'a');
    EXPECT_STREQ(g_VGA_Spare_Input, "abcdf") << "refused while nothing matches";
    tap_rect(collection.button[8].a);
    EXPECT_STREQ(g_VGA_Spare_Input, "");
    EXPECT_EQ(VGA_SongListCount, 4);
}

// A letter key held: the samples queued behind its press are dropped each
// turn, and a release among them lets the key act in that turn.
TEST_F(FavouritesScreen, HeldLetterKeyDrainsQueuedSamplesAndTheirRelease) {
    Member(records(1, 4));
    OpenScreen();
    const Rect_3th a = collection.py[0].b;
    // Counts unread samples in the touch ring. Adding the ring size before the remainder keeps the
    // result positive once the write index has wrapped: write 2 and read 5 give the size minus 3.
    // Both indices are read under the input lock so that they belong together.
    auto queued = [] {
        int n = 0;
        Input_Lock();
        n = (g_current_save_index - g_current_read_index + TOUCH_RING_SIZE) % TOUCH_RING_SIZE;
        Input_Unlock();
        return n;
    };
    while (queued()) KX20_Uart_Read_Datax(__FILE__, __LINE__, 1);
    dtest::TouchTurn(9, a.x + a.w / 2, a.y + a.h / 2);
    // The samples are pushed after the press has been handled, so they are waiting when the next
    // turn finds the key held. The last argument 0 means the finger is still down.
    for (int i = 0; i < 3; ++i) Input_PushTouch(int16_t(100 + i), 200, 0x81, 0, 0);
    // Event 0 is a turn with neither press nor release, so whatever happens in it comes from the
    // queue.
    dtest::TouchTurn(0, a.x + a.w / 2, a.y + a.h / 2);
    EXPECT_EQ(queued(), 0) << "the finger's samples are drained while the key is held";
    EXPECT_STREQ(g_VGA_Spare_Input, "") << "no release among them: the key waits";
    Input_PushTouch(101, 200, 0x81, 0, 0);
    Input_PushTouch(102, 200, 0x81, 0, 1);  // lifted
    dtest::TouchTurn(0, a.x + a.w / 2, a.y + a.h / 2);
    EXPECT_EQ(queued(), 0);
    EXPECT_STREQ(g_VGA_Spare_Input, "a") << "the drained release ends the press on the key";
    // No key held: the samples wait for the driver.
    Input_PushTouch(103, 200, 0x81, 0, 0);
    dtest::TouchTurn(0, a.x + a.w / 2, a.y + a.h / 2);
    EXPECT_EQ(queued(), 1);
    // Takes out the sample that was left waiting, so that it does not reach a later test.
    KX20_Uart_Read_Datax(__FILE__, __LINE__, 1);
}

TEST_F(FavouritesScreen, OrderListTabsAndLetterFilter) {
    Member(records(1, 2));
    // Two of the three initials begin with c, which is the least the c filter must find later. The
    // static counter numbers the songs 30, 31 and 32 across the turns of the loop.
    for (const char* initials : {"ca", "xb", "cc"}) {
        static int n = 30;
        SongData s = song(n++, initials);
        PlayList_Append(&s);
        PlayedList_Add(&s);
    }
    OpenScreen();
    EXPECT_EQ(order_song.count, 3) << "the ordered tab";
    tap_rect(collection.tab_rect[8].a);
    EXPECT_EQ(collection.tab, 1);
    // Compared with the played list's own counter and not with 3, so songs already on that list do
    // not upset the check.
    EXPECT_EQ(order_song.count, int(PlayedSong_Count.load()));
    // 26 + 2 = 28, the c of the order list's own letters; plain 2 would filter the favourites
    // instead.
    tap_letter(26 + 'c' - 'a');
    EXPECT_EQ(order_song.letter, 'c');
    // vga_3th_played_list turns a row on show into an index of PlayedList, so the filter is
    // checked through the same mapping the screen uses.
    for (int k = 0; k < order_song.count; ++k)
        EXPECT_EQ(PlayedList[vga_3th_played_list[k]].song_spelling[0], 'c');
    EXPECT_GE(order_song.count, 2);
    tap_letter(52);
    EXPECT_EQ(order_song.letter, 0);
    tap_rect(collection.tab_rect[7].a);
    EXPECT_EQ(collection.tab, 0);
    EXPECT_EQ(order_song.count, 3);
}

TEST_F(FavouritesScreen, CardTextOrdersTheSongAndShowsTheLastOrderPage) {
    Member(records(1, 13));
    Order(40, 46);
    OpenScreen();
    const int before = OrderSongCount;
    tap_text(1);
    EXPECT_EQ(int(OrderSongCount), before + 1);
    PlayList_Lock();
    // The new song sits right after the songs that were there: with seven at offsets 0 to 6 from
    // g_cur_point, it is at offset 7. The remainder follows the ring past its end. The record is
    // copied out under the lock, so the checks need no lock.
    const SongData last = g_Play_List[(g_cur_point + before) % SONG_LIMIT];
    PlayList_Unlock();
    EXPECT_EQ(std::string(last.number, 8), "10000002");
    EXPECT_EQ(order_song.page, order_song.pages - 1);
    EXPECT_EQ(order_song.pages, 2);
}

TEST_F(FavouritesScreen, PopIconLeftButtonPlaysNextRightButtonDeletesWrittenOnLeaving) {
    Member(records(1, 13));
    Order(40, 42);
    OpenScreen();
    tap_picture(2);
    ASSERT_EQ(KX20_CUR_PROC_MOUSE, norvo_VGA_3th_pop_icon_proc);
    const Rect_3th p = g_pop_close_rect;
    // The pop icon's buttons are placed from its close rectangle. This press lands at 60, 120 from
    // that corner, on the left button; the delete presses below land at 179, 120.
    tap_rect(Rect_3th{p.x + 6, p.y + 90, 108, 60});
    EXPECT_EQ(KX20_CUR_PROC_MOUSE, VGA_3th_Favor_Proc);
    PlayList_Lock();
    // Offset 0 is the current place in the ring, so the song to play next belongs at offset 1,
    // ahead of the other ordered songs.
    const SongData next = g_Play_List[(g_cur_point + 1) % SONG_LIMIT];
    PlayList_Unlock();
    EXPECT_EQ(std::string(next.number, 8), "10000003") << "the card's song plays next";
    EXPECT_EQ(order_song.page, 0);

    const std::string before = File();
    const unsigned long renames = Host_SeamCalls(HostCall::Rename);
    // Card 0 is deleted twice. The list closes up after the first, so songs 1 and 2 go and song 3
    // becomes the first of eleven.
    for (int i = 0; i < 2; ++i) {
        tap_picture(0);
        ASSERT_EQ(KX20_CUR_PROC_MOUSE, norvo_VGA_3th_pop_icon_proc);
        tap_rect(Rect_3th{g_pop_close_rect.x + 125, g_pop_close_rect.y + 90, 108, 60});
    }
    EXPECT_EQ(g_collection_song_count, 11);
    EXPECT_EQ(std::string(VGA_Collection_Song_List[0].number, 8), "10000003");
    EXPECT_EQ(File(), before) << "deletions wait for the screen to be left";
    tap_rect(collection.button[2].a);
    EXPECT_EQ(KX20_CUR_INIT_PROC, vga_3th_init_main);
    EXPECT_EQ(File(), records(3, 13));
    EXPECT_EQ(g_favor_save_flag, 0);
    // The favourites were written once: as many replaced files as one more save makes.
    const unsigned long on_leaving = Host_SeamCalls(HostCall::Rename) - renames;
    // This extra save is the yardstick. If one save makes k renames, leaving must have made k, and
    // the total less that share is k again. Zero on both sides would also match, hence the check
    // that follows.
    KX20_VGA_Collection_Save();
    EXPECT_EQ(on_leaving, Host_SeamCalls(HostCall::Rename) - renames - on_leaving);
    EXPECT_GT(on_leaving, 0u);
}

TEST_F(FavouritesScreen, DeletingTheOnlyCardOfTheLastPageStepsBack) {
    Member(records(1, 13));
    OpenScreen();
    // Page up from page 0 wraps to page 2, which holds the thirteenth song alone.
    tap_rect(collection.button[6].a);
    ASSERT_EQ(VGA_Current_Page, 2);
    ASSERT_EQ(VGA_SongCLimit, 1);
    tap_picture(0);
    tap_rect(Rect_3th{g_pop_close_rect.x + 125, g_pop_close_rect.y + 90, 108, 60});
    // Twelve songs fill two pages, so page 2 no longer exists and the view must move to page 1,
    // which is full.
    EXPECT_EQ(VGA_SongListCount, 12);
    EXPECT_EQ(VGA_Current_Page, 1);
    EXPECT_EQ(VGA_SongCLimit, 6);
    tap_rect(collection.button[7].a);
    ASSERT_EQ(VGA_Current_Page, 0) << "two pages: the next of the last is the first";
    // Eleven songs remain after this, and page 0 still has cards, so there is no page to step back
    // to.
    tap_picture(0);
    tap_rect(Rect_3th{g_pop_close_rect.x + 125, g_pop_close_rect.y + 90, 108, 60});
    EXPECT_EQ(VGA_Current_Page, 0) << "page 0 stays";
}

TEST_F(FavouritesScreen, AddPageAtTwoHundredAndNineAddsOneAndTheLimitsHold) {
    // 100 to 308 is 209 songs, one below the limit of 210. The six ordered songs are outside that
    // range, so it is the limit and not a duplicate that stops the batch after song 1.
    Member(records(100, 308));
    Order(1, 6);
    OpenScreen();
    ASSERT_EQ(g_collection_song_count, 209);
    const unsigned long renames = Host_SeamCalls(HostCall::Rename);
    tap_rect(collection.tab_rect[4].a);
    const unsigned long batch = Host_SeamCalls(HostCall::Rename) - renames;
    KX20_VGA_Collection_Save();
    EXPECT_EQ(batch, Host_SeamCalls(HostCall::Rename) - renames - batch) << "the batch writes once";
    EXPECT_GT(batch, 0u);
    EXPECT_EQ(g_collection_song_count, 210);
    EXPECT_EQ(File(), records(100, 308) + bytes(song(1)));
    EXPECT_GE(g_time_out_3th, 0) << "message 9 shows";
    // The view jumps to where the new song is: 210 songs make 35 pages, so page 34.
    EXPECT_EQ(VGA_Current_Page, VGA_SongTPage - 1);

    // A duplicate number with another name, and a 211th song: refused, nothing written.
    g_collection_song_count = 209;
    // Song 150 is already a favourite. Changing its name shows that the number alone decides what
    // counts as a duplicate.
    SongData dup = song(150);
    memcpy(dup.name, "Other name          ", 20);
    PlayList_Append(&dup);
    Member(records(100, 308));
    // Rebuilds the rows of the order list so that its last row is the song just appended; the add
    // takes an index from those rows.
    VGA_3th_Favor_order_show(0);
    g_time_out_3th = -1;
    VGA_3th_Collection_Add(vga_3th_played_list[order_song.count - 1]);
    EXPECT_EQ(g_collection_song_count, 209);
    EXPECT_EQ(File(), records(100, 308));
    // With the count at 210 the limit alone refuses the add: row 2 is one of the ordered songs
    // outside 100 to 308.
    g_collection_song_count = 210;
    VGA_3th_Collection_Add(vga_3th_played_list[2]);
    EXPECT_EQ(g_collection_song_count, 210);
    EXPECT_EQ(File(), records(100, 308));
}

TEST_F(FavouritesScreen, OverlayLoginCompletesTheWaitingAddAndAPressOutsideDropsIt) {
    std::filesystem::create_directories(root_.path(kFolder));
    g_SongBuffer = catalogue_songs_.data();
    VGA_SongListCount = 20;
    // The search result maps each row to the same catalogue index, so card 4 of page 0 is index 4,
    // which is song 5. That is the song expected in the file at the end.
    for (int i = 0; i < 20; ++i) search_song_result[i] = i;
    VGA_Current_Page = 0;
    Screen_Enter(VGA_3th_Init_Song);
    void (*const beneath)() = KX20_CUR_PROC_MOUSE;
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        press_flag = 0;  // the dispatcher lets go of a press some turns after the finger left
        // Together with g_pop_index this is the state of an add begun while logged out: card 4
        // waits for the login to finish.
        g_registration_flag_prev = 1;
        g_pop_index = 4;
        VGA_3th_Init_FavorLogin(0);
        ASSERT_EQ(KX20_CUR_PROC_MOUSE, VGA_3th_FavorLogin_Proc);
        EXPECT_EQ(KX20_CUR_INIT_PROC, VGA_3th_Init_Song) << "the screen beneath stays";
        if (attempt == 0) {
            // The press alone must close the overlay and drop the add, so the checks come before
            // the release is sent.
            dtest::TouchTurn(9, 5, 700);
            EXPECT_EQ(g_pop_index, -1) << "the add is dropped";
            EXPECT_EQ(KX20_CUR_PROC_MOUSE, beneath);
            EXPECT_EQ(g_registration_flag_prev, 0);
            dtest::TouchTurn(8, 5, 700);
            EXPECT_FALSE(root_.exists(kFolder + "/love123456_8.txt"));
        } else {
            type_digits("123456");
            tap_other(12);
            EXPECT_EQ(KX20_CUR_PROC_MOUSE, beneath);
            EXPECT_EQ(g_registration_flag, 1);
            EXPECT_EQ(g_pop_index, -1);
            EXPECT_EQ(File(), bytes(song(5))) << "a fresh disk gets its favourites folder";
        }
    }
}

// The preview hides its video window for the login; the login shows it again
// when it ends, by an accepted number or by a press outside.
TEST_F(FavouritesScreen, LeavingTheOverlayLoginShowsThePreviewWindowAgain) {
    ASSERT_NE(g_display_VGA, nullptr);
    // A window may already exist on this display. Remembering who opened it lets the end of the
    // test close just its own.
    const bool opened_here = !g_window_VGA_Preview;
    if (opened_here) g_window_VGA_Preview = NEXUS_VideoWindow_Open(g_display_VGA, 0);
    ASSERT_NE(g_window_VGA_Preview, nullptr);
    // Reads the visibility back from the video window's settings, so the check does not rest on a
    // flag kept by the screen code.
    auto visible = [] {
        NEXUS_VideoWindowSettings ws;
        NEXUS_VideoWindow_GetSettings(g_window_VGA_Preview, &ws);
        return bool(ws.visible);
    };
    // The press outside comes first, while nobody is logged in; the accepted number leaves
    // g_registration_flag at 1.
    for (const bool accepted : {false, true}) {
        SCOPED_TRACE(accepted ? "accepted" : "pressed outside");
        press_flag = 0;
        VGA_3th_Preview_Window_Visible(false);
        ASSERT_FALSE(visible());
        g_registration_flag_prev = 1;
        VGA_3th_Init_FavorLogin(0);
        ASSERT_EQ(KX20_CUR_PROC_MOUSE, VGA_3th_FavorLogin_Proc);
        EXPECT_FALSE(visible()) << "hidden while the panel shows";
        if (accepted) {
            type_digits("123456");
            tap_other(12);
            EXPECT_EQ(g_registration_flag, 1);
        } else {
            dtest::TouchTurn(9, 5, 700);
            dtest::TouchTurn(8, 5, 700);
        }
        EXPECT_NE(KX20_CUR_PROC_MOUSE, VGA_3th_FavorLogin_Proc);
        EXPECT_TRUE(visible());
    }
    if (opened_here) {
        NEXUS_VideoWindow_Close(g_window_VGA_Preview);
        g_window_VGA_Preview = nullptr;
    }
}

TEST_F(FavouritesScreen, TipGoesInTheFirstTurnAfterThreeSeconds) {
    g_tip_rect_3th = Rect_3th{100, 70, 50, 24};
    // g_time_out_3th holds the time at which the tip appeared. Dating it back avoids a real wait:
    // here 2800 ms have passed, and further down 3001.
    g_time_out_3th = VGA_3th_Tip_Clock() - (kTipShowMs - 200);
    vga_3th_timer_main();
    EXPECT_GE(g_time_out_3th, 0) << "not before 3000 ms";
    g_time_out_3th = VGA_3th_Tip_Clock() - (kTipShowMs + 1);
    vga_3th_timer_main();
    EXPECT_EQ(g_time_out_3th, -1);
}

TEST_F(FavouritesScreen, FancyBackReturnsToTheMainPageWhenItsBackupIsItself) {
    VGA_3th_Init_Fancy(0);
    ASSERT_EQ(KX20_CUR_INIT_PROC, VGA_3th_Init_Fancy);
    // With the backup pointing at the function that is leaving, following it would lead back into
    // the same function, so the main page has to take its place.
    KX20_ESC_PROC_bak = Fancy_Surface_release;
    Fancy_Surface_release(1);
    EXPECT_EQ(KX20_CUR_INIT_PROC, vga_3th_init_main);
    EXPECT_EQ(fancier.item[0].picture.surface, nullptr);
}

TEST_F(FavouritesScreen, ALoginFromTheMainPageShowsTheMemberAndTheLogOutIcon) {
    ASSERT_EQ(KX20_CUR_INIT_PROC, vga_3th_init_main);
    // The member line is drawn with digits, so a font holding just those is enough for the number
    // to leave pixels.
    ASSERT_TRUE(dtest::WriteSparseFonts(root_.path("/mnt/net1/vod_tarn/font"), {"0123456789"}));
    // Colours (the main page's base is transparent, the alpha stays) of an area of the composition.
    auto area = [](int x0, int y0, int w, int h) {
        // The pitch is in bytes and is divided by four to step in pixels. The top byte, the alpha,
        // is masked off so that colour differences alone are counted.
        const VGA_Surface& c = g_tmp_tbuf[0];
        std::vector<uint32_t> out;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                out.push_back(static_cast<const uint32_t*>(c.mem.buffer)[size_t(y) * c.mem.pitch / 4 + size_t(x)] &
                              0xFFFFFFu);
        return out;
    };
    auto changed = [](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        int n = 0;
        for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
        return n;
    };
    // Taken before the login, as the reference for both areas. The icon's area is 85 by 32, so
    // more than half of it means over 1360 changed pixels.
    const std::vector<uint32_t> number_before = area(1000, 70, 132, 24), icon_before = area(1142, 66, 85, 32);
    g_registration_flag_prev = 1;
    VGA_3th_Init_FavorLogin(0);
    type_digits("1234567");
    tap_other(12);
    EXPECT_EQ(g_registration_flag, 1);
    EXPECT_STREQ(g_Register_Number, "1234567");
    EXPECT_GT(changed(area(1000, 70, 132, 24), number_before), 20) << "the member number";
    EXPECT_GT(changed(area(1142, 66, 85, 32), icon_before), 85 * 32 / 2) << "the log-out icon";
    EXPECT_EQ(KX20_CUR_INIT_PROC, vga_3th_init_main) << "the main page stays";
    // A press on the member's line logs the member out and takes the line away.
    g_cur_mousex = 1150;
    g_cur_mousey = 90;
    const std::vector<uint32_t> icon_shown = area(1142, 66, 85, 32);
    g_tpflag = 1;  // a touch this turn: the command bar looks at it
    g_msflag = 9;
    vga_3th_common();
    // The touch state is global and is put back by hand, because this press did not go through the
    // touch helper with its release.
    g_msflag = 0;
    g_tpflag = 0;
    EXPECT_EQ(g_registration_flag, 0);
    EXPECT_GT(changed(area(1142, 66, 85, 32), icon_shown), 85 * 32 / 2) << "the icon is gone";
}

// The display copy of the order list when a song starts.
TEST(FavouritesServices, ReloadBackupDataRemovesTheStartedSong) {
    struct Case {
        const char* what;
        int ordered, shuffled, started;  // started: the song number, at position `started` of the copy
        // A 0 after position 0 stands for an empty slot. In the first case the copy 0, 1, 2, 3
        // loses position 2, so song 3 moves down and slot 3 is cleared. Position 0 is not
        // searched, which is why the last case stays as it was.
        std::vector<int> after;          // song numbers of positions 0..ordered afterwards
    } cases[] = {
        {"three songs, the second starts", 3, 1, 2, {0, 1, 3, 0}},
        {"two songs: left alone", 2, 1, 1, {0, 1, 2}},
        {"one song: left alone", 1, 1, 0, {0, 1}},
        {"not shuffled: left alone", 3, 0, 1, {0, 1, 2, 3}},
        {"not in the copy", 3, 1, 99, {0, 1, 2, 3}},
        {"only at position 0", 3, 1, 0, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        memset(g_Play_List_bak, 0, sizeof g_Play_List_bak);
        // Song i is put at position i, so a number found later tells where its record came from.
        // The second bound keeps the loop inside the 200 slots.
        for (int i = 0; i <= c.ordered && i < 200; ++i) g_Play_List_bak[i] = song(i);
        boxtest::ResetPlayList(200, 0);
        OrderSongCount = uint16_t(c.ordered);
        order_song.shuffled = uint8_t(c.shuffled);
        const SongData started = song(c.started);
        VGA_3th_Reload_PlayList_BackupData(&started);
        for (size_t i = 0; i < c.after.size(); ++i) {
            SCOPED_TRACE(i);
            // Song 0 is a real record at position 0, so 0 means empty from position 1 on.
            if (c.after[i] == 0 && i > 0)
                EXPECT_EQ(g_Play_List_bak[i].number[0], 0);
            else
                EXPECT_EQ(std::string(g_Play_List_bak[i].number, 8), std::string(song(c.after[i]).number, 8));
        }
    }
    // 200 songs: the shift stops at the copy's last slot, which is cleared.
    for (int i = 0; i < 200; ++i) g_Play_List_bak[i] = song(i);
    // A count of 200 would reach position 200, one past the last slot. Removing position 5 moves 6
    // to 5 and 199 to 198, and slot 199 has nothing to take its place.
    OrderSongCount = 200;
    order_song.shuffled = 1;
    const SongData started = song(5);
    VGA_3th_Reload_PlayList_BackupData(&started);
    EXPECT_EQ(std::string(g_Play_List_bak[5].number, 8), std::string(song(6).number, 8));
    EXPECT_EQ(std::string(g_Play_List_bak[198].number, 8), std::string(song(199).number, 8));
    EXPECT_EQ(g_Play_List_bak[199].number[0], 0);
    order_song.shuffled = 0;
    OrderSongCount = 0;
}

// The next-song thread keeps the display copy in step while the order list
// shuffles and unshuffles from it on the main thread.
TEST(FavouritesServices, ReloadBackupDataRacesTheOrderListsShuffle) {
    boxtest::ResetPlayList(200, 0);
    Order(1, 30);
    order_song.shuffled = 0;
    // Both counters are shared between the two threads, so they are atomic: one ends the loop, the
    // other proves that it ran.
    std::atomic<bool> stop{false};
    std::atomic<int> reloads{0};
    std::thread next_song([&] {
        // Runs through songs 1 to 30 and starts again, since 30 % 30 + 1 is 1.
        for (int n = 1; !stop; n = n % 30 + 1) {
            const SongData s = song(n);
            VGA_3th_Reload_PlayList_BackupData(&s);
            ++reloads;
        }
    });
    for (int i = 0; i < 200; ++i) VGA_3th_Order_Random();
    while (reloads < 100) std::this_thread::yield();
    // Must come before the join, as the thread runs until it sees the flag.
    stop = true;
    next_song.join();
    PlayList_Lock();
    EXPECT_EQ(OrderSongCount, 30) << "the ring itself is not the copy";
    PlayList_Unlock();
    order_song.shuffled = 0;
    boxtest::ResetPlayList(200, 0);
}

}  // namespace
