// Copy engine of the song import: the file copy, the song's directory and its
// records on the target disk.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <atomic>
#include <functional>

#include "catalogue/catalogue.h"
#include "disc/disc.h"

// The import list, index-aligned with the source list: byte 66 of an entry is
// its mark ('A' import, 'B' dropped, 0 none).
#define COPYDATA_SIZE 300
extern SongData COPYDATA[COPYDATA_SIZE];
extern volatile int copy_icount, qv_copy_now_song, songinfo_copysong;
// The import run's state; eject_cdrom reads it on the player thread.
extern std::atomic<int> COPY_DISC_STATUS;
extern volatile long long copy_disc_now_hd_size;  // free MB of the target disk, counted down
extern volatile int now_copy_to_up_hdd, now_get_up_hdd_no;
// copy_disc_flag (disc/disc.h): 1 a disc import, else USB.

#define COPY_BUFFER_SIZE 131072
#define SONG_LINE8_LEN 173

// The target disk of the import.
int QVCopy_Target_Disk();
// The language byte of the 173-byte line for an entry's value 1..12.
char QVCopy_Language_Char(int value);
// The 173-byte line of an imported entry (the entry's initials are filled in).
void QVCopy_Build_Line(SongData* entry, bool vcd, char out[SONG_LINE8_LEN]);
// Song and singer initials of a Chinese-language entry from the initials table.
void Analysis_Songname_Singer(int entry);
void Analysis_Songname_Singer_Record(SongData* entry);
// Creates the directory of the song's media path on the target disk: 1, or -2.
int QVCopy_Check_Dir(const char* number);
// Records a copied song: 1, or 0 when the list directory or file cannot be made.
int QVCopy_Add_Songtxt(int entry);

// Result of one file copy.
enum class CopyResult { Copied, Cancelled, ReadFailed, WriteFailed };
// Puts a song file in place at target (a box path with extension) so that a
// failure never costs the song already there: fill(temporary) makes and writes
// the file under a temporary name beside target; when it gives Copied the file
// is synced and renamed to target, and only then are the older files of the
// same song number removed. Any other way the temporary file goes and the
// target's directory stays as it was. temporary, when given, names the
// temporary file (on the target's file system) instead of a hidden name beside target.
CopyResult QVCopy_Place_File(const char* target, const std::function<CopyResult(const char* temporary)>& fill,
                             const char* temporary = nullptr);
// Copies source to target through QVCopy_Place_File. cancelled() is asked
// before each block; block(i, bytes) is told after each block written.
CopyResult QVCopy_Copy_File(const char* source, const char* target, uint8_t* buffer, size_t buffer_size,
                            const std::function<bool()>& cancelled,
                            const std::function<void(long long, long long)>& block = nullptr,
                            const char* temporary = nullptr);
// The song's media path with the extension from the source name (the suffix
// after its last '.', lower case); false when the number has no path.
bool QVCopy_Target_Path(int disk, const char* number, const char* source_name, char* out, size_t size);
