// Files, playpumps, file playback, PID channels, STC channels and the video
// decoders of the simulated media hardware. A started playback advances on the
// host clock and ends after its file's probed length; a decoder decodes when
// its PID is one of the file's tracks and the transport matches.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <vector>

#include "host.h"
#include "media_decoder.h"
#include "media_model.h"

using namespace media;

namespace {

// Models how media time and bytes move between calls, without decoding anything. Calls take the
// state lock, check their handles, bring the simulation to the present with Advance where time
// matters, then change or report objects. AdvanceStreams first moves playback positions and drains
// playpump FIFOs, and only then lets video decoders look at their source through SourceOf and
// PtsOf. A playback owns its playpump from start to stop, which shuts out direct feeding of that
// pump. The stream timings and the pump rate are shared by all streams and are read and changed
// under the same lock.
struct Timing {
    int64_t duration_ms;
    uint32_t first_pts;
};
// Timings set by the host, keyed by box path. The map lives on the heap and is not destroyed at
// exit, so a thread still running then can look in it.
std::map<std::string, Timing>& timing() {
    static auto* m = new std::map<std::string, Timing>;
    return *m;
}
// Both the drain and every conversion from bytes to milliseconds use this rate. It is a divisor,
// so it must not become zero; SetPlaypumpRate ignores a zero for that reason.
uint64_t g_pump_rate = 1000000;  // bytes per box second
const size_t kDefaultPumpFifo = 1u << 20;

bool program_stream(NEXUS_TransportType t) {
    return t == NEXUS_TransportType_eMpeg2Pes || t == NEXUS_TransportType_eVob || t == NEXUS_TransportType_eMpeg1Ps;
}

// The demultiplexer finds a stream when the playback's transport is the file's
// (any of the program-stream kinds read each other's files).
bool transport_fits(NEXUS_TransportType set, NEXUS_TransportType file) {
    if (set == NEXUS_TransportType_eUnknown) return false;
    return set == file || (program_stream(set) && program_stream(file));
}

// Finds the object holding a numbered hardware unit. The cast is unchecked, so kind must be the
// kind that T is constructed with.
template <class T>
T* open_index(Kind kind, int index) {
    for (Object* o : All())
        if (o->kind == kind && o->index == index) return static_cast<T*>(o);
    return nullptr;
}

// Reads the name straight from the handle without a check, so pass only null or a handle that Use
// has already accepted, as SetSettings does.
std::string handle_name(const void* h) {
    if (!h) return "none";
    return static_cast<const Object*>(h)->name;
}

// A started decoder of the playback's stream is paused (rate 0): it holds the stream.
bool halted(const NEXUS_Playback* pb) {
    DecoderRun run;
    // One paused decoder, video or audio, is enough to hold the position for every decoder of the
    // playback. Decoders fed by a playpump do not count, since their PID channel has no playback.
    return ForEachOf(Kind::VideoDecoder, Kind::AudioDecoder, [&](Object* o) {
        return DecoderOf(o, &run) && run.started && run.rate == 0 && run.pid && run.pid->playback == pb;
    });
}

// Compares the PID channel by address among started decoders of both kinds. A stopped decoder may
// still remember the channel in its start settings, but that is not a use.
bool decoder_uses(const NEXUS_PidChannel* pid) {
    DecoderRun run;
    return ForEachOf(Kind::VideoDecoder, Kind::AudioDecoder,
                     [&](Object* o) { return DecoderOf(o, &run) && run.started && run.pid == pid; });
}

// Applies the configured action once the position has reached the end. The callback is only queued
// here and runs on the callback thread, so no client code runs in the middle of a simulation step.
void end_of_stream(NEXUS_Playback* pb) {
    double dur = pb->file ? double(pb->file->duration_ms) : 0;
    ++pb->eos_count;
    Record(pb, "endOfStream", Fmt("action=%d count=%u", int(pb->settings.endOfStreamAction), pb->eos_count));
    QueueCallback(pb, pb->settings.endOfStreamCallback);
    switch (pb->settings.endOfStreamAction) {
        case NEXUS_PlaybackLoopMode_eLoop:
            if (dur > 0) {
                // Keeps the overshoot, so looping does not lose time: with a length of 10000 ms, a
                // position of 10012.5 becomes 12.5. A step longer than the file still counts as
                // one end of stream: 25000 becomes 5000 with a single callback.
                pb->pos_ms = fmod(pb->pos_ms, dur);
            } else {
                // A file without a length would end again on every step, and StreamsNextUs would
                // report a deadline of 0 each time. The hold limits it to one end of stream until
                // a seek or a new start.
                pb->pos_ms = 0;
                pb->eos_hold = true;
            }
            break;
        case NEXUS_PlaybackLoopMode_ePause:
            pb->pos_ms = dur;
            // Leaving the playing state is what stops further ends of stream here. A later Play
            // without a seek resumes at the end position, so the next step ends the stream again.
            pb->state = NEXUS_PlaybackState_ePaused;
            break;
        case NEXUS_PlaybackLoopMode_ePlay:
            pb->pos_ms = dur;
            // The state stays playing, so a status call still reports that, but the position no
            // longer moves. Play does not clear the hold; Seek and Start do.
            pb->eos_hold = true;
            break;
    }
}

// False for no file, a closed one or a pulled one. Positions stop and decoders get no data from
// then on, even if the playback itself was not stopped.
bool file_readable(const NEXUS_FilePlay* f) { return f && !f->closed && !f->pulled; }

// The subtraction is unsigned and needs queued to stay within the FIFO size. GetBuffer keeps its
// part of this by granting no more than the free space.
size_t pump_free(const NEXUS_Playpump* p) { return p->open.fifoSize - p->queued; }

// Asks the client for more data when an eighth of the FIFO has been freed since the last mark, or
// once when it runs empty. Example: a FIFO of 1048576 bytes gives a threshold of 131072; after a
// write leaves 748576 free, the callback comes at 879648 free. StreamsNextUs computes the same
// threshold, so change both together.
void pump_callbacks(NEXUS_Playpump* p) {
    if (!p->started) return;
    size_t free = pump_free(p);
    size_t threshold = p->open.fifoSize / 8 ? p->open.fifoSize / 8 : 1;
    if (free >= p->cb_free_mark + threshold || (p->queued == 0 && p->cb_free_mark < p->open.fifoSize)) {
        // Moving the mark up to the present free space prevents a repeat on the next step. For an
        // empty FIFO the mark becomes the full size, which turns off the second condition until
        // data is written again.
        p->cb_free_mark = free;
        QueueCallback(p, p->settings.dataCallback);
    }
}

// Closing a channel that a started decoder uses is recorded as a violation but still goes through.
// The channel must leave its parent's list here: the close-all loops take the last entry until the
// list is empty and would not finish otherwise.
void close_pid(NEXUS_PidChannel* pc, const char* call, const char* why) {
    if (decoder_uses(pc)) Violation("closed while in use", call, pc->name);
    if (pc->playback) {
        auto& v = pc->playback->pids;
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i] == pc) {
                v.erase(v.begin() + long(i));
                break;
            }
    }
    if (pc->playpump) {
        auto& v = pc->playpump->pids;
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i] == pc) {
                v.erase(v.begin() + long(i));
                break;
            }
    }
    MarkClosed(pc);
    Record(pc, "close", why);
}

// The 33-bit PTS of a PES header's five bytes, in 45 kHz.
uint32_t pes_pts45(const uint8_t* b) {
    // Skips the marker bits between the parts of the time stamp: 3 bits, then 15, then 15.
    // Example: the bytes 21 00 05 BF 21 (hex) give 65536 + 24448 + 16 = 90000, one second at 90
    // kHz.
    uint64_t v = uint64_t((b[0] >> 1) & 7) << 30 | uint64_t(b[1]) << 22 | uint64_t(b[2] >> 1) << 15 |
                 uint64_t(b[3]) << 7 | uint64_t(b[4] >> 1);
    // Halving turns 90 kHz into 45 kHz and also makes the 33-bit value fit 32 bits. The 90000 of
    // the example becomes 45000.
    return uint32_t(v >> 1);
}

// Bytes a time mark needs after its start code (MPEG-1 stuffing included).
constexpr size_t kMarkSpan = 30;

