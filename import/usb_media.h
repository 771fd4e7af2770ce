// USB media mode helpers beside the interface of import.h.
#pragma once

#include <stdint.h>

// Pages of 10 entries of g_USB_file_list: count / 10, one more for a remainder.
extern volatile int g_USB_file_page;

// Adds the files of the current mode's kinds under path, recursively (the list
// is emptied first; at most USB_FILE_LIST_SIZE entries).
void SearchDirectory(char* path);
void SearchDirectory(const char* path);
// qsort order of the list: the 256-byte entries as unsigned bytes.
int cmp_file(const void* a, const void* b);
// Directory mode's page: 0 the current page and row, 1 the next page (row 0),
// 2 the previous page (row 9), other values the current page.
void Show_FileList(int type);
// The highlight one row down (1) or up (other values).
void Show_FileSelected(int direction);
// The extension the mode compares (its first four characters count): from a
// dot among the last four characters, else the last five, lower-cased.
void USB_File_Extension(const char* path, char out[8]);
// A list row's text: the path without its mount prefix (10 characters), a path
// of 50 characters or more only up to its 40th.
void USB_Row_Text(const char* path, char out[256]);
// The player takes the current entry: PlayStatus 2, the next-song key, the wait
// (about 2 s) for PlayStatus 0, then 500 ms. False when it did not start.
bool USB_Hand_Off();
// True for the ".jpg" and ".bmp" files of the list.
bool USB_Is_Picture(const char* path);
