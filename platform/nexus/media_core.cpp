// The core of the simulated media hardware: the registry of objects, handle
// checks, the record of calls, the clock thread that moves running streams on
// and the callback thread that runs the program's callbacks.
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <chrono>
#include <deque>
#include <map>
#include <set>
#include <thread>
#include <tuple>
#include <unordered_set>

#include "host.h"
#include "media_model.h"

namespace media {

namespace {

// Kept alive for the life of the process (the two threads use it until exit)
// and made on first use, so that no order of static initialisation matters.
struct Core {
    std::mutex state;
    std::recursive_mutex callback_lock;
    std::condition_variable clock_cv;
    std::unordered_set<const void*> known;
    std::vector<Object*> live;
    std::vector<Object*> live_of[int(Kind::HdmiOutput) + 1];  // live, by kind
    std::deque<Object*> closed;  // closed objects still known, oldest first
    std::deque<NexusMediaHost_Event> events;
    // Calls by object type, operation and index since the record was last
    // cleared, also those the bounded record has dropped.
    std::map<std::tuple<std::string, std::string, int>, size_t> totals;
    std::vector<NexusMediaHost_Violation> violations;
    // Callback queue.
    std::mutex queue_mutex;
    std::condition_variable queue_cv;
    struct Pending {
        unsigned owner_id;  // 0: no owner (the owner may be freed before the callback runs)
        NEXUS_CallbackDesc desc;
        uint64_t seq;
    };
    std::deque<Pending> queue;
    uint64_t queued = 0, done = 0;
};

Core& core() {
    static Core* c = new Core;
    return *c;
}

// Whether an object of that id is open (closed ones are off the live list).
bool live_id(unsigned id) {
    for (const Object* o : core().live)
        if (o->id == id) return true;
    return false;
}

unsigned g_next_id = 1;
uint64_t g_last_us = 0;
bool g_clock_started = false;
uint64_t g_event_seq = 0;
const size_t kMaxEvents = 20000;
// Closed objects kept known (see Object); the pass that frees older ones runs
// each time as many again have been closed.
const size_t kKeptClosed = 256;
size_t g_closed_after_reap = 0;  // closed objects kept by the last pass

using Pending = Core::Pending;

thread_local bool t_clock_thread = false;

// What the clock thread sleeps toward: a box time (UINT64_MAX: until woken) at
// the clock speed it had.
uint64_t g_sleep_until = UINT64_MAX;
double g_sleep_speed = 1.0;
// A deadline moved forward by less than this is left to the sleep under way:
// the recomputed one differs from the stored one by rounding alone.
const uint64_t kSettleSlackUs = 500;

uint64_t next_deadline_us() { return std::min(StreamsNextUs(), AudioNextUs()); }

// Sleeps until the next deadline of a stream or a PCM FIFO; a call into the
// layer that brings that deadline forward wakes it (Settle), so a change a call
// makes is taken up at once.
void* clock_thread(void*) {
    t_clock_thread = true;
    std::unique_lock<std::mutex> lock(core().state);
    for (;;) {
        Advance();
        uint64_t next = next_deadline_us();
        g_sleep_speed = Host_ClockSpeed();
        if (next == UINT64_MAX) {
            g_sleep_until = UINT64_MAX;
            core().clock_cv.wait(lock);
        } else {
            g_sleep_until = g_last_us + next;
            uint64_t real = std::max<uint64_t>(Host_RealUs(next), 100);
            core().clock_cv.wait_for(lock, std::chrono::microseconds(real));
        }
    }
    return nullptr;
}

void* callback_thread(void*) {
    for (;;) {
        Pending p;
        {
            std::unique_lock<std::mutex> q(core().queue_mutex);
            core().queue_cv.wait(q, [] { return !core().queue.empty(); });
            p = core().queue.front();
            core().queue.pop_front();
        }
        {
            std::lock_guard<std::recursive_mutex> cb(core().callback_lock);
            bool run;
            {
                Lock s(core().state);
                run = p.owner_id == 0 || live_id(p.owner_id);
            }
            if (run && p.desc.callback) p.desc.callback(p.desc.context, p.desc.param);
        }
        {
            std::lock_guard<std::mutex> q(core().queue_mutex);
            core().done = p.seq;
        }
        core().queue_cv.notify_all();
    }
    return nullptr;
}

void start_threads_locked() {
    if (g_clock_started) return;
    g_clock_started = true;
    g_last_us = Host_MonotonicUs();
    pthread_t t;
    Host_CreateThread(&t, clock_thread, nullptr, false, HostThreadKind::Service);
    Host_CreateThread(&t, callback_thread, nullptr, false, HostThreadKind::Service);
    if (Box_Root()[0]) RegisterControl();
}

// Calls f on every word of o that may point at another object: its own bytes
// (members and the settings structures the program handed in) and its lists.
template <class F>
void for_each_word(const Object* o, F f) {
    const char* bytes = reinterpret_cast<const char*>(o);
    for (size_t at = 0; at + sizeof(void*) <= o->bytes; at += alignof(void*)) {
        const void* word;
        memcpy(&word, bytes + at, sizeof word);
        f(word);
    }
    auto list = [&](const auto& v) {
        for (const void* x : v) f(x);
    };
    switch (o->kind) {
        case Kind::Playpump: list(static_cast<const NEXUS_Playpump*>(o)->pids); break;
        case Kind::Playback: list(static_cast<const NEXUS_Playback*>(o)->pids); break;
        case Kind::AudioMixer: list(static_cast<const NEXUS_AudioMixer*>(o)->inputs); break;
        default: break;
    }
}

// Frees the closed objects older than the last kKeptClosed that no open
// object reaches (through its words, and on through the closed objects those
// point at): the layer reads a closed object's fields only through such a
// chain. The outputs stay: the platform's tables hold them.
void reap_closed_locked() {
    Core& c = core();
    if (c.closed.size() < g_closed_after_reap + kKeptClosed) return;
    std::unordered_set<const void*> reached;
    std::vector<const Object*> todo(c.live.begin(), c.live.end());
    while (!todo.empty()) {
        const Object* o = todo.back();
        todo.pop_back();
        for_each_word(o, [&](const void* w) {
            if (w != o && c.known.count(w) && reached.insert(w).second) todo.push_back(static_cast<const Object*>(w));
        });
    }
    const size_t older = c.closed.size() - kKeptClosed;
    std::deque<Object*> kept;
    for (size_t i = 0; i < c.closed.size(); ++i) {
        Object* o = c.closed[i];
        bool freeable = i < older && o->destroy && !reached.count(o) && o->kind != Kind::AudioOutput &&
                        o->kind != Kind::I2sOutput;
        if (!freeable) {
            kept.push_back(o);
            continue;
        }
        c.known.erase(o);
        o->destroy(o);
    }
    c.closed.swap(kept);
    g_closed_after_reap = c.closed.size();
}

std::string name_of(const Object* o) {
    return o ? o->name : std::string();
}

}  // namespace

const char* KindName(Kind k) {
    switch (k) {
        case Kind::StcChannel: return "StcChannel";
        case Kind::PidChannel: return "PidChannel";
        case Kind::Playpump: return "Playpump";
        case Kind::Playback: return "Playback";
        case Kind::FilePlay: return "FilePlay";
        case Kind::VideoDecoder: return "VideoDecoder";
        case Kind::VideoInput: return "VideoInput";
        case Kind::AudioDecoder: return "AudioDecoder";
        case Kind::AudioPlayback: return "AudioPlayback";
        case Kind::AudioMixer: return "AudioMixer";
        case Kind::AudioInput: return "AudioInput";
        case Kind::AudioOutput: return "AudioOutput";
        case Kind::I2sOutput: return "I2sOutput";
        case Kind::HdmiOutput: return "HdmiOutput";
    }
    return "?";
}

std::mutex& State() { return core().state; }
std::recursive_mutex& CallbackLock() { return core().callback_lock; }

void Register(Object* o, int index) {
    start_threads_locked();
    o->index = index;
    o->id = g_next_id++;
    o->name = KindName(o->kind);
    if (index >= 0) o->name += std::to_string(index);
    o->name += "#" + std::to_string(o->id);
    core().known.insert(o);
    core().live.push_back(o);
    core().live_of[int(o->kind)].push_back(o);
}

std::vector<Object*>& All() { return core().live; }

const std::vector<Object*>& AllOf(Kind kind) { return core().live_of[int(kind)]; }

void Violation(const char* kind, const char* call, const std::string& object) {
    fprintf(stderr, "nexus: %s: %s%s%s\n", kind, call, object.empty() ? "" : " on ", object.c_str());
    core().violations.push_back({kind, call, object});
}

static Object* check(const void* handle, Kind kind, const char* call, bool closing) {
    if (!handle) {
        Violation("null handle", call, "");
        return nullptr;
    }
    if (!core().known.count(handle)) {
        Violation("invalid handle", call, "");
        return nullptr;
    }
    Object* o = static_cast<Object*>(const_cast<void*>(handle));
    if (o->magic != kMagic || o->kind != kind) {
        Violation("invalid handle", call, o->magic == kMagic ? o->name : std::string());
        return nullptr;
    }
    if (o->closed) {
        Violation(closing ? "double close" : "use after close", call, o->name);
        return nullptr;
    }
    return o;
}

Object* Check(const void* handle, Kind kind, const char* call) { return check(handle, kind, call, false); }
Object* CheckClose(const void* handle, Kind kind, const char* call) { return check(handle, kind, call, true); }

std::string Fmt(const char* format, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, format);
    vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    return buf;
}

