// The song list screens: opening and returning, the per-turn handlers with
// wheel, finger slide and touch, the touch on a song entry and the option menu
// that narrows a list.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "catalogue/catalogue.h"
#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "effects3d/effects3d.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/pages_3th.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/screen_table.h"
#include "kx20_vga/songlist_3th.h"
#include "network/network.h"
#include "vga/vga.h"

char g_search_Spare_bak[21];
char g_search_Bihua_bak[11];
int g_search_type_bak = 2;
int g_search_zibu_bak;
int g_search_cur_page_bak;
std::atomic<int> Cloud_Show_Refresh_Flag, Cloud_Show_Refresh_Only;

namespace {

bool g_from_new_song_return;  // the song list was reached from the new-song return

// Background, logo, bar, go-back icon and tip of a list screen, then the whole screen.
void draw_screen(void (*init)(int)) {
    const Screen_Row& row = Screen_Of(init);
    Load_Screen_Background(row.background);
    if (g_tmp_tbuf[0].surface && g_surface_tbuf)
        KX20_Graphics2Dx(__FILE__, __LINE__, &g_tmp_tbuf[0].surface, 0, 0, 1280, 720, nullptr, 0, 0, 0, 0,
                         &g_surface_tbuf, 0, 0, 1280, 720, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    g_need_chang_msg = 1;
    Show_Logo_impl();
    for (int i = 0; i < 16; ++i)
        if (i < 9 || i > 11) show_comm_icon(i);
    norvo_show_search_icon(0);  // over the bar's light band
    vga_3th_comm_vol(0);
    comm_state.pressed = -1;
    norvo_show_goback_icon(0);
    if (row.tip >= 0) VGA_3th_show_tip(row.tip);
    vga_3th_reset_pip(0);
    update_disp(0, 0, 1280, 720);
    for (int i = 9; i <= 11; ++i) show_comm_icon(i);
    Draw_Song_Progress();
}

void clear_pages() {
    for (VGA_Surface& p : singer.page)
        if (p.surface) vga_3th_surface_fill(&p, 0, 0, 0, 0, 0);
}

// A screen's Init: its procedures and search pack unless it is already current, then its drawing.
void open_screen(void (*init)(int)) {
    if (KX20_CUR_INIT_PROC != init) {
        Screen_Enter(init);
        norvo_vga_3th_read_search_icon(0);
    }
    draw_screen(init);
}

// Empty page buffers and no typed input before a list is built.
void start_list() {
    clear_pages();
    memset(g_VGA_Spare_Input, 0, sizeof g_VGA_Spare_Input);
}

bool inputs_saved() { return g_search_Spare_bak[0] || g_search_Bihua_bak[0] || g_search_zibu_bak != 0; }

void restore_inputs() {
    memcpy(g_VGA_Spare_Input, g_search_Spare_bak, sizeof g_VGA_Spare_Input);
    memset(g_VGA_Bihua_Input, 0, sizeof g_VGA_Bihua_Input);
    memcpy(g_VGA_Bihua_Input, g_search_Bihua_bak, sizeof g_search_Bihua_bak);
    g_vga_navigation_flag = g_search_type_bak;
    memset(g_search_Spare_bak, 0, sizeof g_search_Spare_bak);
    memset(g_search_Bihua_bak, 0, sizeof g_search_Bihua_bak);
}

// Common end of the return handlers: the list rebuilt from the saved search, at the saved page.
void return_to(void (*build)(int words), int mode) {
    clear_pages();
    int page = 0;
    int words = g_search_zibu_bak;
    if (inputs_saved()) {
        restore_inputs();
        page = g_search_cur_page_bak;
        g_search_cur_page_bak = 0;
    }
    build(words);
    VGA_Current_Page = page >= 0 && page < VGA_SongTPage ? page : 0;
    norvo_Show_SongList_3th(mode);
    song.pressed = -1;
}

void build_song(int words) { VGA_Make_SongList_3th_Special(5, words); }
void build_new(int words) {
    g_VGA_Current_Top = ';';
    VGA_Make_SongList(10, words);
}

}  // namespace

// ---- Opening ----------------------------------------------------------------------------
void norvo_VGA_3th_Init_Song(int) {
    open_screen(VGA_3th_Init_Song);
    song.cur_class = 13;
    song.opt_page = 0;
    song.menu_open = 1;
    g_search_type_bak = 2;
    g_search_zibu_bak = 0;
    start_list();
    g_vga_navigation_flag = 2;
    VGA_Make_SongList_3th_Special(5, 0);
    norvo_Show_SongList_3th(-1);
    song.pressed = -1;
}
void VGA_3th_Init_Song(int mode) { norvo_VGA_3th_Init_Song(mode); }

void VGA_3th_Init_NewSong(int) {
    open_screen(VGA_3th_Init_NewSong);
    g_vga_navigation_flag = 3;
    g_VGA_Current_Language = '1';
    g_search_type_bak = 3;
    g_search_zibu_bak = 0;
    g_current_search_type = 10;
    start_list();
    build_new(0);
    norvo_Show_SongList_3th(0);
    song.pressed = -1;
}

void VGA_3th_Init_ServerSong(int) {
    if (KX20_CUR_INIT_PROC != VGA_3th_Init_ServerSong && render_mode != 0) Change_Render_Mode(0);
    open_screen(VGA_3th_Init_ServerSong);
    g_current_cloud_category = 10;
    g_current_search_type = 17;
    start_list();
    g_vga_navigation_flag = 2;
    VGA_Make_SongList(17, 0);
    mark_server_new_song();
    norvo_Show_SongList_3th(0);
    song.pressed = -1;
}

// ---- Returning ----------------------------------------------------------------------------
void norvo_VGA_3th_return_song(int) {
    Screen_Enter(VGA_3th_Init_Song);
    VGA_3th_FavorLogin_esc(0);
    draw_screen(VGA_3th_Init_Song);
    return_to(build_song, -1);
    g_search_zibu_bak = 0;
}
void VGA_3th_return_song(int mode) { norvo_VGA_3th_return_song(mode); }

void VGA_3th_return_newsong(int) {
    Screen_Enter(VGA_3th_Init_NewSong);
    draw_screen(VGA_3th_Init_NewSong);
    if (!inputs_saved()) {
        memset(g_VGA_Spare_Input, 0, sizeof g_VGA_Spare_Input);
        memset(g_VGA_Bihua_Input, 0, sizeof g_VGA_Bihua_Input);
    }
    g_from_new_song_return = true;
    return_to(build_new, 0);
}

void VGA_3th_Return_Favorxiqu(int) {
    if (render_mode != 0) Change_Render_Mode(0);
    Screen_Enter(VGA_3th_Init_Favorxiqu, VGA_3th_Init_Favorxiqu);
    draw_screen(VGA_3th_Init_Favorxiqu);
    return_to([](int words) { VGA_Make_SongList_3th_Special(15, words); }, 0);
}

void VGA_3th_Return_FavorMovie(int) {
    if (render_mode != 0) Change_Render_Mode(0);
    Screen_Enter(VGA_3th_Init_FavorMovie, VGA_3th_Init_FavorMovie);
    draw_screen(VGA_3th_Init_FavorMovie);
    // The movie list keeps no typed input.
    memset(g_VGA_Spare_Input, 0, sizeof g_VGA_Spare_Input);
    g_vga_navigation_flag = g_search_type_bak;
    clear_pages();
    g_VGA_Current_Songtype = '3';
    VGA_Make_SongList(7, g_search_zibu_bak);
    VGA_Current_Page = g_search_cur_page_bak >= 0 && g_search_cur_page_bak < VGA_SongTPage ? g_search_cur_page_bak : 0;
    norvo_Show_SongList_3th(0);
    song.pressed = -1;
}

void VGA_3th_Return_WUQU(int) {
    if (render_mode != 0) Change_Render_Mode(0);
    Screen_Enter_Handler(VGA_3th_Init_WUQU);
    draw_screen(VGA_3th_Init_WUQU);
    return_to([](int words) { VGA_Make_SongList(9, words); }, 0);
}

// ---- Per-turn handlers -----------------------------------------------------------------------
namespace {

enum class Refresh { kNone, kSong, kNewSong };

// The wheel turns a page of a list of more pages while no 3D effect runs;
// every key is taken. True when the turn went to the wheel.
bool wheel_turn() {
    const int key = g_keyflag;
    if (key == 0) return false;
    if ((key == 178 || key == 181) && VGA_SongTPage > 1 && frame_count == -3)
        norvo_Show_SongList_3th(key == 178 ? 1 : 2);
    Box_Key_Borad = 0;
    g_keyflag = 0;
    return key == 178 || key == 181;
}

// The method strip takes its touches first; true when it opened a panel.
bool strip_turn() {
    const auto before = KX20_CUR_PROC_MOUSE.load();
    norvo_VGA_3th_Search_method(0);
    return KX20_CUR_PROC_MOUSE != before;
}

void list_turn(Refresh refresh, bool song_change) {
    if (song_change && g_song_change) {
        g_song_change = 0;
        if (KX20_ESC_PROC) KX20_ESC_PROC(1);
        return;
    }
    if (refresh != Refresh::kNone && Cloud_Show_Refresh_Flag) {
        const int page = VGA_Current_Page;
        if (refresh == Refresh::kSong) {
            VGA_Make_SongList_3th_Special(5, g_words_count);
        } else {
            memset(g_VGA_Spare_Input, 0, sizeof g_VGA_Spare_Input);
            memset(g_VGA_Bihua_Input, 0, sizeof g_VGA_Bihua_Input);
            g_VGA_Current_Top = ';';
            VGA_Make_SongList(10, g_words_count);
        }
        VGA_Current_Page = page < VGA_SongTPage ? page : VGA_SongTPage - 1;
        if (VGA_Current_Page < 0) VGA_Current_Page = 0;
        norvo_Show_SongList_3th(0);
        Cloud_Show_Refresh_Flag = 0;
        return;
    }
    if (wheel_turn()) return;
    if (strip_turn()) return;
    if (g_page_bar_flag != 1 && new_song_slide_proc()) return;
    if (frame_count == -3 && g_songlist_mode == -10) {
        Singer_other_proc();
        norvo_Song_select_proc();
        page_scroll_proc(1);
    }
}

}  // namespace

void VGA_3th_Song_Proc() { list_turn(Refresh::kSong, true); }
void VGA_3th_NewSong_Proc() { list_turn(Refresh::kNewSong, true); }
void VGA_3th_XiQu_Proc() { list_turn(Refresh::kNone, true); }
void VGA_3th_Movie_Proc() { list_turn(Refresh::kNone, true); }
void VGA_3th_WUQU_Proc() { list_turn(Refresh::kNone, true); }
void VGA_3th_TeseSong_Proc() { list_turn(Refresh::kNone, true); }
void VGA_3th_Singer_Song_Proc() { list_turn(Refresh::kNone, true); }

void VGA_3th_ServerSong_Proc() {
    if (Cloud_Show_Refresh_Flag) {
        const int page = VGA_Current_Page;
        VGA_Make_SongList_3th_Special(18, g_words_count);
        mark_server_new_song();
        VGA_Current_Page = page < VGA_SongTPage ? page : (VGA_SongTPage > 0 ? VGA_SongTPage - 1 : 0);
        norvo_Show_SongList_3th(0);
        Cloud_Show_Refresh_Flag = 0;
        return;
    }
    if (Cloud_Show_Refresh_Only) {
        norvo_Show_SongList_3th(0);
        Cloud_Show_Refresh_Only = 0;
        return;
    }
    if (wheel_turn()) return;
    if (strip_turn()) return;
    if (g_page_bar_flag != 1) new_song_slide_proc();
    if (frame_count == -3 && g_songlist_mode == -10) {
        Song_select_cloud_proc();
        page_scroll_proc(1);
        Singer_other_proc();
    }
}
