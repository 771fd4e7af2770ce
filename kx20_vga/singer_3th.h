// Singer page of the touch interface: tiles of singers a page at a time, the
// singer type menu, the songs of one singer, the singer pictures and the
// finger slide; and the slide-buffer and page-bar helpers the page uses.
#pragma once

#include <atomic>

#include "catalogue/catalogue.h"
#include "kx20_vga/kx20_vga.h"
#include "kx20_vga/songlist_3th.h"
#include "vga/vga.h"

struct Singer_Page_State {
    int pressed;        // tile pressed, -1 none
    int state[12];      // 0 plain, 1 to be put back, 2.. highlighted
    int option;         // current type option 1..8
    int pressed_option; // -1 none
    int drawn_option;
};
extern Singer_Page_State singer_page;
extern uint8_t g_SigerPage_3Dflag;
extern int VGA_SingerCLimit;
extern VGA_Surface g_SingerBase_Surface;
extern VGA_Surface *g_Singer_VGA_Page_Current, *g_Singer_VGA_Page_Up, *g_Singer_VGA_Page_Dn;
// Saved inputs of a child screen's opening.
extern char g_VGA_Spare_Input_bak[21], g_VGA_Bihua_Input_bak[11];
extern int g_vga_navigation_flag_bak;
extern void (*KX20_CUR_PROC_MOUSE_Favor_bak)();

void VGA_3th_Init_Singer(int mode);
void norvo_VGA_3th_Init_Singer();
void VGA_3th_return_singer(int mode);
void norvo_VGA_3th_return_singer();
void VGA_3th_Singer_Proc();
void norvo_Show_SingerList_3th(int mode);
void Show_SingerList_3th(int mode);
void VGA_Make_SingerList_3th();
void norvo_Singer_opt_proc();
int norvo_vga_3th_singer_opt_cmd(int i);
void norvo_Get_Singer_Type_By_SingerOpt(int option, char* out);
// The type menu at its rectangle over the composition: its background and
// options 1..8, the current one and the pressed one lit (no refresh).
void Singer_Option_Menu_Draw();
void Singer_Option_Items_Draw();
// The previous and next pages prepared again by the picture thread into their
// slides; a one-page list has none to prepare.
void Singer_Rebuild_Neighbour_Slides();
void norvo_Singer_select_proc();
void vga_3th_singer_sel_cmd(int tile);
void VGA_3th_Init_Singer_Song_List(int mode);
int Singer_pingyin_proc_Rect(int k, Rect_3th* r);

// ---- Singer pictures (picture thread and page preparation) --------------------------
extern std::atomic<int> g_singer_pic_cached;  // the request may take the start-up pictures
const char* singer_default_picture(char first);
// A code of letters and digits only names a file of the singer folder; any other takes a default.
bool plain_singer_code(const char* code);
// The w x h picture of a singer into rect of the surface; 1 read, 0 when no file opens.
int norvo_read_singer_pic_record(const SingerData& record, Rect_3th rect, VGA_Surface* s);
void norvo_vga_3th_SingerPicture_Surface(int a);
void norvo_vga_3th_g_SingerBase_Surface(int a);
Rect_3th singer_tile_in_layer(int i);
int norvo_singer_list_get_new(int page, int count, VGA_Surface* layer);
// Tiles on a page; the neighbours of a page, wrapping.
int singer_page_limit(int page);
int singer_page_prev(int page);
int singer_page_next(int page);
// Posts request 273 for a page; with wait, the result of the wait for its end.
int singer_request_pictures(int mode, int page, int limit, bool wait);
void norvo_Ready_PHASE1_SingerList();
void norvo_Ready_PHASE2_SingerList();
void norvo_Ready_SingerList();
void VGA_3th_Search_esc_wait_pic();
int new_singer_slide_proc();
void Singer_list_disp_get(const char* path, char* name);

// ---- Singer search panel and page effects (their modules build them) ----
int norvo_VGA_3th_Singer_Search_method(int mode);
void show_singer_search_icon();
// KX20_ESC_PROC of an open singer panel: closes it and keeps the search for the return path.
void norvo_VGA_3th_Singer_Search_method_esc(int unused);
void SingerPage_TransitionEffect(int mode);
