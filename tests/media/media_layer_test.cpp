// The simulated media hardware: streams that run on the host clock and end
// after their probed length, PCM FIFOs that drain at their sample rate, the
// callbacks from platform threads, the audio outputs, and the record of misuse.
#include <string.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <time.h>

#include <gtest/gtest.h>

#include "bkni.h"
#include "box_test.h"
#include "host.h"
#include "nexus_media.h"
#include "nexus_media_host.h"
#include "nexus_platform.h"
#include "probe_host.h"

namespace fs = std::filesystem;

namespace {

// What a callback saw.
struct Seen {
    std::atomic<int> count{0};
    std::atomic<int> param{0};
    std::atomic<void*> context{nullptr};
    std::atomic<uint64_t> at_us{0};
    std::atomic<bool> other_thread{false};
    std::thread::id caller = std::this_thread::get_id();
};

void note(void* context, int param) {
    Seen* s = static_cast<Seen*>(context);
    s->param = param;
    s->context = context;
    s->at_us = Host_MonotonicUs();
    s->other_thread = std::this_thread::get_id() != s->caller;
    ++s->count;
}

NEXUS_CallbackDesc callback_to(Seen* s, int param = 0) {
    NEXUS_CallbackDesc d;
    d.callback = note;
    d.context = s;
    d.param = param;
    return d;
}

class MediaLayer : public ::testing::Test {
  protected:
    void SetUp() override { NexusMediaHost_Reset(); }
    void TearDown() override {
        Host_SetClockSpeed(1.0);
        NexusMediaHost_Reset();
    }

    std::string place(const std::string& fixture) {
        std::string box = "/mnt/net1/song/" + fixture;
        boxtest::PlaceFile(root_, std::string(KX20_MEDIA_FIXTURES_DIR) + "/" + fixture, box);
        return box;
    }

    ProbeHost_Info describe(const std::string& box_path) {
        ProbeHost_Info info;
        EXPECT_TRUE(ProbeHost_Describe(root_.path(box_path).c_str(), &info));
        return info;
    }

    static bool violations_empty() {
        auto v = NexusMediaHost_Violations();
        for (const auto& x : v) ADD_FAILURE() << x.kind << " in " << x.call << " on " << x.object;
        return v.empty();
    }

    boxtest::TempRoot root_;
};

// One song item the way the player builds it: file, playpump 0, playback, STC,
// video decoder 0 and audio decoder 0 on PID channels of the playback.
struct Item {
    NEXUS_FilePlayHandle file = nullptr;
    NEXUS_PlaypumpHandle pump = nullptr;
    NEXUS_PlaybackHandle playback = nullptr;
    NEXUS_StcChannelHandle stc = nullptr;
    NEXUS_VideoDecoderHandle video = nullptr;
    NEXUS_AudioDecoderHandle audio = nullptr;
    NEXUS_PidChannelHandle video_pid = nullptr, audio_pid = nullptr;

    void open(const std::string& path, NEXUS_TransportType transport, NEXUS_PlaybackLoopMode eos,
              const NEXUS_CallbackDesc* eos_cb, unsigned vpid, unsigned apid, const NEXUS_CallbackDesc* first_pts) {
        file = NEXUS_FilePlay_OpenPosix(path.c_str(), nullptr);
        ASSERT_NE(file, nullptr);
        pump = NEXUS_Playpump_Open(0, nullptr);
        ASSERT_NE(pump, nullptr);
        NEXUS_StcChannelSettings stc_settings;
        NEXUS_StcChannel_GetDefaultSettings(0, &stc_settings);
        stc = NEXUS_StcChannel_Open(0, &stc_settings);
        ASSERT_NE(stc, nullptr);
        playback = NEXUS_Playback_Create();
        NEXUS_PlaybackSettings ps;
        NEXUS_Playback_GetSettings(playback, &ps);
        ps.playpump = pump;
        ps.stcChannel = stc;
        ps.playpumpSettings.transportType = transport;
        ps.endOfStreamAction = eos;
        if (eos_cb) ps.endOfStreamCallback = *eos_cb;
        ASSERT_EQ(NEXUS_Playback_SetSettings(playback, &ps), NEXUS_SUCCESS);
        video = NEXUS_VideoDecoder_Open(0, nullptr);
        audio = NEXUS_AudioDecoder_Open(0, nullptr);
        ASSERT_NE(video, nullptr);
        ASSERT_NE(audio, nullptr);
        if (vpid) {
            NEXUS_PlaybackPidChannelSettings pc;
            NEXUS_Playback_GetDefaultPidChannelSettings(&pc);
            pc.pidSettings.pidType = NEXUS_PidType_eVideo;
            pc.pidTypeSettings.video.decoder = video;
            video_pid = NEXUS_Playback_OpenPidChannel(playback, vpid, &pc);
            ASSERT_NE(video_pid, nullptr);
            if (first_pts) {
                NEXUS_VideoDecoderSettings vs;
                NEXUS_VideoDecoder_GetSettings(video, &vs);
                vs.firstPts = *first_pts;
                NEXUS_VideoDecoder_SetSettings(video, &vs);
            }
            NEXUS_VideoDecoderStartSettings start;
            NEXUS_VideoDecoder_GetDefaultStartSettings(&start);
            start.pidChannel = video_pid;
            start.stcChannel = stc;
            ASSERT_EQ(NEXUS_VideoDecoder_Start(video, &start), NEXUS_SUCCESS);
        }
        if (apid) {
            NEXUS_PlaybackPidChannelSettings pc;
            NEXUS_Playback_GetDefaultPidChannelSettings(&pc);
            pc.pidSettings.pidType = NEXUS_PidType_eAudio;
            pc.pidTypeSettings.audio.primary = audio;
            audio_pid = NEXUS_Playback_OpenPidChannel(playback, apid, &pc);
            NEXUS_AudioDecoderStartSettings start;
            NEXUS_AudioDecoder_GetDefaultStartSettings(&start);
            start.pidChannel = audio_pid;
            start.stcChannel = stc;
            ASSERT_EQ(NEXUS_AudioDecoder_Start(audio, &start), NEXUS_SUCCESS);
        }
    }

    NEXUS_Error start() { return NEXUS_Playback_Start(playback, file, nullptr); }

