// Frame animations drawn straight onto the displayed surface, the saved area
// under a pop icon, the right-hand menu sliding shut, and the page objects the
// 3D layer animates.
#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "catalogue/catalogue.h"
#include "catalogue/list_lines.h"
#include "core/core_services.h"
#include "effects3d/effects3d.h"
#include "kx20_vga/draw_3th.h"
#include "kx20_vga/list_draw_3th.h"
#include "host_port.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/screen_table.h"

VGA_Surface* surface_animation_background;
VGA_Surface* surface_list_area;
Rect_3th g_pop_close_rect;
uint8_t g_list_pop_display;

NEXUS_SurfaceHandle vga_3th_create_surface(int w, int h) {
    if (w <= 0 || h <= 0 || w > 0xFFFF || h > 0xFFFF) return nullptr;
    NEXUS_SurfaceCreateSettings cs;
    NEXUS_Surface_GetDefaultCreateSettings(&cs);
    cs.pixelFormat = NEXUS_PixelFormat_eA8_R8_G8_B8;
    cs.width = uint16_t(w);
    cs.height = uint16_t(h);
    return NEXUS_Surface_Create(&cs);
}

VGA_Surface* vga_3th_new_surface(int w, int h) {
    NEXUS_SurfaceHandle handle = vga_3th_create_surface(w, h);
    if (!handle) return nullptr;
    auto* s = new VGA_Surface{};
    s->surface = handle;
    NEXUS_Surface_GetMemory(handle, &s->mem);
    return s;
}

void vga_3th_free_surface(VGA_Surface** s) {
    if (!*s) return;
    if ((*s)->surface) NEXUS_Surface_Destroy((*s)->surface);
    delete *s;
    *s = nullptr;
}

namespace {
void blit(NEXUS_SurfaceHandle* src, int sx, int sy, int w, int h, NEXUS_SurfaceHandle* dst, int dx, int dy,
          NEXUS_SurfaceHandle* out, int ox, int oy, int colour_op, int alpha_op) {
    KX20_Graphics2Dx(__FILE__, __LINE__, src, int16_t(sx), int16_t(sy), uint16_t(w), uint16_t(h), dst, int16_t(dx),
                     int16_t(dy), uint16_t(w), uint16_t(h), out, int16_t(ox), int16_t(oy), uint16_t(w), uint16_t(h),
                     colour_op, alpha_op);
}

const char* pop_directory() {
    switch (g_SetupData.Language) {
    case '1': return "/mnt/vod_tarn/kx20/img_norvo_cht/pop_animation";
    case '2': return "/mnt/vod_tarn/kx20/img_norvo_eng/pop_animation";
    default: return "/mnt/vod_tarn/kx20/img_norvo/pop_animation";
    }
}
}  // namespace

