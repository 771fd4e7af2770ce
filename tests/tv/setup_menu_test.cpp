// The setup menu in the process: what leaving saves and reloads, the keys the
// player gets, the password page's entries and a failed write, the walk
// through the basic-settings rows and their values, the score limits and the
// machine information, with probes of each page's layout.
#include <errno.h>
#include <sys/stat.h>

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "host_control.h"
#include "kx20_vga/screen_3th.h"
#include "network/cloud_merge.h"
#include "network/download_state.h"
#include "player/next_song.h"
#include "tv/marquee.h"
#include "tv_rig.h"

namespace {

using tvtest::Record;

constexpr uint32_t kPanel = 0xFF0080C0, kBlue = 0xFF0000FF, kGrey = 0xFF7F7F7F, kYellow = 0xFFFFFF00,
                   kBlack = 0xFF000000;
// The digits in both file names are the SN that SetUp stores, so the names and the SN must change
// together.
constexpr char kPasswordFile[] = "/mnt/vod_tarn/password123456789.dat";
constexpr char kBasicFile[] = "/mnt/vod_tarn/basicsetting123456789.dat";

class SetupMenu : public tvtest::TvRig {
  protected:
    // The menu keeps its state in globals shared by the tests of this process, so those it reads
    // on opening and leaving get known values here.
    void SetUp() override {
        TvRig::SetUp();
        snprintf(SN, sizeof SN, "%s", "123456789");
        Password[0] = 0;
        g_SetupData.VGA_BG = 0;  // no touch interface to rebuild
        g_basic_setting.personal_message = 0;
        g_SetupData.VGA_ShowMsg = '1';
        g_song_play_status = 0;
        g_Preview_Flag = 0;
        ReadSongTxtFlag = 0;
        Multi_PublicPlayFlag = 0;
        tmp_Multi_PublicPlayFlag = 0;
        // -1 means no language change is pending; the first change stores the language it started
        // from.
        g_SetupData_Language_bak = -1;
        // Open types these same six digits, so the file must hold them before the prompt is used.
        root_.write(kPasswordFile, "246810");
    }
    void TearDown() override {
        // Comes first because a test stopped between setting and clearing the write error would
        // leave the folder unwritable for the next one.
        Host_SetWriteError("/mnt/vod_tarn", 0);
        g_SetupFlag = 0;
        SetupPageFlag = 0;
        sub_menu_nowpage = 0;
        g_WaitForTouchScreenData = 0;
        g_Preview_Flag = 0;
        g_song_play_status = 0;
        TvRig::TearDown();
    }
    // The prompt with the password typed: the main menu.
    void Open() {
        // 1 is the prompt and 2 the open menu. The digits go straight to the prompt's handler;
        // Press is used once the menu is open.
        g_SetupFlag = 1;
        TVShow_Password();
        for (const char* p = "246810"; *p; ++p) Proc_SetupPassword(uint8_t(*p));
        Proc_SetupPassword(KEY_ENTER);
        // A failed ASSERT ends Open but not the test that called it, so later failures in that
        // test may only be its consequence.
        ASSERT_EQ(g_SetupFlag, 2);
        ASSERT_EQ(SetupPageFlag, 0);
    }
    // The basic settings page at sub-page 1, row 1.
    void OpenBasic() {
        Open();
        // Three Downs lead from item 1, where the menu opens, to item 4, the basic settings.
        Press(KEY_DOWN);
        Press(KEY_DOWN);
        Press(KEY_DOWN);
        Press(KEY_ENTER);
        ASSERT_EQ(SetupPageFlag, 4);
        ASSERT_EQ(sub_menu_nowpage, 1);
    }
    std::pair<int, int> Spot() const { return {int(sub_menu_nowpage), int(SetupIChoiceCount)}; }
    // Blue (focus) ink on the label of a 48-px row.
    int FocusInk(int row) const { return Near(120, 140 + 55 * (row - 1), 200, 48, kBlue); }
};

// ---- Leaving -------------------------------------------------------------------

TEST_F(SetupMenu, LeavingWritesTheVolumeAndSetsTheListSize) {
    // The volume is written as three digits padded with zeros. A play_list_24 of '1' gives a limit
    // of 24; '0' and '2' both give 200.
    struct Case {
        int volume;
        const char* file;
        char list24;
        int limit;
    } cases[] = {{5, "005", '1', 24}, {100, "100", '2', 200}, {0, "000", '0', 200}};
    for (const auto& c : cases) {
        // Receives the keys that leaving the menu sends to the player; taken() lists them.
        tvtest::PlayerStandIn player;
        Open();
        // Set with the menu already open, so that opening it cannot replace these values before
        // they are saved.
        g_SystemVolume = c.volume;
        g_basic_setting.play_list_24 = c.list24;
        Press(KEY_RETURN);
        EXPECT_EQ(g_SetupFlag, 0);
        EXPECT_EQ(root_.read("/mnt/vod_tarn/volume123456789.txt"), c.file);
        EXPECT_EQ(SONG_LIMIT, c.limit) << c.list24;
    }
}

TEST_F(SetupMenu, VolumeFileThatCannotBeWrittenKeepsTheOldAndTheSequenceGoesOn) {
    root_.write("/mnt/vod_tarn/volume123456789.txt", "050");
    tvtest::PlayerStandIn player;
    Open();
    g_SystemVolume = 20;
    // The fault covers just the leaving, so the "050" written above is in place and the final read
    // is not affected.
    Host_SetWriteError("/mnt/vod_tarn", ENOSPC);
    Press(KEY_RETURN);
    Host_SetWriteError("/mnt/vod_tarn", 0);
    EXPECT_EQ(root_.read("/mnt/vod_tarn/volume123456789.txt"), "050");
    EXPECT_EQ(g_SetupFlag, 0);
    EXPECT_EQ(player.taken(), std::vector<uint8_t>{KEY_PAUSE}) << "the pause still ends";
}

TEST_F(SetupMenu, LeavingEndsThePauseOrTheAddSongVideo) {
    // Status 4 is a held song: leaving sets it to 1 and sends no key, whether or not a preview is
    // on. With status 0 a key is needed, and the preview flag decides between the next song and
    // the end of the pause.
    struct Case {
        int8_t preview, status;
        std::vector<uint8_t> keys;
        int8_t status_after;
    } cases[] = {
        {1, 0, {KEY_NEXT_SONG}, 0},  // the video plays: the next song, not the pause key
        {1, 4, {}, 1},               // held: let go
        {0, 4, {}, 1},
        {0, 0, {KEY_PAUSE}, 0},      // the pause taken on opening ends
    };
    for (const auto& c : cases) {
        tvtest::PlayerStandIn player;
        Open();
        g_Preview_Flag = c.preview;
        g_song_play_status = c.status;
        Press(KEY_RETURN);
        EXPECT_EQ(player.taken(), c.keys) << int(c.preview) << " " << int(c.status);
        EXPECT_EQ(g_song_play_status, c.status_after);
        EXPECT_EQ(g_Preview_Flag, 0);
        // The third case leaves status 1 behind, and the next one opens the menu again, so it
        // starts from 0.
        g_song_play_status = 0;
    }
}

TEST_F(SetupMenu, CatalogueReloadedOnlyWhenAListChanged) {
    std::vector<SongData> three = {Record("00011111", "One"), Record("00022222", "Two"), Record("00033333", "Three")};
    // Three songs on the disk against five in memory: g_TotalSong alone then tells whether the
    // lists were read.
    ASSERT_EQ(write_song_txt_5("/mnt/vod_tarn/song_kx20.txt", three.data(), 3), 3);
    {
        tvtest::PlayerStandIn player;
        Open();
        Press(KEY_RETURN);
    }
    EXPECT_EQ(g_TotalSong, 5) << "settings alone leave the catalogue in memory";
    {
        tvtest::PlayerStandIn player;
        Open();
        // Set by hand, as the pages that change a list do.
        ReadSongTxtFlag = 1;
        Press(KEY_RETURN);
    }
    EXPECT_EQ(g_TotalSong, 3) << "the changed list is loaded";
    // Cleared by the reload, so leaving the menu another time does not load the lists again.
    EXPECT_EQ(ReadSongTxtFlag, 0);
    EXPECT_EQ(Cloud_Contrast_SongList_Flag, 1) << "the cloud list is compared again";
}

TEST_F(SetupMenu, MarqueeModeFromTheNextSongDisplayAndThePersonalMessage) {
    // A show of '1' counts 1 and a personal message counts 2, so both together give mode 3. With
    // 'x', neither '0' nor '1', the mode stays at the 2 it had.
    struct Case {
        char show;
        uint8_t personal;
        int before, after;
    } cases[] = {{'0', 0, 3, 0}, {'0', 1, 0, 2}, {'1', 0, 0, 1}, {'1', 1, 0, 3}, {'x', 1, 2, 2}};
    for (const auto& c : cases) {
        tvtest::PlayerStandIn player;
        Open();
        g_SetupData.VGA_ShowMsg = c.show;
        g_basic_setting.personal_message = c.personal;
        g_Marquee_Mode = c.before;
        Press(KEY_RETURN);
        EXPECT_EQ(g_Marquee_Mode, c.after) << c.show << int(c.personal);
    }
}

TEST_F(SetupMenu, PublicPlaySwitchedOnChoosesAnOrderAndArmsTheStart) {
    tvtest::PlayerStandIn player;
    Open();
    // Leaving compares the two flags: 0 in tmp_Multi_PublicPlayFlag and 1 in Multi_PublicPlayFlag
    // mean that public play was switched on during this visit.
    tmp_Multi_PublicPlayFlag = 0;
    Multi_PublicPlayFlag = 1;
    first_play = 1;
    Multi_PublicPlayFlag_timeout = 0;
    Press(KEY_RETURN);
    EXPECT_LT(PublicPlay_Order, 100);
    EXPECT_EQ(F9_Flag, 1);
    EXPECT_EQ(first_play, 0);
    EXPECT_GT(Multi_PublicPlayFlag_timeout, 0);
    // SetupMenu's own TearDown does not reset these three, so the test does it.
    Multi_PublicPlayFlag = 0;
    Multi_PublicPlayFlag_timeout = 0;
    F9_Flag = 0;
}

TEST_F(SetupMenu, WrongPasswordMessageStaysASecond) {
    g_SetupFlag = 1;
    TVShow_Password();
    for (const char* p = "135790"; *p; ++p) Proc_SetupPassword(uint8_t(*p));
    const uint32_t start = Host_MonotonicMs();
    // The message is shown and cleared within this one call, which blocks for at least a second.
    // Afterwards the test can check only the elapsed time and the empty area.
    Proc_SetupPassword(KEY_ENTER);
    EXPECT_GE(Host_MonotonicMs() - start, 1000u);
    EXPECT_EQ(IPass_Count, 0);
    EXPECT_EQ(g_SetupFlag, 1);
    EXPECT_EQ(Count(312, 270, 96, 32, 0xFFFF0000), 0) << "cleared after";
}

// ---- The main menu -----------------------------------------------------------------

TEST_F(SetupMenu, MainMenuFocusStopsAtItsEndsAndComesBackToThePageLeft) {
    Open();
    EXPECT_GT(Near(140, 140, 300, 48, kBlue), 200) << "item 1 focused";
    Press(KEY_UP);
    EXPECT_EQ(SetupIChoiceCount, 1);
    // Five Downs on four items: a focus that wrapped would be on item 2.
    for (int i = 0; i < 5; ++i) Press(KEY_DOWN);
    EXPECT_EQ(SetupIChoiceCount, 4);
    EXPECT_EQ(Near(140, 140, 300, 48, kBlue), 0) << "item 1 redrawn normal";
    // Item 4 is three rows of 55 pixels below item 1: 140 + 165 = 305.
    EXPECT_GT(Near(140, 305, 300, 48, kBlue), 200) << "item 4 focused";
    Press(KEY_ENTER);  // item 4: the basic settings
    EXPECT_EQ(SetupPageFlag, 4);
    Press(KEY_RETURN);
    EXPECT_EQ(SetupPageFlag, 0);
    EXPECT_EQ(SetupIChoiceCount, 4) << "focus on the item of the page left";
    EXPECT_GT(Near(140, 305, 300, 48, kBlue), 200);
    // The focus came back on item 4, so three Ups are needed to reach item 1.
    Press(KEY_UP);
    Press(KEY_UP);
    Press(KEY_UP);
    Press(KEY_ENTER);  // item 1: the password page
    Press(KEY_RETURN);
    EXPECT_EQ(SetupIChoiceCount, 1);
}

// ---- The password page ---------------------------------------------------------------

class PasswordPage : public SetupMenu {
  protected:
    // Input_PassWordFlag names the entry that takes the digits: 1 for the old password, 2 for the
    // first new one.
    void SetUp() override {
        SetupMenu::SetUp();
        Open();
        Press(KEY_ENTER);
        ASSERT_EQ(SetupPageFlag, 1);
        ASSERT_EQ(Input_PassWordFlag, 1);
    }
    // The first Enter checks the old password, the second moves to the repeated entry and the
    // third compares the two new ones. Equal entries put the focus on Cancel (4); different ones
    // send it back to the first new entry (2).
    void Through(const char* first, const char* second) {
        Press("246810");
        Press(KEY_ENTER);
        Press(first);
        Press(KEY_ENTER);
        Press(second);
        Press(KEY_ENTER);
    }
};

TEST_F(PasswordPage, EntriesThatDifferInOneDigitGoBackToTheFirst) {
    // The entries differ in the last digit, so a comparison that stopped short of six would let
    // them through.
    Through("112233", "112234");
    EXPECT_EQ(SetupIChoiceCount, 2);
    EXPECT_EQ(New_PassWordLength1, 0);
    EXPECT_EQ(New_PassWordLength2, 0);
    EXPECT_EQ(Near(315, 255, 120, 32, 0xFFFFFFFF), 0) << "the slots cleared";
    EXPECT_EQ(root_.read(kPasswordFile), "246810");
}

TEST_F(PasswordPage, WrongOldPasswordClearsAndStays) {
    Press("135790");
    Press(KEY_ENTER);
    EXPECT_EQ(SetupIChoiceCount, 1);
    EXPECT_EQ(IPass_Count, 0);
    Press("24681");
    Press(KEY_ENTER);
    EXPECT_EQ(SetupIChoiceCount, 1) << "five digits: nothing";
    // 0 becomes the sixth digit and 9 is refused. Delete then takes the 0 away again, and typing
    // it once more gives 246810, which Enter accepts.
    Press("09");
    EXPECT_EQ(IPass_Count, 6) << "a seventh digit is not taken";
    Press(KEY_DELETE);
    EXPECT_EQ(IPass_Count, 5);
    Press("0");
    Press(KEY_ENTER);
    EXPECT_EQ(SetupIChoiceCount, 2);
    EXPECT_EQ(Input_PassWordFlag, 2);
}

TEST_F(PasswordPage, CancelAfterCheckSavesNothing) {
    Through("112233", "112233");
    EXPECT_EQ(SetupIChoiceCount, 4) << "Cancel focused";
    // The check puts the focus on Cancel, so one Enter too many leaves without saving; Ok needs a
    // Right first.
    Press(KEY_ENTER);
    EXPECT_EQ(SetupPageFlag, 0);
    EXPECT_EQ(SetupIChoiceCount, 1);
    EXPECT_EQ(root_.read(kPasswordFile), "246810");
    EXPECT_STREQ(Private_Password, "246810");
}

TEST_F(PasswordPage, OkWritesSixBytesOwnerOnlyAndAFailedWriteKeepsTheOld) {
    Through("112233", "112233");
    Press(KEY_RIGHT);
    EXPECT_EQ(SetupIChoiceCount, 5);
    // The write fails once and the page stays open with Ok focused, so the same Enter can be tried
    // again below without typing the entries anew.
    Host_SetWriteError("/mnt/vod_tarn", ENOSPC);
    Press(KEY_ENTER);
    Host_SetWriteError("/mnt/vod_tarn", 0);
    EXPECT_EQ(root_.read(kPasswordFile), "246810");
    // The password in memory changes only together with the file. Otherwise the menu would ask for
    // the new one until a restart and for the old one after it.
    EXPECT_STREQ(Private_Password, "246810") << "the old password still opens the menu";
    EXPECT_EQ(SetupPageFlag, 1) << "the page stays";

    Press(KEY_ENTER);  // Ok again, the disk writable
    EXPECT_EQ(root_.read(kPasswordFile), "112233");
    struct stat st;
    ASSERT_EQ(0, stat(root_.path(kPasswordFile).c_str(), &st));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_STREQ(Private_Password, "112233");
    EXPECT_EQ(SetupPageFlag, 0);
}

TEST_F(PasswordPage, UpKeepsTheEntriesAndTheWayToOkIsThroughCheckAgain) {
    Press("246810");
    Press(KEY_ENTER);
    Press("112233");
    Press(KEY_ENTER);
    Press("112233");
    Press(KEY_UP);
    EXPECT_EQ(SetupIChoiceCount, 2);
    EXPECT_EQ(New_PassWordLength1, 6);
    EXPECT_EQ(New_PassWordLength2, 6);
    Press(KEY_DOWN);
    EXPECT_EQ(SetupIChoiceCount, 2) << "Down does nothing here";
    Press(KEY_RIGHT);
    EXPECT_EQ(SetupIChoiceCount, 2) << "Right only moves from Cancel";
    Press(KEY_DELETE);
    // Delete and "3" turn 112233 into 11223 and back. The first Enter then moves on to the
    // repeated entry, whose six digits were kept, and the second compares them.
    EXPECT_EQ(New_PassWordLength1, 5);
    Press("3");
    Press(KEY_ENTER);
    Press(KEY_ENTER);
    EXPECT_EQ(SetupIChoiceCount, 4);
}

// ---- Basic settings ---------------------------------------------------------------

class BasicPage : public SetupMenu {
  protected:
    void SetUp() override {
        SetupMenu::SetUp();
        // The page loads its values from the file, so they are put there before it opens. The file
        // has to be exactly the size of the struct, since another size is replaced by defaults.
        BasicSetting b = g_basic_setting;
        b.peripheral_device = '1';
        b.TV_format = 0;
        b.cloud_songs = 0;
        root_.write(kBasicFile, std::string(reinterpret_cast<const char*>(&b), sizeof b));
        OpenBasic();
    }
    void Go(int page, int row) {
        // One round has 17 selectable rows, so 40 presses reach any of them from anywhere. The cap
        // ends the loop when a row cannot be reached, and the ASSERT then reports it.
        for (int i = 0; i < 40 && Spot() != std::make_pair(page, row); ++i) Press(KEY_DOWN);
        ASSERT_EQ(Spot(), std::make_pair(page, row));
    }
};

TEST_F(BasicPage, DownVisitsTheSelectableRowsAndUpTheReverse) {
    // Rows 2 to 4 of sub-page 2 and rows 1 and 2 of sub-page 3 are passed over. The last entry is
    // the first again: Down wraps from sub-page 5 to sub-page 1.
    const std::vector<std::pair<int, int>> rows = {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 1}, {2, 5},
                                                   {3, 3}, {3, 4}, {3, 5}, {4, 1}, {4, 2}, {4, 3}, {4, 4},
                                                   {4, 5}, {5, 1}, {5, 2}, {1, 1}};
    std::vector<std::pair<int, int>> down = {Spot()};
    for (size_t i = 1; i < rows.size(); ++i) {
        Press(KEY_DOWN);
        down.push_back(Spot());
        // On sub-page 5 the second choice is drawn in the third row's place, so its focus ink is
        // looked for there.
        EXPECT_GT(FocusInk(sub_menu_nowpage == 5 && SetupIChoiceCount == 2 ? 3 : SetupIChoiceCount), 50)
            << "the row reached is drawn focused";
    }
    EXPECT_EQ(down, rows);
    std::vector<std::pair<int, int>> up = {Spot()};
    for (size_t i = 1; i < rows.size(); ++i) {
        Press(KEY_UP);
        up.push_back(Spot());
    }
    // The list begins and ends with row 1.1, so the reversed list also starts where the Downs
    // ended.
    const std::vector<std::pair<int, int>> reverse(rows.rbegin(), rows.rend());
    EXPECT_EQ(up, reverse);
}

