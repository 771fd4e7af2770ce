// The player thread's set-up, once when it starts.
#include <atomic>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>
#include <unistd.h>

#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "core/kx20_uart.h"
#include "core/pic.h"
#include "disc/disc.h"
#include "import/import.h"
#include "player/player.h"
#include "player/player_internal.h"
#include "setup/setup.h"
#include "tv/tv.h"
#include "vga/vga.h"
#include "player/player_item.h"

namespace player_item {

// ---------------------------------------------------------------------------
// Set-up, once.

void thread_setup() {
    Host_GetTimeOfDay(&g_thread_start);
    NEXUS_Playback_GetDefaultStartSettings(&g_scene_start_settings);
    g_scene_start_settings.mode = NEXUS_PlaybackMode(2);
    BKNI_CreateEvent(&event);
    BKNI_CreateEvent(&event_effect);
    g_file_effect = nullptr;

    if (platformConfig.outputs.hdmi[0]) {
        NEXUS_CallbackDesc hotplug{hotplug_callback, platformConfig.outputs.hdmi[0], 0};
        NEXUS_HdmiOutput_SetHotplugCallback(platformConfig.outputs.hdmi[0], &hotplug);
    }

    videoDecoder = NEXUS_VideoDecoder_Open(0, nullptr);
    must(videoDecoder != nullptr, "videoDecoder", __LINE__);
    if (g_window_TV) {
        NEXUS_VideoWindowMadSettings mad;
        NEXUS_VideoWindow_GetMadSettings(g_window_TV, &mad);
        mad.deinterlace = false;
        NEXUS_VideoWindow_SetMadSettings(g_window_TV, &mad);
        mad.deinterlace = true;
        NEXUS_VideoWindow_SetMadSettings(g_window_TV, &mad);
        NEXUS_VideoWindow_AddInput(g_window_TV, NEXUS_VideoDecoder_GetConnector(videoDecoder));
    }

    // I2S output 0 again, with the clocking the external audio chip wants.
    if (platformConfig.outputs.i2s[0]) NEXUS_I2sOutput_Close(platformConfig.outputs.i2s[0]);
    NEXUS_I2sOutputSettings is;
    NEXUS_I2sOutput_GetDefaultSettings(&is);
    is.lsbAtLRClock = false;
    is.alignedToLRClock = false;
    is.lrPolarity = false;
    is.sclkRate = NEXUS_I2sOutputSclkRate(0);
    is.mclkRate = NEXUS_I2sOutputMclkRate(4);
    platformConfig.outputs.i2s[0] = NEXUS_I2sOutput_Open(0, &is);
    if (!platformConfig.outputs.i2s[0]) printf("\n\n\n open i2s err \n\n\n");

    NEXUS_StcChannelSettings stc;
    NEXUS_StcChannel_GetDefaultSettings(0, &stc);
    stc.timebase = 0;
    stc.mode = NEXUS_StcChannelMode_eAuto;
    stcChannel = NEXUS_StcChannel_Open(0, &stc);

    NEXUS_AudioOutputSettings os{};
    if (NEXUS_AudioOutput i2s = Player_I2s_Output()) NEXUS_AudioOutput_GetSettings(i2s, &os);
    os.channelMode = NEXUS_AudioChannelMode(2);
    os.leftVolume = 0;
    os.rightVolume = 0;
    for (NEXUS_AudioOutput out : {Player_I2s_Output(), Player_Hdmi_Output(), Player_Spdif_Output()})
        if (out) NEXUS_AudioOutput_SetSettings(out, &os);

    debug_Set_DefaultAudioDacVolume(__func__, __LINE__, 0);

    wait_for_next_item();
    g_prev_scene = 0;
}

}  // namespace player_item
