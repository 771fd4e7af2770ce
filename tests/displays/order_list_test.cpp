// Edits of the order list panel: delete, play next, shuffle and undo, the
// letter keys; each through the play-list module and in bounded time while
// another thread edits the ring.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "box_test.h"
#include "kx20_vga/order_3th.h"
#include "kx20_vga/screen_3th.h"
#include "player/playlist.h"
#include "program_fixture.h"

namespace {

// Drives the order panel's row operations on a ring of numbered songs and compares the resulting
// play order with a list worked out by hand. The fixture fills the ring with songs 1 to 14, song 1
// playing, and builds the view that maps panel rows to ring entries. A test then edits by row and
// reads the ring back from the playing song on. The ring, the view and the panel state are
// globals, so they are set up again before each test.
SongData rec(int n) { return boxtest::NumberedSong(n); }
// Takes exactly 8 characters of the number field, so atoi stops there even if the field has no
// terminator.
int num(const SongData& r) { return atoi(std::string(r.number, 8).c_str()); }

std::vector<int> listed() {
    std::vector<int> out;
    // Held for the whole walk, so the count, the start slot and the links belong to one state of
    // the ring.
    PlayList_Lock();
    int s = g_cur_point;
    for (int i = 0; i < OrderSongCount; ++i) {
        out.push_back(num(g_Play_List[s]));
        s = PlayList_Next(s);
    }
    PlayList_Unlock();
    return out;
}

// The ordered tab's view as the list builder makes it: every entry, or those given.
void view(std::vector<int> positions = {}) {
    if (positions.empty())
        for (int i = 0; i < OrderSongCount; ++i) positions.push_back(i);
    order_song.count = int(positions.size());
    // The sum is not wrapped: with the playing song at slot 195, position 6 is stored as 201.
    for (size_t i = 0; i < positions.size(); ++i) vga_3th_played_list[i] = uint16_t(g_cur_point + positions[i]);
}

class OrderList : public ::testing::Test {
  protected:
    boxtest::TempRoot root_;
    void SetUp() override {
        dtest::ProgramDisplaysUp();
        boxtest::ResetPlayList(200, 195);  // the list wraps at the ring's end
        for (int i = 1; i <= 14; ++i) {
            SongData r = rec(i);
            PlayList_Append(&r);
        }
        order_song.page = 0;
        order_song.state = 0;
        order_song.shuffled = 0;
        // The compact view test leaves this at 1, which would change what the rows mean in later
        // tests.
        g_order_one_page = 0;
        view();
    }
    void TearDown() override {
        order_song.shuffled = 0;
        order_song.count = 0;
    }
};

TEST_F(OrderList, DeleteActsOnTheShownRow) {
    struct Case {
        const char* what;
        int page, row, result;
        std::vector<int> positions;  // the view; empty: all
        int gone;                    // song number deleted, 0 none
    } cases[] = {
        {"the playing song is kept", 0, 0, -1, {}, 0},
        {"row 0 of page 1 is the seventh", 1, 0, 0, {}, 7},
        {"row 2 of page 0", 0, 2, 0, {}, 3},
        {"a row past the list", 2, 3, -1, {}, 0},
        {"filtered: the shown song, not the ring's next", 0, 1, 0, {0, 4, 9}, 5},
    };
    for (const Case& c : cases) {
        // A deletion changes the ring, so each case starts again from the full 14 songs.
        SetUp();
        view(c.positions);
        // The cases imply six rows a page: page 1 row 0 is entry 6, song 7; page 2 row 3 is entry
        // 15, past the 14 songs.
        order_song.page = c.page;
        const std::vector<int> before = listed();
        EXPECT_EQ(VGA_3th_Order_delsong(c.row), c.result) << c.what;
        std::vector<int> want = before;
        // With gone at 0 the expected list stays untouched, so a refused deletion must also leave
        // the ring unchanged.
        if (c.gone) want.erase(std::find(want.begin(), want.end(), c.gone));
        EXPECT_EQ(listed(), want) << c.what;
    }
}

TEST_F(OrderList, PriorityAndCompactView) {
    EXPECT_EQ(VGA_3th_Order_priority(1), -1);  // already next
    EXPECT_EQ(VGA_3th_Order_priority(0), -1);
    EXPECT_EQ(VGA_3th_Order_priority(4), 0);
    EXPECT_EQ(listed(), (std::vector<int>{1, 5, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    // Compact view: rows 0..2 the first three, rows 4 and 5 the last two.
    g_order_one_page = 1;
    EXPECT_EQ(VGA_3th_Order_delsong(0), -1);
    EXPECT_EQ(order_entry_of_row(3), -1);
    EXPECT_EQ(VGA_3th_Order_delsong(5), 0);
    EXPECT_EQ(listed().back(), 13);
    EXPECT_EQ(VGA_3th_Order_priority(4), 0);  // the last but one, 12, plays next
    EXPECT_EQ(listed()[1], 12);
}

TEST_F(OrderList, ShuffleAndUndo) {
    const std::vector<int> before = listed();
    // A fixed seed makes the shuffled order repeatable.
    srand(7);
    VGA_3th_Order_Random();
    EXPECT_EQ(order_song.shuffled, 1);
    std::vector<int> shuffled = listed();
    EXPECT_EQ(shuffled[0], 1);
    EXPECT_NE(shuffled, before);
    // The playing song stays in front; sorting the rest must give 1 to 14 again, which proves no
    // song was lost or doubled.
    std::sort(shuffled.begin() + 1, shuffled.end());
    EXPECT_EQ(shuffled, before);
    // A song ordered meanwhile is kept by the undo.
    SongData r = rec(99);
    PlayList_Append(&r);
    // With the shuffled flag set, the same call undoes the shuffle.
    VGA_3th_Order_Random();
    EXPECT_EQ(order_song.shuffled, 0);
    std::vector<int> want = before;
    want.push_back(99);
    EXPECT_EQ(listed(), want);
}

TEST_F(OrderList, UndoAfterASongStartedRestoresTheOrderOfTheSongsLeft) {
    srand(3);
    VGA_3th_Order_Random();
    PlayList_Advance();  // the next song starts: it leaves the saved order too
    const std::vector<int> now = listed();
    ASSERT_FALSE(now.empty());
    // The song now playing depends on the shuffle. If it is 9, the undo must give 9, 2, 3 to 8, 10
    // to 14; song 1 has left the list.
    std::vector<int> want{now[0]};
    for (int n = 2; n <= 14; ++n)
        if (n != now[0]) want.push_back(n);
    VGA_3th_Order_Random();
    EXPECT_EQ(order_song.shuffled, 0);
    EXPECT_EQ(listed(), want);  // nothing lost, nothing repeated, the order as it was
}

TEST_F(OrderList, ShortListsOnlyEndTheShuffle) {
    boxtest::ResetPlayList(200, 0);
    for (int i = 1; i <= 2; ++i) {
        SongData r = rec(i);
        PlayList_Append(&r);
    }
    // Set by hand: with one song behind the playing one there is nothing to reorder, yet the flag
    // must still be cleared.
    order_song.shuffled = 1;
    VGA_3th_Order_Random();
    EXPECT_EQ(order_song.shuffled, 0);
    EXPECT_EQ(listed(), (std::vector<int>{1, 2}));
}

TEST_F(OrderList, LetterKeys) {
    EXPECT_EQ(VGA_3th_Read_Order_Letters(), -1);
    EXPECT_EQ(order_letter_at(10, 10), -1);
    std::string keys;
    // Key k starts at x = 100 + 30k and is 28 wide, so key 2 begins at 160: x 165 hits it, 160
    // itself does not.
    for (int k = 0; k < 27; ++k) keys += std::to_string(100 + k * 30) + ",600,28,40\n";
    root_.write("/mnt/prog_tarn/orderpy.txt", keys);
    EXPECT_EQ(VGA_3th_Read_Order_Letters(), 27);
    EXPECT_EQ(order_letter_at(100 + 2 * 30 + 5, 610), 2);
    EXPECT_EQ(order_letter_at(100 + 2 * 30, 610), -1);  // on the edge
    root_.write("/mnt/prog_tarn/orderpy.txt", "1,2,3,4\nbroken\n");
    EXPECT_EQ(VGA_3th_Read_Order_Letters(), 1);
    // This point lay inside key 3 of the first file (190 to 218), so a miss shows that reading
    // again drops the old keys.
    EXPECT_EQ(order_letter_at(200, 610), -1);
}

TEST_F(OrderList, EditsEndWhileAnotherThreadEditsTheRing) {
    std::atomic<bool> stop{false};
    std::thread other([&] {
        int n = 1000;
        while (!stop) {
            SongData r = rec(n++);
            PlayList_Append(&r);
            PlayList_Lock();
            // The save point is the slot after the last song, so its predecessor is the newest
            // entry. The lock is released before the deletion, so the main thread may change the
            // ring in between.
            const int slot = PlayList_Prev(g_save_point);
            PlayList_Unlock();
            PlayList_Delete(slot);
        }
    });
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 100; ++i) {
        view();
        VGA_3th_Order_delsong(2 + i % 3);
        SongData r = rec(500 + i);
        PlayList_Append(&r);
        view();
        VGA_3th_Order_priority(3);
        VGA_3th_Order_Random();
    }
    stop = true;
    other.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    PlayList_Lock();
    // Whatever the interleaving, the end slot must match start plus count: in a ring of 200, start
    // 195 with 14 songs gives 9.
    EXPECT_EQ(g_save_point, (g_cur_point + OrderSongCount) % SONG_LIMIT);
    PlayList_Unlock();
}

}  // namespace
