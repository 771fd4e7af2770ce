// Favourites of the third-generation touch interface: the member login pop-up,
// the favourites screen (a member's favourites beside the ordered and played
// songs), adding and deleting favourites, the pop icon of a card or list row,
// and the tip line's timer.
#pragma once

#include <stdint.h>

#include "kx20_vga/kx20_vga.h"
#include "vga/vga.h"

struct SongData;

// State of the favourites screen and of its login pop-up.
struct Favor_Screen {
    uint8_t state[32];  // cleared at the end of each opening
    int mode;           // button pack shown: 0 delete, 1 select, 2 add (the screen runs in 1)
    int tab;            // 0 ordered songs, 1 played songs
    Rect_3th login_frame;
    // Button pack of the mode: touch rect (a) and drawing rect (b) per line; picture i sized by b[i].
    Pair_3th button[15];
    VGA_Surface button_image[9];
    // Tab pack of the tab (y moved up by 5); 7 pictures sized by the drawing rects.
    Pair_3th tab_rect[18];
    VGA_Surface tab_image[7];
    // Pinyin keys (y moved up by 5): a the display rect, b the touch rect.
    Pair_3th py[53];
    // Login pop-up: pressed mark per digit key, the typed mark, its pack.
    uint8_t key_marked[10];
    uint8_t typed;
    Pair_3th login[14];
    VGA_Surface login_image[14];
};
extern Favor_Screen collection;
extern VGA_Surface favor_largepy[53];  // 0..51 the enlarged letters, 52 the background under the one shown
extern VGA_Surface favor_order_allpy_light;

// Login input (digits typed, at most 11) and the pop-up's state.
extern char g_VGA_Input1[21];
constexpr Rect_3th kLoginNumberBox{460, 184, 264, 48};
extern void (*KX20_ESC_PROC_tmp_bak_favor)(int);
extern int g_pop_index;             // row whose pop icon is open or whose add waits for a login; -1 none
extern int g_collection_save_flag;  // 2 while a batch of adds runs
extern int g_favor_save_flag;       // 1 while a deletion is not yet written

// ---- Login pop-up ---------------------------------------------------------------------
void VGA_3th_Init_FavorLogin(int ignored);
void VGA_3th_FavorLogin_Proc();
int VGA_3th_Favor_Login_Num();
int VGA_3th_Favor_Login_Key();
void VGA_3th_FavorLogin_esc(int back);
void VGA_3th_FavorLogin_esc_2();

// ---- Favourites screen ----------------------------------------------------------------
void VGA_3th_Init_Favor(int ignored);
void VGA_3th_Favor_Proc();
void VGA_3th_MyFavor_esc(int ignored);
// Pack loaders: 0 create and load, 2 load into the surfaces there, 1 free.
void VGA_3th_Favor_buf_read(int mode);
void VGA_3th_Favor_order_read(int mode);
int VGA_3th_Favor_py_read(int mode);  // -1 without favor_pingyin.pcx
// 0 the page shown afresh, 1 and 3 the previous page, 2 and 4 the next (3 and 4 not shown).
void VGA_3th_SongList_favor(int xmode);
void norvo_SongList_favor_set(VGA_Surface* s, int card, const char* name, const char* singer, const char* number,
                              char language, int colour);
// key > 0 a filter letter, -1 clears the filter, 0 only rebuilds.
void VGA_3th_Favor_backspace_key(int key);
void VGA_3th_Favor_disp();
void VGA_3th_Favor_up_key();
void VGA_3th_Favor_dn_key();
void VGA_3th_Favor_order_UP();
void VGA_3th_Favor_order_DN();
void VGA_3th_Favor_orderPage();
void VGA_3th_Favor_playedPage();
// The order list of the tab rebuilt (letter py_input), page `how` of Show_OrderSong_list_3th drawn.
void VGA_3th_Favor_order_show(int how);
void norvo_VGA_3th_display_favorite_register(int refresh);
int vga_3th_favor_row_rect(int row, Rect_3th* out, Rect_3th* slide);

// ---- Editing -----------------------------------------------------------------------------
void VGA_3th_Collection_Add(int index);
void VGA_3th_Favor_order_addPAGE();
void VGA_3th_Favor_order_addALL();
void KX20_VGA_Favor_del_3th(int record);
// Opens the pop icon of card `row` (touch rect r) on the favourites screen.
void VGA_3th_Favor_pop_open(int row, const Rect_3th& r);
void norvo_VGA_3th_pop_icon_proc();
// The tip of an add: at (100, 70) on the favourites screen, above the list elsewhere.
void VGA_3th_Favor_tip(const char* text);
// Entry `message` of the interface's message table in the interface language.
const char* VGA_3th_Other_Text(int message);

// ---- Main-page services --------------------------------------------------------------
void vga_3th_timer_main();
constexpr int64_t kTipShowMs = 3000;
// Clock of the tip line (monotonic milliseconds).
int64_t VGA_3th_Tip_Clock();