    // The tear-down order of the player.
    void close() {
        NEXUS_VideoDecoder_Stop(video);
        NEXUS_AudioDecoder_Stop(audio);
        NEXUS_Playback_Stop(playback);
        NEXUS_FilePlay_Close(file);
        NEXUS_Playback_Destroy(playback);  // its PID channels go with it
        NEXUS_Playpump_Close(pump);
        NEXUS_AudioDecoder_Close(audio);
        NEXUS_VideoDecoder_Close(video);
        NEXUS_StcChannel_Close(stc);
    }
};

// An MPEG-1 item with end-of-stream (11) and first-PTS (22) callbacks, started.
struct StartedItem {
    Seen eos, first;
    Item item;
    uint64_t started = 0;
    void start(const std::string& path) {
        NEXUS_CallbackDesc eos_cb = callback_to(&eos, 11), pts_cb = callback_to(&first, 22);
        item.open(path, NEXUS_TransportType_eMpeg1Ps, NEXUS_PlaybackLoopMode_ePause, &eos_cb, 0xE0, 0xC0, &pts_cb);
        started = Host_MonotonicUs();
        ASSERT_EQ(item.start(), NEXUS_SUCCESS);
    }
};

TEST_F(MediaLayer, PlaybackEndsAfterTheFilesLength) {
    std::string path = place("mpeg1.mpg");
    ProbeHost_Info info = describe(path);
    Host_SetClockSpeed(2);
    StartedItem s;
    s.start(path);
    Seen &eos = s.eos, &first = s.first;
    Item& item = s.item;
    uint64_t started = s.started;

    ASSERT_TRUE(boxtest::WaitFor([&] { return first.count > 0; }, 3000));
    EXPECT_TRUE(first.other_thread);
    EXPECT_EQ(first.param, 22);
    NEXUS_VideoDecoderStatus vs;
    ASSERT_EQ(NEXUS_VideoDecoder_GetStatus(item.video, &vs), NEXUS_SUCCESS);
    EXPECT_TRUE(vs.started);
    EXPECT_GE(vs.pts, uint32_t(info.first_pts_45k));
    EXPECT_GT(info.first_pts_45k, 0);

    // The clock follows the playback: STC - first PTS is the time played.
    NEXUS_PlaybackStatus before;
    uint32_t stc = 0;
    NEXUS_Playback_GetStatus(item.playback, &before);
    NEXUS_StcChannel_GetStc(item.stc, &stc);
    EXPECT_NEAR(double(stc - uint32_t(info.first_pts_45k)) / 45.0, double(before.position), 60.0);
    NEXUS_AudioDecoderStatus as;
    NEXUS_AudioDecoder_GetStatus(item.audio, &as);
    EXPECT_EQ(as.sampleRate, 44100u);

    ASSERT_TRUE(boxtest::WaitFor([&] { return eos.count > 0; }, 5000));
    EXPECT_TRUE(eos.other_thread);
    EXPECT_EQ(eos.param, 11);
    double played_ms = double(eos.at_us - started) / 1000.0;
    EXPECT_GE(played_ms, double(info.duration_ms));
    EXPECT_LT(played_ms, double(info.duration_ms) + 400);
    NEXUS_PlaybackStatus after;
    NEXUS_Playback_GetStatus(item.playback, &after);
    EXPECT_EQ(after.state, NEXUS_PlaybackState_ePaused);
    EXPECT_EQ(after.position, uint32_t(info.duration_ms));
    EXPECT_EQ(eos.count, 1);

    item.close();
    EXPECT_TRUE(NexusMediaHost_LiveObjects().empty());
    EXPECT_TRUE(violations_empty());
    for (const char* kind : {"Playback", "Playpump", "FilePlay", "StcChannel", "VideoDecoder", "AudioDecoder"})
        EXPECT_EQ(NexusMediaHost_Count(kind, "open"), NexusMediaHost_Count(kind, "close")) << kind;
    EXPECT_EQ(NexusMediaHost_Count("PidChannel", "close"), 2u);

    // The record keeps the order of what happened.
    std::vector<std::string> order;
    for (const auto& e : NexusMediaHost_Events())
        if ((e.object == "Playback" && (e.op == "start" || e.op == "endOfStream")) ||
            (e.object == "VideoDecoder" && e.op == "firstPts"))
            order.push_back(e.object + "." + e.op);
    EXPECT_EQ(order, (std::vector<std::string>{"Playback.start", "VideoDecoder.firstPts", "Playback.endOfStream"}));
}

// While a stream plays and nothing else happens, the simulated hardware's clock
// sleeps until the stream's end instead of waking every millisecond.
TEST_F(MediaLayer, TheClockSleepsUntilTheNextDeadline) {
    std::string path = place("mpeg1.mpg");
    ProbeHost_Info info = describe(path);
    ASSERT_GT(info.duration_ms, 900);
    Host_SetClockSpeed(1);
    StartedItem s;
    s.start(path);
    ASSERT_TRUE(boxtest::WaitFor([&] { return s.first.count > 0; }, 3000));

    struct rusage before, after;
    getrusage(RUSAGE_SELF, &before);
    struct timespec ts{0, 400000000L};
    nanosleep(&ts, nullptr);
    getrusage(RUSAGE_SELF, &after);
    long switches = after.ru_nvcsw - before.ru_nvcsw;
    EXPECT_LT(switches, 40) << "the clock woke " << switches << " times in 400 ms";

    // A caller that only reads, every millisecond (the player's wait reading the
    // time stamp), leaves it asleep too: only the poller's own sleeps count.
    struct rusage poller_before, poller_after;
    getrusage(RUSAGE_SELF, &before);
    getrusage(RUSAGE_THREAD, &poller_before);
    for (int i = 0; i < 400; ++i) {
        uint32_t stc = 0;
        NEXUS_StcChannel_GetStc(s.item.stc, &stc);
        Host_SleepMs(1);
    }
    getrusage(RUSAGE_THREAD, &poller_after);
    getrusage(RUSAGE_SELF, &after);
    long others = (after.ru_nvcsw - before.ru_nvcsw) - (poller_after.ru_nvcsw - poller_before.ru_nvcsw);
    EXPECT_LT(others, 40) << "the clock woke " << others << " times under 400 reads";

    // And the end still comes on time.
    ASSERT_TRUE(boxtest::WaitFor([&] { return s.eos.count > 0; }, 5000));
    double played_ms = double(s.eos.at_us - s.started) / 1000.0;
    EXPECT_GE(played_ms, double(info.duration_ms));
    EXPECT_LT(played_ms, double(info.duration_ms) + 100);
    s.item.close();
    EXPECT_TRUE(violations_empty());
}

TEST_F(MediaLayer, LoopingPlaybackStartsAgainAtItsEnd) {
    std::string path = place("ts.ts");
    Host_SetClockSpeed(10);
    Seen eos;
    NEXUS_CallbackDesc eos_cb = callback_to(&eos);
    Item item;
    item.open(path, NEXUS_TransportType_eTs, NEXUS_PlaybackLoopMode_eLoop, &eos_cb, 0x100, 0, nullptr);
    ASSERT_EQ(item.start(), NEXUS_SUCCESS);
    NexusMediaHost_PlaybackInfo info;
    ASSERT_TRUE(boxtest::WaitFor(
        [&] { return NexusMediaHost_Playback(0, &info) && info.endOfStreams >= 2; }, 5000));
    EXPECT_EQ(info.state, NEXUS_PlaybackState_ePlaying);
    EXPECT_LT(info.position_ms, info.duration_ms);
    EXPECT_EQ(info.path, path);
    item.close();
    EXPECT_TRUE(violations_empty());
}

TEST_F(MediaLayer, PauseAndTrickRateZeroHoldTheStream) {
    std::string path = place("mkv.mkv");
    NexusMediaHost_SetStreamTiming(path.c_str(), 600000, 0);  // ten minutes
    Host_SetClockSpeed(20);
    Item item;
    item.open(path, NEXUS_TransportType_eMkv, NEXUS_PlaybackLoopMode_ePause, nullptr, 1, 2, nullptr);
    ASSERT_EQ(item.start(), NEXUS_SUCCESS);
    auto position = [&] {
        NEXUS_PlaybackStatus s;
        NEXUS_Playback_GetStatus(item.playback, &s);
        return s.position;
    };
    auto stc = [&] {
        uint32_t v = 0;
        NEXUS_StcChannel_GetStc(item.stc, &v);
        return v;
    };
    ASSERT_TRUE(boxtest::WaitFor([&] { return position() > 500; }, 3000));

    ASSERT_EQ(NEXUS_Playback_Pause(item.playback), NEXUS_SUCCESS);
    uint32_t held = position(), held_stc = stc();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // 1 s of box time
    EXPECT_EQ(position(), held);
    EXPECT_EQ(stc(), held_stc);
    ASSERT_EQ(NEXUS_Playback_Play(item.playback), NEXUS_SUCCESS);
    ASSERT_TRUE(boxtest::WaitFor([&] { return position() > held + 500; }, 3000));

    // A decoder held at rate 0 holds the playback that feeds it.
    NEXUS_VideoDecoderTrickState trick;
    NEXUS_VideoDecoder_GetTrickState(item.video, &trick);
    trick.rate = 0;
    NEXUS_VideoDecoder_SetTrickState(item.video, &trick);
    held = position();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(position(), held);
    trick.rate = NEXUS_NORMAL_DECODE_RATE;
    NEXUS_VideoDecoder_SetTrickState(item.video, &trick);
    EXPECT_TRUE(boxtest::WaitFor([&] { return position() > held + 500; }, 3000));

    // Held at rate 0, stopped and started again (the first item after power-on):
    // the stop ends the trick mode, so the new start plays.
    trick.rate = 0;
    NEXUS_VideoDecoder_SetTrickState(item.video, &trick);
    NEXUS_VideoDecoder_Stop(item.video);
    NEXUS_Playback_Stop(item.playback);
    NEXUS_VideoDecoderStartSettings again;
    NEXUS_VideoDecoder_GetDefaultStartSettings(&again);
    again.pidChannel = item.video_pid;
    again.stcChannel = item.stc;
    ASSERT_EQ(NEXUS_VideoDecoder_Start(item.video, &again), NEXUS_SUCCESS);
    ASSERT_EQ(item.start(), NEXUS_SUCCESS);
    NEXUS_VideoDecoder_GetTrickState(item.video, &trick);
    EXPECT_EQ(trick.rate, NEXUS_NORMAL_DECODE_RATE);
    EXPECT_TRUE(boxtest::WaitFor([&] { return position() > 500; }, 3000));
    item.close();
    EXPECT_TRUE(violations_empty());
}

// What the two decoders share behaves alike for both: the index range, one
// open per index, a zero FIFO size taking the default, and a stop ending the
// trick mode it held.
TEST_F(MediaLayer, AudioAndVideoDecodersShareOpenStopAndTrickRules) {
    struct Kind {
        const char* name;
        unsigned count;
        size_t default_fifo;
        std::function<void*(unsigned, size_t)> open;                 // fifo 0: the open settings' zero
        std::function<void(void*)> close;
        std::function<unsigned(void*)> status_fifo;
        std::function<void(void*, int)> set_rate;
        std::function<int(void*)> rate;
        std::function<void(void*)> stop;
    };
    const Kind kinds[] = {
        {"audio", 3, 256u << 10,
         [](unsigned i, size_t fifo) -> void* {
             NEXUS_AudioDecoderOpenSettings o;
             NEXUS_AudioDecoder_GetDefaultOpenSettings(&o);
             o.fifoSize = fifo;
             return NEXUS_AudioDecoder_Open(i, &o);
         },
         [](void* d) { NEXUS_AudioDecoder_Close(NEXUS_AudioDecoderHandle(d)); },
         [](void* d) {
             NEXUS_AudioDecoderStatus s;
             NEXUS_AudioDecoder_GetStatus(NEXUS_AudioDecoderHandle(d), &s);
             return s.fifoSize;
         },
         [](void* d, int rate) {
             NEXUS_AudioDecoderTrickState t;
             NEXUS_AudioDecoder_GetTrickState(NEXUS_AudioDecoderHandle(d), &t);
             t.rate = unsigned(rate);
             NEXUS_AudioDecoder_SetTrickState(NEXUS_AudioDecoderHandle(d), &t);
         },
         [](void* d) {
             NEXUS_AudioDecoderTrickState t;
             NEXUS_AudioDecoder_GetTrickState(NEXUS_AudioDecoderHandle(d), &t);
             return int(t.rate);
         },
         [](void* d) { NEXUS_AudioDecoder_Stop(NEXUS_AudioDecoderHandle(d)); }},
        {"video", 2, 2u << 20,
         [](unsigned i, size_t fifo) -> void* {
             NEXUS_VideoDecoderOpenSettings o;
             NEXUS_VideoDecoder_GetDefaultOpenSettings(&o);
             o.fifoSize = fifo;
             return NEXUS_VideoDecoder_Open(i, &o);
         },
         [](void* d) { NEXUS_VideoDecoder_Close(NEXUS_VideoDecoderHandle(d)); },
         [](void* d) {
             NEXUS_VideoDecoderStatus s;
             NEXUS_VideoDecoder_GetStatus(NEXUS_VideoDecoderHandle(d), &s);
             return s.fifoSize;
         },
         [](void* d, int rate) {
             NEXUS_VideoDecoderTrickState t;
             NEXUS_VideoDecoder_GetTrickState(NEXUS_VideoDecoderHandle(d), &t);
             t.rate = rate;
             NEXUS_VideoDecoder_SetTrickState(NEXUS_VideoDecoderHandle(d), &t);
         },
         [](void* d) {
             NEXUS_VideoDecoderTrickState t;
             NEXUS_VideoDecoder_GetTrickState(NEXUS_VideoDecoderHandle(d), &t);
             return int(t.rate);
         },
         [](void* d) { NEXUS_VideoDecoder_Stop(NEXUS_VideoDecoderHandle(d)); }},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(k.open(k.count, 4096), nullptr);
        void* d = k.open(k.count - 1, 0);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(k.status_fifo(d), k.default_fifo);
        EXPECT_EQ(k.open(k.count - 1, 4096), nullptr);
        EXPECT_EQ(k.rate(d), NEXUS_NORMAL_DECODE_RATE);
        k.set_rate(d, 0);
        EXPECT_EQ(k.rate(d), 0);
        k.stop(d);
        EXPECT_EQ(k.rate(d), NEXUS_NORMAL_DECODE_RATE);
        k.close(d);
        void* again = k.open(k.count - 1, 4096);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(k.status_fifo(again), 4096u);
        k.close(again);
    }
    EXPECT_TRUE(violations_empty());
}

struct PidCase {
    const char* file;
    NEXUS_TransportType transport;
    unsigned video_pid, audio_pid;
    bool video_decodes, audio_decodes;
};

std::ostream& operator<<(std::ostream& os, const PidCase& c) {
    return os << c.file << " transport " << int(c.transport) << " pids " << c.video_pid << "/" << c.audio_pid;
}

class MediaLayerPids : public MediaLayer, public ::testing::WithParamInterface<PidCase> {};

// A decoder gets data (and its first time stamp) only for a PID of the stream
// read with a fitting transport.
TEST_P(MediaLayerPids, DecodeOnlyStreamsOfTheFile) {
    const PidCase& c = GetParam();
    std::string path = place(c.file);
    Seen first;
    NEXUS_CallbackDesc pts_cb = callback_to(&first);
    Item item;
    item.open(path, c.transport, NEXUS_PlaybackLoopMode_eLoop, nullptr, c.video_pid, c.audio_pid, &pts_cb);
    ASSERT_EQ(item.start(), NEXUS_SUCCESS);
    NexusMediaHost_DecoderInfo v, a;
    ASSERT_TRUE(boxtest::WaitFor([&] { return NexusMediaHost_Count("VideoDecoder", nullptr) > 0 &&
                                              (NexusMediaHost_Count("VideoDecoder", "firstPts") +
                                               NexusMediaHost_Count("VideoDecoder", "noData")) > 0; },
                                 3000));
    ASSERT_TRUE(NexusMediaHost_VideoDecoder(0, &v));
    ASSERT_TRUE(NexusMediaHost_AudioDecoder(0, &a));
    EXPECT_EQ(v.decoding, c.video_decodes);
    EXPECT_EQ(a.decoding, c.audio_decodes);
    EXPECT_EQ(NexusMediaHost_Count("VideoDecoder", "firstPts"), c.video_decodes ? 1u : 0u);
    if (c.video_decodes) {
        EXPECT_TRUE(boxtest::WaitFor([&] { return first.count == 1; }, 3000));
    }
    NEXUS_VideoDecoderStreamInformation si;
    NEXUS_VideoDecoder_GetStreamInformation(item.video, &si);
    EXPECT_EQ(si.valid, c.video_decodes);
    if (c.video_decodes) {
        EXPECT_EQ(si.frameRate, NEXUS_VideoFrameRate_e25);
    }
    item.close();
    EXPECT_TRUE(violations_empty());
}

INSTANTIATE_TEST_SUITE_P(
    Streams, MediaLayerPids,
    ::testing::Values(PidCase{"mpeg1.mpg", NEXUS_TransportType_eMpeg1Ps, 0xE0, 0xC0, true, true},
                      // The program-stream kinds read each other's files.
                      PidCase{"mpeg1.mpg", NEXUS_TransportType_eMpeg2Pes, 0xE0, 0xC0, true, true},
                      PidCase{"mpeg1.mpg", NEXUS_TransportType_eMpeg1Ps, 0xE1, 0xC1, false, false},
                      PidCase{"ts.ts", NEXUS_TransportType_eTs, 0x100, 0x101, true, true},
                      PidCase{"ts.ts", NEXUS_TransportType_eMpeg1Ps, 0x100, 0x101, false, false},
                      PidCase{"mp4.mp4", NEXUS_TransportType_eMp4, 1, 2, true, true},
                      PidCase{"avi.avi", NEXUS_TransportType_eAvi, 1, 3, true, false}));

// Fills a PCM FIFO with a counting pattern; returns the FNV-1a of what went in.
uint64_t fill_pcm(NEXUS_AudioPlaybackHandle pcm, size_t* written) {
    uint64_t h = 1469598103934665603ull;
    *written = 0;
    for (;;) {
        void* buf = nullptr;
        size_t size = 0;
        EXPECT_EQ(NEXUS_AudioPlayback_GetBuffer(pcm, &buf, &size), NEXUS_SUCCESS);
        if (size == 0) break;
        auto* b = static_cast<uint8_t*>(buf);
        for (size_t i = 0; i < size; ++i) {
            b[i] = uint8_t((*written + i) * 7);
            h = (h ^ b[i]) * 1099511628211ull;
        }
        EXPECT_EQ(NEXUS_AudioPlayback_WriteComplete(pcm, size), NEXUS_SUCCESS);
        *written += size;
    }
    return h;
}

TEST_F(MediaLayer, PcmDrainsAtItsSampleRateOnlyWhileItReachesAnOutput) {
    NEXUS_PlatformConfiguration config;
    NEXUS_Platform_GetConfiguration(&config);
    // Half real time: the drain's bounds are box time, and a loaded machine delays its thread.
    Host_SetClockSpeed(0.5);
    Seen data;
    NEXUS_AudioPlaybackOpenSettings os;
    NEXUS_AudioPlayback_GetDefaultOpenSettings(&os);
    os.fifoSize = 65536;
    NEXUS_AudioPlaybackHandle pcm = NEXUS_AudioPlayback_Open(0, &os);
    ASSERT_NE(pcm, nullptr);
    NEXUS_AudioPlaybackStartSettings start;
    NEXUS_AudioPlayback_GetDefaultStartSettings(&start);
    start.sampleRate = 48000;
    start.bitsPerSample = 16;
    start.stereo = true;
    start.dataCallback = callback_to(&data, 5);
    ASSERT_EQ(NEXUS_AudioPlayback_Start(pcm, &start), NEXUS_SUCCESS);
    size_t written = 0;
    uint64_t sum = fill_pcm(pcm, &written);
    EXPECT_EQ(written, 65536u);

    // Nothing takes the sound yet: the FIFO stays full.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    NEXUS_AudioPlaybackStatus st;
    NEXUS_AudioPlayback_GetStatus(pcm, &st);
    EXPECT_EQ(st.queuedBytes, 65536u);

    // Through the mixer to the DAC: 65536 bytes at 192000 bytes/s take 341 ms.
    NEXUS_AudioMixerHandle mixer = NEXUS_AudioMixer_Open(nullptr);
    ASSERT_EQ(NEXUS_AudioMixer_AddInput(mixer, NEXUS_AudioPlayback_GetConnector(pcm)), NEXUS_SUCCESS);
    NEXUS_AudioOutput dac = NEXUS_AudioDac_GetConnector(config.outputs.audioDacs[0]);
    uint64_t t0 = Host_MonotonicUs();
    ASSERT_EQ(NEXUS_AudioOutput_AddInput(dac, NEXUS_AudioMixer_GetConnector(mixer)), NEXUS_SUCCESS);
    ASSERT_TRUE(boxtest::WaitFor(
        [&] {
            NEXUS_AudioPlayback_GetStatus(pcm, &st);
            return st.queuedBytes == 0;
        },
        3000));
    double ms = double(Host_MonotonicUs() - t0) / 1000.0;
    EXPECT_GT(ms, 330.0);
    EXPECT_LT(ms, 600.0);
    EXPECT_EQ(st.playedBytes, 65536u);
    EXPECT_TRUE(boxtest::WaitFor([&] { return data.count >= 2; }, 2000));
    EXPECT_TRUE(data.other_thread);
    EXPECT_EQ(data.param, 5);

    NexusMediaHost_PcmInfo info;
    ASSERT_TRUE(NexusMediaHost_Pcm(0, &info));
    EXPECT_EQ(info.checksum, sum);
    EXPECT_EQ(info.committed, 65536u);
    EXPECT_TRUE(info.connected);

    // The pause setting holds the FIFO.
    NEXUS_AudioPlaybackSettings ps;
    NEXUS_AudioPlayback_GetSettings(pcm, &ps);
    ps.paused = true;
    NEXUS_AudioPlayback_SetSettings(pcm, &ps);
    fill_pcm(pcm, &written);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    NEXUS_AudioPlayback_GetStatus(pcm, &st);
    EXPECT_EQ(st.queuedBytes, 65536u);

    NEXUS_AudioPlayback_Stop(pcm);
    NEXUS_AudioOutput_RemoveAllInputs(dac);
    NEXUS_AudioInput_Shutdown(NEXUS_AudioMixer_GetConnector(mixer));
    NEXUS_AudioInput_Shutdown(NEXUS_AudioPlayback_GetConnector(pcm));
    NEXUS_AudioPlayback_Close(pcm);
    NEXUS_AudioMixer_RemoveAllInputs(mixer);
    NEXUS_AudioMixer_Close(mixer);
    EXPECT_TRUE(NexusMediaHost_LiveObjects().empty());
    EXPECT_TRUE(violations_empty());
}

TEST_F(MediaLayer, PlaypumpFeedDrainsAndFeedsItsDecoder) {
    NexusMediaHost_SetPlaypumpRate(400000);
    Seen data, first;
    NEXUS_PlaypumpHandle pump = NEXUS_Playpump_Open(0, nullptr);
    NEXUS_PlaypumpSettings ps;
    NEXUS_Playpump_GetSettings(pump, &ps);
    ps.transportType = NEXUS_TransportType_eMpeg2Pes;
    ps.dataCallback = callback_to(&data);
    NEXUS_Playpump_SetSettings(pump, &ps);
    ASSERT_EQ(NEXUS_Playpump_Start(pump), NEXUS_SUCCESS);
    NEXUS_PlaypumpOpenPidChannelSettings pcs;
    NEXUS_Playpump_GetDefaultOpenPidChannelSettings(&pcs);
    pcs.pidType = NEXUS_PidType_eVideo;
    NEXUS_PidChannelHandle pid = NEXUS_Playpump_OpenPidChannel(pump, 0xE0, &pcs);
    NEXUS_VideoDecoderHandle video = NEXUS_VideoDecoder_Open(0, nullptr);
    NEXUS_VideoDecoderSettings vs;
    NEXUS_VideoDecoder_GetSettings(video, &vs);
    vs.firstPts = callback_to(&first);
    NEXUS_VideoDecoder_SetSettings(video, &vs);
    NEXUS_VideoDecoderStartSettings start;
    NEXUS_VideoDecoder_GetDefaultStartSettings(&start);
    start.pidChannel = pid;
    ASSERT_EQ(NEXUS_VideoDecoder_Start(video, &start), NEXUS_SUCCESS);

    void* buf = nullptr;
    size_t size = 0;
    ASSERT_EQ(NEXUS_Playpump_GetBuffer(pump, &buf, &size), NEXUS_SUCCESS);
    ASSERT_GE(size, 32768u);
    memset(buf, 0, 32768);
    ASSERT_EQ(NEXUS_Playpump_WriteComplete(pump, 0, 32768), NEXUS_SUCCESS);
    EXPECT_TRUE(boxtest::WaitFor([&] { return first.count == 1; }, 3000));
    NEXUS_VideoDecoderStatus st;
    ASSERT_TRUE(boxtest::WaitFor(
        [&] {
            NEXUS_VideoDecoder_GetStatus(video, &st);
            return st.queueDepth == 0;
        },
        3000));
    NEXUS_PlaypumpStatus pst;
    NEXUS_Playpump_GetStatus(pump, &pst);
    EXPECT_EQ(pst.bytesPlayed, 32768u);
    EXPECT_EQ(pst.fifoDepth, 0u);
    EXPECT_TRUE(boxtest::WaitFor([&] { return data.count > 0; }, 2000));

    NEXUS_VideoDecoder_Stop(video);
    NEXUS_Playpump_Flush(pump);
    NEXUS_Playpump_ClosePidChannel(pump, pid);
    NEXUS_Playpump_Close(pump);
    NEXUS_VideoDecoder_Close(video);
    EXPECT_TRUE(violations_empty());
}

TEST_F(MediaLayer, PulledFileEndsThePlaybackWithItsCallbacks) {
    std::string path = place("mp3.mp3");
    Seen eos, error;
    NEXUS_FilePlayHandle file = NEXUS_FilePlay_OpenPosix(path.c_str(), nullptr);
    NEXUS_PlaypumpHandle pump = NEXUS_Playpump_Open(1, nullptr);
    NEXUS_PlaybackHandle pb = NEXUS_Playback_Create();
    NEXUS_PlaybackSettings ps;
    NEXUS_Playback_GetSettings(pb, &ps);
    ps.playpump = pump;
    ps.playpumpSettings.transportType = NEXUS_TransportType_eEs;
    ps.endOfStreamAction = NEXUS_PlaybackLoopMode_ePause;
    ps.endOfStreamCallback = callback_to(&eos);
    ps.errorCallback = callback_to(&error);
    NEXUS_Playback_SetSettings(pb, &ps);
    EXPECT_EQ(NexusMediaHost_PlayingFile(path.c_str()), 0) << "opened, not started";
    ASSERT_EQ(NEXUS_Playback_Start(pb, file, nullptr), NEXUS_SUCCESS);
    EXPECT_EQ(NexusMediaHost_PlayingFile(path.c_str()), 1);
    EXPECT_EQ(NexusMediaHost_PlayingFile("/mnt/net1/song/other.mp3"), 0);

    EXPECT_EQ(NexusMediaHost_PullFile("/mnt/net1/song/other.mp3"), 0);
    EXPECT_EQ(NexusMediaHost_PullFile(path.c_str()), 1);
    EXPECT_EQ(NexusMediaHost_PlayingFile(path.c_str()), 0) << "a pulled file plays no more";
    ASSERT_TRUE(boxtest::WaitFor([&] { return eos.count == 1 && error.count == 1; }, 3000));
    NexusMediaHost_PlaybackInfo info;
    ASSERT_TRUE(NexusMediaHost_Playback(1, &info));
    EXPECT_EQ(info.state, NEXUS_PlaybackState_eAborted);
    uint32_t at = info.position_ms;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    NexusMediaHost_Playback(1, &info);
    EXPECT_EQ(info.position_ms, at);

    NEXUS_Playback_Stop(pb);
    NEXUS_FilePlay_Close(file);
    NEXUS_Playback_Destroy(pb);
    NEXUS_Playpump_Close(pump);
    EXPECT_TRUE(violations_empty());
}

// Close waits for a callback of the object that is running, and none starts after.
TEST_F(MediaLayer, NoCallbackOfAClosedObjectRuns) {
    struct Slow {
        std::atomic<int> entered{0}, left{0};
    } slow;
    auto slow_cb = [](void* context, int) {
        auto* s = static_cast<Slow*>(context);
        ++s->entered;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ++s->left;
    };
    std::string path = place("ts.ts");
    for (int round = 0; round < 2; ++round) {
        NEXUS_FilePlayHandle file = NEXUS_FilePlay_OpenPosix(path.c_str(), nullptr);
        NEXUS_PlaypumpHandle pump = NEXUS_Playpump_Open(0, nullptr);
        NEXUS_PlaybackHandle pb = NEXUS_Playback_Create();
        NEXUS_PlaybackSettings ps;
        NEXUS_Playback_GetSettings(pb, &ps);
        ps.playpump = pump;
        ps.endOfStreamAction = NEXUS_PlaybackLoopMode_ePause;
        ps.endOfStreamCallback = {slow_cb, &slow, 0};
        NEXUS_Playback_SetSettings(pb, &ps);
        NEXUS_Playback_Start(pb, file, nullptr);
        int before = slow.entered;
        ASSERT_TRUE(NexusMediaHost_EndOfStream(0));
        if (round == 0) {
            ASSERT_TRUE(boxtest::WaitFor([&] { return slow.entered > before; }, 3000));
        }
        NEXUS_Playback_Stop(pb);
        NEXUS_Playback_Destroy(pb);
        // Round 0: the destroy waited for the running callback. Round 1: the
        // queued callback is dropped, or it ran to its end before the destroy.
        EXPECT_EQ(slow.left.load(), slow.entered.load());
        int after = slow.entered;
        ASSERT_TRUE(NexusMediaHost_DrainCallbacks());
        EXPECT_EQ(slow.entered.load(), after);
        NEXUS_FilePlay_Close(file);
        NEXUS_Playpump_Close(pump);
    }
    EXPECT_TRUE(violations_empty());
}

// A box on for days opens and closes media objects without end: the layer
// frees a closed object once a few hundred others were closed after it and no
// object points at it any more, and its call counts go on past the bounded
// record.
TEST_F(MediaLayer, ClosedObjectsAreFreedWhenNothingPointsAtThemAndCountsGoOnPastTheRecord) {
    // A playpump closed early, still named in an open playback's settings: the
    // playback's status reads it (freed, the sanitizer would report the read).
    NEXUS_PlaypumpHandle pump = NEXUS_Playpump_Open(0, nullptr);
    ASSERT_NE(pump, nullptr);
    NEXUS_PlaybackHandle holder = NEXUS_Playback_Create();
    NEXUS_PlaybackSettings ps;
    NEXUS_Playback_GetSettings(holder, &ps);
    ps.playpump = pump;
    ASSERT_EQ(NEXUS_Playback_SetSettings(holder, &ps), NEXUS_SUCCESS);
    NEXUS_Playpump_Close(pump);
    NEXUS_PlaybackHandle first = NEXUS_Playback_Create();
    NEXUS_Playback_Destroy(first);

    const int kCycles = 12000;  // 24000 calls: more than the record holds
    NEXUS_PlaybackHandle last = nullptr;
    for (int i = 0; i < kCycles; ++i) {
        last = NEXUS_Playback_Create();
        ASSERT_NE(last, nullptr);
        NEXUS_Playback_Destroy(last);
    }
    EXPECT_EQ(NexusMediaHost_Count("Playback", "open"), size_t(kCycles) + 2);
    EXPECT_EQ(NexusMediaHost_Count("Playback", "close"), size_t(kCycles) + 1);
    EXPECT_EQ(NexusMediaHost_Count("Playpump", "close"), 1u);
    EXPECT_LT(NexusMediaHost_Events().size(), 2u * kCycles);

    NEXUS_PlaybackStatus status;
    EXPECT_EQ(NEXUS_Playback_GetStatus(holder, &status), NEXUS_SUCCESS);
    EXPECT_EQ(status.fifoSize, 0u);  // the playpump is known closed
    EXPECT_TRUE(violations_empty());

    // The last one closed is still known as closed. The first one is freed:
    // its handle is unknown, or its memory went to one closed since.
    const std::string last_name = NexusMediaHost_Events().back().name;  // its close
    NEXUS_Playback_Destroy(last);
    NEXUS_Playback_Destroy(first);
    auto v = NexusMediaHost_Violations();
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].kind, "double close");
    EXPECT_EQ(v[0].object, last_name);
    EXPECT_TRUE(v[1].kind == "invalid handle" || (v[1].kind == "double close" && v[1].object != v[0].object))
        << v[1].kind << " " << v[1].object;
    NEXUS_Playback_Destroy(holder);
}

