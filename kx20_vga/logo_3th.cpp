// The list area's page hand-over and the animated logo in the top-left corner.
#include <stdio.h>
#include <string.h>

#include "catalogue/list_lines.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "effects3d/effects3d.h"
#include "host_port.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/screen_3th.h"
#include "nexus_surface.h"
#include "vga/vga.h"

// Draws the corner logo, empties the touch input queue and hands a finished song list page over to
// the screen. Logo frames are raw pictures of 4 bytes a pixel, read one at a time into one shared
// surface and blended over g_tmp_tbuf[0]. Show_Logo_impl puts the still picture into that base
// itself, while VGA_DrawLogoAnimation, called again and again, steps the frames onto the work
// surface by the clock. kx20_songlist_proc turns g_reset_data into g_songlist_update_pending and
// holds it until the list can take the page.
int g_reset_data;
void (*Songlist_CUR_INIT_PROC_bak)(int);
int g_songlist_mode;
uint8_t g_songlist_update_pending;

namespace {
constexpr int kLogoW = 256, kLogoH = 50, kLogoX = 10, kLogoY = 10;
// 256 x 50 x 4 = 51200 bytes a frame, so the still starts after 29 frames: 29 x 51200 = 1484800.
constexpr long kFrameBytes = kLogoW * kLogoH * 4;
constexpr long kStillOffset = 1484800;  // frame 30
constexpr int kFrames = 70;

VGA_Surface* logo_frame() {
    static VGA_Surface frame;
    if (!frame.surface) VGA_Create_Surface(&frame, kLogoW, kLogoH, 0);
    return frame.surface ? &frame : nullptr;
}

// Reads the frame at offset into the frame surface; false when the file or frame is missing.
bool read_frame(FILE* f, long offset) {
    VGA_Surface* s = logo_frame();
    if (!f || !s || !s->mem.buffer) return false;
    static uint8_t bytes[kFrameBytes];
    // A short read fails before the copy, so the surface keeps its last whole frame.
    if (fseek(f, offset, SEEK_SET) != 0 || fread(bytes, 1, sizeof bytes, f) != sizeof bytes) return false;
    // Copied row by row because the surface's pitch may be wider than the 1024 bytes of a frame
    // row.
    for (int y = 0; y < kLogoH; ++y)
        memcpy(static_cast<uint8_t*>(s->mem.buffer) + size_t(y) * s->mem.pitch, bytes + y * kLogoW * 4, kLogoW * 4);
    NEXUS_Surface_Flush(s->surface);
    return true;
}

FILE* open_logo() {
    return Fopen_Regular_File("/mnt/vod_tarn/kx20/LOGO.pcx");
}

// Call it only after read_frame succeeded: the frame surface is used here without a null check.
void blend_logo(NEXUS_SurfaceHandle* into) {
    VGA_Surface* s = logo_frame();
    KX20_Graphics2Dx(__FILE__, __LINE__, &s->surface, 0, 0, kLogoW, kLogoH, &g_tmp_tbuf[0].surface, kLogoX, kLogoY,
                     kLogoW, kLogoH, into, kLogoX, kLogoY, kLogoW, kLogoH, KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
}
}  // namespace

void Show_Logo_impl() {
    FILE* f = open_logo();
    const bool ok = read_frame(f, kStillOffset);
    if (f) fclose(f);
    if (ok && g_tmp_tbuf[0].surface) blend_logo(&g_tmp_tbuf[0].surface);
}

void norvo_VGA_update_Logo() { Show_Logo_impl(); }

bool VGA_3th_Drain_Touch() {
    bool released = false;
    // Bounded, so that a steady stream of touch data cannot hold the caller here.
    for (int i = 0; i < 1000; ++i) {
        KX20_Uart_Read_Datax(__FILE__, __LINE__, 1);
        if (uint16_t(DataX) == 0xFFFF && uint16_t(DataY) == 0xFFFF) break;
        if (DataFlag2) released = true;
        DataX = DataY = int16_t(0xFFFF);
    }
    return released;
}

void norvo_VGA_3th_clean_touch_data() { VGA_3th_Drain_Touch(); }

void Flush_uart_data() { norvo_VGA_3th_clean_touch_data(); }

void VGA_DrawLogoAnimation() {
    static FILE* file;
    static int index = 1;
    static uint64_t draw_time, start_ms;
    static void (*last_screen)(int);
    static bool drawn_once;
    // A full-screen video has no interface to draw the logo into.
    if (g_pip_status == 2) return;
    const uint64_t wall = VGA_3th_Now_Ms();
    if (start_ms == 0) start_ms = wall;
    const uint64_t now = wall - start_ms;
    if (draw_time == 0) drawn_once = false;
    const bool changed = !drawn_once || last_screen != KX20_CUR_INIT_PROC;
    if (now < draw_time && !changed) return;
    if (!file) file = open_logo();
    if (!file || !g_tmp_tbuf[0].surface) return;
    // About 30 frames a second. A redraw forced early by a screen change leaves draw_time alone,
    // so the rhythm holds.
    if (now >= draw_time) draw_time = now + 33;
    if (changed && comm.light.surface) {
        // The frames are opaque: the light strip under them is enough of a base. The strip
        // is shorter than the logo's rectangle reaches: only its own rows are blended.
        const int strip_h = comm.light_rect.y + comm.light_rect.h - kLogoY;
        const Rect_3th r{kLogoX, kLogoY, kLogoW, strip_h < kLogoH ? strip_h : kLogoH};
        if (r.h > 0)
            KX20_Graphics2Dx(__FILE__, __LINE__, &comm.light.surface, r.x, r.y, r.w, r.h, &g_tmp_tbuf[0].surface, r.x,
                             r.y, r.w, r.h, &g_tmp_tbuf[0].surface, r.x, r.y, r.w, r.h, KX20_COLOUR_BLEND,
                             KX20_ALPHA_KEEP_DEST);
    }
    bool ok;
    // index counts from 1. The 70 frames run for about 2.3 s, then index 71 shows the still for 10
    // s and starts over. A screen change draws the frame at index without advancing; at index 1 it
    // draws the still and its 10 s begin again.
    if (index <= kFrames && !(changed && index == 1)) {
        ok = read_frame(file, long(index - 1) * kFrameBytes);
        if (!changed) ++index;
    } else {
        ok = read_frame(file, kStillOffset);
        index = 1;
        draw_time = now + 10000;
    }
    if (changed) {
        last_screen = KX20_CUR_INIT_PROC;
        drawn_once = true;
    }
    if (!ok) return;
    blend_logo(&g_surface_tbuf);
    update_disp(kLogoX, kLogoY, kLogoW, kLogoH);
}

void kx20_songlist_proc() {
    if (g_reset_data == 1) {
        g_songlist_update_pending = 1;
        g_reset_data = 0;
    }
    if (Songlist_CUR_INIT_PROC_bak != KX20_CUR_INIT_PROC) {
        g_songlist_mode = -10;
        return;
    }
    if (g_tpflag != 0) return;
    const int phase = g_songlist_pic_flag;
    if (frame_count != -3 || (phase != 102 && phase != 51)) return;
    // With no page waiting, mode -10 is set once; g_songlist_mode remembers that it was.
    if (!g_songlist_update_pending) {
        if (g_songlist_mode != -10) {
            g_songlist_mode = -10;
            Set_3D_Mode(-10);
        }
        return;
    }
    g_songlist_update_pending = 0;
    VGA_3th_Show_Ready_Page();
}
