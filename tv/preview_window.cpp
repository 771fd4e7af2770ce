// The preview window of the import and setup pages: each main-loop turn the
// picture video decoder 0 shows is copied into a small window of the TV.
#include "core/core_services.h"
#include "core/kx20.h"
#include "disc/disc.h"
#include "import/import.h"
#include "nexus_striped_surface.h"
#include "player/player.h"
#include "player/playlist.h"
#include "setup/setup.h"
#include "tv/tv.h"
#include "vga/vga.h"

NEXUS_SurfaceHandle g_preview_surface;

namespace {
constexpr int kX = 435, kY = 123, kW = 216, kH = 162;
}

void TV_Preview_Window() {
    if (g_Preview_Flag != 1 || g_paused_flag || g_song_play_status != 0) return;
    if (SetupPageFlag == 2 && !usb_copy_flag && !copy_disc_flag) return;
    // The disc playback mode shows its video full screen: no small copy over it.
    if (g_DVD_Mode == 1 && !usb_copy_flag && !copy_disc_flag) return;
    if (!g_graphics2d || !g_surface_TV) return;
    if (!g_preview_surface) {
        NEXUS_SurfaceCreateSettings cs;
        NEXUS_Surface_GetDefaultCreateSettings(&cs);
        cs.pixelFormat = NEXUS_PixelFormat_eA8_R8_G8_B8;
        cs.width = kW;
        cs.height = kH;
        g_preview_surface = NEXUS_Surface_Create(&cs);
        if (!g_preview_surface) return;
    }
    NEXUS_StripedSurfaceHandle striped = NEXUS_VideoDecoder_CreateStripedSurface(videoDecoder);
    if (!striped) return;  // no picture yet
    if (!g_graphics2d_mutex) BKNI_CreateMutex(&g_graphics2d_mutex);
    BKNI_AcquireMutex(g_graphics2d_mutex);
    NEXUS_Error rc = NEXUS_Graphics2D_Destripe(g_graphics2d, striped, g_preview_surface);
    while (!rc && NEXUS_Graphics2D_Checkpoint(g_graphics2d, nullptr) == NEXUS_GRAPHICS2D_QUEUED) BKNI_Delay(1);
    BKNI_ReleaseMutex(g_graphics2d_mutex);
    if (rc) {
        // This frame is lost; the next turn tries again.
        BDBG_P_AssertFailed("!rc", __FILE__, __LINE__);
    } else {
        KX20_Graphics2Dx(__FILE__, __LINE__, &g_preview_surface, 0, 0, kW, kH, nullptr, 0, 0, 0, 0, &g_surface_TV, kX,
                         kY, kW, kH, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    }
    NEXUS_VideoDecoder_DestroyStripedSurface(videoDecoder, striped);
}
