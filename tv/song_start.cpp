// The TV side of a song start (player thread) and the animated logo in the
// upper-left corner while the marquee runs (main thread).
#include <stdio.h>
#include <string.h>
#include <sys/time.h>

#include <atomic>

#include "catalogue/catalogue.h"
#include "catalogue/list_lines.h"
#include "catalogue/message_tables.h"
#include "core/core_services.h"
#include "core/fonts.h"
#include "core/kx20.h"
#include "disc/disc.h"
#include "import/import.h"
#include "player/next_song.h"
#include "player/player.h"
#include "player/playlist.h"
#include "setup/setup.h"
#include "tv/marquee.h"
#include "tv/song_start.h"
#include "tv/tv.h"
#include "vga/vga.h"

std::atomic<bool> g_songstart_screen;

namespace {

bool screen_free() { return !MainMenu_Flag && Enter_Count == 0 && !Show_BBE_SetupMenu_Flag; }

void loading_notice() {
    const char* text = __atomic_load_n(&LoadAllSingerMsg[0], __ATOMIC_RELAXED);
    if (!text) text = "";
    const int n = int(strlen(text));
    QVBox(uint16_t(310 - 12 * n), 215, uint16_t(130 + 24 * n), 265, 0xFFFF0000);
    g_Marquee_Flag = 5;
    show_str48(uint16_t((330 - 12 * n) & ~1), 215, 0xFFFFFFFF, 0xFF000000, text);
    g_TVtoVGA_Fresh = 1;
    Disp_tv_vga();
    g_Marquee_Flag = 4;  // the marquee thread sets 0 when it starts
}

void settle_volume() {
    if (g_BBEVolume > 100) g_BBEVolume = 100;
    if (MuteFlag) {
        Uart_Set_BBE_Volume_dummy(0);
    } else if (g_BBEVolume > 0) {
        Uart_Set_BBE_Volume_dummy(g_BBEVolume / 5);
    } else if (!(Multi_PublicPlayFlag && F9_Flag == 1)) {
        const int org = g_org_volume;
        const int target = org > 100 ? 100 : org;
        for (int v = 0; v < target;) {
            v += target - v < 5 ? target - v : 5;
            g_BBEVolume = v;
            Uart_Set_BBE_Volume_dummy(v / 5);
        }
    }
}

}  // namespace

void QVProc_SongStart() {
    settle_volume();
    g_songstart_screen = true;
}

void TV_SongStart_Screen() {
    if (!g_songstart_screen.exchange(false)) return;
    // Setup, disc and USB modes opened since own the screen.
    if (g_SetupFlag != 0 || g_DVD_Mode != 0 || g_USB_Mode != 0) return;
    if (screen_free()) TV_FillSurface(0, 0, 720, 480, 0);
    if (g_Marquee_Flag == 3 && first_play != 2) loading_notice();
    if (OrderSongCount != 0 || first_play == 1) QVShow_Info();
    if (F9_Flag == 1 || OrderSongCount == 0) {
        if (Show_Message == 1 && screen_free() && OriginalF9_Flag == 0) {
            QVShow_Message();
            TV_Arm_Job(3, 5000);
        }
    }
    if (TVMenu == 7) TVShow_InqueryList(0);
    if (Device_Effect_Flag == -1 && !MainMenu_Flag && !Show_BBE_SetupMenu_Flag) {
        TV_FillSurface(0, 0, 720, 480, 0);
        if (MuteFlag) QVShow_Mute();
    }
    UpdateNextSongContent();
}

// ---- Logo animation ----------------------------------------------------------

namespace {

constexpr int kFrameW = 256, kFrameH = 50, kFrameBytes = kFrameW * kFrameH * 4;
constexpr char kLogoFile[] = "/mnt/vod_tarn/kx20/LOGO.pcx";

struct Logo {
    bool have_origin = false;
    time_t origin = 0;
    int64_t next_frame = 0;
    int counter = 1;
    FILE* file = nullptr;
} logo;

// Reads one frame into the surface's rows; false on a failed seek or short read.
bool read_frame(NEXUS_SurfaceHandle s, long offset) {
    NEXUS_SurfaceMemory mem{};
    if (NEXUS_Surface_GetMemory(s, &mem) != 0 || !mem.buffer) return false;
    if (fseek(logo.file, offset, SEEK_SET) != 0) return false;
    uint8_t* rows = static_cast<uint8_t*>(mem.buffer);
    for (int y = 0; y < kFrameH; ++y)
        if (fread(rows + size_t(y) * mem.pitch, 1, kFrameW * 4, logo.file) != size_t(kFrameW * 4)) return false;
    return true;
}

}  // namespace

void TV_DrawLogoAnimation() {
    if (g_Marquee_Flag != 1) {
        Shwo_TVContentOnHDSurface();
        return;
    }
    struct timeval tv;
    Host_GetTimeOfDay(&tv);
    if (!logo.have_origin) {
        logo.have_origin = true;
        logo.origin = tv.tv_sec;
    }
    const int64_t elapsed = int64_t(tv.tv_sec - logo.origin) * 1000 + tv.tv_usec / 1000;
    if (elapsed <= logo.next_frame) return;
    logo.next_frame = elapsed + 33;

    NEXUS_SurfaceCreateSettings cs;
    NEXUS_Surface_GetDefaultCreateSettings(&cs);
    if (g_surface_TV) NEXUS_Surface_GetCreateSettings(g_surface_TV, &cs);
    cs.width = kFrameW;
    cs.height = kFrameH;
    cs.pitch = 0;
    NEXUS_SurfaceHandle frame = NEXUS_Surface_Create(&cs);
    if (!frame) return;
    if (!logo.file) logo.file = Fopen_Regular_File(kLogoFile);
    if (!logo.file) {
        NEXUS_Surface_Destroy(frame);
        return;
    }
    long offset;
    if (logo.counter < 71) {
        offset = long(logo.counter - 1) * kFrameBytes;
        ++logo.counter;
    } else {
        offset = 29L * kFrameBytes;  // frame 29 stays for about 10 s
        logo.counter = 1;
        logo.next_frame += 10000;
    }
    if (!read_frame(frame, offset)) {
        // A short file: opened again on a later turn, the corner keeps what it shows.
        fclose(logo.file);
        logo.file = nullptr;
        NEXUS_Surface_Destroy(frame);
        return;
    }
    NEXUS_Surface_Flush(frame);
    KX20_Graphics2Dx(__FILE__, __LINE__, &frame, 0, 0, kFrameW, kFrameH, nullptr, 0, 0, 0, 0, &g_surface_TV, 25, 25, 144,
                     34, 0, 0);
    Shwo_TVContentOnHDSurface();
    NEXUS_Surface_Destroy(frame);
}

void TV_Reset_Logo_Animation() {
    if (logo.file) fclose(logo.file);
    logo = Logo{};
}