TEST_F(BasicPage, TouchScreenRowStartsTheCalibrationWaitAndTheHint) {
    Go(3, 5);
    EXPECT_EQ(g_WaitForTouchScreenData, 1);
    EXPECT_GT(Count(80, 415, 560, 48, kBlue), 560 * 48 / 2) << "the hint line";
    EXPECT_GT(Near(80, 415, 560, 48, kYellow), 20);
    // The hint belongs to the row and goes with the focus, while the wait for a touch belongs to
    // the sub-page and ends when that is left.
    Press(KEY_UP);
    EXPECT_EQ(Count(80, 415, 560, 48, kBlack), 560 * 48) << "the hint cleared";
    EXPECT_EQ(g_WaitForTouchScreenData, 1) << "a touch is still taken";
    Press(KEY_DOWN);
    Press(KEY_DOWN);  // sub-page 4, row 1
    EXPECT_EQ(g_WaitForTouchScreenData, 0);
    // KEY_PAGE_DOWN goes back a sub-page here, and landing on its last row starts the wait again.
    Press(KEY_PAGE_DOWN);  // sub-page 3 at its last row
    EXPECT_EQ(Spot(), std::make_pair(3, 5));
    EXPECT_EQ(g_WaitForTouchScreenData, 1);
    Press(KEY_RETURN);
    EXPECT_EQ(g_WaitForTouchScreenData, 0);
}