struct Misuse {
    const char* name;
    std::function<void(MediaLayer*)> act;
    const char* kind;
    const char* call;
};

std::ostream& operator<<(std::ostream& os, const Misuse& m) { return os << m.name; }

class MediaLayerMisuse : public MediaLayer, public ::testing::WithParamInterface<Misuse> {
  public:
    std::string fixture(const char* f) { return place(f); }
};

TEST_P(MediaLayerMisuse, IsRecordedAsAViolation) {
    const Misuse& m = GetParam();
    m.act(this);
    auto v = NexusMediaHost_Violations();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].kind, m.kind);
    EXPECT_EQ(v[0].call, m.call);
}

// A running song item on playpump 0 for the cases that need one.
Item running_item(MediaLayerMisuse* t) {
    Item item;
    item.open(t->fixture("mpeg1.mpg"), NEXUS_TransportType_eMpeg1Ps, NEXUS_PlaybackLoopMode_ePause, nullptr, 0xE0,
              0xC0, nullptr);
    EXPECT_EQ(item.start(), NEXUS_SUCCESS);
    return item;
}

INSTANTIATE_TEST_SUITE_P(
    Handles, MediaLayerMisuse,
    ::testing::Values(
        Misuse{"DecoderClosedTwice",
               [](MediaLayer*) {
                   NEXUS_AudioDecoderHandle d = NEXUS_AudioDecoder_Open(0, nullptr);
                   NEXUS_AudioDecoder_Close(d);
                   NEXUS_AudioDecoder_Close(d);
               },
               "double close", "NEXUS_AudioDecoder_Close"},
        Misuse{"StatusAfterClose",
               [](MediaLayer*) {
                   NEXUS_VideoDecoderHandle d = NEXUS_VideoDecoder_Open(1, nullptr);
                   NEXUS_VideoDecoder_Close(d);
                   NEXUS_VideoDecoderStatus s;
                   NEXUS_VideoDecoder_GetStatus(d, &s);
               },
               "use after close", "NEXUS_VideoDecoder_GetStatus"},
        Misuse{"PidChannelClosedAfterItsPlayback",
               [](MediaLayer*) {
                   NEXUS_PlaybackHandle pb = NEXUS_Playback_Create();
                   NEXUS_PidChannelHandle pid = NEXUS_Playback_OpenPidChannel(pb, 0xE0, nullptr);
                   NEXUS_Playback_Destroy(pb);
                   NEXUS_PlaybackHandle other = NEXUS_Playback_Create();
                   NEXUS_Playback_ClosePidChannel(other, pid);
                   NEXUS_Playback_Destroy(other);
               },
               "double close", "NEXUS_Playback_ClosePidChannel"},
        Misuse{"FileClosedUnderItsPlayback",
               [](MediaLayer* t) {
                   Item item = running_item(static_cast<MediaLayerMisuse*>(t));
                   NEXUS_FilePlay_Close(item.file);
                   NEXUS_VideoDecoder_Stop(item.video);
                   NEXUS_AudioDecoder_Stop(item.audio);
                   NEXUS_Playback_Stop(item.playback);
               },
               "closed while in use", "NEXUS_FilePlay_Close"},
        Misuse{"PlaypumpClosedUnderItsPlayback",
               [](MediaLayer* t) {
                   Item item = running_item(static_cast<MediaLayerMisuse*>(t));
                   NEXUS_VideoDecoder_Stop(item.video);
                   NEXUS_AudioDecoder_Stop(item.audio);
                   NEXUS_Playpump_Close(item.pump);
               },
               "closed while in use", "NEXUS_Playpump_Close"},
        Misuse{"PidChannelClosedUnderItsDecoder",
               [](MediaLayer* t) {
                   Item item = running_item(static_cast<MediaLayerMisuse*>(t));
                   NEXUS_VideoDecoder_Stop(item.video);
                   NEXUS_Playback_ClosePidChannel(item.playback, item.audio_pid);
               },
               "closed while in use", "NEXUS_Playback_ClosePidChannel"},
        Misuse{"HandleNeverIssued",
               [](MediaLayer*) {
                   int junk[16] = {};
                   NEXUS_Playback_Play(reinterpret_cast<NEXUS_PlaybackHandle>(junk));
               },
               "invalid handle", "NEXUS_Playback_Play"},
        Misuse{"HandleOfAnotherKind",
               [](MediaLayer*) {
                   NEXUS_StcChannelHandle stc = NEXUS_StcChannel_Open(2, nullptr);
                   NEXUS_Playpump_Start(reinterpret_cast<NEXUS_PlaypumpHandle>(stc));
                   NEXUS_StcChannel_Close(stc);
               },
               "invalid handle", "NEXUS_Playpump_Start"},
        Misuse{"PcmBufferAfterClose",
               [](MediaLayer*) {
                   NEXUS_AudioPlaybackHandle p = NEXUS_AudioPlayback_Open(1, nullptr);
                   NEXUS_AudioPlayback_Close(p);
                   void* b;
                   size_t n;
                   NEXUS_AudioPlayback_GetBuffer(p, &b, &n);
               },
               "use after close", "NEXUS_AudioPlayback_GetBuffer"},
        Misuse{"MixerClosedTwice",
               [](MediaLayer*) {
                   NEXUS_AudioMixerHandle m = NEXUS_AudioMixer_Open(nullptr);
                   NEXUS_AudioMixer_Close(m);
                   NEXUS_AudioMixer_Close(m);
               },
               "double close", "NEXUS_AudioMixer_Close"},
        Misuse{"PlatformI2sAfterItWasClosed",
               [](MediaLayer*) {
                   NEXUS_PlatformConfiguration config;
                   NEXUS_Platform_GetConfiguration(&config);
                   NEXUS_I2sOutput_Close(config.outputs.i2s[0]);
                   NEXUS_I2sOutputHandle mine = NEXUS_I2sOutput_Open(0, nullptr);
                   EXPECT_NE(mine, nullptr);
                   NEXUS_I2sOutput_GetConnector(config.outputs.i2s[0]);
               },
               "use after close", "NEXUS_I2sOutput_GetConnector"},
        Misuse{"NullHandle", [](MediaLayer*) { NEXUS_StcChannel_Close(nullptr); }, "null handle",
               "NEXUS_StcChannel_Close"}));

