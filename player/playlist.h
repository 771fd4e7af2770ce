// The play list ring, the hand-off words between the next-song and player
// threads, the key mailbox to the player and the history of played songs.
// Every editor of the play list, in any subsystem, goes through this module.
#pragma once

#include <stdint.h>

#include "catalogue/catalogue.h"

#define PLAY_LIST_SLOTS 200
#define PLAYED_LIST_SIZE 300

extern SongData g_Play_List[PLAY_LIST_SLOTS];
extern volatile uint16_t SONG_LIMIT;      // slots in use: 200, or 24 by the basic setting
extern volatile int32_t g_cur_point;      // the playing entry (or the next to start while first_play is 1)
extern volatile int32_t g_save_point;     // where the next append goes
extern volatile uint16_t OrderSongCount;  // entries from g_cur_point up to g_save_point

extern SongData PlayedList[PLAYED_LIST_SIZE];
extern volatile uint16_t PlayedSong_Count;

extern volatile uint8_t F9_Flag;          // 1 while a filler plays or is chosen
extern volatile uint8_t OriginalF9_Flag;
extern volatile uint8_t F8_Flag;          // 1 in random play
extern volatile uint8_t first_play;

// PlayStatus: 1 idle and wanting the next item, 3 next item ready, 0 playing,
// 4 hold, 2 waiting for the next start.
extern volatile int8_t g_song_play_status;
extern char g_play_path[256];
extern volatile int8_t g_video_type;
extern volatile uint8_t g_current_vocal_type;
extern volatile int8_t g_song_type;
extern char g_mp3_name[4];
extern volatile int16_t g_wav_flag;
extern volatile int32_t g_dance_flag;
extern volatile int32_t stop_flag;        // 0 playing, 1 next item, 2 replay

// PlayerKeyHandoff: one key for the player thread, cleared when taken.
extern volatile uint8_t g_ir_key_received;

// ---- Ring arithmetic: every caller wraps and tests fullness through these.
int PlayList_Next(int slot);   // one step forward modulo SONG_LIMIT
int PlayList_Prev(int slot);   // one step back modulo SONG_LIMIT
bool PlayList_IsFull();
// True for a slot holding a listed entry other than the playing one.
bool PlayList_IsEditableSlot(int slot);
// Position of a slot in playing order (0 = g_cur_point), or -1 outside the list.
int PlayList_Position(int slot);

// ---- The lock: a try-lock loop with 1 ms sleeps, no time-out.
void PlayList_Lock();
void PlayList_Unlock();

// ---- Operations. Each takes and releases the lock itself and refreshes the
// displays after the release. 0 done, -1 refused (nothing changed).
int PlayList_Append(const SongData* record);
int PlayList_PlayNext(const SongData* record);
int PlayList_Delete(int slot);
int PlayList_MoveToNext(int slot);
int PlayList_ClearToCurrent();
// Next-song thread only.
void PlayList_Advance();
void PlayList_RandomRefill(const SongData* record);
// Body of an append / play next with the lock already held (no refresh).
int PlayList_Append_Locked(const SongData* record);
int PlayList_PlayNext_Locked(const SongData* record);
int PlayList_Delete_Locked(int slot);

// After a successful add: a filler playing, or the new song the only entry,
// makes the new song start now (key 95). Every add ends random play.
void PlayList_CutFiller();

// Records a song started from the play list while fewer than 300 are kept.
void PlayedList_Add(const SongData* record);
// SONG_LIMIT from byte 6 of BasicSetting ('1': 24 entries).
void PlayList_Set_Limit_From_Settings();
