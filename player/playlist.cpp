/*
 * Keeps the song queue as a ring in a fixed array: entries run from g_cur_point up to the slot
 * before g_save_point. Both indexes coincide when the ring is empty and when it is full, so
 * OrderSongCount tells the two apart. Functions ending in _Locked change the ring while the caller
 * holds the lock; their wrappers take it, release it and refresh the displays afterwards. An order
 * that must start at once also leaves KEY_NEXT_SONG in the one-byte mailbox g_ir_key_received and
 * waits for it to be taken.
 */
#include <atomic>
#include "player/playlist.h"

#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/kx20.h"
#include "kx20_vga/kx20_vga.h"
#include "tv/tv.h"

SongData g_Play_List[PLAY_LIST_SLOTS];
std::atomic<uint16_t> SONG_LIMIT = PLAY_LIST_SLOTS;
std::atomic<int32_t> g_cur_point;
std::atomic<int32_t> g_save_point;
std::atomic<uint16_t> OrderSongCount;

SongData PlayedList[PLAYED_LIST_SIZE];
std::atomic<uint16_t> PlayedSong_Count;

std::atomic<uint8_t> F9_Flag;
std::atomic<uint8_t> OriginalF9_Flag;
std::atomic<uint8_t> F8_Flag;
std::atomic<uint8_t> first_play = 1;

Host_Watched<int8_t> g_song_play_status{1};
char g_play_path[256];
std::atomic<int8_t> g_video_type;
std::atomic<uint8_t> g_current_vocal_type;
std::atomic<int8_t> g_song_type;
char g_mp3_name[4];
std::atomic<int16_t> g_wav_flag;
std::atomic<int32_t> g_dance_flag;
std::atomic<int32_t> stop_flag;

std::atomic<uint8_t> g_ir_key_received;
Host_Notice g_play_list_notice;
std::atomic<uint32_t> g_player_keys_posted;

static pthread_mutex_t g_inquery_mutex = PTHREAD_MUTEX_INITIALIZER;
// An order posted key 95 to cut a filler (under the lock).
static bool g_cut_pending;

namespace {

// The cut rule of an ordering editor, right after its add, lock held: true
// when key 95 was posted.
bool cut_locked(int cut) {
    if (cut == 0) return false;
    F8_Flag = 0;
    bool post = false;
    // The filler test comes first, so with both bits set a playing filler is what gets cut,
    // whatever the count.
    if ((cut & PLAYLIST_CUT_FILLER) && F9_Flag == 1) {
        F9_Flag = 0;
        post = true;
    } else if ((cut & PLAYLIST_CUT_ONLY) && OrderSongCount == 1) {
        post = true;
    }
    if (post) {
        g_ir_key_received.store(KEY_NEXT_SONG, std::memory_order_release);
        g_cut_pending = true;
    }
    return post;
}

// After the release, like SendIR: the player takes one key per turn of its loop.
void wait_cut_taken() {
    // Gives up after 500 turns of 2 ms, about one second, and leaves the key in the mailbox.
    for (int i = 0; i < 500 && g_ir_key_received.load(std::memory_order_acquire) == KEY_NEXT_SONG; ++i)
        Host_SleepMs(2);
}

}  // namespace

int PlayList_Next(int slot) {
    int limit = SONG_LIMIT;
    // With a limit of 200, slot 199 wraps to 0; the >= also brings a slot beyond a lowered limit
    // back to 0.
    return slot + 1 >= limit ? 0 : slot + 1;
}

int PlayList_Prev(int slot) {
    int limit = SONG_LIMIT;
    return slot <= 0 ? limit - 1 : slot - 1;
}

bool PlayList_IsFull() { return OrderSongCount >= SONG_LIMIT; }

int PlayList_Position(int slot) {
    int limit = SONG_LIMIT;
    if (slot < 0 || slot >= limit) return -1;
    // Adding limit keeps the left side of % from going negative: with g_cur_point 198, slot 1 and
    // limit 200 the position is 3, listed only if OrderSongCount is at least 4.
    int pos = (slot - g_cur_point + limit) % limit;
    return pos < OrderSongCount ? pos : -1;
}

