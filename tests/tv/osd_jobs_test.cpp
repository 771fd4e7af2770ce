// The main loop's OSD jobs and timers on a clock the test sets: the info line,
// closing everything, the notice field, the millisecond wrap, the microphone
// window, the multi-tap letter, the public-play restart and the song-list
// notice line; and the TV side of a song start.
#include <sys/time.h>

#include "disc/disc.h"
#include "host_control.h"
#include "import/import.h"
#include "nexus_host.h"
#include "player/next_song.h"
#include "player/player.h"
#include "tv/marquee.h"
#include "tv/osd_jobs.h"
#include "tv/song_start.h"
#include "tv_rig.h"

namespace {

using tvtest::TvRig;

// Runs single turns of the main loop's job and timer checks at clock values picked by the test,
// then reads the global flags and the TV pixels. A job is armed through its flag, step and period;
// the first turn that sees step 0 starts the period, so most tests take a turn at 0 before they
// probe the last millisecond before the limit and the limit itself. Timers and song starts build
// on the same fixture and clock. The state is global and outlives a test, so whatever SetUp does
// not reset has to be put back by the test or by TearDown.
constexpr uint32_t kBlue = 0xFF0000FF, kPanel = 0x50000000, kRed = 0xFFFF0000;

class Jobs : public TvRig {
  protected:
    // The base fixture goes first, then the flags that could set off other jobs or timers are
    // cleared, so that a turn runs only what the test arms.
    void SetUp() override {
        TvRig::SetUp();
        root_.write("/proc/partitions", "major minor  #blocks  name\n");  // no further disks
        // The clock nearly stands: each turn sees exactly the millisecond the test set.
        Host_SetClockSpeed(0.001);
        // The clock has to be set before the recount at the end of SetUp, because the next recount
        // is timed from that turn.
        At(kBase);
        QV_Info_Flag = 0;
        Show_BBE_SetupMenu_Flag = 0;
        JOBFlagEC = 0;
        JOBFlag10 = 0;
        JOBFlag11 = 0;
        InputTimer = 0;
        TVSelectSongTime = 0;
        Multi_PublicPlayFlag_timeout = 0;
        Multi_PublicPlayFlag = 0;
        F9_Flag = 0;
        g_Marquee_Flag = 0;
        g_Marquee_Mode = 0;
        g_DVD_Mode = 0;
        g_USB_Mode = 0;
        g_songstart_screen = false;
        QVCheck_Timer();  // takes the turn of the first disk recount
    }
    // These are flags that tests set and SetUp does not clear; left on, they would steer the next
    // test down the setup page, import or scoring paths.
    void TearDown() override {
        copy_disc_flag = 0;
        usb_copy_flag = 0;
        SetupPageFlag = 0;
        TVSeup_SpareInputChange_Flag = 0;
        g_basic_setting.score_on = 0;
        TvRig::TearDown();
    }
    // Sets the box clock to ms (64-bit TV milliseconds), just past the millisecond.
    static void At(int64_t ms) {
        struct timeval tv;
        tv.tv_sec = time_t(ms / 1000);
        // The extra 100 microseconds keep a division down to milliseconds on the wanted value. For
        // kBase, 1717986917400 ms, this gives 1717986917 s and 400100 us.
        tv.tv_usec = suseconds_t(ms % 1000 * 1000 + 100);
        Host_SetTimeOfDay(&tv);
    }
    // A clock value whose 32-bit form is 2^32 - 1000: one second before the wrap.
    static constexpr int64_t kBase = 400LL * 4294967296LL - 1000;
    // Times are offsets from kBase, so an offset of 1000 or more already lies past the 32-bit
    // wrap, and a 5 s period begun at 0 crosses it.
    void Turn(int64_t ms) {
        At(kBase + ms);
        QVCheck_Job();
    }
};

TEST_F(Jobs, InfoLineClearsAfterItsPeriod) {
    QVShow_Info();
    ASSERT_EQ(JOBFlag1, 1);
    ASSERT_EQ(Clean_Sec, 5000);
    // This turn takes step 0 and starts the period. Without it the count would begin at the 4999
    // turn and the line would still stand at 5000.
    Turn(0);
    Turn(4999);
    EXPECT_EQ(QV_Info_Flag, 1);
    EXPECT_GT(Count(60, 30, 560, 35, kBlue), 1000) << "still shown";
    Turn(5000);
    EXPECT_EQ(QV_Info_Flag, 0);
    EXPECT_EQ(JOBFlag1, 0);
    EXPECT_EQ(Drawn(60, 30, 560, 35), 0);
}

TEST_F(Jobs, ThePeriodSpansTheMillisecondWrap) {
    // Armed 1 s before the 32-bit clock wraps: it fires 5 s later, after the wrap.
    ASSERT_EQ(uint32_t(kBase), 0xFFFFFC18u);
    QVShow_Info();
    Turn(0);
    Turn(4000);
    EXPECT_EQ(JOBFlag1, 1);
    // The low 32 bits of the clock are now 4000, less than at the start, yet the difference modulo
    // 2^32 is still 5000.
    Turn(5000);
    EXPECT_EQ(JOBFlag1, 0);
    EXPECT_EQ(Drawn(60, 30, 560, 35), 0);
}

TEST_F(Jobs, StepZeroRestartsThePeriod) {
    QVShow_Info();
    Turn(0);
    Turn(3000);
    TV_Arm_Job(1, 5000);  // armed again: the step goes back to 0
    // The second arming takes effect on this turn, so the limit moves from 5000 to 3000 + 5000 =
    // 8000.
    Turn(3000);
    Turn(7999);
    EXPECT_EQ(JOBFlag1, 1) << "5 s from the second arming, not the first";
    Turn(8000);
    EXPECT_EQ(JOBFlag1, 0);
}

TEST_F(Jobs, PageStaysAndTheBbeMenuHolds) {
    // A page open: the job ends, the page's pixels stay.
    QVShow_Info();
    TVMenu = 7;
    Turn(0);
    // The job ends on time even under a page; only its clearing of the screen is left out, since
    // those pixels now belong to the page.
    Turn(5000);
    EXPECT_EQ(JOBFlag1, 0);
    EXPECT_GT(Count(60, 30, 560, 35, kBlue), 1000) << "not cleared under a page";
    TVMenu = 0;
    // The BBE menu shown: the job waits until it is gone.
    ClearTv();
    QVShow_Info();
    Turn(0);
    Show_BBE_SetupMenu_Flag = 1;
    // The period ran out at 5000, but the menu holds the job back without dropping it. It then
    // fires on the first turn after the menu has gone, at 6001, with no new period.
    Turn(6000);
    EXPECT_EQ(JOBFlag1, 1);
    EXPECT_GT(Count(60, 30, 560, 35, kBlue), 1000);
    Show_BBE_SetupMenu_Flag = 0;
    Turn(6001);
    EXPECT_EQ(JOBFlag1, 0);
    EXPECT_EQ(Drawn(60, 30, 560, 35), 0);
}

TEST_F(Jobs, CloseEverythingResetsThePagesAndRestoresTheLabels) {
    Keys("12");
    TV_FillSurface(100, 100, 300, 200, kPanel);
    TVMenu = 7;
    MainMenu_Flag = 1;
    Show_Message = 2;
    MuteFlag = 1;
    g_SetupData.Play99999_Flag = '0';
    // Job 3 closes pages and messages, while job 1 clears just the info line. Both use JOBFlag1,
    // so only one of them can be pending at a time.
    TV_Arm_Job(3, 15000);
    Turn(0);
    Turn(14999);
    EXPECT_EQ(TVMenu, 7);
    Turn(15000);
    EXPECT_EQ(TVMenu, 0);
    EXPECT_EQ(MainMenu_Flag, 0);
    EXPECT_EQ(Enter_Count, 0);
    EXPECT_EQ(Show_Message, 3);
    // The filled field reaches down to 300, but the check stops at 240 because the mute banner is
    // drawn again below that.
    EXPECT_EQ(Drawn(100, 100, 300, 140), 0) << "the page is gone";
    EXPECT_EQ(Px(101, 251), kBlue) << "the mute banner drawn again";
    MuteFlag = 0;
}

TEST_F(Jobs, NoticeFieldClears) {
    struct Case {
        int flag, width;
    } cases[] = {{1, 158}, {3, 186}, {2, 126}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        ClearTv();
        // The fill is wider than any of the three fields, so the pixel just right of the cleared
        // width must survive: for flag 1 that is x = 470 + 158 = 628.
        TV_FillSurface(470, 110, 200, 38, 0xFF00FE00);
        ForService_Flag = 1;
        Clean_SecEC = 5000;
        // This job has a flag, step and period of its own, apart from JOBFlag1. Step 0 is needed
        // for each case, because the clock goes back to 0 as well.
        JOBStepEC = 0;
        JOBFlagEC = uint8_t(c.flag);
        Turn(0);
        Turn(4999);
        EXPECT_EQ(JOBFlagEC, c.flag);
        Turn(5000);
        EXPECT_EQ(JOBFlagEC, 0);
        EXPECT_EQ(ForService_Flag, 0);
        EXPECT_EQ(Drawn(470, 110, c.width, 38), 0);
        EXPECT_NE(Px(470 + c.width, 111), 0u) << "only the field's width";
    }
}

TEST_F(Jobs, NothingRunsUnderTheSetupMenuOrTheDiscMode) {
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which);
        QVShow_Info();
        if (which) g_DVD_Mode = 1;
        else g_SetupFlag = 1;
        Turn(0);
        Turn(6000);
        EXPECT_EQ(JOBFlag1, 1);
        g_DVD_Mode = 0;
        g_SetupFlag = 0;
        Turn(6000);
        // If the blocked turns left step 0 untaken, the period starts at the second turn at 6000,
        // so 6000 + 5000 = 11000 is late enough for the job to have ended.
        Turn(11000);
        EXPECT_EQ(JOBFlag1, 0);
    }
}

