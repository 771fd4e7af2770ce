// Order list panel: slides in over the current screen (bar command 13) and
// out again on the second press or a touch outside it. On the ordered tab the
// room deletes a song, moves it to play next, shuffles or unshuffles the
// waiting songs, filters by first letter and pages; the edits go through the
// play-list module, which takes the ring's lock itself.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "effects3d/effects3d.h"
#include "host_port.h"
#include "kx20_vga/draw_3th.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/order_3th.h"
#include "kx20_vga/screen_3th.h"
#include "nexus_graphics2d.h"
#include "player/playlist.h"
#include "tv/tv.h"
#include "vga/vga.h"

int g_order_one_page;
Rect_3th g_order_py[27];

namespace {

void (*saved_init)(int);
void (*saved_esc)(int);
void (*saved_mouse)();
bool g_order_open;
bool g_outside_press;

bool inside(const Rect_3th& r, int x, int y) { return x > r.x && x < r.x + r.w && y > r.y && y < r.y + r.h; }

Rect_3th panel_rect() { return order_song.pair1[0].a; }

// After an edit, with the lock released: the TV's ordered-list page and ours.
void after_edit() {
    Start_Marquee();
    InqueryPoint = -1;
    VGA_3th_Update_PlayList();
    if (TVMenu == 7) {
        InqueryPoint = -1;
        InqueryPointI = -1;
        TVShow_InqueryList(0);
    }
}

bool same_waiting_songs(int count) {
    // Called with the lock held: is the backup a permutation of what now waits?
    if (count < 2 || count > 200) return false;
    std::vector<std::string> now, saved;
    int slot = g_cur_point;
    for (int i = 1; i < count; ++i) {
        slot = PlayList_Next(slot);
        now.emplace_back(reinterpret_cast<const char*>(&g_Play_List[slot]), sizeof(SongData));
        saved.emplace_back(reinterpret_cast<const char*>(&g_Play_List_bak[i]), sizeof(SongData));
    }
    std::sort(now.begin(), now.end());
    std::sort(saved.begin(), saved.end());
    return now == saved;
}

}  // namespace

int order_entry_of_row(int row) {
    const int count = OrderSongCount;
    if (g_order_one_page) {
        if (row >= 0 && row <= 2) return g_cur_point + row;
        if (row >= 4 && row <= 5) return g_cur_point + count + row - 6;
        return -1;
    }
    const int k = order_song.page * 6 + row;
    if (row < 0 || row > 5 || k < 0 || k >= vga_3th_played_count || k >= 300) return -1;
    return vga_3th_played_list[k];
}

int VGA_3th_Order_delsong(int row) {
    if (g_order_one_page ? row <= 0 : order_song.page == 0 && row == 0) return -1;
    const int e = order_entry_of_row(row);
    if (e < 0) return -1;
    const int limit = SONG_LIMIT;
    if (PlayList_Delete(e % limit) != 0) return -1;
    after_edit();
    return 0;
}

int VGA_3th_Order_priority(int row) {
    if ((g_order_one_page || order_song.page == 0) && row <= 1) return -1;
    const int e = order_entry_of_row(row);
    if (e < 0) return -1;
    const int limit = SONG_LIMIT;
    if (PlayList_MoveToNext(e % limit) != 0) return -1;
    after_edit();
    return 0;
}

