// System time clock channels: the timebase the decoders present against.
#pragma once

#include "nexus_media_types.h"

typedef enum NEXUS_StcChannelMode {
    NEXUS_StcChannelMode_ePcr = 0,
    NEXUS_StcChannelMode_eAuto = 1,  // follows the first decoder's time stamps
    NEXUS_StcChannelMode_eHost = 2
} NEXUS_StcChannelMode;

typedef struct NEXUS_StcChannelSettings {
    unsigned timebase;
    NEXUS_StcChannelMode mode;
} NEXUS_StcChannelSettings;

void NEXUS_StcChannel_GetDefaultSettings(unsigned index, NEXUS_StcChannelSettings* settings);
NEXUS_StcChannelHandle NEXUS_StcChannel_Open(unsigned index, const NEXUS_StcChannelSettings* settings);
void NEXUS_StcChannel_Close(NEXUS_StcChannelHandle handle);
void NEXUS_StcChannel_GetSettings(NEXUS_StcChannelHandle handle, NEXUS_StcChannelSettings* settings);
NEXUS_Error NEXUS_StcChannel_SetSettings(NEXUS_StcChannelHandle handle, const NEXUS_StcChannelSettings* settings);
// The clock in 45 kHz units.
void NEXUS_StcChannel_GetStc(NEXUS_StcChannelHandle handle, uint32_t* stc);
NEXUS_Error NEXUS_StcChannel_SetStc(NEXUS_StcChannelHandle handle, uint32_t stc);
