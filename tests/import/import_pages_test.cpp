// The import pages: the USB source list and its naming rules, the selection
// keys, the page dispatcher, free numbers and number checks, the text entry,
// and whole copy runs with their faults.
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "box_test.h"
#include "messages_test.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "disc/disc.h"
#include "host_control.h"
#include "import/copy_engine.h"
#include "import/import.h"
#include "import/usb_import.h"
#include "player/next_song.h"
#include "player/playlist.h"
#include "setup/setup.h"
#include "tv/osd_jobs.h"
#include "tv/tv.h"

namespace fs = std::filesystem;

namespace {

// Two files are copied in one run; the seed gives each its own bytes, so a song stored under the
// other's number is noticed.
std::string Pattern(size_t n, int seed) {
    std::string s(n, 0);
    for (size_t i = 0; i < n; ++i) s[i] = char((i * 131 + i / 7 + seed) & 0xff);
    return s;
}

// A list entry is a plain byte record with zero-ended texts at fixed offsets; these helpers read
// it by index.
std::string Name(int i) { return reinterpret_cast<const char*>(USB_LIST[i] + USB_ENTRY_NAME); }
std::string Suffix(int i) { return reinterpret_cast<const char*>(USB_LIST[i] + USB_ENTRY_SUFFIX); }
std::string PathOf(int i) { return reinterpret_cast<const char*>(USB_LIST[i] + USB_ENTRY_PATH); }
bool Dir(int i) { return USB_LIST[i][USB_ENTRY_DIRECTORY] != 0; }
// Gives the list index of a path, or -1. Tests look entries up this way because the host decides
// the order of files in a folder.
int Find(const std::string& path) {
    for (int i = 0; i < usb_list_total_count; ++i)
        if (PathOf(i) == path) return i;
    return -1;
}

// Runs the import pages with the disk tree, screen, saved background and catalogue replaced by the
// fixture's own. The pages keep their state in globals and pass it from key to key, so SetUp puts
// them at known values before each test.
class ImportPages : public ::testing::Test {
  protected:
    boxtest::TempRoot root;
    std::vector<uint32_t> tv = std::vector<uint32_t>(720 * 480);
    // 510 by 315 pixels of 4 bytes: 642600.
    std::vector<uint8_t> saved_area = std::vector<uint8_t>(642600);
    // Song() adds to this, so a test may enter 64 songs at most.
    std::vector<SongData> catalogue = std::vector<SongData>(64);
    SongData* saved_catalogue = nullptr;
    int saved_total = 0;
    uint32_t* saved_tv = nullptr;
    uint8_t* saved_osd = nullptr;

    void SetUp() override {
        // Messages stay 500 to 1000 ms of box time: short in host time.
        Host_SetClockSpeed(200);
        // TearDown puts these four back, as the fixture's vectors are gone after the test.
        saved_catalogue = g_SongData;
        saved_total = g_TotalSong;
        saved_tv = g_TV_surface_addr;
        saved_osd = Preview_original_OSD;
        g_SongData = catalogue.data();
        g_TotalSong = 0;
        g_TV_surface_addr = tv.data();
        Preview_original_OSD = saved_area.data();
        memset(COPYDATA, 0, sizeof COPYDATA);
        QVUSB_Clear_List();
        now_copy_to_up_hdd = 0;
        now_get_up_hdd_no = 0;
        copy_disc_flag = 0;
        CD_Flag = 0;
        usb_copy_flag = 0;
        COPY_DISC_STATUS = 0;
        songinfo_copysong = 0;
        // The index of the last entry, not a count: -1 means none.
        copy_icount = -1;
        preview_npage = 0;
        OSDSongCursorIndex = 0;
        preview_tpage = 1;
        record_disc_first_mode = 0;
        USER_INPUT_STATUS = 0;
        INPUTMODE_SELECT_STATUS = 0;
        InputTimer = 0;
        Enter_Count = 0;
        g_song_play_status = 4;
        g_ir_key_received = 0;
        g_paused_flag = 1;  // no pause key goes to the player
        Box_IR = 0;
        pre_path[0] = 0;
        mount_count_mtime = {0, 0};
        root.write("/tmp/mount_count", "2");
        fs::create_directories(root.path("/mnt/net2"));
        // Must come after the file is written, since it takes the count from there. With 2 the one
        // possible stick is /mnt/net2; /mnt/net1 is the song disk.
        Get_MountCount(0);
        SetupPageFlag = 2;
    }
    void TearDown() override {
        Host_ClearFaults();
        Host_SetFreeSpace("/mnt/net1", -1, 0);
        g_SongData = saved_catalogue;
        g_TotalSong = saved_total;
        g_TV_surface_addr = saved_tv;
        Preview_original_OSD = saved_osd;
        usb_copy_flag = 0;
        copy_disc_flag = 0;
        COPY_DISC_STATUS = 0;
        g_Preview_Flag = 0;
        g_paused_flag = 0;
        g_ir_key_received = 0;
        QVUSB_Clear_List();
        Host_SetClockSpeed(1000);
    }
    // Enters a song with just a number, the rest blank, which makes that number taken.
    void Song(const char* number) {
        SongData s;
        memset(&s, ' ', sizeof s);
        memcpy(s.number, number, 8);
        g_SongData[g_TotalSong++] = s;
    }
    // Sends keys one after another through the page dispatcher, so each meets the state the last
    // one left. Digits go in as characters.
    void Keys(std::initializer_list<int> keys) {
        for (int k : keys) Proc_AddDelSong_IR(uint8_t(k));
    }
    // The first byte of crlf serves as the mark of an entry: A is chosen, B dropped again, 0 not
    // chosen.
    void Mark(std::initializer_list<int> entries) {
        for (int i : entries) COPYDATA[i].crlf[0] = 'A';
    }
};

// ---- The source list.

TEST_F(ImportPages, NamesSuffixesAndLongNames) {
    // The name ends at the first dot and the suffix at the next, so clip.MPG.bak is listed as clip
    // with MPG. Names over 16 bytes are cut to 14 and two dots, but not inside a two-byte
    // character: one letter and seven characters make 15 bytes, which leaves room for a single
    // dot.
    struct Case {
        const char* file;
        const char* name;   // null: not listed
        const char* suffix;
    };
    const Case cases[] = {
        {"clip.MPG.bak", "clip", "MPG"},
        {"song.m2ts", "song", "m2ts"},
        {"TRACK01.DAT", "TRACK01", "DAT"},
        {"x.tp", "x", "tp"},
        {"abcdefghijklmnopqrst.mpg", "abcdefghijklmn..", "mpg"},
        {"abcdefghijklmnop.vob", "abcdefghijklmnop", "vob"},  // 16 bytes stay whole
        // Nine GBK characters: seven start at or before byte 13.
        {"\xB0\xA1\xB0\xA2\xB0\xA3\xB0\xA4\xB0\xA5\xB0\xA6\xB0\xA7\xB0\xA8\xB0\xA9.avi",
         "\xB0\xA1\xB0\xA2\xB0\xA3\xB0\xA4\xB0\xA5\xB0\xA6\xB0\xA7..", "avi"},
        // A character starting at byte 13 is kept whole.
        {"a\xB0\xA1\xB0\xA2\xB0\xA3\xB0\xA4\xB0\xA5\xB0\xA6\xB0\xA7\xB0\xA8.mp4",
         "a\xB0\xA1\xB0\xA2\xB0\xA3\xB0\xA4\xB0\xA5\xB0\xA6\xB0\xA7.", "mp4"},
        {"readme.txt", nullptr, nullptr},
        {"noextension", nullptr, nullptr},
    };
    for (const Case& c : cases) root.write(std::string("/mnt/net2/") + c.file, "media");
    QVUSB_Get_List("/mnt/net2");
    int listed = 0;
    for (const Case& c : cases) {
        const int i = Find(std::string("/mnt/net2/") + c.file);
        if (!c.name) {
            EXPECT_EQ(i, -1) << c.file;
            continue;
        }
        ++listed;
        ASSERT_GE(i, 0) << c.file;
        EXPECT_EQ(Name(i), c.name) << c.file;
        EXPECT_EQ(Suffix(i), c.suffix) << c.file;
        EXPECT_FALSE(Dir(i));
        // Sizes are kept beside the entries under the same index; the word media is five bytes.
        EXPECT_EQ(cdfsize[i], 5);
    }
    // Together with the look-ups this shows that nothing else was listed.
    EXPECT_EQ(usb_list_total_count, listed);
}

TEST_F(ImportPages, ThreeHundredFilesListTheFirst256DirectoriesFirst) {
    // Sizes from 0 to 6 bytes differ between neighbours, so a size left behind when directories
    // move to the front shows up.
    for (int i = 0; i < 300; ++i) root.write("/mnt/net2/f" + std::to_string(i) + ".mpg", std::string(size_t(i % 7), 'x'));
    fs::create_directories(root.path("/mnt/net2/dirA"));
    fs::create_directories(root.path("/mnt/net2/dirB"));
    QVUSB_Get_List("/mnt/net2");
    ASSERT_EQ(usb_list_total_count, 256);
    int dirs = 0;
    for (int i = 0; i < 256; ++i)
        if (Dir(i)) {
            // Holds only if the directories stand at 0, 1 and so on without a file between them.
            EXPECT_EQ(i, dirs) << "a directory after a file";
            ++dirs;
        }
    // Both directories are listed when the directory order reaches them before
    // the list fills; either way they lead.
    for (int i = dirs; i < 256; ++i) {
        EXPECT_FALSE(Dir(i));
        // Each file's size moved with it.
        const std::string p = PathOf(i);
        EXPECT_EQ(cdfsize[i], (long long)fs::file_size(root.dir() + p)) << p;
    }
    // A second scan never grows a full list.
    QVUSB_Get_List("/mnt/net2");
    EXPECT_EQ(usb_list_total_count, 256);
}

TEST_F(ImportPages, DirectoriesLeadInTheirOrderWithTheirSizesMoved) {
    // Each file has a size of its own, 1 to 10 bytes, which ties the size to the path.
    for (int i = 0; i < 10; ++i) root.write("/mnt/net2/f" + std::to_string(i) + ".mpg", std::string(size_t(i + 1), 'x'));
    for (const char* d : {"dirA", "dirB", "dirC"}) fs::create_directories(root.path(std::string("/mnt/net2/") + d));
    QVUSB_Get_List("/mnt/net2");
    ASSERT_EQ(usb_list_total_count, 13);
    // Directory order of the folders as the host lists them.
    std::vector<std::string> order;
    // The expected order is taken from the host and not sorted: moving the directories to the
    // front must keep their order among themselves.
    for (auto& e : fs::directory_iterator(root.path("/mnt/net2")))
        if (e.is_directory()) order.push_back("/mnt/net2/" + e.path().filename().string());
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(Dir(i), i < 3) << i;
        if (i >= 3) {
            EXPECT_EQ(cdfsize[i], (long long)fs::file_size(root.dir() + PathOf(i))) << PathOf(i);
        }
    }
    // readdir and the iterator see the same order of the same folder.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(PathOf(i), order[size_t(i)]);
}

