// Optical disc.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <atomic>

// Set by the main loop, read by the player thread at every time update.
extern std::atomic<int8_t> g_DVD_Mode;
extern volatile int copy_disc_flag;  // a disc import copies
extern volatile int CD_Flag;         // 0 not read, 1 video or audio CD (raw sectors), 2 DVD (VOB files)
// The disc mode's key handler: leaves 77 (eject) or 127 (stop) in the player's mailbox, or clears it.
void Proc_DVDModeIR(uint8_t key);
void Change_PreviewSong();
// Reads the disc in the drive: 1 a DVD was played, -1 files to browse, else no usable disc.
int DVD_Mode_Entry();
// Opens the disc import: 1 when its selection page opened, else 0 (no drive, no
// disc, an unusable disc or too little space; the reason was shown).
int QVShow_Record_Disc_Main(int mode);

// ---- Disc playback state, set by the disc mode and read by the player's feeder.
// The player thread is the one reader and writer while a disc plays.
extern int8_t g_DVD_Trick_Mode;        // 0 normal, 1 rewind, 2 fast forward
extern int8_t g_DVD_RepeatMode;        // 1 repeats the cell
extern uint32_t g_DVD_cur_Timebase;    // s: start of the current cell
extern uint32_t g_DVD_cell_end_time;   // s: end of the current cell
extern uint32_t g_DVD_prev_sec;        // decoder second at the last update
extern int g_DVD_cur_cell, CurrentCell, CurrentSector;
// The CD's track table: a CD has at most 99 tracks, track 1 never enters it.
#define MAX_DISC_CELLS 99
extern int32_t CellSector[MAX_DISC_CELLS][2];  // first and last LBA of each entry
extern int32_t Cell[MAX_DISC_CELLS][2];        // the entry's CD track number and 1
extern int CellCount;
extern uint32_t inneroffset;  // bytes of sector CurrentSector already delivered
// The DVD's title VOB files (strvob) and title-set IFO files (strifo), 128 bytes each.
struct VobEntry {
    char name[20];   // the file name, at most 19 bytes kept
    char path[100];  // /mnt/cdrom/video_ts/<name>
    uint32_t size;   // strvob: bytes of the file; strifo: its own index (ifoflag)
    int32_t title;   // strvob: the ifoflag of its title set; strifo: its title VOB files
};
static_assert(sizeof(VobEntry) == 128, "VOB entries are 128 bytes");
#define MAX_VOB_FILES 30
extern VobEntry strvob[MAX_VOB_FILES], strifo[MAX_VOB_FILES];
extern int vob_no, vob_num, ifo_num, file_num;
#define MAX_DIR_NAMES 200

// The DVD title map: one entry a song (a kept cell of a PGC).
struct TitleMapEntry {
    int32_t s_add, e_add, cycle, pgc_no, pgc_total_sec, pgc_start_sec, ifoflag, timebase, times;
};
#define DISC_SONGS 300
#define MAX_TITLE_MAP 299
extern TitleMapEntry tmaps[DISC_SONGS];
extern int tmaps_index;
// The disc's song list: estimated sizes and source positions.
extern int64_t cdfsize[DISC_SONGS];
extern uint8_t cdpos[DISC_SONGS];
extern int ricount;
// One IFO file's cell tables: at most 99 PGCs of at most 99 cells are kept.
#define MAX_IFO_PGCS 99
#define MAX_PGC_CELLS 99

// ---- The drive (/dev/sr0, mounted on /mnt/cdrom).
// The raw descriptor of /dev/sr0 kept for sector reading, -1 closed.
extern std::atomic<int> DiscDevice;
// 1 after eject_cdrom opened the tray.
extern std::atomic<int> cdrom_tray_open;
// 1 while the disc import shows its first page.
extern volatile int record_disc_first_mode;
// The drive's state: 2 a disc is in the drive (a data disc mounted on
// /mnt/cdrom), 1 none or not ready, -1 no information or an error.
int GetCdromDevice_Status();
int cdrom_disc_status(const char* device);
const char* text_status(int value);
// Closes the raw descriptor, stops the drive and unmounts /mnt/cdrom. Runs no
// shell and takes no lock a stopped thread may hold (Cleanup calls it).
void CDROM_Stop();
// Opens the tray, or closes it when open; refused while a disc import copies.
void eject_cdrom();
// 0, or -1 when the descriptor was not open or did not close.
int close_disc();
// CDROM_DRIVE_STATUS of slot 0 without messages; -1 when the device does not open.
int QVCdrom_STATUS();