// ---- Timers -------------------------------------------------------------------

class Timers : public Jobs {
  protected:
    // One turn at the time; a disk recount due then takes a turn of its own first.
    void Tick(int64_t ms) {
        // The second call sees the same millisecond. When no recount is due, the timers simply run
        // twice at that time, so a test that counts turns has to use Once.
        Once(ms);
        QVCheck_Timer();
    }
    void Once(int64_t ms) {
        At(kBase + ms);
        QVCheck_Timer();
    }
    // Samples every 10 ms from `from` to `to` with the microphone bit as given.
    void Mic(int64_t from, int64_t to, bool signal) {
        // The end is left out: 300 ms gives 30 samples, at offsets 0 to 290. The register is
        // written before the turn that reads it.
        for (int64_t t = from; t < to; t += 10) {
            NexusHost_SetRegister(0x408C04, signal ? 0x8 : 0);
            Tick(t);
        }
    }
};

TEST_F(Timers, MicrophoneWindow) {
    g_basic_setting.score_on = 1;
    g_paused_flag = 0;
    struct Case {
        const char* name;
        int start_on;
        int64_t change_ms;  // how long the input disagrees
        int end_on;
    } cases[] = {
        {"0.3 s of signal within 0.5 s switches on", 0, 300, 1},
        {"0.2 s of signal does not", 0, 200, 0},
        {"1.8 s of silence within 2 s switches off", 1, 1800, 0},
        {"1.5 s of silence does not", 1, 1500, 1},
    };
    // The time runs on from case to case and never goes back, so a window opened in one case
    // cannot meet an earlier clock in the next.
    int64_t t = 100000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_MIC_ON = c.start_on;
        Mic(t, t + 3000, c.start_on == 1);  // settled: the input agrees, any window closed
        t += 3000;
        Mic(t, t + c.change_ms, c.start_on == 0);
        t += c.change_ms;
        EXPECT_EQ(g_MIC_ON, c.end_on);
        if (c.end_on != c.start_on) continue;
        // The further 600 ms outlast either window: 200 + 600 is past 0.5 s and 1500 + 600 is past
        // 2 s. Cases that did switch are skipped, as they have no window left to run out.
        Mic(t, t + 600, c.start_on == 1);  // the window runs out: no late switch
        t += 600;
        EXPECT_EQ(g_MIC_ON, c.end_on);
    }
    NexusHost_SetRegister(0x408C04, 0);
}

