// The import's copy engine: target paths, the safe file copy with its faults,
// the 173-byte line and the song's records.
#include <errno.h>
#include <fcntl.h>
#include <string.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "box_test.h"
#include "host_control.h"
#include "import/copy_engine.h"
#include "kx20_vga/screen_3th.h"

namespace fs = std::filesystem;

namespace {

// Directory of number 00500000, whose first six digits give the three levels. It also tells the
// fault and free-space calls which paths to act on.
const char* kDir = "/mnt/net1/song/00/50/00";
const char* kTarget = "/mnt/net1/song/00/50/00/00500000.mpg";

// Repeatable test bytes. The i / 7 term stretches the repeat of i * 131 from 256 to 1792 bytes,
// which makes a misplaced block easier to notice.
std::string Pattern(size_t n) {
    std::string s(n, 0);
    for (size_t i = 0; i < n; ++i) s[i] = char((i * 131 + i / 7) & 0xff);
    return s;
}

// Runs the copy engine on a temporary directory tree. The engine works on globals, so the fixture
// saves the catalogue pointer and count, swaps in its own and gives the old ones back.
class CopyEngine : public ::testing::Test {
  protected:
    // Holds the box's files: the code keeps using paths such as /mnt/net1, and root.path gives
    // their place on the host.
    boxtest::TempRoot root;
    std::vector<uint8_t> buffer = std::vector<uint8_t>(COPY_BUFFER_SIZE);
    std::vector<SongData> catalogue = std::vector<SongData>(16);
    SongData* saved_catalogue = nullptr;
    int saved_total = 0;

    void SetUp() override {
        saved_catalogue = g_SongData;
        saved_total = g_TotalSong;
        g_SongData = catalogue.data();
        g_TotalSong = 0;
        // With these at 0 the songs go to /mnt/net1. A test for another disk sets the flag to 1
        // and the number to that disk.
        now_copy_to_up_hdd = 0;
        now_get_up_hdd_no = 0;
        copy_disc_flag = 0;
        songinfo_copysong = 0;
        memset(COPYDATA, 0, sizeof COPYDATA);
    }
    void TearDown() override {
        Host_ClearFaults();
        Host_SetFreeSpace(kDir, -1, 0);
        // The catalogue vector goes away with the fixture, so the global must not keep pointing at
        // it.
        g_SongData = saved_catalogue;
        g_TotalSong = saved_total;
    }
    // The files of the song directory, name to bytes.
    std::vector<std::pair<std::string, std::string>> listing() {
        std::vector<std::pair<std::string, std::string>> out;
        for (auto& e : fs::directory_iterator(root.path(kDir)))
            out.emplace_back(e.path().filename().string(), root.read(std::string(kDir) + "/" + e.path().filename().string()));
        // A directory walk has no fixed order. Sorted, two listings compare as whole values, which
        // shows lost, changed and left-over files alike.
        std::sort(out.begin(), out.end());
        return out;
    }
    // Copies the stick's clip to kTarget. The progress callback runs once a block, so blocks ends
    // as the number of blocks done.
    CopyResult copy(const std::function<bool()>& cancelled = nullptr, int* blocks = nullptr) {
        return QVCopy_Copy_File("/mnt/usb/clip.mpg", kTarget, buffer.data(), buffer.size(), cancelled,
                                [&](long long, long long) {
                                    if (blocks) ++*blocks;
                                });
    }
};

// The characters do not follow the values: 7 gives e and 9 gives 7, so each of the twelve is
// pinned.
TEST(CopyEngineNaming, LanguageCharacterOfEachValue) {
    const char expected[] = {'1', '2', '3', '4', '5', '6', 'e', '8', '7', 'A', 'B', 'C'};
    for (int v = 1; v <= 12; ++v) EXPECT_EQ(QVCopy_Language_Char(v), expected[v - 1]) << v;
}

TEST(CopyEngineNaming, TargetPathOfNumberAndSource) {
    // 00012345 is stored by its last five digits as 1/23/12345, the other numbers here by three
    // pairs and all eight digits. The suffix is taken after the last dot and put in lower case, so
    // the dot in a.b does not matter. Short numbers and ones with other characters are refused,
    // which keeps slashes and dots out of the path.
    struct Case {
        int disk;
        const char* number;
        const char* source;
        const char* path;  // null: refused
    } cases[] = {
        {1, "00012345", "/mnt/usb/clip.MPG", "/mnt/net1/song/1/23/12345.mpg"},
        {2, "00500000", "/mnt/usb/a.b/x.TS", "/mnt/net2/song/00/50/00/00500000.ts"},
        {1, "12345678", "/mnt/usb/v.m2ts", "/mnt/net1/song/12/34/56/12345678.m2ts"},
        {1, "0050000", "/mnt/usb/x.mpg", nullptr},
        {1, "0050/000", "/mnt/usb/x.mpg", nullptr},
        {1, "005..000", "/mnt/usb/x.mpg", nullptr},
    };
    for (const Case& c : cases) {
        char out[128];
        bool ok = QVCopy_Target_Path(c.disk, c.number, c.source, out, sizeof out);
        EXPECT_EQ(ok, c.path != nullptr) << c.number;
        if (ok && c.path) {
            EXPECT_STREQ(out, c.path);
        }
    }
}

TEST_F(CopyEngine, CopiesByteIdenticalAndReplacesOlderFiles) {
    std::string data = Pattern(300 * 1024);
    root.write("/mnt/usb/clip.mpg", data);
    // The number exists under two suffixes and both files must go, while 00500001 is another song
    // and stays.
    root.write(std::string(kDir) + "/00500000.dat", "old vcd");
    root.write(std::string(kDir) + "/00500000.mpg", "old mpg");
    root.write(std::string(kDir) + "/00500001.mpg", "neighbour");
    int blocks = 0;
    ASSERT_EQ(copy(nullptr, &blocks), CopyResult::Copied);
    EXPECT_EQ(blocks, 3);
    auto files = listing();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].first, "00500000.mpg");
    // Compared through EXPECT_TRUE, so a mismatch does not print 300 KB of bytes.
    EXPECT_TRUE(files[0].second == data);
    EXPECT_EQ(files[1], (std::pair<std::string, std::string>("00500001.mpg", "neighbour")));
}

