// Playpump: the host feeds stream data into a FIFO that the transport reads.
#pragma once

#include "nexus_media_types.h"
#include "nexus_pid_channel.h"

typedef struct NEXUS_PlaypumpOpenSettings {
    size_t fifoSize;
    unsigned numDescriptors;
} NEXUS_PlaypumpOpenSettings;

typedef struct NEXUS_PlaypumpSettings {
    NEXUS_TransportType transportType;
    NEXUS_CallbackDesc dataCallback;   // space has come free in the FIFO
    NEXUS_CallbackDesc errorCallback;
} NEXUS_PlaypumpSettings;

typedef struct NEXUS_PlaypumpOpenPidChannelSettings {
    NEXUS_PidType pidType;
} NEXUS_PlaypumpOpenPidChannelSettings;

typedef struct NEXUS_PlaypumpStatus {
    bool started;
    bool paused;
    size_t fifoDepth;   // bytes queued
    size_t fifoSize;
    uint64_t bytesPlayed;
} NEXUS_PlaypumpStatus;

void NEXUS_Playpump_GetDefaultOpenSettings(NEXUS_PlaypumpOpenSettings* settings);
NEXUS_PlaypumpHandle NEXUS_Playpump_Open(unsigned index, const NEXUS_PlaypumpOpenSettings* settings);
void NEXUS_Playpump_Close(NEXUS_PlaypumpHandle handle);
void NEXUS_Playpump_GetSettings(NEXUS_PlaypumpHandle handle, NEXUS_PlaypumpSettings* settings);
NEXUS_Error NEXUS_Playpump_SetSettings(NEXUS_PlaypumpHandle handle, const NEXUS_PlaypumpSettings* settings);
NEXUS_Error NEXUS_Playpump_Start(NEXUS_PlaypumpHandle handle);
void NEXUS_Playpump_Stop(NEXUS_PlaypumpHandle handle);
NEXUS_Error NEXUS_Playpump_Flush(NEXUS_PlaypumpHandle handle);
NEXUS_Error NEXUS_Playpump_SetPause(NEXUS_PlaypumpHandle handle, bool paused);
// The contiguous free space of the FIFO; *size 0 when it is full.
NEXUS_Error NEXUS_Playpump_GetBuffer(NEXUS_PlaypumpHandle handle, void** buffer, size_t* size);
// Commits amount bytes after skipping skip bytes of the space last given.
NEXUS_Error NEXUS_Playpump_WriteComplete(NEXUS_PlaypumpHandle handle, size_t skip, size_t amount);
NEXUS_Error NEXUS_Playpump_GetStatus(NEXUS_PlaypumpHandle handle, NEXUS_PlaypumpStatus* status);
void NEXUS_Playpump_GetDefaultOpenPidChannelSettings(NEXUS_PlaypumpOpenPidChannelSettings* settings);
NEXUS_PidChannelHandle NEXUS_Playpump_OpenPidChannel(NEXUS_PlaypumpHandle handle, unsigned pid,
                                                     const NEXUS_PlaypumpOpenPidChannelSettings* settings);
NEXUS_Error NEXUS_Playpump_ClosePidChannel(NEXUS_PlaypumpHandle handle, NEXUS_PidChannelHandle pidChannel);
void NEXUS_Playpump_CloseAllPidChannels(NEXUS_PlaypumpHandle handle);
