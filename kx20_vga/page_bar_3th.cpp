// Paging of the song and singer lists: page counters by list kind, stamping
// a page's texts over its pictures, the page bar with its knob and arrows and
// its touch handling, and the finger-slide view of the shifted pages.
#include <stdio.h>
#include <string.h>

#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "effects3d/effects3d.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/list_draw_3th.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/song_pic_3th.h"
#include "kx20_vga/songlist_3th.h"
#include "nexus_graphics2d.h"
#include "nexus_surface.h"

short g_page_bar_flag;
int g_Ssong_CURpage, g_Ssong_TTpage;
int singer_position;

using list_draw::blit;
using list_draw::H;
using list_draw::inside;
using list_draw::list_area;

namespace {

int bar_pressed;   // arrow pressed: 1 previous, 2 next, 0 none
uint8_t bar_lit[3];  // elements to draw lit: track, previous, next

Rect_3th track() { return h_bar.pair[0].b; }
Rect_3th knob_size() {
    const Rect_3th t = track();
    return Rect_3th{0, 0, t.h > 0 ? t.h : 0, t.h};
}
// The page text sits centred over the track.
Rect_3th text_box() {
    const Rect_3th t = track();
    return Rect_3th{t.x + t.w / 2 - 40, t.y + (t.h - 16) / 2, 80, 16};
}

void push(Rect_3th r) {
    if (r.w > 0 && r.h > 0) update_disp(r.x, r.y, r.w, r.h);
}

// Onto the work surface (and shown), or onto another surface that is shown later.
void draw_bar(int total, int current, NEXUS_SurfaceHandle* out = &g_surface_tbuf) {
    auto push = [out](Rect_3th r) {
        if (out == &g_surface_tbuf) ::push(r);
    };
    if (h_bar.count < 3) return;
    const Rect_3th t = track();
    // Track from the screen's background, then the empty track over it.
    blit(H(&g_tmp_tbuf[0]), t, nullptr, Rect_3th{}, out, t, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    blit(H(&h_bar.image[0][0]), Rect_3th{0, 0, t.w, t.h}, out, t, out, t, KX20_COLOUR_BLEND,
         KX20_ALPHA_KEEP_DEST);
    const int filled = total > 0 ? t.w * current / total : 0;
    if (filled >= 1) {
        const Rect_3th f{t.x, t.y, filled, t.h};
        blit(H(&h_bar.image[0][1]), Rect_3th{0, 0, filled, t.h}, out, f, out, f,
             KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
    }
    const Rect_3th k = knob_size();
    const int kx = VGA_3th_Knob_X(t.x, t.w, k.w, current, total);
    if (k.w > 0)
        KX20_Fill2D(__FILE__, __LINE__, out, kx, t.y, k.w, k.h, 0xFFFFFFFF, NEXUS_FillOp_eCopy,
                    NEXUS_FillOp_eCopy);
    push(t);
    char text[32];
    snprintf(text, sizeof text, "%d/%d", current, total);
    const Rect_3th box = text_box();
    const int w = str_to_buf(32, text, 0xFFFFFFFF, 0xFF000000, '1');
    if (g_text_scratch && w > 0) {
        const int sw = w / 2;  // 32 px high scaled to 16
        const Rect_3th d{box.x + (box.w - sw) / 2, box.y, sw, 16};
        blit(H(g_text_scratch), Rect_3th{0, 0, w, 32}, out, d, out, d, KX20_COLOUR_BLEND,
             KX20_ALPHA_KEEP_DEST);
    }
    push(box);
    for (int i = 1; i <= 2; ++i) {
        const Rect_3th b = h_bar.pair[i].b;
        const bool lit = inside(b, g_cur_mousex, g_cur_mousey) || bar_lit[i];
        blit(H(&g_tmp_tbuf[0]), b, nullptr, Rect_3th{}, out, b, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
        blit(H(&h_bar.image[i][lit ? 1 : 0]), Rect_3th{0, 0, b.w, b.h}, out, b, out, b,
             KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
        push(b);
    }
    memset(bar_lit, 0, sizeof bar_lit);
}

}  // namespace

int VGA_3th_Knob_X(int track_x, int track_w, int knob_w, int current, int total) {
    if (total <= 0) return track_x;
    return track_x + (track_w - knob_w) * current / total;
}

void Get_Current_Page_By_Frame(int kind, int* total, int* current) {
    int t = 0, c = 0;
    switch (kind) {
        case 0:
            if (render_mode == 2) {
                t = VGA_SingerListCount;
                c = singer_position + 1;
                break;
            }
            [[fallthrough]];
        case 7:
            t = VGA_SingerTPage;
            c = VGA_SingerCurrent_Page + 1;
            break;
        case 1:
            t = VGA_SongTPage;
            c = VGA_Current_Page + 1;
            break;
        case 8:
            t = g_Ssong_TTpage;
            c = g_Ssong_CURpage + 1;
            break;
        default:
            break;
    }
    if (t <= 0) c = 0;
    if (total) *total = t;
    if (current) *current = c;
}

int norvo_Slide_buf_update(VGA_Surface* page_surface, VGA_Surface* source, int kind) {
    return VGA_3th_Slide_Stamp(page_surface, source, kind, kind == 1 ? VGA_SongCLimit : -1);
}

int VGA_3th_Slide_Stamp(VGA_Surface* page_surface, VGA_Surface* source, int kind, int rows) {
    if (kind < 0 || kind > 2) return 2;
    if (!page_surface || !page_surface->surface || !source || !source->surface) return 0;
    const Rect_3th area = list_area();
    VGA_Surface* work = vga_3th_new_surface(area.w, area.h);
    if (!work) {
        printf("bad pointer: tmp_surface\n");
        return 0;
    }
    int items = 0;
    Rect_3th item[12];
    if (kind == 1) {
        items = rows;
        for (int k = 0; k < items && k < 9; ++k) {
            const Rect_3th e = song.pair[0][k].b;
            item[k] = Rect_3th{e.x - area.x, e.y - area.y, e.w, e.h};
        }
    } else if (kind == 0) {
        items = singer.tiles > 12 ? 12 : singer.tiles;
        for (int k = 0; k < items; ++k) {
            const Rect_3th e = singer.tile[k].b;
            item[k] = Rect_3th{e.x - area.x, e.y - area.y, e.w, e.h};
        }
    } else {
        // Every cell of the favourites page, placed in its own slide area.
        for (int k = 0; k < 6; ++k) {
            Rect_3th row, slide;
            if (vga_3th_favor_row_rect(k, &row, &slide) != 0) continue;
            item[items++] = Rect_3th{row.x - slide.x, row.y - slide.y, row.w, row.h};
        }
    }
    if (items > 12) items = 12;
    const bool cloud = KX20_CUR_INIT_PROC == VGA_3th_Init_ServerSong;
    for (int k = 0; k < items; ++k) {
        const Rect_3th r = item[k];
        blit(&source->surface, r, &page_surface->surface, r, &work->surface, r, KX20_COLOUR_BLEND,
             cloud ? KX20_ALPHA_KEEP_DEST : KX20_ALPHA_CONSTANT);
        blit(&work->surface, r, nullptr, Rect_3th{}, &page_surface->surface, r, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    }
    NEXUS_Surface_Flush(page_surface->surface);
    if (kind == 1 && surface_list_area && surface_list_area->surface && g_Song_Page_Current &&
        g_Song_Page_Current->surface)
        blit(&g_Song_Page_Current->surface, Rect_3th{0, 0, area.w, area.h}, H(&g_tmp_tbuf[2]), area,
             &surface_list_area->surface, Rect_3th{0, 0, area.w, area.h}, KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
    vga_3th_free_surface(&work);
    return 0;
}
int Slide_buf_update(VGA_Surface* page_surface, VGA_Surface* source, int kind) {
    return norvo_Slide_buf_update(page_surface, source, kind);
}

void norvo_show_page_bar(int kind) {
    if (KX20_CUR_PROC_MOUSE == VGA_3th_Order_Proc) return;
    if (kind == 0 && render_mode == 2) {
        ShowPageBarOn3DSurface();
        return;
    }
    int total = 0, current = 0;
    Get_Current_Page_By_Frame(kind == 2 || kind == 4 ? 1 : kind, &total, &current);
    draw_bar(total, current);
}
void show_page_bar(int kind) { norvo_show_page_bar(kind); }

void ShowPageBarOn3DSurface() {
    int page[2] = {VGA_SingerListCount, VGA_SingerListCount > 0 ? singer_position + 1 : 0};
    Effects3D_DrawOnFrame(
        [](NEXUS_SurfaceHandle* frame, void* arg) {
            const int* p = static_cast<const int*>(arg);
            draw_bar(p[0], p[1], frame);
        },
        page);
}

void norvo_page_scroll_proc(int kind) {
    const bool songs = kind == 1;
    const int status = g_msflag & 0x0F;
    const int x = g_cur_mousex, y = g_cur_mousey;
    const Rect_3th t = track();
    if (h_bar.count < 3) return;
    const int total = songs ? VGA_SongTPage : VGA_SingerTPage;
    if (status == 9) {
        if (inside(t, x, y)) {
            g_page_bar_flag = 1;
            bar_lit[0] = 1;
            press_flag = 1;
            show_page_bar(songs ? 1 : 0);
        } else {
            for (int i = 1; i <= 2; ++i) {
                if (!inside(h_bar.pair[i].b, x, y)) continue;
                if (!songs && render_mode == 2) {
                    Set_Direction_Mode(i == 1 ? 1 : 0);
                } else if (!songs || total > 1) {
                    bar_pressed = i;
                    bar_lit[i] = 1;
                    press_flag = 1;
                }
            }
        }
    }
    // A drag of the knob picks the page under the finger.
    if (g_page_bar_flag == 1 && status != 8 && !inside(h_bar.pair[1].b, x, y) &&
        !inside(h_bar.pair[2].b, x, y) && total > 0 && t.w > 0) {
        int page = (x - t.x) * total / t.w;
        if (x < t.x) page = 0;
        if (page > total - 1) page = total - 1;
        if (songs) VGA_Current_Page = page;
        else VGA_SingerCurrent_Page = page;
        show_page_bar(songs ? 1 : 0);
    }
    if (status == 8) {
        if (bar_pressed || g_page_bar_flag == 1) press_flag = 0;
        if (bar_pressed && inside(h_bar.pair[bar_pressed].b, x, y) && total > 1) {
            if (songs) norvo_Show_SongList_3th(bar_pressed);
            else norvo_Show_SingerList_3th(bar_pressed);
        } else if (g_page_bar_flag == 1) {
            g_page_bar_flag = 0;
            if (songs) norvo_Show_SongList_3th(0);
            else norvo_Show_SingerList_3th(0);
        }
        bar_pressed = 0;
    }
}
void page_scroll_proc(int kind) { norvo_page_scroll_proc(kind); }

namespace {
// The list area with the current page shifted by the finger and, past 40
// pixels, the neighbour on the side the finger comes from, 40 pixels behind.
void slide_view(VGA_Surface* current, VGA_Surface* previous, VGA_Surface* next, int offset) {
    if (offset >= -5 && offset <= 5) return;
    const Rect_3th area = list_area();
    blit(H(&g_tmp_tbuf[0]), area, nullptr, Rect_3th{}, &g_surface_tbuf, area, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    auto shifted = [&](VGA_Surface* page, int dx) {
        const int w = area.w - (dx < 0 ? -dx : dx);
        if (w <= 0 || !page) return;
        const int sx = dx < 0 ? -dx : 0, ox = dx < 0 ? area.x : area.x + dx;
        const Rect_3th o{ox, area.y, w, area.h};
        blit(H(page), Rect_3th{sx, 0, w, area.h}, &g_surface_tbuf, o, &g_surface_tbuf, o, KX20_COLOUR_BLEND,
             KX20_ALPHA_KEEP_DEST);
    };
    shifted(current, offset);
    if (offset > 40) shifted(previous, offset - 40 - area.w);
    if (offset < -40) shifted(next, offset + 40 + area.w);
    update_disp(area.x, area.y, area.w, area.h);
}
}  // namespace

void display_turn_song_page(int offset) { slide_view(g_Slide_Current, g_Slide_Up, g_Slide_Dn, offset); }

void display_turn_singer_page(int offset) {
    slide_view(&g_SingerPicture_Surface[1], &g_SingerPicture_Surface[0], &g_SingerPicture_Surface[2], offset);
}

void update_display_and_wait_next_page(int mode) {
    const Rect_3th area = list_area();
    blit(H(&g_SingerPicture_Surface[1]), Rect_3th{0, 0, area.w, area.h}, H(&g_tmp_tbuf[0]), area, &g_surface_tbuf,
         area, KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
    update_disp(area.x, area.y, area.w, area.h);
    show_page_bar(0);
    wait_for_pic_thread_action_end(51);
    Set_3D_Mode(mode);
}

void song_list_prog(int mode, int page_up, int up_limit, int page_dn, int dn_limit) {
    g_reset_data = 1;
    g_songlist_mode = mode;
    g_songlist_page_up = page_up;
    g_songlist_up_limit = up_limit;
    g_songlist_page_dn = page_dn;
    g_songlist_dn_limit = dn_limit;
    Songlist_CUR_INIT_PROC_bak = KX20_CUR_INIT_PROC;
}
