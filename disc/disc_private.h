// Between the files of the disc module only.
#pragma once

#include <stdint.h>

#include <mutex>

#include "disc/disc.h"
#include "host_port.h"
#include "nexus_display.h"
#include "nexus_video_window.h"

constexpr uint32_t kDiscRed = 0xFFFF0000, kDiscWhite = 0xFFFFFFFF, kDiscBlack = 0xFF000000;

// The raw descriptor and the reading position are used by the player thread
// (the disc feed, the eject key) and the main thread (rip, stop, eject): each
// use holds this lock. Clean-up never stops a thread that holds it.
std::mutex& Disc_Mutex();
class Disc_Lock {
public:
    Disc_Lock() {
        Host_LockTaken();
        Disc_Mutex().lock();
    }
    ~Disc_Lock() {
        Disc_Mutex().unlock();
        Host_LockReleased();
    }
    Disc_Lock(const Disc_Lock&) = delete;
    Disc_Lock& operator=(const Disc_Lock&) = delete;
};

// The lock for clean-up: a thread that faulted while holding it never lets it
// go, so after a bounded wait (200 box ms) the caller goes on without it.
class Disc_TryLock {
public:
    Disc_TryLock() {
        Host_LockTaken();
        for (int i = 0; i < 200 && !(held_ = Disc_Mutex().try_lock()); ++i) Host_SleepMs(1);
    }
    ~Disc_TryLock() {
        if (held_) Disc_Mutex().unlock();
        Host_LockReleased();
    }
    Disc_TryLock(const Disc_TryLock&) = delete;
    Disc_TryLock& operator=(const Disc_TryLock&) = delete;

private:
    bool held_ = false;
};

// The second display follows the OSD at once in the DVD playback mode.
void Disc_Mirror();
// The centred message: a red box len x 24 wide and 58 high at y 216, the text
// in the 48-pixel font; shown for ms and removed unless restore is false.
void Disc_Centred_Message(const char* text, uint32_t ms, bool restore = true);
void Disc_Centred_Message_Remove(const char* text);
// The small message: box (124, 234)-(526, 274), 32-pixel text at (181, 239);
// the OSD under it is saved unless save is false.
void Disc_Small_Message(const char* text, bool save = true);
void Disc_Small_Message_Remove();
// The entry's full path, "%s/%s/%s" of /mnt/cdrom, video_ts and its name.
void Disc_Fill_Path(VobEntry& e);
// Mounts /dev/sr0 read-only on /mnt/cdrom (perror("mount") on failure).
bool Disc_Mount();
// True when the mount table lists /mnt/cdrom.
bool Disc_Mounted();

// ---- Navigation.
// Makes cell the reading position (a title, or a track of a VCD or audio CD);
// the caller has set the current title and its times, and flushes the player after.
void DVD_SeekToCell(int cell);
// Opens the raw device (/dev/sr0, read-only, non-blocking) when it is closed.
void Disc_Open_Raw();
// Track-table entry cell becomes the current track, read from its first sector.
void Disc_Set_Track(int cell);
// The reading range of title-map entry title: vob_no, cdrom_song_start_addr
// and cdrom_song_end_addr; the strvob index, or -1 (nothing set) when no file holds it.
int Disc_Title_Range(int title);
// g_play_path becomes the strvob entry's VOB file.
void Disc_Set_Play_Path(int entry);
// The current title's end time, time base and total from the title map entry cell.
void DVD_Set_Title_Times(int cell);
// A track's length as its end time and total; no time base.
void DVD_Set_Track_Times(int cell);

// The width and height of a display format.
void Disc_Format_Size(NEXUS_VideoFormat f, int* w, int* h);
// Places a video window, visible, with alpha unless it is negative; refused settings are asserted.
void Disc_Place_Window(NEXUS_VideoWindowHandle window, int x, int y, int w, int h, int alpha = -1);
