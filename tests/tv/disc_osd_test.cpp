// The disc mode's time step, track key and message timer: what they draw on
// the TV and what they ask of the decoders and the disc module.
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "disc/disc.h"
#include "nexus_media_host.h"
#include "nexus_memory.h"
#include "player/player.h"
#include "pump_test.h"
#include "tv_rig.h"

namespace {

class DiscOsd : public tvtest::TvRig {
  protected:
    void SetUp() override {
        TvRig::SetUp();
        NexusMediaHost_Reset();
        Host_SetClockSpeed(100);
        BKNI_CreateEvent(&event);
        videoDecoder = NEXUS_VideoDecoder_Open(0, nullptr);
        NEXUS_PlaypumpOpenSettings os;
        NEXUS_Playpump_GetDefaultOpenSettings(&os);
        os.fifoSize = 1 << 20;
        playpump = NEXUS_Playpump_Open(0, &os);
        NexusMediaHost_SetPlaypumpRate(10000);
        videoPidChannel = boxtest::StartPumpVideo(playpump, videoDecoder);
        g_playpump_start = 1;
        g_paused_flag = 0;
        g_video_type = 1;
        g_DVD_Mode = 1;
        CD_Flag = 2;
        g_DVD_Trick_Mode = 0;
        g_DVD_RepeatMode = 0;
        g_DVD_Show_Time = 0;
        g_DVD_cur_sec = 0;
        g_DVD_prev_sec = 0;
        g_DVD_cur_Timebase = 0;
        g_DVD_TotalSec = 10000;
        g_DVD_cell_end_time = 10000;
        spu_diaplay_index = spu_save_index = spu_clear_index = 0;
        // Two titles of one program chain of 5000 s and one of another; no disc files behind them.
        vob_num = 0;
        tmaps_index = 3;
        tmaps[0] = {0, 99, 100, 0, 5000, 0, 0, 100, 3000};
        tmaps[1] = {100, 199, 100, 0, 5000, 0, 0, 100, 2000};
        tmaps[2] = {200, 299, 100, 1, 4000, 5000, 0, 0, 4000};
        g_DVD_cur_cell = 0;
        Player_Reset_Disc_Time();
    }
    void TearDown() override {
        tmaps_index = 0;
        CellCount = 0;
        g_DVD_cur_cell = 0;
        g_DVD_Mode = 0;
        CD_Flag = 0;
        g_playpump_start = 0;
        NexusMediaHost_Reset();
        playpump = nullptr;
        videoDecoder = nullptr;
        audioDecoder = nullptr;
        audioPidChannel = videoPidChannel = nullptr;
        BKNI_DestroyEvent(event);
        TvRig::TearDown();
    }
    // Feeds bytes and waits until the transport took them all: the decoder's
    // time stamp then stands at bytes / 10000 s.
    void Play(size_t bytes) {
        void* b;
        size_t s;
        ASSERT_EQ(NEXUS_SUCCESS, NEXUS_Playpump_GetBuffer(playpump, &b, &s));
        ASSERT_GE(s, bytes);
        NEXUS_Playpump_WriteComplete(playpump, 0, bytes);
        ASSERT_TRUE(boxtest::WaitFor([&] {
            NEXUS_PlaypumpStatus st;
            NEXUS_Playpump_GetStatus(playpump, &st);
            return st.fifoDepth == 0;
        }));
    }
    // The same text drawn by itself at the same place, compared pixel for pixel.
    bool Shows(int x, int y, int w, int h, uint32_t fill, void (*draw)(uint16_t, uint16_t, uint32_t, uint32_t, const char*),
               int tx, int ty, const char* text) {
        std::vector<uint32_t> now(g_TV_surface_addr, g_TV_surface_addr + 720 * 480);
        ClearTv();
        TV_FillSurface(x, y, w, h, fill);
        draw(uint16_t(tx), uint16_t(ty), 0xffffffff, 0xff000000, text);
        bool ink = Ink(x, y, w, h) > 20;
        bool same = true;
        for (int yy = y; yy < y + h; ++yy)
            for (int xx = x; xx < x + w; ++xx) same = same && now[size_t(yy) * 720 + xx] == Px(xx, yy);
        std::copy(now.begin(), now.end(), g_TV_surface_addr);
        return ink && same;
    }
};

TEST_F(DiscOsd, PlayTimeFromTheDecoderAndItsDisplay) {
    Play(20000);  // two seconds: PTS 90000
    Get_Current_PlayTime();
    EXPECT_EQ(g_SongPlaySec, 2u);
    EXPECT_EQ(g_DVD_cur_sec, 2u);
    EXPECT_EQ(g_DVD_prev_sec, 2u);
    // The running time over the start of the cell, drawn when asked for.
    g_DVD_Show_Time = 1;
    g_DVD_cur_Timebase = 3723;
    Get_Current_PlayTime();
    EXPECT_EQ(g_DVD_cur_sec, 3725u);
    EXPECT_TRUE(Shows(530, 50, 138, 38, 0x50000000, show_str32, 535, 53, "01:02:05"));
    // The decoder second falling back ends the title: the next one's times take over.
    g_DVD_prev_sec = 5;
    g_DVD_cur_Timebase = 100;
    Get_Current_PlayTime();
    EXPECT_EQ(g_DVD_cur_cell, 1);
    EXPECT_EQ(g_DVD_cell_end_time, 5000u);
    EXPECT_EQ(g_DVD_cur_sec, 3725u);
    // So does the end second of the cell, one second early when it repeats.
    struct Case {
        int8_t repeat;
        uint32_t end;
        bool changed;
    } const cases[] = {{0, 102, true}, {0, 103, false}, {1, 103, true}, {1, 104, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.repeat) << " " << c.end);
        g_DVD_cur_cell = 0;
        g_DVD_cur_sec = 0;
        g_DVD_prev_sec = 0;
        g_DVD_cur_Timebase = 100;
        g_DVD_RepeatMode = c.repeat;
        g_DVD_cell_end_time = c.end;
        NEXUS_Playpump_Flush(playpump);  // a change of an earlier case flushed: the decoder second 2 again
        Play(20000);
        Get_Current_PlayTime();
        // A change puts the title map's end time in place: title 1's (5000) on, title 0's (3000) repeated.
        EXPECT_EQ(g_DVD_cell_end_time, c.changed ? (c.repeat ? 3000u : 5000u) : c.end);
        EXPECT_EQ(g_DVD_cur_cell, c.changed && !c.repeat ? 1 : 0);
        EXPECT_EQ(g_DVD_cur_sec, c.changed ? 0u : 102u);
    }
}

