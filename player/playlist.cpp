#include "player/playlist.h"

#include <pthread.h>
#include <string.h>

#include "core/kx20.h"
#include "kx20_vga/kx20_vga.h"
#include "tv/tv.h"

SongData g_Play_List[PLAY_LIST_SLOTS];
volatile uint16_t SONG_LIMIT = PLAY_LIST_SLOTS;
volatile int32_t g_cur_point;
volatile int32_t g_save_point;
volatile uint16_t OrderSongCount;

SongData PlayedList[PLAYED_LIST_SIZE];
volatile uint16_t PlayedSong_Count;

volatile uint8_t F9_Flag;
volatile uint8_t OriginalF9_Flag;
volatile uint8_t F8_Flag;
volatile uint8_t first_play = 1;

volatile int8_t g_song_play_status = 1;
char g_play_path[256];
volatile int8_t g_video_type;
volatile uint8_t g_current_vocal_type;
volatile int8_t g_song_type;
char g_mp3_name[4];
volatile int16_t g_wav_flag;
volatile int32_t g_dance_flag;
volatile int32_t stop_flag;

volatile uint8_t g_ir_key_received;

static pthread_mutex_t g_inquery_mutex = PTHREAD_MUTEX_INITIALIZER;

int PlayList_Next(int slot) {
    int limit = SONG_LIMIT;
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
    int pos = (slot - g_cur_point + limit) % limit;
    return pos < OrderSongCount ? pos : -1;
}

bool PlayList_IsEditableSlot(int slot) { return PlayList_Position(slot) > 0; }

void PlayList_Lock() {
    while (pthread_mutex_trylock(&g_inquery_mutex) != 0) Host_SleepMs(1);
}

void PlayList_Unlock() { pthread_mutex_unlock(&g_inquery_mutex); }

int PlayList_Append_Locked(const SongData* record) {
    if (PlayList_IsFull()) return -1;
    memcpy(&g_Play_List[g_save_point], record, sizeof(SongData));
    g_save_point = PlayList_Next(g_save_point);
    OrderSongCount = OrderSongCount + 1;
    return 0;
}

int PlayList_Append(const SongData* record) {
    PlayList_Lock();
    int slot = g_save_point;
    bool was_one = OrderSongCount == 1;
    int rc = PlayList_Append_Locked(record);
    PlayList_Unlock();
    if (rc != 0) return rc;
    KX20_VGA_Update_Inquery();
    VGA_3th_Add_PlayList_BackupData(slot);
    if (was_one) UpdateNextSongContent();  // the new song is the next one
    return 0;
}

int PlayList_PlayNext_Locked(const SongData* record) {
    if (PlayList_IsFull()) return -1;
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

int PlayList_PlayNext(const SongData* record) {
    PlayList_Lock();
    int rc = PlayList_PlayNext_Locked(record);
    PlayList_Unlock();
    if (rc != 0) return rc;
    KX20_VGA_Update_Inquery();
    VGA_3th_Reset_PlayList_BackupData();
    UpdateNextSongContent();
    return 0;
}

int PlayList_Delete_Locked(int slot) {
    // Checked under the lock: the list may have moved since the caller looked.
    if (!PlayList_IsEditableSlot(slot)) return -1;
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

int PlayList_Delete(int slot) {
    PlayList_Lock();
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

void PlayList_Advance() {
    PlayList_Lock();
    if (OrderSongCount == 0) {  // nothing has played from the list
        PlayList_Unlock();
        return;
    }
    g_cur_point = PlayList_Next(g_cur_point);
    OrderSongCount = OrderSongCount - 1;
    Inquery_Slid(4, 0);
    int cur = g_cur_point;
    PlayList_Unlock();
    KX20_VGA_Update_Inquery();
    VGA_3th_Reload_PlayList_BackupData(&g_Play_List[cur]);
}

int PlayList_ClearToCurrent() {
    PlayList_Lock();
    // Only a listed song can be kept: with a filler or an empty list there is none.
    if (F9_Flag != 0 || OrderSongCount < 1) {
        PlayList_Unlock();
        return -1;
    }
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
    OrderSongCount = 0;
    g_cur_point = 0;
    g_save_point = 0;
    memcpy(&g_Play_List[0], record, sizeof(SongData));
    g_save_point = PlayList_Next(0);
    OrderSongCount = 1;
    PlayList_Unlock();
    KX20_VGA_Update_Inquery();
}

void PlayList_CutFiller() {
    F8_Flag = 0;
    if (F9_Flag == 1) {
        F9_Flag = 0;
        SendIR(95);
    } else if (OrderSongCount == 1) {
        SendIR(95);
    }
}

void PlayedList_Add(const SongData* record) {
    if (PlayedSong_Count >= PLAYED_LIST_SIZE) return;
    memcpy(&PlayedList[PlayedSong_Count], record, sizeof(SongData));
    PlayedSong_Count = PlayedSong_Count + 1;
}

void PlayList_Set_Limit_From_Settings() { SONG_LIMIT = g_basic_setting.play_list_24 == '1' ? 24 : 200; }