TEST_F(Timers, MultiTapPutsKeySevenAfterItsTime) {
    Box_IR = 0;
    // The value 1 only marks the timer as started; the time counts from the first turn that sees
    // it, here 10, so it fires at 10 + 1500 = 1510.
    InputTimer = 1;
    Tick(10);
    Tick(1509);
    EXPECT_EQ(Box_IR, 0);
    EXPECT_NE(InputTimer, 0);
    Tick(1510);
    EXPECT_EQ(Box_IR, KEY_RIGHT);
    EXPECT_EQ(TimeOut, 1);
    EXPECT_EQ(InputTimer, 0);
    Box_IR = 0;
    TimeOut = 0;
}

TEST_F(Timers, MultiTapOnTheSetupTextPagesMovesTheCursor) {
    struct Case {
        int page, choice, p;
        int new_p, x, y;  // the new cursor cell
    } cases[] = {
        {816, 1, 3, 4, 165 + 64, 105},
        {816, 4, 10, 10, 165 + 160, 225},
        {805, 2, 5, 6, 100 + 96, 175},
        {805, 6, 11, 11, 345 + 176, 175},
    };
    TVSeup_SpareInputChange_Flag = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page * 100 + c.choice);
        ClearTv();
        SetupPageFlag = c.page;
        SetupIChoiceCount = c.choice;
        TVSetup_NInputPoint = uint16_t(c.p);
        InputTimer = 1;
        Tick(20000);
        Tick(21500);
        EXPECT_EQ(InputTimer, 0);
        EXPECT_EQ(TVSetup_NInputPoint, c.new_p);
        EXPECT_EQ(symbol_count, 16);
        // The cursor is a solid bar of 16 by 4 pixels at the foot of the cell, so all 64 must be
        // red.
        EXPECT_EQ(Count(c.x, c.y + 31, 16, 4, kRed), 64) << "the red cursor";
    }
}