// The time mark starting at b (kMarkSpan bytes readable): the VOBU start time of
// a navigation pack's PCI packet, or the PTS of a video PES header (MPEG-2 or MPEG-1).
bool time_mark(const uint8_t* b, uint32_t* pts45) {
    // Every mark begins with the start code prefix 00 00 01; the byte after it tells which kind of
    // packet follows.
    if (b[0] != 0 || b[1] != 0 || b[2] != 1) return false;
    if (b[3] == 0xBF) {
        if (b[6] != 0) return false;  // DSI, not PCI
        *pts45 = (uint32_t(b[19]) << 24 | uint32_t(b[20]) << 16 | uint32_t(b[21]) << 8 | b[22]) / 2;
        return true;
    }
    // Only the video stream ids E0 to EF carry a usable mark. Audio packets are passed over, so
    // their time stamps do not move the pump's time.
    if (b[3] < 0xE0 || b[3] > 0xEF) return false;
    // The top bits 10 identify an MPEG-2 header. Its PTS is optional and flagged in the next byte;
    // a header without one is no mark, and the time simply runs on from the previous mark.
    if ((b[6] & 0xC0) == 0x80) {
        if (!(b[7] & 0x80)) return false;
        *pts45 = pes_pts45(b + 9);
        return true;
    }
    // An MPEG-1 header may begin with stuffing bytes of FF. The search stops at offset 22, so with
    // the two buffer-size bytes and the five PTS bytes the last read is at offset 28, inside
    // kMarkSpan.
    size_t i = 6;
    while (i < 22 && b[i] == 0xFF) ++i;
    // The top bits 01 mark an optional two-byte buffer size in front of the time stamp.
    if ((b[i] & 0xC0) == 0x40) i += 2;
    // Accepts both 0010 (PTS alone) and 0011 (PTS followed by DTS) in the top four bits; the PTS
    // comes first either way. A header without time stamps starts with 0F and is refused.
    if ((b[i] & 0xE0) != 0x20) return false;
    *pts45 = pes_pts45(b + i);
    return true;
}

// Follows the time marks in the take bytes the pump drains now.
void drain_marks(NEXUS_Playpump* p, size_t take) {
    const size_t size = p->open.fifoSize;
    // The FIFO memory is allocated by the first GetBuffer; until then there are no bytes to scan.
    if (take == 0 || p->fifo.size() != size) return;
    // The scan works on the bytes carried over from the last drain followed by the new ones, so a
    // mark split between two drains is still found whole.
    std::vector<uint8_t>& scan = p->pts_tail;
    const size_t carried = scan.size();
    // The oldest queued byte lies queued bytes behind the write offset. Adding size first keeps
    // the unsigned subtraction from wrapping: with size 1000, write offset 100 and 300 queued,
    // reading starts at 800. This must run before the caller lowers queued.
    const size_t read_off = (p->write_off + size - p->queued) % size;
    scan.reserve(carried + take);
    for (size_t i = 0; i < take; ++i) scan.push_back(p->fifo[(read_off + i) % size]);
    size_t last_end = 0;
    // Goes through all complete marks and lets the last one win, as it is the closest to the bytes
    // being played now.
    for (size_t i = 0; i + kMarkSpan <= scan.size(); ++i) {
        uint32_t pts = 0;
        if (time_mark(&scan[i], &pts)) {
            p->pts_marked = true;
            p->mark_pts = pts;
            // The end of the start code, hence at least 4 for any mark found; zero can therefore
            // stand for no mark in this drain.
            last_end = i + 4;
        }
    }
    // The time moves on as the drain plays the bytes after the mark (at the pump's rate on the host clock).
    if (last_end) {
        // Time since the mark is counted in bytes drained after its start code. At 1000000 bytes
        // per second, 40000 bytes after it make 40 ms.
        const size_t after = scan.size() > last_end ? scan.size() - last_end : 0;
        p->since_mark_ms = double(after) * 1000.0 / double(g_pump_rate);
    } else if (p->pts_marked) {
        // Only the new bytes are added, since the carried ones were counted by the drain that
        // brought them.
        p->since_mark_ms += double(take) * 1000.0 / double(g_pump_rate);
    }
    // Keeps one byte less than a whole mark. Any position with a full span behind it has been
    // examined already, so no mark is seen twice and none that is still incomplete is lost.
    const size_t keep = std::min(scan.size(), kMarkSpan - 1);
    scan.erase(scan.begin(), scan.end() - long(keep));
}

// Picks the clock's value in order of preference: a started playback set up with this channel,
// then the first started decoder on it whose source runs, then the value last set by SetStc. The
// held value does not count upwards by itself.
uint32_t stc_value(const NEXUS_StcChannel* stc) {
    for (Object* o : AllOf(Kind::Playback)) {
        auto* pb = static_cast<NEXUS_Playback*>(o);
        if (pb->settings.stcChannel == stc && pb->state != NEXUS_PlaybackState_eStopped && pb->file)
            return pb->file->first_pts + uint32_t(pb->pos_ms * 45);
    }
    uint32_t value = stc->held;
    ForEachOf(Kind::VideoDecoder, Kind::AudioDecoder, [&](Object* o) {
        NEXUS_PidChannel* pid = nullptr;
        if (o->kind == Kind::VideoDecoder) {
            auto* d = static_cast<NEXUS_VideoDecoder*>(o);
            if (d->started && d->start.stcChannel == stc) pid = d->start.pidChannel;
        } else {
            auto* d = static_cast<NEXUS_AudioDecoder*>(o);
            if (d->started && d->start.stcChannel == stc) pid = d->start.pidChannel;
        }
        if (!pid) return false;
        Source s = SourceOf(pid);
        if (s.started) value = PtsOf(s);
        // Returning true stops the walk at the first decoder with a running source. Decoders whose
        // source is stopped are passed over.
        return s.started;
    });
    return value;
}

}  // namespace

// ---------------------------------------------------------------------------
// Simulation.

