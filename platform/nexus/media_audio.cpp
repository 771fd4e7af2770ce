// Audio decoders, PCM playbacks, the mixer and the audio outputs (DAC, S/PDIF,
// I2S, HDMI audio) of the simulated media hardware. A PCM FIFO drains at its
// sample rate while its sound reaches an output; outputs keep their settings
// and the one input they take.
#include <stdio.h>
#include <string.h>

#include <map>

#include "host.h"
#include "media_decoder.h"
#include "media_model.h"
#include "nexus_media_internal.h"

using namespace media;

namespace {

// Keeps the objects of the simulated audio path and drains PCM bytes in step with elapsed time.
// Decoders, playbacks and mixers hand out connectors as inputs; these are linked to mixers or
// outputs by pointer, and a playback drains only while ReachesOutput finds a way from its
// connector to an output. Calls that start, stop, pause, write or change the inputs of a mixer or
// output hold the State() lock and run Advance() first, so that time already passed is counted
// under the old state. AdvanceAudio does the draining; AudioNextUs tells when the next data
// callback is due.
NEXUS_AudioDac* g_dac = nullptr;
NEXUS_SpdifOutput* g_spdif = nullptr;
NEXUS_I2sOutput* g_platform_i2s = nullptr;
// Audio connectors by HDMI handle, made on first request and kept from then on, so a handle gets
// the same connector back each time. The map is allocated once and not destroyed, which keeps it
// usable while the process shuts down.
std::map<const void*, NEXUS_AudioOutputObject*>& hdmi_audio() {
    static auto* m = new std::map<const void*, NEXUS_AudioOutputObject*>;
    return *m;
}
NEXUS_AudioOutputObject* g_last_hdmi = nullptr;
std::map<const void*, NEXUS_CallbackDesc>& hotplug() {
    static auto* m = new std::map<const void*, NEXUS_CallbackDesc>;
    return *m;
}

const size_t kDefaultPcmFifo = 65536;
// Start value of a playback's checksum. Open and Start both return to it, so a checksum covers the
// bytes committed since the last start.
const uint64_t kFnvBasis = 1469598103934665603ull;

void default_output_settings(NEXUS_AudioOutputSettings* s) {
    memset(s, 0, sizeof *s);
    s->channelMode = NEXUS_AudioChannelMode_eStereo;
    s->volumeType = NEXUS_AudioVolumeType_eDecibel;
    s->defaultSampleRate = 48000;
}

NEXUS_AudioOutputObject* make_output(const char* which) {
    auto* o = Create<NEXUS_AudioOutputObject>(-1);
    o->platform_owned = true;
    o->which = which;
    o->name = std::string("AudioOutput(") + which + ")#" + std::to_string(o->id);
    default_output_settings(&o->settings);
    return o;
}

NEXUS_I2sOutput* make_i2s(const NEXUS_I2sOutputSettings& settings) {
    auto* i = Create<NEXUS_I2sOutput>(0);
    i->platform_owned = true;  // lives as long as the player: not a per-item object
    i->settings = settings;
    i->connector = make_output("i2s");
    return i;
}

NEXUS_I2sOutput* open_i2s() {
    for (Object* o : All())
        if (o->kind == Kind::I2sOutput) return static_cast<NEXUS_I2sOutput*>(o);
    return nullptr;
}

// Call with the State() lock held. g_dac doubles as the mark that the outputs exist, so later
// calls return at once. The I2S output made here counts as open, so a player has to close it
// before NEXUS_I2sOutput_Open can succeed.
void ensure_platform_locked() {
    if (g_dac) return;
    g_dac = new NEXUS_AudioDac{make_output("dac")};
    g_spdif = new NEXUS_SpdifOutput{make_output("spdif")};
    NEXUS_I2sOutputSettings s;
    NEXUS_I2sOutput_GetDefaultSettings(&s);
    g_platform_i2s = make_i2s(s);
}

NEXUS_AudioInputObject* make_input(Object* owner, int type) {
    auto* in = Create<NEXUS_AudioInputObject>(owner->index);
    in->platform_owned = true;
    in->owner = owner;
    in->connector_type = type;
    in->name = "AudioInput(" + owner->name + ")#" + std::to_string(in->id);
    return in;
}

// Accepts null, for a connector nobody asked for, and an already closed one. Links are cut before
// the object is marked closed, so no mixer or output keeps pointing at it.
void close_input(NEXUS_AudioInputObject* in) {
    if (!in || in->closed) return;
    Disconnect(in, "owner closed");
    MarkClosed(in);
}

// Relies on queued not exceeding the FIFO size, which the check against granted in WriteComplete
// ensures for an open playback; otherwise the unsigned result would wrap.
size_t pcm_free(const NEXUS_AudioPlayback* p) { return p->fifo.size() - p->queued; }

// Bytes per second: 44100 Hz, stereo, 16 bits give 44100 * 2 * 2 = 176400. AudioNextUs tests for a
// rate of 0 before it divides.
uint64_t pcm_rate(const NEXUS_AudioPlayback* p) {
    return uint64_t(p->start.sampleRate) * (p->start.stereo ? 2 : 1) * (p->start.bitsPerSample / 8);
}

// Queues the data callback when enough room has appeared since cb_free_mark, which is the free
// space at the last callback, or less if a later write left less. With a 65536-byte FIFO the
// default threshold is 8192: after the FIFO was filled the mark is 0, so callbacks come at 8192
// free bytes, then at 16384, and so on.
void pcm_callbacks(NEXUS_AudioPlayback* p) {
    if (!p->started) return;
    size_t fifo = p->fifo.size();
    size_t threshold = p->open.threshold ? p->open.threshold : fifo / 8;
    // A FIFO of 4 bytes gives 4 / 8 = 0, and a threshold of 0 would pass the test below without
    // any room having appeared.
    if (threshold == 0) threshold = 1;
    size_t free = pcm_free(p);
    // The second half covers the last bytes: once the FIFO is empty no further room can appear, so
    // the callback goes out even short of the threshold. It does so once, since the mark then
    // equals the FIFO size.
    if (free >= p->cb_free_mark + threshold || (p->queued == 0 && p->cb_free_mark < fifo)) {
        p->cb_free_mark = free;
        QueueCallback(p, p->start.dataCallback);
    }
}

std::string output_detail(const NEXUS_AudioOutputSettings& s) {
    return Fmt("channelMode=%d left=%d right=%d muted=%d volumeType=%d", int(s.channelMode), int(s.leftVolume),
               int(s.rightVolume), int(s.muted), int(s.volumeType));
}

}  // namespace

