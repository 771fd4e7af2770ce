// Ordering from a classic song row: what each item of a short last page does,
// the highlight colours and their reset on a page turn, the play-next ring
// edit across slot 0, the full list at both limits, the count tip, a Korean
// row's singer part, and the flying rows' steps on the box clock.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "classic_list_rig.h"
#include "core/kx20.h"
#include "host_port.h"
#include "player/player.h"
#include "player/playlist.h"
#include "tv/tv.h"

namespace {

using namespace ctest_classic_lists;

class ClassicSelect : public ClassicListRig {
  protected:
    void SetUp() override {
        ClassicListRig::SetUp();
        EmptyPlayList(200);
        F9_Flag = 0;
        F8_Flag = 0;
        g_vga_preview_flag = 0;
        g_registration_flag = 0;
        g_registration_mode = 0;
        g_collection_tmp_index = -1;
        memset(g_VGA_Spare_Input, 0, sizeof g_VGA_Spare_Input);
        VGA_FunctionButtons[5][0] = 652;
        KX20_CUR_PROC = KX20_VGA_Proc_Spare;
        Song_Select_Move_Proc(1);
    }
    void TearDown() override {
        Song_Select_Move_Proc(1);
        EmptyPlayList(200);
        g_ir_key_received = 0;
        ClassicListRig::TearDown();
    }
    static void EmptyPlayList(int limit) {
        PlayList_Lock();
        SONG_LIMIT = uint16_t(limit);
        OrderSongCount = 0;
        g_cur_point = 0;
        g_save_point = 0;
        PlayList_Unlock();
    }
    // The ring holding `count` entries numbered "P<slot>" from `from` on.
    static void FillPlayList(int from, int count) {
        PlayList_Lock();
        for (int i = 0, slot = from; i < count; ++i, slot = PlayList_Next(slot)) {
            memset(&g_Play_List[slot], ' ', sizeof(SongData));
            char number[12];
            snprintf(number, sizeof number, "P%07d", slot);
            memcpy(g_Play_List[slot].number, number, 8);
        }
        g_cur_point = from;
        g_save_point = (from + count) % int(SONG_LIMIT);
        OrderSongCount = uint16_t(count);
        PlayList_Unlock();
    }
    static std::string Number(int slot) { return std::string(g_Play_List[slot].number, 8); }
    static std::string Song(int k) {
        char number[12];
        snprintf(number, sizeof number, "%08d", k);
        return number;
    }
    // The display left of the pointer (the refreshes draw it).
    // The display as the work surface is (so a refresh from it changes nothing).
    static void ShowAll() { update_disp(0, 0, 1280, 720); }
    static std::vector<uint32_t> Display() {
        std::vector<uint32_t> out;
        for (int y = 0; y < 720; ++y)
            for (int x = 0; x < 1100; ++x) out.push_back(g_VGA_surface_addr[size_t(y) * 1280 + size_t(x)]);
        return out;
    }
    static int Differing(const std::vector<uint32_t>& before) {
        const std::vector<uint32_t> now = Display();
        int n = 0;
        for (size_t i = 0; i < now.size() && i < before.size(); ++i) n += now[i] != before[i];
        return n;
    }
    static int Running() {
        int n = 0;
        for (const Select_Song_Move_Slot& m : Select_Song_Move) n += m.n > 0;
        return n;
    }
};

// 23 songs, page 3: five rows. Each item of the action procedure, and what it did.
TEST_F(ClassicSelect, ItemsOfTheLastPageOfTwentyThreeSongs) {
    struct Case {
        int item;
        int listed;        // entries afterwards
        int song;          // the song now playing next (-1: nothing ordered)
        bool next;         // ordered to play next (before the playing entry's follower)
        int favourite;     // the song remembered for the login, -1 none
    } cases[] = {
        {7, 0, -1, false, -1},  {4, 1, 22, false, -1},  {104, 1, 22, false, -1}, {0, 1, 18, false, -1},
        {11, 2, 18, true, -1},  {15, 2, 22, true, -1},  {16, 1, -1, false, -1},  {19, 1, -1, false, -1},
        {20, 1, -1, false, 18}, {24, 1, -1, false, 22}, {25, 1, -1, false, -1},  {33, 1, -1, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        Songs(23);
        VGA_Current_Page = 2;
        Show_SongList(0);
        ASSERT_EQ(VGA_SongCLimit, 5);
        EmptyPlayList(200);
        // Play next needs a playing entry to go after.
        if (c.item >= 11 && c.item < 100) FillPlayList(10, 1);
        g_collection_tmp_index = -1;
        g_item_range = 1;
        g_item_index = c.item;
        KX20_VGA_Proc_Spare();
        EXPECT_EQ(int(OrderSongCount), c.listed);
        EXPECT_EQ(int(g_collection_tmp_index), c.favourite);
        if (c.song < 0) continue;
        const int at = c.next ? PlayList_Next(g_cur_point) : PlayList_Prev(g_save_point);
        EXPECT_EQ(Number(at), Song(c.song));
        g_ir_key_received = 0;
    }
}

TEST_F(ClassicSelect, HighlightColoursAlternateAndAPageTurnStartsAgain) {
    Songs(30);
    FillPlayList(0, 2);
    Show_SongList(0);
    const int x = VGA_SongListP[2][0] + 4, y = VGA_SongListP[2][1] + 16;  // inside the 'S' of row 2
    struct Step {
        int item, kind;
        uint32_t colour;
        bool turn_first;
    } steps[] = {
        {2, 0, 0xFFFFFF00u, false}, {2, 0, 0xFF7F7F7Fu, false}, {2, 0, 0xFFFFFF00u, false},
        {13, 1, 0xFFFF0000u, false}, {13, 1, 0xFF00FE00u, false}, {2, 0, 0xFFFFFF00u, true},
        {13, 1, 0xFFFF0000u, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.item << " kind " << s.kind);
        if (s.turn_first) {
            Show_SongList(2);
            Show_SongList(1);
        }
        KX20_VGA_Select_Song(s.item, s.kind);
        EXPECT_TRUE(Inked(Work(x, y), s.colour)) << std::hex << Work(x, y);
        EXPECT_EQ(Shown(x, y), Work(x, y));
    }
}

TEST_F(ClassicSelect, PlayNextWithFiveEntriesAtSlotZeroWrapsTheRing) {
    Songs(9);
    Show_SongList(0);
    FillPlayList(0, 5);
    KX20_VGA_Select_Song(11 + 3, 1);
    EXPECT_EQ(int(g_cur_point), 199);
    EXPECT_EQ(Number(199), "P0000000") << "the playing record moved back";
    EXPECT_EQ(Number(0), Song(3));
    EXPECT_EQ(int(g_save_point), 5);
    EXPECT_EQ(int(OrderSongCount), 6);
    // At the small limit the ring wraps at 24.
    EmptyPlayList(24);
    FillPlayList(0, 3);
    KX20_VGA_Select_Song(11, 1);
    EXPECT_EQ(int(g_cur_point), 23);
    EXPECT_EQ(Number(0), Song(0));
}

TEST_F(ClassicSelect, AFullListOrdersNothingAtEitherLimit) {
    Songs(9);
    Show_SongList(0);
    for (int limit : {200, 24}) {
        SCOPED_TRACE(limit);
        EmptyPlayList(limit);
        FillPlayList(limit - 1, limit);
        const int save = g_save_point;
        g_tip_time_out = 0;
        KX20_VGA_Select_Song(1, 0);
        KX20_VGA_Select_Song(12, 1);
        EXPECT_EQ(int(OrderSongCount), limit);
        EXPECT_EQ(int(g_save_point), save);
        EXPECT_EQ(int(g_cur_point), limit - 1);
        EXPECT_EQ(Running(), 0) << "no row flies";
        EXPECT_NE(uint32_t(g_tip_time_out), 0u) << "the tip was shown";
        EXPECT_EQ(int(g_select_song_bit_nomal), 0) << "no row highlighted";
    }
    // One short of full: the order goes in.
    EmptyPlayList(24);
    FillPlayList(5, 23);
    KX20_VGA_Select_Song(1, 0);
    EXPECT_EQ(int(OrderSongCount), 24);
    EXPECT_EQ(Number(PlayList_Prev(g_save_point)), Song(1));
}

TEST_F(ClassicSelect, TheCountTipCountsTheSongAcrossTheRingsWrap) {
    Songs(9);
    Show_SongList(0);
    FillPlayList(197, 6);  // slots 197..199, 0..2
    for (int slot : {198, 0, 2}) memcpy(g_Play_List[slot].number, "00000004", 8);
    memcpy(g_Play_List[4].number, "00000004", 8);  // beyond the list: not counted
    KX20_VGA_Select_Song(4, 0);
    EXPECT_EQ(Number(3), Song(4));
    EXPECT_EQ(Classic_Times_Listed(songs_[4]), 4);
    struct Case {
        char language;
        int times;
        const char* text;
    } cases[] = {{'2', 1, "[00000004] 1 time"}, {'2', 4, "[00000004]4 times"}, {'2', 0, "[00000004] 0 time"},
                 {'0', 2, "[00000004\xD2\xD1\xB5\xE3" "2\xB4\xCE]"}, {'1', 1, "[00000004\xD2\xD1\xB5\xE3" "1\xB4\xCE]"}};
    for (const Case& c : cases) {
        g_SetupData.Language = c.language;
        char text[64];
        Classic_Count_Tip("00000004", c.times, text, sizeof text);
        EXPECT_STREQ(text, c.text);
    }
}

TEST_F(ClassicSelect, TheFirstOrderCutsTheIdleClipAndAPlayingFillerIsCut) {
    Songs(9);
    Show_SongList(0);
    struct Case {
        int listed, f9, preview;
        bool cut;
    } cases[] = {{0, 0, 0, true}, {1, 0, 0, false}, {2, 1, 0, true}, {3, 0, 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.listed << " listed, filler " << c.f9 << " preview " << c.preview);
        EmptyPlayList(200);
        if (c.listed) FillPlayList(0, c.listed);
        F9_Flag = uint8_t(c.f9);
        F8_Flag = 1;
        g_vga_preview_flag = c.preview;
        g_ir_key_received = 0;
        const uint32_t keys = g_player_keys_posted;
        // The key is left for a player that takes it; none runs here.
        KX20_VGA_Select_Song(0, 0);
        const bool posted = g_ir_key_received == 95 || g_player_keys_posted != keys;
        EXPECT_EQ(posted, c.cut);
        EXPECT_EQ(int(OrderSongCount), c.listed + 1);
        if (c.cut) {
            EXPECT_EQ(F9_Flag, 0);
            EXPECT_EQ(F8_Flag, 0);
        }
    }
}

TEST_F(ClassicSelect, TheSingerPartOfAKoreanOrBlankRowOrdersOtherwiseOpensTheSinger) {
    Songs(9, {2});
    memcpy(songs_[1].singer, "          ", 10);
    memcpy(songs_[2].singer, "KIM       ", 10);
    memcpy(songs_[3].singer, "ANDY      ", 10);
    Show_SongList(0);
    KX20_CUR_INIT_PROC = KX20_VGA_Init_Spare;
    for (int r : {1, 2}) {
        SCOPED_TRACE(r);
        KX20_VGA_Select_Song(100 + r, 0);
        EXPECT_EQ(Number(PlayList_Prev(g_save_point)), Song(r)) << "ordered";
        EXPECT_EQ(KX20_CUR_INIT_PROC, KX20_VGA_Init_Spare);
        EXPECT_EQ(int(g_singer_reverse_search_flag), 0);
        g_ir_key_received = 0;
    }
    const int listed = OrderSongCount;
    strcpy(g_VGA_Spare_Input, "an");
    g_vga_navigation_flag = 2;
    VGA_Current_Page = 0;
    KX20_VGA_Select_Song(103, 0);
    EXPECT_EQ(int(OrderSongCount), listed) << "nothing ordered";
    EXPECT_EQ(KX20_CUR_INIT_PROC, KX20_VGA_Init_Singer_Song_List);
    EXPECT_EQ(KX20_ESC_PROC, KX20_VGA_Init_Spare) << "back to the list it came from";
    EXPECT_EQ(int(g_singer_reverse_search_flag), 1);
    EXPECT_STREQ(g_VGA_NSinger, "ANDY      ");
    EXPECT_STREQ(g_VGA_Spare_Input_Bak, "an");
    EXPECT_EQ(g_vga_navigation_flag_bak, 2);
    EXPECT_EQ(g_show_song_list_type, 1);
    g_singer_reverse_search_flag = 0;
}

// A flying row takes N + 1 steps at least 40 ms apart, the last only erasing;
// the display ends as the work surface is.
TEST_F(ClassicSelect, AFlyingRowTakesItsStepsOnTheClockAndLeavesTheScreenAsItWas) {
    Host_SetClockSpeed(20);
    Songs(9);
    Show_SongList(0);
    FillPlayList(0, 2);
    for (int r : {0, 8}) {
        SCOPED_TRACE(r);
        KX20_VGA_Select_Song(r, 0);
        ASSERT_EQ(Running(), 1);
        Select_Song_Move_Slot* m = nullptr;
        for (Select_Song_Move_Slot& s : Select_Song_Move)
            if (s.n > 0) m = &s;
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->N, r == 0 ? 25 : 13);
        // (start of the call before, end of the call) of each step.
        std::vector<std::pair<uint32_t, uint32_t>> steps;
        ShowAll();
        const std::vector<uint32_t> before = Display();
        int16_t x = m->x, y = m->y;
        int n = m->n;
        bool drawn = m->drawn;
        const uint32_t start = Host_MonotonicMs();
        uint32_t call = start;
        while (Running() > 0 && uint32_t(Host_MonotonicMs() - start) < 20000) {
            const uint32_t previous = call;
            call = Host_MonotonicMs();
            Song_Select_Move_Proc(0);
            if (m->x != x || m->y != y || m->n != n || m->drawn != drawn) {
                steps.emplace_back(previous, Host_MonotonicMs());
                x = m->x, y = m->y, n = m->n, drawn = m->drawn;
            }
        }
        ASSERT_EQ(Running(), 0);
        EXPECT_EQ(int(steps.size()), (r == 0 ? 25 : 13) + 1);
        for (size_t i = 1; i < steps.size(); ++i) EXPECT_GE(steps[i].second - steps[i - 1].first, 40u) << i;
        EXPECT_EQ(int(Select_song_move_flag), 0);
        EXPECT_EQ(Differing(before), 0) << "nothing of the row is left on the display";
    }
}

TEST_F(ClassicSelect, FiveRowsFlyTogetherAndAScreenChangeRemovesThemAtOnce) {
    Songs(9);
    Show_SongList(0);
    FillPlayList(0, 2);
    for (int r = 0; r < 5; ++r) KX20_VGA_Select_Song(r, 0);
    EXPECT_EQ(Running(), 5);
    ShowAll();
    const std::vector<uint32_t> before = Display();
    Song_Select_Move_Proc(0);  // the first frames drawn on the display
    EXPECT_GT(Differing(before), 0);
    KX20_CUR_PROC = KX20_VGA_Proc_Top_Slist;  // another screen
    Song_Select_Move_Proc(0);
    EXPECT_EQ(Running(), 0);
    EXPECT_EQ(int(Select_song_move_flag), 0);
    EXPECT_EQ(Differing(before), 0) << "the frames were erased";
    // A finger slide of the page ends the rows in flight too.
    for (int r = 0; r < 2; ++r) KX20_VGA_Select_Song(r, 0);
    ASSERT_EQ(Running(), 2);
    Singer_Song_slide(1, 30, 0, 0, 0);
    EXPECT_EQ(Running(), 0);
    // A cancel with the slots freed, and the slots serve a new order.
    KX20_CUR_PROC = KX20_VGA_Proc_Spare;
    for (int r = 0; r < 3; ++r) KX20_VGA_Select_Song(r, 0);
    EXPECT_EQ(Running(), 3);
    Song_Select_Move_Proc(1);
    EXPECT_EQ(Running(), 0);
}

}  // namespace
