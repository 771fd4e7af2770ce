// The disc mode's entry and keys: the time and chapter boxes and their cursor
// rules, title and track changes, repeat, trick play, the audio CD's go-to-time
// and the way out, on titles and tracks without disc files behind them unless
// an image is written.
#include <algorithm>
#include <vector>

#include "disc/disc_private.h"
#include "disc_rig.h"
#include "setup/setup.h"
#include "tv/tv.h"

namespace {

// Fixture for the disc mode's keys. Titles or Tracks fills the global tables by hand, then key
// codes go straight into Proc_DVDModeIR, and the tests read the box state, the current title or
// track and the pixels. While input_time is not 0 a box is open, and the same key then means
// something else: 69 is the next title without a box, but counts down a digit inside the chapter
// box.
class DvdMode : public disctest::DiscPlayRig {
  protected:
    void SetUp() override {
        DiscPlayRig::SetUp();
        g_paused_flag = 0;
        input_time = 0;
        MuteFlag = 0;
        g_ir_key_received = 0;
    }
    void TearDown() override {
        // A box left open would take the next test's keys as its input.
        input_time = 0;
        g_ir_key_received = 0;
        g_video_type = 0;
        DiscPlayRig::TearDown();
    }
    // Titles of 95 minutes in one program chain; no VOB files.
    void Titles(int n) {
        CD_Flag = 2;
        vob_num = 0;
        tmaps_index = n;
        // Title i starts with its first sector, last sector and sector count, so i = 2 gives 200,
        // 299 and 100. The 5700 s belong to the whole program chain and the last field is the
        // title's share: 475 s for 12 titles.
        for (int i = 0; i < n; ++i) tmaps[i] = {100 * i, 100 * i + 99, 100, 0, 5700, 0, 0, 0, 5700 / n};
        g_DVD_cur_cell = 0;
        // Reads the map, so it has to follow the loop above.
        DVD_Set_Title_Times(0);
        g_DVD_cur_sec = 0;
    }
    void Tracks(int n, int sectors) {
        CD_Flag = 1;
        CellCount = n;
        // The tracks lie end to end from sector 1000 and the end is inclusive, hence the - 1: with
        // 7500 sectors they are 1000 to 8499 and 8500 to 15999.
        for (int i = 0; i < n; ++i) CellSector[i][0] = 1000 + sectors * i, CellSector[i][1] = 1000 + sectors * (i + 1) - 1;
        CurrentCell = g_DVD_cur_cell = 0;
        CurrentSector = CellSector[0][0];
        DVD_Set_Track_Times(0);
    }
    static void Keys(std::initializer_list<uint8_t> keys) {
        for (uint8_t k : keys) Proc_DVDModeIR(k);
    }
};

TEST_F(DvdMode, TimeBoxOpensOnTheFirstDigitOfTheTotal) {
    Titles(1);
    // The step is the index into HH:MM:SS, where 2 and 5 are the colons. A total of 700 s is
    // 00:11:40, so the cursor starts at 3; 65 s is 00:01:05 and starts at 4.
    struct {
        uint32_t total;
        int8_t step;
    } const cases[] = {{36000, 0}, {5700, 1}, {3600, 1}, {700, 3}, {600, 3}, {65, 4}, {45, 6}, {10, 6}, {9, 7}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.total);
        // Written directly, as the box takes its start from the total and not from the title map.
        g_DVD_TotalSec = c.total;
        Proc_DVDModeIR(93);
        EXPECT_EQ(input_time, 1);
        EXPECT_EQ(input_step, c.step);
        EXPECT_EQ(Px(155 + 16 * c.step, 88), 0xFFFFFF00u) << "the cursor under the digit";
        Proc_DVDModeIR(93);
        EXPECT_EQ(input_time, 0) << "the key closes the open box";
    }
    g_DVD_TotalSec = 0;
    Proc_DVDModeIR(93);
    EXPECT_EQ(input_time, 0) << "no total, no box";
}

