// The player's parts that run without its thread: the output table and the
// output controls, the vocal channel rules, the key handler's vocal key, the
// end-of-stream and hot-plug callbacks, the play log and the bounded waits.
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "box_test.h"
#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "host.h"
#include "host_control.h"
#include "nexus_host.h"
#include "nexus_media_host.h"
#include "import/import.h"
#include "player/player.h"
#include "tv/tv.h"

namespace {

// Platform and displays once per process; the media records fresh per case.
class PlayerParts : public ::testing::Test {
  protected:
    void SetUp() override {
        static bool up = false;
        if (!up) {
            up = true;
            sink("connected 720p 1080p");
            Platform_Initial();
            video_format_switch(4);
        }
        NexusMediaHost_Reset();
        NEXUS_Platform_GetConfiguration(&platformConfig);
        g_BBEVolume = 85;
        g_audio_flag = 1;
        g_song_type = '1';
        g_SceneMode = 0;
        g_dance_flag = 0;
        g_current_vocal_type = 0;
        audio_track_count = 1;
        g_audio_start = 0;
        g_show_score = 0;
        g_ir_key_received = 0;
        OrderSongCount = 1;
        stop_flag = 0;
        g_USB_Mode = 0;
    }

    void sink(const std::string& line) {
        Box_mkdir("/sys/kx20", 0755);
        root_.write(NexusHost_HdmiSinkPath(), line + "\n");
    }

    static NEXUS_AudioOutputSettings out(NexusMediaHost_Output which) {
        NEXUS_AudioOutputSettings s{};
        EXPECT_TRUE(NexusMediaHost_OutputSettings(which, &s));
        return s;
    }
    static std::vector<int> modes() {
        return {int(out(NexusMediaHost_Dac).channelMode), int(out(NexusMediaHost_Spdif).channelMode),
                int(out(NexusMediaHost_Hdmi).channelMode)};
    }

