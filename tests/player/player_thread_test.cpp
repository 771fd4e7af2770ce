// The real next-song and player threads over the host media layer: songs
// ordered through the play list play in turn, the keys act on the playing
// song, and every item's objects are released exactly once.
#include <string.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/kx20.h"
#include "host.h"
#include "nexus_host.h"
#include "nexus_media_host.h"
#include "player/player.h"
#include "player_rig.h"
#include "tv/tv.h"

using ptest::PlayerRig;

namespace {

const char* const kIdle = "/mnt/vod_tarn/conti0.mpg";

// Sequence numbers of the first recorded call matching, from seq on; 0 when none.
uint64_t first_after(uint64_t seq, const char* object, const char* op, const std::string& detail = "") {
    for (auto& e : NexusMediaHost_Events())
        if (e.seq > seq && e.object == object && e.op == op && e.rc == NEXUS_SUCCESS &&
            e.detail.find(detail) != std::string::npos)
            return e.seq;
    return 0;
}

NEXUS_AudioOutputSettings output(NexusMediaHost_Output which) {
    NEXUS_AudioOutputSettings s{};
    EXPECT_TRUE(NexusMediaHost_OutputSettings(which, &s));
    return s;
}

void expect_outputs(int volume, bool muted, const char* when) {
    for (auto which : {NexusMediaHost_Dac, NexusMediaHost_Hdmi, NexusMediaHost_Spdif}) {
        NEXUS_AudioOutputSettings s = output(which);
        EXPECT_EQ(s.leftVolume, volume) << when << " output " << which;
        EXPECT_EQ(s.rightVolume, volume) << when << " output " << which;
        EXPECT_EQ(s.muted, muted) << when << " output " << which;
    }
}

void expect_channel_mode(int mode, const char* when) {
    for (auto which : {NexusMediaHost_Dac, NexusMediaHost_Hdmi, NexusMediaHost_Spdif})
        EXPECT_EQ(int(output(which).channelMode), mode) << when << " output " << which;
}

// The statuses in order, repeats folded, from the first change to 3 with path on.
std::vector<int> statuses_from(const std::vector<ptest::StatusRecorder::Change>& changes, const std::string& path) {
    std::vector<int> out;
    bool on = false;
    for (auto& c : changes) {
        if (!on && c.status == 3 && c.path == path) on = true;
        if (on) out.push_back(c.status);
    }
    return out;
}

std::vector<std::string> handed_over(const std::vector<ptest::StatusRecorder::Change>& changes) {
    std::vector<std::string> out;
    for (auto& c : changes)
        if (c.status == 3) out.push_back(c.path);
    return out;
}

}  // namespace