// In both languages the label and its full-width colon take six cells, so the
// position's digits, the cursor under them and a retyped digit share x = 155 + 16 k.
TEST_F(DvdMode, BoxDigitsAndCursorFollowTheLabelInBothLanguages) {
    // The white ink of the 16 x 32 cell k of the open box's position.
    const auto BoxCell = [this](int k) {
        // Collects the cell row by row, so two cells compare equal when they show the same glyph.
        // The rows end at 86, which keeps the cursor at 88 out of the comparison.
        std::vector<bool> g;
        for (int y = 55; y < 87; ++y)
            for (int x = 155 + 16 * k; x < 171 + 16 * k; ++x) g.push_back(Ink(x, y, 1, 1) == 1);
        return g;
    };
    for (char lang : {'1', '2'}) {
        SCOPED_TRACE(lang);
        Language(lang);
        Titles(1);
        Proc_DVDModeIR(93);  // 00:00:00 of 95 minutes: the cursor on the hours' units
        ASSERT_EQ(input_step, 1);
        const std::vector<bool> zero = BoxCell(0);
        // Without this a box that drew nothing would pass the comparisons below, as blank cells
        // are all equal.
        EXPECT_GT(std::count(zero.begin(), zero.end(), true), 20);
        for (int k : {1, 3, 4, 6, 7}) EXPECT_EQ(BoxCell(k), zero) << "cell " << k << " is a 0";
        for (int k : {2, 5}) EXPECT_NE(BoxCell(k), zero) << "cell " << k << " is a colon";
        EXPECT_EQ(Px(155 + 16, 88), 0xFFFFFF00u) << "the cursor under the hours' units";
        Proc_DVDModeIR('1');
        EXPECT_NE(BoxCell(1), zero) << "the 1 drawn over the hours' units";
        EXPECT_EQ(BoxCell(0), zero) << "the hours' tens untouched";
        EXPECT_EQ(BoxCell(2), BoxCell(5)) << "the colon untouched";
        EXPECT_EQ(Px(155 + 16, 88), 0xFF0080C0u) << "the old cursor erased";
        // The cursor went from cell 1 to cell 3, over the colon: x = 155 + 48 = 203.
        EXPECT_EQ(Px(155 + 48, 88), 0xFFFFFF00u) << "the cursor on the minutes' tens";
        // Closes the box, since the chapter key below must open its own.
        Proc_DVDModeIR(93);

        Titles(12);
        Proc_DVDModeIR(71);  // 001/012: the cursor on the tens
        ASSERT_EQ(input_step, 1);
        const std::vector<bool> c0 = BoxCell(0);
        EXPECT_EQ(BoxCell(1), c0) << "001: the tens is a 0";
        EXPECT_NE(BoxCell(2), c0) << "001: the units is a 1";
        EXPECT_EQ(Px(155 + 16, 88), 0xFFFFFF00u);
        Proc_DVDModeIR('1');
        // Both cells now show a 1, so the retyped digit must sit exactly where the first drawing
        // put it.
        EXPECT_EQ(BoxCell(1), BoxCell(2)) << "011: the 1 retyped over the tens";
        EXPECT_EQ(Px(155 + 32, 88), 0xFFFFFF00u) << "the cursor on the units";
        Proc_DVDModeIR(71);
    }
}

TEST_F(DvdMode, TimeBoxTakesTheTotalAndRefusesOneSecondMore) {
    Titles(2);
    // The total is that of the whole chain and is not halved for two titles.
    ASSERT_EQ(g_DVD_TotalSec, 5700u);
    // 1:35:00 is the total: the position moves on to the next title.
    Keys({93, '1', '7'});
    EXPECT_EQ(input_minute, 0) << "7 at the minutes' tens is ignored";
    EXPECT_EQ(input_step, 3);
    Keys({'3', '5', '0', '0'});
    EXPECT_EQ(input_hour, 1);
    EXPECT_EQ(input_minute, 35);
    EXPECT_EQ(input_second, 0);
    EXPECT_EQ(input_step, 7) << "the cursor stays on the last digit";
    Proc_DVDModeIR(10);
    EXPECT_EQ(input_time, 0);
    // 1:35:00 is 3600 + 2100 = 5700 s, exactly the total, which counts as the end of title 0.
    EXPECT_EQ(g_DVD_cur_cell, 1);
    // 1:35:01 is refused: nothing moves.
    g_DVD_cur_cell = 0;
    DVD_Set_Title_Times(0);
    // This is 5701 s: the box closes, but the position stays.
    Keys({93, '1', '3', '5', '0', '1', 10});
    EXPECT_EQ(input_time, 0);
    EXPECT_EQ(g_DVD_cur_cell, 0);
}

