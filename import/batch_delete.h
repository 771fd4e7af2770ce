// Batch delete by a delete list, and the readers behind it.
#pragma once

#include <stdint.h>

// Deletes the songs of a delete list (digits 5 or 8 per line) in passes of 100
// numbers: 1 when read, 0 when it cannot be opened, -1 when read but a list
// could not be rewritten (that list keeps its old records).
int ReadDelSongTxt(const char* path, int digits);
// The batch delete page on del_song_8.txt, else del_song.txt, of a directory
// (null: none chosen). ReadDelSongTxt's result.
int Batch_Delete_From(const char* directory);
// Source 0 the disc in /mnt/cdrom, else the directory chosen in the stick's browser.
void BatchDeleteSong_Analysis(int8_t source);
// g_TotalSong moved by delta under the catalogue lock, as a batch adds or
// deletes a song.
void Batch_Change_Total(int delta);
// A message centred at ty in a red box (x1, y1)-(x2, y2) for ms, the area
// saved before and put back after.
void Batch_Red_Message(int x1, int y1, int x2, int y2, int ty, const char* text, int ms);
// The directory the stick's browser has highlighted, or null.
const char* USB_List_Dir_Selected();
