// Background video of the touch interface (the player's second-display clip
// path) and the small video window of the command bar.
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "host_port.h"
#include "kx20_vga/pages_3th.h"
#include "nexus_graphics2d.h"
#include "player/player.h"
#include "vga/vga.h"

std::atomic<uint8_t> g_BG_save_flag{0};

namespace {
// The skin number in the background video's path is always 4.
constexpr int kBgSkin = 4;
constexpr Rect_3th kStrip{432, 20, 468, 32};
constexpr Rect_3th kBarBand{0, 638, 1280, 82};

void copy(VGA_Surface& from, NEXUS_SurfaceHandle* to, const Rect_3th& r) {
    if (!from.surface || !*to) return;
    KX20_Graphics2Dx(__FILE__, __LINE__, &from.surface, int16_t(r.x), int16_t(r.y), uint16_t(r.w), uint16_t(r.h),
                     nullptr, 0, 0, 0, 0, to, int16_t(r.x), int16_t(r.y), uint16_t(r.w), uint16_t(r.h),
                     KX20_COLOUR_COPY, KX20_ALPHA_COPY);
}

bool exists(const char* path) {
    struct stat st;
    return Box_stat(path, &st) == 0;
}

void serve_save_request() {
    const int request = g_BG_save_flag;
    if (request == 1) {
        copy(g_tmp_tbuf[3], &g_surface_tbuf, Rect_3th{0, 0, 1280, 720});
        update_disp(0, 0, 1280, 720);
        copy(g_tmp_tbuf[2], &g_tmp_tbuf[0].surface, Rect_3th{0, 0, 1280, 720});
    } else if (request == 2) {
        copy(g_tmp_tbuf[2], &g_tmp_tbuf[0].surface, kBarBand);
        copy(g_tmp_tbuf[2], &g_surface_tbuf, kBarBand);
        for (int i = 0; i < 16; ++i) show_comm_icon(i);
        vga_3th_comm_vol(0);
        update_disp(kBarBand.x, kBarBand.y, kBarBand.w, kBarBand.h);
    }
    if (request == 1 || request == 2) g_BG_save_flag = 0;
}
}  // namespace

void vga_3th_play_BG_video() {
    g_BG_play_flag = 1;
    char path[256];
    const int choice = g_basic_setting.bg_video_choice;
    if (choice == 0)
        snprintf(path, sizeof path, "/mnt/net_bs/img%d/BG.mpg", kBgSkin);
    else
        snprintf(path, sizeof path, "/mnt/net_bs/img%d/BG%d.mpg", kBgSkin, choice);
    if (choice != 0 && !exists(path)) {
        g_basic_setting.bg_video_choice = 0;
        snprintf(path, sizeof path, "/mnt/net_bs/img%d/BG.mpg", kBgSkin);
    }
    if (exists(path)) {
        g_BG_paused_flag = 0;
        snprintf(g_play_preview_path, sizeof g_play_preview_path, "%s", path);
        g_vga_preview_flag = 1;
        // The player answers 3 (playing), 4 or 5 (refused); silence counts as a failed start.
        if (VGA_Wait_Answer(g_vga_preview_flag, 1, 4, "player")) {
            Host_SleepMs(500);
        } else {
            printf("background video %s: no answer from the player\n", path);
        }
        serve_save_request();
    }
    copy(g_tmp_tbuf[2], &g_tmp_tbuf[0].surface, kStrip);
    g_need_chang_msg = 1;
}

void vga_3th_stop_BG() {
    g_BG_play_flag = 0;
    g_vga_preview_flag = 2;
    // Silence counts as stopped.
    if (!VGA_Wait_Answer(g_vga_preview_flag, 2, 0, "player")) printf("background video: stopped without an answer\n");
}

void vga_3th_reset_pip(int mode) {
    if (mode != 0 && mode != 1) return;
    const Rect_3th& r = kBarVideoWindow;
    if (!g_surface_tbuf) return;
    KX20_Fill2D(__FILE__, __LINE__, &g_surface_tbuf, r.x, r.y, r.w, r.h, 0, NEXUS_FillOp_eCopy, NEXUS_FillOp_eCopy);
    update_disp(r.x, r.y, r.w, r.h);
    if (mode == 1) {
        KX20_Fill2D(__FILE__, __LINE__, &g_surface_tbuf, r.x, r.y, r.w, r.h, 0, NEXUS_FillOp_eCopy,
                    NEXUS_FillOp_eCopy);
        KX20_Set_Pip_Position(r.x, r.y, r.w, r.h, 0);
        g_control_msg = 2;
        update_disp(r.x, r.y, r.w, r.h);
        g_pip_status = 0;
    }
}
