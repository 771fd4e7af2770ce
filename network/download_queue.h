// The cloud download queue and the list of songs finished since power-on.
// The download thread works the queue off head first; the touch screens and
// the phone/pad remote edit it on the main thread. Every edit goes through the
// functions here, which hold f_inquery_mutex from the first change of the
// slots until the queue file is written, so the file always holds what the
// slots hold.
#pragma once

#include <pthread.h>
#include <stdint.h>

#include "catalogue/catalogue.h"
#include "network/download_state.h"

constexpr int kDownQueueSlots = 1000;
constexpr int kDownCompleteSlots = 1000;
// The queue's used slots as raw 68-byte records, nothing else.
extern const char kDownloadListPath[];  // "/mnt/vod_tarn/kx20_download_list.txt"
// One 68-byte record appended per finished song; removed at thread start.
extern const char kCloudCompleteListPath[];  // "/mnt/vod_tarn/kx20_cloud_complete_list.txt"

// Slot 0 is the song being fetched. Slots and the completed list are read and
// written under f_inquery_mutex; the two counts are atomic so that a screen can
// look at them (to decide whether to draw at all) without the lock.
extern SongData g_Down_List[kDownQueueSlots];
extern Host_Watched<uint16_t> FtpDownSongCount;
extern SongData c_DownCom_List[kDownCompleteSlots];  // oldest first
extern Host_Watched<uint16_t> FtpDownCompleteCount;
extern pthread_mutex_t f_inquery_mutex;

// RAII holder of f_inquery_mutex (an ordinary blocking lock).
class DownQueueLock {
public:
    DownQueueLock() { pthread_mutex_lock(&f_inquery_mutex); }
    ~DownQueueLock() { pthread_mutex_unlock(&f_inquery_mutex); }
    DownQueueLock(const DownQueueLock&) = delete;
    DownQueueLock& operator=(const DownQueueLock&) = delete;
};

// ---- With f_inquery_mutex held -------------------------------------------------
// Writes the used slots to the queue file (whole, atomically, synced). A file
// that cannot be written is left as it was; the slots stay right. 0 or -1.
int Down_Queue_Write_File_Locked();
// Index of the queued record whose number (first 8 bytes) equals `number`, -1 none.
int Down_Queue_Find_Locked(const char number[8]);

// ---- Taking the lock themselves --------------------------------------------------
// Reads the queue file into the slots: records whose first 8 bytes are not all
// digits are dropped; reading stops at the end, at a short record or with the
// queue full. Returns the count held (0 without a file); prints
// "Unable to open file '%s' for reading\n" when it exists but cannot be opened.
int Down_Queue_Load_File();

enum DownQueueAddResult { kDownAdded = 0, kDownQueueFull = 1, kDownAlreadyQueued = 2 };
// Queues a record: at the tail, or with `priority` at index 1 (index 0 when
// the queue is empty; the song being fetched keeps index 0). Checks full and
// already-queued under the lock.
DownQueueAddResult Down_Queue_Add(const SongData& record, bool priority);

// The editors' delete and priority of the row the user saw: they act only when
// `index` is below the count and the slot still holds `number`, so an edit
// racing the download thread changes nothing else. 1 when done, 0 when not.
// Deleting index 0 also sets Ftp_Del_First_Song (the transfer stops and its
// file goes), clears Ftp_Pause_Start_Flag and zeroes the progress record.
int Down_Queue_Delete(int index, const char number[8]);
// Moves the record at `index` (2 or more) to index 1; records 1..index-1 move down.
int Down_Queue_Priority(int index, const char number[8]);

// The download thread's side. Take_Head copies slot 0 and clears
// Ftp_Del_First_Song in one hold of the lock; false with an empty queue.
bool Down_Queue_Take_Head(SongData* head);
// Removes slot 0 when it still holds `number`: true when removed.
bool Down_Queue_Remove_Head_If(const char number[8]);
// Moves slot 0 to the tail when it still holds `number`: true when moved.
bool Down_Queue_Rotate_Head_If(const char number[8]);

// Appends a finished song to the completed list (memory, at most
// kDownCompleteSlots, and the file in append mode, synced).
void Down_Complete_Append(const SongData& record);
// Copy of the completed song `newest` places from the newest (0 = newest);
// false when there is none.
bool Down_Complete_Newest(int newest, SongData* out);
// Copies of up to `n` queue slots from `first` on, under the lock, for drawing;
// returns how many were copied.
int Down_Queue_Copy(int first, SongData* out, int n);

// ---- Hand-over to the main loop ------------------------------------------------
// The download thread never draws: it posts each finished song and asks for the
// counters and the download pages to be redrawn; the touch driver's quiet turn
// takes them (Cloud_Down_Quiet_Turn, kx20_vga).
void Down_Finished_Post(const SongData& record);
// Oldest posted song not yet taken; false when none.
bool Down_Finished_Take(SongData* record);
// Bits of what the main loop should redraw on its next quiet turn.
enum : int { kDownReshowCounter = 1, kDownReshowPages = 2 };
extern std::atomic<int> g_cloud_down_reshow;
// Forgets the posted songs and the redraw bits (a test starting over).
void Down_Handover_Reset();