// Three songs appended while the idle clip plays: each is handed over and
// played in turn (PlayStatus 1, 3, 0, 1), each start and end shows in the
// decoder, playback and output calls, and only the songs played past their
// half reach the play log.
TEST(PlayerThreads, OrderedSongsPlayInTurnAndOnlyThosePlayedPastHalfAreLogged) {
    PLAYER_CASE_IN_OWN_PROCESS();
    PlayerRig rig;
    rig.Place("mpeg1.mpg", kIdle);
    NexusMediaHost_SetStreamTiming(kIdle, 600000, 9000);  // the filler runs until it is cut
    const char* numbers[3] = {"00012301", "00012302", "00012303"};
    std::string paths[3];
    for (int i = 0; i < 3; ++i) {
        paths[i] = rig.SongPath(numbers[i], "mpg");
        rig.Place("song10s.mpg", paths[i]);
    }
    rig.Start();

    // The first item is opened hidden and held, then started again visibly.
    ASSERT_TRUE(rig.WaitPlaying(kIdle));
    ASSERT_TRUE(boxtest::WaitFor([] { return g_SongPlaySec >= 2; }));
    EXPECT_EQ(ptest::CountDetail("FilePlay", "open", kIdle), 2u);
    EXPECT_GE(ptest::CountDetail("VideoDecoder", "trick", "rate=0"), 1u);
    NEXUS_VideoWindowSettings ws;
    ASSERT_TRUE(NexusHost_WindowState(0, 0, &ws, nullptr));
    EXPECT_TRUE(ws.visible);
    EXPECT_EQ(F9_Flag, 1);
    // Set-up of the thread: I2S output 0 opened again with the external chip's
    // clocking, the deinterlacer switched off and on, the hot-plug callback.
    NEXUS_I2sOutputSettings i2s;
    ASSERT_TRUE(NexusMediaHost_I2sSettings(&i2s));
    EXPECT_FALSE(i2s.lsbAtLRClock || i2s.alignedToLRClock || i2s.lrPolarity);
    EXPECT_EQ(int(i2s.sclkRate), 0);
    EXPECT_EQ(int(i2s.mclkRate), 4);
    NEXUS_VideoWindowMadSettings mad;
    unsigned mad_writes = 0;
    ASSERT_TRUE(NexusHost_WindowMad(0, 0, &mad, &mad_writes));
    EXPECT_TRUE(mad.deinterlace);
    EXPECT_EQ(mad_writes, 2u);
    EXPECT_EQ(NexusMediaHost_Count("HdmiOutput", "hotplugCallback"), 1u);

    ptest::StatusRecorder recorder;
    recorder.Start();
    // Song 2 must be stopped before its half: from its start the box clock
    // runs at its own speed, so a stalled host cannot carry it past the half
    // unseen.
    rig.AtPlaying(paths[1], [] { Host_SetClockSpeed(1.0); });
    uint64_t ordered_at = NexusMediaHost_Events().back().seq;
    for (const char* n : numbers) rig.Order(rig.Song(n));

    // Song 1 plays to its end; song 2 is stopped early; song 3 plays to its end.
    ASSERT_TRUE(rig.WaitPlaying(paths[0]));
    ASSERT_TRUE(rig.WaitPlaying(paths[1]));
    ASSERT_TRUE(boxtest::WaitFor([] { return g_SongPlaySec >= 1; }));
    ASSERT_LT(g_SongPlaySec, 5u);
    ASSERT_TRUE(rig.Key(KEY_NEXT_SONG));
    Host_SetClockSpeed(10.0);
    ASSERT_TRUE(rig.WaitPlaying(paths[2]));
    ASSERT_TRUE(rig.WaitPlaying(kIdle));
    ASSERT_TRUE(rig.Hold());
    recorder.Stop();

    // Handed over in order, then the filler again.
    auto changes = recorder.Changes();
    std::vector<std::string> expect_paths = {paths[0], paths[1], paths[2], kIdle};
    EXPECT_EQ(handed_over(changes), expect_paths);
    // Each item: handed over (3), playing (0), ended (1); then held (4).
    std::vector<int> expect_statuses = {3, 0, 1, 3, 0, 1, 3, 0, 1, 3, 0, 4};
    EXPECT_EQ(statuses_from(changes, paths[0]), expect_statuses);

    // The log holds songs 1 and 3; neither the cut filler nor song 2.
    EXPECT_EQ(rig.PlayLog(), std::string("0001230100012303"));

    // Start and end of each song in the record, in order.
    uint64_t at = ordered_at;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(paths[i]);
        uint64_t open = first_after(at, "FilePlay", "open", "path=" + paths[i]);
        ASSERT_NE(open, 0u);
        uint64_t vstart = first_after(open, "VideoDecoder", "start");
        uint64_t astart = first_after(open, "AudioDecoder", "start", "pid=0xc0");
        uint64_t pstart = first_after(open, "Playback", "start", "file=" + paths[i]);
        uint64_t volume = first_after(pstart, "AudioOutput", "settings", "left=-600 right=-600 muted=0");
        EXPECT_TRUE(vstart && astart && pstart && volume);
        EXPECT_LT(vstart, pstart);
        EXPECT_LT(astart, pstart);
        uint64_t eos = first_after(pstart, "Playback", "endOfStream");
        uint64_t vstop = first_after(pstart, "VideoDecoder", "stop");
        uint64_t astop = first_after(pstart, "AudioDecoder", "stop");
        uint64_t pstop = first_after(pstart, "Playback", "stop");
        uint64_t silence = first_after(pstart, "AudioOutput", "settings", "channelMode=2 left=-9000");
        uint64_t fclose = first_after(pstart, "FilePlay", "close");
        ASSERT_TRUE(vstop && astop && pstop && silence && fclose);
        if (i == 1) EXPECT_TRUE(eos == 0 || eos > pstop) << "song 2 was stopped before its end";
        else EXPECT_TRUE(eos != 0 && eos < vstop) << "songs 1 and 3 reach their end";
        EXPECT_LT(silence, vstop);
        EXPECT_LT(pstop, fclose);
        at = fclose;
    }

    EXPECT_EQ(ptest::ObjectsNotClosedOnce(), "");
    EXPECT_EQ(ptest::Violations(), "");

    // The clean-up's part (twice: closed handles are cleared, so the second
    // round touches nothing) leaves no object open and misuses none.
    for (int round = 0; round < 2; ++round) {
        Close_Player_Objects();
        Close_Video_Decoder();
        Close_Audio();
        Close_Stc_Channel();
    }
    EXPECT_EQ(NexusMediaHost_LiveObjects(), std::vector<std::string>{});
    EXPECT_EQ(ptest::Violations(), "");
}