int norvo_Show_Animation(const char* path, int x, int y, int w, int h) {
    if (!path) return -1;
    VGA_Surface* frame = vga_3th_new_surface(w, h);
    VGA_Surface* canvas = vga_3th_new_surface(w + 150, h + 50);
    if (frame && canvas) {
        const size_t bytes = size_t(w) * size_t(h) * 4;
        FILE* f = Fopen_Regular_File(path);
        const size_t got = f ? fread(frame->mem.buffer, 1, std::min(bytes, frame->mem.bufferSize), f) : 0;
        if (f) fclose(f);
        if (got < bytes) memset(frame->mem.buffer, 0xFF, frame->mem.bufferSize);  // missing or short: white
        NEXUS_Surface_Flush(frame->surface);
        blit(&g_surface_tbuf, x - 150, y - 50, w + 150, h + 50, nullptr, 0, 0, &canvas->surface, 0, 0,
             KX20_COLOUR_COPY, KX20_ALPHA_COPY);
        blit(&frame->surface, 0, 0, w, h, &canvas->surface, 150, 50, &canvas->surface, 150, 50, KX20_COLOUR_BLEND,
             KX20_ALPHA_KEEP_DEST);
        blit(&canvas->surface, 0, 0, w + 150, h + 50, &g_surface_VGA, x - 150, y - 50, &g_surface_VGA, x - 150, y - 50,
             KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
    }
    vga_3th_free_surface(&frame);
    vga_3th_free_surface(&canvas);
    return 0;
}

void norvo_VGA_3th_show_animation(int keep, const char* directory, const char* name, int count, Rect_3th rect) {
    for (int i = 0; i < count; ++i) {
        char path[64];
        const int n = snprintf(path, sizeof path, "%s/%s%02d.pcx", directory ? directory : "", name ? name : "", i);
        if (n < 0 || size_t(n) >= sizeof path) return;  // a path that does not fit draws nothing
        norvo_Show_Animation(path, rect.x, rect.y, rect.w, rect.h);
        Host_SleepMs(40);
    }
    if (keep == 0)
        blit(&g_surface_VGA, rect.x, rect.y, rect.w, rect.h, nullptr, 0, 0, &g_surface_tbuf, rect.x, rect.y,
             KX20_COLOUR_COPY, KX20_ALPHA_COPY);
}

void norvo_VGA_3th_save_animation_base_surface(Rect_3th rect) {
    vga_3th_free_surface(&surface_animation_background);
    surface_animation_background = vga_3th_new_surface(rect.w, rect.h);
    if (surface_animation_background)
        blit(&g_surface_tbuf, rect.x, rect.y, rect.w, rect.h, nullptr, 0, 0, &surface_animation_background->surface, 0,
             0, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
}

void norvo_VGA_3th_restore_animation_base_surface(Rect_3th rect) {
    if (!surface_animation_background) return;
    blit(&surface_animation_background->surface, 0, 0, rect.w, rect.h, nullptr, 0, 0, &g_surface_tbuf, rect.x, rect.y,
         KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    vga_3th_free_surface(&surface_animation_background);
}

void norvo_VGA_3th_pop_icon_exit() {
    if (!g_list_pop_display) return;
    g_list_pop_display = 0;
    const char* series = KX20_CUR_PROC_MOUSE_bak == VGA_3th_Favor_Proc ? "fpop_close" : "pop_close";
    norvo_VGA_3th_show_animation(1, pop_directory(), series, 8, g_pop_close_rect);
    norvo_VGA_3th_restore_animation_base_surface(g_pop_close_rect);
    update_disp(0, 0, 1280, 720);
    Screen_Restore_Handler();
}

void norvo_VGA_3th_close_right_menu_animation(int kind) {
    if (kind != 1 && kind != 2) return;
    if (!surface_animation_background) return;
    Rect_3th p;
    int band_top, band_h, band_x;
    if (kind == 1) {
        p = KX20_CUR_PROC_MOUSE == VGA_3th_Cloud_Song_Proc ? cloudmode.pair[0].a : song.opt[0].a;
        // The saved list is the whole list area (the page stamps keep it up to date).
        const Rect_3th area = list_draw::list_area();
        band_top = area.y;
        band_h = area.h;
        band_x = song.pair[0][0].b.x;
    } else {
        p = singer.opt[0].a;
        band_top = 116;
        band_h = 450;
        band_x = 0;
    }
    for (int d = 15; d < p.w; d += 15) {
        blit(&g_tmp_tbuf[2].surface, p.x, p.y, p.w, p.h, nullptr, 0, 0, &g_surface_tbuf, p.x, p.y, KX20_COLOUR_COPY,
             KX20_ALPHA_COPY);
        blit(&surface_animation_background->surface, 0, 0, p.w - d, p.h, &g_tmp_tbuf[2].surface, p.x + d, p.y,
             &g_surface_tbuf, p.x + d, p.y, KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
        blit(&g_tmp_tbuf[0].surface, p.x, 566, d, 50, nullptr, 0, 0, &g_surface_tbuf, p.x, 566, KX20_COLOUR_COPY,
             KX20_ALPHA_COPY);
        if (surface_list_area) {
            if (kind == 1) {
                const int v = p.w - d < 16 ? 18 : band_x - 8 * (d / 15);
                const int w = 8 * (d / 15) - p.w + 1268;
                if (w > 0 && v >= 0)
                    blit(&surface_list_area->surface, v, 0, w, band_h, nullptr, 0, 0, &g_surface_tbuf, 18, band_top,
                         KX20_COLOUR_COPY, KX20_ALPHA_COPY);
            } else {
                const int w = d - p.w + 1280;
                if (w > 0)
                    blit(&surface_list_area->surface, p.w - d, 0, w, band_h, &g_surface_tbuf, 0, band_top,
                         &g_surface_tbuf, 0, band_top, KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
            }
        }
        blit(&g_surface_tbuf, 0, p.y, 1280, p.h, nullptr, 0, 0, &g_surface_VGA, 0, p.y, KX20_COLOUR_COPY,
             KX20_ALPHA_COPY);
        Host_SleepMs(30);
    }
    (void)band_x;
    if (surface_list_area)
        blit(&surface_list_area->surface, 0, 0, 1280, band_h, nullptr, 0, 0, &g_surface_tbuf, 0, band_top,
             KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    vga_3th_free_surface(&surface_list_area);
    vga_3th_free_surface(&surface_animation_background);
}

// ---- Page objects ---------------------------------------------------------------
VGA_Surface* norvo_get_object_surface(int index, Rect16* screen, Rect16* source) {
    auto set = [](Rect16* r, int x, int y, int w, int h) {
        if (r) *r = Rect16{int16_t(x), int16_t(y), int16_t(w), int16_t(h)};
    };
    auto object = [&](int i) -> VGA_Surface* {
        set(screen, 100, 100, 100, 100);
        set(source, 100, 100, 100, 100);
        return i >= 0 && i < int(sizeof main_3th.object / sizeof main_3th.object[0]) ? &main_3th.object[i] : nullptr;
    };
    switch (render_mode) {
    case 0:
        set(screen, 0, 116, 1280, 450);
        if (index < 0) return nullptr;
        set(source, 0, 0, 1280, 450);
        return index == 0 ? g_Song_Page_Current : index == 1 ? g_Song_Page_Up : g_Song_Page_Dn;
    case 1:
    case 9: {
        const bool top = render_mode == 9;
        const int y = top ? 187 : 116, h = top ? 326 : 450;
        if (index < 0) {
            set(screen, 0, y, 1280, h);
            return nullptr;
        }
        if (index > 2) return object(index);
        set(screen, 0, y, 1280, h);
        set(source, 0, 0, 1280, h);
        static const int kSinger[3] = {1, 0, 2}, kTop[3] = {0, 1, 2};
        return &g_SingerPicture_Surface[top ? kTop[index] : kSinger[index]];
    }
    case 8:
        set(screen, 0, 60, 1280, 565);
        set(source, 0, 60, 1280, 565);
        return nullptr;
    case 4:
        set(screen, 0, 100, 1280, 520);
        set(source, 0, 100, 1280, 520);
        return nullptr;
    case 10:
        if (index < 0) {
            set(screen, 0, 60, 1280, 565);
            set(source, 0, 60, 1280, 565);
            return nullptr;
        }
        return object(index);
    default:
        return index < 0 ? nullptr : object(index);
    }
}

VGA_Surface* get_object_surface(int index, Rect16* screen, Rect16* source) {
    return norvo_get_object_surface(index, screen, source);
}
