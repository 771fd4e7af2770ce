// Text entry of the setup editors on a singer row: the method cycle, multi-tap
// letters and their time-out, digits, symbols, the pinyin box with its
// candidate pages and the lookup messages, and deleting.
#include <string.h>

#include <functional>
#include <string>

#include "../messages/messages_test.h"
#include "catalogue/roman_input.h"
#include "host_port.h"
#include "import/import.h"
#include "setup/text_entry.h"
#include "tv/osd_jobs.h"
#include "tv_rig.h"

namespace {

using msgtest::Candidates;
using msgtest::NthChar;

// Fixture that puts the editor straight into the state of an open singer name, page 801 and row 1,
// and mostly calls the entry functions directly. The state is global: the row text, the cursor
// TVSetup_NInputPoint, the method 0 to 4, the pinyin letters in WInput and the candidate flag
// Choice_Font.
class SetupTextEntry : public tvtest::TvRig {
  protected:
    void SetUp() override {
        TvRig::SetUp();
        g_SetupFlag = 2;
        SetupPageFlag = 801;
        SetupIChoiceCount = 1;
        Modified_SingerNameFlag = 1;
        // The dictionary file stays open between calls, so the old handle is closed before the new
        // file is written and read.
        if (g_ROMAN_FILE) fclose(g_ROMAN_FILE);
        g_ROMAN_FILE = nullptr;
        root_.write("/mnt/vod_tarn/font/dic.txt",
                    msgtest::Dictionary({{"zhuang", Candidates(12)}, {"a", Candidates(1100)}}));
        ASSERT_EQ(Roman_ReadDic(), 0);
        Row("");
    }
    // The globals outlive the test. A timer left running or an open candidate choice would change
    // how the next test's keys act.
    void TearDown() override {
        Modified_SingerNameFlag = 0;
        Choice_Font = 0;
        InputTimer = 0;
        SetupPageFlag = 0;
        g_SetupFlag = 0;
        if (g_ROMAN_FILE) fclose(g_ROMAN_FILE);
        g_ROMAN_FILE = nullptr;
        TvRig::TearDown();
    }
    // Row 1 holds "*:" and the name; the field opens after it.
    static void Row(const std::string& name) {
        // Clearing the whole row ends the name with a zero byte wherever later input stops.
        memset(SingerName_Store, 0, sizeof SingerName_Store);
        snprintf(SingerName_Store, 20, "*:%s", name.c_str());
        // The cursor counts the two bytes of "*:", so an empty name has it at 2 and "AB" at 4.
        Setup_Text_Open(int(2 + name.size()));
    }
    static constexpr uint32_t kBlue = 0xFF0000FF;
    // Blue ink of a 32-pixel cell (candidates, digits and arrows are blue).
    int Ink(int x, int y) const { return Near(x, y, 32, 32, kBlue); }
    static std::string Name() { return std::string(SingerName_Store + 2); }
    // Steps through the cycle until the method is reached. It needs m from 0 to 4 and no
    // candidates on show, because the key does nothing then and the loop would not end.
    static void Method(int m) {
        while (TVSeup_SpareInputChange_Flag != m) Proc_ChangeInputMethod();
    }
    static void Type(const char* keys) {
        for (const char* k = keys; *k; ++k) Proc_SingerNameInput(uint8_t(*k));
    }
    // The time-out as the main loop's timer job runs it: the key it injects.
    static uint8_t TimerAfter(uint32_t ms) {
        // Cleared first, so the value returned can only be a key injected during this call.
        Box_IR = 0;
        QVCheck_Timer();
        QVCheck_Timer();
        Host_SleepMs(ms);
        // Twice: a turn may be taken by the disk check.
        QVCheck_Timer();
        QVCheck_Timer();
        return Box_IR;
    }
};

TEST_F(SetupTextEntry, SingerRowTable) {
    struct Case {
        const char* what;
        std::function<void()> run;
        // Null skips the comparison in the loop. The names with GBK bytes are checked after it.
        const char* name;  // the row's name bytes afterwards
        // A letter still open to further taps leaves the cursor on its own cell: "222" ends at 2.
        // Another key commits it, so "23" ends at 3 with D pending.
        int cursor;
        int method;
    };
    const std::string two = NthChar(3) + NthChar(4);
    const Case cases[] = {
        {"key 93 five times: back to pinyin", [] { for (int i = 0; i < 5; ++i) Proc_ChangeInputMethod(); }, "", 2, 0},
        {"'2' three times in method 1", [] { Method(1); Type("222"); }, "C", 2, 1},
        {"'2' four times wraps", [] { Method(1); Type("2222"); }, "A", 2, 1},
        {"method 2 gives lower case", [] { Method(2); Type("23"); }, "ad", 3, 2},
        {"'2' then '3' quickly: two cells", [] { Method(1); Type("23"); }, "AD", 3, 1},
        {"keys 0 and 1 type nothing in method 1", [] { Method(1); Type("01"); }, "", 2, 1},
        {"a digit in method 3 cuts the name after it",
         [] {
             Row("ABCD");
             // Position 3 is the second letter. The 7 replaces B, C and D are cut off, and the
             // cursor moves on to 4 at once because digits have no multi-tap.
             TVSetup_NInputPoint = 3;
             Method(3);
             Type("7");
         },
         "A7", 4, 3},
        {"key 5 outside method 4 does nothing", [] { Method(1); Proc_SymbolInput(); }, "", 2, 1},
        {"first symbol after a commit: underscore", [] { Method(4); Proc_SymbolInput(); }, "_", 2, 4},
        {"the seventeenth symbol is a space",
         [] {
             Method(4);
             // There are 17 symbols in the cycle, starting with the underscore, so press 17 gives
             // the last one and press 18 the first again.
             for (int i = 0; i < 17; ++i) Proc_SymbolInput();
         },
         " ", 2, 4},
        {"the eighteenth wraps to the underscore",
         [] {
             Method(4);
             for (int i = 0; i < 18; ++i) Proc_SymbolInput();
         },
         "_", 2, 4},
        {"a pending letter is stored and passed by key 93",
         [] {
             Method(1);
             Type("3");
             Proc_ChangeInputMethod();
         },
         "D", 3, 2},
        {"deleting after a Chinese character removes both bytes",
         [&] {
             // Two letters and two 2-byte characters put the cursor at 2 + 2 + 4 = 8. One delete
             // takes it to 6.
             Row("AB" + two);
             Proc_SingerNameDel();
         },
         nullptr, 6, 0},
        {"delete at position 2 does nothing", [] { Proc_SingerNameDel(); }, "", 2, 0},
        {"a candidate written at the cursor",
         [] {
             Row("A");
             // Multi-tap for "zhuang": 9999 is z, 44 h, 88 u, 2 a, 66 n and 4 g.
             Type("999944882664");
             Setup_Roman_Lookup();
             Proc_SingerNameInput('3');
         },
         nullptr, 5, 0},
        {"a candidate at position 11 does nothing",
         [] {
             // Nine letters put the cursor at 11, with one byte left of the ten. A 2-byte
             // character does not fit, so the choice is ignored.
             Row("ABCDEFGHI");
             Type("2");
             Setup_Roman_Lookup();
             Proc_SingerNameInput('1');
         },
         "ABCDEFGHI", 11, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Opening the row again also resets the method and the cursor, so no case depends on the
        // one before.
        Row("");
        c.run();
        if (c.name) {
            EXPECT_EQ(Name(), c.name);
        }
        EXPECT_EQ(int(TVSetup_NInputPoint), c.cursor);
        EXPECT_EQ(int(TVSeup_SpareInputChange_Flag), c.method);
        // A refused candidate leaves the choice open, which would block the method key in a later
        // case.
        Setup_Roman_Close();
    }
    // The two cases whose names hold GBK bytes.
    Row("AB" + two);
    Proc_SingerNameDel();
    EXPECT_EQ(Name(), "AB" + NthChar(3));
    Row("A");
    Type("999944882664");
    EXPECT_EQ(std::string(WInput), "zhuang");
    Setup_Roman_Lookup();
    Proc_SingerNameInput('3');
    EXPECT_EQ(Name(), "A" + NthChar(2));
    EXPECT_EQ(Choice_Font, 0);
    EXPECT_EQ(ShowInputBox, 0);
}

TEST_F(SetupTextEntry, MultitapCommitsAfter1500MsOfBoxTime) {
    // The box clock at host speed: the timer job's disk check takes host time.
    Host_SetClockSpeed(1);
    Method(1);
    Type("2");
    EXPECT_EQ(TimerAfter(1300), 0) << "still pending";
    // 1300 + 250 ms passes the limit of 1500 ms.
    Host_SleepMs(250);
    QVCheck_Timer();
    QVCheck_Timer();
    ASSERT_EQ(Box_IR, KEY_RIGHT) << "the time-out's key";
    EXPECT_EQ(InputTimer, 0);
    // Passes the injected key on by hand, as nothing else handles it here. Only this step moves
    // the cursor from 2 to 3.
    Proc_SingerNameInput(KEY_RIGHT);
    EXPECT_EQ(TVSetup_NInputPoint, 3);
    // The same key now starts a new A in the next cell. Without the commit it would have turned
    // the first A into B.
    Type("2");
    EXPECT_EQ(Name(), "AA") << "the next letter in the next cell";

    // Symbols: the timer job commits them itself and moves on.
    Row("");
    Method(4);
    Proc_SymbolInput();
    Proc_SymbolInput();
    TimerAfter(1600);
    EXPECT_EQ(TVSetup_NInputPoint, 3);
    // 16 is the last of the 17 symbols counted from 0, so the next press wraps to the underscore.
    EXPECT_EQ(symbol_count, 16);
    Proc_SymbolInput();
    EXPECT_EQ(Name(), "._") << "after a commit the symbols start again";
}

TEST_F(SetupTextEntry, ZhuangPagingAndTheCap) {
    Type("999944882664");
    EXPECT_EQ(ShowInputBox, 1);
    EXPECT_GT(Near(190, 355, 96, 32, kBlue), 0) << "letters in the box";
    Setup_Roman_Lookup();
    ASSERT_EQ(Choice_Font, 1);
    EXPECT_EQ(roman_word_total, 12);
    // Five candidates to a page: 12 make pages of 5, 5 and 2.
    EXPECT_EQ(roman_word_page, 3);
    EXPECT_EQ(select_word, 5);
    const int arrow_next = Ink(435, 355), arrow_back = Ink(190, 355);
    EXPECT_GT(arrow_next, 0) << "later page shown";
    EXPECT_EQ(arrow_back, 0) << "first page: no back arrow";
    // Right and page-up go forward, left and page-down go back. Both ends stop instead of
    // wrapping, so the repeated keys leave the page as it is.
    struct Step {
        uint8_t key;
        int page, words;
        bool next, back;
    } steps[] = {
        {KEY_RIGHT, 1, 5, true, true}, {KEY_PAGE_UP, 2, 2, false, true}, {KEY_RIGHT, 2, 2, false, true},
        {KEY_LEFT, 1, 5, true, true},   {KEY_PAGE_DOWN, 0, 5, true, false}, {KEY_LEFT, 0, 5, true, false},
    };
    for (const auto& s : steps) {
        if (s.key == KEY_PAGE_UP || s.key == KEY_PAGE_DOWN)
            Setup_Roman_PageKey(s.key == KEY_PAGE_UP);
        else
            Proc_SingerNameInput(s.key);
        EXPECT_EQ(roman_word_nowpage, s.page);
        EXPECT_EQ(select_word, s.words);
        EXPECT_EQ(Ink(435, 355) > 0, s.next) << "page " << s.page;
        EXPECT_EQ(Ink(190, 355) > 0, s.back) << "page " << s.page;
        EXPECT_EQ(Near(400, 350, 16, 32, kBlue) > 0, s.words == 5) << "digit 5 only on full pages";
    }
    // The steps end on page 0, so two turns reach page 2 with its two candidates.
    Setup_Roman_PageKey(true);
    Setup_Roman_PageKey(true);
    Proc_SingerNameInput('3');
    EXPECT_EQ(Name(), "") << "digit 3 is not on the last page";
    // Digit 2 on page 2 picks index 2 * 5 + 1 = 11.
    Proc_SingerNameInput('2');
    EXPECT_EQ(Name(), NthChar(11));

    // More than 1024 characters: the pages count the 1024 kept.
    Row("");
    Type("2");
    Setup_Roman_Lookup();
    EXPECT_EQ(roman_word_total, 1024);
    // 1024 / 5 is 204.8, rounded up to 205 pages, numbered 0 to 204.
    EXPECT_EQ(roman_word_page, 205);
    // Set directly to skip 203 page turns.
    roman_word_nowpage = 203;
    Setup_Roman_PageKey(true);
    // The last page holds 1024 - 204 * 5 = 4 candidates, so digit 4 picks index 204 * 5 + 3 =
    // 1023, the last one kept.
    EXPECT_EQ(select_word, 4);
    Setup_Roman_PageKey(true);
    EXPECT_EQ(roman_word_nowpage, 204) << "stops at the last page";
    Proc_SingerNameInput('4');
    EXPECT_EQ(Name(), NthChar(1023));
}

TEST_F(SetupTextEntry, NoSpellNoDictionaryAndClosingTheBox) {
    Row("AB");
    Type("9");  // "w" alone is no syllable
    Setup_Roman_Lookup();
    EXPECT_EQ(Choice_Font, 0);
    EXPECT_EQ(Name(), "AB");
    EXPECT_EQ(WInput[0], 0);
    EXPECT_EQ(ShowInputBox, 0);
    // Every pixel of the area must have the background colour, so no letter or frame may remain.
    EXPECT_EQ(Count(190, 355, 210, 35, 0xFF0080C0), 210 * 35) << "the box area cleared";

    fclose(g_ROMAN_FILE);
    g_ROMAN_FILE = nullptr;
    EXPECT_EQ(TVSetupRoman_find_word("zhuang"), -1);
    // "a" is in the test dictionary, so this lookup fails only because the file is closed. The
    // name must still stay as it was.
    Type("2");
    Setup_Roman_Lookup();
    EXPECT_EQ(Choice_Font, 0);
    EXPECT_EQ(Name(), "AB");

    // Deleting the only pinyin letter closes the box; the name stays.
    Type("4");
    ASSERT_EQ(ShowInputBox, 1);
    // While pinyin letters are pending, delete takes them and not the name.
    Proc_SingerNameDel();
    EXPECT_EQ(ShowInputBox, 0);
    EXPECT_EQ(WInput[0], 0);
    EXPECT_EQ(Name(), "AB");
    // Key 93 does nothing while candidates are shown.
    Choice_Font = 1;
    // The flag alone, set by hand without a lookup, is enough to block the method key.
    Proc_ChangeInputMethod();
    EXPECT_EQ(TVSeup_SpareInputChange_Flag, 0);
}

}  // namespace
