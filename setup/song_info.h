// The song information editor (pages 51 and 816).
#pragma once

#include <stdint.h>

#include "catalogue/catalogue.h"

extern char Song_Info_SongNo[9];
extern char Song_Info_SingerWord[6];
extern char Song_Info_SongWord[11];

void Show_SongInfo_Menu();
// The text buffers from g_Setup_SongData.
void Copy_SongInfo();
// Page 816, sub-page 1, 2 or 3.
void Show_Extracted_SongInfo(int sub);
// A digit (or key 7) for the focused text field.
void Proc_SongInfo_InputMethod(uint8_t key);
void Proc_SongInfo_BackSpace();
void Save_SongInfo();
// The changed record s (formerly old) into every list file holding the song.
void Song_Info_Write_Lists(const SongData& old, const SongData& s);
// The keys of pages 51 and 816: true when taken.
bool Song_Info_Key(uint8_t key);
