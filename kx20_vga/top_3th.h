// Top lists of the touch interface: the top main page of eight categories and
// the top list of one category, eight songs a page.
#pragma once

#include <stdint.h>

#include "vga/vga.h"

struct Top_Main_State {
    int state[10];      // -1 none, else the pressed index
    uint8_t drawn[10];  // 0 normal, 1 pressed, 2 highlighted, 3 back to normal
};
extern Top_Main_State top_main_state;
extern int cur_top_index;  // 0..7

void VGA_3th_Init_Top_Main(int mode);
void show_top_main_icon(int i);
int VGA_3th_Top_Main_Proc();
// The top main page's touch procedure (the screen pointer form of the above).
void VGA_3th_Top_Main_Proc_Entry();
void init_top_song_list(int mode);
void VGA_3th_Toplist_Proc();
void VGA_3th_Top_Proc_SL();
int new_toplist_slide_proc();
void display_turn_toplist_page(int shift);
int norvo_toplist_list_get_new(int page, int count, VGA_Surface* layer);
void Show_TopSong_list_3th(int mode);
// Rows on a top-list page (8 a page, the rest on the last).
int top_page_limit(int page);