void Record(const Object* o, const char* op, const std::string& detail, NEXUS_Error rc) {
    NexusMediaHost_Event e;
    e.seq = ++g_event_seq;
    e.time_us = Host_MonotonicUs();
    e.object = o ? KindName(o->kind) : "";
    e.index = o ? o->index : -1;
    e.id = o ? o->id : 0;
    e.name = name_of(o);
    e.op = op;
    e.detail = detail;
    e.rc = rc;
    ++core().totals[{e.object, e.op, e.index}];
    core().events.push_back(std::move(e));
    if (core().events.size() > kMaxEvents) core().events.pop_front();
}

void RecordKind(Kind kind, int index, const char* op, const std::string& detail, NEXUS_Error rc) {
    NexusMediaHost_Event e;
    e.seq = ++g_event_seq;
    e.time_us = Host_MonotonicUs();
    e.object = KindName(kind);
    e.index = index;
    e.id = 0;
    e.name = e.object + (index >= 0 ? std::to_string(index) : std::string());
    e.op = op;
    e.detail = detail;
    e.rc = rc;
    ++core().totals[{e.object, e.op, e.index}];
    core().events.push_back(std::move(e));
    if (core().events.size() > kMaxEvents) core().events.pop_front();
}

void QueueCallback(const Object* owner, const NEXUS_CallbackDesc& desc) {
    if (!desc.callback) return;
    {
        std::lock_guard<std::mutex> q(core().queue_mutex);
        core().queue.push_back({owner ? owner->id : 0u, desc, ++core().queued});
    }
    core().queue_cv.notify_all();
}

