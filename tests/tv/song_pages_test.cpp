// The song-selection pages in process: the list builders on small catalogues,
// paging and chunk reloads, ordering and collecting from a song list, the
// smart-delete picker's marks, the menus' keys and every Return.
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "import/import.h"
#include "nexus_host.h"
#include "tv_rig.h"

namespace {

using tvtest::Record;

// Positional initializers fill this in declaration order: number, name, language, words, spell,
// type, dance, singer. A field inserted in the middle would silently shift the values of the calls
// below. The pointers are borrowed, so the strings need only live until Make returns.
struct SongSpec {
    const char* number;
    const char* name;
    char language = '1';
    char words = '1';
    const char* spell = "";
    char type = '1';
    char dance = '1';
    const char* singer = "";
};

// Turns a spec into a full record on top of what Record fills in. Text fields take at most 10
// bytes and no terminator, so bytes beyond the text keep what Record put there.
SongData Make(const SongSpec& s) {
    SongData r = Record(s.number, s.name, s.language);
    r.word_count = s.words;
    memcpy(r.song_spelling, s.spell, strnlen(s.spell, 10));
    r.song_type = s.type;
    r.dance = s.dance;
    memcpy(r.singer, s.singer, strnlen(s.singer, 10));
    // Cleared here so that a test which needs marks sets them itself: the low bits and the high
    // nibble of this byte mean different things to the smart-delete picker.
    r.flag = 0;  // no smart-delete bits
    return r;
}

// Numbers are compared as 8 characters, so the value is zero-padded; the callers stay within 8
// digits.
std::string Num(int i) {
    char b[16];
    snprintf(b, sizeof b, "%08d", i);
    return b;
}

// n songs of one singer, numbered from `first`.
std::vector<SongData> Many(int n, int first = 10000000, const char* singer = "Kim") {
    // Entry i has the number first + i, so a test can name the song expected at a catalogue
    // position: with the default start, position 96 is Num(10000096).
    std::vector<SongData> v;
    for (int i = 0; i < n; ++i) {
        // Both strings must be named locals: the spec passed to Make holds only their character
        // pointers.
        std::string num = Num(first + i), name = "Song " + std::to_string(i);
        v.push_back(Make({num.c_str(), name.c_str(), '1', '2', "SS", '1', '1', singer}));
    }
    return v;
}

// Builds a blank-padded singer record. The code must have at least 4 characters, since 4 bytes are
// copied without looking at the length; name and spelling are cut at 10 and 5 bytes and carry no
// terminator.
SingerData Singer(const char* code, const char* name, const char* spell) {
    SingerData s;
    memset(&s, ' ', sizeof s);
    memcpy(s.code, code, 4);
    memcpy(s.name, name, strnlen(name, 10));
    memcpy(s.spelling, spell, strnlen(spell, 5));
    return s;
}

// Drives the page functions directly. They communicate through globals (TVMenu as the current
// page, the page and chunk counters, the chosen language or type), so each test sets those its
// call reads and then checks the ones it changed.
class SongPages : public tvtest::TvRig {
  protected:
    // The base set-up runs first, then the globals these pages read are put in a known state,
    // because a test before this one in the same process may have left them changed. The singer
    // and stroke tables are only remembered, for TearDown to put back.
    void SetUp() override {
        TvRig::SetUp();
        NLanguage = 0;
        Insert_Flag = 0;
        MyLove_Collect = 0;
        TVMenu_Tmp = 0;
        g_registration_flag = 0;
        new_delete_method = 1;
        new_delete_flag = 0;
        new_delete_process = 0;
        delete_list_select = 0;
        SongAPage = 0;
        SongNPage = 0;
        SongTPage = 0;
        SongListCount = 0;
        memset(TV_SpellInput, 0, sizeof TV_SpellInput);
        saved_singers_ = g_SingerData;
        saved_singer_count_ = g_TotalSinger;
        saved_stroke_ = g_StrokeData;
        saved_rows_ = g_StrokeRows;
    }
    // The globals may point into singers_ or into a vector local to a test that has already ended,
    // so the old pointers and their counts go back together, before the base class takes down the
    // rest.
    void TearDown() override {
        g_SingerData = saved_singers_;
        g_TotalSinger = saved_singer_count_;
        g_StrokeData = saved_stroke_;
        g_StrokeRows = saved_rows_;
        SetupPageFlag = 0;
        g_registration_flag = 0;
        TvRig::TearDown();
    }
    // The records are copied into a member because the global keeps a bare pointer to them: a
    // caller may pass a temporary, and the data stays valid until the next call or the end of the
    // fixture.
    void Singers(const std::vector<SingerData>& s) {
        singers_ = s;
        g_SingerData = singers_.data();
        g_TotalSinger = uint16_t(singers_.size());
    }
    // Numbers of the chunk's first `n` entries.
    std::vector<std::string> Chunk(int n) const {
        // SongListCount counts the whole list, while g_SongList holds one chunk of it. The second
        // bound stops a longer list from reading past the array. The length 8 is given because the
        // number field is followed directly by other record data.
        std::vector<std::string> out;
        for (int i = 0; i < n && i < TV_CHUNK; ++i) out.emplace_back(g_SongList[i].number, 8);
        return out;
    }
    // The singer counterpart of Chunk: names come back at their full 10 characters, so expected
    // values must include the trailing blanks.
    std::vector<std::string> SingerChunk(int n) const {
        std::vector<std::string> out;
        for (int i = 0; i < n && i < TV_CHUNK; ++i) out.emplace_back(SingerList[i], 10);
        return out;
    }
    // A list built from a menu page, then shown as page `code`.
    void Open(int menu, int code, int type, char ch) {
        // The order matters. Make_SongList looks at TVMenu to tell a fresh build from a reload, so
        // it runs while the menu page is still current; only then does the page code change to
        // that of the list and the first page get drawn.
        TVMenu = menu;
        MainMenu_Flag = 1;
        SongAPage = 0;
        ChineseMenu_Type = ch;
        Make_SongList(type, ch);
        TVMenu = code;
        TVShow_SongList(0);
    }

