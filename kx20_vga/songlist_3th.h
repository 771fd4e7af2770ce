// Song lists of the third-generation touch interface: the builders of each
// list screen's list, the page drawing and paging, the list screens, ordering
// a song and the song preview.
#pragma once

#include <stdint.h>

#include <atomic>

#include "kx20_vga/draw_3th.h"
#include "kx20_vga/kx20_vga.h"

// ---- Builders --------------------------------------------------------------------
// Chosen entry of the special page (0..19).
extern int g_VGA_Current_Special_index;
// Order screen's view: slot numbers of the ordered tab, indexes of PlayedList for the played tab.
extern uint16_t vga_3th_played_list[300];
// Rebuilds the list of the screen shown after its search input changed.
void VGA_Make_SongList_3th_proc(int words_count);
// List of a category menu: 5 song list, 14 special songs, 15 opera songs, 18 cloud songs.
void VGA_Make_SongList_3th_Special(int type, int words_count);
void VGA_Make_SongList_3th_Special_wm(int set, int words_count);
void VGA_Make_SongList_3th_Special_all_dance(int words_count, int cloud);
void VGA_Make_SongList_3th_Special_all_other(int words_count, int cloud);
// The order screen's view; the caller holds the play-list lock.
void VGA_Make_SongList_3th_Locked();

// ---- Screens the builders tell apart by their Init ---------------------------------
void VGA_3th_Init_Song(int mode);
void norvo_VGA_3th_Init_Song(int mode);
void VGA_3th_Init_NewSong(int mode);
void vga_3th_tese_cmd(int mode);
void VGA_3th_Init_FavorMovie(int mode);
void VGA_3th_Init_Favorxiqu(int mode);


// ---- Page drawing -------------------------------------------------------------------
// Rows of the page shown (0 for an empty list).
extern int VGA_SongCLimit;
// Page buffers (1280 x 450) the pages are drawn into: texts and icons in the
// slide buffers, pictures merged in the page surfaces; turning pages swaps pointers.
extern VGA_Surface* g_Slide_Current;
extern VGA_Surface* g_Slide_Up;
extern VGA_Surface* g_Slide_Dn;
// Which list the song page shows (1: a singer's songs).
extern int g_show_song_list_type;
// Picture request of a page: mode 0 current, 1 previous, 2 next; page word and
// rows (the picture thread reads them).
extern std::atomic<int> g_singer_song_mode, g_singer_song_page, g_singer_song_limit;
// The neighbour pages of a page left pending for the list-area step.
extern int g_songlist_page_up, g_songlist_page_dn, g_songlist_up_limit, g_songlist_dn_limit;
extern int g_show_bar_page_all, g_show_bar_page_each;
void norvo_Show_song_list_set(VGA_Surface* s, int id, const char* name, const char* singer, const char* number,
                              char language, int colour, int cloud);
void Show_song_list_set(VGA_Surface* s, int id, const char* name, const char* singer, const char* number,
                        char language, int colour, int cloud);
void norvo_Show_SongList_3th(int mode);
void Show_SongList_3th(int mode);
void norvo_get_song_page(int page, VGA_Surface* slide, VGA_Surface* page_surface);
void get_up_down_song_page();
void norvo_vga_3th_read_song_language_pic(char language, const Rect_3th* rect, VGA_Surface* dest);
void norvo_show_song_class_icon(const char* file, int line, const char* caller);
// Rows of page p of the list (0 outside the list).
int VGA_3th_Page_Rows(int page);
// The page and slide buffers of a fresh page: the singer page's and the slide set's, in order.
void VGA_3th_Default_Page_Buffers();
// The finger slide's page turn in three steps: the page number and page
// surfaces before the animation, the new neighbour's picture request during
// it, and after it the slide buffers, the neighbour's drawing and the bar.
struct Song_Page_Turn {
    bool back;      // toward the previous page
    int neighbour;  // the new neighbour page on the side turned to
    int rows;       // its rows
};
Song_Page_Turn VGA_3th_Song_Turn_Begin(bool back);
void VGA_3th_Song_Turn_Request(const Song_Page_Turn& t);
void VGA_3th_Song_Turn_End(const Song_Page_Turn& t);
// The song is in the play list (from the playing entry on).
bool VGA_3th_Song_Listed(const char* number);
// Picture reader of a song page (songs kind 9) into the page surface.
void norvo_vga_3th_read_pic(int kind, int rows, int page, VGA_Surface* page_surface);

