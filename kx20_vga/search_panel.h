// Search panels of the touch song lists and the singer page: the method strip
// above the list, the panel each strip icon opens (pinyin keys, word counts,
// handwriting, strokes) and the shared frame that opens, switches and closes
// them. Everything runs on the main loop inside the touch driver's turn.
#pragma once

#include <stdint.h>

#include "kx20_vga/kx20_vga.h"
#include "vga/vga.h"

// ---- The panel record ---------------------------------------------------------
constexpr int kSearchEntries = 35;  // entries a panel pack may hold
constexpr int kSearchLooks = 3;     // normal, pressed or greyed, unused
constexpr int kStripIcons = 5;

struct SearchPanelState {
    int msg_x, msg_y;  // anchor of the panel's message line
    // The open method (0 option menu, 1 pinyin, 2 word count, 3 handwriting,
    // 4 strokes); -1 while the strip's pack is missing, 1 once it loaded. It
    // keeps its value after a panel closes.
    int cur_index;
    int cur_total;  // entries of the open panel's pack, entry 0 the frame
    // Strip icons 0..4 normal, then 5..9 highlighted; where each is drawn (a)
    // and where a touch selects it (b).
    VGA_Surface method_icon[2 * kStripIcons];
    Pair_3th method[kStripIcons];
    Rect_3th strip_rect;  // (265, 0, 870, 111)
    VGA_Surface strip;
    // Look s of entry j at slot s * cur_total + j; the frame has look 0 only.
    VGA_Surface panel[kSearchLooks * kSearchEntries];
    // Display and touch rects; entry 0 absolute, the others from entry 0's x, y.
    Rect_3th icon_d[kSearchEntries];
    Rect_3th icon_c[kSearchEntries];
    // Strip press state: the icon pressed (-1 none) and the icons drawn lit.
    int press_index;
    uint8_t method_lit[6];
};
extern SearchPanelState search;

// A panel closed during this turn: the touch that closed it does nothing else.
extern uint8_t g_just_search_esc;

// ---- Frame --------------------------------------------------------------------
// The strip's per-turn handler: mode 0 from the list screens' handlers, 1
// while a panel is open. The first three arguments name the caller for the log.
void norvo_VGA_3th_Search_method_impl(const char* file, int line, const char* function, int mode);
#define norvo_VGA_3th_Search_method(mode) norvo_VGA_3th_Search_method_impl(__FILE__, __LINE__, __func__, (mode))
// KX20_CUR_PROC_MOUSE while a panel is open (others compare by address).
void VGA_3th_Search_proc();
void norvo_VGA_3th_Search_proc();
// Closes the open panel (KX20_ESC_PROC while one is open; the argument is ignored).
void VGA_3th_Search_esc(int unused);
// The same close; false when the open method has no area to give back (the close stops there).
bool Search_Close_Panel();
// Where the option menu (method 0) shows on this screen.
Rect_3th Search_Menu_Rect();
// Masks of possible next keys of the current song result for the input kind.
void Proc_Song_mask_bit();
// Paging reset after a new song result: page 0 into the current slide.
void show_search_song_page();
// Its slide part: page 0 drawn, no 3D effect, the ready step asked to show it.
void Search_Reset_Slides();
// A transient tip still counting down goes at once (its area from the composition).
void Search_Cancel_Tip();
// The panel's message (text `text` of the message table) at (x, y) for 500 ms.
void Search_Show_Message(int text, int x, int y);
// The song screens rebuild the neighbour pages after a panel closes.
bool Search_On_Song_Screen();
bool Search_On_Singer_Page();

// ---- Packs and drawing --------------------------------------------------------
// Mode 0 (keep 0) loads the pack of cur_index 1..4: 1, or 0 when it cannot be
// opened or is damaged; other cur_index values or keep != 0 load nothing and
// give 1. Mode 1 frees the panel icons.
int VGA_3th_Search_surface(int mode, int keep = 0);
// -1 restore the area under the panel, 0 the strip, 2 open with the zoom,
// 3 redraw, 4 the cloud-songs screen's strip.
void norvo_show_search_icon_impl(const char* file, int line, const char* function, int mode);
#define norvo_show_search_icon(mode) norvo_show_search_icon_impl(__FILE__, __LINE__, __func__, (mode))
// Greys the open panel's keys by the current mask (no refresh).
void show_mask_search_icon();
// The input line of the open panel; refreshed when update is 1.
void VGA_3th_Search_input_disp(int update);
// Look `look` of panel entry `entry` at the frame's position plus its display
// rect (the frame itself over the composition).
void Search_Draw_Entry(int entry, int look, bool refresh);
// Where entry j shows and where it is touched on the screen (entry 0 the frame).
Rect_3th Search_Display_Rect(int entry);
Rect_3th Search_Touch_Rect(int entry);
// The first entry 1..last (at most the pack's last) whose touch rect holds the pointer, -1 none.
int Search_Entry_Under_Pointer(int last);

// ---- Keys ----------------------------------------------------------------------
void VGA_3th_Search_Pingyin();
void VGA_3th_Search_bihua();
void VGA_3th_Search_zibu();
// Stroke classes 1..5: digit and the GBK symbol shown for it.
struct Bihua_Key {
    char digit;
    uint8_t symbol[2];
};
extern const Bihua_Key bihua_table[5];
// KX20_CUR_PROC_MOUSE of the super search's input panel, whose stroke keys
// edit the input only (compared by address).
void VGA_3th_Super_Search_input_proc();
// Runs the super search over its input and opens its results.
void VGA_3th_Super_Search_init();

// ---- Handwriting ---------------------------------------------------------------
void VGA_3th_Search_shouxie();
void VGA_3th_Check_HandWrite_Time();
// 0 space, 1 backspace, 2 clear, 3 the best candidate, 5..12 candidate cell 0..7.
void VGA_3th_Search_shouxie_input(int action);
// The eight candidate cells; mode 3 without refresh.
void VGA_3th_Search_shouxie_disp_Norvo(int mode);
extern int hand_x1, hand_y1, hand_x2, hand_y2;  // the writing box, screen pixels
extern uint16_t g_wResult[21];                  // candidates, lead byte low
extern int32_t alDistance[11];
extern int64_t g_handwrite_timeout;  // Host_MonotonicMs of the last pen point
extern int g_save_back;              // the box's background is saved in g_handwrite_buf
extern int oldx, oldy;               // the pen capture's previous point
