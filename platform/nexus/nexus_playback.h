// File playback: reads a file into a playpump at the pace of its decoders.
#pragma once

#include "nexus_file.h"
#include "nexus_media_types.h"
#include "nexus_pid_channel.h"
#include "nexus_playpump.h"

typedef enum NEXUS_PlaybackLoopMode {
    NEXUS_PlaybackLoopMode_eLoop = 0,   // start again from the beginning
    NEXUS_PlaybackLoopMode_ePause = 1,  // pause on the last picture
    NEXUS_PlaybackLoopMode_ePlay = 2    // keep playing (wait for more data)
} NEXUS_PlaybackLoopMode;

typedef enum NEXUS_PlaybackMode {
    NEXUS_PlaybackMode_eIndexed = 0,
    NEXUS_PlaybackMode_eFixedBitrate = 1,
    NEXUS_PlaybackMode_eAutoBitrate = 2  // no index: paced by the data
} NEXUS_PlaybackMode;

typedef enum NEXUS_PlaybackState {
    NEXUS_PlaybackState_eStopped = 0,
    NEXUS_PlaybackState_ePlaying = 1,
    NEXUS_PlaybackState_ePaused = 2,
    NEXUS_PlaybackState_eTrickMode = 3,
    NEXUS_PlaybackState_eAborted = 4
} NEXUS_PlaybackState;

typedef struct NEXUS_PlaybackSettings {
    NEXUS_PlaypumpHandle playpump;
    NEXUS_PlaypumpSettings playpumpSettings;  // transportType is the file's container
    NEXUS_StcChannelHandle stcChannel;
    NEXUS_PlaybackLoopMode endOfStreamAction;
    NEXUS_PlaybackLoopMode beginningOfStreamAction;
    NEXUS_CallbackDesc endOfStreamCallback;
    NEXUS_CallbackDesc beginningOfStreamCallback;
    NEXUS_CallbackDesc errorCallback;  // the file could not be read
    bool startPaused;
} NEXUS_PlaybackSettings;

typedef struct NEXUS_PlaybackStartSettings {
    NEXUS_PlaybackMode mode;
} NEXUS_PlaybackStartSettings;

typedef struct NEXUS_PlaybackPidChannelSettings {
    NEXUS_PlaypumpOpenPidChannelSettings pidSettings;  // pidType
    struct {
        struct {
            NEXUS_VideoCodec codec;
            NEXUS_VideoDecoderHandle decoder;
            bool index;
        } video;
        struct {
            NEXUS_AudioDecoderHandle primary;
            NEXUS_AudioDecoderHandle secondary;
        } audio;
    } pidTypeSettings;
} NEXUS_PlaybackPidChannelSettings;

typedef struct NEXUS_PlaybackStatus {
    NEXUS_PlaybackState state;
    uint32_t position;  // ms from the start of the file
    uint32_t first;     // ms
    uint32_t last;      // ms: the length of the file
    size_t fifoDepth;
    size_t fifoSize;
} NEXUS_PlaybackStatus;

NEXUS_PlaybackHandle NEXUS_Playback_Create(void);
void NEXUS_Playback_Destroy(NEXUS_PlaybackHandle playback);
void NEXUS_Playback_GetSettings(NEXUS_PlaybackHandle playback, NEXUS_PlaybackSettings* settings);
NEXUS_Error NEXUS_Playback_SetSettings(NEXUS_PlaybackHandle playback, const NEXUS_PlaybackSettings* settings);
void NEXUS_Playback_GetDefaultStartSettings(NEXUS_PlaybackStartSettings* settings);
// settings may be null (indexed mode).
NEXUS_Error NEXUS_Playback_Start(NEXUS_PlaybackHandle playback, NEXUS_FilePlayHandle file,
                                 const NEXUS_PlaybackStartSettings* settings);
void NEXUS_Playback_Stop(NEXUS_PlaybackHandle playback);
NEXUS_Error NEXUS_Playback_Pause(NEXUS_PlaybackHandle playback);
NEXUS_Error NEXUS_Playback_Play(NEXUS_PlaybackHandle playback);
// position in ms.
NEXUS_Error NEXUS_Playback_Seek(NEXUS_PlaybackHandle playback, uint32_t position);
NEXUS_Error NEXUS_Playback_GetStatus(NEXUS_PlaybackHandle playback, NEXUS_PlaybackStatus* status);
void NEXUS_Playback_GetDefaultPidChannelSettings(NEXUS_PlaybackPidChannelSettings* settings);
// settings may be null (a PID of type other).
NEXUS_PidChannelHandle NEXUS_Playback_OpenPidChannel(NEXUS_PlaybackHandle playback, unsigned pid,
                                                     const NEXUS_PlaybackPidChannelSettings* settings);
NEXUS_Error NEXUS_Playback_ClosePidChannel(NEXUS_PlaybackHandle playback, NEXUS_PidChannelHandle pidChannel);
void NEXUS_Playback_CloseAllPidChannels(NEXUS_PlaybackHandle playback);
