// Sector reading and ripping through the host drive: the raw reader's
// positions, the VCD rip's file, the DVD rip across VOB files, cancels and errors.
#include <sys/stat.h>

#include <filesystem>

#include "disc_rig.h"
#include "host_control.h"
#include "import/usb_import.h"

namespace {

using disctest::DvdCell;
using disctest::DiscRig;

// Count of rip steps at which the Delete key is pressed. The watcher compares for equality, so the
// value has to be one the rip really reports; a number it steps over would never cancel. SetUp
// puts -1 back so that one test's cancel cannot reach the next.
std::atomic<int> g_cancel_at{-1};
// Runs inside the rip's own progress reports, so the key arrives while save_disc or
// QVRecordDVD_Pick_Out is still copying and no second thread is needed.
void cancel_watcher(int done, int, int) {
    if (done == g_cancel_at.load()) Box_IR = KEY_DELETE;
}

// Base for the VCD and DVD tests. The rip code keeps its state in globals, so tests place the
// reader by writing CurrentSector, CellSector and inneroffset directly, and have to undo what
// SetUp does not reset.
class Rip : public DiscRig {
  protected:
    void SetUp() override {
        DiscRig::SetUp();
        g_cancel_at = -1;
        now_copy_to_up_hdd = 0;
        copy_icount = 0;
    }
    // A VCD with one 4600-sector track read from its first sector.
    void OpenVcd() {
        Vcd({4600});
        ASSERT_EQ(open_disc(), 0);
        first_ = CellSector[0][0];
    }
    // Compares n bytes with the payload of one sector, where b[0] stands for payload byte `from`.
    // It does not move on to the next sector, so a buffer that spans two needs one call for each
    // part.
    static bool Pattern(const uint8_t* b, uint32_t lba, uint32_t from, uint32_t n) {
        for (uint32_t i = 0; i < n; ++i)
            if (b[i] != discimage::PatternByte(lba, from + i)) return false;
        return true;
    }
    // The path function gives a song's path without extension, so one number can exist as .dat,
    // .mpg and .vob side by side. Several tests below depend on telling these apart.
    std::string Song(const char* number, const char* ext) {
        char path[SONG_PATH_MAX];
        get_song_path_by_no(1, number, path);
        return std::string(path) + ext;
    }
    int first_ = 0;
};

// A VCD sector yields 2324 bytes. The first call takes 1000, so the second gets the remaining 1324
// and then 676 of the next sector, which is where inneroffset has to stand for a third call.
TEST_F(Rip, ReadsContinueInsideASectorAcrossCalls) {
    OpenVcd();
    std::vector<uint8_t> b(2000);
    int got = 0;
    EXPECT_EQ(copy_disc(b.data(), 1000, &got), 1);
    EXPECT_EQ(got, 1000);
    EXPECT_TRUE(Pattern(b.data(), uint32_t(first_), 0, 1000));
    EXPECT_EQ(inneroffset, 1000u);
    EXPECT_EQ(copy_disc(b.data(), 2000, &got), 1);
    EXPECT_EQ(got, 2000);
    EXPECT_TRUE(Pattern(b.data(), uint32_t(first_), 1000, 1324)) << "the rest of the first sector";
    EXPECT_TRUE(Pattern(b.data() + 1324, uint32_t(first_ + 1), 0, 676));
    EXPECT_EQ(CurrentSector, first_ + 1);
    EXPECT_EQ(inneroffset, 676u);
}

// Three results are told apart here and above: 1 for a filled request, 2 for the end of the track
// and 0 for a read error. With 2 and 0 the count still matters, because a whole sector was
// delivered before the stop.
TEST_F(Rip, LastSectorIsDeliveredBeforeTheEndOfTheTrack) {
    OpenVcd();
    CurrentSector = CellSector[0][1];
    std::vector<uint8_t> b(5000);
    int got = 0;
    EXPECT_EQ(copy_disc(b.data(), 5000, &got), 2);
    EXPECT_EQ(got, 2324);
    EXPECT_TRUE(Pattern(b.data(), uint32_t(CellSector[0][1]), 0, 2324));
    // Reading starts one sector before the bad one, so exactly one good sector precedes the error.
    Host_Cdrom_FailReads({uint32_t(first_ + 3)});
    CurrentSector = first_ + 2;
    EXPECT_EQ(copy_disc(b.data(), 5000, &got), 0);
    EXPECT_EQ(got, 2324) << "the sector before the error stays delivered";
}

// With g_DVD_Mode set, the end of a track is not reported as 2: the call returns 1 and the
// position moves to the first sector of the next cell. The request of 8000 bytes has room for
// three audio sectors, yet one is delivered.
TEST_F(Rip, PlaybackModeWrapsToTheNextTrackAndPlaysAudioWhole) {
    discimage::WriteAudioCd({100, 4600, 4600}, root_.path("/dev/sr0.cue"), nullptr);
    g_video_type = 6;
    ASSERT_EQ(open_disc(), 0);
    ASSERT_EQ(CellCount, 2) << "track 1 and the short tracks are left out";
    g_DVD_Mode = 1;
    g_video_type = 5;
    CurrentSector = CellSector[0][1];
    std::vector<uint8_t> b(8000);
    int got = 0;
    EXPECT_EQ(copy_disc(b.data(), 8000, &got), 1);
    EXPECT_EQ(got, 2352) << "the whole audio sector";
    EXPECT_TRUE(Pattern(b.data(), uint32_t(CellSector[0][1]), 0, 2352));
    EXPECT_EQ(CurrentCell, 1);
    EXPECT_EQ(CurrentSector, CellSector[1][0]);
    // Both globals go back to 0 because Rip::SetUp does not reset them itself.
    g_DVD_Mode = 0;
    g_video_type = 0;
}

TEST_F(Rip, HundredSectorTrackRipsToItsPayload) {
    OpenVcd();
    // Shortens the track to 100 sectors: the last sector is inclusive, hence 99. The file must
    // then be 100 * 2324 = 232400 bytes.
    CellSector[0][1] = first_ + 99;
    ASSERT_EQ(save_disc(0, "/mnt/net1/t.dat"), 1);
    std::string f = root_.read("/mnt/net1/t.dat");
    ASSERT_EQ(f.size(), 232400u);
    // Steps of 33 check sectors 0, 33, 66 and 99, so both ends of the track are covered.
    for (uint32_t s = 0; s < 100; s += 33)
        EXPECT_TRUE(Pattern(reinterpret_cast<const uint8_t*>(f.data()) + s * 2324, uint32_t(first_) + s, 0, 2324));
    EXPECT_EQ(disc_recording, 0);
    EXPECT_GT(Count(170, 239, 404, 12, 0xFFFF0000), 380) << "the bar grew to its end";
}

// Each failure has a different cause: a bad sector midway, a folder that does not exist, a track
// number out of range and a full disk. The read fault is lifted before the next case so that the
// causes do not mask each other.
TEST_F(Rip, FailedOrImpossibleRipsLeaveNoFile) {
    OpenVcd();
    CellSector[0][1] = first_ + 99;
    Host_Cdrom_FailReads({uint32_t(first_ + 40)});
    EXPECT_EQ(save_disc(0, "/mnt/net1/t.dat"), 0);
    EXPECT_FALSE(root_.exists("/mnt/net1/t.dat"));
    Host_Cdrom_FailReads({});
    EXPECT_EQ(save_disc(0, "/mnt/net9/none/t.dat"), 0);
    EXPECT_EQ(save_disc(5, "/mnt/net1/t.dat"), 0) << "no such track";
    Host_SetWriteError("/mnt/net1", ENOSPC);
    EXPECT_EQ(save_disc(0, "/mnt/net1/t.dat"), 0);
    Host_ClearFaults();
    EXPECT_FALSE(root_.exists("/mnt/net1/t.dat"));

    // Had the rip continued from this offset, the file would come out 500 bytes short of 232400.
    inneroffset = 500;  // a preview stopped inside a sector
    ASSERT_EQ(save_disc(0, "/mnt/net1/t.dat"), 1);
    EXPECT_EQ(root_.read("/mnt/net1/t.dat").size(), 232400u);
}

// close_disc comes before the preview, so Get_PreviewData has to open the device itself, while the
// track table from the directory read is still used. The stale inneroffset of 9 must be dropped,
// or the data would start at the tenth byte.
TEST_F(Rip, VcdPreviewReadsFromTheTrackUnderTheCursor) {
    Vcd({4600, 4600});
    SetupPageFlag = 2;
    ASSERT_EQ(QVReadCDROM_DIR(), 1);
    close_disc();
    copy_disc_flag = 1;
    OSDSongCursorIndex = 1;
    inneroffset = 9;
    Get_PreviewData();
    EXPECT_GE(DiscDevice, 0) << "the raw device opened for the player";
    EXPECT_EQ(CurrentCell, 1);
    EXPECT_EQ(g_DVD_cur_cell, 1);
    EXPECT_EQ(CurrentSector, CellSector[1][0]);
    std::vector<uint8_t> b(100);
    int got = 0;
    EXPECT_EQ(copy_disc(b.data(), 100, &got), 1);
    EXPECT_TRUE(Pattern(b.data(), uint32_t(CellSector[1][0]), 0, 100)) << "from the sector's first byte";
    g_Preview_Flag = 0;
    OSDSongCursorIndex = 0;
}

// A cancel still returns 1; COPY_DISC_STATUS 4 is what tells it from a finished rip. The sectors
// copied so far stay: 64 * 2324 = 148736 bytes, which is 2 * 74368. The DVD rip removes its file
// instead.
TEST_F(Rip, DeleteKeyCancelsTheVcdRip) {
    OpenVcd();
    g_cancel_at = 64;
    Host_WatchSteps("disc rip", cancel_watcher);
    EXPECT_EQ(save_disc(0, "/mnt/net1/t.dat"), 1);
    EXPECT_EQ(COPY_DISC_STATUS, 4);
    EXPECT_EQ(root_.read("/mnt/net1/t.dat").size(), 2u * 74368);
}

TEST_F(Rip, VcdCopyRunRipsEachSongAndAFailedOneCostsNoOlderFile) {
    Vcd({4600, 4600});
    SetupPageFlag = 2;
    ASSERT_EQ(QVReadCDROM_DIR(), 1);
    close_disc();
    std::vector<SongData> catalogue(4);
    // The catalogue pointer is swapped for a local vector so that the run adds its records there.
    // It has to be put back before the vector goes out of scope.
    SongData* saved = g_SongData;
    const int saved_total = g_TotalSong;
    g_SongData = catalogue.data();
    g_TotalSong = 0;
    copy_disc_flag = 1;
    COPY_DISC_STATUS = 1;
    copy_disc_now_hd_size = 100000;
    for (int i = 0; i < 2; ++i) {
        memset(&COPYDATA[i], 0, sizeof COPYDATA[i]);
        memcpy(COPYDATA[i].number, i ? "00054321" : "00012345", 8);
        memcpy(COPYDATA[i].name, "Disc song", 9);
        COPYDATA[i].crlf[0] = 'A';
    }
    // Holds the index of the last record, not the number of records: 1 for the two songs filled in
    // above.
    copy_icount = 1;
    // The older file has another extension than the .dat a VCD rip writes, so keeping it means
    // that the run must not delete the number's other files before the new one is complete.
    root_.write(Song("00054321", ".mpg"), "the song before");
    // The second track fails in its middle.
    const uint32_t first2 = uint32_t(CellSector[1][0]), sectors1 = uint32_t(CellSector[0][1] - CellSector[0][0] + 1);
    Host_Cdrom_FailReads({first2 + 2000});
    QVCopy_Source_File();
    Host_Cdrom_FailReads({});
    const std::string a = root_.read(Song("00012345", ".dat"));
    ASSERT_EQ(a.size(), size_t(sectors1) * 2324);
    EXPECT_TRUE(Pattern(reinterpret_cast<const uint8_t*>(a.data()), uint32_t(CellSector[0][0]), 0, 2324));
    EXPECT_TRUE(Pattern(reinterpret_cast<const uint8_t*>(a.data()) + a.size() - 2324, uint32_t(CellSector[0][1]), 0, 2324));
    EXPECT_EQ(COPYDATA[0].crlf[0], 'A') << "listed in the summary";
    EXPECT_EQ(COPYDATA[1].crlf[0], 0) << "the failed song is not";
    EXPECT_EQ(root_.read(Song("00054321", ".mpg")), "the song before");
    EXPECT_FALSE(root_.exists(Song("00054321", ".dat")));
    const std::string list = root_.read("/mnt/net1/vod_tarn/song_kx20_8.txt");
    EXPECT_EQ(list.size(), 173u) << "one line, the ripped song's";
    EXPECT_EQ(list.substr(0, 8), "00012345");
    EXPECT_EQ(songinfo_copysong, 1);
    g_SongData = saved;
    g_TotalSong = saved_total;
    copy_disc_flag = 0;
}

// Adds a mounted DVD with three titles, its VOB files opened for reading and an in-memory
// catalogue. QVRecordDVD_Pick_Out takes the title first and then the COPYDATA record that supplies
// the song number.
class DvdRip : public Rip {
  protected:
    void SetUp() override {
        Rip::SetUp();
        discimage::Dvd dvd;
        // Two files of 1500 sectors make sectors 0 to 2999. Title 0 has sectors 0 to 1099, title 1
        // has 1100 to 2399 and title 2 has 1900 to 2999, so the last two share 1900 to 2399.
        set_.vob_sectors = {1500, 1500};
        // Title 0 inside the first file, title 1 across the boundary, title 2 ending with the last file.
        set_.pgcs = {{{0, 3, 0},
                      {DvdCell(0, 1000, 1099, 0, 40), DvdCell(1100, 2300, 2399, 40, 90, 1, 2), DvdCell(1900, 2900, 2999, 90, 130, 1, 3)}}};
        dvd.sets = {set_};
        Dvd(dvd);
        // The directory read returns 2 for this DVD, where the VCD tests expect 1.
        ASSERT_EQ(QVReadCDROM_DIR(), 2);
        QVRecordDVD_Start_Read();
        memcpy(COPYDATA[0].number, "00012345", 8);
        memcpy(COPYDATA[1].number, "00054321", 8);
        copy_icount = 2;
        // Byte 66 is the mark of a record still wanted. The cancel test reads it back to see which
        // records were dropped.
        for (int i = 0; i < 3; ++i) reinterpret_cast<uint8_t*>(&COPYDATA[i])[66] = 'A';
        Box_mkdir("/mnt/net1/vod_tarn", 0777);
        // The catalogue in memory the records are appended to.
        saved_catalogue_ = g_SongData;
        saved_total_ = g_TotalSong;
        g_SongData = catalogue_.data();
        g_TotalSong = 0;
    }
    // The global catalogue is restored before the base class tears down, while catalogue_ still
    // exists.
    void TearDown() override {
        g_SongData = saved_catalogue_;
        g_TotalSong = saved_total_;
        Rip::TearDown();
    }
    std::vector<SongData> catalogue_ = std::vector<SongData>(16);
    SongData* saved_catalogue_ = nullptr;
    int saved_total_ = 0;
    // Builds the expected bytes by sector number across the whole title set, so a comparison with
    // it also catches a sector lost or repeated where one VOB file ends.
    std::string Sectors(uint32_t from, uint32_t n) {
        std::string s;
        for (uint32_t i = 0; i < n; ++i) {
            auto b = discimage::VobSector(set_, from + i);
            s.append(b.begin(), b.end());
        }
        return s;
    }
    discimage::TitleSet set_;
};

TEST_F(DvdRip, TitlesAreCopiedWholeAcrossVobFilesAndRecorded) {
    ASSERT_EQ(QVRecordDVD_Pick_Out(1, 0), 1);
    std::string f = root_.read(Song("00012345", ".vob"));
    EXPECT_EQ(f.size(), 1300u * 2048);
    EXPECT_TRUE(f == Sectors(1100, 1300)) << "no sector lost at the file boundary";
    EXPECT_NE(root_.read("/mnt/net1/vod_tarn/song_kx20_8.txt").find("00012345"), std::string::npos);

    // Title 2 ends in the second file and title 0 begins in the first, so the next copy only
    // succeeds if the reader finds its place again. Both use record 1, so the second replaces the
    // first under the same number.
    ASSERT_EQ(QVRecordDVD_Pick_Out(2, 1), 1);
    EXPECT_TRUE(root_.read(Song("00054321", ".vob")) == Sectors(1900, 1100));
    ASSERT_EQ(QVRecordDVD_Pick_Out(0, 1), 1) << "the files were left at their start";
    EXPECT_TRUE(root_.read(Song("00054321", ".vob")) == Sectors(0, 1100)) << "the older file of the number replaced";
}

// The cancelled title belongs to record 1. That record and the one after it lose their mark, while
// record 0 keeps it because it comes before the cancel. The call returns 1 here too, with status
// 4.
TEST_F(DvdRip, DeleteMidTitleRemovesTheFileAndUnmarksTheRest) {
    g_cancel_at = 300;
    Host_WatchSteps("disc rip", cancel_watcher);
    EXPECT_EQ(QVRecordDVD_Pick_Out(1, 1), 1);
    EXPECT_EQ(COPY_DISC_STATUS, 4);
    EXPECT_FALSE(root_.exists(Song("00054321", ".vob")));
    EXPECT_EQ(reinterpret_cast<uint8_t*>(&COPYDATA[0])[66], 'A');
    EXPECT_EQ(reinterpret_cast<uint8_t*>(&COPYDATA[1])[66], 0);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(&COPYDATA[2])[66], 0);
    EXPECT_FALSE(root_.exists("/mnt/net1/vod_tarn/song_kx20_8.txt"));
}