TEST_F(BasicPage, GreyRowsOfTheSecondSubPage) {
    Go(2, 1);
    for (int row = 2; row <= 4; ++row) {
        EXPECT_GT(Near(120, 140 + 55 * (row - 1), 200, 48, kGrey), 100) << row;
        // No white at all: a row drawn in the normal colour as well as in grey would fail here.
        EXPECT_EQ(Near(120, 140 + 55 * (row - 1), 200, 48, 0xFFFFFFFF), 0) << row;
    }
}

TEST_F(BasicPage, OutputFormatFromAutoNeverReachesTheOldModes) {
    Go(4, 5);
    for (uint8_t key : {KEY_RIGHT, KEY_LEFT}) {
        // Both directions start from Auto. Six presses go twice round the three formats 0, 4 and
        // 5, so the wrap is seen as well as the steps.
        g_basic_setting.TV_format = 0;
        std::vector<int> seen;
        for (int i = 0; i < 6; ++i) {
            Press(key);
            seen.push_back(g_basic_setting.TV_format);
        }
        for (int f : seen) EXPECT_TRUE(f == 0 || f == 4 || f == 5) << f;
        EXPECT_EQ(seen, key == KEY_RIGHT ? std::vector<int>({4, 5, 0, 4, 5, 0}) : std::vector<int>({5, 4, 0, 5, 4, 0}));
    }
}

