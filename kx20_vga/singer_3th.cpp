// Singer page: the singers of the catalogue as tiles (picture and name), a
// page at a time, narrowed by a type menu; a tap on a tile opens that
// singer's songs.
#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "catalogue/catalogue.h"
#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "effects3d/effects3d.h"
#include "kx20_vga/draw_3th.h"
#include "kx20_vga/finger_slide.h"
#include "nexus_graphics2d.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/pages_3th.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/screen_table.h"
#include "kx20_vga/search_panel.h"
#include "kx20_vga/singer_3th.h"
#include "kx20_vga/super_search_3th.h"
#include "kx20_vga/song_pic_3th.h"
#include "kx20_vga/songlist_3th.h"
#include "kx20_vga/top_3th.h"
#include "vga/vga.h"

Singer_Page_State singer_page{-1, {}, 8, -1, 0};
uint8_t g_SigerPage_3Dflag;
int VGA_SingerCLimit;
VGA_Surface *g_Singer_VGA_Page_Current = &singer.page[0], *g_Singer_VGA_Page_Dn = &singer.page[1],
            *g_Singer_VGA_Page_Up = &singer.page[2];
char g_VGA_Spare_Input_bak[21], g_VGA_Bihua_Input_bak[11];
int g_vga_navigation_flag_bak;
void (*KX20_CUR_PROC_MOUSE_Favor_bak)();

