// The setup menu's catalogue menus: page 2 (add and delete songs), page 3
// (data maintenance) and page 49 (a song's private volume), with the key
// branches of the song-import pages shown inside the menu (35, 560, 565).
#pragma once

#include <stdint.h>

extern int TmpSongCount;  // the catalogue size when page 2 was last drawn
extern uint8_t FindSong_Flag;  // page 49: the typed number was found
extern char TVSetup_SongNOVolume[4];

void Show_AddDelSong_Menu();
void Show_SongDataMaintain_Menu();
void Show_SongVolumeAdj_Menu();
// Page 51: the song information editor.
void Show_SongInfo_Menu();
// The keys of pages 2, 3, 35, 560 and 565, and of page 49: true when taken.
bool Data_Menu_Key(uint8_t key);
bool Song_Volume_Key(uint8_t key);
// The 8-digit song number of pages 51 and 565 typed into the yellow box at
// (315, 170): a digit (true once the eighth is in), Delete, and "No song!!"
// for a second for a number the catalogue lacks, the box then emptied.
bool Setup_Number_Box_Digit(uint8_t key);
void Setup_Number_Box_Delete();
void Setup_Number_Box_Unknown();