TEST_F(DvdRip, ReadErrorsEndTheTitleAsAFailureWithNothingRecorded) {
    // Closes the streams SetUp opened before their pointers in fvob are overwritten below.
    QVRecordDVD_Close_Read();
    // Streams whose every read fails (a folder reads as EISDIR).
    for (int i = 0; i < vob_num; ++i) fvob[i] = fopen(root_.path("/mnt/net1").c_str(), "rb");
    uint32_t t0 = Host_MonotonicMs();
    EXPECT_EQ(QVRecordDVD_Pick_Out(0, 0), 0);
    EXPECT_GE(Host_MonotonicMs() - t0, 20u * 3) << "each of the 20 short reads waits 3 ms";
    EXPECT_FALSE(root_.exists(Song("00012345", ".vob")));
    EXPECT_FALSE(root_.exists("/mnt/net1/vod_tarn/song_kx20_8.txt"));
    EXPECT_EQ(QVRecordDVD_Pick_Out(7, 0), 0) << "no such title";
}

// The older song is a .dat and the new one a .vob, so writing the title does not overwrite it. It
// may be deleted only after the title is complete, which the last run shows.
TEST_F(DvdRip, AFailedTitleCostsNoSongAlreadyThere) {
    const std::string older = Song("00012345", ".dat");
    root_.write(older, "the song before");
    const std::string dir = older.substr(0, older.rfind('/'));
    // The title's file fails after 100 sectors, then the disk fills up.
    Host_SetFault(HostCall::Write, dir.c_str(), EIO, 100);
    EXPECT_EQ(QVRecordDVD_Pick_Out(1, 0), 0);
    Host_ClearFaults();
    Host_SetFreeSpace(dir.c_str(), 50 * 2048, 1 << 30);
    EXPECT_EQ(QVRecordDVD_Pick_Out(1, 0), 0);
    Host_SetFreeSpace(dir.c_str(), -1, 0);
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(root_.path(dir))) names.push_back(e.path().filename());
    // Comparing the whole folder listing also catches a leftover under a temporary name, which a
    // check for the .vob alone would miss.
    EXPECT_EQ(names, std::vector<std::string>{older.substr(dir.size() + 1)}) << "no partial file left";
    EXPECT_EQ(root_.read(older), "the song before");
    EXPECT_FALSE(root_.exists("/mnt/net1/vod_tarn/song_kx20_8.txt")) << "nothing recorded";
    ASSERT_EQ(QVRecordDVD_Pick_Out(1, 0), 1);
    EXPECT_FALSE(root_.exists(older)) << "replaced once the title is whole";
    EXPECT_TRUE(root_.read(Song("00012345", ".vob")) == Sectors(1100, 1300));
}

