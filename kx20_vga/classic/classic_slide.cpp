// The finger slide of the classic lists (the page glides off at the drag's
// speed with a small overshoot, then the neighbour page comes on show) and the
// four text slots that save the screen under them once per composition.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "core/fonts.h"
#include "host_port.h"
#include "kx20_vga/classic/classic_lists.h"
#include "kx20_vga/classic/classic_screens.h"
#include "kx20_vga/kx20_vga.h"
#include "kx20_vga/screen_3th.h"
#include "vga/classic.h"
#include "vga/vga.h"

Classic_Slide_Plan Classic_Plan_Slide(int dx, int dy, int t_ms, int page_w, int page_h) {
    Classic_Slide_Plan p{};
    // A release in the press's millisecond (or a clock set back) is a fast fling.
    int v = t_ms > 0 ? (abs(dx) + abs(dy)) * 10 / t_ms : 10;
    if (v < 10) {
        p.growth_us = (10 - v) * 200;
        p.overshoot = v;
    } else {
        p.growth_us = 0;
        p.overshoot = 10;
    }
    if (abs(dy) < abs(dx)) {
        p.flag = dx > 0 ? 1 : 2;
        p.tx = dx > 0 ? page_w : -page_w;
    } else {
        p.flag = dy > 0 ? 1 : 2;
        p.ty = dy > 0 ? page_h : -page_h;
    }
    p.steps = std::max(abs(p.tx - dx), abs(p.ty - dy)) / 20;
    return p;
}

void kx20_vga_slide_singer_song() {
    g_mouse_move_dist = 0;
    const uint64_t now = VGA_3th_Now_Ms();
    const int t = now > g_Slid_time_start ? int(std::min<uint64_t>(now - g_Slid_time_start, 1u << 30)) : 0;
    g_Slid_time_start = now;
    const bool singers = KX20_CUR_PROC == KX20_VGA_Proc_Singer1;
    if ((singers ? VGA_SingerListCount : VGA_SongListCount) <= 0) return;
    int dx = g_cur_mousex - g_save_mousex, dy = g_cur_mousey - g_save_mousey;
    const int kind = singers ? 0 : 1;
    const Classic_Slide_Plan p = Classic_Plan_Slide(dx, dy, t, singers ? 744 : 760, singers ? 408 : 438);
    printf("temp_speed = %d \n", p.growth_us);
    g_begin_slide_flag = p.flag;
    printf("slid_step = %d \n", p.steps);
    int pause = 5000;
    for (int i = 0; i < p.steps; ++i) {
        dx += (p.tx - dx) / (p.steps - i);
        dy += (p.ty - dy) / (p.steps - i);
        printf("=====slid: distx,y: (%d,%d)\n", dx, dy);
        Singer_Song_slide(kind, dx, dy, 0, 0);
        Disp_tv_vga();
        Host_SleepUs(pause);
        pause += p.growth_us;
    }
    const int o = p.overshoot;
    for (int i = 0; i < o; ++i) {
        Singer_Song_slide(kind, dx, dy, -10 * i, -8 * i);
        Disp_tv_vga();
        Host_SleepUs(5000);
    }
    for (int i = 0; i <= o; ++i) {
        Singer_Song_slide(kind, dx, dy, (i - o) * 10, (i - o) * 8);
        Disp_tv_vga();
        Host_SleepUs(5000);
    }
}

void kx20_vga_slide_inquery() {
    Inquery_Slid(3, 0);
    Inquery_Slid(10, 0);
    g_begin_slide_flag = 0;
}

// The driver's paging speed is not used: the glide takes its speed from the drag's time.
void kx20_vga_slide(int) {
    if (KX20_CUR_PROC == KX20_VGA_Proc_Main) return;
    if (KX20_CUR_PROC == KX20_VGA_Proc_Inquery) {
        kx20_vga_slide_inquery();
        return;
    }
    kx20_vga_slide_singer_song();
    Disp_tv_vga();
    if (KX20_CUR_PROC == KX20_VGA_Proc_Singer1) Show_SingerList(g_begin_slide_flag);
    else Show_SongList(g_begin_slide_flag);
    g_begin_slide_flag = 0;
    Disp_tv_vga();
}

namespace {

constexpr int kSlotW = 324, kSlotH = 32;

volatile int* slot_flag(int slot) {
    switch (slot) {
    case 1: return &g_save_background_flag1;
    case 2: return &g_save_background_flag2;
    case 3: return &g_save_background_flag3;
    case 4: return &g_save_background_flag4;
    default: return nullptr;
    }
}

}  // namespace

void KX20_show32font_strings(int x, int y, const char* text, int slot, int korean) {
    if (!text) text = "";
    // The slot holds 20 bytes (320 px); a longer text is cut there.
    char shown[21];
    snprintf(shown, sizeof shown, "%s", text);
    const int w = 16 * int(strlen(shown));
    volatile int* flag = slot_flag(slot);
    if (!flag) return;  // only the four slots have a background to draw over
    VGA_Surface& back = g_show_strings[slot];
    VGA_Surface& strip = g_show_strings[0];
    if (*flag == 0) {
        *flag = 1;
        Classic_Copy(&g_surface_tbuf, x, y, kSlotW, kSlotH, &back.surface, 0, 0);
    }
    if (w > 0 && strip.mem.buffer && back.mem.buffer) {
        memset(strip.mem.buffer, 0, strip.mem.bufferSize);
        uint32_t* pixels = static_cast<uint32_t*>(strip.mem.buffer);
        const uint32_t* under = static_cast<const uint32_t*>(back.mem.buffer);
        const int stride = int(strip.mem.pitch / 4);
        if (korean == 1) show_str32v_korea_string(0xFFFFFF00u, 0xFF0000FFu, shown, pixels, under, stride);
        else show_str32v_string(0xFFFFFF00u, 0xFF0000FFu, shown, pixels, under, stride);
        NEXUS_Surface_Flush(strip.surface);
        Classic_Blend(&strip.surface, 0, 0, w, kSlotH, &back.surface, 0, 0, &g_surface_tbuf, x, y);
    }
    if (w != kSlotW) Classic_Copy(&back.surface, w, 0, kSlotW - w, kSlotH, &g_surface_tbuf, x + w, y);
    if (slot == 1 && w > 0) Classic_Copy(&g_show_strings[7].surface, 0, 0, 1, 8, &g_surface_tbuf, x + w + 3, y + 20);
    if (g_pip_status != 2) update_disp(x, y, kSlotW, kSlotH);
}
