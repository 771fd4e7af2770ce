// Media_Probe over generated media files of every container the box plays,
// the stream defaults, and the probe's own edge cases.
#include <string.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bfile_stdio.h"
#include "bmedia_probe.h"
#include "box_test.h"
#include "host.h"
#include "nexus_media_types.h"
#include "player/player.h"
#include "setup/setup.h"

namespace fs = std::filesystem;

namespace {

// Pairs the entries at one index of audio_track_pid and audio_track_codec, so a whole track list
// can be held in a vector and compared.
struct Track {
    int32_t pid;
    int32_t codec;
};

// Media_Probe and set_song_type_to_default report through these globals, so a value left by one
// test would pass for a result in the next. g_SongPlaySec, g_vga_preview_flag and
// Device_Effect_Flag also steer what a probe may overwrite. A new global that either function
// reads or writes belongs in this list.
void clear_stream_globals() {
    transportType = 0;
    v_pid = a_pid = 0;
    v_codec = a_codec = 0;
    memset(audio_track_pid, 0, sizeof audio_track_pid);
    memset(audio_track_codec, 0, sizeof audio_track_codec);
    audio_track_count = 0;
    audio_sample_rate = 0;
    audio_channel_count = 0;
    audio_bps = 0;
    g_SongTotalSec = 0;
    g_SongPlaySec = 0;
    g_DVD_cur_sec = 0;
    g_hd_flag = 0;
    mixUsingDsp_flag = 0;
    Device_Effect_Flag = 0;
    g_vga_preview_flag = 0;
    g_video_type = 0;
    g_song_type = 0;
    g_Preview_Flag = 0;
}

// Copies the first audio_track_count entries by value, so a list taken before a second probe still
// holds the old tracks afterwards.
std::vector<Track> listed_tracks() {
    std::vector<Track> v;
    for (int i = 0; i < audio_track_count; ++i) v.push_back({audio_track_pid[i], audio_track_codec[i]});
    return v;
}

class MediaProbe : public ::testing::Test {
  protected:
    void SetUp() override { clear_stream_globals(); }
    // Clearing again on the way out keeps a test's leftovers from tests that do not use this
    // fixture. It also resets flags when a failed ASSERT leaves a test early.
    void TearDown() override { clear_stream_globals(); }

    // Puts a fixture into the box root and returns its box path.
    std::string place(const std::string& fixture) {
        std::string box = "/mnt/net1/song/" + fixture;
        boxtest::PlaceFile(root_, std::string(KX20_MEDIA_FIXTURES_DIR) + "/" + fixture, box);
        return box;
    }

    // GoogleTest builds a new fixture object for every test, so each test has its own root and
    // must place the files it needs.
    boxtest::TempRoot root_;
};

// One expected probe result. The tracks are compared index by index, so their order matters, and
// a_pid need not be the first of them.
struct ProbeCase {
    const char* file;
    int transport;
    unsigned v_pid, v_codec, a_pid, a_codec;
    std::vector<Track> tracks;
    unsigned rate, channels;
    int hd, dsp;
};

// GoogleTest uses this to name the parameter in its output; without it a failing case would be
// shown as raw bytes.
std::ostream& operator<<(std::ostream& os, const ProbeCase& c) { return os << c.file; }

class MediaProbeFiles : public MediaProbe, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(MediaProbeFiles, DescribesTheFile) {
    const ProbeCase& c = GetParam();
    std::string path = place(c.file);
    int transport = Media_Probe(path.c_str());
    EXPECT_EQ(transport, c.transport);
    EXPECT_EQ(v_pid, c.v_pid);
    EXPECT_EQ(v_codec, int(c.v_codec));
    EXPECT_EQ(a_pid, c.a_pid);
    EXPECT_EQ(a_codec, int(c.a_codec));
    std::vector<Track> got = listed_tracks();
    // This has to be an ASSERT: the loop below indexes c.tracks by the size of got, and a longer
    // got would read past its end.
    ASSERT_EQ(got.size(), c.tracks.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].pid, c.tracks[i].pid) << "track " << i;
        EXPECT_EQ(got[i].codec, c.tracks[i].codec) << "track " << i;
    }
    EXPECT_EQ(audio_sample_rate, c.rate);
    EXPECT_EQ(audio_channel_count, c.channels);
    // SetUp left this at 0, so 16 was written by the probe, for compressed codecs as well as for
    // PCM.
    EXPECT_EQ(audio_bps, 16);
    // Every fixture lasts about 1.5 s.
    EXPECT_EQ(g_SongTotalSec, 1u);
    EXPECT_EQ(g_hd_flag, c.hd);
    EXPECT_EQ(mixUsingDsp_flag, c.dsp);
}