TEST_F(MediaLayer, HotplugCallbackRunsOnAPlatformThread) {
    static int hdmi_object;
    auto hdmi = reinterpret_cast<NEXUS_HdmiOutputHandle>(&hdmi_object);
    EXPECT_EQ(NexusMediaHost_FireHotplug(), 0);
    Seen plug;
    NEXUS_CallbackDesc cb = callback_to(&plug, 42);
    ASSERT_EQ(NEXUS_HdmiOutput_SetHotplugCallback(hdmi, &cb), NEXUS_SUCCESS);
    EXPECT_EQ(NexusMediaHost_FireHotplug(), 1);
    ASSERT_TRUE(boxtest::WaitFor([&] { return plug.count == 1; }, 3000));
    EXPECT_TRUE(plug.other_thread);
    EXPECT_EQ(plug.param, 42);
    EXPECT_EQ(plug.context.load(), &plug);
    NEXUS_HdmiOutput_SetHotplugCallback(hdmi, nullptr);
    EXPECT_EQ(NexusMediaHost_FireHotplug(), 0);
    EXPECT_TRUE(violations_empty());
}

TEST_F(MediaLayer, OutputsKeepTheirSettingsAndTakeOneInput) {
    static int hdmi_object;
    auto hdmi = reinterpret_cast<NEXUS_HdmiOutputHandle>(&hdmi_object);
    NEXUS_PlatformConfiguration config;
    NEXUS_Platform_GetConfiguration(&config);
    ASSERT_NE(config.outputs.audioDacs[0], nullptr);
    ASSERT_NE(config.outputs.spdif[0], nullptr);
    ASSERT_NE(config.outputs.i2s[0], nullptr);
    NEXUS_AudioOutput dac = NEXUS_AudioDac_GetConnector(config.outputs.audioDacs[0]);
    NEXUS_AudioOutput spdif = NEXUS_SpdifOutput_GetConnector(config.outputs.spdif[0]);
    NEXUS_AudioOutput hdmi_audio = NEXUS_HdmiOutput_GetAudioConnector(hdmi);
    EXPECT_EQ(NEXUS_HdmiOutput_GetAudioConnector(hdmi), hdmi_audio);

    NEXUS_AudioOutputSettings s;
    NEXUS_AudioOutput_GetSettings(dac, &s);
    EXPECT_EQ(s.channelMode, NEXUS_AudioChannelMode_eStereo);
    s.channelMode = NEXUS_AudioChannelMode_eRight;
    s.leftVolume = s.rightVolume = -3800;
    s.muted = true;
    ASSERT_EQ(NEXUS_AudioOutput_SetSettings(dac, &s), NEXUS_SUCCESS);
    NEXUS_AudioOutputSettings got;
    ASSERT_TRUE(NexusMediaHost_OutputSettings(NexusMediaHost_Dac, &got));
    EXPECT_EQ(got.channelMode, NEXUS_AudioChannelMode_eRight);
    EXPECT_EQ(got.leftVolume, -3800);
    EXPECT_EQ(got.rightVolume, -3800);
    EXPECT_TRUE(got.muted);
    ASSERT_TRUE(NexusMediaHost_OutputSettings(NexusMediaHost_Spdif, &got));
    EXPECT_EQ(got.channelMode, NEXUS_AudioChannelMode_eStereo);
    EXPECT_FALSE(got.muted);
    ASSERT_TRUE(NexusMediaHost_OutputSettings(NexusMediaHost_Hdmi, &got));
    EXPECT_EQ(got.leftVolume, 0);
    EXPECT_NE(NexusMediaHost_Events().back().detail.find("channelMode=2 left=-3800 right=-3800 muted=1"),
              std::string::npos);

    NEXUS_AudioMixerHandle mixer = NEXUS_AudioMixer_Open(nullptr);
    NEXUS_AudioDecoderHandle dec = NEXUS_AudioDecoder_Open(2, nullptr);  // the compressed decoder
    NEXUS_AudioInput mix = NEXUS_AudioMixer_GetConnector(mixer);
    NEXUS_AudioInput pass = NEXUS_AudioDecoder_GetConnector(dec, NEXUS_AudioDecoderConnectorType_eCompressed);
    for (NEXUS_AudioOutput out : {dac, spdif, hdmi_audio}) ASSERT_EQ(NEXUS_AudioOutput_AddInput(out, mix), NEXUS_SUCCESS);
    EXPECT_EQ(NEXUS_AudioOutput_AddInput(spdif, pass), NEXUS_NOT_SUPPORTED);
    EXPECT_EQ(NexusMediaHost_OutputInput(NexusMediaHost_Spdif), NexusMediaHost_OutputInput(NexusMediaHost_Dac));
    ASSERT_EQ(NEXUS_AudioOutput_RemoveAllInputs(spdif), NEXUS_SUCCESS);
    EXPECT_EQ(NexusMediaHost_OutputInput(NexusMediaHost_Spdif), "");
    EXPECT_EQ(NEXUS_AudioOutput_AddInput(spdif, pass), NEXUS_SUCCESS);

    // Shutting a source down takes it off every output.
    NEXUS_AudioInput_Shutdown(mix);
    EXPECT_EQ(NexusMediaHost_OutputInput(NexusMediaHost_Dac), "");
    EXPECT_EQ(NexusMediaHost_OutputInput(NexusMediaHost_Hdmi), "");
    EXPECT_NE(NexusMediaHost_OutputInput(NexusMediaHost_Spdif), "");
    NEXUS_AudioDecoder_Close(dec);
    EXPECT_EQ(NexusMediaHost_OutputInput(NexusMediaHost_Spdif), "");
    NEXUS_AudioMixer_Close(mixer);
    EXPECT_TRUE(violations_empty());
}

