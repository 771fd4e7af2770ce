// Song import and USB media.
#pragma once

#include <stdint.h>

#include <atomic>

// The main thread sets them; the player and next-song threads read and move them.
extern std::atomic<int32_t> g_USB_Mode;  // 0 off, 1 video, 2 pictures, 3 music, 4 directory mode

// USB media mode's file list: 256-byte paths, 10 files a page.
#define USB_FILE_LIST_SIZE 1000
extern char g_USB_file_list[USB_FILE_LIST_SIZE][256];
extern std::atomic<int> g_USB_file_count, file_index, file_page;

// USB import list: 281-byte entries (display name, suffix text at 18, path at
// 23, selected at 279, byte 280 non-zero: a directory, not to be played), 6
// entries a page. The next-song thread reads the entry under the cursor.
#define USB_LIST_SIZE 256
extern uint8_t USB_LIST[USB_LIST_SIZE][281];
extern std::atomic<int> usb_copy_flag, usb_list_total_count, preview_npage, OSDSongCursorIndex;
// The entry under index copied out under the list's lock; false when none.
bool USB_List_Entry_Copy(int index, uint8_t out[281]);
// 1 when a playable file was found from file_index on, else 0.
int SearchAvailableFile();
// Copies a rectangle of the detail record page's saved area (115, 110,
// 510 x 315) back onto the TV surface; 550 when it copied, else x.
int Record_Detail_Restore_OSD(int x, int y, int width, int height);
// Keys while a song import owns them.
void Proc_AddDelSong_IR(uint8_t key);
// The USB media mode on a mount point; returns when it is left.
void Proc_USBMode(const char* mount_point);
// Starts the preview of the USB entry under the cursor, or with no import
// open on the add/delete page the add-song video.
void QVUSB_Preview_Song();

// Smart-delete page of the setup menu (SetupPageFlag 35): the list method
// chosen (1..4), 1 picking / 4 reviewing marks / 5 the delete history, the
// songs marked (at most 200), 1 once a deletion ran.
extern volatile uint8_t new_delete_method, new_delete_flag, new_delete_process;
extern volatile uint16_t delete_list_select;
void QVDelete_Show_Menu();
void QVDelete_Show_NoListMsg(int kind);  // 1 no singer, else no data
void QVDelete_Show_SelectCount();
void QVDelete_Show_Double_Line(int row);
// Further screens and actions of the smart-delete page: the explanation, the
// process menu, the deletion of the selected songs, the copy of the delete
// list (0) or history (1) to a disk, the history record and the space summary.
void QVDelete_Show_Help();
void QVDelete_Run_Process_Menu(int flag);
void QVDelete_Execute_List();
void QVDelete_Output_List(int flag);
void QVDelete_Record_SongTxt();
void QVDelete_Calculate_Total_Space();
// Puts back a part of the rectangle Record_Review_Org_Save_OSD saved last.
void Record_Review_Org_Restore_OSD(int x, int y, int width, int height);
extern volatile int delete_historylist_count;
// The smart-delete page's copy state and the songs marked in its review.
extern volatile uint8_t list_output_process;
extern volatile uint16_t list_select_restore;
// Input fields of the import pages: the multi-tap timer ends a letter there.
extern volatile int USER_INPUT_STATUS, INPUTMODE_SELECT_STATUS, symbol_count;
// Draws (1) or erases (0) the text cursor of the import's input fields.
void QVCopy_Show_Cursor(int draw, int unused);

// ---- The import and delete procedures the setup menu's add/delete page starts.
// Batch add (USB sticks, disc) and batch delete by list files, USB recording.
void Proc_USBAddSong();
void Proc_USBDelSong();
void Proc_DVDAddSong();
void Proc_DVDDelSong();
// Opens the USB import (0) or goes back to its selection page (1): 0 when shown.
int QVUSB_Record_Main(int again);
// Ends a disc import: the video windows and the add/delete page restored.
void QVCopy_Exit_Process(int unused = 0);
// The two-step red band telling that no USB stick is mounted.
void Show_NoUSB_Msg();
// Smart delete: the delete history and its clearing.
void QVShow_DeleteHistory_List();
void QVClean_DeleteHistory_List();
// Delete by number (page 565) and its confirmation of catalogue record index (560).
void Show_NumDelSong();
void Show_SureDelSong(int index);
// The song's records out of the disks' list files (and its delete-history
// entry on page 560): 0, or -1 when a list could not be rewritten (it keeps its
// old records). Its media files off every disk: 0, or -1 when one stayed.
// With a replacement, the number's records in that disk's song list of the
// record's length give way to the record in the same rewrite (tried: that
// list was there; written: the rewrite went through).
struct ListReplacement {
    int disk;
    const char* record;
    int length;
    bool tried, written;
};
int Delete_HDD_Songtxt(const char* number, ListReplacement* replacement = nullptr);
int Proc_NumberDeleteSong(const char* number);

#include "import/picture_show.h"
