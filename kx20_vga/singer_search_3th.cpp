// The singer page's search: its strip goes through the shared panel frame
// (icon 2, word counts, is not offered there), its option menu is the singer
// type menu sliding in from the right, and closing by the back key keeps the
// search for the singer page's return path.
#include <stdio.h>
#include <string.h>

#include "core/core_services.h"
#include "host_port.h"
#include "kx20_vga/draw_3th.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/search_panel.h"
#include "kx20_vga/singer_3th.h"
#include "kx20_vga/songlist_3th.h"
#include "vga/vga.h"

// The strip's pinyin icon once the singer page's strip pack is read; the
// letter bar is placed from it.
NEXUS_Rect g_singer_search_button_rect;

namespace {

constexpr Rect_3th kSingerList{0, 116, 1280, 450};

void copy(NEXUS_SurfaceHandle* from, Rect_3th f, NEXUS_SurfaceHandle* to, Rect_3th t) {
    if (!*from || !*to) return;
    KX20_Graphics2Dx(__FILE__, __LINE__, from, f.x, f.y, f.w, f.h, nullptr, 0, 0, 0, 0, to, t.x, t.y, t.w, t.h,
                     KX20_COLOUR_COPY, KX20_ALPHA_COPY);
}

// The list moves 15 pixels left every 30 ms while as much more of the menu
// shows at the right edge. The list band and the menu's picture stay for the
// closing slide.
void slide_menu_in(const Rect_3th& m) {
    vga_3th_free_surface(&surface_list_area);
    vga_3th_free_surface(&surface_animation_background);
    surface_list_area = vga_3th_new_surface(kSingerList.w, kSingerList.h);
    surface_animation_background = vga_3th_new_surface(m.w, m.h);
    if (!surface_list_area || !surface_animation_background) return;
    copy(&g_surface_tbuf, kSingerList, &surface_list_area->surface, {0, 0, kSingerList.w, kSingerList.h});
    Singer_Option_Menu_Draw();
    copy(&g_surface_tbuf, m, &surface_animation_background->surface, {0, 0, m.w, m.h});
    norvo_restore_system_base_surface(&m);
    const int top = m.y < kSingerList.y ? m.y : kSingerList.y;
    const int bottom = m.y + m.h > kSingerList.y + kSingerList.h ? m.y + m.h : kSingerList.y + kSingerList.h;
    for (int d = 15;; d += 15) {
        const int shown = d < m.w ? d : m.w;
        copy(&surface_list_area->surface, {shown, 0, kSingerList.w - shown, kSingerList.h}, &g_surface_tbuf,
             {0, kSingerList.y, kSingerList.w - shown, kSingerList.h});
        const Rect_3th part{m.x + m.w - shown, m.y, shown, m.h};
        KX20_Graphics2Dx(__FILE__, __LINE__, &surface_animation_background->surface, 0, 0, shown, m.h,
                         &g_tmp_tbuf[0].surface, part.x, part.y, part.w, part.h, &g_surface_tbuf, part.x, part.y,
                         part.w, part.h, KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
        update_disp(0, top, 1280, bottom - top);
        if (shown == m.w) break;
        Host_SleepMs(30);
    }
}

void draw_type_menu(int mode) {
    const Rect_3th m = singer.opt[0].a;
    if (m.w <= 0 || m.h <= 0) return;
    norvo_save_system_base_surface(&m);
    if (mode == 2) {
        slide_menu_in(m);
    } else {
        // A page drawn under the open menu is what the closing slide brings back.
        if (surface_list_area)
            copy(&g_surface_tbuf, kSingerList, &surface_list_area->surface, {0, 0, kSingerList.w, kSingerList.h});
        copy(&g_surface_tbuf, {m.w, kSingerList.y, kSingerList.w - m.w, kSingerList.h}, &g_surface_tbuf,
             {0, kSingerList.y, kSingerList.w - m.w, kSingerList.h});
        update_disp(kSingerList.x, kSingerList.y, kSingerList.w, kSingerList.h);
    }
    Singer_Option_Menu_Draw();
    update_disp(m.x, m.y, m.w, m.h);
}

}  // namespace

int norvo_VGA_3th_Singer_Search_method(int mode) {
    if (!Search_On_Singer_Page()) return 0;
    norvo_VGA_3th_Search_method(mode);
    return 0;
}

void show_singer_search_icon() { norvo_show_singer_search_icon(0); }

void norvo_show_singer_search_icon_impl(const char* file, int line, const char* function, int mode) {
    if (search.cur_index == 0 && (mode == 2 || mode == 3)) {
        draw_type_menu(mode);
        return;
    }
    norvo_show_search_icon_impl(file, line, function, mode);
}

void norvo_VGA_3th_Singer_Search_method_esc(int) {
    const int closed = search.cur_index;
    if (!Search_Close_Panel()) return;
    // The type menu may have changed the list beside the shifted page: its neighbours come again.
    if (closed == 0) Singer_Rebuild_Neighbour_Slides();
    memcpy(g_search_Spare_bak, g_VGA_Spare_Input, sizeof g_search_Spare_bak);
    memcpy(g_search_Bihua_bak, g_VGA_Bihua_Input, sizeof g_search_Bihua_bak);
    g_vga_navigation_flag_bak = g_vga_navigation_flag;
    memset(g_VGA_Spare_Input, 0, sizeof g_VGA_Spare_Input);
}