TEST_F(BasicPage, OtherDeviceFromBoxK5RStepsToOff) {
    Go(3, 3);
    g_basic_setting.peripheral_device = '3';
    SetupIChoiceCount = 1;
    // The value was changed behind the page, so it is drawn again by hand before the ink is
    // measured.
    Show_SystemBasicSetting_Menu(3);
    const int box = Ink(410, 258, 230, 32);
    EXPECT_GT(box, 50) << "BOX-K5R";
    Press(KEY_LEFT);
    // Left from '3' goes straight to '0', without passing through '2' or '1'.
    EXPECT_EQ(g_basic_setting.peripheral_device, '0');
    EXPECT_GT(Ink(410, 250, 120, 48), 50) << "OFF in 48-px text";
    Press(KEY_RIGHT);
    EXPECT_EQ(g_basic_setting.peripheral_device, '1');
}

TEST_F(BasicPage, VolumeWrapsBothWays) {
    Go(4, 1);
    // The step is 5. Right from 100 gives 0 and Left from 0 gives 100, unlike a song's own volume,
    // which stops at its ends.
    g_SystemVolume = 100;
    Press(KEY_RIGHT);
    EXPECT_EQ(g_SystemVolume, 0);
    Press(KEY_LEFT);
    EXPECT_EQ(g_SystemVolume, 100);
    Press(KEY_LEFT);
    EXPECT_EQ(g_SystemVolume, 95);
}