TEST_F(ImportPages, APathBeyond256BytesIsNotListed) {
    // The first path has 10 + 200 + 1 + 40 + 4 = 255 characters and fits 256 bytes with its
    // terminator; the second has ten more and is left out, not cut short, since a cut path would
    // name no file.
    std::string deep = "/mnt/net2/" + std::string(200, 'd');
    fs::create_directories(root.path(deep));
    root.write(deep + "/" + std::string(40, 'n') + ".mpg", "x");  // 251 bytes
    root.write(deep + "/" + std::string(50, 'n') + ".mpg", "x");  // 261 bytes
    QVUSB_Get_List(deep.c_str());
    ASSERT_EQ(usb_list_total_count, 1);
    EXPECT_EQ(PathOf(0), deep + "/" + std::string(40, 'n') + ".mpg");
}

TEST_F(ImportPages, TopLevelListsSticksButNotSongDisks) {
    // Four mounts make net2 to net4 possible sources. A disk counts as a song disk when it has
    // both the song folder and the list file: net3 has both, net4 lacks the folder.
    root.write("/tmp/mount_count", "4");
    Get_MountCount(0);
    fs::create_directories(root.path("/mnt/net3/song"));
    root.write("/mnt/net3/vod_tarn/song_kx20.txt", "");
    root.write("/mnt/net4/vod_tarn/song_kx20.txt", "");  // no song folder: a stick
    now_get_up_hdd_no = 1;
    QVUSB_Get_List("/mnt");
    ASSERT_EQ(usb_list_total_count, 2);
    EXPECT_EQ(PathOf(0), "/mnt/net2");
    // The shown name counts the listed sticks from 0 and does not follow the mount number: net4
    // becomes disc1.
    EXPECT_EQ(Name(0), "disc0");
    EXPECT_EQ(PathOf(1), "/mnt/net4");
    EXPECT_EQ(Name(1), "disc1");
    EXPECT_TRUE(Dir(0) && Dir(1));
    // The target disk is never a source.
    QVUSB_Clear_List();
    now_get_up_hdd_no = 2;
    QVUSB_Get_List("/mnt");
    ASSERT_EQ(usb_list_total_count, 1);
    EXPECT_EQ(PathOf(0), "/mnt/net4");
}

// ---- The USB selection page.

TEST_F(ImportPages, OpeningWalkingAndLeavingTheStick) {
    fs::create_directories(root.path("/mnt/net2/one"));
    for (int i = 0; i < 5; ++i) root.write("/mnt/net2/one/s" + std::to_string(i) + ".mpg", "m");
    // The status names the page: 5 is the selection, 0 the choice between the two ways to record,
    // 1 the fast record, 2 the detail page and 3 the summary. The first list holds the stick
    // itself as its single entry.
    ASSERT_EQ(QVUSB_Record_Main(0), 0);
    EXPECT_EQ(usb_copy_flag, 1);
    EXPECT_EQ(COPY_DISC_STATUS, 5);
    ASSERT_EQ(usb_list_total_count, 1);
    EXPECT_EQ(g_Preview_Flag, 1);
    Keys({KEY_ENTER});  // into the stick
    ASSERT_EQ(usb_list_total_count, 1);
    EXPECT_EQ(PathOf(0), "/mnt/net2/one");
    Keys({KEY_ENTER});  // into its folder
    ASSERT_EQ(usb_list_total_count, 5);
    // Five entries, so the last index is 4.
    EXPECT_EQ(copy_icount, 4);
    EXPECT_EQ(preview_tpage, 1);
    Keys({KEY_RETURN});  // back up: the cursor on the folder just left
    ASSERT_EQ(usb_list_total_count, 1);
    EXPECT_EQ(OSDSongCursorIndex, 0);
    EXPECT_STREQ(pre_path, "/mnt/net2");
    Keys({KEY_RETURN});  // the list of sticks
    EXPECT_EQ(PathOf(0), "/mnt/net2");
    EXPECT_EQ(usb_copy_flag, 1);
    Keys({KEY_RETURN});  // closes
    EXPECT_EQ(usb_copy_flag, 0);
    EXPECT_EQ(g_Preview_Flag, 0);
    // After closing, the status is 0 as on the choice page; usb_copy_flag tells the two apart.
    EXPECT_EQ(COPY_DISC_STATUS, 0);
}

