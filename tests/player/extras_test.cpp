// The player's second path and disc feeding, on objects the cases open
// themselves: effect sounds into PCM playback 1, the second display's clip on
// video decoder 1, and the playpump feeding of disc titles.
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "box_test.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "disc/disc.h"
#include "host.h"
#include "import/import.h"
#include "kx20_vga/kx20_vga.h"
#include "nexus_host.h"
#include "nexus_media_host.h"
#include "player/player.h"
#include "player_rig.h"
#include "pump_test.h"
#include "tv/tv.h"

namespace {

std::string bytes_of(const std::string& host_path) {
    std::ifstream f(host_path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// FNV-1a with the host media layer's basis.
uint64_t fnv(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

class Extras : public ::testing::Test {
  protected:
    void SetUp() override {
        static bool up = false;
        if (!up) {
            up = true;
            Box_mkdir("/sys/kx20", 0755);
            root_.write(NexusHost_HdmiSinkPath(), "connected 720p\n");
            Platform_Initial();
            video_format_switch(4);
        }
        NexusMediaHost_Reset();
        Host_SetClockSpeed(100);
        BKNI_CreateEvent(&event);
        BKNI_CreateEvent(&event_effect);
        Device_Effect_Flag = 0;
        g_second_decoder_start = 0;
        g_qifen_running_flag = 0;
        song_restart = 0;
        g_video_type = 1;
        g_wav_flag = 0;
        g_play_mp3_flag = 0;
        g_vga_preview_flag = 0;
        g_preview_playing = 0;
        g_BG_play_flag = 0;
        g_proc_preview_flag = 0;
        g_BG_paused_flag = 0;
        audio_sample_rate = 44100;
        g_DVD_Mode = 0;
        CD_Flag = 0;
        g_DVD_Trick_Mode = 0;
        g_ir_key_received = 0;
        stop_flag = 0;
        read_byte = 0;
        vob_no = vob_num = 0;
    }
    void TearDown() override {
        if (g_file_effect) fclose(g_file_effect);
        g_file_effect = nullptr;
        if (file_vob) fclose(file_vob);
        file_vob = nullptr;
        vga_BG_video_stop_();
        if (audioPlayback2) NEXUS_AudioPlayback_Close(audioPlayback2);
        audioPlayback2 = nullptr;
        if (playpump) NEXUS_Playpump_Close(playpump);
        playpump = nullptr;
        if (videoDecoder) NEXUS_VideoDecoder_Close(videoDecoder);
        videoDecoder = nullptr;
        if (audioDecoder2) NEXUS_AudioDecoder_Close(audioDecoder2);
        audioDecoder2 = nullptr;
        BKNI_DestroyEvent(event);
        BKNI_DestroyEvent(event_effect);
        EXPECT_EQ(ptest::Violations(), "");
        Host_SetClockSpeed(1);
    }
    void place(const std::string& fixture, const std::string& box_path) {
        boxtest::PlaceFile(root_, ptest::Fixture(fixture), box_path);
    }
    // PCM playback 1 started as the player starts it for a song; fifo bytes.
    void open_pcm(size_t fifo) {
        NEXUS_AudioPlaybackOpenSettings os;
        NEXUS_AudioPlayback_GetDefaultOpenSettings(&os);
        os.fifoSize = fifo;
        audioPlayback2 = NEXUS_AudioPlayback_Open(1, &os);
        NEXUS_AudioPlaybackStartSettings ss;
        NEXUS_AudioPlayback_GetDefaultStartSettings(&ss);
        ss.sampleRate = 44100;
        ss.bitsPerSample = 16;
        ss.signedData = true;
        ss.stereo = true;
        ss.dataCallback = NEXUS_CallbackDesc{data_callback, event_effect, 0};
        ASSERT_EQ(NEXUS_SUCCESS, NEXUS_AudioPlayback_Start(audioPlayback2, &ss));
        // The start's own callback (the whole FIFO free) runs now, not late on a
        // loaded machine where it would end an effect the case is still checking.
        ASSERT_TRUE(NexusMediaHost_DrainCallbacks());
    }
    // The requester on its own thread while this thread feeds as the player does;
    // on the real-time clock, as the requester's 100 ms wait is a real hand-over.
    void request_while_feeding(int n, int turns) {
        Host_SetClockSpeed(1);
        std::atomic<bool> done{false};
        std::thread requester([&] {
            proc_qifen(n);
            done = true;
        });
        while (!done) {
            FillDataForAudioPlayback_Second();
            Host_SleepMs(1);
        }
        requester.join();
        for (int i = 0; i < turns; ++i) FillDataForAudioPlayback_Second();
    }
    NexusMediaHost_PcmInfo pcm() {
        NexusMediaHost_PcmInfo p{};
        EXPECT_TRUE(NexusMediaHost_Pcm(1, &p));
        return p;
    }

    boxtest::TempRoot root_;
};

// ---------------------------------------------------------------------------
// Effect sounds.

TEST_F(Extras, EffectFileReachesPcmPlaybackAfterItsHeader) {
    place("effect.wav", "/mnt/vod_tarn/effect/effect02.wav");
    open_pcm(524288);
    g_qifen_running_flag = 1;
    request_while_feeding(2, 5);
    EXPECT_EQ(Device_Effect_Flag, 0);
    for (int i = 0; i < 100 && g_file_effect; ++i) FillDataForAudioPlayback_Second();
    EXPECT_EQ(g_file_effect, nullptr) << "closed at its end";
    const std::string samples = bytes_of(ptest::Fixture("effect.wav")).substr(44);
    NexusMediaHost_PcmInfo p = pcm();
    EXPECT_EQ(p.committed, samples.size());
    EXPECT_EQ(p.checksum, fnv(samples));
    EXPECT_EQ(g_qifen_running_flag, 2);
    // The playback's data callback turns 2 into 0.
    data_callback(event_effect, 0);
    EXPECT_EQ(g_qifen_running_flag, 0);
}

TEST_F(Extras, EffectRequestEdgeCases) {
    place("effect_44.wav", "/mnt/vod_tarn/effect/effect01.wav");
    place("effect.wav", "/mnt/vod_tarn/effect/effect03.wav");
    open_pcm(4096);  // not connected: it never drains, so a long file stays open

    // A bare header: nothing plays and the file ends at the next step.
    g_qifen_running_flag = 1;
    request_while_feeding(1, 2);
    EXPECT_EQ(g_file_effect, nullptr);
    EXPECT_EQ(pcm().committed, 0u);
    EXPECT_EQ(g_qifen_running_flag, 2);

    // A missing file: the requester does not ask; a request already made is cleared.
    request_while_feeding(4, 2);
    EXPECT_EQ(Device_Effect_Flag, 0);
    EXPECT_EQ(g_file_effect, nullptr);
    snprintf(g_file_effect_path, sizeof g_file_effect_path, "/mnt/vod_tarn/effect/effect09.wav");
    Device_Effect_Flag = 1;
    FillDataForAudioPlayback_Second();
    EXPECT_EQ(Device_Effect_Flag, 0);
    EXPECT_EQ(g_file_effect, nullptr);

    // Only 44.1 and 48 kHz songs have effect files.
    audio_sample_rate = 32000;
    request_while_feeding(3, 2);
    EXPECT_EQ(g_file_effect, nullptr);
    audio_sample_rate = 44100;

    // The next request works; one made while it plays is not taken and lapses.
    request_while_feeding(3, 3);
    ASSERT_NE(g_file_effect, nullptr);
    FILE* playing = g_file_effect;
    uint32_t t0 = Host_MonotonicMs();
    request_while_feeding(1, 1);
    EXPECT_GE(Host_MonotonicMs() - t0, 100u) << "the requester waited its 100 ms";
    EXPECT_EQ(Device_Effect_Flag, 0);
    EXPECT_EQ(g_file_effect, playing);
    EXPECT_EQ(pcm().committed, 4096u);

    // A stop while a request is pending cancels it and releases nothing.
    Device_Effect_Flag = 1;
    auto before = NexusMediaHost_LiveObjects();
    Stop_Second_AudioDecoder();
    EXPECT_EQ(Device_Effect_Flag, 0);
    EXPECT_EQ(NexusMediaHost_LiveObjects(), before);

    // While the second path is busy or a song restarts, no request is made.
    for (int busy : {0, 1}) {
        g_second_decoder_start = uint8_t(busy);
        song_restart = int8_t(1 - busy);
        uint32_t t = Host_MonotonicMs();
        proc_qifen(3);
        EXPECT_LT(Host_MonotonicMs() - t, 90u) << "no 100 ms wait";
        EXPECT_EQ(Device_Effect_Flag, 0);
    }
}

TEST_F(Extras, CompressedEffectOnTheSecondPathAndItsRelease) {
    place("mp3.mp3", "/mnt/vod_tarn/effect/effect02.mp3");
    g_video_type = 4;
    audioDecoder2 = NEXUS_AudioDecoder_Open(1, nullptr);
    auto before = NexusMediaHost_LiveObjects();
    Device_Effect_Flag = 2;
    Start_Second_AudioDecoder();
    EXPECT_EQ(Device_Effect_Flag, 15);
    EXPECT_EQ(g_second_decoder_start, 1);
    NexusMediaHost_PlaybackInfo pb;
    ASSERT_TRUE(NexusMediaHost_Playback(1, &pb));
    EXPECT_EQ(pb.path, "/mnt/vod_tarn/effect/effect02.mp3");
    NexusMediaHost_DecoderInfo d;
    ASSERT_TRUE(NexusMediaHost_AudioDecoder(1, &d));
    EXPECT_TRUE(d.started);
    // A second start while it plays only drops the request.
    Start_Second_AudioDecoder();
    EXPECT_EQ(Device_Effect_Flag, 0);
    Device_Effect_Flag = 15;
    // Its end releases the path through the callback.
    ASSERT_TRUE(NexusMediaHost_EndOfStream(1));
    ASSERT_TRUE(NexusMediaHost_DrainCallbacks());
    EXPECT_EQ(Device_Effect_Flag, 0);
    EXPECT_EQ(g_second_decoder_start, 0);
    EXPECT_EQ(NexusMediaHost_LiveObjects(), before);
    ASSERT_TRUE(NexusMediaHost_AudioDecoder(1, &d));
    EXPECT_FALSE(d.started);

    // Its end while another thread holds the path (as a clip's release does, whose
    // closes wait for the running callback): the callback does not wait for the
    // path; the player's next turn releases it.
    Device_Effect_Flag = 2;
    Start_Second_AudioDecoder();
    ASSERT_EQ(Device_Effect_Flag, 15);
    {
        std::lock_guard<std::recursive_mutex> busy(g_second_path_mutex);
        ASSERT_TRUE(NexusMediaHost_EndOfStream(1));
        ASSERT_TRUE(NexusMediaHost_DrainCallbacks(2000)) << "the callback waited for the path";
        EXPECT_EQ(Device_Effect_Flag, 15);
    }
    Player_Serve_Second_Path();
    EXPECT_EQ(Device_Effect_Flag, 0);
    EXPECT_EQ(g_second_decoder_start, 0);
    EXPECT_EQ(NexusMediaHost_LiveObjects(), before);
    Player_Serve_Second_Path();  // served once
    EXPECT_EQ(Device_Effect_Flag, 0);
}

// ---------------------------------------------------------------------------
// The second display's clip.

NEXUS_VideoWindowSettings preview_window() {
    NEXUS_VideoWindowSettings ws{};
    EXPECT_NE(g_window_VGA_Preview, nullptr);
    if (g_window_VGA_Preview) NEXUS_VideoWindow_GetSettings(g_window_VGA_Preview, &ws);
    return ws;
}

void request(const char* path, int flag) {
    snprintf(g_play_preview_path, sizeof g_play_preview_path, "%s", path);
    g_vga_preview_flag = flag;
    Proc_PlayerPreview();
}

TEST_F(Extras, PreviewWindowsByKind) {
    place("mpeg1.mpg", "/mnt/vod_tarn/preview/a.mpg");
    place("hd1080.mpg", "/mnt/vod_tarn/preview/hd.mpg");
    auto before = NexusMediaHost_LiveObjects();

    // A high-definition preview is refused and opens nothing.
    request("/mnt/vod_tarn/preview/hd.mpg", 1);
    EXPECT_EQ(g_vga_preview_flag, 4);
    EXPECT_EQ(NexusMediaHost_LiveObjects(), before);
    // A clip that cannot be opened ends the same way.
    request("/mnt/vod_tarn/preview/none.mpg", 1);
    EXPECT_EQ(g_vga_preview_flag, 4);
    EXPECT_EQ(NexusMediaHost_LiveObjects(), before);

    struct Case {
        const char* what;
        const char* path;
        int proc_flag, bg;
        int x, y, w, h, z;
        NEXUS_PlaybackLoopMode end;
    } const cases[] = {
        {"song preview", "/mnt/vod_tarn/preview/a.mpg", 0, 0, 100, 200, 320, 180, 3, NEXUS_PlaybackLoopMode_eLoop},
        {"full-size clip", "/mnt/vod_tarn/preview/a.mpg", -1, 0, 40, 60, 720, 480, 3, NEXUS_PlaybackLoopMode_ePause},
        {"background, even in high definition", "/mnt/vod_tarn/preview/hd.mpg", 0, 1, 0, 0, 1280, 720, 0,
         NEXUS_PlaybackLoopMode_eLoop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_proc_preview_flag = c.proc_flag;
        g_BG_play_flag = c.bg;
        g_preview_x = c.bg ? 33 : c.x;
        g_preview_y = c.bg ? 44 : c.y;
        request(c.path, 1);
        EXPECT_EQ(g_vga_preview_flag, 3);
        EXPECT_EQ(g_preview_playing, 1);
        NEXUS_VideoWindowSettings ws = preview_window();
        EXPECT_TRUE(ws.visible);
        EXPECT_EQ(ws.position.x, c.x);
        EXPECT_EQ(ws.position.y, c.y);
        EXPECT_EQ(ws.position.width, c.w);
        EXPECT_EQ(ws.position.height, c.h);
        EXPECT_EQ(int(ws.zorder), c.z);
        EXPECT_EQ(NexusMediaHost_VideoInputDecoder(NEXUS_VideoDecoder_GetConnector(videoDecoder1)), 1);
        NexusMediaHost_PlaybackInfo pb;
        ASSERT_TRUE(NexusMediaHost_Playback(1, &pb));
        EXPECT_EQ(pb.path, c.path);
        EXPECT_EQ(pb.endOfStreamAction, c.end);
        NexusMediaHost_DecoderInfo d;
        ASSERT_TRUE(NexusMediaHost_VideoDecoder(1, &d));
        EXPECT_TRUE(d.started);
        EXPECT_EQ(NexusMediaHost_Count("AudioDecoder", "start"), 0u) << "the clip is silent";
        if (c.proc_flag == -1) {
            ASSERT_TRUE(NexusMediaHost_EndOfStream(1));
            ASSERT_TRUE(NexusMediaHost_DrainCallbacks());
            EXPECT_EQ(g_preview_playing, 2) << "the advert page's next clip";
        }
        g_preview_playing = 1;
        // The stop request releases everything.
        g_vga_preview_flag = 2;
        Proc_PlayerPreview();
        EXPECT_EQ(g_vga_preview_flag, 0);
        EXPECT_EQ(g_preview_playing, 0);
        EXPECT_EQ(NexusMediaHost_LiveObjects(), before);
        EXPECT_EQ(videoDecoder1, nullptr);
    }
}

TEST_F(Extras, TheClassicPreviewExitStopsThePlayersPreview) {
    place("mpeg1.mpg", "/mnt/vod_tarn/preview/a.mpg");
    auto before = NexusMediaHost_LiveObjects();
    g_preview_x = 100;
    g_preview_y = 200;
    request("/mnt/vod_tarn/preview/a.mpg", 1);
    ASSERT_EQ(g_vga_preview_flag, 3);
    g_align = 0;
    g_preview_width_step = 80;
    g_preview_alpha = 127;
    // The window shrinks on the closer's thread while this one takes the player's
    // turns, on the real-time clock: the closer's wait is a real hand-over.
    Host_SetClockSpeed(1);
    std::atomic<bool> done{false};
    std::thread closer([&] {
        Preview_Exit();
        done = true;
    });
    while (!done) {
        Proc_PlayerPreview();
        Host_SleepMs(1);
    }
    closer.join();
    EXPECT_EQ(g_vga_preview_flag, 0) << "the player took the stop";
    EXPECT_EQ(g_preview_playing, 0);
    EXPECT_EQ(NexusMediaHost_LiveObjects(), before) << "the preview's decoder and playback released";
    EXPECT_EQ(videoDecoder1, nullptr);
    EXPECT_EQ(g_preview_alpha, 127);
    EXPECT_EQ(g_preview_width_step, 0);
}

TEST_F(Extras, PreviewAgainstTheMp3SongAndAnotherClip) {
    place("mpeg1.mpg", "/mnt/vod_tarn/preview/a.mpg");
    place("mpeg2.mpg", "/mnt/vod_tarn/preview/b.mpg");
    auto before = NexusMediaHost_LiveObjects();
    // The MP3 song's sound holds the second path.
    g_second_decoder_start = 1;
    request("/mnt/vod_tarn/preview/a.mpg", 1);
    EXPECT_EQ(g_vga_preview_flag, 5);
    EXPECT_EQ(NexusMediaHost_LiveObjects(), before);
    g_second_decoder_start = 0;

    // A new clip releases the old one before it opens anything of its own.
    request("/mnt/vod_tarn/preview/a.mpg", 1);
    ASSERT_EQ(g_vga_preview_flag, 3);
    NexusMediaHost_ClearEvents();
    request("/mnt/vod_tarn/preview/b.mpg", 1);
    EXPECT_EQ(g_vga_preview_flag, 3);
    auto events = NexusMediaHost_Events();
    auto at = [&](const char* object, const char* op) {
        for (size_t i = 0; i < events.size(); ++i)
            if (events[i].object == object && events[i].op == op) return int(i);
        return -1;
    };
    ASSERT_GE(at("VideoDecoder", "close"), 0);
    EXPECT_LT(at("VideoDecoder", "close"), at("VideoDecoder", "open"));
    EXPECT_LT(at("Playback", "stop"), at("FilePlay", "open"));
    NexusMediaHost_PlaybackInfo pb;
    ASSERT_TRUE(NexusMediaHost_Playback(1, &pb));
    EXPECT_EQ(pb.path, "/mnt/vod_tarn/preview/b.mpg");

    // A mood sound still wanted is stopped first.
    Device_Effect_Flag = 1;
    // A stop while an MP3 song plays only resets the words: the clip's objects stay.
    g_video_type = 4;
    g_vga_preview_flag = 2;
    Proc_PlayerPreview();
    EXPECT_EQ(Device_Effect_Flag, 0);
    EXPECT_EQ(g_vga_preview_flag, 0);
    EXPECT_NE(videoDecoder1, nullptr);
    g_video_type = 1;

    // The direct stop: released; with nothing open it does nothing; with the MP3
    // sound on the second path it only resets the words.
    vga_BG_video_stop_();
    EXPECT_EQ(NexusMediaHost_LiveObjects(), before);
    NexusMediaHost_ClearEvents();
    vga_BG_video_stop_();
    EXPECT_EQ(NexusMediaHost_Count("VideoDecoder", "stop") + NexusMediaHost_Count("Playback", "stop"), 0u);
    request("/mnt/vod_tarn/preview/a.mpg", 1);
    g_second_decoder_start = 1;
    vga_BG_video_stop_();
    EXPECT_EQ(g_vga_preview_flag, 0);
    EXPECT_EQ(g_preview_playing, 0);
    EXPECT_NE(videoDecoder1, nullptr);
    g_second_decoder_start = 0;
}

TEST_F(Extras, BackgroundPausesAndResumesOnceEach) {
    place("mpeg1.mpg", "/mnt/vod_tarn/BG.mpg");
    g_BG_play_flag = 1;
    request("/mnt/vod_tarn/BG.mpg", 1);
    ASSERT_EQ(g_vga_preview_flag, 3);
    NexusMediaHost_ClearEvents();
    vga_3th_resume_BG();  // not paused: nothing
    EXPECT_EQ(NexusMediaHost_Count("VideoDecoder", "trick") + NexusMediaHost_Count("Playpump", "play"), 0u);
    vga_3th_pause_BG();
    vga_3th_pause_BG();
    EXPECT_EQ(g_BG_paused_flag, 1);
    NexusMediaHost_DecoderInfo d;
    ASSERT_TRUE(NexusMediaHost_VideoDecoder(1, &d));
    EXPECT_EQ(d.trickRate, 0);
    EXPECT_EQ(NexusMediaHost_Count("Playpump", "pause", 1), 1u);
    vga_3th_resume_BG();
    ASSERT_TRUE(NexusMediaHost_VideoDecoder(1, &d));
    EXPECT_EQ(d.trickRate, NEXUS_NORMAL_DECODE_RATE);
    EXPECT_EQ(g_BG_paused_flag, 0);
    // While an MP3 song plays the calls leave the video alone.
    g_play_mp3_flag = 1;
    vga_3th_pause_BG();
    EXPECT_EQ(g_BG_paused_flag, 0);
    g_play_mp3_flag = 0;

    // What the second display shows: a song preview's window beside the list.
    vga_BG_video_stop_();
    g_BG_play_flag = 0;
    g_preview_x = 100;
    g_preview_y = 200;
    request("/mnt/vod_tarn/BG.mpg", 1);
    ASSERT_EQ(g_vga_preview_flag, 3);
    std::string reply = NexusHost_Screenshot("vga composed /tmp/preview_window");
    ASSERT_EQ(reply, "ok " + root_.path("/tmp/preview_window.png"));
    std::vector<uint32_t> pic;
    int w = 0, h = 0;
    ASSERT_TRUE(NexusHost_ReadPng(root_.path("/tmp/preview_window.png"), &pic, &w, &h));
    ASSERT_EQ(w, 1280);
    std::string keep = std::string(KX20_BINARY_DIR) + "/tests/player_shots";
    mkdir(keep.c_str(), 0755);
    NexusHost_WritePng(keep + "/preview_window.png", pic.data(), w, h);
    // Window 0 is framed green: its edges at x 100 and 419, y 200 and 379, and not beyond.
    auto green = [&](int x, int y) {
        uint32_t p = pic[size_t(y) * 1280 + x];
        return (p >> 8 & 0xFF) >= 0xB0 && (p >> 16 & 0xFF) < 0x40 && (p & 0xFF) < 0x40;
    };
    EXPECT_TRUE(green(100, 290));
    EXPECT_TRUE(green(419, 290));
    EXPECT_TRUE(green(260, 200));
    EXPECT_TRUE(green(260, 379));
    EXPECT_FALSE(green(260, 290)) << "inside";
    EXPECT_FALSE(green(98, 290));
    EXPECT_FALSE(green(421, 290));
}

// ---------------------------------------------------------------------------
// Disc feeding.

class DiscFeed : public Extras {
  protected:
    void SetUp() override {
        Extras::SetUp();
        videoDecoder = NEXUS_VideoDecoder_Open(0, nullptr);
    }
    void open_pump(size_t fifo) {
        NEXUS_PlaypumpOpenSettings os;
        NEXUS_Playpump_GetDefaultOpenSettings(&os);
        os.fifoSize = fifo;
        playpump = NEXUS_Playpump_Open(0, &os);
        ASSERT_NE(playpump, nullptr);
    }
    size_t queued() {
        NEXUS_PlaypumpStatus st{};
        NEXUS_Playpump_GetStatus(playpump, &st);
        return st.fifoDepth;
    }
    void vobs(const std::vector<std::pair<const char*, const char*>>& files) {
        vob_num = int(files.size());
        for (size_t i = 0; i < files.size(); ++i) {
            memset(&strvob[i], 0, sizeof strvob[i]);
            snprintf(strvob[i].name, sizeof strvob[i].name, "%s", files[i].first);
            strvob[i].title = 1;
            place(files[i].second, std::string("/mnt/cdrom/video_ts/") + files[i].first);
        }
    }
    void open_at_end(int entry) {
        vob_no = entry;
        file_vob = Box_fopen((std::string("/mnt/cdrom/video_ts/") + strvob[entry].name).c_str(), "rb");
        ASSERT_NE(file_vob, nullptr);
        fseek(file_vob, 0, SEEK_END);
    }
};

TEST_F(DiscFeed, BlocksAreEvenAndAtMost32KiB) {
    vobs({{"VTS_01_1.VOB", "vob_3m.vob"}});
    g_DVD_Mode = 1;
    CD_Flag = 2;
    struct Case {
        size_t fifo, prefill, expect;
    } const cases[] = {{100000, 0, 32768}, {100003, 100000, 2}, {32769, 0, 32768}, {4000, 0, 4000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fifo - c.prefill);
        open_pump(c.fifo);
        if (c.prefill) {
            void* b;
            size_t s;
            NEXUS_Playpump_GetBuffer(playpump, &b, &s);
            NEXUS_Playpump_WriteComplete(playpump, 0, c.prefill);
        }
        vob_no = 0;
        file_vob = Box_fopen("/mnt/cdrom/video_ts/VTS_01_1.VOB", "rb");
        read_byte = 0;
        FillDataForPlaypump();
        EXPECT_EQ(queued() - c.prefill, c.expect);
        EXPECT_EQ(read_byte, c.expect);
        EXPECT_EQ(ftell(file_vob), long(c.expect));
        fclose(file_vob);
        file_vob = nullptr;
        NEXUS_Playpump_Close(playpump);
        playpump = nullptr;
    }
}

TEST_F(DiscFeed, ChainSkipsSmallFilesAndWraps) {
    vobs({{"VTS_01_1.VOB", "vob_3m.vob"}, {"VTS_01_2.VOB", "vob_1m.vob"}, {"VTS_01_3.VOB", "vob_3m.vob"}});
    g_DVD_Mode = 1;
    CD_Flag = 2;
    // The title set's IFO: one sub-picture stream, language "en".
    std::string ifo(0x300, '\0');
    ifo[0x255] = 1;
    ifo[0x256] = 1, ifo[0x258] = 'e', ifo[0x259] = 'n';
    root_.write("/mnt/cdrom/video_ts/vts_01_0.ifo", ifo);
    g_DVD_cur_cell = 0;
    tmaps[0].ifoflag = 0;
    subtitle_count = 0;
    subtitle_Language[0][0] = 0;
    open_pump(100000);
    open_at_end(0);
    FillDataForPlaypump();
    EXPECT_EQ(vob_no, 2) << "the 1 MiB file is skipped";
    ASSERT_NE(file_vob, nullptr);
    EXPECT_EQ(ftell(file_vob), 0);
    EXPECT_EQ(read_byte, 0u);
    EXPECT_EQ(subtitle_count, 1) << "the subtitle streams are read again for the new file";
    EXPECT_STREQ(subtitle_Language[0], "\xD3\xA2\xD3\xEF");
    // From the last file back to the first.
    fseek(file_vob, 0, SEEK_END);
    FillDataForPlaypump();
    EXPECT_EQ(vob_no, 0);
    EXPECT_EQ(g_ir_key_received, 0);
    subtitle_count = 0;
}

TEST_F(DiscFeed, OnlySmallFilesEndTheDiscModeAfterOnePass) {
    vobs({{"VTS_01_1.VOB", "vob_1m.vob"}, {"VTS_01_2.VOB", "vob_1m.vob"}});
    g_DVD_Mode = 1;
    CD_Flag = 2;
    open_pump(100000);
    open_at_end(0);
    FillDataForPlaypump();
    EXPECT_EQ(g_ir_key_received, KEY_DISC_MODE);
    EXPECT_EQ(vob_no, 0);
}

TEST_F(DiscFeed, TitlePlayedAsSongRestartsItsRangeOnceShown) {
    vobs({{"VTS_01_1.VOB", "vob_1m.vob"}});
    snprintf(g_play_path, sizeof g_play_path, "/mnt/cdrom/video_ts/VTS_01_1.VOB");
    CD_Flag = 2;
    g_DVD_Mode = 0;
    open_pump(65536);
    NexusMediaHost_SetPlaypumpRate(100000);
    boxtest::StartPumpVideo(playpump, videoDecoder);

    // The range ends inside the file: restart at its start when the count reaches the end.
    cdrom_song_start_addr = 4096;
    cdrom_song_end_addr = 4096 + 40000;
    file_vob = Box_fopen(g_play_path, "rb");
    fseek(file_vob, 4096, SEEK_SET);
    FillDataForPlaypump();
    EXPECT_EQ(read_byte, 32768u);
    uint64_t flushes = NexusMediaHost_Count("Playpump", "flush");
    FillDataForPlaypump();
    EXPECT_EQ(read_byte, 0u);
    EXPECT_EQ(ftell(file_vob), 4096);
    EXPECT_EQ(NexusMediaHost_Count("Playpump", "flush"), flushes + 1);

    // The file ends before the range: the pictures queued are shown first.
    cdrom_song_end_addr = int64_t(1) << 40;
    fseek(file_vob, 0, SEEK_END);
    FillDataForPlaypump();  // nothing read: wait, then restart
    EXPECT_EQ(ftell(file_vob), 4096);
    EXPECT_EQ(read_byte, 0u);
    EXPECT_EQ(NexusMediaHost_Count("Playpump", "flush"), flushes + 2);
    vob_num = 0;  // no further file to continue in
    fseek(file_vob, -1000, SEEK_END);
    FillDataForPlaypump();
    EXPECT_EQ(read_byte, 1000u);
    uint32_t t0 = Host_MonotonicMs();
    FillDataForPlaypump();
    // 1000 bytes and whatever was queued at 100000 bytes/s.
    EXPECT_GE(Host_MonotonicMs() - t0, 10u);
    NEXUS_VideoDecoderStatus st;
    NEXUS_VideoDecoder_GetStatus(videoDecoder, &st);
    EXPECT_EQ(st.queueDepth, 0u);
    EXPECT_EQ(ftell(file_vob), 4096);
    NEXUS_VideoDecoder_Stop(videoDecoder);
    NEXUS_Playpump_Stop(playpump);
}

}  // namespace

namespace {

// The real player thread: an effect requested while an item plays reaches PCM
// playback 1 after its header, mixed into the item's sound.
TEST(PlayerThreadsEffects, EffectSoundOverAPlayingItem) {
    PLAYER_CASE_IN_OWN_PROCESS();
    ptest::PlayerRig rig;
    const char* idle = "/mnt/vod_tarn/conti0.mpg";
    rig.Place("mpeg1.mpg", idle);
    NexusMediaHost_SetStreamTiming(idle, 600000, 9000);
    rig.Place("effect.wav", "/mnt/vod_tarn/effect/effect01.wav");
    rig.Start();
    ASSERT_TRUE(rig.WaitPlaying(idle));
    ASSERT_TRUE(boxtest::WaitFor([] { return g_SongPlaySec >= 1; }));
    ASSERT_EQ(audio_sample_rate.load(), 44100u);
    NexusMediaHost_PcmInfo p{};
    ASSERT_TRUE(NexusMediaHost_Pcm(1, &p));
    EXPECT_TRUE(p.started);
    EXPECT_TRUE(p.connected);
    const uint64_t before = p.committed;
    // The request waits 100 ms of box time for the player to take it: at
    // the clock's own speed, as on the box, not a tenth of it.
    Host_SetClockSpeed(1.0);
    proc_qifen(1);
    Host_SetClockSpeed(10.0);
    const std::string samples = bytes_of(ptest::Fixture("effect.wav")).substr(44);
    ASSERT_TRUE(boxtest::WaitFor(
        [&] {
            NexusMediaHost_Pcm(1, &p);
            return p.committed >= before + samples.size();
        },
        30000))
        << p.committed;
    EXPECT_EQ(p.committed, before + samples.size());
    if (before == 0) {
        EXPECT_EQ(p.checksum, fnv(samples));
    }
    EXPECT_EQ(Device_Effect_Flag, 0);
    EXPECT_TRUE(rig.Hold());
    EXPECT_EQ(ptest::Violations(), "");
}

}  // namespace

namespace {

// The real player thread with no idle clip: nothing ever plays, yet the touch
// screen's background clip, asked for on every main-loop turn, is started and
// stopped (the main loop waits for these answers).
TEST(PlayerThreadsEffects, BackgroundClipIsServedWhileNothingPlays) {
    PLAYER_CASE_IN_OWN_PROCESS();
    ptest::PlayerRig rig;
    rig.Place("mpeg1.mpg", "/mnt/net_bs/img4/BG.mpg");
    rig.Start();
    // The idle clip is missing: the next-song thread keeps handing it over and the player keeps failing it.
    ASSERT_TRUE(boxtest::WaitFor([] { return play_count >= 2; })) << play_count;
    g_BG_play_flag = 1;
    snprintf(g_play_preview_path, sizeof g_play_preview_path, "%s", "/mnt/net_bs/img4/BG.mpg");
    g_vga_preview_flag = 1;
    ASSERT_TRUE(boxtest::WaitFor([] { return g_vga_preview_flag != 1; })) << "no answer";
    EXPECT_EQ(g_vga_preview_flag, 3);
    EXPECT_EQ(g_preview_playing, 1);
    g_vga_preview_flag = 2;
    ASSERT_TRUE(boxtest::WaitFor([] { return g_vga_preview_flag != 2; })) << "no answer to the stop";
    EXPECT_EQ(g_vga_preview_flag, 0);
    EXPECT_EQ(g_preview_playing, 0);
    g_BG_play_flag = 0;
    EXPECT_TRUE(rig.Hold());
    EXPECT_EQ(ptest::Violations(), "");
}

}  // namespace