// The decoder's time is the last navigation pack's VOBU start or video PES
// PTS drained, moved on by the time played since.
TEST_F(DiscOsd, DecoderTimeFollowsTheStreamsTimeMarks) {
    auto write = [&](const std::vector<uint8_t>& bytes) {
        void* b;
        size_t s;
        ASSERT_EQ(NEXUS_SUCCESS, NEXUS_Playpump_GetBuffer(playpump, &b, &s));
        ASSERT_GE(s, bytes.size());
        memcpy(b, bytes.data(), bytes.size());
        NEXUS_Playpump_WriteComplete(playpump, 0, bytes.size());
        ASSERT_TRUE(boxtest::WaitFor([&] {
            NEXUS_PlaypumpStatus st;
            NEXUS_Playpump_GetStatus(playpump, &st);
            return st.fifoDepth == 0;
        }));
    };
    auto seconds = [&] {
        NEXUS_VideoDecoderStatus vs;
        NEXUS_VideoDecoder_GetStatus(videoDecoder, &vs);
        return double(vs.pts) / 45000.0;
    };
    auto be32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
    };
    // Navigation pack: private stream 2 at byte 38, PCI substream 0, VOBU_S_PTM at 57 (90 kHz).
    auto nav = [&](uint8_t substream, uint32_t seconds90k) {
        std::vector<uint8_t> b(2048, 0);
        b[0] = 0, b[1] = 0, b[2] = 1, b[3] = 0xBA;
        b[38] = 0, b[39] = 0, b[40] = 1, b[41] = 0xBF, b[44] = substream;
        be32(b, 57, seconds90k);
        return b;
    };
    write(nav(0, 7 * 90000));
    EXPECT_NEAR(seconds(), 7.0 + 2010 / 10000.0, 0.01) << "the mark, then 2010 bytes played at 10000 a second";
    write(nav(1, 50 * 90000));
    EXPECT_NEAR(seconds(), 7.0 + 4058 / 10000.0, 0.01) << "a DSI packet carries no time";
    // An MPEG-2 video PES header with a PTS of 20 s (90 kHz, marker bits set).
    std::vector<uint8_t> pes(1000, 0);
    const uint64_t pts = 20ull * 90000;
    const uint8_t head[] = {0, 0, 1, 0xE0, 0x03, 0xE0, 0x81, 0x80, 5,
                            uint8_t(0x21 | ((pts >> 29) & 0x0E)), uint8_t(pts >> 22), uint8_t(((pts >> 14) & 0xFE) | 1),
                            uint8_t(pts >> 7), uint8_t(((pts << 1) & 0xFE) | 1)};
    memcpy(pes.data() + 100, head, sizeof head);
    write(pes);
    EXPECT_NEAR(seconds(), 20.0 + 896 / 10000.0, 0.01);
    // A mark split over two writes still counts.
    auto split = nav(0, 33 * 90000);
    write(std::vector<uint8_t>(split.begin(), split.begin() + 40));
    EXPECT_LT(seconds(), 21.0);
    write(std::vector<uint8_t>(split.begin() + 40, split.end()));
    EXPECT_NEAR(seconds(), 33.0 + 2010 / 10000.0, 0.01);
    // A flushed decoder forgets the old mark: its time restarts from the data after the flush.
    NEXUS_Playpump_Flush(playpump);
    EXPECT_EQ(seconds(), 0.0);
    write(std::vector<uint8_t>(2048, 0));
    EXPECT_NEAR(seconds(), 2048 / 10000.0, 0.01) << "without a mark, the bytes played since the flush";
    write(nav(0, 3 * 90000));
    EXPECT_NEAR(seconds(), 3.0 + 2010 / 10000.0, 0.01) << "a jump back follows the stream";

    // A jump to a short title: the old title's 3 s must not be added to the
    // new one's start, or its 2 s end would pass and the title move on.
    g_DVD_cur_cell = 1;
    g_DVD_cur_Timebase = 0;
    g_DVD_TotalSec = g_DVD_cell_end_time = 2;
    g_DVD_cur_sec = g_DVD_prev_sec = 0;
    NEXUS_Playpump_Flush(playpump);
    write(std::vector<uint8_t>(4096, 0));
    Get_Current_PlayTime();
    EXPECT_EQ(g_DVD_cur_cell, 1) << "no time yet: the title plays on";
    EXPECT_EQ(g_DVD_cur_sec, 0u);
    write(nav(0, 1 * 90000));
    Get_Current_PlayTime();
    EXPECT_EQ(g_DVD_cur_cell, 1);
    EXPECT_EQ(g_DVD_cur_sec, 1u) << "the time from the new title's first mark";
}

