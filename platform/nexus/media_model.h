// The simulated media hardware shared by the media_*.cpp files: the objects
// behind the handles, the one state lock, the record of calls and the
// callback thread. Not a public header.
#pragma once

#include <stdint.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "nexus_media.h"
#include "nexus_media_host.h"
#include "probe_host.h"

namespace media {

enum class Kind {
    StcChannel,
    PidChannel,
    Playpump,
    Playback,
    FilePlay,
    VideoDecoder,
    VideoInput,
    AudioDecoder,
    AudioPlayback,
    AudioMixer,
    AudioInput,
    AudioOutput,
    I2sOutput,
    HdmiOutput  // only named in the record: the object is the display part's
};
const char* KindName(Kind k);

constexpr uint32_t kMagic = 0x4D454449;

// A closed object stays known for the next few hundred closes, so that a late
// use of its handle is caught as such; it is freed after that once no other
// object points at it (a handle the layer no longer knows is an invalid one).
struct Object {
    uint32_t magic = kMagic;
    Kind kind;
    int index = -1;
    unsigned id = 0;
    bool closed = false;
    bool platform_owned = false;  // the platform's own outputs: not listed as live
    std::string name;
    size_t bytes = 0;                     // sizeof the whole object, for the scan for pointers to others
    void (*destroy)(Object*) = nullptr;  // deletes it as what it was made
    explicit Object(Kind k) : kind(k) {}
};

// What the simulated audio and video decoders hold alike; their shared
// operations are in media_decoder.h.
template <Kind K, class OpenT, class StartT, class TrickT>
struct Decoder : Object {
    using OpenSettings = OpenT;
    using StartSettings = StartT;
    using TrickState = TrickT;
    static constexpr Kind kKind = K;
    OpenT open{};
    StartT start{};
    TrickT trick{};
    bool started = false;
    bool no_data_noted = false;
    Decoder() : Object(K) {}
};

}  // namespace media

struct NEXUS_FilePlay : media::Object {
    NEXUS_FilePlay() : Object(media::Kind::FilePlay) {}
    std::string path;       // box path
    std::string host_path;
    bool described = false;  // the probe knew the file
    ProbeHost_Info info;
    int64_t duration_ms = 0;
    uint32_t first_pts = 0;
    bool pulled = false;
};

struct NEXUS_PidChannel : media::Object {
    NEXUS_PidChannel() : Object(media::Kind::PidChannel) {}
    unsigned pid = 0;
    NEXUS_PidType type = NEXUS_PidType_eUnknown;
    NEXUS_VideoCodec video_codec = NEXUS_VideoCodec_eUnknown;
    NEXUS_Playback* playback = nullptr;  // exactly one of the two
    NEXUS_Playpump* playpump = nullptr;
};

struct NEXUS_Playpump : media::Object {
    NEXUS_Playpump() : Object(media::Kind::Playpump) {}
    NEXUS_PlaypumpOpenSettings open{};
    NEXUS_PlaypumpSettings settings{};
    bool started = false;
    bool paused = false;
    NEXUS_Playback* owner = nullptr;  // a started file playback feeding it
    std::vector<uint8_t> fifo;        // allocated on first GetBuffer
    size_t write_off = 0, queued = 0, granted = 0;
    double drain_carry = 0;
    uint64_t consumed = 0;            // bytes drained since the start
    uint64_t consumed_at_flush = 0;   // consumed at the last flush (0 from the start)
    size_t cb_free_mark = 0;
    std::vector<NEXUS_PidChannel*> pids;
    // The decoder's time: the last PTS (45 kHz) of a navigation pack or PES
    // header drained since the last flush, and the box ms the pump has played since.
    bool pts_marked = false;
    uint32_t mark_pts = 0;
    double since_mark_ms = 0;
    std::vector<uint8_t> pts_tail;  // drained bytes a start code may still continue over
};

struct NEXUS_Playback : media::Object {
    NEXUS_Playback() : Object(media::Kind::Playback) {}
    NEXUS_PlaybackSettings settings{};
    NEXUS_PlaybackStartSettings start{};
    NEXUS_FilePlay* file = nullptr;
    NEXUS_PlaybackState state = NEXUS_PlaybackState_eStopped;
    double pos_ms = 0;
    bool eos_hold = false;  // at the end with eos action play: wait for a seek
    unsigned eos_count = 0;
    std::vector<NEXUS_PidChannel*> pids;
};

