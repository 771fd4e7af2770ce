// The remote's lists (runs of 8-character song numbers) and its edits of the
// play list and of the cloud download queue. Main thread; the play list is
// edited only under its lock, the queue only through the queue's own edits.
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include "catalogue/catalogue.h"
#include "catalogue/list_files.h"
#include "core/kx20.h"
#include "kx20_vga/kx20_vga.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/songlist_3th.h"
#include "network/cloud_merge.h"
#include "network/download_queue.h"
#include "network/network.h"
#include "network/palm.h"
#include "network/pad_service.h"
#include "kx20_vga/cloud_order_3th.h"
#include "player/playlist.h"
#include "setup/setup.h"
#include "tv/tv.h"
#include "vga/vga.h"

namespace {

constexpr int kNumber = 8;
constexpr int kTopMax = 1000;
constexpr int kCollectMax = 200;
constexpr int kCollectLine = 65;
constexpr int kCollectRecord = 68;

const char* const kTopFiles[] = {"top1_8.txt", "top2_8.txt", "top3_8.txt", "top4_8.txt",
                                 "top5_8.txt", "NewAddSong_8.txt", "top_8.txt", "top6_8.txt"};

bool five_digits(const char* p) {
    for (int i = 0; i < 5; ++i)
        if (p[i] < '0' || p[i] > '9') return false;
    return true;
}

// Fixed-length records of a list file, each handed to take(record) until it
// says stop; a missing file gives none.
template <typename Take>
void each_record(const char* path, int length, Take take) {
    FILE* f = Box_fopen(path, "rb");
    if (!f) return;
    char record[kCollectRecord + 8];
    while (fread(record, 1, size_t(length), f) == size_t(length))
        if (!take(record)) break;
    fclose(f);
}

// The slot of play-list position k (lock held), -1 when k is not listed.
int slot_of_locked(int k) {
    if (k < 0 || k >= OrderSongCount) return -1;
    int slot = g_cur_point;
    for (int i = 0; i < k; ++i) slot = PlayList_Next(slot);
    return slot;
}

// An editor's payload: the position and whether its slot holds the number (lock held).
int matching_slot_locked(const uint8_t* payload) {
    const int slot = slot_of_locked(payload[0]);
    if (slot < 0 || memcmp(g_Play_List[slot].number, payload + 1, kNumber) != 0) return -1;
    return slot;
}

// The ordered-list views after an edit, lock released.
void refresh_ordered_views() {
    TV_Refresh_Inquery_Page();
    KX20_VGA_Update_Inquery();
}

void refresh_download_page() {
    Ftp_Palm_DownLoad_Flag = 1;
    VGA_Make_CloudList_3th();
    Show_CloudOrder_list_3th(0);
    VGA_3th_Update_Cloud_Downlist_Count(0);
}

// The cloud song's record: the server-song buffer when there is one, else the
// difference list.
bool find_cloud_record(const uint8_t* number, SongData* out) {
    {
        Box_Mutex_Hold hold(&cloud_buffer_muex, 1);
        if (g_SongData_For_Server) {
            for (int i = 0; i < g_CloudSong; ++i)
                if (memcmp(g_SongData_For_Server[i].number, number, kNumber) == 0) {
                    *out = g_SongData_For_Server[i];
                    return true;
                }
            return false;
        }
    }
    Box_Mutex_Hold hold(&cloud_diff_mutex, 1);
    bool found = false;
    each_record(CLOUD_DIFF_LIST, int(sizeof(SongData)), [&](const char* record) {
        if (memcmp(record, number, kNumber) != 0) return true;
        memcpy(static_cast<void*>(out), record, sizeof(SongData));
        found = true;
        return false;
    });
    return found;
}

int queue_index_of(const uint8_t* number) {
    DownQueueLock lock;
    return Down_Queue_Find_Locked(reinterpret_cast<const char*>(number));
}

}  // namespace