TEST_F(ImportPages, SelectionCursorPagesAndMarks) {
    for (int i = 0; i < 6; ++i) root.write("/mnt/net2/s" + std::to_string(i) + ".mpg", "m");
    QVUSB_Record_Main(0);
    // Enter opens a directory but flips the mark of a file, so the same key does both jobs in this
    // test.
    Keys({KEY_ENTER});
    ASSERT_EQ(usb_list_total_count, 6);
    EXPECT_EQ(preview_tpage, 1);
    Keys({KEY_UP});  // from the first row to the page's last entry
    EXPECT_EQ(OSDSongCursorIndex, 5);
    EXPECT_EQ(preview_npage, 0);
    Keys({KEY_DOWN});  // and round again
    EXPECT_EQ(OSDSongCursorIndex, 0);
    Keys({KEY_PAUSE});  // nothing selected: the page stays
    EXPECT_EQ(COPY_DISC_STATUS, 5);
    // Marks entry 0, moves to 2, marks and unmarks it, then marks 3.
    Keys({KEY_ENTER, KEY_DOWN, KEY_DOWN, KEY_ENTER, KEY_ENTER, KEY_DOWN, KEY_ENTER});
    EXPECT_EQ(USB_LIST[0][USB_ENTRY_SELECTED], 1);
    EXPECT_EQ(USB_LIST[2][USB_ENTRY_SELECTED], 0);
    EXPECT_EQ(USB_LIST[3][USB_ENTRY_SELECTED], 1);
    Keys({KEY_PAUSE});
    EXPECT_EQ(COPY_DISC_STATUS, 0);
    // Going on carries the selection from the USB list over into the marks of COPYDATA, which the
    // later pages work with.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(COPYDATA[i].crlf[0], i == 0 || i == 3 ? 'A' : 0) << i;
    Keys({KEY_RETURN});  // choice page back to the selection: marks dropped
    EXPECT_EQ(COPY_DISC_STATUS, 5);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(COPYDATA[i].crlf[0], 0) << i;
    Keys({KEY_PRIORITY});  // all, cursor on the last
    EXPECT_EQ(OSDSongCursorIndex, 5);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(USB_LIST[i][USB_ENTRY_SELECTED], 1) << i;
    // Clears the whole selection and sets the cursor back to the first entry.
    Keys({KEY_REPLAY});
    for (int i = 0; i < 6; ++i) EXPECT_EQ(USB_LIST[i][USB_ENTRY_SELECTED], 0) << i;
    EXPECT_EQ(OSDSongCursorIndex, 0);
}

// ---- The disc selection page.

TEST_F(ImportPages, DiscPagesAndCursor) {
    CD_Flag = 1;
    // A page holds 18 entries, three columns of six, and a part page counts in full: 19 entries
    // need 2 pages, 37 need 3.
    struct Pages {
        int entries, pages;
    };
    for (const Pages& p : {Pages{1, 1}, Pages{18, 1}, Pages{19, 2}, Pages{37, 3}}) {
        // The pages are worked out from the last index, hence one less than the number of entries.
        copy_icount = p.entries - 1;
        QVCopy_Check_Message();
        EXPECT_EQ(preview_tpage, p.pages) << p.entries;
        EXPECT_EQ(copy_disc_flag, 1);
        EXPECT_EQ(COPY_DISC_STATUS, 5);
    }
    // 19 entries: two pages, the second with one entry.
    copy_icount = 18;
    QVCopy_Check_Message();
    struct Step {
        // Page and cell expected after the key, both counted from 0.
        int key, page, cell;
    };
    // Each step starts where the one before ended, so the rows cannot be reordered. The last page
    // has one entry, which is why going up from the first entry lands in cell 0 of page 1.
    const Step steps[] = {
        {KEY_UP, 1, 0},         // from the first entry to the previous page's last
        {KEY_DOWN, 0, 0},       // from the last entry to the first
        {KEY_RIGHT, 0, 6},      {KEY_RIGHT, 0, 12}, {KEY_RIGHT, 1, 0},  // past the third column: the next page
        {KEY_LEFT, 0, 17},      // from the first column to the previous page's last entry
        {KEY_DOWN, 1, 0},       // from cell 18 to the next page
        {KEY_PAGE_UP, 0, 0},    {KEY_PAGE_DOWN, 1, 0},
    };
    for (const Step& st : steps) {
        Keys({st.key});
        EXPECT_EQ(preview_npage, st.page) << st.key;
        EXPECT_EQ(OSDSongCursorIndex, st.cell) << st.key;
    }
    // Enter flips the mark of the entry under the cursor.
    Keys({KEY_ENTER});
    // Page 1, cell 0 is entry 1 * 18 + 0 = 18.
    EXPECT_EQ(COPYDATA[18].crlf[0], 'A');
    Keys({KEY_ENTER});
    EXPECT_EQ(COPYDATA[18].crlf[0], 0);
    Keys({KEY_PAUSE});  // nothing marked: the page stays
    EXPECT_EQ(COPY_DISC_STATUS, 5);
    Keys({KEY_PRIORITY});
    for (int i = 0; i <= 18; ++i) EXPECT_EQ(COPYDATA[i].crlf[0], 'A') << i;
    // Marking all stops at copy_icount, the last entry on the disc.
    EXPECT_EQ(COPYDATA[19].crlf[0], 0);
    Keys({KEY_PAUSE});  // the disc is mounted and the choice page shown
    EXPECT_EQ(COPY_DISC_STATUS, 0);
    EXPECT_NE(root.read("/tmp/shell.log").find("mount -t iso9660 -o ro /dev/sr0 /mnt/cdrom"), std::string::npos);
    Keys({KEY_RETURN});  // back to the selection page, marks cleared
    EXPECT_EQ(COPY_DISC_STATUS, 5);
    EXPECT_EQ(COPYDATA[0].crlf[0], 0);
    Keys({KEY_RETURN});  // leaves the disc import
    EXPECT_EQ(copy_disc_flag, 0);
    EXPECT_EQ(COPY_DISC_STATUS, 0);
    // TearDown does not reset this flag, so the test does.
    CD_Flag = 0;
}

TEST_F(ImportPages, AVcdRunWithoutTheDiscReaderCopiesNothing) {
    CD_Flag = 1;
    copy_disc_flag = 1;
    copy_icount = 1;
    Mark({0, 1});
    memcpy(COPYDATA[0].number, "00500000", 8);
    memcpy(COPYDATA[1].number, "00500001", 8);
    COPY_DISC_STATUS = 1;
    // With no reader to take the tracks from, the run must neither count a song nor make the
    // target directory.
    QVCopy_Source_File();
    EXPECT_EQ(songinfo_copysong, 0);
    EXPECT_FALSE(root.exists("/mnt/net1/song/00/50/00"));
    CD_Flag = 0;
}