int PlayList_Slot(int position) {
    if (position < 0 || position >= OrderSongCount) return -1;
    int limit = SONG_LIMIT;
    return (g_cur_point + position) % limit;
}

bool PlayList_IsEditableSlot(int slot) { return PlayList_Position(slot) > 0; }

#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KX20_PLAYLIST_LOCK_CHECK 1
// The lock is not recursive: a thread taking it again waits on itself for ever.
static thread_local bool t_playlist_held;
#endif

// Counted as held: a thread never stops holding the play list.
void PlayList_Lock() {
#ifdef KX20_PLAYLIST_LOCK_CHECK
    if (t_playlist_held) {
        fprintf(stderr, "PlayList_Lock: this thread already holds the play list\n");
        abort();
    }
#endif
    while (pthread_mutex_trylock(&g_inquery_mutex) != 0) Host_SleepMs(1);
    Host_LockTaken();
#ifdef KX20_PLAYLIST_LOCK_CHECK
    t_playlist_held = true;
#endif
}

void PlayList_Unlock() {
#ifdef KX20_PLAYLIST_LOCK_CHECK
    t_playlist_held = false;
#endif
    pthread_mutex_unlock(&g_inquery_mutex);
    Host_LockReleased();
    // Raised after the unlock, so a woken thread does not find the lock still held by this one.
    g_play_list_notice.Raise();
}

int PlayList_Append_Locked(const SongData* record) {
    if (PlayList_IsFull()) return -1;
    memcpy(&g_Play_List[g_save_point], record, sizeof(SongData));
    g_save_point = PlayList_Next(g_save_point);
    OrderSongCount = OrderSongCount + 1;
    return 0;
}

int PlayList_Append(const SongData* record, int cut) {
    PlayList_Lock();
    // Read before the append moves g_save_point on, because the display update below needs the
    // slot that was filled.
    int slot = g_save_point;
    // With one entry before the add, the new song lands at position 1, right behind the current
    // one. From an empty list it becomes the current entry itself.
    bool was_one = OrderSongCount == 1;
    int rc = PlayList_Append_Locked(record);
    // A refused add never reaches cut_locked(), so it neither posts a key nor ends random play.
    bool posted = rc == 0 && cut_locked(cut);
    PlayList_Unlock();
    if (rc != 0) return rc;
    KX20_VGA_Update_Inquery();
    VGA_3th_Add_PlayList_BackupData(slot);
    if (was_one) UpdateNextSongContent();  // the new song is the next one
    if (posted) wait_cut_taken();
    return 0;
}

int PlayList_PlayNext_Locked(const SongData* record) {
    if (PlayList_IsFull()) return -1;
    // Rather than shifting the whole queue, the current entry steps back one slot and the new song
    // takes its old place. With g_cur_point 5, entry 5 is copied to 4, the record goes into 5 and
    // g_cur_point becomes 4; g_save_point stays put.
    int p = PlayList_Prev(g_cur_point);
    if (OrderSongCount > 0) {
        memcpy(&g_Play_List[p], &g_Play_List[g_cur_point], sizeof(SongData));
        memcpy(&g_Play_List[g_cur_point], record, sizeof(SongData));
    } else {
        memcpy(&g_Play_List[p], record, sizeof(SongData));
    }
    g_cur_point = p;
    OrderSongCount = OrderSongCount + 1;
    return 0;
}

int PlayList_PlayNext(const SongData* record, int cut) {
    PlayList_Lock();
    int rc = PlayList_PlayNext_Locked(record);
    if (rc == 0) Inquery_Slid(5, 0);  // a row dragged on the VGA list keeps its song
    bool posted = rc == 0 && cut_locked(cut);
    PlayList_Unlock();
    if (rc != 0) return rc;
    KX20_VGA_Update_Inquery();
    VGA_3th_Reset_PlayList_BackupData();
    UpdateNextSongContent();
    if (posted) wait_cut_taken();
    return 0;
}

