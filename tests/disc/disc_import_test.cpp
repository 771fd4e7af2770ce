// The disc import's entry from the setup menu: the drive and disc checks, the
// target disk and its free space, and the selection page it opens.
#include <filesystem>

#include "disc_rig.h"
#include "host_control.h"
#include "import/usb_import.h"

namespace {

using disctest::DvdCell;
using disctest::DiscRig;

constexpr uint32_t kRed = 0xFFFF0000;

// Fixture for the way from the setup menu into the import. SetUp adds the master disk /mnt/net1 to
// the rig and zeroes the target globals. A test then writes a disc image, sets the free space,
// calls QVShow_Record_Disc_Main and reads the outcome from its result, the globals, the tray, the
// mount and the pixels on the TV.
class DiscEntry : public DiscRig {
  protected:
    void SetUp() override {
        DiscRig::SetUp();
        Box_mkdir("/mnt/net1", 0777);
        copy_disc_now_hd_size = 0;
        now_copy_to_up_hdd = 0;
        now_get_up_hdd_no = 0;
        copy_icount = 0;
    }
    void TearDown() override {
        for (const char* d : {"/mnt/net1", "/mnt/net2"}) Host_SetFreeSpace(d, -1, 0);
        copy_disc_flag = 0;
        COPY_DISC_STATUS = 0;
        CD_Flag = 0;
        g_Preview_Flag = 0;
        // The base goes last, because it closes the disc and unmounts it while the rig still
        // stands.
        DiscRig::TearDown();
    }
    // The shift turns MB into bytes in 64 bits: 250 MB gives 262144000, and the fixed total of
    // 100000 MB would not fit in 32 bits.
    static void Free(const char* disk, long long mb) { Host_SetFreeSpace(disk, mb << 20, 100000ll << 20); }
    // A DVD of one title set with `titles` songs of 1100 sectors.
    void DvdOf(int titles) {
        discimage::Dvd dvd;
        discimage::TitleSet set;
        set.vob_sectors = {uint32_t(titles) * 1100};
        discimage::Pgc pgc{{0, 5, 0}, {}};
        for (int c = 0; c < titles; ++c) {
            const uint32_t s = uint32_t(c) * 1100;
            // Song c fills sectors 1100 c to 1100 c + 1099 with its last VOBU at + 1000. Song 1 is
            // thus sectors 1100 to 2199, seconds 40 to 70 of the stream, cell id 2; the cells meet
            // without a gap and match the VOB size set above.
            pgc.cells.push_back(DvdCell(s, s + 1000, s + 1099, uint32_t(c) * 40, uint32_t(c) * 40 + 30, 1, uint8_t(c + 1)));
        }
        set.pgcs = {pgc};
        dvd.sets = {set};
        Dvd(dvd);
    }
    // Red pixels in a rectangle of the TV OSD.
    int Red(int x, int y, int w, int h) const { return Count(x, y, w, h, kRed); }
    // Counts bytes, not characters: a text of 10 bytes is 160 pixels wide.
    static int Width(const char* text) { return int(strlen(text)) * 16; }
};

TEST_F(DiscEntry, NoDiscShowsItsMessagesAndOpensTheTray) {
    EXPECT_EQ(QVShow_Record_Disc_Main(1), 0);
    EXPECT_TRUE(Host_Cdrom_TrayOpen()) << "ejected for a disc";
    EXPECT_EQ(cdrom_tray_open, 1);
    // Two strips as wide as their texts.
    EXPECT_GT(Red(162, 184, Width(Add_Song[4]), 32), Width(Add_Song[4]) * 10) << "entry 4's strip";
    // A strip is 32 rows high and ten rows' worth of red is enough, which leaves room for the text
    // drawn over it.
    EXPECT_GT(Red(162, 224, Width(Add_Song[5]), 32), Width(Add_Song[5]) * 10) << "entry 5's strip";
    EXPECT_GT(Ink(162, 184, Width(Add_Song[4]), 32), 50) << "entry 4's text";
    EXPECT_EQ(Red(162 + Width(Add_Song[4]) + 2, 184, 40, 32), 0) << "no wider than its text";
    EXPECT_EQ(copy_disc_flag, 0);
}

TEST_F(DiscEntry, NoDriveEndsAtOnceAndMovesNoTray) {
    unlink(root_.path("/dev/sr0").c_str());
    EXPECT_EQ(QVShow_Record_Disc_Main(1), 0);
    EXPECT_FALSE(Host_Cdrom_TrayOpen());
    // The request count also rules out a tray that was opened and closed again.
    EXPECT_EQ(Host_Cdrom_Requests(CDROMEJECT), 0u);
    EXPECT_EQ(Red(162, 184, 100, 32), 0) << "no disc message";
}

TEST_F(DiscEntry, NonStandardDiscIsRefusedAndEjected) {
    // A disc with a file but no title set: it can be read, yet it is no DVD to import.
    discimage::Dvd plain;
    plain.files.push_back({"docs/readme.txt", "hello"});
    Dvd(plain);
    EXPECT_EQ(QVShow_Record_Disc_Main(1), 0);
    EXPECT_TRUE(Host_Cdrom_TrayOpen());
    EXPECT_FALSE(Mounted()) << "stopped and unmounted";
    EXPECT_GT(Red(152, 174, 356, 90), 356 * 90 / 2) << "the red box of entries 2 and 3";
    EXPECT_GT(Ink(162, 184, Width(Add_Song[2]), 32), 50);
    EXPECT_GT(Ink(162, 224, Width(Add_Song[3]), 32), 50);
    EXPECT_EQ(copy_disc_flag, 0);
}

// The space a song of the disc needs on the master disk: more than 100 MB for
// a VCD, more than 300 MB for a DVD.
TEST_F(DiscEntry, FreeSpaceDecidesWhetherTheSelectionOpens) {
    // Both limits are exclusive, so the cases sit on either side: 300 MB refuses a DVD and 301
    // opens the page, 100 and 101 do the same for a VCD.
    struct Case {
        bool dvd;
        long long mb;
        int result;
    } const cases[] = {{true, 250, 0}, {true, 300, 0}, {true, 301, 1}, {false, 100, 0}, {false, 101, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE((c.dvd ? "DVD " : "VCD ") + std::to_string(c.mb));
        Host_Cdrom_SetTray(false);
        // All cases share one fixture run, and a case that opened the page leaves 1 and 5 in these
        // two; they must be zeroed or the next refusal could not be told.
        copy_disc_flag = 0;
        COPY_DISC_STATUS = 0;
        ClearTv();
        if (c.dvd) {
            // The two image kinds have different file names, so the one from an earlier case has
            // to go before the other is written.
            std::filesystem::remove(root_.path("/dev/sr0.cue"));
            DvdOf(2);
        } else {
            std::filesystem::remove(root_.path("/dev/sr0.iso"));
            Vcd({4600, 4600}, true);
        }
        Free("/mnt/net1", c.mb);
        EXPECT_EQ(QVShow_Record_Disc_Main(1), c.result);
        EXPECT_EQ(CD_Flag, c.dvd ? 2 : 1);
        EXPECT_EQ(copy_disc_now_hd_size, c.mb);
        EXPECT_EQ(now_copy_to_up_hdd, 0) << "the master disk is the target";
        EXPECT_EQ(copy_disc_flag, c.result);
        EXPECT_EQ(COPY_DISC_STATUS, c.result ? 5 : 0);
        // Set to zero once in SetUp and not in the loop, so this also shows that repeated entries
        // do not count it up.
        EXPECT_EQ(copy_icount, 1);
        EXPECT_FALSE(Host_Cdrom_TrayOpen()) << "the disc stays in";
        EXPECT_TRUE(Mounted()) << "the disc stays mounted";
        // Entry 11 on its red box stays until the setup menu redraws.
        EXPECT_EQ(Red(170, 246, 292, 50) > 292 * 50 / 2, c.result == 0);
        if (c.result == 0) {
            EXPECT_GT(Ink(180, 256, Width(Add_Song[11]), 32), 50);
        }
        close_disc();
    }
}

TEST_F(DiscEntry, AnotherDiskIsTheTargetWhenTheMasterDoesNotAnswer) {
    DvdOf(2);
    // Renaming takes the master disk's path away but keeps the directory, so it can be put back at
    // the end.
    std::filesystem::rename(root_.path("/mnt/net1"), root_.path("/mnt/net1.away"));
    Box_mkdir("/mnt/net2", 0777);
    root_.write("/tmp/mount_count", "2");
    // The last case has the 600 MB of the first but a mount count of 1, which shows that the count
    // decides whether the second disk is tried.
    struct Case {
        const char* what;
        int disks;
        long long mb;
        int result;
    } const cases[] = {
        {"a second disk with 600 MB", 2, 600, 1},
        {"a second disk with too little for the search", 2, 400, 0},
        {"no second disk", 1, 600, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        copy_disc_flag = 0;
        COPY_DISC_STATUS = 0;
        ClearTv();
        root_.write("/tmp/mount_count", std::to_string(c.disks));
        Free("/mnt/net2", c.mb);
        EXPECT_EQ(QVShow_Record_Disc_Main(1), c.result);
        EXPECT_EQ(copy_disc_flag, c.result);
        // The expected result doubles as the expected flag: 1 when another disk was taken,
        // otherwise 0.
        EXPECT_EQ(now_copy_to_up_hdd, c.result) << "only a disk that answered is a target";
        if (c.result) {
            // Checked for the successful case alone, as the loop does not reset the disk number
            // between cases.
            EXPECT_EQ(now_get_up_hdd_no, 2);
            EXPECT_EQ(copy_disc_now_hd_size, 600);
            EXPECT_EQ(QVCopy_Target_Disk(), 2);
        } else {
            EXPECT_GT(Red(170, 246, 292, 50), 292 * 50 / 2) << "entry 10's box";
            EXPECT_GT(Ink(180, 256, Width(Add_Song[10]), 32), 50);
        }
        close_disc();
    }
    std::filesystem::rename(root_.path("/mnt/net1.away"), root_.path("/mnt/net1"));
}

TEST_F(DiscEntry, AKnownFreeSpaceIsTakenWithoutLookingAgain) {
    DvdOf(2);
    Free("/mnt/net1", 250);
    // The real 250 MB would refuse a DVD, so a result of 1 can come from this remembered figure
    // alone.
    copy_disc_now_hd_size = 5000;
    EXPECT_EQ(QVShow_Record_Disc_Main(0), 1) << "the 5000 MB known";
    EXPECT_EQ(copy_disc_now_hd_size, 5000);
    copy_disc_flag = 0;
    close_disc();
    EXPECT_EQ(QVShow_Record_Disc_Main(1), 0) << "the setup menu's call looks again";
    EXPECT_EQ(copy_disc_now_hd_size, 250);
}

}  // namespace
