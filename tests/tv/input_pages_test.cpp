// The TV input pages in process: multi-tap letters fixed by the timer's key 7,
// strokes, delete, the mode keys and what Enter hands to the list builders;
// the letter grids' cursor orders and Returns; favourites login, ordering,
// deleting and the one favourites writer.
#include <string>
#include <vector>

#include "catalogue/list_files.h"
#include "tv/osd_jobs.h"
#include "tv_rig.h"

namespace {

using tvtest::Record;

// A key of the table: a digit or a control key, or 'T' for the timer's key 7.
struct Step {
    std::vector<int> keys;
    int page;           // 21 letters, 23 strokes
    uint8_t start;      // mode when the page opens: 0 names, 1 singers
    uint8_t mode;       // mode afterwards
    const char* typed;  // WInput afterwards (strokes as digits 1..5)
    const char* what;
};

// Decodes the stroke field into readable digits. It reads the text two bytes at a time and adds
// the digit of each StrokeTable entry whose pair matches, so the pair of entry 0 becomes "1" and
// that of entry 4 becomes "5". A pair that is not in the table adds nothing and a single byte left
// at the end is ignored, so damaged text shows up as a shorter string.
std::string Strokes(const char* w) {
    std::string out;
    for (int i = 0; w[i] && w[i + 1]; i += 2)
        for (int d = 0; d < 5; ++d)
            if (uint8_t(w[i]) == StrokeTable[d][0] && uint8_t(w[i + 1]) == StrokeTable[d][1]) out += char('1' + d);
    return out;
}

// Drives the spelling and stroke pages by calling their show and key routines directly. The page
// state lives in the program's globals, so SetUp puts the ones used here at known values, and
// TearDown clears the mode and the login flag again for tests that changed them.
class InputPages : public tvtest::TvRig {
  protected:
    void SetUp() override {
        TvRig::SetUp();
        SetupPageFlag = 0;
        WSpare_Mode = 0;
        g_registration_flag = 0;
        TVMenu_Tmp = 0;
        MyLove_Collect = 0;
    }
    void TearDown() override {
        WSpare_Mode = 0;
        g_registration_flag = 0;
        TvRig::TearDown();
    }
    // The page number and mode have to be set before the drawing call. The tests open a page again
    // to start over, so they also count on this leaving the typed text empty.
    void Open(int page, uint8_t mode) {
        TVMenu = page;
        MainMenu_Flag = 1;
        WSpare_Mode = mode;
        TVShow_WSpare();
    }
    void Press(int key) {
        if (key == 'T') {  // what the multi-tap timer does once 1.5 s passed
            // The timer has run out by the time its key arrives, so the count goes to zero first.
            // A plain KEY_RIGHT with time still on it would be a different case.
            InputTimer = 0;
            key = KEY_RIGHT;
        }
        Proc_TVWSpare(uint8_t(key));
    }
};

TEST_F(InputPages, MultiTapLettersStrokesDeleteAndModes) {
    // Each row starts from a freshly opened page. In the row expecting "abg", 2 gives a, T fixes
    // it, two taps of 2 give b, T fixes that, and 4 leaves g pending but already visible in
    // WInput. In the eleven-letter row the first ten cells read "adgjmptwad", and the last 4 turns
    // the final d into g. Strokes have no pending state; the limit is five for singers and ten for
    // songs.
    const std::vector<Step> table = {
        {{'2', '2', '2'}, 21, 0, 0, "c", "three taps of 2 give c"},
        {{'2', '2', '2', '2'}, 21, 0, 0, "a", "a fourth tap starts over"},
        {{'7', '7', '7', '7'}, 21, 0, 0, "s", "four taps of 7 give s"},
        {{'9', '9', '9', '9', '9'}, 21, 0, 0, "w", "a fifth tap of 9 starts over"},
        {{'2', '3'}, 21, 0, 0, "ad", "another key fixes the pending letter"},
        {{'2', 'T', '2', '2', 'T', '4'}, 21, 0, 0, "abg", "the timer's key fixes a letter"},
        {{'2', 'T', '3', 'T', '4', 'T', '5', 'T', '6', 'T', '7', 'T', '8', 'T', '9', 'T', '2', 'T', '3', 'T', '4'},
         21, 0, 0, "adgjmptwag", "the eleventh letter replaces the tenth"},
        {{'2', '3', KEY_DELETE}, 21, 0, 0, "a", "delete while a letter is pending removes it"},
        {{'2', 'T', '3', 'T', KEY_DELETE}, 21, 0, 0, "a", "delete after the timer removes the last letter"},
        {{KEY_DELETE, '2'}, 21, 0, 0, "a", "delete on an empty field"},
        {{'1', '0', '2'}, 21, 0, 0, "a", "keys 1 and 0 type nothing on the letter page"},
        {{'2', '3', KEY_UP}, 21, 0, 1, "", "72 switches to singers and clears the field"},
        {{'1', '2', '3', '4', '5', '1'}, 23, 1, 1, "12341", "the sixth stroke replaces the fifth for singers"},
        {{'1', '2', '3', '4', '5', '1', '2', '3', '4', '5', '3'}, 23, 0, 0, "1234512343",
         "the eleventh stroke replaces the tenth for songs"},
        {{'1', '2', KEY_DELETE}, 23, 0, 0, "1", "delete removes the last stroke"},
        {{'6', '9', '0', '2'}, 23, 0, 0, "2", "keys 6..0 type no stroke"},
        {{'1', KEY_DOWN}, 23, 0, 0, "", "69 clears the field in any mode"},
    };
    for (const Step& s : table) {
        Open(s.page, s.start);
        for (int k : s.keys) Press(k);
        // On page 23 WInput holds two-byte stroke characters, which are turned into digits to
        // compare with the table; on page 21 it is plain letters.
        const std::string typed = s.page == 23 ? Strokes(WInput) : std::string(WInput);
        EXPECT_EQ(typed, s.typed) << s.what;
        EXPECT_EQ(WSpare_Mode, s.mode) << s.what;
    }
}

TEST_F(InputPages, EnterHandsTheTypedTextToTheBuilders) {
    Catalogue({Record("00000001", "Ab", '1'), Record("00000002", "Cd", '1')});
    // A pending letter counts at Enter: the field's text is cut after the cursor cell.
    Open(21, 0);
    // The a is fixed by the timer's key, while the d is still pending when Enter comes.
    for (int k : {'2', 'T', '3'}) Press(k);
    Press(KEY_ENTER);
    EXPECT_STRCASEEQ(TV_SpellInput, "ad");

    // Ten strokes reach the builder as all 20 bytes.
    Open(23, 0);
    // No pauses are needed between strokes: the two 5s in a row count as two strokes, where two
    // taps of a letter key would change one letter.
    for (int k : {'1', '2', '3', '4', '5', '5', '4', '3', '2', '1'}) Press(k);
    Press(KEY_ENTER);
    EXPECT_EQ(strlen(TV_SpellInput), 20u);
    EXPECT_EQ(Strokes(TV_SpellInput), "1234554321");

    // An empty field: Enter does nothing.
    Open(21, 0);
    // A marker that survives only if Enter returns without writing the builder's input.
    TV_SpellInput[0] = 'x';
    Press(KEY_ENTER);
    EXPECT_EQ(TV_SpellInput[0], 'x');
    EXPECT_EQ(TVMenu, 21);

    Open(21, 0);
    Press(KEY_RETURN);
    EXPECT_EQ(TVMenu, 2) << "Return from the letters goes to the spelling menu";
    Open(23, 0);
    Press(KEY_RETURN);
    EXPECT_EQ(TVMenu, 0) << "Return from the strokes goes to the main menu";
}

TEST_F(InputPages, MultiTapRoutineOfTheTextFields) {
    struct Case {
        const char* keys;
        const char* letters;
    } cases[] = {{"2222", "ABCA"}, {"77777", "PQRSP"}, {"999999", "WXYZWX"}, {"000", "   "}, {"11", "11"}};
    for (const auto& c : cases) {
        // These two globals carry the multi-tap state from one call to the next. Without the
        // reset, a case could continue the cycle left by the one before it.
        NStep = 0;
        OrgInput = 0;
        std::string got;
        for (const char* k = c.keys; *k; ++k) got += QVABC_Input(uint8_t(*k));
        EXPECT_EQ(got, c.letters) << c.keys;
    }
}

// Page 34 has 27 cells in rows of six, page 36 has 15 in rows of five. Down past the bottom goes
// to the top of the next column, and up past the top to the bottom of the previous one. From 21
// (column 3), 21 + 6 = 27 is outside the grid, so the cursor goes to 4; up from 0 goes to 23, the
// bottom of column 5. Left and right simply step through the cells and wrap at the ends.
TEST_F(InputPages, LetterGridCursorOrders) {
    struct Move {
        int page, from, key, to;
    } moves[] = {
        {34, 21, KEY_DOWN, 4},   {34, 23, KEY_DOWN, 0},  {34, 26, KEY_DOWN, 3},  {34, 0, KEY_UP, 23},
        {34, 1, KEY_UP, 24},     {34, 25, KEY_RIGHT, 26}, {34, 26, KEY_RIGHT, 0}, {34, 0, KEY_LEFT, 26},
        {34, 0, KEY_DOWN, 6},    {36, 9, KEY_DOWN, 14},  {36, 13, KEY_DOWN, 4},  {36, 0, KEY_UP, 14},
        {36, 14, KEY_RIGHT, 0},  {36, 0, KEY_LEFT, 14},  {36, 14, KEY_DOWN, 0},  {36, 5, KEY_UP, 0},
    };
    for (const auto& m : moves) {
        TVMenu = m.page;
        if (m.page == 34) TVShow_EnglishMenu();
        else TVShow_KoreaMenu();
        // Set after the drawing, so that the key starts from this cell wherever the drawing leaves
        // the cursor.
        EPos = m.from;
        if (m.page == 34) Proc_TVEnglishMenu(uint8_t(m.key));
        else Proc_TVKoreaMenu(uint8_t(m.key));
        EXPECT_EQ(EPos, m.to) << m.page << " from " << m.from << " key " << m.key;
    }
}

TEST_F(InputPages, LetterGridEnterAndReturn) {
    Catalogue({Record("00000001", "Apple", '4'), Record("00000002", "Bird", '4')});
    NLanguage = '4';
    TVMenu = 34;
    TVShow_EnglishMenu();
    Proc_TVEnglishMenu(KEY_RIGHT);  // B
    Proc_TVEnglishMenu(KEY_ENTER);
    EXPECT_EQ(TVMenu, 340);
    EXPECT_EQ(ChineseMenu_Type, 'B');
    EXPECT_EQ(SongListCount, 1);

    // Only NLanguage differs between these cases, so it alone decides which menu Return leads to.
    // The page is opened again for each one because Return changes TVMenu.
    struct Ret {
        char language;
        int menu;
    } rets[] = {{'4', 3}, {'A', 39}, {'B', 39}};
    for (const auto& r : rets) {
        NLanguage = r.language;
        TVMenu = 34;
        TVShow_EnglishMenu();
        Proc_TVEnglishMenu(KEY_RETURN);
        EXPECT_EQ(TVMenu, r.menu) << r.language;
    }
    TVMenu = 36;
    TVShow_KoreaMenu();
    Proc_TVKoreaMenu(KEY_RETURN);
    EXPECT_EQ(TVMenu, 3);
}

// ---- Favourites -----------------------------------------------------------

class Favourites : public InputPages {
  protected:
    void SetUp() override {
        InputPages::SetUp();
        // The content does not matter; the file puts the collection folder in place for the love
        // files written there.
        root_.write("/mnt/vod_tarn/collection/keep", "");
    }
    // Opens the login page afresh, so digits of an earlier refused attempt do not count. A refused
    // number leaves TVMenu at 8 and the flag unchanged, so callers have to check the result
    // themselves.
    void Login(const char* number) {
        TVMenu = 8;
        TVShow_Mylove();
        for (const char* k = number; *k; ++k) Proc_TvMyLove(uint8_t(*k));
        Proc_TvMyLove(KEY_RIGHT);  // Enter chosen
        Proc_TvMyLove(KEY_ENTER);
    }
};

TEST_F(Favourites, LoginRulesAndTheTwelfthDigit) {
    TVMenu = 8;
    TVShow_Mylove();
    for (const char* k = "123456789012"; *k; ++k) Proc_TvMyLove(uint8_t(*k));
    // The field takes eleven digits and drops the twelfth. This differs from the letter field,
    // where a further key replaces the last cell; that would give a final 2 here.
    EXPECT_STREQ(MyLove_NO, "12345678901");
    Proc_TvMyLove(KEY_DELETE);
    EXPECT_STREQ(MyLove_NO, "1234567890");

    Login("1234");
    EXPECT_EQ(g_registration_flag, 0) << "four digits are too few";
    EXPECT_EQ(TVMenu, 8);
    Login("12345");
    EXPECT_EQ(g_registration_flag, 1);
    EXPECT_EQ(TVMenu, 80);
    EXPECT_STREQ(g_Register_Number, "12345");
}

TEST_F(Favourites, PagesDeleteAndPlayNextTwice) {
    std::vector<SongData> songs;
    for (int i = 1; i <= 7; ++i) {
        char n[9];
        snprintf(n, sizeof n, "%08d", 10000000 + i);
        songs.push_back(Record(n, ("Fav " + std::to_string(i)).c_str()));
    }
    Catalogue(songs);
    Login("55555");
    // Filled after the login, so nothing the login does to the list can replace these entries. The
    // save that follows brings the member's files in line with memory.
    for (int i = 0; i < 7; ++i) VGA_Collection_Song_List[i] = songs[i];
    g_collection_song_count = 7;
    ASSERT_EQ(KX20_TV_Collection_Save(), 0);
    // A page has six rows, so seven favourites make page 0 with six and page 1 with one.
    TVShow_MyLoveList(0);
    EXPECT_EQ(SongCLimit, 6);
    Proc_TVMyLoveList(KEY_PAGE_UP);
    EXPECT_EQ(LovePage, 1);
    EXPECT_EQ(SongCLimit, 1);
    Proc_TVMyLoveList(KEY_PAGE_UP);
    EXPECT_EQ(LovePage, 0) << "next from the last page wraps";
    Proc_TVMyLoveList(KEY_PAGE_DOWN);
    EXPECT_EQ(LovePage, 1);

    // Deleting the only favourite of the last page moves the view back; the files follow.
    Proc_TVMyLoveList(KEY_DELETE);
    // After KEY_DELETE a digit deletes the row instead of ordering it. Row 1 of page 1 is index 6,
    // the seventh song, and its removal leaves that page without rows.
    Proc_TVMyLoveList('1');
    EXPECT_EQ(g_collection_song_count, 6);
    EXPECT_EQ(LovePage, 0);
    // Rebuilds the list from the member's files. Had the delete changed memory only, the seven
    // songs saved earlier would come back.
    KX20_VGA_Make_Collection_List("55555");
    EXPECT_EQ(g_collection_song_count, 6);

    // Play next twice: the second song comes right after the playing one.
    ResetList(200, 0);
    Order({"10000001"});
    {
        tvtest::PlayerStandIn player;
        Proc_TVMyLoveList(KEY_PRIORITY);
        Proc_TVMyLoveList('2');
        Proc_TVMyLoveList('3');
    }
    // Each order goes in directly behind the playing 10000001: first 1, 2, then 1, 3, 2.
    EXPECT_EQ(Listed(), (std::vector<std::string>{"10000001", "10000003", "10000002"}));
    EXPECT_EQ(TVMenu_Love_Inquery, 1) << "play next stays on";

    // Log off.
    Proc_TVMyLoveList(KEY_RIGHT);
    Proc_TVMyLoveList(KEY_ENTER);
    EXPECT_EQ(g_registration_flag, 0);
    EXPECT_EQ(TVMenu, 0);
}

TEST_F(Favourites, DeletingTheLastLeavesTheEmptyPage) {
    Catalogue({Record("10000001", "Only")});
    Login("77777");
    VGA_Collection_Song_List[0] = g_SongData[0];
    g_collection_song_count = 1;
    TVShow_MyLoveList(0);
    Proc_TVMyLoveList(KEY_DELETE);
    Proc_TVMyLoveList('1');
    EXPECT_EQ(g_collection_song_count, 0);
    EXPECT_EQ(SongCLimit, 0);
    // With SongCLimit at 0 there is no row 1, so the digit must be ignored and the count must not
    // fall below zero.
    Proc_TVMyLoveList('1');  // nothing to order
    EXPECT_EQ(g_collection_song_count, 0);
}

TEST_F(Favourites, TheTvWriterIsTheTouchWriter) {
    Catalogue({Record("00012345", "Five"), Record("10000001", "Eight")});
    // The member number is part of the file names, so it is set directly and no login is needed.
    strcpy(g_Register_Number, "424242");
    VGA_Collection_Song_List[0] = g_SongData[0];
    VGA_Collection_Song_List[1] = g_SongData[1];
    g_collection_song_count = 2;
    ASSERT_EQ(KX20_VGA_Collection_Save(), 0);
    const std::string a5 = root_.read("/mnt/vod_tarn/collection/love424242.txt");
    const std::string a8 = root_.read("/mnt/vod_tarn/collection/love424242_8.txt");
    // Overwriting both files makes sure the comparison below sees what the TV save wrote, not what
    // the first save left behind.
    root_.write("/mnt/vod_tarn/collection/love424242.txt", "stale");
    root_.write("/mnt/vod_tarn/collection/love424242_8.txt", "stale");
    ASSERT_EQ(KX20_TV_Collection_Save(), 0);
    EXPECT_EQ(root_.read("/mnt/vod_tarn/collection/love424242.txt"), a5);
    EXPECT_EQ(root_.read("/mnt/vod_tarn/collection/love424242_8.txt"), a8);
    // The exact sizes catch a change of format that both writers share, which comparing them with
    // each other would miss.
    EXPECT_EQ(a5.size(), 65u);
    EXPECT_EQ(a8.size(), 68u);
}

}  // namespace