namespace media {

// Describes what a PID channel delivers at this moment. The result is a snapshot that holds
// pointers into the file's probe data and to the playback or playpump, so use it under the same
// hold of the state lock and do not store it.
Source SourceOf(NEXUS_PidChannel* pid) {
    Source s;
    if (!pid || pid->closed) return s;
    if (pid->playback) {
        NEXUS_Playback* pb = pid->playback;
        if (pb->closed) return s;
        s.valid = true;
        s.playback = pb;
        // Started covers paused and aborted playbacks as well. Whether data arrives is a separate
        // answer in decoding, which also needs a readable file and a matching track.
        s.started = pb->state != NEXUS_PlaybackState_eStopped && pb->file;
        s.pos_ms = pb->pos_ms;
        if (!s.started) return s;
        NEXUS_FilePlay* f = pb->file;
        s.first_pts = f->first_pts;
        if (!file_readable(f)) return s;
        if (!f->described) {
            // Timing given by a test without a real file: every PID decodes.
            s.decoding = timing().count(f->path) > 0;
            return s;
        }
        s.info = &f->info;
        NEXUS_TransportType file_transport = bmedia_transport_type(f->info.type);
        // With the wrong transport set, the playback still runs and its position advances, but its
        // decoders find nothing and report no data.
        if (!transport_fits(pb->settings.playpumpSettings.transportType, file_transport)) return s;
        // Elementary streams and WAV files have no PIDs to tell tracks apart, so any PID number
        // matches there and only the track type can rule a track out.
        bool single = file_transport == NEXUS_TransportType_eEs || file_transport == NEXUS_TransportType_eWav;
        for (const auto& t : f->info.tracks) {
            // A channel opened as video or audio accepts only tracks of that type. Other and
            // unknown types accept any track, so the PID number alone decides.
            bool type_ok = pid->type == NEXUS_PidType_eVideo   ? t.type == bmedia_track_type_video
                           : pid->type == NEXUS_PidType_eAudio ? t.type == bmedia_track_type_audio
                                                               : true;
            if (type_ok && (t.number == pid->pid || single)) {
                s.track = &t;
                break;
            }
        }
        s.decoding = s.track != nullptr;
        return s;
    }
    if (pid->playpump) {
        NEXUS_Playpump* p = pid->playpump;
        if (p->closed) return s;
        s.valid = true;
        s.playpump = p;
        s.started = p->started;
        // A playpump has no file position, so its time is the bytes drained since the start
        // divided by the rate: 2500000 bytes at 1000000 per second make 2500 ms.
        s.pos_ms = double(p->consumed) * 1000.0 / double(g_pump_rate);
        s.flush_ms = double(p->consumed_at_flush) * 1000.0 / double(g_pump_rate);
        // Pumped data is not checked for the PID: once the first byte has drained, every channel
        // of the pump counts as decoding.
        s.decoding = p->started && p->consumed > 0;
        s.pts_marked = p->pts_marked;
        s.mark_pts = p->mark_pts;
        s.since_mark_ms = p->since_mark_ms;
    }
    return s;
}

uint32_t PtsOf(const Source& s) {
    // The clock runs at 45 ticks per millisecond. A mark of 90000 with 40 ms played since gives
    // 91800.
    if (s.pts_marked) return s.mark_pts + uint32_t(s.since_mark_ms * 45);
    // Without a mark the time is counted from the position. For a pump it starts again at the last
    // flush: 3500 ms in all with a flush at 3000 ms gives 500 x 45 = 22500. For a playback
    // flush_ms is 0.
    return s.first_pts + uint32_t((s.pos_ms - s.flush_ms) * 45);
}

// Brings playbacks and pumps forward by the elapsed time, in the order they were made, then checks
// the video decoders. The decoders come last so that they see the positions and drained bytes of
// this same step.
void AdvanceStreams(uint64_t, uint64_t elapsed_us) {
    ForEachOf(Kind::Playback, Kind::Playpump, [&](Object* o) {
        if (o->kind == Kind::Playback) {
            auto* pb = static_cast<NEXUS_Playback*>(o);
            if (pb->state != NEXUS_PlaybackState_ePlaying || pb->eos_hold || !file_readable(pb->file) || halted(pb))
                return false;
            pb->pos_ms += double(elapsed_us) / 1000.0;
            if (pb->pos_ms >= double(pb->file->duration_ms)) end_of_stream(pb);
        } else {
            auto* p = static_cast<NEXUS_Playpump*>(o);
            // A pump owned by a playback is not drained: the playback's position stands for its
            // data.
            if (!p->started || p->paused || p->owner) return false;
            if (p->queued == 0) {
                p->drain_carry = 0;
                return false;
            }
            // The part of a byte left over is carried to the next step, so short steps still add
            // up to the rate. At 1500000 bytes per second, steps of 1 microsecond take 1, then 2
            // bytes.
            double d = double(elapsed_us) * double(g_pump_rate) / 1e6 + p->drain_carry;
            size_t take = size_t(d);
            if (take > p->queued) take = p->queued;
            p->drain_carry = d - double(take);
            // Must come before queued is lowered, as the read position is worked out from it.
            drain_marks(p, take);
            p->queued -= take;
            p->consumed += take;
            pump_callbacks(p);
        }
        return false;
    });
    for (Object* o : AllOf(Kind::VideoDecoder)) {
        auto* d = static_cast<NEXUS_VideoDecoder*>(o);
        // Each start of a video decoder reports its first time stamp once; StartDecoder's on_start
        // hook clears the flag again.
        if (!d->started || d->first_pts_done) continue;
        Source s = SourceOf(d->start.pidChannel);
        if (s.decoding) {
            d->first_pts_done = true;
            uint32_t pts = PtsOf(s);
            Record(d, "firstPts", Fmt("pts=%u", pts));
            QueueCallback(d, d->settings.firstPts);
        } else if (s.started && !d->no_data_noted) {
            // Noted once per start, so a decoder waiting on the wrong PID does not fill the
            // record. The decoder keeps looking and can still report a first time stamp later.
            d->no_data_noted = true;
            Record(d, "noData",
                   Fmt("pid=0x%x not found in the stream", d->start.pidChannel ? d->start.pidChannel->pid : 0));
        }
    }
}

// Finds how long the clock thread can sleep. The conditions that skip a playback or pump mirror
// those in AdvanceStreams: a stream that would not move there must not cause a wake-up here.
uint64_t StreamsNextUs() {
    uint64_t next = UINT64_MAX;
    for (Object* o : AllOf(Kind::Playback)) {
        auto* pb = static_cast<NEXUS_Playback*>(o);
        if (pb->state != NEXUS_PlaybackState_ePlaying || pb->eos_hold || !file_readable(pb->file) || halted(pb))
            continue;
        double left_ms = double(pb->file->duration_ms) - pb->pos_ms;
        // Rounds up by one microsecond so that the clock wakes after the end rather than just
        // before it: 2.5 ms left gives 2501. A position already at the end is due at once.
        next = std::min(next, left_ms <= 0 ? uint64_t(0) : uint64_t(left_ms * 1000.0) + 1);
    }
    for (Object* o : AllOf(Kind::Playpump)) {
        auto* p = static_cast<NEXUS_Playpump*>(o);
        if (!p->started || p->paused || p->owner || p->queued == 0) continue;
        // Until the next data callback: enough space freed, or the FIFO empty.
        size_t threshold = p->open.fifoSize / 8 ? p->open.fifoSize / 8 : 1;
        size_t free = pump_free(p);
        size_t bytes = p->queued;
        // The callback comes at whichever is nearer, the next threshold or the empty FIFO. With a
        // mark of 748576, a threshold of 131072 and 800000 bytes free, 79648 more bytes must
        // drain, unless fewer are queued.
        if (p->cb_free_mark + threshold > free) bytes = std::min(bytes, p->cb_free_mark + threshold - free);
        next = std::min(next, uint64_t(double(bytes) * 1e6 / double(g_pump_rate)) + 1);
    }
    return next;
}

// Looks at states only, so a playback held at its end or by a paused decoder still counts as
// active although StreamsNextUs has no deadline for it. A video decoder counts until its first
// time stamp is reported.
bool StreamsActive() {
    for (Object* o : AllOf(Kind::Playback))
        if (static_cast<NEXUS_Playback*>(o)->state == NEXUS_PlaybackState_ePlaying) return true;
    for (Object* o : AllOf(Kind::Playpump))
        if (static_cast<NEXUS_Playpump*>(o)->started) return true;
    for (Object* o : AllOf(Kind::VideoDecoder)) {
        auto* d = static_cast<NEXUS_VideoDecoder*>(o);
        if (d->started && !d->first_pts_done) return true;
    }
    return false;
}

// Restores the shared settings only; open playbacks, pumps and decoders are left as they are.
void ResetStreams() {
    timing().clear();
    g_pump_rate = 1000000;
}

}  // namespace media

// ---------------------------------------------------------------------------
// Files.

NEXUS_FilePlayHandle NEXUS_FilePlay_OpenPosix(const char* dataFile, const char* indexFile) {
    // Each failure takes the lock just to record itself. Checking and probing the files happens
    // without it, so slow disk access does not stall the clock or other calls.
    if (!dataFile) {
        Lock l(State());
        RecordKind(Kind::FilePlay, -1, "open", "no data file", NEXUS_INVALID_PARAMETER);
        return nullptr;
    }
    std::string host = Box_Path(dataFile);
    FILE* f = fopen(host.c_str(), "rb");
    bool ok = f != nullptr;
    if (f) fclose(f);
    // A named index must be openable too, but it is not read; the timing comes from the data file
    // alone.
    if (ok && indexFile) {
        FILE* fi = fopen(Box_Path(indexFile).c_str(), "rb");
        ok = fi != nullptr;
        if (fi) fclose(fi);
    }
    if (!ok) {
        Lock l(State());
        RecordKind(Kind::FilePlay, -1, "open", Fmt("path=%s index=%s", dataFile, indexFile ? indexFile : "none"),
                   NEXUS_OS_ERROR);
        return nullptr;
    }
    ProbeHost_Info info;
    bool described = ProbeHost_Describe(host.c_str(), &info);  // slow: outside the lock

    Lock l(State());
    auto* fp = Create<NEXUS_FilePlay>(-1);
    fp->path = dataFile;
    fp->host_path = host;
    fp->described = described;
    fp->info = info;
    fp->duration_ms = described ? info.duration_ms : 0;
    fp->first_pts = described ? uint32_t(info.first_pts_45k) : 0;
    // A timing set by the host replaces the probed one. It is copied at open, so a later
    // SetStreamTiming does not change the length of files already open.
    auto it = timing().find(dataFile);
    if (it != timing().end()) {
        fp->duration_ms = it->second.duration_ms;
        fp->first_pts = it->second.first_pts;
    }
    Record(fp, "open",
           Fmt("path=%s index=%s duration=%lld", dataFile, indexFile ? indexFile : "none", (long long)fp->duration_ms));
    return fp;
}