// These must stay compile-time constants. The table puts them into unsigned fields inside braces,
// where a non-constant int would be a narrowing error.
const int kMpeg = NEXUS_AudioCodec_eMpeg, kMp3 = NEXUS_AudioCodec_eMp3, kAc3 = NEXUS_AudioCodec_eAc3,
          kAac = NEXUS_AudioCodec_eAac;

// Program stream rows hold stream ids as PIDs (0xE0 video, 0xC0 MPEG audio, 0x80 AC-3), while AVI,
// MP4 and MKV rows use small track numbers. In mkv.mkv tracks 2 and 3 are listed and a_pid is 3,
// the last. In ts_9audio.ts a_pid is 0x101, although that track came ninth and is missing from the
// list. Audio-only files expect video PID 0 and an unknown codec.
INSTANTIATE_TEST_SUITE_P(
    Containers, MediaProbeFiles,
    ::testing::Values(
        ProbeCase{"mpeg1.mpg", NEXUS_TransportType_eMpeg1Ps, 0xE0, NEXUS_VideoCodec_eMpeg1, 0xC0, kMpeg,
                  {{0xC0, kMpeg}}, 44100, 2, 0, 1},
        // MPEG-1 program streams keep only their first audio stream.
        ProbeCase{"mpeg1_2audio.mpg", NEXUS_TransportType_eMpeg1Ps, 0xE0, NEXUS_VideoCodec_eMpeg1, 0xC0, kMpeg,
                  {{0xC0, kMpeg}}, 44100, 2, 0, 1},
        ProbeCase{"mpeg2.mpg", NEXUS_TransportType_eMpeg2Pes, 0xE0, NEXUS_VideoCodec_eMpeg2, 0xC0, kMpeg,
                  {{0xC0, kMpeg}}, 48000, 2, 0, 0},
        ProbeCase{"dvd.vob", NEXUS_TransportType_eVob, 0xE0, NEXUS_VideoCodec_eMpeg2, 0x80, kAc3, {{0x80, kAc3}},
                  48000, 2, 0, 0},
        ProbeCase{"ts.ts", NEXUS_TransportType_eTs, 0x100, NEXUS_VideoCodec_eMpeg2, 0x101, kMpeg, {{0x101, kMpeg}},
                  48000, 2, 0, 0},
        // Tracks reported as 0x82, 0x80, 0x81 are listed by PID with their codecs;
        // a_pid stays the last one reported.
        ProbeCase{"ts_3audio.ts", NEXUS_TransportType_eTs, 0x100, NEXUS_VideoCodec_eMpeg2, 0x81, kAac,
                  {{0x80, kAc3}, {0x81, kAac}, {0x82, kMpeg}}, 48000, 1, 0, 0},
        // Nine tracks reported 0x109 down to 0x101: the first eight are listed, then sorted.
        ProbeCase{"ts_9audio.ts", NEXUS_TransportType_eTs, 0x100, NEXUS_VideoCodec_eMpeg2, 0x101, kMpeg,
                  {{0x102, kMpeg}, {0x103, kMpeg}, {0x104, kMpeg}, {0x105, kMpeg}, {0x106, kMpeg}, {0x107, kMpeg},
                   {0x108, kMpeg}, {0x109, kMpeg}},
                  48000, 1, 0, 0},
        ProbeCase{"avi.avi", NEXUS_TransportType_eAvi, 1, NEXUS_VideoCodec_eMpeg4Part2, 2, kMp3, {{2, kMp3}}, 44100,
                  1, 0, 0},
        ProbeCase{"mp4.mp4", NEXUS_TransportType_eMp4, 1, NEXUS_VideoCodec_eH264, 2, kAac, {{2, kAac}}, 44100, 1, 1,
                  0},
        // 720x576 is not high definition; the last audio track gives the sample rate.
        ProbeCase{"mkv.mkv", NEXUS_TransportType_eMkv, 1, NEXUS_VideoCodec_eMpeg4Part2, 3, kAc3,
                  {{2, kMp3}, {3, kAc3}}, 48000, 1, 0, 0},
        ProbeCase{"mp3.mp3", NEXUS_TransportType_eEs, 0, NEXUS_VideoCodec_eUnknown, 1, kMp3, {{1, kMp3}}, 44100, 2,
                  0, 0},
        ProbeCase{"wav.wav", NEXUS_TransportType_eWav, 0, NEXUS_VideoCodec_eUnknown, 1, NEXUS_AudioCodec_ePcmWav,
                  {{1, NEXUS_AudioCodec_ePcmWav}}, 48000, 2, 0, 0}));

