// The cloud download queue, the completed list and the hand-over of finished
// songs to the main loop.
#include "network/download_queue.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <deque>

#include "host_port.h"

// Slots 0 to count-1 of g_Down_List are the queue, and an edit shifts records in place, stores the
// new count and rewrites the file inside one hold of the lock. The lock is free between
// Down_Queue_Take_Head and the later Down_Queue_Remove_Head_If or Down_Queue_Rotate_Head_If, so
// these compare the number again and do nothing if slot 0 has changed meanwhile. Finished songs
// wait in a separate list under its own mutex, so posting or taking one does not wait for a queue
// file write.
const char kDownloadListPath[] = "/mnt/vod_tarn/kx20_download_list.txt";
const char kCloudCompleteListPath[] = "/mnt/vod_tarn/kx20_cloud_complete_list.txt";

SongData g_Down_List[kDownQueueSlots];
Host_Watched<uint16_t> FtpDownSongCount{0, &g_download_notice};
SongData c_DownCom_List[kDownCompleteSlots];
Host_Watched<uint16_t> FtpDownCompleteCount{0, &g_download_notice};
pthread_mutex_t f_inquery_mutex = PTHREAD_MUTEX_INITIALIZER;

namespace {

// Compares exactly 8 raw bytes; the number needs no terminating zero.
bool same_number(const SongData& record, const char number[8]) { return memcmp(record.number, number, 8) == 0; }

// Index `n` leaves the queue; the freed last slot is cleared.
void remove_slot(int n) {
    // Needs f_inquery_mutex held and n below a count of at least 1; with a count of 0 the clearing
    // below would hit slot -1. With 5 records and n = 1, records 2..4 move to 1..3, slot 4 is
    // cleared and the count becomes 4.
    const int count = FtpDownSongCount.load();
    if (n < count - 1) memmove(&g_Down_List[n], &g_Down_List[n + 1], size_t(count - 1 - n) * sizeof(SongData));
    memset(&g_Down_List[count - 1], 0, sizeof(SongData));
    FtpDownSongCount = uint16_t(count - 1);
}

}  // namespace

int Down_Queue_Write_File_Locked() {
    return Write_File_Atomic(kDownloadListPath, g_Down_List, size_t(FtpDownSongCount.load()) * sizeof(SongData));
}

int Down_Queue_Find_Locked(const char number[8]) {
    const int count = FtpDownSongCount.load();
    for (int i = 0; i < count; ++i)
        if (same_number(g_Down_List[i], number)) return i;
    return -1;
}

int Down_Queue_Load_File() {
    DownQueueLock lock;
    // The count stays 0 until the slots are filled, so a reader looking at it without the lock
    // sees an empty queue and not a half-loaded one.
    FtpDownSongCount = 0;
    if (!Box_Exists(kDownloadListPath)) return 0;
    FILE* f = Box_fopen(kDownloadListPath, "rb");
    if (!f) {
        printf("Unable to open file '%s' for reading\n", kDownloadListPath);
        return 0;
    }
    int count = 0;
    SongData record;
    while (count < kDownQueueSlots && fread(&record, 1, sizeof record, f) == sizeof record) {
        // A dropped record uses up no slot: three records with a bad second one load as slots 0
        // and 1.
        if (song_no_legal(&record, 8)) g_Down_List[count++] = record;
    }
    fclose(f);
    for (int i = count; i < kDownQueueSlots; ++i) memset(&g_Down_List[i], 0, sizeof(SongData));
    FtpDownSongCount = uint16_t(count);
    return count;
}

DownQueueAddResult Down_Queue_Add(const SongData& record, bool priority) {
    DownQueueLock lock;
    const int count = FtpDownSongCount.load();
    // Tested before the search, so a song already queued in a full queue is reported as
    // kDownQueueFull. Passing it also guarantees that slot `count` exists for the shift below.
    if (count >= kDownQueueSlots) return kDownQueueFull;
    if (Down_Queue_Find_Locked(record.number) >= 0) return kDownAlreadyQueued;
    if (priority && count > 0) {
        // With 4 records, 1..3 move to 2..4 and slot 1 is free for the new one. With 1 record
        // nothing moves.
        memmove(&g_Down_List[2], &g_Down_List[1], size_t(count - 1) * sizeof(SongData));
        g_Down_List[1] = record;
    } else {
        g_Down_List[count] = record;
    }
    FtpDownSongCount = uint16_t(count + 1);
    Down_Queue_Write_File_Locked();
    Ftp_Palm_DownLoad_Flag = 1;
    return kDownAdded;
}

int Down_Queue_Delete(int index, const char number[8]) {
    DownQueueLock lock;
    const int count = FtpDownSongCount.load();
    if (index < 0 || index >= count || !same_number(g_Down_List[index], number)) return 0;
    remove_slot(index);
    Down_Queue_Write_File_Locked();
    if (index == 0) {
        // Under the lock, so the thread cannot take the next head before it
        // has seen that this one went.
        Ftp_Del_First_Song = 1;
        Ftp_Pause_Start_Flag = 0;
        Ftp_Clear_Downloading_Mesg();
    }
    Ftp_Palm_DownLoad_Flag = 1;
    return 1;
}