// Takes the callback lock before the state lock, in the same order as the other closing calls; the
// reverse order could deadlock against them. A playback still reading the file is recorded as a
// violation, and the close goes ahead.
void NEXUS_FilePlay_Close(NEXUS_FilePlayHandle file) {
    std::lock_guard<std::recursive_mutex> cb(CallbackLock());
    Lock l(State());
    auto* fp = UseForClose(file, Kind::FilePlay, __func__);
    if (!fp) return;
    Advance();
    for (Object* o : All())
        if (o->kind == Kind::Playback) {
            auto* pb = static_cast<NEXUS_Playback*>(o);
            if (pb->file == fp && pb->state != NEXUS_PlaybackState_eStopped)
                Violation("closed while in use", __func__, fp->name + " (read by " + pb->name + ")");
        }
    // The playback keeps its pointer to the closed file; file_readable then turns false and its
    // position stands still.
    MarkClosed(fp);
    Record(fp, "close", fp->path);
}

// ---------------------------------------------------------------------------
// Playpump.

void NEXUS_Playpump_GetDefaultOpenSettings(NEXUS_PlaypumpOpenSettings* settings) {
    if (!settings) return;
    memset(settings, 0, sizeof *settings);
    settings->fifoSize = kDefaultPumpFifo;
    settings->numDescriptors = 100;
}

// There are four playpumps, 0 to 3, each open at most once. A FIFO size of 0 in the settings is
// replaced by the default, as the FIFO size is used as a divisor in WriteComplete.
NEXUS_PlaypumpHandle NEXUS_Playpump_Open(unsigned index, const NEXUS_PlaypumpOpenSettings* settings) {
    Lock l(State());
    if (index >= 4 || open_index<NEXUS_Playpump>(Kind::Playpump, int(index))) {
        RecordKind(Kind::Playpump, int(index), "open", index >= 4 ? "no such playpump" : "already open",
                   NEXUS_NOT_SUPPORTED);
        return nullptr;
    }
    auto* p = Create<NEXUS_Playpump>(int(index));
    NEXUS_Playpump_GetDefaultOpenSettings(&p->open);
    if (settings) p->open = *settings;
    if (p->open.fifoSize == 0) p->open.fifoSize = kDefaultPumpFifo;
    p->settings.transportType = NEXUS_TransportType_eTs;
    Record(p, "open", Fmt("fifo=%zu", p->open.fifoSize));
    return p;
}

void NEXUS_Playpump_Close(NEXUS_PlaypumpHandle handle) {
    std::lock_guard<std::recursive_mutex> cb(CallbackLock());
    Lock l(State());
    auto* p = UseForClose(handle, Kind::Playpump, __func__);
    if (!p) return;
    Advance();
    if (p->owner && !p->owner->closed && p->owner->state != NEXUS_PlaybackState_eStopped)
        Violation("closed while in use", __func__, p->name + " (fed by " + p->owner->name + ")");
    while (!p->pids.empty()) close_pid(p->pids.back(), __func__, "by playpump close");
    // Clearing the FIFO alone would keep its memory, which matters here because the closed object
    // stays known for a while; shrink_to_fit asks for it to be released.
    p->started = false;
    p->fifo.clear();
    p->fifo.shrink_to_fit();
    MarkClosed(p);
    Record(p, "close");
}

void NEXUS_Playpump_GetSettings(NEXUS_PlaypumpHandle handle, NEXUS_PlaypumpSettings* settings) {
    Lock l(State());
    auto* p = Use(handle, Kind::Playpump, __func__);
    if (!p || !settings) return;
    *settings = p->settings;
}

NEXUS_Error NEXUS_Playpump_SetSettings(NEXUS_PlaypumpHandle handle, const NEXUS_PlaypumpSettings* settings) {
    Lock l(State());
    auto* p = Use(handle, Kind::Playpump, __func__);
    if (!p || !settings) return NEXUS_INVALID_PARAMETER;
    p->settings = *settings;
    Record(p, "settings",
           Fmt("transport=%d dataCallback=%s", int(settings->transportType), settings->dataCallback.callback ? "yes" : "no"));
    return NEXUS_SUCCESS;
}

NEXUS_Error NEXUS_Playpump_Start(NEXUS_PlaypumpHandle handle) {
    Lock l(State());
    auto* p = Use(handle, Kind::Playpump, __func__);
    if (!p) return NEXUS_INVALID_PARAMETER;
    Advance();
    // A pump in use by a playback cannot be fed by the client at the same time, so it is refused
    // like one already started.
    if (p->started || p->owner) {
        Record(p, "start", p->owner ? "used by a playback" : "already started", NEXUS_NOT_SUPPORTED);
        return NEXUS_NOT_SUPPORTED;
    }
    p->started = true;
    p->paused = false;
    p->queued = p->write_off = p->granted = 0;
    p->consumed = p->consumed_at_flush = 0;
    p->drain_carry = 0;
    p->pts_marked = false;
    p->since_mark_ms = 0;
    // Left-over bytes of an earlier stream could otherwise join the new ones into a false start
    // code.
    p->pts_tail.clear();
    // The mark starts at the full size, so no data callback comes right after the start. The
    // client has to make the first write unasked; callbacks follow as that data drains.
    p->cb_free_mark = p->open.fifoSize;
    Record(p, "start", Fmt("transport=%d", int(p->settings.transportType)));
    Wake();
    return NEXUS_SUCCESS;
}

void NEXUS_Playpump_Stop(NEXUS_PlaypumpHandle handle) {
    Lock l(State());
    auto* p = Use(handle, Kind::Playpump, __func__);
    if (!p) return;
    Advance();
    Record(p, "stop", p->started ? "" : "not started");
    p->started = false;
    // Dropping the grant makes a later WriteComplete for the old buffer fail. The consumed count
    // is kept, so the status still shows the bytes played until the next start.
    p->queued = p->write_off = p->granted = 0;
}

NEXUS_Error NEXUS_Playpump_Flush(NEXUS_PlaypumpHandle handle) {
    Lock l(State());
    auto* p = Use(handle, Kind::Playpump, __func__);
    if (!p) return NEXUS_INVALID_PARAMETER;
    Advance();
    p->queued = p->write_off = p->granted = 0;
    // A flushed decoder forgets its last picture's time: the time comes again
    // from the data after the flush (its first mark, or its bytes until one).
    p->pts_marked = false;
    p->since_mark_ms = 0;
    // The total goes on counting for the status, and only the time base moves, as PtsOf subtracts
    // this value.
    p->consumed_at_flush = p->consumed;
    p->pts_tail.clear();
    Record(p, "flush");
    // The flush has emptied the FIFO, so a started pump asks for new data at once instead of
    // waiting for the next clock step.
    pump_callbacks(p);
    return NEXUS_SUCCESS;
}

NEXUS_Error NEXUS_Playpump_SetPause(NEXUS_PlaypumpHandle handle, bool paused) {
    Lock l(State());
    auto* p = Use(handle, Kind::Playpump, __func__);
    if (!p) return NEXUS_INVALID_PARAMETER;
    Advance();
    p->paused = paused;
    Record(p, paused ? "pause" : "play");
    return NEXUS_SUCCESS;
}

NEXUS_Error NEXUS_Playpump_GetBuffer(NEXUS_PlaypumpHandle handle, void** buffer, size_t* size) {
    Lock l(State());
    auto* p = Use(handle, Kind::Playpump, __func__);
    if (!p || !buffer || !size) return NEXUS_INVALID_PARAMETER;
    *buffer = nullptr;
    *size = 0;
    if (p->owner) return NEXUS_NOT_SUPPORTED;  // a file playback feeds it
    // Draining up to now first lets the grant include space freed since the last step.
    Advance();
    if (p->fifo.empty()) p->fifo.resize(p->open.fifoSize);
    size_t free = pump_free(p);
    // Going back to the front of an empty FIFO makes the whole of it available in one piece.
    if (p->queued == 0) p->write_off = 0;
    // A grant does not wrap around the end. With a size of 1048576, a write offset of 1000000 and
    // 200000 bytes queued, it is 48576 bytes although 848576 are free; the next call continues at
    // offset 0. A full FIFO gives a null buffer and size 0, still with success.
    size_t contiguous = p->open.fifoSize - p->write_off;
    if (free < contiguous) contiguous = free;
    p->granted = contiguous;
    *buffer = contiguous ? p->fifo.data() + p->write_off : nullptr;
    *size = contiguous;
    return NEXUS_SUCCESS;
}