    boxtest::TempRoot root_;
};

const NexusMediaHost_Output kThree[] = {NexusMediaHost_Dac, NexusMediaHost_Spdif, NexusMediaHost_Hdmi};

TEST_F(PlayerParts, OutputTableGivesTheAttenuationsOfTheLevels) {
    struct Case {
        int level;
        int32_t volume;
    } const cases[] = {{0, -9000}, {1, -3800}, {2, -3600}, {19, -200}, {20, 0},
                       // Levels outside the table are clamped to its ends.
                       {21, 0}, {-3, -9000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        AudioDac_Volume_Control(c.level);
        SPDIF_Audio_Volume_Control(c.level);
        HDMI_Audio_Volume_Control(c.level);
        for (auto which : kThree) {
            EXPECT_EQ(out(which).leftVolume, c.volume);
            EXPECT_EQ(out(which).rightVolume, c.volume);
        }
        AudioDac_AudioOutput_Control(c.level, 1);
        SPDIF_AudioOutput_Control(c.level, 1);
        HDMI_AudioOutput_Control(c.level, 1);
        for (auto which : kThree) {
            EXPECT_EQ(out(which).leftVolume, c.volume);
            EXPECT_TRUE(out(which).muted);
        }
    }
    // Only the low byte of the mute argument counts.
    HDMI_AudioOutput_Control(20, 256);
    EXPECT_FALSE(out(NexusMediaHost_Hdmi).muted);
    Nexus_Mute_Control(Player_Dac_Output(), 0x101);
    EXPECT_TRUE(out(NexusMediaHost_Dac).muted);
}

TEST_F(PlayerParts, DefaultDacVolumeSilencesOrOpensOnlyForZeroAndOne) {
    AudioDac_AudioOutput_ChannelMode_Control(0);
    AudioDac_Volume_Control(10);
    debug_Set_DefaultAudioDacVolume("test", __LINE__, 2);
    EXPECT_EQ(int(out(NexusMediaHost_Dac).channelMode), 0);
    EXPECT_EQ(out(NexusMediaHost_Dac).leftVolume, -2000);
    debug_Set_DefaultAudioDacVolume("test", __LINE__, 0);
    EXPECT_EQ(int(out(NexusMediaHost_Dac).channelMode), 2);
    EXPECT_EQ(out(NexusMediaHost_Dac).leftVolume, -9000);
    EXPECT_EQ(out(NexusMediaHost_Dac).rightVolume, -9000);
    debug_Set_DefaultAudioDacVolume("test", __LINE__, 1);
    EXPECT_EQ(out(NexusMediaHost_Dac).leftVolume, 0);
    // The other outputs are not touched.
    EXPECT_EQ(int(out(NexusMediaHost_Spdif).channelMode), 0);
}

// The side a single-track item plays on at its start.
TEST_F(PlayerParts, VocalChannelOfSingleTrackItems) {
    struct Case {
        char song_type;
        int scene;
        int ordered;
        int audio_flag;
        int vocal_type;
        int mode;
    } const cases[] = {
        {'1', 0, 1, 1, 0, 2}, {'1', 0, 1, 2, 0, 1}, {'2', 0, 1, 1, 1, 1}, {'2', 0, 1, 2, 1, 2},
        // Any other choice acts as 1.
        {'1', 0, 1, 7, 0, 2},
        // With nothing ordered (a filler plays) the choice has no effect.
        {'1', 0, 0, 2, 0, 2}, {'2', 0, 0, 2, 1, 1},
        // Type J and scene sounds are stereo.
        {'J', 0, 1, 2, 0, 0}, {'2', 3, 1, 2, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.song_type << " scene " << c.scene << " ordered " << c.ordered
                                          << " flag " << c.audio_flag << " type " << c.vocal_type);
        AudioDac_AudioOutput_ChannelMode_Control(3);
        SPDIF_AudioOutput_ChannelMode_Control(3);
        HDMI_AudioOutput_ChannelMode_Control(3);
        g_song_type = int8_t(c.song_type);
        g_SceneMode = int8_t(c.scene);
        OrderSongCount = uint16_t(c.ordered);
        g_audio_flag = c.audio_flag;
        g_current_vocal_type = uint8_t(c.vocal_type);
        QVSwitch_Audio(0);
        EXPECT_EQ(modes(), std::vector<int>(3, c.mode));
    }
    // Two tracks: the track carries the choice, the outputs stay as they are.
    AudioDac_AudioOutput_ChannelMode_Control(3);
    audio_track_count = 2;
    g_SceneMode = 0;
    QVSwitch_Audio(0);
    EXPECT_EQ(int(out(NexusMediaHost_Dac).channelMode), 3);
}

// The vocal key on a single-track item: the choice toggles and the side
// follows, ignoring the empty-list rule; dance and type J songs stay stereo.
TEST_F(PlayerParts, VocalKeyOnSingleTrackItems) {
    struct Case {
        char song_type;
        int dance;
        int ordered;
        int flag_before;
        int vocal_type;
        int flag_after;
        int mode;
    } const cases[] = {
        {'1', 0, 1, 1, 0, 2, 1}, {'1', 0, 1, 2, 0, 1, 2}, {'2', 0, 1, 1, 1, 2, 2}, {'2', 0, 1, 2, 1, 1, 1},
        {'1', 0, 0, 1, 0, 2, 1},  // nothing ordered: the key still switches
        {'1', 1, 1, 1, 0, 2, 0},  // dance song
        {'J', 0, 1, 2, 0, 1, 0},  // type J: back to 1, stereo
        {'J', 0, 1, 1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.song_type << " dance " << c.dance << " flag " << c.flag_before
                                          << " type " << c.vocal_type);
        g_song_type = int8_t(c.song_type);
        g_dance_flag = c.dance;
        OrderSongCount = uint16_t(c.ordered);
        g_audio_flag = c.flag_before;
        g_current_vocal_type = uint8_t(c.vocal_type);
        MuteFlag = 1;
        AudioDac_AudioOutput_Control(3, 1);
        g_ir_key_received = KEY_VOCAL;
        Proc_PlayerIR();
        EXPECT_EQ(g_audio_flag, c.flag_after);
        EXPECT_EQ(modes(), std::vector<int>(3, c.mode));
        // The outputs come back at the master volume, unmuted.
        EXPECT_EQ(out(NexusMediaHost_Dac).leftVolume, -600);
        EXPECT_FALSE(out(NexusMediaHost_Dac).muted);
        EXPECT_EQ(MuteFlag, 0);
    }
}

// The track a multi-track item starts on.
TEST(PlayerVocal, StartTrackOfMultiTrackItems) {
    struct Case {
        int count, track, flag, vocal_type, used;
    } const cases[] = {
        {2, 0, 1, 0, 1}, {3, 2, 1, 0, 2}, {2, 1, 1, 0, 1},  // choice 1, standard: off track 0
        {2, 1, 1, 1, 0}, {3, 2, 1, 1, 2}, {2, 0, 1, 1, 0},  // choice 1, reverse: off track 1
        {3, 2, 2, 0, 0}, {2, 0, 2, 1, 1}, {3, 1, 2, 1, 1},  // choice 2: the track of the vocal type
        {2, 5, 1, 0, 1}, {2, -1, 2, 1, 1},                  // out of range: from track 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(QVVocal_Start_Track(c.count, c.track, c.flag, c.vocal_type), c.used)
            << c.count << " tracks, on " << c.track << ", flag " << c.flag << ", type " << c.vocal_type;
}

TEST_F(PlayerParts, KeysAfterTheScoreRequestAreDropped) {
    g_show_score = 1;
    for (uint8_t key : {KEY_REPLAY, KEY_NEXT_SONG, KEY_VOCAL}) {
        g_ir_key_received = key;
        Proc_PlayerIR();
        EXPECT_EQ(stop_flag, 0) << int(key);
    }
    EXPECT_EQ(g_audio_flag, 1);
    g_ir_key_received = KEY_ORDERED_LIST;  // a restart still goes through
    Proc_PlayerIR();
    EXPECT_EQ(stop_flag, 2);
}

TEST_F(PlayerParts, EndOfStreamChoosesReplayOrNextAndTheScore) {
    BKNI_EventHandle ev;
    ASSERT_EQ(BKNI_CreateEvent(&ev), BERR_SUCCESS);
    struct Case {
        uint8_t key;
        int scene, score_on, public_play, filler, total;
        int stop, score;
    } const cases[] = {
        {KEY_REPLAY, 0, 0, 0, 0, 100, 2, 0},    // a posted replay key turns the end into a replay
        {KEY_NEXT_SONG, 0, 0, 0, 0, 100, 1, 0},
        {0, 0, 1, 1, 0, 100, 1, 1},             // score: enabled, public play on, listed song, length known
        {0, 0, 1, 0, 0, 100, 1, 0},             // public play off
        {0, 0, 1, 1, 1, 100, 1, 0},             // a filler
        {0, 0, 1, 1, 0, 0, 1, 0},               // length unknown
        {KEY_NEXT_SONG, 2, 1, 1, 0, 100, 2, 0}, // a scene sound loops
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "key " << int(c.key) << " scene " << c.scene << " score " << c.score_on);
        stop_flag = 0;
        g_show_score = 0;
        g_ir_key_received = c.key;
        g_SceneMode = int8_t(c.scene);
        g_basic_setting.score_on = uint8_t(c.score_on);
        Multi_PublicPlayFlag = uint8_t(c.public_play);
        F9_Flag = uint8_t(c.filler);
        g_SongTotalSec = uint32_t(c.total);
        playend_callback(ev, 0);
        EXPECT_EQ(stop_flag, c.stop);
        EXPECT_EQ(g_show_score, c.score);
        EXPECT_EQ(g_ir_key_received, 0);  // the key is taken
        EXPECT_EQ(BKNI_WaitForEvent(ev, 0), BERR_SUCCESS);
    }
    g_basic_setting.score_on = 0;
    Multi_PublicPlayFlag = 0;
    F9_Flag = 0;
    BKNI_DestroyEvent(ev);
}

TEST_F(PlayerParts, FirstPtsBelowZeroIsTakenAsZero) {
    BKNI_EventHandle ev;
    ASSERT_EQ(BKNI_CreateEvent(&ev), BERR_SUCCESS);
    root_.write("/mnt/net1/song/clip.mpg", "x");  // no stream: the test's timing decodes every PID
    for (uint32_t start : {0xFFFFF000u, 90000u}) {
        SCOPED_TRACE(start);
        NexusMediaHost_Reset();
        NexusMediaHost_SetStreamTiming("/mnt/net1/song/clip.mpg", 10000, start);
        NEXUS_FilePlayHandle f = NEXUS_FilePlay_OpenPosix("/mnt/net1/song/clip.mpg", nullptr);
        NEXUS_PlaypumpHandle pump = NEXUS_Playpump_Open(0, nullptr);
        NEXUS_PlaybackHandle pb = NEXUS_Playback_Create();
        NEXUS_PlaybackSettings ps;
        NEXUS_Playback_GetSettings(pb, &ps);
        ps.playpump = pump;
        ps.playpumpSettings.transportType = NEXUS_TransportType_eMpeg1Ps;
        NEXUS_Playback_SetSettings(pb, &ps);
        videoDecoder = NEXUS_VideoDecoder_Open(0, nullptr);
        NEXUS_VideoDecoderSettings vs;
        NEXUS_VideoDecoder_GetSettings(videoDecoder, &vs);
        vs.firstPts = NEXUS_CallbackDesc{first_pts, ev, 0};
        NEXUS_VideoDecoder_SetSettings(videoDecoder, &vs);
        NEXUS_PlaybackPidChannelSettings pc;
        NEXUS_Playback_GetDefaultPidChannelSettings(&pc);
        pc.pidSettings.pidType = NEXUS_PidType_eVideo;
        NEXUS_VideoDecoderStartSettings start_settings;
        NEXUS_VideoDecoder_GetDefaultStartSettings(&start_settings);
        start_settings.pidChannel = NEXUS_Playback_OpenPidChannel(pb, 0xE0, &pc);
        g_first_pts = -1;
        ASSERT_EQ(NEXUS_VideoDecoder_Start(videoDecoder, &start_settings), NEXUS_SUCCESS);
        ASSERT_EQ(NEXUS_Playback_Start(pb, f, nullptr), NEXUS_SUCCESS);
        ASSERT_EQ(BKNI_WaitForEvent(ev, 5000), BERR_SUCCESS);
        if (start > 0x7FFFFFFFu) EXPECT_EQ(g_first_pts, 0);
        else EXPECT_GE(g_first_pts, int32_t(start));
        NEXUS_VideoDecoder_Stop(videoDecoder);
        NEXUS_Playback_Stop(pb);
        NEXUS_FilePlay_Close(f);
        NEXUS_Playback_Destroy(pb);
        NEXUS_Playpump_Close(pump);
        NEXUS_VideoDecoder_Close(videoDecoder);
        videoDecoder = nullptr;
    }
    BKNI_DestroyEvent(ev);
}

// A monitor that cannot show the current format switches the TV display to
// its preferred one; pulling it out takes the HDMI output off the display.
TEST_F(PlayerParts, HotPlugFollowsTheMonitor) {
    ASSERT_EQ(NexusHost_DisplayFormat(0), int(NEXUS_VideoFormat_e720p));
    sink("connected dvi 480p 1080i");
    hotplug_callback(platformConfig.outputs.hdmi[0], 0);
    EXPECT_EQ(NexusHost_DisplayFormat(0), int(NEXUS_VideoFormat_e480p));
    EXPECT_EQ(NexusHost_OutputDisplay(NexusHost_Output_Hdmi), 0);
    EXPECT_EQ(hdmi_in_use, 1);

    sink("connected 480p 720p");  // supports the format in force: kept
    hotplug_callback(platformConfig.outputs.hdmi[0], 0);
    EXPECT_EQ(NexusHost_DisplayFormat(0), int(NEXUS_VideoFormat_e480p));

    sink("disconnected");
    hotplug_callback(platformConfig.outputs.hdmi[0], 0);
    EXPECT_EQ(NexusHost_OutputDisplay(NexusHost_Output_Hdmi), -1);
    EXPECT_EQ(hdmi_in_use, 0);

    // Back to the set-up the other cases expect.
    sink("connected 720p 1080p");
    hotplug_callback(platformConfig.outputs.hdmi[0], 0);
    video_format_switch(4);
    EXPECT_EQ(NexusHost_DisplayFormat(0), int(NEXUS_VideoFormat_e720p));
}

TEST_F(PlayerParts, PlayLogAppendsTheNumberOfThePlayingEntry) {
    strcpy(SN, "987654321");
    SongData r;
    memset(&r, ' ', sizeof r);
    for (const char* n : {"00012345", "87654321"}) {
        memcpy(r.number, n, 8);
        g_cur_point = 5;
        g_Play_List[5] = r;
        QVRec_Song();
    }
    EXPECT_EQ(root_.read("/mnt/vod_tarn/song987654321_8.txt"), "0001234587654321");
}

// What the player does on taking a handed-over item: PlayStatus 3 becomes 0.
void player_starts_the_item(int, int, int) {
    int8_t taking = 3;
    g_song_play_status.compare_exchange_strong(taking, 0);
}

TEST_F(PlayerParts, AHoldWaitsWhileThePlayerTakesAHandedOverItem) {
    Host_WatchSteps("player hold waits", player_starts_the_item);
    g_song_play_status = 3;
    EXPECT_TRUE(Player_Hold()) << "held after the start: the item was playing";
    EXPECT_EQ(g_song_play_status, 4);
    Host_WatchSteps("player hold waits", nullptr);

    struct Case {
        int8_t before;
        bool playing;
    } cases[] = {{0, true}, {1, false}, {2, false}, {4, false}};
    for (const Case& c : cases) {
        g_song_play_status = c.before;
        EXPECT_EQ(Player_Hold(), c.playing) << int(c.before);
        EXPECT_EQ(g_song_play_status, 4) << int(c.before);
    }
    // A player that never starts the item: the hold comes after its bound.
    Host_SetClockSpeed(100);
    g_song_play_status = 3;
    EXPECT_FALSE(Player_Hold());
    EXPECT_EQ(g_song_play_status, 4);
    g_song_play_status = 1;
    Host_SetClockSpeed(1);
}

TEST_F(PlayerParts, WaitsOnThePlayerAreBounded) {
    Host_SetClockSpeed(100);
    g_ir_key_received = KEY_PAUSE;  // nobody takes it
    EXPECT_FALSE(Player_Wait_Key_Taken(500));
    g_ir_key_received = 0;
    EXPECT_TRUE(Player_Wait_Key_Taken(500));
    g_song_play_status = 3;
    EXPECT_FALSE(Player_Wait_Status(0, 500));
    EXPECT_TRUE(Player_Wait_Status(3, 500));
    g_song_play_status = 1;
    Host_SetClockSpeed(1);
}

}  // namespace