TEST_F(Timers, MultiTapDuringAnImportAdvancesTheField) {
    copy_disc_flag = 1;
    struct Case {
        int status, count, expected;
    } cases[] = {{3, 10, 10}, {3, 5, 6}, {2, 20, 20}, {1, 40, 41}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status * 100 + c.count);
        USER_INPUT_STATUS = c.status;
        Enter_Count = c.count;
        roman_sec = 0;
        InputTimer = 1;
        Tick(30000);
        Tick(31500);
        EXPECT_EQ(Enter_Count, c.expected);
        EXPECT_EQ(InputTimer, 0);
    }
    Enter_Count = 0;
}

TEST_F(Timers, PublicPlayRestartOnTheNextTurn) {
    Multi_PublicPlayFlag_timeout = kBase + 1000 + 100;  // left the setup menu at +1000
    F9_Flag = 1;
    g_ir_key_received = 0;
    // The stored time is 100 ms later than the moment of leaving, so the restart is due once the
    // clock is past +1000, and +1000 itself is still too early.
    Tick(1000);
    EXPECT_EQ(g_ir_key_received, 0) << "not in the same millisecond";
    Tick(1001);
    EXPECT_EQ(g_ir_key_received, 95);
    EXPECT_EQ(Multi_PublicPlayFlag_timeout, 0);
    EXPECT_EQ(F9_Flag, 0);
    g_ir_key_received = 0;
}

TEST_F(Timers, SongListNoticeLineGoesAfterFiveSeconds) {
    TVMenu = 101;
    TV_FillSurface(60, 300, 400, 32, kRed);
    TVSelectSongTime = kBase + 1000;
    // Exactly 5000 ms have passed here and the line stays; it goes only when more have passed,
    // unlike the info line, which goes at 5000 sharp.
    Tick(6000);
    EXPECT_NE(TVSelectSongTime, 0);
    EXPECT_EQ(Count(60, 300, 400, 32, kRed), 400 * 32);
    Tick(6001);
    EXPECT_EQ(TVSelectSongTime, 0);
    EXPECT_EQ(Count(60, 300, 400, 32, kRed), 0) << "the notice line is gone";
    // The fill ran from x 60 to 460. The panel is checked from 230 on, to the right of the toggles
    // that the next check looks for.
    EXPECT_GT(Count(230, 300, 230, 32, kPanel), 220 * 32) << "the page's panel again";
    EXPECT_GT(Count(160, 300, 64, 32, 0xFFFFFF00), 500) << "the collect toggles again, Ord. lit";
    TVMenu = 0;
}

TEST_F(Timers, DiskRecountTakesItsTurn) {
    // A recount turn runs nothing else: the public-play restart waits a turn.
    Multi_PublicPlayFlag_timeout = kBase + 50;
    g_ir_key_received = 0;
    // The restart was due long before this turn, so only the recount can explain that no key has
    // come yet. Once is needed, because the second call in Tick would already deliver it.
    Once(1400);  // 1302 ms after the recount of SetUp
    EXPECT_EQ(g_ir_key_received, 0);
    Once(1401);
    EXPECT_EQ(g_ir_key_received, 95);
    g_ir_key_received = 0;
}

// ---- Song start ---------------------------------------------------------------

class SongStart : public Jobs {};

