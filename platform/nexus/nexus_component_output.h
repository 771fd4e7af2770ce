// Component (YPrPb / RGB) output; on this box it is wired to the VGA connector.
#pragma once

#include "nexus_display.h"
#include "nexus_types.h"

typedef struct NEXUS_ComponentOutput* NEXUS_ComponentOutputHandle;

typedef enum NEXUS_ComponentOutputType {
    NEXUS_ComponentOutputType_eRGB = 0,  // first of the list: RGB with sync, what a VGA monitor takes
    NEXUS_ComponentOutputType_eYPrPb = 1,
    NEXUS_ComponentOutputType_eMax
} NEXUS_ComponentOutputType;

typedef struct NEXUS_ComponentOutputSettings {
    NEXUS_ComponentOutputType type;
} NEXUS_ComponentOutputSettings;

NEXUS_VideoOutput NEXUS_ComponentOutput_GetConnector(NEXUS_ComponentOutputHandle output);
void NEXUS_ComponentOutput_GetSettings(NEXUS_ComponentOutputHandle output, NEXUS_ComponentOutputSettings* settings);
NEXUS_Error NEXUS_ComponentOutput_SetSettings(NEXUS_ComponentOutputHandle output,
                                              const NEXUS_ComponentOutputSettings* settings);
