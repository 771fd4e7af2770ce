// Batch add by a list file on a stick or a disc, and the stick's directory
// browser that the batch add and the batch delete share.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "catalogue/catalogue.h"

// One browser row: the display name and the directory's full path.
struct BatchDirEntry {
    char name[18];
    char path[256];
};
static_assert(sizeof(BatchDirEntry) == 274, "BatchDirEntry is 274 bytes");

#define USB_LIST_DIR_SIZE 256
extern BatchDirEntry USB_LIST_DIR[USB_LIST_DIR_SIZE];
// Main thread only: entries in use, the highlighted one, and 0 add, 1 delete,
// -1 while no browser is open.
extern int usb_dirlist_total_count, usb_dirlist_curIndex, usb_AddDel_flag;

// Lists a directory's subdirectories, or for "/mnt" the song disks a stick may hold.
void USBSong_Get_DirList(const char* path);
// 0 the whole browser page, 1 the rows only.
void USBSong_DirShow_Menu(int mode);
// The browser's key loop; returns once the browser is left.
void USBSong_Key_response();
// A browser display name: up to 16 bytes and "/", a longer name cut on a
// character boundary and ended with dots at byte 16.
void USBSong_Display_Name(const char* name, char out[18]);

// The messages of a batch and its browser, each published as the step
// "batch add notice" (a the notice, b the record's ordinal or 0) as it shows.
enum BatchNotice {
    kNoticeNoRoom = 1,    // no disk with more than 1024 MB
    kNoticeReadError,     // no memory for the records
    kNoticeListFail,      // the list cannot be read
    kNoticeNotDance,      // a wav file for a record without a dance type
    kNoticeDirError,      // the source directory cannot be read
    kNoticeCopyFail,
    kNoticeNoData,
    kNoticeNeed,          // no disk holds the total
    kNoticeReadSongFail,
    kNoticeWriteSongFail,
    kNoticePlugIn,        // the stick has gone
    kNoticeCancelRecord,
    kNoticeNoUsbList,     // no list file in the highlighted directory
    kNoticeListWriteFail, // the song's record could not be appended
};

#define BATCH_ADD_RECORDS 900
// Whole records of `length` bytes into records, at most 900: 1 read, 2 a record
// without CR LF (the ones before it stay), 0 the file cannot be opened.
int ReadADDSongTxt(const char* path, int* count, void* records, int length);
// The batch from the disc (source 0) or from the highlighted directory of
// stick /mnt/net<source>. Ends on the add/delete page.
void BatchAddSong_Analysis(int8_t source);

// ---- The matching of song files to list records.
// Record states.
constexpr uint8_t kBatchInvalid = 0, kBatchNew = 1, kBatchKnown = 2;
// The 8-digit number of a record of a 65- or 173-byte list; false when its digits are not all digits.
bool BatchAdd_Number(const char* record, int length, char out[9]);
// Per record: kBatchInvalid, kBatchNew, or kBatchKnown when the catalogue holds its number.
void BatchAdd_States(const char* records, int count, int length, const SongData* songs, int total, uint8_t* states);
// Name table: 13 bytes a record, the matched file name and at byte 12 the wav refusal.
constexpr int kBatchNameSlot = 13;
// Matches one directory entry to the first free record it names. A wav file
// refuses the records it reaches whose dance-type byte is unset (refused(i) for
// each) and goes on. The matched record, or -1.
template <typename Refused>
int BatchAdd_Match_Name(const char* file_name, const char* records, int count, int length, const uint8_t* states,
                        int overwrite, uint8_t* names, Refused&& refused);
// True when the extension after the last dot is one of the song kinds; wav tells whether it is wav.
bool BatchAdd_Song_Extension(const char* file_name, bool* wav);

template <typename Refused>
int BatchAdd_Match_Name(const char* file_name, const char* records, int count, int length, const uint8_t* states,
                        int overwrite, uint8_t* names, Refused&& refused) {
    bool wav = false;
    if (!BatchAdd_Song_Extension(file_name, &wav)) return -1;
    const int digits = length == 65 ? 5 : 8;
    const char* dot = file_name;
    for (const char* p = file_name; *p; ++p)
        if (*p == '.') dot = p;
    if (dot - file_name != digits) return -1;
    const int dance_at = digits == 5 ? 45 : 133;
    for (int i = 0; i < count; ++i) {
        if (states[i] == kBatchInvalid || (states[i] == kBatchKnown && overwrite != 1)) continue;
        uint8_t* slot = names + size_t(i) * kBatchNameSlot;
        if (slot[0]) continue;
        const char* record = records + size_t(i) * size_t(length);
        bool same = true;
        for (int d = 0; d < digits && same; ++d) same = record[d] == file_name[d];
        if (!same) continue;
        const char dance = record[dance_at];
        if (wav && (dance == 0 || dance == ' ')) {
            slot[12] = 1;
            refused(i);
            continue;
        }
        for (int c = 0; c < digits + 4; ++c) slot[c] = uint8_t(file_name[c]);
        return i;
    }
    return -1;
}
