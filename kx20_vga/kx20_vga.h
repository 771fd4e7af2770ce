// Touch interfaces: the third-generation interface and the classic one.
#pragma once

#include <stdint.h>
#include <atomic>

#include "nexus_surface.h"
#include "nexus_types.h"

#include "vga/vga.h"

struct SongData;

// Text step of the third-generation screens. The shared text surface is the
// first surface of the song icon pack and g_songname_surface the 640 x 32
// song-name surface; their makers fill these holders.
extern VGA_Surface* g_text_scratch;
extern VGA_Surface g_songname_surface;
// Renders a text (size 24 or 32, charset '6' Korean) at (0, 0) of the text
// surface; returns size x length / 2 of the text without trailing blanks.
int str_to_buf(int size, const char* text, uint32_t colour, uint32_t edge, char charset);
// Width of a Latin text; in the German interface it is also drawn at (x, 0).
int Foreign_str_to_buf(int x, uint32_t colour, uint32_t edge, const char* text, int mode, NEXUS_SurfaceHandle surface);
// One letter blended over the work surface into rect; returns rect's width.
int VGA_3th_Show_letter(char character, NEXUS_Rect rect);

void vga_3th_init(int mode);
void kx20_proc_mouse();
void KX20_VGA_Init_Main(int mode);
void KX20_Create_First(int mode);
void KX20_Create_Second(int mode);
void preview_tip_surface(int mode);
// Sound-control pop-up hook after a change of volume, mute or vocal channel.
void VGA_proc_KARAOKE_Audio(int a, int b);
// Background-capture state of the second display (255: capture due); the
// player thread turns 255 into 1 while the main loop clears it.
extern std::atomic<uint8_t> g_BG_save_flag;

// Play-list displays of the touch interfaces, refreshed after every edit.
void KX20_VGA_Update_Inquery();
void Inquery_Slid(int op, int index);
void VGA_3th_Add_PlayList_BackupData(int slot);
void VGA_3th_Reset_PlayList_BackupData();
void VGA_3th_Reload_PlayList_BackupData(const SongData* record);

// Screen model: the current screen's touch handler.
extern std::atomic<void (*)()> KX20_CUR_PROC_MOUSE;  // the strip thread reads it too
// Order list screen: its touch handler and state (state 2: the video window is shown).
void VGA_3th_Order_Proc();
// Rectangles of the icon packs: x, y, width, height. A pair's first
// rectangle is where an icon is drawn, its second the area that reacts to touch.
struct Rect_3th {
    int x, y, w, h;
};
struct Pair_3th {
    Rect_3th a, b;
};
struct Order_Song {
    int state;
    int x, y;  // origin of the order panel on the screen
    // Order list pack (order_icon.pcx).
    Pair_3th pair1[11];
    Pair_3th pair2[8];
    VGA_Surface image5[5];
    VGA_Surface image12[12];
    uint8_t flag;
    uint8_t shuffled;  // 1 while the ring holds a shuffled order (g_Play_List_bak the one before)
    char letter;       // pinyin filter letter of the ordered tab, 0 none
    int page;          // current page of the tab
    int pages;         // pages of the tab's list
    int count;         // entries of the tab's list
};
extern Order_Song order_song;

// Classic key panel highlight: the lit key (-1 none) and the lit key of the
// other icon row. KX20_Show_Light_Ico lights key `index` of the panel of input
// kind `kind`; a negative index only puts the lit key back to plain.
extern int g_old_light_index;
extern int g_old_other_light_index;
void KX20_Show_Light_Ico(int kind, int index);