TEST_F(DiscOsd, RewindAndFastForwardSteps) {
    Play(50000);  // five seconds
    // Each step waits for a new picture: the first call only notes the time stamp.
    // Past the start the previous title or track (of three: the last), past
    // the end the next; a seek inside title 0's 5000 s keeps it (no IFO: back
    // to its start), one past them makes title 1 current.
    struct Case {
        int8_t mode;
        int cd;
        uint32_t sec;
        int cell;
        unsigned flushes;
    } const cases[] = {
        {1, 2, 10, 2, 1}, {1, 2, 11, 0, 1}, {2, 2, 9989, 1, 2}, {2, 2, 9990, 1, 1}, {1, 1, 2, 2, 1}, {2, 1, 9998, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.mode) << " disc " << c.cd << " at " << c.sec);
        CD_Flag = c.cd;
        g_DVD_Trick_Mode = c.mode;
        CellCount = 3;
        for (int i = 0; i < 3; ++i) CellSector[i][0] = 1000000 * i, CellSector[i][1] = 1000000 * i + 999999;
        CurrentCell = g_DVD_cur_cell = 0;
        CurrentSector = 0;
        g_DVD_TotalSec = 10000;  // a title change of an earlier case set its own
        Play(10000);             // a flush of an earlier case left the decoder without a time
        // The time step keeps the second when the decoder second plus the cell start gives it.
        NEXUS_VideoDecoderStatus vs;
        NEXUS_VideoDecoder_GetStatus(videoDecoder, &vs);
        g_DVD_cur_Timebase = c.sec - vs.pts / 45000;
        g_DVD_cur_sec = c.sec;
        g_DVD_prev_sec = 0;
        Get_Current_PlayTime();
        Play(10000);
        NEXUS_VideoDecoder_GetStatus(videoDecoder, &vs);
        g_DVD_cur_Timebase = c.sec - vs.pts / 45000;
        uint64_t flushes = NexusMediaHost_Count("Playpump", "flush");
        Get_Current_PlayTime();
        EXPECT_EQ(g_DVD_cur_sec, 0u);
        EXPECT_EQ(g_DVD_cur_cell, c.cell);
        if (c.cd == 1) {
            EXPECT_EQ(CurrentCell, c.cell);
        }
        EXPECT_EQ(NexusMediaHost_Count("Playpump", "flush"), flushes + c.flushes);
        EXPECT_EQ(g_DVD_Trick_Mode, c.cell == 0 ? c.mode : 0) << "a title change ends trick play";
        g_DVD_Trick_Mode = 0;
        Get_Current_PlayTime();
    }
}

