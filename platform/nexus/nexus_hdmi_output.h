// HDMI output and the status of the sink (the TV) behind it.
#pragma once

#include "nexus_display.h"
#include "nexus_types.h"

typedef struct NEXUS_HdmiOutput* NEXUS_HdmiOutputHandle;

typedef struct NEXUS_HdmiOutputStatus {
    bool connected;                                  // a sink answers
    bool hdmiDevice;                                 // an HDMI sink (false: DVI)
    NEXUS_VideoFormat preferredVideoFormat;          // the sink's own choice
    bool videoFormatSupported[NEXUS_VideoFormat_eMax];
} NEXUS_HdmiOutputStatus;

NEXUS_VideoOutput NEXUS_HdmiOutput_GetVideoConnector(NEXUS_HdmiOutputHandle output);
NEXUS_Error NEXUS_HdmiOutput_GetStatus(NEXUS_HdmiOutputHandle output, NEXUS_HdmiOutputStatus* status);