TEST_F(MediaLayer, I2sOutputOpensAgainWithItsNewSettings) {
    NEXUS_PlatformConfiguration config;
    NEXUS_Platform_GetConfiguration(&config);
    EXPECT_EQ(NEXUS_I2sOutput_Open(0, nullptr), nullptr);  // the platform's is open
    NEXUS_I2sOutput_Close(config.outputs.i2s[0]);
    NEXUS_I2sOutputSettings s;
    NEXUS_I2sOutput_GetDefaultSettings(&s);
    EXPECT_TRUE(s.lsbAtLRClock || s.alignedToLRClock || s.lrPolarity);
    s.lsbAtLRClock = s.alignedToLRClock = s.lrPolarity = false;
    s.sclkRate = NEXUS_I2sOutputSclkRate(0);
    s.mclkRate = NEXUS_I2sOutputMclkRate(4);
    NEXUS_I2sOutputHandle i2s = NEXUS_I2sOutput_Open(0, &s);
    ASSERT_NE(i2s, nullptr);
    NEXUS_I2sOutputSettings got;
    ASSERT_TRUE(NexusMediaHost_I2sSettings(&got));
    EXPECT_FALSE(got.lsbAtLRClock);
    EXPECT_FALSE(got.alignedToLRClock);
    EXPECT_FALSE(got.lrPolarity);
    EXPECT_EQ(int(got.sclkRate), 0);
    EXPECT_EQ(int(got.mclkRate), 4);
    NEXUS_AudioOutput out = NEXUS_I2sOutput_GetConnector(i2s);
    NEXUS_AudioOutputSettings os;
    NEXUS_AudioOutput_GetSettings(out, &os);
    os.channelMode = NEXUS_AudioChannelMode_eRight;
    NEXUS_AudioOutput_SetSettings(out, &os);
    NEXUS_AudioOutputSettings host;
    ASSERT_TRUE(NexusMediaHost_OutputSettings(NexusMediaHost_I2s, &host));
    EXPECT_EQ(host.channelMode, NEXUS_AudioChannelMode_eRight);
    EXPECT_TRUE(violations_empty());
}

TEST_F(MediaLayer, ControlPortDrivesTheSimulation) {
    std::string path = place("ts.ts");
    Seen eos;
    NEXUS_CallbackDesc eos_cb = callback_to(&eos);
    Item item;
    item.open(path, NEXUS_TransportType_eTs, NEXUS_PlaybackLoopMode_ePause, &eos_cb, 0x100, 0x101, nullptr);
    ASSERT_EQ(item.start(), NEXUS_SUCCESS);
    std::string sock = Host_Control_Path();
    if (!fs::exists(sock)) GTEST_SKIP() << "the control port belongs to another root in this process";
    EXPECT_EQ(Host_Control_Request(sock, "media eos 0"), "ok");
    EXPECT_TRUE(boxtest::WaitFor([&] { return eos.count == 1; }, 3000));
    std::string live = Host_Control_Request(sock, "media live");
    EXPECT_NE(live.find("Playback#"), std::string::npos) << live;
    EXPECT_EQ(Host_Control_Request(sock, "media count Playback start"), "ok 1");
    EXPECT_EQ(Host_Control_Request(sock, "media violations"), "ok 0");
    item.close();
}

}  // namespace
