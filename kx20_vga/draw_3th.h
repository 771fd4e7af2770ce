// Drawing kit of the third-generation touch interface: fills, hit tests,
// rectangle helpers, saved areas, PCX pictures, flying icons, the tip line,
// the song progress bar, frame animations and the 3D layer's page objects.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "kx20_vga/kx20_vga.h"
#include "vga/vga.h"

// ---- Primitives ---------------------------------------------------------------
// Fills a rectangle of the record's surface with colour and alpha copied.
void vga_3th_surface_fill(VGA_Surface* s, int x, int y, int w, int h, uint32_t colour);
// 1 when the pointer lies strictly inside the rectangle (sets g_chang_mouse_flag).
int valid_range(int x, int y, int w, int h);
int rect_equ_cmp(int x1, int y1, int w1, int h1, int x2, int y2, int w2, int h2);
void rect_set(Rect_3th* r, int x, int y, int w, int h);
// The first rectangle becomes the smallest one that holds both.
void update_windows(int* x, int* y, int* w, int* h, int x2, int y2, int w2, int h2);
// Copies the rectangle of the work surface into the composition, and back.
void norvo_save_system_base_surface(const Rect_3th* r);
void norvo_restore_system_base_surface(const Rect_3th* r);
// Cuts the blanks off the end of text.
void remove_str_space(char* text);
// Decodes a ZSoft PCX picture of picture_bytes bytes (3 planes) into dest
// (width x rows x 4 bytes, 0xAARRGGBB, no row padding), with the alpha bytes
// from alpha (width x rows) when given. False, and dest untouched, for a
// picture it refuses.
bool pcx_to_buf(uint8_t* dest, size_t dest_bytes, const uint8_t* picture, size_t picture_bytes, const uint8_t* alpha,
                size_t alpha_bytes);
// One animation step of value toward target; divisor >= 1.
void move_to_target_(int* value, int target, int divisor);
void move_to_target(Rect_3th* r, int x, int y, int w, int h, int divisor);
// 0: the work surface from the composition; otherwise the command area's arcs.
void page_arc_proc(int flag);
void mode_select_proc(int mode);
void mode_select_icon_blit();
// Short tip line at (65, 170), removed by the interface timer.
void VGA_3th_show_str(const char* text);

extern volatile int g_msflag;   // touch state of the turn: low four bits 9 press, 8 release
extern uint8_t press_flag;      // an arc of the command area is pressed
extern Rect_3th g_tip_rect_3th;
extern int64_t g_time_out_3th;  // ms the tip appeared; negative while none shows
// Redraws the logo of the list area.
void Show_Logo_impl();

// ---- Tip line and progress bar ----------------------------------------------------
void VGA_3th_show_tip(int kind);
void norvo_VGA_3th_show_tip_singer(int category, Rect_3th rect);
void VGA_3th_show_tip_singer(int category, Rect_3th rect);
void Draw_Song_Progress();
// Three-column tip tables (simplified, traditional, English).
extern const char* const song_name_tip_list[14 * 3];
extern const char* const facier_string[6 * 3];
extern const char* const singer_list_tip_list[9 * 3];
extern const char* const tese_string[21 * 3];
constexpr int kOtherStrings = 25;
extern const char* const VGA_3th_other_string[kOtherStrings * 3];
// Entry of a three-column table in the interface language (column 0 for German).
const char* VGA_3th_Table_Text(const char* const* table, int entries, int entry);
extern char g_VGA_NSingerLang;   // language byte of the singer whose songs are listed
extern int g_current_tese_item;  // the chosen special item (0..19)
extern int g_current_top_index;  // the chosen top list (0..7)
extern int g_current_cloud_category;
extern int g_facier_kind;  // list of the Facier page: 0 dance, 1 movie, 2 feature

// ---- Frame animations ------------------------------------------------------------------
int norvo_Show_Animation(const char* path, int x, int y, int w, int h);
void norvo_VGA_3th_show_animation(int keep, const char* directory, const char* name, int count, Rect_3th rect);
void norvo_VGA_3th_save_animation_base_surface(Rect_3th rect);
void norvo_VGA_3th_restore_animation_base_surface(Rect_3th rect);
void norvo_VGA_3th_pop_icon_exit();
void norvo_VGA_3th_close_right_menu_animation(int kind);
extern VGA_Surface* surface_animation_background;
extern VGA_Surface* surface_list_area;
extern Rect_3th g_pop_close_rect;
extern uint8_t g_list_pop_display;
extern void (*KX20_CUR_PROC_MOUSE_bak)();
void VGA_3th_Favor_Proc();
void VGA_3th_XiQu_Proc();
void VGA_3th_Singer_Song_Proc();
void VGA_3th_Cloud_Song_Proc();
// A new A8R8G8B8 surface of w x h; null for an empty or too large size.
NEXUS_SurfaceHandle vga_3th_create_surface(int w, int h);
// Makes a surface record of w x h (null when it cannot) and frees one.
VGA_Surface* vga_3th_new_surface(int w, int h);
void vga_3th_free_surface(VGA_Surface** s);

// ---- Page objects of the 3D layer ------------------------------------------------------
struct Rect16 {
    int16_t x, y, w, h;
};
// The page surfaces the 3D layer animates.
extern VGA_Surface* g_Song_Page_Current;
extern VGA_Surface* g_Song_Page_Up;
extern VGA_Surface* g_Song_Page_Dn;
extern VGA_Surface g_SingerPicture_Surface[3];
struct Main_3th {
    VGA_Surface object[32];
    int pressed = -2;   // carousel item under the first press: -2 no touch, -1 off the items
    int released = -1;  // item under the release
};
extern Main_3th main_3th;
VGA_Surface* get_object_surface(int index, Rect16* screen, Rect16* source);
VGA_Surface* norvo_get_object_surface(int index, Rect16* screen, Rect16* source);
