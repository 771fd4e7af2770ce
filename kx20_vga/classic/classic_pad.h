// Classic list screens: the hit-test and the action of everything on a list
// screen that is not a row action or the common bar (page buttons and bar,
// back, the pad tabs and the keys of the input pads), and the handwriting pad.
#pragma once

#include <stdint.h>

// ---- Page operations and input pads ---------------------------------------------
// The hit-test after the screen's own: sets g_item_range / g_item_index (range 1
// row items, range 2 the operations below) or leaves them untouched.
void KX20_VGA_Song_List_Page_Operation();
// The action of a range-2 item: edits the input, switches pads, jumps pages or
// goes back, then rebuilds the list of `searchtype` and draws the page.
void KX20_VGA_Song_List_Page_Operation_Switch_Or_Search(int item, int searchtype);

// Hit geometry (boxes x0, y0, x1, y1 hit strictly inside; rows x, top, 0, bottom).
extern const int16_t VGA_SongList_P[11][4];
extern const int16_t VGA_ESC1_Position[4];
extern const int16_t VGA_Blank_Del_Clear[3][4];
extern const int16_t VGA_Navigation[5][4];
extern const int16_t VGA_SongStroke_P[5][4];

// ---- Handwriting pad -----------------------------------------------------------------
extern int g_handwrite_words_page_flag;  // 0: candidates 0..4 on show, 1: 5..9
// One pen point of this turn at the pointer; status is the turn's mouse status
// (bit 0 pressed). Used by the classic pad and the search panels.
void Handwrite_Pen(int status);
// The trace holds a character: the pen rested over a second, or the trace is full.
bool Handwrite_Trace_Due();
// The saved pad picture back over the ink.
void Handwrite_Erase_Ink();
// Closes the trace, empties it and recognises it into g_wResult / g_handwrite_words_count.
void Handwrite_Recognise();
// The bytes a candidate code (lead byte low) enters the input as: 0, 1 or 2.
int Handwrite_Candidate_Bytes(uint16_t code, char out[2]);
// Length of the last character of s[0..len): 2 for a GBK pair, found from the start.
int Handwrite_Last_Char_Bytes(const char* s, int len);
// Candidate i (0..9) is one of the last recognition's.
bool Handwrite_Candidate_Shown(int i);
// Candidates first..first+4 drawn in the five candidate boxes (empty past the last one).
void Classic_Show_Candidates(int first);
