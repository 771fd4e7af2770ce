// Classic touch interface: the main screen, its seven category screens, the
// common bar, the preview tip and the list screens the categories open.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "catalogue/catalogue.h"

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
// The list screens' procedures (hit-test and action) and the screens they reach.
void KX20_VGA_Proc_Spare();
void KX20_VGA_Proc_Spare_Mouse();
void KX20_VGA_Proc_Language_Song_List();
void KX20_VGA_Proc_Language_Song_List_Mouse();
void KX20_VGA_Proc_Songtype_Slist();
void KX20_VGA_Proc_Songtype_Slist_Mouse();
void KX20_VGA_Proc_Movie();
void KX20_VGA_Proc_Movie_Mouse();
void KX20_VGA_Proc_Dance_Slist();
void KX20_VGA_Proc_Dance_Slist_Mouse();
void KX20_VGA_Proc_Top_Slist();
void KX20_VGA_Proc_Top_Slist_Mouse();
void KX20_VGA_Init_Played(int flag);
void KX20_VGA_Proc_Played();
void KX20_VGA_Proc_Played_Mouse();
void KX20_VGA_Init_Collection_Slist(int flag);
void KX20_VGA_Proc_Collection_Slist_Mouse();
void KX20_VGA_Init_Singer_Song_List(int flag);
void KX20_VGA_Proc_Singer_Song_List();
void KX20_VGA_Proc_Singer_Song_List_Mouse();
void KX20_VGA_Proc_Singer1_Mouse();
// Removes favourite `index` and redraws the favourites list on show.
void KX20_VGA_Del_Collection_List(int index);
// The favourites pop-up's hit-test and its close (installed as KX20_ESC_PROC
// while it is open); the screen beneath it kept for the close.
void KX20_VGA_Proc_Collection_Mouse();
void KX20_VGA_Esc_Collection(int);
extern void (*KX20_ESC_PROC_BAK1)(int);
extern void (*KX20_CUR_PROC_BAK1)();
extern void (*KX20_CUR_PROC_MOUSE_BAK1)();
extern int g_element_flag_bak1;
// Where a classic pop-up keeps the screen beneath: its three procedures and
// its planet flag. Taking installs the pop-up's procedures and stops the planets.
struct Classic_Beneath {
    void (**esc)(int);
    void (**proc)();
    void (**mouse)();
    int* element_flag;
};
void Classic_Popup_Take(const Classic_Beneath& keep, void (*esc)(int), void (*proc)(), void (*mouse)());
void Classic_Popup_Give_Back(const Classic_Beneath& keep);
// Fresh zeroed platform memory of `bytes` into *slot (the block before freed)
// with the skin's data file `name` (in the language's folder) read into its
// start, up to file_bytes; a missing or short file is reported and leaves the
// rest zero (transparent). False when no memory could be had.
bool Classic_Read_Sheet(void** slot, size_t bytes, size_t file_bytes, const char* name);
// Favourites key i (0..11) of g_malloc_point2, normal or lit, over the pop-up's panel.
void Classic_Draw_Favourite_Key(int i, bool lit);
// The pad of the list on show redrawn by its key mask (letters, word counts, digits).
void Classic_Redraw_Pad();
// A tip in text slot 2 at the tip position; the driver clears it after 3 s.
void Classic_Show_Tip(const char* text);
// The input line of the list on show (text slot 1 at the input position).
void KX20_Show_Input_Strings();
// The list's page and key mask saved with the inputs for the way back from a
// singer's songs (g_singer_reverse_search_flag).
extern int VGA_Current_Page_Bak;
extern uint32_t g_tmp_mask_bit_bak;
void Classic_Save_List_State();
// g_VGA_Current_tips from title row `row` in the interface language.
void Classic_Set_Title(int row);

// ---- Ordering from a row ---------------------------------------------------------
// Entries of the song's number in the play list, the playing one included.
int Classic_Times_Listed(const SongData& d);
// The tip after an order: the song's 8-character number and how often it is listed.
void Classic_Count_Tip(const char* number, int times, char* out, size_t size);
// The flying rows.
struct Select_Song_Move_Slot {
    int n, N;                 // steps left (0: free), steps in all
    int w, h, last_w, last_h;  // shrink of the frame now and of the one drawn last
    int16_t x, y, last_x, last_y;  // centres now and of the frame drawn last
    bool drawn;                // a frame was drawn (its place is erased on the next step)
    VGA_Surface picture;       // the row, 520 x 38
};
extern Select_Song_Move_Slot Select_Song_Move[32];
extern volatile int Select_song_move_flag;
extern void (*MOVE_SELECT_TMP)();
extern const uint8_t move_step_tbl[9];
void KX20_VGA_Proc_Inquery_Mouse();
// The touch driver's quiet turn: a redraw request of the ordered list is served
// (an Other pop-up over the list is closed first).
void KX20_VGA_Serve_Inquery();
// The played-list button of the ordered list (a box); its rows, page buttons and
// back button are the list screens' (classic_pad.h).
extern const int16_t VGA_Played_P[4];
// The Other pop-up: the toggle of bar button 6 (opens it, a page back to the
// main page, the main page closes it), its close, hit-test and actions.
void KX20_VGA_Init_Other(int flag);
void KX20_VGA_Esc_Other(int flag);
void KX20_VGA_Proc_Other_Mouse();
void KX20_VGA_Proc_Other();
// Lights icon `icon` of page `page` (the one lit before put back; negative: only that).
void KX20_Show_Light_Other_Ico(int page, int icon);
// Draws the pop-up: 0 opens it sliding in, 1 the main page in place, 2 slides it out.
void KX20_Show_Others(int mode);
// Icon boxes (x0, y0, x1, y1, ends excluded) of its pages and of its close icon.
extern const int16_t VGA_Pop_Main[5][4];
extern const int16_t VGA_Pop_Fuwu[5][4];
extern const int16_t VGA_Pop_Tiaoyin[7][4];
extern const int16_t VGA_Pop_Esc[1][4];
extern const int16_t (*const VGA_Pop_Qifen)[4];
extern const int16_t (*const VGA_Pop_Changjing)[4];
extern const int16_t (*const VGA_Pop_Dengguang)[4];
// Page k (1 main .. 6 lights): its icons, their count and the item of the first.
struct Other_Page {
    const int16_t (*icons)[4];
    int count, first_item;
};
extern const Other_Page kOtherPages[7];
// The icon of page `page` under (x, y), -1 none.
int Other_Icon_At(int page, int x, int y);
// The page's icon table and count on show; the screen beneath kept for the close.
extern const int16_t (*g_other_point_ico)[4];
extern int g_other_pop_count;
extern void (*KX20_ESC_PROC_BAK)(int);
extern void (*KX20_CUR_PROC_BAK)();
extern void (*KX20_CUR_PROC_MOUSE_BAK)();
extern int g_element_flag_bak;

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