int PlayList_Delete_Locked(int slot) {
    // Checked under the lock: the list may have moved since the caller looked.
    if (!PlayList_IsEditableSlot(slot)) return -1;
    // Later entries close the gap by moving back one slot. Deleting slot 3 with g_save_point 6
    // copies 4 to 3 and 5 to 4, then sets g_save_point to 5. For the last entry the loop does not
    // run.
    int last = PlayList_Prev(g_save_point);
    int i = slot;
    while (i != last) {
        int n = PlayList_Next(i);
        memcpy(&g_Play_List[i], &g_Play_List[n], sizeof(SongData));
        i = n;
    }
    g_save_point = last;
    OrderSongCount = OrderSongCount - 1;
    return 0;
}

int PlayList_Repeat_Locked(int slot) {
    if (PlayList_IsFull() || PlayList_Position(slot) < 0) return -1;
    // Entries after the slot move one place later, walking back from the free slot.
    const int after = PlayList_Next(slot);
    // Going backwards keeps each entry from being overwritten before it is copied. With slot 3 and
    // g_save_point 6, 5 goes to 6 and 4 to 5, which frees 4 for the duplicate.
    for (int i = g_save_point; i != after;) {
        const int prev = PlayList_Prev(i);
        g_Play_List[i] = g_Play_List[prev];
        i = prev;
    }
    g_Play_List[after] = g_Play_List[slot];
    g_save_point = PlayList_Next(g_save_point);
    OrderSongCount = OrderSongCount + 1;
    return 0;
}

int PlayList_Move_Locked(int from, int to) {
    const int count = OrderSongCount;
    // Position 0 cannot be moved, and a list of one entry is refused here, so the clamp range
    // below is never empty.
    if (from < 1 || from >= count) return -1;
    if (to < 1) to = 1;
    if (to > count - 1) to = count - 1;
    if (to == from) return -1;
    int slot = PlayList_Slot(from);
    const SongData moved = g_Play_List[slot];
    const bool up = to < from;
    // The gap left by the moved entry travels to the target. From 4 to 2, entry 3 goes to position
    // 4, entry 2 to position 3, and the saved entry fills position 2.
    for (int n = up ? from - to : to - from; n > 0; --n) {
        const int next = up ? PlayList_Prev(slot) : PlayList_Next(slot);
        g_Play_List[slot] = g_Play_List[next];
        slot = next;
    }
    g_Play_List[slot] = moved;
    return 0;
}

void PlayList_Cut_Filler_Or_Only() {
    // Random play ends here only when a cut goes ahead, whereas cut_locked() clears F8_Flag for
    // any nonzero rule.
    if (OrderSongCount != 1 && F9_Flag != 1) return;
    if (F9_Flag == 1) F9_Flag = 0;
    if (F8_Flag == 1) F8_Flag = 0;
    SendIR(95);
}

int PlayList_Delete(int slot) {
    PlayList_Lock();
    // Worked out under the same lock as the delete, so g_cur_point cannot advance between the test
    // and the removal.
    bool was_next = slot == PlayList_Next(g_cur_point);
    int rc = PlayList_Delete_Locked(slot);
    PlayList_Unlock();
    if (rc != 0) return rc;
    if (was_next) UpdateNextSongContent();
    KX20_VGA_Update_Inquery();
    VGA_3th_Reset_PlayList_BackupData();
    return 0;
}

