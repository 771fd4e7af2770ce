// The common bar of the classic screens, the video and preview windows' touch
// zones, the preview tip beside the preview window, the closing of the preview,
// the lit and grey keys of the input panels, and the pointer.
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>

#include "bdbg.h"
#include "catalogue/message_tables.h"
#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "core/fonts.h"
#include "core/kx20.h"
#include "host_port.h"
#include "kx20_vga/classic/classic_screens.h"
#include "kx20_vga/kx20_vga.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/songlist_3th.h"
#include "catalogue/catalogue.h"
#include "network/network.h"
#include "nexus_video_window.h"
#include "player/player.h"
#include "tv/tv.h"
#include "vga/classic.h"
#include "vga/vga.h"

VGA_Surface g_preview_tip;

namespace {

uint8_t g_tip_shown;

void blit(NEXUS_SurfaceHandle* src, int sx, int sy, int w, int h, NEXUS_SurfaceHandle* dest, int dx, int dy,
          NEXUS_SurfaceHandle* out, int ox, int oy, int colour, int alpha) {
    KX20_Graphics2Dx(__FILE__, __LINE__, src, int16_t(sx), int16_t(sy), uint16_t(w), uint16_t(h), dest, int16_t(dx),
                     int16_t(dy), dest ? uint16_t(w) : 0, dest ? uint16_t(h) : 0, out, int16_t(ox), int16_t(oy),
                     uint16_t(w), uint16_t(h), colour, alpha);
}

bool in_box(const int16_t* b, int x, int y) { return b[0] < x && x < b[2] && b[1] < y && y < b[3]; }

bool list_preview_plays() { return g_vga_preview_flag == 3 && g_vga_picture_index == 3; }

// Bar keys that reach the TV dispatcher in the next main-loop turn.
constexpr int kBarKeys[10] = {17, 13, 95, 4, 5, -1, -1, -1, 70, 74};

void tip_zones(int x, int y) {
    const int b = g_preview_tipy < g_preview_y ? g_preview_tipy - 40 : g_preview_tipy;
    if (!(b < y && y <= b + 51)) return;
    const int dx = x - g_preview_tipx;
    const bool ordered = KX20_CUR_PROC_MOUSE == KX20_VGA_Proc_Inquery_Mouse;
    const bool favourites = KX20_CUR_PROC_MOUSE == KX20_VGA_Proc_Collection;
    if ((dx >= 1 && dx <= 79) || (dx >= 81 && dx <= 175 && !ordered) ||
        (dx >= 177 && dx <= 255 && !ordered && !favourites))
        g_chang_mouse_flag = 1;
}

void preview_window_zone(int x, int y) {
    const int top = g_align == 1 ? g_preview_y - 45 : int(g_preview_y);
    if (!(g_preview_x < x && x <= g_preview_x + 399 && top < y && y <= top + 224)) return;
    g_item_range = 3;
    g_item_index = 11;
    g_chang_mouse_flag = 1;
    g_slide_area_flag = 1;
    if (g_save_mousex == -1 || g_save_mousey == -1) return;
    if (abs(x - g_save_mousex) < 17 && abs(y - g_save_mousey) < 17) return;
    g_preview_x = std::clamp(x - g_preview_offsetx, 4, 876);
    g_preview_y = std::clamp(y - g_preview_offsety, 4, 491);
    g_preview_slide_flag = 1;
    g_align = 0;
    Classic_Place_Preview(g_preview_x, g_preview_y, 400, 225, 255);
    g_preview_needed_auto_slide = 0;
    Disp_preview_tip(2);
}

}  // namespace