TEST_F(ImportPages, NoStickAndNoImportableFileKeepTheImportClosed) {
    // The one mount is the song disk itself, so there is no stick to open.
    root.write("/tmp/mount_count", "1");
    Get_MountCount(0);
    EXPECT_NE(QVUSB_Record_Main(0), 0);
    EXPECT_EQ(usb_copy_flag, 0);
    root.write("/tmp/mount_count", "2");
    root.write("/mnt/net2/vod_tarn/song_kx20.txt", "");
    // The second mount now has both signs of a song disk, so it is no source either and the page
    // stays closed.
    fs::create_directories(root.path("/mnt/net2/song"));  // only a song disk
    EXPECT_NE(QVUSB_Record_Main(0), 0);
    EXPECT_EQ(usb_copy_flag, 0);
}

// ---- The page dispatcher.

TEST_F(ImportPages, DispatcherStatesAndKeys) {
    copy_icount = 4;
    usb_copy_flag = 1;
    struct Case {
        const char* what;
        int state;
        std::vector<int> keys;
        int state_after;
    };
    // Return from states 1 and 2 leads to the selection page, not to the choice page between them.
    const Case cases[] = {
        {"state 4 ignores keys", 4, {'1', '2', KEY_RETURN, KEY_PAUSE}, 4},
        {"a state above 5 ignores keys", 6, {'1', KEY_RETURN}, 6},
        {"choice page: fast record", 0, {'1'}, 1},
        {"choice page: detail record", 0, {'2'}, 2},
        {"choice page: other keys", 0, {'3', KEY_PAUSE, KEY_DOWN}, 0},
        {"fast record back", 1, {KEY_RETURN}, 5},
        {"detail back", 2, {KEY_RETURN}, 5},
        {"summary: paging without pages", 3, {KEY_PAGE_UP, KEY_PAGE_DOWN}, 3},
        {"summary closes", 3, {KEY_RETURN}, 0},
    };
    for (const Case& c : cases) {
        // Set anew each round because the keys change the state; closing the summary, for one,
        // clears usb_copy_flag.
        usb_copy_flag = 1;
        memset(COPYDATA, 0, sizeof COPYDATA);
        Mark({1, 3});
        songinfo_page = 0;
        songinfo_tpage = 0;
        COPY_DISC_STATUS = c.state;
        for (int k : c.keys) Proc_AddDelSong_IR(uint8_t(k));
        EXPECT_EQ(COPY_DISC_STATUS, c.state_after) << c.what;
    }
}

TEST_F(ImportPages, DetailPageStartsOnTheFirstMarkedEntryWithFreeNumbers) {
    copy_icount = 4;
    usb_copy_flag = 1;
    // Takes the first number of the range, so the marked entries get 00500001 and 00500002.
    Song("00500000");
    Mark({1, 3});
    memcpy(COPYDATA[2].number, "99999999", 8);
    COPY_DISC_STATUS = 0;
    Keys({'2'});
    EXPECT_EQ(COPY_DISC_STATUS, 2);
    // songinfo_page is an index into COPYDATA, whereas record_active_page counts marked entries
    // alone: entry 3 is the second of the two and has active page 1.
    EXPECT_EQ(songinfo_page, 1);
    EXPECT_EQ(record_all_page, 2);
    EXPECT_EQ(USER_INPUT_STATUS, 0);
    EXPECT_EQ(std::string(COPYDATA[1].number, 8), "00500001");
    EXPECT_EQ(std::string(COPYDATA[3].number, 8), "00500002");
    EXPECT_EQ(std::string(COPYDATA[2].number, 8), "99999999");  // unmarked: its bytes stay
    EXPECT_EQ(COPYDATA[1].language, 1);
    EXPECT_EQ(COPYDATA[1].mode, '1');
    // Page up goes to the next marked entry, page down back.
    Keys({KEY_PAGE_UP});
    EXPECT_EQ(songinfo_page, 3);
    EXPECT_EQ(record_active_page, 1);
    Keys({KEY_PAGE_UP});  // no further marked entry
    EXPECT_EQ(songinfo_page, 3);
    Keys({KEY_PAGE_DOWN});
    EXPECT_EQ(songinfo_page, 1);
    EXPECT_EQ(record_active_page, 0);
}

TEST_F(ImportPages, RefusedNumberKeepsTheDetailPage) {
    copy_icount = 2;
    usb_copy_flag = 1;
    Mark({0, 1});
    COPY_DISC_STATUS = 0;
    Keys({'2'});
    ASSERT_EQ(songinfo_page, 0);
    // The first entry takes the second's number: refused on leaving.
    memcpy(COPYDATA[0].number, COPYDATA[1].number, 8);
    // Page up would go to entry 1; the number check made on leaving holds the page at 0.
    Keys({KEY_PAGE_UP});
    EXPECT_EQ(songinfo_page, 0);
    Keys({KEY_PAUSE});  // nor does the copy start
    EXPECT_EQ(COPY_DISC_STATUS, 2);
    // A number of four to seven digits is refused too.
    memcpy(COPYDATA[0].number, "0050000\0", 8);
    Keys({KEY_PAGE_UP});
    EXPECT_EQ(songinfo_page, 0);
    // A refused number does not drop the song: its mark stays.
    EXPECT_EQ(COPYDATA[0].crlf[0], 'A');
}

TEST_F(ImportPages, StartWithEverySongDroppedDoesNothing) {
    copy_icount = 1;
    usb_copy_flag = 1;
    COPY_DISC_STATUS = 2;
    USER_INPUT_STATUS = 1;
    // Both songs are dropped, so no entry is marked A and the start key has nothing to copy.
    COPYDATA[0].crlf[0] = 'B';
    COPYDATA[1].crlf[0] = 'B';
    Keys({KEY_PAUSE});
    EXPECT_EQ(COPY_DISC_STATUS, 2);
}

// ---- Free numbers and number checks.

TEST_F(ImportPages, FreeNumbersPassOverTakenOnes) {
    Song("00500000");
    Song("00500002");
    copy_icount = 4;
    Mark({0, 2, 4});
    memcpy(COPYDATA[1].number, "12345678", 8);
    // Each marked entry continues from the number given before it: 00500001 is free, 00500002 is
    // passed over as taken, then 3 and 4 follow. No two marked entries can get the same number.
    QVCopy_Get_SongNo();
    EXPECT_EQ(std::string(COPYDATA[0].number, 8), "00500001");
    EXPECT_EQ(std::string(COPYDATA[2].number, 8), "00500003");
    EXPECT_EQ(std::string(COPYDATA[4].number, 8), "00500004");
    EXPECT_EQ(std::string(COPYDATA[1].number, 8), "12345678");
    // The carry runs through every nine.
    Song("00500009");
    memset(COPYDATA, 0, sizeof COPYDATA);
    // With 00500000 to 00500009 taken, the last digit turns from 9 to 0 and raises the one before
    // it. Numbers entered twice in the catalogue make no difference.
    for (int i = 0; i <= 9; ++i) Song(("0050000" + std::to_string(i)).c_str());
    Mark({0});
    QVCopy_Get_SongNo();
    EXPECT_EQ(std::string(COPYDATA[0].number, 8), "00500010");
}

