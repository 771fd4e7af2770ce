// Classic touch interface: the main screen, its seven category screens, the
// common bar, the preview tip and the list screens the categories open.
#pragma once

#include <stdint.h>

#include "vga/vga.h"

// ---- Main screen and category screens -----------------------------------------
void KX20_VGA_Init_Main(int flag);
void KX20_VGA_Proc_Main();
void KX20_VGA_Proc_Main_Mouse();
void KX20_VGA_Init_Singer(int flag);
void KX20_VGA_Proc_Singer();
void KX20_VGA_Proc_Singer_Mouse();
void KX20_VGA_Init_Language(int flag);
void KX20_VGA_Proc_Language();
void KX20_VGA_Proc_Language_Mouse();
void KX20_VGA_Init_Other_Language(int flag);
void KX20_VGA_Proc_Other_Language();
void KX20_VGA_Proc_Other_Language_Mouse();
void KX20_VGA_Init_Advance(int flag);
void KX20_VGA_Proc_Advance();
void KX20_VGA_Proc_Advance_Mouse();
void KX20_VGA_Init_Songtype(int flag);
void KX20_VGA_Proc_Songtype();
void KX20_VGA_Proc_Songtype_Mouse();
void KX20_VGA_Init_Dance(int flag);
void KX20_VGA_Proc_Dance();
void KX20_VGA_Proc_Dance_Mouse();
void KX20_VGA_Init_Top(int flag);
void KX20_VGA_Proc_Top();
void KX20_VGA_Proc_Top_Mouse();

// Element animation of the category screens: number of element icons, the
// category (1..7) and its layout table.
extern int g_Element, g_Rotation_Element_Index;
extern int16_t (*g_VGA_Rang_Point)[4];
// Back button of the category screens (x0, y0, x1, y1, ends excluded) and the
// main screen's mode button (the same form).
extern const int16_t VGA_ESC_Position[4];
extern const int16_t g_First_Bottom[1][4];
// The singer list was opened from a song (reverse search); the bar's ordered
// list and main buttons end it.
extern volatile int g_singer_reverse_search_flag;

// ---- List screens and pop-ups the categories and the bar open ------------------
void KX20_VGA_Init_Spare(int flag);
void KX20_VGA_Init_Singer1(int flag);
void KX20_VGA_Init_Language_Song_List(int flag);
void KX20_VGA_Init_Movie(int flag);
void KX20_VGA_Init_Songtype_Slist(int flag);
void KX20_VGA_Init_Dance_Slist(int flag);
void KX20_VGA_Init_Top_Slist(int flag);
void KX20_VGA_Init_Inquery(int flag);
void KX20_VGA_Proc_Inquery_Mouse();
// The touch driver's quiet turn: a redraw request of the ordered list is served
// (an Other pop-up over the list is closed first).
void KX20_VGA_Serve_Inquery();
// The ordered list's rows (x, top, 0, bottom), then its page buttons (boxes);
// the played-list and back buttons (boxes).
extern const int16_t VGA_SongList_P[11][4], VGA_Played_P[4], VGA_ESC1_Position[4];
void KX20_VGA_Init_Played(int flag);
void KX20_VGA_Init_Singer_Song_List(int flag);
void KX20_VGA_Init_Other(int flag);
void KX20_VGA_Esc_Other(int flag);
// Lights icon `icon` of page `page` of the Other pop-up; acts on its selected item.
void KX20_Show_Light_Other_Ico(int page, int icon);
void KX20_VGA_Proc_Other();

// ---- Common bar, preview tip, highlight ---------------------------------------------
// The tip beside the preview window: 256 x 64, rows 0..31 the tip, rows 32..63
// the background saved under it.
extern VGA_Surface g_preview_tip;
// Redraws the current input panel's keys normal or grey by its mask; 1 first
// takes g_tmp_mask_bit as the panel's mask.
void KX20_Change_To_Gray(int take_new_mask);
// The bar button a press of x, y hits (0..9), -1 none.
int Classic_Bar_Button(int x, int y);
// The preview window placed at x, y, w, h with alpha (nothing while it is not open).
void Classic_Place_Preview(int x, int y, int w, int h, int alpha);
// The video full screen, remembering the window it came from.
void Classic_Full_Screen();