TEST_F(BasicPage, GermanStaysUnlessTheImageSetIsThree) {
    struct Case {
        uint8_t image_set;
        char after;
    } cases[] = {{1, '3'}, {3, '0'}};
    for (const auto& c : cases) {
        // The language in use and the stored setting are both put to German, so the checks below
        // see whether Right moves them together.
        Language('3');
        g_basic_setting.system_language = '3';
        g_SetupData.VGA_BG = c.image_set;
        Show_SystemBasicSetting_Menu(1);
        Press(KEY_RIGHT);
        EXPECT_EQ(g_SetupData.Language, c.after) << int(c.image_set);
        EXPECT_EQ(g_basic_setting.system_language, c.after);
    }
    // Back to the value from SetUp, where there is no touch interface to rebuild.
    g_SetupData.VGA_BG = 0;
    Language('2');
}

TEST_F(BasicPage, LanguageStepsAndRemembersTheFirst) {
    Language('2');
    g_SetupData_Language_bak = -1;
    Press(KEY_LEFT);  // '2' -> '0'
    EXPECT_EQ(g_SetupData.Language, '0');
    EXPECT_EQ(g_SetupData_Language_bak, '2');
    EXPECT_STREQ(Main_Setup_Menu[0], cMain_Setup_Menu[0]) << "texts switched";
    Press(KEY_RIGHT);  // '0' -> '1'
    Press(KEY_RIGHT);  // '1' -> '2'
    EXPECT_EQ(g_SetupData.Language, '2');
    // Keeping the first language lets leaving compare it with the final one, so steps that end
    // where they began count as no change.
    EXPECT_EQ(g_SetupData_Language_bak, '2') << "the first language kept";
}