int Down_Queue_Priority(int index, const char number[8]) {
    DownQueueLock lock;
    const int count = FtpDownSongCount.load();
    // Index 0 is being fetched and index 1 is already next, so neither can move up.
    if (index < 2 || index >= count || !same_number(g_Down_List[index], number)) return 0;
    // Copied first because the shift overwrites this slot: for index 4, records 1..3 move to 2..4.
    // The count does not change.
    const SongData moved = g_Down_List[index];
    memmove(&g_Down_List[2], &g_Down_List[1], size_t(index - 1) * sizeof(SongData));
    g_Down_List[1] = moved;
    Down_Queue_Write_File_Locked();
    Ftp_Palm_DownLoad_Flag = 1;
    return 1;
}

bool Down_Queue_Take_Head(SongData* head) {
    DownQueueLock lock;
    if (FtpDownSongCount.load() == 0) return false;
    *head = g_Down_List[0];
    // Cleared in the same hold as the copy, so a flag seen set afterwards means a delete of index
    // 0 that came after this take.
    Ftp_Del_First_Song = 0;
    return true;
}

bool Down_Queue_Remove_Head_If(const char number[8]) {
    DownQueueLock lock;
    if (FtpDownSongCount.load() == 0 || !same_number(g_Down_List[0], number)) return false;
    remove_slot(0);
    Down_Queue_Write_File_Locked();
    return true;
}

bool Down_Queue_Rotate_Head_If(const char number[8]) {
    DownQueueLock lock;
    const int count = FtpDownSongCount.load();
    if (count == 0 || !same_number(g_Down_List[0], number)) return false;
    const SongData head = g_Down_List[0];
    // A, B, C becomes B, C, A. With a single record nothing moves and the head is written back to
    // slot 0.
    memmove(&g_Down_List[0], &g_Down_List[1], size_t(count - 1) * sizeof(SongData));
    g_Down_List[count - 1] = head;
    Down_Queue_Write_File_Locked();
    return true;
}

void Down_Complete_Append(const SongData& record) {
    DownQueueLock lock;
    const int count = FtpDownCompleteCount.load();
    if (count < kDownCompleteSlots) {
        c_DownCom_List[count] = record;
        FtpDownCompleteCount = uint16_t(count + 1);
    } else {
        // A full list keeps the newest: the oldest leaves.
        memmove(&c_DownCom_List[0], &c_DownCom_List[1], size_t(kDownCompleteSlots - 1) * sizeof(SongData));
        c_DownCom_List[kDownCompleteSlots - 1] = record;
    }
    // The file takes every record, including those that push the oldest out of the full list in
    // memory. If it cannot be opened, the entry in memory stays.
    FILE* f = Box_fopen(kCloudCompleteListPath, "ab+");
    if (!f) {
        printf("Unable to open file '%s' for write \n", kCloudCompleteListPath);
        return;
    }
    fwrite(&record, 1, sizeof record, f);
    // Hands the stdio buffer to the kernel first; fsync alone would not cover bytes still held in
    // it.
    fflush(f);
    Box_fsync(fileno(f));
    fclose(f);
}

bool Down_Complete_Newest(int newest, SongData* out) {
    DownQueueLock lock;
    const int count = FtpDownCompleteCount.load();
    if (newest < 0 || newest >= count) return false;
    *out = c_DownCom_List[count - 1 - newest];
    return true;
}

int Down_Queue_Copy(int first, SongData* out, int n) {
    DownQueueLock lock;
    const int count = FtpDownSongCount.load();
    int copied = 0;
    // A negative `first` copies nothing, as does one at or past the count.
    for (int i = first; i >= 0 && i < count && copied < n; ++i) out[copied++] = g_Down_List[i];
    return copied;
}

// ---- Hand-over -----------------------------------------------------------------
namespace {
pthread_mutex_t finished_mutex = PTHREAD_MUTEX_INITIALIZER;
std::deque<SongData>& finished() {
    // Built on the first call, so it does not depend on the order in which globals are
    // initialised.
    static std::deque<SongData> songs;  // under finished_mutex
    return songs;
}
}  // namespace

std::atomic<int> g_cloud_down_reshow;

void Down_Finished_Post(const SongData& record) {
    pthread_mutex_lock(&finished_mutex);
    finished().push_back(record);
    pthread_mutex_unlock(&finished_mutex);
}

bool Down_Finished_Take(SongData* record) {
    pthread_mutex_lock(&finished_mutex);
    const bool any = !finished().empty();
    if (any) {
        *record = finished().front();
        finished().pop_front();
    }
    pthread_mutex_unlock(&finished_mutex);
    return any;
}

void Down_Handover_Reset() {
    pthread_mutex_lock(&finished_mutex);
    finished().clear();
    pthread_mutex_unlock(&finished_mutex);
    g_cloud_down_reshow = 0;
}
