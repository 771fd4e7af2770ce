// The touch list builders over a small catalogue: the scans the query engine
// has no type for, the category tables of the list screens, their masks, and
// the order screen's view of the play list.
#include "box_state.h"
#include "catalogue/song_query.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/songlist_3th.h"
#include "query_test.h"

namespace {

using namespace query;

// A song together with the one byte that is written into its finished record by offset.
struct Entry {
    Song song;
    char area;  // singer area, byte 40
};

// number, name, language, type, dance, words, initials
std::vector<Entry> Fixture() {
    // Area '9' of song 2 belongs to both halves: the even scan lists it beside '2', '4' and '6',
    // the odd scan beside '1', '3' and '5'. A blank dance means none, so only songs 1, 3 and 6
    // count as dance songs.
    return {
        {{"10000001", "ABC", '1', '6', ' ', '3', "ABC", "S1", "S"}, '1'},
        {{"10000002", "ABD", '6', '1', '1', '3', "ABD", "S2", "S"}, '2'},
        {{"10000003", "BCD", 'E', '2', ' ', '8', "BCD", "S3", "S"}, '9'},
        {{"10000004", "ACX", '7', '1', '4', ':', "ACX", "S4", "S"}, '4'},
        {{"20000005", G("中山"), '4', '1', ' ', '2', "ZS", "S5", "S"}, '3'},
        {{"10000006", "AXY", '8', '1', ' ', '3', "AXY", "S6", "S"}, '6'},
        {{"10000007", "QQ", '1', '1', '2', '8', "QQ", "S7", "S"}, '5'},
        // Bytes outside every set: no area, a lead byte for a language, a NUL dance.
        {{"30000008", "ZZ", char(0xB0), '1', ' ', '2', "ZZ", "S8", "S"}, char(0xFF)},
    };
}

// Runs the builders over eight songs written straight into the global catalogue. Unlike the query
// fixture, the stroke index keeps a row for every song here.
class ListBuilders : public songcat::Catalogue {
  protected:
    void SetUp() override {
        Catalogue::SetUp();
        write_dictionary();
        auto songs = Fixture();
        for (size_t i = 0; i < songs.size(); ++i) {
            g_SongData[i] = Record(songs[i].song);
            // Comes after the record is assigned, because the assignment replaces all of its
            // bytes.
            reinterpret_cast<uint8_t*>(&g_SongData[i])[40] = uint8_t(songs[i].area);
        }
        // Byte 48 is the dance. Song 7 was made with a blank there and gets NUL instead, which the
        // dance scan must also take as no dance.
        reinterpret_cast<uint8_t*>(&g_SongData[7])[48] = 0;
        g_TotalSong = int(songs.size());
        ASSERT_EQ(Get_SongStrokeData(), 0);
        ResetInputs();
        // The class, the special index and the cloud category choose which list is built, so a
        // choice left by one test would change the next. Category 10 is neither 7 nor 9, the two
        // that lead to the cloud scans.
        song.cur_class = 0;
        g_VGA_Current_Special_index = 0;
        g_current_cloud_category = 10;
    }
    void TearDown() override {
        pthread_mutex_lock(&cloud_buffer_muex);
        // The cloud test points this at a vector of its own that is gone once the test body ends,
        // and it leaves the count at 5. Both are cleared under the buffer's lock.
        g_SongData_For_Server = nullptr;
        g_CloudSong = 0;
        pthread_mutex_unlock(&cloud_buffer_muex);
        Catalogue::TearDown();
    }
    // A previous list that a build which builds nothing must leave.
    void MarkList() {
        g_SongBuffer = g_SongData;
        VGA_SongListCount = 1;
        // Song 4 at the head of a list of one: a build that cleared or refilled the list would
        // change the count or this entry.
        search_song_result[0] = 4;
        VGA_SongTPage = 1;
        VGA_Current_Page = 0;
    }
};

std::vector<std::string> N(std::initializer_list<int> songs) {
    std::vector<std::string> out;
    for (int s : songs) out.push_back(Number(g_SongData[s]));
    return out;
}

// The builders take different arguments, so each case wraps its call in a lambda without captures,
// which converts to a plain function pointer.
struct ScanCase {
    const char* what;
    void (*build)();
    int kind;  // g_vga_navigation_flag
    std::string input;
    std::vector<int> listed;
};

TEST_F(ListBuilders, ScansByCategoryAndInput) {
    // Typed characters treat Korean in two ways. The area scan skips it: "A" lists songs 3 and 5
    // but not song 1, ABD, whose language is '6'. The dance scan keeps it, and "AB" finds that
    // same song. Song 7 has no valid area and a NUL dance, so only the scan for other languages
    // lists it.
    const ScanCase cases[] = {
        {"even areas", [] { VGA_Make_SongList_3th_Special_wm(0, 0); }, 2, "", {1, 2, 3, 5}},
        {"odd areas", [] { VGA_Make_SongList_3th_Special_wm(1, 0); }, 2, "", {0, 2, 4, 6}},
        {"even areas, characters skip Korean", [] { VGA_Make_SongList_3th_Special_wm(0, 0); }, 0, "A", {3, 5}},
        {"odd areas, pinyin", [] { VGA_Make_SongList_3th_Special_wm(1, 0); }, 2, "ab", {0}},
        {"odd areas, number", [] { VGA_Make_SongList_3th_Special_wm(1, 0); }, 4, "2", {4}},
        {"any dance", [] { VGA_Make_SongList_3th_Special_all_dance(0, 0); }, 2, "", {1, 3, 6}},
        {"any dance, characters keep Korean", [] { VGA_Make_SongList_3th_Special_all_dance(0, 0); }, 0, "AB", {1}},
        {"other languages", [] { VGA_Make_SongList_3th_Special_all_other(0, 0); }, 2, "", {2, 7}},
        {"other languages, pinyin", [] { VGA_Make_SongList_3th_Special_all_other(0, 0); }, 2, "z", {7}},
    };
    for (const auto& c : cases) {
        // Has to come before the kind and input are set, so that nothing typed in the case before
        // is left.
        ResetInputs();
        g_vga_navigation_flag = c.kind;
        SetInput(c.input);
        c.build();
        std::vector<std::string> want;
        for (int s : c.listed) want.push_back(Number(g_SongData[s]));
        EXPECT_EQ(Listed(), want) << c.what;
        EXPECT_EQ(g_SongBuffer, g_SongData) << c.what;
        EXPECT_EQ(VGA_SongTPage, int(c.listed.size() + 8) / 9) << c.what;
        EXPECT_EQ(VGA_Current_Page, 0) << c.what;
    }
}

TEST_F(ListBuilders, WordCountArgumentAndStrokes) {
    g_vga_navigation_flag = 3;
    // The word count is a character: '3' keeps song 1 out of the three dance songs, as song 3 has
    // ':' and song 6 has '8'.
    VGA_Make_SongList_3th_Special_all_dance('3', 0);
    EXPECT_EQ(Listed(), N({1}));
    // Strokes on an area scan: the first characters' own stroke classes (中 2, 山 2).
    ResetInputs();
    g_vga_navigation_flag = 1;
    // Two strokes with two glyphs, so both digits take part: 中 and 山 are both class 2, which
    // leaves song 4.
    SetStrokes("22", G("一") + G("一"));
    VGA_Make_SongList_3th_Special_wm(1, 0);
    EXPECT_EQ(Listed(), N({4}));
    // On the dance scan the catalogue's stroke index: no dance song has a two-byte name.
    ResetInputs();
    g_vga_navigation_flag = 1;
    SetStrokes("2", G("一"));
    VGA_Make_SongList_3th_Special_all_dance(0, 0);
    EXPECT_EQ(VGA_SongListCount, 0);
}

// Checks the masks alone; which songs are listed is covered by the scan cases.
struct MaskCase {
    const char* what;
    void (*build)();
    int kind;
    std::string input;
    uint32_t* mask;
    uint32_t value;
    bool tmp;
};

TEST_F(ListBuilders, MasksOfTheListBuilt) {
    // The masks come from the listed songs and not from the whole catalogue. The odd areas list
    // ABC, BCD, ZS and QQ, which gives a, b, z and q. Their numbers begin with 1 or 2, and once
    // "1" is typed the second digit can only be 0.
    const MaskCase cases[] = {
        // After "a" the next initial of each listed song: ABD -> b, ACX -> c.
        {"second initials after a", [] { VGA_Make_SongList_3th_Special_all_dance(0, 0); }, 2, "a", &g_spare_mask_bit,
         Letters("bc"), false},
        {"first initials", [] { VGA_Make_SongList_3th_Special_wm(1, 0); }, 2, "", &g_spare_mask_bit,
         Letters("abzq"), true},
        // 3 words -> bit 2; 8 and 10 (":") words both bit 7.
        {"word counts 8 and 10", [] { VGA_Make_SongList_3th_Special_all_dance(0, 0); }, 3, "", &g_words_mask_bit,
         Bits({2, 7}), false},
        {"digits", [] { VGA_Make_SongList_3th_Special_wm(1, 0); }, 4, "", &g_number_mask_bit, Bits({1, 2}), true},
        {"second digit", [] { VGA_Make_SongList_3th_Special_wm(1, 0); }, 4, "1", &g_number_mask_bit, Bits({0}), false},
        {"ten initials typed: empty", [] { VGA_Make_SongList_3th_Special_all_other(0, 0); }, 2, "bcdbcdbcdb",
         &g_spare_mask_bit, 0, false},
    };
    for (const auto& c : cases) {
        ResetInputs();
        g_vga_navigation_flag = c.kind;
        SetInput(c.input);
        c.build();
        EXPECT_EQ(*c.mask, c.value) << c.what;
        // Only the two cases with empty pinyin or number input copy their mask here. The word
        // count case has an empty input too, yet must leave it alone.
        EXPECT_EQ(g_tmp_mask_bit, c.tmp ? c.value : kUntouched) << c.what;
    }
}

TEST_F(ListBuilders, CloudScansReadTheCloudSongs) {
    // One song per scan and one for neither: C1 alone has a dance, C2 has the lower-case language
    // 'e', which counts as another language, and C3 has language '2' and no dance.
    std::vector<SongData> cloud = {Record({"50000001", "C1", '1', '1', '3', '2', "CA"}),
                                   Record({"50000002", "C2", 'e', '1', ' ', '2', "CB"}),
                                   Record({"50000003", "C3", '2', '1', ' ', '2', "CC"})};
    pthread_mutex_lock(&cloud_buffer_muex);
    g_SongData_For_Server = cloud.data();
    g_CloudSong = int(cloud.size());
    pthread_mutex_unlock(&cloud_buffer_muex);
    VGA_Make_SongList_3th_Special_all_dance(0, 1);
    // The second argument 1 moves the scan to the cloud buffer, and the result indices now refer
    // to that buffer.
    EXPECT_EQ(g_SongBuffer, cloud.data());
    EXPECT_EQ(Listed(), std::vector<std::string>{"50000001"});
    VGA_Make_SongList_3th_Special_all_other(0, 1);
    EXPECT_EQ(Listed(), std::vector<std::string>{"50000002"});
    // The cloud categories 7 and 9 of the cloud screen are these scans.
    g_current_cloud_category = 9;
    // The second argument is 0 here, yet the cloud songs are scanned: with type 18 the category
    // decides.
    VGA_Make_SongList_3th_Special(18, 0);
    EXPECT_EQ(Listed(), std::vector<std::string>{"50000002"});
    // No cloud songs: an empty list, not the catalogue's.
    pthread_mutex_lock(&cloud_buffer_muex);
    g_SongData_For_Server = nullptr;
    // The count stays at 5 beside a null buffer, so a scan that trusted the count alone would read
    // through null.
    g_CloudSong = 5;
    pthread_mutex_unlock(&cloud_buffer_muex);
    VGA_Make_SongList_3th_Special_all_dance(0, 1);
    EXPECT_EQ(VGA_SongListCount, 0);
    EXPECT_EQ(VGA_SongTPage, 0);
}

TEST_F(ListBuilders, SongListClassOptions) {
    // Options are menu positions and not language codes: option 10 lists song 3, whose language is
    // '7', and option 7 lists song 2, whose language is 'E'. Option 9 is the scan for other
    // languages, and 13 lists the whole catalogue.
    struct {
        int option;
        std::vector<int> listed;
    } cases[] = {
        {1, {0, 6}}, {4, {4}}, {6, {1}}, {7, {2}}, {8, {5}}, {9, {2, 7}}, {10, {3}}, {13, {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const auto& c : cases) {
        ResetInputs();
        song.cur_class = c.option;
        VGA_Make_SongList_3th_Special(5, 0);
        std::vector<std::string> want;
        for (int s : c.listed) want.push_back(Number(g_SongData[s]));
        EXPECT_EQ(Listed(), want) << "option " << c.option;
    }
    // The values next to the valid range 1 to 13 and a negative one build nothing, so the marked
    // list must survive.
    for (int option : {0, 14, -1}) {
        MarkList();
        song.cur_class = option;
        VGA_Make_SongList_3th_Special(5, 0);
        EXPECT_EQ(VGA_SongListCount, 1) << option;
        EXPECT_EQ(search_song_result[0], 4) << option;
    }
}

TEST_F(ListBuilders, SpecialSongsTable) {
    // Index 8 is the even area scan and 19 the odd one, with song 2 in both because of its area
    // '9'. Index 15 lists the six songs of type '1', and 18 lists all eight.
    struct {
        int index;
        std::vector<int> listed;
    } cases[] = {
        {0, {3}}, {2, {0}}, {8, {1, 2, 3, 5}}, {9, {2}}, {10, {6}}, {15, {1, 3, 4, 5, 6, 7}}, {17, {1}},
        {18, {0, 1, 2, 3, 4, 5, 6, 7}}, {19, {0, 2, 4, 6}},
    };
    for (const auto& c : cases) {
        ResetInputs();
        g_VGA_Current_Special_index = c.index;
        VGA_Make_SongList_3th_Special(14, 0);
        std::vector<std::string> want;
        for (int s : c.listed) want.push_back(Number(g_SongData[s]));
        EXPECT_EQ(Listed(), want) << "index " << c.index;
    }
    // These two lead to another search: the build itself sets the top to '6' and the search type
    // to 10. Only this redirection is checked, not the list.
    for (int index : {11, 14}) {
        ResetInputs();
        g_VGA_Current_Special_index = index;
        VGA_Make_SongList_3th_Special(14, 0);
        EXPECT_EQ(g_VGA_Current_Top, '6') << index;
        EXPECT_EQ(g_current_search_type, 10) << index;
    }
    // One past the last entry, far past it and negative: the table must not be read, and the
    // marked list stays.
    for (int index : {20, 99, -1}) {
        MarkList();
        g_VGA_Current_Special_index = index;
        VGA_Make_SongList_3th_Special(14, 0);
        EXPECT_EQ(VGA_SongListCount, 1) << index;
    }
}

TEST_F(ListBuilders, OperaOptionsAndScreens) {
    song.cur_class = 2;  // song type "2"
    VGA_Make_SongList_3th_Special(15, 0);
    EXPECT_EQ(Listed(), N({2}));
    // The screen shown picks the build.
    struct {
        void (*screen)(int);
        std::vector<int> listed;
    } cases[] = {
        {VGA_3th_Init_Song, {0, 1, 2, 3, 4, 5, 6, 7}},  // class 13
        {vga_3th_tese_cmd, {3}},                         // special 0: dance "4"
        {VGA_3th_Init_Favorxiqu, {2}},                   // opera option 2
    };
    for (const auto& c : cases) {
        ResetInputs();
        KX20_CUR_INIT_PROC = c.screen;
        // The song screen and the opera screen both read cur_class, so it is set to suit the
        // screen; the special screen goes by its index, which SetUp left at 0.
        song.cur_class = c.screen == VGA_3th_Init_Song ? 13 : 2;
        VGA_Make_SongList_3th_proc(0);
        std::vector<std::string> want;
        for (int s : c.listed) want.push_back(Number(g_SongData[s]));
        EXPECT_EQ(Listed(), want);
    }
    // The movie screen: song type "3".
    ResetInputs();
    KX20_CUR_INIT_PROC = VGA_3th_Init_FavorMovie;
    VGA_Make_SongList_3th_proc(0);
    // The build writes the song type itself. No song of this fixture has type '3', so the list is
    // empty.
    EXPECT_EQ(g_VGA_Current_Songtype, '3');
    EXPECT_EQ(VGA_SongListCount, 0);
    // Any other screen: its own search type (3, language "e").
    ResetInputs();
    KX20_CUR_INIT_PROC = vga_3th_init_main;
    g_current_search_type = 3;
    g_VGA_Current_Language = 'e';  // type 3 upper-cases it
    VGA_Make_SongList_3th_proc(0);
    EXPECT_EQ(Listed(), N({2}));
    // The screen pointer is global, so it is cleared for the tests that follow.
    KX20_CUR_INIT_PROC = nullptr;
}

// The ordered view walks the ring in playing order across its end.
TEST_F(ListBuilders, OrderViewAcrossTheRingEnd) {
    // A ring of 24 slots that starts at slot 22: the four songs land in slots 22, 23, 0 and 1, two
    // on either side of the end.
    boxtest::ResetPlayList(24, 22);
    const char* names[] = {"AAA", "BBB", "ACC", "DDD"};
    for (int k = 0; k < 4; ++k) {
        SongData r = Record({"6000000" + std::to_string(k), names[k], '1', '1', '1', '3', names[k]});
        ASSERT_EQ(PlayList_Append(&r), 0);
    }
    order_song.state = 0;
    order_song.letter = 0;
    VGA_Make_SongList_3th();
    EXPECT_EQ(order_song.count, 4);
    EXPECT_EQ(order_song.pages, 1);
    // The view holds slot numbers, not songs. The fifth entry is read as well, to see a zero
    // behind the list.
    EXPECT_EQ(std::vector<int>(vga_3th_played_list, vga_3th_played_list + 5), (std::vector<int>{22, 23, 0, 1, 0}));
    // A lower-case letter matches the first of the capital initials: AAA in slot 22 and ACC in
    // slot 0, still in playing order.
    order_song.letter = 'a';
    VGA_Make_SongList_3th();
    EXPECT_EQ(order_song.count, 2);
    EXPECT_EQ(std::vector<int>(vga_3th_played_list, vga_3th_played_list + 2), (std::vector<int>{22, 0}));

    // A full ring: every slot once, from the playing one.
    boxtest::ResetPlayList(24, 5);
    // The same record goes into all the slots, so the view must tell songs apart by slot and not
    // by number.
    SongData r = Record({"70000000", "EEE", '1', '1', '1', '3', "EEE"});
    while (!PlayList_IsFull()) ASSERT_EQ(PlayList_Append(&r), 0);
    order_song.letter = 0;
    VGA_Make_SongList_3th();
    ASSERT_EQ(order_song.count, 24);
    // Pages of this view are shorter than those of the query lists, where nine rows would give 24
    // songs three pages.
    EXPECT_EQ(order_song.pages, 4);
    // Starts at the playing slot: 5 to 23 come first, then 0 to 4.
    for (int k = 0; k < 24; ++k) EXPECT_EQ(vga_3th_played_list[k], (5 + k) % 24) << k;

    // Played view, filtered; an unknown view builds nothing.
    PlayedSong_Count = 0;
    // XA is filtered out by the letter 'a', which leaves AX and AY.
    for (const char* n : {"XA", "AX", "AY"}) {
        SongData p = Record({"80000000", n, '1', '1', '1', '3', n});
        PlayedList_Add(&p);
    }
    order_song.state = 1;
    order_song.letter = 'a';
    VGA_Make_SongList_3th();
    EXPECT_EQ(order_song.count, 2);
    order_song.state = 2;
    // A count that no list here can produce, so any write by the unknown view 2 would show.
    order_song.count = 77;
    VGA_Make_SongList_3th();
    EXPECT_EQ(order_song.count, 77);
    order_song.state = 0;
    order_song.letter = 0;
    // The play list and the played list are global and not part of the fixture's set-up, so both
    // are emptied for later tests.
    boxtest::ResetPlayList(200, 0);
    PlayedSong_Count = 0;
}

}  // namespace