void VGA_3th_Order_Random() {
    PlayList_Lock();
    const int count = OrderSongCount;
    if (count <= 2) {
        PlayList_Unlock();
        VGA_3th_Reset_PlayList_BackupData();
        return;
    }
    bool draw_on = false;
    if (order_song.shuffled == 0) {
        int slot = g_cur_point;
        std::vector<int> slots;
        for (int i = 1; i < count && i < 200; ++i) {
            slot = PlayList_Next(slot);
            slots.push_back(slot);
            memcpy(&g_Play_List_bak[i], &g_Play_List[slot], sizeof(SongData));
        }
        for (int i = 1, c = count - 1; i < count && c > 0; ++i, --c) {
            const int e = rand() % c;
            if (e != 0 && i - 1 + e < int(slots.size())) {
                SongData t = g_Play_List[slots[size_t(i - 1)]];
                g_Play_List[slots[size_t(i - 1)]] = g_Play_List[slots[size_t(i - 1 + e)]];
                g_Play_List[slots[size_t(i - 1 + e)]] = t;
            }
        }
        order_song.shuffled = 1;
        draw_on = true;
    } else {
        // Songs started or ordered since the shuffle make the backup stale:
        // then the shuffle only ends.
        if (same_waiting_songs(count)) {
            int slot = g_cur_point;
            for (int i = 1; i < count; ++i) {
                slot = PlayList_Next(slot);
                memcpy(&g_Play_List[slot], &g_Play_List_bak[i], sizeof(SongData));
            }
        }
        order_song.shuffled = 0;
    }
    PlayList_Unlock();
    if (KX20_CUR_PROC_MOUSE == VGA_3th_Order_Proc && order_song.state == 0) VGA_3th_Show_Random_Button(draw_on ? 1 : 0);
    UpdateNextSongContent();
    after_edit();
}

int VGA_3th_Read_Order_Letters() {
    for (Rect_3th& r : g_order_py) r = Rect_3th{-1, 0, 0, 0};
    FILE* f = Box_fopen("/mnt/prog_tarn/orderpy.txt", "rb");
    if (!f) return -1;
    char line[128];
    int n = 0;
    while (n < 27 && fgets(line, sizeof line, f)) {
        Rect_3th r{};
        if (sscanf(line, "%d,%d,%d,%d", &r.x, &r.y, &r.w, &r.h) != 4) break;
        if (r.w < 0 || r.h < 0) break;
        g_order_py[n++] = r;
    }
    fclose(f);
    if (n < 27) g_order_py[n].x = -1;
    return n;
}

int order_letter_at(int x, int y) {
    for (int k = 0; k < 27; ++k) {
        if (g_order_py[k].x < 0) return -1;
        if (inside(g_order_py[k], x, y)) return k;
    }
    return -1;
}

void VGA_3th_Order_Proc_pyKey(int k) {
    if (k < 0 || k > 26) return;
    const char letter = k < 26 ? char('a' + k) : 0;
    order_song.letter = order_song.letter == letter ? 0 : letter;
    const char keep = order_song.letter;
    VGA_Make_SongList_3th();
    order_song.letter = keep;
    order_song.page = 0;
    Show_OrderSong_list_3th(0);
}

void VGA_3th_Show_Random_Button(int state) {
    const Rect_3th r = order_song.pair1[5].a;
    if (state == 1) {
        Draw_ADV_Icon(1, 5);
    } else {
        norvo_restore_system_base_surface(&r);
        update_disp(r.x, r.y, r.w, r.h);
    }
}

