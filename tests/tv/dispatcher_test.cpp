// The key dispatcher: key translation, the scene mode, volume and mute, the busy
// rule, the media key without song disks, the eject button and the ramps.
#include <algorithm>
#include <atomic>
#include <thread>

#include "nexus_audio_output.h"
#include "player/player.h"
#include "tv_rig.h"

namespace {

using tvtest::PlayerStandIn;
using tvtest::TvRig;

// Feeds remote-control and button codes to the box's key handling and checks what one turn of it
// does. A case puts a code in Box_IR and runs kx20_proc_ir; the results are read from plain
// globals, from the mailbox g_ir_key_received that hands keys to the player, and from pixels of
// the TV surface. Without a player a sent key stays in the mailbox or is withdrawn after a wait,
// while a PlayerStandIn takes it and records it. The globals outlive a case, so SetUp gives the
// starting values and several cases put back what they changed.
class Dispatch : public TvRig {
  protected:
    void SetUp() override {
        TvRig::SetUp();
        // Later cases count from 85: one step up is 90, and mute has to remember 85 in
        // g_org_volume.
        g_BBEVolume = 85;
        g_SceneMode = 0;
        g_N_Cdrom = 1;
        // SetupKeyWaitIsBounded leaves 1 here, so the 0 has to be set again for each case.
        g_song_play_status = 0;
    }
    void TearDown() override {
        g_SceneMode = 0;
        TvRig::TearDown();
    }
    // One key, one turn. Box_IR need not be 0 afterwards: the media key leaves the disc key there
    // for the next turn.
    void Press(uint8_t key) {
        Box_IR = key;
        kx20_proc_ir();
    }
};


TEST_F(Dispatch, SecondDigitKeySet) {
    // The index is the digit: code 6 gives '0', 28 gives '1', 19 gives '5' and 85 gives '9'.
    const uint8_t codes[10] = {6, 28, 24, 21, 18, 19, 20, 27, 94, 85};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(kx20_change_to_pc(codes[i]), '0' + i) << int(codes[i]);
    // Codes outside the table come back unchanged, both the neighbours of table codes (5, 7, 29,
    // 95) and a digit that is already a character.
    for (int other : {0, 5, 95, int('5'), 7, 29}) EXPECT_EQ(kx20_change_to_pc(other), other);
    // '5' either way reaches the number entry.
    Press('5');
    Press(19);
    EXPECT_STREQ(Enter_NO, "55");
    EXPECT_EQ(Box_IR, 0);
}

TEST_F(Dispatch, SceneModeTakesOnlyVolumeAndMute) {
    g_SceneMode = 2;
    struct Case {
        uint8_t key;
        uint8_t mailbox;
        int volume;
        int mute;
    } cases[] = {
        {KEY_PAUSE, 0, 85, 0}, {'1', 0, 85, 0}, {KEY_ORDERED_LIST, 0, 85, 0}, {KEY_NEXT_SONG, 0, 85, 0},
        {KEY_VOLUME_UP, KEY_VOLUME_UP, 90, 0}, {KEY_VOLUME_DOWN, KEY_VOLUME_DOWN, 85, 0}, {KEY_MUTE, KEY_MUTE, 85, 1},
    };
    // The rows build on each other, since the volume is set only once: 85 goes up to 90 and back
    // down to 85. Mute comes last because it leaves MuteFlag at 1.
    for (const Case& c : cases) {
        // No player empties the mailbox here, so a key sent by one row would still be there for
        // the next.
        g_ir_key_received = 0;
        Press(c.key);
        EXPECT_EQ(g_ir_key_received, c.mailbox) << int(c.key);
        EXPECT_EQ(g_BBEVolume, c.volume) << int(c.key);
        EXPECT_EQ(MuteFlag, c.mute) << int(c.key);
        EXPECT_EQ(TVMenu, 0);
        EXPECT_EQ(Enter_Count, 0);
    }
}

// A step is 5, held within 0 to 100: 98 goes to 100 and 3 goes to 0. At the limit no volume key is
// sent; if the box was muted, the mute key goes to the player instead.
TEST_F(Dispatch, VolumeKeys) {
    struct Case {
        int volume;
        bool muted, paused;
        uint8_t key;
        int after;
        uint8_t mailbox;
        bool shown;
    } cases[] = {
        {100, true, false, KEY_VOLUME_UP, 100, KEY_MUTE, true},  // the player ends its mute
        {100, false, false, KEY_VOLUME_UP, 100, 0, true},
        {0, false, false, KEY_VOLUME_DOWN, 0, 0, true},          // nothing sent, still shown
        {85, false, false, KEY_VOLUME_UP, 90, KEY_VOLUME_UP, true},
        {3, false, false, KEY_VOLUME_DOWN, 0, KEY_VOLUME_DOWN, true},
        {98, false, false, KEY_VOLUME_UP, 100, KEY_VOLUME_UP, true},
        {85, false, true, KEY_VOLUME_UP, 85, 0, false},          // paused: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.volume << " muted " << c.muted << " key " << int(c.key));
        ClearTv();
        g_BBEVolume = c.volume;
        MuteFlag = c.muted;
        g_paused_flag = c.paused;
        g_ir_key_received = 0;
        // Cleared for each row, or the 3 of the row before would still stand when the paused row
        // expects no timer.
        JOBFlag1 = 0;
        Press(c.key);
        EXPECT_EQ(g_BBEVolume, c.after);
        EXPECT_EQ(g_ir_key_received, c.mailbox);
        EXPECT_EQ(MuteFlag, c.paused ? c.muted : 0);
        // The read-out: the translucent panel at (550, 300) with green digits.
        EXPECT_EQ(Count(550, 300, 130, 40, 0x50000000) > 0, c.shown);
        EXPECT_EQ(Near(630, 300, 50, 32, 0xFF00FE00) > 20, c.shown);
        EXPECT_EQ(JOBFlag1, c.shown ? 3 : 0);
    }
}

TEST_F(Dispatch, MuteRampsTheOutputsAndStoresKeyFour) {
    NEXUS_AudioOutputSettings s;
    Press(KEY_MUTE);
    EXPECT_EQ(MuteFlag, 1);
    EXPECT_EQ(g_ir_key_received, KEY_MUTE);
    EXPECT_EQ(g_org_volume, 85);
    // Read after the press returns, so the ramp must already have reached its end by then.
    NEXUS_AudioOutput_GetSettings(Player_Dac_Output(), &s);
    EXPECT_EQ(s.leftVolume, Norvo_Vol_Table[0]);
    EXPECT_GT(Count(100, 250, 96, 48, 0xFF0000FF), 1000) << "the mute banner";
    g_ir_key_received = 0;
    Press(KEY_MUTE);
    EXPECT_EQ(MuteFlag, 0);
    EXPECT_EQ(g_ir_key_received, KEY_MUTE);
    NEXUS_AudioOutput_GetSettings(Player_Hdmi_Output(), &s);
    // The table has one entry for every 5 of volume, so the restored 85 is entry 85 / 5 = 17.
    EXPECT_EQ(s.leftVolume, Norvo_Vol_Table[17]);
    EXPECT_EQ(Drawn(100, 250, 96, 48), 0) << "the banner removed";
}

// The levels are table entries, not volumes: the volume moves by 5 and stops at the target, the
// target is given once more, and each value is divided by 5 with the fraction dropped. From 20
// down: 15, 10, 5, 0, 0 gives 3, 2, 1, 0, 0. With no distance to go there is a single entry.
TEST_F(Dispatch, RampLevels) {
    struct Case {
        int from, to;
        std::vector<int> levels;
    } cases[] = {
        {20, 0, {3, 2, 1, 0, 0}},
        {13, 0, {1, 0, 0, 0}},  // 8, 3, then 0 and 0 again
        {0, 20, {1, 2, 3, 4, 4}},
        {0, 12, {1, 2, 2, 2}},  // 5, 10, 12, 12
        {0, 0, {0}},
    };
    for (const Case& c : cases) {
        int out[64];
        int n = TV_Ramp_Levels(c.from, c.to, out, 64);
        EXPECT_EQ(std::vector<int>(out, out + n), c.levels) << c.from << " -> " << c.to;
    }
    int out[64];
    // 100 / 5 = 20 steps and the repeated target make 21; the first step is 95, entry 19.
    EXPECT_EQ(TV_Ramp_Levels(100, 0, out, 64), 21);
    EXPECT_EQ(out[0], 19);
}

// Rule '1' refuses from two ordered songs on, whatever F9_Flag says. Rule '0' refuses from the
// first song, but only while F9_Flag is 0. Rule '2' lets even five songs pass.
TEST_F(Dispatch, BusyRuleOnTheSetupKey) {
    struct Case {
        char rule;
        int f9, count;
        bool refused;
    } cases[] = {
        {'1', 0, 2, true}, {'1', 1, 2, true}, {'1', 0, 1, false}, {'0', 0, 1, true},
        {'0', 1, 3, false}, {'0', 0, 0, false}, {'2', 0, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rule << " f9 " << c.f9 << " count " << c.count);
        PlayerStandIn player;
        g_basic_setting.play_list_24 = c.rule;
        ResetList(200, 0);
        first_play = 0;
        for (int i = 0; i < c.count; ++i) Order({"00012345"});
        F9_Flag = uint8_t(c.f9);
        g_SetupFlag = 0;
        g_paused_flag = 0;
        ClearTv();
        // The refusal notice holds up the dispatcher itself, so its second shows in the time the
        // press takes.
        uint32_t t0 = Host_MonotonicMs();
        Press(KEY_SETUP_PASSWORD);
        uint32_t spent = Host_MonotonicMs() - t0;
        EXPECT_EQ(g_SetupFlag, c.refused ? 0 : 1);
        if (c.refused) {
            EXPECT_GE(spent, 1000u) << "the refusal notice stays one second";
        }
        if (c.refused)
            EXPECT_EQ(Drawn(0, 0, 720, 480), 0) << "the screen as it was";
        else
            EXPECT_EQ(Count(92, 135, 536, 30, 0xFF0080C0), 536 * 30) << "the password page";
        EXPECT_EQ(player.taken(), c.refused ? std::vector<uint8_t>{} : std::vector<uint8_t>{KEY_PAUSE});
        g_paused_flag = 0;
    }
    g_SetupFlag = 0;
}

TEST_F(Dispatch, SetupKeyWaitIsBounded) {
    // Rule '2' keeps the busy rule out of it: the key can then fail only by the wait.
    g_basic_setting.play_list_24 = '2';
    g_song_play_status = 1;  // nothing plays
    // The text printed meanwhile is only kept out of the test's output; nothing checks it.
    testing::internal::CaptureStdout();
    Press(KEY_SETUP_PASSWORD);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(g_SetupFlag, 0) << "the key is dropped at the bound";
    EXPECT_EQ(g_ir_key_received, 0);
}

TEST_F(Dispatch, MediaKeyWithOnlyTheSystemDiskBecomesTheDiscKey) {
    g_basic_setting.play_list_24 = '2';
    Press(KEY_MEDIA_MODE);
    EXPECT_EQ(Box_IR, KEY_DISC_MODE) << "for the next turn";
    // Called directly, because Press would overwrite the disc key waiting in Box_IR.
    kx20_proc_ir();  // no drive: the disc key is dropped
    EXPECT_EQ(Box_IR, 0);
}

TEST_F(Dispatch, EjectButtonBecomesAKey) {
    kx20_proc_ir();
    EXPECT_EQ(Box_IR, 0) << "button up";
    Write_REG(0x406644, 0);
    kx20_proc_ir();
    EXPECT_EQ(Box_IR, KEY_DISC_EJECT);
    // A register left at 0 reads as a pressed button and would give later turns an eject key; the
    // one already in Box_IR is dropped as well.
    Write_REG(0x406644, 0x2000000);
    Box_IR = 0;
}

TEST_F(Dispatch, NoticesOfLightModeAndMicrophone) {
    Press(113);
    EXPECT_GT(Count(470, 110, 154, 38, 0xFF00FE00), 154 * 38 / 2);
    EXPECT_GT(Ink(475, 113, 140, 32), 20) << "the light mode's name";
    EXPECT_EQ(JOBFlagEC, 1);
    EXPECT_EQ(Clean_SecEC, 5000);
    struct Case {
        int step;
        uint8_t key;
        int after;
        uint32_t colour;
    } cases[] = {{8, KEY_MIC_UP, 8, 0xFFFF0000}, {0, KEY_MIC_DOWN, 0, 0xFFFFFF00}, {3, KEY_MIC_UP, 4, 0xFF00FE00},
                 {5, KEY_MIC_DOWN, 4, 0xFF00FE00}, {4, KEY_MIC_UP, 5, 0xFFFF0000}};
    // The steps run from 0 to 8 and stop at both ends. The colour follows the step after the
    // press: 4 is green whether reached from 3 or from 5, 5 is already red, and 0 is yellow.
    for (const Case& c : cases) {
        ClearTv();
        Mic1_Value = c.step;
        Press(c.key);
        EXPECT_EQ(Mic1_Value, c.after);
        EXPECT_GT(Count(470, 110, 138, 38, c.colour), 138 * 38 / 2) << c.step;
        // The panel ends at 470 + 138 = 608, short of the light mode's 154, and nothing may be
        // drawn to its right.
        EXPECT_EQ(Drawn(608, 110, 32, 38), 0);
    }
    // Out of range (the karaoke sound file sets the level unchecked): nothing at all.
    for (int level : {9, -1, -2147483647}) {
        // 9 and -1 lie just outside the range; the large negative value would reach far out of
        // bounds if it were used as an index before the check.
        SCOPED_TRACE(level);
        Mic1_Value = level;
        ClearTv();
        Press(KEY_MIC_UP);
        Press(KEY_MIC_DOWN);
        EXPECT_EQ(Drawn(0, 0, 720, 480), 0);
        EXPECT_EQ(Mic1_Value, level);
    }
    Mic1_Value = 4;
}

TEST_F(Dispatch, OrderedListKeyPagesAndReturnCloses) {
    ResetList(200, 0);
    for (int i = 0; i < 7; ++i) Order({"00012345"});
    Press(KEY_ORDERED_LIST);
    EXPECT_EQ(TVMenu, 7);
    EXPECT_EQ(MainMenu_Flag, 1);
    EXPECT_EQ(IPage, 0);
    EXPECT_EQ(JOBFlag1, 3);
    EXPECT_EQ(Clean_Sec, 15000);
    // Seven songs fill two pages, so this press shows the second and the next one wraps round.
    Press(KEY_ORDERED_LIST);
    EXPECT_EQ(IPage, 1);
    Press(KEY_ORDERED_LIST);
    EXPECT_EQ(IPage, 0) << "after the last page the first";
    Press(KEY_RETURN);
    EXPECT_EQ(TVMenu, 0);
    EXPECT_EQ(MainMenu_Flag, 0);
    EXPECT_EQ(Drawn(0, 0, 720, 480), 0);
    // On an empty list the page opens and key 1 again does nothing.
    ResetList(200, 0);
    Press(KEY_ORDERED_LIST);
    EXPECT_EQ(SongCLimit, 0);
    Press(KEY_ORDERED_LIST);
    EXPECT_EQ(IPage, 0);
    // Key 2 on another page closes it.
    TVMenu = 3;
    Press(KEY_MAIN_MENU);
    EXPECT_EQ(MainMenu_Flag, 0);
    EXPECT_EQ(TVMenu, 0);
}

TEST_F(Dispatch, PauseKeyWaitForThePlayerIsBounded) {
    ResetList(200, 0);
    Order({"00012345"});
    g_paused_flag = 0;
    MuteFlag = 0;
    // Nobody takes the key: it is withdrawn, the typed number and the screen stay.
    Press('1');
    Press('2');
    // Copied after the digits are typed, so the comparison also covers the number entry on the
    // screen.
    std::vector<uint32_t> before(g_TV_surface_addr, g_TV_surface_addr + 720 * 480);
    Press(KEY_PAUSE);
    EXPECT_EQ(g_ir_key_received, 0) << "withdrawn at the bound";
    EXPECT_EQ(g_paused_flag, 0);
    EXPECT_STREQ(Enter_NO, "12");
    EXPECT_TRUE(std::equal(before.begin(), before.end(), g_TV_surface_addr)) << "the screen as it was";
    // The player takes it: paused, the entry cleared, the pause banner drawn.
    {
        PlayerStandIn player;
        Press(KEY_PAUSE);
        EXPECT_EQ(player.taken(), std::vector<uint8_t>{KEY_PAUSE});
    }
    EXPECT_EQ(g_paused_flag, 1);
    EXPECT_EQ(Enter_Count, 0);
    EXPECT_GT(Drawn(100, 250, 144, 48), 0) << "the pause banner";
    g_paused_flag = 0;
}

// Setup keeps the key only with g_SetupFlag at 2, and then on page 68, on pages 800 to 809, or on
// page 816 with sub page 1 and choice 4 or 5. Page 810, or the same 816 with g_SetupFlag at 1,
// sends it to the player.
TEST_F(Dispatch, VocalKeyGoesToTheSetupTextPagesOrToThePlayer) {
    ResetList(200, 0);
    Order({"00012345"});
    g_paused_flag = 0;
    struct Case {
        int setup, page, sub, choice;
        bool to_setup;
    } cases[] = {
        {2, 68, 0, 0, true},   {2, 800, 0, 0, true},  {2, 809, 0, 0, true},  {2, 810, 0, 0, false},
        {2, 816, 1, 4, true},  {2, 816, 1, 5, true},  {2, 816, 1, 3, false}, {2, 816, 0, 4, false},
        {2, 816, 2, 5, false}, {1, 816, 1, 4, false}, {0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "setup " << c.setup << " page " << c.page << " sub " << c.sub
                                        << " choice " << c.choice);
        g_SetupFlag = uint8_t(c.setup);
        SetupPageFlag = c.page;
        sub_menu_nowpage = uint8_t(c.sub);
        SetupIChoiceCount = c.choice;
        PlayerStandIn player;
        Press(KEY_VOCAL);
        EXPECT_EQ(player.taken(), c.to_setup ? std::vector<uint8_t>{} : std::vector<uint8_t>{KEY_VOCAL});
    }
    g_SetupFlag = 0;
    SetupPageFlag = 0;
    sub_menu_nowpage = 0;
    SetupIChoiceCount = 0;
    // Nobody takes the key: withdrawn at the bound.
    Press(KEY_VOCAL);
    EXPECT_EQ(g_ir_key_received, 0);
}

}  // namespace