TEST_F(BasicPage, WrongSizeSettingsFileIsRecreated) {
    Press(KEY_RETURN);  // main menu: the next drawing reloads
    // Five bytes in place of the whole struct; opening the page must then write a complete file
    // and take the defaults.
    root_.write(kBasicFile, "short");
    Press(KEY_DOWN);
    Press(KEY_DOWN);
    Press(KEY_DOWN);
    Press(KEY_ENTER);
    EXPECT_EQ(root_.read(kBasicFile).size(), sizeof(BasicSetting));
    EXPECT_EQ(g_basic_setting.system_language, '2') << "defaults";
    EXPECT_GT(FocusInk(1), 50) << "the page is drawn";
}

TEST_F(BasicPage, ByteNineOutOfRangeBecomesOne) {
    Press(KEY_RETURN);
    BasicSetting b = g_basic_setting;
    // The file has the right size, so it is accepted as a whole and this one byte is corrected
    // after loading.
    b.peripheral_device = '7';
    root_.write(kBasicFile, std::string(reinterpret_cast<const char*>(&b), sizeof b));
    Press(KEY_DOWN);
    Press(KEY_DOWN);
    Press(KEY_DOWN);
    Press(KEY_ENTER);
    EXPECT_EQ(g_basic_setting.peripheral_device, '1');
}