void Show_OrderSong_list_3th(int how) {
    if (how == 1) order_song.page = order_song.page > 0 ? order_song.page - 1 : 0;
    if (how == 2 && order_song.page + 1 < order_song.pages) ++order_song.page;
    if (!g_order_open) return;
    const Rect_3th panel = panel_rect();
    for (int row = 0; row < 6; ++row) {
        const Rect_3th r = order_song.pair2[row].a;
        // The row's part of the panel picture (the clean background where there is none).
        if (order_song.image5[0].surface)
            KX20_Graphics2Dx(__FILE__, __LINE__, &order_song.image5[0].surface, r.x - panel.x, r.y - panel.y, r.w, r.h,
                             nullptr, 0, 0, 0, 0, &g_surface_tbuf, r.x, r.y, r.w, r.h, KX20_COLOUR_COPY,
                             KX20_ALPHA_COPY);
        else
            norvo_restore_system_base_surface(&r);
        const int k = order_song.page * 6 + row;
        if (k >= vga_3th_played_count || !g_text_scratch) continue;
        const int limit = SONG_LIMIT;
        const SongData& s = order_song.state == 0 ? g_Play_List[vga_3th_played_list[k] % limit]
                                                  : PlayedList[vga_3th_played_list[k] % PLAYED_LIST_SIZE];
        char text[32];
        snprintf(text, sizeof text, "%d.%.20s", k + 1, s.name);
        const int w = str_to_buf(24, text, 0xFFFFFFFF, 0xFF0000FF, s.language);
        if (w > 0)
            KX20_Graphics2Dx(__FILE__, __LINE__, &g_text_scratch->surface, 0, 0, std::min(w, 245), 24, &g_surface_tbuf,
                             r.x, r.y + 4, std::min(w, 245) * 7 / 8, 24, &g_surface_tbuf, r.x, r.y + 4,
                             std::min(w, 245) * 7 / 8, 24, KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
    }
    update_disp(panel.x, panel.y, panel.w, panel.h);
}

void VGA_3th_Iint_order(int) {
    if (g_order_open) {
        g_order_open = false;
        KX20_CUR_INIT_PROC = saved_init;
        KX20_ESC_PROC = saved_esc;
        KX20_CUR_PROC_MOUSE = saved_mouse;
        vga_3th_reset_pip(0);
        const Rect_3th panel = panel_rect();
        norvo_restore_system_base_surface(&panel);
        update_disp(panel.x, panel.y, panel.w, panel.h);
        vga_3th_read_order_icon(1);
        return;
    }
    saved_init = KX20_CUR_INIT_PROC;
    saved_esc = KX20_ESC_PROC;
    saved_mouse = KX20_CUR_PROC_MOUSE;
    KX20_CUR_INIT_PROC = VGA_3th_Iint_order;
    KX20_ESC_PROC = VGA_3th_Iint_order;
    KX20_CUR_PROC_MOUSE = VGA_3th_Order_Proc;
    vga_3th_read_order_icon(0);
    g_order_open = true;
    const Rect_3th panel = panel_rect();
    norvo_save_system_base_surface(&panel);
    if (order_song.image5[0].surface)
        KX20_Graphics2Dx(__FILE__, __LINE__, &order_song.image5[0].surface, 0, 0, panel.w, panel.h, &g_surface_tbuf,
                         panel.x, panel.y, panel.w, panel.h, &g_surface_tbuf, panel.x, panel.y, panel.w, panel.h,
                         KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
    VGA_3th_Read_Order_Letters();
    order_song.state = 0;
    order_song.letter = 0;
    g_order_one_page = 0;
    VGA_Make_SongList_3th();
    order_song.page = 0;
    Show_OrderSong_list_3th(0);
}

bool order_panel_open() { return g_order_open; }

void VGA_3th_Order_Proc() {
    const int key = g_keyflag;
    if ((key == 178 || key == 181) && frame_count == -3) {
        Show_OrderSong_list_3th(key == 178 ? 1 : 2);
        g_keyflag = 0;
        return;
    }
    const int s = g_msflag & 0x0F;
    const int x = g_cur_mousex, y = g_cur_mousey;
    for (int i = 0; i < 16; ++i)
        if (inside(comm.button[i].rect, x, y)) return;  // the bar's own
    const Rect_3th panel = panel_rect();
    if (s == 9 && !press_flag) g_outside_press = !inside(panel, x, y);
    if (s == 8) {
        const bool was_outside = g_outside_press;
        g_outside_press = false;
        if (was_outside && !inside(panel, x, y)) {
            VGA_3th_Iint_order(0);
            return;
        }
        if (order_song.state != 0) return;
        for (int b = 1; b <= 7; ++b) {
            if (!inside(order_song.pair1[b].b, x, y)) continue;
            if (b == 4) {
                if (g_order_one_page) {
                    g_order_one_page = 0;
                } else if (OrderSongCount >= 7) {
                    g_order_one_page = 1;
                } else {
                    return;
                }
                order_song.letter = 0;
                VGA_Make_SongList_3th();
                order_song.page = 0;
                Show_OrderSong_list_3th(0);
            } else if (b == 5) {
                VGA_3th_Order_Random();
            } else if (b == 6) {
                Show_OrderSong_list_3th(1);
            } else if (b == 7) {
                Show_OrderSong_list_3th(2);
            }
            return;
        }
        for (int row = 0; row < 6; ++row) {
            if (inside(order_song.pair2[row].b, x, y)) {
                VGA_3th_Order_delsong(row);
                return;
            }
        }
        const int k = order_letter_at(x, y);
        if (k >= 0) VGA_3th_Order_Proc_pyKey(k);
    }
}
