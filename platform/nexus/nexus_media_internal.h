// Hooks between the platform core and its media parts.
#pragma once

#include "nexus_platform.h"

// Fills the audio output handles of the platform configuration (created once).
void NexusMedia_FillPlatformOutputs(NEXUS_PlatformConfiguration* config);