// A corrupt idle clip plays nothing and ends at once. Each failure in a row
// doubles the wait before the next try (1, 2, 4, 8, then 16 s of box time), so
// the player is not kept starting it; an order ends the wait at once.
TEST(PlayerThreads, ACorruptIdleClipIsTriedLessAndLessOftenAndAnOrderEndsTheWait) {
    PLAYER_CASE_IN_OWN_PROCESS();
    PlayerRig rig;
    rig.root.write(kIdle, std::string(64 * 1024, '\x5a'));
    SongData record = rig.Song("00012345", '1');
    std::string song = rig.SongPath("00012345", "mpg");
    rig.Place("mpeg1.mpg", song);
    rig.Start();
    // The first six tries, each timed where the media layer recorded it (a loaded
    // host only makes the gaps longer, so they are held to their least).
    ASSERT_TRUE(boxtest::WaitFor([] { return ptest::CountDetail("FilePlay", "open", kIdle) >= 6; }, 90000))
        << "the clip is still tried";
    std::vector<uint64_t> at;
    for (auto& e : ptest::EventsOf("FilePlay", "open"))
        if (e.detail.find(kIdle) != std::string::npos) at.push_back(e.time_us);
    ASSERT_GE(at.size(), 6u);
    at.resize(6);
    // The first try follows the start's own item; the waits grow from the second.
    for (size_t i = 2; i < at.size(); ++i) {
        const uint64_t wait_us = 1000000u << (i - 2);
        EXPECT_GE(at[i] - at[i - 1], wait_us * 9 / 10) << "before try " << i + 1;
    }
    const uint32_t last_try_ms = uint32_t(at.back() / 1000);
    EXPECT_TRUE(Player_Item_Failed());
    // Well into the 16 s wait after the sixth try (the player idle, asking for
    // an item), an order plays long before the wait would end.
    ASSERT_TRUE(boxtest::WaitFor(
        [&] { return g_song_play_status == 1 && Host_MonotonicMs() - last_try_ms >= 3000; }, 30000));
    const uint32_t ordered = Host_MonotonicMs();
    rig.Order(record);
    ASSERT_TRUE(rig.WaitPlaying(song));
    EXPECT_LT(Host_MonotonicMs() - ordered, 6000u);
    EXPECT_EQ(ptest::CountDetail("FilePlay", "open", kIdle), 6u) << "no try in between";
}

// An order that lands after the choice looked at the empty list but before
// the idle clip's wait began ends that wait too: the order is counted from
// the look, not from the start of the wait.
namespace {
SongData g_order_in_window;
std::atomic<uint32_t> g_ordered_in_window_ms{0};
void order_before_a_long_wait(int wait_ms, int, int) {
    if (wait_ms < 8000 || g_ordered_in_window_ms.load() != 0) return;
    g_ordered_in_window_ms = std::max<uint32_t>(Host_MonotonicMs(), 1);
    PlayList_Append(&g_order_in_window, PLAYLIST_CUT_FILLER | PLAYLIST_CUT_ONLY);
}
}  // namespace

TEST(PlayerThreads, AnOrderBetweenTheLookAtTheListAndTheIdleWaitEndsTheWait) {
    PLAYER_CASE_IN_OWN_PROCESS();
    PlayerRig rig;
    rig.root.write(kIdle, std::string(64 * 1024, '\x5a'));
    g_order_in_window = rig.Song("00012345", '1');
    std::string song = rig.SongPath("00012345", "mpg");
    rig.Place("mpeg1.mpg", song);
    Host_WatchSteps("idle clip waits", order_before_a_long_wait);
    rig.Start();
    ASSERT_TRUE(rig.WaitPlaying(song, 90000)) << "the order plays";
    Host_WatchSteps("idle clip waits", nullptr);
    ASSERT_NE(g_ordered_in_window_ms.load(), 0u);
    EXPECT_LT(Host_MonotonicMs() - g_ordered_in_window_ms.load(), 5000u) << "the 8 s wait ran its course";
}