// A file that cannot be opened or parsed changes nothing but the DSP-mix flag.
TEST_F(MediaProbe, UnreadableFileLeavesTheSongAlone) {
    // Probing a good file first fills the globals with nonzero values, so values left alone can be
    // told from values reset to zero.
    std::string song = place("ts_3audio.ts");
    ASSERT_EQ(Media_Probe(song.c_str()), NEXUS_TransportType_eTs);
    uint16_t vp = v_pid, ap = a_pid;
    int vc = v_codec, ac = a_codec;
    std::vector<Track> tracks = listed_tracks();
    uint32_t rate = audio_sample_rate;

    // The noise file opens but cannot be parsed, while missing.mpg fails at the open; both must
    // end the same way.
    root_.write("/mnt/net1/song/noise.mpg", std::string(200000, '\x5a'));
    for (const char* path : {"/mnt/net1/song/missing.mpg", "/mnt/net1/song/noise.mpg"}) {
        // The good probe left a length of 1, so it is zeroed here to show that a failed probe
        // writes none. The DSP flag is raised because it must be seen to drop to 0 on each path.
        g_SongTotalSec = 0;
        mixUsingDsp_flag = 1;
        EXPECT_EQ(Media_Probe(path), 0) << path;
        EXPECT_EQ(mixUsingDsp_flag, 0) << path;
        EXPECT_EQ(g_SongTotalSec, 0u) << path;
        EXPECT_EQ(v_pid, vp);
        EXPECT_EQ(a_pid, ap);
        EXPECT_EQ(v_codec, vc);
        EXPECT_EQ(a_codec, ac);
        EXPECT_EQ(audio_sample_rate, rate);
        ASSERT_EQ(listed_tracks().size(), tracks.size());
    }
}

// A probe during playback keeps the song's length; a probe for a preview or an
// effect rewrites PIDs and codecs but keeps the song's track list and format.
TEST_F(MediaProbe, ProbeDuringPlaybackKeepsTheSong) {
    // The two files differ in every value checked below: the song has two tracks, 48000 Hz and no
    // HD flag, the clip one track, 44100 Hz and HD. Each value therefore shows which file it came
    // from.
    std::string song = place("mkv.mkv");
    std::string clip = place("mp4.mp4");
    ASSERT_EQ(Media_Probe(song.c_str()), NEXUS_TransportType_eMkv);
    ASSERT_EQ(audio_track_count, 2);

    // A nonzero play position marks playback as running. The length of 200 is far from the clip's
    // real second or so, so an overwrite would show.
    g_SongTotalSec = 200;
    g_SongPlaySec = 3;
    EXPECT_EQ(Media_Probe(clip.c_str()), NEXUS_TransportType_eMp4);
    EXPECT_EQ(g_SongTotalSec, 200u);
    EXPECT_EQ(audio_track_count, 1);  // the clip is taken for the song here

    for (int which = 0; which < 2; ++which) {
        // The previous probe left the clip's values behind, so the song is probed again with both
        // flags down to restore its two tracks.
        ASSERT_EQ(Media_Probe(song.c_str()), NEXUS_TransportType_eMkv);
        if (which == 0)
            g_vga_preview_flag = 1;
        else
            Device_Effect_Flag = 1;
        EXPECT_EQ(Media_Probe(clip.c_str()), NEXUS_TransportType_eMp4);
        EXPECT_EQ(v_codec, NEXUS_VideoCodec_eH264);
        EXPECT_EQ(a_pid, 2);
        EXPECT_EQ(a_codec, NEXUS_AudioCodec_eAac);
        EXPECT_EQ(g_hd_flag, 1);
        std::vector<Track> t = listed_tracks();
        ASSERT_EQ(t.size(), 2u) << which;
        EXPECT_EQ(t[0].pid, 2);
        EXPECT_EQ(t[1].pid, 3);
        EXPECT_EQ(audio_sample_rate, 48000u);
        // Both flags go down before the next round, so that the song is probed as a song and the
        // effect flag is tested without the preview flag.
        g_vga_preview_flag = 0;
        Device_Effect_Flag = 0;
    }
}

