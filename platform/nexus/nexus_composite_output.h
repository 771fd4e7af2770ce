// Composite (CVBS) output, for the 480i TV mode.
#pragma once

#include "nexus_display.h"
#include "nexus_types.h"

typedef struct NEXUS_CompositeOutput* NEXUS_CompositeOutputHandle;

NEXUS_VideoOutput NEXUS_CompositeOutput_GetConnector(NEXUS_CompositeOutputHandle output);
