// The public-play page and the personal-message page driven by their keys:
// the focus walk and its list pages, the volume's limits, a typed song taken,
// refused as a repeat or as unknown, the saved 1002-byte file, and the message
// lines typed, saved as five lines and reloaded into the marquee.
#include <string.h>

#include <string>

#include "catalogue/catalogue.h"
#include "core/kx20.h"
#include "setup/public_messages.h"
#include "setup/setup.h"
#include "setup/text_entry.h"
#include "tv/tv.h"
#include "tv_rig.h"

namespace {

// Sends keys to the setup menu's handler and compares the focus, the song list, the message lines
// and the saved files with what each key should have done. A test opens a page with its show
// function, which sets the page number and the first focus, and then presses keys; Return saves
// and leaves for page 4. The message tests share this fixture and its key helpers. Page state
// lives in globals, so setup and teardown reset what the tests depend on.
class PublicPage : public tvtest::TvRig {
  protected:
    void SetUp() override {
        TvRig::SetUp();
        g_SetupFlag = 2;
        // The lookup can find only these two numbers; any other typed number counts as unknown.
        Catalogue({tvtest::Record("00012345", "Moon"), tvtest::Record("00054321", "Sun")});
        Multi_PublicPlayFlag = 0;
        Multi_PublicPlayVolume = 50;
        memset(MultiPlayList, 0, sizeof MultiPlayList);
        memset(Multi_PublicPlay_FindSong_Flag, 0, sizeof Multi_PublicPlay_FindSong_Flag);
    }
    void TearDown() override {
        SetupPageFlag = 0;
        g_SetupFlag = 0;
        Multi_PublicPlayFlag = 0;
        TvRig::TearDown();
    }
    static void Press(uint8_t key) { Proc_SetupMenu(key); }
    // Each character is sent as its own key code, so "42" is two presses.
    static void Press(const char* keys) {
        for (const char* k = keys; *k; ++k) Press(uint8_t(*k));
    }
    // An entry is ten bytes: eight digits, a zero byte and the vocal byte. The explicit length
    // keeps the zero bytes, which a plain C string conversion would cut off.
    static std::string Entry(int i) { return std::string(reinterpret_cast<const char*>(MultiPlayList + 10 * i), 10); }
    static std::string Song(const char* number, char vocal) { return std::string(number, 8) + '\0' + vocal; }
    std::string File() const { return root_.read(std::string("/mnt/vod_tarn/public") + SN + "_8.dat"); }
    // Focus (page, row or item) after each key.
    static std::string Where() { return std::to_string(g_PublicListPage) + ":" + std::to_string(SetupIChoiceCount); }
};

TEST_F(PublicPage, OffTakesOnlyTheSwitchAndTheVolumeStopsAtItsEnds) {
    Show_PublicSetting_Menu();
    ASSERT_EQ(SetupPageFlag, 67);
    ASSERT_EQ(SetupIChoiceCount, 5);
    // While public play is off, the focus cannot leave the switch.
    for (uint8_t key : {KEY_DOWN, KEY_UP, KEY_PAGE_DOWN, KEY_PAGE_UP}) {
        Press(key);
        EXPECT_EQ(Where(), "1:5") << int(key);
    }
    Press(KEY_RIGHT);
    EXPECT_EQ(Multi_PublicPlayFlag.load(), 1);
    Press(KEY_DOWN);
    // The volume moves in steps of 5, and a step that would pass an end is refused, not clamped:
    // 96 stays 96 because 101 is over 100.
    struct Case {
        int start;
        uint8_t key;
        int want;
    } cases[] = {{95, KEY_RIGHT, 100}, {96, KEY_RIGHT, 96}, {100, KEY_RIGHT, 100},
                 {5, KEY_LEFT, 0},     {4, KEY_LEFT, 4},    {0, KEY_LEFT, 0}};
    for (const auto& c : cases) {
        Multi_PublicPlayVolume = c.start;
        Press(c.key);
        EXPECT_EQ(Multi_PublicPlayVolume, c.want) << c.start;
    }
    Press(KEY_LEFT);  // back on the switch item: public play off again
    Press(KEY_UP);
    Press(KEY_LEFT);
    EXPECT_EQ(Multi_PublicPlayFlag.load(), 0);
}

TEST_F(PublicPage, FocusWalksTheRowsAndWrapsTheListPages) {
    Multi_PublicPlayFlag = 1;
    Show_PublicSetting_Menu();
    std::string walk;
    for (int i = 0; i < 8; ++i) {
        Press(KEY_DOWN);
        walk += Where() + " ";
    }
    // Down goes from the switch to the volume, then through five rows, and from the last row to
    // the first row of the next page.
    EXPECT_EQ(walk, "1:6 1:0 1:1 1:2 1:3 1:4 2:0 2:1 ");
    walk.clear();
    for (int i = 0; i < 5; ++i) {
        Press(KEY_UP);
        walk += Where() + " ";
    }
    EXPECT_EQ(walk, "2:0 1:4 1:3 1:2 1:1 ");
    Press(KEY_PAGE_UP);
    // Page up from page 1 wraps to the last row of page 20, while page down lands on a first row.
    EXPECT_EQ(Where(), "20:4");
    Press(KEY_PAGE_DOWN);
    EXPECT_EQ(Where(), "1:0");
    Press(KEY_UP);
    // Up from the first row of page 1 goes to the volume; it does not wrap to page 20 as the page
    // key does.
    EXPECT_EQ(Where(), "1:6");
    Press(KEY_UP);
    Press(KEY_UP);
    EXPECT_EQ(Where(), "1:5");
}

TEST_F(PublicPage, TypedSongsAreTakenRefusedAsRepeatsOrUnknownAndSavedWhole) {
    Multi_PublicPlayFlag = 1;
    Show_PublicSetting_Menu();
    Press(KEY_DOWN);
    Press(KEY_DOWN);  // row 0
    Press("00012345");
    // The eighth digit completes the number and starts the lookup; no confirming key is needed.
    EXPECT_EQ(Entry(0), Song("00012345", 0));
    EXPECT_EQ(Multi_PublicPlay_FindSong_Flag[0], 1);
    Press(KEY_RIGHT);  // accompaniment
    EXPECT_EQ(Entry(0), Song("00012345", 1));
    Press("5");  // a row holding a song takes no digits
    EXPECT_EQ(Entry(0), Song("00012345", 1));

    Press(KEY_DOWN);
    Press("00012345");  // the same number again
    EXPECT_EQ(Entry(1), std::string(10, '\0'));
    EXPECT_EQ(Multi_PublicPlay_FindSong_Flag[1], 0);
    // A refused number also empties the typed digits, so the next number starts afresh on the same
    // row.
    EXPECT_EQ(Enter_Count.load(), 0);
    Press("00099999");  // not in the catalogue
    EXPECT_EQ(Entry(1), std::string(10, '\0'));
    EXPECT_EQ(Multi_PublicPlay_FindSong_Flag[1], 0);
    Press("00054321");
    EXPECT_EQ(Entry(1), Song("00054321", 0));

    // Delete on a song's row gives its digits back, one fewer.
    Press(KEY_DELETE);
    EXPECT_EQ(Multi_PublicPlay_FindSong_Flag[1], 0);
    EXPECT_EQ(std::string(Enter_NO), "0005432");
    // The returned seven digits plus this one make 00054321 again, which is looked up like a newly
    // typed number.
    Press("1");
    EXPECT_EQ(Multi_PublicPlay_FindSong_Flag[1], 1);

    // An entry whose song was not found is left out of the saved list.
    memcpy(MultiPlayList + 10 * 7, "00077777", 8);
    Press(KEY_RETURN);
    const std::string file = File();
    // Two leading bytes, the switch and the volume, and then 20 pages of 5 rows at ten bytes each:
    // 2 + 100 * 10 = 1002.
    ASSERT_EQ(file.size(), 1002u);
    EXPECT_EQ(uint8_t(file[0]), 1);
    EXPECT_EQ(uint8_t(file[1]), 50);
    EXPECT_EQ(file.substr(2, 10), Song("00012345", 1));
    EXPECT_EQ(file.substr(12, 10), Song("00054321", 0));
    // Entry 7 starts at 2 + 7 * 10 = 72. Its found flag was never set, so zeros are written in its
    // place and later entries keep their positions.
    EXPECT_EQ(file.substr(2 + 70, 10), std::string(10, '\0'));
    EXPECT_EQ(SetupPageFlag, 4);
}

TEST_F(PublicPage, TypedDigitsOfAnEmptyRowGoWhenTheFocusLeaves) {
    Multi_PublicPlayFlag = 1;
    Show_PublicSetting_Menu();
    Press(KEY_DOWN);
    Press(KEY_DOWN);
    Press("0001");
    EXPECT_EQ(Enter_Count.load(), 4);
    Press(KEY_DOWN);
    // If the four digits were kept, the number typed on the next row would be completed too early
    // with the wrong digits.
    EXPECT_EQ(Enter_Count.load(), 0);
    Press("00012345");
    EXPECT_EQ(Entry(1), Song("00012345", 0));
    EXPECT_EQ(Entry(0), std::string(10, '\0'));
}

class MessagePage : public PublicPage {
  protected:
    std::string Saved() const { return root_.read(std::string("/mnt/vod_tarn/personalized") + SN + ".txt"); }
    // Presses the input-method key until digits are active, and presses nothing if they already
    // are. Tests call it again after moving to another line.
    static void Digits() {
        while (TVSeup_SpareInputChange_Flag != kMethodDigits) Proc_SetupMenu(KEY_INPUT_METHOD);
    }
};

TEST_F(MessagePage, DigitsFillALineAndAFullLineHasItsLastByteReplaced) {
    memset(Message, 0, sizeof Message);
    strcpy(Message[0], "Hello");
    strcpy(Message[1], "12345678901234567890");
    Show_PersonalizedMsg_Menu();
    ASSERT_EQ(SetupPageFlag, 68);
    // The page edits its own copy of the marquee lines, and typing continues at the end of the
    // text, here position 5.
    EXPECT_STREQ(Personalized_Msg[0], "Hello");
    EXPECT_EQ(TVSetup_NInputPoint, 5);
    Digits();
    Press("42");
    EXPECT_STREQ(Personalized_Msg[0], "Hello42");
    Press(KEY_DELETE);
    EXPECT_STREQ(Personalized_Msg[0], "Hello4");
    Press(KEY_DOWN);
    Digits();
    Press("9");
    // A line holds 20 bytes. With all of them used, the new digit overwrites the one at index 19,
    // so the final 0 becomes 9.
    EXPECT_STREQ(Personalized_Msg[1], "12345678901234567899");
    // A double-byte character at byte 18 takes no digit.
    memcpy(Personalized_Msg[1] + 18, "\xc4\xe3", 2);
    Press("7");
    // Replacing only byte 19 would leave half of the character behind, so the key is ignored.
    EXPECT_EQ(std::string(Personalized_Msg[1] + 18), "\xc4\xe3");
    Press(KEY_DELETE);  // both bytes go
    EXPECT_STREQ(Personalized_Msg[1], "123456789012345678");
}

TEST_F(MessagePage, MultiTapLettersGoAfterTheTextAndAnotherKeyCommitsThePendingOne) {
    memset(Message, 0, sizeof Message);
    strcpy(Message[0], "Hi");
    Show_PersonalizedMsg_Menu();
    Press(KEY_INPUT_METHOD);  // upper case
    ASSERT_EQ(TVSeup_SpareInputChange_Flag, kMethodUpper);
    Press("22");
    // The second tap of the same key changes the pending letter from A to B instead of adding
    // another.
    EXPECT_STREQ(Personalized_Msg[0], "HiB");
    Press("3");
    EXPECT_STREQ(Personalized_Msg[0], "HiBD");
    // The text has four letters but the position is 3, because the pending D is not counted until
    // it is committed.
    EXPECT_EQ(TVSetup_NInputPoint, 3);
    Press(KEY_DELETE);  // the pending letter is committed, then removed
    EXPECT_STREQ(Personalized_Msg[0], "HiB");
}

TEST_F(MessagePage, ReturnSavesFiveLinesAndReloadsTheMarquee) {
    memset(Message, 0, sizeof Message);
    Show_PersonalizedMsg_Menu();
    // The five message lines are items 1 to 5, so five presses reach the switch, item 6.
    for (int i = 0; i < 5; ++i) Press(KEY_DOWN);
    ASSERT_EQ(SetupIChoiceCount, 6);
    const uint8_t before = g_basic_setting.personal_message;
    Press(KEY_RIGHT);
    EXPECT_EQ(g_basic_setting.personal_message, before ? 0 : 1);
    Press("5");  // the switch takes no digits
    Press(KEY_RETURN);
    EXPECT_EQ(Saved(), "\n\n\n\n\n");
    EXPECT_EQ(SetupPageFlag, 4);

    Show_PersonalizedMsg_Menu();
    Digits();
    Press("123");
    Press(KEY_UP);  // stays on line 1
    Press(KEY_DOWN);
    Press(KEY_DOWN);
    Digits();
    Press("7");
    // Both flags are cleared so that the ones checked below can only come from the save.
    Message_Flag = 0;
    Show_Message = 0;
    Press(KEY_RETURN);
    EXPECT_EQ(Saved(), "123\n\n7\n\n\n");
    EXPECT_STREQ(Message[0], "123");
    EXPECT_STREQ(Message[2], "7");
    EXPECT_EQ(Message_Flag, 1);
    EXPECT_EQ(Show_Message.load(), 1);
}

}  // namespace