void Classic_Place_Preview(int x, int y, int w, int h, int alpha) {
    if (!g_window_VGA_Preview) return;
    NEXUS_VideoWindowSettings ws;
    NEXUS_VideoWindow_GetSettings(g_window_VGA_Preview, &ws);
    ws.position = NEXUS_Rect{int16_t(x), int16_t(y), uint16_t(w), uint16_t(h)};
    ws.alpha = uint8_t(std::clamp(alpha, 0, 255));
    ws.visible = true;
    if (NEXUS_VideoWindow_SetSettings(g_window_VGA_Preview, &ws) != 0) BDBG_P_AssertFailed("!rc", __FILE__, __LINE__);
}

void Classic_Full_Screen() {
    const int before = g_pip_status;
    KX20_Set_Pip_Position(0, 0, 1280, 720, 1);
    g_pip_mode_back = before;
    g_pip_status = 2;
}

int Classic_Bar_Button(int x, int y) {
    for (int i = 0; i < 10; ++i)
        if (in_box(VGA_FunctionButtons1[i], x, y)) return i;
    return -1;
}

void KX20_Proc_Common_Mouse() {
    const int x = g_cur_mousex, y = g_cur_mousey;
    const int button = Classic_Bar_Button(x, y);
    if (button >= 0) {
        if (g_proc_drinks_flag != 0) return;
        g_chang_mouse_flag = 1;
        g_item_range = 3;
        g_item_index = button;
        if (g_mouse_effect[button] < 5) g_mouse_effect[button] = 11;  // a running animation is not restarted
        return;
    }
    const int pip = g_pip_status;
    if (pip != 2) {
        const int16_t* r = VGA_Pip_Position[std::clamp(pip, 0, 3)];
        if (r[0] < x && x < r[0] + r[2] && r[1] < y && y < r[1] + r[3]) {
            g_chang_mouse_flag = 1;
            g_item_range = 3;
            g_item_index = 10;
        }
    }
    if (g_proc_preview_flag != 0 || g_vga_preview_flag != 3 || g_vga_picture_index != 3) return;
    tip_zones(x, y);
    preview_window_zone(x, y);
}

void KX20_Proc_Common() {
    if (g_item_range != 3) return;
    const int i = g_item_index;
    if (i >= 0 && i < 10 && kBarKeys[i] >= 0) {
        Box_IR = uint8_t(kBarKeys[i]);
        return;
    }
    if (i == 11) {
        Preview_Exit();
        return;
    }
    if (list_preview_plays() || g_DataIndex != 0 || g_registration_mode != 0) return;
    switch (i) {
    case 5:
        if (g_other_pop_flag) KX20_VGA_Esc_Other(1);
        else if (KX20_CUR_PROC_MOUSE != KX20_VGA_Proc_Inquery_Mouse) {
            KX20_VGA_Init_Inquery(0);
            g_singer_reverse_search_flag = 0;
        }
        break;
    case 6: KX20_VGA_Init_Other(0); break;
    case 7:
        if (g_other_pop_flag) KX20_VGA_Esc_Other(1);
        else if (KX20_ESC_PROC) {
            KX20_VGA_Init_Main(0);
            g_singer_reverse_search_flag = 0;
        }
        break;
    case 10:
        if (g_pip_status != 2) Classic_Full_Screen();
        break;
    default: break;
    }
}

void Disp_preview_tip(int mode) {
    if (!g_preview_tip.surface || !g_surface_tbuf) return;
    if ((mode == 0 || mode == 2) && g_tip_shown) {
        g_tip_shown = 0;
        blit(&g_preview_tip.surface, 0, 32, 256, 32, nullptr, 0, 0, &g_surface_tbuf, g_preview_tipx, g_preview_tipy,
             KX20_COLOUR_COPY, KX20_ALPHA_COPY);
        update_mouse_disp(g_preview_tipx, g_preview_tipy, 256, 32);
    }
    if (mode != 1 && mode != 2) return;
    g_tip_shown = 1;
    g_preview_tipy = g_preview_y <= 300 ? g_preview_y + 225 : g_preview_y - 32;
    g_preview_tipx = g_preview_x + 72;
    const int x = g_preview_tipx, y = g_preview_tipy;
    blit(&g_surface_tbuf, x, y, 256, 32, nullptr, 0, 0, &g_preview_tip.surface, 0, 32, KX20_COLOUR_COPY,
         KX20_ALPHA_COPY);
    const int alpha = g_SetupData.VGA_BG == 2 ? KX20_ALPHA_KEEP_DEST : KX20_ALPHA_CONSTANT;
    blit(&g_preview_tip.surface, 0, 0, 256, 32, &g_surface_tbuf, x, y, &g_surface_tbuf, x, y, KX20_COLOUR_BLEND,
         alpha);
    update_mouse_disp(x, y, 256, 32);
}

