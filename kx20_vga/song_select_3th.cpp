// A touch on a song entry (order, play next, the singer's songs, favourite),
// the finger slide that turns the song pages, and the option menu of the lists.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "catalogue/catalogue.h"
#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "host_port.h"
#include "kx20_vga/finger_slide.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/list_draw_3th.h"
#include "kx20_vga/favor_3th.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/songlist_3th.h"
#include "vga/vga.h"

using list_draw::inside;

namespace {

Rect_3th at(Rect_3th entry, Rect_3th box) { return Rect_3th{entry.x + box.x, entry.y + box.y, box.w, box.h}; }

// Entry under the pointer on the page shown, -1 none.
int entry_at(int x, int y) {
    const int rows = VGA_SongCLimit < 9 ? VGA_SongCLimit : 9;
    for (int k = 0; k < rows; ++k)
        if (inside(song.pair[0][k].b, x, y)) return k;
    return -1;
}

// Part codes: singer a, entry a + L, priority a + 3L, favourite a + 4L.
int part_code(int a, int x, int y) {
    const int L = VGA_SongCLimit;
    const Rect_3th e = song.pair[0][a].b;
    if (inside(at(e, song.rect[1][a]), x, y)) return a;
    if (inside(at(e, song.rect[2][a]), x, y)) return a + 3 * L;
    if (inside(at(e, song.rect[3][a]), x, y)) return a + 4 * L;
    return a + L;
}

void remove_tip() {
    if (g_time_out_3th <= 0) return;
    g_time_out_3th = -1;
    const Rect_3th r = g_tip_rect_3th;
    if (r.w > 0 && r.h > 0 && g_tmp_tbuf[0].surface && g_surface_tbuf)
        KX20_Graphics2Dx(__FILE__, __LINE__, &g_tmp_tbuf[0].surface, int16_t(r.x), int16_t(r.y), uint16_t(r.w),
                         uint16_t(r.h), nullptr, 0, 0, 0, 0, &g_surface_tbuf, int16_t(r.x), int16_t(r.y),
                         uint16_t(r.w), uint16_t(r.h), KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    update_disp(r.x, r.y, r.w, r.h);
}

void release_on(int a, int x, int y) {
    const int index = VGA_Current_Page * SONGS_PER_PAGE + a;
    if (index < 0 || index >= VGA_SongListCount || !g_SongBuffer) return;
    const SongData& r = g_SongBuffer[search_song_result[index]];
    const int part = part_code(a, x, y);
    const int L = VGA_SongCLimit;
    if (part == a) {
        memcpy(g_VGA_NSinger, r.singer, 10);
        g_VGA_NSinger[10] = 0;
        g_VGA_NSingerLang = reinterpret_cast<const char*>(&r)[9];
        char name[11];
        memcpy(name, r.singer, 10);
        name[10] = 0;
        remove_str_space(name);
        const Rect_3th box = at(song.pair[0][a].b, song.rect[1][a]);
        const int text_end = box.x + (int(strlen(name)) + 1) * 12;
        if (name[0] && KX20_CUR_PROC_MOUSE != VGA_3th_Singer_Song_Proc && x < text_end) {
            g_singer_type_select = 8;
            VGA_3th_Init_Singer_Song_List(0);
        } else {
            vga_3th_song_sel_cmd(a);
        }
    } else if (part == a + 3 * L) {
        KX20_VGA_Select_Song_3th(index, 1);
    } else if (part == a + 4 * L) {
        if (reinterpret_cast<const uint8_t*>(&r)[62] == 'S') {
            KX20_VGA_Select_Song_3th(index, 0);  // queues its download
        } else if (g_registration_flag) {
            VGA_3th_Collection_Add(index);
        } else {
            g_pop_index = a;  // the row's add waits for the login
            g_registration_flag_prev = 1;
            VGA_3th_Init_FavorLogin(0);
        }
    } else {
        vga_3th_song_sel_cmd(a);
    }
}

}  // namespace

void norvo_Song_select_proc() {
    if (VGA_SongCLimit <= 0) return;
    const int status = g_msflag & 0x0F;
    const int x = g_cur_mousex, y = g_cur_mousey;
    if (status == 9 && song.pressed < 0) {
        const int a = entry_at(x, y);
        if (a >= 0 && !press_flag) {
            press_flag = 1;
            song.pressed = part_code(a, x, y);
            const bool saved = g_search_Spare_bak[0] || g_search_Bihua_bak[0];
            if (!saved && KX20_CUR_PROC_MOUSE != VGA_3th_Singer_Song_Proc) {
                memcpy(g_search_Spare_bak, g_VGA_Spare_Input, sizeof g_search_Spare_bak);
                memcpy(g_search_Bihua_bak, g_VGA_Bihua_Input, sizeof g_search_Bihua_bak);
                g_search_type_bak = g_vga_navigation_flag;
            }
            g_search_cur_page_bak = VGA_Current_Page;
            g_preview_sindex_bak = VGA_Current_Page;
            remove_tip();
        }
    }
    if (status != 0) {
        const int under = entry_at(x, y);
        for (int k = 0; k < 9; ++k) {
            if (k == under) {
                if (song.state[k] != 2) song.state[k] = 2;
            } else if (song.state[k] == 2) {
                song.state[k] = 1;
            }
        }
    }
    if (status == 8 && song.pressed >= 0) {
        const int a = entry_at(x, y);
        if (a >= 0) release_on(a, x, y);
        press_flag = 0;
        song.pressed = -1;
    }
}
void Song_select_proc() { norvo_Song_select_proc(); }

int new_song_slide_proc() {
    static Finger_Slide slide;
    const Rect_3th first = song.pair[0][0].b, ninth = song.pair[0][8].b;
    const Rect_3th area = song.page_rect;
    const int left = first.x, right = ninth.x + ninth.w;
    const int W = right - left;
    const int S = (song.pair[0][1].b.x - first.x) / 2;
    const Slide_Rules rules{left, right, area.y, area.y + area.h, true, true, false, false};
    const Slide_Turn t = Finger_Slide_Turn(slide, rules, VGA_SongTPage);
    switch (t.event) {
    case Slide_Event::kNone:
    case Slide_Event::kPressed: return 0;
    case Slide_Event::kSingle: return 1;
    case Slide_Event::kDragged:
        if (t.inside) display_turn_song_page(t.last_x - t.press_x);
        return 1;
    default: break;
    }
    // Release.
    const int press_x = t.press_x, last_x = t.last_x;
    int consumed = 0;
    const bool cloud = KX20_CUR_INIT_PROC == VGA_3th_Init_ServerSong;
    if (t.event == Slide_Event::kFlicked) {
        consumed = 1;
    } else if (t.event == Slide_Event::kStill) {
        consumed = 0;
    } else if (t.event == Slide_Event::kShort) {
        if (cloud) {
            norvo_Show_SongList_3th(0);
        } else if (g_Slide_Current && g_Slide_Current->surface) {
            KX20_Graphics2Dx(__FILE__, __LINE__, &g_Slide_Current->surface, 0, 0, uint16_t(area.w), uint16_t(area.h),
                             &g_tmp_tbuf[0].surface, int16_t(area.x), int16_t(area.y), uint16_t(area.w),
                             uint16_t(area.h), &g_surface_tbuf, int16_t(area.x), int16_t(area.y), uint16_t(area.w),
                             uint16_t(area.h), KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
            update_disp(area.x, area.y, area.w, area.h);
        }
        song.pressed = -1;
        g_page_bar_flag = 0;
        consumed = 1;
    } else {
        const bool back = last_x > press_x;  // finger moved right: the previous page
        const int start = last_x - press_x;
        // The slide buffers still hold the old pages for the animation.
        Song_Page_Turn turn{};
        if (!cloud) turn = VGA_3th_Song_Turn_Begin(back);
        // The page slides out with its neighbour following; the neighbour's
        // pictures are read meanwhile.
        int frames = 0;
        for (int i = 1; i <= 20; ++i) {
            const int offset = back ? start + i * S : start - i * S;
            if (S <= 0 || abs(offset) > W) break;
            display_turn_song_page(offset);
            frames = i;
            if (i == 3 && !cloud) VGA_3th_Song_Turn_Request(turn);
        }
        if (frames < 3 && !cloud) VGA_3th_Song_Turn_Request(turn);
        display_turn_song_page(back ? W + 40 : -(W + 40));
        if (cloud)
            norvo_Show_SongList_3th(back ? 1 : 2);
        else
            VGA_3th_Song_Turn_End(turn);
        song.pressed = -1;
        consumed = 1;
    }
    // A release the slide takes ends the entry press too, or the next touch would find it latched.
    if (consumed) press_flag = 0;
    return consumed;
}

// ---- Option menu ---------------------------------------------------------------------------
namespace {

struct Menu {
    int first, last;  // options of the form
    Pair_3th* pair;   // entry 0 the menu itself, option k at pair[k]
    VGA_Surface (*image)[2];
    int lit;          // the option drawn lit besides the hover one
};

int last_option(int count, int most) { return count - 1 < most ? count - 1 : most; }

Menu menu_of_screen() {
    if (KX20_CUR_INIT_PROC == VGA_3th_Init_ServerSong)
        return Menu{1, last_option(cloudmode.count, 11), cloudmode.pair, cloudmode.image, g_current_cloud_category + 1};
    if (KX20_CUR_INIT_PROC == VGA_3th_Init_Favorxiqu)
        return Menu{1, last_option(songmode.count, 8), songmode.pair, songmode.image, song.cur_class};
    if (song.opt_page == 1) return Menu{10, last_option(song.opt_count, 12), song.opt, song.opt_image, song.cur_class};
    return Menu{1, last_option(song.opt_count, 9), song.opt, song.opt_image, song.cur_class};
}

void run_option(int k) {
    if (KX20_CUR_INIT_PROC == VGA_3th_Init_ServerSong) {
        vga_3th_song_cloud_opt_cmd(k - 1);
    } else if (KX20_CUR_INIT_PROC != VGA_3th_Init_Favorxiqu && song.opt_page == 0 && k == 9) {
        song.opt_page = 1;
        song.opt_drawn = -1;
    } else {
        norvo_vga_3th_song_opt_cmd(k);
    }
}

bool within(Rect_3th inner, Rect_3th outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// Each option over its part of the menu picture; a closed menu only puts the picture back.
void draw_menu(const Menu& m) {
    song.opt_drawn = song.opt_hover;
    const Rect_3th menu = m.pair[0].a;
    VGA_Surface& picture = m.image[0][0];
    if (!g_surface_tbuf || menu.w <= 0 || menu.h <= 0) return;
    auto from_picture = [&](Rect_3th r) {
        if (!picture.surface || !within(r, menu)) return;
        KX20_Graphics2Dx(__FILE__, __LINE__, &picture.surface, int16_t(r.x - menu.x), int16_t(r.y - menu.y),
                         uint16_t(r.w), uint16_t(r.h), nullptr, 0, 0, 0, 0, &g_surface_tbuf, int16_t(r.x),
                         int16_t(r.y), uint16_t(r.w), uint16_t(r.h), KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    };
    if (song.menu_open < 0) {
        from_picture(menu);
    } else {
        for (int k = m.first; k <= m.last; ++k) {
            const Rect_3th r = m.pair[k].a;
            const bool lit = k == song.opt_hover || k == m.lit;
            VGA_Surface& img = m.image[k][lit ? 1 : 0];
            if (r.w <= 0 || r.h <= 0) continue;
            from_picture(r);
            if (img.surface)
                KX20_Graphics2Dx(__FILE__, __LINE__, &img.surface, 0, 0, uint16_t(r.w), uint16_t(r.h), &g_surface_tbuf,
                                 int16_t(r.x), int16_t(r.y), uint16_t(r.w), uint16_t(r.h), &g_surface_tbuf,
                                 int16_t(r.x), int16_t(r.y), uint16_t(r.w), uint16_t(r.h), KX20_COLOUR_BLEND,
                                 KX20_ALPHA_KEEP_DEST);
        }
    }
    update_disp(menu.x, menu.y, menu.w, menu.h);
}

}  // namespace

Rect_3th Song_Option_Menu_Rect() { return menu_of_screen().pair[0].a; }

void Song_Option_Menu_Draw() {
    const Menu m = menu_of_screen();
    const Rect_3th r = m.pair[0].a;
    VGA_Surface& picture = m.image[0][0];
    if (picture.surface && g_surface_tbuf && r.w > 0 && r.h > 0)
        KX20_Graphics2Dx(__FILE__, __LINE__, &picture.surface, 0, 0, uint16_t(r.w), uint16_t(r.h), &g_tmp_tbuf[0].surface,
                         int16_t(r.x), int16_t(r.y), uint16_t(r.w), uint16_t(r.h), &g_surface_tbuf, int16_t(r.x),
                         int16_t(r.y), uint16_t(r.w), uint16_t(r.h), KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
    song.opt_hover = -1;
    draw_menu(m);
}

void norvo_Song_opt_proc() {
    if (search.cur_index != 0) return;
    const Menu m = menu_of_screen();
    const int status = g_msflag & 0x0F;
    const int x = g_cur_mousex, y = g_cur_mousey;
    int under = -1;
    // A closed menu shows no options to touch.
    if (song.menu_open >= 0)
        for (int k = m.first; k <= m.last; ++k)
            if (inside(m.pair[k].b, x, y)) under = k;
    if (status == 9 && !press_flag) {
        if (under > 0) {
            press_flag = 1;
            g_chang_mouse_flag = 1;
            run_option(under);
            song.opt_pressed = under;
        } else if (song.menu_open >= 0 && inside(m.pair[0].a, x, y)) {
            press_flag = 1;
        }
    } else if (status == 8) {
        press_flag = 0;
        song.opt_pressed = -1;
    } else if (under > 0) {
        g_chang_mouse_flag = 1;
    }
    song.opt_hover = under;
    if (song.opt_hover != song.opt_drawn) draw_menu(menu_of_screen());
}
void Song_opt_proc() { norvo_Song_opt_proc(); }

void norvo_vga_3th_song_opt_cmd(int option) {
    if (option == song.cur_class) return;
    memset(g_VGA_Spare_Input, 0, sizeof g_VGA_Spare_Input);
    song.cur_class = option;
    VGA_3th_show_tip(0);
    g_vga_navigation_flag = 2;
    VGA_Make_SongList_3th_Special(KX20_CUR_INIT_PROC == VGA_3th_Init_Favorxiqu ? 15 : 5, 0);
    show_search_song_page();
    show_page_bar(1);
}
void vga_3th_song_opt_cmd(int option) { norvo_vga_3th_song_opt_cmd(option); }

void vga_3th_song_cloud_opt_cmd(int category) {
    if (category == g_current_cloud_category) return;
    g_current_cloud_category = category;
    if (category == 0 || category > 6) g_VGA_Current_Language = '0';
    memset(g_VGA_Spare_Input, 0, sizeof g_VGA_Spare_Input);
    VGA_3th_show_tip(14);
    g_vga_navigation_flag = 2;
    VGA_Make_SongList_3th_Special(18, 0);
    norvo_Show_SongList_3th(0);
}