struct NEXUS_StcChannel : media::Object {
    NEXUS_StcChannel() : Object(media::Kind::StcChannel) {}
    NEXUS_StcChannelSettings settings{};
    uint32_t held = 0;
};

struct NEXUS_VideoInputObject : media::Object {
    NEXUS_VideoInputObject() : Object(media::Kind::VideoInput) {}
    NEXUS_VideoDecoder* decoder = nullptr;
    bool shut = false;
};

struct NEXUS_VideoDecoder
    : media::Decoder<media::Kind::VideoDecoder, NEXUS_VideoDecoderOpenSettings, NEXUS_VideoDecoderStartSettings,
                     NEXUS_VideoDecoderTrickState> {
    NEXUS_VideoDecoderSettings settings{};
    bool first_pts_done = false;
    NEXUS_VideoInputObject* connector = nullptr;
};

struct NEXUS_AudioInputObject : media::Object {
    NEXUS_AudioInputObject() : Object(media::Kind::AudioInput) {}
    media::Object* owner = nullptr;  // decoder, PCM playback or mixer
    int connector_type = 0;
};

struct NEXUS_AudioDecoder
    : media::Decoder<media::Kind::AudioDecoder, NEXUS_AudioDecoderOpenSettings, NEXUS_AudioDecoderStartSettings,
                     NEXUS_AudioDecoderTrickState> {
    NEXUS_AudioInputObject* connectors[3] = {nullptr, nullptr, nullptr};
};

struct NEXUS_AudioPlayback : media::Object {
    NEXUS_AudioPlayback() : Object(media::Kind::AudioPlayback) {}
    NEXUS_AudioPlaybackOpenSettings open{};
    NEXUS_AudioPlaybackStartSettings start{};
    NEXUS_AudioPlaybackSettings settings{};
    bool started = false;
    std::vector<uint8_t> fifo;
    size_t write_off = 0, queued = 0, granted = 0;
    double drain_carry = 0;
    uint64_t committed = 0, played = 0, checksum = 0;
    size_t cb_free_mark = 0;
    NEXUS_AudioInputObject* connector = nullptr;
};

struct NEXUS_AudioMixer : media::Object {
    NEXUS_AudioMixer() : Object(media::Kind::AudioMixer) {}
    NEXUS_AudioMixerSettings settings{};
    std::vector<NEXUS_AudioInputObject*> inputs;
    NEXUS_AudioInputObject* connector = nullptr;
};

struct NEXUS_AudioOutputObject : media::Object {
    NEXUS_AudioOutputObject() : Object(media::Kind::AudioOutput) {}
    std::string which;  // "dac", "spdif", "i2s", "hdmi"
    NEXUS_AudioOutputSettings settings{};
    NEXUS_AudioInputObject* input = nullptr;
};

struct NEXUS_I2sOutput : media::Object {
    NEXUS_I2sOutput() : Object(media::Kind::I2sOutput) {}
    NEXUS_I2sOutputSettings settings{};
    NEXUS_AudioOutputObject* connector = nullptr;
};

// The platform's DAC and S/PDIF outputs are plain connectors underneath.
struct NEXUS_AudioDac {
    NEXUS_AudioOutputObject* connector;
};
struct NEXUS_SpdifOutput {
    NEXUS_AudioOutputObject* connector;
};