void Advance() {
    if (!g_clock_started) return;
    uint64_t now = Host_MonotonicUs();
    uint64_t elapsed = now > g_last_us ? now - g_last_us : 0;
    g_last_us = now;
    AdvanceStreams(now, elapsed);
    AdvanceAudio(elapsed);
}

void Wake() { core().clock_cv.notify_all(); }

void Settle(bool read_only) {
    if (!g_clock_started || t_clock_thread) return;
    if (g_sleep_until != UINT64_MAX && g_sleep_speed != Host_ClockSpeed()) {
        Wake();
        return;
    }
    if (read_only) return;
    uint64_t next = next_deadline_us();
    if (next == UINT64_MAX) return;  // nothing due: the clock may sleep on
    uint64_t due = g_last_us + next;
    if (g_sleep_until == UINT64_MAX || due + kSettleSlackUs < g_sleep_until) Wake();
}

void MarkClosed(Object* o) {
    const bool already = o->closed;
    o->closed = true;
    for (auto* list : {&core().live, &core().live_of[int(o->kind)]})
        for (size_t i = 0; i < list->size(); ++i)
            if ((*list)[i] == o) {
                list->erase(list->begin() + long(i));
                break;
            }
    if (already) return;
    core().closed.push_back(o);
    reap_closed_locked();
}

}  // namespace media

