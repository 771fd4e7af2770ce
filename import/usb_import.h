// Song import pages: the page state, the key dispatcher, the source list and
// its preview, the fast and detail record pages and the copy run.
#pragma once

#include <dirent.h>
#include <stddef.h>
#include <stdint.h>

#include <functional>

#include "catalogue/catalogue.h"
#include "disc/disc.h"

// ---- Page state (main thread, except where atomic).
extern volatile int preview_tpage, songinfo_page, songinfo_tpage, record_active_page, record_all_page;
extern uint8_t sel_word;  // 1 while a candidate list is shown
extern char pre_path[256];
extern volatile long long now_up_hd_size;

// USB source list entry fields.
constexpr int USB_ENTRY_NAME = 0, USB_ENTRY_SUFFIX = 18, USB_ENTRY_PATH = 23, USB_ENTRY_SELECTED = 279,
              USB_ENTRY_DIRECTORY = 280;
// Empties the USB list (entries and sizes).
void QVUSB_Clear_List();
// each(name, full path) for the entries of an open directory other than "."
// and "..", while more() holds; an entry whose path needs more than 255 bytes
// is skipped.
void QVUSB_Each_Entry(DIR* dir, const char* path, const std::function<bool()>& more,
                      const std::function<void(const char* name, const char* full)>& each);
// Appends the entries of a directory ("/mnt": the source disks).
void QVUSB_Get_List(const char* path);
// The display name of a file or directory name (text before the first '.', long
// names cut to whole characters and ".." up to byte 16).
void QVUSB_Display_Name(const char* name, char out[18]);
// The first importable suffix found in a name (without its dot), or null.
const char* QVUSB_Match_Suffix(const char* name);
void QVUSB_Show_List(int page);

// ---- Pages and the target disk.
// "DVD", "VCD" or "USB" by the source kind.
const char* QVCopy_Kind_Text();
// A short message on a red box (x1, y1)-(x2, y2), text at (tx, ty), kept for
// ms and then the box's pixels put back.
void QVCopy_Red_Message(int x1, int y1, int x2, int y2, int tx, int ty, const char* text, int ms, bool big = false);
int QVShowPictureInTv(const char* path);
int QVGet_More_Space_Left_HDD();
// Free MB of disk /mnt/net<disk>, or -1 when it does not answer.
long long QVCopy_Free_MB(int disk);
// The import's target disk: the master disk when it answers, else the first
// other disk the search finds room on (now_copy_to_up_hdd 1); its free MB go to
// copy_disc_now_hd_size. False when there is none.
bool QVCopy_Find_Target_Disk();
void QVCopy_Check_Message();
void QVCopy_Preview_Page(int first);
void Proc_Preview_Input(uint8_t key);
int QVUSB_Exit_Process();
void Show_SaveData_Msg();
void Record_Review_Org_Save_OSD(int x, int y, int width, int height);

// ---- Record pages.
void QVCopy_Init_Input_Val();
void QVCopy_FastRecord_Message();
void QVCopy_Get_SongNo();
void QVCopy_DetailRecord_List(int first);
void Proc_DetailRecord_Show_Input(int focused);
void QVCopy_DetailRecord_Show_Input_Message();
void Proc_DetailRecord_IR(uint8_t key);
int Proc_DetailRecord_Chinese_Input(uint8_t key);
int QVCopy_Check_SongNo();
int QVCopy_Check_SongNo_Data();
void QVCopy_Reset_Record_Data(int force);
int QVCopy_Calculate_Cnt();
int QVCopy_Check_Clean_Word();
void QVCopy_Show_Input_Full_Msg();
void QVCopy_Show_Chinese_Input();
// The entry being edited on the detail page.
SongData* QVCopy_Current_Entry();

// ---- The copy run and its pages.
void QVCopy_Source_File();
void QVCopy_Process_View(const char* number);
void QVCopy_Show_SongInfo(int page);
