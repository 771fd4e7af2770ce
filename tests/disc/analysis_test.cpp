// Disc analysis of generated images: the VCD's song list and track table, the
// DVD's files and title map, and IFO records typed from the format's layout.
#include <filesystem>

#include "disc_rig.h"

namespace {

using disctest::DvdCell;
using disctest::DiscRig;

class Analysis : public DiscRig {
  protected:
    // A literal IFO: VTSI_MAT, then VTS_PGCIT at sector 1.
    struct Ifo {
        std::vector<uint8_t> b = std::vector<uint8_t>(2048 * 2, 0);
        void u8(size_t at, uint8_t v) {
            if (b.size() <= at) b.resize(at + 1, 0);
            b[at] = v;
        }
        void u16(size_t at, uint32_t v) { u8(at, uint8_t(v >> 8)), u8(at + 1, uint8_t(v)); }
        void u32(size_t at, uint32_t v) { u16(at, v >> 16), u16(at + 2, v & 0xFFFF); }
        void time(size_t at, uint8_t h, uint8_t m, uint8_t s) { u8(at, h), u8(at + 1, m), u8(at + 2, s); }
        std::string str() const { return std::string(b.begin(), b.end()); }
    };
    void Place(const std::string& box, const std::string& bytes) { root_.write(box, bytes); }
    void NoFiles() { vob_num = 0, ifo_num = 0, tmaps_index = 0; }
};

TEST_F(Analysis, VcdSongsNeedTenMillionBytesAndKeepTheirFilePosition) {
    // 8 MB and 40 MB files: their extents are 3907 and 19532 sectors.
    Vcd({3907, 19532}, true);
    EXPECT_EQ(QVReadCDROM_DIR(), 0);
    EXPECT_EQ(CD_Flag, 1);
    EXPECT_EQ(copy_icount, 0);
    EXPECT_EQ(cdpos[0], 1);
    EXPECT_EQ(cdfsize[0], int64_t(19532.0 * 2048 * 1.1));
    ASSERT_EQ(CellCount, 1) << "the 8 MB track is too short as well";
    EXPECT_EQ(Cell[0][0], 3);
    EXPECT_EQ(CellSector[0][0], TocLba(3));
    EXPECT_EQ(CellSector[0][1], TocLba(CDROM_LEADOUT) - 1);
    EXPECT_EQ(CurrentSector, CellSector[0][0]);
    EXPECT_GE(DiscDevice, 0) << "left open for the rip";
    EXPECT_TRUE(Mounted());
}

TEST_F(Analysis, VcdListsAtMostTheFirst23EntriesAndPairsSongsWithTracks) {
    Vcd(std::vector<uint32_t>(30, 4600), true);
    EXPECT_EQ(QVReadCDROM_DIR(), 22);
    for (int i = 0; i < 23; ++i) {
        EXPECT_EQ(cdpos[i], i);
        EXPECT_EQ(Cell[i][0], i + 2) << "song " << i << " is read from its own track";
    }
    EXPECT_EQ(CellCount, 23) << "tracks past the list are left out";
}

TEST_F(Analysis, VcdWhoseTracksAreAllShortIsNoUsableDisc) {
    // 4500 sectors: a song by its size (10.1 MB), a track too short to keep.
    Vcd({4500, 4500}, true);
    EXPECT_EQ(QVReadCDROM_DIR(), -1);
    EXPECT_EQ(CellCount, 0);
}

TEST_F(Analysis, DataDiscWithoutVideoFoldersIsRefused) {
    discimage::Dvd plain;
    plain.files.push_back({"docs/readme.txt", "hello"});
    Dvd(plain);
    EXPECT_EQ(QVReadCDROM_DIR(), -1);
    EXPECT_EQ(CD_Flag, 0);
}

TEST_F(Analysis, ThreeCellsWithAShortMiddleGiveTwoEntriesOfOnePgc) {
    discimage::Dvd dvd;
    discimage::TitleSet set;
    set.vob_sectors = {3000};
    discimage::Pgc pgc;
    pgc.time = {0, 5, 0};
    pgc.cells = {DvdCell(0, 1000, 1099, 10, 70, 1, 1), DvdCell(1100, 1550, 1599, 70, 90, 1, 2),
                 DvdCell(1600, 2900, 2999, 100, 180, 1, 3)};
    set.pgcs = {pgc};
    dvd.sets = {set};
    dvd.files = {{"video_ts/video_ts.ifo", "menu"}, {"video_ts/vts_01_0.bup", "backup"}};
    Dvd(dvd);
    EXPECT_EQ(QVReadCDROM_DIR(), 1);
    EXPECT_EQ(CD_Flag, 2);
    ASSERT_EQ(tmaps_index, 2);
    ASSERT_EQ(ifo_num, 1);
    ASSERT_EQ(vob_num, 1);
    EXPECT_STREQ(strvob[0].name, "vts_01_1.vob");
    EXPECT_EQ(strvob[0].size, 3000u * 2048);
    const TitleMapEntry& a = tmaps[0];
    const TitleMapEntry& b = tmaps[1];
    EXPECT_EQ(a.s_add, 0);
    EXPECT_EQ(a.e_add, 1099);
    EXPECT_EQ(a.cycle, 1100);
    EXPECT_EQ(a.times, 60);
    EXPECT_EQ(a.timebase, -10);
    EXPECT_EQ(b.s_add, 1600);
    EXPECT_EQ(b.times, 80);
    EXPECT_EQ(b.timebase, a.times - 100) << "the first's times minus the second's start time";
    for (auto* t : {&a, &b}) {
        EXPECT_EQ(t->pgc_no, 0);
        EXPECT_EQ(t->pgc_total_sec, 140);
        EXPECT_EQ(t->pgc_start_sec, 0);
        EXPECT_EQ(t->ifoflag, 0);
    }
    EXPECT_EQ(cdfsize[0], int64_t(1100 / 512) << 20);
    EXPECT_EQ(cdpos[1], 1);
}

TEST_F(Analysis, RepeatsZeroTimePgcsAndLaterTitleSets) {
    discimage::Dvd dvd;
    discimage::TitleSet one;
    one.vob_sectors = {2000, 2000};
    discimage::Pgc first{{0, 2, 0}, {DvdCell(0, 1900, 1999, 0, 60, 1, 1)}};
    discimage::Pgc repeat{{0, 2, 0}, {DvdCell(0, 1900, 1999, 0, 60, 1, 1), DvdCell(2000, 3900, 3999, 60, 120, 1, 2)}};
    discimage::Pgc silent{{0, 0, 0}, {DvdCell(0, 1900, 1999, 0, 60, 2, 1, {0, 1, 0})}};
    one.pgcs = {first, silent, repeat};
    discimage::TitleSet two;
    two.vob_sectors = {1500};
    two.pgcs = {{{0, 1, 0}, {DvdCell(0, 1400, 1499, 5, 50, 1, 1)}}};
    dvd.sets = {one, two};
    Dvd(dvd);
    EXPECT_EQ(QVReadCDROM_DIR(), 2);
    ASSERT_EQ(tmaps_index, 3);
    EXPECT_EQ(tmaps[0].pgc_no, 0);
    EXPECT_EQ(tmaps[1].pgc_no, 2) << "the repeated cell is left out of the third PGC, its new one kept";
    EXPECT_EQ(tmaps[1].s_add, 2000);
    EXPECT_EQ(tmaps[1].times, 60) << "its VOBUs are read from the second VOB file";
    EXPECT_EQ(tmaps[1].pgc_start_sec, 60);
    EXPECT_EQ(tmaps[2].ifoflag, 1) << "the same ids in another title set are no repeat";
    EXPECT_EQ(tmaps[2].times, 45);
    EXPECT_EQ(tmaps[2].pgc_start_sec, 0);
    ASSERT_EQ(vob_num, 3);
    EXPECT_EQ(strvob[2].title, 1);
    EXPECT_EQ(strifo[0].title, 2) << "two title VOB files in the first set";
}

TEST_F(Analysis, LiteralIfoRecordReadsAsTheLayoutSays) {
    NoFiles();
    Ifo ifo;
    ifo.u32(0xCC, 1);
    const size_t P = 2048;
    ifo.u16(P, 1);
    ifo.u32(P + 8 + 4, 16);  // the PGC 16 bytes into the table
    const size_t pgc = P + 16;
    ifo.u8(pgc + 3, 2);  // two cells
    ifo.time(pgc + 4, 0x00, 0x02, 0x00);
    ifo.u16(pgc + 0xE8, 0x100);
    const size_t cells = pgc + 0x100;
    ifo.time(cells + 4, 0x00, 0x01, 0x30);
    ifo.u32(cells + 8, 10);
    ifo.u32(cells + 16, 1000);
    ifo.u32(cells + 20, 2047);
    ifo.time(cells + 24 + 4, 0x00, 0x00, 0x30);
    ifo.u32(cells + 24 + 8, 3000);
    ifo.u32(cells + 24 + 16, 3500);
    ifo.u32(cells + 24 + 20, 4100);
    ifo.u8(cells + 48 + 1, 1), ifo.u8(cells + 48 + 3, 1);
    ifo.u8(cells + 52 + 1, 1), ifo.u8(cells + 52 + 3, 2);
    Place("/mnt/net1/literal.ifo", ifo.str());
    QVRecordDVD_Analysis_Ifo("/mnt/net1/literal.ifo", 4);
    ASSERT_EQ(tmaps_index, 2);
    EXPECT_EQ(tmaps[0].s_add, 10);
    EXPECT_EQ(tmaps[0].e_add, 2047);
    EXPECT_EQ(tmaps[0].cycle, 2038);
    EXPECT_EQ(tmaps[1].cycle, 1101);
    EXPECT_EQ(tmaps[1].ifoflag, 4);
    EXPECT_EQ(tmaps[0].times, 0) << "no VOB file to read times from";
}

TEST_F(Analysis, OversizedAndBrokenTablesStopTheirIfoOnly) {
    NoFiles();
    Ifo many;
    many.u32(0xCC, 1);
    many.u16(2048, 299);
    Place("/mnt/net1/many.ifo", many.str());
    EXPECT_NE(boxtest::Printed([] { QVRecordDVD_Analysis_Ifo("/mnt/net1/many.ifo", 0); })
                  .find("ifo file error....! pgci_num = 299"),
              std::string::npos);
    EXPECT_EQ(tmaps_index, 0);

    Ifo far;  // the PGC table and the cell table point past the file
    far.u32(0xCC, 1);
    far.u16(2048, 2);
    far.u32(2048 + 12, 16);
    far.u32(2048 + 20, 0x7FFFFFF0);
    far.u8(2048 + 16 + 3, 255);
    far.time(2048 + 16 + 4, 0, 1, 0);
    far.u16(2048 + 16 + 0xE8, 0xFFFF);
    Place("/mnt/net1/far.ifo", far.str());
    QVRecordDVD_Analysis_Ifo("/mnt/net1/far.ifo", 0);
    EXPECT_EQ(tmaps_index, 0);
    Place("/mnt/net1/short.ifo", std::string(100, '\0'));
    QVRecordDVD_Analysis_Ifo("/mnt/net1/short.ifo", 0);
    QVRecordDVD_Analysis_Ifo("/mnt/net1/missing.ifo", 0);
    EXPECT_EQ(tmaps_index, 0);
}

TEST_F(Analysis, MapFillsAt299Entries) {
    NoFiles();
    discimage::TitleSet set;
    for (int p = 0; p < 4; ++p) {
        discimage::Pgc pgc{{1, 0, 0}, {}};
        for (int c = 0; c < 80; ++c) {
            uint32_t s = uint32_t(p * 80 + c) * 1100;
            pgc.cells.push_back(DvdCell(s, s + 1000, s + 1099, 0, 0, uint8_t(p + 1), uint8_t(c + 1)));
        }
        set.pgcs.push_back(pgc);
    }
    auto ifo = discimage::TitleSetIfo(set);
    Place("/mnt/net1/full.ifo", std::string(ifo.begin(), ifo.end()));
    QVRecordDVD_Analysis_Ifo("/mnt/net1/full.ifo", 0);
    EXPECT_EQ(tmaps_index, 299);
    EXPECT_EQ(tmaps[298].s_add, 298 * 1100);
    EXPECT_EQ(tmaps[298].pgc_no, 3);
    QVRecordDVD_Analysis_Ifo("/mnt/net1/full.ifo", 1);
    EXPECT_EQ(tmaps_index, 299) << "a full map takes no further title set";
}

TEST_F(Analysis, VobFileOfASectorCountsFromZero) {
    vob_num = 3;
    strvob[0] = {"a", "", 1000 * 2048, 0};
    strvob[1] = {"b", "", 500 * 2048, 1};
    strvob[2] = {"c", "", 1000 * 2048, 0};
    struct {
        uint32_t sector;
        int set, file;
        uint32_t before;
    } const cases[] = {{0, 0, 0, 0}, {999, 0, 0, 0}, {1000, 0, 2, 1000}, {1999, 0, 2, 1000},
                       {2000, 0, 3, 2000}, {499, 1, 1, 0}, {500, 1, 3, 500}, {0, 2, 3, 0}};
    for (auto& c : cases) {
        uint32_t before = 77;
        EXPECT_EQ(QVRecordDVD_Fvob_Find(c.sector, c.set, &before), c.file) << c.sector << "/" << c.set;
        if (c.file < 3) {
            EXPECT_EQ(before, c.before) << c.sector;
        }
    }
    vob_num = 0;
}

TEST_F(Analysis, VobuTimesComeOnlyFromNavigationPacks) {
    discimage::Dvd dvd;
    discimage::TitleSet set;
    set.vob_sectors = {1200, 1200};
    set.pgcs = {{{0, 1, 0}, {DvdCell(100, 1250, 1299, 7, 2000)}}};
    set.vobus = {{1200, 33}};
    dvd.sets = {set};
    Dvd(dvd);
    ASSERT_EQ(QVReadCDROM_DIR(), 0);
    EXPECT_EQ(Get_VOBU_PTM(0, 100), 7);
    EXPECT_EQ(Get_VOBU_PTM(0, 1200), 33) << "the first sector of the second file";
    EXPECT_EQ(Get_VOBU_PTM(0, 1250), 2000);
    EXPECT_EQ(Get_VOBU_PTM(0, 101), 0) << "a media pack";
    EXPECT_EQ(Get_VOBU_PTM(0, 2400), 0) << "beyond the files";
    EXPECT_EQ(Get_VOBU_PTM(1, 100), 0) << "no such title set";
}

}  // namespace
