// Audio decoders: 0 and 1 decode, 2 is the compressed (pass-through) decoder.
#pragma once

#include "nexus_audio_input.h"
#include "nexus_media_types.h"

// Opens an audio decoder by index, starts it on a codec and PID channel, and hands its sound on as
// a NEXUS_AudioInput for a mixer or output. Open and start settings are filled with defaults by
// their own calls, then adjusted and passed in. Pause, rate and mute go through a separate trick
// state.
typedef enum NEXUS_AudioDecoderConnectorType {
    NEXUS_AudioDecoderConnectorType_eStereo = 0,
    NEXUS_AudioDecoderConnectorType_eMultichannel = 1,
    NEXUS_AudioDecoderConnectorType_eCompressed = 2
} NEXUS_AudioDecoderConnectorType;

typedef struct NEXUS_AudioDecoderOpenSettings {
    size_t fifoSize;  // bytes of compressed data buffered; 0: the default
} NEXUS_AudioDecoderOpenSettings;

typedef struct NEXUS_AudioDecoderStartSettings {
    NEXUS_AudioCodec codec;
    NEXUS_PidChannelHandle pidChannel;
    NEXUS_StcChannelHandle stcChannel;
    bool targetSyncEnabled;
} NEXUS_AudioDecoderStartSettings;

typedef struct NEXUS_AudioDecoderStatus {
    bool started;
    NEXUS_AudioCodec codec;
    // At 45000 ticks a second, 90000 ticks are two seconds; 32 bits wrap after about 26.5 hours,
    // so compare values with wraparound in mind.
    uint32_t pts;          // 45 kHz
    NEXUS_PtsType ptsType;
    unsigned sampleRate;
    unsigned framesDecoded;
    unsigned fifoDepth;
    unsigned fifoSize;
} NEXUS_AudioDecoderStatus;

typedef struct NEXUS_AudioDecoderTrickState {
    bool forceStopMode;
    unsigned rate;  // NEXUS_NORMAL_DECODE_RATE plays, 0 pauses
    bool muted;
} NEXUS_AudioDecoderTrickState;

void NEXUS_AudioDecoder_GetDefaultOpenSettings(NEXUS_AudioDecoderOpenSettings* settings);
// settings may be null (defaults).
NEXUS_AudioDecoderHandle NEXUS_AudioDecoder_Open(unsigned index, const NEXUS_AudioDecoderOpenSettings* settings);
// Call NEXUS_AudioInput_Shutdown on the decoder's connectors first, so that no mixer or output
// still takes them.
void NEXUS_AudioDecoder_Close(NEXUS_AudioDecoderHandle handle);
void NEXUS_AudioDecoder_GetDefaultStartSettings(NEXUS_AudioDecoderStartSettings* settings);
NEXUS_Error NEXUS_AudioDecoder_Start(NEXUS_AudioDecoderHandle handle, const NEXUS_AudioDecoderStartSettings* settings);
// Also returns the trick state to the normal rate.
void NEXUS_AudioDecoder_Stop(NEXUS_AudioDecoderHandle handle);
NEXUS_Error NEXUS_AudioDecoder_Flush(NEXUS_AudioDecoderHandle handle);
NEXUS_Error NEXUS_AudioDecoder_GetStatus(NEXUS_AudioDecoderHandle handle, NEXUS_AudioDecoderStatus* status);
void NEXUS_AudioDecoder_GetTrickState(NEXUS_AudioDecoderHandle handle, NEXUS_AudioDecoderTrickState* state);
// Takes the whole state, so read it with GetTrickState and change just the wanted field; otherwise
// a pause (rate 0) could also alter muted or forceStopMode.
NEXUS_Error NEXUS_AudioDecoder_SetTrickState(NEXUS_AudioDecoderHandle handle, const NEXUS_AudioDecoderTrickState* state);
NEXUS_AudioInput NEXUS_AudioDecoder_GetConnector(NEXUS_AudioDecoderHandle handle,
                                                 NEXUS_AudioDecoderConnectorType type);