int PlayList_MoveToNext(int slot) {
    PlayList_Lock();
    if (!PlayList_IsEditableSlot(slot)) {
        PlayList_Unlock();
        return -1;
    }
    if (slot == PlayList_Next(g_cur_point)) {  // already next: nothing to do
        PlayList_Unlock();
        return 0;
    }
    // The delete overwrites this slot, so the song is saved first. Both steps share one hold of
    // the lock: A B C D with C chosen becomes A B D, then A C B D, and no other lock holder sees
    // the list without C.
    SongData copy;
    memcpy(&copy, &g_Play_List[slot], sizeof copy);
    PlayList_Delete_Locked(slot);
    PlayList_PlayNext_Locked(&copy);  // cannot be full: one entry was just removed
    PlayList_Unlock();
    KX20_VGA_Update_Inquery();
    VGA_3th_Reset_PlayList_BackupData();
    UpdateNextSongContent();
    return 0;
}

int PlayList_Advance_Locked() {
    if (OrderSongCount == 0) return -1;  // nothing has played from the list
    g_cur_point = PlayList_Next(g_cur_point);
    // Advancing past the last entry leaves a count of 0 and g_cur_point equal to g_save_point; the
    // slot returned is then the free one.
    OrderSongCount = OrderSongCount - 1;
    Inquery_Slid(4, 0);
    return g_cur_point;
}

void PlayList_Advance_Refresh(int slot) {
    // Lets PlayList_Advance() pass on the -1 of an empty list without testing it.
    if (slot < 0) return;
    KX20_VGA_Update_Inquery();
    SongData copy;
    PlayList_Lock();
    memcpy(&copy, &g_Play_List[slot], sizeof copy);
    PlayList_Unlock();
    VGA_3th_Reload_PlayList_BackupData(&copy);
}

void PlayList_Advance() {
    PlayList_Lock();
    int cur = PlayList_Advance_Locked();
    PlayList_Unlock();
    PlayList_Advance_Refresh(cur);
}

void PlayList_Withdraw_Cut_Locked() {
    if (!g_cut_pending) return;
    g_cut_pending = false;
    uint8_t key = KEY_NEXT_SONG;
    // Clears the mailbox only if it still holds KEY_NEXT_SONG; a different key posted since then
    // stays for the player.
    g_ir_key_received.compare_exchange_strong(key, 0, std::memory_order_acq_rel);
}

int PlayList_ClearToCurrent() {
    PlayList_Lock();
    // Only a listed song can be kept: with a filler or an empty list there is none.
    if (F9_Flag != 0 || OrderSongCount < 1) {
        PlayList_Unlock();
        return -1;
    }
    // Skipped for slot 0, where source and destination would be the same memory, which memcpy does
    // not allow.
    if (g_cur_point != 0) memcpy(&g_Play_List[0], &g_Play_List[g_cur_point], sizeof(SongData));
    OrderSongCount = 1;
    g_save_point = 1;
    g_cur_point = 0;
    PlayList_Unlock();
    KX20_VGA_Update_Inquery();
    VGA_3th_Reset_PlayList_BackupData();
    UpdateNextSongContent();
    return 0;
}

void PlayList_RandomRefill(const SongData* record) {
    PlayList_Lock();
    // Emptying and refilling happen in one hold of the lock, so other holders find either the old
    // list or the single new entry.
    OrderSongCount = 0;
    g_cur_point = 0;
    g_save_point = 0;
    memcpy(&g_Play_List[0], record, sizeof(SongData));
    g_save_point = PlayList_Next(0);
    OrderSongCount = 1;
    PlayList_Unlock();
    KX20_VGA_Update_Inquery();
}

void PlayedList_Add(const SongData* record) {
    // Once the history is full, further songs are dropped and the earliest ones stay.
    if (PlayedSong_Count >= PLAYED_LIST_SIZE) return;
    memcpy(&PlayedList[PlayedSong_Count], record, sizeof(SongData));
    PlayedSong_Count = PlayedSong_Count + 1;
}

// Any character other than '1' selects 200, which equals PLAY_LIST_SLOTS, so the limit never
// exceeds the array.
void PlayList_Set_Limit_From_Settings() { SONG_LIMIT = g_basic_setting.play_list_24 == '1' ? 24 : 200; }
