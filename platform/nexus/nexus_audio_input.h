// The sound sources that mixers and outputs take as inputs.
#pragma once

#include "nexus_media_types.h"

// Disconnects the input from every mixer and output that takes it; done before
// its decoder, PCM playback or mixer is closed.
void NEXUS_AudioInput_Shutdown(NEXUS_AudioInput input);