// While a song plays: pause and resume, mute, volume up and down, the vocal
// side, replay (a new start of the same file, no new choice, no log entry)
// and next song, each as the keys are meant to act.
TEST(PlayerThreads, TransportKeysActOnThePlayingSong) {
    PLAYER_CASE_IN_OWN_PROCESS();
    PlayerRig rig;
    rig.Place("mpeg1.mpg", kIdle);
    NexusMediaHost_SetStreamTiming(kIdle, 600000, 0);
    std::string song = rig.SongPath("00012345", "mpg");
    rig.Place("song10s.mpg", song);
    NexusMediaHost_SetStreamTiming(song.c_str(), 60000, 9000);  // probed length 10 s, plays longer
    rig.Start();
    ASSERT_TRUE(rig.WaitPlaying(kIdle));
    rig.Order(rig.Song("00012345", '1'));  // vocal type 0
    ASSERT_TRUE(rig.WaitPlaying(song));
    ASSERT_TRUE(boxtest::WaitFor([] { return g_SongPlaySec >= 1; }));
    expect_outputs(-600, false, "at the start");  // 85 / 5 = level 17
    expect_channel_mode(2, "at the start");       // choice 1, standard song

    ASSERT_TRUE(rig.Key(KEY_PAUSE));
    NexusMediaHost_PlaybackInfo pb;
    ASSERT_TRUE(NexusMediaHost_Playback(0, &pb));
    EXPECT_EQ(pb.state, NEXUS_PlaybackState_ePaused);
    EXPECT_EQ(g_paused_flag, 1);
    ASSERT_TRUE(rig.Key(KEY_PAUSE));
    ASSERT_TRUE(NexusMediaHost_Playback(0, &pb));
    EXPECT_EQ(pb.state, NEXUS_PlaybackState_ePlaying);
    EXPECT_EQ(g_paused_flag, 0);

    ASSERT_TRUE(rig.Key(KEY_MUTE));
    EXPECT_EQ(g_muted_flag, 1);
    expect_outputs(-600, true, "muted");
    ASSERT_TRUE(rig.Key(KEY_MUTE));
    expect_outputs(-600, false, "unmuted");

    g_BBEVolume = 100;  // the sender sets the new volume
    ASSERT_TRUE(rig.Key(KEY_VOLUME_UP));
    expect_outputs(0, false, "volume 100");
    g_BBEVolume = 20;
    ASSERT_TRUE(rig.Key(KEY_MUTE));
    ASSERT_TRUE(rig.Key(KEY_VOLUME_DOWN));
    expect_outputs(-3200, false, "volume 20");
    EXPECT_EQ(g_muted_flag, 0);

    ASSERT_TRUE(rig.Key(KEY_VOCAL));
    EXPECT_EQ(g_audio_flag, 2);
    expect_channel_mode(1, "choice 2");
    ASSERT_TRUE(rig.Key(KEY_VOCAL));
    EXPECT_EQ(g_audio_flag, 1);
    expect_channel_mode(2, "choice 1 again");

    // Replay after more than half: the same file again, no new choice, no log.
    ASSERT_TRUE(boxtest::WaitFor([] { return g_SongPlaySec >= 6; }));
    // From the replay to the next-song key the song must stay before its half:
    // the box clock runs at its own speed in that stretch.
    Host_SetClockSpeed(1.0);
    ptest::StatusRecorder recorder;
    recorder.Start();
    uint16_t played = PlayedSong_Count;
    size_t opens = ptest::CountDetail("FilePlay", "open", song);
    ASSERT_TRUE(rig.Key(KEY_REPLAY));
    ASSERT_TRUE(boxtest::WaitFor([&] { return ptest::CountDetail("FilePlay", "open", song) == opens + 1; }));
    ASSERT_TRUE(rig.WaitPlaying(song));
    ASSERT_TRUE(boxtest::WaitFor([] { return g_SongPlaySec >= 1; }));
    EXPECT_LT(g_SongPlaySec, 6u);  // from the start again
    EXPECT_EQ(PlayedSong_Count, played);
    EXPECT_EQ(rig.PlayLog(), "");

    // Next song before the half: not logged; the filler follows.
    ASSERT_TRUE(rig.Key(KEY_NEXT_SONG));
    Host_SetClockSpeed(10.0);
    ASSERT_TRUE(rig.WaitPlaying(kIdle));
    recorder.Stop();
    std::vector<int> statuses;
    for (auto& c : recorder.Changes()) statuses.push_back(c.status);
    std::vector<int> expect = {0, 1, 3, 0};  // the replay never left PlayStatus 0
    EXPECT_EQ(statuses, expect);
    EXPECT_EQ(rig.PlayLog(), "");

    // Ordered again and stopped after its half: logged.
    rig.Order(rig.Song("00012345", '1'));
    ASSERT_TRUE(rig.WaitPlaying(song));
    ASSERT_TRUE(boxtest::WaitFor([] { return g_SongPlaySec >= 6; }));
    ASSERT_TRUE(rig.Key(KEY_NEXT_SONG));
    ASSERT_TRUE(rig.WaitPlaying(kIdle));
    EXPECT_EQ(rig.PlayLog(), "00012345");

    ASSERT_TRUE(rig.Hold());
    EXPECT_EQ(ptest::ObjectsNotClosedOnce(), "");
    EXPECT_EQ(ptest::Violations(), "");
}

