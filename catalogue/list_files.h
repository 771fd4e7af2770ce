// Top lists and play counts, the public-play list, the favourites files and the
// in-place editing of list files.
#pragma once

#include <stdint.h>

#include <string>

struct SongData;

// ---------------------------------------------------------------------------
// Play counts (totaltop_8.txt) and the top lists built from them.
#pragma pack(push, 1)
struct TopRecord {
    char count[8];    // "%08lu"
    char number[8];   // the 8-digit song number
    char reserved;    // 16
    char crlf[2];     // 17-18
};
#pragma pack(pop)
static_assert(sizeof(TopRecord) == 19, "TopRecord is 19 bytes");

#define SONG_IN_TOTALTOP_MAXIMUM 1000
#define PLAY_LOG_MAXIMUM 10000   // numbers folded in by one rebuild
#define TOP_ALL_MAXIMUM 1000     // top_8.txt
#define TOP_PART_MAXIMUM 200     // top1_8.txt .. top6_8.txt

// Reads totaltop_8.txt: the records kept, 0 after creating an empty file, -1
// when it cannot be created.
int Open_TotalTop(TopRecord* records);
// Folds the play log into the records; 1 when it held a valid number.
int Proc_SongSN(TopRecord* records, int* count);
// Counts each of n log entries (9 bytes apart); the new record count.
int Proc_TopData(int n, const char* entries, TopRecord* records, int count);
int Search_no(const char* number, const TopRecord* records, int count);
// 0, or -1 with the old file kept.
int Write_TotalTop(const TopRecord* records, int count);
// Writes the seven top lists from records in cmp_top order; 0 when top_8.txt
// was replaced, -1 when nothing was written.
int Make_Top(const TopRecord* records, int count);
// Reads the old totaltop.txt (5-digit numbers); the records taken.
int read_total_top_5(TopRecord* records);
// Keeps a list file of at most 500 records: 1 already there, 2 the file cannot
// be read or written, 0 added.
int write_top_file(const char* path, const SongData* record);

// ---------------------------------------------------------------------------
// The 99999 list: up to 100 numbers of 8 digits, each terminated.
#define F9_MAXIMUM 100
extern char F9_TXT[F9_MAXIMUM][9];
extern int F9_Count;

// ---------------------------------------------------------------------------
// Favourites of one member in /mnt/vod_tarn/collection.
#define MEMBER_NUMBER_MAX 11
extern char g_Register_Number[16];  // the member logged in, as typed
// True for 1 to 11 ASCII digits: the only member numbers that name files.
bool Member_Number_Valid(const char* member);
void KX20_VGA_Make_Collection_List(const char* member);
// 0 when both files were written, -1 when one could not be (the list in
// memory stays as it is).
int KX20_VGA_Collection_Save();
// An add to the favourites in memory: refused when the list is full or holds
// the song's number. With `save` the files are rewritten at once and a song the
// disk did not take is taken back out (kNotWritten).
enum class Collection_Add { kFull, kListed, kAdded, kNotWritten };
Collection_Add Collection_Add_Song(const SongData& song, bool save);
// Favourite `index` out of the list, the later ones one place down (files untouched).
void Collection_Remove(int index);

// ---------------------------------------------------------------------------
// Fixed-length record files edited in place, records found by a key (offset,
// length) of the record. Each edit replaces the file whole: 0 (also when
// nothing matched), -1 when the file cannot be opened or the layout is not
// one of records, -2 when writing failed (the old file stays).
#define LIST_RECORD_MAX 1024
// The whole file; false when it cannot be opened or read.
bool List_Read_All(const char* path, std::string& out);
int song_txt_replace(const char* path, const void* record, int record_length, int key_offset, int key_length);
int song_txt_delete(const char* path, const void* key, int record_length, int key_offset, int key_length);
int song_txts_delete(const char* path, const void* const* keys, int key_count, int record_length, int key_offset,
                     int key_length);
int search_data(const void* const* pointers, int count, const void* data, int length);
// Appends at the last record boundary: 0, or -1.
int song_txt_add(const char* path, const void* record, int record_length);
// The same for size bytes of whole records in one replacement of the file.
int song_txts_add(const char* path, const void* records, size_t size, int record_length);

// Setup-page actions on the catalogue files (their page values are in setup/setup.h).
// Stores TVSetup_PrivateVolume as the private volume of song Enter_NO.
void Save_SongNOVolume();
// 0, or -1 after showing the failure message (nothing changed).
int Backup_SongTxt();
int Resume_SongTxt();
