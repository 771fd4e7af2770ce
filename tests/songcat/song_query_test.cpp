// The song query over a small catalogue: every search type with every input
// kind, the lists, pages, key masks and the two inputs the query writes.
#include <atomic>
#include <thread>

#include "query_test.h"

namespace {

using namespace query;

// Catalogue order as the engine sees it; the stroke index covers songs 0..10,
// song 11 is a cloud song merged after the index was built.
std::vector<Song> Fixture() {
    // The word count is a character that runs on past '9': ':' is the code after '9' and stands
    // for ten. The song with ten characters in its name has ':' there, twenty name bytes and ten
    // initials, so it marks the upper end of name, initials and count at once.
    return {
        {"00010001", G("中国人"), '1', '1', '1', '3', "ZGR", G("王菲"), "WF"},
        {"00010012", G("中山"), '2', '3', '2', '2', "ZS", G("大山"), "DS"},
        {"00012345", G("人月"), '1', '3', '8', '2', "RY", G("王菲"), "WF"},
        {"10020000", "LOVE", '4', '2', ' ', '4', "LOVE", "ABBA", "AB"},
        {"00012000", K("가나"), '6', '1', '1', '2', "GN", "KIM", "KM"},
        {"00012001", K("나"), '6', '7', '1', '1', "N", "KIM", "KM"},
        {"20000001", G("文子文子文子文子文子"), 'E', '9', '3', ':', "WZWZWZWZWZ", G("王菲"), "WF"},
        {"00120005", G("六六六六六六六六"), '1', '5', '4', '8', "LLLLLLLL", G("大山"), "DS"},
        {"00121017", G("月月月月月月月月月"), '5', '6', '5', '9', "YYYYYYYYY", G("大山"), "DS"},
        {"30000001", G("周杰伦"), '1', '1', '7', '3', "ZJL", G("周杰伦"), "ZJL"},
        {"30000002", G("中") + "A", '2', '8', '6', '2', "ZA", "ABBA", "AB"},
        {"40000001", G("山中"), '1', '1', '1', '2', "SZ", G("大山"), "DS", true},
    };
}

// Puts the fixture straight into the global catalogue and builds the stroke index from it, without
// list files. Tests then set the input globals, run a query and read the result globals. Since all
// of this state is global, the base SetUp has to run first: it fills g_SongData with 0x55 and
// zeroes g_TotalSong.
class SongQuery : public songcat::Catalogue {
  protected:
    void SetUp() override {
        Catalogue::SetUp();
        write_dictionary();
        auto songs = Fixture();
        for (size_t i = 0; i < songs.size(); ++i) g_SongData[i] = Record(songs[i]);
        // Set before the index is built, so that the build takes in all twelve songs; only then is
        // the row count cut to eleven.
        g_TotalSong = int(songs.size());
        ASSERT_EQ(Get_SongStrokeData(), 0);
        // As after a cloud merge before the rebuild: the index has no row for
        // the last song (its bytes stay, so a read past the count would match).
        pthread_mutex_lock(&stroke_muex);
        // Shows in the case with language '1' and stroke 2: both 中国人 and 山中 begin with stroke 2,
        // but 山中 is song 11 and has no row, so only 00010001 is listed.
        g_StrokeRows = g_TotalSong - 1;
        pthread_mutex_unlock(&stroke_muex);
        ResetInputs();
    }
};

// First strokes of the characters the fixture uses, by any stroke dictionary.
TEST_F(SongQuery, FixtureCharactersHaveTheirFirstStrokes) {
    const std::pair<const char*, char> classes[] = {{"中", '2'}, {"国", '2'}, {"人", '3'}, {"山", '2'},
                                                    {"月", '3'}, {"文", '4'}, {"子", '5'}, {"六", '4'},
                                                    {"周", '3'}, {"杰", '1'}, {"伦", '3'},
                                                    {"王", '1'}, {"大", '1'}};
    // The table index takes the first byte as the low half and the second as the high half: bytes
    // 0xD6 0xD0 read entry 0xD0D6. The casts to uint8_t keep bytes from 0x80 up from turning
    // negative where char is signed.
    for (auto& [text, cls] : classes) {
        std::string g = G(text);
        ASSERT_EQ(g.size(), 2u) << text;
        EXPECT_EQ(char(g_stroke[uint8_t(g[0]) + 256 * uint8_t(g[1])]), cls) << text;
    }
}

// One query with its expected outcome. A mask other than the one named must keep the value it had
// before the query, so a row also proves what the query leaves alone.
struct Case {
    const char* what;
    int type;
    int kind;                 // g_vga_navigation_flag
    std::string input;        // g_VGA_Spare_Input (stroke cases: from strokes)
    std::string strokes;      // g_VGA_Bihua_Input
    // Written to the globals as they are, so 0 means no choice. They are character codes: '1', not
    // 1.
    char language, songtype, dance;
    // Ten bytes are copied out of it, so a name that is not empty must be padded to at least ten.
    std::string singer;
    // Also a character code: '2' asks for exactly two words, '8' for eight or more (the songs with
    // '8', '9' and ':'), ':' for ten, and 0 sets no limit.
    int words;
    // Song numbers in catalogue order, which is the order the scan lists them in.
    std::vector<std::string> listed;
    uint32_t* mask;           // the one mask that changes (null: none)
    uint32_t mask_value;
    bool tmp;                 // g_tmp_mask_bit takes the same value
};

// Two glyph bytes per stroke, as the stroke panels type them.
std::string Glyphs(const std::string& strokes) {
    // The character is the same for all strokes and only the length matters: "22" gives four
    // bytes, which count as two strokes.
    std::string g;
    for (size_t i = 0; i < strokes.size(); ++i) g += G("一");
    return g;
}

std::vector<Case> Cases() {
    // Two characters are four bytes; six spaces fill the ten bytes that the test copies.
    const std::string wangfei = G("王菲") + "      ";
    const std::vector<std::string> all = {"00010001", "00010012", "00012345", "10020000", "00012000", "00012001",
                                          "20000001", "00120005", "00121017", "30000001", "30000002", "40000001"};
    // A mask tells which next keys still lead to a listed song. After "z" the initials ZGR, ZS,
    // ZJL and ZA leave g, s, j and a; after "zj" only l is left, and once the initials are used up
    // the mask is 0. Digit d sets bit d, while stroke d sets bit d-1: after stroke 2, the 人 (3) of
    // 中国人 gives bit 2. Word count n sets bit n-1, with eight and more sharing bit 7. In the
    // pinyin, number and stroke rows, g_tmp_mask_bit follows only when the input is empty.
    return {
        {"all songs, empty pinyin", 2, 2, "", "", 0, 0, 0, "", 0, all, &g_spare_mask_bit, Letters("zrlgnwys"), true},
        {"pinyin z: record side folded", 2, 2, "z", "", 0, 0, 0, "", 0,
         {"00010001", "00010012", "30000001", "30000002"}, &g_spare_mask_bit, Letters("gsja"), false},
        {"pinyin zj", 2, 2, "zj", "", 0, 0, 0, "", 0, {"30000001"}, &g_spare_mask_bit, Letters("l"), false},
        {"capitals typed match nothing", 2, 2, "ZJ", "", 0, 0, 0, "", 0, {}, &g_spare_mask_bit, 0, false},
        {"pinyin filling the initials", 2, 2, "yyyyyyyyy", "", 0, 0, 0, "", 0, {"00121017"}, &g_spare_mask_bit, 0,
         false},
        {"pinyin of ten letters: mask 0", 2, 2, "wzwzwzwzwz", "", 0, 0, 0, "", 0, {"20000001"}, &g_spare_mask_bit, 0,
         false},
        {"pinyin beyond the initials", 2, 2, "wzwzwzwzwzw", "", 0, 0, 0, "", 0, {}, nullptr, 0, false},
        {"characters, Korean skipped", 2, 0, K("가"), "", 0, 0, 0, "", 0, {}, nullptr, 0, false},
        {"characters prefix", 2, 0, G("中"), "", 0, 0, 0, "", 0, {"00010001", "00010012", "30000002"}, nullptr, 0,
         false},
        {"characters of the whole name", 2, 0, G("文子文子文子文子文子"), "", 0, 0, 0, "", 0, {"20000001"}, nullptr,
         0, false},
        {"number 0 0 1 2", 2, 4, "0012", "", 0, 0, 0, "", 0, {"00120005", "00121017"}, &g_number_mask_bit,
         Bits({0, 1}), false},
        {"number, empty", 2, 4, "", "", 0, 0, 0, "", 0, all, &g_number_mask_bit, Bits({0, 1, 2, 3, 4}), true},
        {"number of eight digits", 2, 4, "00012001", "", 0, 0, 0, "", 0, {"00012001"}, &g_number_mask_bit, 0, false},
        {"word count 8 or more", 2, 3, "", "", 0, 0, 0, "", '8', {"20000001", "00120005", "00121017"}, nullptr, 0,
         false},
        {"word count 10", 2, 3, "x", "", 0, 0, 0, "", ':', {"20000001"}, nullptr, 0, false},
        {"word count none: all, mask", 2, 3, "", "", 0, 0, 0, "", 0, all, &g_words_mask_bit, Bits({0, 1, 2, 3, 7}),
         false},
        {"glyph rule: one stroke", 2, 1, "", "2", 0, 0, 0, "", 0, {"00010001", "00010012", "30000002", "40000001"},
         &g_bihua_mask_bit, Bits({1}), false},
        {"glyph rule: ASCII second character", 2, 1, "", "22", 0, 0, 0, "", 0,
         {"00010001", "00010012", "40000001"}, &g_bihua_mask_bit, Bits({2}), false},
        {"glyph rule: all ten", 2, 1, "", "4545454545", 0, 0, 0, "", 0, {"20000001"}, &g_bihua_mask_bit, 0, false},
        {"strokes, empty", 2, 1, "", "", 0, 0, 0, "", 0, all, &g_bihua_mask_bit, Bits({1, 2, 3}), true},
        {"one singer", 1, 2, "", "", 0, 0, 0, wangfei, 0, {"00010001", "00012345", "20000001"}, &g_spare_mask_bit,
         Letters("zrw"), true},
        {"one singer, row rule", 1, 1, "", "2", 0, 0, 0, wangfei, 0, {"00010001"}, &g_bihua_mask_bit, Bits({1}),
         false},
        {"one language", 3, 2, "", "", '1', 0, 0, "", 0, {"00010001", "00012345", "00120005", "30000001", "40000001"},
         &g_spare_mask_bit, Letters("zrls"), true},
        {"letter code typed in lower case", 3, 2, "", "", 'e', 0, 0, "", 0, {"20000001"}, &g_spare_mask_bit,
         Letters("w"), true},
        {"Korean: every Korean song", 3, 2, "", "", '6', 0, 0, "", 0, {"00012000", "00012001"}, &g_korea_mask_bit,
         Bits({0, 1}), false},
        {"Korean: syllable B0A1", 3, 2, "\xB0\xA1", "", '6', 0, 0, "", 0, {"00012000"}, &g_spare_mask_bit, 0,
         false},
        {"language, row rule; no row for the cloud song", 3, 1, "", "2", '1', 0, 0, "", 0, {"00010001"},
         &g_bihua_mask_bit, Bits({1}), false},
        {"characters without the Korean skip", 7, 0, K("가"), "", 0, '1', 0, "", 0, {"00012000"}, nullptr, 0, false},
        {"one song type", 7, 2, "", "", 0, '3', 0, "", 0, {"00010012", "00012345"}, &g_spare_mask_bit,
         Letters("zr"), true},
        {"song type, Korean row is zero", 7, 1, "", "3", 0, '1', 0, "", 0, {"30000001"}, &g_bihua_mask_bit,
         Bits({0}), false},
        {"movies ignore the song type input", 8, 2, "", "", 0, '1', 0, "", 0, {"00010012", "00012345"},
         &g_spare_mask_bit, Letters("zr"), true},
        {"one dance", 9, 2, "", "", 0, 0, '1', "", 0, {"00010001", "00012000", "00012001", "40000001"},
         &g_spare_mask_bit, Letters("zgns"), true},
        {"dance 9 is every dance, number input", 9, 4, "0001", "", 0, 0, '9', "", 0,
         {"00010001", "00010012", "00012345", "00012000", "00012001"}, &g_number_mask_bit, Bits({0, 2}), false},
        {"dance 9 under word count", 9, 3, "", "", 0, 0, '9', "", '2', {"00010012", "00012345", "00012000",
                                                                     "30000002", "40000001"}, nullptr, 0, false},
        {"every song type but movies", 15, 2, "", "", 0, 0, 0, "", 0,
         {"00010001", "10020000", "00012000", "00012001", "20000001", "00120005", "00121017", "30000001",
          "30000002", "40000001"},
         &g_spare_mask_bit, Letters("zlgnwys"), true},
        {"input kind 5", 2, 5, "", "", 0, 0, 0, "", 0, {}, nullptr, 0, false},
    };
}

TEST_F(SongQuery, EverySearchTypeAndInputKind) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        // The masks are compared with kUntouched after the query, so the marks have to be put back
        // before each case.
        ResetInputs();
        g_current_search_type = c.type;
        g_vga_navigation_flag = c.kind;
        // A stroke query has two inputs that belong together, the digits and two glyph bytes per
        // digit; the other kinds use the text input alone.
        if (c.kind == 1) SetStrokes(c.strokes, Glyphs(c.strokes));
        else SetInput(c.input);
        g_VGA_Current_Language = c.language;
        g_VGA_Current_Songtype = c.songtype;
        g_VGA_Current_Dance = c.dance;
        if (!c.singer.empty()) memcpy(g_VGA_NSinger, c.singer.data(), 10);
        // Any page but the first will do: the query must go back to page 0 even when the new list
        // is shorter than the old page position.
        VGA_Current_Page = 3;

