// The merge of the cloud server's song list with the catalogue: the songs only
// the server has go to the difference list and, with "Show Cloud" on, to the
// tail of g_SongData marked 'S' at byte 62.
#pragma once

#include <pthread.h>
#include <stdint.h>

#include <atomic>

struct SongData;

// One number of the comparison: a local song ('L') or a line of the server
// list ('S', index = its place in the file, every line counted).
struct SongCompareRecord {
    char number[8];
    uint8_t tag;
    int32_t index;
};
static_assert(sizeof(SongCompareRecord) == 16, "SongCompareRecord is 16 bytes");

#define CLOUD_COMPARE_MAX 200000  // numbers of one comparison, local and server
#define CLOUD_SERVER_LIST "/mnt/vod_tarn/song_server_list.txt"
#define CLOUD_DIFF_LIST "/mnt/vod_tarn/song_kx20_diff_app.txt"

// Guards the difference list file; taken after cloud_local_muex.
extern pthread_mutex_t cloud_diff_mutex;
// Cloud records at the tail of g_SongData (under cloud_local_muex). g_CloudCount
// counts the difference list, which may hold more than the catalogue has room for.
extern int g_CloudSongsInCatalogue;
// Set when a switch asked the touch interface to go back to its main page.
extern std::atomic<uint8_t> Cloud_Go_To_Home_Flag;

// "Show Cloud" (byte 24 of the basic settings), read under the settings lock:
// the download thread reads it while the main loop may put a reloaded record
// in place.
bool Cloud_Songs_Shown();

// The full comparison of the server list with the local songs: writes the
// difference list, sets g_CloudCount and rebuilds the catalogue's cloud tail.
// 0, or -1 when it stopped on a failure (reported; the old list stays).
int Ftp_SongList_Contrast();
// Server list records into out, at most CLOUD_COMPARE_MAX - local_count lines
// read; the records taken, 0 when the file does not exist, -1 when it cannot
// be opened.
int ftp_read_song_8(const char* path, SongCompareRecord* out, int local_count, uint8_t tag);
void Ftp_SongData_To_ConData(SongCompareRecord* out, const SongData* song);
// Sorts by the decimal key and drops repeated keys, the first in input order
// staying (a dropped record's first key byte becomes 0). The count left, or -1
// without work memory (records untouched).
int ftp_sort_song_no(void* records, int count, int record_length, int key_length, int key_offset);
// Sorts the difference list file in catalogue order. 0, or -1 (reported; the
// file stays as it was).
int FTP_Sort_For_SongList();
// Rebuilds the catalogue's cloud tail from the difference list ("Show Cloud"
// on) or removes it. 0, or -1 when the catalogue was busy (nothing changed).
int Cloud_Switch_In_Local(int go_home);
// Records of the difference list into destination (at most limit), each
// marked 'S'; 0 when the file cannot be opened.
int read_cloudsong_to_local_txt(const char* path, SongData* destination, int limit);
