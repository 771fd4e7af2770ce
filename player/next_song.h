// The next-song thread and the media-file search it shares with other modules.
#pragma once

#include <atomic>
#include <stddef.h>
#include <stdint.h>

// Known media extensions; the index of the match decides the media kind.
#define SONG_TYPE_COUNT 23
extern const char* const SongType[SONG_TYPE_COUNT];
extern std::atomic<int32_t> Device_Effect_Flag;  // positive: an effect clip is wanted
extern std::atomic<int32_t> F8_Song_Index;      // catalogue index of the last random song
extern std::atomic<int32_t> Multi_PublicPlayNo; // number of the public-play song chosen last

// Full file name of base + "." + the first of count extensions found in base's
// directory (case ignored, the last matching entry wins); the extension's index or -1.
int search_file_suffix_case_insensitive(const char* base, int count, const char* const* extensions, char* out);
// Media file of a song number on disks 1..g_MountCount: extension index or -1.
int Find_Song_Media(const char* number, char* out, size_t out_size);
// One choice of the next item; false when it ended without one.
bool NextSong_Choose();