        VGA_Make_SongList(c.type, c.words);

        // The results are indices, so they mean something only together with the buffer they were
        // taken from.
        EXPECT_EQ(g_SongBuffer, g_SongData);
        EXPECT_EQ(Listed(), c.listed);
        EXPECT_EQ(VGA_SongListCount, int(c.listed.size()));
        // Adding 8 before dividing by 9 rounds up: 4 songs make 12 / 9 = 1 page, 12 songs make 20
        // / 9 = 2, and an empty list makes 0.
        EXPECT_EQ(VGA_SongTPage, int(c.listed.size() + 8) / 9);
        EXPECT_EQ(VGA_Current_Page, 0);
        // The entries behind the list must be zero, so nothing of a longer earlier list stays
        // behind. Every 997th entry is sampled.
        for (int i = VGA_SongListCount; i < SEARCH_RESULT_MAX; i += 997) ASSERT_EQ(search_song_result[i], 0) << i;
        uint32_t* masks[] = {&g_spare_mask_bit, &g_bihua_mask_bit, &g_words_mask_bit, &g_number_mask_bit,
                             &g_korea_mask_bit};
        for (uint32_t* m : masks) {
            // With a null mask in the case no pointer compares equal, so all five must be
            // untouched.
            uint32_t want = m == c.mask ? c.mask_value : kUntouched;
            EXPECT_EQ(*m, want) << "mask " << (m - masks[0]);
        }
        EXPECT_EQ(g_tmp_mask_bit, c.tmp ? c.mask_value : kUntouched);
    }
}

