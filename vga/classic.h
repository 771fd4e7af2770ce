// Classic touch interface: screen composition, background video and alpha
// masks, skin reload. The classic screens themselves keep the state words below.
#pragma once

#include <stdint.h>

#include "vga/vga.h"

// ---- Layout (rects x, y, w, h unless noted) -----------------------------------
extern int16_t common_bar[11][4];      // the ten bar icons, then the base picture of the main screen
extern int16_t common_bar_tip[10][4];  // the tips under the bar icons
extern int16_t VGA_Input_Position[4];  // input line x, y; title field x, y
extern int16_t VGA_Korea_word[14][4];  // boxes
extern int16_t VGA_SongStrokeP[5][2];  // x, y
extern int16_t VGA_SongWordCountP[8][4];  // boxes
extern int16_t VGA_Played[4], VGA_Cacell[4];  // played-list icon and logout button

// ---- State of the classic screens -------------------------------------------------
extern volatile int g_entry_or_leave_main_flag;  // 2 while the main screen is left
extern volatile int g_first_show_vga_flag;       // 0: bar icons and base picture are read again
extern volatile int g_rotation_main_flag;        // 0 until the rotating menu's background was saved
extern volatile int g_pic_name_index;            // rotation frame 0..249
extern volatile int g_First_mode_index;          // main mode with moving icons (0 none)
extern char g_VGA_Current_tips[64];              // title of the screen shown
extern volatile int g_needed_show_playered, g_search_singer_flag, g_need_show_cancell;
extern volatile int g_first_show_song_list_effect_flag, g_Rotation_Element_Flag, g_first_show_element;
extern volatile int g_preview_needed_auto_slide, g_save_background_flag1, g_save_background_flag2,
    g_save_background_flag3, g_save_background_flag4, g_show_page_save_background_flag,
    g_element_flag, g_handwrite_words_count;
extern volatile int g_mouse_effect[10];
extern volatile uint32_t g_mouse_effect_time_out[10];
extern volatile int g_DataIndex;  // length of the handwriting trace
// The handwriting trace (screen x, y pairs; (-1, 0) ends a stroke, (-1, -1) the trace).
extern int16_t g_HandDataStart[2048];

// Composes a classic screen of kind 1 (main), 2 (category) or 3 (list) and shows
// it. 0, or -1 when a picture could not be opened or the kind is unknown.
int Show_VGA(int kind);
// Raw picture bytes from offset into a surface's rows; a short file is
// reported and what was read is kept. Bytes read, or -1 when it cannot be opened.
long VGA_Read_Raw(VGA_Surface* s, const char* path, long bytes, long offset = 0);
// The base picture (with its alpha fix) and the ten bar icons of the skin; -1 when a file is missing.
int VGA_Read_Base_Picture();
int VGA_Read_Bar_Icons();
// The key sheet of the pad of g_vga_navigation_flag read into g_malloc_point
// (the one before freed) and its keys drawn into a pad-sized surface, normal
// or grey by the pad's mask; the handwriting pad's picture instead.
void VGA_Draw_Pad_Keys(VGA_Surface* pad);
// The screen's title (g_VGA_Current_tips, when shorter than 12 bytes) into a surface at its field.
void Show_VGA_Tip(NEXUS_SurfaceHandle* into);

// ---- Background video and alpha masks -----------------------------------------
extern volatile int g_BG_File_flag;  // skin whose BG.mpg is missing, -1 when the current one exists
void VGA_BG_Video_set(int kind, int previous, int type);
void set_bg_disp(int mode);
void set_bg_alpha_picture(int kind);
// One mask file (a byte per pixel, rows of row_length) into the composition's alpha at (x, y).
void set_alpha(const char* path, int x, int y, int row_length);
void reset_base_alpha(int count);
int set_rotation_tbuf23();
// The mode-0 frame g_pic_name_index of the rotating menu read into g_rotation_tbuf[0]
// (a short or missing one white) and blended over the composition into the work surface.
void VGA_Draw_Rotation_Frame();
// The moving icons of the main modes: 26 pictures (150 x 170) per icon, and their path.
extern VGA_Surface g_First_Surface[5][26];
extern int16_t* First_Path;  // x, y pairs
extern int First_path_size;  // bytes
extern volatile int First_Pos_index, First_self_index;

// ---- Skin and language reload, status icons ------------------------------------
void KX20_Proc_Vga_Skin(int unused);
void KX20_Change_Read_Font_Ico();
extern volatile int save_bar_rang_flag;

// ---- Neighbours of the classic main screen (its module draws them) --------------
void KX20_VGA_Main_Mode23();
void KX20_Element_Move(int which);
void KX20_Read_Second1(int a, int b);
void KX20_Rotation_Main(int a, int b, int c);
