// Singer list maintenance pages of the setup menu (50, 801..807, 241).
#pragma once

#include <stdint.h>

#include "tv/tv.h"

// The list view shares the TV singer list's globals (SingerList, SingerListCount,
// SingerTPage, SingerNPage, SingerAPage, SingerCLimit): 96 names held at a time,
// twelve pages of eight.
constexpr int kSingerChunk = TV_CHUNK;
extern uint16_t NowPos;
extern uint16_t ADD_SINGERFLAG;
extern uint8_t Add_Position;

// Page 50 (the list's backup is taken first).
void Show_SingerInfo_Menu();
// Counts category c (1..7, 8 all) and holds the chunk SingerAPage of its names.
void TVSetupMake_SingerList(int c);
// A list page: move 0 the page shown, 1 the next, 2 the previous (wrapping).
void TVSetupMenuShow_SingerList(int c, int move);
void Proc_ModifiedSingerName();
void Proc_DeleSinger();
void Proc_AddSinger();
void Exchange_SingerPosition(uint8_t key);
void Cancel_SpareInput();
// The keys of pages 50, 241 and 801..807: true when the page took the key.
bool Singer_Page_Key(uint8_t key);