TEST_F(SongQuery, EveryLanguageCode) {
    const std::string codes = "12345678ABE";
    // Replaces the fixture with one song per code. The last digit of the number wraps at ten, so
    // songs 0 and 10 share 70000000; the check below therefore goes by index and not by number.
    g_TotalSong = int(codes.size());
    for (size_t i = 0; i < codes.size(); ++i)
        g_SongData[i] = Record(Song{"7000000" + std::to_string(i % 10), "SONG", codes[i]});
    for (size_t i = 0; i < codes.size(); ++i) {
        // Digits have no lower case and simply run twice; 'A', 'B' and 'E' are also typed as 'a',
        // 'b' and 'e', and the query must write the capital back.
        for (char typed : {codes[i], char(tolower(codes[i]))}) {
            SCOPED_TRACE(typed);
            g_VGA_Current_Language = typed;
            VGA_Make_SongList(3, 0);
            ASSERT_EQ(VGA_SongListCount, 1);
            EXPECT_EQ(search_song_result[0], int(i));
            EXPECT_EQ(g_VGA_Current_Language, codes[i]);
        }
    }
}

TEST_F(SongQuery, WritesTheUpperCaseLanguageAndTheStrokesTyped) {
    g_VGA_Current_Language = 'e';
    VGA_Make_SongList(3, 0);
    EXPECT_EQ(g_VGA_Current_Language, 'E');

    // The glyph rule cuts the stroke digits to the strokes typed; the row rule does not.
    ResetInputs();
    g_vga_navigation_flag = 1;
    // Three digits but only four glyph bytes, which is two strokes: the glyph rule drops the last
    // digit and searches for "22".
    SetStrokes("223", Glyphs("22"));
    VGA_Make_SongList(2, 0);
    EXPECT_STREQ(g_VGA_Bihua_Input, "22");
    EXPECT_EQ(Listed(), (std::vector<std::string>{"00010001", "00010012", "40000001"}));
    // Typed again because the query above has shortened the digits in place.
    SetStrokes("223", Glyphs("22"));
    VGA_Make_SongList(7, 0);
    EXPECT_STREQ(g_VGA_Bihua_Input, "223");
}