TEST_F(MediaProbe, MovieQualityLooksOnlyAtTheVideoHeight) {
    std::string hd = place("mp4.mp4");
    std::string sd = place("mkv.mkv");
    std::string audio = place("mp3.mp3");
    // Probing mp4.mp4 with Media_Probe would set v_pid to 1 and g_hd_flag to 1. Finding 77 and 0
    // at the end shows that the quality check only returns its answer and stores nothing.
    v_pid = 77;
    g_hd_flag = 0;
    EXPECT_EQ(Probe_Movie_Quality(hd.c_str()), 1);
    EXPECT_EQ(Probe_Movie_Quality(sd.c_str()), 0);
    EXPECT_EQ(Probe_Movie_Quality(audio.c_str()), 0);
    EXPECT_EQ(Probe_Movie_Quality("/mnt/net1/song/missing.mp4"), 0);
    EXPECT_EQ(v_pid, 77);
    EXPECT_EQ(g_hd_flag, 0);
}

// The first four fields are the state before the call, the last five the values expected after it.
struct DefaultCase {
    int video_type;
    int transport_before;
    char song_type;
    int preview;
    int transport, v_codec, a_codec, v_pid, a_pid;
};

std::ostream& operator<<(std::ostream& os, const DefaultCase& c) {
    return os << "kind " << c.video_type << " song type " << c.song_type << " transport " << c.transport_before
              << " preview " << c.preview;
}

class StreamDefaults : public MediaProbe, public ::testing::WithParamInterface<DefaultCase> {};

TEST_P(StreamDefaults, FollowTheMediaKind) {
    const DefaultCase& c = GetParam();
    g_video_type = uint8_t(c.video_type);
    // The song type is stored as a character code, so '1' is 49 and not the number 1.
    g_song_type = int8_t(c.song_type);
    g_Preview_Flag = int8_t(c.preview);
    transportType = c.transport_before;
    // No default equals 99, so a 99 after the call means the field was not touched, which the rows
    // for kinds 4 and 5 expect.
    v_codec = a_codec = 99;
    v_pid = a_pid = 99;
    audio_track_count = 2;
    audio_track_pid[0] = 0x80;
    audio_track_pid[1] = 0x81;
    audio_sample_rate = 48000;
    audio_channel_count = 2;

    // The function takes no arguments and works from the globals, so all of them must be set
    // before this call.
    set_song_type_to_default();
    EXPECT_EQ(transportType, c.transport);
    EXPECT_EQ(v_codec, c.v_codec);
    EXPECT_EQ(a_codec, c.a_codec);
    EXPECT_EQ(v_pid, c.v_pid);
    EXPECT_EQ(a_pid, c.a_pid);
    EXPECT_EQ(audio_track_count, 0);
    EXPECT_EQ(audio_track_pid[0], 0);
    EXPECT_EQ(audio_track_pid[1], 0);
    EXPECT_EQ(audio_sample_rate, 0u);
    EXPECT_EQ(audio_channel_count, 0);
}

const int kPs1 = NEXUS_TransportType_eMpeg1Ps, kPes = NEXUS_TransportType_eMpeg2Pes;