TEST_F(BasicPage, PagesBehindRowsReturnToTheirRow) {
    // Pages behind sub-page 1 return to their own row. The others return to the first selectable
    // row of their sub-page, which is row 3 on sub-page 3 and row 1 on sub-page 4.
    struct Case {
        int page, row;          // the row whose Enter opens the page
        int back_page, back_row;
    } cases[] = {{1, 3, 1, 3}, {1, 4, 1, 4}, {1, 5, 1, 5}, {3, 4, 3, 3}, {4, 2, 4, 1}, {4, 4, 4, 1}};
    for (const auto& c : cases) {
        Go(c.page, c.row);
        Press(KEY_ENTER);
        Press(KEY_RETURN);
        EXPECT_EQ(SetupPageFlag, 4) << c.page << "." << c.row;
        EXPECT_EQ(Spot(), std::make_pair(c.back_page, c.back_row)) << c.page << "." << c.row;
        EXPECT_GT(FocusInk(c.back_row), 50) << "drawn focus on the row, " << c.page << "." << c.row;
    }
}

// ---- Score and machine information -----------------------------------------------------

TEST_F(BasicPage, ScoreLimitsAndTheByteSavedAtTheNextReturn) {
    Go(4, 4);
    // Changed in memory after the settings file was loaded, so the file still holds the old bytes
    // until Return saves them.
    g_basic_setting.score_on = 0;
    g_basic_setting.lowest_score = 75;
    Press(KEY_ENTER);
    EXPECT_EQ(sub_menu_nowpage, 14);
    // Rows count from 0 on this page: 0 is the on/off switch and 1 the lowest score.
    EXPECT_EQ(SetupIChoiceCount, 0);
    Press(KEY_LEFT);
    EXPECT_EQ(g_basic_setting.score_on, 1);
    Press(KEY_DOWN);
    Press(KEY_RIGHT);
    EXPECT_EQ(g_basic_setting.lowest_score, 75) << "75 stays";
    Press(KEY_LEFT);
    EXPECT_EQ(g_basic_setting.lowest_score, 70);
    // From 70 in steps of 5, 14 presses reach 0; the other six show that it neither wraps nor goes
    // below.
    for (int i = 0; i < 20; ++i) Press(KEY_LEFT);
    EXPECT_EQ(g_basic_setting.lowest_score, 0) << "0 stays";
    EXPECT_NE(uint8_t(root_.read(kBasicFile)[14]), 1) << "not saved yet";
    Press(KEY_RETURN);
    EXPECT_EQ(Spot(), std::make_pair(4, 1));
    const std::string saved = root_.read(kBasicFile);
    // Bytes 14 and 15 of the file hold the switch and the lowest score.
    EXPECT_EQ(uint8_t(saved[14]), 1);
    EXPECT_EQ(uint8_t(saved[15]), 0);
}

TEST_F(BasicPage, MachineInformationCountsDiskSongsAndFreeSpace) {
    Go(4, 2);
    // The rig's catalogue has five songs, so the page must show 5 - 2 = 3.
    g_CloudSongsInCatalogue = 2;  // two of the five are cloud-only
    // Shifting by 20 turns megabytes into bytes, so the page should read 300 MB.
    Host_SetFreeSpace("/mnt/net1", 300ll << 20, 1000ll << 20);
    root_.write("/tmp/mount_count", "1");
    Press(KEY_ENTER);
    EXPECT_EQ(SetupPageFlag, 76);
    // The same values drawn alone look the same.
    std::vector<uint32_t> song(0), space(0);
    // The page's pixels are copied before the panel is painted over. The expected texts are then
    // drawn at the same places on the same colour, so equal pixels mean equal text.
    for (int y = 145; y < 177; ++y)
        for (int x = 328; x < 460; ++x) song.push_back(Px(x, y));
    for (int y = 225; y < 257; ++y)
        for (int x = 348; x < 500; ++x) space.push_back(Px(x, y));
    // Read now as well, because the fill below wipes this line.
    const int none = Near(328, 265, 200, 32, 0xFFFFFFFF);
    TV_FillSurface(80, 75, 560, 340, kPanel);
    show_str32(328, 145, 0xFFFFFFFF, kBlue, "3 pcs");
    show_str32(348, 225, 0xFFFFFFFF, kBlue, "300 MB");
    std::vector<uint32_t> song2, space2;
    for (int y = 145; y < 177; ++y)
        for (int x = 328; x < 460; ++x) song2.push_back(Px(x, y));
    for (int y = 225; y < 257; ++y)
        for (int x = 348; x < 500; ++x) space2.push_back(Px(x, y));
    EXPECT_EQ(song, song2) << "3 songs: the cloud-only ones are not counted";
    EXPECT_EQ(space, space2);
    EXPECT_GT(none, 50) << "No Device";
    g_CloudSongsInCatalogue = 0;
    Host_SetFreeSpace("/mnt/net1", -1, 0);
    Press(KEY_RETURN);
    EXPECT_EQ(Spot(), std::make_pair(4, 1));
}

}  // namespace