NEXUS_Error NEXUS_Playpump_WriteComplete(NEXUS_PlaypumpHandle handle, size_t skip, size_t amount) {
    Lock l(State());
    auto* p = Use(handle, Kind::Playpump, __func__);
    if (!p) return NEXUS_INVALID_PARAMETER;
    // Only the last grant can be completed, and once: completing it, a flush, a stop or a start
    // sets it back to 0.
    if (skip + amount > p->granted) return NEXUS_INVALID_PARAMETER;
    p->write_off = (p->write_off + skip + amount) % p->open.fifoSize;
    // Skipped bytes take up space and are drained and scanned like the rest, so they also count as
    // played time.
    p->queued += skip + amount;
    p->granted = 0;
    // Lowers the mark to the free space left after this write, so that the next callback is
    // measured from here. Without this, a mark at the full size would hold back callbacks for
    // good.
    if (pump_free(p) < p->cb_free_mark) p->cb_free_mark = pump_free(p);
    Wake();
    return NEXUS_SUCCESS;
}

NEXUS_Error NEXUS_Playpump_GetStatus(NEXUS_PlaypumpHandle handle, NEXUS_PlaypumpStatus* status) {
    Lock l(State(), Lock::kRead);
    auto* p = Use(handle, Kind::Playpump, __func__);
    if (!p || !status) return NEXUS_INVALID_PARAMETER;
    Advance();
    memset(status, 0, sizeof *status);
    // A pump fed by a playback reports started although its own flag is false.
    status->started = p->started || p->owner;
    status->paused = p->paused;
    status->fifoDepth = p->queued;
    status->fifoSize = p->open.fifoSize;
    status->bytesPlayed = p->consumed;
    return NEXUS_SUCCESS;
}

void NEXUS_Playpump_GetDefaultOpenPidChannelSettings(NEXUS_PlaypumpOpenPidChannelSettings* settings) {
    if (!settings) return;
    memset(settings, 0, sizeof *settings);
    settings->pidType = NEXUS_PidType_eUnknown;
}

NEXUS_PidChannelHandle NEXUS_Playpump_OpenPidChannel(NEXUS_PlaypumpHandle handle, unsigned pid,
                                                     const NEXUS_PlaypumpOpenPidChannelSettings* settings) {
    Lock l(State());
    auto* p = Use(handle, Kind::Playpump, __func__);
    if (!p) return nullptr;
    auto* pc = Create<NEXUS_PidChannel>(-1);
    pc->pid = pid;
    pc->type = settings ? settings->pidType : NEXUS_PidType_eUnknown;
    pc->playpump = p;
    p->pids.push_back(pc);
    Record(pc, "open", Fmt("pid=0x%x type=%d on %s", pid, int(pc->type), p->name.c_str()));
    return pc;
}

NEXUS_Error NEXUS_Playpump_ClosePidChannel(NEXUS_PlaypumpHandle handle, NEXUS_PidChannelHandle pidChannel) {
    Lock l(State());
    auto* p = Use(handle, Kind::Playpump, __func__);
    // Both handles are checked before either result is looked at, so a call with two bad handles
    // records both.
    auto* pc = UseForClose(pidChannel, Kind::PidChannel, __func__);
    if (!p || !pc) return NEXUS_INVALID_PARAMETER;
    if (pc->playpump != p) {
        Record(pc, "close", "not a PID channel of " + p->name, NEXUS_INVALID_PARAMETER);
        return NEXUS_INVALID_PARAMETER;
    }
    close_pid(pc, __func__, "");
    return NEXUS_SUCCESS;
}

void NEXUS_Playpump_CloseAllPidChannels(NEXUS_PlaypumpHandle handle) {
    Lock l(State());
    auto* p = Use(handle, Kind::Playpump, __func__);
    if (!p) return;
    while (!p->pids.empty()) close_pid(p->pids.back(), __func__, "close all");
}

// ---------------------------------------------------------------------------
// File playback.

NEXUS_PlaybackHandle NEXUS_Playback_Create(void) {
    Lock l(State());
    auto* pb = Create<NEXUS_Playback>(-1);
    // Transport stream is the default. A playback of any other kind of file needs SetSettings
    // first, or transport_fits keeps its decoders without data.
    pb->settings.playpumpSettings.transportType = NEXUS_TransportType_eTs;
    pb->settings.endOfStreamAction = NEXUS_PlaybackLoopMode_eLoop;
    pb->settings.beginningOfStreamAction = NEXUS_PlaybackLoopMode_eLoop;
    Record(pb, "open");
    return pb;
}

void NEXUS_Playback_Destroy(NEXUS_PlaybackHandle playback) {
    std::lock_guard<std::recursive_mutex> cb(CallbackLock());
    Lock l(State());
    auto* pb = UseForClose(playback, Kind::Playback, __func__);
    if (!pb) return;
    Advance();
    if (pb->state != NEXUS_PlaybackState_eStopped) {
        Record(pb, "stop", "by destroy");
        pb->state = NEXUS_PlaybackState_eStopped;
    }
    // Gives the pump back. With an owner left on it, Playpump_Start and GetBuffer would go on
    // refusing.
    if (pb->settings.playpump && pb->settings.playpump->owner == pb) pb->settings.playpump->owner = nullptr;
    while (!pb->pids.empty()) close_pid(pb->pids.back(), __func__, "by playback destroy");
    pb->file = nullptr;
    MarkClosed(pb);
    Record(pb, "close");
}

void NEXUS_Playback_GetSettings(NEXUS_PlaybackHandle playback, NEXUS_PlaybackSettings* settings) {
    Lock l(State());
    auto* pb = Use(playback, Kind::Playback, __func__);
    if (!pb || !settings) return;
    *settings = pb->settings;
}

NEXUS_Error NEXUS_Playback_SetSettings(NEXUS_PlaybackHandle playback, const NEXUS_PlaybackSettings* settings) {
    Lock l(State());
    auto* pb = Use(playback, Kind::Playback, __func__);
    if (!pb || !settings) return NEXUS_INVALID_PARAMETER;
    // The handles are checked before anything is stored, so a refused call leaves the old settings
    // whole.
    if (settings->playpump && !Use(settings->playpump, Kind::Playpump, __func__)) return NEXUS_INVALID_PARAMETER;
    if (settings->stcChannel && !Use(settings->stcChannel, Kind::StcChannel, __func__)) return NEXUS_INVALID_PARAMETER;
    Advance();
    // Stop and Destroy release only the pump named in the settings. A change while started would
    // leave the old pump owned by this playback.
    if (pb->state != NEXUS_PlaybackState_eStopped && settings->playpump != pb->settings.playpump) {
        Record(pb, "settings", "playpump changed while started", NEXUS_NOT_SUPPORTED);
        return NEXUS_NOT_SUPPORTED;
    }
    pb->settings = *settings;
    Record(pb, "settings",
           Fmt("playpump=%s stc=%s transport=%d endOfStreamAction=%d endOfStreamCallback=%s startPaused=%d",
               handle_name(settings->playpump).c_str(), handle_name(settings->stcChannel).c_str(),
               int(settings->playpumpSettings.transportType), int(settings->endOfStreamAction),
               settings->endOfStreamCallback.callback ? "yes" : "no", int(settings->startPaused)));
    return NEXUS_SUCCESS;
}

void NEXUS_Playback_GetDefaultStartSettings(NEXUS_PlaybackStartSettings* settings) {
    if (!settings) return;
    memset(settings, 0, sizeof *settings);
    settings->mode = NEXUS_PlaybackMode_eIndexed;
}