TEST_F(DvdRip, TestSaveDiscDataCopiesTheTitleFromTheRawDevice) {
    // The raw device reads as the disc's bytes.
    const std::string iso = root_.read("/dev/sr0.iso");
    root_.write("/dev/sr0", iso);
    copy_disc_flag = 1;
    OSDSongCursorIndex = 1;
    Get_PreviewData();
    // Start of the title as a byte position. The copy is compared with the raw image from this
    // position, not with the sectors of the VOB file.
    const int64_t at = cdrom_song_start_addr;
    Test_SaveDiscData();
    EXPECT_FALSE(Mounted()) << "the drive stopped first";
    std::string f = root_.read("/mnt/net1/1.vob");
    ASSERT_EQ(f.size(), 1300u * 2048);
    EXPECT_TRUE(f == iso.substr(size_t(at), f.size()));
    EXPECT_EQ(Count(220, 214, 179, 41, 0xFFFF0000), 0) << "no message";

    // A device that ends inside the title: what was read stays, the read error shows for 500 ms.
    root_.write("/dev/sr0", iso.substr(0, size_t(at) + 10 * 2048 + 100));
    uint32_t t0 = Host_MonotonicMs();
    Test_SaveDiscData();
    EXPECT_GE(Host_MonotonicMs() - t0, 500u);
    EXPECT_EQ(root_.read("/mnt/net1/1.vob").size(), 10u * 2048);
    EXPECT_EQ(Count(220, 214, 179, 41, 0xFFFF0000), 0) << "the message box taken away again";

    // A failing write ends the copy after its message.
    root_.write("/dev/sr0", iso);
    // Three writes succeed before the fault and leave three sectors, so the copy writes one sector
    // at a time.
    Host_SetFault(HostCall::Write, "/mnt/net1/1.vob", ENOSPC, 3);
    t0 = Host_MonotonicMs();
    Test_SaveDiscData();
    Host_ClearFaults();
    EXPECT_GE(Host_MonotonicMs() - t0, 500u);
    EXPECT_EQ(root_.read("/mnt/net1/1.vob").size(), 3u * 2048);
    g_Preview_Flag = 0;
    OSDSongCursorIndex = 0;
}