// In scene mode the scene sound plays instead of the item; only the volume
// keys and mute act, every other key is dropped, and its end starts it again.
TEST(PlayerThreads, SceneModeKeepsOnlyVolumeAndMute) {
    PLAYER_CASE_IN_OWN_PROCESS();
    PlayerRig rig;
    rig.Place("mpeg1.mpg", kIdle);
    const char* scene = "/mnt/vod_tarn/scene_audio/meeting.mp3";
    rig.Place("mp3.mp3", scene);
    NexusMediaHost_SetStreamTiming(scene, 600000, 0);
    g_SceneMode = 1;
    rig.Start();
    // The first item after start is opened held and started again: wait for the second start.
    NexusMediaHost_PlaybackInfo pb;
    ASSERT_TRUE(boxtest::WaitFor([&] {
        return ptest::CountDetail("FilePlay", "open", scene) == 2 && g_song_play_status == 0 &&
               NexusMediaHost_Playback(0, &pb) && pb.path == scene && pb.state == NEXUS_PlaybackState_ePlaying;
    }));
    EXPECT_EQ(ptest::CountDetail("FilePlay", "open", kIdle), 0u);
    std::string playing = pb.name;
    size_t opens = ptest::CountDetail("FilePlay", "open", scene);
    NEXUS_AudioOutputSettings before = output(NexusMediaHost_Dac);

    for (uint8_t key : {KEY_PAUSE, KEY_NEXT_SONG, KEY_REPLAY, KEY_VOCAL}) {
        SCOPED_TRACE(int(key));
        ASSERT_TRUE(rig.Key(key));
        ASSERT_TRUE(NexusMediaHost_Playback(0, &pb));
        EXPECT_EQ(pb.name, playing);
        EXPECT_EQ(pb.state, NEXUS_PlaybackState_ePlaying);
        EXPECT_EQ(g_paused_flag, 0);
        EXPECT_EQ(g_song_play_status, 0);
        EXPECT_EQ(output(NexusMediaHost_Dac).channelMode, before.channelMode);
    }
    EXPECT_EQ(ptest::CountDetail("FilePlay", "open", scene), opens);

    g_BBEVolume = 50;
    ASSERT_TRUE(rig.Key(KEY_VOLUME_UP));
    expect_outputs(-2000, false, "volume 50");
    ASSERT_TRUE(rig.Key(KEY_MUTE));
    expect_outputs(-2000, true, "muted");

    // The end of the scene sound starts it again at once.
    ASSERT_TRUE(NexusMediaHost_EndOfStream(0));
    ASSERT_TRUE(boxtest::WaitFor([&] { return ptest::CountDetail("FilePlay", "open", scene) == opens + 1; }));
    ASSERT_TRUE(boxtest::WaitFor([] { return g_song_play_status == 0; }));

    // Scene off: key 1 starts the item again, now the item itself.
    g_SceneMode = 0;
    ASSERT_TRUE(rig.Key(KEY_ORDERED_LIST));
    ASSERT_TRUE(boxtest::WaitFor(
        [&] { return NexusMediaHost_Playback(0, &pb) && pb.path == kIdle && g_song_play_status == 0; }));
    ASSERT_TRUE(rig.Hold());
    EXPECT_EQ(ptest::ObjectsNotClosedOnce(), "");
    EXPECT_EQ(ptest::Violations(), "");
}

