// Video decoders 0 and 1.
#pragma once

#include "nexus_media_types.h"

typedef enum NEXUS_VideoFrameRate {
    NEXUS_VideoFrameRate_eUnknown = 0,
    NEXUS_VideoFrameRate_e23_976 = 1,
    NEXUS_VideoFrameRate_e24 = 2,
    NEXUS_VideoFrameRate_e25 = 3,
    NEXUS_VideoFrameRate_e29_97 = 4,
    NEXUS_VideoFrameRate_e30 = 5,
    NEXUS_VideoFrameRate_e50 = 6,
    NEXUS_VideoFrameRate_e59_94 = 7,
    NEXUS_VideoFrameRate_e60 = 8
} NEXUS_VideoFrameRate;

typedef struct NEXUS_VideoDecoderOpenSettings {
    size_t fifoSize;
} NEXUS_VideoDecoderOpenSettings;

typedef struct NEXUS_VideoDecoderSettings {
    NEXUS_CallbackDesc firstPts;         // the first picture's time stamp is known
    NEXUS_CallbackDesc firstPtsPassed;
    NEXUS_CallbackDesc sourceChanged;
    NEXUS_CallbackDesc streamChanged;
    bool dropFieldMode;                  // drop fields instead of frames when late
    bool channelChangeMode;              // hold the last picture on stop
} NEXUS_VideoDecoderSettings;

typedef struct NEXUS_VideoDecoderStartSettings {
    NEXUS_VideoCodec codec;
    NEXUS_PidChannelHandle pidChannel;
    NEXUS_StcChannelHandle stcChannel;
} NEXUS_VideoDecoderStartSettings;

typedef struct NEXUS_VideoDecoderStatus {
    bool started;
    NEXUS_VideoCodec codec;
    uint32_t pts;          // 45 kHz
    NEXUS_PtsType ptsType;
    unsigned numDecoded;
    unsigned queueDepth;   // pictures waiting to be shown
    unsigned fifoDepth;
    unsigned fifoSize;
    unsigned sourceHorizontalSize;
    unsigned sourceVerticalSize;
} NEXUS_VideoDecoderStatus;

typedef struct NEXUS_VideoDecoderStreamInformation {
    bool valid;
    unsigned sourceHorizontalSize;
    unsigned sourceVerticalSize;
    NEXUS_VideoFrameRate frameRate;
} NEXUS_VideoDecoderStreamInformation;

typedef struct NEXUS_VideoDecoderTrickState {
    bool forceStopMode;   // hold the shown picture while the rate is 0
    int rate;             // NEXUS_NORMAL_DECODE_RATE plays, 0 pauses
    unsigned frameRate;   // presentation rate override in frames per 1000 s, 0 from the stream
} NEXUS_VideoDecoderTrickState;

void NEXUS_VideoDecoder_GetDefaultOpenSettings(NEXUS_VideoDecoderOpenSettings* settings);
// settings may be null (defaults).
NEXUS_VideoDecoderHandle NEXUS_VideoDecoder_Open(unsigned index, const NEXUS_VideoDecoderOpenSettings* settings);
void NEXUS_VideoDecoder_Close(NEXUS_VideoDecoderHandle handle);
void NEXUS_VideoDecoder_GetSettings(NEXUS_VideoDecoderHandle handle, NEXUS_VideoDecoderSettings* settings);
NEXUS_Error NEXUS_VideoDecoder_SetSettings(NEXUS_VideoDecoderHandle handle, const NEXUS_VideoDecoderSettings* settings);
void NEXUS_VideoDecoder_GetDefaultStartSettings(NEXUS_VideoDecoderStartSettings* settings);
NEXUS_Error NEXUS_VideoDecoder_Start(NEXUS_VideoDecoderHandle handle, const NEXUS_VideoDecoderStartSettings* settings);
// Also returns the trick state to the normal rate.
void NEXUS_VideoDecoder_Stop(NEXUS_VideoDecoderHandle handle);
NEXUS_Error NEXUS_VideoDecoder_Flush(NEXUS_VideoDecoderHandle handle);
NEXUS_Error NEXUS_VideoDecoder_GetStatus(NEXUS_VideoDecoderHandle handle, NEXUS_VideoDecoderStatus* status);
NEXUS_Error NEXUS_VideoDecoder_GetStreamInformation(NEXUS_VideoDecoderHandle handle,
                                                   NEXUS_VideoDecoderStreamInformation* info);
void NEXUS_VideoDecoder_GetTrickState(NEXUS_VideoDecoderHandle handle, NEXUS_VideoDecoderTrickState* state);
NEXUS_Error NEXUS_VideoDecoder_SetTrickState(NEXUS_VideoDecoderHandle handle, const NEXUS_VideoDecoderTrickState* state);
// The picture source that a video window takes as its input.
NEXUS_VideoInput NEXUS_VideoDecoder_GetConnector(NEXUS_VideoDecoderHandle handle);
// Disconnects a decoder's picture source from everything before the decoder is closed.
void NEXUS_VideoInput_Shutdown(NEXUS_VideoInput input);