constexpr int kBackIcons = 8;  // entries of the back-icon pack
// Layout of the third-generation singer page; tiles is the number of singer
// tiles on one page (0 until the page's pictures are loaded).
struct Singer_Layout {
    int tiles;  // at most 12
    Pair_3th tile[12];
    Rect_3th rect[2][12];
    Rect_3th page_rect;
    VGA_Surface image[2];
    VGA_Surface page[3];    // 1280 x 450 page buffers
    VGA_Surface photo[12];  // 132 x 172
    int opt_count;          // at most 11
    Pair_3th opt[11];
    VGA_Surface opt_image[11][2];
    Pair_3th bar;  // letter bar: X, Y
    Pair_3th letter[26];
    VGA_Surface bar_image[6];
    VGA_Surface letter_image[26];
    // Back-icon pack: entry 0 is the go-back icon (back, back_image); the main
    // page shows entries 1.. (back_more[i - 1]; entry 1 the super-search key).
    int back_count;  // 1..kBackIcons
    Pair_3th back;
    VGA_Surface back_image[2];
    Pair_3th back_more[kBackIcons - 1];
    VGA_Surface back_more_image[kBackIcons - 1][2];
};
extern Singer_Layout singer;
// Requests mood sound n (1..4).
void proc_qifen(int n);
// Ends a mood sound: a request still settling is waited for (about 1 s at
// most, the player may never take it), then the second audio path is stopped.
void Stop_Mood_Sound();
// Ends a running scene sound: the TV notices cleared and the item restarted
// without it. False when none played.
bool End_Scene_Sound();
// Scene sound `scene` (1..6) chosen; when its file is there (true) the item
// restarts with it, the TV notices cleared first when `clear_tv`.
bool Start_Scene_Sound(int scene, bool clear_tv);

// Screen model: the current screen's Init (also its identity) and the main page's Init.
extern void (*KX20_CUR_INIT_PROC)(int);
void vga_3th_init_main(int mode);
// Favourites member logged in (1).
extern volatile uint8_t g_registration_flag;

// Classic interface: the pointer drawn on the display, a 32-pixel text in a
// message slot (empty text: erased), the end of a row preview, the preview tip
// (0 remove, 1 show, 2 follow) and the end of the flying-row animation (1).
void KX20_show_mouse();
void KX20_show32font_strings(int x, int y, const char* text, int slot, int mode);
void Preview_Exit();
void Disp_preview_tip(int mode);
void Song_Select_Move_Proc(int flag);

// Per-turn pointer status of the touch screens: low four bits 9 press, 8 release or move.
extern volatile int g_msflag;
// Classic list slide pages: the current page and its two neighbours.
extern VGA_Surface* g_slide_Page_Current;
extern VGA_Surface* g_slide_Page_UP;
extern VGA_Surface* g_slide_Page_DN;
// The singer page's search button (the pinyin letter bar lies beside it).
extern NEXUS_Rect g_singer_search_button_rect;

// ---- Classic interface: the touch driver's classic half ---------------------------
// One turn of the classic interface: the point of this turn (kind 1 touch, 2
// mouse, 0 none) through the screen handlers, then its timers and animations.
void Touch_Classic_Turn(int kind);
// Forgets the classic half's state (a new start: the main screen is installed again).
void Touch_Classic_Reset();
// Paging speed of a list slide from the finger's first horizontal move (px).
int Classic_Slide_Speed(int start_x);
// Press, slide and item state of the classic screens.
// (The page bar's and the preview window's words are the touch lists'.)
extern volatile int g_slide_flag, g_item_index, g_item_index_bak, g_item_range_bak;
extern volatile int g_mouse_release_flag, g_slide_area_flag_bak;
extern volatile int g_mouse_move_dist, g_begin_slide_start_x, g_begin_slide_flag, g_First_direction;
extern volatile int g_collection_tmp_index, g_registration_mode, g_singer_change;
extern volatile int g_other_pop_flag;  // the classic Other pop-up is open
extern volatile uint32_t g_drinks_tip_time_out;
extern uint64_t g_Slid_time_start;
// Classic screens and their actions (their module draws them).
void KX20_Proc_Common_Mouse();
void KX20_Proc_Common();
void KX20_VGA_Proc_Main();
void KX20_VGA_Proc_Singer1();
void KX20_VGA_Proc_Inquery();
void KX20_VGA_Proc_Collection();
void KX20_VGA_Select_Song(int entry, int mode);
void KX20_VGA_Proc_Inquery_Song(int entry, int mode);
void KX20_VGA_Collection_Add(int song);
void KX20_VGA_Init_Collection(int mode);
void Show_Inquery_SongList(int mode);
void KX20_Check_HandWrite_Time();
// Pen capture of both touch interfaces' writing boxes, run every turn while one is open.
void KX20_VGA_Proc_Handwrite_Mouse();
void kx20_vga_slide(int speed);
void drinks_clean_show32();