// A two-track file starts on the track the vocal rule picks, with the outputs
// in stereo; the vocal key steps to the other track and the choice follows it.
TEST(PlayerThreads, TwoTrackSongStartsOnTheRuleTrackAndTheVocalKeySwitches) {
    PLAYER_CASE_IN_OWN_PROCESS();
    PlayerRig rig;
    rig.Place("mpeg1.mpg", kIdle);
    NexusMediaHost_SetStreamTiming(kIdle, 600000, 0);
    std::string song = rig.SongPath("00054321", "mkv");
    rig.Place("mkv.mkv", song);  // tracks 2 (MP3) and 3 (AC-3)
    NexusMediaHost_SetStreamTiming(song.c_str(), 600000, 0);
    rig.Start();
    ASSERT_TRUE(rig.WaitPlaying(kIdle));
    g_audio_flag = 1;
    current_track_no = 0;
    rig.Order(rig.Song("00054321", '1'));  // standard: choice 1 moves off track 0
    ASSERT_TRUE(rig.WaitPlaying(song));
    NexusMediaHost_DecoderInfo ad;
    ASSERT_TRUE(boxtest::WaitFor([&] { return NexusMediaHost_AudioDecoder(0, &ad) && ad.started; }));
    EXPECT_EQ(current_track_no, 1);
    EXPECT_EQ(ad.pid, 3u);
    EXPECT_EQ(ad.codec, NEXUS_AudioCodec_eAc3);
    expect_channel_mode(0, "two tracks");
    EXPECT_EQ(ptest::CountDetail("FilePlay", "open", "index=" + song), 1u);  // its own index

    // The key is taken from the mailbox before it is acted on: wait for the switch.
    ASSERT_TRUE(rig.Key(KEY_VOCAL));
    EXPECT_TRUE(boxtest::WaitFor([&] { return g_audio_flag == 2; }, 5000));
    ASSERT_TRUE(NexusMediaHost_AudioDecoder(0, &ad));
    EXPECT_TRUE(ad.started);
    EXPECT_EQ(ad.pid, 2u);
    EXPECT_EQ(ad.codec, NEXUS_AudioCodec_eMp3);
    EXPECT_EQ(current_track_no, 0);
    ASSERT_TRUE(rig.Key(KEY_VOCAL));
    EXPECT_TRUE(boxtest::WaitFor([&] { return g_audio_flag == 1; }, 5000));
    ASSERT_TRUE(NexusMediaHost_AudioDecoder(0, &ad));
    EXPECT_EQ(ad.pid, 3u);

    ASSERT_TRUE(rig.Hold());
    EXPECT_EQ(ptest::ObjectsNotClosedOnce(), "");
    EXPECT_EQ(ptest::Violations(), "");
}