// Every way a copy can fail leaves the directory as it was.
TEST_F(CopyEngine, FailuresLeaveTheOlderFiles) {
    struct Case {
        const char* what;
        HostCall call;
        // The fault hits calls on files below this path: kDir breaks the target side, /mnt/usb the
        // source.
        const char* path;
        // Calls let through before the fault. At 1 the first block passes and the second fails, so
        // the copy has to remove a part already written.
        int pass;
        CopyResult result;
    } cases[] = {
        {"write", HostCall::Write, kDir, 1, CopyResult::WriteFailed},
        {"fsync", HostCall::Fsync, kDir, 0, CopyResult::WriteFailed},
        {"rename", HostCall::Rename, kDir, 0, CopyResult::WriteFailed},
        {"stick read", HostCall::Read, "/mnt/usb", 1, CopyResult::ReadFailed},
        {"stick open", HostCall::Open, "/mnt/usb", 0, CopyResult::ReadFailed},
        {"target open", HostCall::Open, kDir, 0, CopyResult::WriteFailed},
    };
    for (const Case& c : cases) {
        root.write("/mnt/usb/clip.mpg", Pattern(300 * 1024));
        root.write(std::string(kDir) + "/00500000.dat", "old vcd");
        auto before = listing();
        Host_SetFault(c.call, c.path, EIO, c.pass);
        EXPECT_EQ(copy(), c.result) << c.what;
        Host_ClearFaults();
        EXPECT_EQ(listing(), before) << c.what;
    }
}

TEST_F(CopyEngine, FullDiskLeavesTheOlderFiles) {
    root.write("/mnt/usb/clip.mpg", Pattern(300 * 1024));
    root.write(std::string(kDir) + "/00500000.mpg", "old mpg");
    auto before = listing();
    // The 300 KB clip needs more than the 200 KB left. The older file bears the target's own name,
    // so it would be lost if the copy wrote straight onto it.
    Host_SetFreeSpace(kDir, 200 * 1024, 1 << 30);
    EXPECT_EQ(copy(), CopyResult::WriteFailed);
    EXPECT_EQ(listing(), before);
}

TEST_F(CopyEngine, CancelBetweenBlocksLeavesTheOlderFiles) {
    root.write("/mnt/usb/clip.mpg", Pattern(300 * 1024));
    root.write(std::string(kDir) + "/00500000.mpg", "old mpg");
    auto before = listing();
    int asked = 0, blocks = 0;
    // The question comes before each block: the first answer lets one block through, the second
    // stops the copy.
    EXPECT_EQ(copy([&] { return ++asked == 2; }, &blocks), CopyResult::Cancelled);
    EXPECT_EQ(blocks, 1);
    EXPECT_EQ(listing(), before);
}