TEST_F(ImportPages, NumberChecks) {
    Song("00500007");
    copy_icount = 3;
    Mark({0, 1, 2});
    memcpy(COPYDATA[1].number, "00500100", 8);
    songinfo_page = 0;
    Enter_Count = 8;
    struct Case {
        const char* number;
        // 1 means already in the catalogue, 2 outside the range 00500000 to 00533333, 3 used by
        // another marked entry, 0 free to use.
        int result;
    };
    const Case cases[] = {
        {"00500007", 1}, {"00499999", 2}, {"00533334", 2}, {"10000000", 2},
        {"00500100", 3}, {"00500000", 0}, {"00533333", 0}, {"00512345", 0},
    };
    for (const Case& c : cases) {
        memcpy(COPYDATA[0].number, c.number, 8);
        EXPECT_EQ(QVCopy_Check_SongNo(), c.result) << c.number;
    }
    // An unmarked entry's number is no clash.
    COPYDATA[1].crlf[0] = 'B';
    memcpy(COPYDATA[0].number, "00500100", 8);
    EXPECT_EQ(QVCopy_Check_SongNo(), 0);
}

TEST_F(ImportPages, NumberFieldTypesChecksAndMoves) {
    copy_icount = 0;
    usb_copy_flag = 1;
    Mark({0});
    COPY_DISC_STATUS = 0;
    Keys({'2'});
    ASSERT_EQ(std::string(COPYDATA[0].number, 8), "00500000");
    // The field comes filled with a free number, so eight deletes empty it before typing.
    for (int i = 0; i < 8; ++i) Keys({KEY_DELETE});
    EXPECT_EQ(COPYDATA[0].number[0], 0);
    // One below the range: Enter refuses it and leaves the digits, which have to be deleted again
    // before the next try.
    Keys({'0', '0', '4', '9', '9', '9', '9', '9', KEY_ENTER});
    EXPECT_EQ(USER_INPUT_STATUS, 0);  // out of range: stays
    for (int i = 0; i < 8; ++i) Keys({KEY_DELETE});
    Keys({'0', '0', '5', '1', '0', '0', '0', '0', '9'});  // a ninth digit is not taken
    EXPECT_EQ(std::string(COPYDATA[0].number, 8), "00510000");
    Keys({KEY_ENTER});
    // USER_INPUT_STATUS is the field being edited: 0 the number, 1 the tone, 2 the name, 3 the
    // singer and 4 to 7 the fields chosen from lists.
    EXPECT_EQ(USER_INPUT_STATUS, 1);
    Keys({KEY_ENTER});  // no tone yet
    EXPECT_EQ(USER_INPUT_STATUS, 1);
    Keys({'2', KEY_ENTER});
    EXPECT_EQ(COPYDATA[0].singer_kind, 'F');
    EXPECT_EQ(USER_INPUT_STATUS, 2);
}

// ---- Text entry.

TEST_F(ImportPages, WordCount) {
    // A two-byte character counts as a word and so does a run of letters between blanks: two
    // characters with AB CD make 4. The result is held between 1, even for an empty name, and 10,
    // as the eleven letters show.
    struct Case {
        const char* name;
        int words;
    };
    const Case cases[] = {
        {"\xB0\xA1\xB0\xA2" "AB CD", 4},
        {"My Love", 2},
        {"", 1},
        {"a b c d e f g h i j k", 10},
        {"\xB0\xA1", 1},
        {"  x  ", 1},
    };
    for (const Case& c : cases) {
        memset(COPYDATA, 0, sizeof COPYDATA);
        memcpy(COPYDATA[0].name, c.name, strlen(c.name));
        songinfo_page = 0;
        // The count takes its length from the cursor and its entry from songinfo_page, so both
        // must be set before the call.
        Enter_Count = int(strlen(c.name));
        EXPECT_EQ(QVCopy_Calculate_Cnt(), c.words) << c.name;
    }
}

// Starts each test in the empty name field of the detail page, with one chosen entry and no letter
// pending. The input methods in INPUTMODE_SELECT_STATUS are 0 pinyin, 1 capitals, 2 small letters,
// 3 digits and 4 symbols.
class TextEntry : public ImportPages {
  protected:
    void SetUp() override {
        // Has to come first, as the base resets some of the globals set below.
        ImportPages::SetUp();
        copy_icount = 0;
        usb_copy_flag = 1;
        Mark({0});
        COPY_DISC_STATUS = 2;
        songinfo_page = 0;
        USER_INPUT_STATUS = 2;
        Enter_Count = 0;
        InputTimer = 0;
        OrgInput = 0;
        NStep = 0;
    }
    // The multi-tap timer of the main loop commits the pending letter.
    bool Committed() {
        // No main loop runs here, so the wait itself calls QVCheck_Timer until the tap timer is
        // back at 0, which means nothing is pending.
        return boxtest::WaitFor(
            [] {
                QVCheck_Timer();
                return InputTimer == 0;
            },
            5000);
    }
    // A full name of 20 bytes has no terminator, hence the bounded length.
    std::string Field() const { return std::string(COPYDATA[0].name, strnlen(COPYDATA[0].name, 20)); }
};

TEST_F(TextEntry, SymbolKeyThreeTimesThenTheTimerGivesAComma) {
    INPUTMODE_SELECT_STATUS = 4;
    // 16 is the resting value from which the next press gives the first symbol. The commit puts it
    // back; otherwise a later press would go on from the comma.
    symbol_count = 16;
    Keys({KEY_VOCAL, KEY_VOCAL, KEY_VOCAL});
    EXPECT_EQ(Field(), ",");
    EXPECT_EQ(Enter_Count, 0);  // pending: the cursor has not moved
    ASSERT_TRUE(Committed());
    EXPECT_EQ(Enter_Count, 1);
    EXPECT_EQ(symbol_count, 16);
    Keys({KEY_VOCAL});  // the next press starts again at the first symbol
    EXPECT_EQ(Field(), ",_");
}

TEST_F(TextEntry, MultiTapLettersAndDigits) {
    INPUTMODE_SELECT_STATUS = 1;
    Keys({'2', '2', '3'});  // B, then a different key commits it
    EXPECT_EQ(Field(), "BD");
    EXPECT_EQ(Enter_Count, 1);
    ASSERT_TRUE(Committed());
    EXPECT_EQ(Enter_Count, 2);
    Keys({'0', '1'});  // nothing in the letter modes
    EXPECT_EQ(Field(), "BD");
    INPUTMODE_SELECT_STATUS = 2;
    // The letters run w, x, y, z; a fifth press starts over at w in the same place.
    Keys({'9', '9', '9', '9'});  // four letters on 9
    EXPECT_EQ(Field(), "BDz");
    Keys({'9'});  // and round again
    EXPECT_EQ(Field(), "BDw");
    ASSERT_TRUE(Committed());
    INPUTMODE_SELECT_STATUS = 3;
    // Digits go in at once, without the timer, so both move the cursor: 3 + 2 = 5.
    Keys({'0', '7'});
    EXPECT_EQ(Field(), "BDw07");
    EXPECT_EQ(Enter_Count, 5);
}