TEST_F(DvdMode, ChapterBoxDigitsAndEnds) {
    Titles(12);
    g_DVD_cur_cell = 4;
    Proc_DVDModeIR(71);
    ASSERT_EQ(input_time, 2);
    // input_cell counts from 0 while the box shows numbers from 1, so 4 is drawn as 005.
    EXPECT_EQ(input_cell, 4);
    EXPECT_EQ(input_step, 1) << "10 to 99 titles: the tens digit";
    Keys({68, '0', '0', '0'});
    EXPECT_EQ(input_cell, 0) << "000 is chapter 1";
    EXPECT_EQ(input_step, 2);
    // Just the digit under the cursor turns, and it skips 0 here because 000 is no chapter: index
    // 0 (001) goes to index 8 (009).
    Proc_DVDModeIR(69);
    EXPECT_EQ(input_cell, 8) << "1 goes down to 9";
    Proc_DVDModeIR(72);
    EXPECT_EQ(input_cell, 0) << "9 goes up to 1";
    Keys({'3', 10});
    EXPECT_EQ(input_time, 0);
    EXPECT_EQ(g_DVD_cur_cell, 2) << "chapter 3";
    // The box opens on 003, and 1 and 3 typed over the tens and units make 013, beyond the 12
    // titles.
    Keys({71, '1', '3', 10});  // the cursor starts on the tens
    EXPECT_EQ(g_DVD_cur_cell, 2) << "chapter 13 of 12 is refused";
}

TEST_F(DvdMode, TitleKeysStepAndWrap) {
    Titles(3);
    struct {
        uint8_t key;
        int from, to;
    } const cases[] = {{69, 0, 1}, {69, 2, 0}, {72, 0, 2}, {72, 2, 1}, {73, 1, 1}, {150, 1, 2}, {204, 1, 0}};
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.key) << " from " << c.from);
        g_DVD_cur_cell = c.from;
        // Both values are set to something else first, so the checks show that a title key ends
        // trick play and clears the previous second, even 73, which stays on the same title.
        g_DVD_Trick_Mode = 2;
        g_DVD_prev_sec = 7;
        Proc_DVDModeIR(c.key);
        EXPECT_EQ(g_DVD_cur_cell, c.to);
        EXPECT_EQ(g_DVD_Trick_Mode, 0);
        EXPECT_EQ(g_DVD_prev_sec, 0u);
    }
    Titles(1);
    Keys({69});
    EXPECT_EQ(g_DVD_cur_cell, 0) << "one title: next restarts it";
}

TEST_F(DvdMode, RepeatTogglesAndShowsItsLabel) {
    Titles(1);
    Proc_DVDModeIR(17);
    EXPECT_EQ(g_DVD_RepeatMode, 1);
    EXPECT_EQ(JOBFlag1, 3);
    EXPECT_EQ(Clean_Sec, 3000);
    EXPECT_GT(Ink(100, 200, 120, 48), 20);
    // A second key code for the same toggle: it undoes what 17 switched on.
    Proc_DVDModeIR(146);
    EXPECT_EQ(g_DVD_RepeatMode, 0);
}