// ---- Lists -------------------------------------------------------------------------------

int get_cloud_download_number(char* out) {
    if (FtpDownSongCount == 0) return 0;
    DownQueueLock lock;
    const int count = FtpDownSongCount;
    for (int i = 0; i < count; ++i) memcpy(out + kNumber * i, g_Down_List[i].number, kNumber);
    return kNumber * count;
}

int get_inquery_number(char* out, int) {
    PlayList_Lock();
    const int count = OrderSongCount;
    int slot = g_cur_point;
    for (int i = 0; i < count; ++i) {
        memcpy(out + kNumber * i, g_Play_List[slot].number, kNumber);
        slot = PlayList_Next(slot);
    }
    PlayList_Unlock();
    return kNumber * count;
}

int get_played_number(char* out) {
    int count = PlayedSong_Count;
    if (count > PLAYED_LIST_SIZE) count = PLAYED_LIST_SIZE;
    for (int i = 0; i < count; ++i) memcpy(out + kNumber * i, PlayedList[i].number, kNumber);
    return kNumber * count;
}

int get_top_number(char* out, int list) {
    if (list < 1 || list > 8) return 0;
    char path[64];
    snprintf(path, sizeof path, "/mnt/vod_tarn/%s", kTopFiles[list - 1]);
    FILE* f = Box_fopen(path, "rb");
    if (!f) {
        printf("[%s,%d %s]", path, __LINE__, strerror(errno));
        return 0;
    }
    int n = 0;
    SongData record;
    while (n < kTopMax && fread(&record, sizeof record, 1, f) == 1) memcpy(out + kNumber * n++, record.number, kNumber);
    if (n < kTopMax && ferror(f)) printf("[%s,%d]", path, __LINE__);
    fclose(f);
    return kNumber * n;
}

int get_collect_number(char* out, const char* member) {
    // Only a member number names a file: anything else could reach out of the folder.
    if (!member || !Member_Number_Valid(member)) return 0;
    int n = 0;
    char path[96];
    snprintf(path, sizeof path, "/mnt/vod_tarn/collection/love%s.txt", member);
    each_record(path, kCollectLine, [&](const char* line) {
        if (n >= kCollectMax) return false;
        if (!five_digits(line)) return true;
        memcpy(out + kNumber * n, "000", 3);
        memcpy(out + kNumber * n + 3, line, 5);
        ++n;
        return true;
    });
    snprintf(path, sizeof path, "/mnt/vod_tarn/collection/love%s_8.txt", member);
    each_record(path, kCollectRecord, [&](const char* record) {
        if (n >= kCollectMax) return false;
        if (!five_digits(record)) return true;
        memcpy(out + kNumber * n++, record, kNumber);
        return true;
    });
    return kNumber * n;
}

long palm_get_file_size(int n) {
    long size = 0;
    if (n >= 1 && n <= kPadSizedFiles) {
        char path[64];
        snprintf(path, sizeof path, "%s/%s", kPadListFolder, Pad_Served_Files[n - 1]);
        struct stat st;
        if (Box_stat(path, &st) == 0 && S_ISREG(st.st_mode)) size = long(st.st_size);
    }
    if (size == 0) printf("file not found!\n");
    printf("this file length:%ldKB\n", size / 1024);
    return size;
}

// ---- Play list ---------------------------------------------------------------------------

