// The singer working copy: loading and merging two disks' lists, new codes and
// initials, the record edits, and writing, backup and restore when a step fails.
#include <string.h>

#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "host_control.h"
#include "kx20_vga/kx20_vga.h"
#include "setup/singer_list.h"
#include "tv_rig.h"

namespace {

// The main disk's list. Writing, backup and restore in these tests act on this path, while loading
// also reads the second disk's list below.
constexpr char kList[] = "/mnt/vod_tarn/singer_kx20.txt";
constexpr char kList2[] = "/mnt/net2/vod_tarn/singer_kx20.txt";

// One 17-byte record: code, name blank padded to 10 bytes, initial, CR LF.
std::string Rec(const char* code, const std::string& name, char initial = 'A') {
    // Exactly four bytes are taken, so the code must have at least four characters. The parts add
    // up to 4 + 10 + 1 + 2 = 17 bytes.
    std::string r(code, 4);
    // Padding first and cutting afterwards gives 10 bytes for a name of any length: "Andy" gets
    // six blanks, and a longer name loses its tail.
    r += (name + std::string(10, ' ')).substr(0, 10);
    r += initial;
    r += "\r\n";
    return r;
}

// Fixture on two mounted disks. The tests work on global state, the array TVSetup_SingerArray and
// its count g_TotalSinger: Set() fills it directly, TVSetupReadSingerTxt() fills it from the
// files, and Copy() reads it back for comparison.
class SingerCopy : public tvtest::TvRig {
  protected:
    void SetUp() override {
        TvRig::SetUp();
        // Cleared together with writing the count file, so that a count taken in an earlier test
        // is not carried over. The first test checks that 2 arrives.
        mount_count_mtime = {0, 0};
        root_.write("/tmp/mount_count", "2");
        // Initials by GB2312 position: B0A1 at offset 2 (a marker letter, told
        // apart from the default 'A'), D5C5 at 3516.
        std::string tab(8000, '\0');
        tab[2] = 'q';
        // The offset follows from the character's bytes: (0xD5 - 0xB0) * 94 + (0xC5 - 0xA1) =
        // 3514, plus the 2 at which B0A1 starts, gives 3516.
        tab[3516] = 'z';
        root_.write("/mnt/vod_tarn/font/new_tab.txt", tab);
    }
    // Faults and the singer count are global. Resetting them here covers a test that an ASSERT
    // ended early.
    void TearDown() override {
        Host_ClearFaults();
        g_TotalSinger = 0;
        TvRig::TearDown();
    }
    // Joins the records in array order, so one comparison checks the count, the order and every
    // byte.
    static std::string Copy() {
        std::string s;
        for (int i = 0; i < g_TotalSinger; ++i) s.append(TVSetup_SingerArray[i], kSingerRecordLen);
        return s;
    }
    // Replaces the working copy without going through a file. Each string must hold at least
    // kSingerRecordLen bytes, because that many are copied.
    static void Set(const std::vector<std::string>& records) {
        g_TotalSinger = 0;
        for (const auto& r : records) {
            memcpy(TVSetup_SingerArray[g_TotalSinger], r.data(), kSingerRecordLen);
            g_TotalSinger = uint16_t(g_TotalSinger + 1);
        }
    }
    // Names as the edit functions are given them here: the 10-byte blank-padded form that a record
    // holds.
    static std::string Name10(const std::string& n) { return (n + std::string(10, ' ')).substr(0, 10); }
};

// Codes are judged before names. 1002 Dora is dropped although 1002 Andy, the first with that
// code, is itself dropped for its name. From the second disk Fred falls to the code 1001 and Cindy
// to her name, which leaves Gina.
TEST_F(SingerCopy, TwoDisksDropInvalidRecordsRepeatedCodesAndNames) {
    root_.write(kList, Rec("1001", "Andy") + Rec("1001", "Bob") + Rec("1002", "Andy") + Rec("#003", "Bad") +
                           Rec("2001", "Cindy") + Rec("1002", "Dora") + Rec("r001", "Eve"));
    root_.write(kList2, Rec("1001", "Fred") + Rec("3001", "Cindy") + Rec("3002", "Gina") + Rec("12x4", "Bad2"));
    TVSetupReadSingerTxt();
    EXPECT_EQ(g_MountCount, 2);
    EXPECT_EQ(Copy(), Rec("1001", "Andy") + Rec("2001", "Cindy") + Rec("r001", "Eve") + Rec("3002", "Gina"))
        << "the first of a code, then the first of a name; the second disk's new names follow";
    EXPECT_EQ(ReadSongTxtFlag, 1);
    EXPECT_EQ(g_singer_change, 1);

    // A second disk that repeats every name adds nothing; a missing main list leaves the other.
    root_.write(kList2, Rec("7001", "Andy") + Rec("8001", "Gina"));
    TVSetupReadSingerTxt();
    EXPECT_EQ(g_TotalSinger, 4);
    Box_unlink(kList);
    // Only the second disk's records remain, so a load rebuilds the copy instead of adding to the
    // previous one.
    TVSetupReadSingerTxt();
    EXPECT_EQ(Copy(), Rec("7001", "Andy") + Rec("8001", "Gina"));
}

TEST_F(SingerCopy, InsertCodesPlacesAndInitials) {
    const std::string zhang = "\xD5\xC5", a = "\xB0\xA1";
    // The number and the place are chosen separately. With 1001 and 1003 present the new singer
    // gets the free 1002 but stands after 1003, in slot 2. A record numbered 999 stays last in its
    // category, so the new one goes in front of it.
    struct Case {
        const char* what;
        std::vector<std::string> before;
        int category;
        std::string name;
        int slot;
        std::string record;  // the new record
    } cases[] = {
        {"before a closing 999", {Rec("1001", "A"), Rec("1999", "Z"), Rec("2001", "B")}, 1, "New", 1, Rec("1002", "New", 'N')},
        {"category 3 after the singers coded 5", {Rec("3001", "A"), Rec("5001", "B"), Rec("7001", "C")}, 3, "n", 2,
         Rec("3002", "n", 'n')},
        {"a free number in a gap", {Rec("1001", "A"), Rec("1003", "B")}, 1, "x", 2, Rec("1002", "x", 'x')},
        {"B0A1 takes its initial, upper-cased", {}, 1, a, 0, Rec("1001", a, 'Q')},
        {"D5C5 takes its initial", {}, 2, zhang, 0, Rec("2001", zhang, 'Z')},
        {"a Chinese name of a group gets A", {}, 7, zhang, 0, Rec("9001", zhang, 'A')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Set(c.before);
        // The name is passed padded with zero bytes, while the expected record is padded with
        // blanks.
        char name[10] = {};
        memcpy(name, c.name.data(), c.name.size());
        // ASSERT, because the next line uses the slot as an array index.
        ASSERT_EQ(Singer_Copy_Insert(c.category, name), c.slot);
        EXPECT_EQ(std::string(TVSetup_SingerArray[c.slot], kSingerRecordLen), c.record);
        EXPECT_EQ(g_TotalSinger, c.before.size() + 1);
    }
    // 001..998 taken: the letter prefix; a category of 999 counted is full.
    std::vector<std::string> full;
    for (int n = 1; n <= 998; ++n) {
        char code[5];
        snprintf(code, sizeof code, "1%03d", n);
        full.push_back(Rec(code, "S" + std::to_string(n)));
    }
    Set(full);
    // With 1001 to 1998 in slots 0 to 997 the new singer lands in slot 998. Its code is r001 and
    // not 1999, yet it still counts towards category 1, as the refusal below shows.
    ASSERT_EQ(Singer_Copy_Insert(1, "Last"), 998);
    EXPECT_EQ(std::string(TVSetup_SingerArray[998], 4), "r001");
    EXPECT_EQ(Singer_Copy_Insert(1, "More"), -1) << "999 singers: full";
    EXPECT_EQ(g_TotalSinger, 999);
}

TEST_F(SingerCopy, RenameRemoveExchange) {
    Set({Rec("1001", "A"), Rec("3001", "B"), Rec("5001", "C"), Rec("1002", "D")});
    EXPECT_TRUE(Singer_Copy_Rename(Name10("C").c_str(), Name10("Cc").c_str()));
    EXPECT_FALSE(Singer_Copy_Rename(Name10("Q").c_str(), Name10("R").c_str()));
    EXPECT_FALSE(Singer_Copy_Remove(Name10("A").c_str(), 3)) << "another category";
    // B is coded 3 and Cc is coded 5, but both belong to category 3. Whole records change places,
    // so 5001 comes to stand before 3001.
    EXPECT_TRUE(Singer_Copy_Exchange(Name10("B").c_str(), Name10("Cc").c_str(), 3));
    EXPECT_TRUE(Singer_Copy_Remove(Name10("A").c_str(), 1));
    EXPECT_EQ(Copy(), Rec("5001", "Cc") + Rec("3001", "B") + Rec("1002", "D"));
}

// The old list must survive a fault at any of these steps, so the new bytes may not be written
// over it in place. A failing rename must fail the whole write too.
TEST_F(SingerCopy, EveryFailingWriteStepKeepsTheOldList) {
    const std::string old = Rec("1001", "Old");
    for (HostCall call : {HostCall::Open, HostCall::Write, HostCall::Fsync, HostCall::Close, HostCall::Rename}) {
        SCOPED_TRACE(int(call));
        // Written again for each step, so one pass cannot affect the next.
        root_.write(kList, old);
        Set({Rec("1001", "New")});
        Host_SetFault(call, "/mnt/vod_tarn", 5);
        EXPECT_EQ(Singer_Copy_Write(), -1);
        Host_ClearFaults();
        EXPECT_EQ(root_.read(kList), old);
    }
    // The copy from the last pass is still set. Without a fault the same call succeeds.
    EXPECT_EQ(Singer_Copy_Write(), 0);
    EXPECT_EQ(root_.read(kList), Rec("1001", "New"));
}

TEST_F(SingerCopy, BackupAndDiscard) {
    const std::string first = Rec("1001", "Old"), changed = Rec("1001", "Old") + Rec("1002", "Added");
    EXPECT_EQ(Singer_Copy_Restore(), -1) << "no backup: nothing changes";
    root_.write(kList, first);
    ASSERT_EQ(Singer_Copy_Backup(), 0);
    EXPECT_EQ(root_.read("/mnt/vod_tarn/singer_kx20_backup.txt"), first);
    root_.write(kList, changed);
    Host_SetFault(HostCall::Rename, "/mnt/vod_tarn/singer_kx20.txt", 5);
    EXPECT_EQ(Singer_Copy_Restore(), -1);
    EXPECT_EQ(root_.read(kList), changed) << "a failed step keeps the list";
    Host_ClearFaults();
    // The retry succeeds, so the failed attempt must have left the backup usable.
    ASSERT_EQ(Singer_Copy_Restore(), 0);
    EXPECT_EQ(root_.read(kList), first);
    // The list that the restore replaced is kept under a third name.
    EXPECT_EQ(root_.read("/mnt/vod_tarn/singer_kx20_org.txt"), changed);
}

TEST_F(SingerCopy, FindSongExistTakesThePrivateVolume) {
    // A blank is byte 32 and means volume 255, so volume 32 needs another byte, 'e'. The other
    // values here pass through unchanged.
    struct Case {
        uint8_t byte, volume;
    } cases[] = {{' ', 255}, {'e', 32}, {80, 80}, {0, 0}};
    for (const auto& c : cases) {
        SongData s = tvtest::Record("00012345", "Moon");
        s.private_volume = c.byte;
        Catalogue({tvtest::Record("00054321", "Sun"), s});
        // 7 is none of the expected volumes, so a match proves that the call set it. After the
        // loop the same value shows that an unknown number leaves it alone.
        TVSetup_PrivateVolume = 7;
        ASSERT_EQ(Find_SongExist("00012345"), 1);
        EXPECT_EQ(TVSetup_PrivateVolume, c.volume);
        EXPECT_EQ(memcmp(g_Setup_SongData, &s, 68), 0);
    }
    TVSetup_PrivateVolume = 7;
    EXPECT_EQ(Find_SongExist("00099999"), 0);
    EXPECT_EQ(TVSetup_PrivateVolume, 7);
}

}  // namespace
