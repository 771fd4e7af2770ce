// A playpump feeding video decoder 0 or 1 as the disc path sets it up, for the
// cases that drive the feeding and play-time steps themselves.
#pragma once

#include "nexus_media.h"

namespace boxtest {

// Starts the playpump and the decoder on an MPEG-2 video PID channel of it;
// returns the PID channel.
NEXUS_PidChannelHandle StartPumpVideo(NEXUS_PlaypumpHandle pump, NEXUS_VideoDecoderHandle decoder);

}  // namespace boxtest