namespace {

const Rect_3th kArea{0, 116, 1280, 450};
Finger_Slide g_singer_slide;

void copy(NEXUS_SurfaceHandle* from, int sx, int sy, NEXUS_SurfaceHandle* to, int x, int y, int w, int h) {
    if (!*from || !*to) return;
    KX20_Graphics2Dx(__FILE__, __LINE__, from, sx, sy, w, h, nullptr, 0, 0, 0, 0, to, x, y, w, h, KX20_COLOUR_COPY,
                     KX20_ALPHA_COPY);
}

// The current layer blended over the page background into the list area of the work surface.
void compose_current() {
    if (!g_Singer_VGA_Page_Current->surface || !g_SingerPicture_Surface[1].surface) return;
    KX20_Graphics2Dx(__FILE__, __LINE__, &g_SingerPicture_Surface[1].surface, 0, 0, kArea.w, kArea.h,
                     &g_Singer_VGA_Page_Current->surface, 0, 0, kArea.w, kArea.h, &g_surface_tbuf, kArea.x, kArea.y,
                     kArea.w, kArea.h, KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
}

void clear(VGA_Surface* s) {
    if (s && s->surface) KX20_Fill2D(__FILE__, __LINE__, &s->surface, 0, 0, 0, 0, 0, NEXUS_FillOp_eCopy, NEXUS_FillOp_eCopy);
}

void show_background_area() {
    copy(&g_tmp_tbuf[0].surface, kArea.x, kArea.y, &g_surface_tbuf, kArea.x, kArea.y, kArea.w, kArea.h);
}

// Names, then the picture request of the layer's page.
void build_layer(int mode, int page) {
    const int k = mode == 1 ? 0 : mode == 2 ? 2 : 1;
    clear(&g_SingerPicture_Surface[k]);
    const int limit = singer_page_limit(page);
    singer_request_pictures(mode, page, limit, true);
    norvo_singer_list_get_new(page, limit, &g_SingerPicture_Surface[k]);
}

// The previous and the next page from the picture thread into their layers and slides.
void build_neighbours(bool prev, bool next) {
    if (prev) {
        build_layer(1, singer_page_prev(VGA_SingerCurrent_Page));
        norvo_Slide_buf_update(&g_SingerPicture_Surface[0], g_Slide_Up, 0);
    }
    if (next) {
        build_layer(2, singer_page_next(VGA_SingerCurrent_Page));
        norvo_Slide_buf_update(&g_SingerPicture_Surface[2], g_Slide_Dn, 0);
    }
}

// The layers (previous, current, next) and the page pointers turn by one:
// back makes the previous page current, forward the next.
void rotate(bool back) {
    std::rotate(g_SingerPicture_Surface, g_SingerPicture_Surface + (back ? 2 : 1), g_SingerPicture_Surface + 3);
    VGA_Surface** const gets_current = back ? &g_Singer_VGA_Page_Dn : &g_Singer_VGA_Page_Up;
    VGA_Surface** const gives_current = back ? &g_Singer_VGA_Page_Up : &g_Singer_VGA_Page_Dn;
    VGA_Surface* const freed = *gets_current;
    *gets_current = g_Singer_VGA_Page_Current;
    g_Singer_VGA_Page_Current = *gives_current;
    *gives_current = freed;
}

void page_count() {
    const int n = singer.tiles;
    VGA_SingerTPage = List_Page_Count(VGA_SingerListCount, n);
}

void screen_chrome(bool all_icons) {
    g_need_chang_msg = 1;
    Show_Logo_impl();
    page_arc_proc(1);
    for (int i = 0; i < 16; ++i)
        if (all_icons || (i != 9 && i != 10 && i != 11)) show_comm_icon(i);
    vga_3th_comm_vol(0);
    show_singer_search_icon();
    mode_select_proc(0);
    norvo_show_goback_icon(0);
    g_search_type_bak = g_vga_navigation_flag;
    VGA_3th_show_tip(Screen_Of(VGA_3th_Init_Singer).tip);
    vga_3th_reset_pip(0);
    update_disp(0, 0, 1280, 720);
    if (!all_icons)
        for (int i = 9; i <= 11; ++i) show_comm_icon(i);
    Draw_Song_Progress();
}

void open_page(bool first) {
    if (first) {
        // Into the clean copy too: the pages the picture thread finishes are laid over it.
        Load_Screen_Background(Screen_Of(VGA_3th_Init_Singer).background);
        copy(&g_tmp_tbuf[0].surface, 0, 0, &g_surface_tbuf, 0, 0, 1280, 720);
        update_disp(0, 0, 1280, 720);
    }
    screen_chrome(!first);
    for (VGA_Surface* s : {g_Singer_VGA_Page_Current, g_Singer_VGA_Page_Up, g_Singer_VGA_Page_Dn})
        copy(&g_tmp_tbuf[0].surface, kArea.x, kArea.y, &s->surface, 0, 0, kArea.w, kArea.h);
}

void setup_screen() {
    Screen_Enter(VGA_3th_Init_Singer);
    norvo_vga_3th_read_singer_search_icon(0);
    const int want = g_SigerPage_3Dflag == 1 ? 2 : 1;
    if (render_mode != want) Change_Render_Mode(want);
    singer_page.option = 8;
    // The neighbour pages' slides, also when no song list has set them up yet.
    if (!g_Slide_Up || !g_Slide_Dn) VGA_3th_Default_Page_Buffers();
    norvo_vga_3th_SingerPicture_Surface(1);
    norvo_vga_3th_SingerPicture_Surface(0);
    norvo_vga_3th_g_SingerBase_Surface(1);
    norvo_vga_3th_g_SingerBase_Surface(0);
}

}  // namespace

void norvo_VGA_3th_Init_Singer() {
    if (KX20_CUR_INIT_PROC != VGA_3th_Init_Singer) {
        setup_screen();
        g_vga_navigation_flag = 2;
        memset(g_VGA_Spare_Input, 0, sizeof g_VGA_Spare_Input);
        memset(g_VGA_Bihua_Input, 0, sizeof g_VGA_Bihua_Input);
        memset(g_VGA_Spare_Input_bak, 0, sizeof g_VGA_Spare_Input_bak);
        memset(g_VGA_Bihua_Input_bak, 0, sizeof g_VGA_Bihua_Input_bak);
    }
    open_page(true);
    g_VGA_Current_Singer_Type = '8';
    memset(g_VGA_Spare_Input, 0, 11);
    VGA_Make_SingerList(0);
    VGA_SingerCurrent_Page = 0;
    page_count();
    if (render_mode == 2) {
        Set_3D_Mode(0);
        render_3d_on = 1;
        return;
    }
    for (VGA_Surface& s : g_SingerPicture_Surface) clear(&s);
    norvo_Show_SingerList_3th(-1);
}
void VGA_3th_Init_Singer(int) { norvo_VGA_3th_Init_Singer(); }

void norvo_VGA_3th_return_singer() {
    if (KX20_CUR_INIT_PROC != VGA_3th_Init_Singer) setup_screen();
    memcpy(g_VGA_Spare_Input, g_VGA_Spare_Input_bak, sizeof g_VGA_Spare_Input);
    memcpy(g_VGA_Bihua_Input, g_VGA_Bihua_Input_bak, sizeof g_VGA_Bihua_Input);
    g_vga_navigation_flag = g_vga_navigation_flag_bak;
    if (surface_animation_background) vga_3th_free_surface(&surface_animation_background);
    if (surface_list_area) vga_3th_free_surface(&surface_list_area);
    g_list_pop_display = 0;
    copy(&g_tmp_tbuf[0].surface, 0, 0, &g_surface_tbuf, 0, 0, 1280, 720);
    open_page(false);
    VGA_Make_SingerList(0);
    page_count();
    VGA_SingerCurrent_Page = g_search_cur_page_bak < VGA_SingerTPage ? g_search_cur_page_bak : 0;
    for (VGA_Surface& s : g_SingerPicture_Surface) clear(&s);
    norvo_Show_SingerList_3th(-1);
    memset(g_VGA_Spare_Input, 0, 11);
}
void VGA_3th_return_singer(int) { norvo_VGA_3th_return_singer(); }

void norvo_Show_SingerList_3th(int mode) {
    const int n = singer.tiles;
    if (VGA_SingerListCount <= 0 || n <= 0 || VGA_SingerTPage <= 0) {
        VGA_SingerCLimit = 0;
        g_show_bar_page_all = g_show_bar_page_each = 0;
        show_background_area();
        update_disp(kArea.x, kArea.y, kArea.w, kArea.h);
        return;
    }
    if (VGA_SingerCurrent_Page >= VGA_SingerTPage || VGA_SingerCurrent_Page < 0) VGA_SingerCurrent_Page = 0;
    bool build_prev = false, build_next = false;
    if (mode == -1 || mode == 0 || mode == 80) {
        for (VGA_Surface& s : Slide_buf.page) clear(&s);
        build_layer(0, VGA_SingerCurrent_Page);
        build_prev = build_next = true;
    } else if (mode == 1 || mode == 48) {
        VGA_SingerCurrent_Page = singer_page_prev(VGA_SingerCurrent_Page);
        rotate(true);
        build_prev = true;
    } else if (mode == 2 || mode == 64) {
        VGA_SingerCurrent_Page = singer_page_next(VGA_SingerCurrent_Page);
        rotate(false);
        build_next = true;
    } else if (mode == 3) {
        build_prev = true;
    } else if (mode == 4) {
        build_next = true;
    }
    VGA_SingerCLimit = singer_page_limit(VGA_SingerCurrent_Page);
    g_show_bar_page_all = VGA_SingerTPage;
    g_show_bar_page_each = VGA_SingerCurrent_Page + 1;
    norvo_show_page_bar(0);  // the singer pages
    // Under an open panel the list step shows the page and draws the panel again.
    if (mode != 3 && mode != 4 && KX20_CUR_PROC_MOUSE != VGA_3th_Search_proc) {
        compose_current();
        update_disp(kArea.x, kArea.y, kArea.w, kArea.h);
    }
    build_neighbours(build_prev, build_next);
    for (int& s : singer_page.state) s = 0;
    Set_3D_Mode(mode);
    g_reset_data = 1;
    g_songlist_mode = 0;
    Songlist_CUR_INIT_PROC_bak = KX20_CUR_INIT_PROC;
}
void Show_SingerList_3th(int mode) { norvo_Show_SingerList_3th(mode); }

void Singer_Rebuild_Neighbour_Slides() {
    if (VGA_SingerTPage < 2) return;
    clear(g_Slide_Up);
    clear(g_Slide_Dn);
    build_neighbours(true, true);
}

void VGA_Make_SingerList_3th() {
    VGA_Make_SingerList(0);
    VGA_SingerCurrent_Page = 0;
    page_count();
    norvo_Show_SingerList_3th(80);
}

void VGA_3th_Singer_Proc() {
    const int key = g_keyflag;
    if ((key == 178 || key == 181) && frame_count == -3) {
        if (render_mode == 2) {
            if (!render_3d_on) {
                Set_Direction_Mode(key == 178 ? 0 : 1);
                render_3d_on = 1;
            }
        } else {
            norvo_Show_SingerList_3th(key == 178 ? 1 : 2);
        }
        g_keyflag = 0;
        return;
    }
    if (g_page_bar_flag != 1 && new_singer_slide_proc()) return;
    if (frame_count != -3 || slide_direction < 128) return;
    Singer_other_proc();
    norvo_VGA_3th_Singer_Search_method(0);
    norvo_page_scroll_proc(0);
    if (render_mode != 2) norvo_Singer_select_proc();
}

namespace {
int tile_at(int x, int y) {
    for (int i = 0; i < VGA_SingerCLimit && i < singer.tiles; ++i) {
        const Rect_3th r = singer.tile[i].a;
        if (x > r.x && x < r.x + r.w && y > r.y && y < r.y + r.h) return i;
    }
    return -1;
}

void redraw_tile(int i) {
    const Rect_3th t = singer.tile[i].b;
    const Rect_3th l = singer_tile_in_layer(i);
    VGA_Surface* layer = &g_SingerPicture_Surface[1];
    if (!layer->surface || !g_Singer_VGA_Page_Current->surface) return;
    VGA_Surface* scratch = vga_3th_new_surface(t.w, t.h);
    if (!scratch) return;
    copy(&layer->surface, l.x, l.y, &scratch->surface, 0, 0, t.w, t.h);
    if (singer_page.state[i] >= 2 && g_text_scratch) {
        const int at = VGA_SingerCurrent_Page * singer.tiles + i;
        char name[11] = {};
        int len = 0;
        if (g_SingerData && at < VGA_SingerListCount)
            for (int k = 0; k < 10 && len < 9; ++k) {
                const char c = g_SingerData[search_singer_result[at]].name[k];
                if (c != ' ') name[len++] = c;
            }
        if (len > 0 && str_to_buf(32, name, 0xFFFFFF00, 0xFF000000, '1') > 0) {
            const Rect_3th off = singer.rect[1][i];
            KX20_Graphics2Dx(__FILE__, __LINE__, &g_text_scratch->surface, 0, 0, len * 16, 32, &scratch->surface,
                             off.x, off.y, len * 12, 24, &scratch->surface, off.x, off.y, len * 12, 24,
                             KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
        }
    }
    KX20_Graphics2Dx(__FILE__, __LINE__, &scratch->surface, 0, 0, t.w, t.h, &g_Singer_VGA_Page_Current->surface,
                     l.x, l.y, t.w, t.h, &g_surface_tbuf, t.x, t.y, t.w, t.h, KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
    vga_3th_free_surface(&scratch);
    update_disp(t.x, t.y, t.w, t.h);
}
}  // namespace

void norvo_Singer_select_proc() {
    const int s = g_msflag & 0x0F;
    const int x = g_cur_mousex, y = g_cur_mousey;
    bool released = false;
    if (s == 9 && singer_page.pressed < 0 && !press_flag) {
        singer_page.pressed = tile_at(x, y);
    } else if (s == 8 && singer_page.pressed >= 0) {
        press_flag = 0;
        const int at = tile_at(x, y);
        const int was = singer_page.pressed;
        singer_page.pressed = -1;
        released = true;
        if (at == was) {
            vga_3th_singer_sel_cmd(at);
            return;
        }
    }
    if (tile_at(x, y) >= 0) g_chang_mouse_flag = 1;
    if (!released || frame_count != -3 || render_mode != 1 || KX20_CUR_PROC_MOUSE != VGA_3th_Singer_Proc) return;
    const int touched = tile_at(x, y);
    for (int i = 0; i < singer.tiles && i < 12; ++i) {
        const int before = singer_page.state[i];
        if (i == touched && before < 2)
            singer_page.state[i] = x % 5 + 2;
        else if (i != touched && before >= 2)
            singer_page.state[i] = 1;
        if (singer_page.state[i] != before) redraw_tile(i);
    }
}

void vga_3th_singer_sel_cmd(int tile) {
    int at = tile + VGA_SingerCurrent_Page * singer.tiles;
    if (at < 0 || at >= VGA_SingerListCount || !g_SingerData) return;
    memcpy(g_VGA_NSinger, g_SingerData[search_singer_result[at]].name, 10);
    g_VGA_NSinger[10] = 0;
    SingerPage_TransitionEffect(render_mode);
    VGA_3th_Init_Singer_Song_List(0);
}

void norvo_Get_Singer_Type_By_SingerOpt(int option, char* out) { *out = option >= 1 && option <= 8 ? "12345678"[option - 1] : '8'; }

int norvo_vga_3th_singer_opt_cmd(int i) {
    if (i == singer_page.option) return 0;
    singer_page.option = i;
    memset(g_VGA_Spare_Input, 0, 11);
    return 1;
}

// Each option over its part of the menu background, so that a redraw does not pile up.
void Singer_Option_Items_Draw() {
    const Rect_3th m = singer.opt[0].a;
    VGA_Surface* background = &singer.opt_image[0][0];
    for (int i = 1; i <= 8 && i < singer.opt_count; ++i) {
        const Rect_3th r = singer.opt[i].a;
        if (r.w <= 0 || r.h <= 0) continue;
        if (background->surface && r.x >= m.x && r.y >= m.y && r.x + r.w <= m.x + m.w && r.y + r.h <= m.y + m.h)
            KX20_Graphics2Dx(__FILE__, __LINE__, &background->surface, r.x - m.x, r.y - m.y, r.w, r.h,
                             &g_tmp_tbuf[0].surface, r.x, r.y, r.w, r.h, &g_surface_tbuf, r.x, r.y, r.w, r.h,
                             KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
        const bool lit = i == singer_page.pressed_option || i == singer_page.option;
        VGA_Surface* img = &singer.opt_image[i][lit ? 1 : 0];
        if (img->surface)
            KX20_Graphics2Dx(__FILE__, __LINE__, &img->surface, 0, 0, r.w, r.h, &g_surface_tbuf, r.x, r.y, r.w, r.h,
                             &g_surface_tbuf, r.x, r.y, r.w, r.h, KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
    }
}

void Singer_Option_Menu_Draw() {
    const Rect_3th m = singer.opt[0].a;
    VGA_Surface* background = &singer.opt_image[0][0];
    if (m.w <= 0 || m.h <= 0) return;
    if (background->surface)
        KX20_Graphics2Dx(__FILE__, __LINE__, &background->surface, 0, 0, m.w, m.h, &g_tmp_tbuf[0].surface, m.x, m.y,
                         m.w, m.h, &g_surface_tbuf, m.x, m.y, m.w, m.h, KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
    singer_page.pressed_option = singer_page.drawn_option = -1;
    Singer_Option_Items_Draw();
}

void norvo_Singer_opt_proc() {
    // The search panel calls this only while no search method is active.
    const int s = g_msflag & 0x0F;
    const int x = g_cur_mousex, y = g_cur_mousey;
    const Rect_3th base = singer.opt[0].a;
    auto hit = [&](int i) {
        const Rect_3th r = singer.opt[i].b;
        return i < singer.opt_count && x > r.x && x < r.x + r.w && y > r.y && y < r.y + r.h;
    };
    bool changed = false;
    if (s == 8) {
        press_flag = 0;
        singer_page.pressed_option = -1;
    } else if (s == 9 && !press_flag) {
        for (int i = 1; i <= 8; ++i)
            if (hit(i)) {
                press_flag = 1;
                g_chang_mouse_flag = 1;
                singer_page.pressed_option = i;
                changed = norvo_vga_3th_singer_opt_cmd(i) == 1;
                break;
            }
        if (!changed && x > base.x && x < base.x + base.w && y > base.y && y < base.y + base.h) press_flag = 1;
    } else {
        for (int i = 1; i <= 8; ++i)
            if (hit(i)) g_chang_mouse_flag = 1;
    }
    if (singer_page.pressed_option != singer_page.drawn_option) {
        singer_page.drawn_option = singer_page.pressed_option;
        Singer_Option_Items_Draw();
        update_disp(base.x, base.y, base.w, base.h);
    }
    if (changed) {
        g_VGA_Spare_Input[0] = 0;
        norvo_Get_Singer_Type_By_SingerOpt(singer_page.option, &g_VGA_Current_Singer_Type);
        VGA_Make_SingerList_3th();
        VGA_3th_show_tip(1);
    }
}

namespace {
// Where the songs of one singer go back to, by the touch procedure that opened
// them, and the page the return shows again.
enum class Kept { kNone, kSongPage, kSingerPage };
struct Singer_Songs_Origin {
    void (*proc)();
    void (*back)(int);
    Kept kept;
    int tip;
};
const Singer_Songs_Origin kOrigins[] = {
    {VGA_3th_Song_Proc, norvo_VGA_3th_return_song, Kept::kSongPage, 1},
    {VGA_3th_NewSong_Proc, VGA_3th_return_newsong, Kept::kSongPage, 1},
    {VGA_3th_WUQU_Proc, VGA_3th_Return_WUQU, Kept::kSongPage, 1},
    {VGA_3th_Movie_Proc, VGA_3th_Return_FavorMovie, Kept::kSongPage, 1},
    {VGA_3th_XiQu_Proc, VGA_3th_Return_Favorxiqu, Kept::kSongPage, 1},
    {VGA_3th_ServerSong_Proc, VGA_3th_Init_ServerSong, Kept::kSongPage, 14},
    {VGA_3th_TeseSong_Proc, VGA_3th_return_tese_song_list, Kept::kSongPage, 1},
    {vga_3th_proc_main_mouse, vga_3th_init_main, Kept::kNone, 1},
    {VGA_3th_Super_Search_proc, vga_3th_init_main, Kept::kNone, 1},
    {VGA_3th_Fancy_Proc, vga_3th_init_main, Kept::kNone, 1},
    {VGA_3th_WUQU_Main_Proc, vga_3th_init_main, Kept::kNone, 1},
    {VGA_3th_Top_Main_Proc_Entry, vga_3th_init_main, Kept::kNone, 1},
    {VGA_3th_Toplist_Proc, init_top_song_list, Kept::kSingerPage, 1},
};
}  // namespace

void VGA_3th_Init_Singer_Song_List(int) {
    int tip = Screen_Of(VGA_3th_Init_Singer_Song_List).tip;
    if (KX20_CUR_INIT_PROC != VGA_3th_Init_Singer_Song_List) {
        void (*proc)() = KX20_CUR_PROC_MOUSE;
        if (proc == VGA_3th_Singer_Song_Proc && KX20_CUR_PROC_MOUSE_Favor_bak) proc = KX20_CUR_PROC_MOUSE_Favor_bak;
        // Any other procedure is the singer page's, whose search inputs the return restores.
        Singer_Songs_Origin from{proc, VGA_3th_return_singer, Kept::kSingerPage, 1};
        bool listed = false;
        for (const Singer_Songs_Origin& o : kOrigins)
            if (o.proc == proc) {
                from = o;
                listed = true;
            }
        if (from.kept == Kept::kSongPage) g_search_cur_page_bak = VGA_Current_Page;
        if (from.kept == Kept::kSingerPage) g_search_cur_page_bak = VGA_SingerCurrent_Page;
        if (!listed) {
            memcpy(g_VGA_Spare_Input_bak, g_VGA_Spare_Input, sizeof g_VGA_Spare_Input);
            memcpy(g_VGA_Bihua_Input_bak, g_VGA_Bihua_Input, sizeof g_VGA_Bihua_Input);
            g_vga_navigation_flag_bak = g_vga_navigation_flag;
        }
        tip = from.tip;
        KX20_CUR_PROC_MOUSE_Favor_bak = proc;
        Screen_Enter(VGA_3th_Init_Singer_Song_List, from.back);
        if (render_mode != 0) Change_Render_Mode(0);
        if (from.back == init_top_song_list) Load_Screen_Background(Screen_Of(init_top_song_list).background);
    }
    copy(&g_tmp_tbuf[0].surface, 0, 0, &g_surface_tbuf, 0, 0, 1280, 720);
    Show_Logo_impl();
    page_arc_proc(1);
    for (int i = 0; i < 16; ++i) show_comm_icon(i);
    vga_3th_comm_vol(0);
    norvo_show_goback_icon(0);
    VGA_3th_show_tip(tip);
    vga_3th_reset_pip(0);
    update_disp(0, 0, 1280, 720);
    Draw_Song_Progress();
    for (VGA_Surface& s : singer.page) clear(&s);
    memset(g_VGA_Spare_Input, 0, sizeof g_VGA_Spare_Input);
    g_current_search_type = 1;
    VGA_Make_SongList(1, 0);
    g_show_song_list_type = 1;
    norvo_Show_SongList_3th(0);
}

int Singer_pingyin_proc_Rect(int k, Rect_3th* r) {
    if (k < 0 || k > 25 || !r) return -1;
    const Rect_3th bar = pinyin_bar_rect_3th();
    if (bar.w <= 0 || bar.h <= 0) return -1;
    if (k <= 12)
        *r = Rect_3th{bar.x, bar.y + k * bar.h / 13, bar.w / 2, bar.h / 13};
    else
        *r = Rect_3th{bar.x + bar.w / 2, bar.y + bar.h * (k - 13) / 13, bar.w / 2, bar.h / 13};
    return 0;
}

// ---- Finger slide ---------------------------------------------------------------

int new_singer_slide_proc() {
    const int n = singer.tiles;
    if (n <= 0) return 0;
    const int left = singer.tile[0].b.x + kArea.x;
    const int right = singer.tile[n - 1].b.x + singer.tile[n - 1].b.w + kArea.x;
    const int W = right - kArea.x;
    const int step = n > 1 ? (singer.tile[1].b.x - singer.tile[0].b.x) / 2 : 40;
    const Slide_Rules rules{left, right, kArea.y, kArea.y + kArea.h, false, false, true, false};
    const Slide_Turn t = Finger_Slide_Turn(g_singer_slide, rules, VGA_SingerTPage);
    switch (t.event) {
    case Slide_Event::kNone:
    case Slide_Event::kPressed:
    case Slide_Event::kStill: return 0;
    case Slide_Event::kSingle:
    case Slide_Event::kFlicked: return 1;
    case Slide_Event::kDragged:
        if (t.inside) display_turn_singer_page(t.last_x - t.press_x);
        return 1;
    case Slide_Event::kShort:
    case Slide_Event::kLong: break;
    }
    const int press = t.press_x, last = t.last_x;
    if (t.event == Slide_Event::kShort || VGA_SingerTPage < 2) {
        compose_current();
        update_disp(kArea.x, kArea.y, kArea.w, kArea.h);
        singer_page.pressed = -1;
        g_page_bar_flag = 0;
        return 1;
    }
    // Back (finger to the right): the page before the previous one is prepared
    // into the next layer [2], which then becomes the previous; forward the other way.
    const bool back = last > press;
    const int pages = VGA_SingerTPage, cur = VGA_SingerCurrent_Page;
    const int sign = back ? 1 : -1, mode = back ? 2 : 1;
    const int prepare = back ? (pages + cur - 2) % pages : (cur + 2) % pages;
    VGA_Surface* layer = &g_SingerPicture_Surface[back ? 2 : 0];
    clear(layer);
    bool asked = false;
    for (int i = 1; i <= 19; ++i) {
        const int shift = last - press + sign * i * step;
        if (sign * shift > W) break;
        display_turn_singer_page(shift);
        if (i == 3) {
            singer_request_pictures(mode, prepare, singer_page_limit(prepare), false);
            asked = true;
        }
    }
    if (!asked) singer_request_pictures(mode, prepare, singer_page_limit(prepare), false);
    display_turn_singer_page(sign * (W + 40));
    if (wait_for_pic_thread_action_end(SINGERLIST_PIC_READ_eEnd) != 0) printf("TIME OUT\n");
    norvo_singer_list_get_new(prepare, singer_page_limit(prepare), layer);
    if (back) {
        rotate(true);
        VGA_SingerCurrent_Page = (pages + cur - 1) % pages;
    } else {
        rotate(false);
        VGA_SingerCurrent_Page = (cur + 1) % pages;
    }
    VGA_SingerCLimit = singer_page_limit(VGA_SingerCurrent_Page);
    norvo_show_page_bar(0);  // the singer pages
    compose_current();
    update_disp(kArea.x, kArea.y, kArea.w, kArea.h);
    singer_page.pressed = -1;
    return 1;
}