// A song file put in place by a writer of its own (the disc rips).
class PlaceFile : public CopyEngine {
  protected:
    // Writes bytes at the temporary name and gives result.
    CopyResult place(const std::string& bytes, CopyResult result, std::string* seen = nullptr) {
        // The engine hands the writer a temporary name and does the rest itself: flushing,
        // renaming and removing the number's older files. A writer's result other than Copied is
        // passed on as it is.
        return QVCopy_Place_File(kTarget, [&](const char* temporary) {
            if (seen) *seen = temporary;
            // The number's older files are all still there while the new one is written.
            EXPECT_TRUE(root.exists(std::string(kDir) + "/00500000.dat"));
            // Opened and written through the Box calls, so the faults set by the tests reach the
            // writer too.
            int fd = Box_open(temporary, O_WRONLY | O_CREAT | O_TRUNC, 0666);
            if (fd < 0) return CopyResult::WriteFailed;
            // A short write counts as failure whatever result the test asked for; the descriptor
            // is closed either way.
            const bool whole = Box_Write_All(fd, bytes.data(), bytes.size());
            Box_close(fd);
            return whole ? result : CopyResult::WriteFailed;
        });
    }
    // The .dat shares the number but not the suffix, so it goes only if the removal looks at the
    // number. Must run before place, whose writer expects that file.
    void Older() {
        root.write(std::string(kDir) + "/00500000.dat", "old vcd");
        root.write(std::string(kDir) + "/00500001.vob", "neighbour");
    }
};

TEST_F(PlaceFile, WholeFileReplacesTheNumbersOlderFilesOnlyAtTheEnd) {
    Older();
    std::string seen;
    ASSERT_EQ(place("ripped", CopyResult::Copied, &seen), CopyResult::Copied);
    EXPECT_EQ(seen, std::string(kDir) + "/.00500000.mpg.part") << "beside the target, no number's prefix";
    EXPECT_EQ(listing(), (std::vector<std::pair<std::string, std::string>>{{"00500000.mpg", "ripped"},
                                                                            {"00500001.vob", "neighbour"}}));
    // The data has to be flushed before the rename; otherwise a power cut could leave the song's
    // name on an incomplete file.
    EXPECT_GE(Host_SeamCalls(HostCall::Fsync), 1u);
}

// However the writer or the disk fails, the song already there stays and no
// temporary file is left.
TEST_F(PlaceFile, FailuresKeepTheSongAlreadyThere) {
    struct Case {
        const char* what;
        CopyResult written;  // what the writer reports
        HostCall call;
        int error;  // 0: no fault
        CopyResult result;
    } const cases[] = {
        {"rip failed", CopyResult::ReadFailed, HostCall::Open, 0, CopyResult::ReadFailed},
        {"rip cancelled", CopyResult::Cancelled, HostCall::Open, 0, CopyResult::Cancelled},
        {"write", CopyResult::Copied, HostCall::Write, EIO, CopyResult::WriteFailed},
        {"temporary not made", CopyResult::Copied, HostCall::Open, EACCES, CopyResult::WriteFailed},
        {"fsync", CopyResult::Copied, HostCall::Fsync, EIO, CopyResult::WriteFailed},
        {"rename", CopyResult::Copied, HostCall::Rename, EIO, CopyResult::WriteFailed},
    };
    for (const Case& c : cases) {
        Older();
        const auto before = listing();
        if (c.error) Host_SetFault(c.call, kDir, c.error);
        EXPECT_EQ(place("partial", c.written), c.result) << c.what;
        Host_ClearFaults();
        EXPECT_EQ(listing(), before) << c.what;
    }
    // The writer would succeed here, but a target ending in a slash gives no file name.
    EXPECT_EQ(QVCopy_Place_File("/mnt/net1/song/", [](const char*) { return CopyResult::Copied; }),
              CopyResult::WriteFailed)
        << "a target without a name";
}

// Builds a catalogue entry. The text fields carry no terminator when full, so the copies are cut
// to the field's size and unused bytes stay zero.
SongData Entry(const char* number, int language, const char* name, const char* singer) {
    SongData e;
    memset(&e, 0, sizeof e);
    memcpy(e.number, number, 8);
    e.language = char(language);
    memcpy(e.name, name, std::min(strlen(name), sizeof e.name));
    memcpy(e.singer, singer, std::min(strlen(singer), sizeof e.singer));
    e.singer_category = 1;
    e.word_count = 2;
    e.singer_kind = 'M';
    return e;
}

TEST_F(CopyEngine, EnglishInitialsAndLineLayout) {
    SongData e = Entry("00500001", 4, "My Love", "westlife");
    char line[SONG_LINE8_LEN];
    QVCopy_Build_Line(&e, false, line);
    // Unused columns of the line are blanks. After the number come the audio mode 6 and the
    // language character 4.
    std::string expected(SONG_LINE8_LEN, ' ');
    expected.replace(0, 10, "005000016" "4");
    expected.replace(10, 7, "My Love");
    expected.replace(70, 8, "westlife");
    expected[110] = '1';
    expected[111] = 'w';
    expected[131] = '2';
    expected[132] = 'M';
    expected.replace(135, 2, "ml");
    expected.replace(171, 2, "\r\n");
    EXPECT_EQ(std::string(line, SONG_LINE8_LEN), expected);
    // Building the line also writes the initials back into the entry, in lower case.
    EXPECT_EQ(std::string(e.song_spelling, 2), "ml");
    EXPECT_EQ(e.singer_spelling[0], 'w');
}

