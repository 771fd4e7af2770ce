// Titles, cells and seeking on DVD images written from descriptions: where the
// reading position lands in the VOB file and which title is current after it.
#include "disc_rig.h"
#include "disc/disc_private.h"

namespace {

// One title set, one VOB file of 4000 sectors, four VOBUs a second (VOBU j at
// sector 10 j, second j / 4); PGC 0 holds sectors 0..1999 (0..49 s), PGC 1
// sectors 2000..3999 (50..99 s): two titles of 49 s.
const std::string kFirstTitle = R"(dvd
vts
vob 4000
vobus 0 400 10 0 4
pgc 00:00:49
cell 00:00:49 0 1990 1999 1 1 0 49
)";
const std::string kSecondTitle = R"(pgc 00:00:49
cell 00:00:49 2000 3990 3999 1 2 50 99
)";
const std::string kTwoTitles = kFirstTitle + kSecondTitle;

class Navigation : public disctest::DiscPlayRig {
  protected:
    // Writes the disc, reads it, and starts title 0.
    void Load() {
        std::string err;
        ASSERT_TRUE(discimage::WriteFromDescription(kTwoTitles, root_.path("/dev/sr0.iso"), &err)) << err;
        ASSERT_EQ(QVReadCDROM_DIR(), 1);
        ASSERT_EQ(tmaps_index, 2);
        g_DVD_cur_cell = 0;
        DVD_Set_Title_Times(0);
        DVD_SeekToCell(0);
        ASSERT_NE(file_vob, nullptr);
    }
    static long Sector() { return file_vob ? long(ftello(file_vob) / 2048) : -1; }
};

TEST_F(Navigation, TitleTimesComeFromTheTitleMap) {
    Load();
    EXPECT_EQ(g_DVD_TotalSec, 49u);
    EXPECT_EQ(g_DVD_cell_end_time, 49u);
    EXPECT_EQ(g_DVD_cur_Timebase, 0u);
    DVD_Set_Title_Times(1);
    EXPECT_EQ(g_DVD_cur_Timebase, uint32_t(-50)) << "its stream time starts at 50 s";
    EXPECT_EQ(g_DVD_TotalSec, 49u);
    EXPECT_EQ(g_DVD_cell_end_time, 49u) << "the sum covers its own program chain only";
}

