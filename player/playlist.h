// The play list ring, the hand-off words between the next-song and player
// threads, the key mailbox to the player and the history of played songs.
// Every editor of the play list, in any subsystem, goes through this module.
#pragma once

#include <atomic>
#include <stdint.h>

#include "catalogue/catalogue.h"
#include "host_port.h"

#define PLAY_LIST_SLOTS 200
#define PLAYED_LIST_SIZE 300

extern SongData g_Play_List[PLAY_LIST_SLOTS];
extern std::atomic<uint16_t> SONG_LIMIT;      // slots in use: 200, or 24 by the basic setting
extern std::atomic<int32_t> g_cur_point;      // the playing entry (or the next to start while first_play is 1)
extern std::atomic<int32_t> g_save_point;     // where the next append goes
extern std::atomic<uint16_t> OrderSongCount;  // entries from g_cur_point up to g_save_point

extern SongData PlayedList[PLAYED_LIST_SIZE];
extern std::atomic<uint16_t> PlayedSong_Count;

extern std::atomic<uint8_t> F9_Flag;          // 1 while a filler plays or is chosen
extern std::atomic<uint8_t> OriginalF9_Flag;
extern std::atomic<uint8_t> F8_Flag;          // 1 in random play
extern std::atomic<uint8_t> first_play;

// PlayStatus: 1 idle and wanting the next item, 3 next item ready, 0 playing,
// 4 hold, 2 waiting for the next start.
// Its stores wake the next-song thread, which sleeps until it reads 1.
extern Host_Watched<int8_t> g_song_play_status;
extern char g_play_path[256];               // written under the play-list lock
extern std::atomic<int8_t> g_video_type;
extern std::atomic<uint8_t> g_current_vocal_type;
extern std::atomic<int8_t> g_song_type;
extern char g_mp3_name[4];
extern std::atomic<int16_t> g_wav_flag;
extern std::atomic<int32_t> g_dance_flag;
extern std::atomic<int32_t> stop_flag;        // 0 playing, 1 next item, 2 replay

// PlayerKeyHandoff: one key for the player thread. Every reader takes it and
// clears it with one exchange, so no key posted meanwhile is lost.
extern std::atomic<uint8_t> g_ir_key_received;
// Raised after every release of the play-list lock and every key posted to the
// player (SendIR counts them): a thread waiting for an order or a key sleeps on it.
extern Host_Notice g_play_list_notice;
extern std::atomic<uint32_t> g_player_keys_posted;

// ---- Ring arithmetic: every caller wraps and tests fullness through these.
int PlayList_Next(int slot);   // one step forward modulo SONG_LIMIT
int PlayList_Prev(int slot);   // one step back modulo SONG_LIMIT
bool PlayList_IsFull();
// True for a slot holding a listed entry other than the playing one.
bool PlayList_IsEditableSlot(int slot);
// Position of a slot in playing order (0 = g_cur_point), or -1 outside the list.
int PlayList_Position(int slot);
// The slot of a position (0 = g_cur_point), or -1 outside the list.
int PlayList_Slot(int position);

// ---- The lock: a try-lock loop with 1 ms sleeps, no time-out. The ring, its
// counters and g_cur_point are read and changed only under it. Not recursive:
// debug and sanitizer builds report a thread that takes it while holding it
// and abort (a release build would wait on itself for good).
void PlayList_Lock();
void PlayList_Unlock();

// ---- Operations. Each takes and releases the lock itself and refreshes the
// displays after the release. 0 done, -1 refused (nothing changed).
//
// An ordering editor passes its cut rule: with PLAYLIST_CUT_FILLER a filler
// that plays (F9_Flag 1) is cut, F9_Flag cleared; with PLAYLIST_CUT_ONLY the
// new song is cut to when it is the only entry after the add. Both tests are
// made with the add, under the same lock, so the next-song thread cannot
// choose in between; key 95 is then posted to the player (the call waits for
// it to be taken, as SendIR does). Any cut rule ends random play (F8_Flag 0).
#define PLAYLIST_CUT_FILLER 1
#define PLAYLIST_CUT_ONLY 2
int PlayList_Append(const SongData* record, int cut = 0);
int PlayList_PlayNext(const SongData* record, int cut = 0);
int PlayList_Delete(int slot);
int PlayList_MoveToNext(int slot);
int PlayList_ClearToCurrent();
// Next-song thread only.
void PlayList_Advance();
// Body of an advance with the lock held: the new g_cur_point, or -1 when the
// list is empty. PlayList_Advance_Refresh(slot) refreshes after the release.
int PlayList_Advance_Locked();
void PlayList_Advance_Refresh(int slot);
// With the lock held, when the next-song thread hands over a listed entry: a
// cut key an order posted for it and that the player has not taken is
// withdrawn (that order is the item now starting, nothing is left to cut).
void PlayList_Withdraw_Cut_Locked();
void PlayList_RandomRefill(const SongData* record);
// Body of an append / play next with the lock already held (no refresh).
int PlayList_Append_Locked(const SongData* record);
int PlayList_PlayNext_Locked(const SongData* record);
int PlayList_Delete_Locked(int slot);
// A copy of the listed entry at slot goes in right after it; -1 when the list
// is full or the slot is not listed.
int PlayList_Repeat_Locked(int slot);
// The entry at position `from` (1..count-1) goes to position `to`, clamped to
// 1..count-1; the entries between move one place toward `from`. -1 when
// `from` is out of the list or equals the clamped target (nothing moved).
int PlayList_Move_Locked(int from, int to);
// After an order that may have to start at once: a playing filler, or a song
// that is the only entry, is cut (key 95), random play ends. Lock not held.
void PlayList_Cut_Filler_Or_Only();

// Records a song started from the play list while fewer than 300 are kept.
void PlayedList_Add(const SongData* record);
// SONG_LIMIT from byte 6 of BasicSetting ('1': 24 entries).
void PlayList_Set_Limit_From_Settings();