    std::vector<SingerData> singers_;
    SingerData* saved_singers_ = nullptr;
    uint16_t saved_singer_count_ = 0;
    uint8_t* saved_stroke_ = nullptr;
    int saved_rows_ = 0;
};

// ---- Builders ------------------------------------------------------------

TEST_F(SongPages, LanguageSubFiltersAndTheCloudMark) {
    // Korean 가 (B0A1) and 나 (B3AA).
    const char ga[] = "\xb0\xa1Song", na[] = "\xb3\xaaSong";
    // Each record is there for one filter: two names on A in different case, Korean syllables in
    // different groups, and word counts on both sides of nine. The count is one character, so ten
    // is ':' (the character after '9').
    std::vector<SongData> songs = {
        Make({"00000001", "apple", '4', '5'}),   Make({"00000002", "Angel", '4', '5'}),
        Make({"00000003", "Bird", '4', '4'}),    Make({"00000004", ga, '6', '3'}),
        Make({"00000005", na, '6', '3'}),        Make({"00000006", "Nine", '1', '9'}),
        Make({"00000007", "Ten", '1', ':'}),     Make({"00000008", "Two", '1', '2'}),
        Make({"00000009", "Cloud", '1', '9'}),   Make({"00000010", "Malay", 'A', '5'}),
        Make({"00000011", "Viet", 'E', '4'}),
    };
    // Index 8 is 00000009, a Mandarin song of nine words. Without the mark it would belong to the
    // results for '1' with '9' and with '0', so its absence there shows that the mark alone keeps
    // it out.
    songs[8].background[2] = 'S';  // only on the cloud server
    Catalogue(songs);
    struct Case {
        char language;
        char ch;
        std::vector<std::string> want;
    } cases[] = {
        {'4', 'A', {"00000001", "00000002"}},
        {'4', 'B', {"00000003"}},
        {'4', '[', {"00000001", "00000002", "00000003"}},
        {'4', '0', {"00000001", "00000002", "00000003"}},
        {'A', 'M', {"00000010"}},
        {'6', 0, {"00000004"}},
        {'6', 1, {"00000005"}},
        {'6', '0', {"00000004", "00000005"}},
        {'1', '9', {"00000006", "00000007"}},  // nine and more; the cloud song never
        {'1', '2', {"00000008"}},
        {'1', '0', {"00000006", "00000007", "00000008"}},
        {'E', '4', {"00000011"}},
        {'0', '0', {}},
        {'9', '0', {}},
    };
    // The second key means something different for each language: a first letter for '4' and 'A',
    // a syllable group for '6', a word count for '1' and 'E'. '0' lifts the restriction, and '['
    // does the same for letters.
    for (const Case& c : cases) {
        NLanguage = c.language;
        TVMenu = 3;
        SongAPage = 0;
        Make_SongList(3, c.ch);
        EXPECT_EQ(int(c.want.size()), SongListCount) << c.language << " " << int(c.ch);
        EXPECT_EQ(c.want, Chunk(SongListCount)) << c.language << " " << int(c.ch);
    }
}

TEST_F(SongPages, TypeSpellingLetterGroupStrokesSongTypeAndDance) {
    // The spellings are chosen to tell prefix matching from equality: "AB" must find AB and abc
    // but not A. Song 4 starts with a blank, so only the empty input finds it, and song 3 is
    // spelled in lower case to show that case is ignored.
    Catalogue({Make({"00000001", "ab", '1', '2', "AB"}), Make({"00000002", "a", '1', '1', "A"}),
               Make({"00000003", "abc", '1', '3', "abc", '2', '3'}), Make({"00000004", "bl", '1', '2', " B"}),
               Make({"00000005", "ko", '6', '2', "KO"}), Make({"00000006", "de", '1', '2', "DE", '2', '5'})});
    struct Case {
        int menu;
        const char* input;
        char ch;
        std::vector<std::string> want;
    } cases[] = {
        {21, "a", '0', {"00000001", "00000002", "00000003"}},
        {21, "AB", '0', {"00000001", "00000003"}},
        {21, "ABC", '0', {"00000003"}},
        {21, "ab", '2', {"00000001"}},  // word count 2 only
        {21, "", '0', {"00000001", "00000002", "00000003", "00000004", "00000005", "00000006"}},
        {21, "B", '0', {}},  // a spell that begins with a blank never matches
        {215, "AB", '0', {"00000001", "00000003"}},
        {31, "AB", '0', {}},  // type 2 elsewhere finds nothing
    };
    // The input goes in through TV_SpellInput, the buffer the spelling page fills, while the
    // second argument of Make_SongList carries the word count: "ab" with '2' keeps song 1 and
    // drops song 3, which has three words.
    for (const Case& c : cases) {
        TVMenu = c.menu;
        snprintf(TV_SpellInput, sizeof TV_SpellInput, "%s", c.input);
        SongAPage = 0;
        Make_SongList(2, c.ch);
        EXPECT_EQ(c.want, Chunk(SongListCount)) << c.menu << " " << c.input;
    }
    EXPECT_STREQ("AB", TV_SpellInput) << "upper-cased in place";

    // First-letter group 3 is DEF; group 0 ABC.
    TVMenu = 22;
    // With QSpare at 1 only the spelling DE qualifies. Back at 0 the three spellings on A are
    // counted; the one that starts with a blank and KO stay out.
    QSpare = 1;
    Make_SongList(2, '0');
    EXPECT_EQ((std::vector<std::string>{"00000006"}), Chunk(SongListCount));
    QSpare = 0;
    Make_SongList(2, '0');
    EXPECT_EQ(3, SongListCount);

    // Song type 2 and dance 5.
    TVMenu = 4;
    // Songs 3 and 6 both have type '2'. The extra '3' in the second build is a word count, which
    // only song 3 has.
    NSongTypeMenu = '2';
    Make_SongList(4, '0');
    EXPECT_EQ((std::vector<std::string>{"00000003", "00000006"}), Chunk(SongListCount));
    Make_SongList(4, '3');
    EXPECT_EQ((std::vector<std::string>{"00000003"}), Chunk(SongListCount));
    TVMenu = 5;
    NDanceMenu = '5';
    Make_SongList(5, '0');
    EXPECT_EQ((std::vector<std::string>{"00000006"}), Chunk(SongListCount));

    // Strokes: rows of the index, read only below the row count; Korean songs never.
    std::vector<uint8_t> rows(6 * STROKE_ROW_LEN, 0);
    // Row i belongs to the song at catalogue position i, and its strokes start at the first byte.
    // For the query 1 2, songs 1 and 3 match as prefixes, song 2 is too short and song 4 has the
    // order reversed.
    const char* song_strokes[6] = {"12", "1", "123", "21", "12", "12"};
    for (int i = 0; i < 6; ++i) memcpy(&rows[size_t(i) * STROKE_ROW_LEN], song_strokes[i], strlen(song_strokes[i]));
    g_StrokeData = rows.data();
    // The buffer really holds a matching sixth row, so a builder that ignored the row count would
    // list song 6 and fail the check instead of reading stray memory. Song 5 matches too, but is
    // left out as Korean.
    g_StrokeRows = 5;  // song 6 has no row
    TVMenu = 23;
    // Five bytes: two characters of two bytes each and the terminator.
    memcpy(TV_SpellInput, "\xd2\xbb\xd8\xad", 5);  // 一 丨: strokes 1 2
    Make_SongList(2, '0');
    EXPECT_EQ((std::vector<std::string>{"00000001", "00000003"}), Chunk(SongListCount));
    EXPECT_EQ(1, SongTPage);
}

TEST_F(SongPages, ChunksAndPageCounts) {
    struct Case {
        int n;
        int pages;
    } cases[] = {{96, 16}, {97, 17}, {12, 2}, {13, 3}, {0, 0}, {6, 1}};
    // A page has 6 rows and the total is rounded up: 96 songs fill 16 pages, 97 need a 17th, and
    // an empty list has 0. SongNPage starts at 5 to show that a build from the menu page puts it
    // back to 0.
    for (const Case& c : cases) {
        Catalogue(Many(c.n));
        // The chosen singer is compared as a padded name, so the literal has 10 characters and the
        // copy of 11 brings its terminator along.
        memcpy(NSinger, "Kim       ", 11);
        TVMenu = 11;
        SongAPage = 0;
        SongNPage = 5;
        Make_SongList(1, '0');
        EXPECT_EQ(c.n, SongListCount);
        EXPECT_EQ(c.pages, SongTPage) << c.n;
        EXPECT_EQ(0, SongNPage);
        // 97 is one more than a chunk of 96 holds: the first chunk ends with song 10000095, and
        // the last song is alone in chunk 1.
        if (c.n == 97) {
            EXPECT_EQ(Num(10000095), std::string(g_SongList[95].number, 8));
            // The catalogue index rides in bytes 66-67.
            EXPECT_EQ(95, uint8_t(g_SongList[95].crlf[0]) | uint8_t(g_SongList[95].crlf[1]) << 8);
            TVMenu = 111;  // a reload from the list page keeps the counters
            // Page 16 starts at list position 16 * 6 = 96, the first of chunk 1. After the reload
            // SongListCount must still be 97, the length of the whole list, although the chunk
            // holds a single song.
            SongNPage = 16;
            SongAPage = 1;
            Make_SongList(1, '0');
            EXPECT_EQ(97, SongListCount);
            EXPECT_EQ(Num(10000096), std::string(g_SongList[0].number, 8));
            EXPECT_EQ(16, SongNPage);
            EXPECT_EQ(17, SongTPage);
        }
    }
}

TEST_F(SongPages, DeletePickingCountsAndMarkedList) {
    std::vector<SongData> songs = Many(5);
    // The two halves of the flag byte are tested apart: song 1 has only low bits, songs 2 and 3
    // only high ones. Method 2 drops song 1 and keeps the other two, so it looks at the low half
    // alone.
    songs[1].flag = 0x01;  // low bits: already in a delete list
    songs[2].flag = 0x10;  // marked
    songs[3].flag = 0x20;  // deleted meanwhile
    Catalogue(songs);
    memcpy(NSinger, "Kim       ", 11);
    // This page number puts the song lists into picking mode, where new_delete_method decides what
    // is listed. TearDown sets it back to 0 so that later tests get the ordinary lists.
    SetupPageFlag = 35;
    struct Case {
        int method;
        std::vector<int> want;
    } cases[] = {{1, {0, 1, 2, 3, 4}}, {2, {0, 2, 3, 4}}, {3, {}}, {4, {}}};
    for (const Case& c : cases) {
        new_delete_method = uint8_t(c.method);
        TVMenu = 11;
        SongAPage = 0;
        Make_SongList(1, '0');
        std::vector<std::string> want;
        for (int i : c.want) want.push_back(Num(10000000 + i));
        EXPECT_EQ(want, Chunk(SongListCount)) << "method " << c.method;
    }
    // Type 8: the marked songs, page counters untouched.
    TVMenu = 11;
    // An arbitrary value that the build must leave alone. The list itself takes both 0x10 and
    // 0x20, that is, a high half that is not zero.
    SongTPage = 7;
    Make_SongList(8, ' ');
    EXPECT_EQ((std::vector<std::string>{Num(10000002), Num(10000003)}), Chunk(SongListCount));
    EXPECT_EQ(7, SongTPage);
}

TEST_F(SongPages, DeleteHistoryOfTwoFilesInChunks) {
    std::string five, eight;
    for (int i = 0; i < 50; ++i) {
        char n[6];
        snprintf(n, sizeof n, "%05d", i);
        SongData r = Record((std::string("000") + n).c_str(), "Five");
        // A 5-digit line is the record without its first 3 bytes, which are the leading zeros of
        // the number. The list shows them again, so the first entry reads 00000000.
        five.append(reinterpret_cast<const char*>(&r) + 3, SONG_TXT5_LEN);
    }
    for (int i = 0; i < 200; ++i) {
        SongData r = Record(Num(20000000 + i).c_str(), "Eight");
        char line[SONG_TXT8_LEN];
        // The 8-digit layout comes from the program's own converter. The line is appended by
        // length, since it is a fixed-size record and not a C string.
        song_txt_to_8(&r, line);
        eight.append(line, SONG_TXT8_LEN);
    }
    root_.write("/mnt/net1/vod_tarn/del_historylist.txt", five);
    root_.write("/mnt/net1/vod_tarn/del_historylist_8.txt", eight);
    SongTPage = 3;
    SongAPage = 0;
    // The two files form one list, the 5-digit records first. Chunk 0 takes all 50 of them and 96
    // - 50 = 46 of the 8-digit ones, so its last slot holds 20000045.
    Make_SongList(9, ' ');
    EXPECT_EQ(250, SongListCount) << "the whole history, so rows past the first chunk show";
    EXPECT_EQ("00000000", std::string(g_SongList[0].number, 8));
    EXPECT_EQ("00000049", std::string(g_SongList[49].number, 8));
    EXPECT_EQ(Num(20000000), std::string(g_SongList[50].number, 8));
    EXPECT_EQ(Num(20000045), std::string(g_SongList[95].number, 8));
    // Chunk 1 starts at list position 96, inside the second file: 96 - 50 = 46 records of it must
    // be skipped. An offset that forgot the first file would start at the wrong song.
    SongAPage = 1;
    Make_SongList(9, ' ');
    EXPECT_EQ(250, SongListCount);
    EXPECT_EQ(Num(20000046), std::string(g_SongList[0].number, 8)) << "the 47th 8-digit record";
    SongAPage = 2;
    Make_SongList(9, ' ');
    EXPECT_EQ(250, SongListCount);
    // Two chunks cover positions 0 to 191, so the last entry, position 249, sits in slot 57 of the
    // third.
    EXPECT_EQ(Num(20000199), std::string(g_SongList[250 - 192 - 1].number, 8));
    // The 8-digit file lost its last records: the list ends where the chunk did.
    root_.write("/mnt/net1/vod_tarn/del_historylist_8.txt", eight.substr(0, 150 * SONG_TXT8_LEN));
    // Still on chunk 2, which starts at 192: with 50 + 150 = 200 records left it gets 8 of them,
    // and the count falls from 250 to 200.
    Make_SongList(9, ' ');
    EXPECT_EQ(200, SongListCount);
    EXPECT_EQ(3, SongTPage) << "the history page keeps its own total";
}

TEST_F(SongPages, SingerCategoriesAndSpelling) {
    // The category is the first character of the code, and several characters can share one: '1'
    // and 'r' open under key 1, and '3', '5', 't' and 'v' under key 3. A code on '0' shows up only
    // under key 8, which takes everyone.
    Singers({Singer("1001", "One", "on"), Singer("3002", "Three", "th"), Singer("5003", "Five", "fi"),
             Singer("t004", "Tee", "te"), Singer("v005", "Vee", "ve"), Singer("4006", "Four", "fo"),
             Singer("0007", "Zero", "ze"), Singer("r008", "Arr", "ar"), Singer("z009", "Zed", "zd")});
    struct Case {
        int menu;
        std::vector<std::string> want;
    } cases[] = {
        {1, {"One       ", "Arr       "}},
        {3, {"Three     ", "Five      ", "Tee       ", "Vee       "}},
        {4, {"Four      "}},
        {7, {"Zed       "}},
        {8, {"One       ", "Three     ", "Five      ", "Tee       ", "Vee       ", "Four      ", "Zero      ",
             "Arr       ", "Zed       "}},
        {9, {}},
    };
    for (const Case& c : cases) {
        TVMenu = 1;
        SingerAPage = 0;
        Make_SingerList(c.menu);
        EXPECT_EQ(c.want, SingerChunk(SingerListCount)) << c.menu;
    }
    // A code beginning with '0' is listed for any spelling; the input is shown upper-cased.
    for (const char* input : {"T", "th", "QQQ", "zz"}) {
        TVMenu = 21;
        snprintf(TV_SpellInput, sizeof TV_SpellInput, "%s", input);
        SingerAPage = 0;
        // The input is matched against the start of the spelling without regard to case: "T" finds
        // th and te. Zero is spelled ze, so for "QQQ" and "zz" only its code can bring it into the
        // list.
        Make_SingerListSpare();
        std::vector<std::string> got = SingerChunk(SingerListCount);
        EXPECT_NE(std::find(got.begin(), got.end(), "Zero      "), got.end()) << input;
        if (!strcmp(input, "T")) {
            EXPECT_EQ((std::vector<std::string>{"Three     ", "Tee       ", "Zero      "}), got);
        }
        if (!strcmp(input, "QQQ")) {
            EXPECT_EQ(1u, got.size());
        }
        for (char* p = TV_SpellInput; *p; ++p) EXPECT_TRUE(*p < 'a' || *p > 'z') << TV_SpellInput;
    }
    EXPECT_EQ(1, SingerTPage);

    // Strokes: the singer columns of the index, rows only below the count.
    std::vector<uint8_t> rows(9 * STROKE_ROW_LEN, 0);
    const char* strokes[9] = {"12", "1", "123", "21", "12", "3", "12", "2", "12"};
    // The singer's strokes start 10 bytes into the row, after those of the song. Row 9 matches as
    // well but lies beyond the count of 8, so Zed must not appear.
    for (int i = 0; i < 9; ++i) memcpy(&rows[size_t(i) * STROKE_ROW_LEN + 10], strokes[i], strlen(strokes[i]));
    g_StrokeData = rows.data();
    g_StrokeRows = 8;  // singer 9 has no row
    memcpy(TV_SpellInput, "\xd2\xbb\xd8\xad", 5);  // strokes 1 2
    for (int menu : {23, 25}) {
        TVMenu = menu;
        SingerAPage = 0;
        // A value no build here would compute: four singers fit on one page. It turns into 1 when
        // the build comes from page 23 and survives the one from page 25, the list page.
        SingerTPage = 9;
        Make_SingerListSpare();
        EXPECT_EQ((std::vector<std::string>{"One       ", "Five      ", "Vee       ", "Zero      "}),
                  SingerChunk(SingerListCount));
        EXPECT_EQ(menu == 23 ? 1 : 9, SingerTPage) << "pages set only from the input page";
    }
}

// ---- Song list page ---------------------------------------------------------

TEST_F(SongPages, PagingWrapsAndReloadsChunks) {
    Catalogue(Many(100));
    memcpy(NSinger, "Kim       ", 11);
    Open(11, 111, 1, '0');
    EXPECT_EQ(17, SongTPage);
    // The key names run against the direction: KEY_PAGE_DOWN goes to the previous page and
    // KEY_PAGE_UP to the next. From page 0 the step back wraps to page 16, whose first song is at
    // position 96, so chunk 1 is loaded and 100 - 96 = 4 rows remain.
    Proc_TVSongList(KEY_PAGE_DOWN);  // key 26 on the first page
    EXPECT_EQ(16, SongNPage);
    EXPECT_EQ(1, SongAPage);
    EXPECT_EQ(4, SongCLimit);
    EXPECT_EQ(Num(10000096), std::string(g_SongList[0].number, 8)) << "chunk 1 holds songs 97 to 100";
    Proc_TVSongList(KEY_PAGE_UP);  // and on: back to page 1 and chunk 0
    EXPECT_EQ(0, SongNPage);
    EXPECT_EQ(0, SongAPage);
    EXPECT_EQ(Num(10000000), std::string(g_SongList[0].number, 8));
    for (int i = 0; i < 16; ++i) Proc_TVSongList(KEY_PAGE_UP);
    EXPECT_EQ(16, SongNPage);
    EXPECT_EQ(1, SongAPage);
    // Page 15 covers positions 90 to 95, the last of chunk 0. Stepping back over the border must
    // reload that chunk, or the rows would come from the four songs of chunk 1.
    Proc_TVSongList(KEY_PAGE_DOWN);
    EXPECT_EQ(15, SongNPage);
    EXPECT_EQ(0, SongAPage);
    EXPECT_EQ(Num(10000090), std::string(g_SongList[90].number, 8));

    // Six songs fill exactly one page, so paging stays on it with 6 rows; a seventh makes a second
    // page with a single row.
    for (int n : {6, 7}) {
        Catalogue(Many(n));
        Open(11, 111, 1, '0');
        Proc_TVSongList(KEY_PAGE_UP);
        EXPECT_EQ(n == 6 ? 0 : 1, SongNPage) << n;
        EXPECT_EQ(n == 6 ? 6 : 1, SongCLimit) << n;
        Proc_TVSongList(KEY_PAGE_UP);
        EXPECT_EQ(0, SongNPage) << n << ": wraps";
        Proc_TVSongList(KEY_PAGE_DOWN);
        EXPECT_EQ(n == 6 ? 0 : 1, SongNPage) << n;
    }
    // An empty list shows no rows and pages nowhere.
    Catalogue({});
    // With no pages there is nothing to wrap around to: the page number must stay 0 in both
    // directions instead of becoming -1.
    Open(11, 111, 1, '0');
    EXPECT_EQ(0, SongCLimit);
    TVShow_SongList(1);
    TVShow_SongList(2);
    EXPECT_EQ(0, SongNPage);
}

TEST_F(SongPages, OrderingAppendsPlaysNextAndCutsAFiller) {
    Catalogue(Many(8));
    memcpy(NSinger, "Kim       ", 11);
    Open(11, 111, 1, '0');
    {
        // Append with the idle clip playing: the one entry cuts it.
        tvtest::PlayerStandIn player;
        F9_Flag = 1;
        Proc_TVSongList('2');
        EXPECT_EQ((std::vector<std::string>{Num(10000001)}), Listed());
        EXPECT_EQ((std::vector<uint8_t>{KEY_NEXT_SONG}), player.taken());
        EXPECT_EQ(0, F9_Flag);
        EXPECT_GT(Near(83, 110, 200, 32, 0xFFFFFF00), 30) << "row 2 in yellow";
        EXPECT_GT(Near(60, 300, 400, 32, 0xFFFFFF00), 30) << "the message line";
        EXPECT_GT(TVSelectSongTime.load(), 0);
    }
    {
        // The song plays; one more is appended: nothing is cut.
        tvtest::PlayerStandIn player;
        Proc_TVSongList('3');
        EXPECT_EQ((std::vector<std::string>{Num(10000001), Num(10000002)}), Listed());
        EXPECT_TRUE(player.taken().empty());
    }
    {
        // Play next while a public-play song plays: 95 once, the song goes next.
        tvtest::PlayerStandIn player;
        F9_Flag = 1;
        // Arms play-next for a single order: Insert_Flag goes to 1 here and back to 0 with the
        // digit. The list was songs 1 and 2 (by index), and index 4 lands between them, right
        // behind the current entry.
        Proc_TVSongList(KEY_PRIORITY);
        EXPECT_EQ(1, Insert_Flag);
        Proc_TVSongList('5');
        EXPECT_EQ(0, Insert_Flag);
        EXPECT_EQ(Num(10000004), Listed()[1]);
        EXPECT_EQ((std::vector<uint8_t>{KEY_NEXT_SONG}), player.taken());
        EXPECT_GT(Near(83, 215, 200, 32, 0xFF00FE00), 30) << "row 5 in green";
    }
    // A digit above the rows of the page orders nothing.
    SongCLimit = 2;
    Proc_TVSongList('4');
    EXPECT_EQ(3u, Listed().size());
}

TEST_F(SongPages, AFullListShowsTheNoticeAndOrdersNothing) {
    Catalogue(Many(8));
    memcpy(NSinger, "Kim       ", 11);
    ResetList(24, 0);
    // 24 entries fill the play list. The catalogue has only 8 songs, so each goes in three times,
    // which the list accepts.
    for (int i = 0; i < 24; ++i) ASSERT_EQ(0, PlayList_Append(&songs_[i % 8]));
    Open(11, 111, 1, '0');
    Proc_TVSongList('1');
    EXPECT_EQ(24, OrderSongCount);
    // The notice was taken down again: the area is the panel as before.
    EXPECT_EQ(0, Count(130, 150, 148, 32, 0xFFFF0000));
}

TEST_F(SongPages, CollectingRefusesAtTheLimitAndDuplicates) {
    Catalogue(Many(8));
    memcpy(NSinger, "Kim       ", 11);
    Open(11, 111, 1, '0');
    snprintf(g_Register_Number, sizeof g_Register_Number, "%s", "5551");
    g_registration_flag = 1;
    g_collection_song_count = 0;
    // The collection file is created in this directory when the first song is collected; its name
    // carries the registration number set above.
    Box_mkdir("/mnt/vod_tarn/collection", 0755);
    // Row 3 ordered before collecting is switched on.
    Proc_TVSongList('3');
    ASSERT_EQ(1, OrderSongCount);
    Proc_TVSongList(KEY_LEFT);
    ASSERT_EQ(1, MyLove_Collect);
    EXPECT_EQ(111, TVMenu) << "logged in: the page stays";
    Proc_TVSongList('1');
    EXPECT_EQ(1, g_collection_song_count);
    EXPECT_EQ(1, OrderSongCount) << "nothing ordered";
    // The collected row in yellow like the ordered one beside it; the row
    // between them, neither, in blue.
    const uint32_t yellow = 0xFFFFFF00, blue = 0xFF0000FF;
    EXPECT_GT(Near(83, 75, 200, 32, yellow), 30) << "row 1, collected";
    EXPECT_EQ(Near(83, 75, 200, 32, blue), 0) << "row 1, collected";
    EXPECT_GT(Near(83, 110, 200, 32, blue), 30) << "row 2";
    EXPECT_EQ(Near(83, 110, 200, 32, yellow), 0) << "row 2";
    EXPECT_GT(Near(83, 145, 200, 32, yellow), 30) << "row 3, ordered";
    // Exactly one full record has been written, so the collecting reached the disk and not just
    // the counter.
    EXPECT_EQ(sizeof(SongData), root_.read("/mnt/vod_tarn/collection/love5551_8.txt").size());
    Proc_TVSongList('1');
    EXPECT_EQ(1, g_collection_song_count) << "a duplicate";
    // The counter is set to the limit directly instead of collecting that many songs. Row 2 is not
    // in the collection yet, so only the limit can refuse it.
    g_collection_song_count = COLLECTION_MAX;
    Proc_TVSongList('2');
    EXPECT_EQ(COLLECTION_MAX, g_collection_song_count);
    g_collection_song_count = 0;
    g_registration_flag = 0;

    // Not logged in: the toggle opens the login page and remembers the list.
    MyLove_Collect = 0;
    // Either side key switches collecting on. Without a login TVMenu goes to page 8, and
    // TVMenu_Tmp keeps 111 as the list to come back to.
    Proc_TVSongList(KEY_RIGHT);
    EXPECT_EQ(8, TVMenu);
    EXPECT_EQ(111, TVMenu_Tmp);
}

TEST_F(SongPages, ReturnGoesToTheParent) {
    Catalogue({Make({"00000001", "Apple", '4', '5', "A", '3', '2', "Kim"}),
               Make({"00000002", "Nine", '1', '9', "N", '3', '2', "Kim"}),
               Make({"00000003", "Thai", '7', '2', "T", '3', '2', "Kim"})});
    memcpy(NSinger, "Kim       ", 11);
    struct Case {
        int code;
        char language;
        int parent;
    } cases[] = {
        {111, 0, 11},  {181, 0, 18},  {241, 0, 24},  {251, 0, 25},  {210, 0, 21},  {220, 0, 22},
        {230, 0, 23},  {319, '1', 31}, {339, '3', 33}, {350, '5', 3}, {370, 'E', 3},  {380, '8', 3},
        {390, '7', 3}, {340, '4', 34}, {340, 'A', 34}, {340, 'B', 34}, {360, '6', 36}, {430, 0, 4},
        {520, 0, 5},
    };
    for (const Case& c : cases) {
        NLanguage = c.language;
        NDanceMenu = '2';
        TVMenu = c.code;
        // Both modes are switched on before the key, since leaving a list must end them; otherwise
        // the next list would open with play-next or collecting still active.
        Insert_Flag = 1;
        MyLove_Collect = 1;
        Proc_TVSongList(KEY_RETURN);
        EXPECT_EQ(c.parent, TVMenu) << c.code;
        EXPECT_EQ(0, Insert_Flag);
        EXPECT_EQ(0, MyLove_Collect);
    }
    // A singer list found by spelling returns to the spelling input.
    TVMenu = 24;
    Proc_TVSingerList(KEY_RETURN);
    EXPECT_EQ(21, TVMenu);
    TVMenu = 25;
    Proc_TVSingerList(KEY_RETURN);
    EXPECT_EQ(23, TVMenu);
    TVMenu = 13;
    Proc_TVSingerList(KEY_RETURN);
    EXPECT_EQ(1, TVMenu);
}

TEST_F(SongPages, DeleteMarkLandsOnThePickedSongOfALargeCatalogue) {
    // 70000 songs: index 65536 + 7 shares its low 16 bits with index 7.
    std::vector<SongData> songs = Many(70000, 10000000, "Other");
    // All 10 bytes are written, blanks included; a shorter copy would leave the end of "Other"
    // behind the name.
    memcpy(songs[7].singer, "Kim       ", 10);
    memcpy(songs[65543].singer, "Kim       ", 10);
    Catalogue(songs);
    memcpy(NSinger, "Kim       ", 11);
    SetupPageFlag = 35;
    new_delete_flag = 1;
    Open(11, 111, 1, '0');
    ASSERT_EQ(2, SongListCount);
    // Row 2 is catalogue index 65543. The two index bytes kept in a list entry can only hold 65543
    // - 65536 = 7, the index of row 1, so the pick has to be confirmed by the song number.
    Proc_TVSongList('2');
    EXPECT_EQ(0x10, songs_[65543].flag & 0xF0) << "the song picked";
    EXPECT_EQ(0, songs_[7].flag) << "not the one with the same low bits";
    EXPECT_EQ(1, delete_list_select);
    // The catalogue changed since the build: the mark follows the number.
    std::swap(songs_[65543], songs_[100]);
    Proc_TVSongList('2');
    EXPECT_EQ(0, songs_[100].flag & 0xF0) << "unmarked";
    EXPECT_EQ(0, delete_list_select);
    // Key 73 marks the page, 17 clears it; at 200 the limit holds.
    Proc_TVSongList(KEY_PRIORITY);
    EXPECT_EQ(2, delete_list_select);
    Proc_TVSongList(KEY_REPLAY);
    EXPECT_EQ(0, delete_list_select);
    // The counter alone is raised to the limit, with no song marked, so the refusal must come from
    // the counter. Song 7 has to stay unmarked.
    delete_list_select = 200;
    Proc_TVSongList('1');
    EXPECT_EQ(200, delete_list_select);
    EXPECT_EQ(0, songs_[7].flag);
    // 7 and 68 do nothing in the picker.
    Proc_TVSongList(KEY_RIGHT);
    EXPECT_EQ(0, MyLove_Collect);
}

TEST_F(SongPages, PriorityStopsAtTheSelectionLimit) {
    Catalogue(Many(3));
    memcpy(NSinger, "Kim       ", 11);
    SetupPageFlag = 35;
    new_delete_flag = 1;
    Open(11, 111, 1, '0');
    ASSERT_EQ(3, SongListCount);
    // One song short of 200: the page's first song is taken, the next is refused.
    delete_list_select = 199;
    Proc_TVSongList(KEY_PRIORITY);
    EXPECT_EQ(200, delete_list_select);
    int selected = 0;
    for (int i = 0; i < 3; ++i) selected += (songs_[size_t(i)].flag & 0xF0) == 0x10;
    EXPECT_EQ(1, selected) << "only the 200th song is selected";
    delete_list_select = 0;
}

// ---- Menus -------------------------------------------------------------------

TEST_F(SongPages, MenuKeysOpenTheirPages) {
    Catalogue({Make({"00000001", "Thai", '7', '2', "T", '3', '2', "Kim"}),
               Make({"00000002", "Nine", '1', '9', "N", '4', '6', "Kim"}),
               Make({"00000003", "Apple", '4', '5', "A", '3', '2', "Kim"})});
    Singers({Singer("1001", "Kim", "k")});
    MainMenu_Flag = 1;
    // The test is one continuous walk: most steps start on the page the step before left open, so
    // a step put in between has to return to the same page.
    TVMenu = 0;
    Proc_TVMainMenuInput('3');
    EXPECT_EQ(3, TVMenu);
    Proc_TVLanguageMenuInput('9');
    EXPECT_EQ(39, TVMenu);
    EXPECT_EQ('9', NLanguage);
    Proc_TVOtherLanguage('1');
    EXPECT_EQ(390, TVMenu);
    EXPECT_EQ(1, SongListCount);
    // Page 390 was reached through 39, yet Return skips that page and lands on the language menu.
    Proc_TVSongList(KEY_RETURN);
    EXPECT_EQ(3, TVMenu);
    Proc_TVLanguageMenuInput('1');
    EXPECT_EQ(31, TVMenu);
    Proc_TVChineseMenu('9');
    EXPECT_EQ(319, TVMenu);
    Proc_TVSongList(KEY_RETURN);
    Proc_TVChineseMenu('1');  // no one-character Mandarin song: the notice, the menu stays
    EXPECT_EQ(31, TVMenu);
    Proc_TVChineseMenu(KEY_RETURN);
    EXPECT_EQ(3, TVMenu);
    Proc_TVLanguageMenuInput('4');
    EXPECT_EQ(34, TVMenu);
    EXPECT_EQ(0, EPos) << "the grid puts its cursor on A";
    TVMenu = 3;
    Proc_TVLanguageMenuInput('0');
    EXPECT_EQ(3, TVMenu);
    Proc_TVLanguageMenuInput(KEY_RETURN);
    EXPECT_EQ(0, TVMenu);
    EXPECT_EQ(0, NLanguage);

    Proc_TVMainMenuInput('4');
    Proc_TVSongTypeMenu('4');
    EXPECT_EQ(440, TVMenu);
    Proc_TVSongList(KEY_RETURN);
    EXPECT_EQ(4, TVMenu);
    Proc_TVSongTypeMenu(KEY_RETURN);
    Proc_TVMainMenuInput('5');
    Proc_TVDanceMenu('2');
    EXPECT_EQ(520, TVMenu);
    EXPECT_EQ(2, SongListCount);
    Proc_TVSongList(KEY_RETURN);
    EXPECT_EQ(5, TVMenu);
    Proc_TVDanceMenu(KEY_RETURN);

    Proc_TVMainMenuInput('1');
    EXPECT_EQ(1, TVMenu);
    Proc_TVSingerMenuInput('9');
    EXPECT_EQ(1, TVMenu) << "key 9 does nothing";
    // The only singer has a code on '1', so this category is empty. TVMenu must stay on the menu,
    // as an empty list page would have no row to choose.
    Proc_TVSingerMenuInput('2');
    EXPECT_EQ(1, TVMenu) << "no singer: the notice";
    Proc_TVSingerMenuInput('8');
    EXPECT_EQ(18, TVMenu);
    Proc_TVSingerList('1');
    EXPECT_EQ(181, TVMenu);
    // The name is taken over with its padding and a terminator, the form in which the song builder
    // compares it.
    EXPECT_STREQ("Kim       ", NSinger);
    EXPECT_EQ(3, SongListCount);
    Proc_TVSongList(KEY_RETURN);
    EXPECT_EQ(18, TVMenu);
    Proc_TVSingerList(KEY_RETURN);
    Proc_TVSingerMenuInput(KEY_RETURN);
    EXPECT_EQ(0, TVMenu);

    // Return on the main menu closes the menus.
    Proc_TVMainMenuInput(KEY_RETURN);
    EXPECT_EQ(0, MainMenu_Flag);
    EXPECT_EQ(0, Drawn(0, 0, 720, 480)) << "the OSD cleared";
}

// The smart-delete picker's layouts: inside the setup panel, the OSD kept.
TEST_F(SongPages, DeletePickingLayouts) {
    Catalogue({Make({"00000001", "Apple", '4', '5', "A", '3', '2', "Kim"}),
               Make({"00000002", "Banana", '4', '5', "B", '3', '2', "Lee"})});
    Singers({Singer("1001", "Kim", "k"), Singer("1002", "Lee", "l")});
    const uint32_t setup = 0xFF0080C0, blue = 0xFF0000FF, yellow = 0xFFFFFF00;
    // The pictures are written for looking at; no check reads them back. The result of mkdir is
    // ignored, since the directory may exist from an earlier run.
    std::string keep = std::string(KX20_BINARY_DIR) + "/tests/tv_shots";
    mkdir(keep.c_str(), 0755);
    SetupPageFlag = 35;
    new_delete_flag = 1;
    ClearTv();
    // The surface gets a colour of its own before the menu is drawn, so a pixel outside the
    // picker's box tells whether the drawing cleared what lay beneath.
    TV_FillSurface(0, 0, 720, 480, 0xFF204060);  // the setup page beneath stays
    TVMenu = 0;
    TVShow_MainMenu();
    NexusHost_WritePng(keep + "/picker_main.png", g_TV_surface_addr, 720, 480);
    EXPECT_EQ(0xFF204060, Px(10, 10)) << "the OSD is not cleared";
    EXPECT_GT(Count(80, 123, 560, 212, setup), 20000) << "the list box";
    EXPECT_GT(Near(330, 83, 200, 32, yellow), 20) << "the title";
    // Centres the text on the 720-pixel width: a character is 16 pixels wide, so half the text is
    // 8 pixels per character. The entries are 36 pixels apart, which puts entry 6 at 123 + 180 =
    // 303.
    const int x = 360 - 8 * int(strlen(MainMenu1[0]));
    EXPECT_GT(Near(x, 123, 100, 32, blue), 20) << "entry 1";
    EXPECT_GT(Near(x, 123 + 36 * 5, 100, 32, blue), 20) << "entry 6";
    EXPECT_EQ(0, Near(x, 123 + 36 * 6, 100, 32, blue)) << "no entry 7 in the picker";

    TVMenu = 1;
    Proc_TVSingerMenuInput('1');
    ASSERT_EQ(11, TVMenu);
    NexusHost_WritePng(keep + "/picker_singers.png", g_TV_surface_addr, 720, 480);
    EXPECT_GT(Near(250, 127, 100, 32, blue), 20) << "singer row 1";
    EXPECT_GT(Near(250, 162, 100, 32, blue), 20) << "singer row 2";
    EXPECT_GT(Near(560, 83, 80, 32, blue), 20) << "the page number at the right";

    new_delete_method = 1;
    // The list is built as from the language menu and then shown as page 340, the same order as in
    // Open, but with TVMenu and NLanguage set by hand.
    TVMenu = 3;
    NLanguage = '4';
    SongAPage = 0;
    Make_SongList(3, '0');
    TVMenu = 340;
    TVShow_SongList(0);
    NexusHost_WritePng(keep + "/picker_songs.png", g_TV_surface_addr, 720, 480);
    EXPECT_GT(Near(100, 127, 30, 32, blue), 20) << "row number";
    EXPECT_GT(Near(132, 127, 100, 32, blue), 20) << "song name";
    EXPECT_GT(Ink(436, 127, 60, 32), 20) << "the singer in white";
    EXPECT_GT(Near(132, 162, 100, 32, blue), 20) << "row 2";
    EXPECT_EQ(0, Near(132, 197, 300, 32, blue)) << "two songs";
    EXPECT_EQ(0, Count(60, 30, 400, 270, 0x50000000)) << "no TV panel";
}

TEST_F(SongPages, TheNoDataNoticeSwallowsTheFirstKeyOrGoesAfter300ms) {
    Box_IR = 0;
    // The fixture's clock runs 1000 times faster, which would make the waiting time unmeasurable.
    // It is slowed to real time for this one call and set back right after.
    Host_SetClockSpeed(1);  // at the box's own pace
    uint32_t start = Host_MonotonicMs();
    TV_Show_NoData(msg[14], false);
    uint32_t took = Host_MonotonicMs() - start;
    Host_SetClockSpeed(1000);
    // The lower bound leaves 10 ms for the rounding of the clock; the upper one is wide so that a
    // busy host does not fail the test.
    EXPECT_GE(took, 290u);
    EXPECT_LT(took, 1500u);
    EXPECT_EQ(0, Count(130, 150, 170, 32, 0xFFFF0000)) << "taken down";
}

}  // namespace
