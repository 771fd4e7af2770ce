// The decoder core the simulated audio and video decoders share: open, close,
// start, stop, flush, status, trick state and the host's view. Each decoder
// file adds only what its kind does alone (connectors, settings, the video
// stream information). Not a public header.
#pragma once

#include <string.h>

#include "media_model.h"

namespace media {

// A decoder's running state, whichever kind it is; false when o is no decoder.
struct DecoderRun {
    bool started = false;
    NEXUS_PidChannel* pid = nullptr;
    long rate = NEXUS_NORMAL_DECODE_RATE;
};
inline bool DecoderOf(const Object* o, DecoderRun* run) {
    auto fill = [run](const auto* d) {
        run->started = d->started;
        run->pid = d->start.pidChannel;
        run->rate = long(d->trick.rate);
        return true;
    };
    if (o->kind == Kind::VideoDecoder) return fill(static_cast<const NEXUS_VideoDecoder*>(o));
    if (o->kind == Kind::AudioDecoder) return fill(static_cast<const NEXUS_AudioDecoder*>(o));
    return false;
}

template <class D>
D* OpenDecoder(unsigned index, unsigned count, const typename D::OpenSettings* settings,
               void (*defaults)(typename D::OpenSettings*)) {
    Lock l(State());
    bool busy = false;
    for (Object* o : All())
        if (o->kind == D::kKind && o->index == int(index)) busy = true;
    if (index >= count || busy) {
        RecordKind(D::kKind, int(index), "open", index >= count ? "no such decoder" : "already open",
                   NEXUS_NOT_SUPPORTED);
        return nullptr;
    }
    auto* d = Create<D>(int(index));
    defaults(&d->open);
    if (settings) d->open = *settings;
    if (d->open.fifoSize == 0) defaults(&d->open);
    d->trick.rate = NEXUS_NORMAL_DECODE_RATE;
    Record(d, "open", Fmt("fifo=%zu", d->open.fifoSize));
    return d;
}

// close_connectors(d) closes what the decoder's connectors hold.
template <class D, class F>
void CloseDecoder(D* handle, const char* call, F&& close_connectors) {
    std::lock_guard<std::recursive_mutex> cb(CallbackLock());
    Lock l(State());
    auto* d = UseForClose(handle, D::kKind, call);
    if (!d) return;
    Advance();
    if (d->started) {
        Record(d, "stop", "by close");
        d->started = false;
    }
    close_connectors(d);
    MarkClosed(d);
    Record(d, "close");
}

// on_start(d) resets what the decoder's kind tracks per start.
template <class D, class F>
NEXUS_Error StartDecoder(D* handle, const typename D::StartSettings* settings, const char* call, F&& on_start) {
    Lock l(State());
    auto* d = Use(handle, D::kKind, call);
    if (!d || !settings) return NEXUS_INVALID_PARAMETER;
    if (!settings->pidChannel || !Use(settings->pidChannel, Kind::PidChannel, call)) {
        Record(d, "start", "no PID channel", NEXUS_INVALID_PARAMETER);
        return NEXUS_INVALID_PARAMETER;
    }
    if (settings->stcChannel && !Use(settings->stcChannel, Kind::StcChannel, call)) return NEXUS_INVALID_PARAMETER;
    Advance();
    if (d->started) {
        Record(d, "start", "already started", NEXUS_NOT_SUPPORTED);
        return NEXUS_NOT_SUPPORTED;
    }
    d->start = *settings;
    d->started = true;
    d->no_data_noted = false;
    on_start(d);
    Record(d, "start",
           Fmt("codec=%d pid=0x%x stc=%s", int(settings->codec), settings->pidChannel->pid,
               settings->stcChannel ? settings->stcChannel->name.c_str() : "none"));
    Wake();
    return NEXUS_SUCCESS;
}

template <class D>
void StopDecoder(D* handle, const char* call) {
    Lock l(State());
    auto* d = Use(handle, D::kKind, call);
    if (!d) return;
    Advance();
    Record(d, "stop", d->started ? "" : "not started");
    d->started = false;
    // A stop ends any trick mode: the next start decodes at the normal rate.
    d->trick = typename D::TrickState{};
    d->trick.rate = NEXUS_NORMAL_DECODE_RATE;
}

template <class D>
NEXUS_Error FlushDecoder(D* handle, const char* call) {
    Lock l(State());
    auto* d = Use(handle, D::kKind, call);
    if (!d) return NEXUS_INVALID_PARAMETER;
    Record(d, "flush");
    return NEXUS_SUCCESS;
}

// decoding(s, status) adds what the decoder's kind reports while its PID
// decodes from source s.
template <class D, class S, class F>
NEXUS_Error DecoderStatus(D* handle, S* status, const char* call, F&& decoding) {
    Lock l(State(), Lock::kRead);
    auto* d = Use(handle, D::kKind, call);
    if (!d || !status) return NEXUS_INVALID_PARAMETER;
    Advance();
    memset(status, 0, sizeof *status);
    status->started = d->started;
    status->fifoSize = unsigned(d->open.fifoSize);
    status->ptsType = NEXUS_PtsType_eInterpolatedFromInvalidPTS;
    if (!d->started) return NEXUS_SUCCESS;
    status->codec = d->start.codec;
    Source s = SourceOf(d->start.pidChannel);
    if (s.decoding) {
        status->pts = PtsOf(s);
        status->ptsType = NEXUS_PtsType_eCoded;
        decoding(s, status);
    }
    return NEXUS_SUCCESS;
}

template <class D>
void GetDecoderTrick(D* handle, typename D::TrickState* state, const char* call) {
    Lock l(State(), Lock::kRead);
    auto* d = Use(handle, D::kKind, call);
    if (!d || !state) return;
    *state = d->trick;
}

// detail(state) words the trick state for the record.
template <class D, class F>
NEXUS_Error SetDecoderTrick(D* handle, const typename D::TrickState* state, const char* call, F&& detail) {
    Lock l(State());
    auto* d = Use(handle, D::kKind, call);
    if (!d || !state) return NEXUS_INVALID_PARAMETER;
    Advance();
    d->trick = *state;
    Record(d, "trick", detail(*state));
    Wake();
    return NEXUS_SUCCESS;
}

template <class D>
bool DecoderInfo(int index, NexusMediaHost_DecoderInfo* out) {
    Lock l(State(), Lock::kRead);
    Advance();
    for (Object* o : All()) {
        if (o->kind != D::kKind || o->index != index) continue;
        auto* d = static_cast<D*>(o);
        if (out) {
            out->name = d->name;
            out->started = d->started;
            out->codec = int(d->start.codec);
            out->pid = d->started && d->start.pidChannel ? d->start.pidChannel->pid : 0;
            out->trickRate = int(d->trick.rate);
            out->decoding = d->started && SourceOf(d->start.pidChannel).decoding;
        }
        return true;
    }
    return false;
}

}  // namespace media
