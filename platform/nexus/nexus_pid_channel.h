// PID channels: one stream of a transport, opened on a playback or a playpump.
#pragma once

#include "nexus_media_types.h"

typedef enum NEXUS_PidType {
    NEXUS_PidType_eUnknown = 0,
    NEXUS_PidType_eVideo = 1,
    NEXUS_PidType_eAudio = 2,
    NEXUS_PidType_eOther = 3
} NEXUS_PidType;

typedef struct NEXUS_PidChannelStatus {
    unsigned pid;
    NEXUS_TransportType transportType;
    NEXUS_PidType pidType;
    bool playback;  // opened on a file playback (else on a playpump)
} NEXUS_PidChannelStatus;

NEXUS_Error NEXUS_PidChannel_GetStatus(NEXUS_PidChannelHandle handle, NEXUS_PidChannelStatus* status);
