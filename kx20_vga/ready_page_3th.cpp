// The page the picture thread finished, put into the list area of the screen
// that asked for it: a song page with the row under the pointer highlighted,
// or the singer page; with a search panel open its strip and input line are
// drawn again around the page.
#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/list_draw_3th.h"
#include "kx20_vga/pages_3th.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/singer_3th.h"
#include "kx20_vga/songlist_3th.h"

using list_draw::blit;
using list_draw::H;
using list_draw::inside;
using list_draw::list_area;

namespace {

// The singer page's list area (its pages are made for it).
constexpr Rect_3th kSingerArea{0, 116, 1280, 450};
// Of the three row images of the song pack, the first is the lit row.
constexpr int kRowHighlight = 1;

// The row under the pointer, lit: its cell of the current slide buffer laid over the row picture.
void highlight_row_under_pointer(Rect_3th area) {
    const int rows = VGA_SongCLimit < 9 ? VGA_SongCLimit : 9;
    for (int k = 0; k < rows; ++k) {
        const Rect_3th e = song.pair[0][k].b;
        if (!inside(e, g_cur_mousex, g_cur_mousey)) continue;
        song.state[k] = 2;
        const Rect_3th cell{e.x - area.x, e.y - area.y, e.w, e.h};
        // The whole picture (an empty rectangle), fitted to the row when the pack sizes it otherwise.
        blit(H(g_Slide_Current), cell, H(&song.image[kRowHighlight]), Rect_3th{}, &g_surface_tbuf, e,
             KX20_COLOUR_BLEND, KX20_ALPHA_CONSTANT);
        return;
    }
}

}  // namespace

void VGA_3th_Show_Ready_Page() {
    const bool singer_screen = KX20_CUR_INIT_PROC == VGA_3th_Init_Singer;
    const bool panel = KX20_CUR_PROC_MOUSE == VGA_3th_Search_proc;
    const Rect_3th area = singer_screen ? kSingerArea : list_area();
    if (!singer_screen) {
        norvo_Slide_buf_update(g_Song_Page_Current, g_Slide_Current, 1);
        // The cloud list's slide buffer keeps its download icons.
        if (KX20_CUR_INIT_PROC != VGA_3th_Init_ServerSong && g_Slide_Current)
            blit(H(g_Song_Page_Current), Rect_3th{0, 0, area.w, area.h}, nullptr, Rect_3th{}, H(g_Slide_Current),
                 Rect_3th{0, 0, area.w, area.h}, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    }
    if (panel) {
        if (singer_screen) norvo_show_singer_search_icon(-1);
        else norvo_show_search_icon(-1);
    }
    VGA_Surface* page = singer_screen ? &g_SingerPicture_Surface[1] : g_Song_Page_Current;
    blit(H(page), Rect_3th{0, 0, area.w, area.h}, H(&g_tmp_tbuf[2]), area, &g_surface_tbuf, area, KX20_COLOUR_BLEND,
         KX20_ALPHA_KEEP_DEST);
    if (!panel) {
        if (!singer_screen && VGA_SongCLimit > 0) highlight_row_under_pointer(area);
        update_disp(area.x, area.y, area.w, area.h);
        return;
    }
    if (singer_screen) norvo_show_singer_search_icon(3);
    else norvo_show_search_icon(3);
    show_mask_search_icon();
    VGA_3th_Search_input_disp(0);
    if (singer_screen) {
        if (VGA_SingerTPage > 1 && search.cur_index != 0) {
            if (search.cur_index == 3) VGA_3th_Search_shouxie_disp_Norvo(0);
            else norvo_Ready_PHASE1_SingerList();
        }
    } else if (search.cur_index == 3) {
        VGA_3th_Search_shouxie_disp_Norvo(0);
    }
    const Rect_3th p = search.icon_d[0];
    if (p.w > 0 && p.h > 0) update_disp(p.x, p.y, p.w, p.h);
    g_pingyin_input_ready = 1;
    update_disp(area.x, area.y, area.w, area.h);
}