void preview_tip_surface(int mode) {
    if (mode == 1) {
        VGA_Destroy_Surface(&g_preview_tip);
        g_tip_shown = 0;
        return;
    }
    if (mode != 0) return;
    VGA_Destroy_Surface(&g_preview_tip);
    g_tip_shown = 0;
    VGA_Create_Surface(&g_preview_tip, 256, 64, 0x7F);
    if (!g_preview_tip.surface || !g_preview_tip.mem.buffer) return;
    const int set = VGA_Skin_Number();
    char path[128];
    snprintf(path, sizeof path, "/mnt/vod_tarn/kx20/img%d/preview_tip.pcx", set);
    if (VGA_Read_Raw(&g_preview_tip, path, 256 * 32 * 4) < 256 * 32 * 4) {
        uint32_t* top = static_cast<uint32_t*>(g_preview_tip.mem.buffer);
        const int stride = int(g_preview_tip.mem.pitch / 4);
        const char* text = preview_str[0] ? preview_str[0] : "";
        if (set == 2) show_str32v_string(0xFF000000u, 0xFFFF0000u, text, top, top, stride);
        else show_str32v_string(0xFFFFFFFFu, 0xFF0000FFu, text, top, top, stride);
    }
    NEXUS_Surface_Flush(g_preview_tip.surface);
}

void Preview_Exit() {
    Disp_preview_tip(0);
    int w = std::min(int(g_preview_width_step) + 320, 400);
    int h = 90 * w / 160;
    const int cx = g_preview_x + w / 2;
    const int cy = g_align == 1 ? g_preview_y + 180 - h / 2 : g_preview_y + h / 2;
    int a = g_preview_alpha == 127 ? 192 : int(g_preview_alpha);
    for (;;) {
        a -= 8;
        if (a < 127) a = 79;
        Classic_Place_Preview(cx - w / 2, cy - h / 2, w, h, a);
        w -= 10;
        h = 90 * w / 160;
        if (w < 312) break;
        Host_SleepUs(1);
    }
    g_preview_alpha = 127;
    g_proc_preview_flag = 0;
    g_preview_time_out = 0;
    g_preview_width_step = 0;
    g_vga_preview_flag = 2;
    // Bounded: a player that does not answer counts as stopped.
    VGA_Wait_Answer(g_vga_preview_flag, 2, 0, "player");
}

// The pointer is blended over the work surface into the display only: the
// work surface never holds it.
void KX20_show_mouse() {
    if (!g_surface_tbuf || !g_surface_VGA) return;
    const int ox = g_old_cur_mousex, oy = g_old_cur_mousey, x = g_cur_mousex, y = g_cur_mousey;
    blit(&g_surface_tbuf, ox, oy, 32, 32, nullptr, 0, 0, &g_surface_VGA, ox, oy, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    VGA_Surface* pointer = g_chang_mouse_flag == 1 ? &g_mouse_surface1 : &g_mouse_surface;
    if (!pointer->surface) return;
    blit(&pointer->surface, 0, 0, 32, 32, &g_surface_tbuf, x, y, &g_surface_VGA, x, y, KX20_COLOUR_BLEND,
         KX20_ALPHA_KEEP_DEST);
}
