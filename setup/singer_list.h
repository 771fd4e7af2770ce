// The singer working copy of the setup menu's singer editors: singer_kx20.txt
// of every mounted disk read into one array (invalid records, repeated codes
// and repeated names dropped, file order kept), changed record by record and
// written back as the main disk's file on save. The catalogue itself is
// rebuilt from the file when the menu closes. Main thread only.
#pragma once

#include <stdint.h>

constexpr int kSingerCopyMax = 19000;
constexpr int kSingerSlot = 21;       // slot width; a record is its first 17 bytes
constexpr int kSingerRecordLen = 17;  // code (4), name (10), initial, CR LF
constexpr int kSingerCategories = 7;  // items 1..7 of the category menu

// Slot k holds record k; g_TotalSinger counts them while the menu is open.
extern char TVSetup_SingerArray[kSingerCopyMax][kSingerSlot];
extern uint8_t g_Setup_SongData[68];

// Loads the copy from the disks' files, with the loading message.
void TVSetupReadSingerTxt();
// The load itself, without drawing.
void Singer_Copy_Load();
// Whether a category character belongs to category item c (1..7).
bool Singer_In_Category(char code, int c);
// A new singer of category item c with the 10 name bytes (NUL ends the name):
// its slot, or -1 when the category is full.
int Singer_Copy_Insert(int c, const char* name);
// The first record named old10 (any category) gets new10: false when none.
bool Singer_Copy_Rename(const char* old10, const char* new10);
// The first record of category c named name10 goes: false when none.
bool Singer_Copy_Remove(const char* name10, int c);
// Two records of category c found by name exchange their slots.
bool Singer_Copy_Exchange(const char* a10, const char* b10, int c);
// Writes the copy as /mnt/vod_tarn/singer_kx20.txt: 0, or -1 with the file as it was.
int Singer_Copy_Write();
// The list's backup taken when the maintenance page is drawn, and the discard
// that puts it back (the replaced list kept as singer_kx20_org.txt): 0 or -1.
int Singer_Copy_Backup();
int Singer_Copy_Restore();
// 1 when a song with the 8-character number is in the catalogue (its record
// and private volume are then taken), else 0.
int Find_SongExist(const char* number);