TEST_F(SongQuery, TypesThatRebuildNothingKeepTheListAndRedoMasks) {
    SetInput("z");
    VGA_Make_SongList(2, 0);
    // A copy, since the loop compares the global list with it after more queries have run.
    const auto kept = Listed();
    ASSERT_EQ(kept.size(), 4u);
    // The list stays, but pages and masks are worked out anew. The mask is that of the first
    // initial, z, and not g, s, j and a as the type 2 query gives for the typed "z".
    for (int type : {0, 4, 5, 6, 13, 14, 16, 18, 22, 99, -1}) {
        SCOPED_TRACE(type);
        g_spare_mask_bit = g_tmp_mask_bit = kUntouched;
        VGA_Current_Page = 1;
        VGA_Make_SongList(type, 0);
        EXPECT_EQ(Listed(), kept);
        EXPECT_EQ(VGA_SongTPage, 1);
        EXPECT_EQ(VGA_Current_Page, 0);
        // The masks of the empty input over the list: all four begin with z.
        EXPECT_EQ(g_spare_mask_bit, Letters("z"));
        EXPECT_EQ(g_tmp_mask_bit, Letters("z"));
    }
}

TEST_F(SongQuery, KeyHighlightIsPutBack) {
    // Both start away from -1, or the checks could not tell a reset from no write at all.
    g_old_light_index = 4;
    g_old_other_light_index = 2;
    VGA_Make_SongList(2, 0);
    EXPECT_EQ(g_old_light_index, -1);
    EXPECT_EQ(g_old_other_light_index, -1);
}

