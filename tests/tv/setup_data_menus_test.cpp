// The data maintenance and add/delete pages, the per-song volume page and the
// delete by number, driven by their keys.
#include <string.h>

#include <string>

#include <errno.h>

#include <vector>

#include "catalogue/catalogue.h"
#include "core/kx20.h"
#include "host_control.h"
#include "import/import.h"
#include "setup/data_menus.h"
#include "tv_rig.h"

namespace {

// The volume test writes one raw record here, so the saved volume can be checked at a fixed byte
// offset.
constexpr char kNewAdd[] = "/mnt/vod_tarn/NewAddSong_8.txt";

class DataMenus : public tvtest::TvRig {
  protected:
    // State 2 is what the password prompt leaves behind once the password is accepted, so these
    // tests start inside the menu. g_N_Cdrom is kept because the focus test overwrites it.
    void SetUp() override {
        TvRig::SetUp();
        g_SetupFlag = 2;
        saved_cdrom_ = g_N_Cdrom;
    }
    // A test stopped by an ASSERT can leave copy_del_keyflag at 1, and with it set Return is
    // ignored, so it is cleared here for the tests that follow.
    void TearDown() override {
        g_N_Cdrom = saved_cdrom_;
        copy_del_keyflag = 0;
        SetupPageFlag = 0;
        g_SetupFlag = 0;
        TvRig::TearDown();
    }
    int saved_cdrom_ = 0;
};

TEST_F(DataMenus, VolumePageStoresTheVolumeAndKeepsABlankUnchanged) {
    // A blank (' ') survives Enter untouched, and Left turns it into 95. 33 is saved as 30 without
    // a key and as 35 after Right, so stepping starts from 30. 100 and 10 are the ends and do not
    // wrap. 'e' is 101, one above the top, and is saved as 30.
    struct Case {
        uint8_t stored;
        const char* keys;  // Left (L) and Right (R) on the volume field
        uint8_t saved;
    } cases[] = {
        {' ', "", ' '}, {' ', "L", 95}, {33, "", 30}, {33, "R", 35}, {100, "R", 100}, {10, "L", 10}, {'e', "", 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        SongData s = tvtest::Record("12345678", "Moon");
        s.private_volume = c.stored;
        // The same bytes go to the list file as one line, so the record needs its line end.
        s.crlf[0] = '\r';
        s.crlf[1] = '\n';
        Catalogue({tvtest::Record("87654321", "Sun"), s});
        root_.write(kNewAdd, std::string(reinterpret_cast<const char*>(&s), sizeof s));
        SetupPageFlag = 3;
        Show_SongVolumeAdj_Menu();
        ASSERT_EQ(SetupPageFlag, 49);
        Press("1234567");
        Press(KEY_ENTER);
        EXPECT_EQ(SetupIChoiceCount, 1) << "seven digits and Enter do nothing";
        // The eighth digit starts the search by itself; no Enter is needed.
        Press("8");
        ASSERT_EQ(SetupIChoiceCount, 2) << "found: the volume field";
        for (const char* k = c.keys; *k; ++k) Press(*k == 'L' ? KEY_LEFT : KEY_RIGHT);
        Press(KEY_ENTER);
        // Looked up by number, so the check does not depend on the order of the catalogue.
        const int at = search_song_by_no(g_SongData, g_TotalSong, "12345678");
        ASSERT_GE(at, 0);
        EXPECT_EQ(g_SongData[at].private_volume, c.saved);
        const std::string file = root_.read(kNewAdd);
        ASSERT_EQ(file.size(), sizeof s);
        EXPECT_EQ(uint8_t(file[63]), c.saved) << "byte 63 of the list file";
        EXPECT_EQ(SetupPageFlag, 49) << "the page again, empty";
    }
    // An unknown number empties the entry; Return twice leaves to page 3, item 1.
    Press("99999999");
    EXPECT_EQ(SetupIChoiceCount, 1);
    EXPECT_EQ(Enter_Count, 0);
    Press(KEY_RETURN);
    EXPECT_EQ(SetupPageFlag, 3);
    EXPECT_EQ(SetupIChoiceCount, 1);
}

TEST_F(DataMenus, FocusWithAndWithoutADriveAndReturnWhileCopying) {
    // With g_N_Cdrom at 1 item 1 cannot be focused: the page opens on 2 and Up stops there. At 0
    // the focus opens on 1.
    struct Case {
        int cdrom;
        int first, top;  // focus when opened from the main menu, and where Up stops
    } cases[] = {{1, 2, 2}, {0, 1, 1}};
    for (const auto& c : cases) {
        g_N_Cdrom = c.cdrom;
        SetupPageFlag = 0;
        SetupIChoiceCount = 2;
        Press(KEY_ENTER);
        ASSERT_EQ(SetupPageFlag, 2);
        EXPECT_EQ(SetupIChoiceCount, c.first);
        // More presses than there are steps, to tell stopping from wrapping: a wrapping focus
        // would end on 3 after the three Ups, and on 4 or 2 after the six Downs.
        for (int i = 0; i < 3; ++i) Press(KEY_UP);
        EXPECT_EQ(SetupIChoiceCount, c.top);
        for (int i = 0; i < 6; ++i) Press(KEY_DOWN);
        EXPECT_EQ(SetupIChoiceCount, 5);
    }
    copy_del_keyflag = 1;
    Press(KEY_RETURN);
    EXPECT_EQ(SetupPageFlag, 2) << "Return ignored while an import runs";
    copy_del_keyflag = 0;
    Press(KEY_RETURN);
    EXPECT_EQ(SetupPageFlag, 0);

    // Page 3: Enter on "Maintain Singer" opens page 50; the volume page's Return focuses item 1.
    SetupIChoiceCount = 3;
    Press(KEY_ENTER);
    ASSERT_EQ(SetupPageFlag, 3);
    Press(KEY_DOWN);
    Press(KEY_UP);
    Press(KEY_UP);
    ASSERT_EQ(SetupIChoiceCount, 1);
    Press(KEY_DOWN);
    Press(KEY_ENTER);
    EXPECT_EQ(SetupPageFlag, 50);
    // With this flag set, leaving the setup menu loads the catalogue again from the lists.
    EXPECT_EQ(ReadSongTxtFlag, 1);
}

TEST_F(DataMenus, DeleteTheLastRecordByNumber) {
    // The record to delete is the last of two, so no record behind it has to move up. The lists
    // are not written here; the checks look at the catalogue in memory.
    Catalogue({tvtest::Record("11111111", "One"), tvtest::Record("22222222", "Two")});
    ReadSongTxtFlag = 0;
    SetupPageFlag = 35;
    Press('5');
    ASSERT_EQ(SetupPageFlag, 565);
    Press("2222222");
    EXPECT_EQ(SetupPageFlag, 565) << "seven digits";
    Press(KEY_DELETE);
    EXPECT_EQ(Enter_Count, 6);
    // Delete left six digits, so these two make eight, and the eighth opens the confirmation page
    // 560 without Enter.
    Press("22");
    ASSERT_EQ(SetupPageFlag, 560);
    Press(KEY_ENTER);
    EXPECT_EQ(g_TotalSong, 1);
    EXPECT_EQ(std::string(g_SongData[0].number, 8), "11111111");
    EXPECT_EQ(ReadSongTxtFlag, 1);
    // After the deletion the number entry is back, ready for another number.
    EXPECT_EQ(SetupPageFlag, 565);
}

// One song appears under two forms of its number: 00012345 in the catalogue and the top list,
// 12345 in the 5-digit list and the video's name. The deletion has to match both.
TEST_F(DataMenus, DeleteByNumberTakesTheSongOffTheDiskWithItsHistory) {
    // Records typed from the layouts: 65-byte 5-digit lines, 68-byte top records.
    const std::string gone5 = "12345" + std::string(58, 'a') + "\r\n";
    const std::string kept5 = "54321" + std::string(58, 'b') + "\r\n";
    const std::string top = "00012345" + std::string(58, 'c') + "\r\n";
    root_.write("/mnt/vod_tarn/song_kx20.txt", kept5 + gone5);
    root_.write("/mnt/vod_tarn/top1_8.txt", top);
    // The folders come from the five digits: the first, then the next two, then the whole number
    // as the file name.
    root_.write("/mnt/net1/song/1/23/12345.MPG", "video");
    SongData s = tvtest::Record("00012345", "Moon");
    // The singer field is filled with spaces and has no terminator, hence memcpy of exactly ten
    // bytes.
    memcpy(s.singer, "Sky       ", 10);
    Catalogue({tvtest::Record("00054321", "Sun"), s});
    SetupPageFlag = 35;
    Press('5');
    ASSERT_EQ(SetupPageFlag, 565);
    EXPECT_GT(Count(315, 170, 200, 55, 0xFFFFFF00), 9000) << "the yellow number box";
    Press("00012345");
    ASSERT_EQ(SetupPageFlag, 560);
    EXPECT_GT(Near(240, 135, 200, 40, 0xFF0000FF), 0) << "the singer beside its label";
    EXPECT_GT(Near(240, 255, 200, 40, 0xFF0000FF), 0) << "the number";
    Press(KEY_ENTER);
    EXPECT_EQ(g_TotalSong, 1);
    EXPECT_EQ(root_.read("/mnt/vod_tarn/song_kx20.txt"), kept5);
    // The list as it was before the deletion stays beside the new one under this name.
    EXPECT_EQ(root_.read("/mnt/vod_tarn/song_kx20.txt1.txt"), kept5 + gone5);
    EXPECT_EQ(root_.read("/mnt/vod_tarn/top1_8.txt"), "");
    // The removed line is kept whole, in its 5-digit form.
    EXPECT_EQ(root_.read("/mnt/vod_tarn/del_historylist.txt"), gone5);
    EXPECT_FALSE(root_.exists("/mnt/net1/song/1/23/12345.MPG"));
    EXPECT_EQ(SetupPageFlag, 565);
}

// The result box of the delete by number as it stands while shown: the step's
// number and the columns of ink in the red box (80,175)-(640,225).
struct ResultSeen {
    // -1 differs from both expected results, 0 and 1, so a message step that never ran fails the
    // check.
    int done = -1;
    int first = -1, last = -1;
    std::vector<uint32_t> box;
} g_result;

// Called from inside the deletion while the message is on the surface. The pixels must be copied
// here, because page 565 is drawn again before Press returns.
void KeepResult(int done, int, int) {
    g_result.done = done;
    g_result.box.clear();
    g_result.first = g_result.last = -1;
    for (int y = 175; y < 225; ++y)
        for (int x = 80; x < 640; ++x) {
            // The surface is 720 pixels wide, so a row starts at y * 720.
            const uint32_t p = g_TV_surface_addr[y * 720 + x];
            g_result.box.push_back(p);
            if (p == 0xFFFF0000) continue;  // the box; anything else is the text
            // The extent is taken over all rows: the smallest and the largest x that hold text.
            if (g_result.first < 0 || x < g_result.first) g_result.first = x;
            if (x > g_result.last) g_result.last = x;
        }
}

TEST_F(DataMenus, DeleteByNumberThatCannotRewriteItsListSaysDeleteFailed) {
    const std::string gone5 = "12345" + std::string(58, 'a') + "\r\n";
    const std::string kept5 = "54321" + std::string(58, 'b') + "\r\n";
    Host_WatchSteps("delete by number message", KeepResult);
    std::vector<uint32_t> success;
    // The success pass has to come first, since the failure's picture is compared with the one it
    // stores.
    for (bool fail : {false, true}) {
        root_.write("/mnt/vod_tarn/song_kx20.txt", kept5 + gone5);
        Catalogue({tvtest::Record("00054321", "Sun"), tvtest::Record("00012345", "Moon")});
        // Set after the lists are written and cleared right after Enter, so the test's own file
        // writes do not meet the fault.
        if (fail) Host_SetFault(HostCall::Rename, "/mnt/net1/vod_tarn/song_kx20.txt", EIO);
        SetupPageFlag = 35;
        Press('5');
        Press("00012345");
        ASSERT_EQ(SetupPageFlag, 560);
        // Emptied so that the first pass's result cannot stand in for a message missing in the
        // second.
        g_result = ResultSeen();
        Press(KEY_ENTER);
        Host_ClearFaults();
        EXPECT_EQ(g_result.done, fail ? 0 : 1);
        // "Del Success" or "Del fail" centred in 24-px cells.
        const int n = fail ? 8 : 11;
        // "Del Success" has 11 cells, 264 pixels from 198 to 462; "Del fail" has 8, 192 pixels
        // from 234 to 426. The ink must stay inside that span and be wider than one cell less.
        EXPECT_GE(g_result.first, 330 - 12 * n) << fail;
        EXPECT_LT(g_result.last, 330 + 12 * n) << fail;
        EXPECT_GT(g_result.last - g_result.first, 24 * (n - 1)) << fail;
        if (!fail) success = g_result.box;
        else EXPECT_NE(g_result.box, success) << "the failure has its own words";
        // When the rename fails the old list is still complete, with the song in it.
        EXPECT_EQ(root_.read("/mnt/vod_tarn/song_kx20.txt"), fail ? kept5 + gone5 : kept5);
        EXPECT_EQ(SetupPageFlag, 565);
    }
    Host_WatchSteps("delete by number message", nullptr);
}

TEST_F(DataMenus, DiscDeleteListRemovesItsSongsAndReloads) {
    const std::string one = "11111" + std::string(58, 'a') + "\r\n";
    const std::string two = "22222" + std::string(58, 'b') + "\r\n";
    struct Case {
        const char* what;
        const char* del_list;  // null: none on the disc
        std::string left;
        int total;  // the catalogue afterwards, reloaded from the lists after a deletion
    } cases[] = {
        {"no list", nullptr, one + two, 2},
        {"no number of the catalogue", "99999\r\n3333x\r\n", one + two, 2},
        {"one number, last line without CR LF", "99999\r\n22222", one, 1},
    };
    // The case without a disc list has to run first: the later ones write del_song.txt and the
    // loop does not remove it. The list and the catalogue are set afresh for each case.
    for (const Case& c : cases) {
        root_.write("/mnt/vod_tarn/song_kx20.txt", one + two);
        if (c.del_list) root_.write("/mnt/cdrom/del_song.txt", c.del_list);
        Catalogue({tvtest::Record("00011111", "One"), tvtest::Record("00022222", "Two")});
        SetupPageFlag = 2;
        Proc_DVDDelSong();
        EXPECT_EQ(root_.read("/mnt/vod_tarn/song_kx20.txt"), c.left) << c.what;
        EXPECT_EQ(SetupPageFlag, 2) << c.what;
        EXPECT_EQ(g_TotalSong, c.total) << c.what;
    }
}

}  // namespace