// ---------------------------------------------------------------------------
// Simulation and shared helpers.

namespace media {

// Follows an input through mixers until an output takes it. For a playback that feeds a mixer, the
// first round finds no output, and the mixer's connector becomes the input to look for in the
// next. A mixer without a connector ends the search. The limit of 8 rounds stops a ring of mixers
// feeding each other from looping for ever.
bool ReachesOutput(const NEXUS_AudioInputObject* input) {
    for (int depth = 0; input && depth < 8; ++depth) {
        const NEXUS_AudioInputObject* next = nullptr;
        for (Object* o : AllOf(Kind::AudioOutput))
            if (static_cast<NEXUS_AudioOutputObject*>(o)->input == input) return true;
        for (Object* o : AllOf(Kind::AudioMixer)) {
            auto* m = static_cast<NEXUS_AudioMixer*>(o);
            for (auto* in : m->inputs)
                if (in == input) next = m->connector;
        }
        input = next;
    }
    return false;
}

// Removes the input wherever it is linked, in outputs and mixers alike, and records why. The input
// itself stays open; close_input marks it closed afterwards.
void Disconnect(NEXUS_AudioInputObject* input, const char* why) {
    for (Object* o : All()) {
        if (o->kind == Kind::AudioOutput) {
            auto* out = static_cast<NEXUS_AudioOutputObject*>(o);
            if (out->input == input) {
                out->input = nullptr;
                Record(out, "removeInput", input->name + " (" + why + ")");
            }
        } else if (o->kind == Kind::AudioMixer) {
            auto* m = static_cast<NEXUS_AudioMixer*>(o);
            for (size_t i = 0; i < m->inputs.size(); ++i)
                if (m->inputs[i] == input) {
                    m->inputs.erase(m->inputs.begin() + long(i));
                    Record(m, "removeInput", input->name + " (" + why + ")");
                    // NEXUS_AudioMixer_AddInput refuses duplicates, so there is no second entry to
                    // look for.
                    break;
                }
            if (m->settings.master == input) m->settings.master = nullptr;
        }
    }
}

void AdvanceAudio(uint64_t elapsed_us) {
    for (Object* o : AllOf(Kind::AudioPlayback)) {
        auto* p = static_cast<NEXUS_AudioPlayback*>(o);
        if (!p->started || p->settings.paused || p->queued == 0 || !ReachesOutput(p->connector)) {
            // Idle time must not build up credit: a fraction left from before a pause or a gap is
            // dropped.
            p->drain_carry = 0;
            continue;
        }
        // The fraction of a byte is carried over, or short steps would play too slowly. 1000 us at
        // 176400 bytes a second are 176.4 bytes: 176 are taken and 0.4 is kept, so the third such
        // step takes 177.
        double d = double(elapsed_us) * double(pcm_rate(p)) / 1e6 + p->drain_carry;
        size_t take = size_t(d);
        if (take > p->queued) take = p->queued;
        p->drain_carry = d - double(take);
        p->queued -= take;
        p->played += take;
        pcm_callbacks(p);
    }
}

// Microseconds until a playback will next queue its data callback, UINT64_MAX when none is due. It
// repeats the conditions of AdvanceAudio and the threshold of pcm_callbacks; if these drift apart,
// the time returned no longer matches the callback.
uint64_t AudioNextUs() {
    uint64_t next = UINT64_MAX;
    for (Object* o : AllOf(Kind::AudioPlayback)) {
        auto* p = static_cast<NEXUS_AudioPlayback*>(o);
        uint64_t rate = pcm_rate(p);
        if (!p->started || p->settings.paused || p->queued == 0 || rate == 0 || !ReachesOutput(p->connector)) continue;
        // Until the next data callback: enough space freed, or the FIFO empty.
        size_t fifo = p->fifo.size();
        size_t threshold = p->open.threshold ? p->open.threshold : fifo / 8;
        if (threshold == 0) threshold = 1;
        size_t free = pcm_free(p);
        size_t bytes = p->queued;
        // What is missing to the next threshold, but no more than is queued, as an empty FIFO also
        // triggers the callback. With mark 0, threshold 8192 and nothing free yet, 8192 bytes are
        // due.
        if (p->cb_free_mark + threshold > free) bytes = std::min(bytes, p->cb_free_mark + threshold - free);
        // Adding 1 makes up for the fraction cut off, so the time is not too early: 8192 bytes at
        // 176400 a second take 46439.9 us, returned as 46440.
        next = std::min(next, uint64_t(double(bytes) * 1e6 / double(rate)) + 1);
    }
    return next;
}

// True also for a filled playback that reaches no output, which AudioNextUs leaves out.
bool AudioActive() {
    for (Object* o : AllOf(Kind::AudioPlayback)) {
        auto* p = static_cast<NEXUS_AudioPlayback*>(o);
        if (p->started && !p->settings.paused && p->queued > 0) return true;
    }
    return false;
}

// Needs the State() lock. Returns null for I2S while no such output is open, and for HDMI until a
// connector has been requested.
NEXUS_AudioOutputObject* PlatformOutput(NexusMediaHost_Output which) {
    ensure_platform_locked();
    switch (which) {
        case NexusMediaHost_Dac: return g_dac->connector;
        case NexusMediaHost_Spdif: return g_spdif->connector;
        case NexusMediaHost_I2s: {
            NEXUS_I2sOutput* i = open_i2s();
            return i ? i->connector : nullptr;
        }
        case NexusMediaHost_Hdmi: return g_last_hdmi;
    }
    return nullptr;
}

// Returns the outputs to their starting state. DAC, S/PDIF and HDMI connectors are reset in place,
// so handles to them stay good; the I2S output is closed and made anew, so handles to the old one
// do not.
void ResetAudio() {
    ensure_platform_locked();
    for (NEXUS_AudioOutputObject* o : {g_dac->connector, g_spdif->connector}) {
        default_output_settings(&o->settings);
        o->input = nullptr;
    }
    for (auto& [key, o] : hdmi_audio()) {
        default_output_settings(&o->settings);
        o->input = nullptr;
    }
    // Collected first and closed afterwards, so that All() is not walked while its objects are
    // being closed. Both the I2S outputs and their connectors are caught.
    std::vector<Object*> i2s;
    for (Object* o : All())
        if (o->kind == Kind::I2sOutput ||
            (o->kind == Kind::AudioOutput && static_cast<NEXUS_AudioOutputObject*>(o)->which == "i2s"))
            i2s.push_back(o);
    for (Object* o : i2s) MarkClosed(o);
    NEXUS_I2sOutputSettings s;
    NEXUS_I2sOutput_GetDefaultSettings(&s);
    g_platform_i2s = make_i2s(s);
    hotplug().clear();
}

}  // namespace media

