// Order list panel of the touch interface.
#pragma once

#include <stdint.h>

#include "kx20_vga/kx20_vga.h"

extern int g_order_one_page;      // 1: the compact view (first three and last two waiting songs)
extern Rect_3th g_order_py[27];   // letter keys; x -1 ends the list
// View list of the tab (built by the list builder, its length in order_song.count):
// ring slots on the ordered tab, played-list indexes on the played tab.
extern uint16_t vga_3th_played_list[300];

// Ring slot (before wrapping) of a touched row, -1 for none.
int order_entry_of_row(int row);
// Edits of the ordered tab; 0 done, -1 refused.
int VGA_3th_Order_delsong(int row);
int VGA_3th_Order_priority(int row);
void VGA_3th_Order_Random();
// Reads the letter keys; the number read, -1 without the file.
int VGA_3th_Read_Order_Letters();
int order_letter_at(int x, int y);
void VGA_3th_Order_Proc_pyKey(int k);
bool order_panel_open();
// Drawing of the panel: the time and state line, the now-playing line, one row.
void VGA_3th_Order_Show_time_state();
void VGA_3th_Order_Show_playing();
void VGA_3th_Show_order_one_list(int row, int number, const char* name, char charset);
// Tabs: 0 ordered songs, 1 played songs, 2 the small video window.
void VGA_3th_Order_Tab(int state);
void VGA_3th_Order_fun1();
void VGA_3th_Order_Played();
void VGA_3th_Order_MTV();
// Press, drag and release on the ordered tab's rows (touch code s); true when taken.
bool VGA_3th_Order_Proc_slide(int s, int x, int y);
// Play-list operations of the classic lists: op 5 moves (source << 12 | target), op 6 removes (position << 12).
void KX20_VGA_Proc_Inquery_Song(int arg, int op);
// Raw button pictures of the adverts module (kind, button).
void Draw_ADV_Icon(int kind, int index);