TEST_F(SongQuery, PagesOfNine) {
    for (int n : {0, 1, 9, 10, 18, 19, 300}) {
        SCOPED_TRACE(n);
        // Type 11 takes its length from this count and its songs from PlayedList, so both are
        // filled before the query; the twelve fixture songs repeat to reach 300.
        PlayedSong_Count = uint16_t(n);
        for (int i = 0; i < n; ++i) PlayedList[i] = g_SongData[i % 12];
        VGA_Make_SongList(11, 0);
        EXPECT_EQ(g_SongBuffer, PlayedList);
        EXPECT_EQ(VGA_SongListCount, n);
        EXPECT_EQ(VGA_SongTPage, n == 0 ? 0 : n <= 9 ? 1 : n <= 18 ? 2 : n == 19 ? 3 : 34);
    }
    // The base SetUp does not reset this count, so it would carry over into the next test.
    PlayedSong_Count = 0;
}

TEST_F(SongQuery, CatalogueScanWaitsForTheCloudMerge) {
    // Taken before the thread starts, so the query is certain to find the merge lock held.
    pthread_mutex_lock(&cloud_local_muex);
    std::atomic<bool> done{false};
    std::thread query([&] {
        VGA_Make_SongList(2, 0);
        done = true;
    });
    // The query takes the result lock and then waits for the merge: a reader
    // of the page waits with it.
    bool result_held = boxtest::WaitFor([] {
        // A failed trylock means the query thread has the result lock. A successful one is undone
        // at once, or the poll itself would keep the query out.
        if (pthread_mutex_trylock(&g_query_result_muex) != 0) return true;
        pthread_mutex_unlock(&g_query_result_muex);
        return false;
    });
    // Not an ASSERT: returning here would skip the unlock and the join, and destroying a thread
    // that is still joinable ends the program.
    EXPECT_TRUE(result_held);
    Host_SleepMs(20);
    EXPECT_FALSE(done.load());
    // Must come before the join, as the query cannot finish while this lock is held.
    pthread_mutex_unlock(&cloud_local_muex);
    query.join();
    EXPECT_TRUE(done.load());
    EXPECT_EQ(VGA_SongListCount, 12);
}