// The start address counts from the beginning of the VOB file that vob_no selects, not from the
// title set. Title 2 starts at sector 1900, which is 1900 - 1500 = 400 in the second file.
TEST_F(DvdRip, PreviewPointsThePlayerAtTheSongUnderTheCursor) {
    OSDSongCursorIndex = 1;
    Get_PreviewData();
    EXPECT_EQ(g_Preview_Flag, 0) << "nothing while no disc import is open";
    copy_disc_flag = 1;
    Get_PreviewData();
    EXPECT_EQ(g_Preview_Flag, 1);
    EXPECT_EQ(vob_no, 0);
    EXPECT_EQ(cdrom_song_start_addr, 1100 * 2048);
    // Despite its name this is a length: title 1 has 1300 sectors, while its last sector is 2399.
    EXPECT_EQ(cdrom_song_end_addr, 1300 * 2048);
    EXPECT_STREQ(g_play_path, "/mnt/cdrom/video_ts/vts_01_1.vob");
    OSDSongCursorIndex = 2;
    Get_PreviewData();
    EXPECT_EQ(vob_no, 1) << "sector 1900 lies in the second file";
    EXPECT_EQ(cdrom_song_start_addr, 400 * 2048);
    g_Preview_Flag = 0;
    OSDSongCursorIndex = 0;
}

}  // namespace