TEST_F(CopyEngine, ChineseInitialsFromTheTable) {
    // Offsets of the table: trail + lead x 94 - 16703.
    std::string table(20000, '\0');
    // For C4 E3 the offset is 227 + 196 * 94 - 16703 = 1948.
    table[0xE3 + 0xC4 * 94 - 16703] = 'n';
    table[0xC3 + 0xC7 * 94 - 16703] = 'h';
    table[0xA1 + 0xB0 * 94 - 16703] = 'a';
    root.write("/mnt/vod_tarn/font/new_tab.txt", table);
    // Two characters, an ASCII byte passed over, a pair outside the range
    // (a blank initial), and a lead byte as the field's last byte (no pair).
    std::string name = "\xC4\xE3" "A" "\xC7\xC3" "\x81\x40";
    // Blanks up to byte 19 put the lone lead byte at the very end of the 20-byte field, where its
    // second byte would lie outside.
    name.resize(19, ' ');
    name += "\xB0";
    SongData e = Entry("00500002", 2, name.c_str(), "\xB0\xA1");
    char line[SONG_LINE8_LEN];
    QVCopy_Build_Line(&e, true, line);
    EXPECT_EQ(std::string(line + 135, 10), "nh        ");
    EXPECT_EQ(std::string(line + 111, 5), "a    ");
    EXPECT_EQ(line[8], '1');  // VCD audio mode
}

TEST_F(CopyEngine, AddSongtxtAppendsExactlyOneRecordEach) {
    // Two old lines of 173 bytes here and one old record of 68 below: known bytes that show
    // whether the append left them as they were.
    std::string old_list(2 * SONG_LINE8_LEN, '7');
    std::string old_new(68, '5');
    root.write("/mnt/net1/vod_tarn/song_kx20_8.txt", old_list);
    root.write("/mnt/vod_tarn/NewAddSong_8.txt", old_new);
    COPYDATA[3] = Entry("00500003", 4, "Hello", "Adele");
    g_song_change = 0;
    ASSERT_EQ(QVCopy_Add_Songtxt(3), 1);
    std::string list = root.read("/mnt/net1/vod_tarn/song_kx20_8.txt");
    ASSERT_EQ(list.size(), old_list.size() + SONG_LINE8_LEN);
    EXPECT_EQ(list.substr(0, old_list.size()), old_list);
    EXPECT_EQ(list.substr(old_list.size(), 8), "00500003");
    std::string added = root.read("/mnt/vod_tarn/NewAddSong_8.txt");
    ASSERT_EQ(added.size(), old_new.size() + 68);
    EXPECT_EQ(added.substr(0, 68), old_new);
    EXPECT_EQ(added.substr(68, 8), "00500003");
    EXPECT_EQ(std::string(added.data() + 68 + 10, 5), "Hello");
    ASSERT_EQ(g_TotalSong, 1);
    EXPECT_EQ(memcmp(g_SongData[0].number, "00500003", 8), 0);
    EXPECT_EQ(songinfo_copysong, 1);
    EXPECT_EQ(g_song_change, 1);
}

TEST_F(CopyEngine, AddSongtxtRecordsNothingWithoutListDirectory) {
    now_copy_to_up_hdd = 1;
    now_get_up_hdd_no = 2;
    // A file in place of the directory makes creating it impossible. A song that cannot enter the
    // disk's list must not reach the catalogue or the list of added songs either.
    root.write("/mnt/net2/vod_tarn", "a file");
    COPYDATA[0] = Entry("00500003", 4, "Hello", "Adele");
    EXPECT_EQ(QVCopy_Add_Songtxt(0), 0);
    EXPECT_EQ(g_TotalSong, 0);
    EXPECT_FALSE(root.exists("/mnt/vod_tarn/NewAddSong_8.txt"));
}

TEST_F(CopyEngine, CheckDirMakesTheSongDirectory) {
    now_copy_to_up_hdd = 1;
    now_get_up_hdd_no = 2;
    EXPECT_EQ(QVCopy_Check_Dir("12345678"), 1);
    EXPECT_TRUE(fs::is_directory(root.path("/mnt/net2/song/12/34/56")));
    // The file blocks song/00, which 00500000 needs; 00012345 goes to song/1/23 and is not
    // affected.
    root.write("/mnt/net2/song/00", "a file");
    EXPECT_EQ(QVCopy_Check_Dir("00012345"), 1);  // 5-digit layout under song/1/23
    EXPECT_TRUE(fs::is_directory(root.path("/mnt/net2/song/1/23")));
    EXPECT_EQ(QVCopy_Check_Dir("00500000"), -2);
}

}  // namespace
