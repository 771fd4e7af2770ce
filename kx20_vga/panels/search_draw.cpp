// Drawing of the search panels on the song list screens: the method strip,
// the open panel (with its opening zoom), the option menu, the greyed keys
// and the input line. Icons are blended onto the work surface and pushed to
// the screen with update_disp.
#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include "catalogue/catalogue.h"
#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "host_port.h"
#include "kx20_vga/draw_3th.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/list_draw_3th.h"
#include "kx20_vga/pages_3th.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/search_panel.h"
#include "kx20_vga/songlist_3th.h"
#include "vga/vga.h"

using list_draw::blit;
using list_draw::H;

namespace {

VGA_Surface* entry_surface(int entry, int look) {
    const int n = search.cur_total;
    if (entry < 0 || entry >= n || look < 0 || look >= kSearchLooks || (entry == 0 && look != 0)) return nullptr;
    VGA_Surface* s = &search.panel[look * n + entry];
    return s->surface ? s : nullptr;
}

bool method_panel() { return search.cur_index >= 1 && search.cur_index <= 5; }

// Screens whose lists have no option menu show strip icon 0 in its other look.
bool no_option_menu() {
    const auto proc = KX20_CUR_PROC_MOUSE.load();
    return proc == VGA_3th_Singer_Song_Proc || proc == VGA_3th_WUQU_Proc || proc == VGA_3th_NewSong_Proc ||
           proc == VGA_3th_Movie_Proc;
}

// The strip goes into the composition too: what restores parts of the screen
// from there (the tip line, a closed panel) keeps it.
void draw_strip() {
    const Rect_3th s = search.strip_rect;
    NEXUS_SurfaceHandle* composition = H(&g_tmp_tbuf[0]);
    blit(H(&search.strip), {0, 0, s.w, s.h}, composition, s, composition, s, KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
    for (int i = 0; i < kStripIcons; ++i) {
        // The singer page shows word counts in their alternate look: they are not offered there.
        const bool alternate = (i == 0 && no_option_menu()) || (i == 2 && Search_On_Singer_Page());
        VGA_Surface& icon = search.method_icon[alternate ? kStripIcons + i : i];
        if (!icon.surface) {
            printf("bad surface pointer < %d >\n", i);
            break;
        }
        const Rect_3th r = search.method[i].a;
        blit(H(&icon), {0, 0, r.w, r.h}, composition, r, composition, r, KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
        search.method_lit[i] = 0;
    }
    blit(composition, s, nullptr, {}, &g_surface_tbuf, s, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
}

// No transient tip stays over an open panel. (The list screen's title line is
// not a tip: the panel leaves it, so that closing gives the screen back.)
void clear_tip_line() { Search_Cancel_Tip(); }

void draw_panel(int mode) {
    const Rect_3th f = search.icon_d[0];
    norvo_save_system_base_surface(&f);
    Search_Draw_Entry(0, 0, false);
    for (int i = 1; i < search.cur_total; ++i) Search_Draw_Entry(i, 0, false);
    if (mode == 3) return;
    // The panel grows from its centre in ten refreshes, 5 ms apart (1 ms for
    // the singer page's pinyin keys).
    const int cw = f.w / 10, ch = f.h / 10;
    const int step_ms = Search_On_Singer_Page() && search.cur_index == 1 ? 1 : 5;
    for (int k = 1; k <= 9; ++k) {
        const int w = k * cw, h = k * ch;
        update_disp(f.x + (f.w - w) / 2, f.y + (f.h - h) / 2, w, h);
        Host_SleepMs(step_ms);
    }
    update_disp(f.x, f.y, f.w, f.h);
    Host_SleepMs(step_ms);
    show_mask_search_icon();
    update_disp(f.x, f.y, f.w, f.h);
    clear_tip_line();
}

// The list area the option menu pushes aside (the page stamps and the closing
// slide use the saved copy of the same area).
Rect_3th list_band() { return list_draw::list_area(); }

constexpr int kListShift = 75;  // the list's offset while the menu is open

// The menu slides in from the right edge 15 pixels a step while the list
// moves left 8; the pictures of both stay for the closing slide.
void slide_menu_in(const Rect_3th& m) {
    const Rect_3th band = list_band();
    if (band.h <= 0) return;
    vga_3th_free_surface(&surface_list_area);
    vga_3th_free_surface(&surface_animation_background);
    surface_list_area = vga_3th_new_surface(band.w, band.h);
    surface_animation_background = vga_3th_new_surface(m.w, m.h);
    if (!surface_list_area || !surface_animation_background) return;
    blit(&g_surface_tbuf, band, nullptr, {}, &surface_list_area->surface, {0, 0, band.w, band.h}, KX20_COLOUR_COPY,
         KX20_ALPHA_COPY);
    Song_Option_Menu_Draw();
    blit(&g_surface_tbuf, m, nullptr, {}, &surface_animation_background->surface, {0, 0, m.w, m.h},
         KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    norvo_restore_system_base_surface(&m);
    for (int d = 15;; d += 15) {
        const int shown = d < m.w ? d : m.w, shift = 8 * (d / 15);
        const Rect_3th moved{0, band.y, band.w - shift, band.h};
        blit(&surface_list_area->surface, {shift, 0, moved.w, band.h}, nullptr, {}, &g_surface_tbuf, moved,
             KX20_COLOUR_COPY, KX20_ALPHA_COPY);
        const Rect_3th part{m.x + m.w - shown, m.y, shown, m.h};
        blit(&surface_animation_background->surface, {0, 0, shown, m.h}, H(&g_tmp_tbuf[0]), part, &g_surface_tbuf,
             part, KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
        update_disp(0, m.y < band.y ? m.y : band.y, 1280, (m.h > band.h ? m.h : band.h));
        if (shown == m.w) break;
        Host_SleepMs(30);
    }
}

void draw_option_menu(int mode) {
    const Rect_3th m = Song_Option_Menu_Rect();
    norvo_save_system_base_surface(&m);
    const bool first_page = song.opt_page == 0 || KX20_CUR_INIT_PROC == VGA_3th_Init_ServerSong ||
                            KX20_CUR_INIT_PROC == VGA_3th_Init_Favorxiqu;
    if (mode == 2 && first_page) {
        slide_menu_in(m);
    } else if (mode == 3 && first_page) {
        const Rect_3th band = list_band();
        if (band.h > 0)
            blit(&g_surface_tbuf, {kListShift, band.y, band.w - kListShift, band.h}, nullptr, {}, &g_surface_tbuf,
                 {0, band.y, band.w - kListShift, band.h}, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
        norvo_show_page_bar(1);
    }
    Song_Option_Menu_Draw();
    if (mode == 3) clear_tip_line();
}

}  // namespace

Rect_3th Search_Display_Rect(int entry) {
    const Rect_3th f = search.icon_d[0];
    if (entry == 0) return f;
    const Rect_3th d = search.icon_d[entry];
    return {f.x + d.x, f.y + d.y, d.w, d.h};
}

Rect_3th Search_Touch_Rect(int entry) {
    const Rect_3th f = search.icon_c[0];
    if (entry == 0) return f;
    const Rect_3th c = search.icon_c[entry];
    return {f.x + c.x, f.y + c.y, c.w, c.h};
}

int Search_Entry_Under_Pointer(int last) {
    const int n = search.cur_total < kSearchEntries ? search.cur_total : kSearchEntries;
    for (int k = 1; k <= last && k < n; ++k)
        if (list_draw::inside(Search_Touch_Rect(k), g_cur_mousex, g_cur_mousey)) return k;
    return -1;
}

void Search_Draw_Entry(int entry, int look, bool refresh) {
    VGA_Surface* s = entry_surface(entry, look);
    VGA_Surface* frame = entry_surface(0, 0);
    if (!s || !frame) return;
    const Rect_3th d = search.icon_d[entry], at = Search_Display_Rect(entry);
    if (entry == 0)
        blit(H(s), {0, 0, d.w, d.h}, H(&g_tmp_tbuf[0]), at, &g_surface_tbuf, at, KX20_COLOUR_BLEND,
             KX20_ALPHA_KEEP_DEST);
    else  // over the frame's own pixels, so that a key drawn again does not pile up
        blit(H(s), {0, 0, d.w, d.h}, H(frame), {d.x, d.y, d.w, d.h}, &g_surface_tbuf, at, KX20_COLOUR_BLEND,
             KX20_ALPHA_KEEP_DEST);
    if (refresh) update_disp(at.x, at.y, at.w, at.h);
}

void norvo_show_search_icon_impl(const char* file, int line, const char* function, int mode) {
    if (search.cur_index < 0) return;
    switch (mode) {
    case -1: {
        Rect_3th r;
        if (search.cur_index == 0) {
            r = Search_Menu_Rect();
        } else if (method_panel()) {
            r = search.icon_d[0];
        } else {
            printf("%s:%d %s: search.cur_index = %d NOT SUPPORT.\n", file, line, function, search.cur_index);
            return;
        }
        norvo_restore_system_base_surface(&r);
        break;
    }
    case 0: draw_strip(); break;
    case 2:
    case 3:
        if (search.cur_index == 0) draw_option_menu(mode);
        else if (method_panel()) draw_panel(mode);
        break;
    default: break;  // 4: the cloud-songs screen draws its own strip
    }
}

void show_mask_search_icon() {
    switch (search.cur_index) {
    case 1:
        for (int i = 4; i <= 29 && i < search.cur_total; ++i)
            Search_Draw_Entry(i, (g_spare_mask_bit >> (i - 4)) & 1 ? 0 : 1, false);
        for (int i = 31; i <= 34 && i < search.cur_total; ++i) Search_Draw_Entry(i, 1, false);
        break;
    case 4:
        for (int i = 1; i <= 8 && i < search.cur_total; ++i)
            Search_Draw_Entry(i, i >= 6 || ((g_bihua_mask_bit >> (i - 1)) & 1) ? 0 : 1, false);
        break;
    case 2:
        for (int i = 1; i <= 11 && i < search.cur_total; ++i)
            Search_Draw_Entry(i, i == 11 || ((g_words_mask_bit >> (i - 1)) & 1) ? 0 : 1, false);
        break;
    default: break;
    }
}

void VGA_3th_Search_input_disp(int update) {
    struct Field {
        int entry, dx, dy;
    };
    Field field{-1, 0, 0};
    if (search.cur_index == 1) field = {30, 5, 3};
    if (search.cur_index == 4) field = {9, 3, 3};
    if (search.cur_index == 3) field = {14, 16, 7};
    char text[32];
    snprintf(text, sizeof text, "%s", g_VGA_Spare_Input);
    if (search.cur_index == 1)
        for (char* c = text; *c; ++c) *c = char(toupper(uint8_t(*c)));
    const int len = int(strlen(text));
    int x = search.msg_x, y = search.msg_y;
    VGA_Surface* erase = entry_surface(0, 0);
    Rect_3th from = {x - search.icon_d[0].x, y - search.icon_d[0].y, 16 * len, 32};
    if (field.entry >= 0 && field.entry < search.cur_total) {
        const Rect_3th at = Search_Display_Rect(field.entry);
        x = at.x + field.dx;
        y = at.y + field.dy;
        erase = entry_surface(field.entry, 0);
        const int room = search.icon_d[field.entry].w - field.dx;
        from = {field.dx, field.dy, 16 * len < room ? 16 * len : room, 32};
    }
    if (len > 0) {
        blit(H(erase), from, nullptr, {}, &g_surface_tbuf, {x, y, from.w, 32}, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
        const int w = str_to_buf(32, text, 0xFFFFFFFFu, 0xFF0000FFu, '1');
        if (w > 0 && g_text_scratch)
            blit(H(g_text_scratch), {0, 0, w, 32}, &g_surface_tbuf, {x, y, w, 32}, &g_surface_tbuf, {x, y, w, 32},
                 KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
    }
    if (update == 1 && len > 0) update_disp(x, y, 16 * len, 32);
}