TEST_F(DiscOsd, AudioKeySkipsDtsAndKeepsOnePidChannel) {
    audioDecoder = NEXUS_AudioDecoder_Open(0, nullptr);
    const int32_t pids[3] = {0x80, 0x81, 0x82}, codecs[3] = {NEXUS_AudioCodec_eAc3, NEXUS_AudioCodec_eDts,
                                                              NEXUS_AudioCodec_eMpeg};
    memcpy(audio_track_pid, pids, sizeof pids);
    memcpy(audio_track_codec, codecs, sizeof codecs);
    audio_track_count = 3;
    current_track_no = 0;
    NEXUS_PlaypumpOpenPidChannelSettings pc;
    NEXUS_Playpump_GetDefaultOpenPidChannelSettings(&pc);
    pc.pidType = NEXUS_PidType_eAudio;
    audioPidChannel = NEXUS_Playpump_OpenPidChannel(playpump, 0x80, &pc);
    NEXUS_AudioDecoder_GetDefaultStartSettings(&audioProgram);
    audioProgram.codec = NEXUS_AudioCodec_eAc3;
    audioProgram.pidChannel = audioPidChannel;
    NEXUS_AudioDecoder_Start(audioDecoder, &audioProgram);
    g_audio_start = 1;
    auto audio_pid_channels = [] {
        size_t open = NexusMediaHost_Count("Playpump", "openPidChannel"), closed = NexusMediaHost_Count("Playpump", "closePidChannel");
        return open - closed;
    };
    const size_t before = audio_pid_channels();

    DVDSwitch_Audio();
    EXPECT_EQ(current_track_no, 2);
    NexusMediaHost_DecoderInfo d;
    ASSERT_TRUE(NexusMediaHost_AudioDecoder(0, &d));
    EXPECT_TRUE(d.started);
    EXPECT_EQ(d.pid, 0x82u);
    EXPECT_EQ(d.codec, int(NEXUS_AudioCodec_eMpeg));
    EXPECT_EQ(audio_pid_channels(), before) << "the old channel closed";
    EXPECT_TRUE(Shows(100, 200, 192, 48, 0xff0000ff, show_str48, 124, 200, (std::string(Track_Msg[0]) + "3").c_str()));
    EXPECT_EQ(JOBFlag1, 1);
    EXPECT_EQ(Clean_Sec, 3000);
    // Next: past the end to the AC-3 track.
    DVDSwitch_Audio();
    EXPECT_EQ(current_track_no, 0);
    ASSERT_TRUE(NexusMediaHost_AudioDecoder(0, &d));
    EXPECT_EQ(d.pid, 0x80u);
    EXPECT_EQ(audio_pid_channels(), before);
    EXPECT_EQ(NexusMediaHost_OutputInput(NexusMediaHost_Spdif), "") << "no S/PDIF input for AC-3";

    // One track: the vocal side changes; a value other than 1 or 2 shows the box only.
    audio_track_count = 1;
    struct Case {
        int flag, after;
        const char* text;
    } const cases[] = {{1, 2, DVDMode_Msg[2]}, {2, 1, DVDMode_Msg[3]}, {4, 4, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        ClearTv();
        g_audio_flag = c.flag;
        DVDSwitch_Audio();
        EXPECT_EQ(g_audio_flag, c.after);
        EXPECT_EQ(Count(100, 200, 192, 48, 0xff0000ff) > 192 * 48 / 2, true);
        if (c.text) {
            EXPECT_TRUE(Shows(100, 200, 192, 48, 0xff0000ff, show_str48, 124, 200, c.text));
        } else {
            EXPECT_EQ(Ink(100, 200, 192, 48), 0);
        }
    }
    g_audio_start = 0;
}

TEST_F(DiscOsd, MessageTimerClearsAfterItsTime) {
    Host_SetClockSpeed(1);
    strcpy(subtitle_Language[1], "English");
    subtitle_no = 1;
    struct Case {
        int flag, width;
    } const cases[] = {{1, 192}, {2, 24 * 7}, {3, 24 * int(strlen(DVDMode_Msg[6]))}, {5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        TV_FillSurface(100, 200, 300, 48, 0xff0000ff);
        JOBFlag1 = uint8_t(c.flag);
        JOBStep1 = 0;
        Clean_Sec = 50;
        DVDCheck_Job();
        EXPECT_EQ(JOBStep1, 1);
        DVDCheck_Job();
        EXPECT_EQ(JOBFlag1, c.flag) << "not yet";
        Host_SleepMs(60);
        DVDCheck_Job();
        EXPECT_EQ(JOBFlag1, 0);
        EXPECT_EQ(JOBStep1, 0);
        EXPECT_EQ(Count(100, 200, 300, 48, 0xff0000ff), (300 - c.width) * 48);
    }
}

TEST_F(DiscOsd, PauseAndStartOnlyOnce) {
    Player_Start();
    EXPECT_EQ(NexusMediaHost_Count("Playpump", "play"), 0u) << "not paused: nothing";
    Player_Pause();
    Player_Pause();
    EXPECT_EQ(g_paused_flag, 1);
    EXPECT_EQ(NexusMediaHost_Count("Playpump", "pause"), 1u);
    NexusMediaHost_DecoderInfo d;
    ASSERT_TRUE(NexusMediaHost_VideoDecoder(0, &d));
    EXPECT_EQ(d.trickRate, 0);
    Player_Start();
    EXPECT_EQ(g_paused_flag, 0);
    ASSERT_TRUE(NexusMediaHost_VideoDecoder(0, &d));
    EXPECT_EQ(d.trickRate, NEXUS_NORMAL_DECODE_RATE);
    EXPECT_EQ(NexusMediaHost_Count("Playpump", "play"), 1u);
    uint64_t flushes = NexusMediaHost_Count("Playpump", "flush");
    Player_Flush();
    EXPECT_EQ(NexusMediaHost_Count("Playpump", "flush"), flushes + 1);
    EXPECT_EQ(NexusMediaHost_Count("VideoDecoder", "flush", 0), 1u);
}

}  // namespace

namespace {

// A subtitle of 1 s PTS shown 500 ms and cleared 2000 ms after it, by the
// decoder's time stamp seen at each play-time update.
TEST_F(DiscOsd, SubtitleShownAndClearedAtItsTimes) {
    subtitle_count = 1;
    subtitle_ID[0] = 0x20;
    subtitle_no = 0;
    Subpicture_Palette[1][0] = Subpicture_Palette[1][1] = Subpicture_Palette[1][2] = 0xFF;
    SpuUnit& u = spu_data[0];
    u = SpuUnit{};
    u.Stream_ID = 0x20;
    u.PTS = 90000;
    u.start = 500, u.stop = 2000;
    u.left = 100, u.right = 103, u.top = u.bottom = 300;
    u.contrast[1] = 15, u.colour[1] = 1;
    void* bitmap = nullptr;
    ASSERT_EQ(NEXUS_Memory_Allocate(4, nullptr, &bitmap), NEXUS_SUCCESS);
    memset(bitmap, 1, 4);
    u.subtitle_data = static_cast<uint8_t*>(bitmap);
    spu_save_index = 1;
    struct Step {
        size_t bytes;  // played on: 10000 bytes a second
        bool shown;
    } const steps[] = {{14000, false}, {2000, true}, {13000, true}, {2000, false}};
    double at = 0;
    for (const Step& s : steps) {
        Play(s.bytes);
        at += double(s.bytes) / 10000;
        SCOPED_TRACE(at);
        Get_Current_PlayTime();
        EXPECT_EQ(Px(101, 300), s.shown ? 0xFFFFFFFFu : 0u);
    }
    EXPECT_EQ(spu_data[0].subtitle_data, nullptr);
    subtitle_count = 0;
    Empty_DVD_Subtitles(true);
}

}  // namespace