namespace media {

// The one lock of the simulated hardware. Closing calls also hold the callback
// lock first, so that no callback of a closed object runs after Close returns.
std::mutex& State();
std::recursive_mutex& CallbackLock();

// Wakes the clock thread when what the calling thread did under the state lock
// brought the clock's next deadline forward (or the clock speed changed); the
// clock sleeps through calls that only read, such as a 1 ms position poll.
// A reading call only checks the clock speed: moving the simulation to now
// never brings a deadline forward.
void Settle(bool read_only);

// The state lock of a call into the layer; its release settles the clock.
class Lock {
  public:
    enum Use { kChange, kRead };
    explicit Lock(std::mutex& m, Use use = kChange) : lock_(m), read_only_(use == kRead) {}
    ~Lock() { Settle(read_only_); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

  private:
    std::unique_lock<std::mutex> lock_;
    bool read_only_;
};

// Creates and registers an object (under the state lock).
template <class T>
T* Create(int index);
void Register(Object* o, int index);

// Handle checks, under the state lock. Return null (and record the violation)
// when the handle cannot be used.
Object* Check(const void* handle, Kind kind, const char* call);
Object* CheckClose(const void* handle, Kind kind, const char* call);
template <class T>
T* Use(T* handle, Kind kind, const char* call) {
    return static_cast<T*>(Check(handle, kind, call));
}
template <class T>
T* UseForClose(T* handle, Kind kind, const char* call) {
    return static_cast<T*>(CheckClose(handle, kind, call));
}
void Violation(const char* kind, const char* call, const std::string& object);
// Marks an object closed: it leaves the live list but stays known for a while
// (see Object), so that a later use of its handle is caught.
void MarkClosed(Object* o);

// Records one call.
void Record(const Object* o, const char* op, const std::string& detail = {}, NEXUS_Error rc = NEXUS_SUCCESS);
void RecordKind(Kind kind, int index, const char* op, const std::string& detail, NEXUS_Error rc);
std::string Fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Queues a callback for the callback thread; it runs only while owner is still
// open (owner null: always).
void QueueCallback(const Object* owner, const NEXUS_CallbackDesc& desc);

// Moves the simulation to now: playback positions, FIFOs, first time stamps,
// ends of stream. Every call that reads or changes running state does this first.
void Advance();
// Wakes the clock thread at once.
void Wake();

// Every object ever created (for the simulation and the host queries).
std::vector<Object*>& All();
// The live objects of one kind, in the order they were made: the clock's
// steps and the 1 ms position polls look at a few objects, not at all of them.
const std::vector<Object*>& AllOf(Kind kind);
// Calls f on the live objects of two kinds in the order they were made; f
// returning true stops the walk (and ForEachOf returns true).
template <class F>
bool ForEachOf(Kind a, Kind b, F f) {
    const std::vector<Object*>& x = AllOf(a);
    const std::vector<Object*>& y = AllOf(b);
    size_t i = 0, j = 0;
    while (i < x.size() || j < y.size()) {
        Object* o = j == y.size() || (i < x.size() && x[i]->id < y[j]->id) ? x[i++] : y[j++];
        if (f(o)) return true;
    }
    return false;
}

// Where a decoder's data comes from.
struct Source {
    bool valid = false;
    bool started = false;     // the playback or playpump runs (possibly paused)
    bool decoding = false;    // the PID is in the stream and data arrives
    double pos_ms = 0;
    double flush_ms = 0;      // pos_ms at a playpump's last flush: unmarked time restarts there
    uint32_t first_pts = 0;
    bool pts_marked = false;  // a playpump's stream carried a PTS: PtsOf is mark_pts moved on
    uint32_t mark_pts = 0;
    double since_mark_ms = 0;
    NEXUS_Playback* playback = nullptr;
    NEXUS_Playpump* playpump = nullptr;
    const ProbeHost_Track* track = nullptr;
    const ProbeHost_Info* info = nullptr;
};
Source SourceOf(NEXUS_PidChannel* pid);
uint32_t PtsOf(const Source& s);

// Whether a sound source reaches an output (directly or through mixers).
bool ReachesOutput(const NEXUS_AudioInputObject* input);
// Disconnects an input from every mixer and output.
void Disconnect(NEXUS_AudioInputObject* input, const char* why);

// Simulation steps of the files that own them.
void AdvanceStreams(uint64_t now_us, uint64_t elapsed_us);
void AdvanceAudio(uint64_t elapsed_us);
bool StreamsActive();
// Box microseconds until the next change the clock makes by itself (an end of
// stream, a data callback of a draining FIFO); UINT64_MAX when none is due.
uint64_t StreamsNextUs();
uint64_t AudioNextUs();
bool AudioActive();

// Platform outputs.
NEXUS_AudioOutputObject* PlatformOutput(NexusMediaHost_Output which);
void ResetAudio();
void ResetStreams();

// Control-port verbs, registered with the first object.
void RegisterControl();

}  // namespace media

template <class T>
T* media::Create(int index) {
    T* o = new T;
    o->bytes = sizeof(T);
    o->destroy = [](Object* p) { delete static_cast<T*>(p); };
    Register(o, index);
    return o;
}