void NexusMedia_FillPlatformOutputs(NEXUS_PlatformConfiguration* config) {
    Lock l(State());
    ensure_platform_locked();
    config->outputs.audioDacs[0] = g_dac;
    config->outputs.spdif[0] = g_spdif;
    config->outputs.i2s[0] = g_platform_i2s;
}

// ---------------------------------------------------------------------------
// Audio decoders.

void NEXUS_AudioDecoder_GetDefaultOpenSettings(NEXUS_AudioDecoderOpenSettings* settings) {
    if (!settings) return;
    memset(settings, 0, sizeof *settings);
    settings->fifoSize = 256u << 10;
}

NEXUS_AudioDecoderHandle NEXUS_AudioDecoder_Open(unsigned index, const NEXUS_AudioDecoderOpenSettings* settings) {
    return OpenDecoder<NEXUS_AudioDecoder>(index, 3, settings, NEXUS_AudioDecoder_GetDefaultOpenSettings);
}

void NEXUS_AudioDecoder_Close(NEXUS_AudioDecoderHandle handle) {
    CloseDecoder(handle, __func__, [](NEXUS_AudioDecoder* d) {
        for (auto*& c : d->connectors) close_input(c);
    });
}

void NEXUS_AudioDecoder_GetDefaultStartSettings(NEXUS_AudioDecoderStartSettings* settings) {
    if (!settings) return;
    memset(settings, 0, sizeof *settings);
    settings->codec = NEXUS_AudioCodec_eMpeg;
    settings->targetSyncEnabled = true;
}

NEXUS_Error NEXUS_AudioDecoder_Start(NEXUS_AudioDecoderHandle handle, const NEXUS_AudioDecoderStartSettings* settings) {
    return StartDecoder(handle, settings, __func__, [](NEXUS_AudioDecoder*) {});
}

void NEXUS_AudioDecoder_Stop(NEXUS_AudioDecoderHandle handle) { StopDecoder(handle, __func__); }

NEXUS_Error NEXUS_AudioDecoder_Flush(NEXUS_AudioDecoderHandle handle) { return FlushDecoder(handle, __func__); }

NEXUS_Error NEXUS_AudioDecoder_GetStatus(NEXUS_AudioDecoderHandle handle, NEXUS_AudioDecoderStatus* status) {
    // A position of 1000 ms counts as 1000 / 24 = 41 frames, so the number follows the position
    // and is not a count of its own. The sample rate is filled in only if the source has a track.
    return DecoderStatus(handle, status, __func__, [](const Source& s, NEXUS_AudioDecoderStatus* st) {
        st->framesDecoded = unsigned(s.pos_ms / 24);  // about 24 ms of sound a frame
        if (s.track) st->sampleRate = s.track->sample_rate;
    });
}

void NEXUS_AudioDecoder_GetTrickState(NEXUS_AudioDecoderHandle handle, NEXUS_AudioDecoderTrickState* state) {
    GetDecoderTrick(handle, state, __func__);
}