TEST_F(TextEntry, DeleteRemovesAWholeCharacterAndAFullFieldRefuses) {
    memcpy(COPYDATA[0].name, "a\xB0\xA1", 3);
    Enter_Count = 3;
    INPUTMODE_SELECT_STATUS = 3;
    // Both bytes go in one step, taking the cursor from 3 to 1; half a character would be left
    // otherwise.
    Keys({KEY_DELETE});
    EXPECT_EQ(Field(), "a");
    EXPECT_EQ(Enter_Count, 1);
    Keys({KEY_DELETE, KEY_DELETE});  // the second on an empty field does nothing
    EXPECT_EQ(Enter_Count, 0);
    // A field full to its last two-byte character takes no more.
    memset(COPYDATA[0].name, 0, 20);
    memcpy(COPYDATA[0].name, "123456789012345678\xB0\xA1", 20);
    Enter_Count = 20;
    // Overwriting the last byte here would split the character, so the key is refused.
    Keys({'5'});
    EXPECT_EQ(std::string(COPYDATA[0].name, 20), "123456789012345678\xB0\xA1");
    // Ending in a one-byte character, the last byte is overwritten.
    memcpy(COPYDATA[0].name, "12345678901234567890", 20);
    Keys({'5'});
    EXPECT_EQ(std::string(COPYDATA[0].name, 20), "12345678901234567895");
    // The singer field holds 10.
    USER_INPUT_STATUS = 3;
    Enter_Count = 0;
    // Twelve presses for ten bytes: the cursor stops at 10 and nothing is written past the field.
    for (int i = 0; i < 12; ++i) Keys({'1'});
    EXPECT_EQ(std::string(COPYDATA[0].singer, 10), "1111111111");
    EXPECT_EQ(Enter_Count, 10);
}

TEST_F(TextEntry, PinyinSyllableChoosesACharacter) {
    root.write("/mnt/vod_tarn/font/dic.txt", msgtest::Dictionary({{"ai", "\xB0\xA3\xB0\xA4"}}));
    // Reads the dictionary just written; without it no syllable can be looked up.
    ASSERT_EQ(Roman_ReadDic(), 0);
    INPUTMODE_SELECT_STATUS = 0;
    QVCopy_Init_Input_Val();
    memcpy(COPYDATA[0].name, "A", 1);
    Enter_Count = 1;
    // The first 4 commits the a, and three presses of it step through g and h to i.
    Keys({'2', '4', '4', '4'});  // a, then g h i
    EXPECT_STREQ(eng_input, "ai");
    Keys({KEY_ENTER});
    ASSERT_EQ(sel_word, 1);
    // The syllable has two characters in the dictionary, so the digits 1 and 2 choose between
    // them.
    EXPECT_EQ(select_word, 2);
    Keys({KEY_DOWN});  // nothing while the list is shown
    EXPECT_EQ(USER_INPUT_STATUS, 2);
    Keys({'2'});
    EXPECT_EQ(Field(), "A\xB0\xA4");
    // The cursor was at 1 and moves on by the two bytes of the character.
    EXPECT_EQ(Enter_Count, 3);
    EXPECT_EQ(sel_word, 0);
    EXPECT_EQ(eng_input_count, 0);
    // The timer commits a pending pinyin letter to the letter line.
    Keys({'6', '6'});  // n
    // A pending letter does not count until it is committed.
    EXPECT_EQ(eng_input_count, 0);
    ASSERT_TRUE(Committed());
    EXPECT_EQ(eng_input_count, 1);
    EXPECT_EQ(Enter_Count, 3) << "the field's cursor stays";
    Keys({KEY_DELETE});
    EXPECT_EQ(eng_input_count, 0);
    // A syllable the dictionary lacks opens nothing.
    Keys({'9', '9', '9', '9', KEY_ENTER});
    EXPECT_EQ(sel_word, 0);
    Keys({KEY_DELETE});  // the letter goes, not the field's character
    EXPECT_EQ(Field(), "A\xB0\xA4");
    EXPECT_EQ(eng_input_count, 0);
    Keys({KEY_DELETE});  // no letters: the field's last character, both bytes
    EXPECT_EQ(Field(), "A");
    // The dictionary stays open in a global; closed here so that later tests do not read a file
    // from a tree that is gone.
    if (g_ROMAN_FILE) fclose(g_ROMAN_FILE);
    g_ROMAN_FILE = nullptr;
}

TEST_F(TextEntry, InputMethodKeyCyclesOnlyOnTextFields) {
    INPUTMODE_SELECT_STATUS = 1;
    Keys({KEY_INPUT_METHOD});
    EXPECT_EQ(INPUTMODE_SELECT_STATUS, 2);
    Keys({KEY_INPUT_METHOD, KEY_INPUT_METHOD});
    EXPECT_EQ(INPUTMODE_SELECT_STATUS, 4);
    EXPECT_EQ(symbol_count, 16);
    Keys({KEY_INPUT_METHOD});
    EXPECT_EQ(INPUTMODE_SELECT_STATUS, 0);
    // The number, the tone and the language take no typed text, so the method stays at 0.
    for (int field : {0, 1, 4}) {
        USER_INPUT_STATUS = field;
        Keys({KEY_INPUT_METHOD});
        EXPECT_EQ(INPUTMODE_SELECT_STATUS, 0) << field;
    }
}

TEST_F(TextEntry, ListFieldsWrapAndTheLastFieldLeadsOn) {
    struct Case {
        int field;
        int key;
        char before, after;
    };
    // Languages run from 1 to 12, the other three lists from 0 to 7, 8 and 9. Both ends wrap, and
    // the last row is a plain step.
    const Case cases[] = {
        {4, KEY_RIGHT, 12, 1}, {4, KEY_LEFT, 1, 12}, {5, KEY_RIGHT, 7, 0}, {5, KEY_LEFT, 0, 7},
        {6, KEY_RIGHT, 8, 0},  {6, KEY_LEFT, 0, 8},  {7, KEY_RIGHT, 9, 0}, {7, KEY_LEFT, 0, 9},
        {4, KEY_RIGHT, 3, 4},
    };
    for (const Case& c : cases) {
        SongData& e = COPYDATA[0];
        // Picks the byte the field edits, so one loop can serve all four lists.
        char* v = c.field == 4 ? &e.language : c.field == 5 ? &e.singer_category : c.field == 6 ? &e.dance : &e.song_type;
        *v = c.before;
        USER_INPUT_STATUS = c.field;
        Keys({c.key});
        EXPECT_EQ(*v, c.after) << c.field << " " << c.key;
    }
    // The only song is also the last one: Enter on its last list field goes on to 8 instead of
    // another entry.
    record_all_page = 1;
    record_active_page = 0;
    USER_INPUT_STATUS = 7;
    Keys({KEY_ENTER});
    EXPECT_EQ(USER_INPUT_STATUS, 8);
}

// ---- Copy runs.

class CopyRun : public ImportPages {
  protected:
    // b ends on five odd bytes, so its last block is a short one.
    const std::string a = Pattern(300 * 1024, 1), b = Pattern(200 * 1024 + 5, 2);
    std::string list0 = std::string(173, '7'), new0 = std::string(68, '5');
    // List positions of the two files, looked up because the list follows the host's folder order.
    int ia = -1, ib = -1;