TEST_F(SongStart, VolumeInfoLineAndMarqueeText) {
    Order({"00012345"});
    g_BBEVolume = 0;
    g_org_volume = 85;
    MuteFlag = 0;
    TV_FillSurface(300, 300, 50, 50, kRed);
    // The volume is set inside this call, but the drawing is left to the next QVCheck_Job turn, so
    // the checks before Turn(0) expect an untouched screen.
    QVProc_SongStart();
    EXPECT_EQ(g_BBEVolume, 85) << "raised back to the volume before";
    EXPECT_EQ(Count(300, 300, 50, 50, kRed), 50 * 50) << "the screen waits for the main turn";
    EXPECT_EQ(QV_Info_Flag, 0);
    Turn(0);
    EXPECT_EQ(Count(300, 300, 50, 50, kRed), 0) << "the screen cleared";
    EXPECT_EQ(QV_Info_Flag, 1);
    EXPECT_EQ(JOBFlag1, 1);
    EXPECT_GT(Count(60, 30, 560, 35, kBlue), 1000);
    // Muted: nothing raised.
    g_BBEVolume = 0;
    MuteFlag = 1;
    QVProc_SongStart();
    EXPECT_EQ(g_BBEVolume, 0);
    MuteFlag = 0;
    // A volume above the range is brought down to 100.
    g_BBEVolume = 150;
    QVProc_SongStart();
    EXPECT_EQ(g_BBEVolume, 100);
    g_BBEVolume = 85;
}

TEST_F(SongStart, PersonalMessageWithPublicPlayForFiveSeconds) {
    strcpy(Message[0], "Hello");
    struct Case {
        const char* name;
        bool listed;
        bool shown;
    } cases[] = {{"filler", false, true}, {"listed song", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetList(200, 0);
        ClearTv();
        JOBFlag1 = 0;
        // Show_Message goes from 1, waiting, to 2 when drawn and to 3 when closed. With a listed
        // song it has to stay at 1.
        Show_Message = 1;
        if (c.listed) {
            Order({"00012345"});
            F9_Flag = 0;
        } else {
            F9_Flag = 1;
            Multi_PublicPlayFlag = 1;
        }
        OriginalF9_Flag = 0;
        QVProc_SongStart();
        // One turn both draws the message and starts its period, which is why it closes at 5000.
        // It uses job 3, here with 5 s in place of a page's 15 s.
        Turn(0);
        EXPECT_EQ(Show_Message, c.shown ? 2 : 1);
        if (!c.shown) continue;
        EXPECT_EQ(JOBFlag1, 3);
        EXPECT_GT(Count(60, 72, 520, 270, kPanel), 50000);
        Turn(4999);
        EXPECT_EQ(Show_Message, 2);
        Turn(5000);
        EXPECT_EQ(Show_Message, 3) << "closed by the timer";
        EXPECT_EQ(Count(60, 72, 520, 270, kPanel), 0);
    }
    Multi_PublicPlayFlag = 0;
    F9_Flag = 0;
}

TEST_F(SongStart, PageStaysAndTheListIsRedrawnOnTheMainTurn) {
    Order({"00012345", "12345678"});
    TVMenu = 7;
    MainMenu_Flag = 1;
    TV_Arm_Job(3, 15000);  // the page's timer
    QVProc_SongStart();
    EXPECT_TRUE(g_songstart_screen);
    EXPECT_EQ(Drawn(0, 0, 720, 480), 0) << "nothing drawn beside the main loop";
    Turn(0);
    EXPECT_FALSE(g_songstart_screen);
    EXPECT_GT(Drawn(0, 0, 720, 480), 10000) << "the ordered-list page drawn again";
    // An info line would have armed job 1 in the same flag and so cancelled the page's closing
    // timer.
    EXPECT_EQ(JOBFlag1, 3) << "the page keeps its own timer";
    EXPECT_EQ(QV_Info_Flag, 0) << "no info line over the page";
    // Another page: neither cleared nor drawn over.
    TVMenu = 1;
    ClearTv();
    TV_FillSurface(300, 300, 50, 50, kRed);
    QVProc_SongStart();
    Turn(1);
    EXPECT_EQ(Count(300, 300, 50, 50, kRed), 50 * 50) << "no clear under a page";
    EXPECT_EQ(Drawn(60, 30, 560, 35), 0) << "no info line over it";
    TVMenu = 0;
    MainMenu_Flag = 0;
}

TEST_F(SongStart, EffectSoundDrawsTheMuteBannerAgain) {
    Order({"00012345"});
    MuteFlag = 1;
    Device_Effect_Flag = -1;
    QVProc_SongStart();
    Turn(0);
    // The banner has to be on the screen after the turn that handles the song start, even though
    // an effect sound suppresses the info line.
    EXPECT_EQ(Px(101, 251), kBlue) << "the mute banner";
    EXPECT_EQ(Drawn(60, 30, 560, 35), 0) << "no info line with an effect sound";
    Device_Effect_Flag = 0;
    MuteFlag = 0;
}

}  // namespace