TEST_F(DvdMode, AudioCdTakesNoTrickPlayAndItsGoToTimeMovesThePcmCount) {
    // Tracks sets CD_Flag to 1 for an audio CD and a VCD alike, so g_video_type is what tells them
    // apart.
    g_video_type = 5;
    Tracks(2, 7500);  // 101 s each
    // From the inclusive ends: (7499 + 150) / 75 = 101, rounded down.
    ASSERT_EQ(g_DVD_TotalSec, 101u);
    Keys({7, 132, 68, 200});
    EXPECT_EQ(g_DVD_Trick_Mode, 0);
    Proc_DVDModeIR(93);
    // 101 s is 00:01:41, so the first digit that counts is the minutes' units.
    EXPECT_EQ(input_step, 4);
    Keys({'0', '1', '2', 10});
    // A second is 75 sectors, so 00:00:12 lands at 1000 + 900 = 1900.
    EXPECT_EQ(CurrentSector, CellSector[0][0] + 75 * 12);
    // CD sound is 44100 samples of two channels and two bytes, 176400 bytes a second. The count
    // has to move with the sector or the shown time would no longer match the sound.
    EXPECT_EQ(WAV_total_read_size.load(), 12u * 176400u);
    // A VCD's track keys: the next track from its first sector.
    g_video_type = 1;
    Proc_DVDModeIR(69);
    EXPECT_EQ(CurrentCell, 1);
    EXPECT_EQ(CurrentSector, CellSector[1][0]);
    EXPECT_EQ(g_DVD_TotalSec, 101u);
}

TEST_F(DvdMode, LeavingHandsTheBoxBack) {
    Titles(1);
    g_Preview_Flag = 1;
    Multi_PublicPlayFlag = 1;
    tmp_Multi_PublicPlayFlag = 1;
    F9_Flag = 0;
    Proc_DVDModeIR(16);
    EXPECT_EQ(g_ir_key_received, 127);
    EXPECT_EQ(g_DVD_Mode, 0);
    EXPECT_EQ(g_Preview_Flag, 0);
    EXPECT_EQ(F9_Flag, 1) << "public play goes on";
    // The first exit switched the mode off; it is switched on again, this time with a box open, to
    // try the second way out.
    g_DVD_Mode = 1;
    input_time = 1;
    Proc_DVDModeIR(210);
    EXPECT_EQ(g_ir_key_received, KEY_EJECT);
    EXPECT_EQ(input_time, 0);
    // The fixture does not reset the public play flags, so the test has to.
    Multi_PublicPlayFlag = 0;
    tmp_Multi_PublicPlayFlag = 0;
}

TEST_F(DvdMode, EntryPlaysTitleZeroFromItsOffset) {
    std::string err;
    ASSERT_TRUE(discimage::WriteFromDescription(R"(dvd
vts
vob 1500
vob 3000
pgc 00:01:00
cell 00:01:00 2000 3900 3999 1 1 10 70
)",
                                                root_.path("/dev/sr0.iso"), &err))
        << err;
    // The fixture switched the mode on; it is cleared so that the entry has to set it itself.
    g_DVD_Mode = 0;
    EXPECT_EQ(DVD_Mode_Entry(), 1);
    EXPECT_EQ(g_DVD_Mode, 1);
    // Counts from 0: the title's first sector, 2000, lies beyond the 1500 sectors of the first
    // file, so the second file is open.
    EXPECT_EQ(vob_no, 1);
    // The start is an offset inside that second file, 500 sectors or 1024000 bytes, while the end
    // address below counts from the start of the title set.
    EXPECT_EQ(cdrom_song_start_addr.load(), (2000 - 1500) * 2048);
    EXPECT_EQ(cdrom_song_end_addr.load(), 2000 * 2048);
    EXPECT_STREQ(g_play_path, "/mnt/cdrom/video_ts/vts_01_2.vob");
    EXPECT_EQ(g_DVD_TotalSec, 60u);
    // The cell starts at stream second 10. The unsigned -10 wraps, and adding it to a stream time
    // of 10 gives 0, the start of the title.
    EXPECT_EQ(g_DVD_cur_Timebase, uint32_t(-10));
    EXPECT_EQ(g_Preview_Flag, 1);
    g_Preview_Flag = 0;
}

}  // namespace
