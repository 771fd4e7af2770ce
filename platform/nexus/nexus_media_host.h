// Host-side view of the simulated media hardware (playback, decoders, PCM,
// mixer, audio outputs), for tests and the control port. The program itself
// never includes this header.
//
// Decoding is simulated: a started file playback advances on the host clock
// (Host_MonotonicUs, so Host_SetClockSpeed makes it faster) and reaches its end
// after the file's probed length; PCM FIFOs drain at their sample rate while
// they reach an output; callbacks run on the platform's callback thread.
// Every call is recorded, and misuse of a handle (double close, use after
// close, a handle never issued, a file or playpump closed under a running
// playback) is recorded as a violation.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "nexus_media.h"

// ---------------------------------------------------------------------------
// The record of calls.
struct NexusMediaHost_Event {
    uint64_t seq;
    uint64_t time_us;      // host clock
    std::string object;    // "Playback", "Playpump", "FilePlay", "StcChannel", "PidChannel",
                           // "VideoDecoder", "AudioDecoder", "AudioPlayback", "AudioMixer",
                           // "AudioOutput", "AudioInput", "VideoInput", "I2sOutput", "HdmiOutput"
    int index;             // hardware index (decoder, playpump ...), -1 when none
    unsigned id;           // object id, unique in the process
    std::string name;      // "AudioDecoder0#12", or "AudioOutput(dac)#3"
    std::string op;        // "open" "close" "start" "stop" "pause" "play" "seek" "flush" "settings"
                           // "trick" "addInput" "removeInput" "removeAllInputs" "shutdown"
                           // "openPidChannel" "closePidChannel" "endOfStream" "firstPts" ...
    std::string detail;    // the values that matter, "key=value ..."
    NEXUS_Error rc;
};
// The record keeps the last 20000 calls.
std::vector<NexusMediaHost_Event> NexusMediaHost_Events();
// Number of calls of object type and operation since the record was cleared,
// also those the record no longer holds; index -1: any.
size_t NexusMediaHost_Count(const char* object, const char* op, int index = -1);
void NexusMediaHost_ClearEvents();

struct NexusMediaHost_Violation {
    std::string kind;    // "double close", "use after close", "invalid handle", "null handle",
                         // "closed while in use"
    std::string call;    // the platform function
    std::string object;  // the object's name, when known
};
std::vector<NexusMediaHost_Violation> NexusMediaHost_Violations();

// Objects open now, by name ("Playback#7", "AudioDecoder0#3" ...). The
// platform's own outputs (DAC, S/PDIF, I2S, HDMI audio) are not listed.
std::vector<std::string> NexusMediaHost_LiveObjects();

// Forgets every object and record (the program's handles become invalid).
void NexusMediaHost_Reset();

// ---------------------------------------------------------------------------
// State of the simulated hardware.
enum NexusMediaHost_Output { NexusMediaHost_Dac, NexusMediaHost_Spdif, NexusMediaHost_I2s, NexusMediaHost_Hdmi };

// Current settings of an output; false when it does not exist (yet).
bool NexusMediaHost_OutputSettings(NexusMediaHost_Output which, NEXUS_AudioOutputSettings* out);
// Name of the input the output takes ("AudioMixer#9"), "" when none.
std::string NexusMediaHost_OutputInput(NexusMediaHost_Output which);
// Settings of I2S output 0 as last opened; false when it is not open.
bool NexusMediaHost_I2sSettings(NEXUS_I2sOutputSettings* out);
// Names of a mixer's inputs, in the order they were added; the master is marked "*".
std::vector<std::string> NexusMediaHost_MixerInputs(const char* mixer_name);

struct NexusMediaHost_PlaybackInfo {
    std::string name;
    std::string path;             // box path of the file playing, "" when stopped
    NEXUS_PlaybackState state;
    uint32_t position_ms;
    uint32_t duration_ms;
    NEXUS_TransportType transportType;
    NEXUS_PlaybackLoopMode endOfStreamAction;
    unsigned endOfStreams;        // how often the end was reached since the start
};
// The open playback that uses playpump index; false when none.
bool NexusMediaHost_Playback(int playpump_index, NexusMediaHost_PlaybackInfo* out);

struct NexusMediaHost_PcmInfo {
    std::string name;
    bool started;
    bool paused;
    unsigned sampleRate, bitsPerSample;
    bool stereo;
    bool connected;               // reaches an output (directly or through a mixer)
    size_t fifoSize;
    size_t queued;
    uint64_t committed;           // bytes written since the start
    uint64_t played;              // bytes drained since the start
    uint64_t checksum;            // FNV-1a of the bytes committed since the start
};
bool NexusMediaHost_Pcm(int index, NexusMediaHost_PcmInfo* out);

struct NexusMediaHost_DecoderInfo {
    std::string name;
    bool started;
    int codec;                    // NEXUS_VideoCodec or NEXUS_AudioCodec
    unsigned pid;                 // of the PID channel it decodes, 0 when none
    int trickRate;
    bool decoding;                // its PID is in the stream and data arrives
};
bool NexusMediaHost_VideoDecoder(int index, NexusMediaHost_DecoderInfo* out);
bool NexusMediaHost_AudioDecoder(int index, NexusMediaHost_DecoderInfo* out);
// Which video decoder a picture source belongs to; -1 when it is not one (or shut down).
int NexusMediaHost_VideoInputDecoder(NEXUS_VideoInput input);

// ---------------------------------------------------------------------------
// Test controls.

// Moves the playback on playpump index (-1: every started one) to the end of
// its file; the end-of-stream action and callback follow. False when none plays.
bool NexusMediaHost_EndOfStream(int playpump_index);
// The file is pulled away (a stick removed): every playback reading it stops
// with its error and end-of-stream callbacks. Returns the number of playbacks hit.
int NexusMediaHost_PullFile(const char* box_path);
// Started playbacks reading the file (box path), changing nothing: a pull
// before the playback started would take the file away from an item that
// has opened it but not yet started.
int NexusMediaHost_PlayingFile(const char* box_path);
// Queues the hot-plug callback of every HDMI output that registered one.
// Returns the number of callbacks queued.
int NexusMediaHost_FireHotplug();
// Timing to use for a file instead of its probed one (box path as the program
// opens it): length in ms and first time stamp in 45 kHz units.
void NexusMediaHost_SetStreamTiming(const char* box_path, int64_t duration_ms, uint32_t first_pts);
// Bytes per second a started playpump's FIFO drains at (default 1,000,000).
void NexusMediaHost_SetPlaypumpRate(uint64_t bytes_per_second);
// Blocks until every callback queued so far has run (bounded by timeout, real ms).
bool NexusMediaHost_DrainCallbacks(int timeout_ms = 5000);