NEXUS_Error NEXUS_AudioDecoder_SetTrickState(NEXUS_AudioDecoderHandle handle, const NEXUS_AudioDecoderTrickState* state) {
    return SetDecoderTrick(handle, state, __func__, [](const NEXUS_AudioDecoderTrickState& t) {
        return Fmt("rate=%u forceStopMode=%d muted=%d", t.rate, int(t.forceStopMode), int(t.muted));
    });
}

NEXUS_AudioInput NEXUS_AudioDecoder_GetConnector(NEXUS_AudioDecoderHandle handle, NEXUS_AudioDecoderConnectorType type) {
    Lock l(State());
    auto* d = Use(handle, Kind::AudioDecoder, __func__);
    if (!d || int(type) < 0 || int(type) > 2) return nullptr;
    // Made on the first request and kept, because links are compared by pointer: a second object
    // for the same type would not match a link made with the first.
    auto*& c = d->connectors[int(type)];
    if (!c) c = make_input(d, int(type));
    return c;
}

// Cuts the links but leaves the input open, so it can be added again, unlike after close_input.
void NEXUS_AudioInput_Shutdown(NEXUS_AudioInput input) {
    Lock l(State());
    auto* in = Use(input, Kind::AudioInput, __func__);
    if (!in) return;
    Disconnect(in, "shutdown");
    Record(in, "shutdown");
}

// ---------------------------------------------------------------------------
// PCM playbacks.

void NEXUS_AudioPlayback_GetDefaultOpenSettings(NEXUS_AudioPlaybackOpenSettings* settings) {
    if (!settings) return;
    memset(settings, 0, sizeof *settings);
    settings->fifoSize = kDefaultPcmFifo;
}

NEXUS_AudioPlaybackHandle NEXUS_AudioPlayback_Open(unsigned index, const NEXUS_AudioPlaybackOpenSettings* settings) {
    Lock l(State());
    bool busy = false;
    for (Object* o : All())
        if (o->kind == Kind::AudioPlayback && o->index == int(index)) busy = true;
    // There are playbacks 0 and 1, each open at most once at a time. A refusal is recorded by kind
    // and index, as there is no new object to record it on.
    if (index >= 2 || busy) {
        RecordKind(Kind::AudioPlayback, int(index), "open", index >= 2 ? "no such playback" : "already open",
                   NEXUS_NOT_SUPPORTED);
        return nullptr;
    }
    auto* p = Create<NEXUS_AudioPlayback>(int(index));
    NEXUS_AudioPlayback_GetDefaultOpenSettings(&p->open);
    if (settings) p->open = *settings;
    // The FIFO must not be empty: GetBuffer and WriteComplete take offsets modulo its size.
    if (p->open.fifoSize == 0) p->open.fifoSize = kDefaultPcmFifo;
    p->fifo.assign(p->open.fifoSize, 0);
    p->checksum = kFnvBasis;
    Record(p, "open", Fmt("fifo=%zu", p->open.fifoSize));
    return p;
}

void NEXUS_AudioPlayback_Close(NEXUS_AudioPlaybackHandle handle) {
    // The callback lock comes before the State() lock, as in the Close functions of the mixer and
    // the I2S output; mixing the orders could deadlock. It is recursive, so a thread already
    // holding it can close a playback.
    std::lock_guard<std::recursive_mutex> cb(CallbackLock());
    Lock l(State());
    auto* p = UseForClose(handle, Kind::AudioPlayback, __func__);
    if (!p) return;
    Advance();
    if (p->started) {
        Record(p, "stop", "by close");
        p->started = false;
    }
    close_input(p->connector);
    p->fifo.clear();
    p->fifo.shrink_to_fit();
    MarkClosed(p);
    Record(p, "close");
}

void NEXUS_AudioPlayback_GetDefaultStartSettings(NEXUS_AudioPlaybackStartSettings* settings) {
    if (!settings) return;
    memset(settings, 0, sizeof *settings);
    settings->sampleRate = 44100;
    settings->bitsPerSample = 16;
    settings->signedData = true;
    settings->stereo = true;
}

