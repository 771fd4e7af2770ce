// Super search of the touch interface's main page: one input panel (pinyin
// initials, handwriting or strokes) whose search key finds singers and songs
// of the whole catalogue together, and the results panel that pages both
// lists and orders or opens what is touched. Main thread, inside the touch
// driver's turn.
#pragma once

#include <stdint.h>

#include "kx20_vga/kx20_vga.h"
#include "vga/vga.h"

// ---- State ----------------------------------------------------------------------
extern int super_search_index;               // method of the input panel: 0 pinyin, 1 handwriting, 2 strokes
extern const Rect_3th super_search_icon_d[3];  // the method icons while the input panel is open
extern const int search_icon_index[3];       // the strip pack's icon of each method (lit: + 5)
// Three pages of 10 record indexes: 0..9 the page shown, 10..19 the previous, 20..29 the next.
constexpr int kSuperRows = 10;
extern int g_Search_result[3 * kSuperRows];
extern int g_Ssong_TTotal, g_Ssong_UPpage, g_Ssong_DNpage;
extern int g_Ssong_CURlimit, g_Ssong_UPlimit, g_Ssong_DNlimit;
// Rows relative to their area's origin.
extern const Rect_3th Super_song_list[kSuperRows];
constexpr int kSuperSingers = 4;
extern const Rect_3th Super_singer_list[kSuperSingers];
extern int g_SearchSong_index;  // 3: the order takes its song from g_Search_result
extern int g_main_refresh;      // the main page is to redraw

// Results panel entries (all rectangles absolute).
constexpr int kResultEntries = 16;
constexpr int kResultFrame = 0, kResultSingers = 2, kResultSongs = 3;

// ---- Flow -----------------------------------------------------------------------
// 0 the main page's key (from its touch handler), 1 the input panel's method icons.
void vga_3th_super_search_method(int mode);
void VGA_3th_Super_Search_input_proc();
void VGA_3th_Super_Search_input_esc(int unused = 0);
void VGA_3th_Super_Search_Pingyin();
// Runs the search over the input and g_vga_navigation_flag, and opens the results.
void VGA_3th_Super_Search_init();
void VGA_3th_Super_Search_proc();
void VGA_3th_Super_Search_esc(int unused = 0);
// Selection in the singer area (2) or the song area (3).
void Super_Search_select_proc(int area);
// -1 restore under the input panel, 0 method icons, 10 the same refreshed,
// 1 panel with the opening zoom, 2 saved first, 3 saved and no zoom.
void show_super_search_icon(int mode);

// ---- Matching and the three-page model -----------------------------------------------
// Songs of the catalogue matching the input by g_vga_navigation_flag.
int Super_Search_Count();
// Stores the matches of page `page` (at most `limit`) at slot x 10; the matches stored.
int VGA_Make_SongList_supersearch_(int slot, int page, int limit);
// 0 the pages around the page shown, 1 to the previous page, 2 to the next.
void VGA_Make_SongList_supersearch(int kind);
// Rows on page p of the songs.
int Super_Search_Page_Limit(int page);

// ---- Result pages ------------------------------------------------------------------
// part 0 the empty-result message, 2 the singer page, 3 the song page; kind 0
// the page shown, 1 the previous, 2 the next.
void vga_3th_show_supersearch(int part, int kind);
void show_song_list1(int area, int row, const char* text, int colour, int erase);
// mode 1: a press point is held for a drag; 2: the page follows the finger; 0 handles the turn.
int Super_Search_page_Slide(int mode);
void Super_Search_page_proc(int area);
void Super_slide_proc(int area, int direction, int offset, int x, int y, int w, int h);
// Fills the slide buffer with the three pages of area 2 or 3; -1 clears it.
void set_slide_page(int area);
// The slide rectangle of area 2 or 3.
Rect_3th Super_Slide_Rect(int area);
// The slide buffer (a surface of its own) goes.
void Super_Search_Free_Slides();
// The results panel's pack (supersearch/super_result_icon.pcx) into the panel record: 1, or 0 when it does not load.
int Super_Search_Load_Results_Pack();
