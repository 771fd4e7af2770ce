// Pieces of the smart-delete pages shared by their key handling, the deletion
// and the export of delete lists.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

constexpr char kDeleteHistory5[] = "/mnt/net1/vod_tarn/del_historylist.txt";
constexpr char kDeleteHistory8[] = "/mnt/net1/vod_tarn/del_historylist_8.txt";

// MB counted by the last space calculation.
extern volatile uint32_t delete_total_space;

// One key of the remote or the panel, polled with 1 ms between looks.
uint8_t QVDelete_Wait_Key();
// The next key that is a or b.
uint8_t QVDelete_Wait_Keys(uint8_t a, uint8_t b);
// An entry of the page's texts on the yellow help bar or the red line.
void QVDelete_Help_Bar(int x, int entry);
void QVDelete_Warn_Bar(int x, int entry);
// A text centred on the red line.
void QVDelete_Warn_Text(const char* text);
// The space line with delete_total_space, as counted or as deleted.
void QVDelete_Show_Space();
// MB of the first file found of every selected, not deleted song.
uint32_t QVDelete_Selection_Space();
// Marks the selected songs deleted and removes their files on every disk; the songs.
int QVDelete_Remove_Selected();
// The deleted songs appended to the history and dropped from every disk's
// song lists: 0, or -1 when a file could not be written (it keeps its old bytes).
int QVDelete_Write_Records();
// One song list (5 or 8 digits) without the records of the sorted numbers;
// false when it could not be read or replaced (it stays as it was).
bool QVDelete_Rewrite_List(const char* path, int digits, const std::vector<std::string>& gone);
// Entries of the delete history: whole records of both files.
int QVDelete_History_Count();
// The delete-list lines of the selection (records from the third on, selected
// or deleted) or of the history: 5-digit and 8-digit numbers, each with CR LF.
void QVDelete_Selection_Lines(std::string& five, std::string& eight);
void QVDelete_History_Lines(std::string& five, std::string& eight);
// True when /mnt/net2 is mounted and is a stick (no song list or no song folder).
bool QVDelete_Stick_Present();
// Writes the lines to the stick's del_song.txt / del_song_8.txt, replacing
// them or appending whole lines: 0, or -1 (a list not written keeps its bytes).
int QVDelete_Write_Stick(const std::string& five, const std::string& eight, bool append);
