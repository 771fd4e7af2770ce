// PCM playbacks 0 and 1: the host writes samples into a FIFO that the audio
// hardware drains at the sample rate.
#pragma once

#include "nexus_audio_input.h"
#include "nexus_media_types.h"

typedef struct NEXUS_AudioPlaybackOpenSettings {
    size_t fifoSize;  // bytes; 0: the default
    size_t threshold; // the data callback fires when this much space is free
} NEXUS_AudioPlaybackOpenSettings;

typedef struct NEXUS_AudioPlaybackStartSettings {
    unsigned sampleRate;     // Hz
    unsigned bitsPerSample;  // 8, 16, 24 or 32
    bool signedData;
    bool stereo;
    NEXUS_CallbackDesc dataCallback;  // space has come free
    size_t startThreshold;
} NEXUS_AudioPlaybackStartSettings;

typedef struct NEXUS_AudioPlaybackSettings {
    int32_t leftVolume;   // hundredths of a dB
    int32_t rightVolume;
    bool muted;
    bool paused;          // the FIFO stops draining
} NEXUS_AudioPlaybackSettings;

typedef struct NEXUS_AudioPlaybackStatus {
    bool started;
    size_t queuedBytes;
    size_t fifoSize;
    uint64_t playedBytes;
} NEXUS_AudioPlaybackStatus;

void NEXUS_AudioPlayback_GetDefaultOpenSettings(NEXUS_AudioPlaybackOpenSettings* settings);
// settings may be null (defaults).
NEXUS_AudioPlaybackHandle NEXUS_AudioPlayback_Open(unsigned index, const NEXUS_AudioPlaybackOpenSettings* settings);
void NEXUS_AudioPlayback_Close(NEXUS_AudioPlaybackHandle handle);
void NEXUS_AudioPlayback_GetDefaultStartSettings(NEXUS_AudioPlaybackStartSettings* settings);
NEXUS_Error NEXUS_AudioPlayback_Start(NEXUS_AudioPlaybackHandle handle, const NEXUS_AudioPlaybackStartSettings* settings);
// Stops and drops what is queued.
void NEXUS_AudioPlayback_Stop(NEXUS_AudioPlaybackHandle handle);
void NEXUS_AudioPlayback_GetSettings(NEXUS_AudioPlaybackHandle handle, NEXUS_AudioPlaybackSettings* settings);
NEXUS_Error NEXUS_AudioPlayback_SetSettings(NEXUS_AudioPlaybackHandle handle, const NEXUS_AudioPlaybackSettings* settings);
// The contiguous free space of the FIFO; *size 0 when it is full.
NEXUS_Error NEXUS_AudioPlayback_GetBuffer(NEXUS_AudioPlaybackHandle handle, void** buffer, size_t* size);
NEXUS_Error NEXUS_AudioPlayback_WriteComplete(NEXUS_AudioPlaybackHandle handle, size_t amount);
NEXUS_Error NEXUS_AudioPlayback_GetStatus(NEXUS_AudioPlaybackHandle handle, NEXUS_AudioPlaybackStatus* status);
NEXUS_AudioInput NEXUS_AudioPlayback_GetConnector(NEXUS_AudioPlaybackHandle handle);