// ---- Analysis.
// Reads the disc: the index of its last song, -1 no VCD or DVD or no song, 0
// an audio CD read for the playback mode.
int QVReadCDROM_DIR();
// Opens the raw device and builds the track table: 0, or -1.
int open_disc();
void QVRecordDVD_Find_Dirfile();
void QVRecordDVD_Save_Ifo_Info();
void QVRecordDVD_Analysis_Ifo(const char* ifo_path, int ifoflag);
// VOBU start time in whole seconds of the VOBU at sector of title set ifoflag; 0 when unreadable.
int Get_VOBU_PTM(int ifoflag, uint32_t sector);
// The strvob index holding sector of title set ifoflag (vob_num when none);
// *before gets the sectors of the set's earlier files.
int QVRecordDVD_Fvob_Find(uint32_t sector, int ifoflag, uint32_t* before = nullptr);
// The names of a disc folder in ISO 9660 order (the host tree keeps none); at most max.
int Disc_ReadDir(const char* path, char names[][64], int max);

// ---- Reading and ripping.
extern uint8_t sectorbuffer[2352];
extern volatile uint8_t disc_recording;
extern FILE* fvob[MAX_VOB_FILES];
// Raw sector payloads of the current track into buffer; the bytes copied go to
// *count. 1 the buffer is full (or, in the playback mode, the track changed), 2
// the end of the track (its last sector delivered), 0 a read error.
int copy_disc(uint8_t* buffer, int size, int* count);
// Rips track-table entry track into path: 1 done or cancelled (COPY_DISC_STATUS
// 4), 0 when path cannot be made or nothing whole was ripped (the file is then removed).
int save_disc(int track, const char* path);
void QVRecordDVD_Start_Read();
// Closes the VOB files QVRecordDVD_Start_Read opened.
void QVRecordDVD_Close_Read();
// Rips title-map entry title into the song of import entry entry: 1 done or
// cancelled, 0 after a read or write failure (nothing recorded).
int QVRecordDVD_Pick_Out(int title, int entry);
void Get_PreviewData();
void Test_SaveDiscData();
// ---- Subtitles (sub-picture units of the DVD's private stream 1).
// One decoded unit of the queue.
struct SpuUnit {
    uint8_t Stream_ID;       // substream 0x20..0x3F
    uint8_t contrast[4];     // 0..15 of pixel codes 0 (background), 1 (pattern), 2 and 3 (emphasis)
    uint8_t colour[4];       // palette index of pixel codes 0..3
    uint32_t PTS;            // 90 kHz, low 32 bits
    uint32_t start, stop;    // ms after PTS; stop 0: no stop command
    uint16_t top, bottom;    // OSD rows of the bitmap
    uint16_t left, right;    // its columns
    uint8_t* subtitle_data;  // (bottom - top + 1) x (right - left + 1) pixel codes, platform memory
};
#define SPU_QUEUE 100
#define SPU_BUFFER 53220  // the largest unit the format allows
#define MAX_SUBTITLES 32
extern SpuUnit spu_data[SPU_QUEUE];
// Round the queue, 99 then 0: the next record to fill, to show, and the one on screen.
extern uint8_t spu_diaplay_index, spu_save_index, spu_clear_index;
extern uint8_t subtitle_count, subtitle_no;         // usable streams (0: no subtitles) and the chosen one
extern uint8_t subtitle_ID[MAX_SUBTITLES];          // substream ids of the streams the PGCs carry
extern char subtitle_Language[MAX_SUBTITLES][20];   // names in the IFO's attribute order
extern uint8_t Subpicture_Palette[16][3];           // R, G, B
extern uint16_t TV_picture_line;                    // 480, 576, 240 or 288
extern uint8_t pack_parser_reset;                   // 1: the next pack scan starts afresh
extern uint8_t spu_buffer[SPU_BUFFER];

// Reads the streams, languages, picture lines and palette of the title set of tmaps[g_DVD_cur_cell].
void Get_SPUInfo();
// Collects the sub-picture packets of the len / 2048 whole packs at data.
void Parse_DVD_pack(const uint8_t* data, uint32_t len);
// Decodes the unit in spu_buffer into the record at spu_save_index.
void prase_SPU_data(uint32_t dcsqt_offset, uint32_t unit_size);
void Show_DVD_Subtitle();
void Clear_DVD_Subtitle();
// Empties the queue: every record zeroed and its bitmap freed, the indices 0;
// restart_parser also drops a unit half collected (a jump).
void Empty_DVD_Subtitles(bool restart_parser);
void DVD_CellChanged();
void DVD_SeekToSecond(uint32_t second);
// The entry boxes of the disc mode: 0 none, 1 time, 2 chapter; the cursor and the values entered.
extern int8_t input_time, input_step;
extern uint8_t input_hour, input_minute, input_second;
extern int input_cell;