void presentsong(const char* numbers, int append) {
    if (!numbers || g_SetupFlag) return;
    char text[kPalmReceiveMax + 1];
    int length = 0;
    for (const char* p = numbers; *p && length < kPalmReceiveMax; ++p)
        if (*p != '\r' && *p != '\n' && *p != '#') text[length++] = *p;
    int ordered = 0;
    for (int at = 0; at + kNumber <= length && ordered < kPalmOrderMax; at += kNumber) {
        char number[kNumber + 1];
        memcpy(number, text + at, kNumber);
        number[kNumber] = 0;
        printf("%s\n", number);
        if (PlayList_IsFull()) {
            printf("song full !!!!!!!!!!!!!!!\n");
            continue;
        }
        // The cut rule is applied with each add under the play-list lock: the
        // first song into an empty list, or one over a filler, is cut to.
        if (QVSearch_Song(number, append ? 0 : 1, PLAYLIST_CUT_FILLER | PLAYLIST_CUT_ONLY) == 1) ++ordered;
    }
    if (ordered == 0) return;
    if (!MainMenu_Flag && !Show_BBE_SetupMenu_Flag && !QV_Info_Flag) Start_Marquee();
    refresh_ordered_views();
}

void palm_del_order_song(const uint8_t* payload) {
    printf("del order song: %d\n", payload[0]);
    PlayList_Lock();
    const int slot = payload[0] >= 1 ? matching_slot_locked(payload) : -1;
    const int rc = slot >= 0 ? PlayList_Delete_Locked(slot) : -1;
    printf("i = %d g_cur_point = %d \n", slot, int(g_cur_point));
    PlayList_Unlock();
    if (rc == 0) {
        if (payload[0] == 1) Refresh_Next_Song_Text();
        VGA_3th_Reset_PlayList_BackupData();
    }
    refresh_ordered_views();
    g_needed_reshow_inquery = 1;
}

void palm_prior_song(const uint8_t* payload) {
    PlayList_Lock();
    const int slot = payload[0] >= 2 ? matching_slot_locked(payload) : -1;
    if (slot >= 0) {
        SongData moved = g_Play_List[slot];
        PlayList_Delete_Locked(slot);
        PlayList_PlayNext_Locked(&moved);  // one entry was just removed: room for it
    }
    PlayList_Unlock();
    if (slot >= 0) {
        Refresh_Next_Song_Text();
        VGA_3th_Reset_PlayList_BackupData();
    }
    refresh_ordered_views();
    g_needed_reshow_inquery = 1;
}

void palm_repeat_order_song(const uint8_t* payload) {
    PlayList_Lock();
    if (PlayList_IsFull()) {
        PlayList_Unlock();
        VGA_Song_Full_Tip();
        return;
    }
    printf("repeat:%d", payload[0]);
    const int slot = matching_slot_locked(payload);
    if (slot >= 0) {
        PlayList_Repeat_Locked(slot);  // k + 1 gets a copy of k
    }
    PlayList_Unlock();
    if (slot >= 0) {
        if (payload[0] == 0) Refresh_Next_Song_Text();
        VGA_3th_Reset_PlayList_BackupData();
    }
    refresh_ordered_views();
    if (slot >= 0) PlayList_Cut_Filler_Or_Only();  // a refused repeat cuts nothing
    g_needed_reshow_inquery = 1;
}

// ---- Download queue ----------------------------------------------------------------------

void palm_cloud_down_order(const uint8_t* number, int priority) {
    const int count = FtpDownSongCount;
    if (count >= kDownQueueSlots || (priority && count >= kDownQueueSlots - 1)) return;
    if (queue_index_of(number) >= 0) return;
    SongData record;
    if (!find_cloud_record(number, &record)) return;
    if (Down_Queue_Add(record, priority != 0) != kDownAdded) return;
    refresh_download_page();
}

void palm_cloud_down_priority(const uint8_t* number, int) {
    const int index = queue_index_of(number);
    if (index < 2 || !Down_Queue_Priority(index, reinterpret_cast<const char*>(number))) return;
    refresh_download_page();
}

void palm_cloud_down_del(const uint8_t* number, int) {
    const int index = queue_index_of(number);
    if (index < 0 || !Down_Queue_Delete(index, reinterpret_cast<const char*>(number))) return;
    if (KX20_CUR_INIT_PROC == VGA_3th_Cloud_Iint_order) refresh_download_page();
}