using namespace media;

std::vector<NexusMediaHost_Event> NexusMediaHost_Events() {
    Lock l(State());
    return std::vector<NexusMediaHost_Event>(core().events.begin(), core().events.end());
}

size_t NexusMediaHost_Count(const char* object, const char* op, int index) {
    Lock l(State());
    size_t n = 0;
    for (const auto& [key, count] : core().totals)
        if ((!object || std::get<0>(key) == object) && (!op || std::get<1>(key) == op) &&
            (index < 0 || std::get<2>(key) == index))
            n += count;
    return n;
}

void NexusMediaHost_ClearEvents() {
    Lock l(State());
    core().events.clear();
    core().totals.clear();
}

std::vector<NexusMediaHost_Violation> NexusMediaHost_Violations() {
    Lock l(State());
    return core().violations;
}

std::vector<std::string> NexusMediaHost_LiveObjects() {
    Lock l(State());
    std::vector<std::string> out;
    for (const Object* o : core().live)
        if (!o->platform_owned) out.push_back(o->name);
    return out;
}

void NexusMediaHost_Reset() {
    std::lock_guard<std::recursive_mutex> cb(CallbackLock());
    Lock l(State());
    // The platform's output connectors stay; ResetAudio renews the I2S output.
    std::vector<Object*> keep;
    for (Object* o : core().live) {
        if (o->kind == Kind::AudioOutput) {
            keep.push_back(o);
            continue;
        }
        o->closed = true;
        core().closed.push_back(o);
    }
    core().live = keep;
    for (auto& list : core().live_of) list.clear();
    for (Object* o : keep) core().live_of[int(o->kind)].push_back(o);
    ResetStreams();
    ResetAudio();
    core().events.clear();
    core().totals.clear();
    core().violations.clear();
}

bool NexusMediaHost_DrainCallbacks(int timeout_ms) {
    std::unique_lock<std::mutex> q(core().queue_mutex);
    uint64_t target = core().queued;
    return core().queue_cv.wait_for(q, std::chrono::milliseconds(timeout_ms), [&] { return core().done >= target; });
}

namespace media {

void RegisterControl() {
    Host_Control_Register("media", [](const std::string& args) -> std::string {
        auto words = Box_ShellSplit(args);
        if (words.empty()) return "error: usage: media eos|pull|playing|hotplug|violations|live|count ...";
        const std::string& w = words[0];
        if (w == "eos") {
            int index = words.size() > 1 ? atoi(words[1].c_str()) : -1;
            return NexusMediaHost_EndOfStream(index) ? "ok" : "error: no playback";
        }
        if (w == "pull" && words.size() > 1) return "ok " + std::to_string(NexusMediaHost_PullFile(words[1].c_str()));
        if (w == "playing" && words.size() > 1)
            return "ok " + std::to_string(NexusMediaHost_PlayingFile(words[1].c_str()));
        if (w == "hotplug") return "ok " + std::to_string(NexusMediaHost_FireHotplug());
        if (w == "violations") {
            std::string out = "ok " + std::to_string(NexusMediaHost_Violations().size());
            for (const auto& v : NexusMediaHost_Violations()) out += "; " + v.kind + " " + v.call + " " + v.object;
            return out;
        }
        if (w == "live") {
            std::string out = "ok";
            for (const auto& n : NexusMediaHost_LiveObjects()) out += " " + n;
            return out;
        }
        if (w == "count" && words.size() > 2) {
            return "ok " + std::to_string(NexusMediaHost_Count(words[1].c_str(), words[2].c_str(),
                                                               words.size() > 3 ? atoi(words[3].c_str()) : -1));
        }
        return "error: unknown media request";
    });
}

}  // namespace media