// ---- Paging and page bar --------------------------------------------------------------
extern short g_page_bar_flag;  // 0 idle, 1 knob dragged, 2 bar from the plain background
extern int g_Ssong_CURpage, g_Ssong_TTpage;
void Get_Current_Page_By_Frame(int kind, int* total, int* current);
int Slide_buf_update(VGA_Surface* page_surface, VGA_Surface* source, int kind);
int norvo_Slide_buf_update(VGA_Surface* page_surface, VGA_Surface* source, int kind);
// The same for a page of `rows` song rows (kind 1): a neighbour page stamps its own rows.
int VGA_3th_Slide_Stamp(VGA_Surface* page_surface, VGA_Surface* source, int kind, int rows);
void show_page_bar(int kind);
void norvo_show_page_bar(int kind);
void ShowPageBarOn3DSurface();
void page_scroll_proc(int kind);
void norvo_page_scroll_proc(int kind);
void update_display_and_wait_next_page(int mode);
void display_turn_song_page(int offset);
void display_turn_singer_page(int offset);
void song_list_prog(int mode, int page_up, int up_limit, int page_dn, int dn_limit);
// Singer pages (their screen turns them).
void norvo_Show_SingerList_3th(int mode);
// Knob x of the page bar for page `current` (1-based) of `total` on a track.
int VGA_3th_Knob_X(int track_x, int track_w, int knob_w, int current, int total);

// ---- List screens ------------------------------------------------------------------------
void VGA_3th_Song_Proc();
void VGA_3th_NewSong_Proc();
void VGA_3th_ServerSong_Proc();
void VGA_3th_Movie_Proc();
void VGA_3th_WUQU_Proc();
void VGA_3th_TeseSong_Proc();
void VGA_3th_return_song(int mode);
void norvo_VGA_3th_return_song(int mode);
void VGA_3th_return_newsong(int mode);
void VGA_3th_Return_Favorxiqu(int mode);
void VGA_3th_Return_FavorMovie(int mode);
void VGA_3th_Return_WUQU(int mode);
// Touch on a song entry; the finger slide (nonzero when it took the input); the option menu.
void norvo_Song_select_proc();
void Song_select_proc();
int new_song_slide_proc();
void norvo_Song_opt_proc();
// The option menu of the list screen shown: its rectangle, and its picture with
// every option and the selected one lit.
Rect_3th Song_Option_Menu_Rect();
void Song_Option_Menu_Draw();
void Song_opt_proc();
void norvo_vga_3th_song_opt_cmd(int option);
void vga_3th_song_opt_cmd(int option);
void vga_3th_song_cloud_opt_cmd(int category);
// Saved search of the list an entry was pressed on.
extern char g_search_Spare_bak[21];
extern char g_search_Bihua_bak[11];
extern int g_search_type_bak, g_search_zibu_bak, g_search_cur_page_bak;
extern std::atomic<int> Cloud_Show_Refresh_Flag, Cloud_Show_Refresh_Only;
// Neighbours of the search panel and the singer page.
void Song_select_cloud_proc();
void VGA_3th_Init_Singer_Song_List(int mode);
void VGA_3th_Collection_Add(int index);
extern int g_singer_type_select;

// ---- Ordering a song ---------------------------------------------------------------------
// Orders entry `index` of the list shown: mode 0 appends, 1 plays next.
void KX20_VGA_Select_Song_3th(int index, int mode);
void vga_3th_song_sel_cmd(int row);
// Pad remote: byte 0 the mode (2 play next), then the song numbers; `length` bytes in all.
void palm_select_song(const char* payload, int length);
// Neighbours: the download queue of cloud songs and the pad remote's song numbers.
void KX20_VGA_Server_Select_Song_3th(int index, int mode);
void presentsong(const char* numbers, int append);

// ---- Song preview -------------------------------------------------------------------------
extern int g_preview_offsetx, g_preview_offsety, g_preview_slide_flag;
extern int g_preview_tipx, g_preview_tipy;
// List index of the song previewed, taken when its window starts growing.
extern int g_preview_list_index;
void VGA_3th_FavorLogin_Proc();
void VGA_3th_FUWU_proc();
