// Main page, category pages, background video, advert pictures of the
// third-generation touch interface.
#pragma once

#include <stdint.h>

#include "kx20_vga/draw_3th.h"
#include "kx20_vga/screen_3th.h"

// ---- Main page -------------------------------------------------------------------
extern uint8_t g_MainPage_3Dflag;
// The carousel band: a slide counts only when it starts and stays inside it.
constexpr Rect_3th kMainSlideBand{0, 50, 1280, 547};
void Main_slide_proc();
// Opens carousel item `item` (only with flag 0).
void vga_3th_proc_main(int flag, unsigned item);

// ---- Screens the main page opens (their own modules build them) --------------------
void norvo_VGA_3th_Init_Song(int mode);
void VGA_3th_Init_NewSong(int mode);
void VGA_3th_Init_Top_Main(int mode);
// The main page's super-search key; installs its own handler on a press.
void vga_3th_super_search_method(int mode);
// Member number and log-out icon of a logged-in member on the main page.
void norvo_VGA_3th_display_favorite_register(int mode);
// Frees the cloud songs' records (under their lock, once); the catalogue is the result source again.
void VGA_3th_Free_Cloud_Buffer();

// ---- Category pages ------------------------------------------------------------------
struct Fancier_Button {
    Rect_3th button, label;
    VGA_Surface picture, label_pressed, label_plain;
};
struct Fancier_Page {
    Fancier_Button item[3];
    int state[3];  // 0 normal, 1 pressed inside, 3 pressed then moved out
    int pressed;   // -1 none
};
extern Fancier_Page fancier;
// Reads fancier_icon.pcx of the language into fancier (0) or frees its surfaces (1);
// true when the pack was read.
bool vga_3th_read_fancier_icon(int mode);
void VGA_3th_Init_Fancy(int mode);
void VGA_3th_Fancy_Proc();
// Frees the Fancy page's surfaces; with 1 it also returns to the main page.
void Fancy_Surface_release(int mode);

extern uint8_t wuqu_state[9];  // 0 normal, 1 pressed, 2 released on it, 3 left
extern int wuqu_cur_index;
extern uint8_t wuqu_animation_flag;
void VGA_3th_Init_WUQU_Main(int mode);
void VGA_3th_WUQU_Main_Proc();
void show_wuqu_main_icon(int index);

void VGA_3th_Init_FavorMovie(int mode);
void VGA_3th_Init_Favorxiqu(int mode);
void VGA_3th_Init_WUQU(int mode);
void VGA_3th_Movie_Proc();
void VGA_3th_WUQU_Proc();

// Special page.
extern VGA_Surface* g_CHARACTERISTIC_surface;
extern VGA_Surface* g_CHARACTERISTIC_surface2;
void vga_3th_tese_cmd(int index);
void VGA_3th_return_tese_song_list(int mode);
void VGA_3th_TeseSong_Proc();

// List code of the song lists (built with them).
void norvo_Show_SongList_3th(int mode);

// ---- Background video and the bar's video window --------------------------------------
constexpr Rect_3th kBarVideoWindow{89, 633, 106, 80};
void vga_3th_stop_BG();

// ---- Advert pictures ---------------------------------------------------------------------
extern VGA_Surface ADV_Surface[9];
extern const Rect_3th hw_msg_pos[9];
extern const Rect_3th expand_button_pos;
extern const char* const VGA_3th_Ad_string[4 * 3];
void Draw_ADV_Icon(int kind, int state);
void Fill_ADV_BG();
void VGA_3th_Init_Advertisement(int mode);
void VGA_3th_Advertisement_Proc();
// Loads (0) or frees (1) the advert page's nine surfaces.
void vga_3th_read_adv_surface(int mode);
void VGA_3th_CHANGJING_HW_proc();
