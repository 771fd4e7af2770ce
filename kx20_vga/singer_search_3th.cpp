// The singer page's search: its strip goes through the shared panel frame
// (icon 2, word counts, is not offered there), and closing by the back key
// keeps the search for the singer page's return path.
#include <stdio.h>
#include <string.h>

#include "kx20_vga/draw_3th.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/search_panel.h"
#include "kx20_vga/singer_3th.h"
#include "kx20_vga/songlist_3th.h"
#include "vga/vga.h"

int norvo_VGA_3th_Singer_Search_method(int mode) {
    if (!Search_On_Singer_Page()) return 0;
    norvo_VGA_3th_Search_method(mode);
    return 0;
}

void show_singer_search_icon() { norvo_show_singer_search_icon_impl(0); }

void norvo_show_singer_search_icon_impl(int mode) { norvo_show_search_icon(mode); }

void norvo_VGA_3th_Singer_Search_method_esc(int) {
    // The frame's close restores the area, the list and the procedures; the
    // back key's close then keeps what was typed and clears the input.
    VGA_3th_Search_esc(0);
    memcpy(g_search_Spare_bak, g_VGA_Spare_Input, sizeof g_search_Spare_bak);
    memcpy(g_search_Bihua_bak, g_VGA_Bihua_Input, sizeof g_search_Bihua_bak);
    g_vga_navigation_flag_bak = g_vga_navigation_flag;
    memset(g_VGA_Spare_Input, 0, sizeof g_VGA_Spare_Input);
}