// A cloud merge beside repeated queries: the merge changes the catalogue's
// last record and count under the merge lock, and every scan of the
// catalogue reads them under that lock too (ThreadSanitizer reports a scan
// that does not).
TEST_F(SongQuery, CatalogueScansBesideACloudMergeReadAWholeCatalogue) {
    std::atomic<bool> stop{false};
    std::atomic<int> merges{0};
    std::thread merge([&] {
        for (int k = 0; !stop; ++k) {
            pthread_mutex_lock(&cloud_local_muex);
            // Slot 12 lies just behind the twelve fixture songs, so the merge never changes one of
            // them.
            g_SongData[12] = g_SongData[k % 12];
            memcpy(g_SongData[12].number, "4000000", 7);
            // The last digit runs from '2' to '9', so the number never equals 40000001, the cloud
            // song of the fixture.
            g_SongData[12].number[7] = char('2' + k % 8);
            // The count swings between 12 and 13, which is why the queries below accept exactly
            // these two lengths.
            g_TotalSong = 12 + (k & 1);
            pthread_mutex_unlock(&cloud_local_muex);
            ++merges;
        }
    });
    // Waits for the first merge so that the queries really run beside the other thread.
    ASSERT_TRUE(boxtest::WaitFor([&] { return merges.load() > 0; }));
    // Goes on until there have been both 300 queries and 100 merges, whichever of the two threads
    // is faster.
    for (int k = 0; k < 300 || merges.load() < 100; ++k) {
        VGA_Make_SongList(2, 0);
        ASSERT_TRUE(VGA_SongListCount == 12 || VGA_SongListCount == 13) << VGA_SongListCount;
    }
    stop = true;
    merge.join();
    // Needs no lock, since the merge thread has been joined.
    g_TotalSong = 12;
}

}  // namespace

namespace {

// The download thread rebuilds the stroke index after a merge; row-rule
// queries beside it always see a whole index.
TEST_F(SongQuery, RowRuleBesideIndexRebuilds) {
    // Kind 1 with type 7 matches strokes through the index rows, the data that the other thread
    // keeps rebuilding.
    g_vga_navigation_flag = 1;
    g_VGA_Current_Songtype = '1';
    std::atomic<bool> stop{false};
    std::thread rebuild([&] {
        while (!stop) Get_SongStrokeData();
    });
    for (int k = 0; k < 200; ++k) {
        SetStrokes("3", Glyphs("3"));
        VGA_Make_SongList(7, 0);
        // Song 11 has a row once the index is rebuilt; 周 (3) is listed either way.
        ASSERT_GE(VGA_SongListCount, 1);
        // Of the songs with type '1', 中国人 and 山中 begin with stroke 2 and the Korean row is zero,
        // so only 周杰伦 matches stroke 3. A half-built index would lose it or put another song
        // first.
        ASSERT_EQ(Number(g_SongData[search_song_result[0]]), "30000001");
    }
    stop = true;
    rebuild.join();
}

}  // namespace