NEXUS_Error NEXUS_Playback_Start(NEXUS_PlaybackHandle playback, NEXUS_FilePlayHandle file,
                                 const NEXUS_PlaybackStartSettings* settings) {
    Lock l(State());
    auto* pb = Use(playback, Kind::Playback, __func__);
    auto* fp = Use(file, Kind::FilePlay, __func__);
    if (!pb || !fp) return NEXUS_INVALID_PARAMETER;
    Advance();
    NEXUS_Error rc = NEXUS_SUCCESS;
    const char* why = "";
    NEXUS_Playpump* pump = pb->settings.playpump;
    if (pb->state != NEXUS_PlaybackState_eStopped) {
        rc = NEXUS_NOT_SUPPORTED;
        why = "already started";
    } else if (!pump || pump->closed) {
        rc = NEXUS_NOT_INITIALIZED;
        why = "no playpump";
    } else if (pump->started || (pump->owner && pump->owner != pb && pump->owner->state != NEXUS_PlaybackState_eStopped)) {
        // The pump is being fed directly, or another playback that has not stopped owns it. An
        // owner that has stopped does not block.
        rc = NEXUS_NOT_SUPPORTED;
        why = "playpump busy";
    } else if (fp->pulled) {
        rc = NEXUS_OS_ERROR;
        why = "file gone";
    }
    if (rc != NEXUS_SUCCESS) {
        Record(pb, "start", why, rc);
        return rc;
    }
    pb->start.mode = settings ? settings->mode : NEXUS_PlaybackMode_eIndexed;
    pb->file = fp;
    pb->pos_ms = 0;
    pb->eos_hold = false;
    pb->eos_count = 0;
    // A start in the paused state still takes the pump and lets decoders report their first time
    // stamp; only the position waits for Play.
    pb->state = pb->settings.startPaused ? NEXUS_PlaybackState_ePaused : NEXUS_PlaybackState_ePlaying;
    // From here on the pump refuses direct feeding and is not drained by the clock.
    pump->owner = pb;
    Record(pb, "start",
           Fmt("file=%s mode=%d duration=%lld paused=%d", fp->path.c_str(), int(pb->start.mode),
               (long long)fp->duration_ms, int(pb->settings.startPaused)));
    Wake();
    return NEXUS_SUCCESS;
}

void NEXUS_Playback_Stop(NEXUS_PlaybackHandle playback) {
    Lock l(State());
    auto* pb = Use(playback, Kind::Playback, __func__);
    if (!pb) return;
    Advance();
    // Stopping twice does no harm: it is recorded as not started, and the fields are set to the
    // same values again.
    Record(pb, "stop", pb->state == NEXUS_PlaybackState_eStopped ? "not started" : "");
    pb->state = NEXUS_PlaybackState_eStopped;
    pb->pos_ms = 0;
    pb->file = nullptr;
    if (pb->settings.playpump && pb->settings.playpump->owner == pb) pb->settings.playpump->owner = nullptr;
}

NEXUS_Error NEXUS_Playback_Pause(NEXUS_PlaybackHandle playback) {
    Lock l(State());
    auto* pb = Use(playback, Kind::Playback, __func__);
    if (!pb) return NEXUS_INVALID_PARAMETER;
    Advance();
    if (pb->state == NEXUS_PlaybackState_eStopped || pb->state == NEXUS_PlaybackState_eAborted) {
        Record(pb, "pause", "not playing", NEXUS_NOT_SUPPORTED);
        return NEXUS_NOT_SUPPORTED;
    }
    pb->state = NEXUS_PlaybackState_ePaused;
    Record(pb, "pause", Fmt("position=%u", uint32_t(pb->pos_ms)));
    return NEXUS_SUCCESS;
}

NEXUS_Error NEXUS_Playback_Play(NEXUS_PlaybackHandle playback) {
    Lock l(State());
    auto* pb = Use(playback, Kind::Playback, __func__);
    if (!pb) return NEXUS_INVALID_PARAMETER;
    Advance();
    // An aborted playback cannot be resumed. It has to be stopped first, as Start accepts only a
    // stopped one.
    if (pb->state == NEXUS_PlaybackState_eStopped || pb->state == NEXUS_PlaybackState_eAborted) {
        Record(pb, "play", "not started", NEXUS_NOT_SUPPORTED);
        return NEXUS_NOT_SUPPORTED;
    }
    pb->state = NEXUS_PlaybackState_ePlaying;
    Record(pb, "play", Fmt("position=%u", uint32_t(pb->pos_ms)));
    Wake();
    return NEXUS_SUCCESS;
}

NEXUS_Error NEXUS_Playback_Seek(NEXUS_PlaybackHandle playback, uint32_t position) {
    Lock l(State());
    auto* pb = Use(playback, Kind::Playback, __func__);
    if (!pb) return NEXUS_INVALID_PARAMETER;
    Advance();
    if (pb->state == NEXUS_PlaybackState_eStopped || !pb->file) {
        Record(pb, "seek", "not started", NEXUS_NOT_SUPPORTED);
        return NEXUS_NOT_SUPPORTED;
    }
    double dur = double(pb->file->duration_ms);
    // A target past the end is cut to the length: 15000 in a file of 10000 ms becomes 10000, and a
    // playing stream then ends on the next step. The record shows the position asked for, not the
    // cut one.
    pb->pos_ms = double(position) < dur ? double(position) : dur;
    pb->eos_hold = false;
    Record(pb, "seek", Fmt("position=%u", position));
    return NEXUS_SUCCESS;
}

NEXUS_Error NEXUS_Playback_GetStatus(NEXUS_PlaybackHandle playback, NEXUS_PlaybackStatus* status) {
    Lock l(State(), Lock::kRead);
    auto* pb = Use(playback, Kind::Playback, __func__);
    if (!pb || !status) return NEXUS_INVALID_PARAMETER;
    Advance();
    memset(status, 0, sizeof *status);
    status->state = pb->state;
    status->position = uint32_t(pb->pos_ms);
    status->last = pb->file ? uint32_t(pb->file->duration_ms) : 0;
    if (pb->settings.playpump && !pb->settings.playpump->closed) status->fifoSize = pb->settings.playpump->open.fifoSize;
    return NEXUS_SUCCESS;
}

void NEXUS_Playback_GetDefaultPidChannelSettings(NEXUS_PlaybackPidChannelSettings* settings) {
    if (!settings) return;
    memset(settings, 0, sizeof *settings);
    settings->pidSettings.pidType = NEXUS_PidType_eUnknown;
}

NEXUS_PidChannelHandle NEXUS_Playback_OpenPidChannel(NEXUS_PlaybackHandle playback, unsigned pid,
                                                     const NEXUS_PlaybackPidChannelSettings* settings) {
    Lock l(State());
    auto* pb = Use(playback, Kind::Playback, __func__);
    if (!pb) return nullptr;
    // The decoder handles in the settings are only checked, not kept. Checking them before the
    // channel is created means that a refusal leaves no channel behind.
    if (settings) {
        if (settings->pidTypeSettings.video.decoder &&
            !Use(settings->pidTypeSettings.video.decoder, Kind::VideoDecoder, __func__))
            return nullptr;
        if (settings->pidTypeSettings.audio.primary &&
            !Use(settings->pidTypeSettings.audio.primary, Kind::AudioDecoder, __func__))
            return nullptr;
    }
    auto* pc = Create<NEXUS_PidChannel>(-1);
    pc->pid = pid;
    // Without settings the type is other, whereas a playpump's channel gets unknown. SourceOf
    // treats the two alike: any track with that PID matches.
    pc->type = settings ? settings->pidSettings.pidType : NEXUS_PidType_eOther;
    if (settings) pc->video_codec = settings->pidTypeSettings.video.codec;
    pc->playback = pb;
    pb->pids.push_back(pc);
    Record(pc, "open",
           Fmt("pid=0x%x type=%d codec=%d on %s", pid, int(pc->type), int(pc->video_codec), pb->name.c_str()));
    return pc;
}

NEXUS_Error NEXUS_Playback_ClosePidChannel(NEXUS_PlaybackHandle playback, NEXUS_PidChannelHandle pidChannel) {
    Lock l(State());
    auto* pb = Use(playback, Kind::Playback, __func__);
    auto* pc = UseForClose(pidChannel, Kind::PidChannel, __func__);
    if (!pb || !pc) return NEXUS_INVALID_PARAMETER;
    if (pc->playback != pb) {
        Record(pc, "close", "not a PID channel of " + pb->name, NEXUS_INVALID_PARAMETER);
        return NEXUS_INVALID_PARAMETER;
    }
    close_pid(pc, __func__, "");
    return NEXUS_SUCCESS;
}