// WAV songs play through PCM playback 0; one sung to its end counts as played
// (the time holds at the length), whatever its sample size.
TEST(PlayerThreads, WavSongsSungToTheirEndAreLogged) {
    PLAYER_CASE_IN_OWN_PROCESS();
    PlayerRig rig;
    rig.Place("mpeg1.mpg", kIdle);
    NexusMediaHost_SetStreamTiming(kIdle, 600000, 0);
    std::string stereo16 = rig.SongPath("00011111", "wav");
    std::string mono8 = rig.SongPath("00022222", "wav");
    rig.Place("wav.wav", stereo16);  // 1.5 s, 48 kHz 16-bit stereo
    rig.Place("u8.wav", mono8);      // 4 s, 8 kHz 8-bit mono
    rig.Start();
    ASSERT_TRUE(rig.WaitPlaying(kIdle));
    ptest::StatusRecorder recorder;
    recorder.Start();
    rig.Order(rig.Song("00011111"));
    rig.Order(rig.Song("00022222"));

    ASSERT_TRUE(rig.WaitPlaying(stereo16));
    ASSERT_TRUE(rig.WaitPlaying(mono8));
    ASSERT_TRUE(rig.WaitPlaying(kIdle));
    recorder.Stop();
    // The seconds counted when the 8-bit song ended (its PlayStatus 1).
    auto changes = recorder.Changes();
    auto handed = std::find_if(changes.begin(), changes.end(), [&](auto& c) { return c.path == mono8; });
    auto ended = std::find_if(handed, changes.end(), [](auto& c) { return c.status == 1; });
    ASSERT_NE(ended, changes.end());
    EXPECT_EQ(ended->seconds, 4u);
    EXPECT_EQ(rig.PlayLog(), "0001111100022222");
    EXPECT_EQ(ptest::CountDetail("AudioPlayback", "start", "rate=48000 bits=16 signed=1 stereo=1"), 1u);
    EXPECT_EQ(ptest::CountDetail("AudioPlayback", "start", "rate=8000 bits=8 signed=0 stereo=0"), 1u);
    // Every byte of the 8-bit file was fed before the item ended.
    EXPECT_EQ(ptest::CountDetail("AudioPlayback", "stop", "played=" + std::to_string(std::filesystem::file_size(
                                                                              rig.root.path(mono8)))),
              1u);

    ASSERT_TRUE(rig.Hold());
    EXPECT_EQ(ptest::ObjectsNotClosedOnce(), "");
    EXPECT_EQ(ptest::Violations(), "");
}

// An item whose file or PCM playback cannot be opened ends at once with
// stop_flag 1, and the thread goes on to serve the next items.
TEST(PlayerThreads, ItemsThatCannotBeOpenedAreSkipped) {
    PLAYER_CASE_IN_OWN_PROCESS();
    PlayerRig rig(20.0);
    std::string wav = rig.SongPath("00033333", "wav");
    std::string song = rig.SongPath("00044444", "mpg");
    rig.Place("wav.wav", wav);
    rig.Place("mpeg1.mpg", song);
    strcpy(g_mp3bg_path, "/mnt/vod_tarn/mp3bg");
    rig.Place("mpeg1.mpg", "/mnt/vod_tarn/mp3bg/K07.m2v");  // the WAV song's background
    // No idle clip: every filler fails to open.
    rig.Start();
    ASSERT_TRUE(boxtest::WaitFor([] {
        return NexusMediaHost_Count("FilePlay", "open") == 0 && g_song_play_status == 1;
    }));
    ASSERT_TRUE(boxtest::WaitFor([] {
        size_t failed = 0;
        for (auto& e : ptest::EventsOf("FilePlay", "open"))
            if (e.rc != NEXUS_SUCCESS) ++failed;
        return failed >= 2;
    }));

    // PCM playback 0 is taken: the WAV song cannot start.
    NEXUS_AudioPlaybackHandle taken = NEXUS_AudioPlayback_Open(0, nullptr);
    ASSERT_NE(taken, nullptr);
    // Ordered as an editor does it; with no filler actually playing there is
    // nothing to cut with key 95.
    // The song counts as sung from the player's looks at the clock during
    // its 1.5 s: at the clock's own speed a loaded host cannot end it first.
    rig.AtPlaying(song, [] { Host_SetClockSpeed(1.0); });
    for (SongData r : {rig.Song("00033333", 'J'), rig.Song("00044444")}) ASSERT_EQ(PlayList_Append(&r), 0);
    F9_Flag = 0;
    ASSERT_TRUE(rig.WaitPlaying(song));
    EXPECT_EQ(ptest::CountDetail("FilePlay", "open", "/mnt/vod_tarn/mp3bg/K07.m2v"), 1u);
    size_t refused = 0;
    for (auto& e : ptest::EventsOf("AudioPlayback", "open"))
        if (e.rc != NEXUS_SUCCESS) ++refused;
    EXPECT_EQ(refused, 1u);
    NEXUS_AudioPlayback_Close(taken);
    EXPECT_EQ(rig.PlayLog(), "");

    // Sung to its end: logged.
    ASSERT_TRUE(boxtest::WaitFor([&] { return rig.PlayLog() == "00044444"; })) << rig.PlayLog();
    ASSERT_TRUE(rig.Hold());
    EXPECT_EQ(ptest::ObjectsNotClosedOnce(), "");
    EXPECT_EQ(ptest::Violations(), "");
}

