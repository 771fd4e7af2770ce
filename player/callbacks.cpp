// Callbacks the platform runs on its own threads for the player's objects. They
// only signal events and set flags; the player thread acts on them.
#include <atomic>
#include <stdio.h>

#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "disc/disc.h"
#include "import/import.h"
#include "player/player.h"
#include "player/player_internal.h"

std::atomic<int32_t> g_show_score;
std::atomic<int32_t> g_first_pts = -1;
std::atomic<int32_t> g_preview_playing = -1;
std::atomic<int8_t> g_qifen_running_flag;
std::atomic<uint8_t> hdmi_in_use;

void playend_callback(void* context, int) {
    BKNI_SetEvent(static_cast<BKNI_EventHandle>(context));
    if (Device_Effect_Flag == 15) Stop_Second_AudioDecoder_From_Callback();
    const bool usb = g_USB_Mode > 0;
    const bool scene = !usb && g_SceneMode > 0;
    if (usb) {
        if (g_USB_Mode != 4) {
            if (g_DVD_Mode == 1) {
                SearchAvailableFile();
            } else {
                Get_MountCount(0);
                if (g_MountCount < 2) Box_IR = KEY_NEXT_SONG;  // the stick is gone
                else SearchAvailableFile();
            }
        }
        if (g_DVD_Mode == 0) {
            Get_MountCount(0);
            if (g_MountCount < 2) Box_IR = KEY_NEXT_SONG;
        }
    } else if (scene) {
        stop_flag = 2;  // a scene sound loops
    }
    // A key posted just before the end is taken here, in the same step as it is
    // cleared: a replay key makes the item start again, not lost nor acted on twice.
    const uint8_t key = g_ir_key_received.exchange(0, std::memory_order_acq_rel);
    if (!usb && !scene) {
        if (Settings_Read_View().score_on == 1 && Multi_PublicPlayFlag == 1 && F9_Flag == 0 && g_SongTotalSec != 0)
            g_show_score = 1;
        stop_flag = key == KEY_REPLAY ? 2 : 1;
    } else if (usb) {
        // The file ends: the next-song thread takes the entry SearchAvailableFile
        // left in file_index (in directory mode the chosen one again).
        stop_flag = key == KEY_REPLAY ? 2 : 1;
    }
    if (key != 0) Player_Key_Served();
}

void playend_callback2(void* context, int) {
    BKNI_SetEvent(static_cast<BKNI_EventHandle>(context));
    if (Device_Effect_Flag == 15) Stop_Second_AudioDecoder_From_Callback();
}

void playend_callback3(void* context, int) {
    BKNI_SetEvent(static_cast<BKNI_EventHandle>(context));
    g_preview_playing = 2;
}

void first_pts(void* context, int) {
    NEXUS_VideoDecoderStatus status;
    if (videoDecoder && NEXUS_VideoDecoder_GetStatus(videoDecoder, &status) == NEXUS_SUCCESS) {
        int32_t pts = int32_t(status.pts);
        g_first_pts = pts < 0 ? 0 : pts;
    }
    BKNI_SetEvent(static_cast<BKNI_EventHandle>(context));
}

void play_callback(void* context, int) { BKNI_SetEvent(static_cast<BKNI_EventHandle>(context)); }

void data_callback(void* context, int) {
    BKNI_SetEvent(static_cast<BKNI_EventHandle>(context));
    if (g_qifen_running_flag == 2) g_qifen_running_flag = 0;
}

// The context is the HDMI output; the display is the TV display (a handle does
// not fit the callback's integer parameter).
void hotplug_callback(void* context, int) {
    NEXUS_HdmiOutputHandle hdmi = static_cast<NEXUS_HdmiOutputHandle>(context);
    NEXUS_DisplayHandle display = g_display_TV;
    NEXUS_HdmiOutputStatus status{};
    NEXUS_Error rc = NEXUS_HdmiOutput_GetStatus(hdmi, &status);
    fprintf(stderr, "hotplug_callback ===> HDMI hotplug event: %s, rc = %d\n",
            status.connected ? "connected" : "not connected", int(rc));
    fprintf(stderr, "hotplug_callback ===> HDMI hotplug event: %s, rc = %d\n", status.hdmiDevice ? "HDMI" : "DVI",
            int(rc));
    NEXUS_VideoOutput video = NEXUS_HdmiOutput_GetVideoConnector(hdmi);
    if (status.connected) {
        NEXUS_DisplaySettings ds;
        NEXUS_Display_GetSettings(display, &ds);
        if (ds.format >= 0 && ds.format < NEXUS_VideoFormat_eMax && !status.videoFormatSupported[ds.format]) {
            printf("\nCurrent format not supported by attached monitor. Switching to preferred format %d\n",
                   int(status.preferredVideoFormat));
            ds.format = status.preferredVideoFormat;
            NEXUS_Display_SetSettings(display, &ds);
        }
        NEXUS_Display_RemoveOutput(display, video);
        hdmi_in_use = 0;
        NEXUS_Display_AddOutput(display, video);
        hdmi_in_use = 1;
    } else if (hdmi_in_use == 1) {
        NEXUS_Display_RemoveOutput(display, video);
        hdmi_in_use = 0;
    }
    Host_SleepMs(50);
}