    void SetUp() override {
        ImportPages::SetUp();
        root.write("/mnt/net2/a.MPG", a);
        root.write("/mnt/net2/b.vob.bak", b);
        root.write("/mnt/net1/vod_tarn/song_kx20_8.txt", list0);
        root.write("/mnt/vod_tarn/NewAddSong_8.txt", new0);
        // Older files of both numbers.
        root.write("/mnt/net1/song/00/50/00/00500000.avi", "old a");
        root.write("/mnt/net1/song/00/50/00/00500001.dat", "old b");
        // COPYDATA and USB_LIST share the index, so the list has to be filled before marks and
        // numbers are set.
        QVUSB_Get_List("/mnt/net2");
        ia = Find("/mnt/net2/a.MPG");
        ib = Find("/mnt/net2/b.vob.bak");
        // A failure here keeps the test body from running with index -1.
        ASSERT_GE(ia, 0);
        ASSERT_GE(ib, 0);
        copy_icount = usb_list_total_count - 1;
        usb_copy_flag = 1;
        COPYDATA[ia].crlf[0] = 'A';
        COPYDATA[ib].crlf[0] = 'A';
        memcpy(COPYDATA[ia].number, "00500000", 8);
        memcpy(COPYDATA[ib].number, "00500001", 8);
        for (int i : {ia, ib}) {
            COPYDATA[i].language = 4;
            COPYDATA[i].word_count = 1;
            memcpy(COPYDATA[i].name, i == ia ? "Alpha" : "Beta", i == ia ? 5 : 4);
        }
        // The space estimate in megabytes, far above the level at which a run stops.
        copy_disc_now_hd_size = 100000;
        COPY_DISC_STATUS = 1;
        symbol_count = 1;
    }
    std::string Target(const char* file) const { return "/mnt/net1/song/00/50/00/" + std::string(file); }
    std::vector<std::string> Files() const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(root.path("/mnt/net1/song/00/50/00"))) out.push_back(e.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    }
    // Both lists byte for byte as before, both older songs in place and no further file in the
    // directory, which also rules out a left-over temporary one.
    void ExpectNothingLost() {
        EXPECT_EQ(root.read("/mnt/net1/vod_tarn/song_kx20_8.txt"), list0);
        EXPECT_EQ(root.read("/mnt/vod_tarn/NewAddSong_8.txt"), new0);
        EXPECT_EQ(root.read(Target("00500000.avi")), "old a");
        EXPECT_EQ(root.read(Target("00500001.dat")), "old b");
        EXPECT_EQ(Files(), (std::vector<std::string>{"00500000.avi", "00500001.dat"}));
    }
};

TEST_F(CopyRun, CopiesBothSongsAndRecordsThem) {
    QVCopy_Source_File();
    EXPECT_EQ(COPY_DISC_STATUS, 1);
    EXPECT_EQ(songinfo_copysong, 2);
    // The suffix comes from the list entry and is put in lower case: a.MPG is stored as .mpg and
    // b.vob.bak as .vob.
    EXPECT_EQ(Files(), (std::vector<std::string>{"00500000.mpg", "00500001.vob"}));
    EXPECT_EQ(root.read(Target("00500000.mpg")), a);
    EXPECT_EQ(root.read(Target("00500001.vob")), b);
    const std::string list = root.read("/mnt/net1/vod_tarn/song_kx20_8.txt");
    ASSERT_EQ(list.size(), list0.size() + 2 * 173);
    EXPECT_EQ(list.substr(0, 173), list0);
    const std::string added = root.read("/mnt/vod_tarn/NewAddSong_8.txt");
    ASSERT_EQ(added.size(), new0.size() + 2 * 68);
    // The mark survives for a song that was copied; for one that failed it is set to 0.
    EXPECT_EQ(COPYDATA[ia].crlf[0], 'A');
    EXPECT_EQ(COPYDATA[ib].crlf[0], 'A');
    // The free space counts down by each file's MB (both below one MB).
    EXPECT_EQ(copy_disc_now_hd_size, 100000);
    EXPECT_EQ(g_TotalSong, 2);
}

TEST_F(CopyRun, ATransportStreamSongIsFoundToPlay) {
    root.write("/mnt/net2/live.M2TS", a);
    // The new file can shift the order, so the list is read again and the marks, which go by
    // index, are cleared too.
    QVUSB_Clear_List();
    QVUSB_Get_List("/mnt/net2");
    const int i = Find("/mnt/net2/live.M2TS");
    ASSERT_GE(i, 0);
    memset(COPYDATA, 0, sizeof COPYDATA);
    copy_icount = usb_list_total_count - 1;
    COPYDATA[i].crlf[0] = 'A';
    memcpy(COPYDATA[i].number, "00500005", 8);
    COPYDATA[i].language = 4;
    QVCopy_Source_File();
    EXPECT_EQ(root.read(Target("00500005.m2ts")), a);
    char path[256];
    // Ties the import to the player: the suffix written by the copy must be one the player's
    // search knows.
    ASSERT_GE(Find_Song_Media("00500005", path, sizeof path), 0);
    EXPECT_STREQ(path, "/mnt/net1/song/00/50/00/00500005.m2ts");
}