// Some rows differ in one input to isolate it. Kind 0 with type '1' gives MPEG-1 from transport 0
// but MPEG-2 from kPes, whereas an earlier transport of 5 in the kind 1 row does not prevent
// MPEG-1. With type '5' and preview 1, kind 0 gives MPEG-1 and kind 1 MPEG-2.
INSTANTIATE_TEST_SUITE_P(
    Kinds, StreamDefaults,
    ::testing::Values(
        DefaultCase{2, 0, '1', 0, NEXUS_TransportType_eAvi, NEXUS_VideoCodec_eMpeg4Part2, kMpeg, 1, 2},
        DefaultCase{3, 0, '1', 0, NEXUS_TransportType_eAsf, NEXUS_VideoCodec_eVc1SimpleMain, NEXUS_AudioCodec_eWmaStd,
                    1, 2},
        DefaultCase{0, 0, '1', 0, kPs1, NEXUS_VideoCodec_eMpeg1, kMpeg, 0xE0, 0xC0},
        DefaultCase{1, 5, '2', 0, kPs1, NEXUS_VideoCodec_eMpeg1, kMpeg, 0xE0, 0xC0},
        DefaultCase{0, 0, '3', 0, kPes, NEXUS_VideoCodec_eMpeg2, kMpeg, 0xE0, 0xC0},
        // A file already taken as MPEG-2 stays MPEG-2.
        DefaultCase{0, kPes, '1', 0, kPes, NEXUS_VideoCodec_eMpeg2, kMpeg, 0xE0, 0xC0},
        // The setup preview of a video file is MPEG-1, of a clip not.
        DefaultCase{0, 0, '5', 1, kPs1, NEXUS_VideoCodec_eMpeg1, kMpeg, 0xE0, 0xC0},
        DefaultCase{1, 0, '5', 1, kPes, NEXUS_VideoCodec_eMpeg2, kMpeg, 0xE0, 0xC0},
        // Other kinds keep their stream values; only the track list is emptied.
        DefaultCase{4, 7, '1', 0, 7, 99, 99, 99, 99}, DefaultCase{5, 7, '1', 0, 7, 99, 99, 99, 99}));

// The path of the player: a file the probe cannot describe falls back to the
// defaults of its kind.
TEST_F(MediaProbe, UnknownFileTakesTheDefaults) {
    root_.write("/mnt/net1/song/00012345.mpg", std::string(100000, '\x11'));
    g_video_type = 0;
    g_song_type = '1';
    // The result is stored before the defaults are applied because they depend on the transport
    // already set. Here 0 with kind 0 and type '1' leads to MPEG-1; a leftover kPes would lead to
    // MPEG-2.
    transportType = Media_Probe("/mnt/net1/song/00012345.mpg");
    ASSERT_EQ(transportType, 0);
    set_song_type_to_default();
    EXPECT_EQ(transportType, NEXUS_TransportType_eMpeg1Ps);
    EXPECT_EQ(v_pid, 0xE0);
    EXPECT_EQ(a_pid, 0xC0);
}

// The probe's own interface: the file stays the caller's, and the text is cut
// to the buffer.
TEST_F(MediaProbe, ProbeReadsThroughTheCallersFile) {
    std::string path = place("ts.ts");
    FILE* f = Box_fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // The parse starts with the file position at 1000, and must still recognise the stream and its
    // duration.
    fseek(f, 1000, SEEK_SET);
    bmedia_probe_t probe = bmedia_probe_create();
    bfile_io_read_t fd = bfile_stdio_read_attach(f);
    bmedia_probe_config config;
    bmedia_probe_default_cfg(&config);
    // The default type is unknown, so the parse has to find the transport stream type from the
    // file itself.
    EXPECT_EQ(config.type, bstream_mpeg_type_unknown);
    config.file_name = path.c_str();
    const bmedia_probe_stream* s = bmedia_probe_parse(probe, fd, &config);
    // The result is still read after the detach, so it must not depend on the reader.
    bfile_stdio_read_detach(fd);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->type, bstream_mpeg_type_ts);
    // The duration is in milliseconds: about 1.5 s, with 150 ms of tolerance either way.
    EXPECT_NEAR(double(s->duration), 1530.0, 150.0);
    // The count covers video as well as audio: here PIDs 0x100 and 0x101.
    EXPECT_EQ(s->ntracks, 2u);
    char small[16];
    // A 16-byte buffer holds 15 characters and the terminator. The return value is the length
    // actually written, not the length the full text would have had, as snprintf would return.
    int n = bmedia_stream_to_string(s, small, sizeof small);
    EXPECT_EQ(n, 15);
    EXPECT_EQ(strlen(small), 15u);
    // The stream is released through the probe that made it, so this must come before the probe is
    // destroyed.
    bmedia_probe_stream_free(probe, s);
    bmedia_probe_destroy(probe);
    // Reading a byte after detach, free and destroy shows that none of them closed the file, which
    // leaves the fclose to the caller.
    EXPECT_NE(fgetc(f), EOF);  // still open and readable
    fclose(f);
}

}  // namespace