// ---- A language change while a song's marquee runs ------------------------------------

namespace {

// Counted on the marquee's thread and read by the test, hence atomic.
std::atomic<int> g_marquee_steps{0};
void count_step(int, int, int) { ++g_marquee_steps; }

class SetupWithMarquee : public SetupMenu {
  protected:
    void SetUp() override {
        SetupMenu::SetUp();
        // The hook and the settings come before the thread is created, so it finds them in place
        // from its first step.
        Host_WatchSteps("marquee step", count_step);
        g_SetupData.VGA_ShowMsg = '1';
        g_basic_setting.personal_message = 0;
        QV_Info_Flag = 0;
        Order({"00012345", "12345678"});
        g_Marquee_exit = 0;
        g_Marquee_point = 1;
        ASSERT_EQ(0, Marquee_thread_create());
        // g_nextsong_addr is set while the thread is running, and TearDown waits for it to become
        // null. Starting a pass has to wait until the thread is ready.
        ASSERT_TRUE(boxtest::WaitFor([] { return g_Marquee_Flag == 0 && g_nextsong_addr != nullptr; }));
    }
    void TearDown() override {
        // The thread has to end before the hook is removed and the rig is taken down, as it would
        // go on using both.
        g_Marquee_exit = 1;
        EXPECT_TRUE(boxtest::WaitFor([] { return g_nextsong_addr == nullptr; })) << "the marquee thread ends";
        Host_WatchSteps("marquee step", nullptr);
        g_Marquee_Mode = 0;
        g_Marquee_Flag = 0;
        Language('2');
        SetupMenu::TearDown();
    }
};

}  // namespace

TEST_F(SetupWithMarquee, LanguageChangedAndBackWhileTheSongsMarqueeRuns) {
    UpdateNextSongContent();
    Start_Marquee();
    ASSERT_TRUE(boxtest::WaitFor([] { return g_marquee_steps > 10; })) << "a pass runs";
    tvtest::PlayerStandIn player;
    Stop_Marquee();  // as the setup key does
    Open();
    Press(KEY_DOWN);
    Press(KEY_DOWN);
    Press(KEY_DOWN);
    Press(KEY_ENTER);
    // Three steps come back to English, so these alone would count as no change. The Left that
    // follows makes the language on leaving a different one.
    for (int i = 0; i < 3; ++i) Press(KEY_RIGHT);  // through the three languages, back to English
    EXPECT_EQ(g_SetupData.Language, '2');
    Press(KEY_LEFT);  // Chinese
    Press(KEY_RETURN);
    Press(KEY_RETURN);
    EXPECT_EQ(g_SetupFlag, 0);
    EXPECT_EQ(g_SetupData_Language_bak, -1);
    // Taken after leaving, so the further steps can come only from a marquee that was started
    // again.
    const int before = g_marquee_steps;
    EXPECT_TRUE(boxtest::WaitFor([&] { return g_marquee_steps > before + 10; })) << "the marquee runs again";
}

TEST_F(BasicPage, ShowCloudAddsAndRemovesTheCloudTail) {
    std::vector<SongData> cloud = {Record("60000001", "Cloud One"), Record("60000002", "Cloud Two")};
    root_.write(CLOUD_DIFF_LIST, std::string(reinterpret_cast<const char*>(cloud.data()), cloud.size() * sizeof(SongData)));
    // The catalogue's room, as the box has it: the tail goes after the local songs.
    songs_.resize(MAX_SONGS);
    // resize may move the records to new memory, so the global pointer has to be set again before
    // the page uses it.
    g_SongData = songs_.data();
    Go(1, 2);
    Cloud_Go_To_Home_Flag = 0;
    Press(KEY_RIGHT);
    EXPECT_EQ(g_basic_setting.cloud_songs, 1);
    // The two cloud records follow the five local ones, so the last is at index 6. Taking them off
    // again only has to bring the total back to 5.
    EXPECT_EQ(g_TotalSong, 7);
    EXPECT_EQ(g_CloudSongsInCatalogue, 2);
    EXPECT_EQ(g_SongData[6].background[2], 'S') << "marked cloud-only";
    EXPECT_EQ(Cloud_Go_To_Home_Flag, 1) << "the touch interface goes home on leaving";
    Press(KEY_LEFT);
    EXPECT_EQ(g_basic_setting.cloud_songs, 0);
    EXPECT_EQ(g_TotalSong, 5);
    EXPECT_EQ(g_CloudSongsInCatalogue, 0);
    Cloud_Go_To_Home_Flag = 0;
}
