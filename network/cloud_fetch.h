// Fetching cloud items onto the box: the song disk a download goes to, the
// song file's path there, and the version files of the server's lists.
#pragma once

#include <stdint.h>

#include <atomic>

#include "network/hard_disk.h"

// A disk takes downloads while it has this much room.
constexpr long long kDownloadDiskFloorMib = 300;

// Version of the server song list held (the first word of its version file).
extern std::atomic<uint32_t> Cloud_Song_Library_Version;
// Reads it from /mnt/vod_tarn/song_txt_version_tark.txt (0 without the file).
void Cloud_Load_Library_Version();

// One cloud item onto the box: type 1 a song (item its 8-character number) to
// the target disk, 0 the server's song list, 3 the new-song list (item unused).
// 0 done, 1 failed, 2 incomplete (the next attempt resumes it).
int Ftp_Lame_File_Dndata(const char* item, int type);
// 1 until the first song job after start has looked for a part already there.
extern std::atomic<uint8_t> Ftp_Download_List_First_Flag;

// Rebuilds hard_msg (hard_disk.h) from the mounted song disks.
void Ftp_Get_Hard_Disk_Msg();
// The song's path below the disk root and the digits it uses (5 or 8).
int ftp_get_song_path(const char* number, char* out, int size);
// A version file: version, size low word, size high word (native u32), synced. 0 or -1.
int create_song_txt_version_file(const char* path, uint32_t version, uint32_t size_low, uint32_t size_high);