NEXUS_Error NEXUS_AudioPlayback_Start(NEXUS_AudioPlaybackHandle handle, const NEXUS_AudioPlaybackStartSettings* settings) {
    Lock l(State());
    auto* p = Use(handle, Kind::AudioPlayback, __func__);
    if (!p || !settings) return NEXUS_INVALID_PARAMETER;
    Advance();
    unsigned bits = settings->bitsPerSample;
    std::string detail = Fmt("rate=%u bits=%u signed=%d stereo=%d dataCallback=%s", settings->sampleRate, bits,
                             int(settings->signedData), int(settings->stereo),
                             settings->dataCallback.callback ? "yes" : "no");
    if (p->started) {
        Record(p, "start", "already started", NEXUS_NOT_SUPPORTED);
        return NEXUS_NOT_SUPPORTED;
    }
    if (settings->sampleRate == 0 || (bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
        Record(p, "start", detail, NEXUS_INVALID_PARAMETER);
        return NEXUS_INVALID_PARAMETER;
    }
    p->start = *settings;
    p->started = true;
    // Start begins with an empty FIFO, whatever was written before. Clearing granted as well
    // cancels a buffer handed out earlier, so its WriteComplete is refused for any amount above 0.
    p->queued = p->write_off = p->granted = 0;
    p->committed = p->played = 0;
    p->checksum = kFnvBasis;
    p->drain_carry = 0;
    // The mark at full size keeps pcm_callbacks quiet until data is written, since the callback
    // for the empty FIFO is queued right below.
    p->cb_free_mark = p->fifo.size();
    Record(p, "start", detail);
    QueueCallback(p, p->start.dataCallback);  // the whole FIFO is free
    Wake();
    return NEXUS_SUCCESS;
}

void NEXUS_AudioPlayback_Stop(NEXUS_AudioPlaybackHandle handle) {
    Lock l(State());
    auto* p = Use(handle, Kind::AudioPlayback, __func__);
    if (!p) return;
    Advance();
    // Recorded before the reset below, because dropped is the number of bytes still queued. They
    // are discarded, not played out.
    Record(p, "stop", p->started ? Fmt("played=%llu dropped=%zu", (unsigned long long)p->played, p->queued) : "not started");
    p->started = false;
    p->queued = p->write_off = p->granted = 0;
}

void NEXUS_AudioPlayback_GetSettings(NEXUS_AudioPlaybackHandle handle, NEXUS_AudioPlaybackSettings* settings) {
    Lock l(State());
    auto* p = Use(handle, Kind::AudioPlayback, __func__);
    if (!p || !settings) return;
    *settings = p->settings;
}

NEXUS_Error NEXUS_AudioPlayback_SetSettings(NEXUS_AudioPlaybackHandle handle, const NEXUS_AudioPlaybackSettings* settings) {
    Lock l(State());
    auto* p = Use(handle, Kind::AudioPlayback, __func__);
    if (!p || !settings) return NEXUS_INVALID_PARAMETER;
    // Time up to now is counted under the old settings. Without this, a pause would also swallow
    // the sound played since the last update, and a resume would drain bytes for the time spent
    // paused.
    Advance();
    p->settings = *settings;
    Record(p, "settings",
           Fmt("left=%d right=%d muted=%d paused=%d", int(settings->leftVolume), int(settings->rightVolume),
               int(settings->muted), int(settings->paused)));
    Wake();
    return NEXUS_SUCCESS;
}

// Gives the free stretch at the write position, without going round the end of the FIFO. A caller
// that wants all free space may have to call again after WriteComplete. A full FIFO gives success
// with a null buffer and size 0.
NEXUS_Error NEXUS_AudioPlayback_GetBuffer(NEXUS_AudioPlaybackHandle handle, void** buffer, size_t* size) {
    Lock l(State());
    auto* p = Use(handle, Kind::AudioPlayback, __func__);
    if (!p || !buffer || !size) return NEXUS_INVALID_PARAMETER;
    Advance();
    size_t fifo = p->fifo.size();
    size_t free = pcm_free(p);
    // With nothing queued the offset is free to move; going back to 0 offers the whole FIFO as one
    // piece.
    if (p->queued == 0) p->write_off = 0;
    size_t contiguous = 0;
    if (free > 0) {
        // The read position is not stored but derived. With a FIFO of 65536, write_off 60000 and
        // 10000 queued it is 50000, and the stretch to the end is 5536 of the 55536 free bytes.
        // Once those are written, write_off is 0 and, if nothing drained meanwhile, the next
        // stretch is the remaining 50000.
        size_t read_off = (p->write_off + fifo - p->queued) % fifo;
        contiguous = p->write_off >= read_off ? fifo - p->write_off : read_off - p->write_off;
        if (contiguous > free) contiguous = free;
    }
    p->granted = contiguous;
    *buffer = contiguous ? p->fifo.data() + p->write_off : nullptr;
    *size = contiguous;
    return NEXUS_SUCCESS;
}

NEXUS_Error NEXUS_AudioPlayback_WriteComplete(NEXUS_AudioPlaybackHandle handle, size_t amount) {
    Lock l(State());
    auto* p = Use(handle, Kind::AudioPlayback, __func__);
    if (!p) return NEXUS_INVALID_PARAMETER;
    // Only what the last GetBuffer gave may be committed. After a successful call granted is 0, so
    // every non-zero commit needs its own GetBuffer.
    if (amount > p->granted) {
        Record(p, "writeComplete", Fmt("amount=%zu beyond the %zu given", amount, p->granted), NEXUS_INVALID_PARAMETER);
        return NEXUS_INVALID_PARAMETER;
    }
    // Runs before the new bytes are added, so that time already past does not drain them. Draining
    // leaves write_off alone, so b still points to the stretch handed out.
    Advance();
    const uint8_t* b = p->fifo.data() + p->write_off;
    // Taken byte by byte, the checksum depends on the data and not on how it was split into
    // writes.
    for (size_t i = 0; i < amount; ++i) p->checksum = (p->checksum ^ b[i]) * 1099511628211ull;
    p->write_off = (p->write_off + amount) % p->fifo.size();
    p->queued += amount;
    p->committed += amount;
    p->granted = 0;
    // Lowers the mark to the free space now left, so the next callback counts from here; a write
    // does not raise it.
    if (pcm_free(p) < p->cb_free_mark) p->cb_free_mark = pcm_free(p);
    Wake();
    return NEXUS_SUCCESS;
}

NEXUS_Error NEXUS_AudioPlayback_GetStatus(NEXUS_AudioPlaybackHandle handle, NEXUS_AudioPlaybackStatus* status) {
    Lock l(State(), Lock::kRead);
    auto* p = Use(handle, Kind::AudioPlayback, __func__);
    if (!p || !status) return NEXUS_INVALID_PARAMETER;
    Advance();
    memset(status, 0, sizeof *status);
    status->started = p->started;
    status->queuedBytes = p->queued;
    status->fifoSize = p->fifo.size();
    status->playedBytes = p->played;
    return NEXUS_SUCCESS;
}

NEXUS_AudioInput NEXUS_AudioPlayback_GetConnector(NEXUS_AudioPlaybackHandle handle) {
    Lock l(State());
    auto* p = Use(handle, Kind::AudioPlayback, __func__);
    if (!p) return nullptr;
    if (!p->connector) p->connector = make_input(p, 0);
    return p->connector;
}

// ---------------------------------------------------------------------------
// Mixer.

void NEXUS_AudioMixer_GetDefaultSettings(NEXUS_AudioMixerSettings* settings) {
    if (!settings) return;
    memset(settings, 0, sizeof *settings);
}

NEXUS_AudioMixerHandle NEXUS_AudioMixer_Open(const NEXUS_AudioMixerSettings* settings) {
    Lock l(State());
    if (settings && settings->master && !Use(settings->master, Kind::AudioInput, __func__)) return nullptr;
    auto* m = Create<NEXUS_AudioMixer>(-1);
    if (settings) m->settings = *settings;
    // The new mixer has no inputs yet, so no master could satisfy the check in
    // NEXUS_AudioMixer_SetSettings.
    m->settings.master = nullptr;  // a master must be one of the inputs: set after adding it
    Record(m, "open", Fmt("mixUsingDsp=%d", int(m->settings.mixUsingDsp)));
    return m;
}

void NEXUS_AudioMixer_Close(NEXUS_AudioMixerHandle handle) {
    std::lock_guard<std::recursive_mutex> cb(CallbackLock());
    Lock l(State());
    auto* m = UseForClose(handle, Kind::AudioMixer, __func__);
    if (!m) return;
    Advance();
    // The inputs belong to their decoders, playbacks or mixers and stay open; closing the
    // connector then takes this mixer off outputs and other mixers.
    m->inputs.clear();
    close_input(m->connector);
    MarkClosed(m);
    Record(m, "close");
}

void NEXUS_AudioMixer_GetSettings(NEXUS_AudioMixerHandle handle, NEXUS_AudioMixerSettings* settings) {
    Lock l(State());
    auto* m = Use(handle, Kind::AudioMixer, __func__);
    if (!m || !settings) return;
    *settings = m->settings;
}

NEXUS_Error NEXUS_AudioMixer_SetSettings(NEXUS_AudioMixerHandle handle, const NEXUS_AudioMixerSettings* settings) {
    Lock l(State());
    auto* m = Use(handle, Kind::AudioMixer, __func__);
    if (!m || !settings) return NEXUS_INVALID_PARAMETER;
    // A null master is accepted and means none. The checks come before the assignment, so a
    // refused call leaves the old settings in place.
    if (settings->master) {
        auto* master = Use(settings->master, Kind::AudioInput, __func__);
        bool member = false;
        for (auto* in : m->inputs)
            if (in == master) member = true;
        if (!master || !member) {
            Record(m, "settings", "master is not an input of the mixer", NEXUS_INVALID_PARAMETER);
            return NEXUS_INVALID_PARAMETER;
        }
    }
    m->settings = *settings;
    Record(m, "settings",
           Fmt("mixUsingDsp=%d master=%s", int(settings->mixUsingDsp),
               settings->master ? settings->master->name.c_str() : "none"));
    return NEXUS_SUCCESS;
}

NEXUS_Error NEXUS_AudioMixer_AddInput(NEXUS_AudioMixerHandle handle, NEXUS_AudioInput input) {
    Lock l(State());
    auto* m = Use(handle, Kind::AudioMixer, __func__);
    auto* in = Use(input, Kind::AudioInput, __func__);
    if (!m || !in) return NEXUS_INVALID_PARAMETER;
    Advance();
    bool present = false;
    for (auto* x : m->inputs)
        if (x == in) present = true;
    // A mixer feeding itself directly is refused here; for a ring through other mixers, the limit
    // in ReachesOutput ends the search.
    if (present || in == m->connector) {
        Record(m, "addInput", in->name + (present ? " already an input" : " is the mixer itself"), NEXUS_INVALID_PARAMETER);
        return NEXUS_INVALID_PARAMETER;
    }
    m->inputs.push_back(in);
    Record(m, "addInput", in->name);
    Wake();
    return NEXUS_SUCCESS;
}

NEXUS_Error NEXUS_AudioMixer_RemoveInput(NEXUS_AudioMixerHandle handle, NEXUS_AudioInput input) {
    Lock l(State());
    auto* m = Use(handle, Kind::AudioMixer, __func__);
    auto* in = Use(input, Kind::AudioInput, __func__);
    if (!m || !in) return NEXUS_INVALID_PARAMETER;
    Advance();
    for (size_t i = 0; i < m->inputs.size(); ++i)
        if (m->inputs[i] == in) {
            m->inputs.erase(m->inputs.begin() + long(i));
            // Keeps the rule that a master is one of the mixer's inputs.
            if (m->settings.master == in) m->settings.master = nullptr;
            Record(m, "removeInput", in->name);
            return NEXUS_SUCCESS;
        }
    Record(m, "removeInput", in->name + " is not an input", NEXUS_INVALID_PARAMETER);
    return NEXUS_INVALID_PARAMETER;
}

NEXUS_Error NEXUS_AudioMixer_RemoveAllInputs(NEXUS_AudioMixerHandle handle) {
    Lock l(State());
    auto* m = Use(handle, Kind::AudioMixer, __func__);
    if (!m) return NEXUS_INVALID_PARAMETER;
    Advance();
    m->inputs.clear();
    m->settings.master = nullptr;
    Record(m, "removeAllInputs");
    return NEXUS_SUCCESS;
}

NEXUS_AudioInput NEXUS_AudioMixer_GetConnector(NEXUS_AudioMixerHandle handle) {
    Lock l(State());
    auto* m = Use(handle, Kind::AudioMixer, __func__);
    if (!m) return nullptr;
    if (!m->connector) m->connector = make_input(m, 0);
    return m->connector;
}

// ---------------------------------------------------------------------------
// Outputs.

NEXUS_Error NEXUS_AudioOutput_AddInput(NEXUS_AudioOutput output, NEXUS_AudioInput input) {
    Lock l(State());
    auto* out = Use(output, Kind::AudioOutput, __func__);
    auto* in = Use(input, Kind::AudioInput, __func__);
    if (!out || !in) return NEXUS_INVALID_PARAMETER;
    Advance();
    // A second input is refused rather than swapped in, even if it is the same one; the old one
    // has to be removed first.
    if (out->input) {
        Record(out, "addInput", in->name + " refused: takes " + out->input->name, NEXUS_NOT_SUPPORTED);
        return NEXUS_NOT_SUPPORTED;
    }
    out->input = in;
    Record(out, "addInput", in->name);
    Wake();
    return NEXUS_SUCCESS;
}

NEXUS_Error NEXUS_AudioOutput_RemoveInput(NEXUS_AudioOutput output, NEXUS_AudioInput input) {
    Lock l(State());
    auto* out = Use(output, Kind::AudioOutput, __func__);
    auto* in = Use(input, Kind::AudioInput, __func__);
    if (!out || !in) return NEXUS_INVALID_PARAMETER;
    Advance();
    if (out->input != in) {
        Record(out, "removeInput", in->name + " is not its input", NEXUS_INVALID_PARAMETER);
        return NEXUS_INVALID_PARAMETER;
    }
    out->input = nullptr;
    Record(out, "removeInput", in->name);
    return NEXUS_SUCCESS;
}

NEXUS_Error NEXUS_AudioOutput_RemoveAllInputs(NEXUS_AudioOutput output) {
    Lock l(State());
    auto* out = Use(output, Kind::AudioOutput, __func__);
    if (!out) return NEXUS_INVALID_PARAMETER;
    Advance();
    Record(out, "removeAllInputs", out->input ? out->input->name : "");
    out->input = nullptr;
    return NEXUS_SUCCESS;
}

void NEXUS_AudioOutput_GetSettings(NEXUS_AudioOutput output, NEXUS_AudioOutputSettings* settings) {
    Lock l(State());
    auto* out = Use(output, Kind::AudioOutput, __func__);
    if (!out || !settings) return;
    *settings = out->settings;
}

NEXUS_Error NEXUS_AudioOutput_SetSettings(NEXUS_AudioOutput output, const NEXUS_AudioOutputSettings* settings) {
    Lock l(State());
    auto* out = Use(output, Kind::AudioOutput, __func__);
    if (!out || !settings) return NEXUS_INVALID_PARAMETER;
    out->settings = *settings;
    Record(out, "settings", output_detail(*settings));
    return NEXUS_SUCCESS;
}

NEXUS_AudioOutput NEXUS_AudioDac_GetConnector(NEXUS_AudioDacHandle dac) {
    Lock l(State());
    ensure_platform_locked();
    // There is one DAC, so comparing pointers checks the handle without following it.
    if (dac != g_dac) {
        Violation(dac ? "invalid handle" : "null handle", __func__, "");
        return nullptr;
    }
    return g_dac->connector;
}

NEXUS_AudioOutput NEXUS_SpdifOutput_GetConnector(NEXUS_SpdifOutputHandle spdif) {
    Lock l(State());
    ensure_platform_locked();
    if (spdif != g_spdif) {
        Violation(spdif ? "invalid handle" : "null handle", __func__, "");
        return nullptr;
    }
    return g_spdif->connector;
}

void NEXUS_I2sOutput_GetDefaultSettings(NEXUS_I2sOutputSettings* settings) {
    if (!settings) return;
    memset(settings, 0, sizeof *settings);
    settings->lsbAtLRClock = true;
    settings->alignedToLRClock = false;
    settings->lrPolarity = true;
    settings->sclkRate = NEXUS_I2sOutputSclkRate_e64Fs;
    settings->mclkRate = NEXUS_I2sOutputMclkRate_e256Fs;
}

NEXUS_I2sOutputHandle NEXUS_I2sOutput_Open(unsigned index, const NEXUS_I2sOutputSettings* settings) {
    Lock l(State());
    ensure_platform_locked();
    if (index != 0 || open_i2s()) {
        RecordKind(Kind::I2sOutput, int(index), "open", index != 0 ? "no such output" : "already open",
                   NEXUS_NOT_SUPPORTED);
        return nullptr;
    }
    NEXUS_I2sOutputSettings s;
    NEXUS_I2sOutput_GetDefaultSettings(&s);
    if (settings) s = *settings;
    auto* i = make_i2s(s);
    Record(i, "open",
           Fmt("lsbAtLRClock=%d alignedToLRClock=%d lrPolarity=%d sclkRate=%d mclkRate=%d", int(s.lsbAtLRClock),
               int(s.alignedToLRClock), int(s.lrPolarity), int(s.sclkRate), int(s.mclkRate)));
    return i;
}

void NEXUS_I2sOutput_Close(NEXUS_I2sOutputHandle handle) {
    std::lock_guard<std::recursive_mutex> cb(CallbackLock());
    Lock l(State());
    auto* i = UseForClose(handle, Kind::I2sOutput, __func__);
    if (!i) return;
    Advance();
    // The input lives on with its owner; just the link goes. The connector is closed along with
    // the output it belongs to.
    i->connector->input = nullptr;
    MarkClosed(i->connector);
    MarkClosed(i);
    Record(i, "close");
}

void NEXUS_I2sOutput_GetSettings(NEXUS_I2sOutputHandle handle, NEXUS_I2sOutputSettings* settings) {
    Lock l(State());
    auto* i = Use(handle, Kind::I2sOutput, __func__);
    if (!i || !settings) return;
    *settings = i->settings;
}

NEXUS_AudioOutput NEXUS_I2sOutput_GetConnector(NEXUS_I2sOutputHandle handle) {
    Lock l(State());
    auto* i = Use(handle, Kind::I2sOutput, __func__);
    return i ? i->connector : nullptr;
}

NEXUS_AudioOutput NEXUS_HdmiOutput_GetAudioConnector(NEXUS_HdmiOutputHandle hdmi) {
    Lock l(State());
    if (!hdmi) {
        Violation("null handle", __func__, "");
        return nullptr;
    }
    // The HDMI handle serves as a key by address; nothing is read through it here.
    auto it = hdmi_audio().find(hdmi);
    if (it != hdmi_audio().end()) return it->second;
    NEXUS_AudioOutputObject* o = make_output("hdmi");
    hdmi_audio()[hdmi] = o;
    g_last_hdmi = o;
    return o;
}

NEXUS_Error NEXUS_HdmiOutput_SetHotplugCallback(NEXUS_HdmiOutputHandle hdmi, const NEXUS_CallbackDesc* callback) {
    Lock l(State());
    if (!hdmi) {
        Violation("null handle", __func__, "");
        return NEXUS_INVALID_PARAMETER;
    }
    // A descriptor without a function clears the entry, just as a null pointer does, so
    // NexusMediaHost_FireHotplug has no empty callbacks to queue.
    if (callback && callback->callback)
        hotplug()[hdmi] = *callback;
    else
        hotplug().erase(hdmi);
    RecordKind(Kind::HdmiOutput, -1, "hotplugCallback", callback && callback->callback ? "set" : "cleared",
               NEXUS_SUCCESS);
    return NEXUS_SUCCESS;
}

// ---------------------------------------------------------------------------
// Host side.

bool NexusMediaHost_OutputSettings(NexusMediaHost_Output which, NEXUS_AudioOutputSettings* out) {
    Lock l(State());
    NEXUS_AudioOutputObject* o = PlatformOutput(which);
    if (!o) return false;
    if (out) *out = o->settings;
    return true;
}

std::string NexusMediaHost_OutputInput(NexusMediaHost_Output which) {
    Lock l(State());
    NEXUS_AudioOutputObject* o = PlatformOutput(which);
    // An empty string stands both for an output that does not exist and for one without an input.
    return o && o->input ? o->input->name : "";
}

bool NexusMediaHost_I2sSettings(NEXUS_I2sOutputSettings* out) {
    Lock l(State());
    ensure_platform_locked();
    NEXUS_I2sOutput* i = open_i2s();
    if (!i) return false;
    if (out) *out = i->settings;
    return true;
}

std::vector<std::string> NexusMediaHost_MixerInputs(const char* mixer_name) {
    Lock l(State());
    std::vector<std::string> out;
    for (Object* o : All()) {
        if (o->kind != Kind::AudioMixer || !mixer_name || o->name != mixer_name) continue;
        auto* m = static_cast<NEXUS_AudioMixer*>(o);
        // The master's name gets a star at its end.
        for (auto* in : m->inputs) out.push_back(in->name + (m->settings.master == in ? "*" : ""));
    }
    return out;
}

bool NexusMediaHost_Pcm(int index, NexusMediaHost_PcmInfo* out) {
    Lock l(State());
    // Drains up to now first, so queued and played match the current time.
    Advance();
    for (Object* o : All()) {
        if (o->kind != Kind::AudioPlayback || o->index != index) continue;
        auto* p = static_cast<NEXUS_AudioPlayback*>(o);
        if (out) {
            out->name = p->name;
            out->started = p->started;
            out->paused = p->settings.paused;
            out->sampleRate = p->start.sampleRate;
            out->bitsPerSample = p->start.bitsPerSample;
            out->stereo = p->start.stereo;
            out->connected = ReachesOutput(p->connector);
            out->fifoSize = p->fifo.size();
            out->queued = p->queued;
            out->committed = p->committed;
            out->played = p->played;
            out->checksum = p->checksum;
        }
        return true;
    }
    return false;
}

bool NexusMediaHost_AudioDecoder(int index, NexusMediaHost_DecoderInfo* out) {
    return DecoderInfo<NEXUS_AudioDecoder>(index, out);
}

// Returns the number of callbacks queued, 0 when none is registered.
int NexusMediaHost_FireHotplug() {
    Lock l(State());
    int n = 0;
    for (auto& [key, desc] : hotplug()) {
        RecordKind(Kind::HdmiOutput, -1, "hotplug", "fired", NEXUS_SUCCESS);
        QueueCallback(nullptr, desc);
        ++n;
    }
    return n;
}
