// Optical disc.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <atomic>

extern volatile int8_t g_DVD_Mode;
extern volatile int copy_disc_flag;  // a disc import copies
void CDROM_Stop();
extern volatile int CD_Flag;         // 1 video CD (raw sectors), 2 DVD (VOB files)
// The disc mode's key handler: leaves 77 (eject) or 127 (stop) in the player's mailbox, or clears it.
void Proc_DVDModeIR(uint8_t key);
void Change_PreviewSong();
// Raw sector payloads into buffer; the bytes copied go to *count. 1, 2 at the end of a title, 0 on a read error.
int copy_disc(uint8_t* buffer, int size, int* count);
void eject_cdrom();
// Reads the disc in the drive: 1 a DVD was played, -1 files to browse, else no usable disc.
int DVD_Mode_Entry();
// Rips songs from a video disc: the songs done, 0 or less when nothing was done.
int QVShow_Record_Disc_Main(int mode);
// The drive's state: 2 a disc is in the drive (a data disc mounted on
// /mnt/cdrom), 1 none or not ready, -1 no information or an error.
int GetCdromDevice_Status();

// ---- Disc playback state, set by the disc mode and read by the player's feeder.
// The player thread is the one reader and writer while a disc plays.
extern int8_t g_DVD_Trick_Mode;        // 0 normal, 1 rewind, 2 fast forward
extern int8_t g_DVD_RepeatMode;        // 1 repeats the cell
extern uint32_t g_DVD_cur_Timebase;    // s: start of the current cell
extern uint32_t g_DVD_cell_end_time;   // s: end of the current cell
extern uint32_t g_DVD_prev_sec;        // decoder second at the last update
extern int g_DVD_cur_cell, CurrentCell, CurrentSector;
#define MAX_DISC_CELLS 256
extern int32_t CellSector[MAX_DISC_CELLS][2];  // video CD: first and last sector of each cell
// The VOB files of a DVD: name at the start, size term at byte 120, title flag at byte 124.
struct VobEntry {
    char name[120];
    int32_t size;
    int32_t title;
};
static_assert(sizeof(VobEntry) == 128, "VOB entries are 128 bytes");
#define MAX_VOB_FILES 100
extern VobEntry strvob[MAX_VOB_FILES];
extern int vob_no, vob_num;
// Decoded subtitle pictures: a ring of 36-byte entries.
struct SpuEntry {
    uint8_t stream;
    uint8_t pad[11];
    uint32_t base_pts;   // 90 kHz
    uint32_t show_ms;
    uint32_t clear_ms;   // 0: none
    uint8_t rest[12];
};
static_assert(sizeof(SpuEntry) == 36, "subtitle entries are 36 bytes");
#define SPU_RING 256
extern SpuEntry spu_data[SPU_RING];
extern uint8_t spu_diaplay_index, spu_save_index, spu_clear_index;
extern char subtitle_Language[8][16];
extern int subtitle_no;

void Parse_DVD_pack(const uint8_t* block, int length);
void Show_DVD_Subtitle();
void Clear_DVD_Subtitle();
void DVD_CellChanged();
void DVD_SeekToSecond(uint32_t second);
void Get_SPUInfo();

// The disc module's stand-ins note every call with the host (Host_CallNoted),
// "Proc_DVDModeIR(72)", "DVD_SeekToSecond(1)", "Parse_DVD_pack(32768)" ...