void NEXUS_Playback_CloseAllPidChannels(NEXUS_PlaybackHandle playback) {
    Lock l(State());
    auto* pb = Use(playback, Kind::Playback, __func__);
    if (!pb) return;
    while (!pb->pids.empty()) close_pid(pb->pids.back(), __func__, "close all");
}

NEXUS_Error NEXUS_PidChannel_GetStatus(NEXUS_PidChannelHandle handle, NEXUS_PidChannelStatus* status) {
    Lock l(State(), Lock::kRead);
    auto* pc = Use(handle, Kind::PidChannel, __func__);
    if (!pc || !status) return NEXUS_INVALID_PARAMETER;
    memset(status, 0, sizeof *status);
    status->pid = pc->pid;
    status->pidType = pc->type;
    status->playback = pc->playback != nullptr;
    // Relies on a channel having exactly one parent: without a playback, the playpump pointer is
    // used unchecked.
    status->transportType = pc->playback ? pc->playback->settings.playpumpSettings.transportType
                                         : pc->playpump->settings.transportType;
    return NEXUS_SUCCESS;
}

// ---------------------------------------------------------------------------
// STC channels.

void NEXUS_StcChannel_GetDefaultSettings(unsigned index, NEXUS_StcChannelSettings* settings) {
    if (!settings) return;
    memset(settings, 0, sizeof *settings);
    settings->timebase = index;
    settings->mode = NEXUS_StcChannelMode_eAuto;
}

NEXUS_StcChannelHandle NEXUS_StcChannel_Open(unsigned index, const NEXUS_StcChannelSettings* settings) {
    Lock l(State());
    if (index >= 4 || open_index<NEXUS_StcChannel>(Kind::StcChannel, int(index))) {
        RecordKind(Kind::StcChannel, int(index), "open", index >= 4 ? "no such STC channel" : "already open",
                   NEXUS_NOT_SUPPORTED);
        return nullptr;
    }
    auto* s = Create<NEXUS_StcChannel>(int(index));
    NEXUS_StcChannel_GetDefaultSettings(index, &s->settings);
    if (settings) s->settings = *settings;
    Record(s, "open", Fmt("timebase=%u mode=%d", s->settings.timebase, int(s->settings.mode)));
    return s;
}

void NEXUS_StcChannel_Close(NEXUS_StcChannelHandle handle) {
    std::lock_guard<std::recursive_mutex> cb(CallbackLock());
    Lock l(State());
    auto* s = UseForClose(handle, Kind::StcChannel, __func__);
    if (!s) return;
    MarkClosed(s);
    Record(s, "close");
}

void NEXUS_StcChannel_GetSettings(NEXUS_StcChannelHandle handle, NEXUS_StcChannelSettings* settings) {
    Lock l(State());
    auto* s = Use(handle, Kind::StcChannel, __func__);
    if (!s || !settings) return;
    *settings = s->settings;
}

NEXUS_Error NEXUS_StcChannel_SetSettings(NEXUS_StcChannelHandle handle, const NEXUS_StcChannelSettings* settings) {
    Lock l(State());
    auto* s = Use(handle, Kind::StcChannel, __func__);
    if (!s || !settings) return NEXUS_INVALID_PARAMETER;
    s->settings = *settings;
    Record(s, "settings", Fmt("timebase=%u mode=%d", settings->timebase, int(settings->mode)));
    return NEXUS_SUCCESS;
}

void NEXUS_StcChannel_GetStc(NEXUS_StcChannelHandle handle, uint32_t* stc) {
    Lock l(State(), Lock::kRead);
    auto* s = Use(handle, Kind::StcChannel, __func__);
    // The output is set to 0 before the handle result is looked at, so a caller with a bad handle
    // reads 0 and not an old value.
    if (!stc) return;
    *stc = 0;
    if (!s) return;
    Advance();
    *stc = stc_value(s);
}

NEXUS_Error NEXUS_StcChannel_SetStc(NEXUS_StcChannelHandle handle, uint32_t stc) {
    Lock l(State());
    auto* s = Use(handle, Kind::StcChannel, __func__);
    if (!s) return NEXUS_INVALID_PARAMETER;
    // Takes effect only while no started playback or running decoder source gives the channel its
    // time; see stc_value.
    s->held = stc;
    Record(s, "setStc", Fmt("stc=%u", stc));
    return NEXUS_SUCCESS;
}

// ---------------------------------------------------------------------------
// Video decoders.

void NEXUS_VideoDecoder_GetDefaultOpenSettings(NEXUS_VideoDecoderOpenSettings* settings) {
    if (!settings) return;
    memset(settings, 0, sizeof *settings);
    settings->fifoSize = 2u << 20;
}

NEXUS_VideoDecoderHandle NEXUS_VideoDecoder_Open(unsigned index, const NEXUS_VideoDecoderOpenSettings* settings) {
    // Two video decoders exist, 0 and 1. OpenDecoder calls the defaults function a second time
    // when the given FIFO size is 0, which puts back all open settings and not just that one.
    return OpenDecoder<NEXUS_VideoDecoder>(index, 2, settings, NEXUS_VideoDecoder_GetDefaultOpenSettings);
}

void NEXUS_VideoDecoder_Close(NEXUS_VideoDecoderHandle handle) {
    CloseDecoder(handle, __func__, [](NEXUS_VideoDecoder* d) {
        // The connector is made on the first GetConnector, so a decoder that was never connected
        // has none to close.
        if (d->connector) MarkClosed(d->connector);
    });
}

void NEXUS_VideoDecoder_GetSettings(NEXUS_VideoDecoderHandle handle, NEXUS_VideoDecoderSettings* settings) {
    Lock l(State());
    auto* d = Use(handle, Kind::VideoDecoder, __func__);
    if (!d || !settings) return;
    *settings = d->settings;
}

NEXUS_Error NEXUS_VideoDecoder_SetSettings(NEXUS_VideoDecoderHandle handle, const NEXUS_VideoDecoderSettings* settings) {
    Lock l(State());
    auto* d = Use(handle, Kind::VideoDecoder, __func__);
    if (!d || !settings) return NEXUS_INVALID_PARAMETER;
    d->settings = *settings;
    Record(d, "settings",
           Fmt("firstPts=%s dropFieldMode=%d channelChangeMode=%d", settings->firstPts.callback ? "yes" : "no",
               int(settings->dropFieldMode), int(settings->channelChangeMode)));
    return NEXUS_SUCCESS;
}

void NEXUS_VideoDecoder_GetDefaultStartSettings(NEXUS_VideoDecoderStartSettings* settings) {
    if (!settings) return;
    memset(settings, 0, sizeof *settings);
    settings->codec = NEXUS_VideoCodec_eMpeg2;
}

NEXUS_Error NEXUS_VideoDecoder_Start(NEXUS_VideoDecoderHandle handle, const NEXUS_VideoDecoderStartSettings* settings) {
    return StartDecoder(handle, settings, __func__, [](NEXUS_VideoDecoder* d) { d->first_pts_done = false; });
}

void NEXUS_VideoDecoder_Stop(NEXUS_VideoDecoderHandle handle) { StopDecoder(handle, __func__); }

NEXUS_Error NEXUS_VideoDecoder_Flush(NEXUS_VideoDecoderHandle handle) { return FlushDecoder(handle, __func__); }

NEXUS_Error NEXUS_VideoDecoder_GetStatus(NEXUS_VideoDecoderHandle handle, NEXUS_VideoDecoderStatus* status) {
    return DecoderStatus(handle, status, __func__, [](const Source& s, NEXUS_VideoDecoderStatus* st) {
        // Derived from the position at 25 pictures per second rather than counted: 4000 ms gives
        // 100. A seek backwards therefore lowers it.
        st->numDecoded = unsigned(s.pos_ms * 25 / 1000);
        if (s.info) {
            st->sourceHorizontalSize = s.info->width;
            st->sourceVerticalSize = s.info->height;
        }
        if (s.playpump) {
            size_t q = s.playpump->queued;
            // Takes each begun 4096 bytes as one queued picture, at most 32: 10000 bytes give 3,
            // and from 126977 bytes on the limit holds.
            st->queueDepth = unsigned(q ? (q + 4095) / 4096 : 0);
            if (st->queueDepth > 32) st->queueDepth = 32;
            st->fifoDepth = unsigned(q);
        } else if (s.playback && s.playback->state == NEXUS_PlaybackState_ePlaying) {
            // A playing file has no FIFO to measure, so a fixed small queue is reported; a paused
            // one reports 0.
            st->queueDepth = 2;
        }
    });
}

