/*
 * Starts the pump before its PID channel is opened and the decoder last, once that channel can go
 * into its start settings.
 */
#include "pump_test.h"

namespace boxtest {

NEXUS_PidChannelHandle StartPumpVideo(NEXUS_PlaypumpHandle pump, NEXUS_VideoDecoderHandle decoder) {
    NEXUS_Playpump_Start(pump);
    NEXUS_PlaypumpOpenPidChannelSettings pc;
    NEXUS_Playpump_GetDefaultOpenPidChannelSettings(&pc);
    pc.pidType = NEXUS_PidType_eVideo;
    NEXUS_VideoDecoderStartSettings vs;
    NEXUS_VideoDecoder_GetDefaultStartSettings(&vs);
    vs.codec = NEXUS_VideoCodec_eMpeg2;
    vs.pidChannel = NEXUS_Playpump_OpenPidChannel(pump, 0xE0, &pc);
    NEXUS_VideoDecoder_Start(decoder, &vs);
    // Nothing here stops or closes anything; that stays with the caller.
    return vs.pidChannel;
}

}  // namespace boxtest