TEST_F(Navigation, SeekToASecondThroughTheMaps) {
    struct Case {
        const char* what;
        std::string extra;  // description items for the title set
        uint32_t t;
        long sector;  // where the feeder starts: the navigation pack of the VOBU found
        int title;
    } const cases[] = {
        {"exactly the total: the next title's start", "", 49, 2000, 1},
        {"one second less searches the maps", "", 48, 1920, 0},
        {"the built time map", "", 25, 1000, 0},
        // Map point 2 lies at VOBU 92 (23 s): ten VOBUs on carry 25 s already,
        // where a search from the map point alone stops at the first of 25 s.
        {"unit 10, t = 25: ten VOBUs after the map point", "tmap 10 400 920\n", 25, 1020, 0},
        {"no time map: from the title's first sector", "notmap\n", 25, 1000, 0},
        {"an empty address map: the title's start", "noadmap\n", 25, 0, 0},
        {"a second before the first map point", "", 7, 280, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The items follow the first program chain (a time map is that chain's).
        std::string err;
        ASSERT_TRUE(discimage::WriteFromDescription(kFirstTitle + c.extra + kSecondTitle, root_.path("/dev/sr0.iso"), &err))
            << err;
        Box_umount2("/mnt/cdrom", MNT_FORCE);
        ASSERT_EQ(QVReadCDROM_DIR(), 1);
        g_DVD_cur_cell = 0;
        DVD_Set_Title_Times(0);
        DVD_SeekToCell(0);
        g_DVD_Trick_Mode = 2;
        g_DVD_prev_sec = 9;
        DVD_SeekToSecond(c.t);
        EXPECT_EQ(Sector(), c.sector);
        EXPECT_EQ(g_DVD_cur_cell, c.title);
        EXPECT_EQ(g_DVD_prev_sec, 0u);
        EXPECT_EQ(g_DVD_cur_Timebase, c.title ? uint32_t(-50) : 0u);
        if (c.title == 1) {
            EXPECT_EQ(g_DVD_Trick_Mode, 0) << "moving to the next title ends trick play";
        }
        g_DVD_Trick_Mode = 0;
    }
}

TEST_F(Navigation, SeekInTheSecondTitleReadsItsTimeBase) {
    Load();
    g_DVD_cur_cell = 1;
    DVD_Set_Title_Times(1);
    DVD_SeekToCell(1);
    EXPECT_EQ(Sector(), 2000);
    // PGC time 10 of title 1 is stream second 60: VOBU 240.
    DVD_SeekToSecond(10);
    EXPECT_EQ(Sector(), 2400);
    EXPECT_EQ(g_DVD_cur_cell, 1);
    // Past the last title's total: title 0 again.
    DVD_SeekToSecond(49);
    EXPECT_EQ(g_DVD_cur_cell, 0);
    EXPECT_EQ(Sector(), 0);
}

TEST_F(Navigation, TitleEndsMoveOnWrapAndRepeat) {
    Load();
    DVD_SeekToSecond(30);
    const long at = Sector();
    ASSERT_EQ(at, 1200);
    // Trick play changes nothing.
    g_DVD_Trick_Mode = 1;
    DVD_CellChanged();
    EXPECT_EQ(g_DVD_cur_cell, 0);
    g_DVD_Trick_Mode = 0;
    // The next title follows in the file: no seek.
    g_DVD_prev_sec = 5;
    DVD_CellChanged();
    EXPECT_EQ(g_DVD_cur_cell, 1);
    EXPECT_EQ(g_DVD_cur_Timebase, uint32_t(-50));
    EXPECT_EQ(g_DVD_prev_sec, 0u);
    EXPECT_EQ(Sector(), at);
    // The last title wraps to title 0, still without a seek.
    DVD_CellChanged();
    EXPECT_EQ(g_DVD_cur_cell, 0);
    EXPECT_EQ(Sector(), at);
    // In repeat mode the title starts again.
    g_DVD_cur_cell = 1;
    DVD_Set_Title_Times(1);
    g_DVD_RepeatMode = 1;
    g_DVD_cur_sec = 17;
    DVD_CellChanged();
    EXPECT_EQ(g_DVD_cur_cell, 1);
    EXPECT_EQ(Sector(), 2000);
    EXPECT_EQ(g_DVD_cur_sec, 0u);
}

TEST_F(Navigation, PreviewEntryBecomesTheReadingPosition) {
    Load();
    OSDSongCursorIndex = 1;
    Change_PreviewSong();
    EXPECT_EQ(g_DVD_cur_cell, 1);
    EXPECT_EQ(Sector(), 2000);
    EXPECT_EQ(cdrom_song_start_addr.load(), 2000 * 2048);
    EXPECT_EQ(cdrom_song_end_addr.load(), 2000 * 2048);
    // An entry beyond the map changes nothing.
    OSDSongCursorIndex = 2;
    Change_PreviewSong();
    EXPECT_EQ(g_DVD_cur_cell, 1);
    OSDSongCursorIndex = 0;
}

// An IFO and a VOB file typed from the layouts: time map table at sector 1
// (PGC 1's map 5 s a unit, entry 1 with the discontinuity bit), VOBU address
// map at sector 2; one VOBU a sector.
class LiteralMaps : public disctest::DiscPlayRig {
  protected:
    static void put32(std::string& b, size_t at, uint32_t v) {
        if (b.size() < at + 4) b.resize(at + 4, '\0');
        for (int i = 0; i < 4; ++i) b[at + size_t(i)] = char(v >> (24 - 8 * i));
    }
    // n VOBUs, VOBU j at sector j starting at second j x every.
    void Write(uint32_t n, uint32_t every, bool time_map) {
        std::string ifo(3 * 2048, '\0');
        put32(ifo, 0xD4, time_map ? 1 : 0);
        put32(ifo, 0xE4, 2);
        const size_t m = 2048;
        ifo[m + 1] = 2;                // two PGCs
        put32(ifo, m + 8, 16);         // PGC 0's map
        put32(ifo, m + 12, 32);        // PGC 1's map
        ifo[m + 32] = 5;               // unit
        ifo[m + 32 + 3] = 2;           // entries
        put32(ifo, m + 32 + 4, 0x80000000u | 5);
        put32(ifo, m + 32 + 8, 10);
        put32(ifo, 2 * 2048, 3 + 4 * n);
        for (uint32_t j = 0; j < n; ++j) put32(ifo, 2 * 2048 + 4 + 4 * j, j);
        std::string vob(size_t(n) * 2048, '\0');
        for (uint32_t j = 0; j < n; ++j) {
            const size_t at = size_t(j) * 2048;
            put32(vob, at, 0x1BA), put32(vob, at + 14, 0x1BB), put32(vob, at + 38, 0x1BF);
            put32(vob, at + 57, j * every * 90000);
        }
        root_.write("/mnt/cdrom/video_ts/vts_01_0.ifo", ifo);
        root_.write("/mnt/cdrom/video_ts/vts_01_1.vob", vob);
        CD_Flag = 2;
        vob_num = 1;
        strvob[0] = {"vts_01_1.vob", "/mnt/cdrom/video_ts/vts_01_1.vob", n * 2048, 0};
        tmaps_index = 1;
        tmaps[0] = {0, int32_t(n - 1), int32_t(n), 1, int32_t(n * every), 0, 0, 0, int32_t(n * every)};
        g_DVD_cur_cell = 0;
        DVD_Set_Title_Times(0);
        DVD_SeekToCell(0);
        ASSERT_NE(file_vob, nullptr);
    }
    static long Sector() { return file_vob ? long(ftello(file_vob) / 2048) : -1; }
};

TEST_F(LiteralMaps, SecondsThroughTheTypedMaps) {
    Write(40, 1, true);
    DVD_SeekToSecond(12);  // map point 10 s at sector 10, eight VOBUs on, back to 12
    EXPECT_EQ(Sector(), 12);
    DVD_SeekToSecond(7);  // map point 5 s: the discontinuity bit is no part of the sector
    EXPECT_EQ(Sector(), 7);
    DVD_SeekToSecond(3);  // before the first map point: from the title's first sector
    EXPECT_EQ(Sector(), 3);
}

TEST_F(LiteralMaps, NoVobuOfTheSecondTakesTheOneBefore) {
    Write(20, 2, false);  // VOBUs every 2 s: none starts at an odd second
    DVD_SeekToSecond(7);
    EXPECT_EQ(Sector(), 3) << "the VOBU of 6 s";
    DVD_SeekToSecond(37);
    EXPECT_EQ(Sector(), 18) << "the VOBU of 36 s";
    DVD_SeekToSecond(1);
    EXPECT_EQ(Sector(), 0);
}

TEST_F(Navigation, VcdTracksFollowEachOtherUnlessRepeated) {
    Vcd({4600, 4600, 4600}, true);  // long enough to be songs; never read
    ASSERT_GE(QVReadCDROM_DIR(), 0);
    ASSERT_EQ(CellCount, 3);
    DVD_SeekToCell(2);
    EXPECT_EQ(CurrentCell, 2);
    EXPECT_EQ(CurrentSector, CellSector[2][0]);
    DVD_Set_Track_Times(2);
    EXPECT_EQ(g_DVD_TotalSec, uint32_t(CellSector[2][1] - CellSector[2][0] + 150) / 75);
    g_DVD_RepeatMode = 1;
    DVD_CellChanged();
    EXPECT_EQ(CurrentCell, 2);
    g_DVD_RepeatMode = 0;
    DVD_CellChanged();
    EXPECT_EQ(CurrentCell, 0) << "after the last track: the first";
    EXPECT_EQ(g_DVD_cur_cell, 0);
    EXPECT_EQ(g_DVD_TotalSec, uint32_t(CellSector[0][1] - CellSector[0][0] + 150) / 75);
    EXPECT_EQ(g_DVD_cur_Timebase, 0u);
}

}  // namespace