TEST_F(CopyRun, FaultsLoseNoSongAndNoListLine) {
    struct Case {
        const char* what;
        std::function<void()> fault;
    };
    const std::string dir = "/mnt/net1/song/00/50/00";
    // Each fault lasts for the whole run, so both songs fail. On the full disk 100 KB is less than
    // either file while the estimate still says 100000, so the copy itself has to notice.
    const Case cases[] = {
        {"write", [&] { Host_SetFault(HostCall::Write, dir.c_str(), EIO); }},
        {"write after a block", [&] { Host_SetFault(HostCall::Write, dir.c_str(), EIO, 1); }},
        {"fsync", [&] { Host_SetFault(HostCall::Fsync, dir.c_str(), EIO); }},
        {"rename", [&] { Host_SetFault(HostCall::Rename, dir.c_str(), EIO); }},
        {"open of the target", [&] { Host_SetFault(HostCall::Open, dir.c_str(), EACCES); }},
        {"full disk", [&] { Host_SetFreeSpace("/mnt/net1", 100 * 1024, 1 << 30); }},
        {"stick read fails mid-copy", [&] { Host_SetFault(HostCall::Read, "/mnt/net2", EIO, 1); }},
        {"stick gone", [&] { Host_SetFault(HostCall::Open, "/mnt/net2", ENOENT); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A failed run clears the marks, so each round sets them again.
        COPYDATA[ia].crlf[0] = COPYDATA[ib].crlf[0] = 'A';
        COPY_DISC_STATUS = 1;
        c.fault();
        QVCopy_Source_File();
        Host_ClearFaults();
        Host_SetFreeSpace("/mnt/net1", -1, 0);
        ExpectNothingLost();
        EXPECT_EQ(songinfo_copysong, 0);
        EXPECT_EQ(COPYDATA[ia].crlf[0], 0);
        EXPECT_EQ(COPYDATA[ib].crlf[0], 0);
        EXPECT_EQ(g_TotalSong, 0);
    }
}

TEST_F(CopyRun, StickPulledOutPassesOverEverySong) {
    // The list is still filled from SetUp; the run has to look at the mount count itself to see
    // that the stick is gone.
    root.write("/tmp/mount_count", "1");
    QVCopy_Source_File();
    ExpectNothingLost();
    EXPECT_EQ(COPYDATA[ia].crlf[0], 0);
    EXPECT_EQ(COPYDATA[ib].crlf[0], 0);
}

TEST_F(CopyRun, DeleteKeyCancelsTheSongBeingCopiedAndKeepsTheEarlierOnes) {
    // The later song is a pipe the test feeds, so the key comes while it copies.
    const int first = std::min(ia, ib), second = std::max(ia, ib);
    const std::string fifo = "/mnt/net2/pipe.mpg";
    ASSERT_EQ(mkfifo(root.path(fifo).c_str(), 0600), 0);
    snprintf(reinterpret_cast<char*>(USB_LIST[second] + USB_ENTRY_PATH), 256, "%s", fifo.c_str());
    snprintf(reinterpret_cast<char*>(USB_LIST[second] + USB_ENTRY_SUFFIX), 5, "mpg");
    // A pipe has no size of its own, so the list entry is told 1 MB.
    cdfsize[second] = 1 << 20;
    const std::string first_target = Target(first == ia ? "00500000.mpg" : "00500001.vob");
    const std::string first_bytes = first == ia ? a : b;
    signal(SIGPIPE, SIG_IGN);  // the copy may close its end before the last block is taken
    std::thread feeder([&] {
        // Blocks until the copy opens the pipe for reading, so the feeder waits here through the
        // first song.
        int fd = open(root.path(fifo).c_str(), O_WRONLY);
        if (fd < 0) return;
        // 128 KB is twice the default capacity of a Linux pipe, so the write cannot return before
        // the copy has read a good part of it.
        const std::string block(131072, 'p');
        (void)!write(fd, block.data(), block.size());
        // The block was read; the key is there before the next block.
        boxtest::WaitFor([&] { return root.exists(first_target); }, 5000);
        // The run looks at this global between blocks, not in the middle of one.
        Box_IR = KEY_DELETE;
        // The copy stops at the next block and closes its end: no more is written.
        (void)!write(fd, block.data(), block.size());
        close(fd);
    });
    QVCopy_Source_File();
    feeder.join();
    // 4 is the status a cancelled run leaves. One song counts as copied and has its line in the
    // list; the cancelled one adds none.
    EXPECT_EQ(COPY_DISC_STATUS, 4);
    EXPECT_EQ(songinfo_copysong, 1);
    EXPECT_EQ(root.read(first_target), first_bytes);
    EXPECT_EQ(COPYDATA[first].crlf[0], 'A');
    EXPECT_EQ(COPYDATA[second].crlf[0], 0);
    // Only the finished song's files changed: the other number keeps its old file.
    const std::vector<std::string> files = Files();
    EXPECT_EQ(files.size(), 2u);
    EXPECT_EQ(root.read("/mnt/net1/vod_tarn/song_kx20_8.txt").size(), list0.size() + 173);
}

TEST_F(CopyRun, StopsAt300MegabytesOfEstimatedSpace) {
    const int first = std::min(ia, ib), second = std::max(ia, ib);
    // 350 - 60 = 290 falls below 300, so the second song is not started and loses its mark. The
    // size is taken from the list, which is why setting cdfsize is enough and no file of 60 MB is
    // needed.
    copy_disc_now_hd_size = 350;
    cdfsize[first] = 60LL << 20;  // counted as 60 MB
    QVCopy_Source_File();
    EXPECT_EQ(copy_disc_now_hd_size, 290);
    EXPECT_EQ(songinfo_copysong, 1);
    EXPECT_EQ(COPYDATA[first].crlf[0], 'A');
    EXPECT_EQ(COPYDATA[second].crlf[0], 0);
}

TEST_F(CopyRun, StartKeyCopiesAndShowsTheSummary) {
    COPY_DISC_STATUS = 1;
    // The whole copy runs inside this key press; the summary is up when it returns.
    Keys({KEY_PAUSE});
    EXPECT_EQ(COPY_DISC_STATUS, 3);
    EXPECT_EQ(songinfo_copysong, 2);
    EXPECT_EQ(songinfo_tpage, 1);
    EXPECT_EQ(symbol_count, 1);
    Keys({KEY_RETURN});  // leaves, and the catalogue is read again
    EXPECT_EQ(usb_copy_flag, 0);
    EXPECT_EQ(songinfo_copysong, 0);
    EXPECT_EQ(ReadSongTxtFlag, 1);
}

// ---- Saved backgrounds.

TEST_F(ImportPages, SavedBackgroundRestoresOnlyInsideTheOsd) {
    // Each pixel holds its own position, so a patch restored to the wrong place shows.
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 720; ++x) tv[size_t(y) * 720 + x] = uint32_t(y * 720 + x);
    Record_Review_Org_Save_OSD(60, 81, 315, 300);
    // Wiped so that pixels other than 0 can come from the restore alone.
    std::fill(tv.begin(), tv.end(), 0u);
    struct Case {
        int x, y, w, h;
        bool drawn;
    };
    // One patch inside, then no width, 715 + 6 = 721 past the right edge, a negative height and a
    // negative x. The last four draw nothing at all, not even the part that would fit.
    const Case cases[] = {
        {100, 100, 10, 10, true}, {0, 0, 0, 10, false}, {715, 100, 6, 10, false}, {100, 100, 10, -1, false},
        {-1, 100, 10, 10, false},
    };
    for (const Case& c : cases) {
        std::fill(tv.begin(), tv.end(), 0u);
        Record_Review_Org_Restore_OSD(c.x, c.y, c.w, c.h);
        int changed = 0;
        for (uint32_t p : tv) changed += p != 0;
        EXPECT_EQ(changed > 0, c.drawn) << c.x << "," << c.y << " " << c.w << "x" << c.h;
        if (c.drawn) {
            EXPECT_EQ(tv[size_t(105) * 720 + 105], uint32_t(105 * 720 + 105));
        }
    }
    // The detail page reads the area as its 510-pixel-wide image.
    std::vector<uint32_t> image(510 * 315);
    // Starts at 1, so a 0 on the screen means not drawn.
    for (size_t i = 0; i < image.size(); ++i) image[i] = uint32_t(i + 1);
    memcpy(Preview_original_OSD, image.data(), image.size() * 4);
    std::fill(tv.begin(), tv.end(), 0u);
    EXPECT_EQ(Record_Detail_Restore_OSD(120, 115, 4, 4), 550);
    // The image's corner lies at (115, 110) on the screen: 120 - 115 = 5 across and 115 - 110 = 5
    // down.
    EXPECT_EQ(tv[size_t(115) * 720 + 120], image[5 * 510 + 5]);
    // Without a width the call gives back the x it was handed.
    EXPECT_EQ(Record_Detail_Restore_OSD(120, 115, 0, 4), 120);
}

// ---- The next-song thread's reads of the list.

TEST_F(ImportPages, ListEntriesReadWhileTheListIsRefilled) {
    for (int i = 0; i < 8; ++i) root.write("/mnt/net2/s" + std::to_string(i) + ".mpg", "m");
    std::atomic<bool> stop{false};
    std::atomic<int> seen{0}, torn{0};
    // Reads entries without pause while the main thread empties and refills the list. A copy
    // counts as torn when its path or suffix is not that of a finished entry.
    std::thread reader([&] {
        uint8_t e[281];
        while (!stop) {
            for (int i = 0; i < 8; ++i)
                if (USB_List_Entry_Copy(i, e)) {
                    ++seen;
                    // A whole entry: a path of the stick with its suffix.
                    const std::string path(reinterpret_cast<const char*>(e + USB_ENTRY_PATH));
                    if (path.rfind("/mnt/net2/s", 0) != 0 || strcmp(reinterpret_cast<const char*>(e + 18), "mpg") != 0)
                        ++torn;
                }
        }
    });
    for (int round = 0; round < 200; ++round) {
        QVUSB_Clear_List();
        QVUSB_Get_List("/mnt/net2");
    }
    // The reader's loop ends on this alone, and the join has to come before the counters are
    // judged.
    stop = true;
    reader.join();
    // Without one successful read, a torn count of 0 would prove nothing.
    EXPECT_GT(seen.load(), 0);
    EXPECT_EQ(torn.load(), 0);
    uint8_t e[281];
    // The list holds indexes 0 to 7; one past the end and one below the start are refused.
    EXPECT_FALSE(USB_List_Entry_Copy(8, e));
    EXPECT_FALSE(USB_List_Entry_Copy(-1, e));
}

}  // namespace