// MP3 songs of the catalogue: the sound plays on the second playback while a
// background video loops on the first (consecutive saved backgrounds when the
// song has none of its own); a WAV twin beside the MP3 file plays instead
// through PCM playback 0.
TEST(PlayerThreads, Mp3SongsPlayOverALoopingBackground) {
    PLAYER_CASE_IN_OWN_PROCESS();
    PlayerRig rig;
    rig.Place("mpeg1.mpg", kIdle);
    NexusMediaHost_SetStreamTiming(kIdle, 600000, 0);
    strcpy(g_mp3bg_path, "/mnt/vod_tarn/mp3bg");
    memcpy(g_mp3_save_name, "AAABBB", 6);
    g_mp3bg_count = 2;
    rig.Place("mpeg1.mpg", "/mnt/vod_tarn/mp3bg/AAA.m2v");
    rig.Place("mpeg1.mpg", "/mnt/vod_tarn/mp3bg/BBB.m2v");
    const char* numbers[3] = {"00061001", "00061002", "00061003"};
    std::string mp3[3];
    for (int i = 0; i < 3; ++i) {
        mp3[i] = rig.SongPath(numbers[i], "mp3");
        rig.Place("mp3.mp3", mp3[i]);
    }
    NexusMediaHost_SetStreamTiming(mp3[0].c_str(), 5000, 0);  // time enough to look at it
    std::string twin = rig.SongPath(numbers[2], "wav");
    rig.Place("wav.wav", twin);
    rig.Start();
    ASSERT_TRUE(rig.WaitPlaying(kIdle));
    for (const char* n : numbers) rig.Order(rig.Song(n, 'J'));  // background "K07" does not exist

    ASSERT_TRUE(rig.WaitPlaying(mp3[0]));
    NexusMediaHost_PlaybackInfo bg, sound;
    ASSERT_TRUE(NexusMediaHost_Playback(0, &bg));
    ASSERT_TRUE(NexusMediaHost_Playback(1, &sound));
    EXPECT_EQ(bg.path, "/mnt/vod_tarn/mp3bg/AAA.m2v");
    EXPECT_EQ(bg.endOfStreamAction, NEXUS_PlaybackLoopMode_eLoop);
    EXPECT_EQ(sound.path, mp3[0]);
    EXPECT_EQ(sound.endOfStreamAction, NEXUS_PlaybackLoopMode_ePause);
    NexusMediaHost_DecoderInfo ad;
    ASSERT_TRUE(NexusMediaHost_AudioDecoder(0, &ad));
    EXPECT_TRUE(ad.started);
    EXPECT_EQ(ad.codec, NEXUS_AudioCodec_eMp3);
    EXPECT_EQ(g_play_mp3_flag, 1);
    EXPECT_EQ(g_second_decoder_start, 1);
    EXPECT_GE(ptest::CountDetail("AudioDecoder", "start", "stc=StcChannel1#"), 1u);

    ASSERT_TRUE(rig.WaitPlaying(mp3[1]));
    ASSERT_TRUE(rig.WaitPlaying(twin));  // the player took the WAV twin instead
    EXPECT_EQ(g_wav_flag, 1);
    EXPECT_EQ(g_second_decoder_start, 0);
    ASSERT_TRUE(rig.WaitPlaying(kIdle));
    ASSERT_TRUE(rig.Hold());

    // Backgrounds in turn, wrapping at the count.
    std::vector<std::string> backgrounds;
    for (auto& e : ptest::EventsOf("FilePlay", "open"))
        if (e.rc == NEXUS_SUCCESS && e.detail.find("/mp3bg/") != std::string::npos)
            backgrounds.push_back(e.detail.substr(e.detail.find("/mp3bg/") + 7, 7));
    std::vector<std::string> expect = {"AAA.m2v", "BBB.m2v", "AAA.m2v"};
    EXPECT_EQ(backgrounds, expect);
    EXPECT_EQ(ptest::CountDetail("AudioPlayback", "start", "rate=48000 bits=16"), 1u);
    EXPECT_EQ(ptest::CountDetail("Playback", "start", "file=" + twin), 0u);  // PCM, not a playback
    EXPECT_EQ(rig.PlayLog(), "000610010006100200061003");
    EXPECT_EQ(ptest::ObjectsNotClosedOnce(), "");
    EXPECT_EQ(ptest::Violations(), "");
}