NEXUS_Error NEXUS_VideoDecoder_GetStreamInformation(NEXUS_VideoDecoderHandle handle,
                                                   NEXUS_VideoDecoderStreamInformation* info) {
    Lock l(State(), Lock::kRead);
    auto* d = Use(handle, Kind::VideoDecoder, __func__);
    if (!d || !info) return NEXUS_INVALID_PARAMETER;
    Advance();
    memset(info, 0, sizeof *info);
    if (!d->started) return NEXUS_SUCCESS;
    Source s = SourceOf(d->start.pidChannel);
    // Picture size and rate come from the probe. Pumped streams and files known only by a host
    // timing have no probe data, so valid stays false for them while the call succeeds.
    if (s.decoding && s.info) {
        info->valid = true;
        info->sourceHorizontalSize = s.info->width;
        info->sourceVerticalSize = s.info->height;
        info->frameRate = NEXUS_VideoFrameRate(s.info->frame_rate_code);
    }
    return NEXUS_SUCCESS;
}

void NEXUS_VideoDecoder_GetTrickState(NEXUS_VideoDecoderHandle handle, NEXUS_VideoDecoderTrickState* state) {
    GetDecoderTrick(handle, state, __func__);
}

NEXUS_Error NEXUS_VideoDecoder_SetTrickState(NEXUS_VideoDecoderHandle handle, const NEXUS_VideoDecoderTrickState* state) {
    // A rate of 0 is what halted looks for: it stops the position of the playback feeding this
    // decoder until the rate changes or the decoder stops.
    return SetDecoderTrick(handle, state, __func__, [](const NEXUS_VideoDecoderTrickState& t) {
        return Fmt("rate=%d forceStopMode=%d frameRate=%u", t.rate, int(t.forceStopMode), t.frameRate);
    });
}

NEXUS_VideoInput NEXUS_VideoDecoder_GetConnector(NEXUS_VideoDecoderHandle handle) {
    Lock l(State());
    auto* d = Use(handle, Kind::VideoDecoder, __func__);
    if (!d) return nullptr;
    // The connector is created once and reused, so repeated calls return the same handle until the
    // decoder closes.
    if (!d->connector) {
        d->connector = Create<NEXUS_VideoInputObject>(d->index);
        d->connector->platform_owned = true;
        d->connector->decoder = d;
    }
    // Asking for the connector again undoes an earlier shutdown.
    d->connector->shut = false;
    return d->connector;
}

void NEXUS_VideoInput_Shutdown(NEXUS_VideoInput input) {
    Lock l(State());
    auto* in = Use(input, Kind::VideoInput, __func__);
    if (!in) return;
    in->shut = true;
    Record(in, "shutdown");
}

// ---------------------------------------------------------------------------
// Host side.

bool NexusMediaHost_Playback(int playpump_index, NexusMediaHost_PlaybackInfo* out) {
    Lock l(State(), Lock::kRead);
    Advance();
    // A started playback on the playpump first, else any open one set up for it.
    NEXUS_Playback* found = nullptr;
    for (Object* o : All()) {
        if (o->kind != Kind::Playback) continue;
        auto* pb = static_cast<NEXUS_Playback*>(o);
        if (!pb->settings.playpump || pb->settings.playpump->index != playpump_index) continue;
        // The first match is kept unless it is stopped and a later one is started, so a running
        // playback wins over idle ones set up for the same pump.
        if (!found || (found->state == NEXUS_PlaybackState_eStopped && pb->state != NEXUS_PlaybackState_eStopped))
            found = pb;
    }
    if (!found) return false;
    if (out) {
        out->name = found->name;
        out->path = found->file ? found->file->path : "";
        out->state = found->state;
        out->position_ms = uint32_t(found->pos_ms);
        out->duration_ms = found->file ? uint32_t(found->file->duration_ms) : 0;
        out->transportType = found->settings.playpumpSettings.transportType;
        out->endOfStreamAction = found->settings.endOfStreamAction;
        out->endOfStreams = found->eos_count;
    }
    return true;
}

bool NexusMediaHost_VideoDecoder(int index, NexusMediaHost_DecoderInfo* out) {
    return DecoderInfo<NEXUS_VideoDecoder>(index, out);
}

int NexusMediaHost_VideoInputDecoder(NEXUS_VideoInput input) {
    Lock l(State(), Lock::kRead);
    // Looks for the address among the known objects instead of going through Use, so an unknown
    // handle gives -1 without a violation in the record and without being read.
    for (Object* o : All())
        if (o == static_cast<Object*>(input) && o->kind == Kind::VideoInput) {
            auto* in = static_cast<NEXUS_VideoInputObject*>(o);
            return in->shut || in->decoder->closed ? -1 : in->decoder->index;
        }
    return -1;
}

bool NexusMediaHost_EndOfStream(int playpump_index) {
    Lock l(State());
    Advance();
    bool any = false;
    for (Object* o : All()) {
        if (o->kind != Kind::Playback) continue;
        auto* pb = static_cast<NEXUS_Playback*>(o);
        if (pb->state == NEXUS_PlaybackState_eStopped || !pb->file) continue;
        // A negative index means every started playback. Otherwise only those set up for that
        // playpump are ended.
        if (playpump_index >= 0 && (!pb->settings.playpump || pb->settings.playpump->index != playpump_index)) continue;
        pb->pos_ms = double(pb->file->duration_ms);
        // Clears a hold left from an earlier end, so the action set now decides afresh; paused
        // playbacks are ended too.
        pb->eos_hold = false;
        end_of_stream(pb);
        any = true;
    }
    return any;
}

int NexusMediaHost_PullFile(const char* box_path) {
    if (!box_path) return 0;
    Lock l(State());
    Advance();
    // Counts aborted playbacks, not files: pulling a file that is open but not being played marks
    // it and returns 0.
    int hit = 0;
    for (Object* o : All()) {
        if (o->kind != Kind::FilePlay) continue;
        auto* fp = static_cast<NEXUS_FilePlay*>(o);
        // The same path may be open under several handles, and each is pulled. One pulled before
        // is passed over, so its playbacks are not aborted twice.
        if (fp->path != box_path || fp->pulled) continue;
        fp->pulled = true;
        Record(fp, "pulled", fp->path);
        for (Object* p : All()) {
            if (p->kind != Kind::Playback) continue;
            auto* pb = static_cast<NEXUS_Playback*>(p);
            if (pb->file != fp || pb->state == NEXUS_PlaybackState_eStopped) continue;
            pb->state = NEXUS_PlaybackState_eAborted;
            Record(pb, "readError", fp->path);
            // Both callbacks are queued, the error first, so a client that waits only for the end
            // of the stream also learns that it is over.
            QueueCallback(pb, pb->settings.errorCallback);
            QueueCallback(pb, pb->settings.endOfStreamCallback);
            ++hit;
        }
    }
    return hit;
}

int NexusMediaHost_PlayingFile(const char* box_path) {
    if (!box_path) return 0;
    Lock l(State());
    Advance();
    int n = 0;
    for (Object* p : All()) {
        if (p->kind != Kind::Playback) continue;
        auto* pb = static_cast<NEXUS_Playback*>(p);
        // Paused playbacks count as playing the file; aborted ones do not.
        if (pb->state == NEXUS_PlaybackState_eStopped || pb->state == NEXUS_PlaybackState_eAborted ||
            !file_readable(pb->file))
            continue;
        n += pb->file->path == box_path;
    }
    return n;
}

void NexusMediaHost_SetStreamTiming(const char* box_path, int64_t duration_ms, uint32_t first_pts) {
    if (!box_path) return;
    Lock l(State());
    // Call this before the file is opened for the length to apply. SourceOf looks up the entry at
    // each call for files the probe did not know, so for those the entry also decides whether
    // their PIDs decode.
    timing()[box_path] = {duration_ms, first_pts};
}

void NexusMediaHost_SetPlaypumpRate(uint64_t bytes_per_second) {
    Lock l(State());
    // Drains the time already passed at the old rate before the new one takes over.
    Advance();
    if (bytes_per_second) g_pump_rate = bytes_per_second;
}
